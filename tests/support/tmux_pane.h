// A real terminal for end-to-end runs of the binary: one tmux window on a
// server of its own (a private socket, no configuration file), running an
// interactive shell in a given folder. Keys go in with send-keys; the screen
// comes back as text from capture-pane.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tputil::testing {

class TmuxPane {
 public:
  static bool Available();

  // The terminal type the pane's programs are told: TPUTIL_TEST_TERM when
  // set, else tmux's own.
  static std::string DefaultTerm();

  TmuxPane(const std::string& directory, int columns, int rows, const std::string& term = DefaultTerm());
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // `text` typed as it stands.
  void Type(const std::string& text);
  // Keys by tmux's names: "Enter", "Escape", "C-z".
  void Press(const std::string& key);
  // `bytes` as they stand, in one write to the pane: a key's escape sequence
  // in a form tmux itself would not send.
  void Send(const std::string& bytes);
  void Resize(int columns, int rows);
  // The terminal goes away: tmux and the pane are killed.
  void Close();

  // The visible screen, one line per row; with `attributes` the SGR
  // sequences of colours and video attributes are kept.
  std::string Capture(bool attributes = false);
  // A format of tmux's display-message ("#{alternate_on}") for the pane.
  std::string Display(const std::string& format);
  // Polls the screen until `text` shows; false when it never does.
  bool WaitFor(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(30));
  bool WaitUntilGone(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(30));

 private:
  std::string Tmux(std::vector<std::string> arguments);

  std::string socket_;
  bool closed_ = false;
};

}  // namespace tputil::testing
