#include "terminal/graphics_probe.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "io/write_fully.h"

namespace tputil {
namespace {

// A terminal that answers at all does so within a few milliseconds; one
// across a slow link is given more, once.
constexpr int kAnswerWaitMs = 400;

constexpr char kEscape = '\x1b';
// All that is read of the answers: a terminal sending more in a fraction of
// a second is sending something else.
constexpr std::size_t kLargestAnswers = 16384;

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), kLargestAnswerNumber);
      any = true;
    } else if (c == ';') {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  numbers.push_back(any ? value : 0);
  return numbers;
}

void TakeControlSequence(ProbeReplies& replies, std::string_view parameters, char final_byte, std::string_view whole) {
  const bool is_private = !parameters.empty() && parameters[0] == '?';
  const std::vector<int> numbers = Parameters(is_private ? parameters.substr(1) : parameters);
  if (is_private && final_byte == 'c') {
    replies.complete = true;
    for (std::size_t i = 1; i < numbers.size(); ++i) replies.sixel = replies.sixel || numbers[i] == 4;
  } else if (!is_private && final_byte == 't' && numbers.size() == 3 && numbers[0] == 6) {
    const bool plausible = numbers[1] <= kLargestCellPixels && numbers[2] <= kLargestCellPixels;
    replies.cellBeyondScreen = !plausible;
    replies.cellHeight = plausible ? numbers[1] : 0;
    replies.cellWidth = plausible ? numbers[2] : 0;
  } else if (is_private && final_byte == 'S' && numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0) {
    replies.maxWidth = std::min(numbers[2], kLargestScreenPixels);
    replies.maxHeight = std::min(numbers[3], kLargestScreenPixels);
  } else {
    replies.typed += whole;
  }
}

// The monotonic clock keeps a change of the system time from altering the wait.
std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads until the answers are complete or the wait is over.
void ReadAnswers(std::string& bytes) {
  const std::int64_t end = NowMs() + kAnswerWaitMs;
  while (bytes.size() < kLargestAnswers && !ReadProbeReplies(bytes).complete) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) return;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (input.revents & POLLIN) == 0) return;
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, std::min(sizeof buffer, kLargestAnswers - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::string FirstProbe() {
  // A one-pixel image put to the query only, then the cell size, then the
  // device attributes.
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";
}

// Asks for the attributes again, which gives ReadAnswers an end mark in this round too.
std::string SixelProbe() { return "\x1b[?2;1;0S\x1b[c"; }

ProbeReplies ReadProbeReplies(std::string_view bytes) {
  ProbeReplies replies;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A lone escape at the end counts as typed for now; with more bytes the next call may read it
    // as the start of an answer.
    if (bytes[i] != kEscape || i + 1 >= bytes.size()) {
      replies.typed += bytes[i++];
      continue;
    }
    const std::size_t start = i;
    if (bytes[i + 1] == '_') {
      // An answer of the image protocol, up to the string terminator.
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      // An unfinished answer is put nowhere and waits for the next call.
      if (end == std::string_view::npos) break;
      const std::string_view body = bytes.substr(i + 2, end - i - 2);
      // A refusal is consumed as well, but leaves `kitty` false.
      if (!body.empty() && body[0] == 'G' && body.find(";OK") != std::string_view::npos) replies.kitty = true;
      i = end + 2;
      continue;
    }
    if (bytes[i + 1] != '[') {
      replies.typed += bytes[i++];
      continue;
    }
    std::size_t end = i + 2;
    // Skips parameter and intermediate bytes; the first byte outside 0x20 to 0x3F is the final
    // one.
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
           static_cast<unsigned char>(bytes[end]) <= 0x3F) {
      ++end;
    }
    if (end >= bytes.size()) break;
    TakeControlSequence(replies, bytes.substr(i + 2, end - i - 2), bytes[end], bytes.substr(start, end + 1 - start));
    i = end + 1;
  }
  return replies;
}

ProbeReplies ProbeTerminal() {
  std::string bytes;
  WriteAll(STDOUT_FILENO, FirstProbe());
  ReadAnswers(bytes);
  ProbeReplies replies = ReadProbeReplies(bytes);
  // Without a second round the largest image size stays 0 by 0.
  if (!replies.complete || !replies.sixel) return replies;
  // The second round reads on past the first answer of the attributes.
  std::string more;
  WriteAll(STDOUT_FILENO, SixelProbe());
  // A separate buffer is needed, since the attributes in `bytes` would end the reading at once.
  ReadAnswers(more);
  const ProbeReplies sixel = ReadProbeReplies(more);
  replies.maxWidth = sixel.maxWidth;
  replies.maxHeight = sixel.maxHeight;
  replies.typed += sixel.typed;
  return replies;
}

}  // namespace tputil
