#include "dbf/code_page_choice.h"

#include <algorithm>
#include <fstream>

#include "dbf/file_beside.h"
#include "dbf/header_layout.h"
#include "dbf/record_stretches.h"
#include "dbf/record_walk.h"
#include "io/byte_words.h"
#include "io/utf8.h"

namespace tputil {
namespace {

// A .cpg holds one short line; more is no code page's name.
constexpr std::size_t kLongestCpg = 64;

// A large file's text is looked at in stretches of about this many bytes,
// on up to this many threads.
constexpr std::size_t kStretchBytes = 1 << 20;
constexpr int kMostWorkers = 8;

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

// What a stretch of records says.
struct Utf8Stretch {
  bool valid = true;
  bool seen = false;
  void Clear() {
    valid = true;
    seen = false;
  }
};
struct NoWorker {};  // a thread keeps nothing from stretch to stretch
struct NotUtf8 {};   // ends the walk

// TextLooksUtf8 for a file with no memos to look at, in stretches side by
// side: whether every stretch looks like UTF-8 and one has a byte above 0x7F.
bool TextLooksUtf8InStretches(BlockFile& file, const DatabaseState& state, const FieldTable& fields,
                              const StretchPlan& plan) {
  std::vector<NoWorker> workers(static_cast<std::size_t>(plan.workers));
  bool seen = false;
  try {
    WalkInStretches<Utf8Stretch>(
        file, state, plan, workers,
        [&fields](NoWorker&, Utf8Stretch& stretch, std::string_view record) {
          if (!stretch.valid || FirstHighByte(record) == record.size()) return;
          stretch.valid = RecordLooksUtf8(record, fields, nullptr, stretch.seen);
        },
        [&seen](Utf8Stretch& stretch) {
          if (!stretch.valid) throw NotUtf8{};
          seen = seen || stretch.seen;
        });
  } catch (const NotUtf8&) {
    return false;
  }
  return seen;
}

}  // namespace

// Eight bytes at a time.
std::size_t FirstHighByte(std::string_view bytes) {
  std::size_t at = 0;
  // Four words a test, where none of them has one.
  for (; at + 32 <= bytes.size(); at += 32) {
    const char* p = bytes.data() + at;
    if (((words::Load(p) | words::Load(p + 8) | words::Load(p + 16) | words::Load(p + 24)) & words::kHighs) != 0) break;
  }
  for (; at + 8 <= bytes.size(); at += 8) {
    if ((words::Load(bytes.data() + at) & words::kHighs) != 0) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

// Whether the text and memo fields of every record look like UTF-8, with at
// least one byte above 0x7F among them. The walk stops at the first record
// that does not.
bool TextLooksUtf8(BlockFile& file, const DatabaseState& state, const FieldTable& fields, MemoFile* memo) {
  bool seen = false;
  CurrentRecord scratch;
  const auto width = static_cast<std::size_t>(state.recordWidth);
  const bool memos =
      memo && std::any_of(fields.begin(), fields.end(), [](const FieldEntry& f) { return HoldsText(f, true); });
  // Memos are read one by one from the memo file, on this thread.
  if (const StretchPlan plan = PlanStretches(state.recordCount, state.recordWidth, kStretchBytes, kMostWorkers);
      !memos && plan.workers > 0) {
    return TextLooksUtf8InStretches(file, state, fields, plan);
  }
  const bool valid = ForEachRecordRun(file, state, scratch, 1, [&](std::int64_t, std::string_view records) {
    // Most text is ASCII: a read of records with no byte above 0x7F at all,
    // and no memo to look at, says nothing.
    const auto whole = static_cast<std::int64_t>(records.size() / width);
    if (!memos && FirstHighByte(records) == records.size()) return RecordsTaken{std::max<std::int64_t>(whole, 1), true};
    std::int64_t taken = 0;
    for (std::size_t at = 0; at + width <= records.size(); at += width) {
      ++taken;
      if (!RecordLooksUtf8(records.substr(at, width), fields, memo, seen)) return RecordsTaken{taken, false};
    }
    return RecordsTaken{std::max<std::int64_t>(taken, 1), true};
  });
  return valid && seen;
}

bool UpperBytesAreUtf8(std::string_view text, bool& seen) {
  std::size_t at = 0;
  while (at < text.size()) {
    at += FirstHighByte(text.substr(at));
    if (at == text.size()) break;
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

std::optional<CodePage> CodePageOfClues(const CodePageClues& clues) {
  if (clues.given) return CodePageNamed(*clues.given);
  const CodePage byDriver = CodePageOfDriver(clues.driver);
  if (byDriver.source == CodePageSource::kDeclared) return byDriver;
  if (std::optional<CodePage> byName = CodePageOfDriverName(clues.driverName)) return *byName;
  return CodePageBeside(clues.database);
}

CodePage CodePageWithoutUtf8(const CodePageClues& clues) { return CodePageOfDriver(clues.driver); }

CodePage ChooseCodePage(const CodePageClues& clues, BlockFile& file, const DatabaseState& state,
                        const FieldTable& fields, MemoFile* memo) {
  if (std::optional<CodePage> clued = CodePageOfClues(clues)) return *clued;
  if (TextLooksUtf8(file, state, fields, memo)) return {"UTF-8", false, CodePageSource::kLooksUtf8};
  return CodePageWithoutUtf8(clues);
}

}  // namespace tputil
