// A rapid-shot bullet through the game's frame cycle: the player's shot
// spawn makes the work in frame n, the shot pool's runner starts it in frame
// n + 1 through the class table and the module's state table, the frame's
// hit step writes what its segment touched into its hit record, and the
// flight of frame n + 2 ends it with the impact flash; a room change frees
// the bullet and its link slot.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace frame_cycle_test {

namespace {

constexpr uint32_t kStart = 0x800D8854;
constexpr uint32_t kFly = 0x800D8C4C;
constexpr uint32_t kStateTable = 0x800D9014;

// The main executable's routines of the frame.
constexpr uint32_t kSpawn = 0x80035724;       // Pl_shot_spawn_entry
constexpr uint32_t kShotPoolRun = 0x80017154;  // Obj_work268b_exec
constexpr uint32_t kHitStep = 0x8003450C;     // Hit_list_process
constexpr uint32_t kRegisterPoint = 0x800341BC;
constexpr uint32_t kHitListReset = 0x80033EBC;
constexpr uint32_t kRoomEntry = 0x8001F3C8;  // the room change's load and release

// The room entry's data: the stage's file list (its room ids), the stage's
// room set-up routine, the request byte (0xFF: a move inside the room).
constexpr uint32_t kStageFileLists = 0x800893BC;
constexpr uint32_t kRoomSetups = 0x80089790;
constexpr uint32_t kRequestByte = 0x800C356C;
constexpr uint32_t kFileList = 0x80011000;
constexpr uint32_t kRoomSetup = 0x80100200;  // in the unloaded stage overlay
// The CD queue's write pointer at the queue's start: nothing to wait for.
constexpr uint32_t kCdQueueWritePtr = 0x800989A4, kCdQueue = 0x800A3A40;

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerPresence = 0x8009888C;  // bit 31: player 0
constexpr uint32_t kClassTable = 0x80089820;
constexpr uint32_t kGroupMatrix = 0x80097D00;  // which hit groups meet
// An enemy's hit volume: its point, its hit record and its slot id.
constexpr uint32_t kEnemyPoint = 0x80120000;
constexpr uint32_t kEnemyRecord = 0x80121000;
constexpr uint32_t kEnemySlot = 40;
constexpr uint32_t kEnemyGroup = 5 << 13;
constexpr uint32_t kEnemyHit = 0x40000007;
// What the frame's main routines keep outside the pools: the player's work
// (1524 bytes), the shots' link table (24 words), the runner's current
// work, the four 20-byte marked-target records and their count words.
constexpr uint32_t kPlayerBytes = 1524;
constexpr uint32_t kShotLinks = 0x800BE478;
constexpr uint32_t kCurrentWork = 0x800988F8;
constexpr uint32_t kMarkedTargets = 0x8009A300, kMarkedCount = 0x80098560;

class FrameCycleTest : public port_test::WeaponTest {
 protected:
  FrameCycleTest() : WeaponTest(&q5_shl02::kModule, 2) {
    answer_import("func_8002F9C4", [](const port_test::import_call&) { return 0u; });
    answer_import("VSync", [](const port_test::import_call&) { return 0u; });
    poke32(kStateTable, kStart);
    poke32(kStateTable + 4, kFly);
    poke8(kGroupMatrix + 2, 0x80 >> 5);  // the player's shots (group 2) meet group 5
    poke32(kLinkMask, 0xFF);
    poke32(kShotAlloc, 0);
    poke8(kPlayer + 368, 2);  // the rapid shot in use
    poke8(kPlayer + 369, 1);  // a basic arm
    poke16(kPlayer + 1274 + 8 * 2, 10);
    put_svector(kPlayer + 968, 100, -50, 200);  // the muzzle, off the origin
    stats(4, 30);
    // These cases run the frame's main routines themselves, so what those
    // write is the cases' calls' own: the player's work, the frame's hit
    // list (64 entries of 12 bytes, the count, 64 hit words), the enemy's
    // hit record (hit word, flag word, contact point), the link-slot mask
    // and table, the shot pool's masks, the runner's current work and the
    // marked-target records with their count, remembered slot and countdown.
    declare_work(kPlayer, kPlayerBytes);
    also_writes(kHitList, 64 * 12);
    also_writes(kHitCount, 4);
    also_writes(kHitWords, 64 * 4);
    also_writes(kEnemyRecord, 16);
    also_writes(kLinkMask, 4);
    also_writes(kShotLinks, 24 * 4);
    also_writes(kShotAlloc, 4);
    also_writes(kShotPending, 4);
    also_writes(kCurrentWork, 4);
    also_writes(kMarkedTargets, 4 * 20);
    also_writes(kMarkedCount, 12);
    // The frame's main routines state their calls and effects where they
    // lie, and the bullet's states theirs in the rapid shot's cases: these
    // cases follow a bullet through the frames.
    calls_not_stated("the main routines' and the bullet states' own cases state their calls");
    effects_not_stated("the main routines' and the bullet states' own cases state their effects");
  }
  // The enemy registers its volume for this frame's hit step, z ahead of
  // the muzzle along the bullet's path.
  void enemy_volume(int z) {
    put_svector(kEnemyPoint, 100, -50, 200 + z);
    call(kRegisterPoint, kEnemyPoint, 40, kEnemyGroup, 0, kEnemySlot, kEnemyRecord, kEnemyHit, 0,
         0);
  }
};

TEST_F(FrameCycleTest, ASpawnedBulletStartsHitsAndEndsInTheFramesAfter) {
  // The pool runner and the hit step reach the live bullet through the pool
  // and the hit list, not through an argument.
  also_writes_work(kShot);
  // Frame n: the spawn, aimed at the enemy's entry of that frame.
  enemy_volume(-10);
  call(kSpawn, 0, 0, kPlayer, 0, 1);
  ASSERT_EQ(peek8(kShot), 1u);
  EXPECT_EQ(peek8(kShot + 8), 0u);
  EXPECT_EQ(peek8(kShot + 3), 0x80u) << "a link slot taken";
  const uint32_t slot = peek8(kShot + 13);
  EXPECT_EQ(peek32(kLinkMask), 0xFFu | (0x80000000u >> slot));
  EXPECT_EQ(peek16(kPlayer + 1274 + 8 * 2), 9u) << "one unit of energy spent";
  poke32(kClassTable + 4 * peek8(kShot + 2), kMainEntry);
  poke32(kHitCount, 0);

  // Frame n + 1: the pool runs the start, which registers the first segment
  // and gives the link slot back; the enemy registers; the hit step.
  call(kShotPoolRun);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek32(kLinkMask), 0xFFu);
  ASSERT_EQ(peek32(kHitCount), 2u);
  enemy_volume(-10);
  call(kHitStep);
  EXPECT_EQ(peek32(kShot + 196), kEnemyHit) << "what the segment touched";
  EXPECT_EQ(peek32(kEnemyRecord), 0x08000004u) << "the bullet's damage";

  // Frame n + 2: the flight sees the hit and ends with the impact flash.
  // The flash's work as the effect allocator hands it out, over what the
  // slot held.
  as_allocated(kFx, false);
  call(kShotPoolRun);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(peek32(kShotPending), kSlot0Bit);
  EXPECT_EQ(peek8(kFx + 2), 0x85u);
  EXPECT_EQ(peek8(kFx + 3), 1u);
  EXPECT_EQ(peek32(kHitCount), 0u) << "no segment after the hit";
}

// A bullet that still holds its link slot when the room changes: the
// reset frees every slot.
TEST_F(FrameCycleTest, TheRoomChangesResetFreesTheLinkSlots) {
  enemy_volume(-10);
  call(kSpawn, 0, 0, kPlayer, 0, 1);
  ASSERT_EQ(peek8(kShot + 3), 0x80u);
  ASSERT_NE(peek32(kLinkMask), 0xFFu);
  call(kHitListReset);
  EXPECT_EQ(peek32(kLinkMask), 0xFFu);
  EXPECT_EQ(peek32(kHitCount), 0u);
}

// A live bullet holding its link slot when the player enters another room
// of stage 0: the room entry releases the work (flag byte 0, its slot out
// of the allocation mask at once) and frees the link slot; a player riding
// on it drops the link.
TEST_F(FrameCycleTest, ARoomEntryFreesTheLiveBulletAndItsLinkSlot) {
  also_writes_work(kShot);  // the room entry stops every live work
  enemy_volume(-10);
  call(kSpawn, 0, 0, kPlayer, 0, 1);
  ASSERT_EQ(peek8(kShot), 1u);
  ASSERT_EQ(peek8(kShot + 3), 0x80u);
  ASSERT_EQ(peek32(kShotAlloc), kSlot0Bit);
  ASSERT_NE(peek32(kLinkMask), 0xFFu);
  poke32(kPlayerPresence, 0x80000000);
  poke32(kPlayer + 192, kShot);  // riding on the bullet
  poke8(kPlayer + 118, 1);

  poke8(kRequestByte, 0);
  poke32(kCdQueueWritePtr, kCdQueue);
  poke32(kStageFileLists, kFileList);
  poke16(kFileList + 2 + 2 * 1, 0xFFFF);  // room 1 has no file of its own
  poke8(0x800C1B61, 1);
  poke32(kRoomSetups, kRoomSetup);
  // The room entry resets the player (state, ride, weapons in use), the
  // stage pool's masks, the two draw-list write pointers and the view's
  // scratch words (the near/far split word and the view level's word).
  also_writes(kPlayer, kPlayerBytes);
  also_writes(kStageAlloc, 4);
  also_writes(kStagePending, 4);
  also_writes(0x80098894, 8);
  also_writes(0x1F800004, 4);
  also_writes(0x1F800074, 4);
  call(kRoomEntry);

  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(peek32(kShotAlloc), 0u);
  EXPECT_EQ(peek32(kShotPending), 0u);
  EXPECT_EQ(peek32(kLinkMask), 0xFFu);
  EXPECT_EQ(peek32(kHitCount), 0u);
  EXPECT_EQ(peek32(kPlayer + 192), 0u);
  EXPECT_EQ(peek8(kPlayer + 118), 0u);
  bool set_up = false;
  for (const port_test::address_call& c : address_calls) set_up = set_up || c.address == kRoomSetup;
  EXPECT_TRUE(set_up) << "the room's set-up routine ran";
}

}  // namespace

}  // namespace frame_cycle_test
