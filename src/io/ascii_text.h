// Letter case and blanks as the program means them: only the ASCII letters
// have a case, whatever the locale, so the PC character set's letters past
// 127 are never folded; a blank is the space character alone.
#pragma once

#include <string>
#include <string_view>

namespace tputil {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

bool SameIgnoringCase(std::string_view a, std::string_view b);

// `text` safe to print on a terminal: each control byte (below 0x20, and
// 0x7F) written as \xHH, other bytes as they are. A name read from a file or
// typed on the command line cannot then move the cursor, clear the screen or
// split a line.
std::string VisibleText(std::string_view text);

// Whether a typed answer is `letter` alone, in either case: "y" or "Y".
inline bool IsLetterAnswer(std::string_view answer, char letter) {
  return answer.size() == 1 && AsciiUpper(answer[0]) == AsciiUpper(letter);
}

// Whether a typed answer begins with `letter`, in either case.
inline bool StartsWithLetter(std::string_view answer, char letter) {
  return !answer.empty() && AsciiUpper(answer[0]) == AsciiUpper(letter);
}

// `text` without its leading blanks. By hand rather than with
// find_first_not_of: the report runs this for every record, on fields of a
// few characters.
inline std::string_view SkipLeadingBlanks(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

// `text` without its leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view text) {
  text = SkipLeadingBlanks(text);
  std::size_t size = text.size();
  while (size > 0 && text[size - 1] == ' ') --size;
  return text.substr(0, size);
}

}  // namespace tputil
