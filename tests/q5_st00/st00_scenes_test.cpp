// q5_st00's three scenes: the set-ups (camera path, cast spawns, the
// opening's glow and colours, the defeat's giant), the opening's step call
// with its camera shake, and the script steps' cues, works and effects on
// their step frames.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_scenes_test {

using port_test::expected_call;
using st00_stage::calls;

const expected_call kAlloc72{"func_80031618", {}};
const expected_call kRand{"rand", {}};
// The event camera at the origin and on.
const expected_call kCameraAtOrigin{"func_8001E6C0", {0, 0, 0}};
using st00_stage::operator+;

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kCastTable = 0x800C4C6C;
constexpr uint32_t kCastWorks = 0x801E0000;  // slot n's work at + 0x400 n
constexpr uint32_t kWorkBytes = 0x180;
constexpr uint32_t kNewWorks = 0x801F0000;  // works the pools hand out, 0x100 apart
constexpr uint32_t kShake = 0x80122424;
constexpr uint32_t kTintOn = 0x80122428;
constexpr uint32_t kEyeY = 0x800BC744;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kBurstWords = 0x8012243C;

uint32_t slot_work(uint32_t n) { return kCastWorks + 0x400 * n; }

class St00ScenesTest : public st00_stage::St00Test {
 protected:
  St00ScenesTest() : St00Test() {
    // The cast, seeded outside the pools 0x400 apart, and the works the pool
    // stand-ins hand out, 0x100 apart.
    for (uint32_t k = 0; k < 16; ++k) declare_work(kCastWorks + 0x400 * k, 960);
    for (uint32_t k = 0; k < 32; ++k) declare_work(kNewWorks + 0x100 * k, 0x100);
    also_writes_works_listed(port_test::kStageEventState + 36, 32);
    player_written();
    event_camera_written();
    scene_variables_written();
    load(&q5_st00::kModule);
    event_state_started(1);
    for (uint32_t n = 0; n < 17; ++n) {
      cast_member(n);
      poke32(kCastTable + 4 * n, slot_work(n));
    }
    // The allocators hand out their works as the pools do.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t w = take(allocs72);
      if (w != 0) as_allocated(w, false);
      return w;
    });
    answer_import("func_800316BC", [this](const port_test::import_call&) {
      const uint32_t w = take(allocs_eve);
      if (w != 0) as_allocated(w, false);
      return w;
    });
    answer_import("func_8001EAE8", [this](const port_test::import_call&) { return take(spawns); });
    answer_import("rand", [this](const port_test::import_call&) { return take(randoms); });
    for (const char* quiet : {"func_8002F9C4", "func_8001E6C0", "func_80031988",
                              "Obj_work_flag_change"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  // Cast slot n's work over what its record held (the pattern): in use and
  // drawn.
  void cast_member(uint32_t n) {
    fill_pattern(slot_work(n), kWorkBytes);
    poke8(slot_work(n), 0x03);
  }
  static uint32_t take(std::deque<uint32_t>& q) {
    if (q.empty()) return 0;
    const uint32_t v = q.front();
    q.pop_front();
    return v;
  }
  // n fresh works, holding the kit's pattern as a used pool's works do.
  std::deque<uint32_t> fresh(uint32_t n, uint32_t first = 0) {
    std::deque<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t w = kNewWorks + 0x100 * (first + i);
      fill_pattern(w, 0x100);
      out.push_back(w);
    }
    return out;
  }
  void at_frame(int32_t f) { poke32(kEvent + 16, uint32_t(f)); }
  std::vector<uint8_t> cast_bytes() {
    std::vector<uint8_t> all;
    for (uint32_t n = 0; n < 17; ++n) {
      const std::vector<uint8_t> b = bytes(slot_work(n), kWorkBytes);
      all.insert(all.end(), b.begin(), b.end());
    }
    return all;
  }

  using fields = std::vector<field_value>;
  // A cast work's state X: its state byte +9 = X, its step byte +10 = 0.
  static std::vector<field_value> state_of(uint32_t x) { return {{9, 1, x}, {10, 1, 0}}; }
  static uint32_t h(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // The fields a call leaves in cast slot n's work.
  void expect_slot(uint32_t n, std::vector<field_value> fields) {
    expect_effect(slot_work(n), std::move(fields));
  }
  // The event camera's path list word.
  void expect_camera_path(uint32_t path) { expect_effect(kCameraList, 4, {{0, 4, path}}); }
  // The scene variables (0x80122424 on): the shake +0, the tint's on +4,
  // red +8, green +12, blue +16 and mode +20 bytes, the five burst words
  // +24 to +40.
  void expect_scene(std::vector<field_value> fields) { expect_effect(kShake, 44, std::move(fields)); }
  // A 72-byte work a cue makes of the one the allocator hands it: active,
  // its class and subtype, bytes +12 to +14, its i16 place.
  static std::vector<field_value> made_work(uint32_t cls, uint32_t sub, uint32_t b12, uint32_t b14,
                                            int32_t x, int32_t y, int32_t z) {
    return merged({handed_out(false),
                   {{0, 1, 1},  {2, 1, cls},     {3, 1, sub},     {12, 1, b12},
                    {13, 1, 0}, {14, 1, b14},    {28, 2, h(x)},   {30, 2, h(y)}, {32, 2, h(z)}}});
  }

  // A puff of step o, of the work the allocator hands it: halfword +2 =
  // 0x83 (class 0x83, subtype 0), active, at its i16 place.
  static fields puff(int32_t x, int32_t y, int32_t z) {
    return merged({handed_out(false), {{0, 1, 1}, {2, 2, 0x83}, {28, 2, h(x)}, {30, 2, h(y)}, {32, 2, h(z)}}});
  }

  std::deque<uint32_t> allocs72, allocs_eve, spawns, randoms;
};

// The opening's set-up: the camera at the origin on its path, the first
// record without a model, fifteen members bound to their subtype bytes in
// full colour (a failed spawn skipped), the lights' colour words, the glow
// made as cast slot 16, the tint off and the script.
TEST_F(St00ScenesTest, OpeningSetUpSpawnsTheCastAndTheGlow) {
  spawns = fresh(16);
  spawns[5] = 0;  // member 4 finds no work
  allocs72 = fresh(1, 20);
  const uint32_t glow = allocs72.front();
  const uint32_t glow_id = peek8(glow + 1), first_colour = peek32(kNewWorks + 64);
  poke8(kTintOn, 1);
  // The camera, the first record unbound, fifteen records each bound to its
  // subtype byte (the missing fifth one not), the glow's work.
  calls made{kCameraAtOrigin, {"func_8001EAE8", {0x8011AE0C}}};
  for (uint32_t i = 0; i < 15; ++i) {
    made.push_back({"func_8001EAE8", {0x8011AE20 + 20 * i}});
    if (i != 4) made.push_back({"func_8002F9C4", {kNewWorks + 0x100 * (i + 1), 0x8011B378 + i}});
  }
  made.push_back(kAlloc72);
  expect_calls(made);
  // The event state: the glow as cast slot 16 (+100) and the script.
  expect_effect(kEvent, {{100, 4, glow}, {164, 4, 0x8011B2E8}});
  expect_camera_path(0x8011AF4C);
  // The members in full colour; slots 1, 15 and 3's colour words; the glow,
  // class 2 subtype 0 with +12 = 2; the tint off.
  for (uint32_t i = 0; i < 15; ++i)
    if (i != 4) expect_effect(kNewWorks + 0x100 * (i + 1), {{64, 4, 0x808080}});
  expect_slot(1, {{64, 4, 0x808080}});
  expect_slot(15, {{64, 4, 0x02808080}});
  expect_slot(3, {{64, 4, 0}});
  expect_effect(glow, made_work(2, 0, 2, 0, 0, -404, 3584));
  expect_scene({{4, 1, 0}});
  call(0x80100EFC, kEvent);
  EXPECT_EQ(args_of("func_8001E6C0", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E6C0", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kCameraList), 0x8011AF4Cu);
  std::vector<uint32_t> records{0x8011AE0C};
  for (uint32_t i = 0; i < 15; ++i) records.push_back(0x8011AE20 + 20 * i);
  EXPECT_EQ(args_of("func_8001EAE8", 0), records);
  std::vector<uint32_t> bound, subtypes;
  for (uint32_t i = 0; i < 15; ++i) {
    if (i == 4) continue;
    bound.push_back(kNewWorks + 0x100 * (i + 1));
    subtypes.push_back(0x8011B378 + i);
    EXPECT_EQ(peek32(kNewWorks + 0x100 * (i + 1) + 64), 0x808080u) << i;
  }
  EXPECT_EQ(args_of("func_8002F9C4", 0), bound);
  EXPECT_EQ(args_of("func_8002F9C4", 1), subtypes);
  EXPECT_EQ(peek32(kNewWorks + 64), first_colour);  // the first record's work keeps its colour
  EXPECT_EQ(peek32(slot_work(1) + 64), 0x808080u);
  EXPECT_EQ(peek32(slot_work(15) + 64), 0x02808080u);
  EXPECT_EQ(peek32(slot_work(3) + 64), 0u);
  EXPECT_EQ(peek32(kCastTable + 4 * 16), glow);
  EXPECT_EQ(bytes(glow, 4), (std::vector<uint8_t>{1, uint8_t(glow_id), 2, 0}));
  EXPECT_EQ((std::vector<int32_t>{peek_s16(glow + 28), peek_s16(glow + 30), peek_s16(glow + 32)}),
            (std::vector<int32_t>{0, -404, 3584}));
  EXPECT_EQ(bytes(glow + 12, 3), (std::vector<uint8_t>{2, 0, 0}));
  EXPECT_EQ(peek8(kTintOn), 0u);
  EXPECT_EQ(peek32(kEvent + 164), 0x8011B2E8u);
}

// No 72-byte work: cast slot 16 holds 0.
TEST_F(St00ScenesTest, OpeningSetUpWithoutAGlowLeavesSlot16Empty) {
  // No spawn finds a work: nothing is bound.
  calls made{kCameraAtOrigin, {"func_8001EAE8", {0x8011AE0C}}};
  for (uint32_t i = 0; i < 15; ++i) made.push_back({"func_8001EAE8", {0x8011AE20 + 20 * i}});
  made.push_back(kAlloc72);
  expect_calls(made);
  expect_effect(kEvent, {{100, 4, 0}, {164, 4, 0x8011B2E8}});
  expect_camera_path(0x8011AF4C);
  expect_slot(1, {{64, 4, 0x808080}});
  expect_slot(15, {{64, 4, 0x02808080}});
  expect_slot(3, {{64, 4, 0}});
  expect_scene({{4, 1, 0}});
  call(0x80100EFC, kEvent);
  EXPECT_EQ(peek32(kCastTable + 4 * 16), 0u);
}

// With the shake on the eye moves +2, +2, -2, -2 by bit 1 of the frame
// counter; then the script's step runs, or 0x80000000 once it has ended.
TEST_F(St00ScenesTest, StepCallShakesTheEyeThenRunsTheStep) {
  constexpr uint32_t kScript = 0x80121000, kStep = 0x8011F000;
  put_words(kScript, {0x00000000, kStep});
  poke32(kEvent + 164, kScript);
  by_address = [](const port_test::address_call&) { return 0x1234u; };
  poke8(kShake, 1);
  poke32(kEyeY, 0x00100000);
  std::vector<int32_t> eye;
  for (uint32_t counter : {2u, 3u, 4u, 5u}) {
    poke16(kFrameCounter, counter);
    expect_calls({{kStep, {kEvent}}});
    // The eye's y word 2.0 up while bit 1 of the counter is set, else down.
    expect_effect(kEyeY, 4, {{0, 4, peek32(kEyeY) + ((counter & 2) ? 0x20000u : uint32_t(-0x20000))}});
    EXPECT_EQ(call(0x8010102C, kEvent), 0x1234u);
    eye.push_back(peek_s32(kEyeY));
  }
  EXPECT_EQ(eye, (std::vector<int32_t>{0x120000, 0x140000, 0x120000, 0x100000}));
  ASSERT_EQ(address_calls.size(), 4u);
  EXPECT_EQ(address_calls[0].address, kStep);
  EXPECT_EQ(address_calls[0].args[0], kEvent);

  poke8(kShake, 0);
  poke8(kEvent + 8, 255);
  expect_calls({});
  EXPECT_EQ(call(0x8010102C, kEvent), 0x80000000u);
  EXPECT_EQ(peek_s32(kEyeY), 0x100000);
  EXPECT_EQ(address_calls.size(), 4u);
}

// Step o: two puffs about slot 0 on every frame 0 to 30 (a failed first
// work skipped, a failed second one ends the call); the shake stops on
// frame 6.
TEST_F(St00ScenesTest, OpeningStepOPuffsForThirtyOneFrames) {
  poke16(slot_work(0) + 20, 100);
  poke16(slot_work(0) + 22, uint16_t(-50));
  poke16(slot_work(0) + 24, 1000);
  poke8(kShake, 1);
  uint32_t made = 0;
  for (int32_t f = 0; f <= 32; ++f) {
    allocs72 = fresh(2);
    at_frame(f);
    // Up to frame 30: two puffs, each with its x, y and z random words.
    expect_calls(f <= 30 ? calls{kAlloc72, kRand, kRand, kRand, kAlloc72, kRand, kRand, kRand}
                         : calls{});
    // Class 0x83, active, about slot 0 with every random word 0; the shake
    // off on frame 6.
    if (f <= 30)
      for (uint32_t w : {kNewWorks, kNewWorks + 0x100}) expect_effect(w, puff(100 - 31, -50 - 15, 1000 - 31));
    if (f == 6) expect_scene({{0, 1, 0}});
    call(0x80100D6C, kEvent);
    made += 2 - uint32_t(allocs72.size());
    EXPECT_EQ(peek8(kShake), f < 6 ? 1u : 0u) << f;
  }
  EXPECT_EQ(made, 62u);

  // The puffs' fields: class 0x83, active, x, y, z from fresh randoms.
  allocs72 = fresh(2);
  randoms = {63, 0, 31, 0, 31, 63};
  at_frame(30);
  expect_calls({kAlloc72, kRand, kRand, kRand, kAlloc72, kRand, kRand, kRand});
  expect_effect(kNewWorks, puff(100 + 32, -50 - 15, 1000 + 0));
  expect_effect(kNewWorks + 0x100, puff(100 - 31, -50 + 16, 1000 + 32));
  call(0x80100D6C, kEvent);
  EXPECT_EQ(bytes(kNewWorks, 4), (std::vector<uint8_t>{1, pattern_at(1), 0x83, 0}));
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kNewWorks + 28), peek_s16(kNewWorks + 30),
                                   peek_s16(kNewWorks + 32)}),
            (std::vector<int32_t>{100 + 32, -50 - 15, 1000 + 0}));
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kNewWorks + 0x100 + 28),
                                   peek_s16(kNewWorks + 0x100 + 30),
                                   peek_s16(kNewWorks + 0x100 + 32)}),
            (std::vector<int32_t>{100 - 31, -50 + 16, 1000 + 32}));

  // A failed first work is skipped and the second still made; a failed
  // second one ends the call.
  for (const std::deque<uint32_t>& pool : {std::deque<uint32_t>{0, kNewWorks},
                                           std::deque<uint32_t>{kNewWorks, 0}}) {
    import_calls.clear();
    allocs72 = pool;
    expect_calls(pool[0] == 0 ? calls{kAlloc72, kAlloc72, kRand, kRand, kRand}
                              : calls{kAlloc72, kRand, kRand, kRand, kAlloc72});
    expect_effect(kNewWorks, puff(100 - 31, -50 - 15, 1000 - 31));
    call(0x80100D6C, kEvent);
    EXPECT_EQ(calls_of("func_80031618").size(), 2u);
    EXPECT_EQ(calls_of("rand").size(), 3u);
  }
}

// Cues on their frames, each with all it writes: states (with the step
// cleared), positions, headings, colours, flags and bytes of the slots'
// works, and the tint; the frame before does nothing.
TEST_F(St00ScenesTest, StepsWriteTheirSlotsOnTheirFrames) {
  struct slot_fields {
    uint32_t slot;
    fields set;
  };
  struct cue_frame {
    const char* name;
    uint32_t entry;
    int32_t frame;
    std::vector<slot_fields> slots;
    fields scene;  // the scene variables from 0x80122424
  };
  const auto state_is = [](uint32_t x) { return state_of(x); };
  const auto with = [](const fields& a, const fields& b) { return merged({a, b}); };
  // What the slots' words +32 and +36 hold before.
  const uint32_t y0 = pattern_word_at(32), z0 = pattern_word_at(36);
  const cue_frame cases[] = {
      {"opening a 0", 0x80100738, 0, {{0, {{350, 2, 0x4210}}}, {3, {{64, 4, 0x808080}}}},
       {{4, 1, 1}, {8, 1, 64}, {12, 1, 64}, {16, 1, 64}, {20, 1, 2}}},
      {"opening a 425", 0x80100738, 425, {{0, state_is(6)}}, {}},
      {"opening a 465", 0x80100738, 465, {{3, state_is(2)}}, {}},
      {"opening b", 0x801007F0, 0,
       {{0, with(fields{{28, 4, 0}, {86, 2, 2048}}, state_is(1))},
        {3, with(state_is(0), fields{{56, 2, 0}, {64, 4, 0x808080}})}},
       {{4, 1, 0}}},
      {"opening e 0", 0x801008D4, 0,
       {{0, with(state_is(2), fields{{28, 4, 0}, {32, 4, 0xFEF00000}, {36, 4, 0x0D590000}})}}, {}},
      {"opening e 20", 0x801008D4, 20, {{0, state_is(0)}}, {}},
      {"opening f 30", 0x80100920, 30, {{0, state_is(3)}}, {}},
      {"opening g 210", 0x801009B0, 210, {{0, state_is(5)}}, {}},
      {"opening g 370", 0x801009B0, 370, {{2, {{9, 1, 1}}}}, {}},  // its step byte left
      {"opening h", 0x80100A3C, 50, {{0, with(state_is(8), fields{{32, 4, y0 + 0x500000}})}}, {}},
      {"opening i", 0x80100A70, 60, {{2, state_is(2)}}, {}},
      {"opening k", 0x80100BE8, 0, {{2, {{0, 1, 0x01}}}, {0, state_is(10)}}, {}},  // drawn bit off
      {"opening l 0", 0x80100C30, 0, {{0, with(fields{{28, 4, 0}, {32, 4, 0}, {86, 2, 0}}, state_is(11))}}, {}},
      {"opening l 68", 0x80100C30, 68, {{3, state_is(3)}}, {}},
      {"opening n", 0x80100D34, 0, {{0, with(state_is(12), fields{{36, 4, z0 + 0xC80000}})}}, {}},
      {"defeat c", 0x80101D88, 35, {{1, {{296, 1, 12}}}}, {}},
      {"closing b 130", 0x8010141C, 130, {{3, {{12, 1, 1}}}, {2, {{12, 1, 1}}}}, {}},
      {"closing e", 0x801014EC, 0,
       {{1, {{350, 2, 0x4210}, {28, 4, 0x01F40000}, {32, 4, 0xE3FF0000}, {36, 4, 0x01800000}}}}, {}},
      {"closing h 0", 0x801015C8, 0, {{0, with(state_is(7), fields{{86, 2, 2048}})}}, {}},
      {"closing h 45", 0x801015C8, 45, {{1, state_is(1)}}, {}},
      {"closing i", 0x80101620, 0, {{0, with(state_is(8), fields{{36, 4, 0xFC200000}})}, {1, state_is(0)}}, {}},
      {"closing k 60", 0x801016B0, 60, {{1, state_is(0)}}, {}},
      {"closing m", 0x80101764, 0, {{0, with(state_is(10), fields{{36, 4, 0xFC380000}})}}, {}},
      {"closing o", 0x801017E8, 0, {{1, {{36, 4, 0xFE400000}}}}, {}},
  };
  for (const cue_frame& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t n = 0; n < 17; ++n) cast_member(n);
    at_frame(c.frame - 1);
    expect_calls({});
    call(c.entry, kEvent);  // the frame before does nothing
    at_frame(c.frame);
    expect_calls({});
    for (const slot_fields& f : c.slots) expect_slot(f.slot, f.set);
    if (!c.scene.empty()) expect_scene(c.scene);
    call(c.entry, kEvent);
  }
}

// A cue to an empty slot writes nothing and the others still act.
TEST_F(St00ScenesTest, CuesSkipEmptySlots) {
  poke32(kCastTable + 4 * 2, 0);
  at_frame(0);
  expect_calls({});
  expect_slot(0, state_of(10));
  call(0x80100BE8, kEvent);  // slot 2's flag, then slot 0's state
  EXPECT_EQ(peek8(slot_work(0) + 9), 10u);
  EXPECT_EQ(peek8(slot_work(2)), 0x03u);
}

// The closing's first step spans 537 frames; its cues act on six of them.
TEST_F(St00ScenesTest, ClosingStepAActsOnSixFrames) {
  std::vector<int32_t> acted;
  std::vector<uint8_t> last = cast_bytes();
  for (int32_t f = 0; f <= 540; ++f) {
    at_frame(f);
    expect_calls({});
    // Slot 0's dimmed colour, slots 3 and 2's +12 at 1 then 2, slot 0's
    // states 1 and 2 and its fade switch +11.
    if (f == 0) expect_slot(0, {{350, 2, 0x2108}});
    if (f == 330 || f == 495)
      for (uint32_t n : {3u, 2u}) expect_slot(n, {{12, 1, f == 330 ? 1u : 2u}});
    if (f == 430) expect_slot(0, state_of(1));
    if (f == 440) expect_slot(0, {{11, 1, 1}});
    if (f == 537) expect_slot(0, state_of(2));
    call(0x80101364, kEvent);
    std::vector<uint8_t> now = cast_bytes();
    if (now != last) acted.push_back(f);
    last = std::move(now);
  }
  EXPECT_EQ(acted, (std::vector<int32_t>{0, 330, 430, 440, 495, 537}));
  EXPECT_EQ(peek8(slot_work(3) + 12), 2u);
  EXPECT_EQ(peek8(slot_work(2) + 12), 2u);
  EXPECT_EQ(peek8(slot_work(0) + 11), 1u);
  EXPECT_EQ(peek8(slot_work(0) + 9), 2u);
  EXPECT_EQ(peek16(slot_work(0) + 350), 0x2108u);
}

// Step n changes only slot 4's state byte (and shows it), step q only its
// step byte; step b shows slot 1.
TEST_F(St00ScenesTest, ClosingStepsNAndQChangeOneByteOfSlot4) {
  poke8(slot_work(4), 0x01);
  poke8(slot_work(1), 0x01);
  at_frame(0);
  expect_calls({});
  expect_slot(1, {{0, 1, 0x03}});  // drawn
  expect_slot(0, state_of(3));
  call(0x8010141C, kEvent);
  EXPECT_EQ(peek8(slot_work(1)), 0x03u);
  EXPECT_EQ(bytes(slot_work(0) + 9, 2), (std::vector<uint8_t>{3, 0}));
  at_frame(60);
  expect_calls({});
  expect_slot(0, state_of(11));
  expect_slot(4, {{0, 1, 0x03}, {9, 1, 1}});  // drawn, its step byte left
  call(0x80101794, kEvent);
  EXPECT_EQ(bytes(slot_work(4) + 8, 3), (std::vector<uint8_t>{pattern_at(8), 1, pattern_at(10)}));
  EXPECT_EQ(peek8(slot_work(4)), 0x03u);
  EXPECT_EQ(bytes(slot_work(0) + 9, 2), (std::vector<uint8_t>{11, 0}));
  at_frame(0);
  expect_calls({});
  expect_slot(1, state_of(0));
  expect_slot(4, {{10, 1, 2}});  // its state byte left
  call(0x80101844, kEvent);
  EXPECT_EQ(bytes(slot_work(4) + 8, 3), (std::vector<uint8_t>{pattern_at(8), 1, 2}));
  EXPECT_EQ(bytes(slot_work(1) + 9, 2), (std::vector<uint8_t>{0, 0}));
}

// Step g: the first event work's subtype on frame 120. Step j: three event
// works (a failed one skipped), then its slots and the shake.
TEST_F(St00ScenesTest, OpeningEventWorks) {
  also_writes(0x800A2D0B, 1);  // the first event work's subtype, set by the opening
  poke8(0x800A2D0B, 9);
  at_frame(120);
  expect_calls({});
  expect_effect(0x800A2D0B, 1, {{0, 1, 1}});
  call(0x801009B0, kEvent);
  EXPECT_EQ(peek8(0x800A2D0B), 1u);

  allocs_eve = fresh(3);
  allocs_eve[1] = 0;
  at_frame(0);
  const expected_call eve{"func_800316BC", {}};
  expect_calls({eve, eve, eve});
  // Of the works the allocator hands out: active, routine bytes +4 and +5
  // clear: (3, 2), the missing (3, 3), then (4, 0).
  expect_effect(kNewWorks, merged({handed_out(false), {{0, 1, 1}, {2, 1, 3}, {3, 1, 2}, {4, 1, 0}, {5, 1, 0}}}));
  expect_effect(kNewWorks + 0x200,
                merged({handed_out(false), {{0, 1, 1}, {2, 1, 4}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}}}));
  call(0x80100A94, kEvent);
  EXPECT_EQ(bytes(kNewWorks, 6), (std::vector<uint8_t>{1, pattern_at(1), 3, 2, 0, 0}));
  EXPECT_EQ(bytes(kNewWorks + 0x200, 6), (std::vector<uint8_t>{1, pattern_at(1), 4, 0, 0, 0}));
  for (auto [f, slot, state] : {std::tuple{26, 8u, 1u}, {33, 9u, 1u}, {40, 7u, 1u}, {49, 0u, 9u}}) {
    at_frame(f);
    expect_calls({});
    expect_slot(slot, state_of(state));
    if (f == 49) expect_scene({{0, 1, 1}});  // the shake on
    call(0x80100A94, kEvent);
    EXPECT_EQ(bytes(slot_work(slot) + 9, 2), (std::vector<uint8_t>{uint8_t(state), 0})) << f;
  }
  EXPECT_EQ(peek8(kShake), 1u);
}

// Step f makes the second glow on frame 96; the defeat's and closing's
// flashes keep the subtype the pool gave (0).
TEST_F(St00ScenesTest, WorksMadeByCues) {
  struct made { uint32_t entry; int32_t frame; std::vector<uint8_t> head; std::vector<int32_t> pos;
                std::vector<uint8_t> bytes12; fields work; };
  const made cases[] = {
      {0x80100920, 96, {1, pattern_at(1), 2, 1}, {16, -404, 3568}, {2, 0, 0}, made_work(2, 1, 2, 0, 16, -404, 3568)},
      {0x80101DE4, 60, {1, pattern_at(1), 5, 0}, {-256, -728, -880}, {5, 0, 2},
       merged({handed_out(false), {{0, 1, 1}, {2, 1, 5}, {12, 1, 5}, {13, 1, 0}, {14, 1, 2}, {28, 2, h(-256)},
                                   {30, 2, h(-728)}, {32, 2, h(-880)}}})},
      {0x80101528, 0, {1, pattern_at(1), 5, 0}, {500, -7504, 236}, {5, 0, 2},
       merged({handed_out(false), {{0, 1, 1}, {2, 1, 5}, {12, 1, 5}, {13, 1, 0}, {14, 1, 2}, {28, 2, 500},
                                   {30, 2, h(-7504)}, {32, 2, 236}}})},
  };
  for (const made& c : cases) {
    SCOPED_TRACE(c.entry);
    allocs72 = fresh(1);
    at_frame(c.frame);
    expect_calls({kAlloc72});
    expect_effect(kNewWorks, c.work);
    call(c.entry, kEvent);
    EXPECT_EQ(bytes(kNewWorks, 4), c.head);
    EXPECT_EQ((std::vector<int32_t>{peek_s16(kNewWorks + 28), peek_s16(kNewWorks + 30),
                                     peek_s16(kNewWorks + 32)}),
              c.pos);
    EXPECT_EQ(bytes(kNewWorks + 12, 3), c.bytes12);
    expect_calls({kAlloc72});
    call(c.entry, kEvent);  // no work: nothing
  }
}

// The defeat's set-up: the player hidden and stopped, the camera, the
// giant's mode 2, its two records, the script and the cleared counters.
TEST_F(St00ScenesTest, DefeatSetUp) {
  also_writes(0x800C3588, 1);  // the giant's mode (the first work of the 1444-byte pool)
  poke8(0x800B51B0, 0x87);
  put_words(kEvent + 8, {0xFFFFFFFF, 77});
  expect_calls({kCameraAtOrigin, {"func_8001EAE8", {0x8011BB14}}, {"func_8001EAE8", {0x8011BB28}}});
  // The halfword +10 and the countdown cleared, the script.
  expect_effect(kEvent, {{10, 2, 0}, {12, 4, 0}, {164, 4, 0x8011BE44}});
  expect_effect(0x800B51B0, 1, {{0, 1, 0x84}});  // stopped and hidden
  expect_camera_path(0x8011BB3C);
  expect_effect(0x800C3588, 1, {{0, 1, 2}});
  call(0x80101F7C, kEvent);
  EXPECT_EQ(peek8(0x800B51B0), 0x84u);
  EXPECT_EQ(peek32(kCameraList), 0x8011BB3Cu);
  EXPECT_EQ(peek8(0x800C3588), 2u);
  EXPECT_EQ(args_of("func_8001EAE8", 0), (std::vector<uint32_t>{0x8011BB14, 0x8011BB28}));
  EXPECT_EQ(peek32(kEvent + 164), 0x8011BE44u);
  EXPECT_EQ(peek32(kEvent + 12), 0u);
  EXPECT_EQ(peek32(kEvent + 8), 0x0000FFFFu);  // the cuts kept, +10 cleared
  EXPECT_EQ(calls_of("func_8001E6C0").size(), 1u);
}

// The defeat's bursts: two at frame 230 (one at the fixed point), one on
// each of 240, 245 and 260, placed from slot 1 where it stands at each call;
// step e releases the five (0 skipped) and puts slots 0 and 1 back; step f
// frees the stage's 72-byte works.
TEST_F(St00ScenesTest, DefeatBurstsAndTheirRelease) {
  fill(kBurstWords, 20, 0xEE);
  const uint32_t giant = slot_work(1);
  auto place = [&](int16_t x, int16_t y, int16_t z) {
    poke16(giant + 20, uint16_t(x));
    poke16(giant + 22, uint16_t(y));
    poke16(giant + 24, uint16_t(z));
  };
  place(1000, -100, 500);
  at_frame(0);
  expect_calls({});
  expect_slot(1, state_of(3));
  call(0x80101B9C, kEvent);
  EXPECT_EQ(bytes(giant + 9, 2), (std::vector<uint8_t>{3, 0}));
  allocs72 = fresh(5);
  at_frame(230);
  // A burst: the library's spawn at a point in the routine's frame, bytes
  // +14 and +15 = 1, no pre-run, word +40 = -2, bit 0x20 of +6 clear.
  const expected_call burst{0x80116D60u, {port_test::any_word, 1, 1, 0, uint32_t(-2), 0}};
  // The library's emitter in the work the allocator hands out: active,
  // class 0, +12 = 0, bytes +14 and +15, its point, no pre-run, word +40,
  // bit 0x20 of +6 cleared (the pool's run flags 3 kept).
  const auto emitter = [](uint32_t, int32_t x, int32_t y, int32_t z) {
    return merged({handed_out(false),
                   fields{{0, 1, 1},     {2, 2, 0},     {6, 1, 0x03}, {12, 1, 0},  {14, 1, 1},
                          {15, 1, 1},    {28, 2, h(x)}, {30, 2, h(y)}, {32, 2, h(z)}, {38, 2, 0},
                          {40, 4, uint32_t(-2)}}});
  };
  expect_calls({burst, burst});
  expect_effect(kNewWorks, emitter(kNewWorks, 1000 - 64, -100 - 372, 500 + 88));
  expect_effect(kNewWorks + 0x100, emitter(kNewWorks + 0x100, -350, -550, -900));
  expect_scene({{24, 4, kNewWorks}, {40, 4, kNewWorks + 0x100}});  // bursts 1 and 5
  call(0x80101B9C, kEvent);
  EXPECT_EQ(peek32(kBurstWords), kNewWorks);
  EXPECT_EQ(peek32(kBurstWords + 16), kNewWorks + 0x100);
  place(2000, -200, 600);
  for (int32_t f : {240, 245}) {
    at_frame(f);
    expect_calls({burst});
    const uint32_t w = f == 240 ? kNewWorks + 0x200 : kNewWorks + 0x300;
    expect_effect(w, f == 240 ? emitter(w, 2000 + 126, -200 - 384, 600 + 40)
                              : emitter(w, 2000 + 56, -200 - 232, 600 + 120));
    expect_scene({{f == 240 ? 28u : 32u, 4, w}});  // bursts 2 and 3
    call(0x80101B9C, kEvent);
  }
  allocs72.clear();
  at_frame(260);
  expect_calls({burst});
  expect_scene({{36, 4, 0}});  // no work for burst 4
  call(0x80101B9C, kEvent);
  EXPECT_EQ(words(kBurstWords, 5),
            (std::vector<uint32_t>{kNewWorks, kNewWorks + 0x200, kNewWorks + 0x300, 0,
                                   kNewWorks + 0x100}));
  auto pos = [&](uint32_t w) {
    return std::vector<int32_t>{peek_s16(w + 28), peek_s16(w + 30), peek_s16(w + 32)};
  };
  EXPECT_EQ(pos(kNewWorks), (std::vector<int32_t>{936, -472, 588}));
  EXPECT_EQ(pos(kNewWorks + 0x100), (std::vector<int32_t>{-350, -550, -900}));
  EXPECT_EQ(pos(kNewWorks + 0x200), (std::vector<int32_t>{2126, -584, 640}));
  EXPECT_EQ(pos(kNewWorks + 0x300), (std::vector<int32_t>{2056, -432, 720}));
  EXPECT_EQ(bytes(kNewWorks + 14, 2), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(peek_s32(kNewWorks + 40), -2);

  at_frame(0);
  // The bursts released in their order, the empty fourth word skipped.
  expect_calls({{"func_80031988", {kNewWorks}},
                {"func_80031988", {kNewWorks + 0x200}},
                {"func_80031988", {kNewWorks + 0x300}},
                {"func_80031988", {kNewWorks + 0x100}}});
  expect_slot(1, state_of(0));
  expect_slot(0, state_of(0));
  call(0x80101DE4, kEvent);
  EXPECT_EQ(args_of("func_80031988", 0),
            (std::vector<uint32_t>{kNewWorks, kNewWorks + 0x200, kNewWorks + 0x300,
                                   kNewWorks + 0x100}));
  EXPECT_EQ(bytes(slot_work(0) + 9, 2), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(bytes(giant + 9, 2), (std::vector<uint8_t>{0, 0}));

  expect_calls({{"Obj_work_flag_change", {64, 128}}});
  expect_slot(1, merged({state_of(2), {{296, 1, 13}}}));
  call(0x80101EF0, kEvent);
  EXPECT_EQ(bytes(giant + 9, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(peek8(giant + 296), 13u);
  ASSERT_EQ(calls_of("Obj_work_flag_change").size(), 1u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[0], 64u);
  EXPECT_EQ(calls_of("Obj_work_flag_change")[0].args[1], 128u);
}

// The closing's set-up spawns its fourteen records; step l makes two puff
// streams at pitch 592 with yaws 80 and 2272, their points as 16.16 words.
TEST_F(St00ScenesTest, ClosingSetUpAndPuffStreams) {
  calls spawned{kCameraAtOrigin};
  for (uint32_t i = 0; i < 14; ++i) spawned.push_back({"func_8001EAE8", {0x8011B388 + 20 * i}});
  expect_calls(spawned);
  expect_effect(kEvent, {{164, 4, 0x8011BA4C}});
  expect_camera_path(0x8011B4B4);
  call(0x80101888, kEvent);
  std::vector<uint32_t> records;
  for (uint32_t i = 0; i < 14; ++i) records.push_back(0x8011B388 + 20 * i);
  EXPECT_EQ(args_of("func_8001EAE8", 0), records);
  EXPECT_EQ(peek32(kCameraList), 0x8011B4B4u);
  EXPECT_EQ(peek32(kEvent + 164), 0x8011BA4Cu);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());

  allocs72 = fresh(2);
  at_frame(0);
  expect_calls({kAlloc72, kAlloc72});
  // Two puff-stream emitters: active, class 9, +12 = 9, +13 = +14 = 0,
  // their points as 16.16 words, pitch 592, their yaws.
  const auto stream_work = [](int32_t x, int32_t y, int32_t z, uint32_t yaw) {
    return merged({handed_out(false),
                   {{0, 1, 1},  {2, 1, 9},  {12, 1, 9}, {13, 1, 0}, {14, 1, 0},
                    {40, 4, uint32_t(x) << 16}, {44, 4, uint32_t(y) << 16}, {48, 4, uint32_t(z) << 16},
                    {56, 2, 592}, {58, 2, yaw}}});
  };
  expect_effect(kNewWorks, stream_work(608, -7536, -240, 80));
  expect_effect(kNewWorks + 0x100, stream_work(464, -7536, -176, 2272));
  call(0x801016EC, kEvent);
  struct stream { uint32_t w; std::vector<int32_t> pos; int32_t yaw; };
  for (const stream& s : {stream{kNewWorks, {608, -7536, -240}, 80},
                          stream{kNewWorks + 0x100, {464, -7536, -176}, 2272}}) {
    EXPECT_EQ(bytes(s.w, 4), (std::vector<uint8_t>{1, pattern_at(1), 9, 0}));
    EXPECT_EQ(bytes(s.w + 12, 3), (std::vector<uint8_t>{9, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>{peek_s32(s.w + 40), peek_s32(s.w + 44), peek_s32(s.w + 48)}),
              (std::vector<int32_t>{s.pos[0] * 65536, s.pos[1] * 65536, s.pos[2] * 65536}));
    EXPECT_EQ(peek_s16(s.w + 56), 592);
    EXPECT_EQ(peek_s16(s.w + 58), s.yaw);
  }
  at_frame(1);
  expect_calls({});
  call(0x801016EC, kEvent);
  EXPECT_EQ(calls_of("func_80031618").size(), 2u);
}

}  // namespace st00_scenes_test
