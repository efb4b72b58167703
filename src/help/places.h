// Reference numbers of the places in the help viewer that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kHelpOpen = 601;
inline constexpr int kHelpTitle = 602;
inline constexpr int kHelpTitleColumn = 603;
inline constexpr int kHelpIndexLine = 604;
inline constexpr int kHelpIndexComma = 605;
inline constexpr int kHelpScreenNumber = 606;
inline constexpr int kHelpEntryTitle = 607;
inline constexpr int kHelpRequestedNumber = 608;
inline constexpr int kHelpSectionLine = 609;
inline constexpr int kHelpMarkerNumber = 610;

}  // namespace tputil::places
