#include "programs/variable_names.h"

#include <algorithm>
#include <set>

#include "io/ascii_text.h"

namespace tputil {
namespace {

struct NameRules {
  std::size_t maxLength;
  bool caseMatters;
  std::vector<std::string_view> reserved;
};

const NameRules& RulesOf(ReaderPackage package) {
  static const NameRules pspp{
      64, false, {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"}};
  static const NameRules r{
      256,
      true,
      {"if", "else", "repeat", "while", "function", "for", "next", "break", "TRUE", "FALSE", "NULL", "Inf", "NaN", "NA",
       "NA_integer_", "NA_real_", "NA_character_", "NA_complex_", "in"}};
  static const NameRules stata{
      32, true, {"byte", "double", "float", "if", "in", "int", "long", "str", "strL", "using", "with"}};
  static const NameRules sas{32, false, {}};
  switch (package) {
    case ReaderPackage::kPspp: return pspp;
    case ReaderPackage::kR: return r;
    case ReaderPackage::kStata: return stata;
    case ReaderPackage::kSas: return sas;
  }
  return sas;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsReserved(const NameRules& rules, const std::string& name) {
  for (std::string_view word : rules.reserved) {
    if (rules.caseMatters ? name == word : AsciiUpper(name) == AsciiUpper(word)) return true;
  }
  // Stata takes str1, str2, ... as string types.
  if (&rules == &RulesOf(ReaderPackage::kStata) && name.size() > 3 && name.rfind("str", 0) == 0 &&
      std::all_of(name.begin() + 3, name.end(), IsAsciiDigit)) {
    return true;
  }
  return false;
}

// Letters, digits and "_" kept, anything else "_"; a letter first.
std::string Legal(std::string_view text, const NameRules& rules, std::string_view fallback) {
  std::string name;
  for (char c : text) name += IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' ? c : '_';
  if (std::all_of(name.begin(), name.end(), [](char c) { return c == '_'; })) name = fallback;
  if (!IsAsciiLetter(name[0])) name = "V" + name;
  if (name.size() > rules.maxLength) name.resize(rules.maxLength);
  if (IsReserved(rules, name)) {
    if (name.size() == rules.maxLength) name.pop_back();
    name += '_';
  }
  return name;
}

}  // namespace

std::vector<std::string> VariableNames(const FieldTable& fields, ReaderPackage package) {
  const NameRules& rules = RulesOf(package);
  std::set<std::string> taken;
  auto key = [&](const std::string& name) { return rules.caseMatters ? name : AsciiUpper(name); };
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string name = Legal(fields[i].name, rules, "V" + std::to_string(i + 1));
    for (int suffix = 2; taken.count(key(name)); ++suffix) {
      const std::string tail = "_" + std::to_string(suffix);
      std::string base = Legal(fields[i].name, rules, "V" + std::to_string(i + 1));
      if (base.size() + tail.size() > rules.maxLength) base.resize(rules.maxLength - tail.size());
      name = base + tail;
    }
    taken.insert(key(name));
    names.push_back(name);
  }
  return names;
}

std::string DataSetName(std::string_view base, ReaderPackage package) {
  const auto slash = base.find_last_of("/\\:");
  if (slash != std::string_view::npos) base.remove_prefix(slash + 1);
  return Legal(base, RulesOf(package), "data");
}

}  // namespace tputil
