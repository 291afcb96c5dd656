# The Windows program is a console program that needs no DLL beyond those of
# every Windows install: its C++ and GCC runtimes are linked in.
# Usage: cmake -DOBJDUMP=objdump -DPROGRAM=nested_if.exe "-DFORMAT=pei-i386;(PE32)"
#              -P imports_test.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE headers)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "objdump -p ${PROGRAM} failed: ${result}")
endif()
list(GET FORMAT 0 file_format)
list(GET FORMAT 1 magic)
foreach(expected IN ITEMS "file format ${file_format}\n" "${magic}\n" "(Windows CUI)")
    string(FIND "${headers}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} is not marked ${expected}")
    endif()
endforeach()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(SORT imports)
if(NOT imports STREQUAL "DLL Name: KERNEL32.dll;DLL Name: msvcrt.dll")
    message(FATAL_ERROR "${PROGRAM} should import KERNEL32.dll and msvcrt.dll only, not ${imports}")
endif()
