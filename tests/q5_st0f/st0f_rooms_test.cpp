// Stage 0F's rooms: the room set-up with its event flags, the hook's hand
// over to the event routines, the one-shot routines' markers, and the
// routines that place the story actors under their flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/core/binding/overlays.h"
#include "tests/q5_st0f/st0f_fixture.h"

namespace st0f_rooms_test {

using st0f_fixture::kRoomByte;
using st0f_fixture::kRoomEventByte;
using st0f_fixture::kRoomStep;
using st0f_fixture::kRoomWork;

constexpr uint32_t kTableSet = 0x8010005C;
constexpr uint32_t kRoomInit = 0x801000CC;
constexpr uint32_t kHook = 0x8010025C;
constexpr uint32_t kSpawn1 = 0x80100DD0;
constexpr uint32_t kSpawn2 = 0x80100E3C;
constexpr uint32_t kRoutinesOn = 0x80100F54;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kActionFlags = 0x800B526D;
constexpr uint32_t kActor = 0x801A0000;

// Shared set-up for the room tests. The imports named in the constructor are logged so that a test
// can read back their arguments and order, while the placement call func_8001EB98 gets its answer
// from a member. The two areas declared after that lie outside the room work, yet the second story
// actor's routine writes to them.
class St0fRoomsTest : public st0f_fixture::St0fTest {
 protected:
  St0fRoomsTest() {
    record({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4", "func_8001E4C4",
            "func_8001DF10"});
    // The lambda holds this and reads placed at call time, so a test that changes the member after
    // construction changes the answer as well. A captured copy would stay at kActor.
    answer_import("func_8001EB98", [this](const port_test::import_call&) { return placed; });
    declare_work(kActor, 960);  // the actor the placement hands out
    also_writes(kActionFlags, 1);  // the story talk holds the player (bit 0x40)
  }
  // Address the placement call hands back. Zero plays the full pool, as
  // StoryTalkWithAFullPoolWritesNothing does.
  uint32_t placed = kActor;
};

TEST_F(St0fRoomsTest, StartUpAndRoomSetUpInstallTheStagesRecords) {
  // Starts nonzero so that the clearing to 0 expected below shows as a change.
  poke8(0x800B5320, 3);
  // The six class table words in the scratchpad and the in-use weapon byte.
  also_writes(0x1F800058, 24);
  also_writes(0x800B5320, 1);
  expect_effect(0x1F800058, 24, {{0, 4, 0x80104840}, {4, 4, 0x801049C0}, {8, 4, 0x801049DC},
                                 {12, 4, 0x80104A24}, {16, 4, 0x80104A28}, {20, 4, 0x80104A2C}});
  expect_effect(0x800B5320, 1, {{0, 1, 0}});  // no special weapon in use
  call(kTableSet);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x80104840, 0x801049C0, 0x801049DC,
                                                          0x80104A24, 0x80104A28, 0x80104A2C}));
  EXPECT_EQ(peek8(0x800B5320), 0u);

  poke8(kRoomByte, 3);
  poke8(kRoomEventByte, 2);
  // Room 3's record lies 3 * 8 = 24 bytes into the table. Its first word is stored low byte first,
  // so 0x0A14C8FA reads as 250, 200, 20, 10. The sums are kept as bytes: 250 + 20 = 270 wraps to
  // 14, and 200 + 10 gives 210.
  put_words(0x80164004 + 24, {0x0A14C8FA, 0x80171000});
  // Offset 12 is word 3 of a table with one word per room. The value returns as the first argument
  // of func_8002EA50, and the 0x80173000 of the next table as the grid record's word +16.
  poke32(0x80104B24 + 12, 0x80172000);
  poke32(0x80104C54 + 12, 0x80173000);
  poke32(0x80104D14 + 12, 2);
  poke8(0x800C356D, 1);
  poke8(0x800B55FE, 1);
  // All four bytes are set because the set-up must clear the whole word. A store of the low byte
  // alone would leave 0xFFFFFF00 and fail the check at the end.
  poke32(kRoomStep, 0xFFFFFFFF);
  // The room set-up: the map grid record in the scratchpad (0x1F800040 to
  // 0x1F800053), the weapon-allow byte and the room work's word +4.
  also_writes(kGrid, 20);
  also_writes(0x800B55FE, 1);
  also_writes(kRoomStep, 4);
  expect_calls({{"func_8002EA50", {0x80172000, 1}},
                {"func_800371A0", {0x80104D14, 0x80104CDC}},
                {"func_8005DC10", {0}},
                {"func_8001DEE4"},
                {"func_8001E4C4", {0x801058F8, 0x80105910}}});
  // The grid block of room 3's record (origin 250, 200; 20 x 10 cells; the
  // sums as bytes), the cell table, the exit list; no weapons; marker 0.
  expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 200}, {2, 1, 14}, {3, 1, 210}, {4, 2, 20}, {6, 2, 10},
                            {8, 4, 0x80171000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(0x800B55FE, 1, {{0, 1, 0}});
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kRoomInit);
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 200, 14, 210}));
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(peek8(0x800B55FE), 0u) << "no weapons";
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  // The expected addresses are written here as base plus offset and come to the same numbers as in
  // the call list: 0x80104D04 + 16 = 0x80104D14, 0x80104C64 + 120 = 0x80104CDC.
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x80104D04 + 16});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80104C64 + 120});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x801058F8});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80105900 + 16});
  EXPECT_EQ(import_order({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
                          "func_8001E4C4"}),
            (std::vector<std::string>{"func_8002EA50", "func_800371A0", "func_8005DC10",
                                      "func_8001DEE4", "func_8001E4C4"}));
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

TEST_F(St0fRoomsTest, OneShotRoutinesActOnTheirMarkers) {
  const struct {
    uint32_t entry, group;  // group 0: marks only, 1: never acts
    // True when the routine acts on marker 1 as well as on 0; false when it needs marker 0.
    bool on_marker1;
  } routines[] = {
      {0x8010035C, 0x80105848, false}, {0x80100460, 0x80105850, false},
      {0x80100534, 0x80105858, false}, {0x80100638, 0x80105858, false},
      {0x8010073C, 0x80105890, false}, {0x80100840, 0x80105890, false},
      {0x8010093C, 0x80105898, false}, {0x80100A38, 0x80105898, false},
      {0x80100B34, 0x801058C8, false}, {0x80100C30, 0x801058D0, false},
      {0x80100D2C, 0x801058D8, false}, {0x801002FC, 0x80105860, true},
      {0x801003A8, 0x80105868, true},  {0x80100400, 0x80105888, true},
      {0x801004D4, 0x801058A0, true},  {0x80100580, 0x80105870, true},
      {0x801005D8, 0x801058A0, true},  {0x80100684, 0x80105870, true},
      {0x801006DC, 0x801058A0, true},  {0x80100788, 0x80105878, true},
      {0x801007E0, 0x801058A0, true},  {0x8010088C, 0x80105878, true},
      {0x801008E4, 0x801058A8, true},  {0x80100988, 0x80105880, true},
      {0x801009E0, 0x801058A8, true},  {0x80100A84, 0x80105880, true},
      {0x80100ADC, 0x801058B0, true},  {0x80100B80, 0x801058E0, true},
      {0x80100BD8, 0x801058B8, true},  {0x80100C7C, 0x801058E8, true},
      {0x80100CD4, 0x801058C0, true},  {0x80100D78, 0x801058F0, true},
      {0x801004AC, 0, true},
      {0x80100354, 1, false}, {0x80100458, 1, false}, {0x8010052C, 1, false},
      {0x80100630, 1, false}, {0x80100734, 1, false}, {0x80100838, 1, false},
  };
  for (const auto& r : routines) {
    // Markers 0 and 1 are the two that can trigger a routine, 2 lies just past them, and 255 is
    // what a routine leaves behind once it has acted. Staying idle on 255 is what makes it
    // one-shot. For example, 0x801002FC on marker 1 passes 0x80105860 to func_8001DF10 and writes
    // 255; on 255 it does neither.
    for (uint32_t m : {0u, 1u, 2u, 255u}) {
      import_calls.clear();
      poke32(kRoomStep, m);
      const bool acts = r.group != 1 && (m == 0 || (m == 1 && r.on_marker1));
      expect_calls(acts && r.group > 1
                       ? std::vector<port_test::expected_call>{{"func_8001DF10", {r.group}}}
                       : std::vector<port_test::expected_call>{});
      expect_effect(kRoomWork, acts ? std::vector<port_test::GameTest::field_value>{{4, 1, 255}}
                                    : std::vector<port_test::GameTest::field_value>{});
      call(r.entry, kRoomWork);
      const std::vector<uint32_t> spawned =
          acts && r.group > 1 ? std::vector<uint32_t>{r.group} : std::vector<uint32_t>{};
      EXPECT_EQ(args_of("func_8001DF10"), spawned) << std::hex << r.entry << " marker " << m;
      EXPECT_EQ(peek8(kRoomStep), acts ? 255u : m) << std::hex << r.entry << " marker " << m;
      // Setting flag 511 is what lets the hook go on to the event routine, so these routines must
      // leave it clear.
      EXPECT_FALSE(flag(511));
    }
  }
}

TEST_F(St0fRoomsTest, HookRunsTheRoomsRoutineThenTheEventRoutineOnceFlag511IsSet) {
  poke8(kRoomByte, 1);
  poke8(kRoomEventByte, 0);
  // Room byte 1 selects the second word, kRoutinesOn. The first word is a decoy: a wrong index
  // would call 0x80123000 and fail the call list. The event list below works alike, where event
  // byte 0 leads to its second word, 0x80124100.
  put_words(0x80104E24, {0x80123000, kRoutinesOn});
  put_words(0x80104DE4, {0x80190000});
  put_words(0x80190000, {0x80124000, 0x80124100});
  set_flag(511, false);
  // The room routine, reached by its room's entry, sets flag 511: bit 0x01
  // of flag byte 63.
  expect_effect(kFlagBytes + 63, 1, {{0, 1, peek8(kFlagBytes + 63) | 0x01u}});
  // The room routine while flag 511 is clear (it sets the flag), then the
  // event routine of the room event byte in the same frame.
  expect_calls({{"Sce_flag_test", {511}},
                {kRoutinesOn, {kRoomWork}},
                {"Sce_flag_test", {511}},
                {0x80124100, {kRoomWork}}});
  call(kHook);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80124100}) << "the event routine in the same frame";
  EXPECT_EQ(address_calls[0].args[0], kRoomWork);
  address_calls.clear();
  // On the next frame the flag is already set, so the room routine is skipped. The hook still
  // tests the flag twice, once before each of the two steps.
  expect_calls({{"Sce_flag_test", {511}}, {"Sce_flag_test", {511}}, {0x80124100, {kRoomWork}}});
  call(kHook);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80124100});
}

TEST_F(St0fRoomsTest, FirstStoryActorNeedsAFreshVisitAndItsFlagsYetHandsOverAlways) {
  const struct {
    uint32_t marker;
    bool f39, f519, f1349;
    bool placed;
  } cases[] = {
      {0, true, true, false, true},   {0, false, true, false, false},
      {0, true, false, false, false}, {0, true, true, true, false},
      {1, true, true, false, false},  {255, true, true, false, false},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke32(kRoomStep, c.marker);
    set_flag(39, c.f39);
    set_flag(519, c.f519);
    set_flag(1349, c.f1349);
    set_flag(511, false);
    // The flags are asked in turn only on a fresh visit, then flag 511.
    std::vector<port_test::expected_call> calls;
    if (c.marker == 0) {
      calls.push_back({"Sce_flag_test", {39}});
      if (c.f39) calls.push_back({"Sce_flag_test", {519}});
      if (c.f39 && c.f519) calls.push_back({"Sce_flag_test", {1349}});
      if (c.placed) calls.push_back({"func_8001EB98", {0x80106104}});
    }
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    EXPECT_EQ(call(kSpawn1, kRoomWork), 0u);
    EXPECT_EQ(args_of("func_8001EB98"),
              c.placed ? std::vector<uint32_t>{0x80106104} : std::vector<uint32_t>{});
    // Flag 511 is set whether or not an actor was placed; otherwise a visit without the actor
    // would never reach its event routine.
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(peek8(kRoomStep), c.marker);
  }
}

TEST_F(St0fRoomsTest, SecondStoryActorByRoomEventMarkerAndTalkFlags) {
  const struct {
    const char* name;
    uint32_t marker;
    // Signed on purpose: -1 is poked as 0xFF and must count as an early event. Read as unsigned it
    // would be 255, pass the test for 2 or more, and place the actor.
    int8_t event;
    bool f530, f532, f521, f529, f1349;
    uint32_t result;
    std::vector<uint32_t> spawns;
    uint32_t marker_after;
    bool flag511, talk_at_once;
  } cases[] = {
      {"talk starts", 0, 2, true, false, true, false, true, 1, {0x80106144}, 1, false, true},
      {"second actor", 0, 3, false, false, true, false, true, 1, {0x80106144, 0x80106118}, 1,
       false, false},
      {"talk done, second", 0, 2, true, true, true, false, true, 1, {0x80106144, 0x80106118}, 1,
       false, false},
      {"no second: 529", 0, 2, false, false, true, true, true, 1, {0x80106144}, 1, false, false},
      {"no second: 1349", 0, 2, false, false, true, false, false, 1, {0x80106144}, 1, false, false},
      {"early event", 0, 1, true, false, true, false, true, 0, {}, 0, true, false},
      {"negative event", 0, -1, true, false, true, false, true, 0, {}, 0, true, false},
      {"placed this visit", 1, 2, true, false, true, false, true, 1, {}, 1, false, false},
      {"marker done", 255, 2, true, false, true, false, true, 0, {}, 0, true, false},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke32(kRoomStep, c.marker);
    poke8(kRoomEventByte, uint8_t(c.event));
    set_flag(530, c.f530);
    set_flag(532, c.f532);
    set_flag(521, c.f521);
    set_flag(529, c.f529);
    set_flag(1349, c.f1349);
    set_flag(511, false);
    // The talk case leaves 0x40 here and 2 in the actor's selector, so both are reset before each
    // case.
    poke8(kActionFlags, 0);
    poke8(kActor + 3, 0);
    // On a fresh visit from room event 2 on: the actor, the marker 1, the
    // talk flags 530 and 532, else the second actor's flags 521, 529 and
    // 1349 in turn; a marker above 1 or an early event clears the marker
    // and sets flag 511; marker 1 does nothing.
    std::vector<port_test::expected_call> calls;
    std::vector<port_test::GameTest::field_value> effect;
    if (c.marker == 0 && c.event >= 2) {
      calls.push_back({"func_8001EB98", {0x80106144}});
      effect.push_back({4, 1, 1});
      calls.push_back({"Sce_flag_test", {530}});
      if (c.f530) calls.push_back({"Sce_flag_test", {532}});
      // The talk starts when 530 is set and 532 still clear, and then the second actor's flags are
      // not asked at all. Any other pair falls through to them, as in "talk done, second", where
      // both are set.
      if (!(c.f530 && !c.f532)) {
        calls.push_back({"Sce_flag_test", {521}});
        if (c.f521) calls.push_back({"Sce_flag_test", {529}});
        if (c.f521 && !c.f529) calls.push_back({"Sce_flag_test", {1349}});
        if (c.f521 && !c.f529 && c.f1349) calls.push_back({"func_8001EB98", {0x80106118}});
      }
    } else if (c.marker != 1) {
      // A marker of 255 is cleared and so shows as a change. With an early event on marker 0 the
      // word already holds 0, and no change is listed.
      if (c.marker != 0) effect.push_back({4, 1, 0});
      calls.push_back({"Sce_flag_on", {511}});
    }
    expect_calls(calls);
    expect_effect(kRoomWork, effect);
    // A talk at once holds the player (bit 0x40) and starts the actor
    // talking (its routine selector +3 = 2).
    expect_effect(kActionFlags, 1, {{0, 1, c.talk_at_once ? 0x40u : 0u}});
    expect_effect(kActor, c.talk_at_once ? std::vector<port_test::GameTest::field_value>{{3, 1, 2}}
                                         : std::vector<port_test::GameTest::field_value>{});
    EXPECT_EQ(call(kSpawn2, kRoomWork), c.result) << c.name;
    EXPECT_EQ(args_of("func_8001EB98"), c.spawns) << c.name;
    EXPECT_EQ(peek8(kRoomStep), c.marker_after) << c.name;
    EXPECT_EQ(flag(511), c.flag511) << c.name;
    EXPECT_EQ(peek8(kActor + 3), c.talk_at_once ? 2u : 0u) << c.name;
    EXPECT_EQ(peek8(kActionFlags), c.talk_at_once ? 0x40u : 0u) << c.name;
  }
}

TEST_F(St0fRoomsTest, StoryTalkWithAFullPoolWritesNothing) {
  placed = 0;
  // With a null actor, the store to its selector at +3 would land on address 3, inside these eight
  // patterned bytes.
  fill(0, 8, 0x5A);  // the null page: a guard for stores through no work
  poke32(kRoomStep, 0);
  poke8(kRoomEventByte, 2);
  set_flag(530);
  set_flag(532, false);
  expect_calls({{"func_8001EB98", {0x80106144}}, {"Sce_flag_test", {530}}, {"Sce_flag_test", {532}}});
  // The marker becomes 1 even though nothing was placed, so later calls this visit do not try the
  // placement again.
  expect_effect(kRoomWork, {{4, 1, 1}});
  expect_effect(kActionFlags, 1, {{0, 1, peek8(kActionFlags) | 0x40u}});
  call(kSpawn2, kRoomWork);
  EXPECT_EQ(bytes(0, 8), std::vector<uint8_t>(8, 0x5A));
  EXPECT_EQ(peek8(kActionFlags) & 0x40, 0x40u) << "the player is held all the same";
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

}  // namespace st0f_rooms_test
