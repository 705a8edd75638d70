// Request lines with a bound: split across reads, CRLF, the bound itself, and a line over it
// reported once while the next line still comes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LineBuffer.h"

namespace {

std::vector<std::string> Drain(LineBuffer& b) {
  std::vector<std::string> out;
  std::string line;
  bool tooLong = false;
  while (b.Next(line, tooLong)) out.push_back(tooLong ? "<too long>" : line);
  return out;
}

void Add(LineBuffer& b, const std::string& text) { b.Append(text.data(), text.size()); }

TEST(LineBuffer, SplitsBoundsAndRecovers) {
  LineBuffer b(8);
  Add(b, "{\"a\"");
  EXPECT_TRUE(Drain(b).empty());
  EXPECT_TRUE(b.midLine());
  Add(b, ":1}\r\n12345678\n");
  EXPECT_EQ(Drain(b), (std::vector<std::string>{"{\"a\":1}", "12345678"}));
  EXPECT_FALSE(b.midLine());

  // Over the bound: reported as soon as it passes it, the rest dropped up to the newline.
  Add(b, "123456789");
  EXPECT_EQ(Drain(b), (std::vector<std::string>{"<too long>"}));
  Add(b, "more of it");
  EXPECT_TRUE(Drain(b).empty());
  Add(b, "tail\nok\n\n");
  EXPECT_EQ(Drain(b), (std::vector<std::string>{"ok", ""}));
}

}  // namespace
