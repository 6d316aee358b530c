// Stage 0B's three scenes at their console addresses: the set-ups' steps
// and skip marks, the run states' ends by fade, the finishes and exit with
// their requests, and the script steps that start and hold the cast, swap
// it between rooms, shake, spark and load the second scene's second part.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_scenes_test {

constexpr uint32_t kEvent = port_test::kStageEventState;
constexpr uint32_t kSlots = 0x800C4C6C;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kFadeRunning = 0x80098A72;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kCameraY = 0x800BC7D4;
// Cast works handed out by the spawns, slot k's at kCastWorks + kCastStride k
// (slots 4 on of the 960-byte pool).
constexpr uint32_t kCastStride = 960;
constexpr uint32_t kCastWorks = 0x8009F108 + kCastStride * 4;
constexpr uint32_t kFx = 0x800AC000;  // 72-byte works, 0x48 apart

class St0bScenesTest : public port_test::StageLibraryTest {
 protected:
  St0bScenesTest() : StageLibraryTest({&q5_st0b::kModule}) {
    // The scenes direct the player, set the camera path, mode and point,
    // fill the change request, draw the screen tint from the primitive
    // buffer into the current record's entry and count its level down in
    // the stage data.
    also_writes(0x800B51B0, 1524);
    also_writes(kCameraList, 4);
    also_writes(0x800A395C, 1);
    also_writes(kCameraY, 4);
    also_writes(kRequest, 28);
    also_writes(0x1F800070, 4);
    also_writes(0x800B8000, 0x400);
    also_writes(0x800B9000 + 0x74, 4);
    also_writes(0x80119D04, 1);
    also_writes(0x8012034C, 2);  // the glide speed the third scene's set-up sets
    load(&q5_st0b::kModule);
    for (const char* quiet :
         {"func_8001E6C0", "Obj_work_flag_change", "func_80017C30", "Cd_read_comb",
          "func_8001D58C", "func_8001F1DC", "func_8001EC0C", "func_8001F070", "func_8001D494",
          "func_8003697C", "func_80039820", "func_80042314", "func_8003187C", "func_80031824",
          "func_800318D8", "func_8001D974", "Sce_flag_off", "func_8001F158", "SetDrawMode"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return held; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    // A spawn fills the slot its record's byte 0 names.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t k = peek8(c.args[0]);
      const uint32_t w = kCastWorks + kCastStride * k;
      poke32(kSlots + 4 * k, w);
      return w;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool_full) return 0u;
      declare_work(kFx + 0x48 * fx_taken, 0x48);  // the 72-byte work this stand-in hands out
      return kFx + 0x48 * fx_taken++;
    });
    answer_import("rand", [this](const port_test::import_call&) { return rand_values.at(rand_at++); });
    started_event();
    // The request, the player, the cast and the tint's primitives over a
    // pattern: a store the scenes leave out and a field they leave alone
    // both show.
    fill_pattern(kRequest, 32);
    fill_pattern(kPlayer, 256);
    fill_pattern(kCastWorks, kCastStride * 8);
    fill_pattern(0x800B8000, 0x400);
    fill_pattern(0x800B9074, 4);
    also_writes_works_listed(kSlots, 8);  // the scenes direct the cast of the slots
    poke16(kFadeRunning, 0);
    // The prim buffer for the screen tint.
    poke32(0x1F800070, 0x800B8000);
    poke32(0x80098934, 0x800B9000);
  }
  // The event state as a room handler's event start (func_8001DDE4) leaves
  // it over what earlier events left: active, the event's number (33
  // here), the state, step, scratch, cut and flag bytes, the word +0x0C,
  // the four counters, the sixteen cast slots and the script pointer
  // cleared.
  void started_event() {
    fill_pattern(kEvent, 0xA8);
    poke8(kEvent, 1);
    poke8(kEvent + 1, 33);
    fill(kEvent + 4, 8, 0);
    fill(kEvent + 0x0C, 20, 0);
    fill(kEvent + 0x24, 64, 0);
    poke32(kEvent + 0xA4, 0);
  }
  void step(uint32_t entry, int32_t frame) {
    poke32(kEvent + 16, uint32_t(frame));
    call(entry, kEvent);
  }
  void put_slot(uint32_t k) { poke32(kSlots + 4 * k, kCastWorks + kCastStride * k); }
  uint32_t cast(uint32_t k) { return kCastWorks + kCastStride * k; }
  // The request block: kind, flag, stage, room, fades, position, facing.
  std::vector<int32_t> request() {
    return {int32_t(peek8(kRequest + 20)), int32_t(peek8(kRequest + 21)),
            int32_t(peek8(kRequest + 22)), int32_t(peek8(kRequest + 23)),
            int32_t(peek8(kRequest + 24)), int32_t(peek8(kRequest + 25)),
            int16_t(peek16(kRequest + 8)), int16_t(peek16(kRequest + 10)),
            int16_t(peek16(kRequest + 12)), int16_t(peek16(kRequest + 18))};
  }
  // The next call's whole effect on the change request block: the request,
  // the stage and room, the fade types on resuming and before leaving, the
  // position and facing, and the placement flag 0.
  void expect_request(uint32_t kind, uint32_t stage, uint32_t room, uint32_t fade_in,
                      uint32_t fade_out, int32_t x, int32_t y, int32_t z, uint32_t facing) {
    expect_effect(kRequest, 28,
                  {{8, 2, uint16_t(x)}, {10, 2, uint16_t(y)}, {12, 2, uint16_t(z)},
                   {18, 2, facing}, {20, 1, kind}, {21, 1, 0}, {22, 1, stage}, {23, 1, room},
                   {24, 1, fade_in}, {25, 1, fade_out}});
  }
  // An immediate switch to room r of the stage, at the origin facing 0 or
  // on the shore of room 2's approach (2560, -610, -8192) facing 1536.
  void expect_room_switch(uint32_t room, bool shore = false) {
    if (shore)
      expect_request(255, 0x0B, room, 255, 255, 2560, -610, -8192, 1536);
    else
      expect_request(255, 0x0B, room, 255, 255, 0, 0, 0, 0);
  }
  void expect_no_request() { expect_effect(kRequest, 28, {}); }
  // The next call's whole effect on player 0's first 256 bytes.
  void expect_player(std::vector<field_value> fields) {
    expect_effect(kPlayer, 256, std::move(fields));
  }
  // The player handed back: bits 0 and 1 of its flags set, +0x76 cleared.
  std::vector<field_value> player_back() {
    return {{0, 1, peek8(kPlayer) | 3u}, {0x76, 1, 0}};
  }
  // The camera path word.
  void expect_camera_path(uint32_t path) { expect_effect(kCameraList, 4, {{0, 4, path}}); }
  // A full-screen tint of grey t: the 16-byte tile at the primitive pointer
  // p (length 3, colour t, t, t, command 0x62, 320 x 240 at 0, 0) and the
  // draw mode at p + 40 (the stand-in draw mode writes nothing), linked at
  // the entry +116 of the drawing record, the tile first (the primitive's
  // link takes the entry's, the entry the primitive's address, top bytes
  // kept); the pointer on by 80.
  void expect_tint(uint32_t t) {
    constexpr uint32_t kPrims = 0x800B8000, kEntry = 0x800B9074;
    const uint32_t p = peek32(0x1F800070), entry = peek32(kEntry), d = p + 40;
    expect_effect(kPrims, 0x400,
                  {{p - kPrims, 4, 0x03000000 | (entry & 0xFFFFFF)},
                   {p - kPrims + 4, 1, t}, {p - kPrims + 5, 1, t}, {p - kPrims + 6, 1, t},
                   {p - kPrims + 7, 1, 0x62}, {p - kPrims + 8, 2, 0}, {p - kPrims + 10, 2, 0},
                   {p - kPrims + 12, 2, 320}, {p - kPrims + 14, 2, 240},
                   {d - kPrims, 4, (peek32(d) & 0xFF000000) | (p & 0xFFFFFF)}});
    expect_effect(0x1F800070, 4, {{0, 4, p + 80}});
    expect_effect(kEntry, 4, {{0, 4, (entry & 0xFF000000) | (d & 0xFFFFFF)}});
  }
  uint32_t state() { return peek8(kEvent + 4); }
  uint32_t step_byte() { return peek8(kEvent + 5); }
  uint32_t flags() { return peek8(kEvent + 10); }

  uint32_t skip = 0, held = 1, queued = 0, reading = 1;
  bool pool_full = false;
  uint32_t fx_taken = 0;
  std::vector<uint32_t> rand_values;
  size_t rand_at = 0;
};

TEST_F(St0bScenesTest, TheRoomSwitchesFillTheRequestInPlace) {
  expect_room_switch(2, true);
  call(0x80101070, 1, 2);
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 2, 255, 255, 2560, -610, -8192, 1536}));
  expect_room_switch(3);
  call(0x80101070, 0, 3);
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 3, 255, 255, 0, 0, 0, 0}));
  expect_room_switch(5);
  call(0x80101E2C, 5);
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 5, 255, 255, 0, 0, 0, 0}));
}

// The first scene's loading, one step a call, with a skip pressed in the
// middle: the run state then ends on its first frame with fade 8.
TEST_F(St0bScenesTest, ASkipDuringTheFirstScenesLoadingEndsItsRunWithFadeEight) {
  poke8(0x801198AC, 0);
  poke8(0x801198C0, 1);
  poke8(0x801198D4, 2);
  // Every call draws the tint at the data's level (which only the tint
  // step counts down).
  const uint32_t level = peek8(0x80119D04);
  // Every call ends with the tint (at the data's level), the skip test,
  // the camera and the timers.
  const auto then_tail = [](std::vector<port_test::expected_call> c) {
    for (port_test::expected_call t : std::vector<port_test::expected_call>{
             {"SetDrawMode", {port_test::any_word, 0, 0, 0x4F}}, {"func_8001DE84"}, {"func_8001EC0C"},
             {"func_8001F070"}})
      c.push_back(t);
    return c;
  };
  expect_calls(then_tail({{"Obj_work_flag_change", {126, 128}}, {"func_8001E6C0", {0, 0, 0}},
                          {"func_8001EAE8", {0x801198AC}}}));
  expect_effect(kEvent, {{5, 1, 1}, {10, 1, 0x80}, {12, 4, 0}, {36, 4, cast(0)}, {164, 4, 0x80119C9C}});
  expect_camera_path(0x80119960);
  expect_effect(cast(0), {{9, 2, 9}});  // the spawned cast 0 in its state 9
  expect_room_switch(0);
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{126});
  EXPECT_EQ(flags(), 0x80u);
  EXPECT_EQ(peek32(kCameraList), 0x80119960u);
  EXPECT_EQ(peek32(kEvent + 0xA4), 0x80119C9Cu);
  EXPECT_EQ(peek8(cast(0) + 9), 9u);
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 0, 255, 255, 0, 0, 0, 0}));
  held = 0;
  expect_calls(then_tail({{"func_80042238", {kPlayer}}}));
  expect_effect(kEvent, {});
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(step_byte(), 1u) << "waits for the hold";
  held = 1;
  poke8(kPlayer, 0x40);
  poke8(kPlayer + 9, 0x22);
  expect_calls(then_tail({{"func_80042238", {kPlayer}}}));
  expect_effect(kEvent, {{5, 1, 2}});
  // Scripted: state 3, sub-state 0, flag bit 0 and bit 0x10 of +0xBD.
  expect_player({{8, 1, 3}, {9, 1, 0}, {0, 1, 0x41}, {0xBD, 1, peek8(kPlayer + 0xBD) | 0x10u}});
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x41u) << "flag bit 0 added, the others kept";
  EXPECT_EQ(peek8(kPlayer + 0xBD) & 0x10, 0x10u);
  skip = 1;
  expect_calls(then_tail({{"func_80017C30", {2}}, {"Cd_read_comb", {125}}}));
  expect_effect(kEvent, {{5, 1, 3}, {10, 1, 0x81}});
  expect_tint(level);
  call(0x80100844, kEvent);
  skip = 0;
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{125});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(flags(), 0x81u);
  queued = 1;
  expect_calls(then_tail({{"Cd_read_sync2"}}));
  expect_effect(kEvent, {});
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(step_byte(), 3u) << "waits for the queue";
  queued = 0;
  expect_calls(then_tail({{"Cd_read_sync2"}, {"func_8001D58C", {0x2000000D}}, {"func_8003187C", {cast(0)}},
                          {"func_8001EAE8", {0x801198AC}}, {"func_8001EAE8", {0x801198C0}},
                          {"func_8001EAE8", {0x801198D4}}}));
  expect_effect(kEvent, {{5, 1, 4}, {36, 4, cast(0)}, {40, 4, cast(1)}, {44, 4, cast(2)}});
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2000000D});
  reading = 0;
  expect_calls(then_tail({{"func_8001D878"}}));
  expect_effect(kEvent, {});
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(state(), 0u) << "waits for the drive";
  reading = 1;
  expect_calls(then_tail({{"func_8001D878"}, {"func_8001F1DC"}}));
  expect_effect(kEvent, {{4, 1, 1}, {5, 1, 0}, {10, 1, 1}, {164, 4, 0x80119CAC}});
  expect_camera_path(0x801199B0);
  expect_tint(level);
  call(0x80100844, kEvent);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(flags(), 1u);
  EXPECT_EQ(peek32(kCameraList), 0x801199B0u);
  EXPECT_EQ(peek32(kEvent + 0xA4), 0x80119CACu);
  // The run state: the record's step, then the end by fade 8.
  constexpr uint32_t kRecord = 0x8011F800;
  put_words(kRecord, {0x00000003, 0x801E0100});
  poke32(kEvent + 0xA4, kRecord);
  poke8(kEvent + 8, 3);
  import_calls.clear();
  expect_calls({{0x801E0100, {kEvent}}, {"func_8001DE84"}, {"func_80017C30", {8}}, {"func_8001EC0C"},
                {"func_8001F070"}});
  expect_effect(kEvent, {{4, 1, 2}, {5, 1, 0}});
  call(0x80100A64, kEvent);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{8});
  EXPECT_EQ(state(), 2u);
}

// The second scene's set-up, a step a call: room 4 and data set 127, the
// player held, the first cast and the stream once the queue is empty, the
// script once the drive reads, state 1 once no fade runs; a skip pressed
// on the way is marked.
TEST_F(St0bScenesTest, TheSecondSetUpLoadsRoomFourAndTheFirstCast) {
  constexpr uint32_t kSetUp = 0x80101270;
  for (uint32_t i = 0; i < 10; ++i) poke8(0x80119D14 + 20 * i, i);
  poke8(kEvent + 4, 0);
  poke8(kEvent + 5, 0);
  poke8(kEvent + 6, 0x33);
  poke8(kEvent + 7, 0x44);
  poke32(kEvent + 0x0C, 0x12345678);
  poke8(kEvent + 10, 0x06);
  poke8(kPlayer, 0x07);
  poke8(kPlayer + 8, 0);
  poke8(kPlayer + 9, 0x40);
  poke8(kPlayer + 0xBD, 0x21);
  // Every call ends with the skip test, the camera and the timers.
  const auto then_tail = [](std::vector<port_test::expected_call> c) {
    c.push_back({"func_8001DE84"});
    c.push_back({"func_8001EC0C"});
    c.push_back({"func_8001F070"});
    return c;
  };
  expect_calls(then_tail({{"Obj_work_flag_change", {126, 128}}, {"func_8001E6C0", {0, 0, 0}},
                          {"Cd_read_comb", {127}}}));
  // The bits of +0x0A other than 0x80 go.
  expect_effect(kEvent, {{5, 1, 1}, {10, 1, 0x80}, {12, 4, 0}, {164, 4, 0x8011A238}});
  expect_camera_path(0x80119DDC);
  expect_room_switch(4);
  call(kSetUp, kEvent);
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{126});
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(args_of("func_8001E6C0", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E6C0", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E6C0", 2), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kEvent + 0x0C), 0u);
  EXPECT_EQ(flags(), 0x80u);
  EXPECT_EQ(peek32(kCameraList), 0x80119DDCu);
  EXPECT_EQ(peek32(kEvent + 0xA4), 0x8011A238u);
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 4, 255, 255, 0, 0, 0, 0}));
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{127});
  EXPECT_EQ(step_byte(), 1u);
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  EXPECT_EQ(calls_of("func_8001F070").size(), 1u);

  held = 0;
  expect_calls(then_tail({{"func_80042238", {kPlayer}}}));
  expect_effect(kEvent, {});
  call(kSetUp, kEvent);
  EXPECT_EQ(step_byte(), 1u) << "waits for the hold";
  EXPECT_EQ(peek8(kPlayer + 8), 0u);
  held = 1;
  expect_calls(then_tail({{"func_80042238", {kPlayer}}}));
  expect_effect(kEvent, {{5, 1, 2}});
  // Scripted: state 3, sub-state 0, bits 0 and 1 of the flags off, bit
  // 0x10 of +0xBD on.
  expect_player({{8, 1, 3}, {9, 1, 0}, {0, 1, 0x04}, {0xBD, 1, 0x31}});
  call(kSetUp, kEvent);
  EXPECT_EQ(args_of("func_80042238"), (std::vector<uint32_t>{kPlayer, kPlayer}));
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer), 0x04u);
  EXPECT_EQ(peek8(kPlayer + 0xBD), 0x31u);
  EXPECT_EQ(step_byte(), 2u);
  skip = 1;
  expect_calls(then_tail({}));
  expect_effect(kEvent, {{5, 1, 3}, {10, 1, 0x81}});
  expect_player({{9, 1, 1}});  // its sub-state on by one
  call(kSetUp, kEvent);
  skip = 0;
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(step_byte(), 3u);
  EXPECT_EQ(flags(), 0x81u);

  queued = 1;
  expect_calls(then_tail({{"Cd_read_sync2"}}));
  expect_effect(kEvent, {});
  call(kSetUp, kEvent);
  EXPECT_EQ(step_byte(), 3u) << "waits for the queue";
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  queued = 0;
  expect_calls(then_tail({{"Cd_read_sync2"}, {"func_8001EAE8", {0x80119D14}}, {"func_8001EAE8", {0x80119D28}},
                          {"func_8001EAE8", {0x80119D3C}}, {"func_8001D58C", {0x2000000C}}}));
  // The spawns fill slots 0, 1 and 2.
  expect_effect(kEvent, {{5, 1, 4}, {36, 4, cast(0)}, {40, 4, cast(1)}, {44, 4, cast(2)}});
  call(kSetUp, kEvent);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80119D14, 0x80119D28, 0x80119D3C}));
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2000000C});
  EXPECT_EQ(step_byte(), 4u);

  reading = 0;
  expect_calls(then_tail({{"func_8001D878"}}));
  expect_effect(kEvent, {});
  call(kSetUp, kEvent);
  EXPECT_EQ(step_byte(), 4u) << "waits for the drive";
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  reading = 1;
  expect_calls(then_tail({{"func_8001D878"}, {"func_80017C30", {2}}, {"func_8001F1DC"}}));
  expect_effect(kEvent, {{5, 1, 5}, {164, 4, 0x8011A248}});
  expect_camera_path(0x80119E2C);
  call(kSetUp, kEvent);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(calls_of("func_8001F1DC").size(), 1u);
  EXPECT_EQ(peek32(kCameraList), 0x80119E2Cu);
  EXPECT_EQ(peek32(kEvent + 0xA4), 0x8011A248u);
  EXPECT_EQ(step_byte(), 5u);

  poke16(kFadeRunning, 1);
  expect_calls(then_tail({}));
  expect_effect(kEvent, {});
  call(kSetUp, kEvent);
  EXPECT_EQ(state(), 0u) << "waits for the fade";
  poke16(kFadeRunning, 0);
  expect_calls(then_tail({}));
  expect_effect(kEvent, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {10, 1, 1}});
  call(kSetUp, kEvent);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(step_byte(), 0u);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_EQ(peek8(kEvent + 7), 0u);
  EXPECT_EQ(flags(), 1u);  // the skip kept, loading over
  EXPECT_EQ(calls_of("func_8001EC0C").size(), 10u);
}

// The second scene's small steps on their frames: the cast bytes they
// write, the works they free (in order, by pool), the records they spawn
// and the room they switch to; the frame after does nothing.
TEST_F(St0bScenesTest, TheScenesStepsActOnTheirFrames) {
  struct cast_byte {
    uint32_t slot, offset, value;
  };
  const struct {
    const char* what;
    uint32_t entry;
    int32_t frame;
    std::vector<cast_byte> cast;
    std::vector<std::string> frees;
    std::vector<uint32_t> spawns;
    int32_t room;  // -1: none
  } rows[] = {
      {"cast 1 starts", 0x80101864, 0, {{1, 13, 0}, {1, 9, 2}, {1, 10, 0}}, {}, {}, -1},
      {"cast 6 starts", 0x80101890, 0, {{6, 13, 0}, {6, 9, 2}, {6, 10, 0}}, {}, {}, -1},
      {"cast 0 to state 3", 0x801018BC, 0, {{0, 13, 0}, {0, 9, 3}, {0, 10, 0}}, {}, {}, -1},
      {"cast 0 to state 4", 0x801018E8, 0, {{0, 13, 0}, {0, 9, 4}, {0, 10, 0}}, {}, {}, -1},
      {"release at 150", 0x80101BD0, 150, {{0, 13, 0}}, {}, {}, -1},
      {"spawn at 180", 0x80101BD0, 180, {}, {}, {0x80119D28}, -1},
      {"hold", 0x80101C24, 0, {{0, 13, 2}}, {}, {}, -1},
      {"states at 0", 0x80101D40, 0, {{0, 9, 7}, {0, 10, 1}, {0, 13, 2}}, {}, {}, -1},
      {"states at 30", 0x80101D40, 30, {{1, 13, 0}}, {}, {}, -1},
      {"room 5", 0x80101C54, 0, {},
       {"func_8003187C 0", "func_8003187C 1"}, {0x80119D64, 0x80119D3C, 0x80119DC8}, 5},
      {"room 1", 0x80101CC8, 0, {},
       {"func_80031824 6", "func_800318D8 5", "func_80031824 0"}, {0x80119D14, 0x80119D28}, 1},
      {"room 5 with the group", 0x80101D98, 0, {},
       {"func_8003187C 0", "func_8003187C 1"},
       {0x80119D3C, 0x80119DC8, 0x80119D64, 0x80119D78, 0x80119D8C, 0x80119DA0, 0x80119DB4}, 5},
      {"the swap", 0x80101914, 0, {{0, 9, 2}, {0, 10, 1}},
       {"func_8003187C 0", "func_8003187C 1", "func_80031824 6"}, {0x80119D50}, 5},
      // The first scene's steps.
      {"first: release at 0", 0x80100CAC, 0, {{0, 9, 2}, {0, 10, 0}, {0, 13, 0}}, {}, {}, -1},
      {"first: release at 40", 0x80100CAC, 40, {{1, 13, 0}}, {}, {}, -1},
      {"first: release at 50", 0x80100CAC, 50, {{2, 13, 0}}, {}, {}, -1},
      {"first: five spawns", 0x80100E2C, 0, {}, {},
       {0x801198FC, 0x80119910, 0x80119924, 0x80119938, 0x8011994C}, -1},
      {"first: release 1 at 10", 0x80100F84, 10, {{1, 13, 0}}, {}, {}, -1},
      {"first: states", 0x80100FA8, 0, {{0, 9, 5}, {0, 10, 0}, {1, 9, 4}}, {}, {}, -1},
      {"first: cast 0 state 6", 0x80100FDC, 0, {{0, 9, 6}, {0, 10, 0}}, {}, {}, -1},
      {"first: cast 0 state 7", 0x80100FDC, 80, {{0, 9, 7}, {0, 10, 0}}, {}, {}, -1},
      {"first: cast 0 state 8", 0x80100FDC, 260, {{0, 9, 8}, {0, 10, 0}}, {}, {}, -1},
      {"first: cast 1 state 5", 0x80101048, 0, {{1, 9, 5}, {1, 10, 0}}, {}, {}, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    // The cast as their set-ups and earlier frames leave them over what
    // the slots held: in state 1, entered (sub-state 1), frozen (hold 1).
    fill_pattern(kCastWorks, kCastStride * 10);
    for (uint32_t k = 0; k < 8; ++k) {
      poke8(cast(k) + 9, 1);
      poke8(cast(k) + 10, 1);
      poke8(cast(k) + 13, 1);
    }
    fill_pattern(kRequest, 32);
    const uint32_t stage_before = peek8(kRequest + 22), room_before = peek8(kRequest + 23);
    for (uint32_t i = 0; i < 10; ++i) poke8(0x80119D14 + 20 * i, i);
    for (uint32_t i = 0; i < 5; ++i) poke8(0x801198FC + 20 * i, i);
    for (uint32_t k = 0; k < 8; ++k) put_slot(k);
    std::vector<uint8_t> expected = bytes(kCastWorks, kCastStride * 8);
    // The frees of the row's slots, then its spawns.
    std::vector<port_test::expected_call> calls;
    for (const std::string& f : r.frees) {
      const std::string name = f.substr(0, f.find(' '));
      calls.push_back({name.c_str(), {cast(uint32_t(std::stoul(f.substr(f.find(' ') + 1))))}});
    }
    for (uint32_t record : r.spawns) calls.push_back({"func_8001EAE8", {record}});
    expect_calls(calls);
    // A spawn fills the cast slot its record names; the slots past the
    // eight set here change.
    std::vector<field_value> slots;
    for (uint32_t record : r.spawns) {
      const uint32_t k = peek8(record);
      if (k >= 8) slots.push_back({36 + 4 * k, 4, cast(k)});
    }
    expect_effect(kEvent, slots);
    // The cast bytes the row gives, slot by slot; the row's room switch.
    std::vector<std::vector<field_value>> by_slot(8);
    for (const cast_byte& b : r.cast) by_slot[b.slot].push_back({b.offset, 1, b.value});
    for (uint32_t k = 0; k < 8; ++k) expect_effect(cast(k), by_slot[k]);
    if (r.room >= 0)
      expect_room_switch(uint32_t(r.room));
    else
      expect_no_request();
    step(r.entry, r.frame);
    for (const cast_byte& b : r.cast) expected[kCastStride * b.slot + b.offset] = uint8_t(b.value);
    EXPECT_EQ(bytes(kCastWorks, kCastStride * 8), expected);
    std::vector<std::string> frees;
    for (const auto& c : import_calls) {
      if (c.name != "func_8003187C" && c.name != "func_80031824" && c.name != "func_800318D8")
        continue;
      const uint32_t k = (c.args[0] - kCastWorks) / kCastStride;
      EXPECT_EQ(c.args[0], cast(k));
      frees.push_back(c.name + " " + std::to_string(k));
    }
    EXPECT_EQ(frees, r.frees);
    EXPECT_EQ(args_of("func_8001EAE8"), r.spawns);
    EXPECT_EQ(peek8(kRequest + 23), r.room < 0 ? room_before : uint32_t(r.room));
    EXPECT_EQ(peek8(kRequest + 22), r.room < 0 ? stage_before : 0x0Bu);
    // The next frame: nothing more.
    import_calls.clear();
    for (uint32_t k = 0; k < 8; ++k) put_slot(k);
    const std::vector<uint8_t> after = bytes(kCastWorks, kCastStride * 8);
    expect_calls({});
    expect_effect(kEvent, {});
    expect_no_request();
    step(r.entry, r.frame + 1);
    EXPECT_EQ(bytes(kCastWorks, kCastStride * 8), after);
    EXPECT_TRUE(calls_of("func_8001EAE8").empty());
    EXPECT_TRUE(calls_of("func_8003187C").empty());
  }
}

// After a skip the finish keeps the camera path playing, after a normal end
// it does not; it ends on the shore of room 2.
TEST_F(St0bScenesTest, TheFirstFinishPlaysThePathOnlyAfterASkip) {
  for (const uint32_t skipped : {0u, 1u}) {
    SCOPED_TRACE(skipped);
    import_calls.clear();
    poke8(kEvent, 1);
    poke8(kEvent + 5, 0);
    poke8(kEvent + 10, skipped);
    poke16(kFadeRunning, 1);
    // After a skip the camera path plays and the timers count on every call.
    const auto then_camera = [skipped](std::vector<port_test::expected_call> c) {
      if (skipped) {
        c.push_back({"func_8001EC0C"});
        c.push_back({"func_8001F070"});
      }
      return c;
    };
    expect_calls(then_camera({}));
    expect_effect(kEvent, {});
    call(0x80100AF8, kEvent);
    EXPECT_TRUE(calls_of("func_8001D494").empty()) << "nothing during a fade";
    poke16(kFadeRunning, 0);
    const std::vector<port_test::expected_call> steps[] = {
        {{"func_8001D494", {0, 1, 0}}, {"Obj_work_flag_change", {126, 128}}, {"Cd_read_comb", {126}}},
        {{"Cd_read_sync2"}, {"func_8003697C"}},
        {{"func_80039820"}, {"func_80042314", {kPlayer}}},
        {}};
    for (uint32_t i = 0; i < 4; ++i) {
      expect_calls(then_camera(steps[i]));
      expect_effect(kEvent, i < 3 ? std::vector<field_value>{{5, 1, i + 1}} : std::vector<field_value>{{0, 1, 0}});
      if (i == 2) {
        expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera back to the player
        expect_player(player_back());
      }
      if (i == 3) expect_room_switch(2, true);
      call(0x80100AF8, kEvent);
    }
    EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{126});
    EXPECT_EQ(calls_of("func_8003697C").size(), 1u);
    EXPECT_EQ(peek8(0x800A395C), 1u);
    EXPECT_EQ(peek8(kPlayer) & 3, 3u);
    EXPECT_EQ(request(),
              (std::vector<int32_t>{255, 0, 0x0B, 2, 255, 255, 2560, -610, -8192, 1536}));
    EXPECT_EQ(peek8(kEvent), 0u);
    EXPECT_EQ(calls_of("func_8001EC0C").size(), skipped ? 5u : 0u);
  }
}

// QUIRK kept: the tint level counts down in the overlay's data and a second
// run finds it at 0.
TEST_F(St0bScenesTest, TheTintCountsDownAndIsNotRaisedAgain) {
  poke8(0x80119D04, 2);
  for (int f = 0; f < 4; ++f) {
    // Levels 2 and 1 draw the subtractive tint (blend mode 2: draw mode
    // 2 x 32 + 15); at 0 nothing.
    expect_calls(f < 2 ? std::vector<port_test::expected_call>{{"SetDrawMode", {port_test::any_word, 0, 0, 0x4F}}}
                       : std::vector<port_test::expected_call>{});
    expect_effect(kEvent, {});
    const uint32_t t = peek8(0x80119D04);
    if (t != 0) {
      expect_tint(t);
      expect_effect(0x80119D04, 1, {{0, 1, t - 1}});
    } else {
      expect_effect(0x80119D04, 1, {});
    }
    step(0x80100C34, f);
  }
  EXPECT_EQ(peek8(0x80119D04), 0u);
  EXPECT_EQ(calls_of("SetDrawMode").size(), 2u) << "two darkened frames";
  poke8(cast(0) + 13, 1);
  put_slot(0);
  expect_calls({});
  expect_effect(kEvent, {});
  expect_effect(cast(0), {{13, 1, 0}});  // frame 100 lets cast 0 go
  step(0x80100C34, 100);
  EXPECT_EQ(peek8(cast(0) + 13), 0u);
}

TEST_F(St0bScenesTest, TheCastResetStepRespawnsOnlyWhenItsMarkIsClear) {
  poke8(0x801198AC, 0);
  poke8(0x801198C0, 1);
  poke8(0x801198D4, 2);
  for (uint32_t k = 1; k <= 5; ++k) put_slot(k);
  const std::vector<port_test::expected_call> respawn = {
      {"func_8001EAE8", {0x801198AC}}, {"func_8001EAE8", {0x801198C0}}, {"func_8001EAE8", {0x801198D4}}};
  // Frame 0: slot 1 and slots 2 to 5 freed, then the three respawned; the
  // mark counted.
  std::vector<port_test::expected_call> calls = {{"func_8003187C", {cast(1)}}};
  for (uint32_t k = 2; k <= 5; ++k) calls.push_back({"func_80031824", {cast(k)}});
  for (const auto& c : respawn) calls.push_back(c);
  expect_calls(calls);
  // The spawns fill their slots (slot 0's the one not set before).
  expect_effect(kEvent, {{6, 1, 1}, {36, 4, cast(0)}});
  // The respawned cast in their states 3, 2 and 0; room 0.
  expect_effect(cast(0), {{9, 2, 3}});
  expect_effect(cast(1), {{9, 2, 2}});
  expect_effect(cast(2), {{9, 2, 0}});
  expect_room_switch(0);
  step(0x80100E8C, 0);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast(1)});
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{cast(2), cast(3), cast(4), cast(5)}));
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 3u);
  EXPECT_EQ(bytes(cast(0) + 9, 2), (std::vector<uint8_t>{3, 0}));
  EXPECT_EQ(bytes(cast(1) + 9, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  expect_calls({});
  expect_effect(kEvent, {});
  step(0x80100E8C, 5);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 3u);
  poke8(kEvent + 6, 0);
  poke16(cast(0) + 9, 0x5A5A);
  expect_calls(respawn);
  expect_effect(kEvent, {{6, 1, 1}, {36, 4, cast(0)}});
  expect_effect(cast(0), {{9, 2, 3}});
  expect_no_request();
  step(0x80100E8C, 6);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 6u);
  EXPECT_EQ(args_of("func_8003187C").size(), 1u) << "frees only on frame 0";
}

TEST_F(St0bScenesTest, TheEffectsStepSetsUpTwoEffectsAtTheCliffOrSkipsThem) {
  expect_calls({});
  expect_effect(kEvent, {});
  step(0x80100D74, 29);
  EXPECT_EQ(fx_taken, 0u);
  fill_pattern(kFx, 0x90);
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kEvent, {});
  // Alive, stage class 5, +12 = 5, +14 = 2, at the cliff.
  for (uint32_t i = 0; i < 2; ++i)
    expect_effect(kFx + 0x48 * i, 0x48,
                  {{0, 1, 1}, {2, 1, 5}, {12, 2, 5}, {14, 1, 2}, {28, 2, uint16_t(-4200)},
                   {30, 2, uint16_t(-463)}, {32, 2, uint16_t(i == 0 ? -5615 : -5680)}});
  step(0x80100D74, 30);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t e = kFx + 0x48 * i;
    EXPECT_EQ(peek8(e + 0), 1u);
    EXPECT_EQ(peek8(e + 2), 5u);
    EXPECT_EQ(peek16(e + 12), 5u);
    EXPECT_EQ(peek8(e + 14), 2u);
    expect_svector(e + 28, -4200, -463, i == 0 ? -5615 : -5680);
  }
  pool_full = true;
  expect_calls({{"func_80031618"}, {"func_80031618"}});
  expect_effect(kEvent, {});
  step(0x80100D74, 30);
  EXPECT_EQ(fx_taken, 2u);
}

// An empty slot is passed over by every write and free.
TEST_F(St0bScenesTest, StepsPassOverEmptySlots) {
  fill(0, 64, 0x77);
  step(0x80100CAC, 0);
  expect_room_switch(2);  // the cast free step still switches the room
  step(0x80100D10, 0);
  step(0x80101C24, 0);
  step(0x80101864, 0);
  EXPECT_EQ(bytes(0, 64), std::vector<uint8_t>(64, 0x77));
  EXPECT_TRUE(calls_of("func_8003187C").empty());
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

struct run_case {
  uint32_t cut;
  uint32_t flags;
  uint32_t skip;
  int32_t fade;    // -1: none
};

// The second scene's run: its end fades 10; a skip fades 8, but not in cut
// 2 unless it was asked while loading.
TEST_F(St0bScenesTest, TheSecondRunEndsByFadeTenOrEightAndNotInCutTwo) {
  const run_case cases[] = {
      {0xFF, 0, 0, 10}, {3, 0, 1, 8}, {2, 0, 1, -1}, {2, 1, 0, 8}, {2, 0x81, 0, -1}, {3, 0, 0, -1},
  };
  constexpr uint32_t kRecord = 0x8011F800;
  put_words(kRecord, {0x00000003, 0x801E0100});
  for (const run_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cut << " " << c.flags << " " << c.skip);
    import_calls.clear();
    address_calls.clear();
    poke8(kEvent + 4, 1);
    poke8(kEvent + 8, c.cut);
    poke8(kEvent + 10, c.flags);
    poke32(kEvent + 0xA4, kRecord);
    skip = c.skip;
    // The record's step unless the script is over; the skip test outside
    // cut 2; an end fades, moves on and plays camera and timers.
    std::vector<port_test::expected_call> calls;
    if (c.cut != 0xFF) calls.push_back({0x801E0100, {kEvent}});
    if (c.cut != 0xFF && c.cut != 2) calls.push_back({"func_8001DE84"});
    if (c.fade >= 0) calls.push_back({"func_80017C30", {uint32_t(c.fade)}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    expect_calls(calls);
    expect_effect(kEvent, c.fade < 0 ? std::vector<field_value>{} : std::vector<field_value>{{4, 1, 2}, {5, 1, 0}});
    call(0x80101480, kEvent);
    EXPECT_EQ(address_calls.size(), c.cut == 0xFF ? 0u : 1u);
    if (c.fade < 0) {
      EXPECT_TRUE(calls_of("func_80017C30").empty());
      EXPECT_EQ(state(), 1u);
    } else {
      EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{uint32_t(c.fade)});
      EXPECT_EQ(state(), 2u);
    }
    EXPECT_EQ(calls_of("func_8001EC0C").size(), 1u);
  }
}

// The second part's loading: the 20-frame wait restarts while the drive
// stops; a skip pressed meanwhile in cut 2 waits until bit 7 clears, then
// the run ends with fade 8.
TEST_F(St0bScenesTest, TheSecondPartWaitsOnTheDriveAndHoldsASkipInCutTwo) {
  constexpr uint32_t kRecord = 0x8011F800;
  put_words(kRecord, {0xFFFF0202, 0x801019B0});
  poke32(kEvent + 0xA4, kRecord);
  poke8(kEvent + 4, 1);
  poke8(kEvent + 8, 2);
  put_slot(0);
  // A run frame in cut 2: the record's step (the second part's), no skip
  // test; a skip asked for while loading (+0x0A 1) ends it with fade 8.
  auto frame = [&](int32_t f, std::vector<field_value> fields, bool ends = false) {
    poke32(kEvent + 16, uint32_t(f));
    std::vector<port_test::expected_call> calls = {{0x801019B0, {kEvent}}};
    if (ends) calls.push_back({"func_80017C30", {8}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    expect_calls(calls);
    expect_effect(kEvent, std::move(fields));
    call(0x80101480, kEvent);
  };
  frame(0, {{5, 1, 1}, {10, 1, 0x80}});
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{128});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{7});
  EXPECT_EQ(flags(), 0x80u);
  skip = 1;
  frame(1, {{5, 1, 2}, {10, 1, 0x81}, {16, 4, 0}});
  skip = 0;
  EXPECT_EQ(flags(), 0x81u);
  EXPECT_EQ(state(), 1u) << "cut 2 holds the skip";
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000010});
  EXPECT_EQ(peek32(kEvent + 16), 0u);
  reading = 0;
  frame(15, {{16, 4, 0}});
  EXPECT_EQ(peek32(kEvent + 16), 0u) << "the wait restarts";
  reading = 1;
  frame(19, {});
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  frame(20, {{4, 1, 2}, {5, 1, 0}, {10, 1, 1}}, true);
  EXPECT_EQ(calls_of("func_8001EAE8").size(), 6u);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(state(), 2u);
}

TEST_F(St0bScenesTest, TheSecondPartEndsOnFrameFiveHundredInRoomOne) {
  for (const uint32_t k : {0u, 1u, 2u, 3u, 5u, 6u}) put_slot(k);
  poke8(0x80119D14, 0);
  poke8(kEvent + 5, 3);
  expect_calls({{"func_8001DE84"}});
  expect_effect(kEvent, {});
  step(0x801019B0, 499);
  EXPECT_TRUE(calls_of("func_8001F158").empty());
  // Frame 500: the next record, slots 0 to 3 and 6 freed to the 960-byte
  // pool and slot 5 to the 268-byte pool, the spawn into slot 0, room 1;
  // the skip test after the step.
  std::vector<port_test::expected_call> calls = {{"func_8001F158"}};
  for (uint32_t k : {0u, 1u, 2u, 3u, 6u}) calls.push_back({"func_80031824", {cast(k)}});
  calls.push_back({"func_800318D8", {cast(5)}});
  calls.push_back({"func_8001EAE8", {0x80119D14}});
  calls.push_back({"func_8001DE84"});
  expect_calls(calls);
  expect_effect(kEvent, {{5, 1, 0}});
  expect_room_switch(1);
  step(0x801019B0, 500);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(args_of("func_80031824"),
            (std::vector<uint32_t>{cast(0), cast(1), cast(2), cast(3), cast(6)}));
  EXPECT_EQ(args_of("func_800318D8"), std::vector<uint32_t>{cast(5)});
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80119D14});
  EXPECT_EQ(request(), (std::vector<int32_t>{255, 0, 0x0B, 1, 255, 255, 0, 0, 0, 0}));
  EXPECT_EQ(step_byte(), 0u);
}

// Frame 20 takes the first-kind point of record 1 (0x8011A2D0), frame 40
// that of record 2 (0x8011A2D8); the second kind takes x, y and z from three
// private points picked by rand.
TEST_F(St0bScenesTest, SparksTakeTheirPointsByFrameAndByRand) {
  put_words(0x8011A2D0, {0x00140010, 0x00000018});  // (16, 20, 24)
  put_words(0x8011A2D8, {0x00240020, 0x00000028});  // (32, 36, 40)
  for (uint32_t i = 0; i < 8; ++i) {
    poke16(0x80800000 + 8 * i, 100 + i);
    poke16(0x80800002 + 8 * i, 200 + i);
    poke16(0x80800004 + 8 * i, 300 + i);
  }
  struct spark_case {
    int32_t frame;
    std::vector<int16_t> a;  // the first kind's x, y, z
  };
  const spark_case cases[] = {{20, {16 + 3, 20 + 5, 24 - 31}}, {40, {32 + 3, 36 + 5, 40 - 31}}};
  for (const spark_case& c : cases) {
    SCOPED_TRACE(c.frame);
    fx_taken = 0;
    fill_pattern(kFx, 0x90);
    poke8(kFx + 1, 0);  // the works' id bytes, which the sparks leave alone
    poke8(kFx + 0x48 + 1, 0);
    rand_values = {0x23, 0x45, 0x0A, 0x0B, 0x0C};
    rand_at = 0;
    // The first kind's work and its two random offsets, then the second
    // kind's work and its three picks.
    expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"func_80031618"}, {"rand"}, {"rand"}, {"rand"}});
    expect_effect(kEvent, {});
    // Both alive and drawn, the common effect class 0x80: the first kind
    // 0x41 with +12 = 768 at the frame's point moved by rand, the second
    // 0x40 at the private points 2, 3 and 4.
    expect_effect(kFx, 0x48, {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x41}, {4, 1, 0}, {12, 2, 768},
                              {56, 2, uint16_t(c.a[0])}, {58, 2, uint16_t(c.a[1])},
                              {60, 2, uint16_t(c.a[2])}});
    expect_effect(kFx + 0x48, 0x48, {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x40}, {4, 1, 0}, {12, 2, 0},
                                     {56, 2, 102}, {58, 2, 203}, {60, 2, 304}});
    step(0x80101FB4, c.frame);
    ASSERT_EQ(fx_taken, 2u);
    EXPECT_EQ(bytes(kFx, 5), (std::vector<uint8_t>{5, 0, 0x80, 0x41, 0}));
    EXPECT_EQ(peek16(kFx + 12), 768u);
    expect_svector(kFx + 56, c.a[0], c.a[1], c.a[2]);
    EXPECT_EQ(bytes(kFx + 0x48, 5), (std::vector<uint8_t>{5, 0, 0x80, 0x40, 0}));
    EXPECT_EQ(peek16(kFx + 0x48 + 12), 0u);
    expect_svector(kFx + 0x48 + 56, 100 + 2, 200 + 3, 300 + 4);
  }
  fx_taken = 0;
  rand_values = {1, 2, 3};
  rand_at = 0;
  expect_calls({{"func_80031618"}, {"rand"}, {"rand"}, {"rand"}});
  expect_effect(kEvent, {});
  expect_effect(kFx, 0x48, {{0, 1, 5}, {2, 1, 0x80}, {3, 1, 0x40}, {4, 1, 0}, {12, 2, 0},
                            {56, 2, 101}, {58, 2, 202}, {60, 2, 303}});
  step(0x80101FB4, 10);
  EXPECT_EQ(fx_taken, 1u) << "frame 10: the second kind alone";
  expect_calls({});
  expect_effect(kEvent, {});
  step(0x80101FB4, 11);
  EXPECT_EQ(fx_taken, 1u);
}

TEST_F(St0bScenesTest, TheQuakeShakesByTheFrameCounterAndTheFlashDarkens) {
  put_words(0x8011A2C0, {0x00020001, 0x00040003});
  put_slot(0);
  poke16(0x1F800002, 6);
  // Each frame: the shake count +6 and the flash mark +7 by the frame; the
  // grey tint (draw mode 2 x 32 + 15) while the mark is set.
  expect_calls({});
  expect_effect(kEvent, {});
  expect_effect(kCameraY, 4, {});  // no shake yet
  step(0x801016A4, 29);
  EXPECT_EQ(peek32(kCameraY), 0u);
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 1}});
  expect_effect(kCameraY, 4, {{0, 4, 3u << 16}});  // table [6 & 3]
  expect_effect(cast(0), {{13, 1, 0}});           // slots 1 and 6 are empty
  step(0x801016A4, 30);
  EXPECT_EQ(peek32(kCameraY), 3u << 16);
  EXPECT_TRUE(calls_of("SetDrawMode").empty());
  expect_calls({{"SetDrawMode", {port_test::any_word, 0, 0, 0x4F}}});
  expect_effect(kEvent, {{7, 1, 1}});
  expect_effect(kCameraY, 4, {{0, 4, 3u << 16}});
  expect_tint(128);
  step(0x801016A4, 35);
  EXPECT_EQ(calls_of("SetDrawMode").size(), 1u);
  expect_calls({});
  expect_effect(kEvent, {{7, 1, 0}});
  expect_effect(kCameraY, 4, {{0, 4, 3u << 16}});
  step(0x801016A4, 55);
  EXPECT_EQ(calls_of("SetDrawMode").size(), 1u);
  // The flash mark: raised at 35, 58 and 62, cleared at 55, 59 and 63.
  for (const auto& [t, mark] : {std::pair{58, 1u}, std::pair{59, 0u}, std::pair{62, 1u},
                                std::pair{63, 0u}}) {
    SCOPED_TRACE(t);
    std::vector<port_test::expected_call> tint;
    if (mark) tint.push_back({"SetDrawMode", {port_test::any_word, 0, 0, 0x4F}});
    expect_calls(tint);
    expect_effect(kEvent, {{7, 1, mark}});
    expect_effect(kCameraY, 4, {{0, 4, 3u << 16}});
    if (mark) expect_tint(128);
    step(0x801016A4, t);
    EXPECT_EQ(peek8(kEvent + 7), mark);
  }
  // The quake step levels the camera on its frame 0 and starts cast 0.
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 0}});
  expect_effect(kCameraY, 4, {{0, 4, 0}});
  expect_effect(cast(0), {{13, 1, 0}, {9, 2, 2}});
  step(0x8010179C, 0);
  EXPECT_EQ(peek32(kCameraY), 0u);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_EQ(bytes(cast(0) + 9, 2), (std::vector<uint8_t>{2, 0}));
  // It shakes from its frame 180 by its own table, and levels at 250.
  put_words(0x8011A2C8, {0x00060005, 0x00080007});
  expect_calls({});
  expect_effect(kEvent, {});
  expect_effect(kCameraY, 4, {});
  step(0x8010179C, 179);
  EXPECT_EQ(peek32(kCameraY), 0u);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 1}});
  expect_effect(kCameraY, 4, {{0, 4, 7u << 16}});  // its own table [6 & 3]
  step(0x8010179C, 180);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_EQ(peek32(kCameraY), 7u << 16);
  poke16(0x1F800002, 5);
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 1}});
  expect_effect(kCameraY, 4, {{0, 4, 6u << 16}});  // [5 & 3]
  step(0x8010179C, 200);
  EXPECT_EQ(peek8(kEvent + 6), 1u);
  EXPECT_EQ(peek32(kCameraY), 6u << 16);
  poke8(kEvent + 6, 2);
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 3}});
  expect_effect(kCameraY, 4, {{0, 4, 6u << 16}});
  step(0x8010179C, 180);
  EXPECT_EQ(peek8(kEvent + 6), 3u) << "a count, not a switch";
  expect_calls({});
  expect_effect(kEvent, {{6, 1, 0}});
  expect_effect(kCameraY, 4, {{0, 4, 0}});
  step(0x8010179C, 250);
  EXPECT_EQ(peek8(kEvent + 6), 0u);
  EXPECT_EQ(peek32(kCameraY), 0u);
  expect_calls({});
  expect_effect(kEvent, {});
  expect_effect(kCameraY, 4, {});
  step(0x8010179C, 251);
  EXPECT_EQ(peek32(kCameraY), 0u);
}

// Past their last steps the set-ups, finishes and the second part's step
// keep their step and start nothing.
TEST_F(St0bScenesTest, StepsPastTheLastStartNothing) {
  using calls = std::vector<port_test::expected_call>;
  const port_test::expected_call skip_test = {"func_8001DE84"}, camera = {"func_8001EC0C"},
                                 timers = {"func_8001F070"};
  // What each still does on every call past its steps: the first set-up
  // draws its tint (level 0 here) before the skip test, camera and timers.
  const struct {
    uint32_t entry, step;
    calls every_frame;
  } cases[] = {{0x80100844, 5, {{"SetDrawMode", {port_test::any_word, 0, 0, 0x4F}}, skip_test, camera, timers}},
               {0x80100AF8, 4, {}},
               {0x80101270, 6, {skip_test, camera, timers}},
               {0x80101524, 3, {}},
               {0x801019B0, 4, {skip_test}},
               {0x80102270, 4, {}},
               {0x8010255C, 3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    poke8(kEvent, 1);
    poke8(kEvent + 4, 7);
    poke8(kEvent + 5, c.step);
    poke8(kEvent + 10, 0);
    poke8(0x80119D04, 0);
    fill_pattern(kRequest, 32);
    const std::vector<int32_t> no_request = request();
    expect_calls(c.every_frame);
    expect_effect(kEvent, {});
    expect_no_request();
    if (c.entry == 0x80100844) expect_tint(0);  // the first set-up's tint at level 0
    call(c.entry, kEvent);
    EXPECT_EQ(peek8(kEvent), 1u);
    EXPECT_EQ(state(), 7u);
    EXPECT_EQ(step_byte(), c.step);
    EXPECT_EQ(request(), no_request);
    for (const char* action :
         {"Cd_read_comb", "func_8001EAE8", "func_8001D494", "func_80017C30",
          "Obj_work_flag_change", "func_8003187C", "func_80031824", "func_800318D8",
          "Sce_flag_off", "func_8001D58C", "func_80042238", "func_8001F1DC", "func_8001F158"})
      EXPECT_TRUE(calls_of(action).empty()) << action;
  }
}

TEST_F(St0bScenesTest, TheSecondFinishReloadsRoomTwoWithFadeTwo) {
  const std::vector<port_test::expected_call> steps[] = {
      {{"func_8001D494", {0, 1, 0}}, {"Obj_work_flag_change", {126, 128}}},
      {{"func_8003697C"}, {"func_80039820"}, {"func_80042314", {kPlayer}}},
      {{"func_8001D974"}}};
  for (uint32_t i = 0; i < 3; ++i) {
    // Steps 0 and 1 move on; step 2 requests room 2 and ends the event.
    expect_calls(steps[i]);
    expect_effect(kEvent, i < 2 ? std::vector<field_value>{{5, 1, i + 1}} : std::vector<field_value>{{0, 1, 0}});
    if (i == 1) expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera back to the player
    if (i == 2) {
      // Stage 0x0B again, room 2 at (-512, -257, -768) facing 2048, fade 2
      // on resuming; the player handed back; 0x800C1B93 cleared.
      expect_request(2, 0x0B, 2, 2, 255, -512, -257, -768, 2048);
      expect_player(player_back());
      poke8(0x800C1B93, 0x5A);
      expect_effect(0x800C1B93, 1, {{0, 1, 0}});
    }
    call(0x80101524, kEvent);
  }
  EXPECT_EQ(request(), (std::vector<int32_t>{2, 0, 0x0B, 2, 2, 255, -512, -257, -768, 2048}));
  EXPECT_EQ(calls_of("func_8001D974").size(), 1u);
  EXPECT_EQ(peek8(kEvent), 0u);
  EXPECT_EQ(peek8(kPlayer) & 3, 3u);
}

// The third scene: a normal end goes straight to the exit, which changes to
// stage 0x0D at once; a skip fades 10 and the exit also restores the view.
TEST_F(St0bScenesTest, TheThirdSceneEndsStraightToTheExitOrFadesOnASkip) {
  for (const bool skipped : {false, true}) {
    SCOPED_TRACE(skipped);
    import_calls.clear();
    poke8(kEvent, 1);
    poke8(kEvent + 4, 1);
    poke8(kEvent + 5, 0);
    poke8(kEvent + 10, 0);
    constexpr uint32_t kRecord = 0x8011F800;
    put_words(kRecord, {0x00000003, 0x801E0100});
    poke32(kEvent + 0xA4, kRecord);
    poke8(kEvent + 8, skipped ? 3 : 0xFF);
    skip = skipped;
    // The end of the script goes straight to the exit (+2); a skip runs the
    // record's step, marks the skip, fades (10) and goes to the fade wait.
    if (skipped) {
      expect_calls({{0x801E0100, {kEvent}}, {"func_8001DE84"}, {"func_80017C30", {10}}, {"func_8001EC0C"},
                    {"func_8001F070"}});
      expect_effect(kEvent, {{4, 1, 2}, {5, 1, 0}, {10, 1, 1}});
    } else {
      expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
      expect_effect(kEvent, {{4, 1, 3}, {5, 1, 0}});
    }
    call(0x80102430, kEvent);
    skip = 0;
    EXPECT_EQ(state(), skipped ? 2u : 3u);
    EXPECT_EQ(args_of("func_80017C30"), skipped ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
    EXPECT_EQ(flags(), skipped ? 1u : 0u);
    expect_calls({});
    expect_effect(kEvent, {{5, 1, 1}});
    call(0x8010255C, kEvent);
    std::vector<port_test::expected_call> restore = {{"Obj_work_flag_change", {86, 128}}};
    if (skipped) restore.push_back({"func_8003697C"});
    for (port_test::expected_call c : std::vector<port_test::expected_call>{
             {"func_8001F158"}, {"func_80042314", {kPlayer}}, {"func_80039820"}, {"func_8001D494", {0, 1, 0}}})
      restore.push_back(c);
    expect_calls(restore);
    expect_effect(kEvent, {{5, 1, 2}});
    expect_effect(0x800A395C, 1, {{0, 1, 1}});  // the camera back to the player
    call(0x8010255C, kEvent);
    // The request for stage 0x0D and the event's end.
    expect_calls({{"Sce_flag_off", {31}}});
    expect_effect(kEvent, {{0, 1, 0}});
    // Stage 0x0D, room 0 at (1800, -129, -40) facing 0, fade 2 on resuming;
    // the player handed back; 0x800C1B93 cleared.
    expect_request(2, 0x0D, 0, 2, 255, 1800, -129, -40, 0);
    expect_player(player_back());
    poke8(0x800C1B93, 0x5A);
    expect_effect(0x800C1B93, 1, {{0, 1, 0}});
    call(0x8010255C, kEvent);
    EXPECT_EQ(request(), (std::vector<int32_t>{2, 0, 0x0D, 0, 2, 255, 1800, -129, -40, 0}));
    EXPECT_EQ(args_of("Sce_flag_off"), std::vector<uint32_t>{31});
    EXPECT_EQ(calls_of("func_8003697C").size(), skipped ? 1u : 0u);
    EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{86});
    EXPECT_EQ(peek8(kEvent), 0u);
  }
}

TEST_F(St0bScenesTest, TheThirdSetUpHoldsThePlayerSetsTheGlideAndPlaysTwice) {
  poke8(0x8011A2F8, 0);
  held = 0;
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEvent, {});
  call(0x80102270, kEvent);
  EXPECT_EQ(step_byte(), 0u);
  held = 1;
  poke8(kPlayer, 0x07);
  poke8(kPlayer + 8, 1);
  poke8(kPlayer + 9, 0x40);
  expect_calls({{"func_80042238", {kPlayer}}});
  expect_effect(kEvent, {{5, 1, 1}});
  expect_player({{8, 1, 3}, {9, 1, 0}, {0, 1, 0x05}});  // scripted, hidden
  expect_effect(0x8012034C, 2, {{0, 2, 400}});        // the glide speed
  call(0x80102270, kEvent);
  EXPECT_EQ(peek16(0x8012034C), 400u);
  EXPECT_EQ(bytes(kPlayer + 8, 2), (std::vector<uint8_t>{3, 0})) << "scripted, state 0";
  EXPECT_EQ(peek8(kPlayer), 0x05u) << "hidden, the other flags kept";
  poke8(cast(0) + 6, 0xFF);
  // The spawn fills slot 0.
  expect_calls({{"Obj_work_flag_change", {86, 128}}, {"func_8001EAE8", {0x8011A2F8}}, {"func_8001D58C", {0x20010008}}});
  expect_effect(kEvent, {{5, 1, 2}, {36, 4, cast(0)}});
  expect_effect(cast(0), {{6, 1, 0xDF}});  // the spawned object goes with the room
  call(0x80102270, kEvent);
  EXPECT_EQ(peek8(cast(0) + 6), 0xDFu);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010008});
  EXPECT_TRUE(calls_of("func_8001EC0C").empty()) << "steps 0 and 1 play nothing";
  poke16(kFadeRunning, 1);
  // Step 2, then step 3 in the same call, each playing camera and timers;
  // the fade still runs.
  expect_calls({{"func_8001E6C0", {0, 0, 0}}, {"func_80017C30", {2}}, {"func_8001EC0C"}, {"func_8001F070"},
                {"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEvent, {{5, 1, 3}, {12, 4, 0}, {164, 4, 0x8011A410}});
  expect_camera_path(0x8011A3C4);
  call(0x80102270, kEvent);
  EXPECT_EQ(calls_of("func_8001F070").size(), 2u);
  EXPECT_EQ(step_byte(), 3u);
  EXPECT_EQ(peek32(kCameraList), 0x8011A3C4u);
  poke16(kFadeRunning, 0);
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  expect_effect(kEvent, {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {164, 4, 0x8011A394}});
  expect_camera_path(0x8011A30C);
  call(0x80102270, kEvent);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek32(kCameraList), 0x8011A30Cu);
  EXPECT_EQ(peek32(kEvent + 0xA4), 0x8011A394u);
}

}  // namespace st0b_scenes_test
