// A nested if: the inner test is made only when the outer test holds.
#include <iostream>

#include "console_title.h"

int main()
{
    SetConsoleTitleA("example.com");

    int a = 100;
    int b = 200;

    // The line is written only when both tests hold: b is not even looked at
    // unless a is 100. Neither test has an else branch.
    if (a == 100) {
        if (b == 200) {
            std::cout << "Value of a is 100 and b is 200" << std::endl;
        }
    }

    // Whatever the tests gave, both values are written. std::endl ends the
    // line and flushes it, so a reader sees each line as soon as it is done.
    std::cout << "Exact value of a is : " << a << std::endl;
    std::cout << "Exact value of b is : " << b << std::endl;

    // Should a line not reach stdout, stdout_check.cpp makes the exit status 1.
    return 0;
}
