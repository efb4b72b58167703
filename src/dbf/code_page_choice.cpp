#include "dbf/code_page_choice.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <vector>

#include "dbf/file_beside.h"
#include "dbf/header_layout.h"
#include "dbf/record_stretches.h"
#include "io/byte_words.h"
#include "io/utf8.h"

namespace tputil {
namespace {

// A .cpg holds one short line; more is no code page's name.
constexpr std::size_t kLongestCpg = 64;

// Whether any byte of `bytes` is above 0x7F, eight at a time.
bool AnyHighByte(std::string_view bytes) {
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    if ((words::Load(bytes.data() + at) & words::kHighs) != 0) return true;
  }
  for (; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) >= 0x80) return true;
  }
  return false;
}

bool IsTextField(const FieldEntry& field) {
  return field.type == 'C' && (field.flags & dbf_layout::field_flag::kBinary) == 0 && field.width > 0;
}

// Whether the text fields of every record look like UTF-8, with at least one
// byte above 0x7F among them; the records judged side by side in stretches.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields) {
  struct Judge {
    bool seen = false;
  };
  struct Nothing {
    void Clear() {}
  };
  const StretchPlan plan = PlanStretches(state.recordCount, state.recordWidth, 1 << 20, 8);
  std::vector<Judge> judges(static_cast<std::size_t>(std::max(plan.workers, 1)));
  std::atomic<bool> valid = true;  // until any stretch finds otherwise
  WalkInStretches<Nothing>(
      file, state, plan, judges,
      [&](Judge& judge, Nothing&, std::string_view record) {
        if (!valid.load(std::memory_order_relaxed) || record.size() < static_cast<std::size_t>(state.recordWidth)) {
          return;
        }
        if (!AnyHighByte(record)) return;  // ASCII alone, as most records are: nothing to judge
        for (const FieldEntry& field : fields) {
          if (!IsTextField(field) || static_cast<std::size_t>(field.start + field.width) > record.size()) continue;
          if (!UpperBytesAreUtf8(
                  record.substr(static_cast<std::size_t>(field.start), static_cast<std::size_t>(field.width)),
                  judge.seen)) {
            valid = false;
            return;
          }
        }
      },
      [](Nothing&) {});
  return valid && std::any_of(judges.begin(), judges.end(), [](const Judge& judge) { return judge.seen; });
}

}  // namespace

bool UpperBytesAreUtf8(std::string_view text, bool& seen) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Most text is ASCII: eight bytes without a high bit at a time.
    if (text.size() - at >= 8 && (words::Load(text.data() + at) & words::kHighs) == 0) {
      at += 8;
      continue;
    }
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
