# Runs the tests of a cross-built Windows program under Wine, NESTED_IF_WINE;
# a 64-bit program's under Wine's 64-bit loader, NESTED_IF_WINE64, where there
# is one.
#
# The emulator itself is tests/harness/wine.sh, which the toolchain files give
# every target (CMAKE_CROSSCOMPILING_EMULATOR). This writes what it reads, the
# settings file NESTED_IF_EMULATOR_SETTINGS: Wine with a prefix shared by the
# user's builds, a UTF-8 locale in which Wine can name any path and no
# display, through tests/harness/run_apart.sh:
# - stdin on the null device: Wine puts a terminal it is given into raw mode,
#   and parallel runs restore each other's modes, which would leave the user's
#   terminal raw;
# - the output handed on once the program has exited: a Wine process that
#   starts Wine's own services gives them its stdout and stderr, and they
#   live as long as the server, so ctest would wait for the test until its
#   timeout.
#
# nested_if_wine_console_emulator: the emulator for tests that need a console.
#   Wine gives a program one only when it starts on a terminal, so these run
#   on a terminal of their own (harness/with_terminal.sh, with script), in
#   Russian when that locale could be made: its console code page (866)
#   differs from its ANSI one (1251), as in most languages but English.
# nested_if_wine_recorded: what the emulator takes, after the console's
#   --console, to run a test program that keeps a record of its run
#   (harness/run_record.h), as every test program of test_main.cpp does.
# nested_if_wine_console_reason: why those tests cannot run, or empty.
# nested_if_wine_russian: TRUE when they run in Russian.
# nested_if_wine_fixture: the ctest fixture whose cleanup, Wine.stop_server,
#   stops the prefix's server once no run uses it, "wine"; the gate requires
#   it, and so every other test.
find_program(NESTED_IF_WINE wine DOC "Wine, to run the Windows tests")
find_program(NESTED_IF_WINESERVER wineserver DOC "Wine's server, kept up for the whole test run")
find_program(NESTED_IF_SCRIPT script DOC "script, to give the Windows tests a terminal")
find_program(NESTED_IF_FLOCK flock DOC "flock, to hold Wine's prefix while a test uses it")
find_program(NESTED_IF_SETPRIV setpriv DOC "setpriv, to stop a test's Wine with the test")
find_program(NESTED_IF_LOCALEDEF localedef DOC "localedef, to make a Russian locale for Wine")
if(NOT NESTED_IF_WINE OR NOT NESTED_IF_WINESERVER)
    nested_if_cannot_run("cross-built, and no emulator was found to run them (Wine, for Windows)"
        SKIP)
    return()
elseif(NOT NESTED_IF_FLOCK OR NOT NESTED_IF_SETPRIV)
    nested_if_cannot_run("flock and setpriv, which Wine runs with here, were not found" SKIP)
    return()
endif()

# Wine's prefix takes a minute to make and a few hundred megabytes, so it is
# made once per user, in the user's cache folder, and shared by every build
# (tests/cmake/wine_server.cmake keeps that safe with runs side by side). Wine
# gets a home there too: it writes nothing into the user's own.
if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(cache_dir "$ENV{XDG_CACHE_HOME}")
elseif(NOT "$ENV{HOME}" STREQUAL "")
    set(cache_dir "$ENV{HOME}/.cache")
else()
    set(cache_dir "${CMAKE_BINARY_DIR}")
endif()
set(NESTED_IF_WINE_DIR "${cache_dir}/nested_if/wine" CACHE PATH
    "Where the Windows tests keep Wine's prefixes and home, shared by the user's builds")
set(wine_prefix ${NESTED_IF_WINE_DIR}/prefix)
set(wine_home ${NESTED_IF_WINE_DIR}/home)
# The loader that starts the tests' programs. Debian's wine takes the 32-bit
# loader whenever wine32 is installed, which starts a 64-bit program through
# Wine's start.exe, a process more that under load now and then fails to
# start it at all; Wine's 64-bit loader starts it itself.
set(wine_loader ${NESTED_IF_WINE})
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    get_filename_component(wine_dir "${NESTED_IF_WINE}" DIRECTORY)
    find_program(NESTED_IF_WINE64 wine64 HINTS ${wine_dir} PATHS /usr/lib/wine
        DOC "Wine's 64-bit loader, to run the 64-bit Windows tests")
    if(NESTED_IF_WINE64)
        set(wine_loader ${NESTED_IF_WINE64})
    endif()
endif()

# A locale of the build tree's own, so that nothing on the system changes.
set(locale_dir ${CMAKE_CURRENT_BINARY_DIR}/locale)
if(NESTED_IF_LOCALEDEF AND NOT EXISTS ${locale_dir}/ru_RU.UTF-8/LC_CTYPE)
    # localedef exits non-zero for mere warnings, so its output is the test.
    file(MAKE_DIRECTORY ${locale_dir})
    execute_process(COMMAND ${NESTED_IF_LOCALEDEF} -i ru_RU -f UTF-8 ${locale_dir}/ru_RU.UTF-8
        OUTPUT_QUIET ERROR_QUIET)
endif()
if(EXISTS ${locale_dir}/ru_RU.UTF-8/LC_CTYPE)
    set(nested_if_wine_russian TRUE)
    set(console_lang ru_RU.UTF-8)
else()
    set(nested_if_wine_russian FALSE)
    set(console_lang "")
    message(STATUS "The Russian locale could not be made (localedef -i ru_RU; Debian: locales): "
        "the Windows console tests run in English")
endif()

if(NESTED_IF_SCRIPT)
    set(nested_if_wine_console_reason "")
else()
    set(nested_if_wine_console_reason "script was not found")
endif()
set(nested_if_wine_console_emulator ${CMAKE_CROSSCOMPILING_EMULATOR} --console)
set(nested_if_wine_recorded --recorded)

# What wine.sh reads: a shell's assignments, each value quoted.
function(nested_if_shell_word value variable)
    string(REPLACE "'" "'\\''" value "${value}")
    set(${variable} "'${value}'" PARENT_SCOPE)
endfunction()
set(settings "# Written by configure (tests/cmake/wine.cmake) for tests/harness/wine.sh.\n")
string(APPEND settings "unset DISPLAY LANGUAGE LC_ALL\n")
# No Mono or Gecko: nothing here needs them, and offering them would stall.
# No menu builder: it would put menus and file types in the desktop's.
# Each "NAME=value" as a line of sh that sets it, after <prefix> ("export "
# for the environment), appended to settings.
function(nested_if_append_assignments prefix)
    foreach(pair IN LISTS ARGN)
        string(FIND "${pair}" "=" at)
        string(SUBSTRING "${pair}" 0 ${at} name)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${pair}" ${at} -1 value)
        nested_if_shell_word("${value}" word)
        string(APPEND settings "${prefix}${name}=${word}\n")
    endforeach()
    set(settings "${settings}" PARENT_SCOPE)
endfunction()
nested_if_append_assignments("export " "WINEPREFIX=${wine_prefix}" "WINEDEBUG=-all"
    "HOME=${wine_home}" "XDG_CONFIG_HOME=${wine_home}/.config"
    "XDG_DATA_HOME=${wine_home}/.local/share" "XDG_CACHE_HOME=${wine_home}/.cache"
    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")
nested_if_append_assignments("" "wine_loader=${wine_loader}"
    "wineserver=${NESTED_IF_WINESERVER}" "lock=${wine_prefix}.lock"
    "wine_up=${CMAKE_CURRENT_LIST_DIR}/../harness/wine_up.sh"
    "run_apart=${CMAKE_CURRENT_LIST_DIR}/../harness/run_apart.sh"
    "with_terminal=${CMAKE_CURRENT_LIST_DIR}/../harness/with_terminal.sh"
    "console_lang=${console_lang}" "console_locpath=${locale_dir}" "not_run=")
file(WRITE "${NESTED_IF_EMULATOR_SETTINGS}" "${settings}")

# Left to itself, wineserver stops a few seconds after its last client, and
# a process that meets it on its way out fails. So the server is started
# persistent, with no timeout (by Wine.start_server, and by wine.sh before
# any program, test discovery's included); each test run, and each program,
# holds the prefix's lock shared, and Wine.stop_server stops the server under
# the lock held alone: when no run of any build is using it. The prefix is
# made, or made again when an earlier attempt was cut short, as the tests are
# built: finding them already runs Wine.
set(nested_if_wine_fixture wine)
set(wine_server ${CMAKE_COMMAND} -DWINE=${wine_loader} -DWINESERVER=${NESTED_IF_WINESERVER}
    -DFLOCK=${NESTED_IF_FLOCK} -DPREFIX=${wine_prefix} -DHOME=${wine_home})
set(wine_server_script ${CMAKE_CURRENT_LIST_DIR}/wine_server.cmake)
add_custom_target(nested_if_wine_prefix ALL
    COMMAND ${wine_server} -DACTION=prepare -P ${wine_server_script}
    COMMENT "Making Wine's prefix for the tests, once, in ${NESTED_IF_WINE_DIR}" VERBATIM)
foreach(action IN ITEMS start stop)
    add_test(NAME Wine.${action}_server COMMAND ${wine_server} -DACTION=${action}
        -DUSER=${CMAKE_BINARY_DIR} -P ${wine_server_script})
endforeach()
set_tests_properties(Wine.start_server PROPERTIES FIXTURES_SETUP wine TIMEOUT 60)
# After every test: those that start Wine need the gate, which needs Wine.
set_tests_properties(Wine.stop_server PROPERTIES FIXTURES_CLEANUP "wine;program" TIMEOUT 60)
