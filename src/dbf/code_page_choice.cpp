#include "dbf/code_page_choice.h"

#include <algorithm>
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

// Whether the text and memo fields of `record` look like UTF-8, setting
// `seen` at a byte above 0x7F.
bool RecordLooksUtf8(std::string_view record, const FieldTable& fields, MemoFile* memo, bool& seen) {
  for (const FieldEntry& field : fields) {
    const bool in_memo = memo && HoldsText(field, true);
    if (!in_memo && !HoldsText(field, false)) continue;
    if (static_cast<std::size_t>(field.start + field.width) > record.size()) continue;
    const std::string_view stored =
        record.substr(static_cast<std::size_t>(field.start), static_cast<std::size_t>(field.width));
    if (!in_memo) {
      if (!UpperBytesAreUtf8(stored, seen)) return false;
    } else if (const std::optional<std::string> text = MemoFile::TextIn(memo, stored)) {
      if (!UpperBytesAreUtf8(*text, seen)) return false;
    }
  }
  return true;
}

// Whether the text and memo fields of every record look like UTF-8, with at
// least one byte above 0x7F among them. The walk stops at the first record
// that does not.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields, MemoFile* memo) {
  bool seen = false;
  CurrentRecord scratch;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  const bool valid = ForEachRecordRun(file, state, scratch, 1, [&](std::int64_t, std::string_view records) {
    std::int64_t taken = 0;
    for (std::size_t at = 0; at + width <= records.size(); at += width) {
      ++taken;
      if (!RecordLooksUtf8(records.substr(at, width), fields, memo, seen)) return RecordsTaken{taken, false};
    }
    return RecordsTaken{std::max<std::int64_t>(taken, 1), true};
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
