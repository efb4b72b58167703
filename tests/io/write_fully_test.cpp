/*
 * Checks both results of WriteAll: true once a pipe holds the exact bytes, false when the
 * descriptor takes none.
 */
#include "io/write_fully.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace tputil {
namespace {

TEST(WriteAll, WritesEveryByteOrSaysItCouldNot) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string bytes = "\r12 of 40 records written\x1b[K";
  EXPECT_TRUE(WriteAll(ends[1], bytes));
  ::close(ends[1]);
  // One byte more than was written, so that a surplus byte would show in the count.
  std::string read(bytes.size() + 1, '\0');
  EXPECT_EQ(::read(ends[0], read.data(), read.size()), static_cast<ssize_t>(bytes.size()));
  read.resize(bytes.size());
  EXPECT_EQ(read, bytes);
  ::close(ends[0]);

  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_FALSE(WriteAll(full, bytes));
  ::close(full);
  EXPECT_FALSE(WriteAll(-1, bytes));
  // With nothing to write, even a bad descriptor succeeds.
  EXPECT_TRUE(WriteAll(-1, ""));
}

}  // namespace
}  // namespace tputil
