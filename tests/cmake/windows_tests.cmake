# The tests that only Windows has, and the Windows side of the shared ones:
# the console and the program's imports (the harness under Wine, and a build
# folder too deep for Windows' paths, are checked in checks/).

# The console: the title, and the diagnostic in the console's language. In a
# console of the tests' own, which under Wine is a terminal; the other tests
# are better off without one.
add_executable(nested_if_console_tests ${harness}/test_main.cpp console_win32_test.cpp)
target_link_libraries(nested_if_console_tests PRIVATE nested_if_test_harness)
add_dependencies(nested_if_console_tests nested_if)
if(nested_if_wine_console_emulator)
    set_property(TARGET nested_if_console_tests PROPERTY
        CROSSCOMPILING_EMULATOR ${nested_if_wine_console_emulator})
endif()
if(CMAKE_CROSSCOMPILING AND nested_if_wine_russian)
    target_compile_definitions(nested_if_console_tests PRIVATE NESTED_IF_IN_RUSSIAN=1)
endif()
nested_if_use_reasons(nested_if_tests)
nested_if_use_reasons(nested_if_console_tests)

# Windows starts no program by a path of MAX_PATH (260) characters or more,
# and under Wine the path /x is Z:\x. Rather than every test failing with
# "error 2", one test says why; the emulator, tests/harness/wine.sh, holds the
# limit, and says it again for a plain add_test() of one of the programs.
set(config "${CMAKE_BUILD_TYPE}")
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(multi_config)
    set(config RelWithDebInfo)
endif()
set(too_long "")
foreach(target IN ITEMS nested_if nested_if_tests nested_if_console_tests nested_if_probe
        nested_if_probe_tests ${variant_targets})
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
        get_target_property(dir ${target} BINARY_DIR)
        if(multi_config)
            string(APPEND dir "/${config}")
        endif()
    endif()
    string(REPLACE "$<CONFIG>" "${config}" path "${dir}/${target}${CMAKE_EXECUTABLE_SUFFIX}")
    if(CMAKE_CROSSCOMPILING AND NESTED_IF_EMULATOR_SETTINGS)
        execute_process(COMMAND sh ${harness}/wine.sh --too-long "${path}"
            OUTPUT_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
    else()
        string(LENGTH "${path}" path_length)
        set(why "")
        if(path_length GREATER_EQUAL 260)
            set(why "paths too long for Windows: ${path_length} characters, MAX_PATH allows 259")
        endif()
    endif()
    if(why AND NOT too_long)
        set(too_long "${why}")
        set(longest "${path}")
    endif()
endforeach()
if(too_long AND NOT nested_if_cannot_run)
    message(WARNING "The Windows tests cannot start their programs from this build folder, "
        "${too_long} (${longest}); build in a folder with a shorter path")
    nested_if_cannot_run("${too_long}" FAIL
        "(${longest}); build in a folder with a shorter path")
endif()

# The program from a plain add_test(), as a maintainer would write one: the
# emulator that the toolchain gave its target runs it (Wine, here), or says
# why it cannot.
add_test(NAME Program.RunsFromAPlainAddTest COMMAND nested_if)

nested_if_discover_tests(nested_if_tests FRAMING)
nested_if_discover_tests(nested_if_console_tests)

# Linked statically, the program imports KERNEL32 alone from MSVC's static
# CRT, and KERNEL32 and msvcrt from MinGW-w64.
if(MSVC)
    set(tool dumpbin)
    set(dumper "${NESTED_IF_DUMPBIN}")
    set(imports KERNEL32.dll)
else()
    set(tool objdump)
    set(dumper "${NESTED_IF_OBJDUMP}")
    set(imports KERNEL32.dll msvcrt.dll)
endif()
math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
nested_if_script_test(Program.IsASelfContainedConsoleProgram imports_test.cmake -DTOOL=${tool}
    -DDUMPER=${dumper} -DPROGRAM=$<TARGET_FILE:nested_if> -DBITS=${bits} "-DIMPORTS=${imports}")
