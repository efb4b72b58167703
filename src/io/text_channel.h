// What the screen, the printer and every open text file share: an output
// column, tabs, print zones and integer items, written once so that they
// behave the same on all of them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tputil {

class TextChannel {
 public:
  static constexpr int kZoneWidth = 14;

  virtual ~TextChannel() = default;

  // Text without line ends.
  void Put(std::string_view text);
  void NewLine();
  // Text, then the line end.
  void PutLine(std::string_view text = {});
  // Blanks up to column `column`; when the output column is already past it,
  // a line end first and then blanks up to `column` of the new line.
  void TabTo(int column);
  // The integer item: sign position, digits, one blank.
  void PutInteger(std::int64_t value);
  // The integer item, then on to the start of the next print zone.
  void PutIntegerZoned(std::int64_t value);
  // On to the next print zone (columns 1, 15, 29, ...), past the line's
  // width onto the next line.
  void NextZone();

  // The column the next character lands in, counted from 1.
  virtual int column() const { return column_; }

 protected:
  // The width after which a line continues on the next one; 0 for none.
  virtual int width() const { return 0; }
  virtual void WriteText(std::string_view text) = 0;
  virtual void WriteLineEnd() = 0;
  // A new job or file starts at column 1.
  void ResetColumn() { column_ = 1; }

 private:
  int column_ = 1;
};

}  // namespace tputil
