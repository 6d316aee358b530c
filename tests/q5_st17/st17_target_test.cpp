// Stage 17's smoking hit target: its set-up with the emitter and the hit
// points, the hit words that count, the later record first, the energy
// running out, the mark that silences hits, and the hit points registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_target_test {

using st17_fixture::St17Test;

constexpr uint32_t kMain = 0x80100ACC, kInit = 0x80100BD0, kHitRun = 0x80100CEC,
                   kHitCheck = 0x80100D2C, kHitRegister = 0x80100E5C;
constexpr uint32_t kTarget = 0x8009F108;
constexpr uint32_t kExt = kTarget + 808;
constexpr uint32_t kEmitter = 0x80180000;
constexpr uint32_t kEnergy = 0x800C1B6C, kMark = 0x800C1C84;
constexpr uint32_t kStub = 0x801A0000;

class St17TargetTest : public St17Test {
 protected:
  St17TargetTest() {
    declare_work(kEmitter, 960);  // the emitter it spawns, a 960-byte work outside the pools
    also_writes(kEnergy, 2);      // the durability gauge's current value
    record({"Sound_call2", "Swing_Camera2", "func_800341BC", "func_8002F9EC", "func_80032488",
            "func_800322A8", "func_80051B68"});
    answer_import("func_80031418", [](const port_test::import_call&) { return kEmitter; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    // The target and the emitter's work over the pattern.
    fill_pattern(kTarget, 960);
    poke8(kTarget + 1, 0x21);
    fill_pattern(kEmitter, 960);
    poke16(kMark, 0);
    poke16(kEnergy, 100);
  }
  void hits(uint32_t a, uint32_t b, uint32_t c) {
    put_words(kExt + 60, {a, 0, b, 0, c, 0});
  }
  std::vector<uint32_t> sounds() { return args_of("Sound_call2"); }
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // A hit taken: the camera swings on the target, then sound 160 there.
  const std::vector<port_test::expected_call> kTaken = {{"Swing_Camera2", {30, 1024, 10240, kTarget + 20}},
                                                        {"Sound_call2", {160, kTarget + 20}}};
  // The three hit volumes on the hit points, each with its hit record.
  std::vector<port_test::expected_call> volumes() {
    std::vector<port_test::expected_call> v;
    for (uint32_t i = 0; i < 3; ++i)
      v.push_back({"func_800341BC", {kExt + 36 + 8 * i, 320, 0, 0, 0x21, kExt + 60 + 8 * i, 0x2000000, 0, 128}});
    return v;
  }
};

TEST_F(St17TargetTest, TheSetUpPlacesItsPointsAndItsEmitter) {
  put_halves(kTarget + 20, {1000, -300, 50});
  poke8(kTarget + 0, 0x01);
  poke8(kTarget + 8, 0);
  expect_calls({{"func_8002F9EC", {kTarget, 0}}, {"func_80031418"}});
  // The emitter: kind 0, three rows on the three emitter points from E+12,
  // owned by the target's slot.
  expect_effect(kEmitter, ribbon6_fields(0, kExt + 12, 0x21));
  expect_effect(kTarget, {{0, 1, 0x43},          {8, 1, 1},           {120, 4, 0},
                          {344, 4, 0x02000200},  {348, 4, 0x42100200}, {812, 2, 1},
                          {820, 2, 744},         {822, 2, h(-300)},    {824, 2, 512},
                          {828, 2, 1256},        {830, 2, h(-300)},    {832, 2, 512},
                          {836, 2, 1000},        {838, 2, h(-300)},    {840, 2, 512},
                          {844, 2, 0},           {846, 2, h(-500)},    {848, 2, h(-600)},
                          {852, 2, 0},           {854, 2, h(-500)},    {856, 2, h(-200)},
                          {860, 2, 0},           {862, 2, h(-500)},    {864, 2, 200},
                          {868, 4, 0},           {872, 4, 0},          {876, 4, 0},
                          {880, 4, 0},           {884, 4, 0},          {888, 4, 0}});
  call(kInit, kTarget, kExt);
  EXPECT_EQ(peek8(kTarget), 0x43u);
  EXPECT_EQ(args_of("func_8002F9EC", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(words(kTarget + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek16(kExt + 4), 1u);
  expect_svector(kExt + 12, 744, -300, 512);
  expect_svector(kExt + 20, 1256, -300, 512);
  expect_svector(kExt + 28, 1000, -300, 512);
  expect_svector(kExt + 36, 0, -500, -600);
  expect_svector(kExt + 44, 0, -500, -200);
  expect_svector(kExt + 52, 0, -500, 200);
  EXPECT_EQ(words(kExt + 60, 6), std::vector<uint32_t>(6, 0));
  // The emitter: kind 0, three rows on the three emitter points.
  EXPECT_EQ(peek8(kEmitter + 3), 0u);
  EXPECT_EQ(peek8(kEmitter + 139), 3u);
  EXPECT_EQ(peek8(kEmitter + 138), 0x21u);
  EXPECT_EQ(peek32(kEmitter + 156), kExt + 12);
  EXPECT_EQ(peek32(kEmitter + 156 + 256), kExt + 28);
  EXPECT_EQ(peek8(kTarget + 8), 1u);
}

// A hit word counts with damage bits and one of bits 0x1C000000; its low
// 16 bits are the damage; the later record wins.
TEST_F(St17TargetTest, OnlyCountingHitWordsTakeEnergyOneAFrame) {
  const struct {
    const char* what;
    uint32_t a, b, c;
    uint32_t energy;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"no kind bits", 0, 0x20000007, 0, 100, {}},
      {"low half 0", 0, 0x04010000, 0, 100, {}},
      {"one hit", 0x08000007, 0, 0, 93, {160}},
      // QUIRK: the later record wins: 3 from the last, not 40 from the first.
      {"two points", 0x08000028, 0, 0x10000003, 97, {160}},
      {"middle over first", 0x08000028, 0x04000005, 0, 95, {160}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke16(kEnergy, 100);
    poke16(kExt + 4, 1);
    hits(c.a, c.b, c.c);
    expect_calls(c.sounds.empty() ? std::vector<port_test::expected_call>{} : kTaken);
    expect_effect(kTarget, {});
    expect_effect(kEnergy, 2, {{0, 2, c.energy}});
    call(kHitCheck, kTarget, kExt);
    EXPECT_EQ(peek16(kEnergy), c.energy);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(calls_of("Swing_Camera2").size(), c.sounds.size());
  }
  const auto swing = calls_of("Swing_Camera2")[0];
  EXPECT_EQ(std::vector<uint32_t>(swing.args.w, swing.args.w + 4),
            (std::vector<uint32_t>{30, 1024, 10240, kTarget + 20}));
}

// Energy 5, damage 7: energy 0, the target spent, sound 160; afterwards
// hits only sound 163, also with the mark set, which silences a live
// target.
TEST_F(St17TargetTest, TheEnergyRunsOutAndTheMarkSilencesLiveTargets) {
  poke16(kEnergy, 5);
  poke16(kExt + 4, 1);
  hits(0x08000007, 0, 0);
  expect_calls(kTaken);
  expect_effect(kTarget, {{812, 2, 0}});
  expect_effect(kEnergy, 2, {{0, 2, 0}});  // 5 - 7, held at 0
  call(kHitCheck, kTarget, kExt);
  EXPECT_EQ(peek16(kEnergy), 0u);
  EXPECT_EQ(peek16(kExt + 4), 0u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{160});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kTarget + 20});
  import_calls.clear();
  poke16(kMark, 1);
  expect_calls({{"Sound_call2", {163, kTarget + 20}}});
  expect_effect(kTarget, {});
  expect_effect(kEnergy, 2, {});
  call(kHitCheck, kTarget, kExt);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{163});
  EXPECT_TRUE(calls_of("Swing_Camera2").empty());
  import_calls.clear();
  poke16(kExt + 4, 1);
  poke16(kEnergy, 50);
  expect_calls({});
  expect_effect(kTarget, {});
  expect_effect(kEnergy, 2, {});
  call(kHitCheck, kTarget, kExt);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(peek16(kEnergy), 50u);
}

// The run checks the hits (energy 100 -> 98), then registers the three hit
// points; the registering row alone takes no energy. Either way each point's
// hit word is cleared after its volume is asked for.
TEST_F(St17TargetTest, TheRunChecksThenRegistersTheThreeHitPoints) {
  const struct {
    const char* what;
    uint32_t entry, energy_after;
  } cases[] = {{"run", kHitRun, 98}, {"register only", kHitRegister, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    poke16(kEnergy, 100);
    poke16(kExt + 4, 1);
    hits(0x08000002, 0xAA, 0);
    std::vector<port_test::expected_call> calls = c.entry == kHitRun ? kTaken : std::vector<port_test::expected_call>{};
    for (const auto& v : volumes()) calls.push_back(v);
    expect_calls(calls);
    expect_effect(kTarget, {{868, 4, 0}, {876, 4, 0}, {884, 4, 0}});
    expect_effect(kEnergy, 2, {{0, 2, c.energy_after}});
    call(c.entry, kTarget, kExt);
    EXPECT_EQ(peek16(kEnergy), c.energy_after);
    const auto volumes = calls_of("func_800341BC");
    ASSERT_EQ(volumes.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(volumes[i].args[0], kExt + 36 + 8 * i);
      EXPECT_EQ(volumes[i].args[1], 320u);
      EXPECT_EQ(volumes[i].args[4], 0x21u);
      EXPECT_EQ(volumes[i].args[5], kExt + 60 + 8 * i);
      EXPECT_EQ(volumes[i].args[6], 0x2000000u);
      EXPECT_EQ(volumes[i].args[8], 128u);
      EXPECT_EQ(peek32(kExt + 60 + 8 * i), 0u);
    }
  }
}

// The frame routine: the state from the stage's table with (work, E),
// a fresh random number, the animation ticked or started, the draw entry.
TEST_F(St17TargetTest, TheFrameRoutineRunsTheStateAndTheAnimation) {
  put_words(0x8011AEE8, {kStub, kStub});
  poke8(kTarget + 8, 1);
  poke8(kTarget + 172, 2);
  poke8(kTarget + 173, 2);
  expect_calls({{"rand"}, {kStub, {kTarget, kExt}}, {"func_80032488", {kTarget}},
                {"func_80051B68", {kTarget, 1, 0xFFFFFFFF, 0}}});
  // The place, its 16.16 words and the angles kept as last frame's.
  expect_effect(kTarget, merged({start_copies(bytes(kTarget, 960)), {{814, 2, 0x1234}}}));
  call(kMain, kTarget);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kStub);
  EXPECT_EQ(address_calls[0].args[1], kExt);
  EXPECT_EQ(peek16(kTarget + 814), 0x1234u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  poke8(kTarget + 172, 5);
  poke8(kTarget + 12, 0xFE);
  expect_calls({{"rand"}, {kStub, {kTarget, kExt}}, {"func_800322A8", {kTarget, 5, 0xFFFFFFFE}},
                {"func_80051B68", {kTarget, 1, 0xFFFFFFFF, 0}}});
  expect_effect(kTarget, merged({start_copies(bytes(kTarget, 960)), {{173, 1, 5}, {814, 2, 0x1234}}}));
  call(kMain, kTarget);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[1], 5u);
  EXPECT_EQ(starts[0].args[2], 0xFFFFFFFEu);
  EXPECT_EQ(peek8(kTarget + 173), 5u);
}

}  // namespace st17_target_test
