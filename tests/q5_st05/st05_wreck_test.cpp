// Stage 05's tumbling wreck and drive-by: flag 1602 only after the music
// fade and sound 11, sound 297 on every contact with dust on the first two
// floor contacts, and the drive-by's signed frame counter and heading.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_wreck_test {

constexpr uint32_t kWreck = 0x801188C0;
constexpr uint32_t kDriveBy = 0x80118BD0;
constexpr uint32_t kAnim17 = 0x80118D1C;
constexpr uint32_t kBounceSpeeds = 0x801318B8;
constexpr uint32_t kFade = 0x80098788;
constexpr uint32_t kPlayerAction = 0x800B526D;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kDust = 0x800A3B40;

class St05WreckTest : public st05_stage::St05Test {
 protected:
  // The work as the room's placement leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header, running, off the
  // origin in both forms, upright and facing 0.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1300, -40, 3100);
    put_vector(kWork + 28, -1300 * 65536, -40 * 65536, 3100 << 16);
    put_svector(kWork + 84, 0, 0, 0);
  }
  St05WreckTest() : St05Test() {
    load(&q5_st05::kModule);
    pose_slots_written();
    cd_volume_written();
    player_written();
    placed();
    put_words(kBounceSpeeds, {0xFE00FC00, 0x0000FF00});  // -1024, -512, -256
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_80032538", "func_80033A28", "func_8003346C",
          "func_80030150", "func_8001D854", "func_8001E3F0", "func_8004AC8C", "func_8002FEA4",
          "Sound_call", "Sound_call2", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return dust; });
  }
  // The tumble's motion in every frame: advance and pose, the pose from
  // the frame, the matrices, the whole-unit place, then the map contact.
  static std::vector<port_test::expected_call> motion() {
    return {{"func_80032538", {kWork}},
            {"func_80033A28", {kWork}},
            {"func_8003346C", {kWork}},
            {"func_80030150", {kWork + 28, kWork + 20}},
            {"func_8004B414", {kWork}}};
  }
  // A dust puff as the routine fills the 72-byte work it is handed: alive,
  // class 131 (halfword +2 = 0x0083), at (x, y, z).
  void expect_dust(int32_t x, int32_t y, int32_t z) {
    expect_effect(kDust, {{0, 1, 1},
                          {2, 2, 0x0083},
                          {28, 2, uint16_t(x)},
                          {30, 2, uint16_t(y)},
                          {32, 2, uint16_t(z)}});
  }
  // The x angle of the model's first part in the pose scratch.
  void expect_pose_angle(uint32_t angle) { expect_effect(0x1F800128, 40, {{0, 2, angle}}); }
  uint32_t contact = 0;
  uint32_t dust = kDust;
};

// The start: flag 66, thrown 1024 along the player's facing, the player
// held, music fade out and the CD volume at 100.
TEST_F(St05WreckTest, TheWreckStartsAlongThePlayersFacing) {
  // Thrown -1024 along z (cosine 4096, sine 0), falling at -1024 + 128 in
  // the same frame; the first turns of the tumble.
  expect_effect(kWork, {{14, 1, 0},
                        {15, 1, 1},
                        {28, 4, uint32_t(-1300 * 65536)},
                        {32, 4, uint32_t(-40 * 65536 - 896 * 4096)},
                        {36, 4, uint32_t(3100 * 65536 - 1024 * 4096)},
                        {68, 2, 0},
                        {70, 2, uint16_t(-896)},
                        {72, 2, 0xFC00},
                        {78, 2, 128},
                        {84, 2, 512},
                        {86, 2, 256}});
  expect_pose_angle(512);
  expect_effect(0x800AD146, 2, {{0, 2, 100}});          // the CD audio lowered
  expect_effect(kPlayerAction, 1, {{0, 1, 0x20}});       // the player held
  expect_calls(join({{{"Sce_flag_on", {66u}},
                      {"func_800322A8", {kWork, 22u, 0u}},
                      {"rcos", {0u}},
                      {"rsin", {0u}},
                      {"func_8001D854", {16u}},
                      {"func_8001E3F0", {3u}}},
                     motion()}));
  call(kWreck, kWork);
  EXPECT_TRUE(flag(66));
  EXPECT_EQ(peek16(kWork + 72), 0xFC00u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 70), uint32_t(uint16_t(-1024 + 128)));
  EXPECT_EQ(peek8(kWork + 15), 1u);
  EXPECT_EQ(peek8(kPlayerAction), 0x20u);
  EXPECT_EQ(peek16(0x800AD146), 100u);
  EXPECT_EQ(calls_of("func_8001D854")[0].args[0], 16u);
  EXPECT_EQ(calls_of("func_8001E3F0")[0].args[0], 3u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 22u);
}

// At rest during the fade, flag 1602 waits; the frame the fade ends asks
// for sound 11 and sets it, giving the player back.
TEST_F(St05WreckTest, FlagSixteenOhTwoWaitsForTheFadeAndSoundEleven) {
  poke8(kWork + 15, 1);
  poke8(kWork + 14, 3);
  // At rest: the third floor contact cleared the velocity and gravity.
  for (uint32_t at : {68u, 70u, 72u, 76u, 78u, 80u}) poke16(kWork + at, 0);
  poke8(kPlayerAction, 0x21);
  poke8(kFade, 4);
  expect_effect(kWork, {{84, 2, 512}, {86, 2, 256}});
  expect_pose_angle(512);
  expect_effect(kPlayerAction, 1, {});
  expect_calls(motion());
  call(kWreck, kWork);
  EXPECT_FALSE(flag(1602));
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(kFade, 0);
  expect_effect(kWork, {{15, 1, 2}, {84, 2, 1024}, {86, 2, 512}});
  expect_pose_angle(1024);
  expect_effect(kPlayerAction, 1, {{0, 1, 0x01}});  // given back
  expect_calls(join({{{"Sound_call", {11u, 0u, 0u}}}, motion(), {{"Sce_flag_on", {1602u}}}}));
  call(kWreck, kWork);
  ASSERT_EQ(calls_of("Sound_call").size(), 1u);
  EXPECT_EQ(calls_of("Sound_call")[0].args[0], 11u);
  EXPECT_TRUE(flag(1602));
  EXPECT_EQ(peek8(kPlayerAction), 0x01u);
}

// Every contact asks for sound 297; floor contacts count, the first two
// bounce with dust at the next speed, the third stops everything.
TEST_F(St05WreckTest, ContactsSoundAndTheFirstTwoFloorsRaiseDust) {
  struct contact_case {
    uint32_t contact;
    uint32_t bounces;
    uint32_t after;
    bool dust;
    uint32_t speed_y;  // +70 after the call
    std::vector<port_test::GameTest::field_value> writes;
  };
  // Every row moves 400 / 16 along x and falls 128 / 16 (the 16.16 x and
  // y words), and turns by 512 and 256.
  const contact_case cases[] = {
      {0x0001, 0, 0, false, 128, {{70, 2, 128}}},
      {0x1000, 0, 1, true, 0xFE00, {{14, 1, 1}, {68, 2, 100}, {70, 2, 0xFE00}, {72, 2, 0}}},
      {0x1001, 1, 2, true, 0xFF00, {{14, 1, 2}, {68, 2, 100}, {70, 2, 0xFF00}, {72, 2, 0}}},
      {0x1000, 2, 3, false, 0,
       {{14, 1, 3}, {68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {76, 2, 0}, {78, 2, 0}, {80, 2, 0},
        {84, 2, 0}}},
  };
  for (const contact_case& c : cases) {
    SCOPED_TRACE(c.bounces);
    import_calls.clear();
    placed();
    used_slot(kDust, 72);
    poke8(kWork + 15, 2);
    poke8(kWork + 14, c.bounces);
    poke16(kWork + 70, 0);
    poke16(kWork + 78, 128);
    poke16(kWork + 68, 400);
    poke16(kWork + 20, 7);
    contact = c.contact;
    poke16(kWork + 72, 0);
    std::vector<port_test::GameTest::field_value> writes = {
        {28, 4, uint32_t(-1300 * 65536 + 400 * 4096)}, {32, 4, uint32_t(-40 * 65536 + 128 * 4096)},
        {84, 2, 512}, {86, 2, 256}};
    writes.insert(writes.end(), c.writes.begin(), c.writes.end());
    expect_effect(kWork, writes);
    expect_pose_angle(512);  // posed before the contact clears +84
    // The dust at the wreck's place (the whole-unit conversion is the
    // stand-in's, which leaves +20..+25 as seeded).
    if (c.dust) {
      expect_dust(7, -40, 3100);
    } else {
      expect_effect(kDust, {});
    }
    std::vector<port_test::expected_call> calls =
        join({motion(), {{"Sound_call2", {297u, kWork + 20}}}});
    if (c.dust) calls.push_back({"func_80031618"});
    if (c.after != 3) calls.push_back({"func_8004AC8C", {kWork + 68, c.contact}});
    expect_calls(calls);
    call(kWreck, kWork);
    ASSERT_EQ(calls_of("Sound_call2").size(), 1u);
    EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 297u);
    EXPECT_EQ(calls_of("Sound_call2")[0].args[1], kWork + 20);
    EXPECT_EQ(peek8(kWork + 14), c.after);
    EXPECT_EQ(calls_of("func_80031618").size(), c.dust ? 1u : 0u);
    if (c.dust) {
      EXPECT_EQ(peek16(kDust + 2), 0x83u);
      EXPECT_EQ(peek8(kDust), 1u);
      EXPECT_EQ(peek16(kDust + 28), 7u);
      EXPECT_EQ(peek16(kWork + 68), 100u);
    }
    EXPECT_EQ(peek16(kWork + 70), c.speed_y);
    EXPECT_EQ(calls_of("func_8004AC8C").size(), c.after == 3 ? 0u : 1u);
  }
}

// Frames 128-255 stand still; a full run turns from frame 70 and ends with
// the heading at 1088.
TEST_F(St05WreckTest, TheDriveByStandsOnNegativeFramesAndEndsAt1088) {
  effects_not_stated("a run of the loop: TheDriveByFramesOneEach states its single frames");
  poke8(kWork + 15, 128);
  expect_calls({{"func_80032488", {kWork}}});
  call(kDriveBy, kWork);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_TRUE(calls_of("func_80031618").empty());
  EXPECT_EQ(peek8(kWork + 15), 129u);
  poke8(kWork + 15, 0);
  poke16(kWork + 86, 500);
  for (int i = 0; i < 128; ++i) {
    const int8_t n = int8_t(peek8(kWork + 15));
    std::vector<port_test::expected_call> calls;
    if (n == 0) calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
    if (n >= 10)
      calls.insert(calls.end(), {{"func_8002FEA4", {kWork, 1280u, 0u, 0u}},
                                 {"func_80031618"},
                                 {"rand"},
                                 {"rand"},
                                 {"rand"}});
    calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    call(kDriveBy, kWork);
  }
  EXPECT_EQ(peek16(kWork + 86), 1088u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 118u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 1280u);
  EXPECT_EQ(peek32(kWork + 28), 0x05430000u);
  EXPECT_EQ(peek32(kWork + 36), 0x11A00000u);
  EXPECT_EQ(peek8(kWork + 15), 128u);
}

// The dust of a moving frame scatters around the position by three random
// numbers in turn: x and z by -15..16, y up to 15 above.
TEST_F(St05WreckTest, TheDriveBysDustScattersAroundItsPosition) {
  uint32_t n = 0;
  const uint32_t randoms[] = {0x1234, 0x5678, 0x9ABC};
  answer_import("rand", [&n, &randoms](const port_test::import_call&) { return randoms[n++ % 3]; });
  used_slot(kDust, 72);
  poke8(kWork + 15, 10);
  poke16(kWork + 180, 0);  // no turn: counter 0 cleared it
  put_svector(kWork + 20, 300, -200, 700);
  expect_effect(kWork, {{15, 1, 11}});
  expect_dust(300 + (0x1234 & 31) - 15, -200 - (0x5678 & 15), 700 + (0x9ABC & 31) - 15);
  expect_calls({{"func_8002FEA4", {kWork, 1280u, 0u, 0u}},
                {"func_80031618"},
                {"rand"},
                {"rand"},
                {"rand"},
                {"func_80032488", {kWork}}});
  call(kDriveBy, kWork);
  EXPECT_EQ(peek16(kDust + 2), 0x0083u);
  EXPECT_EQ(peek8(kDust), 1u);
  EXPECT_EQ(peek_s16(kDust + 28), 300 + 20 - 15);
  EXPECT_EQ(peek_s16(kDust + 30), -200 - 8);
  EXPECT_EQ(peek_s16(kDust + 32), 700 + 28 - 15);
}

// Animation 17 starts once, then plays on.
TEST_F(St05WreckTest, TheAnimationStateStartsSeventeenOnce) {
  expect_effect(kWork, {{9, 1, 1}});
  expect_calls({{"func_800322A8", {kWork, 17u, 0u}}});
  call(kAnim17, kWork);
  expect_calls({{"func_80032488", {kWork}}});
  call(kAnim17, kWork);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 17u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// Single frames of the drive-by loop over a pattern-filled work: the
// counter +15, the turn speed +180 and the heading +86 by the counter N it
// finds (signed), the start point on N = 0, the move and its dust on N =
// 10..127 (the dust work is the pool's), and the animation tick.
TEST_F(St05WreckTest, TheDriveByFramesOneEach) {
  using fields = std::vector<port_test::GameTest::field_value>;
  const port_test::expected_call tick{"func_80032488", {kWork}};
  // The move, its dust work and the dust's three random draws, the tick.
  const std::vector<port_test::expected_call> moving{{"func_8002FEA4", {kWork, 1280u, 0u, 0u}},
                                                     {"func_80031618"},
                                                     {"rand"},
                                                     {"rand"},
                                                     {"rand"},
                                                     tick};
  const struct {
    const char* what;
    uint8_t n;
    uint16_t heading, turn;
    std::vector<port_test::expected_call> calls;
    fields writes;
  } cases[] = {
      {"128 stands (negative)", 128, 300, 64, {tick}, {{15, 1, 129}}},
      {"255 stands and wraps to 0", 255, 300, 64, {tick}, {{15, 1, 0}}},
      {"0 puts it back at the start",
       0,
       300,
       64,
       {{"func_80030150", {kWork + 28, kWork + 20}}, tick},
       {{15, 1, 1},
        {28, 4, 0x05430000},
        {32, 4, 0xFFFF0000},
        {36, 4, 0x11A00000},
        {86, 2, 0},
        {180, 2, 0}}},
      {"5 stands at the start", 5, 300, 64, {tick}, {{15, 1, 6}}},
      {"10 drives straight",
       10,
       300,
       0,
       moving,
       {{15, 1, 11}}},
      {"70 starts the turn",
       70,
       300,
       0,
       moving,
       {{15, 1, 71}, {86, 2, 364}, {180, 2, 64}}},
      {"past 1024 the turn stops",
       90,
       1040,
       64,
       moving,
       {{15, 1, 91}, {180, 2, 0}}},
      {"127 still drives",
       127,
       300,
       64,
       moving,
       {{15, 1, 128}, {86, 2, 364}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kWork, 960);
      poke8(kWork + 15, c.n);
      poke16(kWork + 86, c.heading);
      poke16(kWork + 180, c.turn);
      expect_effect(kWork, c.writes);
      // A moving frame's dust around the place (the random draws are 0).
      if (c.calls.size() > 2) {
        expect_dust(int16_t(peek16(kWork + 20)) - 15, int16_t(peek16(kWork + 22)),
                    int16_t(peek16(kWork + 24)) - 15);
      }
      expect_calls(c.calls);
      call(kDriveBy, kWork);
    });
  }
}

}  // namespace st05_wreck_test
