/*
 * Turns fault counts into readable phrases from one table of words indexed by Fault. FaultPhrase
 * picks singular or plural and fills in the marks from the context; NativeFaultSummary joins such
 * phrases for the nonzero counts and adds what became of the values.
 */
#include "native/value_faults.h"

namespace tputil {
namespace {

// One row per Fault in the enum's order, the first being the empty one ForEachFault skips. A new
// Fault needs its row at the same position, or later faults get the wrong words.
struct FaultWords {
  const char* one;   // after "1 "
  const char* many;  // after any other count
  const char* done;  // what a native file made of such a value; empty for nothing to add
};

// By Fault; "{page}", "{limit}", "{earliest}" and "{digits}" stand for the
// code page, the longest text, the first day an output holds and the digits
// a double holds.
constexpr FaultWords kWords[kFaultKinds] = {
    {"", "", ""},
    {"value that is not a number", "values that are not numbers", "made missing"},
    {"value of overflow stars", "values of overflow stars", "made missing"},
    {"number of more than {digits} significant digits", "numbers of more than {digits} significant digits", "rounded"},
    {"number larger than the file holds", "numbers larger than the file holds", "made missing"},
    {"value that is not a date", "values that are not dates", "made missing"},
    {"date before {earliest}", "dates before {earliest}", "made missing"},
    {"value that is not a truth value", "values that are not truth values", "made missing"},
    {"CR byte in text", "CR bytes in text", ""},
    {"LF byte in text", "LF bytes in text", ""},
    {"NUL byte in text", "NUL bytes in text", ""},
    {"other control byte in text", "other control bytes in text", ""},
    {"byte invalid in {page}", "bytes invalid in {page}", "made U+FFFD"},
    {"memo missing from the memo file", "memos missing from the memo file", ""},
    {"memo in a missing memo file", "memos in a missing memo file", ""},
    {"text cut to {limit} bytes", "texts cut to {limit} bytes", ""},
};

void ReplaceAll(std::string& text, const std::string& mark, const std::string& by) {
  // The search resumes after the inserted text, so a replacement that itself contains the mark
  // cannot loop forever.
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
}

}  // namespace

std::string FaultPhrase(Fault fault, std::int64_t count, const FaultContext& context) {
  const FaultWords& words = kWords[static_cast<std::size_t>(fault)];
  // Only a count of exactly 1 takes the singular; 0 reads "0 values ...".
  std::string phrase = std::to_string(count) + " " + (count == 1 ? words.one : words.many);
  ReplaceAll(phrase, "{page}", context.codePage);
  ReplaceAll(phrase, "{limit}", std::to_string(context.textLimit));
  ReplaceAll(phrase, "{earliest}", context.earliestDate);
  ReplaceAll(phrase, "{digits}", std::to_string(kExactDigits));
  return phrase;
}

std::string NativeFaultSummary(const FaultCounts& counts, const FaultContext& context) {
  std::string summary;
  ForEachFault(counts, [&](Fault fault, std::int64_t count) {
    if (!summary.empty()) summary += "; ";
    summary += FaultPhrase(fault, count, context);
    // Appended as it stands, without mark replacement, so marks such as "{limit}" work only in the
    // words FaultPhrase uses. A NUL byte count of 3 adds nothing here and gives just "3 NUL bytes
    // in text".
    const std::string done = kWords[static_cast<std::size_t>(fault)].done;
    if (!done.empty()) summary += ", " + done;
  });
  return summary;
}

}  // namespace tputil
