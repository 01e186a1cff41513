/* Preloaded into the Wine server of a test's session: before the server sends
 * SIGKILL to a process that is still alive, the process id goes on a line of
 * its own into the file that QUORVEX_SERVER_KILLS names.
 *
 * The server kills a program's Unix loader only once the program's Windows
 * process has ended: a loader still there then is slow to leave. So a loader
 * that died of a signal and is not in the file died before its program ended:
 * it was killed, however late the harness looks. A process that is already a
 * zombie is left out, since the server's SIGKILL was not what ended it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int isZombie(pid_t pid) {
    char path[64], stat[512];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t size = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (size <= 0) return 0;
    stat[size] = 0;
    /* The state follows the command name, which may itself hold ") ". */
    const char* end = strrchr(stat, ')');
    return end && end[1] == ' ' && end[2] == 'Z';
}

static void note(pid_t pid) {
    const char* path = getenv("QUORVEX_SERVER_KILLS");
    if (!path || isZombie(pid)) return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[24];
    int length = snprintf(line, sizeof line, "%d\n", (int)pid);
    /* A lost line makes the harness read a late kill as a kill, which fails
     * the test rather than passing it. */
    ssize_t written = write(fd, line, (size_t)length);
    (void)written;
    close(fd);
}

int kill(pid_t pid, int sig) {
    static int (*real)(pid_t, int);
    if (!real) real = (int (*)(pid_t, int))dlsym(RTLD_NEXT, "kill");
    if (sig == SIGKILL && pid > 0) note(pid);
    return real(pid, sig);
}
