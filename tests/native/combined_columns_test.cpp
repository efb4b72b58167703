// The columns of one dataset made from several databases' columns: a field
// of one name in several forms of number takes a column that holds them all.
#include "native/combined_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tputil {
namespace combined_columns_test {

// Adds two one-column databases whose fields differ only in the case of their name, and checks the
// type, width and decimals of the single column they share.
TEST(CombinedColumns, AColumnOfNumbersOfSeveralFormsHoldsThemAll) {
  struct Field {
    char type;
    int width;
    int decimals;
    FamilyKind family;
    ValueKind kind = ValueKind::kNumber;
  };
  struct Case {
    Field first, second;
    char type;  // of the column
    int width;
    int decimals;
    FamilyKind family = FamilyKind::kNumber;
  };
  const Case cases[] = {
      {{'N', 8, 2, FamilyKind::kNumber}, {'N', 12, 0, FamilyKind::kNumber}, 'N', 15, 2},
      {{'N', 3, 3, FamilyKind::kNumber}, {'N', 2, 0, FamilyKind::kNumber}, 'N', 6, 3},
      {{'N', 5, 0, FamilyKind::kNumber}, {'I', 4, 0, FamilyKind::kInteger}, 'N', 11, 0},
      {{'Y', 8, 4, FamilyKind::kCurrency}, {'N', 10, 2, FamilyKind::kNumber}, 'N', 21, 4},
      {{'N', 8, 2, FamilyKind::kNumber}, {'F', 10, 3, FamilyKind::kNumber}, 'F', 10, 3},
      {{'I', 4, 0, FamilyKind::kInteger}, {'B', 8, 2, FamilyKind::kDouble}, 'F', 8, 2},
      {{'I', 4, 0, FamilyKind::kInteger}, {'I', 4, 0, FamilyKind::kInteger}, 'I', 4, 0, FamilyKind::kInteger},
      {{'C', 10, 0, FamilyKind::kText, ValueKind::kText},
       {'M', 4, 0, FamilyKind::kMemo, ValueKind::kMemo},
       'C',
       10,
       0,
       FamilyKind::kText},
  };
  for (const Case& test : cases) {
    const FieldEntry first{"X", test.first.type, test.first.width, test.first.decimals, 1, 0};
    const FieldEntry second{"x", test.second.type, test.second.width, test.second.decimals, 1, 0};
    Column a;
    a.name = "X";
    a.kind = test.first.kind;
    a.family = test.first.family;
    a.field = &first;
    Column b = a;
    b.name = "x";
    b.kind = test.second.kind;
    b.family = test.second.family;
    b.field = &second;
    CombinedColumns combined(false);
    // An empty string means the columns were taken; otherwise Add returns the reason they were
    // not.
    EXPECT_EQ(combined.Add("A.DBF", {a}), "");
    EXPECT_EQ(combined.Add("B.DBF", {b}), "");
    const std::vector<Column>& columns = combined.Columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].name, "source");
    const std::string which = std::string(1, test.first.type) + "+" + test.second.type;
    // The spelling of the first database wins over the later "x".
    EXPECT_EQ(columns[1].name, "X") << which;
    EXPECT_EQ(columns[1].field->type, test.type) << which;
    EXPECT_EQ(columns[1].field->width, test.width) << which;
    EXPECT_EQ(columns[1].field->decimals, test.decimals) << which;
    EXPECT_EQ(columns[1].family, test.family) << which;
    // Places count the leading "source" column, so the first field is at 1.
    EXPECT_EQ(combined.PlacesOf({b}), std::vector<std::size_t>{1}) << which;
  }
}

TEST(CombinedColumns, ANameTwiceInOneDatabaseTakesTwoColumnsAndAClashTakesNothing) {
  const FieldEntry text{"Pay", 'C', 5, 0, 1, 0};
  const FieldEntry number{"PAY", 'N', 8, 2, 6, 0};
  Column a;
  a.name = "Pay";
  a.kind = ValueKind::kText;
  a.family = FamilyKind::kText;
  a.field = &text;
  Column b = a;
  b.name = "PAY_2";
  b.label = "PAY";
  CombinedColumns combined(true);
  // b goes first, so its label PAY, not its made-up name PAY_2, names the first column, and a
  // becomes the second.
  EXPECT_EQ(combined.Add("A.DBF", {b, a}), "");
  Column c;
  c.name = "PAY";
  c.field = &number;
  Column flag;
  flag.deletedFlag = true;
  // Fields of one name pair up by occurrence: a meets the first PAY column, and c, the second,
  // meets a text one and clashes.
  EXPECT_EQ(combined.Add("B.DBF", {flag, a, c}), "field PAY is a number here but text in A.DBF");
  const std::vector<Column>& columns = combined.Columns();
  ASSERT_EQ(columns.size(), 4u);
  // Present although the only Add that was given a flag column failed.
  EXPECT_EQ(columns[1].name, "DELETED");
  EXPECT_EQ(columns[2].name, "PAY");
  EXPECT_EQ(columns[3].name, "Pay");  // an SQLite table makes it Pay_2
  // Again by occurrence, not spelling: a comes first here and gets 2, the column named PAY, while
  // b gets 3.
  EXPECT_EQ(combined.PlacesOf({flag, a, b}), (std::vector<std::size_t>{1, 2, 3}));
}

}  // namespace combined_columns_test
}  // namespace tputil
