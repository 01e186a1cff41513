/* Preloaded into the Wine server of a test's session, which makes the hard
 * links of CreateHardLink with link(2): while the file that QUORVEX_REFUSE_LINKS names
 * exists, every link fails as on a file system that has none, so a test can
 * see what a program does where a link cannot be made. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

static int refused(void) {
    const char* marker = getenv("QUORVEX_REFUSE_LINKS");
    return marker && *marker && access(marker, F_OK) == 0;
}

int link(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (refused()) {
        errno = EPERM;
        return -1;
    }
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return real(from, to);
}
