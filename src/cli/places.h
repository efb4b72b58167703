// Reference numbers of the places in the command line's batch work that
// raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kBatchOpenDatabase = 801;
inline constexpr int kBatchReadDatabase = 802;
inline constexpr int kBatchSdfFile = 811;
inline constexpr int kBatchLayoutFile = 812;
inline constexpr int kBatchReaderFile = 813;
inline constexpr int kBatchStructureFile = 821;
inline constexpr int kBatchNativeFile = 833;

}  // namespace tputil::places
