/* Preloaded into Wine's processes by slow_loader_exit_test.sh: in the process
 * of a Quorvex program, the Unix loader's way out takes 2 s longer, as a
 * library thread that the loader joins at its exit once made it on a loaded
 * machine. The Wine server kills such a loader (SIGKILL) half a second after
 * its Windows process ended, so its status is no longer the program's exit
 * code.
 *
 * Built without a C library, for x86-64 and for i686 (the 32-bit Wine
 * loader), so it makes its few system calls itself. */

#if defined(__x86_64__)
static long sys3(long n, long a, long b, long c) {
    long r;
    __asm__ volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return r;
}
enum { SysRead = 0, SysOpen = 2, SysClose = 3, SysNanosleep = 35 };
#elif defined(__i386__)
static long sys3(long n, long a, long b, long c) {
    long r;
    __asm__ volatile("int $0x80" : "=a"(r) : "a"(n), "b"(a), "c"(b), "d"(c) : "memory");
    return r;
}
enum { SysRead = 3, SysOpen = 5, SysClose = 6, SysNanosleep = 162 };
#else
#error "x86-64 or i686 only"
#endif

static int contains(const char* text, long size, const char* word) {
    for (long i = 0; i < size; ++i) {
        long j = 0;
        while (word[j] && i + j < size && text[i + j] == word[j])
            ++j;
        if (!word[j]) return 1;
    }
    return 0;
}

/* A program's loader has its path on the command line; the tool that starts
 * it and reports its code names it too, and is left alone. */
static int isQuorvexProgram(void) {
    static char cmdline[4096];
    long fd = sys3(SysOpen, (long)"/proc/self/cmdline", 0, 0);
    if (fd < 0) return 0;
    long size = sys3(SysRead, fd, (long)cmdline, sizeof cmdline);
    sys3(SysClose, fd, 0, 0);
    if (size <= 0) return 0;
    return (contains(cmdline, size, "quorvex-software.exe") ||
            contains(cmdline, size, "quorvex-opengl.exe") ||
            contains(cmdline, size, "quorvex-d3d11.exe")) &&
           !contains(cmdline, size, "report_exit_code");
}

__attribute__((destructor)) static void slowExit(void) {
    if (!isQuorvexProgram()) return;
    long pause[2] = {2, 0};
    while (sys3(SysNanosleep, (long)pause, (long)pause, 0) == -4 /* EINTR */) {
    }
}
