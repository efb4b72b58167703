#include "report/match_criterion.h"

#include "console/failure.h"

namespace tputil {
namespace {

char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// `value` folded equals `text`, which is folded already.
bool FoldedEqual(std::string_view value, std::string_view text) {
  if (value.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Fold(value[i]) != text[i]) return false;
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
  for (char& c : normal) c = Fold(c);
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
      const std::string_view trimmed = TrimBlanks(value);
      return trimmed.size() >= text.size() && FoldedEqual(trimmed.substr(0, text.size()), text);
    }
    case MatchKind::kExact:
      return FoldedEqual(TrimBlanks(value), text);
    case MatchKind::kKey:
      // Every text holds the empty text: "[]" matches every record.
      return FoldedContains(TrimBlanks(value), text);
  }
  return false;
}

}  // namespace tputil
