// The phone book window's rules without a window: what a typed number may
// hold, how many rows an action takes, which names become recipients, the
// number a call dials, and where the panel goes beside the main window.
// Texts are UTF-8 (the window's side); names and numbers compared here are
// the list's texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phonebook {

// The most recipients a message takes from the phone book at once.
inline constexpr int kMaxRecipients = 20;
// The name the lists show for a number without a contact.
inline constexpr const char* kUnknownName = "알수없음";

// Refusals and questions of the window and the contact dialog.
inline constexpr const char* kNothingSelectedText = "선택한 항목이 없습니다.";
inline constexpr const char* kTooManySelectedFormat = "%d개 항목을 한꺼번에 선택할수 없습니다.";
inline constexpr const char* kSendingText = "메세지를 보내고 있습니다.";
inline constexpr const char* kComposingNoDeleteText =
    "SMS를 작성중에는 전화번호 데이타를 지울 수 없습니다.";
inline constexpr const char* kDeleteQuestionFormat =
    "%d개의 전화번호를 선택하셨습니다. 삭제 하시겠습니까?\n확인을 누르시면 삭제가 됩니다.";
inline constexpr const char* kDeleteAllQuestion = "모두 지우시겠습니까? ";
inline constexpr const char* kSelectToChangeText = "수정할 아이템을 선택하여 주십시요.";
inline constexpr const char* kNoGroupChosenText = "그룹이 선택되지 않았습니다. 선택하여 주십시요";
inline constexpr const char* kEmptyFieldText = "이름 또는 전화번호가 비어있습니다.";
inline constexpr const char* kNumberCharactersText = "전화번호는 +와 숫자만 가능합니다.";
inline constexpr const char* kPlusInMiddleText = "전화번호 중간에 +를 입력 하지 못합니다.";
inline constexpr const char* kNumberExistsText =
    "전화번호가 이미 있습니다.\n다른 전화번호를 입력하여 주십시요.";
inline constexpr const char* kNameExistsText =
    "이름이 이미 존재합니다.\n다른 이름을 기록하여 주십시요.";
inline constexpr const char* kSavedText = "정상적으로 저장 되었습니다.";
inline constexpr const char* kReadingText =
    "전화번호 데이타를 읽어 오는 중입니다. \n잠시만 기다려 주십시요";
inline constexpr const char* kCountLineFormat = "%s: %d";
inline constexpr const char* kCountLineTitle = "표시된 전화번호 갯수";
inline constexpr const char* kShowAllGroups = "전체보기";

// "%d개 항목을 한꺼번에 선택할수 없습니다." and the delete question, filled.
std::string TooManySelectedText(int limit);
std::string DeleteQuestionText(int count);
std::string CountLineText(int count);

enum class NumberVerdict { Ok, BadCharacter, PlusInMiddle };

// A typed number: digits and "+" only, and "+" only in front.
NumberVerdict CheckNumber(std::string_view number);
// The refusal text of a verdict ("" for Ok).
const char* NumberVerdictText(NumberVerdict verdict);

// The first checks of the contact dialog's save, before the store is asked.
enum class FormVerdict { Ok, NoGroup, EmptyField };
enum class GroupChoice { None, Chosen };
FormVerdict CheckContactForm(GroupChoice group, std::string_view name, std::string_view number);

// How many selected rows an action takes.
enum class SelectionVerdict { Ok, NothingSelected, TooMany };
struct SelectionCheck {
    SelectionVerdict verdict;
    int limit;  // the limit the refusal names
};
// A message: at least one row; while the messaging panel composes, at most
// kMaxRecipients (the rows already there may take the rest).
enum class Composing { No, Yes };
SelectionCheck CheckMessageSelection(int selected, Composing composing);
// A call: exactly one row.
SelectionCheck CheckCallSelection(int selected);

// The names of the selected rows that can be recipients: empty names and
// kUnknownName are left out.
std::vector<std::string> RecipientNames(const std::vector<std::string>& names);

// The number a call dials from the number column: none for an empty column
// or kUnknownName, else the column without its "-".
std::optional<std::string> NumberToDial(std::string_view column);

// The views of the messaging panel in which a double click on a contact
// adds it as a recipient.
bool IsComposeView(int view);
bool IsRecipientView(int view);

// Where the panel goes beside the main window (top-left corner).
struct PanelRect {
    int left, top, right, bottom;  // inclusive right and bottom, as frames are
};
struct PanelOrigin {
    int x, y;
};
enum class PanelMode { Normal, Picker };
inline constexpr int kPanelWidth = 340;
inline constexpr int kPanelHeight = 248;
PanelOrigin PhoneBookPanelOrigin(const PanelRect& mainFrame, int desktopRight, PanelMode mode);

}  // namespace phonebook
