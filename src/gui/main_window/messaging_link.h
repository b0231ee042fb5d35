// What the other side panels (the phone book window) ask of the messaging
// panel: its view, whether a send runs, and its recipient rows and queue.
// The messaging window implements it; the main window hands it out, and
// returns nullptr until the messaging window exists.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

class MessagingLink {
  public:
    virtual ~MessagingLink() = default;

    // The panel is shown.
    virtual bool PanelVisible() const = 0;
    // The view shown now (0 to 8; 1 and 2 are the compose views).
    virtual int CurrentView() const = 0;
    // A submission runs (the send flag).
    virtual bool Sending() const = 0;
    // Empties column 1 of the 20 recipient rows.
    virtual void ClearRecipientRows() = 0;
    // How many of the 20 recipient rows are empty.
    virtual int EmptyRecipientRows() const = 0;
    // Appends names (or numbers) to the recipient queue; the compose view
    // or message 0x5F9 code 5 places them into the rows.
    virtual void QueueRecipients(const QStringList& names) = 0;
};

}  // namespace app
