// One scratch file per fuzzer process, for targets that read from a path. It is
// a memory-only file named by its descriptor: writing each input to a file on
// disk made the runs several times slower, and a fuzzer ended by a crash or a
// timeout leaves nothing behind.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

struct FuzzScratchFile {
    int fd = -1;
    std::string path;
    FuzzScratchFile() {
        fd = memfd_create("quorvex-fuzz", 0);
        if (fd < 0) std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~FuzzScratchFile() { close(fd); }
};

inline const std::string& fuzzScratchFile() {
    static const FuzzScratchFile file;
    return file.path;
}
