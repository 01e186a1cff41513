// POSIX services for the native test builds.
#include "platform/platform_services_faults.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened as a directory name.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Looks at the name itself without following a link, so a symbolic link to nothing counts as
// existing and keeps its name taken.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped, and an
// interrupted call is repeated. Size 0 succeeds without a write.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool syncPath(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// A rename is durable only once the directory entry itself is on disk.
void syncDirectoryOf(const std::string& path) {
    syncPath(directoryOf(path), O_RDONLY | O_DIRECTORY);
}

// The Windows read-only attribute, modelled by the owner's write permission.
bool isReadOnlyFile(const std::string& path) {
    struct stat info;
    // A missing path, a directory or a symbolic link counts as not read-only; the caller's own
    // system call then decides.
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (info.st_mode & S_IWUSR) == 0;
}

// Working copy of the faults: platformListFiles counts soundListings down in it, and
// listingFaultsMet reports what is left.
ListingFaults listingFaults;
int listingFaultsFired = 0;
ReplacementFaults replacementFaults;
int replacementFaultsMet = 0;

// Each hit uses up one failure: with `failing` 2, two replacements onto the target fail and the
// third goes through.
bool replacementFails(const std::string& to) {
    if (to != replacementFaults.target || replacementFaults.failing <= 0) return false;
    --replacementFaults.failing;
    ++replacementFaultsMet;
    return true;
}

// readdir, which tells an error from the end only by errno.
dirent* readEntry(DIR* listing, bool faulty, int& reads) {
    // readdir leaves errno alone at the end of the directory, so a value left by an earlier call
    // would look like a read error.
    errno = 0;
    // Reads are counted before any filtering, so "." and ".." and names outside the pattern count
    // too. Counting starts at 1, so a failingRead of 0 never hits.
    if (faulty && ++reads == listingFaults.failingRead) {
        ++listingFaultsFired;
        errno = listingFaults.readError;
        return nullptr;
    }
    return readdir(listing);
}

int statEntry(const std::string& path, const std::string& name, bool faulty, struct stat& info) {
    if (faulty && name == listingFaults.vanishing) {
        ++listingFaultsFired;
        // The entry really goes, so the stat below fails with ENOENT as it would if another
        // process had deleted it.
        unlink(path.c_str());
    }
    if (faulty && name == listingFaults.failingStat) {
        ++listingFaultsFired;
        errno = listingFaults.statError;
        return -1;
    }
    return stat(path.c_str(), &info);
}

// Copies under a scratch name and renames the flushed copy into place, so a copy
// cut short never carries the final name. The copy keeps the source's mode, as
// a Windows copy keeps the attributes.
bool copyFileThroughScratch(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    struct stat info;
    const std::string scratch = to + ".tmp";
    // Clears a scratch file left by an interrupted copy; O_EXCL below would refuse to open over
    // it.
    unlink(scratch.c_str());
    // The source's mode is read first, so a failed fstat creates no scratch file and shares the
    // error path with a failed open.
    int out = fstat(in, &info) == 0 ? open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644) : -1;
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t got = read(in, buffer, sizeof(buffer));
        // An interrupted read is tried again; 0 is the end of the file, and any other negative
        // result spoils the copy.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (!writeAll(out, buffer, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // The mode is set through the open descriptor, so a read-only source does not hinder the
    // writing, and the fsync after it covers data and mode together.
    if (ok) ok = fchmod(out, info.st_mode & 07777) == 0 && fsync(out) == 0;
    // close can still report a failed write, so its result counts.
    if (close(out) != 0) ok = false;
    close(in);
    // rename would silently replace an existing `to`, hence the check before it.
    ok = ok && !exists(to) && rename(scratch.c_str(), to.c_str()) == 0;
    if (!ok) {
        unlink(scratch.c_str());
        return false;
    }
    syncDirectoryOf(to);
    return true;
}
} // namespace

std::string platformExecutableDirectory() {
    char buffer[PATH_MAX + 1];
    // readlink does not terminate the string, so the length it returns sets the end.
    ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0) return "";
    return directoryOf(std::string(buffer, static_cast<size_t>(length)));
}

std::string platformWorkingDirectory() {
    char buffer[PATH_MAX + 1];
    if (!getcwd(buffer, sizeof(buffer))) return "";
    return buffer;
}

std::vector<std::string> platformCommandLineArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i] ? argv[i] : "");
    return args;
}

std::FILE* platformOpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

// The monotonic clock does not jump when the system's date is set, so differences stay meaningful.
double platformSecondsCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocalDateTime platformLocalDateTime() {
    time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) return LocalDateTime{1970, 1, 1, 0, 0, 0};
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

void platformSleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) return;
    // 1500 ms becomes 1 s and 500000000 ns, as the nanosecond part must stay below one second.
    // When a signal interrupts the sleep, nanosleep stores the time left in `wait`, and the loop
    // sleeps just that.
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// Follows symbolic links, so a link to a regular file counts as one.
bool platformIsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Makes one level; false when the parent is missing or the name already exists.
bool platformMakeDirectory(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0;
}

void setListingFaults(const ListingFaults& faults) {
    listingFaults = faults;
    listingFaultsFired = 0;
}

ListingFaultsMet listingFaultsMet() {
    return {listingFaults.soundListings, listingFaultsFired};
}

// Splits the pattern at its last slash, then reads the folder entry by entry and keeps the names
// that match. `files` is emptied first and, after a failure, holds the entries read before it.
bool platformListFiles(const std::string& pattern, std::vector<ListedFile>& files) {
    files.clear();
    size_t slash = pattern.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : directoryOf(pattern);
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    DIR* listing = opendir(dir.c_str());
    // A folder that is not there holds nothing; one that is there but cannot be read fails.
    if (!listing) return errno == ENOENT || errno == ENOTDIR;
    bool faulty = pattern == listingFaults.pattern;
    // With soundListings 1, the first listing of the pattern passes and brings the count to 0; the
    // second and later ones meet the faults.
    if (faulty && listingFaults.soundListings > 0) {
        --listingFaults.soundListings;
        faulty = false;
    }
    int reads = 0;
    bool whole = true;
    for (;;) {
        dirent* entry = readEntry(listing, faulty, reads);
        if (!entry) {
            // readEntry cleared errno just before reading, so 0 here means the end of the folder.
            whole = errno == 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Windows wildcards ignore letter case and let "*" match a leading dot.
        if (fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat info;
        const std::string full = dir + "/" + name;
        if (statEntry(full, name, faulty, info) != 0) {
            // Removed since it was read, it is simply not there; any other
            // failure leaves an entry that may be there unknown.
            if (errno == ENOENT) continue;
            whole = false;
            break;
        }
        ListedFile file;
        file.name = name;
        file.isDirectory = S_ISDIR(info.st_mode);
        file.isHidden = name[0] == '.';
        // What is neither a folder nor a regular file, such as a pipe or a device.
        file.isSystem = !S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode);
        file.isReadOnly = (info.st_mode & S_IWUSR) == 0;
        file.writeTime = static_cast<double>(info.st_mtim.tv_sec) +
                         static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
        files.push_back(file);
    }
    closedir(listing);
    return whole;
}

bool platformDeleteFile(const std::string& path) {
    // unlink asks for write permission on the folder, not on the file, so the read-only rule has
    // to be checked here.
    return !isReadOnlyFile(path) && unlink(path.c_str()) == 0;
}

bool platformSetReadOnly(const std::string& path, bool readOnly) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // Read-only takes away all write bits, but undoing it returns the owner's alone: 0664 becomes
    // 0444 and then 0644.
    const mode_t mode = readOnly ? (info.st_mode & ~writable) : (info.st_mode | S_IWUSR);
    return chmod(path.c_str(), mode & 07777) == 0;
}

bool platformRenameFile(const std::string& from, const std::string& to) {
    // rename would replace an existing destination, which this function must not do.
    if (!exists(from) || exists(to)) return false;
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    syncDirectoryOf(to);
    return true;
}

void setReplacementFaults(const ReplacementFaults& faults) {
    replacementFaults = faults;
    replacementFaultsMet = 0;
}

int replacementFaultsFired() {
    return replacementFaultsMet;
}

bool platformReplaceFile(const std::string& from, const std::string& to) {
    // The fault check comes last, so a replacement refused for another reason uses up none of the
    // planned failures.
    if (!platformIsRegularFile(from) || isReadOnlyFile(to) || replacementFails(to)) return false;
    // The contents are flushed before the name moves, so that the destination's name does not
    // reach the disk ahead of its data.
    syncPath(from, O_RDONLY);
    if (rename(from.c_str(), to.c_str()) != 0) return false;
    syncDirectoryOf(to);
    return true;
}

bool platformLinkOrCopyFile(const std::string& from, const std::string& to) {
    if (!platformIsRegularFile(from) || exists(to)) return false;
    if (link(from.c_str(), to.c_str()) == 0) return true;
    // `to` appeared after the check above. Other errors, such as a link across file systems, go on
    // to the copy.
    if (errno == EEXIST) return false;
    return copyFileThroughScratch(from, to);
}

int platformWriteFileDurably(const std::string& path, const std::string& bytes) {
    // Checked here because a privileged user could open the file for writing despite its mode, and
    // O_TRUNC would then empty it.
    if (isReadOnlyFile(path)) return -1;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    // Empty `bytes` leave an empty file, still flushed, and count as done.
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    return ok ? 1 : 0;
}

bool platformHasConsoleWindow() {
    return false;
}

int platformFreeConsole() {
    return 0;
}

void platformSetEnvironmentDefault(const std::string& name, const std::string& value) {
    // The final 0 tells setenv to leave an existing value alone, even an empty one.
    setenv(name.c_str(), value.c_str(), 0);
}
