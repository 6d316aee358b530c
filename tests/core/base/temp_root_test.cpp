#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/test_kit.h"

namespace temp_root_test {

namespace fs = std::filesystem;

// A death-test child ends without destructors: the folders it makes must
// lie under the root its parent removes at exit, or every run leaves them.
void make_a_folder_and_end_at_once() {
  port_test::temp_dir d;
  std::fprintf(stderr, "folder %s\n", d.path().c_str());
  std::_Exit(0);
}

TEST(TempRootTest, AChildsFoldersLieUnderItsParentsRoot) {
  const std::string root = port_test::temp_root();
  ASSERT_TRUE(fs::is_directory(root));
  EXPECT_EXIT(make_a_folder_and_end_at_once(), ::testing::ExitedWithCode(0),
              ::testing::HasSubstr("folder " + root + "/"));
}

TEST(TempRootTest, AForkedChildLeavesTheRootToItsParent) {
  const std::string root = port_test::temp_root();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);  // runs the exit handlers of the forked copy
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(fs::is_directory(root));
  port_test::temp_dir d;
  EXPECT_EQ(d.path().parent_path(), fs::path(root));
}

}  // namespace temp_root_test
