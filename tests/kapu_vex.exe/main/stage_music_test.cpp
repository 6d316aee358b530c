// Stage music: the play and change decisions over synthetic music lists
// and hooks, the fade request, the event runner, and the list patches.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/main/ingame_fixture.h"

namespace stage_music_test {

namespace {

using namespace ingame_test;

constexpr uint32_t kPrepareAt = 0x80019FB4;
constexpr uint32_t kPlayAt = 0x80019D18;
constexpr uint32_t kChangeAt = 0x80019C20;
constexpr uint32_t kEventRunAt = 0x8001D990;
constexpr uint32_t kFadeRequestAt = 0x8001D854;
constexpr uint32_t kPhaseIncAt = 0x8001D974;
constexpr uint32_t kReverbAt = 0x80019F94;
constexpr uint32_t kPatch10At = 0x80019B14;

// Each of the first two tables holds one 32-bit pointer per stage: kLists to signed halfwords
// indexed by room, kHooks to a routine. kChecks is also indexed by stage, but kRoutines by event
// number.
constexpr uint32_t kLists = 0x80082320;
constexpr uint32_t kHooks = 0x800823A0;
constexpr uint32_t kChecks = 0x80088FA8;
constexpr uint32_t kRoutines = 0x80089024;

class StageMusicTest : public InGameTest {
 protected:
  StageMusicTest() {
    // Stage 3's list: rooms 0..2 play 10, 10, -1; stage 4's: 11, 10.
    poke32(kLists + 4 * 3, 0x80110000);
    // Words are stored low halfword first, so 0x0000FFFF gives room 2 the value 0xFFFF, read as -1
    // for no music.
    put_words(0x80110000, {0x000A000A, 0x0000FFFF});
    poke32(kLists + 4 * 4, 0x80110010);
    put_words(0x80110010, {0x000A000B});
    // Stage 5 gets a null list pointer; the tests below use it for the case without a list.
    poke32(kLists + 4 * 5, 0);
    poke8(kStage, 3);
    poke8(kRoom, 0);
  }
};

TEST_F(StageMusicTest, PrepareSetsTheChangeBitAndCallsTheHook) {
  poke32(kHooks + 4 * 3, 0x80124000);
  call(kPrepareAt);
  EXPECT_EQ(peek32(kSoundFlags), 0x800u);
  ASSERT_EQ(called(), (std::vector<uint32_t>{0x80124000}));
  EXPECT_EQ(address_calls[0].args[0], 0u);
}

TEST_F(StageMusicTest, PlayStartsTheRoomsMusicAfterTheHook) {
  poke32(kHooks + 4 * 3, 0x80124000);
  // The hook changes room 0's music before it is read.
  by_address = [this](const port_test::address_call&) {
    // Room 0's entry goes from 10 to 12, so the queued 12 shows that the list is read only after
    // the hook returns.
    poke16(0x80110000, 12);
    return 0u;
  };
  // Bit 0x001 is set beside the change bit to show that playing clears 0x800 alone.
  poke32(kSoundFlags, 0x801);
  call(kPlayAt);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{12}));
  EXPECT_EQ(peek32(kSoundFlags), 0x001u);
}

TEST_F(StageMusicTest, PlayStopsForNoMusicOrNoList) {
  // One halfword write sets both bytes, the stage low and the room high: 0x0203 is stage 3, room
  // 2, whose entry is -1, and 0x0005 is stage 5, room 0, with the null list.
  for (uint32_t stage_room : {0x0203u, 0x0005u}) {
    poke16(kStage, stage_room);
    empty_sound_queue();
    import_calls.clear();
    call(kPlayAt);
    EXPECT_TRUE(queued_sound_ids().empty()) << stage_room;
    // A recorded call to one of these three imports is enough to pass.
    EXPECT_FALSE(calls_of("func_80070114").empty() && calls_of("SsSeqStop").empty() && calls_of("SsSepStop").empty())
        << "the music is stopped";
  }
}

TEST_F(StageMusicTest, ChangeFadesOnlyWhenTheMusicDiffers) {
  struct Case {
    const char* name;
    uint32_t stage_room, req_stage, req_room, fade_before, flags_before;
    uint32_t fade_after, flags_after;
  };
  // The comparison is by music number, not by stage: stage 3 room 0 and stage 4 room 1 both play
  // 10, so nothing is set, while stage 4 room 0 plays 11 and starts a fade of 16. A fade of 7
  // already under way is kept, yet the change bit is still set.
  const Case cases[] = {
      {"same music", 0x0003, 4, 1, 0, 0, 0, 0},
      {"other music", 0x0003, 4, 0, 0, 0, 16, 0x800},
      {"requested -1", 0x0003, 3, 2, 0, 0, 16, 0x800},
      {"requested stage without list", 0x0003, 5, 0, 0, 0, 16, 0x800},
      {"fade already set", 0x0003, 3, 2, 7, 0, 7, 0x800},
      {"current stage without list", 0x0005, 4, 1, 0, 0, 16, 0x800},
  };
  for (const Case& c : cases) {
    poke16(kStage, c.stage_room);
    poke8(kReqStage, c.req_stage);
    poke8(kReqRoom, c.req_room);
    poke8(kMusicFade, c.fade_before);
    poke32(kSoundFlags, c.flags_before);
    call(kChangeAt);
    EXPECT_EQ(peek8(kMusicFade), c.fade_after) << c.name;
    EXPECT_EQ(peek32(kSoundFlags), c.flags_after) << c.name;
  }
}

TEST_F(StageMusicTest, ChangeCallsTheRequestedStagesHookWithOne) {
  // The hook is put at requested stage 4, not at current stage 3, so the call shows which stage
  // indexes the table. Argument 1 tells it from the prepare call, which passes 0.
  poke32(kHooks + 4 * 4, 0x80124000);
  poke8(kReqStage, 4);
  call(kChangeAt);
  ASSERT_EQ(called(), (std::vector<uint32_t>{0x80124000}));
  EXPECT_EQ(address_calls[0].args[0], 1u);
}

TEST_F(StageMusicTest, FadeRequestKeepsAPendingFade) {
  // The request is stored only while the fade byte is 0, so 64 does not replace the pending 16.
  poke8(kMusicFade, 16);
  call(kFadeRequestAt, 64);
  EXPECT_EQ(peek8(kMusicFade), 16u);
  poke8(kMusicFade, 0);
  call(kFadeRequestAt, 64);
  EXPECT_EQ(peek8(kMusicFade), 64u);
}

TEST_F(StageMusicTest, PhaseAndReverb) {
  poke8(kNextPhase, 4);
  call(kPhaseIncAt);
  EXPECT_EQ(peek8(kNextPhase), 5u);
  call(kReverbAt, 3);
  // The word receives an address, not the entry's contents: index 3 lies 12 bytes into the table,
  // 4 bytes per entry.
  EXPECT_EQ(peek32(0x800AD15C), 0x800821F8u + 12);
}

TEST_F(StageMusicTest, EventRunner) {
  poke32(kChecks + 4 * 3, 0x80126000);
  poke32(kRoutines + 4 * 5, 0x80127000);
  // A pending stage change: nothing is called.
  poke8(kReqState, 2);
  call(kEventRunAt);
  EXPECT_TRUE(address_calls.empty());
  // The check starts event 5, whose routine runs in the same frame and ends.
  poke8(kReqState, 0);
  by_address = [this](const port_test::address_call& c) {
    // The check for stage 3 starts the event by setting the first byte to 1 and the second to the
    // number 5, which selects the routine. The routine ends it by clearing the first byte.
    if (c.address == 0x80126000) {
      poke8(kEvent, 1);
      poke8(kEvent + 1, 5);
    } else {
      poke8(kEvent, 0);
    }
    return 0u;
  };
  call(kEventRunAt);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80126000, 0x80127000}));
  EXPECT_EQ(address_calls[1].args[0], kEvent);
  EXPECT_TRUE(flag(901));
  // A check that starts nothing.
  address_calls.clear();
  by_address = nullptr;
  by_address = [](const port_test::address_call&) { return 0u; };
  // The second byte still holds 5 from before, but the first is 0, so the check is asked again and
  // no routine runs.
  call(kEventRunAt);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80126000}));
}

TEST_F(StageMusicTest, ListPatches) {
  struct Case {
    uint32_t at;
    std::vector<uint32_t> flags;
    uint32_t phase;
    uint32_t entry, count;
    int32_t value;
  };
  const Case cases[] = {
      {0x800198C0, {}, 0, 0x80082220, 6, 7},
      {0x800198C0, {6}, 0, 0x80082220, 6, 2},
      {0x800198C0, {6, 44}, 0, 0x80082220, 6, 7},
      {0x80019918, {530}, 0, 0x8008222C, 1, 57},
      {0x80019918, {516, 518}, 0, 0x8008222C, 1, 7},
      {0x8001997C, {}, 1, 0x80082274, 1, 41},
      {0x8001997C, {}, 2, 0x80082274, 1, 264},
      {0x800199A4, {}, 3, 0x80082278, 1, 22},
      {0x800199A4, {48}, 3, 0x80082278, 1, 264},
      {0x800199F8, {}, 1, 0x8008229C, 6, 23},
      {0x80019A34, {}, 0, 0x800822A8, 5, 264},
      {0x80019A70, {481}, 0, 0x800822D6, 1, 37},
      {0x80019AA4, {}, 0, 0x800822F2, 2, -1},
      {0x80019AA4, {53}, 0, 0x800822F2, 2, 45},
      {0x80019AE0, {}, 0, 0x80082218, 1, 48},
  };
  for (const Case& c : cases) {
    // Flags are cleared before each case, because those set by the previous case would choose
    // another value.
    fill(kFlags, 256, 0);
    for (uint32_t f : c.flags) set_flag(f);
    poke8(kNextPhase, c.phase);
    // The fill covers one extra halfword on each side of the patched run: for 6 entries, 2 * 6 + 4
    // = 16 bytes. Those two must still hold 0xEEEE afterwards.
    fill(c.entry - 2, 2 * c.count + 4, 0xEE);
    call(c.at, 0);
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(peek_s16(c.entry + 2 * i), c.value) << std::hex << c.at;
    EXPECT_EQ(peek16(c.entry - 2), 0xEEEEu);
    EXPECT_EQ(peek16(c.entry + 2 * c.count), 0xEEEEu);
  }
}

TEST_F(StageMusicTest, PatchTenByRoom) {
  poke8(kReqRoom, 4);
  poke8(kRoom, 2);
  // Argument 1 goes with requested room 4 and argument 0 with current room 2. The two entries
  // checked are two halfwords apart, as the rooms are.
  call(kPatch10At, 1);
  EXPECT_EQ(peek_s16(0x8008231C), 59);
  set_flag(104);
  call(kPatch10At, 0);
  EXPECT_EQ(peek_s16(0x80082318), -1);
}

}  // namespace

}  // namespace stage_music_test
