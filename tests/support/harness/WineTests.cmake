# The Wine harness: one private prefix, one warm wineserver and one Xvfb
# display per test run, started and stopped by ctest fixtures.
set(WINE_HARNESS_DIR ${CMAKE_BINARY_DIR}/wine)
set(WINE_HARNESS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/wine-harness.sh)

add_test(NAME wine.start COMMAND ${WINE_HARNESS_SCRIPT} start ${WINE_HARNESS_DIR})
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
add_test(NAME wine.stop COMMAND ${WINE_HARNESS_SCRIPT} stop ${WINE_HARNESS_DIR})
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# add_wine_test(name target [args...] [ENVIRONMENT entries...]): runs a
# Windows test binary under Wine (through CMAKE_CROSSCOMPILING_EMULATOR)
# inside the harness. ENVIRONMENT adds NAME=value entries to the test's
# environment, e.g. WINE_LC_ALL=de_DE.UTF-8 for a run in another locale.
function(add_wine_test name target)
    cmake_parse_arguments(PARSE_ARGV 2 WINE_TEST "" "" "ENVIRONMENT")
    set(environment "WINE_HARNESS_DIR=${WINE_HARNESS_DIR}" ${WINE_TEST_ENVIRONMENT})
    add_test(NAME ${name} COMMAND ${target} ${WINE_TEST_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine
        ENVIRONMENT "${environment}"
        TIMEOUT 1800)
endfunction()
