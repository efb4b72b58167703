// The records a report gives a line to, the same test for the one thread
// that prints them in turn and for the threads that make their pages.
#pragma once

#include <cstddef>
#include <string_view>

#include "dbf/database.h"
#include "report/match_criterion.h"

namespace tputil {

// Which records get a line: those not deleted that pass the criterion.
class LineChoice {
 public:
  LineChoice(const FieldTable& fields, const MatchCriterion& criterion);

  // Whether the record's body (the record without its flag) passes.
  bool Matches(std::string_view body) const {
    return !matching_ || RecordMatches(criterion_, body.substr(from_, width_));
  }
  // Whether a record, as stored with its flag first, gets a line.
  bool Prints(std::string_view record) const {
    return !record.empty() && record[0] == ' ' && Matches(record.substr(1));
  }

 private:
  const MatchCriterion& criterion_;
  bool matching_ = false;
  std::size_t from_ = 0;
  std::size_t width_ = 0;
};

}  // namespace tputil
