# Company values of the built-in brand and of the information file. Override any of them with -D.
set(PELM_BUNDLE_IDENTIFIER "com.pelmora.Pelmora" CACHE STRING "Bundle identifier of the application")
set(PELM_BUILD_NUMBER "1" CACHE STRING "Build number (CFBundleVersion)")
set(PELM_DEMO_ONLY OFF CACHE BOOL "Build that only ever runs in preview mode")
set(PELM_UPDATE_FEED_URL "" CACHE STRING "https feed of the update checker; empty disables updates")
set(PELM_UPDATE_PUBLIC_KEY "" CACHE STRING "Public key of the update feed; empty disables updates")

set(PELM_WEBSITE "https://pelmora.com" CACHE STRING "The company's web address")
set(PELM_DOWNLOADS_URL "https://pelmora.com/download" CACHE STRING "Download page of the application")
set(PELM_INSTALL_HELP_URL "https://pelmora.com/download#install" CACHE STRING "Installation help")

# Where the evidence collector finds the partners' work: the company's GitHub host, each partner's
# company mailbox and the webmail host of the links to their sent mail.
set(PELM_GITHUB_HOST "github.com" CACHE STRING "Host of the company's GitHub")
set(PELM_FIRST_PARTNER_MAILBOX "meris@pelmora.com" CACHE STRING "Company mailbox of the first partner (Meris)")
set(PELM_SECOND_PARTNER_MAILBOX "tavo@pelmora.com" CACHE STRING "Company mailbox of the second partner (Tavo)")
set(PELM_WEBMAIL_HOST "mail.google.com" CACHE STRING "Webmail host of the links to sent mail")

# Notion identifiers of the company's shared workspace (lower-case UUIDs with hyphens).
set(PELM_COMMAND_CENTER_TITLE "Pelmora Command Center" CACHE STRING "Title of the command-centre page")
set(PELM_PAGE_COMMAND_CENTER "1c000000-0000-4000-8000-000000000001" CACHE STRING "Command-centre page id")
set(PELM_PAGE_OPERATING_PLAYBOOK "1c000000-0000-4000-8000-000000000002" CACHE STRING "Operating Playbook page id")
set(PELM_PAGE_CUTOVER_PLAN "1c000000-0000-4000-8000-000000000003" CACHE STRING "Cutover Plan page id")

set(_pelm_collections projects tasks clients people meetings decisions documents knowledge migration finance)
set(_pelm_index 1)
foreach(collection IN LISTS _pelm_collections)
    string(TOUPPER "${collection}" upper)
    math(EXPR _pelm_hex "${_pelm_index}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${_pelm_hex}" 2 -1 _pelm_hex)
    string(LENGTH "${_pelm_hex}" _pelm_len)
    if(_pelm_len EQUAL 1)
        set(_pelm_hex "0${_pelm_hex}")
    endif()
    set(PELM_DATA_SOURCE_${upper} "2d000000-0000-4000-8000-0000000000${_pelm_hex}" CACHE STRING
        "Notion data-source id of the ${collection} collection")
    set(PELM_DATABASE_${upper} "3e000000-0000-4000-8000-0000000000${_pelm_hex}" CACHE STRING
        "Notion database id of the ${collection} collection")
    math(EXPR _pelm_index "${_pelm_index} + 1")
endforeach()
