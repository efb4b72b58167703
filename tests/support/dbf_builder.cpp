/*
 * Collects fields and records and lays them out as a dBase file: header, one descriptor per field,
 * terminator, records, end marker. Fields come first, since AddRecord cuts and pads by the list as
 * it stands. Building leaves the builder unchanged, so it can be built again after a knob is
 * turned. A knob that is set goes into the header as given, even where it contradicts the records.
 */
#include "support/dbf_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace tputil::testing {
namespace {

// Low byte first, as dBase headers store numbers: 97 in two bytes is 61 00 in hex. Bytes above
// `size` are dropped, and `bytes` must already reach that far.
void PutUnsigned(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

void DbfBuilder::AddField(std::string name, char type, int width, int decimals, unsigned flags) {
  fields_.push_back({std::move(name), type, width, decimals, flags});
}

void DbfBuilder::AddRecord(const std::vector<std::string>& values, bool deleted) {
  std::string text(1, deleted ? '*' : ' ');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto width = static_cast<std::size_t>(fields_[i].width);
    // A field without a value becomes all blanks; values beyond the last field are ignored.
    std::string value = i < values.size() ? values[i].substr(0, width) : std::string();
    const std::string padding(width - value.size(), ' ');
    const bool numeric = fields_[i].type == 'N' || fields_[i].type == 'F';
    text += numeric ? padding + value : value + padding;
  }
  AddRawRecord(std::move(text));
}

void DbfBuilder::AddRawRecord(std::string text) {
  // Noted before the sum grows, so raw records of uneven width still get their true offsets.
  starts_.push_back(recordBytes_);
  recordBytes_ += text.size();
  records_.push_back(std::move(text));
}

std::size_t DbfBuilder::RecordWidth() const {
  std::size_t width = 1;
  for (const Field& field : fields_) width += static_cast<std::size_t>(field.width);
  return width;
}

std::size_t DbfBuilder::HeaderLength() const {
  if (headerLength) return *headerLength;
  const std::size_t terminated = terminator == Terminator::kNone ? 0 : 1;
  // Two fields and a terminator give 68 + 96 + 1 = 165 bytes.
  if (form == Form::kLevel7) return 68 + 48 * fields_.size() + terminated;
  // Two fields and a terminator give 96 + 1 = 97 bytes, or 360 with the backlink.
  return 32 * (fields_.size() + 1) + terminated + (form == Form::kVisual ? 263 : 0);
}

std::size_t DbfBuilder::RecordOffset(std::int64_t number) const {
  const auto index = static_cast<std::size_t>(number - 1);
  return HeaderLength() + (index < starts_.size() ? starts_[index] : recordBytes_);
}

std::string DbfBuilder::Build() const {
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(version);
  bytes[1] = 124;  // last updated 2024-03-15
  bytes[2] = 3;
  bytes[3] = 15;
  PutUnsigned(bytes, 4, recordCount.value_or(static_cast<std::uint32_t>(records_.size())), 4);
  PutUnsigned(bytes, 8, static_cast<std::uint32_t>(HeaderLength()), 2);
  PutUnsigned(bytes, 10, recordLength.value_or(static_cast<std::uint16_t>(RecordWidth())), 2);
  bytes[29] = static_cast<char>(languageDriver);

  if (form == Form::kLevel7) {
    bytes += driverName.substr(0, 32);
    bytes.resize(68, '\0');
  }
  // Offset 0 in a record is its flag byte, so the first field begins at 1.
  std::size_t offset = 1;
  for (const Field& field : fields_) {
    bytes += Descriptor(field, offset);
    offset += static_cast<std::size_t>(field.width);
  }
  if (terminator == Terminator::kCarriageReturn) bytes += '\r';
  if (terminator == Terminator::kLineFeed) bytes += '\n';

  // Pads with NUL bytes, which also makes the empty backlink; a shorter set length cuts into the
  // descriptors instead.
  bytes.resize(HeaderLength(), '\0');
  for (const std::string& record : records_) bytes += record;
  if (endOfFileMarker) bytes += '\x1A';
  // Only ever shortens: a limit beyond the end adds nothing.
  if (truncateTo && *truncateTo < bytes.size()) bytes.resize(*truncateTo);
  return bytes;
}

std::string DbfBuilder::Descriptor(const Field& field, std::size_t offset) const {
  if (form == Form::kLevel7) {
    std::string descriptor(48, '\0');
    descriptor.replace(0, std::min<std::size_t>(field.name.size(), 32), field.name.substr(0, 32));
    descriptor[32] = field.type;
    descriptor[33] = static_cast<char>(field.width);
    descriptor[34] = static_cast<char>(field.decimals);
    return descriptor;
  }
  std::string descriptor(32, '\0');
  descriptor.replace(0, std::min<std::size_t>(field.name.size(), 11), field.name.substr(0, 11));
  descriptor[11] = field.type;
  if (form == Form::kVisual) PutUnsigned(descriptor, 12, static_cast<std::uint32_t>(offset), 4);
  descriptor[16] = static_cast<char>(field.width);
  descriptor[17] = static_cast<char>(field.decimals);
  descriptor[18] = static_cast<char>(field.flags);
  return descriptor;
}

void DbfBuilder::WriteTo(const std::string& path) const {
  const std::string bytes = Build();
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing brings a failed write to light here; a file that could not be opened fails the same
  // check.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace tputil::testing
