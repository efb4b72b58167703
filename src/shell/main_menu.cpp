/*
 * Draws the two-column menu from one table, asks for a number until an acceptable one comes, and
 * runs its action. kChoices serves both the drawing and the look-up, so a new entry needs only a
 * row there, on the proper side of the split at 90. An action is either a feature of this program,
 * called with the console and the state, or the name of a sibling module for SwapToModule.
 */
#include "shell/main_menu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "export/sdf_export.h"
#include "export/structure_display.h"
#include "help/help_viewer.h"
#include "image/image_routine.h"
#include "io/numbers.h"
#include "report/report_dialogue.h"
#include "shell/database_selection.h"
#include "shell/module_swap.h"

namespace tputil {
namespace {

using Feature = void (*)(Console&, ProgramState&);
// The sibling module a choice hands over to, by the name its program file has.
using SiblingModule = std::string_view;

// One menu entry and what it starts. The alternative held in `action` decides whether RunMainMenu
// calls a function or swaps modules.
struct MenuChoice {
  int number;
  std::string_view text;
  bool needsDatabase;
  // The table's lambdas capture nothing, which is what lets them convert to the plain Feature
  // pointer; a capturing one would not compile here.
  std::variant<Feature, SiblingModule> action;
};

// Unwinds to RunProgram, which closes the files and ends with status 0. The unused state parameter
// keeps the signature that Feature asks for.
[[noreturn]] void LeaveProgram(Console& console, ProgramState&) {
  console.Clear();
  throw EndProgram{0};
}

// In the order of the menu's two columns: the features, then from 90 on the
// help viewer, the siblings and the way out.
constexpr MenuChoice kChoices[] = {
    {1, "Choose another database", false, [](Console& c, ProgramState& s) { SelectDatabase(c, s); }},
    {2, "Output SDF (ASCII text) file", true,
     [](Console& c, ProgramState& s) { ExportSdf(c, s.recovery, s.database); }},
    {3, "Print REPORT to printer or file", true,
     [](Console& c, ProgramState& s) { PrintReport(c, s.recovery, s.settings, s.database); }},
    {4, "Display Structure of database", true,
     [](Console& c, ProgramState& s) { DisplayStructure(c, s.recovery, s.database); }},
    {5, "IMAGE routine", false, [](Console& c, ProgramState& s) { ImageRoutine(c, s.recovery, s.settings, s.image); }},
    {90, "HELP MENU", false, [](Console& c, ProgramState& s) { ShowHelp(c, s.recovery); }},
    {91, "MURKO:Descriptives, Graphics", false, SiblingModule("Murko")},
    {92, "MURFA:t-test, ANOVA", false, SiblingModule("murfa")},
    {93, "MURGA:Regression", false, SiblingModule("murga")},
    {94, "MURLO:Crosstabs and Chi Square", false, SiblingModule("murlo")},
    {96, "VIMO:Survial Analysis", false, SiblingModule("vimo")},
    {98, "TESK:Data entry, edit", false, SiblingModule("tesk")},
    {99, "Return to DOS", false, LeaveProgram},
};

// Choices below 90 stand in the left column, the others in the right one,
// which begins at column 40.
constexpr int kRightColumn = 40;
constexpr bool InLeftColumn(const MenuChoice& choice) { return choice.number < 90; }

std::string ChoiceText(const MenuChoice& choice) {
  return std::to_string(choice.number) + ") " + std::string(choice.text);
}

void DrawMenu(Console& console) {
  console.SetColours(kReverse);
  console.Locate(12, 1);
  console.Print("TPUTIL:Tallypad Utilities");
  console.TabTo(67);
  console.Print("TALLYPAD 1.30");
  console.SetColours(kNormal);
  console.PrintLine();
  // The first entry from 90 on starts the right column, so the lower numbers have to come first in
  // the table. Five entries go left and eight right, which makes eight rows.
  const auto right = std::find_if_not(std::begin(kChoices), std::end(kChoices), InLeftColumn);
  const auto left_rows = right - std::begin(kChoices);
  const auto rows = std::max(left_rows, std::end(kChoices) - right);
  for (std::ptrdiff_t row = 0; row < rows; ++row) {
    std::string line = row < left_rows ? ChoiceText(kChoices[row]) : "";
    // Padding to 39 characters puts the right text at column 40, also on rows whose left half is
    // empty. A longer left text would be cut.
    line.resize(kRightColumn - 1, ' ');
    if (right + row < std::end(kChoices)) line += ChoiceText(right[row]);
    console.PrintLine(line);
  }
  console.PrintLine();
}

// The choice typed, or null for an answer that is not a choice of the menu.
const MenuChoice* AskChoice(Console& console) {
  console.SetColours(kReverse);
  console.Print("Enter choice :");
  console.SetColours(kNormal);
  std::int16_t number = 0;
  // Answers beyond 16 bits are refused before the look-up. Numbers the menu skips, such as 95,
  // give null further down.
  if (!FitsInteger16(NumericValue(console.ReadLine()), number)) return nullptr;
  const auto found = std::find_if(std::begin(kChoices), std::end(kChoices),
                                  [&](const MenuChoice& choice) { return choice.number == number; });
  return found == std::end(kChoices) ? nullptr : found;
}

}  // namespace

void RunMainMenu(Console& console, ProgramState& state) {
  DrawMenu(console);
  for (;;) {
    const MenuChoice* choice = AskChoice(console);
    // The null test has to come first, because the second half reads through the pointer.
    const bool refused = !choice || (choice->needsDatabase && !state.database.state.isOpen);
    if (refused) {
      // Only the question is repeated; the menu was drawn once, before the loop.
      console.EraseAndRetry();
      continue;
    }
    if (const auto* module = std::get_if<SiblingModule>(&choice->action)) {
      // This call does not return, so std::get below meets only entries that hold a Feature.
      SwapToModule(console, state.recovery, state.database.state, *module);
    }
    std::get<Feature>(choice->action)(console, state);
    return;
  }
}

}  // namespace tputil
