// Stage 03's event 8 scenes 3 and 4, frame by frame: each step's condition
// on both sides, its calls in order and everything it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st03/st03_scene_fixture.h"

namespace st03_scenes2_test {

using namespace st03_scene_fixture;
using port_test::any_word;

// Serves twice: the constructor writes a script record here, and the hold row of scene 3 expects
// the event state's word at +164 to become this address.
constexpr uint32_t kScene3Script = 0x801162EC;
// The keys address is only compared as a pointer, in the word at kCameraList; no row reads what
// lies behind it.
constexpr uint32_t kScene4Script = 0x8011642C, kScene4Keys = 0x8011644C;
// kCuePointer is the same address as the fixture's kCueState, so a row's cues entry at offset 0 is
// the cue pointer and one at offset 4 is the last turn step, a halfword.
constexpr uint32_t kCues = 0x801164E4, kCuePointer = 0x8011CA80, kLastTurn = 0x8011CA84;
// These are kPlayer + 20 and kPlayer + 1080. The second is the block whose address place_call
// passes as its second argument, and the turn calls measure from it rather than from +20.
constexpr uint32_t kPlayerPos = 0x800B51C4, kPlayerPlace = 0x800B55E8;

// Adds to the shared fixture the stage data that scenes 3 and 4 read for themselves. The tests
// then hand tables of independent frames to run_frames, which seeds the state again for each row,
// so no row relies on the one before it.
class St03Scenes2Test : public SceneTest {
 protected:
  // Runs after the base constructor has loaded the stage module, so these words replace the loaded
  // data. run_frames does not write them again; a row's cut and sub_cut go into the record at
  // kScript instead.
  St03Scenes2Test() {
    // Scene 4's script starts on a running cut; its sound cues.
    put_words(kScene4Script, {0x00000001, kCutRoutine});
    // First byte 1 rather than 0xFF makes the frame that starts the script also run the cut
    // routine, which is why the hold rows expect cut_call right after the setup calls.
    put_words(kScene3Script, {0x00000001, kCutRoutine});
    // Each word holds the T to match in its low half and the sound number in its high half. T 200
    // counts down to 199, which matches entry 1, so sound 402 plays and the pointer moves to entry
    // 2. Entry 2 waits for exactly 100, so rows that reach 150, 91 or 90 with it expect no sound
    // and an unmoved pointer.
    put_words(kCues, {300u | 401u << 16, 199u | 402u << 16, 100u | 403u << 16});
    // The answer of func_80031198, which scene 4's first step must pass on unchanged as the third
    // argument of func_80039FFC.
    heading_to = 0x345;
  }
  // Call this from a row's seed: run_frames fills the cue state with a pattern before the seed and
  // takes its snapshot after it, so the pointer set here is not counted as a write of the frame.
  // Entries are 4 bytes, so entry 2 is kCues + 8.
  void cue_at(uint32_t entry) { poke32(kCuePointer, kCues + 4 * entry); }
};

// Scene 4 from the close-up to its end, each step's wait on both sides.
TEST_F(St03Scenes2Test, Scene4PlaysStepByStep) {
  // Hides the fixture's bool of the same name; rows set that through .skipped. The call comes last
  // in a frame and depends on the step the frame leaves: step 15's last frame moves to 16 and so
  // does not ask.
  const port_test::expected_call skip = skip_test();
  const port_test::expected_call bell{"Sound_call", {336, 0, 0}};
  const port_test::expected_call react = flag_call("Sce_flag_on", 1545);
  // Steps 11, 16 and 17 wait on this flag and clear it once seen, so each wait needs the flag
  // raised anew. run_frames clears it before every row, and a row that should pass must list 1543
  // in its flags.
  const port_test::expected_call may_go_on = flag_call("Sce_flag_test", 1543);
  const port_test::expected_call script_step{"func_8001F158"};
  // The heading argument is the 4000 that run_frames seeds at +1090. The answer is added modulo
  // 4096: 4000 + 200 = 4200, which wraps to 104. On the last frame the answer -96 is still kept as
  // the turn step, 0xFFA0, but the heading ends at a fixed 2048 instead of 3904.
  const port_test::expected_call turn{"func_80031BEC", {kPlayerPlace, member(0) + 20, 4000, 80}};
  // In the timed steps 4, 5, 6, 9, 13, 14 and 15, T is counted down first and the step acts once
  // it falls below 0, so T 1 still waits and T 0 acts. The 12 set by step 14 therefore gives 13
  // walking frames in step 15, leaving 11 down to -1. Step 10 differs: T stops at 0, and the step
  // can end from 90 downward when the window is closed.
  run_frames(kScene4, {
      {.what = "step 0: the close-up of slot 0's member", .step = 0,
       .calls = {{"func_80031198", {member(0) + 20, kPlayerPos}},
                 {"func_80039FFC", {any_word, 320, 0x345, 0x1000 - 48}}, skip},
       .next = 1, .bits = {{0, 0, 0x02}, {189, 0x40, 0}},
       .also = [&] {
         // The member was seeded at (1200, -300, 2400) and the point lies 128 less in y: -300 -
         // 128 = -428. The expected call accepts any pointer as its first argument, so this is the
         // check on the point itself, copied out while the call was being answered.
         EXPECT_EQ(close_up_point, (std::vector<uint32_t>{1200, uint32_t(-428), 2400}));
       }},
      {.what = "step 1 waits for the camera", .step = 1, .moving = true,
       .calls = {{"func_8003A13C"}, skip}, .next = 1},
      {.what = "step 1: message 95", .step = 1, .calls = {{"func_8003A13C"}, show_call(95), skip},
       .next = 2},
      {.what = "step 2 waits for the window", .step = 2, .window_open = true, .calls = {skip},
       .next = 2},
      {.what = "step 2 waits for the hold", .step = 2, .hold_ok = false,
       .calls = {hold_call(), skip}, .next = 2},
      {.what = "step 2 holds and places the player", .step = 2,
       .calls = calls({{hold_call(), {"func_80039E50"}}, script_start_calls(),
                       {place_call(), end_members_call(), activate_call(13), cut_call(), skip}}),
       .next = 3, .script_after = kScene4Script, .keys_after = kScene4Keys,
       .player = join({{{8, 1, 3}, {9, 1, 1}}, placed(6333, 20521), angles(0, 3560, 0),
                       {{1096, 1, 48}}}),
       .bits = {{0, 0x02, 0}, {189, 0x10, 0}}, .mask_after = 0},
      {.what = "step 3: the bell", .step = 3, .calls = {bell, skip}, .next = 4, .timer_after = 89,
       .members = behaves(1, 2)},
      {.what = "step 3 with a cut running", .step = 3, .cut = 2, .calls = {bell, cut_call(), skip},
       .next = 4, .timer_after = 89, .members = behaves(1, 2)},
      {.what = "step 4 at T 1", .step = 4, .timer = 1, .calls = {skip}, .next = 4},
      {.what = "step 4 at T 0: the bell again", .step = 4, .calls = {bell, skip}, .next = 5,
       .timer_after = 40},
      {.what = "step 5 at T 1", .step = 5, .timer = 1, .calls = {skip}, .next = 5},
      {.what = "step 5 at T 0", .step = 5, .calls = {react, skip}, .next = 6, .timer_after = 20,
       .members = behaves(2, 2)},
      {.what = "step 6 at T 1", .step = 6, .timer = 1, .calls = {skip}, .next = 6},
      {.what = "step 6 at T 0: message 53", .step = 6, .calls = {show_call(53), skip}, .next = 7,
       .timer_after = -1},
      {.what = "step 7 waits for the window", .step = 7, .window_open = true, .calls = {skip},
       .next = 7},
      {.what = "step 7: group 14", .step = 7,
       .calls = {place_call(), script_step, bell, bell, end_members_call(), activate_call(14),
                 skip},
       .next = 8, .player = join({placed(6178, 20348), {{1090, 2, 2482}}}),
       .bits = {{0, 0, 0x02}}, .mask_after = 0},
      {.what = "step 8", .step = 8, .calls = {skip}, .next = 9, .timer_after = 20,
       .members = [] {
         // Two writes for each of slots 1 to 3. Slot 0 is left out on purpose: run_frames then
         // requires all 960 bytes of its member to stay unchanged.
         std::vector<member_field> m;
         for (uint32_t s : {1u, 2u, 3u})
           for (const member_field& f : behaves(s, 2)) m.push_back(f);
         return m;
       }()},
      {.what = "step 9 at T 1", .step = 9, .timer = 1, .calls = {skip}, .next = 9},
      {.what = "step 9 at T 0: the sequence", .step = 9, .calls = {react, skip}, .next = 10,
       .timer_after = 360, .cues = {{0, 4, kCues}}, .seed = [&] { cue_at(2); },
       .also = [&] { EXPECT_EQ(peek32(kCuePointer), kCues); }},
      {.what = "step 10 plays the cue it reaches", .step = 10, .timer = 200,
       .calls = {{"Sound_call2", {402, kPlayerPos}}, skip}, .next = 10, .timer_after = 199,
       .cues = {{0, 4, kCues + 8}}, .seed = [&] { cue_at(1); }, .also = [&] { EXPECT_EQ(peek32(kCuePointer), kCues + 8); }},
      {.what = "step 10 between cues", .step = 10, .timer = 180, .calls = {skip}, .next = 10,
       .timer_after = 179, .seed = [&] { cue_at(1); },
       .also = [&] { EXPECT_EQ(peek32(kCuePointer), kCues + 4); }},
      {.what = "step 10 at T 150: message 54", .step = 10, .timer = 151,
       .calls = {show_call(54), react, {"Sound_call", {21, 0, 0}}, skip}, .next = 10,
       .timer_after = 150, .seed = [&] { cue_at(2); }},
      {.what = "step 10 at T 91", .step = 10, .timer = 92, .calls = {skip}, .next = 10,
       .timer_after = 91, .seed = [&] { cue_at(2); }},
      {.what = "step 10 at T 90 waits for the window", .step = 10, .timer = 91,
       .window_open = true, .calls = {skip}, .next = 10, .timer_after = 90,
       .seed = [&] { cue_at(2); }},
      {.what = "step 10 at T 90 ends the sequence", .step = 10, .timer = 91,
       .calls = {react, skip}, .next = 11, .timer_after = 90, .seed = [&] { cue_at(2); }},
      {.what = "step 10 at T 0 reads no cue", .step = 10, .timer = 0, .calls = {react, skip},
       .next = 11, .seed = [&] { cue_at(0); },
       .also = [&] { EXPECT_EQ(peek32(kCuePointer), kCues); }},
      {.what = "step 11 waits for flag 1543", .step = 11, .calls = {may_go_on, skip}, .next = 11},
      {.what = "step 11: message 55", .step = 11, .flags = {1543},
       .calls = {may_go_on, flag_call("Sce_flag_off", 1543), show_call(55), skip}, .next = 12},
      {.what = "step 12 waits for the window", .step = 12, .window_open = true, .calls = {skip},
       .next = 12},
      {.what = "step 12: group 15", .step = 12,
       .calls = {script_step, end_members_call(), activate_call(15), skip}, .next = 13,
       .timer_after = 30, .bits = {{0, 0x02, 0}}, .mask_after = 0},
      {.what = "step 13 at T 1", .step = 13, .timer = 1, .calls = {skip}, .next = 13},
      {.what = "step 13 at T 0", .step = 13, .calls = {react, skip}, .next = 14,
       .timer_after = 20},
      {.what = "step 14 at T 1", .step = 14, .timer = 1, .calls = {skip}, .next = 14},
      {.what = "step 14 at T 0: the walk", .step = 14, .calls = {skip}, .next = 15,
       .timer_after = 12, .player = {{1096, 1, 1}}},
      {.what = "step 15 walks and turns, wrapped", .step = 15, .timer = 5, .turn_by = 200,
       .calls = {turn, walk_call(), skip}, .next = 15, .timer_after = 4,
       .player = {{1090, 2, 104}}, .cues = {{4, 2, 200}},
       .also = [&] { EXPECT_EQ(peek16(kLastTurn), 200u); }},
      {.what = "step 15's last frame: message 57", .step = 15, .timer = 0,
       .turn_by = uint32_t(-96), .calls = {turn, walk_call(), show_call(57)}, .next = 16,
       .timer_after = -1, .player = {{1090, 2, 2048}, {1096, 1, 50}}, .cues = {{4, 2, 0xFFA0}},
       .also = [&] { EXPECT_EQ(peek16(kLastTurn), 0xFFA0u); }},
      {.what = "step 16 waits for flag 1543", .step = 16, .calls = {may_go_on}, .next = 16},
      {.what = "step 16 ends the scene", .step = 16, .flags = {1543},
       .calls = {may_go_on, flag_call("Sce_flag_off", 1543), release_call(), {"func_80039820"},
                 end_members_call(), flag_call("Sce_flag_on", 6), flag_call("Sce_flag_on", 11),
                 activate_call(16)},
       .next = 16, .ends = true, .camera = 1, .mask_after = 0},
      {.what = "step 17 waits for flag 1543", .step = 17, .calls = {may_go_on}, .next = 17},
      {.what = "step 17 ends the skipped close-up", .step = 17, .flags = {1543},
       .calls = {may_go_on, flag_call("Sce_flag_off", 1543), {"func_80039E50"}, release_call(),
                 end_members_call(), flag_call("Sce_flag_on", 6), flag_call("Sce_flag_on", 11),
                 activate_call(16)},
       .next = 17, .ends = true, .mask_after = 0},
      {.what = "step 18 does nothing", .step = 18, .cut = 2, .next = 18},
  });
}

// A skip at any step up to 15 raises flag 1543 itself, places the player
// at (6274, 20746) facing 2048, and hands over to step 17 (before the hold)
// or 16.
TEST_F(St03Scenes2Test, Scene4SkipsToItsEnd) {
  // The whole pose is stated because a skip overrides what the step has just written. At step 15
  // the turn first makes the heading 104, then the skip leaves 2048, while the turn step 200 stays
  // in the cue state. The byte at +1096 is not listed, so a skip must leave it alone.
  const std::vector<field_value> skip_place =
      join({{{8, 1, 3}, {9, 1, 1}}, placed(6274, 20746), angles(0, 2048, 0)});
  // These calls follow the step's own calls, since the skip is tested at the end of the frame.
  // Raising flag 1543 here is what lets the wait of step 16 or 17 pass on the next frame.
  const std::vector<port_test::expected_call> skipping =
      calls({{skip_test(), flag_call("Sce_flag_on", 1543)}, skip_sequence_calls(), {place_call()}});
  // Steps 0 and 1 come before the hold and the move away from the close-up, so they go to step 17,
  // which undoes the close-up; later steps go to 16. At step 0 the byte at +189 gains 0x50: 0x40
  // from the close-up and 0x10 from the skip. The row at step 1 gains only 0x10, because its state
  // is seeded afresh without step 0's bit.
  run_frames(kScene4, {
      {.what = "at step 0", .step = 0, .skipped = true,
       .calls = calls({{{"func_80031198", {member(0) + 20, kPlayerPos}},
                        {"func_80039FFC", {any_word, 320, 0x345, 0x1000 - 48}}},
                       skipping}),
       .next = 17, .player = skip_place, .bits = {{0, 0, 0x02}, {189, 0x50, 0}}},
      {.what = "at step 1", .step = 1, .skipped = true, .moving = true,
       .calls = calls({{{"func_8003A13C"}}, skipping}), .next = 17, .player = skip_place,
       .bits = {{189, 0x10, 0}}},
      {.what = "at step 2", .step = 2, .window_open = true, .skipped = true, .calls = skipping,
       .next = 16, .player = skip_place, .bits = {{189, 0x10, 0}}},
      {.what = "at step 15", .step = 15, .timer = 5, .skipped = true, .turn_by = 200,
       .calls = calls({{{"func_80031BEC", {kPlayerPlace, member(0) + 20, 4000, 80}}, walk_call()},
                       skipping}),
       .next = 16, .timer_after = 4, .player = skip_place, .bits = {{189, 0x10, 0}},
       .cues = {{4, 2, 200}}},
  });
}

// Scene 3 by flag 22, read at each use: the start and walk-in, the after-
// scene layout turned by the flag, the turn toward slot 0's member, and the
// end once T is out and window 0 is closed.
TEST_F(St03Scenes2Test, Scene3PlaysStepByStep) {
  const port_test::expected_call skip = skip_test();
  // Listed once for every read, because the scene asks again at each use: five times in step 0 and
  // twice for the layout of group 12. Reading the flag once and keeping the answer would break the
  // expected call order.
  const port_test::expected_call f22 = flag_call("Sce_flag_test", 22);
  const port_test::expected_call script_step{"func_8001F158"};
  // What flag 22 selects: the camera keys, the player's start and heading, the T that step 0
  // leaves for the walk, and the halfwords written at +86 of the members in slots 0 and 1 when
  // group 12 comes in.
  struct by_flag {
    bool set;
    uint32_t keys;
    int32_t x, z;
    int16_t heading;
    int32_t walk;
    int16_t slot0, slot1;
  };
  // The walk value equals the number of walking frames. With 12, step 2 walks once and leaves 11,
  // then step 3 walks 11 times and moves on when T reaches 0.
  for (const by_flag& b : {by_flag{false, 0x8011630C, 5899, 24223, 465, 12, 1895, 1831},
                           by_flag{true, 0x8011639C, 7388, 20544, 1436, 10, 3000, 2048}}) {
    SCOPED_TRACE(b.set ? "flag 22 set" : "flag 22 clear");
    // Every row below has to carry this list, since run_frames clears flag 22 before each row.
    const std::vector<uint32_t> flags = b.set ? std::vector<uint32_t>{22} : std::vector<uint32_t>{};
    // Unlike scene 4's timed steps, these act when T reaches 0, so T 2 waits and T 1 acts. Step 7
    // also accepts a T already at 0 without taking it lower, and an open window holds it there.
    // Step 6 repeats while the turn answer is not 0 (4000 + 200 wraps to 104); an answer of 0
    // means the player faces the member, and the step moves on with T 30.
    run_frames(kScene3, {
        {.what = "step 0 waits for the hold", .step = 0, .hold_ok = false, .flags = flags,
         .calls = {hold_call()}, .next = 0},
        {.what = "step 0 holds: group 11, message 94, the start", .step = 0, .flags = flags,
         .calls = calls({{hold_call(), activate_call(11), f22}, script_start_calls(),
                         {show_call(94), f22, f22, place_call(), f22, f22, cut_call(), skip}}),
         .next = 2, .timer_after = b.walk, .script_after = kScene3Script, .keys_after = b.keys,
         .player = join({{{8, 1, 3}, {9, 1, 1}}, placed(b.x, b.z), angles(0, b.heading, 0),
                         {{1096, 1, 48}}}),
         .bits = {{189, 0x10, 0}}, .mask_after = 0},
        {.what = "step 2 waits for the game", .step = 2, .timer = 8, .in_game = 1, .flags = flags,
         .calls = {skip}, .next = 2, .timer_after = 8},
        {.what = "step 2 starts the walk", .step = 2, .timer = 8, .cut = 4, .flags = flags,
         .calls = {walk_call(), cut_call(), skip}, .next = 3, .timer_after = 7,
         .player = {{1096, 1, 1}}},
        {.what = "step 3 walks", .step = 3, .timer = 6, .flags = flags, .calls = {walk_call(), skip},
         .next = 3, .timer_after = 5},
        {.what = "step 3 at T 5: the cue", .step = 3, .timer = 5, .flags = flags,
         .calls = {walk_call(), script_step, skip}, .next = 3, .timer_after = 4,
         .members = behaves(0, 3)},
        {.what = "step 3's last frame", .step = 3, .timer = 1, .flags = flags,
         .calls = {walk_call(), skip}, .next = 4, .player = {{1096, 1, 48}}},
        {.what = "step 4 while the script runs", .step = 4, .cut = 3, .flags = flags,
         .calls = {cut_call(), skip}, .next = 4},
        {.what = "step 4 at the script's end: group 12", .step = 4, .flags = flags,
         .calls = {show_call(71), end_members_call(), activate_call(12), f22, f22, skip},
         .next = 5, .timer_after = 30, .camera = 1,
         .members = {{0, {86, 2, uint16_t(b.slot0)}}, {1, {86, 2, uint16_t(b.slot1)}}}, .mask_after = 0},
        {.what = "step 5 at T 2", .step = 5, .timer = 2, .flags = flags, .calls = {skip}, .next = 5,
         .timer_after = 1},
        {.what = "step 5 at T 1: the turn", .step = 5, .timer = 1, .flags = flags, .calls = {skip},
         .next = 6, .player = {{1096, 1, 13}}},
        {.what = "step 6 turns toward slot 0's member", .step = 6, .flags = flags, .turn_by = 200,
         .calls = {{"func_80031BEC", {kPlayerPlace, member(0) + 20, 4000, 32}}, skip}, .next = 6,
         .player = {{1090, 2, 104}}},
        {.what = "step 6 faces it", .step = 6, .flags = flags,
         .calls = {{"func_80031BEC", {kPlayerPlace, member(0) + 20, 4000, 32}}}, .next = 7,
         .timer_after = 30, .player = {{1096, 1, 49}}},
        {.what = "step 7 counts", .step = 7, .timer = 2, .flags = flags, .next = 7, .timer_after = 1},
        {.what = "step 7 at T 1 ends the scene", .step = 7, .timer = 1, .flags = flags,
         .calls = {release_call(), flag_call("Sce_flag_on", 23)}, .next = 7, .ends = true},
        {.what = "step 7 waits for the window", .step = 7, .window_open = true, .flags = flags,
         .next = 7},
        {.what = "step 7 at T 0 ends the scene", .step = 7, .flags = flags,
         .calls = {release_call(), flag_call("Sce_flag_on", 23)}, .next = 7, .ends = true},
        {.what = "step 8 does nothing", .step = 8, .flags = flags, .next = 8},
    });
  }
}

// A skip of scene 3 at steps 1 to 6: the player placed by flag 22, the
// layout of group 12 turned by it, the camera handed back only up to step 4.
TEST_F(St03Scenes2Test, Scene3SkipsByFlag22) {
  const port_test::expected_call f22 = flag_call("Sce_flag_test", 22);
  // Takes the calls the interrupted step makes before the skip test. The old members end before
  // group 12 is activated, and the last two flag reads come after that, for the headings of the
  // new members.
  const auto skipped = [&](std::vector<port_test::expected_call> first) {
    return calls({first, {skip_test()}, skip_sequence_calls(),
                  {f22, f22, place_call(), f22, end_members_call(), activate_call(12), f22, f22}});
  };
  const std::vector<field_value> pose = {{8, 1, 3}, {9, 1, 1}};
  // The two rows cover both sides of the camera rule: step 2 sets the mode byte to 1, while step 6
  // leaves the seeded 7. The row at step 2 starts with T 8 and expects 0, so step 7 can end the
  // scene on the next frame if the window is closed. At step 6 the turn's 104 is replaced by the
  // skip's 789.
  run_frames(kScene3, {
      {.what = "at step 2, flag 22 clear", .step = 2, .timer = 8, .skipped = true, .in_game = 1,
       .calls = skipped({}), .next = 7, .camera = 1,
       .player = join({pose, placed(5648, 23933), angles(0, 4047, 0)}),
       .bits = {{189, 0x10, 0}},
       .members = {{0, {86, 2, 1895}}, {1, {86, 2, 1831}}}, .mask_after = 0},
      {.what = "at step 6, flag 22 set", .step = 6, .skipped = true, .flags = {22},
       .turn_by = 200,
       .calls = skipped({{"func_80031BEC", {kPlayerPlace, member(0) + 20, 4000, 32}}}),
       .next = 7, .player = join({pose, placed(7130, 20733), angles(0, 789, 0)}),
       .bits = {{189, 0x10, 0}},
       .members = {{0, {86, 2, 3000}}, {1, {86, 2, 2048}}}, .mask_after = 0},
  });
}

}  // namespace st03_scenes2_test
