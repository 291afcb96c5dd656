/* The same program as a C programmer would write it: printf, with a flush
 * after each line as std::endl gives the C++ program. */
#include <stdio.h>

int main(void)
{
    int a = 100;
    int b = 200;

    if (a == 100) {
        if (b == 200) {
            printf("Value of a is 100 and b is 200\n");
            fflush(stdout);
        }
    }

    printf("Exact value of a is : %d\n", a);
    fflush(stdout);
    printf("Exact value of b is : %d\n", b);
    fflush(stdout);

    return 0;
}
