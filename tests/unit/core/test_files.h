// Temporary directories and whole-file helpers for tests that touch the disk.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

struct TempDirectory {
    std::filesystem::path path;

    TempDirectory() {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("quorvex-test-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string str() const { return path.string(); }
    std::string operator/(const std::string& relative) const { return (path / relative).string(); }
};

inline void writeTestFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes the working directory for one scope.
struct ScopedWorkingDirectory {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit ScopedWorkingDirectory(const std::filesystem::path& to) {
        std::filesystem::current_path(to);
    }
    ~ScopedWorkingDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
};

// The seven files that make a directory the packaged asset root.
inline const char* const packagedAssetNames[] = {
    "data/csv/SYMB.CSV",       "data/csv/PATH.CSV",        "microcode/graphics.mcode",
    "microcode/actions.mcode", "microcode/keyboard.mcode", "microcode/mouse.mcode",
    "style/native-css.mcode",
};

// Placeholder asset files under root, leaving out `skip` when given.
inline void makePlaceholderAssets(const std::string& root, const char* skip = nullptr) {
    for (const char* file : packagedAssetNames) {
        if (skip && std::string(file) == skip) continue;
        writeTestFile(root + "/" + file, "x");
    }
}
