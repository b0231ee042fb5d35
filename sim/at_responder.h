// The AT-command interface's line handling: echo, result codes in the
// verbose "\r\n<code>\r\n" form. A line ends at CR or LF (an LF right after
// the CR that ended a line is part of that line end); the echo and the
// answer leave together, so a reader woken by the first LF has both.
#pragma once

#include <string>
#include <string_view>

namespace zsim {

struct AtIdentity {
    std::string manufacturer;
    std::string model;
    std::string revision;
};

class AtResponder {
  public:
    static constexpr size_t kMaxLineLength = 512;

    explicit AtResponder(AtIdentity identity) : identity_(std::move(identity)) {}

    // The bytes to send back for bytes received.
    std::string Feed(std::string_view bytes);

  private:
    std::string EndLine();
    std::string Answer(const std::string& command);

    AtIdentity identity_;
    std::string line_;
    bool echo_ = true;
    bool lineTooLong_ = false;
    bool afterCr_ = false;
};

}  // namespace zsim
