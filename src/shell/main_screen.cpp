/*
 * Draws the upper part of the main screen: a status line, up to 24 field names with their types,
 * and a closing bar. With no database open it prints only a notice and returns.
 */
#include "shell/main_screen.h"

#include <algorithm>
#include <string>


namespace tputil {
namespace {

constexpr int kStatusWidth = 79;
constexpr int kShownFields = 24;
constexpr int kGroups = 3;

void DrawStatusLine(Console& console, const DatabaseState& state) {
  // The line is laid out for 79 characters; a longer name is cut there.
  std::string name = state.fileName.substr(0, kStatusWidth);
  name.resize(kStatusWidth, ' ');
  console.Print(name);
  // The counts are written over the padded name, so the name has to be on screen first.
  console.Locate(1, 35);
  console.Print("RECORDS=");
  console.PrintInteger(state.recordCount);
  console.Locate(1, 68);
  console.Print("FIELDS=");
  console.PrintInteger(state.fieldCount);
}

// Fields 1 to 24 in three column groups, filled group by group.
int DrawFieldOverview(Console& console, const FieldTable& fields) {
  const int shown = std::min(static_cast<int>(fields.size()), kShownFields);
  // Rounded up: 10 fields take 4 rows and fall into groups of 4, 4 and 2. Without fields this is
  // 0, but then the loop that divides by it does not run.
  const int rows = (shown + kGroups - 1) / kGroups;
  for (int i = 0; i < shown; ++i) {
    const int group = i / rows + 1;
    const int row = i % rows + 2;
    // The groups begin at columns 1, 27 and 53, each with its type letter 16 columns further on.
    console.Locate(row, 26 * group - 25);
    console.Print(fields[static_cast<std::size_t>(i)].name);
    console.TabTo(26 * group - 9);
    console.Print(std::string(1, fields[static_cast<std::size_t>(i)].type));
  }
  return rows;
}

}  // namespace

void DrawMainScreen(Console& console, const Database& database) {
  console.Clear();
  console.SetColours(kReverse);
  console.Locate(1, 1);
  if (!database.state.isOpen) {
    console.PrintLine("NO DATABASE IN USE");
    return;
  }
  DrawStatusLine(console, database.state);
  console.SetColours(kNormal);
  const int rows = DrawFieldOverview(console, database.fields);
  console.Locate(rows + 2, 1);
  console.SetColours(kReverse);
  console.Print(std::string(79, ' '));
}

}  // namespace tputil
