// The other side of the Windows clipboard, for the Wine tests: puts exact
// formats on it, as another program would, or tells what it holds.
//
//   clipboard_probe.exe REPORT-FILE SECONDS put-units UNIT...
//   clipboard_probe.exe REPORT-FILE SECONDS put-text BYTE...
//   clipboard_probe.exe REPORT-FILE SECONDS put-picture
//   clipboard_probe.exe REPORT-FILE SECONDS dump
//
// put-units empties the clipboard and sets CF_UNICODETEXT alone to a block of
// exactly the units given; put-text does the same with CF_TEXT and bytes, and
// put-picture with a 2 x 2 CF_DIB. Each UNIT or BYTE is a hex value, followed
// by *COUNT for a run of COUNT of them (00e9*32767); no 0 is added, so a
// terminator is written like any other unit and a block can do without one.
// dump writes the formats the clipboard offers (in decimal, in its order) and
// the units of its CF_UNICODETEXT, up to the first 0 unit or the block's end,
// as 4-digit hex:
//
//   formats 13 1 7 16
//   units 0061 000d 000a 0062
//
// ("units none" when it offers no CF_UNICODETEXT). Another program may hold
// the clipboard open for a moment, so opening it is tried for up to SECONDS.
// REPORT-FILE gets "put" after a put, or "error: ..." when something failed:
// the harness reads the file, since a loader killed on its way out can lose
// this tool's exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {
// "0061", "00e9*32767": a value with an optional repeat count.
bool parseRuns(wchar_t** args, int count, unsigned limit, std::vector<unsigned>& out) {
    for (int i = 0; i < count; ++i) {
        wchar_t* end = nullptr;
        const unsigned long value = std::wcstoul(args[i], &end, 16);
        if (end == args[i] || value > limit) return false;
        unsigned long repeat = 1;
        if (*end == L'*') {
            const wchar_t* digits = end + 1;
            repeat = std::wcstoul(digits, &end, 10);
            if (end == digits || repeat == 0) return false;
        }
        if (*end != 0) return false;
        out.insert(out.end(), repeat, static_cast<unsigned>(value));
    }
    return true;
}

bool openClipboard(ULONGLONG deadline) {
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
    return true;
}

// A movable block holding size bytes from data, as SetClipboardData wants it.
HGLOBAL makeBlock(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, data, size);
    GlobalUnlock(block);
    return block;
}

std::string put(UINT format, const void* data, size_t size, ULONGLONG deadline) {
    HGLOBAL block = makeBlock(data, size);
    if (!block) return "error: no memory block";
    if (!openClipboard(deadline)) {
        GlobalFree(block);
        return "error: the clipboard stayed busy";
    }
    std::string result = "put";
    if (!EmptyClipboard()) {
        result = "error: EmptyClipboard failed";
        GlobalFree(block);
    } else if (!SetClipboardData(format, block)) {
        result = "error: SetClipboardData failed";
        GlobalFree(block);
    }
    CloseClipboard();
    return result;
}

std::string dump(ULONGLONG deadline) {
    if (!openClipboard(deadline)) return "error: the clipboard stayed busy";
    std::string report = "formats";
    char number[16];
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        std::snprintf(number, sizeof number, " %u", format);
        report += number;
    }
    report += "\nunits";
    HANDLE block =
        IsClipboardFormatAvailable(CF_UNICODETEXT) ? GetClipboardData(CF_UNICODETEXT) : nullptr;
    const auto* units = block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr;
    if (units) {
        const size_t size = GlobalSize(block) / sizeof(WCHAR);
        for (size_t i = 0; i < size && units[i] != 0; ++i) {
            std::snprintf(number, sizeof number, " %04x", static_cast<unsigned>(units[i]));
            report += number;
        }
        GlobalUnlock(block);
    } else {
        report += " none";
    }
    CloseClipboard();
    return report;
}

// A 2 x 2 picture of 24-bit pixels, rows padded to 4 bytes.
std::vector<unsigned char> picture() {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = 2 * 8;
    std::vector<unsigned char> dib(sizeof header + header.biSizeImage, 0x80);
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}
} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) {
        std::fprintf(stderr, "use: clipboard_probe.exe REPORT-FILE SECONDS "
                             "put-units UNIT... | put-text BYTE... | put-picture | dump\n");
        return 2;
    }
    const ULONGLONG deadline = GetTickCount64() + 1000 * std::wcstoull(argv[2], nullptr, 10);
    const std::wstring command = argv[3];
    std::string report;
    std::vector<unsigned> values;
    if (command == L"put-units") {
        if (parseRuns(argv + 4, argc - 4, 0xffff, values)) {
            const std::vector<WCHAR> units(values.begin(), values.end());
            report = put(CF_UNICODETEXT, units.data(), units.size() * sizeof(WCHAR), deadline);
        } else {
            report = "error: bad units";
        }
    } else if (command == L"put-text") {
        if (parseRuns(argv + 4, argc - 4, 0xff, values)) {
            const std::vector<unsigned char> bytes(values.begin(), values.end());
            report = put(CF_TEXT, bytes.data(), bytes.size(), deadline);
        } else {
            report = "error: bad bytes";
        }
    } else if (command == L"put-picture" && argc == 4) {
        const std::vector<unsigned char> dib = picture();
        report = put(CF_DIB, dib.data(), dib.size(), deadline);
    } else if (command == L"dump" && argc == 4) {
        report = dump(deadline);
    } else {
        report = "error: unknown command";
    }
    FILE* file = _wfopen(argv[1], L"wb");
    if (!file) return 2;
    std::fprintf(file, "%s\n", report.c_str());
    std::fclose(file);
    return report.compare(0, 6, "error:") == 0 ? 1 : 0;
}
