// Reference numbers of the places in the export features that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kSdfFileOpen = 401;
inline constexpr int kSdfDatabaseChannel = 402;
inline constexpr int kDescriptionFileOpen = 411;
inline constexpr int kStructureFileOpen = 421;

}  // namespace tputil::places
