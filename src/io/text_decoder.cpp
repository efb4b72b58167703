#include "io/text_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace tputil {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(::iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (ok()) ::iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // As much of `in` as converts into `out`; false with errno set where it stops.
  bool Convert(const char*& in, std::size_t& in_left, char*& out, std::size_t& out_left) {
    const std::size_t done = ::iconv(handle_, const_cast<char**>(&in), &in_left, &out, &out_left);
    if (done != static_cast<std::size_t>(-1)) return true;
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    return false;
  }

 private:
  iconv_t handle_;
};

}  // namespace

TextDecoder::TextDecoder(const std::string& codePage) : name_(codePage) {
  Converter converter(name_);
  if (!converter.ok()) return;
  valid_ = true;
  // A code page maps every byte alone, or leaves some bytes waiting for the
  // next: then it is one of several bytes per character.
  singleByte_ = true;
  for (int byte = 0; byte < 256; ++byte) {
    const char in_byte = static_cast<char>(byte);
    const char* in = &in_byte;
    std::size_t in_left = 1;
    char* out = utf8_[byte].data();
    std::size_t out_left = utf8_[byte].size();
    if (converter.Convert(in, in_left, out, out_left)) {
      length_[byte] = static_cast<std::uint8_t>(utf8_[byte].size() - out_left);
    } else if (errno == EINVAL) {
      singleByte_ = false;
      break;
    } else {
      std::memcpy(utf8_[byte].data(), kReplacement, 3);
      length_[byte] = 3;
      invalid_[byte] = true;
    }
  }
  length_[0] = 0;
  asciiKept_ = singleByte_;
  for (int byte = 1; byte < 0x80 && asciiKept_; ++byte) {
    asciiKept_ = length_[byte] == 1 && utf8_[byte][0] == static_cast<char>(byte);
  }
}

std::int64_t TextDecoder::Decode(std::string_view bytes, std::string& out) const {
  if (!singleByte_) return DecodeSeveral(bytes, out);
  // Most text is ASCII, which the code pages here keep as it is.
  std::size_t plain = 0;
  if (asciiKept_) {
    while (plain < bytes.size() && static_cast<unsigned char>(bytes[plain]) - 1u < 0x7Fu) ++plain;
    out.append(bytes.data(), plain);
    if (plain == bytes.size()) return 0;
    bytes.remove_prefix(plain);
  }
  std::int64_t invalid = 0;
  const std::size_t start = out.size();
  out.resize(start + bytes.size() * 3 + 1);
  char* to = out.data() + start;
  for (unsigned char byte : bytes) {
    const std::uint8_t length = length_[byte];
    std::memcpy(to, utf8_[byte].data(), 4);
    to += length;
    invalid += invalid_[byte];
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return invalid;
}

std::size_t TextDecoder::DecodedLength(std::string_view bytes) const {
  if (!singleByte_) {
    std::string decoded;
    DecodeSeveral(bytes, decoded);
    return decoded.size();
  }
  std::size_t length = 0;
  for (unsigned char byte : bytes) length += length_[byte];
  return length;  // a byte the page lacks counts the 3 bytes of U+FFFD, as Decode writes
}

std::int64_t TextDecoder::DecodeSeveral(std::string_view bytes, std::string& out) const {
  Converter converter(name_);
  std::int64_t invalid = 0;
  const char* in = bytes.data();
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char buffer[1024];
    char* to = buffer;
    std::size_t out_left = sizeof buffer;
    const bool whole = converter.Convert(in, in_left, to, out_left);
    for (const char* c = buffer; c < to; ++c) {
      if (*c != '\0') out += *c;
    }
    if (whole || errno == E2BIG) continue;
    // A byte that begins no character, or a character cut off at the end.
    out += kReplacement;
    ++invalid;
    ++in;
    --in_left;
  }
  return invalid;
}

}  // namespace tputil
