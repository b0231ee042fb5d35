/*
 * Puts the modem's driver package in place under a machine root and takes it away again: two
 * setup-class keys in the root's registry, and an oemN.inf/oemN.PNF pair in its Windows inf
 * folder. Install runs WriteClassKeys and then WriteInfPair, and on any failure calls Uninstall.
 * Uninstall works from what the members recorded: created keys in createdKeys_, the files in
 * infFile_ and pnfFile_, and a folder it made in createdInfFolder_. Both file contents come from
 * InfText, which PrecompiledBytes wraps, so the INF and its PNF carry the same text.
 */
#include "devices/driver_package.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "devices/registry_writes.h"
#include "platform/machine_root.h"
#include "platform/registry.h"

namespace devices {

namespace fs = std::filesystem;
namespace reg = platform::reg;

namespace {

// Ends in a backslash so ClassKey can append a GUID directly.
constexpr const char* kClassRoot = "SYSTEM\\CurrentControlSet\\Control\\Class\\";
// The highest N tried for "oemN.inf": WriteInfPair tries 10000 names, oem0 to oem9999, before it
// gives up.
constexpr int kLastOemNumber = 9999;

struct ClassInfo {
    const char* guid;
    const char* name;
    const char* description;
};

// The class keys that WriteClassKeys writes and Uninstall deletes, one per GUID; each description
// becomes that key's default value.
constexpr ClassInfo kClasses[] = {
    {kSerialFunctionsClassGuid, kSerialFunctionsClassName, "VELMORA HSDPA Serial Functions"},
    {kCompositeDeviceClassGuid, kCompositeDeviceClassName, "VELMORA HSDPA USB Devices"},
};

// A precompiled INF begins with a binary header; the INF's text and its
// original location follow as UTF-16 (little endian).
constexpr unsigned char kPnfHeader[] = {0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                        0x57, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Widens each byte into a two-byte little-endian code unit with a zero high byte, so "ab" becomes
// 'a',0,'b',0. This gives proper UTF-16 only for single-byte characters, and both callers pass
// ASCII.
std::string Utf16Le(const std::string& ascii) {
    std::string wide;
    wide.reserve(ascii.size() * 2);
    for (char c : ascii) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// Returns nothing when the file can't be opened; otherwise it returns the raw bytes, so
// WriteInfPair's comparison with InfText sees the CRLF line ends unchanged.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates any older contents; the stream state after the write tells whether opening and writing
// both worked.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

DriverPackage::DriverPackage(platform::MachineRoot root) : root_(std::move(root)) {
    reg::OpenMachineKey(root_, reg::kAllAccess, machineKey_);
}

std::string ClassKey(const char* classGuid) {
    return std::string(kClassRoot) + classGuid;
}

// Builds the INF from the lines below; the two nullptr entries are filled in order, the first with
// the serial-functions class GUID and the second with the composite device's class GUID.
std::string DriverPackage::InfText() {
    const std::string ports = kSerialFunctionsClassGuid;
    const std::string device = kCompositeDeviceClassGuid;
    const char* lines[] = {
        "; vmusbser.inf: VELMORA HSDPA USB modem, serial functions and composite device",
        "",
        "[Version]",
        "Signature=\"$Windows NT$\"",
        "Class=VelmoraHsdpaPorts",
        nullptr,  // ClassGuid
        "Provider=%Mfg%",
        "DriverVer=03/14/2008,2.0.6.2",
        "CatalogFile=vmusbser.cat",
        "",
        "[ClassInstall32]",
        "AddReg=PortsClass.AddReg",
        "",
        "[PortsClass.AddReg]",
        "HKR,,,,%PortsClassDesc%",
        "HKR,,Icon,,-23",
        "",
        "[Manufacturer]",
        "%Mfg%=Velmora,NTx86",
        "",
        "[Velmora.NTx86]",
        "%AtPortDesc%=VmUsbSer.Install,USB\\Vid_3f9c&Pid_8831&MI_00,USB\\Vid_3f9c&Pid_8832&MI_00",
        "%DiagPortDesc%=VmUsbSer.Install,USB\\Vid_3f9c&Pid_8832&MI_02",
        "%DeviceDesc%=VmUsbBus.Install,USB\\Vid_3f9c&Pid_8831,USB\\Vid_3f9c&Pid_8832",
        "",
        "[VmUsbSer.Install.NT]",
        "CopyFiles=VmUsbSer.CopyFiles",
        "",
        "[VmUsbBus.Install.NT]",
        nullptr,  // the composite device's class
        "Include=usb.inf",
        "Needs=Composite.Dev.NT",
        "",
        "[VmUsbSer.CopyFiles]",
        "vmusbser.sys",
        "",
        "[Strings]",
        "Mfg=\"VELMORA\"",
        "PortsClassDesc=\"VELMORA HSDPA Serial Functions\"",
        "AtPortDesc=\"VELMORA HSDPA AT Command Port\"",
        "DiagPortDesc=\"VELMORA HSDPA Diagnostic Port\"",
        "DeviceDesc=\"VELMORA HSDPA USB Composite Device\"",
    };
    std::string text;
    // Counts the nullptr lines met so far, which decides which GUID line each one gets.
    int placeholder = 0;
    for (const char* line : lines) {
        if (line != nullptr)
            text += line;
        else if (placeholder++ == 0)
            text += "ClassGuid=" + ports;
        else
            text += "DeviceClassGuid=" + device;
        // Every line ends in "\r\n", including empty lines and the last one.
        text += "\r\n";
    }
    return text;
}

std::string DriverPackage::PrecompiledBytes(const std::string& infName) {
    // Layout: the fixed header, the UTF-16 location, two zero bytes, the UTF-16 INF text, then two
    // more zero bytes.
    std::string bytes(reinterpret_cast<const char*>(kPnfHeader), sizeof kPnfHeader);
    // The location always names C:\WINDOWS\inf, whatever the machine root's own Windows directory
    // is.
    bytes += Utf16Le("C:\\WINDOWS\\inf\\" + infName);
    // These two zero bytes form one UTF-16 terminator after the location string.
    bytes.append(2, '\0');
    bytes += Utf16Le(InfText());
    bytes.append(2, '\0');
    return bytes;
}

bool DriverPackage::Install(std::string& error) {
    // Class keys come first. When either step fails, Uninstall removes what has been recorded so
    // far, and the failing step's error text is kept.
    if (!WriteClassKeys(error) || !WriteInfPair(error)) {
        Uninstall();
        return false;
    }
    return true;
}

bool DriverPackage::WriteClassKeys(std::string& error) {
    for (const ClassInfo& info : kClasses) {
        const std::string key = ClassKey(info.guid);
        // createdKeys_ is passed along so that keys created on the way are recorded in creation
        // order for Uninstall. The empty value name sets the key's default value to the
        // description; values already present are overwritten.
        if (!EnsureKeyPath(machineKey_, key, createdKeys_, error) ||
            !WriteValues(machineKey_, key,
                         {{"", info.description},
                          {"Class", info.name},
                          {"Icon", "-23"},
                          {"NoInstallClass", "1"}},
                         error))
            return false;
    }
    return true;
}

bool DriverPackage::WriteInfPair(std::string& error) {
    const fs::path folder = root_.WindowsDir() / "inf";
    std::error_code ec;
    // An existing folder is used as it is and never recorded, so Uninstall won't remove it.
    if (!fs::is_directory(folder, ec)) {
        platform::MachineRoot::EnsureDir(folder);
        // The folder counts as made here only if it is a directory after EnsureDir; only then is
        // it recorded.
        if (fs::is_directory(folder, ec)) createdInfFolder_ = folder;
        if (createdInfFolder_.empty()) {
            error = "creating " + folder.string() + " failed";
            return false;
        }
    }
    // The first free "oemN" name, or the one a driver that was killed
    // left behind with this very text.
    const std::string text = InfText();
    // Tries oem0, oem1 and so on in order: if oem0 and oem1 are taken by other packages and oem2
    // is free, the pair is written as oem2.inf and oem2.PNF.
    for (int number = 0; number <= kLastOemNumber; ++number) {
        const std::string stem = "oem" + std::to_string(number);
        const fs::path inf = folder / (stem + ".inf");
        const fs::path pnf = folder / (stem + ".PNF");
        // A name is free only when neither the .inf nor the .PNF exists, so even a lone .PNF
        // blocks it.
        const bool free = !fs::exists(inf, ec) && !fs::exists(pnf, ec);
        // A taken name is reused only when its INF holds exactly InfText; an INF that can't be
        // read compares unequal and the name is skipped.
        if (!free && ReadFile(inf) != text) continue;
        // The PNF is written only after the INF. On failure both names are removed so that no half
        // pair remains.
        if (!WriteFile(inf, text) || !WriteFile(pnf, PrecompiledBytes(stem + ".inf"))) {
            error = "writing " + inf.string() + " failed";
            fs::remove(inf, ec);
            fs::remove(pnf, ec);
            return false;
        }
        // Recorded only after both writes succeed, so Uninstall deletes only a complete pair that
        // this object wrote.
        infFile_ = inf;
        pnfFile_ = pnf;
        return true;
    }
    error = "no free oemN.inf name in " + folder.string();
    return false;
}

void DriverPackage::Uninstall() {
    std::error_code ec;
    // Errors go into `ec` and are ignored, so a file that is already gone doesn't stop the rest.
    if (!infFile_.empty()) fs::remove(infFile_, ec);
    if (!pnfFile_.empty()) fs::remove(pnfFile_, ec);
    // Only an empty folder goes.
    if (!createdInfFolder_.empty()) fs::remove(createdInfFolder_, ec);
    // Cleared so that a second Uninstall, or one after a failed Install, touches no old paths.
    infFile_.clear();
    pnfFile_.clear();
    createdInfFolder_.clear();

    // The classes are the package's own, whoever created their keys; they
    // only stay while a device's driver key is still below them.
    for (const ClassInfo& info : kClasses) {
        const std::string key = ClassKey(info.guid);
        reg::Key classKey;
        // A class key that doesn't exist or can't be opened is skipped.
        if (reg::OpenKey(&machineKey_, key, reg::kRead, classKey) != reg::kSuccess) continue;
        std::string subKey;
        // Success at index 0 means the class has at least one subkey, such as a device's driver
        // key "0000".
        const bool inUse = reg::EnumKey(classKey, 0, subKey) == reg::kSuccess;
        // Closed before the key may be deleted.
        classKey.Close();
        if (!inUse) reg::DeleteKey(&machineKey_, key);
    }
    // Newest first, so child keys go before their parents. Each goes only when empty, and class
    // keys already deleted above are simply absent.
    for (auto key = createdKeys_.rbegin(); key != createdKeys_.rend(); ++key)
        DeleteKeyIfEmpty(machineKey_, *key);
    createdKeys_.clear();
}

}  // namespace devices
