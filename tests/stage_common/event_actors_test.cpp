// The event actors and texture animations of stages 03 and 13: the sprite
// frame animator's lists, the checkpoint and resting actors' sequences,
// and the five-channel texture-cell work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace event_actors_test {

namespace {

constexpr uint32_t kActor = 0x8009CF88;
constexpr uint32_t kCells = 0x800A2D08;  // an event work
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kSheetFrames = 0x801E7000;  // the sheet's 8-byte frame records
constexpr uint32_t kList = 0x801E4000;
constexpr uint32_t kResourceA = 0x801E8000;
constexpr uint32_t kResourceB = 0x801E9000;
constexpr uint32_t kWindowTop = 0x80098A5B;

struct actor_copy {
  const port::module_def* module;
  uint32_t anims, frame_select, frames, lists, base_u, entries, resources;
  uint32_t ready_run, rest_run, anim_step, cells_init, cells_run;
};
const actor_copy kSt03{&q5_st03::kModule, 0x8011C8C0, 0x8011C910, 0x8011C810, 0x8011C914,
                       0x8011CA38, 0x8011CA4C, 0x8011CA54, 0x801138D8, 0x80114140,
                       0x80113A30, 0x80113DB8, 0x80113EA4};
const actor_copy kSt13{&q5_st13::kModule, 0x80118A98, 0x80118AE8, 0x801189E8, 0x80118AEC,
                       0x80118C10, 0x80118C24, 0x80118C2C, 0x8011417C, 0x801149E4,
                       0x801142D4, 0x8011465C, 0x80114748};
const actor_copy kSt1b{&q5_st1b::kModule, 0x80113CAC, 0x80113CFC, 0x80113BFC, 0x80113D00,
                       0x80113E24, 0x80113E38, 0x80113E40, 0x8010B9DC, 0x8010C244,
                       0x8010BB34, 0x8010BEBC, 0x8010BFA8};

class EventActorsTest : public port_test::StageLibraryTest {
 protected:
  EventActorsTest() : StageLibraryTest({&q5_st03::kModule, &q5_st13::kModule, &q5_st1b::kModule}) {
    // The actors hold the player (state bytes, the word +12, the pose byte).
    writes_player_state();
    writes_player_hold();
    writes_player_talk_target();
    // The sheet record: its frame records are kSheetFrames.
    answer_import("func_8002DC84", [this](const port_test::import_call& c) {
      fill(c.args[0], 16, 0);
      poke32(c.args[0] + 8, kSheetFrames);
      sheet_requests.push_back({c.args[1], c.args[2], c.args[3]});
      return 0u;
    });
    for (const char* quiet : {"func_80042314", "func_80063BC8", "MojiTaskExec", "Sound_call",
                              "func_80043340"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("func_8003B2D4", [](const port_test::import_call&) { return 0u; });
  }

  // A list at kList of {marker, frame} pairs for animation `n`.
  void seed_list(const actor_copy& c, uint32_t n, std::initializer_list<uint8_t> bytes) {
    poke32(c.anims + 4 * n, kList);
    uint32_t at = kList;
    for (uint8_t b : bytes) poke8(at++, b);
  }
  void seed_frames(const actor_copy& c) {
    for (uint32_t k = 0; k < 8; ++k) poke32(c.frames + 8 * k, 0x10101010u * (k + 1));
    fill_pattern(kSheetFrames, 8);
  }
  // An actor's work as its allocator hands it out over what the slot held
  // (the kit's pattern): its state, step, entry and count bytes cleared.
  void actor() {
    fill_pattern(kActor, 40);
    as_allocated(kActor, false);
  }

  // The hold's start: the player in state 3, step 0 (+10 kept), its word
  // +12 cleared.
  void expect_player_held() {
    expect_effect(kPlayer + 8, 3, {{0, 1, 3}, {1, 1, 0}});
    expect_effect(kPlayer + 12, 4, {{0, 4, 0}});
  }
  // The player's event pose byte +1096.
  void expect_player_pose(uint32_t pose) { expect_effect(kPlayer + 1064, 33, {{32, 1, pose}}); }

  std::vector<std::vector<uint32_t>> sheet_requests;
  uint32_t camera_moving = 0;
};

// Every entry shows for entry 0's marker frames; the frame is written on
// every call; marker 255 restarts the list; marker 0 ends it with the index
// past the last shown entry, after which nothing is written.
TEST_F(EventActorsTest, TheSpriteAnimatorWalksItsList) {
  for (const actor_copy* c : {&kSt03, &kSt13, &kSt1b}) {
    SCOPED_TRACE(c->module->name);
    load(c->module);
    seed_frames(*c);
    actor();
    poke8(kActor + 3, 2);
    poke8(c->frame_select + 2, 6);
    poke32(kActor + 32, 0x801EA000);
    seed_list(*c, 1, {3, 1, 9, 4, 255, 0});
    poke8(kActor + 12, 1);
    poke8(kActor + 14, 2);
    sheet_requests.clear();
    std::vector<uint32_t> shown;
    // The entry and the frames left after each call.
    const uint32_t after[8][2] = {{0, 1}, {1, 3}, {1, 2}, {1, 1}, {0, 3}, {0, 2}, {0, 1}, {1, 3}};
    for (int i = 0; i < 8; ++i) {
      expect_calls({{"func_8002DC84", {port_test::any_word, 0x801EA000, 0, 6}},
                    {"func_8002DE04", {kSheetFrames, 0, port_test::any_word}}});
      expect_effect(kActor, {{13, 1, after[i][0]}, {14, 1, after[i][1]}});
      call(c->anim_step, kActor);
      shown.push_back(peek32(kSheetFrames) / 0x10101010u - 1);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 4, 4, 4, 1, 1, 1, 4}));
    ASSERT_EQ(sheet_requests.size(), 8u);
    EXPECT_EQ(sheet_requests[0], (std::vector<uint32_t>{0x801EA000, 0, 6}));

    // The end: the index moves past, nothing more is written.
    seed_list(*c, 1, {2, 3, 2, 5, 0, 0});
    poke8(kActor + 13, 1);
    poke8(kActor + 14, 1);
    fill_pattern(kSheetFrames, 8);
    expect_calls({{"func_8002DC84", {port_test::any_word, 0x801EA000, 0, 6}}});
    expect_effect(kActor, {{13, 1, 2}, {14, 1, 0}});
    call(c->anim_step, kActor);
    EXPECT_EQ(peek8(kActor + 13), 2u);
    EXPECT_TRUE(pattern_except(kSheetFrames, 8, {}));
    sheet_requests.clear();
    expect_calls({});
    expect_effect(kActor, {});
    call(c->anim_step, kActor);
    EXPECT_TRUE(sheet_requests.empty());
    EXPECT_TRUE(pattern_except(kSheetFrames, 8, {}));
  }
}

TEST_F(EventActorsTest, AListWhoseFirstMarkerIsZeroLeavesTheSheetAlone) {
  load(&q5_st03::kModule);
  seed_frames(kSt03);
  actor();
  seed_list(kSt03, 0, {0, 3, 5, 1});
  call(kSt03.anim_step, kActor);
  EXPECT_TRUE(sheet_requests.empty());
  EXPECT_TRUE(pattern_except(kSheetFrames, 8, {}));
}

// The checkpoint actor: holds the player, plays to entry 4, prompts, waits
// for the window, plays the ending to entry 4, releases the player.
TEST_F(EventActorsTest, TheCheckpointActorsSequence) {
  for (const actor_copy* c : {&kSt03, &kSt1b, &kSt13}) {
    SCOPED_TRACE(c->module->name);
    import_calls.clear();
    sheet_requests.clear();
    load(c->module);
    seed_frames(*c);
    actor();
    seed_list(*c, 0, {1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5});
    poke32(c->anims + 8, kList + 2);   // animation 2 from its entry 1
    poke32(c->anims + 4, kList + 4);   // animation 1 from its entry 2
    poke8(kActor + 14, 1);
    poke32(kActor + 32, 0x801EA000);  // its sheet
    poke32(kPlayer + 8, 0x04030201);
    poke32(kPlayer + 12, 0x99);
    // One frame of the list: the sheet's record, its frame written.
    const std::vector<port_test::expected_call> shown = {
        {"func_8002DC84", {port_test::any_word, 0x801EA000, 0, port_test::any_word}},
        {"func_8002DE04", {kSheetFrames, 0, port_test::any_word}}};
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kActor, {{9, 1, 1}});
    expect_player_held();
    expect_player_pose(0x30);
    call(c->ready_run, kActor);
    EXPECT_EQ(peek32(kPlayer + 8), 0x04030003u);
    EXPECT_EQ(peek32(kPlayer + 12), 0u);
    EXPECT_EQ(peek8(kPlayer + 1096), 0x30u);
    EXPECT_EQ(peek8(kActor + 9), 1u);
    // Entries of one frame each: entry 4 ends the step.
    for (uint32_t i = 1; i <= 4; ++i) {
      expect_calls(shown);
      std::vector<field_value> f = {{13, 1, i}, {14, 1, 1}};
      if (i == 4) f.push_back({9, 1, 2});
      expect_effect(kActor, f);
      call(c->ready_run, kActor);
      if (i == 3) { EXPECT_EQ(peek8(kActor + 9), 1u); }
    }
    EXPECT_EQ(peek8(kActor + 13), 4u);
    EXPECT_EQ(peek8(kActor + 9), 2u);
    // The ready request: not ready (flags 532 and 82 clear), the short
    // request 34.
    expect_calls({{"Sce_flag_test", {532}}, {"Sce_flag_test", {82}}, {"func_80063BC8", {0, 2, 0, 34}}});
    expect_effect(kActor, {{9, 1, 3}});
    call(c->ready_run, kActor);
    EXPECT_EQ(calls_of("func_80063BC8").size(), 1u) << "the checkpoint's prompt";
    EXPECT_EQ(peek8(kActor + 9), 3u);
    poke8(kWindowTop, 0x08);
    expect_calls({});
    expect_effect(kActor, {});
    call(c->ready_run, kActor);
    EXPECT_EQ(peek8(kActor + 9), 3u);
    poke8(kWindowTop, 0x00);
    expect_calls({});
    expect_effect(kActor, {{12, 2, 2}, {14, 1, 1}, {9, 1, 4}});
    call(c->ready_run, kActor);
    EXPECT_EQ(peek8(kActor + 9), 4u);
    EXPECT_EQ(peek16(kActor + 12), 2u);
    EXPECT_EQ(peek8(kActor + 14), 1u);
    // The ending from animation 2's entry 1, to entry 4.
    for (uint32_t i = 1; i <= 4; ++i) {
      expect_calls(shown);
      std::vector<field_value> f = {{13, 1, i}, {14, 1, 1}};
      if (i == 4) f.push_back({9, 1, 5});
      expect_effect(kActor, f);
      call(c->ready_run, kActor);
    }
    EXPECT_EQ(peek8(kActor + 9), 5u);
    poke8(kPlayer, 0x01);
    poke8(kFlagBytes + 1549 / 8, 0xFF);
    expect_calls({{"func_80042314", {kPlayer}}, {"Sce_flag_off", {1549}}});
    expect_effect(kActor, {{12, 2, 1}, {8, 1, 1}, {14, 1, 1}});
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});  // the player drawn again
    call(c->ready_run, kActor);
    EXPECT_EQ(calls_of("func_80042314").size(), 1u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    EXPECT_FALSE(flag(1549));
    EXPECT_EQ(peek8(kActor + 8), 1u);
    EXPECT_EQ(peek16(kActor + 12), 1u);
    EXPECT_EQ(peek8(kActor + 14), 1u);
  }
}

// The resting actor: hold, pose, first message and sound, life refilled at
// the pose's end, second message, and the release once the camera is back;
// on each stage's copy.
TEST_F(EventActorsTest, TheRestingActorsSequence) {
  for (const actor_copy* c : {&kSt13, &kSt03, &kSt1b}) {
    SCOPED_TRACE(c->module->name);
    load(c->module);
    import_calls.clear();
    camera_moving = 0;
    actor();
    fill(kPlayer, 8, 0);
    poke8(kPlayer + 8, 0);
    poke8(kPlayer + 167, 0);
    poke8(kPlayer + 1096, 0);
    poke32(kPlayer + 388, 0);
    poke32(0x8008CE04, 0x80123456);
    poke32(0x8008CE3C, 0x80123478);
    poke16(kPlayer + 176, 96);
    expect_calls({{"func_80042238", {kPlayer}}});
    expect_effect(kActor, {{9, 1, 1}});
    expect_player_held();
    call(c->rest_run, kActor);
    EXPECT_EQ(peek8(kActor + 9), 1u);
    EXPECT_EQ(peek8(kPlayer + 8), 3u);
    expect_calls({});
    expect_effect(kActor, {{9, 1, 2}});
    expect_player_pose(0x30);
    call(c->rest_run, kActor);
    EXPECT_EQ(peek8(kPlayer + 1096), 0x30u);
    poke8(kWindowTop, 0x08);
    expect_calls({});
    expect_effect(kActor, {});
    call(c->rest_run, kActor);
    EXPECT_TRUE(calls_of("MojiTaskExec").empty());
    poke8(kWindowTop, 0x00);
    expect_calls({{"MojiTaskExec", {0, 0x80123456, 0xFFFFFFFF}}, {"Sound_call", {319, 0, 0}}});
    expect_effect(kActor, {{9, 1, 3}});
    expect_player_pose(0x36);
    call(c->rest_run, kActor);
    EXPECT_EQ(peek8(kPlayer + 1096), 0x36u);
    ASSERT_EQ(calls_of("MojiTaskExec").size(), 1u);
    EXPECT_EQ(calls_of("MojiTaskExec")[0].args[1], 0x80123456u);
    EXPECT_EQ(calls_of("MojiTaskExec")[0].args[2], 0xFFFFFFFFu);
    EXPECT_EQ(calls_of("Sound_call")[0].args[0], 319u);
    expect_calls({});
    expect_effect(kActor, {});
    call(c->rest_run, kActor);
    EXPECT_TRUE(calls_of("func_80043340").empty());
    poke8(kPlayer + 167, 0x80);
    expect_calls({{"func_80043340", {96, 0}}});
    expect_effect(kActor, {{9, 1, 4}});
    call(c->rest_run, kActor);
    ASSERT_EQ(calls_of("func_80043340").size(), 1u);
    EXPECT_EQ(calls_of("func_80043340")[0].args[0], 96u);
    expect_calls({{"MojiTaskExec", {0, 0x80123478, 0xFFFFFFFF}}});
    expect_effect(kActor, {{9, 1, 5}});
    expect_player_pose(0x35);
    call(c->rest_run, kActor);
    EXPECT_EQ(calls_of("MojiTaskExec")[1].args[1], 0x80123478u);
    EXPECT_EQ(peek8(kPlayer + 1096), 0x35u);
    expect_calls({});
    expect_effect(kActor, {{9, 1, 6}});
    call(c->rest_run, kActor);
    EXPECT_EQ(peek8(kActor + 9), 6u);
    camera_moving = 1;
    expect_calls({{"func_8003A13C"}});
    expect_effect(kActor, {});
    call(c->rest_run, kActor);
    EXPECT_EQ(peek8(kActor + 9), 6u);
    camera_moving = 0;
    poke32(kPlayer + 388, kActor);
    poke8(kPlayer, 0x01);
    poke8(kFlagBytes + 1548 / 8, 0xFF);
    expect_calls({{"func_8003A13C"}, {"func_80042314", {kPlayer}}, {"Sce_flag_off", {1548}}});
    expect_effect(kActor, {{8, 2, 1}});
    // The talk target cleared, the player drawn again.
    expect_effect(kPlayer + 388, 4, {{0, 4, 0}});
    expect_effect(kPlayer, 1, {{0, 1, 0x03}});
    call(c->rest_run, kActor);
    EXPECT_EQ(peek32(kPlayer + 388), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    EXPECT_EQ(peek16(kActor + 8), 1u);
    EXPECT_FALSE(flag(1548));
  }
}

// The set-up needs both data blocks and writes no cell; each channel
// starts with its entry 0 duration.
TEST_F(EventActorsTest, TheCellWorkSetsUpWithoutWritingACell) {
  for (const actor_copy* c : {&kSt03, &kSt13, &kSt1b}) {
    for (uint32_t missing : {0u, 1u, 2u}) {
      SCOPED_TRACE(testing::Message() << c->module->name << " " << missing);
      load(c->module);
      import_calls.clear();
      fill_pattern(kCells, 36);
      poke8(kCells + 8, 0);
      for (uint32_t k = 0; k < 5; ++k) poke8(c->lists + 58 * k + 1, 10 + k);
      answer_import("func_8003AC24", [missing](const port_test::import_call& i) {
        if (i.args[0] == 0x130000) return missing == 1 ? 0u : kResourceA;
        return missing == 2 ? 0u : kResourceB;
      });
      answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
      // The two sheets in turn (the second only after the first is found),
      // the work closed when either is missing; found, both kept, the five
      // channels' first cells from the lists, no cell written, running.
      std::vector<port_test::expected_call> calls = {{"func_8003AC24", {0x130000}}};
      if (missing != 1) calls.push_back({"func_8003AC24", {0x130200}});
      if (missing) calls.push_back({"Close_EVE_WORK", {kCells}});
      expect_calls(calls);
      std::vector<field_value> fields;
      if (missing == 1) {
        fields = {{28, 4, 0}};
      } else if (missing == 2) {
        fields = {{28, 4, kResourceA}, {32, 4, 0}};
      } else {
        fields = {{8, 1, 1}, {28, 4, kResourceA}, {32, 4, kResourceB}};
        for (uint32_t k = 0; k < 5; ++k) fields.push_back({12 + k, 1, 0});
        for (uint32_t k = 0; k < 5; ++k) fields.push_back({17 + k, 1, 10 + k});
      }
      expect_effect(kCells, fields);
      call(c->cells_init, kCells);
      EXPECT_EQ(calls_of("Close_EVE_WORK").size(), missing ? 1u : 0u);
      EXPECT_TRUE(sheet_requests.empty());
      EXPECT_FALSE(calls_of("func_8002DE04").size() + calls_of("func_8002DD1C").size());
      if (!missing) {
        EXPECT_EQ(words(kCells + 28, 2), (std::vector<uint32_t>{kResourceA, kResourceB}));
        EXPECT_EQ(bytes(kCells + 12, 10), (std::vector<uint8_t>{0, 0, 0, 0, 0, 10, 11, 12, 13, 14}));
        EXPECT_EQ(peek8(kCells + 8), 1u);
      }
    }
  }
}

// Stage 1B's cast start-up: the sheet of its kind from the stage's id
// list; none closes the work; kind 0 takes path 0, kind 2 path 3, the
// others path 1, with that path's first count.
TEST_F(EventActorsTest, Stage1BsCastTakesItsSheetAndPathByKind) {
  load(&q5_st1b::kModule);
  put_words(0x80113BF0, {0x130011, 0x130021, 0x130031});
  put_words(0x80113CAC, {0x80151000, 0x80151010, 0x80151020, 0x80151030});
  for (uint32_t p = 0; p < 4; ++p) poke8(0x80151000 + 16 * p, 40 + p);
  answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  const struct {
    uint8_t kind;
    uint32_t sheet;
    uint8_t path;
  } cases[] = {{0, 0x80160000, 0}, {1, 0x80160000, 1}, {2, 0x80160000, 3}, {2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << (c.sheet ? "" : " missing"));
    answer_import("func_8003AC24", [&](const port_test::import_call&) { return c.sheet; });
    import_calls.clear();
    fill_pattern(kCells, 36);
    poke8(kCells + 3, c.kind);
    poke8(kCells + 8, 0);
    std::vector<port_test::expected_call> calls = {{"func_8003AC24", {0x130011u + 0x10u * c.kind}}};
    if (!c.sheet) calls.push_back({"Close_EVE_WORK", {kCells}});
    expect_calls(calls);
    expect_effect(kCells, c.sheet ? std::vector<field_value>{{8, 1, 1}, {12, 1, c.path}, {13, 1, 0},
                                                             {14, 1, 40u + c.path}, {32, 4, c.sheet}}
                                  : std::vector<field_value>{{32, 4, 0}});
    call(0x8010B8E8, kCells);
    ASSERT_EQ(calls_of("func_8003AC24").size(), 1u);
    EXPECT_EQ(calls_of("func_8003AC24")[0].args[0], 0x130011u + 0x10u * c.kind);
    if (!c.sheet) {
      ASSERT_EQ(calls_of("Close_EVE_WORK").size(), 1u);
      EXPECT_EQ(calls_of("Close_EVE_WORK")[0].args[0], kCells);
      EXPECT_EQ(peek8(kCells + 8), 0u);
      continue;
    }
    EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
    EXPECT_EQ(peek32(kCells + 32), c.sheet);
    EXPECT_EQ(peek8(kCells + 12), c.path);
    EXPECT_EQ(peek8(kCells + 13), 0u);
    EXPECT_EQ(peek8(kCells + 14), 40u + c.path);
    EXPECT_EQ(peek8(kCells + 8), 1u);
  }
}

// A channel moves on when its entry runs out and writes its cell's U
// values (cell x 64 + base, 8 bits) into its sheet record; cell 255
// restarts the list, so an entry 1 of 255 shows entry 0 again at every
// expiry; cell 4 gives cell 0's values.
TEST_F(EventActorsTest, TheCellChannelsWriteTheirUValues) {
  for (const actor_copy* c : {&kSt03, &kSt1b, &kSt13}) {
    SCOPED_TRACE(c->module->name);
    import_calls.clear();
    sheet_requests.clear();
    load(c->module);
    // Running, over what the slot held (the kit's pattern): every channel
    // at its entry 0.
    fill_pattern(kCells, 36);
    put_fields(kCells, {{8, 1, 1}, {12, 1, 0}, {13, 1, 0}, {14, 1, 0}, {15, 1, 0}, {16, 1, 0}});
    put_words(kCells + 28, {kResourceA, kResourceB});
    poke8(c->resources + 2, 1);
    poke8(c->entries + 2, 3);
    for (uint32_t j = 0; j < 4; ++j) poke8(c->base_u + 8 + j, 10 * (j + 1));
    const uint32_t list = c->lists + 58 * 2;
    const uint8_t entries[] = {1, 2, 4, 3, 255, 0};
    for (uint32_t i = 0; i < 6; ++i) poke8(list + i, entries[i]);
    for (uint32_t k = 0; k < 5; ++k) poke8(kCells + 17 + k, k == 2 ? 1 : 50);
    fill(kSheetFrames + 24, 8, 0xA5);
    // Channel 2's cell: its sheet's record 3 read, its U values set, written
    // back.
    const std::vector<port_test::expected_call> cell = {
        {"func_8002DC84", {port_test::any_word, kResourceB, 0, 2}},
        {"func_8002DD1C", {port_test::any_word, kSheetFrames, 3}},
        {"func_8002DE04", {kSheetFrames, 3, port_test::any_word}}};
    // The frames left of the five channels and channel 2's entry.
    const auto counts = [](uint32_t others, uint32_t left, uint32_t entry) {
      return std::vector<field_value>{{17, 1, others}, {18, 1, others}, {19, 1, left},
                                      {20, 1, others}, {21, 1, others}, {14, 1, entry}};
    };
    expect_calls(cell);
    expect_effect(kCells, counts(49, 3, 1));
    call(c->cells_run, kCells);
    EXPECT_EQ(peek8(kCells + 14), 1u);
    EXPECT_EQ(peek8(kCells + 19), 3u);
    EXPECT_EQ(bytes(kCells + 17, 5), (std::vector<uint8_t>{49, 49, 3, 49, 49}));
    EXPECT_EQ(sheet_requests, (std::vector<std::vector<uint32_t>>{{kResourceB, 0, 2}}));
    // Cell 4: 256 + base wraps to the base.
    EXPECT_EQ(bytes(kSheetFrames + 24, 8),
              (std::vector<uint8_t>{10, 0xA5, 20, 0xA5, 30, 0xA5, 40, 0xA5}));
    for (uint32_t i = 0; i < 3; ++i) {
      expect_calls(i < 2 ? std::vector<port_test::expected_call>{} : cell);
      expect_effect(kCells, i < 2 ? counts(48 - i, 2 - i, 1) : counts(46, 2, 0));
      call(c->cells_run, kCells);
    }
    EXPECT_EQ(peek8(kCells + 14), 0u) << "cell 255 restarts the list";
    EXPECT_EQ(bytes(kSheetFrames + 24, 8),
              (std::vector<uint8_t>{74, 0xA5, 84, 0xA5, 94, 0xA5, 104, 0xA5}));

    // A list whose entry 1 is 255 shows entry 0 at every expiry.
    const uint8_t repeating[] = {2, 1, 255, 0};
    for (uint32_t i = 0; i < 4; ++i) poke8(list + i, repeating[i]);
    poke8(kCells + 14, 0);
    poke8(kCells + 19, 1);
    for (uint32_t i = 0; i < 3; ++i) {
      expect_calls(cell);
      expect_effect(kCells, counts(45 - i, 1, 0));
      call(c->cells_run, kCells);
      EXPECT_EQ(peek8(kCells + 14), 0u);
      EXPECT_EQ(peek8(kSheetFrames + 24), 138u);
    }
  }
}

}  // namespace

}  // namespace event_actors_test
