// The large field enemy on each stage's copy (03 and 05, each on its own
// tables): start-up, the choice of the next state, the turn choice, the
// damage step and the frame; its roaming (standing, walking, dashing,
// turning, facing), pursuit, attack, reaction and dying states; and its
// pop-up states.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace foe_large_test {

// One stage's copy of the large enemy: its routines and its tables (mode,
// behaviour and the two turn tables).
struct large_copy {
  const char* name;
  const port::module_def* module;
  uint32_t frame, init, act, remove, die, walk, chase, flee, throw_, leap, flinch, hop_forward,
      hop_back, ledge_jump, busy, hidden, popup, relay, pick_turn, damage;
  uint32_t idle, dash, turn, face;
  uint32_t modes, behaviours, turns_odd, turns_even;
};

const large_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x80105178, 0x80105360, 0x80105694, 0x80105900, 0x8010593C,
     0x80105C64, 0x80105F14, 0x8010616C, 0x80106508, 0x801065F8, 0x80106880, 0x80106950,
     0x80106BBC, 0x80106E54, 0x801070B4, 0x801071F4, 0x801072F4, 0x8010758C, 0x80107878,
     0x80107978, 0x80105BF8, 0x80105DC4, 0x80106398, 0x8010641C, 0x80116864, 0x80116870,
     0x801168BC, 0x801168C4},
    {"Stage05", &q5_st05::kModule, 0x80107E08, 0x80107FF0, 0x80108324, 0x80108590, 0x801085CC,
     0x801088F4, 0x80108BA4, 0x80108DFC, 0x80109198, 0x80109288, 0x80109510, 0x801095E0,
     0x8010984C, 0x80109AE4, 0x80109D44, 0x80109E84, 0x80109F84, 0x8010A21C, 0x8010A508,
     0x8010A608, 0x80108888, 0x80108A54, 0x80109028, 0x801090AC, 0x80130A44, 0x80130A50,
     0x80130A9C, 0x80130AA4},
};

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPartner = 0x8009F4C8;
constexpr uint32_t kObject = 0x8009CF88;  // a 268-byte work
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kRelayObject = 0x80138094;
constexpr uint32_t kRelayWorks = 0x801380A0;
constexpr int32_t kGround = 1000;

class FoeLargeTest : public port_test::StageLibraryTest,
                     public testing::WithParamInterface<large_copy> {
 protected:
  FoeLargeTest()
      : StageLibraryTest({GetParam().module}),
        cp(GetParam()),
        kFrame(cp.frame), kInit(cp.init), kAct(cp.act), kRemove(cp.remove), kDie(cp.die),
        kWalk(cp.walk), kChase(cp.chase), kFlee(cp.flee), kThrow(cp.throw_), kLeap(cp.leap),
        kFlinch(cp.flinch), kHopForward(cp.hop_forward), kHopBack(cp.hop_back),
        kLedgeJump(cp.ledge_jump), kBusy(cp.busy), kHidden(cp.hidden), kPopup(cp.popup),
        kRelay(cp.relay), kPickTurn(cp.pick_turn), kDamage(cp.damage), kModes(cp.modes),
        kBehaviours(cp.behaviours), kTurnsOdd(cp.turns_odd), kTurnsEven(cp.turns_even) {
    load(cp.module);
    running();
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * 3, kClassRecord);
    put_words(kClassRecord + 8, {0x00140A05});  // 5 hit points, stagger 10, power 20
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032488", "func_8002C8CC",
          "func_800341BC", "func_80031824", "func_8002FEA4", "func_80047148", "func_80030934",
          "func_8010D400"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      const uint32_t r = contacts.empty() ? 0 : contacts.front();
      if (!contacts.empty()) contacts.pop_front();
      return r;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (object) as_allocated(object, true);
      return object;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t r = effects.empty() ? 0 : effects.front();
      if (!effects.empty()) effects.pop_front();
      if (r) as_allocated(r, false);
      return r;
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031E60", [this](const port_test::import_call&) { return behind; });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    also_writes_works_listed(kWork + 896, 1);  // the object it carries and throws
  }
  // The enemy's work as the start-up leaves it running, over what its slot
  // held (the kit's pattern): alive and drawn, class 3, placement variant
  // 0 and byte +12 clear (nothing carried), mode 1 with behaviour, sub-state
  // and repeat 0, on the ground of 1000 off the origin at x 0x150, z -0x2C0
  // in both forms of its place, still, unturned and facing 0, its angles, the
  // words +100 and +120 cleared, 5 hit points of 5, the animations 0, scale
  // 512 and grey, the control flags 14, the timers, meter, attack power and
  // hit words cleared, the range 0x7FFFFFFF and no object.
  void running() {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x03);
    poke8(kWork + 2, 3);
    poke8(kWork + 3, 0);
    put_words(kWork + 8, {0x01, 0});
    put_svector(kWork + 20, 0x150, kGround, -0x2C0);
    poke16(kWork + 26, 0);
    put_words(kWork + 28, {0x150u << 16, uint32_t(kGround) << 16, uint32_t(-0x2C0) << 16, 0});
    put_words(kWork + 68, {0});
    put_halves(kWork + 84, {0, 0, 0});
    poke32(kWork + 100, 0);
    poke16(kWork + 102, 0);
    put_halves(kWork + 110, {5});
    put_halves(kWork + 172, {0});
    put_halves(kWork + 176, {5, 5});
    put_halves(kWork + 344, {512, 512, 512, 0x4210});
    put_halves(kWork + 840, {14, 0});
    put_words(kWork + 844, {0, 0});
    put_words(kWork + 860, {0, 0});
    poke32(kWork + 892, 0x7FFFFFFF);
    poke32(kWork + 896, 0);
  }
  // A new enemy's work as the placement hands it to the start-up, over what
  // its slot held (the kit's pattern): as its pool hands it out (mode 0),
  // alive, class 3, off the origin at (0x150, 300, -0x2C0) in both forms
  // of its place.
  void fresh() {
    fill_pattern(kWork, 960);
    as_allocated(kWork, true);
    poke8(kWork, 0x01);
    poke8(kWork + 2, 3);
    put_svector(kWork + 20, 0x150, 300, -0x2C0);
    put_words(kWork + 28, {0x150u << 16, 300u << 16, uint32_t(-0x2C0) << 16});
  }
  // What the start-up writes on a work of class 3 (5 hit of class 3 (5 hit
  // points): drawn or not, the variant's low nibble, mode 1 and the
  // behaviour, sub-state bytes and placement byte cleared but for its high nibble,
  // the hit points, scale 512, grey, the flags, the timers, meter and hit
  // words cleared, the range 0x7FFFFFFF; unless it keeps its place, the
  // angles cleared with the placement's facing and the ground's height.
  static std::vector<field_value> init_fields(uint32_t drawn, uint32_t variant, uint32_t sub,
                                              uint32_t flags, uint32_t byte12, uint32_t byte13,
                                              bool placed, uint32_t facing) {
    std::vector<field_value> f = {
        {0, 1, drawn},     {3, 1, variant},   {8, 1, 1},          {9, 1, sub},
        {10, 2, 0},        {12, 1, byte12},   {13, 1, byte13},    {100, 4, 0},
        {110, 2, 5},       {120, 4, 0},       {176, 2, 5},        {178, 2, 5},
        {344, 2, 512},     {346, 2, 512},     {348, 2, 512},      {350, 2, 0x4210},
        {840, 2, flags},   {844, 4, 0},       {848, 4, 0},        {860, 4, 0},
        {864, 4, 0},       {892, 4, 0x7FFFFFFF}};
    if (placed)
      f.insert(f.end(), {{22, 2, uint32_t(kGround)}, {32, 4, uint32_t(kGround) << 16},
                         {84, 2, 0}, {86, 2, facing}, {88, 2, 0}});
    return f;
  }
  // A work as the pool's allocator hands it out: class and subtype 0, run
  // flags 3, the header words +8, +12, +16 cleared (and +116, +120 in the
  // 268-byte pool).
  static std::vector<field_value> as_handed(bool large) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (large) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    return f;
  }
  // The carried object's place `above` units over (x, y, z): both forms.
  static std::vector<field_value> carried(int32_t x, int32_t y, int32_t z, int32_t above = 100) {
    const uint32_t h = uint32_t(y - above);
    return {{20, 2, uint32_t(x) & 0xFFFF}, {22, 2, h & 0xFFFF}, {24, 2, uint32_t(z) & 0xFFFF},
            {28, 4, uint32_t(x) << 16},    {32, 4, h << 16},    {36, 4, uint32_t(z) << 16}};
  }
  // The object let go in direction d with its launch words.
  static std::vector<field_value> let_go(uint32_t d, uint32_t across, uint32_t up) {
    return {{8, 1, 0}, {100, 2, d}, {156, 4, across}, {160, 4, up}};
  }
  // A new carried object: alive, class 6 subtype 128, carried (mode 4).
  static std::vector<field_value> made_object() {
    std::vector<field_value> f = as_handed(true);
    f.insert(f.end(), {{0, 1, 1}, {2, 1, 6}, {3, 1, 128}, {8, 1, 4}});
    return f;
  }
  static std::vector<field_value> joined(std::vector<field_value> a, const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The start-up's calls: the model, the hit record (kind 0, size -96), the
  // ground unless it keeps its place, the start animation.
  static std::vector<port_test::expected_call> init_calls(bool placed, uint32_t anim) {
    std::vector<port_test::expected_call> c = {{"func_8002F9C4", {kWork, 0}},
                                               {"func_80036478", {kWork + 876, 0, uint32_t(-96)}}};
    if (placed) c.push_back({"func_80048E6C", {kWork}});
    c.push_back({"func_800322A8", {kWork, anim, 0}});
    return c;
  }
  // A frame of a timed step that makes no calls: while the timer +844 is t
  // at or above `last` it falls by `by`; the frame that finds it below
  // writes `end` instead.
  std::function<void()> counting(int16_t last, int16_t by, std::vector<field_value> end,
                                 std::vector<port_test::expected_call> end_calls = {}) {
    return [this, last, by, end, end_calls]() {
      const int16_t t = int16_t(peek16(kWork + 844));
      if (t >= last) {
        expect_calls({});
        expect_effect(kWork, {{844, 2, uint16_t(t - by)}});
      } else {
        expect_calls(end_calls);
        expect_effect(kWork, end);
      }
    };
  }
  // A pop-up's frame after its throw: the wait (step 2), then the sinking by
  // 8 (both heights, step 3) to hiding again, undrawn.
  void sinking_frame() {
    const uint32_t step = peek8(kWork + 10), y = (peek16(kWork + 22) + 8) & 0xFFFF;
    const int16_t t = int16_t(peek16(kWork + 844));
    expect_calls({});
    if (step == 2 && t >= 1)
      expect_effect(kWork, {{844, 2, uint16_t(t - 1)}});
    else if (step == 2)
      expect_effect(kWork, {{10, 1, 3}, {22, 2, y}, {32, 4, y << 16}, {172, 1, 17},
                            {844, 2, 7}});
    else if (t >= 1)
      expect_effect(kWork, {{22, 2, y}, {32, 4, y << 16}, {844, 2, uint16_t(t - 1)}});
    else
      expect_effect(kWork, {{0, 1, peek8(kWork) & ~2u}, {9, 1, 15}, {10, 2, 0}, {13, 1, 1},
                            {844, 2, 0xFFFF}});
  }
  // The ground step's calls at forward speed `f`: the move, the map, the
  // ground under it.
  static std::vector<port_test::expected_call> ground_step(uint32_t f) {
    return {{"func_8002FEA4", {kWork, f, 0, 0}}, {"func_8004B414", {kWork}},
            {"func_80048E6C", {kWork}}};
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  void state(uint32_t sub, uint32_t step) {
    poke8(kWork + 9, sub);
    poke8(kWork + 10, step);
  }
  // Runs `entry` until the behaviour or sub-state leaves the given pair or the
  // done bit is set; the frames it took.
  // `state_frame`, when given, states each frame's calls and effect before
  // it runs.
  int run_while(uint32_t entry, uint32_t sub, uint32_t step, int limit = 500,
                const std::function<void()>& state_frame = nullptr) {
    int frames = 0;
    while (peek8(kWork + 9) == sub && peek8(kWork + 10) == step && !(peek16(kWork + 840) & 1) &&
           frames < limit) {
      if (state_frame) state_frame();
      call(entry, kWork);
      ++frames;
    }
    return frames;
  }

  const large_copy& cp;
  const uint32_t kFrame, kInit, kAct, kRemove, kDie, kWalk, kChase, kFlee, kThrow, kLeap, kFlinch,
      kHopForward, kHopBack, kLedgeJump, kBusy, kHidden, kPopup, kRelay, kPickTurn, kDamage;
  const uint32_t kModes, kBehaviours, kTurnsOdd, kTurnsEven;
  int32_t ground = kGround;
  std::deque<uint32_t> contacts, effects;
  uint32_t object = kObject, heading = 0, turn = 0, behind = 0;
};

// ---- start-up ---------------------------------------------------------------------

// The six start variants by the high nibble of +3: behaviour and
// animation; 3 and 4 hidden without body volume, damage step or shadow
// (4 with +13 = 0); 5 keeps its angles and height. The low nibble stays.
TEST_P(FoeLargeTest, StartsInItsSixVariants) {
  struct {
    uint32_t v, sub, anim, flags;
    bool drawn;
  } cases[] = {{0, 0, 0, 14, true},    {1, 14, 1, 14, true},  {2, 13, 12, 14, true},
               {3, 16, 10, 0x28, false}, {4, 15, 0, 0x28, false}, {5, 11, 37, 14, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    import_calls.clear();
    fresh();
    poke8(kWork + 3, c.v << 4 | 0x3);
    poke8(kWork + 12, 0x05);
    poke8(kWork + 13, 9);
    poke16(kWork + 84, 7);
    poke16(kWork + 86, 9);
    poke16(kWork + 22, 300);
    poke8(kWork + 10, 4);
    expect_calls(init_calls(c.v != 5, c.anim));
    expect_effect(kWork, init_fields(c.drawn ? 3 : 1, 3, c.sub, c.flags, 0, c.v == 4 ? 0 : 9,
                                     c.v != 5, 5u << 9));
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(anims(), (std::vector<uint32_t>{c.anim}));
    EXPECT_EQ(peek16(kWork + 840), c.flags);
    EXPECT_EQ((peek8(kWork) & 2) != 0, c.drawn);
    EXPECT_EQ(peek8(kWork + 13), c.v == 4 ? 0u : 9u);
    EXPECT_EQ(peek8(kWork + 3), 3u);
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(peek8(kWork + 12), 0u);
    EXPECT_EQ(peek16(kWork + 110), 5u);
    EXPECT_EQ(peek16(kWork + 176), 5u);
    EXPECT_EQ(peek16(kWork + 178), 5u);
    EXPECT_EQ(peek32(kWork + 892), 0x7FFFFFFFu);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    if (c.v == 5) {
      EXPECT_EQ(peek16(kWork + 84), 7u);
      EXPECT_EQ(peek16(kWork + 86), 9u);
      EXPECT_EQ(peek16(kWork + 22), 300u);
    } else {
      EXPECT_EQ(peek16(kWork + 84), 0u);
      EXPECT_EQ(peek16(kWork + 86), 5u << 9);
      EXPECT_EQ(peek_s16(kWork + 22), kGround);
      EXPECT_EQ(peek32(kWork + 32), uint32_t(kGround) << 16);
    }
  }
}

// A placement with a high nibble in +12 carries an object 100 above; with
// no free 268-byte work the enemy starts empty-handed.
TEST_P(FoeLargeTest, StartsWithItsObjectOrWithout) {
  for (uint32_t free_work : {kObject, 0u}) {
    SCOPED_TRACE(free_work);
    fresh();
    fill_pattern(kObject, 268);
    poke8(kWork + 3, 0);
    poke8(kWork + 12, 0x32);
    put_words(kWork + 20, {0x00000040, 0x00000070});
    object = free_work;
    std::vector<port_test::expected_call> calls = init_calls(true, 0);
    calls.push_back({"func_80031518"});
    expect_calls(calls);
    std::vector<field_value> fields =
        init_fields(3, 0, 0, 14, free_work ? 0x30 : 0, 0, true, 2u << 9);
    fields.push_back({896, 4, free_work});
    expect_effect(kWork, fields);
    // The object 100 above the enemy on the ground, with its launch words.
    if (free_work)
      expect_effect(kObject, joined(joined(made_object(), carried(0x40, kGround, 0x70)),
                                    {{156, 4, 32}, {160, 4, 16}}));
    call(kInit, kWork);
    EXPECT_EQ(peek32(kWork + 896), free_work);
    EXPECT_EQ(peek16(kWork + 86), 2u << 9);
    if (free_work) {
      EXPECT_EQ(peek8(kWork + 12), 0x30u);
      EXPECT_EQ((std::vector<uint32_t>{peek8(kObject), peek8(kObject + 2), peek8(kObject + 3)}),
                (std::vector<uint32_t>{1, 6, 128}));
      EXPECT_EQ(peek8(kObject + 8), 4u);
      expect_svector(kObject + 20, 0x40, kGround - 100, 0x70);
      EXPECT_EQ(peek32(kObject + 32), uint32_t(kGround - 100) << 16);
      EXPECT_EQ(peek32(kObject + 156), 32u);
      EXPECT_EQ(peek32(kObject + 160), 16u);
    } else {
      EXPECT_EQ(peek8(kWork + 12), 0u);
    }
  }
}

// ---- control ---------------------------------------------------------------------

// The next behaviour once one is done: pursuit after 5, 6 and 7 (closing
// in unless calm and empty-handed), the release after 8, dying or facing
// after the reactions, 13 and 14 repeated +13 times, then by bit 4, bit 0
// of +3 or a walk with its turn.
TEST_P(FoeLargeTest, PicksTheNextSubState) {
  struct {
    uint32_t finished, variant, carrying;
    int32_t hp;
    uint32_t noticed, repeat;
    uint32_t next;
  } cases[] = {{5, 2, 0, 5, 0, 0, 2},  {6, 0, 0, 5, 0, 0, 3},  {7, 1, 0x10, 5, 0, 0, 2},
               {9, 0, 0, 0, 0, 0, 8},  {10, 0, 0, 5, 0, 0, 5}, {11, 0, 0, -1, 0, 0, 8},
               {13, 0, 0, 5, 0, 2, 13}, {14, 1, 0, 5, 0, 0, 0}, {0, 0, 0, 5, 1, 0, 3},
               {12, 1, 0, 5, 0, 0, 0},  {4, 0, 0, 5, 0, 0, 1}};
  for (uint32_t i = 0; i < 19; ++i) poke32(kBehaviours + 4 * i, kRoutine);
  put_words(kTurnsEven, {0x00000010});  // the first choice: straight on
  poke32(kWork + 896, kObject);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finished);
    import_calls.clear();
    poke8(kWork + 9, c.finished);
    poke16(kWork + 10, 0x0303);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 12, c.carrying);
    poke16(kWork + 110, uint32_t(c.hp));
    poke8(kWork + 13, c.repeat);
    poke16(kWork + 840, 0x0F | (c.noticed ? 0x10 : 0));
    poke16(kWork + 102, 77);
    // The behaviour's routine, then the next chosen: done and, for the dying
    // state, no damage step; the reactions' facing step 128, the walk's turn
    // straight on (the row's first weight); a repeat counted down.
    expect_calls({{kRoutine, {kWork}}});
    std::vector<field_value> fields = {
        {9, 1, c.next}, {10, 2, 0},
        {840, 2, (c.next == 8 ? 0x0Au : 0x0Eu) | (c.noticed ? 0x10u : 0u)}};
    if (c.next == 5) fields.push_back({102, 2, 128});
    if (c.next == 1) fields.push_back({102, 2, 0});
    if (c.repeat) fields.push_back({13, 1, c.repeat - 1});
    expect_effect(kWork, fields);
    if (c.carrying) expect_effect(kObject, carried(0x150, kGround, -0x2C0));  // kept 100 above
    call(kAct, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 840) & 1, 0u);
    EXPECT_EQ((peek16(kWork + 840) & 4) != 0, c.next != 8);
    if (c.next == 5) {
      EXPECT_EQ(peek16(kWork + 102), 128u);
    }
    if (c.next == 1) {
      EXPECT_EQ(peek16(kWork + 102), 0u);
    }
    if (c.repeat) {
      EXPECT_EQ(peek8(kWork + 13), c.repeat - 1);
    }
  }
  // The dying state's end releases the work.
  poke8(kWork + 9, 8);
  poke16(kWork + 840, 0x01);
  expect_calls({{kRoutine, {kWork}}, {"func_80031824", {kWork}}});
  expect_effect(kWork, {{10, 2, 0}, {840, 2, 0}});
  call(kAct, kWork);
  EXPECT_EQ(calls_of("func_80031824").size(), 1u);
}

// The control routine keeps the carried object 100 above and lets the
// stagger meter decay; the release lets the object go where it is.
TEST_P(FoeLargeTest, CarriesItsObjectAndDecays) {
  for (uint32_t i = 0; i < 19; ++i) poke32(kBehaviours + 4 * i, kRoutine);
  poke8(kWork + 12, 0x10);
  poke32(kWork + 896, kObject);
  put_words(kWork + 20, {0x02000100, 0x00000300});
  poke16(kWork + 850, 3);
  poke8(kObject + 8, 4);
  expect_calls({{kRoutine, {kWork}}});
  expect_effect(kWork, {{850, 2, 2}});
  expect_effect(kObject, carried(0x100, 0x200, 0x300));
  call(kAct, kWork);
  expect_svector(kObject + 20, 0x100, 0x200 - 100, 0x300);
  EXPECT_EQ(peek16(kWork + 850), 2u);
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  expect_effect(kObject, {{8, 1, 0}});  // let go where it is
  call(kRemove, kWork);
  EXPECT_EQ(peek8(kObject + 8), 0u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
}

// The turn choice: the first running sum of the variant's row above
// +842 & 15 picks straight, 6, -6, a quarter turn either way (64 frames of
// 16), or past the total the rest; a row of 16 or more never rests.
TEST_P(FoeLargeTest, TheTurnWeightsPickTheWalk) {
  struct {
    uint32_t variant, random;
    uint32_t sub;
    int32_t step;
  } cases[] = {{0, 2, 1, 0},   {0, 0x13, 1, 6}, {0, 7, 1, -6}, {0, 11, 4, 16},
               {0, 13, 4, -16}, {0, 15, 0, 99}, {1, 15, 1, 6}, {1, 0, 1, 0}};
  const uint8_t even[5] = {3, 4, 4, 2, 2}, odd[5] = {8, 8, 0, 0, 0};
  for (uint32_t i = 0; i < 5; ++i) {
    poke8(kTurnsEven + i, even[i]);
    poke8(kTurnsOdd + i, odd[i]);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.random);
    poke8(kWork + 3, c.variant);
    poke16(kWork + 842, c.random);
    poke8(kWork + 9, 1);
    poke8(kWork + 10, 5);
    poke16(kWork + 102, 99);
    poke16(kWork + 844, 0);
    expect_calls({});
    expect_effect(kWork, {{9, 1, c.sub},
                          {10, 1, c.sub != 1 ? 0u : 5u},
                          {102, 2, uint32_t(c.step) & 0xFFFF},
                          {844, 2, c.sub == 4 ? 64u : 0u}});
    call(kPickTurn, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(peek_s16(kWork + 102), c.step);
    if (c.sub != 1) {
      EXPECT_EQ(peek8(kWork + 10), 0u);
    }
    EXPECT_EQ(peek16(kWork + 844), c.sub == 4 ? 64u : 0u);
  }
}

// ---- damage ---------------------------------------------------------------------

// A blow without kind bits is silent; with bit 3 clear a blow only
// flashes; blows fill the stagger meter and flinch the enemy on the
// ground until the meter reaches the class's stagger value.
TEST_P(FoeLargeTest, BlowsFlinchUntilTheMeterIsFull) {
  poke16(kWork + 22, uint32_t(kGround));
  poke16(kWork + 110, 5);
  poke16(kWork + 840, 0x0E);
  poke8(kWork + 9, 1);
  poke32(kWork + 860, 0x00000004);
  expect_calls({});
  expect_effect(kWork, {});
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u) << "still grey";
  EXPECT_EQ(peek16(kWork + 850), 0u);

  poke16(kWork + 840, 0x06);
  poke32(kWork + 860, 0x08000004);
  expect_calls({});
  expect_effect(kWork, {{350, 2, 0x7FFF}});
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  EXPECT_EQ(peek16(kWork + 850), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);

  poke16(kWork + 840, 0x0E);
  for (int32_t blow = 1; blow <= 2; ++blow) {
    poke16(kWork + 350, 0);
    poke8(kWork + 9, 1);
    // Standing on the ground with the meter below 10: a flinch.
    expect_calls({{"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{9, 1, 9}, {10, 2, 0}, {350, 2, 0x7FFF}, {850, 2, uint32_t(4 * blow)}});
    call(kDamage, kWork);
    EXPECT_EQ(peek8(kWork + 9), 9u) << blow;
    EXPECT_EQ(peek_s16(kWork + 850), 4 * blow);
    EXPECT_EQ(peek16(kWork + 350), 0x7FFFu);
  }
  poke32(kWork + 860, 0x08000002);
  poke8(kWork + 9, 1);
  // The hit system's source: a push direction (flag bit 0 clear).
  put_halves(kWork + 868, {0x30, -0x18, -0x40, 0});
  // The push's heading (0) from a zero vector in the routine's frame, along
  // the facing: a hop forward.
  expect_calls({{"func_80031198", {port_test::any_word, kWork + 868}}});
  expect_effect(kWork, {{9, 1, 10}, {10, 2, 0}, {86, 2, 0}, {350, 2, 0x7FFF}, {850, 2, 0}});
  call(kDamage, kWork);
  EXPECT_EQ(peek8(kWork + 9), 10u) << "the meter reached 10: knocked along the push";
  EXPECT_EQ(peek16(kWork + 850), 0u);
}

// A heavy blow, or one in the air, always knocks back; a point source
// turns the enemy toward it (ahead: 11, behind: 10), a push direction
// turns it along the push (10) or against it (11).
TEST_P(FoeLargeTest, KnockBacksFaceTheAttacker) {
  struct {
    uint32_t hit;
    int32_t y;
    uint32_t point, k;
    uint32_t sub, heading;
  } cases[] = {{0x20000001, kGround, 1, 100, 11, 100},
               {0x08000001, kGround - 5, 1, 2048, 10, 0},
               {0x20000001, kGround, 0, 100, 10, 100},
               {0x10000001, kGround + 1, 0, 2048, 11, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " " << c.point << " " << c.k);
    poke16(kWork + 22, uint32_t(c.y));
    poke16(kWork + 110, 5);
    poke16(kWork + 840, 0x0E);
    poke16(kWork + 86, 0);
    poke16(kWork + 850, 0);
    poke32(kWork + 860, c.hit);
    poke8(kWork + 874, c.point);
    poke16(kWork + 10, 0x0202);
    heading = c.k;
    import_calls.clear();
    // The ground is asked for only while a flinch is still possible.
    std::vector<port_test::expected_call> calls;
    if (!(c.hit & 0x20000000)) calls.push_back({"func_80048E6C", {kWork}});
    calls.push_back({"func_80031198",
                     {c.point ? port_test::expected_word(kWork + 20) : port_test::any_word, kWork + 868}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, c.sub}, {10, 2, 0}, {86, 2, c.heading}, {350, 2, 0x7FFF},
                          {850, 2, 0}});
    call(kDamage, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek16(kWork + 850), 0u);
    const port_test::call_words a = calls_of("func_80031198")[0].args;
    EXPECT_EQ(a[1], kWork + 868);
    if (c.point) {
      EXPECT_EQ(a[0], kWork + 20);
    }
    else EXPECT_EQ(words(a[0], 2), (std::vector<uint32_t>{0, 0}));
  }
}

// A beaten enemy's next blow knocks it back with the class's stagger
// value and stops the damage step (bit 2 cleared, bit 3 set).
TEST_P(FoeLargeTest, ABeatenEnemyIsKnockedBackOnce) {
  poke16(kWork + 22, uint32_t(kGround));
  poke16(kWork + 110, 0);
  poke16(kWork + 840, 0x06);
  poke32(kWork + 860, 0x08000001);
  poke8(kWork + 874, 1);
  // The class's stagger value (10) fills the meter: knocked back toward the
  // point's heading (0), facing it.
  expect_calls({{"func_80031198", {kWork + 20, kWork + 868}}});
  expect_effect(kWork, {{9, 1, 11}, {10, 2, 0}, {86, 2, 0}, {350, 2, 0x7FFF}, {840, 2, 0x0A},
                        {850, 2, 0}});
  call(kDamage, kWork);
  EXPECT_EQ(peek16(kWork + 840), 0x0Au);
  EXPECT_TRUE(peek8(kWork + 9) == 10 || peek8(kWork + 9) == 11);
}

// ---- the frame ---------------------------------------------------------------------

// The frame: stage 05's first room hands it all over; otherwise grey, a
// random word, the mode, the animation started on a change and advanced
// otherwise, the shadow unless bit 5, the body volume 40 below, and the
// hit word cleared.
TEST_P(FoeLargeTest, TheFrameRunsTheModeAndTheVolume) {
  poke16(0x800C1B60, 5);
  expect_calls({{"func_8010D400", {kWork}}});
  expect_effect(kWork, {});
  call(kFrame, kWork);
  EXPECT_EQ(calls_of("func_8010D400").size(), 1u);
  EXPECT_TRUE(called().empty());
  poke16(0x800C1B60, 0x0103);

  poke32(kModes + 4, kRoutine);
  poke8(kWork + 8, 1);
  poke8(kWork, 3);
  poke8(kWork + 1, 0x21);
  poke8(kWork + 172, 9);
  poke16(kWork + 840, 0x02);
  poke16(kWork + 848, 20);
  poke32(kWork + 860, 0x1234);
  put_words(kWork + 20, {0x00640010, 0x0005FFF0});
  import_calls.clear();
  by_address = [this](const port_test::address_call&) {
    poke8(kWork + 172, 4);  // the mode asks for animation 4
    return 0u;
  };
  expect_calls({{"rand"},
                {kRoutine, {kWork}},
                {"func_800322A8", {kWork, 4, 0}},
                {"func_8002C8CC", {kWork, 48, 512, 0}},
                {"func_800341BC",
                 {kWork + 852, 40, 0, 0x8000, 0x21, kWork + 860, 0x4000014, 0x800000, 128}}});
  // The frame's start kept (the place at +44), the animation asked for and
  // the last one, the random word, grey, the volume's block 40 higher and the
  // hit word cleared.
  expect_effect(kWork, merged({start_copies(bytes(kWork, 960)),
                               {{44, 2, 0x10}, {46, 2, 0x64}, {48, 2, 0xFFF0}, {50, 2, 5},
                                {172, 1, 4}, {173, 1, 9}, {350, 2, 0x4210}, {842, 2, 0x1234},
                                {852, 2, 0x10}, {854, 2, 0x64 - 40}, {856, 2, 0xFFF0},
                                {858, 2, 5}, {860, 4, 0}}}));
  call(kFrame, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(peek16(kWork + 842), 0x1234u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(anims(), (std::vector<uint32_t>{4}));
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  expect_svector(kWork + 852, 0x10, 0x64 - 40, -16);
  const port_test::call_words v = calls_of("func_800341BC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(v.w, v.w + 9),
            (std::vector<uint32_t>{kWork + 852, 40, 0, 0x8000, 0x21, kWork + 860, 0x4000014,
                                   0x800000, 128}));
  EXPECT_EQ(peek32(kWork + 860), 0u);

  import_calls.clear();
  poke16(kWork + 840, 0x20);
  poke8(kWork + 172, 4);
  expect_calls({{"rand"}, {kRoutine, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{173, 1, 4}});
  call(kFrame, kWork);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// ---- roaming and pursuit ------------------------------------------------------------

// The ground step: a wall turns the walker about; a drop of 16 walks on,
// one of 17 puts it back at the edge in the ledge jump.
TEST_P(FoeLargeTest, WallsTurnAboutAndLedgesAreJumped) {
  struct {
    uint32_t contact;
    int32_t drop;
    uint32_t sub, heading;
  } cases[] = {{0x100, 0, 1, 0x800 + 10}, {0, 16, 1, 10}, {0x100, 17, 12, 10}, {0, -40, 1, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    running();
    state(1, 1);
    poke16(kWork + 844, 30);
    put_words(kWork + 44, {0x03E80007, 0x0009});  // the frame's start: y 1000
    put_words(kWork + 52, {0x70000, 0x3E80000, 0x90000, 0});
    put_words(kWork + 20, {0x03E8000B, 0x0009});
    poke16(kWork + 102, 10);
    ground = kGround + c.drop;
    contacts = {c.contact};
    expect_calls(ground_step(48));
    // The timer counts, the step turns by 10 and walks at 48; a ledge puts
    // the place back at the frame's start (x 7, y 1000, z 9 and its 16.16
    // words) and starts the ledge jump.
    std::vector<field_value> fields = {{86, 2, c.heading}, {844, 2, 29}};
    if (c.sub == 12)
      fields.insert(fields.end(), {{9, 1, 12}, {10, 2, 0}, {20, 2, 7}, {22, 2, uint32_t(kGround)},
                                   {24, 2, 9}, {26, 2, 0}, {28, 4, 0x70000},
                                   {32, 4, 0x3E80000}, {36, 4, 0x90000}, {40, 4, 0}});
    else
      fields.insert(fields.end(), {{22, 2, uint32_t(kGround + c.drop)},
                                   {32, 4, uint32_t(kGround + c.drop) << 16}});
    expect_effect(kWork, fields);
    call(kWalk, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
    if (c.sub == 12) {
      EXPECT_EQ(peek16(kWork + 20), 7u) << "back at the edge";
      EXPECT_EQ(peek32(kWork + 28), 0x70000u);
      EXPECT_EQ(peek8(kWork + 10), 0u);
    } else {
      EXPECT_EQ(peek_s16(kWork + 22), kGround + c.drop);
    }
  }
}

// Pursuit: without bit 4 it ends at once without moving; a player behind
// makes it face about (5, 128, the current animation kept); in front
// within 15 and in range it attacks (leap, or throw when carrying), at 16
// or at the range's edge it turns and moves on.
TEST_P(FoeLargeTest, TheChaseAttacksInFrontAndInRange) {
  state(2, 0);
  // Step 0 sets its turn step, speed, range and animation; unnoticed, done.
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {68, 2, 8}, {102, 2, 16}, {172, 1, 2}, {840, 2, 0x0F},
                        {892, 4, 0x8000}});
  call(kChase, kWork);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(peek32(kWork + 892), 0x8000u);
  EXPECT_EQ(peek8(kWork + 172), 2u);

  struct {
    uint32_t behind, carrying, distance;
    int32_t o;
    uint32_t sub;
  } cases[] = {{1, 0, 0, 0, 5},          {0, 0, 0x7FFF, 15, 7},   {0, 0, 0x7FFF, -15, 7},
               {0, 0, 0x7FFF, 16, 2},    {0, 0, 0x8000, 0, 2},    {0, 0x10, 0x7FFFF, 0, 6},
               {0, 0x10, 0x80000, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.behind << " " << c.distance << " " << c.o);
    running();
    state(2, 0);
    poke16(kWork + 840, 0x10);
    poke8(kWork + 12, c.carrying);
    poke8(kWork + 173, 44);
    poke32(kWork + 128, c.distance);
    ground = kGround;
    poke16(kWork + 46, uint32_t(kGround));
    behind = c.behind;
    turn = uint32_t(c.o);
    import_calls.clear();
    // The behind test (the player's point and heading, half a turn, the
    // 16.16 place, the facing 0, a quarter turn); then the turn toward the
    // player at step 16; an attack or the ground step at 128.
    std::vector<port_test::expected_call> calls = {
        {"func_80031E60", {0x800B51CC, port_test::any_word, 2048, kWork + 28, 0, 1024}}};
    const uint32_t range = c.carrying ? 0x80000 : 0x8000;
    std::vector<field_value> fields = {{68, 2, 8}, {892, 4, range}};
    if (c.sub == 5) {
      fields.insert(fields.end(), {{9, 1, 5}, {10, 2, 0}, {102, 2, 128}, {172, 1, 44}});
    } else {
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 16}});
      fields.push_back({102, 2, 16});
      if (c.sub == 2) {
        for (const auto& g : ground_step(128)) calls.push_back(g);
        fields.insert(fields.end(), {{10, 1, 1}, {86, 2, uint32_t(c.o) & 0xFFF},
                                     {172, 1, c.carrying ? 9u : 2u},
                                     {22, 2, uint32_t(kGround)},
                                     {32, 4, uint32_t(kGround) << 16}});
      } else {
        fields.insert(fields.end(), {{9, 1, c.sub}, {10, 2, 0}, {172, 1, 44}});
      }
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kChase, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    if (c.sub == 2) {
      EXPECT_EQ(peek16(kWork + 86), uint32_t(c.o) & 0xFFF);
      EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 128u);
    } else {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
      EXPECT_EQ(peek8(kWork + 172), 44u);
      EXPECT_EQ(peek8(kWork + 10), 0u);
    }
    if (c.sub == 5) {
      EXPECT_EQ(peek16(kWork + 102), 128u);
    }
  }
}

// Fleeing, the enemy hops forward on a clear step when (+842 & 0x1FF) is
// 0, and keeps fleeing otherwise or after a wall.
TEST_P(FoeLargeTest, TheFleeHopsNowAndThen) {
  struct {
    uint32_t random, contact, sub;
  } cases[] = {{0x200, 0, 10}, {0x201, 0, 3}, {0x400, 0x200, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    running();
    state(3, 1);
    poke16(kWork + 840, 0x10);
    poke16(kWork + 842, c.random);
    poke16(kWork + 68, 12);
    poke32(kWork + 128, 0xFFFFFFFF);
    poke16(kWork + 46, uint32_t(kGround));
    turn = 30;
    contacts = {c.contact};
    // Not close enough to attack: the turn away from the player by 30 and
    // the ground step at 192; a wall turns it about, a clear step in 512
    // hops forward.
    std::vector<port_test::expected_call> calls = {
        {"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 0}},
        {"func_80031BEC", {0x800B51C4, kWork + 20, 0, 0}}};
    for (const auto& g : ground_step(192)) calls.push_back(g);
    std::vector<field_value> fields = {{22, 2, uint32_t(kGround)},
                                       {32, 4, uint32_t(kGround) << 16},
                                       {86, 2, c.contact ? 0x81Eu : 30u}};
    if (c.sub == 10) fields.insert(fields.end(), {{9, 1, 10}, {10, 2, 0}});
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kFlee, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub);
    EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 192u);
  }
}

// The busy pause: 12 for 14 frames, 13 for (+842 & 31) + 8, 14 for 7, then
// done; noticing the player breaks it off with +13 = 0.
TEST_P(FoeLargeTest, TheBusyPauseHasThreeParts) {
  poke16(kWork + 842, 0x25);
  state(13, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 12}, {844, 2, 13}, {848, 2, 0}});
  call(kBusy, kWork);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  EXPECT_EQ(run_while(kBusy, 13, 1, 500,
                      counting(1, 1, {{10, 1, 2}, {172, 1, 13}, {844, 2, 5 + 7}})),
            14);
  EXPECT_EQ(peek8(kWork + 172), 13u);
  EXPECT_EQ(run_while(kBusy, 13, 2, 500, counting(1, 1, {{10, 1, 3}, {172, 1, 14}, {844, 2, 6}})),
            5 + 8);
  EXPECT_EQ(peek8(kWork + 172), 14u);
  EXPECT_EQ(run_while(kBusy, 13, 3, 500, counting(1, 1, {{840, 2, 0x0F}, {844, 2, 0xFFFF}})), 7);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);

  running();
  state(13, 2);
  poke16(kWork + 844, 20);
  poke8(kWork + 13, 3);
  poke16(kWork + 840, 0x10);
  expect_calls({});
  expect_effect(kWork, {{13, 1, 0}, {840, 2, 0x11}, {844, 2, 19}});
  call(kBusy, kWork);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
}

// The ledge jump's arc: 8 forward rising 12 and slowing by 2 a frame, the
// forward motion ending after 14 frames; a wall stops the forward motion;
// 15 landings in 16 recover (animation 19), the 16th falls (20) and drops
// the carried object behind.
TEST_P(FoeLargeTest, TheLedgeJumpArcsAndLands) {
  for (uint32_t random : {1u, 0x10u}) {
    SCOPED_TRACE(random);
    import_calls.clear();
    running();
    fill_pattern(kObject, 268);
    state(12, 0);
    poke16(kWork + 842, random);
    poke16(kWork + 86, 0x100);
    poke8(kWork + 12, 0x10);
    poke32(kWork + 896, kObject);
    poke8(kObject + 8, 4);
    const port_test::expected_call map{"func_8004B414", {kWork}};
    expect_calls({});
    expect_effect(kWork, {{10, 1, 1}, {68, 2, 8}, {70, 2, uint32_t(-14) & 0xFFFF}, {172, 1, 16},
                          {844, 2, 4}, {848, 2, 0}});
    call(kLedgeJump, kWork);
    EXPECT_EQ(peek8(kWork + 172), 16u);
    // The take-off: the first airborne move with m = 14 (rising 16 - 28).
    EXPECT_EQ(run_while(kLedgeJump, 12, 1, 500,
                        counting(1, 1,
                                 {{10, 1, 2}, {70, 2, uint32_t(-12) & 0xFFFF}, {172, 1, 17},
                                  {844, 2, 13}},
                                 {{"func_8002FEA4", {kWork, 128, uint32_t(-12 * 16), 0}}, map})),
              5);
    EXPECT_EQ(peek8(kWork + 172), 17u);
    // 14 rising and slowing frames, then falling.
    contacts = std::deque<uint32_t>(16, 0);
    contacts.push_back(0x1000);
    while (peek8(kWork + 10) != 4 && peek8(kWork + 10) != 5 && calls_of("func_8002FEA4").size() < 40) {
      // The airborne move with m: rising 16 - 2m; forward while the arc's
      // timer runs, then m = -1 and falling on; a landing ends it.
      const uint32_t step = peek8(kWork + 10);
      const int16_t t = int16_t(peek16(kWork + 844));
      const bool forward = step == 2 && t >= 1;
      const int32_t m = step == 2 && t < 1 ? -1 : t;
      std::vector<field_value> fields = {{70, 2, uint32_t(16 - 2 * m) & 0xFFFF}};
      if (step == 2 && t < 1)
        fields.insert(fields.end(), {{10, 1, 3}, {68, 2, 0}, {844, 2, uint16_t(-2)}});
      else
        fields.push_back({844, 2, uint16_t(t - 1)});
      if (!contacts.empty() && (contacts.front() & 0x1000)) {
        fields.back() = {844, 2, random & 15 ? 7u : 14u};
        fields.insert(fields.end(), {{10, 1, random & 15 ? 5u : 4u},
                                     {172, 1, random & 15 ? 19u : 20u}});
        if (!(random & 15)) {
          fields.insert(fields.end(), {{12, 1, 0}, {272, 1, 7}});
          expect_effect(kObject, let_go(0x900, 32, 16));  // a fall: behind the enemy
        }
      }
      expect_calls({{"func_8002FEA4",
                     {kWork, forward ? 128u : 0u, uint32_t((16 - 2 * m) * 16), 0}},
                    map});
      expect_effect(kWork, fields);
      call(kLedgeJump, kWork);
    }
    std::vector<uint32_t> forward, climb;
    for (const port_test::import_call& c : calls_of("func_8002FEA4")) {
      forward.push_back(c.args[1]);
      climb.push_back(c.args[2]);
      EXPECT_EQ(c.args[3], 0u) << "no sideways move";
    }
    ASSERT_EQ(forward.size(), 18u);
    EXPECT_EQ(forward[0], 128u);
    EXPECT_EQ(forward[13], 128u);
    EXPECT_EQ(forward[14], 0u) << "14 frames forward";
    EXPECT_EQ(int32_t(climb[0]), (16 - 28) * 16);
    EXPECT_EQ(int32_t(climb[1]), (16 - 26) * 16);
    EXPECT_EQ(int32_t(climb[14]), (16 + 2) * 16);
    EXPECT_EQ(int32_t(climb[17]), (16 + 8) * 16);
    if (random & 15) {
      EXPECT_EQ(peek8(kWork + 10), 5u);
      EXPECT_EQ(peek8(kWork + 172), 19u);
      EXPECT_EQ(peek8(kObject + 8), 4u);
    } else {
      EXPECT_EQ(peek8(kWork + 10), 4u);
      EXPECT_EQ(peek8(kWork + 172), 20u);
      EXPECT_EQ(peek8(kWork + 272), 7u);
      EXPECT_EQ(peek8(kObject + 8), 0u);
      EXPECT_EQ(peek16(kObject + 100), 0x900u);
      EXPECT_EQ(peek8(kWork + 12), 0u);
    }
  }
  // A wall in the air stops the forward motion.
  running();
  state(12, 2);
  poke16(kWork + 68, 8);
  poke16(kWork + 844, 10);
  contacts = {0x200};
  expect_calls({{"func_8002FEA4", {kWork, 128, uint32_t(-4 * 16), 0}}, {"func_8004B414", {kWork}}});
  expect_effect(kWork, {{68, 2, 0}, {70, 2, uint32_t(-4) & 0xFFFF}, {844, 2, 9}});
  call(kLedgeJump, kWork);
  EXPECT_EQ(peek16(kWork + 68), 0u);
}

// ---- attacks, reactions and death ------------------------------------------------

// The throw: after 15 frames the object goes along the heading (32, 16);
// done 8 frames later.
TEST_P(FoeLargeTest, TheThrowLetsGoAfterItsTimer) {
  poke8(kWork + 12, 0x10);
  poke32(kWork + 896, kObject);
  poke8(kObject + 8, 4);
  poke16(kWork + 86, 0x234);
  state(6, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 48}, {844, 2, 14}, {848, 2, 0}});
  call(kThrow, kWork);
  EXPECT_EQ(peek8(kWork + 172), 48u);
  // The frame the timer runs out lets the object go: nothing carried, 7
  // frames more.
  {
    // The frame the timer runs out lets the object go along the heading.
    const std::function<void()> frame = counting(1, 1, {{10, 1, 2}, {12, 1, 0}, {844, 2, 7}});
    EXPECT_EQ(run_while(kThrow, 6, 1, 500,
                        [&] {
                          frame();
                          if (int16_t(peek16(kWork + 844)) < 1)
                            expect_effect(kObject, let_go(0x234, 32, 16));
                        }),
              15);
  }
  EXPECT_EQ(peek8(kObject + 8), 0u);
  EXPECT_EQ(peek16(kObject + 100), 0x234u);
  EXPECT_EQ(words(kObject + 156, 2), (std::vector<uint32_t>{32, 16}));
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(run_while(kThrow, 6, 2, 500, counting(1, 1, {{840, 2, 0x0F}, {844, 2, 0xFFFF}})), 8);
}

// The leap: crouch, then 15 forward with the class's power; touching the
// player (0x2000000) loses power and forward speed at once; landing slides
// to a stop, held back at a ledge.
TEST_P(FoeLargeTest, TheLeapLosesItsPowerOnTouch) {
  state(7, 0);
  const port_test::expected_call map{"func_8004B414", {kWork}};
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 21}, {844, 2, 14}});
  call(kLeap, kWork);
  // The crouch's end: the leap at 15 with the class's power 20, its first
  // airborne frame (timer 14, rising 32 - 4 * 14).
  EXPECT_EQ(run_while(kLeap, 7, 1, 500,
                      counting(1, 1,
                               {{10, 1, 2}, {68, 2, 15}, {70, 2, uint32_t(-24) & 0xFFFF},
                                {172, 1, 24}, {844, 2, 14}, {848, 2, 20}},
                               {{"func_8002FEA4", {kWork, 15 * 16, uint32_t(-24 * 16), 0}}, map})),
            15);
  EXPECT_EQ(peek8(kWork + 172), 24u);
  EXPECT_EQ(peek16(kWork + 848), 20u);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 15u * 16);
  EXPECT_EQ(int32_t(calls_of("func_8002FEA4").back().args[2]), (32 - 56) * 16);
  poke32(kWork + 860, 0x2000000);
  expect_calls({{"func_8002FEA4", {kWork, 0, uint32_t(-20 * 16), 0}}, map});
  expect_effect(kWork, {{68, 2, 0}, {70, 2, uint32_t(-20) & 0xFFFF}, {844, 2, 13}, {848, 2, 0}});
  call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 848), 0u);
  EXPECT_EQ(peek16(kWork + 68), 0u);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 0u);
  poke32(kWork + 860, 0);
  contacts = {0x1000};
  expect_calls({{"func_8002FEA4", {kWork, 0, uint32_t(-16 * 16), 0}}, map});
  expect_effect(kWork, {{10, 1, 3}, {70, 2, uint32_t(-16) & 0xFFFF}, {172, 1, 23}, {844, 2, 15},
                        {848, 2, 0}});
  call(kLeap, kWork);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork + 172), 23u);
  // Sliding: a ledge ahead puts it back at the frame's start, 4 behind on
  // x and z, on the ground of 1000, in both forms.
  poke16(kWork + 68, 5);
  put_halves(kWork + 44, {0x14C, kGround, -0x2BC, 0});
  put_words(kWork + 52, {0x14Cu << 16, uint32_t(kGround) << 16, uint32_t(-0x2BC) << 16, 0});
  ground = kGround + 17;
  expect_calls({{"func_8002FEA4", {kWork, 4 * 16, 0, 0}}, map, {"func_80048E6C", {kWork}}});
  // Sliding on at 4; the ledge puts the place back at the frame's start.
  expect_effect(kWork, {{20, 2, 0x14C}, {22, 2, uint32_t(kGround)}, {24, 2, uint32_t(-0x2BC) & 0xFFFF},
                        {26, 2, 0}, {28, 4, 0x14Cu << 16}, {32, 4, uint32_t(kGround) << 16},
                        {36, 4, uint32_t(-0x2BC) << 16}, {40, 4, 0}, {68, 2, 4}, {844, 2, 14}});
  call(kLeap, kWork);
  EXPECT_EQ(peek16(kWork + 68), 4u);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[1], 4u * 16);
  EXPECT_EQ(peek16(kWork + 20), 0x14Cu);
}

// The flinch: two phases of five frames, blows only flashing meanwhile,
// then done with bit 3 back.
TEST_P(FoeLargeTest, TheFlinchLastsFivePlusFive) {
  poke16(kWork + 840, 0x0E);
  state(9, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 32}, {272, 1, 7}, {840, 2, 0x06}, {844, 2, 8},
                        {848, 2, 0}});
  call(kFlinch, kWork);
  EXPECT_EQ(peek16(kWork + 840), 0x06u);
  EXPECT_EQ(peek8(kWork + 272), 7u);
  int frames = 0;
  // The first phase falls by 2 from 8; at 0 the second begins at 9.
  const auto first_phase = counting(1, 2, {{172, 1, 8}, {272, 1, 6}, {844, 2, 9}});
  while (peek8(kWork + 272) == 7 && frames < 50) {
    first_phase();
    call(kFlinch, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  // The second falls by 2 from 9: below 0 it is done, reactions back.
  EXPECT_EQ(run_while(kFlinch, 9, 1, 500, [this]() {
              const int16_t t = int16_t(peek16(kWork + 844));
              expect_calls({});
              if (t >= 2)
                expect_effect(kWork, {{844, 2, uint16_t(t - 2)}});
              else
                expect_effect(kWork, {{840, 2, 0x0F}, {844, 2, uint16_t(t - 2)}});
            }),
            5);
  EXPECT_EQ(peek16(kWork + 840), 0x0Fu);
}

// The hops: forward 13 and back -11 a frame, the object let go forward or
// behind, blows only flashing until the end; a beaten enemy blinks every
// fourth frame.
TEST_P(FoeLargeTest, HopsCarryTheEnemyAndBlink) {
  struct {
    uint32_t entry;
    int32_t speed;
    uint32_t object_direction;
    uint32_t anim, air_anim, air_timer;
  } cases[] = {{kHopForward, 13, 0x123, 33, 34, 7}, {kHopBack, -11, 0x923, 37, 38, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    import_calls.clear();
    running();
    state(c.entry == kHopForward ? 10 : 11, 0);
    poke16(kWork + 86, 0x1123);
    poke16(kWork + 840, 0x0E);
    poke16(kWork + 110, 0);
    poke8(kWork + 12, 0x10);
    poke32(kWork + 896, kObject);
    std::vector<uint32_t> drawn;
    contacts = std::deque<uint32_t>(60, 0x1000);
    // The frames: the start (object let go, reactions off) and the timer
    // from 4; shoves on its last two counts; the arc from the air timer,
    // rising 8 less a frame, landings ignored while it runs; the blink
    // counter hiding the beaten enemy every fourth frame.
    const port_test::expected_call map{"func_8004B414", {kWork}};
    const auto shove_calls = [&]() -> std::vector<port_test::expected_call> {
      return {{"func_8002FEA4", {kWork, uint32_t(c.speed), uint32_t(-24), 0}}, map};
    };
    const auto air_calls = [&](int32_t rise) -> std::vector<port_test::expected_call> {
      return {{"func_8002FEA4", {kWork, uint32_t(c.speed * 16), uint32_t(rise * 16), 0}}, map};
    };
    const struct {
      std::vector<field_value> fields;
      std::vector<port_test::expected_call> calls;
    } frames[] = {
        {{{0, 1, 3}, {10, 1, 1}, {12, 1, 0}, {68, 2, uint32_t(c.speed) & 0xFFFF},
          {70, 2, uint32_t(-24) & 0xFFFF}, {86, 2, 0x123}, {172, 1, c.anim}, {272, 1, 7},
          {840, 2, 0x06}, {844, 2, 3}, {846, 2, 1}, {848, 2, 0}},
         {}},
        {{{844, 2, 2}, {846, 2, 2}}, {}},
        {{{844, 2, 1}, {846, 2, 3}}, shove_calls()},
        {{{0, 1, 1}, {844, 2, 0}, {846, 2, 0}}, shove_calls()},
        {{{0, 1, 3}, {10, 1, 2}, {70, 2, uint32_t(-16) & 0xFFFF}, {172, 1, c.air_anim},
          {844, 2, c.air_timer - 1}, {846, 2, 1}},
         air_calls(-16)},
        {{{70, 2, uint32_t(-8) & 0xFFFF}, {844, 2, c.air_timer - 2}, {846, 2, 2}}, air_calls(-8)},
        {{{70, 2, 0}, {844, 2, c.air_timer - 3}, {846, 2, 3}}, air_calls(0)},
        {{{0, 1, 1}, {70, 2, 8}, {844, 2, c.air_timer - 4}, {846, 2, 0}}, air_calls(8)},
    };
    for (int i = 0; i < 8; ++i) {
      expect_calls(frames[i].calls);
      expect_effect(kWork, frames[i].fields);
      if (i == 0) expect_effect(kObject, let_go(c.object_direction, 32, 16));
      call(c.entry, kWork);
      drawn.push_back(peek8(kWork) & 2);
    }
    EXPECT_EQ(peek16(kWork + 86), 0x123u);
    EXPECT_EQ(peek16(kObject + 100), c.object_direction);
    EXPECT_EQ(peek16(kWork + 840) & 8, 0u);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{2, 2, 2, 0, 2, 2, 2, 0}));
    const port_test::call_words shove = calls_of("func_8002FEA4")[0].args;
    EXPECT_EQ(int32_t(shove[1]), c.speed);
    EXPECT_EQ(int32_t(shove[2]), -24);
    const port_test::call_words air = calls_of("func_8002FEA4")[2].args;
    EXPECT_EQ(int32_t(air[1]), c.speed * 16);
    EXPECT_EQ(int32_t(air[2]), -16 * 16);
  }
}

// The hops' landing and recovery: a landing counts only once the airborne
// timer is below 1 (forward: animation 35 and 18 frames; back: 39 and 38),
// the forward hop is done 19 frames later with part cell 6 and its
// reactions back (+840 |= 9), the backward hop first plays animation 40
// for 17 frames.
TEST_P(FoeLargeTest, TheHopsLandOnlyAtTheirArcsEndThenRecover) {
  const struct {
    uint32_t entry, sub, land_anim, land_frames;
    int32_t base;
  } hops[] = {{kHopForward, 10, 35, 18, 40}, {kHopBack, 11, 39, 38, 72}};
  for (const auto& c : hops) {
    SCOPED_TRACE(c.sub);
    running();
    poke16(kWork + 110, 3);
    poke16(kWork + 840, 0x06);
    state(c.sub, 2);
    poke16(kWork + 68, 5);
    poke16(kWork + 844, 2);
    contacts = {0x1000};
    const port_test::expected_call map{"func_8004B414", {kWork}};
    // Each frame ends with the blink: drawn (hit points left), the counter
    // one on.
    expect_calls({{"func_8002FEA4", {kWork, 5 * 16, uint32_t((c.base - 16) * 16), 0}}, map});
    expect_effect(kWork, {{0, 1, 3}, {70, 2, uint32_t(c.base - 16) & 0xFFFF}, {844, 2, 1},
                          {846, 2, 1}});
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), 2u) << "timer 1 left: the landing waits";
    EXPECT_EQ(peek_s16(kWork + 70), c.base - 16);
    EXPECT_EQ(peek16(kWork + 68), 5u) << "no wall: the forward speed kept";
    contacts = {0x1000};
    expect_calls({{"func_8002FEA4", {kWork, 5 * 16, uint32_t((c.base - 8) * 16), 0}}, map});
    expect_effect(kWork, {{10, 1, 3}, {70, 2, uint32_t(c.base - 8) & 0xFFFF},
                          {172, 1, c.land_anim}, {844, 2, c.land_frames}, {846, 2, 2}});
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), 3u);
    EXPECT_EQ(peek8(kWork + 172), c.land_anim);
    EXPECT_EQ(peek_s16(kWork + 844), int32_t(c.land_frames));
    EXPECT_EQ(peek_s16(kWork + 70), c.base - 8);
    // The recovery's frames count down with the blink; the last one
    // either recovers (reactions back, part cell 6) or, backward, plays
    // animation 40 for 17 frames first.
    const std::vector<field_value> recovered = {{272, 1, 6}, {840, 2, 0x0F}, {844, 2, 0xFFFF}};
    const auto recovering = [this](std::vector<field_value> end) {
      return [this, end]() {
        const int16_t t = int16_t(peek16(kWork + 844));
        std::vector<field_value> fields = {{846, 2, (peek16(kWork + 846) + 1) & 3}};
        if (t >= 1)
          fields.push_back({844, 2, uint16_t(t - 1)});
        else
          fields.insert(fields.end(), end.begin(), end.end());
        expect_calls({});
        expect_effect(kWork, fields);
      };
    };
    if (c.entry == kHopBack) {
      EXPECT_EQ(run_while(c.entry, c.sub, 3, 500,
                          recovering({{10, 1, 4}, {172, 1, 40}, {844, 2, 16}})),
                int(c.land_frames) + 1);
      EXPECT_EQ(peek8(kWork + 10), 4u);
      EXPECT_EQ(peek8(kWork + 172), 40u);
      EXPECT_EQ(peek_s16(kWork + 844), 16);
      EXPECT_EQ(run_while(c.entry, c.sub, 4, 500, recovering(recovered)), 17);
    } else {
      EXPECT_EQ(run_while(c.entry, c.sub, 3, 500, recovering(recovered)), int(c.land_frames) + 1);
    }
    EXPECT_EQ(peek16(kWork + 840), 0x0Fu);
    EXPECT_EQ(peek8(kWork + 272), 6u);
    EXPECT_EQ(peek8(kWork) & 2, 2u) << "drawn while it has hit points";
  }
}

// The ledge jump's fall recovers in 15 frames (animation 40, part cell 6)
// and is done 38 frames later; the leap's slide ends after its timer
// (animation 35, 18 frames) and is done 19 frames later.
TEST_P(FoeLargeTest, TheLedgeJumpsFallAndTheLeapsSlideRecoverInTime) {
  state(12, 4);
  poke16(kWork + 844, 14);
  poke8(kWork + 272, 7);
  const std::vector<field_value> done = {{840, 2, 0x0F}, {844, 2, 0xFFFF}};
  EXPECT_EQ(run_while(kLedgeJump, 12, 4, 500,
                      counting(1, 1, {{10, 1, 5}, {172, 1, 40}, {272, 1, 6}, {844, 2, 37}})),
            15);
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek8(kWork + 172), 40u);
  EXPECT_EQ(peek8(kWork + 272), 6u);
  EXPECT_EQ(run_while(kLedgeJump, 12, 5, 500, counting(1, 1, done)), 38);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);

  running();
  state(7, 3);
  poke16(kWork + 844, 2);
  poke16(kWork + 68, 1);
  poke16(kWork + 46, uint32_t(kGround));
  // Each sliding frame moves (at 0 once the speed of 1 is lost), meets the
  // map and stands on the ground; the third recovers for 18 frames.
  EXPECT_EQ(run_while(kLeap, 7, 3, 500, [this]() {
              const int16_t t = int16_t(peek16(kWork + 844));
              std::vector<field_value> fields = {{22, 2, uint32_t(kGround)},
                                                 {32, 4, uint32_t(kGround) << 16}};
              if (t == 2) fields.insert(fields.end(), {{68, 2, 0}, {844, 2, 1}});
              if (t == 1) fields.push_back({844, 2, 0});
              if (t == 0) fields.insert(fields.end(), {{10, 1, 4}, {172, 1, 35}, {844, 2, 18}});
              expect_calls(ground_step(0));
              expect_effect(kWork, fields);
            }),
            3);
  EXPECT_EQ(peek8(kWork + 172), 35u);
  EXPECT_EQ(peek_s16(kWork + 844), 18);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>({moves[0].args[1], moves[1].args[1], moves[2].args[1]}),
            (std::vector<uint32_t>{0, 0, 0})) << "1 slid off on the first frame";
  EXPECT_EQ(run_while(kLeap, 7, 4, 500, counting(1, 1, done)), 19);
  EXPECT_EQ(peek16(kWork + 840) & 1, 1u);
}

// A fleeing enemy that no longer notices the player is done at once,
// without moving; the steps the states do not have leave the work alone
// (the pause still ends once the player is noticed).
TEST_P(FoeLargeTest, ThePursuitEndsUnnoticedAndUnknownStepsDoNothing) {
  state(3, 1);
  poke16(kWork + 840, 0x06);
  expect_calls({});
  expect_effect(kWork, {{840, 2, 0x07}});
  call(kFlee, kWork);
  EXPECT_EQ(peek16(kWork + 840), 0x07u);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_TRUE(calls_of("func_80031BEC").empty());

  const struct {
    uint32_t entry, sub, step;
  } cases[] = {{kBusy, 13, 4}, {kThrow, 6, 3}, {kFlinch, 9, 2}, {kDie, 8, 4},
               {kLedgeJump, 12, 6}, {kLeap, 7, 5}, {kRelay, 17, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    import_calls.clear();
    fill_pattern(kWork, 960);
    put_fields(kWork, {{2, 1, 3}, {9, 1, c.sub}, {10, 1, c.step}, {840, 2, 0x06},
                       {860, 4, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({});
    call(c.entry, kWork);
    EXPECT_TRUE(writes_only(kWork, before, {}));
    EXPECT_TRUE(import_calls.empty());
  }
}

// Death: six effects at the body points (fewer with a full pool), the
// burst, bounces starting at -14 and -6, and after the third landing 23
// blinking frames before it is done.
TEST_P(FoeLargeTest, TheDyingBodyBouncesTwice) {
  constexpr uint32_t kFx = 0x800A3B40;
  for (uint32_t free_fx : {6u, 2u}) {
    SCOPED_TRACE(free_fx);
    import_calls.clear();
    running();
    for (uint32_t i = 0; i < 6; ++i) fill_pattern(kFx + 72 * i, 72);
    state(8, 0);
    poke16(kWork + 840, 0x0E);
    poke16(kWork + 110, 0);  // beaten
    // The body points: point i at (0x100 + i, -0x40 - i, 0x200 + i).
    for (uint32_t i = 0; i < 6; ++i)
      put_halves(kWork + 384 + 8 * i, {int(0x100 + i), -int(0x40 + i), int(0x200 + i), 0});
    effects.clear();
    for (uint32_t i = 0; i < free_fx; ++i) effects.push_back(kFx + 72 * i);
    // The start: effects asked for until one is refused, the burst; then the
    // rise's first frame (timer 63, speed (48 - 63) * 2), drawn, the move
    // and the map, raised by 52 and lowered again.
    std::vector<port_test::expected_call> calls;
    for (uint32_t i = 0; i < std::min<uint32_t>(free_fx + 1, 6); ++i)
      calls.push_back({"func_80031618"});
    calls.insert(calls.end(), {{"func_80047148", {kWork, kWork + 384}},
                               {"func_8002FEA4", {kWork, 0, uint32_t(-30 * 16), 0}},
                               {"func_8004B414", {kWork}}});
    expect_calls(calls);
    expect_effect(kWork, {{0, 1, 3}, {10, 1, 1}, {12, 1, 0}, {70, 2, uint32_t(-30) & 0xFFFF},
                          {76, 2, 48}, {78, 2, 64}, {172, 1, 0}, {251, 1, 255}, {259, 1, 255},
                          {263, 1, 255}, {267, 1, 255}, {271, 1, 255}, {840, 2, 0x0C},
                          {844, 2, 63}, {846, 2, 1}});
    // Each effect handed out: common class 131, flags 3, at its body point.
    for (uint32_t i = 0; i < free_fx; ++i)
      expect_effect(kFx + 72 * i,
                    joined(as_handed(false), {{0, 1, 3}, {2, 1, 131}, {28, 2, 0x100 + i},
                                              {30, 2, uint32_t(-int32_t(0x40 + i)) & 0xFFFF},
                                              {32, 2, 0x200 + i}}));
    call(kDie, kWork);
    for (uint32_t i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const uint32_t fx = kFx + 72 * i;
      if (i < free_fx) {
        EXPECT_EQ(peek8(fx), 3u);
        EXPECT_EQ(peek8(fx + 2), 131u);
        expect_svector(fx + 28, int32_t(0x100 + i), -int32_t(0x40 + i), int32_t(0x200 + i));
      } else {
        EXPECT_TRUE(pattern_except(fx, 72, {})) << "not handed out";
      }
    }
    EXPECT_EQ(calls_of("func_80031618").size(), std::min<size_t>(free_fx + 1, 6));
    EXPECT_EQ(calls_of("func_80047148")[0].args[1], kWork + 384);
    EXPECT_EQ(peek16(kWork + 840), 0x0Cu);
    for (uint32_t cell : {251u, 259u, 263u, 267u, 271u}) EXPECT_EQ(peek8(kWork + cell), 255u);
  }
  // The flight: landings on the frames the test chooses.
  std::vector<int32_t> starts;
  int frames = 0, landings = 0, blinking = 0;
  bool landed = false;
  while (!(peek16(kWork + 840) & 1) && frames < 400) {
    const bool land = peek8(kWork + 10) == 2 && landings < 3;
    contacts = {land ? 0x1000u : 0u};
    if (peek8(kWork + 10) == 3) ++blinking;
    {
      // The frame's whole effect: the rise's count (speed (+76 - t) * 2,
      // step 2 once it runs out), then the move at that speed with the blink
      // of a beaten body; a landing bounces at half height and time, the
      // third waits 22 frames; after it the body blinks every frame.
      const uint32_t step = peek8(kWork + 10), flags = peek8(kWork), c = peek16(kWork + 846);
      const int16_t t = int16_t(peek16(kWork + 844));
      std::map<uint32_t, field_value> f;
      const auto put = [&f](uint32_t at, uint32_t width, uint32_t value) {
        f[at] = {at, width, value};
      };
      std::vector<port_test::expected_call> calls;
      if (step == 3) {
        put(0, 1, flags ^ 2);
        put(844, 2, uint16_t(t - 1));
        if (t - 1 < 0) put(840, 2, peek16(kWork + 840) | 1);
      } else {
        int32_t speed = peek_s16(kWork + 70);
        if (step == 1) {
          put(844, 2, uint16_t(t - 1));
          if (t - 1 < 1) {
            put(10, 1, 2);
          } else {
            speed = (peek_s16(kWork + 76) - (t - 1)) * 2;
            put(70, 2, uint32_t(speed) & 0xFFFF);
          }
        }
        uint32_t drawn = flags | 2;
        if ((c & 3) == 3) drawn &= ~2u;  // no hit points left
        put(846, 2, (c + 1) & 3);
        calls = {{"func_8002FEA4", {kWork, 0, uint32_t(speed * 16), 0}},
                 {"func_8004B414", {kWork}}};
        if (land) {
          const uint32_t n = peek8(kWork + 11);
          put(11, 1, n + 1);
          if (n == 2) {
            put(10, 1, 3);
            put(844, 2, 22);
          } else {
            const uint32_t height = peek16(kWork + 76) >> 1, time = peek16(kWork + 78) >> 1;
            put(10, 1, 1);
            put(76, 2, height);
            put(78, 2, time);
            put(844, 2, time);
            drawn |= 2;
          }
        }
        put(0, 1, drawn);
      }
      std::vector<field_value> fields;
      for (const auto& e : f) fields.push_back(e.second);
      expect_calls(calls);
      expect_effect(kWork, fields);
    }
    call(kDie, kWork);
    if (landed) starts.push_back(peek_s16(kWork + 70));
    landed = land && peek8(kWork + 10) == 1;
    if (land) ++landings;
    ++frames;
  }
  EXPECT_EQ(landings, 3);
  EXPECT_EQ(blinking, 23);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_EQ(starts[0], -14);
  EXPECT_EQ(starts[1], -6);
  EXPECT_EQ(peek16(kWork + 76), 12u);
  EXPECT_EQ(peek16(kWork + 78), 16u);
}

// ---- pop-ups ---------------------------------------------------------------------

// The hidden state: a rise lifts the whole-unit height 32 in 8 frames, a
// sinking lowers it 64; the 16.16 height stays.
TEST_P(FoeLargeTest, HiddenRisesAndSinksOnlyTheHeight) {
  poke16(kWork + 22, 500);
  poke32(kWork + 32, 0x12345678);
  state(15, 1);
  // Each frame's whole effect: the 16-bit height moves by `by` while the
  // timer runs; the step's first frame and the one that finds the timer
  // out as the table gives them.
  const auto hidden_frame = [this]() {
    const uint32_t step = peek8(kWork + 10), y = peek16(kWork + 22), flags = peek8(kWork);
    const int16_t t = int16_t(peek16(kWork + 844));
    expect_calls({});
    if (step == 1)
      expect_effect(kWork, {{0, 1, flags | 2}, {10, 1, 2}, {22, 2, (y - 4) & 0xFFFF},
                            {172, 1, 17}, {267, 1, 255}, {271, 1, 255}, {844, 2, 7},
                            {848, 2, 0}});
    else if (step == 4)
      expect_effect(kWork, {{10, 1, 5}, {22, 2, (y + 8) & 0xFFFF}, {172, 1, 17}, {844, 2, 7}});
    else if (t >= 1)
      expect_effect(kWork, {{22, 2, (step == 2 ? y - 4 : y + 8) & 0xFFFF},
                            {844, 2, uint16_t(t - 1)}});
    else if (step == 2)
      expect_effect(kWork, {{10, 1, 3}, {172, 1, 10}, {844, 2, 0xFFFF}});
    else
      expect_effect(kWork, {{0, 1, flags & ~2u}, {10, 1, 6}, {844, 2, 0xFFFF}});
  };
  while (peek8(kWork + 10) != 3) {
    hidden_frame();
    call(kHidden, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 22), 500 - 32);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kHidden, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), 500 - 32) << "step 3 waits";
  poke8(kWork + 10, 4);
  while (peek8(kWork + 10) != 6) {
    hidden_frame();
    call(kHidden, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 22), 500 + 32);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  EXPECT_EQ(peek32(kWork + 32), 0x12345678u);
}

// The thrower rises 60 turning at most 64 a frame, throws on its 16th
// frame (24, 8), sinks 64 and ends hidden with +13 = 1; without a free
// work it goes straight back.
TEST_P(FoeLargeTest, ThePopupThrowsOnItsSixteenthFrame) {
  poke8(kWork, 0x01);  // hidden: not drawn
  poke16(kWork + 22, 500);
  state(16, 0);
  turn = 64;
  int frames = 0;
  // The rising move's whole effect on the work: turned by 64, both heights
  // 4 higher.
  const auto rising = [this](std::vector<field_value> fields, std::vector<field_value> object_fields) {
    const uint32_t y = (peek16(kWork + 22) - 4) & 0xFFFF;
    fields.insert(fields.end(), {{22, 2, y}, {32, 4, y << 16},
                                 {86, 2, (peek16(kWork + 86) + 64) & 0xFFF}});
    expect_calls({{"func_80031BEC", {kWork + 20, 0x800B51C4, peek16(kWork + 86), 64}}});
    expect_effect(kWork, fields);
    // The object placed 100 above the risen pop-up.
    expect_effect(kObject, joined(object_fields, carried(0x150, int16_t(y), -0x2C0)));
  };
  while (peek8(kObject + 8) != 0 || frames == 0) {
    const int16_t t = int16_t(peek16(kWork + 844));
    if (frames == 0) {
      rising({{0, 1, 3}, {10, 1, 1}, {13, 1, 0}, {172, 1, 48}, {267, 1, 255}, {271, 1, 255},
              {844, 2, 14}, {848, 2, 0}, {896, 4, kObject}},
             made_object());
      // The object asked for first.
      std::vector<port_test::expected_call> calls = {{"func_80031518"}};
      calls.push_back({"func_80031BEC", {kWork + 20, 0x800B51C4, 0, 64}});
      expect_calls(calls);
    } else if (t >= 1) {
      rising({{844, 2, uint16_t(t - 1)}}, {});
    } else {
      // The throw along the heading (24, 8): nothing carried, 7 frames to
      // wait.
      expect_calls({});
      expect_effect(kWork, {{10, 1, 2}, {12, 1, 0}, {844, 2, 7}});
      expect_effect(kObject, let_go(15 * 64, 24, 8));
    }
    call(kPopup, kWork);
    ++frames;
    if (frames > 40) break;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(peek_s16(kWork + 22), 500 - 60);
  EXPECT_EQ(peek16(kWork + 86), 15u * 64);
  EXPECT_EQ(peek16(kObject + 100), 15u * 64);
  EXPECT_EQ(words(kObject + 156, 2), (std::vector<uint32_t>{24, 8}));
  EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 64u);
  while (peek8(kWork + 9) == 16 && frames < 60) {
    sinking_frame();
    call(kPopup, kWork);
    ++frames;
  }
  EXPECT_EQ(peek8(kWork + 9), 15u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork) & 2, 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 500 + 4);

  running();
  state(16, 0);
  object = 0;
  expect_calls({{"func_80031518"}});
  expect_effect(kWork, {{9, 1, 15}, {10, 2, 0}, {13, 1, 1}, {896, 4, 0}});
  call(kPopup, kWork);
  EXPECT_EQ(peek8(kWork + 9), 15u);
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek_s16(kWork + 22), kGround) << "it does not rise";
}

// The relay: the shared object held 80 above, then thrown to 320 above the
// partner's first body point at speed 24, the partner's table entry
// losing bit 0x40 of its +15.
TEST_P(FoeLargeTest, TheRelayThrowsToItsPartner) {
  constexpr uint32_t kEntry = 0x8009F888;
  // The relay throws the stage's relay object to a partner of the relay table.
  also_writes_works_listed(kRelayObject, 1);
  also_writes_works_listed(kRelayWorks, 6);
  poke32(kRelayObject, kObject);
  poke8(kWork + 14, 2);
  poke32(kRelayWorks + 8, kPartner);
  poke8(kPartner + 13, 5);
  poke32(kRelayWorks + 20, kEntry);
  poke8(kEntry + 15, 0xFF);
  put_words(kPartner + 384, {0x01F40064, 0x00000258});
  poke8(kWork, 0x01);  // hidden: not drawn
  poke16(kWork + 22, 500);
  state(17, 0);
  // Each holding frame turns toward the partner (by 0 here) and rises by 4.
  const auto holding = [this](std::vector<field_value> fields, std::vector<field_value> object_fields) {
    const uint32_t y = (peek16(kWork + 22) - 4) & 0xFFFF;
    fields.insert(fields.end(), {{22, 2, y}, {32, 4, y << 16}, {86, 2, 0}});
    expect_calls({{"func_80031BEC", {kWork + 20, kPartner + 20, 0, 64}}});
    expect_effect(kWork, fields);
    // The shared object held 80 above the risen pop-up with its heading.
    expect_effect(kObject,
                  joined(joined(object_fields, carried(0x150, int16_t(y), -0x2C0, 80)), {{86, 2, 0}}));
  };
  holding({{0, 1, 3}, {10, 1, 1}, {13, 1, 0}, {172, 1, 48}, {267, 1, 255}, {271, 1, 255},
           {844, 2, 14}, {848, 2, 0}},
          {{9, 1, 5}, {10, 2, 0}});
  call(kRelay, kWork);
  EXPECT_EQ(peek8(kObject + 9), 5u);
  expect_svector(kObject + 20, 0x150, 500 - 4 - 80, -0x2C0);
  while (peek8(kObject + 9) == 5) {
    const int16_t t = int16_t(peek16(kWork + 844));
    if (t >= 1) {
      holding({{844, 2, uint16_t(t - 1)}}, {});
    } else {
      // The throw toward the partner at 24, and the wait's first count: the
      // object flying (behaviour 2), the partner's target point 320 above
      // its first body point, the partner's table entry losing bit 0x40 of
      // its +15.
      expect_calls({{"func_80030934", {kObject, kPartner, 24, 0}}});
      expect_effect(kWork, {{10, 1, 2}, {12, 1, 0}, {844, 2, 7}});
      expect_effect(kObject, {{9, 1, 2}, {10, 2, 0}});
      expect_effect(kPartner, {{196, 2, 100}, {198, 2, 500 - 320}, {200, 2, 600}, {202, 2, 0}});
      expect_effect(kEntry, {{15, 1, 0xBF}});
    }
    call(kRelay, kWork);
  }
  EXPECT_EQ(peek8(kObject + 9), 2u);
  EXPECT_EQ(peek16(kObject + 10), 0u);
  expect_svector(kPartner + 196, 100, 500 - 320, 600);
  const port_test::call_words t = calls_of("func_80030934")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4), (std::vector<uint32_t>{kObject, kPartner, 24, 0}));
  EXPECT_EQ(peek8(kEntry + 15), 0xBFu);
  while (peek8(kWork + 9) == 17) {
    sinking_frame();
    call(kRelay, kWork);
  }
  EXPECT_EQ(peek8(kWork + 13), 1u);
}

// ---- the plain timed states ------------------------------------------------------

// Standing: animation 0 and 119 frames on the first step, then the count
// down to below 0 and done; walking and dashing move on their first step
// and every running frame (walk: animation 1, 89 frames, turning by +102,
// 48 ahead; dash: animation 10, 14 frames, 128 ahead, no turning) and are
// done without a move once the time is over; turning: animation 1, the
// power +848 cleared, then each frame the count and the turn by +102 until
// done. Steps past 1 do nothing in the first three (the turn's later steps
// are left out: the copies are not yet known to agree on them).
TEST_P(FoeLargeTest, TheTimedStatesCountTheirFramesAndAreDone) {
  const struct {
    const char* what;
    uint32_t entry, step;
    int16_t timer;
    uint32_t anim;       // 0xFF: none requested
    uint32_t step_after;
    int16_t timer_after;
    int32_t heading_after;
    int32_t forward;     // -1: no move
    bool done;
  } cases[] = {
      {"idle, first", cp.idle, 0, 50, 0, 1, 119, 4000, -1, false},
      {"idle, counting", cp.idle, 1, 3, 0xFF, 1, 2, 4000, -1, false},
      {"idle, over", cp.idle, 1, 0, 0xFF, 1, -1, 4000, -1, true},
      {"idle, step 2", cp.idle, 2, 3, 0xFF, 2, 3, 4000, -1, false},
      {"walk, first", cp.walk, 0, 50, 1, 1, 89, (4000 + 130) & 0xFFF, 48, false},
      {"walk, counting", cp.walk, 1, 3, 0xFF, 1, 2, (4000 + 130) & 0xFFF, 48, false},
      {"walk, over", cp.walk, 1, 0, 0xFF, 1, -1, 4000, -1, true},
      {"walk, step 2", cp.walk, 2, 3, 0xFF, 2, 3, 4000, -1, false},
      {"dash, first", cp.dash, 0, 50, 10, 1, 14, 4000, 128, false},
      {"dash, counting", cp.dash, 1, 3, 0xFF, 1, 2, 4000, 128, false},
      {"dash, over", cp.dash, 1, 0, 0xFF, 1, -1, 4000, -1, true},
      {"dash, step 2", cp.dash, 2, 3, 0xFF, 2, 3, 4000, -1, false},
      {"turn, first", cp.turn, 0, 3, 1, 1, 2, (4000 + 130) & 0xFFF, -1, false},
      {"turn, over", cp.turn, 1, 0, 0xFF, 1, -1, 4000, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    running();
    put_svector(kWork + 20, -2200, kGround, 3100);
    put_svector(kWork + 44, -2200, kGround, 3100);
    poke16(kWork + 840, 0x0010);
    poke16(kWork + 848, 0x1234);
    poke8(kWork + 172, 0x33);
    poke16(kWork + 86, 4000);
    poke16(kWork + 102, 130);
    poke16(kWork + 844, uint16_t(c.timer));
    state(1, c.step);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {
        {10, 1, c.step_after},
        {86, 2, uint32_t(c.heading_after)},
        {172, 1, c.anim == 0xFF ? 0x33u : c.anim},
        {840, 2, c.done ? 0x11u : 0x10u},
        {844, 2, uint16_t(c.timer_after)},
        {848, 2, c.entry == cp.turn && c.step == 0 ? 0u : 0x1234u}};
    if (c.forward >= 0) {
      calls = ground_step(uint32_t(c.forward));
      fields.insert(fields.end(), {{22, 2, uint32_t(kGround)}, {32, 4, uint32_t(kGround) << 16}});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek_s16(kWork + 844), c.timer_after);
    EXPECT_EQ(peek8(kWork + 172), c.anim == 0xFF ? 0x33u : c.anim);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek16(kWork + 840) & 1, c.done ? 1u : 0u);
    const auto moves = calls_of("func_8002FEA4");
    if (c.forward < 0) {
      EXPECT_TRUE(moves.empty());
    } else {
      ASSERT_EQ(moves.size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>(moves[0].args.w, moves[0].args.w + 4),
                (std::vector<uint32_t>{kWork, uint32_t(c.forward), 0, 0}));
    }
    EXPECT_EQ(peek16(kWork + 848), c.entry == cp.turn && c.step == 0 ? 0u : 0x1234u);
  }
}

// Facing: the first step sets animation 1 and clears the power; a calm
// variant (+3 below 2) with nothing carried turns away from the player
// (the player's position first), others toward it; a turn of 0 is done.
TEST_P(FoeLargeTest, FacingTurnsTowardOrAwayUntilReached) {
  const struct {
    const char* what;
    uint32_t variant, carrying, step, turn;
    bool away, done;
    int32_t heading_after;
  } cases[] = {
      {"calm, turning away", 1, 0x00, 0, 40, true, false, 4040 & 0xFFF},
      {"calm and carrying", 1, 0x10, 1, 40, false, false, 4040 & 0xFFF},
      {"fierce", 2, 0x00, 1, uint32_t(-60), false, false, 3940},
      {"facing reached", 2, 0x00, 1, 0, false, true, 4000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    running();
    poke8(kWork + 3, c.variant);
    poke8(kWork + 12, c.carrying);
    put_svector(kWork + 20, -2200, kGround, 3100);
    poke16(kWork + 840, 0x0010);
    poke16(kWork + 848, 0x1234);
    poke16(kWork + 86, 4000);
    poke16(kWork + 102, 24);
    state(5, c.step);
    turn = c.turn;
    expect_calls({c.away ? port_test::expected_call{"func_80031BEC",
                                                    {0x800B51C4, kWork + 20, 4000, 24}}
                         : port_test::expected_call{"func_80031BEC",
                                                    {kWork + 20, 0x800B51C4, 4000, 24}}});
    std::vector<field_value> fields = {{10, 1, 1},
                                       {86, 2, uint32_t(c.heading_after)},
                                       {840, 2, c.done ? 0x11u : 0x10u},
                                       {848, 2, c.step == 0 ? 0u : 0x1234u}};
    if (c.step == 0) fields.push_back({172, 1, 1});
    expect_effect(kWork, fields);
    call(cp.face, kWork);
    EXPECT_EQ(peek8(kWork + 10), 1u);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek16(kWork + 840) & 1, c.done ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 848), c.step == 0 ? 0u : 0x1234u);
    const port_test::call_words t = calls_of("func_80031BEC").at(0).args;
    EXPECT_EQ(std::vector<uint32_t>(t.w, t.w + 4),
              c.away ? (std::vector<uint32_t>{0x800B51C4, kWork + 20, 4000, 24})
                     : (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 4000, 24}));
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, FoeLargeTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<large_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace foe_large_test
