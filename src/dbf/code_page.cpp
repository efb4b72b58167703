/*
 * Turns whatever a database says about its text (a driver byte, a driver name, the text of a .cpg
 * file or a name given outright) into a CodePage. Names are first folded to one spelling, then the
 * number in them is looked up in kPages, whose entry supplies the converter's name. Each result
 * carries the source it came from. A clue that leads nowhere gives CP437, nullopt or the name
 * unchanged, depending on which function was asked.
 */
#include "dbf/code_page.h"

#include <algorithm>
#include <utility>

#include "io/ascii_text.h"

namespace tputil {
namespace {

// The name cannot be built from the number: 10000 is MACINTOSH, not CP10000.
struct KnownPage {
  int number;
  const char* name;
};

// The code pages language-driver bytes name.
constexpr KnownPage kPages[] = {
    {437, "CP437"},          {737, "CP737"},
    {850, "CP850"},          {852, "CP852"},
    {857, "CP857"},          {860, "CP860"},
    {861, "CP861"},          {863, "CP863"},
    {865, "CP865"},          {866, "CP866"},
    {874, "CP874"},          {932, "CP932"},
    {936, "CP936"},          {949, "CP949"},
    {950, "CP950"},          {1250, "CP1250"},
    {1251, "CP1251"},        {1252, "CP1252"},
    {1253, "CP1253"},        {1254, "CP1254"},
    {1255, "CP1255"},        {1256, "CP1256"},
    {1257, "CP1257"},        {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"},
};

// Language-driver byte and the code page it names.
constexpr std::pair<unsigned char, int> kDrivers[] = {
    {0x01, 437}, {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437}, {0x0E, 850},   {0x0F, 437},   {0x10, 850},   {0x11, 437},  {0x12, 850},  {0x13, 932},  {0x14, 850},
    {0x15, 437}, {0x16, 850},   {0x17, 865},   {0x18, 437},   {0x19, 437},  {0x1A, 850},  {0x1B, 437},  {0x1C, 863},
    {0x1D, 850}, {0x1F, 852},   {0x22, 852},   {0x23, 852},   {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},
    {0x40, 852}, {0x4D, 936},   {0x4E, 949},   {0x4F, 950},   {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252},
    {0x64, 852}, {0x65, 866},   {0x66, 865},   {0x67, 861},   {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},
    {0x79, 949}, {0x7A, 936},   {0x7B, 932},   {0x7C, 874},   {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857}, {0x96, 10007}, {0x97, 10029}, {0xC8, 1250},  {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

// Null when the table has no such number, so a number cut from text must be tested for that.
const KnownPage* PageNumbered(int number) {
  for (const KnownPage& page : kPages) {
    if (page.number == number) return &page;
  }
  return nullptr;
}

// Letters folded, and "-", "_" and blanks dropped: "cp-1252" is CP1252.
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    folded += AsciiUpper(c);
  }
  return folded;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The page numbered by `folded` after one of `prefixes`, or by it alone.
const KnownPage* PageAfterPrefix(const std::string& folded, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes) {
    const std::string p(prefix);
    // An empty prefix matches every name, which is how a bare number gets through.
    if (folded.rfind(p, 0) != 0) continue;
    const std::string digits = folded.substr(p.size());
    // Keeps std::stoi from throwing: it never sees an empty string, a letter or a number too large
    // for int. "CP1252" leaves "1252" and goes on; "CP1252A" is passed over.
    if (!AllDigits(digits) || digits.size() > 5) continue;
    if (const KnownPage* page = PageNumbered(std::stoi(digits))) return page;
  }
  return nullptr;
}

// fromHeader is derived from the source, so the two cannot disagree in a result made here.
CodePage From(const char* name, CodePageSource source) { return {name, source == CodePageSource::kDeclared, source}; }

}  // namespace

const char* SourceWords(CodePageSource source) {
  switch (source) {
    case CodePageSource::kGiven: return "given";
    case CodePageSource::kDeclared: return "declared";
    case CodePageSource::kCpgFile: return ".cpg file";
    case CodePageSource::kLooksUtf8: return "looks like UTF-8";
    case CodePageSource::kAssumed: break;
  }
  return "assumed";
}

CodePage CodePageOfDriver(unsigned char driver) {
  for (const auto& [byte, number] : kDrivers) {
    // The lookup is used without a null test, so every number in kDrivers must also be in kPages.
    if (byte == driver) return From(PageNumbered(number)->name, CodePageSource::kDeclared);
  }
  // Byte 0 ends here too. Callers tell this CP437 from a declared one by its source alone.
  return From("CP437", CodePageSource::kAssumed);
}

std::optional<CodePage> CodePageOfDriverName(std::string_view name) {
  // "DB" and the page's number, or "DBWIN" for the Windows page of the West.
  const std::string folded = Folded(name);
  // Must come before the digit scan: "DBWINUS0" has no digit right after "DB" and would be refused
  // there.
  if (folded.rfind("DBWIN", 0) == 0) return From("CP1252", CodePageSource::kDeclared);
  if (folded.rfind("DB", 0) != 0) return std::nullopt;
  std::size_t end = 2;
  while (end < folded.size() && folded[end] >= '0' && folded[end] <= '9') ++end;
  // No digits, or more than five. For "DB866RU0" end stops at 5, and the three characters from 2
  // on give 866.
  if (end == 2 || end > 7) return std::nullopt;
  const KnownPage* page = PageNumbered(std::stoi(folded.substr(2, end - 2)));
  if (!page) return std::nullopt;
  return From(page->name, CodePageSource::kDeclared);
}

std::optional<CodePage> CodePageOfCpg(std::string_view text) {
  // Only the first line counts; without a line break the whole text is taken.
  const std::string folded = Folded(text.substr(0, text.find_first_of("\r\n")));
  if (folded == "UTF8") return From("UTF-8", CodePageSource::kCpgFile);
  // "88591", "8859-15", "ISO 8859-1": the ISO pages by their part number.
  for (const char* prefix : {"ISO8859", "8859"}) {
    const std::string p(prefix);
    const std::string part = folded.rfind(p, 0) == 0 ? folded.substr(p.size()) : "";
    // "8859-15" folds to "885915" and leaves part "15"; a bare "8859" leaves nothing and falls
    // through. Going through std::stoi also drops a leading zero, so "01" becomes ISO-8859-1.
    if (AllDigits(part) && part.size() <= 2 && std::stoi(part) >= 1 && std::stoi(part) <= 16) {
      return CodePage{"ISO-8859-" + std::to_string(std::stoi(part)), false, CodePageSource::kCpgFile};
    }
  }
  if (const KnownPage* page = PageAfterPrefix(folded, {"ANSI", "OEM", "CP", "WINDOWS", "IBM", ""})) {
    return From(page->name, CodePageSource::kCpgFile);
  }
  return std::nullopt;
}

std::vector<std::string> KnownCodePages() {
  std::vector<std::string> names;
  for (const KnownPage& page : kPages) names.emplace_back(page.name);
  names.emplace_back("UTF-8");
  return names;
}

bool IsKnownCodePage(const std::string& name) {
  const std::vector<std::string> known = KnownCodePages();
  // CodePageNamed brings the spelling into line first, so "cp-1252" is found as CP1252. ISO names
  // are not in the list, although a .cpg file may yield one.
  return std::find(known.begin(), known.end(), CodePageNamed(name).name) != known.end();
}

CodePage CodePageNamed(const std::string& name) {
  const std::string folded = Folded(name);
  if (folded == "UTF8") return From("UTF-8", CodePageSource::kGiven);
  // There is no empty prefix here, unlike for a .cpg file: a bare "1252" comes back as given.
  if (const KnownPage* page = PageAfterPrefix(folded, {"CP", "IBM", "WINDOWS", "MSDOS"})) {
    return From(page->name, CodePageSource::kGiven);
  }
  return {name, false, CodePageSource::kGiven};
}

}  // namespace tputil
