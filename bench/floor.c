/* The floor: the least a program can do to write the three lines. A static C
 * program that makes one write call per line and nothing else. */
#include <string.h>
#include <unistd.h>

int main(void)
{
    const char *const lines[] = {
        "Value of a is 100 and b is 200\n",
        "Exact value of a is : 100\n",
        "Exact value of b is : 200\n",
    };
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        if (write(STDOUT_FILENO, lines[i], strlen(lines[i])) < 0) {
            return 1;
        }
    }
    return 0;
}
