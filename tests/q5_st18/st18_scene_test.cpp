// Stage 18's module entries, head, sparks, scene actors, behaviours,
// turning model and texture patch.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st18_scene_test {

constexpr uint32_t kWork = 0x8009F108;    // a 960-byte work
constexpr uint32_t kSpark = 0x800A3B40;   // 72-byte works
constexpr uint32_t kEmitter = 0x800A3B88;
constexpr uint32_t kEve = 0x800A2D08;
constexpr uint32_t kFrameRec = 0x80170000;
constexpr uint32_t kSlot3Work = 0x8009F108 + 960 * 3;

using port_test::any_word;
using port_test::expected_call;

class St18SceneTest : public port_test::StageLibraryTest {
 protected:
  using field = field_value;
  St18SceneTest() : StageLibraryTest({&q5_st18::kModule}) {
    load(&q5_st18::kModule);
    for (const char* n : {"func_8001DDE4", "func_8002F9C4", "func_800322A8", "func_80030150",
                          "func_80032488", "func_8002FEA4", "func_80031988", "RotMatrixY",
                          "RotMatrix", "MulMatrix", "Close_EVE_WORK", "func_8002DC84",
                          "func_8002DE04", "func_8002D320", "func_8002D404"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    // The scripted allocators hand out their works as the pools' allocators
    // do: the header cleared, the rest what the slot held.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (alloc72 != 0) as_allocated(alloc72, false);
      return alloc72;
    });
    answer_import("func_800316BC", [this](const port_test::import_call&) {
      if (allocEve != 0) as_allocated(allocEve, false);
      return allocEve;
    });
    answer_import("func_8003AC24", [this](const port_test::import_call&) { return sheet; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1235u; });
    answer_import("rsin", [](const port_test::import_call& c) { return c.args[0] == 1024 ? 4096u : 0u; });
    answer_import("ApplyMatrixLV", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i) poke32(c.args[2] + 4 * i, peek32(c.args[1] + 4 * i));
      return 0u;
    });
    as_allocated(kWork, true);  // the actor's work as the 960-byte pool hands it out
    poke32(kWork + 152, kFrameRec);
    // The glow actor's texture channels at the end of their cue lists
    // (their first byte 255), so that its frames take no cue.
    poke8(kCueListEnd, 255);
    put_words(0x801078C4, {kCueListEnd, kCueListEnd});
  }
  static constexpr uint32_t kCueListEnd = 0x801E0800;
  // A work's header as its pool's allocator hands it out.
  static std::vector<field_value> handed_out() {
    return {{4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }
  // A spark emitter as its spawn leaves it: flags 1, class 14, the
  // subtype, kept over room changes, byte +12 = 0, at (x, y, z) with base
  // radius r.
  void seed_emitter(uint32_t w, uint8_t subtype, int16_t x, int16_t y, int16_t z, int16_t r) {
    as_allocated(w, false);
    put_fields(w, {{0, 1, 1}, {2, 1, 14}, {3, 1, subtype}, {6, 1, 0x23}, {12, 1, 0},
                   {28, 2, uint16_t(x)}, {30, 2, uint16_t(y)}, {32, 2, uint16_t(z)},
                   {40, 2, uint16_t(r)}});
  }
  uint32_t alloc72 = kSpark, allocEve = kEve, sheet = 0x80180000;
};

TEST_F(St18SceneTest, EveryEntryAnswersOnce) {
  const uint32_t entries[] = {
      0x80100004, 0x80100074, 0x801001D8, 0x801001E8, 0x8010023C, 0x80100288, 0x80100290,
      0x80100298, 0x80100318, 0x801004C8, 0x801005B0, 0x801005D0, 0x801005E8, 0x801006A0,
      0x801006C0, 0x8010072C, 0x801007C0, 0x8010081C, 0x80100878, 0x801009A0, 0x80100AE8,
      0x80100B74, 0x80100BC0, 0x80100C0C, 0x80100C58, 0x80100CA4, 0x80100CF0, 0x80100D70,
      0x80100DCC, 0x80100E18, 0x80100E64, 0x80100EB0, 0x80100EFC, 0x80101014, 0x801010FC,
      0x801012D8, 0x8010131C, 0x80101378, 0x801013D4, 0x801014FC, 0x80101644, 0x801016B8,
      0x80101704, 0x80101750, 0x8010179C, 0x801017E8, 0x80101834, 0x80101880, 0x801018CC,
      0x80101918, 0x80101988, 0x801019CC, 0x80101A38, 0x80101A40, 0x80101AE4, 0x80101B60,
      0x80101BC4, 0x80101C08, 0x80101CE8, 0x80101D94};
  EXPECT_EQ(std::size(entries), 60u);
  const port::fn_entry* rows = q5_st18::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st18::kModule.table.size(); ++i)
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  for (uint32_t a : entries) EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
  EXPECT_EQ(seen.size(), 60u);
}

// The stage start clears the weapon byte (unlike stage 15's); event 48
// starts once per room start.
TEST_F(St18SceneTest, TheHeadClearsTheWeaponAndStartsEvent48Once) {
  poke8(0x800B5320, 3);
  expect_effect(0x1F800058, 24,
                {{0, 4, 0x80101DF0}, {4, 4, 0x80101E1C}, {8, 4, 0x80101E38},
                 {12, 4, 0x80101E3C}, {16, 4, 0x80101E78}, {20, 4, 0x80101EA8}});
  expect_effect(0x800B5320, 1, {{0, 1, 0}});
  expect_calls({});
  call(0x80100004);
  for (int i = 0; i < 3; ++i) {
    if (i == 0) {
      expect_calls({{"func_8001DDE4", {48}}});
      expect_effect(0x800989F8, {{4, 1, 1}});  // the step
    } else {
      expect_calls({});
      expect_effect(0x800989F8, {});
    }
    call(0x8010023C, 0x800989F8);
  }
  EXPECT_EQ(args_of("func_8001DDE4", 0), (std::vector<uint32_t>{48}));
  poke32(0x800989FC, 0x01010101);
  expect_effect(0x800989F8, {{4, 4, 0}});  // the room's step word alone
  expect_calls({});
  call(0x801001D8);
}

// The emitter: armed with 5, a spark on every fifth call, the rhythm kept
// when the pool is full.
TEST_F(St18SceneTest, TheEmitterReleasesASparkEveryFifthCall) {
  poke32(0x80102178, 0x801005D0);
  poke32(0x80102178 + 4, 0x801005E8);
  seed_emitter(kEmitter, 7, 1234, -256, -567, 300);
  as_allocated(kSpark, false);
  const std::vector<uint8_t> fresh = bytes(kSpark, 72);
  // One call of the emitter's emit state (reached by address, its own
  // calls counted below): the countdown, at 0 the countdown 5 again.
  const auto emit = [&](uint32_t countdown) {
    expect_calls({{0x801005E8u, {kEmitter}}});
    expect_effect(kEmitter, {{13, 1, countdown == 0 ? 5 : countdown}});
    call(0x801006C0, kEmitter);
  };
  expect_calls({{0x801005D0u, {kEmitter}}});
  expect_effect(kEmitter, {{8, 1, 1}, {13, 1, 5}});  // armed
  call(0x801006C0, kEmitter);
  EXPECT_EQ(peek8(kEmitter + 13), 5u);
  EXPECT_EQ(peek8(kEmitter + 8), 1u);
  for (uint32_t i = 4; i >= 1; --i) emit(i);
  EXPECT_TRUE(calls_of("func_80031618").empty());
  emit(0);
  EXPECT_EQ(calls_of("func_80031618").size(), 1u);
  // Flags 1, class 14, the emitter's subtype, kept over room changes, a
  // spark (+12 = 1), its parent, a random direction, radius and height.
  EXPECT_TRUE(writes_only(kSpark, fresh,
                          {{0, 1, 1}, {2, 1, 14}, {3, 1, 7}, {6, 1, 0x23}, {12, 1, 1},
                           {40, 4, kEmitter}, {62, 2, 0x235}, {64, 4, 300u << 16},
                           {48, 4, 0xFF000000u}}));
  EXPECT_EQ(peek8(kEmitter + 13), 5u);
  alloc72 = 0;
  for (uint32_t i = 4; i >= 1; --i) emit(i);
  emit(0);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
  EXPECT_EQ(peek8(kEmitter + 13), 5u);
}

// The fly-out lasts 16 calls (reaching R + 500 on the last), the rise 16
// more; the drawn position drops the fraction; an animation of 0 frames
// stays on frame 0.
TEST_F(St18SceneTest, TheSparkFliesOut16FramesThenRises) {
  seed_emitter(kEmitter, 0, 10, 0, 20, 100);
  // The spark as its emitter made it, and its first state started it.
  as_allocated(kSpark, false);
  put_fields(kSpark, {{0, 1, 0x23}, {2, 1, 14}, {6, 1, 0x23}, {8, 1, 1}, {12, 1, 1},
                      {13, 1, 0}, {14, 1, 0}, {40, 4, kEmitter}, {60, 2, 0},
                      {64, 4, 100 << 16}, {48, 4, 0}});
  // Call n: out along the direction to 100 + 500 x sin(n / 64 turn) (the
  // fixture's rsin is 4096 at n = 16 only, its ApplyMatrixLV hands the
  // vector back), 40 up a call; from call 17 only up.
  const auto fly = [&](uint32_t n) {
    if (n <= 16) {
      expect_calls({{"RotMatrixY", {any_word, any_word}},
                    {"rsin", {n * 64}},
                    {"ApplyMatrixLV", {any_word, any_word, any_word}}});
      expect_effect(kSpark, {{10, 1, n == 16 ? 1u : 0u}, {13, 1, n},
                             {44, 4, 10 << 16}, {48, 4, uint32_t(-int32_t(n) * 0x280000)},
                             {52, 4, (20u << 16) + ((n == 16 ? 600u : 100u) << 16)},
                             {60, 2, 128 * n}});
    } else {
      expect_calls({});
      expect_effect(kSpark, {{8, 1, n == 32 ? 2u : 1u}, {13, 1, n},
                             {48, 4, uint32_t(-int32_t(n) * 0x280000)}});
    }
    call(0x80100318, kSpark);
  };
  for (uint32_t n = 1; n <= 16; ++n) {
    EXPECT_EQ(peek8(kSpark + 10), 0u) << n;
    fly(n);
  }
  EXPECT_EQ(peek8(kSpark + 10), 1u);
  EXPECT_EQ(peek32(kSpark + 52), (20u << 16) + ((100u + 500u) << 16));
  EXPECT_EQ(peek32(kSpark + 44), 10u << 16);
  EXPECT_EQ(int32_t(peek32(kSpark + 48)), -16 * 0x280000);
  EXPECT_EQ(peek16(kSpark + 60), 16u * 128);
  for (uint32_t n = 17; n <= 31; ++n) fly(n);
  EXPECT_EQ(peek8(kSpark + 8), 1u);
  fly(32);
  EXPECT_EQ(peek8(kSpark + 8), 2u);  // the next state frees it
  EXPECT_EQ(int32_t(peek32(kSpark + 48)), -32 * 0x280000);
  EXPECT_EQ(peek32(kSpark + 44), 10u << 16);

  poke32(0x80102128, 0x80101A38);  // motion 0: nothing
  poke32(0x80102164 + 8, 0x80171000);
  poke8(0x80102174 + 2, 0);
  put_words(0x80171000, {0x00004433});
  poke8(kSpark + 15, 2);
  poke32(kSpark + 44, 0xFFFF8000);  // -0.5
  poke16(kSpark + 60, 0x8000);
  expect_calls({{0x80101A38u, {kSpark}}});
  // The drawn position the upper halfwords, +38 byte +61 sign-extended,
  // the frame index back to 0 past animation 2's count of 0.
  expect_effect(kSpark, {{14, 1, 0}, {28, 2, 0xFFFF}, {30, 2, 0xFB00}, {32, 2, 620},
                         {34, 1, 0x33}, {35, 1, 0x44}, {38, 2, 0xFF80}});
  call(0x801004C8, kSpark);
  EXPECT_EQ(peek16(kSpark + 28), 0xFFFFu);
  EXPECT_EQ(peek16(kSpark + 38), 0xFF80u);
  EXPECT_EQ(peek8(kSpark + 14), 0u);
  EXPECT_EQ(peek8(kSpark + 34), 0x33u);
  EXPECT_EQ(peek8(kSpark + 35), 0x44u);
}

// The glow climbs 1..15 and falls back to 0, one step a call.
TEST_F(St18SceneTest, TheGlowClimbsTo15AndFallsBack) {
  poke32(0x801024A8, 0x80100288);
  std::vector<uint32_t> levels;
  const std::vector<expected_call> frame_calls = {{0x80100288u, {kWork}},
                                                  {"func_80030150", {kWork + 28, kWork + 20}},
                                                  {"func_80032488", {kWork}},
                                                  {0x801009A0u, {kWork}}};  // the channels
  for (int i = 0; i < 32; ++i) {
    const uint32_t level = i < 15 ? i + 1 : i < 30 ? 29 - i : i - 29;
    const uint32_t falling = (i >= 14 && i < 29) ? 1 : 0;
    expect_calls(frame_calls);
    expect_effect(kWork, {{14, 1, level}, {15, 1, falling}, {550, 2, 0x4210 + 0x0421 * level}});
    call(0x801010FC, kWork);
    levels.push_back(peek8(kWork + 14));
  }
  EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14,
                                           13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
  EXPECT_EQ(peek16(kWork + 550), 0x4210u + 0x0421u * 2);
  poke8(kWork + 331, 255);
  expect_calls(frame_calls);
  expect_effect(kWork, {});
  call(0x801010FC, kWork);
  EXPECT_EQ(peek8(kWork + 14), 2u);
}

// The glow and float actors' class routines: the set-up on the first call
// only (model bound, size 512, state 1), then in every call the main, whose
// behaviour comes from the actor's own table.
TEST_F(St18SceneTest, EachClassRoutineSetsUpOnceThenRunsItsMain) {
  for (const char* n : {"func_80032538", "func_800334C4"})
    answer_import(n, [](const port_test::import_call&) { return 0u; });
  std::vector<field> glow_set_up = {{8, 1, 1}, {14, 1, 1}, {15, 1, 0}, {344, 2, 512},
                                    {346, 2, 512}, {348, 2, 512}, {350, 2, 0},
                                    {550, 2, 0x4210 + 0x0421}};  // its first glow step
  for (uint32_t k = 0; k < 24; ++k)
    if (k != 20) glow_set_up.push_back({390 + 8 * k, 2, 0x4210});
  const struct {
    const char* actor;
    uint32_t run, behaviours, set_up, main;
    std::vector<field> first, second;
  } actors[] = {{"glow", 0x801012D8, 0x801024A8, 0x80100AE8, 0x801010FC, glow_set_up,
                 {{14, 1, 2}, {550, 2, 0x4210 + 0x0421 * 2}}},
                {"float", 0x80101BC4, 0x801027E8, 0x801019CC, 0x80101B60,
                 {{8, 1, 1}, {32, 4, 0xFE700000}, {344, 2, 512}, {346, 2, 512},
                  {348, 2, 512}, {350, 2, 0x4210}},
                 {}}};
  constexpr uint32_t kBehaviour = 0x801E0100;
  for (const auto& a : actors) {
    SCOPED_TRACE(a.actor);
    import_calls.clear();
    address_calls.clear();
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);  // the actor's work as the 960-byte pool hands it out
    poke8(kWork, 1);            // alive, as placed
    poke32(kWork + 152, kFrameRec);
    for (const auto& o : actors) poke32(o.behaviours, 0x801E0400);
    poke32(a.behaviours, kBehaviour);
    poke16(0x800C4C50, 0xFEFE);  // the event's cuts: no cue of the lists is due
    expect_calls({{a.set_up, {kWork}}, {a.main, {kWork}}});
    expect_effect(kWork, a.first);
    // The glow's set-up points its channels at their cue lists.
    if (a.set_up == 0x80100AE8) expect_effect(0x801078C4, 8, {{0, 4, 0x801023C8}, {4, 4, 0x80102418}});
    call(a.run, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kBehaviour);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    poke32(kWork + 344, 0x5EED5EED);
    expect_calls({{a.main, {kWork}}});
    expect_effect(kWork, a.second);
    call(a.run, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kWork + 344), 0x5EED5EEDu) << "set up once";
    EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(address_calls.size(), 2u);
  }
}

// The slot-3 cue: behaviour 5 with animation 21 from marker 27, behaviour
// 2 below marker 5, behaviour 1 above 33; an empty slot 3 is skipped.
TEST_F(St18SceneTest, GlowCuesSlot3OnItsMarkers) {
  struct cue_case {
    uint8_t behaviour, anim, marker;
    uint32_t table;  // 0: no cue
  };
  const cue_case cases[] = {
      {5, 21, 27, 0x8010219E}, {5, 21, 26, 0}, {5, 20, 40, 0},        {2, 0, 4, 0x801021C8},
      {2, 0, 5, 0},            {1, 0, 34, 0x8010214C}, {1, 0, 33, 0}, {3, 0, 40, 0},
  };
  for (uint32_t b = 0; b < 6; ++b) poke32(0x801024A8 + 4 * b, 0x80100288);
  uint32_t level = 0;
  // A frame: the behaviour (every one here the empty routine), position
  // and animation, the channels; one glow step up.
  const auto frame = [&] {
    ++level;
    expect_calls({{0x80100288u, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032488", {kWork}}, {0x801009A0u, {kWork}}});
    expect_effect(kWork, {{14, 1, level}, {550, 2, 0x4210 + 0x0421 * level}});
  };
  for (const cue_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.behaviour) + "/" + std::to_string(c.marker));
    poke32(0x800C4C78, kSlot3Work);
    poke16(kSlot3Work + 12, 0xAAAA);
    if (c.table != 0) poke16(c.table + 2 * c.marker, 0x1357);
    poke8(kWork + 9, c.behaviour);
    poke8(kWork + 172, c.anim);
    poke8(kFrameRec, c.marker);
    frame();
    // The cue word of the event's cast slot 3.
    expect_effect(kSlot3Work + 12, 2, c.table != 0 ? std::vector<field_value>{{0, 2, 0x1357}}
                                                   : std::vector<field_value>{});
    call(0x801010FC, kWork);
    EXPECT_EQ(peek16(kSlot3Work + 12), c.table != 0 ? 0x1357u : 0xAAAAu);
  }
  poke32(0x800C4C78, 0);
  poke8(kWork + 9, 1);
  poke8(kFrameRec, 40);
  const std::vector<uint8_t> low = bytes(0x80000000, 16);
  frame();
  call(0x801010FC, kWork);
  EXPECT_EQ(bytes(0x80000000, 16), low);
}

// Animation 27 gives way to 21 on marker 53 only; the placed start of 22
// converts the position first.
TEST_F(St18SceneTest, Anim27GivesWayTo21OnMarker53) {
  const auto nothing = [&] {
    expect_calls({});
    expect_effect(kWork, {});
  };
  expect_calls({{"func_800322A8", {kWork, 27, 0}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(0x80100CF0, kWork);
  poke8(kFrameRec, 52);
  nothing();
  call(0x80100CF0, kWork);
  poke8(kFrameRec, 53);
  expect_calls({{"func_800322A8", {kWork, 21, 0}}});
  expect_effect(kWork, {{10, 1, 2}});
  call(0x80100CF0, kWork);
  nothing();
  call(0x80100CF0, kWork);
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{27, 21}));
  EXPECT_EQ(peek8(kWork + 10), 2u);
  import_calls.clear();
  poke8(kWork + 10, 0);
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, {"func_800322A8", {kWork, 22, 0}}});
  expect_effect(kWork, {{10, 1, 1}});
  call(0x80100D70, kWork);
  nothing();
  call(0x80100D70, kWork);
  ASSERT_EQ(import_calls.size(), 2u);
  EXPECT_EQ(import_calls[0].name, "func_80030150");
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{22}));
}

// The walks place the actor and move it in the first call; a turns 28
// calls then goes straight, b turns without end.
TEST_F(St18SceneTest, TheWalksPlaceMoveAndTurn) {
  struct walk_case {
    uint32_t routine;
    uint32_t x, z;
    uint16_t heading;
    uint32_t anim;
    uint16_t heading_after_60;
  };
  const walk_case cases[] = {
      {0x80100EFC, 0xFEB60000, 0xFE520000, 1500, 16, 1500 + 560},
      {0x80101014, 0xFE5C0000, 0xFF3D0000, 0, 2, uint16_t(-20 * 39)},
  };
  const expected_call move = {"func_8002FEA4", {kWork, 80, 0, 0}};
  for (const walk_case& c : cases) {
    import_calls.clear();
    poke8(kWork + 10, 0);
    const bool a = c.routine == 0x80100EFC;
    // Call i (from 1): placed and started; the timer 20 down to 0; a's
    // 28 turning calls then straight on, b turning without end.
    const auto walk = [&](uint32_t i) {
      std::vector<field> fields;
      if (i == 1) {
        fields = {{10, 1, 1}, {12, 1, 20}, {28, 4, c.x}, {36, 4, c.z}, {86, 2, c.heading}};
      } else if (i <= 21) {
        fields = {{12, 1, i == 21 ? 28 : 21 - i}};
        if (i == 21) fields.push_back({10, 1, 2});
      } else if (!a) {
        fields = {{86, 2, uint32_t(-20 * int(i - 21)) & 0xFFFF}};
      } else if (i <= 49) {
        fields = {{12, 1, 49 - i}, {86, 2, 1500 + 20 * (i - 21)}};
        if (i == 49) fields.push_back({10, 1, 3});
      }
      if (i == 1)
        expect_calls({{"func_800322A8", {kWork, c.anim, 0}}, move});
      else
        expect_calls({move});
      expect_effect(kWork, fields);
      call(c.routine, kWork);
    };
    walk(1);
    EXPECT_EQ(peek32(kWork + 28), c.x);
    EXPECT_EQ(peek32(kWork + 36), c.z);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{c.anim}));
    EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{80}));
    EXPECT_EQ(peek8(kWork + 12), 20u);
    for (uint32_t i = 2; i <= 60; ++i) walk(i);
    EXPECT_EQ(peek16(kWork + 86), c.heading_after_60);
  }
}

// The texture patch: three calls of step 0, then steps 1 to 3 four calls
// each, released on the sixteenth; with no sheet loaded nothing is patched.
TEST_F(St18SceneTest, TheTexturePatchStepsAndReleases) {
  expect_calls({{"func_800316BC"}, {"func_8003AC24", {0xC0000}}});
  // The event work as its pool hands it out: flags 1, class 11, frame and
  // step 0, the sheet.
  std::vector<field_value> patch = handed_out();
  patch.insert(patch.end(), {{0, 1, 1}, {2, 1, 11}, {3, 1, 0}, {28, 4, 0x80180000}});
  expect_effect(kEve, patch);
  call(0x80101D94);
  EXPECT_EQ(peek8(kEve + 2), 11u);
  EXPECT_EQ(peek32(kEve + 28), 0x80180000u);
  answer_import("func_8002DC84", [this](const port_test::import_call& c) {
    poke32(c.args[0] + 8, 0x80181000);
    return 0u;
  });
  for (uint32_t i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    // Call i: the frame counter i & 3, the step i / 4; the step's patch
    // copied into the sheet's frame 5, until the sixteenth releases it.
    if (i < 16)
      expect_calls({{"func_8002DC84", {any_word, 0x80180000, 0, 5}},
                    {"func_8002DE04", {0x80181000, 0, 0x801027F4 + 8 * (i / 4)}}});
    else
      expect_calls({{"Close_EVE_WORK", {kEve}}});
    expect_effect(kEve, {{12, 1, i & 3}, {13, 1, i / 4}});
    call(0x80101CE8, kEve);
  }
  std::vector<uint32_t> patches = args_of("func_8002DE04", 2);
  ASSERT_EQ(patches.size(), 15u);
  EXPECT_EQ(patches[0], 0x801027F4u);
  EXPECT_EQ(patches[2], 0x801027F4u);
  EXPECT_EQ(patches[3], 0x801027FCu);
  EXPECT_EQ(patches[14], 0x8010280Cu);
  EXPECT_EQ(args_of("func_8002DE04", 0)[0], 0x80181000u);
  EXPECT_EQ(args_of("Close_EVE_WORK", 0), (std::vector<uint32_t>{kEve}));
}

TEST_F(St18SceneTest, ATexturePatchWithoutASheetChangesNothing) {
  sheet = 0;
  expect_calls({{"func_800316BC"}, {"func_8003AC24", {0xC0000}}});
  std::vector<field_value> patch = handed_out();
  patch.insert(patch.end(), {{0, 1, 1}, {2, 1, 11}, {3, 1, 0}, {28, 4, 0}});  // no sheet
  expect_effect(kEve, patch);
  call(0x80101D94);
  EXPECT_EQ(peek32(kEve + 28), 0u);
  for (uint32_t i = 1; i <= 16; ++i) {
    SCOPED_TRACE(i);
    if (i < 16)
      expect_calls({});
    else
      expect_calls({{"Close_EVE_WORK", {kEve}}});
    expect_effect(kEve, {{12, 1, i & 3}, {13, 1, i / 4}});  // the steps still count
    call(0x80101CE8, kEve);
  }
  EXPECT_TRUE(calls_of("func_8002DC84").empty());
  EXPECT_TRUE(calls_of("func_8002DE04").empty());
  EXPECT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
}

// The rise makes its emitter once, at the foot (height 0), even with the
// pool full, then rises one unit a call; the hover jumps to about -1000 on
// its second call.
TEST_F(St18SceneTest, TheRiseAndTheHover) {
  as_allocated(kSpark, false);
  for (uint32_t pool : {kSpark, 0u}) {
    SCOPED_TRACE(pool);
    import_calls.clear();
    alloc72 = pool;
    poke8(kWork + 10, 0);
    put_words(kWork + 28, {0x00640000, 0xFF000000, 0x00C80000});  // x 100, y -256, z 200
    expect_calls({{"func_80031618"}});  // the emitter's
    expect_effect(kWork, {{10, 1, 1}});
    // The emitter at the foot (100, 0, 200), radius 500, subtype 0.
    if (pool != 0)
      expect_effect(kSpark, {{0, 1, 1}, {2, 1, 14}, {3, 1, 0}, {6, 1, 0x23}, {12, 1, 0},
                             {28, 2, 100}, {30, 2, 0}, {32, 2, 200}, {40, 2, 500}});
    call(0x80101A40, kWork);
    EXPECT_EQ(peek32(kWork + 32), 0xFF000000u);
    for (uint32_t y : {0xFEFF0000u, 0xFEFE0000u}) {  // a unit up a call
      expect_calls({});
      expect_effect(kWork, {{32, 4, y}});
      call(0x80101A40, kWork);
    }
    EXPECT_EQ(peek32(kWork + 32), 0xFF000000u - 0x20000u);
    EXPECT_EQ(calls_of("func_80031618").size(), 1u);
    if (pool != 0) {
      EXPECT_EQ(peek_s16(kSpark + 28), 100);
      EXPECT_EQ(peek_s16(kSpark + 40), 500);
    }
  }
  poke8(kWork + 10, 0);
  poke8(kWork + 12, 0x77);
  poke32(kWork + 32, 0x12345678);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {12, 1, 0}});
  call(0x80101AE4, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek32(kWork + 32), 0x12345678u);
  for (uint32_t n = 1; n <= 16; ++n) {  // counter 16: rsin(1024), the fixture's only 4096
    expect_calls({{"rsin", {n * 64}}});
    expect_effect(kWork, {{12, 1, n}, {32, 4, n == 16 ? 0xFC2C0000u : 0xFC180000u}});
    call(0x80101AE4, kWork);
  }
  EXPECT_EQ(int32_t(peek32(kWork + 32)), 4096 * 320 - 0x3E80000);
}

// The floating actor starts 400 up whatever its placement; the turning
// model's colour is its grey level in three bytes.
TEST_F(St18SceneTest, TheFloatStartsHighAndTheModelTakesItsGrey) {
  poke32(kWork + 32, 0x00100000);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{8, 1, 1}, {32, 4, 0xFE700000}, {344, 2, 512}, {346, 2, 512},
                        {348, 2, 512}, {350, 2, 0x4210}});
  call(0x801019CC, kWork);
  EXPECT_EQ(peek32(kWork + 32), 0xFE700000u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  poke8(kWork + 8, 0);
  for (uint8_t grey : {uint8_t(0), uint8_t(255)}) {
    poke8(kWork + 14, grey);
    // The identity at +24 (filler and translations 0), the grey colour; the
    // first call also drawn, bound and state 1.
    std::vector<field> fields = {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},
                                 {32, 2, 4096}, {34, 2, 0}, {36, 2, 0}, {38, 2, 0},
                                 {40, 2, 4096}, {42, 2, 0}, {44, 4, 0}, {48, 4, 0},
                                 {52, 4, 0}, {64, 4, grey == 0 ? 0u : 0x00FFFFFFu}};
    std::vector<expected_call> calls = {{"RotMatrix", {any_word, any_word}},
                                        {"MulMatrix", {kWork + 24, any_word}}};
    if (grey == 0) {
      fields.push_back({0, 1, peek8(kWork) | 4});
      fields.push_back({8, 1, 1});
      fields.push_back({12, 2, 0});
      calls.insert(calls.begin(), {"func_8002F9C4", {kWork, 0}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(0x80101C08, kWork);
    EXPECT_EQ(peek32(kWork + 64), grey == 0 ? 0u : 0x00FFFFFFu);
  }
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 2u);  // the float's and the model's first call
  const std::vector<port_test::import_call> rot = calls_of("RotMatrix");
  ASSERT_EQ(rot.size(), 2u);
  EXPECT_EQ(peek16(rot[1].args[0] + 2), 2048u);
}

// A spark's first state: drawn, sprite words and size, a random animation,
// and its first running step in the same call.
TEST_F(St18SceneTest, ASparkStartsAndStepsInOneCall) {
  poke32(0x80102128, 0x80101A38);
  put_words(0x80102164, {0x80171000, 0x80171000, 0x80171000, 0x80171000});
  put_words(0x80102174, {0x04040404});
  as_allocated(kSpark, false);
  put_fields(kSpark, {{0, 1, 1}, {2, 1, 14}, {6, 1, 0x23}, {12, 1, 1}, {40, 4, kEmitter}});
  poke8(kSpark + 13, 9);
  put_words(0x80171000, {0x66554433});
  expect_calls({{"rand"}, {0x80101A38u, {kSpark}}});
  // Drawn at the slot's own 16.16 position; animation 1 (rand 0x1235) on
  // its record 1 after the first step.
  const auto held = [&](uint32_t k) { return uint32_t(pattern_at(k) | pattern_at(k + 1) << 8); };
  expect_effect(kSpark, {{0, 1, 0x23}, {8, 1, 1}, {13, 1, 0}, {14, 1, 1}, {15, 1, 1},
                         {20, 4, 0x3CC00028}, {24, 4, 0x2C808080},
                         {28, 2, held(46)}, {30, 2, held(50)}, {32, 2, held(54)},
                         {34, 1, 0x55}, {35, 1, 0x66}, {36, 4, 32}, {38, 2, 0}, {60, 2, 0}});
  call(0x80100298, kSpark);
  EXPECT_EQ(peek8(kSpark), 0x23u);
  EXPECT_EQ(peek8(kSpark + 8), 1u);
  EXPECT_EQ(peek32(kSpark + 20), 0x3CC00028u);
  EXPECT_EQ(peek32(kSpark + 24), 0x2C808080u);
  EXPECT_EQ(peek32(kSpark + 36), 32u);
  EXPECT_EQ(peek8(kSpark + 15), 0x1235u & 3);
  EXPECT_EQ(peek8(kSpark + 13), 0u);
  EXPECT_EQ(peek8(kSpark + 14), 1u);  // stepped once already
  ASSERT_EQ(address_calls.size(), 0u);  // the motion ran natively
}

}  // namespace st18_scene_test
