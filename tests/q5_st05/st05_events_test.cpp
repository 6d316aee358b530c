// q5_st05's events: the talk scene (its skip, the actors' release, the
// held player, its steps' sounds and faces), the exits to stages 08 and 0F
// and the scripted event with its skip window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_events_test {

constexpr uint32_t kTalkRun = 0x80101420;
constexpr uint32_t kExit08 = 0x801060D4;
constexpr uint32_t kExit0F = 0x80106564;
constexpr uint32_t kScripted = 0x80106934;

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCast0 = 0x800C3580;  // a 1444-byte work
constexpr uint32_t kCast1 = 0x8009F108;  // a 960-byte work
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMoji = 0x80098A58;

class St05EventsTest : public st05_stage::St05Test {
 protected:
  St05EventsTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    cd_volume_written();
    window_byte_written();
    request_written();
    tasks_written();
    also_writes(0x80137DA0, 4);  // the scene's player pointer
    for (const char* quiet :
         {"func_80053AA4",        "func_8001D494", "func_8001D854", "Sound_call",
          "Sound_call2",          "func_8001EC0C", "func_8001F070", "func_8001F158",
          "func_8001E6C0",        "func_80039E18", "func_80039C54", "func_8003187C",
          "func_80031824",        "func_80042314", "MojiTaskExec2", "func_8002D404",
          "func_8002D320",        "func_80039820", "func_80017C30", "func_8001E3F0",
          "Obj_work_flag_change", "func_8001EAE8", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030150", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238",
                  [this](const port_test::import_call&) { return held ? 1u : 0u; });
    answer_import("func_8001DE84",
                  [this](const port_test::import_call&) { return skip ? 1u : 0u; });
    answer_import("rsin",
                  [](const port_test::import_call& c) { return c.args[0] == 0 ? 0u : 4096u; });
    answer_import("rcos",
                  [](const port_test::import_call& c) { return c.args[0] == 0 ? 4096u : 0u; });
    poke32(0x80138088, kCast0);
    poke32(0x8013808C, kCast1);
    // The event steps direct the stage's two cast works.
    also_writes_work(kCast0);
    also_writes_work(kCast1);
    poke8(kCast0, 1);
    poke8(kCast1, 1);
  }
  uint32_t state() { return peek8(kEv + 4); }
  void at(int32_t t) { poke32(kEv + 16, uint32_t(t)); }
  // A script of one record naming `step` at cut 0.
  void put_script(uint32_t step) {
    poke32(kEv + 164, 0x80091000);
    put_words(0x80091000, {0xFFFF0000, step});
    poke8(kEv + 8, 0);
  }

  // The talk's end: the placement and its copy, the camera set from the
  // placed heading 100, cast 0's release (only while no step has released
  // it), cast 1's and the player's.
  std::vector<port_test::expected_call> talk_end_calls(bool cast0_held) const {
    std::vector<port_test::expected_call> calls{
        {"func_80030150", {kPlayer + 1064, kPlayer + 1080}},
        {"func_80030150", {kPlayer + 28, kPlayer + 20}},
        {"func_80039E18"},
        {"func_80039C54", {port_test::any_word, 600u, (100u + 2012) & 0xFFF, 0u}}};
    if (cast0_held) calls.push_back({"func_8003187C", {kCast0}});
    calls.push_back({"func_80031824", {kCast1}});
    calls.push_back({"func_80042314", {kPlayer}});
    return calls;
  }

  void expect_camera_list(uint32_t list) { expect_effect(0x800BC7F0, 4, {{0, 4, list}}); }
  void expect_camera_mode(uint32_t mode) { expect_effect(0x800A395A, 3, {{2, 1, mode}}); }
  // The scene's player pointer, written on every call of the talk scene.
  void expect_player_pointer() { expect_effect(0x80137DA0, 4, {{0, 4, kPlayer}}); }
  // The talk's end: the follow camera, the player placed at (1848, -1,
  // 4835) facing 100 in both its scripted and its own position (the
  // whole-unit copies are the stand-in's), its sub-state on, drawn; full
  // CD volume.
  void expect_talk_end() {
    expect_camera_mode(1);
    expect_player({{0, 1, peek8(kPlayer) | 2u},
                   {9, 1, (peek8(kPlayer + 9) + 1u) & 0xFF},
                   {28, 4, 0x07380000},
                   {32, 4, 0xFFFF0000},
                   {36, 4, 0x12E30000},
                   {86, 2, 100},
                   {1064, 4, 0x07380000},
                   {1068, 4, 0xFFFF0000},
                   {1072, 4, 0x12E30000},
                   {1090, 2, 100}});
    expect_effect(0x800AD146, 2, {{0, 2, 127}});
  }
  // The placement camera from the 16.16 point (x, y, z) and the heading h:
  // the eye 900 back along (sin, cos) of (h & 0xFFF) ^ 0x800 (the stand-ins
  // answer 4096 or 0) and 700 up, the heading h + 2048.
  void expect_placement_camera(uint32_t x, uint32_t y, uint32_t z, uint32_t h,
                               bool with_words = false) {
    const uint32_t b = (h & 0xFFF) ^ 0x800;
    const uint32_t sn = b == 0 ? 0 : 4096, cs = b == 0 ? 4096 : 0;
    expect_effect(0x800BC740, 12, {{0, 4, x - sn * 14400}, {4, 4, y - 0x02BC0000}, {8, 4, z - cs * 14400}});
    std::vector<field_value> target{{0, 4, (h << 16) + 0x08000000}};
    if (with_words) target.insert(target.end(), {{4, 4, 0x00800000}, {8, 4, 0x02000000}});
    expect_effect(0x800BC770, 12, target);
  }
  // A stage change request into 0x800C3560..: target, facing, request byte,
  // flag, stage, room and the two fade types.
  void expect_request(int32_t x, int32_t y, int32_t z, uint32_t facing, uint32_t request,
                      uint32_t stage, uint32_t room, uint32_t fade_out, uint32_t fade_in) {
    expect_effect(0x800C3560, 18, {{0, 2, uint16_t(x)},
                                   {2, 2, uint16_t(y)},
                                   {4, 2, uint16_t(z)},
                                   {10, 2, facing},
                                   {12, 1, request},
                                   {13, 1, 0},
                                   {14, 1, stage},
                                   {15, 1, room},
                                   {16, 1, fade_out},
                                   {17, 1, fade_in}});
  }

  bool held = true;
  bool skip = false;
};

// ---- the talk scene -------------------------------------------------------------

// The hold is tried every frame until it succeeds; a skip (the main
// module's test and the scene's bit 0) ends the script at once: the text
// closed, the voice stopped, the music faded, then the end with the player
// behind a new camera and both actors released once.
TEST_F(St05EventsTest, TheTalkSceneSkipsToTheEndAndGivesControlBack) {
  held = false;
  expect_effect(
      kEv,
      {{4, 1, 1}, {10, 2, 1}, {12, 4, 0}, {36, 4, kCast0}, {40, 4, kCast1}, {164, 4, 0x8012E790}});
  expect_camera_list(0x8012E60C);
  expect_player_pointer();
  expect_calls(
      {{"func_8001E6C0", {0u, 0u, 0u}}, {"Sce_flag_test", {1601u}}, {"func_80042238", {kPlayer}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012E60Cu);
  EXPECT_EQ(peek32(kEv + 164), 0x8012E790u);
  EXPECT_EQ(words(kEv + 36, 2), (std::vector<uint32_t>{kCast0, kCast1}));
  EXPECT_EQ(peek16(kEv + 10), 1u);
  EXPECT_EQ(peek32(0x80137DA0), kPlayer);
  expect_effect(kEv, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(calls_of("func_80042238").size(), 2u);
  held = true;
  expect_effect(kEv, {{4, 1, 2}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 48}});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);

  put_script(0x80095000);
  skip = true;
  expect_effect(kEv, {{4, 1, 3}});
  expect_calls({{"func_8001DE84"}, {"func_80053AA4", {0u}}, {"func_8001D494", {0u, 1u, 0u}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 3u);
  EXPECT_TRUE(address_calls.empty()) << "the script does not run in the skip's frame";
  EXPECT_EQ(args_of("func_80053AA4"), (std::vector<uint32_t>{0}));
  EXPECT_EQ(args_of("func_8001D494", 1), (std::vector<uint32_t>{1}));

  poke32(kMoji, 0x88000000);  // window 0 busy
  expect_effect(kEv, {});
  expect_calls({});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 3u);
  poke32(kMoji, 0);
  expect_effect(kEv, {{4, 1, 4}});
  expect_calls({{"func_8001D854", {16u}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(args_of("func_8001D854"), (std::vector<uint32_t>{16}));
  poke8(0x80098788, 5);
  expect_effect(kEv, {});
  expect_calls({});
  call(kTalkRun, kEv);
  EXPECT_EQ(state(), 4u);
  poke8(0x80098788, 0);
  expect_effect(kEv, {{4, 1, 5}});
  expect_calls({{"Sound_call", {7u, 0u, 0u}}});
  call(kTalkRun, kEv);
  EXPECT_EQ(args_of("Sound_call"), (std::vector<uint32_t>{7}));

  poke8(kEv, 1);
  poke8(kPlayer + 9, 2);
  poke16(kPlayer + 20, 100);
  poke16(kPlayer + 22, 0xFFF6);  // -10
  poke16(kPlayer + 24, 300);
  poke16(kPlayer + 86, 4000);
  expect_effect(kEv, {{0, 1, 0}});
  expect_talk_end();
  expect_calls(talk_end_calls(true));
  call(kTalkRun, kEv);
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x07380000, 0xFFFF0000, 0x12E30000}));
  EXPECT_EQ(words(kPlayer + 28, 3), (std::vector<uint32_t>{0x07380000, 0xFFFF0000, 0x12E30000}));
  EXPECT_EQ(peek16(kPlayer + 1090), 100u);
  EXPECT_EQ(peek16(kPlayer + 86), 100u);
  EXPECT_EQ(peek8(kPlayer + 9), 3u);
  EXPECT_EQ(peek8(kPlayer) & 2, 2u);
  ASSERT_EQ(calls_of("func_80039C54").size(), 1u);
  const port_test::import_call cam = calls_of("func_80039C54")[0];
  EXPECT_EQ(cam.args[1], 600u);
  EXPECT_EQ(cam.args[2], (100u + 2012) & 0xFFF) << "the heading after the placement";
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{kCast0}));
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCast1}));
  EXPECT_EQ(peek16(0x800AD146), 127u);
  EXPECT_EQ(args_of("func_80042314"), (std::vector<uint32_t>{kPlayer}));
}

// Without bit 0 of +10 (the speech step wrote its mouth index over it) the
// skip is ignored and the script runs; an actor a step released is not
// released again at the end.
TEST_F(St05EventsTest, TheTalkSkipNeedsTheScenesBitAndActorsAreReleasedOnce) {
  poke8(kEv + 4, 2);
  poke32(kEv + 36, kCast0);
  poke32(kEv + 40, kCast1);
  put_script(0x80095000);
  poke16(kEv + 10, 0);
  skip = true;
  expect_effect(kEv, {});
  expect_player_pointer();
  expect_calls({{"func_8001DE84"}, {0x80095000u, {kEv}}, {"func_8001EC0C"}, {"func_8001F070"}});
  call(kTalkRun, kEv);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095000});
  EXPECT_EQ(state(), 2u);

  poke32(kEv + 16, 0);
  expect_effect(kEv, {{10, 1, 0x10}});
  expect_player({{1096, 1, 129}});
  expect_calls({{"MojiTaskExec2", {0u, 5u}}, {"func_8003187C", {kCast0}}});
  call(0x801011A0, kEv);  // cast 0 leaves
  EXPECT_EQ(peek8(kEv + 10), 0x10u);
  import_calls.clear();
  poke8(kEv + 4, 5);
  expect_effect(kEv, {{0, 1, 0}});
  expect_talk_end();
  expect_calls(talk_end_calls(false));
  call(kTalkRun, kEv);
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCast1}));
}

// The approach step's footfall sound on every frame cast 0's animation
// marks; cast 0 steps 64 nearer on frame 0 only.
TEST_F(St05EventsTest, TheApproachSoundsOnMarkedFrames) {
  poke32(kEv + 36, kCast0);
  poke32(0x80137DA0, kPlayer);
  poke16(kCast0 + 24, 500);
  for (uint32_t t : {0u, 1u, 2u}) {
    poke32(kEv + 16, t);
    poke8(kCast0 + 166, t == 1 ? 0 : 1);
    expect_effect(kEv, {});
    // Frame 0: cast 0 64 nearer, the player drawn.
    expect_effect(kCast0, t == 0 ? std::vector<field_value>{{24, 2, 436}}
                                 : std::vector<field_value>{});
    expect_player(t == 0 ? std::vector<field_value>{{0, 1, peek8(kPlayer) | 2u}}
                         : std::vector<field_value>{});
    expect_calls(t == 1
                     ? std::vector<port_test::expected_call>{}
                     : std::vector<port_test::expected_call>{{"Sound_call2", {273u, kCast0 + 20}}});
    call(0x80100D90, kEv);
  }
  EXPECT_EQ(peek16(kCast0 + 24), 436u);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{273, 273}));
  EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kCast0 + 20, kCast0 + 20}));
}

// The speech step's mouth loop: cells from the list, -1 restarts it, 0 and
// n jumps n entries back.
TEST_F(St05EventsTest, TheSpeechStepLoopsTheMouthList) {
  poke32(kEv + 36, kCast0);
  poke32(kCast0 + 136, 0x80180000);
  poke32(0x80137DA0, kPlayer);
  // Cells 21, 22, then "jump 2 back", then -1.
  const uint32_t list = 0x8012E468;
  put_words(list, {0x00160015, 0x00020000, 0x0000FFFF});
  poke8(kEv + 10, 0);
  std::vector<uint32_t> cells;
  // The cells shown and the mouth index left after each frame.
  const uint32_t cells_seen[] = {21, 22, 21, 22, 21}, indexes_seen[] = {1, 2, 1, 2, 1};
  for (int i = 0; i < 5; ++i) {
    import_calls.clear();
    poke32(kEv + 16, 45 + i);
    expect_effect(kEv, {{10, 1, indexes_seen[i]}});
    expect_calls({{"func_8002D404", {cells_seen[i], 51u, 55u, 5u}},
                  {"func_8002D320", {0x80180000u, 0x00120011u, 0u}}});
    call(0x80100E08, kEv);
    cells.push_back(args_of("func_8002D404").at(0));
    EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x00120011}));
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{21, 22, 21, 22, 21}));
}

// The speech's frame 0 flips the player's shown bit and starts the mouth
// list over; a -1 in the list starts it over too, its first cell shown
// again at once.
TEST_F(St05EventsTest, TheSpeechStartsAndRestartsItsMouthList) {
  poke32(kEv + 36, kCast0);
  poke32(kCast0 + 136, 0x80180000);
  poke32(0x80137DA0, kPlayer);
  put_words(0x8012E468, {0xFFFF0017});  // cell 23, then -1
  for (uint32_t shown : {0x01u, 0x03u}) {
    poke8(kPlayer, shown);
    poke8(kEv + 10, 0x5A);
    poke32(kEv + 16, 0);
    expect_effect(kEv, {{10, 1, 0}});
    expect_player({{0, 1, shown ^ 2u}});
    expect_calls({});
    call(0x80100E08, kEv);
    EXPECT_EQ(peek8(kPlayer), shown ^ 2u);
    EXPECT_EQ(peek8(kEv + 10), 0u);
  }
  std::vector<uint32_t> cells, indexes;
  for (int i = 0; i < 3; ++i) {
    import_calls.clear();
    poke32(kEv + 16, 45 + i);
    expect_effect(kEv, {{10, 1, 1}});
    expect_calls({{"func_8002D404", {23u, 51u, 55u, 5u}},
                  {"func_8002D320", {0x80180000u, 0x00120011u, 0u}}});
    call(0x80100E08, kEv);
    cells.push_back(args_of("func_8002D404").at(0));
    indexes.push_back(peek8(kEv + 10));
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{23, 23, 23}));
  EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 1, 1}));
}

// Before the mouth loop the speech changes both faces on frames 3, 4 and 5
// from the cell pairs at 0x8012E45A + 2t, and on frame 15 from the pair at
// 0x8012E466; the frames around them leave the faces alone.
TEST_F(St05EventsTest, TheSpeechChangesTheFacesOnItsFrames) {
  poke32(kEv + 36, kCast0);
  poke32(kCast0 + 136, 0x80180000);
  poke32(0x80137DA0, kPlayer);
  for (uint32_t b = 0; b < 14; ++b) poke8(0x8012E45A + b, 60 + b);
  const struct {
    int32_t t;
    std::vector<uint32_t> cells;
  } frames[] = {{2, {}},         {3, {66, 67}}, {4, {68, 69}}, {5, {70, 71}},
                {6, {}},         {14, {}},      {15, {72, 73}}, {16, {}}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.t);
    import_calls.clear();
    at(f.t);
    expect_effect(kEv, {});
    expect_calls(f.cells.empty() ? std::vector<port_test::expected_call>{}
                                 : std::vector<port_test::expected_call>{
                                       {"func_8002D404", {f.cells[0], 51u, 55u, 5u}},
                                       {"func_8002D320", {0x80180000u, 0x0010000Fu, 0u}},
                                       {"func_8002D404", {f.cells[1], 51u, 55u, 5u}},
                                       {"func_8002D320", {0x80180000u, 0x00120011u, 0u}}});
    call(0x80100E08, kEv);
    EXPECT_EQ(args_of("func_8002D404"), f.cells);
    if (!f.cells.empty()) {
      EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x0010000F, 0x00120011}));
    }
  }
}

// The steps act on their record's frames: cast 1's states at 0, 60 and
// 90; its leaving with the player's placement and the text 15 frames on;
// the turn at 30 and the faces at 172 from their cell bytes.
TEST_F(St05EventsTest, TheTalkStepsActOnTheirFrames) {
  poke32(kEv + 36, kCast0);
  poke32(kEv + 40, kCast1);
  poke32(0x80137DA0, kPlayer);
  poke32(kCast0 + 136, 0x80180000);
  for (auto [t, state] : {std::pair{0, 5u}, {30, 5u}, {60, 9u}, {90, 6u}}) {
    poke8(kCast1 + 9, 7);
    at(t);
    expect_effect(kEv, {});
    expect_effect(kCast1, t == 30 ? std::vector<field_value>{}
                                  : std::vector<field_value>{{8, 1, state}, {9, 1, 0}});
    expect_calls({});
    call(0x80100B5C, kEv);
    EXPECT_EQ(peek8(kCast1 + 8), state) << t;
    EXPECT_EQ(peek8(kCast1 + 9), t == 30 ? 7u : 0u) << t;
  }

  poke8(kEv + 10, 0x01);
  at(0);
  expect_effect(kEv, {{10, 1, 0x21}});
  // The player placed at (1836, -1, 4987) facing 3072 with motion 48.
  expect_player({{1064, 4, 0x072C0000},
                 {1068, 4, 0xFFFF0000},
                 {1072, 4, 0x137B0000},
                 {1080, 2, 1836},
                 {1082, 2, 0xFFFF},
                 {1084, 2, 4987},
                 {1090, 2, 3072},
                 {1096, 1, 48}});
  expect_calls({{"func_80031824", {kCast1}}});
  call(0x80100BDC, kEv);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCast1}));
  EXPECT_EQ(peek8(kEv + 10), 0x21u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x072C0000, 0xFFFF0000, 0x137B0000}));
  EXPECT_EQ(peek16(kPlayer + 1084), 4987u);
  EXPECT_EQ(peek16(kPlayer + 1090), 3072u);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  at(15);
  expect_effect(kEv, {});
  expect_player({{1096, 1, 128}});
  expect_calls({{"MojiTaskExec2", {0u, 7u}}});
  call(0x80100BDC, kEv);
  EXPECT_EQ(peek8(kPlayer + 1096), 128u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{7}));

  poke8(kPlayer, 0x03);
  at(30);
  expect_effect(kEv, {});
  expect_player({{0, 1, 0x01}, {1090, 2, 2048}, {1096, 1, 48}});
  expect_effect(kCast0, {{8, 1, 2}, {13, 1, 9}, {14, 1, 15}});
  expect_calls({});
  call(0x80100C9C, kEv);
  EXPECT_EQ(peek8(kPlayer), 0x01u);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  EXPECT_EQ(bytes(kCast0 + 13, 2), (std::vector<uint8_t>{9, 15}));
  EXPECT_EQ(peek8(kCast0 + 8), 2u);
  poke8(0x8012E45E, 33);
  poke8(0x8012E45F, 44);
  at(172);
  expect_effect(kEv, {});
  expect_calls({{"func_8002D404", {33u, 51u, 55u, 5u}},
                {"func_8002D320", {0x80180000u, 0x0010000Fu, 0u}},
                {"func_8002D404", {44u, 51u, 55u, 5u}},
                {"func_8002D320", {0x80180000u, 0x00120011u, 0u}}});
  call(0x80100C9C, kEv);
  EXPECT_EQ(args_of("func_8002D404"), (std::vector<uint32_t>{33, 44}));
  EXPECT_EQ(args_of("func_8002D404", 1), (std::vector<uint32_t>{51, 51}));
  EXPECT_EQ(args_of("func_8002D320"), (std::vector<uint32_t>{0x80180000, 0x80180000}));
  EXPECT_EQ(args_of("func_8002D320", 1), (std::vector<uint32_t>{0x0010000F, 0x00120011}));

  // The message steps, at frame 0 only: cast 1's text 14 with its state 8,
  // cast 0's text 8 with its faces from 0x8012E45C/D and its state 4; both
  // clear their cast's +15.
  poke8(0x8012E45C, 12);
  poke8(0x8012E45D, 27);
  for (const int32_t t : {1, 0}) {
    SCOPED_TRACE(t);
    poke8(kCast1 + 8, 3);
    poke8(kCast1 + 15, 0x6A);
    poke8(kCast0 + 8, 2);
    poke8(kCast0 + 15, 0x6B);
    import_calls.clear();
    at(t);
    expect_effect(kEv, {});
    expect_effect(kCast1, t == 0 ? std::vector<field_value>{{8, 1, 8}, {15, 1, 0}}
                                 : std::vector<field_value>{});
    expect_calls(t == 0 ? std::vector<port_test::expected_call>{{"MojiTaskExec2", {0u, 14u}}}
                        : std::vector<port_test::expected_call>{});
    call(0x80101228, kEv);
    EXPECT_EQ(args_of("MojiTaskExec2", 1),
              t == 0 ? std::vector<uint32_t>{14} : std::vector<uint32_t>{});
    EXPECT_EQ(bytes(kCast1 + 8, 1), std::vector<uint8_t>{uint8_t(t == 0 ? 8 : 3)});
    EXPECT_EQ(peek8(kCast1 + 15), t == 0 ? 0u : 0x6Au);
    import_calls.clear();
    expect_effect(kEv, {});
    expect_effect(kCast0, t == 0 ? std::vector<field_value>{{8, 1, 4}, {15, 1, 0}}
                                 : std::vector<field_value>{});
    expect_calls(t == 0
                     ? std::vector<port_test::expected_call>{{"func_8002D404", {12u, 51u, 55u, 5u}},
                                                             {"func_8002D320",
                                                              {0x80180000u, 0x0010000Fu, 0u}},
                                                             {"func_8002D404", {27u, 51u, 55u, 5u}},
                                                             {"func_8002D320",
                                                              {0x80180000u, 0x00120011u, 0u}},
                                                             {"MojiTaskExec2", {0u, 8u}}}
                     : std::vector<port_test::expected_call>{});
    call(0x8010127C, kEv);
    EXPECT_EQ(args_of("MojiTaskExec2", 1),
              t == 0 ? std::vector<uint32_t>{8} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8002D404"),
              t == 0 ? (std::vector<uint32_t>{12, 27}) : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8002D320", 1),
              t == 0 ? (std::vector<uint32_t>{0x0010000F, 0x00120011}) : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kCast0 + 8), t == 0 ? 4u : 2u);
    EXPECT_EQ(peek8(kCast0 + 15), t == 0 ? 0u : 0x6Bu);
    EXPECT_EQ(peek8(kCast1 + 8), t == 0 ? 8u : 3u) << "cast 1 left alone";
  }
}

// Cast 0 turns 180 a frame for ten frames, then faces 1800 in state 3;
// the player's heading follows cast 0 every frame.
TEST_F(St05EventsTest, TheFacePlayerStepTurnsCastZero) {
  poke32(kEv + 36, kCast0);
  poke32(0x80137DA0, kPlayer);
  answer_import("func_80031198", [](const port_test::import_call&) { return 777u; });
  poke16(kCast0 + 20, 300);
  poke16(kCast0 + 22, 0xFFF6);  // y -10
  poke16(kCast0 + 24, 4400);
  poke16(kCast0 + 86, 0);
  poke8(kCast0 + 13, 0x5B);
  poke8(kCast0 + 15, 0x5C);
  for (int32_t t = 0; t <= 9; ++t) {
    at(t);
    expect_effect(kEv, {});
    // Cast 0 turned by 180; on frame 0 also 128 to the left with its 16.16
    // place from the whole units, and the player drawn with motion 48; the
    // player faces cast 0 every frame.
    std::vector<field_value> cast{{86, 2, uint32_t(180 * (t + 1))}};
    std::vector<field_value> player{{1090, 2, 777}};
    if (t == 0) {
      cast.insert(cast.end(), {{20, 2, 172}, {28, 4, 172u << 16}, {32, 4, 0xFFF60000},
                               {36, 4, 4400u << 16}});
      player.insert(player.end(), {{0, 1, peek8(kPlayer) | 2u}, {1096, 1, 48}});
    }
    expect_effect(kCast0, cast);
    expect_player(player);
    expect_calls({{"func_80031198", {kPlayer + 20, kCast0 + 20}}});
    call(0x8010105C, kEv);
  }
  EXPECT_EQ(peek16(kCast0 + 86), 1800u);
  EXPECT_EQ(peek16(kCast0 + 20), 172u);
  EXPECT_EQ(words(kCast0 + 28, 3), (std::vector<uint32_t>{172u << 16, 0xFFF60000, 4400u << 16}));
  EXPECT_EQ(peek8(kCast0 + 13), 0x5Bu) << "kept until frame 10";
  at(10);
  expect_effect(kEv, {});
  expect_effect(kCast0, {{8, 1, 3}, {13, 1, 0}, {15, 1, 0}, {86, 2, 1800}});
  expect_player({{1090, 2, 777}});
  expect_calls({{"func_80031198", {kPlayer + 20, kCast0 + 20}}});
  call(0x8010105C, kEv);
  EXPECT_EQ(peek16(kCast0 + 86), 1800u);
  EXPECT_EQ(peek8(kCast0 + 8), 3u);
  EXPECT_EQ(peek8(kCast0 + 13), 0u);
  EXPECT_EQ(peek8(kCast0 + 15), 0u);
  EXPECT_EQ(peek16(kPlayer + 1090), 777u);
  EXPECT_EQ(args_of("func_80031198"), std::vector<uint32_t>(11, kPlayer + 20));
  EXPECT_EQ(args_of("func_80031198", 1), std::vector<uint32_t>(11, kCast0 + 20));
}

// ---- exits ------------------------------------------------------------------------

// State 1 places the player with angles 0 but aims the camera by the
// player's own heading; the request bytes of the way to stage 08; state 9
// holds until the main module has taken the request.
TEST_F(St05EventsTest, TheWayToStage08AimsByThePlayersHeadingAndWaitsForTheRequest) {
  expect_effect(kEv, {{4, 1, 1}});
  expect_calls({{"Sce_flag_on", {2016u}}});
  call(kExit08, kEv);
  EXPECT_TRUE(flag(2016));
  poke16(kPlayer + 86, 1024);
  expect_effect(kEv, {{4, 1, 2}});
  expect_player(merged({player_placed(1024, -1, 7455, 0), {{8, 1, 3}, {9, 1, 1}, {1096, 1, 0}}}));
  expect_placement_camera(0x04000000, 0xFFFF0000, 0x1D1F0000, 1024, true);
  expect_calls({{"func_80042238", {kPlayer}},
                {"func_8001E6C0", {0u, 0u, 0u}},
                {"rsin", {0xC00u}},
                {"rcos", {0xC00u}}});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x04000000, 0xFFFF0000, 0x1D1F0000}));
  EXPECT_EQ(words(kPlayer + 1088, 1), (std::vector<uint32_t>{0}));
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10u);
  // Heading 1024: b = 1024 ^ 0x800 = 3072, rsin 4096, rcos 0.
  EXPECT_EQ(peek32(0x800BC770), (1024u << 16) + 0x08000000);
  EXPECT_EQ(peek32(0x800BC740), 0x04000000u - 4096u * 14400u);
  EXPECT_EQ(peek32(0x800BC748), 0x1D1F0000u);
  EXPECT_EQ(peek32(0x800BC744), 0xFFFF0000u - 0x02BC0000u);
  EXPECT_EQ(words(0x800BC774, 2), (std::vector<uint32_t>{0x00800000, 0x02000000}));

  // State 6 follows the player until another routine writes state 7.
  poke8(kEv + 4, 6);
  poke32(kPlayer + 28, 0x00100000);
  for (int i = 0; i < 3; ++i) {
    expect_effect(kEv, {});
    expect_placement_camera(0x00100000, 0, 0, 1024);
    expect_calls({{"rsin", {0xC00u}}, {"rcos", {0xC00u}}});
    call(kExit08, kEv);
  }
  EXPECT_EQ(state(), 6u);
  EXPECT_EQ(peek32(0x800BC740), 0x00100000u - 4096u * 14400u) << "from the live position";
  // Heading 2048: b = 0, rsin 0, rcos 4096: the eye stands back along z.
  poke16(kPlayer + 86, 2048);
  poke32(kPlayer + 36, 0x00300000);
  expect_effect(kEv, {});
  expect_placement_camera(0x00100000, 0, 0x00300000, 2048);
  expect_calls({{"rsin", {0u}}, {"rcos", {0u}}});
  call(kExit08, kEv);
  EXPECT_EQ(peek32(0x800BC770), (2048u << 16) + 0x08000000);
  EXPECT_EQ(peek32(0x800BC740), 0x00100000u);
  EXPECT_EQ(peek32(0x800BC748), 0x00300000u - 4096u * 14400u);
  poke8(kEv + 4, 7);
  held = false;
  expect_effect(kEv, {});
  expect_calls({{"func_80042238", {kPlayer}}});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 7u);
  held = true;
  expect_effect(kEv, {{4, 1, 8}});
  expect_calls({{"func_80042238", {kPlayer}}, {"MojiTaskExec2", {0u, 53u}}});
  call(kExit08, kEv);
  EXPECT_EQ(args_of("MojiTaskExec2", 1).back(), 53u);
  EXPECT_EQ(state(), 8u);
  poke32(kMoji, 0x88000000);
  expect_effect(kEv, {});
  expect_calls({});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 8u) << "the window is busy";
  poke32(kMoji, 0);
  expect_effect(kEv, {{4, 1, 9}});
  expect_request(-33, -65, 527, 2048, 1, 8, 2, 2, 10);
  expect_calls({});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 9u);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{1, 0, 8, 2, 2, 10}));
  EXPECT_EQ(peek16(kReq + 8), 0xFFDFu);
  EXPECT_EQ(peek16(kReq + 10), 0xFFBFu);
  EXPECT_EQ(peek16(kReq + 12), 527u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
  poke8(kEv, 1);
  set_flag(520, true);
  for (int i = 0; i < 3; ++i) {
    expect_effect(kEv, {});
    expect_calls({});
    call(kExit08, kEv);
  }
  EXPECT_EQ(state(), 9u);
  EXPECT_EQ(peek8(kEv), 1u);
  poke8(kReq + 20, 2);
  expect_effect(kEv, {{0, 1, 0}});
  expect_effect(0x800C3560, 18, {{12, 1, 3}});
  expect_camera_mode(1);
  expect_calls({{"Sce_flag_off", {2016u}},
                {"Sce_flag_off", {520u}},
                {"func_80042314", {kPlayer}},
                {"func_80039820"}});
  call(kExit08, kEv);
  EXPECT_EQ(peek8(kReq + 20), 3u);
  EXPECT_FALSE(flag(2016));
  EXPECT_FALSE(flag(520));
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(peek8(0x800A395C), 1u);
}

// The way to stage 08 between the placement and the free move: it waits
// for the fade, shows messages 47 and 49 each once no window is busy, then
// lets the player go and draws the stage's number 0-23; past state 9 the
// three events do nothing.
TEST_F(St05EventsTest, TheWayToStage08TalksThenLetsThePlayerGo) {
  answer_import("rand", [](const port_test::import_call&) { return 0x7FFFu; });
  poke8(kEv, 1);
  poke8(kEv + 4, 2);
  poke16(kFade, 1);
  expect_calls({});
  expect_effect(kEv, {});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 2u);
  poke16(kFade, 0);
  expect_effect(kEv, {{4, 1, 3}});
  expect_calls({});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 3u);
  expect_calls({{"MojiTaskExec2", {0, 47}}});
  expect_effect(kEv, {{4, 1, 4}});
  call(kExit08, kEv);
  EXPECT_EQ(state(), 4u);
  for (uint32_t s : {4u, 5u}) {
    poke32(kMoji, 0x08000000);
    expect_calls({});
    expect_effect(kEv, {});
    call(kExit08, kEv);
    EXPECT_EQ(state(), s) << "the window is busy";
    poke32(kMoji, 0x00800000);
    poke8(0x80137E78, 0x5A);
    if (s == 4) {
      expect_calls({{"MojiTaskExec2", {0, 49}}});
    } else {
      expect_calls({{"func_80042314", {kPlayer}}, {"rand"}});
      expect_effect(0x80137E18, 97, {{96, 1, 0x7FFF % 24}});  // the drawn number
    }
    expect_effect(kEv, {{4, 1, s + 1}});
    call(kExit08, kEv);
    EXPECT_EQ(state(), s + 1);
  }
  EXPECT_EQ(peek8(0x80137E78), uint32_t(0x7FFF % 24));
  for (uint32_t entry : {kExit08, kExit0F, kScripted}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    poke8(kEv, 1);
    poke8(kEv + 4, 10);
    fill_pattern(kReq, 28);
    expect_effect(kEv, {});
    expect_calls({});
    call(entry, kEv);
    EXPECT_EQ(state(), 10u);
    EXPECT_EQ(peek8(kEv), 1u);
    EXPECT_EQ(peek8(kReq + 20), port_test::pattern_byte(20)) << "no request";
  }
  // The scripted event waits for the hold before it takes the player.
  held = false;
  poke8(kEv + 4, 1);
  poke8(kPlayer + 8, 7);
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEv, {});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek8(kPlayer + 8), 7u);
  // At the script's end it goes to its clear-up without running a step.
  poke8(kEv + 4, 3);
  poke8(kEv + 8, 255);
  address_calls.clear();
  expect_calls({});
  expect_effect(kEv, {{4, 1, 4}});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 4u);
  EXPECT_TRUE(address_calls.empty());
}

TEST_F(St05EventsTest, TheWayToStage0FFadesThenRequests) {
  poke8(kEv, 1);
  expect_effect(kEv, {{4, 1, 1}});
  expect_calls({{"func_80017C30", {10u}}});
  call(kExit0F, kEv);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{10}));
  poke16(kFade, 1);
  expect_effect(kEv, {});
  expect_calls({});
  call(kExit0F, kEv);
  EXPECT_EQ(state(), 1u);
  poke16(kFade, 0);
  expect_effect(kEv, {{4, 1, 2}});
  expect_calls({});
  call(kExit0F, kEv);
  expect_effect(kEv, {{0, 1, 0}});
  expect_request(-64, -1, 208, 1024, 2, 15, 1, 2, 255);
  expect_calls({});
  call(kExit0F, kEv);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{2, 0, 15, 1, 2, 255}));
  EXPECT_EQ(peek16(kReq + 8), 0xFFC0u);
  EXPECT_EQ(peek16(kReq + 12), 208u);
  EXPECT_EQ(peek16(kReq + 18), 1024u);
  EXPECT_EQ(peek8(kEv), 0u);
}

// The scripted event's skip counts only between the skip step and the
// steps that end the script: before, the script runs; after, too.
TEST_F(St05EventsTest, TheScriptedEventSkipsOnlyInsideItsWindow) {
  expect_effect(kEv, {{4, 1, 1}, {7, 1, 0}, {10, 2, 0}, {12, 4, 0}, {164, 4, 0x801307FC}});
  expect_calls({{"Obj_work_flag_change", {86u, 5u}}, {"Sce_flag_off", {582u}}});
  call(kScripted, kEv);
  EXPECT_EQ(peek32(kEv + 164), 0x801307FCu);
  expect_effect(kEv, {{4, 1, 2}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {1096, 1, 48}});
  expect_calls({{"func_80042238", {kPlayer}}, {"func_80017C30", {1u}}});
  call(kScripted, kEv);
  expect_effect(kEv, {{4, 1, 3}});
  expect_calls({});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 3u);
  skip = true;
  put_script(0x801067A0);  // the skip step
  import_calls.clear();
  expect_effect(kEv, {{10, 1, 1}});
  expect_calls({{"func_8001DE84"}, {0x801067A0u, {kEv}}, {"func_8001F070"}});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 3u) << "not yet allowed";
  EXPECT_EQ(peek8(kEv + 10), 1u);
  EXPECT_EQ(calls_of("func_8001F070").size(), 1u) << "the script's frame ran";
  import_calls.clear();
  expect_effect(kEv, {{4, 1, 4}});
  expect_calls({{"func_8001DE84"}, {"func_80053AA4", {0u}}, {"func_80017C30", {9u}}});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(args_of("func_80053AA4"), (std::vector<uint32_t>{0}));
  EXPECT_TRUE(calls_of("func_8001F070").empty()) << "no script frame on the skip";

  // After the window step has taken the skip back, it is ignored.
  poke8(kEv + 4, 3);
  poke8(kEv + 10, 1);
  put_script(0x80106840);
  poke32(kEv + 16, 182);
  skip = false;
  expect_effect(kEv, {{10, 1, 0}});
  expect_calls({{"func_8001DE84"}, {0x80106840u, {kEv}}, {"func_8001F070"}});
  call(kScripted, kEv);
  EXPECT_EQ(peek8(kEv + 10), 0u);
  skip = true;
  poke8(kEv + 8, 0);
  expect_effect(kEv, {});
  expect_calls({{"func_8001DE84"}, {0x80106840u, {kEv}}, {"func_8001F070"}});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 3u);

  poke8(kEv + 4, 4);
  poke32(kEv + 36, kCast1);
  import_calls.clear();
  expect_effect(kEv, {{4, 1, 5}});
  expect_camera_mode(1);
  expect_calls({{"func_80017C30", {1u}},
                {"func_80039820"},
                {"func_80031824", {kCast1}},
                {"Obj_work_flag_change", {86u, 10u}},
                {"func_8001E3F0", {15u}},
                {"func_80039820"}});
  call(kScripted, kEv);
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kCast1}));
  expect_effect(kEv, {{0, 1, 0}});
  expect_calls({{"func_80042314", {kPlayer}}});
  call(kScripted, kEv);
  EXPECT_EQ(peek8(kEv), 0u);
}

// The scripted event's steps: the placement waits for the fade, spawns the
// partner, places the player and starts the camera path; message 121 and
// cast 0's cue at frame 1, the record's end at 61; message 120 ends the
// script once no window is busy.
TEST_F(St05EventsTest, TheScriptedStepsPlaceTalkAndEnd) {
  poke16(kFade, 1);
  expect_effect(kEv, {});
  expect_calls({});
  call(0x801066D4, kEv);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  poke16(kFade, 0);
  expect_effect(kEv, {{7, 1, 1}});
  // The player's scripted place (-256, -1, 2816) facing 512; the camera path.
  expect_player({{1064, 4, 0xFF000000},
                 {1068, 4, 0xFFFF0000},
                 {1072, 4, 0x0B000000},
                 {1080, 2, 0xFF00},
                 {1082, 2, 0xFFFF},
                 {1084, 2, 2816},
                 {1090, 2, 512}});
  expect_camera_list(0x80130788);
  expect_calls({{"func_8001EAE8", {0x80130774u}},
                {"func_8001E6C0", {0u, 0u, 0u}},
                {"func_80017C30", {1u}},
                {"func_8001F158"}});
  call(0x801066D4, kEv);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80130774}));
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0xFF000000, 0xFFFF0000, 0x0B000000}));
  EXPECT_EQ(peek16(kPlayer + 1080), 0xFF00u);
  EXPECT_EQ(peek16(kPlayer + 1090), 512u);
  EXPECT_EQ(peek8(kEv + 7), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80130788u);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{1}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);

  poke32(kEv + 36, kCast0);
  for (int32_t t : {0, 1, 2, 61}) {
    at(t);
    expect_effect(kEv, {});
    expect_effect(kCast0, t == 1 ? std::vector<field_value>{{13, 1, 1}, {14, 1, 8}}
                                 : std::vector<field_value>{});
    expect_calls(t == 1    ? std::vector<port_test::expected_call>{{"MojiTaskExec2", {0u, 121u}}}
                 : t == 61 ? std::vector<port_test::expected_call>{{"func_8001F158"}}
                           : std::vector<port_test::expected_call>{});
    call(0x801067D0, kEv);
  }
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{121}));
  EXPECT_EQ(bytes(kCast0 + 13, 2), (std::vector<uint8_t>{1, 8}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 2u);

  // MojiTaskExec2 marks window 0 busy at once, as the main module does.
  answer_import("MojiTaskExec2", [this](const port_test::import_call&) {
    poke32(kMoji, 0x88000000);
    return 0u;
  });
  poke8(kEv + 10, 1);
  at(0);
  expect_effect(kEv, {});
  expect_effect(0x80098A5B, 1, {{0, 1, 0x88}});  // the text window stand-in's busy bits
  expect_calls({{"MojiTaskExec2", {0u, 120u}}});
  call(0x80106670, kEv);
  EXPECT_EQ(peek8(kEv + 10), 1u) << "the window is busy";
  poke32(kMoji, 0);
  at(1);
  expect_effect(kEv, {{10, 1, 0}});
  expect_calls({{"func_80017C30", {9u}}, {"func_8001F158"}});
  call(0x80106670, kEv);
  EXPECT_EQ(peek8(kEv + 10), 0u);
  EXPECT_EQ(args_of("func_80017C30").back(), 9u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 3u);
}

// The scripted event's set-up at its own entry: the timer word +12, the
// camera byte +7 and the skip bytes +10/+11 cleared, the script from its
// start, the pools stopped (86, 5), flag 582 cleared; the rest kept.
TEST_F(St05EventsTest, TheScriptedEventSetUpAtItsEntry) {
  fill_pattern(kEv, 168);
  set_flag(582, true);
  import_calls.clear();
  expect_effect(kEv, {{7, 1, 0}, {10, 2, 0}, {12, 4, 0}, {164, 4, 0x801307FC}});
  expect_calls({{"Obj_work_flag_change", {86u, 5u}}, {"Sce_flag_off", {582u}}});
  call(0x801068A4, kEv);
  EXPECT_EQ(peek32(kEv + 12), 0u);
  EXPECT_EQ(peek32(kEv + 164), 0x801307FCu);
  EXPECT_EQ(peek8(kEv + 7), 0u);
  EXPECT_EQ(peek16(kEv + 10), 0u);
  const auto pools = calls_of("Obj_work_flag_change");
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{pools[0].args[0], pools[0].args[1]}),
            (std::vector<uint32_t>{86, 5}));
  EXPECT_EQ(args_of("Sce_flag_off"), std::vector<uint32_t>{582});
  EXPECT_EQ(peek8(kEv + 6), port_test::pattern_byte(6));
  EXPECT_EQ(peek8(kEv + 8), port_test::pattern_byte(8));
  EXPECT_EQ(peek32(kEv + 16), port_test::pattern_word(16));
}

// The talk scene's two actors: a 1444-byte work at (1836, -1, 5215) of
// class 9 with routine byte 5, a 960-byte work at (2028, -1, 5215) of class
// 42; each pool that is full is skipped on its own.
TEST_F(St05EventsTest, TheTalkSceneCastSpawnsEachActorItsPoolAllows) {
  // The two actors the allocators hand out: slot 1 of the 1444-byte pool
  // and slot 2 of the 960-byte pool.
  constexpr uint32_t kBig = 0x800C3580 + 1444, kSmall = 0x8009F108 + 960 * 2;
  struct spawn_case {
    uint32_t big, small;
  };
  const spawn_case cases[] = {{kBig, kSmall}, {0, kSmall}, {kBig, 0}};
  for (const spawn_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.big << " " << c.small);
    used_slot(kBig, 1444);
    used_slot(kSmall, 960);
    const std::vector<uint8_t> big = bytes(kBig, 1444), small = bytes(kSmall, 960);
    answer_import("func_80031498", [&](const port_test::import_call&) { return c.big; });
    answer_import("func_80031418", [&](const port_test::import_call&) { return c.small; });
    import_calls.clear();
    // Each actor the allocator hands out: cast 0 class 9, routine byte 5
    // at (1836, -1, 5215); cast 1 class 42 at (2028, -1, 5215) (the whole
    // units are the stand-in's).
    if (c.big)
      expect_effect(kBig, {{0, 1, 1}, {2, 1, 9}, {3, 1, 0}, {4, 1, 5}, {12, 4, 0},
                           {28, 4, 0x072C0000}, {32, 4, 0xFFFF0000}, {36, 4, 0x145F0000}});
    if (c.small)
      expect_effect(kSmall, {{0, 1, 1}, {2, 1, 42}, {3, 1, 0}, {4, 1, 0}, {12, 4, 0},
                             {28, 4, 0x07EC0000}, {32, 4, 0xFFFF0000}, {36, 4, 0x145F0000}});
    std::vector<port_test::expected_call> calls{{"func_80031498"}};
    if (c.big) calls.push_back({"func_80030150", {kBig + 28, kBig + 20}});
    calls.push_back({"func_80031418"});
    if (c.small) calls.push_back({"func_80030150", {kSmall + 28, kSmall + 20}});
    expect_calls(calls);
    call(0x801016F0);
    std::vector<uint32_t> converted;
    for (const auto& v : calls_of("func_80030150")) {
      EXPECT_EQ(v.args[1], v.args[0] - 8);
      converted.push_back(v.args[0]);
    }
    std::vector<uint32_t> expected;
    if (c.big) expected.push_back(kBig + 28);
    if (c.small) expected.push_back(kSmall + 28);
    EXPECT_EQ(converted, expected);
    if (c.big) {
      EXPECT_EQ(words(kBig + 28, 3), (std::vector<uint32_t>{0x072C0000, 0xFFFF0000, 0x145F0000}));
      EXPECT_EQ(bytes(kBig, 5), (std::vector<uint8_t>{1, 65, 9, 0, 5}));  // the slot id kept
      EXPECT_EQ(peek32(kBig + 12), 0u);
    } else {
      EXPECT_EQ(bytes(kBig, 1444), big);
    }
    if (c.small) {
      EXPECT_EQ(words(kSmall + 28, 3), (std::vector<uint32_t>{0x07EC0000, 0xFFFF0000, 0x145F0000}));
      EXPECT_EQ(bytes(kSmall, 5), (std::vector<uint8_t>{1, 34, 42, 0, 0}));
      EXPECT_EQ(peek32(kSmall + 12), 0u);
    } else {
      EXPECT_EQ(bytes(kSmall, 960), small);
    }
  }
}

// The talk scene's set-up: the event camera reset; by flag 1601 the second
// or the first camera path and script; the two cast words; skippable.
TEST_F(St05EventsTest, TheTalkSceneSetUpPicksItsPathByFlag1601) {
  for (const bool later : {true, false}) {
    SCOPED_TRACE(later);
    fill_pattern(kEv, 168);
    set_flag(1601, later);
    poke32(0x80138088, 0x800C3580);
    poke32(0x8013808C, 0x8009F108);
    import_calls.clear();
    expect_effect(kEv, {{10, 2, 1},
                        {12, 4, 0},
                        {36, 4, 0x800C3580},
                        {40, 4, 0x8009F108},
                        {164, 4, later ? 0x8012E740u : 0x8012E790u}});
    expect_camera_list(later ? 0x8012E4DCu : 0x8012E60Cu);
    expect_calls({{"func_8001E6C0", {0u, 0u, 0u}}, {"Sce_flag_test", {1601u}}});
    call(0x80101330, kEv);
    const auto reset = calls_of("func_8001E6C0");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{reset[0].args[0], reset[0].args[1], reset[0].args[2]}),
              (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(peek32(0x800BC7F0), later ? 0x8012E4DCu : 0x8012E60Cu);
    EXPECT_EQ(peek32(kEv + 164), later ? 0x8012E740u : 0x8012E790u);
    EXPECT_EQ(peek32(kEv + 36), 0x800C3580u);
    EXPECT_EQ(peek32(kEv + 40), 0x8009F108u);
    EXPECT_EQ(peek32(kEv + 12), 0u);
    EXPECT_EQ(peek16(kEv + 10), 1u);
    EXPECT_EQ(peek8(kEv + 4), port_test::pattern_byte(4)) << "the state kept";
  }
}

}  // namespace st05_events_test
