#include "platform/wide_path.h"

#include "platform/utf16_text.h"

// wchar_t is a UTF-16 unit on Windows, so the units are copied one for one.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

bool widePath(const std::string& path, std::wstring& wide) {
    std::u16string units;
    const bool ok = utf8ToUtf16(path, units);
    wide.assign(units.begin(), units.end());
    return ok;
}

bool narrowPath(const std::wstring& wide, std::string& path) {
    return utf16ToUtf8(std::u16string(wide.begin(), wide.end()), path);
}

std::u16string unitsOf(const wchar_t* wide) {
    const std::wstring text = wide ? wide : L"";
    return std::u16string(text.begin(), text.end());
}
