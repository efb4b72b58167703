/*
 * Checks how a typed criterion becomes a kind and a text, and how RecordMatches then holds a
 * stored value against them. ParseMatchCriterion picks the kind by the star or the brackets and
 * normalises the text. Case and outer blanks of the value do not count either. An exact text must
 * equal the whole value, leading letters must begin it, and a key may stand anywhere in it.
 */
#include "report/match_criterion.h"

#include <gtest/gtest.h>

#include <string>

#include "io/failure.h"

namespace tputil {
namespace {

TEST(MatchCriterion, TypedCriteriaAgainstStoredValues) {
  struct Case {
    const char* value;  // as stored in the field
    const char* typed;
    MatchKind kind;
    const char* text;
    bool matches;
  };
  // Values are compared as text, not as numbers: 12.5 is not 12.50, though 12* is its beginning. A
  // star ends the criterion, so Al*en keeps only AL. A key must appear whole and unbroken, which
  // is why "pa le" does not hold AL.
  const Case cases[] = {
      {"Albert    ", "al*", MatchKind::kLeadingLetters, "AL", true},
      {"   12.50", "12.5", MatchKind::kExact, "12.5", false},
      {"   12.50", "12*", MatchKind::kLeadingLetters, "12", true},
      {"Mapleton  ", "[ple]", MatchKind::kKey, "PLE", true},
      {"Allen     ", "allen", MatchKind::kExact, "ALLEN", true},
      {"Allen     ", "Al*en", MatchKind::kLeadingLetters, "AL", true},
      {"Alan      ", "[al]*", MatchKind::kKey, "AL", true},
      {"Al        ", "Ala*", MatchKind::kLeadingLetters, "ALA", false},
      {"Bert      ", "al*", MatchKind::kLeadingLetters, "AL", false},
      {"  Albert  ", "  Al ", MatchKind::kExact, "AL", false},
      {"  al  ", "  Al ", MatchKind::kExact, "AL", true},
      // The blank before the "*" stays once the text is cut.
      {"Al bert", "al *", MatchKind::kLeadingLetters, "AL ", true},
      {"Albert", "al *", MatchKind::kLeadingLetters, "AL ", false},
      // Empty criteria: blank fields only, every record, every record.
      {"          ", "", MatchKind::kExact, "", true},
      {"", "   ", MatchKind::kExact, "", true},
      {"x         ", "", MatchKind::kExact, "", false},
      {"anything  ", "*", MatchKind::kLeadingLetters, "", true},
      {"          ", "*abc", MatchKind::kLeadingLetters, "", true},
      {"anything  ", "[]", MatchKind::kKey, "", true},
      {"          ", "[]", MatchKind::kKey, "", true},
      // Inner blanks count one for one.
      {"New York  ", "new york", MatchKind::kExact, "NEW YORK", true},
      {"New  York ", "new york", MatchKind::kExact, "NEW YORK", false},
      // Only a to z fold: "\xe4" (a PC letter) matches itself alone.
      {"M\xe4rz", "m\xe4rz", MatchKind::kExact, "M\xe4RZ", true},
      {"M\x84rz", "m\xe4rz", MatchKind::kExact, "M\xe4RZ", false},
      {"{a}", "{A}", MatchKind::kExact, "{A}", true},
      {"pale", "[AL]", MatchKind::kKey, "AL", true},
      {"pa le", "[al]", MatchKind::kKey, "AL", false},
      {"ab", "[abc]", MatchKind::kKey, "ABC", false},
      {"x[y]z", "x[y]z", MatchKind::kExact, "X[Y]Z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " | " + c.typed);
    // The 4 must come back as the field; the 0 is the place a failure would carry, as the next
    // test shows with 511.
    const MatchCriterion criterion = ParseMatchCriterion(c.typed, 4, 0);
    EXPECT_EQ(criterion.matchKind, c.kind);
    EXPECT_EQ(criterion.matchText, c.text);
    EXPECT_EQ(criterion.matchField, 4);
    EXPECT_EQ(RecordMatches(criterion, c.value), c.matches);
  }
}

TEST(MatchCriterion, AnOpenBracketWithoutItsCloseIsAnInvalidArgument) {
  // In [a*] the star cuts off the closing bracket with the rest, so it fails like [al does.
  for (const char* typed : {"[al", "[a*]", "  [", "[*]"}) {
    SCOPED_TRACE(typed);
    try {
      ParseMatchCriterion(typed, 1, 511);
      ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureCode::kInvalidArgument);
      EXPECT_EQ(failure.place(), 511);
    }
  }
}

TEST(MatchCriterion, NoCriterionPassesEveryRecord) {
  EXPECT_TRUE(RecordMatches(MatchCriterion{}, "whatever"));
}

TEST(MatchCriterion, NormalisingCutsOnlyOuterBlanksAndFoldsOnlyAToZ) {
  // The inner blank and the tab stay, as does the byte above ASCII.
  EXPECT_EQ(NormaliseText("  a b\tc\xe9z  "), "A B\tC\xe9Z");
  EXPECT_EQ(NormaliseText("    "), "");
}

}  // namespace
}  // namespace tputil
