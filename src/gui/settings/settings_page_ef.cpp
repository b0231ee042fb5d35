/*
 * Builds the EF Profile controls on the settings panel and drives the reading, showing and editing
 * of USIM file images kept in the session state. Choosing a file hides the file-specific controls,
 * shows the wait text, asks the worker for that file and shows only the controls that file uses.
 * When the worker's result code arrives, OnResult rebuilds the list or the centre edit from the
 * session records and shows the done text. listed_ tracks which file the list holds and gates ADD,
 * DEL and Set EF for the preferred-network file. ADD and DEL edit the session's image through
 * UpdateRecords, and Set EF asks the worker to write the chosen file.
 */
#include "gui/settings/settings_page_ef.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "log/debug_log.h"
#include "modem/usim_file_edits.h"
#include "modem/usim_file_requests.h"
#include "modem/usim_file_views.h"
#include "session/modem_session.h"
#include "ui/extent_list_box.h"
#include "ui/skin_label.h"

namespace app {

namespace {

using modem::usim_files::UsimFile;

// Maximum characters of the MCC and MNC edits, matching the three-digit limit of their validator.
constexpr int kCodeLength = 3;
// "+" and the 32 digits the message parameters hold.
constexpr int kCentreLength = 33;

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

CEfProfilePage::CEfProfilePage(QWidget& panel, session::ModemSession& session, PanelHooks hooks)
    : QObject(&panel), session_(session), hooks_(std::move(hooks)) {
    // Gives a control its number as its object name and returns it, so creation, naming and
    // geometry chain in one line.
    auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    fileCombo_ = new QComboBox(&panel);
    named(fileCombo_, kFileCombo)->setGeometry(15, 84, 130, 22);
    for (const char* name : modem::usim_files::kFileNames) fileCombo_->addItem(Q(name));
    // With no current entry the combo starts blank, and a file is requested only once the user
    // activates an entry.
    fileCombo_->setCurrentIndex(-1);
    connect(fileCombo_, &QComboBox::activated, this, &CEfProfilePage::OnFileChosen);

    statusLabel_ = hooks_.makeLabel(kStatusLabel, {155, 86, 175, 18});

    list_ = new zui::CExtentListBox(&panel);
    named(list_, kFileList)->setGeometry(15, 112, 315, 128);

    // Digits only: what is typed goes to the card digit by digit.
    const QRegularExpression codeDigits(QStringLiteral("[0-9]{0,3}"));
    centreEdit_ = new QLineEdit(&panel);
    // This edit shares the list's top-left spot, but OnFileChosen never shows the two together:
    // the message-parameter file shows this edit and the other files show the list.
    named(centreEdit_, kCentreEdit)->setGeometry(15, 112, 230, 22);
    centreEdit_->setMaxLength(kCentreLength);
    centreEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\+?[0-9]{0,32}")), centreEdit_));

    mccEdit_ = new QLineEdit(&panel);
    named(mccEdit_, kMccEdit)->setGeometry(15, 246, 44, 22);
    mncEdit_ = new QLineEdit(&panel);
    named(mncEdit_, kMncEdit)->setGeometry(63, 246, 44, 22);
    for (auto [edit, hint] : {std::pair{mccEdit_, "MCC"}, std::pair{mncEdit_, "MNC"}}) {
        edit->setMaxLength(kCodeLength);
        edit->setValidator(new QRegularExpressionValidator(codeDigits, edit));
        edit->setPlaceholderText(QString::fromLatin1(hint));
    }
    technologyCombo_ = new QComboBox(&panel);
    named(technologyCombo_, kTechnologyCombo)->setGeometry(111, 246, 105, 22);
    for (const char* name : modem::usim_files::kAccessTechnologyNames)
        technologyCombo_->addItem(Q(name));

    auto button = [&](int id, const char* text, QRect where) {
        auto* b = new QPushButton(Q(text), &panel);
        named(b, id)->setGeometry(where);
        b->setAutoDefault(false);
        return b;
    };
    add_ = button(kAdd, "ADD", {220, 246, 53, 22});
    delete_ = button(kDelete, "DEL", {277, 246, 53, 22});
    setEf_ = button(kSetEf, "Set EF", {250, 272, 80, 24});
    connect(add_, &QPushButton::clicked, this, &CEfProfilePage::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CEfProfilePage::OnDelete);
    connect(setEf_, &QPushButton::clicked, this, &CEfProfilePage::OnSetEf);

    // The status label is included so that the panel's page switch hides and shows it with the
    // other controls.
    controls_ = {fileCombo_, statusLabel_,     list_, centreEdit_, setEf_, mccEdit_,
                 mncEdit_,   technologyCombo_, add_,  delete_};
}

void CEfProfilePage::Enter() {
    for (QWidget* w : controls_) w->setVisible(w == fileCombo_ || w == list_ || w == statusLabel_);
    ShowStatus(kChooseItem);
}

void CEfProfilePage::ShowStatus(const char* text) {
    statusLabel_->SetText(Q(text));
}

void CEfProfilePage::OnFileChosen(int index) {
    // Indexes outside kFileNames, including -1 for no entry, are ignored. Any other index is cast
    // to UsimFile, so the combo order must follow the enum order.
    if (index < 0 || index >= static_cast<int>(modem::usim_files::kFileNames.size())) return;
    for (QWidget* w : std::initializer_list<QWidget*>{centreEdit_, setEf_, list_, mccEdit_,
                                                      mncEdit_, technologyCombo_, add_, delete_})
        w->hide();
    // The wait text stays until OnResult shows the done text for a recognised result code.
    ShowStatus(kPleaseWait);
    const auto file = static_cast<UsimFile>(index);
    std::vector<QWidget*> shown;
    switch (file) {
        case UsimFile::PlmnAct:
            shown = {setEf_, list_, mccEdit_, mncEdit_, technologyCombo_, add_, delete_};
            break;
        case UsimFile::Smsp:
            shown = {centreEdit_, setEf_};
            break;
        case UsimFile::Fplmn:
            centreEdit_->clear();
            shown = {list_};
            break;
        case UsimFile::ServiceTable:
        case UsimFile::EnabledServices:
            shown = {list_};
            break;
    }
    // The request goes out before the controls are shown. listed_ is not touched here, so until
    // the result arrives ADD, DEL and Set EF still act on whatever file the list last held.
    modem::usim_files::RequestUsimFile(session_.Worker(), file);
    for (QWidget* w : shown) w->show();
}

void CEfProfilePage::ShowPlmnAct() {
    // Reads the session records on each call, so after an add the list shows the image as it now
    // stands.
    list_->ResetContent();
    for (const std::string& line :
         modem::usim_files::PlmnActLines(session_.State().Records().plmnAct))
        list_->AddLine(QString::fromStdString(line));
}

bool CEfProfilePage::OnResult(int64_t code) {
    const auto result = modem::usim_files::UsimFileResultOf(code);
    // Codes that are not file results return false, leaving the panel to handle them.
    if (!result) return false;
    // Copied once into a local value, so every case below reads the same snapshot.
    const modem::ModemRecords records = session_.State().Records();
    // The message-parameter file fills the centre edit, not the list. The list therefore keeps the
    // previous file's lines, and listed_ keeps naming that file.
    if (result->file != UsimFile::Smsp) listed_ = result->file;
    switch (result->file) {
        case UsimFile::PlmnAct:
            ShowPlmnAct();
            break;
        case UsimFile::Smsp:
            centreEdit_->setText(
                QString::fromStdString(modem::usim_files::MessageCentreText(records.smsp)));
            break;
        case UsimFile::ServiceTable:
        case UsimFile::EnabledServices:
            list_->ResetContent();
            for (const auto& line : modem::usim_files::ServiceTableLines(records.serviceTable)) {
                // Each service line is also logged at LEVEL_ST: first its service number, then its
                // text.
                DebugLog(LEVEL_ST, "EF UST %d", line.service);
                list_->AddLine(QString::fromStdString(line.text));
                DebugLog(LEVEL_ST, "\n%s", line.text.c_str());
            }
            break;
        case UsimFile::Fplmn:
            list_->ResetContent();
            for (const std::string& line : modem::usim_files::FplmnLines(records.fplmn))
                list_->AddLine(QString::fromStdString(line));
            break;
    }
    ShowStatus(kDone);
    return true;
}

void CEfProfilePage::OnAdd() {
    // Acts only while the list shows the preferred-network lines; otherwise the button does
    // nothing.
    if (listed_ != UsimFile::PlmnAct) return;
    const std::string mcc = mccEdit_->text().toStdString();
    const std::string mnc = mncEdit_->text().toStdString();
    const uint16_t technology =
        modem::usim_files::AccessTechnologyOfEntry(technologyCombo_->currentIndex());
    // The number of lines shown is passed as the entry count. AddPlmnActEntry weighs it with the
    // typed codes and the technology, and a full list comes back as ListFull, which brings up the
    // warning.
    const auto listed = static_cast<size_t>(list_->count());
    // Stays CodeMissing unless the update callback sets another outcome.
    auto outcome = modem::usim_files::AddOutcome::CodeMissing;
    session_.State().UpdateRecords([&](modem::ModemRecords& records) {
        outcome = modem::usim_files::AddPlmnActEntry(records.plmnAct, listed, mcc, mnc, technology);
    });
    switch (outcome) {
        case modem::usim_files::AddOutcome::ListFull:
            hooks_.tell(kTooManyRecords);
            return;
        case modem::usim_files::AddOutcome::CodeMissing:
            // Nothing is shown to the user, and the typed codes stay in place for correction.
            return;
        case modem::usim_files::AddOutcome::Added:
            break;
    }
    // Only after a successful add are the inputs reset, the technology set back to its first entry
    // and the list rebuilt from the updated image.
    mccEdit_->clear();
    mncEdit_->clear();
    technologyCombo_->setCurrentIndex(0);
    ShowPlmnAct();
}

void CEfProfilePage::OnDelete() {
    if (listed_ != UsimFile::PlmnAct) return;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // With no selection the user is told, and neither the list nor the image changes.
    if (selected.isEmpty()) {
        hooks_.tell(kChooseRecordToDelete);
        return;
    }
    // The line's index is the entry's: lines the view skipped are not
    // counted (they stay until a deletion before them moves them).
    const int line = list_->row(selected.first());
    // Only the first selected line is removed: the view loses it first, then the image loses the
    // entry at the same index.
    list_->DeleteLine(line);
    session_.State().UpdateRecords([&](modem::ModemRecords& records) {
        modem::usim_files::DeletePlmnActEntry(records.plmnAct, static_cast<size_t>(line));
    });
}

void CEfProfilePage::OnSetEf() {
    // The wait text is shown before the checks below. The done text comes only from OnResult, when
    // a result code arrives.
    ShowStatus(kPleaseWait);
    const int index = fileCombo_->currentIndex();
    // No write is made while no file is chosen.
    if (index < 0) return;
    // The preferred-network file is written only when the list holds its lines, so an image that
    // may never have been read is not sent.
    if (static_cast<UsimFile>(index) == UsimFile::PlmnAct && listed_ != UsimFile::PlmnAct) return;
    // The centre edit's text is passed for every file. The only outcome looked at is
    // CentreTooLong, which is logged.
    const auto outcome = modem::usim_files::WriteUsimFile(
        session_.Worker(), static_cast<UsimFile>(index), centreEdit_->text().toStdString());
    if (outcome == modem::usim_files::WriteOutcome::CentreTooLong)
        DebugLog(LEVEL_ERR, "EF smsp: the centre number has more than 32 digits");
}

}  // namespace app
