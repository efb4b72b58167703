/*
 * Appends each field as a header and a value to one growing string. Header measures each id
 * against lastId_, and outerIds_ stacks the last ids of the structs around the open one, so each
 * BeginStruct or BeginElement needs its own EndStruct. Take hands the string over and resets this
 * state.
 */
#include "io/thrift_compact.h"

#include <bit>
#include <cstring>

namespace tputil {

void CompactWriter::Header(int id, Type type) {
  const int delta = id - lastId_;
  // A step of 1 to 15 shares the byte with the type: id 4 as kI32 after id 1 gives 0x35. Otherwise
  // the high four bits stay zero, and the whole id follows.
  if (delta > 0 && delta <= 15) {
    bytes_ += static_cast<char>((delta << 4) | static_cast<int>(type));
  } else {
    bytes_ += static_cast<char>(type);
    Varint(ZigZag(id));
  }
  lastId_ = id;
}

void CompactWriter::Varint(std::uint64_t value) {
  // Seven bits go out per byte, lowest first, the top bit set while more follow: 300 becomes AC
  // 02.
  while (value >= 0x80) {
    bytes_ += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  bytes_ += static_cast<char>(value);
}

void CompactWriter::Byte(int id, std::int8_t value) {
  Header(id, Type::kByte);
  bytes_ += static_cast<char>(value);
}

void CompactWriter::I32(int id, std::int32_t value) {
  Header(id, Type::kI32);
  Varint(ZigZag(value));
}

void CompactWriter::I64(int id, std::int64_t value) {
  Header(id, Type::kI64);
  Varint(ZigZag(value));
}

void CompactWriter::Double(int id, double value) {
  Header(id, Type::kDouble);
  char little[8];
  std::memcpy(little, &value, 8);
  static_assert(std::endian::native == std::endian::little, "a double goes out in the machine's byte order");
  bytes_.append(little, 8);
}

void CompactWriter::Bool(int id, bool value) { Header(id, value ? Type::kTrue : Type::kFalse); }

void CompactWriter::Binary(int id, std::string_view bytes) {
  Header(id, Type::kBinary);
  ElementBinary(bytes);
}

void CompactWriter::ElementBinary(std::string_view bytes) {
  Varint(bytes.size());
  bytes_ += bytes;
}

void CompactWriter::BeginStruct(int id) {
  Header(id, Type::kStruct);
  BeginElement();
}

void CompactWriter::BeginElement() {
  // The outer id is kept so that the field after EndStruct takes its step from there, not from the
  // inner struct's last field.
  outerIds_.push_back(lastId_);
  lastId_ = 0;
}

void CompactWriter::BeginList(int id, Type element, std::size_t size) {
  Header(id, Type::kList);
  // A size of 15 takes the long form too, because 15 in the high bits marks a size that follows.
  if (size < 15) {
    bytes_ += static_cast<char>((size << 4) | static_cast<std::size_t>(element));
  } else {
    bytes_ += static_cast<char>(0xF0 | static_cast<int>(element));
    Varint(size);
  }
}

void CompactWriter::EndStruct() {
  // The zero byte stands where the next field's header would and tells a reader that the struct is
  // over.
  bytes_ += '\0';
  if (outerIds_.empty()) {
    lastId_ = 0;
    return;
  }
  lastId_ = outerIds_.back();
  outerIds_.pop_back();
}

std::string CompactWriter::Take() {
  std::string taken = std::move(bytes_);
  bytes_.clear();
  lastId_ = 0;
  outerIds_.clear();
  return taken;
}

}  // namespace tputil
