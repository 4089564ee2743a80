# Settings every Pelmora target shares; applied per target, never directory-wide.
function(pelm_apply_common_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror=switch -Wno-missing-field-initializers)
    if(PELM_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER
        QT_NO_KEYWORDS
        QT_STRICT_ITERATORS)
    # Clang 14 writes DWARF 5 forms that Debian 12's valgrind cannot read; version 4 keeps it usable.
    target_compile_options(${target} PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:Clang>,$<CONFIG:Debug,RelWithDebInfo>>:-gdwarf-4>)
    pelm_sanitize(${target})
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${PELM_MOC}")
    pelm_unity_build(${target})
endfunction()
