// The simulator registers its modem as the USB driver would, and takes it
// back on unplug and on stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "device_model.h"
#include "modem/port_search.h"
#include "modem_simulator.h"
#include "platform/com_names.h"
#include "platform/machine_root.h"
#include "platform/registry.h"
#include "ras/devices.h"
#include "sim/sim_test_support.h"

namespace zsim::test {
namespace {

namespace reg = platform::reg;

// Opens keyPath read-only from the registry root and reads one string value. A missing key and a
// missing value both give nullopt, so callers can compare the result with a string or test for
// absence.
std::optional<std::string> StringValue(const std::string& keyPath, const std::string& name) {
    reg::Key key;
    if (reg::OpenKey(nullptr, keyPath, reg::kRead, key) != reg::kSuccess) return std::nullopt;
    std::string value;
    if (reg::QueryString(key, name, value) != reg::kSuccess) return std::nullopt;
    return value;
}

// Works like StringValue for DWORD values. The value is returned only when both the open and the
// query succeed.
std::optional<uint32_t> DwordValue(const std::string& keyPath, const std::string& name) {
    reg::Key key;
    if (reg::OpenKey(nullptr, keyPath, reg::kRead, key) != reg::kSuccess) return std::nullopt;
    uint32_t value = 0;
    if (reg::QueryDword(key, name, value) != reg::kSuccess) return std::nullopt;
    return value;
}

// Returns whether the key opens for reading. The Key object closes when it leaves scope.
bool KeyExists(const std::string& keyPath) {
    reg::Key key;
    return reg::OpenKey(nullptr, keyPath, reg::kRead, key) == reg::kSuccess;
}

// A MessageBoxService that displays nothing: it counts each request in shown and answers Ok. A
// test can then require that a port search finished without asking the user anything.
class NoBoxes : public platform::MessageBoxService {
  public:
    platform::MessageAnswer Show(const std::string&, const std::string&, platform::MessageIcon,
                                 platform::MessageButtons) override {
        ++shown;
        return platform::MessageAnswer::Ok;
    }
    int shown = 0;
};

// The device list of the vmusbser8832 service: its Count value and its values named "0", "1" and
// "2" describe the plugged interfaces. ProductModelTest maps product 8832 to this service.
constexpr const char* kDeviceList = "SYSTEM\\CurrentControlSet\\Services\\vmusbser8832\\Enum";

using RegistrationTest = SimulatorTest;

// For each of the three interfaces, checks the chain a driver leaves: a numbered entry in the
// device list, PortName COMn under its device parameters, and COMn resolving to the simulator's
// tty.
TEST_F(RegistrationTest, ListsEachInterfaceWithItsPortNameAndComDevice) {
    EXPECT_EQ(DwordValue(kDeviceList, "Count"), 3u);
    const DriverRegistration& registration = simulator_.Registration();
    for (UsbInterface usbInterface :
         {UsbInterface::AtCommands, UsbInterface::Modem, UsbInterface::Diagnostic}) {
        SCOPED_TRACE(InterfaceTag(usbInterface));
        // The entry names come from the UsbInterface integer values, so the listing order follows
        // the enum's order.
        const auto index = static_cast<int>(usbInterface);
        const std::optional<std::string> instance = StringValue(kDeviceList, std::to_string(index));
        ASSERT_TRUE(instance);
        EXPECT_EQ(*instance, registration.InstancePath(usbInterface));
        EXPECT_TRUE(zlink::InstanceHasTag(*instance, InterfaceTag(usbInterface)));
        // rfind at position 0 matches only at the start, so this checks that the instance path
        // begins with the vendor and product ids.
        EXPECT_EQ(instance->rfind("USB\\Vid_3f9c&Pid_8832&", 0), 0u);

        const int com = ComNumber(usbInterface);
        EXPECT_EQ(StringValue(registration.DeviceParametersKey(usbInterface), "PortName"),
                  "COM" + std::to_string(com));
        EXPECT_EQ(platform::ResolveComDevice(com), simulator_.TtyPath(usbInterface));
    }
    EXPECT_EQ(StringValue(registration.ParentDeviceKey(), "Mfg"), "VELMORA");
    EXPECT_EQ(StringValue("SYSTEM\\CurrentControlSet\\Enum\\" +
                              registration.InstancePath(UsbInterface::Modem),
                          "Class"),
              "Modem");
}

// FindDiagPort writes serviceIndex, and the same variable is then passed into FindAtPort. Both
// must find the simulated interfaces with no message box shown.
TEST_F(RegistrationTest, ThePortSearchFindsTheSimulatedInterfaces) {
    NoBoxes boxes;
    int serviceIndex = -1;
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex), ComNumber(UsbInterface::Diagnostic));
    EXPECT_EQ(serviceIndex, 2);  // vmusbser8832
    EXPECT_EQ(zlink::FindAtPort(boxes, serviceIndex), ComNumber(UsbInterface::AtCommands));
    EXPECT_EQ(boxes.shown, 0);
}

TEST_F(RegistrationTest, UnplugTakesTheDeviceAwayAndPlugBringsItBack) {
    // The numbers are copied before the unplug, because ComNumbers() returns an empty optional
    // while the device is unplugged.
    const InterfaceComNumbers before = *simulator_.ComNumbers();
    PortClient openPort(before[static_cast<size_t>(UsbInterface::Diagnostic)]);
    ASSERT_TRUE(openPort.IsOpen());

    ASSERT_TRUE(simulator_.Unplug());
    // A port opened before the unplug must observe the hang-up.
    EXPECT_TRUE(openPort.SeesHangUp());
    EXPECT_EQ(DwordValue(kDeviceList, "Count"), 0u);
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        EXPECT_FALSE(StringValue(kDeviceList, std::to_string(i)));
        EXPECT_FALSE(
            StringValue(simulator_.Registration().DeviceParametersKey(usbInterface), "PortName"));
        // None of the old COM numbers resolves to a device any more.
        EXPECT_FALSE(platform::ResolveComDevice(before[i]));
    }
    // The device entries stay, as the system keeps them for a device it has seen.
    EXPECT_TRUE(KeyExists(simulator_.Registration().ParentDeviceKey()));
    EXPECT_FALSE(simulator_.ComNumbers());

    ASSERT_TRUE(simulator_.Plug());
    EXPECT_EQ(DwordValue(kDeviceList, "Count"), 3u);
    // The diagnostic number is looked up afresh after Plug, so the test does not rely on the same
    // number coming back.
    const int diag = ComNumber(UsbInterface::Diagnostic);
    EXPECT_EQ(platform::ResolveComDevice(diag), simulator_.TtyPath(UsbInterface::Diagnostic));
    PortClient newPort(diag);
    ASSERT_TRUE(newPort.IsOpen());
    // One completed exchange on the new port shows the diagnostic interface answers again after
    // the replug.
    EXPECT_TRUE(Exchange(newPort, {0xCF, 0x18, 0x00}));
}

// Reads the whole file as raw bytes. A missing file yields an empty string, because the stream
// fails and the iterator starts at end.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Widens text to UTF-16LE by putting a zero byte after each character, for example "Mf" becomes
// 'M',0,'f',0. This holds only for characters below 0x80.
std::string Utf16Le(const std::string& text) {
    std::string wide;
    for (char c : text) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// The AT and diagnostic functions carry the package's serial class, and the parent device carries
// its composite class.
TEST_F(RegistrationTest, TheDevicesUseTheDriverPackagesOwnClasses) {
    const DriverRegistration& registration = simulator_.Registration();
    const std::string enumRoot = "SYSTEM\\CurrentControlSet\\Enum\\";
    const std::string classRoot = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
    struct Device {
        std::string key;
        const char* classGuid;
    };
    for (const Device& device :
         {Device{enumRoot + registration.InstancePath(UsbInterface::AtCommands),
                 kSerialFunctionsClassGuid},
          Device{enumRoot + registration.InstancePath(UsbInterface::Diagnostic),
                 kSerialFunctionsClassGuid},
          Device{registration.ParentDeviceKey(), kCompositeDeviceClassGuid}}) {
        SCOPED_TRACE(device.key);
        EXPECT_EQ(StringValue(device.key, "ClassGUID"), device.classGuid);
        const std::optional<std::string> driver = StringValue(device.key, "Driver");
        ASSERT_TRUE(driver);
        // The Driver value must begin with its class GUID. The whole value names a key under the
        // Class root, and that key's ProviderName is read next.
        EXPECT_EQ(driver->rfind(device.classGuid, 0), 0u);
        EXPECT_EQ(StringValue(classRoot + *driver, "ProviderName"), "VELMORA");
    }
    // The modem function stays in the system's Modem class, without a driver
    // key of the package.
    const std::string modem = enumRoot + registration.InstancePath(UsbInterface::Modem);
    EXPECT_EQ(StringValue(modem, "ClassGUID"), "{4D36E96D-E325-11CE-BFC1-08002BE10318}");
    EXPECT_FALSE(StringValue(modem, "Driver"));

    // Each of the package's class keys carries its class name in the Class value.
    EXPECT_EQ(StringValue(ClassKey(kSerialFunctionsClassGuid), "Class"), kSerialFunctionsClassName);
    EXPECT_EQ(StringValue(ClassKey(kCompositeDeviceClassGuid), "Class"), kCompositeDeviceClassName);
}

// The INF and its precompiled companion sit in windows/inf under the machine root.
TEST_F(RegistrationTest, TheInfFileAndItsUtf16CompanionNameTheMaker) {
    const DriverPackage& package = simulator_.Package();
    const std::filesystem::path inf = root_.Path() / "windows" / "inf";
    EXPECT_EQ(package.InfFile(), inf / "oem0.inf");
    EXPECT_EQ(package.PrecompiledFile(), inf / "oem0.PNF");
    const std::string infText = FileText(package.InfFile());
    EXPECT_NE(infText.find("Mfg=\"VELMORA\""), std::string::npos);
    EXPECT_NE(infText.find(std::string("ClassGuid=") + kSerialFunctionsClassGuid),
              std::string::npos);
    const std::string pnf = FileText(package.PrecompiledFile());
    // The plain ASCII search finds nothing while the UTF-16LE search matches, which shows the PNF
    // holds the maker text only in wide form.
    EXPECT_EQ(pnf.find("VELMORA"), std::string::npos);  // only as UTF-16
    EXPECT_NE(pnf.find(Utf16Le("Mfg=\"VELMORA\"")), std::string::npos);
}

// While the device is plugged, RAS enumeration shows exactly one modem, on the Modem interface's
// COM port. There are none after an unplug and none after Stop.
TEST_F(RegistrationTest, TheModemInterfaceIsADialUpDeviceWhilePlugged) {
    const InterfaceComNumbers ports = *simulator_.ComNumbers();
    auto devices = ras::EnumDevices(root_.Root());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].type, "modem");
    EXPECT_EQ(devices[0].name, "Velmora HSDPA USB Modem");
    EXPECT_EQ(devices[0].port,
              "COM" + std::to_string(ports[static_cast<size_t>(UsbInterface::Modem)]));
    ASSERT_TRUE(simulator_.Unplug());
    EXPECT_TRUE(ras::EnumDevices(root_.Root()).empty());
    ASSERT_TRUE(simulator_.Plug());
    EXPECT_EQ(ras::EnumDevices(root_.Root()).size(), 1u);
    simulator_.Stop();
    EXPECT_TRUE(ras::EnumDevices(root_.Root()).empty());
}

// Stop removes the whole SYSTEM key, the inf directory, the control socket and every entry in
// dosdevices. The dosdevices directory itself must stay, or is_empty would throw.
TEST_F(RegistrationTest, StopLeavesNothingBehind) {
    simulator_.Stop();
    EXPECT_FALSE(KeyExists("SYSTEM"));
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "windows" / "inf"));
    EXPECT_TRUE(std::filesystem::is_empty(root_.Path() / "dosdevices"));
    EXPECT_FALSE(std::filesystem::exists(root_.Path() / "run" / "modemsim.sock"));
}

// SYSTEM is gone after the first Stop, and a foreign service key is then created. A full Start and
// Stop cycle must remove only the simulator's own service and leave that key.
TEST_F(RegistrationTest, StopKeepsKeysThatOthersCreated) {
    simulator_.Stop();
    reg::Key other;
    ASSERT_EQ(reg::CreateKey(nullptr, "SYSTEM\\CurrentControlSet\\Services\\other", reg::kAllAccess,
                             other),
              reg::kSuccess);
    other.Close();
    std::string error;
    ASSERT_TRUE(simulator_.Start(root_.Root(), error)) << error;
    simulator_.Stop();
    EXPECT_TRUE(KeyExists("SYSTEM\\CurrentControlSet\\Services\\other"));
    EXPECT_FALSE(KeyExists("SYSTEM\\CurrentControlSet\\Services\\vmusbser8832"));
}

// The refused second start must leave the first simulator's registration untouched, with Count
// still at 3.
TEST_F(RegistrationTest, ASecondSimulatorOnTheSameRootIsRefused) {
    ModemSimulator second;
    std::string error;
    EXPECT_FALSE(second.Start(root_.Root(), error));
    EXPECT_NE(error.find("already runs"), std::string::npos) << error;
    EXPECT_EQ(DwordValue(kDeviceList, "Count"), 3u);
}

// A registration plugged on /dev/null and never unplugged stands in for a killed simulator. Start
// must free those COM names first, which is why the new simulator gets exactly the same numbers,
// now resolving to its own ttys.
TEST(RegistrationRecoveryTest, LeftoversOfADeadSimulatorAreTakenBack) {
    TempMachineRoot root;
    // What a simulator killed without cleaning up leaves: a listed device
    // whose COM names point at ttys that are gone.
    DriverRegistration abandoned(*ProductModelFor("8832"), platform::CurrentMachineRoot());
    // Plug fills stale with the COM numbers it assigned.
    InterfaceComNumbers stale{};
    std::string error;
    ASSERT_TRUE(abandoned.Plug({"/dev/null", "/dev/null", "/dev/null"}, stale, error)) << error;

    ModemSimulator simulator;
    ASSERT_TRUE(simulator.Start(root.Root(), error)) << error;
    EXPECT_EQ(*simulator.ComNumbers(), stale);  // the stale names were freed and reused
    for (size_t i = 0; i < kInterfaceCount; ++i)
        EXPECT_EQ(platform::ResolveComDevice(stale[i]),
                  simulator.TtyPath(static_cast<UsbInterface>(i)));
    simulator.Stop();
    EXPECT_TRUE(std::filesystem::is_empty(root.Path() / "dosdevices"));
}

// The abandoned INF pair must be taken over by Start rather than installed a second time. Stop
// then removes both files, and the unrelated INF written next to them must survive.
TEST(RegistrationRecoveryTest, TheInfPairOfADeadSimulatorIsReusedNotRepeated) {
    TempMachineRoot root;
    DriverPackage abandoned(root.Root());  // installed, never uninstalled
    std::string error;
    ASSERT_TRUE(abandoned.Install(error)) << error;
    const std::filesystem::path other = root.Path() / "windows" / "inf" / "oem1.inf";
    std::ofstream(other) << "[Version]\r\nClass=Ports\r\n";

    ModemSimulator simulator;
    ASSERT_TRUE(simulator.Start(root.Root(), error)) << error;
    EXPECT_EQ(simulator.Package().InfFile(), abandoned.InfFile());
    simulator.Stop();
    EXPECT_FALSE(std::filesystem::exists(abandoned.InfFile()));
    EXPECT_FALSE(std::filesystem::exists(abandoned.PrecompiledFile()));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// Four-digit product names map to themselves, and "generic" maps to id 8830. Both "generic" and
// 8850 fall under the plain vmusbser service.
TEST(ProductModelTest, ModelsAndTheirDriverServices) {
    struct Case {
        const char* product;
        const char* productId;
        const char* service;
    };
    for (const Case& c :
         {Case{"8831", "8831", "vmusbser8831"}, Case{"8832", "8832", "vmusbser8832"},
          Case{"8833", "8833", "vmusbser8833"}, Case{"8841", "8841", "vmusbser8841"},
          Case{"generic", "8830", "vmusbser"}, Case{"8850", "8850", "vmusbser"}}) {
        SCOPED_TRACE(c.product);
        const std::optional<ProductModel> model = ProductModelFor(c.product);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->productId, c.productId);
        EXPECT_EQ(model->DeviceListKey(),
                  std::string("SYSTEM\\CurrentControlSet\\Services\\") + c.service + "\\Enum");
    }
    // Empty, three-digit, five-digit, non-digit and space-padded names are all rejected.
    for (const char* bad : {"", "883", "88321", "zz32", "8832 "})
        EXPECT_FALSE(ProductModelFor(bad)) << bad;
}

// Under the generic model, the port search finds the diagnostic port through the plain vmusbser
// service, at service index 0.
TEST(GenericModelTest, RegistersUnderTheGenericDriverService) {
    TempMachineRoot root;
    ModemSimulator simulator(*ProductModelFor("generic"));
    std::string error;
    ASSERT_TRUE(simulator.Start(root.Root(), error)) << error;
    EXPECT_EQ(DwordValue("SYSTEM\\CurrentControlSet\\Services\\vmusbser\\Enum", "Count"), 3u);
    NoBoxes boxes;
    int serviceIndex = -1;
    EXPECT_EQ(zlink::FindDiagPort(boxes, serviceIndex),
              (*simulator.ComNumbers())[static_cast<size_t>(UsbInterface::Diagnostic)]);
    EXPECT_EQ(serviceIndex, 0);
}

}  // namespace
}  // namespace zsim::test
