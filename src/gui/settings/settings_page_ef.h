// Page 8 of the settings panel ("EF Profile"): views of five USIM files
// (preferred networks, message parameters, service tables, forbidden
// networks) and the editing of the two writable ones. The page owns its
// controls on the panel; the panel shows and hides them with its pages and
// routes the worker's file result codes (0x5F7, 7 to 13) here. The file
// images live in the session's ModemState; the rules are in
// modem/usim_file_*.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "modem/usim_file_views.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace session {
class ModemSession;
}

namespace zui {
class CExtentListBox;
class CSkinLabel;
}  // namespace zui

namespace app {

class CEfProfilePage : public QObject {
    Q_OBJECT
  public:
    // Controls, by their numbers (also their object names).
    enum Control : int {
        kFileCombo = 1121,
        kStatusLabel = 1129,
        kFileList = 1155,
        kCentreEdit = 1025,
        kSetEf = 1125,
        kMccEdit = 1028,
        kMncEdit = 1032,
        kTechnologyCombo = 1159,
        kAdd = 1173,
        kDelete = 1165,
    };

    static constexpr const char* kChooseItem = "아이템을 선택하십시요";
    static constexpr const char* kPleaseWait = "잠시 기다리십시요";
    static constexpr const char* kDone = "정보 처리 완료";
    static constexpr const char* kTooManyRecords =
        "EFplmnwact의 최대 기록 수를 초과했습니다. ( 최대 15 레코드 )";
    static constexpr const char* kChooseRecordToDelete = "지울 레코드를 선택해 주십시요";

    // How the page draws a label and tells the user something, as the panel
    // does it.
    struct PanelHooks {
        std::function<zui::CSkinLabel*(int id, QRect where)> makeLabel;
        std::function<void(const char* text)> tell;
    };

    CEfProfilePage(QWidget& panel, session::ModemSession& session, PanelHooks hooks);

    // Every control of the page, for the panel's page switch.
    const std::vector<QWidget*>& Controls() const { return controls_; }
    // After the panel showed the page's controls: only the file combo, the
    // status label and the list stay, the label asks for a file.
    void Enter();
    // A worker result code; false when it is not one of the page's.
    bool OnResult(int64_t code);

  private:
    void OnFileChosen(int index);
    void OnAdd();
    void OnDelete();
    void OnSetEf();
    void ShowPlmnAct();
    void ShowStatus(const char* text);

    session::ModemSession& session_;
    PanelHooks hooks_;
    std::vector<QWidget*> controls_;
    QComboBox* fileCombo_ = nullptr;
    zui::CSkinLabel* statusLabel_ = nullptr;
    zui::CExtentListBox* list_ = nullptr;
    QLineEdit* centreEdit_ = nullptr;
    QPushButton* setEf_ = nullptr;
    QLineEdit* mccEdit_ = nullptr;
    QLineEdit* mncEdit_ = nullptr;
    QComboBox* technologyCombo_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    // The file whose lines the list holds. ADD, DEL and Set EF of the
    // preferred networks act only on their own lines: after a refused read
    // the list keeps another file's lines, and the kept image may never
    // have been read (writing it would empty the card's list).
    std::optional<modem::usim_files::UsimFile> listed_;
};

}  // namespace app
