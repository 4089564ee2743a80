# Sanitized builds, for the test run that tries the code as a hostile environment would: every
# target is built with AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer, and
# the first report ends the program so a test cannot pass over it. Configure a build folder of its
# own with -DPELM_SANITIZE=ON (`make test-sanitize` does, in a Debug build so that Qt's and our own
# assertions hold too).
option(PELM_SANITIZE "Build every target with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Fuzzing instruments every target for libFuzzer's coverage as well; the fuzz programs link it.
option(PELM_FUZZ "Instrument every target for the libFuzzer programs in tests/fuzz" OFF)

set(PELM_SANITIZE_OPTIONS)
if(PELM_SANITIZE OR PELM_FUZZ)
    # -O1 keeps the checked programs quick enough to run the tests; the frame pointers keep every
    # report's stack whole. Clang 14 cannot place the function-type check's data in front of a
    # coroutine's split parts ("Cannot represent a difference across sections"): that one check is
    # left out.
    list(APPEND PELM_SANITIZE_OPTIONS
        -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all
        -fno-omit-frame-pointer -O1)
endif()
if(PELM_FUZZ)
    list(APPEND PELM_SANITIZE_OPTIONS -fsanitize=fuzzer-no-link)
endif()

# pelm_sanitize(<target>)
function(pelm_sanitize target)
    if(PELM_SANITIZE_OPTIONS)
        target_compile_options(${target} PRIVATE ${PELM_SANITIZE_OPTIONS})
        target_link_options(${target} PRIVATE ${PELM_SANITIZE_OPTIONS})
    endif()
endfunction()
