// Exchanges of the USIM family 0xD2 shared by the worker items and the
// sub-functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modem {

class CommandWorker;

namespace sim {

// Card states (uimstat) of the card-state reply.
enum Uimstat : uint8_t {
    kNoCard = 0,
    kInvalidCard = 1,
    kCardAvailable = 2,
    kNotInitialised = 3,
    kNotReady = 4,
    kReinitialising = 5,
    kNotUsableYet = 6,
    kCopiedCard = 7,
};

// PIN lock states (lock_state) of the card-state reply.
enum LockState : uint8_t {
    kPinCheckOff = 1,
    kPinRequired = 2,
    kPinVerified = 3,
    kPinBlocked = 4,
    kPinPermanentlyDisabled = 5,
    kPinNotValid = 6,
};

struct CardState {
    uint8_t uimstat = 0;
    uint8_t lockState = 0;
    uint8_t retryCount = 0;
};

// The USIM counts as present for every card state from 1 to 7.
inline bool CountsAsPresent(uint8_t uimstat) {
    return uimstat >= kInvalidCard && uimstat <= kCopiedCard;
}

// One exchange of a 0xD2 request with the reply in `reply` and its length in
// `replyLength` (read it with d2::ReadLayout). An accepted reply (status 0)
// shorter than `fullReplySize`, or any reply shorter than its status, is
// answered as "no matching reply" (4): its fields would otherwise read as
// zeros.
uint8_t TransactD2(CommandWorker& worker, const void* request, size_t requestSize, uint8_t* reply,
                   size_t capacity, size_t fullReplySize, size_t& replyLength);

// A request that is only the header: family and sub-command.
uint8_t SendBareD2(CommandWorker& worker, uint16_t subCommand, uint8_t* reply, size_t capacity,
                   size_t fullReplySize, size_t& replyLength);

struct CardStateAnswer {
    uint8_t transaction = 0;  // transaction result; `card` is valid when 0
    CardState card;
};

// Sub-command 0x0000 with the reply in `reply`.
CardStateAnswer QueryCardState(CommandWorker& worker, uint8_t* reply, size_t capacity);

}  // namespace sim
}  // namespace modem
