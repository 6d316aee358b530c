// The scene actor's class routine (stage 15's and stage 18's second actor): the first-frame set-up (model, scale,
// colour, cue lists), the behaviour, the held position and animation, and
// the channel sync that runs every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace scene_actor_test {

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kModel = 0x801E6000;
constexpr uint32_t kBehaviour2 = 0x801E4400;  // a routine the test answers
constexpr uint32_t kHeld = 0x801E4500;

// One stage's copy of the scene actor: its class routine, set-up and main
// entries, its behaviour table, cue lists, cue and record pointers and
// channel A's script table.
struct scene_copy {
  const char* name;
  const port::module_def* module;
  uint32_t run, setup, main;
  uint32_t behaviours, cues_a, cues_b, cue_ptr_a, cue_ptr_b, record_a, record_b, scripts_a;
  uint32_t sync;  // the set's channel sync, reached by address
};
void PrintTo(const scene_copy& c, std::ostream* os) { *os << c.name; }

const scene_copy kCopies[] = {
    {"Stage15", &q5_st15::kModule, 0x801011B8, 0x80100FF0, 0x80101148, 0x80102CE8, 0x80102C54,
     0x80102C8C, 0x80108504, 0x80108508, 0x801084F4, 0x801084FC, 0x80102BFC, 0x80100EA8},
    {"Stage18", &q5_st18::kModule, 0x80101988, 0x80101644, 0x80101918, 0x801027C8, 0x80102688,
     0x801026DC, 0x801078DC, 0x801078E0, 0x801078CC, 0x801078D4, 0x80102618, 0x801014FC},
};

// The calls of the answered behaviour routine with the actor's work.
size_t behaviour_calls(const std::vector<port_test::address_call>& calls) {
  size_t n = 0;
  for (const port_test::address_call& c : calls)
    if (c.address == kBehaviour2 && c.args[0] == kWork) ++n;
  return n;
}

class SceneActorTest : public port_test::StageLibraryTest,
                       public testing::WithParamInterface<scene_copy> {
 protected:
  SceneActorTest()
      : StageLibraryTest({GetParam().module}),
        kRun(GetParam().run),
        kCuesA(GetParam().cues_a),
        kCuesB(GetParam().cues_b),
        kCuePtrA(GetParam().cue_ptr_a),
        kCuePtrB(GetParam().cue_ptr_b) {
    for (const char* name : {"func_8002D320", "func_8002F9C4", "func_80030150", "func_80032488"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    load(GetParam().module);
    // The copy's two cue pointers, which the set-up takes by the event.
    also_writes(kCuePtrA, 4);
    also_writes(kCuePtrB, 4);
    poke32(kWork + 136, kModel);
    poke8(kWork + 9, 2);
    poke32(GetParam().behaviours + 8, kBehaviour2);
    // Channel A's list: one cue for cut (1, 0) frame 0, to script 0 (cell 6,
    // held); channel B's list is empty.
    put_words(kCuesA, {0x00000001, 0x00FF0000});
    poke8(kCuesB, 255);
    put_words(GetParam().scripts_a, {0x801E4600});
    poke8(0x801E4600, 6);
    poke32(GetParam().record_a, kHeld);
    poke32(GetParam().record_b, kHeld);
    poke8(0x800C4C50, 1);
  }
  size_t behaviour_calls() const { return scene_actor_test::behaviour_calls(address_calls); }
  // The frame after the set-up: the behaviour, unless held the place
  // rounded and the animation ticked, then the channels' sync.
  std::vector<port_test::expected_call> frame_calls(bool held) const {
    std::vector<port_test::expected_call> v = {{kBehaviour2, {kWork}}};
    if (!held) {
      v.push_back({"func_80030150", {kWork + 28, kWork + 20}});
      v.push_back({"func_80032488", {kWork}});
    }
    v.push_back({GetParam().sync, {kWork}});
    return v;
  }
  // The set's sync taking channel A's one cue (script 0 of its table:
  // the script pointer, its frame counter cleared, the cue pointer past the
  // cue); channel B's list is empty and the held scripts stay.
  void expect_cue_a_taken() {
    expect_effect(GetParam().record_a, 8, {{0, 4, 0x801E4600}, {4, 2, 0}});
    expect_effect(kCuePtrA, 4, {{0, 4, kCuesA + 6}});
    expect_effect(kCuePtrB, 4, {{0, 4, kCuesB}});
  }
  const uint32_t kRun, kCuesA, kCuesB, kCuePtrA, kCuePtrB;
};

// The first call sets the actor up and runs its first frame: the model
// bound, scale 512 each way, colour 0x4210, the set's cue lists started and
// the first cue taken, the behaviour, position and animation run. The
// set-up and the main routine by their own entries do the same in two
// calls, the set-up stepping the state without running the frame.
TEST_P(SceneActorTest, TheFirstFrameSetsUpAndRuns) {
  for (bool by_parts : {false, true}) {
    SCOPED_TRACE(by_parts ? "set-up, then main" : "class routine");
    fill(kWork, 8, 0x31);
    fill(kWork + 20, 16, 0x42);
    poke8(kWork + 8, 0);
    poke8(kWork + 13, 0);
    poke32(kCuePtrA, 0x801E4800);
    poke32(kCuePtrB, 0x801E4800);
    import_calls.clear();
    address_calls.clear();
    if (by_parts) {
      const std::vector<uint8_t> before = bytes(kWork, 1444);
      expect_calls({{"func_8002F9C4", {kWork, 0}}});
      // The set's two cue lists started.
      expect_effect(kCuePtrA, 4, {{0, 4, kCuesA}});
      expect_effect(kCuePtrB, 4, {{0, 4, kCuesB}});
      call(GetParam().setup, kWork);
      // The set-up over the whole work: scale, colour and the state byte.
      EXPECT_TRUE(writes_only(kWork, before,
                              {{8, 1, 1},
                               {344, 2, 512},
                               {346, 2, 512},
                               {348, 2, 512},
                               {350, 2, 0x4210}}));
      EXPECT_EQ(behaviour_calls(), 0u);
      EXPECT_EQ(peek32(kCuePtrA), kCuesA);
      EXPECT_EQ(peek32(kCuePtrB), kCuesB);
      expect_calls(frame_calls(false));
      expect_effect(kWork, {});
      expect_cue_a_taken();
      call(GetParam().main, kWork);
    } else {
      std::vector<port_test::expected_call> calls = {{"func_8002F9C4", {kWork, 0}}};
      for (const auto& c : frame_calls(false)) calls.push_back(c);
      expect_calls(calls);
      expect_effect(kWork, {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
      expect_cue_a_taken();
      call(kRun, kWork);
    }
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(peek16(kWork + 344), 512u);
    EXPECT_EQ(peek16(kWork + 346), 512u);
    EXPECT_EQ(peek16(kWork + 348), 512u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek32(kCuePtrA), kCuesA + 6);
    EXPECT_EQ(peek32(kCuePtrB), kCuesB);
    EXPECT_EQ(calls_of("func_8002D320").size(), 1u);
    EXPECT_EQ(behaviour_calls(), 1u);
    ASSERT_EQ(calls_of("func_80030150").size(), 1u);
    EXPECT_EQ(calls_of("func_80030150")[0].args[0], kWork + 28);
    EXPECT_EQ(calls_of("func_80030150")[0].args[1], kWork + 20);
    ASSERT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
  }
}

// Once set up, no set-up again; the hold flag stops the position copy and
// the animation, while the behaviour and the channels still run.
TEST_P(SceneActorTest, TheHoldFlagStopsOnlyPositionAndAnimation) {
  poke8(kWork + 8, 1);
  poke8(kWork + 13, 1);
  poke32(kCuePtrA, kCuesA);
  poke32(kCuePtrB, kCuesB);
  expect_calls(frame_calls(true));
  expect_effect(kWork, {});
  expect_cue_a_taken();
  call(kRun, kWork);
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(behaviour_calls(), 1u);
  EXPECT_EQ(calls_of("func_80030150").size(), 0u);
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  EXPECT_EQ(calls_of("func_8002D320").size(), 1u);
  EXPECT_EQ(peek32(kCuePtrA), kCuesA + 6);
}

INSTANTIATE_TEST_SUITE_P(EachStage, SceneActorTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<scene_copy>& i) {
                           return std::string(i.param.name);
                         });

// The talk actors' two main copies, each on its own behaviour table and
// channel set.
class TalkActorTest : public port_test::StageLibraryTest {
 protected:
  TalkActorTest() : StageLibraryTest({&q5_st1b::kModule}) {
    for (const char* name : {"func_8002D320", "func_80030150", "func_80032488", "func_8002F9C4",
                             "func_8002C8CC", "func_800322A8"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    load(&q5_st1b::kModule);
    // The actor's work as its allocator hands it out (state 0, the hold
    // byte +13 clear), its model bound by the scene.
    as_allocated(kWork, true);
    poke32(kWork + 136, kModel);
    poke8(kWork + 9, 1);
    // One list for both sets: a cue for cut (1, 0) frame 0 to script 0.
    put_words(kList, {0x00000001, 0x00FF0000});
    poke8(kList + 12, 255);
    poke8(0x800C4C50, 1);
  }
  static constexpr uint32_t kList = 0x801E4700;
};

TEST_F(TalkActorTest, EachMainCopySyncsItsOwnSet) {
  struct set_vars {
    uint32_t script_a, script_b, cue_a, cue_b, table_a;
  };
  const set_vars set1{0x80113E94, 0x80113E9C, 0x80113EA4, 0x80113EA8, 0x8010E864};
  const set_vars set2{0x80113EAC, 0x80113EB4, 0x80113EBC, 0x80113EC0, 0x8010E990};
  struct {
    uint32_t entry;
    set_vars own, other;
    uint32_t behaviours, other_behaviours;
    uint32_t sync;  // the own set's channel sync, by address
  } cases[] = {{0x80108CCC, set1, set2, 0x8010E8E0, 0x8010EA40, 0x801089A4},
               {0x80109B14, set2, set1, 0x8010EA40, 0x8010E8E0, 0x80109600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    import_calls.clear();
    address_calls.clear();
    poke32(c.behaviours + 4, kBehaviour2);
    poke32(c.other_behaviours + 4, 0x801E4800);
    for (const set_vars& s : {c.own, c.other}) {
      put_words(s.script_a, {kHeld});
      put_words(s.script_b, {kHeld});
      put_words(s.cue_a, {kList});
      put_words(s.cue_b, {kList + 12});
      put_words(s.table_a, {0x801E4600});
    }
    // The behaviour, the place rounded, the animation ticked, the own set's
    // sync.
    expect_calls({{kBehaviour2, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032488", {kWork}}, {c.sync, {kWork}}});
    expect_effect(kWork, {});
    // The own set's sync (reached by address) takes channel A's cue:
    // script 0, its counter cleared, the cue pointer past it.
    expect_effect(c.own.script_a, 8, {{0, 4, 0x801E4600}, {4, 2, 0}});
    expect_effect(c.own.cue_a, 4, {{0, 4, kList + 6}});
    call(c.entry, kWork);
    EXPECT_EQ(behaviour_calls(address_calls), 1u);
    EXPECT_EQ(calls_of("func_80030150").size(), 1u);
    EXPECT_EQ(calls_of("func_8002D320").size(), 1u);
    EXPECT_EQ(peek32(c.own.cue_a), kList + 6);
    EXPECT_EQ(peek32(c.other.cue_a), kList);
  }
}

// The talk actors' class routines, one per set: the set-up chooses the
// set's cue lists by the event number, the set's main runs, and the shadow
// is drawn (set 1: always; set 2: unless the behaviour is 0 or 5).
TEST_F(TalkActorTest, TheClassRoutineSetsUpRunsAndDrawsTheShadow) {
  struct talk_set {
    const char* name;
    uint32_t entry, init, behaviours, scripts, cues;
    uint32_t event_a, event_b, other_a, other_b;  // the lists for event 0x48, or else
    bool shadow_always;
    uint32_t main;  // the set's main, by address
  };
  const talk_set sets[] = {
      {"set 1", 0x80108D3C, 0x80108AEC, 0x8010E8E0, 0x80113E94, 0x80113EA4, 0x8010E87C, 0x8010E89C,
       0x8010E8C0, 0x8010E8CC, true, 0x80108CCC},
      {"set 2", 0x80109B84, 0x80109748, 0x8010EA40, 0x80113EAC, 0x80113EBC, 0x8010E9B0, 0x8010E9D0,
       0x8010EA14, 0x8010EA28, false, 0x80109B14},
  };
  struct {
    uint8_t state, event, behaviour;
    bool event_lists, kept_lists;
  } cases[] = {
      {0, 0x48, 1, true, false},
      {0, 0x47, 5, false, false},
      {0, 0x00, 0, false, false},
      {1, 0x48, 1, false, true},
  };
  poke8(0x800C4C50, 9);  // no cue matches this cut
  for (const talk_set& t : sets) {
    for (uint32_t b : {0u, 1u, 5u}) poke32(t.behaviours + 4 * b, kBehaviour2);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << t.name << " " << int(c.event) << " " << int(c.behaviour));
      import_calls.clear();
      address_calls.clear();
      put_words(t.scripts, {kHeld});
      put_words(t.scripts + 8, {kHeld});
      put_words(t.cues, {kList, kList + 12});
      also_writes(t.cues, 8);  // the set's two cue pointers, taken by the event
      poke8(kWork + 0, 1);
      poke8(kWork + 8, c.state);
      poke8(kWork + 9, c.behaviour);
      poke8(0x800C4C49, c.event);
      // The set-up by address in state 0, the set's main by address, the
      // shadow.
      const bool shadow_drawn = t.shadow_always || (c.behaviour != 0 && c.behaviour != 5);
      std::vector<port_test::expected_call> calls;
      if (c.state == 0) calls.push_back({t.init, {kWork}});
      calls.push_back({t.main, {kWork}});
      if (shadow_drawn) calls.push_back({"func_8002C8CC", {kWork, 50, 683, 0}});
      expect_calls(calls);
      expect_effect(kWork, c.state == 0 ? std::vector<field_value>{{0, 1, 0x03}, {8, 1, 1},
                                                                   {344, 2, 512}, {346, 2, 512},
                                                                   {348, 2, 512}, {350, 2, 0x4210}}
                                        : std::vector<field_value>{});
      const uint32_t want_a = c.kept_lists ? kList : c.event_lists ? t.event_a : t.other_a;
      const uint32_t want_b = c.kept_lists ? kList + 12 : c.event_lists ? t.event_b : t.other_b;
      // The set-up (by address) chooses the cue lists by the event; no cue
      // matches this cut.
      expect_effect(t.cues, 8, {{0, 4, want_a}, {4, 4, want_b}});
      call(t.entry, kWork);
      EXPECT_EQ(peek32(t.cues), want_a);
      EXPECT_EQ(peek32(t.cues + 4), want_b);
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(peek8(kWork + 0), c.state == 0 ? 3u : 1u);
      EXPECT_EQ(calls_of("func_8002F9C4").size(), c.state == 0 ? 1u : 0u);
      if (c.state == 0) {
        EXPECT_EQ(peek16(kWork + 344), 512u);
        EXPECT_EQ(peek16(kWork + 350), 0x4210u);
      }
      EXPECT_EQ(behaviour_calls(address_calls), 1u);
      const bool shadow = t.shadow_always || (c.behaviour != 0 && c.behaviour != 5);
      const auto shadows = calls_of("func_8002C8CC");
      ASSERT_EQ(shadows.size(), shadow ? 1u : 0u);
      if (shadow) {
        EXPECT_EQ(shadows[0].args[0], kWork);
        EXPECT_EQ(shadows[0].args[1], 50u);
        EXPECT_EQ(shadows[0].args[2], 683u);
        EXPECT_EQ(shadows[0].args[3], 0u);
      }
      if (c.state == 0) {
        // The set-up on its own, at its row: the same lists and fields, no
        // behaviour and no shadow.
        import_calls.clear();
        address_calls.clear();
        put_words(t.cues, {kList, kList + 12});
        poke8(kWork + 0, 1);
        poke8(kWork + 8, 0);
        poke16(kWork + 344, 0x1111);
        const std::vector<uint8_t> before = bytes(kWork, 1444);
        expect_calls({{"func_8002F9C4", {kWork, 0}}});
        expect_effect(t.cues, 8, {{0, 4, want_a}, {4, 4, want_b}});
        call(t.init, kWork);
        EXPECT_TRUE(writes_only(kWork, before,
                                {{0, 1, 0x03},
                                 {8, 1, 1},
                                 {344, 2, 512},
                                 {346, 2, 512},
                                 {348, 2, 512},
                                 {350, 2, 0x4210}}));
        EXPECT_EQ(peek32(t.cues), want_a);
        EXPECT_EQ(peek32(t.cues + 4), want_b);
        EXPECT_EQ(peek8(kWork + 0), 3u);
        EXPECT_EQ(peek16(kWork + 344), 512u);
        EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
        EXPECT_EQ(behaviour_calls(address_calls), 0u);
        EXPECT_TRUE(calls_of("func_8002C8CC").empty());
      }
    }
  }
}

// The class routine of the actors that start animation 0: the first call
// sets the drawn bit, binds the model, scales, colours and starts animation
// 0; every call then runs the move-and-animate routine.
TEST_F(TalkActorTest, TheSecondSceneClassRoutineStartsAnimation0Once) {
  constexpr uint32_t kKind1Behaviour = 0x801E4800;
  poke32(0x8010E71C + 4, kKind1Behaviour);  // behaviour 1
  for (uint8_t state : {0, 1}) {
    SCOPED_TRACE(int(state));
    import_calls.clear();
    address_calls.clear();
    poke8(kWork + 0, 0);
    poke8(kWork + 8, state);
    // The first call: drawn, bound, animation 0; every call the
    // move-and-animate routine by address.
    std::vector<port_test::expected_call> calls;
    if (state == 0) {
      calls.push_back({"func_8002F9C4", {kWork, 0}});
      calls.push_back({"func_800322A8", {kWork, 0, 0}});
    }
    calls.push_back({0x8010617Cu, {kWork}});
    expect_calls(calls);
    expect_effect(kWork, state == 0 ? std::vector<field_value>{{0, 1, 2}, {8, 1, 1}, {344, 2, 512},
                                                               {346, 2, 512}, {348, 2, 512},
                                                               {350, 2, 0x4210}}
                                    : std::vector<field_value>{});
    call(0x801061E4, kWork);
    const size_t setups = state == 0 ? 1 : 0;
    EXPECT_EQ(peek8(kWork + 0), state == 0 ? 2u : 0u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4").size(), setups);
    const auto starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), setups);
    if (setups) {
      EXPECT_EQ(starts[0].args[1], 0u);
      EXPECT_EQ(starts[0].args[2], 0u);
      EXPECT_EQ(peek16(kWork + 348), 512u);
      EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    }
    // Then the move-and-animate copy: the behaviour from the first kind's
    // table, the position and the animation tick.
    size_t behaviours = 0;
    for (const port_test::address_call& c : address_calls)
      if (c.address == kKind1Behaviour && c.args[0] == kWork) ++behaviours;
    EXPECT_EQ(behaviours, 1u);
    EXPECT_EQ(calls_of("func_80030150").size(), 1u);
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  }
}

}  // namespace scene_actor_test
