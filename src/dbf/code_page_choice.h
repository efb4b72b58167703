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

// The rules before the look at the text, one by one: the page the first
// that gives one gives; none when only the text can tell.
std::optional<CodePage> CodePageOfClues(const CodePageClues& clues);
// The page of a text that does not look like UTF-8: what the driver byte says.
CodePage CodePageWithoutUtf8(const CodePageClues& clues);
// ChooseCodePage's look at the text: whether the text fields of every
// record, and the texts of their memos in `memo` (which may be none), look
// like UTF-8, with at least one byte above 0x7F among them. A large file
// with no memos to read is looked at in stretches, on threads of their own.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields, MemoFile* memo);

// Where the first byte above 0x7F of `bytes` is; the size of `bytes` when
// there is none. Only such a byte tells one code page from another.
std::size_t FirstHighByte(std::string_view bytes);

// The code page a .cpg file beside `database` (in any letter case) names.
std::optional<CodePage> CodePageBeside(const std::string& database);

// Whether every byte above 0x7F in `text` is part of a well-formed UTF-8
// character; `seen` is set when there is one.
bool UpperBytesAreUtf8(std::string_view text, bool& seen);

}  // namespace tputil
