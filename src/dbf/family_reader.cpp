/*
 * Opens a table of the dBase family: reads the header, settles which form it has, collects the
 * field descriptors and works out where fields and records lie. OpenFamilyTable runs the steps in
 * order, each building on the one before: form, descriptor list, field widths, field starts,
 * record width, record count. A file it cannot read ends in a refusal text instead. The header
 * length helpers state the same layout the other way round, from a number of fields to the length
 * expected.
 */
#include "dbf/family_reader.h"

#include <algorithm>

#include "dbf/header_layout.h"
#include "dbf/places.h"

namespace tputil {
namespace {

namespace layout = dbf_layout;

constexpr char kTerminator = 0x0D;
constexpr char kOtherTerminator = 0x0A;  // what some writers put in its place

struct FieldList {
  FieldTable fields;
  bool terminated = false;
};

// Only the Visual form fills start and flags from the block; in the plain form start stays 0 until
// LayOutFields sets it.
FieldEntry PlainDescriptor(std::string_view block, HeaderForm form) {
  namespace at = layout::descriptor;
  FieldEntry field;
  field.name = layout::Text(block, at::kName);
  field.type = block[at::kType.at];
  field.width = static_cast<int>(layout::Number(block, at::kWidth));
  field.decimals = static_cast<int>(layout::Number(block, at::kDecimals));
  if (form == HeaderForm::kVisual) {
    field.start = layout::Number(block, at::kOffset);
    field.flags = static_cast<unsigned>(layout::Number(block, at::kFlags));
  }
  return field;
}

FieldEntry Level7Descriptor(std::string_view block) {
  namespace at = layout::descriptor7;
  FieldEntry field;
  field.name = layout::Text(block, at::kName);
  field.type = block[at::kType.at];
  field.width = static_cast<int>(layout::Number(block, at::kWidth));
  field.decimals = static_cast<int>(layout::Number(block, at::kDecimals));
  return field;
}

// The descriptors from the end of the header's first part up to the
// terminator, within the header length and the file.
FieldList ReadFieldList(BlockFile& file, HeaderForm form, std::int64_t headerLength) {
  const bool level7 = form == HeaderForm::kLevel7;
  const auto size = static_cast<std::int64_t>(level7 ? layout::descriptor7::kLength : layout::descriptor::kLength);
  // Neither a header length beyond the file nor a file longer than its header can lead the loop
  // past real descriptors.
  const std::int64_t bound = std::min(headerLength, file.size());
  FieldList list;
  for (std::int64_t at = level7 ? layout::header::kLevel7Length : BlockFile::kBlockSize; at < bound; at += size) {
    const char first = file.ReadBytes(at, 1, places::kReadDescriptor)[0];
    // In a level-7 list 0x0A does not end the fields; there only 0x0D does.
    if (first == kTerminator || (!level7 && first == kOtherTerminator)) {
      list.terminated = true;
      break;
    }
    // A descriptor cut short by the bound is dropped, and the list counts as not terminated.
    if (at + size > bound) break;
    const std::string_view block = file.ReadBytes(at, static_cast<std::size_t>(size), places::kReadDescriptor);
    list.fields.push_back(level7 ? Level7Descriptor(block) : PlainDescriptor(block, form));
  }
  return list;
}

std::int64_t SumOfWidths(const FieldTable& fields) {
  // The 1 is the deletion flag in front of the data.
  std::int64_t sum = 1;
  for (const FieldEntry& field : fields) sum += field.width;
  return sum;
}

// Some writers keep a text field wider than 255 bytes with the high byte of
// its width in the decimals byte; taken so only where that makes the widths
// add up to the header's record width.
void TakeWideTextFields(FieldTable& fields, std::int64_t headerWidth) {
  // The widening is tried on a copy, so the fields stay as stored unless the sums below speak for
  // it.
  FieldTable wide = fields;
  for (FieldEntry& field : wide) {
    if (field.type != 'C' || field.decimals == 0) continue;
    // Width 44 with decimals 1 becomes 44 + 256 = 300.
    field.width += 256 * field.decimals;
    field.decimals = 0;
  }
  // Both conditions are needed: where the stored widths already add up, the decimals byte is left
  // alone.
  if (SumOfWidths(fields) != headerWidth && SumOfWidths(wide) == headerWidth) fields = std::move(wide);
}

// Where each field starts: where a Visual FoxPro descriptor says, when every
// one says it within the record; else one after the other.
std::int64_t LayOutFields(FieldTable& fields, bool stated) {
  // One field without a usable start discards the stated starts of all of them, so the two ways
  // are never mixed.
  for (const FieldEntry& field : fields) stated = stated && field.start >= 1;
  std::int64_t end = 1;
  for (FieldEntry& field : fields) {
    if (!stated) field.start = end;
    // Widths 10 and 5 laid end to end start at 1 and 11 and leave end at 16, the record width with
    // its deletion flag. The maximum matters for stated starts, which need not come in ascending
    // order.
    end = std::max(end, field.start + field.width);
  }
  return end;
}

// Writers differ on what level 4 of the version byte's low bits means: the
// level-7 layout, or dBase IV's 32-byte descriptors. The header length
// says which, where only one of them fits it.
HeaderForm FormOfLevel4(HeaderForm stated, std::int64_t headerLength) {
  const auto level7 = static_cast<std::int64_t>(layout::header::kLevel7Length);
  const auto size7 = static_cast<std::int64_t>(layout::descriptor7::kLength);
  const bool fits7 = headerLength > level7 && (headerLength - level7 - 1) % size7 == 0;
  const bool fits_plain = (headerLength - BlockFile::kBlockSize - 1) % BlockFile::kBlockSize == 0;
  // When both layouts fit, or neither does, the length settles nothing and the form from the
  // version byte stands.
  if (fits7 != fits_plain) return fits7 ? HeaderForm::kLevel7 : HeaderForm::kPlain;
  return stated;
}

std::string Refusal(unsigned char version, const std::string& why) {
  return VersionDescription(version) + why + "; not read";
}

}  // namespace

// First part, descriptors and one terminator byte, plus the backlink in the Visual form. A plain
// table with three fields takes 32 * 4 + 1 = 129 bytes.
std::int64_t HeaderLengthFor(const VersionFacts& facts, std::size_t fields) {
  const auto count = static_cast<std::int64_t>(fields);
  const auto backlink = static_cast<std::int64_t>(layout::kBacklinkLength);
  switch (facts.form) {
    case HeaderForm::kLevel7:
      return static_cast<std::int64_t>(layout::header::kLevel7Length + layout::descriptor7::kLength * fields) + 1;
    case HeaderForm::kVisual: return BlockFile::kBlockSize * (count + 1) + 1 + backlink;
    case HeaderForm::kPlain: break;
  }
  return BlockFile::kBlockSize * (count + 1) + 1;
}

bool HeaderLengthFits(const VersionFacts& facts, std::size_t fields, std::int64_t headerLength) {
  const std::int64_t expected = HeaderLengthFor(facts, fields);
  // A table whose memo is an .FPT may be longer by exactly one backlink; no other difference is
  // accepted.
  const bool fox_room =
      facts.memo == MemoLayout::kFpt && headerLength == expected + static_cast<std::int64_t>(layout::kBacklinkLength);
  return headerLength == expected || fox_room;
}

// Every refusal returns before state and fields are written, so they keep their former contents;
// callers go by opening.read.
TableOpening OpenFamilyTable(BlockFile& file, DatabaseState& state, FieldTable& fields, const FamilyOptions& options) {
  TableOpening opening;
  if (file.size() < BlockFile::kBlockSize) {
    opening.refusal = "no dBase file (shorter than a dBase header); not read";
    return opening;
  }
  const std::string_view header = file.ReadBytes(0, BlockFile::kBlockSize, places::kReadHeader);
  namespace at = layout::header;
  const auto version = static_cast<unsigned char>(layout::Number(header, at::kVersion));
  opening.facts = FactsOfVersion(version);
  if (!opening.facts.read) {
    opening.refusal = VersionDescription(version) + "; not read";
    return opening;
  }
  const std::int64_t count = layout::Number(header, at::kRecordCount);
  const std::int64_t headerLength = layout::Number(header, at::kHeaderLength);
  const std::int64_t headerWidth = layout::Number(header, at::kRecordWidth);
  const auto driver = static_cast<unsigned char>(layout::Number(header, at::kLanguageDriver));
  // Only the low three bits count, so 0x04 and 0x8C both come here. This must precede everything
  // that depends on the form, the first descriptor's place included.
  if ((version & 0x07) == 0x04) opening.facts.form = FormOfLevel4(opening.facts.form, headerLength);
  const HeaderForm form = opening.facts.form;
  const std::int64_t firstDescriptor =
      form == HeaderForm::kLevel7 ? static_cast<std::int64_t>(at::kLevel7Length) : BlockFile::kBlockSize;
  // The file size is tested as well because the level-7 first part, longer than the block read so
  // far, is read in full below.
  if (headerLength <= firstDescriptor || file.size() <= firstDescriptor) {
    opening.refusal = Refusal(version, " whose header holds no field list");
    return opening;
  }
  if (headerLength > file.size()) {
    opening.refusal = Refusal(version, " whose header runs past the end of the file");
    return opening;
  }
  if (form == HeaderForm::kLevel7) {
    opening.driverName = layout::Text(file.ReadBytes(0, at::kLevel7Length, places::kReadHeader), at::kDriverName);
  }

  FieldList list = ReadFieldList(file, form, headerLength);
  // Widths must be final before LayOutFields derives starts from them, and its result is in turn
  // needed to choose the width to read.
  TakeWideTextFields(list.fields, headerWidth);
  FileShape& shape = opening.shape;
  shape.fieldTerminator = list.terminated;
  shape.headerCount = count;
  shape.allRecords = options.allRecords;
  shape.headerWidth = headerWidth;
  shape.fieldsWidth = LayOutFields(list.fields, form == HeaderForm::kVisual);
  shape.readWidth = WidthToRead(headerWidth, shape.fieldsWidth, count, file.size() - headerLength);
  MeasureRecords(file, headerLength, shape);

  // The count kept is the one in shape after MeasureRecords, not the header's, which stays in
  // shape.headerCount.
  state.recordCount = shape.recordsRead;
  state.headerLength = headerLength;
  state.headerRecordWidth = headerWidth;
  state.languageDriver = driver;
  state.version = version;
  state.fieldCount = static_cast<int>(list.fields.size());
  // Uses the header's own count and width, even where other values are used for reading.
  state.estimatedFileLength = count * headerWidth + headerLength + 1;
  state.recordWidth = shape.readWidth;
  // ReadRecord's position arithmetic: record n from headerLength + (n - 1) width.
  state.readBase = headerLength + 33;
  fields = std::move(list.fields);
  opening.read = true;
  return opening;
}

}  // namespace tputil
