// The statistics packages a reader program is written for.
#pragma once

namespace tputil {

enum class ReaderPackage { kPspp, kR, kStata, kSas };

}  // namespace tputil
