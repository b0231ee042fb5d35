/*
 * Registers one simulated modem in the machine root's registry as a composite USB device with
 * three interface entries, and ties each interface's tty to a COM name. Plug defines COM names for
 * new ttys, then writes the parent entry, each new interface entry with its PortName and the
 * driver keys the entries name, and the service key. It lists the new interfaces in the service's
 * device list last, while UnplugInterfaces works the other way round and unlists first.
 * comNumbers_ and ttys_ record which interfaces are plugged, 0 meaning none, and every step keys
 * off them. RecoverStale clears instances of this device still listed, and RemoveAll deletes the
 * entries and the keys this object created.
 */
#include "devices/driver_registration.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "devices/device_list.h"
#include "devices/driver_package.h"
#include "devices/registry_writes.h"
#include "platform/com_names.h"
#include "platform/registry.h"

namespace devices {

namespace reg = platform::reg;

namespace {

// Ends in a backslash; a device entry's key is this followed by an instance path.
constexpr const char* kEnumRoot = "SYSTEM\\CurrentControlSet\\Enum\\";
constexpr const char* kDeviceParameters = "Device Parameters";
constexpr int kFirstComNumber = 3;
// Driver keys below a class are named by exactly four decimal digits, such as "0000".
constexpr int kDriverKeyDigits = 4;

constexpr const char* kModemClassGuid = "{4D36E96D-E325-11CE-BFC1-08002BE10318}";
constexpr const char* kDriverVersion = "2.0.6.2";
constexpr const char* kCompositeDescription = "HSDPA USB Composite Device";

// The serial functions and the composite device are in the driver package's
// own classes, each device with a driver key of its own below the class; the
// modem function is in the system's Modem class (dial-up looks for modems
// there) and gets no driver key of ours.
struct InterfaceInfo {
    const char* tag;
    const char* description;
    const char* setupClass;
    const char* classGuid;
    bool hasDriverKey;
};

// Indexed by UsbInterface: entry i carries tag "MI_0i", so casting the enum to size_t selects it.
constexpr std::array<InterfaceInfo, kInterfaceCount> kInterfaces = {{
    {"MI_00", "HSDPA AT Command Port", kSerialFunctionsClassName, kSerialFunctionsClassGuid, true},
    {"MI_01", "HSDPA Modem", "Modem", kModemClassGuid, false},
    {"MI_02", "HSDPA Diagnostic Port", kSerialFunctionsClassName, kSerialFunctionsClassGuid, true},
}};

// The number of "COMn", or 0.
int ComNumberOf(const std::string& portName) {
    // The name needs "COM" and at least one more character: "COM7" gives 7, while "COM" and "LPT1"
    // give 0. Through atoi, "COMx" also gives 0, so a PortName without a number is never passed on
    // for removal.
    if (portName.size() < 4 || portName.compare(0, 3, "COM") != 0) return 0;
    return std::atoi(portName.c_str() + 3);
}

bool IsDriverKeyName(const std::string& name) {
    if (name.size() != kDriverKeyDigits) return false;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "<guid>\NNNN" when `reference` is exactly that form for `classGuid`; only
// such a value read back from a device entry is followed.
bool IsDriverReferenceOf(const std::string& reference, const char* classGuid) {
    // For the serial class, "<guid>\0002" passes, while "<guid>\2", "<guid>\0002\x" or another
    // class's GUID fail. So a Driver value read back only ever leads to one four-digit key below
    // the expected class.
    const std::string prefix = std::string(classGuid) + "\\";
    return reference.size() == prefix.size() + kDriverKeyDigits &&
           reference.compare(0, prefix.size(), prefix) == 0 &&
           IsDriverKeyName(reference.substr(prefix.size()));
}

// Each id is joined into registry paths as a single key name, so it must be non-empty and contain
// no backslash, which would add levels.
bool IsInstanceId(const std::string& id) {
    return !id.empty() && id.find('\\') == std::string::npos;
}

}  // namespace

// Fixed ids: deviceId names the parent entry, and interfaceStem starts each interface's instance
// id.
DeviceInstance SimulatedDeviceInstance() {
    // Interface instance ids end in the interface number: "...&0000" for MI_00.
    return DeviceInstance{"6&2b7e15a3&0&1", "7&1a2b3c4d&0&000"};
}

DriverRegistration::DriverRegistration(ProductModel model, platform::MachineRoot root,
                                       DeviceInstance instance)
    : model_(std::move(model)), root_(std::move(root)), instance_(std::move(instance)) {
    reg::OpenMachineKey(root_, reg::kAllAccess, machineKey_);
}

const char* InterfaceTag(UsbInterface usbInterface) {
    return kInterfaces[static_cast<size_t>(usbInterface)].tag;
}

// For example, MI_02 with the simulated instance gives "<hardware id>&MI_02\7&1a2b3c4d&0&0002":
// the stem followed by the interface index.
std::string DriverRegistration::InstancePath(UsbInterface usbInterface) const {
    const auto index = static_cast<size_t>(usbInterface);
    return model_.HardwareId() + "&" + kInterfaces[index].tag + "\\" + instance_.interfaceStem +
           std::to_string(index);
}

std::string DriverRegistration::DeviceParametersKey(UsbInterface usbInterface) const {
    return kEnumRoot + InstancePath(usbInterface) + "\\" + kDeviceParameters;
}

// The composite device's entry sits directly under the hardware id, without an interface tag.
std::string DriverRegistration::ParentDeviceKey() const {
    return kEnumRoot + model_.HardwareId() + "\\" + instance_.deviceId;
}

// Keys created here go into createdKeys_, which RemoveAll walks newest first.
bool DriverRegistration::EnsureKey(const std::string& path, std::string& error) {
    return EnsureKeyPath(machineKey_, path, createdKeys_, error);
}

std::string DriverRegistration::DriverKey(const char* classGuid, const char* driverKey) {
    return ClassKey(classGuid) + "\\" + driverKey;
}

namespace {

// The driver key a device entry names: the one it already names in
// `classGuid`, else the lowest number no key below the class has yet.
std::string DriverReferenceFor(const reg::Key& machine, const std::string& deviceKey,
                               const char* classGuid) {
    // An entry that already names a well-formed key in this class keeps it, so plugging again
    // rewrites the same driver key instead of taking a new number.
    reg::Key entry;
    if (reg::OpenKey(&machine, deviceKey, reg::kQueryValue, entry) == reg::kSuccess) {
        std::string named;
        if (reg::QueryString(entry, "Driver", named) == reg::kSuccess &&
            IsDriverReferenceOf(named, classGuid))
            return named;
    }
    // taken[n] is true when key n exists below the class. Names that aren't four digits are
    // ignored, so n stays below 10000.
    std::vector<bool> taken;
    reg::Key classKey;
    if (reg::OpenKey(&machine, ClassKey(classGuid), reg::kRead, classKey) == reg::kSuccess) {
        std::string name;
        for (uint32_t i = 0; reg::EnumKey(classKey, i, name) == reg::kSuccess; ++i) {
            if (!IsDriverKeyName(name)) continue;
            const auto number = static_cast<size_t>(std::atoi(name.c_str()));
            // Grows on demand: the keys "0000", "0001" and "0003" give {true, true, false, true}.
            if (taken.size() <= number) taken.resize(number + 1);
            taken[number] = true;
        }
    }
    // Stops at the first gap or at the end: with the keys above this is 2, giving "<guid>\0002";
    // with no class key at all it is 0.
    size_t number = 0;
    while (number < taken.size() && taken[number]) ++number;
    char digits[8];
    // Zero-padded to four digits; the buffer holds up to seven digits plus the terminator.
    std::snprintf(digits, sizeof digits, "%04zu", number);
    return std::string(classGuid) + "\\" + digits;
}

// The driver reference a device entry names in `classGuid`, or "".
std::string NamedDriverReference(const reg::Key& machine, const std::string& deviceKey,
                                 const char* classGuid) {
    // Unlike DriverReferenceFor, this never picks a new number. It returns "" when the entry is
    // missing, has no readable Driver value, or names something not of the form "<guid>\NNNN", so
    // RemoveAll deletes only keys of that form.
    reg::Key entry;
    std::string named;
    if (reg::OpenKey(&machine, deviceKey, reg::kQueryValue, entry) != reg::kSuccess ||
        reg::QueryString(entry, "Driver", named) != reg::kSuccess ||
        !IsDriverReferenceOf(named, classGuid))
        return {};
    return named;
}

// The class root with a trailing backslash, so appending a reference "<guid>\NNNN" gives that
// driver key's path.
std::string ClassRoot() {
    return ClassKey("");
}

}  // namespace

bool DriverRegistration::WriteDriverKey(const std::string& reference,
                                        const std::string& description,
                                        const std::string& hardwareId, std::string& error) {
    // Creates the key when needed, then overwrites its four values; `reference` comes from
    // DriverReferenceFor, so it has the checked form.
    const std::string key = ClassRoot() + reference;
    return EnsureKey(key, error) && WriteValues(machineKey_, key,
                                                {{"DriverDesc", description},
                                                 {"ProviderName", kMakerName},
                                                 {"DriverVersion", kDriverVersion},
                                                 {"MatchingDeviceId", hardwareId}},
                                                error);
}

bool DriverRegistration::RecoverStale() {
    // Finds this device's interface paths that are still listed, comparing without case.
    const std::vector<std::string> list = ReadDeviceList(machineKey_, model_.DeviceListKey());
    std::vector<std::string> stale;
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        if (IsListed(list, InstancePath(usbInterface))) stale.push_back(InstancePath(usbInterface));
    }
    // Returns false and writes nothing when no interface path is listed.
    if (stale.empty()) return false;
    // The interfaces are unlisted before their COM names go, the same order UnplugInterfaces
    // keeps.
    UnlistInstances(machineKey_, model_.DeviceListKey(), stale);
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        if (!IsListed(stale, InstancePath(usbInterface))) continue;
        reg::Key parameters;
        if (reg::OpenKey(&machineKey_, DeviceParametersKey(usbInterface), reg::kAllAccess,
                         parameters) != reg::kSuccess)
            continue;
        std::string portName;
        // The COM name to remove comes from the entry's PortName. A PortName not of the form
        // "COMn" is left alone, but the value is deleted either way.
        if (reg::QueryString(parameters, "PortName", portName) == reg::kSuccess)
            if (const int number = ComNumberOf(portName)) platform::RemoveComName(root_, number);
        reg::DeleteValue(parameters, "PortName");
    }
    return true;
}

bool DriverRegistration::Plug(const InterfaceTtys& ttys, InterfaceComNumbers& comNumbers,
                              std::string& error) {
    // Checked before anything is written, since both ids become single key names in every path.
    if (!IsInstanceId(instance_.deviceId) || !IsInstanceId(instance_.interfaceStem)) {
        error = "the device has no usable instance id";
        return false;
    }
    std::array<bool, kInterfaceCount> changed{};
    for (size_t i = 0; i < kInterfaceCount; ++i)
        changed[i] = comNumbers_[i] != 0 && ttys_[i] != ttys[i];
    UnplugInterfaces(changed);

    std::array<bool, kInterfaceCount> added{};
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        // Interfaces with no tty, and those still plugged with the same tty, are skipped, so a
        // Plug with nothing new defines and writes nothing.
        if (ttys[i].empty() || comNumbers_[i] != 0) continue;
        const int number = platform::FreeComNumber(root_, kFirstComNumber);
        if (!platform::DefineComName(root_, number, ttys[i])) {
            error = "defining COM" + std::to_string(number) + " failed";
            // Unplug takes back every plugged interface, including ones plugged by earlier calls,
            // not only this call's.
            Unplug();
            return false;
        }
        // Recorded at once, so that a later Unplug also removes this COM name if a registry write
        // fails.
        comNumbers_[i] = number;
        ttys_[i] = ttys[i];
        added[i] = true;
    }

    std::vector<std::string> instances;
    bool written = true;
    // Registry writes happen only when at least one interface was added. The parent entry comes
    // first, then the interfaces, then the service key, and the list last, so a reader woken by
    // the list change finds the entries complete.
    if (added != std::array<bool, kInterfaceCount>{}) {
        written = WriteParentEntry(error);
        // Stops at the first interface that fails, and ListInstances is then never reached.
        for (size_t i = 0; written && i < kInterfaceCount; ++i) {
            if (!added[i]) continue;
            written = WriteInterfaceEntry(static_cast<UsbInterface>(i), comNumbers_[i], error);
            instances.push_back(InstancePath(static_cast<UsbInterface>(i)));
        }
        written = written && WriteServiceKey(error) &&
                  ListInstances(machineKey_, model_.DeviceListKey(), instances, error);
    }
    if (!written) {
        Unplug();
        return false;
    }
    // Handed back only on success; an entry of 0 means that interface has no tty.
    comNumbers = comNumbers_;
    return true;
}

bool DriverRegistration::WriteParentEntry(std::string& error) {
    const std::string key = ParentDeviceKey();
    // Created before DriverReferenceFor reads the entry's Driver value, and recorded in
    // createdKeys_.
    if (!EnsureKey(key, error)) return false;
    const std::string driver = DriverReferenceFor(machineKey_, key, kCompositeDeviceClassGuid);
    // The driver key is written before the entry names it, so the entry's Driver value never
    // points at a key that doesn't exist yet.
    return WriteDriverKey(driver, kCompositeDescription, model_.HardwareId(), error) &&
           WriteValues(machineKey_, key,
                       {{"DeviceDesc", kCompositeDescription},
                        {"Service", "usbccgp"},
                        {"Class", kCompositeDeviceClassName},
                        {"ClassGUID", kCompositeDeviceClassGuid},
                        {"Driver", driver},
                        {"Mfg", kMakerName},
                        {"HardwareID", model_.HardwareId()},
                        {"ConfigFlags", uint32_t{0}}},
                       error);
}

bool DriverRegistration::WriteInterfaceEntry(UsbInterface usbInterface, int comNumber,
                                             std::string& error) {
    // For MI_00 with COM3, this gives the FriendlyName "<maker> HSDPA AT Command Port (COM3)" and
    // the HardwareID "<hardware id>&MI_00".
    const InterfaceInfo& info = kInterfaces[static_cast<size_t>(usbInterface)];
    const std::string deviceKey = kEnumRoot + InstancePath(usbInterface);
    const std::string description = std::string(kMakerName) + " " + info.description;
    const std::string portName = "COM" + std::to_string(comNumber);
    const std::string hardwareId = model_.HardwareId() + "&" + info.tag;
    // Creating Device Parameters also creates the device entry above it.
    if (!EnsureKey(DeviceParametersKey(usbInterface), error)) return false;
    std::vector<NamedValue> values = {
        {"DeviceDesc", description},     {"FriendlyName", description + " (" + portName + ")"},
        {"Service", model_.serviceName}, {"Class", info.setupClass},
        {"ClassGUID", info.classGuid},   {"Mfg", kMakerName},
        {"HardwareID", hardwareId},      {"ConfigFlags", uint32_t{0}}};
    // The modem function, in the system's Modem class, gets no Driver value and no driver key.
    if (info.hasDriverKey) {
        const std::string driver = DriverReferenceFor(machineKey_, deviceKey, info.classGuid);
        if (!WriteDriverKey(driver, description, hardwareId, error)) return false;
        values.push_back({"Driver", driver});
    }
    // PortName is written only after the entry's own values.
    return WriteValues(machineKey_, deviceKey, values, error) &&
           WriteValues(machineKey_, DeviceParametersKey(usbInterface), {{"PortName", portName}},
                       error);
}

bool DriverRegistration::WriteServiceKey(std::string& error) {
    // Checked before EnsureKey, which creates the device list key and with it the service key
    // above it; so a service that already existed keeps its values untouched.
    const bool serviceIsNew = !KeyExists(machineKey_, model_.ServiceKey());
    if (!EnsureKey(model_.DeviceListKey(), error)) return false;
    return !serviceIsNew ||
           WriteValues(machineKey_, model_.ServiceKey(),
                       {{"DisplayName", std::string(kMakerName) + " HSDPA USB Serial Driver"},
                        {"ImagePath", "System32\\DRIVERS\\" + model_.serviceName + ".sys"},
                        {"Type", uint32_t{1}},
                        {"Start", uint32_t{3}},
                        {"ErrorControl", uint32_t{1}}},
                       error);
}

void DriverRegistration::UnplugInterfaces(const std::array<bool, kInterfaceCount>& which) {
    std::vector<std::string> instances;
    // Acts only on interfaces in `which` that are plugged; when there are none, nothing is
    // touched, not even the list.
    for (size_t i = 0; i < kInterfaceCount; ++i)
        if (which[i] && comNumbers_[i] != 0)
            instances.push_back(InstancePath(static_cast<UsbInterface>(i)));
    if (instances.empty()) return;
    // Off the list first: a reader woken by the change no longer follows them.
    UnlistInstances(machineKey_, model_.DeviceListKey(), instances);
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        if (!which[i] || comNumbers_[i] == 0) continue;
        const std::string parametersKey = DeviceParametersKey(static_cast<UsbInterface>(i));
        reg::Key parameters;
        // If the key can't be opened, only the value deletion is skipped; the COM name and the
        // state are still cleared.
        if (reg::OpenKey(&machineKey_, parametersKey, reg::kSetValue | reg::kQueryValue,
                         parameters) == reg::kSuccess) {
            reg::DeleteValue(parameters, "PortName");
            // Closed before DeleteKeyIfEmpty, so no handle stays open on a key that may be
            // deleted.
            parameters.Close();
        }
        // The key goes only if PortName was its last content; the device entry itself stays for a
        // later Plug or RemoveAll.
        DeleteKeyIfEmpty(machineKey_, parametersKey);
        platform::RemoveComName(root_, comNumbers_[i]);
        // Zero marks the interface as unplugged, which Plug, IsPlugged and this method's own
        // checks rely on.
        comNumbers_[i] = 0;
        ttys_[i].clear();
    }
}

void DriverRegistration::Unplug() {
    UnplugInterfaces({true, true, true});
}

// True while any interface holds a COM number.
bool DriverRegistration::IsPlugged() const {
    for (int number : comNumbers_)
        if (number != 0) return true;
    return false;
}

void DriverRegistration::RemoveAll() {
    // Unplugging first unlists the interfaces and frees their COM names before the entries go.
    Unplug();
    // The device entries and their driver keys belong to this device,
    // whoever created them.
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        const std::string deviceKey = kEnumRoot + InstancePath(usbInterface);
        // Read before the entry is deleted, since the reference lives in the entry's Driver value;
        // the modem interface has none.
        const std::string driver =
            kInterfaces[i].hasDriverKey
                ? NamedDriverReference(machineKey_, deviceKey, kInterfaces[i].classGuid)
                : std::string();
        // Device Parameters goes first, then the entry above it, then the driver key the entry
        // named.
        reg::DeleteKey(&machineKey_, DeviceParametersKey(usbInterface));
        reg::DeleteKey(&machineKey_, deviceKey);
        if (!driver.empty()) reg::DeleteKey(&machineKey_, ClassRoot() + driver);
    }
    const std::string parentDriver =
        NamedDriverReference(machineKey_, ParentDeviceKey(), kCompositeDeviceClassGuid);
    reg::DeleteKey(&machineKey_, ParentDeviceKey());
    if (!parentDriver.empty()) reg::DeleteKey(&machineKey_, ClassRoot() + parentDriver);
    // The device list and the service belong to the driver; they go with
    // the last device listed there.
    const std::string serviceKey = model_.ServiceKey();
    // The list is read after this device's instances were unlisted, so if other devices are still
    // listed, the list and the service stay.
    const bool listEmpty = ReadDeviceList(machineKey_, model_.DeviceListKey()).empty();
    if (listEmpty) reg::DeleteKey(&machineKey_, model_.DeviceListKey());
    // Everything else only when this object made it and nothing else lives there.
    for (auto key = createdKeys_.rbegin(); key != createdKeys_.rend(); ++key) {
        // The service key is deleted even though it holds values, but only when the list is empty.
        if (*key == serviceKey) {
            if (listEmpty) reg::DeleteKey(&machineKey_, *key);
        } else {
            // Any other created key goes only when nothing is left in it; walking newest first
            // deletes children before their parents.
            DeleteKeyIfEmpty(machineKey_, *key);
        }
    }
    createdKeys_.clear();
}

}  // namespace devices
