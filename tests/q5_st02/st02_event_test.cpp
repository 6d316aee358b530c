// Stage 02's event and small objects: the event from the player's hold to
// the request for stage 03, its set-up, tint and shake; the slide-and-turn
// sums, the dive's trails, the variant model's binding, the 80-byte drop
// and the puffs.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"

namespace st02_event_test {

constexpr uint32_t kEventSetup = 0x80101B2C;
constexpr uint32_t kEventMain = 0x80101CC0;
constexpr uint32_t kSlideTurnStep = 0x801020B0;
constexpr uint32_t kDiveDrop = 0x80102538;
constexpr uint32_t kDiveRun = 0x8010262C;
constexpr uint32_t kDiveMain = 0x801026E8;
constexpr uint32_t kVariantStep = 0x80102914;
constexpr uint32_t kPuffFade = 0x80104184;
constexpr uint32_t kPuffMain = 0x801043E8;
constexpr uint32_t kObj80Spawn = 0x80105C28;
constexpr uint32_t kScratch72 = 0x800A3B40 + 72 * 10;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kScript = 0x8010738C;
constexpr uint32_t kFadeWord = 0x80098A72;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kCameraPointX = 0x800BC7D0, kCameraPointY = 0x800BC7D4;
constexpr uint32_t kShakeMode = 0x8010A5E0;
constexpr uint32_t kTintOn = 0x8010A5E4;
constexpr uint32_t kScreenFx = 0x8010A5D4;
constexpr uint32_t kStep = 0x801E0100;

constexpr uint32_t kWork = 0x8009F108;  // a 960-byte work
constexpr uint32_t kPuff = 0x800A3B40;  // a 72-byte work
constexpr uint32_t kEmitter = kPuff + 72;
constexpr uint32_t kDrop = 0x800BF118;  // an 80-byte work
constexpr uint32_t kEve = 0x800A2D08;   // the event works

class St02EventTest : public st02_fixture::St02Test {
 protected:
  St02EventTest() {
    load(&q5_st02::kModule);
    screen_globals_written();
    request_written();
    // The camera path word and the camera point's x and y words the shake
    // writes; the player's flags byte (hidden for the event, then shown).
    also_writes(0x800BC7F0, 4);
    also_writes(kCameraPointX, 4);
    also_writes(kCameraPointY, 4);
    also_writes(kPlayer, 1);
    // The fade stand-in's store of the fade halfword; the tint's two
    // primitives a frame, at entry +116 of the test's environment, for up
    // to six frames.
    also_writes(kFadeWord, 2);
    primitives_written(0x801C0000, 116, 0x801A0000, 6 * 80);
    for (const char* quiet :
         {"func_8001D58C", "func_8001D494", "func_8001E6C0", "func_8001EAE8", "func_8001EC0C",
          "func_80042314", "func_8001DDE4", "func_80030150", "func_8002F9C4", "func_800322A8",
          "func_80031988", "RotMatrixY"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80017C30", [this](const port_test::import_call&) {
      poke16(kFadeWord, 1);
      return 0u;
    });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 1u; });
    // The allocators' answers, each work as the allocator hands it out.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      return handed(endless72 ? kScratch72 : next(works72));
    });
    answer_import("rand", [](const port_test::import_call&) { return 0u; });
    // The turned offset of a class-7 effect: by the identity the turn
    // stand-in leaves, the offset itself; its z recorded (the 80-byte
    // drop's own turn is not an effect).
    answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
      if (c.args[2] != kDrop + 56) spawned_z.push_back(peek16(c.args[1] + 4));
      for (uint32_t i = 0; i < 6; i += 2) poke16(c.args[2] + i, peek16(c.args[1] + i));
      return 0u;
    });
    answer_import("func_800316BC", [this](const port_test::import_call&) { return handed(next(eve_works)); });
    answer_import("func_80031734", [this](const port_test::import_call&) { return handed(next(works80)); });
    by_address = [](const port_test::address_call&) { return 0u; };
  }
  uint32_t handed(uint32_t w) {
    if (w) as_allocated(w, false);
    return w;
  }
  // A work's header as the allocator hands it out, with the fields its
  // maker writes over it.
  static std::vector<field_value> allocated(const std::vector<field_value>& made) {
    return merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}}, made});
  }
  static uint32_t next(std::deque<uint32_t>& q) {
    if (q.empty()) return 0;
    const uint32_t w = q.front();
    q.pop_front();
    return w;
  }
  // The z offsets of the class-7 effects spawned at a work.
  std::vector<uint32_t> spawns() const { return spawned_z; }
  uint32_t step() { return peek8(kEvent + 4); }
  // One frame of the event making exactly `calls`.
  void frame(std::vector<port_test::expected_call> calls) {
    expect_calls(std::move(calls));
    call(kEventMain, kEvent);
  }
  // The event's timers (the main executable's func_8001F070, tested where
  // it lies) count in e+16..e+31 every frame it plays: the event state's
  // whole effect is not these cases' to state; their asserts check the
  // step byte, the counter and the request.
  void timers_run() {
    effects_not_stated("the main executable's event timers write the event state every frame");
  }
  // One effect of the class-7 trail: a work, the jitter's two draws, the
  // offset turned by the heading.
  static void trail(std::vector<port_test::expected_call>& calls, uint32_t heading) {
    calls.insert(calls.end(), {{"func_80031618"},
                               {"rand"},
                               {"rand"},
                               {"RotMatrixY", {heading, port_test::any_word}},
                               {"ApplyMatrixSV"}});
  }

  // A class-7 effect, as the allocator hands it out, at the work's integer
  // position plus the offset (x, y, z) (jitter 0, the identity turn), its
  // subtype s.
  std::vector<field_value> effect_at(uint32_t w, int32_t x, int32_t y, int32_t z, uint32_t s) {
    return allocated({{0, 1, 1},
                      {2, 1, 7},
                      {3, 1, s},
                      {12, 1, 7},
                      {13, 1, 0},
                      {28, 2, uint32_t(x + peek_s16(w + 30)) & 0xFFFF},
                      {30, 2, uint32_t(y + peek_s16(w + 34)) & 0xFFFF},
                      {32, 2, uint32_t(z + peek_s16(w + 38)) & 0xFFFF}});
  }

  std::deque<uint32_t> works72, eve_works, works80;
  bool endless72 = false;
  std::vector<uint32_t> spawned_z;
};

// Hold (the player hidden), the CD read, the drive's report and 20 frames,
// the fade-in; the set-up and the end test wait in the same frame for that
// fade; then the script plays.
TEST_F(St02EventTest, TheEventRunsFromTheHoldToThePlay) {
  event_started(40);
  poke8(kPlayer, 0x87);
  put_words(kScript, {0x00640000, kStep, 0x0000FFFF, 0});
  timers_run();
  frame({{"func_80042238", {kPlayer}}});
  frame({{"func_8001D58C", {0x20000004}}});
  EXPECT_EQ(peek8(kPlayer), 0x84u);
  EXPECT_EQ(calls_of("func_8001D58C")[0].args[0], 0x20000004u);
  frame({{"func_8001D878"}});
  EXPECT_EQ(peek32(kEvent + 12), 20u);
  for (int i = 0; i < 19; ++i) frame({});
  EXPECT_EQ(step(), 3u);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  frame({{"func_80017C30", {2}}});
  EXPECT_EQ(step(), 4u);
  ASSERT_EQ(calls_of("func_80017C30").size(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 2u);
  // The set-up (the camera, the five cast records, the screen effect, the
  // spawner and four event works; none free), then the play in the same
  // frame: the end test waits for the fade-in.
  std::vector<port_test::expected_call> set_up{{"func_8001E6C0", {0, 0, 0}}};
  for (uint32_t r : {0x80107328u, 0x8010733Cu, 0x80107350u, 0x80107364u, 0x80107378u})
    set_up.push_back({"func_8001EAE8", {r}});
  set_up.push_back({"func_80031618"});
  for (int k = 0; k < 5; ++k) set_up.push_back({"func_800316BC"});
  set_up.insert(set_up.end(), {{kStep, {kEvent}}, {"func_8001EC0C"}, {"func_8001F070"}});
  frame(set_up);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(peek32(kEvent + 164), kScript);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 5u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStep}) << "the play in the set-up's frame";
  EXPECT_EQ(calls_of("func_80017C30").size(), 1u) << "no end test while the fade-in runs";
}

// A skip in step 5 starts the type-10 fade and still plays that frame; the
// request for stage 03 room 01 follows on the first frame after the fade.
TEST_F(St02EventTest, ASkipFadesOutThenRequestsStage03) {
  event_started(40);
  poke8(kEvent + 4, 5);
  poke32(kEvent + 164, kScript);
  put_words(kScript, {0x00640000, kStep});
  poke16(0x800C0C2A, 0x0008);  // START pressed
  poke8(0x800C1B6A, 1);        // every event may be skipped
  set_flag(1536, true);
  set_flag(0, true);
  poke8(kPlayer, 0x84);
  fill(kRequest, 28, 0xEE);
  timers_run();
  const std::vector<port_test::expected_call> play{
      {kStep, {kEvent}}, {"func_8001EC0C"}, {"func_8001F070"}};
  std::vector<port_test::expected_call> skipped{{"func_8001DE84"}, {"func_80017C30", {10}}};
  skipped.insert(skipped.end(), play.begin(), play.end());
  frame(skipped);
  EXPECT_EQ(step(), 6u);
  ASSERT_EQ(calls_of("func_80017C30").size(), 1u);
  EXPECT_EQ(calls_of("func_80017C30")[0].args[0], 10u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStep});
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(peek32(kEvent + 16), 1u) << "the timers ran";
  for (int i = 0; i < 3; ++i) frame(play);
  EXPECT_EQ(peek8(kEvent), 1u);
  EXPECT_EQ(peek8(kRequest + 20), 0xEEu);
  poke16(kFadeWord, 0);
  std::vector<port_test::expected_call> ending = play;
  ending.insert(ending.end(), {{"Sce_flag_off", {1536}},
                               {"Sce_flag_off", {0}},
                               {"func_8001D494", {0, 1}},
                               {"func_80042314", {kPlayer}}});
  frame(ending);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(bytes(kRequest + 8, 18),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 2, 0, 3, 1, 2,
                                  0xFF}));
  EXPECT_FALSE(flag(1536));
  EXPECT_FALSE(flag(0));
  EXPECT_EQ(peek8(kPlayer), 0x85u);
  ASSERT_EQ(calls_of("func_8001D494").size(), 1u);
  EXPECT_EQ(calls_of("func_8001D494")[0].args[1], 1u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
}

// The tint each frame it is on; the shake by its mode: 0 centres y, 1
// takes y from four offsets, 2 x from two (y left as it was), others
// nothing.
TEST_F(St02EventTest, TheShakeAndTintFollowTheirGlobals) {
  answer_import("SetDrawMode", [](const port_test::import_call&) { return 0u; });
  put_words(0x801074B4, {0x00020001, 0x00040003, 0x00060005});
  poke32(0x1F800070, 0x801A0000);
  poke32(0x80098934, 0x801C0000);
  struct {
    uint8_t mode;
    uint16_t frame;
    uint32_t x, y;
  } cases[] = {{0, 3, 0xAAAA, 0}, {1, 2, 0xAAAA, 0x30000}, {1, 7, 0xAAAA, 0x40000},
               {2, 5, 0x60000, 0xBBBB}, {2, 4, 0x50000, 0xBBBB}, {3, 1, 0xAAAA, 0xBBBB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " frame " << c.frame);
    event_started(40);
    poke8(kEvent + 4, 6);
    poke8(kEvent + 8, 255);
    poke32(kEvent + 164, kScript);
    poke16(kFadeWord, 1);
    poke8(kShakeMode, c.mode);
    poke16(kFrameCounter, c.frame);
    poke32(kCameraPointX, 0xAAAA);
    poke32(kCameraPointY, 0xBBBB);
    poke8(kTintOn, c.mode == 1 ? 1 : 0);
    import_calls.clear();
    timers_run();
    // No script record to run (e+8 255); the tint's draw mode (blend mode
    // byte 0) after the camera path, its primitive 40 bytes into the frame's.
    std::vector<port_test::expected_call> calls{{"func_8001EC0C"}};
    if (c.mode == 1) calls.push_back({"SetDrawMode", {peek32(0x1F800070) + 40, 0, 0, 15, 0}});
    calls.push_back({"func_8001F070"});
    poke8(0x8010A5F4, 0);
    frame(calls);
    EXPECT_EQ(peek32(kCameraPointX), c.x);
    EXPECT_EQ(peek32(kCameraPointY), c.y);
    EXPECT_EQ(calls_of("SetDrawMode").size(), c.mode == 1 ? 1u : 0u);
  }
}

// The set-up skips the works it cannot get and marks the others.
TEST_F(St02EventTest, TheSetUpMakesItsWorksAndSkipsMissingOnes) {
  works72 = {kPuff};
  eve_works = {kEve, 0, kEve + 36, 0, kEve + 72};
  poke32(kScreenFx, 0x12345678);
  poke8(kShakeMode, 2);
  std::vector<port_test::expected_call> calls{{"func_8001E6C0", {0, 0, 0}}};
  for (uint32_t r : {0x80107328u, 0x8010733Cu, 0x80107350u, 0x80107364u, 0x80107378u})
    calls.push_back({"func_8001EAE8", {r}});
  calls.push_back({"func_80031618"});
  for (int k = 0; k < 5; ++k) calls.push_back({"func_800316BC"});
  expect_calls(calls);
  expect_effect(kEvent, {{164, 4, kScript}});
  // The camera path, the screen-effect work (at 80, 64, +12 and +13 1,
  // class 1), the scene models' spawner (class 6, kept) and the class-4
  // works of the EVE_WORKs given (subtypes 11 and 13; 10 and 12 found
  // none), no shake.
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80106C30}});
  expect_effect(kScreenFx, 4, {{0, 4, kPuff}});
  expect_effect(kShakeMode, 1, {{0, 1, 0}});
  // Each as the allocator hands it out (run flags 3), the kept bit set
  // over its run flags.
  expect_effect(kPuff, allocated({{28, 4, 0x00400050}, {12, 2, 0x0101}, {2, 1, 1}, {0, 1, 1}}));
  expect_effect(kEve, allocated({{15, 1, 0}, {2, 1, 6}, {0, 1, 1}, {6, 1, 0x23}}));
  expect_effect(kEve + 36, allocated({{2, 2, 0x0B04}, {0, 1, 1}, {6, 1, 0x23}}));
  expect_effect(kEve + 72, allocated({{2, 2, 0x0D04}, {0, 1, 1}, {6, 1, 0x23}}));
  call(kEventSetup, kEvent);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80106C30u);
  std::vector<uint32_t> recs;
  for (const port_test::import_call& c : calls_of("func_8001EAE8")) recs.push_back(c.args[0]);
  EXPECT_EQ(recs, (std::vector<uint32_t>{0x80107328, 0x8010733C, 0x80107350, 0x80107364, 0x80107378}));
  EXPECT_EQ(peek32(kScreenFx), kPuff);
  EXPECT_EQ(bytes(kPuff, 4), (std::vector<uint8_t>{1, 0x80, 1, 0}));
  EXPECT_EQ(peek16(kPuff + 12), 0x0101u);
  EXPECT_EQ(peek32(kPuff + 28), 0x00400050u);
  EXPECT_EQ(bytes(kEve, 4), (std::vector<uint8_t>{1, 0xC0, 6, 0}));
  EXPECT_EQ(peek8(kEve + 6), 0x23u);
  EXPECT_EQ(bytes(kEve + 36, 4), (std::vector<uint8_t>{1, 0xC1, 4, 11}));
  EXPECT_EQ(bytes(kEve + 72, 4), (std::vector<uint8_t>{1, 0xC2, 4, 13}));
  EXPECT_EQ(peek8(kShakeMode), 0u);
  EXPECT_EQ(peek32(kEvent + 164), kScript);

  // No 72-byte work: the screen-effect word keeps what it held.
  poke32(kScreenFx, 0x12345678);
  expect_calls(calls);
  expect_effect(kEvent, {{164, 4, kScript}});
  expect_effect(kScreenFx, 4, {});
  call(kEventSetup, kEvent);
  EXPECT_EQ(peek32(kScreenFx), 0x12345678u);
}

struct sum_case {
  uint32_t offset;
  int32_t before, after;
};

// Each sum truncates toward zero; a sum out of range gives -2^31.
TEST_F(St02EventTest, TheSlideSumsTruncateTowardZero) {
  const sum_case cases[] = {
      {68, -100000, -63591}, {68, 100000, 136408},  // +36409 below zero, +36408 above
      {76, 100000, 6793},    {76, -100000, -193206},
      {72, 0x7FFF0000, INT32_MIN}, {28, INT32_MIN + 1000, INT32_MIN},
      {28, 0, -233016},
  };
  for (const sum_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "+" << c.offset << " from " << c.before);
    put_words(kWork + 28, {0, 0, 0});
    put_words(kWork + 68, {0, 0, 0});
    poke8(kWork + 12, 9);
    poke32(kWork + c.offset, uint32_t(c.before));
    // The other three sums from 0, truncated toward zero; the counter down.
    std::vector<field_value> effect{{12, 1, 8}};
    for (const auto& [offset, from_zero] : {std::pair{28u, -233016}, std::pair{68u, 36408},
                                            std::pair{72u, 279620}, std::pair{76u, -93206}})
      effect.push_back({offset, 4, uint32_t(offset == c.offset ? c.after : from_zero)});
    expect_effect(kWork, effect);
    call(kSlideTurnStep, kWork);
    EXPECT_EQ(peek_s32(kWork + c.offset), c.after);
  }
}

// The drop trails on the counts 70->71 .. 98->99, drops the 80-byte work at
// 90 and runs on at 100 with 50; the run trails at 50, 48, .. 2 and moves
// on after 1 -> 0.
TEST_F(St02EventTest, TheDiveTrailsFrom70To100ThenFrom50To0) {
  works80 = {kDrop};
  endless72 = true;
  poke8(kWork + 10, 1);
  poke8(kWork + 12, 0);
  // At (256, -200, 700), 16.16.
  const uint32_t y0 = uint32_t(-200) << 16, z0 = 700u << 16;
  put_words(kWork + 28, {256u << 16, y0, z0});
  poke16(kWork + 86, 256);  // the heading the trails and the drop turn by
  int frames = 0;
  std::vector<int> trail_frames;
  while (peek8(kWork + 10) == 1 && frames < 200) {
    const size_t before = spawns().size();
    // Count old -> new: three trails from 70 on when old is even, the drop
    // at 90, 50 and the run at 100; every frame 160 on in z and 10 in y.
    const uint32_t old_count = uint32_t(frames), count = old_count + 1;
    std::vector<port_test::expected_call> calls;
    if (count >= 70 && old_count % 2 == 0)
      for (int k = 0; k < 3; ++k) trail(calls, 256);
    if (count == 90)
      calls.insert(calls.end(), {{"func_80031734"},
                                 {"RotMatrixY", {256, port_test::any_word}},
                                 {"ApplyMatrixSV", {port_test::any_word, port_test::any_word, kDrop + 56}}});
    expect_calls(calls);
    std::vector<field_value> effect{{12, 1, count == 100 ? 50 : count},
                                    {36, 4, z0 + count * 0x00A00000u},
                                    {32, 4, y0 + count * 0x000A0000u}};
    if (count == 100) effect.push_back({10, 1, 2});
    expect_effect(kWork, effect);
    // The trail's last effect of the frame, from the place before the
    // move; the drop: class 13 at (0, 500, 600) from there, grey.
    if (count >= 70 && old_count % 2 == 0) expect_effect(kScratch72, effect_at(kWork, 100, 500, 400, 0));
    if (count == 90)
      expect_effect(kDrop, allocated({{0, 1, 1}, {2, 1, 13},
                                      {56, 2, uint32_t(peek_s16(kWork + 30)) & 0xFFFF},
                                      {58, 2, uint32_t(500 + peek_s16(kWork + 34)) & 0xFFFF},
                                      {60, 2, uint32_t(600 + peek_s16(kWork + 38)) & 0xFFFF},
                                      {64, 4, 0x00808080}}));
    call(kDiveDrop, kWork);
    ++frames;
    if (spawns().size() != before) trail_frames.push_back(int(peek8(kWork + 12)));
    if (frames == 90) {
      EXPECT_EQ(calls_of("func_80031734").size(), 1u);
    }
  }
  EXPECT_EQ(frames, 100);
  EXPECT_EQ(peek8(kWork + 12), 50u);
  EXPECT_EQ(trail_frames.size(), 15u);
  EXPECT_EQ(trail_frames.front(), 71);
  EXPECT_EQ(trail_frames.back(), 99);
  EXPECT_EQ(spawns().size(), 45u);
  EXPECT_EQ(spawns()[0], 400u);
  EXPECT_EQ(peek32(kWork + 36), z0 + 100u * 0x00A00000u);
  EXPECT_EQ(peek32(kWork + 32), y0 + 100u * 0x000A0000u);

  spawned_z.clear();
  frames = 0;
  while (peek8(kWork + 10) == 2 && frames < 200) {
    // Count old -> old - 1; 160 on in z every frame; three trails when old
    // is even; after 1 the run ends.
    const uint32_t old_count = 50u - uint32_t(frames);
    std::vector<port_test::expected_call> calls;
    if (old_count != 1 && old_count % 2 == 0)
      for (int k = 0; k < 3; ++k) trail(calls, 256);
    expect_calls(calls);
    std::vector<field_value> effect{{12, 1, old_count - 1},
                                    {36, 4, z0 + (100u + uint32_t(frames) + 1) * 0x00A00000u}};
    if (old_count == 1) effect.push_back({10, 1, 3});
    expect_effect(kWork, effect);
    // The trail's last effect, from the place after the frame's move in z.
    if (old_count != 1 && old_count % 2 == 0) {
      expect_effect(kScratch72, effect_at(kWork, 100, 500, 300 + 160, 0));
    }
    call(kDiveRun, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 50);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(spawns().size(), 75u);
  EXPECT_EQ(spawns()[0], 300u);
}

// The dive's main: its step, then on every 4th frame the two wing trails,
// before the angles and the position.
TEST_F(St02EventTest, TheDiveMainTrailsOnEveryFourthFrame) {
  const uint32_t kNop = 0x801E0300;
  poke32(0x801074F4 + 4 * 3, kNop);
  poke8(kWork + 10, 3);
  endless72 = true;
  for (uint16_t frame : {0, 1, 2, 3, 7, 8}) {
    address_calls.clear();
    spawned_z.clear();
    poke16(kFrameCounter, frame);
    // The angle accumulators' integer halves (100, 300, -50); the heading
    // the trail turns by is the one before the copy.
    put_halves(kWork + 70, {100, 0, 300, 0, -50});
    poke16(kWork + 86, 300);
    const bool trails = (frame & 3) == 3;
    std::vector<port_test::expected_call> calls{{kNop, {kWork}}};
    if (trails)
      for (int k = 0; k < 2; ++k) trail(calls, 300);
    calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
    expect_calls(calls);
    expect_effect(kWork, {{84, 2, 100}, {86, 2, 300}, {88, 2, 0xFFCE}});
    // The second wing's trail is the last effect: (-400, -100, 200), subtype 1.
    if (trails) expect_effect(kScratch72, effect_at(kWork, -400, -100, 200, 1));
    call(kDiveMain, kWork);
    EXPECT_EQ(spawns(), trails ? (std::vector<uint32_t>{0, 200}) : std::vector<uint32_t>{}) << frame;
    EXPECT_EQ(address_calls[0].address, kNop);
  }
}

// A variant is bound only when byte +12 differs from the one bound last.
TEST_F(St02EventTest, TheVariantModelBindsOnlyAChangedVariant) {
  for (const auto& [want, bound, binds] : {std::tuple{2, 2, 0u}, std::tuple{3, 2, 1u}, std::tuple{0, 255, 1u}}) {
    import_calls.clear();
    poke8(kWork + 12, want);
    poke8(kWork + 13, bound);
    if (binds)
      expect_calls({{"func_8002F9C4", {kWork, kWork + 12}}, {"func_800322A8", {kWork, 0, 0}}});
    expect_effect(kWork, {{13, 1, uint32_t(want)}});
    call(kVariantStep, kWork);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), binds);
    EXPECT_EQ(peek8(kWork + 13), uint32_t(want));
    if (binds) {
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 12);
    }
  }
}

// The drop: class 13 at the work's position plus the offset turned by its
// heading, from an identity matrix; nothing without a free work.
TEST_F(St02EventTest, TheDropLiesAtTheTurnedOffset) {
  works80 = {kDrop};
  poke16(kWork + 86, 1024);
  put_words(kWork + 28, {0x00100000, 0xFFF00000, 0x01000000});  // 16, -16, 256
  std::vector<uint16_t> matrix;
  answer_import("RotMatrixY", [&](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 9; ++i) matrix.push_back(uint16_t(peek16(c.args[1] + 2 * i)));
    EXPECT_EQ(c.args[0], 1024u);
    return 0u;
  });
  answer_import("ApplyMatrixSV", [this](const port_test::import_call& c) {
    EXPECT_EQ(peek16(c.args[1]), 0u);
    EXPECT_EQ(peek16(c.args[1] + 2), 500u);
    EXPECT_EQ(peek16(c.args[1] + 4), 600u);
    poke16(c.args[2], 600);  // a quarter turn takes z onto x
    poke16(c.args[2] + 2, 500);
    poke16(c.args[2] + 4, 0);
    return 0u;
  });
  expect_calls({{"func_80031734"},
                {"RotMatrixY", {1024, port_test::any_word}},
                {"ApplyMatrixSV", {port_test::any_word, port_test::any_word, kDrop + 56}}});
  expect_effect(kWork, {});
  // Class 13, alive, the turned offset (600, 500, 0) at (16, -16, 256), grey.
  expect_effect(kDrop, allocated({{0, 1, 1}, {2, 1, 13}, {56, 2, 616}, {58, 2, 484},
                                  {60, 2, 256}, {64, 4, 0x00808080}}));
  call(kObj80Spawn, kWork, 0u, 500u, 600u);
  EXPECT_EQ(matrix, (std::vector<uint16_t>{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}));
  EXPECT_EQ(bytes(kDrop, 4), (std::vector<uint8_t>{1, 0xE0, 13, 0}));
  EXPECT_EQ(peek_s16(kDrop + 56), 616);
  EXPECT_EQ(peek_s16(kDrop + 58), 484);
  EXPECT_EQ(peek_s16(kDrop + 60), 256);
  EXPECT_EQ(peek32(kDrop + 64), 0x00808080u);
  EXPECT_EQ(calls_of("ApplyMatrixSV").size(), 1u);
  expect_calls({{"func_80031734"}});
  call(kObj80Spawn, kWork, 0u, 500u, 600u);
  EXPECT_EQ(calls_of("ApplyMatrixSV").size(), 1u) << "no free work";
}

struct puff_case {
  const char* what;
  uint8_t count, emitter_state;
  uint8_t count_after, state_after;
  uint32_t colour;
};

// The puff darkens by one a frame; at 0 or once its emitter ends it goes
// black and moves on; it grows and rises every frame.
TEST_F(St02EventTest, ThePuffFadesUntilItsCountOrEmitterEnds) {
  const puff_case cases[] = {
      {"counting", 9, 1, 8, 1, 0x2E080808},
      {"the count runs out", 1, 1, 0, 2, 0x2E000000},
      {"the emitter ends", 9, 2, 0, 2, 0x2E000000},
  };
  for (const puff_case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kPuff, 72);
    poke8(kPuff + 8, 1);
    poke8(kPuff + 13, c.count);
    poke8(kPuff + 15, 3);
    poke16(kPuff + 30, 100);
    poke16(kPuff + 36, 10);
    poke16(kPuff + 40, uint16_t(-2));
    poke32(kPuff + 44, kEmitter);
    poke8(kEmitter + 8, c.emitter_state);
    expect_effect(kPuff, {{13, 1, c.count_after},
                          {8, 1, c.state_after},
                          {24, 4, c.colour},
                          {36, 2, 13},
                          {30, 2, 98}});
    call(kPuffFade, kPuff);
    EXPECT_EQ(peek8(kPuff + 13), c.count_after);
    EXPECT_EQ(peek8(kPuff + 8), c.state_after);
    EXPECT_EQ(peek32(kPuff + 24), c.colour);
    EXPECT_EQ(peek16(kPuff + 36), 13u);
    EXPECT_EQ(peek16(kPuff + 30), 98u);
  }
}

// Subtype 1 runs its state's routine; an emitter is released in state 2
// and otherwise counts toward its next puff.
TEST_F(St02EventTest, ThePuffClassRoutineTellsPuffsFromEmitters) {
  const uint32_t kStateRoutine = 0x801E0400;
  poke32(0x80107AB8 + 4, kStateRoutine);
  struct {
    uint8_t subtype, state;
    bool runs_state, released;
    uint8_t counter_after;
  } cases[] = {{1, 1, true, false, 3}, {0, 0, false, false, 4}, {2, 1, false, false, 4},
               {0, 2, false, true, 3}};
  for (const auto& c : cases) {
    address_calls.clear();
    import_calls.clear();
    poke8(kPuff + 3, c.subtype);
    poke8(kPuff + 8, c.state);
    poke8(kPuff + 11, 3);
    if (c.runs_state) expect_calls({{kStateRoutine, {kPuff}}});
    if (c.released) expect_calls({{"func_80031988", {kPuff}}});
    expect_effect(kPuff, {{11, 1, c.counter_after}});
    call(kPuffMain, kPuff);
    EXPECT_EQ(called(), c.runs_state ? std::vector<uint32_t>{kStateRoutine} : std::vector<uint32_t>{});
    EXPECT_EQ(calls_of("func_80031988").size(), c.released ? 1u : 0u);
    EXPECT_EQ(peek8(kPuff + 11), c.counter_after);
  }
}

// Event step values past the last (6) do nothing: no call, and the event
// state keeps every byte.
TEST_F(St02EventTest, StepsPastTheLastDoNothing) {
  for (uint32_t step : {7u, 8u, 255u}) {
    SCOPED_TRACE(step);
    expect_unchanged(
        kEvent, 168, [&] { poke8(kEvent + 4, step); }, {}, [&] { call(kEventMain, kEvent); });
  }
}

}  // namespace st02_event_test
