/*
 * Builds the byte image of a USIM code request from the entered codes and wipes each copy of those
 * codes it makes. BuildCodeRequest resets the length and picks a one-code or two-code layout from
 * the sub-command. It fills each code field through FillCodeField and hands the layout to Emit,
 * which copies it into the request and zeroes the layout on the stack. The CodeRequest destructor
 * then zeroes the request bytes.
 */
#include "modem/sim_code_request.h"

#include <string.h>

#include <algorithm>
#include <cstring>

namespace modem::sim {

CodeRequest::~CodeRequest() {
    // explicit_bzero is used so that the wipe is not dropped as a dead store just before the
    // object ends.
    explicit_bzero(bytes, sizeof bytes);
}

void FillCodeField(uint8_t (&field)[d2::kCodeFieldSize], std::string_view code) {
    std::memset(field, d2::kCodeFieldPad, sizeof field);
    // A code longer than the field is cut to the field size. A shorter code only overwrites its
    // own length: a 4-digit code leaves the rest of the field as padding.
    std::memcpy(field, code.data(), std::min(code.size(), sizeof field));
}

CodeUse CodeUseOf(uint16_t subCommand) {
    switch (subCommand) {
        case d2::kChangePin:
            return CodeUse::Change;
        case d2::kUnblockPin:
            return CodeUse::Unblock;
        default:
            // Every sub-command other than change and unblock takes the verify defaults, unknown
            // ones included.
            return CodeUse::Verify;
    }
}

namespace {

template <typename Layout>
void Emit(Layout& layout, CodeRequest& request) {
    // The request buffer is sized for the two-code layout, so both layouts fit in it.
    std::memcpy(request.bytes, &layout, sizeof layout);
    request.length = sizeof layout;
    explicit_bzero(&layout, sizeof layout);
}

void BuildOneCode(uint16_t subCommand, std::string_view code, CodeRequest& request) {
    d2::OneCodeRequest layout{d2::MakeHeader(subCommand), {}};
    FillCodeField(layout.code, code);
    Emit(layout, request);
}

void BuildTwoCodes(uint16_t subCommand, std::string_view first, std::string_view second,
                   CodeRequest& request) {
    d2::TwoCodeRequest layout{d2::MakeHeader(subCommand), {}, {}};
    FillCodeField(layout.first, first);
    FillCodeField(layout.second, second);
    Emit(layout, request);
}

}  // namespace

void BuildCodeRequest(uint16_t subCommand, const EnteredCodes& codes, CodeRequest& request) {
    // Cleared first, so an unknown sub-command yields length 0 even when the request was filled
    // before.
    request.length = 0;
    switch (subCommand) {
        case d2::kVerifyPin:
        case d2::kDisablePin:
        case d2::kEnablePin:
            BuildOneCode(subCommand, codes.first, request);
            break;
        case d2::kChangePin:
            BuildTwoCodes(subCommand, codes.first, codes.second, request);
            break;
        case d2::kUnblockPin:
            // Unblock puts the unblock code (second) before the new PIN (first), the reverse of
            // the change order.
            BuildTwoCodes(subCommand, codes.second, codes.first, request);
            break;
        default:
            break;
    }
}

}  // namespace modem::sim
