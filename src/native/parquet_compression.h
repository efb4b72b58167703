// The compression of a Parquet page: ZSTD frames, raw Snappy blocks, or the
// bytes as they are.
#pragma once

#include <string>
#include <string_view>

#include "native/parquet_types.h"

struct ZSTD_CCtx_s;

namespace tputil {

class PageCompressor {
 public:
  explicit PageCompressor(ParquetCompression codec);
  ~PageCompressor();
  PageCompressor(const PageCompressor&) = delete;
  PageCompressor& operator=(const PageCompressor&) = delete;

  // `raw` compressed; valid until the next call.
  std::string_view Compress(std::string_view raw);

  ParquetCompression codec() const { return codec_; }

 private:
  ParquetCompression codec_;
  ZSTD_CCtx_s* zstd_ = nullptr;
  std::string buffer_;
};

}  // namespace tputil
