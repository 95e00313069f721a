# The Windows transports: COM ports through the Win32 communications API, port listing through
# SetupAPI, sockets through Winsock. Bluetooth LE has no Windows backend yet.
list(APPEND QUILLON_DRIVER_SOURCES
  src/windows/ble_unavailable.cpp
  src/windows/comm_settings.cpp
  src/windows/os_error_text.cpp
  src/windows/port_obstacle.cpp
  src/windows/port_list.cpp
  src/windows/socket.cpp
  src/windows/system_open_error.cpp
  src/windows/usb_ids.cpp
  src/windows/unique_fd.cpp
  src/windows/win_error.cpp
  src/windows/win_serial_port.cpp)
set(QUILLON_DRIVER_PLATFORM_DEPS ws2_32 setupapi)
set(QUILLON_DRIVER_PLATFORM_INCLUDE "${CMAKE_CURRENT_SOURCE_DIR}/platform/windows")
