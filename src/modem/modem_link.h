// What the worker needs of the diagnostic port: open it with the line
// settings, run transactions, close it. The real link is CCommPort; unit
// tests script one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modem {

struct LinkSettings {
    int portNumber = 1;
    int baudRate = 115200;
    uint8_t eventCharacter = 0x7E;
};

class ModemLink {
  public:
    virtual ~ModemLink() = default;
    virtual bool Open(const LinkSettings& settings) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // A transaction result of the link (0 good reply .. 4 no matching reply);
    // `replyLength` receives the length of a good reply.
    virtual uint8_t Transact(const uint8_t* request, size_t length, uint8_t* reply,
                             size_t replyCapacity, uint32_t timeoutMs, size_t& replyLength) = 0;
};

}  // namespace modem
