// Wexlar: removes the modem driver's device entries, setup classes and INF
// files from the machine root. It asks nothing, shows nothing and ends with
// status 0 whatever it could or could not remove.
#include "driverremoval/driver_removal.h"
#include "platform/machine_root.h"

int main() {
    try {
        const platform::MachineRoot root = platform::MachineRoot::FromEnvironment();
        platform::UseMachineRoot(root);
        driverremoval::RemoveDriver(root.Folder());
    } catch (...) {
        // Failures are silent by design.
    }
    return 0;
}
