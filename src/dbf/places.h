// Reference numbers of the places in the table reader and the memo file
// that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kReadHeader = 201;
inline constexpr int kReadDescriptor = 202;
inline constexpr int kReadRecord = 210;
inline constexpr int kOpenMemo = 231;
inline constexpr int kReadMemo = 232;

}  // namespace tputil::places
