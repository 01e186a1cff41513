/*
 * Turns free text into slot names, slot names into paths inside one save folder, and folder
 * listings into answers: which slots to show, whether a document exists, which backup number to
 * use. The folder path is filled in on first need and then kept, while the slot list is rebuilt at
 * each refresh. Name cleaning is the common rule: paths are built from cleaned names, and a file
 * is listed only if cleaning leaves its name as it is.
 */
#include "saves/save_slots.h"

#include "core/startup_log.h"
#include "platform/platform_services.h"

std::string localSaveDirectory;
SaveSlotList slotList;

namespace {
bool isSlotByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool isEdgeByte(char c) {
    return c == '.' || c == '_' || c == '-';
}

std::string lowerCased(const std::string& text) {
    std::string result = text;
    // Only ASCII letters change, whatever the locale; the bytes of other characters stay as they
    // are.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string upperCased(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool lowerJsonEnding(const std::string& text) {
    return text.size() >= 5 && lowerCased(text.substr(text.size() - 5)) == ".json";
}

// Unsigned byte order, a prefix first.
bool sortsBefore(const std::string& a, const std::string& b) {
    const std::string la = lowerCased(a), lb = lowerCased(b);
    size_t n = la.size() < lb.size() ? la.size() : lb.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(la[i]), y = static_cast<unsigned char>(lb[i]);
        if (x != y) return x < y;
    }
    return la.size() < lb.size();
}

bool isWindowsDeviceName(const std::string& text) {
    const std::string upper = upperCased(text);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 &&
           (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
}

bool isListedPlainFile(const ListedFile& file) {
    return !file.isDirectory && !file.isHidden && !file.isSystem;
}

std::string fileNameOf(const std::string& path) {
    // Both separators count, because the folder part comes from the platform while this code joins
    // with "/".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

// The order of the steps matters: " My Save!.JSON " is trimmed, loses its ending, becomes
// "My_Save_" and ends as "My_Save". Edge bytes go after the replacement because replaced bytes
// turn into "_" themselves. Text with nothing left, such as "..." or ".json", gives "autosave".
std::string sanitizeSlotName(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    std::string name = text.substr(begin, end - begin);
    if (lowerJsonEnding(name)) name.resize(name.size() - 5);
    for (char& c : name)
        if (!isSlotByte(static_cast<unsigned char>(c))) c = '_';
    begin = 0;
    end = name.size();
    while (begin < end && isEdgeByte(name[begin]))
        ++begin;
    while (end > begin && isEdgeByte(name[end - 1]))
        --end;
    name = name.substr(begin, end - begin);
    if (name.empty()) return "autosave";
    if (name.size() > SlotNameMaxLength) name.resize(SlotNameMaxLength);
    // Windows opens a device for these names whatever follows the first dot, so
    // the save would write to it; one "_" after the name makes it a file again.
    const size_t dot = name.find('.');
    const size_t head = dot == std::string::npos ? name.size() : dot;
    // Only the part before the first dot is tested: "con.v2" becomes "con_.v2". A bare "con"
    // becomes "con_", and cleaning that again strips the "_" and puts it back, so a second pass
    // gives the same name.
    if (isWindowsDeviceName(name.substr(0, head))) {
        name = name.substr(0, head) + "_" + name.substr(head);
        if (name.size() > SlotNameMaxLength) name.resize(SlotNameMaxLength);
    }
    return name;
}

void initSaveDirectory() {
    std::string directory = platformExecutableDirectory();
    if (directory.empty()) directory = platformWorkingDirectory();
    localSaveDirectory = directory + "/save";
    platformMakeDirectory(localSaveDirectory);
    appendStartupLog("localSaveDirectory=" + localSaveDirectory);
}

std::string slotFilePath(const std::string& name) {
    if (localSaveDirectory.empty()) initSaveDirectory();
    // Cleaning here lets callers pass raw or cleaned names alike, and turns a separator in the
    // name into "_", so the path stays directly inside the save folder.
    return localSaveDirectory + "/" + sanitizeSlotName(name) + ".json";
}

std::string slotFilePathForLoad(const std::string& name) {
    return slotFilePath(name);
}

// Appends to slotList without clearing it; refreshSlotList sets the count to 0 first, so a failed
// listing leaves an empty list.
void scanSaveDirectory(const std::string& directory) {
    // Part of a folder would look like saves that are gone: a listing that
    // broke off counts as one that could not be made.
    std::vector<ListedFile> files;
    if (!platformListFiles(directory + "/*.json", files)) return;
    for (const ListedFile& file : files) {
        if (slotList.count >= SaveSlotCapacity) return;
        if (!isListedPlainFile(file) || file.name.size() <= 5) continue;
        const std::string base = file.name.substr(0, file.name.size() - 5);
        // A slot is opened by its cleaned name, so "my save.json" would be shown but looked up as
        // "my_save.json". Names that cleaning would change are left out.
        if (sanitizeSlotName(base) != base) continue;
        bool duplicate = false;
        // Names that differ only in case count as one slot, and the first one listed stays.
        const std::string lowerBase = lowerCased(base);
        for (int i = 0; i < slotList.count && !duplicate; ++i)
            duplicate = lowerCased(slotList.names[i]) == lowerBase;
        if (duplicate) continue;
        slotList.names[slotList.count++] = base;
    }
}

void refreshSlotList() {
    slotList.count = 0;
    if (localSaveDirectory.empty()) initSaveDirectory();
    scanSaveDirectory(localSaveDirectory);
    // After each outer pass names[i] is the smallest of the names from i on, so the swaps leave
    // the list in ascending order.
    for (int i = 0; i < slotList.count; ++i)
        for (int j = i + 1; j < slotList.count; ++j)
            if (sortsBefore(slotList.names[j], slotList.names[i]))
                slotList.names[i].swap(slotList.names[j]);
}

// Returns 1 for a plain file, 0 when a complete listing shows none, and -1 when the listing broke
// off before showing one. A file already seen counts even if the listing broke off later. readOnly
// is meaningful only with 1.
int saveFileExists(const std::string& path, bool& readOnly) {
    readOnly = false;
    std::vector<ListedFile> files;
    const bool whole = platformListFiles(path, files);
    for (const ListedFile& file : files) {
        if (!isListedPlainFile(file)) continue;
        readOnly = file.isReadOnly;
        return 1;
    }
    return whole ? 0 : -1;
}

namespace {
// Which of the 999 backup names exist, with their write times, from one
// listing; names compare as the Windows file systems do. False when the
// listing broke off.
bool listBackups(const std::string& documentPath, bool (&taken)[SaveBackupLimit + 1],
                 double (&writeTime)[SaveBackupLimit + 1]) {
    const std::string prefix = lowerCased(fileNameOf(documentPath)) + ".bak";
    std::vector<ListedFile> files;
    if (!platformListFiles(documentPath + ".bak*", files)) return false;
    for (const ListedFile& file : files) {
        if (!isListedPlainFile(file)) continue;
        const std::string name = lowerCased(file.name);
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // One to three digits without a leading zero give each number a single spelling: "7"
        // counts, "07" does not. The retired backup's ".old" has four characters and drops out
        // here too.
        if (digits.empty() || digits.size() > 3 || digits[0] == '0') continue;
        // Once a character is not a digit, number stays -1 to the end: "1x2" goes 1, -1, -1, while
        // "42" goes 4, 42.
        int number = 0;
        for (char c : digits)
            number = (c >= '0' && c <= '9' && number >= 0) ? number * 10 + (c - '0') : -1;
        if (number < 1) continue;
        taken[number] = true;
        writeTime[number] = file.writeTime;
    }
    return true;
}
} // namespace

// Index 0 of both arrays stays unused, so 0 can mean that no number was found.
bool findBackupNumbers(const std::string& documentPath, int& firstFree, int& oldest) {
    bool taken[SaveBackupLimit + 1] = {};
    double writeTime[SaveBackupLimit + 1] = {};
    firstFree = oldest = 0;
    if (!listBackups(documentPath, taken, writeTime)) return false;
    for (int n = 1; n <= SaveBackupLimit; ++n) {
        if (!taken[n] && firstFree == 0) firstFree = n;
        // With 1 and 3 taken and 3 written earlier, firstFree is 2 and oldest is 3. Equal write
        // times keep the lower number.
        if (taken[n] && (oldest == 0 || writeTime[n] < writeTime[oldest])) oldest = n;
    }
    return true;
}
