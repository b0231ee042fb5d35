#include "gui/debug_screen/debug_screen.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QThread>
#include <algorithm>
#include <vector>

#include "gui/debug_screen/level_combo.h"
#include "gui/debug_screen/log_list_widget.h"
#include "gui/shell/gui_thread.h"
#include "log/level_filter.h"
#include "log/log_save.h"
#include "ui/dialog_units.h"
#include "ui/font_mapping.h"
#include "ui/text_fit.h"

namespace {

constexpr int kDialogWidthUnits = 286;
constexpr int kDialogHeightUnits = 169;
// Between the rightmost control and the window's edge, as in the template.
constexpr int kTemplateMarginUnits = 8;
constexpr int kMaskTextMaxChars = 255;
// A line's width counts three window borders of one pixel on top of its text.
constexpr int kBorderWidth = 1;
constexpr int kLineExtraWidth = 3 * kBorderWidth;
// Margins of the list inside the client area once the window is resized.
constexpr int kListMarginSide = 10;
constexpr int kListMarginBottom = 10;
constexpr int kListMarginTop = 80;

QPushButton* MakeButton(QWidget* parent, const char* text, const char* id) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CDebugScreen::CDebugScreen(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle(QStringLiteral("Debug Screen"));
    setModal(false);
    setFont(zui::MappedFont(QStringLiteral("Courier New"), 8));
    CreateControls();

    autoScroll_->setChecked(true);
    ResumeWriting();
    SetLevelMask(0xFFFFFFFFu);
    for (const zlog::LevelFilterEntry& entry : zlog::kLevelFilterEntries) {
        levelCombo_->addItem(QString::fromLatin1(entry.text));
    }
    levelCombo_->setCurrentIndex(-1);
    SetLevelMask(LevelMask() & ~static_cast<uint32_t>(LEVEL_STU));
    LayOutControls();

    zlog::InstallSink(this);
}

CDebugScreen::~CDebugScreen() {
    // Lines may still be on their way from other threads: after this no
    // thread holds the sink, and posted ones die with the object.
    OnDestroyScreen();
    zlog::State().screenVisible.store(false);
}

void CDebugScreen::CreateControls() {
    autoScroll_ = new QCheckBox(QStringLiteral("Auto Scroll"), this);
    autoScroll_->setObjectName(QStringLiteral("1238"));

    levelCombo_ = new zlog::LevelCombo(this);
    levelCombo_->setObjectName(QStringLiteral("1239"));
    levelCombo_->setMaxVisibleItems(static_cast<int>(zlog::kLevelFilterCount));

    clearButton_ = MakeButton(this, "CLEAR", "1184");
    saveButton_ = MakeButton(this, "SAVE", "1235");
    closeButton_ = MakeButton(this, "CLOSE", "2");

    maskLabel_ = new QLabel(QStringLiteral("MASK VALUE"), this);
    maskLabel_->setObjectName(QStringLiteral("maskValueLabel"));

    maskEdit_ = new QLineEdit(this);
    maskEdit_->setObjectName(QStringLiteral("1240"));

    setButton_ = MakeButton(this, "SET", "1185");

    list_ = new zlog::LogListWidget(this);
    list_->setObjectName(QStringLiteral("1233"));

    connect(levelCombo_, &zlog::LevelCombo::popupClosed, this, &CDebugScreen::OnLevelComboClosed);
    connect(setButton_, &QPushButton::clicked, this, &CDebugScreen::OnSet);
    connect(clearButton_, &QPushButton::clicked, this, &CDebugScreen::OnClear);
    connect(closeButton_, &QPushButton::clicked, this, &CDebugScreen::OnClose);
    connect(saveButton_, &QPushButton::clicked, this, &CDebugScreen::OnSave);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CDebugScreen::OnListSelectionChanged);
}

void CDebugScreen::LayOutControls() {
    const zui::DialogUnits units(font());
    struct Placed {
        QWidget* control;
        QRect template_;  // dialog units
    };
    // The template's rows, left to right. The template was drawn for other
    // fonts: a control whose text does not fit grows, and the controls after
    // it in its row move along by as much, so the gaps stay.
    const std::vector<std::vector<Placed>> rows = {
        {{autoScroll_, {7, 9, 50, 10}},
         {levelCombo_, {70, 7, 73, 111}},
         {clearButton_, {152, 7, 41, 14}},
         {saveButton_, {194, 7, 41, 14}},
         {closeButton_, {237, 7, 41, 14}}},
        {{maskLabel_, {7, 28, 41, 8}},
         {maskEdit_, {67, 25, 75, 14}},
         {setButton_, {151, 25, 41, 14}}},
    };
    int right = 0;
    for (const auto& row : rows) {
        int moved = 0;
        for (const Placed& placed : row) {
            QRect rect = units.ToPixels(placed.template_.x(), placed.template_.y(),
                                        placed.template_.width(), placed.template_.height());
            rect.translate(moved, 0);
            // The combo's template height is that of its dropped list; the
            // closed box keeps the height its font needs, as a label does.
            if (placed.control == levelCombo_)
                rect.setHeight(levelCombo_->sizeHint().height());
            else if (placed.control == maskLabel_)
                rect.setHeight(std::max(rect.height(), maskLabel_->fontMetrics().height()));
            placed.control->setGeometry(rect);
            moved += zui::WidenToFitText(*placed.control);
            right = std::max(right, placed.control->geometry().right() + 1);
        }
    }
    const int templateWidth = units.ToPixelsX(kDialogWidthUnits);
    const int width = std::max(templateWidth, right + units.ToPixelsX(kTemplateMarginUnits));
    resize(width, units.ToPixelsY(kDialogHeightUnits));
    // The list keeps its margins and takes what the window grew by.
    QRect listRect = units.ToPixels(7, 41, 271, 121);
    listRect.setWidth(listRect.width() + width - templateWidth);
    list_->setGeometry(listRect);
}

void CDebugScreen::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && list_ != nullptr) LayOutControls();
}

void CDebugScreen::SetLevelMask(uint32_t mask) {
    zlog::SetLevelMask(mask);
}

uint32_t CDebugScreen::LevelMask() const {
    return zlog::State().levelMask.load();
}

void CDebugScreen::SuspendWriting() {
    zlog::SuspendWriting();
}

void CDebugScreen::ResumeWriting() {
    zlog::ResumeWriting();
}

void CDebugScreen::OnDestroyScreen() {
    SetLevelMask(0);
    SuspendWriting();
    zlog::UninstallSink(this);
}

int CDebugScreen::HorizontalExtent() const {
    return list_->HorizontalExtent();
}

void CDebugScreen::AddLine(std::string line) {
    QString text = QString::fromStdString(line);
    if (gui::OnThreadOf(*this)) {
        AppendLine(text);
        ScrollToNewLines();
        return;
    }
    bool postDrain = false;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pendingLines_.push_back(std::move(text));
        postDrain = !drainPosted_;
        drainPosted_ = true;
    }
    if (postDrain) {
        gui::Queue(*this, [this] { DrainPendingLines(); });
    }
}

void CDebugScreen::DrainPendingLines() {
    std::vector<QString> lines;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        lines.swap(pendingLines_);
        drainPosted_ = false;
    }
    if (lines.empty()) return;
    for (const QString& line : lines) AppendLine(line);
    ScrollToNewLines();
}

void CDebugScreen::AppendLine(const QString& line) {
    list_->addItem(line);
    list_->WidenHorizontalExtent(QFontMetrics(list_->font()).horizontalAdvance(line) +
                                 kLineExtraWidth);
}

void CDebugScreen::ScrollToNewLines() {
    if (autoScroll_->isChecked()) list_->scrollToBottom();
}

void CDebugScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    zlog::State().screenVisible.store(true);
}

void CDebugScreen::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide (minimising) leaves the window visible to the log.
    if (!event->spontaneous()) zlog::State().screenVisible.store(false);
}

void CDebugScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The first layout keeps the template's place; real resizes stretch
    // the list over the client area.
    if (!event->oldSize().isValid()) return;
    const QSize client = event->size();
    list_->setGeometry(kListMarginSide, kListMarginTop,
                       qMax(0, client.width() - 2 * kListMarginSide),
                       qMax(0, client.height() - kListMarginTop - kListMarginBottom));
}

void CDebugScreen::reject() {
    OnClose();
}

void CDebugScreen::OnLevelComboClosed() {
    SetLevelMask(zlog::MaskForFilterIndex(levelCombo_->currentIndex()));
}

void CDebugScreen::OnSet() {
    const QString text = maskEdit_->text().left(kMaskTextMaxChars);
    SetLevelMask(zlog::ParseMaskText(text.toStdString()));
}

void CDebugScreen::OnClear() {
    {
        // Lines logged before the clear but not yet drained go with it.
        std::lock_guard<std::mutex> lock(pendingMutex_);
        pendingLines_.clear();
    }
    list_->clear();
    list_->ResetHorizontalExtent();
}

void CDebugScreen::OnClose() {
    OnClear();
    hide();
}

void CDebugScreen::OnSave() {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list_->count()));
    for (int row = 0; row < list_->count(); ++row) {
        lines.push_back(list_->item(row)->text().toStdString());
    }
    // A file that cannot be created is silently skipped.
    zlog::SaveLines(zlog::SaveFileName(), lines);
}

void CDebugScreen::OnListSelectionChanged() {
    if (!list_->selectedItems().isEmpty()) autoScroll_->setChecked(false);
}
