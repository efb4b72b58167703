// Reference numbers of the places in the report that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kReportDestination = 501;
inline constexpr int kReportFileOpen = 502;
inline constexpr int kRecordChoice = 510;
inline constexpr int kMatchCriterion = 511;
inline constexpr int kFieldList = 520;
inline constexpr int kReportDatabaseChannel = 530;
inline constexpr int kReportFileChannel = 531;
inline constexpr int kDatabaseChanged = 540;

}  // namespace tputil::places
