// Reference numbers of the places in the image maker that raise failures.
#pragma once

namespace tputil::places {

inline constexpr int kImageListing = 701;
inline constexpr int kImageSaveOpen = 702;
inline constexpr int kImageLoadOpen = 704;
inline constexpr int kImageLoadRead = 705;
inline constexpr int kImageLoadSize = 706;
inline constexpr int kImageLoadBlock = 707;
inline constexpr int kImageBlockCopy = 708;

}  // namespace tputil::places
