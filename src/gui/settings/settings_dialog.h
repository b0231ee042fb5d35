// The settings panel (dialog 130): a skinned, frameless panel beside the
// main window with seven page tabs. Pages: About (versions, own number,
// usage figures), Basic (dial-up account, APN, modem clock), USIM (PIN
// management), user (modem reset), Advance (network selection), ETC (the
// engineering controls, settings_page_etc.h), EF Profile (USIM files,
// settings_page_ef.h). The tabs "ETC" and "EF Profile" open only after the
// access-code dialog accepted its code.
//
// Everything here runs on the GUI thread; the command worker reaches the
// panel through SettingsWindowView (0x5F7 and the search failure).
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "modem/window_views.h"
#include "settings/settings_panel_rules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace zui {
class CExtentListBox;
class CSkinLabel;
}  // namespace zui

namespace app {

class CCorbelDlg;
class CEtcPage;
class CEfProfilePage;

class CSettingsDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 130;
    static constexpr int kSkinBitmap = 178;
    static constexpr unsigned kSkinKey = 0x030101;
    static constexpr int kWidth = 345;
    static constexpr int kHeight = 340;

    // Controls, by their numbers (also their object names).
    enum Control : int {
        kTabAbout = 1210,
        kTabBasic = 1211,
        kTabUsim = 1207,
        kTabUser = 1161,
        kTabAdvance = 1209,
        kTabEtc = 1215,
        kTabEfProfile = 1222,
        kApply = 1037,
        kClose = 2,
        // About.
        kVersionLabel = 1185,
        kOwnNumberLabel = 1187,
        kTotalUsageLabel = 1115,
        kMonthUsageLabel = 1117,
        kLastUsageLabel = 1119,
        kResetTotal = 1147,
        kResetMonth = 1150,
        kOwnershipLabel = 1188,
        // Basic.
        kAccountBox = 1212,
        kUserNameEdit = 1020,
        kPasswordEdit = 1023,
        kNumberEdit = 1026,
        kDefaultAccount = 1070,
        kApnBox = 1003,
        kApnEdit = 1011,
        kTimeBox = 1022,
        kDatePicker = 1113,
        kTimePicker = 1076,
        kTimeLabel = 1077,
        // USIM.
        kPinModeCombo = 1216,
        kPinEdit = 1220,
        kNewPinEdit = 1217,
        kRepeatPinEdit = 1228,
        kPinLabel = 1230,
        kNewPinLabel = 1231,
        kRepeatPinLabel = 1232,
        kPinStateLabel = 1182,
        // User.
        kModemReset = 1062,
        // Advance.
        kSearchBox = 1008,
        kSearchCombo = 1045,
        kResultList = 1110,
        kNetworkApply = 1050,
        kViewBox = 1013,
        kViewCombo = 1054,
    };

    // The panel starts hidden; the main window loads and shows it.
    CSettingsDlg(CCorbelDlg& main, QWidget* parent = nullptr);
    ~CSettingsDlg() override;

    // Fills the fields from the settings and the main window's state, then
    // shows the network page (and starts a search) when the main window
    // asked for it, else the About page.
    void Load();
    void OnClose();
    settings::Page CurrentPage() const { return page_; }
    // A tab press.
    void RequestPage(settings::Page page);
    // Message 0x5F7 (result codes of the worker).
    int64_t OnSettingsResult(int64_t code);
    // The worker gave up a network search.
    void OnNetworkSearchFailed();
    modem::SettingsView& WorkerView();
    // Message 0x5F9 code 11: the next Load opens the network page and
    // starts a search.
    void AskForNetworkSearch() { networkSearchRequest_ = SearchRequest::Asked; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void reject() override;

  private:
    class WorkerViewImpl;

    void CreateControls();
    zui::CSkinLabel* MakeLabel(int id, const QString& text, QRect where);
    void ShowPage(settings::Page page);
    void EnterBasicPage();
    void EnterUsimPage();
    void EnterAdvancePage();
    void RefreshPinLabels();
    void SelectPinCombo();
    void OnPinComboChosen(int index);
    void OnSearchComboChosen(int index);
    void SetSearchControlsEnabled(bool enabled);
    void OnResetUsage(bool total);
    void OnModemReset();
    void FillUsage();
    settings::PanelConditions Conditions() const;

    void OnApply();
    void ApplyBasic();
    void ApplyUsim();
    void OnNetworkApply();

    int Tell(const QString& text, int icon, int buttons = 0);
    int Tell(const char* text, int icon, int buttons = 0) {
        return Tell(QString::fromUtf8(text), icon, buttons);
    }

    CCorbelDlg& main_;
    std::unique_ptr<WorkerViewImpl> workerView_;
    settings::Page page_ = settings::Page::About;
    QPixmap skin_;
    std::map<settings::Page, std::vector<QWidget*>> pageControls_;
    std::map<settings::Page, QPushButton*> tabs_;
    QPushButton* apply_ = nullptr;

    zui::CSkinLabel* versionLabel_ = nullptr;
    zui::CSkinLabel* ownNumberLabel_ = nullptr;
    zui::CSkinLabel* usageLabels_[3] = {};
    QCheckBox* accountBox_ = nullptr;
    QLineEdit* userNameEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QCheckBox* apnBox_ = nullptr;
    QLineEdit* apnEdit_ = nullptr;
    QCheckBox* timeBox_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QTimeEdit* timePicker_ = nullptr;
    QComboBox* pinCombo_ = nullptr;
    QLineEdit* pinEdit_ = nullptr;
    QLineEdit* newPinEdit_ = nullptr;
    QLineEdit* repeatPinEdit_ = nullptr;
    zui::CSkinLabel* pinLabel_ = nullptr;
    zui::CSkinLabel* newPinLabel_ = nullptr;
    zui::CSkinLabel* repeatPinLabel_ = nullptr;
    zui::CSkinLabel* pinStateLabel_ = nullptr;
    QCheckBox* searchBox_ = nullptr;
    QComboBox* searchCombo_ = nullptr;
    zui::CExtentListBox* resultList_ = nullptr;
    QPushButton* networkApply_ = nullptr;
    QCheckBox* viewBox_ = nullptr;
    QComboBox* viewCombo_ = nullptr;
    CEtcPage* etcPage_ = nullptr;  // page 7
    CEfProfilePage* efPage_ = nullptr;

    enum class SearchRequest { Idle, Asked, InProgress };
    SearchRequest networkSearchRequest_ = SearchRequest::Idle;
    bool searching_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace app
