// The database a command-line run reads, opened as the menu opens it, and
// the one way such a run tells what failed: a file and what went wrong.
#pragma once

#include <memory>
#include <string>

#include "io/block_file.h"
#include "io/failure.h"
#include "dbf/database.h"

namespace tputil {

// What the one line on standard error says: the file and what went wrong.
struct BatchError {
  std::string file;
  std::string what;
};

// Runs `body`; a failure in it is told as one about `file`.
template <typename Body>
auto About(const std::string& file, Body&& body) {
  try {
    return body();
  } catch (const Failure& failure) {
    throw BatchError{file, failure.what()};
  }
}

struct OpenedDatabase {
  std::unique_ptr<BlockFile> file;
  Database database;
};

// Opens and loads the database as the menu does, its name taken as
// written, or says why it cannot.
OpenedDatabase OpenForBatch(const std::string& name);

}  // namespace tputil
