// The roaming bird on each stage's copy (03, 0C and 10, each with its own
// collision record): its walk and pause, the player's distance bands, the
// take-off, the flight band, the turn-about after wall contact, the talking
// variant and the flight start; stage 0C's falling step, turn step and
// releases by their entries; the start, set-up and flight start of stages
// 03, 08, 0A, 0C and 10 on their own collision records.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace roamer_test {

// One stage's copy of the roamer: its routines and its collision record.
struct roamer_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, talker_main, watch, rand_turn, flight_start, collision;
};

const roamer_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010BB0C, 0x8010BF4C, 0x8010C13C, 0x8010C37C, 0x8010C560,
     0x801170D4},
    {"Stage0C", &q5_st0c::kModule, 0x80105868, 0x80105CA8, 0x80105E98, 0x801060D8, 0x801062BC,
     0x8010D65C},
    {"Stage10", &q5_st10::kModule, 0x8010558C, 0x801059CC, 0x80105BBC, 0x80105DFC, 0x80105FE0,
     0x8011468C},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kWindowByte = 0x80098A5B;
constexpr uint32_t kGround = 1000;

class RoamerFixture : public stage_test::StageLibraryTest {
 protected:
  explicit RoamerFixture(const roamer_copy& copy)
      : StageLibraryTest({copy.module}), cp(copy) {
    load(cp.module);
    fill(kWork, 960, 0);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8",
                              "func_80032488", "func_80031824", "Sound_call2", "func_80051B68",
                              "MojiTaskExec2", "func_80039E18", "func_80031198",
                              "func_80039FAC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return kGround; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031D5C", [this](const port_test::import_call&) { return turn; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera; });
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> parts() { return {peek8(kWork + 255), peek8(kWork + 259), peek8(kWork + 263)}; }

  const roamer_copy& cp;
  std::deque<uint32_t> rand_values;
  uint32_t contact = 0, distance = 1000, turn = 0, camera = 0;
};

class RoamerTest : public RoamerFixture, public testing::WithParamInterface<roamer_copy> {
 protected:
  RoamerTest() : RoamerFixture(GetParam()) {}
};

// A walk that finds its counter at 0 pauses; the pause lasts 11 frames and
// ends with a walk of rand & 63 + 2 frames (2 to 65); the word +840 is
// cleared every frame.
TEST_P(RoamerTest, WalksAndPausesByTheirCounters) {
  for (uint32_t r : {0u, 63u}) {
    SCOPED_TRACE(r);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 1);
    poke16(kWork + 864, 10);
    call(cp.main, kWork);
    EXPECT_EQ(peek16(kWork + 84), 10u) << "the walk tilts rotation x by its step";
    EXPECT_EQ(peek8(kWork + 8), 2u);
    int pause = 0;
    rand_values = {5, r};  // the new turn step, then the walk
    while (peek8(kWork + 8) == 2 && pause < 100) {
      poke32(kWork + 840, 0xFFFF);
      call(cp.main, kWork);
      EXPECT_EQ(peek32(kWork + 840), 0u);
      ++pause;
    }
    EXPECT_EQ(pause, 11);
    int walk = 0;
    while (peek8(kWork + 8) == 1 && walk < 100) {
      call(cp.main, kWork);
      EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
      ++walk;
    }
    EXPECT_EQ(walk, int(r) + 2);
  }
}

// The player's distance: below 400 alarmed (mode 4, nothing else), 400 to
// 599 turning away (animation 2, ground pose) unless already, 600 and more
// walking (animation 1) unless walking or pausing.
TEST_P(RoamerTest, ThePlayersDistanceBands) {
  struct {
    uint32_t mode, distance, mode_after;
    std::vector<uint32_t> anims;
  } cases[] = {{2, 399, 4, {}},  {4, 0, 4, {}},   {2, 400, 3, {2}}, {1, 599, 3, {2}},
               {3, 599, 3, {}},  {3, 600, 1, {1}}, {2, 600, 2, {}},  {1, 5000, 1, {}},
               {6, 600, 1, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.distance);
    import_calls.clear();
    fill(kWork + 248, 20, 0x11);
    poke8(kWork + 8, c.mode);
    distance = c.distance;
    call(cp.watch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.mode_after);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(parts(), c.anims.empty() ? (std::vector<uint32_t>{0x11, 0x11, 0x11})
                                       : (std::vector<uint32_t>{255, 255, 0}));
    const port_test::call_words d = calls_of("func_80030254")[0].args;
    EXPECT_EQ(d[0], kPlayer);
    EXPECT_EQ(d[1], kWork);
  }
}

// Alarmed, the bird walks on until a frame record's first byte (bit 3
// ignored) is 0, then takes off: wing sound 265, animation 4, all parts
// shown, collision mode 1, climb -256, mode 5; it stays on the ground.
TEST_P(RoamerTest, TakesOffOnAFrameByteOfZero) {
  for (uint32_t first : {0x01u, 0x08u, 0x00u}) {
    SCOPED_TRACE(first);
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 8, 4);
    poke8(kWork + 164, first);
    poke16(kWork + 22, 900);
    fill(kWork + 248, 20, 0xFF);
    call(cp.main, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround));
    if (first == 0x01) {
      EXPECT_EQ(peek8(kWork + 8), 4u);
      EXPECT_EQ(calls_of("func_80032488").size(), 1u);
      EXPECT_TRUE(calls_of("Sound_call2").empty());
    } else {
      EXPECT_EQ(peek8(kWork + 8), 5u);
      EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
      EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0}));
      EXPECT_EQ(peek8(kWork + 116), 1u);
      EXPECT_EQ(peek_s16(kWork + 70), -256);
      const port_test::call_words s = calls_of("Sound_call2")[0].args;
      EXPECT_EQ(s[0], 265u);
      EXPECT_EQ(s[1], kWork + 20);
    }
  }
}

// In flight the bird climbs (-256) below 600 above the ground, sinks (64)
// above it and holds (0) at it; its heading turns by its step.
TEST_P(RoamerTest, FliesInItsBand) {
  struct {
    int32_t y, climb;
  } cases[] = {{401, -256}, {400, 0}, {399, 64}, {-5, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    fill(kWork, 960, 0);
    poke8(kWork + 8, 6);
    poke8(kWork + 9, 1);
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 86, 4090);
    poke16(kWork + 866, 10);
    call(cp.main, kWork);
    EXPECT_EQ(peek_s16(kWork + 70), c.climb);
    EXPECT_EQ(peek16(kWork + 86), 4u);
    EXPECT_EQ(peek8(kWork + 9), 2u);
  }
}

// Wall contact is counted on flight frames; the 61st turns the bird about
// (mode 8) toward heading + 2000 + (rand & 63) and restarts the count; no
// contact keeps the count.
TEST_P(RoamerTest, SixtyOneWallFramesTurnTheBirdAbout) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 3000);
  poke8(kWork + 12, 59);
  call(cp.rand_turn, kWork, 0);
  EXPECT_EQ(peek8(kWork + 12), 59u);
  call(cp.rand_turn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  rand_values = {0x7F};
  call(cp.rand_turn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek16(kWork + 102), (3000u + 2000 + 63) & 0xFFF);
  // The turn-about turns by the clamped difference until it is 0.
  turn = 64;
  call(cp.main, kWork);
  EXPECT_EQ(peek16(kWork + 86), 3064u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  turn = 0;
  call(cp.main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

// The talking variant: addressed, it turns to the player and opens message
// 42 only once it faces exactly and no camera transition runs; after the
// text the camera returns and the player is given back.
TEST_P(RoamerTest, TheTalkerSpeaksOnlyFacingThePlayer) {
  poke8(kWork + 8, 1);
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  poke32(kTalkTarget, kWork);
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  struct {
    uint32_t turn, camera;
    bool opens;
  } cases[] = {{5, 0, false}, {0, 1, false}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << " " << c.camera);
    turn = c.turn;
    camera = c.camera;
    call(cp.talker_main, kWork);
    EXPECT_EQ(calls_of("MojiTaskExec2").size(), c.opens ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), c.opens ? 3u : 2u);
  }
  const port_test::call_words msg = calls_of("MojiTaskExec2")[0].args;
  EXPECT_EQ(msg[0], 0u);
  EXPECT_EQ(msg[1], 42u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{8}));
  poke8(kWindowByte, 0x08);
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kWindowByte, 0xF7);
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(calls_of("func_80039E18").size(), 1u);
  poke8(kPlayer, 0);
  poke8(kPlayer + 189, 0xFF);
  camera = 1;
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  camera = 0;
  call(cp.talker_main, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xBFu);
  EXPECT_EQ(peek8(kPlayer), 2u);
  const std::vector<port_test::import_call> draws = calls_of("func_80051B68");
  ASSERT_EQ(draws.size(), 9u) << "a draw-list entry every frame";
  EXPECT_EQ(std::vector<uint32_t>(draws[0].args.w, draws[0].args.w + 4),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
}

// The flight start: start-up, animation 3 at frame rand & 3, flight pose,
// collision mode 1, climb -16, 80 above the ground, the next mode, wings.
TEST_P(RoamerTest, TheFlightStartPutsTheBirdInTheAir) {
  poke8(kWork + 8, 6);
  rand_values = {0x1E};
  call(cp.flight_start, kWork);
  const port_test::call_words a = calls_of("func_800322A8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{kWork, 3, 2}));
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 255}));
  EXPECT_EQ(peek8(kWork + 116), 1u);
  EXPECT_EQ(peek_s16(kWork + 70), -16);
  EXPECT_EQ(peek_s16(kWork + 22), int32_t(kGround) - 80);
  EXPECT_EQ(peek_s32(kWork + 32), int32_t(kGround - 80) << 16);
  EXPECT_EQ(peek8(kWork + 8), 7u);
  EXPECT_EQ(peek32(kWork + 120), cp.collision);
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek16(kWork + 864), 10u);
  EXPECT_EQ(peek8(kWork + 852), 128u);
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 265u);
}

INSTANTIATE_TEST_SUITE_P(EachStage, RoamerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<roamer_copy>& i) {
                           return std::string(i.param.name);
                         });

// Stage 0C's copy alone.
class Stage0CRoamerTest : public RoamerFixture {
 protected:
  Stage0CRoamerTest() : RoamerFixture(kCopies[1]) {}
};

// The entries the families also reach by address: the falling step, the
// turn step by its flags and the route actor's two releases to the
// 268-byte pool.
TEST_F(Stage0CRoamerTest, TheFallStepTheTurnStepAndTheReleasesByTheirEntries) {
  for (const char* quiet : {"func_80032538", "func_800334C4", "func_800318D8"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    int16_t pitch, speed, pitch_after, speed_after;
  } falls[] = {{100, -20, 132, -16}, {1000, 7, 1024, 11}, {1024, 0, 1024, 4}};
  for (const auto& f : falls) {
    SCOPED_TRACE(f.pitch);
    fill(kWork, 960, 0x4C);
    poke16(kWork + 84, uint16_t(f.pitch));
    poke16(kWork + 70, uint16_t(f.speed));
    const std::vector<uint8_t> before = bytes(kWork, 960);
    import_calls.clear();
    call(0x801061BC, kWork);
    std::vector<uint8_t> after = before;
    after[84] = uint8_t(f.pitch_after);
    after[85] = uint8_t(uint16_t(f.pitch_after) >> 8);
    after[70] = uint8_t(f.speed_after);
    after[71] = uint8_t(uint16_t(f.speed_after) >> 8);
    EXPECT_EQ(bytes(kWork, 960), after);
    EXPECT_EQ(args_of("func_80032538"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(args_of("func_800334C4"), std::vector<uint32_t>{kWork});
  }
  const struct {
    uint32_t flags;
    int16_t step, after;
  } turns[] = {{0x1000, 5, 16}, {0x3000, 5, -16}, {0x2000, 5, -5}, {0x0400, 7, 7}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.flags);
    fill(kWork, 960, 0x2D);
    poke16(kWork + 866, uint16_t(t.step));
    call(0x80105E10, kWork, t.flags);
    EXPECT_EQ(peek_s16(kWork + 866), t.after);
    EXPECT_EQ(peek16(kWork + 864), 0u);
    EXPECT_EQ(peek16(kWork + 868), 0u);
  }
  for (uint32_t entry : {0x80109648u, 0x8010A570u}) {
    import_calls.clear();
    call(entry, kWork);
    EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{kWork}) << std::hex << entry;
  }
}


// Each stage's copy of the frame routine starts a fresh roamer on that
// stage's collision record: drawn, its model bound, on the ground under
// it, animation 1 from frame 0, then walking.
class RoamerCopiesTest : public stage_test::StageLibraryTest {
 protected:
  RoamerCopiesTest()
      : StageLibraryTest({&q5_st03::kModule, &q5_st08::kModule, &q5_st0a::kModule,
                          &q5_st0c::kModule, &q5_st10::kModule}) {
    for (const char* quiet : {"func_8002F9C4", "func_800322A8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-345); });
  }
};

TEST_F(RoamerCopiesTest, EachStagesFrameStartsTheRoamerOnItsCollisionRecord) {
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t main, collision;
  } cases[] = {
      {"03", &q5_st03::kModule, 0x8010BB0C, 0x801170D4},
      {"08", &q5_st08::kModule, 0x80106910, 0x80113AE8},
      {"0A", &q5_st0a::kModule, 0x801077D4, 0x80116138},
      {"0C", &q5_st0c::kModule, 0x80105868, 0x8010D65C},
      {"10", &q5_st10::kModule, 0x8010558C, 0x8011468C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    import_calls.clear();
    fill(kWork, 960, 0xA5);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 0);
    put_svector(kWork + 20, 1234, -77, -4321);
    call(c.main, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);
    EXPECT_EQ(peek_s16(kWork + 22), -345);
    EXPECT_EQ(peek_s16(kWork + 20), 1234);
    EXPECT_EQ(peek_s16(kWork + 24), -4321);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    const port_test::call_words a = calls_of("func_800322A8")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 3), (std::vector<uint32_t>{kWork, 1, 0}));
  }
}

// Each stage's set-up and flight start keep that stage's collision record;
// the flight start lifts the bird 80 above the ground with its wings' sound.
TEST_F(RoamerCopiesTest, EachStagesSetUpAndFlightStartKeepItsCollisionRecord) {
  for (const char* quiet : {"rand", "Sound_call2"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  const struct {
    const char* stage;
    const port::module_def* module;
    uint32_t init, flight, collision;
  } cases[] = {
      {"03", &q5_st03::kModule, 0x8010BA38, 0x8010C560, 0x801170D4},
      {"08", &q5_st08::kModule, 0x8010683C, 0x80107364, 0x80113AE8},
      {"0A", &q5_st0a::kModule, 0x80107700, 0x80108228, 0x80116138},
      {"0C", &q5_st0c::kModule, 0x80105794, 0x801062BC, 0x8010D65C},
      {"10", &q5_st10::kModule, 0x801054B8, 0x80105FE0, 0x8011468C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    load(c.module);
    fill(kWork, 960, 0xA5);
    poke8(kWork, 0x01);
    put_svector(kWork + 20, 1234, -77, -4321);
    call(c.init, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek_s16(kWork + 22), -345);
    EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);

    fill(kWork, 960, 0xA5);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 6);
    import_calls.clear();
    call(c.flight, kWork);
    EXPECT_EQ(peek32(kWork + 120), c.collision);
    EXPECT_EQ(peek8(kWork + 8), 7u);
    EXPECT_EQ(peek_s16(kWork + 22), -345 - 80);
    EXPECT_EQ(args_of("Sound_call2", 0), std::vector<uint32_t>{265});
  }
}

}  // namespace roamer_test
