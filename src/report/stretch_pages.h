// The pages of a report whose parts are filled side by side, made a stretch
// of records at a time on threads of their own: each part's record lines
// and the page tops that fall among them, as the bytes the file takes, for
// the calling thread to write in record order. Where the pages break in a
// stretch follows from how many lines the stretches before it print, which
// a first walk of the records counted.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/database.h"
#include "report/line_choice.h"
#include "report/page_top.h"
#include "report/record_line.h"

namespace tputil {

// Bytes that grow at the end, their room kept from one stretch to the next.
class GrowingBytes {
 public:
  // Room for `size` bytes at the end; Commit takes the ones filled.
  char* Reserve(std::size_t size) {
    if (size > capacity_ - used_) Grow(size);
    return bytes_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }
  void Clear() { used_ = 0; }
  std::size_t size() const { return used_; }
  std::string_view view() const { return {bytes_.get(), used_}; }

 private:
  void Grow(std::size_t size);

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

// The bytes of one stretch's share of every part, kept by the thread that
// makes them from one of its stretches to the one after the next, so that
// the memory is not taken anew for every stretch and every walk.
struct PageBytes {
  struct LineEnd {
    std::size_t end;  // in parts[0]
    std::int64_t record;
  };
  std::vector<GrowingBytes> parts;      // by part
  std::vector<LineEnd> firstPartLines;  // where each record line of the first part ends
};

// One stretch's share of every part, and what the calling thread needs to
// know of it.
struct StretchPages {
  using LineEnd = PageBytes::LineEnd;
  PageBytes* bytes = nullptr;   // the making thread's, once the stretch's first record is seen
  std::int64_t lastRecord = 0;  // the stretch's last record, once read
  std::string lastText;         // as stored

  std::span<const GrowingBytes> parts() const {
    return bytes ? std::span<const GrowingBytes>(bytes->parts) : std::span<const GrowingBytes>();
  }
  std::span<const LineEnd> firstPartLines() const {
    return bytes ? std::span<const LineEnd>(bytes->firstPartLines) : std::span<const LineEnd>();
  }

  // Where the stretch's records stand on their pages, once its first is seen.
  bool begun = false;
  std::int64_t lastOfStretch = 0;
  std::int64_t onPage = 0;    // record lines on the page in hand
  std::int64_t nextPage = 0;  // the number of the next page top

  void Clear();
};

// What the threads share, read only while they work.
struct PageLayout {
  std::span<const RecordLine> lines;  // by part
  std::span<const PageTop> tops;      // by part; none when the calling thread puts the page tops in
  const LineChoice& choice;
  bool numbered;  // with the record-number column
  std::int64_t recordsPerPage;
  std::int64_t secondPage;      // the number of the page after the report's first
  std::int64_t stretchRecords;  // records in a stretch but the last
  std::int64_t recordCount;
  const std::vector<std::int64_t>& linesBefore;  // by stretch: the record lines counted before it, if known
};

// What one thread keeps from stretch to stretch.
class PageMaker {
 public:
  // Record `number`, as stored with its flag, into its stretch's pages.
  void Take(const PageLayout& layout, StretchPages& pages, std::int64_t number, std::string_view record);

 private:
  void Begin(const PageLayout& layout, StretchPages& pages, std::int64_t number);

  RecordNumberColumn numbers_;
  // A thread's stretches take these in turn: while the calling thread
  // writes one, the thread fills the other.
  PageBytes bytes_[2];
  std::size_t nextBytes_ = 0;
};

}  // namespace tputil
