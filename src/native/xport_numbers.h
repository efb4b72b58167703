// Numbers as a SAS transport file holds them: 8 bytes of the old IBM
// mainframe floating point, big-endian, a sign bit, a 7-bit exponent of 16
// (excess 64) and a 56-bit fraction. Every double of a row is turned into
// one, so this is done with whole-word operations.
#pragma once

#include <readstat.h>

namespace tputil {

// `value` as transport bytes into `to`. A double's 53 bits of fraction fit
// the 56 exactly; a magnitude too small for the exponent is 0 (as are -0 and
// the subnormals), one too large the largest magnitude with the value's
// sign, and a value whose first two bytes are FF FF (a negative NaN) a
// missing value whose letter byte is its third byte inverted.
void XportNumber(double value, unsigned char* to);

extern "C" {
// ReadStat's writing of a double into a transport file's row, as the call
// its transport writer makes per value, done the way above.
readstat_error_t WriteXportDouble(void* row, const readstat_variable_t* variable, double value);
}

}  // namespace tputil
