/*
 * Tests the debug log window end to end: how it starts up, where its controls sit at several
 * fonts, how the combo list and the SET button change the level mask, how lines reach the list
 * from this thread and from worker threads, and how clearing, saving, closing and destruction
 * behave. Each test builds a fresh CDebugScreen over a fixed clock in UTC. Each test also keeps a
 * SavedLogState for its whole life, so the global zlog state that the screen and DebugLog share is
 * put back afterwards. Some lines are delivered only when Qt events are processed, so several
 * tests pump the event loop before they check the list.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gui/debug_screen/debug_screen.h"
#include "log/debug_log.h"
#include "log_fixture.h"
#include "ui/dialog_units.h"
#include "ui/font_mapping.h"
#include "ui/text_fit.h"

namespace {

namespace fs = std::filesystem;

// Processes events until `done` holds or a generous limit passes.
bool WaitUntil(const std::function<bool()>& done) {
    // Gives up after 10 seconds, so a line that never arrives fails the test instead of hanging
    // it. Each pass lets Qt run events for at most 10 ms before `done` is checked again.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Reads in binary mode, so CR LF pairs and multi-byte text come back exactly as written.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// saved_ is a member, so it takes its snapshot of the log state when the fixture is constructed,
// before SetUp installs the clock and the screen. It restores that state after TearDown has
// deleted the screen.
class DebugScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zlog_test::UseUtc();
        // Every timestamp, and the save file's name, then come from the fixed 14:03:07 clock.
        zlog::State().clock.store(&zlog_test::FixedClock);
        // The constructor registers the screen as the log's sink, as the first test checks.
        screen_ = new CDebugScreen();
    }
    void TearDown() override { delete screen_; }

    template <typename T>
    T* Control(const char* id) {
        // Controls are found by object name, and most of those names are the template's numeric
        // control IDs.
        T* control = screen_->findChild<T*>(QString::fromLatin1(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QListWidget* List() { return Control<QListWidget>("1233"); }
    QCheckBox* AutoScroll() { return Control<QCheckBox>("1238"); }
    QComboBox* Combo() { return Control<QComboBox>("1239"); }
    void Click(const char* id) { Control<QPushButton>(id)->click(); }

    // The screen as a user of the debug option sees it: visible, writing,
    // every level shown.
    void ShowWithEveryLevel() {
        screen_->show();
        // Every bit is set, so any level reaches the list.
        screen_->SetLevelMask(0xFFFFFFFFu);
    }

    zlog_test::SavedLogState saved_;
    CDebugScreen* screen_ = nullptr;
};

// 0xFFFFFEFF differs from all-ones only in bit 8 (0x100). The combo starts with no entry chosen,
// at index -1.
TEST_F(DebugScreenTest, InitialisesHiddenWritingWithEverythingButTheStatusDump) {
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_FALSE(zlog::State().screenVisible.load());
    EXPECT_EQ(zlog::State().writingSuspended.load(), 0);
    EXPECT_EQ(screen_->LevelMask(), 0xFFFFFEFFu);
    EXPECT_EQ(CDebugScreen::InitialMask(), 0xFFFFFEFFu);
    EXPECT_EQ(zlog::State().sink.load(), static_cast<zlog::LineSink*>(screen_));
    EXPECT_TRUE(AutoScroll()->isChecked());
    EXPECT_EQ(screen_->windowTitle(), "Debug Screen");
    EXPECT_EQ(Combo()->currentIndex(), -1);
    const QStringList entries = {"All View",  "Level ST",     "Level ERR",      "Level RAS",
                                 "Level SIM", "Level NOTI",   "Level SMS",      "Level DM",
                                 "Level PB",  "Level STATUS", "Level DataBase", "Level ComPort"};
    ASSERT_EQ(Combo()->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i) EXPECT_EQ(Combo()->itemText(i), entries[i]);
}

// The template's controls by row, left to right, with their places in
// dialog units (the combo's height is that of its dropped list).
struct TemplateControl {
    const char* id;
    QRect units;
    const char* text;
};
// These rectangles are in dialog units and are turned into pixels with the font the screen
// currently has.
const std::vector<std::vector<TemplateControl>> kTemplateRows = {
    {{"1238", {7, 9, 50, 10}, "Auto Scroll"},
     {"1239", {70, 7, 73, 111}, nullptr},
     {"1184", {152, 7, 41, 14}, "CLEAR"},
     {"1235", {194, 7, 41, 14}, "SAVE"},
     {"2", {237, 7, 41, 14}, "CLOSE"}},
    {{"maskValueLabel", {7, 28, 41, 8}, "MASK VALUE"},
     {"1240", {67, 25, 75, 14}, nullptr},
     {"1185", {151, 25, 41, 14}, "SET"}},
};

// The fonts the screen may be drawn with: its own mapping of "Courier New"
// and every installed font that mapping can land on.
std::vector<QFont> ScreenFonts() {
    // The mapped font is always included. The families after it count only when they are
    // installed, and they are matched without regard to case.
    std::vector<QFont> fonts = {zui::MappedFont(QStringLiteral("Courier New"), 8)};
    QStringList families = {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                            QStringLiteral("Nimbus Mono PS"), QStringLiteral("DejaVu Sans Mono"),
                            QStringLiteral("Noto Mono")};
    families << zui::KoreanFallbackFamilies();
    for (const QString& family : families) {
        if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) continue;
        QFont font(family);
        font.setPointSize(8);
        fonts.push_back(font);
    }
    return fonts;
}

// Each control keeps its row, its template height and its place in the row;
// it is never narrower than the template, and only as much wider as its
// text needs; a grown control pushes the rest of its row along.
void ExpectTemplateLayoutFittedToText(CDebugScreen& screen) {
    // Dialog units are worked out again from the screen's current font, so this check fits
    // whichever font the caller has just set.
    const zui::DialogUnits units(screen.font());
    for (const auto& row : kTemplateRows) {
        const QWidget* previous = nullptr;
        int previousTemplateRight = 0;
        for (const TemplateControl& c : row) {
            SCOPED_TRACE(c.id);
            auto* control = screen.findChild<QWidget*>(QString::fromLatin1(c.id));
            ASSERT_NE(control, nullptr);
            const QRect place =
                units.ToPixels(c.units.x(), c.units.y(), c.units.width(), c.units.height());
            const QRect now = control->geometry();
            // A MissingTextWidth of zero means the control is wide enough for all of its text.
            EXPECT_EQ(zui::MissingTextWidth(*control), 0)
                << "text cut in " << screen.font().family().toStdString();
            EXPECT_EQ(now.y(), place.y());
            EXPECT_GE(now.x(), place.x());
            EXPECT_GE(now.width(), place.width());
            // The mask edit box must keep exactly its template width, while the other controls may
            // grow.
            if (std::string(c.id) == "1240") {
                EXPECT_EQ(now.width(), place.width());
            }
            if (auto* button = qobject_cast<QAbstractButton*>(control); button && c.text) {
                EXPECT_EQ(button->text(), c.text);
            }
            if (auto* label = qobject_cast<QLabel*>(control); label && c.text) {
                EXPECT_EQ(label->text(), c.text);
            }
            // A control that grew pushes the ones after it right, so the gap is compared against
            // the template's gap and never measured from the template's absolute x.
            if (previous) {
                // The template's gap between neighbours stays (or grows).
                EXPECT_GE(now.left() - previous->geometry().right(),
                          place.left() - previousTemplateRight);
            }
            EXPECT_LE(now.right(), screen.width()) << "outside the window";
            previous = control;
            previousTemplateRight = place.right();
        }
    }
    // The list's template place is 7,41 with size 271x121 in a 286x169 dialog. Only its width
    // follows the window.
    const QRect list = units.ToPixels(7, 41, 271, 121);
    auto* shown = screen.findChild<QWidget*>(QStringLiteral("1233"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry().topLeft(), list.topLeft());
    EXPECT_EQ(shown->height(), list.height());
    // The list keeps the template's right margin as the window grows.
    EXPECT_EQ(screen.width() - shown->geometry().right(), units.ToPixelsX(286) - list.right());
    EXPECT_GE(screen.width(), units.ToPixelsX(286));
    EXPECT_EQ(screen.height(), units.ToPixelsY(169));
}

TEST_F(DebugScreenTest, ControlsSitAtTheirDialogUnitPlacesGrownOnlyToFitTheirText) {
    ExpectTemplateLayoutFittedToText(*screen_);
    const QRect combo = zui::DialogUnits(screen_->font()).ToPixels(70, 7, 73, 111);
    // The combo's template height of 111 covers its dropped list, so the closed control takes its
    // own hinted height instead.
    EXPECT_EQ(Combo()->height(), Combo()->sizeHint().height());
    EXPECT_GE(Combo()->width(), combo.width());
}

TEST_F(DebugScreenTest, EveryLabelFitsItsTextInEachFontTheScreenMayGet) {
    for (const QFont& font : ScreenFonts()) {
        SCOPED_TRACE(font.family().toStdString());
        screen_->setFont(font);
        // Setting a font must lay the controls out again, or this check would fail for fonts wider
        // than the first one.
        ExpectTemplateLayoutFittedToText(*screen_);
    }
    // The layout follows the font down as well as up.
    QFont tiny = zui::MappedFont(QStringLiteral("Courier New"), 6);
    screen_->setFont(tiny);
    ExpectTemplateLayoutFittedToText(*screen_);
}

// The mask decides whether a line is shown, and the visible flag follows show() and hide(). Even
// with writing resumed and the mask set, a hidden screen takes no lines.
TEST_F(DebugScreenTest, StartUpSilencesTheLogAndTheDebugOptionRestoresIt) {
    screen_->SetLevelMask(0);
    screen_->SuspendWriting();
    screen_->show();
    EXPECT_TRUE(zlog::State().screenVisible.load());
    DebugLog(LEVEL_ERR, "dropped");
    EXPECT_EQ(List()->count(), 0);

    screen_->ResumeWriting();
    screen_->SetLevelMask(CDebugScreen::InitialMask());
    DebugLog(LEVEL_ERR, "shown");
    // The initial mask leaves out LEVEL_STU, so only the ERR line is listed.
    DebugLog(LEVEL_STU, "status dump hidden");
    ASSERT_EQ(List()->count(), 1);
    EXPECT_TRUE(List()->item(0)->text().endsWith("  shown"));

    screen_->hide();
    EXPECT_FALSE(zlog::State().screenVisible.load());
    DebugLog(LEVEL_ERR, "hidden");
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(DebugScreenTest, ChoosingAComboEntryReplacesTheMask) {
    screen_->show();
    QComboBox* combo = Combo();
    // Chosen with the keyboard in the open list, as a user does.
    auto choose = [&](int row) {
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(row, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Row 6 gives 1 << 5 = 0x020. Row 2 gives 1 << 1 = 0x002, and row 0 ("All View") gives 0xFFFF,
    // not all 32 bits.
    choose(6);
    EXPECT_EQ(screen_->LevelMask(), 0x020u);
    choose(2);
    EXPECT_EQ(screen_->LevelMask(), 0x002u);
    choose(0);
    EXPECT_EQ(screen_->LevelMask(), 0xFFFFu);
    // Each level row r replaces the whole mask with the single bit 1 << (r - 1). The bits are
    // never ORed together.
    for (int row = 1; row < combo->count(); ++row) {
        choose(row);
        EXPECT_EQ(screen_->LevelMask(), 1u << (row - 1)) << row;
    }
}

TEST_F(DebugScreenTest, ClosingTheListWithoutSelectionShowsAll) {
    screen_->show();
    // Hiding a popup that is not open must leave the mask alone.
    Combo()->hidePopup();  // not open: no change
    QCoreApplication::processEvents();
    EXPECT_EQ(screen_->LevelMask(), CDebugScreen::InitialMask());

    // Opening the list and closing it with nothing chosen counts as "All View", so the mask
    // becomes 0xFFFF.
    Combo()->showPopup();
    Combo()->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen_->LevelMask(), 0xFFFFu);
}

TEST_F(DebugScreenTest, SetParsesTheMaskText) {
    const struct {
        const char* text;
        uint32_t mask;
    } cases[] = {{"2047", 2047}, {"256", 256}, {"0", 0}, {"abc", 0}, {" 12abc", 12}, {"-1", ~0u}};
    for (const auto& c : cases) {
        Control<QLineEdit>("1240")->setText(QString::fromLatin1(c.text));
        Click("1185");
        EXPECT_EQ(screen_->LevelMask(), c.mask) << c.text;
    }
}

TEST_F(DebugScreenTest, ExtentFollowsTheWidestLineAndClearResetsIt) {
    ShowWithEveryLevel();
    QListWidget* list = List();
    const QFontMetrics metrics(list->font());
    // The extent of a line is its text width in the list's font plus 3 pixels.
    auto widthOf = [&](int row) { return metrics.horizontalAdvance(list->item(row)->text()) + 3; };

    DebugLog(LEVEL_ST, "short");
    EXPECT_EQ(screen_->HorizontalExtent(), widthOf(0));
    DebugLog(LEVEL_ST, "%s", std::string(300, 'w').c_str());
    const int wide = widthOf(1);
    // The extent only grows: it keeps the widest line seen so far.
    EXPECT_EQ(screen_->HorizontalExtent(), wide);
    // The list scrolls far enough to show the whole wide line.
    QCoreApplication::processEvents();
    // The 3-pixel pad is taken back off before the comparison with the scroll range.
    EXPECT_GE(list->horizontalScrollBar()->maximum(), wide - 3 - list->viewport()->width());
    DebugLog(LEVEL_ST, "short again");
    // A shorter line after a wide one leaves the extent where it was.
    EXPECT_EQ(screen_->HorizontalExtent(), wide);

    Click("1184");
    EXPECT_EQ(list->count(), 0);
    // CLEAR empties the list, resets the extent to 0 and removes the horizontal scroll range.
    EXPECT_EQ(screen_->HorizontalExtent(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    DebugLog(LEVEL_ST, "after clear");
    // After a clear the widest line is measured afresh, starting from the first new line.
    EXPECT_EQ(screen_->HorizontalExtent(), widthOf(0));
}

// CLOSE clears and hides the screen, but it keeps the user's mask and does not suspend writing, so
// the screen shows new lines as soon as it is shown again.
TEST_F(DebugScreenTest, CloseEmptiesAndHidesButKeepsMaskAndSuspension) {
    ShowWithEveryLevel();
    DebugLog(LEVEL_ST, "one");
    screen_->SetLevelMask(0x24);
    Click("2");
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_FALSE(zlog::State().screenVisible.load());
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(screen_->HorizontalExtent(), 0);
    EXPECT_EQ(screen_->LevelMask(), 0x24u);
    EXPECT_EQ(zlog::State().writingSuspended.load(), 0);

    screen_->show();
    EXPECT_EQ(List()->count(), 0);
    DebugLog(LEVEL_RAS, "again");
    EXPECT_EQ(List()->count(), 1);

    // Escape is the same command.
    QTest::keyClick(screen_, Qt::Key_Escape);
    EXPECT_FALSE(screen_->isVisible());
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(DebugScreenTest, SelectingALineStopsAutoScrollUntilTickedAgain) {
    // With auto-scroll on, each new line moves the vertical bar to its maximum.
    ShowWithEveryLevel();
    QListWidget* list = List();
    QScrollBar* bar = list->verticalScrollBar();
    for (int i = 0; i < 100; ++i) DebugLog(LEVEL_ST, "line %d", i);
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // Clicking a line selects it, and selecting a line unticks auto-scroll.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_FALSE(AutoScroll()->isChecked());

    bar->setValue(0);
    DebugLog(LEVEL_ST, "not followed");
    // With auto-scroll off, a new line leaves the bar where the user put it.
    EXPECT_EQ(bar->value(), 0);

    AutoScroll()->click();
    ASSERT_TRUE(AutoScroll()->isChecked());
    DebugLog(LEVEL_ST, "followed");
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(DebugScreenTest, ResizingStretchesTheListWithFixedMargins) {
    screen_->show();
    screen_->resize(700, 500);
    QCoreApplication::processEvents();
    // The margins are fixed as the window grows. For a 700x500 window, 700 - 10 - 680 leaves 10
    // pixels on the right and 500 - 80 - 410 leaves 10 below.
    EXPECT_EQ(List()->geometry(), QRect(10, 80, 680, 410));
}

class DebugScreenSaveTest : public DebugScreenTest {
  protected:
    void SetUp() override {
        DebugScreenTest::SetUp();
        oldDir_ = fs::current_path();
        // The folder name carries the process id, so test runs at the same time do not share a
        // folder.
        dir_ = fs::temp_directory_path() / ("zanto_debug_save_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // SAVE writes into the current directory, so the test switches into the temporary folder
        // and TearDown switches back before removing it.
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(oldDir_);
        fs::remove_all(dir_);
        DebugScreenTest::TearDown();
    }

    fs::path oldDir_;
    fs::path dir_;
};

// The screen writes the same bytes as the list's text, with CR LF after each line.
TEST_F(DebugScreenSaveTest, SaveWritesTheListAndASecondSaveInTheSameSecondReplacesIt) {
    ShowWithEveryLevel();
    DebugLog(LEVEL_SMS, "first");
    DebugLog(LEVEL_SMS, "\xEC\x97\xB0\xEA\xB2\xB0");  // stays UTF-8 in the file
    Click("1235");
    // The name comes from the fixed clock, so both saves in this test use the same file name.
    const fs::path file = dir_ / "Debug Message 14h03m07s.txt";
    ASSERT_TRUE(fs::exists(file));
    const std::string expected = List()->item(0)->text().toStdString() + "\r\n" +
                                 List()->item(1)->text().toStdString() + "\r\n";
    EXPECT_EQ(ReadBytes(file), expected);
    EXPECT_NE(expected.find("\xEC\x97\xB0\xEA\xB2\xB0\r\n"), std::string::npos);

    Click("1184");
    DebugLog(LEVEL_SMS, "only");
    Click("1235");
    // The second save replaces the file, so only the line logged after the clear is left.
    EXPECT_EQ(ReadBytes(file), List()->item(0)->text().toStdString() + "\r\n");
}

TEST_F(DebugScreenTest, WorkerLinesArriveInOrderAfterEventsAreProcessed) {
    ShowWithEveryLevel();
    constexpr int kLines = 500;
    std::thread worker([] {
        // Lines logged off the GUI thread are handed over through Qt events, so none of them show
        // until the main thread processes events.
        for (int i = 0; i < kLines; ++i) DebugLog(LEVEL_DM, "worker %d", i);
    });
    worker.join();
    // All 500 must arrive, and in the order they were logged.
    ASSERT_TRUE(WaitUntil([&] { return List()->count() == kLines; })) << List()->count();
    for (int i = 0; i < kLines; ++i) {
        EXPECT_TRUE(List()->item(i)->text().endsWith(QString(" worker %1").arg(i))) << i;
    }
}

TEST_F(DebugScreenTest, WorkerLinesNotYetShownAreClearedToo) {
    ShowWithEveryLevel();
    // The line is queued but not yet shown when CLEAR is clicked. Processing events afterwards
    // must not bring it back.
    std::thread([] { DebugLog(LEVEL_DM, "logged before the clear"); }).join();
    Click("1184");
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->count(), 0);

    std::thread([] { DebugLog(LEVEL_DM, "logged after the clear"); }).join();
    ASSERT_TRUE(WaitUntil([&] { return List()->count() == 1; }));
}

TEST_F(DebugScreenTest, DestroyHandlingStopsEveryLine) {
    ShowWithEveryLevel();
    // OnDestroyScreen sets the mask to 0, suspends writing and detaches the sink. This test checks
    // all three.
    screen_->OnDestroyScreen();
    EXPECT_EQ(screen_->LevelMask(), 0u);
    EXPECT_EQ(zlog::State().writingSuspended.load(), 1);
    EXPECT_EQ(zlog::State().sink.load(), nullptr);

    // Even switched back on, the lines no longer reach this window.
    screen_->ResumeWriting();
    screen_->SetLevelMask(0xFFFFFFFFu);
    DebugLog(LEVEL_ST, "gone");
    std::thread([] { DebugLog(LEVEL_ST, "gone too"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(DebugScreenTest, DeletingTheScreenWhileAWorkerLogsIsSafe) {
    ShowWithEveryLevel();
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread worker([&] {
        while (!stop.load()) {
            DebugLog(LEVEL_DM, "busy");
            calls.fetch_add(1);
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return List()->count() > 50; }));
    // The worker keeps logging throughout. Deleting the screen must detach it, both from direct
    // calls and from lines that are still queued.
    delete screen_;
    screen_ = nullptr;
    const int callsAtDelete = calls.load();
    while (calls.load() < callsAtDelete + 1000) std::this_thread::yield();
    stop.store(true);
    worker.join();
    // Events processed here would reach any line still queued for the deleted screen.
    QCoreApplication::processEvents();

    // After the delete, the global state matches what OnDestroyScreen leaves, and the screen is
    // marked not visible.
    EXPECT_EQ(zlog::State().sink.load(), nullptr);
    EXPECT_EQ(zlog::State().levelMask.load(), 0u);
    EXPECT_EQ(zlog::State().writingSuspended.load(), 1);
    EXPECT_FALSE(zlog::State().screenVisible.load());
}

}  // namespace
