/*
 * Owns the tray icon and its two-entry menu for a main window: Create builds the icon and enables
 * the other calls, RemoveIcon deletes it and disables them until the next Create. SetIcon,
 * SetTooltipText, HideIcon and ShowIcon may be handed over to the object's thread through
 * gui::HandedOver; menu choices and a double click become restoreRequested or exitRequested.
 */
#include "gui/tray/system_tray.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QThread>
#include <QWidget>

#include "gui/shell/gui_thread.h"
#include "ui/resources.h"
#include "ui/skin_menu.h"

namespace app {

namespace {

const QString kRestoreText = QStringLiteral("복귀");
const QString kExitText = QStringLiteral("프로그램 종료");

}  // namespace

CSystemTray::CSystemTray(QWidget* mainWindow, QObject* parent)
    : CSystemTray(mainWindow, TrayHost::Detect, parent) {}

CSystemTray::CSystemTray(QWidget* mainWindow, TrayHost host, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), host_(host) {
    BuildMenu();
}

CSystemTray::~CSystemTray() {
    RemoveIcon();
}

// Any earlier icon is removed first, so a failed call leaves the tray disabled; with
// TrayHost::Detect a missing system tray fails, other hosts skip that check.
bool CSystemTray::Create(const QString& tip, int iconResource, int trayId) {
    RemoveIcon();
    trayId_ = trayId;
    if (host_ == TrayHost::Detect && !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    const QIcon icon = IconFor(iconResource);
    if (icon.isNull()) return false;

    icon_ = new QSystemTrayIcon(icon, this);
    icon_->setToolTip(tip);
    connect(icon_, &QSystemTrayIcon::activated, this, &CSystemTray::OnActivated);
    iconResource_ = iconResource;
    tip_ = tip;
    hidden_ = false;
    enabled_ = true;
    icon_->show();
    return true;
}

// The range is inclusive; ids already cached are kept, and ones that fail to load are not cached,
// so IconFor tries to load them again each time.
void CSystemTray::SetIconList(int first, int last) {
    for (int id = first; id <= last; ++id) {
        if (iconList_.contains(id)) continue;
        const QIcon icon = zui::LoadIcon(id);
        if (!icon.isNull()) iconList_.insert(id, icon);
    }
}

QIcon CSystemTray::IconFor(int resource) {
    const auto listed = iconList_.constFind(resource);
    if (listed != iconList_.constEnd()) return *listed;
    return zui::LoadIcon(resource);
}

// enabled_ is checked on the calling thread; a handed-over call returns true before the picture
// has been looked up.
bool CSystemTray::SetIcon(int resource) {
    if (!enabled_) return false;
    if (gui::HandedOver(*this, [this, resource] { SetIcon(resource); })) return true;
    const QIcon icon = IconFor(resource);
    if (icon.isNull()) return false;
    iconResource_ = resource;
    // A hidden icon keeps the new picture for ShowIcon.
    icon_->setIcon(icon);
    return true;
}

bool CSystemTray::SetTooltipText(const QString& text) {
    if (!enabled_) return false;
    if (gui::HandedOver(*this, [this, text] { SetTooltipText(text); })) return true;
    tip_ = text;
    icon_->setToolTip(text);
    return true;
}

void CSystemTray::HideIcon() {
    if (!enabled_) return;
    if (gui::HandedOver(*this, [this] { HideIcon(); })) return;
    // hidden_ makes repeated hides and shows no-ops.
    if (hidden_) return;
    icon_->hide();
    hidden_ = true;
}

void CSystemTray::ShowIcon() {
    if (!enabled_) return;
    if (gui::HandedOver(*this, [this] { ShowIcon(); })) return;
    if (!hidden_) return;
    icon_->show();
    hidden_ = false;
}

void CSystemTray::RemoveIcon() {
    if (icon_ != nullptr) {
        icon_->hide();
        delete icon_;
        icon_ = nullptr;
    }
    enabled_ = false;
    hidden_ = false;
}

QMenu* CSystemTray::Menu() const {
    return menu_.get();
}

void CSystemTray::BuildMenu() {
    menu_ = std::make_unique<zui::CSkinMenu>();
    menu_->setObjectName(QString::number(kMenuId));
    restoreAction_ = menu_->addAction(kRestoreText);
    restoreAction_->setData(kRestoreCommand);
    menu_->addSeparator();
    exitAction_ = menu_->addAction(kExitText);
    exitAction_->setData(kExitCommand);
    menu_->setDefaultAction(restoreAction_);
    // Each action carries its command in its data, so the menu's triggered signal and a double
    // click both reach OnCommand.
    connect(menu_.get(), &QMenu::triggered, this,
            [this](QAction* action) { OnCommand(action->data().toInt()); });
}

void CSystemTray::SetMenuTexts() {
    restoreAction_->setText(kRestoreText);
    exitAction_->setText(kExitText);
}

void CSystemTray::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Context:
            PopUpMenu();
            break;
        case QSystemTrayIcon::DoubleClick:
            // A double click runs the default entry, restore, and then raises the main window;
            // single clicks and other reasons do nothing.
            OnCommand(menu_->defaultAction()->data().toInt());
            BringMainWindowForward();
            break;
        default:
            break;
    }
}

void CSystemTray::OnCommand(int command) {
    if (command == kRestoreCommand) {
        emit restoreRequested();
    } else if (command == kExitCommand) {
        emit exitRequested();
    }
}

void CSystemTray::PopUpMenu() {
    // The texts are set again before each pop-up, and the main window is raised before the menu
    // opens at the cursor.
    SetMenuTexts();
    BringMainWindowForward();
    menu_->popup(QCursor::pos());
    menu_->activateWindow();
}

// A hidden or missing main window is left as it is; only one that is already visible is raised.
void CSystemTray::BringMainWindowForward() {
    if (mainWindow_ == nullptr || !mainWindow_->isVisible()) return;
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

}  // namespace app
