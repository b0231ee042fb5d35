/*
 * Builds the ETC page on the settings panel as rows on a fixed grid. Each row is a left-aligned
 * skin label, a combo where the row has a value, and a button, and every control is collected in
 * controls_ for the panel's page switch. Enter selects each combo's entry from what the session
 * reports. The five combo rows and the stored-cell clear each ask first, then hand their command
 * and the chosen entry to the worker through RunRadioCommand and close the panel. The debug-view
 * button switches the debug view in the session state, and the page's event filter catches double
 * clicks on the label handed to GuardTimeLabel.
 */
#include "gui/settings/settings_page_etc.h"

#include <QComboBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

#include "gui/main_window/main_window.h"
#include "gui/settings/pass_input_dialog.h"
#include "gui/settings/settings_dialog.h"
#include "gui/settings/skin_button.h"
#include "gui/shell/product_box.h"
#include "settings/settings_file.h"
#include "startup/application.h"
#include "status/indicator_codes.h"
#include "ui/skin_label.h"
#include "ui/skin_message_box.h"

namespace app {

namespace {

// Rows of the page in the panel's band (5,80)-(340,300).
constexpr int kFirstRowTop = 84;
// Vertical pitch between rows. For the HSDPA row, RowTop(7) is 84 + 7 × 26 = 266, so its 22-high
// controls end at 288, inside the band.
constexpr int kRowHeight = 26;
constexpr int kLabelX = 8;
constexpr int kLabelWidth = 112;
constexpr int kComboX = 120;
constexpr int kComboWidth = 100;
constexpr int kButtonX = 222;
constexpr int kButtonWidth = 116;
constexpr int kControlHeight = 22;

// Row numbers in display order from the top; each value times kRowHeight gives the row's offset.
enum Row : int {
    kRowStoredCell,
    kRowDebugView,
    kRowAtCommand,
    kRowChannel,
    kRowServiceDomain,
    kRowSecurity,
    kRowUeCategory,
    kRowHsdpa,
};

int RowTop(int row) {
    return kFirstRowTop + row * kRowHeight;
}

const QColor kLabelBackground(240, 240, 240);
const zui::WindowsFontSpec kLabelFont{QStringLiteral("MS Sans Serif"), -12, 400};

// Clears the combo first, so calling this again replaces the entries instead of appending to them.
void Fill(QComboBox& combo, std::initializer_list<const char*> entries) {
    combo.clear();
    for (const char* entry : entries) combo.addItem(QString::fromUtf8(entry));
}

}  // namespace

CEtcPage::CEtcPage(CSettingsDlg& panel, CCorbelDlg& main)
    : QObject(&panel), panel_(panel), main_(main) {
    MakeRow(kRowStoredCell, "Stored Cell Clear:");
    // This row has no combo, so its command goes out with a null combo and therefore kNoSelection.
    QPushButton* cells = MakeButton(kStoredCellClear, kRowStoredCell, "Stored Cell List Clear");
    connect(cells, &QPushButton::clicked, this,
            [this] { OnRadioCommand(modem::RadioCommand::ClearStoredCells, nullptr); });

    MakeRow(kRowDebugView, "Debug 보기:");
    debugView_ = MakeCombo(kDebugViewCombo, kRowDebugView);
    QPushButton* debug = MakeButton(kDebugViewButton, kRowDebugView, "Degug View");
    connect(debug, &QPushButton::clicked, this, &CEtcPage::OnDebugView);

    MakeRow(kRowAtCommand, "AT COMMAND:");
    QPushButton* at = MakeButton(kAtCommand, kRowAtCommand, "AT COMMAND");
    connect(at, &QPushButton::clicked, this, [this] { main_.StartAtTerminal(); });

    // One entry per combo row. The loop below makes each row's label, combo and button and stores
    // the combo into the member the entry points to, so all five members are set before FillLists
    // reads them.
    const struct {
        Row row;
        const char* label;
        int comboId;
        QComboBox** combo;
        int buttonId;
        const char* tip;
        modem::RadioCommand command;
    } radioRows[] = {
        {kRowChannel, "Forced Channel Set:", kChannelCombo, &channel_, kChannelButton,
         "Forced Channel Set", modem::RadioCommand::ForcedChannel},
        {kRowServiceDomain, "Service Domain Set:", kServiceDomainCombo, &serviceDomain_,
         kServiceDomainButton, "Service Domain Set", modem::RadioCommand::ServiceDomain},
        {kRowSecurity, "Security Mode Set:", kSecurityCombo, &security_, kSecurityButton,
         "Security Mode Set", modem::RadioCommand::SecurityMode},
        {kRowUeCategory, "Forced UE Category:", kUeCategoryCombo, &ueCategory_, kUeCategoryButton,
         "Forced UE Category", modem::RadioCommand::UeCategory},
        {kRowHsdpa, "HSDPA Set:", kHsdpaCombo, &hsdpa_, kHsdpaButton, "HSDPA Set",
         modem::RadioCommand::Hsdpa},
    };
    for (const auto& r : radioRows) {
        MakeRow(r.row, r.label);
        QComboBox* combo = MakeCombo(r.comboId, r.row);
        *r.combo = combo;
        QPushButton* button = MakeButton(r.buttonId, r.row, r.tip);
        // Copied out of the table so that the lambda captures the command by value, together with
        // the combo pointer.
        const modem::RadioCommand command = r.command;
        connect(button, &QPushButton::clicked, this,
                [this, command, combo] { OnRadioCommand(command, combo); });
    }
    // Must follow the loop, because it dereferences every combo member.
    FillLists();
    // Every label, combo and button starts hidden; the panel shows them through Controls().
    for (QWidget* w : controls_) w->hide();
}

void CEtcPage::MakeRow(int row, const char* text) {
    auto* label = new zui::CSkinLabel(&panel_);
    label->SetColours(kLabelBackground, Qt::black);
    label->SetFontDescription(kLabelFont);
    label->SetAlignment(zui::LabelAlignment::Left);
    label->SetText(QString::fromUtf8(text));
    // The label sits 2 below the row top with a height of 18, inside the 22-high band of the row's
    // combo and button.
    label->setGeometry(kLabelX, RowTop(row) + 2, kLabelWidth, 18);
    controls_.push_back(label);
}

QComboBox* CEtcPage::MakeCombo(int id, int row) {
    auto* combo = new QComboBox(&panel_);
    combo->setObjectName(QString::number(id));
    combo->setGeometry(kComboX, RowTop(row), kComboWidth, kControlHeight);
    controls_.push_back(combo);
    return combo;
}

QPushButton* CEtcPage::MakeButton(int id, int row, const char* tip) {
    // Made with the plain face, so the tip also shows as the button's text.
    QPushButton* button = MakeSkinButton(&panel_, id, kPlainButtonFace, tip);
    button->setGeometry(kButtonX, RowTop(row), kButtonWidth, kControlHeight);
    controls_.push_back(button);
    return button;
}

void CEtcPage::FillLists() {
    Fill(*debugView_, {"감추기", "보기"});
    Fill(*channel_, {"FULL", "Ondrel PREF", "Ondrel 1", "Ondrel 2", "Ondrel 3", "Ondrel 4"});
    Fill(*serviceDomain_, {"CS Only", "PS Only", "CS and PS", "Any"});
    Fill(*security_, {"NONE", "INTEGRITY", "CIPHERING", "INT + CIP", "FAKE SCURITY"});
    Fill(*ueCategory_, {"CAT6", "CAT12"});
    Fill(*hsdpa_, {"HSDPA OFF", "HSDPA ON"});
}

void CEtcPage::Enter() {
    const modem::ModemState& state = main_.Session().State();
    const modem::ModemRecords records = state.Records();
    // The selected indices come from the records, the stored band preference setting and the
    // current debug view. They pick entries by position, so they must match the entry order that
    // FillLists gives.
    const modem::EngineeringSelections s = modem::InitialSelections(
        records.engineering, records.firmware, settings::Read(settings::kBandPreference),
        modem::CurrentDebugView(state));
    debugView_->setCurrentIndex(s.debugView);
    channel_->setCurrentIndex(s.channel);
    serviceDomain_->setCurrentIndex(s.serviceDomain);
    security_->setCurrentIndex(s.securityMode);
    ueCategory_->setCurrentIndex(s.ueCategory);
    hsdpa_->setCurrentIndex(s.hsdpa);
}

void CEtcPage::OnRadioCommand(modem::RadioCommand command, QComboBox* combo) {
    // Only an explicit Yes goes on; No, or closing the box, sends nothing.
    if (Ask(kRestartQuestion) != QMessageBox::Yes) return;
    // The combo's current index, or kNoSelection when the row has no combo.
    const int entry = combo ? combo->currentIndex() : modem::kNoSelection;
    modem::RunRadioCommand(main_.Session().Worker(), command, entry);
    // The panel closes right after the command is handed to the worker.
    panel_.OnClose();
}

void CEtcPage::OnDebugView() {
    modem::ModemState& state = main_.Session().State();
    // The combo index is compared with the enum's value, so the entries of debugView_ must follow
    // DebugView's order.
    if (debugView_->currentIndex() == static_cast<int>(modem::DebugView::Show)) {
        modem::SetDebugView(state, modem::DebugView::Show);
    } else {
        modem::SetDebugView(state, modem::DebugView::Hide);
        // Hiding the debug view also puts kStatusBanner back on the status-text indicator.
        main_.Session().Indicators().ShowIndicator(ctl::kStatusTextIndicator, kStatusBanner);
    }
}

void CEtcPage::GuardTimeLabel(QWidget& label) {
    timeLabel_ = &label;
    // The page filters the label's events itself, so the label needs no subclass.
    label.installEventFilter(this);
}

bool CEtcPage::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double click. Every other event, and every other object's event,
    // passes to the base filter.
    if (watched == timeLabel_ && event->type() == QEvent::MouseButtonDblClick) {
        // The code is asked, and its answer changes nothing.
        CPassInput::Ask(settings::AccessMode::TimeLabel, &panel_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int CEtcPage::Ask(const char* text) {
    // Shows a modal question box with Yes and No and returns the button pressed, as exec() gives
    // it.
    return ShowProductBox(&panel_, QString::fromUtf8(text), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No);
}

}  // namespace app
