#!/usr/bin/env bash
# The checked builds, each in a folder of its own:
#   sanitize.sh test        builds the core and model tests with AddressSanitizer (leak checks
#                           included) and UndefinedBehaviorSanitizer, in Debug so that assertions
#                           hold, and runs them (build-sanitize/)
#   sanitize.sh fuzz [s]    builds the fuzz programs of tests/fuzz with libFuzzer and runs each for
#                           s seconds (60 by default) from its seed inputs (build-fuzz/)
# Installs the compiler's sanitizer runtime when it is missing, as setup.sh installs the rest.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
mode=${1:-test}

# The compiler the build uses: the one CMake chose, whose runtime the programs link.
compiler_of() {
    sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1
}

# Clang keeps its sanitizer and libFuzzer runtimes in a package of their own on Debian.
ensure_runtime() {
    local compiler=$1
    local probe linked=0
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
        >"$probe/probe.cpp"
    local flags=(-fsanitize=address,undefined)
    [ "$mode" = fuzz ] && flags=(-fsanitize=fuzzer,address,undefined)
    "$compiler" "${flags[@]}" "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null && linked=1
    rm -rf "$probe"
    [ "$linked" = 1 ] && return
    if ! "$compiler" --version | grep -q clang; then
        echo "sanitize: $compiler cannot link ${flags[*]}; install its sanitizer runtime" >&2
        exit 1
    fi
    local package
    package="libclang-rt-$("$compiler" -dumpversion | cut -d. -f1)-dev"
    if [ "$(id -u)" -ne 0 ]; then
        echo "sanitize: missing package: $package (run as root to install it)" >&2
        exit 1
    fi
    echo "sanitize: installing $package"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$package" >/dev/null
}

# Every report names its source line and ends the program; leaks are reported when it exits.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:check_initialization_order=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/sanitize/leaks.supp:print_suppressions=0}

bash "$here/scripts/setup.sh"
# CI holds these builds to warnings as errors too.
werror=OFF
[ "${CI:-}" = true ] && werror=ON

case "$mode" in
test)
    build=${SANITIZE_BUILD:-$here/build-sanitize}
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELM_SANITIZE=ON \
        -DPELM_BUILD_BENCH=OFF -DPELM_WARNINGS_AS_ERRORS=$werror >/dev/null
    ensure_runtime "$(compiler_of "$build")"
    # The core library's tests, the workspace model's, the page reader's (whose views are rebuilt
    # on every state change), and the fuzz programs' seed inputs.
    labels='^(PelmCore|Pelmora/model|Pelmora/reader|fuzz)$'
    mapfile -t tests < <(ctest --test-dir "$build" -N -L "$labels" | sed -n 's/^ *Test *#[0-9]*: //p')
    cmake --build "$build" -j "$jobs" --target "${tests[@]}"
    ctest --test-dir "$build" -L "$labels" --output-on-failure -j "$jobs"
    ;;
fuzz)
    seconds=${2:-60}
    build=${FUZZ_BUILD:-$here/build-fuzz}
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELM_FUZZ=ON \
        -DPELM_BUILD_BENCH=OFF -DPELM_WARNINGS_AS_ERRORS=$werror >/dev/null
    ensure_runtime "$(compiler_of "$build")"
    # The runtime may have been installed just now: configure again so the fuzz programs appear.
    cmake "$build" >/dev/null
    cmake --build "$build" -j "$jobs" --target pelm-fuzzers
    for program in "$build"/tests/fuzz/pelm-fuzz-*; do
        name=$(basename "$program")
        corpus="$build/tests/fuzz/corpus/${name#pelm-fuzz-}"
        mkdir -p "$corpus"
        echo "fuzz: $name for ${seconds}s"
        # New inputs go to the build's corpus; the committed seeds are only read.
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$build/tests/fuzz/$name-" "$corpus" "$here/tests/fuzz/seeds/${name#pelm-fuzz-}"
    done
    ;;
*)
    echo "usage: $0 test | fuzz [seconds]" >&2
    exit 2
    ;;
esac
