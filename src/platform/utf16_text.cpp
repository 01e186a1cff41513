/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Towards UTF-16, decodeUtf8
 * reads and checks one sequence and moves the index on, and the point becomes one unit or a
 * surrogate pair. The way back joins pairs first, then appendUtf8 writes one to four bytes. Bad
 * bytes empty the whole result, while a lone surrogate costs only its own place.
 */
#include "platform/utf16_text.h"

namespace {
// The code point that starts at text[i], or -1; i moves past it.
long decodeUtf8(const std::string& text, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int more;
    long point;
    long least; // the smallest value of the sequence's length: anything below is overlong
    if ((lead & 0xE0) == 0xC0) {
        more = 1, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, point = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (; more > 0; --more) {
        if (i >= text.size()) return -1;
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return -1;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (next & 0x3F);
        ++i;
    }
    // The bit patterns alone would let these through: C0 AF decodes to 0x2F, below the 0x80 that
    // two bytes must reach, and ED A0 80 to the surrogate 0xD800.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    return point;
}

// Checks nothing itself, so the caller must not pass a surrogate.
void appendUtf8(std::string& text, unsigned long point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
} // namespace

bool utf8ToUtf16(const std::string& text, std::u16string& units) {
    units.clear();
    for (size_t i = 0; i < text.size();) {
        const long point = decodeUtf8(text, i);
        if (point < 0) {
            units.clear();
            return false;
        }
        if (point < 0x10000) {
            units += static_cast<char16_t>(point);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give D83D and
            // the lower ten, 0x200, give DE00.
            units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return true;
}

bool utf16ToUtf8(const std::u16string& units, std::string& text) {
    text.clear();
    bool whole = true;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            appendUtf8(text, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                                 (units[i + 1] - 0xDC00));
            // The low half is used up here; otherwise the next pass would take it for an unpaired
            // one.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(text, 0xFFFD);
            whole = false;
        } else {
            appendUtf8(text, unit);
        }
    }
    return whole;
}
