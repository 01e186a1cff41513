// How the Windows test tools write a file that the Wine tests read: aside
// first, then renamed over it, so that a reader never sees half of one.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline bool writeWhole(const std::wstring& path, const std::string& text) {
    const std::wstring aside = path + L".new";
    FILE* file = _wfopen(aside.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) return false;
    return MoveFileExW(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
