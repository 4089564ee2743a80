# Precompiled headers: the heavy headers that change only with a compiler or Qt upgrade (the
# standard library, Qt, QCoro) are parsed once per library and once per kind of test program
# instead of once per source file. The project's own headers stay out: a change to one of them
# must rebuild only the sources that include it.
#
# Every source still includes what it uses; configure with -DPELM_PRECOMPILED_HEADERS=OFF to check.
option(PELM_PRECOMPILED_HEADERS "Parse the standard, Qt and QCoro headers once per target" ON)

set(PELM_PCH_CORE
    <algorithm> <array> <chrono> <cmath> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QJsonValue> <QList> <QObject> <QSet> <QString> <QStringList> <QTimeZone> <QUrl>
    <QCoro/QCoroTask>)
set(PELM_PCH_GUI ${PELM_PCH_CORE}
    <QAbstractItemModel> <QApplication> <QBoxLayout> <QFontMetricsF> <QPainter> <QWidget>)
set(PELM_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# ccache caches a source compiled against a precompiled header only when told the header's macros
# and time stamps may be trusted.
if(PELM_CCACHE AND PELM_PRECOMPILED_HEADERS)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${PELM_CCACHE}")
elseif(PELM_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${PELM_CCACHE}")
endif()

# pelm_precompile(<target> CORE|GUI [TEST])
# TEST adds the test library's headers, for the targets whose header every test program reuses.
function(pelm_precompile target kind)
    if(NOT PELM_PRECOMPILED_HEADERS)
        return()
    endif()
    set(headers ${PELM_PCH_${kind}})
    if("TEST" IN_LIST ARGN)
        list(APPEND headers ${PELM_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # Clang stamps a header's modification time into the precompiled file and refuses it when they
    # differ, as they do when ccache hands back a file compiled in another checkout.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    # A header that cannot be used must say so rather than silently cost the full parse.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# pelm_reuse_precompiled(<target> <from>)
function(pelm_reuse_precompiled target from)
    if(PELM_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endif()
endfunction()
