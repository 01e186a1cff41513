// Save slots: names, the save folder beside the executable, and the listing of
// the slots it holds.
#pragma once

#include <cstdint>
#include <string>

constexpr int SaveSlotCapacity = 64;
constexpr int SlotNameMaxLength = 64;
constexpr int SaveBackupLimit = 999;

struct SaveSlotList {
    std::string names[SaveSlotCapacity]; // sorted by lower-cased text after a refresh
    int32_t count;
};

// "<executable directory>/save"; empty until initSaveDirectory has run.
extern std::string localSaveDirectory;
extern SaveSlotList slotList;

// 1 to 64 bytes of A-Z, a-z, 0-9, "_", "-" and "."; "autosave" when nothing is left.
std::string sanitizeSlotName(const std::string& text);
void initSaveDirectory();
std::string slotFilePath(const std::string& name);
std::string slotFilePathForLoad(const std::string& name);
// A folder that cannot be listed, or whose listing broke off, adds no slot.
void scanSaveDirectory(const std::string& directory);
void refreshSlotList();

// 1 when the directory listing shows a plain file at the path (read-only files
// count, hidden and system files and directories do not), with readOnly set to
// its attribute; 0 when the listing shows none, -1 when it broke off before
// showing one.
int saveFileExists(const std::string& path, bool& readOnly);
// From one listing of the document's backups: the lowest N from 1 to 999 for
// which "<document>.bakN" is not an existing file (0 when all are taken), and
// the existing backup written longest ago (the lowest number among equals; 0
// when there is none). False when the listing broke off, as neither is known.
bool findBackupNumbers(const std::string& documentPath, int& firstFree, int& oldest);
