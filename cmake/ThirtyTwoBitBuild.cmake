# Brings launcher32.exe, launcher32-console.exe and the 32-bit test runtime
# of the 32-bit build (preset windows32) up to date, configuring that build
# first when its tree is new. Usage: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P ThirtyTwoBitBuild.cmake
if(NOT EXISTS "${BUILD_DIR}/build.ninja")
    execute_process(COMMAND "${CMAKE_COMMAND}" --preset windows32 WORKING_DIRECTORY "${SOURCE_DIR}"
                    RESULT_VARIABLE configured)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "the 32-bit build (preset windows32) could not be configured")
    endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target launcher launcher_console testruntime
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "launcher32.exe, launcher32-console.exe or the 32-bit test runtime could not be built")
endif()
