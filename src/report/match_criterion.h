// Which records a report prints: those whose value in one field matches a
// criterion. Texts are compared with blanks cut from both ends and the
// letters a to z made capitals; nothing else is folded.
#pragma once

#include <string>
#include <string_view>

namespace tputil {

enum class MatchKind {
  kNone = 0,            // every record passes
  kLeadingLetters = 1,  // typed as Al*
  kExact = 2,           // typed as Allen
  kKey = 3,             // typed as [al]: found anywhere in the value
};

struct MatchCriterion {
  MatchKind matchKind = MatchKind::kNone;
  int matchField = 0;     // field number, from 1
  std::string matchText;  // normalised, without its markers
};

// Blanks cut from both ends, then a to z made A to Z.
std::string NormaliseText(std::string_view text);

// The criterion as typed at the criterion prompt. A text that begins with
// "[" but holds no "]" (once a "*" and what follows it are cut) is an
// invalid-argument failure at `place`.
MatchCriterion ParseMatchCriterion(std::string_view answer, int matchField, int place);

// Whether the field value `value`, as stored, passes `criterion`.
bool RecordMatches(const MatchCriterion& criterion, std::string_view value);

}  // namespace tputil
