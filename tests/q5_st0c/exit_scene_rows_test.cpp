// The forest's rows of the exit set: every exit-script cue at the frames
// it acts on (and one it does not) with the player, the three cast works
// and the change request compared whole, the player's scripted states step
// by step, and the flag-511 switch; all on pattern-filled records in stage
// 0x0C.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"
#include "tests/support/field_puts.h"

namespace exit_scene_rows_test {

using st0c_fixture::kEventState;

// The exit cues reach the player, the change request and the effect pool by fixed address, so
// these must be the addresses the routines themselves use.
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerBytes = 1100;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 9;
constexpr uint32_t cast_work(uint32_t n) { return 0x80187000 + 0x400 * n; }

using port_test::put;
using port_test::puts;
using port_test::with;
// The immediate room change in this stage.
puts room_change(int32_t room) {
  // Bytes +20 to +25 of the request; its other 22 bytes are expected to keep their pattern. The
  // stage at +22 is written out as 0x0C, so it agrees with the byte the fixture pokes at
  // kStageByte.
  return {{20, 1, 255}, {21, 1, 0}, {22, 1, 0x0C}, {23, 1, room}, {24, 1, 255}, {25, 1, 255}};
}

// Every case follows one scheme: fill the records with a pattern, poke the few bytes a routine
// reads, take a copy, call the routine by address, then compare the whole record with that copy
// plus the listed writes. A stray write therefore fails as surely as a lost one.
class St0cExitRowsTest : public st0c_fixture::St0cTest {
 protected:
  // The cues are handed only the event state. They find the cast works through the three pointers
  // at its +36, +40 and +44, so those must be filled before any cue runs. The lambda reads fx_ at
  // each call, which lets a test change the answer later.
  St0cExitRowsTest() {
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_; });
    pattern(kPlayer, kPlayerBytes, 0x1B);
    pattern(kRequest, 28, 0x47);
    for (uint32_t n = 0; n < 3; ++n) {
      pattern(cast_work(n), 16, uint8_t(0x60 + 16 * n));
      poke32(kEventState + 36 + 4 * n, cast_work(n));
    }
    poke8(kStageByte, 0x0C);
    // The cues script the player, the three cast works and the change
    // request without being handed them: each case compares these whole.
    also_writes(kPlayer, kPlayerBytes);
    also_writes(kRequest, 28);
    for (uint32_t n = 0; n < 3; ++n) also_writes(cast_work(n), 16);
  }
  // A list of writes as the kit's fields.
  static std::vector<field_value> fields(const puts& p) {
    // A negative value becomes its 32-bit pattern and the width says how much of it counts: -366
    // is passed on as 0xFFFFFE92 with width 2, so 0xFE92 is the half that matters.
    std::vector<field_value> out;
    for (const put& x : p) out.push_back({x.off, x.width, uint32_t(x.value)});
    return out;
  }
  // The stride 61 is odd, so 256 bytes in a row all differ, and a write to the wrong offset is
  // unlikely to find its own value already there.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 61 * i));
  }
  uint32_t fx_ = kFx;
};

// The records are patterned once, in the constructor, and then carry over from case to case, so
// each row lists changes against the state just before its call. Positions are whole numbers in
// the upper half of a word: 3072 << 16 is 0x0C000000, and 0xFFFF0000 is -1.
TEST_F(St0cExitRowsTest, EachCueActsOnItsFramesOnly) {
  const struct cue {
    const char* what;
    uint32_t routine;
    uint32_t frame;
    // Setup exists for writes that depend on the old byte. Cast byte +0 goes from 0x41 to 0x43
    // when bit 1 is set and from 0x47 to 0x45 when it is cleared; the player's goes from 0x87 to
    // 0x86 and back through bit 0.
    std::function<void()> setup;
    puts player;
    puts casts[3];
    puts request;
  } cues[] = {
      {"place 0", 0x8010151C, 0, {},
       {{1064, 4, 3072 << 16}, {1068, 4, int32_t(0xFFFF0000)}, {1072, 4, 5120 << 16}, {1090, 2, 2048}},
       {},
       room_change(0)},
      {"place 10", 0x8010151C, 10, {}, {{12, 1, 1}, {13, 1, 0}}, {}, {}},
      {"place 9", 0x8010151C, 9, {}, {}, {}, {}},
      {"fx 0", 0x801015E0, 0, [this] { poke8(cast_work(0), 0x41); }, {}, {{{0, 1, 0x43}}, {}, {}}, room_change(1)},
      {"fx 114", 0x801015E0, 114, {}, {}, {{{9, 1, 1}}, {}, {}}, {}},
      {"fx 172", 0x801015E0, 172, {}, {}, {{{9, 1, 0}}, {}, {}}, {}},
      {"fx 6", 0x801015E0, 6, {}, {}, {}, {}},
      {"hide 0", 0x801016DC, 0, [this] { poke8(cast_work(0), 0x47); }, {{12, 1, 3}, {13, 1, 0}},
       {{{0, 1, 0x45}}, {}, {}}, room_change(0)},
      {"hide 1", 0x801016DC, 1, [this] { poke8(kPlayer, 0x87); }, {{0, 1, 0x86}}, {}, {}},
      {"hide 20", 0x801016DC, 20, [this] { poke8(kPlayer, 0x86); }, {{0, 1, 0x87}}, {}, {}},
      {"hide 2", 0x801016DC, 2, {}, {}, {}, {}},
      {"cast 0", 0x801017A0, 0,
       [this] {
         poke8(cast_work(1), 0x11);
         poke8(cast_work(2), 0x21);
       },
       {{1064, 4, 0}, {1068, 4, 0}, {1072, 4, 0}, {12, 1, 0}, {13, 1, 0}}, {{}, {{0, 1, 0x13}}, {{0, 1, 0x23}}},
       room_change(2)},
      {"cast 15", 0x801017A0, 15,
       [this] {
         // Two different starting values show that frame 15 adds one to byte +9 of each work, 4 to
         // 5 and 7 to 8, where equal values could not tell a count from a constant.
         poke8(cast_work(1) + 9, 4);
         poke8(cast_work(2) + 9, 7);
       },
       {}, {{}, {{9, 1, 5}}, {{9, 1, 8}}}, {}},
      {"cast 70", 0x801017A0, 70, {}, {{12, 1, 2}, {13, 1, 0}}, {}, {}},
      {"cast 71", 0x801017A0, 71, {}, {}, {}, {}},
  };
  for (const cue& c : cues) {
    SCOPED_TRACE(c.what);
    poke32(kEventState + 16, c.frame);
    // The test for an empty function is needed, since most rows give no setup and calling an empty
    // std::function throws. Setup runs before the copies below are taken, so its pokes belong to
    // the starting state and not to the cue's writes.
    if (c.setup) c.setup();
    const std::vector<uint8_t> player = bytes(kPlayer, kPlayerBytes), request = bytes(kRequest, 28);
    std::vector<uint8_t> casts[3];
    for (uint32_t n = 0; n < 3; ++n) casts[n] = bytes(cast_work(n), 16);
    // No row uses frame 5, the one on which the effect cue fills a work, so the effect work must
    // come through each of these calls unchanged.
    const std::vector<uint8_t> fx = bytes(kFx, 72);
    call(c.routine, kEventState);
    // Each record whole: its bytes from before with the cue's writes.
    EXPECT_TRUE(writes_only(kPlayer, player, fields(c.player)));
    EXPECT_TRUE(writes_only(kRequest, request, fields(c.request)));
    for (uint32_t n = 0; n < 3; ++n) EXPECT_TRUE(writes_only(cast_work(n), casts[n], fields(c.casts[n]))) << n;
    EXPECT_EQ(bytes(kFx, 72), fx);
  }
}

// The import answers with the address of a free work, or 0 when there is none. With 0 the cue must
// still have asked once but write nothing to the work; with kFx it fills the seven fields listed
// and leaves the rest of the pattern.
TEST_F(St0cExitRowsTest, TheFxCueMakesItsEffectWorkAtFrame5WhenOneIsFree) {
  for (uint32_t free_work : {kFx, 0u}) {
    fx_ = free_work;
    pattern(kFx, 72, 0x2C);
    const std::vector<uint8_t> before = bytes(kFx, 72);
    poke32(kEventState + 16, 5);
    import_calls.clear();
    expect_calls({{"func_80031618"}});
    call(0x801015E0, kEventState);
    EXPECT_EQ(calls_of("func_80031618").size(), 1u);
    EXPECT_TRUE(writes_only(kFx, before,
                            free_work == 0 ? std::vector<field_value>{}
                                           : fields({{0, 1, 1},
                                                     {2, 1, 5},
                                                     {12, 2, 5},
                                                     {14, 1, 2},
                                                     {28, 2, 133},
                                                     {30, 2, -366},
                                                     {32, 2, -200}})));
  }
}

// Byte +13 is the step and byte +14 the walk's count. Walking back takes 5 << 16 from the word at
// +1072, so 0x01F40000 (500) becomes 0x01EF0000 (495); walking on adds it and gives 505. At count
// 29 the walk still moves and counts to 30, then clears both +13 and +12, which ends the state.
TEST_F(St0cExitRowsTest, ThePlayersScriptedStatesStepByStep) {
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step, counter;
    puts after;
  } cases[] = {
      {"pose 0", 0x80101398, 0, 0, {{13, 1, 1}, {1096, 1, 0}}},
      {"pose 0 held", 0x80101398, 1, 0, {}},
      {"walk back starts", 0x801013C0, 0, 9, {{1096, 1, 13}, {13, 1, 1}, {14, 1, 0}}},
      {"walk back", 0x801013C0, 1, 3, {{14, 1, 4}, {1072, 4, int32_t(0x01F40000 - (5 << 16))}}},
      {"walk back ends", 0x801013C0, 1, 29, {{14, 1, 30}, {1072, 4, int32_t(0x01F40000 - (5 << 16))}, {13, 1, 0}, {12, 1, 0}}},
      {"walk on starts", 0x8010143C, 0, 0, {{13, 1, 1}, {1096, 1, 12}}},
      {"walk on", 0x8010143C, 1, 0, {{1072, 4, int32_t(0x01F40000 + (5 << 16))}}},
      {"pose 128", 0x8010148C, 0, 0, {{360, 2, 0}, {1096, 1, 128}, {13, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pattern(kPlayer, kPlayerBytes, 0x3E);
    // State 6 is only a nonzero start, so that the last step of the walk back can be seen clearing
    // it while the other cases show it kept. These pokes must follow the pattern, which would
    // overwrite them.
    poke8(kPlayer + 12, 6);
    poke8(kPlayer + 13, c.step);
    poke8(kPlayer + 14, c.counter);
    poke32(kPlayer + 1072, 0x01F40000);
    const std::vector<uint8_t> before = bytes(kPlayer, kPlayerBytes);
    std::vector<field_value> f;
    for (const put& p : c.after) f.push_back({p.off, p.width, uint32_t(p.value)});
    expect_effect(kPlayer, f);
    call(c.routine, kPlayer);
    EXPECT_EQ(bytes(kPlayer, kPlayerBytes), with(before, c.after));
  }
}

TEST_F(St0cExitRowsTest, TheFlag511SwitchSetsItAndAnswers0) {
  // The flag is cleared first, so finding it set afterwards proves that this call did it.
  set_flag(511, false);
  expect_calls({{"Sce_flag_on", {511}}});
  EXPECT_EQ(call(0x80101330, kEventState), 0u);
  EXPECT_TRUE(flag(511));
}

}  // namespace exit_scene_rows_test
