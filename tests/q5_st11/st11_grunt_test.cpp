// Stage 11's grunt on the stage's own block: the set-up by subtype, a hit
// without kind bits, the release kept by run bit 7, and the death's
// effects stopping at a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_grunt_test {

constexpr uint32_t kGrunt = 0x8009F108;  // 960-byte pool, slot 0
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork960Pending = 0x8009880C;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80150000;
constexpr uint32_t kClassRecord = 0x80150100;
constexpr uint32_t kClass = 7;

constexpr uint32_t kStates = 0x80109C1C;
constexpr uint32_t kBehaviours = 0x80109C28;
constexpr uint32_t kAnimations = 0x80109C3C;
constexpr uint32_t kDeathPoints = 0x80109C5C;
constexpr uint32_t kClassRoutine = 0x801005F4;
constexpr uint32_t kInit = 0x80100640;
constexpr uint32_t kMain = 0x801007CC;
constexpr uint32_t kRecorder = 0x801E0100;

constexpr uint32_t kAlert = 0x10E;  // awake, staggers, vulnerable, body

using port_test::any_word;
using port_test::expected_call;

class St11GruntTest : public st11_fixture::St11Test {
 protected:
  using field = field_value;
  St11GruntTest() {
    empty_sound_queue();
    poke32(kClassRecords, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    poke8(kClassRecord + 24, 20);  // starting hit points
    poke8(kClassRecord + 25, 10);  // knock-back threshold
    for (uint32_t b = 0; b < 5; ++b) poke32(kBehaviours + 4 * b, kRecorder);
    poke32(kDeathPoints, 0x01070502);
    record({"func_80032488", "func_800322A8", "func_8002C8CC", "func_800341BC", "func_8002F9C4",
            "func_80036478", "func_80047228", "func_8002FEA4", "func_8004B414", "func_80031F84"});
    answer_import("rand", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  }
  // The grunt as its placement leaves it over what its slot held (the
  // kit's pattern): the allocator's header, alive, slot id 0, class 7, at
  // (1000, -30, 2000) in both forms facing 1000, near the player.
  void placed() {
    fill_pattern(kGrunt, 960);
    poke32(kWork960Mask, 0x80000000);
    poke32(kWork960Pending, 0);
    as_allocated(kGrunt, true);
    poke32(kGrunt, 0x00070001);
    put_svector(kGrunt + 20, 1000, -30, 2000);
    put_words(kGrunt + 28, {1000u << 16, uint32_t(-30) << 16, 2000u << 16});
    poke16(kGrunt + 86, 1000);
    poke32(kGrunt + 128, 0x1000);  // the distance word: near
  }
  // The grunt as its set-up and earlier frames left it, drawn, in state 1
  // and `behaviour`: still, its angles x and z and turn words clear, 20 hit
  // points, the stage's collision record, the scales and colour, animation
  // 0 running, its counters, stagger meter, hit word and throws clear; the
  // flag word and the lifetime 100.
  void grunt(uint32_t behaviour, uint32_t flags) {
    placed();
    poke8(kGrunt, 3);
    poke32(kGrunt + 8, 0x00000001 | behaviour << 8);
    put_words(kGrunt + 68, {0, 0});
    poke16(kGrunt + 84, 0);
    poke16(kGrunt + 88, 0);
    poke32(kGrunt + 100, 0);
    poke16(kGrunt + 110, 20);
    poke32(kGrunt + 120, kAnimations);
    poke16(kGrunt + 172, 0);
    poke16(kGrunt + 176, 20);
    poke16(kGrunt + 178, 20);
    put_words(kGrunt + 344, {0x02000200, 0x42100200});
    poke16(kGrunt + 840, flags);
    put_words(kGrunt + 844, {0, 0});
    put_words(kGrunt + 860, {0, 0});
    poke16(kGrunt + 892, 0);
    poke16(kGrunt + 894, 100);
  }
  // A frame of the grunt at (1000, -30, 2000): the previous position and
  // angles (the copies of the grunt's bytes as the frame finds them, or
  // `copies` where a set-up ran first), the animation byte, the random word
  // 1, the life timer `timer`, and (alive, with its volume) the attack
  // point 40 above it with +26 carried along; the colour.
  std::vector<field> frame_fields(uint32_t timer, bool attack, uint32_t colour = 0x4210,
                                  std::vector<field> copies = {}) {
    if (copies.empty()) copies = start_copies(bytes(kGrunt, 960));
    std::vector<field> out = merged({copies, {{173, 1, peek8(kGrunt + 172)},
                                              {350, 2, colour}, {842, 2, 1}, {894, 2, timer}}});
    if (attack) {
      out.push_back({852, 2, 1000});
      out.push_back({854, 2, uint16_t(-70)});
      out.push_back({856, 2, 2000});
      out.push_back({858, 2, peek16(kGrunt + 26)});
    }
    return out;
  }
  // A 72-byte work as its allocator hands it out: the halfword +2 cleared,
  // run flags 3, the words +8, +12 and +16 cleared.
  static std::vector<field> allocated72() {
    return {{2, 2, 0}, {4, 4, 0x30000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The frame's end: the animation's tick, then (drawn and alive) the
  // shadow and the attack volume with slot id 0.
  static std::vector<expected_call> frame_end_calls(bool alive) {
    std::vector<expected_call> out = {{"func_80032488", {kGrunt}}};
    if (alive) {
      out.push_back({"func_8002C8CC", {kGrunt, 48, 512, 0}});
      out.push_back({"func_800341BC", {kGrunt + 852, 40, 0, 0x8000, 0, kGrunt + 860,
                                       0x4000000, 0x800000, 128}});
    }
    return out;
  }
};

TEST_F(St11GruntTest, SetUpBySubtypeFromTheStagesAnimationRecord) {
  const struct {
    uint32_t subtype, state_word, flags;
  } cases[] = {{0, 0x00000001, 0x10E}, {1, 0x00000201, 0x00E}, {2, 0x00000301, 0x10E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    placed();
    poke8(kGrunt + 3, c.subtype);
    std::vector<expected_call> calls = {{"func_8002F9C4", {kGrunt, 0}},
                                        {"func_80036478", {kGrunt + 876, 0, uint32_t(-96)}},
                                        {"func_800322A8", {kGrunt, 0, 0}},
                                        {"rand"},
                                        {kRecorder, {kGrunt}}};
    for (const auto& e : frame_end_calls(true)) calls.push_back(e);
    expect_calls(calls);
    // The set-up (drawn, still, its angles x and z, turn words, counters,
    // hit word and throws cleared, life timer 300, hit points 20 of the
    // class record), then its first frame, whose copies take the angles the
    // set-up cleared.
    std::vector<field> copies = start_copies(bytes(kGrunt, 960));
    for (const field& a : std::vector<field>{{92, 2, 0}, {94, 2, 1000}, {96, 2, 0}})
      copies.push_back(a);
    expect_effect(kGrunt, merged({{{0, 1, 3}, {8, 4, c.state_word}, {68, 4, 0}, {72, 4, 0},
                                   {84, 2, 0}, {88, 2, 0}, {100, 4, 0}, {110, 2, 20},
                                   {120, 4, kAnimations}, {176, 2, 20}, {178, 2, 20},
                                   {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                                   {840, 2, c.flags}, {844, 4, 0}, {848, 4, 0}, {860, 4, 0},
                                   {864, 4, 0}, {892, 2, 0}},
                                  frame_fields(299, true, 0x4210, copies)}));
    call(kInit, kGrunt);
    EXPECT_EQ(peek32(kGrunt + 8), c.state_word);
    EXPECT_EQ(peek16(kGrunt + 840), c.flags);
    EXPECT_EQ(peek32(kGrunt + 120), kAnimations);
    EXPECT_EQ(peek16(kGrunt + 110), 20u);
  }
}

// A hit word with an amount but no kind bits plays sound 163 and takes no
// hit points; kind bits without an amount do nothing; the class routine
// clears the word after the state ran.
TEST_F(St11GruntTest, HitWordsWithoutKindOrAmountTakeNoHitPoints) {
  const struct {
    uint32_t hit;
    std::vector<uint32_t> sounds;
  } cases[] = {{0x00000005, {163}}, {0x38000000, {}}};
  poke32(kStates + 4, kMain);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit);
    empty_sound_queue();
    grunt(4, kAlert);
    poke32(kGrunt + 860, c.hit);
    expect_calls({{kMain, {kGrunt}}});
    expect_effect(kGrunt, with(frame_fields(99, true), {{860, 4, 0}}));
    if (!c.sounds.empty()) {
      // The main, reached by the state, queues sound 163 at the grunt: a
      // positional request of its place's first two words.
      expect_effect(0x800BE4F8, 20, {{0, 1, 1}, {2, 2, 163}, {4, 4, peek32(kGrunt + 20)},
                                     {8, 4, peek32(kGrunt + 24)}});
      expect_effect(0x80098938, 4, {{0, 4, 0x800BE4F8 + 20}});
    }
    call(kClassRoutine, kGrunt);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek_s16(kGrunt + 110), 20);
    EXPECT_EQ(peek32(kGrunt + 860), 0u);
  }
}

TEST_F(St11GruntTest, ReleasedAfterItsTimerWhenFarUnlessRunBit7Keeps) {
  const struct {
    uint32_t distance, run_flags;
    bool released;
  } cases[] = {{0x800001, 0x00, true}, {0x800000, 0x00, false}, {0xFFFFFFFF, 0x80, false},
               {0xFFFFFFFF, 0x7F, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.distance << " " << c.run_flags);
    grunt(4, kAlert);
    poke16(kGrunt + 894, 0);
    poke32(kGrunt + 128, c.distance);
    poke8(kGrunt + 6, c.run_flags);
    std::vector<expected_call> calls = {{"rand"}, {kRecorder, {kGrunt}}};
    if (c.released) calls.push_back({"func_80031824", {kGrunt}});
    for (const auto& e : frame_end_calls(!c.released)) calls.push_back(e);
    expect_calls(calls);
    expect_effect(kGrunt, c.released ? with(frame_fields(0, false), {{0, 1, 0}})
                                     : frame_fields(0, true));
    call(kMain, kGrunt);
    EXPECT_EQ(peek32(kWork960Pending), c.released ? 0x80000000u : 0u);
  }
}

TEST_F(St11GruntTest, DeathMakesEffectsOnlyInTheTwoFreeWorks) {
  grunt(0, kAlert);
  poke32(kGrunt + 860, 0x08000020);
  poke32(kWork72Mask, 0xFFFFFFF9);      // slots 29 and 30 free
  poke32(kWork72Mask + 4, 0xFFFFFFFF);  // the second bank full
  fill_pattern(kWork72 + 72 * 29, 144);
  // The death's joints 2 and 5 (the first bytes of the stage's list): the
  // model points at +384 + 8 x joint.
  put_svector(kGrunt + 384 + 8 * 2, 300, -40, 500);
  put_svector(kGrunt + 384 + 8 * 5, 310, -50, 510);
  // Each debris (class 0x83 subtype 3, in use) over the work the pool
  // hands out, at its joint, each 12 higher than the one before.
  expect_effect(kWork72 + 72 * 29, merged({allocated72(), {{0, 1, 1}, {2, 2, 899}, {28, 2, 300},
                                                           {30, 2, uint16_t(-40)}, {32, 2, 500}}}));
  expect_effect(kWork72 + 72 * 30, merged({allocated72(), {{0, 1, 1}, {2, 2, 899}, {28, 2, 310},
                                                           {30, 2, uint16_t(-50 - 12)}, {32, 2, 510}}}));
  // Three allocations tried (the third finds the pool full), the death's
  // sound 160, then the frame goes on in behaviour 3.
  std::vector<expected_call> calls = {{"rand"}, {"func_80031618"}, {"func_80031618"},
                                      {"func_80031618"}, {"Sound_call2", {160, kGrunt + 20}},
                                      {kRecorder, {kGrunt}}};
  for (const auto& e : frame_end_calls(true)) calls.push_back(e);
  expect_calls(calls);
  // Hit points and their copy -1, flags 0x004 and 0x008 off, the hit's
  // colour.
  expect_effect(kGrunt, with(frame_fields(99, true, 0x7FFF),
                             {{9, 1, 3}, {10, 2, 0}, {110, 2, 0xFFFF}, {178, 2, 0xFFFF},
                              {840, 2, 0x102}}));
  call(kMain, kGrunt);
  EXPECT_EQ(peek16(kWork72 + 72 * 29 + 2), 899u);
  EXPECT_EQ(peek16(kWork72 + 72 * 30 + 2), 899u);
  EXPECT_EQ(peek8(kGrunt + 9), 3u);
}

}  // namespace st11_grunt_test
