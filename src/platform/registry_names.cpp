/*
 * ASCII-only case folding underlies both name equality and ordering. Paths split on backslashes,
 * and IsStorableKeyName refuses names that cannot be folders or would clash with the key's own
 * files.
 */
#include "platform/registry_names.h"

#include <algorithm>

#include "platform/registry_value_store.h"

namespace platform::reg {

namespace {

// Only A to Z fold; bytes at or above 0x80 pass unchanged, so multibyte names compare as raw
// bytes.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    // Compare folded bytes as unsigned, so that the order does not depend on
    // the signedness of char for non-ASCII names.
    auto folded = [](char c) { return static_cast<unsigned char>(FoldAscii(c)); };
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]);
    }
    // A proper prefix sorts first, e.g. "Ab" before "aBc". Names equal after folding fall back to
    // byte order, so "FOO" (0x4F) comes before "Foo" (0x6F).
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::vector<std::string> SplitKeyPath(std::string_view subKey) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets the last component, which has no backslash after it, be taken when find returns
    // npos. A path of only backslashes yields no parts.
    while (start <= subKey.size()) {
        size_t end = subKey.find('\\', start);
        if (end == std::string_view::npos) end = subKey.size();
        if (end > start) parts.emplace_back(subKey.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool IsStorableKeyName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    if (name == "." || name == "..") return false;
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    // A folder with one of these names would collide with the key's own files.
    if (EqualsIgnoringCase(name, kValueFileName) || EqualsIgnoringCase(name, kLockFileName))
        return false;
    // Names that begin, in any case, with the value file's name followed by ".tmp" are refused as
    // well.
    return !StartsWithIgnoringCase(name, std::string(kValueFileName) + ".tmp");
}

}  // namespace platform::reg
