// Reference numbers of the places in the shell that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kHandOverOpen = 301;
inline constexpr int kHandOverRead = 302;
inline constexpr int kHandOverDelete = 303;
inline constexpr int kConfigurationOpen = 310;
inline constexpr int kConfigurationPath = 311;
inline constexpr int kConfigurationMode = 312;
inline constexpr int kDatabaseListing = 320;
inline constexpr int kExistenceTest = 330;
inline constexpr int kOpenDatabase = 331;
inline constexpr int kHandOverCreate = 340;
inline constexpr int kHandOverName = 342;

}  // namespace tputil::places
