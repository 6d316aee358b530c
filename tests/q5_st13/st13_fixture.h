// What the ruin of stage 13's tests share: the q5_st13 module loaded on a
// synthetic image, with the stage library's flag and call helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st13_fixture {

class St13Test : public stage_test::StageLibraryTest {
 protected:
  St13Test() : StageLibraryTest({&q5_st13::kModule}) { load(&q5_st13::kModule); }
};

}  // namespace st13_fixture
