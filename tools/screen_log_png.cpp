// Writes a graphics screen of a screen log (TPUTIL_SCREEN_LOG) as a PNG of
// 320 by 200 pixels in the colours they show, so that a person can look at
// what a run drew.
//
//   screen_log_png LOG OUT.png [--screen N] [--background B] [--palette P]
//
// N counts the log's graphics screens from 1 (the last one when not given);
// B (0-15) and P (0 or 1) say how colour numbers 0-3 look, as F1 and F2 of
// the image maker do: the log holds colour numbers only.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/graphics_colours.h"
#include "graphics/graphics_screen.h"

namespace {

constexpr int kWidth = tputil::GraphicsScreen::kWidth;
constexpr int kHeight = tputil::GraphicsScreen::kHeight;

using Pixels = std::vector<std::string>;

// Every graphics screen of the log, each as its 200 rows of digits.
std::vector<Pixels> ReadGraphicsScreens(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::string("cannot read ") + path;
  std::vector<Pixels> screens;
  for (std::string line; std::getline(in, line);) {
    if (line != "=== graphics") continue;
    Pixels rows(kHeight);
    for (std::string& row : rows) {
      if (!std::getline(in, row) || row.size() != static_cast<std::size_t>(kWidth) ||
          row.find_first_not_of("0123") != std::string::npos) {
        throw std::string("a graphics screen in ") + path + " is cut short or damaged";
      }
    }
    screens.push_back(std::move(rows));
  }
  return screens;
}

void WritePng(const char* path, const Pixels& rows, int background, int palette) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) throw std::string("cannot create ") + path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::string("cannot write ") + path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> line(static_cast<std::size_t>(3 * kWidth));
  for (const std::string& row : rows) {
    for (int x = 0; x < kWidth; ++x) {
      const tputil::Rgb rgb = tputil::RgbOf(tputil::PcColourOf(row[static_cast<std::size_t>(x)] - '0', background, palette));
      line[static_cast<std::size_t>(3 * x)] = rgb.red;
      line[static_cast<std::size_t>(3 * x + 1)] = rgb.green;
      line[static_cast<std::size_t>(3 * x + 2)] = rgb.blue;
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) throw std::string("cannot write ") + path;
}

int Option(int argc, char** argv, std::string_view name, int fallback, int low, int high) {
  for (int i = 3; i + 1 < argc; ++i) {
    if (argv[i] != name) continue;
    char* end = nullptr;
    const long value = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || value < low || value > high) {
      throw std::string(name) + " takes a number from " + std::to_string(low) + " to " + std::to_string(high);
    }
    return static_cast<int>(value);
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s LOG OUT.png [--screen N] [--background B] [--palette P]\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<Pixels> screens = ReadGraphicsScreens(argv[1]);
    if (screens.empty()) throw std::string("no graphics screen in ") + argv[1];
    const int count = static_cast<int>(screens.size());
    const int screen = Option(argc, argv, "--screen", count, 1, count);
    WritePng(argv[2], screens[static_cast<std::size_t>(screen - 1)], Option(argc, argv, "--background", 0, 0, 15),
             Option(argc, argv, "--palette", 0, 0, 1));
  } catch (const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
    return 1;
  }
  return 0;
}
