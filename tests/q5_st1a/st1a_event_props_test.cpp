// Stage 1A's scripted props, mounted prop and static model prop through
// their entries: the start-up through the state table, the matrix's scale
// (subtype 2's fixed 4512), the swings out to ±1280 and back to 0 on their
// exact moments, the tip's glow window and quarter turn, the squash members
// with their puffs; the mounted prop's poses; the model prop's set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"
#include "tests/stage_common/matrix_standins.h"

namespace st1a_event_props_test {

constexpr uint32_t kMain = 0x80124AB4, kInit = 0x80124B18, kAct = 0x80124BA8;
constexpr uint32_t kSwingPos = 0x80124BE4, kSwingNeg = 0x80124CBC, kTip = 0x80124D94;
constexpr uint32_t kMount = 0x80125628, kModelProp = 0x80123F24;
constexpr uint32_t kStates = 0x80133234, kBehaviours = 0x8013323C, kStartAngles = 0x80133264;
constexpr uint32_t kEvent = 0x800C4C48, kEventStep = 0x800C4C51, kEventFrame = 0x800C4C58;
constexpr uint32_t kProp = 0x800BF118 + 80 * 6;
constexpr uint32_t kRecord = kProp + 72;
constexpr uint32_t kParent = 0x8009F108 + 960 * 4;
constexpr uint32_t kPuff = 0x800A3B40 + 72 * 7;
constexpr uint32_t kList = 0x80190000;
constexpr uint32_t kModel = 0x8009CF88 + 268 * 3;

using Base = matrix_standins::WithMatrices<st1a_foes_fixture::St1aFoesTest>;

class St1aEventPropTest : public Base {
 protected:
  St1aEventPropTest() {
    // The sprite list the allocator hands out, 40-byte records from kList.
    for (uint32_t k = 0; k < 64; ++k) declare_work(kList + 40 * k, 40);
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scales.push_back({c.args[0], peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)});
      return 0u;
    });
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      binds.push_back({c.args[0], c.args[1], peek8(c.args[0] + 2)});
      return 0u;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (!puff_free) return 0u;
      as_allocated(kPuff, false);
      return kPuff;
    });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      return kList + 40 * glows++;
    });
    answer_import("func_80036294", [](const port_test::import_call&) { return kParent; });
    record({"RotMatrixZ", "RotMatrixYXZ"});
    fill(kProp, 80, 0);
    poke8(kProp, 1);
    poke8(kProp + 1, 0xE6);
    put_svector(kProp + 56, 300, -40, 900);
  }
  void moment(uint32_t step, int32_t frame) {
    poke8(kEventStep, step);
    poke32(kEventFrame, uint32_t(frame));
  }
  void run(uint32_t entry) { behave(entry); }
  uint32_t step() { return peek8(kProp + 9); }
  int32_t angle_y() { return peek_s16(kRecord + 4); }
  int32_t angle_z() { return peek_s16(kRecord + 6); }
  int32_t height() { return peek_s16(kRecord + 2); }

  std::vector<std::vector<uint32_t>> scales, binds;
  uint32_t glows = 0;
  bool puff_free = true;

  // The routines as the game plays them, run on a copy of the
  // work (with the stand-ins: the scale and the turns about z and in Y, X,
  // Z order store nothing, the turn about y and the vector products are the
  // geometry's): their calls and their whole effect.
  // The glow square of the step frame f for the prop at (x, y, z): the red
  // ramp, the world point, the cell's texture corners, half size 8 without
  // depth cueing (the link word is the list's).
  static std::vector<field_value> glow_square(int32_t f, int32_t x, int32_t y, int32_t z) {
    const uint32_t level = uint8_t(f - 5);
    const uint32_t red = level < 16 ? level * 8 : level <= 32 ? 128 : 384 - level * 8;
    return {{4, 4, 0x2E000000 | red}, {8, 2, uint32_t(x - 24) & 0xFFFF}, {10, 2, uint32_t(y + 36) & 0xFFFF},
            {12, 4, 0x3D4860A0}, {16, 4, uint32_t(z - 16)}, {20, 4, 0x002E60BF}, {24, 4, 8},
            {28, 4, 0x7FA0}, {32, 4, 8}, {36, 4, 0x7FBF}};
  }
  // The squash puff over the allocator's header: class 28, flags 1, the
  // prop's slot id and subtype.
  std::vector<field_value> squash_puff() {
    return merged({handed(), {{2, 2, 28}, {0, 1, 1}, {12, 1, peek8(kProp + 1)}, {13, 1, peek8(kProp + 3)}}});
  }
  struct model : st1a_work_model::work_model<St1aEventPropTest> {
    uint32_t base;
    // The works the routine fills: the glow square, the puff.
    std::vector<std::pair<uint32_t, std::vector<field_value>>> made{};
    bool at(uint32_t step, int32_t frame) const {
      return t->peek8(kEventStep) == step && int32_t(t->peek32(kEventFrame)) == frame;
    }
    // The prop's matrix: the identity, scaled, turned about y and z.
    void matrix() {
      const int32_t angle = g16(76) & 0xFFFF;
      const int32_t co = matrix_standins::trig(uint32_t(angle), true);
      const int32_t si = matrix_standins::trig(uint32_t(angle), false);
      const int32_t m[9] = {co, 0, si, 0, 4096, 0, -si, 0, co};
      for (uint32_t i = 0; i < 9; ++i) s16(24 + 2 * i, m[i]);
      s16(42, 0);
      for (uint32_t o = 44; o < 56; o += 4) s32(o, 0);
      calls.insert(calls.end(), {{"ScaleMatrix", {base + 24, port_test::any_word}},
                                 {"RotMatrixY", {uint32_t(angle), base + 24}},
                                 {"RotMatrixZ", {uint32_t(g16(78)) & 0xFFFF, base + 24}}});
    }
    void behaviour(uint32_t entry) {
      const uint32_t step = w[9];
      if (entry == kSwingPos || entry == kSwingNeg) {
        const int32_t dir = entry == kSwingPos ? 1 : -1;
        if ((step == 0 && at(6, 60)) || (step == 2 && at(13, 20))) {
          w[9] = uint8_t(step + 1);
        } else if (step == 1 || step == 3) {
          const int32_t old = g16(76), d = step == 1 ? 10 * dir : -10 * dir;
          s16(76, old + d);
          if (old == (step == 1 ? 1270 * dir : 10 * dir)) w[9] = uint8_t(step + 1);
        }
      } else if (entry == kTip) {
        if (step == 0 && t->peek8(kEventStep) == 3) {
          const int32_t f = int32_t(t->peek32(kEventFrame));
          if (f >= 5 && f <= 53) {
            calls.push_back({"func_8002D464", {}});
            made.push_back({kList + 40 * t->glows,
                            glow_square(f, g16(56), g16(58), g16(60))});
          }
          if (f == 63) w[9] = 1;
        } else if (step == 1) {
          const int32_t old = g16(78);
          s16(78, old + 16);
          if (old == 1008) w[9] = 2;
        }
      } else {
        const struct {
          uint32_t entry, step;
          int32_t frame;
        } members[] = {{0x80124E50, 6, 14}, {0x80124F4C, 6, 10}, {0x80125048, 5, 8},
                       {0x80125144, 6, 12}, {0x80125240, 6, 8},  {0x8012533C, 4, 8}};
        for (const auto& mb : members) {
          if (mb.entry != entry) continue;
          if (step == 0 && at(mb.step, mb.frame)) {
            calls.push_back({"func_80031618", {}});
            if (t->puff_free) made.push_back({kPuff, t->squash_puff()});
            w[9] = 1;
          } else if (step == 2 && at(6, 30)) {
            w[9] = 3;
          } else if (step == 1 || step == 3) {
            const int32_t old = g16(74);
            s16(74, old - (step == 1 ? 1024 : 128));
            if (old == (step == 1 ? 3072 : 128)) w[9] = uint8_t(step + 1);
          }
        }
      }
    }
  };
  model start(uint32_t base, uint32_t bytes_) { return model{{this, bytes(base, bytes_)}, base}; }
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(md.base, st1a_work_model::changed<field_value>(bytes(md.base, uint32_t(md.w.size())), md.w));
    for (const auto& [a, f] : md.made) expect_effect(a, f);
  }
  void behave(uint32_t entry) {
    model md = start(kProp, 80);
    md.behaviour(entry);
    expect_model(md);
    call(entry, kProp, kEvent, kRecord);
  }
  // The frame: the state routine by address (its own calls are its), then
  // the matrix.
  void frame() {
    model md = start(kProp, 80);
    const uint32_t state = md.w[8];
    md.calls.push_back({peek32(kStates + 4 * state), {kProp, kEvent, kRecord}});
    if (state == 0) {
      md.w[0] |= 6;
      md.s32(64, 0x808080);
      md.s16(76, 0);
      md.s32(72, 0x10000000);
      md.s16(78, peek16(kStartAngles + 2 * md.w[3]));
      md.w[9] = 0;
      md.w[8] = 1;
    }
    md.matrix();
    expect_model(md);
    call(kMain, kProp);
  }
  // The mounted prop's call.
  void mount() {
    model md = start(kProp, 80);
    if (md.w[8] == 0) {
      md.w[0] |= 6;
      md.calls.push_back({"func_8002F9C4", {kProp, kProp + 3}});
      md.s32(64, 0x808080);
      md.w[8] = 1;
    }
    if (md.w[8] == 1) {
      const int32_t h = md.g16(72);
      const auto product = [&](const std::vector<int32_t>& m, int32_t y) {
        return std::vector<int32_t>{(m[1] * y) >> 12, (m[4] * y) >> 12, (m[7] * y) >> 12};
      };
      const uint32_t pose = md.w[9];
      if (pose == 0) {
        md.calls.push_back({"func_80036294", {md.w[12]}});
        for (uint32_t i = 0; i < 32; ++i) md.w[24 + i] = uint8_t(peek8(kParent + 488 + i));
        std::vector<int32_t> m;
        for (uint32_t i = 0; i < 9; ++i) m.push_back(peek_s16(kParent + 488 + 2 * i));
        md.calls.push_back({"ApplyMatrixSV", {kParent + 488, port_test::any_word, port_test::any_word}});
        const auto r = product(m, int16_t(h + 1500));
        for (uint32_t k = 0; k < 3; ++k) md.s16(56 + 2 * k, peek_s16(kParent + 384 + 2 * k) + r[k]);
      } else if (pose <= 3) {
        md.calls.push_back({"RotMatrixYXZ", {port_test::any_word, kProp + 24}});
        md.calls.push_back({"ScaleMatrix", {kProp + 24, port_test::any_word}});
        if (pose != 3) {
          std::vector<int32_t> m;
          for (uint32_t i = 0; i < 9; ++i) m.push_back(md.g16(24 + 2 * i));
          md.calls.push_back({"ApplyMatrixSV", {kProp + 24, port_test::any_word, port_test::any_word}});
          const auto r = product(m, h);
          for (uint32_t k = 0; k < 3; ++k) md.s16(56 + 2 * k, r[k]);
        }
      }
    }
    expect_model(md);
    call(kMount, kProp);
  }
  // The model prop's call.
  void model_prop() {
    model md = start(kModel, 268);
    if (md.w[8] == 0) {
      for (uint32_t i = 0; i < 8; ++i) md.w[172 + i] = md.w[20 + i];
      md.w[0] |= 6;
      md.calls.push_back({"func_8002F9C4", {kModel, kModel + 3}});
      md.s32(180, 0x808080);
      md.s32(120, 0);
      md.w[8] += 1;
    }
    for (uint32_t k = 0; k < 3; ++k) md.s32(28 + 4 * k, uint32_t(md.g16(20 + 2 * k)) << 16);
    md.calls.push_back({"RotMatrixYXZ", {kModel + 84, kModel + 140}});
    md.calls.push_back({"ScaleMatrix", {kModel + 140, 0x80133198}});
    for (uint32_t i = 0; i < 8; ++i) md.w[172 + i] = md.w[20 + i];
    expect_model(md);
    call(kModelProp, kModel);
  }
};

// The frame runs state 0 through the table: shown, bound by its subtype,
// height 4096, the start z angle by subtype, state 1; then the matrix with
// scale (4096, height, 4096), or 4512 on every axis for subtype 2.
TEST_F(St1aEventPropTest, StartUpAndTheMatrixsScale) {
  put_words(kStates, {kInit, kAct});
  poke16(kStartAngles + 2 * 3, 0x0123);
  const struct {
    uint32_t subtype;
    std::vector<uint32_t> scale;
  } cases[] = {{3, {4096, 2048, 4096}}, {2, {4512, 4512, 4512}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    scales.clear();
    binds.clear();
    poke8(kProp + 3, c.subtype);
    poke8(kProp + 8, 0);
    frame();
    EXPECT_EQ(peek8(kProp) & 6, 6u);
    EXPECT_EQ(binds, (std::vector<std::vector<uint32_t>>{{kProp, kProp + 3, 0}}));
    EXPECT_EQ(peek32(kProp + 64), 0x808080u);
    EXPECT_EQ(peek32(kRecord), 0x10000000u);
    EXPECT_EQ(peek8(kProp + 8), 1u);
    if (c.subtype == 3) {
      EXPECT_EQ(angle_z(), 0x0123);
    }
    // The next frame: the behaviour of the subtype through its table, with
    // the height halved beforehand.
    poke16(kRecord + 2, 2048);
    put_words(kBehaviours + 4 * c.subtype, {0x801E0300});
    address_calls.clear();
    frame();
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0300u);
    EXPECT_EQ(address_calls[0].args[1], kEvent);
    EXPECT_EQ(address_calls[0].args[2], kRecord);
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[1], (std::vector<uint32_t>{kProp + 24, c.scale[0], c.scale[1], c.scale[2]}));
  }
}

// Out at step 6 frame 60 by 10 a frame to ±1280, back at step 13 frame 20
// to 0; frames 59 and 61 start nothing.
TEST_F(St1aEventPropTest, TheSwingsGoOutAndBackOnTheirMoments) {
  const struct {
    uint32_t entry;
    int32_t out;
  } cases[] = {{kSwingPos, 1280}, {kSwingNeg, -1280}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    poke8(kProp + 9, 0);
    poke16(kRecord + 4, 0);
    for (int32_t f : {59, 61}) {
      moment(6, f);
      run(c.entry);
    }
    moment(5, 60);
    run(c.entry);
    EXPECT_EQ(step(), 0u);
    moment(6, 60);
    run(c.entry);
    EXPECT_EQ(step(), 1u);
    for (int i = 0; i < 127; ++i) run(c.entry);
    EXPECT_EQ(step(), 1u);
    run(c.entry);
    EXPECT_EQ(angle_y(), c.out);
    EXPECT_EQ(step(), 2u);
    run(c.entry);
    EXPECT_EQ(angle_y(), c.out);
    moment(13, 20);
    run(c.entry);
    EXPECT_EQ(step(), 3u);
    for (int i = 0; i < 128; ++i) run(c.entry);
    EXPECT_EQ(angle_y(), 0);
    EXPECT_EQ(step(), 4u);
    run(c.entry);
    EXPECT_EQ(angle_y(), 0);
  }
}

// In step 3 at rest: the glow from frame 5 to 53 (red rising 8 a frame,
// held at 128, falling to 0), none at 54 to 62 or in another step; at 63 the
// tip starts and turns 16 a frame to 1024.
TEST_F(St1aEventPropTest, TheTipGlowsInItsWindowThenTurnsAQuarter) {
  const struct {
    uint32_t step;
    int32_t frame;
    bool glow;
    uint32_t red;
  } cases[] = {{3, 4, false, 0},    {3, 5, true, 0},   {3, 10, true, 40},  {3, 21, true, 128},
               {3, 37, true, 128},  {3, 38, true, 120}, {3, 53, true, 0},  {3, 54, false, 0},
               {3, 62, false, 0},   {2, 20, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.frame);
    glows = 0;
    fill_pattern(kList, 40);
    moment(c.step, c.frame);
    run(kTip);
    EXPECT_EQ(glows, c.glow ? 1u : 0u);
    EXPECT_EQ(step(), 0u);
    if (c.glow) {
      EXPECT_EQ(peek32(kList + 4), 0x2E000000u | c.red);
    }
  }
  glows = 0;
  fill_pattern(kList, 40);
  moment(3, 21);
  run(kTip);
  EXPECT_EQ(words(kList, 10), (std::vector<uint32_t>{pattern_word_at(0), 0x2E000080, 0xFFFC0114, 0x3D4860A0,
                                                      900 - 16, 0x002E60BF, 8, 0x7FA0, 8, 0x7FBF}));
  moment(3, 63);
  run(kTip);
  EXPECT_EQ(step(), 1u);
  moment(3, 20);
  glows = 0;
  for (int i = 0; i < 63; ++i) run(kTip);
  EXPECT_EQ(glows, 0u);
  EXPECT_EQ(step(), 1u);
  run(kTip);
  EXPECT_EQ(angle_z(), 1024);
  EXPECT_EQ(step(), 2u);
  run(kTip);
  EXPECT_EQ(angle_z(), 1024);

  // From an angle that is not a multiple of 16 the tip turns past 1008
  // without stopping.
  poke8(kProp + 9, 1);
  poke16(kRecord + 6, 1001);
  for (int i = 0; i < 3; ++i) run(kTip);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(angle_z(), 1049);
}

// Each member at its own moment leaves a squash puff with the prop's slot
// id and subtype, presses to 2048 in two frames, shrinks at step 6 frame 30
// to 0 in sixteen and stays; without a free work the squash goes on.
TEST_F(St1aEventPropTest, TheSquashMembersPressAndVanish) {
  const struct {
    uint32_t entry, step;
    int32_t frame;
  } cases[] = {{0x80124E50, 6, 14}, {0x80124F4C, 6, 10}, {0x80125048, 5, 8},
               {0x80125144, 6, 12}, {0x80125240, 6, 8},  {0x8012533C, 4, 8}};
  poke8(kProp + 3, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    poke8(kProp + 9, 0);
    poke16(kRecord + 2, 4096);
    moment(c.step, c.frame + 1);
    run(c.entry);
    moment(c.step, c.frame - 1);
    run(c.entry);
    EXPECT_EQ(step(), 0u);
    moment(c.step, c.frame);
    run(c.entry);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(peek16(kPuff + 2), 28u);
    EXPECT_EQ(peek8(kPuff), 1u);
    EXPECT_EQ(peek8(kPuff + 12), 0xE6u);
    EXPECT_EQ(peek8(kPuff + 13), 5u);
    run(c.entry);
    run(c.entry);
    EXPECT_EQ(height(), 2048);
    EXPECT_EQ(step(), 2u);
    for (int32_t f : {29, 31}) {
      moment(6, f);
      run(c.entry);
    }
    EXPECT_EQ(step(), 2u);
    moment(6, 30);
    run(c.entry);
    EXPECT_EQ(step(), 3u);
    for (int i = 0; i < 16; ++i) run(c.entry);
    EXPECT_EQ(height(), 0);
    EXPECT_EQ(step(), 4u);
    run(c.entry);
    EXPECT_EQ(height(), 0);
    EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  }
  puff_free = false;
  poke8(kProp + 9, 0);
  moment(4, 8);
  run(0x8012533C);
  EXPECT_EQ(step(), 1u);
}

// Pose 0 rides 1500 along the parent's root y axis (h = 0, also from a
// word 0x00010000), nearer by a negative h; poses 1 and 2 sit at the
// tilted (0, h, 0) alone; pose 3 keeps the place at half size.
// The squash puff, the glow and the matrix at their own entries: the puff
// names its prop by slot and subtype; the glow's red rises, holds and falls
// with the step frame; the matrix scales by the record's height.
TEST_F(St1aEventPropTest, PuffGlowAndMatrixAtTheirOwnEntries) {
  poke8(kProp + 3, 4);
  expect_calls({{"func_80031618", {}}});
  expect_effect(kProp, {});
  expect_effect(kPuff, squash_puff());
  call(0x801255CC, kProp);
  EXPECT_EQ(peek16(kPuff + 2), 28u);
  EXPECT_EQ(peek8(kPuff), 1u);
  EXPECT_EQ(peek8(kPuff + 12), 0xE6u);
  EXPECT_EQ(peek8(kPuff + 13), 4u);

  const struct {
    int32_t frame;
    uint32_t red;
  } glows_by_frame[] = {{5, 0}, {13, 64}, {21, 128}, {37, 128}, {38, 384 - 33 * 8}, {53, 384 - 48 * 8}};
  for (const auto& g : glows_by_frame) {
    SCOPED_TRACE(g.frame);
    moment(3, g.frame);
    const uint32_t p = kList + 40 * glows;
    expect_calls({{"func_8002D464", {}}});
    expect_effect(kProp, {});
    expect_effect(p, glow_square(g.frame, 300, -40, 900));
    call(0x801254E8, kProp, kEvent);
    EXPECT_EQ(peek32(p + 4), 0x2E000000u | g.red);
  }

  poke8(kProp + 3, 3);
  put_halves(kRecord, {0, 2048});
  scales.clear();
  {
    model md = start(kProp, 80);
    md.matrix();
    expect_model(md);
  }
  call(0x80125438, kProp, kRecord);
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0], (std::vector<uint32_t>{kProp + 24, 4096, 2048, 4096}));
  ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kProp + 24) << "turns the prop's own matrix";
  ASSERT_EQ(calls_of("RotMatrixZ").size(), 1u);
  EXPECT_EQ(calls_of("RotMatrixZ")[0].args[1], kProp + 24);
}

TEST_F(St1aEventPropTest, TheMountedPropsPoses) {
  fill(kParent, 960, 0);
  // The root part turned a quarter about z: its y axis along -x.
  put_words(kParent + 488, {0xF0000000, 0x10000000, 0, 0, 4096, 11, 22, 33});
  put_svector(kParent + 384, 100, 200, 300);
  const struct {
    uint32_t distance;
    int32_t x;
  } cases[] = {{0, 100 - 1500}, {0x00010000, 100 - 1500}, {0x0000FE0C, 100 - 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    poke32(kProp + 72, c.distance);
    poke8(kProp + 9, 0);
    mount();
    expect_svector(kProp + 56, c.x, 200, 300);
    EXPECT_EQ(words(kProp + 24, 8), words(kParent + 488, 8));
  }
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 64), 0x808080u);
  EXPECT_EQ(binds.size(), 1u);

  scales.clear();
  poke8(kProp + 9, 3);
  mount();
  expect_svector(kProp + 56, 100 - 1000, 200, 300);
  EXPECT_EQ(scales, (std::vector<std::vector<uint32_t>>{{kProp + 24, 2048, 2048, 2048}}));

  for (uint32_t pose : {1u, 2u}) {
    scales.clear();
    poke32(kProp + 72, 0);
    poke8(kProp + 9, pose);
    mount();
    expect_svector(kProp + 56, 0, 0, 0);
    EXPECT_EQ(scales, (std::vector<std::vector<uint32_t>>{{kProp + 24, 512, 512, 512}}));
  }
  poke8(kProp + 8, 2);
  poke8(kProp + 9, 0);
  mount();
  expect_svector(kProp + 56, 0, 0, 0);
}

// The set-up binds under class 49 and leaves class 53; every frame the
// 16.16 position, the matrix turned by +84 and scaled by 0x80133198, and
// the position copy.
TEST_F(St1aEventPropTest, TheModelPropBindsUnderClass49) {
  fill(kModel, 268, 0);
  poke8(kModel, 1);
  poke8(kModel + 2, 53);
  poke8(kModel + 3, 4);
  put_svector(kModel + 20, -5, 6, 7);
  poke32(kModel + 120, 0x12345678);
  model_prop();
  EXPECT_EQ(binds, (std::vector<std::vector<uint32_t>>{{kModel, kModel + 3, 49}}));
  EXPECT_EQ(peek8(kModel + 2), 53u);
  EXPECT_EQ(peek8(kModel) & 6, 6u);
  EXPECT_EQ(peek32(kModel + 180), 0x808080u);
  EXPECT_EQ(peek32(kModel + 120), 0u);
  EXPECT_EQ(peek8(kModel + 8), 1u);
  EXPECT_EQ(words(kModel + 28, 3), (std::vector<uint32_t>{0xFFFB0000, 0x60000, 0x70000}));
  const auto turns = calls_of("RotMatrixYXZ");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].args[0], kModel + 84);
  EXPECT_EQ(turns[0].args[1], kModel + 140);
  ASSERT_EQ(calls_of("ScaleMatrix").size(), 1u);
  EXPECT_EQ(calls_of("ScaleMatrix")[0].args[1], 0x80133198u);
  put_svector(kModel + 20, 1, 2, 3);
  model_prop();
  EXPECT_EQ(binds.size(), 1u);
  expect_svector(kModel + 172, 1, 2, 3);
  EXPECT_EQ(peek32(kModel + 36), 0x30000u);
}

}  // namespace st1a_event_props_test
