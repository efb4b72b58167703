#include "native/readstat_writer.h"

#include <readstat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "io/failure.h"
#include "native/places.h"
#include "programs/display_formats.h"
#include "programs/package.h"

namespace tputil {
namespace {

// SPSS counts time in seconds from 14 October 1582, 137,775 days before
// the 1 January 1960 Stata and SAS count days from.
constexpr double kSpssDaysBefore1960 = 137775;
constexpr double kSecondsPerDay = 86400;

std::string NumberFormat(NativeFormat format, const FieldEntry& field) {
  const int decimals = std::min(field.decimals, kMostDecimals);
  switch (format) {
    case NativeFormat::kSav: return SpssNumberFormat(field);
    case NativeFormat::kDta: return "%" + std::to_string(field.width) + "." + std::to_string(decimals) + "g";
    case NativeFormat::kXpt: return std::to_string(field.width) + "." + std::to_string(decimals);
    case NativeFormat::kCsv: break;
  }
  return {};
}

const char* DateFormat(NativeFormat format) {
  switch (format) {
    case NativeFormat::kSav: return "DATE11";
    case NativeFormat::kDta: return "%td";
    case NativeFormat::kXpt: return "DATE9";
    case NativeFormat::kCsv: break;
  }
  return "";
}

}  // namespace

struct ReadStatWriter::State {
  TextOutputFile& out;
  NativeFormat format;
  readstat_writer_t* writer = nullptr;
  std::vector<readstat_variable_t*> variables;
  // Per variable, the texts of its rows when it is a strL; else empty.
  std::vector<std::vector<readstat_string_ref_t*>> stringRefs;
  std::int64_t row = 0;
  std::vector<char> text;  // a text cell's bytes with the NUL ReadStat looks for, as long as the longest
  // A failure of the output file inside ReadStat's call of DataWriter: held
  // here, since it may not pass through ReadStat's C code, and raised after.
  std::exception_ptr writeFailure;

  State(TextOutputFile& file, NativeFormat kind) : out(file), format(kind) {}

  static ssize_t DataWriter(const void* data, size_t length, void* context) {
    State& state = *static_cast<State*>(context);
    try {
      state.out.WriteRaw(std::string_view(static_cast<const char*>(data), length));
      return static_cast<ssize_t>(length);
    } catch (...) {
      state.writeFailure = std::current_exception();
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
};

ReadStatWriter::ReadStatWriter(TextOutputFile& out, const std::vector<Column>& columns, NativeFormat format,
                               std::int64_t rows, const std::string& tableName, const LongTexts& longTexts)
    : state_(std::make_unique<State>(out, format)) {
  State& s = *state_;
  s.writer = readstat_writer_init();
  if (s.writer == nullptr) s.Refuse("out of memory", places::kNativeWriterStart);
  s.Check(readstat_set_data_writer(s.writer, State::DataWriter));

  // Stata labels whole numbers only, and holds truth values as bytes.
  const bool stata = format == NativeFormat::kDta;
  readstat_label_set_t* truth = nullptr;
  if (format != NativeFormat::kXpt) {
    truth = readstat_add_label_set(s.writer, stata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, "truth");
    if (stata) {
      readstat_label_int32_value(truth, 0, "false");
      readstat_label_int32_value(truth, 1, "true");
    } else {
      readstat_label_double_value(truth, 0, "false");
      readstat_label_double_value(truth, 1, "true");
    }
  }

  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    const bool text = !column.deletedFlag && (column.kind == ValueKind::kText || column.kind == ValueKind::kMemo);
    const bool truthValue = !column.deletedFlag && column.kind == ValueKind::kLogical;
    const bool stringRef = text && stata && column.textWidth > kLongestStataString;
    readstat_type_t type = READSTAT_TYPE_DOUBLE;
    if (stringRef) type = READSTAT_TYPE_STRING_REF;
    else if (text) type = READSTAT_TYPE_STRING;
    else if (truthValue && stata) type = READSTAT_TYPE_INT8;
    readstat_variable_t* variable =
        readstat_add_variable(s.writer, column.name.c_str(), type, text && !stringRef ? column.textWidth : 8);
    if (!column.label.empty()) readstat_variable_set_label(variable, column.label.c_str());
    readstat_variable_set_measure(variable, text || truthValue ? READSTAT_MEASURE_NOMINAL : READSTAT_MEASURE_SCALE);
    if (column.deletedFlag) {
      if (format == NativeFormat::kSav) readstat_variable_set_format(variable, "F1.0");
    } else if (column.kind == ValueKind::kNumber) {
      readstat_variable_set_format(variable, NumberFormat(format, *column.field).c_str());
    } else if (column.kind == ValueKind::kDate) {
      readstat_variable_set_format(variable, DateFormat(format));
    } else if (truthValue && format == NativeFormat::kSav) {
      readstat_variable_set_format(variable, "F1.0");
    }
    if (truthValue && truth) {
      readstat_variable_set_label_set(variable, truth);
    }
    s.variables.push_back(variable);
    if (text) s.text.resize(std::max(s.text.size(), column.textWidth + 1));
    // ReadStat sizes the file's sections before the first row, so every
    // strL text is given to it now.
    s.stringRefs.emplace_back();
    if (stringRef) {
      if (i >= longTexts.size() || static_cast<std::int64_t>(longTexts[i].size()) != rows) {
        s.Refuse("the texts of " + column.name + " were not gathered", places::kNativeWriterStart);
      }
      for (const std::string& long_text : longTexts[i]) {
        readstat_string_ref_t* ref = readstat_add_string_ref(s.writer, long_text.c_str());
        if (ref == nullptr) s.Refuse("out of memory", places::kNativeWriterStart);
        s.stringRefs.back().push_back(ref);
      }
    }
  }

  switch (format) {
    case NativeFormat::kSav: s.Check(readstat_begin_writing_sav(s.writer, &s, rows)); break;
    case NativeFormat::kDta: s.Check(readstat_begin_writing_dta(s.writer, &s, rows)); break;
    case NativeFormat::kXpt:
      s.Check(readstat_writer_set_file_format_version(s.writer, 5));
      s.Check(readstat_writer_set_table_name(s.writer, tableName.c_str()));
      s.Check(readstat_begin_writing_xport(s.writer, &s, rows));
      break;
    case NativeFormat::kCsv: break;
  }
  s.Check(readstat_validate_metadata(s.writer));
  for (const readstat_variable_t* variable : s.variables) s.Check(readstat_validate_variable(s.writer, variable));
}

ReadStatWriter::~ReadStatWriter() { readstat_writer_free(state_->writer); }

void ReadStatWriter::WriteRow(const std::vector<Cell>& cells) {
  State& s = *state_;
  s.Check(readstat_begin_row(s.writer));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    readstat_variable_t* variable = s.variables[i];
    if (!s.stringRefs[i].empty()) {
      s.Check(readstat_insert_string_ref(s.writer, variable, s.stringRefs[i].at(static_cast<std::size_t>(s.row))));
      continue;
    }
    switch (cell.kind) {
      case Cell::Kind::kMissing: s.Check(readstat_insert_missing_value(s.writer, variable)); break;
      case Cell::Kind::kText:
        if (cell.text.size() >= s.text.size())
          s.text.resize(cell.text.size() + 1);  // the file changed since it was measured
        std::memcpy(s.text.data(), cell.text.data(), cell.text.size());
        s.text[cell.text.size()] = '\0';
        s.Check(readstat_insert_string_value(s.writer, variable, s.text.data()));
        break;
      case Cell::Kind::kNumber: s.Check(readstat_insert_double_value(s.writer, variable, cell.number)); break;
      case Cell::Kind::kLogical:
        if (s.format == NativeFormat::kDta) {
          s.Check(readstat_insert_int8_value(s.writer, variable, static_cast<std::int8_t>(cell.number)));
        } else {
          s.Check(readstat_insert_double_value(s.writer, variable, cell.number));
        }
        break;
      case Cell::Kind::kDate: {
        const double days = DaysSince1960(cell.date);
        const double value = s.format == NativeFormat::kSav ? (days + kSpssDaysBefore1960) * kSecondsPerDay : days;
        s.Check(readstat_insert_double_value(s.writer, variable, value));
        break;
      }
    }
  }
  s.Check(readstat_end_row(s.writer));
  ++s.row;
}

void ReadStatWriter::Finish() { state_->Check(readstat_end_writing(state_->writer), places::kNativeWriterEnd); }

}  // namespace tputil
