/*
 * Writes and takes back the registry entries and COM names that present one simulated
 * three-interface USB modem in the machine root. Plug picks a free COM number for each tty and
 * defines its COM name. WriteDeviceEntries then writes the composite parent entry, one entry per
 * interface with its port name, the driver keys, the service key when absent, and last the device
 * list. Unplug and ClearDeviceList undo the listing and port names but keep the device entries.
 * RemoveAll also deletes the entries and the keys recorded in createdKeys_, in reverse creation
 * order. RecoverStale cleans up what an earlier run left listed.
 */
#include "driver_registration.h"

#include <cstdlib>

#include "driver_package.h"
#include "platform/com_names.h"
#include "platform/registry.h"
#include "registry_writes.h"

namespace zsim {

namespace reg = platform::reg;

namespace {

constexpr const char* kEnumRoot = "SYSTEM\\CurrentControlSet\\Enum\\";
constexpr const char* kDeviceParameters = "Device Parameters";
constexpr const char* kParentSerial = "6&2b7e15a3&0&1";
// Interface instance ids end in the interface number: "...&0000" for MI_00.
constexpr const char* kInterfaceInstancePrefix = "7&1a2b3c4d&0&000";
constexpr int kFirstComNumber = 3;

constexpr const char* kModemClassGuid = "{4D36E96D-E325-11CE-BFC1-08002BE10318}";
constexpr const char* kDriverVersion = "2.0.6.2";

// The serial functions and the composite device are in the driver package's
// own classes; the modem function is in the system's Modem class (dial-up
// looks for modems there) and gets no driver key of ours.
struct InterfaceInfo {
    const char* tag;
    const char* description;
    const char* setupClass;
    const char* classGuid;
    const char* driverKey;  // below the class key; nullptr: none written
};

// Indexed by UsbInterface: entry i must describe the interface whose instance value is "i",
// because InstancePath, InterfaceTag and WriteDeviceEntries index this array directly.
constexpr std::array<InterfaceInfo, kInterfaceCount> kInterfaces = {{
    {"MI_00", "HSDPA AT Command Port", kSerialFunctionsClassName, kSerialFunctionsClassGuid,
     "0000"},
    {"MI_01", "HSDPA Modem", "Modem", kModemClassGuid, nullptr},
    {"MI_02", "HSDPA Diagnostic Port", kSerialFunctionsClassName, kSerialFunctionsClassGuid,
     "0001"},
}};
// The composite parent's driver key, below the composite device class; it shares "0000" with MI_00
// only in name, since that one lies below the serial functions class.
constexpr const char* kParentDriverKey = "0000";

// The "Driver" value of a device entry: the class GUID and the driver key joined by a backslash,
// the part that DriverKey appends to the class key.
std::string DriverReference(const char* classGuid, const char* driverKey) {
    return std::string(classGuid) + "\\" + driverKey;
}

// The number of "COMn", or 0.
int ComNumberOf(const std::string& portName) {
    // Only names of at least four characters that start with "COM" are read. "COM7" gives 7. "COM"
    // and "LPT1" give 0, and "COMX" gives 0 through atoi.
    if (portName.size() < 4 || portName.compare(0, 3, "COM") != 0) return 0;
    return std::atoi(portName.c_str() + 3);
}

}  // namespace

DriverRegistration::DriverRegistration(ProductModel model, platform::MachineRoot root)
    : model_(std::move(model)), root_(std::move(root)) {
    // The machine key is opened once here and is used by every read and write below.
    reg::OpenMachineKey(root_, reg::kAllAccess, machineKey_);
}

const char* InterfaceTag(UsbInterface usbInterface) {
    return kInterfaces[static_cast<size_t>(usbInterface)].tag;
}

std::string DriverRegistration::InstancePath(UsbInterface usbInterface) const {
    // For Diagnostic (index 2) the path is the hardware id, "&MI_02", a backslash, and then the
    // prefix with "2" appended, ending in "&0002". The index digit is why the prefix stops one
    // zero short.
    const auto index = static_cast<size_t>(usbInterface);
    return model_.HardwareId() + "&" + kInterfaces[index].tag + "\\" + kInterfaceInstancePrefix +
           std::to_string(index);
}

std::string DriverRegistration::DeviceParametersKey(UsbInterface usbInterface) const {
    return kEnumRoot + InstancePath(usbInterface) + "\\" + kDeviceParameters;
}

std::string DriverRegistration::ParentDeviceKey() const {
    return kEnumRoot + model_.HardwareId() + "\\" + kParentSerial;
}

bool DriverRegistration::EnsureKey(const std::string& path, std::string& error) {
    // createdKeys_ is passed along so that keys created on the way are recorded for RemoveAll.
    return EnsureKeyPath(machineKey_, path, createdKeys_, error);
}

std::string DriverRegistration::DriverKey(const char* classGuid, const char* driverKey) {
    return ClassKey(classGuid) + "\\" + driverKey;
}

bool DriverRegistration::WriteDriverKey(const char* classGuid, const char* driverKey,
                                        const std::string& description,
                                        const std::string& hardwareId, std::string& error) {
    const std::string key = DriverKey(classGuid, driverKey);
    // Short-circuits, so no values are written when the key could not be ensured; on failure
    // `error` holds the reason.
    return EnsureKey(key, error) && WriteValues(machineKey_, key,
                                                {{"DriverDesc", description},
                                                 {"ProviderName", kMakerName},
                                                 {"DriverVersion", kDriverVersion},
                                                 {"MatchingDeviceId", hardwareId}},
                                                error);
}

bool DriverRegistration::RecoverStale() {
    reg::Key list;
    // Without a device list key there is nothing to recover.
    if (reg::OpenKey(&machineKey_, model_.DeviceListKey(), reg::kRead | reg::kSetValue, list) !=
        reg::kSuccess)
        return false;
    uint32_t count = 0;
    // A missing "Count" leaves count at 0, so then only the instance values decide whether
    // anything was found.
    reg::QueryDword(list, "Count", count);
    bool found = count != 0;
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        std::string instance;
        if (reg::QueryString(list, std::to_string(i), instance) != reg::kSuccess) continue;
        found = true;
        reg::Key parameters;
        // The path comes from the listed value, not from InstancePath, so it follows whatever the
        // earlier run listed.
        const std::string parametersKey = kEnumRoot + instance + "\\" + kDeviceParameters;
        if (reg::OpenKey(&machineKey_, parametersKey, reg::kAllAccess, parameters) != reg::kSuccess)
            continue;
        std::string portName;
        if (reg::QueryString(parameters, "PortName", portName) == reg::kSuccess)
            if (const int number = ComNumberOf(portName)) platform::RemoveComName(root_, number);
        reg::DeleteValue(parameters, "PortName");
    }
    list.Close();
    // The list is cleared only when leftovers were found, so a list key with nothing in it is left
    // untouched.
    if (found) ClearDeviceList();
    return found;
}

bool DriverRegistration::Plug(const InterfaceTtys& ttys, InterfaceComNumbers& comNumbers,
                              std::string& error) {
    // Plugging again first releases the earlier COM names and listing.
    if (plugged_) Unplug();
    comNumbers_.fill(0);
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const int number = platform::FreeComNumber(root_, kFirstComNumber);
        if (!platform::DefineComName(root_, number, ttys[i])) {
            error = "defining COM" + std::to_string(number) + " failed";
            // plugged_ is set so that Unplug actually runs and removes the COM names already
            // defined. comNumbers_ holds only those; the rest are still 0, and Unplug skips them.
            plugged_ = true;
            Unplug();
            return false;
        }
        comNumbers_[i] = number;
    }
    plugged_ = true;
    // A failed registry write also unplugs, clearing the device list and the COM names, so nothing
    // stays listed.
    if (!WriteDeviceEntries(comNumbers_, error)) {
        Unplug();
        return false;
    }
    // The caller's array is filled only on success.
    comNumbers = comNumbers_;
    return true;
}

bool DriverRegistration::WriteDeviceEntries(const InterfaceComNumbers& comNumbers,
                                            std::string& error) {
    const std::string maker = kMakerName;
    // The parent entry and its driver key come first. Any failure returns false with `error` set,
    // and Plug then unplugs.
    if (!EnsureKey(ParentDeviceKey(), error) ||
        !WriteValues(machineKey_, ParentDeviceKey(),
                     {{"DeviceDesc", "HSDPA USB Composite Device"},
                      {"Service", "usbccgp"},
                      {"Class", kCompositeDeviceClassName},
                      {"ClassGUID", kCompositeDeviceClassGuid},
                      {"Driver", DriverReference(kCompositeDeviceClassGuid, kParentDriverKey)},
                      {"Mfg", maker},
                      {"HardwareID", model_.HardwareId()},
                      {"ConfigFlags", uint32_t{0}}},
                     error) ||
        !WriteDriverKey(kCompositeDeviceClassGuid, kParentDriverKey, "HSDPA USB Composite Device",
                        model_.HardwareId(), error))
        return false;

    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        const InterfaceInfo& info = kInterfaces[i];
        const std::string deviceKey = kEnumRoot + InstancePath(usbInterface);
        // For the modem this is the maker name, a space and "HSDPA Modem". FriendlyName adds the
        // port, as in "<maker> HSDPA Modem (COM4)".
        const std::string description = maker + " " + info.description;
        const std::string portName = "COM" + std::to_string(comNumbers[i]);
        const std::string hardwareId = model_.HardwareId() + "&" + info.tag;
        std::vector<NamedValue> values = {
            {"DeviceDesc", description},     {"FriendlyName", description + " (" + portName + ")"},
            {"Service", model_.serviceName}, {"Class", info.setupClass},
            {"ClassGUID", info.classGuid},   {"Mfg", maker},
            {"HardwareID", hardwareId},      {"ConfigFlags", uint32_t{0}}};
        // Only the two serial interfaces get a "Driver" value and a driver key; the modem's entry
        // in the Modem class has neither.
        if (info.driverKey) {
            values.push_back({"Driver", DriverReference(info.classGuid, info.driverKey)});
            if (!WriteDriverKey(info.classGuid, info.driverKey, description, hardwareId, error))
                return false;
        }
        // The Device Parameters key is ensured before the device entry's values are written, and
        // its "PortName" value follows.
        if (!EnsureKey(DeviceParametersKey(usbInterface), error) ||
            !WriteValues(machineKey_, deviceKey, values, error) ||
            !WriteValues(machineKey_, DeviceParametersKey(usbInterface), {{"PortName", portName}},
                         error))
            return false;
    }

    // Checked before the device list key is ensured, so the service values below are written only
    // when the service key was absent before this plug, and an existing service keeps its own
    // values.
    const bool serviceIsNew = !KeyExists(machineKey_, model_.ServiceKey());
    if (!EnsureKey(model_.DeviceListKey(), error)) return false;
    if (serviceIsNew &&
        !WriteValues(machineKey_, model_.ServiceKey(),
                     {{"DisplayName", maker + " HSDPA USB Serial Driver"},
                      {"ImagePath", "System32\\DRIVERS\\" + model_.serviceName + ".sys"},
                      {"Type", uint32_t{1}},
                      {"Start", uint32_t{3}},
                      {"ErrorControl", uint32_t{1}}},
                     error))
        return false;

    // The instances first and "Count" last: whoever is woken by the change
    // finds the list complete.
    std::vector<NamedValue> instances;
    for (size_t i = 0; i < kInterfaceCount; ++i)
        instances.push_back({std::to_string(i), InstancePath(static_cast<UsbInterface>(i))});
    // NextInstance and Count both equal the three listed instances.
    instances.push_back({"NextInstance", uint32_t{kInterfaceCount}});
    instances.push_back({"Count", uint32_t{kInterfaceCount}});
    return WriteValues(machineKey_, model_.DeviceListKey(), instances, error);
}

void DriverRegistration::ClearDeviceList() {
    reg::Key list;
    if (reg::OpenKey(&machineKey_, model_.DeviceListKey(), reg::kQueryValue | reg::kSetValue,
                     list) != reg::kSuccess)
        return;
    // "Count" goes to 0 first, so a reader never follows a listed instance
    // that is already gone.
    reg::SetDword(list, "Count", 0);
    // The instance values "0" to "2" are deleted whether or not they exist.
    for (size_t i = 0; i < kInterfaceCount; ++i) reg::DeleteValue(list, std::to_string(i));
    reg::SetDword(list, "NextInstance", 0);
}

void DriverRegistration::Unplug() {
    // When not plugged this does nothing, so Plug's error paths and RemoveAll can call it freely.
    if (!plugged_) return;
    plugged_ = false;
    // The listing goes first, so the list stops naming the instances before their port names and
    // COM names go.
    ClearDeviceList();
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const std::string parametersKey = DeviceParametersKey(static_cast<UsbInterface>(i));
        reg::Key parameters;
        if (reg::OpenKey(&machineKey_, parametersKey, reg::kSetValue | reg::kQueryValue,
                         parameters) == reg::kSuccess) {
            reg::DeleteValue(parameters, "PortName");
            parameters.Close();
        }
        // The Device Parameters key goes only when nothing else is left in it; the device entry
        // itself stays, as for a removed device.
        DeleteKeyIfEmpty(machineKey_, parametersKey);
        // Zero marks an interface that got no COM name.
        if (comNumbers_[i] > 0) platform::RemoveComName(root_, comNumbers_[i]);
    }
    comNumbers_.fill(0);
}

void DriverRegistration::RemoveAll() {
    Unplug();
    // The device entries and the device list belong to this model's driver,
    // whoever created them.
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        // Each interface's Device Parameters key is deleted before its device entry.
        reg::DeleteKey(&machineKey_, DeviceParametersKey(usbInterface));
        reg::DeleteKey(&machineKey_, kEnumRoot + InstancePath(usbInterface));
    }
    reg::DeleteKey(&machineKey_, ParentDeviceKey());
    reg::DeleteKey(&machineKey_, model_.DeviceListKey());
    for (const InterfaceInfo& info : kInterfaces)
        if (info.driverKey) reg::DeleteKey(&machineKey_, DriverKey(info.classGuid, info.driverKey));
    // The parent's driver key sits below the composite device class, apart from the interface
    // driver keys.
    reg::DeleteKey(&machineKey_, DriverKey(kCompositeDeviceClassGuid, kParentDriverKey));
    // Everything else only when this object made it and nothing else lives there.
    const std::string serviceKey = model_.ServiceKey();
    // Reverse creation order reaches child keys before the parents they were created under, so a
    // parent that is emptied this way can then pass DeleteKeyIfEmpty.
    for (auto key = createdKeys_.rbegin(); key != createdKeys_.rend(); ++key) {
        // The service key is the only recorded key that is deleted together with its contents.
        if (*key == serviceKey) {
            reg::DeleteKey(&machineKey_, *key);
        } else {
            DeleteKeyIfEmpty(machineKey_, *key);
        }
    }
    // Cleared so that a second RemoveAll does not visit keys it has already handled.
    createdKeys_.clear();
}

}  // namespace zsim
