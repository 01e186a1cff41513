#include "saves/save_operations.h"

#include "core/game_clock.h"
#include "platform/platform_services.h"
#include "saves/save_document_reader.h"
#include "saves/save_document_writer.h"
#include "tables/csv_dataset_load.h"
#include "unit/saves/save_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

using save_test::exists;
using save_test::listedReadOnly;
using save_test::readFile;
using save_test::SaveFolderTest;
using save_test::writeFile;

namespace {
// The immutable attribute makes rename, link and delete fail even for root.
bool setImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

struct ImmutableWhileInScope {
    std::string path;
    bool set;
    explicit ImmutableWhileInScope(std::string p)
        : path(std::move(p)), set(setImmutable(path, true)) {}
    ~ImmutableWhileInScope() {
        if (set) setImmutable(path, false);
    }
};

// Writes that would make a file longer than the limit fail, as on a full disk.
struct FileSizeLimitWhileInScope {
    rlimit saved;
    void (*savedHandler)(int);
    bool set;
    explicit FileSizeLimitWhileInScope(rlim_t bytes) : savedHandler(signal(SIGXFSZ, SIG_IGN)) {
        set = getrlimit(RLIMIT_FSIZE, &saved) == 0;
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        set = set && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimitWhileInScope() {
        if (set) setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedHandler);
    }
};

std::unique_ptr<GameState> copyOfLiveGame() {
    auto copy = std::make_unique<GameState>();
    constructGameState(*copy);
    copyGameState(*copy, liveGame);
    return copy;
}

bool sameTables(const GameState& a, const GameState& b) {
    for (int i = 0; i < WorldTableSize; ++i) {
        if (a.flag[i] != b.flag[i] || a.roomDesc[i] != b.roomDesc[i] || a.verb[i] != b.verb[i] ||
            a.verbAlias[i] != b.verbAlias[i] || a.noun[i] != b.noun[i] ||
            a.nounAlias[i] != b.nounAlias[i] || a.nounItem[i] != b.nounItem[i] ||
            a.itemDesc[i] != b.itemDesc[i] || a.itemRoom[i] != b.itemRoom[i])
            return false;
        for (int c = 0; c < RoomWallColumns; ++c)
            if (a.roomWall[i][c] != b.roomWall[i][c]) return false;
    }
    return true;
}

std::string zeroDocument() {
    auto saved = copyOfLiveGame();
    constructGameState(liveGame);
    std::string document;
    writeSaveDocument(document);
    copyGameState(liveGame, *saved);
    destroyGameState(*saved);
    return document;
}

std::string replaced(std::string document, const std::string& from, const std::string& to) {
    const size_t at = document.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) document.replace(at, from.size(), to);
    return document;
}

using SaveAndLoad = SaveFolderTest;

TEST_F(SaveAndLoad, RoundTripGivesBackEveryCarriedField) {
    save_test::fillGameInPlay(liveGame);
    saveSlot(" Round Trip.json");
    EXPECT_EQ(liveGame.statusLine, "SAVED: Round_Trip.json");
    EXPECT_NE(log().find(" Save OK slot=Round_Trip path=" + path("Round_Trip.json") + "\r\n"),
              std::string::npos);
    EXPECT_FALSE(exists(path("Round_Trip.json.bak1")));
    auto saved = copyOfLiveGame();

    // What the running game holds that the document does not carry.
    destroyGameState(liveGame);
    constructGameState(liveGame);
    liveGame.text[5] = "kept message";
    liveGame.slotField = "Round_Trip";
    liveGame.commandLine = "half typed";
    liveGame.commandCaret = 4;
    liveGame.menuOpen = 1;
    liveGame.menuKind = MenuInput;
    liveGame.clockRunning = 1;
    liveGame.resumeAfterPrompt = 1;
    liveGame.activeScreen = ScreenSaveLoadPanel;
    liveGame.pendingPrompt = PromptQuit;
    const double before = timerSeconds();
    loadSlot("Round_Trip");

    const GameState& g = liveGame;
    EXPECT_EQ(g.statusLine, "LOADED: Round_Trip.json");
    EXPECT_NE(log().find(" Load OK slot=Round_Trip\r\n"), std::string::npos);
    EXPECT_TRUE(sameTables(g, *saved));
    EXPECT_EQ(g.turns, saved->turns);
    EXPECT_EQ(g.clockSeconds, 754.321);
    EXPECT_EQ(g.ended, 0);
    EXPECT_EQ(g.bufferRoll, -4);
    ASSERT_EQ(g.rawLineCount, saved->rawLineCount);
    for (int i = 0; i < g.rawLineCount; ++i)
        EXPECT_TRUE(g.rawLines[i] == saved->rawLines[i]) << i;
    EXPECT_EQ(g.returnScreen, ScreenGame);
    EXPECT_EQ(g.pendingPrompt, PromptNone);
    EXPECT_EQ(g.activeScreen, ScreenSaveLoadPanel);
    EXPECT_EQ(g.clockRunning, 0);
    EXPECT_GE(g.clockStart, before);
    EXPECT_EQ(g.resumeAfterPanel, 1);
    EXPECT_EQ(g.resumeAfterPrompt, 0);
    EXPECT_EQ(g.commandLine, "");
    EXPECT_EQ(g.commandCaret, 0);
    EXPECT_EQ(g.slotCaret, 10);
    EXPECT_EQ(g.inputAnchor, 10);
    EXPECT_EQ(g.inputEnd, 10);
    EXPECT_EQ(g.menuOpen, 0);
    EXPECT_EQ(g.menuKind, MenuNone);
    EXPECT_EQ(g.menuHover, -1);
    EXPECT_EQ(g.text[5], "kept message");
    EXPECT_EQ(g.slotField, "Round_Trip");
    destroyGameState(*saved);
}

TEST_F(SaveAndLoad, EverySaveOverADocumentAddsTheLowestFreeBackup) {
    std::string documents[4];
    for (int i = 0; i < 3; ++i) {
        liveGame.turns = 10 + i;
        saveSlot("s");
        EXPECT_EQ(liveGame.statusLine, "SAVED: s.json");
        documents[i] = readFile(path("s.json"));
    }
    EXPECT_EQ(readFile(path("s.json.bak1")), documents[0]);
    EXPECT_EQ(readFile(path("s.json.bak2")), documents[1]);
    EXPECT_FALSE(exists(path("s.json.bak3")));
    std::filesystem::remove(path("s.json.bak1"));
    liveGame.turns = 13;
    saveSlot("s");
    EXPECT_EQ(readFile(path("s.json.bak1")), documents[2]);
    EXPECT_FALSE(exists(path("s.json.bak3")));
    EXPECT_NE(readFile(path("s.json")).find("\"turns\":13,"), std::string::npos);
}

void writeBackups(const std::string& document, const std::string& bytes,
                  int count = SaveBackupLimit) {
    const auto dayAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (int n = 1; n <= count; ++n) {
        const std::string backup = document + ".bak" + std::to_string(n);
        writeFile(backup, bytes);
        std::filesystem::last_write_time(backup, dayAgo);
    }
}

// writeBackups leaves every backup a day old; this one becomes the oldest.
void makeOldest(const std::string& backup) {
    std::filesystem::last_write_time(backup, std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::hours(48));
}

// Empties the folder, saves slot "s" and gives it `count` backups, of which
// number `oldest` was written longest ago. False when that first save failed.
bool freshSlotWithBackups(const std::string& folder, int count, int oldest) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    liveGame.turns = 4;
    saveSlot("s");
    if (liveGame.statusLine != "SAVED: s.json") return false;
    writeBackups(folder + "/s.json", "x", count);
    makeOldest(folder + "/s.json.bak" + std::to_string(oldest));
    return true;
}

int backupCount(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".json.bak") != std::string::npos;
    return count;
}

TEST_F(SaveAndLoad, With999BackupsTheOldestMakesRoomForTheNext) {
    saveSlot("full");
    writeBackups(path("full.json"), "x");
    makeOldest(path("full.json.bak500"));
    // Where a save cut short left the backup it was dropping: it goes for good.
    writeFile(path("full.json.bak.old"), "x");
    ASSERT_TRUE(platformSetReadOnly(path("full.json.bak500"), true));
    std::string documents[3] = {readFile(path("full.json"))};
    for (int i = 1; i <= 2; ++i) {
        liveGame.turns = 5 + i;
        saveSlot("full");
        EXPECT_EQ(liveGame.statusLine, "SAVED: full.json");
        documents[i] = readFile(path("full.json"));
    }
    EXPECT_NE(documents[2].find("\"turns\":7,"), std::string::npos);
    // The oldest first, then the lowest number among backups written at once.
    EXPECT_EQ(readFile(path("full.json.bak500")), documents[0]);
    EXPECT_EQ(readFile(path("full.json.bak1")), documents[1]);
    EXPECT_EQ(readFile(path("full.json.bak2")), "x");
    EXPECT_EQ(readFile(path("full.json.bak999")), "x");
    EXPECT_EQ(backupCount(folder), SaveBackupLimit);
    std::filesystem::remove(path("full.json.bak3"));
    liveGame.turns = 8;
    saveSlot("full");
    EXPECT_EQ(readFile(path("full.json.bak3")), documents[2]); // a free number still comes first
}

TEST_F(SaveAndLoad, With999BackupsAndTheOldestStuckTheSaveFailsAndTheDocumentStays) {
    saveSlot("full");
    const std::string old = readFile(path("full.json"));
    writeBackups(path("full.json"), "x");
    ImmutableWhileInScope lock(path("full.json.bak1"));
    if (!lock.set) GTEST_SKIP() << "the file system cannot mark files immutable here";
    liveGame.turns = 5;
    saveSlot("full");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (BACKUPS): full");
    EXPECT_EQ(readFile(path("full.json")), old);
    EXPECT_NE(readFile(path("full.json.tmp")).find("\"turns\":5,"), std::string::npos);
    EXPECT_EQ(backupCount(folder), SaveBackupLimit);
}

using FolderFiles = std::map<std::string, std::string>;

FolderFiles folderFiles(const std::string& folder) {
    FolderFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path().string());
    return files;
}

// The names that came, went or changed, for a short message.
std::string folderChanges(const FolderFiles& before, const FolderFiles& after) {
    std::string changes;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            changes += " gone:" + name;
        else if (found->second != bytes)
            changes += " changed:" + name;
    }
    for (const auto& file : after)
        if (before.find(file.first) == before.end()) changes += " new:" + file.first;
    return changes;
}

struct BackupsAtTheLimit {
    int present;
    const char* takenBy; // the backup that receives the old document
    const char* changes; // how the folder differs after the save
};

// The last number is a free number like any other: only once all 999 are
// taken does the oldest backup give way.
TEST_F(SaveAndLoad, TheLastBackupNumberIsTakenBeforeTheOldestGivesWay) {
    const BackupsAtTheLimit cases[] = {
        {SaveBackupLimit - 1, "s.json.bak999", " changed:s.json new:s.json.bak999"},
        {SaveBackupLimit, "s.json.bak500", " changed:s.json changed:s.json.bak500"},
    };
    for (const BackupsAtTheLimit& c : cases) {
        SCOPED_TRACE(c.present);
        // An oldest backup away from the last number, so that one giving way shows.
        ASSERT_TRUE(freshSlotWithBackups(folder, c.present, 500));
        const std::string old = readFile(path("s.json"));
        const FolderFiles before = folderFiles(folder);
        liveGame.turns = 5;
        saveSlot("s");
        EXPECT_EQ(liveGame.statusLine, "SAVED: s.json");
        EXPECT_TRUE(readFile(path(c.takenBy)) == old) << c.takenBy << " lacks the old document";
        EXPECT_EQ(folderChanges(before, folderFiles(folder)), c.changes);
    }
}

struct FailedFullSave {
    std::string slot;
    bool diskFull; // else the copy is made and the document cannot be replaced
    std::string status;
};

// The document cannot be linked, as on FAT and exFAT drives, so its backup is a
// copy. Whether the copy fails or the replacement after it, the oldest backup
// must still be there with every other.
TEST_F(SaveAndLoad, With999BackupsAFailedSaveLosesNoBackup) {
    const FailedFullSave cases[] = {
        {"copy", true, "SAVE FAILED (BACKUP): copy"},
        {"replace", false, "SAVE FAILED (RENAME): replace"},
    };
    for (const FailedFullSave& c : cases) {
        SCOPED_TRACE(c.slot);
        // An old document far longer than the new one, so that a limit which
        // lets the new one be written stops the copy of the old.
        for (int i = 0; i < 100; ++i)
            liveGame.rawLines[i] = std::string(2000, static_cast<char>('a' + i % 26));
        liveGame.rawLineCount = 100;
        saveSlot(c.slot);
        ASSERT_EQ(liveGame.statusLine, "SAVED: " + c.slot + ".json");
        writeBackups(path(c.slot + ".json"), "x");
        liveGame.rawLineCount = 0;
        liveGame.turns = 5;
        std::string document;
        writeSaveDocument(document);
        const FolderFiles before = folderFiles(folder);
        {
            ImmutableWhileInScope lock(path(c.slot + ".json"));
            if (!lock.set) GTEST_SKIP() << "the file system cannot mark files immutable here";
            std::optional<FileSizeLimitWhileInScope> limit;
            if (c.diskFull) limit.emplace(document.size());
            ASSERT_TRUE(!limit || limit->set);
            saveSlot(c.slot);
        }
        EXPECT_EQ(liveGame.statusLine, c.status);
        FolderFiles after = folderFiles(folder);
        EXPECT_EQ(after[c.slot + ".json.tmp"], document);
        after.erase(c.slot + ".json.tmp");
        EXPECT_EQ(folderChanges(before, after), "");
    }
}

struct BrokenBackupListing {
    const char* what;
    int backups;
    // Of ".", "..", the document, its temporary file and the backups, then the end.
    int failingRead;
    int readError;
    const char* failingStat;
    int statError;
};

// However the listing of the backups breaks off, the save stops before it
// changes anything: a shorter list would pass a newer backup off as the oldest,
// or a taken number as free.
TEST_F(SaveAndLoad, ABackupListingThatBreaksOffStopsTheSaveBeforeAnyChange) {
    const BrokenBackupListing cases[] = {
        {"first read", SaveBackupLimit, 1, EIO, "", 0},
        {"middle read", SaveBackupLimit, 500, EIO, "", 0},
        {"read of the end", SaveBackupLimit, 1004, EOVERFLOW, "", 0},
        {"the oldest's status", SaveBackupLimit, 0, 0, "s.json.bak2", EIO},
        {"a newer one's status", SaveBackupLimit, 0, 0, "s.json.bak1", EACCES},
        {"numbers still free", 3, 8, EIO, "", 0},
    };
    for (const BrokenBackupListing& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(freshSlotWithBackups(folder, c.backups, 2));
        liveGame.turns = 5;
        std::string document;
        writeSaveDocument(document);
        const FolderFiles before = folderFiles(folder);
        setListingFaults(
            {path("s.json.bak*"), 0, c.failingRead, c.readError, c.failingStat, c.statError, ""});
        saveSlot("s");
        setListingFaults({});
        EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (BACKUPS): s");
        FolderFiles after = folderFiles(folder);
        EXPECT_TRUE(after["s.json.tmp"] == document);
        after.erase("s.json.tmp");
        EXPECT_EQ(folderChanges(before, after), "");
    }
}

// As it once went: with every number taken, a second listing of the backups
// missed the oldest, and a newer one gave way in its place. Both numbers now
// come from one listing, so no later one can decide which backup goes.
TEST_F(SaveAndLoad, With999BackupsALaterListingThatBreaksOffDropsNoNewerBackup) {
    saveSlot("s");
    const std::string old = readFile(path("s.json"));
    writeBackups(path("s.json"), "x");
    makeOldest(path("s.json.bak2"));
    setListingFaults({path("s.json.bak*"), 1, 0, 0, "s.json.bak2", EIO, ""});
    liveGame.turns = 5;
    saveSlot("s");
    EXPECT_EQ(liveGame.statusLine, "SAVED: s.json");
    EXPECT_EQ(readFile(path("s.json.bak2")), old);
    EXPECT_EQ(readFile(path("s.json.bak1")), "x");
    EXPECT_EQ(backupCount(folder), SaveBackupLimit);
    // The save's own listing was the sound one; any later listing breaks off.
    EXPECT_EQ(listingFaultsMet().soundListingsLeft, 0);
    int firstFree = 0, oldest = 0;
    EXPECT_FALSE(findBackupNumbers(path("s.json"), firstFree, oldest));
    EXPECT_EQ(listingFaultsMet().fired, 1);
}

// A backup removed by another program between the listing's read of it and the
// check of its status is simply not there, so this save takes its number.
TEST_F(SaveAndLoad, ABackupGoneDuringTheListingLeavesItsNumberFree) {
    saveSlot("s");
    const std::string old = readFile(path("s.json"));
    writeBackups(path("s.json"), "x");
    setListingFaults({path("s.json.bak*"), 0, 0, 0, "", 0, "s.json.bak7"});
    liveGame.turns = 5;
    saveSlot("s");
    EXPECT_EQ(liveGame.statusLine, "SAVED: s.json");
    EXPECT_NE(readFile(path("s.json")).find("\"turns\":5,"), std::string::npos);
    EXPECT_EQ(readFile(path("s.json.bak7")), old);
    EXPECT_EQ(readFile(path("s.json.bak1")), "x"); // the oldest did not have to give way
    EXPECT_EQ(backupCount(folder), SaveBackupLimit);
}

struct BrokenDocumentCheck {
    std::string slot;
    bool document, readOnly;
    std::string status;
};

// Where a listing of the document's name broke off, nothing is replaced on its
// word: the rename that refuses a taken name still makes a new slot, and an
// old document stays as it was, read-only or not.
TEST_F(SaveAndLoad, ADocumentCheckThatBreaksOffReplacesNothing) {
    const BrokenDocumentCheck cases[] = {
        {"there", true, false, "SAVE FAILED (RENAME): there"},
        {"none", false, false, "SAVED: none.json"},
        {"locked", true, true, "SAVE FAILED (RENAME): locked"},
    };
    for (const BrokenDocumentCheck& c : cases) {
        SCOPED_TRACE(c.slot);
        const std::string document = path(c.slot + ".json");
        if (c.document) saveSlot(c.slot);
        if (c.readOnly) {
            ASSERT_TRUE(platformSetReadOnly(document, true));
        }
        liveGame.turns = 5;
        std::string bytes;
        writeSaveDocument(bytes);
        FolderFiles expected = folderFiles(folder);
        if (!c.document) expected[c.slot + ".json"] = bytes;
        setListingFaults({document, 0, 1, EIO, "", 0, ""});
        saveSlot(c.slot);
        // Without a document the outcome is the same either way.
        EXPECT_EQ(listingFaultsMet().fired, 1);
        setListingFaults({});
        EXPECT_EQ(liveGame.statusLine, c.status);
        FolderFiles after = folderFiles(folder);
        if (c.document) {
            EXPECT_TRUE(after[c.slot + ".json.tmp"] == bytes);
        }
        after.erase(c.slot + ".json.tmp");
        EXPECT_EQ(folderChanges(expected, after), "");
        EXPECT_EQ(listedReadOnly(document), c.readOnly);
    }
}

TEST_F(SaveAndLoad, AReadOnlyDocumentIsReplacedAndItsBackupStaysReadOnly) {
    saveSlot("ro");
    const std::string old = readFile(path("ro.json"));
    ASSERT_TRUE(platformSetReadOnly(path("ro.json"), true));
    liveGame.turns = 31;
    saveSlot("ro");
    EXPECT_EQ(liveGame.statusLine, "SAVED: ro.json");
    EXPECT_NE(readFile(path("ro.json")).find("\"turns\":31,"), std::string::npos);
    EXPECT_EQ(readFile(path("ro.json.bak1")), old);
    EXPECT_FALSE(listedReadOnly(path("ro.json")));
    EXPECT_TRUE(listedReadOnly(path("ro.json.bak1")));
    EXPECT_FALSE(exists(path("ro.json.tmp")));
}

// The attribute comes from the listing that found the document. Read again by
// a listing that broke off, it would be missed: the replacement would fail, and
// removing the linked backup again would leave the document writable.
TEST_F(SaveAndLoad, AReadOnlyDocumentIsReplacedHoweverALaterListingBreaksOff) {
    saveSlot("ro");
    const std::string old = readFile(path("ro.json"));
    ASSERT_TRUE(platformSetReadOnly(path("ro.json"), true));
    setListingFaults({path("ro.json"), 1, 1, EIO, "", 0, ""});
    liveGame.turns = 31;
    saveSlot("ro");
    // The save's own listing was the sound one; any later listing breaks off.
    EXPECT_EQ(listingFaultsMet().soundListingsLeft, 0);
    bool readOnly = false;
    EXPECT_EQ(saveFileExists(path("ro.json"), readOnly), -1);
    EXPECT_EQ(listingFaultsMet().fired, 1);
    setListingFaults({});
    EXPECT_EQ(liveGame.statusLine, "SAVED: ro.json");
    EXPECT_NE(readFile(path("ro.json")).find("\"turns\":31,"), std::string::npos);
    EXPECT_EQ(readFile(path("ro.json.bak1")), old);
    EXPECT_TRUE(listedReadOnly(path("ro.json.bak1")));
}

TEST_F(SaveAndLoad, ATemporaryFileThatCannotBeOpenedFailsAtThePath) {
    writeFile(path("stuck.json.tmp"), "left from before");
    ImmutableWhileInScope lock(path("stuck.json.tmp"));
    if (!lock.set) GTEST_SKIP() << "the file system cannot mark files immutable here";
    saveSlot("stuck");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (PATH): stuck");
    EXPECT_FALSE(exists(path("stuck.json")));
}

TEST_F(SaveAndLoad, AWindowsDeviceNameSavesToAFile) {
    saveSlot("Con");
    EXPECT_EQ(liveGame.statusLine, "SAVED: Con_.json");
    EXPECT_TRUE(exists(path("Con_.json")));
}

TEST_F(SaveAndLoad, FailuresBeforeTheReplacementLeaveTheDocumentAsItWas) {
    saveSlot("slot");
    const std::string old = readFile(path("slot.json"));
    liveGame.turns = 77;

    // A backup name that is taken by a folder cannot be used.
    std::filesystem::create_directory(path("slot.json.bak1"));
    saveSlot("slot");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (BACKUP): slot");
    EXPECT_EQ(readFile(path("slot.json")), old);
    std::filesystem::remove(path("slot.json.bak1"));

    // A document over 8 MiB does not read back.
    for (int i = 0; i < TranscriptCapacity; ++i)
        liveGame.rawLines[i] = std::string(34000, 'a');
    liveGame.rawLineCount = TranscriptCapacity;
    saveSlot("slot");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (VERIFY): slot");
    EXPECT_EQ(readFile(path("slot.json")), old);
    EXPECT_GT(std::filesystem::file_size(path("slot.json.tmp")), SaveFileMaxBytes);
    EXPECT_FALSE(exists(path("slot.json.bak1")));
}

TEST_F(SaveAndLoad, AFolderThatCannotBeWrittenFailsAtThePath) {
    localSaveDirectory = path("no/such/folder");
    saveSlot("x y");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (PATH): x_y");
    EXPECT_EQ(log().find("Save OK"), std::string::npos);
}

TEST_F(SaveAndLoad, AFolderInTheDocumentsPlaceFailsAtTheRenameWithoutARestore) {
    std::filesystem::create_directory(path("dir.json"));
    saveSlot("dir");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (RENAME): dir");
    EXPECT_EQ(log().find("Restore after failed save rename"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path("dir.json")));
}

TEST_F(SaveAndLoad, AFailedReplacementKeepsTheOldDocumentInPlace) {
    saveSlot("locked");
    const std::string old = readFile(path("locked.json"));
    ImmutableWhileInScope lock(path("locked.json"));
    if (!lock.set) GTEST_SKIP() << "the file system cannot mark files immutable here";
    liveGame.turns = 9;
    saveSlot("locked");
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (RENAME): locked");
    // Nothing was renamed back, and the backup made for this save is gone again.
    EXPECT_NE(log().find(" Save rename failed slot=locked; document kept, new backup removed\r\n"),
              std::string::npos);
    EXPECT_EQ(log().find("Restore after failed save rename"), std::string::npos);
    EXPECT_EQ(readFile(path("locked.json")), old);
    EXPECT_EQ(backupCount(folder), 0);
}

// The read-only attribute is lifted for the replacement, so a replacement that
// fails all the same must give it back: the document stays as it was found.
TEST_F(SaveAndLoad, AFailedReplacementOfAReadOnlyDocumentLeavesItWholeAndReadOnly) {
    saveSlot("ro");
    ASSERT_TRUE(platformSetReadOnly(path("ro.json"), true));
    const FolderFiles before = folderFiles(folder);
    liveGame.turns = 31;
    setReplacementFaults({path("ro.json"), 1});
    saveSlot("ro");
    EXPECT_EQ(replacementFaultsFired(), 1);
    EXPECT_EQ(liveGame.statusLine, "SAVE FAILED (RENAME): ro");
    EXPECT_NE(log().find(" Save rename failed slot=ro; document kept, new backup removed\r\n"),
              std::string::npos);
    EXPECT_EQ(log().find("Restore after failed save rename"), std::string::npos);
    FolderFiles after = folderFiles(folder);
    EXPECT_NE(after["ro.json.tmp"].find("\"turns\":31,"), std::string::npos);
    after.erase("ro.json.tmp");
    EXPECT_EQ(folderChanges(before, after), "");
    EXPECT_TRUE(listedReadOnly(path("ro.json")));
}

struct RefusedLoad {
    std::string name;
    std::string bytes;
    std::string status;
};

TEST_F(SaveAndLoad, RefusedLoadsChangeOnlyTheStatusLine) {
    const std::string document = zeroDocument();
    std::string values1023 = document;
    values1023 = replaced(values1023, "\"verb\":[0,", "\"verb\":[");
    const RefusedLoad cases[] = {
        {"one", "{", "NO SAVE: one"},
        {"huge", std::string(SaveFileMaxBytes + 1, ' '), "NO SAVE: huge"},
        {"notable", replaced(document, "\"nounItem\":", "\"nounThing\":"),
         "INVALID / INCOMPLETE JSON: notable"},
        {"short", values1023, "INVALID / INCOMPLETE JSON: short"},
        {"walls", replaced(document, "[0,0,0,0,0,0,0]]", "[0,0,0,0,0,0]]"),
         "INVALID / INCOMPLETE JSON: walls"},
    };
    save_test::fillGameInPlay(liveGame);
    auto before = copyOfLiveGame();
    for (const RefusedLoad& c : cases) {
        writeFile(path(c.name + ".json"), c.bytes);
        loadSlot(c.name);
        EXPECT_EQ(liveGame.statusLine, c.status);
        EXPECT_TRUE(sameTables(liveGame, *before)) << c.name;
        EXPECT_EQ(liveGame.turns, before->turns);
        EXPECT_EQ(liveGame.rawLineCount, before->rawLineCount);
    }
    loadSlot("missing");
    EXPECT_EQ(liveGame.statusLine, "NO SAVE: missing");
    EXPECT_EQ(log().find("Load OK"), std::string::npos);
    destroyGameState(*before);
}

struct OptionalValues {
    std::string name;
    std::string from, to;
    ScreenKind returnScreen;
    PendingPrompt prompt;
    int32_t ended;
    int32_t resumeAfterPanel;
    int32_t lines;
    double seconds;
};

TEST_F(SaveAndLoad, OptionalValuesFollowTheDocument) {
    std::string manyLines = "\"rawLines\":[";
    for (int i = 0; i < 300; ++i)
        manyLines += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    manyLines += "],";
    const OptionalValues cases[] = {
        {"plain", "", "", ScreenHelpSplash, PromptSplash, 0, 0, 0, 0.0},
        {"noscreen", "\"screenMode\":\"help\"", "\"other\":1", ScreenGame, PromptNone, 0, 1, 0,
         0.0},
        {"game", "\"screenMode\":\"help\"", "\"screenMode\": \"game\"", ScreenGame, PromptNone, 0,
         1, 0, 0.0},
        {"ended", "\"ended\":false", "\"ended\":true", ScreenHelpSplash, PromptSplash, 1, 0, 0,
         0.0},
        {"endedgame",
         "\"ended\":false,\r\n\"rawLines\":[],\r\n\"bufferRoll\":0,\r\n\"screenMode\":\"help\"",
         "\"ended\":true,\r\n\"rawLines\":[],\r\n\"bufferRoll\":0,\r\n\"screenMode\":\"game\"",
         ScreenGame, PromptNone, 1, 0, 0, 0.0},
        {"quotedtrue", "\"ended\":false", "\"ended\":\"true\"", ScreenHelpSplash, PromptSplash, 0,
         0, 0, 0.0},
        {"upper", "\"ended\":false", "\"ended\":TRUE", ScreenHelpSplash, PromptSplash, 0, 0, 0,
         0.0},
        {"many", "\"rawLines\":[],", manyLines, ScreenHelpSplash, PromptSplash, 0, 0, 250, 0.0},
        {"nolines", "\"rawLines\":[],", "", ScreenHelpSplash, PromptSplash, 0, 0, 0, 0.0},
        {"clock", "\"elapsedMs\":0", "\"elapsedMs\":1500", ScreenHelpSplash, PromptSplash, 0, 0, 0,
         1.5},
        {"badclock", "\"elapsedMs\":0", "\"elapsedMs\":-1e400", ScreenHelpSplash, PromptSplash, 0,
         0, 0, 0.0},
    };
    const std::string document = zeroDocument();
    for (const OptionalValues& c : cases) {
        constructGameState(liveGame);
        liveGame.rawLineCount = 3; // a live transcript that a load must not keep
        writeFile(path(c.name + ".json"),
                  c.from.empty() ? document : replaced(document, c.from, c.to));
        loadSlot(c.name);
        EXPECT_EQ(liveGame.statusLine, "LOADED: " + c.name + ".json");
        EXPECT_EQ(liveGame.returnScreen, c.returnScreen) << c.name;
        EXPECT_EQ(liveGame.pendingPrompt, c.prompt) << c.name;
        EXPECT_EQ(liveGame.ended, c.ended) << c.name;
        EXPECT_EQ(liveGame.resumeAfterPanel, c.resumeAfterPanel) << c.name;
        EXPECT_EQ(liveGame.rawLineCount, c.lines) << c.name;
        EXPECT_EQ(liveGame.clockSeconds, c.seconds) << c.name;
        if (c.lines == TranscriptCapacity) {
            EXPECT_EQ(liveGame.rawLines[249], "249");
        }
    }
}

TEST_F(SaveAndLoad, MissingScalarsKeepTheRunningGamesValues) {
    std::string document = zeroDocument();
    for (const char* key : {"elapsedMs", "turns", "bufferRoll"})
        document = replaced(document, std::string("\"") + key + "\":", "\"x\":");
    writeFile(path("bare.json"), document);
    liveGame.turns = 41;
    liveGame.clockSeconds = 2.0;
    liveGame.bufferRoll = 6;
    loadSlot("bare");
    EXPECT_EQ(liveGame.statusLine, "LOADED: bare.json");
    EXPECT_EQ(liveGame.turns, 41u);
    EXPECT_EQ(liveGame.clockSeconds, 2.0);
    EXPECT_EQ(liveGame.bufferRoll, 6);
}

// Written by another tool: keys in another order, blanks everywhere, a trailing
// comma, fractions and exponents, other escapes, no "engine" and no "bufferRoll".
std::string looseDocument() {
    auto list = [](const std::string& value, const std::string& last) {
        std::string text = "[ ";
        for (int i = 0; i < WorldTableSize - 1; ++i)
            text += value + " ,\t";
        return text + last + " ,\r\n]";
    };
    std::string walls = "[";
    for (int i = 0; i < WorldTableSize; ++i)
        walls += (i ? ",\n[" : "[") + std::string("1,2,3,4,5,6,7]");
    walls += "]";
    std::string document =
        "{ \"state\" : {\r\n \"screenMode\" : \t\"game\",\r\n \"turns\": 4.5e1 ,\r\n";
    document += " \"rawLines\" : [ \"a\\u0041\" ,\t\"\\b\\/\" ],\r\n \"ended\":\ntrue,\r\n";
    document += " \"roomWall\" : " + walls + ",\r\n";
    for (const char* key :
         {"itemRoom", "itemDesc", "nounItem", "nounAlias", "noun", "verbAlias", "verb", "roomDesc"})
        document += std::string(" \"") + key + "\" :\r\n" + list("-2.5", "7") + ",\r\n";
    document += " \"flag\" : " + list("1.5", "3e0") + "\r\n} }\r\n";
    return document;
}

TEST_F(SaveAndLoad, DocumentsInTheLooserFormsStillLoad) {
    save_test::writeFile(path("loose.json"), looseDocument());
    liveGame.bufferRoll = 5;
    loadSlot("loose");
    ASSERT_EQ(liveGame.statusLine, "LOADED: loose.json");
    EXPECT_EQ(liveGame.flag[0], 2);
    EXPECT_EQ(liveGame.flag[1023], 3);
    EXPECT_EQ(liveGame.itemRoom[0], -2);
    EXPECT_EQ(liveGame.roomDesc[1023], 7);
    EXPECT_EQ(liveGame.roomWall[1023][6], 7);
    EXPECT_EQ(liveGame.turns, 45u);
    EXPECT_EQ(liveGame.ended, 1);
    EXPECT_EQ(liveGame.bufferRoll, 5);
    EXPECT_EQ(liveGame.returnScreen, ScreenGame);
    ASSERT_EQ(liveGame.rawLineCount, 2);
    EXPECT_EQ(liveGame.rawLines[0], "aA");
    EXPECT_EQ(liveGame.rawLines[1], "b/");
}

// A document damaged or edited so that the table's name stands many times
// without its colon: the load still finds the table where it is, and where it
// is not, ends with its status line and keeps the running game.
TEST_F(SaveAndLoad, DocumentsWithTheKeyNameRepeatedLoadOrFailAsBefore) {
    std::string repeated;
    for (int i = 0; i < 200000; ++i)
        repeated += "\"flag\" ";
    writeFile(path("repeated.json"),
              replaced(zeroDocument(), "\"flag\":[", repeated + "\"flag\":["));
    writeFile(path("damaged.json"), "{\"version\":1," + repeated + "}}");

    liveGame.flag[3] = 9;
    loadSlot("damaged");
    EXPECT_EQ(liveGame.statusLine, "INVALID / INCOMPLETE JSON: damaged");
    EXPECT_EQ(liveGame.flag[3], 9);
    loadSlot("repeated");
    EXPECT_EQ(liveGame.statusLine, "LOADED: repeated.json");
    EXPECT_EQ(liveGame.flag[3], 0);
}

using DeleteSlot = SaveFolderTest;

TEST_F(DeleteSlot, ReportsEachOutcomeAndRefreshesTheList) {
    writeFile(path("keep.json"), "{}");
    writeFile(path("gone.json"), "{}");
    writeFile(path("gone.json.bak1"), "{}");
    deleteSlot("nothing here");
    EXPECT_EQ(liveGame.statusLine, "SAVE FILE NOT FOUND: nothing_here.json");
    EXPECT_EQ(slotList.count, 2);

    deleteSlot("gone.json");
    EXPECT_EQ(liveGame.statusLine, "DELETED: gone.json");
    EXPECT_NE(log().find(" Deleted local slot=gone.json\r\n"), std::string::npos);
    EXPECT_FALSE(exists(path("gone.json")));
    EXPECT_TRUE(exists(path("gone.json.bak1")));
    ASSERT_EQ(slotList.count, 1);
    EXPECT_EQ(slotList.names[0], "keep");

    // A listing that broke off before it showed the file has not found it missing.
    setListingFaults({path("keep.json"), 0, 1, EIO, "", 0, ""});
    deleteSlot("keep");
    setListingFaults({});
    EXPECT_EQ(liveGame.statusLine, "DELETE FAILED: keep.json");
    EXPECT_TRUE(exists(path("keep.json")));
    EXPECT_EQ(slotList.count, 1);

    ImmutableWhileInScope lock(folder);
    if (!lock.set) GTEST_SKIP() << "the file system cannot mark folders immutable here";
    deleteSlot("keep");
    EXPECT_EQ(liveGame.statusLine, "DELETE FAILED: keep.json");
    EXPECT_TRUE(exists(path("keep.json")));
}
} // namespace

namespace {
class ResetToNewGame : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        savedCsvDirectory = csvDirectory;
        csvDirectory = std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/csv/valid";
    }
    void TearDown() override {
        csvDirectory = savedCsvDirectory;
        SaveFolderTest::TearDown();
    }
    // A game in play with the panel open, as the Reset button finds it.
    static void playing() {
        save_test::fillGameInPlay(liveGame);
        liveGame.activeScreen = ScreenSaveLoadPanel;
        liveGame.slotField = "mine";
        liveGame.turns = 9;
        liveGame.clockRunning = 1;
    }

  private:
    std::string savedCsvDirectory;
};

TEST_F(ResetToNewGame, StartsANewGameOnTheSplashAndSavesItAsTheAutosave) {
    save_test::writeFile(path("autosave.json"), zeroDocument());
    playing();
    resetToNewGame();
    const GameState& g = liveGame;
    EXPECT_EQ(g.statusLine, "RESET AUTOSAVE: NEW GAME READY");
    EXPECT_EQ(g.activeScreen, ScreenSaveLoadPanel);
    EXPECT_EQ(g.returnScreen, ScreenHelpSplash);
    EXPECT_EQ(g.pendingPrompt, PromptSplash);
    EXPECT_EQ(g.clockRunning, 0);
    EXPECT_EQ(g.resumeAfterPanel, 0);
    EXPECT_EQ(g.turns, 0u);
    EXPECT_EQ(g.slotField, "autosave");
    EXPECT_EQ(g.slotCaret, 8);
    EXPECT_EQ(g.rawLines[0], g.help[1]);
    EXPECT_GT(g.rawLineCount, 0);
    EXPECT_TRUE(exists(path("autosave.json.bak1")));
    ASSERT_EQ(slotList.count, 1);
    EXPECT_EQ(slotList.names[0], "autosave");
    EXPECT_NE(log().find(" Save OK slot=autosave path=" + path("autosave.json") + "\r\n"),
              std::string::npos);

    const std::string autosave = readFile(path("autosave.json"));
    EXPECT_NE(autosave.find("\r\n\"elapsedMs\":0,\r\n\"turns\":0,\r\n\"ended\":false,\r\n"
                            "\"rawLines\":[\"Help line 1\","),
              std::string::npos);
    EXPECT_NE(autosave.find("\"screenMode\":\"help\"\r\n}}\r\n"), std::string::npos);
}

TEST_F(ResetToNewGame, AFailedAutosaveLeavesTheNewGameOnTheSplash) {
    playing();
    localSaveDirectory = path("missing");
    resetToNewGame();
    EXPECT_EQ(liveGame.statusLine, "RESET FAILED: SAVE FAILED (PATH): autosave");
    EXPECT_EQ(liveGame.activeScreen, ScreenHelpSplash);
    EXPECT_EQ(liveGame.turns, 0u);
    EXPECT_EQ(liveGame.slotField, "");
}

TEST_F(ResetToNewGame, MissingDataLeavesTheBlankRecordWithThePanelClosed) {
    playing();
    csvDirectory = path("no-csv-here");
    resetToNewGame();
    EXPECT_EQ(liveGame.statusLine, "RESET FAILED: DATA MISSING");
    EXPECT_EQ(liveGame.activeScreen, ScreenHelpSplash);
    EXPECT_EQ(liveGame.turns, 0u);
    EXPECT_EQ(liveGame.rawLineCount, 0);
    EXPECT_FALSE(exists(path("autosave.json")));
}
} // namespace
