/*
 * Tests the value functions on keys in the fixture root. It covers reading back through a fresh
 * handle, the exact text left in a key's values.reg file, and case-insensitive names that keep
 * their first spelling. It also covers the QueryValue size protocol, QueryString's buffer limit,
 * and the status codes for closed handles and missing rights. The last test damages the file by
 * hand and shows that reads skip the bad lines and the next write rewrites the file cleanly. Empty
 * or unreadable text means no values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/registry_value_store.h"
#include "registry_test_root.h"

namespace {

using namespace platform::reg;
namespace fs = std::filesystem;

constexpr const char* kEnum = "SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum";

class RegistryValues : public zanto_test::RegistryTest {};

TEST_F(RegistryValues, DwordAndStringReadBackThroughAFreshHandle) {
    {
        // The writer is closed at the end of this scope, so the reads below go through a separate
        // handle.
        Key key = Create(kEnum, kWrite);
        EXPECT_EQ(SetDword(key, "Count", 2), kSuccess);
        EXPECT_EQ(SetString(key, "0", "USB\\Vid_3f9c&Pid_8831&MI_02\\6&1a2b&0&0002"), kSuccess);
    }
    Key key;
    ASSERT_EQ(OpenKey(nullptr, kEnum, kQueryValue, key), kSuccess);
    uint32_t count = 0;
    EXPECT_EQ(QueryDword(key, "Count", count), kSuccess);
    EXPECT_EQ(count, 2u);
    std::string instance;
    EXPECT_EQ(QueryString(key, "0", instance), kSuccess);
    EXPECT_EQ(instance, "USB\\Vid_3f9c&Pid_8831&MI_02\\6&1a2b&0&0002");
    // The file is the documented, human-readable text.
    EXPECT_EQ(platform::ReadWholeFile(Hklm("SYSTEM/CurrentControlSet/Services/vmusbser/Enum") /
                                      "values.reg"),
              "\"Count\"=dword:00000002\n"
              "\"0\"=\"USB\\\\Vid_3f9c&Pid_8831&MI_02\\\\6&1a2b&0&0002\"\n");
}

TEST_F(RegistryValues, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    Key key = Create("Params");
    ASSERT_EQ(SetString(key, "PortName", "COM7"), kSuccess);
    // This write finds the existing name under other case, so it replaces the value but keeps the
    // spelling "PortName".
    ASSERT_EQ(SetString(key, "PORTNAME", "COM12"), kSuccess);
    std::string port;
    EXPECT_EQ(QueryString(key, "portname", port), kSuccess);
    EXPECT_EQ(port, "COM12");
    std::vector<std::string> names;
    EXPECT_EQ(EnumValueNames(key, names), kSuccess);
    EXPECT_EQ(names, std::vector<std::string>{"PortName"});
}

TEST_F(RegistryValues, QueryValueReportsSizesLikeTheCallersBufferSeesThem) {
    Key key = Create("Params");
    ASSERT_EQ(SetString(key, "PortName", "COM12"), kSuccess);
    ASSERT_EQ(SetDword(key, "Count", 0x01020304), kSuccess);

    // A null buffer only reports type and size; strings count their zero.
    ValueType type{};
    uint32_t size = 0;
    // "COM12" is 5 bytes, and the size counts its zero terminator: 6.
    EXPECT_EQ(QueryValue(key, "PortName", &type, nullptr, &size), kSuccess);
    EXPECT_EQ(type, ValueType::String);
    EXPECT_EQ(size, 6u);

    // Too small: kMoreData, the needed size, and the buffer left alone.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    size = 5;
    // A size of 5 is one short, so the call fails with kMoreData and reports the needed 6 without
    // writing into the buffer.
    EXPECT_EQ(QueryValue(key, "PortName", &type, buffer, &size), kMoreData);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, 'x'));

    size = 6;  // exactly enough
    EXPECT_EQ(QueryValue(key, "PortName", nullptr, buffer, &size), kSuccess);
    // The string is copied with its terminating zero.
    EXPECT_EQ(std::string(buffer, 6), std::string("COM12\0", 6));

    uint8_t dword[4] = {};
    size = sizeof dword;
    EXPECT_EQ(QueryValue(key, "Count", &type, dword, &size), kSuccess);
    EXPECT_EQ(type, ValueType::Dword);
    EXPECT_EQ(size, 4u);
    // 0x01020304 is laid out low byte first: 04 03 02 01.
    EXPECT_EQ(dword[0], 0x04);  // little-endian, as the callers read it
    EXPECT_EQ(dword[3], 0x01);

    // A data buffer without a size pointer is refused.
    EXPECT_EQ(QueryValue(key, "Count", &type, dword, nullptr), kInvalidParameter);
    EXPECT_EQ(QueryValue(key, "Missing", &type, nullptr, &size), kFileNotFound);
}

TEST_F(RegistryValues, QueryStringActsLikeAFixedBuffer) {
    Key key = Create("Params");
    ASSERT_EQ(SetString(key, "Text", "abcd"), kSuccess);
    ASSERT_EQ(SetDword(key, "Number", 7), kSuccess);
    struct Case {
        uint32_t bufferSize;
        long expected;
    };
    // The size counts the zero, so "abcd" needs 5. With 4 or 0 the call returns kMoreData and
    // leaves `value` as it was.
    for (Case c : {Case{5, kSuccess}, Case{4, kMoreData}, Case{0, kMoreData}}) {
        std::string value = "untouched";
        EXPECT_EQ(QueryString(key, "Text", value, c.bufferSize), c.expected) << c.bufferSize;
        EXPECT_EQ(value, c.expected == kSuccess ? "abcd" : "untouched");
    }
    std::string text;
    uint32_t number = 0;
    // Reading a value as the other type is refused with kInvalidParameter.
    EXPECT_EQ(QueryString(key, "Number", text), kInvalidParameter);
    EXPECT_EQ(QueryDword(key, "Text", number), kInvalidParameter);
}

TEST_F(RegistryValues, DeleteValueRemovesOnlyThatValue) {
    Key key = Create("Params");
    ASSERT_EQ(SetDword(key, "A", 1), kSuccess);
    ASSERT_EQ(SetDword(key, "B", 2), kSuccess);
    EXPECT_EQ(DeleteValue(key, "a"), kSuccess);
    // The first delete matched "A" through "a", so there is nothing left to delete.
    EXPECT_EQ(DeleteValue(key, "A"), kFileNotFound);
    std::vector<std::string> names;
    EXPECT_EQ(EnumValueNames(key, names), kSuccess);
    EXPECT_EQ(names, std::vector<std::string>{"B"});
}

TEST_F(RegistryValues, ClosedKeyAndMissingRightsAreRefused) {
    Key closed;
    uint32_t number = 0;
    std::string text;
    std::vector<std::string> names;
    platform::Event event;
    // A default Key was never opened, and every call on it returns kBadKey.
    EXPECT_EQ(QueryDword(closed, "A", number), kBadKey);
    EXPECT_EQ(QueryString(closed, "A", text), kBadKey);
    EXPECT_EQ(SetDword(closed, "A", 1), kBadKey);
    EXPECT_EQ(SetString(closed, "A", "x"), kBadKey);
    EXPECT_EQ(DeleteValue(closed, "A"), kBadKey);
    EXPECT_EQ(EnumKey(closed, 0, text), kBadKey);
    EXPECT_EQ(EnumValueNames(closed, names), kBadKey);
    EXPECT_EQ(NotifyChangeKeyValue(closed, Subtree::KeyOnly, kNotifyLastSet, event), kBadKey);
    EXPECT_EQ(GetKeyMode(closed, number), kBadKey);
    EXPECT_EQ(SetKeyMode(closed, 0700), kBadKey);
    Key child;
    EXPECT_EQ(OpenKey(&closed, "X", kRead, child), kBadKey);
    EXPECT_EQ(CreateKey(&closed, "X", kRead, child), kBadKey);
    EXPECT_EQ(DeleteKey(&closed, "X"), kBadKey);

    // A key that was open and is closed again is just as dead.
    Key once = Create("Params");
    once.Close();
    EXPECT_FALSE(once.IsOpen());
    EXPECT_EQ(SetDword(once, "A", 1), kBadKey);

    Key readOnly;
    // Create here only opens the existing key, and the returned handle is discarded.
    Create("Params");
    ASSERT_EQ(OpenKey(nullptr, "Params", kQueryValue, readOnly), kSuccess);
    // A query-only handle is refused for writing, for deleting, for enumerating sub-keys, for
    // arming a watch and for changing the mode.
    EXPECT_EQ(SetDword(readOnly, "A", 1), kAccessDenied);
    EXPECT_EQ(DeleteValue(readOnly, "A"), kAccessDenied);
    EXPECT_EQ(EnumKey(readOnly, 0, text), kAccessDenied);
    EXPECT_EQ(NotifyChangeKeyValue(readOnly, Subtree::KeyOnly, kNotifyLastSet, event),
              kAccessDenied);
    EXPECT_EQ(SetKeyMode(readOnly, 0777), kAccessDenied);

    Key writeOnly;
    ASSERT_EQ(OpenKey(nullptr, "Params", kSetValue, writeOnly), kSuccess);
    EXPECT_EQ(SetDword(writeOnly, "A", 1), kSuccess);
    // A set-only handle can write but cannot read values or list their names.
    EXPECT_EQ(QueryDword(writeOnly, "A", number), kAccessDenied);
    EXPECT_EQ(EnumValueNames(writeOnly, names), kAccessDenied);
}

TEST_F(RegistryValues, DamagedValueFileLosesOnlyTheDamagedLines) {
    Key key = Create("Params");
    ASSERT_EQ(SetDword(key, "Count", 1), kSuccess);
    const fs::path file = Hklm("Params") / "values.reg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        // The appended text holds an unreadable line, a dword cut short, one good string and a
        // string cut off without its closing quote or newline.
        out << "\x01\x02 binary junk \xff\n\"Half\"=dword:00\n\"Port\"=\"COM3\"\n\"Cut\"=\"abc";
    }
    uint32_t count = 0;
    std::string port;
    EXPECT_EQ(QueryDword(key, "Count", count), kSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(QueryString(key, "Port", port), kSuccess);
    EXPECT_EQ(port, "COM3");
    EXPECT_EQ(QueryDword(key, "Half", count), kFileNotFound);
    EXPECT_EQ(QueryString(key, "Cut", port), kFileNotFound);

    // The next write leaves a clean file with everything that could be read.
    ASSERT_EQ(SetDword(key, "Count", 2), kSuccess);
    // The rewrite holds only the values that parsed: Count is updated in place and Port is kept.
    EXPECT_EQ(platform::ReadWholeFile(file), "\"Count\"=dword:00000002\n\"Port\"=\"COM3\"\n");

    {
        // The library's exclusive lock on the key's lock file is taken before replacing the file,
        // as a writer would.
        platform::FileLock lock(LockFileOf(file.parent_path()), platform::LockKind::Exclusive);
        ASSERT_TRUE(platform::WriteFileAtomically(lock, file, ""));
    }
    // An empty file parses as no values, so Count is gone.
    EXPECT_EQ(QueryDword(key, "Count", count), kFileNotFound);
}

}  // namespace
