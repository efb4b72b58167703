/*
 * Settles which code page a database's text is read in: opens the table, looks for its memo file
 * and hands both to the chooser with the clues from the header.
 */
#include "support/batch_code_page.h"

#include "dbf/code_page_choice.h"
#include "dbf/family_reader.h"
#include "dbf/memo_file.h"

namespace tputil::testing {

std::string BatchCodePageName(const std::filesystem::path& database, const std::string& encoding) {
  // A given encoding decides alone, and the database file is not even opened.
  if (!encoding.empty()) return CodePageNamed(encoding).name;
  BlockFile file(database.string(), 0, NameLookup::kExact);
  Database db;
  const TableOpening opening = OpenFamilyTable(file, db.state, db.fields);
  const auto memo = MemoFile::Beside(database.string(), opening.facts.memo);
  const CodePageClues clues{std::nullopt, db.state.languageDriver, opening.driverName, database.string()};
  return ChooseCodePage(clues, file, db.state, db.fields, memo.get()).name;
}

}  // namespace tputil::testing
