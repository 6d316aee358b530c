// The two stream events: the wait for the drive, the skips, the
// scripted-pad button windows, the variant choice, the long variant's end
// and the class-13 replacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_stream_events_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

// Both are entered with the address of the event block and pass control to the routine that their
// own state table holds for the current state.
constexpr uint32_t kEvent1 = 0x80102430, kEvent2 = 0x80102A34;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPad = 0x800C0F96;
// The step's frame count lies inside the event block; the walk and button tests set it by hand
// before each call instead of letting an event advance it.
constexpr uint32_t kStepFrames = kEventState + 16;
// kWork stands for the cast actor and kNew for the work the pool hands out; at 0x1000 apart, their
// 1444 bytes do not overlap.
constexpr uint32_t kWork = 0x80180000, kNew = 0x80181000;

// The tests drive the event block byte by byte: +0 is cleared when an event ends, +4 is the state
// and +5 the step within it. A value of 255 at +8 ends the streamed part, +10 keeps the skip bits
// and +11 the variant, and the word at +164 points to the current script record.
class St06StreamTest : public st06_fixture::St06Test {
 protected:
  St06StreamTest() {
    player_written();
    cameras_written();
    also_writes(0x800C0F96, 2);  // the scripted pad halfword
    record({"func_8001E6C0", "func_8001EC0C", "func_8001F070", "func_8001F1DC", "func_8001D58C",
            "func_8001D494", "func_8003697C", "func_80039820", "func_80042314", "func_80031824",
            "MojiTaskExec2", "Sound_call", "Obj_work_flag_change", "func_8001F580", "func_8003A264",
            "func_8003187C", "func_8005D620", "func_8001EAE8"});
    // These answers read the members below at the time of the call, so a test can change held_,
    // reading_, skip_ or free1444_ between two frames and the next frame sees it.
    answer_import("func_80042238", [this](const port_test::import_call&) { return held_ ? 1u : 0u; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading_ ? 0x20u : 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_ ? 1u : 0u; });
    answer_import("func_80031498", [this](const port_test::import_call&) { return free1444_; });
    // The state tables, three routines for the first event and seven for the second. frame() reads
    // the same words back to name the routine it expects.
    put_words(0x801231D4, {0x8010246C, 0x8010263C, 0x801026CC});
    put_words(0x80123490, {0x80102A70, 0x80102B3C, 0x80102C5C, 0x80102CE8, 0x80102D54, 0x80102EB8,
                           0x80102F5C});
    // Three parallel tables indexed by the variant at +11: the stream request, the camera path and
    // the first script record. Variant 2 gives 0x20000102, 0x80175200 and, from the third table,
    // 0x80176200.
    put_words(0x801238F4, {0x20000100, 0x20000101, 0x20000102, 0x20000103, 0x20000104});
    put_words(0x801238CC, {0x80175000, 0x80175100, 0x80175200, 0x80175300, 0x80175400});
    put_words(0x801238E0, {0x80176000, 0x80176100, 0x80176200, 0x80176300, 0x80176400});
    poke32(0x80098A58, 0);
    poke8(0x80098788, 0);
  }
  uint32_t state() { return peek8(kEventState + 4); }
  // The next call's store to the scripted pad.
  void pad_is(uint32_t buttons) { expect_effect(kPad, 2, {{0, 2, buttons}}); }
  // The player posed at (x, y, z) facing f: the held state 3/1, the pose
  // taken from the event block, and the animation request.
  std::vector<field_value> posed(int32_t x, int32_t y, int32_t z, int32_t f, uint32_t anim) {
    // Callers join more fields to this list where a pose also changes the draw bit, as the long
    // variant's start does.
    return joined({{{8, 1, 3}, {9, 1, 1}, player_bits(189, 0x10), {1096, 1, anim}},
                   player_at(x, y, z), player_angles(0, f, 0)});
  }
  // One frame of an event: its state routine from the table (its own
  // calls are not stated here) changing the event state's `fields`.
  void frame(uint32_t event, const std::vector<field_value>& fields) {
    // The routine is looked up before the call, so it belongs to the state on entry even when that
    // routine moves the event on. An empty `fields` is for a frame that should leave the block as
    // it is.
    const uint32_t table = event == kEvent1 ? 0x801231D4 : 0x80123490;
    expect_calls({{peek32(table + 4 * state()), {kEventState}}});
    expect_effect(kEventState, fields);
    call(event, kEventState);
  }

  // By default the drive is not reading, nothing is skipped, the player is held and the pool has a
  // work to give.
  bool reading_ = false;
  bool skip_ = false;
  bool held_ = true;
  uint32_t free1444_ = kNew;
};

// The step goes from 0 to 2 in the first frame, then to 3 and 4, and stays at 4 until
// func_8001D878 answers nonzero. That answer sets state 1 with the step back at 0.
TEST_F(St06StreamTest, FirstEventWaitsForTheDriveWithCameraAndTimersRunning) {
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  // A pattern in the pad word makes the expected store of 0 visible; a pad that was already 0
  // would prove nothing.
  poke16(kPad, 0x5A5A);
  // The camera, path and script set, then the player taken and posed.
  path_is(0x801231F4);
  expect_player(posed(0, -1, -9600, 2048, 48));
  pad_is(0);
  frame(kEvent1, {{12, 4, 0}, {164, 4, 0x80123240}, {10, 1, 0}, {5, 1, 2}});
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  expect_svector(kPlayer + 1080, 0, -1, -9600);
  // Starting from 0x40 shows that the phase is incremented, giving 0x41, and not set to a fixed
  // value.
  poke8(kPlayer + 9, 0x40);
  expect_player({{9, 1, 0x41}});
  frame(kEvent1, {{5, 1, 3}});
  EXPECT_EQ(peek8(kPlayer + 9), 0x41u) << "the held player's phase on by one";
  expect_player({player_bits(189, 0x20)});
  expect_effect(0x800AD146, 2, {{0, 2, 110}});  // the CD audio volume
  frame(kEvent1, {{5, 1, 4}});
  EXPECT_EQ(peek16(0x800AD146), 110u);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x000B000A});
  EXPECT_EQ(peek8(kPlayer + 189) & 0x30, 0x30u);
  for (int i = 0; i < 5; ++i) frame(kEvent1, {});
  EXPECT_EQ(state(), 0u);
  // Three set-up frames and five waiting frames make eight, so this call is made once in every
  // frame, waiting or not.
  EXPECT_EQ(calls_of("func_8001F070").size(), 8u);
  reading_ = true;
  path_is(0x80123250);
  frame(kEvent1, {{5, 1, 0}, {164, 4, 0x80123468}, {4, 1, 1}});
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80123468u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80123250u);
}

// A skip poses the player at the end pose and brings the camera back; a
// normal end does neither. The line waits for the music fade.
TEST_F(St06StreamTest, FirstEventSkipPosesThePlayerANormalEndDoesNot) {
  for (bool skipped : {true, false}) {
    SCOPED_TRACE(skipped);
    // The counts below are per pass, so the calls of the skipped run must not carry over into the
    // normal one.
    import_calls.clear();
    address_calls.clear();
    skip_ = skipped;
    poke8(kEventState + 4, 1);
    poke8(kEventState + 10, 0);
    // The normal run ends through 255 at +8; the skipped run keeps 0 there, so only skip_ can end
    // it.
    poke8(kEventState + 8, skipped ? 0 : 255);
    poke32(kEventState + 164, 0x80172000);
    poke32(0x80172004, 0x801E0100);
    put_words(kPlayer + 1080, {0, 0});
    if (skipped) {
      // The step left behind selects the path through state 2: a skip enters at step 0, which
      // poses the player, while a normal end enters at step 1 and so passes the pose by.
      frame(kEvent1, {{5, 1, 0}, {10, 1, 1}, {4, 1, 2}});
    } else {
      frame(kEvent1, {{5, 1, 1}, {4, 1, 2}});
    }
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(peek8(kEventState + 5), skipped ? 0u : 1u);
    EXPECT_EQ(called().size(), skipped ? 1u : 0u) << "a skip still runs the record";
    if (skipped) expect_player(posed(-1837, -769, 157, 2568, 0));
    frame(kEvent1, {{5, 1, skipped ? 1u : 2u}});
    if (skipped) {
      // Step 1 is shared by both runs, but only the skipped one, with 1 at +10, brings the camera
      // back here.
      camera_mode_is(1);
      frame(kEvent1, {{5, 1, 2}});
      expect_svector(kPlayer + 1080, -1837, -769, 157);
      EXPECT_EQ(peek16(kPlayer + 1090), 2568u);
    } else {
      expect_svector(kPlayer + 1080, 0, 0, 0);
    }
    EXPECT_EQ(calls_of("func_80039820").size(), skipped ? 1u : 0u);
    // While this byte is nonzero, step 2 holds and no line is started; once it is 0, the next
    // frame starts the line and moves to step 3.
    poke8(0x80098788, 1);
    frame(kEvent1, {});
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
    poke8(0x80098788, 0);
    frame(kEvent1, {{5, 1, 3}});
    EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{11});
    frame(kEvent1, {{5, 1, 4}});
    EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{9});
    // The last step clears +0 and leaves state and step as they are.
    poke8(kEventState, 1);
    frame(kEvent1, {{0, 1, 0}});
    EXPECT_EQ(peek8(kEventState), 0u);
  }
}

TEST_F(St06StreamTest, WalkStepHoldsItsButtonsInTheirWindows) {
  // The pad bits come from these two player halfwords, not from constants in the step. Frame 110
  // lies in both windows and gives 0x1020, frame 118 gives 0x1000 and frame 120 gives 0.
  poke16(kPlayer + 292, 0x1000);
  poke16(kPlayer + 298, 0x0020);
  std::vector<uint32_t> held;
  // Running to 125 covers both edges of each window: 0 to 119 for the first button and 105 to 117
  // for the second, ends included.
  for (uint32_t t = 0; t <= 125; ++t) {
    poke32(kStepFrames, t);
    expect_calls(t == 1 ? std::vector<port_test::expected_call>{{"func_80039820"}}
                        : std::vector<port_test::expected_call>{});
    expect_effect(kEventState, {});
    // At 0 the start place (the state bytes left alone), at 1 the camera
    // behind the player; every call the pad word.
    if (t == 0) {
      expect_player(joined({{player_bits(189, 0x10)}, player_at(-2052, -1, -3616),
                            player_angles(0, 2048, 0)}));
    }
    if (t == 1) camera_mode_is(1);
    pad_is((t <= 119 ? 0x1000u : 0) | (t >= 105 && t <= 117 ? 0x20u : 0));
    call(0x80102908, kEventState);
    held.push_back(peek16(kPad));
  }
  for (uint32_t t = 0; t <= 125; ++t) {
    const uint32_t want = (t <= 119 ? 0x1000u : 0) | (t >= 105 && t <= 117 ? 0x20u : 0);
    EXPECT_EQ(held[t], want) << t;
  }
  expect_svector(kPlayer + 1080, -2052, -1, -3616);
  EXPECT_EQ(calls_of("func_80039820").size(), 1u) << "at frame 1";
  EXPECT_TRUE(calls_of("func_8001EC0C").empty());

  // This step also plays the camera path, which the walk step does not, and presses its button
  // from frame 305 on. At 304 it still stores 0 over the pattern.
  for (uint32_t t : {304u, 305u}) {
    poke32(kStepFrames, t);
    poke16(kPad, 0x5A5A);
    expect_calls({{"func_8001EC0C"}});
    expect_effect(kEventState, {});
    pad_is(t >= 305 ? 0x1000u : 0);
    call(0x801028B8, kEventState);
    EXPECT_EQ(peek16(kPad), t >= 305 ? 0x1000u : 0u);
  }
}

// Both camera-only script steps play the camera path and nothing else.
TEST_F(St06StreamTest, CameraStepsOnlyPlayTheCameraPath) {
  for (uint32_t step : {0x80102878u, 0x80102898u}) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    import_calls.clear();
    poke16(kPad, 0x5A5A);
    // At frame 305 the button step above would press, so the untouched pattern shows that these
    // two steps do not write the pad at all.
    poke32(kStepFrames, 305);
    expect_calls({{"func_8001EC0C"}});
    expect_effect(kEventState, {});
    call(step, kEventState);
    ASSERT_EQ(import_calls.size(), 1u);
    EXPECT_EQ(import_calls[0].name, "func_8001EC0C");
    EXPECT_EQ(peek16(kPad), 0x5A5Au);
  }
}

// Flag 1574 beats 1570 and leads to state 4; the other cases go on to state 1. Of 1571 to 1573 the
// highest set flag decides, so 1571 with 1573 gives variant 3. Choosing variant 0 through 1570
// leaves flag 1578 set, whether or not it was set before.
TEST_F(St06StreamTest, SecondEventPicksItsVariantByFlags) {
  const struct {
    const char* what;
    std::vector<uint32_t> flags;
    uint32_t variant, next;
    bool seen_after;
  } cases[] = {
      {"1574 and 1570: the long variant", {1574, 1570}, 4, 4, false},
      {"1570 first time", {1570}, 0, 1, true},
      {"1570 again", {1570, 1578}, 0, 1, true},
      {"1571 and 1573: the last wins", {1571, 1573}, 3, 1, false},
      {"1572", {1572}, 2, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Flags outlive a case, and 1578 is set by the event itself, so the whole range is cleared
    // first.
    for (uint32_t n = 1569; n <= 1578; ++n) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n);
    poke8(kEventState + 4, 0);
    poke8(kEventState + 11, 0);
    // A nonzero step makes its reset to 0 visible.
    poke8(kEventState + 5, 0x77);
    if (c.seen_after) expect_flags({1578});
    frame(kEvent2, {{11, 1, c.variant}, {5, 1, 0}, {4, 1, c.next}});
    EXPECT_EQ(peek8(kEventState + 11), c.variant);
    EXPECT_EQ(state(), c.next);
    EXPECT_EQ(flag(1578), c.seen_after);
  }
  // Until the player is held nothing is picked.
  held_ = false;
  set_flag(1572);
  poke8(kEventState + 4, 0);
  poke8(kEventState + 11, 0x5A);
  frame(kEvent2, {});
  EXPECT_EQ(peek8(kEventState + 11), 0x5Au);
  EXPECT_EQ(state(), 0u);
}

// State 1 requests the stream in step 0 and waits for the drive in step 1, state 2 plays until the
// end or a skip, and state 3 finishes in one frame.
TEST_F(St06StreamTest, SecondEventStreamsItsVariantAndEndsOnASkip) {
  poke8(kEventState + 4, 1);
  poke8(kEventState + 5, 0);
  poke8(kEventState + 11, 2);
  frame(kEvent2, {{5, 1, 1}});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000102});
  frame(kEvent2, {});
  EXPECT_TRUE(calls_of("func_8001EC0C").empty()) << "no camera while waiting for the drive";
  reading_ = true;
  // With both low bits set, the expected 1 shows that hiding the player clears bit 1 and keeps bit
  // 0.
  poke8(kPlayer, 3);
  path_is(0x80175200);
  expect_player({{0, 1, 1}, {8, 2, 3}});  // hidden, state 3/0
  frame(kEvent2, {{164, 4, 0x80176200}, {12, 4, 0}, {10, 1, 0}, {5, 1, 0}, {4, 1, 2}});
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80175200u);
  EXPECT_EQ(peek32(kEventState + 164), 0x80176200u);
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer), 1u);
  // Neither 255 here nor a skip, so the event stays in state 2.
  poke8(kEventState + 8, 0);
  frame(kEvent2, {});
  EXPECT_EQ(state(), 2u);
  skip_ = true;
  frame(kEvent2, {{10, 1, 1}, {5, 1, 0}, {4, 1, 3}});
  EXPECT_EQ(state(), 3u);
  set_flag(1569);
  poke8(kEventState, 1);
  camera_mode_is(1);
  expect_flags({}, {1569});
  frame(kEvent2, {{0, 1, 0}});
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_FALSE(flag(1569));
  EXPECT_EQ(peek8(0x800A395C), 1u);
}

// In the long variant a skip press is only remembered: the cast actor is
// left at its place and the camera comes back behind the player.
TEST_F(St06StreamTest, LongVariantEndsByItsScriptAndReplacesItsActor) {
  // State 4 is entered directly with the variant it belongs to, as the choice by flags would leave
  // it.
  poke8(kEventState + 11, 4);
  poke8(kEventState + 4, 4);
  path_is(0x80175400);
  expect_player(joined({posed(512, -1, 0, 2048, 0), {{0, 1, peek8(kPlayer) & ~2u}}}));
  frame(kEvent2, {{164, 4, 0x80176400}, {12, 4, 0}, {10, 1, 128}, {5, 1, 0}, {4, 1, 5}});
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{26});
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x801234AC});
  EXPECT_EQ(args_of("func_8001F580", 0), std::vector<uint32_t>{96});
  EXPECT_EQ(args_of("func_8001F580", 2), std::vector<uint32_t>{1});
  EXPECT_EQ(peek8(kEventState + 10), 128u);
  EXPECT_EQ(state(), 5u);
  expect_svector(kPlayer + 1080, 512, -1, 0);
  // The 16.16 position of (512, -1, 0); -1 shifted up by 16 bits is 0xFFFF0000.
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{512u << 16, 0xFFFF0000, 0}));
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);

  skip_ = true;
  poke8(kEventState + 8, 0);
  poke32(kEventState + 164, 0x80172000);
  poke32(0x80172004, 0x801E0100);
  // Bit 7 at +10, set when the long variant starts, blocks the skip, and the press only adds bit
  // 0: 128 becomes 129. State 6 still finds that bit when it chooses the camera.
  frame(kEvent2, {{10, 1, 129}});
  EXPECT_EQ(state(), 5u) << "the skip is blocked";
  EXPECT_EQ(peek8(kEventState + 10), 129u);
  poke8(kEventState + 8, 255);
  frame(kEvent2, {{10, 1, 129}, {5, 1, 0}, {4, 1, 6}});
  EXPECT_EQ(state(), 6u);

  fill_pattern(kWork, 1444);
  fill_pattern(kNew, 1444);
  poke8(kNew + 1, 0);    // the handed work's slot byte and the header
  poke32(kNew + 12, 0);  // word its allocator clears
  // func_8001EAE8 is only recorded in these tests and fills no cast table, so the actor is entered
  // in slot 0 by hand.
  poke32(kCastSlots, kWork);
  // The odd facing must become 0, and the byte at +164 must turn up at +12 of the new work.
  poke16(kWork + 86, 777);
  poke8(kWork + 164, 0x42);
  poke8(kEventState, 1);
  // A skip was pressed: the player drawn, the cast actor left at the end
  // place facing 0, and a class-13 work in its stead with no life.
  camera_mode_is(1);
  expect_player({player_bits(0, 2)});
  expect_flags({}, {1569});
  expect_effect(kWork, 1444, {{20, 2, 512}, {22, 2, uint16_t(-1200)}, {24, 2, 2048},
                              {28, 4, 512u << 16}, {32, 4, uint32_t(-1200) << 16},
                              {36, 4, 2048u << 16}, {86, 2, 0}});
  // The pattern around these fields exposes a stray store. The byte 0x42 at +12 and the 1 at +15
  // go into a header word that was cleared, so its four bytes read 0x42, 0, 0, 1.
  expect_effect(kNew, 1444, {{0, 1, 1}, {2, 1, 13}, {3, 1, 0}, {4, 1, 1}, {12, 1, 0x42},
                             {15, 1, 1}, {20, 2, 512}, {22, 2, uint16_t(-1200)}, {24, 2, 2048},
                             {28, 4, 512u << 16}, {32, 4, uint32_t(-1200) << 16},
                             {36, 4, 2048u << 16}, {86, 2, 0}, {110, 2, 0}, {176, 2, 0}});
  frame(kEvent2, {{0, 1, 0}});
  expect_svector(kWork + 20, 512, -1200, 2048);
  EXPECT_EQ(calls_of("func_80039820").size(), 1u);
  // With bit 0 set at +10 the camera comes back through func_80039820, and the stored camera is
  // not used.
  EXPECT_TRUE(calls_of("func_8003A264").empty());
  EXPECT_EQ(bytes(kNew, 5), (std::vector<uint8_t>{1, 0, 13, 0, 1}));
  EXPECT_EQ(bytes(kNew + 12, 4), (std::vector<uint8_t>{0x42, 0, 0, 1}));
  EXPECT_EQ(peek_s32(kNew + 36), 2048 * 65536);
  expect_svector(kNew + 20, 512, -1200, 2048);
  EXPECT_EQ(peek16(kNew + 86), 0u);
  EXPECT_EQ(args_of("func_8005D620", 0), std::vector<uint32_t>{kNew});
  EXPECT_EQ(args_of("func_8005D620", 3), std::vector<uint32_t>{80});
  EXPECT_EQ(args_of("func_8005D620", 4), std::vector<uint32_t>{0x00305880});
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(peek8(kEventState), 0u);
}

// Called alone with no work to be had, the replacement returns 1 after the single pool request and
// does not reach func_8005D620.
TEST_F(St06StreamTest, ReplacementFailsWithAFullPoolAndTheActorIsStillReleased) {
  free1444_ = 0;
  expect_calls({{"func_80031498"}});
  EXPECT_EQ(call(0x801188E4, kWork), 1u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  poke8(kEventState + 4, 6);
  // Bit 7 without bit 0 is the long variant ending with no skip pressed, which takes the other
  // camera branch.
  poke8(kEventState + 10, 0x80);
  poke32(kCastSlots, kWork);
  poke8(kEventState, 1);
  camera_mode_is(1);
  expect_flags({}, {1569});
  frame(kEvent2, {{0, 1, 0}});
  EXPECT_EQ(calls_of("func_8003A264").size(), 1u) << "no skip pressed: the stored camera";
  // The pool is still empty here, so releasing the old actor does not depend on getting a new one.
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{kWork});
}

}  // namespace st06_stream_events_test
