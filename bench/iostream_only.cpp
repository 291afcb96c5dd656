// What any C++ program that uses the standard streams pays at start and exit,
// before it writes a byte: the streams' and the locale's set-up. Linked as
// nested_if is, it shows how much of nested_if's cost is that set-up.
#include <iostream>

int main()
{
    return 0;
}
