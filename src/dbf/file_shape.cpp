/*
 * Works out how many records a file really holds, whatever its header says, and puts the
 * differences into words. WidthToRead settles the record width first; MeasureRecords needs that
 * width, the header's count and the allRecords choice already in the shape, and fills in the
 * counts, the end mark and the leftover bytes. ShapeFindings then turns the finished shape into
 * lines of text.
 */
#include "dbf/file_shape.h"

#include <algorithm>

#include "dbf/places.h"

namespace tputil {
namespace {

constexpr char kEndMark = 0x1A;

bool Fits(std::int64_t width, std::int64_t count, std::int64_t available) {
  // What is left after the records may be nothing or the single end-of-file mark.
  const std::int64_t rest = available - count * width;
  return width > 0 && (rest == 0 || rest == 1);
}

bool IsRecordFlag(char byte) { return byte == ' ' || byte == '*'; }

// Records past `from` that begin with a deletion flag, up to `whole`.
std::int64_t FlaggedRecordsFrom(BlockFile& file, std::int64_t headerLength, std::int64_t width, std::int64_t from,
                                std::int64_t whole) {
  std::int64_t record = from;
  while (record < whole) {
    const std::int64_t at = headerLength + record * width;
    const std::string_view span =
        file.ReadSpan(at, static_cast<std::size_t>((whole - record) * width), places::kReadRecord);
    if (span.empty()) break;
    for (std::size_t offset = 0; offset < span.size() && record < whole; offset += static_cast<std::size_t>(width)) {
      // An end mark or other byte in the flag's place ends the count, so trailing bytes are not
      // taken for records unless they look like one.
      if (!IsRecordFlag(span[offset])) return record;
      ++record;
    }
  }
  return record;
}

std::string Records(std::int64_t count) { return std::to_string(count) + (count == 1 ? " record" : " records"); }

std::string Bytes(std::int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

// Soundness is the absence of findings, so a new line in ShapeFindings also makes the files it
// applies to unsound.
bool FileShape::Sound() const { return ShapeFindings(*this).empty(); }

std::int64_t WidthToRead(std::int64_t headerWidth, std::int64_t fieldsWidth, std::int64_t count,
                         std::int64_t available) {
  if (headerWidth == fieldsWidth) return headerWidth;
  // With widths 50 and 48, a count of 10 and 501 bytes, 501 - 500 leaves 1 and 50 is taken; with
  // 481 bytes 48 is. The result is never below fieldsWidth, so the fields stay inside the record.
  if (headerWidth > fieldsWidth && Fits(headerWidth, count, available)) return headerWidth;
  if (Fits(fieldsWidth, count, available)) return fieldsWidth;
  return std::max(headerWidth, fieldsWidth);
}

void MeasureRecords(BlockFile& file, std::int64_t headerLength, FileShape& shape) {
  const std::int64_t width = shape.readWidth;
  const std::int64_t available = std::max<std::int64_t>(0, file.size() - headerLength);
  // The width divides here and must be above zero.
  const std::int64_t whole = available / width;
  std::int64_t held = std::min(shape.headerCount, whole);
  // The search past the count starts only when the file holds every record counted.
  if (held == shape.headerCount) held = FlaggedRecordsFrom(file, headerLength, width, held, whole);
  shape.recordsHeld = held;
  shape.recordsRead = shape.allRecords ? held : std::min(held, shape.headerCount);

  const std::int64_t end = headerLength + held * width;
  const std::int64_t rest = file.size() - end;
  // With a header of 100 bytes, width 20 and a count of 5, a file of 201 bytes has its mark at
  // 200. One of 190 bytes holds 4 records and 10 bytes over, which become cutBytes if they do not
  // start with the mark.
  shape.endMark = rest > 0 && file.ReadBytes(end, 1, places::kReadRecord)[0] == kEndMark;
  shape.trailingBytes = shape.endMark ? rest - 1 : 0;
  shape.cutBytes = 0;
  if (!shape.endMark && rest > 0) {
    // A record begun and broken off, where the header counts one more.
    if (held < shape.headerCount && rest < width) {
      shape.cutBytes = rest;
    } else {
      shape.trailingBytes = rest;
    }
  }
}

std::vector<std::string> ShapeFindings(const FileShape& shape) {
  std::vector<std::string> lines;
  if (!shape.fieldTerminator) lines.push_back("the field list has no terminator byte");
  if (shape.headerWidth != shape.fieldsWidth) {
    lines.push_back("the header gives records of " + Bytes(shape.headerWidth) + ", the fields " +
                    std::to_string(shape.fieldsWidth) + "; read as records of " + Bytes(shape.readWidth));
  }
  // A record cut short is the one the header counts past the whole ones.
  const std::int64_t cut = shape.cutBytes > 0 ? 1 : 0;
  // With 5 counted, 4 held and one cut, 5 is not above 4 + 1, so only the cut is reported.
  if (shape.headerCount > shape.recordsHeld + cut) {
    lines.push_back("the header counts " + Records(shape.headerCount) + "; the file holds " +
                    std::to_string(shape.recordsHeld) + ", which are read");
  } else if (shape.recordsHeld > shape.headerCount) {
    const std::int64_t more = shape.recordsHeld - shape.headerCount;
    lines.push_back(shape.allRecords ? "the header counts " + Records(shape.headerCount) + "; the file holds " +
                                           std::to_string(more) + " more, read as --all-records asks"
                                     : "the file holds " + Records(more) + " past the header's count of " +
                                           std::to_string(shape.headerCount) + "; --all-records reads them");
  }
  if (shape.cutBytes > 0) {
    lines.push_back("the last record is cut short after " + Bytes(shape.cutBytes) + " of " +
                    std::to_string(shape.readWidth) + "; it is left out");
  }
  // A record broken off already implies the missing mark, so it is not reported twice.
  if (!shape.endMark && shape.cutBytes == 0) lines.push_back("the end-of-file mark is missing");
  if (shape.trailingBytes > 0) {
    lines.push_back(std::to_string(shape.trailingBytes) +
                    (shape.trailingBytes == 1 ? " trailing byte" : " trailing bytes") +
                    (shape.endMark ? " after the end-of-file mark" : " after the last record"));
  }
  return lines;
}

}  // namespace tputil
