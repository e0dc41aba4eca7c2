# The fuzzing build (preset "fuzz"): the launcher's portable code for the
# host, compiled by clang with coverage for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Included by the top-level CMakeLists.txt before
# launcher_core is made, so that all of it is instrumented.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzzing build needs clang (the preset sets clang++-14)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)

# Two platform calls have no host equivalent and fail on the host; the fuzz
# build stands in for them with doubles of the Windows behaviour, so that the
# code behind them is reached (fuzz/support/platform_doubles.cpp).
list(FILTER LAUNCHER_SOURCES EXCLUDE REGEX "/platform/(pe_image|local_time)_host\\.cpp$")
list(APPEND LAUNCHER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/support/platform_doubles.cpp)
