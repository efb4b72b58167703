#include "dbf/code_page.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "io/ascii_text.h"

namespace tputil {
namespace {

struct KnownPage {
  int number;
  const char* name;
  const char* sasName;
};

// The code pages language-driver bytes name, with their SAS encoding names.
constexpr KnownPage kPages[] = {
    {437, "CP437", "pcoem437"},     {737, "CP737", "msdos737"},    {850, "CP850", "pcoem850"},
    {852, "CP852", "pcoem852"},     {857, "CP857", "pcoem857"},    {860, "CP860", "pcoem860"},
    {861, "CP861", "pcoem861"},     {863, "CP863", "pcoem863"},    {865, "CP865", "pcoem865"},
    {866, "CP866", "pcoem866"},     {874, "CP874", "pcoem874"},    {932, "CP932", "ms-932"},
    {936, "CP936", "ms-936"},       {949, "CP949", "ms-949"},      {950, "CP950", "ms-950"},
    {1250, "CP1250", "wlatin2"},    {1251, "CP1251", "wcyrillic"}, {1252, "CP1252", "wlatin1"},
    {1253, "CP1253", "wgreek"},     {1254, "CP1254", "wturkish"},  {1257, "CP1257", "wbaltic"},
    {10000, "MACINTOSH", "aroman"},
};

// Language-driver byte and the code page it names.
constexpr std::pair<unsigned char, int> kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865}, {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},   {0x11, 437}, {0x12, 850},  {0x13, 932},  {0x14, 850},
    {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},   {0x19, 437}, {0x1A, 850},  {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},   {0x24, 860}, {0x25, 850},  {0x26, 866},  {0x37, 850},
    {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},   {0x50, 874}, {0x57, 1252}, {0x58, 1252}, {0x59, 1252},
    {0x64, 852},  {0x65, 866},  {0x66, 865},  {0x67, 861},   {0x6A, 737}, {0x6B, 857},  {0x6C, 863},  {0x78, 950},
    {0x79, 949},  {0x7A, 936},  {0x7B, 932},  {0x7C, 874},   {0x86, 737}, {0x87, 852},  {0x88, 857},  {0xC8, 1250},
    {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

const KnownPage* PageNumbered(int number) {
  for (const KnownPage& page : kPages) {
    if (page.number == number) return &page;
  }
  return nullptr;
}

CodePage FromKnown(const KnownPage& page, bool from_header) { return {page.name, page.sasName, from_header}; }

}  // namespace

CodePage CodePageOfDriver(unsigned char driver) {
  for (const auto& [byte, number] : kDrivers) {
    if (byte == driver) return FromKnown(*PageNumbered(number), true);
  }
  return FromKnown(*PageNumbered(437), false);
}

std::vector<std::string> KnownCodePages() {
  std::vector<std::string> names;
  for (const KnownPage& page : kPages) names.emplace_back(page.name);
  names.emplace_back("UTF-8");
  return names;
}

bool IsKnownCodePage(const std::string& name) {
  const std::vector<std::string> known = KnownCodePages();
  return std::find(known.begin(), known.end(), CodePageNamed(name).name) != known.end();
}

CodePage CodePageNamed(const std::string& name) {
  // Letters folded, and "-", "_" and blanks dropped: "cp-1252" is CP1252.
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    folded += AsciiUpper(c);
  }
  if (folded == "UTF8") return {"UTF-8", "utf-8", false};
  for (const char* prefix : {"CP", "IBM", "WINDOWS", "MSDOS"}) {
    const std::string p(prefix);
    if (folded.rfind(p, 0) != 0 || folded.size() == p.size()) continue;
    const std::string digits = folded.substr(p.size());
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      continue;
    }
    if (digits.size() <= 5) {
      if (const KnownPage* page = PageNumbered(std::stoi(digits))) return FromKnown(*page, false);
    }
  }
  return {name, name, false};
}

}  // namespace tputil
