/*
 * Builds the two fixed-size dialogs of a message send. CSmsProgressDlg keeps no copy of the send's
 * state. It reads that state through callbacks: the constructor sets the bar's range from the
 * starting index and the total, and each Update re-reads the current index and text. Closing it,
 * whether by its stop button or by the window's own close, runs the stop callback before the
 * dialog is rejected. CGroupSmsRlt lists the failed recipients one per row and reports the user's
 * choice only as accept (send again) or reject (close). Every control carries its numeric id as
 * its object name.
 */
#include "gui/messaging/sms_progress_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace app {

namespace {

// The background given to the progress bar's palette.
const QColor kBarColour(240, 240, 240);

// The object name is the decimal id, so a control can be found with findChild by id. autoDefault
// is off so Enter does not press the button.
QPushButton* MakeButton(QDialog& dialog, int id, const char* text, QRect where) {
    auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    button->setGeometry(where);
    return button;
}

}  // namespace

CSmsProgressDlg::CSmsProgressDlg(std::function<int()> index, int total,
                                 std::function<QString()> text, std::function<void()> stop,
                                 QWidget* parent)
    : QDialog(parent),
      index_(std::move(index)),
      total_(total),
      text_(std::move(text)),
      stop_(std::move(stop)) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QString::fromUtf8("메세지를 보내고 있습니다"));
    setFixedSize(280, 120);
    // This button exists with its id but is never shown, so the dialog has no visible OK button.
    QPushButton* ok = MakeButton(*this, kHiddenOk, "확인", {0, 0, 10, 10});
    ok->hide();
    QPushButton* stopButton = MakeButton(*this, kStop, "중단", {100, 86, 80, 26});
    // The button goes through the overridden reject, so it stops the send exactly as closing the
    // window does.
    connect(stopButton, &QPushButton::clicked, this, &CSmsProgressDlg::reject);
    line_ = new QLabel(this);
    line_->setObjectName(QString::number(kText));
    line_->setGeometry(12, 8, 256, 32);
    line_->setWordWrap(true);
    count_ = new QLabel(this);
    count_->setObjectName(QString::number(kCount));
    count_->setGeometry(12, 62, 256, 18);
    count_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QString::number(kBar));
    bar_->setGeometry(12, 42, 256, 16);
    bar_->setTextVisible(false);
    QPalette palette = bar_->palette();
    palette.setColor(QPalette::Base, kBarColour);
    bar_->setPalette(palette);
    // From the recipient the send starts at to the total.
    bar_->setRange(index_(), total_);
    bar_->setValue(0);
    Update();
}

void CSmsProgressDlg::Update() {
    // The value shown is one past the index. With index 0 and a total of 5, the bar is set to 1
    // and the text reads "( 1 / 5 )".
    const int done = index_() + 1;
    bar_->setValue(done);
    count_->setText(QString("( %1 / %2 )").arg(done).arg(total_));
    // The text callback is read again on every update, so the line always shows the sender's
    // current text.
    line_->setText(text_());
}

QString CSmsProgressDlg::CountText() const {
    return count_->text();
}

QString CSmsProgressDlg::LineText() const {
    return line_->text();
}

int CSmsProgressDlg::Position() const {
    return bar_->value();
}

// "중단" and the window's own close both stop the send.
void CSmsProgressDlg::reject() {
    // The stop callback may be empty; it is only called when set.
    if (stop_) stop_();
    // The base class then closes the dialog with the Rejected result.
    QDialog::reject();
}

// One row is made for each failed entry, in the order given; an empty list leaves the tree with no
// rows.
CGroupSmsRlt::CGroupSmsRlt(const QStringList& failed, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QString::fromUtf8("보내지 않은 목록"));
    setFixedSize(180, 220);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QString::number(kList));
    list_->setGeometry(10, 10, 160, 164);
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("N")});
    list_->header()->setDefaultAlignment(Qt::AlignCenter);
    list_->setColumnWidth(0, 120);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setStyleSheet(
        QStringLiteral("QTreeWidget { background: white; color: black; }"
                       "QTreeWidget::item { border-bottom: 1px solid #c0c0c0; border-right: 1px "
                       "solid #c0c0c0; }"));
    for (const QString& entry : failed) {
        auto* item = new QTreeWidgetItem(list_, {entry});
        item->setTextAlignment(0, Qt::AlignCenter);
    }
    QPushButton* again = MakeButton(*this, kSendAgain, "다시 보내기", {10, 184, 76, 26});
    QPushButton* close = MakeButton(*this, kClose, "종료", {94, 184, 76, 26});
    // The caller tells the two buttons apart only by the dialog's result: Accepted means send
    // again, Rejected means close.
    connect(again, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList CGroupSmsRlt::Entries() const {
    QStringList out;
    // Reads back column 0 of every top-level row, in display order.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) out << list_->topLevelItem(i)->text(0);
    return out;
}

}  // namespace app
