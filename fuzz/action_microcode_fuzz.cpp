// Arbitrary file contents through the action microcode compiler: it must never
// crash, and whatever it returns, the verb-action table must stay consistent
// (each bound slot counted once, a success only with 23 or more bindings).
#include "fuzz_scratch_file.h"
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "adventure/action_microcode.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(fuzzScratchFile().c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    bool accepted = compileActionMicrocode(fuzzScratchFile());
    int bound = 0;
    for (ActionRoutine slot : verbActions.slots)
        bound += slot != nullptr ? 1 : 0;
    require(bound == verbActions.bindCount);
    require(!accepted || verbActions.bindCount >= 23);
    return 0;
}
