/*
 * Keeps the bookkeeping of a send to several recipients. CollectRecipients checks and queues the
 * rows, and SendBook hands them out one at a time, records failures and derives the success count.
 * The draft helpers turn the rows into slash-separated text and back.
 */
#include "messaging/send_book.h"

#include <cstdio>

namespace messaging {

int Cp949Characters(const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i, ++count) {
        // A byte at or above 0x81 is taken as a lead byte and swallows the next byte; a lead byte
        // at the very end counts alone. Example: "A" plus one double-byte character counts 2.
        if (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size()) ++i;
    }
    return count;
}

RecipientQueue CollectRecipients(const RecipientRows& rows) {
    RecipientQueue out;
    for (int row = 0; row < kRecipientRows; ++row) {
        const std::string& text = rows[static_cast<size_t>(row)];
        if (text.empty()) continue;
        if (Cp949Characters(text) > kMaxRecipientLength) {
            out.tooLongRow = row + 1;
            out.queue.clear();
            return out;
        }
        out.queue.push_back(text);
    }
    return out;
}

std::string RecipientTooLongText(int row) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d%s %s", row,
                  "번째 번호 : ", "최대 자리수는 20자 입니다.");
    return buffer;
}

std::string SendSummaryText(int succeeded, int total) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s (%d/%d)", "SMS 발신 하였습니다.", succeeded, total);
    return buffer;
}

std::string CounterText(int length) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d/%d", length, kCounterMaximum);
    return buffer;
}

std::string JoinDraftRecipients(const RecipientRows& rows) {
    std::string out;
    bool started = false;
    for (const std::string& row : rows) {
        // Leading empty rows are skipped, but every later row, empty or not, gets a slash.
        // Example: rows "", "a", "", "b" give "a//b/", followed by one slash for each remaining
        // row.
        if (!started && row.empty()) continue;
        started = true;
        out += row;
        out += '/';
    }
    return out;
}

RecipientRows SplitDraftRecipients(const std::string& text) {
    RecipientRows rows;
    size_t row = 0;
    size_t start = 0;
    // Pieces fill rows from row 0, so leading empty rows dropped by the join come back shifted. A
    // trailing slash ends the walk once start reaches the end.
    while (start < text.size() && row < rows.size()) {
        const size_t slash = text.find('/', start);
        const size_t end = slash == std::string::npos ? text.size() : slash;
        rows[row++] = text.substr(start, end - start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return rows;
}

bool IsSendFailure(uint64_t wParam, int64_t lParam) {
    // Any failed submission (31 of a send to several, the worker's own
    // result of a single one) and any refused report.
    return wParam != 0 || lParam != 0;
}

void SendBook::Begin(std::vector<std::string> queue) {
    queue_ = std::move(queue);
    failed_.clear();
    total_ = static_cast<int>(queue_.size());
    index_ = 0;
}

std::string SendBook::TakeNext() {
    if (queue_.empty()) return {};
    std::string head = std::move(queue_.front());
    queue_.erase(queue_.begin());
    return head;
}

bool SendBook::AdvanceToNext() {
    // index_ stays at or below total_.
    if (queue_.empty() || index_ >= total_) return false;
    ++index_;
    return true;
}

void SendBook::RecordFailure(const std::string& destination) {
    if (FailedCount() < kRecipientRows) failed_.push_back(destination);
}

void SendBook::Stop(const std::string& current,
                    const std::function<std::string(const std::string&)>& numberForName) {
    // The current destination is recorded as given. Only queued texts go through numberForName,
    // and without that function they are recorded unchanged.
    RecordFailure(current);
    for (const std::string& waiting : queue_)
        RecordFailure(numberForName ? numberForName(waiting) : waiting);
    queue_.clear();
}

void SendBook::Clear() {
    // Only the queue is emptied; total_, index_ and failed_ keep their values, so Succeeded still
    // reports the last send.
    queue_.clear();
}

}  // namespace messaging
