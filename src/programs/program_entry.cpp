// Entry function shared by the three deliverables; they differ only in the
// default backend name compiled into this file.
#include "adventure/action_microcode.h"
#include "core/asset_location.h"
#include "core/game_clock.h"
#include "core/game_state.h"
#include "core/microcode_line.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_poll.h"
#include "platform/platform_services.h"
#include "saves/save_slots.h"
#include "tables/csv_dataset_load.h"
#include "ui/frame_composition.h"
#include "ui/style_sheet.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifndef QUORVEX_DEFAULT_BACKEND
#error "QUORVEX_DEFAULT_BACKEND must name the deliverable's backend"
#endif

const char* const defaultBackendName = QUORVEX_DEFAULT_BACKEND;

namespace {
// Filled by position from the first three arguments; further ones are ignored.
struct StartupArguments {
    std::string launchCommand;
    std::string csvArgument;
    std::string backendArgument;
};

StartupArguments readArguments(int argc, char** argv) {
    const std::vector<std::string> args = platformCommandLineArguments(argc, argv);
    // An argument that was not given reads as empty text.
    auto at = [&args](size_t i) { return i < args.size() ? args[i] : ""; };
    return StartupArguments{at(0), at(1), at(2)};
}

// std::exit runs the static destructors, so the live record is released on every way out.
[[noreturn]] void failStartup(const std::string& line, ExitCode code) {
    appendStartupLog(line);
    std::exit(code);
}

// Runs before the asset search, so that a failure there already has a log to go to.
void openLog() {
    openStartupLog();
    logConsoleAtEntry();
}

// Never returns an empty root, since failStartup ends the process; the later steps append their
// subpaths to it without checking again.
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

// The directory is logged before the load starts, so the log of a failed load still shows where it
// looked.
std::string chooseCsvDirectory(const StartupArguments& args, const std::string& assetRoot) {
    std::string csvDirectory = resolveCsvDirectory(args.csvArgument, assetRoot);
    appendStartupLog("csvDirectory=" + csvDirectory);
    return csvDirectory;
}

void loadDataset(const std::string& csvDirectory) {
    // The loader has already logged which table failed.
    if (!loadCsvDataset(csvDirectory)) failStartup("ERROR: CSV data initialization", ExitDataError);
}
void compileEngineAndStyle(const std::string& assetRoot) {
    if (!compileActionMicrocode(assetRoot + "/microcode/actions.mcode"))
        failStartup("ERROR: action microcode", ExitStartupError);
    appendStartupLog("Action microcode compiled");
    if (!compileStyleMicrocode(assetRoot + "/style/native-css.mcode"))
        failStartup("ERROR: native CSS microcode", ExitStartupError);
    appendStartupLog("CSS microcode compiled");
}

// Only a name from the command line is put in upper case; the compiled-in default is used as
// spelled. The name is not checked here but goes to startGraphics as it is.
std::string chooseBackendName(const StartupArguments& args) {
    std::string name = defaultBackendName;
    if (!args.backendArgument.empty()) name = upperCaseAscii(args.backendArgument);
    appendStartupLog("backend requested=" + name);
    return name;
}

void openGraphics(const std::string& backendName, const std::string& assetRoot) {
    if (!startGraphics(backendName, assetRoot + "/microcode/graphics.mcode"))
        failStartup("ERROR: ostra graphics initialization: " + backendName +
                        " fault=" + std::to_string(getGraphicsFault()) + " " + getBackendMessage(),
                    ExitStartupError);
    appendStartupLog("ostra graphics opened successfully");
}

// By now the graphics are open, so a failure cannot go through failStartup, which would exit
// without closing the backend. The line is logged first, then the backend is closed and
// graphicsOpen cleared before std::exit.
void compileInput(const std::string& assetRoot) {
    if (!compileInputMicrocode(assetRoot + "/microcode")) {
        appendStartupLog("ERROR: input microcode");
        closeBackend();
        graphicsOpen = 0;
        std::exit(ExitStartupError);
    }
    appendStartupLog("Input microcode compiled");
}

void showFirstFrame() {
    initSaveDirectory();
    enterHelpSplash();
    appendStartupLog("Help splash state initialized; awaiting Enter");
    drawGameFrame(); // a failed frame ends the process with its own exit code
    appendStartupLog("Initial frame rendered successfully");
}

// Returns only when quitRequested is set. It is tested after polling and again after the actions
// and their redraw, so a quit raised in either step skips the timed redraw and the sleep.
void runMainLoop() {
    double lastTimedRedraw = timerSeconds();
    for (;;) {
        pollInput();
        if (quitRequested) return; // this pass's actions are not applied
        if (processInputActions()) drawGameFrame();
        if (quitRequested) return;
        // The timed redraw keeps the clock and the caret blink current while nothing happens.
        const double now = timerSeconds();
        double elapsed = now - lastTimedRedraw;
        // A negative difference means that the timer has started over, so one day in seconds is
        // added: from 86399.9 to 0.2 the difference of -86399.7 becomes 0.3, and the redraw is
        // due. Without this, timed redraws would stop until the timer passed its old value.
        if (elapsed < 0) elapsed += 86400;
        if (elapsed >= 0.25) {
            drawGameFrame();
            // Set to the present time, not moved on by 0.25, so a long pass is followed by one
            // redraw and not a burst of late ones. Redraws caused by input leave it alone.
            lastTimedRedraw = now;
        }
        // Gives up the processor between passes; without it an idle loop would keep a core busy.
        platformSleepMilliseconds(12);
    }
}
} // namespace

// The order matters: the log comes first because every later step writes to it, the asset root
// before the steps that build paths from it, and the graphics before the input, whose failure path
// closes the backend.
int main(int argc, char** argv) {
    const StartupArguments args = readArguments(argc, argv);
    openLog();
    const std::string assetRoot = findAssetRoot();
    logLaunch(args, assetRoot);
    loadDataset(chooseCsvDirectory(args, assetRoot));
    compileEngineAndStyle(assetRoot);
    openGraphics(chooseBackendName(args), assetRoot);
    compileInput(assetRoot);
    showFirstFrame();
    runMainLoop();
    appendStartupLog("Graphics window closed; ostra shutdown");
    closeBackend();
    graphicsOpen = 0;
    // Normal shutdown clears up by hand as compileInput does on failure, then leaves through
    // std::exit, which does not destroy the locals of main.
    std::exit(ExitOk);
}
