/*
 * Builds the main window's fixed controls from tables of control numbers, positions, bitmaps and
 * colours, and files each widget in a map keyed by its number, which also becomes its object name.
 * CreateMainWindowControls makes the pictures, then the labels, then the buttons, then the
 * progress bar, hidden edit, anchor and hidden button, and returns the struct through which the
 * window later finds them with Button, Label, Picture or Control. Pictures carry their bitmap
 * number in a property, so PictureBitmap reads back what SetPictureBitmap set.
 */
#include "gui/main_window/main_window_controls.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "status/main_window_ids.h"
#include "ui/colorref.h"
#include "ui/edit_ex.h"
#include "ui/hover_button.h"
#include "ui/resources.h"
#include "ui/skin_label.h"
#include "ui/skin_progress_bar.h"

namespace app {

namespace {

// One main-window button: its control number, its top-left corner in the window, its bitmap
// resource and its UTF-8 tooltip. In kButtons, connect and disconnect share one position, and
// number registration, reset and dial pad share another; the window shows only the ones it needs.
struct ButtonSpec {
    int id;
    QPoint position;
    int bitmap;
    const char* tooltip;
};

// The dial pad, messaging and phone book buttons show only with the
// "panelbuttons" setting: below the settings button, in the column's free
// rows.
constexpr std::array kButtons{
    ButtonSpec{ctl::kClose, {300, 10}, 150, "프로그램 종료"},
    ButtonSpec{ctl::kMinimise, {284, 10}, 151, "최소화"},
    ButtonSpec{ctl::kConnect, {280, 42}, 152, "인터넷 연결"},
    ButtonSpec{ctl::kDisconnect, {280, 42}, 153, "인터넷 종료"},
    ButtonSpec{ctl::kSettings, {280, 77}, 156, "설정"},
    ButtonSpec{ctl::kNumberRegistration, {280, 112}, 156, "번호등록"},
    ButtonSpec{ctl::kReset, {280, 112}, 269, "Reset"},
    ButtonSpec{ctl::kDialPad, {280, 112}, 154, "전화걸기"},
    ButtonSpec{ctl::kMessaging, {280, 147}, 155, "메세지"},
    ButtonSpec{ctl::kPhoneBook, {280, 182}, 157, "폰북"},
};

// The geometry is x, y, width, height in window pixels; the colour is turned into a QColor by
// zui::FromColorRef, over the common kDisplayColour background.
struct LabelSpec {
    int id;
    QRect geometry;
    uint32_t colour;
};

constexpr std::array kLabels{
    LabelSpec{ctl::kStatusText, {36, 70, 224, 90}, kStatusTextColour},
    LabelSpec{ctl::kInfoLine, {30, 184, 224, 15}, kInfoLineColour},
    LabelSpec{ctl::kMessageLine, {30, 164, 224, 15}, kInfoLineColour},
    LabelSpec{ctl::kDialUpLine, {60, 200, 190, 14}, kDialUpLineColour},
};

struct PictureSpec {
    int id;
    QRect geometry;
};

constexpr std::array kPictures{
    PictureSpec{ctl::kSignal, {55, 48, 31, 19}},
    PictureSpec{ctl::kNetworkMode, {36, 48, 19, 19}},
    PictureSpec{ctl::kCall, {86, 48, 19, 19}},
    PictureSpec{ctl::kMessage, {105, 48, 24, 19}},
    PictureSpec{ctl::kUsim, {129, 48, 19, 19}},
    PictureSpec{ctl::kService, {147, 50, 28, 16}},
    PictureSpec{ctl::kBattery, {230, 50, 30, 19}},
    PictureSpec{ctl::kConnectionIcon, {28, 200, 14, 14}},
    PictureSpec{ctl::kNetworkIcon, {44, 200, 14, 14}},
    PictureSpec{ctl::kCharge, {250, 200, 17, 14}},
};

// The status text's font: "MS Serif", weight 600, cell height 13.
const zui::WindowsFontSpec kStatusTextFont{QStringLiteral("MS Serif"), 13, 600};

// Object names are the decimal control number, so label 1102 is found as "1102".
QString Name(int id) {
    return QString::number(id);
}

template <typename Map>
typename Map::mapped_type Lookup(const Map& map, int id) {
    // find, not operator[]: an unknown id returns nullptr and adds no empty entry to the map.
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

void CreateButtons(QWidget& window, MainWindowControls& controls) {
    for (const ButtonSpec& entry : kButtons) {
        auto* button = new zui::CHoverButton(&window);
        button->setObjectName(Name(entry.id));
        button->SetBitmapResource(entry.bitmap);
        button->SetToolTipText(QString::fromUtf8(entry.tooltip));
        button->move(entry.position);
        // Enter and Escape must not press a button of the main window.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        // The map keeps only the last widget made for an id; an earlier one would stay a child of
        // the window but be out of reach.
        controls.buttons[entry.id] = button;
    }
}

void CreateLabels(QWidget& window, MainWindowControls& controls) {
    for (const LabelSpec& entry : kLabels) {
        auto* label = new zui::CSkinLabel(&window);
        label->setObjectName(Name(entry.id));
        label->setGeometry(entry.geometry);
        label->SetColours(kDisplayColour, zui::FromColorRef(entry.colour));
        controls.labels[entry.id] = label;
    }
    // The status text runs over several lines, centred from the top.
    zui::CSkinLabel* status = controls.labels.at(ctl::kStatusText);
    status->SetFontDescription(kStatusTextFont);
    status->SetAlignment(zui::LabelAlignment::StoredFormat);
    status->SetDrawFormat(zui::draw_text::kCenter | zui::draw_text::kWordBreak |
                          zui::draw_text::kNoPrefix);
    for (int id : {ctl::kInfoLine, ctl::kMessageLine, ctl::kDialUpLine}) {
        controls.labels.at(id)->SetDrawFormat(zui::draw_text::kCenter | zui::draw_text::kVCenter |
                                              zui::draw_text::kSingleLine |
                                              zui::draw_text::kNoPrefix);
        controls.labels.at(id)->SetAlignment(zui::LabelAlignment::StoredFormat);
    }
}

void CreatePictures(QWidget& window, MainWindowControls& controls) {
    for (const PictureSpec& entry : kPictures) {
        auto* picture = new QLabel(&window);
        picture->setObjectName(Name(entry.id));
        picture->setGeometry(entry.geometry);
        // Transparent: the skin's display shows around a smaller bitmap.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        controls.pictures[entry.id] = picture;
    }
}

void CreateOthers(QWidget& window, MainWindowControls& controls) {
    controls.progressBar = new zui::CSkinProgressBar(&window);
    controls.progressBar->setObjectName(Name(ctl::kProgressBar));
    controls.progressBar->setGeometry(28, 227, 244, 5);
    // 0 to 100 matches the percent the window passes to SetProgress.
    controls.progressBar->setRange(0, 100);
    controls.progressBar->setValue(0);
    controls.progressBar->SetBaseColour(zui::FromColorRef(kProgressBarColour));

    controls.hiddenEdit = new zui::CEditEx(&window, zui::EditLines::Multi);
    controls.hiddenEdit->setObjectName(Name(ctl::kHiddenEdit));
    controls.hiddenEdit->setGeometry(90, 70, 118, 90);

    controls.anchor = new QLabel(&window);
    controls.anchor->setObjectName(Name(ctl::kAnchor));
    controls.anchor->setGeometry(12, 189, 160, 117);
    controls.anchor->hide();

    controls.hiddenButton = new QPushButton(&window);
    controls.hiddenButton->setObjectName(Name(ctl::kHiddenButton));
    controls.hiddenButton->setGeometry(250, 10, 18, 12);
    controls.hiddenButton->setAutoDefault(false);
    controls.hiddenButton->hide();
}

}  // namespace

zui::CHoverButton* MainWindowControls::Button(int id) const {
    return Lookup(buttons, id);
}
zui::CSkinLabel* MainWindowControls::Label(int id) const {
    return Lookup(labels, id);
}
QLabel* MainWindowControls::Picture(int id) const {
    return Lookup(pictures, id);
}

// Looks in the button, label and picture maps in that order, then checks the four single controls;
// any other id gives nullptr.
QWidget* MainWindowControls::Control(int id) const {
    if (QWidget* w = Button(id)) return w;
    if (QWidget* w = Label(id)) return w;
    if (QWidget* w = Picture(id)) return w;
    switch (id) {
        case ctl::kProgressBar:
            return progressBar;
        case ctl::kHiddenEdit:
            return hiddenEdit;
        case ctl::kAnchor:
            return anchor;
        case ctl::kHiddenButton:
            return hiddenButton;
        default:
            return nullptr;
    }
}

MainWindowControls CreateMainWindowControls(QWidget& window) {
    // Qt draws later siblings above earlier ones, so where labels or buttons overlap a picture,
    // they paint over it.
    MainWindowControls controls;
    CreatePictures(window, controls);
    CreateLabels(window, controls);
    CreateButtons(window, controls);
    CreateOthers(window, controls);
    return controls;
}

void SetPictureBitmap(QLabel& picture, int bitmapId) {
    picture.setPixmap(zui::LoadBitmap(bitmapId));
    picture.setProperty("bitmapId", bitmapId);
}

int PictureBitmap(const QLabel& picture) {
    // A picture never given a bitmap through SetPictureBitmap has no property, so this returns 0.
    return picture.property("bitmapId").toInt();
}

void SetShown(QWidget& widget, bool shown) {
    // isHidden: the widget's own state, not whether its window is showing.
    if (widget.isHidden() == shown) widget.setVisible(shown);
}

}  // namespace app
