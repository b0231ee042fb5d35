// The debug screen (dialog 278): the only place log lines are written to.
// Created hidden and without parent at start-up; it shows the lines that pass
// the level mask while it is visible and writing is not suspended.
#pragma once

#include <QDialog>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "log/debug_log.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zlog {
class LevelCombo;
class LogListWidget;
}  // namespace zlog

class CDebugScreen : public QDialog, public zlog::LineSink {
    Q_OBJECT
  public:
    // Every level except the frequent status dump.
    static constexpr uint32_t InitialMask() { return ~static_cast<uint32_t>(LEVEL_STU); }
    static constexpr int kDialogId = 278;

    // Initialises the shared log state (writing allowed, InitialMask()) and
    // becomes the log's line sink. The window stays hidden until show().
    explicit CDebugScreen(QWidget* parent = nullptr);
    ~CDebugScreen() override;

    void SetLevelMask(uint32_t mask);
    uint32_t LevelMask() const;
    void SuspendWriting();
    void ResumeWriting();

    // The program's exit handling: mask 0, writing suspended, and no more
    // lines handed to this window. The window itself stays until deleted.
    void OnDestroyScreen();

    // Pixel width of the widest line since the last clear (the list's
    // horizontal scroll range).
    int HorizontalExtent() const;

    // From any thread; never waits for the user-interface thread.
    void AddLine(std::string line) override;

  protected:
    // A new font lays the controls out again, each fitted to its text.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape and the title bar's close button act as "CLOSE" (control 2).
    void reject() override;

  private:
    void CreateControls();
    // Places the controls from the template in the present font, each wide
    // enough for its text, and sizes the window around them.
    void LayOutControls();
    void AppendLine(const QString& line);
    void ScrollToNewLines();
    // Adds the lines other threads have queued, oldest first.
    void DrainPendingLines();

    void OnLevelComboClosed();
    void OnSet();
    void OnClear();
    void OnClose();
    void OnSave();
    void OnListSelectionChanged();

    QCheckBox* autoScroll_ = nullptr;
    zlog::LevelCombo* levelCombo_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* maskLabel_ = nullptr;
    QLineEdit* maskEdit_ = nullptr;
    QPushButton* setButton_ = nullptr;
    zlog::LogListWidget* list_ = nullptr;

    // Lines from other threads wait here for one posted drain, so a burst
    // costs one hand-off and one relayout of the list.
    std::mutex pendingMutex_;
    std::vector<QString> pendingLines_;
    bool drainPosted_ = false;
};
