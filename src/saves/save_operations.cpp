#include "saves/save_operations.h"

#include "core/game_clock.h"
#include "core/game_state.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "platform/platform_services.h"
#include "saves/save_document_reader.h"
#include "saves/save_document_writer.h"
#include "saves/save_slots.h"
#include "tables/csv_dataset_load.h"

#include <cmath>
#include <memory>

namespace {
// Play counts saturate instead of wrapping or overflowing the conversion.
uint64_t jsonNumberToCount(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded > 0.0)) return 0;
    if (rounded >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(rounded);
}

// A clock reading the play clock can hold: no NaN, no negative time, nothing
// too large to turn back into whole milliseconds.
double jsonMillisecondsToSeconds(double milliseconds) {
    if (!(milliseconds > 0.0)) return 0.0;
    if (milliseconds > 1e18) milliseconds = 1e18;
    return milliseconds / 1000.0;
}

void readTranscript(const std::string& document, GameState& record) {
    size_t position = findJsonKeyValue(document, "rawLines");
    if (position == 0 || peekJsonChar(document, position) != "[") return;
    ++position;
    while (position <= document.size() && record.rawLineCount < TranscriptCapacity) {
        if (peekJsonChar(document, position) != "\"") return;
        record.rawLines[record.rawLineCount] = parseJsonString(document, position);
        ++record.rawLineCount;
        if (peekJsonChar(document, position) != ",") return;
        ++position;
    }
}
} // namespace

bool loadSaveDocumentInto(const std::string& document, GameState& record) {
    GameState& g = record;
    bool ok = readJsonIntArray(document, "flag", g.flag);
    ok = readJsonIntArray(document, "roomDesc", g.roomDesc) && ok;
    ok = readRoomWallArray(document, g) && ok;
    ok = readJsonIntArray(document, "verb", g.verb) && ok;
    ok = readJsonIntArray(document, "verbAlias", g.verbAlias) && ok;
    ok = readJsonIntArray(document, "noun", g.noun) && ok;
    ok = readJsonIntArray(document, "nounAlias", g.nounAlias) && ok;
    ok = readJsonIntArray(document, "nounItem", g.nounItem) && ok;
    ok = readJsonIntArray(document, "itemDesc", g.itemDesc) && ok;
    ok = readJsonIntArray(document, "itemRoom", g.itemRoom) && ok;
    if (!ok) return false;

    g.rawLineCount = 0;
    size_t position = findJsonKeyValue(document, "elapsedMs");
    if (position != 0)
        g.clockSeconds = jsonMillisecondsToSeconds(parseJsonNumber(document, position));
    position = findJsonKeyValue(document, "turns");
    if (position != 0) g.turns = jsonNumberToCount(parseJsonNumber(document, position));
    position = findJsonKeyValue(document, "ended");
    if (position != 0) g.ended = document.compare(position - 1, 4, "true") == 0 ? 1 : 0;
    position = findJsonKeyValue(document, "bufferRoll");
    if (position != 0) g.bufferRoll = jsonNumberToInt32(parseJsonNumber(document, position));
    readTranscript(document, g);
    position = findJsonKeyValue(document, "screenMode");
    const bool help = position != 0 && parseJsonString(document, position) == "help";
    g.returnScreen = help ? ScreenHelpSplash : ScreenGame;
    g.pendingPrompt = help ? PromptSplash : PromptNone;
    return true;
}

namespace {
// A backup may carry the read-only attribute of the document it was made from.
bool removeBackup(const std::string& backup) {
    platformSetReadOnly(backup, false);
    return platformDeleteFile(backup);
}

std::string backupName(const std::string& path, int number) {
    return path + ".bak" + std::to_string(number);
}

// Once all 999 backup numbers are taken, the backup written longest ago gives
// its number to the next one. It waits under this name until the new document
// is in place and is put back if the save fails, so a failed save loses no
// backup and an interrupted one leaves it here, not gone.
std::string retiredBackupName(const std::string& path) {
    return path + ".bak.old";
}

// The number the old document is kept under: 0 when none can be had. Taking
// the oldest's number moves the oldest aside. Both come from one listing read
// whole, so a listing that broke off can never pass a newer backup off as the oldest.
int takeBackupNumber(const std::string& path, bool& retired) {
    retired = false;
    int number = 0, oldest = 0;
    if (!findBackupNumbers(path, number, oldest)) return 0;
    if (number != 0) return number;
    if (oldest == 0) return 0;
    // One left here by an interrupted save is older than every numbered backup.
    removeBackup(retiredBackupName(path));
    if (!platformRenameFile(backupName(path, oldest), retiredBackupName(path))) return 0;
    retired = true;
    return oldest;
}

// A failed save gives the number back to the backup that made room for it.
void restoreRetiredBackup(const std::string& path, const std::string& backup) {
    if (!platformRenameFile(retiredBackupName(path), backup))
        appendStartupLog("Oldest backup kept=" + retiredBackupName(path) + "; " + backup +
                         " is taken");
}

// After a failed replacement the folder goes back to how it was: the document
// in place, the backup made for this save gone.
void undoBackup(const std::string& slot, const std::string& path, const std::string& backup,
                bool readOnly) {
    bool inPlace = platformIsRegularFile(path);
    if (!inPlace) {
        inPlace = platformLinkOrCopyFile(backup, path);
        appendStartupLog(std::string("Restore after failed save rename: ") +
                         (inPlace ? "0" : "-1"));
    }
    const bool removed = inPlace && removeBackup(backup);
    if (readOnly && inPlace) platformSetReadOnly(path, true);
    appendStartupLog("Save rename failed slot=" + slot + "; document kept, " +
                     (removed ? std::string("new backup removed") : "new backup kept=" + backup));
}
void reportSaved(const std::string& slot, const std::string& path) {
    liveGame.statusLine = "SAVED: " + slot + ".json";
    appendStartupLog("Save OK slot=" + slot + " path=" + path);
}
} // namespace

void saveSlot(const std::string& name) {
    const std::string slot = sanitizeSlotName(name);
    const std::string path = slotFilePath(slot);
    const std::string temporary = path + ".tmp";

    // The temporary file reaches the disk before it is checked, so the document
    // that replaces the slot is the one that was verified.
    std::string document;
    writeSaveDocument(document);
    const int written = platformWriteFileDurably(temporary, document);
    if (written < 0) {
        liveGame.statusLine = "SAVE FAILED (PATH): " + slot;
        return;
    }
    if (written == 0 || !verifySaveText(readWholeFile(temporary))) {
        liveGame.statusLine = "SAVE FAILED (VERIFY): " + slot;
        return;
    }

    // Without a listed document nothing is replaced: a hidden file or a folder
    // of that name makes the rename fail rather than vanish without a backup.
    // A document that a broken listing did not show is not replaced either:
    // the rename refuses its name.
    bool readOnly = false;
    if (saveFileExists(path, readOnly) != 1) {
        if (platformRenameFile(temporary, path)) {
            reportSaved(slot, path);
        } else {
            liveGame.statusLine = "SAVE FAILED (RENAME): " + slot;
        }
        return;
    }

    // The backup is a second name for the old document, which stays in place
    // until one atomic replacement puts the new one there: whenever the process
    // stops, the slot holds a complete document.
    bool retired = false;
    const int number = takeBackupNumber(path, retired);
    if (number == 0) {
        liveGame.statusLine = "SAVE FAILED (BACKUPS): " + slot;
        return;
    }
    const std::string backup = backupName(path, number);
    if (!platformLinkOrCopyFile(path, backup)) {
        if (retired) restoreRetiredBackup(path, backup);
        liveGame.statusLine = "SAVE FAILED (BACKUP): " + slot;
        return;
    }
    // A read-only document can be renamed but not replaced. Renamed aside it
    // would keep its attribute under the backup name and leave the slot to the
    // new, writable document; the same comes out here without leaving the slot
    // empty. A hard link shares the attribute, so it is put back on the backup.
    // The attribute is the one the document was found with: no second listing
    // can miss it and leave a read-only document writable after the undo.
    if (readOnly) platformSetReadOnly(path, false);
    if (!platformReplaceFile(temporary, path)) {
        undoBackup(slot, path, backup, readOnly);
        if (retired) restoreRetiredBackup(path, backup);
        liveGame.statusLine = "SAVE FAILED (RENAME): " + slot;
        return;
    }
    if (readOnly) platformSetReadOnly(backup, true);
    if (retired) removeBackup(retiredBackupName(path));
    reportSaved(slot, path);
}

void loadSlot(const std::string& name) {
    const std::string slot = sanitizeSlotName(name);
    const std::string document = readWholeFile(slotFilePathForLoad(slot));
    if (document.empty()) {
        liveGame.statusLine = "NO SAVE: " + slot;
        return;
    }
    auto scratch = std::make_unique<GameState>();
    GameState& g = *scratch;
    constructGameState(g);
    copyGameState(g, liveGame);
    if (!loadSaveDocumentInto(document, g)) {
        destroyGameState(g);
        liveGame.statusLine = "INVALID / INCOMPLETE JSON: " + slot;
        return;
    }
    g.activeScreen = ScreenSaveLoadPanel;
    g.clockRunning = 0;
    g.clockStart = timerSeconds();
    g.resumeAfterPanel = (g.returnScreen == ScreenGame && g.ended == 0) ? 1 : 0;
    g.resumeAfterPrompt = 0;
    g.commandLine.clear();
    g.commandCaret = 0;
    g.slotCaret = g.inputAnchor = g.inputEnd = static_cast<int32_t>(g.slotField.size());
    g.inputDragging = 0;
    g.outputDragging = 0;
    g.outputSelectionActive = 0;
    g.menuOpen = 0;
    g.menuKind = MenuNone;
    g.menuHover = -1;
    g.statusLine = "LOADED: " + slot + ".json";
    copyGameState(liveGame, g);
    appendStartupLog("Load OK slot=" + slot);
    destroyGameState(g);
}

void deleteSlot(const std::string& name) {
    const std::string shown = sanitizeSlotName(name) + ".json";
    const std::string path = slotFilePath(name);
    // A listing that broke off before it showed the file has neither found it
    // missing nor shown it to be a plain file that may go.
    bool readOnly = false;
    const int found = saveFileExists(path, readOnly);
    if (found == 0) {
        liveGame.statusLine = "SAVE FILE NOT FOUND: " + shown;
    } else if (found < 0 || !platformDeleteFile(path)) {
        liveGame.statusLine = "DELETE FAILED: " + shown;
    } else {
        liveGame.statusLine = "DELETED: " + shown;
        appendStartupLog("Deleted local slot=" + shown);
    }
    refreshSlotList();
}

void resetToNewGame() {
    auto scratch = std::make_unique<GameState>();
    GameState& fresh = *scratch;
    constructGameState(fresh);
    copyGameState(liveGame, fresh);
    const std::string directory = csvDirectory;
    if (!loadCsvDataset(directory)) {
        liveGame.statusLine = "RESET FAILED: DATA MISSING";
        destroyGameState(fresh);
        return;
    }
    enterHelpSplash();
    saveSlot("autosave");
    if (liveGame.statusLine.compare(0, 6, "SAVED:") != 0) {
        liveGame.statusLine = "RESET FAILED: " + liveGame.statusLine;
    } else {
        liveGame.activeScreen = ScreenSaveLoadPanel;
        liveGame.returnScreen = ScreenHelpSplash;
        liveGame.clockRunning = 0;
        liveGame.statusLine = "RESET AUTOSAVE: NEW GAME READY";
        liveGame.slotField = "autosave";
        liveGame.slotCaret = static_cast<int32_t>(liveGame.slotField.size());
        refreshSlotList();
    }
    destroyGameState(fresh);
}
