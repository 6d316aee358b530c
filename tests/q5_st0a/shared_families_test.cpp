// Stage 0A's copies of the shared families, reached at the stage's
// addresses through its own tables: the Kickable's launch, flight and
// landing, the bolt's aimed launch, the particle emitter's counter and the
// thrown object struck before it moves.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace shared_families_test {

constexpr uint32_t kKickMain = 0x8011191C;
constexpr uint32_t kKickLaunch = 0x80111A44;
constexpr uint32_t kKickFlight = 0x80111C3C;
constexpr uint32_t kKickLanded = 0x80111FBC;
constexpr uint32_t kKickFly = 0x8011239C;
constexpr uint32_t kKickStates = 0x80116530;
constexpr uint32_t kKickFrames = 0x80116500;
constexpr uint32_t kBoltMain = 0x801127C0;
constexpr uint32_t kBoltInit = 0x801127FC;
constexpr uint32_t kBoltStates = 0x80116544;
constexpr uint32_t kThrownMain = 0x80113174;
constexpr uint32_t kThrownFlight = 0x801135CC;
constexpr uint32_t kThrownStates = 0x8011656C;
constexpr uint32_t kEmitterMain = 0x80113BEC;
constexpr uint32_t kBurstSpawn = 0x80113C4C;
constexpr uint32_t kParticleStates = 0x80116574;

constexpr uint32_t kWork = 0x8009CF88;    // first 268-byte work
constexpr uint32_t kThrown = 0x800BFB20;  // first work of the second 268-byte pool
constexpr uint32_t kFx = 0x800A3B40;      // a 72-byte work
constexpr uint32_t kEmitter = 0x800A3B88;
constexpr uint32_t kPlayerY = 0x800B559A;
constexpr uint32_t kPlayerFacing = 0x800B5206;
constexpr uint32_t kStageByte = 0x800C1B60;

class St0aFamiliesTest : public port_test::StageLibraryTest {
 protected:
  St0aFamiliesTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    poke8(kStageByte, 0x0A);
    for (const char* quiet : {"func_800341BC", "func_80051BAC", "func_8002C8CC", "Sound_call2",
                              "func_8004AC8C", "func_800318D8", "func_80031930", "func_80031988"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // rsin and rcos: the geometry kit's table, from their angles.
    answer_import("func_80031618", [this](const port_test::import_call&) { return free72; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80049C24", [](const port_test::import_call&) { return 0u; });
    // The Kickable's frames: frame f at u = 0x10 + f, v = 0x20 + f.
    for (uint32_t f = 0; f < 6; ++f) {
      poke8(kKickFrames + 4 * f, 0x10 + f);
      poke8(kKickFrames + 4 * f + 2, 0x20 + f);
    }
    fill(kWork, 268, 0);
    poke8(kWork, 1);
    poke8(kWork + 1, 96);
  }
  uint32_t free72 = 0;
  uint32_t contact = 0;
};

// The stage's state table leads the main routine to the launch, which reads
// the stage's frame table; lift 10 drops on the floor at 2560 and rests in
// the launch frame (state 4) with frame 0 of the table.
TEST_F(St0aFamiliesTest, AKickableLaunchedSlowlyOntoTheFloorRestsInTheLaunchFrame) {
  poke32(kKickStates, kKickLaunch);
  poke8(kWork + 15, 2);
  poke32(kWork + 156, 0);
  poke32(kWork + 160, uint32_t(-10));
  contact = 0x1000;
  // The launch by address, then the attack volume at the sprite's position
  // (a record on the stack: size 32, side 0x8000 before the kick, slot id
  // 96, hit word +156), the solid-object entry and the shadow of size 60.
  expect_calls({{kKickLaunch, {kWork}},
                {"func_800341BC", {port_test::any_word, 32u, 0u, 0x8000u, 96u, kWork + 156,
                                   0x08000000u, 0u, 128u}},
                {"func_80051BAC", {kWork}},
                {"func_8002C8CC", {kWork, 60u, 512u, 0u}}});
  // Shown, at rest in state 4 (every speed 0), the sprite's words, its
  // position 16 above the ground, frame 0's cell, size 32; the frame then
  // counts on to 1.
  expect_effect(kWork, {{0, 1, 3}, {8, 1, 4}, {10, 2, 0}, {12, 2, 0}, {14, 2, 0x0100},
                        {68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0}, {116, 1, 1},
                        {120, 4, 0}, {124, 2, 0}, {136, 4, 0x3D48000E}, {140, 4, 0x2C808080},
                        {144, 2, 0}, {146, 2, 0xFFF0}, {148, 2, 0}, {150, 1, 0x10},
                        {151, 1, 0x20}, {152, 1, 32}, {156, 4, 0}});
  call(kKickMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 150), 0x10u);
  EXPECT_EQ(peek8(kWork + 151), 0x20u);
  EXPECT_EQ(peek16(kWork + 70), 0u) << "stopped";
  EXPECT_EQ(peek8(kWork + 15), 1u) << "the frame advances after the state";
}

// A floor contact stops a fall below 2561; at 2561 it bounces at 5/8.
TEST_F(St0aFamiliesTest, TheFloorStopsAFallBelow2561) {
  contact = 0x1000;
  for (int16_t fall : {2560, 2561, -2561}) {
    SCOPED_TRACE(fall);
    poke16(kWork + 68, 64);
    poke16(kWork + 70, uint16_t(fall));
    poke16(kWork + 72, 64);
    const bool rest = fall == 2560;
    // The map move, the bounce sound and flash (no 72-byte work free), the
    // contact applied to the velocity; at rest every speed and the
    // acceleration cleared, else the bounce halves x and z and keeps 5/8
    // of the fall.
    expect_calls({{"func_8004B414", {kWork}},
                  {"Sound_call2", {179, kWork + 20}},
                  {"func_80031618"},
                  {"func_8004AC8C", {kWork + 68, 0x1000}}});
    if (rest)
      expect_effect(kWork, {{68, 4, 0}, {72, 2, 0}, {76, 4, 0}, {80, 2, 0}});
    else
      expect_effect(kWork, {{68, 2, 32}, {70, 2, 2561 * 5 / 8}, {72, 2, 32}});
    EXPECT_EQ(call(kKickFly, kWork), rest ? 1u : 0u);
    EXPECT_EQ(int16_t(peek16(kWork + 68)), rest ? 0 : 32);
    EXPECT_EQ(int16_t(peek16(kWork + 70)), rest ? 0 : 2561 * 160 / 256);
  }
}

// Still flying after 150 frames it lands all the same.
TEST_F(St0aFamiliesTest, AKickableStillFlyingAfter150FramesLands) {
  poke8(kWork + 8, 1);
  poke8(kWork + 12, 149);
  // History, both positions to whole units, the map move (no contact).
  const std::vector<port_test::expected_call> frame = {
      {"func_80030150", {kWork + 52, kWork + 44}},
      {"func_80030150", {kWork + 28, kWork + 20}},
      {"func_8004B414", {kWork}}};
  // The flight colour, frame 0's cell, the sprite 16 above the ground,
  // flight frame 150.
  expect_calls(frame);
  expect_effect(kWork, {{12, 1, 150}, {118, 1, 0}, {140, 4, 0x2C808080}, {144, 2, 0},
                        {146, 2, 0xFFF0}, {148, 2, 0}, {150, 1, 0x10}, {151, 1, 0x20},
                        {156, 4, 0}});
  call(kKickFlight, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 150u);
  expect_calls(frame);
  expect_effect(kWork, {{8, 1, 3}, {12, 1, 150}, {13, 1, 0}});
  call(kKickFlight, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
}

// Kicked on the ground at count 29 it flies off again; at 30 it shatters
// in that frame, kick or not.
TEST_F(St0aFamiliesTest, ALandedKickableKickedAt29FliesAndAt30Shatters) {
  free72 = kFx;
  poke16(kPlayerFacing, 0);
  for (uint32_t count : {29u, 30u}) {
    SCOPED_TRACE(count);
    fill(kFx, 72, 0);
    fill(kFx + 56, 8, 0xEE);  // a store of 0 in the spark's place shows
    poke8(kWork, 1);
    poke8(kWork + 8, 3);
    poke8(kWork + 13, count);
    poke32(kWork + 156, 0x20000000);
    // The kick along the player's facing 0 (sine 0, cosine 4096), the
    // frame's move (no contact); at 30 the spark and the release.
    std::vector<port_test::expected_call> made = {{"rsin", {0u}},
                                                  {"rcos", {0u}},
                                                  {"func_80030150", {kWork + 52, kWork + 44}},
                                                  {"func_80030150", {kWork + 28, kWork + 20}},
                                                  {"func_8004B414", {kWork}}};
    if (count == 30) {
      made.push_back({"func_80031618"});
      made.push_back({"func_800318D8", {kWork}});
      // The spark: flags 5, common class 128, kind 2 (kicked), at the
      // work's place after the frame's move (0, -28, -64, pad 0).
      expect_effect(kFx, {{0, 1, 5}, {2, 1, 128}, {3, 1, 2}, {56, 2, 0},
                          {58, 2, uint32_t(-28) & 0xFFFF}, {60, 2, uint32_t(-64) & 0xFFFF}, {62, 2, 0}});
    }
    expect_calls(made);
    // Kicked: up 4096 and -8192 along z, the acceleration's 512 down; one
    // frame's velocity step moves it by (0, -3584, -8192) x 256.
    if (count == 29)
      expect_effect(kWork, {{8, 1, 1}, {10, 2, 1}, {13, 1, 30}, {20, 2, 0}, {22, 2, 0xFFF2},
                            {24, 2, 0xFFE0}, {28, 4, 0}, {32, 4, 0xFFF20000}, {36, 4, 0xFFE00000},
                            {68, 2, 0}, {70, 2, uint32_t(-3584) & 0xFFFF}, {72, 2, 0xE000},
                            {76, 4, 0x02000000}, {80, 2, 0}, {140, 4, 0x2CFFFFFF}, {144, 2, 0},
                            {146, 2, uint32_t(-30) & 0xFFFF}, {148, 2, 0xFFE0}, {150, 1, 0x10},
                            {151, 1, 0x20}, {156, 4, 0}});
    else
      expect_effect(kWork, {{0, 1, 0}, {8, 1, 1}, {10, 2, 1}, {13, 1, 30}, {20, 2, 0},
                            {22, 2, uint32_t(-28) & 0xFFFF}, {24, 2, uint32_t(-64) & 0xFFFF},
                            {32, 4, 0xFFE40000}, {36, 4, 0xFFC00000}, {44, 2, 0},
                            {46, 2, uint32_t(-14) & 0xFFFF}, {48, 2, 0xFFE0}, {50, 2, 0},
                            {52, 4, 0}, {56, 4, 0xFFF20000}, {60, 4, 0xFFE00000}, {64, 4, 0},
                            {68, 2, 0}, {70, 2, uint32_t(-3584) & 0xFFFF}, {72, 2, 0xE000},
                            {76, 4, 0x02000000}, {80, 2, 0}, {144, 2, 0},
                            {146, 2, uint32_t(-44) & 0xFFFF}, {148, 2, uint32_t(-64) & 0xFFFF},
                            {150, 1, 0x10}, {151, 1, 0x20}, {156, 4, 0}});
    call(kKickLanded, kWork);
    EXPECT_EQ(peek8(kWork), count == 29 ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 8), 1u) << "the kick comes first";
    EXPECT_EQ(peek8(kFx + 2), count == 29 ? 0u : 0x80u) << "the spark";
  }
}

// Kind 0 aimed at a player at distance 0 climbs the whole height difference
// in one frame; the stage's bolt table leads the main routine to the init.
TEST_F(St0aFamiliesTest, AnAimedBoltAtDistance0TakesTheWholeHeightAtOnce) {
  answer_import("func_80030254", [](const port_test::import_call&) { return 0u; });
  poke32(kBoltStates, kBoltInit);
  poke8(kWork + 3, 0);
  put_words(kWork + 28, {0x00100000, 0x00200000, 0x00300000});
  poke16(kPlayerY, uint16_t(-300));
  expect_calls({{kBoltInit, {kWork}}});
  // At (16, 32, 48) with its history, shown, the sprite's words, place and
  // sizes, attack 20; kind 0: state 1 for 120 frames, 36 a frame along
  // -z (angle 0) and the whole climb to -300 at once.
  expect_effect(kWork, {{0, 1, 0x23}, {8, 1, 1}, {9, 1, 0}, {10, 1, 0}, {11, 1, 120},
                        {13, 1, 20}, {14, 1, 0}, {16, 4, 0}, {20, 2, 16}, {22, 2, 32},
                        {24, 2, 48}, {44, 2, 16}, {46, 2, 32}, {48, 2, 48},
                        {52, 4, 0x00100000}, {56, 4, 0x00200000}, {60, 4, 0x00300000},
                        {68, 2, 0}, {70, 2, uint32_t(-332) & 0xFFFF},
                        {72, 2, uint32_t(-36) & 0xFFFF}, {76, 4, 0}, {80, 2, 0}, {120, 4, 0},
                        {136, 4, 0x3D08000E}, {140, 4, 0x2C808080}, {144, 2, 16},
                        {146, 2, 32}, {148, 2, 48}, {150, 1, 0xE0}, {151, 1, 32}, {152, 1, 32},
                        {154, 1, 0}, {156, 4, 0}});
  call(kBoltMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 11), 120u);
  EXPECT_EQ(int16_t(peek16(kWork + 70)), -300 - 0x20);
}

// An emitter that finds the pool full keeps counting: past 255 it wraps and
// emits when it reads 7 again.
TEST_F(St0aFamiliesTest, AnEmitterWithAFullPoolEmitsWhenItsCounterWrapsTo7) {
  fill(kEmitter, 72, 0);
  poke8(kEmitter, 1);
  poke8(kEmitter + 3, 0);
  poke8(kEmitter + 11, 7);
  free72 = 0;
  expect_calls({{"func_80031618"}});
  expect_effect(kEmitter, {{11, 1, 8}});
  call(kEmitterMain, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 11), 8u);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  poke8(kEmitter + 11, 255);
  // The emitter's particle values, non-zero; the particle's work keeps the
  // pool's pattern.
  poke8(kEmitter + 6, 0x45);
  put_halves(kEmitter + 28, {-300, 120, 450});
  poke8(kEmitter + 14, 0x24);
  poke8(kEmitter + 15, 0x13);
  poke32(kEmitter + 40, 0xFFF80006);
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  fill_pattern(kFx, 72);
  free72 = kFx;
  // 255 wraps to 0 and counts on, asking for nothing, until it reads 7: a
  // particle (life, x, z and u from rand), then the counter from rand.
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t counter = (255 + i) & 0xFF;
    SCOPED_TRACE(counter);
    if (counter == 7) {
      expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}, {"rand"}});
      expect_effect(kEmitter, {{11, 1, 0}, {38, 1, 0}});
      // The particle (rand 0 each time): kind 1, flags 1, +12 0, the
      // emitter's flag byte, life 64, at the emitter, the primitive word,
      // u 32 v 0, size and growth, the emitter and its word.
      expect_effect(kFx, {{3, 1, 1}, {0, 1, 1}, {12, 1, 0}, {6, 1, 0x45}, {13, 1, 64},
                          {28, 2, uint32_t(-300) & 0xFFFF}, {30, 2, 120}, {20, 4, 0x3D48004E},
                          {32, 2, 450}, {35, 1, 0}, {34, 1, 32}, {36, 2, 0x24}, {15, 1, 0x13},
                          {44, 4, kEmitter}, {40, 4, 0xFFF80006}});
    } else {
      expect_calls({});
      expect_effect(kEmitter, {{11, 1, (counter + 1) & 0xFF}});
    }
    call(kEmitterMain, kEmitter);
  }
  EXPECT_EQ(calls_of("func_80031618").size(), 2u) << "one more, at the count of 7";
  EXPECT_EQ(peek8(kFx + 3), 1u) << "a particle";
  EXPECT_EQ(peek32(kFx + 44), kEmitter);
  EXPECT_EQ(peek8(kEmitter + 11), 0u) << "restarted at rand & 3";
}

// The burst spawner at the stage's address: a full pool gives 0; a free
// work becomes an emitter with its sizes and runs its pre-run steps.
TEST_F(St0aFamiliesTest, TheBurstSpawnerMakesAnEmitter) {
  const uint32_t point = 0x80180000;
  put_svector(point, 10, -20, 30);
  free72 = 0;
  expect_calls({{"func_80031618"}});
  EXPECT_EQ(call(kBurstSpawn, point, 5, 3, 0, 0x40, 0), 0u);
  free72 = kEmitter;
  fill(kEmitter, 72, 0xEE);
  expect_calls({{"func_80031618"}});
  // Alive, class 0, bit 0x20 of +6 cleared (no keep), state 0, the sizes,
  // the place, no pre-run, the word.
  expect_effect(kEmitter, {{0, 1, 1}, {2, 2, 0}, {6, 1, 0xCE}, {12, 1, 0}, {14, 1, 5}, {15, 1, 3},
                           {28, 2, 10}, {30, 2, uint32_t(-20) & 0xFFFF}, {32, 2, 30}, {38, 2, 0},
                           {40, 4, 0x40}});
  EXPECT_EQ(call(kBurstSpawn, point, 5, 3, 0, 0x40, 0), kEmitter);
  EXPECT_EQ(peek8(kEmitter + 14), 5u);
  EXPECT_EQ(peek8(kEmitter + 15), 3u);
  EXPECT_EQ(peek16(kEmitter + 28), 10u);
  EXPECT_EQ(peek16(kEmitter + 32), 30u);
  EXPECT_EQ(peek32(kEmitter + 40), 0x40u);
}

// A thrown object struck by the hit list (+196 above 0xFFFFFF) is released
// with its impact effect without moving; the stage's table leads the main
// routine to the flight.
TEST_F(St0aFamiliesTest, AThrownObjectStruckBeforeItMovesIsReleasedWithItsEffect) {
  poke32(kThrownStates + 4, kThrownFlight);
  fill(kThrown, 268, 0);
  poke8(kThrown, 1);
  poke8(kThrown + 8, 1);
  poke8(kThrown + 11, 20);
  put_svector(kThrown + 20, 100, -50, 200);
  poke16(kThrown + 68, 300);
  poke32(kThrown + 196, 0x01000000);
  free72 = kFx;
  fill_pattern(kFx, 72);  // a store of 0 in the effect shows
  // The impact effect: class 133, flags 1, kind 1, at the object's place
  // with its speed, direction (heading 0 + 1024).
  expect_effect(kFx, {{0, 1, 1}, {2, 1, 133}, {3, 1, 1}, {28, 2, 100}, {30, 2, uint32_t(-50) & 0xFFFF},
                      {32, 2, 200}, {48, 2, 300}, {50, 2, 0}, {52, 2, 0}, {64, 4, 1024}});
  expect_effect(kThrown, {});  // struck before it moves
  // The flight routine by its state, then the contact list.
  expect_calls({{kThrownFlight, {kThrown}}, {"func_80051BAC", {kThrown}}});
  call(kThrownMain, kThrown);
  ASSERT_EQ(calls_of("func_80031930").size(), 1u);
  EXPECT_EQ(calls_of("func_80031930")[0].args[0], kThrown);
  expect_svector(kThrown + 20, 100, -50, 200);
  EXPECT_EQ(peek8(kThrown + 11), 20u);
  EXPECT_EQ(peek8(kFx + 2), 133u);
  EXPECT_EQ(peek8(kFx + 3), 1u);
  EXPECT_EQ(peek16(kFx + 28), 100u);
  EXPECT_EQ(peek16(kFx + 48), 300u);
}

}  // namespace shared_families_test
