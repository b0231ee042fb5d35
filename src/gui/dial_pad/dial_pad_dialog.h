// The dial pad (dialog 131): a skinned, frameless side panel of the main
// window with the digit keys, SEND, END, Clear, two ring-volume buttons that
// stay disabled, and a close button. Every key goes to the pad's rules
// (calls::DialPad), which hand it to the command worker; the number being
// dialled shows in the main window's status text.
//
// Everything here runs on the GUI thread; the worker reaches the rules, not
// the window.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "calls/dial_pad.h"

class QPushButton;
class QTimer;

namespace zui {
class CSkinLabel;
}

namespace app {

class CCorbelDlg;

// Right of the main window when the desktop reaches at least 200 pixels
// beyond its right edge, else left of it; level with its top.
QPoint DialPadPlace(const QRect& mainFrame, const QRect& desktop);

class CDialPadDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 131;
    static constexpr int kSkinBitmap = 249;
    static constexpr int kStarTimerId = 1001;

    // Controls, by their numbers (also their object names).
    enum Control : int {
        kSend = 1043,
        kEnd = 1069,
        kClear = 1075,
        kKey1 = 1044,
        kKey2 = 1047,
        kKey3 = 1049,
        kKey4 = 1051,
        kKey5 = 1053,
        kKey6 = 1055,
        kKey7 = 1057,
        kKey8 = 1059,
        kKey9 = 1061,
        kKeyStar = 1065,
        kKey0 = 1063,
        kKeyHash = 1067,
        kClose = 1030,
        kRingDown = 1092,
        kRingUp = 1095,
        kRingLevel = 1179,
    };

    // The pad starts hidden; the main window places and shows it.
    CDialPadDlg(CCorbelDlg& main, QWidget* parent = nullptr);
    ~CDialPadDlg() override;

    calls::DialPad& Pad() { return pad_; }
    // Shown beside the main window's frame (DialPadPlace).
    void ShowBeside(const QRect& mainFrame, const QRect& desktop);
    // Button 1030: hidden, and the main window told.
    void OnClose();
    // Hidden by the main window (another panel opens).
    void HidePad();
    // The held "*"'s timer (1001), for tests.
    QTimer* StarTimer() const { return starTimer_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

  private:
    void CreateControls();
    QPushButton* MakeButton(int id, int bitmap, const char* tip, const QString& face, QPoint at,
                            QSize fallbackSize);
    void OnStarTick();
    void CancelStar();

    CCorbelDlg& main_;
    calls::DialPad pad_;
    QPushButton* star_ = nullptr;
    QPushButton* clear_ = nullptr;
    QTimer* starTimer_ = nullptr;
};

}  // namespace app
