// What a terminal sends back to the picture questions, read as its answers:
// every number stays within what a real screen can be.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/graphics_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tputil::ProbeReplies replies = tputil::ReadProbeReplies(bytes);
  const auto within = [](int value, int largest) { return value >= 0 && value <= largest; };
  if (!within(replies.cellWidth, tputil::kLargestCellPixels) ||
      !within(replies.cellHeight, tputil::kLargestCellPixels) ||
      !within(replies.maxWidth, tputil::kLargestScreenPixels) ||
      !within(replies.maxHeight, tputil::kLargestScreenPixels)) {
    std::abort();
  }
  // Nothing is made up: what is kept as typed came in.
  if (replies.typed.size() > size) std::abort();
  return 0;
}
