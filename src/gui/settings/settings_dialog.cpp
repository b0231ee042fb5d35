/*
 * Runs the frameless settings window. Seven tab buttons switch among pages whose controls are
 * created once, hidden, and grouped per page in pageControls_. A tab goes through RequestPage,
 * which may first ask for the access code and then consults settings::DecideTab. ShowPage hides
 * everything, resets the check boxes, fills the chosen page and shows its group; page_ records the
 * page so Apply can dispatch. Worker results reach OnSettingsResult on the GUI thread through
 * WorkerViewImpl, and while a network search runs, searching_ blocks page changes and several
 * buttons.
 */
#include "gui/settings/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimeEdit>

#include "dialup/traffic_files.h"
#include "gui/main_window/main_window.h"
#include "gui/settings/pass_input_dialog.h"
#include "gui/settings/settings_page_ef.h"
#include "gui/settings/settings_page_etc.h"
#include "gui/settings/skin_button.h"
#include "gui/shell/gui_thread.h"
#include "gui/shell/product_box.h"
#include "log/debug_log.h"
#include "messaging/numbers.h"
#include "modem/d2_packets.h"
#include "modem/network_selection.h"
#include "modem/secret_codes.h"
#include "modem/sim_items.h"
#include "modem/work_ids.h"
#include "settings/settings_file.h"
#include "startup/application.h"
#include "ui/extent_list_box.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_message_box.h"
#include "ui/skin_region.h"

namespace app {

namespace {

using settings::Page;

// These values are compared with the shared modem state: storedCallState equal to kCallStateData
// marks a data call, and rasState kRasConnecting or kRasConnected blocks a network search.
constexpr int kCallStateData = 5;
constexpr int kRasConnecting = 1;
constexpr int kRasConnected = 2;
constexpr uint32_t kBetweenSearchCommandsMs = 100;
constexpr int kApnMaxLength = 90;

constexpr const char* kSearchAuto = "자동선택";
constexpr const char* kSearchManual = "수동선택";
constexpr const char* kViewHide = "감추기";
constexpr const char* kViewShow = "보기";
constexpr const char* kSearchWarning =
    "수동선택의 경우 네트워크를 검색하는 시간이 20초~1분가량 걸릴 수 있습니다.\n계속 진행 "
    "하시겠습니까?";
constexpr const char* kNoSearchWhileConnected =
    "데이타 접속 중에는 네트워크 검색을 할 수 없습니다.";
constexpr const char* kChooseNetwork = "등록할 네트워크를 선택하여 주십시요.";
constexpr const char* kSearchFailed =
    "네트워크 검색에 실패하였습니다.\n새로 검색하여 주시기 바랍니다.";
constexpr const char* kResetNotice =
    "새로 시작하기위해 전원을 종료 하는 중입니다.\n잠시만 기다려 주십시요";
// The reset notice's value: the seconds it stays, long enough for the modem
// to leave the bus; its return brings the main window's own texts back.
constexpr int kResetNoticeSeconds = 6;
constexpr const char* kOwnershipText = "Copyright (C) Ondrel. All rights reserved.";

const QColor kLabelBackground(240, 240, 240);
const zui::WindowsFontSpec kLabelFont{QStringLiteral("MS Sans Serif"), -12, 400};

// Where the page controls live (the band the page switch repaints).
const QRect kPageBand(5, 80, 335, 220);

// Reads the field's text as UTF-8 bytes. Unlike the access-code dialog's version, this one leaves
// the field's text in place.
std::string TakeText(QLineEdit& edit) {
    QString text = edit.text();
    std::string bytes = text.toStdString();
    text.fill(QChar(0));
    return bytes;
}

void WipeEdit(QLineEdit& edit) {
    edit.clear();
}

}  // namespace

// The worker's way in: sent codes wait for the GUI thread, posted ones do
// not; the search failure is handed over like a posted message.
class CSettingsDlg::WorkerViewImpl : public modem::SettingsView {
  public:
    explicit WorkerViewImpl(CSettingsDlg& dialog) : dialog_(dialog) {}
    // Only kMsgSettingsResult reaches the GUI thread; any other message answers 0 at once. For a
    // result, the value OnSettingsResult returns is handed back to the worker.
    int64_t Send(uint32_t message, uint64_t wParam, int64_t) override {
        if (message != modem::kMsgSettingsResult) return 0;
        return gui::Ask<int64_t>(
            dialog_,
            [this, wParam] { return dialog_.OnSettingsResult(static_cast<int32_t>(wParam)); }, 0);
    }
    void Post(uint32_t message, uint64_t wParam, int64_t) override {
        if (message != modem::kMsgSettingsResult) return;
        // The code is captured by value, so the queued call keeps it after Post returns.
        gui::Queue(dialog_,
                   [this, wParam] { dialog_.OnSettingsResult(static_cast<int32_t>(wParam)); });
    }
    void NetworkSearchFailed() override {
        gui::Queue(dialog_, [this] { dialog_.OnNetworkSearchFailed(); });
    }

  private:
    // This is a reference, so the view must not outlive the dialog; the dialog's destructor
    // detaches it from the worker first.
    CSettingsDlg& dialog_;
};

// The window is frameless and a tool window, so it has no title bar; the mouse handlers at the end
// move it by dragging.
CSettingsDlg::CSettingsDlg(CCorbelDlg& main, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool),
      main_(main),
      workerView_(std::make_unique<WorkerViewImpl>(*this)) {
    setObjectName(QString::number(kDialogId));
    setFixedSize(kWidth, kHeight);
    skin_ = zui::LoadBitmap(kSkinBitmap);
    // When the skin bitmap loads, it also shapes the window through its key colour. Without it,
    // paintEvent draws plain colours.
    if (!skin_.isNull())
        zui::ApplySkin(*this, skin_, kSkinKey, zui::RegionMode::KeyColourTransparent,
                       zui::SkinSize::KeepWindowSize);
    CreateControls();
    // The dialog starts hidden. OnClose hides it again rather than deleting it, so the same
    // instance is reused.
    hide();
}

CSettingsDlg::~CSettingsDlg() {
    // The view is detached from the worker before workerView_ is destroyed, so the worker keeps no
    // pointer into this dialog.
    main_.Session().Worker().AttachSettingsView(nullptr);
}

modem::SettingsView& CSettingsDlg::WorkerView() {
    return *workerView_;
}

// All labels share the page background colour and black text. Many are made with id 0, so several
// share the object name "0".
zui::CSkinLabel* CSettingsDlg::MakeLabel(int id, const QString& text, QRect where) {
    auto* label = new zui::CSkinLabel(this);
    label->setObjectName(QString::number(id));
    label->SetColours(kLabelBackground, Qt::black);
    label->SetFontDescription(kLabelFont);
    label->SetAlignment(zui::LabelAlignment::Left);
    label->SetText(text);
    label->setGeometry(where);
    return label;
}

void CSettingsDlg::CreateControls() {
    const struct {
        Page page;
        int id;
        int bitmap;
        const char* tip;
    } tabs[] = {
        {Page::About, kTabAbout, 245, "About"},
        {Page::Basic, kTabBasic, 243, "Basic"},
        {Page::Usim, kTabUsim, 241, "USIM"},
        {Page::User, kTabUser, 240, "사용자"},
        {Page::Advance, kTabAdvance, 242, "Advance"},
        {Page::Engineering, kTabEtc, 244, "ETC"},
        {Page::UsimFiles, kTabEfProfile, 266, "EF Profile"},
    };
    // Tabs are 46 pixels wide and placed every 47 pixels, leaving a 1-pixel gap. The seventh tab
    // starts at 8 + 6 × 47 = 290 and ends at 336.
    int x = 8;
    for (const auto& t : tabs) {
        QPushButton* tab = MakeSkinButton(this, t.id, t.bitmap, t.tip);
        tab->setGeometry(x, 40, 46, 28);
        x += 47;
        tabs_[t.page] = tab;
        const Page page = t.page;
        // The page is captured by value for each tab, and every tab goes through RequestPage
        // rather than straight to ShowPage.
        connect(tab, &QPushButton::clicked, this, [this, page] { RequestPage(page); });
    }
    apply_ = MakeSkinButton(this, kApply, kPlainButtonFace, "설정");
    apply_->setGeometry(200, 305, 60, 26);
    connect(apply_, &QPushButton::clicked, this, &CSettingsDlg::OnApply);
    QPushButton* close = MakeSkinButton(this, kClose, 248, "프로그램 종료");
    close->setGeometry(270, 305, 60, 26);
    connect(close, &QPushButton::clicked, this, &CSettingsDlg::OnClose);

    auto& about = pageControls_[Page::About];
    versionLabel_ = MakeLabel(kVersionLabel, {}, {15, 85, 315, 34});
    ownNumberLabel_ = MakeLabel(kOwnNumberLabel, {}, {15, 122, 315, 18});
    usageLabels_[0] = MakeLabel(kTotalUsageLabel, {}, {15, 150, 315, 18});
    usageLabels_[1] = MakeLabel(kMonthUsageLabel, {}, {15, 172, 315, 18});
    usageLabels_[2] = MakeLabel(kLastUsageLabel, {}, {15, 194, 315, 18});
    QPushButton* resetTotal =
        MakeSkinButton(this, kResetTotal, kPlainButtonFace, "전체 데이타 사용량 초기화");
    resetTotal->setGeometry(15, 220, 155, 24);
    connect(resetTotal, &QPushButton::clicked, this, [this] { OnResetUsage(true); });
    QPushButton* resetMonth =
        MakeSkinButton(this, kResetMonth, kPlainButtonFace, "월간 데이타 사용량 초기화.");
    resetMonth->setGeometry(175, 220, 155, 24);
    connect(resetMonth, &QPushButton::clicked, this, [this] { OnResetUsage(false); });
    auto* ownership =
        MakeLabel(kOwnershipLabel, QString::fromUtf8(kOwnershipText), {15, 260, 315, 18});
    // This list is what ShowPage hides and shows as one group. A control left out of it would
    // never be shown, since all start hidden.
    about = {versionLabel_,   ownNumberLabel_, usageLabels_[0], usageLabels_[1],
             usageLabels_[2], resetTotal,      resetMonth,      ownership};

    auto& basic = pageControls_[Page::Basic];
    accountBox_ = new QCheckBox(this);
    accountBox_->setObjectName(QString::number(kAccountBox));
    accountBox_->setGeometry(12, 85, 18, 18);
    auto* userLabel = MakeLabel(0, QString::fromUtf8("아이디 :"), {35, 86, 80, 18});
    auto* passwordLabel = MakeLabel(0, QString::fromUtf8("비밀번호 :"), {35, 110, 80, 18});
    auto* numberLabel = MakeLabel(0, QString::fromUtf8("서비스번호 :"), {35, 134, 80, 18});
    auto newEdit = [this](int id, QRect where) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setGeometry(where);
        return edit;
    };
    userNameEdit_ = newEdit(kUserNameEdit, {120, 84, 140, 22});
    passwordEdit_ = newEdit(kPasswordEdit, {120, 108, 140, 22});
    passwordEdit_->setEchoMode(QLineEdit::Password);
    numberEdit_ = newEdit(kNumberEdit, {120, 132, 140, 22});
    QPushButton* defaults = MakeSkinButton(this, kDefaultAccount, kPlainButtonFace, "기본값");
    defaults->setGeometry(265, 132, 65, 22);
    // The defaults are an empty user name and password and the number "*98#". Nothing is stored
    // until Apply is pressed with the account box ticked.
    connect(defaults, &QPushButton::clicked, this, [this] {
        userNameEdit_->clear();
        passwordEdit_->clear();
        numberEdit_->setText(QStringLiteral("*98#"));
    });
    apnBox_ = new QCheckBox(this);
    apnBox_->setObjectName(QString::number(kApnBox));
    apnBox_->setGeometry(12, 170, 18, 18);
    auto* apnLabel = MakeLabel(0, QString::fromUtf8("APN  :"), {35, 171, 80, 18});
    apnEdit_ = newEdit(kApnEdit, {120, 169, 210, 22});
    apnEdit_->setMaxLength(kApnMaxLength);
    timeBox_ = new QCheckBox(this);
    timeBox_->setObjectName(QString::number(kTimeBox));
    timeBox_->setGeometry(12, 210, 18, 18);
    auto* timeLabel = MakeLabel(kTimeLabel, QString::fromUtf8("시간 설정:"), {35, 211, 80, 18});
    datePicker_ = new QDateEdit(this);
    datePicker_->setObjectName(QString::number(kDatePicker));
    datePicker_->setGeometry(120, 209, 105, 22);
    datePicker_->setCalendarPopup(true);
    timePicker_ = new QTimeEdit(this);
    timePicker_->setObjectName(QString::number(kTimePicker));
    timePicker_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    timePicker_->setGeometry(230, 209, 100, 22);
    basic = {accountBox_,   userLabel,   passwordLabel, numberLabel, userNameEdit_,
             passwordEdit_, numberEdit_, defaults,      apnBox_,     apnLabel,
             apnEdit_,      timeBox_,    timeLabel,     datePicker_, timePicker_};

    auto& usim = pageControls_[Page::Usim];
    auto* modeLabel = MakeLabel(0, QString::fromUtf8("PIN Mode:"), {20, 88, 90, 18});
    pinCombo_ = new QComboBox(this);
    pinCombo_->setObjectName(QString::number(kPinModeCombo));
    pinCombo_->setGeometry(115, 85, 150, 22);
    pinLabel_ = MakeLabel(kPinLabel, QString::fromUtf8("PIN :"), {20, 114, 90, 18});
    newPinLabel_ = MakeLabel(kNewPinLabel, QString::fromUtf8("새 PIN :"), {20, 138, 90, 18});
    repeatPinLabel_ = MakeLabel(kRepeatPinLabel, QString::fromUtf8("재입력 :"), {20, 162, 90, 18});
    pinEdit_ = newEdit(kPinEdit, {115, 112, 100, 22});
    newPinEdit_ = newEdit(kNewPinEdit, {115, 136, 100, 22});
    repeatPinEdit_ = newEdit(kRepeatPinEdit, {115, 160, 100, 22});
    for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) {
        edit->setMaxLength(static_cast<int>(settings::kMaxPinLength));
        edit->setEchoMode(QLineEdit::Password);
    }
    pinStateLabel_ = MakeLabel(kPinStateLabel, {}, {10, 195, 320, 60});
    // Several lines, drawn from the top left.
    for (zui::CSkinLabel* multiLine : {versionLabel_, pinStateLabel_}) {
        multiLine->SetDrawFormat(zui::draw_text::kLeft);
        multiLine->SetAlignment(zui::LabelAlignment::StoredFormat);
    }
    // activated fires only when the user picks an item, not on setCurrentIndex from code, so
    // SelectPinCombo does not trigger OnPinComboChosen.
    connect(pinCombo_, qOverload<int>(&QComboBox::activated), this,
            &CSettingsDlg::OnPinComboChosen);
    usim = {modeLabel, pinCombo_,   pinLabel_,      newPinLabel_,  repeatPinLabel_,
            pinEdit_,  newPinEdit_, repeatPinEdit_, pinStateLabel_};

    auto* resetLabel = MakeLabel(0, QString::fromUtf8("모뎀 리셋:"), {60, 157, 80, 18});
    QPushButton* reset = MakeSkinButton(this, kModemReset, 269, "모뎀 리셋");
    reset->setGeometry(150, 150, 48, 30);
    connect(reset, &QPushButton::clicked, this, &CSettingsDlg::OnModemReset);
    pageControls_[Page::User] = {resetLabel, reset};

    auto& advance = pageControls_[Page::Advance];
    searchBox_ = new QCheckBox(this);
    searchBox_->setObjectName(QString::number(kSearchBox));
    searchBox_->setGeometry(12, 87, 18, 18);
    auto* searchLabel = MakeLabel(0, QString::fromUtf8("네트워크 검색:"), {35, 88, 95, 18});
    searchCombo_ = new QComboBox(this);
    searchCombo_->setObjectName(QString::number(kSearchCombo));
    searchCombo_->setGeometry(135, 85, 110, 22);
    searchCombo_->addItem(QString::fromUtf8(kSearchAuto));
    searchCombo_->addItem(QString::fromUtf8(kSearchManual));
    // Like the PIN combo, this reacts only to the user's choice. EnterAdvancePage sets the index
    // from the modem state without starting a search.
    connect(searchCombo_, qOverload<int>(&QComboBox::activated), this,
            &CSettingsDlg::OnSearchComboChosen);
    resultList_ = new zui::CExtentListBox(this);
    resultList_->setObjectName(QString::number(kResultList));
    resultList_->setGeometry(35, 112, 295, 110);
    networkApply_ = MakeSkinButton(this, kNetworkApply, kPlainButtonFace, "적용");
    networkApply_->setGeometry(250, 84, 80, 24);
    connect(networkApply_, &QPushButton::clicked, this, &CSettingsDlg::OnNetworkApply);
    viewBox_ = new QCheckBox(this);
    viewBox_->setObjectName(QString::number(kViewBox));
    viewBox_->setGeometry(12, 235, 18, 18);
    auto* viewLabel = MakeLabel(0, QString::fromUtf8("네트워크 정보:"), {35, 236, 95, 18});
    viewCombo_ = new QComboBox(this);
    viewCombo_->setObjectName(QString::number(kViewCombo));
    viewCombo_->setGeometry(135, 233, 110, 22);
    viewCombo_->addItem(QString::fromUtf8(kViewHide));
    viewCombo_->addItem(QString::fromUtf8(kViewShow));
    advance = {searchBox_,    searchLabel, searchCombo_, resultList_,
               networkApply_, viewBox_,    viewLabel,    viewCombo_};

    // The EF profile page builds its labels through the factory given here and reports messages
    // through Tell. Its controls join pageControls_ like any other page's.
    efPage_ =
        new CEfProfilePage(*this, main_.Session(),
                           {[this](int id, QRect where) { return MakeLabel(id, {}, where); },
                            [this](const char* text) { Tell(text, QMessageBox::Information); }});
    pageControls_[Page::UsimFiles] = efPage_->Controls();
    etcPage_ = new CEtcPage(*this, main_);
    pageControls_[Page::Engineering] = etcPage_->Controls();
    etcPage_->GuardTimeLabel(*timeLabel);

    // Everything starts hidden; the first ShowPage reveals one page.
    for (auto& [page, controls] : pageControls_)
        for (QWidget* w : controls) w->hide();
}

// Takes a snapshot of the shared modem state through atomic loads for the page decisions. The
// worker counts as running unless its dmWork value is stopped or ending.
settings::PanelConditions CSettingsDlg::Conditions() const {
    const modem::ModemState& s = main_.Session().State();
    settings::PanelConditions c;
    const uint16_t work = s.dmWork.load();
    c.workerRunning = !modem::IsStoppedOrEnding(work);
    c.usimPresent = s.usimPresent.load();
    c.usimInvalid = s.invalidUsim.load();
    c.dataConnectionUp = s.storedCallState.load() == kCallStateData;
    c.engineeringValuesRead = s.engineeringReadMarks.load();
    // RequestPage asks for the access code right before it shows the page.
    c.accessCodeAccepted = false;
    return c;
}

void CSettingsDlg::Load() {
    // The combo is cleared and refilled on every Load so its entries are not duplicated. Their
    // order must match settings::PinAction, because SelectPinCombo, RefreshPinLabels and ApplyUsim
    // cast indices to it.
    pinCombo_->clear();
    for (const char* entry : {settings::kPinChange, settings::kPinLock, settings::kPinUnlock})
        pinCombo_->addItem(QString::fromUtf8(entry));
    const session::DialUpAccount& account = main_.Session().Account();
    userNameEdit_->setText(QString::fromStdString(account.userName));
    passwordEdit_->setText(QString::fromStdString(account.password));
    numberEdit_->setText(QString::fromStdString(account.phoneNumber));
    ownNumberLabel_->SetText(QString::fromStdString(messaging::OwnNumber()));
    etcPage_->FillLists();
    versionLabel_->SetText(
        QString::fromStdString(settings::VersionText(settings::Read(settings::kSoftwareVersion))));
    FillUsage();
    std::tm clock{};
    const modem::ModemRecords records = main_.Session().State().Records();
    // A clock base stored by the Basic page's time option takes precedence over the session's
    // local time.
    if (records.clockBaseSet) {
        clock = records.clockBase;
    } else {
        clock = main_.Session().Clock().LocalTime();
    }
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1 for QDate.
    datePicker_->setDate(QDate(clock.tm_year + 1900, clock.tm_mon + 1, clock.tm_mday));
    timePicker_->setTime(QTime(clock.tm_hour, clock.tm_min, clock.tm_sec));
    // A pending search request opens the window on the Advance page and moves to InProgress;
    // EnterAdvancePage then starts the search and returns the request to Idle. Otherwise the
    // window opens on About.
    if (networkSearchRequest_ == SearchRequest::Asked) {
        networkSearchRequest_ = SearchRequest::InProgress;
        ShowPage(Page::Advance);
    } else {
        ShowPage(Page::About);
    }
}

// Reads the traffic files again from the session's folder. OnLoad and AfterReset pass different
// widths to UsageLine for the same labels.
void CSettingsDlg::FillUsage() {
    const dialup::TrafficFiles files(main_.Session().TrafficFolder());
    usageLabels_[0]->SetText(QString::fromStdString(settings::UsageLine(
        settings::kTotalUsageLabel, files.TotalReceived(), settings::UsageWidth::OnLoad)));
    usageLabels_[1]->SetText(QString::fromStdString(settings::UsageLine(
        settings::kMonthUsageLabel, files.MonthReceived(), settings::UsageWidth::OnLoad)));
    usageLabels_[2]->SetText(QString::fromStdString(settings::UsageLine(
        settings::kLastUsageLabel, files.LastReceived(), settings::UsageWidth::OnLoad)));
}

// Only the chosen counter is reset, and only its label is rewritten, showing 0.
void CSettingsDlg::OnResetUsage(bool total) {
    const dialup::TrafficFiles files(main_.Session().TrafficFolder());
    if (total) {
        files.ResetTotal();
        usageLabels_[0]->SetText(QString::fromStdString(
            settings::UsageLine(settings::kTotalUsageLabel, 0, settings::UsageWidth::AfterReset)));
    } else {
        files.ResetMonth();
        usageLabels_[1]->SetText(QString::fromStdString(
            settings::UsageLine(settings::kMonthUsageLabel, 0, settings::UsageWidth::AfterReset)));
    }
}

void CSettingsDlg::RequestPage(Page page) {
    // Page changes are ignored while a network search is running.
    if (searching_) return;
    if (settings::AsksAccessCode(page, Conditions())) {
        // After a correct code the page is shown; a cancelled or failed check leaves the current
        // page in place. ShowPage still applies DecideTab, so the worker's state can redirect the
        // page.
        if (CPassInput::Ask(settings::AccessMode::EngineeringPages, this)) ShowPage(page);
        return;
    }
    // Conditions is read again here. A refused tab leaves the current page shown, and a Silent
    // refusal shows no message.
    const settings::TabDecision d = settings::DecideTab(page, Conditions());
    switch (d.refusal) {
        case settings::TabRefusal::None:
            ShowPage(d.shown);
            return;
        case settings::TabRefusal::DataConnection:
            Tell(settings::kDataConnectionTabRefusal, QMessageBox::Information);
            return;
        case settings::TabRefusal::FetchingValues:
            Tell(settings::kFetchingValues, QMessageBox::Information);
            return;
        case settings::TabRefusal::Silent:
            return;
    }
}

void CSettingsDlg::ShowPage(Page page) {
    const settings::TabDecision d = settings::DecideTab(page, Conditions());
    // With the worker stopped only About and the user page can be shown.
    if (d.shown != page) page = d.shown;
    for (auto& [p, controls] : pageControls_)
        for (QWidget* w : controls) {
            w->hide();
            if (auto* box = qobject_cast<QCheckBox*>(w)) {
                box->setChecked(false);
                box->setEnabled(true);
            }
        }
    page_ = page;
    // The current page's tab is disabled and drawn in kCurrentPageState; every other tab is
    // enabled with its states cleared.
    for (auto& [p, tab] : tabs_) {
        tab->setEnabled(p != page);
        if (auto* hover = qobject_cast<zui::CHoverButton*>(tab)) {
            if (p == page)
                hover->SetState(zui::CHoverButton::kCurrentPageState);
            else
                hover->ClearState(zui::CHoverButton::kAllStates);
        }
    }
    // Each page's fields are filled before its controls are shown.
    switch (page) {
        case Page::Basic:
            EnterBasicPage();
            break;
        case Page::Usim:
            EnterUsimPage();
            break;
        case Page::Advance:
            EnterAdvancePage();
            break;
        case Page::Engineering:
            etcPage_->Enter();
            break;
        default:
            break;
    }
    for (QWidget* w : pageControls_[page]) w->show();
    // This runs after the show above, which made the new-PIN controls visible, so RefreshPinLabels
    // can hide them again unless Change is selected.
    if (page == Page::Usim) RefreshPinLabels();
    if (page == Page::UsimFiles) efPage_->Enter();
    // The result list shows during a search and while it has lines.
    if (page == Page::Advance && !searching_ && resultList_->count() == 0) resultList_->hide();
    // Repaints only the band where the page controls lie.
    update(kPageBand);
}

void CSettingsDlg::EnterBasicPage() {
    // The account fields are reloaded from the session on each visit, which discards edits that
    // were not applied.
    const session::DialUpAccount& account = main_.Session().Account();
    userNameEdit_->setText(QString::fromStdString(account.userName));
    passwordEdit_->setText(QString::fromStdString(account.password));
    numberEdit_->setText(QString::fromStdString(account.phoneNumber));
    apnEdit_->setText(QString::fromStdString(settings::Read(settings::kApnInSettingsWindow)));
}

void CSettingsDlg::EnterUsimPage() {
    // The PIN fields are emptied on each visit, and the state line is rebuilt from the stored PIN
    // flag and attempt count.
    for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) WipeEdit(*edit);
    pinStateLabel_->SetText(QString::fromStdString(
        settings::PinStateText(settings::Read(settings::kPinEnabled) != 0,
                               settings::Read(settings::kPinAttemptsInSettingsWindow))));
    SelectPinCombo();
}

void CSettingsDlg::SelectPinCombo() {
    // Preselects the action that fits the stored state: Unlock when the PIN is enabled, Lock
    // otherwise.
    const bool enabled = settings::Read(settings::kPinEnabled) != 0;
    pinCombo_->setCurrentIndex(
        static_cast<int>(enabled ? settings::PinAction::Unlock : settings::PinAction::Lock));
}

void CSettingsDlg::RefreshPinLabels() {
    // Change renames the first field to the old PIN. The new and repeat controls show only for
    // Change, and only while the USIM page is current.
    const bool change = pinCombo_->currentIndex() == static_cast<int>(settings::PinAction::Change);
    pinLabel_->SetText(QString::fromUtf8(change ? "기존 PIN :" : "PIN :"));
    for (QWidget* w : std::initializer_list<QWidget*>{newPinLabel_, repeatPinLabel_, newPinEdit_,
                                                      repeatPinEdit_})
        w->setVisible(change && page_ == Page::Usim);
}

void CSettingsDlg::OnPinComboChosen(int index) {
    if (index == static_cast<int>(settings::PinAction::Change)) {
        // Change needs a stored flag of exactly 1; otherwise a warning is shown and the combo
        // falls back to Lock.
        if (settings::Read(settings::kPinEnabled) != 1) {
            Tell(settings::kPinChangeNeedsLock, QMessageBox::Warning);
            pinCombo_->setCurrentIndex(static_cast<int>(settings::PinAction::Lock));
        } else {
            // Starting a Change empties all three PIN fields.
            for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) WipeEdit(*edit);
        }
    }
    RefreshPinLabels();
}

void CSettingsDlg::EnterAdvancePage() {
    const modem::ModemState& s = main_.Session().State();
    // Index 1 is the manual or show entry and index 0 the automatic or hide entry, following the
    // order the items were added.
    searchCombo_->setCurrentIndex(s.manualNetworkSelection.load() ? 1 : 0);
    viewCombo_->setCurrentIndex(s.showNetworkName.load() ? 1 : 0);
    // Only a request carried over from Load starts a search here; an ordinary visit just shows the
    // current settings.
    if (networkSearchRequest_ == SearchRequest::InProgress) {
        networkSearchRequest_ = SearchRequest::Idle;
        resultList_->ResetContent();
        SetSearchControlsEnabled(false);
        modem::StartNetworkSearch(main_.Session().Worker());
    }
}

void CSettingsDlg::SetSearchControlsEnabled(bool enabled) {
    // searching_ is the inverse of enabled, and RequestPage and ShowPage test it. Re-enabling
    // leaves the current page's tab disabled, and the result list is left enabled so its lines
    // stay readable.
    searching_ = !enabled;
    for (auto& [p, tab] : tabs_) tab->setEnabled(enabled && p != page_);
    for (QWidget* w : pageControls_[Page::Advance])
        if (w != resultList_) w->setEnabled(enabled);
    apply_->setEnabled(enabled);
    // The main window's connect, disconnect, settings, dial pad, messaging and phone-book buttons
    // follow the same state.
    for (int id : {ctl::kConnect, ctl::kDisconnect, ctl::kSettings, ctl::kDialPad, ctl::kMessaging,
                   ctl::kPhoneBook})
        main_.EnableButton(id, enabled);
}

void CSettingsDlg::OnSearchComboChosen(int index) {
    const modem::ModemState& s = main_.Session().State();
    // Without a USIM the choice is ignored and no message is shown.
    if (!s.usimPresent.load()) return;
    if (s.rasState.load() == kRasConnected) {
        Tell(kNoSearchWhileConnected, QMessageBox::Information);
        return;
    }
    // Choosing automatic only clears and hides the result list; nothing is sent until Apply.
    if (index == 0) {
        resultList_->ResetContent();
        resultList_->hide();
        return;
    }
    const int answer =
        Tell(kSearchWarning, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        // Declining the question puts the combo back on automatic.
        searchCombo_->setCurrentIndex(0);
        return;
    }
    // The RAS state is read again after the modal question, since it may have changed while the
    // box was open. At this point a connecting call also refuses the search.
    const int ras = s.rasState.load();
    if (ras == kRasConnecting || ras == kRasConnected) {
        Tell(kNoSearchWhileConnected, QMessageBox::Information);
        return;
    }
    main_.ShowIndicator(modem::kIndicatorNetworkMode, 4);
    main_.ShowIndicator(modem::kIndicatorSignal, 0);
    resultList_->ResetContent();
    resultList_->show();
    // The search controls are disabled before the search starts. Result 5 or 15 in
    // OnSettingsResult enables them again.
    SetSearchControlsEnabled(false);
    // Queues the start at the head and the first check at the tail.
    modem::StartNetworkSearch(main_.Session().Worker());
}

int64_t CSettingsDlg::OnSettingsResult(int64_t code) {
    // Worker codes: 2 and -1 report an Apply, 5 delivers the network list and ends the search, and
    // 15 ends the search without a list. Any other code goes to the EF profile page. Each case
    // returns 0 to Send.
    switch (code) {
        case 2:
            Tell(settings::kApplied, QMessageBox::Information);
            return 0;
        case -1:
            Tell(settings::kApplyError, QMessageBox::Critical);
            return 0;
        case 5: {
            resultList_->ResetContent();
            // Rebuilds the list from the PLMN records in the shared state, one line per entry
            // returned by NetworkListLines.
            for (const std::string& line :
                 modem::NetworkListLines(main_.Session().State().Records().plmnList))
                resultList_->AddLine(QString::fromStdString(line));
            resultList_->show();
            SetSearchControlsEnabled(true);
            return 0;
        }
        case 15:
            SetSearchControlsEnabled(true);
            return 0;
        default:
            // The USIM file codes (7 to 13), whether the page shows or not.
            efPage_->OnResult(code);
            return 0;
    }
}

void CSettingsDlg::OnNetworkSearchFailed() {
    // Any partial list is cleared before the warning.
    resultList_->ResetContent();
    Tell(kSearchFailed, QMessageBox::Warning);
}

void CSettingsDlg::OnNetworkApply() {
    if (main_.Session().State().storedCallState.load() == kCallStateData) {
        Tell(settings::kDataConnectionApplyRefusal, QMessageBox::Information);
        return;
    }
    // Checked before anything is stored: a manual choice without a line
    // stops the whole Apply.
    const bool manual = searchCombo_->currentIndex() == 1;
    const int line = resultList_->currentRow();
    // A manual choice needs a selected line in a non-empty list. For example, row -1 with nothing
    // selected stops the Apply before any setting is written.
    if (searchBox_->isChecked() && manual && (line < 0 || resultList_->count() == 0)) {
        Tell(kChooseNetwork, QMessageBox::Information);
        return;
    }
    bool done = false;
    // The network choice is applied only when its box is ticked. Manual passes the selected row as
    // the network index; automatic passes none.
    if (searchBox_->isChecked() && searchCombo_->currentIndex() >= 0) {
        modem::ApplyNetworkChoice(
            main_.Session().Worker(),
            manual ? modem::NetworkChoice::Manual : modem::NetworkChoice::Automatic,
            manual ? std::optional<uint8_t>(static_cast<uint8_t>(line)) : std::nullopt);
        done = true;
    }
    // The view option is written both to the settings file and to the shared state, so the running
    // state matches the file.
    if (viewBox_->isChecked()) {
        const bool show = viewCombo_->currentIndex() == 1;
        settings::Write(settings::kShowNetworkName, show ? 1 : 0);
        main_.Session().State().showNetworkName.store(show);
        done = true;
    }
    // With nothing ticked, a warning asks for items to be ticked and the result list is kept.
    if (done) {
        Tell(settings::kApplied, QMessageBox::Information);
        resultList_->ResetContent();
    } else {
        Tell(settings::kTickItems, QMessageBox::Warning);
    }
}

void CSettingsDlg::OnApply() {
    if (main_.Session().State().storedCallState.load() == kCallStateData) {
        Tell(settings::kDataConnectionApplyRefusal, QMessageBox::Information);
        return;
    }
    // Apply stays disabled while the page's own apply runs, so Apply cannot be pressed again while
    // one of its message boxes is open.
    apply_->setEnabled(false);
    switch (page_) {
        case Page::Basic:
            ApplyBasic();
            break;
        case Page::Usim:
            ApplyUsim();
            break;
        case Page::Advance:
            OnNetworkApply();
            break;
        default:
            break;
    }
    // During a search Apply stays disabled; SetSearchControlsEnabled(true) enables it again when
    // the search ends.
    if (!searching_) apply_->setEnabled(true);
}

void CSettingsDlg::ApplyBasic() {
    bool account = false, apn = false, time = false;
    // The account is written field by field to the settings file and then given to the session;
    // the local password copy is wiped afterwards.
    if (accountBox_->isChecked()) {
        session::DialUpAccount changed = main_.Session().Account();
        changed.userName = TakeText(*userNameEdit_);
        changed.password = TakeText(*passwordEdit_);
        changed.phoneNumber = TakeText(*numberEdit_);
        settings::Write(settings::kUserName, changed.userName);
        settings::Write(settings::kPassword, changed.password);
        settings::Write(settings::kPhoneNumberInSettingsWindow, changed.phoneNumber);
        main_.Session().SetAccount(changed);
        modem::WipeString(changed.password);
        account = true;
    }
    if (apnBox_->isChecked()) {
        // An empty APN stops the Apply here with no confirmation, but an account ticked as well
        // has already been written above.
        if (apnEdit_->text().isEmpty()) {
            Tell(settings::kApnRequired, QMessageBox::Information);
            apnEdit_->setFocus();
            return;
        }
        settings::Write(settings::kApnInSettingsWindow, apnEdit_->text().toStdString());
        apn = true;
    }
    if (timeBox_->isChecked()) {
        std::tm clock{};
        const QDate date = datePicker_->date();
        const QTime t = timePicker_->time();
        clock.tm_year = date.year() - 1900;
        clock.tm_mon = date.month() - 1;
        clock.tm_mday = date.day();
        clock.tm_hour = t.hour();
        clock.tm_min = t.minute();
        clock.tm_sec = t.second();
        // tm_isdst -1 leaves daylight saving to be worked out by whatever converts this value.
        clock.tm_isdst = -1;
        main_.Session().State().UpdateRecords([&](modem::ModemRecords& r) {
            r.clockBase = clock;
            r.clockBaseSet = true;
        });
        time = true;
    }
    // When no box is ticked nothing has been written, so only a warning is shown.
    if (!account && !apn && !time) {
        Tell(settings::kTickItems, QMessageBox::Warning);
        return;
    }
    modem::CommandWorker& worker = main_.Session().Worker();
    // Only the APN and time options post modem work; the account change posts none here.
    if (apn) worker.PostDmWork(modem::DM_SET_APN, modem::QueueEnd::Head);
    if (time) worker.PostDmWork(modem::DM_SET_TIME, modem::QueueEnd::Head);
    Tell(settings::kApplied, QMessageBox::Information);
}

void CSettingsDlg::ApplyUsim() {
    modem::CommandWorker& worker = main_.Session().Worker();
    modem::ModemState& state = main_.Session().State();
    // The USIM is queried first so that usimPresent below reflects the answer.
    worker.SubDmFunction(modem::DM_SIM_REAL, 0, modem::FromWorker::No);
    if (!state.usimPresent.load()) {
        Tell(settings::kNoUsim, QMessageBox::Information);
        return;
    }
    // Shows the message for a too-short PIN or a bad character and moves the focus to the field at
    // fault; any other problem only moves the focus.
    auto refuse = [this](settings::PinProblem problem, QLineEdit& edit) {
        if (problem == settings::PinProblem::TooShort)
            Tell(settings::kPinLength, QMessageBox::Information);
        else if (problem == settings::PinProblem::BadCharacter)
            Tell(settings::kPinCharacters, QMessageBox::Information);
        edit.setFocus();
    };
    std::string pin = TakeText(*pinEdit_);
    // The wiper overwrites pin on every return below, including the early refusals.
    struct Wiper {
        std::string& s;
        ~Wiper() { modem::WipeString(s); }
    } pinWiper{pin};
    // The current PIN is checked the same way for all three actions.
    if (const auto p = settings::CheckPin(pin); p != settings::PinProblem::None) {
        refuse(p, *pinEdit_);
        return;
    }
    const bool pinEnabled = settings::Read(settings::kPinEnabled) == 1;
    const auto action = static_cast<settings::PinAction>(pinCombo_->currentIndex());
    modem::EnteredCodes codes;
    uint32_t sub = modem::d2::kVerifyPin;
    switch (action) {
        case settings::PinAction::Change: {
            std::string fresh = TakeText(*newPinEdit_);
            std::string again = TakeText(*repeatPinEdit_);
            // Both new-PIN copies are wiped on every exit from this case, like pin above.
            struct Wipe2 {
                std::string& a;
                std::string& b;
                ~Wipe2() {
                    modem::WipeString(a);
                    modem::WipeString(b);
                }
            } wipe{fresh, again};
            // The order of checks decides which field gets the focus: empty new PIN, short new
            // PIN, empty repeat, bad character in the repeat, bad character in the new PIN, then a
            // mismatch. For example, a new PIN of "12" stops at the length check before the repeat
            // is looked at. Empty fields only get the focus, with no message.
            if (fresh.empty()) {
                newPinEdit_->setFocus();
                return;
            }
            if (settings::CheckPin(fresh) == settings::PinProblem::TooShort) {
                refuse(settings::PinProblem::TooShort, *newPinEdit_);
                return;
            }
            if (again.empty()) {
                repeatPinEdit_->setFocus();
                return;
            }
            if (settings::CheckPin(again) == settings::PinProblem::BadCharacter) {
                refuse(settings::PinProblem::BadCharacter, *repeatPinEdit_);
                return;
            }
            if (settings::CheckPin(fresh) == settings::PinProblem::BadCharacter) {
                refuse(settings::PinProblem::BadCharacter, *newPinEdit_);
                return;
            }
            // Differing entries clear both new-PIN fields, while the old PIN field keeps its text.
            if (fresh != again) {
                Tell(settings::kNewPinsDiffer, QMessageBox::Information);
                newPinEdit_->clear();
                repeatPinEdit_->clear();
                return;
            }
            // For a change, first carries the old PIN and second the new one; the other actions
            // fill only first.
            codes.first = pin;
            codes.second = fresh;
            sub = modem::d2::kChangePin;
            break;
        }
        case settings::PinAction::Lock:
            // Lock is refused when the PIN is already enabled, and Unlock when it is not; both
            // refusals clear the three fields.
            if (pinEnabled) {
                Tell(settings::kAlreadyLocked, QMessageBox::Information);
                for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) edit->clear();
                return;
            }
            codes.first = pin;
            sub = modem::d2::kEnablePin;
            break;
        case settings::PinAction::Unlock:
            if (!pinEnabled) {
                Tell(settings::kAlreadyUnlocked, QMessageBox::Information);
                for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) edit->clear();
                return;
            }
            codes.first = pin;
            sub = modem::d2::kDisablePin;
            break;
    }
    // The codes are left in the shared state for the worker's verify step and the local copy is
    // wiped. Both paths after the call clear the shared copy again.
    state.codes.Store(codes);
    codes.Wipe();
    const uint16_t result = worker.SubDmFunction(modem::DM_SIM_VERIFY, sub, modem::FromWorker::No);
    // A blocked PIN hands over to the main window's unblock dialog and closes the settings window.
    if (result == modem::SUB_PIN_BLOCKED_OR_UNBLOCKED) {
        state.codes.Clear();
        main_.OnWindowMessage(kMsgPukDialog, 0, 0);
        main_.EnableButton(ctl::kClose, true);
        OnClose();
        return;
    }
    // When enabling returns DM_SIM_VERIFY, the same PIN is verified once more without a message
    // box.
    if (sub == modem::d2::kEnablePin && result == modem::DM_SIM_VERIFY) {
        modem::EnteredCodes again;
        again.first = pin;
        state.codes.Store(again);
        again.Wipe();
        worker.SubDmFunction(modem::DM_SIM_VERIFY, modem::d2::kVerifyPin | modem::kVerifyWithoutBox,
                             modem::FromWorker::No);
    }
    state.codes.Clear();
    // A status query runs before the state line is rebuilt from the stored values; a different
    // answer is only logged.
    if (worker.SubDmFunction(modem::DM_SIM_STATUS, 0, modem::FromWorker::No) !=
        modem::DM_SIM_STATUS)
        DebugLog(LEVEL_ST, "config view error");
    pinStateLabel_->SetText(QString::fromStdString(
        settings::PinStateText(settings::Read(settings::kPinEnabled) != 0,
                               settings::Read(settings::kPinAttemptsInSettingsWindow))));
    // Afterwards the fields are emptied and the combo is reselected for the new state.
    for (QLineEdit* edit : {pinEdit_, newPinEdit_, repeatPinEdit_}) edit->clear();
    SelectPinCombo();
    RefreshPinLabels();
}

void CSettingsDlg::OnModemReset() {
    // The reset is refused during a data call, with the same message as a refused tab.
    if (main_.Session().State().storedCallState.load() == kCallStateData) {
        Tell(settings::kDataConnectionTabRefusal, QMessageBox::Information);
        return;
    }
    // The reset is posted at the head of the worker's queue, and the main-window buttons are
    // disabled while the notice shows.
    main_.Session().Worker().PostDmWork(modem::DM_SET_POWER_RESET, modem::QueueEnd::Head);
    for (int id :
         {ctl::kConnect, ctl::kDisconnect, ctl::kSettings, ctl::kPhoneBook, ctl::kMessaging})
        main_.EnableButton(id, false);
    main_.ShowNotice(QString::fromUtf8(kResetNotice), kResetNoticeSeconds);
    OnClose();
}

void CSettingsDlg::OnClose() {
    // Closing clears the network list, tells the main window and hides the dialog, which stays
    // alive for the next opening.
    resultList_->ResetContent();
    main_.SettingsClosed();
    hide();
}

// Escape ends in OnClose rather than QDialog's rejection, so the window is hidden the same way as
// with the close button.
void CSettingsDlg::reject() {
    OnClose();
}

// Passing 0 for buttons gives a single OK. The return value is the button pressed, which
// OnSearchComboChosen compares with QMessageBox::Yes.
int CSettingsDlg::Tell(const QString& text, int icon, int buttons) {
    return ShowProductBox(this, text, static_cast<QMessageBox::Icon>(icon),
                          buttons ? static_cast<QMessageBox::StandardButtons>(buttons)
                                  : QMessageBox::StandardButtons(QMessageBox::Ok));
}

void CSettingsDlg::paintEvent(QPaintEvent*) {
    if (!skin_.isNull()) return;  // the skin paints under the controls
    QPainter painter(this);
    // The fallback colours are a dark frame with the label background under the page band.
    painter.fillRect(rect(), QColor(40, 52, 72));
    painter.fillRect(kPageBand, kLabelBackground);
}

void CSettingsDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // Keeps the cursor's offset from the window's top-left corner. A press at (500, 300) on a
        // window at (450, 280) stores (50, 20), so moving to (600, 400) puts the window at (550,
        // 380).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void CSettingsDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) move(event->globalPosition().toPoint() - dragOffset_);
}

void CSettingsDlg::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

}  // namespace app
