// Stage 07's state puppets: a state started by the scene's halfword write,
// the hold, the pose states, the one-animation puppets with and without the
// ground, and the dispatchers and release routines of their tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_state_puppets_test {

constexpr uint32_t kInit = 0x801026F8;
constexpr uint32_t kMain = 0x80102A24;
constexpr uint32_t kLoopMain = 0x80102B28;
constexpr uint32_t kInit2 = 0x80102C18;
constexpr uint32_t kGround19 = 0x80102D84;
constexpr uint32_t kGround0 = 0x80102EA8;
constexpr uint32_t kInit3 = 0x80102FCC;

constexpr uint32_t kNineStates = 0x801066A0;
constexpr uint32_t kWork = 0x80140000;

class St07StatePuppetTest : public port_test::StageLibraryTest {
 protected:
  St07StatePuppetTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      log.push_back("anim " + std::to_string(c.args[1]));
      return 0u;
    });
    for (const auto& [name, text] : {std::pair{"func_80032488", "tick"}, std::pair{"func_80031824", "free960"},
                                     std::pair{"func_8003187C", "free1444"}})
      answer_import(name, [this, t = std::string(text)](const port_test::import_call& c) {
        log.push_back(t);
        EXPECT_EQ(c.args[0], kWork);
        return 0u;
      });
    // The 16.16 position converted into the halfword one.
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      log.push_back(c.args[0] == kWork + 28 && c.args[1] == kWork + 20 ? "pos" : "pos of another");
      return 0u;
    });
    answer_import("func_8002F9C4", [this](const port_test::import_call& c) {
      log.push_back("bind " + std::to_string(c.args[1]));
      return 0u;
    });
    answer_import("func_8002C8CC", [this](const port_test::import_call& c) {
      log.push_back("shadow " + std::to_string(c.args[1]) + " " + std::to_string(c.args[2]));
      return 0u;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      log.push_back("ground");
      return uint32_t(-20);
    });
    declare_work(kWork, 960);  // the puppet, seeded outside the pools
    spawned();
  }
  // The puppet over what its work held (the pattern), as the allocator
  // hands it out (state 0, state byte and hold 0) and its spawn leaves it:
  // alive but not drawn, at (-1500, -260, 2300) in both forms.
  void spawned() {
    fill_pattern(kWork, 400);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
  }
  void frame(uint32_t entry) {
    log.clear();
    call(entry, kWork);
  }
  // The routine's own calls (a state routine reached by address makes its
  // own) and its whole effect on the work, then the frame.
  void frame(uint32_t entry, std::vector<port_test::expected_call> calls,
             std::vector<port_test::GameTest::field_value> effect) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(effect));
    frame(entry);
  }
  static port_test::expected_call pos() { return {"func_80030150", {kWork + 28, kWork + 20}}; }
  static port_test::expected_call tick() { return {"func_80032488", {kWork}}; }
  std::vector<std::string> log;
};

// The nine-state puppet: set up and run at once, hidden; a halfword write
// of +9 starts the state's animation (again for the same state), a byte
// write of +9 alone changes the routine without a start; the pose states
// set their bytes.
TEST_F(St07StatePuppetTest, TheSceneStartsAStateByWritingTheHalfword) {
  put_words(kNineStates, {0x80102760, 0x801027AC, 0x801027F8, 0x80102854});
  // The set-up, animation 0, state 0's routine (which starts its own
  // animation and marks it started), the position and a tick.
  frame(kInit,
        {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}, {0x80102760, {kWork}},
         pos(), tick()},
        {{8, 1, 1}, {10, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
  EXPECT_EQ(log, (std::vector<std::string>{"bind 0", "anim 0", "anim 0", "pos", "tick"}));
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 0) & 2u, 0u) << "hidden until the scene shows it";
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));

  struct write_case {
    const char* what;
    bool halfword;
    uint8_t state;
    std::vector<std::string> log;
  };
  const write_case cases[] = {
      {"state 2", true, 2, {"anim 2", "pos", "tick"}},
      {"the same state again", true, 2, {"anim 2", "pos", "tick"}},
      {"byte +9 alone", false, 3, {"pos", "tick"}},
      {"state 3", true, 3, {"anim 3", "pos", "tick"}},
  };
  for (const write_case& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(kWork + 256, 0);
    poke8(kWork + 272, 0);
    if (c.halfword)
      poke16(kWork + 9, c.state);
    else
      poke8(kWork + 9, c.state);
    const bool started = c.log.size() == 3;
    const uint32_t routine = c.state == 2 ? 0x801027F8 : 0x80102854;
    std::vector<port_test::GameTest::field_value> effect;
    if (started) {
      effect = {{10, 1, 1}, {272, 1, 9}};
      if (c.state == 2) effect.push_back({256, 1, 12});
    }
    frame(kMain, {{routine, {kWork}}, pos(), tick()}, effect);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(peek8(kWork + 256), started && c.state == 2 ? 12u : 0u);
    EXPECT_EQ(peek8(kWork + 272), started ? 9u : 0u);
    frame(kMain, {{routine, {kWork}}, pos(), tick()}, {});
    EXPECT_EQ(log, (std::vector<std::string>{"pos", "tick"})) << "started once per entry";
  }
}

// With the hold set, a new state still starts its animation, which stays
// on its first frame until the hold is cleared.
TEST_F(St07StatePuppetTest, TheHoldFreezesTheNewStateOnItsFirstFrame) {
  put_words(kNineStates, {0x80102760, 0x801027AC});
  poke8(kWork + 8, 1);
  poke8(kWork + 12, 1);
  poke16(kWork + 9, 1);
  const port_test::expected_call state1{0x801027AC, {kWork}};
  frame(kMain, {state1, pos()}, {{10, 1, 1}});
  EXPECT_EQ(log, (std::vector<std::string>{"anim 1", "pos"}));
  frame(kMain, {state1, pos()}, {});
  EXPECT_EQ(log, (std::vector<std::string>{"pos"}));
  poke8(kWork + 12, 0);
  frame(kMain, {state1, pos(), tick()}, {});
  EXPECT_EQ(log, (std::vector<std::string>{"pos", "tick"}));
}

// The puppets of the shared state-9 routine: the same set-up, then their
// own table by +9, the position and a tick.
TEST_F(St07StatePuppetTest, TheSecondAndThirdPuppetsRunTheirOwnTables) {
  for (const auto& [entry, table] : {std::pair{kInit2, 0x801066D4u}, std::pair{kInit3, 0x801066E4u}}) {
    SCOPED_TRACE(std::to_string(entry));
    spawned();
    address_calls.clear();
    poke32(table, 0x80160000);
    frame(entry,
          {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}, {0x80160000, {kWork}},
           pos(), tick()},
          {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
    EXPECT_EQ(log, (std::vector<std::string>{"bind 0", "anim 0", "pos", "tick"}));
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x80160000u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
  }
}

// The one-animation puppets: shown on their first frame; the grounded ones
// are set on the ground and cast their shadow from that frame on.
TEST_F(St07StatePuppetTest, TheOneAnimationPuppetsShowThemselvesAndLoop) {
  struct loop_case {
    uint32_t entry;
    std::vector<std::string> first, next;
    int16_t y;
  };
  const loop_case cases[] = {
      {kLoopMain, {"bind 0", "anim 0"}, {"tick"}, 100},
      {kGround19, {"bind 0", "ground", "anim 19", "shadow 48 512"}, {"tick", "shadow 48 512"}, 80},
      {kGround0, {"bind 0", "ground", "anim 0", "shadow 48 512"}, {"tick", "shadow 48 512"}, 80},
  };
  for (const loop_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry));
    spawned();
    poke16(kWork + 22, 100);
    poke32(kWork + 120, 0xDEAD);
    // The set-up's calls and fields (the grounded ones set on the ground
    // and their word +120 cleared), then the next frame's, whose frame
    // start keeps the position.
    const bool grounded = c.entry != kLoopMain;
    std::vector<port_test::expected_call> first{{"func_8002F9C4", {kWork, 0}}};
    if (grounded) first.push_back({"func_80048E6C", {kWork}});
    first.push_back({"func_800322A8", {kWork, c.entry == kGround19 ? 19u : 0u, 0}});
    if (grounded) first.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    std::vector<port_test::GameTest::field_value> effect{
        {0, 1, 3}, {8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}};
    if (grounded) {
      effect.push_back({22, 2, 80});
      effect.push_back({32, 4, 80u << 16});
      effect.push_back({120, 4, 0});
    }
    frame(c.entry, first, effect);
    EXPECT_EQ(log, c.first);
    EXPECT_EQ(peek8(kWork + 0), 3u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(int16_t(peek16(kWork + 22)), c.y);
    if (c.entry != kLoopMain) {
      EXPECT_EQ(peek32(kWork + 32), 80u << 16);
      EXPECT_EQ(peek32(kWork + 120), 0u);
    }
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    std::vector<port_test::expected_call> next{tick()};
    if (grounded) next.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    // The frame start's copies of the place (y as set) and angles.
    frame(c.entry, next, start_copies(bytes(kWork, 960)));
    EXPECT_EQ(log, c.next);
    EXPECT_EQ(int16_t(peek16(kWork + 46)), c.y) << "the frame start is kept";
  }
}

// The dispatchers read their own tables by their byte (with the palette
// work's and the spinner's beside the puppets'); the release routines free
// the work to their pool.
TEST_F(St07StatePuppetTest, DispatchersAndReleasesOfTheStretch) {
  struct dispatch_case {
    uint32_t entry, table, byte;
  };
  const dispatch_case cases[] = {{0x80102AB0, 0x801066C4, 8}, {0x80102AEC, 0x801066D0, 3},
                                 {0x80102D48, 0x801066D8, 8}, {0x801030FC, 0x801066E8, 8},
                                 {0x80103810, 0x80106908, 8}, {0x801043B4, 0x80106BFC, 8},
                                 {0x80104EF4, 0x80106F04, 8}};
  for (const dispatch_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry));
    fill_pattern(kWork, 16);
    address_calls.clear();
    poke8(kWork + c.byte, 2);
    poke32(c.table + 8, 0x80160008);
    expect_calls({{0x80160008, {kWork}}});
    call(c.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x80160008u);
  }
  for (const auto& [entry, text] : {std::pair{0x80102A90u, "free960"}, std::pair{0x80102D28u, "free1444"},
                                    std::pair{0x801030DCu, "free1444"}}) {
    frame(entry, {{std::string(text) == "free960" ? "func_80031824" : "func_8003187C", {kWork}}}, {});
    EXPECT_EQ(log, (std::vector<std::string>{text}));
  }
}

}  // namespace st07_state_puppets_test
