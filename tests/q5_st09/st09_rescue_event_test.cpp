// Stage 09's rescue episode: the room routine's spawn and event start, the
// group spawn (and a full pool), event 23's scene from the player's hold
// to its end, its skip, and the wake of one group slot.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace st09_rescue_event_test {

using namespace ruin_test;

constexpr uint32_t kRoomHook = 0x80100670;
constexpr uint32_t kDispatch4 = 0x8010074C;
constexpr uint32_t kScene = 0x80100788;
constexpr uint32_t kGroupSpawn = 0x80100B20;
constexpr uint32_t kSlotCall = 0x80100D14;

constexpr uint32_t kMask = 0x8011DD60;
constexpr uint32_t kRoutines4 = 0x8011DD64;
constexpr uint32_t kSpawnRecord = 0x8011DD68;
constexpr uint32_t kScript = 0x8011DD7C;
constexpr uint32_t kCameraPath = 0x8011DD8C;
constexpr uint32_t kSlots = 0x8011EA60;

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kCast = 0x800C4C6C;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kClassTable960 = 0x1F800058;
constexpr uint32_t kClasses = 0x801E8000;
constexpr uint32_t kClassRoutines = 0x801E8100;

class RescueEventTest : public RuinTest {
 protected:
  RescueEventTest() : RuinTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    npc = take(kPool960, 2, 0x22);
    poke8(npc + 2, 19);
    poke8(npc + 4, 1);
    poke8(npc + 6, 0x21);
    poke32(kClassTable960, kClasses);
    poke32(kClasses + 4 * 19, kClassRoutines);
    poke32(kClassRoutines + 4, kRoutineB);
    poke8(kSpawnRecord, 0);
    poke8(kScript, 0xFF);
    // The scene and the slot call direct the works of the slot table and the cast.
    also_writes_works_listed(kSlots, 1);
    also_writes_works_listed(kCast, 8);
    // The group mask and the slot table (a word per mask bit), the event
    // record (the room routine starts the event and fills the cast table),
    // and what the scene directs: the player, the camera path and mode.
    also_writes(kMask, 4);
    also_writes(kSlots, 4 * 32);
    also_writes(kEvent, 168);
    also_writes(kPlayer, 1524);
    also_writes(kCameraList, 4);
    also_writes(kCameraMode, 1);
    answer_import("func_8001EAE8", [this](const port_test::import_call&) {
      if (spawned != 0) poke32(kCast + 4 * peek8(kSpawnRecord), spawned);
      return spawned;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return held; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 32u; });
    for (const char* quiet : {"func_8001DDE4", "func_8001F1DC", "func_8001E6C0", "Obj_work_flag_change",
                              "func_80063BA8", "func_8001D494", "func_8001B314"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> events() const {
    std::vector<uint32_t> out;
    for (const auto& c : args_of("func_8001DDE4", 1)) out.push_back(c[0]);
    return out;
  }
  uint32_t step() { return peek8(kEvent + 6); }
  // The player's whole effect of the next call.
  void expect_player(std::vector<field_value> fields) { expect_effect(kPlayer, 1524, std::move(fields)); }
  // The player placed at the scene's place (22626, -577, 7563), facing
  // `heading`, standing (request 48): the 16.16 position, its whole units,
  // the angles.
  static std::vector<field_value> placed(uint32_t heading) {
    return {{1064, 4, 22626u << 16}, {1068, 4, uint32_t(-577) << 16}, {1072, 4, 7563u << 16},
            {1080, 2, 22626}, {1082, 2, uint16_t(-577)}, {1084, 2, 7563},
            {1088, 2, 0}, {1090, 2, heading}, {1092, 2, 0}, {1096, 1, 48}};
  }

  uint32_t npc = 0, spawned = 0, held = 1, skip = 0;
};

struct hook_case {
  const char* what;
  bool lock, over, asked;
  uint32_t step_before;
  std::vector<uint32_t> events;
  uint32_t step_after;
  bool spawn;
};

// One frame of the room routine per case.
TEST_F(RescueEventTest, TheRoomRoutineSpawnsTheCharacterThenStartsTheScene) {
  const hook_case cases[] = {
      {"the tiles' lock", true, false, true, 0, {0}, 0, false},
      {"the rescue is over", false, true, false, 0, {}, 255, false},
      {"first frame: the spawn", false, false, true, 0, {}, 1, true},
      {"waiting for the request", false, false, false, 1, {}, 1, false},
      {"the request", false, false, true, 1, {23}, 255, false},
      {"done", false, false, true, 255, {}, 255, false},
  };
  spawned = npc;
  for (const hook_case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    set_flag(1968, c.lock);
    set_flag(12, c.over);
    set_flag(1548, c.asked);
    poke8(kRoomWork + 4, c.step_before);
    poke8(kEvent + 4, 9);
    poke32(kMask, 0x1234);
    // The spawn: the character in cast slot 0 and group slot 0, the mask's
    // slot 0 only, its run flags without bit 0x20; the request: the
    // event's +4 cleared.
    if (c.spawn) {
      expect_effect(kEvent, {{36, 4, npc}});
      expect_effect(npc, {{6, 1, 0x01}});
      expect_effect(kMask, 4, {{0, 4, 0x80000000}});
      expect_effect(kSlots, 4 * 32, {{0, 4, npc}});
    } else {
      expect_effect(kEvent, c.events == std::vector<uint32_t>{23} ? std::vector<field_value>{{4, 1, 0}}
                                                                 : std::vector<field_value>{});
    }
    // The tiles' lock asks for event 0 and ends the frame; step 0 asks
    // flag 12, then spawns; step 1 asks flag 1548, then starts event 23.
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {1968}}};
    if (c.lock) calls.push_back({"func_8001DDE4", {0}});
    else if (c.step_before == 0) {
      calls.push_back({"Sce_flag_test", {12}});
      if (c.spawn) calls.push_back({"func_8001EAE8", {kSpawnRecord}});
    } else if (c.step_before == 1) {
      calls.push_back({"Sce_flag_test", {1548}});
      if (c.asked) calls.push_back({"func_8001DDE4", {23}});
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, c.step_after}});
    call(kRoomHook, kRoomWork);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(peek8(kRoomWork + 4), c.step_after);
    EXPECT_EQ(calls_of("func_8001EAE8").size(), c.spawn ? 1u : 0u);
    if (c.spawn) {
      EXPECT_EQ(calls_of("func_8001EAE8")[0].args[0], kSpawnRecord);
      EXPECT_EQ(peek32(kMask), 0x80000000u) << "slot 0 only";
      EXPECT_EQ(peek32(kSlots), npc);
      EXPECT_EQ(peek8(npc + 6), 0x01u) << "the work does not outlive the room";
    }
    if (c.events == std::vector<uint32_t>{23}) { EXPECT_EQ(peek8(kEvent + 4), 0u); }
  }
}

// A full pool (or the clear-only call) leaves the group empty and touches
// no work.
TEST_F(RescueEventTest, AFullPoolLeavesTheGroupEmpty) {
  poke32(kCast, npc);  // a stale cast entry
  poke32(kMask, 0xFFFF0000);
  spawned = 0;
  expect_calls({{"func_8001EAE8", {kSpawnRecord}}});
  expect_effect(kMask, 4, {{0, 4, 0}});
  call(kGroupSpawn, 0);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(peek32(kSlots), 0u);
  EXPECT_EQ(peek8(npc + 6), 0x21u);

  spawned = npc;
  forget_calls();
  expect_calls({});
  call(kGroupSpawn, 1);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  EXPECT_EQ(peek32(kMask), 0u);
}

// The scene: the hold retried until it succeeds; then the place, camera,
// script and freeze; 30 frames later the character's talk; with flag 1549
// 35 frames of turning by at most 32 (animation 13 first, 48 after); with
// flag 12 the player released, the event over and everything running.
TEST_F(RescueEventTest, TheSceneHoldsWatchesAndEndsWhenTheCharacterIsGone) {
  poke32(kSlots, npc);
  fill_pattern(kPlayer, 1524);  // the player's bytes show every store
  held = 0;
  for (int frame = 0; frame < 2; ++frame) {
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kEvent, {});
    call(kScene, kEvent);
  }
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(calls_of("func_80042238").size(), 2u);
  EXPECT_TRUE(calls_of("func_8001F1DC").empty());

  held = 1;
  poke8(kEvent, 1);
  // Held: the timers, the camera point, the player's hold and place, the
  // other works stopped; then step 1's skip test.
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001F1DC"},
                {"func_8001E6C0", {0, 0, 0}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
                {"Obj_work_flag_change", {1022, 5}},
                {"func_8001DE84"}});
  expect_effect(kEvent, {{6, 1, 1}, {12, 4, 30}, {164, 4, kScript}});
  expect_effect(kCameraList, 4, {{0, 4, kCameraPath}});
  // Held by the scene (state 3, 1), the scene's flag bit 0x10, at the
  // scene's place facing 3540; the character running and shown.
  std::vector<field_value> hold = placed(3540);
  hold.push_back({8, 2, 0x0103});
  hold.push_back({189, 1, uint32_t(pattern_at(189) | 0x10)});
  expect_player(hold);
  expect_effect(npc, {{0, 1, 3}, {6, 1, 0x23}});
  call(kScene, kEvent);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek32(kCameraList), kCameraPath);
  EXPECT_EQ(peek32(kEvent + 164), kScript);
  EXPECT_EQ(peek16(kPlMode), 0x0103u);
  EXPECT_EQ(words(kPlHold16X, 3), (std::vector<uint32_t>{22626u << 16, uint32_t(-577) << 16, 7563u << 16}));
  EXPECT_EQ(peek16(kPlHoldX), 22626u);
  EXPECT_EQ(peek16(kPlHoldFacing), 3540u);
  EXPECT_EQ(peek8(kPlHold1096), 48u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x10, 0x10u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 2), (std::vector<std::vector<uint32_t>>{{1022, 5}}));
  EXPECT_EQ(peek8(npc) & 3, 3u);
  EXPECT_EQ(peek8(npc + 6) & 3, 3u);
  EXPECT_EQ(args_of("func_8001E6C0", 3), (std::vector<std::vector<uint32_t>>{{0, 0, 0}}));

  poke16(npc + 10, 0x0505);
  int frames = 0;
  for (; frames < 40 && step() == 1; ++frames) {
    // The timer counts down; at 0 step 2 with 36, the character talks.
    expect_calls({{"func_8001DE84"}});
    if (frames < 29) {
      expect_effect(kEvent, {{12, 4, uint32_t(29 - frames)}});
    } else {
      expect_effect(kEvent, {{6, 1, 2}, {12, 4, 36}});
      expect_effect(npc, {{9, 1, 1}, {10, 2, 0}});  // the character's talk
    }
    call(kScene, kEvent);
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(peek8(npc + 9), 1u);
  EXPECT_EQ(peek16(npc + 10), 0u);
  EXPECT_EQ(peek32(kEvent + 12), 36u);

  // Step 2 asks flag 1549, then (the step 3 test) flag 12.
  expect_calls({{"Sce_flag_test", {1549}}, {"Sce_flag_test", {12}}, {"func_8001DE84"}});
  expect_effect(kEvent, {});
  call(kScene, kEvent);  // no turning before flag 1549
  EXPECT_EQ(peek16(kPlHoldFacing), 3540u);
  set_flag(1549);
  forget_calls();
  for (frames = 0; frames < 40 && step() == 2; ++frames) {
    // 35 frames of turning by 32, then step 3.
    if (frames < 35) {
      expect_calls({{"Sce_flag_test", {1549}},
                    {"func_80031BEC", {kPlX, npc + 20, (3540u + 32 * frames) & 0xFFF, 32}},
                    {"Sce_flag_test", {12}},
                    {"func_8001DE84"}});
      expect_effect(kEvent, {{12, 4, uint32_t(35 - frames)}});
      // Turned by the step's 32; the first frame asks for animation 13.
      std::vector<field_value> turn = {{1090, 2, (3540u + 32 * (frames + 1)) & 0xFFF}};
      if (frames == 0) turn.push_back({1096, 1, 13});
      expect_player(turn);
    } else {
      expect_calls({{"Sce_flag_test", {1549}}, {"Sce_flag_test", {12}}});
      expect_effect(kEvent, {{6, 1, 3}, {12, 4, 0}});
      expect_player({{1096, 1, 48}});
    }
    call(kScene, kEvent);
    if (frames == 0) { EXPECT_EQ(peek8(kPlHold1096), 13u); }
  }
  EXPECT_EQ(frames, 36);
  EXPECT_EQ(calls_of("func_80031BEC").size(), 35u);
  for (const auto& c : args_of("func_80031BEC", 4)) {
    EXPECT_EQ(c[0], kPlX);
    EXPECT_EQ(c[1], npc + 20);
    EXPECT_EQ(c[3], 32u);
  }
  EXPECT_EQ(peek16(kPlHoldFacing), (3540u + 35 * 32) & 0xFFF);
  EXPECT_EQ(peek8(kPlHold1096), 48u);
  EXPECT_EQ(peek8(kEvent), 1u);

  forget_calls();
  poke8(npc, 0);
  set_flag(12);
  // The character gone: the player released, the event over, the works
  // running again.
  expect_calls({{"Sce_flag_test", {12}},
                {"func_80042314", {kPlayer}},
                {"Obj_work_flag_change", {1022, 10}}});
  expect_effect(kEvent, {{0, 1, 0}});
  expect_effect(kCameraMode, 1, {{0, 1, 1}});
  expect_effect(npc, {{0, 1, 3}, {6, 1, 0x23}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(kCameraMode), 1u);
  EXPECT_EQ(args_of("func_80042314", 1), (std::vector<std::vector<uint32_t>>{{kPlayer}}));
  EXPECT_EQ(args_of("Obj_work_flag_change", 2), (std::vector<std::vector<uint32_t>>{{1022, 10}}));
  EXPECT_EQ(peek8(npc) & 3, 3u);
}

// START on a seen event in step 1: the character's work gets mode 2 and
// its class routine runs once, texts and voices stop, flag 12 is set, the
// player stands at the place facing 2401, and the next frame ends the
// event. The script's routine runs first with the event record.
TEST_F(RescueEventTest, SkippingSendsTheCharacterAwayAndEndsTheScene) {
  poke32(kSlots, npc);
  poke32(kMask, 0x80000000);
  poke8(kEvent, 1);
  poke8(kEvent + 6, 1);
  poke32(kEvent + 12, 20);
  poke32(kEvent + 164, kScript);
  poke8(kScript, 0);
  poke32(kScript + 4, kRoutineA);
  poke8(kCameraMode, 3);
  skip = 1;
  // Step 1 counts its timer; the script's routine, the skip test, the
  // group's slots (the character's pool by its slot id, its class
  // routine), the texts, the talk request, the CD command, the voices,
  // flag 12, the player placed.
  expect_calls({{kRoutineA, {kEvent}},
                {"func_8001DE84"},
                {"func_8002FE74", {0x22}},
                {kRoutineB, {npc}},
                {"MojiTaskKill"},
                {"func_80063BA8"},
                {"func_8001D494", {0, 1, 0}},
                {"func_8001B314"},
                {"Sce_flag_on", {12}},
                {"func_80030150", {kPlayer + 1064, kPlayer + 1080}}});
  expect_effect(kEvent, {{6, 1, 3}, {12, 4, 19}});
  // The character sent away (mode 2), the group emptied, the player at the
  // scene's place facing 2401.
  expect_effect(npc, {{8, 1, 2}});
  expect_effect(kMask, 4, {{0, 4, 0}});
  expect_player(placed(2401));
  call(kScene, kEvent);
  ASSERT_EQ(called(), (std::vector<uint32_t>{kRoutineA, kRoutineB}));
  EXPECT_EQ(address_calls[0].args[0], kEvent);
  EXPECT_EQ(address_calls[1].args[0], npc);
  EXPECT_EQ(peek8(npc + 8), 2u);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(step(), 3u);
  EXPECT_TRUE(flag(12));
  EXPECT_EQ(peek16(kPlHoldFacing), 2401u);
  EXPECT_EQ(peek8(kPlHold1096), 48u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  EXPECT_EQ(args_of("func_8001D494", 3), (std::vector<std::vector<uint32_t>>{{0, 1, 0}}));
  EXPECT_EQ(calls_of("func_8001B314").size(), 1u);
  EXPECT_EQ(peek8(kEvent), 1u);
  expect_calls({{"Sce_flag_test", {12}},
                {"func_80042314", {kPlayer}},
                {"Obj_work_flag_change", {1022, 10}}});
  expect_effect(kEvent, {{0, 1, 0}});
  expect_effect(kCameraMode, 1, {{0, 1, 1}});
  expect_effect(npc, {{0, 1, 3}, {6, 1, 0x23}});
  call(kScene, kEvent);
  EXPECT_EQ(peek8(kEvent), 0u);

  // A script routine that ends the scene's middle steps stops the frame
  // before the skip test.
  poke8(kEvent + 6, 2);
  set_flag(1549, false);
  set_flag(12, false);
  by_address = [this](const port_test::address_call&) {
    poke8(kEvent + 6, 3);
    return 0u;
  };
  forget_calls();
  // The script's routine (its stand-in moves the step on) ends the frame.
  expect_calls({{"Sce_flag_test", {1549}}, {"Sce_flag_test", {12}}, {kRoutineA, {kEvent}}});
  expect_effect(kEvent, {{6, 1, 3}});
  call(kScene, kEvent);
  EXPECT_TRUE(calls_of("func_8001DE84").empty());
}

// One slot: nothing on a clear bit; a 960-byte member gets state 2 and its
// class routine (two levels by class and +4); a 268-byte member goes the
// same way (bit 0x40 of its kind dropped); another pool's work only loses
// its bit.
TEST_F(RescueEventTest, ASlotCallWakesA960ByteMemberAndClearsItsBit) {
  const uint32_t small = take(kPool268, 3, 0x63);
  poke8(small + 2, 19);
  poke8(small + 4, 1);
  const uint32_t fx = take(kPool72, 3, 0x83);
  const struct {
    const char* what;
    uint32_t work, mask;
    bool runs;
  } cases[] = {{"clear bit", npc, 0x7FFFFFFF, false},
               {"960-byte work", npc, 0xC0000000, true},
               {"268-byte work", small, 0xC0000000, true},
               {"72-byte work", fx, 0xC0000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke32(kSlots, c.work);
    poke32(kMask, c.mask);
    poke8(c.work + 8, 7);
    // A set bit looks the member's pool up by its slot id; a 960- or
    // 268-byte member's class routine runs.
    std::vector<port_test::expected_call> calls;
    if (c.mask & 0x80000000) calls.push_back({"func_8002FE74", {peek8(c.work + 1)}});
    if (c.runs) calls.push_back({kRoutineB, {c.work}});
    expect_calls(calls);
    // A 960- or 268-byte member in mode 2; the slot's bit cleared.
    expect_effect(c.work, c.runs ? std::vector<field_value>{{8, 1, 2}} : std::vector<field_value>{});
    expect_effect(kMask, 4, {{0, 4, c.mask & 0x7FFFFFFF}});
    call(kSlotCall, 0);
    EXPECT_EQ(called(), c.runs ? std::vector<uint32_t>{kRoutineB} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(c.work + 8), c.runs ? 2u : 7u);
    EXPECT_EQ(peek32(kMask), c.mask & 0x7FFFFFFF);
  }
}

// The routine of the table by +4 of the work.
TEST_F(RescueEventTest, TheRoutineDispatchFollowsByteFour) {
  poke32(kRoutines4 + 4, kRoutineC);
  expect_calls({{kRoutineC, {npc}}});
  expect_effect(npc, {});
  call(kDispatch4, npc);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineC});
  EXPECT_EQ(address_calls[0].args[0], npc);
}

}  // namespace st09_rescue_event_test
