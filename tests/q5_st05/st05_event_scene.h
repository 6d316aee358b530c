// A stage 05 scene fixture's event-state step: one routine call stated by its calls and writes.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/q5_st05/st05_stage.h"

namespace st05_stage {

class St05EventSceneTest : public St05Test {
 protected:
  // One call of the routine with the event state: the calls it makes and
  // the event state's fields it writes.
  void run(uint32_t routine, std::vector<port_test::expected_call> calls,
           std::vector<field_value> writes) {
    expect_effect(port_test::kStageEventState, writes);
    expect_calls(calls);
    call(routine, port_test::kStageEventState);
  }
  // The event library's calls every scene frame makes: the skip question,
  // the camera path and the event timers.
  const port_test::expected_call asked{"func_8001DE84"};
  const port_test::expected_call path{"func_8001EC0C"};
  const port_test::expected_call timers{"func_8001F070"};
};

}  // namespace st05_stage
