// Writes through a null pointer, for the Wine tests of the harness: a program
// that crashes has to end at once with its exception code (0xC0000005), and
// the test has to say that it crashed.
#include <cstdint>

int main() {
    // Read back through volatile, so that the compiler cannot see the null
    // and put a trap of its own in place of the write.
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
    return 0;
}
