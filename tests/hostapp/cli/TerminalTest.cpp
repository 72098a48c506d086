// What cell values can do to a terminal: nothing but show.
#include <gtest/gtest.h>

#include "hostapp/server/Messages.h"

// Newlines, tabs and UTF-8 letters pass through as they are. A carriage return shows as "\r",
// while escape, NUL and DEL show as "\x" and two hex digits, so no cell can move the cursor or
// change colours.
TEST(Terminal, ControlCharactersShowAsEscapes) {
  const struct {
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"plain text, \xC3\xA9t\xC3\xA9", "plain text, \xC3\xA9t\xC3\xA9"},
      {"line\nbreak\tand tab", "line\nbreak\tand tab"},
      {"back\rover", "back\\rover"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
  };
  for (const auto& c : cases) EXPECT_EQ(qh::TerminalSafe(c.Text), c.Shown) << c.Shown;
}
