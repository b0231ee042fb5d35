// The bookkeeping of one send to several recipients, apart from the window
// that shows it: the recipient rows checked and queued, who is being sent
// to, who failed, and the texts the progress and summary show. Texts are
// code page 949 like the store; the messages of the window are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace messaging {

inline constexpr int kRecipientRows = 20;
inline constexpr int kMaxRecipientLength = 20;
// The counter under the compose box always shows this maximum.
inline constexpr int kCounterMaximum = 90;

using RecipientRows = std::array<std::string, kRecipientRows>;

struct RecipientQueue {
    std::vector<std::string> queue;
    // 0 when every row passed; else the first row (from 1) whose text is
    // longer than kMaxRecipientLength characters.
    int tooLongRow = 0;
};

// The non-empty rows in order; a row too long ends the walk and queues
// nothing. Rows are code page 949; a character is one or two bytes.
RecipientQueue CollectRecipients(const RecipientRows& rows);

// Characters of a code page 949 text (a double-byte character counts one).
int Cp949Characters(const std::string& text);

// "3번째 번호 : 최대 자리수는 20자 입니다." (UTF-8).
std::string RecipientTooLongText(int row);
// "SMS 발신 하였습니다. (2/3)" (UTF-8).
std::string SendSummaryText(int succeeded, int total);
// "%d/%d" under the compose box: `length` over kCounterMaximum.
std::string CounterText(int length);

// The recipient text of a draft: from the first non-empty row on, every
// row followed by "/" (empty rows after the first keep their places).
std::string JoinDraftRecipients(const RecipientRows& rows);
// A draft's recipient text back into rows: piece k into row k.
RecipientRows SplitDraftRecipients(const std::string& text);

// A result of message 0x5F5 with the recipients present: a refused report
// (wParam 0, lParam non-zero) is a failure like a failed submission.
inline constexpr uint64_t kFailedResult = 31;
bool IsSendFailure(uint64_t wParam, int64_t lParam);

class SendBook {
  public:
    // A send starts: the queue of recipient texts (names or numbers).
    void Begin(std::vector<std::string> queue);
    // The head of the queue, removed from it.
    std::string TakeNext();
    // Another recipient waits and the index is below the total; moves the
    // index on.
    bool AdvanceToNext();
    void RecordFailure(const std::string& destination);
    // "중단": the current destination and every text still queued (through
    // `numberForName`) become failed; the queue is emptied.
    void Stop(const std::string& current,
              const std::function<std::string(const std::string&)>& numberForName);
    void Clear();

    int Total() const { return total_; }
    int Index() const { return index_; }
    const std::vector<std::string>& Queue() const { return queue_; }
    const std::vector<std::string>& Failed() const { return failed_; }
    int FailedCount() const { return static_cast<int>(failed_.size()); }
    int Succeeded() const { return total_ - FailedCount(); }

  private:
    std::vector<std::string> queue_;
    std::vector<std::string> failed_;
    int total_ = 0;
    int index_ = 0;
};

}  // namespace messaging
