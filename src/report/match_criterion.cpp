#include "report/match_criterion.h"

#include "io/ascii_text.h"
#include "io/failure.h"

namespace tputil {
namespace {

bool AllBlanks(std::string_view text) {
  for (char c : text) {
    if (c != ' ') return false;
  }
  return true;
}

// `value` folded equals `text`, which is folded already.
bool FoldedEqual(std::string_view value, std::string_view text) {
  if (value.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(value[i]) != text[i]) return false;
  }
  return true;
}

bool FoldedContains(std::string_view value, std::string_view text) {
  if (text.size() > value.size()) return false;
  for (std::size_t at = 0; at + text.size() <= value.size(); ++at) {
    if (FoldedEqual(value.substr(at, text.size()), text)) return true;
  }
  return false;
}

}  // namespace

std::string NormaliseText(std::string_view text) {
  std::string normal(TrimBlanks(text));
  for (char& c : normal) c = AsciiUpper(c);
  return normal;
}

MatchCriterion ParseMatchCriterion(std::string_view answer, int matchField, int place) {
  MatchCriterion criterion;
  criterion.matchField = matchField;
  criterion.matchKind = MatchKind::kExact;
  std::string text = NormaliseText(answer);
  // The cut text is not normalised again: a blank before the "*" stays.
  if (const auto star = text.find('*'); star != std::string::npos) {
    criterion.matchKind = MatchKind::kLeadingLetters;
    text.resize(star);
  }
  if (!text.empty() && text[0] == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) Raise(FailureCode::kInvalidArgument, place);
    criterion.matchKind = MatchKind::kKey;
    text = text.substr(1, close - 1);
  }
  criterion.matchText = std::move(text);
  return criterion;
}

bool RecordMatches(const MatchCriterion& criterion, std::string_view value) {
  const std::string_view text = criterion.matchText;
  switch (criterion.matchKind) {
    case MatchKind::kNone:
      return true;
    case MatchKind::kLeadingLetters: {
      // A text that ends in a letter reaches past any trailing blank of the
      // value, so only one ending in a blank needs the value's end cut.
      const std::string_view rest = !text.empty() && text.back() == ' ' ? TrimBlanks(value) : SkipLeadingBlanks(value);
      return rest.size() >= text.size() && FoldedEqual(rest.substr(0, text.size()), text);
    }
    case MatchKind::kExact: {
      const std::string_view rest = SkipLeadingBlanks(value);
      if (text.empty()) return rest.empty();
      return rest.size() >= text.size() && FoldedEqual(rest.substr(0, text.size()), text) &&
             AllBlanks(rest.substr(text.size()));
    }
    case MatchKind::kKey:
      // Every text holds the empty text: "[]" matches every record.
      return FoldedContains(TrimBlanks(value), text);
  }
  return false;
}

}  // namespace tputil
