// Stage 00's own giant routines: the set-up with its two parts and its two
// starts, and the approach, rush (with its footfalls), stagger, arena
// patrol and trigger wait behaviours. The move, the map, the cone tests
// and the allocations answer as scripted; the pools' releases are real.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_giant_test {

using port_test::any_word;
using port_test::expected_call;
using st00_stage::calls;

using st00_stage::operator+;

constexpr uint32_t kInit = 0x801078B8, kApproach = 0x80107FAC, kPatrol = 0x80108220,
                   kRush = 0x801084D4, kStagger = 0x80109038, kWait = 0x8010A2D4;
constexpr uint32_t kGiant = 0x800C3580 + 1444;  // slot 1 of the 1444-byte pool
constexpr uint32_t k1444Mask = 0x80098B20, k1444Pending = 0x80098B64;
constexpr uint32_t kPart0 = 0x8009CF88 + 268 * 4, kPart1 = 0x8009CF88 + 268 * 9;
constexpr uint32_t k268Mask = 0x800987CC, k268Pending = 0x80098808;
constexpr uint32_t kClassParams = 0x8009884C;
constexpr uint32_t kClassTable = 0x80170000, kClassRows = 0x80170100;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kStartBox = 0x8011C0B4, kWalkBox = 0x8011C0C0, kArenaBox = 0x8011C12C,
                   kTrigger1 = 0x8011C138, kTrigger2 = 0x8011C144, kDust = 0x8011C14C;
constexpr uint32_t kFx0 = 0x800A3B40 + 72 * 3, kFx1 = 0x800A3B40 + 72 * 4,
                   kFx2 = 0x800A3B40 + 72 * 5;

class St00GiantTest : public st00_stage::St00Test {
 protected:
  St00GiantTest() : St00Test() {
    load(&q5_st00::kModule);
    poke32(k1444Mask, 0x40000000);
    // The giant in its slot over what the slot held (the pool's pattern), as
    // the allocator hands it out: in use, class 7.
    as_allocated(kGiant, true);
    poke8(kGiant, 1);
    poke8(kGiant + 2, 7);
    poke16(kGiant + 86, kHeading);  // as its placement faces it
    // As its set-up leaves it: the timers +1252..+1259 and the hit words
    // +1268..+1275 cleared, flags 30.
    fill(kGiant + 1252, 8, 0);
    fill(kGiant + 1268, 8, 0);
    poke16(kGiant + 1248, 30);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_8005D620", "Swing_Camera2",
                              "Sound_call2", "func_80036478"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return behind; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return walls; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    // Forward moves go along +z: 16 units a world unit.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const int32_t z16 = peek_s32(c.args[0] + 36) + int32_t(c.args[1]) * 4096;
      poke32(c.args[0] + 36, uint32_t(z16));
      poke16(c.args[0] + 24, uint32_t(z16 >> 16));
      return 0u;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (effects.empty()) return 0u;
      const uint32_t e = effects.front();
      effects.erase(effects.begin());
      as_allocated(e, false);  // as the allocator hands it out
      return e;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (parts.empty()) return 0u;
      const uint32_t p = parts.front();
      parts.erase(parts.begin());
      poke32(k268Mask, peek32(k268Mask) | (0x80000000u >> ((p - 0x8009CF88) / 268)));
      as_allocated(p, true);  // as the allocator hands it out
      return p;
    });
    put_words(kDust, {0x00000080 | (0xFF00u << 16), 0x00000100});  // 128, -256, 256
  }

  // The giant at (x, y, z), its frame start taken there.
  void place(int32_t x, int32_t y, int32_t z) {
    put_svector(kGiant + 20, x, y, z);
    put_vector(kGiant + 28, x * 65536, y * 65536, z * 65536);
    frame_start();
  }
  void frame_start() {
    for (uint32_t k = 0; k < 24; k += 4) poke32(kGiant + 44 + k, peek32(kGiant + 20 + k));
    poke8(kGiant + 173, peek8(kGiant + 172));
  }
  void player_at(int32_t x, int32_t z) {
    poke16(kPlayer + 20, uint32_t(x));
    poke16(kPlayer + 24, uint32_t(z));
  }
  void box(uint32_t at, int32_t x0, int32_t z0, int32_t w, int32_t d) {
    poke16(at, uint32_t(x0));
    poke16(at + 2, uint32_t(z0));
    poke16(at + 4, uint32_t(w));
    poke16(at + 6, uint32_t(d));
  }
  void sub_state(uint32_t s, uint32_t step) {
    poke8(kGiant + 9, s);
    poke8(kGiant + 10, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }

  // The heading the fixture gives the giant.
  static constexpr uint32_t kHeading = 0x2C0;

  uint32_t ahead = 1, behind = 0, walls = 0, ground = 0;
  // A part as the set-up makes it in the work it is handed: flags 0x25,
  // class 10 of `kind`, the giant's slot 65, its joint and start flags, and
  // for the first part +15 = 1.
  static std::vector<field_value> made_part(uint32_t kind, uint32_t joint, uint32_t start, bool first) {
    std::vector<field_value> f = merged({handed_out(true),
                                         {{0, 1, 0x25}, {2, 1, 10}, {3, 1, kind}, {12, 1, 65}, {13, 1, joint},
                                          {14, 1, start}}});
    if (first) f.push_back({15, 1, 1});
    return f;
  }
  std::vector<uint32_t> effects, parts;

  // The player ahead within c of the giant's heading (from its 16.16
  // place), the player's view 2048.
  static expected_call ahead_within(uint32_t heading, uint32_t c) {
    return {"func_80031DCC", {kGiant + 28, heading, c, 0x800B51CC, any_word, 2048}};
  }
  // The giant within 1024 of the player's view, seen from behind.
  static expected_call behind_test(uint32_t heading) {
    return {"func_80031E60", {0x800B51CC, any_word, 2048, kGiant + 28, heading, 1024}};
  }
  static expected_call move(int32_t forward) {
    return {"func_8002FEA4", {kGiant, uint32_t(forward), 0}};
  }
  static expected_call collide() { return {"func_8004B414", {kGiant}}; }
  static expected_call ground_read() { return {"func_80048E6C", {kGiant}}; }
  static expected_call footstep() { return {"Sound_call2", {200, kGiant + 20}}; }
  // An approach frame's walk: the turn toward the player (step 32), 256
  // forward, the collision step, the footstep (frame byte 0), the ground.
  static calls approach_walk(uint32_t heading) {
    return {{"func_80031BEC", {kGiant + 20, 0x800B51C4, heading, 32}}, move(256), collide(),
            footstep(), ground_read()};
  }
  // A rush frame's run: 512 forward, the collision step, the ground, and
  // (no obstacle) whether the player is behind.
  static calls rush_run(bool obstacle) {
    calls out{move(512), collide(), ground_read()};
    if (!obstacle) out.push_back(behind_test(kHeading));
    return out;
  }
};

// ---- set-up ----------------------------------------------------------------

class St00GiantInitTest : public St00GiantTest {
 protected:
  St00GiantInitTest() {
    also_writes(0x800987CC, 4);  // the 268-byte pool's allocation mask (the allocator stand-in)
    poke32(kClassParams, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRows);
    poke8(kClassRows + 8, 5);        // variant 0: 160 hit points
    poke8(kClassRows + 15, 2);
    poke8(kClassRows + 16 + 8, 40);  // variant 1: 1280
    poke8(kClassRows + 16 + 15, 3);
    ground = uint32_t(-300);
    place(1000, 0, 2000);
  }
};

TEST_F(St00GiantInitTest, BothPartsAreSetUpAndTheVariantPicksTheStart) {
  const struct {
    uint32_t variant, state_word, second_start, hit_points, zone_kind, active, popups, anim;
  } cases[] = {
      {0, 0x0E04, 0, 160, 2, 0, 0, 1},
      {1, 0x0001, 1, 1280, 3, 255, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    import_calls.clear();
    parts = {kPart0, kPart1};
    fill_pattern(kPart0, 268);
    fill_pattern(kPart1, 268);
    poke8(kGiant + 3, c.variant);
    poke8(kGiant + 263, 0);
    // Both parts, the model with no key, the sensor's zone of the class's
    // kind, the ground, the start's animation and, active, the gauge.
    calls made{{"func_80031518", {}},
               {"func_80031518", {}},
               {"func_8002F9C4", {kGiant, 0}},
               {"func_80036478", {kGiant + 1284, c.zone_kind, uint32_t(-96)}},
               ground_read(),
               {"func_800322A8", {kGiant, c.anim}}};
    if (c.popups) made.push_back({"func_8005D620", {kGiant, 0, 0, 81, 0x203050}});
    expect_calls(made);
    // Drawn on the ground (-300), the start's state word, the class's
    // points (x 32), flags 30, the cleared words, the parts kept.
    expect_effect(kGiant, {{0, 1, 0x03},        {8, 4, c.state_word}, {16, 4, 0},
                           {22, 2, 0xFED4},     {32, 4, uint32_t(-300) << 16},
                           {84, 2, 0},          {88, 2, 0},          {100, 4, 0},
                           {110, 2, c.hit_points}, {120, 4, 0x8011C0A4},
                           {176, 2, c.hit_points}, {178, 2, c.hit_points},
                           {263, 1, c.active},  {344, 2, 512},       {346, 2, 512},
                           {348, 2, 512},       {350, 2, 0x4210},    {1248, 2, 30},
                           {1252, 4, 0},        {1256, 4, 0},        {1268, 4, 0},
                           {1272, 4, 0},        {1300, 4, kPart0},   {1304, 4, kPart1}});
    // The first part on joint 2 starting 64, the second on joint 4 hidden
    // for an active giant; both taken in the pool's mask.
    expect_effect(kPart0, made_part(0, 2, 64, true));
    expect_effect(kPart1, made_part(1, 4, c.second_start, false));
    expect_effect(k268Mask, 4, {{0, 4, 0x08400000}});
    call(kInit, kGiant);
    EXPECT_EQ(peek32(kGiant + 1300), kPart0);
    EXPECT_EQ(peek32(kGiant + 1304), kPart1);
    const struct {
      uint32_t part, kind, joint, start, byte15;
    } expected[] = {{kPart0, 0, 2, 64, 1}, {kPart1, 1, 4, c.second_start, 0}};
    for (const auto& e : expected) {
      EXPECT_EQ(peek8(e.part), 0x25u);
      EXPECT_EQ(bytes(e.part + 2, 2), (std::vector<uint8_t>{10, uint8_t(e.kind)}));
      EXPECT_EQ(bytes(e.part + 12, 4),
                (std::vector<uint8_t>{65, uint8_t(e.joint), uint8_t(e.start), uint8_t(e.byte15)}));
    }
    EXPECT_EQ(peek32(kGiant + 8), c.state_word);
    EXPECT_EQ(peek8(kGiant + 263), c.active);
    EXPECT_EQ(calls_of("func_8005D620").size(), c.popups);
    for (const auto& p : calls_of("func_8005D620"))
      EXPECT_EQ((std::vector<uint32_t>{p.args[0], p.args[1], p.args[2], p.args[3], p.args[4]}),
                (std::vector<uint32_t>{kGiant, 0, 0, 81, 0x203050}));
    const auto anims = calls_of("func_800322A8");
    ASSERT_EQ(anims.size(), 1u);
    EXPECT_EQ(anims[0].args[1], c.anim);
    EXPECT_EQ(peek_s16(kGiant + 110), int32_t(c.hit_points));
    EXPECT_EQ(peek_s16(kGiant + 176), int32_t(c.hit_points));
    EXPECT_EQ(peek_s16(kGiant + 178), int32_t(c.hit_points));
    const auto zones = calls_of("func_80036478");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{zones[0].args[0], zones[0].args[1], zones[0].args[2]}),
              (std::vector<uint32_t>{kGiant + 1284, c.zone_kind, uint32_t(-96)}));
    EXPECT_EQ(peek16(kGiant + 1248), 30u);
    EXPECT_EQ(peek32(kGiant + 120), 0x8011C0A4u);
    EXPECT_EQ(peek_s16(kGiant + 22), -300);
    EXPECT_EQ(peek32(kGiant + 32), uint32_t(-300) << 16);
    EXPECT_EQ(words(kGiant + 344, 2), (std::vector<uint32_t>{512 | 512u << 16, 512 | 0x4210u << 16}));
    EXPECT_EQ(peek8(kGiant) & 2, 2u);
    EXPECT_EQ(peek32(k1444Pending), 0u);
  }
}

TEST_F(St00GiantInitTest, AMissingPartReleasesTheGiantAndTheSetUpGoesOn) {
  const struct {
    const char* what;
    std::vector<uint32_t> free_parts;
    uint32_t first, second, pending268;
  } cases[] = {
      {"first missing", {}, 0, 0, 0},
      {"second missing", {kPart0}, kPart0, 0, 0x80000000u >> 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke32(k268Mask, 0);
    poke32(k268Pending, 0);
    poke32(k1444Pending, 0);
    poke8(kGiant, 1);
    parts = c.free_parts;
    poke8(kGiant + 3, 1);
    // Each missing part releases the giant's work; the second's also the
    // first part, when there is one.
    const expected_call part{"func_80031518", {}}, release{"func_8003187C", {kGiant}};
    calls made = c.first ? calls{part, part, release, {"func_800318D8", {kPart0}}}
                         : calls{part, release, part, release};
    made = made + calls{{"func_8002F9C4", {kGiant, 0}},
                        {"func_80036478", {kGiant + 1284, 3, uint32_t(-96)}},
                        ground_read(),
                        {"func_800322A8", {kGiant, 0}},
                        {"func_8005D620", {kGiant, 0, 0, 81, 0x203050}}};
    expect_calls(made);
    // The set-up goes on as with both parts (active start, 1280 points);
    // the release cleared the flags byte before the drawn bit was set.
    expect_effect(kGiant, {{0, 1, 0x02},        {8, 4, 1},           {16, 4, 0},
                           {22, 2, 0xFED4},     {32, 4, uint32_t(-300) << 16},
                           {84, 2, 0},          {88, 2, 0},          {100, 4, 0},
                           {110, 2, 1280},      {120, 4, 0x8011C0A4}, {176, 2, 1280},
                           {178, 2, 1280},      {263, 1, 255},       {344, 2, 512},
                           {346, 2, 512},       {348, 2, 512},       {350, 2, 0x4210},
                           {1248, 2, 30},       {1252, 4, 0},        {1256, 4, 0},
                           {1268, 4, 0},        {1272, 4, 0},        {1300, 4, c.first},
                           {1304, 4, c.second}});
    if (c.first) {
      // Set up, then released with the giant: its flags byte cleared.
      fill_pattern(kPart0, 268);
      expect_effect(kPart0, merged({made_part(0, 2, 64, true), {{0, 1, 0}}}));
    }
    expect_effect(k268Mask, 4, {{0, 4, c.first ? 0x08000000u : 0u}});
    call(kInit, kGiant);
    EXPECT_EQ(peek32(kGiant + 1300), c.first);
    EXPECT_EQ(peek32(kGiant + 1304), c.second);
    EXPECT_EQ(peek32(k1444Pending), 0x40000000u);
    EXPECT_EQ(peek32(k268Pending), c.pending268);
    // The rest of the set-up ran.
    EXPECT_EQ(peek32(kGiant + 8), 1u);
    EXPECT_EQ(peek_s16(kGiant + 110), 1280);
    EXPECT_EQ(peek16(kGiant + 350), 0x4210u);
  }
}

// ---- approach ----------------------------------------------------------------

TEST_F(St00GiantTest, TheApproachTurnsToANearPlayerThroughTheTurnUnlessAhead) {
  const struct {
    uint32_t ahead, sub_state, planned;
  } cases[] = {{1, 6, 0}, {0, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ahead);
    ahead = c.ahead;
    place(0, 0, 0);
    poke8(kGiant + 13, 0);
    poke8(kGiant + 173, 9);
    sub_state(1, 0);
    poke32(kGiant + 128, 819199);
    poke16(kGiant + 86, 0x123);
    import_calls.clear();
    expect_calls({ahead_within(0x123, 128)});
    // Step 0's animation 1 taken back for the previous (9), its timer and
    // no attack power; then the next behaviour (through 3 with 6 planned).
    expect_effect(kGiant, {{9, 1, c.sub_state}, {10, 1, 0}, {13, 1, c.planned}, {172, 1, 9},
                           {1252, 2, 80}, {1256, 2, 0}});
    call(kApproach, kGiant);
    const auto cones = calls_of("func_80031DCC");
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(cones[0].args.w, cones[0].args.w + 4),
              (std::vector<uint32_t>{kGiant + 28, 0x123, 128, 0x800B51CC}))
        << "the player ahead of the giant's 16.16 place within 128";
    EXPECT_EQ(peek8(kGiant + 9), c.sub_state);
    EXPECT_EQ(peek8(kGiant + 10), 0u);
    EXPECT_EQ(peek8(kGiant + 13), c.planned);
    EXPECT_EQ(peek8(kGiant + 172), 9u);
    EXPECT_EQ(peek_s16(kGiant + 24), 0);  // no step taken
  }
}

TEST_F(St00GiantTest, EightyFramesOfApproachStartARushOfSixty) {
  place(0, 0, 0);
  poke32(kGiant + 128, 819200);
  sub_state(1, 0);
  int frames = 0;
  while (peek8(kGiant + 9) == 1 && frames < 200) {
    frame_start();
    // The 81st frame's timer runs out: the player ahead (rush), and the
    // frame still walks.
    expect_calls(frames == 80 ? calls{ahead_within(kHeading, 128)} + approach_walk(kHeading) : approach_walk(kHeading));
    // 16 units a frame (the move's stand-in) on the ground at 0; the timer
    // of 80 counted; below 0 the rush of 60 is entered.
    const uint32_t k = uint32_t(frames), z = 16 * (k + 1);
    std::vector<field_value> walk{{22, 2, 0}, {24, 2, z}, {32, 4, 0}, {36, 4, z << 16},
                                  {1252, 2, k < 80 ? 79 - k : 0xFFFF}};
    if (k == 0)
      for (const field_value f : std::vector<field_value>{{10, 1, 1}, {172, 1, 1}, {1256, 2, 0}})
        walk.push_back(f);
    if (k == 80)
      for (const field_value f : std::vector<field_value>{{9, 1, 2}, {10, 1, 0}, {1254, 2, 60}})
        walk.push_back(f);
    expect_effect(kGiant, walk);
    call(kApproach, kGiant);
    ++frames;
  }
  EXPECT_EQ(frames, 81);
  EXPECT_EQ(peek8(kGiant + 9), 2u);
  EXPECT_EQ(peek_s16(kGiant + 1254), 60);
  EXPECT_EQ(peek_s16(kGiant + 24), 81 * 16);  // the last frame still walks
  EXPECT_EQ(peek8(kGiant + 172), 1u);
}

// Each approach frame turns toward the player by at most 32: the turn is
// asked from the giant's place to the player's, and the heading wraps.
TEST_F(St00GiantTest, TheApproachTurnsByTheAnswerTowardThePlayer) {
  place(300, 0, 500);
  poke32(kGiant + 128, 819200);
  sub_state(1, 1);
  poke16(kGiant + 1252, 40);
  const struct {
    uint32_t heading;
    int32_t turn;
    uint32_t after;
  } cases[] = {{0x0FF0, 32, 0x0010}, {0x0010, -32, 0x0FF0}, {0x0800, 7, 0x0807}};
  uint32_t frame = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    poke16(kGiant + 86, c.heading);
    answer_import("func_80031BEC",
                  [&](const port_test::import_call&) { return uint32_t(c.turn); });
    import_calls.clear();
    frame_start();
    expect_calls(approach_walk(c.heading));
    // The turn; 16 units on (the move's stand-in) on the ground at 0; the
    // timer from 40 counted.
    ++frame;
    expect_effect(kGiant, {{22, 2, 0}, {24, 2, 500 + 16 * frame}, {32, 4, 0},
                           {36, 4, (500 + 16 * frame) << 16}, {86, 2, c.after},
                           {1252, 2, 40 - frame}});
    call(kApproach, kGiant);
    const auto turns = calls_of("func_80031BEC");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(turns[0].args.w, turns[0].args.w + 4),
              (std::vector<uint32_t>{kGiant + 20, 0x800B51C4, c.heading, 32}));
    EXPECT_EQ(peek16(kGiant + 86), c.after);
  }
}

TEST_F(St00GiantTest, TheApproachStopsAtAStepOfMoreThan32OrAWall) {
  const struct {
    const char* what;
    uint32_t ground, walls;
    uint32_t turned;
    int32_t z;
  } cases[] = {
      {"a step of 33 goes back", uint32_t(-33), 0, 1, 0},
      {"a step of 32 is walked", uint32_t(32), 0, 0, 16},
      {"a wall stops it where it is", 0, 0x400, 1, 16},
      {"a floor contact is no wall", 0, 0x1000, 0, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ground = c.ground;
    walls = c.walls;
    place(0, 0, 0);
    poke32(kGiant + 128, 0x100000);
    sub_state(1, 0);
    poke8(kGiant + 13, 0);
    poke8(kGiant + 173, 5);
    expect_calls(approach_walk(kHeading));
    // Step 0 and the timer counted; 16 units on (the move's stand-in) onto
    // the ground; a step of more than 32 puts the position back, a wall
    // keeps it; both turn through behaviour 3 with the previous animation.
    const int32_t y = int32_t(c.ground), back = c.turned && c.z == 0;
    std::vector<field_value> fields{{1252, 2, 79}, {1256, 2, 0},
                                    {22, 2, back ? 0u : uint32_t(uint16_t(y))},
                                    {24, 2, uint32_t(c.z)},
                                    {32, 4, back ? 0u : uint32_t(y * 65536)},
                                    {36, 4, uint32_t(c.z) << 16}};
    for (const field_value f : c.turned ? std::vector<field_value>{{9, 1, 3}, {10, 1, 0}, {13, 1, 1}, {172, 1, 5}}
                                        : std::vector<field_value>{{10, 1, 1}, {172, 1, 1}})
      fields.push_back(f);
    expect_effect(kGiant, fields);
    call(kApproach, kGiant);
    EXPECT_EQ(peek8(kGiant + 9), c.turned ? 3u : 1u);
    EXPECT_EQ(peek8(kGiant + 13), c.turned);
    EXPECT_EQ(peek8(kGiant + 172), c.turned ? 5u : 1u);
    EXPECT_EQ(peek_s16(kGiant + 24), c.z);
    EXPECT_EQ(peek_s32(kGiant + 36), c.z << 16);
  }
}

// ---- rush -----------------------------------------------------------------------

TEST_F(St00GiantTest, TheRushEndsOnItsTimeAHitOnThePlayerOrAPlayerInReach) {
  const struct {
    const char* what;
    int16_t time;
    uint32_t hit, dist;
    bool finished;
  } cases[] = {
      {"time left, player out of reach", 5, 0, 0x48000, false},
      {"player within reach", 5, 0, 0x47FFF, true},
      {"the body reached the player", 5, 0x02000000, 0x48000, true},
      {"other kinds go on", 5, 0x04000000, 0x48000, false},
      {"the last frame of time", 0, 0, 0x48000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(0, 0, 0);
    poke16(kGiant + 1248, 0);
    sub_state(2, 1);
    poke16(kGiant + 1252, uint32_t(c.time));
    poke32(kGiant + 1268, c.hit);
    poke32(kGiant + 128, c.dist);
    expect_calls(c.finished ? calls{} : rush_run(false));
    // The timer counted; finished: the flag; else 512 forward (32 units,
    // by the move's stand-in) on the ground at 0.
    if (c.finished)
      expect_effect(kGiant, {{1248, 2, 1}, {1252, 2, uint32_t(uint16_t(c.time - 1))}});
    else
      expect_effect(kGiant, {{22, 2, 0}, {24, 2, 32}, {32, 4, 0}, {36, 4, 32u << 16},
                             {1252, 2, uint32_t(uint16_t(c.time - 1))}});
    call(kRush, kGiant);
    EXPECT_EQ(peek16(kGiant + 1248) & 1, c.finished ? 1u : 0u);
    EXPECT_EQ(peek_s16(kGiant + 1252), c.time - 1);
    EXPECT_EQ(peek_s16(kGiant + 24), c.finished ? 0 : 32);
  }
}

TEST_F(St00GiantTest, ARushTurnedByAWallResumesWithTheTimeLeft) {
  place(0, 0, 0);
  poke32(kGiant + 128, 0x100000);
  poke16(kGiant + 1254, 60);
  sub_state(2, 0);
  // 32 units a frame (the move's stand-in) on the ground at 0, the time
  // from 60 counted; the first frame is step 0's (animation 2, step 1, no
  // attack power).
  const auto ran = [](uint32_t k) {
    std::vector<field_value> out{{22, 2, 0}, {24, 2, 32 * (k + 1)}, {32, 4, 0},
                                 {36, 4, (32 * (k + 1)) << 16}, {1252, 2, 59 - k}};
    if (k == 0)
      for (const field_value f : std::vector<field_value>{{10, 1, 1}, {172, 1, 2}, {1256, 2, 0}})
        out.push_back(f);
    return out;
  };
  for (uint32_t i = 0; i < 10; ++i) {
    frame_start();
    expect_calls(rush_run(false));
    expect_effect(kGiant, ran(i));
    call(kRush, kGiant);
  }
  EXPECT_EQ(peek_s16(kGiant + 1252), 50);
  walls = 0x100;
  frame_start();
  expect_calls(rush_run(true));
  // The wall: behaviour 3 with the rush planned, the time left kept.
  std::vector<field_value> turned = ran(10);
  for (const field_value f : std::vector<field_value>{{9, 1, 3}, {10, 1, 0}, {13, 1, 2}, {1254, 2, 49}})
    turned.push_back(f);
  expect_effect(kGiant, turned);
  call(kRush, kGiant);
  EXPECT_EQ(peek8(kGiant + 9), 3u);
  EXPECT_EQ(peek8(kGiant + 13), 2u);
  EXPECT_EQ(peek_s16(kGiant + 1254), 49);
  // Back in the rush after the turn: its first frame takes the time kept.
  walls = 0;
  sub_state(2, 0);
  frame_start();
  expect_calls(rush_run(false));
  expect_effect(kGiant, {{10, 1, 1}, {22, 2, 0}, {24, 2, 384}, {32, 4, 0}, {36, 4, 384u << 16},
                         {172, 1, 2}, {1252, 2, 48}, {1256, 2, 0}});
  call(kRush, kGiant);
  EXPECT_EQ(peek_s16(kGiant + 1252), 48);
}

TEST_F(St00GiantTest, ARushWithThePlayerBehindTurnsBackToTheApproach) {
  behind = 1;
  place(0, 0, 0);
  poke32(kGiant + 128, 0x100000);
  sub_state(2, 1);
  poke16(kGiant + 1252, 20);
  poke8(kGiant + 166, 1);
  poke8(kGiant + 172, 2);  // the rush's animation, as the frame began with it
  poke8(kGiant + 173, 2);
  expect_calls(rush_run(false));
  // Turned back to the approach through behaviour 3, the time left kept,
  // the previous animation kept.
  expect_effect(kGiant, {{9, 1, 3}, {10, 1, 0}, {13, 1, 1}, {22, 2, 0}, {24, 2, 32}, {32, 4, 0},
                         {36, 4, 32u << 16}, {172, 1, 2}, {1252, 2, 19}, {1254, 2, 19}});
  call(kRush, kGiant);
  EXPECT_EQ(peek8(kGiant + 9), 3u);
  EXPECT_EQ(peek8(kGiant + 13), 1u);
  EXPECT_EQ(peek_s16(kGiant + 1254), 19);
  EXPECT_TRUE(calls_of("Swing_Camera2").empty());  // no footfall once turned
}

TEST_F(St00GiantTest, AFootfallLeavesThreePuffsOnTheGroundAndTheGiantAtItsStart) {
  poke16(kGiant + 26, 0x0321);  // the place's pad, copied with it
  place(100, -50, 1000);
  poke32(kGiant + 128, 0x100000);
  sub_state(2, 1);
  poke16(kGiant + 1252, 20);
  poke8(kGiant + 166, 1);
  ground = uint32_t(-50);
  std::vector<int32_t> grounds_at;  // the giant's z when the ground is asked
  answer_import("func_80048E6C", [&](const port_test::import_call& c) {
    grounds_at.push_back(peek_s16(c.args[0] + 24));
    return uint32_t(-50 - int32_t(grounds_at.size()));
  });
  effects = {kFx0, kFx1, kFx2};
  for (uint32_t e : {kFx0, kFx1, kFx2}) fill_pattern(e, 72);
  // Each puff: the common effect 0x80 / 0x42, alive, at the giant's place
  // moved by its offset (x 100, the place's pad), on the ground there.
  const struct {
    uint32_t fx;
    uint32_t z, y;
  } placed[] = {{kFx0, 1040, uint32_t(-52)}, {kFx1, 984, uint32_t(-53)}, {kFx2, 1016, uint32_t(-54)}};
  for (const auto& p : placed)
    expect_effect(p.fx, merged({handed_out(false), {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, p.y & 0xFFFF},
                                                    {60, 2, p.z}, {62, 2, 0x0321}}}));
  // Each puff: its work, the move by its offset (128, -256, 256), the
  // ground there; then the camera's shake and the footfall's sound.
  const expected_call alloc{"func_80031618", {}};
  calls made = rush_run(false);
  for (int32_t offset : {128, -256, 256}) made = made + calls{alloc, move(offset), ground_read()};
  made = made + calls{{"Swing_Camera2", {30, 2000, 5000, kGiant + 20}}, {"Sound_call2", {194, kGiant + 20}}};
  expect_calls(made);
  // The timer counted; the giant back at (100, -50, 1000) where the
  // frame began.
  expect_effect(kGiant, {{22, 2, uint32_t(uint16_t(-50))}, {24, 2, 1000}, {32, 4, uint32_t(-50 * 65536)},
                         {36, 4, 1000u << 16}, {1252, 2, 19}});
  call(kRush, kGiant);
  // The rush's step of 32 first, then 8, -16 and 16 ahead of where each
  // puff's move began: the first from the advanced position.
  EXPECT_EQ(grounds_at, (std::vector<int32_t>{1032, 1040, 984, 1016}));
  const struct {
    uint32_t fx;
    int32_t z, y;
  } puffs[] = {{kFx0, 1040, -52}, {kFx1, 984, -53}, {kFx2, 1016, -54}};
  for (const auto& p : puffs) {
    EXPECT_EQ(peek16(p.fx + 2), 0x4280u);
    EXPECT_EQ(peek8(p.fx), 5u);
    EXPECT_EQ(peek_s16(p.fx + 56), 100);
    EXPECT_EQ(peek_s16(p.fx + 58), p.y);
    EXPECT_EQ(peek_s16(p.fx + 60), p.z);
  }
  EXPECT_EQ(peek_s16(kGiant + 24), 1000);
  EXPECT_EQ(peek_s32(kGiant + 36), 1000 << 16);
  EXPECT_EQ(peek_s16(kGiant + 22), -50);
  const auto swings = calls_of("Swing_Camera2");
  ASSERT_EQ(swings.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{swings[0].args[0], swings[0].args[1], swings[0].args[2],
                                   swings[0].args[3]}),
            (std::vector<uint32_t>{30, 2000, 5000, kGiant + 20}));
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{194});
}

TEST_F(St00GiantTest, AFootfallWithAFullPoolSkipsThePuffAndItsMove) {
  place(0, 0, 1000);
  poke32(kGiant + 128, 0x100000);
  sub_state(2, 1);
  poke16(kGiant + 1252, 20);
  poke8(kGiant + 166, 1);
  const expected_call alloc{"func_80031618", {}};
  expect_calls(rush_run(false) + calls{alloc, alloc, alloc,
                                       {"Swing_Camera2", {30, 2000, 5000, kGiant + 20}},
                                       {"Sound_call2", {194, kGiant + 20}}});
  // The rush's 32 units on the ground at 0 kept; the timer counted.
  expect_effect(kGiant, {{22, 2, 0}, {24, 2, 1032}, {32, 4, 0}, {36, 4, 1032u << 16}, {1252, 2, 19}});
  call(kRush, kGiant);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);  // the rush's own step
  EXPECT_EQ(peek_s16(kGiant + 24), 1032);           // not put back
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 1u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{194});
}

// ---- stagger ---------------------------------------------------------------------

TEST_F(St00GiantTest, AStaggerLasts28FramesAndThenCountsBlowsAgain) {
  place(0, 0, 0);
  poke16(kGiant + 1248, 0x0006);
  poke16(kGiant + 68, 7);
  sub_state(4, 0);
  expect_calls({move(0), collide(), ground_read()});  // 8 x the speed cleared
  // Animation 4, step 1, speed and attack power 0, 27 frames, the stagger
  // accumulation off.
  expect_effect(kGiant, {{10, 1, 1}, {22, 2, 0}, {32, 4, 0}, {68, 2, 0}, {172, 1, 4},
                         {1248, 2, 0x0002}, {1252, 2, 27}, {1256, 2, 0}});
  call(kStagger, kGiant);
  EXPECT_EQ(peek16(kGiant + 1248), 0x0002u);
  EXPECT_EQ(peek16(kGiant + 68), 0u);
  EXPECT_EQ(peek8(kGiant + 172), 4u);
  int frames = 1;
  while (!(peek16(kGiant + 1248) & 1) && frames < 100) {
    poke16(kGiant + 68, uint32_t(-2));
    frame_start();
    expect_calls({move(-16), collide(), ground_read()});
    // A unit back a frame (the move's stand-in); the count; finished with
    // the accumulation back on at its end.
    const uint32_t k = uint32_t(frames);
    std::vector<field_value> back{{22, 2, 0},
                                  {24, 2, uint32_t(uint16_t(-int32_t(k)))},
                                  {32, 4, 0},
                                  {36, 4, uint32_t(-int32_t(k) * 65536)},
                                  {1252, 2, 27 - k}};
    if (k == 27) back.push_back({1248, 2, 0x0007});
    expect_effect(kGiant, back);
    call(kStagger, kGiant);
    ++frames;
  }
  EXPECT_EQ(frames, 28);
  EXPECT_EQ(peek16(kGiant + 1248), 0x0007u);
  EXPECT_EQ(peek_s16(kGiant + 24), -27);  // 27 frames of 8 x -2
}

// ---- patrol ----------------------------------------------------------------------

class St00GiantPatrolTest : public St00GiantTest {
 protected:
  St00GiantPatrolTest() {
    box(kStartBox, 0, 0, 100, 100);
    box(kArenaBox, 1000, 1000, 2000, 2000);
    box(kWalkBox, 1500, 1500, 1000, 1000);
    place(2000, 0, 2000);
    poke32(kGiant + 128, 0x200000);
    sub_state(8, 0);
  }
  void run(int32_t px, int32_t pz, const calls& made) {
    player_at(px, pz);
    expect_calls(made);
    call(kPatrol, kGiant);
  }
  // The patrol's walk: 256 forward, the collision step, the footstep, the
  // ground.
  static calls patrol_walk() { return {move(256), collide(), footstep(), ground_read()}; }
};

TEST_F(St00GiantPatrolTest, ThePlayersPlaceInTheBoxesDecides) {
  const struct {
    const char* what;
    int32_t px, pz;
    uint32_t sub_state, planned, anim;
  } cases[] = {
      {"start box", 50, 99, 10, 9, 1},
      {"the start box's far edge is outside it; outside the arena", 100, 50, 0, 0, 6},
      {"the arena's far edges are inside", 3000, 3000, 8, 0, 1},
      {"just past the arena", 3001, 3000, 0, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(2000, 0, 2000);
    sub_state(8, 0);
    poke8(kGiant + 13, 0);
    poke8(kGiant + 173, 6);
    poke32(kGiant + 128, 0x100000);
    // Step 0 (animation 1, step 1, no attack power), then: the start box's
    // turn to 10 with 9 planned; outside the arena behaviour 0 with the
    // previous animation; inside a walk of 16 units (the move's stand-in).
    std::vector<field_value> fields{{1256, 2, 0}, {172, 1, c.anim}};
    if (c.sub_state == 8) {
      for (const field_value f : std::vector<field_value>{
               {10, 1, 1}, {22, 2, 0}, {24, 2, 2016}, {32, 4, 0}, {36, 4, 2016u << 16}})
        fields.push_back(f);
    } else {
      fields.push_back({9, 1, c.sub_state});
      fields.push_back({10, 1, 0});
      fields.push_back({13, 1, c.planned});
    }
    expect_effect(kGiant, fields);
    run(c.px, c.pz, c.sub_state == 8 ? patrol_walk() : calls{});
    EXPECT_EQ(peek8(kGiant + 9), c.sub_state);
    EXPECT_EQ(peek8(kGiant + 13), c.planned);
    EXPECT_EQ(peek8(kGiant + 172), c.anim);
  }
}

TEST_F(St00GiantPatrolTest, ItWalksInsideItsBoxWhileThePlayerIsNotFar) {
  const struct {
    const char* what;
    int32_t gz;
    uint32_t dist;
    int16_t counter;
    uint32_t ahead, sub_state, planned;
    int32_t z;
  } cases[] = {
      {"near, ahead", 2000, 819199, 0, 1, 13, 0, 2000},
      {"near, not ahead", 2000, 819199, 0, 0, 3, 13, 2000},
      {"in range: a step", 2000, 0x200000, 0, 1, 8, 0, 2016},
      {"onto the walk box's far edge", 2484, 0x200000, 0, 1, 8, 0, 2500},
      {"past it: back, behaviour 11", 2485, 0x200000, 0, 1, 11, 0, 2485},
      {"far with the counter running: a step", 2000, 0x200001, 3, 1, 8, 0, 2016},
      {"far, ahead within 1024", 2000, 0x200001, 0, 1, 12, 0, 2000},
      {"far, not ahead", 2000, 0x200001, 0, 0, 3, 12, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ahead = c.ahead;
    place(2000, 0, c.gz);
    sub_state(8, 1);
    poke8(kGiant + 13, 0);
    poke32(kGiant + 128, c.dist);
    poke16(kGiant + 1308, uint32_t(c.counter));
    // Near: the player ahead within 128; in range or the counter running:
    // a walk; far: ahead within 1024.
    const bool near = c.dist < 819200, walks = c.dist < 0x200001 || c.counter != 0;
    // The behaviour the frame leaves (the planned one through 3); a walk of
    // 16 units on the ground at 0, put back past the walk box.
    std::vector<field_value> fields{{9, 1, c.sub_state}, {13, 1, c.planned}, {24, 2, uint32_t(c.z)},
                                    {36, 4, uint32_t(c.z) << 16}};
    if (c.sub_state != 8) fields.push_back({10, 1, 0});
    if (!near && walks) {
      fields.push_back({22, 2, 0});
      fields.push_back({32, 4, 0});
    }
    expect_effect(kGiant, fields);
    run(2000, 2000, near    ? calls{ahead_within(kHeading, 128)}
                    : walks ? patrol_walk()
                            : calls{ahead_within(kHeading, 1024)});
    EXPECT_EQ(peek8(kGiant + 9), c.sub_state);
    EXPECT_EQ(peek8(kGiant + 13), c.planned);
    EXPECT_EQ(peek_s16(kGiant + 24), c.z);
  }
}

// ---- trigger wait ------------------------------------------------------------------

TEST_F(St00GiantTest, TheDormantGiantWakesInATriggerBoxAndWalksItsPath) {
  box(kTrigger1, 0, 0, 100, 100);
  box(kTrigger2, 500, 500, 100, 100);
  const struct {
    const char* what;
    int32_t px, pz;
    bool woken;
    uint32_t path;
    int16_t points, heading;
    int32_t z;
  } cases[] = {
      {"outside both", 300, 300, false, 0, 0, 7, 800},
      {"the first box's far edge", 100, 50, false, 0, 0, 7, 800},
      {"first box", 99, 0, true, 0x8011C0C8, 3, 0, 800},
      {"second box", 599, 599, true, 0x8011C0F8, 1, 2048, 1312},
      {"the second box's far edge", 600, 550, false, 0, 0, 7, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(700, 0, 800);
    poke16(kGiant + 86, 7);
    poke16(kGiant + 1248, 0x001E);
    poke32(kGiant + 1312, 0);
    poke16(kGiant + 1310, 0);
    poke16(kGiant + 1252, 0);
    sub_state(14, 0);
    player_at(c.px, c.pz);
    expect_calls({});
    // Step 0: animation 0, step 1, no attack power; woken: animation 2,
    // behaviour 9 at sub-state 1 on its path, the walk's timer, no stagger.
    expect_effect(kGiant, {{9, 1, c.woken ? 9u : 14u},
                           {10, 1, 1},
                           {24, 2, uint32_t(c.z)},
                           {36, 4, uint32_t(c.z) << 16},
                           {86, 2, uint32_t(uint16_t(c.heading))},
                           {172, 1, c.woken ? 2u : 0u},
                           {1248, 2, c.woken ? 0x1Au : 0x1Eu},
                           {1252, 2, c.woken ? 32u : 0u},
                           {1256, 2, 0},
                           {1310, 2, uint32_t(c.points)},
                           {1312, 4, c.path}});
    call(kWait, kGiant);
    EXPECT_EQ(peek8(kGiant + 9), c.woken ? 9u : 14u);
    EXPECT_EQ(peek8(kGiant + 10), 1u);
    EXPECT_EQ(peek8(kGiant + 172), c.woken ? 2u : 0u);
    EXPECT_EQ(peek32(kGiant + 1312), c.path);
    EXPECT_EQ(peek_s16(kGiant + 1310), c.points);
    EXPECT_EQ(peek_s16(kGiant + 86), c.heading);
    EXPECT_EQ(peek_s16(kGiant + 24), c.z);
    EXPECT_EQ(peek_s32(kGiant + 36), c.z << 16);
    EXPECT_EQ(peek_s16(kGiant + 1252), c.woken ? 32 : 0);
    EXPECT_EQ(peek16(kGiant + 1248), c.woken ? 0x001Au : 0x001Eu);
  }
}

}  // namespace st00_giant_test
