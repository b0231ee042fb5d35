/*
 * Turns one diagnostic reply packet into the writes that go on the wire, shaped by whichever
 * faults are armed. Arm, Clear and Armed edit or copy the armed map under the mutex. PlanReply
 * takes one use of every armed fault in a single locked pass and then builds the plan outside the
 * lock. kFaults links each kind to its command name and default parameter for the name lookups.
 */
#include "fault_injector.h"

#include <algorithm>
#include <array>

#include "frame_writer.h"
#include "link/frame_codec.h"

namespace zsim {

namespace {

struct FaultInfo {
    FaultKind kind;
    std::string_view name;
    int defaultParam;
};

// One row per FaultKind; the lookups below scan it in order and stop at the first match.
constexpr std::array<FaultInfo, 10> kFaults = {{
    {FaultKind::NoReply, "no-reply", 0},
    {FaultKind::BadFcs, "bad-fcs", 0},
    {FaultKind::Delay, "delay", 1000},
    {FaultKind::Split, "split", 100},
    {FaultKind::LogPacketFirst, "log-packet", 0},
    {FaultKind::MsgPacketFirst, "msg-packet", 0},
    {FaultKind::LoneFlag, "lone-flag", 0},
    {FaultKind::Garbage, "garbage", 16},
    {FaultKind::Reject, "reject", 1},
    {FaultKind::Unplug, "unplug", 1000},
}};

// Upper bound of a garbage run, so that a huge parameter cannot produce an unbounded write.
constexpr size_t kMaxGarbageBytes = 4096;

// An unsolicited log record as the modem streams them; its body holds a flag
// byte so that the receiver has to unescape it.
constexpr std::array<uint8_t, 14> kLogPacket = {0x10, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x7E,
                                                0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// An unsolicited debug message record with its text.
constexpr std::array<uint8_t, 12> kMsgPacket = {0x1F, 0x00, 0x00, 0x00, 'm', 'o',
                                                'd',  'e',  'm',  ' ',  'u', 'p'};

std::vector<uint8_t> NoiseWithoutFlag(int count) {
    std::vector<uint8_t> noise(
        std::clamp<size_t>(static_cast<size_t>(std::max(count, 1)), 1, kMaxGarbageBytes));
    for (size_t i = 0; i < noise.size(); ++i) {
        // A fixed sequence taken modulo 256, so the same count always gives the same bytes. A byte
        // equal to the flag becomes 0x7F, which keeps the run free of frame ends.
        const auto byte = static_cast<uint8_t>(i * 37 + 11);
        noise[i] = byte == zlink::kFrameFlag ? 0x7F : byte;
    }
    return noise;
}

std::vector<uint8_t> RejectedPacket(std::span<const uint8_t> reply, int status) {
    // Keeps at most the first three reply bytes, zero-padded when the reply is shorter, then
    // appends the status low byte first: status 1 gives 01 00, and 0x1234 gives 34 12.
    std::vector<uint8_t> packet(reply.begin(), reply.begin() + std::min<size_t>(reply.size(), 3));
    packet.resize(3, 0);
    packet.push_back(static_cast<uint8_t>(status & 0xFF));
    packet.push_back(static_cast<uint8_t>((status >> 8) & 0xFF));
    return packet;
}

}  // namespace

std::string_view FaultName(FaultKind kind) {
    for (const FaultInfo& info : kFaults)
        if (info.kind == kind) return info.name;
    // Kinds missing from the table are named "?".
    return "?";
}

std::optional<FaultKind> FaultKindFromName(std::string_view name) {
    for (const FaultInfo& info : kFaults)
        if (info.name == name) return info.kind;
    return std::nullopt;
}

int DefaultFaultParam(FaultKind kind) {
    for (const FaultInfo& info : kFaults)
        if (info.kind == kind) return info.defaultParam;
    return 0;
}

std::vector<std::string_view> FaultNames() {
    std::vector<std::string_view> names;
    for (const FaultInfo& info : kFaults) names.push_back(info.name);
    return names;
}

void FaultInjector::Arm(FaultKind kind, Repeat repeat, int count, int param) {
    std::lock_guard lock(mutex_);
    // Only a Counted fault needs a positive count; UntilCleared arms whatever count is given.
    // Arming a kind that is already armed replaces its repeat, count and parameter.
    if (repeat == Repeat::Counted && count < 1) return;
    armed_[kind] = ArmedFault{repeat, count, param};
}

void FaultInjector::Clear() {
    std::lock_guard lock(mutex_);
    armed_.clear();
}

void FaultInjector::Clear(FaultKind kind) {
    std::lock_guard lock(mutex_);
    armed_.erase(kind);
}

std::map<FaultKind, ArmedFault> FaultInjector::Armed() const {
    std::lock_guard lock(mutex_);
    return armed_;
}

// Must be called with mutex_ held, as PlanReply does.
std::optional<ArmedFault> FaultInjector::Take(FaultKind kind) {
    auto it = armed_.find(kind);
    if (it == armed_.end()) return std::nullopt;
    // The copy is taken before the decrement, so the last counted use still reaches the caller;
    // the entry is erased once its count reaches 0.
    ArmedFault taken = it->second;
    if (it->second.repeat == Repeat::Counted && --it->second.remaining <= 0) armed_.erase(it);
    return taken;
}

ReplyPlan FaultInjector::PlanReply(std::span<const uint8_t> replyPacket) {
    std::map<FaultKind, ArmedFault> active;
    {
        std::lock_guard lock(mutex_);
        // Every armed fault loses one use here, even one whose effect a fault checked earlier
        // below overrides.
        for (const FaultInfo& info : kFaults)
            if (auto taken = Take(info.kind)) active[info.kind] = *taken;
    }
    const auto param = [&](FaultKind kind) { return active.at(kind).param; };

    ReplyPlan plan;
    // Unplug overrides every other fault: no bytes are written and no delay is set.
    if (active.count(FaultKind::Unplug)) {
        plan.unplugReplugAfterMs = param(FaultKind::Unplug);
        return plan;
    }
    // NoReply returns a plan with no writes.
    if (active.count(FaultKind::NoReply)) return plan;
    // A negative delay counts as none; the delay still applies to garbage.
    if (active.count(FaultKind::Delay)) plan.delayMs = std::max(0, param(FaultKind::Delay));
    // Garbage replaces the whole reply, so the faults that shape the reply after this point have
    // no effect.
    if (active.count(FaultKind::Garbage)) {
        plan.writes.push_back({NoiseWithoutFlag(param(FaultKind::Garbage)), 0});
        return plan;
    }

    std::vector<uint8_t> packet(replyPacket.begin(), replyPacket.end());
    // Reject works on the packet before framing, so BadFcs and Split still apply to the rejected
    // reply.
    if (active.count(FaultKind::Reject)) packet = RejectedPacket(packet, param(FaultKind::Reject));
    const std::vector<uint8_t> frame =
        active.count(FaultKind::BadFcs) ? FrameWithBadFcs(packet) : FrameOf(packet);

    std::vector<uint8_t> stream;
    const auto append = [&stream](const std::vector<uint8_t>& bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    };
    if (active.count(FaultKind::LogPacketFirst)) append(FrameOf(kLogPacket));
    if (active.count(FaultKind::MsgPacketFirst)) append(FrameOf(kMsgPacket));
    if (active.count(FaultKind::LoneFlag)) stream.push_back(zlink::kFrameFlag);
    // Where the reply frame begins, after any unsolicited frames and the lone flag; the split cut
    // is measured from here.
    const size_t frameStart = stream.size();
    append(frame);

    // A frame shorter than two bytes is written whole. Example: a lone flag and then a 10-byte
    // frame give frameStart 1 and cut 6. The first write then carries the flag and five frame
    // bytes, followed by the Split pause.
    if (active.count(FaultKind::Split) && frame.size() >= 2) {
        // The cut lies inside the reply frame, so its closing flag comes with
        // the second write only.
        const auto cut = static_cast<long>(frameStart + frame.size() / 2);
        plan.writes.push_back(
            {{stream.begin(), stream.begin() + cut}, std::max(0, param(FaultKind::Split))});
        plan.writes.push_back({{stream.begin() + cut, stream.end()}, 0});
    } else {
        plan.writes.push_back({std::move(stream), 0});
    }
    return plan;
}

}  // namespace zsim
