// The edit control with a typed input mode: it filters what is typed and
// pasted by the mode of its type word, keeps a length limit counted in code
// page 949 bytes ("wide" for text with double-byte characters, "narrow"
// otherwise), and tells its owner about changes and the Enter key.
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <functional>

#include "ui/edit_input_rules.h"
#include "ui/font_mapping.h"

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace zui {

enum class EditLines { Single, Multi };

class CEditEx : public QPlainTextEdit {
    Q_OBJECT
  public:
    // Sent to the owner after the text changed (counter refresh).
    static constexpr unsigned kTextChangedMessage = 0x5F8;
    // The command Enter sends to the owner in EditMode::EnterSendsCommand.
    static constexpr int kEnterCommandId = 1138;

    // Owners that are not QObjects hook in here; either may be left empty.
    struct OwnerCallbacks {
        std::function<void(unsigned message)> message;
        std::function<void(int commandId)> command;
    };

    explicit CEditEx(QWidget* parent = nullptr, EditLines lines = EditLines::Single);

    EditLines Lines() const { return lines_; }

    void SetType(uint32_t typeWord);
    uint32_t Type() const { return typeWord_; }
    EditMode Mode() const { return mode_; }

    // Stores both limits and applies the one the current text calls for.
    void SetLimits(int wide, int narrow);
    int WideLimit() const { return wideLimit_; }
    int NarrowLimit() const { return narrowLimit_; }
    // The limit in force, in stored bytes; 0 means none.
    void SetLimit(int limit);
    int Limit() const { return limit_; }

    void SetColours(const QColor& background, const QColor& text);
    QColor BackgroundColour() const { return background_; }
    QColor TextColour() const { return text_; }
    // The optional control font; the default description is the usual one.
    void SetSkinFont(const WindowsFontSpec& font = DefaultFontSpec());
    static WindowsFontSpec DefaultFontSpec();

    void SetOwner(OwnerCallbacks owner) { owner_ = std::move(owner); }

    QString Text() const { return toPlainText(); }
    // Sets the text as a program would: no mode filter, no limit, no notice.
    void SetText(const QString& text);

  signals:
    void textChangedNotify();
    void ownerCommand(int commandId);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QSize sizeHint() const override;

  private:
    void TypeText(const QString& typed);
    QString AcceptedPartOf(const QString& typed) const;
    bool FitsLimit(const QString& candidate) const;
    bool FitsCountedLimit(const QString& candidate) const;
    QString FitToLimit(const QString& insert) const;
    QString TextWithSelectionReplacedBy(const QString& insert) const;
    void ReplaceAllText(const QString& text);
    // What each mode does once a typed character (or paste) has acted.
    void AfterTyping();
    void ApplyLimitForText();
    void NotifyOwner();
    void SendEnterCommand();
    void ApplyColours();

    EditLines lines_;
    uint32_t typeWord_ = 0;
    EditMode mode_ = EditMode::Plain;
    int wideLimit_ = 0;
    int narrowLimit_ = 0;
    int limit_ = 0;
    QColor background_;
    QColor text_;
    OwnerCallbacks owner_;
};

}  // namespace zui
