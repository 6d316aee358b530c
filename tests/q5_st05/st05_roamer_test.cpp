// Stage 05's roaming walkers and talkers on the stage's own entries and
// data: the class routine by subtype, the flying form's states, the ground
// probe, the talk camera point, and every entry running on this module's
// imports.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_roamer_test {

constexpr uint32_t kKinds = 0x80110B98;
constexpr uint32_t kInit = 0x80110C64;
constexpr uint32_t kMain = 0x80110D38;
constexpr uint32_t kTalkerMain = 0x80111178;
constexpr uint32_t kFlyingStates = 0x801116F0;
constexpr uint32_t kFlightStart = 0x8011178C;

constexpr uint32_t kKindTable = 0x80131364;
constexpr uint32_t kFlyingTable = 0x8013136C;
constexpr uint32_t kProbe = 0x80131374;
constexpr uint32_t kTalkPoint = 0x80137E80;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kRoutine = 0x801E0100;

class St05RoamerTest : public st05_stage::St05Test {
 protected:
  // The roamer as the room's placement leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header, running, off the
  // origin.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1400, -30, 2200);
  }
  St05RoamerTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    also_writes(0x80137E80, 12);  // the talk camera point
    placed();
    for (const char* quiet :
         {"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8", "func_80032488",
          "func_80031824", "Sound_call2", "func_80051B68", "MojiTaskExec2", "func_80039E18",
          "func_80031198", "func_80039FAC", "func_8004B414", "func_80031BEC", "func_80031D5C",
          "func_8003A13C", "rand", "func_8002C8CC", "func_800334C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 500u; });
    answer_import("func_80030254", [](const port_test::import_call&) { return 1000u; });
  }
};

// The class routine runs the routine of the stage's kind table by the
// subtype; the flying form's states run by +8.
TEST_F(St05RoamerTest, TheStagesTablesChooseTheRoutines) {
  struct {
    uint32_t entry, table, byte;
  } cases[] = {{kKinds, kKindTable, 3}, {kFlyingStates, kFlyingTable, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    address_calls.clear();
    placed();
    poke8(kWork + c.byte, 1);
    poke32(c.table + 4, kRoutine);
    expect_effect(kWork, start_copies(bytes(kWork, 960)));  // the frame's copies
    expect_calls({{kRoutine, {kWork}}});
    call(c.entry, kWork);
    EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  }
}

// The start-up and the flight start store the stage's ground probe; the
// talker's talk start fills the stage's talk camera point.
TEST_F(St05RoamerTest, TheProbeAndTheTalkPointAreTheStages) {
  calls_not_stated("stage 05's copy of the roamer: the roamer family's test states its calls");
  effects_not_stated("stage 05's copy of the roamer: the roamer family's test states its effects");
  for (uint32_t entry : {kInit, kFlightStart}) {
    SCOPED_TRACE(entry);
    placed();
    call(entry, kWork);
    EXPECT_EQ(peek32(kWork + 120), kProbe);
  }
  placed();
  fill_pattern(kTalkPoint, 12);
  const std::vector<uint8_t> point = bytes(kTalkPoint, 12);
  poke8(kWork + 8, 1);
  put_words(kWork + 20, {0x00100020, 0x00000030});
  poke32(kTalkTarget, kWork);
  call(kTalkerMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_NE(bytes(kTalkPoint, 12), point);
}

// Each main routine runs a frame of each of its states on this module's
// imports.
TEST_F(St05RoamerTest, EveryStateRunsOnTheStagesImports) {
  calls_not_stated("stage 05's copy of the roamer: the roamer family's test states each state");
  effects_not_stated("stage 05's copy of the roamer: the roamer family's test states each state");
  for (uint32_t entry : {kMain, kTalkerMain}) {
    for (uint32_t state = 0; state < 8; ++state) {
      SCOPED_TRACE(testing::Message() << entry << " " << state);
      placed();
      poke8(kWork + 8, state);
      call(entry, kWork);
    }
  }
}

}  // namespace st05_roamer_test
