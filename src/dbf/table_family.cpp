/*
 * Looks up a header's first byte in a constant table and turns the result into facts or into
 * wording for messages. Both text functions go through the same lookup and branch on whether it
 * found a family name, so a new table row reaches all three functions at once. Nothing here
 * changes state, so calls may come in any order.
 */
#include "dbf/table_family.h"

#include <cstdio>

namespace tputil {
namespace {

// The search stops at the first match, so each byte may appear in one row only; the order of rows
// is otherwise free.
struct KnownVersion {
  unsigned char byte;
  VersionFacts facts;
};

using enum HeaderForm;
using enum MemoLayout;

// A memo-less form still names the layout its memo-bearing sibling uses: a
// writer that sets no memo bit may yet leave memo fields behind.
constexpr KnownVersion kVersions[] = {
    {0x02, {"dBase II", false, kPlain, kNone}},
    {0x03, {"dBase III", true, kPlain, kDbtLevel3}},
    {0x04, {"dBase 7", true, kLevel7, kDbtLevel4}},
    {0x30, {"Visual FoxPro", true, kVisual, kFpt}},
    {0x31, {"Visual FoxPro (autoincrement)", true, kVisual, kFpt}},
    {0x32, {"Visual FoxPro (varchar)", true, kVisual, kFpt}},
    {0x43, {"dBase IV SQL table", true, kPlain, kDbtLevel4}},
    {0x63, {"dBase IV SQL system", true, kPlain, kDbtLevel4}},
    {0x7B, {"dBase IV with memo", true, kPlain, kDbtLevel4}},
    {0x83, {"dBase III with memo", true, kPlain, kDbtLevel3}},
    {0x84, {"dBase IV with memo", true, kPlain, kDbtLevel4}},
    {0x8B, {"dBase IV with memo", true, kPlain, kDbtLevel4}},
    {0x8C, {"dBase 7 with memo", true, kLevel7, kDbtLevel4}},
    {0xCB, {"dBase IV SQL table with memo", true, kPlain, kDbtLevel4}},
    {0xE5, {"dBase with SMT memo", true, kPlain, kNone}},
    {0xF5, {"FoxPro 2 with memo", true, kPlain, kFpt}},
    {0xFB, {"FoxBASE", true, kPlain, kDbtLevel3}},
};

}  // namespace

VersionFacts FactsOfVersion(unsigned char version) {
  for (const KnownVersion& known : kVersions) {
    if (known.byte == version) return known.facts;
  }
  // The defaults give a null family and `read` false. Test `family` for a known byte and `read`
  // for a readable one: 0x02 has a name but is not read.
  return {};
}

std::string VersionName(unsigned char version) {
  // Two hex digits after "0x" take four characters and the ending null, so eight bytes suffice for
  // any version.
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", version);
  const VersionFacts facts = FactsOfVersion(version);
  if (!facts.family) return std::string("unknown (first byte ") + byte + ")";
  return std::string(facts.family) + " (version byte " + byte + ")";
}

// The article is fixed as "a", which suits the table's present names; one starting with a vowel
// sound would need another.
std::string VersionDescription(unsigned char version) {
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", version);
  const VersionFacts facts = FactsOfVersion(version);
  if (!facts.family) return std::string("no dBase file (first byte ") + byte + ")";
  return std::string("a ") + facts.family + " file (version byte " + byte + ")";
}

}  // namespace tputil
