// Which code page a database's text is read in, by the first rule that
// gives one: the name given on the command line; the header's language
// driver (its byte, or the level-7 form's driver name); a .cpg file beside
// the database; UTF-8 when every byte above 0x7F of the text and memo fields is part
// of valid UTF-8 and at least one is; else CP437, assumed. The result says
// which rule gave it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbf/code_page.h"
#include "dbf/database.h"
#include "dbf/memo_file.h"
#include "io/block_file.h"

namespace tputil {

struct CodePageClues {
  std::optional<std::string> given;  // --encoding
  unsigned char driver = 0;          // header byte 29
  std::string driverName;            // the level-7 form's, empty in the others
  std::string database;              // the database's name as opened, for the .cpg beside it
};

// Reads the records' text fields, and the texts of their memos in `memo`
// (which may be none), only when no earlier rule gives a page.
CodePage ChooseCodePage(const CodePageClues& clues, BlockFile& file, const DatabaseState& state,
                        const FieldTable& fields, MemoFile* memo = nullptr);

// The code page a .cpg file beside `database` (in any letter case) names.
std::optional<CodePage> CodePageBeside(const std::string& database);

// Whether every byte above 0x7F in `text` is part of a well-formed UTF-8
// character; `seen` is set when there is one.
bool UpperBytesAreUtf8(std::string_view text, bool& seen);

}  // namespace tputil
