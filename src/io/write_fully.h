// Writing a whole buffer to a file, a pipe or a device, through signals.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace tputil {

// How long a reader may take nothing, once the program is ending on a
// signal, before what is left unwritten is given up.
inline constexpr std::chrono::milliseconds kStalledReaderLimit{2000};

// Writes all `size` bytes to `fd`, retrying after interruptions. Once a
// terminating signal is pending the rest still goes out while the reader
// takes it, but a reader that takes nothing for kStalledReaderLimit ends the
// write with EINTR: the program would otherwise wait past the signal meant
// to end it. 0 when everything was written, else the errno value; `written`,
// when given, receives how many bytes went out.
int WriteFully(int fd, const char* data, std::size_t size, std::size_t* written = nullptr);

// Writes `bytes` to `fd` as far as it takes them, retrying after
// interruptions; false once a write fails or takes nothing. For output whose
// loss must not end the work: the terminal, the screen log, a progress line.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace tputil
