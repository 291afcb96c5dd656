# Writes the title that main.cpp gives the console, as a C++ definition for the
# tests, so that main.cpp is its one home.
# Usage: cmake -DSOURCE=main.cpp -DOUTPUT=program_title.inc -P read_title.cmake
cmake_minimum_required(VERSION 3.22)

file(STRINGS "${SOURCE}" calls REGEX "SetConsoleTitleA\\(\"[^\"]*\"\\);")
list(LENGTH calls count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${SOURCE}: expected one SetConsoleTitleA(\"<title>\"); found ${count}")
endif()
string(REGEX MATCH "\"[^\"]*\"" literal "${calls}")
# Rewritten only when the title changes, so that an edit of main.cpp
# rebuilds no test.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "inline const std::string title = ${literal};\n")
