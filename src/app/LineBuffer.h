#pragma once
// Splits a byte stream into lines with a bound: a line longer than the bound is reported
// once, as soon as it passes the bound, and its remaining bytes are dropped up to the next
// newline, so a client can never make the game hold more than the bound per connection.
#include <cstddef>
#include <deque>
#include <string>

class LineBuffer {
 public:
  explicit LineBuffer(size_t maxLine) : _max(maxLine) {}

  void Append(const char* data, size_t size);
  // The next complete line (without its newline; a trailing '\r' is dropped too). `tooLong`
  // marks a line that went over the bound; its text is then empty.
  bool Next(std::string& line, bool& tooLong);
  // Bytes of an unfinished line are waiting (a client that leaves now leaves mid-line).
  bool midLine() const { return !_partial.empty() || _discarding; }

 private:
  struct Item {
    std::string text;
    bool tooLong;
  };
  size_t _max;
  std::string _partial;
  bool _discarding = false;
  std::deque<Item> _ready;
};
