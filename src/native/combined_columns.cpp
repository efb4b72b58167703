/*
 * Merges the fields of several databases into one list of columns. Add matches each field by name
 * to a member and widens it, or appends a new member; Columns builds the finished columns from the
 * members and keeps them until the next Add that succeeds; PlacesOf then maps one database's
 * columns to positions in that list. The finished columns point at entries inside members_, which
 * a later Add may move, so take in every database before holding on to them.
 */
#include "native/combined_columns.h"

#include <algorithm>

#include "io/ascii_text.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// Text and memos are both text; every other kind is a kind of its own.
bool SameKind(ValueKind a, ValueKind b) {
  const auto text = [](ValueKind kind) { return kind == ValueKind::kText || kind == ValueKind::kMemo; };
  return a == b || (text(a) && text(b));
}

const char* KindWords(ValueKind kind) {
  switch (kind) {
    case ValueKind::kText:
    case ValueKind::kMemo: return "text";
    case ValueKind::kNumber: return "a number";
    case ValueKind::kDate: return "a date";
    case ValueKind::kLogical: return "a logical";
    case ValueKind::kDateTime: return "a date-time";
  }
  return "";
}

// Matching goes by the label where there is one, since Columns puts a field's own name there when
// the column had to be named otherwise.
const std::string& OwnName(const Column& column) { return column.label.empty() ? column.name : column.label; }

// The characters before the point a number column's values take.
int WholeDigits(const Column& column) {
  if (column.family == FamilyKind::kInteger) return 11;   // -2147483648
  if (column.family == FamilyKind::kCurrency) return 16;  // -922337203685477
  const FieldEntry& field = *column.field;
  // The point takes one place: width 8 with 2 decimals leaves 5 characters before it. The clamp
  // stops a width too small for its decimals from giving a negative count.
  return field.decimals > 0 ? std::max(field.width - field.decimals - 1, 0) : field.width;
}

int Decimals(const Column& column) {
  if (column.family == FamilyKind::kInteger) return 0;
  if (column.family == FamilyKind::kCurrency) return 4;
  return column.field->decimals;
}

bool IsDouble(const Column& column) {
  // A field of type F counts as a double although its family is kNumber.
  return column.family == FamilyKind::kDouble || (column.family == FamilyKind::kNumber && column.field->type == 'F');
}

// A name no field has, for the column naming the databases.
std::string SourceName(const std::vector<std::string>& fieldNames) {
  std::string name = "source";
  // Tries source, then source_2, source_3 and so on, until no field has the name in any letter
  // case.
  for (int suffix = 2;; ++suffix) {
    const bool taken = std::any_of(fieldNames.begin(), fieldNames.end(),
                                   [&](const std::string& field) { return SameIgnoringCase(field, name); });
    if (!taken) return name;
    name = "source_" + std::to_string(suffix);
  }
}

}  // namespace

// Skipping the used members pairs repeated names in order, the first X with the first member X and
// the second with the next. `used` needs an entry for every member.
std::size_t CombinedColumns::Find(const std::string& name, const std::vector<char>& used) const {
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (!used[i] && SameIgnoringCase(members_[i].name, name)) return i;
  }
  return members_.size();
}

std::string CombinedColumns::Add(const std::string& database, const std::vector<Column>& columns) {
  // Checked whole first: a database refused adds nothing. A name a database
  // has twice takes a second column of the name.
  std::vector<char> used(members_.size());
  for (const Column& column : columns) {
    if (column.deletedFlag) continue;
    const std::size_t at = Find(OwnName(column), used);
    if (at == members_.size()) continue;
    used[at] = 1;
    if (!SameKind(members_[at].kind, column.kind)) {
      return "field " + OwnName(column) + " is " + KindWords(column.kind) + " here but " +
             KindWords(members_[at].kind) + " in " + members_[at].database;
    }
  }
  // The marks are wiped so that this pass pairs the fields just as the check did.
  used.assign(members_.size(), 0);
  for (const Column& column : columns) {
    if (column.deletedFlag) continue;
    const std::size_t at = Find(OwnName(column), used);
    if (at < members_.size()) {
      used[at] = 1;
      Widen(members_[at], column);
      continue;
    }
    Member member;
    member.name = OwnName(column);
    member.database = database;
    member.kind = column.kind;
    member.family = column.kind == ValueKind::kNumber ? column.family : FamilyKind::kText;
    // A copy, so that widening the member leaves the database's own entry as it was.
    member.field = *column.field;
    // The decimals come from the family, not the entry, so that a later mix with plain digits is
    // sized by what the values take: 0 for an integer, 4 for currency.
    member.field.decimals = column.kind == ValueKind::kNumber ? Decimals(column) : 0;
    member.wholeDigits = column.kind == ValueKind::kNumber ? WholeDigits(column) : 0;
    member.anyDouble = column.kind == ValueKind::kNumber && IsDouble(column);
    members_.push_back(member);
    // Marked at once, so that a second field of this name in the same database gets its own member
    // instead of widening this one.
    used.push_back(1);
  }
  // The columns built earlier lack the new fields and may point at entries that have moved, so the
  // next call to Columns builds them again.
  columns_.clear();
  return "";
}

void CombinedColumns::Widen(Member& member, const Column& column) {
  FieldEntry& field = member.field;
  field.width = std::max(field.width, column.field->width);
  if (member.kind != column.kind) member.kind = ValueKind::kText;  // text and memos
  if (member.kind != ValueKind::kNumber) return;
  // Once set, this stays set: a single database with another family or type is enough to rule out
  // a shared binary form.
  if (column.family != member.family || column.field->type != field.type) member.mixed = true;
  member.anyDouble = member.anyDouble || IsDouble(column);
  // Whole digits and decimals grow separately, as the largest of each may come from different
  // databases. Width 8 with 2 decimals and width 6 with 4 need 5 + 1 + 4 = 10 characters, more
  // than either field has.
  member.wholeDigits = std::max(member.wholeDigits, WholeDigits(column));
  field.decimals = std::max(field.decimals, Decimals(column));
}

Column CombinedColumns::ColumnOf(Member& member) {
  Column column;
  column.kind = member.kind;
  column.family = member.family;
  column.field = &member.field;
  FieldEntry& field = member.field;
  if (member.kind == ValueKind::kText) field.type = 'C';
  // Numbers of one binary form keep it; the rest are digits of enough
  // width and decimals for every database's, or doubles where one is.
  const bool binary = member.family != FamilyKind::kNumber && !member.mixed;
  if (member.kind == ValueKind::kNumber && !binary) {
    column.family = FamilyKind::kNumber;
    field.type = member.anyDouble ? 'F' : 'N';
    // An integer field mixed with a type N field of width 5 and 2 decimals gets 11 + 2 + 1 = 14.
    // Doubles keep the widest width seen.
    if (!member.anyDouble) field.width = member.wholeDigits + (field.decimals > 0 ? field.decimals + 1 : 0);
  }
  column.width = static_cast<std::size_t>(field.width);
  return column;
}

const std::vector<Column>& CombinedColumns::Columns() {
  // The source column is added in every build, so an empty list can only mean that none has been
  // built.
  if (!columns_.empty()) return columns_;
  std::vector<std::string> fieldNames;
  for (const Member& member : members_) fieldNames.push_back(member.name);
  // `given` runs in step with columns_, so each column pushed needs its name pushed at the same
  // position.
  std::vector<std::string> given{SourceName(fieldNames)};
  Column source;
  source.kind = ValueKind::kText;
  source.family = FamilyKind::kText;
  columns_.push_back(source);
  if (keepDeleted_) {
    Column flag;
    flag.deletedFlag = true;
    columns_.push_back(flag);
    given.push_back("DELETED");
  }
  for (Member& member : members_) {
    columns_.push_back(ColumnOf(member));
    given.push_back(member.name);
  }
  // A field of its own named DELETED gives way to the flag.
  const std::vector<std::string> names = VariableNames(given, Naming::kCsvHeader);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    columns_[i].name = names[i];
    if (names[i] != given[i]) columns_[i].label = given[i];
  }
  return columns_;
}

std::vector<std::size_t> CombinedColumns::PlacesOf(const std::vector<Column>& columns) const {
  // Members come after the source at 0 and, when deleted records are kept, the flag at 1.
  const std::size_t first = keepDeleted_ ? 2 : 1;
  std::vector<std::size_t> places;
  std::vector<char> used(members_.size());
  for (const Column& column : columns) {
    if (column.deletedFlag) {
      places.push_back(1);
      continue;
    }
    // Each field must have gone through Add, because the count Find returns for an unknown name is
    // no index into `used`. Going through the columns in the same order as Add sends repeated
    // names to the same members.
    const std::size_t at = Find(OwnName(column), used);
    used[at] = 1;
    places.push_back(first + at);
  }
  return places;
}

}  // namespace tputil
