// Whether a file's contents hold a text, compared without case and with zero
// bytes ignored, so that one search finds the text in single-byte files and in
// UTF-16 files (little or big endian) alike.
//
// The contents are taken in reads of (block size - n) bytes, n the text's
// length; each read is appended to the last n characters of a window that is
// searched after its zero bytes are removed and its letters upper-cased. The
// zero bytes are removed from the window itself, not from a copy: the n
// characters carried into the next read are then n real characters, and a
// UTF-16 text cut by a read boundary at any byte is still found whole. (With
// the zero bytes kept in the carried part, n bytes of UTF-16 carry only about
// n/2 letters, and a text cut after more than half of it was missed.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace driverremoval {

class BlockTextSearch {
  public:
    explicit BlockTextSearch(const std::string& text);

    // 2n when that is 130 or more, else 128.
    size_t BlockSize() const { return blockSize_; }
    // What each read asks for: the block size less the carried characters.
    size_t ReadSize() const { return blockSize_ - text_.size(); }

    // Takes the bytes of one read; true when the text is in the window now.
    // An empty text is never found (it would match every file).
    bool Feed(const uint8_t* data, size_t length);

  private:
    std::string text_;  // upper-cased once
    size_t blockSize_;
    std::string window_;
};

// Reads up to `capacity` bytes into `buffer`; fewer only at the end of the
// data (or on an error, which ends the search the same way).
using ReadFunction = std::function<size_t(uint8_t* buffer, size_t capacity)>;

// Runs the search over everything `read` delivers: stops at the first match,
// or without one after the first short read.
bool ContainsText(const ReadFunction& read, const std::string& text);

}  // namespace driverremoval
