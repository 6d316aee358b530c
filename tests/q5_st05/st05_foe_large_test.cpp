// Stage 05's large field enemy (the street crews' body) on the stage's own
// entries and tables: the frame and the first room's own states, the
// start-up of a crew and of an enemy whose carried object found no work,
// the turn choice's weight rows, the repeated states, the pop-up throw
// with no work to throw and the carried object dropped by the hops.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_foe_large_test {

constexpr uint32_t kFrame = 0x80107E08;
constexpr uint32_t kInit = 0x80107FF0;
constexpr uint32_t kMain = 0x80108324;
constexpr uint32_t kLook = 0x80109D44;
constexpr uint32_t kKnockFwd = 0x801095E0;
constexpr uint32_t kKnockBack = 0x8010984C;
constexpr uint32_t kPopupThrow = 0x80109F84;
constexpr uint32_t kPickTurnEntry = 0x8010A508;
constexpr uint32_t kDamageEntry = 0x8010A608;
constexpr uint32_t kRoom00Dispatch = 0x8010D400;

constexpr uint32_t kModes = 0x80130A44;
constexpr uint32_t kStates = 0x80130A50;
constexpr uint32_t kWeightsOdd = 0x80130A9C;
constexpr uint32_t kWeightsEven = 0x80130AA4;
constexpr uint32_t kRoom00States = 0x801310E8;
constexpr uint32_t kStageRoom = 0x800C1B60;
constexpr uint32_t kHitCount = 0x800988E0;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kObject = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kRoutine = 0x801E0100;  // the test's recorder routine
constexpr int32_t kGround = 600;

class St05FoeLargeTest : public st05_stage::St05Test {
 protected:
  // The work as the room's placement leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header, running, off the
  // origin.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 1);
    put_svector(kWork + 20, 1100, -40, 2700);
  }
  St05FoeLargeTest() : St05Test() {
    load(&q5_st05::kModule);
    placed();
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable, kClassRecord);
    put_words(kClassRecord + 8, {0x00140A05});  // 5 hit points, threshold 10, power 20
    poke16(kStageRoom, 0x0105);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032488", "func_8002C8CC",
          "func_80031824", "func_8002FEA4", "func_80047148", "func_80030934"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      const uint32_t r = contacts.empty() ? 0 : contacts.front();
      if (!contacts.empty()) contacts.pop_front();
      return r;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return object; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031E60", [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x0777u; });
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }

  // Stage 05's copy of the large enemy: the family's test states its calls
  // and effects on this copy.
  void family_copy() {
    calls_not_stated(
        "stage 05's copy of the large enemy: the family's test states its calls on this copy");
    effects_not_stated(
        "stage 05's copy of the large enemy: the family's test states its effects on this copy");
  }

  std::deque<uint32_t> contacts;
  uint32_t object = kObject;
};

// ---- the frame ------------------------------------------------------------------------

// In stage 05's first room the frame hands the work to that room's state
// table and touches nothing of its own: no random word, no animation, no
// previous position, no shadow or target, the hit word kept.
TEST_F(St05FoeLargeTest, TheFirstRoomRunsItsOwnStates) {
  answer_import("func_8010D400", [](const port_test::import_call&) { return 0u; });
  poke16(kStageRoom, 0x0005);
  poke8(kWork + 8, 2);
  poke32(kRoom00States + 8, kRoutine);
  poke32(kModes + 8, 0x801E0F00);
  poke8(kWork, 3);
  poke16(kWork + 840, 0x02);
  put_words(kWork + 20, {0x00640010, 0x0005FFF0});
  poke8(kWork + 172, 7);
  poke8(kWork + 173, 3);
  poke32(kWork + 860, 0x1234);
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_effect(kWork, {});
  expect_calls({{"func_8010D400", {kWork}}});
  call(kFrame, kWork);
  ASSERT_EQ(calls_of("func_8010D400").size(), 1u);
  EXPECT_EQ(calls_of("func_8010D400")[0].args[0], kWork);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(bytes(kWork, 960), before);
  EXPECT_TRUE(calls_of("rand").empty());
  EXPECT_TRUE(calls_of("func_800322A8").empty());
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());

  // The room's dispatcher runs the routine of its table by +8.
  by_address = [](const port_test::address_call&) { return 0x600Du; };
  expect_effect(kWork, {});
  expect_calls({{kRoutine, {kWork}}});
  EXPECT_EQ(call(kRoom00Dispatch, kWork), 0x600Du);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
}

// Elsewhere the mode of the stage's table runs; a changed animation starts
// in the same frame, an unchanged one advances; with the hit list full the
// target point is refused and the hit word is still cleared.
TEST_F(St05FoeLargeTest, TheFrameRunsTheStagesModes) {
  family_copy();
  poke32(kModes + 4, kRoutine);
  poke8(kWork + 8, 1);
  poke8(kWork, 3);
  poke8(kWork + 1, 0x21);
  poke8(kWork + 172, 9);
  poke16(kWork + 840, 0x02);
  put_words(kWork + 20, {0x00640010, 0x0005FFF0});
  poke32(kHitCount, 64);
  poke32(kWork + 860, 0x00000003);
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 4);
    return 0u;
  };
  call(kFrame, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(peek16(kWork + 842), 0x0777u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
  EXPECT_EQ(peek32(kHitCount), 64u);
  EXPECT_EQ(peek32(kWork + 860), 0u);

  import_calls.clear();
  call(kFrame, kWork);
  EXPECT_TRUE(anims().empty());
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// ---- start-up ----------------------------------------------------------------------------

// A gunner's crew (subtype 0x40) starts hidden in state 15: no target, no
// damage step, no shadow. A high nibble of 6 or more sets no state and no
// first animation.
TEST_F(St05FoeLargeTest, ACrewStartsHiddenAndHighVariantsStartNowhere) {
  family_copy();
  struct {
    uint32_t subtype, state, flags;
    std::vector<uint32_t> anims;
    bool drawn;
  } cases[] = {{0x40, 15, 0x28, {0}, false}, {0x61, 9, 0x0E, {}, true}, {0xF0, 9, 0x0E, {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    placed();
    poke8(kWork + 3, uint32_t(c.subtype));
    poke8(kWork + 9, 9);
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), c.state);
    EXPECT_EQ(peek16(kWork + 840), c.flags);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ((peek8(kWork) & 2) != 0, c.drawn);
    EXPECT_EQ(peek8(kWork + 3), c.subtype & 0x0F);
  }
}

// With the 268-byte pool full the enemy starts without an object: +896
// stays 0 and +12 is cleared, so neither the main routine nor a knock-back
// moves or lets go of anything through address 0.
TEST_F(St05FoeLargeTest, AFullPoolStartsTheEnemyEmptyHanded) {
  family_copy();
  object = 0;
  poke8(kWork + 12, 0x13);
  call(kInit, kWork);
  EXPECT_EQ(peek32(kWork + 896), 0u);
  EXPECT_EQ(peek8(kWork + 12), 0u);

  const std::vector<uint8_t> low = bytes(0, 272);
  for (uint32_t i = 0; i < 19; ++i) poke32(kStates + 4 * i, kRoutine);
  call(kMain, kWork);
  poke8(kWork + 9, 10);
  poke16(kWork + 10, 0);
  call(kKnockFwd, kWork);
  EXPECT_EQ(bytes(0, 272), low);
}

// ---- control -------------------------------------------------------------------------------

// The turn choice reads the stage's rows (odd subtypes the first): five
// weights summing to 16 or more never rest; below 16 the remaining random
// values rest. The entry reports 1.
TEST_F(St05FoeLargeTest, TheTurnWeightsOfTheStagesRows) {
  family_copy();
  const uint8_t odd[5] = {4, 4, 4, 2, 2}, even[5] = {3, 3, 3, 2, 2};
  for (uint32_t i = 0; i < 5; ++i) {
    poke8(kWeightsOdd + i, odd[i]);
    poke8(kWeightsEven + i, even[i]);
  }
  struct {
    uint32_t subtype, random, state;
    int32_t step;
  } cases[] = {{1, 15, 4, -16}, {1, 0, 1, 0}, {0, 13, 0, 99}, {0, 15, 0, 99}, {0, 12, 4, -16},
               {0, 3, 1, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << c.random);
    poke8(kWork + 3, c.subtype);
    poke16(kWork + 842, 0x7770 | c.random);
    poke8(kWork + 9, 1);
    poke16(kWork + 102, 99);
    EXPECT_EQ(call(kPickTurnEntry, kWork), 1u);
    EXPECT_EQ(peek8(kWork + 9), c.state);
    EXPECT_EQ(peek_s16(kWork + 102), c.step);
  }
}

// States 13 and 14 run +13 + 1 times in a row; an aware enemy in state 13
// clears +13 and is done at once.
TEST_F(St05FoeLargeTest, LookAndDashRepeat) {
  family_copy();
  for (uint32_t i = 0; i < 19; ++i) poke32(kStates + 4 * i, kRoutine);
  poke8(kWeightsEven, 16);
  by_address = [this](const port_test::address_call&) {
    poke16(kWork + 840, peek16(kWork + 840) | 1);
    return 0u;
  };
  for (uint32_t state : {13u, 14u}) {
    SCOPED_TRACE(state);
    address_calls.clear();
    poke8(kWork + 9, uint32_t(state));
    poke8(kWork + 13, 2);
    int runs = 0;
    while (peek8(kWork + 9) == state && runs < 10) {
      call(kMain, kWork);
      ++runs;
    }
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(peek8(kWork + 9), 1u);
  }
  by_address = [](const port_test::address_call&) { return 0u; };
  poke8(kWork + 9, 13);
  poke16(kWork + 10, 2);
  poke16(kWork + 844, 20);
  poke8(kWork + 13, 3);
  poke16(kWork + 840, 0x10);
  call(kLook, kWork);
  EXPECT_EQ(peek8(kWork + 13), 0u);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);
}

// The damage entry runs the damage step and reports 1: a hit that counts
// flashes the enemy and fills its recent damage.
TEST_F(St05FoeLargeTest, TheDamageEntryReportsOne) {
  family_copy();
  poke16(kWork + 22, uint32_t(kGround));
  poke16(kWork + 110, 5);
  poke16(kWork + 840, 0x0E);
  poke16(kWork + 850, 0);  // no recent damage
  poke32(kWork + 860, 0x08000004);
  EXPECT_EQ(call(kDamageEntry, kWork), 1u);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  EXPECT_EQ(peek16(kWork + 850), 4u);
}

// ---- states ---------------------------------------------------------------------------------

// State 17 with no free 268-byte work counts the throw done at once: +13
// = 1, state 15, without rising.
TEST_F(St05FoeLargeTest, APopupThrowWithoutAWorkEndsAtOnce) {
  family_copy();
  object = 0;
  poke16(kWork + 22, 500);
  poke8(kWork + 9, 17);
  poke8(kWork + 10, 0);
  call(kPopupThrow, kWork);
  EXPECT_EQ(peek8(kWork + 9), 15u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 500);
}

// A knock-back lets the carried object go: forward along the heading,
// backward against it.
TEST_F(St05FoeLargeTest, KnockBacksDropTheCarriedObject) {
  family_copy();
  struct {
    uint32_t entry, state, direction;
  } cases[] = {{kKnockFwd, 10, 0x0123}, {kKnockBack, 11, 0x0923}};
  also_writes_work(kObject);  // the carried object, which the knock-back drops
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    placed();
    used_slot(kObject, 268);  // as the allocator handed it to its carrier
    poke8(kObject + 8, 4);
    poke8(kWork + 9, c.state);
    poke16(kWork + 86, 0x0123);
    poke16(kWork + 840, 0x0E);
    poke8(kWork + 12, 0x10);
    poke32(kWork + 896, kObject);
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kObject + 8), 0u);
    EXPECT_EQ(peek16(kObject + 100), c.direction);
    EXPECT_EQ(peek8(kWork + 12), 0u);
  }
}

}  // namespace st05_foe_large_test
