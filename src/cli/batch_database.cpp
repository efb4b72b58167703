/*
 * Opens and loads a database with no screen for a command-line run, telling a failure to open or
 * read it as a BatchError about the file.
 */
#include "cli/batch_database.h"

#include "cli/output_names.h"
#include "cli/places.h"
#include "io/file_names.h"
#include "dbf/table_reader.h"

namespace tputil {

OpenedDatabase OpenForBatch(const std::string& name) {
  if (IsFolder(name)) throw BatchError{name, "is a folder, not a database"};
  OpenedDatabase opened;
  opened.file = About(name, [&] {
    return std::make_unique<BlockFile>(name, places::kBatchOpenDatabase, NameLookup::kExact);
  });
  DatabaseState& state = opened.database.state;
  const bool loaded = About(name, [&] { return LoadTable(*opened.file, state, opened.database.fields); });
  // False is told apart from a Failure, which About has already turned into its own message.
  if (!loaded) throw BatchError{name, "not a dBase III file"};
  ComputeFieldLayout(state, opened.database.fields);
  state.fileName = name;
  state.baseName = BaseName(name);
  state.isOpen = true;
  return opened;
}

}  // namespace tputil
