#include "terminal/pixel_images.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "graphics/graphics_colours.h"

namespace tputil {
namespace {

constexpr int kColours = 16;
// The most of a picture's data one escape sequence of the image protocol may carry.
constexpr std::size_t kKittyChunk = 4096;

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

// Sixel colours are given in percent.
int Percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

// One colour's sixels of a band: six pixel rows a character, runs of four
// or more sent as a count.
void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= 4) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

void AppendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(value >> shift) & 63];
  }
  if (i < bytes.size()) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    out += '=';
  }
}

using ColoursUsed = std::array<bool, kColours>;

// Which colours the rectangle holds; a frame pixel is scale pixels wide.
ColoursUsed UsedColours(const PixelFrame& frame, int scale, PixelRect rect) {
  ColoursUsed used{};
  for (int y = rect.top / scale; y <= (rect.top + rect.height - 1) / scale; ++y) {
    for (int x = rect.left / scale; x <= (rect.left + rect.width - 1) / scale; ++x) used[frame.at(x, y) & 15] = true;
  }
  return used;
}

// A colour register for each colour used, numbered as the PC colour.
void AppendRegisters(std::string& out, const ColoursUsed& used) {
  for (int colour = 0; colour < kColours; ++colour) {
    if (!used[static_cast<std::size_t>(colour)]) continue;
    const Rgb rgb = RgbOf(colour);
    out += '#';
    AppendNumber(out, colour);
    out += ";2;";
    AppendNumber(out, Percent(rgb.red));
    out += ';';
    AppendNumber(out, Percent(rgb.green));
    out += ';';
    AppendNumber(out, Percent(rgb.blue));
  }
}

// One colour's sixels along a band, up to its last column of that colour.
void AppendColourRow(std::string& out, const std::vector<std::array<std::uint8_t, kColours>>& bands, int colour,
                     int last) {
  char run_sixel = 0;
  int run = 0;
  for (int dx = 0; dx <= last; ++dx) {
    const char sixel = static_cast<char>('?' + bands[static_cast<std::size_t>(dx)][static_cast<std::size_t>(colour)]);
    if (sixel != run_sixel && run > 0) {
      AppendSixelRun(out, run_sixel, run);
      run = 0;
    }
    run_sixel = sixel;
    ++run;
  }
  AppendSixelRun(out, run_sixel, run);
}

// The band of six pixel rows from `band`: each colour's row of sixels in
// turn, `bands` holding each column's six bits of every colour.
void AppendBand(std::string& out, const PixelFrame& frame, int scale, PixelRect rect, int band, const ColoursUsed& used,
                std::vector<std::array<std::uint8_t, kColours>>& bands) {
  const int bottom = rect.top + rect.height;
  for (auto& column : bands) column.fill(0);
  for (int dy = 0; dy < 6 && band + dy < bottom; ++dy) {
    const int y = (band + dy) / scale;
    for (int dx = 0; dx < rect.width; ++dx) {
      bands[static_cast<std::size_t>(dx)][frame.at((rect.left + dx) / scale, y) & 15] |=
          static_cast<std::uint8_t>(1 << dy);
    }
  }
  bool first = true;
  for (int colour = 0; colour < kColours; ++colour) {
    if (!used[static_cast<std::size_t>(colour)]) continue;
    int last = rect.width - 1;
    while (last >= 0 && bands[static_cast<std::size_t>(last)][static_cast<std::size_t>(colour)] == 0) --last;
    if (last < 0) continue;
    if (!first) out += '$';  // back to the band's start for the next colour
    first = false;
    out += '#';
    AppendNumber(out, colour);
    AppendColourRow(out, bands, colour, last);
  }
}

// The rectangle's pixels as 24-bit colour, row by row.
std::string RgbBytes(const PixelFrame& frame, int scale, PixelRect rect) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(rect.width * rect.height * 3));
  for (int y = rect.top; y < rect.top + rect.height; ++y) {
    for (int x = rect.left; x < rect.left + rect.width; ++x) {
      const Rgb rgb = RgbOf(frame.at(x / scale, y / scale));
      bytes += static_cast<char>(rgb.red);
      bytes += static_cast<char>(rgb.green);
      bytes += static_cast<char>(rgb.blue);
    }
  }
  return bytes;
}

// The data in chunks, the first with `keys`, each saying whether more follow.
std::string KittyCommand(const std::string& keys, std::string_view data) {
  std::string encoded;
  AppendBase64(encoded, data);
  std::string out;
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kKittyChunk, encoded.size() - at);
    const bool more = at + length < encoded.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += more ? "m=1;" : "m=0;";
    out.append(encoded, at, length);
    out += "\x1b\\";
    at += length;
  } while (at < encoded.size());
  return out;
}

}  // namespace

std::string SixelImage(const PixelFrame& frame, int scale, PixelRect rect) {
  const ColoursUsed used = UsedColours(frame, scale, rect);
  // Aspect 1:1 from the raster attributes; pixels not drawn stay as they were.
  std::string out = "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, rect.width);
  out += ';';
  AppendNumber(out, rect.height);
  AppendRegisters(out, used);
  std::vector<std::array<std::uint8_t, kColours>> bands(static_cast<std::size_t>(rect.width));
  const int bottom = rect.top + rect.height;
  for (int band = rect.top; band < bottom; band += 6) {
    AppendBand(out, frame, scale, rect, band, used, bands);
    if (band + 6 < bottom) out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::string KittyImage(const PixelFrame& frame, int scale) {
  const PixelRect whole{0, 0, PixelFrame::kWidth * scale, PixelFrame::kHeight * scale};
  std::string keys = "a=T,i=1,f=24,C=1,q=2,s=";
  AppendNumber(keys, whole.width);
  keys += ",v=";
  AppendNumber(keys, whole.height);
  return "\x1b_Ga=d,d=I,i=1,q=2\x1b\\" + KittyCommand(keys, RgbBytes(frame, scale, whole));
}

std::string KittyPatch(const PixelFrame& frame, int scale, PixelRect rect) {
  // Frame 1 is the image itself; X=1 replaces its pixels rather than
  // blending. Data for a frame is not taken in chunks everywhere, so a
  // larger rectangle goes in strips that fit in one.
  constexpr int kPixelsPerChunk = static_cast<int>(kKittyChunk / 4 * 3 / 3);
  std::string out;
  for (int left = rect.left; left < rect.left + rect.width; left += kPixelsPerChunk) {
    const int width = std::min(kPixelsPerChunk, rect.left + rect.width - left);
    const int strip = std::max(1, kPixelsPerChunk / width);
    for (int top = rect.top; top < rect.top + rect.height; top += strip) {
      const PixelRect piece{left, top, width, std::min(strip, rect.top + rect.height - top)};
      std::string keys = "a=f,i=1,r=1,X=1,f=24,q=2,x=";
      AppendNumber(keys, piece.left);
      keys += ",y=";
      AppendNumber(keys, piece.top);
      keys += ",s=";
      AppendNumber(keys, piece.width);
      keys += ",v=";
      AppendNumber(keys, piece.height);
      out += KittyCommand(keys, RgbBytes(frame, scale, piece));
    }
  }
  return out;
}

std::string KittyDeleteAll() { return "\x1b_Ga=d,d=A,q=2\x1b\\"; }

}  // namespace tputil
