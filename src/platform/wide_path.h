// UTF-8 paths to the wide strings of the Win32 calls and back (Windows builds only).
#pragma once

#include <string>

// False for a path that is not UTF-8: no file has such a name.
bool widePath(const std::string& path, std::wstring& wide);
// False for a name with an unpaired surrogate, which UTF-8 cannot carry.
bool narrowPath(const std::wstring& wide, std::string& path);
std::u16string unitsOf(const wchar_t* wide);
