// Stage 03's event 8 scenes under test: q5_st03 loaded, the event state as
// the event's start leaves it, the groups' members in the 960-byte pool
// (slots 3 to 10), the hold, the skip, the camera and the turns answered by
// the case, and one frame of a scene run from a table row: what the frame
// finds, the calls it makes (in order, with their words) and every byte it
// leaves in the event state, the player and the members.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st03_scene_fixture {

constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kScene0 = 0x80101D54, kScene1 = 0x80102224, kScene2 = 0x8010263C;
constexpr uint32_t kScene3 = 0x80103578, kScene4 = 0x80102DBC;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kSlots = 0x8011CB30, kMask = 0x8011536C, kGroups = 0x80116578;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kCameraWord = 0x800A396C;
constexpr uint32_t kCueState = 0x8011CA80;  // scene 4's cue pointer and last turn step
constexpr uint32_t kWindowByte = 0x80098A5B;
constexpr uint32_t kInGameStep = 0x800C1B11;
constexpr uint32_t kScript = 0x80190000;  // a script record of the test's
constexpr uint32_t kCutRoutine = 0x80190100;
constexpr uint32_t kSpawns = 0x80180000;  // group g's one spawn record at + 20 g

// Member s of the groups: slot 3 + s of the 960-byte pool.
constexpr uint32_t member(uint32_t s) { return 0x8009F108 + 960 * (s + 3); }
// The spawn record of group g.
constexpr uint32_t group_spawn(uint32_t g) { return kSpawns + 20 * g; }

class SceneTest : public port_test::StageLibraryTest {
 protected:
  SceneTest() : StageLibraryTest({&q5_st03::kModule}) {
    // The scenes direct the player, set the camera path and mode and the
    // event camera's eye, activate groups (mask in the stage data) and keep
    // scene 4's cue pointer and turn step in the stage data.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    also_writes(0x800BC740, 12);
    also_writes(0x8011CA80, 8);
    also_writes(0x8011536C, 4);
    also_writes(0x8011CB30, 32 * 4);
    load(&q5_st03::kModule);
    for (const char* quiet :
         {"func_80042314", "func_8001F1DC", "func_8001E6C0", "func_8001F158", "func_80030150",
          "func_80039E50", "func_80039820", "MojiTaskExec2", "MojiTaskKill", "func_80063BA8",
          "func_8001D494", "func_8001B314", "Sound_call", "func_8001EAE8", "func_8002FE74",
          "func_8002FF34", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return hold ? 1u : 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip ? 1u : 0u; });
    answer_import("func_8003A13C", [this](const port_test::import_call&) { return camera_moving; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading_to; });
    // The close-up's point, read where the scene built it.
    answer_import("func_80039FFC", [this](const port_test::import_call& c) {
      close_up_point = words(c.args[0], 3);
      return 0u;
    });
    by_address = [](const port_test::address_call&) { return 0u; };
    // The event state as event 8's start leaves it over what it held:
    // running, its private words, counters, cast slots 0..15 and script
    // pointer cleared; then on the test's script.
    fill_pattern(kEv, 168);
    poke8(kEv, 1);
    poke8(kEv + 1, 8);
    fill(kEv + 4, 28, 0);
    fill(kEv + 36, 64, 0);
    poke32(kEv + 164, kScript);
    put_words(kScript, {0x000000FF, kCutRoutine});
    poke8(kWindowByte, 0);
    poke32(kMask, 0);
    for (uint32_t g = 0; g < 17; ++g) put_words(kGroups + 8 * g, {1, group_spawn(g)});
    for (uint32_t s = 0; s < 8; ++s) {
      poke32(kSlots + 4 * s, member(s));
      // Over what its slot held, as the allocator and its spawn leave it:
      // alive, state 0, its slot id.
      as_allocated(member(s), true);
      poke8(member(s), 1);
      poke8(member(s) + 1, uint8_t(0x40 + s));
      also_writes_work(member(s));  // the scenes direct the groups' members
    }
    for (uint32_t n : {0u, 3u, 4u, 6u, 10u, 11u, 22u, 23u, 1542u, 1543u, 1545u}) set_flag(n, false);
    poke8(kCameraMode, 7);
  }
  uint32_t step() { return peek8(kEv + 6); }
  void set_step(uint8_t s) { poke8(kEv + 6, s); }
  int32_t timer() { return int32_t(peek32(kEv + 12)); }
  int32_t placed_x() { return int32_t(peek32(kPlayer + 1064)) >> 16; }
  int32_t placed_z() { return int32_t(peek32(kPlayer + 1072)) >> 16; }
  uint32_t scripted_heading() { return peek16(kPlayer + 1090); }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  std::vector<uint32_t> groups() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_8001EAE8"))
      out.push_back((c.args[0] - kSpawns) / 20);
    return out;
  }
  static bool args_are_walk(const port_test::import_call& c) {
    return c.args[0] == kPlayer && c.args[1] == 512 && c.args[2] == 0 && c.args[3] == 0;
  }

  // ---- one frame of a scene from a table row ----
  // A byte of the player's whose bits the frame sets and clears.
  struct player_bits {
    uint32_t offset;
    uint8_t set, clear;
  };
  // A field the frame writes in the member of a slot.
  struct member_field {
    uint32_t slot;
    field_value f;
  };
  struct scene_frame {
    const char* what;
    uint8_t step;
    int32_t timer = 0;
    bool window_open = false, hold_ok = true, skipped = false, moving = false;
    uint8_t in_game = 2;
    uint8_t cut = 0xFF, sub_cut = 0;  // the current script record's bytes
    std::vector<uint32_t> flags = {};  // flags set before the frame
    uint32_t turn_by = 0;              // func_80031BEC's answer
    std::vector<port_test::expected_call> calls = {};
    uint8_t next = 0;
    int32_t timer_after = 0;
    bool ends = false;
    std::vector<field_value> ev = {};  // other fields of the event state
    uint32_t script_after = 0, keys_after = 0;  // 0: left as they were
    uint8_t camera = 7;                          // the camera mode byte after
    std::vector<field_value> player = {};
    std::vector<player_bits> bits = {};
    // Bytes of the player copied within it: {from, to, bytes}.
    std::vector<std::array<uint32_t, 3>> copies = {};
    std::vector<member_field> members = {};
    // The group mask after the frame (-1: as it was); scene 4's cue pointer
    // and last turn step (0x8011CA80, 8 bytes) written.
    int64_t mask_after = -1;
    std::vector<field_value> cues = {};
    std::function<void()> seed = {};  // what else the frame finds
    std::function<void()> also = {};  // what else the case checks
  };

  // The whole of what a frame reads, seeded afresh on both patterns: the
  // event state, the player and the members pattern-filled, the member of
  // slot 0 at (1200, -300, 2400), the player's scripted heading 4000, the
  // mask with slot 0 marked (so that ending the members shows as its kind
  // test), the camera word 0x1000 and the camera mode byte 7.
  void run_frames(uint32_t scene, const std::vector<scene_frame>& rows) {
    for (const scene_frame& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kEv, 180);
        poke8(kEv, 1);
        poke8(kEv + 1, 8);
        poke8(kEv + 6, r.step);
        poke32(kEv + 12, uint32_t(r.timer));
        poke32(kEv + 164, kScript);
        put_words(kScript, {uint32_t(r.cut) | uint32_t(r.sub_cut) << 8, kCutRoutine});
        fill_pattern(kPlayer, 1100);
        poke16(kPlayer + 1090, 4000);
        for (uint32_t s = 0; s < 8; ++s) {
          fill_pattern(member(s), 960);
          poke8(member(s) + 1, uint8_t(0x40 + s));
        }
        put_halves(member(0) + 20, {1200, -300, 2400});
        poke32(kMask, 0x80000000u);
        fill_pattern(kCueState, 8);
        poke32(kCameraList, 0x5A5A5A5A);
        poke32(kCameraWord, 0x1000);
        poke8(kCameraMode, 7);
        poke8(kWindowByte, r.window_open ? 0x08 : 0xF7);
        poke8(kInGameStep, r.in_game);
        for (uint32_t n : {1543u, 1545u, 22u}) set_flag(n, false);
        for (uint32_t n : r.flags) set_flag(n);
        hold = r.hold_ok;
        skip = r.skipped;
        camera_moving = r.moving ? 1 : 0;
        turn = r.turn_by;
        if (r.seed) r.seed();
        const std::vector<uint8_t> ev = bytes(kEv, 180), player = bytes(kPlayer, 1100);
        const std::vector<uint8_t> list = bytes(kCameraList, 4), mode = bytes(kCameraMode, 1),
                                   mask = bytes(kMask, 4), cues = bytes(kCueState, 8);
        std::vector<std::vector<uint8_t>> members;
        for (uint32_t s = 0; s < 8; ++s) members.push_back(bytes(member(s), 960));
        expect_calls(r.calls);
        call(scene, kEv);
        std::vector<field_value> ev_writes = {{6, 1, r.next}, {12, 4, uint32_t(r.timer_after)}};
        if (r.ends) ev_writes.push_back({0, 1, 0});
        if (r.script_after) ev_writes.push_back({164, 4, r.script_after});
        ev_writes.insert(ev_writes.end(), r.ev.begin(), r.ev.end());
        EXPECT_TRUE(writes_only(kEv, ev, ev_writes)) << "the event state";
        std::vector<field_value> player_writes = r.player;
        for (const player_bits& b : r.bits)
          player_writes.push_back({b.offset, 1, uint32_t((player[b.offset] | b.set) & ~b.clear)});
        for (const auto& [from, to, count] : r.copies)
          for (uint32_t k = 0; k < count; ++k) player_writes.push_back({to + k, 1, player[from + k]});
        EXPECT_TRUE(writes_only(kPlayer, player, player_writes)) << "the player";
        for (uint32_t s = 0; s < 8; ++s) {
          std::vector<field_value> fields;
          for (const member_field& f : r.members)
            if (f.slot == s) fields.push_back(f.f);
          EXPECT_TRUE(writes_only(member(s), members[s], fields)) << "member " << s;
        }
        EXPECT_EQ(peek32(kCameraList), r.keys_after ? r.keys_after : 0x5A5A5A5Au);
        EXPECT_EQ(peek8(kCameraMode), r.camera);
        EXPECT_TRUE(writes_only(kCameraList, list,
                                r.keys_after ? std::vector<field_value>{{0, 4, r.keys_after}}
                                             : std::vector<field_value>{}))
            << "the camera's key frames";
        EXPECT_TRUE(writes_only(kCameraMode, mode, {{0, 1, r.camera}})) << "the camera mode";
        EXPECT_TRUE(writes_only(kMask, mask,
                                r.mask_after >= 0
                                    ? std::vector<field_value>{{0, 4, uint32_t(r.mask_after)}}
                                    : std::vector<field_value>{}))
            << "the group mask";
        EXPECT_TRUE(writes_only(kCueState, cues, r.cues)) << "scene 4's cue pointer and turn";
        if (r.also) r.also();
      });
    }
  }
  // The calls of the operations the scenes share.
  static port_test::expected_call hold_call() { return {"func_80042238", {kPlayer}}; }
  static port_test::expected_call release_call() { return {"func_80042314", {kPlayer}}; }
  static port_test::expected_call place_call() {
    return {"func_80030150", {kPlayer + 1064, kPlayer + 1080}};
  }
  static port_test::expected_call skip_test() { return {"func_8001DE84"}; }
  static port_test::expected_call show_call(uint32_t n) { return {"MojiTaskExec2", {0, n}}; }
  static port_test::expected_call activate_call(uint32_t g) {
    return {"func_8001EAE8", {group_spawn(g)}};
  }
  // Ending the members of the mask: slot 0's kind asked by its id.
  static port_test::expected_call end_members_call() { return {"func_8002FE74", {0x40}}; }
  static port_test::expected_call flag_call(const char* op, uint32_t n) { return {op, {n}}; }
  static port_test::expected_call cut_call() { return {kCutRoutine, {kEv}}; }
  static port_test::expected_call walk_call() { return {"func_8002FF34", {kPlayer, 512, 0, 0}}; }
  static std::vector<port_test::expected_call> script_start_calls() {
    return {{"func_8001F1DC"}, {"func_8001E6C0", {0, 0, 0}}};
  }
  static std::vector<port_test::expected_call> skip_sequence_calls() {
    return {{"MojiTaskKill"}, {"func_80063BA8"}, {"func_8001D494", {0, 1, 0}}, {"func_8001B314"},
            {"Sound_call", {264, 0, 0}}};
  }
  // Calls in order from several lists.
  static std::vector<port_test::expected_call> calls(
      std::initializer_list<std::vector<port_test::expected_call>> parts) {
    std::vector<port_test::expected_call> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // Place(x, z): the scripted 16.16 position, y on the ground line.
  static std::vector<field_value> placed(int32_t x, int32_t z) {
    return {{1064, 4, uint32_t(x) << 16}, {1068, 4, 0xFFFF0000u}, {1072, 4, uint32_t(z) << 16}};
  }
  static std::vector<field_value> angles(int16_t a, int16_t h, int16_t b) {
    return {{1088, 2, uint16_t(a)}, {1090, 2, uint16_t(h)}, {1092, 2, uint16_t(b)}};
  }
  static std::vector<field_value> join(std::initializer_list<std::vector<field_value>> parts) {
    std::vector<field_value> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  // Behave(s, b): the member's sub-state halfword cleared, behaviour b.
  static std::vector<member_field> behaves(uint32_t s, uint8_t b) {
    return {{s, {10, 2, 0}}, {s, {9, 1, b}}};
  }

  bool hold = true, skip = false;
  uint32_t camera_moving = 0, ground = 0, turn = 0, heading_to = 0;
  std::vector<uint32_t> close_up_point;
};

}  // namespace st03_scene_fixture
