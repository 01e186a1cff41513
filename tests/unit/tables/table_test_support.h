// Capturing the start-up log and preparing table files for the table tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/startup_log.h"

namespace tabletest {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A private scratch directory with the start-up log inside it; the live
// record is blank at the start of every test.
class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("quorvex_tables_" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        savedLogPath = startupLogPath;
        startupLogPath = (dir / "startup.log").string();
        constructGameState(liveGame);
    }
    void TearDown() override {
        startupLogPath = savedLogPath;
        constructGameState(liveGame);
        std::filesystem::remove_all(dir);
    }

    // The messages logged so far, without the date and time of each line.
    std::vector<std::string> logMessages() const {
        std::vector<std::string> messages;
        std::istringstream in(readFile(startupLogPath));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t date = line.find(' ');
            const size_t time = date == std::string::npos ? date : line.find(' ', date + 1);
            messages.push_back(time == std::string::npos ? line : line.substr(time + 1));
        }
        return messages;
    }

    std::filesystem::path dir;
    std::string savedLogPath;
};

// The file descriptors the process holds open, so that a test sees a file
// left open; the count includes the one that reading the list takes.
inline int openFileCount() {
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

inline std::filesystem::path validFixtureDir() {
    return std::filesystem::path(QUORVEX_SOURCE_DIR) / "tests/fixtures/csv/valid";
}

} // namespace tabletest
