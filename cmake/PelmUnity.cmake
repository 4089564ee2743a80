# Unity builds: the sources of one folder of a target are compiled together, in groups, so the
# precompiled header is loaded, the project's own headers are parsed and the templates they share
# are generated once per group instead of once per source. Groups never cross a folder: names kept
# private to a file (anonymous namespaces, static functions) need only differ within their folder,
# and adding a file regroups only its own folder.
#
# Configure with -DPELM_UNITY_BUILD=OFF to compile every source on its own (quicker rebuilds of a
# single file, and a check that each source includes what it uses).
option(PELM_UNITY_BUILD "Compile each folder's sources together, in groups" ON)
# Folders hold at most about 40 sources, so by default each folder is one group; a smaller size
# makes rebuilding after a one-file change quicker at some cost to a clean build.
set(PELM_UNITY_GROUP_SIZE 40 CACHE STRING "Largest number of sources compiled together")

# Deferred to the end of the top-level folder, when every folder has added its sources.
function(pelm_unity_groups target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    set(folders)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}")
        # Generated sources (moc, configured files) are compiled on their own; the build folder may
        # lie inside the source folder.
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" NORMALIZE in_sources)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" NORMALIZE generated)
        if(NOT source MATCHES "\\.cpp$" OR NOT in_sources OR generated)
            continue()
        endif()
        cmake_path(GET source PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT key IN_LIST folders)
            list(APPEND folders ${key})
            set(folder_${key})
        endif()
        list(APPEND folder_${key} "${source}")
    endforeach()
    foreach(key IN LISTS folders)
        list(SORT folder_${key})
        list(LENGTH folder_${key} count)
        # Groups of about equal size, none larger than the limit.
        math(EXPR groups "(${count} + ${PELM_UNITY_GROUP_SIZE} - 1) / ${PELM_UNITY_GROUP_SIZE}")
        set(index 0)
        foreach(source IN LISTS folder_${key})
            math(EXPR group "${index} * ${groups} / ${count}")
            cmake_path(RELATIVE_PATH source BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE name)
            cmake_path(GET name PARENT_PATH name)
            string(MAKE_C_IDENTIFIER "${name}_${group}" name)
            set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${name})
            math(EXPR index "${index} + 1")
        endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Most programs' moc output is included by their sources, leaving the generated collection
        # empty; GCC loading its precompiled header whole for it would cost more than the file
        # itself. Clang reads only what a source uses from its precompiled header.
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp"
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
        # GCC reports a coroutine's frame as using a type of another file's anonymous namespace
        # once that file is included into the group's source; the types are still private to it.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# pelm_unity_build(<target>)
function(pelm_unity_build target)
    if(PELM_UNITY_BUILD)
        # A deferred call reads its variables when it runs: the target's name is written in now.
        cmake_language(EVAL CODE
            "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL pelm_unity_groups [[${target}]])")
    endif()
endfunction()
