// The real diagnostic link: CCommPort with its monitor thread and Transact.
#pragma once

#include "link/comm_port.h"
#include "modem/modem_link.h"

namespace modem {

class CommPortLink : public ModemLink {
  public:
    bool Open(const LinkSettings& settings) override;
    void Close() override { port_.ClosePort(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    uint8_t Transact(const uint8_t* request, size_t length, uint8_t* reply, size_t replyCapacity,
                     uint32_t timeoutMs, size_t& replyLength) override;
    zlink::CCommPort& Port() { return port_; }

  private:
    zlink::CCommPort port_;
};

}  // namespace modem
