// Runs a program to its end and writes the code its process ended with into a
// file, for the Wine tests:
//
//   report_exit_code.exe CODE-FILE PROGRAM [ARGUMENT...]
//
// Under Wine the status of a program's Unix loader is not always the program's
// exit code: the Wine server kills a loader that is still there half a second
// after its Windows process ended, and a loader slow to leave then ends with
// SIGKILL. The Windows process's own code, read here from its handle, is the
// one the program gave. Once the program has ended, CODE-FILE gets that code
// in decimal. It gets nothing when the program could not be started or was
// never waited for to the end. This tool ends with the program's code, or with
// 125 when the program could not be started and 126 when the file could not be
// written.
//
// The program runs in a job that is closed with this tool, so a test that
// kills the tool ends the program too.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
// One argument as the C runtime's parsing reads it back.
std::wstring quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote, which gets one of its own.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

bool writeCode(const wchar_t* path, DWORD code) {
    // Written under another name and moved into place, so that a reader never
    // sees half a number.
    const std::wstring partial = std::wstring(path) + L".partial";
    FILE* file = _wfopen(partial.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fprintf(file, "%lu\n", static_cast<unsigned long>(code)) > 0;
    if (std::fclose(file) != 0 || !written) return false;
    return MoveFileExW(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING) != 0;
}
} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3) {
        std::fprintf(stderr, "use: report_exit_code.exe CODE-FILE PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    std::wstring commandLine = quoted(argv[2]);
    for (int i = 3; i < argc; ++i)
        commandLine += L" " + quoted(argv[i]);

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job)
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Suspended until it is in the job, so that not even its first steps escape it.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "report_exit_code: cannot start %ls (error %lu)\n", argv[2],
                     static_cast<unsigned long>(GetLastError()));
        return 125;
    }
    if (job) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &code)) {
        std::fprintf(stderr, "report_exit_code: lost %ls (error %lu)\n", argv[2],
                     static_cast<unsigned long>(GetLastError()));
        return 125;
    }
    if (!writeCode(argv[1], code)) {
        std::fprintf(stderr, "report_exit_code: cannot write %ls\n", argv[1]);
        return 126;
    }
    return static_cast<int>(code);
}
