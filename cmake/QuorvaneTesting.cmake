# quorvane_add_tests(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [TIMEOUT <seconds>])
# One GoogleTest executable per test folder; each case runs as its own ctest test,
# so a case's environment (registry store, temporary folder) never leaks into another.
include(GoogleTest)
find_package(GTest REQUIRED)

function(quorvane_add_tests name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # A binary whose cases may run longer than the default limit names its own.
  set(timeout "")
  if(ARG_TIMEOUT)
    set(timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorvane_test_fixtures GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      LABELS ${ARG_LABEL}
      ENVIRONMENT QT_QPA_PLATFORM=offscreen
      ${timeout}
  )
endfunction()
