// Doubles as a transport file's numbers, byte for byte as ReadStat's own
// transport writer makes them.
#include "native/xport_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tputil {
namespace xport_numbers_test {

using Bytes = std::array<unsigned char, 8>;

Bytes Ours(double value) {
  Bytes bytes;
  XportNumber(value, bytes.data());
  return bytes;
}

ssize_t Discard(const void*, size_t length, void*) { return static_cast<ssize_t>(length); }

// ReadStat's own writing of a double into a transport file's row, as its
// transport writer sets it up.
class LibraryConversion {
 public:
  LibraryConversion() : writer_(readstat_writer_init()) {
    readstat_set_data_writer(writer_, Discard);
    variable_ = readstat_add_variable(writer_, "X", READSTAT_TYPE_DOUBLE, 8);
    readstat_writer_set_file_format_version(writer_, 5);
    readstat_writer_set_table_name(writer_, "T");
    // The variables' widths are set as the first row begins.
    ok_ =
        readstat_begin_writing_xport(writer_, nullptr, 1) == READSTAT_OK && readstat_begin_row(writer_) == READSTAT_OK;
  }
  ~LibraryConversion() { readstat_writer_free(writer_); }
  bool ok() const { return ok_ && writer_->callbacks.write_double != nullptr; }

  Bytes operator()(double value) const {
    Bytes bytes{};
    writer_->callbacks.write_double(bytes.data(), variable_, value);
    return bytes;
  }

 private:
  readstat_writer_t* writer_;
  readstat_variable_t* variable_ = nullptr;
  bool ok_ = false;
};

TEST(XportNumbers, TheFormatsOwnEncodings) {
  struct Case {
    double value;
    Bytes bytes;
  };
  const Case cases[] = {
      {1, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
      {-1, {0xC1, 0x10, 0, 0, 0, 0, 0, 0}},
      {100, {0x42, 0x64, 0, 0, 0, 0, 0, 0}},
      {0.5, {0x40, 0x80, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1e-300, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1e300, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {-std::numeric_limits<double>::infinity(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ours(c.value), c.bytes) << c.value;
}

TEST(XportNumbers, AsReadStatsOwnConversionForEveryKindOfDouble) {
  const LibraryConversion library;
  ASSERT_TRUE(library.ok());
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -2.5,
                                12345678.91,
                                -99999999.99,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                std::bit_cast<double>(std::uint64_t{0xFFFF2D0000000000}),  // a missing ".Z"
                                std::bit_cast<double>(std::uint64_t{0xFFFFBE0000000000})};
  // Around the edges of the exponent the format holds, each in its four
  // shifts, and random bit patterns of every exponent.
  for (int exponent = -264; exponent <= 252; exponent += exponent < -250 || exponent > 240 ? 1 : 37) {
    for (const double fraction : {1.0, 1.5, 1.9999999999999998}) values.push_back(std::ldexp(fraction, exponent));
  }
  std::mt19937_64 random(26);
  for (int i = 0; i < 100'000; ++i) values.push_back(std::bit_cast<double>(random()));
  for (const double value : values) {
    ASSERT_EQ(Ours(value), library(value)) << std::hex << std::bit_cast<std::uint64_t>(value);
  }
}

}  // namespace xport_numbers_test
}  // namespace tputil
