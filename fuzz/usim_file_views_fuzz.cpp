// The USIM file images as the card filled them, through the page's views
// and edits: every view stays inside its image whatever the counts say, a
// line has the form the page shows, an added network lands where the list
// ends, a deletion leaves the used entries at the front, and a typed centre
// reads back as typed.
//
// Input: the four images in turn (121, 36, 21, 64 bytes; zero past the
// input's end), then for ADD the access technology (two bytes), the MCC and
// the MNC (each a length byte and text), the line DEL takes (one byte), and
// the typed centre (the rest).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "modem/le_bytes.h"
#include "modem/usim_file_edits.h"
#include "modem/usim_file_views.h"
#include "modem/usim_service_names.h"

namespace {

using namespace modem::usim_files;

template <size_t N>
std::array<uint8_t, N> Image(zfuzz::InputReader& input) {
    std::array<uint8_t, N> image{};
    const std::string_view bytes = input.Text(N);
    // An empty view may carry no pointer at all; memcpy must not see it.
    if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
    return image;
}

void CheckSlots(std::string_view slots) {
    FUZZ_CHECK(slots.size() == 6);
    for (char c : slots) FUZZ_CHECK((c >= '0' && c <= '9') || c == ' ' || c == '?');
}

size_t CountShown(const PlmnActImage& image) {
    size_t shown = 0;
    for (size_t i = 0; i < std::min<size_t>(image[0], kMaxPlmnActLines); ++i)
        if (modem::LoadLe16(image.data() + 1 + 8 * i + 6) != kSkippedAccessTechnology) ++shown;
    return shown;
}

void CheckPlmnAct(const PlmnActImage& image) {
    const auto lines = PlmnActLines(image);
    FUZZ_CHECK(lines.size() == CountShown(image));
    for (const std::string& line : lines) {
        const size_t colon = line.rfind(':');
        FUZZ_CHECK(colon != std::string::npos);
        const std::string name = line.substr(0, colon);
        FUZZ_CHECK(name == "GSM" || name == "GSM COMPACT" || name == "UMTS" || name == "Unknown");
        CheckSlots(std::string_view(line).substr(colon + 1));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    auto plmnAct = Image<modem::kPlmnActRecordSize>(input);
    auto smsp = Image<modem::kSmspRecordSize>(input);
    const auto table = Image<modem::kServiceTableRecordSize>(input);
    const auto fplmn = Image<modem::kFplmnRecordSize>(input);

    CheckPlmnAct(plmnAct);

    const std::string centre = MessageCentreText(smsp);
    const bool international = smsp[2] == 0x91;
    FUZZ_CHECK(centre.size() <= 32 + (international ? 1u : 0u));
    if (international) FUZZ_CHECK(!centre.empty() && centre[0] == '+');
    for (size_t i = international ? 1 : 0; i < centre.size(); ++i)
        FUZZ_CHECK(static_cast<uint8_t>(centre[i]) >= 0x20 &&
                   static_cast<uint8_t>(centre[i]) != 0xFF);

    const auto services = ServiceTableLines(table);
    const size_t tableBytes = std::min<size_t>(table[0], 20);
    FUZZ_CHECK(services.size() == std::min<size_t>(8 * tableBytes, kLastListedService));
    for (size_t i = 0; i < services.size(); ++i) {
        const ServiceLine& line = services[i];
        FUZZ_CHECK(line.service == static_cast<int>(i) + 1);
        const bool enabled = (table[1 + i / 8] >> (i % 8)) & 1;
        FUZZ_CHECK(line.text ==
                   std::string(ServiceName(line.service)) + (enabled ? " : Enable" : " : Disable"));
    }

    const auto forbidden = FplmnLines(fplmn);
    FUZZ_CHECK(forbidden.size() == std::min<uint32_t>(modem::LoadLe32(fplmn.data()), 10));
    for (size_t i = 0; i < forbidden.size(); ++i) {
        const std::string head = "EF fplmn " + std::to_string(i + 1) + ", ";
        FUZZ_CHECK(forbidden[i].compare(0, head.size(), head) == 0);
        CheckSlots(std::string_view(forbidden[i]).substr(head.size()));
    }

    // ADD at the list's end, as the page does.
    const uint16_t technology = input.Le16();
    const std::string_view mcc = input.ShortText();
    const std::string_view mnc = input.ShortText();
    const size_t listed = PlmnActLines(plmnAct).size();
    const PlmnActImage beforeAdd = plmnAct;
    const AddOutcome added = AddPlmnActEntry(plmnAct, listed, mcc, mnc, technology);
    if (added == AddOutcome::Added) {
        FUZZ_CHECK(listed < kMaxPlmnActLines && !mcc.empty() && !mnc.empty());
        FUZZ_CHECK(plmnAct[0] == listed + 1);
        FUZZ_CHECK(modem::LoadLe16(plmnAct.data() + 1 + 8 * listed + 6) == technology);
        FUZZ_CHECK(std::equal(plmnAct.begin() + 1, plmnAct.begin() + 1 + 8 * listed,
                              beforeAdd.begin() + 1));
    } else {
        FUZZ_CHECK(plmnAct == beforeAdd);
        FUZZ_CHECK(added ==
                   (listed >= kMaxPlmnActLines ? AddOutcome::ListFull : AddOutcome::CodeMissing));
    }
    CheckPlmnAct(plmnAct);

    // DEL: the used entries move to the front and are counted.
    const size_t line = input.Byte() % 16;
    const PlmnActImage beforeDelete = plmnAct;
    const bool deleted = DeletePlmnActEntry(plmnAct, line);
    FUZZ_CHECK(deleted == (line < kMaxPlmnActLines));
    if (deleted) {
        size_t used = 0;
        for (size_t i = 0; i < kMaxPlmnActLines; ++i)
            if (i != line && beforeDelete[1 + 8 * i] != 0xFF) ++used;
        FUZZ_CHECK(plmnAct[0] == used);
        for (size_t i = 0; i < kMaxPlmnActLines; ++i) {
            const uint8_t* entry = plmnAct.data() + 1 + 8 * i;
            if (i < used)
                FUZZ_CHECK(entry[0] != 0xFF);
            else
                FUZZ_CHECK(std::all_of(entry, entry + 8, [](uint8_t b) { return b == 0xFF; }));
        }
    } else {
        FUZZ_CHECK(plmnAct == beforeDelete);
    }
    CheckPlmnAct(plmnAct);

    // The typed centre reads back as typed, up to a byte that ends a text.
    const std::string typed(input.Rest());
    const SmspImage beforeCentre = smsp;
    const CentreOutcome stored = StoreMessageCentre(smsp, typed);
    const bool plus = !typed.empty() && typed[0] == '+';
    const std::string digits = plus ? typed.substr(1) : typed;
    if (digits.size() > 32) {
        FUZZ_CHECK(stored == CentreOutcome::TooLong && smsp == beforeCentre);
    } else {
        FUZZ_CHECK(stored == CentreOutcome::Stored);
        FUZZ_CHECK(smsp[0] == digits.size() && smsp[1] == 1 && smsp[3] == 1);
        FUZZ_CHECK(smsp[2] == (plus ? 0x91 : 0x80));
        const std::string back = MessageCentreText(smsp);
        const std::string expected = (plus ? "+" : "") + digits;
        FUZZ_CHECK(expected.compare(0, back.size(), back) == 0);
        if (std::all_of(digits.begin(), digits.end(), [](char c) {
                return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) != 0xFF;
            }))
            FUZZ_CHECK(back == expected);
    }
    return 0;
}
