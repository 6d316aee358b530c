// Stage 19's copies of the particles, puffs, common effects and cell
// panels: a pre-run particle, an emitter's blackout, the glow works' life
// and sprite words, the puffs' lives, fade and +34, the common flash,
// glow and puff, and the panels' cell, flag, fold and corners from the
// module's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_library_effects_test {

using st19_fixture::St19Test;

constexpr uint32_t kParticleStep = 0x8010E6D8;
constexpr uint32_t kParticleStart = 0x8010E764;
constexpr uint32_t kParticleRelease = 0x8010E798;
constexpr uint32_t kEmitterStep = 0x8010E7F4;
constexpr uint32_t kGlowEmit = 0x8010EB10;
constexpr uint32_t kGlowFade = 0x8010EC34;
constexpr uint32_t kParticleStates = 0x801182EC;
constexpr uint32_t kGlowSteps = 0x80118308;
constexpr uint32_t kPuffPart[4] = {0x8010EE8C, 0x8010F0EC, 0x8010F354, 0x8010F530};
constexpr uint32_t kFxInit = 0x8010F628;
constexpr uint32_t kFxFade = 0x8010F8B8;
constexpr uint32_t kFxGlow = 0x8010F91C;
constexpr uint32_t kFxShrink = 0x8010FA00;
constexpr uint32_t kPanelInit = 0x8010C2A4;
constexpr uint32_t kPanelWaitOn = 0x8010C55C;
constexpr uint32_t kPanelFold = 0x8010C5C8;
constexpr uint32_t kPanelWaitOff = 0x8010C6F0;
constexpr uint32_t kPanelUnfold = 0x8010C75C;
constexpr uint32_t kPanelSteps = 0x80118248;

constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kPanel = 0x800BF118;
constexpr uint32_t kEntries = 0x80090000;
constexpr uint32_t kPanelFlag = 1969;

class St19LibraryEffectsTest : public St19Test {
 protected:
  St19LibraryEffectsTest() {
    answer_import("rand", [this](const port_test::import_call&) {
      if (randoms.empty()) return 0u;
      const uint32_t r = randoms.front();
      randoms.pop_front();
      return r;
    });
    // The pool hands out its works in order, as the allocator does in the
    // game (the rest of the work keeps the pool's pattern), or none.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (full) return 0u;
      const uint32_t w = work(allocated++);
      as_allocated(w, false);
      return w;
    });
    answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002D22C", [](const port_test::import_call&) { return kEntries; });
    // The panel's four 12-byte polygon entries that its model set names
    // (the panel keeps their address in its word +68).
    also_writes(kEntries, 48);
    answer_import("RotMatrixY", [this](const port_test::import_call& c) {
      heights.push_back(peek_s16(c.args[1] + 8));
      return 0u;
    });
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      return c.args[0] == kPanel + 56 ? panel_cell : player_cell;
    });
    put_words(kParticleStates, {kParticleStart, kParticleStep, kParticleRelease});
  }
  static uint32_t work(uint32_t n) { return kWork72 + 72 * n; }
  // A 72-byte work n over what its slot held (the pattern), as the
  // allocator hands it out: its slot id 128 + n, class, subtype and state
  // 0.
  void fresh(uint32_t w) {
    fill_pattern(w, 72);
    poke8(w + 1, uint8_t(128 + (w - kWork72) / 72));
    as_allocated(w, false);
  }
  // The panel over what its slot held, as the allocator hands it out: slot
  // id 224.
  void fresh_panel() {
    fill_pattern(kPanel, 80);
    poke8(kPanel + 1, 224);
    as_allocated(kPanel, false);
  }
  bool released(uint32_t w) const {
    for (const auto& c : calls_of("func_80031988"))
      if (c.args[0] == w) return true;
    return false;
  }

  std::deque<uint32_t> randoms;
  uint32_t allocated = 0;
  bool full = false;
  std::vector<int32_t> heights;
  uint32_t panel_cell = 7, player_cell = 7;
};

// The eighth step of an emitter makes a particle (life 64 with rand 0) and
// steps it the pre-run count of times at once through the stage's particle
// states: started, then aged; the count is used up.
TEST_F(St19LibraryEffectsTest, AnEmittersPreRunAgesItsNewParticle) {
  for (uint32_t n : {0u, 5u}) {
    SCOPED_TRACE(n);
    allocated = 1;
    const uint32_t e = work(0);
    fresh(e);
    poke8(e, 1);
    poke8(e + 6, 0x20);
    poke8(e + 11, 7);
    poke8(e + 14, 6);
    poke8(e + 15, 2);
    put_halves(e + 28, {100, -20, 300});
    poke16(e + 38, n);
    poke32(e + 40, 0x0003FFFE);  // y step -2 a frame
    // The particle: a work, four rand draws (life, x, z, u), the pre-run's
    // steps through the particle states by address (started, then aged),
    // and the counter's new start from a fifth.
    std::vector<port_test::expected_call> calls = {
        {"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}};
    for (uint32_t i = 0; i < n; ++i)
      calls.push_back({i == 0 ? kParticleStart : kParticleStep, {work(1)}});
    calls.push_back({"rand"});
    expect_calls(calls);
    expect_effect(e, {{11, 1, 0}, {38, 2, 0}});
    // The particle with the rand draws 0: life 64, at the emitter's point,
    // +34 = 32, its size, growth, flag byte +6 and y step; each pre-run
    // step takes one life, grows it by 2 and moves it 2 up, the first
    // also drawing it (bit 1) and starting it (state 1).
    std::vector<field_value> particle = {
        {0, 1, 1},  {3, 1, 1},  {6, 1, 0x20}, {12, 1, 0}, {13, 1, 64}, {15, 1, 2},
        {20, 4, 0x3D48004E}, {28, 2, 100}, {30, 2, 0xFFEC}, {32, 2, 300}, {34, 1, 32},
        {35, 1, 0}, {36, 2, 6}, {40, 4, 0x0003FFFE}, {44, 4, e}};
    if (n) {
      for (const field_value& f : std::vector<field_value>{
               {0, 1, 3}, {8, 1, 1}, {13, 1, 64 - n}, {24, 4, 0x2E000000 + (64 - n) * 0x010101},
               {30, 2, uint32_t(-20 - 2 * int32_t(n)) & 0xFFFF}, {36, 2, 6 + 2 * n}})
        particle.push_back(f);
    }
    expect_effect(work(1), merged({handed(), particle}));
    call(kEmitterStep, e);
    const uint32_t p = work(1);
    EXPECT_EQ(allocated, 2u);
    EXPECT_EQ(peek16(e + 38), 0u);
    EXPECT_EQ(peek32(p + 44), e);
    EXPECT_EQ(peek8(p + 8), n ? 1u : 0u);
    EXPECT_EQ(peek8(p + 13), n ? 64 - n : 64u);
    if (n) {
      EXPECT_EQ(peek32(p + 24), 0x2E000000 + (64 - n) * 0x010101);
    }
  }
}

// An emitter put into state 2 blacks out its particles in their next
// step, whatever life they had.
TEST_F(St19LibraryEffectsTest, AnEndedEmitterBlacksOutItsParticles) {
  const uint32_t e = work(0), p = work(1);
  fresh(e);
  fresh(p);
  poke8(e + 8, 2);
  poke8(p, 3);
  poke8(p + 8, 1);
  poke8(p + 13, 50);
  poke8(p + 15, 2);                     // its growth,
  put_halves(p + 28, {100, -20, 300});  // place,
  poke16(p + 36, 6);                    // size
  poke32(p + 40, 0x0003FFFE);           // and y step, as its emitter gave them
  poke32(p + 44, e);
  expect_calls({});
  // State 2, life 0, black; grown and moved all the same.
  expect_effect(p, {{8, 1, 2}, {13, 1, 0}, {24, 4, 0x2E000000}, {30, 2, uint32_t(-22) & 0xFFFF}, {36, 2, 8}});
  call(kParticleStep, p);
  EXPECT_EQ(peek8(p + 13), 0u);
  EXPECT_EQ(peek8(p + 8), 2u);
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
}

// A glow source makes glow works with life 240 (subtype 1) or 78 and the
// sprite word 0x3D48000E for colour step 7, else 0x3D48002E; a subtype-1
// glow brightens 16 frames and stays lit until its 240th.
TEST_F(St19LibraryEffectsTest, GlowWorksTakeTheirLifeAndSpriteWord) {
  const struct {
    uint32_t subtype, step, life, sprite;
  } cases[] = {{1, 7, 240, 0x3D48000E}, {0, 2, 78, 0x3D48002E}, {1, 3, 240, 0x3D48002E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << c.step);
    allocated = 1;
    const uint32_t s = work(0);
    fresh(s);
    poke8(s, 1);
    poke8(s + 3, c.subtype);
    poke8(s + 12, 5);
    poke8(s + 14, c.step);
    put_halves(s + 28, {450, -622, 29});
    expect_calls({{"func_80031618"}});
    expect_effect(s, {{11, 1, 1}});
    // The glow work: alive and drawn, class 5 as the source's +12, its
    // subtype and colour step, at the source's point, black; its sprite's
    // texel corner u 0xA0, v 0x60 and half size 16, as the routine's first
    // copy (stage 00's) sets them.
    expect_effect(work(1), merged({handed(), {{0, 1, 3}, {2, 1, 5}, {3, 1, c.subtype}, {11, 1, c.life},
                                                {12, 1, 5}, {13, 1, 1}, {14, 1, c.step},
                                                {20, 4, c.sprite}, {24, 4, 0x2E000000},
                                                {28, 2, 450}, {30, 2, uint32_t(-622) & 0xFFFF},
                                                {32, 2, 29}, {34, 4, 0x001060A0}}}));
    call(kGlowEmit, s);
    ASSERT_EQ(allocated, 2u);
    EXPECT_EQ(peek8(work(1) + 11), c.life);
    EXPECT_EQ(peek32(work(1) + 20), c.sprite);
  }
  poke32(kGlowSteps + 4 * 3, 0x010101);
  const uint32_t g = work(1);
  for (uint32_t frame = 1; frame <= 240; ++frame) {
    // Brighter by the step x 8 while the life is above 224, then held; the
    // life counts down and the state moves on after its last.
    std::vector<field_value> fields = {
        {11, 1, 240 - frame}, {24, 4, 0x2E000000 + std::min(frame, 16u) * 0x080808}};
    if (frame == 240) fields.push_back({8, 1, 1});
    expect_calls({});
    expect_effect(g, fields);
    call(kGlowFade, g);
    if (frame == 16 || frame == 239) {
      EXPECT_EQ(peek32(g + 24), 0x2E808080u) << frame;
    }
    EXPECT_EQ(peek8(g + 8), frame < 240 ? 0u : 1u) << frame;
  }
}

// A puff particle with life 0, or above 127, is freed in its first frame.
TEST_F(St19LibraryEffectsTest, APuffWithLife0OrAbove127IsFreedAtOnce) {
  const uint32_t p = work(1);
  for (uint32_t kind : {0u, 1u, 2u, 3u}) {
    for (uint32_t life : {0u, 0x80u}) {
      SCOPED_TRACE(testing::Message() << kind << " " << life);
      fresh(p);
      poke8(p + 3, kind);
      poke8(p + 13, 1);
      poke8(p + 14, life);
      import_calls.clear();
      expect_calls({{"func_80031988", {p}}});
      expect_effect(p, {});
      call(kPuffPart[kind], p);
      EXPECT_TRUE(released(p));
    }
  }
}

// Kind c's colour loses 1 a frame from 0x40: black after 64 frames; kinds
// a and b grow +34 by 32 now and then, and no further than 128.
TEST_F(St19LibraryEffectsTest, PuffsFadeAndGrowTheirSpriteHalfword) {
  const uint32_t p = work(1);
  // A particle as its emitter makes it: at (140, -75, 260), +34 = 32, its
  // size (kind c from 220 up).
  constexpr int kX = 140, kY = -75, kZ = 260;
  fresh(p);
  poke8(p + 3, 2);
  poke8(p + 13, 1);
  poke8(p + 14, 64);
  poke32(p + 24, 0x2E404040);
  put_halves(p + 28, {kX, kY, kZ, 32, 230});
  // Each frame three rand draws (all 0 here: x and z stay), 10 up, 2
  // larger, one life and one grey level less.
  for (uint32_t f = 1; f <= 64; ++f) {
    expect_calls({{"rand"}, {"rand"}, {"rand"}});
    expect_effect(p, {{14, 1, 64 - f}, {24, 4, 0x2E404040 - f * 0x010101}, {28, 2, kX},
                      {30, 2, uint32_t(kY - 10 * int(f)) & 0xFFFF}, {32, 2, kZ}, {36, 2, 230 + 2 * f}});
    call(kPuffPart[2], p);
  }
  EXPECT_EQ(peek32(p + 24), 0x2E000000u);
  for (uint32_t kind : {0u, 1u}) {
    SCOPED_TRACE(kind);
    fresh(p);
    poke8(p + 3, kind);
    poke8(p + 13, 1);
    poke8(p + 14, 60);
    poke32(p + 24, 0x2E404040);
    put_halves(p + 28, {kX, kY, kZ, 32, 2});  // size 2 from its emitter
    std::vector<uint32_t> grown{32};
    // By the life before the frame: +34 grows by 32 (to 128) on a multiple
    // of 3 (kind a) or 6 (kind b), y moves by (life & 1) - 2 (the rand
    // draws 0), +36 grows on an even life, the grey falls by 2.
    uint32_t size34 = 32, size36 = 0;
    int y = 0;
    for (uint32_t f = 1; f <= 59; ++f) {
      const uint32_t life = 61 - f;
      if (life % (kind == 0 ? 3 : 6) == 0 && size34 < 128) size34 += 32;
      y += int(life & 1) - 2;
      if (life % 2 == 0) ++size36;
      expect_calls({{"rand"}, {"rand"}, {"rand"}});
      expect_effect(p, {{14, 1, life - 1}, {24, 4, 0x2E404040 - f * 0x020202}, {28, 2, kX},
                        {30, 2, uint32_t(kY + y) & 0xFFFF}, {32, 2, kZ}, {34, 1, size34},
                        {36, 2, 2 + size36}});
      call(kPuffPart[kind], p);
      if (peek8(p + 34) != grown.back()) grown.push_back(peek8(p + 34));
    }
    EXPECT_EQ(grown, (std::vector<uint32_t>{32, 64, 96, 128}));
  }
}

// The flash: countdown 3 is released in its third call, 1 in its first.
// The glow takes the module's colour only for +12 of 0 to 2. The puff is
// released in the call that finds its size at 0 or below.
TEST_F(St19LibraryEffectsTest, TheCommonFlashGlowAndPuff) {
  const uint32_t w = work(1);
  for (uint32_t countdown : {3u, 1u}) {
    SCOPED_TRACE(countdown);
    fresh(w);
    poke8(w + 11, countdown);
    poke32(w + 24, 0x2E808080);
    poke16(w + 36, 48);  // the flash's size as its set-up gives it
    import_calls.clear();
    uint32_t calls = 0;
    const uint32_t colours[] = {0x2E606060, 0x2E404040};
    while (!released(w) && calls < 5) {
      if (calls + 1 < countdown) {  // darker by 0x20 and 8 larger
        expect_calls({});
        expect_effect(w, {{11, 1, countdown - 1 - calls}, {24, 4, colours[calls]}, {36, 2, 48 + 8 * (calls + 1)}});
      } else {
        expect_calls({{"func_80031988", {w}}});
        expect_effect(w, {{11, 1, 0}});
      }
      call(kFxFade, w);
      ++calls;
    }
    EXPECT_EQ(calls, countdown);
  }
  const struct {
    uint32_t index, colour, step;
  } glows[] = {{0, 0x2E000080, 0x0008}, {2, 0x2E008080, 0x0808}, {3, 0x11111111, 0x2222}};
  for (const auto& g : glows) {
    SCOPED_TRACE(g.index);
    fresh(w);
    poke8(w, 1);  // in use, as its spawner leaves it
    poke8(w + 3, 1);
    poke8(w + 12, g.index);
    poke32(w + 24, 0x11111111);
    poke16(w + 36, 0);  // size 0: no set-up ran
    poke16(w + 38, 0x2222);
    if (g.index < 3) {
      expect_calls({});
      expect_effect(w, {{0, 1, 3},         {8, 1, 2},       {9, 1, 1},          {20, 4, 0x3D48000E},
                        {24, 4, g.colour}, {34, 2, 0x2040}, {36, 2, 1},         {38, 2, g.step}});
      call(kFxInit, w);
      EXPECT_EQ(peek32(w + 24), g.colour);
    } else {
      expect_calls({});
      expect_effect(w, {{9, 1, 1}, {24, 4, 0x11113333}, {36, 2, 6}});  // no colour of its own: swells only
      call(kFxGlow, w);
    }
    EXPECT_EQ(peek16(w + 38), g.step);
  }
  fresh(w);
  poke16(w + 36, 8);
  poke32(w + 24, 0x2E000080);  // a puff's colour and step as its set-up gives them
  poke16(w + 38, 16);
  import_calls.clear();
  expect_calls({});
  expect_effect(w, {{24, 4, 0x2E000070}, {36, 2, 0}});  // 8 smaller, 16 less red
  call(kFxShrink, w);
  EXPECT_EQ(peek16(w + 36), 0u);
  EXPECT_FALSE(released(w));
  expect_calls({{"func_80031988", {w}}});
  expect_effect(w, {});
  call(kFxShrink, w);
  EXPECT_TRUE(released(w));
}

// The set-up writes the subtype's corners from the module's data into the
// four polygon entries; subtype 4 keeps the model's own.
TEST_F(St19LibraryEffectsTest, ThePanelsCornersComeFromTheModulesData) {
  // The model binding leaves the bound model's pointer in the work's word
  // +20.
  constexpr uint32_t kModel = 0x80174000;
  answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
    poke32(c.args[0] + 20, kModel);
    return 0u;
  });
  for (uint32_t subtype : {0u, 3u, 4u}) {
    SCOPED_TRACE(subtype);
    fill(kEntries, 48, 0xEE);
    fresh_panel();
    poke8(kPanel, 1);  // in use, as its placement leaves it
    poke8(kPanel + 3, subtype);
    expect_calls({{"func_8002F9C4", {kPanel, kPanel + 3}},
                  {"RotMatrixY", {0, kPanel + 24}},
                  {"func_8002D22C", {kModel, 0x00010000}}});
    // Shown (flags 6 over the placement's 1), state 1, the model bound, the
    // identity turned by 0, grey 0x808080 and the polygon entries' address.
    expect_effect(kPanel, {{0, 1, 7},       {8, 1, 1},       {20, 4, kModel}, {24, 2, 4096}, {26, 2, 0}, {28, 2, 0},
                           {30, 2, 0},      {32, 2, 4096},   {34, 2, 0},    {36, 2, 0}, {38, 2, 0},
                           {40, 4, 4096},   {64, 4, 0x808080}, {68, 4, kEntries}});
    // Up to subtype 3 the first two words of each polygon entry take word
    // [subtype] of the eight 16-byte tables of the module's UV table.
    std::vector<field_value> corners;
    if (subtype <= 3) {
      const uint32_t at[8] = {0, 4, 12, 16, 24, 28, 36, 40};
      for (uint32_t j = 0; j < 8; ++j) corners.push_back({at[j], 4, peek32(0x809C0048 + 16 * j + 4 * subtype)});
    }
    expect_effect(kEntries, 48, corners);
    call(kPanelInit, kPanel);
    EXPECT_EQ(peek32(kPanel + 68), kEntries);
    EXPECT_EQ(peek8(kPanel + 8), 1u);
    if (subtype == 0) {
      EXPECT_EQ(words(kEntries, 2), (std::vector<uint32_t>{0xB7D0B7E7, 0xA0D0A0E7}));
      EXPECT_EQ(words(kEntries + 36, 2), (std::vector<uint32_t>{0xB8FFB8E8, 0xCFFFCFE8}));
    } else if (subtype == 3) {
      EXPECT_EQ(words(kEntries + 12, 2), (std::vector<uint32_t>{0x70FF70E8, 0x87FF87E8}));
    } else {
      EXPECT_EQ(words(kEntries, 2), (std::vector<uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
    }
  }
}

// The waits take the player's cell (0 outside the grid on both sides) and
// flag 1969; the fold runs 24 frames down to height 0 and moves on in the
// 25th, the unfold 24 frames back to 4096, sliding the v bytes by the
// stage's steps and back.
TEST_F(St19LibraryEffectsTest, APanelFoldsAndUnfoldsInItsOwnCell) {
  const struct {
    uint32_t entry, panel, player;
    bool flag, moves;
  } waits[] = {{kPanelWaitOn, 7, 7, true, true},    {kPanelWaitOn, 7, 8, true, false},
               {kPanelWaitOn, 0, 0, true, true},    {kPanelWaitOn, 7, 7, false, false},
               {kPanelWaitOff, 7, 7, false, true},  {kPanelWaitOff, 7, 3, false, false}};
  for (const auto& c : waits) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " " << c.panel << " "
                                    << c.player << " " << c.flag);
    const uint32_t state = c.entry == kPanelWaitOn ? 1 : 3;
    fresh_panel();
    poke8(kPanel + 8, state);
    panel_cell = c.panel;
    player_cell = c.player;
    set_flag(kPanelFlag, c.flag);
    // The two cells; the flag only when they match.
    std::vector<port_test::expected_call> calls = {{"func_80048C60", {kPanel + 56}},
                                                   {"func_80048C60", {0x800B51C4}}};
    if (c.panel == c.player) calls.push_back({"Sce_flag_test", {kPanelFlag}});
    expect_calls(calls);
    if (!c.moves) expect_effect(kPanel, {});
    else expect_effect(kPanel, {{8, 1, state + 1}, {11, 1, state == 1 ? 24u : 0u}});
    call(c.entry, kPanel);
    EXPECT_EQ(peek8(kPanel + 8), c.moves ? state + 1 : state);
  }

  for (uint32_t i = 0; i < 16; ++i) poke8(kPanelSteps + i, i + 1);
  for (uint32_t i = 0; i < 48; ++i) poke8(kEntries + i, i);
  fresh_panel();
  poke32(kPanel + 68, kEntries);
  poke8(kPanel + 8, 2);
  poke8(kPanel + 11, 24);
  heights.clear();
  // The matrix: the identity with the y scale of the new timer (turned by
  // byte +12 = 0).
  auto scaled = [](uint32_t t) {
    return std::vector<field_value>{{11, 1, t},  {24, 2, 4096}, {26, 2, 0}, {28, 2, 0},
                                    {30, 2, 0},  {32, 2, t * 4096 / 24}, {34, 2, 0},
                                    {36, 2, 0},  {38, 2, 0},    {40, 2, 4096}};
  };
  // The v byte of corner k of entry n (entry byte 2k + 1) after `folds`
  // steps: its start 12n + 2k + 1 plus `folds` times the step table's
  // byte 4n + k (8 bits).
  auto v_bytes = [](uint32_t folds) {
    std::vector<field_value> out;
    for (uint32_t n = 0; n < 4; ++n)
      for (uint32_t k = 0; k < 4; ++k)
        out.push_back({12 * n + 2 * k + 1, 1, (12 * n + 2 * k + 1 + folds * (4 * n + k + 1)) & 0xFF});
    return out;
  };
  for (uint32_t i = 0; i < 24; ++i) {
    expect_calls({{"RotMatrixY", {0, kPanel + 24}}});
    expect_effect(kPanel, scaled(23 - i));
    expect_effect(kEntries, 48, v_bytes(i + 1));
    call(kPanelFold, kPanel);
  }
  EXPECT_EQ(heights.front(), 3925);
  EXPECT_EQ(heights.back(), 0);
  EXPECT_EQ(peek8(kEntries + 1), uint8_t(1 + 24 * 1));
  EXPECT_EQ(peek8(kEntries + 12 * 3 + 7), uint8_t(12 * 3 + 7 + 24 * 16));
  EXPECT_EQ(peek8(kPanel + 8), 2u);
  expect_calls({});
  expect_effect(kPanel, {{8, 1, 3}});
  call(kPanelFold, kPanel);
  EXPECT_EQ(peek8(kPanel + 8), 3u);
  heights.clear();
  poke8(kPanel + 8, 4);
  for (uint32_t i = 1; i <= 24; ++i) {
    expect_calls({{"RotMatrixY", {0, kPanel + 24}}});
    expect_effect(kPanel, {{11, 1, i}, {32, 2, i * 4096 / 24}});  // only the y scale again
    expect_effect(kEntries, 48, v_bytes(24 - i));
    call(kPanelUnfold, kPanel);
  }
  EXPECT_EQ(heights.front(), 170);
  EXPECT_EQ(heights.back(), 4096);
  for (uint32_t i = 0; i < 48; ++i) EXPECT_EQ(peek8(kEntries + i), i) << i;
  expect_calls({});
  expect_effect(kPanel, {{8, 1, 1}});
  call(kPanelUnfold, kPanel);
  EXPECT_EQ(peek8(kPanel + 8), 1u);
}

}  // namespace st19_library_effects_test
