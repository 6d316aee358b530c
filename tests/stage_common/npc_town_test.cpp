// The town people's core, run at each stage's copy (q5_st04, q5_st06,
// q5_st0F and q5_st12; synthetic image loaded): the activation square, the start-up by class, the frame's steps,
// the talk check by class, the turn-back test and the class speeds; the
// player nearness test the frame and the walks ask; and the class rules the
// behaviours share.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "src/stage_common/town/npc_town.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/support/stage_library_test.h"

namespace npc_town_test {

namespace {

constexpr uint32_t kWork = 0x8009F4C8;  // 960-byte pool, slot 1
constexpr uint32_t kPlayerX = 0x800B51C4;
constexpr uint32_t kPlayerZ = 0x800B51C8;
constexpr uint32_t kTalkTarget = 0x800B5334;

// One stage's copy of the people's core: its routines and the family data
// they read.
struct core_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, facing_substate, talk_check, class_speed, player_near;
  uint32_t shadows, walk_speeds, talk_block, behaviours;
};

void PrintTo(const core_copy& c, std::ostream* os) { *os << c.name; }

const core_copy kCopies[] = {
    {"Stage04", &q5_st04::kModule, 0x80102198, 0x80102358, 0x80103C84, 0x8010491C, 0x80104A74,
     0x80104AC4, 0x8010C1E0, 0x8010C6C0, 0x8010C730, 0x8010C748},
    {"Stage06", &q5_st06::kModule, 0x80109384, 0x80109544, 0x8010AE70, 0x8010BB08, 0x8010BC60,
     0x8010BCB0, 0x8012499C, 0x80124E7C, 0x80124EEC, 0x80124F04},
    {"Stage0F", &q5_st0f::kModule, 0x80100FB0, 0x80101170, 0x80102A9C, 0x80103734, 0x8010388C,
     0x801038DC, 0x80105960, 0x80105E40, 0x80105EB0, 0x80105EC8},
    {"Stage12", &q5_st12::kModule, 0x80101B44, 0x80101D04, 0x80103630, 0x801042C8, 0x80104420,
     0x80104470, 0x80108BE4, 0x801090C4, 0x80109134, 0x8010914C},
};

// A behaviour routine: a stage-window address no loaded overlay holds.
constexpr uint32_t kBehaviour = 0x801E0100;

// The nearness test runs compiled on the player's seeded position; the
// geometry it asks for its point ahead is the matrix stand-ins'.
class NpcTownTest : public matrix_standins::WithMatrices<port_test::StageLibraryTest>,
                    public testing::WithParamInterface<core_copy> {
 protected:
  NpcTownTest()
      : WithMatrices(std::vector<const port::module_def*>{GetParam().module}),
        cp(GetParam()),
        kShadows(cp.shadows),
        kWalkSpeeds(cp.walk_speeds),
        kTalkBlock(cp.talk_block),
        kBehaviours(cp.behaviours),
        kInit(cp.init),
        kMain(cp.main),
        kFacingSubstate(cp.facing_substate),
        kTalkCheck(cp.talk_check),
        kClassSpeed(cp.class_speed),
        kPlayerNear(cp.player_near) {
    for (const char* r : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                          "func_80051B68"})
      answer_import(r, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
    answer_import("func_80048E6C", [this](const port_test::import_call& c) {
      order.push_back(c.name);
      return 300u;
    });
    // The behaviours run by address, as called() lists them (the nearness
    // test runs compiled and is not among them).
    behaviour = [this](const port_test::address_call&) {
      order.push_back("behaviour");
      return 0u;
    };
    by_address = [this](const port_test::address_call& a) { return behaviour(a); };
    load(cp.module);
  }

  // A person at (1000, 50, -2000) facing 512, with the player on it; a
  // pattern everywhere else.
  void place(uint32_t cls, uint32_t flags) {
    fill_pattern(kWork, 960);
    poke8(kWork + 2, cls);
    poke8(kWork + 13, flags);
    put_svector(kWork + 20, 1000, 50, -2000);
    poke16(kWork + 86, 512);
    player_at(1000, -2000);
  }
  void player_at(int32_t x, int32_t z) {
    poke16(kPlayerX, uint32_t(x));
    poke16(kPlayerZ, uint32_t(z));
  }
  // A running person (as after its start-up) ready to talk, behaviour 1.
  void running(uint32_t cls, uint32_t flags) {
    place(cls, flags);
    poke8(kWork + 0, 3);
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 1);
    poke16(kWork + 840, 2);
    poke16(kWork + 872, (flags & 0x10) ? 10000 : 5000);
    poke32(kBehaviours + 4, kBehaviour);
  }
  static void put(std::vector<uint8_t>& w, uint32_t off, uint32_t width, uint32_t v) {
    for (uint32_t i = 0; i < width; ++i) w[off + i] = uint8_t(v >> (8 * i));
  }
  // The start-up's stores on a work that held `w`: drawn, the class's
  // scale, the colour word, ready to talk, the talk block, the speeds and
  // counters cleared, home where it stands, the activation square, state 1
  // in the placement's behaviour.
  void start_up(std::vector<uint8_t>& w, const std::vector<uint32_t>& scale, uint32_t activation) {
    w[0] |= 0x02;
    put(w, 344, 2, scale[0]);
    put(w, 346, 2, scale[1]);
    put(w, 348, 2, scale[2]);
    put(w, 350, 2, 0x4210);
    put(w, 840, 2, 2);
    put(w, 84, 2, 0);
    put(w, 16, 4, kTalkBlock);
    put(w, 176, 4, 0);
    put(w, 110, 2, 0);
    put(w, 68, 2, 0);
    put(w, 848, 2, 0);
    for (uint32_t i = 0; i < 8; ++i) w[852 + i] = w[20 + i];
    put(w, 88, 2, 0);
    put(w, 72, 2, 0);
    put(w, 850, 2, uint32_t(w[86]) | uint32_t(w[87]) << 8);
    put(w, 872, 2, activation);
    put(w, 10, 2, 0);
    put(w, 120, 4, 0);
    put(w, 8, 1, 1);
    put(w, 9, 1, w[13] & 7);
  }
  // A frame in the square: the colour word, the animation copy, the frame's
  // start copies, and the ground (300) unless flag 0x20 keeps the height.
  static void frame(std::vector<uint8_t>& w) {
    put(w, 350, 2, 0x4210);
    w[173] = w[172];
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {84u, 92u}, {36u, 60u}})
      for (uint32_t i = 0; i < 8; ++i) w[to + i] = w[from + i];
    if (!(w[13] & 0x20)) {
      put(w, 22, 2, 300);
      put(w, 32, 4, 300u << 16);
    }
  }
  port_test::expected_call near(uint32_t ahead, uint32_t half) const {
    return {cp.player_near, {kWork, ahead, half}};
  }
  // The shadow with the class's three words.
  port_test::expected_call shadow(uint32_t cls) {
    return {"func_8002C8CC", {kWork, peek32(kShadows + 12 * cls), peek32(kShadows + 12 * cls + 4),
                              peek32(kShadows + 12 * cls + 8)}};
  }
  static port_test::expected_call draw(uint32_t kind) {
    return {"func_80051B68", {kWork, kind, 0xFFFFFFFF, 0}};
  }

  const core_copy& cp;
  const uint32_t kShadows, kWalkSpeeds, kTalkBlock, kBehaviours;
  const uint32_t kInit, kMain, kFacingSubstate, kTalkCheck, kClassSpeed, kPlayerNear;
  std::vector<std::string> order;
  std::function<uint32_t(const port_test::address_call&)> behaviour;
};

// ---- start-up ------------------------------------------------------------------

TEST_P(NpcTownTest, TheStartUpScalesByClassAndSetsThePersonUp) {
  struct {
    uint32_t cls;
    uint32_t subtype;
    uint32_t flags;
    std::vector<uint32_t> scale;
    uint32_t activation;
  } cases[] = {
      {36, 0, 0x0B, {538, 538, 538}, 5000}, {37, 2, 0x10, {512, 512, 512}, 10000},
      {38, 0, 0x26, {471, 471, 471}, 5000}, {94, 0, 0x00, {448, 512, 384}, 5000},
      {83, 0, 0x00, {538, 538, 538}, 5000}, {95, 0, 0x00, {512, 512, 512}, 5000},
      {35, 0, 0x00, {512, 512, 512}, 5000},
  };
  for (uint32_t b = 0; b < 8; ++b) poke32(kBehaviours + 4 * b, kBehaviour);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls);
    order.clear();
    import_calls.clear();
    address_calls.clear();
    place(c.cls, c.flags);
    poke8(kWork + 3, c.subtype);
    player_at(30000, 30000);  // out of range: the frame stops at once
    poke16(kWork + 350, 0x1234);
    poke8(kWork + 0, 0x58);  // not drawn, other flags set
    put_words(kWork + 8, {0xEEEEEE00});
    put_words(kWork + 16, {0xEEEEEEEE});
    put_words(kWork + 840, {0xEEEEEEEE});
    std::vector<uint8_t> w = bytes(kWork, 960);
    start_up(w, c.scale, c.activation);
    expect_calls({{"func_8002F9C4", {kWork, c.subtype ? kWork + 3 : 0u}},
                  {"func_800322A8", {kWork, 0, 0}},
                  near(0, c.activation)});
    EXPECT_EQ(call(kInit, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the start-up's whole work";
    EXPECT_EQ(std::vector<uint32_t>({peek16(kWork + 344), peek16(kWork + 346), peek16(kWork + 348)}),
              c.scale);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 0), 0x5Au) << "drawn, the other flags kept";
    EXPECT_EQ(peek32(kWork + 8), 0x00000001u | (c.flags & 7) << 8) << "state 1, first behaviour, step 0";
    EXPECT_EQ(peek32(kWork + 16), kTalkBlock);
    EXPECT_EQ(peek16(kWork + 840), 2u) << "ready to talk";
    EXPECT_EQ(bytes(kWork + 852, 8), bytes(kWork + 20, 8)) << "home point";
    EXPECT_EQ(peek16(kWork + 850), 512u) << "home heading";
    EXPECT_EQ(peek16(kWork + 872), c.activation);
    EXPECT_EQ(order, (std::vector<std::string>{"func_8002F9C4", "func_800322A8"}));
    const std::vector<port_test::import_call> binds = calls_of("func_8002F9C4");
    EXPECT_EQ(binds[0].args[1], c.subtype ? kWork + 3 : 0u);
    const std::vector<port_test::import_call> anims = calls_of("func_800322A8");
    EXPECT_EQ(anims[0].args[1], 0u);
    EXPECT_EQ(anims[0].args[2], 0u);
    EXPECT_TRUE(called().empty()) << "the first frame stopped at the nearness test";
    // The first frame runs on the new activation square: the player on its
    // edge lets the behaviour run, one unit beyond it does not.
    for (int32_t beyond : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "player " << beyond << " beyond the edge");
      address_calls.clear();
      place(c.cls, c.flags);
      poke8(kWork + 3, c.subtype);
      player_at(1000 + int32_t(c.activation) + beyond, -2000);
      std::vector<uint8_t> w = bytes(kWork, 960);
      start_up(w, c.scale, c.activation);
      std::vector<port_test::expected_call> calls = {
          {"func_8002F9C4", {kWork, c.subtype ? kWork + 3 : 0u}},
          {"func_800322A8", {kWork, 0, 0}},
          near(0, c.activation)};
      if (!beyond) {
        frame(w);
        calls.push_back({kBehaviour, {kWork}});
        if (!(c.flags & 0x20)) calls.push_back({"func_80048E6C", {kWork}});
        calls.push_back({"func_80032488", {kWork}});
        calls.push_back(shadow(c.cls));
        calls.push_back(draw(1));
      }
      expect_calls(calls);
      EXPECT_EQ(call(kInit, kWork), 0u);
      EXPECT_TRUE(writes_only(kWork, w, {})) << "the start-up and its frame";
      EXPECT_EQ(called().size(), beyond ? 0u : 1u) << "the behaviour ran";
    }
  }
}

// ---- the frame ----------------------------------------------------------------

// The square is centred on the person itself, its half size the activation
// +872: -half < player - person <= half on x and on z; a far person's square
// is twice the size.
TEST_P(NpcTownTest, APersonRunsOnlyWhileThePlayerIsInsideItsActivationSquare) {
  struct {
    uint32_t flags;
    int32_t dx, dz;
    bool runs;
  } cases[] = {
      {0x00, 5000, 0, true},     {0x00, 0, -5000, false}, {0x00, 7000, 0, false},
      {0x00, 5001, 0, false},    {0x00, -4999, 4999, true}, {0x00, 0, 0, true},
      {0x10, 10000, 0, true},    {0x10, 0, -10000, false}, {0x10, 7000, -7000, true},
      {0x10, 0, 10001, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " offset (" << c.dx << ", " << c.dz
                                    << ")");
    order.clear();
    address_calls.clear();
    running(40, c.flags);
    player_at(1000 + c.dx, -2000 + c.dz);
    poke16(kWork + 350, 0x1234);
    std::vector<uint8_t> w = bytes(kWork, 960);
    std::vector<port_test::expected_call> calls = {near(0, c.flags & 0x10 ? 10000 : 5000)};
    if (c.runs) {
      frame(w);
      calls.insert(calls.end(), {{kBehaviour, {kWork}}, {"func_80048E6C", {kWork}},
                                 {"func_80032488", {kWork}}, shadow(40), draw(1)});
    }
    expect_calls(calls);
    EXPECT_EQ(call(kMain, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame's whole work";
    EXPECT_EQ(called().size(), c.runs ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 350), c.runs ? 0x4210u : 0x1234u);
    if (!c.runs) {
      EXPECT_EQ(order, std::vector<std::string>{}) << "no animation, shadow or draw entry";
    }
  }
}

TEST_P(NpcTownTest, TheFrameRunsTheBehaviourThenGroundAnimationShadowAndDrawEntry) {
  running(40, 0x01);
  put_words(kShadows + 12 * 40, {0x11, 0x22, 0x33});
  poke8(kWork + 172, 6);
  poke8(kWork + 173, 9);
  for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 20 + i, i);
  put_svector(kWork + 20, 1000, 50, -2000);
  bool saved_before_behaviour = false;
  behaviour = [&](const port_test::address_call& a) {
    order.push_back("behaviour");
    EXPECT_EQ(a.args[0], kWork);
    EXPECT_EQ(peek8(kWork + 173), 6u) << "the animation at the frame's start";
    saved_before_behaviour = bytes(kWork + 44, 24) == bytes(kWork + 20, 24);
    return 0u;
  };
  std::vector<uint8_t> w = bytes(kWork, 960);
  frame(w);
  expect_calls({near(0, 5000), {kBehaviour, {kWork}}, {"func_80048E6C", {kWork}},
                {"func_80032488", {kWork}}, {"func_8002C8CC", {kWork, 0x11, 0x22, 0x33}}, draw(1)});
  EXPECT_EQ(call(kMain, kWork), 0u);
  EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame's whole work";
  EXPECT_TRUE(saved_before_behaviour);
  EXPECT_EQ(order, (std::vector<std::string>{"behaviour", "func_80048E6C", "func_80032488",
                                             "func_8002C8CC", "func_80051B68"}));
  EXPECT_EQ(peek16(kWork + 22), 300u);
  EXPECT_EQ(peek32(kWork + 32), 300u << 16);
  const port_test::import_call shadow = calls_of("func_8002C8CC")[0];
  EXPECT_EQ(std::vector<uint32_t>({shadow.args[1], shadow.args[2], shadow.args[3]}),
            (std::vector<uint32_t>{0x11, 0x22, 0x33}));
  const port_test::import_call draw = calls_of("func_80051B68")[0];
  EXPECT_EQ(std::vector<uint32_t>({draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
            (std::vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
}

// A behaviour that asks for another animation restarts it this frame; one
// that keeps it advances it a tick. Without the drawn bit no shadow; with
// flag 0x20 the person keeps its height; not ready to talk: draw kind 3.
TEST_P(NpcTownTest, TheFrameStepsFollowTheAnimationTheFlagsAndTheTalkState) {
  struct {
    const char* what;
    uint32_t flags;
    uint32_t drawn;
    uint32_t talk_flags;
    int32_t new_anim;  // -1: the behaviour keeps it
    std::vector<std::string> order;
    uint32_t draw_kind;
  } cases[] = {
      {"animation kept", 0, 3, 2, -1,
       {"behaviour", "func_80048E6C", "func_80032488", "func_8002C8CC", "func_80051B68"}, 1},
      {"animation changed", 0, 3, 2, 12,
       {"behaviour", "func_80048E6C", "func_800322A8", "func_8002C8CC", "func_80051B68"}, 1},
      {"not drawn", 0, 1, 2, -1,
       {"behaviour", "func_80048E6C", "func_80032488", "func_80051B68"}, 1},
      {"no ground", 0x20, 3, 2, -1,
       {"behaviour", "func_80032488", "func_8002C8CC", "func_80051B68"}, 1},
      {"talking", 0, 3, 4, -1,
       {"behaviour", "func_80048E6C", "func_80032488", "func_8002C8CC", "func_80051B68"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    import_calls.clear();
    running(40, c.flags);
    poke8(kWork + 0, c.drawn);
    poke16(kWork + 840, c.talk_flags);
    poke8(kWork + 172, 6);
    const int32_t anim = c.new_anim;
    behaviour = [this, anim](const port_test::address_call&) {
      order.push_back("behaviour");
      if (anim >= 0) poke8(kWork + 172, uint32_t(anim));
      return 0u;
    };
    // The frame's stores, and the behaviour stand-in's animation.
    std::vector<uint8_t> w = bytes(kWork, 960);
    frame(w);
    if (anim >= 0) w[172] = uint8_t(anim);
    std::vector<port_test::expected_call> calls = {near(0, 5000), {kBehaviour, {kWork}}};
    if (!(c.flags & 0x20)) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back(anim >= 0 ? port_test::expected_call{"func_800322A8", {kWork, uint32_t(anim), 0}}
                              : port_test::expected_call{"func_80032488", {kWork}});
    if (c.drawn & 2) calls.push_back(shadow(40));
    calls.push_back(draw(c.draw_kind));
    expect_calls(calls);
    EXPECT_EQ(call(kMain, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame's whole work";
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(peek16(kWork + 22), c.flags & 0x20 ? 50u : 300u);
    if (anim >= 0) {
      EXPECT_EQ(calls_of("func_800322A8")[0].args[1], uint32_t(anim));
      EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    }
    EXPECT_EQ(calls_of("func_80051B68")[0].args[1], c.draw_kind);
  }
}

// ---- the nearness test ------------------------------------------------------------

// The stage's own copy: 1 while the player stands in the square of half size
// `half` around the point `ahead` units in front of the person along its
// heading (-half < player - point <= half on x and on z).
TEST_P(NpcTownTest, ThePlayerIsNearInsideTheSquareAheadOfThePerson) {
  struct {
    const char* what;
    uint32_t heading, ahead, half;
    int32_t dx, dz;  // the player's offset from the person
    uint32_t near;
  } cases[] = {
      {"own square, x edge", 512, 0, 5000, 5000, 0, 1},
      {"own square, x beyond", 512, 0, 5000, -5000, 0, 0},
      {"own square, z edge", 512, 0, 5000, 0, 5000, 1},
      {"own square, z beyond", 512, 0, 5000, 0, -5000, 0},
      {"walk test, on the point", 0, 64, 100, 0, -64, 1},
      {"walk test, x edge", 0, 64, 100, 100, -64, 1},
      {"walk test, x beyond", 0, 64, 100, -100, -64, 0},
      {"walk test, z edge", 0, 64, 100, 0, 36, 1},
      {"walk test, z beyond", 0, 64, 100, 0, -164, 0},
      {"walk test, behind the person", 0, 64, 100, 0, 37, 0},
      {"walk test, a quarter turn", 1024, 64, 100, -64, 0, 1},
      {"walk test, a quarter turn, behind", 1024, 64, 100, 37, 0, 0},
      {"talk test, on the point", 0, 250, 200, 0, -250, 1},
      {"talk test, z edge", 0, 250, 200, 0, -50, 1},
      {"talk test, on the person", 0, 250, 200, 0, 0, 0},
      {"talk test, z beyond", 0, 250, 200, 0, -450, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kWork, 960);
    put_svector(kWork + 20, 1000, 50, -2000);
    poke16(kWork + 86, c.heading);
    player_at(1000 + c.dx, -2000 + c.dz);
    // The point ahead along the heading at 16 times the distance, on the
    // test's frame.
    expect_calls({{"func_80030058", {port_test::any_word, c.heading, c.ahead * 16, 0}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kPlayerNear, kWork, c.ahead, c.half), c.near);
  }
}

// ---- talk ------------------------------------------------------------------------

TEST_P(NpcTownTest, TheTalkCheckSwitchesToTheClassesTalkAndKeepsTheStep) {
  struct {
    uint32_t cls;
    bool addressed;
    uint32_t behaviour;
  } cases[] = {{73, true, 8}, {52, true, 6}, {17, true, 7}, {5, true, 4}, {74, true, 4},
               {73, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << (c.addressed ? "" : ", not addressed"));
    running(c.cls, 0);
    poke8(kWork + 10, 3);
    poke8(kWork + 843, 9);
    poke16(kWork + 840, 0x0013);
    poke32(kTalkTarget, c.addressed ? kWork : kWork + 960);
    expect_calls({});
    expect_effect(kWork, c.addressed ? std::vector<field_value>{{9, 1, c.behaviour},
                                                                 {840, 2, 0x15},
                                                                 {843, 1, 0}}
                                     : std::vector<field_value>{});
    EXPECT_EQ(call(kTalkCheck, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), 3u) << "the interrupted step is kept";
    EXPECT_EQ(peek8(kWork + 843), c.addressed ? 0u : 9u);
    EXPECT_EQ(peek16(kWork + 840), c.addressed ? 0x0015u : 0x0013u);
    EXPECT_EQ(peek32(kTalkTarget), c.addressed ? kWork : kWork + 960) << "left for the talk request";
  }
}

// The frame runs the check only while the person is ready to talk.
TEST_P(NpcTownTest, TheFrameChecksTheTalkTargetOnlyWhileReadyToTalk) {
  for (uint32_t talk_flags : {2u, 4u}) {
    SCOPED_TRACE(testing::Message() << "+840 = " << talk_flags);
    address_calls.clear();
    running(52, 0);
    poke16(kWork + 840, talk_flags);
    poke32(kTalkTarget, kWork);
    poke32(kBehaviours + 4 * 6, kBehaviour + 0x600);
    // Ready: the check takes class 52's talk (6, its first step) and the
    // talk flags; talking either way, drawn with kind 3.
    std::vector<uint8_t> w = bytes(kWork, 960);
    frame(w);
    if (talk_flags == 2) {
      w[9] = 6;
      w[843] = 0;
      put(w, 840, 2, 4);
    }
    expect_calls({near(0, 5000), {talk_flags == 2 ? kBehaviour + 0x600 : kBehaviour, {kWork}},
                  {"func_80048E6C", {kWork}}, {"func_80032488", {kWork}}, shadow(52), draw(3)});
    EXPECT_EQ(call(kMain, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the frame's whole work";
    ASSERT_EQ(called().size(), 1u);
    EXPECT_EQ(called()[0], talk_flags == 2 ? kBehaviour + 0x600 : kBehaviour)
        << "the talk behaviour runs in the frame of the check";
  }
}

TEST_P(NpcTownTest, TheTurnBackTestAnswersBySavedAnimationAndStep) {
  for (uint32_t saved : {0u, 1u, 2u, 3u, 8u}) {
    for (uint32_t step = 0; step < 10; ++step) {
      SCOPED_TRACE(testing::Message() << "saved " << saved << " step " << step);
      fill_pattern(kWork, 960);
      poke8(kWork + 842, saved);
      poke8(kWork + 10, step);
      uint32_t expected = 0;
      if (saved == 1) expected = step == 4 || step == 5 || step == 8;
      if (saved == 3) expected = step == 4 || step == 5;
      EXPECT_EQ(call(kFacingSubstate, kWork), expected);
    }
  }
}

// ---- class rules ------------------------------------------------------------------

TEST_P(NpcTownTest, TheClassSpeedIsTheTablesWalkSpeedOrTheClassesRunSpeed) {
  struct {
    uint32_t cls;
    uint32_t mode;
    uint32_t speed;
  } cases[] = {{42, 1, 0x91}, {42, 0, 64},  {5, 2, 320}, {5, 1, 0x91},
               {6, 0, 384},   {6, 3, 384},  {200, 1, 0xC8}};
  for (uint32_t cls = 0; cls < 256; ++cls) poke8(kWalkSpeeds + cls, cls == 200 ? 0xC8 : 0x91);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls << " mode " << c.mode);
    fill_pattern(kWork, 960);
    poke8(kWork + 2, c.cls);
    EXPECT_EQ(call(kClassSpeed, kWork, c.mode), c.speed);
  }
}

TEST_P(NpcTownTest, TheClassRulesGiveEachClassItsAnimationsSpeedAndTalk) {
  struct {
    uint32_t cls;
    uint32_t stand, walk, gesture, run_speed, talk;
  } cases[] = {
      {0, 0, 1, 0, 384, 4},   {5, 0, 1, 8, 320, 4},   {17, 1, 1, 1, 384, 7},
      {42, 0, 1, 9, 64, 4},   {52, 0, 1, 8, 384, 6},  {57, 0, 0, 0, 384, 4},
      {73, 0, 1, 8, 384, 8},  {76, 0, 0, 8, 384, 4},  {77, 0, 0, 8, 384, 4},
      {80, 0, 1, 0, 384, 4},  {81, 0, 1, 8, 384, 4},
  };
  module_instance* m = overlay(cp.module);
  ASSERT_NE(m, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.cls);
    const stage_common::npc_town_class rules{c.cls};
    EXPECT_EQ(rules.stand_anim(), c.stand);
    EXPECT_EQ(rules.walk_anim(), c.walk);
    EXPECT_EQ(stage_common::npc_town_class::kRunAnim, 2u);
    EXPECT_EQ(rules.gesture_anim(m), c.gesture);
    EXPECT_EQ(rules.run_speed(), c.run_speed);
    EXPECT_EQ(rules.talk_behaviour(), c.talk);
  }
  EXPECT_TRUE(calls_of("rand").empty()) << "only class 83 draws its gesture";
  for (uint32_t r : {0u, 1u, 2u, 0x7FFFu}) {
    answer_import("rand", [r](const port_test::import_call&) { return r; });
    EXPECT_EQ(stage_common::npc_town_class{83}.gesture_anim(m), (r & 1) ? 9u : 8u);
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, NpcTownTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<core_copy>& i) { return i.param.name; });

}  // namespace

}  // namespace npc_town_test
