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

bool IsTextField(const FieldEntry& field) {
  return field.type == 'C' && (field.flags & dbf_layout::field_flag::kBinary) == 0 && field.width > 0;
}

// Whether the text fields of every record look like UTF-8, with at least one
// byte above 0x7F among them.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields) {
  bool seen = false;
  bool valid = true;
  ForEachRecord(file, state, [&](std::string_view record) {
    if (!valid || record.size() < static_cast<std::size_t>(state.recordWidth)) return;
    for (const FieldEntry& field : fields) {
      if (!IsTextField(field) || static_cast<std::size_t>(field.start + field.width) > record.size()) continue;
      if (!UpperBytesAreUtf8(
              record.substr(static_cast<std::size_t>(field.start), static_cast<std::size_t>(field.width)), seen)) {
        valid = false;
        return;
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
                        const FieldTable& fields) {
  if (clues.given) return CodePageNamed(*clues.given);
  const CodePage byDriver = CodePageOfDriver(clues.driver);
  if (byDriver.source == CodePageSource::kDeclared) return byDriver;
  if (std::optional<CodePage> byName = CodePageOfDriverName(clues.driverName)) return *byName;
  if (std::optional<CodePage> beside = CodePageBeside(clues.database)) return *beside;
  if (TextLooksUtf8(file, state, fields)) return {"UTF-8", false, CodePageSource::kLooksUtf8};
  return byDriver;
}

}  // namespace tputil
