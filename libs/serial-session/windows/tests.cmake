# The session's tests on Windows: framing, batching, event records and the receive handler, and
# sessions over loopback sockets; those on pseudo-terminals or the fake Bluetooth service stay out.
set(pty "needs a pseudo-terminal pair, which Windows lacks")
quillon_windows_tests(serial-session-tests
  SOURCES
    tests/base64_test.cpp
    tests/chunk_batch_test.cpp
    tests/event_json_test.cpp
    tests/frame_rule_test.cpp
    tests/framer_test.cpp
    tests/precise_timer_test.cpp
    tests/receive_handler_test.cpp
    tests/windows/loopback_session_test.cpp
  DEPS quillon-serial-session quillon-session-test-support
  LINUX_ONLY_FILES
    auto_send_test.cpp "${pty}"
    session_test.cpp "${pty}"
    ble_session_test.cpp "talks to a fake Bluetooth service on a private D-Bus"
    network_session_test.cpp "drives its peer socket with POSIX calls (accept4)"
    network_faults_test.cpp "drives its peer sockets with POSIX calls"
    soak_test.cpp "streams through a pseudo-terminal and hashes with libsodium"
    unplug_test.cpp "${pty}")
