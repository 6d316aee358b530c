// The boot module's imports and the host's boot bindings are one list.
#include <string>

#include "port/core/app/boot_bindings.h"
#include "src/boot/imports.h"
#include "tests/boot/boot_fixture.h"

namespace imports_test {

namespace {

TEST(BootImports, EveryImportHasItsBinding) {
  ASSERT_EQ(std::size(boot::kImports), port::kBootBindingCount);
  for (size_t i = 0; i < port::kBootBindingCount; ++i) {
    SCOPED_TRACE(boot::kImports[i].name);
    EXPECT_EQ(std::string(boot::kImports[i].name), port::kBootBindings[i].name);
    EXPECT_EQ(boot::kImports[i].words, port::kBootBindings[i].words);
  }
}

}  // namespace

}  // namespace imports_test
