// The registry's value file ("values.reg"), which other programs and hands
// may have written: whatever it holds, what the program reads and writes
// back reads back the same, and a value set and read back is itself.
//
// Input: a type byte, a name and a value (each one length byte and its
// bytes), then the file text.
#include <string>

#include "fuzz_check.h"
#include "platform/registry_names.h"
#include "platform/registry_value_file.h"

namespace {

using platform::reg::StoredValue;
using platform::reg::ValueList;
using platform::reg::ValueType;

bool SameValue(const StoredValue& a, const StoredValue& b) {
    if (a.type != b.type) return false;
    return a.type == ValueType::Dword ? a.dword == b.dword : a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zfuzz::InputReader input(data, size);
    const bool dword = (input.Byte() & 1) != 0;
    const std::string name(input.ShortText());
    const std::string text(input.ShortText());
    const std::string_view file = input.Rest();

    // What was read is written so that it reads back as the same list.
    const ValueList read = ValueList::Parse(file);
    const std::string written = read.Format();
    const ValueList reread = ValueList::Parse(written);
    FUZZ_CHECK(reread.Values().size() == read.Values().size());
    for (size_t i = 0; i < read.Values().size(); ++i) {
        FUZZ_CHECK(reread.Values()[i].name == read.Values()[i].name);
        FUZZ_CHECK(SameValue(reread.Values()[i], read.Values()[i]));
    }
    FUZZ_CHECK(reread.Format() == written);

    // No two stored names are the same key.
    for (size_t i = 0; i < read.Values().size(); ++i)
        for (size_t j = i + 1; j < read.Values().size(); ++j)
            FUZZ_CHECK(
                !platform::reg::EqualsIgnoringCase(read.Values()[i].name, read.Values()[j].name));

    // A value set and written reads back as itself; the others stay.
    uint32_t number = 0;
    for (size_t i = 0; i < text.size() && i < 4; ++i)
        number |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    const StoredValue value =
        dword ? StoredValue::Dword(name, number) : StoredValue::String(name, text);
    ValueList changed = read;
    changed.Set(value);
    const ValueList back = ValueList::Parse(changed.Format());
    const StoredValue* found = back.Find(name);
    FUZZ_CHECK(found != nullptr && SameValue(*found, value));
    for (const StoredValue& other : read.Values()) {
        if (platform::reg::EqualsIgnoringCase(other.name, name)) continue;
        const StoredValue* kept = back.Find(other.name);
        FUZZ_CHECK(kept != nullptr && SameValue(*kept, other));
    }

    // And removed, it is gone.
    FUZZ_CHECK(changed.Remove(name));
    FUZZ_CHECK(ValueList::Parse(changed.Format()).Find(name) == nullptr);
    return 0;
}
