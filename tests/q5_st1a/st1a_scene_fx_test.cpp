// The main gate ruins' screen flash, glow disc and class-28 effect steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_fx_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kFlashEntry = 0x801022DC;
constexpr uint32_t kGlowDisc = 0x801025F4;
constexpr uint32_t kSet32 = 0x801014A4;
constexpr uint32_t kTriosA = 0x80101E54;
constexpr uint32_t kTriosB = 0x80101954;
constexpr uint32_t kSingle0 = 0x80101AC0;
constexpr uint32_t kSingle1 = 0x80101B78;
constexpr uint32_t kFlashLate = 0x80101A8C;
constexpr uint32_t kFlashEarly = 0x80101FFC;
constexpr uint32_t kFlash1 = 0x80101B38;
constexpr uint32_t kFlash2 = 0x80101B58;
constexpr uint32_t kFlashTable = 0x8012F710;
constexpr uint32_t kPrimNext = 0x1F800070;
constexpr uint32_t kPrims = 0x80190000;
constexpr uint32_t kBufferEnv = 0x80191000;
constexpr uint32_t kOtEntry = kBufferEnv + 116;
constexpr uint32_t kWorks = 0x801B0000;  // the 72-byte works handed out
constexpr uint32_t kCasts = 0x801A0000;

class St1aSceneFxTest : public St1aSceneTest {
 protected:
  St1aSceneFxTest() {
    // The cast, works outside the pools 0x400 apart (960 bytes each).
    for (uint32_t k = 0; k < 12; ++k) declare_work(0x801A0000 + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 12);
    // The frame's primitive memory: the next-primitive word, the packets
    // from kPrims and the ordering-table entry of the buffer's environment
    // record (0x80191000) that links them.
    also_writes(0x1F800070, 4);
    also_writes(kPrims, 0x1000);
    also_writes(0x80191000 + 116, 4);
    fill_pattern(kPrims, 0x1000);
    poke32(kPrimNext, kPrims);
    poke32(0x80098934, kBufferEnv);
    poke32(kOtEntry, 0x04123456);
    // Every flash byte a different grey level to add (0x21, 0x24, ...), so
    // that a row or pick read amiss draws another level; rand answers
    // 0x7FFE: pick 6 by its low three bits (2 by two bits, 14 by four).
    for (uint32_t b = 0; b < 32; ++b) poke8(kFlashTable + b, 0x21 + 3 * b);
    answer_as("rand", rnd, 0x7FFE);
  }
  // Hands out `n` 72-byte works as the allocator does (their header set,
  // the rest the pattern), then 0.
  void works(uint32_t n) {
    for (uint32_t k = 0; k < 40; ++k) declare_work(kWorks + 72 * k, 72);  // outside the pools
    fill_pattern(kWorks, 72 * 40);
    handed_ = 0;
    works_ = n;
    answer_import("func_80031618", [this, n](const port_test::import_call&) {
      if (handed_ >= n) return 0u;
      as_allocated(kWorks + 72 * handed_, false);
      return kWorks + 72 * handed_++;
    });
  }
  void casts_with_ids() {
    for (uint32_t k = 0; k < 18; ++k) {
      fill_pattern(kCasts + 0x400 * k, 0x400);
      poke8(kCasts + 0x400 * k, 0x4B);  // in use and shown, with other flags set
      poke8(kCasts + 0x400 * k + 1, 0x40 + k);
      poke32(cast_slot(k), kCasts + 0x400 * k);
    }
  }
  // Bytes +0, +2, +3, +12, +13, +14 of handed-out work i.
  std::vector<uint32_t> fx(uint32_t i) {
    const uint32_t w = kWorks + 72 * i;
    return {peek8(w), peek8(w + 2), peek8(w + 3), peek8(w + 12), peek8(w + 13), peek8(w + 14)};
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }
  uint32_t prim_bytes() { return peek32(kPrimNext) - kPrims; }
  uint32_t handed_ = 0, works_ = 0, rnd = 0;

  // A call as the game plays it, on an overlay of memory: its calls and
  // its whole effects on the scene records, the casts, the handed-out
  // works and the primitive memory.
  struct model : memory_model<St1aSceneFxTest> {
    uint32_t given = 0;  // works handed out so far
  };
  // Flash row n: a grey full-screen rectangle, then its draw mode (47
  // adds, 79 subtracts) 40 bytes on; 80 bytes in all.
  void draw_flash(model& md, uint32_t n) {
    md.calls.push_back({"rand", {}});
    const uint32_t b = md.r8(kFlashTable + 7 * n + (rnd & 7));
    if (b == 0) return;
    const uint32_t p = md.r32(kPrimNext), q = p + 40;
    md.w8(p + 3, 3);
    for (uint32_t k = 4; k < 7; ++k) md.w8(p + k, b & 0x7F);
    md.w8(p + 7, 0x62);
    md.w16(p + 8, 0);
    md.w16(p + 10, 0);
    md.w16(p + 12, 320);
    md.w16(p + 14, 240);
    md.calls.push_back({"SetDrawMode", {q, 0, 0, (b & 0x80) ? 79u : 47u, 0}});
    md.w32(kPrimNext, p + 80);
    md.add_prim(p);
    md.add_prim(q);
  }
  // One class-28 work of the subtype for a cast's slot id; b14 < 0: +14
  // not written.
  void fx28(model& md, uint32_t sub, uint32_t id, uint32_t b13, int32_t b14) {
    md.calls.push_back({"func_80031618", {}});
    if (md.given >= works_) return;
    const uint32_t w = kWorks + 72 * md.given++;
    md.w16(w + 2, 0);
    md.w32(w + 4, 0x30000);
    for (uint32_t o = 8; o < 20; o += 4) md.w32(w + o, 0);
    md.w8(w, 1);
    md.w8(w + 2, 28);
    md.w8(w + 3, sub);
    md.w8(w + 12, id);
    md.w8(w + 13, b13);
    if (b14 >= 0) md.w8(w + 14, uint32_t(b14));
  }
  void trios(model& md, uint32_t first_cast) {
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t id = md.r8(md.cast(first_cast + i) + 1);
      fx28(md, 3, id, 0, -1);
      fx28(md, 4, id, i, 0);
      fx28(md, 4, id, i, 1);
    }
  }
  void place(model& md, uint32_t k, int32_t x, int32_t y, int32_t z, uint32_t heading) {
    const uint32_t w = md.cast(k);
    if (w == 0) return;
    md.w32(w + 28, uint32_t(x) << 16);
    md.w32(w + 32, uint32_t(y) << 16);
    md.w32(w + 36, uint32_t(z) << 16);
    md.w32(w + 20, (uint32_t(x) & 0xFFFF) | uint32_t(y) << 16);
    md.w16(w + 24, uint32_t(z));
    md.w16(w + 84, 0);
    md.w16(w + 86, heading);
    md.w16(w + 88, 0);
  }
  void expect_model(const model& md) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    for (uint32_t k = 0; k < 12; ++k) areas.push_back({kCasts + 0x400 * k, 960});
    if (works_) areas.push_back({kWorks, 72 * 40});
    areas.insert(areas.end(), {{kPrimNext, 4}, {kPrims, 0x1000}, {kOtEntry, 4}});
    for (const auto& [a, n] : areas) expect_effect(a, n, md.changed_in<field_value>(a, n));
  }
  // A step routine's frame.
  void step(uint32_t routine) {
    model md{this};
    md.given = handed_;
    const int32_t t = int32_t(peek32(kEvTimer));
    switch (routine) {
      case kSet32:
        if (t == 0) {
          for (uint32_t k = 0; k < 32; ++k) fx28(md, 1, 0, k, -1);
          if (const uint32_t c = md.cast(3)) md.w8(c, md.r8(c) & ~2u);
          for (uint32_t r : {0x8012EA34u, 0x8012EA48u, 0x8012EA5Cu})
            md.calls.push_back({"func_8001EAE8", {r}});
        }
        break;
      case kTriosA:
        if (t == 0) {
          trios(md, 3);
          place(md, 1, 551, -1, -346, 1194);
          place(md, 2, 386, -1, -768, 1024);
        }
        draw_flash(md, 1);
        break;
      case kTriosB:
        if (t == 0) trios(md, 14);
        if (t > 4) draw_flash(md, 0);
        break;
      case kSingle0:
      case kSingle1:
        if (t == 0) fx28(md, 2, md.r8(md.cast(0) + 1), routine == kSingle1 ? 1 : 0, -1);
        draw_flash(md, 0);
        break;
      case kFlashLate:
        if (t > 4) draw_flash(md, 0);
        break;
      case kFlashEarly:
        if (t <= 84) draw_flash(md, 1);
        break;
      case kFlash1:
        draw_flash(md, 1);
        break;
      case kFlash2:
        draw_flash(md, 2);
        break;
      default:
        ADD_FAILURE() << "no model of " << std::hex << routine;
    }
    expect_model(md);
    expect_calls(md.calls);
    call(routine, kEv);
  }
  using calls_t = std::vector<port_test::expected_call>;
  // A flash: the random pick, and when it draws, the draw mode after the
  // 40-byte rectangle with its page (47 adds, 79 subtracts).
  static calls_t flash(uint32_t page = 0) {
    calls_t out = {{"rand", {}}};
    if (page) out.push_back({"SetDrawMode", {kPrims + 40, 0, 0, page, 0}});
    return out;
  }
  static calls_t allocations(uint32_t n) { return calls_t(n, {"func_80031618", {}}); }
  static calls_t joined(calls_t a, const calls_t& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The set of 32 and its three spawns.
  static calls_t set32() {
    return joined(allocations(32), {{"func_8001EAE8", {0x8012EA34}},
                                           {"func_8001EAE8", {0x8012EA48}},
                                           {"func_8001EAE8", {0x8012EA5C}}});
  }
};

TEST_F(St1aSceneFxTest, FlashByteZeroDrawsNothingAndTopBitSubtracts) {
  const struct {
    uint32_t byte;
    uint32_t colour;
    uint32_t page;
  } cases[] = {{0x45, 0x62454545, 47}, {0x80, 0x62000000, 79}, {0xFF, 0x627F7F7F, 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte " << c.byte);
    reset_calls();
    poke32(kPrimNext, kPrims);
    fill_pattern(kPrims, 0x100);
    poke32(kOtEntry, 0x04123456);
    poke8(kFlashTable + 7 + 6, c.byte);  // row 1, pick 6
    answer_as("rand", rnd, 0x7FFE);
    model md{this};
    draw_flash(md, 1);
    expect_model(md);
    expect_calls(flash(c.page));
    call(kFlashEntry, 0xDEAD, 1);
    EXPECT_EQ(prim_bytes(), 80u);
    EXPECT_EQ(words(kPrims, 4), (std::vector<uint32_t>{0x03123456, c.colour, 0, 0x00F00140}));
    EXPECT_EQ(args_of("SetDrawMode"), std::vector<uint32_t>{kPrims + 40});
    EXPECT_EQ(args_of("SetDrawMode", 3), std::vector<uint32_t>{c.page});
    EXPECT_EQ(peek32(kPrims + 40) & 0xFFFFFF, kPrims & 0xFFFFFF) << "the draw mode goes first";
    EXPECT_EQ(peek32(kOtEntry), 0x04000000u | ((kPrims + 40) & 0xFFFFFF));
  }
  reset_calls();
  poke32(kPrimNext, kPrims);
  poke8(kFlashTable + 7 + 6, 0);
  expect_model(model{this});
  expect_calls(flash());
  call(kFlashEntry, 0, 1);
  EXPECT_EQ(prim_bytes(), 0u);
  EXPECT_TRUE(calls_of("SetDrawMode").empty());
}

TEST_F(St1aSceneFxTest, GlowDiscIs24SemiTransparentTrianglesAndAnAdditiveDrawMode) {
  // The stand-ins answer by the angle (cos a = 4096 - 2a, sin a = a - 2048),
  // so that each rim point of each triangle is its own.
  auto cos_of = [](uint32_t a) { return int32_t(4096 - 2 * a); };
  auto sin_of = [](uint32_t a) { return int32_t(a) - 2048; };
  answer_import("rcos",
                [=](const port_test::import_call& c) { return uint32_t(cos_of(c.args[0])); });
  answer_import("rsin",
                [=](const port_test::import_call& c) { return uint32_t(sin_of(c.args[0])); });
  // Each triangle's two rim points, then the additive draw mode after the
  // 24 triangles of 28 bytes.
  calls_t calls;
  for (uint32_t a = 0; a < 4080; a += 170)
    calls.insert(calls.end(), {{"rsin", {a}}, {"rcos", {a}}, {"rsin", {a + 170}}, {"rcos", {a + 170}}});
  calls.push_back({"SetDrawMode", {kPrims + 672, 0, 0, 47, 0}});
  // Red 200 at the centre (170, 108), black on the rim 30 out, each
  // triangle added to entry 29, then the draw mode.
  model md{this};
  for (uint32_t a = 0; a < 4080; a += 170) {
    const uint32_t p = md.r32(kPrimNext);
    md.w32(p + 4, 0x320000C8);
    md.w32(p + 8, (108u << 16) | 170);
    for (uint32_t v = 1; v < 3; ++v) {
      const uint32_t b = a + 170 * (v - 1);
      md.w32(p + 4 + 8 * v, 0);
      md.w16(p + 8 + 8 * v, uint32_t(170 + ((30 * cos_of(b)) >> 12)));
      md.w16(p + 10 + 8 * v, uint32_t(108 + ((30 * sin_of(b)) >> 12)));
    }
    md.w8(p + 3, 6);
    md.w32(kPrimNext, p + 28);
    md.add_prim(p);
  }
  md.w32(kPrimNext, kPrims + 684);
  md.add_prim(kPrims + 672);
  expect_model(md);
  expect_calls(calls);
  call(kGlowDisc, 170, 108, 30, 200);
  EXPECT_EQ(prim_bytes(), 684u);
  EXPECT_EQ(words(kPrims, 7),
            (std::vector<uint32_t>{0x06123456, 0x320000C8, (108u << 16) | 170, 0,
                                   (93u << 16) | 200, 0, (94u << 16) | 197}));
  EXPECT_EQ(words(kPrims + 28 * 23 + 16, 3),
            (std::vector<uint32_t>{(121u << 16) | 142, 0, (122u << 16) | 140}))
      << "the last triangle from 3910 to 4080";
  const std::vector<uint32_t> angles = args_of("rcos");
  ASSERT_EQ(angles.size(), 48u);
  EXPECT_EQ(angles[0], 0u);
  EXPECT_EQ(angles[1], 170u);
  EXPECT_EQ(angles[47], 4080u);
  EXPECT_EQ(args_of("SetDrawMode"), std::vector<uint32_t>{kPrims + 672});
  EXPECT_EQ(args_of("SetDrawMode", 3), std::vector<uint32_t>{47});
}

TEST_F(St1aSceneFxTest, TriosAndSingleWorksCarryTheirCastsSlotIds) {
  casts_with_ids();
  works(40);
  at(0);
  step(kTriosA);
  EXPECT_EQ(calls_of("func_80031618").size(), 12u);
  EXPECT_EQ(fx(0), (std::vector<uint32_t>{1, 28, 3, 0x43, 0, 0}));
  EXPECT_EQ(fx(1), (std::vector<uint32_t>{1, 28, 4, 0x43, 0, 0}));
  EXPECT_EQ(fx(2), (std::vector<uint32_t>{1, 28, 4, 0x43, 0, 1}));
  EXPECT_EQ(fx(11), (std::vector<uint32_t>{1, 28, 4, 0x46, 3, 1}));
  expect_svector(kCasts + 0x400 + 20, 551, -1, -346);
  EXPECT_EQ(peek16(kCasts + 0x400 + 86), 1194u);
  expect_svector(kCasts + 0x800 + 20, 386, -1, -768);
  EXPECT_EQ(peek16(kCasts + 0x800 + 86), 1024u);
  EXPECT_EQ(calls_of("rand").size(), 1u) << "row 1 flashes on the first frame too";
  EXPECT_EQ(prim_bytes(), 80u);
  EXPECT_EQ(peek32(kPrims + 4), 0x62484848u) << "row 1's grey at pick 6";

  works(40);
  step(kTriosB);
  EXPECT_EQ(fx(0), (std::vector<uint32_t>{1, 28, 3, 0x4E, 0, 0}));
  EXPECT_EQ(fx(11), (std::vector<uint32_t>{1, 28, 4, 0x51, 3, 1}));
  works(40);
  step(kSingle1);
  EXPECT_EQ(fx(0), (std::vector<uint32_t>{1, 28, 2, 0x40, 1, 0}));
  works(40);
  step(kSingle0);
  EXPECT_EQ(fx(0), (std::vector<uint32_t>{1, 28, 2, 0x40, 0, 0}));
  works(40);
  step(kSet32);
  EXPECT_EQ(fx(31), (std::vector<uint32_t>{1, 28, 1, 0, 31, 0}));
  EXPECT_EQ(peek8(kCasts + 0x400 * 3), 0x49u) << "cast 3 hidden, its other flags kept";
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012EA34, 0x8012EA48, 0x8012EA5C}));
}

TEST_F(St1aSceneFxTest, AFullPoolLeavesTriosIncomplete) {
  casts_with_ids();
  works(4);
  at(0);
  const std::vector<uint8_t> fifth = bytes(kWorks + 72 * 4, 72);
  step(kTriosB);
  EXPECT_EQ(handed_, 4u);
  EXPECT_EQ(fx(3), (std::vector<uint32_t>{1, 28, 3, 0x4F, 0, 0}));
  EXPECT_EQ(calls_of("func_80031618").size(), 12u) << "every work is tried";
  EXPECT_EQ(bytes(kWorks + 72 * 4, 72), fifth) << "no fifth work";
}

TEST_F(St1aSceneFxTest, FlashStepsKeepTheirQuietFrames) {
  // Pick 6 of row 0 adds grey 0x33, of row 1 adds 0x48, of row 2 takes
  // 0x13 away.
  poke8(kFlashTable + 14 + 6, 0x93);
  const struct {
    uint32_t routine;
    int32_t t;
    bool flashes;
    uint32_t colour, page;
  } cases[] = {
      {kFlashLate, 4, false, 0, 0},
      {kFlashLate, 5, true, 0x62333333, 47},
      {kTriosB, 4, false, 0, 0},
      {kTriosB, 5, true, 0x62333333, 47},
      {kFlashEarly, 84, true, 0x62484848, 47},
      {kFlashEarly, 85, false, 0, 0},
      {kFlash1, 0, true, 0x62484848, 47},
      {kFlash2, 900, true, 0x62131313, 79},
      {kSingle0, 7, true, 0x62333333, 47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " at " << c.t);
    poke32(kPrimNext, kPrims);
    fill_pattern(kPrims, 0x100);
    at(c.t);
    step(c.routine);
    EXPECT_EQ(calls_of("rand").size(), c.flashes ? 1u : 0u);
    EXPECT_EQ(args_of("SetDrawMode", 3),
              c.flashes ? std::vector<uint32_t>{c.page} : std::vector<uint32_t>{});
    EXPECT_EQ(prim_bytes(), c.flashes ? 80u : 0u);
    if (c.flashes) {
      EXPECT_EQ(peek32(kPrims + 4), c.colour);
    }
    reset_calls();
  }
}

TEST_F(St1aSceneFxTest, EmptyCastSlotsAreLeftAlone) {
  works(40);
  at(0);
  step(kSet32);
  step(kTriosA);
  EXPECT_EQ(handed_, 40u);
}

}  // namespace st1a_scene_fx_test
