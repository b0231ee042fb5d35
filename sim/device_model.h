// The simulator plays a modem of the shared device model (src/devices): its
// products, interfaces, driver package and registration are the ones the
// device bridge writes for a real modem. The names are taken into zsim, where
// the simulator and its tests use them.
#pragma once

#include "devices/driver_package.h"
#include "devices/driver_registration.h"
#include "devices/product_model.h"

namespace zsim {

using devices::ClassKey;
using devices::DriverPackage;
using devices::DriverRegistration;
using devices::InterfaceComNumbers;
using devices::InterfaceTag;
using devices::InterfaceTtys;
using devices::kCompositeDeviceClassGuid;
using devices::kCompositeDeviceClassName;
using devices::kDefaultProduct;
using devices::kInterfaceCount;
using devices::kMakerName;
using devices::kSerialFunctionsClassGuid;
using devices::kSerialFunctionsClassName;
using devices::kVendorId;
using devices::ProductModel;
using devices::ProductModelFor;
using devices::UsbInterface;

}  // namespace zsim
