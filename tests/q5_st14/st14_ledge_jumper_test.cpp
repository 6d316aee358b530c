// The ruin of stage 14's ledge jumper: the damage step's hit words, the
// death only on the lower floor, the edge lines crossed in a frame, the
// choice of the next action by counter and distance, the hit volume in
// mode 2 and during a strike, and the actions: the patrol's timer and stop,
// the drop's run-up by the ledge's ends and its landing, the 30-frame hop,
// the volley of three, the 32-frame watch and the blocked test.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_ledge_jumper_test {

using st14_fixture::St14Test;

constexpr uint32_t kMain = 0x8010C5D4, kInit = 0x8010C70C, kAct = 0x8010C830;
constexpr uint32_t kWatch = 0x8010CAAC, kPatrol = 0x8010CB98, kDrop = 0x8010CDB0;
constexpr uint32_t kHop = 0x8010D374, kVolley = 0x8010D6C0;
constexpr uint32_t kPick = 0x8010DB28, kBlocked = 0x8010DCCC, kDamage = 0x8010DEF8;
constexpr uint32_t kModes = 0x80115C1C, kActions = 0x80115C2C;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kClassTable = 0x80190000, kRecord = 0x80190100;
constexpr uint32_t kNop = 0x80190200;

class St14LedgeJumperTest : public St14Test {
 protected:
  St14LedgeJumperTest() {
    also_writes(0x800B5274, 8);  // the player's aim point, which the facing sets
    empty_sound_queue();
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 30, kRecord);
    fill(kRecord, 16, 0);  // stage data: the class record, its bytes seeded below
    poke8(kRecord + 8, 10);   // 160 HP
    poke8(kRecord + 9, 10);   // recoil at 40
    poke8(kRecord + 10, 0x21);
    poke8(kRecord + 11, 0x42);
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_free; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return facing; });
    // The ground's height: probe_height under the point at the jumper's x
    // and y and at z probe_z, 0 elsewhere.
    answer_import("func_80048EA4", [this](const port_test::import_call& c) {
      const uint32_t p = c.args[0];
      const bool probe = peek16(p) == peek16(kWork + 20) && peek16(p + 2) == peek16(kWork + 22) &&
                         int32_t(peek_s16(p + 4)) == probe_z;
      return probe ? probe_height : 0u;
    });
    record({"func_8003648C", "func_800322A8", "func_80032488", "func_800341BC", "func_8002FEA4",
            "func_80031518", "func_80031824", "func_80047148", "func_80031198", "func_80036470",
            "func_80036478", "func_8002F9C4", "Sound_call2"});
    allocated(kWork, 960);
    allocated(kFx, 72);
    poke8(kWork + 1, 0x20);
    poke8(kWork + 2, 30);
    poke8(kWork + 8, 1);
  }
  uint16_t flags() { return uint16_t(peek16(kWork + 812)); }
  // The vertical speeds of the frame's moves.
  std::vector<int32_t> vertical_moves() {
    std::vector<int32_t> out;
    for (const auto& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[2]));
    return out;
  }

  uint32_t random = 0;
  uint32_t fx_free = kFx;
  uint32_t facing = 0;
  int32_t probe_z = 0x7FFF;
  uint32_t probe_height = 0;
};

// Facing the player: the player's point becomes its aim point, the
// jumper's part 0 point its own; the sight test gets {cone, 9, 4}; unless
// the player is ahead (bit 1) the heading turns by the step, backward when
// bit 0 is set; the test's flags are returned.
TEST_F(St14LedgeJumperTest, FacingThePlayerTurnsByTheStepUnlessAhead) {
  const struct {
    uint32_t flags, heading, cone, step, heading_after;
  } cases[] = {{0, 4090, 2, 16, 10}, {1, 5, 2, 8, 4093}, {2, 1234, 2, 16, 1234},
               {3, 1234, 7, 8, 1234}, {0x10, 2000, 3, 1, 2001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    fill_pattern(kWork, 960);
    poke16(kWork + 86, c.heading);
    put_words(kWork + 384, {0x11223344, 0x55667788});
    put_words(0x800B5558, {0x99AABBCC, 0xDDEEFF01});
    std::vector<uint32_t> args, record;
    answer_import("func_80030418", [&](const port_test::import_call& call) {
      args.assign(call.args.w, call.args.w + 4);
      record = {peek16(call.args[2]), peek16(call.args[2] + 2), peek16(call.args[2] + 4)};
      return c.flags;
    });
    expect_calls({{"func_80030418", {kWork, 0x800B51B0, port_test::any_word, port_test::any_word}}});
    // The heading and the aim point (part 0's).
    expect_effect(kWork, {{86, 2, c.heading_after}, {196, 4, 0x11223344}, {200, 4, 0x55667788}});
    // The player's aim point: its own point +936.
    expect_effect(0x800B5274, 8, {{0, 4, 0x99AABBCC}, {4, 4, 0xDDEEFF01}});
    EXPECT_EQ(call(0x8010DA30, kWork, c.cone, c.step), c.flags);
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], kWork);
    EXPECT_EQ(args[1], 0x800B51B0u);
    EXPECT_EQ(record, (std::vector<uint32_t>{c.cone, 9, 4}));
    EXPECT_EQ(words(0x800B5274, 2), (std::vector<uint32_t>{0x99AABBCC, 0xDDEEFF01}));
    EXPECT_EQ(words(kWork + 196, 2), (std::vector<uint32_t>{0x11223344, 0x55667788}));
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
  }
}

TEST_F(St14LedgeJumperTest, TheSetUpStartsPatrollingWithItsClasssHitPoints) {
  poke8(kRecord + 15, 7);  // the sight's target kind
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                {"func_80036478", {kWork + 848, 7, uint32_t(-96)}},
                {"func_800322A8", {kWork, 1, 0}}});
  // Drawn, +15 set, patrolling (mode 1, behaviour 1), 160 HP three times,
  // the collision record, speed 384, scale 512, grey, the flags 0x5A; the
  // turn words, angles x and z, side speed, accelerations, the sums, the
  // sight record's second word, the hit words and +870 cleared.
  expect_effect(kWork, {{0, 1, 2}, {8, 4, 0x101}, {15, 1, 1}, {68, 4, 384}, {72, 2, 0}, {76, 4, 0},
                        {80, 4, 0}, {84, 2, 0}, {88, 2, 0}, {100, 4, 0}, {110, 2, 160},
                        {120, 4, 0x80115C4C}, {176, 2, 160}, {178, 2, 160}, {344, 2, 512},
                        {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}, {812, 2, 0x5A},
                        {816, 4, 0}, {820, 4, 0}, {832, 4, 0}, {836, 4, 0}, {852, 4, 0}, {870, 2, 0}});
  call(kInit, kWork);
  ASSERT_EQ(calls_of("func_80036478").size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{calls_of("func_80036478")[0].args[0],
                                   calls_of("func_80036478")[0].args[1],
                                   calls_of("func_80036478")[0].args[2]}),
            (std::vector<uint32_t>{kWork + 848, 7, uint32_t(-96)}));
  EXPECT_EQ(peek16(kWork + 812), 0x5Au);
  EXPECT_EQ(peek32(kWork + 8), 0x101u);
  EXPECT_EQ(peek16(kWork + 110), 160u);
  EXPECT_EQ(peek16(kWork + 176), 160u);
  EXPECT_EQ(peek32(kWork + 120), 0x80115C4Cu);
  EXPECT_EQ(peek32(kWork + 68), 384u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
}

// Only a hit word with both damage and a kind hurts; damage that is a
// multiple of 65536 flashes and sounds but takes nothing; at 0 HP the
// jumper dies only between x -1024 and 0, elsewhere it keeps 1 HP and its
// damage still adds up toward a recoil.
TEST_F(St14LedgeJumperTest, TheDamageStepByHitWordAndPlace) {
  const struct {
    const char* what;
    uint32_t hit;
    int16_t x;
    int16_t hp;
    bool flash;
    uint32_t mode;
    uint16_t flags_after;
  } cases[] = {
      {"damage without a kind", 0x00000050, -512, 100, false, 1, 0x006},
      {"a kind without damage", 0x08000000, -512, 100, false, 1, 0x006},
      {"a multiple of 65536", 0x10010000, -512, 100, true, 1, 0x006},
      {"a blow", 0x08000014, -512, 80, true, 1, 0x006},
      {"fatal at -1024", 0x08000064, -1024, 0, true, 2, 0x006},
      {"fatal at 0", 0x08000070, 0, -12, true, 2, 0x006},
      {"fatal at -1025", 0x08000064, -1025, 1, true, 1, 0x207},
      {"fatal at 1", 0x08000064, 1, 1, true, 1, 0x207},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Patrolling as its set-up and earlier frames left it over the
    // pattern: no damage summed toward a recoil yet.
    allocated(kWork, 960);
    poke8(kWork + 1, 0x20);
    poke8(kWork + 2, 30);
    poke16(kWork + 822, 0);
    import_calls.clear();
    allocated(kFx, 72);
    poke8(kWork + 8, 1);
    put_halves(kWork + 20, {c.x, -300, 77});
    poke16(kWork + 110, 100);
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 812, 0x006);
    poke32(kWork + 832, c.hit);
    std::vector<port_test::expected_call> calls;
    if (c.flash) calls.push_back({"Sound_call2", {160, kWork + 20}});
    if (c.mode == 2) calls.push_back({"func_80031618"});
    expect_calls(calls);
    // The HP before the hit kept; the flash; the HP; the death (mode 2 at
    // step 0) or the damage added toward a recoil.
    std::vector<field_value> fields = {{178, 2, 100}, {110, 2, uint32_t(c.hp)}, {812, 2, c.flags_after}};
    if (c.flash) fields.push_back({350, 2, 0x7FFF});
    if (c.mode == 2) fields.push_back({8, 4, 2});
    if (c.hit == 0x08000014) fields.push_back({822, 2, 20});
    expect_effect(kWork, fields);
    if (c.mode == 2)
      expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, uint32_t(c.x)}, {58, 2, uint32_t(-300)}, {60, 2, 77}});
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek16(kWork + 350), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(args_of("Sound_call2"), c.flash ? std::vector<uint32_t>{160} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(peek16(kFx + 2), c.mode == 2 ? 0x4280u : 0u);
    if (c.mode == 2) expect_svector(kFx + 56, c.x, -300, 77);
  }
}

// The edge lines crossed from the frame's start x (+44) to x (+20): one
// burst at most, at x = 0 for codes 2 and 3, -1024 for 0 and 1; the frame
// goes on (hit word cleared, next action chosen) as without one.
TEST_F(St14LedgeJumperTest, OneEdgeBurstWhereAnEdgeLineIsCrossed) {
  const struct {
    int16_t from, to;
    int32_t code;
  } cases[] = {{-1300, -200, 3}, {-800, -760, -1}, {-760, -800, 1}, {-1281, -1280, 0},
               {-1300, -1300, -1}, {300, 256, 2},  {257, 257, -1},  {0, -768, 1}};
  put_words(kActions, {kNop, kNop, kNop, kNop, kNop, kNop, kNop, kNop});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    SCOPED_TRACE(c.to);
    allocated(kFx, 72);
    import_calls.clear();
    put_halves(kWork + 20, {c.to, -300, 77});
    poke16(kWork + 44, uint16_t(c.from));
    poke8(kWork + 9, 3);
    poke16(kWork + 812, 0x001);
    poke16(kWork + 822, 0);  // no damage summed toward a recoil
    poke32(kWork + 832, 0x5);
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {kWork + 848, kWork}}, {kNop, {kWork}}};
    if (c.code >= 0) calls.push_back({"func_80031618"});
    expect_calls(calls);
    // The climb's end chose the patrol at step 0; the hit word cleared.
    expect_effect(kWork, {{9, 1, 1}, {10, 2, 0}, {812, 2, 0}, {832, 4, 0}});
    if (c.code >= 0)
      expect_effect(kFx, {{0, 1, 5}, {2, 2, 23}, {12, 1, uint32_t(c.code)},
                          {56, 2, (c.code & 2) ? 0 : uint32_t(-1024)}, {58, 2, uint32_t(-428)}, {60, 2, 77}});
    call(kAct, kWork);
    EXPECT_EQ(calls_of("func_80031618").size(), c.code < 0 ? 0u : 1u);
    if (c.code >= 0) {
      EXPECT_EQ(peek8(kFx + 12), uint32_t(c.code));
      EXPECT_EQ(peek16(kFx + 2), 23u);
      EXPECT_EQ(peek8(kFx), 5u);
      expect_svector(kFx + 56, (c.code & 2) ? 0 : -1024, -428, 77);
    }
    EXPECT_EQ(peek32(kWork + 832), 0u);
    EXPECT_EQ(peek8(kWork + 9), 1u) << "the climb's end chose the patrol";
    EXPECT_EQ(flags() & 1, 0u);
  }
}

// The next action by the one that ended, the attack counter and the
// player's distance (0x40000 still near).
TEST_F(St14LedgeJumperTest, TheNextActionByCounterAndDistance) {
  const struct {
    const char* what;
    uint8_t from;
    uint16_t flags;
    int16_t count;
    uint32_t dist, random;
    uint8_t to;
    int16_t count_after;
    uint16_t flags_after;
  } cases[] = {
      {"watch, counter 3", 0, 0x100, 3, 0, 0, 4, 3, 0x000},
      {"watch, near, strike", 0, 0x104, 2, 0x40000, 12, 6, 2, 0x004},
      {"watch, near, volley", 0, 0x100, 2, 0x40000, 13, 5, 2, 0x004},
      {"watch, far", 0, 0x100, 0, 0x40001, 0, 5, 0, 0x004},
      {"watch, not facing", 0, 0x004, 0, 0, 0, 4, 0, 0x000},
      {"patrol", 1, 0, 0, 0, 0, 2, 0, 0x000},
      {"drop", 2, 0, 0, 0, 0, 4, 0, 0x080},
      {"climb", 3, 0, 0, 0, 0, 1, 0, 0x000},
      {"hop, counter 3", 4, 0x080, 3, 0, 0, 3, 0, 0x000},
      {"hop to the middle", 4, 0x000, 1, 0, 0, 3, 0, 0x000},
      {"hop, near", 4, 0x080, 2, 0x40000, 0, 6, 2, 0x004},
      {"volley", 5, 0, 1, 0, 0, 0, 2, 0x000},
      {"strike", 6, 0, 2, 0, 0, 0, 3, 0x000},
      {"recoil", 7, 0, 1, 0, 0, 0, 1, 0x000},
      {"recoil wanted", 5, 0x200, 1, 0, 0, 7, 1, 0x000},
      {"behaviour 8 stays", 8, 0x184, 2, 0, 0, 8, 2, 0x184},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kWork + 9, c.from);
    poke16(kWork + 812, c.flags);
    poke16(kWork + 870, uint16_t(c.count));
    poke32(kWork + 128, c.dist);
    poke16(kWork + 814, uint16_t(c.random));
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.to}, {812, 2, c.flags_after}, {870, 2, uint32_t(c.count_after)}});
    call(kPick, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.to);
    EXPECT_EQ(peek_s16(kWork + 870), c.count_after);
    EXPECT_EQ(flags(), c.flags_after);
  }
}

// The hit volume at the body with class byte 10, also in mode 2; at the
// head with class byte 11 while a strike stands at step 1; the same by the
// routine's own entry.
TEST_F(St14LedgeJumperTest, TheHitVolumeInDeathAndInAStrike) {
  put_words(kModes, {kNop, kNop, kNop, kNop});
  put_halves(kWork + 384, {1, 2, 3, 0});
  put_halves(kWork + 448, {7, 8, 9, 0});
  const struct {
    uint8_t mode, sub, step;
    int16_t x;
    uint32_t kind;
  } cases[] = {{2, 0, 1, 1, 0x04880021}, {1, 6, 1, 7, 0x05880042}, {1, 6, 0, 1, 0x04880021}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.sub));
    import_calls.clear();
    poke16(kWork + 812, 0x5A);
    poke8(kWork + 8, c.mode);
    poke8(kWork + 9, c.sub);
    poke8(kWork + 11, c.step);
    const bool head = c.sub == 6 && c.step == 1;
    expect_calls({{"rand"},
                  {kNop, {kWork}},
                  {"func_80032488", {kWork}},
                  {"func_800341BC", {kWork + 824, 128, 0, 0x8000, 0x20, kWork + 832, c.kind, 0x800000, 0}}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(kMain, kWork);
    // The frame's copies, the animation index kept, the random word, grey;
    // the volume's power byte and point.
    std::vector<field_value> fields = start_copies(before);
    for (field_value f : std::vector<field_value>{
             {173, 1, before[172]}, {350, 2, 0x4210}, {814, 2, 0}, {820, 2, head ? 0x42u : 0x21u},
             {824, 2, uint32_t(c.x)}, {826, 2, head ? 8u : 2u}, {828, 2, head ? 9u : 3u}, {830, 2, 0}})
      fields.push_back(f);
    EXPECT_TRUE(writes_only(kWork, before, fields));
    ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
    const auto v = calls_of("func_800341BC")[0];
    EXPECT_EQ(v.args[0], kWork + 824);
    EXPECT_EQ(v.args[1], 128u);
    EXPECT_EQ(v.args[4], 0x20u);
    EXPECT_EQ(v.args[5], kWork + 832);
    EXPECT_EQ(v.args[6], c.kind);
    EXPECT_EQ(peek_s16(kWork + 824), c.x);
  }
  // By its own entry: returns 1, keeps the class byte in +820, copies the
  // whole 8-byte point and registers with every argument.
  put_halves(kWork + 384, {-101, 202, -303, 404});
  put_halves(kWork + 448, {-505, 606, -707, 808});
  const struct {
    uint8_t sub, step;
    std::vector<int32_t> point;
    uint32_t c, kind;
  } own[] = {{6, 1, {-505, 606, -707, 808}, 0x42, 0x05880042},
             {6, 2, {-101, 202, -303, 404}, 0x21, 0x04880021},
             {5, 1, {-101, 202, -303, 404}, 0x21, 0x04880021}};
  for (const auto& c : own) {
    SCOPED_TRACE(testing::Message() << int(c.sub) << " " << int(c.step));
    import_calls.clear();
    fill_pattern(kWork + 820, 12);
    poke8(kWork + 9, c.sub);
    poke8(kWork + 11, c.step);
    expect_calls({{"func_800341BC", {kWork + 824, 128, 0, 0x8000, 0x20, kWork + 832, c.kind, 0x800000, 0}}});
    expect_effect(kWork, {{820, 2, c.c}, {824, 2, uint32_t(c.point[0])}, {826, 2, uint32_t(c.point[1])},
                          {828, 2, uint32_t(c.point[2])}, {830, 2, uint32_t(c.point[3])}});
    EXPECT_EQ(call(0x8010DDD0, kWork), 1u);
    EXPECT_EQ(peek8(kWork + 820), c.c);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kWork + 824), peek_s16(kWork + 826),
                                    peek_s16(kWork + 828), peek_s16(kWork + 830)}),
              c.point);
    ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
    const port_test::call_words a = calls_of("func_800341BC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 9),
              (std::vector<uint32_t>{kWork + 824, 128, 0, 0x8000, 0x20, kWork + 832, c.kind,
                                     0x800000, 0}));
  }
}

// One frame of an action's step on a pattern-filled jumper: the seeded
// fields, the calls the step makes (name and first words) and every field
// it writes; nothing else of the work changes.
class St14JumperStepTest : public St14LedgeJumperTest {
 protected:
  struct action_frame {
    const char* what;
    uint32_t routine;
    std::vector<field_value> seed;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  };
  void run(const action_frame& r) {
    SCOPED_TRACE(r.what);
    fill_pattern(kWork, 960);
    put_fields(kWork, {{1, 1, 0x20}, {2, 1, 30}, {8, 1, 1}});
    put_fields(kWork, r.seed);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls(r.calls);
    call(r.routine, kWork);
    std::vector<field_value> writes = r.writes;
    // The blocked patrol puts back the position of the frame's start.
    for (auto& f : writes)
      if (f.width == 0) f = {f.offset, 1, before[f.value]};
    EXPECT_TRUE(writes_only(kWork, before, writes));
  }
};

// The drop's steps: the interpolated turns and where they lead, the run-up
// and the run to the floor with their exact ends on each ledge, the waits
// on the animation's end, the turn about, the slide to a stop, and nothing
// past step 10.
TEST_F(St14JumperStepTest, TheDropsStepsOneFrameEach) {
  const auto move = [](int32_t speed, int32_t vertical) {
    return port_test::expected_call{"func_8002FEA4",
                                    {kWork, uint32_t(speed), uint32_t(vertical), 0}};
  };
  const std::vector<field_value> common = {{20, 2, uint16_t(-3000)}, {22, 2, uint16_t(-512)},
                                           {68, 2, 512},  {70, 2, 0x33},  {86, 2, 0x0123},
                                           {167, 1, 0},   {172, 1, 0x3C}, {812, 2, 0x0040},
                                           {818, 2, 30},  {864, 2, 1000}, {866, 2, 3072}};
  const auto with = [&](std::vector<field_value> more) {
    std::vector<field_value> out = common;
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const action_frame rows[] = {
      {"turning", kDrop, with({{11, 1, 1}, {816, 2, 2}}), {}, {{816, 2, 1}, {86, 2, 3002}}},
      {"turned, to the run-up", kDrop, with({{11, 1, 1}, {816, 2, 1}}), {},
       {{816, 2, 0}, {86, 2, 3072}, {11, 1, 2}, {68, 2, 512}}},
      {"turned round the wrap, to the floor", kDrop,
       with({{11, 1, 5}, {816, 2, 1}, {866, 2, 5120}, {68, 2, 7}}), {},
       {{816, 2, 0}, {86, 2, 1024}, {11, 1, 6}, {68, 2, 512}}},
      {"run-up short of the left end", kDrop, with({{11, 1, 2}, {20, 2, uint16_t(-2560)}}),
       {move(512, 0)}, {}},
      {"run-up at the left end", kDrop, with({{11, 1, 2}, {20, 2, uint16_t(-2561)}}),
       {move(512, 0)}, {{11, 1, 3}, {172, 1, 2}}},
      {"run-up short of the right end", kDrop, with({{11, 1, 2}, {20, 2, 1536}}),
       {move(512, 0)}, {}},
      {"run-up at the right end", kDrop, with({{11, 1, 2}, {20, 2, 1537}}), {move(512, 0)},
       {{11, 1, 3}, {172, 1, 2}}},
      {"turn about running", kDrop, with({{11, 1, 3}}), {}, {}},
      {"turn about ended", kDrop, with({{11, 1, 3}, {167, 1, 0xFF}}), {}, {{11, 1, 4}}},
      {"about", kDrop, with({{11, 1, 4}, {86, 2, 0x1C00}}), {},
       {{172, 1, 1}, {11, 1, 6}, {86, 2, 0x0400}}},
      {"to the floor, left, not yet", kDrop, with({{11, 1, 6}, {20, 2, uint16_t(-2048)}}),
       {move(512, 0)}, {}},
      {"to the floor, left, at the edge", kDrop, with({{11, 1, 6}, {20, 2, uint16_t(-2047)}}),
       {move(512, 0)}, {{11, 1, 7}, {172, 1, 8}}},
      {"to the floor, right, not yet", kDrop, with({{11, 1, 6}, {20, 2, 1024}}),
       {move(512, 0)}, {}},
      {"to the floor, right, at the edge", kDrop, with({{11, 1, 6}, {20, 2, 1023}}),
       {move(512, 0)}, {{11, 1, 7}, {172, 1, 8}}},
      {"to the floor, over the middle", kDrop, with({{11, 1, 6}, {20, 2, uint16_t(-512)}}),
       {move(512, 0)}, {{11, 1, 7}, {172, 1, 8}}},
      {"jump start running", kDrop, with({{11, 1, 7}}), {move(512, 0)}, {}},
      {"jump start ended", kDrop, with({{11, 1, 7}, {167, 1, 0xFF}}), {move(512, 0)},
       {{11, 1, 8}, {172, 1, 9}}},
      {"take-off running", kDrop, with({{11, 1, 8}}), {move(512, 0)}, {}},
      {"take-off ended", kDrop, with({{11, 1, 8}, {167, 1, 0xFF}}), {move(512, 0)},
       {{70, 2, 0}, {11, 1, 9}, {172, 1, 10}}},
      {"sliding", kDrop, with({{11, 1, 10}, {68, 2, 64}}), {move(32, 0)}, {{68, 2, 32}}},
      {"stopped", kDrop, with({{11, 1, 10}, {68, 2, 32}}), {move(0, 0)},
       {{68, 2, 0}, {172, 1, 0}, {812, 2, 0x0041}}},
      {"step 11", kDrop, with({{11, 1, 11}}), {}, {}},
  };
  for (const auto& r : rows) run(r);
}

// The patrol's steps with its frame's tail: the leg's end by k = +814 & 15
// (straight to 6, +32 to 10, -32 to 14), the stop's animation and the turn
// about; the heading takes the turn, the walk, the blocked test (a frame
// outside the band is put back and stops), the height forced to the
// ledge's, and the end once the player is seen.
TEST_F(St14JumperStepTest, ThePatrolsStepsAndItsFramesTail) {
  const std::vector<port_test::expected_call> walk = {
      {"func_8002FEA4", {kWork, 384, 0, 0}},
      {"func_80048EA4", {port_test::any_word, 0, 0, 0x20}},
      {"func_80048EA4", {kWork + 20, 0, 0, 0x20}}};
  const std::vector<field_value> common = {{20, 2, uint16_t(-2000)}, {22, 2, 0x0101},
                                           {24, 2, 100},  {68, 2, 384},   {86, 2, 2048},
                                           {167, 1, 0},   {172, 1, 0x3C}, {812, 2, 0x0040},
                                           {814, 2, 0},   {816, 2, 1},    {868, 2, 16}};
  const auto with = [&](std::vector<field_value> more) {
    std::vector<field_value> out = common;
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const auto tail = [](std::vector<field_value> more) {
    more.push_back({22, 2, 0xFE00});
    more.push_back({32, 4, 0xFE000000});
    return more;
  };
  const action_frame rows[] = {
      {"leg end, k 6: straight", kPatrol, with({{11, 1, 1}, {814, 2, 0x0016}}), walk,
       tail({{816, 2, 0}, {11, 1, 0}, {868, 2, 0}})},
      {"leg end, k 7: turning +32", kPatrol, with({{11, 1, 1}, {814, 2, 0x0017}}), walk,
       tail({{816, 2, 0}, {11, 1, 0}, {868, 2, 32}, {86, 2, 2080}})},
      {"leg end, k 10: turning +32", kPatrol, with({{11, 1, 1}, {814, 2, 0x003A}}), walk,
       tail({{816, 2, 0}, {11, 1, 0}, {868, 2, 32}, {86, 2, 2080}})},
      {"leg end, k 11: turning -32", kPatrol, with({{11, 1, 1}, {814, 2, 0x000B}}), walk,
       tail({{816, 2, 0}, {11, 1, 0}, {868, 2, uint16_t(-32)}, {86, 2, 2016}})},
      {"leg end, k 14: turning -32", kPatrol, with({{11, 1, 1}, {814, 2, 0xFFFE}}), walk,
       tail({{816, 2, 0}, {11, 1, 0}, {868, 2, uint16_t(-32)}, {86, 2, 2016}})},
      {"walking on", kPatrol, with({{11, 1, 1}, {816, 2, 5}}), walk,
       tail({{816, 2, 4}, {86, 2, 2064}})},
      {"stopping", kPatrol, with({{11, 1, 2}}), walk,
       tail({{172, 1, 2}, {11, 1, 3}, {86, 2, 2064}})},
      {"stopped, the animation running", kPatrol, with({{11, 1, 3}}), walk,
       tail({{86, 2, 2064}})},
      {"stopped, the animation ended", kPatrol, with({{11, 1, 3}, {167, 1, 0xFF}}), walk,
       tail({{11, 1, 4}, {86, 2, 2064}})},
      {"turned about", kPatrol, with({{11, 1, 4}, {68, 2, 0}}), walk,
       tail({{172, 1, 1}, {68, 2, 384}, {11, 1, 1}, {816, 2, 2}, {86, 2, 16}})},
      {"off its band: put back", kPatrol, with({{11, 1, 3}, {20, 2, uint16_t(-1279)}}), walk,
       [] {
         std::vector<field_value> w = {{86, 2, 2064}, {868, 2, 0}, {68, 2, 0}, {11, 1, 2}};
         // +20..+43 take +44..+67 (width 0: the byte as it was before).
         for (uint32_t i = 0; i < 24; ++i) w.push_back({20 + i, 0, 44 + i});
         w.push_back({22, 2, 0xFE00});
         w.push_back({32, 4, 0xFE000000});
         return w;
       }()},
      {"the player seen", kPatrol, with({{11, 1, 3}, {812, 2, 0x0060}}), walk,
       tail({{86, 2, 2064}, {812, 2, 0x0061}})},
      {"step 5", kPatrol, with({{11, 1, 5}}), walk, tail({{86, 2, 2064}})},
  };
  for (const auto& r : rows) run(r);
}

// The hop's set-up toward the player (its heading from the player's place)
// while fewer than three attacks were made, else to the floor's middle
// facing a ledge by bit 0 of +814, the shorter way round; its landing wait
// and nothing past it. The volley's draw and end, the climb's, the watch's
// steps past their last.
TEST_F(St14JumperStepTest, TheHopsSetUpAndTheActionsLastSteps) {
  answer_import("func_80031198", [](const port_test::import_call&) { return 1280u; });
  const std::vector<field_value> pos = {{20, 2, uint16_t(-200)}, {22, 2, uint16_t(-512)},
                                        {24, 2, 55}, {26, 2, 0x7788}};
  const auto with = [&](std::vector<field_value> more) {
    std::vector<field_value> out = pos;
    out.push_back({172, 1, 0x3C});
    out.push_back({167, 1, 0});
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const auto hop_start = [](uint32_t to_x, uint32_t from, uint32_t to) {
    return std::vector<field_value>{{872, 2, uint16_t(-200)}, {874, 2, uint16_t(-512)},
                                    {876, 2, 55},  {878, 2, 0x7788}, {880, 2, to_x},
                                    {882, 2, uint16_t(-512)},  {884, 2, 55},  {886, 2, 0x7788},
                                    {864, 2, from}, {866, 2, to}, {172, 1, 16}, {11, 1, 1},
                                    {816, 4, 0x001E001E}};
  };
  const action_frame rows[] = {
      {"hop toward the player", kHop,
       with({{11, 1, 0}, {86, 2, 1000}, {812, 2, 0x0080}, {870, 2, 2}}),
       {{"func_80031198", {kWork + 880, 0x800B51C4}}},
       hop_start(uint16_t(-200), 1000, 1280)},
      {"the fourth hop goes to the middle", kHop,
       with({{11, 1, 0}, {86, 2, 1000}, {812, 2, 0x0080}, {870, 2, 3}, {814, 2, 0x0010}}), {},
       hop_start(uint16_t(-512), 1000 + 4096, 3072)},
      {"to the middle, facing left the other way round", kHop,
       with({{11, 1, 0}, {86, 2, 3500}, {812, 2, 0x0000}, {870, 2, 0}, {814, 2, 0x0001}}), {},
       hop_start(uint16_t(-512), 3500, 1024 + 4096)},
      {"hop landing", kHop, with({{11, 1, 3}, {812, 2, 0x0040}}), {}, {}},
      {"hop landed", kHop, with({{11, 1, 3}, {812, 2, 0x0040}, {167, 1, 0xFF}}), {},
       {{812, 2, 0x0041}}},
      {"hop, step 4", kHop, with({{11, 1, 4}, {167, 1, 0xFF}}), {}, {}},
      {"hop rising, speed 0: the fall's animation", kHop,
       with({{11, 1, 2}, {70, 2, 0}, {816, 2, 5}, {818, 2, 30}, {872, 2, 300}, {880, 2, 300},
             {864, 2, 1000}, {866, 2, 1000}}),
       {{"func_8002FEA4", {kWork, 0, 64, 0}}},
       {{70, 2, 64}, {172, 1, 18}, {816, 2, 4}, {20, 2, 300}, {86, 2, 1000}}},
      {"hop rising, speed -1", kHop,
       with({{11, 1, 2}, {70, 2, uint16_t(-1)}, {816, 2, 5}, {818, 2, 30}, {872, 2, 300},
             {880, 2, 300}, {864, 2, 1000}, {866, 2, 1000}}),
       {{"func_8002FEA4", {kWork, 0, 63, 0}}},
       {{70, 2, 63}, {816, 2, 4}, {20, 2, 300}, {86, 2, 1000}}},
      {"volley draws", kVolley, with({{11, 1, 0}}), {}, {{11, 1, 1}, {172, 1, 5}}},
      {"volley drawing", kVolley, with({{11, 1, 1}}), {}, {}},
      {"volley lowering", kVolley, with({{11, 1, 3}, {812, 2, 0x0040}}), {}, {}},
      {"volley done", kVolley, with({{11, 1, 3}, {812, 2, 0x0040}, {167, 1, 0xFF}}), {},
       {{812, 2, 0x0041}}},
      {"volley, step 4", kVolley, with({{11, 1, 4}, {167, 1, 0xFF}}), {}, {}},
      {"climb, step 5", 0x8010D1E4, with({{11, 1, 5}, {167, 1, 0xFF}}), {}, {}},
  };
  for (const auto& r : rows) run(r);
  // The watch's end: the player noted (0x080) only when the detection
  // record reached it (0x020), faced (0x100) only then and with bit 1 of
  // the sight test.
  const struct {
    uint16_t flags;
    uint32_t sight;
    uint16_t after;
  } ends[] = {{0x0040, 2, 0x0041}, {0x0060, 2, 0x01E1}, {0x0060, 0, 0x00E1}};
  for (const auto& e : ends) {
    facing = e.sight;
    action_frame end = {"watch, its end", kWatch,
                        with({{11, 1, 2}, {86, 2, 700}, {812, 2, e.flags}}),
                        {{"func_80030418", {kWork, 0x800B51B0}}},
                        {{812, 2, e.after}}};
    if (e.sight == 0) end.writes.push_back({86, 2, 708});
    for (uint32_t i = 0; i < 8; ++i) end.writes.push_back({196 + i, 0, 384 + i});
    run(end);
  }
  // The watch faces the player in every frame, also past its last step.
  facing = 0;
  action_frame watch = {"watch, step 3", kWatch, with({{11, 1, 3}, {86, 2, 700}}),
                        {{"func_80030418", {kWork, 0x800B51B0}}}, {{86, 2, 708}}};
  for (uint32_t i = 0; i < 8; ++i) watch.writes.push_back({196 + i, 0, 384 + i});
  run(watch);
}

// The frame's animation after the mode's routine: another animation asked
// for starts at frame 0; the same one ticks while flag 0x010 is set, else
// it starts again at the current frame number +164. Death's steps end at 1.
TEST_F(St14JumperStepTest, TheFramesAnimationAndDeathsLastStep) {
  poke32(kModes + 4, kNop);
  const struct {
    const char* what;
    uint8_t asked;
    uint16_t flags;
    port_test::expected_call anim;
  } rows[] = {
      {"asked for 7", 7, 0x0000, {"func_800322A8", {kWork, 7, 0}}},
      {"the same, animating", 0, 0x0010, {"func_80032488", {kWork}}},
      {"the same, held", 0, 0x0000, {"func_800322A8", {kWork, 5, 9}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    by_address = [&](const port_test::address_call&) {
      if (r.asked) poke8(kWork + 172, r.asked);
      return 0u;
    };
    fill_pattern(kWork, 960);
    put_fields(kWork, {{8, 1, 1}, {164, 1, 9}, {172, 1, 5}, {812, 2, r.flags}});
    expect_calls({{"rand"}, {kNop, {kWork}}, r.anim});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(kMain, kWork);
    // The frame's copies, the index at its start, the random word, grey,
    // and the index the state routine asked for.
    std::vector<field_value> fields = start_copies(before);
    fields.push_back({173, 1, 5});
    fields.push_back({350, 2, 0x4210});
    fields.push_back({814, 2, uint16_t(random)});
    if (r.asked) fields.push_back({172, 1, r.asked});
    EXPECT_TRUE(writes_only(kWork, before, fields));
    EXPECT_EQ(peek8(kWork + 173), 5u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek16(kWork + 814), uint16_t(random));
  }
  run({"death, step 2", 0x8010C9CC, {{8, 1, 2}, {11, 1, 2}, {70, 2, 40}}, {}, {}});
}

// The patrol: a leg of 65535 % 60 + 30 = 45 frames; k = 15 stops it with
// speed 0, and it does not move while it turns about. Each frame turns the
// heading by the turn (kept to 12 bits), walks, tests the ground ahead and
// forces the ledge's height.
TEST_F(St14LedgeJumperTest, ThePatrolsTimerAndStop) {
  put_halves(kWork + 20, {-2000, -512, 300});
  poke16(kWork + 814, 65535);
  poke16(kWork + 68, 384);
  poke16(kWork + 86, 4090);
  poke16(kWork + 868, 40);
  poke16(kWork + 812, 0x0040);
  poke8(kWork + 167, 0);  // the animation runs
  poke32(kWork + 32, 0x12345678);
  const auto walk = [](uint32_t speed) {
    return std::vector<port_test::expected_call>{
        {"func_8002FEA4", {kWork, speed, 0, 0}},
        {"func_80048EA4", {port_test::any_word, 0, 0, 0x20}},
        {"func_80048EA4", {kWork + 20, 0, 0, 0x20}}};
  };
  const auto frame = [&](uint32_t speed, std::vector<field_value> fields) {
    fields.push_back({22, 2, 0xFE00});
    fields.push_back({32, 4, 0xFE000000});
    expect_calls(walk(speed));
    expect_effect(kWork, fields);
    call(kPatrol, kWork);
  };
  frame(384, {{11, 1, 1}, {816, 2, 45}, {86, 2, 34}});
  EXPECT_EQ(peek16(kWork + 816), 45u);
  poke16(kWork + 816, 1);
  poke16(kWork + 814, 15);
  frame(0, {{816, 2, 0}, {68, 2, 0}, {868, 2, 0}, {11, 1, 2}});
  EXPECT_EQ(peek8(kWork + 11), 2u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  frame(0, {{172, 1, 2}, {11, 1, 3}});
  frame(0, {});
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(peek_s16(kWork + 22), -512);
  EXPECT_EQ(peek32(kWork + 32), 0xFE000000u);
  EXPECT_EQ(peek16(kWork + 86), 34u);
}

// The drop's set-up: near the floor it first runs up away from it; at the
// ledges' far ends it turns toward the floor at once; the turn from the
// heading it has to the target the shorter way round (a difference of
// 2048 or more is taken past the seam), over 30 frames.
TEST_F(St14LedgeJumperTest, TheDropsRunUpByTheLedgesEnds) {
  const struct {
    int16_t x;
    uint32_t heading, step, target, from, to;
  } cases[] = {{1024, 1024, 1, 3072, 1024 + 4096, 3072}, {1024, 1025, 1, 3072, 1025, 3072},
               {1025, 3072, 5, 1024, 3072, 1024 + 4096}, {1025, 3071, 5, 1024, 3071, 1024},
               {-512, 3000, 1, 3072, 3000, 3072},        {-513, 1000, 1, 1024, 1000, 1024},
               {-2048, 100, 1, 1024, 100, 1024},         {-2049, 3072, 5, 3072, 3072, 3072}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.heading);
    poke8(kWork + 11, 0);
    put_halves(kWork + 20, {c.x, -512, 300});
    poke16(kWork + 86, uint16_t(c.heading));
    poke32(kWork + 816, 0x12345678);
    expect_calls({});
    // Animation 1, the step, the timer and duration 30 in one store, the
    // turn's start and target.
    expect_effect(kWork, {{172, 1, 1}, {11, 1, c.step}, {816, 4, 0x001E001E},
                          {864, 2, c.from}, {866, 2, c.to}});
    call(kDrop, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.step);
    EXPECT_EQ(peek_s16(kWork + 866) & 0xFFF, int(c.target));
    EXPECT_EQ(peek32(kWork + 816), 0x001E001Eu);
  }
}

// The fall ends on the floor's middle at (-512, -1) whatever its path: the
// vertical speed grows by 64 each frame with the move, and from y = -1 on
// it lands.
TEST_F(St14LedgeJumperTest, TheDropLandsOnTheFloorsMiddle) {
  const struct {
    int16_t y;
    bool lands;
  } cases[] = {{-2, false}, {-1, true}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    poke8(kWork + 11, 9);
    put_halves(kWork + 20, {-700, c.y, 40});
    poke16(kWork + 68, 512);
    poke16(kWork + 70, 0);  // as the take-off's end leaves it
    poke32(kWork + 28, 0x12345678);
    poke32(kWork + 32, 0x9ABCDEF0);
    poke32(kWork + 72, 0x0BADF00D);
    expect_calls({{"func_8002FEA4", {kWork, 512, 64, 0}}});
    if (c.lands) {
      expect_effect(kWork, {{172, 1, 11}, {20, 2, uint16_t(-512)}, {22, 2, 0xFFFF}, {70, 2, 0},
                            {11, 1, 10}, {28, 4, 0xFE000000}, {32, 4, 0xFFFF0000}, {72, 4, 0}});
    } else {
      expect_effect(kWork, {{70, 2, 64}});
    }
    call(kDrop, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.lands ? 10u : 9u);
    if (c.lands) {
      expect_svector(kWork + 20, -512, -1, 40);
      EXPECT_EQ(peek32(kWork + 28), 0xFE000000u);
      EXPECT_EQ(peek32(kWork + 32), 0xFFFF0000u);
      EXPECT_EQ(peek8(kWork + 172), 11u);
      EXPECT_EQ(peek16(kWork + 70), 0u);
    }
  }
}

// The hop to the middle: 30 frames rising from -1024 + 64 by 64 a frame,
// x stepping from its start to -512 and the heading from 1000 to 1024,
// the fall's animation once the speed is 0 or more, the start's height
// and z at the end with the 16.16 place.
TEST_F(St14LedgeJumperTest, TheHopToTheMiddleTakes30Frames) {
  put_halves(kWork + 20, {-200, -1, 55, 0x6E5D});
  poke16(kWork + 86, 1000);
  poke16(kWork + 814, 1);
  poke16(kWork + 812, 0x0040);
  poke8(kWork + 167, 0);  // the crouch runs
  expect_calls({});
  // Start and target points (x -512), the turn 1000 to 1024, animation
  // 16, step 1, timer and duration 30.
  expect_effect(kWork, {{872, 2, uint16_t(-200)}, {874, 2, 0xFFFF}, {876, 2, 55},
                        {878, 2, 0x6E5D}, {880, 2, uint16_t(-512)}, {882, 2, 0xFFFF},
                        {884, 2, 55}, {886, 2, 0x6E5D}, {864, 2, 1000}, {866, 2, 1024},
                        {172, 1, 16}, {11, 1, 1}, {816, 4, 0x001E001E}});
  call(kHop, kWork);
  EXPECT_EQ(peek_s16(kWork + 866), 1024);
  poke8(kWork + 167, 0xFF);
  expect_calls({{"Sound_call2", {404, kWork + 20}}});
  expect_effect(kWork, {{70, 2, uint16_t(-1024)}, {172, 1, 17}, {11, 1, 2}});
  call(kHop, kWork);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{404});
  import_calls.clear();
  poke32(kWork + 28, 0x12345678);
  poke32(kWork + 32, 0x9ABCDEF0);
  poke32(kWork + 36, 0x0BADF00D);
  int frames = 0;
  int32_t v = -1024;
  while (peek8(kWork + 11) == 2 && frames < 40) {
    poke16(kWork + 22, uint16_t(-300));  // where the move took it
    ++frames;
    const int32_t t = 30 - frames;
    const bool falling = v >= 0;
    v += 64;
    std::vector<field_value> fields = {
        {70, 2, uint16_t(v)}, {816, 2, uint16_t(t)},
        {20, 2, uint16_t(((30 - t) * -512 + t * -200) / 30)},
        {86, 2, uint16_t(((30 - t) * 1024 + t * 1000) / 30)}};
    if (falling) fields.push_back({172, 1, 18});
    if (t == 0) {
      for (field_value f : std::vector<field_value>{
               {172, 1, 19}, {11, 1, 3}, {20, 2, uint16_t(-512)}, {22, 2, 0xFFFF},
               {24, 2, 55}, {26, 2, 0x6E5D}, {86, 2, 1024}, {28, 4, 0xFE000000},
               {32, 4, 0xFFFF0000}, {36, 4, 55u << 16}})
        fields.push_back(f);
    }
    expect_calls({{"func_8002FEA4", {kWork, 0, uint32_t(v), 0}}});
    expect_effect(kWork, merged({fields}));
    call(kHop, kWork);
    if (frames == 15) {
      EXPECT_EQ(peek_s16(kWork + 20), -356) << "(15 x -512 + 15 x -200) / 30";
    }
  }
  EXPECT_EQ(frames, 30);
  std::vector<int32_t> rise;
  for (int r = -960; rise.size() < 30; r += 64) rise.push_back(r);
  EXPECT_EQ(vertical_moves(), rise);
  expect_svector(kWork + 20, -512, -1, 55);
  EXPECT_EQ(peek_s16(kWork + 86), 1024);
  EXPECT_EQ(peek32(kWork + 28), 0xFE000000u);
}

// The volley fires three shots over its 60 frames (at the timer's 48, 32
// and 16), each with sound 403, also when no 268-byte work is free; each
// frame it faces the player with cone 2, turning by 16.
TEST_F(St14LedgeJumperTest, TheVolleyFiresThree) {
  std::vector<std::vector<uint32_t>> tests;
  answer_import("func_80030418", [&](const port_test::import_call& c) {
    tests.push_back({peek16(c.args[2]), peek16(c.args[2] + 2), peek16(c.args[2] + 4)});
    return 1u;  // to its left: turning back
  });
  put_words(0x800B5558, {0x01F4FF38, 0x0000FE70});
  poke8(kWork + 11, 1);
  poke8(kWork + 167, 0xFF);
  poke16(kWork + 86, 40);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 6}, {11, 1, 2}, {816, 2, 60}});
  call(kVolley, kWork);
  EXPECT_EQ(peek16(kWork + 816), 60u);
  uint32_t heading = 40;
  for (uint32_t t = 60; t >= 1; --t) {
    SCOPED_TRACE(t);
    heading = (heading - 16) & 0xFFF;
    std::vector<port_test::expected_call> calls = {
        {"func_80030418", {kWork, 0x800B51B0, port_test::any_word, port_test::any_word}}};
    if ((t & 15) == 0) {
      calls.push_back({"func_80031518"});
      calls.push_back({"Sound_call2", {403, kWork + 20}});
    }
    expect_calls(calls);
    // The aim points (part 0's; the player's its point +936), the heading,
    // the timer; at its end step 3 and animation 7.
    std::vector<field_value> fields = {{86, 2, heading}, {816, 2, t - 1}};
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    if (t == 1) fields.insert(fields.end(), {{11, 1, 3}, {172, 1, 7}});
    expect_effect(kWork, fields);
    expect_effect(0x800B5274, 8, {{0, 4, 0x01F4FF38}, {4, 4, 0x0000FE70}});
    call(kVolley, kWork);
  }
  EXPECT_EQ(tests, std::vector<std::vector<uint32_t>>(60, {2, 9, 4}));
  EXPECT_EQ(calls_of("func_80031518").size(), 3u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{403, 403, 403}));
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(peek8(kWork + 172), 7u);
}

// The watch ends on its 32nd frame, noting the player seen and faced; each
// frame it faces the player with cone 2, turning by 8 while the player is
// not ahead.
TEST_F(St14LedgeJumperTest, TheWatchLasts32Frames) {
  std::vector<std::vector<uint32_t>> tests;
  answer_import("func_80030418", [&](const port_test::import_call& c) {
    tests.push_back({peek16(c.args[2]), peek16(c.args[2] + 2), peek16(c.args[2] + 4)});
    return facing;
  });
  put_words(0x800B5558, {0x01F4FF38, 0x0000FE70});
  poke16(kWork + 812, 0x020);
  poke16(kWork + 86, 4080);
  poke16(kWork + 816, 0x5555);
  uint32_t heading = 4080;
  int frames = 0;
  while (!(flags() & 1) && frames < 40) {
    ++frames;
    SCOPED_TRACE(frames);
    facing = frames == 32 ? 2 : 0;  // ahead only on the last frame
    if (facing == 0) heading = (heading + 8) & 0xFFF;
    std::vector<field_value> fields = {{86, 2, heading}};
    for (uint32_t i = 0; i < 8; ++i) fields.push_back({196 + i, 1, peek8(kWork + 384 + i)});
    if (frames == 1) {
      fields.insert(fields.end(), {{172, 1, 0}, {11, 1, 1}, {816, 2, 30}});
    } else if (frames <= 31) {
      fields.push_back({816, 2, uint32_t(31 - frames)});
      if (frames == 31) fields.push_back({11, 1, 2});
    } else {
      fields.push_back({812, 2, 0x1A1});
    }
    expect_calls(
        {{"func_80030418", {kWork, 0x800B51B0, port_test::any_word, port_test::any_word}}});
    expect_effect(kWork, fields);
    expect_effect(0x800B5274, 8, {{0, 4, 0x01F4FF38}, {4, 4, 0x0000FE70}});
    call(kWatch, kWork);
  }
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(flags(), 0x1A1u);
  EXPECT_EQ(tests, std::vector<std::vector<uint32_t>>(32, {2, 9, 4}));
}

// Any difference of the ground's height 256 ahead along z blocks, and so
// does a place outside the ledges' bands.
TEST_F(St14LedgeJumperTest, TheBlockedTest) {
  const struct {
    int16_t x, heading;
    int32_t probe_z;
    uint32_t height;
    uint32_t blocked;
  } cases[] = {
      {-2000, 2048, 356, 0, 0}, {-2000, 2048, 356, 1, 1},      {-2000, 0, -156, 0xFFFF, 1},
      {-2000, 1023, 356, 1, 0}, {-4353, 2048, 356, 0, 1},      {-1279, 2048, 356, 0, 1},
      {256, 2048, 356, 0, 0},   {3329, 2048, 356, 0, 1},       {-600, 2048, 356, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    put_halves(kWork + 20, {c.x, -512, 100});
    poke16(kWork + 86, uint16_t(c.heading));
    probe_z = c.probe_z;
    probe_height = c.height;
    expect_calls({{"func_80048EA4", {port_test::any_word, 0, 0, 0x20}},
                  {"func_80048EA4", {kWork + 20, 0, 0, 0x20}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kBlocked, kWork), c.blocked);
  }
}

}  // namespace st14_ledge_jumper_test
