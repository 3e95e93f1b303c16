# Feature folders register their controllers from static initialisers, so they are linked whole.
function(orvanta_feature name)
  add_library(${name} OBJECT ${ARGN})
  target_link_libraries(${name} PUBLIC platform)
endfunction()

# A GoogleTest executable whose cases ctest lists one by one.
function(orvanta_test name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
