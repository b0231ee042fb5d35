// Typing into the typed edit control the way a keyboard does: one key event
// per character, "\n" as Enter and "\b" as Backspace.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>

#include "ui/edit_ex.h"

namespace zui_test {

struct EditSetup {
    EditSetup(uint32_t typeWord = 0, zui::EditLines editLines = zui::EditLines::Single,
              int wideLimit = 0, int narrowLimit = 0, QString initialText = {})
        : type(typeWord),
          lines(editLines),
          wide(wideLimit),
          narrow(narrowLimit),
          initial(std::move(initialText)) {}

    uint32_t type;
    zui::EditLines lines;
    int wide;
    int narrow;
    QString initial;
};

std::unique_ptr<zui::CEditEx> MakeEdit(const EditSetup& setup);

void TypeKeys(zui::CEditEx& edit, const QString& keys);
void PressKey(zui::CEditEx& edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace zui_test

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
