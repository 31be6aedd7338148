# Writes OUTPUT: an add_test per test suite that EXECUTABLE lists (cmake -P script, run after
# every link of the executable). With VARIANT_BINARY set, every suite is registered a second
# time as "<suite>.release", run with ZENDEL_E2E_BINARY naming that executable.
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suites stand at the start of a line and end with a full stop; their tests are indented.
  if(line MATCHES "^([A-Za-z0-9_]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${suite}]=] [==[${EXECUTABLE}]==] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
    if(VARIANT_BINARY)
      string(APPEND content
        "add_test([=[${suite}.release]=] [==[${EXECUTABLE}]==] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${suite}.release]=] PROPERTIES TIMEOUT ${TIMEOUT} "
        "ENVIRONMENT [==[ZENDEL_E2E_BINARY=${VARIANT_BINARY}]==])\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
