// One temporary file per fuzzer process, for targets that read from a path.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

struct FuzzScratchFile {
    std::string path;
    FuzzScratchFile() {
        char name[] = "/tmp/quorvex-fuzz.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    ~FuzzScratchFile() { unlink(path.c_str()); }
};

inline const std::string& fuzzScratchFile() {
    static const FuzzScratchFile file;
    return file.path;
}
