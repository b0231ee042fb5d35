#include "driver_registration.h"

#include <algorithm>
#include <cstdlib>

#include "platform/com_names.h"
#include "platform/registry.h"

namespace zsim {

namespace reg = platform::reg;

namespace {

constexpr const char* kEnumRoot = "SYSTEM\\CurrentControlSet\\Enum\\";
constexpr const char* kDeviceParameters = "Device Parameters";
constexpr const char* kParentSerial = "6&2b7e15a3&0&1";
// Interface instance ids end in the interface number: "...&0000" for MI_00.
constexpr const char* kInterfaceInstancePrefix = "7&1a2b3c4d&0&000";
constexpr int kFirstComNumber = 3;

constexpr const char* kUsbClassGuid = "{36FC9E60-C465-11CF-8056-444553540000}";
constexpr const char* kPortsClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";
constexpr const char* kModemClassGuid = "{4D36E96D-E325-11CE-BFC1-08002BE10318}";

struct InterfaceInfo {
    const char* tag;
    const char* description;
    const char* setupClass;
    const char* classGuid;
};

constexpr std::array<InterfaceInfo, kInterfaceCount> kInterfaces = {{
    {"MI_00", "HSDPA AT Command Port", "Ports", kPortsClassGuid},
    {"MI_01", "HSDPA Modem", "Modem", kModemClassGuid},
    {"MI_02", "HSDPA Diagnostic Port", "Ports", kPortsClassGuid},
}};

// A registry value to write: a string or a DWORD.
struct NamedValue {
    NamedValue(std::string valueName, std::string text)
        : name(std::move(valueName)), text(std::move(text)) {}
    NamedValue(std::string valueName, uint32_t number)
        : name(std::move(valueName)), dword(number), isDword(true) {}

    std::string name;
    std::string text;
    uint32_t dword = 0;
    bool isDword = false;
};

std::string Describe(const char* what, const std::string& path, long result) {
    return std::string(what) + " " + path + " failed (error " + std::to_string(result) + ")";
}

bool WriteValues(const reg::Key& machine, const std::string& path,
                 const std::vector<NamedValue>& values, std::string& error) {
    reg::Key key;
    long result = reg::OpenKey(&machine, path, reg::kSetValue | reg::kQueryValue, key);
    if (result != reg::kSuccess) {
        error = Describe("opening", path, result);
        return false;
    }
    for (const NamedValue& value : values) {
        result = value.isDword ? reg::SetDword(key, value.name, value.dword)
                               : reg::SetString(key, value.name, value.text);
        if (result != reg::kSuccess) {
            error = Describe(("setting \"" + value.name + "\" of").c_str(), path, result);
            return false;
        }
    }
    return true;
}

bool KeyExists(const reg::Key& machine, const std::string& path) {
    reg::Key key;
    return reg::OpenKey(&machine, path, reg::kQueryValue, key) == reg::kSuccess;
}

// Deletes a key only when nothing at all is left in it.
void DeleteKeyIfEmpty(const reg::Key& machine, const std::string& path) {
    reg::Key key;
    if (reg::OpenKey(&machine, path, reg::kRead, key) != reg::kSuccess) return;
    std::string firstSubKey;
    std::vector<std::string> values;
    const bool hasSubKeys = reg::EnumKey(key, 0, firstSubKey) == reg::kSuccess;
    const bool hasValues = reg::EnumValueNames(key, values) == reg::kSuccess && !values.empty();
    key.Close();
    if (!hasSubKeys && !hasValues) reg::DeleteKey(&machine, path);
}

// The number of "COMn", or 0.
int ComNumberOf(const std::string& portName) {
    if (portName.size() < 4 || portName.compare(0, 3, "COM") != 0) return 0;
    return std::atoi(portName.c_str() + 3);
}

}  // namespace

DriverRegistration::DriverRegistration(ProductModel model, platform::MachineRoot root)
    : model_(std::move(model)), root_(std::move(root)) {
    reg::OpenMachineKey(root_, reg::kAllAccess, machineKey_);
}

const char* InterfaceTag(UsbInterface usbInterface) {
    return kInterfaces[static_cast<size_t>(usbInterface)].tag;
}

std::string DriverRegistration::InstancePath(UsbInterface usbInterface) const {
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
    std::string prefix;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        prefix = path.substr(0, end);
        start = end + 1;
        if (KeyExists(machineKey_, prefix)) continue;
        reg::Key key;
        const long result = reg::CreateKey(&machineKey_, prefix, reg::kAllAccess, key);
        if (result != reg::kSuccess) {
            error = Describe("creating", prefix, result);
            return false;
        }
        if (std::find(createdKeys_.begin(), createdKeys_.end(), prefix) == createdKeys_.end())
            createdKeys_.push_back(prefix);
    }
    return true;
}

bool DriverRegistration::RecoverStale() {
    reg::Key list;
    if (reg::OpenKey(&machineKey_, model_.DeviceListKey(), reg::kRead | reg::kSetValue, list) !=
        reg::kSuccess)
        return false;
    uint32_t count = 0;
    reg::QueryDword(list, "Count", count);
    bool found = count != 0;
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        std::string instance;
        if (reg::QueryString(list, std::to_string(i), instance) != reg::kSuccess) continue;
        found = true;
        reg::Key parameters;
        const std::string parametersKey = kEnumRoot + instance + "\\" + kDeviceParameters;
        if (reg::OpenKey(&machineKey_, parametersKey, reg::kAllAccess, parameters) != reg::kSuccess)
            continue;
        std::string portName;
        if (reg::QueryString(parameters, "PortName", portName) == reg::kSuccess)
            if (const int number = ComNumberOf(portName)) platform::RemoveComName(root_, number);
        reg::DeleteValue(parameters, "PortName");
    }
    list.Close();
    if (found) ClearDeviceList();
    return found;
}

bool DriverRegistration::Plug(const InterfaceTtys& ttys, InterfaceComNumbers& comNumbers,
                              std::string& error) {
    if (plugged_) Unplug();
    comNumbers_.fill(0);
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const int number = platform::FreeComNumber(root_, kFirstComNumber);
        if (!platform::DefineComName(root_, number, ttys[i])) {
            error = "defining COM" + std::to_string(number) + " failed";
            plugged_ = true;
            Unplug();
            return false;
        }
        comNumbers_[i] = number;
    }
    plugged_ = true;
    if (!WriteDeviceEntries(comNumbers_, error)) {
        Unplug();
        return false;
    }
    comNumbers = comNumbers_;
    return true;
}

bool DriverRegistration::WriteDeviceEntries(const InterfaceComNumbers& comNumbers,
                                            std::string& error) {
    const std::string maker = kMakerName;
    if (!EnsureKey(ParentDeviceKey(), error) ||
        !WriteValues(machineKey_, ParentDeviceKey(),
                     {{"DeviceDesc", "USB Composite Device"},
                      {"Service", "usbccgp"},
                      {"Class", "USB"},
                      {"ClassGUID", kUsbClassGuid},
                      {"Mfg", maker},
                      {"HardwareID", model_.HardwareId()},
                      {"ConfigFlags", uint32_t{0}}},
                     error))
        return false;

    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const auto usbInterface = static_cast<UsbInterface>(i);
        const InterfaceInfo& info = kInterfaces[i];
        const std::string deviceKey = kEnumRoot + InstancePath(usbInterface);
        const std::string description = maker + " " + info.description;
        const std::string portName = "COM" + std::to_string(comNumbers[i]);
        if (!EnsureKey(DeviceParametersKey(usbInterface), error) ||
            !WriteValues(machineKey_, deviceKey,
                         {{"DeviceDesc", description},
                          {"FriendlyName", description + " (" + portName + ")"},
                          {"Service", model_.serviceName},
                          {"Class", info.setupClass},
                          {"ClassGUID", info.classGuid},
                          {"Mfg", maker},
                          {"HardwareID", model_.HardwareId() + "&" + info.tag},
                          {"ConfigFlags", uint32_t{0}}},
                         error) ||
            !WriteValues(machineKey_, DeviceParametersKey(usbInterface), {{"PortName", portName}},
                         error))
            return false;
    }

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
    for (size_t i = 0; i < kInterfaceCount; ++i) reg::DeleteValue(list, std::to_string(i));
    reg::SetDword(list, "NextInstance", 0);
}

void DriverRegistration::Unplug() {
    if (!plugged_) return;
    plugged_ = false;
    ClearDeviceList();
    for (size_t i = 0; i < kInterfaceCount; ++i) {
        const std::string parametersKey = DeviceParametersKey(static_cast<UsbInterface>(i));
        reg::Key parameters;
        if (reg::OpenKey(&machineKey_, parametersKey, reg::kSetValue | reg::kQueryValue,
                         parameters) == reg::kSuccess) {
            reg::DeleteValue(parameters, "PortName");
            parameters.Close();
        }
        DeleteKeyIfEmpty(machineKey_, parametersKey);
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
        reg::DeleteKey(&machineKey_, DeviceParametersKey(usbInterface));
        reg::DeleteKey(&machineKey_, kEnumRoot + InstancePath(usbInterface));
    }
    reg::DeleteKey(&machineKey_, ParentDeviceKey());
    reg::DeleteKey(&machineKey_, model_.DeviceListKey());
    // Everything else only when this object made it and nothing else lives there.
    const std::string serviceKey = model_.ServiceKey();
    for (auto key = createdKeys_.rbegin(); key != createdKeys_.rend(); ++key) {
        if (*key == serviceKey) {
            reg::DeleteKey(&machineKey_, *key);
        } else {
            DeleteKeyIfEmpty(machineKey_, *key);
        }
    }
    createdKeys_.clear();
}

}  // namespace zsim
