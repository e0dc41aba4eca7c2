# The JDK whose javac is on PATH: its jni.h serves every build (the Windows
# builds need only its types and the function tables), its javac compiles the
# Java test classes and the example, and the host build runs against its
# libjvm.so.
find_program(JAVAC_EXECUTABLE javac REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(JAR_EXECUTABLE jar REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_filename_component(_javac_real "${JAVAC_EXECUTABLE}" REALPATH)
get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
get_filename_component(JDK_HOME "${_jdk_bin}" DIRECTORY)
# Its jni_md.h is Linux's; the Windows builds take the project's own, which
# gives JNICALL the __stdcall convention of 32-bit Windows runtimes.
if(WIN32)
    set(JNI_INCLUDE_DIRS "${JDK_HOME}/include" "${CMAKE_SOURCE_DIR}/src/vmhost/jni_windows")
else()
    set(JNI_INCLUDE_DIRS "${JDK_HOME}/include" "${JDK_HOME}/include/linux")
endif()
if(NOT EXISTS "${JDK_HOME}/include/jni.h")
    message(FATAL_ERROR "jni.h not found under ${JDK_HOME}/include; install openjdk-17-jdk-headless")
endif()
message(STATUS "JDK for jni.h and javac: ${JDK_HOME}")
