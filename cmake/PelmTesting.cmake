# Qt's test library stamps every test program with its own source and build folders, for
# QFINDTESTDATA, which these tests do not use. Those paths would make each test source's compile
# command unique to one checkout and one folder, defeating the shared precompiled header and the
# compiler cache.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

# pelm_add_test(<name> [GUI] SOURCES <files…> [LIBRARIES <targets…>])
# One executable per area of the code: every QtTest class in SOURCES registers itself with
# PELM_TEST_CLASS and the shared main runs them all, headless. GUI areas get a QApplication;
# the others a QCoreApplication and no Widgets.
function(pelm_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    pelm_apply_common_settings(${name})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    if(ARG_GUI)
        set(main PelmTestMainGui)
    else()
        set(main PelmTestMainCore)
    endif()
    # The precompiled header must be made with the same Qt modules as the program that reuses it.
    if(ARG_GUI OR "PelmoraApp" IN_LIST ARG_LIBRARIES)
        set(kind GUI)
    else()
        set(kind CORE)
    endif()
    pelm_reuse_precompiled(${name} PelmTestPrecompiled${kind})
    target_link_libraries(${name} PRIVATE ${main} Qt6::Test ${ARG_LIBRARIES})
    # No crash handler: its debugger attach can hang a CI run instead of failing it.
    add_test(NAME ${name} COMMAND ${name} -nocrashhandler)
    # Labelled with its library and its folder ("PelmCore", "Pelmora/model"), so that `ctest -L`
    # runs a part of the suite.
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests"
        OUTPUT_VARIABLE area)
    string(REGEX MATCH "^[^/]+" library "${area}")
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        LABELS "${library};${area}"
        TIMEOUT 600)
endfunction()
