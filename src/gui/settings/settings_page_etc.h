// Page 7 of the settings panel ("ETC"): the engineering controls. Each row
// is a skinned label, a combo where the row has a value, and a button. The
// six radio buttons ask before the modem restarts, store the choice, queue
// the command and close the panel; the debug-view button switches the main
// window's status text to the radio debug state and back; "AT COMMAND"
// starts the AT terminal. The page also guards the basic page's time label
// (a double click asks for the access code of mode 2, and changes nothing).
#pragma once

#include <QObject>
#include <vector>

#include "modem/engineering_controls.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace app {

class CCorbelDlg;
class CSettingsDlg;

class CEtcPage : public QObject {
    Q_OBJECT
  public:
    enum Control : int {
        kStoredCellClear = 1145,
        kDebugViewCombo = 1058,
        kDebugViewButton = 1123,
        kAtCommand = 1074,
        kChannelCombo = 1085,
        kChannelButton = 1083,
        kServiceDomainCombo = 1091,
        kServiceDomainButton = 1089,
        kSecurityCombo = 1098,
        kSecurityButton = 1096,
        kUeCategoryCombo = 1103,
        kUeCategoryButton = 1102,
        kHsdpaCombo = 1109,
        kHsdpaButton = 1107,
    };

    static constexpr const char* kRestartQuestion =
        "이 명령은 모뎀의 모든 동작이 중지되며 모뎀을 새로 시작합니다.\n계속 진행 하시겠습니까?";

    // Makes the controls (hidden) on `panel`.
    CEtcPage(CSettingsDlg& panel, CCorbelDlg& main);

    // The page's controls, for the panel's page switch.
    const std::vector<QWidget*>& Controls() const { return controls_; }
    // The panel's Load: the combos' lists.
    void FillLists();
    // The page is being shown: select what the modem reported.
    void Enter();
    // Watches the basic page's time label (control 1077) for double clicks.
    void GuardTimeLabel(QWidget& label);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QComboBox* MakeCombo(int id, int row);
    QPushButton* MakeButton(int id, int row, const char* tip);
    void MakeRow(int row, const char* label);
    void OnRadioCommand(modem::RadioCommand command, QComboBox* combo);
    void OnDebugView();
    int Ask(const char* text);

    CSettingsDlg& panel_;
    CCorbelDlg& main_;
    std::vector<QWidget*> controls_;
    QComboBox* debugView_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* serviceDomain_ = nullptr;
    QComboBox* security_ = nullptr;
    QComboBox* ueCategory_ = nullptr;
    QComboBox* hsdpa_ = nullptr;
    QWidget* timeLabel_ = nullptr;
};

}  // namespace app
