// The code page of a database's text, as the header's language-driver byte
// (byte 29) names it, and the names each statistics package knows it by.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tputil {

struct CodePage {
  std::string name;         // as the C library's converter knows it: "CP437", "UTF-8"
  std::string sasName;      // as a SAS ENCODING= option takes it
  bool fromHeader = false;  // named by the language-driver byte, not assumed or given
};

// The code page the language-driver byte names; CP437 when it names none.
CodePage CodePageOfDriver(unsigned char driver);

// A code page given by name: the packages' names where the name is one we
// know ("cp1252", "CP-850", "utf8" and the like), else the name itself.
CodePage CodePageNamed(const std::string& name);

// The code pages a name may give, as the C library's converter knows them.
std::vector<std::string> KnownCodePages();

// Whether `name`, in any spelling CodePageNamed takes, is one of them.
bool IsKnownCodePage(const std::string& name);

}  // namespace tputil
