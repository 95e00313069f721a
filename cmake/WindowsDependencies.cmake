# Dependencies of a Windows cross-build, taken from the host's Debian packages: fmt (header-only
# mode) and nlohmann/json are headers, and GoogleTest is built from its packaged sources. The
# headers are reached through links in the build folder, so the host's own system headers never
# come into the cross-compiler's search path.
set(QUILLON_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${QUILLON_HOST_HEADERS}")
foreach(dir fmt nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing; run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${QUILLON_HOST_HEADERS}/${dir}" SYMBOLIC)
endforeach()

add_library(quillon-host-fmt INTERFACE)
target_include_directories(quillon-host-fmt SYSTEM INTERFACE "${QUILLON_HOST_HEADERS}")
target_compile_definitions(quillon-host-fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS quillon-host-fmt)

add_library(quillon-host-json INTERFACE)
target_include_directories(quillon-host-json SYSTEM INTERFACE "${QUILLON_HOST_HEADERS}")
add_library(nlohmann_json::nlohmann_json ALIAS quillon-host-json)

if(QUILLON_BUILD_TESTS)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  enable_testing()
  include(GoogleTest)
endif()

# Win32 headers: only what is used, no min/max macros, Windows 10 calls.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
include(WindowsTests)
