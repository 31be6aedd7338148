# Registers one CTest test per GoogleTest suite of a test executable: starting an instrumented
# test process costs a good fraction of a second, so one process per suite instead of one per
# test keeps the run short while `ctest -R <Suite>` still picks single suites. A third argument
# names a second executable under test: every suite then also runs against it (see
# ListTestSuites.cmake).
function(zendel_add_test_suites target timeout)
  set(variant "")
  if(ARGC GREATER 2)
    set(variant "${ARGV2}")
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DEXECUTABLE=$<TARGET_FILE:${target}>" "-DOUTPUT=${ctest_file}"
            "-DTIMEOUT=${timeout}" "-DVARIANT_BINARY=${variant}"
            -P "${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${ctest_file}")
endfunction()
