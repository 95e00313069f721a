# quillon_windows_tests(<name> SOURCES ... DEPS ... [LINUX_ONLY_FILES <file> <reason> ...]
#                       [LINUX_ONLY_TESTS <gtest pattern> <reason> ...] [RESOURCE_LOCK <name>])
# One GoogleTest program of a Windows cross-build, run under Wine by CTest. Test files and tests
# that need what only Linux has (pseudo-terminals, POSIX calls of their own, the Linux error
# texts) stay out; each shows up in CTest as a skipped entry that prints its reason.
function(quillon_windows_tests name)
  if(NOT QUILLON_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS;LINUX_ONLY_FILES;LINUX_ONLY_TESTS"
    ${ARGN})
  add_executable(${name} ${ARG_SOURCES}
    "${CMAKE_SOURCE_DIR}/libs/serial-driver/tests/windows/test_main.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  quillon_warnings(${name})

  set(patterns "")
  set(skipped "")
  set(rest ${ARG_LINUX_ONLY_TESTS})
  while(rest)
    list(POP_FRONT rest pattern reason)
    list(APPEND patterns "${pattern}")
    list(APPEND skipped "${pattern}" "${reason}")
  endwhile()
  list(JOIN patterns ":" filter)
  target_compile_definitions(${name} PRIVATE QUILLON_LINUX_ONLY_TESTS="${filter}")
  list(APPEND skipped ${ARG_LINUX_ONLY_FILES})

  # Listing at test time, so the build itself never starts Wine.
  set(properties TIMEOUT 120)
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
  while(skipped)
    list(POP_FRONT skipped what reason)
    add_test(NAME "${name}.linux-only.${what}"
      COMMAND "${CMAKE_COMMAND}" -E echo "skipped on Windows: ${what}: ${reason}")
    set_tests_properties("${name}.linux-only.${what}" PROPERTIES
      SKIP_REGULAR_EXPRESSION "skipped on Windows")
  endwhile()
endfunction()
