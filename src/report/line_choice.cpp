/*
 * Finds the criterion's field once, as a byte range for testing each record's body.
 */
#include "report/line_choice.h"

namespace tputil {

LineChoice::LineChoice(const FieldTable& fields, const MatchCriterion& criterion)
    : criterion_(criterion), matching_(criterion.matchKind != MatchKind::kNone) {
  // Without a criterion matchField may be 0, which would index before the first field.
  if (!matching_) return;
  const FieldEntry& field = fields[static_cast<std::size_t>(criterion.matchField - 1)];
  from_ = static_cast<std::size_t>(field.start - 1);
  width_ = static_cast<std::size_t>(field.width);
}

}  // namespace tputil
