/*
 * Feeds a console from one queue of scripted keys: polls and waits both take from its front, so a
 * key goes to whichever asks first.
 */
#include "support/scripted_console.h"

#include "io/recovery.h"

namespace tputil::testing {

void ScriptedBackend::Type(std::string_view text) {
  for (char c : text) keys_.push_back(CharacterKey(c == '\n' ? keys::kEnter : c));
}

std::optional<PcKey> ScriptedBackend::PollKey() {
  ++polls_;
  // The hook runs before the queue is looked at, so a key it presses is returned by this same
  // poll.
  if (on_poll_) on_poll_(polls_);
  if (keys_.empty()) return std::nullopt;
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedBackend::Show(const Display& display, bool urgent) {
  if (urgent && display.graphics_showing()) urgent_prompt_lines_.push_back(display.graphics().TextRowBytes(24));
}

PcKey ScriptedBackend::WaitKey() {
  if (keys_.empty()) throw InputEnded{};
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string ScriptedConsole::Row(int row) const {
  std::string bytes = console.screen().RowBytes(row);
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

}  // namespace tputil::testing
