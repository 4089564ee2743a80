# moc reads every header a header includes, for the macros it may need. Passed the compiler's own
# include folders too, it read the whole standard and C library for each header: two thirds of
# every run, and none of it declares a Qt class or a macro a class declaration of ours uses. Every
# target runs moc through a wrapper that leaves those folders out; what moc writes is unchanged.
set(pelm_moc_skipped "")
foreach(folder IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND pelm_moc_skipped "|-I${folder}")
endforeach()
string(SUBSTRING "${pelm_moc_skipped}" 1 -1 pelm_moc_skipped)
get_target_property(pelm_moc Qt6::moc IMPORTED_LOCATION)
set(PELM_MOC "${CMAKE_BINARY_DIR}/pelm-moc")
file(CONFIGURE OUTPUT "${PELM_MOC}" @ONLY CONTENT [[#!/bin/sh
for arg do
    shift
    case "$arg" in
        @pelm_moc_skipped@) ;;
        *) set -- "$@" "$arg" ;;
    esac
done
exec "@pelm_moc@" "$@"
]])
file(CHMOD "${PELM_MOC}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
