// Structs in Thrift's compact protocol, written field by field: a field's
// header holds its type and the change of its id from the field before it
// in the same struct, integers are zigzag varints, a boolean field is all
// header. Enough for writers of files whose metadata is such structs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tputil {

class CompactWriter {
 public:
  enum class Type : std::uint8_t {
    kTrue = 1,
    kFalse = 2,
    kByte = 3,
    kI16 = 4,
    kI32 = 5,
    kI64 = 6,
    kDouble = 7,
    kBinary = 8,
    kList = 9,
    kStruct = 12,
  };

  // Fields of the struct open now; the writer starts inside the outermost.
  void Byte(int id, std::int8_t value);
  void I32(int id, std::int32_t value);
  void I64(int id, std::int64_t value);
  void Double(int id, double value);
  void Bool(int id, bool value);
  void Binary(int id, std::string_view bytes);
  void BeginStruct(int id);
  // A list field of `size` elements of type `element`, which follow as
  // Element... calls or, for structs, as BeginElement ... EndStruct.
  void BeginList(int id, Type element, std::size_t size);

  void ElementI32(std::int32_t value) { Varint(ZigZag(value)); }
  void ElementI64(std::int64_t value) { Varint(ZigZag(value)); }
  void ElementBinary(std::string_view bytes);
  void BeginElement();

  // Ends the struct open now, the outermost one too.
  void EndStruct();

  const std::string& bytes() const { return bytes_; }
  // The bytes so far, handed over; the writer starts again, empty.
  std::string Take();

 private:
  void Header(int id, Type type);
  void Varint(std::uint64_t value);
  static std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
  }

  std::string bytes_;
  int lastId_ = 0;
  std::vector<int> outerIds_;  // the last id of each struct around the open one
};

}  // namespace tputil
