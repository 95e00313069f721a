# The driver's tests on Windows: the shared ones that need no pseudo-terminal, no fake Bluetooth
# service and no POSIX socket calls of their own, and the Windows transports' own tests.
set(pty "needs a pseudo-terminal pair, which Windows lacks")
quillon_windows_tests(serial-driver-tests
  SOURCES
    tests/classify_open_error_test.cpp
    tests/port_list_test.cpp
    tests/result_test.cpp
    tests/serial_config_test.cpp
    tests/socket_test.cpp
    tests/windows/comm_settings_test.cpp
    tests/windows/network_test.cpp
    tests/windows/usb_ids_test.cpp
    tests/windows/win_error_test.cpp
    tests/windows/win_serial_port_test.cpp
  DEPS quillon-serial-driver nlohmann_json::nlohmann_json
  LINUX_ONLY_FILES
    serial_port_test.cpp "${pty}"
    ble_test.cpp "talks to a fake Bluetooth service on a private D-Bus"
    port_obstacle_test.cpp "reads device groups and port holders from Linux device nodes and /proc"
    tcp_client_test.cpp "drives its peer socket with POSIX calls (accept4)"
    tcp_server_test.cpp "drives its peer sockets with POSIX calls"
    udp_endpoint_test.cpp "drives its peer socket with POSIX calls"
  LINUX_ONLY_TESTS
    "ClassifyOpenError.ThisSystemClassifiesByErrno" "checks the Linux errno rules"
    "ClassifyOpenError.DetailCarriesTheSystemText" "checks the Linux strerror text"
    "OsErrorText.AppendsTheErrnoNumber" "checks the Linux strerror texts"
    "PortList.ListsOnlyDeviceNodesInNaturalOrder" "checks Linux device paths (/dev)")
target_include_directories(serial-driver-tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src"
  "${CMAKE_CURRENT_SOURCE_DIR}/src/windows")

# Two COM ports wired to each other are one resource: their tests run one at a time.
quillon_windows_tests(serial-driver-com-tests
  SOURCES tests/windows/com_pair_test.cpp
  DEPS quillon-serial-driver
  RESOURCE_LOCK com-pair)
target_include_directories(serial-driver-com-tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src"
  "${CMAKE_CURRENT_SOURCE_DIR}/src/windows")

# Test support of the session's and capture's tests: the recording emitter and friends.
if(QUILLON_BUILD_TESTS)
  add_library(quillon-test-support INTERFACE)
  target_include_directories(quillon-test-support INTERFACE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support")
  target_link_libraries(quillon-test-support INTERFACE quillon-serial-driver)
endif()
