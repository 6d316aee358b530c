// q5_st05's two-part scene: the skips of both scripts, the hand-over to the
// second script within one frame, the room change request, the tint's rise
// and its drawing, the player's launch and lip sync, and the end without a
// free 1444-byte work.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_event_scene.h"

namespace st05_twopart_test {

constexpr uint32_t kRun = 0x801017C4;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCast0 = 0x8009F108;
constexpr uint32_t kCast1 = 0x800C3580;
constexpr uint32_t kCast2 = 0x8009F108 + 960;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kTiles = 0x80137DC0;
constexpr uint32_t kShake = 0x80137DF8;

class St05TwoPartTest : public st05_stage::St05EventSceneTest {
 protected:
  St05TwoPartTest() : St05EventSceneTest() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    request_written();
    // The launch speed, the lip-sync state, the tint switch and its two tile
    // primitives, and the shake mode (0x80137DA8 to 0x80137DF8).
    also_writes(0x80137DA8, 2);
    also_writes(0x80137DAC, 14);
    also_writes(0x80137DBC, 1);
    also_writes(0x80137DC0, 32);
    also_writes(0x80137DF8, 1);
    for (const char* quiet :
         {"func_8001D494", "func_8001D854", "Sound_call", "func_8001EC0C", "func_8001F070",
          "func_8001E6C0", "func_8001EAE8", "func_8003187C", "func_80042314", "func_80039820",
          "func_80017C30", "Obj_work_flag_change", "func_8001D58C", "func_8005D620", "SetTile",
          "SetDrawMode", "func_8002FBF4", "Cd_read_comb"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84",
                  [this](const port_test::import_call&) { return skip ? 1u : 0u; });
    answer_import("Cd_read_sync2",
                  [this](const port_test::import_call&) { return cd_busy ? 1u : 0u; });
    answer_import("func_8001D878",
                  [this](const port_test::import_call&) { return reading ? 1u : 0u; });
    answer_import("func_80031498", [this](const port_test::import_call&) { return free1444; });
    answer_import("GetTPage", [](const port_test::import_call&) { return 0x1234u; });
    poke32(kEv + 40, kCast1);
    for (uint32_t cast : {kCast0, kCast1, kCast2}) as_allocated(cast, true);
    also_writes_works_listed(kEv + 36, 8);  // the steps direct the event's cast
  }
  uint32_t step() { return peek8(kEv + 4); }
  void at(int32_t t) { poke32(kEv + 16, uint32_t(t)); }
  const port_test::expected_call reset_camera{"func_8001E6C0", {0u, 0u, 0u}};
  const port_test::expected_call free_pools{"Obj_work_flag_change", {342u, 128u}};
  const port_test::expected_call stop_voice{"func_8001D494", {0u, 1u, 0u}};
  // The end's last sub-step: the marked actor's work asked for (none
  // free unless said), the player released, the camera back, sound 6.
  std::vector<port_test::expected_call> end_calls(
      std::vector<port_test::expected_call> actor = {}) {
    std::vector<port_test::expected_call> calls{{"func_80031498"}};
    calls.insert(calls.end(), actor.begin(), actor.end());
    calls.insert(calls.end(),
                 {{"func_80042314", {kPlayer}}, {"func_80039820"}, {"Sound_call", {6u, 0u, 0u}}});
    return calls;
  }

  // The request for an immediate change to room r of stage 05: kind 255,
  // target (1024, -1, 7136) facing 2048, no placement flag, no fades.
  void expect_room_request(uint32_t room) {
    expect_effect(0x800C3560, 18, {{0, 2, 1024},
                                   {2, 2, 0xFFFF},
                                   {4, 2, 7136},
                                   {10, 2, 2048},
                                   {12, 1, 255},
                                   {13, 1, 0},
                                   {14, 1, 5},
                                   {15, 1, room},
                                   {16, 1, 255},
                                   {17, 1, 255}});
  }
  // The end's placement of the player (its sub-step 1): at (1024, -1,
  // 7136) facing 2048, drawn, its sub-state on, the placement bit.
  void expect_end_placement() {
    expect_player(merged({player_placed(1024, -1, 7136, 2048),
                          {{0, 1, peek8(kPlayer) | 2u}, {9, 1, (peek8(kPlayer + 9) + 1u) & 0xFF}}}));
  }
  void expect_camera_list(uint32_t list) { expect_effect(0x800BC7F0, 4, {{0, 4, list}}); }
  // The camera work's blend bytes and mode byte (0x800A395A..0x800A395C).
  void expect_camera_bytes(std::vector<field_value> fields) {
    expect_effect(0x800A395A, 3, std::move(fields));
  }
  // The end's last sub-step: follow camera, the blend bytes restored.
  void expect_camera_back() {
    expect_camera_bytes({{0, 1, peek8(kEv + 11)}, {1, 1, peek8(kEv + 10)}, {2, 1, 1}});
  }
  // The two tint tiles' fields (tile 1 at +16).
  void expect_tiles(std::vector<field_value> fields) { expect_effect(kTiles, 32, std::move(fields)); }
  // Both tiles as the second set-up makes them: grey (8, 8, 8), full screen
  // at the origin, semi-transparent.
  std::vector<field_value> tiles_set_up() {
    std::vector<field_value> f;
    for (uint32_t t : {0u, 16u})
      f.insert(f.end(), {{t + 4, 1, 8}, {t + 5, 1, 8}, {t + 6, 1, 8},
                         {t + 7, 1, peek8(kTiles + t + 7) | 2u}, {t + 8, 2, 0}, {t + 10, 2, 0},
                         {t + 12, 2, 320}, {t + 14, 2, 240}});
    return f;
  }
  // Tint A: the switch on, tile 0 (64, 64, 16), tile 1 (72, 72, 18).
  void expect_tint_a() {
    expect_effect(0x80137DBC, 1, {{0, 1, 1}});
    expect_tiles({{4, 1, 64}, {5, 1, 64}, {6, 1, 16}, {20, 1, 72}, {21, 1, 72}, {22, 1, 18}});
  }
  void expect_tint_switch(uint32_t v) { expect_effect(0x80137DBC, 1, {{0, 1, v}}); }
  void expect_shake(uint32_t v) { expect_effect(kShake, 1, {{0, 1, v}}); }
  // The camera point's y word (0x800BC7D4).
  void expect_camera_y(uint32_t y) { expect_effect(0x800BC7D0, 8, {{4, 4, y}}); }

  bool skip = false, cd_busy = false, reading = false;
  uint32_t free1444 = 0;
};

// A skip in the first script: no data read; the end fades the screen and
// the music out and waits for both and for the CD queue before the room
// change, then fades back in with type 2; no free 1444-byte work skips the
// marked actor only.
TEST_F(St05TwoPartTest, ASkipInTheFirstScriptFadesAndWaitsBeforeTheRoomChange) {
  expect_camera_list(0x8012E874);
  expect_shake(0);
  expect_tint_switch(0);
  run(kRun, {{"func_80042238", {kPlayer}}, reset_camera, {"func_8001EAE8", {0x8012E7FC}}},
      {{4, 1, 1},
       {10, 1, peek8(0x800A395B)},
       {11, 1, peek8(0x800A395A)},
       {12, 4, 0},
       {164, 4, 0x8012EE28}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek32(kEv + 164), 0x8012EE28u);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012E7FC}));
  poke8(kEv + 8, 0);
  poke32(kEv + 164, 0x80091000);
  put_words(0x80091000, {0xFFFF0000, 0x80095000});
  skip = true;
  run(kRun, {asked, {0x80095000u, {kEv}}, path, timers}, {{4, 4, 6}});
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095000}) << "the frame's script still runs";
  skip = false;

  cd_busy = true;
  poke16(kFade, 1);
  poke8(kMusicFade, 1);
  import_calls.clear();
  run(kRun, {{"func_80017C30", {10u}}, {"func_8001D854", {64u}}}, {{7, 1, 1}});
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{10}));
  EXPECT_EQ(args_of("func_8001D854"), (std::vector<uint32_t>{64}));
  for (int stage = 0; stage < 3; ++stage) {
    // The screen fade, then the music fade, then the CD queue.
    run(kRun, stage == 2 ? std::vector<port_test::expected_call>{{"Cd_read_sync2"}}
                         : std::vector<port_test::expected_call>{},
        {});
    EXPECT_EQ(peek8(kReq + 20), 0u) << stage;
    if (stage == 0) poke16(kFade, 0);
    if (stage == 1) poke8(kMusicFade, 0);
    if (stage == 2) cd_busy = false;
  }
  EXPECT_EQ(calls_of("func_80017C30").size(), 1u) << "the fades start once";
  EXPECT_TRUE(calls_of("func_8001D58C").empty()) << "no data read";
  expect_room_request(1);
  expect_camera_list(0x8012EDE0);
  expect_end_placement();
  run(kRun, {{"Cd_read_sync2"}, {"func_80017C30", {2u}}, free_pools, path, timers}, {{6, 1, 2}});
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{10, 2}));
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{255, 0, 5, 1, 255, 255}));
  EXPECT_EQ(peek32(kReq + 8), 0xFFFF0400u);
  EXPECT_EQ(peek16(kReq + 12), 7136u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
  EXPECT_EQ(peek8(kEv + 6), 2u) << "sub-steps 0 and 1 in one frame";
  EXPECT_EQ(args_of("Obj_work_flag_change"), (std::vector<uint32_t>{342}));
  EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x04000000, 0xFFFF0000, 0x1BE00000}));

  poke8(kEv, 1);
  poke8(0x800A395A, 0);
  poke8(kEv + 11, 0x33);
  expect_camera_back();
  run(kRun, end_calls(), {{0, 1, 0}});
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  EXPECT_EQ(args_of("func_80042314"), (std::vector<uint32_t>{kPlayer}));
  EXPECT_EQ(peek8(0x800A395A), 0x33u);
  EXPECT_EQ(peek8(kEv), 0u);
  EXPECT_EQ(args_of("Sound_call"), (std::vector<uint32_t>{6}));
}

// After the first script's end: the queue, the read, and the drive's
// reading hand over to the second script, whose first frame runs at once;
// a skip there clears +6 and +7 and ends without fades; shake mode 0
// writes the camera point's y.
TEST_F(St05TwoPartTest, TheSecondScriptStartsInTheReadsFrameAndSkipsWithoutFades) {
  poke8(kEv + 4, 1);
  poke8(kEv + 8, 255);
  run(kRun, {}, {{4, 1, 2}, {5, 1, 1}});
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek8(kEv + 5), 1u);
  run(kRun, {{"Cd_read_sync2"}}, {{4, 1, 3}});
  run(kRun, {{"func_8001D58C", {0x20000000}}}, {{4, 1, 4}});
  EXPECT_EQ(args_of("func_8001D58C"), (std::vector<uint32_t>{0x20000000}));
  run(kRun, {{"func_8001D878"}}, {});
  EXPECT_EQ(step(), 4u);
  reading = true;
  poke32(0x8012EE38 + 4, 0x80095100);
  poke32(0x800BC7D4, 0x12345678);
  std::vector<port_test::expected_call> reads{{"func_8001D878"}, {"func_8003187C", {kCast1}},
                                              reset_camera};
  for (uint32_t rec :
       {0x8012E7E8u, 0x8012E810u, 0x8012E824u, 0x8012E838u, 0x8012E84Cu, 0x8012E860u})
    reads.push_back({"func_8001EAE8", {rec}});
  reads.insert(reads.end(), {{"SetTile", {kTiles}}, {"SetTile", {kTiles + 16}}, asked,
                             {0x80095100u, {kEv}}, path, timers});
  expect_camera_list(0x8012E8E8);
  expect_tiles(tiles_set_up());
  expect_camera_y(0);  // shake mode 0
  expect_shake(0);
  expect_tint_switch(0);
  run(kRun, reads, {{4, 1, 5}, {8, 1, 1}, {12, 4, 0}, {20, 4, 0}, {164, 4, 0x8012EE38}});
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{kCast1}));
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80095100}) << "the second script's first frame";
  EXPECT_EQ(peek8(kEv + 8), 1u);
  EXPECT_EQ(peek32(0x800BC7D4), 0u);
  EXPECT_EQ(bytes(kTiles + 4, 3), (std::vector<uint8_t>{8, 8, 8}));
  EXPECT_EQ(peek16(kTiles + 16 + 12), 320u);

  poke8(kShake, 1);
  poke16(0x1F800002, 6);
  poke16(0x8012EF00 + 4, 0x0003);
  expect_camera_y(0x00030000);  // the shake table's entry 6 & 3
  run(kRun, {asked, {0x80095100u, {kEv}}, path, timers}, {});
  EXPECT_EQ(peek32(0x800BC7D4), 0x00030000u);

  poke16(kEv + 6, 0x0101);
  skip = true;
  import_calls.clear();
  expect_camera_y(0x00030000);
  run(kRun, {asked, {0x80095100u, {kEv}}, path, timers}, {{4, 1, 6}, {6, 2, 0}});
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(peek16(kEv + 6), 0u);
  expect_room_request(1);
  expect_camera_list(0x8012EDE0);
  expect_end_placement();
  run(kRun, {stop_voice, free_pools, path, timers}, {{6, 1, 2}});
  EXPECT_TRUE(calls_of("func_80017C30").empty()) << "no fades after the first script ran";
  EXPECT_EQ(peek8(kReq + 23), 1u);
}

// With a free work the end's marked actor stands at (1024, -1, 8448) with
// its popup.
TEST_F(St05TwoPartTest, TheEndPlacesTheMarkedActor) {
  const uint32_t w = 0x800C3580 + 1444;
  free1444 = w;
  used_slot(w, 1444);  // as the allocator hands it out of a slot an earlier work used
  const std::vector<uint8_t> header = bytes(w, 16);
  const uint32_t fourth = peek16(w + 26);
  poke8(kEv + 4, 6);
  poke8(kEv + 6, 2);
  // The marked actor at (1024, -1, 8448), alive, its steps and bytes
  // +8..+14 cleared, +15 = 1, speeds and the halfwords +110 and +176 0.
  expect_effect(w, {{0, 1, 1},         {2, 2, 0},          {4, 1, 0},           {8, 4, 0},
                    {12, 2, 0},        {14, 1, 0},         {15, 1, 1},          {20, 2, 1024},
                    {22, 2, 0xFFFF},   {24, 2, 8448},      {28, 4, 0x04000000}, {32, 4, 0xFFFF0000},
                    {36, 4, 0x21000000}, {68, 4, 0},       {72, 4, 0},          {110, 2, 0},
                    {176, 2, 0}});
  expect_camera_back();
  run(kRun, end_calls({{"func_8005D620", {w, 0u, 0u, 96u, 0x2C203080}}}), {{0, 1, 0}});
  EXPECT_EQ(words(w + 20, 2), (std::vector<uint32_t>{0xFFFF0400, fourth << 16 | 0x2100}));
  EXPECT_EQ(words(w + 28, 3), (std::vector<uint32_t>{0x04000000, 0xFFFF0000, 0x21000000}));
  // Alive, class and subtype 0, +4 and the bytes +8..+14 cleared, +15 = 1;
  // the slot id and the run flags the allocator left kept.
  std::vector<uint8_t> want = header;
  want[0] = 1;
  for (uint32_t i : {2u, 3u, 4u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) want[i] = 0;
  want[15] = 1;
  EXPECT_EQ(bytes(w, 16), want);
  EXPECT_EQ(words(w + 68, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(args_of("func_8005D620"), (std::vector<uint32_t>{w}));
  EXPECT_EQ(args_of("func_8005D620", 4), (std::vector<uint32_t>{0x2C203080}));
}

// The tint rises by 3 a frame in both tiles alike from frame 1 on; the
// drawing takes 80 bytes and links draw mode before tile in entry 29.
TEST_F(St05TwoPartTest, TheTintRisesEquallyAndIsDrawnSubtractive) {
  poke32(kEv + 36, kCast0);
  fill_pattern(kTiles, 32);
  poke8(kPlayer, 0xA5);  // visible bit clear, the others kept
  for (int32_t t = 0; t <= 26; ++t) {
    at(t);
    if (t == 0) {
      // Cast 0's behaviour 0; the player placed at (1024, -1, 7936) facing
      // 3072 with motion 128 and drawn; the tint on in grey (8, 8, 8).
      expect_effect(kCast0, {{9, 1, 0}});
      std::vector<field_value> placed = player_placed(1024, -1, 7936, 3072);
      placed.pop_back();  // no placement bit here
      expect_player(merged({placed, {{0, 1, 0xA7}, {360, 1, 0}, {361, 1, 0}, {1096, 1, 128}}}));
      expect_tint_switch(1);
      expect_tiles({{4, 1, 8}, {5, 1, 8}, {6, 1, 8}, {20, 1, 8}, {21, 1, 8}, {22, 1, 8}});
    } else if (t <= 25) {
      // Tile 1 rises by 3 in each component, tile 0 takes the same.
      const uint32_t v = peek8(kTiles + 20) + 3;
      expect_tiles({{4, 1, v}, {5, 1, v}, {6, 1, v}, {20, 1, v}, {21, 1, v}, {22, 1, v}});
    } else {
      expect_tiles({});
    }
    call(0x801021F4, kEv);
    if (t >= 1) { EXPECT_EQ(bytes(kTiles + 4, 3), bytes(kTiles + 20, 3)) << t; }
    if (t == 0) {
      EXPECT_EQ(peek8(kPlayer), 0xA7u);
      EXPECT_EQ(peek8(kPlayer + 1096), 128u);
      EXPECT_EQ(peek16(kPlayer + 1090), 3072u);
    }
  }
  EXPECT_EQ(bytes(kTiles + 20, 3), (std::vector<uint8_t>{83, 83, 83}));
  EXPECT_EQ(peek8(0x80137DBC), 1u);

  const uint32_t env = 0x80097000, prims = 0x80098000 - 0x400;
  poke32(0x80098934, env);
  poke32(env + 112 + 4 * 29, 0x00ABCDEF);
  poke32(0x1F800070, prims);
  // The tint's primitives: the pointer, two 40-byte primitives, and the
  // head of the environment's entry 29 of its layer table.
  also_writes(0x1F800070, 4);
  also_writes(prims, 80);
  also_writes(env + 112 + 4 * 29, 4);
  poke8(0x1F800000, 1);
  // The pointer on by 80; buffer 1's tile copied, linked to the entry's old
  // head; the draw mode (the stand-in's, left as it was) linked to the tile
  // and put at the entry's head.
  expect_effect(0x1F800070, 4, {{0, 4, prims + 80}});
  {
    std::vector<field_value> tile;
    for (uint32_t i = 4; i < 16; ++i) tile.push_back({i, 1, peek8(kTiles + 16 + i)});
    tile.push_back({0, 4, (peek32(kTiles + 16) & 0xFF000000u) | 0x00ABCDEF});
    tile.push_back({40, 4, (peek32(prims + 40) & 0xFF000000u) | (prims & 0xFFFFFF)});
    expect_effect(prims, 80, tile);
  }
  expect_effect(env + 112 + 4 * 29, 4, {{0, 4, ((prims + 40) & 0xFFFFFF)}});
  expect_calls({{"func_800176DC", {kTiles + 16, prims, 4u}},
                {"GetTPage", {2u, 2u, 0u, 0u}},
                {"SetDrawMode", {prims + 40, 0u, 0u, 0x1234u, 0u}}});
  call(0x80102944);
  EXPECT_EQ(peek32(0x1F800070), prims + 80);
  EXPECT_EQ(args_of("func_800176DC"), (std::vector<uint32_t>{kTiles + 16}));
  EXPECT_EQ(args_of("SetDrawMode", 3), (std::vector<uint32_t>{0x1234}));
  EXPECT_EQ(peek32(env + 112 + 4 * 29) & 0xFFFFFF, (prims + 40) & 0xFFFFFF);
  EXPECT_EQ(peek32(prims + 40) & 0xFFFFFF, prims & 0xFFFFFF);
  EXPECT_EQ(peek32(prims) & 0xFFFFFF, 0xABCDEFu);
}

// The launch waits for cast 0 at y -1, then throws the player: y by -22,
// -19, ... units a frame, z 20 back a frame, the shake off after four
// frames.
TEST_F(St05TwoPartTest, TheLaunchWaitsForCastZeroAtMinusOne) {
  poke32(kEv + 36, kCast0);
  poke16(kCast0 + 22, 0);
  at(0);
  expect_effect(kCast0, {{9, 1, 6}, {10, 1, 0}});
  expect_player({{1090, 2, 2048}});
  run(0x801023AC, {}, {{7, 1, 0}});
  EXPECT_EQ(peek8(kEv + 7), 0u);
  EXPECT_EQ(peek8(kCast0 + 9), 6u);
  at(1);
  run(0x801023AC, {}, {});
  EXPECT_EQ(peek8(kEv + 7), 0u) << "cast 0 not yet down";
  poke16(kCast0 + 22, 0xFFFF);
  poke32(kPlayer + 1068, 0);
  poke16(kPlayer + 1084, 1000);
  at(2);
  // The launch: speed -352, motion 34, airborne, the shake on for four.
  expect_effect(0x80137DA8, 2, {{0, 2, uint16_t(-352)}});
  expect_player({{116, 1, 1}, {1096, 1, 34}});
  expect_shake(1);
  run(0x801023AC, {}, {{6, 1, 4}, {7, 1, 1}});
  EXPECT_EQ(peek8(kEv + 7), 1u);
  EXPECT_EQ(peek8(kShake), 1u);
  EXPECT_EQ(peek8(kPlayer + 1096), 34u);
  EXPECT_EQ(peek8(kPlayer + 116), 1u);
  std::vector<uint32_t> ys, shakes;
  for (int32_t t = 3; t <= 8; ++t) {
    at(t);
    // The throw: y by the speed (in 1/16 units), the speed 48 more, z 20
    // back; once the countdown is out, the shake off.
    const int32_t v = peek_s16(0x80137DA8);
    const uint32_t y = uint32_t(peek_s32(kPlayer + 1068) + v * 4096);
    expect_player({{1068, 4, y}, {1082, 2, y >> 16}, {1084, 2, uint16_t(peek16(kPlayer + 1084) - 20)}});
    expect_effect(0x80137DA8, 2, {{0, 2, uint16_t(v + 48)}});
    expect_shake(t <= 6 ? 1 : 0);
    // The countdown +6 from 4 to 0, then the shake ends.
    run(0x801023AC, {},
        t <= 6 ? std::vector<field_value>{{6, 1, uint32_t(6 - t)}} : std::vector<field_value>{});
    ys.push_back(peek16(kPlayer + 1082));
    shakes.push_back(peek8(kShake));
  }
  EXPECT_EQ(ys, (std::vector<uint32_t>{0xFFEA, 0xFFD7, 0xFFC7, 0xFFBA, 0xFFB0, 0xFFA9}));
  EXPECT_EQ(shakes, (std::vector<uint32_t>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(peek16(kPlayer + 1084), 1000u - 120);
}

// The room-change steps request their rooms while the scene runs on and
// set the casts' steps and the tint; the reload step takes the player out
// and queues file 85; cast 2's placement and release.
TEST_F(St05TwoPartTest, TheStepsMoveTheCastsAndRequestTheirRooms) {
  uint32_t casts[7];
  for (uint32_t n = 0; n < 7; ++n) {
    casts[n] = 0x8009F108 + 960 * n;
    poke32(kEv + 36 + 4 * n, casts[n]);
  }
  at(0);
  for (uint32_t n : {4u, 5u, 6u}) expect_effect(casts[n], {{10, 2, 0}});
  expect_tint_a();
  call(0x80101F1C, kEv);  // tint watch
  EXPECT_EQ(peek8(0x80137DBC), 1u);
  EXPECT_EQ(bytes(kTiles + 4, 3), (std::vector<uint8_t>{64, 64, 16}));
  EXPECT_EQ(bytes(kTiles + 20, 3), (std::vector<uint8_t>{72, 72, 18}));
  at(100);
  expect_effect(casts[5], {{10, 2, 1}});
  call(0x80101F1C, kEv);
  EXPECT_EQ(peek16(casts[5] + 10), 1u);
  EXPECT_EQ(peek16(casts[4] + 10), 0u);
  at(108);
  expect_effect(casts[4], {{10, 2, 1}});
  expect_effect(casts[6], {{10, 2, 1}});
  call(0x80101F1C, kEv);
  EXPECT_EQ(peek16(casts[4] + 10), 1u);
  EXPECT_EQ(peek16(casts[6] + 10), 1u);

  at(0);
  expect_room_request(3);
  for (uint32_t n : {4u, 5u, 6u}) expect_effect(casts[n], {{8, 1, 2}});
  expect_effect(casts[2], {{10, 2, 1}});
  expect_tint_switch(0);
  call(0x801020B4, kEv);  // to room 3 with the group
  EXPECT_EQ(peek8(kReq + 23), 3u);
  EXPECT_EQ(peek8(kReq + 20), 255u);
  for (uint32_t n : {4u, 5u, 6u}) EXPECT_EQ(peek8(casts[n] + 8), 2u) << n;
  EXPECT_EQ(peek16(casts[2] + 10), 1u);
  EXPECT_EQ(peek8(0x80137DBC), 0u);
  expect_room_request(1);
  for (uint32_t n : {4u, 5u, 6u}) expect_effect(casts[n], {{10, 2, 2}});
  expect_tint_a();
  call(0x80102008, kEv);  // to room 1 under the tint
  EXPECT_EQ(peek8(kReq + 23), 1u);
  EXPECT_EQ(peek16(casts[5] + 10), 2u);

  poke8(kPlayer, 0x03);
  expect_player({{0, 1, 0x01}, {8, 2, 3}});  // state 3, sub-state 0, not drawn
  expect_calls({{"func_8002FBF4"}, {"Cd_read_comb", {85u}}});
  call(0x80101ED0, kEv);  // reload
  EXPECT_EQ(peek16(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer), 0x01u);
  EXPECT_EQ(args_of("Cd_read_comb"), (std::vector<uint32_t>{85}));
  EXPECT_EQ(calls_of("func_8002FBF4").size(), 1u);

  // Cast 2 at (1024, -1024, 8456) with state 0, sub-state 1, steps 0, the
  // speeds cleared and its +15 bit; cast 3 told too; the player drawn.
  expect_effect(casts[2], {{8, 4, 256},
                           {12, 2, 0},
                           {15, 1, 1},
                           {20, 4, 0xFC000400},
                           {24, 2, 8456},
                           {28, 4, 0x04000000},
                           {32, 4, 0xFC000000},
                           {36, 4, 0x21080000},
                           {68, 4, 0},
                           {72, 4, 0}});
  expect_effect(casts[3], {{15, 1, 1}});
  expect_player({{0, 1, peek8(kPlayer) | 2u}});
  call(0x801024FC, kEv);  // cast 2 placed
  EXPECT_EQ(peek32(casts[2] + 8), 256u);
  EXPECT_EQ(words(casts[2] + 20, 1), (std::vector<uint32_t>{0xFC000400}));
  EXPECT_EQ(peek16(casts[2] + 24), 8456u);
  EXPECT_EQ(words(casts[2] + 28, 3), (std::vector<uint32_t>{0x04000000, 0xFC000000, 0x21080000}));
  EXPECT_EQ(peek8(casts[2] + 15), 1u);
  EXPECT_EQ(peek8(casts[3] + 15), 1u);

  poke8(casts[2] + 14, 4);
  expect_effect(casts[2], {{13, 1, 1}, {14, 1, 5}});
  call(0x80102854, kEv);  // cast 2's release: its cue at 0, the release at 290
  EXPECT_EQ(bytes(casts[2] + 13, 2), (std::vector<uint8_t>{1, 5}));
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  at(290);
  expect_calls({{"func_8003187C", {casts[2]}}});
  call(0x80102854, kEv);
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{casts[2]}));
}

// The small steps act on their own frame only, each on its own cast: cast
// 2's step word 2 (with behaviour 0), 3 and 4; room 1 with cast 2 hidden
// and cast 0 in behaviour 1; the player taken off the hold animation with
// its scripted z moved to 16.16, then cast 0's behaviour 7 at frame 70.
TEST_F(St05TwoPartTest, TheSmallStepsActOnTheirFrameOnly) {
  uint32_t casts[3];
  for (uint32_t n = 0; n < 3; ++n) {
    casts[n] = 0x8009F108 + 960 * (2 * n + 1);
    poke32(kEv + 36 + 4 * n, casts[n]);
  }
  auto pattern = [&]() {
    for (uint32_t n = 0; n < 3; ++n)
      for (uint32_t i = 0; i < 64; ++i) poke8(casts[n] + i, uint8_t(0x47 + 5 * i + n));
    for (uint32_t i = 0; i < 1100; ++i) poke8(kPlayer + i, uint8_t(0x13 + 3 * i));
    poke8(casts[2], 0x4B);  // shown
    poke8(0x80137DBC, 1);   // the tint on
    poke8(kReq + 23, 0xEE);
    poke16(kEv + 6, 0x4321);
  };
  struct change {
    uint32_t at;
    uint32_t bytes, value;
  };
  struct step_case {
    const char* what;
    uint32_t entry;
    int32_t t;
    std::vector<change> changes;
  };
  const uint32_t c0 = 0x8009F108 + 960, c2 = 0x8009F108 + 960 * 5;
  const step_case cases[] = {
      {"cast 2 step 2", 0x80102130, 0, {{c2 + 10, 2, 2}, {c2 + 9, 1, 0}}},
      {"cast 2 step 3", 0x80102150, 0, {{c2 + 10, 2, 3}}},
      {"cast 2 step 4", 0x8010216C, 0, {{c2 + 10, 2, 4}}},
      {"to room 1",
       0x80102188,
       0,
       {{c2, 1, 0x49}, {c0 + 10, 2, 0}, {c0 + 9, 1, 1}, {kReq + 23, 1, 1}, {kReq + 20, 1, 255}}},
      {"hide the player",
       0x8010249C,
       0,
       {{kPlayer + 1096, 1, 0},
        {kPlayer, 1, 0x11},
        {kPlayer + 1072, 4, uint32_t(0x13 + 3 * 1084 & 0xFF | (0x13 + 3 * 1085 & 0xFF) << 8) << 16},
        {kEv + 6, 2, 0}}},
      {"cast 0 behaviour 7", 0x8010249C, 70, {{c0 + 9, 1, 7}}},
      {"to room 3",
       0x80101FC0,
       0,
       {{kReq + 23, 1, 3},
        {kReq + 20, 1, 255},
        {c2 + 10, 2, 0},
        {c2 + 9, 1, 0},
        {0x80137DBC, 1, 0}}},
      {"cast 0 behaviour 4", 0x801021D4, 25, {{c0 + 9, 1, 4}}},
  };
  auto value_at = [&](const change& c) {
    return c.bytes == 1 ? peek8(c.at) : c.bytes == 2 ? peek16(c.at) : peek32(c.at);
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const int32_t t : {c.t + 1, c.t - 1, c.t}) {
      pattern();
      const std::vector<uint8_t> before = bytes(0x8009F108, 960 * 6);
      const std::vector<uint8_t> player = bytes(kPlayer, 1100);
      at(t);
      std::vector<field_value> ev_writes;
      if (t == c.t)
        for (const change& ch : c.changes)
          if (ch.at >= kEv && ch.at < kEv + 168)
            ev_writes.push_back({ch.at - kEv, ch.bytes, ch.value});
      expect_effect(kEv, ev_writes);
      // The casts', the player's, the request's and the tint's changes, by
      // the record they lie in (a room request writes the whole request).
      for (uint32_t n = 0; n < 6; ++n) {
        const uint32_t w = 0x8009F108 + 960 * n;
        std::vector<field_value> f;
        if (t == c.t)
          for (const change& ch : c.changes)
            if (ch.at - w < 960) f.push_back({ch.at - w, ch.bytes, ch.value});
        expect_effect(w, f);
      }
      {
        std::vector<field_value> f;
        if (t == c.t)
          for (const change& ch : c.changes)
            if (ch.at - kPlayer < 1100) f.push_back({ch.at - kPlayer, ch.bytes, ch.value});
        expect_player(f);
      }
      bool requested = false, tinted = false;
      for (const change& ch : c.changes) {
        requested = requested || (t == c.t && ch.at == kReq + 23);
        tinted = tinted || (t == c.t && ch.at == 0x80137DBC);
      }
      if (requested) {
        for (const change& ch : c.changes)
          if (ch.at == kReq + 23) expect_room_request(ch.value);
      } else {
        expect_effect(0x800C3560, 18, {});
      }
      if (!tinted) expect_effect(0x80137DBC, 1, {});
      for (const change& ch : c.changes)
        if (tinted && ch.at == 0x80137DBC) expect_tint_switch(ch.value);
      expect_calls({});
      call(c.entry, kEv);
      if (t != c.t) {
        EXPECT_EQ(bytes(0x8009F108, 960 * 6), before) << t;
        EXPECT_EQ(bytes(kPlayer, 1100), player) << t;
        EXPECT_EQ(peek8(kReq + 23), 0xEEu) << t;
        EXPECT_EQ(peek16(kEv + 6), 0x4321u) << t;
        EXPECT_EQ(peek8(0x80137DBC), 1u) << t;
        continue;
      }
      for (const change& ch : c.changes) EXPECT_EQ(value_at(ch), ch.value) << std::hex << ch.at;
    }
  }
}

// The tint's end: at frame 0 the tint off and cast 0's behaviour 5; on
// every other frame the player's face cells cleared instead. The face
// reset clears them every frame.
TEST_F(St05TwoPartTest, TheTintsEndAndTheFaceReset) {
  const uint32_t c0 = 0x8009F108 + 960;
  poke32(kEv + 36, c0);
  for (const int32_t t : {0, 1, 33}) {
    SCOPED_TRACE(t);
    poke8(0x80137DBC, 1);
    poke8(c0 + 9, 2);
    put_words(kPlayer + 360, {0x44332211});
    at(t);
    if (t == 0) {
      expect_tint_switch(0);
      expect_effect(c0, {{9, 1, 5}});
      expect_player({});
    } else {
      expect_effect(0x80137DBC, 1, {});
      expect_effect(c0, {});
      expect_player({{360, 1, 0}, {361, 1, 0}});
    }
    call(0x80102374, kEv);
    EXPECT_EQ(peek8(0x80137DBC), t == 0 ? 0u : 1u);
    EXPECT_EQ(peek8(c0 + 9), t == 0 ? 5u : 2u);
    EXPECT_EQ(peek32(kPlayer + 360), t == 0 ? 0x44332211u : 0x44330000u);

    put_words(kPlayer + 360, {0x44332211});
    expect_player({{360, 1, 0}, {361, 1, 0}});
    call(0x801028B8, kEv);
    EXPECT_EQ(peek32(kPlayer + 360), 0x44330000u);
  }
}

struct lip_frame {
  uint32_t sub;
  int32_t t;
  uint8_t cell1, cell2;
  uint8_t hold = 0x5A;  // the player's held animation after the frame (seeded 0x5A)
};
// The lip-sync state after a frame: the frame count, the talking flag, the
// first face cell and the mouth cell.
struct lip_state {
  int32_t count;
  uint32_t talking;
  int32_t first, mouth;
};

// Sub-cut 7 talks from frame 10 with its table held three frames each;
// sub-cut 2 from 15; sub-cut 4 holds cell 6; others copy the remembered
// cells.
TEST_F(St05TwoPartTest, TheLipSyncFollowsTheSubCut) {
  poke32(kEv + 44, kCast2);
  const lip_frame frames[] = {
      {7, 0, 4, 0, 130}, {7, 1, 4, 0},   {7, 10, 4, 22}, {7, 11, 4, 22}, {7, 12, 4, 22},
      {7, 13, 4, 0},  {7, 16, 4, 0},  {7, 17, 4, 0},  {7, 18, 4, 10}, {7, 60, 4, 0},
      {7, 61, 4, 0},  {2, 0, 6, 0, 129}, {2, 1, 6, 0},   {2, 15, 6, 10}, {2, 18, 6, 10},
      {2, 25, 6, 0},  {2, 125, 6, 6}, {9, 126, 6, 6}, {4, 127, 6, 6},
  };
  // Worked through the rule: sub-cut 7 talks from 10 on table 0x80740010
  // (22, 0, 10, ...) by count / 3, stops at 60; sub-cut 2 talks at 15 on
  // table 0x80740000 (10, 0, ...), stops at 25, rests on cell 6 at 125.
  const lip_state states[] = {
      {0, 0, 4, 0},  {0, 0, 4, 0},  {1, 1, 4, 22}, {2, 1, 4, 22}, {3, 1, 4, 22},
      {4, 1, 4, 0},  {5, 1, 4, 0},  {6, 1, 4, 0},  {7, 1, 4, 10}, {0, 0, 4, 0},
      {0, 0, 4, 0},  {0, 0, 6, 0},  {0, 0, 6, 0},  {1, 1, 6, 10}, {2, 1, 6, 10},
      {0, 0, 6, 0},  {0, 0, 6, 6},  {0, 0, 6, 6},  {0, 0, 6, 6},
  };
  uint32_t cue = 0;  // cast 2's +14, counted on each frame 0
  for (size_t i = 0; i < std::size(frames); ++i) {
    const lip_frame& f = frames[i];
    SCOPED_TRACE(f.t);
    poke8(kEv + 9, f.sub);
    poke8(kPlayer + 1096, 0x5A);
    at(f.t);
    const lip_state& st = states[i];
    expect_effect(0x80137DAC, 14, {{0, 2, uint16_t(st.count)},
                                   {4, 1, st.talking},
                                   {8, 2, uint16_t(st.first)},
                                   {12, 2, uint16_t(st.mouth)}});
    expect_player({{360, 1, f.cell1}, {361, 1, f.cell2}, {1096, 1, f.hold}});
    if (f.t == 0) {
      ++cue;
      expect_effect(kCast2, {{13, 1, 1}, {14, 1, cue}});
    } else {
      expect_effect(kCast2, {});
    }
    call(0x80102588, kEv);
    EXPECT_EQ(peek8(kPlayer + 360), f.cell1);
    EXPECT_EQ(peek8(kPlayer + 361), f.cell2);
    EXPECT_EQ(peek8(kPlayer + 1096), f.hold);
  }
  EXPECT_EQ(peek8(kCast2 + 13), 1u);
  EXPECT_EQ(peek8(kCast2 + 14), 2u) << "once on each frame 0";
}

// The second script's set-up at its own entry: the frame count cleared,
// the event camera reset to its second path, the lead and five actors
// spawned in order, both tint tiles full-screen grey (8, 8, 8) and
// semi-transparent, its script from the start with cut 1, no shake, no tint.
TEST_F(St05TwoPartTest, TheSecondSetUpAtItsEntry) {
  fill_pattern(kEv, 168);
  fill_pattern(kTiles, 32);
  poke8(kTiles + 7, 0x60);
  poke8(kTiles + 16 + 7, 0x61);
  poke8(kShake, 1);
  poke8(0x80137DBC, 1);
  poke32(0x800BC7F0, 0);
  import_calls.clear();
  std::vector<port_test::expected_call> calls{reset_camera};
  for (uint32_t rec :
       {0x8012E7E8u, 0x8012E810u, 0x8012E824u, 0x8012E838u, 0x8012E84Cu, 0x8012E860u})
    calls.push_back({"func_8001EAE8", {rec}});
  calls.insert(calls.end(), {{"SetTile", {kTiles}}, {"SetTile", {kTiles + 16}}});
  expect_camera_list(0x8012E8E8);
  expect_tiles(tiles_set_up());
  expect_shake(0);
  expect_tint_switch(0);
  run(0x80101A70, calls, {{8, 1, 1}, {12, 4, 0}, {20, 4, 0}, {164, 4, 0x8012EE38}});
  EXPECT_EQ(peek16(kEv + 20), 0u);
  const auto reset = calls_of("func_8001E6C0");
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{reset[0].args[0], reset[0].args[1], reset[0].args[2]}),
            (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012E8E8u);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x8012E7E8, 0x8012E810, 0x8012E824,
                                                             0x8012E838, 0x8012E84C, 0x8012E860}));
  EXPECT_EQ(args_of("SetTile"), (std::vector<uint32_t>{kTiles, kTiles + 16}));
  for (uint32_t tile : {kTiles, kTiles + 16}) {
    SCOPED_TRACE(tile);
    EXPECT_EQ(bytes(tile + 4, 3), (std::vector<uint8_t>{8, 8, 8}));
    EXPECT_EQ(words(tile + 8, 2), (std::vector<uint32_t>{0, 0x00F00140}));
  }
  EXPECT_EQ(peek8(kTiles + 7), 0x62u);
  EXPECT_EQ(peek8(kTiles + 16 + 7), 0x63u);
  EXPECT_EQ(peek32(kEv + 164), 0x8012EE38u);
  EXPECT_EQ(peek32(kEv + 12), 0u);
  EXPECT_EQ(peek8(kEv + 8), 1u);
  EXPECT_EQ(peek8(kShake), 0u);
  EXPECT_EQ(peek8(0x80137DBC), 0u);
  EXPECT_EQ(peek8(kEv + 4), port_test::pattern_byte(4)) << "the step is the caller's";
}

// The end at its own entry, after a first script run to its end: the room
// change to room 1 and the voice stopped, then in the same call the pools
// freed, the closing camera path and the player's scripted placement at
// (1024, -1, 7136) facing 2048; two sub-steps on.
TEST_F(St05TwoPartTest, TheEndAfterAFullFirstScriptChangesRoomAtOnce) {
  fill_pattern(kEv, 168);
  poke8(kEv + 5, 1);
  poke8(kEv + 6, 0);
  poke8(kPlayer, 0x01);
  poke8(kPlayer + 9, 4);
  poke8(0x800B526D, 0x01);
  import_calls.clear();
  expect_room_request(1);
  expect_camera_list(0x8012EDE0);
  expect_end_placement();
  run(0x80101C24, {stop_voice, free_pools, path, timers}, {{6, 1, 2}});
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{255, 0, 5, 1, 255, 255}));
  EXPECT_EQ(peek32(kReq + 8), 0xFFFF0400u);
  EXPECT_EQ(peek16(kReq + 12), 7136u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
  const auto voice = calls_of("func_8001D494");
  ASSERT_EQ(voice.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{voice[0].args[0], voice[0].args[1], voice[0].args[2]}),
            (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_TRUE(calls_of("func_80017C30").empty()) << "no fade after a full script";
  const auto pools = calls_of("Obj_work_flag_change");
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{pools[0].args[0], pools[0].args[1]}),
            (std::vector<uint32_t>{342, 128}));
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012EDE0u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kPlayer + 1080), peek_s16(kPlayer + 1082),
                                  peek_s16(kPlayer + 1084)}),
            (std::vector<int32_t>{1024, -1, 7136}));
  EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0x04000000, 0xFFFF0000, 0x1BE00000}));
  EXPECT_EQ(peek8(kPlayer), 0x03u);
  EXPECT_EQ(peek8(kPlayer + 9), 5u);
  EXPECT_EQ(peek8(0x800B526D), 0x11u);
  EXPECT_EQ(peek16(kPlayer + 1092), 0u);
  EXPECT_EQ(peek8(kEv + 6), 2u);
}

// The first script's set-up at its own entry: the camera blend bytes saved
// (+11 from 0x800A395A, +10 from 0x800A395B), the event camera reset to the
// first path, its actor spawned, its script from the start, no shake, no
// tint.
TEST_F(St05TwoPartTest, TheFirstSetUpAtItsEntry) {
  fill_pattern(kEv, 168);
  poke8(0x800A395A, 0x31);
  poke8(0x800A395B, 0x42);
  poke8(kShake, 1);
  poke8(0x80137DBC, 1);
  import_calls.clear();
  expect_camera_list(0x8012E874);
  expect_shake(0);
  expect_tint_switch(0);
  run(0x801019DC, {reset_camera, {"func_8001EAE8", {0x8012E7FC}}},
      {{10, 1, 0x42}, {11, 1, 0x31}, {12, 4, 0}, {164, 4, 0x8012EE28}});
  EXPECT_EQ(peek8(kEv + 11), 0x31u);
  EXPECT_EQ(peek8(kEv + 10), 0x42u);
  EXPECT_EQ(calls_of("func_8001E6C0").size(), 1u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x8012E874u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012E7FC});
  EXPECT_EQ(peek32(kEv + 164), 0x8012EE28u);
  EXPECT_EQ(peek32(kEv + 12), 0u);
  EXPECT_EQ(peek8(kShake), 0u);
  EXPECT_EQ(peek8(0x80137DBC), 0u);
}

// The room change request at its own entry: an immediate change (255)
// inside stage 05 to the given room at (1024, -1, 7136) facing 2048, no
// placement flag, no fades.
TEST_F(St05TwoPartTest, TheRoomChangeRequestAtItsEntry) {
  fill_pattern(kReq, 26);
  expect_room_request(3);
  expect_effect(kReq, 8, {});  // the words before the request stay
  call(0x801028D0, 3);
  EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{255, 0, 5, 3, 255, 255}));
  EXPECT_EQ(peek32(kReq + 8), 0xFFFF0400u);
  EXPECT_EQ(peek16(kReq + 12), 7136u);
  EXPECT_EQ(peek16(kReq + 18), 2048u);
}

}  // namespace st05_twopart_test
