// Downtown's message walker and meeting actor: the walk at 144 and the
// message after the fade, the placing of the player, the turn to each
// other, the 40-frame walk and the hand-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_walk_scene_test {

// Drives two actor routines of Downtown's scene frame by frame on a work placed in memory and
// checks their calls and the memory they change. Byte +9 of the work is the step that picks what a
// frame does, so a test either starts at step 0 or pokes +9 to enter midway. Expected calls and
// effects are stated before the `call` they belong to, and the peeks after it check the same
// results directly. The fixture answers the ground height, the turn steps and the player query,
// while the fade word and the message window are set by hand to hold a step back or let it go on.
constexpr uint32_t kWork = 0x8009F108 + 960 * 12;  // a 960-byte pool slot
constexpr uint32_t kPlayer = 0x800B51B0;
// Halfword that is nonzero while the fade runs; the walker's message and the meeting's turn wait
// for it to be 0.
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kWalker = 0x80107560;
constexpr uint32_t kMeeting = 0x801077AC;

class St08WalkSceneTest : public st08_fixture::St08Test {
 protected:
  St08WalkSceneTest() {
    // The scene holds and places the player and sets the camera.
    also_writes(0x800B51B0, 1524);
    // A byte the last step of the meeting sets to 1 when it hands control back.
    also_writes(0x800A395C, 1);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    record({"func_8002F9C4", "func_800322A8", "func_8002FEA4", "MojiTaskExec2", "func_8001E6C0",
            "func_80039820", "func_80042314", "func_8001E390"});
    // The ground height, -10 as a 16-bit value. It differs from the placed y of -20, so a set-up
    // that failed to put the actor on the ground would show.
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0xFFF6u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    // Answers come off the front of `turns_`, one a call, and an empty queue answers 0. The
    // meeting asks for the actor's turn first and the player's second, so {10, 0} turns the actor
    // by 10 and the player by 0.
    answer_import("func_80031BEC", [this](const port_test::import_call&) {
      const uint32_t r = turns_.empty() ? 0 : turns_.front();
      if (!turns_.empty()) turns_.erase(turns_.begin());
      return r;
    });
    // Runs for each test, so a test that pokes no step starts at step 0 with the fade over and the
    // window closed.
    placed();
    poke16(kFade, 0);
    window(false);
  }
  // The actor as the allocator and its placement leave it over what its
  // slot held: alive, its slot id, step 0, off the origin and turned.
  void placed() {
    // The filler goes in before the allocator's state and the pokes, which would otherwise be
    // overwritten.
    fill_pattern(kWork, 400);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 1, 0x2C);
    put_halves(kWork + 20, {50, -20, 70});
    poke16(kWork + 86, 300);
  }
  // Argument 1 is the animation number. The list grows over the frames of a test until
  // `import_calls` is cleared.
  std::vector<uint32_t> anims() const { return args_of("func_800322A8", 1); }
  // The event camera's eye offset and angles (16.16 words) after a frame.
  void expect_camera(std::vector<uint32_t> eye, std::vector<uint32_t> angles) {
    // A whole number sits in the upper half of its word: -147 is 0xFF6D in 16 bits, so it is
    // stored as 0xFF6D0000.
    expect_effect(0x800BC740, 12, {{0, 4, eye[0]}, {4, 4, eye[1]}, {8, 4, eye[2]}});
    expect_effect(0x800BC770, 12, {{0, 4, angles[0]}, {4, 4, angles[1]}, {8, 4, angles[2]}});
  }
  // The set-up's whole effect on a placed work, with the step it goes to:
  // drawn, turn speed 128, size 512 and colour 0x4210, on the ground at -10.
  std::vector<field_value> init_fields(uint32_t step) {
    // Byte 0 is read here, so the list must be built before the routine runs. With the placed
    // value 1 it expects 1 | 2 = 3. The ground height appears twice, as the halfword 0xFFF6 at +22
    // and as the 16.16 word at +32.
    return {{0, 1, peek8(kWork) | 2u}, {9, 1, step},     {10, 1, 0},       {22, 2, 0xFFF6},
            {32, 4, 0xFFF60000}, {84, 2, 0},    {88, 2, 0},       {100, 2, 128},
            {110, 2, 0},      {120, 4, 0},      {176, 4, 0},      {344, 2, 512},
            {346, 2, 512},    {348, 2, 512},    {350, 2, 0x4210}};
  }
  std::vector<uint32_t> turns_;
};

TEST_F(St08WalkSceneTest, WalkerStartsWalksAt144AndShowsMessage3AfterTheFade) {
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 2, 0}}});
  expect_effect(kWork, init_fields(1));
  call(kWalker, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{2});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{kWork + 3});
  // Two halfwords to a word, low one first: the third size 512 and the colour 0x4210 read as
  // 0x42100200.
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek16(kWork + 22), 0xFFF6u);
  EXPECT_EQ(peek32(kWork + 32), 0xFFF60000u);
  EXPECT_EQ(peek16(kWork + 100), 128u);
  EXPECT_EQ(peek8(kWork), 3u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());

  // While the fade runs, step 1 moves the actor by 144 but neither shows the message nor advances.
  poke16(kFade, 1);
  for (int i = 0; i < 2; ++i) {
    expect_calls({{"func_8002FEA4", {kWork, 144, 0}}});
    expect_effect(kWork, {});
    call(kWalker, kWork);
  }
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{144, 144}));
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // The first frame that finds the fade over asks for message 3 before it moves, and goes to step
  // 2.
  poke16(kFade, 0);
  expect_calls({{"MojiTaskExec2", {0, 3}}, {"func_8002FEA4", {kWork, 144, 0}}});
  expect_effect(kWork, {{9, 1, 2}});
  call(kWalker, kWork);
  // Step 2 only walks on. A second request for message 3 would break the expected calls here.
  expect_calls({{"func_8002FEA4", {kWork, 144, 0}}});
  expect_effect(kWork, {});
  call(kWalker, kWork);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{3});
  EXPECT_EQ(args_of("func_8002FEA4", 1), (std::vector<uint32_t>{144, 144, 144, 144}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
}

TEST_F(St08WalkSceneTest, MeetingSetsTheCameraHoldsAndPlacesThePlayer) {
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_80048E6C", {kWork}},
                {"func_800322A8", {kWork, 0, 0}},
                {"func_8001E6C0", {0, 0, 0}}});
  expect_effect(kWork, init_fields(1));
  // Eye (-147, -224, 394), angles (1778, 182, 512).
  expect_camera({0xFF6D0000, 0xFF200000, 0x018A0000}, {0x06F20000, 0x00B60000, 0x02000000});
  call(kMeeting, kWork);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(words(0x800BC740, 3), (std::vector<uint32_t>{0xFF6D0000, 0xFF200000, 0x018A0000}));
  EXPECT_EQ(words(0x800BC770, 3), (std::vector<uint32_t>{0x06F20000, 0x00B60000, 0x02000000}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  // Nonzero values in the fields that holding the player must overwrite: bytes +8 and +9 both
  // start at 5 and word +12 at 7, and they end as 3, 0 and 0.
  put_words(kPlayer + 8, {0x0505, 7});
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kWork, {{9, 1, 2}});
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}, {12, 4, 0}});  // held
  call(kMeeting, kWork);
  EXPECT_EQ(words(kPlayer + 8, 2), (std::vector<uint32_t>{3, 0}));
  EXPECT_EQ(peek8(kWork + 9), 2u);

  // Step 2 places the player either way. With the fade over it starts animation 1 and skips to
  // step 4; with the fade running it goes to step 3, which waits.
  const struct {
    uint32_t fade, step;
    std::vector<uint32_t> anims;
  } cases[] = {{0, 4, {1}}, {1, 3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fade);
    // Drops the set-up's animation 0 and the previous case's calls, so that `anims()` holds this
    // case's alone.
    import_calls.clear();
    poke8(kWork + 9, 2);
    poke16(kFade, c.fade);
    if (c.fade == 0) {
      expect_calls({{"func_800322A8", {kWork, 1, 0}}});
      expect_effect(kWork, {{9, 1, 4}, {10, 1, 0}});
    } else {
      expect_calls({});
      expect_effect(kWork, {{9, 1, 3}});
    }
    // Placed at (100, -1, -222) facing 2048, its byte +1096 48.
    expect_effect(kPlayer, 1524,
                  {{1064, 4, 0x00640000}, {1068, 4, 0xFFFF0000}, {1072, 4, 0xFF220000},
                   {1080, 2, 100}, {1082, 2, 0xFFFF}, {1084, 2, 0xFF22}, {1090, 2, 2048},
                   {1096, 1, 48}});
    call(kMeeting, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.step);
    EXPECT_EQ(anims(), c.anims);
    EXPECT_EQ(peek8(0x800B55F8), 48u);
    EXPECT_EQ(words(0x800B55D8, 3), (std::vector<uint32_t>{0x00640000, 0xFFFF0000, 0xFF220000}));
    EXPECT_EQ(peek16(0x800B55E8), 100u);
    EXPECT_EQ(peek16(0x800B55EA), 0xFFFFu);
    EXPECT_EQ(peek16(0x800B55EC), 0xFF22u);
    EXPECT_EQ(peek16(0x800B55F2), 2048u);
  }
}

// Both turn by their steps each frame; the scene goes on only when both
// are 0.
TEST_F(St08WalkSceneTest, TurnEndsOnlyWhenBothStepsAreZero) {
  // Enters at the turn without the set-up, so the turn speed 128 at +100 has to be poked as well.
  poke8(kWork + 9, 4);
  poke16(kWork + 86, 4090);
  poke16(kWork + 100, 128);
  // The player's heading at +86, which the turn is worked out from. The result goes to +1090
  // instead, so +86 stays 100 through the three frames.
  poke16(0x800B5206, 100);
  turns_ = {10, 0};
  const uint32_t kPlayerAt = 0x800B51C4;
  expect_calls({{"func_80031BEC", {kWork + 20, kPlayerAt, 4090, 128}},
                {"func_80031BEC", {kPlayerAt, kWork + 20, 100, 128}}});
  // 4090 + 10 = 4100, which wraps in 12 bits to 4.
  expect_effect(kWork, {{86, 2, 4}});
  expect_effect(kPlayer, 1524, {{1090, 2, 100}});  // the player's heading, turned by 0
  call(kMeeting, kWork);
  EXPECT_EQ(peek16(kWork + 86), 4u) << "wrapped at 4096";
  EXPECT_EQ(peek16(0x800B55F2), 100u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  // 0xFFFD is -3, so the player's heading becomes 100 - 3 = 97. The actor's step of 0 is not
  // enough to end the turn.
  turns_ = {0, 0xFFFD};
  expect_calls({{"func_80031BEC", {kWork + 20, kPlayerAt, 4, 128}},
                {"func_80031BEC", {kPlayerAt, kWork + 20, 100, 128}}});
  expect_effect(kWork, {});
  expect_effect(kPlayer, 1524, {{1090, 2, 97}});
  call(kMeeting, kWork);
  EXPECT_EQ(peek16(0x800B55F2), 97u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  // Both steps are 0, so this same frame asks for message 42, starts animation 2 and loads the
  // walk's count of 40 into +12. The player's heading returns to 100, since it is again worked out
  // from +86.
  turns_ = {0, 0};
  expect_calls({{"func_80031BEC", {kWork + 20, kPlayerAt, 4, 128}},
                {"func_80031BEC", {kPlayerAt, kWork + 20, 100, 128}},
                {"MojiTaskExec2", {0, 42}},
                {"func_800322A8", {kWork, 2, 0}}});
  expect_effect(kWork, {{9, 1, 5}, {10, 1, 0}, {12, 1, 40}});
  expect_effect(kPlayer, 1524, {{1090, 2, 100}});
  call(kMeeting, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{42});
  EXPECT_EQ(anims(), std::vector<uint32_t>{2});
  EXPECT_EQ(peek8(kWork + 12), 40u);
  // The recorded calls add up over the three frames, two a frame, so entries 0 and 1 are the first
  // frame's: the actor toward the player, then the player toward the actor.
  const port_test::call_words a = calls_of("func_80031BEC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(a.w, a.w + 4), (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 4090, 128}));
  const port_test::call_words b = calls_of("func_80031BEC")[1].args;
  EXPECT_EQ(std::vector<uint32_t>(b.w, b.w + 4), (std::vector<uint32_t>{0x800B51C4, kWork + 20, 100, 128}));
}

TEST_F(St08WalkSceneTest, WalkLasts40FramesThenTalksAndHandsBack) {
  poke8(kWork + 9, 5);
  poke8(kWork + 12, 40);
  // The count falls before it is stored: 39 after the first of these frames and 1 after the last,
  // with the step still 5.
  for (uint32_t i = 0; i < 39; ++i) {
    expect_calls({{"func_8002FEA4", {kWork, 128, 0}}});
    expect_effect(kWork, {{12, 1, 39 - i}});
    call(kMeeting, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_TRUE(anims().empty());
  // The 40th frame still moves by 128, then finds the count at 0, starts animation 0 and goes to
  // step 6.
  expect_calls({{"func_8002FEA4", {kWork, 128, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{9, 1, 6}, {10, 1, 0}, {12, 1, 0}});
  call(kMeeting, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 40u);
  EXPECT_EQ(args_of("func_8002FEA4", 1)[0], 128u);

  // An open message window holds step 6, with no calls and no change to the work.
  window(true);
  expect_calls({});
  expect_effect(kWork, {});
  call(kMeeting, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  window(false);
  // Bit 1 marks the player as drawn. Clearing it turns 0x07 into 0x05, and the neighbouring bits
  // must survive.
  poke8(kPlayer, 0x07);
  expect_calls({{"MojiTaskExec2", {0, 43}}, {"func_800322A8", {kWork, 8, 0}}});
  expect_effect(kWork, {{9, 1, 7}, {10, 1, 0}});
  // Eye (0, -100, 0), angles (3822, 48, 250); the player not drawn.
  expect_camera({0, 0xFF9C0000, 0}, {0x0EEE0000, 0x00300000, 0x00FA0000});
  expect_effect(kPlayer, 1524, {{0, 1, 0x05}});
  call(kMeeting, kWork);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{43});
  EXPECT_EQ(anims(), (std::vector<uint32_t>{0, 8}));
  EXPECT_EQ(words(0x800BC740, 3), (std::vector<uint32_t>{0, 0xFF9C0000, 0}));
  EXPECT_EQ(words(0x800BC770, 3), (std::vector<uint32_t>{0x0EEE0000, 0x00300000, 0x00FA0000}));
  EXPECT_EQ(peek8(kPlayer), 0x05u);
  EXPECT_EQ(peek8(kWork + 9), 7u);

  // The flag, the camera byte and the work's +4 start at values other than the expected ones, so
  // the hand-back's writes can be seen.
  set_flag(564, false);
  poke8(0x800A395C, 0);
  poke8(kWork + 4, 3);
  expect_calls({{"func_80039820"}, {"func_80042314"}, {"Sce_flag_on", {564}},
                {"func_8001E390", {745}}});
  // Handed to routine 0 of its class in state 0 with +12 = 44.
  expect_effect(kWork, {{4, 1, 0}, {8, 4, 0}, {12, 4, 44}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera behind the player
  expect_effect(kPlayer, 1524, {{0, 1, 0x07}});  // drawn again
  call(kMeeting, kWork);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(import_order({"func_80039820", "func_80042314"}),
            (std::vector<std::string>{"func_80039820", "func_80042314"}));
  EXPECT_EQ(peek8(kPlayer), 0x07u);
  EXPECT_EQ(peek8(kWork + 4), 0u);
  EXPECT_EQ(words(kWork + 8, 2), (std::vector<uint32_t>{0, 44}));
  EXPECT_TRUE(flag(564));
  EXPECT_EQ(args_of("func_8001E390"), std::vector<uint32_t>{745});
}

TEST_F(St08WalkSceneTest, SceneActorsFrameRunsTheirOwnStateTables) {
  // The frame routines reach their actor through these table words, so each must hold the
  // routine's address before a frame is run.
  poke32(0x80113AF4, kWalker);
  poke32(0x80113AF8, kMeeting);
  for (uint32_t frame : {0x80107470u, 0x801076BCu}) {
    import_calls.clear();
    // Off the origin and turned, so that the copies of the place show.
    placed();
    const uint32_t actor = frame == 0x80107470u ? kWalker : kMeeting;
    expect_calls({{actor, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}});
    std::vector<field_value> fields = init_fields(1);
    // Replaces the third entry of `init_fields` by position, so reordering that list would put
    // this value in the wrong field.
    fields[2] = {10, 1, 1};  // no animation tick in the frame that started one
    // The saved y is -20 (0xFFEC), not the ground's -10, because the place is copied before the
    // set-up moves the actor.
    fields.insert(fields.end(), {{44, 2, 50}, {46, 2, 0xFFEC}, {48, 2, 70}, {94, 2, 300}});
    // The frame's start saves the place, 16.16 place and angles whole.
    expect_effect(kWork, merged({start_copies(bytes(kWork, 100)), fields}));
    if (actor == kMeeting)
      expect_camera({0xFF6D0000, 0xFF200000, 0x018A0000}, {0x06F20000, 0x00B60000, 0x02000000});
    call(frame, kWork);
    EXPECT_EQ(peek8(kWork + 9), 1u);
    EXPECT_EQ(args_of("func_8002C8CC", 1), std::vector<uint32_t>{48});
  }
  // The calls were cleared at the start of the second pass, so only the meeting's animation 0 is
  // left.
  EXPECT_EQ(anims(), std::vector<uint32_t>{0});
}

// The meeting's step 3 waits for the fade, then starts the turn's
// animation; each routine past its last step does nothing.
TEST_F(St08WalkSceneTest, TheWaitForTheFadeAndTheStepsPastTheLast) {
  constexpr uint32_t kPoolWork = 0x8009F108 + 960 * 4;
  const struct {
    const char* what;
    uint32_t entry;
    uint8_t step;
    bool fading;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } cases[] = {
      {"step 3 while the fade runs", kMeeting, 3, true, {}, {}},
      {"step 3", kMeeting, 3, false, {{"func_800322A8", {kPoolWork, 1, 0}}},
       {{9, 1, 4}, {10, 1, 0}}},
      {"the meeting past its last step", kMeeting, 8, false, {}, {}},
      {"the walker past its last step", kWalker, 3, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    on_both_patterns([&] {
      fill_pattern(kPoolWork, 960);
      poke8(kPoolWork + 9, c.step);
      poke16(kFade, c.fading ? 1 : 0);
      // Taken after the pokes, so that only what the routine itself writes counts as a change.
      const std::vector<uint8_t> before = bytes(kPoolWork, 960);
      expect_calls(c.calls);
      call(c.entry, kPoolWork);
      EXPECT_TRUE(writes_only(kPoolWork, before, c.writes));
    });
  }
}

}  // namespace st08_walk_scene_test
