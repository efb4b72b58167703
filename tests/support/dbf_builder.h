// The bytes of a dBase file, built from a list of fields and records, with
// knobs for the oddities real files and broken files show: dBase III by
// default, or the level-7 form (48-byte descriptors) or the Visual FoxPro
// form (field offsets and flags, a 263-byte backlink).
//
//   DbfBuilder b;
//   b.AddField("NAME", 'C', 10);
//   b.AddField("PAY", 'N', 8, 2);
//   b.AddRecord({"Smith", "1234.50"});
//   b.WriteTo(dir / "STAFF.DBF");
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tputil::testing {

class DbfBuilder {
 public:
  enum class Terminator { kCarriageReturn, kLineFeed, kNone };
  enum class Form { kPlain, kLevel7, kVisual };

  // `name` fills descriptor bytes 0-10, padded with NUL bytes; an 11th
  // character lands in the name terminator byte, as some writers leave it.
  // In the level-7 form the name has 32 bytes. `flags` are Visual FoxPro's.
  void AddField(std::string name, char type, int width, int decimals = 0, unsigned flags = 0);

  // One value per field, cut or padded to the field's width: right-aligned
  // for N and F fields, left-aligned for the others. The flag is "*" for a
  // deleted record, else a blank.
  void AddRecord(const std::vector<std::string>& values, bool deleted = false);

  // A record exactly as stored, its flag byte included; not checked against
  // the fields, so any width can be written.
  void AddRawRecord(std::string text);

  // Header byte 0.
  unsigned char version = 3;
  Form form = Form::kPlain;
  // The level-7 form's language-driver name, header bytes 32-63.
  std::string driverName;
  // Header bytes 4-7; the number of records added when unset.
  std::optional<std::uint32_t> recordCount;
  // Header bytes 8-9, also where the records are put: the header is padded
  // with NUL bytes up to it, or cut short. 32 (fields + 1) + 1 when unset
  // (without the terminator byte when there is none).
  std::optional<std::uint16_t> headerLength;
  // Header bytes 10-11; 1 + the sum of the widths when unset.
  std::optional<std::uint16_t> recordLength;
  // Header byte 29, the writer's word on the code page of the text.
  unsigned char languageDriver = 0;
  Terminator terminator = Terminator::kCarriageReturn;
  // Byte 26 after the last record.
  bool endOfFileMarker = true;
  // The file is cut to this many bytes, as a copy broken off would be.
  std::optional<std::size_t> truncateTo;

  std::size_t fieldCount() const { return fields_.size(); }
  // 1 + the sum of the widths.
  std::size_t RecordWidth() const;
  // Where record `number` (from 1) begins in the built bytes; past the last
  // record, where the next one would.
  std::size_t RecordOffset(std::int64_t number) const;

  std::string Build() const;
  void WriteTo(const std::string& path) const;

 private:
  struct Field {
    std::string name;
    char type;
    int width;
    int decimals;
    unsigned flags;
  };

  std::string Descriptor(const Field& field, std::size_t offset) const;

  std::size_t HeaderLength() const;

  std::vector<Field> fields_;
  std::vector<std::string> records_;
  // Where each record begins, counted from the first record's flag byte.
  std::vector<std::size_t> starts_;
  std::size_t recordBytes_ = 0;
};

}  // namespace tputil::testing
