/*
 * Draws the main screen on a scripted console from databases built in memory, then checks the text
 * and colours cell by cell. OpenDatabaseWithFields supplies the state, DrawMainScreen paints it,
 * and FieldPlaces searches the result for the field names. The expected layout is a status bar in
 * row 1, up to three groups of fields below it, and a closing bar under the longest group.
 */
#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace tputil {
namespace {

using testing::ScriptedConsole;

Database OpenDatabaseWithFields(int count) {
  Database database;
  database.state.isOpen = true;
  database.state.fileName = "C:\\DATA\\SALES.DBF";
  database.state.recordCount = 1234;
  database.state.fieldCount = count;
  // Odd fields are type C and even ones N, so neighbours on the screen can be told apart.
  for (int i = 1; i <= count; ++i) database.fields.push_back({"F" + std::to_string(i), i % 2 ? 'C' : 'N', 4, 0, 0});
  return database;
}

// Where field names stand on the screen: row and column of each, in order.
std::vector<std::pair<int, int>> FieldPlaces(const ScriptedConsole& run, int count) {
  std::vector<std::pair<int, int>> places;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "F" + std::to_string(i);
    for (int row = 2; row <= 10; ++row) {
      // Row text can be shorter than the column looked at, and compare throws when its start lies
      // past the end. The padding prevents that and supplies the blank that keeps F2 from matching
      // F20.
      const std::string text = run.Row(row) + std::string(80, ' ');
      for (int column : {1, 27, 53}) {
        if (text.compare(column - 1, name.size() + 1, name + " ") == 0) places.emplace_back(row, column);
      }
    }
  }
  return places;
}

TEST(MainScreen, ShowsTheStatusLineInReverseVideo) {
  ScriptedConsole run;
  Database database = OpenDatabaseWithFields(2);
  DrawMainScreen(run.console, database);
  EXPECT_EQ(run.Row(1), std::string("C:\\DATA\\SALES.DBF") + std::string(17, ' ') + "RECORDS= 1234" +
                            std::string(20, ' ') + "FIELDS= 2");
  for (int column = 1; column <= 79; ++column) {
    EXPECT_EQ(run.console.screen().at(1, column).background, 7) << column;
    EXPECT_EQ(run.console.screen().at(1, column).foreground, 0) << column;
  }
  // Both bars stop at column 79, leaving the last cell of the row in the normal colours.
  EXPECT_EQ(run.console.screen().at(1, 80).background, 0);
  EXPECT_EQ(run.Row(2), "F1              C         F2              N");
  EXPECT_EQ(run.console.screen().at(2, 1).background, 0);
}

TEST(MainScreen, PlacesTheFieldsGroupByGroup) {
  struct Case {
    int fields;
    std::vector<std::pair<int, int>> places;
    int bar_row;
  } cases[] = {
      {7, {{2, 1}, {3, 1}, {4, 1}, {2, 27}, {3, 27}, {4, 27}, {2, 53}}, 5},
      {4, {{2, 1}, {3, 1}, {2, 27}, {3, 27}}, 4},
      {1, {{2, 1}}, 3},
      {0, {}, 2},
  };
  // The groups fill downwards: 7 fields need 3 rows, giving 3, 3 and 1, and the closing bar
  // follows in row 5. With no fields it moves up to row 2.
  for (const Case& c : cases) {
    ScriptedConsole run;
    Database database = OpenDatabaseWithFields(c.fields);
    DrawMainScreen(run.console, database);
    EXPECT_EQ(FieldPlaces(run, c.fields), c.places) << c.fields;
    EXPECT_EQ(run.Row(c.bar_row), "") << c.fields;
    EXPECT_EQ(run.console.screen().at(c.bar_row, 79).background, 7) << c.fields;
    EXPECT_EQ(run.console.screen().at(c.bar_row, 80).background, 0) << c.fields;
  }
}

TEST(MainScreen, ShowsOnlyTheFirst24Fields) {
  ScriptedConsole run;
  Database database = OpenDatabaseWithFields(30);
  DrawMainScreen(run.console, database);
  auto places = FieldPlaces(run, 24);
  ASSERT_EQ(places.size(), 24u);
  // Eight rows a group: F8 ends the first in row 9 and F9 starts the second.
  EXPECT_EQ(places[7], std::make_pair(9, 1));
  EXPECT_EQ(places[8], std::make_pair(2, 27));
  EXPECT_EQ(places[23], std::make_pair(9, 53));
  // The status line still gives the full count.
  EXPECT_EQ(run.Row(1).substr(67), "FIELDS= 30");
  EXPECT_EQ(run.console.screen().at(10, 1).background, 7);
  EXPECT_EQ(run.Screen().find("F25"), std::string::npos);
}

TEST(MainScreen, SaysWhenNoDatabaseIsInUse) {
  ScriptedConsole run;
  Database database;
  DrawMainScreen(run.console, database);
  EXPECT_EQ(run.Row(1), "NO DATABASE IN USE");
  EXPECT_EQ(run.console.screen().at(1, 1).background, 7);
  EXPECT_EQ(run.Row(2), "");
}

TEST(MainScreen, LetsRecordsCoverALongName) {
  ScriptedConsole run;
  Database database = OpenDatabaseWithFields(1);
  database.state.fileName = std::string(40, 'n') + ".DBF";
  DrawMainScreen(run.console, database);
  // The name has 44 characters, but RECORDS= is written over it from column 35, so 34 remain.
  EXPECT_EQ(run.Row(1).substr(0, 42), std::string(34, 'n') + "RECORDS=");
  database.state.fileName = std::string(100, 'n');
  DrawMainScreen(run.console, database);
  EXPECT_EQ(run.Row(1).substr(67), "FIELDS= 1 nn");  // the name is cut at 79 characters
  EXPECT_EQ(run.Row(2).substr(0, 2), "F1");
}

}  // namespace
}  // namespace tputil
