// Reference numbers of the places in the table reader that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kReadHeader = 201;
inline constexpr int kReadDescriptor = 202;
inline constexpr int kReadRecord = 210;

}  // namespace tputil::places
