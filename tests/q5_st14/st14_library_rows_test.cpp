// The ruin of stage 14's copies of the library enemies and tiles on the
// stage's own tables: each dispatcher row reads this stage's table and not
// the first copy's (both seeded, with different routines), the walker's
// drop-in wait that stage 1D's room 2 alone skips, the hopper's walk on
// its contact bits and timer, and the tiles' flip states.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_library_rows_test {

using st14_fixture::St14Test;

constexpr uint32_t kWork = 0x8009F108;  // 960-byte slot 0
constexpr uint32_t kTile = 0x800BF118;  // 80-byte slot 0
constexpr uint32_t kHere = 0x80190000, kThere = 0x80190100;

class St14LibraryRowsTest : public St14Test {
 protected:
  St14LibraryRowsTest() {
    also_writes(0x8015C008 + 12 * 5, 4);  // the data word of map cell 5, which the tiles swap
    empty_sound_queue();
    record({"func_80032488", "func_800322A8", "func_8002FEA4", "func_80048C60", "RotMatrixY",
            "Sound_call", "Sound_call2"});
    allocated(kWork, 960);
    allocated(kTile, 80);
  }
};

// The two release rows of the 72-byte effects free their work into its own
// pool at the end of the frame: the pending bit of its slot in its bank's
// mask (slot 3 of the first bank, slot 3 of the second), flags byte 0.
TEST_F(St14LibraryRowsTest, TheEffectReleaseRowsFreeTheirWorkToThe72BytePool) {
  const struct {
    uint32_t row, slot;
  } cases[] = {{0x8010583C, 3}, {0x80105D08, 35}, {0x8010583C, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.row << " slot " << std::dec << c.slot);
    const uint32_t work = 0x800A3B40 + 72 * c.slot;
    const uint32_t bank = c.slot / 32, bit = 0x80000000u >> (c.slot % 32);
    put_words(0x80098838, {0x00000001, 0x00000001});
    poke32(0x80098838 + 4 * bank, bit | 1);
    put_words(0x800988C8, {0, 0});
    poke8(work, 3);
    expect_calls({{"func_80031988", {work}}});
    expect_effect(work, {{0, 1, 0}});
    call(c.row, work);
    EXPECT_EQ(peek32(0x800988C8 + 4 * bank), bit);
    EXPECT_EQ(peek32(0x800988C8 + 4 * (1 - bank)), 0u);
    EXPECT_EQ(peek8(work), 0u);
  }
}

// Each row calls the routine its stage-14 table holds for the byte it
// reads; the first copy's table at its own address holds another routine.
TEST_F(St14LibraryRowsTest, EachDispatcherReadsStage14sTable) {
  const struct {
    const char* what;
    uint32_t row, here, first, byte;
  } cases[] = {
      {"hopper modes", 0x8010B6D8, 0x80115BD4, 0x800D90EC, 8},
      {"walker patrol steps", 0x80109BC8, 0x80115B68, 0x8011E030, 10},
      {"walker charge steps", 0x8010A138, 0x80115B84, 0x8011E04C, 10},
      {"walker strike steps", 0x8010A74C, 0x80115B98, 0x8011C440, 10},
      {"edge burst states", 0x801053B4, 0x80115A58, 0x800D90EC, 8},
      {"walker jump steps", 0x8010AC08, 0x80115BB4, 0x8011E07C, 10},
      {"walker withdrawal steps", 0x8010B29C, 0x80115BC0, 0x8011E088, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    allocated(kWork, 960);
    address_calls.clear();
    poke8(kWork + c.byte, 1);
    put_words(c.here, {0, kHere});
    put_words(c.first, {0, kThere});
    if (c.row == 0x8010AC08) {
      // The jump's step, then its fall against the map: the animation moves
      // on, the wall and the floor are looked up, and the drop's animation 6
      // starts.
      expect_calls({{kHere, {kWork}},
                    {"func_80032488", {kWork}},
                    {"func_8004B414", {kWork}},
                    {"func_80048E6C", {kWork}},
                    {"func_800322A8", {kWork, 6}}});
      effects_not_stated("the jump's and the withdrawal's fields are the walker family's cases', run on this copy too");
    } else {
      expect_calls({{kHere, {kWork}}});
      if (c.row != 0x8010B29C) expect_effect(kWork, {});
    }
    call(c.row, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kHere});
  }
}

// The drop-in wait animates while the player is farther than 0x80000 and
// drops (behaviour 5, animation 6) once not; the stage-and-room halfword
// 0x021D that skips the wait is never stage 14's.
TEST_F(St14LibraryRowsTest, TheWalkersDropInWaitsOnTheDistanceAlone) {
  const struct {
    uint32_t distance;
    uint16_t stage_room;
    bool drops;
  } cases[] = {{0x80001, 0x0214, false}, {0x80000, 0x0214, true}, {0x80001, 0x021D, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    allocated(kWork, 960);
    poke32(kWork + 128, c.distance);
    poke8(kWork + 202, 0x02);  // a flag of its own already set
    poke16(0x800C1B60, c.stage_room);
    if (c.drops) {
      // Mode 1, behaviour 5 at sub-state 0, animation 6 started, jumping in.
      expect_calls({{"func_800322A8", {kWork, 6}}});
      expect_effect(kWork, {{8, 1, 1}, {9, 1, 5}, {10, 1, 0}, {172, 1, 6}, {202, 1, 0x42}});
    } else {
      expect_calls({{"func_80032488", {kWork}}});
      expect_effect(kWork, {});
    }
    call(0x80109B0C, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.drops ? 5u : 0u);
    EXPECT_EQ(peek8(kWork + 172), c.drops ? 6u : uint32_t(pattern_at(172)));
  }
}

// The hopper's walk: a wall (bit 0) or a ledge (bit 2) turns it at once
// without counting or moving; a walk timer of 1 ends the walk in the idle
// set-up without moving; else it counts down and moves.
TEST_F(St14LibraryRowsTest, TheHoppersWalkOnItsContactsAndTimer) {
  const struct {
    const char* what;
    uint32_t contact;
    int16_t timer;
    uint32_t sub_state;
    int16_t timer_after;
    size_t moves;
  } cases[] = {
      {"wall", 0x1, 5, 2, 5, 0},   {"ledge", 0x4, 5, 2, 5, 0},  {"ground only", 0x2, 5, 1, 4, 1},
      {"timer 1", 0x0, 1, 0, 0, 0}, {"timer 2", 0x0, 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    allocated(kWork, 960);
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 9, 1);
    poke16(kWork + 86, 0x123);
    put_halves(kWork + 68, {24, 8, 4});  // its walking speeds
    poke32(kWork + 856, 0);  // not landing this frame
    poke32(kWork + 860, c.contact);
    poke16(kWork + 894, uint16_t(c.timer));
    if (c.sub_state == 2) {
      // Turned: animation 1, behaviour 2 at sub-state 0, the opposite heading.
      expect_calls({});
      expect_effect(kWork, {{9, 1, 2}, {10, 1, 0}, {172, 1, 1}, {900, 2, 0x923}});
    } else if (c.sub_state == 0) {
      // Idle: animation 0, behaviour 0 at sub-state 0, idle timer 256.
      expect_calls({});
      expect_effect(kWork, {{9, 1, 0}, {10, 1, 0}, {172, 1, 0}, {892, 2, 256}, {894, 2, 0}});
    } else {
      expect_calls({{"func_8002FEA4", {kWork, 24, 8, 4}}});
      expect_effect(kWork, {{894, 2, uint32_t(c.timer_after)}});
    }
    call(0x8010BE54, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(peek_s16(kWork + 894), c.timer_after);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moves);
    if (c.sub_state == 2) {
      EXPECT_EQ(peek16(kWork + 900), 0x923u) << "the facing turned by half a circle";
    }
    if (c.sub_state == 0) {
      EXPECT_EQ(peek16(kWork + 892), 256u);
    }
  }
}

// A tile's flips on stage 14's rows: down from 4096 by 256 a frame, the
// cell's data word switched to +48 and sound 389 at the end; up from 256 to
// 4096 with sound 390; the restore gives the cell +44 back.
TEST_F(St14LibraryRowsTest, TheTilesFlipDownAndUpAndRestoreTheirCell) {
  constexpr uint32_t kCellData = 0x8015C008 + 12 * 5;
  poke32(kTile + 68, 5);
  poke32(kTile + 44, 0x11110000);
  poke32(kTile + 48, 0x22220000);
  poke8(kTile, 3);
  poke8(kTile + 8, 2);
  poke8(kTile + 11, 16);
  calls_not_stated("a loop of the flip's frames: the turning tile family's cases state each, on this copy too");
  effects_not_stated("a loop of the flip's frames: the turning tile family's cases state each, on this copy too");
  std::vector<int32_t> down;
  for (int i = 0; i < 16; ++i) {
    call(0x8010487C, kTile);
    down.push_back(peek_s16(kTile + 24));
  }
  std::vector<int32_t> narrowing;
  for (int32_t s = 4096; s >= 256; s -= 256) narrowing.push_back(s);
  EXPECT_EQ(down, narrowing);
  EXPECT_EQ(peek8(kTile + 8), 3u);
  EXPECT_EQ(peek8(kTile) & 2, 0u);
  EXPECT_EQ(peek32(kCellData), 0x22220000u);
  poke8(kTile + 8, 4);
  poke8(kTile + 11, 16);
  std::vector<int32_t> up;
  for (int i = 0; i < 16; ++i) {
    call(0x80104A6C, kTile);
    up.push_back(peek_s16(kTile + 24));
  }
  std::vector<int32_t> widening;
  for (int32_t s = 256; s <= 4096; s += 256) widening.push_back(s);
  EXPECT_EQ(up, widening);
  EXPECT_EQ(peek8(kTile + 8), 5u);
  call(0x80104B0C, kTile);
  EXPECT_EQ(peek32(kCellData), 0x11110000u);
  EXPECT_EQ(peek8(kTile + 8), 0u);
  EXPECT_EQ(args_of("Sound_call"), (std::vector<uint32_t>{389, 390}));
}

// The gunner's set-up on stage 14's collision record: a scripted gunner
// (0x20) starts without its flags, a leap-in (0x40) at its placed y + 32 in
// the forward hop with animation 12; others stand on the ground, idle.
TEST_F(St14LibraryRowsTest, TheGunnersSetUpBySubtype) {
  poke32(0x80098844, 0x80190200);
  poke32(0x80190200 + 4 * 30, 0x80190300);
  fill(0x80190300, 32, 0);  // stage data: the class record, its byte +8 seeded
  poke8(0x80190300 + 8, 2);
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
  record({"func_8002F9C4", "func_80036478"});
  const struct {
    uint8_t subtype;
    uint16_t flags;
    uint32_t sub_state;
    int16_t y;
    uint32_t anim;
  } cases[] = {{0x00, 14, 0, -40, 0}, {0x20, 0, 0, -40, 0}, {0x40, 14, 8, -268, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.subtype));
    allocated(kWork, 960);
    import_calls.clear();
    poke8(kWork + 2, 30);
    poke8(kWork + 3, c.subtype);
    put_halves(kWork + 20, {10, -300, 20});
    // A leap-in starts above its placed y and looks up no floor.
    std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork}},
                                                   {"func_80036478", {kWork + 844, 0, uint32_t(-96)}}};
    if (c.subtype != 0x40) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back({"func_800322A8", {kWork, c.anim}});
    expect_calls(calls);
    effects_not_stated("the set-up's other fields are the gunner family's cases', run on this copy too");
    call(0x80105FC4, kWork);
    EXPECT_EQ(peek16(kWork + 808), c.flags);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek32(kWork + 120), 0x80115AB8u);
  }
}

// The chest's content test takes byte +12 signed (200 names flag 968) and
// content 255 as nothing inside.
TEST_F(St14LibraryRowsTest, TheChestsContentTest) {
  const struct {
    uint8_t number, content;
    bool flag968;
    uint32_t has;
  } cases[] = {{200, 3, false, 1}, {200, 3, true, 0}, {5, 255, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.number));
    set_flag(968, c.flag968);
    set_flag(1224, !c.flag968);
    poke8(kWork + 12, c.number);
    poke8(kWork + 13, 2);
    poke8(kWork + 14, c.content);
    // Byte +12 taken signed: 200 is -56, flag 1024 - 56 = 968; 5 names 1029.
    expect_calls({{"Sce_flag_test", {c.number == 200 ? 968u : 1029u}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(0x80108B24, kWork), c.has);
  }
}

// The box gun fires three shots once the player is reported, one every
// fifth frame; a shot that finds the 268-byte pool full is tried again.
TEST_F(St14LibraryRowsTest, TheBoxGunFiresThree) {
  uint32_t free_shots = 0x8009CF88;
  answer_import("func_80031518", [&free_shots](const port_test::import_call&) { return free_shots; });
  record({"func_800341BC"});
  poke8(kWork + 8, 3);
  poke16(kWork + 776, 1);
  poke32(kWork + 800, 0);  // no hit: the routine's frames clear the word after the hit step
  calls_not_stated("a loop of the gun's frames: the box family's cases state each, on this copy too");
  effects_not_stated("a loop of the gun's frames: the box family's cases state each, on this copy too");
  std::vector<int> shots;
  for (int frame = 1; frame <= 20 && peek8(kWork + 8) == 3; ++frame) {
    free_shots = frame == 7 ? 0 : 0x8009CF88;
    const size_t before = calls_of("func_80031518").size();
    call(0x801089B0, kWork);
    if (calls_of("func_80031518").size() > before && free_shots != 0) shots.push_back(frame);
  }
  EXPECT_EQ(shots, (std::vector<int>{2, 8, 13})) << "frame 7 found the pool full";
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 10), 30u);
}

}  // namespace st14_library_rows_test
