// The thread that serves one pty master: it waits for the program's bytes,
// hands them to the interface's protocol and carries out its writes and
// pauses. Stop interrupts a wait, a pause or a blocked write at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <thread>

namespace zsim {

class PortWorker {
  public:
    using DataHandler = std::function<void(std::span<const uint8_t>)>;

    // `masterFd` stays owned by the caller and must outlive the worker's run.
    PortWorker(int masterFd, DataHandler onData);
    ~PortWorker();
    PortWorker(const PortWorker&) = delete;
    PortWorker& operator=(const PortWorker&) = delete;

    void Start();
    // Ends the thread and waits for it. Must not be called from the handler.
    void Stop();

    // For the handler (worker thread): writes everything, waiting up to
    // `timeoutMs` for room when the program does not read. False when the
    // bytes could not all be written or the worker is stopping.
    bool WriteAll(std::span<const uint8_t> bytes, int timeoutMs = 1000);
    // Sleeps, and returns false at once when the worker is stopping.
    bool Pause(int ms);

  private:
    void Run();
    bool StopRequested() const;

    int masterFd_;
    DataHandler onData_;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace zsim
