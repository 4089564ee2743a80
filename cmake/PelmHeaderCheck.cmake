# A unity group hides a header that leans on what the group's earlier sources included. With
# PELM_CHECK_HEADERS (CI turns it on), every header of src/ is compiled on its own, in a source that
# includes only that header, and one that does not stand alone fails the build. The sources reuse
# the application's precompiled header, as every build does: without it each would parse Qt again,
# which costs more than the whole build; -DPELM_PRECOMPILED_HEADERS=OFF checks the standard, Qt and
# QCoro includes too.
option(PELM_CHECK_HEADERS "Compile every header of src/ on its own" OFF)

function(pelm_check_headers)
    if(NOT PELM_CHECK_HEADERS)
        return()
    endif()
    file(GLOB_RECURSE headers RELATIVE "${PROJECT_SOURCE_DIR}/src" CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/src/*.h")
    set(sources)
    foreach(header IN LISTS headers)
        string(REGEX REPLACE "\\.h$" ".cpp" source "${CMAKE_BINARY_DIR}/header-check/${header}")
        file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
        list(APPEND sources "${source}")
    endforeach()
    add_library(PelmHeaderCheck OBJECT ${sources})
    pelm_apply_common_settings(PelmHeaderCheck)
    target_link_libraries(PelmHeaderCheck PRIVATE PelmoraApp)
    pelm_reuse_precompiled(PelmHeaderCheck PelmoraApp)
endfunction()
