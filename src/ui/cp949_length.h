// Text lengths as the Korean Windows code page (949) stores them: ASCII
// takes one byte, every other character two. The length limits and widths
// of the controls count this way.
#pragma once

#include <QStringView>

namespace zui {

// True when `codePoint` is one byte in code page 949.
constexpr bool IsSingleByteCharacter(char32_t codePoint) {
    return codePoint < 0x80;
}

// Bytes `text` takes in code page 949. A character the code page lacks
// counts as two as well: that is what a double-byte slot costs.
int Cp949ByteLength(QStringView text);

// True when `text` holds any character that takes two bytes.
bool HasDoubleByteCharacter(QStringView text);

// Characters of `text`, a surrogate pair counting as one.
int CharacterCount(QStringView text);

}  // namespace zui
