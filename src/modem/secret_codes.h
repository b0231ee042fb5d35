// The PIN and unblock codes on their way from a dialog to the USIM command
// that sends them. They stay in memory only, are wiped when taken, and the
// usual defaults apply when nothing was entered.
#pragma once

#include <mutex>
#include <string>

namespace modem {

inline constexpr size_t kMaxCodeDigits = 8;

// What a PIN dialog collected: the first code ("chv1": the PIN, or the new
// PIN of an unblock) and the second ("chv1_temp": the new PIN of a change,
// the unblock code of an unblock).
struct EnteredCodes {
    std::string first;
    std::string second;
    ~EnteredCodes();
    void Wipe();
};

// Which defaults a command applies to codes nobody entered.
enum class CodeUse { Verify, Change, Unblock };

class SecretCodes {
  public:
    ~SecretCodes();
    // Keeps the codes (cut to 8 characters) for the next USIM code command.
    void Store(const EnteredCodes& codes);
    // The codes for one command, with the defaults for missing ones (7415
    // for the PIN and a new PIN, empty for an unblock code); wipes them.
    EnteredCodes Take(CodeUse use);
    void Clear();

  private:
    std::mutex mutex_;
    EnteredCodes stored_;
    bool firstSet_ = false;
    bool secondSet_ = false;
};

// Overwrites a string's bytes before it is released.
void WipeString(std::string& text);

}  // namespace modem
