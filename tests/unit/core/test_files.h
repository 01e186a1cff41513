// Temporary directories, whole-file helpers and a FIFO for tests that touch the disk.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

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

// How a child process ended: its exit code (-1 for a signal), or not at all
// within the time it was given, after which it was killed.
struct ChildEnd {
    bool timedOut = false;
    int code = -1;
};

// Waits at most `seconds` for the child, so that a program that never ends
// fails its test instead of holding the whole run until ctest's limit.
inline ChildEnd waitForChild(pid_t child, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    ChildEnd end;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return end;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            end.timedOut = true;
            return end;
        }
        usleep(5000);
    }
    end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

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

// A FIFO whose writer thread sends head, then tail lines without end: until the
// reader closes the FIFO, or TailLimit bytes of tail are sent and the writer
// closes it. A reader that reads only as far as head needs leaves tailSent
// within what one read ahead and the pipe's own buffer take; one that reads on
// gets the whole tail and an end of file, so it never blocks for good.
struct FifoWithLongTail {
    static constexpr size_t TailLimit = size_t{16} << 20;
    std::string path;
    std::thread writer;
    size_t tailSent = 0;
    bool readerClosed = false;

    // False when the FIFO cannot be made.
    bool start(const std::string& fifoPath, const std::string& head, const std::string& tailLine) {
        path = fifoPath;
        if (mkfifo(path.c_str(), 0600) != 0) return false;
        writer = std::thread([this, head, tailLine] {
            // A write to a FIFO that its reader closed fails with EPIPE
            // instead of ending the test program.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const int fd = open(path.c_str(), O_WRONLY);
            if (fd < 0) return;
            std::string tail;
            while (tail.size() < 65536)
                tail += tailLine;
            size_t headSent = 0;
            while (tailSent < TailLimit) {
                const bool inHead = headSent < head.size();
                const ssize_t n = inHead ? write(fd, head.data() + headSent, head.size() - headSent)
                                         : write(fd, tail.data(), tail.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    readerClosed = errno == EPIPE;
                    break;
                }
                (inHead ? headSent : tailSent) += static_cast<size_t>(n);
            }
            close(fd);
        });
        return true;
    }

    // Waits for the writer once the reader is done. A writer still waiting for
    // a reader to open the FIFO goes on, and its writes then fail at once.
    void finish() {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        if (writer.joinable()) writer.join();
    }
    ~FifoWithLongTail() { finish(); }
};
