// q5_st00's event casts 2 to 5: cast 2's fade-in, hold and placing, its
// and cast 3's slides, walks, turns and footsteps on their frame markers,
// cast 3's cue sync on the set-up frame, casts 4 and 5's set-ups, where
// their frames convert the position, and cast 5's plays.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_cast_actors_test {

using port_test::expected_call;
using calls = std::vector<expected_call>;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kAnimFrames = 0x801E9000;  // animation n's first frame record at + 8 n
constexpr uint32_t kMarkedFrame = 0x801EA000;
constexpr uint32_t kModel = 0x801EB000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTimelineCuts = 0x800C4C50, kTimelineFrame = 0x800C4C64;

constexpr uint32_t kCast2Main = 0x8010E500, kCast2States = 0x8011C72C;
constexpr uint32_t kCast3Main = 0x8010EC54, kCast3States = 0x8011C7DC;
constexpr uint32_t kCast4Main = 0x8010F074, kCast4States = 0x8011C7FC;
constexpr uint32_t kCast5Main = 0x8010F314, kCast5States = 0x8011C80C;
constexpr uint32_t kEmpty2 = 0x8010DE60;
constexpr uint32_t kScripts = 0x80120000, kCueLists = 0x80120800;

class St00CastActorsTest : public st00_stage::St00Test {
 protected:
  St00CastActorsTest() : St00Test() {
    declare_work(kWork, 960);  // the actor, seeded outside the pools
    cast_channels_written();
    player_written();
    load(&q5_st00::kModule);
    // The actor over what its slot held (the pattern), as its pool hands it
    // out (+8..+19 cleared) and its spawn leaves it (no timers in +12..+15),
    // its flags clear, its model bound, at (120, -40, 260) in both forms.
    fill_pattern(kWork, 960);
    fill(kWork + 8, 12, 0);
    poke8(kWork, 0);
    poke32(kWork + 136, kModel);
    position16(kX << 16, kY * 65536, kZ << 16);
    put_svector(kWork + 20, kX, kY, kZ);
    mark(0);
    for (uint32_t n = 0; n < 64; ++n) poke8(kAnimFrames + 8 * n, 200 + n);
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke32(c.args[0] + 152, kAnimFrames + 8 * c.args[1]);
      return 0u;
    });
    for (const char* quiet : {"func_8002D320", "func_8002D404", "func_80032488", "func_80032538",
                              "func_8002C8CC", "func_8002F9C4", "func_8002FEA4", "func_80033A28",
                              "func_8003346C", "func_800334C4", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 3; ++k) poke16(c.args[1] + 2 * k, peek32(c.args[0] + 4 * k) >> 16);
      return 0u;
    });
  }

  // The place the fixture gives the actor, and its halfwords.
  static constexpr int32_t kX = 120, kY = -40, kZ = 260;
  static std::vector<uint32_t> place() { return {uint32_t(kX), uint32_t(kY) & 0xFFFF, uint32_t(kZ)}; }

  static expected_call start(uint32_t n) { return {"func_800322A8", {kWork, n, 0}}; }
  static expected_call bind() { return {"func_8002F9C4", {kWork, 0}}; }
  static expected_call tick() { return {"func_80032488", {kWork}}; }
  static expected_call pos() { return {"func_80030150", {kWork + 28, kWork + 20}}; }
  static expected_call shadow50() { return {"func_8002C8CC", {kWork, 50, 683, 0}}; }
  static expected_call shadow400() { return {"func_8002C8CC", {kWork, 400, 512, 0}}; }
  static expected_call walk(int32_t s) { return {"func_8002FEA4", {kWork, uint32_t(s), 0, 0}}; }
  static expected_call sound(uint32_t id) { return {"Sound_call", {id, 0, 100}}; }
  static field_value shows_anim(uint32_t n) { return {152, 4, kAnimFrames + 8 * n}; }
  // A set-up's common fields: drawn (`flags`), mode 1, scale 512 and the
  // colour, +120 cleared, animation 0's first frame.
  static std::vector<field_value> set_up(uint32_t flags, uint32_t colour) {
    return {{0, 1, flags},  {8, 1, 1},     {120, 4, 0},   shows_anim(0),
            {344, 2, 512},  {346, 2, 512}, {348, 2, 512}, {350, 2, colour}};
  }
  void mark(uint32_t v) {
    poke8(kMarkedFrame, v);
    poke32(kWork + 152, kMarkedFrame);
  }
  uint32_t step() { return peek8(kWork + 10); }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> shadow() const {
    const auto s = calls_of("func_8002C8CC");
    EXPECT_EQ(s.size(), 1u);
    if (s.empty()) return {};
    return {s[0].args[0], s[0].args[1], s[0].args[2], s[0].args[3]};
  }
  // A running actor in state 0, whose routine is `routine`.
  void running(uint32_t states, uint32_t routine) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 0);
    poke32(states, routine);
  }
  void position16(int32_t x, int32_t y, int32_t z) {
    put_words(kWork + 28, {uint32_t(x), uint32_t(y), uint32_t(z)});
  }
  // The channel set at `vars` (the A and B script pointers at +0 and +8,
  // their frame counters at +4 and +12, the A and B cue pointers at +16 and
  // +20): the fields a call leaves there.
  void expect_channels(uint32_t vars, std::vector<field_value> fields) {
    expect_effect(vars, 24, std::move(fields));
  }
  // A frame's step of two quiet channels: both frame counters counted to n.
  void expect_counted(uint32_t vars, uint32_t n) { expect_channels(vars, {{4, 2, n}, {12, 2, n}}); }
  // The player following a faced cast: its previous position (+44) is the
  // actor's position as the call starts, its position (+20) the actor's as
  // it ends.
  void expect_player(std::vector<uint32_t> before, std::vector<uint32_t> after) {
    expect_effect(kPlayer + 44, 6, {{0, 2, before[0]}, {2, 2, before[1]}, {4, 2, before[2]}});
    expect_effect(kPlayer + 20, 6, {{0, 2, after[0]}, {2, 2, after[1]}, {4, 2, after[2]}});
  }
  // Both channels of a faced cast hold a record and have no cue.
  void quiet_channels(uint32_t vars) {
    poke8(kScripts, 1);
    poke16(kScripts + 2, 0);
    poke16(kCueLists, 0x00FF);
    for (uint32_t at : {vars, vars + 8}) poke32(at, kScripts);
    for (uint32_t at : {vars + 16, vars + 20}) poke32(at, kCueLists);
  }
};

// The fade-in steps the colour by 0x0421 every fourth frame from the frame
// +11 is set: 0x2108 reaches 0x4210 after 8 steps (32 frames) and stops
// there; a fade begun at 0x4210 steps on past it.
TEST_F(St00CastActorsTest, Cast2FadesInEightStepsOfFourFrames) {
  expect_calls({bind(), start(0)});
  expect_effect(kWork, set_up(0x02, 0x2108));  // the drawn bit on a clear flags byte
  expect_channels(0x80122478, {{16, 4, 0x8011C630}, {20, 4, 0x8011C684}});  // the cue lists' heads
  expect_player(place(), place());  // the player on the actor, which stays put
  call(kCast2Main, kWork);  // the set-up dims it
  EXPECT_EQ(peek16(kWork + 350), 0x2108u);
  running(kCast2States, kEmpty2);
  quiet_channels(0x80122478);
  poke8(kWork + 11, 1);
  std::vector<uint32_t> colours;
  // A running frame: the empty state, the tick, the shadow; the quiet
  // channels show nothing.
  const calls frame{{kEmpty2, {kWork}}, tick(), shadow50()};
  // The fade: +13 counts to 4, each fourth frame a step of 0x0421 until
  // 0x4210, where +11 ends it.
  const auto fade = [](uint32_t t, uint32_t from, bool ends_at_4210) {
    std::vector<field_value> out{{13, 1, t % 4}};
    if (t % 4 == 0) {
      const uint32_t colour = from + 0x421 * (t / 4);
      out.push_back({350, 2, colour});
      if (ends_at_4210 && colour == 0x4210) out.push_back({11, 1, 0});
    }
    return out;
  };
  for (uint32_t t = 1; t <= 36; ++t) {
    expect_calls(frame);
    expect_effect(kWork, t <= 32 ? fade(t, 0x2108, true) : std::vector<field_value>{});
    expect_counted(0x80122478, t);  // the channels' step counts on the records they hold
    call(kCast2Main, kWork);
    if (t % 4 == 0) colours.push_back(peek16(kWork + 350));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x2529, 0x294A, 0x2D6B, 0x318C, 0x35AD, 0x39CE,
                                            0x3DEF, 0x4210, 0x4210}));
  EXPECT_EQ(peek8(kWork + 11), 0u);

  poke8(kWork + 11, 1);
  poke8(kWork + 13, 0);
  for (uint32_t t = 1; t <= 8; ++t) {
    expect_calls(frame);
    expect_effect(kWork, fade(t, 0x4210, false));
    expect_counted(0x80122478, 36 + t);
    call(kCast2Main, kWork);
  }
  EXPECT_EQ(peek16(kWork + 350), 0x4A52u);
  EXPECT_EQ(peek8(kWork + 11), 1u);

  poke8(kWork + 11, 2);  // only 1 fades
  for (uint32_t t = 1; t <= 4; ++t) {
    expect_calls(frame);
    expect_effect(kWork, {});
    expect_counted(0x80122478, 44 + t);
    call(kCast2Main, kWork);
  }
  EXPECT_EQ(peek16(kWork + 350), 0x4A52u);
}

// Cast 2's set-up: drawn, bound, animation 0, scale 512, its cue lists,
// +120 cleared, the colour dimmed, the mode counted; the player follows.
TEST_F(St00CastActorsTest, Cast2SetUp) {
  poke8(kWork, 0x01);
  poke32(kWork + 120, 0x55);
  poke16(kWork + 20, 7);
  expect_calls({bind(), start(0)});
  expect_effect(kWork, set_up(0x03, 0x2108));
  expect_channels(0x80122478, {{16, 4, 0x8011C630}, {20, 4, 0x8011C684}});
  expect_player({7, uint32_t(kY) & 0xFFFF, kZ}, {7, uint32_t(kY) & 0xFFFF, kZ});
  call(kCast2Main, kWork);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek16(kWork + 348), 512u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(0x80122488), 0x8011C630u);
  EXPECT_EQ(peek32(0x8012248C), 0x8011C684u);
  EXPECT_EQ(peek16(kPlayer + 44), 7u);
  EXPECT_EQ(peek16(kPlayer + 20), 7u);
  // The set-up alone at its own entry: the same, the player left alone.
  fill_pattern(kWork, 960);
  poke8(kWork, 0x01);
  poke8(kWork + 8, 0);
  poke32(kWork + 136, kModel);
  poke32(0x80122488, 0);
  poke32(0x8012248C, 0);
  poke16(kPlayer + 20, 0x4444);
  import_calls.clear();
  expect_calls({bind(), start(0)});
  expect_effect(kWork, set_up(0x03, 0x2108));
  expect_channels(0x80122478, {{16, 4, 0x8011C630}, {20, 4, 0x8011C684}});
  call(0x8010DBF0, kWork);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek16(kWork + 348), 512u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(0x80122488), 0x8011C630u);
  EXPECT_EQ(peek32(0x8012248C), 0x8011C684u);
  EXPECT_EQ(peek16(kPlayer + 20), 0x4444u);
}

// While the hold timer runs the model is posed again from the same frame
// and the animation does not advance; the shadow is 50.
TEST_F(St00CastActorsTest, Cast2HoldReposesWithoutAdvancing) {
  constexpr uint32_t kRoutine = 0x8011F000;
  running(kCast2States, kRoutine);
  quiet_channels(0x80122478);
  // The frame, and the body alone at its own entry (no channel step).
  uint32_t counted = 0;
  for (uint32_t entry : {kCast2Main, 0x8010E474u})
  for (uint32_t hold : {0u, 3u}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry << " " << hold);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 12, hold);
    // Held: posed again from the frame and its part matrices built.
    expect_calls(hold == 0 ? calls{{kRoutine, {kWork}}, tick(), shadow50()}
                           : calls{{kRoutine, {kWork}}, {"func_80033A28", {kWork}},
                                   {"func_8003346C", {kWork}}, shadow50()});
    // The frame's player follows the actor, which stays put; the body alone
    // leaves the player.
    if (entry == kCast2Main) {
      expect_counted(0x80122478, ++counted);
      expect_player(place(), place());
    }
    call(entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(calls_of("func_80032488").size(), hold == 0 ? 1u : 0u);
    EXPECT_EQ(calls_of("func_80033A28").size(), hold == 0 ? 0u : 1u);
    EXPECT_EQ(calls_of("func_8003346C").size(), hold == 0 ? 0u : 1u);
    EXPECT_EQ(shadow(), (std::vector<uint32_t>{kWork, 50, 683, 0}));
    EXPECT_TRUE(calls_of("func_80030150").empty());  // the body leaves the position alone
  }
}

struct move_case {
  const char* name;
  uint32_t entry;
  uint32_t step_before, marker;
  int32_t dx, dy, dz;
  uint32_t step_after;
  std::vector<uint32_t> anims;
  std::vector<int32_t> walks;
  uint32_t conversions;
  std::vector<uint32_t> sounds;
};

// Cast 2's and cast 3's routines that move: what each does on and off its
// marker (slides touch only the 16.16 position; walks on the marker's call
// too; the back step tests the marker after starting animation 24).
TEST_F(St00CastActorsTest, MovingRoutinesOnAndOffTheirMarkers) {
  const move_case cases[] = {
      {"cast2 walk80", 0x8010DD04, 0, 0, 0, 0, 0, 0, {}, {80}, 0, {}},
      {"cast2 pos anim2", 0x8010DCAC, 0, 0, 0, 0, 0, 1, {2}, {}, 1, {}},
      {"cast2 pos anim18", 0x8010DDA4, 3, 0, 0, 0, 0, 4, {18}, {}, 1, {}},
      {"cast2 pos only", 0x8010DC84, 2, 7, 0, 0, 0, 2, {}, {}, 1, {}},
      {"cast2 pos only 2", 0x8010E1E4, 2, 7, 0, 0, 0, 2, {}, {}, 1, {}},
      {"cast2 wait5 anim0", 0x8010DDFC, 0, 5, 0, 0, 0, 1, {0}, {}, 1, {}},
      {"cast2 wait5 off", 0x8010DDFC, 0, 4, 0, 0, 0, 0, {}, {}, 1, {}},
      {"cast2 backstep first", 0x8010E0AC, 0, 37, 0, 0, 0, 1, {24}, {-23}, 0, {}},
      {"cast2 backstep 37", 0x8010E0AC, 1, 37, 0, 0, 0, 1, {}, {-23}, 0, {144}},
      {"cast2 backstep 2", 0x8010E0AC, 1, 2, 0, 0, 0, 1, {}, {-23}, 0, {144}},
      {"cast2 backstep wait26", 0x8010E198, 0, 26, 0, 0, 0, 1, {}, {-23}, 0, {}},
      {"cast2 backstep wait26 off", 0x8010E198, 0, 25, 0, 0, 0, 0, {}, {-23}, 0, {}},
      {"cast2 anim25", 0x8010E144, 0, 0, 0, 0, 0, 1, {25}, {}, 1, {}},
      {"cast2 slide z wait26", 0x8010E34C, 0, 26, 0, 0x300000, -0x140000, 1, {}, {}, 0, {}},
      {"cast2 slide z off", 0x8010E34C, 0, 25, 0, 0, -0x140000, 0, {}, {}, 0, {}},
      {"cast2 slide y48", 0x8010E394, 0, 0, 0, 0x300000, 0, 0, {}, {}, 0, {}},
      {"cast3 slide wait14", 0x8010EAA0, 0, 14, 0, 0, 0x50000, 1, {}, {}, 0, {}},
      {"cast3 slide wait28 anim1", 0x8010EAE0, 0, 28, 0, 0, 0x200000, 1, {1}, {}, 0, {}},
      {"cast3 slide wait28 off", 0x8010EAE0, 0, 27, 0, 0, 0x200000, 0, {}, {}, 0, {}},
      {"cast3 run 4", 0x8010EB44, 0, 4, 0, 0, 0x200000, 0, {}, {}, 0, {145}},
      {"cast3 run 12", 0x8010EB44, 0, 12, 0, 0, 0x200000, 0, {}, {}, 0, {145}},
      {"cast3 run 5", 0x8010EB44, 0, 5, 0, 0, 0x200000, 0, {}, {}, 0, {}},
      {"cast4 walk23 wait18", 0x8010EE14, 0, 18, 0, 0, 0, 1, {17}, {23}, 0, {}},
      {"cast4 walk23 wait18 off", 0x8010EE14, 0, 17, 0, 0, 0, 0, {}, {23}, 0, {}},
      {"cast4 walk23", 0x8010EE7C, 0, 18, 0, 0, 0, 0, {}, {23}, 0, {}},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    position16(0x01000000, 0x02000000, 0x03000000);
    for (uint32_t k = 0; k < 3; ++k) poke16(kWork + 20 + 2 * k, 0x1111);
    poke8(kWork + 10, c.step_before);
    mark(c.marker);
    // The pos-update first for the two starts that begin with it; else the
    // start, the walk, the pos-update, the footstep.
    const bool pos_first = c.entry == 0x8010DCAC || c.entry == 0x8010DDA4;
    calls made;
    if (pos_first && c.conversions) made.push_back(pos());
    for (uint32_t n : c.anims) made.push_back(start(n));
    for (int32_t w : c.walks) made.push_back(walk(w));
    if (!pos_first && c.conversions) made.push_back(pos());
    for (uint32_t n : c.sounds) made.push_back(sound(n));
    expect_calls(made);
    // The 16.16 moves, the step, the started animation, the halfword
    // position where the routine converts it (the walks are stand-ins).
    std::vector<field_value> fields{{10, 1, c.step_after},
                                    {28, 4, uint32_t(0x01000000 + c.dx)},
                                    {32, 4, uint32_t(0x02000000 + c.dy)},
                                    {36, 4, uint32_t(0x03000000 + c.dz)}};
    if (!c.anims.empty()) fields.push_back(shows_anim(c.anims.back()));
    if (c.conversions) {
      fields.push_back({20, 2, uint32_t((0x01000000 + c.dx) >> 16)});
      fields.push_back({22, 2, uint32_t((0x02000000 + c.dy) >> 16)});
      fields.push_back({24, 2, uint32_t((0x03000000 + c.dz) >> 16)});
    }
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    EXPECT_EQ(peek_s32(kWork + 28), 0x01000000 + c.dx);
    EXPECT_EQ(peek_s32(kWork + 32), 0x02000000 + c.dy);
    EXPECT_EQ(peek_s32(kWork + 36), 0x03000000 + c.dz);
    EXPECT_EQ(step(), c.step_after);
    EXPECT_EQ(anims(), c.anims);
    std::vector<int32_t> walks;
    for (const auto& w : calls_of("func_8002FEA4")) {
      EXPECT_EQ((std::vector<uint32_t>{w.args[0], w.args[2], w.args[3]}),
                (std::vector<uint32_t>{kWork, 0, 0}));
      walks.push_back(int32_t(w.args[1]));
    }
    EXPECT_EQ(walks, c.walks);
    EXPECT_EQ(calls_of("func_80030150").size(), c.conversions);
    if (c.conversions == 0) {
      EXPECT_EQ(peek16(kWork + 20), 0x1111u);
    }
    std::vector<uint32_t> sounds;
    for (const auto& s : calls_of("Sound_call")) {
      EXPECT_EQ(s.args[1], 0u);
      EXPECT_EQ(s.args[2], 100u);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
  }
}

// Cast 2's step dispatchers: the step's routine from their own table, then
// the position converted (two of them), or the footstep 144 when the marker
// after the routine is 6 or 22.
TEST_F(St00CastActorsTest, Cast2DispatchersConvertOrSound) {
  constexpr uint32_t kRoutine = 0x8011F000;
  struct dispatch_case {
    uint32_t entry, table, marker;
    uint32_t conversions;
    std::vector<uint32_t> sounds;
  };
  const dispatch_case cases[] = {
      {0x8010DF5C, 0x8011C700, 6, 1, {}},     {0x8010E3A8, 0x8011C718, 22, 1, {}},
      {0x8010DD2C, 0x8011C6EC, 6, 0, {144}},  {0x8010DD2C, 0x8011C6EC, 22, 0, {144}},
      {0x8010DD2C, 0x8011C6EC, 7, 0, {}},
  };
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << std::dec << c.marker);
    import_calls.clear();
    address_calls.clear();
    position16(0x00120000, 0x00340000, 0x00560000);
    poke8(kWork + 10, 2);
    poke32(c.table + 8, kRoutine);
    mark(c.marker);
    calls made{{kRoutine, {kWork}}};
    if (c.conversions) made.push_back(pos());
    for (uint32_t n : c.sounds) made.push_back(sound(n));
    expect_calls(made);
    expect_effect(kWork, c.conversions ? std::vector<field_value>{{20, 2, 0x12}, {22, 2, 0x34}, {24, 2, 0x56}}
                                       : std::vector<field_value>{});
    call(c.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    const auto conv = calls_of("func_80030150");
    ASSERT_EQ(conv.size(), c.conversions);
    if (c.conversions) {
      EXPECT_EQ((std::vector<uint32_t>{conv[0].args[0], conv[0].args[1]}),
                (std::vector<uint32_t>{kWork + 28, kWork + 20}));
      EXPECT_EQ(peek16(kWork + 24), 0x56u);
    }
    std::vector<std::vector<uint32_t>> sounds;
    for (const auto& x : calls_of("Sound_call")) sounds.push_back({x.args[0], x.args[1], x.args[2]});
    std::vector<std::vector<uint32_t>> expected;
    for (uint32_t n : c.sounds) expected.push_back({n, 0, 100});
    EXPECT_EQ(sounds, expected);
    EXPECT_EQ(step(), 2u);
    poke32(c.table + 8, 0);
  }
}

// Cast 2 is put on its spot only on the step's first call; later calls
// only convert the position.
TEST_F(St00CastActorsTest, Cast2PlacesItselfOnlyAtStepZero) {
  expect_calls({start(27), pos()});
  expect_effect(kWork, {{10, 1, 1},          {20, 2, 500},        {22, 2, 0xE5EA},
                        {24, 2, 0xFB2C},     {28, 4, 0x01F40000}, {32, 4, 0xE5EA0000},
                        {36, 4, 0xFB2C0000}, shows_anim(27)});
  call(0x8010E3FC, kWork);
  EXPECT_EQ((std::vector<uint32_t>{peek32(kWork + 28), peek32(kWork + 32), peek32(kWork + 36)}),
            (std::vector<uint32_t>{0x01F40000, 0xE5EA0000, 0xFB2C0000}));
  EXPECT_EQ(peek16(kWork + 20), 500u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{27});
  EXPECT_EQ(step(), 1u);
  position16(0x000A0000, 0, 0);
  import_calls.clear();
  expect_calls({pos()});
  expect_effect(kWork, {{20, 2, 10}, {22, 2, 0}, {24, 2, 0}});
  call(0x8010E3FC, kWork);
  EXPECT_EQ(peek32(kWork + 28), 0x000A0000u);
  EXPECT_EQ(peek16(kWork + 20), 10u);
  EXPECT_TRUE(anims().empty());
  EXPECT_EQ(step(), 1u);
}

// Marker 89 starts animation 20 and writes the animation-set halfword;
// the hold start sets 44 frames; the countdown of +12.
TEST_F(St00CastActorsTest, Cast2MarkedStartsAndHold) {
  mark(88);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8010DEEC, kWork);
  EXPECT_EQ(step(), 0u);
  mark(89);
  expect_calls({start(20)});
  expect_effect(kWork, {{10, 1, 1}, {14, 2, 0x0509}, shows_anim(20)});
  call(0x8010DEEC, kWork);
  EXPECT_EQ(peek16(kWork + 14), 0x0509u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{20});
  EXPECT_EQ(step(), 1u);

  expect_calls({start(26)});  // animation 26 with the hold
  expect_effect(kWork, {{10, 1, 2}, {12, 1, 44}, shows_anim(26)});
  call(0x8010E29C, kWork);
  EXPECT_EQ(peek8(kWork + 12), 44u);
  EXPECT_EQ(step(), 2u);
  for (uint32_t t = 1; t <= 43; ++t) {
    expect_calls({});
    expect_effect(kWork, {{12, 1, 44 - t}});
    call(0x8010E2E8, kWork);
  }
  EXPECT_EQ(step(), 2u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 3}, {12, 1, 0}});
  call(0x8010E2E8, kWork);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(peek8(kWork + 12), 0u);
}

// Cast 3's turn: it slides on the marker-54 call too, then turns half
// about with animation 17; the heading is not reduced.
TEST_F(St00CastActorsTest, Cast3SlidesThenTurnsUnreduced) {
  poke16(kWork + 86, 3000);
  const uint32_t z = uint32_t(kZ) << 16;  // from z 260.0, by 5.0 a call
  position16(kX << 16, kY * 65536, kZ << 16);
  mark(53);
  expect_calls({});
  expect_effect(kWork, {{36, 4, z + 0x50000}});  // the slide on every call
  call(0x8010EA34, kWork);
  EXPECT_EQ(peek16(kWork + 86), 3000u);
  EXPECT_EQ(step(), 0u);
  mark(54);
  expect_calls({start(17)});
  expect_effect(kWork, {{10, 1, 1}, {36, 4, z + 2 * 0x50000}, {86, 2, 5048}, shows_anim(17)});
  call(0x8010EA34, kWork);
  EXPECT_EQ(peek32(kWork + 36), z + 2 * 0x50000);
  EXPECT_EQ(peek16(kWork + 86), 5048u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{17});
  EXPECT_EQ(step(), 1u);
  poke8(kAnimFrames + 8 * 17, 54);  // the new animation's first frame is marked too
  expect_calls({start(17)});
  expect_effect(kWork, {{10, 1, 2}, {36, 4, z + 3 * 0x50000}, {86, 2, 7096}, shows_anim(17)});
  call(0x8010EA34, kWork);
  EXPECT_EQ(peek16(kWork + 86), 7096u);
}

// Cast 3's set-up frame: a cue at the list's head on the current cut and
// frame is taken that frame and its script stepped at once; the set-up's
// values; the player follows.
TEST_F(St00CastActorsTest, Cast3SyncsAndStepsOnTheSetUpFrame) {
  // Script 0 of channel A: cell 5 for one frame, then cell 9.
  poke32(0x8011C784, kScripts);
  put_words(kScripts, {0x00010005, 0x00000009});
  poke16(0x8011C798, 0x0102);
  poke16(0x8011C79A, 6);
  poke16(0x8011C79C, 0);
  poke16(0x8011C7B0, 0x00FF);
  poke32(0x80122498, kScripts + 4);  // channel B holds the second record
  poke16(kTimelineCuts, 0x0102);
  poke32(kTimelineFrame, 6);
  poke16(kWork + 22, 9);
  // The set-up, then the sync: the cue's cell 5 and, stepped at once, 9.
  const auto show = [](uint32_t cell) {
    return calls{{"func_8002D404", {cell, 42, 51, 6}}, {"func_8002D320", {kModel, 0x00110010, port_test::any_word}}};
  };
  calls made{bind(), start(0)};
  for (uint32_t cell : {5u, 9u})
    for (const expected_call& c : show(cell)) made.push_back(c);
  expect_calls(made);
  expect_effect(kWork, set_up(0x02, 0x4210));  // the cells are the channels' and the model's
  // Channel A on script 0's second record, its counter back at 0, its cue
  // passed; channel B's counter counted on its own record; both cue lists
  // from their heads.
  expect_channels(0x80122490, {{0, 4, kScripts + 4}, {4, 2, 0}, {12, 2, 1},
                               {16, 4, 0x8011C79E}, {20, 4, 0x8011C7B0}});
  expect_player({kX, 9, kZ}, {kX, 9, kZ});
  call(kCast3Main, kWork);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(0x801224A0), 0x8011C79Eu);
  EXPECT_EQ(peek32(0x801224A4), 0x8011C7B0u);
  EXPECT_EQ(peek32(0x80122490), kScripts + 4);  // duration 1: replaced in the cue's frame
  std::vector<uint32_t> cells;
  for (const auto& c : calls_of("func_8002D404")) cells.push_back(c.args[0]);
  EXPECT_EQ(cells, (std::vector<uint32_t>{5, 9}));
  EXPECT_EQ(peek16(kPlayer + 46), 9u);
  EXPECT_EQ(peek16(kPlayer + 22), 9u);
}

// Cast 3's frame: state routine, position, animation tick, shadow 50.
TEST_F(St00CastActorsTest, Cast3RunningFrame) {
  constexpr uint32_t kRoutine = 0x8011F000;
  running(kCast3States, kRoutine);
  quiet_channels(0x80122490);
  for (uint32_t entry : {kCast3Main, 0x8010EBE4u}) {  // the frame, then the body alone
    SCOPED_TRACE(entry);
    import_calls.clear();
    address_calls.clear();
    expect_calls({{kRoutine, {kWork}}, pos(), tick(), shadow50()});
    if (entry == kCast3Main) {
      expect_counted(0x80122490, 1);
      expect_player(place(), place());  // the actor's place, kept by its pos-update
    }
    call(entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(calls_of("func_80030150").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(shadow(), (std::vector<uint32_t>{kWork, 50, 683, 0}));
  }
  EXPECT_TRUE(calls_of("func_8002D320").empty()) << "no cue sync in the body";
}

// Cast 3's set-up at its own entry: drawn, state 1, scale 512 and the
// neutral colour, animation 0, both cue lists from their heads, no cell.
TEST_F(St00CastActorsTest, Cast3SetUpAtItsOwnEntry) {
  fill_pattern(kWork, 960);
  poke8(kWork, 0x01);
  poke8(kWork + 8, 0);
  poke32(kWork + 136, kModel);
  poke32(0x801224A0, 0x80120F00);
  poke32(0x801224A4, 0x80120F40);
  expect_calls({bind(), start(0)});
  expect_effect(kWork, set_up(0x03, 0x4210));
  expect_channels(0x80122490, {{16, 4, 0x8011C798}, {20, 4, 0x8011C7B0}});
  call(0x8010E928, kWork);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(0x801224A0), 0x8011C798u);
  EXPECT_EQ(peek32(0x801224A4), 0x8011C7B0u);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
  EXPECT_TRUE(calls_of("func_8002D404").empty());
}

// Cast 4 is bound but not drawn, on its spot with its colour and bytes;
// cast 5 is drawn and keeps its spawn position.
TEST_F(St00CastActorsTest, Casts4And5SetUp) {
  struct setup_case {
    uint32_t main;
    uint32_t flags;
    uint32_t x;
    uint32_t colour;
  };
  const setup_case cases[] = {{kCast4Main, 0x01, 0x02000000, 0x14A5},
                              {kCast5Main, 0x03, 0x0ABC0000, 0x4210},
                              {0x8010F0B4, 0x03, 0x0ABC0000, 0x4210},   // cast 5's set-up alone
                              {0x8010ECF0, 0x01, 0x02000000, 0x14A5}};  // cast 4's set-up alone
  for (const setup_case& c : cases) {
    SCOPED_TRACE(c.main);
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork, 0x01);
    poke8(kWork + 8, 0);
    poke32(kWork + 136, kModel);
    position16(0x0ABC0000, 0x0DEF0000, 0x01230000);
    expect_calls({bind(), start(0)});
    // Cast 4 on its spot (512.0, -7169.0, 768.0), bound but not drawn.
    std::vector<field_value> fields = set_up(c.flags, c.colour);
    for (const field_value f : std::vector<field_value>{{259, 1, 0}, {263, 1, 255}, {267, 1, 255}, {296, 1, 13}})
      fields.push_back(f);
    if (c.x == 0x02000000)
      for (const field_value f : std::vector<field_value>{{28, 4, 0x02000000}, {32, 4, 0xE3FF0000}, {36, 4, 0x03000000}})
        fields.push_back(f);
    expect_effect(kWork, fields);
    call(c.main, kWork);
    EXPECT_EQ(peek8(kWork), c.flags);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 28), c.x);
    if (c.main == kCast4Main || c.main == 0x8010ECF0) {
      EXPECT_EQ(peek32(kWork + 32), 0xE3FF0000u);
      EXPECT_EQ(peek32(kWork + 36), 0x03000000u);
    }
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(peek16(kWork + 348), 512u);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ((std::vector<uint32_t>{peek8(kWork + 259), peek8(kWork + 263), peek8(kWork + 267),
                                     peek8(kWork + 296), peek32(kWork + 120)}),
              (std::vector<uint32_t>{0, 255, 255, 13, 0}));
    EXPECT_EQ(anims(), std::vector<uint32_t>{0});
    EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(peek16(kWork + 20), pattern_word_at(20) & 0xFFFF);  // converted first by the next frame
  }
}

// Cast 4 converts its position after its state routine, cast 5 before;
// both add a shadow of 400; only cast 4's body ticks the animation.
TEST_F(St00CastActorsTest, Casts4And5ConvertAroundTheirStateRoutine) {
  struct order_case {
    uint32_t main, states;
    std::vector<std::string> calls;
  };
  const order_case cases[] = {
      {kCast4Main, kCast4States, {"state", "func_80030150", "func_8002C8CC", "func_80032488"}},
      {0x8010F004, kCast4States, {"state", "func_80030150", "func_8002C8CC", "func_80032488"}},
      {kCast5Main, kCast5States, {"func_80030150", "state", "func_8002C8CC"}},
      {0x8010F2AC, kCast5States, {"func_80030150", "state", "func_8002C8CC"}},
  };
  constexpr uint32_t kRoutine = 0x8011F000;
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.main);
    import_calls.clear();
    running(c.states, kRoutine);
    std::vector<std::string> order;
    by_address = [&](const port_test::address_call&) {
      order.push_back("state");
      return 0u;
    };
    answer_import("func_80030150", [&](const port_test::import_call&) {
      order.push_back("func_80030150");
      return 0u;
    });
    answer_import("func_8002C8CC", [&](const port_test::import_call&) {
      order.push_back("func_8002C8CC");
      return 0u;
    });
    answer_import("func_80032488", [&](const port_test::import_call&) {
      order.push_back("func_80032488");
      return 0u;
    });
    calls made;
    for (const std::string& n : c.calls)
      made.push_back(n == "state" ? expected_call{kRoutine, {kWork}}
                     : n == "func_80030150" ? pos()
                     : n == "func_8002C8CC" ? shadow400()
                                            : tick());
    expect_calls(made);
    call(c.main, kWork);
    EXPECT_EQ(order, c.calls);
    EXPECT_EQ(address_calls.back().address, kRoutine);
    EXPECT_EQ(shadow(), (std::vector<uint32_t>{kWork, 400, 512, 0}));
  }
}

// Cast 5 in a start-once state stands still in animation 0's first frame;
// its plays start their animation on step 0, then tick and pose in Y, X, Z
// order.
TEST_F(St00CastActorsTest, Cast5StandsStillUnlessPlaying) {
  running(kCast5States, 0x8010F260);
  for (int t = 0; t < 2; ++t) {
    expect_calls({pos(), {0x8010F260u, {kWork}}, shadow400()});
    // The start-once: animation 0 and the step on the first frame only.
    expect_effect(kWork, t == 0 ? std::vector<field_value>{{10, 1, 1}, shows_anim(0)}
                                : std::vector<field_value>{});
    call(kCast5Main, kWork);
  }
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_TRUE(calls_of("func_80032538").empty());

  const std::pair<uint32_t, uint32_t> plays[] = {
      {0x8010F140, 0}, {0x8010F1A0, 21}, {0x8010F200, 22}};
  for (const auto& [entry, anim] : plays) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    poke8(kWork + 10, 0);
    expect_calls({start(anim)});
    expect_effect(kWork, {{10, 1, 1}, shows_anim(anim)});
    call(entry, kWork);
    // Then the tick with its pose, and the part matrices in Y, X, Z order.
    expect_calls({{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
    expect_effect(kWork, {});  // the tick and the pose are stand-ins
    call(entry, kWork);
    EXPECT_EQ(anims(), std::vector<uint32_t>{anim});
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"func_800322A8", "func_80032538",
                                                 "func_800334C4"}));
  }
}

}  // namespace st00_cast_actors_test
