#include "platform/profile_text.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace platform::profile::text {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

enum class LineKind { Blank, Section, Key, Other };

// One line of the file as offsets into the text, so that edits can copy
// every untouched byte as it was.
struct Line {
    size_t begin = 0;
    size_t contentEnd = 0;  // before "\r\n" or "\n"
    size_t end = 0;         // after the line break, if any
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    size_t equalsAt = 0;    // key lines: offset of the first '='
};

Line ClassifyLine(std::string_view fileText, size_t begin, size_t contentEnd, size_t end) {
    Line line;
    line.begin = begin;
    line.contentEnd = contentEnd;
    line.end = end;
    std::string_view content = fileText.substr(begin, contentEnd - begin);
    std::string_view trimmed = TrimBlanks(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == '[') {
        size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = TrimBlanks(trimmed.substr(1, close - 1));
        }
    } else if (trimmed.front() != ';') {
        size_t equals = content.find('=');
        if (equals != std::string_view::npos) {
            std::string_view name = TrimBlanks(content.substr(0, equals));
            if (!name.empty()) {
                line.kind = LineKind::Key;
                line.name = name;
                line.equalsAt = begin + equals;
            }
        }
    }
    return line;
}

std::vector<Line> SplitLines(std::string_view fileText) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (begin < fileText.size()) {
        size_t newline = fileText.find('\n', begin);
        size_t end = newline == std::string_view::npos ? fileText.size() : newline + 1;
        size_t contentEnd = newline == std::string_view::npos ? fileText.size() : newline;
        if (contentEnd > begin && fileText[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back(ClassifyLine(fileText, begin, contentEnd, end));
        begin = end;
    }
    return lines;
}

// Where the first section named `section` lies: [header, end) in line
// indexes, header == lines.size() when there is none.
struct SectionSpan {
    size_t header;
    size_t end;
};

SectionSpan FindSection(const std::vector<Line>& lines, std::string_view section) {
    size_t i = 0;
    while (i < lines.size() &&
           !(lines[i].kind == LineKind::Section && SameName(lines[i].name, section)))
        ++i;
    if (i == lines.size()) return {lines.size(), lines.size()};
    size_t end = i + 1;
    while (end < lines.size() && lines[end].kind != LineKind::Section) ++end;
    return {i, end};
}

size_t FindKey(const std::vector<Line>& lines, SectionSpan span, std::string_view key) {
    for (size_t i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) return i;
    return lines.size();
}

// Makes sure the text built so far ends a line before more lines follow.
void EndOpenLine(std::string& out) {
    if (out.empty() || out.back() == '\n') return;
    out += out.back() == '\r' ? "\n" : "\r\n";
}

void AppendKeyLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out += '=';
    out.append(value);
    out += "\r\n";
}

// Length in bytes of the UTF-8 character a lead byte starts, 0 for a byte
// that does not lead a multi-byte character.
size_t Utf8SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::string> FindValue(std::string_view fileText, std::string_view section,
                                     std::string_view key) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.empty() || key.empty()) return std::nullopt;

    std::vector<Line> lines = SplitLines(fileText);
    SectionSpan span = FindSection(lines, section);
    if (span.header == lines.size()) return std::nullopt;
    size_t at = FindKey(lines, span, key);
    if (at == lines.size()) return std::nullopt;

    const Line& line = lines[at];
    std::string_view value =
        TrimBlanks(fileText.substr(line.equalsAt + 1, line.contentEnd - line.equalsAt - 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // Callers see the value as a C string would show it.
    value = value.substr(0, value.find('\0'));
    // A carriage return inside a value is one CanStore refuses to write:
    // another reader may take it for a line end. Read and write agree, so
    // such a key reads as unset (its default) and the next write of the key
    // replaces the line.
    if (value.find('\r') != std::string_view::npos) return std::nullopt;
    return std::string(value);
}

std::string SetValue(std::string_view fileText, std::string_view section, std::string_view key,
                     std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    std::vector<Line> lines = SplitLines(fileText);
    SectionSpan span = FindSection(lines, section);
    std::string out;
    out.reserve(fileText.size() + section.size() + key.size() + value.size() + 8);

    if (span.header == lines.size()) {
        out.append(fileText);
        EndOpenLine(out);
        out += '[';
        out.append(section);
        out += "]\r\n";
        AppendKeyLine(out, key, value);
        return out;
    }

    size_t at = FindKey(lines, span, key);
    if (at != lines.size()) {
        const Line& line = lines[at];
        out.append(fileText.substr(0, line.equalsAt + 1));
        out.append(value);
        out.append(fileText.substr(line.contentEnd));
        return out;
    }

    size_t last = span.end - 1;
    while (last > span.header && lines[last].kind == LineKind::Blank) --last;
    out.append(fileText.substr(0, lines[last].end));
    EndOpenLine(out);
    AppendKeyLine(out, key, value);
    out.append(fileText.substr(lines[last].end));
    return out;
}

bool CanStore(std::string_view section, std::string_view key, std::string_view value) {
    auto hasLineBreakOrNul = [](std::string_view s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
    };
    if (hasLineBreakOrNul(section) || hasLineBreakOrNul(key) || hasLineBreakOrNul(value))
        return false;
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (section.empty() || section.find(']') != std::string_view::npos) return false;
    if (key.empty() || key.find('=') != std::string_view::npos) return false;
    return key.front() != ';' && key.front() != '[';
}

std::string CutToBuffer(std::string_view value, size_t bufferSize) {
    if (bufferSize == 0) return {};
    size_t cut = bufferSize - 1;
    if (value.size() <= cut) return std::string(value);

    // Step back to the lead byte of the character the cut falls into.
    size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && IsContinuation(static_cast<unsigned char>(value[lead])))
        --lead;
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(value[lead]));
    if (lead < cut && length > cut - lead && lead + length <= value.size()) {
        bool wholeCharacter = true;
        for (size_t i = lead + 1; i < lead + length; ++i)
            wholeCharacter = wholeCharacter && IsContinuation(static_cast<unsigned char>(value[i]));
        if (wholeCharacter) cut = lead;
    }
    return std::string(value.substr(0, cut));
}

int LeadingInteger(std::string_view value) {
    int64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        if (number >= INT_MAX) return INT_MAX;
    }
    return static_cast<int>(number);
}

}  // namespace platform::profile::text
