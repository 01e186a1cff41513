// One temporary file per fuzzer process, for targets that read from a path. It
// goes in $TMPDIR, which run_fuzzer.sh points at its scratch folder, so a
// fuzzer ended by a crash or a timeout, whose destructor never runs, leaves
// none behind.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

struct FuzzScratchFile {
    std::string path;
    FuzzScratchFile() {
        const char* folder = std::getenv("TMPDIR");
        std::string name =
            std::string(folder && *folder ? folder : "/tmp") + "/quorvex-fuzz.XXXXXX";
        int fd = mkstemp(name.data());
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
