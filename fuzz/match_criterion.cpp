// The report's criterion as typed, and the test of a field value against
// it, checked against the plain reading of the rules: blanks cut from both
// ends and a to z made capitals on both sides, then equal ("Allen"), a
// start ("Al*") or found anywhere ("[al]"). The input's first byte says
// where the typed criterion ends and the stored value begins.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/failure.h"
#include "report/match_criterion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view answer = text.substr(0, std::min<std::size_t>(data[0], text.size()));
  const std::string_view value = text.substr(answer.size());

  tputil::MatchCriterion criterion;
  try {
    criterion = tputil::ParseMatchCriterion(answer, 1, 1);
  } catch (const tputil::Failure& failure) {
    if (failure.kind() != tputil::FailureCode::kInvalidArgument) std::abort();
    return 0;
  }
  const std::string wanted = criterion.matchText;
  const std::string normal = tputil::NormaliseText(value);
  bool expected = true;
  switch (criterion.matchKind) {
    case tputil::MatchKind::kNone: break;
    case tputil::MatchKind::kExact: expected = normal == wanted; break;
    case tputil::MatchKind::kLeadingLetters: expected = normal.starts_with(wanted); break;
    case tputil::MatchKind::kKey: expected = normal.find(wanted) != std::string::npos; break;
  }
  if (tputil::RecordMatches(criterion, value) != expected) std::abort();
  return 0;
}
