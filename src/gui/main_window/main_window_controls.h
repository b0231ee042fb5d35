// The controls of the main window (dialog 102): where each sits, its skin,
// tooltip, colours and font, and the widgets made from that table. Every
// widget's object name is its control number.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <map>

class QLabel;
class QPushButton;
class QWidget;

namespace zui {
class CEditEx;
class CHoverButton;
class CSkinLabel;
class CSkinProgressBar;
}  // namespace zui

namespace app {

// The skin's display, where the indicators and labels sit, is this flat
// colour: labels paint their background with it.
inline const QColor kDisplayColour{12, 17, 26};

// Colours of the controls as the window's description gives them
// (0x00BBGGRR).
inline constexpr uint32_t kStatusTextColour = 0xF2E0D6;
inline constexpr uint32_t kInfoLineColour = 0xFAF2EE;
inline constexpr uint32_t kDialUpLineColour = 0xFF8080;
inline constexpr uint32_t kProgressBarColour = 0xD346F7;

struct MainWindowControls {
    std::map<int, zui::CHoverButton*> buttons;
    std::map<int, zui::CSkinLabel*> labels;
    std::map<int, QLabel*> pictures;
    zui::CSkinProgressBar* progressBar = nullptr;
    zui::CEditEx* hiddenEdit = nullptr;
    QLabel* anchor = nullptr;
    QPushButton* hiddenButton = nullptr;

    zui::CHoverButton* Button(int id) const;
    zui::CSkinLabel* Label(int id) const;
    QLabel* Picture(int id) const;
    // Any control by number; nullptr for a number the window does not have.
    QWidget* Control(int id) const;
};

// Creates every control of the table in `window`, at its place, with its
// skin, tooltip, colours and font. Buttons are enabled and pictures empty:
// the window's initialisation sets what shows.
MainWindowControls CreateMainWindowControls(QWidget& window);

// Shows bitmap `bitmapId` in a picture control and records the number in
// its "bitmapId" property.
void SetPictureBitmap(QLabel& picture, int bitmapId);
// The bitmap a picture control shows (0: none set).
int PictureBitmap(const QLabel& picture);

// Shows or hides a control, leaving it alone when it already is so.
void SetShown(QWidget& widget, bool shown);

}  // namespace app
