// Entry function shared by the three deliverables; they differ only in the
// default backend name compiled into this file.
#include "core/asset_location.h"
#include "core/game_state.h"
#include "core/startup_log.h"
#include "tables/csv_dataset_load.h"

#include <cstdlib>
#include <string>

#ifndef QUORVEX_DEFAULT_BACKEND
#error "QUORVEX_DEFAULT_BACKEND must name the deliverable's backend"
#endif

const char* const defaultBackendName = QUORVEX_DEFAULT_BACKEND;

namespace {
struct StartupArguments {
    std::string launchCommand;
    std::string csvArgument;
    std::string backendArgument;
};

StartupArguments readArguments(int argc, char** argv) {
    // An argument that was not given reads as empty text.
    auto at = [argc, argv](int i) { return i < argc && argv[i] ? std::string(argv[i]) : ""; };
    return StartupArguments{at(0), at(1), at(2)};
}

// std::exit runs the static destructors, so the live record is released on every way out.
[[noreturn]] void failStartup(const std::string& line, ExitCode code) {
    appendStartupLog(line);
    std::exit(code);
}

void openLog() {
    openStartupLog();
    logConsoleAtEntry();
}

std::string findAssetRoot() {
    std::string root = locateAssetRoot();
    if (root.empty())
        failStartup("ERROR: packaged assets not located from cwd/executable", ExitDataError);
    return root;
}

void logLaunch(const StartupArguments& args, const std::string& assetRoot) {
    appendStartupLog("launchCommand=" + args.launchCommand);
    appendStartupLog("assets=" + assetRoot);
}

std::string chooseCsvDirectory(const StartupArguments& args, const std::string& assetRoot) {
    std::string csvDirectory = resolveCsvDirectory(args.csvArgument, assetRoot);
    appendStartupLog("csvDirectory=" + csvDirectory);
    return csvDirectory;
}

void loadDataset(const std::string& csvDirectory) {
    // The loader has already logged which table failed.
    if (!loadCsvDataset(csvDirectory)) failStartup("ERROR: CSV data initialization", ExitDataError);
}
} // namespace

int main(int argc, char** argv) {
    const StartupArguments args = readArguments(argc, argv);
    openLog();
    const std::string assetRoot = findAssetRoot();
    logLaunch(args, assetRoot);
    loadDataset(chooseCsvDirectory(args, assetRoot));
    std::exit(ExitOk);
}
