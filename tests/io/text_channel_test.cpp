#include "io/text_channel.h"

#include <gtest/gtest.h>

#include <string>

namespace tputil {
namespace {

// A channel that keeps what it is given, "|" for each line end.
class StringChannel : public TextChannel {
 public:
  explicit StringChannel(int width = 0) : width_(width) {}
  std::string text;

 protected:
  int width() const override { return width_; }
  void WriteText(std::string_view piece) override { text += piece; }
  void WriteLineEnd() override { text += '|'; }

 private:
  int width_;
};

TEST(TextChannel, TabsPadToTheColumnOrGoOnToTheNextLine) {
  StringChannel channel;
  channel.Put("Name");
  channel.TabTo(15);
  channel.Put("Type");
  EXPECT_EQ(channel.text, "Name          Type");
  EXPECT_EQ(channel.column(), 19);
  channel.TabTo(19);  // already there: nothing
  channel.TabTo(5);   // past it: column 5 of the next line
  channel.Put("x");
  EXPECT_EQ(channel.text, "Name          Type|    x");
}

TEST(TextChannel, IntegerItemsAndPrintZones) {
  StringChannel channel;
  channel.Put("********* ERROR DETECTED  REFERENCE:");
  channel.PutIntegerZoned(53);
  channel.PutInteger(120);
  EXPECT_EQ(channel.text, "********* ERROR DETECTED  REFERENCE: 53    120 ");
  EXPECT_EQ(channel.text.find(" 120 "), 42u);  // column 43

  StringChannel zones;
  zones.PutIntegerZoned(-1);
  zones.Put("abcdefghij");
  zones.NextZone();  // column 25 -> 29
  EXPECT_EQ(zones.text, "-1            abcdefghij    ");
  zones.NextZone();  // at a zone's start already: stays
  EXPECT_EQ(zones.column(), 29);
  zones.Put(std::string(20, 'x'));
  zones.NextZone();
  EXPECT_EQ(zones.column(), 57);
  zones.Put("y");
  zones.NextZone();  // the columns left on the line hold no whole zone
  EXPECT_EQ(zones.column(), 1);
  EXPECT_EQ(zones.text.back(), '|');
}

TEST(TextChannel, ALineThatReachesTheWidthContinuesOnTheNext) {
  StringChannel printer(10);
  printer.Put("0123456789abc");
  printer.PutLine("d");
  printer.Put("0123456789");
  printer.NewLine();
  EXPECT_EQ(printer.text, "0123456789|abcd|0123456789|");
}

}  // namespace
}  // namespace tputil
