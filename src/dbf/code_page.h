// The code page of a database's text: as the header's language-driver byte
// (byte 29) names it, as the level-7 form's driver name does, as a .cpg
// file beside the database says, or as a name given on the command line;
// and where the choice came from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tputil {

// Where the code page in use came from.
enum class CodePageSource {
  kGiven,      // --encoding
  kDeclared,   // the header's language driver
  kCpgFile,    // a .cpg file beside the database
  kLooksUtf8,  // every byte above 0x7F of the text is part of valid UTF-8
  kAssumed,    // none of these: CP437, as dBase III on the PC
};

// "declared", ".cpg file", "looks like UTF-8": the words that say why.
const char* SourceWords(CodePageSource source);

struct CodePage {
  std::string name;         // as the C library's converter knows it: "CP437", "UTF-8"
  bool fromHeader = false;  // named by the language-driver byte, not assumed or given
  CodePageSource source = CodePageSource::kAssumed;
};

// The code page the language-driver byte names; CP437, assumed, when it
// names none.
CodePage CodePageOfDriver(unsigned char driver);

// The code page a level-7 language-driver name ("DBWINUS0", "DB866RU0")
// names; none for a name it does not.
std::optional<CodePage> CodePageOfDriverName(std::string_view name);

// The code page a .cpg file's text names ("UTF-8", "1252", "ANSI 1251",
// "88591"); none for one it does not.
std::optional<CodePage> CodePageOfCpg(std::string_view text);

// A code page given by name: the packages' names where the name is one we
// know ("cp1252", "CP-850", "utf8" and the like), else the name itself.
CodePage CodePageNamed(const std::string& name);

// The code pages a name may give, as the C library's converter knows them.
std::vector<std::string> KnownCodePages();

// Whether `name`, in any spelling CodePageNamed takes, is one of them.
bool IsKnownCodePage(const std::string& name);

}  // namespace tputil
