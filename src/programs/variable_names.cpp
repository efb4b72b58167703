#include "programs/variable_names.h"

#include <algorithm>
#include <set>

#include "io/ascii_text.h"

namespace tputil {
namespace {

struct NameRules {
  std::size_t maxLength;        // 0: any length
  bool caseMatters;             // whether "a" and "A" are two names
  bool upperCase;               // names are written in upper case
  bool anyText;                 // any text is a name: the names are only made unique
  bool stataTypes;              // str1, str2, ... are reserved, as Stata's string types
  const char* dataSetLead;      // put before a data set's name that does not begin with a letter
  const char* dataSetFallback;  // the data set's name when its file's has no letter or digit
  std::vector<std::string_view> reserved;
};

const NameRules& RulesOf(Naming naming) {
  static const NameRules spss{
      kSpssNameLength, false,
      false,           false,
      false,           "V",
      "data",          {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"}};
  static const NameRules r{
      256,
      true,
      false,
      false,
      false,
      "V",
      "data",
      {"if", "else", "repeat", "while", "function", "for", "next", "break", "TRUE", "FALSE", "NULL", "Inf", "NaN", "NA",
       "NA_integer_", "NA_real_", "NA_character_", "NA_complex_", "in"}};
  static const NameRules stata{kStataNameLength,
                               true,
                               false,
                               false,
                               true,
                               "V",
                               "data",
                               {"byte", "double", "float", "if", "in", "int", "long", "str", "strL", "using", "with"}};
  static const NameRules sas{kSasNameLength, false, false, false, false, "V", "data", {}};
  static const NameRules transport{kTransportNameLength, false, true, false, false, "D", "D", {}};
  static const NameRules csv{0, true, false, true, false, "", "", {}};
  switch (naming) {
    case Naming::kSpss: return spss;
    case Naming::kR: return r;
    case Naming::kStata: return stata;
    case Naming::kSas: return sas;
    case Naming::kTransport: return transport;
    case Naming::kCsvHeader: return csv;
  }
  return csv;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsReserved(const NameRules& rules, const std::string& name) {
  for (std::string_view word : rules.reserved) {
    if (rules.caseMatters ? name == word : AsciiUpper(name) == AsciiUpper(word)) return true;
  }
  return rules.stataTypes && name.size() > 3 && name.rfind("str", 0) == 0 &&
         std::all_of(name.begin() + 3, name.end(), IsAsciiDigit);
}

// Letters, digits and "_" kept, anything else "_"; a letter first.
std::string Legal(std::string_view text, const NameRules& rules, const std::string& fallback, std::string_view lead) {
  if (rules.anyText) return std::string(text);
  std::string name;
  for (char c : text) name += IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' ? c : '_';
  if (rules.upperCase) name = AsciiUpper(name);
  if (std::all_of(name.begin(), name.end(), [](char c) { return c == '_'; })) name = fallback;
  if (!IsAsciiLetter(name[0])) name = std::string(lead) + name;
  if (name.size() > rules.maxLength) name.resize(rules.maxLength);
  if (IsReserved(rules, name)) {
    if (name.size() == rules.maxLength) name.pop_back();
    name += '_';
  }
  return name;
}

// `base` and "_suffix", cut to the length the rules allow.
std::string Suffixed(std::string base, int suffix, const NameRules& rules) {
  const std::string tail = "_" + std::to_string(suffix);
  if (rules.maxLength > 0 && base.size() + tail.size() > rules.maxLength) base.resize(rules.maxLength - tail.size());
  return base + tail;
}

}  // namespace

Naming NamingOf(ReaderPackage package) {
  switch (package) {
    case ReaderPackage::kPspp: return Naming::kSpss;
    case ReaderPackage::kR: return Naming::kR;
    case ReaderPackage::kStata: return Naming::kStata;
    case ReaderPackage::kSas: return Naming::kSas;
  }
  return Naming::kSas;
}

std::vector<std::string> VariableNames(const std::vector<std::string>& names, Naming naming) {
  const NameRules& rules = RulesOf(naming);
  auto key = [&](const std::string& name) { return rules.caseMatters ? name : AsciiUpper(name); };
  // A header's "_2" is not taken where it is some other field's own name:
  // real files hold two fields of one name beside one named as the first's "_2".
  const std::set<std::string> own =
      rules.anyText ? std::set<std::string>(names.begin(), names.end()) : std::set<std::string>();
  std::set<std::string> taken;
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string base = Legal(names[i], rules, "V" + std::to_string(i + 1), "V");
    std::string name = base;
    for (int suffix = 2; taken.count(key(name)); ++suffix) {
      name = Suffixed(base, suffix, rules);
      if (own.count(name)) name = base;
    }
    taken.insert(key(name));
    chosen.push_back(name);
  }
  return chosen;
}

std::string DataSetName(std::string_view base, Naming naming) {
  const NameRules& rules = RulesOf(naming);
  const auto slash = base.find_last_of("/\\:");
  if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
  return Legal(base, rules, rules.dataSetFallback, rules.dataSetLead);
}

std::vector<std::string> FieldNames(const FieldTable& fields) {
  std::vector<std::string> names;
  for (const FieldEntry& field : fields) names.push_back(field.name);
  return names;
}

}  // namespace tputil
