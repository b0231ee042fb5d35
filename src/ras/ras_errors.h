// The error numbers of our dial-up networking layer, in the numbering the
// dial-up client and its messages were written against, and their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ras {

enum RasError : uint32_t {
    kSuccess = 0,
    kInvalidParameter = 87,
    kInvalidName = 123,
    kAlreadyExists = 183,
    kPending = 600,
    kInvalidHandle = 601,
    kDeviceDoesNotExist = 608,
    kPortDisconnected = 619,
    kCannotFindEntry = 623,
    kCannotWritePhonebook = 624,
    kPortNotAvailable = 633,
    kDisconnected = 668,
    kLineBusy = 676,
    kNoAnswer = 678,
    kNoCarrier = 679,
    kNoDialtone = 680,
    kAuthenticationFailure = 691,
    kHardwareFailure = 692,
    kPppTimeout = 718,
    kPppNoProtocols = 720,
    kCannotReadEntry = 807,
    kNoErrorString = 808,
};

// The text of a known error; nothing for a number the layer never reports.
std::optional<std::string> ErrorText(uint32_t error);

// The text the dial-up client shows for a failed dial: the error's text,
// with " Extended Error Code: %d" when `extended` is not 0. Error 0 gives
// kNoErrorString and "Fail to get error string"; a number without a text
// gives a text that names it.
uint32_t GetErrorText(uint32_t error, uint32_t extended, std::string& out);

}  // namespace ras
