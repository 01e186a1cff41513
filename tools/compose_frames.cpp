// The reference player of the Wine tests: plays input into the game as the
// program's main loop applies it, on the Software backend's memory framebuffer,
// and writes the frames the window should then show as PPM images, each twice,
// with the caret lit and without, since the caret blink follows the clock. The
// tests play the same input into the real window and compare screenshots.
//
//   compose_frames ASSET_ROOT OUTPUT_DIR [SCRIPT]
//
// Without SCRIPT it writes the help splash, OUTPUT_DIR/splash-caret-on.ppm and
// splash-caret-off.ppm, and nothing else. With SCRIPT it starts as the program
// does up to its first frame, with the start-up log and the save folder in
// OUTPUT_DIR, then runs the script's lines in order, each as one main-loop pass:
//
//   type TEXT            one TEXT action per byte of TEXT
//   ACTION [ARG [X Y]]   one input action by its input-microcode name
//   frame NAME           writes OUTPUT_DIR/NAME-on.ppm and NAME-off.ppm
//
// Blanks around a line are dropped, so a blank that ends the text is typed as
// "TEXT 32"; empty lines and "#" lines are skipped.
#include "adventure/action_microcode.h"
#include "core/microcode_line.h"
#include "core/startup_log.h"
#include "core/text_file_lines.h"
#include "core/transcript.h"
#include "framebuffer_ppm.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_queue.h"
#include "saves/save_slots.h"
#include "tables/csv_dataset_load.h"
#include "ui/frame_composition.h"
#include "ui/style_sheet.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Composes and presents the frame for a seconds-counter reading, then saves it.
bool composeAt(double now, const std::string& path, std::string& why) {
    composeGameFrame(now);
    presentFrame();
    if (getGraphicsFault() != FaultNone) {
        why = "frame fault " + std::to_string(getGraphicsFault()) + ": " + getBackendMessage();
        return false;
    }
    if (!writeFramebufferPpm(path)) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

// The caret shows in the first half of every second of the counter.
bool composeBothPhases(const std::string& prefix, std::string& why) {
    return composeAt(0.0, prefix + "on.ppm", why) && composeAt(0.5, prefix + "off.ppm", why);
}

bool loadAssets(const std::string& root, bool scripted) {
    if (!loadCsvDataset(root + "/data/csv")) {
        std::fprintf(stderr, "the data set in %s/data/csv does not load\n", root.c_str());
        return false;
    }
    // The splash runs no command, so it needs no action microcode.
    if (scripted && !compileActionMicrocode(root + "/microcode/actions.mcode")) {
        std::fprintf(stderr, "the action microcode does not compile\n");
        return false;
    }
    if (!compileStyleMicrocode(root + "/style/native-css.mcode")) {
        std::fprintf(stderr, "the style microcode does not compile\n");
        return false;
    }
    return true;
}

// What the program does between opening the window and its first frame.
bool prepareInputAndSaves(const std::string& root, const std::string& out) {
    if (!compileInputMicrocode(root + "/microcode")) {
        std::fprintf(stderr, "the input microcode does not compile\n");
        return false;
    }
    localSaveDirectory = out + "/save";
    std::error_code ignored;
    std::filesystem::create_directory(localSaveDirectory, ignored);
    if (!std::filesystem::is_directory(localSaveDirectory, ignored)) {
        std::fprintf(stderr, "cannot make the save folder %s\n", localSaveDirectory.c_str());
        return false;
    }
    return true;
}

// Queues one line's input actions; false when the line is none of the forms.
bool queueActions(const std::string& line) {
    if (line.rfind("type ", 0) == 0) {
        for (char c : line.substr(5))
            pushInputAction(TEXT, static_cast<unsigned char>(c), 0, 0);
        return true;
    }
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    const int32_t code = actionCodeFromName(words[0]);
    int32_t numbers[3] = {0, 0, 0};
    if (code < 0 || words.size() == 3 || words.size() > 4) return false;
    for (size_t i = 1; i < words.size(); ++i)
        if ((numbers[i - 1] = parseBoundedNumber(words[i], INT32_MAX)) < 0) return false;
    pushInputAction(static_cast<uint8_t>(code), numbers[0], numbers[1], numbers[2]);
    return true;
}

bool runLine(const std::string& line, const std::string& out, std::string& why) {
    if (line.rfind("frame ", 0) == 0) {
        const std::string name = trimBlanks(line.substr(6));
        if (name.find_first_of(" \t/") != std::string::npos) {
            why = "a frame's name is one word without \"/\"";
            return false;
        }
        return composeBothPhases(out + "/" + name + "-", why);
    }
    if (!queueActions(line)) {
        why = "unknown or malformed line";
        return false;
    }
    // An overflowing pass would be dropped whole, as the program drops it.
    if (inputQueue.overflow) {
        why = "more than " + std::to_string(InputQueueCapacity) + " actions in one pass";
        return false;
    }
    processInputActions();
    if (quitRequested) {
        why = "the game quit";
        return false;
    }
    return true;
}

bool runScript(const std::string& path, const std::string& out) {
    TextFileLines reader;
    if (!openTextFileLines(reader, path)) {
        std::fprintf(stderr, "cannot read the script %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    int number = 0;
    std::string line;
    TextLineStatus status = TextLineRead;
    while (ok && (status = readTextFileLine(reader, line)) == TextLineRead) {
        ++number;
        line = trimBlanks(line);
        if (line.empty() || line[0] == '#') continue;
        std::string why;
        ok = runLine(line, out, why);
        if (!ok)
            std::fprintf(stderr, "%s line %d: %s: %s\n", path.c_str(), number, why.c_str(),
                         line.c_str());
    }
    if (ok && status == TextLineFailed) {
        std::fprintf(stderr, "the script %s could not be read whole\n", path.c_str());
        ok = false;
    }
    closeTextFileLines(reader);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s ASSET_ROOT OUTPUT_DIR [SCRIPT]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string out = argv[2];
    const bool scripted = argc == 4;
    // The program logs beside itself; here that would be the build folder.
    if (scripted) startupLogPath = out + "/Quorvex-Startup.log";
    if (!loadAssets(root, scripted)) return 1;
    if (!startGraphics("Software", root + "/microcode/graphics.mcode")) {
        std::fprintf(stderr, "the Software backend does not open: %s\n",
                     getBackendMessage().c_str());
        return 1;
    }
    bool ok = !scripted || prepareInputAndSaves(root, out);
    if (ok) {
        enterHelpSplash();
        std::string why;
        if (scripted) {
            ok = runScript(argv[3], out);
        } else {
            ok = composeBothPhases(out + "/splash-caret-", why);
            if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
        }
    }
    stopGraphics();
    graphicsOpen = 0;
    return ok ? 0 : 1;
}
