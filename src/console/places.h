// Reference numbers of the places in the console that raise failures, in the
// range it shares with files and devices (io/places.h): 100-199.
#pragma once

namespace tputil::places {

inline constexpr int kSetColours = 101;
inline constexpr int kLocate = 102;

}  // namespace tputil::places
