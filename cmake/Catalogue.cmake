# Turns the English (United States) string table of res/lang/en-US.rc into a
# C++ table for the host build, which has no resources of its own.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P Catalogue.cmake
file(STRINGS "${INPUT}" lines ENCODING UTF-8)
set(out "// Generated from ${INPUT}\n")
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([0-9]+)[ \t]+\"(.*)\"[ \t]*$")
        # A quote inside a resource string is written twice.
        set(id ${CMAKE_MATCH_1})
        string(REPLACE "\"\"" "\\\"" text "${CMAKE_MATCH_2}")
        string(APPEND out "{${id}, L\"${text}\"},\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}.tmp" "${out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
