// The menu's scene: the view's tweens and presets, the actors' set-up and
// animation through their routine tables, and the player's place in the hub.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_sup/menu_effects.h"
#include "tests/support/overlay_harness.h"

namespace menu_scene_test {

constexpr uint32_t kDraw = 0x801D8490;
constexpr uint32_t kModelsDraw = 0x801D8564;
constexpr uint32_t kModelARun = 0x801D8594;
constexpr uint32_t kModelAInit = 0x801D85D4;
constexpr uint32_t kModelAAnim = 0x801D869C;
constexpr uint32_t kModelBRun = 0x801D86C4;
constexpr uint32_t kModelBInit = 0x801D8704;
constexpr uint32_t kModelBAnim = 0x801D87CC;
constexpr uint32_t kViewTween = 0x801D8B68;
constexpr uint32_t kViewPreset = 0x801D8CC8;
constexpr uint32_t kPlayerPlace = 0x801DBC5C;

constexpr uint32_t kCounter = 0x801DC212;
constexpr uint32_t kView = 0x801DC214;
constexpr uint32_t kTweenStart = 0x801DC230;
constexpr uint32_t kTweenTarget = 0x801DC24C;
constexpr uint32_t kAnimRequest = 0x801DC29C;
constexpr uint32_t kPresets = 0x801DC1B4;
constexpr uint32_t kPlaceTable = 0x801DC0E8;
constexpr uint32_t kActorATable = 0x801DC19C;
constexpr uint32_t kActorBTable = 0x801DC1A8;
constexpr uint32_t kActorA = 0x801EE000;
constexpr uint32_t kActorB = 0x801EE800;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kBufferEnvPtr = 0x80098934;

using menu_effects::writes;

class MenuSceneTest : public menu_effects::MenuEffects<port_test::OverlayTest> {
 protected:
  MenuSceneTest() : MenuEffects({&q5_sup::kModule}) {
    also_writes(0x801DC208, 0xA4);  // Menu_work, the overlay's work area
    also_writes(0x801EE000, 960);  // actor A's work
    also_writes(0x801EE800, 960);  // actor B's work
    // The draw splices the scene's ordering table (the first word of each
    // buffer's) behind the menus at the buffer record's entry +128.
    also_writes(0x800A4D40, 4);
    also_writes(0x800A4D40 + 0x4000, 4);
    also_writes(0x80120000 + 128, 4);
    also_writes(0x800B51B0, 1524);  // the player, whom the menu places and equips
    load(&q5_sup::kModule);
    for (const char* name : {"func_80023728", "func_80028F90", "func_8002F9C4", "func_800322A8",
                             "func_80032488"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    poke32(kBufferEnvPtr, 0x80120000);
  }
  // One frame of a tween as the menus run it: the counter stepped, then the
  // view moved, from the start and target records.
  void tween_frame() {
    poke16(kCounter, peek16(kCounter) - 1);
    expect_writes(tween_view_writes(int16_t(peek16(kCounter))));
    call(kViewTween);
  }
  // An actor's set-up: its place (and its previous and 16.16 copies), the
  // angles (0, yaw, 0), the scale and colour words, state 1.
  static writes actor_setup(uint32_t work, int32_t x, int32_t y, int32_t z, int32_t yaw) {
    writes out;
    const int32_t p[3] = {x, y, z};
    for (uint32_t i = 0; i < 3; ++i) {
      for (uint32_t at : {20u, 44u}) out.push_back({work + at + 2 * i, 2, uint32_t(p[i]) & 0xFFFF});
      for (uint32_t at : {28u, 52u}) out.push_back({work + at + 4 * i, 4, uint32_t(p[i]) << 16});
      out.push_back({work + 84 + 2 * i, 2, i == 1 ? uint32_t(yaw) & 0xFFFF : 0});
    }
    return out + writes{{work + 344, 2, 512}, {work + 346, 2, 512}, {work + 348, 2, 512},
                        {work + 350, 2, 0x4210}, {work + 8, 1, 1}};
  }
  std::vector<uint32_t> firsts(const char* name) {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
};

// A preset's tween: the start copy, the six target fields (the fourth word
// of neither record is touched), sixteen frames from the start's fifteen
// sixteenths to the target exactly, signed; the view's own words changed
// during the tween do not matter.
TEST_F(MenuSceneTest, APresetTweensTheViewInSixteenFramesFromTheStartCopy) {
  put_words(kView, {64, uint32_t(-150), 0, 0x12345678, 384, 0, 128});
  poke32(kTweenTarget + 12, 0xABCDABCD);
  // Preset 2: x -100, y 50, z 200, distance 300, yaw -336, pitch -32.
  const uint32_t rec = kPresets + 24;
  put_words(rec, {0x0032FF9C, 0x012C00C8, 0xFFE0FEB0});
  expect_writes({{kTweenStart, 4, 64}, {kTweenStart + 4, 4, uint32_t(-150)}, {kTweenStart + 8, 4, 0},
                 {kTweenStart + 12, 4, 0x12345678}, {kTweenStart + 16, 4, 384},
                 {kTweenStart + 20, 4, 0}, {kTweenStart + 24, 4, 128},
                 {kTweenTarget, 4, uint32_t(-100)}, {kTweenTarget + 4, 4, 50},
                 {kTweenTarget + 8, 4, 200}, {kTweenTarget + 16, 4, 300},
                 {kTweenTarget + 20, 4, uint32_t(-336)}, {kTweenTarget + 24, 4, uint32_t(-32)},
                 {kCounter, 2, 16}});
  call(kViewPreset, 2);
  EXPECT_EQ(peek16(kCounter), 16u);
  EXPECT_EQ(words(kTweenStart, 7), words(kView, 7));
  EXPECT_EQ(words(kTweenTarget, 7), (std::vector<uint32_t>{uint32_t(-100), 50, 200, 0xABCDABCD,
                                                           300, uint32_t(-336), uint32_t(-32)}));
  tween_frame();  // n = 15: (target + 15 start) >> 4
  EXPECT_EQ(words(kView, 7),
            (std::vector<uint32_t>{53, uint32_t(-138), 12, 0x12345678, 378, uint32_t(-21), 118}));
  poke32(kView, 9999);
  for (int i = 0; i < 14; ++i) tween_frame();
  EXPECT_EQ(peek_s32(kView), -90) << "n = 1, from the start copy: (15 (-100) + 64) >> 4";
  tween_frame();
  EXPECT_EQ(peek16(kCounter), 0u);
  EXPECT_EQ(words(kView, 7), (std::vector<uint32_t>{uint32_t(-100), 50, 200, 0x12345678, 300,
                                                    uint32_t(-336), uint32_t(-32)}));
}

// A tween to the view it starts from changes no field in any frame.
TEST_F(MenuSceneTest, ATweenToTheSameViewChangesNothing) {
  const std::vector<uint32_t> view = {uint32_t(-7), 3, uint32_t(-150), 77, 256, uint32_t(-336), 5};
  put_words(kView, {view[0], view[1], view[2], view[3], view[4], view[5], view[6]});
  put_words(kPresets, {0x0003FFF9, 0x0100FF6A, 0x0005FEB0});
  writes copied;
  for (uint32_t i = 0; i < 7; ++i) copied.push_back({kTweenStart + 4 * i, 4, view[i]});
  expect_writes(copied + writes{{kTweenTarget, 4, uint32_t(-7)}, {kTweenTarget + 4, 4, 3},
                                {kTweenTarget + 8, 4, uint32_t(-150)}, {kTweenTarget + 16, 4, 256},
                                {kTweenTarget + 20, 4, uint32_t(-336)}, {kTweenTarget + 24, 4, 5},
                                {kCounter, 2, 16}});
  call(kViewPreset, 0);
  for (int i = 0; i < 16; ++i) {
    tween_frame();
    EXPECT_EQ(words(kView, 7), view) << "frame " << i;
  }
}

// The actors' tables lead state 0 to their set-up: place, heading, model,
// scale and colour, first animation (1 for A, 0 for B), state 1; B's set-up
// also drops a pending request.
TEST_F(MenuSceneTest, EachActorsTableLeadsStateZeroToItsSetUp) {
  put_words(kActorATable, {kModelAInit, kModelAAnim});
  put_words(kActorBTable, {kModelBInit, kModelBAnim});
  poke16(kAnimRequest, 8);
  for (uint32_t w : {kActorA, kActorB}) {
    fill_pattern(w, 960);  // a store of 0 shows
    poke8(w + 8, 0);
  }
  // Each run calls its table's routine by the state byte (0: the set-up).
  expect_writes(actor_setup(kActorA, -48, -72, 34, -336));
  expect_calls({{kModelAInit, {kActorA}}});
  call(kModelARun);
  expect_writes(actor_setup(kActorB, 64, 0, 96, 0) + writes{{kAnimRequest, 2, 0}});
  expect_calls({{kModelBInit, {kActorB}}});
  call(kModelBRun);
  struct expected {
    uint32_t work;
    int16_t x, y, z, yaw;
    uint32_t animation;
  };
  for (const expected& e : {expected{kActorA, -48, -72, 34, -336, 1}, expected{kActorB, 64, 0, 96, 0, 0}}) {
    SCOPED_TRACE(e.work == kActorA ? "actor A" : "actor B");
    EXPECT_EQ(peek8(e.work + 8), 1u);
    for (uint32_t at : {20u, 44u}) {
      EXPECT_EQ(peek_s16(e.work + at), e.x);
      EXPECT_EQ(peek_s16(e.work + at + 2), e.y);
      EXPECT_EQ(peek_s16(e.work + at + 4), e.z);
    }
    for (uint32_t at : {28u, 52u}) {
      EXPECT_EQ(peek_s32(e.work + at), e.x * 65536);
      EXPECT_EQ(peek_s32(e.work + at + 4), e.y * 65536);
      EXPECT_EQ(peek_s32(e.work + at + 8), e.z * 65536);
    }
    EXPECT_EQ(peek_s16(e.work + 84), 0);
    EXPECT_EQ(peek_s16(e.work + 86), e.yaw);
    EXPECT_EQ(peek_s16(e.work + 88), 0);
    EXPECT_EQ(words(e.work + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  }
  EXPECT_EQ(firsts("func_8002F9C4"), (std::vector<uint32_t>{kActorA, kActorB}));
  const std::vector<port_test::import_call> starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].args[1], 1u);
  EXPECT_EQ(starts[1].args[1], 0u);
  EXPECT_EQ(starts[1].args[2], 0u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
  EXPECT_EQ(peek16(kAnimRequest), 0u);
}

// Actor B starts a requested animation at its next routine call, in the
// same frame's draw when the request came first, and only once; otherwise
// its animation ticks.
TEST_F(MenuSceneTest, ActorBStartsARequestedAnimationOnceInTheSameFramesDraw) {
  put_words(kActorATable, {0, kModelAAnim});
  put_words(kActorBTable, {0, kModelBAnim});
  poke8(kActorA + 8, 1);
  poke8(kActorB + 8, 1);
  poke16(kAnimRequest, 8);
  // The draw: each actor's routine by its state, the background by the view
  // (all words 0 here), both models.
  const std::vector<port_test::expected_call> draw = {{kModelAAnim, {kActorA}},
                                                      {kModelBAnim, {kActorB}},
                                                      {"func_80023728", {kView, 0, 0, 0}},
                                                      {"func_80028F90", {kActorA}},
                                                      {"func_80028F90", {kActorB}}};
  expect_writes(splice_writes() + writes{{kAnimRequest, 2, 0}});
  expect_calls(draw);
  call(kDraw);
  const std::vector<port_test::import_call> starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[0], kActorB);
  EXPECT_EQ(starts[0].args[1], 8u);
  EXPECT_EQ(peek16(kAnimRequest), 0u);
  expect_writes(splice_writes());
  expect_calls(draw);
  call(kDraw);
  EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(firsts("func_80032488"), (std::vector<uint32_t>{kActorA, kActorA, kActorB}));
  expect_calls({{"func_80028F90", {kActorA}}, {"func_80028F90", {kActorB}}});
  call(kModelsDraw);
  EXPECT_EQ(firsts("func_80028F90"),
            (std::vector<uint32_t>{kActorA, kActorB, kActorA, kActorB, kActorA, kActorB}));
}

// The player's place: record n, or record 9 in rooms 0x061B and 0x0B13
// whatever n is; position, its 16.16 form and both previous copies, the
// angles and their previous copies (0, facing, 0), and +116 cleared.
TEST_F(MenuSceneTest, ThePlayerStandsAtTheRecordOrAtRecordNineInTwoRooms) {
  put_words(kPlaceTable + 8 * 8, {0xFF9C0032, 0x0800FFF6});  // 8: 50, -100, -10, facing 2048
  put_words(kPlaceTable + 8 * 9, {0x00070006, 0x00090008});  // 9: 6, 7, 8, facing 9
  const struct {
    uint32_t room;
    std::vector<int32_t> place;
  } cases[] = {
      {0x0206, {50, -100, -10, 2048}},
      {0x061B, {6, 7, 8, 9}},
      {0x0B13, {6, 7, 8, 9}},
      {0x0613, {50, -100, -10, 2048}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    fill_pattern(kPlayer, 120);
    poke16(kStageRoom, c.room);
    port_test::guard_bytes g =
        guard({{kPlayer + 20, 6}, {kPlayer + 28, 12}, {kPlayer + 44, 6}, {kPlayer + 52, 12},
               {kPlayer + 84, 6}, {kPlayer + 92, 6}, {kPlayer + 116, 4}},
              4, 0x11);
    expect_writes(place_writes(c.place[0], c.place[1], c.place[2], c.place[3]));
    call(kPlayerPlace, 8);
    const int32_t x = c.place[0], y = c.place[1], z = c.place[2], facing = c.place[3];
    for (uint32_t at : {20u, 44u}) {
      EXPECT_EQ(peek_s16(kPlayer + at), x);
      EXPECT_EQ(peek_s16(kPlayer + at + 2), y);
      EXPECT_EQ(peek_s16(kPlayer + at + 4), z);
    }
    for (uint32_t at : {28u, 52u}) {
      EXPECT_EQ(peek_s32(kPlayer + at), x * 65536);
      EXPECT_EQ(peek_s32(kPlayer + at + 4), y * 65536);
      EXPECT_EQ(peek_s32(kPlayer + at + 8), z * 65536);
    }
    for (uint32_t at : {84u, 92u}) {
      EXPECT_EQ(peek_s16(kPlayer + at), 0);
      EXPECT_EQ(peek_s16(kPlayer + at + 2), facing);
      EXPECT_EQ(peek_s16(kPlayer + at + 4), 0);
    }
    EXPECT_EQ(peek32(kPlayer + 116), 0u);
    EXPECT_TRUE(g.intact());
  }
}

// The two actors' standing routines, reached through their tables: they
// change nothing of the actor nor call anything.
TEST_F(MenuSceneTest, TheStandingRoutinesLeaveTheActorsAlone) {
  put_words(kActorATable, {kModelAInit, 0x801D86BC});
  put_words(kActorBTable, {kModelBInit, 0x801D881C});
  for (uint32_t w : {kActorA, kActorB}) {
    fill_pattern(w, 400);
    poke8(w + 8, 1);
  }
  poke16(kAnimRequest, 5);
  const std::vector<uint8_t> a = bytes(kActorA, 400), b = bytes(kActorB, 400);
  import_calls.clear();
  expect_calls({{0x801D86BCu, {kActorA}}});
  call(kModelARun);
  expect_calls({{0x801D881Cu, {kActorB}}});
  call(kModelBRun);
  expect_calls({});
  call(0x801D86BC, kActorA);
  expect_calls({});
  call(0x801D881C, kActorB);
  EXPECT_EQ(bytes(kActorA, 400), a);
  EXPECT_EQ(bytes(kActorB, 400), b);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(peek16(kAnimRequest), 5u) << "a request waits for the animating routine";
}

}  // namespace menu_scene_test
