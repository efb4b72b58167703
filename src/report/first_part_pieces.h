// A stretch of the first part's record lines, made on a thread, laid out as the
// file takes them: runs of its lines, and after each run that fills a page
// the next page's top, made here on the calling thread, which keeps the
// page numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "report/page_top.h"
#include "report/stretch_pages.h"

namespace tputil {

// Where the pages stand: the record lines on the page in hand, and the
// number of the next page top.
struct PageCount {
  std::int64_t onPage = 0;
  std::int64_t nextPage = 0;
};

class FirstPartPieces {
 public:
  // `lines` lines of `lineSize` bytes each, side by side in `lineBytes`,
  // with `top` after each full page of `perPage` lines; `count` moves on.
  void Lay(std::string_view lineBytes, std::size_t lines, std::size_t lineSize, const PageTop& top,
           std::int64_t perPage, PageCount& count);

  const std::vector<std::string_view>& pieces() const { return pieces_; }

  // Of the pieces' first `landed` bytes: the index of the last whole line
  // among them and where it ends in those bytes; none without a whole line.
  struct LastLine {
    std::size_t index;
    std::size_t end;
  };
  std::optional<LastLine> LastWholeLine(std::size_t landed, std::size_t lineSize) const;

 private:
  struct Laid {
    bool top;
    std::size_t from, size;
  };
  std::vector<Laid> laid_;
  GrowingBytes topBytes_;
  std::vector<std::string_view> pieces_;
};

}  // namespace tputil
