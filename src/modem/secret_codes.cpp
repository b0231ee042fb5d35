/*
 * Holds the codes a dialog collected behind a mutex until one command takes them. The stored bytes
 * are overwritten whenever they are replaced, taken or cleared.
 */
#include "modem/secret_codes.h"

#include <string.h>

#include "settings/settings_catalogue.h"

namespace modem {

void WipeString(std::string& text) {
    // clear() alone leaves the old characters in the string's buffer, so they are zeroed first.
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

EnteredCodes::~EnteredCodes() {
    Wipe();
}

void EnteredCodes::Wipe() {
    WipeString(first);
    WipeString(second);
}

SecretCodes::~SecretCodes() {
    Clear();
}

void SecretCodes::Store(const EnteredCodes& codes) {
    std::lock_guard lock(mutex_);
    // The previous codes are wiped before the new ones replace them.
    stored_.Wipe();
    stored_.first = codes.first.substr(0, kMaxCodeDigits);
    stored_.second = codes.second.substr(0, kMaxCodeDigits);
    firstSet_ = secondSet_ = true;
}

EnteredCodes SecretCodes::Take(CodeUse use) {
    std::lock_guard lock(mutex_);
    EnteredCodes taken;
    taken.first = firstSet_ ? stored_.first : settings::kDefaultPin;
    if (secondSet_)
        taken.second = stored_.second;
    else
        taken.second = use == CodeUse::Unblock ? "" : settings::kDefaultPin;
    stored_.Wipe();
    firstSet_ = secondSet_ = false;
    return taken;
}

void SecretCodes::Clear() {
    std::lock_guard lock(mutex_);
    stored_.Wipe();
    firstSet_ = secondSet_ = false;
}

}  // namespace modem
