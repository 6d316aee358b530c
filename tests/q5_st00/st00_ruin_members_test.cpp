// Stage 00's own members of the ruin families: the giant part's set-up and
// damage, its release and empty rows, the turning tile's cell restore, the
// breakable block's frame (flash, release, draw entry, raised hit volume)
// and the enemy families' release rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_ruin_members_test {

using port_test::expected_call;
using calls = std::vector<expected_call>;

constexpr uint32_t kPartInit = 0x80110244, kPartRelease = 0x80110834, kPartRest = 0x80110854,
                   kPartDamage = 0x80111634;
constexpr uint32_t kTileRestore = 0x80112968;
constexpr uint32_t kBlockMain = 0x80113FEC, kBlockRelease = 0x80114148, kBlockRest = 0x80114168;
constexpr uint32_t kPartSubStates = 0x8011C86C;
constexpr uint32_t kBlockSubStates = 0x8011CAF0, kBlockAttack = 0x8011CAF8,
                   kBlockGroups = 0x8011CB00;
constexpr uint32_t kRoutine = 0x801E0100;  // no loaded overlay holds it: recorded

// Pools: work n, allocation and pending masks.
struct pool {
  uint32_t base, size, mask, pending;
  uint32_t work(uint32_t n) const { return base + size * n; }
};
constexpr pool kPool960{0x8009F108, 960, 0x800987E8, 0x8009880C};
constexpr pool kPool1444{0x800C3580, 1444, 0x80098B20, 0x80098B64};
constexpr pool kPool268{0x8009CF88, 268, 0x800987CC, 0x80098808};
constexpr pool kPool80{0x800BF118, 80, 0x800989CC, 0x80098A4C};

class St00RuinMembersTest : public st00_stage::St00Test {
 protected:
  St00RuinMembersTest() : St00Test() {
    load(&q5_st00::kModule);
    empty_sound_queue();
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    for (const char* quiet : {"func_80051B68", "func_800341BC"})
      answer_import(quiet, [](const port_test::import_call&) { return 1u; });
  }
  uint32_t take(const pool& p, uint32_t n, uint32_t slot_id) {
    // The work over what the slot held (the pool's pattern), as the
    // allocator hands it out, in use.
    poke32(p.mask, peek32(p.mask) | (0x80000000u >> n));
    as_allocated(p.work(n), p.size != 72 && p.size != 80);
    poke8(p.work(n), 1);
    poke8(p.work(n) + 1, slot_id);
    return p.work(n);
  }
  bool released(const pool& p, uint32_t n) {
    return (peek32(p.pending) & (0x80000000u >> n)) != 0 && peek8(p.work(n)) == 0;
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
};

TEST_F(St00RuinMembersTest, APartsSetUpFindsItsGiantAndRunsItsMainInTheSameFrame) {
  const uint32_t giant = take(kPool1444, 1, 65);
  poke32(giant + 136, 0x80123450);
  // The giant's joint -2 as its frame leaves it: its place (8 bytes at
  // +384 - 16) and its matrix (32 bytes at +576 - 64).
  put_svector(giant + 368, 310, -45, 820);
  poke16(giant + 374, 0x0707);
  for (uint32_t k = 0; k < 32; ++k) poke8(giant + 512 + k, uint8_t(0x30 + k));
  put_words(kPartSubStates, {kRoutine});
  const struct {
    uint32_t start_flags, drawn;
  } cases[] = {{0x40, 0x02}, {0x01, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start_flags);
    address_calls.clear();
    const uint32_t p = take(kPool268, 3, 99);
    fill(p + 84, 8, 0xAA);
    fill(p + 100, 4, 0xAA);
    fill(p + 112, 8, 0xAA);
    fill(p + 192, 8, 0xAA);
    poke32(p + 208, 0x08000010);
    poke32(p + 8, 0x01020300);
    poke8(p + 12, 65);
    poke8(p + 13, 0xFE);  // joint -2
    poke8(p + 14, c.start_flags);
    poke8(p + 224 + 7, 2);
    // The giant by the part's parent slot id, the hit record switched off,
    // then the part's main in the same frame: its random word and its
    // behaviour 0 routine.
    expect_calls({{"func_80036294", {65}}, {"func_80036470", {p + 224}}, {"rand", {}}, {kRoutine, {p}}});
    // The set-up: the giant, drawn unless +14 bit 0, the cleared angles
    // and records, the giant's +136, 16 in the flags, the joint, the hit
    // record off, the scale, 1024 points, the neutral colour, mode 1.
    // The main then: the start-of-frame copies (the angles as the set-up
    // cleared them), the random word; drawn, riding its giant's joint -2:
    // the joint's place in both forms and in +172, its matrix; hidden, its
    // own place and matrix kept.
    const std::vector<uint8_t> before = bytes(p, 268);
    std::vector<field_value> riding;
    if (c.drawn) {
      riding = {{20, 2, 310}, {22, 2, uint32_t(uint16_t(-45))}, {24, 2, 820}, {26, 2, 0x0707},
                {28, 4, 310u << 16}, {32, 4, uint32_t(-45 * 65536)}, {36, 4, 820u << 16},
                {172, 2, 310}, {174, 2, uint32_t(uint16_t(-45))}, {176, 2, 820}};
      for (uint32_t k = 0; k < 32; ++k) riding.push_back({140 + k, 1, 0x30 + k});
    }
    std::vector<field_value> fields{
        {0, 1, 1u | c.drawn}, {8, 4, 1},          {84, 4, 0},          {88, 4, 0},
        {100, 4, 0},          {110, 2, 1024},     {112, 4, 0},         {116, 4, 0},
        {120, 4, 0x8011C880}, {136, 4, 0x80123450}, {178, 2, 0xFFFE}, {180, 4, 0x808080},
        {188, 2, 16},         {190, 2, 0x1234},   {192, 4, 0},         {196, 4, 0},
        {208, 4, 0},          {231, 1, 0},        {240, 4, giant},     {244, 4, 4096},
        {248, 4, 4096},       {252, 4, 4096}};
    expect_effect(p, merged({start_copies(before), {{92, 4, 0}, {96, 4, 0}}, riding, fields}));
    call(kPartInit, p);
    EXPECT_EQ(peek32(p + 240), giant);
    EXPECT_EQ(peek8(p) & 0x02, c.drawn);
    EXPECT_EQ(peek32(p + 136), 0x80123450u);
    EXPECT_EQ(peek32(p + 100), 0u);
    EXPECT_EQ(words(p + 84, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek32(p + 208), 0u);
    EXPECT_EQ(peek16(p + 188), 16u);
    EXPECT_EQ(peek_s16(p + 178), -2);
    EXPECT_EQ(peek8(p + 224 + 7), 0u);  // hit record off
    EXPECT_EQ(words(p + 244, 3), (std::vector<uint32_t>{4096, 4096, 4096}));
    EXPECT_EQ(peek32(p + 120), 0x8011C880u);
    EXPECT_EQ(peek_s16(p + 110), 1024);
    EXPECT_EQ(peek32(p + 180), 0x808080u);
    EXPECT_EQ(peek8(p + 8), 1u);
    EXPECT_EQ(peek8(p + 9), 0u);
    // The main routine ran: its behaviour 0 routine was called.
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  }
}

TEST_F(St00RuinMembersTest, APartsHitCostsSixteenBitHitPointsOnlyWithItsKinds) {
  const struct {
    const char* what;
    int32_t hit_points;
    uint32_t hit;
    int32_t left;
    uint32_t sub_state, colour;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"no damage", 100, 0x08000000, 100, 7, 0x808080, {}},
      {"damage without kind bits", 100, 0x04000030, 100, 7, 0x808080, {163}},
      {"a counted blow", 100, 0x08000030, 52, 7, 0xFFFFFF, {160}},
      {"the last blow", 48, 0x10000030, 0, 1, 0xFFFFFF, {162}},
      {"the 16-bit wrap of a large blow", 1024, 0x20010010, 1008, 7, 0xFFFFFF, {160}},
  };
  const uint32_t p = take(kPool268, 4, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke16(p + 110, uint32_t(c.hit_points));
    poke8(p + 9, 7);
    poke16(p + 10, 0x0303);
    poke32(p + 180, 0x808080);
    poke32(p + 208, c.hit);
    calls sounds;
    for (uint32_t n : c.sounds) sounds.push_back({"Sound_call2", {n, p + 20}});
    expect_calls(sounds);
    // The points and the flash of a counted blow; the last one also enters
    // behaviour 1 at sub-state 0.
    std::vector<field_value> fields;
    if (c.left != c.hit_points) fields.push_back({110, 2, uint32_t(uint16_t(c.left))});
    if (c.colour != 0x808080) fields.push_back({180, 4, c.colour});
    if (c.sub_state == 1) {
      fields.push_back({9, 1, 1});
      fields.push_back({10, 2, 0});
    }
    expect_effect(p, fields);
    call(kPartDamage, p);
    EXPECT_EQ(peek_s16(p + 110), c.left);
    EXPECT_EQ(peek8(p + 9), c.sub_state);
    EXPECT_EQ(peek16(p + 10), c.sub_state == 1 ? 0u : 0x0303u);
    EXPECT_EQ(peek32(p + 180), c.colour);
    EXPECT_EQ(sound_ids(), c.sounds);
    for (const auto& s : calls_of("Sound_call2")) EXPECT_EQ(s.args[1], p + 20);
  }
}

TEST_F(St00RuinMembersTest, ReleaseRowsHandTheirWorkBackAndTheEmptyRowsTouchNothing) {
  const uint32_t part = take(kPool268, 5, 101), block = take(kPool80, 6, 230);
  const uint32_t leaper = take(kPool960, 2, 34), box = take(kPool960, 3, 35);
  const uint32_t climber = take(kPool1444, 2, 66);
  // Each row hands its work to its own pool's release.
  expect_calls({{"func_800318D8", {part}}});
  expect_effect(part, {{0, 1, 0}});  // the release clears its flags byte
  call(kPartRelease, part);
  expect_calls({{"func_80031A4C", {block}}});
  expect_effect(block, {{0, 1, 0}});  // the release clears its flags byte
  call(kBlockRelease, block);
  expect_calls({{"func_80031824", {leaper}}});
  expect_effect(leaper, {{0, 1, 0}});  // the release clears its flags byte
  call(0x80104DC8, leaper);
  expect_calls({{"func_80031824", {box}}});
  expect_effect(box, {{0, 1, 0}});  // the release clears its flags byte
  call(0x80107384, box);
  expect_calls({{"func_8003187C", {climber}}});
  expect_effect(climber, {{0, 1, 0}});  // the release clears its flags byte
  call(0x8010ACE8, climber);
  EXPECT_TRUE(released(kPool268, 5));
  EXPECT_TRUE(released(kPool80, 6));
  EXPECT_TRUE(released(kPool960, 2));
  EXPECT_TRUE(released(kPool960, 3));
  EXPECT_TRUE(released(kPool1444, 2));
  const uint32_t kept = take(kPool268, 7, 103);
  const std::vector<uint8_t> before = bytes(kept, 268);
  call(kPartRest, kept);
  call(kBlockRest, kept);
  EXPECT_EQ(bytes(kept, 268), before);
}

TEST_F(St00RuinMembersTest, ATilesRestorePutsItsCellsDataBackAndRunsItsSetUpAgain) {
  const uint32_t tile = take(kPool80, 8, 232);
  poke8(tile + 8, 5);
  poke32(tile + 44, 0x80170040);
  poke32(tile + 68, 37);
  also_writes(0x8015C000 + 12 * 37, 12);  // the map cell's 12-byte record
  poke32(0x8015C000 + 12 * 37 + 8, 0x80170999);
  poke32(0x8015C000 + 12 * 38 + 8, 0x12345678);
  expect_calls({});
  expect_effect(tile, {{8, 1, 0}});  // back to its set-up state
  expect_effect(0x8015C000 + 12 * 37, 12, {{8, 4, 0x80170040}});  // its cell's data word back
  call(kTileRestore, tile);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 37 + 8), 0x80170040u);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 38 + 8), 0x12345678u);
  EXPECT_EQ(peek8(tile + 8), 0u);
}

class St00BlockFrameTest : public St00RuinMembersTest {
 protected:
  St00BlockFrameTest() {
    put_words(kBlockSubStates, {kRoutine, 0x801E0200});
    put_words(kBlockAttack, {0x04000011, 0x04000022});
    put_words(kBlockGroups, {0x2000, 0x4000});
    block = take(kPool80, 9, 233);
    poke8(block + 3, 0x13);
    poke16(block + 44, 14);
    put_svector(block + 56, 300, -64, -700);
    poke32(block + 64, 0x808080);
    poke16(block + 68, 160);
    poke32(block + 48, 0);  // no hit yet
  }
  uint32_t block = 0;
  // A frame's calls: the random word, [the hit's sound], the behaviour's
  // routine, [the draw-list entry of kind 5], [the hit volume of size 160
  // at the block, group and attack words of its subtype >> 4 = 1].
  calls frame(bool hit, uint32_t routine, bool draws, bool volume) const {
    calls out{{"rand", {}}};
    if (hit) out.push_back({"Sound_call2", {160, block + 56}});
    out.push_back({routine, {block}});
    if (draws) out.push_back({"func_80051B68", {block, 5, 0xFFFFFFFF, 0}});
    if (volume)
      out.push_back({"func_800341BC", {block + 56, 160, 0, 0x4000, 233, block + 48, 0x04000022, 0, 128}});
    return out;
  }
};

TEST_F(St00BlockFrameTest, AFrameDrawsTheBlockAndRegistersItsVolume128Higher) {
  std::vector<int32_t> heights;
  answer_import("func_800341BC", [&](const port_test::import_call& c) {
    heights.push_back(peek_s16(c.args[0] + 2));
    return 1u;
  });
  expect_calls(frame(false, kRoutine, true, true));
  expect_effect(block, {{46, 2, 0x1234}});  // the frame's random word
  call(kBlockMain, block);
  EXPECT_EQ(peek_s16(block + 46), 0x1234);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
  const auto draws = calls_of("func_80051B68");
  ASSERT_EQ(draws.size(), 1u);
  const auto& d = draws[0];
  EXPECT_EQ((std::vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3]}),
            (std::vector<uint32_t>{block, 5, 0xFFFFFFFF, 0}));
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 1u);
  const auto& v = volumes[0];
  EXPECT_EQ((std::vector<uint32_t>{v.args[0], v.args[1], v.args[2], v.args[3], v.args[4],
                                   v.args[5], v.args[6], v.args[7], v.args[8]}),
            (std::vector<uint32_t>{block + 56, 160, 0, 0x4000, 233, block + 48, 0x04000022, 0,
                                   128}));
  EXPECT_EQ(heights, std::vector<int32_t>{-192});
  EXPECT_EQ(peek_s16(block + 58), -64);
}

TEST_F(St00BlockFrameTest, TheHitFlashLastsOneFrame) {
  poke32(block + 48, 0x10000005);
  expect_calls(frame(true, kRoutine, true, true));
  // The flash and the blow's 5 points off the 160 (the hit word stays).
  expect_effect(block, {{46, 2, 0x1234}, {64, 4, 0xFFFFFF}, {68, 2, 155}});
  call(kBlockMain, block);
  EXPECT_EQ(peek32(block + 64), 0xFFFFFFu);
  EXPECT_EQ(peek_s16(block + 68), 155);
  poke32(block + 48, 0);
  expect_calls(frame(false, kRoutine, true, true));
  expect_effect(block, {{46, 2, 0x1234}, {64, 4, 0x808080}});
  call(kBlockMain, block);
  EXPECT_EQ(peek32(block + 64), 0x808080u);
}

TEST_F(St00BlockFrameTest, ABreakingBlockRegistersWithoutDrawingAndAReleasedOneDoesNeither) {
  poke8(block + 9, 1);
  expect_calls(frame(false, 0x801E0200, false, true));
  expect_effect(block, {{46, 2, 0x1234}});
  call(kBlockMain, block);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0200});
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  EXPECT_EQ(calls_of("func_800341BC").size(), 1u);

  import_calls.clear();
  poke8(block + 9, 0);
  by_address = [&](const port_test::address_call&) {
    poke8(block, 0);
    return 0u;
  };
  expect_calls(frame(false, kRoutine, false, false));
  expect_effect(block, {{0, 1, 0}, {46, 2, 0x1234}});  // the stand-in's release
  call(kBlockMain, block);
  EXPECT_TRUE(calls_of("func_80051B68").empty());
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

TEST_F(St00BlockFrameTest, NoVolumeWithoutItsBit) {
  poke16(block + 44, 0x0A);
  expect_calls(frame(false, kRoutine, true, false));
  expect_effect(block, {{46, 2, 0x1234}});
  call(kBlockMain, block);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

}  // namespace st00_ruin_members_test
