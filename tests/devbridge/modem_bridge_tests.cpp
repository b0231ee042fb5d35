// The bridge on fixture trees: what it registers is what the simulator
// registers, port discovery and the presence watch see the modems come and
// go, and nothing is registered for devices that are not the modem.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "devbridge/device_ids.h"
#include "devbridge/modem_bridge.h"
#include "devbridge/sysfs_fixture.h"
#include "devbridge/usb_modem.h"
#include "modem/port_search.h"
#include "modem_simulator.h"
#include "platform/com_names.h"
#include "platform/event.h"
#include "platform/registry.h"
#include "support/recording_message_boxes.h"
#include "support/temp_machine_root.h"

namespace devbridge {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::reg;
using devbridgetest::FixtureInterface;
using devbridgetest::ModemInterfaces;
using devbridgetest::SysfsFixture;
using devices::UsbInterface;

// Prefix of device instance keys; the paths from InstancePath are appended to it.
constexpr const char* kEnum = "SYSTEM\\CurrentControlSet\\Enum\\";

std::string ListKey(const char* service) {
    return std::string("SYSTEM\\CurrentControlSet\\Services\\") + service + "\\Enum";
}

// nullopt when the list key itself is absent. Tests use EXPECT_FALSE for "never created" and 0u
// for "created but emptied".
std::optional<uint32_t> Count(const char* service) {
    reg::Key key;
    uint32_t count = 0;
    if (reg::OpenKey(nullptr, ListKey(service), reg::kRead, key) != reg::kSuccess ||
        reg::QueryDword(key, "Count", count) != reg::kSuccess)
        return std::nullopt;
    return count;
}

std::optional<std::string> StringValue(const std::string& keyPath, const std::string& name) {
    reg::Key key;
    std::string value;
    if (reg::OpenKey(nullptr, keyPath, reg::kRead, key) != reg::kSuccess ||
        reg::QueryString(key, name, value) != reg::kSuccess)
        return std::nullopt;
    return value;
}

// True when the dosdevices directory is absent or empty, since a bridge that registered nothing
// may never have created it.
bool NoComNames(const fs::path& root) {
    return !fs::exists(root / "dosdevices") || fs::is_empty(root / "dosdevices");
}

// Opens for reading only to learn whether the key exists; the key is not used.
bool KeyExists(const std::string& keyPath) {
    reg::Key key;
    return reg::OpenKey(nullptr, keyPath, reg::kRead, key) == reg::kSuccess;
}

// Reads values "0" to Count-1. A missing value shows up as "?", so a gap in the numbering makes a
// comparison fail instead of shortening the list.
std::vector<std::string> Listed(const char* service) {
    std::vector<std::string> listed;
    for (uint32_t i = 0; i < Count(service).value_or(0); ++i)
        listed.push_back(StringValue(ListKey(service), std::to_string(i)).value_or("?"));
    return listed;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not matched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Every registry key of the root with its values, the COM names and the
// installed driver files, with the device's instance ids replaced.
std::map<std::string, std::string> Layout(const fs::path& root,
                                          const devices::DeviceInstance& instance) {
    // The simulator and the bridge register different instance ids. Masking them with placeholders
    // lets the two layouts compare equal.
    const auto anonymous = [&](std::string text) {
        ReplaceAll(text, instance.deviceId, "<device>");
        ReplaceAll(text, instance.interfaceStem, "<interface>");
        return text;
    };
    std::map<std::string, std::string> layout;
    const fs::path registry = root / "registry" / "HKLM";
    // Each directory under registry/HKLM is one key, and its values live in values.reg. A key
    // without values maps to an empty string, so extra or missing keys still show up as
    // differences.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(registry)) {
        if (!entry.is_directory()) continue;
        const fs::path values = entry.path() / "values.reg";
        layout[anonymous("key " + fs::relative(entry.path(), registry).string())] =
            fs::exists(values) ? anonymous(FileText(values)) : "";
    }
    // Only COM names are compared, not their targets. The simulator's targets and the fixture's
    // ttys are different paths.
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "dosdevices"))
        layout["com name " + entry.path().filename().string()] = "";
    // Driver files are compared by full content.
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "windows" / "inf"))
        layout["inf " + entry.path().filename().string()] = FileText(entry.path());
    return layout;
}

class ModemBridgeTest : public ::testing::Test {
  protected:
    // The bridge's log lines are collected in log_. EXPECT rather than ASSERT lets the test go on
    // and report what follows a failed start.
    ModemBridge& StartBridge() {
        bridge_ = std::make_unique<ModemBridge>(
            root_.Root(), tree_.Dev(), [this](const std::string& line) { log_.push_back(line); });
        std::string error;
        EXPECT_TRUE(bridge_->Start(error)) << error;
        return *bridge_;
    }
    // Scans the whole fixture tree and hands the bridge the complete current set, so modems absent
    // from the scan are taken off.
    void Rescan() { bridge_->Apply(ScanSysfs(tree_.Sysfs())); }
    fs::path Tty(const std::string& name) const { return tree_.Dev() / name; }
    std::optional<fs::path> ComTarget(int number) const {
        return platform::ResolveComDevice(root_.Root(), number);
    }
    // Both searches report through boxes_ and take serviceIndex by reference. FindAt is called
    // after FindDiag with the index that FindDiag left.
    int FindDiag(int& serviceIndex) { return zlink::FindDiagPort(boxes_, serviceIndex); }
    int FindAt(int& serviceIndex) { return zlink::FindAtPort(boxes_, serviceIndex); }

    testsupport::TempMachineRoot root_;
    SysfsFixture tree_;
    testsupport::RecordingMessageBoxes boxes_;
    // Declared before bridge_, so members are destroyed in reverse order and the bridge is gone
    // before the vector it logs into.
    std::vector<std::string> log_;  // outlives the bridge, which logs as it stops
    std::unique_ptr<ModemBridge> bridge_;
};

// For each product, the simulator's registration on one root must match the bridge's registration
// of a fixture modem on another root: keys, values, COM names and driver files.
TEST_F(ModemBridgeTest, EachProductIsRegisteredAsTheSimulatorRegistersIt) {
    for (uint16_t product : {0x8831, 0x8832, 0x8833, 0x8841}) {
        SCOPED_TRACE(product);
        const std::optional<devices::ProductModel> model = devices::SoldProduct(product);
        ASSERT_TRUE(model);

        testsupport::TempMachineRoot simulatorRoot;
        zsim::ModemSimulator simulator(*model, zsim::ControlChannel::Disabled);
        std::string error;
        ASSERT_TRUE(simulator.Start(simulatorRoot.Root(), error)) << error;
        const auto simulated = Layout(simulatorRoot.Path(), devices::SimulatedDeviceInstance());
        simulator.Stop();
        // A lower bound, so a layout that comes out nearly empty cannot make the comparison below
        // pass trivially.
        ASSERT_GE(simulated.size(), 30u);  // keys, COM names and driver files

        testsupport::TempMachineRoot bridgeRoot;
        SysfsFixture tree;
        tree.Plug("1-2", 0x3f9c, product, ModemInterfaces(0));
        // A null log callback; these tests do not read the log.
        ModemBridge bridge(bridgeRoot.Root(), tree.Dev(), nullptr);
        ASSERT_TRUE(bridge.Start(error)) << error;
        bridge.Apply(ScanSysfs(tree.Sysfs()));
        EXPECT_EQ(Layout(bridgeRoot.Path(), InstanceForPort("1-2", product)), simulated);

        // The COM names point at the fixture's ttys, MI_00 to MI_02 in order.
        const std::vector<RegisteredModem> registered = bridge.Registered();
        ASSERT_EQ(registered.size(), 1u);
        // comNumbers[i] belongs to interface i. With ttys numbered from 0, COM name i resolves to
        // ttyUSB<i>.
        for (size_t i = 0; i < devices::kInterfaceCount; ++i)
            EXPECT_EQ(platform::ResolveComDevice(bridgeRoot.Root(), registered[0].comNumbers[i]),
                      tree.Dev() / ("ttyUSB" + std::to_string(i)));
    }
}

TEST_F(ModemBridgeTest, PortDiscoveryFindsTheModemUnderItsProductsService) {
    struct Case {
        uint16_t product;
        int serviceIndex;
    };
    // Each product is found under its own service index, 1 to 4 in this order.
    for (const Case& c : {Case{0x8831, 1}, Case{0x8832, 2}, Case{0x8833, 3}, Case{0x8841, 4}}) {
        SCOPED_TRACE(c.product);
        testsupport::TempMachineRoot root;
        SysfsFixture tree;
        tree.Plug("1-2", 0x3f9c, c.product, ModemInterfaces(0));
        ModemBridge bridge(root.Root(), tree.Dev(), nullptr);
        std::string error;
        ASSERT_TRUE(bridge.Start(error)) << error;
        bridge.Apply(ScanSysfs(tree.Sysfs()));

        int serviceIndex = -1;
        const int diag = FindDiag(serviceIndex);
        EXPECT_EQ(serviceIndex, c.serviceIndex);
        // The diagnostic port is interface 2 (ttyUSB2) and the AT port is interface 0 (ttyUSB0).
        // No message box may be shown along the way.
        EXPECT_EQ(platform::ResolveComDevice(diag), tree.Dev() / "ttyUSB2");
        EXPECT_EQ(platform::ResolveComDevice(FindAt(serviceIndex)), tree.Dev() / "ttyUSB0");
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ModemBridgeTest, OnlyTheInterfacesWithATtyAreListed) {
    struct Case {
        const char* name;
        std::vector<FixtureInterface> interfaces;
        uint32_t count;
        bool diagFound;
        bool atFound;
    };
    // The count equals the number of interfaces that have both a tty and an interface number. The
    // diagnostic search needs interface 2 and the AT search needs interface 0, so removing
    // interface 1 affects neither.
    const Case cases[] = {
        {"all three", ModemInterfaces(0), 3, true, true},
        {"no AT port", {{1, "ttyUSB1"}, {2, "ttyUSB2"}}, 2, true, false},
        {"no modem port", {{0, "ttyUSB0"}, {2, "ttyUSB2"}}, 2, true, true},
        {"no diagnostic port", {{0, "ttyUSB0"}, {1, "ttyUSB1"}}, 2, false, true},
        {"the diagnostic port only", {{2, "ttyUSB2"}}, 1, true, false},
        {"a diagnostic tty without an interface number",
         {{0, "ttyUSB0"}, {2, "ttyUSB2", FixtureInterface::NoNumber}},
         1,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempMachineRoot root;
        SysfsFixture tree;
        tree.Plug("1-2", 0x3f9c, 0x8832, c.interfaces);
        ModemBridge bridge(root.Root(), tree.Dev(), nullptr);
        std::string error;
        ASSERT_TRUE(bridge.Start(error)) << error;
        bridge.Apply(ScanSysfs(tree.Sysfs()));

        EXPECT_EQ(Count("vmusbser8832"), c.count);
        int serviceIndex = -1;
        EXPECT_EQ(FindDiag(serviceIndex) > 0, c.diagFound);
        EXPECT_EQ(FindAt(serviceIndex) > 0, c.atFound);
        // One COM name link per listed interface, so the link count must equal the list count.
        size_t links = 0;
        for ([[maybe_unused]] const auto& entry :
             fs::directory_iterator(root.Path() / "dosdevices"))
            ++links;
        EXPECT_EQ(links, c.count);
    }
}

TEST_F(ModemBridgeTest, AModemWithoutAnyTtyIsNotRegistered) {
    // Every interface has an empty tty name, so nothing may be registered, not even an empty list.
    tree_.Plug("1-2", 0x3f9c, 0x8832, {{0, ""}, {1, ""}, {2, ""}});
    StartBridge();
    Rescan();
    EXPECT_TRUE(bridge_->Registered().empty());
    // The list key is never created.
    EXPECT_FALSE(Count("vmusbser8832"));
}

TEST_F(ModemBridgeTest, DevicesThatAreNotTheModemAreNeverRegistered) {
    // Product 0x8850 under the modem's vendor, and the modem's product 0x8832 under vendor 0x12d1.
    // The bridge takes neither.
    tree_.Plug("1-1", 0x3f9c, 0x8850, ModemInterfaces(0));
    tree_.Plug("1-3", 0x12d1, 0x8832, ModemInterfaces(3));
    StartBridge();
    Rescan();
    // Even when handed one directly.
    UsbModem foreign;
    foreign.busPath = "1-4";
    foreign.product = 0x8830;
    foreign.ttys = {"ttyUSB6", "ttyUSB7", "ttyUSB8"};
    bridge_->Apply({foreign});

    EXPECT_TRUE(bridge_->Registered().empty());
    // Not even the parent Services and Enum keys are created.
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Services"));
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Enum"));
    EXPECT_TRUE(NoComNames(root_.Path()));
}

// Both modems list under vmusbser8832: six distinct entries, and six distinct COM numbers, each
// resolving to its own tty.
TEST_F(ModemBridgeTest, TwoModemsOfOneProductShareTheDeviceList) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    tree_.Plug("1-3", 0x3f9c, 0x8832, ModemInterfaces(3));
    StartBridge();
    Rescan();

    const std::vector<RegisteredModem> registered = bridge_->Registered();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(Count("vmusbser8832"), 6u);
    const std::vector<std::string> listed = Listed("vmusbser8832");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), 6u);
    std::set<int> comNumbers;
    for (const RegisteredModem& modem : registered)
        for (size_t i = 0; i < devices::kInterfaceCount; ++i) {
            comNumbers.insert(modem.comNumbers[i]);
            EXPECT_EQ(ComTarget(modem.comNumbers[i]), Tty(modem.modem.ttys[i]));
        }
    EXPECT_EQ(comNumbers.size(), 6u);
    int serviceIndex = -1;
    EXPECT_GT(FindDiag(serviceIndex), 0);

    // Each device has driver keys of its own.
    std::set<std::string> drivers;
    // Each bus path gives its own instance. The parent device plus its AT and diagnostic
    // interfaces give three Driver values per modem, six in all, none missing.
    for (const char* bus : {"1-2", "1-3"}) {
        const devices::DriverRegistration names(*devices::SoldProduct(0x8832), root_.Root(),
                                                InstanceForPort(bus, 0x8832));
        drivers.insert(StringValue(names.ParentDeviceKey(), "Driver").value_or(""));
        for (UsbInterface usbInterface : {UsbInterface::AtCommands, UsbInterface::Diagnostic})
            drivers.insert(
                StringValue(kEnum + names.InstancePath(usbInterface), "Driver").value_or(""));
    }
    EXPECT_EQ(drivers.size(), 6u);
    EXPECT_FALSE(drivers.count(""));
}

TEST_F(ModemBridgeTest, TwoProductsEachUnderItsOwnService) {
    tree_.Plug("1-2", 0x3f9c, 0x8831, ModemInterfaces(0));
    tree_.Plug("1-3", 0x3f9c, 0x8841, ModemInterfaces(3));
    StartBridge();
    Rescan();
    EXPECT_EQ(Count("vmusbser8831"), 3u);
    EXPECT_EQ(Count("vmusbser8841"), 3u);
    EXPECT_FALSE(Count("vmusbser8832"));
}

// Unplugging removes the list entries, the PortName values and the COM names. The Enum instance
// keys and the parent device key stay.
TEST_F(ModemBridgeTest, UnpluggingTakesTheModemOffAndKeepsItsDeviceEntries) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    StartBridge();
    Rescan();
    const RegisteredModem before = bridge_->Registered().at(0);
    const devices::DriverRegistration names(*devices::SoldProduct(0x8832), root_.Root(),
                                            InstanceForPort("1-2", 0x8832));

    tree_.Unplug("1-2");
    Rescan();
    EXPECT_TRUE(bridge_->Registered().empty());
    EXPECT_EQ(Count("vmusbser8832"), 0u);
    for (size_t i = 0; i < devices::kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        EXPECT_FALSE(StringValue(ListKey("vmusbser8832"), std::to_string(i)));
        EXPECT_FALSE(StringValue(names.DeviceParametersKey(usbInterface), "PortName"));
        EXPECT_FALSE(ComTarget(before.comNumbers[i]));
        EXPECT_TRUE(KeyExists(kEnum + names.InstancePath(usbInterface)));
    }
    EXPECT_TRUE(KeyExists(names.ParentDeviceKey()));
    int serviceIndex = -1;
    // With nothing listed, the diagnostic search reports kPortNotFound.
    EXPECT_EQ(FindDiag(serviceIndex), zlink::kPortNotFound);

    // Back in the same port: the same device, listed again.
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(4));
    Rescan();
    EXPECT_EQ(Count("vmusbser8832"), 3u);
    EXPECT_EQ(StringValue(ListKey("vmusbser8832"), "2"),
              names.InstancePath(UsbInterface::Diagnostic));
    EXPECT_EQ(platform::ResolveComDevice(FindDiag(serviceIndex)), Tty("ttyUSB6"));
}

// After the first modem goes, the second's entries move down to indices 0 to 2 in interface order
// (AT, modem, diagnostic), and 3 to 5 are removed.
TEST_F(ModemBridgeTest, UnpluggingOneOfTwoLeavesTheOtherListed) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    tree_.Plug("1-3", 0x3f9c, 0x8832, ModemInterfaces(3));
    StartBridge();
    Rescan();
    const devices::DriverRegistration second(*devices::SoldProduct(0x8832), root_.Root(),
                                             InstanceForPort("1-3", 0x8832));

    tree_.Unplug("1-2");
    Rescan();
    ASSERT_EQ(bridge_->Registered().size(), 1u);
    const RegisteredModem remaining = bridge_->Registered()[0];
    EXPECT_EQ(remaining.modem.busPath, "1-3");
    EXPECT_EQ(Listed("vmusbser8832"),
              (std::vector<std::string>{second.InstancePath(UsbInterface::AtCommands),
                                        second.InstancePath(UsbInterface::Modem),
                                        second.InstancePath(UsbInterface::Diagnostic)}));
    for (int gone = 3; gone < 6; ++gone)
        EXPECT_FALSE(StringValue(ListKey("vmusbser8832"), std::to_string(gone)));
    for (size_t i = 0; i < devices::kInterfaceCount; ++i)
        EXPECT_EQ(ComTarget(remaining.comNumbers[i]), Tty(remaining.modem.ttys[i]));
    int serviceIndex = -1;
    // The remaining modem was plugged with ttys numbered from 3, so its diagnostic tty is ttyUSB5.
    EXPECT_EQ(platform::ResolveComDevice(FindDiag(serviceIndex)), Tty("ttyUSB5"));
}

TEST_F(ModemBridgeTest, AModemUnpluggedWhileTheBusIsReadIsTakenOff) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    StartBridge();
    Rescan();
    // The modem goes in a way that leaves its port's link in the tree; the next scan must still
    // take it off.
    tree_.UnplugLeavingLink("1-2");
    Rescan();
    EXPECT_TRUE(bridge_->Registered().empty());
    EXPECT_EQ(Count("vmusbser8832"), 0u);
}

TEST_F(ModemBridgeTest, ThePresenceWatchSeesTheModemGoAndComeBack) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    StartBridge();
    Rescan();

    // What the device-presence watch does: notification on the device list
    // and its subtree, then "Count". The event outlives the key, whose
    // watchers set it.
    platform::Event changed;
    reg::Key list;
    ASSERT_EQ(reg::OpenKey(nullptr, ListKey("vmusbser8832"), reg::kNotify | reg::kQueryValue, list),
              reg::kSuccess);
    // Watches names, attributes and value writes on the list key and its subtree. Every change the
    // bridge makes to "Count" and the entries falls under this filter.
    const uint32_t filter = reg::kNotifyName | reg::kNotifyAttributes | reg::kNotifyLastSet;
    ASSERT_EQ(reg::NotifyChangeKeyValue(list, reg::Subtree::WithSubtree, filter, changed),
              reg::kSuccess);
    tree_.Unplug("1-2");
    Rescan();
    EXPECT_TRUE(changed.Wait(5000));
    EXPECT_EQ(Count("vmusbser8832"), 0u);

    // The event is reset and the notification registered again before the next change is waited
    // for.
    changed.Reset();
    ASSERT_EQ(reg::NotifyChangeKeyValue(list, reg::Subtree::WithSubtree, filter, changed),
              reg::kSuccess);
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    Rescan();
    EXPECT_TRUE(changed.Wait(5000));
    EXPECT_EQ(Count("vmusbser8832"), 3u);
}

TEST_F(ModemBridgeTest, ATtyThatGoesOrMovesChangesOnlyItsOwnInterface) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    StartBridge();
    Rescan();
    const RegisteredModem before = bridge_->Registered().at(0);

    // Only interface 2 loses its tty. The list drops to two entries, and the diagnostic slot's COM
    // number becomes 0 while its old COM name is removed. Interface 0 keeps its number.
    tree_.RemoveTty("1-2", 2);
    Rescan();
    EXPECT_EQ(Count("vmusbser8832"), 2u);
    int serviceIndex = -1;
    EXPECT_EQ(FindDiag(serviceIndex), zlink::kPortNotFound);
    const RegisteredModem without = bridge_->Registered().at(0);
    EXPECT_EQ(without.comNumbers[0], before.comNumbers[0]);
    EXPECT_EQ(without.comNumbers[2], 0);
    EXPECT_FALSE(ComTarget(before.comNumbers[2]));

    // The driver binds the interface again, under another tty name.
    tree_.Unplug("1-2");
    tree_.Plug("1-2", 0x3f9c, 0x8832, {{0, "ttyUSB0"}, {1, "ttyUSB1"}, {2, "ttyUSB9"}});
    Rescan();
    EXPECT_EQ(Count("vmusbser8832"), 3u);
    const RegisteredModem after = bridge_->Registered().at(0);
    EXPECT_EQ(after.comNumbers[0], before.comNumbers[0]);
    EXPECT_EQ(after.comNumbers[1], before.comNumbers[1]);
    EXPECT_EQ(platform::ResolveComDevice(FindDiag(serviceIndex)), Tty("ttyUSB9"));
}

// Stop takes both products' modems off and removes every COM name. It keeps the serial class key
// and oem0.inf, and leaves the state file empty.
TEST_F(ModemBridgeTest, StopTakesEveryModemOffAndLeavesTheDriverInstalled) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    tree_.Plug("1-3", 0x3f9c, 0x8833, ModemInterfaces(3));
    StartBridge();
    Rescan();
    bridge_->Stop();
    EXPECT_EQ(Count("vmusbser8832"), 0u);
    EXPECT_EQ(Count("vmusbser8833"), 0u);
    EXPECT_TRUE(NoComNames(root_.Path()));
    EXPECT_TRUE(KeyExists(devices::ClassKey(devices::kSerialFunctionsClassGuid)));
    EXPECT_TRUE(fs::exists(root_.Path() / "windows" / "inf" / "oem0.inf"));
    EXPECT_EQ(FileText(root_.Path() / "run" / "device-bridge.state"), "");
}

// The first bridge still runs on root_. The second start fails with a message naming another
// device bridge.
TEST_F(ModemBridgeTest, ASecondBridgeOnTheSameRootIsRefused) {
    StartBridge();
    ModemBridge second(root_.Root(), tree_.Dev(), nullptr);
    std::string error;
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("another device bridge"), std::string::npos) << error;
}

// The child registers both modems and exits without Stop, so its registration and state stay on
// the shared root.
TEST_F(ModemBridgeTest, WhatAKilledBridgeLeftIsTakenBackAtTheNextStart) {
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    tree_.Plug("1-3", 0x3f9c, 0x8841, ModemInterfaces(3));
    // A bridge that registers both modems and dies without a word.
    const pid_t child = ::fork();
    if (child == 0) {
        ModemBridge doomed(root_.Root(), tree_.Dev(), nullptr);
        std::string error;
        if (!doomed.Start(error)) ::_exit(1);
        doomed.Apply(ScanSysfs(tree_.Sysfs()));
        ::_exit(doomed.Registered().size() == 2 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The registry lives under the shared root on disk, so the parent sees the child's entries.
    ASSERT_EQ(Count("vmusbser8832"), 3u);

    // After a reboot the ttys may be other devices: nothing of the old
    // registration may stay, whatever is plugged now.
    tree_.Unplug("1-2");
    tree_.Unplug("1-3");
    // Start alone, with nothing plugged and no scan, must take back everything the dead bridge
    // left. Two log lines are expected from it.
    StartBridge();
    EXPECT_EQ(Count("vmusbser8832"), 0u);
    EXPECT_EQ(Count("vmusbser8841"), 0u);
    EXPECT_TRUE(NoComNames(root_.Path()));
    EXPECT_EQ(log_.size(), 2u);
}

// The simulator and the bridge each list three interfaces under vmusbser8832, six in all. The
// simulator's unplug and stop remove only its own three, and the diagnostic search then finds the
// bridge's ttyUSB2.
TEST_F(ModemBridgeTest, TheSimulatorAndTheBridgeShareADeviceList) {
    zsim::ModemSimulator simulator(*devices::SoldProduct(0x8832), zsim::ControlChannel::Disabled);
    std::string error;
    ASSERT_TRUE(simulator.Start(root_.Root(), error)) << error;
    tree_.Plug("1-2", 0x3f9c, 0x8832, ModemInterfaces(0));
    StartBridge();
    Rescan();
    EXPECT_EQ(Count("vmusbser8832"), 6u);

    simulator.Unplug();
    EXPECT_EQ(Count("vmusbser8832"), 3u);
    simulator.Stop();
    EXPECT_EQ(Count("vmusbser8832"), 3u);
    int serviceIndex = -1;
    EXPECT_EQ(platform::ResolveComDevice(FindDiag(serviceIndex)), Tty("ttyUSB2"));
}

}  // namespace
}  // namespace devbridge
