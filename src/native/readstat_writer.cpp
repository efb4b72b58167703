#include "native/readstat_writer.h"

#include <readstat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "io/failure.h"
#include "native/places.h"
#include "native/stata_long_texts.h"
#include "native/xport_numbers.h"
#include "programs/display_formats.h"
#include "programs/package.h"

namespace tputil {
namespace {

// SPSS counts time in seconds from 14 October 1582, 137,775 days before
// the 1 January 1960 Stata and SAS count days from.
constexpr double kSpssDaysBefore1960 = 137775;
constexpr double kSecondsPerDay = 86400;

// What one file format is given: how its writing begins, how it shows
// numbers, dates and truth values, and how it holds the truth values.
struct FormatEntry {
  readstat_error_t (*begin)(readstat_writer_t* writer, void* context, long rows, const std::string& tableName);
  std::string (*numberFormat)(const FieldEntry& field);
  const char* dateFormat;
  double (*dateValue)(double daysSince1960);
  const char* dateTimeFormat;
  double (*dateTimeValue)(double secondsSince1960);
  readstat_type_t truthType;  // the type a truth value (and the DELETED flag) is stored as
  bool truthLabels;           // whether truth values are labelled "true" and "false"
  const char* flagFormat;     // the format of a truth value and of DELETED; none when empty
  bool stringRefs;            // whether text longer than a fixed string is a strL
  bool blankRowsPad;          // whether blank rows at the end are taken for padding
  // Whether the rows run on in the file, cut into its records with nothing
  // of a row's own between them, so several may go out in one call.
  bool rowsRunOn;
};

double DaysAsThey(double days) { return days; }
double SpssSeconds(double days) { return (days + kSpssDaysBefore1960) * kSecondsPerDay; }
double SecondsAsThey(double seconds) { return seconds; }
double SpssDateTime(double seconds) { return seconds + kSpssDaysBefore1960 * kSecondsPerDay; }
double StataMilliseconds(double seconds) { return seconds * 1000; }

readstat_error_t BeginSav(readstat_writer_t* writer, void* context, long rows, const std::string&) {
  return readstat_begin_writing_sav(writer, context, rows);
}

readstat_error_t BeginDta(readstat_writer_t* writer, void* context, long rows, const std::string&) {
  return readstat_begin_writing_dta(writer, context, rows);
}

readstat_error_t BeginXpt(readstat_writer_t* writer, void* context, long rows, const std::string& tableName) {
  readstat_error_t error = readstat_writer_set_file_format_version(writer, 5);
  if (error == READSTAT_OK) error = readstat_writer_set_table_name(writer, tableName.c_str());
  if (error == READSTAT_OK) error = readstat_begin_writing_xport(writer, context, rows);
  // ReadStat turns each double into the format's bytes a byte at a time,
  // which took a third of the run: the same bytes, a word at a time.
  if (error == READSTAT_OK) writer->callbacks.write_double = WriteXportDouble;
  return error;
}

const FormatEntry& EntryOf(NativeFormat format) {
  static const FormatEntry sav{.begin = BeginSav,
                               .numberFormat = SpssNumberFormat,
                               .dateFormat = "DATE11",
                               .dateValue = SpssSeconds,
                               .dateTimeFormat = "DATETIME24.3",
                               .dateTimeValue = SpssDateTime,
                               .truthType = READSTAT_TYPE_DOUBLE,
                               .truthLabels = true,
                               .flagFormat = "F1.0",
                               .stringRefs = false,
                               .blankRowsPad = false,
                               .rowsRunOn = false};
  // Stata labels whole numbers only, and holds truth values as bytes.
  static const FormatEntry dta{.begin = BeginDta,
                               .numberFormat = StataNumberFormat,
                               .dateFormat = "%td",
                               .dateValue = DaysAsThey,
                               .dateTimeFormat = "%tc",
                               .dateTimeValue = StataMilliseconds,
                               .truthType = READSTAT_TYPE_INT8,
                               .truthLabels = true,
                               .flagFormat = "",
                               .stringRefs = true,
                               .blankRowsPad = false,
                               .rowsRunOn = false};
  static const FormatEntry xpt{.begin = BeginXpt,
                               .numberFormat = SasNumberFormat,
                               .dateFormat = "DATE9",
                               .dateValue = DaysAsThey,
                               .dateTimeFormat = "DATETIME23.3",
                               .dateTimeValue = SecondsAsThey,
                               .truthType = READSTAT_TYPE_DOUBLE,
                               .truthLabels = false,
                               .flagFormat = "",
                               .stringRefs = false,
                               .blankRowsPad = true,
                               .rowsRunOn = true};
  switch (format) {
    case NativeFormat::kSav: return sav;
    case NativeFormat::kDta: return dta;
    case NativeFormat::kXpt:
    case NativeFormat::kCsv:
    case NativeFormat::kParquet:
    case NativeFormat::kSqlite: break;
  }
  return xpt;
}

bool IsText(const Column& column) {
  return !column.deletedFlag && (column.kind == ValueKind::kText || column.kind == ValueKind::kMemo);
}

// The field as a number format shows it: the family's binary numbers by
// the digits they can hold, currency with its four places.
FieldEntry ShownAs(const Column& column) {
  FieldEntry shown = *column.field;
  switch (column.family) {
    case FamilyKind::kInteger: shown.width = 11, shown.decimals = 0; break;
    case FamilyKind::kCurrency: shown.width = 20, shown.decimals = 4; break;
    case FamilyKind::kDouble: shown.width = 20, shown.decimals = std::min(shown.decimals, 15); break;
    default: break;
  }
  return shown;
}

bool IsTruthValue(const Column& column) { return !column.deletedFlag && column.kind == ValueKind::kLogical; }

}  // namespace

struct ReadStatWriter::Session {
  TextOutputFile& out;
  const FormatEntry& entry;
  readstat_writer_t* writer = nullptr;
  readstat_label_set_t* truth = nullptr;
  std::vector<readstat_variable_t*> variables;
  // Per variable, the texts of its rows when it is a strL; else empty.
  std::vector<bool> stringRefs;
  LongTexts* longTexts = nullptr;
  std::int64_t row = 0;
  std::int64_t rows = 0;     // to come, as the file's start says
  bool imagesBegun = false;  // the first row begun by BeginImages
  std::vector<bool> textColumns;
  std::int64_t blankRows = 0;  // rows wholly blank at the end so far
  std::vector<char> text;  // a text cell's bytes with the NUL ReadStat looks for, as long as the longest
  // A failure of the output file inside ReadStat's call of DataWriter: held
  // here, since it may not pass through ReadStat's C code, and raised after.
  std::exception_ptr writeFailure;

  Session(TextOutputFile& file, NativeFormat format) : out(file), entry(EntryOf(format)) {}

  static ssize_t DataWriter(const void* data, size_t length, void* context) {
    Session& session = *static_cast<Session*>(context);
    try {
      if (session.longTexts == nullptr || !session.longTexts->Intercept(data, length, session.out)) {
        session.out.WriteRaw(std::string_view(static_cast<const char*>(data), length));
      }
      return static_cast<ssize_t>(length);
    } catch (...) {
      session.writeFailure = std::current_exception();
      return -1;
    }
  }

  void Check(readstat_error_t error, int place = places::kNativeWriterRow) {
    if (error == READSTAT_OK) return;
    if (writeFailure) std::rethrow_exception(writeFailure);
    Refuse(readstat_error_message(error), place);
  }

  [[noreturn]] void Refuse(const std::string& why, int place) const {
    throw Failure(FailureCode::kDeviceIoError, place, out.name(), why);
  }

  void AddTruthLabels() {
    if (!entry.truthLabels) return;
    if (entry.truthType == READSTAT_TYPE_INT8) {
      truth = readstat_add_label_set(writer, READSTAT_TYPE_INT32, "truth");
      readstat_label_int32_value(truth, 0, "false");
      readstat_label_int32_value(truth, 1, "true");
    } else {
      truth = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "truth");
      readstat_label_double_value(truth, 0, "false");
      readstat_label_double_value(truth, 1, "true");
    }
  }

  readstat_type_t TypeOf(const Column& column, bool stringRef) const {
    if (stringRef) return READSTAT_TYPE_STRING_REF;
    if (IsText(column)) return READSTAT_TYPE_STRING;
    if (IsTruthValue(column)) return entry.truthType;
    return READSTAT_TYPE_DOUBLE;
  }

  void SetFormat(readstat_variable_t* variable, const Column& column) const {
    if (column.deletedFlag || IsTruthValue(column)) {
      if (*entry.flagFormat != '\0') readstat_variable_set_format(variable, entry.flagFormat);
    } else if (column.kind == ValueKind::kNumber) {
      readstat_variable_set_format(variable, entry.numberFormat(ShownAs(column)).c_str());
    } else if (column.kind == ValueKind::kDate) {
      readstat_variable_set_format(variable, entry.dateFormat);
    } else if (column.kind == ValueKind::kDateTime) {
      readstat_variable_set_format(variable, entry.dateTimeFormat);
    }
  }

  void AddColumn(const Column& column, std::size_t index, std::int64_t rows) {
    const bool text = IsText(column);
    const bool stringRef = text && entry.stringRefs && column.textWidth > kLongestStataString;
    readstat_variable_t* variable = readstat_add_variable(writer, column.name.c_str(), TypeOf(column, stringRef),
                                                          text && !stringRef ? column.textWidth : 8);
    if (!column.label.empty()) readstat_variable_set_label(variable, column.label.c_str());
    readstat_variable_set_measure(variable,
                                  text || IsTruthValue(column) ? READSTAT_MEASURE_NOMINAL : READSTAT_MEASURE_SCALE);
    SetFormat(variable, column);
    if (IsTruthValue(column) && truth) readstat_variable_set_label_set(variable, truth);
    variables.push_back(variable);
    textColumns.push_back(text);
    if (text) this->text.resize(std::max(this->text.size(), column.textWidth + 1));
    stringRefs.push_back(stringRef);
    if (stringRef) KeepLongTexts(column, index, rows);
  }

  // ReadStat sizes the file's sections before the first row: the texts of a
  // strL were gathered on the pass that sized the columns.
  void KeepLongTexts(const Column& column, std::size_t index, std::int64_t rows) {
    if (longTexts == nullptr || longTexts->Rows(index) != rows) {
      Refuse("the texts of " + column.name + " were not gathered", places::kNativeWriterStart);
    }
    longTexts->Keep(index);
  }

  // Whether the row is blanks alone in the file: text or missing text in
  // every column (a missing number is written as ".").
  bool IsBlankRow(std::span<const Cell> cells) const {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& cell = cells[i];
      if (!textColumns[i] || cell.kind == Cell::Kind::kNumber || cell.kind == Cell::Kind::kDate ||
          cell.kind == Cell::Kind::kLogical) {
        return false;
      }
      if (cell.kind == Cell::Kind::kText && cell.text.find_first_not_of(' ') != std::string_view::npos) return false;
    }
    return true;
  }

  void InsertText(readstat_variable_t* variable, std::string_view cell) {
    if (cell.size() >= text.size()) text.resize(cell.size() + 1);  // the file changed since it was measured
    std::memcpy(text.data(), cell.data(), cell.size());
    text[cell.size()] = '\0';
    Check(readstat_insert_string_value(writer, variable, text.data()));
  }

  // What Insert does, into a row of the caller's: the format's writing of
  // each kind of value, after the check of the variable's type that
  // ReadStat's row calls make.
  readstat_error_t Encode(unsigned char* image, const readstat_variable_t* variable, const Cell& cell,
                          std::vector<char>& bytes) const {
    unsigned char* const at = image + variable->offset;
    const readstat_writer_callbacks_t& call = writer->callbacks;
    const readstat_type_t type = variable->type;
    const bool string = type == READSTAT_TYPE_STRING;
    switch (cell.kind) {
      case Cell::Kind::kMissing:
        return string ? call.write_missing_string(at, variable) : call.write_missing_number(at, variable);
      case Cell::Kind::kText:
        if (!string) return READSTAT_ERROR_VALUE_TYPE_MISMATCH;
        if (bytes.size() <= cell.text.size()) bytes.resize(cell.text.size() + 1);
        std::memcpy(bytes.data(), cell.text.data(), cell.text.size());
        bytes[cell.text.size()] = '\0';
        return call.write_string(at, variable, bytes.data());
      case Cell::Kind::kNumber: return EncodeDouble(at, variable, cell.number);
      case Cell::Kind::kLogical:
        if (entry.truthType != READSTAT_TYPE_INT8) return EncodeDouble(at, variable, cell.number);
        if (type != READSTAT_TYPE_INT8) return READSTAT_ERROR_VALUE_TYPE_MISMATCH;
        return call.write_int8(at, variable, static_cast<std::int8_t>(cell.number));
      case Cell::Kind::kDate: return EncodeDouble(at, variable, entry.dateValue(DaysSince1960(cell.date)));
      case Cell::Kind::kDateTime: {
        const double seconds = SecondsSince1960(DateTime{cell.date, cell.millisecond});
        return EncodeDouble(at, variable, entry.dateTimeValue(seconds));
      }
    }
    return READSTAT_OK;
  }

  readstat_error_t EncodeDouble(unsigned char* at, const readstat_variable_t* variable, double value) const {
    if (variable->type != READSTAT_TYPE_DOUBLE) return READSTAT_ERROR_VALUE_TYPE_MISMATCH;
    return writer->callbacks.write_double(at, variable, value);
  }

  void Insert(readstat_variable_t* variable, const Cell& cell) {
    switch (cell.kind) {
      case Cell::Kind::kMissing: Check(readstat_insert_missing_value(writer, variable)); break;
      case Cell::Kind::kText: InsertText(variable, cell.text); break;
      case Cell::Kind::kNumber: Check(readstat_insert_double_value(writer, variable, cell.number)); break;
      case Cell::Kind::kLogical:
        if (entry.truthType == READSTAT_TYPE_INT8) {
          Check(readstat_insert_int8_value(writer, variable, static_cast<std::int8_t>(cell.number)));
        } else {
          Check(readstat_insert_double_value(writer, variable, cell.number));
        }
        break;
      case Cell::Kind::kDate:
        Check(readstat_insert_double_value(writer, variable, entry.dateValue(DaysSince1960(cell.date))));
        break;
      case Cell::Kind::kDateTime: {
        const double seconds = SecondsSince1960(DateTime{cell.date, cell.millisecond});
        Check(readstat_insert_double_value(writer, variable, entry.dateTimeValue(seconds)));
        break;
      }
    }
  }
};

ReadStatWriter::ReadStatWriter(TextOutputFile& out, const std::vector<Column>& columns, NativeFormat format,
                               std::int64_t rows, const std::string& tableName, LongTexts* longTexts)
    : session_(std::make_unique<Session>(out, format)) {
  Session& session = *session_;
  session.longTexts = longTexts;
  session.rows = rows;
  session.writer = readstat_writer_init();
  if (session.writer == nullptr) session.Refuse("out of memory", places::kNativeWriterStart);
  session.Check(readstat_set_data_writer(session.writer, Session::DataWriter));
  session.AddTruthLabels();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    session.AddColumn(columns[i], i, rows);
  }
  if (longTexts) longTexts->HandTo(session.writer);
  session.Check(session.entry.begin(session.writer, &session, static_cast<long>(rows), tableName));
  session.Check(readstat_validate_metadata(session.writer));
  for (const readstat_variable_t* variable : session.variables) {
    session.Check(readstat_validate_variable(session.writer, variable));
  }
}

ReadStatWriter::~ReadStatWriter() { readstat_writer_free(session_->writer); }

void ReadStatWriter::WriteRow(const std::vector<Cell>& cells) {
  Session& session = *session_;
  session.Check(readstat_begin_row(session.writer));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    readstat_variable_t* variable = session.variables[i];
    if (session.stringRefs[i]) {
      session.Check(readstat_insert_string_ref(session.writer, variable, session.longTexts->CellRef()));
    } else {
      session.Insert(variable, cells[i]);
    }
  }
  session.Check(readstat_end_row(session.writer));
  ++session.row;
  if (session.entry.blankRowsPad) session.blankRows = session.IsBlankRow(cells) ? session.blankRows + 1 : 0;
}

bool ReadStatWriter::TakesImages() const {
  const std::vector<bool>& refs = session_->stringRefs;
  return session_->rows > 0 && std::find(refs.begin(), refs.end(), true) == refs.end();
}

void ReadStatWriter::BeginImages() {
  // The first row's begin lays the rows out and writes the file's start.
  session_->Check(readstat_begin_row(session_->writer));
  session_->imagesBegun = true;
}

std::size_t ReadStatWriter::ImageSize() const { return session_->writer->row_len; }

bool ReadStatWriter::MakeImage(std::span<const Cell> cells, char* image, std::vector<char>& text) const {
  const Session& session = *session_;
  auto* const row = reinterpret_cast<unsigned char*>(image);
  std::memset(row, 0, session.writer->row_len);  // as each row begins
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const readstat_error_t error = session.Encode(row, session.variables[i], cells[i], text);
    if (error != READSTAT_OK) session.Refuse(readstat_error_message(error), places::kNativeWriterRow);
  }
  return session.entry.blankRowsPad && session.IsBlankRow(cells);
}

void ReadStatWriter::WriteImages(const char* images, std::span<const char> blanks) {
  Session& session = *session_;
  if (!session.imagesBegun) session.Refuse("a row made before the rows were laid out", places::kNativeWriterRow);
  // What readstat_end_row does with the row it holds, done with these: the
  // rows are not copied into ReadStat's first.
  readstat_writer_t* const writer = session.writer;
  const std::size_t size = writer->row_len;
  const std::size_t count = blanks.size();
  if (session.entry.rowsRunOn) {
    session.Check(writer->callbacks.write_row(writer, const_cast<char*>(images), size * count));
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      session.Check(writer->callbacks.write_row(writer, const_cast<char*>(images + i * size), size));
    }
  }
  writer->current_row += static_cast<int>(count);
  session.row += static_cast<std::int64_t>(count);
  if (!session.entry.blankRowsPad) return;
  for (const char blank : blanks) session.blankRows = blank ? session.blankRows + 1 : 0;
}

std::int64_t ReadStatWriter::UnseenLastRows() const { return session_->blankRows; }

void ReadStatWriter::Finish() {
  session_->Check(readstat_end_writing(session_->writer), places::kNativeWriterEnd);
  if (session_->longTexts && !session_->longTexts->Complete()) {
    session_->Refuse("the long texts did not go out as readied", places::kNativeWriterEnd);
  }
}

}  // namespace tputil
