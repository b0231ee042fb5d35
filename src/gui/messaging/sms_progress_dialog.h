// The two dialogs of a send: the progress (dialog 267, "메세지를 보내고
// 있습니다") with its stop button, and the list of recipients not sent to
// (dialog 268, "보내지 않은 목록") with "다시 보내기" and "종료".
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QProgressBar;
class QTreeWidget;

namespace app {

class CSmsProgressDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 267;
    static constexpr unsigned kMsgUpdate = 0x5FA;
    enum Control : int { kHiddenOk = 1, kStop = 2, kBar = 1130, kText = 1126, kCount = 1133 };

    // `index` and `total` are read at every update; `stop` runs on "중단".
    CSmsProgressDlg(std::function<int()> index, int total, std::function<QString()> text,
                    std::function<void()> stop, QWidget* parent);

    // Message 0x5FA.
    void Update();
    QString CountText() const;
    QString LineText() const;
    int Position() const;

  protected:
    void reject() override;

  private:
    std::function<int()> index_;
    int total_;
    std::function<QString()> text_;
    std::function<void()> stop_;
    QProgressBar* bar_ = nullptr;
    QLabel* line_ = nullptr;
    QLabel* count_ = nullptr;
};

class CGroupSmsRlt : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDialogId = 268;
    enum Control : int { kSendAgain = 1, kClose = 2, kList = 1137 };

    CGroupSmsRlt(const QStringList& failed, QWidget* parent);
    QStringList Entries() const;

  private:
    QTreeWidget* list_ = nullptr;
};

}  // namespace app
