/*
 * Lays matching file names out in equal columns sized to the longest name, filling each row from
 * left to right before starting the next.
 */
#include "console/file_listing.h"

#include <algorithm>
#include <string>

#include "io/failure.h"
#include "io/file_names.h"

namespace tputil {

void ListFiles(Console& console, std::string_view pattern, int place) {
  const std::vector<std::string> names = MatchingFiles(pattern);
  if (names.empty()) Raise(FailureCode::kFileNotFound, place);
  // A row short of the screen's width, on the text screen or the graphics screen.
  const std::size_t line_width = console.graphics_showing() ? 39 : 79;
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  const std::size_t narrowest = console.graphics_showing() ? 13 : 16;
  // On the text screen a longest name of 20 gives columns of 22, three to a row; one of 90 is
  // capped at 79 and stands alone, cut short.
  const std::size_t column_width = std::min(std::max(longest + 2, narrowest), line_width);
  const std::size_t per_row = std::max<std::size_t>(1, line_width / column_width);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string entry = names[i].substr(0, line_width);
    const bool row_ends = (i + 1) % per_row == 0 || i + 1 == names.size();
    // This only pads: columns share a row only when each holds the longest name and two blanks.
    if (!row_ends) entry.resize(column_width, ' ');
    if (row_ends) {
      console.PrintLine(entry);
    } else {
      console.Print(entry);
    }
  }
}

}  // namespace tputil
