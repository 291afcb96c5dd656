# An initial cache (cmake -C .ci/macos.cmake) that configures a Linux build
# as macOS has it: no strace, no SOCK_SEQPACKET for Unix sockets, no
# /dev/full, a terminal stopped with XOFF that buffers writes, a data limit
# that cannot go below what a process uses, and no static runtime. The tests
# of those facilities then skip (tests/cmake/facilities.cmake), as they do on
# macOS, where configure finds them absent.
set(NESTED_IF_STRACE OFF CACHE FILEPATH "strace, as macOS has none")
set(NESTED_IF_HAVE_SEQPACKET OFF CACHE BOOL "No SOCK_SEQPACKET for Unix sockets, as on macOS")
set(NESTED_IF_HAVE_FULL_DEVICE OFF CACHE BOOL "No /dev/full, as on macOS")
set(NESTED_IF_XOFF_WAITS OFF CACHE BOOL "A terminal stopped with XOFF buffers, as on macOS")
set(NESTED_IF_DATA_LIMIT_WORKS OFF CACHE BOOL "RLIMIT_DATA cannot go low, as on macOS")
set(NESTED_IF_STATIC_RUNTIME OFF CACHE BOOL "macOS has no static C library")
