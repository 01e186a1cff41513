// Paths stay UTF-8 byte strings inside the program; the wide Windows calls take
// UTF-16. These two turn one into the other, in plain code that the native
// tests can run.
#pragma once

#include <string>

// False for bytes that are not UTF-8 (a stray or cut-off sequence, an overlong
// form, an encoded surrogate, a value above U+10FFFF): `units` is then empty.
bool utf8ToUtf16(const std::string& text, std::u16string& units);
// False when the units hold an unpaired surrogate, which UTF-8 cannot carry:
// `text` then holds U+FFFD in its place, for callers that keep what they can.
bool utf16ToUtf8(const std::u16string& units, std::string& text);
