// The AT-command interface ("MI_00"): the responder behind a port thread.
#pragma once

#include <span>

#include "at_responder.h"
#include "port_worker.h"

namespace zsim {

class AtServer {
  public:
    AtServer(int masterFd, AtIdentity identity);

    void Start() { worker_.Start(); }
    void Stop() { worker_.Stop(); }

  private:
    void OnData(std::span<const uint8_t> bytes);

    AtResponder responder_;  // used on the port thread only
    PortWorker worker_;
};

}  // namespace zsim
