// Stage 04's scripted townsfolk under test: q5_st04 loaded, one 960-byte
// work, the camera, the turns, the skip and the talk request answered by the
// case, and one frame of an actor's routine run from a table row: what the
// frame finds (its state, the scenario flags, the talk request, the camera,
// the counter +10, the animation frame +164), the calls it makes in order
// with their words, and every byte it leaves in the work and the player.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_actor_fixture {

constexpr uint32_t kWork = 0x8009F108 + 960 * 2;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kWindowByte = 0x80098A5B;
// The flags of the approach scene and the story flags the townsmen read.
constexpr uint32_t kSceneFlags[] = {32, 523, 524, 529, 1550, 1551, 1552, 1553,
                                    1554, 1555, 1556, 1557, 1560};

class ActorTest : public port_test::StageLibraryTest {
 protected:
  ActorTest() : StageLibraryTest({&q5_st04::kModule}) {
    // The actors' scenes and talks direct the player, set the camera mode
    // and path, place the event camera's two vectors and keep the talk
    // point in the stage's three-word table.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800A395C, 1);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800BC740, 12);
    also_writes(0x800BC770, 12);
    also_writes(0x80111D50, 12);
    load(&q5_st04::kModule);
    for (const char* quiet :
         {"func_800322A8", "func_80063BC8", "func_80053AA4", "func_80039820", "func_80042314",
          "func_80031824", "func_8001E6C0", "func_8002FEA4", "func_80051B68", "func_80039E18",
          "func_80039FAC", "MojiTaskExec2", "Sound_call2", "func_8002F9C4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return start; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return moving; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading_to; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
  }

  // A byte whose bits a frame sets and clears.
  struct bits {
    uint32_t offset;
    uint8_t set, clear;
  };
  // What a frame writes outside the work and the player: an area's fields.
  struct area_writes {
    uint32_t address, bytes;
    std::vector<field_value> fields;
  };
  struct actor_frame {
    const char* what;
    uint8_t state;
    std::vector<uint32_t> flags = {};  // set before the frame; the others clear
    bool talking = false;              // the talk request runs
    bool moving = false;               // a camera transition runs
    bool start = false;                // the skip is asked for
    uint32_t turn_by = 0;
    uint8_t count = 9, frame = 0;      // +10 and +164
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    std::vector<field_value> writes = {};
    std::vector<bits> work_bits = {};
    std::vector<field_value> player = {};
    std::vector<bits> player_bits = {};
    std::vector<area_writes> areas = {};  // the camera's, the talk point's
    std::function<void()> seed = {};  // what else the frame finds
    std::function<void()> also = {};  // what else the case checks
  };

  // Runs each row from `entry` on both patterns: the work and the player
  // pattern-filled, the work's heading 4000, turn step 96 and speed 320.
  void run_frames(uint32_t entry, const std::vector<actor_frame>& rows) {
    for (const actor_frame& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 960);
        poke8(kWork + 8, r.state);
        poke8(kWork + 10, r.count);
        poke16(kWork + 68, 320);
        poke16(kWork + 86, 4000);
        poke16(kWork + 100, 96);
        poke8(kWork + 164, r.frame);
        fill_pattern(kPlayer, 1100);
        poke16(kPlayer + 86, 3000);
        poke16(kPlayer + 1090, 4000);
        for (uint32_t n : kSceneFlags) set_flag(n, false);
        for (uint32_t n : r.flags) set_flag(n);
        poke8(kTalkReq, r.talking ? 1 : 0);
        poke8(kCameraMode, 7);
        start = r.start ? 1 : 0;
        moving = r.moving ? 1 : 0;
        turn = r.turn_by;
        if (r.seed) r.seed();
        const std::vector<uint8_t> work = bytes(kWork, 960), player = bytes(kPlayer, 1100);
        expect_calls(r.calls);
        for (const area_writes& a : r.areas) expect_effect(a.address, a.bytes, a.fields);
        call(entry, kWork);
        std::vector<field_value> writes = r.writes;
        writes.push_back({8, 1, r.next});
        for (const bits& b : r.work_bits)
          writes.push_back({b.offset, 1, uint32_t((work[b.offset] | b.set) & ~b.clear)});
        EXPECT_TRUE(writes_only(kWork, work, writes)) << "the work";
        std::vector<field_value> player_writes = r.player;
        for (const bits& b : r.player_bits)
          player_writes.push_back({b.offset, 1, uint32_t((player[b.offset] | b.set) & ~b.clear)});
        EXPECT_TRUE(writes_only(kPlayer, player, player_writes)) << "the player";
        if (r.also) r.also();
      });
    }
  }

  // The set-up the townsmen and the scene's cast share: turn step 128,
  // drawn, the model by the subtype, scale and colour, on the ground (-40
  // here), animation 0; `data` is the word +16 the townsmen keep (0: none).
  static std::vector<port_test::expected_call> setup_calls() {
    return {{"func_8002F9C4", {kWork, kWork + 3}}, {"func_80048E6C", {kWork}},
            {"func_800322A8", {kWork, 0, 0}}};
  }
  static std::vector<field_value> setup_writes(uint32_t data) {
    std::vector<field_value> w = {{100, 2, 128},  {120, 4, 0},      {344, 2, 0x200},
                                  {346, 2, 0x200}, {348, 2, 0x200},  {350, 2, 0x4210},
                                  {176, 4, 0},     {110, 2, 0},      {22, 2, uint16_t(-40)},
                                  {32, 4, uint32_t(-40) << 16},      {9, 1, 0}};
    if (data) w.push_back({16, 4, data});
    return w;
  }
  static std::vector<port_test::expected_call> then(std::vector<port_test::expected_call> a,
                                                    const std::vector<port_test::expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // The camera mode byte handed back to the follow camera (1).
  static area_writes camera_mode_back() { return {kCameraMode, 1, {{0, 1, 1}}}; }
  static port_test::expected_call test(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call on(uint32_t n) { return {"Sce_flag_on", {n}}; }
  static port_test::expected_call off(uint32_t n) { return {"Sce_flag_off", {n}}; }
  static port_test::expected_call anim(uint32_t a) { return {"func_800322A8", {kWork, a, 0}}; }
  // A line: the talk request for message n in window 0 with the talk flags.
  static port_test::expected_call line(uint32_t flags, uint32_t n) {
    return {"func_80063BC8", {kWork + 20, flags, 0, n}};
  }
  static port_test::expected_call walk() { return {"func_8002FEA4", {kWork, 320, 0, 0}}; }
  static port_test::expected_call footstep() { return {"Sound_call2", {268, kWork + 20}}; }
  static port_test::expected_call release() { return {"func_80031824", {kWork}}; }
  static port_test::expected_call turn_to(uint32_t point) {
    return {"func_80031BEC", {kWork + 20, point, 4000, 96}};
  }

  uint32_t start = 0, moving = 0, turn = 0, heading_to = 0;
};

}  // namespace st04_actor_fixture
