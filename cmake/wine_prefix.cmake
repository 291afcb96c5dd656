# Makes the Wine prefix for the Windows tests once, or stops its server when
# they are done.
# Usage: cmake -DACTION=setup|cleanup -DWINE=wine -DWINESERVER=wineserver -DPREFIX=dir -P wine_prefix.cmake
cmake_minimum_required(VERSION 3.20)

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")

if(ACTION STREQUAL "cleanup")
    # Fails only when no server is left running, which is fine.
    execute_process(COMMAND "${WINESERVER}" --kill)
    return()
endif()

if(EXISTS "${PREFIX}/system.reg")
    return()
endif()
# No Mono or Gecko: the program needs neither, and offering them would stall.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{DISPLAY})
execute_process(COMMAND "${WINE}" wineboot --init RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot --init failed: ${result}")
endif()
# Returns once the registry is written out and the server has stopped.
execute_process(COMMAND "${WINESERVER}" --wait)
