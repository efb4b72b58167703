#include "shell/main_menu.h"

#include <string_view>

#include "io/numbers.h"
#include "shell/module_swap.h"

namespace tputil {
namespace {

constexpr std::string_view kMenuLines[] = {
    "1) Choose another database             90) HELP MENU",
    "2) Output SDF (ASCII text) file        91) MURKO:Descriptives, Graphics",
    "3) Print REPORT to printer or file     92) MURFA:t-test, ANOVA",
    "4) Display Structure of database       93) MURGA:Regression",
    "5) IMAGE routine                       94) MURLO:Crosstabs and Chi Square",
    "                                       96) VIMO:Survial Analysis",
    "                                       98) TESK:Data entry, edit",
    "                                       99) Return to DOS",
};

// Character k is "1" when menu choice k needs an open database.
constexpr std::string_view kNeedsDatabase = "01110";

// The sibling module a choice hands over to; empty for other choices.
std::string_view SiblingModule(int choice) {
  switch (choice) {
    case 91: return "Murko";
    case 92: return "murfa";
    case 93: return "murga";
    case 94: return "murlo";
    case 96: return "vimo";
    case 98: return "tesk";
    default: return {};
  }
}

}  // namespace

int RunMainMenu(Console& console, RecoveryPoints& recovery, const DatabaseState& database) {
  console.SetColours(kReverse);
  console.Locate(12, 1);
  console.Print("TPUTIL:Tallypad Utilities");
  console.TabTo(67);
  console.Print("TALLYPAD 1.30");
  console.SetColours(kNormal);
  console.PrintLine();
  for (std::string_view line : kMenuLines) console.PrintLine(line);
  console.PrintLine();

  for (;;) {
    console.SetColours(kReverse);
    console.Print("Enter choice :");
    console.SetColours(kNormal);
    std::int16_t choice = 0;
    const bool fits = FitsInteger16(NumericValue(console.ReadLine()), choice);
    if (fits && choice == 99) {
      console.Clear();
      throw EndProgram{0};
    }
    if (fits && !SiblingModule(choice).empty()) SwapToModule(console, recovery, database, SiblingModule(choice));
    if (fits && choice == 90) return 90;
    const bool refused = !fits || choice < 1 || choice > 5 ||
                         (kNeedsDatabase[static_cast<std::size_t>(choice - 1)] == '1' && !database.isOpen);
    if (!refused) return choice;
    console.EraseAndRetry();
  }
}

}  // namespace tputil
