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
    empty_sound_queue();
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 30, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 8, 10);   // 160 HP
    poke8(kRecord + 9, 10);   // recoil at 40
    poke8(kRecord + 10, 0x21);
    poke8(kRecord + 11, 0x42);
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_free; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return facing; });
    answer_import("func_80048EA4", [this](const port_test::import_call& c) {
      return uint32_t(int32_t(peek_s16(c.args[0] + 4)) == probe_z ? probe_height : 0);
    });
    record({"func_8003648C", "func_800322A8", "func_80032488", "func_800341BC", "func_8002FEA4",
            "func_80031518", "func_80031824", "func_80047148", "func_80031198", "func_80036470",
            "func_80036478", "func_8002F9C4", "Sound_call2"});
    fill(kWork, 960, 0);
    fill(kFx, 72, 0);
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
    fill(kWork, 960, 0x5A);
    poke16(kWork + 86, c.heading);
    put_words(kWork + 384, {0x11223344, 0x55667788});
    put_words(0x800B5558, {0x99AABBCC, 0xDDEEFF01});
    std::vector<uint32_t> args, record;
    answer_import("func_80030418", [&](const port_test::import_call& call) {
      args.assign(call.args.w, call.args.w + 4);
      record = {peek16(call.args[2]), peek16(call.args[2] + 2), peek16(call.args[2] + 4)};
      return c.flags;
    });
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
  call(kInit, kWork);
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
    fill(kWork + 100, 800, 0);
    import_calls.clear();
    fill(kFx, 72, 0);
    poke8(kWork + 8, 1);
    poke16(kWork + 20, uint16_t(c.x));
    poke16(kWork + 110, 100);
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 812, 0x006);
    poke32(kWork + 832, c.hit);
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), c.hp);
    EXPECT_EQ(peek16(kWork + 350), c.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(args_of("Sound_call2"), c.flash ? std::vector<uint32_t>{160} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kWork + 8), c.mode);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(peek16(kFx + 2), c.mode == 2 ? 0x4280u : 0u);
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
    fill(kFx, 72, 0);
    import_calls.clear();
    put_halves(kWork + 20, {c.to, -300, 77});
    poke16(kWork + 44, uint16_t(c.from));
    poke8(kWork + 9, 3);
    poke16(kWork + 812, 0x001);
    poke32(kWork + 832, 0x5);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kWork + 9, c.from);
    poke16(kWork + 812, c.flags);
    poke16(kWork + 870, uint16_t(c.count));
    poke32(kWork + 128, c.dist);
    poke16(kWork + 814, uint16_t(c.random));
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
    call(kMain, kWork);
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
    fill(kWork + 820, 12, 0x6B);
    poke8(kWork + 9, c.sub);
    poke8(kWork + 11, c.step);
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

// The patrol: a leg of 65535 % 60 + 30 = 45 frames; k = 15 stops it with
// speed 0, and it does not move while it turns about.
TEST_F(St14LedgeJumperTest, ThePatrolsTimerAndStop) {
  put_halves(kWork + 20, {-2000, -512, 0});
  poke16(kWork + 814, 65535);
  poke16(kWork + 68, 384);
  call(kPatrol, kWork);
  EXPECT_EQ(peek16(kWork + 816), 45u);
  poke16(kWork + 816, 1);
  poke16(kWork + 814, 15);
  call(kPatrol, kWork);
  EXPECT_EQ(peek8(kWork + 11), 2u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  import_calls.clear();
  call(kPatrol, kWork);
  call(kPatrol, kWork);
  for (const auto& c : calls_of("func_8002FEA4")) EXPECT_EQ(c.args[1], 0u);
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(peek_s16(kWork + 22), -512);
  EXPECT_EQ(peek32(kWork + 32), 0xFE000000u);
}

// The drop: near the floor it first runs up away from it; at the ledges'
// far ends it turns toward the floor at once.
TEST_F(St14LedgeJumperTest, TheDropsRunUpByTheLedgesEnds) {
  const struct {
    int16_t x;
    uint32_t step;
    int16_t target;
  } cases[] = {{1024, 1, 3072}, {1025, 5, 1024}, {-2048, 1, 1024}, {-2049, 5, 3072}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    poke8(kWork + 11, 0);
    poke16(kWork + 20, uint16_t(c.x));
    poke16(kWork + 86, uint16_t(c.target));
    call(kDrop, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.step);
    EXPECT_EQ(peek_s16(kWork + 866), c.target);
    EXPECT_EQ(peek32(kWork + 816), 0x001E001Eu);
  }
}

// The fall ends on the floor's middle at (-512, -1) whatever its path.
TEST_F(St14LedgeJumperTest, TheDropLandsOnTheFloorsMiddle) {
  poke8(kWork + 11, 9);
  put_halves(kWork + 20, {-700, -2, 40});
  call(kDrop, kWork);
  EXPECT_EQ(peek8(kWork + 11), 9u) << "still above the floor";
  poke16(kWork + 22, 3);
  call(kDrop, kWork);
  EXPECT_EQ(peek8(kWork + 11), 10u);
  expect_svector(kWork + 20, -512, -1, 40);
  EXPECT_EQ(peek32(kWork + 28), 0xFE000000u);
  EXPECT_EQ(peek32(kWork + 32), 0xFFFF0000u);
  EXPECT_EQ(peek8(kWork + 172), 11u);
  EXPECT_EQ(peek16(kWork + 70), 0u);
}

// The hop to the middle: 30 frames rising from -1024 + 64 by 64 a frame,
// x stepping from its start to -512, the start's height and z at the end.
TEST_F(St14LedgeJumperTest, TheHopToTheMiddleTakes30Frames) {
  put_halves(kWork + 20, {-200, -1, 55});
  poke16(kWork + 86, 1000);
  poke16(kWork + 814, 1);
  call(kHop, kWork);
  EXPECT_EQ(peek_s16(kWork + 866), 1024);
  poke8(kWork + 167, 0xFF);
  call(kHop, kWork);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{404});
  import_calls.clear();
  int frames = 0;
  while (peek8(kWork + 11) == 2 && frames < 40) {
    poke16(kWork + 22, uint16_t(-300));
    call(kHop, kWork);
    ++frames;
    if (frames == 15) {
      EXPECT_EQ(peek_s16(kWork + 20), -356) << "(15 x -512 + 15 x -200) / 30";
    }
  }
  EXPECT_EQ(frames, 30);
  std::vector<int32_t> rise;
  for (int v = -960; rise.size() < 30; v += 64) rise.push_back(v);
  EXPECT_EQ(vertical_moves(), rise);
  expect_svector(kWork + 20, -512, -1, 55);
  EXPECT_EQ(peek_s16(kWork + 86), 1024);
  EXPECT_EQ(peek32(kWork + 28), 0xFE000000u);
}

// The volley fires three shots over its 60 frames, each with sound 403,
// also when no 268-byte work is free.
TEST_F(St14LedgeJumperTest, TheVolleyFiresThree) {
  facing = 2;
  poke8(kWork + 11, 1);
  poke8(kWork + 167, 0xFF);
  call(kVolley, kWork);
  EXPECT_EQ(peek16(kWork + 816), 60u);
  for (int i = 0; i < 60; ++i) call(kVolley, kWork);
  EXPECT_EQ(calls_of("func_80031518").size(), 3u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{403, 403, 403}));
  EXPECT_EQ(peek8(kWork + 11), 3u);
  EXPECT_EQ(peek8(kWork + 172), 7u);
}

// The watch ends on its 32nd frame, noting the player seen and faced.
TEST_F(St14LedgeJumperTest, TheWatchLasts32Frames) {
  facing = 2;
  poke16(kWork + 812, 0x020);
  int frames = 0;
  while (!(flags() & 1) && frames < 40) {
    call(kWatch, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(flags(), 0x1A1u);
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
    EXPECT_EQ(call(kBlocked, kWork), c.blocked);
  }
}

}  // namespace st14_ledge_jumper_test
