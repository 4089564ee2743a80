# The design system's files in the bundle's resource folder, made at build time from the npm
# packages: the five IBM Plex faces the built-in brand names, unpacked from their WOFF files into
# plain TrueType so that nothing inflates them at start, and the icons of the symbol table
# (src/Pelmora/design/PelmIcons.cpp), copied. Only these files ship.
set(PELM_FONT_FILES
    "@ibm/plex-sans/fonts/complete/woff/IBMPlexSans-Regular.woff"
    "@ibm/plex-sans/fonts/complete/woff/IBMPlexSans-Medium.woff"
    "@ibm/plex-sans/fonts/complete/woff/IBMPlexSans-Bold.woff"
    "@ibm/plex-mono/fonts/complete/woff/IBMPlexMono-Regular.woff"
    "@ibm/plex-mono/fonts/complete/woff/IBMPlexMono-Medium.woff")

set(PELM_ICON_NAMES
    archive rotate-cw arrow-right circle-arrow-right git-branch arrow-up arrow-up-right library library-big
    messages-square building-2 calendar calendar-clock chart-column list-checks check circle-check
    shield-check square-check chevron-right circle-dashed contrast clock history copy file-text file-search
    exclamation-mark circle-alert triangle-alert hard-drive flag folder settings hand info life-buoy
    list-filter search circle-minus users contact user-round-search plus corner-down-left panel-left
    sliders-horizontal sparkles square layers sun inbox x circle-x)

# The build's own tool that turns a WOFF file back into the font it was made from.
add_executable(pelm-font-unpack "${CMAKE_CURRENT_LIST_DIR}/FontUnpack.cpp")
pelm_apply_common_settings(pelm-font-unpack)
target_link_libraries(pelm-font-unpack PRIVATE Qt6::Core)

# Adds the files to `target`'s build, so the executable and every test linking it find them.
function(pelm_add_design_resources target)
    set(outputs)
    foreach(font IN LISTS PELM_FONT_FILES)
        get_filename_component(name "${font}" NAME_WE)
        set(output "${PELM_BUNDLE_RESOURCES}/Fonts/${name}.ttf")
        add_custom_command(OUTPUT "${output}"
            COMMAND pelm-font-unpack "${PELM_NODE_MODULES}/${font}" "${output}"
            # Earlier builds copied the WOFF file itself; only the unpacked face ships.
            COMMAND "${CMAKE_COMMAND}" -E rm -f "${PELM_BUNDLE_RESOURCES}/Fonts/${name}.woff"
            DEPENDS pelm-font-unpack "${PELM_NODE_MODULES}/${font}"
            COMMENT "Unpacking font ${name}" VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    foreach(icon IN LISTS PELM_ICON_NAMES)
        set(source "${PELM_NODE_MODULES}/lucide-static/icons/${icon}.svg")
        set(output "${PELM_BUNDLE_RESOURCES}/Icons/${icon}.svg")
        add_custom_command(OUTPUT "${output}"
            COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${source}" "${output}"
            DEPENDS "${source}" VERBATIM)
        list(APPEND outputs "${output}")
    endforeach()
    # The icon set's licence travels with its files.
    set(licence "${PELM_BUNDLE_RESOURCES}/Icons/LICENSE")
    add_custom_command(OUTPUT "${licence}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PELM_NODE_MODULES}/lucide-static/LICENSE" "${licence}"
        DEPENDS "${PELM_NODE_MODULES}/lucide-static/LICENSE" VERBATIM)
    set(fontLicence "${PELM_BUNDLE_RESOURCES}/Fonts/LICENSE.txt")
    add_custom_command(OUTPUT "${fontLicence}"
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PELM_NODE_MODULES}/@ibm/plex-sans/LICENSE.txt"
            "${fontLicence}"
        DEPENDS "${PELM_NODE_MODULES}/@ibm/plex-sans/LICENSE.txt" VERBATIM)
    add_custom_target(${target}DesignResources DEPENDS ${outputs} "${licence}" "${fontLicence}")
    add_dependencies(${target} ${target}DesignResources)
endfunction()
