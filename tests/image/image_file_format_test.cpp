/*
 * Writes and reads image files as text: a count of words, the width, the height, then the words
 * themselves, one number to a line when written. Good files must come back with the same values,
 * and bad ones must raise a Failure whose code and place tell whether the sizes were refused or
 * the reading broke down. ReadText puts any text through the reader, so the tests can feed it
 * files the writer would not produce.
 */
#include "image/image_file_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "io/failure.h"
#include "image/places.h"
#include "support/temp_dir.h"

namespace tputil {
namespace {

using testing::TempDir;

// Gives the listed numbers and then `zeros` more lines of 0, each ended by CR LF as in a saved
// file.
std::string Lines(std::initializer_list<int> first, int zeros) {
  std::string text;
  for (int value : first) text += std::to_string(value) + "\r\n";
  for (int i = 0; i < zeros; ++i) text += "0\r\n";
  return text;
}

// Each call replaces IN.IMG, so one folder serves several reads.
ImageFile ReadText(const TempDir& dir, const std::string& text) {
  dir.Write("IN.IMG", text);
  TextInputFile file(dir / "IN.IMG", 0);
  return ReadImageFile(file);
}

TEST(ImageFileFormat, WritesAndReadsTheTwoByTwoExample) {
  TempDir dir;
  ImageFile image{2, 2, std::vector<std::int16_t>(kImageFileWords, 0)};
  image.words[0] = 4;
  image.words[1] = 2;
  image.words[2] = -16288;
  {
    TextOutputFile file(dir / "PIC.IMG", 0);
    WriteImageFile(file, image);
    // Closed before the file is read back, so that the whole text is on the disk.
    file.Close();
  }
  const std::string saved = dir.Read("PIC.IMG");
  // The first 152 is the count: the words 4, 2 and -16288 and 149 zeros. With the three numbers in
  // front the file has 155 lines.
  EXPECT_EQ(saved, Lines({152, 2, 2, 4, 2, -16288}, 149));

  const ImageFile read = ReadText(dir, saved);
  EXPECT_EQ(read.width, 2);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.words, image.words);
}

TEST(ImageFileFormat, ReadsAnyCountOfWordsUpToABlockCopy) {
  TempDir dir;
  EXPECT_TRUE(ReadText(dir, Lines({0, 40, 30}, 0)).words.empty());
  // 153 words is the largest count accepted; the next test has 154 refused.
  const ImageFile whole = ReadText(dir, Lines({153, 40, 30}, 153));
  EXPECT_EQ(whole.words.size(), 153u);
  // Items may share a line, as whole-number fields are read.
  EXPECT_EQ(ReadText(dir, "2, 3 4\r\n 7,-8\r\n").words, (std::vector<std::int16_t>{7, -8}));
}

TEST(ImageFileFormat, RefusesWhatTheEditorCannotShowWithItsOwnFailure) {
  struct Case {
    const char* what;
    std::string file;
    FailureCode code;
    int place;
  };
  // The sizes sit one step outside the limits, 2 to 40 wide and 2 to 30 high, and 32768 is one
  // more than a 16-bit word holds. The file with 154 words really contains them, so its refusal
  // comes from the count and not from an early end.
  const Case cases[] = {
      {"more words than a block copy holds", Lines({154, 2, 2}, 154), FailureCode::kInvalidArgument,
       places::kImageLoadSize},
      {"a negative count", Lines({-1, 2, 2}, 0), FailureCode::kInvalidArgument, places::kImageLoadSize},
      {"a width of 1", Lines({152, 1, 2}, 152), FailureCode::kInvalidArgument, places::kImageLoadSize},
      {"a width of 41", Lines({152, 41, 2}, 152), FailureCode::kInvalidArgument, places::kImageLoadSize},
      {"a height of 1", Lines({152, 2, 1}, 152), FailureCode::kInvalidArgument, places::kImageLoadSize},
      {"a height of 31", Lines({152, 2, 31}, 152), FailureCode::kInvalidArgument, places::kImageLoadSize},
      {"an end before the words do", Lines({152, 2, 2}, 10), FailureCode::kInputPastEnd, places::kImageLoadRead},
      {"something not a number", "152\r\n2\r\n2\r\nx\r\n", FailureCode::kTypeMismatch, places::kImageLoadRead},
      {"a number past a word", Lines({1, 2, 2, 32768}, 0), FailureCode::kOverflow, places::kImageLoadRead},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Stays empty if nothing is thrown, which the ASSERT then reports with the name of the case.
    std::optional<Failure> failure;
    try {
      ReadText(dir, c.file);
    } catch (const Failure& raised) {
      failure = raised;
    }
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->code(), static_cast<int>(c.code)) << c.what;
    EXPECT_EQ(failure->place(), c.place) << c.what;
  }
}

}  // namespace
}  // namespace tputil
