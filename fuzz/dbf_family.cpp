// A database of any form of the family and a memo file beside it, read by
// the family reader, every value decoded by its kind and every memo looked
// up, as the batch forms do. The first byte picks the memo layout; the rest
// is split in two at a point the second byte picks: the table, then the
// memo file.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbf/family_reader.h"
#include "dbf/family_values.h"
#include "dbf/memo_file.h"
#include "dbf/record_walk.h"
#include "fuzz/scratch.h"
#include "io/failure.h"

namespace {

// Applied only after the shape checks, so those still see the full record counts while the
// decoding per input stays bounded.
constexpr std::int64_t kMostRecords = 256;

// Decoded values are thrown away: what counts is that arbitrary stored bytes can be decoded at
// all, and that date-times and memos which do decode keep within their limits.
void DecodeField(const tputil::FieldEntry& field, tputil::HeaderForm form, std::string_view stored,
                 tputil::MemoFile* memo) {
  using tputil::FamilyKind;
  switch (tputil::FamilyKindOf(field, form)) {
    case FamilyKind::kInteger: static_cast<void>(tputil::IntegerOf(stored, form)); break;
    case FamilyKind::kDouble: static_cast<void>(tputil::DoubleOf(stored, field.type)); break;
    case FamilyKind::kCurrency:
      if (const auto amount = tputil::CurrencyOf(stored)) static_cast<void>(tputil::CurrencyText(*amount));
      break;
    case FamilyKind::kDateTime:
      if (const auto at = tputil::DateTimeOf(stored, field.type)) {
        // A day has 24 * 60 * 60 * 1000 milliseconds, so 86,399,999 is the last one accepted.
        if (at->millisecond < 0 || at->millisecond >= 86'400'000) std::abort();
        static_cast<void>(tputil::IsoText(*at));
      }
      break;
    case FamilyKind::kMemo:
    case FamilyKind::kBinaryMemo:
      if (const auto text = tputil::MemoFile::TextIn(memo, stored)) {
        if (text->size() > tputil::MemoFile::kLongestMemo) std::abort();
      }
      break;
    default: break;
  }
}

void ReadEverything(const std::string& table, tputil::MemoLayout layout) {
  tputil::BlockFile file(table, 1, tputil::NameLookup::kExact);
  tputil::Database db;
  const tputil::TableOpening opening = tputil::OpenFamilyTable(file, db.state, db.fields, {true});
  if (!opening.read) return;
  const tputil::FileShape& shape = opening.shape;
  if (shape.recordsRead > shape.recordsHeld || db.state.recordWidth < 1) std::abort();
  // The records held must lie wholly within the file: a header of 321 bytes and 3 records of 91
  // need at least 594 bytes.
  if (db.state.headerLength + shape.recordsHeld * db.state.recordWidth > file.size()) std::abort();
  for (const tputil::FieldEntry& field : db.fields) {
    // Byte 0 of a record belongs to no field. With a record width of 91, a field of 9 may start at
    // 82 but not at 83; the substr below relies on this.
    if (field.start < 1 || field.start + field.width > db.state.recordWidth) std::abort();
  }
  static_cast<void>(tputil::ShapeFindings(shape));
  const auto memo = tputil::MemoFile::Beside(table, layout);
  const tputil::NullFlags nulls(db.fields);
  db.state.recordCount = std::min(db.state.recordCount, kMostRecords);
  tputil::ForEachRecord(file, db.state, [&](std::string_view record) {
    for (std::size_t i = 0; i < db.fields.size(); ++i) {
      const tputil::FieldEntry& field = db.fields[i];
      // The null flags are looked up by the field's position in the table, hence the loop by
      // index.
      if (nulls.any() && nulls.IsNull(record, i)) continue;
      const std::string_view stored =
          field.type == 'V' && nulls.any() ? nulls.Value(record, i) : record.substr(field.start, field.width);
      DecodeField(field, opening.facts.form, stored, memo.get());
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  tputil::fuzzing::EnterScratchFolder();
  const tputil::MemoLayout layouts[] = {tputil::MemoLayout::kDbtLevel3, tputil::MemoLayout::kDbtLevel4,
                                        tputil::MemoLayout::kFpt, tputil::MemoLayout::kNone};
  const tputil::MemoLayout layout = layouts[data[0] % 4];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Multiplying first keeps the fraction: of 1000 bytes, 51 gives the table 200 and the memo file
  // 800. 0 leaves the table empty, 255 the memo file.
  const std::size_t split = rest.size() * data[1] / 255;
  tputil::fuzzing::WriteFile("T.DBF", rest.substr(0, split));
  tputil::fuzzing::WriteFile(layout == tputil::MemoLayout::kFpt ? "T.FPT" : "T.DBT", rest.substr(split));
  try {
    ReadEverything("T.DBF", layout);
  } catch (const tputil::Failure&) {
  }
  return 0;
}
