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

// One stage's copy of the marksman: its routines and its sub-state,
// death effect, body, chooser and volley angle tables.
struct marksman_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, idle, turn_away, attack, pick_b, pick_c, face, recover, death, fire;
  uint32_t sub_states, effects, body, choosers, volley_angles;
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
    answer_import("rsin", [](const port_test::import_call&) { return 0u; });
    answer_import("rcos", [](const port_test::import_call&) { return 4096u; });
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
    put_words(cp.sub_states, {cp.idle, cp.turn_away, cp.attack, cp.face, cp.recover, cp.death});
    fill(kWork, 960, 0);
    poke8(kWork + 2, 3);
    poke8(kWork + 1, 6);
  }
  void set_up(uint32_t subtype) {
    poke8(kWork + 3, subtype);
    call(cp.init, kWork);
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
  void frame(uint32_t event, uint32_t control = 0) {
    poke8(kWork + 166, event);
    poke8(kWork + 167, control);
    call(cp.attack, kWork);
  }
  size_t shots() const { return calls_of("func_80031518").size(); }

  uint32_t in_area = 0, map = 0, turn = 0;
  uint32_t shot = kShot;
  std::vector<uint32_t> fx;
  size_t next_fx = 0;

  const marksman_copy& cp;
};

TEST_P(RuinMarksmanTest, StartUpBySubtypeAndClass) {
  poke16(kWork + 86, 0x1100);
  set_up(0x12);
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
}

// Placed still (subtype 16 or more) it stands until the player is in the
// check area; then it attacks and roams from then on.
TEST_P(RuinMarksmanTest, APlacedStillMarksmanWaitsForTheArea) {
  set_up(0x10);
  poke8(kWork + 11, 5);
  for (int i = 0; i < 3; ++i) call(cp.idle, kWork);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(sub(), 0u);
  in_area = 1;
  call(cp.main, kWork);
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
    call(cp.idle, kWork);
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
    put_words(cp.sub_states, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
    address_calls.clear();
    import_calls.clear();
    poke16(kWork + 110, uint32_t(c.hp));
    poke16(kWork + 942, uint32_t(c.meter));
    poke8(kWork + 948, c.flags);
    poke8(kWork + 9, c.sub_before);
    poke8(kWork + 10, 7);
    poke32(kWork + 848, c.hit);
    poke16(kWork + 350, 0x4210);
    call(cp.main, kWork);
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
  set_up(0x20);
  poke8(kWork + 948, 0x0C);
  poke8(kWork + 9, 4);
  poke8(kWork + 937, 0x01);
  const int32_t heading = peek_s16(kWork + 86);
  call(cp.main, kWork);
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
    call(cp.main, kWork);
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
  call(cp.face, kWork);
  EXPECT_EQ(peek16(kWork + 86), (4090u + 20) & 0xFFF);
  EXPECT_EQ(sub(), 3u);
  turn = 0;
  poke16(kWork + 472, 9);
  call(cp.face, kWork);
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek16(kWork + 472), 0u);
  in_area = 1;
  call(cp.main, kWork);  // area refreshed by the frame
  poke8(kWork + 9, 3);
  call(cp.face, kWork);
  EXPECT_EQ(sub(), 2u);
}

// Eight effects five frames apart from the first frame, one skipped for
// want of a work, then the ninth with the burst and mode 2.
TEST_P(RuinMarksmanTest, EightEffectsThenTheBurst) {
  set_up(0x20);
  for (uint32_t k = 0; k < 8; ++k) {
    poke8(cp.effects + 2 * k, k + 1);
    poke8(cp.effects + 2 * k + 1, 10 + k);
    put_words(kWork + 384 + 8 * (k + 1), {(k + 1) * 0x10001u, 100 + k});
  }
  put_words(kWork + 384, {0x00020001, 3});
  for (uint32_t i = 0; i < 9; ++i) fx.push_back(i == 2 ? 0 : kFx + 72 * i);
  std::vector<uint32_t> frames;
  for (uint32_t f = 0; f < 50; ++f) {
    const size_t before = calls_of("func_80031618").size();
    call(cp.death, kWork);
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
  frame(0);
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek16(kWork + 472), 0u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty());
  attacking(0x20, 0);
  poke16(kWork + 472, 2);
  frame(0);
  EXPECT_EQ(peek16(kWork + 472), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_TRUE(address_calls.empty());
  frame(0);
  frame(0);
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
    call(c.chooser, kWork);
    EXPECT_EQ(peek8(kWork + 11), c.phase);
    EXPECT_EQ(peek16(kWork + 172), c.anim * 0x101);
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_EQ(peek8(kWork + 476), 0u);
    call(c.chooser, kWork);  // out of phase 0: nothing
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
    std::vector<uint32_t> fired;
    for (uint32_t f = 0; f < 12; ++f) {
      const size_t before = shots();
      frame(f == 0 ? 1 : 0);
      if (shots() != before) fired.push_back(f);
    }
    const std::vector<uint32_t> expected =
        v == 0 ? std::vector<uint32_t>{0, 5, 10} : std::vector<uint32_t>{0, 3, 6, 9};
    EXPECT_EQ(fired, expected);
    frame(4);
    EXPECT_EQ(peek8(kWork + 14), 2u);
    frame(0, 0xFF);
    EXPECT_EQ(peek8(kWork + 11), 0u);
    EXPECT_EQ(peek16(kWork + 472), 45u);
    EXPECT_EQ(peek16(kWork + 172), 0x0101u);
  }
}

TEST_P(RuinMarksmanTest, RapidFireShootsSixTimesIn24Frames) {
  attacking(0x20, 2);
  frame(0);
  EXPECT_EQ(peek8(kWork + 14), 0u);
  frame(0, 0xFF);
  EXPECT_EQ(peek16(kWork + 172), 0x0404u);
  EXPECT_EQ(peek16(kWork + 474), 24u);
  std::vector<uint32_t> fired;
  for (uint32_t f = 1; f <= 25; ++f) {
    const size_t before = shots();
    frame(0);
    if (shots() != before) fired.push_back(f);
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{1, 5, 9, 13, 17, 21}));
  EXPECT_EQ(peek8(kWork + 14), 2u);
  EXPECT_EQ(peek16(kWork + 172), 0x0505u);
  frame(0, 0xFF);
  EXPECT_EQ(peek8(kWork + 11), 0u);
}

// Variant 1: 21 counts, five volleys of four shots 31 frames apart, the
// angle index wrapping from 15 to 0, then animation 8 32 frames after the
// last volley.
TEST_P(RuinMarksmanTest, VolleysByVariantWithTheAngleIndexWrapping) {
  attacking(0x21, 3);
  frame(0, 0xFF);
  EXPECT_EQ(peek16(kWork + 172), 0x0707u);
  EXPECT_EQ(peek16(kWork + 474), 21u);
  std::vector<uint32_t> volleys, index_after;
  uint32_t end = 0;
  for (uint32_t f = 1; f < 200 && end == 0; ++f) {
    const size_t before = shots();
    frame(0);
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
    frame(c.event);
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
    call(cp.fire, kWork, c.mode);
    EXPECT_EQ(peek8(kShot), 3u);
    EXPECT_EQ(peek8(kShot + 2), 1u);
    EXPECT_EQ(peek8(kShot + 4), 0u);
    EXPECT_EQ(peek8(kShot + 15), c.kind);
    EXPECT_EQ(calls_of("rsin").at(0).args[0], c.angle);
    const uint32_t x = c.mode == 2 ? 0x40 : 0x10, y = c.mode == 2 ? 0x50 : 0x20,
                   z = c.mode == 2 ? 0x60 : 0x30;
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
  call(cp.fire, kWork, 0);
  EXPECT_TRUE(sound_ids().empty());
  EXPECT_TRUE(calls_of("rsin").empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, RuinMarksmanTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<marksman_copy>& i) { return i.param.name; });

}  // namespace ruin_marksman_test
