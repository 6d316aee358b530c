// Stage 05's conversation scene in the tests: the event state, the task
// records and their routine table with the real cue routines, six slot
// works (speakers or figures 0-2, carriers 3-5), the held player, text
// windows that stay open until the test closes them, and the player's
// moves and the heading to the player recorded. The event state, the task
// records, the slot works and the player's placement record start from the
// kit's pattern, so a store of 0 or a field left unwritten shows; the cases
// state each call's whole effect on them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_conversation_fixture {

constexpr uint32_t kScene = 0x80103B10;
constexpr uint32_t kDispatch = 0x80105220;
constexpr uint32_t kCuePlayer = 0x80104774;
constexpr uint32_t kCueSpeaker0 = 0x80104BD0;
constexpr uint32_t kCueSpeaker1 = 0x80104E08;
constexpr uint32_t kCueSpeaker2 = 0x80104FFC;
constexpr uint32_t kCueWalk = 0x80103E68;
constexpr uint32_t kCueArrival0 = 0x80104000;
constexpr uint32_t kCueArrival1 = 0x80104250;
constexpr uint32_t kCueArrival2 = 0x801044F4;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kScenes = 0x8012F458;
constexpr uint32_t kTaskRoutines = 0x80130638;
constexpr uint32_t kTasks = 0x80137E18;
constexpr uint32_t kGroupTable = 0x80130668;
constexpr uint32_t kSlotMask = 0x8012F454;
constexpr uint32_t kSlotTable = 0x80138038;
constexpr uint32_t kScript = 0x80130224;
constexpr uint32_t kCameraList = 0x800BC7F0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kGameStep = 0x800C1B11;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerBytes = 1100;  // through the motion request +1096
constexpr uint32_t kWindowMask = 0x80098A58;
constexpr uint32_t kWindow0Busy = 0x88000000;  // any window and window 0
constexpr uint32_t kTalkCue = 0x00200000;
constexpr uint32_t kSlotWork0 = 0x8009F108;  // slot k's work at + 960 k
constexpr uint32_t kScriptRoutine = 0x801E0100;  // the test's script step

inline uint32_t task(uint32_t k) { return kTasks + 12 * k; }
inline uint32_t slot(uint32_t k) { return kSlotWork0 + 960 * k; }

class ConversationTest : public st05_stage::St05Test {
 protected:
  ConversationTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    cameras_written();
    window_byte_written();
    tasks_written();
    fill_pattern(kEvent, 168);
    poke8(kEvent, 1);
    poke8(kEvent + 4, 1);  // the conversation is scene 1
    poke8(kEvent + 6, 0);
    // The task records as the last reset left them (none running, each
    // with its number), the rest what an earlier scene left.
    fill_pattern(kTasks, 12 * 8 + 1);
    for (uint32_t k = 0; k < 8; ++k) put_fields(task(k), {{0, 1, 0}, {1, 1, k}});
    fill_pattern(kPlayer + 1064, 33);
    poke32(kScenes + 4, kScene);
    put_words(kTaskRoutines + 16, {kCuePlayer, kCueSpeaker0, kCueSpeaker1, kCueSpeaker2, kCueWalk,
                                   kCueArrival0, kCueArrival1, kCueArrival2});
    for (uint32_t g = 0; g < 6; ++g) put_words(kGroupTable + 8 * g, {0, 0});
    for (uint32_t k = 0; k < 6; ++k) {
      poke32(kSlotTable + 4 * k, slot(k));
      also_writes_work(slot(k));  // the cues direct the scene's slot works
    }
    // The script: records of the test's step routine, sub-cut 0.
    for (uint32_t r = 0; r < 16; ++r) put_words(kScript + 8 * r, {0x00010000, kScriptRoutine});
    for (uint32_t n = 1543; n <= 1567; ++n) set_flag(n, false);
    set_flag(9, false);
    for (const char* quiet : {"func_8001E6C0", "func_80042314", "MojiTaskKill", "func_80063BA8",
                              "func_8001D494", "func_8001B314", "Sound_call"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80042238", [this](const port_test::import_call&) { return held; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("MojiTaskExec2", [this](const port_test::import_call& c) {
      messages.push_back(c.args[1]);
      poke32(kWindowMask, peek32(kWindowMask) | kWindow0Busy);
      return 0u;
    });
    answer_import("func_8002FF34", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kPlayer);
      moves.push_back(c.args[1]);
      return 0u;
    });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x0321u; });
  }

  void close_windows() { poke32(kWindowMask, peek32(kWindowMask) & ~kWindow0Busy); }

  // A field of task k's record, for the task table's whole effect.
  struct task_put {
    uint32_t k, offset, width, value;
  };
  // The next call's whole effect on the eight task records and the random
  // byte behind them.
  // Task k's step byte and countdown halfword.
  static task_put step_put(uint32_t k, uint32_t s) { return {k, 2, 1, s}; }
  static task_put count_put(uint32_t k, int c) { return {k, 8, 2, uint16_t(c)}; }
  // A countdown step's call: the timer one less.
  task_put tick(uint32_t k) { return count_put(k, countdown(k) - 1); }
  // Task k started with the routine at `routine`: active, step and the
  // byte beside it 0, the routine's address.
  static std::vector<task_put> started(uint32_t k, uint32_t routine) {
    return {{k, 0, 1, 1}, {k, 2, 2, 0}, {k, 4, 4, routine}};
  }
  void expect_tasks(const std::vector<task_put>& puts) {
    std::vector<field_value> fields;
    for (const task_put& p : puts) fields.push_back({12 * p.k + p.offset, p.width, p.value});
    expect_effect(kTasks, 12 * 8 + 1, fields);
  }
  // The next call's whole effect on the player's work (offsets in it).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(kPlayer, kPlayerBytes, std::move(fields));
  }
  // The next call's whole effect on slot k's work.
  void expect_slot(uint32_t k, std::vector<field_value> fields) {
    expect_effect(slot(k), std::move(fields));
  }
  // The next call opens a message: the window byte gets the any-window and
  // window 0 bits (what the text window stand-in does).
  void expect_window_opened() {
    expect_effect(kWindowMask + 3, 1, {{0, 1, peek8(kWindowMask + 3) | 0x88u}});
  }
  // The held player's placement record: 16.16 x, y, z at +1064, their
  // whole-unit copy at +1080 (func_80030150 rounds: (v + 0x8000) >> 16).
  static std::vector<field_value> placed(int x, uint32_t y_word, int z) {
    const uint32_t xw = uint32_t(x) << 16, zw = uint32_t(z) << 16;
    auto whole = [](uint32_t v) { return uint32_t(uint16_t((int32_t(v) + 0x8000) >> 16)); };
    return {{1064, 4, xw},        {1068, 4, y_word},        {1072, 4, zw},
            {1080, 2, whole(xw)}, {1082, 2, whole(y_word)}, {1084, 2, whole(zw)}};
  }
  int16_t countdown(uint32_t k) { return int16_t(peek16(task(k) + 8)); }
  void run_task(uint32_t routine, uint32_t k) { call(routine, task(k)); }
  uint32_t step_of(uint32_t k) { return peek8(task(k) + 2); }
  void at_step(uint32_t k, uint32_t s) {
    poke8(task(k), 1);
    poke8(task(k) + 2, s);
  }
  // The calls of the script's step routine.
  size_t script_steps() const {
    size_t n = 0;
    for (const port_test::address_call& c : address_calls) n += c.address == kScriptRoutine;
    return n;
  }

  uint32_t held = 1, skip = 0;
  std::vector<uint32_t> messages;
  std::vector<uint32_t> moves;
};

}  // namespace st05_conversation_fixture
