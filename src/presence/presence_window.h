// What the device-presence watch and the power events ask of the main
// window beyond its view (modem::MainView). Called from engine threads: the
// window hands each call to its own thread.
#pragma once

namespace presence {

class PresenceWindow {
  public:
    virtual ~PresenceWindow() = default;
    virtual bool IsMinimisedToTray() = 0;
    // A modal box open on behalf of the modem (the PIN dialog).
    virtual bool ModalBoxOpen() = 0;
    // Posts the box a cancel; returns at once.
    virtual void CancelModalBox() = 0;
    virtual void MinimiseToTray() = 0;
    virtual void RestoreFromTray() = 0;
    // The program's exit sequence; returns when it has run (or refused).
    virtual void ExitSequence() = 0;
    virtual void Repaint() = 0;
};

}  // namespace presence
