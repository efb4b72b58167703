#include "io/thrift_compact.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace tputil {
namespace {

using Type = CompactWriter::Type;

// Each case as the compact protocol lays it out byte by byte: header nibbles
// of id change and type, the long header when the change is not 1 to 15,
// zigzag varints, booleans in the header, nesting that restarts the ids.
TEST(CompactWriter, LaysOutFieldsAsTheProtocolHasThem) {
  struct Case {
    const char* what;
    std::function<void(CompactWriter&)> write;
    std::string bytes;
  };
  const Case cases[] = {
      {"small positive i32", [](CompactWriter& w) { w.I32(1, 1); }, "\x15\x02"},
      {"negative i32 zigzags", [](CompactWriter& w) { w.I32(1, -1); }, "\x15\x01"},
      {"varint of two bytes", [](CompactWriter& w) { w.I64(2, 300); }, std::string("\x26\xD8\x04")},
      {"id change of 16: long header", [](CompactWriter& w) { w.I32(16, 0); }, std::string("\x05\x20\x00", 3)},
      {"id going down: long header",
       [](CompactWriter& w) {
         w.I32(5, 0);
         w.I32(3, 0);
       },
       std::string("\x55\x00\x05\x06\x00", 5)},
      {"booleans in the header",
       [](CompactWriter& w) {
         w.Bool(1, true);
         w.Bool(2, false);
       },
       "\x11\x12"},
      {"binary", [](CompactWriter& w) { w.Binary(1, "ab"); },
       "\x18\x02"
       "ab"},
      {"byte", [](CompactWriter& w) { w.Byte(1, -1); }, "\x13\xFF"},
      {"double little-endian", [](CompactWriter& w) { w.Double(1, 1.0); },
       std::string("\x17\x00\x00\x00\x00\x00\x00\xF0\x3F", 9)},
      {"i64 extremes",
       [](CompactWriter& w) {
         w.I64(1, std::numeric_limits<std::int64_t>::min());
         w.I64(2, std::numeric_limits<std::int64_t>::max());
       },
       "\x16\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"
       "\x16\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01"},
      {"nested struct restarts the ids, and the outer ones go on",
       [](CompactWriter& w) {
         w.BeginStruct(4);
         w.I32(1, 7);
         w.EndStruct();
         w.I32(5, 0);
       },
       std::string("\x4C\x15\x0E\x00\x15\x00", 6)},
      {"short list",
       [](CompactWriter& w) {
         w.BeginList(1, Type::kI32, 3);
         for (int v : {1, 2, -3}) w.ElementI32(v);
       },
       "\x19\x35\x02\x04\x05"},
      {"list of structs",
       [](CompactWriter& w) {
         w.BeginList(2, Type::kStruct, 1);
         w.BeginElement();
         w.I32(1, 1);
         w.EndStruct();
         w.I32(3, 1);
       },
       std::string("\x29\x1C\x15\x02\x00\x15\x02", 7)},
  };
  for (const Case& c : cases) {
    CompactWriter writer;
    c.write(writer);
    writer.EndStruct();
    EXPECT_EQ(writer.Take(), c.bytes + '\0') << c.what;
  }
}

// A list of 15 or more has its size in a varint after the 0xF nibble.
TEST(CompactWriter, LongListHasItsSizeApart) {
  CompactWriter writer;
  writer.BeginList(1, Type::kBinary, 200);
  for (int i = 0; i < 200; ++i) writer.ElementBinary("x");
  std::string want = "\x19\xF8\xC8\x01";
  for (int i = 0; i < 200; ++i) want += "\x01x";
  EXPECT_EQ(writer.bytes(), want);
  EXPECT_EQ(writer.Take(), want);
  EXPECT_TRUE(writer.bytes().empty());
  // After Take the ids start again.
  writer.I32(1, 0);
  EXPECT_EQ(writer.bytes(), std::string("\x15\x00", 2));
}

}  // namespace
}  // namespace tputil
