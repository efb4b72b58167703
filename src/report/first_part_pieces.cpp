/*
 * Sets page tops among a stretch's record lines without copying the lines, and turns a partial
 * write's byte count back into whole lines. Lay runs first, since LastWholeLine walks the layout
 * it leaves. The pieces hold until the next Lay, while the caller keeps the line bytes.
 */
#include "report/first_part_pieces.h"

#include <algorithm>

namespace tputil {

void FirstPartPieces::Lay(std::string_view lineBytes, std::size_t lines, std::size_t lineSize, const PageTop& top,
                          std::int64_t perPage, PageCount& count) {
  laid_.clear();
  topBytes_.Clear();
  for (std::size_t at = 0; at < lines;) {
    // With perPage 50, onPage 48 and 5 lines: 2 lines, a top, 3 lines, and onPage ends at 3.
    const auto run =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(lines - at), perPage - count.onPage));
    laid_.push_back({false, at * lineSize, run * lineSize});
    at += run;
    count.onPage += static_cast<std::int64_t>(run);
    if (count.onPage < perPage) break;
    const std::size_t bytes = top.Size(count.nextPage, true);
    laid_.push_back({true, topBytes_.size(), bytes});
    top.Write(topBytes_.Reserve(bytes), count.nextPage, true);
    topBytes_.Commit(bytes);
    ++count.nextPage;
    count.onPage = 0;
  }
  // Views wait until the last top is in, since growth can move the bytes.
  pieces_.clear();
  const std::string_view tops = topBytes_.view();
  for (const Laid& piece : laid_) pieces_.push_back((piece.top ? tops : lineBytes).substr(piece.from, piece.size));
}

std::optional<FirstPartPieces::LastLine> FirstPartPieces::LastWholeLine(std::size_t landed,
                                                                        std::size_t lineSize) const {
  std::optional<LastLine> last;
  std::size_t at = 0;  // in the stretch's bytes as the file takes them
  for (const Laid& piece : laid_) {
    if (at >= landed) break;
    if (!piece.top) {
      const std::size_t whole = std::min(piece.size, landed - at) / lineSize;
      // The index counts record lines alone; the end counts the tops between them too.
      if (whole > 0) last = LastLine{piece.from / lineSize + whole - 1, at + whole * lineSize};
    }
    at += piece.size;
  }
  return last;
}

}  // namespace tputil
