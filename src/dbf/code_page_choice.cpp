#include "dbf/code_page_choice.h"

#include <fstream>

#include "dbf/file_beside.h"
#include "dbf/header_layout.h"
#include "dbf/record_walk.h"
#include "io/utf8.h"

namespace tputil {
namespace {

// A .cpg holds one short line; more is no code page's name.
constexpr std::size_t kLongestCpg = 64;

bool HoldsText(const FieldEntry& field, bool memo) {
  return field.type == (memo ? 'M' : 'C') && (field.flags & dbf_layout::field_flag::kBinary) == 0 && field.width > 0;
}

// Whether the text and memo fields of every record look like UTF-8, with at
// least one byte above 0x7F among them.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields, MemoFile* memo) {
  bool seen = false;
  bool valid = true;
  ForEachRecord(file, state, [&](std::string_view record) {
    for (const FieldEntry& field : fields) {
      const bool in_memo = memo && HoldsText(field, true);
      if (!valid || (!in_memo && !HoldsText(field, false))) continue;
      if (static_cast<std::size_t>(field.start + field.width) > record.size()) continue;
      const std::string_view stored =
          record.substr(static_cast<std::size_t>(field.start), static_cast<std::size_t>(field.width));
      if (in_memo) {
        const std::optional<std::string> text = MemoFile::TextIn(memo, stored);
        valid = !text || UpperBytesAreUtf8(*text, seen);
      } else {
        valid = UpperBytesAreUtf8(stored, seen);
      }
    }
  });
  return valid && seen;
}

}  // namespace

bool UpperBytesAreUtf8(std::string_view text, bool& seen) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Character character = DecodeUtf8Character(text.substr(at));
    if (character.kind != Utf8Character::Kind::kWhole) return false;
    seen = true;
    at += character.length;
  }
  return true;
}

std::optional<CodePage> CodePageBeside(const std::string& database) {
  const std::optional<std::string> cpg = FileBeside(database, ".cpg");
  if (!cpg || !IsRegularFile(*cpg)) return std::nullopt;
  std::ifstream in(*cpg, std::ios::binary);
  std::string text(kLongestCpg, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return CodePageOfCpg(text);
}

CodePage ChooseCodePage(const CodePageClues& clues, BlockFile& file, const DatabaseState& state,
                        const FieldTable& fields, MemoFile* memo) {
  if (clues.given) return CodePageNamed(*clues.given);
  const CodePage byDriver = CodePageOfDriver(clues.driver);
  if (byDriver.source == CodePageSource::kDeclared) return byDriver;
  if (std::optional<CodePage> byName = CodePageOfDriverName(clues.driverName)) return *byName;
  if (std::optional<CodePage> beside = CodePageBeside(clues.database)) return *beside;
  if (TextLooksUtf8(file, state, fields, memo)) return {"UTF-8", false, CodePageSource::kLooksUtf8};
  return byDriver;
}

}  // namespace tputil
