// The modem's answers as lines of the output pane.
#include <gtest/gtest.h>

#include "atterm/display_text.h"

namespace atterm {
namespace {

TEST(DisplayLinesTest, EachLineEndBecomesOneBreakAndLoneReturnsVanish) {
    struct Case {
        const char* raw;
        const char* shown;
    };
    // Each case's raw text is streamed into the failure message, so it shows which input failed
    // when all cases share one expectation.
    for (const Case& c : {
             // A \r\n pair and a \r\r\n triple each become one line break, a bare \n stays, and
             // every other carriage return is dropped, also at the very end.
             Case{"AT\r\r\nOK\r\n", "AT\nOK\n"},
             Case{"\r\nCOMMAND ERROR", "\nCOMMAND ERROR"},
             Case{"\r\nCOMMAND ERROR\r\nCOMMAND ERROR", "\nCOMMAND ERROR\nCOMMAND ERROR"},
             Case{"ATI\r\r\nVELMORA\r\nHSDPA\r\n\r\nOK\r\n", "ATI\nVELMORA\nHSDPA\n\nOK\n"},
             Case{"a\nb", "a\nb"},
             Case{"a\rb", "ab"},
             Case{"trailing\r", "trailing"},
             Case{"\r\r\r\n", "\n"},
             Case{"", ""},
         })
        EXPECT_EQ(DisplayLines(c.raw), c.shown) << c.raw;
}

}  // namespace
}  // namespace atterm
