/*
 * Checks ASCII case folding, one-letter answers, blank trimming and the display of control bytes
 * against literal texts, many of them picked where a slightly wider rule would give another
 * result.
 */
#include "io/ascii_text.h"

#include <gtest/gtest.h>

namespace tputil {
namespace {

TEST(AsciiText, FoldsOnlyTheAsciiLetters) {
  // Bytes past 127 are PC characters ("\x82" is e acute, "\x90" E acute):
  // folding them as another locale's letters would change them.
  EXPECT_EQ(AsciiUpper("Sales.dbf \x82\x90\xe9\xc9 z{@"), "SALES.DBF \x82\x90\xe9\xc9 Z{@");
  // "[" comes right after Z, so a range one too wide would fold it to "{"; above, "{" after z
  // tests the upper fold the same way.
  EXPECT_EQ(AsciiLower("SALES.DBF \x82\x90\xe9\xc9 Z[`"), "sales.dbf \x82\x90\xe9\xc9 z[`");
  EXPECT_TRUE(SameIgnoringCase("Sales.Dbf", "SALES.DBF"));
  EXPECT_FALSE(SameIgnoringCase("SALES.DBF", "SALES.DB"));
  EXPECT_FALSE(SameIgnoringCase("\x82", "\x90"));
}

TEST(AsciiText, TakesLetterAnswersInEitherCase) {
  struct Case {
    const char* answer;
    bool alone;
    bool starts;
  } cases[] = {{"y", true, true}, {"Y", true, true}, {"yes", false, true}, {"n", false, false},
               {"", false, false}, {" y", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsLetterAnswer(c.answer, 'Y'), c.alone) << c.answer;
    EXPECT_EQ(StartsWithLetter(c.answer, 'Y'), c.starts) << c.answer;
  }
}

TEST(AsciiText, TrimsBlanksOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(SkipLeadingBlanks("  a  "), "a  ");
}

}  // namespace
}  // namespace tputil

TEST(AsciiText, VisibleTextShowsControlBytesAndKeepsTheRest) {
  EXPECT_EQ(tputil::VisibleText("A\x01\x1b[2J\nB\x7f"), "A\\x01\\x1b[2J\\x0aB\\x7f");
  // A backslash already in the text is not doubled, so paths stay readable, but a typed \x01 looks
  // the same as a shown control byte.
  EXPECT_EQ(tputil::VisibleText("DATA\\M\xfcller.DBF"), "DATA\\M\xfcller.DBF");
}
