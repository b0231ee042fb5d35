/*
 * Keeps the set of registered modems in step with the modems reported present. Each modem is keyed
 * by bus path and product, owns a DriverRegistration, and keeps the COM numbers its Plug handed
 * out. Start takes the root's named mutex, installs the driver package and undoes whatever the
 * on-disk record lists. Apply then registers, re-plugs or unregisters modems by comparing keys,
 * and Stop unregisters them all. Registering and unregistering both rewrite the record file, so it
 * lists what may be left registered.
 */
#include "devbridge/modem_bridge.h"

#include <cstdio>
#include <cstring>

#include "devbridge/device_ids.h"
#include "devices/product_model.h"
#include "platform/atomic_file.h"

namespace devbridge {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBridgeMutex = "device-bridge";

std::string ProductText(uint16_t product) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(product));
    return text;
}

}  // namespace

ModemBridge::ModemBridge(platform::MachineRoot root, fs::path deviceFolder, BridgeLog log)
    : root_(std::move(root)), deviceFolder_(std::move(deviceFolder)), log_(std::move(log)) {
    // An empty log function is swapped for one that does nothing, so the log_ calls below need no
    // check.
    if (!log_) log_ = [](const std::string&) {};
}

ModemBridge::~ModemBridge() {
    Stop();
}

// Example: bus path "1-2.3" and product 0x8832 give the key "1-2.3/8832".
std::string ModemBridge::KeyOf(const UsbModem& modem) {
    return modem.busPath + "/" + ProductText(modem.product);
}

bool ModemBridge::Start(std::string& error) {
    // A second Start does nothing. On failure, whatever was acquired is released in reverse order,
    // leaving the bridge unstarted.
    if (started_) return true;
    lock_ = std::make_unique<platform::NamedMutex>(root_, kBridgeMutex);
    if (lock_->State() != platform::MutexState::Held) {
        error = lock_->AlreadyExisted() ? "another device bridge runs on " + root_.Folder().string()
                                        : "cannot lock " + lock_->LockFile().string() + ": " +
                                              std::strerror(lock_->Error());
        lock_.reset();
        return false;
    }
    package_.emplace(root_);
    if (!package_->Install(error)) {
        package_.reset();
        lock_.reset();
        return false;
    }
    RecoverRecorded();
    started_ = true;
    return true;
}

void ModemBridge::RecoverRecorded() {
    const std::optional<std::string> text = platform::ReadWholeFile(RecordFile(root_.RunDir()));
    if (!text) return;
    for (const RecordedDevice& device : ParseRecord(*text)) {
        devices::DriverRegistration stale(device.model, root_, device.instance);
        if (stale.RecoverStale())
            log_("took back product " + device.model.productId + " (" + device.instance.deviceId +
                 ") left registered by an earlier bridge");
    }
    // entries_ is still empty here, so this rewrites the record with no devices once every stale
    // one has been handled.
    SaveRecord();
}

devices::InterfaceTtys ModemBridge::TtysOf(const UsbModem& modem) const {
    devices::InterfaceTtys ttys;
    for (size_t i = 0; i < devices::kInterfaceCount; ++i)
        if (!modem.ttys[i].empty()) ttys[i] = deviceFolder_ / modem.ttys[i];
    return ttys;
}

void ModemBridge::Apply(const std::vector<UsbModem>& present) {
    if (!started_) return;
    // Pointers into present are kept only for this call. A second modem with the same key is
    // ignored, since emplace keeps the first.
    std::map<std::string, const UsbModem*> wanted;
    for (const UsbModem& modem : present)
        if (devices::SoldProduct(modem.product) && modem.HasTty())
            wanted.emplace(KeyOf(modem), &modem);

    // Keys are collected first because Unregister erases from entries_ while the loop would still
    // be walking it.
    std::vector<std::string> gone;
    for (const auto& [key, entry] : entries_)
        if (!wanted.count(key)) gone.push_back(key);
    for (const std::string& key : gone) Unregister(key);

    for (const auto& [key, modem] : wanted) {
        auto found = entries_.find(key);
        if (found == entries_.end()) {
            Register(*modem);
            continue;
        }
        // An unchanged modem is left alone; a changed one keeps its registration and is plugged
        // again with its new ttys and its current COM numbers.
        if (found->second.modem == *modem) continue;
        std::string error;
        if (!found->second.registration->Plug(TtysOf(*modem), found->second.comNumbers, error)) {
            log_("product " + ProductText(modem->product) + " at " + modem->busPath +
                 ": registering the changed ports failed: " + error);
            Unregister(key);
            continue;
        }
        found->second.modem = *modem;
        log_("product " + ProductText(modem->product) + " at " + modem->busPath +
             ": ports changed");
    }
}

void ModemBridge::Register(const UsbModem& modem) {
    // Only called from Apply, which passes sold products alone, so model is set here.
    const std::optional<devices::ProductModel> model = devices::SoldProduct(modem.product);
    Entry entry{modem,
                std::make_unique<devices::DriverRegistration>(
                    *model, root_, InstanceForPort(modem.busPath, modem.product)),
                {}};
    // Recorded before anything is written, so a bridge killed half-way
    // leaves nothing unrecorded.
    const RecordedDevice record{*model, entry.registration->Instance()};
    SaveRecord(&record);
    std::string error;
    if (!entry.registration->Plug(TtysOf(modem), entry.comNumbers, error)) {
        log_("product " + model->productId + " at " + modem.busPath +
             ": registering failed: " + error);
        // Rewrites the record without the failed device, which never joins entries_.
        SaveRecord();
        return;
    }
    std::string ports;
    // A COM number of 0 means that interface got no port, so it is left out of the log line.
    for (size_t i = 0; i < devices::kInterfaceCount; ++i)
        if (entry.comNumbers[i] != 0)
            ports += std::string(" ") +
                     devices::InterfaceTag(static_cast<devices::UsbInterface>(i)) + " COM" +
                     std::to_string(entry.comNumbers[i]) + " (" +
                     (deviceFolder_ / modem.ttys[i]).string() + ")";
    log_("plugged: product " + model->productId + " at " + modem.busPath + "," + ports);
    entries_.emplace(KeyOf(modem), std::move(entry));
}

void ModemBridge::Unregister(const std::string& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    found->second.registration->Unplug();
    log_("unplugged: product " + ProductText(found->second.modem.product) + " at " +
         found->second.modem.busPath);
    entries_.erase(found);
    SaveRecord();
}

void ModemBridge::SaveRecord(const RecordedDevice* also) {
    std::vector<RecordedDevice> devices;
    for (const auto& [key, entry] : entries_)
        devices.push_back({entry.registration->Model(), entry.registration->Instance()});
    if (also) devices.push_back(*also);
    // A failed write is only logged; the registered set in memory stays as it is.
    if (!platform::WriteFileAtomically(RecordFile(root_.RunDir()), FormatRecord(devices)))
        log_("writing " + RecordFile(root_.RunDir()).string() + " failed");
}

void ModemBridge::Stop() {
    if (!started_) return;
    // Keys are copied first because Unregister erases each entry.
    std::vector<std::string> keys;
    for (const auto& [key, entry] : entries_) keys.push_back(key);
    for (const std::string& key : keys) Unregister(key);
    package_.reset();
    lock_.reset();
    started_ = false;
}

std::vector<RegisteredModem> ModemBridge::Registered() const {
    std::vector<RegisteredModem> registered;
    for (const auto& [key, entry] : entries_) registered.push_back({entry.modem, entry.comNumbers});
    return registered;
}

}  // namespace devbridge
