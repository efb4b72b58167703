// The columns of one dataset made from several databases: first a column
// naming each record's database, then every field name in the order first
// seen, matched whatever its letter case, each column wide enough, and of
// enough decimals, for the values of every database that has it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dbf/database.h"
#include "native/native_columns.h"

namespace tputil {

class CombinedColumns {
 public:
  explicit CombinedColumns(bool keepDeleted) : keepDeleted_(keepDeleted) {}

  // Takes in the columns of `database`; or, taking nothing, says why not
  // when a field holds another kind of value than the field of its name in
  // a database taken earlier: "field PAY is text here but a number in
  // A.DBF". Empty when taken.
  std::string Add(const std::string& database, const std::vector<Column>& columns);

  // The dataset's columns, the source first (after it, DELETED when deleted
  // records are kept); they point into this object.
  const std::vector<Column>& Columns();

  // Where each of `columns`, those of a database taken in, goes among the
  // dataset's columns.
  std::vector<std::size_t> PlacesOf(const std::vector<Column>& columns) const;

 private:
  // A field name of the dataset, and what it holds so far.
  struct Member {
    std::string name;      // the field's own name, as first seen
    std::string database;  // where it was first seen
    ValueKind kind = ValueKind::kText;
    FamilyKind family = FamilyKind::kText;
    FieldEntry field;
    int wholeDigits = 0;     // of a number: the characters before its point
    bool mixed = false;      // numbers of more than one family or type
    bool anyDouble = false;  // a database holds the numbers as doubles
  };

  // The first member of the name not `used`; the count of members for none.
  std::size_t Find(const std::string& name, const std::vector<char>& used) const;
  void Widen(Member& member, const Column& column);
  Column ColumnOf(Member& member);

  bool keepDeleted_;
  std::vector<Member> members_;
  std::vector<Column> columns_;
};

}  // namespace tputil
