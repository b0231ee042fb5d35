// One pause of the worker for a whole synchronisation: the hand-over that
// SubDmFunction makes for each command costs about two pacing rounds, so a
// routine of many commands holds the worker once and runs them all.
#pragma once

#include <cstdint>

#include "modem/command_worker.h"
#include "modem/work_ids.h"

namespace session {

class WorkerHold {
  public:
    explicit WorkerHold(modem::CommandWorker& worker)
        : worker_(worker), held_(worker.PauseForUser()) {}
    ~WorkerHold() {
        if (held_) worker_.ResumeAfterUser();
    }
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

    // A command while the worker waits; 0x7FF0 once it has stopped (the
    // modem went away meanwhile).
    uint16_t Run(uint16_t work, uint32_t argument, uintptr_t data = 0) {
        if (!held_ || worker_.DmWork() != modem::DM_WAIT_WORK) return modem::SUB_WORKER_STOPPED;
        return worker_.SubDmFunction(work, argument, modem::FromWorker::Yes, data);
    }

  private:
    modem::CommandWorker& worker_;
    const bool held_;
};

}  // namespace session
