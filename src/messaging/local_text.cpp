/*
 * Converts between code page 949 and UTF-8 through iconv, using a 256-byte output buffer that is
 * drained into the result after each call, and skips input bytes the converter cannot read.
 */
#include "messaging/local_text.h"

#include <iconv.h>

#include <cerrno>

namespace messaging {
namespace {

std::string Convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    // When the conversion pair cannot be opened, the input is returned unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst);
        // E2BIG only means the buffer filled; the loop drains it and calls again. Any other error
        // steps over one input byte and resets the converter's shift state before continuing.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // An unreadable or cut sequence: skip a byte and go on.
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp949ToUtf8(std::string_view cp949) {
    return Convert("UTF-8", "CP949", cp949);
}

std::string Utf8ToCp949(std::string_view utf8) {
    return Convert("CP949", "UTF-8", utf8);
}

}  // namespace messaging
