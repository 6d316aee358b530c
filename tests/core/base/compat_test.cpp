#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "port/core/base/compat.h"
#include "tests/support/test_kit.h"

namespace {

TEST(Compat, EnvironmentKeepsAnExistingValueUnlessOverwriting) {
  const char* name = "BOLTO_COMPAT_TEST";
  ASSERT_EQ(compat_setenv(name, "one", 0), 0);
  EXPECT_STREQ(getenv(name), "one");
  EXPECT_EQ(compat_setenv(name, "two", 0), 0);
  EXPECT_STREQ(getenv(name), "one");
  EXPECT_EQ(compat_setenv(name, "two", 1), 0);
  EXPECT_STREQ(getenv(name), "two");
  EXPECT_EQ(compat_unsetenv(name), 0);
  EXPECT_EQ(getenv(name), nullptr);
}

TEST(Compat, AsprintfAllocatesTheFormattedText) {
  char* out = nullptr;
  EXPECT_EQ(compat_asprintf(&out, "%s-%04d", "card", 7), 9);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "card-0007");
  free(out);
}

TEST(Compat, PreadReadsAtAnOffsetAndFailsWhereThereIsNoSeeking) {
  port_test::temp_dir dir;
  const std::string path = dir.write("f.bin", std::string("0123456789"));
  int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buf[4] = {};
  EXPECT_EQ(compat_pread(fd, buf, 4, 6), 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(compat_pread(fd, buf, 4, 8), 2);   // short at the end
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);         // the position is not moved
  close(fd);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(compat_pread(fds[0], buf, 1, 0), -1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
