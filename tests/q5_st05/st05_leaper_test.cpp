// Stage 05's hopping enemy: its start by subtype, the frame's damage before
// the behaviour and the hit seen once, the re-select, the touch test while
// dying, the frame's animation, meter and volume, the hops' crouch, arc and
// walls, the flight's refused steps, and the wreck's walls, bursts, smoke
// clock and release.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_leaper_test {

constexpr uint32_t kDispatch = 0x8010C1A8;
constexpr uint32_t kInit = 0x8010C1F4;
constexpr uint32_t kMain = 0x8010C37C;
constexpr uint32_t kRelease = 0x8010C644;
constexpr uint32_t kWait = 0x8010C664;
constexpr uint32_t kHopForward = 0x8010C6D0;
constexpr uint32_t kHopBack = 0x8010C8A0;
constexpr uint32_t kDeath = 0x8010CA98;
constexpr uint32_t kFlee = 0x8010CE38;
constexpr uint32_t kHighLeap = 0x8010CFC4;

constexpr uint32_t kStates = 0x80130B3C;
constexpr uint32_t kBehaviours = 0x80130B48;
constexpr uint32_t kSmokeClock = 0x80130B6C;
constexpr uint32_t kSmokeParts = 0x80130B70;
constexpr uint32_t kFirstAnims = 0x80740020;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPuff = 0x800A3B88;  // 72-byte pool, slot 1
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;

class St05LeaperTest : public st05_stage::St05Test {
 protected:
  St05LeaperTest() : St05Test() {
    load(&q5_st05::kModule);
    placed();
    set_up_done();
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * 5, kClassRecord);
    poke8(kClassRecord + 24, 6);   // hit points
    poke8(kClassRecord + 25, 10);  // knock-back threshold
    put_words(kStates, {kInit, kMain, kRelease});
    put_words(kBehaviours, {kWait, kHopForward, kHopBack, kDeath, kFlee, kHighLeap});
    put_words(kFirstAnims, {0, 0, 0, 33});
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032488", "func_8002C8CC",
          "func_800341BC", "func_8002FEA4", "func_80031BEC", "func_80047228", "func_80031824",
          "Sound_call", "Sound_call2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return touch; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return away; });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      const uint32_t r = contacts.empty() ? 0 : contacts.front();
      if (!contacts.empty()) contacts.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t r = puffs.empty() ? 0 : puffs.front();
      if (!puffs.empty()) puffs.pop_front();
      return r;
    });
  }
  // The leaper as the room's placement leaves it in a 960-byte slot an
  // earlier work used: the allocator's cleared header, class 5, off the
  // origin, upright and facing 0x100. The flags byte is the cases' to set:
  // clear here, so that a frame draws no shadow and registers no volume
  // unless a case asks.
  void placed() {
    used_slot(kWork, 960);
    poke8(kWork, 0);
    poke8(kWork + 2, 5);
    put_svector(kWork + 20, 2700, 0, -3300);
    put_vector(kWork + 28, 2700 << 16, 0, -3300 * 65536);
    put_svector(kWork + 84, 0, 0x100, 0);
  }
  // As its set-up and an earlier frame leave it: the scale and colour,
  // the counters, bursts, hit words and speeds cleared, the control bits
  // 14, hit points 6, the probe record, waiting (behaviour 0 at step 0) in
  // animation 0 not at its end, the frame copies taken; the player 256
  // away.
  void set_up_done() {
    poke32(kWork + 128, 0x10000);
    poke8(kWork + 164, 0);  // the animation's first frame record
    poke32(kWork + 100, 0);
    put_words(kWork + 344, {0x02000200, 0x42100200});
    poke16(kWork + 892, 0);
    put_words(kWork + 860, {0, 0});
    put_words(kWork + 844, {0, 0});
    poke16(kWork + 840, 14);
    put_words(kWork + 68, {0, 0});
    for (uint32_t at : {110u, 176u, 178u}) poke16(kWork + at, 6);
    poke32(kWork + 120, 0x80130B60);
    poke32(kWork + 16, 0);
    put_words(kWork + 8, {0x00000001});
    poke8(kWork + 167, 0);
    poke8(kWork + 172, 0);
    poke8(kWork + 173, 0);
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, peek8(kWork + 20 + i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 92 + i, peek8(kWork + 84 + i));
  }
  std::vector<uint32_t> sounds(const char* name = "Sound_call2") const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[0]);
    return out;
  }
  std::vector<int32_t> moves(size_t arg) const {
    std::vector<int32_t> out;
    for (const port_test::import_call& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[arg]));
    return out;
  }
  void behaviour(uint32_t b, uint32_t step) {
    poke8(kWork + 8, 1);
    poke8(kWork + 9, b);
    poke8(kWork + 10, step);
  }

  // The set-up's stores: shown, scale and colour, the counters, bursts,
  // hit words and speeds cleared, the control bits 14, the touch record,
  // hit points 6 from the class record, the probe record.
  static std::vector<field_value> set_up(uint32_t flags) {
    return {{0, 1, flags},    {100, 4, 0},   {88, 2, 0},   {84, 2, 0},    {344, 2, 512},
            {346, 2, 512},    {348, 2, 512}, {350, 2, 0x4210}, {892, 2, 0}, {860, 4, 0},
            {864, 4, 0},      {844, 4, 0},   {848, 4, 0},  {840, 2, 14},  {68, 4, 0},
            {72, 4, 0},       {110, 2, 6},   {176, 2, 6},  {178, 2, 6},   {120, 4, 0x80130B60},
            {16, 4, 0}};
  }
  // A frame's own stores before its behaviour: the colour, the animation
  // of the previous frame, the copies of the place and angles, the random
  // word.
  std::vector<field_value> frame(const std::vector<field_value>& own) {
    std::vector<field_value> f = start_copies(bytes(kWork, 960));
    f.insert(f.end(), {{350, 2, 0x4210}, {173, 1, peek8(kWork + 172)}, {842, 2, random & 0xFFFF}});
    f.insert(f.end(), own.begin(), own.end());
    return f;
  }
  static std::vector<field_value> plus(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static port_test::expected_call shadow() { return {"func_8002C8CC", {kWork, 48, 512, 0}}; }
  static port_test::expected_call advance() { return {"func_80032488", {kWork}}; }
  static port_test::expected_call start(uint32_t n) { return {"func_800322A8", {kWork, n, 0}}; }
  static port_test::expected_call touch_test() { return {"func_8003648C", {kWork + 876, kWork}}; }
  static port_test::expected_call move(int32_t forward, int32_t vertical) {
    return {"func_8002FEA4", {kWork, uint32_t(forward), uint32_t(vertical), 0}};
  }
  static port_test::expected_call collide() { return {"func_8004B414", {kWork}}; }

  uint32_t random = 0x0101, touch = 0, away = 0;
  int32_t ground = 0;
  std::deque<uint32_t> contacts, puffs;
};

// ---- set-up and frame --------------------------------------------------------------------

// Subtypes 0 to 3 start in behaviours 0, 2, 3 and 5 with the data
// segment's first animation; subtype 2 is thrown in its first frame; a
// subtype above 3 stays in state 0 and is set up again.
TEST_F(St05LeaperTest, EachSubtypeStartsItsBehaviour) {
  struct {
    uint32_t subtype, state, behaviour, first_anim, wanted;
  } cases[] = {{0, 1, 0, 0, 0}, {1, 1, 2, 0, 37}, {2, 1, 3, 0, 4}, {3, 1, 5, 33, 33}, {4, 0, 0, 99, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    import_calls.clear();
    placed();
    poke8(kWork + 3, c.subtype);
    std::vector<field_value> f = set_up(2);
    if (c.subtype <= 3) f = plus(f, {{10, 2, 0}, {8, 1, 1}, {9, 1, c.behaviour}});
    f = plus(f, frame({}));
    // The behaviour's first step.
    switch (c.subtype) {
      case 1:
        f = plus(f, {{272, 1, 7}, {68, 2, uint16_t(-11)}, {70, 2, uint16_t(-24)}, {172, 1, 37},
                     {10, 1, 1}, {848, 2, 0}, {844, 2, 3}, {840, 2, 6}});
        break;
      case 2:  // thrown, and its first flight frame
        f = plus(f, {{272, 1, 7}, {172, 1, 4}, {10, 2, 1}, {68, 2, 256}, {70, 2, uint16_t(-768 + 128)},
                     {848, 2, 0}, {844, 2, 0}, {78, 2, 128}, {840, 2, 0x22}, {350, 2, 0x190C}});
        break;
      case 3:
        f = plus(f, {{272, 1, 7}, {68, 2, 18}, {70, 2, uint16_t(-64)}, {172, 1, 33}, {10, 1, 1},
                     {848, 2, 0}, {844, 2, 3}, {840, 2, 6}});
        break;
      default:
        f = plus(f, {{172, 1, 0}, {10, 1, 1}});
    }
    f.push_back({860, 4, 0});
    expect_calls({{kInit, {kWork}}});
    expect_effect(kWork, f);
    call(kDispatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek16(kWork + 110), 6u);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    EXPECT_EQ(peek32(kWork + 120), 0x80130B60u);
    const auto started = calls_of("func_800322A8");
    if (c.first_anim != 99) {
      ASSERT_FALSE(started.empty());
      EXPECT_EQ(started[0].args[1], c.first_anim);
    }
    EXPECT_EQ(peek8(kWork + 172), c.wanted);
    if (c.subtype == 2) {
      EXPECT_EQ(sounds(), (std::vector<uint32_t>{162}));
      EXPECT_EQ(peek16(kWork + 840) & 0x24, 0x20u);
      EXPECT_EQ(peek_s16(kWork + 70), -768 + 128);
    }
  }
  // The subtype above 3 runs its set-up again in the next frame.
  import_calls.clear();
  poke16(kWork + 110, 1);
  expect_calls({{kInit, {kWork}}});
  expect_effect(kWork, plus(plus(set_up(2), frame({})), {{860, 4, 0}}));
  call(kDispatch, kWork);
  EXPECT_EQ(peek16(kWork + 110), 6u);
  EXPECT_EQ(calls_of("func_80036478").size(), 1u);
}

// The damage runs before the behaviour, so a knock-back starts its hop in
// the same frame; the dispatcher clears the hit word, so the next frame
// sees no hit.
TEST_F(St05LeaperTest, AKnockBackHopsInTheSameFrameAndAHitIsSeenOnce) {
  behaviour(4, 1);
  poke16(kWork + 110, 6);
  poke16(kWork + 840, 0x0E);
  poke32(kWork + 860, 0x20000002);  // always knocks back
  away = 0x100;                      // the source ahead: hop back
  // The damage: 2 off the hit points, the flash, the knock-back turned
  // away from the source (0x100 + 2048) into the hop back, whose first
  // step runs at once; the hit word cleared after the frame.
  expect_calls({{kMain, {kWork}}});
  expect_effect(kWork, plus(frame({{840, 2, 0x06},
                                   {110, 2, 4},
                                   {178, 2, 6},
                                   {850, 2, 0},
                                   {86, 2, 0x900},
                                   {9, 1, 2},
                                   {350, 2, 0x7FFF},
                                   {272, 1, 7},
                                   {68, 2, uint16_t(-11)},
                                   {70, 2, uint16_t(-24)},
                                   {172, 1, 37},
                                   {10, 2, 1},
                                   {848, 2, 0},
                                   {844, 2, 3}}),
                            {{860, 4, 0}}));
  call(kDispatch, kWork);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 172), 37u);
  EXPECT_EQ(peek16(kWork + 110), 4u);
  EXPECT_EQ(peek32(kWork + 860), 0u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{162}));
  import_calls.clear();
  // The next frame: no hit; the crouch counts down (2: no move).
  expect_calls({{kMain, {kWork}}});
  expect_effect(kWork, plus(frame({{844, 2, 2}}), {{860, 4, 0}}));
  call(kDispatch, kWork);
  EXPECT_EQ(peek16(kWork + 110), 4u);
  EXPECT_TRUE(sounds().empty());
}

// A re-select request sends any behaviour but 3 to the flight; in 3 it
// only clears the bit and the step.
TEST_F(St05LeaperTest, AReselectLeavesTheDeathAlone) {
  for (uint32_t b : {0u, 3u}) {
    SCOPED_TRACE(b);
    behaviour(b, 1);
    poke8(kWork + 11, 2);
    poke16(kWork + 840, 0x01);
    put_words(kBehaviours + 4 * b, {0x801E0100});  // a recorder: does nothing
    expect_calls({{"rand"}, touch_test(), {0x801E0100, {kWork}}, advance()});
    std::vector<field_value> f = frame({{840, 2, 0}, {10, 2, 0}});
    if (b != 3) f.push_back({9, 1, 4});
    expect_effect(kWork, f);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 9), b == 3 ? 3u : 4u);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 840) & 1, 0u);
  }
}

// While dying the touch test is skipped and bit 4 stays clear; the volume
// is still registered with 0x80 as its last value. Alive, a touch sets bit 4.
TEST_F(St05LeaperTest, TheDyingSkipTheTouchTest) {
  put_words(kBehaviours, {0x801E0100});
  behaviour(0, 1);
  poke8(kWork, 3);
  touch = 1;
  for (uint32_t dying : {0u, 0x20u}) {
    SCOPED_TRACE(dying);
    import_calls.clear();
    poke16(kWork + 840, 0x02 | 0x10 | dying);
    std::vector<port_test::expected_call> calls = {{"rand"}};
    if (!dying) calls.push_back(touch_test());
    calls.insert(calls.end(), {{0x801E0100, {kWork}}, advance(), shadow(),
                               {"func_800341BC", {kWork + 852, 40, 0, 0x8000, 32, kWork + 860, 0x4000000,
                                                  0x800000, dying ? 0x80u : 0u}}});
    expect_calls(calls);
    // The volume's point: the place (2700, 0, -3300), 40 up.
    expect_effect(kWork, frame({{840, 2, 0x02 | (dying ? dying : 0x10u)},
                                {852, 2, 2700},
                                {854, 2, uint16_t(-40)},
                                {856, 4, peek32(kWork + 24)}}));
    call(kMain, kWork);
    EXPECT_EQ(args_of("func_8003648C"), dying ? std::vector<uint32_t>{} : std::vector<uint32_t>{kWork + 876});
    EXPECT_EQ(args_of("func_8003648C", 1), dying ? std::vector<uint32_t>{} : std::vector<uint32_t>{kWork});
    EXPECT_EQ(peek16(kWork + 840) & 0x10, dying ? 0u : 0x10u);
    ASSERT_EQ(calls_of("func_800341BC").size(), 1u);
    EXPECT_EQ(calls_of("func_800341BC")[0].args[8], dying ? 0x80u : 0u);
  }
}

// The frame's animation, knock-back meter and hit volume: the animation of
// the previous frame is the one wanted at its start, so an unchanged
// request advances; +850 falls by 1 to 0; the volume at the position, 40
// up, with its arguments.
TEST_F(St05LeaperTest, TheFrameAdvancesItsAnimationCountsDownAndRegistersItsVolume) {
  put_words(kBehaviours, {0x801E0100});  // a recorder: does nothing
  const struct {
    uint32_t meter, meter_after;
  } cases[] = {{5, 4}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meter);
    import_calls.clear();
    behaviour(0, 1);
    poke8(kWork, 3);
    poke8(kWork + 1, 0x2A);
    put_words(kWork + 20, {0x00C80064, 0x5A5A012C});
    poke8(kWork + 172, 5);
    poke8(kWork + 173, 9);
    poke16(kWork + 840, 0x02);
    poke16(kWork + 850, c.meter);
    expect_calls({{"rand"}, touch_test(), {0x801E0100, {kWork}}, advance(), shadow(),
                  {"func_800341BC", {kWork + 852, 40, 0, 0x8000, 0x2A, kWork + 860, 0x4000000, 0x800000, 0}}});
    expect_effect(kWork, frame({{850, 2, c.meter_after}, {852, 4, 0x00A00064}, {856, 4, 0x5A5A012C}}));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 173), 5u);
    EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
    EXPECT_TRUE(calls_of("func_800322A8").empty());
    EXPECT_EQ(peek16(kWork + 850), c.meter_after);
    EXPECT_EQ(words(kWork + 852, 2), (std::vector<uint32_t>{0x00A00064, 0x5A5A012C}));
    const auto volumes = calls_of("func_800341BC");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(volumes[0].args.w, volumes[0].args.w + 9),
              (std::vector<uint32_t>{kWork + 852, 40, 0, 0x8000, 0x2A, kWork + 860, 0x4000000,
                                     0x800000, 0}));
  }
}

// A re-select request in a behaviour past the table's six leaves it.
TEST_F(St05LeaperTest, AReselectPastTheBehavioursLeavesTheBehaviour) {
  put_words(kBehaviours + 4 * 6, {0x801E0100});
  behaviour(6, 1);
  poke16(kWork + 840, 0x01);
  expect_calls({{"rand"}, touch_test(), {0x801E0100, {kWork}}, advance()});
  expect_effect(kWork, frame({{840, 2, 0}, {10, 2, 0}}));
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek16(kWork + 840) & 1, 0u);
}

// A thrown body meeting a wall turns about (heading in 12 bits, then the
// half turn) and bounces when it meets the floor in the same frame.
TEST_F(St05LeaperTest, AWallTurnsTheThrownBodyAbout) {
  behaviour(3, 1);
  poke16(kWork + 840, 0x20);
  poke16(kWork + 78, 128);  // the throw's gravity
  for (const uint32_t contact : {0x0100u, 0x1100u}) {
    SCOPED_TRACE(contact);
    poke8(kWork + 10, 1);
    poke16(kWork + 86, 0x1123);
    contacts = {contact};
    std::vector<port_test::expected_call> calls = {move(0, 0), collide()};
    poke32(kWork + 68, 0);  // at rest in the air: no speed yet
    std::vector<field_value> f = {{70, 2, 128}, {86, 2, 0x923}, {350, 2, 0x190C}};
    if (contact & 0x1000) {
      // The first landing: landed bits set (no burst on a first throw), the
      // bounce.
      calls.push_back({"Sound_call2", {218, kWork + 20}});
      f = plus(f, {{840, 2, 0xE0}, {68, 2, 96}, {70, 2, uint16_t(-512)}, {10, 1, 2}});
    }
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kDeath, kWork);
    EXPECT_EQ(peek16(kWork + 86), 0x923u);
    EXPECT_EQ(peek8(kWork + 10), contact & 0x1000 ? 2u : 1u);
  }
}

// ---- hops and flight ----------------------------------------------------------------------

// The crouch moves with its raw speeds only when the timer reads 1 and 0;
// the arc starts at -16 and falls by 8; a floor met while the count is 1
// or more is ignored; a wall stops the forward motion for good.
TEST_F(St05LeaperTest, TheHopCrouchesThenArcsUntilTheCountRunsOut) {
  behaviour(1, 0);
  expect_calls({});
  // No knock-back while hopping: bit 3 off the set-up's control bits 14.
  expect_effect(kWork, {{272, 1, 7}, {68, 2, 13}, {70, 2, uint16_t(-24)}, {172, 1, 33}, {10, 1, 1},
                        {848, 2, 0}, {844, 2, 3}, {840, 2, 6}});
  call(kHopForward, kWork);
  EXPECT_EQ(peek8(kWork + 172), 33u) << "the crouch";
  EXPECT_EQ(peek8(kWork + 272), 7u);
  EXPECT_EQ(peek16(kWork + 840) & 8, 0u);
  for (uint32_t timer : {2u, 1u, 0u}) {
    expect_calls(timer == 2 ? std::vector<port_test::expected_call>{}
                            : std::vector<port_test::expected_call>{move(13, -24), collide()});
    expect_effect(kWork, {{844, 2, timer}});
    call(kHopForward, kWork);
  }
  EXPECT_EQ(moves(1), (std::vector<int32_t>{13, 13}));
  EXPECT_EQ(moves(2), (std::vector<int32_t>{-24, -24}));
  import_calls.clear();
  contacts = {0x1000, 0x0100, 0x1000};  // floor early, wall, floor early
  expect_calls({move(13 * 16, -16 * 16), collide()});
  expect_effect(kWork, {{844, 2, uint16_t(-1)}, {10, 1, 2}, {172, 1, 34}, {844, 2, 6}, {70, 2, uint16_t(-16)}});
  call(kHopForward, kWork);             // take-off: count 7
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork + 172), 34u);
  expect_calls({move(13 * 16, -8 * 16), collide()});
  expect_effect(kWork, {{844, 2, 5}, {70, 2, uint16_t(-8)}, {68, 2, 0}});
  call(kHopForward, kWork);
  expect_calls({move(0, 0), collide()});
  expect_effect(kWork, {{844, 2, 4}, {70, 2, 0}});
  call(kHopForward, kWork);
  EXPECT_EQ(moves(1), (std::vector<int32_t>{13 * 16, 13 * 16, 0}));
  EXPECT_EQ(moves(2), (std::vector<int32_t>{-16 * 16, -8 * 16, 0}));
  EXPECT_EQ(peek8(kWork + 10), 2u);
  int frames = 0;
  while (peek8(kWork + 10) == 2 && frames < 10) {
    contacts = {0x1000};
    // Counts 4 to 1: the arc 40 - 8 n; the floor taken once the count is 0.
    const uint32_t n = 4 - uint32_t(frames);
    expect_calls({move(0, int32_t(40 - 8 * n) * 16), collide()});
    std::vector<field_value> f = {{844, 2, n - 1}, {70, 2, 40 - 8 * n}};
    if (n == 1) f = plus(f, {{172, 1, 35}, {844, 2, 18}, {10, 1, 3}});
    expect_effect(kWork, f);
    call(kHopForward, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // lands when the count has run out
  EXPECT_EQ(peek8(kWork + 172), 35u);
  EXPECT_EQ(peek16(kWork + 844), 18u);
}

// The high leap starts at -56 and sounds its landing; the hop back pauses
// a second time on animation 40 before it is done.
TEST_F(St05LeaperTest, TheHighLeapSoundsAndTheHopBackRecovers) {
  behaviour(5, 0);
  int frames = 0;
  while (!(peek16(kWork + 840) & 1) && frames < 80) {
    contacts = {0x1000};
    ++frames;
    // Frame 1 the start; 2 to 4 the crouch (moving at timer 1 and 0); 5 to
    // 16 the air counts 12 to 1 (the arc 40 - 8 n, the landing and its
    // sound at 1); 17 to 35 the landing wait 17 to -1, then done.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (frames == 1) {
      f = {{272, 1, 7}, {68, 2, 18}, {70, 2, uint16_t(-64)}, {172, 1, 33}, {10, 1, 1},
           {848, 2, 0}, {844, 2, 3}, {840, 2, 6}};  // bit 3 off the set-up's 14
    } else if (frames <= 4) {
      const uint32_t timer = uint32_t(4 - frames);
      if (timer < 2) calls = {move(18, -64), collide()};
      f = {{844, 2, timer}};
    } else if (frames <= 16) {
      const int32_t n = 17 - frames;
      calls = {move(18 * 16, (40 - 8 * n) * 16), collide()};
      f = {{844, 2, uint32_t(n - 1)}, {70, 2, uint16_t(40 - 8 * n)}};
      if (frames == 5) f = plus({{10, 1, 2}, {172, 1, 34}}, f);
      if (n == 1) {
        calls.push_back({"Sound_call", {216, 0, 0}});
        f = plus(f, {{172, 1, 35}, {844, 2, 18}, {10, 1, 3}});
      }
    } else {
      const int32_t t = 34 - frames;
      f = {{844, 2, uint16_t(t)}};
      if (t < 0) f = plus(f, {{272, 1, 6}, {840, 2, 6 | 9}});
    }
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kHighLeap, kWork);
  }
  EXPECT_EQ(frames, 35);
  EXPECT_EQ(moves(2)[2], -56 * 16);
  EXPECT_EQ(sounds("Sound_call"), (std::vector<uint32_t>{216}));
  EXPECT_EQ(peek8(kWork + 272), 6u);
  EXPECT_EQ(peek16(kWork + 840) & 9, 9u);

  placed();
  set_up_done();
  behaviour(2, 3);
  poke16(kWork + 844, 0);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 16}, {10, 1, 4}, {172, 1, 40}});
  call(kHopBack, kWork);
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek8(kWork + 172), 40u);
  // Animation 40's wait of 16 frames, done when it passes 0.
  for (int i = 1; i <= 17; ++i) {
    expect_calls({});
    std::vector<field_value> f = {{844, 2, uint16_t(16 - i)}};
    if (i == 17) f = plus(f, {{272, 1, 6}, {840, 2, 14 | 9}});
    expect_effect(kWork, f);
    call(kHopBack, kWork);
  }
  EXPECT_EQ(peek16(kWork + 840) & 9, 9u);
}

// The flight: a wall, or ground 17 above the previous y, puts the enemy
// back where it was and turns it about; 16 above walks on.
TEST_F(St05LeaperTest, AFleeStepUpOrIntoAWallIsRefused) {
  struct {
    uint32_t contact;
    int32_t ground;
    bool refused;
  } cases[] = {{0, 116, false}, {0, 117, true}, {0x0200, 100, true}, {0, -300, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    placed();
    set_up_done();
    behaviour(4, 1);
    poke16(kWork + 22, 100);
    poke32(kWork + 32, 100u << 16);
    poke16(kWork + 46, 100);
    poke32(kWork + 56, 100u << 16);
    poke16(kWork + 842, 0x0101);
    poke16(kWork + 86, 0x123);
    put_words(kWork + 44, {0x00640011, 0x22220033, 0x00440000, 0x00640000, 0x00770000, 0x88880099});
    put_words(kWork + 20, {0x00640111, 0x12220133, 0x01440000, 0x00640000, 0x01770000, 0x18880199});
    const std::vector<uint32_t> moved = words(kWork + 20, 6);
    contacts = {c.contact};
    ground = c.ground;
    expect_calls({{"func_80031BEC", {0x800B51C4, kWork + 20, 0x123, 24}},
                  move(0, 0),
                  collide(),
                  {"func_80048E6C", {kWork}},
                  {"Sound_call2", {215, kWork + 20}}});
    if (c.refused)
      expect_effect(kWork, {{86, 2, 0x923}, {20, 4, 0x00640011}, {24, 4, 0x22220033}, {28, 4, 0x00440000},
                            {32, 4, 0x00640000}, {36, 4, 0x00770000}, {40, 4, 0x88880099}});
    else
      expect_effect(kWork, {{86, 2, 0x123}, {22, 2, uint16_t(c.ground)}, {32, 4, uint32_t(c.ground) << 16}});
    call(kFlee, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), c.refused ? 100 : c.ground);
    EXPECT_EQ(peek16(kWork + 86), c.refused ? 0x923u : 0x123u);
    if (c.refused) {
      EXPECT_EQ(words(kWork + 20, 6), words(kWork + 44, 6)) << "the whole position put back";
    } else {
      EXPECT_EQ(peek16(kWork + 20), moved[0] & 0xFFFF) << "x where the move left it";
      EXPECT_EQ(words(kWork + 36, 2), (std::vector<uint32_t>{moved[4], moved[5]}));
    }
  }
}

// The flee's first frame: animation 9, turn step 24, speed 192, and the
// run at once; a random word with its low 9 bits clear asks for a hop
// forward; the footstep on poses 0 and 8 only, in any step.
TEST_F(St05LeaperTest, TheFleeStartsRunningAndSometimesHops) {
  const struct {
    uint32_t random, pose;
    uint32_t behaviour_after, step_after;
    size_t steps_heard;
  } cases[] = {{0x0E00, 1, 1, 0, 0}, {0x0E01, 8, 4, 1, 1}, {0x0200, 0, 1, 0, 1},
               {0x01FF, 9, 4, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.random << " " << c.pose);
    import_calls.clear();
    placed();
    set_up_done();
    behaviour(4, 0);
    poke16(kWork + 842, c.random);
    poke8(kWork + 164, c.pose);
    poke16(kWork + 86, 0x100);
    contacts = {0};
    ground = 0;
    std::vector<port_test::expected_call> calls = {{"func_80031BEC", {0x800B51C4, kWork + 20, 0x100, 24}},
                                                   move(192, 0), collide(), {"func_80048E6C", {kWork}}};
    if (c.steps_heard) calls.push_back({"Sound_call2", {215, kWork + 20}});
    expect_calls(calls);
    expect_effect(kWork, {{172, 1, 9}, {102, 2, 24}, {68, 2, 192}, {10, 1, c.step_after},
                          {9, 1, c.behaviour_after}, {86, 2, 0x100}, {22, 2, 0}, {32, 4, 0}});
    call(kFlee, kWork);
    EXPECT_EQ(peek8(kWork + 172), 9u);
    EXPECT_EQ(peek16(kWork + 102), 24u);
    EXPECT_EQ(peek16(kWork + 68), 192u);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour_after);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 192u);
    ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[0], 0x800B51C4u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[1], kWork + 20);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 24u);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.steps_heard);
  }
}

// ---- the wreck --------------------------------------------------------------------------------

// Lying: each cycle's puffs start when the 64-frame clock reaches its value,
// at its parts, 12 higher each; three bursts stop the smoke; a work kept by
// bit 7 of +6 is never released, others are once far away.
TEST_F(St05LeaperTest, TheWreckSmokesOnItsClockAndIsReleasedFarAway) {
  put_words(kSmokeClock, {0x30201005});
  // Cycle 0's first puff at part 0, cycles 1 to 3 at parts 2, 1 and 3.
  put_words(kSmokeParts, {0x03020100, 0x00000002, 0x00000001, 0x00000003});
  behaviour(3, 4);
  put_svector(kWork + 384, 10, 20, 30);
  put_svector(kWork + 384 + 8, 40, -50, 60);
  put_svector(kWork + 384 + 8 * 2, 50, 200, 70);
  put_svector(kWork + 384 + 8 * 3, 11, -22, 33);
  int first = -1;
  const uint32_t clock[4] = {5, 0x10, 0x20, 0x30};
  // Parts 0 to 3.
  const int32_t part_at[4][3] = {{10, 20, 30}, {40, -50, 60}, {50, 200, 70}, {11, -22, 33}};
  const uint32_t first_part[4] = {0, 2, 1, 3};
  for (int frame = 0; frame < 64; ++frame) {
    puffs = {kPuff};
    used_slot(kPuff, 72);
    // The clock runs 0 to 63; on a cycle's value the cycle's puffs start
    // (the second finds the pool full) and the next cycle follows.
    const uint32_t cycle = peek8(kWork + 11);
    SCOPED_TRACE(testing::Message() << "frame " << frame << " cycle " << cycle);
    std::vector<field_value> f = {{844, 2, uint32_t(frame + 1) & 63}, {350, 2, 0x190C}};
    if (uint32_t(frame) == clock[cycle]) {
      expect_calls({{"func_80031618"}, {"func_80031618"}});
      f.push_back({11, 1, (cycle + 1) & 3});
      const int32_t* at = part_at[first_part[cycle]];
      expect_effect(kPuff, {{0, 1, 3}, {2, 2, 0x0083}, {28, 2, uint16_t(at[0])}, {30, 2, uint16_t(at[1])},
                            {32, 2, uint16_t(at[2])}});
    } else {
      expect_calls({});
    }
    expect_effect(kWork, f);
    call(kDeath, kWork);
    if (peek8(kPuff) == 3 && first < 0) first = frame;
  }
  EXPECT_EQ(first, 5);
  EXPECT_EQ(peek8(kWork + 11), 0u);  // four cycles within the 64 frames
  EXPECT_EQ(peek16(kWork + 350), 0x190Cu);
  EXPECT_TRUE(calls_of("func_80031824").empty());

  // Three bursts: no more puffs.
  poke16(kWork + 892, 3);
  poke16(kWork + 844, 5);
  poke8(kWork + 11, 0);
  puffs = {kPuff};
  used_slot(kPuff, 72);
  const std::vector<uint8_t> free_puff = bytes(kPuff, 72);
  expect_calls({});
  expect_effect(kWork, {{844, 2, 6}, {350, 2, 0x190C}});
  call(kDeath, kWork);
  EXPECT_EQ(bytes(kPuff, 72), free_puff) << "no puff made";

  // Far away: released unless kept.
  poke32(kWork + 128, 0x800001);
  for (uint32_t kept : {0x80u, 0u}) {
    import_calls.clear();
    poke8(kWork + 6, kept);
    expect_calls(kept ? std::vector<port_test::expected_call>{}
                      : std::vector<port_test::expected_call>{{"func_80031824", {kWork}}});
    expect_effect(kWork, {{844, 2, kept ? 7u : 8u}, {350, 2, 0x190C}});
    call(kDeath, kWork);
    EXPECT_EQ(calls_of("func_80031824").size(), kept ? 0u : 1u);
  }
}

// A blow with bit 29 throws the wreck again, away from the blow; the first
// landing of each re-throw bursts while fewer than three have been made,
// a single throw never does.
TEST_F(St05LeaperTest, ReThrowsBurstAtMostThreeTimes) {
  behaviour(3, 0);
  std::vector<uint32_t> bursts;
  const port_test::expected_call landing = {"Sound_call2", {218, kWork + 20}};
  const port_test::expected_call thrown_sound = {"Sound_call2", {162, kWork + 20}};
  // The throw's stores; its first flight frame then moves at -768 and
  // leaves the vertical speed 128 higher.
  const std::vector<field_value> throw_fields = {{272, 1, 7}, {172, 1, 4}, {10, 2, 1}, {68, 2, 256},
                                                 {70, 2, uint16_t(-640)}, {848, 2, 0}, {844, 2, 0},
                                                 {78, 2, 128}};
  const std::vector<field_value> bounce = {{68, 2, 96}, {70, 2, uint16_t(-512)}, {350, 2, 0x190C}};
  for (int thrown = 0; thrown < 5; ++thrown) {
    contacts = {0x1000, 0x1000};
    const uint32_t made = peek16(kWork + 892);
    // The first landing: a burst only on a re-throw while fewer than three
    // were made.
    const bool burst = thrown > 0 && made <= 2;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (thrown == 0) {
      calls = {thrown_sound, move(256, -768), collide(), landing};
      f = throw_fields;
    } else {
      calls = {move(256, -640), collide()};
      if (burst) calls.push_back({"func_80047228", {kWork, kWork + 20, 1}});
      calls.push_back(landing);
    }
    f = plus(f, bounce);
    f = plus(f, {{840, 2, 0xE2}, {10, 1, 2}});  // beside the set-up's bit 1
    if (burst) f.push_back({892, 2, made + 1});
    expect_calls(calls);
    expect_effect(kWork, f);
    call(kDeath, kWork);  // throw and first landing
    expect_calls({move(96, -512), collide(), landing});
    expect_effect(kWork, plus(bounce, {{10, 1, 3}}));
    call(kDeath, kWork);  // second landing
    bursts.push_back(uint32_t(calls_of("func_80047228").size()));
    EXPECT_EQ(peek8(kWork + 10), 3u);
    poke8(kWork + 164, 0);
    expect_calls({});
    expect_effect(kWork, {{172, 1, 5}, {10, 2, 4}, {350, 2, 0x190C}});
    call(kDeath, kWork);
    EXPECT_EQ(peek8(kWork + 10), 4u);
    poke32(kWork + 860, 0x20000000);
    away = 0x10100;
    const size_t earlier = calls_of("func_80031F84").size();
    expect_calls({{"func_80031F84", {kWork + 20, kWork + 868, thrown == 0 ? 0x100u : 0x900u, 0}},
                  thrown_sound, move(256, -768), collide()});
    expect_effect(kWork, plus(throw_fields, {{86, 2, 0x900}, {840, 2, 0xA2}, {350, 2, 0x190C}}));
    call(kDeath, kWork);  // the blow: thrown again, away from it
    poke32(kWork + 860, 0);
    const auto blows = calls_of("func_80031F84");
    ASSERT_EQ(blows.size(), earlier + 1);
    EXPECT_EQ(std::vector<uint32_t>(blows.back().args.w, blows.back().args.w + 4),
              (std::vector<uint32_t>{kWork + 20, kWork + 868, thrown == 0 ? 0x100u : 0x900u, 0}));
    EXPECT_EQ(peek16(kWork + 86), 0x900u);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
  EXPECT_EQ(bursts, (std::vector<uint32_t>{0, 1, 2, 3, 3}));
}

}  // namespace st05_leaper_test
