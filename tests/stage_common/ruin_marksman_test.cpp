// The ruin marksman on each stage's copy (1A, 1D): start-up by subtype and
// class, standing until the check area when placed still, the damage step
// (a kill without flash, the knock-back meter after its decay, the spent
// knock-back kept through a wall turn), the turn side from the previous
// facing, facing the player, the eight death effects five frames apart
// before the burst; the attack phases (aimed, rapid, volleys), the choosers
// and the shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ruin_marksman_test {

// One stage's copy of the marksman: its routines and its behaviour,
// death effect, body, chooser and volley angle tables.
struct marksman_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, idle, turn_away, attack, pick_b, pick_c, face, recover, death, fire;
  uint32_t behaviours, effects, body, choosers, volley_angles;
};

const marksman_copy kCopies[] = {
    {"Stage1A", &q5_st1a::kModule, 0x80110090, 0x801101F4, 0x8011059C, 0x8011072C, 0x80110778,
     0x80110CF4, 0x80110D8C, 0x80110E20, 0x80110EB8, 0x80110F54, 0x801110B4, 0x80131F20,
     0x80131F44, 0x80131F74, 0x80131F38, 0x80131F54},
    {"Stage1D", &q5_st1d::kModule, 0x8010B988, 0x8010BAEC, 0x8010BE94, 0x8010C024, 0x8010C070,
     0x8010C5EC, 0x8010C684, 0x8010C718, 0x8010C7B0, 0x8010C84C, 0x8010C9AC, 0x80114DCC,
     0x80114DF0, 0x80114E20, 0x80114DE4, 0x80114E00},
};

constexpr uint32_t kClassTables = 0x80098844, kTable = 0x80190000, kRecord = 0x80190100;
constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kFx = 0x800A3B40;  // 72-byte works
constexpr uint32_t kNoChooser = 0x801E0100;  // recorded, does nothing
constexpr uint32_t kShot = 0x8009CF88 + 268 * 4;

class RuinMarksmanTest : public port_test::StageLibraryTest,
                         public testing::WithParamInterface<marksman_copy> {
 protected:
  RuinMarksmanTest() : StageLibraryTest({GetParam().module}), cp(GetParam()) {
    load(cp.module);
    writes_player_target_point();  // the aim's scratch
    empty_sound_queue();
    for (const char* name : {"func_800322A8", "func_80032488", "func_8002C8CC", "func_800341BC",
                             "func_80036478", "func_8002F9C4", "func_80047148", "func_8002FEA4"})
      answer_import(name, [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_area; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return map; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 40u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("SquareRoot0", [](const port_test::import_call&) { return 1000u; });
    answer_import("func_8002FFC4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030EE8", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030968", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next_fx >= fx.size()) return 0u;
      return fx[next_fx++];
    });
    poke32(kClassTables, kTable);
    poke32(kTable + 4 * 3, kRecord);
    for (uint32_t i = 0; i < 16; ++i) poke8(kRecord + i, 0);
    poke8(kRecord + 8, 3);   // 96 hit points
    poke8(kRecord + 9, 2);   // knock-back at 32
    poke8(kRecord + 10, 20);
    put_words(cp.behaviours, {cp.idle, cp.turn_away, cp.attack, cp.face, cp.recover, cp.death});
    seed_work();
  }
  // The work over the pattern: its slot id, class 3, its first two model
  // parts, no animation event.
  void seed_work() {
    fill_pattern(kWork, 960);
    poke8(kWork + 2, 3);
    poke8(kWork + 1, 6);
    put_halves(kWork + 384, {0x10, 0x20, 0x30});  // model part 0
    put_halves(kWork + 392, {0x40, 0x50, 0x60});  // model part 1
    poke8(kWork + 166, 0);  // the animation frame's event flags: none
  }
  // The start-up, its calls and its whole effect stated: bound with its
  // variant, the receiver and sight set up, grey at one eighth of its
  // size, active (and roaming below subtype 16), 96 hit points, walking at
  // 320, the map collision kept and the facing to turn to reversed.
  void set_up(uint32_t subtype) {
    poke8(kWork + 3, subtype);
    const uint32_t facing = peek16(kWork + 86);
    expect_calls({{"func_8002F9C4", {kWork, kWork + 15}},
                  {"func_80036478", {kWork + 864, 7u, uint32_t(-96)}},
                  {"func_800322A8", {kWork, 0u, 0u}},
                  {"func_8004B414", {kWork}}});
    expect_effect(kWork, {{0, 1, peek8(kWork) | 0x02}, {8, 2, 1}, {15, 1, subtype & 15},
                          {68, 2, 320}, {84, 2, 0}, {88, 2, 0}, {110, 2, 96}, {115, 1, 20},
                          {116, 1, 0}, {120, 4, cp.body}, {172, 2, 0}, {176, 2, 96},
                          {178, 2, 96}, {344, 4, 0x02000200}, {348, 4, 0x42100200},
                          {472, 2, 0}, {848, 4, 0}, {852, 4, 0}, {936, 4, map},
                          {940, 2, (facing & 0xFFF) ^ 0x800}, {942, 2, 0},
                          {948, 1, subtype < 16 ? 0x28u : 0x08u}});
    call(cp.init, kWork);
  }
  // A call of one of the marksman's routines: its calls and its whole
  // effect on the work.
  void step(uint32_t routine, std::vector<port_test::expected_call> calls,
            std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    call(routine, kWork);
  }
  // A frame of the main routine with the behaviour routine `routine`: the
  // check, the routine, the animation, the map and the ground, the shadow
  // and (while active) the body volume.
  std::vector<port_test::expected_call> frame_calls(uint32_t routine, bool active = true) const {
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {kWork + 864, kWork}},
                                                   {routine, {kWork}},
                                                   {"func_80032488", {kWork}},
                                                   {"func_8004B414", {kWork}},
                                                   {"func_80048E6C", {kWork}},
                                                   {"func_8002C8CC", {kWork, 160u, 512u, 0u}}};
    if (active)
      calls.push_back({"func_800341BC", {kWork + 840, 224u, 0u, 0x8000u, 6u, kWork + 848,
                                         0x4080014u, 0u, 0u}});
    return calls;
  }
  // On the ground at 40; the body volume at part 0 (0x10, 0x20, 0x30)
  // lifted by 46.
  static std::vector<field_value> grounded(bool active = true) {
    std::vector<field_value> f = {{22, 2, 40}, {32, 4, 40u << 16}};
    if (active) f.insert(f.end(), {{840, 2, 0x10}, {842, 2, 0xFFF2}, {844, 2, 0x30}});
    return f;
  }
  static std::vector<field_value> with(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // A shot: the distance, the shot work, the sound (not for a volley), the
  // start moved 1360 ahead, the aim's sine and cosine, the velocity or the
  // steering.
  std::vector<port_test::expected_call> fire_calls(uint32_t mode, uint32_t angle) {
    std::vector<port_test::expected_call> calls = {{"SquareRoot0"}, {"func_80031518"}};
    if (mode != 2) calls.push_back({"Sound_call2", {446u, kWork + 20}});
    calls.push_back({"func_8002FFC4", {kShot + 20, kShot + 28, peek16(kWork + 86) & 0xFFF, 1360u}});
    calls.push_back({"rsin", {angle}});
    calls.push_back({"rcos", {angle}});
    if (mode != 2) calls.push_back({"func_80030EE8", {kShot, 0x800B5274u, 48u}});
    else calls.push_back({"func_80030968", {kShot, 0x800B51B0u, 20u, 0u, 255u}});
    return calls;
  }
  // The shot work as a shot from a part at (x, y, z) fills it.
  void expect_shot(uint32_t kind, uint32_t x, uint32_t y, uint32_t z) {
    expect_effect(kShot, {{0, 1, 3}, {2, 1, 1}, {4, 1, 0}, {15, 1, kind}, {20, 2, x}, {22, 2, y},
                          {24, 2, z}, {28, 4, x << 16}, {32, 4, y << 16}, {36, 4, z << 16}});
  }
  // The aim point a shot of `mode` at `angle` writes in the player's target
  // point (+196, +198, +200): from part 0 (modes 0, 1) or part 1 (mode 2),
  // at the player's distance (the square root's stand-in: 1000) for modes
  // 0 and 1 with their heights, at (r & 1023) + 128 and the start's height
  // for a volley; r the random word +946.
  void expect_aim(uint32_t mode, uint32_t angle) {
    const uint32_t part = mode == 2 ? kWork + 392 : kWork + 384;
    const int32_t sx = peek_s16(part), sy = peek_s16(part + 2), sz = peek_s16(part + 4);
    const int32_t r = int32_t(peek16(kWork + 946));
    const int32_t sn = geometry.sin_of(int32_t(angle)), cs = geometry.cos_of(int32_t(angle));
    const int32_t reach = mode == 2 ? (r & 1023) + 128 : 1000;
    const int32_t x = sx + ((reach * sn) >> 12), z = sz + ((reach * cs) >> 12);
    const int32_t y = mode == 2   ? sy
                      : mode == 0 ? peek_s16(0x800B555A) + (r & 63) - 32
                                  : peek_s16(0x800B559A) + 48;
    expect_effect(0x800B5274, 8, {{0, 2, uint32_t(x) & 0xFFFF}, {2, 2, uint32_t(y) & 0xFFFF},
                                  {4, 2, uint32_t(z) & 0xFFFF}});
  }
  uint32_t sub() { return peek8(kWork + 9); }
  uint32_t flags() { return peek8(kWork + 948); }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }

  std::vector<uint32_t> args_of_burst() const {
    const port_test::import_call c = calls_of("func_80047148").at(0);
    return {c.args[0], c.args[1]};
  }

  // The marksman in phase `phase` of the attack, its choosers doing nothing.
  void attacking(uint32_t subtype, uint32_t phase, uint32_t sub_phase = 0) {
    poke16(kWork + 86, 0);   // facing 0
    poke16(kWork + 946, 0);  // the random word 0
    set_up(subtype);
    put_words(cp.choosers, {kNoChooser, kNoChooser, kNoChooser, kNoChooser});
    poke8(kWork + 9, 2);
    poke8(kWork + 11, phase);
    poke8(kWork + 14, sub_phase);
    poke8(kWork + 476, 0);  // as the chooser leaves it
    poke8(kWork + 948, 0x18);
    import_calls.clear();
    address_calls.clear();
  }
  // A frame of the attack with the animation's event flags and control
  // byte: its calls and its whole effect on the work.
  void frame(uint32_t event, uint32_t control, std::vector<port_test::expected_call> calls,
             std::vector<field_value> fields) {
    poke8(kWork + 166, event);
    poke8(kWork + 167, control);
    step(cp.attack, std::move(calls), std::move(fields));
  }
  static std::vector<port_test::expected_call> with_calls(
      std::vector<port_test::expected_call> a, const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  size_t shots() const { return calls_of("func_80031518").size(); }

  uint32_t in_area = 0, map = 0, turn = 0;
  uint32_t shot = kShot;
  std::vector<uint32_t> fx;
  size_t next_fx = 0;

  const marksman_copy& cp;
};

// Over the pattern and its complement: the drawn bit of +0 is set whichever
// the byte held.
TEST_P(RuinMarksmanTest, StartUpBySubtypeAndClass) {
  on_both_patterns([&] {
    seed_work();
    poke16(kWork + 86, 0x1100);
    set_up(0x12);
    EXPECT_EQ(peek8(kWork) & 0x02, 0x02u);
    EXPECT_EQ(flags(), 0x08u);
    EXPECT_EQ(peek8(kWork + 15), 2u);
    EXPECT_EQ(peek16(kWork + 8), 1u);
    EXPECT_EQ(peek16(kWork + 110), 96u);
    EXPECT_EQ(peek16(kWork + 176), 96u);
    EXPECT_EQ(peek16(kWork + 178), 96u);
    EXPECT_EQ(peek8(kWork + 115), 20u);
    EXPECT_EQ(peek32(kWork + 120), cp.body);
    EXPECT_EQ(peek16(kWork + 68), 320u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek16(kWork + 940), 0x900u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 15);
    set_up(0x03);
    EXPECT_EQ(flags(), 0x28u);
  });
}

// Placed still (subtype 16 or more) it stands until the player is in the
// check area; then it attacks and roams from then on.
TEST_P(RuinMarksmanTest, APlacedStillMarksmanWaitsForTheArea) {
  set_up(0x10);
  poke8(kWork + 11, 5);
  for (int i = 0; i < 3; ++i) step(cp.idle, {}, {});
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(sub(), 0u);
  in_area = 1;
  // The frame's check sets bit 4; the idle routine starts the attack and
  // the roaming.
  step(cp.main, frame_calls(cp.idle),
       with(grounded(), {{9, 1, 2}, {11, 1, 0}, {472, 2, 0}, {948, 1, 0x38}}));
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(flags(), 0x08u | 0x10u | 0x20u);
}

// Roaming: at timer 0 the random word's low four bits pick the walk: 0-3
// turning by +32, 4-6 by -32, 7-9 straight, 10 and up standing; the next
// pick comes 120 frames later.
TEST_P(RuinMarksmanTest, RoamingPicksItsWalkByTheRandomWord) {
  const struct {
    uint32_t random, kind;
    uint32_t facing;  // from 1000
  } cases[] = {{0x13, 1, 1032}, {0x04, 2, 968}, {0x09, 3, 1000}, {0x1A, 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    set_up(0x03);
    import_calls.clear();
    poke16(kWork + 86, 1000);
    poke16(kWork + 946, c.random);
    // Walking: animation 1 started (both bytes), the turn, the step
    // forward at 320; standing: animation 0. The next pick in 120.
    if (c.kind)
      step(cp.idle, {{"func_800322A8", {kWork, 1u, 0u}}, {"func_8002FEA4", {kWork, 320u, 0u, 0u}}},
           {{10, 1, c.kind}, {86, 2, c.facing}, {172, 1, 1}, {173, 1, 1}, {472, 2, 120}});
    else
      step(cp.idle, {{"func_800322A8", {kWork, 0u, 0u}}}, {{10, 1, 0}, {172, 1, 0}, {472, 2, 120}});
    EXPECT_EQ(peek8(kWork + 10), c.kind);
    EXPECT_EQ(peek16(kWork + 86), c.facing);
    EXPECT_EQ(peek16(kWork + 472), 120u);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.kind ? 1u : 0u);
    if (c.kind) { EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 320u); }
  }
}

TEST_P(RuinMarksmanTest, TheDamageStep) {
  const struct {
    const char* what;
    int32_t hp, meter;
    uint32_t flags, sub_before, hit;
    uint32_t sub_after, sound, colour, meter_after, flags_after;
  } cases[] = {
      {"kill: no flash", 10, 0, 0x08, 0, 0x10000020, 5, 0, 0x4210, 0, 0x00},
      {"meter reaches 32 after its decay", 96, 20, 0x08, 0, 13, 4, 162, 0x7FFF, 0, 0x0C},
      {"one short after its decay", 96, 19, 0x08, 0, 13, 3, 160, 0x7FFF, 31, 0x08},
      {"knock-back spent", 96, 0, 0x0C, 0, 60, 3, 160, 0x7FFF, 60, 0x0C},
      {"during the attack", 96, 0, 0x08, 2, 5, 2, 160, 0x7FFF, 5, 0x08},
      {"during the recovery", 96, 0, 0x0C, 4, 5, 4, 160, 0x7FFF, 5, 0x0C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_up(0x20);
    put_words(cp.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
    address_calls.clear();
    import_calls.clear();
    poke16(kWork + 110, uint32_t(c.hp));
    poke16(kWork + 942, uint32_t(c.meter));
    poke8(kWork + 948, c.flags);
    poke8(kWork + 9, c.sub_before);
    poke8(kWork + 10, 7);
    poke32(kWork + 848, c.hit);
    poke16(kWork + 350, 0x4210);
    // The hit points before the blow kept; a kill starts animation 9 and
    // leaves the body volume; a knock-back starts animation 9 with sound
    // 162; any other blow sounds 160, faces the player (not while attacking
    // or knocked back) and starts animation 1 from animation 0.
    const bool kill = c.sub_after == 5, knock = c.sound == 162;
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {kWork + 864, kWork}}};
    std::vector<field_value> fields = with(grounded(!kill),
        {{110, 2, uint32_t(c.hp - int32_t(c.hit & 0xFFFF)) & 0xFFFF}, {178, 2, uint32_t(c.hp)},
         {350, 2, c.colour}, {942, 2, c.meter_after}, {948, 1, c.flags_after}, {9, 1, c.sub_after}});
    if (kill) {
      calls.push_back({"func_800322A8", {kWork, 9u, 0u}});
      fields.insert(fields.end(), {{172, 2, 0x0909}, {472, 2, 0}, {477, 1, 0}});
    } else if (knock) {
      calls.insert(calls.end(), {{"func_800322A8", {kWork, 9u, 0u}}, {"Sound_call2", {162u, kWork + 20}}});
      fields.insert(fields.end(), {{10, 1, 0}, {172, 2, 0x0909}});
    } else {
      calls.insert(calls.end(), {{"Sound_call2", {160u, kWork + 20}}, {"func_800322A8", {kWork, 1u, 0u}}});
      fields.push_back({172, 2, 0x0101});
    }
    const std::vector<port_test::expected_call> rest = frame_calls(0x801E0100, !kill);
    calls.insert(calls.end(), rest.begin() + 1, rest.end());
    step(cp.main, calls, fields);
    EXPECT_EQ(sub(), c.sub_after);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(peek16(kWork + 942), c.meter_after);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(sound_ids(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    if (c.sub_after != c.sub_before && c.sub_after != 3) {
      EXPECT_EQ(peek16(kWork + 172), 0x0909u);  // the knock-back's or the death's animation
      if (c.sub_after == 4) { EXPECT_EQ(peek8(kWork + 10), 0u); }
    }
  }
}

// A wall noticed during the knock-back turns it about without the
// recovery: the spent knock-back stays spent.
TEST_P(RuinMarksmanTest, AWallDuringTheKnockBackKeepsItSpent) {
  // Facing 0, turning up.
  poke16(kWork + 86, 0);
  poke8(kWork + 12, 0);
  set_up(0x20);
  poke8(kWork + 948, 0x0C);
  poke8(kWork + 9, 4);
  poke8(kWork + 937, 0x01);
  const int32_t heading = peek_s16(kWork + 86);
  // Turned about from facing 0 by +32 in the turn away's first frame; this
  // frame's map collision finds no wall.
  step(cp.main, frame_calls(cp.turn_away),
       with(grounded(), {{9, 1, 1}, {86, 2, 32}, {936, 4, 0}}));
  EXPECT_EQ(sub(), 1u);
  const int32_t turned = (peek_s16(kWork + 86) - heading) & 0xFFF;
  EXPECT_TRUE(turned == 32 || turned == 4096 - 32) << "the stage's turn away ran: " << turned;
  EXPECT_EQ(flags() & 0x04, 0x04u);
}

// The turn side from the previous facing against the facing; the turn-to
// facing reversed.
TEST_P(RuinMarksmanTest, TheTurnSideFollowsThePreviousFacing) {
  const struct {
    int16_t previous, facing;
    uint32_t down;
  } cases[] = {{100, 200, 0}, {300, 200, 1}, {200, 200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previous);
    map = 0;
    set_up(0x20);
    map = 0x100;
    poke16(kWork + 94, uint32_t(c.previous));
    poke16(kWork + 86, uint32_t(c.facing));
    poke8(kWork + 12, 7);
    step(cp.main, frame_calls(cp.idle),
         with(grounded(), {{12, 1, c.down}, {936, 4, 0x100},
                           {940, 2, uint32_t(c.facing) ^ 0x800}}));
    EXPECT_EQ(peek8(kWork + 12), c.down);
    EXPECT_EQ(peek16(kWork + 940), uint32_t(c.facing) ^ 0x800);
    EXPECT_EQ(peek16(kWork + 22), 40u);
    EXPECT_EQ(peek32(kWork + 32), 40u << 16);
  }
}

TEST_P(RuinMarksmanTest, FacingThePlayerThenBackToStanding) {
  set_up(0x20);
  poke8(kWork + 9, 3);
  poke16(kWork + 86, 4090);
  turn = 20;
  const port_test::expected_call turn_0 = {"func_80031BEC", {kWork + 20, 0x800B51C4u, 4090u, 32u}},
                                 turn_14 = {"func_80031BEC", {kWork + 20, 0x800B51C4u, 14u, 32u}};
  step(cp.face, {turn_0}, {{86, 2, 14}});
  EXPECT_EQ(peek16(kWork + 86), (4090u + 20) & 0xFFF);
  EXPECT_EQ(sub(), 3u);
  turn = 0;
  poke16(kWork + 472, 9);
  step(cp.face, {turn_14}, {{9, 2, 0}, {472, 2, 0}});
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek16(kWork + 472), 0u);
  in_area = 1;
  // The area refreshed by the frame (whose idle routine already attacks).
  step(cp.main, frame_calls(cp.idle),
       with(grounded(), {{9, 1, 2}, {11, 1, 0}, {472, 2, 0}, {948, 1, 0x38}}));
  poke8(kWork + 9, 3);
  step(cp.face, {turn_14}, {{9, 1, 2}, {11, 1, 0}, {472, 2, 0}, {948, 1, 0x38}});
  EXPECT_EQ(sub(), 2u);
}

// Eight effects five frames apart from the first frame, one skipped for
// want of a work, then the ninth with the burst and mode 2.
TEST_P(RuinMarksmanTest, EightEffectsThenTheBurst) {
  set_up(0x20);
  poke8(kWork + 477, 0);  // as the death's start leaves it
  for (uint32_t k = 0; k < 8; ++k) {
    poke8(cp.effects + 2 * k, k + 1);
    poke8(cp.effects + 2 * k + 1, 10 + k);
    put_words(kWork + 384 + 8 * (k + 1), {(k + 1) * 0x10001u, 100 + k});
  }
  put_words(kWork + 384, {0x00020001, 3});
  for (uint32_t i = 0; i < 9; ++i) fx.push_back(i == 2 ? 0 : kFx + 72 * i);
  std::vector<uint32_t> frames;
  for (uint32_t f = 0; f < 50; ++f) {
    SCOPED_TRACE(f);
    const size_t before = calls_of("func_80031618").size();
    const uint32_t k = f / 5;
    if (f % 5 != 0) {
      step(cp.death, {}, {{472, 2, 4 - f % 5}});  // the timer only
    } else if (k < 8) {
      // Effect k at its part k + 1 with its variant 10 + k (none the frame
      // no work is free).
      if (k != 2)
        expect_effect(kFx + 72 * k, {{0, 1, 5}, {2, 2, 0x4080}, {13, 1, 10 + k}, {56, 2, k + 1},
                                     {58, 2, k + 1}, {60, 2, 100 + k}});
      step(cp.death, {{"func_80031618"}}, {{472, 2, 4}, {477, 1, k + 1}});
    } else if (k == 8) {
      // The ninth at part 0 with variant 3, the burst, mode 2.
      expect_effect(kFx + 72 * 8, {{0, 1, 5}, {2, 2, 0x4080}, {13, 1, 3}, {56, 2, 1}, {58, 2, 2},
                                   {60, 2, 3}});
      step(cp.death, {{"func_80031618"}, {"func_80047148", {kWork, kWork + 384}}},
           {{8, 1, 2}, {472, 2, 4}, {477, 1, 9}});
    } else {
      step(cp.death, {}, {{472, 2, 4}, {477, 1, k + 1}});  // past the burst: counting only
    }
    if (calls_of("func_80031618").size() != before) frames.push_back(f);
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 5, 10, 15, 20, 25, 30, 35, 40}));
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(args_of_burst(), (std::vector<uint32_t>{kWork, kWork + 384}));
  const uint32_t first = kFx;
  EXPECT_EQ(peek16(first + 2), 0x4080u);
  EXPECT_EQ(peek8(first), 5u);
  EXPECT_EQ(peek8(first + 13), 10u);
  EXPECT_EQ(words(first + 56, 2)[0], 0x00010001u);
  EXPECT_EQ(peek16(first + 60), 100u);
  EXPECT_EQ(peek8(kFx + 72 * 8 + 13), 3u);
  EXPECT_EQ(peek16(kFx + 72 * 8 + 60), 3u);
}

// Phase 0 with the player gone: back to standing. Otherwise it turns,
// walks and counts its pause down before the chooser runs.
TEST_P(RuinMarksmanTest, PhaseZeroApproachesOrGivesUp) {
  attacking(0x20, 0);
  poke8(kWork + 948, 0x08);
  poke16(kWork + 472, 7);
  frame(0, 0, {}, {{9, 2, 0}, {472, 2, 0}});
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek16(kWork + 472), 0u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty());
  attacking(0x20, 0);
  poke16(kWork + 472, 2);
  const std::vector<port_test::expected_call> approach = {
      {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0u, 32u}}, {"func_8002FEA4", {kWork, 320u, 0u, 0u}}};
  frame(0, 0, approach, {{472, 2, 1}});
  EXPECT_EQ(peek16(kWork + 472), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_TRUE(address_calls.empty());
  frame(0, 0, approach, {{472, 2, 0}});
  frame(0, 0, with_calls(approach, {{kNoChooser, {kWork}}}), {});
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kNoChooser);
}

TEST_P(RuinMarksmanTest, TheChoosersPickByTheRandomWord) {
  const struct {
    uint32_t chooser, r, phase, anim;
  } cases[] = {{cp.pick_b, 4, 1, 2},  {cp.pick_b, 5, 2, 3}, {cp.pick_b, 0x1F, 2, 3}, {cp.pick_c, 0, 1, 2},
               {cp.pick_c, 3, 1, 2},  {cp.pick_c, 4, 2, 3}, {cp.pick_c, 5, 2, 3},    {cp.pick_c, 6, 3, 6},
               {cp.pick_c, 0xF, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    attacking(0x20, 0, 2);
    poke8(kWork + 476, 9);
    poke16(kWork + 946, c.r);
    step(c.chooser, {{"func_800322A8", {kWork, c.anim, 0u}}},
         {{11, 1, c.phase}, {14, 1, 0}, {172, 2, c.anim * 0x101}, {476, 1, 0}});
    EXPECT_EQ(peek8(kWork + 11), c.phase);
    EXPECT_EQ(peek16(kWork + 172), c.anim * 0x101);
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(peek8(kWork + 476), 0u);
    step(c.chooser, {}, {});  // out of phase 0: nothing
    EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
  }
}

// Aimed shots every 5 - v frames of the open window, the first in the
// frame it opens; closed by event 4; the end at the animation's last
// frame: animation 1, phase 0, pause 45.
TEST_P(RuinMarksmanTest, AimedShotsEveryFiveLessVFrames) {
  for (uint32_t v : {0u, 2u}) {
    SCOPED_TRACE(v);
    attacking(0x20 | v, 1);
    // Facing 0 and the random word 0: the spread's least, -32 or -512.
    const uint32_t angle = v == 0 ? 2048 - 32 : 2048 - 512;
    const std::vector<port_test::expected_call> turn_and_chooser = {
        {"func_80031BEC", {kWork + 20, 0x800B51C4u, 0u, 32u}}, {kNoChooser, {kWork}}};
    std::vector<uint32_t> fired;
    uint32_t wait = 0;  // as the chooser left it
    for (uint32_t f = 0; f < 12; ++f) {
      SCOPED_TRACE(f);
      const size_t before = shots();
      const bool fires = wait == 0;
      wait = fires ? 4 - v : wait - 1;
      std::vector<field_value> fields = {{476, 1, wait}};
      if (f == 0) fields.push_back({14, 1, 1});  // the window opens
      if (fires) {
        expect_shot(16, 0x10, 0x20, 0x30);  // from part 0
        expect_aim(0, angle);
      }
      frame(f == 0 ? 1 : 0, 0,
            fires ? with_calls(turn_and_chooser, fire_calls(0, angle)) : turn_and_chooser, fields);
      if (shots() != before) fired.push_back(f);
    }
    const std::vector<uint32_t> expected =
        v == 0 ? std::vector<uint32_t>{0, 5, 10} : std::vector<uint32_t>{0, 3, 6, 9};
    EXPECT_EQ(fired, expected);
    frame(4, 0, turn_and_chooser, {{14, 1, 2}});
    EXPECT_EQ(peek8(kWork + 14), 2u);
    frame(0, 0xFF, with_calls(turn_and_chooser, {{"func_800322A8", {kWork, 1u, 0u}}}),
          {{11, 1, 0}, {172, 2, 0x0101}, {472, 2, 45}});
    EXPECT_EQ(peek8(kWork + 11), 0u);
    EXPECT_EQ(peek16(kWork + 472), 45u);
    EXPECT_EQ(peek16(kWork + 172), 0x0101u);
  }
}

TEST_P(RuinMarksmanTest, RapidFireShootsSixTimesIn24Frames) {
  attacking(0x20, 2);
  const port_test::expected_call chooser = {kNoChooser, {kWork}};
  frame(0, 0, {chooser}, {});
  EXPECT_EQ(peek8(kWork + 14), 0u);
  frame(0, 0xFF, {chooser, {"func_800322A8", {kWork, 4u, 0u}}},
        {{14, 1, 1}, {172, 2, 0x0404}, {474, 2, 24}});
  EXPECT_EQ(peek16(kWork + 172), 0x0404u);
  EXPECT_EQ(peek16(kWork + 474), 24u);
  std::vector<uint32_t> fired;
  uint32_t left = 24, wait = 0;
  for (uint32_t f = 1; f <= 25; ++f) {
    SCOPED_TRACE(f);
    const size_t before = shots();
    if (left != 0) {
      // Facing 0: straight back along the facing.
      const bool fires = wait == 0;
      wait = fires ? 3 : wait - 1;
      --left;
      if (fires) {
        expect_shot(16, 0x10, 0x20, 0x30);  // from part 0
        expect_aim(1, 2048);
      }
      frame(0, 0, fires ? with_calls({chooser}, fire_calls(1, 2048)) : std::vector<port_test::expected_call>{chooser},
            {{474, 2, left}, {476, 1, wait}});
    } else {
      frame(0, 0, {chooser, {"func_800322A8", {kWork, 5u, 0u}}}, {{14, 1, 2}, {172, 2, 0x0505}});
    }
    if (shots() != before) fired.push_back(f);
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{1, 5, 9, 13, 17, 21}));
  EXPECT_EQ(peek8(kWork + 14), 2u);
  EXPECT_EQ(peek16(kWork + 172), 0x0505u);
  frame(0, 0xFF, {chooser, {"func_800322A8", {kWork, 1u, 0u}}},
        {{11, 1, 0}, {172, 2, 0x0101}, {472, 2, 45}});
  EXPECT_EQ(peek8(kWork + 11), 0u);
}

// Variant 1: 21 counts, five volleys of four shots 31 frames apart, the
// angle index wrapping from 15 to 0, then animation 8 32 frames after the
// last volley.
TEST_P(RuinMarksmanTest, VolleysByVariantWithTheAngleIndexWrapping) {
  attacking(0x21, 3);
  const port_test::expected_call chooser = {kNoChooser, {kWork}};
  frame(0, 0xFF, {chooser, {"func_800322A8", {kWork, 7u, 0u}}},
        {{14, 1, 1}, {172, 2, 0x0707}, {474, 2, 21}, {478, 1, 0}});
  EXPECT_EQ(peek16(kWork + 172), 0x0707u);
  EXPECT_EQ(peek16(kWork + 474), 21u);
  std::vector<uint32_t> volleys, index_after;
  uint32_t end = 0;
  uint32_t count = 21, wait = 0, index = 0;
  for (uint32_t f = 1; f < 200 && end == 0; ++f) {
    SCOPED_TRACE(f);
    const size_t before = shots();
    if (count == 0) {
      frame(0, 0, {chooser, {"func_800322A8", {kWork, 8u, 0u}}}, {{14, 1, 2}, {172, 2, 0x0808}});
    } else if (wait != 0) {
      --wait;
      frame(0, 0, {chooser}, {{476, 1, wait}});
    } else if (count == 1) {
      count = 0;
      frame(0, 0, {chooser}, {{474, 2, 0}});
    } else {
      // A volley: its sound and four shots from part 1, each
      // at the facing (0) plus the angle table's entry of its index.
      std::vector<port_test::expected_call> calls = {chooser, {"Sound_call2", {450u, kWork + 20}}};
      for (uint32_t i = 0; i < 4; ++i)
        calls = with_calls(calls, fire_calls(2, peek16(cp.volley_angles + 2 * ((index + i) & 15))));
      count -= 4;
      wait = 30;
      index = (index + 4) & 15;
      expect_shot(9, 0x40, 0x50, 0x60);
      // The target point last holds the fourth shot's aim (the index
      // before this volley's + 3).
      expect_aim(2, peek16(cp.volley_angles + 2 * ((index + 15) & 15)));
      frame(0, 0, calls, {{474, 2, count}, {476, 1, wait}, {478, 1, index}});
    }
    if (shots() != before) {
      EXPECT_EQ(shots() - before, 4u);
      volleys.push_back(f);
      index_after.push_back(peek8(kWork + 478));
    }
    if (peek16(kWork + 172) == 0x0808) end = f;
  }
  EXPECT_EQ(volleys, (std::vector<uint32_t>{1, 32, 63, 94, 125}));
  EXPECT_EQ(index_after, (std::vector<uint32_t>{4, 8, 12, 0, 4}));
  EXPECT_EQ(end, 125u + 32);
  std::vector<uint32_t> ids = sound_ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 450u), 5);
  // The animation's sound flags: bit 3 before 4 before 5.
  const struct {
    uint32_t event, sound;
  } flags_cases[] = {{0x38, 447}, {0x30, 448}, {0x20, 449}};
  for (const auto& c : flags_cases) {
    import_calls.clear();
    frame(c.event, 0, {chooser, {"Sound_call2", {c.sound, kWork + 20}}}, {});
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{c.sound});
  }
}

// The shots: start, kind, aim angle with the variant's spread, the aim
// point in the player's target words, the speed or the steering; a full
// pool fires nothing and sounds nothing.
TEST_P(RuinMarksmanTest, TheShotsFromTheirModelPoints) {
  const struct {
    uint32_t mode, subtype;
    uint32_t angle;  // facing 100
    uint32_t kind;
  } cases[] = {{0, 0x20, 100 + 2048 - 32 + 37, 16}, {0, 0x21, 100 + 2048 - 64 + 37, 16},
               {0, 0x22, 100 + 2048 - 512 + 0x125, 16}, {0, 0x23, 100 + 2048, 16},
               {1, 0x22, 100 + 2048, 16}, {2, 0x22, 100 + 700, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.subtype);
    attacking(c.subtype, 0);
    fill(kShot, 268, 0xCC);
    poke16(kWork + 86, 100);
    poke16(kWork + 946, 0x125);
    poke8(kWork + 478, 3);
    poke16(cp.volley_angles + 6, 700);
    put_words(kWork + 384, {0x00200010, 0x30});
    put_words(kWork + 392, {0x00500040, 0x60});
    poke16(0x800B555A, 500);
    poke16(0x800B559A, 600);
    // The aim angle's sine 0 and cosine 1: the aim lies straight along z.
    geometry.sine(int32_t(c.angle), 0);
    geometry.sine(int32_t(c.angle) + 1024, 4096);
    const uint32_t x = c.mode == 2 ? 0x40 : 0x10, y = c.mode == 2 ? 0x50 : 0x20,
                   z = c.mode == 2 ? 0x60 : 0x30;
    expect_calls(fire_calls(c.mode, c.angle));
    expect_shot(c.kind, x, y, z);
    expect_aim(c.mode, c.angle);
    expect_effect(kWork, {});
    call(cp.fire, kWork, c.mode);
    EXPECT_EQ(peek8(kShot), 3u);
    EXPECT_EQ(peek8(kShot + 2), 1u);
    EXPECT_EQ(peek8(kShot + 4), 0u);
    EXPECT_EQ(peek8(kShot + 15), c.kind);
    EXPECT_EQ(calls_of("rsin").at(0).args[0], c.angle);
    EXPECT_EQ(words(kShot + 20, 2), (std::vector<uint32_t>{x | y << 16, z | 0xCCCC0000}));
    EXPECT_EQ(words(kShot + 28, 3), (std::vector<uint32_t>{x << 16, y << 16, z << 16}));
    const auto ahead = calls_of("func_8002FFC4").at(0);
    EXPECT_EQ((std::vector<uint32_t>{ahead.args[0], ahead.args[1], ahead.args[2], ahead.args[3]}),
              (std::vector<uint32_t>{kShot + 20, kShot + 28, 100, 1360}));
    // sin 0, cos 1: the aim lies straight along z.
    EXPECT_EQ(peek_s16(0x800B5274), int32_t(x));
    if (c.mode == 2) {
      EXPECT_EQ(peek_s16(0x800B5276), int32_t(y));
      EXPECT_EQ(peek_s16(0x800B5278), int32_t(z + 0x125 + 128));
      const auto steer = calls_of("func_80030968").at(0);
      EXPECT_EQ((std::vector<uint32_t>{steer.args[0], steer.args[1], steer.args[2], steer.args[3],
                                       steer.args[4]}),
                (std::vector<uint32_t>{kShot, 0x800B51B0, 20, 0, 255}));
      EXPECT_TRUE(sound_ids().empty());
    } else {
      EXPECT_EQ(peek_s16(0x800B5276), c.mode == 0 ? 500 + 0x25 - 32 : 648);
      EXPECT_EQ(peek_s16(0x800B5278), int32_t(z + 1000));
      const auto speed = calls_of("func_80030EE8").at(0);
      EXPECT_EQ((std::vector<uint32_t>{speed.args[0], speed.args[1], speed.args[2]}),
                (std::vector<uint32_t>{kShot, 0x800B5274, 48}));
      EXPECT_EQ(sound_ids(), std::vector<uint32_t>{446});
    }
  }
  attacking(0x20, 0);
  shot = 0;
  expect_calls({{"SquareRoot0"}, {"func_80031518"}});
  expect_effect(kWork, {});
  call(cp.fire, kWork, 0);
  EXPECT_TRUE(sound_ids().empty());
  EXPECT_TRUE(calls_of("rsin").empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinMarksmanTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<marksman_copy>& i) { return i.param.name; });

}  // namespace ruin_marksman_test
