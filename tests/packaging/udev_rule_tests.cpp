// The modem's udev rule, run against the devices a plugged modem shows (and
// others), and the helper it runs to bind the USB serial driver.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packaging/udev_rules.h"

namespace {

namespace fs = std::filesystem;
using udevtest::Device;
using udevtest::Outcome;
using udevtest::Rules;

// The rule file and helper are read from the source tree under ZANTO_PACKAGING_DIR.
// kHelperInstalled is the path the rule's RUN must name, not where the test runs the helper from.
const fs::path kRuleFile = fs::path(ZANTO_PACKAGING_DIR) / "udev" / "60-zanto-modem.rules";
const fs::path kHelper = fs::path(ZANTO_PACKAGING_DIR) / "udev" / "zanto-serial-bind";
constexpr const char* kHelperInstalled = "/usr/lib/zanto/zanto-serial-bind";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A parse failure is reported by EXPECT_TRUE and the test goes on with the rules parsed from an
// empty text. That parse always succeeds with no rules, so later assertions fail instead of
// dereferencing an empty optional.
Rules LoadRules() {
    std::string error;
    std::optional<Rules> rules = Rules::Parse(FileText(kRuleFile), error);
    EXPECT_TRUE(rules) << error;
    return rules ? *rules : *Rules::Parse("", error);
}

// The devices of one plugged USB device: the device, its interface 0 and
// the tty of that interface.
struct Plugged {
    // The chain is tty → port → interface → USB device → hub, with each parent pointer aimed at a
    // member of this object. Vendor and product are upper-cased in MODALIAS but the interface
    // class is not, so ("3f9c", "8832") gives "usb:v3F9Cp8832d0000dc00dsc00dp00icffiscffipffin00".
    Plugged(const std::string& vendor, const std::string& product,
            const std::string& interfaceClass = "ff") {
        usbDevice = {"1-2",
                     "usb",
                     {{"idVendor", vendor}, {"idProduct", product}},
                     {{"DEVTYPE", "usb_device"}},
                     &hub};
        usbInterface = {
            "1-2:1.0",
            "usb",
            {{"bInterfaceClass", interfaceClass}, {"bInterfaceNumber", "00"}},
            {{"DEVTYPE", "usb_interface"},
             {"MODALIAS", "usb:v" + Upper(vendor) + "p" + Upper(product) + "d0000dc00dsc00dp00ic" +
                              interfaceClass + "isc" + interfaceClass + "ipffin00"}},
            &usbDevice};
        port = {"ttyUSB0", "usb-serial", {{"port_number", "0"}}, {}, &usbInterface};
        tty = {"ttyUSB0", "tty", {}, {{"DEVNAME", "/dev/ttyUSB0"}}, &port};
    }
    static std::string Upper(std::string text) {
        // toupper is passed an unsigned char value because a negative char argument is undefined
        // behaviour.
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    // hub has no parent and ends every chain that the parent keys walk.
    Device hub{"usb1", "usb", {{"idVendor", "1d6b"}, {"idProduct", "0002"}}, {}, nullptr};
    Device usbDevice, usbInterface, port, tty;
};

// For each product and each of add, change and bind, the tty must be tagged for uaccess and
// systemd, ignored by the modem managers and must want the bridge service, with no RUN.
TEST(UdevRuleTest, TheModemsTtysAreTheUsersAndNoOtherManagersAndStartTheBridge) {
    const Rules rules = LoadRules();
    for (const char* product : {"8831", "8832", "8833", "8841"}) {
        SCOPED_TRACE(product);
        const Plugged modem("3f9c", product);
        for (const char* action : {"add", "change", "bind"}) {
            SCOPED_TRACE(action);
            const Outcome outcome = rules.Apply(action, modem.tty);
            EXPECT_TRUE(outcome.tags.count("uaccess"));
            EXPECT_TRUE(outcome.tags.count("systemd"));
            EXPECT_EQ(outcome.properties.at("ID_MM_DEVICE_IGNORE"), "1");
            EXPECT_EQ(outcome.properties.at("SYSTEMD_USER_WANTS"), "zanto-devbridge.service");
            EXPECT_TRUE(outcome.run.empty());
        }
        // The modem managers also look at the USB device and its interfaces.
        EXPECT_EQ(rules.Apply("add", modem.usbDevice).properties.count("ID_MM_DEVICE_IGNORE"), 1u);
        EXPECT_EQ(rules.Apply("add", modem.usbInterface).properties.count("ID_MM_DEVICE_IGNORE"),
                  1u);
    }
}

TEST(UdevRuleTest, EachVendorInterfaceOfAPluggedModemRunsTheDriverBinding) {
    const Rules rules = LoadRules();
    for (const char* product : {"8831", "8832", "8833", "8841"}) {
        SCOPED_TRACE(product);
        const Plugged modem("3f9c", product);
        // On add, each interface runs the installed helper once with its MODALIAS as the one word
        // after a space.
        const Outcome outcome = rules.Apply("add", modem.usbInterface);
        ASSERT_EQ(outcome.run.size(), 1u);
        EXPECT_EQ(outcome.run[0], std::string(kHelperInstalled) + " " +
                                      modem.usbInterface.properties.at("MODALIAS"));
        EXPECT_TRUE(outcome.tags.empty());  // an interface has no node to give
    }
    // Not for a storage interface of the modem, not on removal, not for the
    // USB device as a whole.
    EXPECT_TRUE(rules.Apply("add", Plugged("3f9c", "8832", "08").usbInterface).run.empty());
    // Interface class 08 does not trigger the helper, and neither does removal or the USB device
    // itself.
    EXPECT_TRUE(rules.Apply("remove", Plugged("3f9c", "8832").usbInterface).run.empty());
    EXPECT_TRUE(rules.Apply("add", Plugged("3f9c", "8832").usbDevice).run.empty());
}

TEST(UdevRuleTest, OtherDevicesAreLeftAlone) {
    const Rules rules = LoadRules();
    const Device serialPort{"ttyS0", "tty", {}, {}, nullptr};
    struct Case {
        const char* name;
        Plugged device;
    };
    // Unlisted products of the same vendor and a listed product number under another vendor get
    // nothing at any level. Neither does a plain tty with no parent chain.
    const Case cases[] = {{"the maker's other product", Plugged("3f9c", "8850")},
                          {"the generic driver's product", Plugged("3f9c", "8830")},
                          {"another maker's 8832", Plugged("12d1", "8832")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Device* device : {&c.device.usbDevice, &c.device.usbInterface, &c.device.tty}) {
            const Outcome outcome = rules.Apply("add", *device);
            EXPECT_TRUE(outcome.tags.empty());
            EXPECT_TRUE(outcome.properties.empty());
            EXPECT_TRUE(outcome.run.empty());
        }
    }
    const Outcome outcome = rules.Apply("add", serialPort);
    EXPECT_TRUE(outcome.tags.empty() && outcome.properties.empty() && outcome.run.empty());
}

TEST(UdevRuleTest, UdevadmVerifiesTheRuleWhereItCan) {
    // The test is skipped when udevadm has no verify command. --resolve-names=never keeps the
    // check from depending on the host's user and group names.
    if (std::system("udevadm verify --help >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "udevadm verify is not available here";
    const std::string command = "udevadm verify --resolve-names=never '" + kRuleFile.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The helper with /sys, modprobe and the lock file standing in.
class SerialBindTest : public ::testing::Test {
  protected:
    SerialBindTest() {
        std::string pattern = (fs::temp_directory_path() / "zanto-bind-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the buffer now holds the unique directory's
        // name.
        base_ = ::mkdtemp(pattern.data());
        newId_ = base_ / "sys" / "bus" / "usb-serial" / "drivers" / "option1" / "new_id";
        fs::create_directories(newId_.parent_path());
        // An empty new_id under drivers/option1 stands for the serial driver being present.
        std::ofstream(newId_) << "";
        // modprobe: logs its arguments; resolves the alias when KNOWN is set.
        modprobe_ = base_ / "modprobe";
        // The script logs each argument list and prints "option" for --resolve-alias only when
        // KNOWN is set in its environment.
        std::ofstream(modprobe_) << "#!/bin/sh\n"
                                    "echo \"$*\" >>\"" +
                                        (base_ / "modprobe.log").string() +
                                        "\"\n"
                                        "if [ \"$1\" = --resolve-alias ] && [ -n \"${KNOWN:-}\" ]; "
                                        "then echo option; fi\n"
                                        "exit 0\n";
        // owner_all includes execute, which the helper needs to run the script.
        fs::permissions(modprobe_, fs::perms::owner_all);
    }
    ~SerialBindTest() override { fs::remove_all(base_); }

    int Run(const std::string& modalias, bool known = false) {
        // The helper gets the paths through ZANTO_SYSFS, ZANTO_MODPROBE and ZANTO_LOCK. The
        // modalias is wrapped in single quotes, so the outer sh passes it through unexpanded.
        const std::string command =
            std::string(known ? "KNOWN=1 " : "") + "ZANTO_SYSFS='" + (base_ / "sys").string() +
            "' ZANTO_MODPROBE='" + modprobe_.string() + "' ZANTO_LOCK='" +
            (base_ / "lock").string() + "' sh '" + kHelper.string() + "' '" + modalias + "'";
        const int status = std::system(command.c_str());
        // The helper's exit code is returned, or -1 when it did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string NewIds() const { return FileText(newId_); }
    std::string ModprobeLog() const { return FileText(base_ / "modprobe.log"); }

    fs::path base_;
    fs::path newId_;
    fs::path modprobe_;
};

constexpr const char* k8832 = "usb:v3F9Cp8832d0000dc00dsc00dp00icFFiscFFipFFin02";

// The first run writes one lower-case line "3f9c 8832 ff" and calls modprobe with -b option. A
// second run and another interface (in00) leave that single line unchanged.
TEST_F(SerialBindTest, AnUnknownProductIsTaughtToTheSerialDriverOnce) {
    EXPECT_EQ(Run(k8832), 0);
    EXPECT_EQ(NewIds(), "3f9c 8832 ff\n");
    EXPECT_NE(ModprobeLog().find("-b option"), std::string::npos);
    // The other interfaces, and the next plug: the id is there already.
    EXPECT_EQ(Run(k8832), 0);
    EXPECT_EQ(Run("usb:v3F9Cp8832d0000dc00dsc00dp00icFFiscFFipFFin00"), 0);
    EXPECT_EQ(NewIds(), "3f9c 8832 ff\n");
}

// With KNOWN set the alias resolves to a module, so new_id stays empty and no -b option call is
// made.
TEST_F(SerialBindTest, AProductTheKernelKnowsIsLeftToTheKernel) {
    EXPECT_EQ(Run(k8832, true), 0);
    EXPECT_EQ(NewIds(), "");
    EXPECT_EQ(ModprobeLog().find("-b option"), std::string::npos);
}

TEST_F(SerialBindTest, OnlyTheModemsProductsAreEverBound) {
    // A wrong product or vendor, an empty string, a cut-off alias, a five-digit product and
    // lower-case hex all exit 0. An empty log shows that modprobe was not even asked to resolve an
    // alias.
    for (const char* modalias : {"usb:v3F9Cp8850d0000dc00dsc00dp00icFFiscFFipFFin00",
                                 "usb:v12D1p8832d0000dc00dsc00dp00icFFiscFFipFFin00", "",
                                 "usb:v3F9Cp8832", "usb:v3F9Cp88321d0000", "usb:v3f9cp8832d0000"}) {
        SCOPED_TRACE(modalias);
        EXPECT_EQ(Run(modalias), 0);
    }
    EXPECT_EQ(NewIds(), "");
    EXPECT_EQ(ModprobeLog(), "");
}

TEST_F(SerialBindTest, TheModaliasIsOnlyEverAnArgument) {
    const fs::path injected = base_ / "injected";
    // The file's absence shows the helper does not evaluate the text, while the valid prefix still
    // produces the id line.
    EXPECT_EQ(Run("usb:v3F9Cp8832d$(touch " + injected.string() + ")"), 0);
    EXPECT_FALSE(fs::exists(injected));
    EXPECT_EQ(NewIds(), "3f9c 8832 ff\n");
}

TEST_F(SerialBindTest, WithoutTheSerialDriverNothingIsWritten) {
    // With the sysfs tree gone the helper still exits 0 and creates no new_id.
    fs::remove_all(base_ / "sys");
    EXPECT_EQ(Run(k8832), 0);
    EXPECT_FALSE(fs::exists(newId_));
}

}  // namespace
