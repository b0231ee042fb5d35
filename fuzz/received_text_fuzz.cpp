// Texts and time stamps of received messages, as the modem hands them over:
// a text becomes exactly the stored field's bytes (UCS-2 text without a
// cut character at its end), GSM text survives a trip out and back, and a time stamp
// decodes to a valid date that encodes back to the same stamp.
//
// Input: an encoding byte, a time stamp (four bytes), then the text bytes.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "messaging/encoding.h"
#include "messaging/gsm_alphabet.h"
#include "messaging/modem_time.h"
#include "messaging/text_codec.h"

namespace {

bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

int DaysIn(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The stamps' calendar counts every fourth year from 1980 as a leap year.
    return month == 2 && year % 4 == 0 ? 29 : days[month - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const messaging::TextCodec codec;
    zfuzz::InputReader input(data, size);
    const uint8_t encoding = input.Byte();
    uint32_t stamp = input.Le16();
    stamp |= static_cast<uint32_t>(input.Le16()) << 16;
    const std::string_view bytes = input.Rest();

    const messaging::ReceivedText received = codec.DecodeReceived(encoding, bytes);
    FUZZ_CHECK(received.text.size() == messaging::kStoredTextBytes);
    const bool converted = encoding == static_cast<uint8_t>(messaging::Encoding::Ucs2) ||
                           encoding == static_cast<uint8_t>(messaging::Encoding::Gsm7);
    FUZZ_CHECK(received.encoding ==
               (converted ? static_cast<uint8_t>(messaging::Encoding::Local) : encoding));
    if (encoding == static_cast<uint8_t>(messaging::Encoding::Ucs2)) {
        // UCS-2 text becomes whole characters of code page 949, then zeros.
        const std::string& t = received.text;
        size_t i = 0;
        while (i < t.size() && t[i] != '\0') {
            if (IsLeadByte(static_cast<unsigned char>(t[i]))) {
                FUZZ_CHECK(i + 1 < t.size() && t[i + 1] != '\0');
                i += 2;
            } else {
                ++i;
            }
        }
    }

    // Local text without NUL bytes goes out as GSM and comes back the same,
    // except for special bytes the alphabet lacks, which go out as blanks.
    std::string local(bytes);
    std::string expected;
    for (char& c : local) {
        if (c == '\0') c = ' ';
        std::string one;
        messaging::EncodeGsm(std::string_view(&c, 1), one);
        expected += one == " " ? " " : std::string(1, c);
    }
    std::string gsm;
    messaging::EncodeGsm(local, gsm);
    std::string back;
    const int characters = messaging::DecodeGsm(gsm, back);
    FUZZ_CHECK(back == expected);
    FUZZ_CHECK(characters == static_cast<int>(local.size()));

    const messaging::CivilTime time = messaging::DecodeTime(stamp);
    FUZZ_CHECK(time.year >= 1980 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
               time.day <= DaysIn(time.year, time.month) && time.hour >= 0 && time.hour < 24 &&
               time.minute >= 0 && time.minute < 60 && time.second >= 0 && time.second < 60);
    FUZZ_CHECK(messaging::EncodeTime(time) == stamp);
    return 0;
}
