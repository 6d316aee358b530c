// The crumbling block in its copies: the crack under the player's ride
// link, 30 drawn frames, the burst of sixteen puffs in the 31st (stage 0E's
// own sprites; stages 13 and 14 throw none), the dropped riders, flag 1548
// and the release; its set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_crumble_test {

namespace {

using namespace ruin_test;
using port_test::expected_call;

// The calls the burst's spawner makes for its sprites (a heading, a sprite
// work each): the spawner's own, stated with its own tests.
const std::vector<std::string> kSpawnerCalls = {"rand", "func_80031618", "rsin", "rcos"};

struct crumble_copy {
  const port::module_def* module;
  uint32_t init, wait, brk, behaviours;
  bool puffs;  // its overlay holds the puffs' spawner (stage 0E's only)
};
const crumble_copy kCrumble0E{&q5_st0e::kModule, 0x8010ACB0, 0x8010ADA4, 0x8010AE2C, 0x80110654,
                              true};
const crumble_copy kCrumble13{&q5_st13::kModule, 0x80106920, 0x80106A14, 0x80106A9C, 0x80117770,
                              false};
const crumble_copy kCrumble14{&q5_st14::kModule, 0x80102DF0, 0x80102EE4, 0x80102F6C, 0x80115530,
                              false};

constexpr int32_t kX = -1000, kY = -300, kZ = 4000;

// One puff: the spawner's words and the vector it was given.
struct puff {
  uint32_t flavour, kind, count;
  int32_t x, y, z;
  bool operator==(const puff&) const = default;
};

std::vector<puff> expected_puffs();

class CrumbleTest : public RuinTest {
 protected:
  CrumbleTest() {
    // What the compiled spawner asks for its sprites' headings.
    for (const char* name : {"rand", "rsin", "rcos"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
  }
  // The puffs thrown: the class-17 sprite works in the 72-byte pool
  // (flavour +3, kind +12, position +28), one each, in the order the empty
  // pool hands out its slots.
  std::vector<puff> puffs() {
    std::vector<puff> out;
    for (uint32_t n = 0; n < 32; ++n) {
      const uint32_t s = kPool72.work(n);
      if ((peek32(kPool72.mask) & slot_bit(n)) == 0 || peek8(s + 2) != 17) continue;
      out.push_back({peek8(s + 3), peek8(s + 12), 1, peek_s16(s + 28), peek_s16(s + 30),
                     peek_s16(s + 32)});
    }
    return out;
  }
  // A whole block waiting, over the pattern, as its set-up leaves it:
  // running (mode +8 1) in behaviour +9 0 (one halfword), subtype 1, at
  // (kX, kY, kZ).
  uint32_t block(const crumble_copy& c, uint32_t placement = 0) {
    load(c.module);
    const uint32_t w = take_patterned(kPool80, 9, 233);
    poke8(w, 7);
    poke8(w + 3, 1);
    poke8(w + 5, placement);
    poke16(w + 8, 1);
    put_svector(w + 56, kX, kY, kZ);
    return w;
  }
  uint32_t cracked(const crumble_copy& c, uint32_t placement = 0) {
    const uint32_t w = block(c, placement);
    poke8(w + 3, 2);
    poke8(w + 9, 1);
    poke8(w + 13, 30);
    return w;
  }
  size_t draws() { return calls_of("func_80051B68").size(); }
  // The draw-list entry of a block: kind 5, no colour.
  static expected_call draw(uint32_t w) { return {"func_80051B68", {w, 5u, uint32_t(-1), 0u}}; }
  // The burst's calls past the spawner's: the riders dropped, flag 1548
  // for a placed block, sound 276 at the block; and its mode to release.
  // With the puffs' spawner (`puffs`), each of the sixteen puffs stated
  // whole in the 72-byte slot the pool hands it.
  void expect_burst(uint32_t w, bool placed, bool puffs = false) {
    std::vector<expected_call> calls = {{"func_80052528", {w}}};
    if (placed) calls.push_back({"Sce_flag_on", {1548u}});
    calls.push_back({"Sound_call2", {276u, w + 56}});
    expect_calls(calls, kSpawnerCalls);
    expect_effect(w, {{8, 1, 2}});
    if (puffs) expect_puffs();
  }
  // Stage 0E's sprite records of kinds 4, 5 and 6 (16-byte rows at
  // 0x80110B3C): horizontal speed, rise, gravity, size, texture word, cell.
  static constexpr uint32_t kPuffRecords = 0x80110B3C;
  void seed_puff_records() {
    for (uint32_t kind = 4; kind <= 6; ++kind) {
      const uint32_t r = kPuffRecords + 16 * kind;
      put_halves(r, {int(10 * kind), -int(3 * kind), int(kind - 3), int(20 + kind)});
      put_words(r + 8, {0x3D400000u + kind, 0x00002000u + 8 * kind});
    }
  }
  // The sixteen puffs as the spawner sets them up (flags 1, class 17,
  // flavour 0, the kind, colour 0x2E808080, the place, the record's
  // texture, cell, rise, gravity and size; no horizontal speed, the sines'
  // stand-ins answering 0), over the allocator's header, in the slots the
  // pool hands out first.
  void expect_puffs() {
    uint64_t taken = uint64_t(peek32(kPool72.mask)) << 32 | peek32(kPool72.mask + 4);
    uint32_t n = 0;
    for (const puff& p : expected_puffs()) {
      while (taken & (uint64_t(1) << (63 - n))) ++n;
      taken |= uint64_t(1) << (63 - n);
      const uint32_t r = kPuffRecords + 16 * p.kind;
      expect_effect(kPool72.work(n),
                    merged({allocated(kPool72),
                            {{0, 1, 1},
                             {2, 1, 17},
                             {3, 1, 0},
                             {12, 1, p.kind},
                             {20, 4, peek32(r + 8)},
                             {24, 4, 0x2E808080},
                             {28, 2, uint32_t(p.x) & 0xFFFF},
                             {30, 2, uint32_t(p.y) & 0xFFFF},
                             {32, 2, uint32_t(p.z) & 0xFFFF},
                             {34, 1, peek8(r + 12)},
                             {35, 1, peek8(r + 13)},
                             {36, 2, peek16(r + 6)},
                             {40, 2, 0},
                             {42, 2, peek16(r + 2)},
                             {44, 2, 0},
                             {46, 2, peek16(r + 4)}}}));
    }
  }
};

// The cases that hold for every copy run on each (its `cp`).
class CrumbleTestCopy : public CrumbleTest, public testing::WithParamInterface<crumble_copy> {
 protected:
  const crumble_copy& cp = GetParam();
};

// The sixteen puffs around and 769 above the block, sprite flavour 0, one
// sprite each.
std::vector<puff> expected_puffs() {
  const int32_t rows[16][3] = {
      {-62, -62, 4},  {-124, -124, 5}, {-186, -124, 6}, {-248, -124, 6},
      {62, 62, 6},    {124, 124, 5},   {186, 124, 4},   {248, 124, 6},
      {-62, 62, 5},   {-124, 124, 6},  {-186, 124, 6},  {-248, 124, 4},
      {62, -62, 6},   {124, -124, 4},  {186, -124, 5},  {248, -124, 4},
  };
  std::vector<puff> out;
  for (const auto& r : rows) out.push_back({0, uint32_t(r[2]), 1, kX + r[0], kY - 769, kZ + r[1]});
  return out;
}

TEST_P(CrumbleTestCopy, OnlyARideLinkNamingThisBlockCracksIt) {
  const struct {
    const char* name;
    uint32_t riding;
    bool this_block, cracks;
  } cases[] = {{"riding this block", 1, true, true},
               {"riding another work", 1, false, false},
               {"link left without riding", 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forget_calls();
    const uint32_t w = block(cp);
    poke8(kPlRiding, c.riding);
    poke32(kPlCarrier, c.this_block ? w : kPool80.work(8));
    uint32_t bound_subtype = 0;
    answer_import("func_8002F9C4", [&](const port_test::import_call& b) {
      bound_subtype = peek8(b.args[1]);
      return 1u;
    });
    if (c.cracks) {
      // The cracked model (subtype 2) bound after sound 275; 30 frames.
      expect_calls({{"Sound_call2", {275u, w + 56}}, {"func_8002F9C4", {w, w + 3}}, draw(w)});
      expect_effect(w, {{3, 1, 2}, {9, 1, 1}, {13, 1, 30}});
    } else {
      expect_calls({draw(w)});
      expect_effect(w, {});
    }
    call(cp.wait, w);
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(peek8(w + 9), c.cracks ? 1u : 0u);
    if (!c.cracks) {
      EXPECT_EQ(peek8(w + 3), 1u);
      EXPECT_TRUE(sounds().empty());
      continue;
    }
    EXPECT_EQ(peek8(w + 3), 2u);
    EXPECT_EQ(peek8(w + 13), 30u);
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{275, w + 56}}));
    EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, w + 3}}));
    EXPECT_EQ(bound_subtype, 2u);
  }
}

// Cracked, the block is drawn for 30 frames whatever rides on it; in the
// 31st it bursts (with its puffs where the stage has their spawner), drops
// its riders, plays 276, goes to release and is not drawn.
TEST_P(CrumbleTestCopy, TheCrackedBlockBurstsInThe31stFrame) {
  const uint32_t w = cracked(cp);
  poke8(kPlRiding, 1);
  poke32(kPlCarrier, w);
  for (uint32_t i = 0; i < 30; ++i) {
    expect_calls({draw(w)});
    expect_effect(w, {{13, 1, 29 - i}});
    call(cp.brk, w);
  }
  EXPECT_EQ(draws(), 30u);
  EXPECT_EQ(peek8(w + 13), 0u);
  EXPECT_TRUE(puffs().empty());
  EXPECT_EQ(peek8(w + 3), 2u);
  if (cp.puffs) seed_puff_records();
  expect_burst(w, false, cp.puffs);
  call(cp.brk, w);
  EXPECT_EQ(draws(), 30u);
  EXPECT_EQ(puffs(), cp.puffs ? expected_puffs() : std::vector<puff>{});
  EXPECT_EQ(args_of("func_80052528", 1), (std::vector<std::vector<uint32_t>>{{w}}));
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{276, w + 56}}));
}

TEST_P(CrumbleTestCopy, TheBurstSetsFlag1548OnlyForAPlacedByte) {
  for (uint32_t placement : {0u, 3u}) {
    SCOPED_TRACE(placement);
    fill(kFlagBytes, 256, 0);
    const uint32_t w = cracked(cp, placement);
    poke8(w + 13, 0);
    if (cp.puffs) seed_puff_records();
    expect_burst(w, placement != 0, cp.puffs);
    call(cp.brk, w);
    EXPECT_EQ(flag(1548), placement != 0);
  }
}

// The burst goes to a compiled spawner in every copy, never to an
// interpreted or by-address routine: stage 0E's own throws the sixteen
// puffs; stages 13 and 14, whose overlays hold no spawner at 0x8010D9F8,
// throw none and take no sprite work nor a random number, while the block
// still drops its riders, plays 276 and goes to release.
TEST_F(CrumbleTest, EachCopyBurstsThroughACompiledSpawner) {
  const struct {
    const crumble_copy& copy;
    bool puffs;
  } cases[] = {{kCrumble0E, true}, {kCrumble13, false}, {kCrumble14, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy.module->name);
    forget_calls();
    fill(kPool72.mask, 8, 0);
    fill(kFlagBytes, 256, 0);
    const uint32_t w = cracked(c.copy, 1);
    poke8(w + 13, 0);
    if (c.puffs) seed_puff_records();
    expect_burst(w, true, c.puffs);
    call(c.copy.brk, w);
    EXPECT_EQ(puffs(), c.puffs ? expected_puffs() : std::vector<puff>{});
    if (!c.puffs) {
      EXPECT_EQ(words(kPool72.mask, 2), (std::vector<uint32_t>{0, 0}));
    }
    EXPECT_EQ(calls_of("rand").size(), c.puffs ? 32u : 0u);
    EXPECT_TRUE(called().empty());
    EXPECT_TRUE(calls_of("func_8010D9F8").empty());
    EXPECT_EQ(args_of("func_80052528", 1), (std::vector<std::vector<uint32_t>>{{w}}));
    EXPECT_TRUE(flag(1548));
    EXPECT_EQ(peek8(w + 8), 2u);
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{276, w + 56}}));
  }
}

TEST_P(CrumbleTestCopy, ABlockIsSetUpWholeAndRunsItsFirstFrame) {
  const uint32_t w = block(cp);
  poke8(w + 8, 0);
  poke8(w + 9, 1);
  put_words(cp.behaviours, {kRoutineA, kRoutineB});
  fill(w + 24, 32, 0xEE);
  // The matrix of no turn, the model bound, then the first frame's
  // behaviour routine (behaviour 0).
  expect_calls({{"RotMatrixYXZ", {w + 48, w + 24}}, {"func_8002F9C4", {w, w + 3}}, {kRoutineA, {w}}});
  expect_effect(w, {{0, 1, 7},  {8, 2, 1},  {24, 4, 4096}, {28, 4, 0}, {32, 4, 4096},
                    {36, 4, 0}, {40, 4, 4096}, {44, 4, 0},  {48, 4, 0}, {52, 4, 0},
                    {64, 4, 0x2C808080}});
  call(cp.init, w);
  EXPECT_EQ(words(w + 24, 8), (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 0, 0, 0}));
  EXPECT_EQ(peek8(w) & 6, 6u);
  EXPECT_EQ(peek16(w + 8), 1u);
  EXPECT_EQ(peek32(w + 64), 0x2C808080u);
  EXPECT_EQ(args_of("RotMatrixYXZ", 2), (std::vector<std::vector<uint32_t>>{{w + 48, w + 24}}));
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, w + 3}}));
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
}

const crumble_copy kCopies[] = {kCrumble0E, kCrumble13, kCrumble14};

INSTANTIATE_TEST_SUITE_P(Copies, CrumbleTestCopy, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<crumble_copy>& i) {
                           return std::string(i.param.module->name);
                         });

}  // namespace

}  // namespace ruin_crumble_test
