// The numeric value of a typed text, and what the program does with it: the
// rounding into a 16-bit integer and the printed form of a whole number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "io/failure.h"
#include "io/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = tputil::NumericValue(text);

  // Both forms of the rounding agree on what fits.
  std::int16_t fitted = 0;
  const bool fits = tputil::FitsInteger16(value, fitted);
  try {
    if (tputil::ToInteger16(value, 1) != fitted || !fits) std::abort();
  } catch (const tputil::Failure& failure) {
    if (fits || failure.kind() != tputil::FailureCode::kOverflow) std::abort();
  }
  if (fits && std::fabs(value - fitted) > 0.5) std::abort();

  // A whole number printed reads back as itself.
  if (size >= sizeof(std::int64_t)) {
    std::int64_t whole = 0;
    std::memcpy(&whole, data, sizeof whole);
    whole %= (std::int64_t{1} << 53);
    if (tputil::NumericValue(tputil::NumberText(whole)) != static_cast<double>(whole)) std::abort();
  }
  return 0;
}
