/*
 * Maps each known non-volatile item to its value size and moves values between the caller's
 * buffers and the 100-byte request through the worker's exchange. NvRead and NvWrite both look up
 * the size first. That size bounds how many bytes are copied out of the reply after its 7-byte
 * header, or into the request's value field. Replies land in the worker-local reply buffer, so a
 * read's bytes are copied out before another exchange can reuse that buffer.
 */
#include "modem/nv_access.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "log/debug_log.h"
#include "modem/command_worker.h"
#include "modem/nv_packets.h"

namespace modem {

namespace nv {

namespace {

struct ItemRow {
    uint16_t item;
    uint8_t size;
};

// The size in bytes of each item's value; an item missing here makes both calls return
// kNvUnknownItem.
constexpr ItemRow kItems[] = {
    {kAcquisitionListA, 93},   {kAcquisitionListB, 93},   {kAcquisitionListC, 62},
    {kAcquisitionListD, 62},   {kServiceDomain, 3},       {kIntegrityEnabled, 1},
    {kCipheringEnabled, 1},    {kFakeSecurityEnabled, 1}, {kForcedChannelNumber, 4},
    {kForcedChannelMode, 1},   {kHsdpaSetting, 1},        {kForcedUeCategory, 1},
    {kForcedChannelSecond, 1},
};

// Keeps every size within the 95-byte value field, so the copy in NvWrite never runs past the
// request.
static_assert(std::all_of(std::begin(kItems), std::end(kItems),
                          [](const ItemRow& row) { return row.size <= kValueField; }));

}  // namespace

std::optional<size_t> ItemSize(uint16_t item) {
    for (const ItemRow& row : kItems)
        if (row.item == item) return row.size;
    return std::nullopt;
}

}  // namespace nv

namespace {

// The whole 100-byte request goes out whatever the item's size; the reply's length is left in
// local.replyLength.
uint8_t Send(CommandWorker& worker, const nv::Request& request) {
    WorkerLocal& local = worker.Local();
    return worker.Exchange(reinterpret_cast<const uint8_t*>(&request), sizeof request,
                           local.reply.data(), local.reply.size(), local.replyLength,
                           kExchangeTimeoutMs);
}

}  // namespace

int NvRead(CommandWorker& worker, uint16_t item, std::span<uint8_t> destination) {
    const std::optional<size_t> size = nv::ItemSize(item);
    const uint8_t result = Send(worker, nv::MakeRequest(nv::kSubRead, item));
    if (!size) return kNvUnknownItem;
    if (result != 0) return kNvFailed;
    const WorkerLocal& local = worker.Local();
    // For item 850 (size 3) the reply must hold at least 7 + 3 = 10 bytes, and the destination at
    // least 3.
    const size_t needed = sizeof(nv::ReadReplyHeader) + *size;
    if (local.replyLength < needed || destination.size() < *size) {
        DebugLog(LEVEL_ERR, "NvRead %u: reply of %zu bytes", item, local.replyLength);
        return kNvFailed;
    }
    std::copy_n(local.reply.begin() + sizeof(nv::ReadReplyHeader), *size, destination.begin());
    return kNvDone;
}

int NvWrite(CommandWorker& worker, uint16_t item, std::span<const uint8_t> value) {
    const std::optional<size_t> size = nv::ItemSize(item);
    if (!size) return kNvUnknownItem;
    nv::Request request = nv::MakeRequest(nv::kSubWrite, item);
    // A 1-byte value for a 4-byte item fills value[0]; the other three bytes stay zero from
    // MakeRequest's value-initialised request.
    std::copy_n(value.begin(), std::min(value.size(), *size), request.value);
    if (Send(worker, request) != 0) {
        DebugLog(LEVEL_ST, "Command Send Fail!! diag_nv_write_req_type");
        return kNvFailed;
    }
    return kNvDone;
}

}  // namespace modem
