/*
 * Counts text by code point, joining each valid surrogate pair so a character outside the basic
 * plane counts once; a lone surrogate is visited as its own character.
 */
#include "ui/cp949_length.h"

namespace zui {

namespace {

template <typename Visit>
void ForEachCodePoint(QStringView text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A high surrogate at the end, or before anything but a low surrogate, stays a single
        // unit.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(codePoint);
    }
}

}  // namespace

int Cp949ByteLength(QStringView text) {
    int bytes = 0;
    // Example: "a한" costs 1 + 2 = 3 bytes.
    ForEachCodePoint(text, [&bytes](char32_t c) { bytes += IsSingleByteCharacter(c) ? 1 : 2; });
    return bytes;
}

bool HasDoubleByteCharacter(QStringView text) {
    bool found = false;
    ForEachCodePoint(text, [&found](char32_t c) { found = found || !IsSingleByteCharacter(c); });
    return found;
}

int CharacterCount(QStringView text) {
    int count = 0;
    ForEachCodePoint(text, [&count](char32_t) { ++count; });
    return count;
}

}  // namespace zui
