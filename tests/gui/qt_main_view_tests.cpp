// The engine's view of the main window hands a text to the GUI thread only
// when the label would change: a poll that repeats its texts costs the GUI
// thread nothing, and no text that changes the label is ever lost.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <thread>
#include <vector>

#include "gui/shell/qt_main_view.h"
#include "modem/modem_fakes.h"

namespace {

using modemtest::FakeView;

// Runs `calls` on an engine thread, then lets the GUI thread handle what
// they handed over.
template <typename Fn>
void FromEngineThread(Fn calls) {
    std::thread engine(calls);
    engine.join();
    QCoreApplication::processEvents();
}

TEST(QtMainViewTest, RepeatedTextsDoNotCrossToTheGuiThread) {
    FakeView target;
    app::QtMainView view(target);
    FromEngineThread([&] {
        view.StatusText("banner");
        view.InfoLine("12:00");
    });
    FromEngineThread([&] {
        // Every poll repeats them.
        for (int poll = 0; poll < 5; ++poll) {
            view.StatusText("banner");
            view.InfoLine("12:00");
        }
    });
    EXPECT_EQ(target.Calls(), (std::vector<std::string>{"StatusText:banner", "InfoLine:12:00"}));
}

TEST(QtMainViewTest, EveryChangeArrivesAndTheLastTextWins) {
    FakeView target;
    app::QtMainView view(target);
    // Texts that cross while earlier ones are still on their way are not
    // compared with a label that has not been drawn yet.
    FromEngineThread([&] {
        view.StatusText("a");
        view.StatusText("b");
        view.StatusText("a");
    });
    FromEngineThread([&] { view.StatusText("a"); });
    EXPECT_EQ(target.Calls(),
              (std::vector<std::string>{"StatusText:a", "StatusText:b", "StatusText:a"}));
}

TEST(QtMainViewTest, AStatusTextByCodeMakesTheNextTextCrossAgain) {
    FakeView target;
    app::QtMainView view(target);
    FromEngineThread([&] { view.StatusText("banner"); });
    // The code's text replaces the label; the same text as before must draw
    // again.
    FromEngineThread([&] {
        view.ShowIndicator(modem::kStatusTextIndicator, 3);
        view.StatusText("banner");
    });
    // The GUI thread's own calls run at once and count the same way.
    view.StatusText("banner");
    view.InfoLine("12:00:01");
    view.InfoLine("12:00:01");
    EXPECT_EQ(target.Calls(), (std::vector<std::string>{"StatusText:banner", "Indicator:1=3",
                                                        "StatusText:banner", "InfoLine:12:00:01"}));
}

TEST(QtMainViewTest, AButtonStateCrossesOnlyWhenItChanges) {
    FakeView target;
    app::QtMainView view(target);
    FromEngineThread([&] {
        view.EnableButton(modem::kButtonConnect, modem::Enable::On);
        view.EnableButton(modem::kButtonConnect, modem::Enable::Off);
        view.EnableButton(modem::kButtonConnect, modem::Enable::On);  // on its way: crosses
        view.EnableButton(modem::kButtonSettings, modem::Enable::On);
    });
    FromEngineThread([&] {
        for (int poll = 0; poll < 3; ++poll) {
            view.EnableButton(modem::kButtonConnect, modem::Enable::On);
            view.EnableButton(modem::kButtonSettings, modem::Enable::On);
        }
        view.EnableButton(modem::kButtonConnect, modem::Enable::Off);
    });
    EXPECT_EQ(target.Calls(),
              (std::vector<std::string>{"Enable:1000=1", "Enable:1000=0", "Enable:1000=1",
                                        "Enable:1007=1", "Enable:1000=0"}));
}

}  // namespace
