// The notice window (dialog 270): a borderless strip above the main window
// that shows a short text and hides itself after a number of seconds; also
// run modally with "확인" (and "아니오") for messages that need an answer.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QPushButton;

namespace zui {
class CSkinLabel;
}

namespace app {

class CUserModaless : public QDialog {
    Q_OBJECT
  public:
    // Bit 0: "확인" only; bit 1: "확인" and "아니오".
    enum Buttons : int { kNoButtons = 0, kOkButton = 1, kOkNoButtons = 2 };
    // Results of the modal form (the escape key and closing answer "아니오").
    enum Result : int { kResultOk = 1, kResultNo = 2 };

    static constexpr int kNoTimeout = -1;
    static constexpr int kHideTimerId = 9911;
    static constexpr int kLabelId = 1142;
    static constexpr int kOkButtonId = 1183;
    static constexpr int kNoButtonId = 1243;

    static constexpr int kNoticeHeight = 100;
    static constexpr int kTopMargin = 10;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 30;
    // Distance from the bottom edge to the buttons' top edge.
    static constexpr int kButtonRise = 80;
    // The modal form is as wide as the main window and tall enough for three
    // lines of text above the buttons.
    static constexpr int kModalWidth = 340;
    static constexpr int kModalHeight = 150;

    explicit CUserModaless(QWidget* parent = nullptr);

    // Above `mainWindow`: its left edge, 100 px above its top, as wide as it,
    // 100 px high; hides itself after `seconds` (timer 9911), never with -1
    // (or any other negative count). A time-out still running from an
    // earlier notice is replaced, so it never cuts a later notice short.
    // May be called from any thread; off the window's thread the call is
    // queued to it.
    void ShowNotice(QWidget* mainWindow, int seconds, const QString& text);
    // The same at a given screen rectangle (a notice over another window).
    void ShowNoticeAt(const QRect& area, int seconds, const QString& text);
    // May be called from any thread, like ShowNotice.
    void HideNotice();

    // The modal form: time-out -1, `buttons`, the text, centred over
    // `mainWindow`; returns kResultOk or kResultNo. Window thread only.
    int RunModal(QWidget* mainWindow, const QString& text, int buttons = kOkButton);

    QString Text() const { return text_; }
    int TimeoutSeconds() const { return timeoutSeconds_; }
    int ButtonBits() const { return buttons_; }
    bool HideTimerActive() const { return hideTimer_.isActive(); }
    int HideTimerIntervalMs() const { return hideTimer_.interval(); }

    // The rectangle of a notice above `mainWindowFrame`.
    static QRect NoticeAreaAbove(const QRect& mainWindowFrame);

  public slots:
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void SetUp(int seconds, int buttons, const QString& text);
    void LayOutControls();
    void StartHideTimer();
    void OnHideTimer();

    zui::CSkinLabel* label_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* noButton_ = nullptr;
    QTimer hideTimer_;
    QString text_;
    int timeoutSeconds_ = kNoTimeout;
    int buttons_ = kNoButtons;
};

}  // namespace app
