// What the scene sequences' cases share: the calls a phase routine makes
// beneath its sequence's dispatcher, read back after the dispatcher's call.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/support/game_harness.h"

namespace st17_scene_calls {

// The calls that the routines reached by address made beneath the last call
// of `t` (theirs, not the called routine's own) must be `want`, in order,
// with the first words it states.
inline void expect_beneath(const port_test::GameTest& t,
                           const std::vector<port_test::expected_call>& want) {
  std::vector<const port_test::GameTest::routine_call*> made;
  for (const auto& c : t.calls_made())
    if (!c.own) made.push_back(&c);
  ASSERT_EQ(made.size(), want.size()) << "calls made beneath the call";
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i << " beneath the call");
    EXPECT_EQ(made[i]->name, want[i].name);
    if (want[i].name.empty()) {
      EXPECT_EQ(made[i]->address, want[i].address);
    }
    for (size_t k = 0; k < want[i].args.size(); ++k) {
      if (want[i].args[k].any) continue;
      EXPECT_EQ(made[i]->args.w[k], want[i].args[k].value) << "word " << k;
    }
  }
}

}  // namespace st17_scene_calls
