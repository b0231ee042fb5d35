// The main window's icon in the notification area: its picture follows the
// signal level while a data connection is up, its tooltip the connection's
// volume, and its menu restores the window or ends the program.
#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <atomic>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace app {

class CSystemTray : public QObject {
    Q_OBJECT
  public:
    static constexpr int kTrayId = 215;
    static constexpr int kMenuId = 215;
    static constexpr int kCreationIcon = 217;
    static constexpr int kRestoreCommand = 32775;
    static constexpr int kExitCommand = 32776;
    static constexpr int kRestoreItemPosition = 0;
    static constexpr int kExitItemPosition = 2;

    // Whether to ask the desktop for a notification area or to take one as
    // given (the latter lets the icon's bookkeeping run where there is none).
    enum class TrayHost { Detect, AssumeAvailable };

    // `mainWindow` is brought to the front by a double click.
    explicit CSystemTray(QWidget* mainWindow, QObject* parent = nullptr);
    CSystemTray(QWidget* mainWindow, TrayHost host, QObject* parent = nullptr);
    ~CSystemTray() override;

    // Adds the icon. Without a notification area (or with an icon number
    // that has no picture) the tray stays disabled and every operation is a
    // no-op returning false.
    bool Create(const QString& tip, int iconResource, int trayId = kTrayId);
    bool Enabled() const { return enabled_; }
    int TrayId() const { return trayId_; }

    // Loads the icons first..last once, so that SetIcon on a signal change
    // does not read them again.
    void SetIconList(int first, int last);

    // SetIcon, SetTooltipText, HideIcon and ShowIcon may be called from any
    // thread: off the tray's own thread the change is queued to it and the
    // call answers whether the tray is enabled.
    bool SetIcon(int resource);
    bool SetTooltipText(const QString& text);
    // Takes the icon out of the notification area, keeping picture and tip
    // for ShowIcon.
    void HideIcon();
    void ShowIcon();
    // Deletes the icon for good; the tray is disabled until the next Create.
    void RemoveIcon();

    // The picture last set, 0 when none.
    int IconResource() const { return iconResource_; }
    QString TooltipText() const { return tip_; }
    bool Hidden() const { return hidden_; }

    // Menu 215: "복귀" (32775) at position 0, a separator, "프로그램 종료"
    // (32776) at position 2; each action's data is its command number.
    QMenu* Menu() const;

  signals:
    void restoreRequested();  // 32775 or a left double click
    void exitRequested();     // 32776

  private:
    QIcon IconFor(int resource);
    void BuildMenu();
    void SetMenuTexts();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    void OnCommand(int command);
    void PopUpMenu();
    void BringMainWindowForward();

    QPointer<QWidget> mainWindow_;
    TrayHost host_;
    std::atomic<bool> enabled_{false};
    bool hidden_ = false;
    int trayId_ = kTrayId;
    int iconResource_ = 0;
    QString tip_;
    QHash<int, QIcon> iconList_;
    QSystemTrayIcon* icon_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    QAction* restoreAction_ = nullptr;
    QAction* exitAction_ = nullptr;
};

}  // namespace app
