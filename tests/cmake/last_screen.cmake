# The last screen of a test run is the report of what the tests found
# (report.cmake), which ctest runs once its summary is written, so that it
# comes after ctest's list of the tests that failed, however long that is.
# The tests leave their answers for it in nested_if_answers.
set(nested_if_answers ${CMAKE_BINARY_DIR}/answers)
string(CONCAT report_command "\"${CMAKE_COMMAND}\" \"-DBUILD=${CMAKE_BINARY_DIR}\""
    " \"-DANSWERS=${nested_if_answers}\" \"-DGATE=${nested_if_gate}\""
    " \"-DLESSON=${nested_if_lesson}\" -P \"${CMAKE_CURRENT_LIST_DIR}/report.cmake\"")
string(REPLACE "\\" "\\\\" report_command "${report_command}")
string(REPLACE "\"" "\\\"" report_command "${report_command}")
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
    "# What ctest runs after its summary: the report of what the tests found.\n"
    "set(CTEST_CUSTOM_POST_TEST \"${report_command}\")\n")
