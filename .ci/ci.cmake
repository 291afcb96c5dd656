# How CI's own checks and jobs become tests of the CTest project in .ci/:
# each is one line of .ci/CMakeLists.txt.
#
# ci_check(<name> [TIMEOUT <s>] [ENVIRONMENT <var=value>...] COMMAND <command>...)
#   A check that runs in the source folder, as given.
# ci_job(<name> [TERMINAL] [CLONE <path>] [BUILD <folder> [SKIPS <facilities>]]
#        [MEMORY <GiB>] [CORES <n>] [TIMEOUT <s>] COMMAND <shell command>
#        [CHECK <shell command>]...)
#   A job that runs a shell command in a clone of what is committed, in a
#   folder of its own (.ci/job says what it fails on). A job that runs ctest
#   names its BUILD, where the check of its skips finds that tests ran. A
#   job holds MEMORY GiB (2) and CORES cores (1) of what .ci/jobs finds the
#   machine has: a build with -j 4 spends much of its time configuring,
#   linking and waiting on its tests, so four at once on four cores finish
#   sooner than one or two.
#   Jobs start before the checks, which take seconds.
# ci_every_preset_runs(<CMakePresets.json> [<workflow>...])
#   Fails at configure unless each configure preset that is not hidden is
#   run with --preset by a job given so far or by a hosted workflow.
include(${CMAKE_CURRENT_LIST_DIR}/docs.cmake)
set(ci_scripts "${CMAKE_CURRENT_LIST_DIR}")

function(ci_check name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "ENVIRONMENT;COMMAND")
    if(NOT DEFINED arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    add_test(NAME "${name}" COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${SOURCE}")
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT "${arg_ENVIRONMENT}")
endfunction()

function(ci_job name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "TERMINAL"
        "CLONE;BUILD;SKIPS;MEMORY;CORES;TIMEOUT;COMMAND" "CHECK")
    foreach(default IN ITEMS "MEMORY 2" "CORES 1" "TIMEOUT 900" "CLONE clone")
        string(REPLACE " " ";" default "${default}")
        list(GET default 0 key)
        list(GET default 1 value)
        if(NOT DEFINED arg_${key})
            set(arg_${key} "${value}")
        endif()
    endforeach()
    # A job's ctest is checked in its build: that it ran tests, and skipped
    # only what the job expects.
    if(arg_COMMAND MATCHES "ctest" AND NOT DEFINED arg_BUILD)
        message(FATAL_ERROR "The job ${name} runs ctest and names no BUILD: "
            "its tests' run would go unchecked")
    endif()
    set(options "")
    if(arg_TERMINAL)
        list(APPEND options --terminal)
    endif()
    list(APPEND options --clone "${arg_CLONE}")
    if(DEFINED arg_BUILD)
        list(APPEND options --build "${arg_BUILD}")
        if(DEFINED arg_SKIPS)
            list(APPEND options --skips "${arg_SKIPS}")
        endif()
    endif()
    foreach(check IN LISTS arg_CHECK)
        list(APPEND options --check "${check}")
    endforeach()
    set_property(GLOBAL APPEND_STRING PROPERTY ci_job_commands "${arg_COMMAND}\n")
    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/jobs/${folder}")
    file(MAKE_DIRECTORY "${folder}")
    add_test(NAME "${name}" COMMAND bash "${ci_scripts}/job" ${options} "${SOURCE}" "${arg_COMMAND}"
        WORKING_DIRECTORY "${folder}")
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${arg_TIMEOUT}
        PROCESSORS ${arg_CORES} RESOURCE_GROUPS "memory:${arg_MEMORY}" FIXTURES_REQUIRED ci_jobs
        COST 10)
    # Once the jobs have ended, however they ended: none left its clone.
    if(NOT TEST Jobs.LeftNoClone)
        add_test(NAME Jobs.LeftNoClone
            COMMAND bash "${ci_scripts}/no_clone_left" "${CMAKE_CURRENT_BINARY_DIR}/jobs")
        set_tests_properties(Jobs.LeftNoClone PROPERTIES FIXTURES_CLEANUP ci_jobs)
    endif()
endfunction()

function(ci_every_preset_runs presets_file)
    file(READ "${presets_file}" presets)
    get_property(commands GLOBAL PROPERTY ci_job_commands)
    foreach(workflow IN LISTS ARGN)
        file(READ "${workflow}" text)
        string(APPEND commands "${text}\n")
    endforeach()
    string(JSON count LENGTH "${presets}" configurePresets)
    set(unrun "")
    set(index 0)
    while(index LESS count)
        string(JSON hidden ERROR_VARIABLE no_hidden
            GET "${presets}" configurePresets ${index} hidden)
        string(JSON name GET "${presets}" configurePresets ${index} name)
        math(EXPR index "${index} + 1")
        if(hidden AND NOT no_hidden)
            continue()
        endif()
        if(NOT commands MATCHES "--preset ${name}( |\n)")
            list(APPEND unrun ${name})
        endif()
    endwhile()
    if(unrun)
        message(FATAL_ERROR "No job and no hosted step runs these presets: ${unrun}")
    endif()
endfunction()
