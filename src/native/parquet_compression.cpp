/*
 * Compresses one page at a time with the codec chosen at construction. The context and the output
 * buffer are kept from page to page, and the buffer only grows, which spares an allocation per
 * page. A codec's error ends in a Failure, so no partly compressed page is returned.
 */
#include "native/parquet_compression.h"

#include <snappy-c.h>
#include <zstd.h>

#include <new>

#include "io/failure.h"
#include "native/places.h"

namespace tputil {
namespace {

// Fast enough to keep up with the reading of the database, and still about
// as small as the middle levels make text and numbers.
constexpr int kZstdLevel = 1;

}  // namespace

PageCompressor::PageCompressor(ParquetCompression codec) : codec_(codec) {
  if (codec_ == ParquetCompression::kZstd) {
    zstd_ = ZSTD_createCCtx();
    if (!zstd_) throw std::bad_alloc();
  }
}

// Without ZSTD the context is null, which ZSTD_freeCCtx accepts.
PageCompressor::~PageCompressor() { ZSTD_freeCCtx(zstd_); }

std::string_view PageCompressor::Compress(std::string_view raw) {
  switch (codec_) {
    // No copy is made: the view is the caller's own bytes and lasts only as long as they do.
    case ParquetCompression::kNone: return raw;
    case ParquetCompression::kZstd: {
      if (buffer_.size() < ZSTD_compressBound(raw.size())) buffer_.resize(ZSTD_compressBound(raw.size()));
      const std::size_t size =
          ZSTD_compressCCtx(zstd_, buffer_.data(), buffer_.size(), raw.data(), raw.size(), kZstdLevel);
      if (ZSTD_isError(size))
        throw Failure(FailureCode::kDeviceIoError, places::kNativeWriterRow, {}, ZSTD_getErrorName(size));
      return {buffer_.data(), size};
    }
    case ParquetCompression::kSnappy: {
      std::size_t size = snappy_max_compressed_length(raw.size());
      if (buffer_.size() < size) buffer_.resize(size);
      // Snappy reads the room available from `size` and writes the compressed length back to it.
      size = buffer_.size();
      if (snappy_compress(raw.data(), raw.size(), buffer_.data(), &size) != SNAPPY_OK) {
        throw Failure(FailureCode::kDeviceIoError, places::kNativeWriterRow, {}, "snappy compression failed");
      }
      return {buffer_.data(), size};
    }
  }
  return raw;
}

}  // namespace tputil
