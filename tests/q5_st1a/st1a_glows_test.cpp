// Stage 1A's class-28 sprite effects through their entries: the glow rows'
// delays, sinking curve and listed sprites (a full sprite list skips a
// sprite); the squash puff's offset row and cells; the step glow's end by
// the event step; the attached glow's place toward the camera, its fade and
// its parent's height; the cast glow's push toward the first actor, its
// angle tables by cut, and an empty cast slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"
#include "tests/stage_common/matrix_standins.h"

namespace st1a_glows_test {

constexpr uint32_t kWork = 0x800A3B40 + 72 * 5;
constexpr uint32_t kParent = 0x800BF118 + 80 * 3;  // an 80-byte work
constexpr uint32_t kActor = 0x8009F108 + 960 * 2;
constexpr uint32_t kParentSlot = 0x23;
constexpr uint32_t kList = 0x80190000;  // listed sprites handed out
constexpr uint32_t kEventCut = 0x800C4C50, kEventStep = 0x800C4C51, kCastSlot0 = 0x800C4C6C;
constexpr uint32_t kCameraX = 0x800A39F0, kCameraZ = 0x800A39F8;

// Entries.
constexpr uint32_t kPuffInit = 0x8012941C, kPuffStep = 0x80129544;
constexpr uint32_t kRowsInit = 0x801295FC, kRowsWait = 0x80129648, kRowsSink = 0x80129670;
constexpr uint32_t kStepInit = 0x8012984C, kStepStep = 0x80129990;
constexpr uint32_t kAttachedInit = 0x80129A60, kAttachedFollow = 0x80129AE0, kAttachedFade = 0x80129B7C;
constexpr uint32_t kCastInit = 0x80129D64, kCastFollow = 0x80129DCC, kCastFade = 0x80129E68;

using Base = matrix_standins::WithMatrices<st1a_foes_fixture::St1aFoesTest>;

class St1aGlowTest : public Base {
 protected:
  St1aGlowTest() {
    // The sprite list the allocator hands out, 40-byte records from kList.
    for (uint32_t k = 0; k < 64; ++k) declare_work(kList + 40 * k, 40);
    answer_import("func_80036294", [](const port_test::import_call& c) {
      return c.args[0] == kParentSlot ? kParent : 0u;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (handed >= list_room) return 0u;
      return kList + 40 * handed++;
    });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("ratan2", [](const port_test::import_call& c) {
      const double a = std::atan2(double(int32_t(c.args[0])), double(int32_t(c.args[1])));
      return uint32_t(std::lround(a * 2048.0 / 3.141592653589793));
    });
    record({"func_80031988"});
    fill(kWork, 72, 0);
    fill(kParent, 80, 0);
    fill(kActor, 960, 0);
    poke8(kWork, 1);
    poke8(kWork + 12, kParentSlot);
    poke8(kParent, 1);
    put_svector(kParent + 56, 1000, 0, 2000);
  }
  uint32_t state() { return peek8(kWork + 8); }
  std::vector<uint32_t> releases() { return args_of("func_80031988"); }

  uint32_t handed = 0, list_room = 256, random = 0;

  // The glows as the game plays them, run on a copy of the work
  // with the stand-ins' answers (the parent by its slot, the geometry's
  // rsin, rcos and ratan2): the calls of a call and its whole effect.
  struct model : st1a_work_model::work_model<St1aGlowTest> {
    // The sprite-list entries the call fills, with their fields.
    std::vector<std::pair<uint32_t, std::vector<field_value>>> listed{};
    uint32_t parent() {
      calls.push_back({"func_80036294", {uint32_t(int8_t(w[12]))}});
      return int8_t(w[12]) == int32_t(kParentSlot) ? kParent : 0u;
    }
    int32_t trig(uint32_t a, bool cosine) {
      calls.push_back({cosine ? "rcos" : "rsin", {a}});
      return matrix_standins::trig(a, cosine);
    }
    uint32_t atan(int32_t y, int32_t x) {
      calls.push_back({"ratan2", {uint32_t(y), uint32_t(x)}});
      return uint32_t(std::lround(std::atan2(double(y), double(x)) * 2048.0 / 3.141592653589793));
    }
    void cell(uint32_t table, uint32_t row) {
      w[34] = uint8_t(t->peek8(table + 2 * row));
      w[35] = uint8_t(t->peek8(table + 2 * row + 1));
    }
    void at_parent(uint32_t p) {
      for (uint32_t k = 0; k < 3; ++k) s16(28 + 2 * k, t->peek_s16(p + 56 + 2 * k));
    }
    void attached_place() {
      const uint32_t p = parent();
      at_parent(p);
      const int32_t x = g16(28), z = g16(32);
      const uint32_t a = atan(int16_t(t->peek32(kCameraX)) - x, int16_t(t->peek32(kCameraZ)) - z) & 0xFFF;
      s16(30, g16(30) - 230);
      s16(28, x + ((trig(a, false) * 60) >> 12));
      s16(32, z + ((trig(a, true) * 60) >> 12));
      cell(0x80138D5C, w[15]);
      s32(24, 0x2E000000u | uint32_t(w[11]) * 0x080808);
    }
    void cast_place() {
      const uint32_t p = parent();
      at_parent(p);
      const uint32_t row = 0x80138DE8 + 8 * uint32_t(int8_t(w[14]));
      s16(30, g16(30) - t->peek_s16(row + 4));
      const uint32_t actor = t->peek32(kCastSlot0);
      if (actor && (t->peek8(actor) & 1)) {
        const int32_t x = g16(28), z = g16(32);
        const uint32_t a = atan(t->peek_s16(actor + 20) - x, t->peek_s16(actor + 24) - z) & 0xFFF;
        const int32_t d = t->peek_s16(row + 2);
        s16(28, x + ((trig(a, false) * d) >> 12));
        s16(32, z + ((trig(a, true) * d) >> 12));
      }
      cell(0x80138D6C, w[15]);
      s16(36, t->peek_s16(row));
      s16(38, int32_t(t->peek16(0x80138DC8 + 4 * uint32_t(int8_t(w[13])))));
      const uint32_t grey = 6 * w[11];
      s32(24, 0x2E000000u | grey | grey << 8 | grey << 16);
      s32(20, 0x3DC0002E);
      const uint32_t cuts = t->peek16(kEventCut);
      if (cuts == 0x1B00 || cuts == 0x1C00)
        s16(38, int32_t(t->peek16(0x80138DD8 + 4 * uint32_t(int8_t(w[13])))));
    }
    void follow(bool cast) {
      const uint32_t p = parent();
      if (cast) {
        cast_place();
      } else {
        attached_place();
      }
      const int32_t next = int8_t(w[15] + 1);
      w[15] = uint8_t(next < (cast ? 3 : 8) ? next : 0);
      if (!(t->peek8(p) & 1)) {
        calls.push_back({"func_80031988", {kWork}});
        return;
      }
      if (t->peek_s16(p + 58) != 0) w[8] = 2;
      if (cast) {
        const uint32_t actor = t->peek32(kCastSlot0);
        if (actor == 0 || !(t->peek8(actor) & 1)) w[8] = 2;
      }
    }
    void fade(bool cast) {
      parent();
      if (cast) {
        cast_place();
      } else {
        attached_place();
      }
      const uint32_t c = w[11];
      w[11] = uint8_t(c - 2);
      if (c == 2) calls.push_back({"func_80031988", {kWork}});
    }
    // Nine grey additive squares at z 512 across the room at the row's
    // height, one per entry the list still gives.
    void rows_draw() {
      uint32_t given = t->handed;
      for (int x = -200; x <= 200; x += 50) {
        calls.push_back({"func_8002D464", {}});
        if (given >= t->list_room) continue;
        listed.push_back({kList + 40 * given++,
                          {{4, 4, 0x2E202020}, {8, 2, uint32_t(x) & 0xFFFF},
                           {10, 2, uint32_t(g16(30)) & 0xFFFF}, {12, 4, 0x3D480040}, {16, 4, 0x200},
                           {20, 4, 0x002E005F}, {24, 4, 0x40}, {28, 4, 0x1F40}, {32, 4, 0},
                           {36, 4, 0x1F5F}}});
      }
    }
  };
  void run(uint32_t routine) {
    model md{{this, bytes(kWork, 72)}};
    switch (routine) {
      case kRowsInit:
        md.s32(8, 1);
        md.s32(28, 0xFF2C0000);
        md.s16(14, 0);
        md.s16(32, 392);
        md.s16(40, int8_t(md.w[13]) * 12 + 15);
        break;
      case kRowsWait: {
        const int32_t d = md.g16(40);
        md.s16(40, d - 1);
        if (d == 1) md.w[8] = 2;
        break;
      }
      case kRowsSink: {
        const int32_t t = md.g16(40);
        md.s16(30, -((md.trig(uint32_t(t * 16) & 0xFFFF, true) * 25) >> 9) - 200);
        md.rows_draw();
        md.s16(40, t + 1);
        if (t + 1 > 128) md.w[8] = 3;
        break;
      }
      case 0x80129714:
        md.rows_draw();
        break;
      case kPuffInit: {
        md.s16(14, 0);
        md.s32(8, 1);
        md.w[0] |= 2;
        md.w[13] = uint8_t(md.w[13] - 3);
        const uint32_t p = md.parent();
        const uint32_t row = 0x80138D24 + 6 * uint32_t(int8_t(md.w[13]));
        for (uint32_t k = 0; k < 3; ++k) md.s16(28 + 2 * k, peek_s16(row + 2 * k) + peek_s16(p + 56 + 2 * k));
        md.cell(0x80138D5C, md.w[15]);
        md.s32(20, 0x3D080029);
        md.s32(24, 0x2E808080);
        md.s16(36, 16);
        break;
      }
      case kPuffStep: {
        const uint32_t d = md.w[15];
        md.cell(0x80138D5C, d);
        md.w[15] = uint8_t(d + 1);
        if (int8_t(d + 1) > 7) md.w[8] = 2;
        break;
      }
      case kStepInit: {
        md.s32(8, 1);
        md.w[0] |= 2;
        const uint32_t k = uint32_t(int8_t(md.w[13]));
        md.w[15] = 0;
        md.w[14] = uint8_t(peek8(0x80138D54 + 4 * k + 2));
        const uint32_t p = md.parent();
        for (uint32_t i = 0; i < 3; ++i)
          md.s16(28 + 2 * i, peek_s16(0x80138D48 + 6 * k + 2 * i) + peek_s16(p + 20 + 2 * i));
        md.cell(0x80138D5C, 0);
        md.s32(20, 0x3DC00029);
        md.s32(24, 0x2E808080);
        md.s16(36, peek_s16(0x80138D54 + 4 * k));
        break;
      }
      case kStepStep: {
        const uint32_t d = md.w[15];
        md.cell(0x80138D5C, d);
        md.w[15] = uint8_t(int8_t(d + 1) < 8 ? d + 1 : 0);
        if (int32_t(int8_t(md.w[14])) != int32_t(peek8(kEventStep))) md.w[8] = 2;
        break;
      }
      case kAttachedInit:
        md.parent();
        md.w[14] = 0;
        md.s32(8, 0x10000001);
        md.w[0] |= 2;
        md.calls.push_back({"rand", {}});
        md.s16(36, 64);
        md.s32(20, 0x3DC00029);
        md.w[15] = uint8_t(random & 7);
        md.attached_place();
        break;
      case kAttachedFollow:
        md.follow(false);
        break;
      case kAttachedFade:
        md.fade(false);
        break;
      case kCastInit:
        md.parent();
        md.s32(8, 0x10000001);
        md.w[0] |= 0x22;
        md.calls.push_back({"rand", {}});
        md.w[15] = uint8_t(random & 1);
        md.cast_place();
        break;
      case kCastFollow:
        md.follow(true);
        break;
      case kCastFade:
        md.fade(true);
        break;
      case 0x80129BD8:
        md.attached_place();
        break;
      case 0x80129EC4:
        md.cast_place();
        break;
    }
    expect_calls(md.calls);
    expect_effect(kWork, st1a_work_model::changed<field_value>(bytes(kWork, 72), md.w));
    for (const auto& [a, f] : md.listed) expect_effect(a, f);
    call(routine, kWork);
  }
};

// Row k waits 12k + 15 frames: the wait that ends it is the last with
// state 1.
TEST_F(St1aGlowTest, GlowRowsWaitTwelveFramesARowAfterFifteen) {
  const struct {
    int8_t row;
    int32_t wait;
  } cases[] = {{0, 15}, {31, 387}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.row));
    poke8(kWork + 13, uint8_t(c.row));
    run(kRowsInit);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(peek32(kWork + 28), 0xFF2C0000u);
    EXPECT_EQ(peek_s16(kWork + 32), 392);
    for (int32_t i = 1; i < c.wait; ++i) run(kRowsWait);
    EXPECT_EQ(state(), 1u);
    run(kRowsWait);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(peek_s16(kWork + 40), 0);
  }
}

// Height -400 at t 0, -200 at t 64, 0 at t 128, which is also the last
// frame drawn.
TEST_F(St1aGlowTest, GlowRowsSinkAlongHalfACosine) {
  const struct {
    int16_t t;
    int32_t y;
    uint32_t next_state;
  } cases[] = {{0, -400, 2}, {64, -200, 2}, {127, 0, 2}, {128, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    poke8(kWork + 8, 2);
    poke16(kWork + 40, uint32_t(c.t));
    run(kRowsSink);
    if (c.t != 127) {
      EXPECT_EQ(peek_s16(kWork + 30), c.y);
    }
    EXPECT_EQ(peek_s16(kWork + 40), c.t + 1);
    EXPECT_EQ(state(), c.next_state);
  }
}

// Nine listed sprites from x -200 to 200 at the row's height; with four
// entries left in the frame the other five are skipped.
TEST_F(St1aGlowTest, GlowRowsListNineSpritesAndSkipThoseAFullListRefuses) {
  fill_pattern(kList, 40 * 9);
  poke8(kWork + 8, 2);
  poke16(kWork + 40, 64);
  run(kRowsSink);
  ASSERT_EQ(handed, 9u);
  EXPECT_EQ(words(kList, 10), (std::vector<uint32_t>{pattern_word_at(0), 0x2E202020, 0xFF38FF38, 0x3D480040, 0x200,
                                                      0x002E005F, 0x40, 0x1F40, 0, 0x1F5F}));
  EXPECT_EQ(peek32(kList + 40 * 8 + 8), 0xFF3800C8u);
  EXPECT_EQ(peek32(kList + 40 * 4 + 8), 0xFF380000u);

  handed = 0;
  list_room = 4;
  fill_pattern(kList, 40 * 9);
  const std::vector<uint8_t> fifth = bytes(kList + 40 * 4, 40);
  poke8(kWork + 8, 2);
  poke16(kWork + 40, 64);
  run(kRowsSink);
  EXPECT_EQ(calls_of("func_8002D464").size(), 18u);
  EXPECT_EQ(peek32(kList + 40 * 3 + 8), 0xFF38FFCEu);  // x -50
  EXPECT_EQ(bytes(kList + 40 * 4, 40), fifth) << "the list refused the fifth";
  EXPECT_EQ(state(), 2u);
}

// The rows' drawer at its own row: nine sprites at the drawn y, the work
// itself left as it was (the sink's counter and state are the sink's).
TEST_F(St1aGlowTest, TheRowsDrawerListsNineSpritesAndLeavesTheWork) {
  fill_pattern(kList, 40 * 9);
  poke8(kWork + 8, 2);
  poke16(kWork + 40, 64);
  const std::vector<uint8_t> work = bytes(kWork, 72);
  const int32_t y = peek_s16(kWork + 30);
  run(0x80129714);
  ASSERT_EQ(handed, 9u);
  for (uint32_t k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek32(kList + 40 * k + 4), 0x2E202020u);
    EXPECT_EQ(peek_s16(kList + 40 * k + 10), y);
  }
  EXPECT_EQ(peek32(kList + 8), uint32_t(uint16_t(-200)) | uint32_t(uint16_t(y)) << 16);
  EXPECT_EQ(peek_s16(kList + 40 * 8 + 8), 200);
  EXPECT_EQ(bytes(kWork, 72), work);
  EXPECT_TRUE(releases().empty());
}

// The spawner's +13 is the prop's subtype: 3 takes offset row 0, 8 row 5.
// The puff shows cell 0 twice, then cells 1 to 7, and asks for its release
// after the eighth step.
TEST_F(St1aGlowTest, SquashPuffTakesItsOffsetRowAndPlaysEightCells) {
  put_halves(0x80138D24, {1, 2, 3});
  put_halves(0x80138D24 + 30, {-10, -20, -30});
  for (uint32_t k = 0; k < 8; ++k) {
    poke8(0x80138D5C + 2 * k, 0x10 + k);
    poke8(0x80138D5C + 2 * k + 1, 0x20 + k);
  }
  const struct {
    uint32_t subtype;
    int32_t x, y, z;
  } cases[] = {{3, 1001, 2, 2003}, {8, 990, -20, 1970}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    poke8(kWork + 13, c.subtype);
    poke8(kWork + 8, 0);
    run(kPuffInit);
    EXPECT_EQ(peek8(kWork + 13), c.subtype - 3);
    expect_svector(kWork + 28, c.x, c.y, c.z);
    EXPECT_EQ(peek32(kWork + 20), 0x3D080029u);
    EXPECT_EQ(peek32(kWork + 24), 0x2E808080u);
    EXPECT_EQ(peek_s16(kWork + 36), 16);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
  }
  std::vector<uint32_t> cells{peek8(kWork + 34)};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(state(), 1u);
    run(kPuffStep);
    cells.push_back(peek8(kWork + 34));
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{0x10, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek_s16(kWork + 36), 16);
}

// The step glow lives while the event's step byte equals its row's; a row
// byte of 128 or more never does.
TEST_F(St1aGlowTest, StepGlowEndsWhenTheEventLeavesItsStep) {
  const struct {
    uint32_t row_step, event_step, state;
  } cases[] = {{5, 5, 1}, {5, 6, 2}, {0x80, 0x80, 2}, {0xFF, 0xFF, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row_step << " at " << c.event_step);
    poke8(kWork + 13, 1);
    put_halves(0x80138D54 + 4, {48});
    poke8(0x80138D54 + 6, c.row_step);
    put_halves(0x80138D48 + 6, {0, -100, 0});
    put_svector(kParent + 20, 300, -40, 500);
    poke8(kWork + 8, 0);
    run(kStepInit);
    expect_svector(kWork + 28, 300, -140, 500);
    EXPECT_EQ(peek_s16(kWork + 36), 48);
    EXPECT_EQ(peek32(kWork + 20), 0x3DC00029u);
    poke8(kEventStep, c.event_step);
    run(kStepStep);
    EXPECT_EQ(state(), c.state);
  }
}

// Camera straight behind the parent along +z: 230 above it and 60 toward
// the camera, grey 128 while following.
TEST_F(St1aGlowTest, AttachedGlowHangsAboveItsParentTowardTheCamera) {
  put_svector(kParent + 56, 1000, -50, 2000);
  poke32(kCameraX, 1000);
  poke32(kCameraZ, 2600);
  random = 0x1235;
  run(kAttachedInit);
  expect_svector(kWork + 28, 1000, -280, 2060);
  EXPECT_EQ(peek8(kWork + 15), 5u);
  EXPECT_EQ(peek32(kWork + 8), 0x10000001u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E808080u);
  EXPECT_EQ(peek32(kWork + 20), 0x3DC00029u);
  EXPECT_EQ(peek_s16(kWork + 36), 64);
  // The camera to the parent's right (+x): pulled 60 along +x.
  poke32(kCameraX, 1600);
  poke32(kCameraZ, 2000);
  run(kAttachedFollow);
  expect_svector(kWork + 28, 1060, -280, 2000);
  EXPECT_EQ(peek8(kWork + 15), 6u);
}

// The placing by its own entry: above the parent by 230, 60 toward the
// camera, its cell from the stage's row by +15 and its grey from the
// level +11; nothing else of the work changes.
TEST_F(St1aGlowTest, AttachedGlowPlaceByItsOwnEntry) {
  put_svector(kParent + 56, -1000, -50, 2000);
  poke32(kCameraX, 0xABCD0000u | uint16_t(-1000));
  poke32(kCameraZ, 0x12340000u | 1400);
  for (uint32_t i = 0; i < 8; ++i) put_halves(0x80138D5C + 2 * i, {int32_t(0x1100 * (i + 1))});
  fill(kWork, 72, 0x5C);
  poke8(kWork + 12, kParentSlot);
  poke8(kWork + 11, 5);
  poke8(kWork + 15, 3);
  std::vector<uint8_t> after = bytes(kWork, 72);
  run(0x80129BD8);
  expect_svector(kWork + 28, -1000, -280, 1940);
  EXPECT_EQ(peek16(kWork + 34), 0x4400u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E282828u);
  const std::vector<uint8_t> now = bytes(kWork, 72);
  for (uint32_t a : {24u, 25u, 26u, 27u, 28u, 29u, 30u, 31u, 32u, 33u, 34u, 35u}) after[a] = now[a];
  EXPECT_EQ(now, after);
  std::vector<std::string> order;
  for (const port_test::import_call& c : import_calls)
    if (std::string(c.name) != "func_80036294") order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"ratan2", "rsin", "rcos"}));
  EXPECT_EQ(args_of("ratan2", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("ratan2", 1), std::vector<uint32_t>{uint32_t(-600)});
}

// The cast glow's placing by its own entry: from the parent toward the
// first actor by its placement row (+14), raised by the row's lift, its
// cell by +15, size, angle by +13, grey 6L and its texture; nothing else.
TEST_F(St1aGlowTest, CastGlowPlaceByItsOwnEntry) {
  put_svector(kParent + 56, -1000, -50, 2000);
  poke32(kCastSlot0, kActor);
  poke8(kActor, 1);
  poke16(kEventCut, 0x0100);
  put_svector(kActor + 20, -1000, 300, 2900);
  for (int r = 0; r < 5; ++r) put_halves(0x80138DE8 + 8 * r, {30 + r, 100 + 10 * r, 60 + r, 0x7777});
  put_halves(0x80138D6C, {0x1010, 0x2020, 0x3030});
  put_words(0x80138DC8, {0x11110001, 0x22220002, 0x33330003, 0x44440004});
  fill(kWork, 72, 0x5C);
  poke8(kWork + 11, 4);
  poke8(kWork + 12, kParentSlot);
  poke8(kWork + 13, 2);
  poke8(kWork + 14, 3);
  poke8(kWork + 15, 1);
  std::vector<uint8_t> after = bytes(kWork, 72);
  run(0x80129EC4);
  expect_svector(kWork + 28, -1000, -50 - 63, 2000 + 130);
  EXPECT_EQ(peek16(kWork + 34), 0x2020u);
  EXPECT_EQ(peek_s16(kWork + 36), 33);
  EXPECT_EQ(peek16(kWork + 38), 3u);
  EXPECT_EQ(peek32(kWork + 24), 0x2E181818u);
  EXPECT_EQ(peek32(kWork + 20), 0x3DC0002Eu);
  const std::vector<uint8_t> now = bytes(kWork, 72);
  for (uint32_t a = 20; a < 40; ++a) after[a] = now[a];
  EXPECT_EQ(now, after);
  EXPECT_EQ(args_of("ratan2", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("ratan2", 1), std::vector<uint32_t>{900});
}

// A parent at height 0 keeps the glow following; any other height starts
// the fade, drawn at greys 128 down to 16, then the release.
TEST_F(St1aGlowTest, AttachedGlowFadesOnceItsParentLeavesTheFloor) {
  for (int32_t height : {0, -8, 12}) {
    SCOPED_TRACE(height);
    poke8(kWork + 8, 0);
    put_svector(kParent + 56, 1000, height, 2000);
    run(kAttachedInit);
    run(kAttachedFollow);
    EXPECT_EQ(state(), height == 0 ? 1u : 2u);
  }
  std::vector<uint32_t> greys;
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(releases().empty());
    run(kAttachedFade);
    greys.push_back(peek32(kWork + 24));
  }
  EXPECT_EQ(greys, (std::vector<uint32_t>{0x2E808080, 0x2E707070, 0x2E606060, 0x2E505050,
                                          0x2E404040, 0x2E303030, 0x2E202020, 0x2E101010}));
  EXPECT_EQ(releases(), std::vector<uint32_t>{kWork});
}

// A parent gone while following releases the glow at once.
TEST_F(St1aGlowTest, AGoneParentReleasesTheGlowAtOnce) {
  for (uint32_t follow : {kAttachedFollow, kCastFollow}) {
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kParent, 0);
    run(follow);
    EXPECT_EQ(releases(), std::vector<uint32_t>{kWork});
  }
}

// The cast glow: pushed from the parent toward the first actor by its
// placement row and raised by the row's lift; its angle from the second
// table only under the cuts 0x1B00 and 0x1C00.
TEST_F(St1aGlowTest, CastGlowFacesTheFirstActorAndTurnsByCut) {
  poke32(kCastSlot0, kActor);
  poke8(kActor, 1);
  put_svector(kActor + 20, 1000, 0, 5000);
  put_halves(0x80138DE8 + 16, {40, 100, 70});
  put_words(0x80138DC8, {0, 0x00050011});
  put_words(0x80138DD8, {0, 0x00070022});
  poke8(kWork + 13, 1);
  poke8(kWork + 14, 2);
  random = 3;
  const struct {
    uint32_t cut;
    uint32_t angle;
  } cases[] = {{0x1B00, 0x22}, {0x1C00, 0x22}, {0x1A00, 0x11}, {0x1B01, 0x11}, {0x001B, 0x11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cut);
    poke16(kEventCut, c.cut);
    poke8(kWork + 8, 0);
    run(kCastInit);
    expect_svector(kWork + 28, 1000, -70, 2100);
    EXPECT_EQ(peek16(kWork + 38), c.angle);
    EXPECT_EQ(peek_s16(kWork + 36), 40);
    EXPECT_EQ(peek32(kWork + 24), 0x2E606060u);
    EXPECT_EQ(peek32(kWork + 20), 0x3DC0002Eu);
    EXPECT_EQ(peek8(kWork) & 0x22, 0x22u);
    EXPECT_EQ(peek8(kWork + 15), 1u);
    EXPECT_EQ(state(), 1u);
  }
}

// An empty first cast slot, or one whose work is released, fades the cast
// glow as a parent leaving the floor does, without reading through it.
TEST_F(St1aGlowTest, AnEmptyCastSlotFadesTheCastGlow) {
  put_halves(0x80138DE8, {40, 100, 70});
  poke8(kActor, 0);
  for (uint32_t slot : {0u, kActor}) {
    SCOPED_TRACE(slot);
    import_calls.clear();
    poke32(kCastSlot0, slot);
    poke8(kWork + 8, 1);
    run(kCastFollow);
    expect_svector(kWork + 28, 1000, -70, 2000);
    EXPECT_TRUE(calls_of("ratan2").empty());
    EXPECT_EQ(state(), 2u);
    EXPECT_TRUE(releases().empty());
  }
  poke8(kWork + 11, 2);
  run(kCastFade);
  EXPECT_EQ(peek32(kWork + 24), 0x2E0C0C0Cu);
  EXPECT_EQ(releases(), std::vector<uint32_t>{kWork});
}

}  // namespace st1a_glows_test
