// Reference numbers of the places in the native files' writers that raise
// failures.
#pragma once

namespace tputil::places {

inline constexpr int kNativeWriterStart = 901;
inline constexpr int kNativeWriterRow = 902;
inline constexpr int kNativeWriterEnd = 903;
inline constexpr int kNativeLongTexts = 904;

}  // namespace tputil::places
