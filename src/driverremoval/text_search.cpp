#include "driverremoval/text_search.h"

#include <algorithm>
#include <vector>

namespace driverremoval {

namespace {

constexpr size_t kSmallestBlock = 128;
constexpr size_t kLargeBlockFrom = 130;

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

BlockTextSearch::BlockTextSearch(const std::string& text) : text_(text) {
    std::transform(text_.begin(), text_.end(), text_.begin(), UpperAscii);
    blockSize_ = 2 * text_.size() >= kLargeBlockFrom ? 2 * text_.size() : kSmallestBlock;
}

bool BlockTextSearch::Feed(const uint8_t* data, size_t length) {
    // The last n characters read so far are carried; the window starts
    // empty, as padding could complete a text that begins with it (a file
    // starting "VELMORA" held " VELMORA" with blanks as padding).
    const size_t carried = text_.size();
    if (window_.size() > carried) window_.erase(0, window_.size() - carried);
    for (size_t i = 0; i < length; ++i)
        if (data[i] != 0) window_.push_back(UpperAscii(static_cast<char>(data[i])));
    if (text_.empty()) return false;
    return window_.find(text_) != std::string::npos;
}

bool ContainsText(const ReadFunction& read, const std::string& text) {
    BlockTextSearch search(text);
    std::vector<uint8_t> buffer(search.ReadSize());
    for (;;) {
        const size_t got = read(buffer.data(), buffer.size());
        if (search.Feed(buffer.data(), std::min(got, buffer.size()))) return true;
        if (got < buffer.size()) return false;
    }
}

}  // namespace driverremoval
