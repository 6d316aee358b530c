// The ruin giant's parts on each stage's copy (00, 09): riding on the
// giant's model part, the flash, the shadow and hit segment ahead, the hop
// beside the player, the drop, the stretch pulse, the leap with its
// landing, wait and return, the damage step, the rest and the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_giant_part_test {

using namespace ruin_test;

// One stage's copy of the parts: its routines (stage 00's has no rows of
// its own for the damage step, the rest and the release: 0) and its mode
// and behaviour tables.
struct part_copy {
  const char* name;
  const port::module_def* module;
  uint32_t top, main, hop, drop, pulse, leap, damage, rest, release;
  uint32_t modes, behaviours;
  // The overlay scratch the main routine and the hop share (48 bytes: the
  // angle and scale vectors, the saved position, the hop's saved player).
  uint32_t scratch;
};

const part_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x801101F8, 0x8011032C, 0x8011085C, 0x80110BA0, 0x80110D24,
     0x80110E58, 0, 0, 0, 0x8011C860, 0x8011C86C, 0x801224AC},
    {"Stage09", &q5_st09::kModule, 0x801143B4, 0x801144E8, 0x80114A18, 0x80114D5C, 0x80114EE0,
     0x80115014, 0x801157F0, 0x80114A10, 0x801149F0, 0x8011E2D8, 0x8011E2E4, 0x8011E988},
};

constexpr uint32_t kPlayerPos = 0x800B51C4;

class PartTest : public RuinTest, public testing::WithParamInterface<part_copy> {
 protected:
  PartTest() : cp(GetParam()) {
    load(cp.module);
    also_writes(cp.scratch, 48);
    fill_pattern(cp.scratch, 48);
    for (const char* quiet : {"RotMatrix", "func_800398E0", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x7A5C1234u; });
    answer_import("func_8003430C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return passed; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 1024u; });
    // Moves: forward along x, vertical along y, sideways along z, in
    // sixteenths; the 16.16 words follow.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const uint32_t o = c.args[0];
      const int32_t d[3] = {int32_t(c.args[1]) >> 4, int32_t(c.args[2]) >> 4,
                            int32_t(c.args[3]) >> 4};
      for (uint32_t i = 0; i < 3; ++i) {
        const int32_t v = peek_s16(o + 20 + 2 * i) + d[i];
        poke16(o + 20 + 2 * i, uint32_t(v));
        poke32(o + 28 + 4 * i, uint32_t(v) << 16);
      }
      return 0u;
    });
    giant = take(kPool1444, 0, 64);
    poke8(giant, 3);
    put_svector(giant + 384 + 16, 100, -300, 200);  // joint 2
    for (uint32_t k = 0; k < 8; ++k) poke32(giant + 576 + 64 + 4 * k, 0x1000 + k);
    w = take(kPool268, 3, 35);
    poke8(w, 3);
    poke8(w + 13, 2);
    poke32(w + 240, giant);
    poke16(w + 188, 0x10);
    put_words(cp.behaviours, {kRoutineA, cp.hop, cp.drop, cp.pulse, cp.leap});
  }
  std::vector<int32_t> pos() { return {peek_s16(w + 20), peek_s16(w + 22), peek_s16(w + 24)}; }

  static uint32_t half(int32_t v) { return uint32_t(v) & 0xFFFF; }
  static void add(std::vector<field_value>& f, const std::vector<field_value>& more) {
    f.insert(f.end(), more.begin(), more.end());
  }
  // The place x, y, z (+20..+25) and its 16.16 copy +28..+39.
  static std::vector<field_value> place(int32_t x, int32_t y, int32_t z) {
    return {{20, 2, half(x)},           {22, 2, half(y)},           {24, 2, half(z)},
            {28, 4, uint32_t(x) << 16}, {32, 4, uint32_t(y) << 16}, {36, 4, uint32_t(z) << 16}};
  }
  // What the main routine's every frame stores: the start copies, the
  // colour, the random halfword (the low half of rand's 0x7A5C1234).
  std::vector<field_value> frame_fields(const std::vector<uint8_t>& before, uint32_t colour) {
    std::vector<field_value> f = start_copies(before);
    add(f, {{180, 4, colour}, {190, 2, 0x1234}});
    return f;
  }
  // Riding visible on joint 2: the joint's place as its place and drawing
  // place (+172, the joint number in +178), the joint's 32 matrix bytes.
  std::vector<field_value> riding() {
    std::vector<field_value> f = place(100, -300, 200);
    add(f, {{26, 2, 0}, {172, 2, 100}, {174, 2, half(-300)}, {176, 2, 200}, {178, 2, 2}});
    for (uint32_t k = 0; k < 8; ++k) f.push_back({140 + 4 * k, 4, 0x1000 + k});
    return f;
  }
  // A landing's dust at the place (x, y, z).
  void expect_dust(int32_t x, int32_t y, int32_t z) {
    expect_effect(effect, {{0, 1, 7}, {2, 2, 0x0080}, {56, 2, half(x)}, {58, 2, half(y)},
                           {60, 2, half(z)}, {62, 2, 0}});
  }
  // The pass test of the flight: from the player's 16.16 place and facing,
  // within 1024 of the part's facing.
  port_test::expected_call pass_test() {
    return {"func_80031E60",
            {0x800B51CCu, peek16(0x800B5206), 2048u, w + 28, peek16(w + 86), 1024u}};
  }

  // The main routine's scratch after posing a part off the giant: the
  // angle vector (+88, +84, +86) and the scale vector 512, 512, 512.
  void expect_scratch_posed() {
    expect_effect(cp.scratch, 48, {{0, 2, peek16(w + 88)}, {2, 2, peek16(w + 84)},
                                   {4, 2, peek16(w + 86)}, {8, 4, 512}, {12, 4, 512}, {16, 4, 512}});
  }

  // The hop's scratch at its start: the player's place (8 bytes) and 16.16
  // place (16 bytes) it saves before moving the player and puts back after.
  void expect_hop_scratch() {
    std::vector<field_value> saved;
    for (uint32_t i = 0; i < 8; ++i) saved.push_back({24 + i, 1, peek8(kPlayerPos + i)});
    for (uint32_t i = 0; i < 16; ++i) saved.push_back({32 + i, 1, peek8(0x800B51CC + i)});
    expect_effect(cp.scratch, 48, saved);
  }

  uint32_t giant = 0, w = 0;
  uint32_t collision = 0, effect = 0, passed = 0;

  const part_copy& cp;
};

TEST_P(PartTest, AVisibleRidingPartFollowsItsJointAndAnInvisibleOneStaysPut) {
  // The random word and the riding behaviour's routine; the joint's place
  // and matrix.
  std::vector<field_value> f = frame_fields(bytes(w, 268), 0x808080);
  add(f, riding());
  expect_calls({{"rand"}, {kRoutineA, {w}}});
  expect_effect(w, f);
  call(cp.main, w);
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, -300, 200}));
  EXPECT_EQ(peek_s32(w + 32), -300 * 65536);
  EXPECT_EQ(words(w + 140, 8), words(giant + 576 + 64, 8));
  EXPECT_EQ(peek16(w + 178), 2u);
  poke8(w, 1);  // invisible
  put_svector(w + 20, 7, 8, 9);
  expect_calls({{"rand"}, {kRoutineA, {w}}});
  expect_effect(w, frame_fields(bytes(w, 268), 0x808080));
  call(cp.main, w);
  EXPECT_EQ(pos(), (std::vector<int32_t>{7, 8, 9}));
}

// Off the giant (+188 without 0x10) the part poses its own matrix from its
// angles (+88, +84, +86) and keeps its place as the drawing position.
TEST_P(PartTest, APartOffTheGiantPosesItsOwnMatrix) {
  poke16(w + 188, 0);
  put_svector(w + 20, 7, 8, 9);
  put_svector(w + 84, 0x11, 0x33, 0x22);
  forget_calls();
  // The matrix from the scratch angles, drawn at one eighth.
  expect_calls({{"rand"},
                {kRoutineA, {w}},
                {"RotMatrix", {cp.scratch, w + 140}},
                {"ScaleMatrix", {w + 140, cp.scratch + 8}}});
  std::vector<field_value> f = frame_fields(bytes(w, 268), 0x808080);
  add(f, {{172, 2, 7}, {174, 2, 8}, {176, 2, 9}, {178, 2, 2}});
  expect_effect(w, f);
  expect_scratch_posed();
  call(cp.main, w);
  const auto rot = calls_of("RotMatrix");
  ASSERT_EQ(rot.size(), 1u);
  EXPECT_EQ(rot[0].args[1], w + 140);
  EXPECT_EQ(std::vector<uint32_t>({peek16(rot[0].args[0]), peek16(rot[0].args[0] + 2),
                                   peek16(rot[0].args[0] + 4)}),
            (std::vector<uint32_t>{0x22, 0x11, 0x33}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(w + 172), peek_s16(w + 174), peek_s16(w + 176)}),
            (std::vector<int32_t>{7, 8, 9}));
}

TEST_P(PartTest, AFlashLastsOneFrameAndTheTopClearsTheHitWord) {
  put_words(cp.modes, {kRoutineA, cp.main, kRoutineA});
  poke8(w + 8, 1);
  poke8(w + 14, 0x20);
  poke32(w + 208, 0x02000005);
  // The mode's routine (the main routine, riding), then the hit word cleared.
  std::vector<field_value> f = frame_fields(bytes(w, 268), 0xFFFFFF);
  add(f, riding());
  add(f, {{14, 1, 0}, {208, 4, 0}});
  expect_calls({{cp.main, {w}}});
  expect_effect(w, f);
  call(cp.top, w);
  EXPECT_EQ(peek32(w + 180), 0xFFFFFFu);
  EXPECT_EQ(peek8(w + 14), 0u);
  EXPECT_EQ(peek32(w + 208), 0u);
  f = frame_fields(bytes(w, 268), 0x808080);
  add(f, riding());
  expect_calls({{cp.main, {w}}});
  expect_effect(w, f);
  call(cp.top, w);
  EXPECT_EQ(peek32(w + 180), 0x808080u);
}

// Shadow and hit segment from the point 6144 ahead; the origin is kept.
// While bit 0x0002 of +188 is set the frame handles the part's hit in the
// same frame: a counted blow costs its hit points, sounds 160 at the part
// and flashes it; without the bit the hit waits untouched.
TEST_P(PartTest, ADamageablePartHandlesItsHitInItsFrame) {
  for (const bool damageable : {true, false}) {
    SCOPED_TRACE(damageable);
    forget_calls();
    poke16(w + 188, damageable ? 0x12 : 0x10);
    poke16(w + 110, 100);
    poke32(w + 180, 0x808080);
    poke32(w + 208, 0x08000030);
    std::vector<port_test::expected_call> calls = {{"rand"}};
    if (damageable) calls.push_back({"Sound_call2", {160u, w + 20}});
    calls.push_back({kRoutineA, {w}});
    expect_calls(calls);
    std::vector<field_value> f = frame_fields(bytes(w, 268), damageable ? 0xFFFFFF : 0x808080);
    add(f, riding());
    f.push_back({110, 2, damageable ? 52u : 100u});
    expect_effect(w, f);
    call(cp.main, w);
    EXPECT_EQ(peek_s16(w + 110), damageable ? 52 : 100);
    EXPECT_EQ(peek32(w + 180), damageable ? 0xFFFFFFu : 0x808080u);
    EXPECT_EQ(sounds(), damageable ? (std::vector<std::vector<uint32_t>>{{160, w + 20}})
                                   : std::vector<std::vector<uint32_t>>{});
  }
}

TEST_P(PartTest, TheShadowAndSegmentUseThePointAhead) {
  poke16(w + 188, 0x48);
  poke8(w + 196, 32);
  put_svector(w + 20, 10, 20, 30);
  std::vector<int32_t> shadow_at;
  answer_import("func_8002C8CC", [&](const port_test::import_call& c) {
    shadow_at = {peek_s16(c.args[0] + 20), peek_s16(c.args[0] + 22)};
    return 0u;
  });
  // Its own matrix; the shadow and the segment each from the point ahead,
  // the segment at power 32 with the part's slot id 35.
  expect_calls({{"rand"},
                {kRoutineA, {w}},
                {"RotMatrix", {cp.scratch, w + 140}},
                {"ScaleMatrix", {w + 140, cp.scratch + 8}},
                {"func_8002FEA4", {w, 6144u, 0u, 0u}},
                {"func_8002C8CC", {w, 48u, 512u, 0u}},
                {"func_8002FEA4", {w, 6144u, 0u, 0u}},
                {"func_8003430C", {w + 200, 80u, w + 20, 64u, 512u, 0xA000u, 35u, w + 208,
                                   0x09880020u, 0x800000u, 0u}}});
  std::vector<field_value> f = frame_fields(bytes(w, 268), 0x808080);
  add(f, {{172, 2, 10}, {174, 2, 20}, {176, 2, 30}, {178, 2, 2},
          {200, 2, 394}, {202, 2, 20}, {204, 2, 30}, {206, 2, peek16(w + 26)}});
  expect_effect(w, f);
  {
    // The scratch's 24 bytes from its start last hold the place it saved
    // (+20..+43) while it went ahead for the shadow and the segment.
    std::vector<field_value> saved;
    for (uint32_t i = 0; i < 24; ++i) saved.push_back({i, 1, peek8(w + 20 + i)});
    expect_effect(cp.scratch, 48, saved);
  }
  call(cp.main, w);
  EXPECT_EQ(shadow_at, (std::vector<int32_t>{394, 20}));
  EXPECT_EQ(pos(), (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(w + 200), peek_s16(w + 204)}),
            (std::vector<int32_t>{394, 30}));
  const auto seg = args_of("func_8003430C", 11);
  ASSERT_EQ(seg.size(), 1u);
  EXPECT_EQ(seg[0], (std::vector<uint32_t>{w + 200, 80, w + 20, 64, 512, 0xA000, 35, w + 208,
                                           0x09880020, 0x800000, 0}));
}

TEST_P(PartTest, AFinishedSubStateReturnsToRidingStateZeroAtOnce) {
  put_words(cp.behaviours, {kRoutineA, kRoutineA, kRoutineA, cp.pulse});
  poke8(w + 9, 3);
  poke8(w + 10, 3);
  poke16(w + 192, 0);
  // x and z scales of 4096, so that the stretch's scaling keeps the joint's matrix.
  put_words(w + 244, {4096, 0x1111, 4096});
  // The stretch's last step resets the y scale and finishes; the main
  // routine returns to behaviour 0 at once.
  std::vector<field_value> f = frame_fields(bytes(w, 268), 0x808080);
  add(f, riding());
  add(f, {{9, 1, 0}, {10, 2, 0}, {192, 2, 0xFFFF}, {248, 4, 4096}});
  expect_calls({{"rand"}, {cp.pulse, {w}}});
  expect_effect(w, f);
  call(cp.main, w);
  EXPECT_EQ(peek8(w + 9), 0u);
  EXPECT_EQ(peek16(w + 10), 0u);
  EXPECT_EQ(peek16(w + 188) & 1, 0u);
  EXPECT_EQ(peek_s32(w + 248), 4096);
}

// The hop aims 128 units to the side given by +14 bit 0x40 and gives the
// player back its position.
TEST_P(PartTest, TheHopAimsBesideThePlayerOnItsSide) {
  for (uint32_t side : {0x40u, 0u}) {
    SCOPED_TRACE(side);
    put_svector(kPlayerPos, 0, 0, 640);
    put_svector(w + 20, 0, 0, 0);
    poke8(w + 14, side);
    poke8(w + 10, 0);
    forget_calls();
    // The heading from the player, the player moved to the side, the
    // heading to the target, then the first flight frame's map test.
    expect_calls({{"func_80031198", {kPlayerPos, w + 20}},
                  {"func_8002FEA4", {0x800B51B0u, 0u, 0u, side ? 2048u : uint32_t(-2048)}},
                  {"func_80031198", {w + 20, kPlayerPos}},
                  {"func_8004B414", {w}}});
    const int32_t vz = (640 + (side ? 128 : -128)) / 32;
    // Facing the target, velocity 1/32 of the way, no longer riding with
    // the shadow ahead; flight frame f = 21: step -8, timer 20.
    std::vector<field_value> f = place(0, -8, vz);
    add(f, {{10, 1, 1}, {68, 2, 0}, {70, 2, half(-8)}, {72, 2, half(vz)}, {84, 2, 0},
            {86, 2, 1024}, {88, 2, 3072}, {188, 2, 0x40}, {192, 2, 20}, {196, 1, 0}});
    expect_effect(w, f);
    expect_hop_scratch();
    call(cp.hop, w);
    const auto moves = args_of("func_8002FEA4", 4);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], (std::vector<uint32_t>{0x800B51B0, 0, 0,
                                               side ? 2048u : uint32_t(-2048)}));
    EXPECT_EQ(peek_s16(w + 72), (640 + (side ? 128 : -128)) / 32);
    EXPECT_EQ(std::vector<int32_t>({peek_s16(kPlayerPos), peek_s16(kPlayerPos + 4)}),
              (std::vector<int32_t>{0, 640}));
    EXPECT_EQ(peek_s16(w + 22), -8);
    EXPECT_EQ(peek16(w + 188) & 0x50, 0x40u);
  }
}

TEST_P(PartTest, ContactInTheHopsFirstFrameLandsItDone) {
  effect = 0x800A3B40 + 72 * 6;
  collision = 0x0100;  // a wall
  poke8(w + 10, 0);
  put_svector(kPlayerPos, 0, 0, 0);
  // The aim (the target 128 to the player's other side), the first flight
  // frame meets the wall: the dust, the part 256 on along its facing.
  expect_calls({{"func_80031198", {kPlayerPos, w + 20}},
                {"func_8002FEA4", {0x800B51B0u, 0u, 0u, uint32_t(-2048)}},
                {"func_80031198", {w + 20, kPlayerPos}},
                {"func_8004B414", {w}},
                {"func_80031618"},
                {"func_8002FEA4", {w, 4096u, 0u, 0u}}});
  std::vector<field_value> f = place(256, -8, -4);
  add(f, {{0, 1, 1}, {10, 1, 2}, {14, 1, 1}, {68, 2, 0}, {70, 2, half(-8)}, {72, 2, half(-4)},
          {84, 2, 0}, {86, 2, 1024}, {88, 2, 3072}, {188, 2, 0x01}, {192, 2, 20}, {196, 1, 0}});
  expect_effect(w, f);
  expect_dust(256, -8, -4);
  expect_hop_scratch();
  call(cp.hop, w);
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_EQ(peek8(w) & 2, 0u);
  EXPECT_EQ(peek8(w + 14) & 1, 1u);
  EXPECT_EQ(peek16(effect + 2), 0x0080u);
  EXPECT_EQ(peek8(effect), 7u);
}

// The hop's flight after its first frame: +192 counts down, the vertical
// step is 34 - 2f, the velocity +68/+72 carries it on; contact (a wall, the
// floor, or the segment reaching the player) lands it in the same frame:
// the dust 256 ahead, the part hidden, done. Step 2 lands at once.
TEST_P(PartTest, TheHopFliesOnAndLandsOnContact) {
  const struct {
    const char* what;
    uint32_t step, collision, hit_top;
    bool lands;
  } cases[] = {{"in flight", 1, 0, 0, false},
               {"a wall", 1, 0x0100, 0, true},
               {"the floor", 1, 0x1000, 0, true},
               {"the player", 1, 0, 0x02, true},
               {"landing", 2, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    effect = 0x800A3B40 + 72 * 6;
    fill_pattern(effect, 72);
    put_svector(w + 20, 100, -200, 300);
    poke8(w, 3);
    poke8(w + 10, c.step);
    poke8(w + 14, 0x40);
    poke16(w + 68, 5);
    poke16(w + 72, uint32_t(-7));
    poke16(w + 188, 0x00FF);
    poke16(w + 192, 10);
    poke8(w + 211, c.hit_top);
    collision = c.collision;
    const int32_t x = c.step == 1 ? 105 : 100, y = c.step == 1 ? -200 + 14 : -200,
                  z = c.step == 1 ? 293 : 300;
    std::vector<port_test::expected_call> calls;
    if (c.step == 1) calls.push_back({"func_8004B414", {w}});
    if (c.lands) calls.insert(calls.end(), {{"func_80031618"}, {"func_8002FEA4", {w, 4096u, 0u, 0u}}});
    expect_calls(calls);
    // Step 1's flight frame f = 10 (timer 9, step 14), then the landing:
    // 256 on along x, hidden, done, the flags but 0x80 and 0x20 cleared.
    std::vector<field_value> f = place(c.lands ? x + 256 : x, y, z);
    if (c.step == 1) add(f, {{192, 2, 9}, {70, 2, 14}});
    if (c.lands) {
      add(f, {{0, 1, 1}, {10, 1, 2}, {14, 1, 0x41}, {188, 2, 0x00A1}});
      expect_dust(x + 256, y, z);
    }
    expect_effect(w, f);
    call(cp.hop, w);
    if (c.step == 1) {
      EXPECT_EQ(peek_s16(w + 192), 9);
      EXPECT_EQ(peek_s16(w + 70), 14);
      EXPECT_EQ(calls_of("func_8004B414").size(), 1u);
    }
    EXPECT_EQ(peek8(w + 10), c.lands ? 2u : 1u);
    if (c.lands) {
      EXPECT_EQ(pos(), (std::vector<int32_t>{x + 256, y, z})) << "moved 256 along its facing";
      EXPECT_EQ(peek16(effect + 2), 0x0080u);
      EXPECT_EQ(peek8(effect), 7u);
      expect_svector(effect + 56, x + 256, y, z);
      EXPECT_EQ(peek8(w) & 2, 0u);
      EXPECT_EQ(peek8(w + 14), 0x41u);
      EXPECT_EQ(peek16(w + 188), 0x00A1u);
    } else {
      EXPECT_EQ(pos(), (std::vector<int32_t>{x, y, z}));
      EXPECT_EQ(peek32(w + 32), uint32_t(y) << 16);
      EXPECT_TRUE(calls_of("func_80031618").empty());
      EXPECT_EQ(peek8(w + 14), 0x40u);
    }
  }
}

// The drop that meets the floor lands there, the dust at the part without a
// move; step 2 lands at once; the stretch has no step past 3 (only the
// matrix is scaled).
TEST_P(PartTest, TheDropLandsOnContactAndThePulseIgnoresLaterSteps) {
  for (uint32_t step : {1u, 2u}) {
    SCOPED_TRACE(step);
    forget_calls();
    effect = 0x800A3B40 + 72 * 6;
    fill_pattern(effect, 72);
    put_svector(w + 20, 100, -200, 300);
    poke32(w + 32, uint32_t(-200) << 16);
    poke8(w, 3);
    poke8(w + 10, step);
    poke8(w + 14, 0);
    poke16(w + 192, 20);
    poke8(w + 211, 0);
    collision = 0x1000;
    const int32_t y = step == 1 ? -200 + 66 - 40 : -200;  // m = 20: 26 down
    std::vector<port_test::expected_call> calls;
    if (step == 1) calls.push_back({"func_8004B414", {w}});
    calls.push_back({"func_80031618"});
    expect_calls(calls);
    // Step 1 falls m = 20 (timer 19, step 26) and meets the floor; the
    // landing hides the part and marks it done, its flags but the finish bit cleared.
    std::vector<field_value> f = {{0, 1, 1}, {10, 1, 2}, {14, 1, 1}, {188, 2, 0x01},
                                  {22, 2, half(y)}, {32, 4, uint32_t(y) << 16}};
    if (step == 1) add(f, {{192, 2, 19}, {70, 2, 26}});
    expect_effect(w, f);
    expect_dust(100, y, 300);
    call(cp.drop, w);
    EXPECT_EQ(peek8(w + 10), 2u);
    expect_svector(effect + 56, 100, y, 300);
    EXPECT_EQ(pos(), (std::vector<int32_t>{100, y, 300}));
    EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    EXPECT_EQ(peek8(w + 14) & 1, 1u);
    EXPECT_EQ(peek8(w) & 2, 0u);
  }
  forget_calls();
  poke8(w + 10, 4);
  put_words(w + 244, {0x1111, 0x2222, 0x3333});
  expect_calls({{"ScaleMatrix", {w + 140, w + 244}}});
  expect_effect(w, {});
  call(cp.pulse, w);
  EXPECT_EQ(words(w + 244, 3), (std::vector<uint32_t>{0x1111, 0x2222, 0x3333}));
  EXPECT_EQ(names(), std::vector<std::string>{"ScaleMatrix"});
}

// The leap's trail: on frames whose counter +194 was even, an effect of
// class 15 (+0 = 9) 48 behind the part, which stays where it was; none on
// odd frames or when the pool is full.
TEST_P(PartTest, TheLeapLeavesATrailEveryOtherFrame) {
  const struct {
    uint32_t counter, effect;
    bool trail;
  } cases[] = {{4, 0x800A3B40 + 72 * 7, true}, {5, 0x800A3B40 + 72 * 7, false}, {6, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    forget_calls();
    effect = c.effect;
    if (c.effect) fill_pattern(c.effect, 72);
    put_svector(w + 20, 640, -120, 330);
    poke8(w + 10, 1);
    poke16(w + 192, 5);
    poke16(w + 194, c.counter);
    poke8(w + 211, 0);
    // The shake (count 4, even: -64), then the trail's allocation on even
    // counters and its place 48 behind.
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {w, uint32_t(-64), 0u, 0u}}};
    if (c.counter % 2 == 0) calls.push_back({"func_80031618"});
    if (c.trail) calls.push_back({"func_8002FEA4", {w, uint32_t(-768), 0u, 0u}});
    expect_calls(calls);
    std::vector<field_value> f = place(640 - 4, -120, 330);
    add(f, {{192, 2, 4}, {194, 2, c.counter + 1}});
    expect_effect(w, f);
    if (c.trail)
      // The trail takes x, y and z alone: its +34 keeps its pattern.
      expect_effect(c.effect, {{0, 1, 9}, {2, 2, 15}, {28, 2, 640 - 4 - 48}, {30, 2, half(-120)},
                               {32, 2, 330}});
    call(cp.leap, w);
    EXPECT_EQ(peek16(w + 194), c.counter + 1);
    EXPECT_EQ(calls_of("func_80031618").size(), c.counter % 2 == 0 ? 1u : 0u);
    // The shake's 64 forward (count 4, even: -64) and back.
    EXPECT_EQ(pos(), (std::vector<int32_t>{640 - 4, -120, 330}));
    if (c.trail) {
      EXPECT_EQ(peek16(c.effect + 2), 15u);
      EXPECT_EQ(peek8(c.effect), 9u);
      EXPECT_EQ(std::vector<int32_t>({peek_s16(c.effect + 28), peek_s16(c.effect + 30),
                                      peek_s16(c.effect + 32)}),
                (std::vector<int32_t>{640 - 4 - 48, -120, 330}));
      EXPECT_EQ(args_of("func_8002FEA4", 4).back(),
                (std::vector<uint32_t>{w, uint32_t(-768), 0, 0}));
    }
  }
}

// The drop: 2, 4 .. 64 units (1056 in all), landed in the 33rd frame.
TEST_P(PartTest, TheDropFalls1056UnitsAndLandsByFrame33) {
  put_svector(w + 20, 0, -2000, 0);
  poke16(giant + 86, 1234);
  int frames = 0;
  while ((peek8(w + 14) & 1) == 0 && frames < 50) {
    SCOPED_TRACE(frames);
    // Frame i falls m = 32 - i, 2 + 2i units, and tests the map; frame 32
    // finds the timer spent and lands (no dust work in this case).
    const uint32_t i = uint32_t(frames);
    std::vector<field_value> f;
    if (i < 32) {
      const int32_t y = -2000 + int32_t((i + 1) * (i + 2));
      expect_calls({{"func_8004B414", {w}}});
      f = {{192, 2, 31 - i}, {70, 2, 2 + 2 * i}, {22, 2, half(y)}, {32, 4, uint32_t(y) << 16}};
      if (i == 0)  // set-up: facing the giant's way, pointing down, the shadow ahead
        add(f, {{10, 1, 1}, {72, 2, 0}, {84, 2, 0}, {86, 2, 1234}, {88, 2, 3072},
                {188, 2, 0x40}, {196, 1, 0}});
    } else {
      expect_calls({{"func_80031618"}});
      f = {{0, 1, 1}, {10, 1, 2}, {14, 1, 1}, {188, 2, 0x01}, {192, 2, 0xFFFF}};
    }
    expect_effect(w, f);
    call(cp.drop, w);
    ++frames;
  }
  EXPECT_EQ(frames, 33);
  EXPECT_EQ(peek_s16(w + 22), -2000 + 1056);
  EXPECT_EQ(peek16(w + 86), 1234u);
  EXPECT_EQ(peek16(w + 188) & 1, 1u);
}

TEST_P(PartTest, ThePulseStretchesAndShrinksTheYScale) {
  std::vector<int32_t> ys;
  poke8(w + 10, 0);
  for (uint32_t i = 0; i < 56; ++i) {
    SCOPED_TRACE(i);
    // Frames 0-9 grow by 409 (timer 9 .. 0), frame 10 holds 8192 (timer
    // 29), frames 11-39 count down, frame 40 starts the shrink by 273
    // (timer 14), frames 41-54 shrink, frame 55 resets and finishes.
    std::vector<field_value> f;
    if (i == 0)
      f = {{10, 1, 1}, {244, 4, 4096}, {248, 4, 4505}, {252, 4, 4096}, {196, 1, 0}, {192, 2, 9}};
    else if (i < 10)
      f = {{192, 2, 9 - i}, {248, 4, 4096 + 409 * (i + 1)}};
    else if (i == 10)
      f = {{10, 1, 2}, {192, 2, 29}, {248, 4, 8192}};
    else if (i < 40)
      f = {{192, 2, 39 - i}};
    else if (i == 40)
      f = {{10, 1, 3}, {192, 2, 14}, {248, 4, 8192 - 273}};
    else if (i < 55)
      f = {{192, 2, 54 - i}, {248, 4, 8192 - 273 * (i - 39)}};
    else
      f = {{192, 2, 0xFFFF}, {248, 4, 4096}, {188, 2, 0x11}};
    expect_calls({{"ScaleMatrix", {w + 140, w + 244}}});
    expect_effect(w, f);
    call(cp.pulse, w);
    ys.push_back(peek_s32(w + 248));
  }
  EXPECT_EQ(ys[0], 4505);
  EXPECT_EQ(ys[9], 8186);
  for (int i = 10; i < 40; ++i) EXPECT_EQ(ys[size_t(i)], 8192) << i;
  EXPECT_EQ(ys[54], 4097);
  EXPECT_EQ(ys[55], 4096);
  EXPECT_EQ(peek16(w + 188) & 1, 1u);
  EXPECT_EQ(args_of("ScaleMatrix", 2).back(), (std::vector<uint32_t>{w + 140, w + 244}));
}

// The leap: contact in flight frames 1-7 does not land it; in the 8th it
// does. Passed the player, it slows down and lands again, silently at 0.
TEST_P(PartTest, TheLeapLandsOnlyFromTheEighthFlightFrame) {
  put_svector(w + 20, 0, 0, 0);
  poke8(w + 10, 0);
  collision = 0x1000;
  int32_t x = 0, y = 0;
  int32_t speed = 0;
  // 10 frames of shaking, 20 of dive, no trail work free.
  for (uint32_t i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (i == 0) {
      calls.push_back({"Sound_call2", {197u, w + 20}});
      f = {{10, 1, 1}, {14, 1, 0x10}, {84, 2, 0}, {86, 2, 0}, {88, 2, 3072}, {188, 2, 0x48}};
    }
    if (i < 10) {
      const uint32_t count = 9 - i;  // odd counts shake forward, even back
      const int32_t shake = count % 2 ? 64 : -64;
      calls.push_back({"func_8002FEA4", {w, uint32_t(shake), 0u, 0u}});
      x += shake / 16;
      f.push_back({192, 2, count});
    } else {
      // The dive: the forward step halves from 2048 + 128, 10 down a frame.
      speed = i == 10 ? 128 : speed / 2;
      calls.push_back({"func_8002FEA4", {w, uint32_t(speed * 16 + 128), 160u, 0u}});
      x += speed + 8;
      y += 10;
      f.push_back({192, 2, 29 - i});
      f.push_back({68, 2, uint32_t(speed)});
      if (i == 10) add(f, {{10, 1, 2}, {196, 1, 32}});
    }
    if (i % 2 == 0) calls.push_back({"func_80031618"});
    f.push_back({194, 2, i + 1});
    add(f, place(x, y, 0));
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.leap, w);
  }
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_NE(peek8(w + 14) & 0x10, 0u);
  int landed_at = 0;
  forget_calls();
  for (int frame = 1; frame <= 8 && !landed_at; ++frame) {
    SCOPED_TRACE(frame);
    // Flight frame f accelerates to 64 + 16f; contact lands it only once
    // the count of 8 is spent.
    const uint32_t k = uint32_t(frame - 1);
    const uint32_t v = 64 + 16 * k;
    x += int32_t(v);
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {w, v * 16, 0u, 0u}},
                                                   {"func_8004B414", {w}}};
    std::vector<field_value> f = place(x, y, 0);
    add(f, {{192, 2, 7 - k}, {68, 2, v}});
    if (k == 0) add(f, {{10, 1, 3}, {76, 2, 16}, {78, 2, 4}, {70, 2, 12}});
    if (k == 7) {
      calls.insert(calls.end(), {{"func_800398E0", {10u}}, {"Sound_call2", {198u, w + 20}}});
      add(f, {{10, 1, 5}, {14, 1, 0x14}});
    }
    calls.push_back(pass_test());
    if (k < 7) {
      if ((30 + k) % 2 == 0) calls.push_back({"func_80031618"});
      f.push_back({194, 2, 31 + k});
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.leap, w);
    if (peek8(w + 10) == 5) landed_at = frame;
  }
  EXPECT_EQ(landed_at, 8);
  // The flight goes forward only, at its speed in sixteenths.
  std::vector<std::vector<uint32_t>> moves = args_of("func_8002FEA4", 4);
  ASSERT_FALSE(moves.empty());
  for (const auto& mv : moves) {
    EXPECT_EQ(mv[0], w);
    EXPECT_NE(mv[1], 0u);
    EXPECT_EQ(mv[2], 0u);
    EXPECT_EQ(mv[3], 0u);
  }
  EXPECT_NE(peek8(w + 14) & 0x04, 0u);
}

// The leap's first frame: the part
// leaves its joint facing as the giant does, pointing down, in flight, its
// segment and shadow ahead on, with sound 197, and shakes 64 forward.
TEST_P(PartTest, TheLeapLeavesTheJointAndShakes) {
  forget_calls();
  poke16(giant + 86, 1500);
  put_svector(w + 20, 640, -120, 330);
  put_svector(w + 84, 0x111, 0x222, 0x333);
  poke8(w + 10, 0);
  poke8(w + 14, 0x03);
  poke16(w + 188, 0xFFFF);
  poke32(w + 192, 0x7777AAAA);
  poke8(w + 211, 0);
  poke16(w + 196, 0x55);
  // The sound at the part, the first shake (count 9, odd: +64), the
  // trail's allocation (counter 0), no work free.
  expect_calls({{"Sound_call2", {197u, w + 20}},
                {"func_8002FEA4", {w, 64u, 0u, 0u}},
                {"func_80031618"}});
  std::vector<field_value> f = place(644, -120, 330);
  add(f, {{10, 1, 1}, {14, 1, 0x13}, {84, 2, 0}, {86, 2, 1500}, {88, 2, 3072},
          {188, 2, 0xFFEF}, {192, 2, 9}, {194, 2, 1}});
  expect_effect(w, f);
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_EQ(std::vector<uint32_t>({peek16(w + 84), peek16(w + 86), peek16(w + 88)}),
            (std::vector<uint32_t>{0, 1500, 3072}));
  EXPECT_EQ(peek8(w + 14), 0x13u);
  EXPECT_EQ(peek16(w + 188), 0xFFEFu);
  EXPECT_EQ(peek_s16(w + 192), 9);
  EXPECT_EQ(peek16(w + 194), 1u);  // cleared, then counted by the trail
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  EXPECT_EQ(peek16(w + 196), 0x55u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{197, w + 20}}));
  EXPECT_EQ(args_of("func_8002FEA4", 4), (std::vector<std::vector<uint32_t>>{{w, 64, 0, 0}}));
}

TEST_P(PartTest, ALandingWhilePassingThePlayerLandsAgainSilentlyAtSpeed0) {
  poke8(w + 10, 3);
  poke16(w + 192, 0);
  poke16(w + 68, 176);
  poke16(w + 86, 0x0321);
  poke16(0x800B5206, 0x0456);  // the player's facing
  collision = 0x1000;
  passed = 1;
  // Full speed and the timer spent: it lands (the swing, sound 198), has
  // passed the player, so slows down next; the trail's allocation.
  expect_calls({{"func_8002FEA4", {w, 176u * 16, 0u, 0u}},
                {"func_8004B414", {w}},
                {"func_800398E0", {10u}},
                {"Sound_call2", {198u, w + 20}},
                pass_test(),
                {"func_80031618"}});
  std::vector<field_value> f = place(176, 0, 0);
  add(f, {{10, 1, 4}, {14, 1, 0x04}, {194, 2, 1}});
  expect_effect(w, f);
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 4u);
  EXPECT_EQ(sounds().size(), 1u);  // 198
  collision = 0;
  forget_calls();
  int frames = 0;
  int32_t x = 176;
  uint32_t speed = 176;
  while (peek8(w + 10) == 4 && frames < 20) {
    SCOPED_TRACE(frames);
    // Each frame moves at the speed plus 8, then halves it; at 0 it lands
    // without a swing or a sound.
    x += int32_t(speed) + 8;
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {w, speed * 16 + 128, 0u, 0u}},
                                                   {"func_8004B414", {w}}};
    speed /= 2;
    const uint32_t counter = uint32_t(frames) + 1;
    std::vector<field_value> f = place(x, 0, 0);
    add(f, {{68, 2, speed}});
    if (speed == 0) {
      add(f, {{10, 1, 5}});
    } else {
      if (counter % 2 == 0) calls.push_back({"func_80031618"});
      f.push_back({194, 2, counter + 1});
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(cp.leap, w);
    ++frames;
  }
  EXPECT_EQ(peek8(w + 10), 5u);
  EXPECT_EQ(peek16(w + 68), 0u);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(calls_of("func_800398E0").empty());
}

// Called back: 32 frames to T (64 units ahead of the joint along the
// giant's facing), 16 to the joint, 4 of settling; then riding again.
TEST_P(PartTest, TheReturnPassesThroughTheTargetToTheJoint) {
  put_svector(w + 20, 740, -300, 520);
  poke8(w + 10, 5);
  poke16(w + 188, 0x48);
  // Not yet called back (+14 without 0x08): it waits.
  poke8(w + 14, 0x10 | 0x04);
  expect_effect(w, {});
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 5u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{740, -300, 520}));
  poke8(w + 14, 0x08 | 0x10 | 0x04);
  forget_calls();
  // Facing the joint already (no turn left): T from the joint moved 1024 /
  // 16 along the giant's facing, a 32nd of the way, the first move.
  expect_calls({{"func_80031BEC", {giant + 384 + 16, w + 20, 0u, 32u}},
                {"func_8002FEA4", {w, 1024u, 0u, 0u}}});
  std::vector<field_value> f = place(740 - 18, -300, 520 - 10);
  add(f, {{10, 1, 6}, {68, 2, half(-18)}, {70, 2, 0}, {72, 2, half(-10)}, {192, 2, 31}});
  expect_effect(w, f);
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 6u);
  // The target: 1024 / 16 ahead of the joint.
  EXPECT_EQ(args_of("func_8002FEA4", 4), (std::vector<std::vector<uint32_t>>{{w, 1024, 0, 0}}));
  EXPECT_EQ(peek_s16(w + 68), (164 - 740) / 32);
  EXPECT_EQ(peek_s16(w + 72), (200 - 520) / 32);
  for (uint32_t i = 1; i <= 31; ++i) {
    SCOPED_TRACE(i);
    std::vector<field_value> m = place(740 - 18 * int32_t(i + 1), -300, 520 - 10 * int32_t(i + 1));
    m.push_back({192, 2, 31 - i});
    expect_effect(w, m);
    call(cp.leap, w);
  }
  EXPECT_EQ(peek8(w + 10), 6u);
  EXPECT_EQ(pos(), (std::vector<int32_t>{164, -300, 200}));  // T
  // To the joint in 16 moves of a 16th of the way.
  f = place(160, -300, 200);
  add(f, {{10, 1, 7}, {68, 2, half(-4)}, {70, 2, 0}, {72, 2, 0}, {192, 2, 15}});
  expect_effect(w, f);
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 7u);
  for (uint32_t i = 1; i <= 15; ++i) {
    SCOPED_TRACE(i);
    std::vector<field_value> m = place(160 - 4 * int32_t(i), -300, 200);
    m.push_back({192, 2, 15 - i});
    expect_effect(w, m);
    call(cp.leap, w);
  }
  EXPECT_EQ(pos(), (std::vector<int32_t>{100, -300, 200}));  // the joint
  // On the joint: sound 199 and the first settling shake (count 3, odd).
  expect_calls({{"Sound_call2", {199u, w + 20}}, {"func_8002FEA4", {w, 64u, 0u, 0u}}});
  f = place(104, -300, 200);
  add(f, {{10, 1, 8}, {192, 2, 3}});
  expect_effect(w, f);
  call(cp.leap, w);
  EXPECT_EQ(peek8(w + 10), 8u);
  EXPECT_EQ(sounds().back()[0], 199u);
  for (uint32_t count : {2u, 1u, 0u}) {
    SCOPED_TRACE(count);
    const int32_t shake = count % 2 ? 64 : -64;
    expect_calls({{"func_8002FEA4", {w, uint32_t(shake), 0u, 0u}}});
    f = place(count % 2 ? 104 : 100, -300, 200);
    f.push_back({192, 2, count});
    expect_effect(w, f);
    call(cp.leap, w);
  }
  // Riding again, finished; back on the joint.
  expect_effect(w, {{188, 2, 0x11}, {14, 1, 0x06}, {192, 2, 0xFFFF}});
  call(cp.leap, w);
  EXPECT_EQ(peek16(w + 188), 0x11u);
  EXPECT_EQ(peek8(w + 14), 0x06u);
}

// The release row frees the part; the empty rest changes nothing (the
// copies that have those rows).
TEST_P(PartTest, TheRestChangesNothingAndTheReleaseFreesThePart) {
  if (cp.rest == 0) GTEST_SKIP() << "no rest or release row in this copy";
  const std::vector<uint8_t> before = bytes(w, 268);
  forget_calls();
  expect_calls({});
  expect_effect(w, {});
  call(cp.rest, w);
  EXPECT_EQ(bytes(w, 268), before);
  EXPECT_TRUE(import_calls.empty());
  expect_calls({{"func_800318D8", {w}}});
  expect_effect(w, {{0, 1, 0}});
  call(cp.release, w);
  EXPECT_TRUE(released(kPool268, 3));
}

// The damage step called by its own row: a counted blow costs hit points
// (16-bit), sounds 160, or 162 and the breaking behaviour at 0; the colour
// flashes white; a blow without kind bits only sounds 163; no blow, nothing.
TEST_P(PartTest, TheDamageStepByItsRow) {
  if (cp.damage == 0) GTEST_SKIP() << "no damage row in this copy";
  const struct {
    uint32_t hit, hp;
    int32_t hp_after;
    uint32_t sub_after, colour_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0x08000030, 100, 52, 0x44, 0xFFFFFF, {160}},
      {0x10000064, 100, 0, 1, 0xFFFFFF, {162}},
      {0x20000070, 100, -12, 1, 0xFFFFFF, {162}},
      {0x00000030, 100, 100, 0x44, 0x808080, {163}},
      {0x38000000, 100, 100, 0x44, 0x808080, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit);
    forget_calls();
    poke8(w + 9, 0x44);
    poke8(w + 10, 0x55);
    poke16(w + 110, c.hp);
    poke32(w + 180, 0x808080);
    poke32(w + 208, c.hit);
    // The sound at the part; a counted blow's hit points (16-bit) and the
    // white flash +180; at 0 or below the breaking behaviour 1.
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, w + 20}});
    expect_calls(calls);
    std::vector<field_value> f;
    if (c.colour_after == 0xFFFFFF)
      f = {{110, 2, uint32_t(c.hp_after) & 0xFFFF}, {180, 4, 0xFFFFFF}};
    if (c.sub_after == 1) f.insert(f.end(), {{9, 1, 1}, {10, 1, 0}});
    expect_effect(w, f);
    call(cp.damage, w);
    EXPECT_EQ(peek_s16(w + 110), c.hp_after);
    EXPECT_EQ(peek8(w + 9), c.sub_after);
    EXPECT_EQ(peek8(w + 10), c.sub_after == 1 ? 0u : 0x55u);
    EXPECT_EQ(peek32(w + 180), c.colour_after);
    std::vector<uint32_t> ids;
    for (const auto& s : sounds()) {
      ids.push_back(s[0]);
      EXPECT_EQ(s[1], w + 20);
    }
    EXPECT_EQ(ids, c.sounds);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, PartTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<part_copy>& i) { return i.param.name; });

}  // namespace ruin_giant_part_test
