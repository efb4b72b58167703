/*
 * Turns a number field's width and decimals into the display format text of each package, forcing
 * the decimals into the range its format accepts.
 */
#include "programs/display_formats.h"

#include <algorithm>

#include "programs/package.h"

namespace tputil {

int FormatDecimals(const FieldEntry& field) { return std::max(0, std::min(field.decimals, field.width - 1)); }

std::string SpssNumberFormat(const FieldEntry& field) {
  const int width = std::clamp(field.width, 1, kWidestSpssNumber);
  // The width is at least 1 by now, so the upper bound is never below 0, as std::clamp needs.
  // Width 20 with 18 decimals gives F20.16.
  const int decimals = std::clamp(field.decimals, 0, std::min(width - 1, kMostDecimals));
  return "F" + std::to_string(width) + "." + std::to_string(decimals);
}

std::string SasNumberFormat(const FieldEntry& field) {
  const int width = std::clamp(field.width, 1, kWidestSasNumber);
  return std::to_string(width) + "." + std::to_string(std::clamp(field.decimals, 0, width - 1));
}

std::string StataNumberFormat(const FieldEntry& field) {
  return "%" + std::to_string(field.width) + "." + std::to_string(FormatDecimals(field)) + "f";
}

}  // namespace tputil
