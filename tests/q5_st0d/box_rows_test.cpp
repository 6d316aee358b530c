// The harbour's rows of the boxes, each run on this stage's copy with this
// stage's tables: the set-ups with their talk records, the content tests,
// the frames through the type and state tables, talk against strikes, the
// hand-over, the spin and the wobble by this stage's tilt table, the lid
// and its three works, the bursts, and the effect works' release.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace box_rows_test {

// The pools are arrays of fixed-size works, each paired with a mask that holds one bit per slot,
// top bit first, where 1 means taken. Slot n is 0x80000000 >> n, so the box in slot 2 owns
// 0x20000000 and lies 2 * 80 bytes into its pool.
constexpr uint32_t kWork80 = 0x800BF118;
constexpr uint32_t kWork80Mask = 0x800989CC;
constexpr uint32_t kWork80Pending = 0x80098A4C;
constexpr uint32_t kBox = kWork80 + 80 * 2;  // slot 2
constexpr uint32_t kWork960 = 0x8009F108;
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kTextMask = 0x80098A58;

// The harbour's copies and data.
constexpr uint32_t kBoxInit = 0x8010A010, kBoxMain = 0x8010A0C0, kBoxVanish = 0x8010A190;
constexpr uint32_t kClosedBox = 0x8010A20C, kBoxWait = 0x8010A248, kBoxGive = 0x8010A2EC;
constexpr uint32_t kBoxTurn = 0x8010A4CC, kBoxInitWithLid = 0x8010A670, kBoxTurnPose = 0x8010A748;
constexpr uint32_t kBoxLidFly = 0x8010A7D4, kBoxHasContent = 0x8010A9CC, kBox2InitParts = 0x8010AA54;
constexpr uint32_t kBox2Main = 0x8010AB1C, kBox2Init = 0x8010ABDC, kBox2Wait = 0x8010AC80;
constexpr uint32_t kBox2Give = 0x8010ACC0, kBox2Vanish = 0x8010AEAC, kBox2HasContent = 0x8010AF28;
constexpr uint32_t kFxRelease = 0x8010B27C;
constexpr uint32_t kBoxTypes = 0x80112458, kClosedSteps = 0x80112464, kBoxRecord = 0x80112470;
constexpr uint32_t kTilt = 0x8011247C, kBox2States = 0x8011248C, kBox2Record = 0x8011249C;
constexpr uint32_t kRoutine = 0x801E0100;  // no loaded overlay holds it

// One matrix turn as the code under test asked for it. The matrix address is compared too, so a
// right angle applied to the wrong matrix still fails.
struct rotation {
  std::string axis;
  int32_t angle;
  uint32_t matrix;
  bool operator==(const rotation&) const = default;
};
std::ostream& operator<<(std::ostream& os, const rotation& r) {
  return os << r.axis << "(" << r.angle << ", 0x" << std::hex << r.matrix << std::dec << ")";
}

// Shared fixture: imported routines are replaced by recorders, so a test can compare both the
// order of calls and their arguments. The lists grow across a whole test, and loops that run
// several cases must clear them by hand.
class St0dBoxRowsTest : public st0d_fixture::St0dTest {
 protected:
  St0dBoxRowsTest() {
    empty_sound_queue();
    for (const char* r : {"RotMatrixX", "RotMatrixY", "RotMatrixZ"})
      answer_import(r, [this](const port_test::import_call& c) {
        // Dropping the nine letters of "RotMatrix" leaves just the axis letter.
        rotations.push_back({c.name.substr(9), int32_t(c.args[0]), c.args[1]});
        return 0u;
      });
    for (const char* r : {"func_8002F9C4", "func_80051B68", "func_80042314", "func_8005C150", "func_80063BC8"})
      answer_import(r, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      order.push_back(c.name);
      // The point is passed by address, so its eight bytes are copied at the moment of the call;
      // reading them after the frame could show something else.
      volume_point = bytes(c.args[0], 8);
      return 1u;
    });
    // Answers whether the player can be held. It reads the member at each call, so the hand-over
    // test can refuse first and agree later.
    answer_import("func_80042238", [this](const port_test::import_call&) { return holds; });
    // Tilt angles 40, -80, 120, -160, 200, -240, 280, -320.
    put_words(kTilt, {0xFFB00028, 0xFF600078, 0xFF1000C8, 0xFEC00118});
    // Marks slot 2 as taken, so a work allocated during a test cannot land on the box itself.
    poke32(kWork80Mask, 0x20000000);
  }
  // A set-up box of class 9, number 5, at (100, -100, 300), turn 60.
  void box(uint32_t type, uint32_t kind, uint32_t item) {
    // The pattern goes in first so that bytes the set-up doesn't name are non-zero; code that
    // relies on one of them being clear will show it.
    fill(kBox, 80, 0x5D);
    // Stored low byte first: +0 is 7, +1 is 2, +2 is class 9 and +3 is the type. The third word
    // puts 1 in the state at +8, 0 in the sub-state +9 and step +10, and 0x3C = 60 in the turn at
    // +11.
    put_words(kBox, {0x00090207 | type << 24, 0, 0x3C000001});  // state 1, +11 = 60
    poke8(kBox + 12, 5);
    poke8(kBox + 13, kind);
    poke8(kBox + 14, item);
    poke8(kBox + 15, 0);
    put_words(kBox + 16, {kBoxRecord});
    put_svector(kBox + 56, 100, -100, 300);
    // Clears the gate at +68 and the hit word at +72. Callers that want either must poke it after
    // this call.
    put_words(kBox + 68, {0, 0, 0});
  }
  uint32_t u8(uint32_t off) { return peek8(kBox + off); }

  std::vector<std::string> order;
  std::vector<rotation> rotations;
  std::vector<uint8_t> volume_point;
  uint32_t holds = 1;
};

TEST_F(St0dBoxRowsTest, TheSetUpsTakeThisStagesTalkRecords) {
  // The gate arrives as a signed halfword at +62. The closed box and Box2 widen it into +68
  // (0xFFFD becomes 0xFFFFFFFD) and clear the halfword, while the open box leaves both fields
  // alone.
  const struct {
    const char* what;
    uint32_t entry, type, gate_after, placement_after;
    int32_t angle;
    uint32_t record;
  } cases[] = {
      {"closed Box", kBoxInit, 0, 0xFFFFFFFD, 0, -64, kBoxRecord},
      {"open Box", kBoxInit, 1, 0x11111111, 0xFFFD, -64, kBoxRecord},
      {"Box2", kBox2Init, 3, 0xFFFFFFFD, 0, 255 * 1024, kBox2Record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rotations.clear();
    import_calls.clear();
    fill(kBox, 80, 0xEE);
    put_words(kBox, {0x00090201 | c.type << 24, 0, 0});
    // The same byte is read two ways: as signed -1 it gives the boxes -1 * 64 = -64, as unsigned
    // 255 it gives Box2 255 * 1024.
    poke8(kBox + 15, 0xFF);
    poke16(kBox + 62, 0xFFFD);
    poke32(kBox + 68, 0x11111111);
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u);
    EXPECT_EQ(peek32(kBox + 68), c.gate_after);
    EXPECT_EQ(peek16(kBox + 62), c.placement_after);
    EXPECT_EQ(u8(8), 1u);
    EXPECT_EQ(words(kBox + 72, 2), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(peek32(kBox + 16), c.record);
    EXPECT_EQ(peek32(kBox + 64), 0x808080u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kBox + 3);
    EXPECT_EQ(rotations, (std::vector<rotation>{{"Y", c.angle, kBox + 24}}));
  }
}

TEST_F(St0dBoxRowsTest, BothContentTestsByKindItemGateAndTaken) {
  // Gate 0 means no gate, otherwise it is the number of a flag that must be set. Items 15 and 16
  // of kind 1 sit on either side of a limit that only the Box test applies; Box2 reports content
  // for both.
  const struct {
    const char* what;
    uint32_t kind, item, gate;
    bool gate_open, taken;
    uint32_t box, box2;
  } cases[] = {
      {"plain", 2, 7, 0, false, false, 1, 1},          {"kind 1 item 16", 1, 16, 0, false, false, 0, 1},
      {"kind 1 item 15", 1, 15, 0, false, false, 1, 1}, {"gate closed", 2, 7, 600, false, false, 0, 0},
      {"gate open", 2, 7, 600, true, false, 1, 1},      {"taken", 2, 7, 0, false, true, 0, 0},
      {"item 255", 0, 255, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box(0, c.kind, c.item);
    poke32(kBox + 68, c.gate);
    set_flag(600, c.gate_open);
    // The taken flag is 1024 plus the box's number at +12, which the set-up makes 5.
    set_flag(1024 + 5, c.taken);
    EXPECT_EQ(call(kBoxHasContent, kBox), c.box);
    EXPECT_EQ(call(kBox2HasContent, kBox), c.box2);
  }
}

TEST_F(St0dBoxRowsTest, TheFramesRunThisStagesTypeAndStateTables) {
  // The byte column is the offset of the table index: type at +3 for the boxes, state at +8 for
  // Box2. Size 0 marks the lid, which runs its routine but is neither drawn nor given a volume.
  // Box2 draws before its routine, the others after.
  const struct {
    const char* what;
    uint32_t entry, type, table, byte, size;
    std::vector<std::string> order;
  } cases[] = {
      {"closed", kBoxMain, 0, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"open", kBoxMain, 1, kBoxTypes, 3, 40, {"routine", "func_80051B68", "func_800341BC"}},
      {"lid", kBoxMain, 2, kBoxTypes, 3, 0, {"routine"}},
      {"Box2", kBox2Main, 0, kBox2States, 8, 50, {"func_80051B68", "routine", "func_800341BC"}},
  };
  by_address = [this](const port_test::address_call& a) {
    order.push_back("routine");
    EXPECT_EQ(a.address, kRoutine);
    EXPECT_EQ(a.args[0], kBox);
    return 0u;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    import_calls.clear();
    box(c.type, 2, 7);
    poke8(kBox + 1, 0xE2);
    poke16(kBox + 62, 0x0BAD);
    poke32(kBox + 72, 0x80000001);
    // Decoys fill the table before the one selected entry is replaced, so a wrong index reaches a
    // decoy address and fails the check in by_address.
    put_words(c.table, {0x801E0000, 0x801E0040, 0x801E0080});
    poke32(c.table + 4 * peek8(kBox + c.byte), kRoutine);
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(order, c.order);
    // The recorder writes nothing, so the zero comes from the frame itself. The lid keeps its old
    // hit word.
    EXPECT_EQ(peek32(kBox + 72), c.size ? 0u : 0x80000001u);
    if (!c.size) continue;
    const auto draw = calls_of("func_80051B68")[0];
    EXPECT_EQ(std::vector<uint32_t>({draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
              (std::vector<uint32_t>{kBox, 7, 0, 0}));
    const auto v = calls_of("func_800341BC")[0];
    EXPECT_EQ(std::vector<uint32_t>({v.args[1], v.args[2], v.args[3], v.args[4], v.args[5], v.args[6], v.args[7],
                                     v.args[8]}),
              (std::vector<uint32_t>{c.size, 0, 0x8000, 0xE2, kBox + 72, 0x4000000, 0, 128}));
    // Four little-endian halfwords: 100, then 0xFF6F = -145, which is 45 above the box's -100,
    // then 0x012C = 300, and last the halfword from +62 carried along unchanged.
    EXPECT_EQ(volume_point, (std::vector<uint8_t>{100, 0, 0x6F, 0xFF, 0x2C, 0x01, 0xAD, 0x0B}));
  }
}

TEST_F(St0dBoxRowsTest, TheWaitsPreferTalkOrAKnockBackOrANegativeHit) {
  // Bit 0x20000000 is the knock-back and the top bit makes the hit negative. Box looks at talk
  // first, then knock-back, then the sign; Box2 puts the sign before talk and ignores the
  // knock-back bit, as 0x7FFFFFFF shows.
  const struct {
    const char* what;
    uint32_t entry;
    bool addressed;
    uint32_t hit, item, state, sub, type;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {"Box: talk beats a strike", kBoxWait, true, 0xA0000001, 7, 1, 1, 0, {}},
      {"Box: knock-back", kBoxWait, false, 0x20000001, 7, 1, 2, 0, {}},
      {"Box: knock-back, empty", kBoxWait, false, 0x20000001, 255, 1, 0, 1, {317}},
      {"Box: negative hit", kBoxWait, false, 0x80000001, 7, 2, 0, 0, {}},
      {"Box: nothing", kBoxWait, false, 0x00000001, 7, 1, 0, 0, {}},
      {"Box2: negative hit beats talk", kBox2Wait, true, 0x80000000, 7, 3, 0, 0, {}},
      {"Box2: talk", kBox2Wait, true, 0x20000000, 7, 2, 0, 0, {}},
      {"Box2: nothing", kBox2Wait, false, 0x7FFFFFFF, 7, 1, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    poke32(kWork80Mask, 0x20000000);
    box(0, 2, c.item);
    // A non-zero step shows whether the wait resets it: talk clears it for the hand-over, and the
    // other outcomes leave the 3.
    poke8(kBox + 10, 3);
    poke32(kBox + 72, c.hit);
    poke32(kTalkTarget, c.addressed ? kBox : 0);
    EXPECT_EQ(call(c.entry, kBox), 0u);
    EXPECT_EQ(u8(8), c.state);
    if (c.entry == kBoxWait) {
      EXPECT_EQ(u8(9), c.sub);
      EXPECT_EQ(u8(3), c.type);
      EXPECT_EQ(u8(10), c.addressed ? 0u : 3u);
    }
    EXPECT_EQ(queued_sound_ids(), c.sounds);
  }
}

TEST_F(St0dBoxRowsTest, TheClosedBoxRunsItsSubStateThroughThisStagesTable) {
  // Real routine addresses this time, giving two lookups in a row: type 0 picks kClosedBox, whose
  // sub-state 0 picks kBoxWait. The talk target then moves the sub-state to 1.
  put_words(kClosedSteps, {kBoxWait, kBoxGive, kBoxTurn});
  put_words(kBoxTypes, {kClosedBox, kBoxTurnPose, kBoxLidFly});
  box(0, 2, 7);
  poke32(kTalkTarget, kBox);
  EXPECT_EQ(call(kBoxMain, kBox), 0u);
  EXPECT_EQ(u8(9), 1u) << "the wait ran";
  // Each address was resolved to the stage's own routine, so none fell through to the by-address
  // handler.
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(St0dBoxRowsTest, TheHandOverHoldsThePlayerGivesTheContentAndEndsWhenTheTextCloses) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "Box2" : "Box");
    import_calls.clear();
    box(0, 2, 7);
    // Box keeps its hand-over step at +10 because +9 already selects the sub-state; Box2 is
    // selected by the state at +8 and so counts in +9.
    const uint32_t step = second ? kBox + 9 : kBox + 10;
    if (second) {
      poke8(kBox + 8, 2);
    } else {
      poke8(kBox + 9, 1);
    }
    set_flag(1024 + 5, false);
    fill(kPlayer, 16, 0xEE);
    poke8(kPlayer + 1096, 0);
    const uint32_t entry = second ? kBox2Give : kBoxGive;
    holds = 0;
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 0u) << "waits for the hold";
    holds = 1;
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 1u);
    EXPECT_EQ(peek8(kPlayer + 8), 3u);
    EXPECT_EQ(peek8(kPlayer + 1096), 48u);
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 2u);
    ASSERT_EQ(calls_of("func_8005C150").size(), 1u);
    const auto msg = calls_of("func_8005C150")[0];
    // The first argument tells the two kinds apart, 0 for Box and 1 for Box2; the 7 is the item.
    EXPECT_EQ((std::vector<uint32_t>{msg.args[0], msg.args[1], msg.args[2], msg.args[3]}),
              (std::vector<uint32_t>{second ? 1u : 0u, 0, 7, 0}));
    // The content counts as taken as soon as the message starts, before the text has closed.
    EXPECT_TRUE(flag(1024 + 5));
    // A neighbouring bit must not end the wait; only 0x10000000 does.
    poke32(kTextMask, 0x08000000);
    call(entry, kBox);
    EXPECT_EQ(peek8(step), 2u);
    poke32(kTextMask, 0x10000000);
    poke32(kTalkTarget, kBox);
    poke8(kPlayer, 0x01);
    call(entry, kBox);
    EXPECT_EQ(calls_of("func_80042314").size(), 1u);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    // Back to the wait with sub-state and step cleared, so the next talk starts from step 0.
    EXPECT_EQ(peek8(kBox + 8), 1u);
    EXPECT_EQ(peek8(kBox + 9), 0u);
    EXPECT_EQ(peek8(kBox + 10), 0u);
  }
}

TEST_F(St0dBoxRowsTest, TheTurnStepsAQuarterTurnByThisStagesTiltTable) {
  box(0, 2, 9);
  poke8(kBox + 9, 2);
  poke32(kBox + 72, 0x20000000);
  int frames = 0;
  // The cap keeps a turn that never reaches step 3 from hanging the test.
  while (peek8(kBox + 10) != 3 && frames < 40) {
    call(kBoxTurn, kBox);
    ++frames;
  }
  // Sixteen frames each make a Z and a Y rotation, which gives the 32 recorded, and one more frame
  // makes none. The turn wraps at 64: 60 + 16 = 76, and 76 & 63 = 12.
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(u8(11), 12u);
  ASSERT_EQ(rotations.size(), 32u);
  // A quarter of each table entry, picked by the low three bits of the turn. The first frame has
  // turn 60, so index 4 and 200 / 4 = 50, with Y at 60 * 64 = 3840.
  const int32_t tilt[] = {10, -20, 30, -40, 50, -60, 70, -80};
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t turn = (60 + i) & 63;
    EXPECT_EQ(rotations[2 * i], (rotation{"Z", tilt[turn & 7], kBox + 24}));
    EXPECT_EQ(rotations[2 * i + 1], (rotation{"Y", int32_t(turn * 64), kBox + 24}));
  }
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{316});
  // The open box's pose: a quarter of tilt 5 and the turn.
  rotations.clear();
  box(1, 2, 7);
  poke8(kBox + 11, 13);
  call(kBoxTurnPose, kBox);
  EXPECT_EQ(rotations, (std::vector<rotation>{{"Z", -60, kBox + 24}, {"Y", 13 * 64, kBox + 24}}));
}

TEST_F(St0dBoxRowsTest, AStruckKindOneItemSixteenBoxThrowsItsLidWhichLetsOutThreeWorks) {
  constexpr uint32_t kLid = kWork80;  // slot 0, the first free
  box(0, 1, 16);
  poke32(kBox + 72, 0x20000001);
  poke8(kBox + 15, 4);
  poke32(kWork960Mask, 0);
  EXPECT_EQ(call(kBoxWait, kBox), 0u);
  EXPECT_EQ(peek8(kLid + 3), 2u);
  // In a lid, +68 holds the address of the box it came from, not a gate flag as in a box.
  EXPECT_EQ(peek32(kLid + 68), kBox);
  // The lid starts 80 above the box: -100 - 80. Smaller y is higher.
  EXPECT_EQ(peek_s16(kLid + 58), -180);
  EXPECT_EQ(u8(3), 1u) << "the box is open";
  poke8(kLid + 15, 2);
  call(kBoxLidFly, kLid);
  EXPECT_EQ(peek_s16(kLid + 58), -212) << "32 units up";
  const uint32_t facings[] = {0, 1536, 3072};
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t w = kWork960 + 960 * i;
    EXPECT_EQ(peek8(w + 2), 16u) << i;
    EXPECT_EQ(peek16(w + 86), facings[i]) << i;
    // Positions in these works are 16.16 fixed point, so the box's 300 is stored as 300 * 65536.
    EXPECT_EQ(peek_s32(w + 36), 300 * 65536) << i;
  }
  // Box2's parts: the same three works, skipping a slot the pool cannot give.
  box(0, 1, 16);
  // With just two slots free for three works, the first two keep their facings and the third is
  // dropped without disturbing them.
  poke32(kWork960Mask, 0xDFFFFFFF & ~(0x80000000u >> 9));  // slots 2 and 9 free
  call(kBox2InitParts, kBox);
  EXPECT_EQ(peek16(kWork960 + 960 * 2 + 86), 0u);
  EXPECT_EQ(peek16(kWork960 + 960 * 9 + 86), 1536u);
  EXPECT_EQ(peek32(kWork960Mask), 0xFFFFFFFFu);
  // No free 80-byte work: no lid, the box stays closed.
  box(0, 1, 16);
  import_calls.clear();
  poke32(kWork80Mask, 0xFFFFFFFF);
  EXPECT_EQ(call(kBoxInitWithLid, kBox), 0u);
  EXPECT_EQ(u8(3), 0u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
}

TEST_F(St0dBoxRowsTest, BothBurstsWaitForAFreeEffectWorkThenReleaseTheBox) {
  for (uint32_t entry : {kBoxVanish, kBox2Vanish}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    // The first pass releases the box and leaves its bit pending, so both words must be put back
    // before the second entry runs.
    poke32(kWork80Mask, 0x20000000);
    poke32(kWork80Pending, 0);
    box(0, 2, 7);
    poke8(kBox + 8, 2);
    // Two mask words cover 64 effect slots, and both must be full to make the burst wait.
    poke32(kWork72Mask, 0xFFFFFFFF);
    poke32(kWork72Mask + 4, 0xFFFFFFFF);
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(u8(0), 7u) << "tries again next frame";
    EXPECT_EQ(peek32(kWork80Pending), 0u);
    poke32(kWork72Mask + 4, 0xFFFFFFFE);  // slot 63 free
    const uint32_t fx = kWork72 + 72 * 63;
    fill(fx, 72, 0);
    EXPECT_EQ(call(entry, kBox), 0u);
    EXPECT_EQ(peek16(fx + 2), 16768u);
    EXPECT_EQ(peek_s16(fx + 56), 100);
    // The effect appears 40 above the box: -100 - 40.
    EXPECT_EQ(peek_s16(fx + 58), -140);
    EXPECT_EQ(peek_s16(fx + 60), 300);
    EXPECT_EQ(u8(0), 0u);
    // The release is noted in the pending word with the bit of slot 2.
    EXPECT_EQ(peek32(kWork80Pending), 0x20000000u);
  }
}

TEST_F(St0dBoxRowsTest, TheEffectWorkReleasesItselfToItsPool) {
  answer_import("func_80031988", [](const port_test::import_call&) { return 0u; });
  const uint32_t fx = kWork72 + 72 * 5;
  fill(fx, 72, 0x3A);
  call(kFxRelease, fx);
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{fx});
  // The routine only hands its own address to the import; with the recorder writing nothing, all
  // 72 bytes must keep the pattern.
  EXPECT_EQ(bytes(fx, 72), std::vector<uint8_t>(72, 0x3A));
}

}  // namespace box_rows_test
