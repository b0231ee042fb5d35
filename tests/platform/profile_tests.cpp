/*
 * Tests the INI-style settings functions against real files under a temporary machine root held by
 * each fixture. A bare file name resolves into that root's windows folder, and any other path is
 * taken as given. Reads fall back to caller defaults and are cut to a caller buffer. Writes change
 * only the line they must, and leave the file untouched when they are refused or when the file
 * cannot be read. The last two tests run writers concurrently, in threads and in processes, and
 * check that no key is lost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_root.h"
#include "platform/private_profile.h"
#include "platform/profile_machine_root.h"

namespace {

using namespace std::string_literals;
using namespace platform::profile;
namespace fs = std::filesystem;

// A bare name, so every call below resolves it into the windows folder of the current machine
// root.
constexpr const char* kIni = "HSDPA.INI";

class ProfileFileTest : public ::testing::Test {
  protected:
    // Built from CurrentMachineRoot rather than ResolveProfilePath, so the checks on the file do
    // not depend on the function under test.
    fs::path IniPath() const { return platform::CurrentMachineRoot().WindowsDir() / kIni; }

    // Binary mode keeps line ends exactly as given; this bypasses the write function so that odd
    // content can be planted.
    void Plant(const std::string& contents) const {
        std::ofstream out(IniPath(), std::ios::binary);
        out << contents;
    }

    std::string Contents() const {
        std::ifstream in(IniPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The default "<default>" tells a missing key apart from an empty value. bufferSize counts a
    // terminating byte, so the default of 64 returns at most 63 bytes.
    std::string Read(const char* section, const char* key, size_t bufferSize = 64) const {
        return GetPrivateProfileString(section, key, "<default>", bufferSize, kIni);
    }

    // The temporary root that bare names resolve into, as the first test checks against
    // root_.Root() / "windows".
    zanto_test::ProfileMachineRoot root_;
};

TEST_F(ProfileFileTest, BareNameLivesInWindowsDirAndPathsAreTakenAsGiven) {
    EXPECT_EQ(ResolveProfilePath(kIni), root_.Root() / "windows" / kIni);
    EXPECT_EQ(ResolveProfilePath("/some/where/x.ini"), fs::path("/some/where/x.ini"));

    const fs::path elsewhere = root_.Root() / "other.ini";
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", elsewhere.string()));
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", 64, elsewhere.string()), "v");
    // Writing to an explicit path must not create the default file as well.
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(ProfileFileTest, MissingFileReadsDefaultsCutToTheBuffer) {
    EXPECT_EQ(Read("a", "k"), "<default>");
    // A buffer of 4 keeps 3 bytes, "<de", and a buffer of 0 gives an empty string. Reading never
    // creates the file.
    EXPECT_EQ(Read("a", "k", 4), "<de");
    EXPECT_EQ(Read("a", "k", 0), "");
    EXPECT_EQ(GetPrivateProfileInt("a", "k", 42, kIni), 42);
    EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(ProfileFileTest, FirstWriteCreatesOwnerOnlyFileWithCrLfLines) {
    ASSERT_TRUE(WritePrivateProfileString("username", "text", "user@net", kIni));
    struct stat st {};
    ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
    // Only the owner may read or write the file, and every written line ends in CR LF.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Contents(), "[username]\r\ntext=user@net\r\n");
}

TEST_F(ProfileFileTest, StoredValuesReadBackAsCallersExpect) {
    ASSERT_TRUE(WritePrivateProfileString("Hw", "ver", "1.2f", kIni));
    ASSERT_TRUE(WritePrivateProfileString("comport", "num", "COM3", kIni));
    ASSERT_TRUE(WritePrivateProfileString("chv1", "num", "12345678", kIni));
    ASSERT_TRUE(WritePrivateProfileString("long", "num", "123456789", kIni));
    ASSERT_TRUE(WritePrivateProfileString("min", "text", "", kIni));
    ASSERT_TRUE(WritePrivateProfileString("neg", "num", "-7", kIni));
    // A value of three spaces is planted directly, so the file holds it exactly as written.
    Plant(Contents() + "[blank]\r\nnum=   \r\n");

    EXPECT_EQ(Read("hw", "VER"), "1.2f");
    EXPECT_EQ(Read("comport", "num"), "COM3");
    // "COM3" starts with no digit, so the integer read gives 0 rather than the default 1.
    EXPECT_EQ(GetPrivateProfileInt("comport", "num", 1, kIni), 0);
    // A 9-byte buffer holds 8 characters: the eight-digit value fits whole, and the nine-digit one
    // loses its last digit.
    EXPECT_EQ(Read("chv1", "num", 9), "12345678");
    EXPECT_EQ(Read("long", "num", 9), "12345678");
    // A value that does not start with a digit reads 0, a sign included.
    EXPECT_EQ(GetPrivateProfileInt("neg", "num", 5, kIni), 0);
    // An empty or blank value is present: no default, neither for strings
    // nor for integers (which read it as 0); only a missing key defaults.
    EXPECT_EQ(Read("min", "text"), "");
    EXPECT_EQ(GetPrivateProfileInt("min", "text", 5, kIni), 0);
    EXPECT_EQ(GetPrivateProfileInt("blank", "num", 5, kIni), 0);
    EXPECT_EQ(GetPrivateProfileInt("min", "missing", 5, kIni), 5);
    EXPECT_NE(Contents().find("[min]\r\ntext=\r\n"), std::string::npos);
}

TEST_F(ProfileFileTest, RewritingKeepsEveryOtherLineByteForByte) {
    const std::string before =
        "; settings of the data card\n"
        "[Curdir]\r\n"
        "dir=/opt/zanto/\r\n"
        "[Vendor Extra]\n"
        "magic = 0x1F ; keep me\n"
        "no equals sign here\n"
        "[comport]\r\n"
        "Num=3\r\n"
        "\r\n"
        "[tail\n";
    Plant(before);
    // Section and key names match without regard to case. The existing "Num" line keeps its
    // spelling and CR LF, and only its value changes. The new key goes after the last line of
    // [Curdir], before the next header. Comments, LF-only lines, a line without '=' and the
    // unclosed "[tail" stay byte for byte.
    ASSERT_TRUE(WritePrivateProfileString("COMPORT", "num", "5", kIni));
    ASSERT_TRUE(WritePrivateProfileString("curdir", "extra", "x", kIni));
    EXPECT_EQ(Contents(),
              "; settings of the data card\n"
              "[Curdir]\r\n"
              "dir=/opt/zanto/\r\n"
              "extra=x\r\n"
              "[Vendor Extra]\n"
              "magic = 0x1F ; keep me\n"
              "no equals sign here\n"
              "[comport]\r\n"
              "Num=5\r\n"
              "\r\n"
              "[tail\n");
    EXPECT_EQ(Read("curdir", "dir"), "/opt/zanto/");
}

TEST_F(ProfileFileTest, UnreadableFilesReadAsDefaultsAndAreNeverReplaced) {
    // A directory and a FIFO under the name, and a file far too large for a
    // settings file: none of them may be read, hang the caller or be lost.
    fs::create_directories(IniPath());
    // A directory at the path reads as defaults, and a write fails without removing it.
    EXPECT_EQ(Read("a", "k"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", kIni));
    EXPECT_TRUE(fs::is_directory(IniPath()));
    fs::remove(IniPath());

    // A FIFO with no writer must also read as defaults without the call waiting on it, and it
    // stays in place.
    ASSERT_EQ(::mkfifo(IniPath().c_str(), 0600), 0);
    EXPECT_EQ(Read("a", "k"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", kIni));
    EXPECT_TRUE(fs::is_fifo(IniPath()));
    fs::remove(IniPath());

    // Over 8 MiB in total, so the file is refused even though the key sits on its second line. The
    // size check shows the file was left whole.
    const std::string huge = "[a]\nk=big\n" + std::string(8 << 20, 'x');
    Plant(huge);
    EXPECT_EQ(Read("a", "k"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", kIni));
    EXPECT_EQ(fs::file_size(IniPath()), huge.size());
}

TEST_F(ProfileFileTest, RefusedWritesChangeNothing) {
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "old", kIni));
    const std::string before = Contents();
    // A value with line breaks that would add a section, a key containing '=', a section
    // containing ']' and an empty file name are all refused, and none of them touches the file.
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v\r\n[evil]\r\nx=1", kIni));
    EXPECT_FALSE(WritePrivateProfileString("a", "k=1", "v", kIni));
    EXPECT_FALSE(WritePrivateProfileString("a]", "k", "v", kIni));
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", ""));
    EXPECT_EQ(Contents(), before);

    const fs::path noFolder = root_.Root() / "missing" / "x.ini";
    // A missing folder is not created for the file.
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", noFolder.string()));
    EXPECT_FALSE(fs::exists(noFolder.parent_path()));
}

TEST_F(ProfileFileTest, BadContentNeverCrashesAndStaysInPlace) {
    const std::string longValue(2 << 20, 'v');
    // The s suffix keeps the NUL byte inside the string, and reading "bin" stops at that NUL, so
    // it reads empty.
    const std::string before = "[a]\nlong=" + longValue + "\nbin=\0\x01\xff\n[broken\nnoequals\n"s;
    Plant(before);
    // A buffer of 11 keeps 10 of the 2 MiB of 'v'. A buffer one larger than the value returns it
    // whole, unlike the 8 MiB file refused above.
    EXPECT_EQ(Read("a", "long", 11), "vvvvvvvvvv");
    EXPECT_EQ(GetPrivateProfileString("a", "long", "", longValue.size() + 1, kIni), longValue);
    EXPECT_EQ(Read("a", "bin"), "");
    // "noequals" has no '=', so it is no key. "[broken" has no ']', so it opens no section named
    // broken.
    EXPECT_EQ(Read("a", "noequals"), "<default>");
    EXPECT_EQ(Read("broken", "noequals"), "<default>");
    // Because "[broken" opens nothing, section a runs to the end of the file, so the new key is
    // appended after "noequals" and every earlier byte stays.
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "v", kIni));
    EXPECT_EQ(Contents(), before + "k=v\r\n");
}

// Each writer adds its own keys; a lost update would drop keys of the other.
void WriteKeys(const std::string& prefix, int count) {
    // Return values are ignored; ExpectAllKeys later catches any write that failed or was lost.
    for (int i = 0; i < count; ++i)
        WritePrivateProfileString("race", prefix + std::to_string(i), std::to_string(i), kIni);
}

void ExpectAllKeys(const std::string& prefix, int count) {
    // The default "lost" makes a missing key show up in the failure message together with its
    // name.
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(GetPrivateProfileString("race", prefix + std::to_string(i), "lost", 16, kIni),
                  std::to_string(i))
            << prefix << i;
}

TEST_F(ProfileFileTest, TwoThreadsWritingLoseNothing) {
    constexpr int kKeys = 100;
    // Both threads edit the same file at once. Every key surviving shows that no write replaced
    // the file from a stale copy of its contents.
    std::thread first(WriteKeys, "first", kKeys);
    std::thread second(WriteKeys, "second", kKeys);
    first.join();
    second.join();
    ExpectAllKeys("first", kKeys);
    ExpectAllKeys("second", kKeys);
}

TEST_F(ProfileFileTest, TwoProcessesWritingLoseNothing) {
    constexpr int kKeys = 100;
    // The pipe holds the child back until the parent is about to write, so both processes write at
    // nearly the same time.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        char start;
        // The child exits with 2 if the start byte never arrives, which fails the status check
        // below.
        if (::read(go[0], &start, 1) != 1) ::_exit(2);
        WriteKeys("child", kKeys);
        ::_exit(0);
    }
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    WriteKeys("parent", kKeys);
    int status = 0;
    // All of the child's writes are done before any key is checked.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ExpectAllKeys("child", kKeys);
    ExpectAllKeys("parent", kKeys);
}

}  // namespace
