/*
 * Tracks the output column and breaks lines at the channel's width, leaving the writing itself to
 * WriteText and WriteLineEnd. Tabs, integer items and zone blanks go out through Put, which
 * advances column_. NewLine sets it back to 1.
 */
#include "io/text_channel.h"

#include <string>

#include "io/numbers.h"

namespace tputil {

void TextChannel::Put(std::string_view text) {
  const int limit = width();
  if (limit <= 0) {
    WriteText(text);
    column_ += static_cast<int>(text.size());
    return;
  }
  while (!text.empty()) {
    // A full line leaves column_ at limit + 1; its line end waits for the next character.
    if (column_ > limit) NewLine();
    const std::size_t room = static_cast<std::size_t>(limit - column_ + 1);
    const std::string_view piece = text.substr(0, room);
    WriteText(piece);
    column_ += static_cast<int>(piece.size());
    text.remove_prefix(piece.size());
  }
}

void TextChannel::NewLine() {
  WriteLineEnd();
  column_ = 1;
}

void TextChannel::PutLine(std::string_view text) {
  Put(text);
  NewLine();
}

void TextChannel::TabTo(int target) {
  if (column() > target) NewLine();
  const int gap = target - column();
  if (gap > 0) Put(std::string(static_cast<std::size_t>(gap), ' '));
}

void TextChannel::PutInteger(std::int64_t value) { Put(IntegerItem(value)); }

void TextChannel::PutIntegerZoned(std::int64_t value) {
  PutInteger(value);
  NextZone();
}

void TextChannel::NextZone() {
  const int at = column();
  // Column 4 gives 15, and 15 stays. At width 80, column 58 gives 71, whose zone would end at 84,
  // so a new line starts.
  const int next = ((at - 1 + kZoneWidth - 1) / kZoneWidth) * kZoneWidth + 1;
  const int limit = width() > 0 ? width() : 80;
  if (next + kZoneWidth - 1 > limit) {
    NewLine();
  } else if (next > at) {
    Put(std::string(static_cast<std::size_t>(next - at), ' '));
  }
}

}  // namespace tputil
