// The field grunt on each stage's copy of it (synthetic image loaded), its
// behaviour table seeded with the copy's own routines: the set-up by
// variant, hits and their sounds, the frame's bookkeeping and release, the
// jump and leap arcs frame by frame, the fall with its landings and
// explosions, the smoke of the lying body, fleeing and waiting, the damage
// handler's own entry and the release. Every case runs on every copy (05,
// 06, 0A, 0C, 10, 11), its routines and tables taken from the copy's row;
// stage 06's own fall keeps its cases in its stage's tests.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace foe_grunt_test {

namespace {

using port_test::expected_call;

constexpr uint32_t kGrunt = 0x8009F108;  // 960-byte pool, slot 0
constexpr uint32_t kWork960Mask = 0x800987E8;
constexpr uint32_t kWork960Pending = 0x8009880C;
constexpr uint32_t kWork72 = 0x800A3B40;
constexpr uint32_t kWork72Mask = 0x80098838;
constexpr uint32_t kClassRecords = 0x80098844;
constexpr uint32_t kClassTable = 0x80150000;
constexpr uint32_t kClassRecord = 0x80150100;
constexpr uint32_t kClass = 7;

// One stage's copy of the grunt: its module, its routines and its tables.
struct grunt_copy {
  const char* name;
  const port::module_def* module;
  uint32_t init, main, wait, jump, leap_back, fall, flee;
  uint32_t behaviours, animations, smoke_clock, smoke_joints, debris_joints;
  // The damage handler's own entry (reporting 1) and the release to the
  // pool; 0 where the copy has none.
  uint32_t damage, release;
  // Stage 06 has the city's own fall (its smoke row steps only while fewer
  // than three explosions have happened), whose cases are the stage's own.
  bool city_fall;
};

const grunt_copy kCopies[] = {
    {"stage05", &q5_st05::kModule, 0x8010A860, 0x8010A9EC, 0x8010AC90, 0x8010ACFC, 0x8010AECC,
     0x8010B0C4, 0x8010B438, 0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130AEC, 0, 0},
    {"stage06", &q5_st06::kModule, 0x80108394, 0x80108520, 0x801087C4, 0x80108830, 0x80108A00,
     0x80108BF8, 0x80108F6C, 0x80124964, 0x80124978, 0x80124984, 0x80124988, 0x80124998,
     0x801090F0, 0x801087A4, true},
    {"stage0a", &q5_st0a::kModule, 0x80101DF4, 0x80101F80, 0x80102224, 0x80102290, 0x80102460,
     0x80102658, 0x801029CC, 0x80115900, 0x80115914, 0x80115920, 0x80115924, 0x80115934, 0,
     0x80102204},
    {"stage0c", &q5_st0c::kModule, 0x80101D04, 0x80101E90, 0x80102134, 0x801021A0, 0x80102370,
     0x80102568, 0x801028DC, 0x8010CE80, 0x8010CE94, 0x8010CEA0, 0x8010CEA4, 0x8010CEB4,
     0x80102A60, 0x80102114},
    {"stage10", &q5_st10::kModule, 0x80101384, 0x80101510, 0x801017B4, 0x80101820, 0x801019F0,
     0x80101BE8, 0x80101F5C, 0x80113E90, 0x80113EA4, 0x80113EB0, 0x80113EB4, 0x80113EC4,
     0x801020E0, 0x80101794},
    {"stage11", &q5_st11::kModule, 0x80100640, 0x801007CC, 0x80100A70, 0x80100ADC, 0x80100CAC,
     0x80100EA4, 0x80101218, 0x80109C28, 0x80109C3C, 0x80109C48, 0x80109C4C, 0x80109C5C,
     0x8010139C, 0x80100A50},
};

// Flags +840.
constexpr uint32_t kReturn = 0x001, kBody = 0x002, kVulnerable = 0x004, kStaggers = 0x008;
constexpr uint32_t kSignal = 0x010, kFalling = 0x020, kLanded = 0x040, kLandedBefore = 0x080;
constexpr uint32_t kAwake = 0x100;
constexpr uint32_t kAlert = kAwake | kStaggers | kVulnerable | kBody;  // 270

struct move {
  int32_t speed, vertical;
  bool operator==(const move& o) const { return speed == o.speed && vertical == o.vertical; }
};
std::ostream& operator<<(std::ostream& os, const move& m) {
  return os << "(" << m.speed << ", " << m.vertical << ")";
}

class FoeGruntTest : public port_test::StageLibraryTest,
                     public testing::WithParamInterface<grunt_copy> {
 protected:
  FoeGruntTest() : StageLibraryTest({GetParam().module}), row(GetParam()) {
    load(row.module);
    empty_sound_queue();
    poke32(kClassRecords, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    poke8(kClassRecord + 24, 20);  // starting hit points
    poke8(kClassRecord + 25, 10);  // stagger threshold
    put_words(row.behaviours, {row.wait, row.jump, row.leap_back, row.fall, row.flee});
    put_words(row.debris_joints, {0x01070502});
    for (uint32_t j = 0; j < 10; ++j) put_svector(kGrunt + 384 + 8 * j, 100 + j, -200 - j, 300 + j);
    for (const char* r : {"func_80032488", "func_800322A8", "func_8002C8CC", "func_800341BC",
                          "func_8002F9C4", "func_80036478", "func_80047228"})
      answer_import(r, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      moves.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
      return 0u;
    });
    answer_import("func_8004B414", [this](const port_test::import_call&) {
      if (contacts.empty()) return 0u;
      const uint32_t r = contacts.front();
      contacts.pop_front();
      return r;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return attacker; });
    answer_import("abs", [](const port_test::import_call& c) {
      return int32_t(c.args[0]) < 0 ? 0u - c.args[0] : c.args[0];
    });
  }

  // A running grunt of class 7 at (1000, 0, 2000) facing 1000: alive,
  // drawn, in the given behaviour, with 20 hit points.
  void grunt(uint32_t behaviour, uint32_t flags) {
    fill(kGrunt, 960, 0);
    poke32(kWork960Mask, 0x80000000);
    poke32(kWork960Pending, 0);
    put_words(kGrunt, {0x00070003, 0, 0x00000001 | behaviour << 8});
    put_svector(kGrunt + 20, 1000, 0, 2000);
    poke16(kGrunt + 86, 1000);
    poke16(kGrunt + 110, 20);
    poke16(kGrunt + 178, 20);
    poke16(kGrunt + 840, flags);
    poke16(kGrunt + 894, 100);
    for (uint32_t j = 0; j < 10; ++j) put_svector(kGrunt + 384 + 8 * j, 100 + j, -200 - j, 300 + j);
  }
  // Frames of one behaviour routine called directly.
  void frames(uint32_t entry, int n) {
    for (int i = 0; i < n; ++i) call(entry, kGrunt);
  }
  // What the frame routine writes around its behaviour on the grunt as it
  // stands: the positions and the rotation kept (+20 to +44, +28 to +52,
  // +36 to +60, +84 to +92), the previous animation, the plain colour, the
  // random word, the stagger sum and the life timer counted down, and (while
  // it is a live body) its body point 40 above its position. `changes`
  // follow, each replacing a field at the same offset.
  std::vector<field_value> frame_fields(std::vector<field_value> changes, bool live = true) {
    std::vector<field_value> f;
    for (const auto& [from, to] : {std::pair<uint32_t, uint32_t>{20, 44}, {28, 52}, {36, 60}, {84, 92}})
      for (uint32_t i = 0; i < 8; ++i) f.push_back({to + i, 1, peek8(kGrunt + from + i)});
    f.push_back({173, 1, peek8(kGrunt + 172)});
    f.push_back({350, 2, 0x4210});
    f.push_back({842, 2, random & 0xFFFF});
    const uint32_t stagger = peek16(kGrunt + 850), timer = peek16(kGrunt + 894);
    f.push_back({850, 2, stagger ? stagger - 1 : 0});
    f.push_back({894, 2, timer ? timer - 1 : 0});
    if (live && (peek8(kGrunt) & 1) && (peek16(kGrunt + 840) & kBody)) {
      f.push_back({852, 2, peek16(kGrunt + 20)});
      f.push_back({854, 2, (peek16(kGrunt + 22) - 40) & 0xFFFF});
      f.push_back({856, 2, peek16(kGrunt + 24)});
      f.push_back({858, 2, peek16(kGrunt + 26)});
    }
    for (const field_value& c : changes) {
      bool replaced = false;
      for (field_value& g : f)
        if (g.offset == c.offset && g.width == c.width) g = c, replaced = true;
      if (!replaced) f.push_back(c);
    }
    return f;
  }
  // The frame routine's calls: the random word, `before` (its damage), the
  // behaviour's routine, the animation tick, the shadow and the body volume.
  // A released grunt (`released`) ticks its animation but has no shadow or
  // body.
  std::vector<expected_call> frame_calls(std::vector<expected_call> before = {},
                                         bool released = false) {
    std::vector<expected_call> out = {{"rand"}};
    out.insert(out.end(), before.begin(), before.end());
    out.push_back({0x801E0100u, {kGrunt}});
    if (released) out.push_back({"func_80031824", {kGrunt}});
    out.push_back({"func_80032488", {kGrunt}});
    if (released) return out;
    out.push_back({"func_8002C8CC", {kGrunt, 48, 512, 0}});
    out.push_back({"func_800341BC", {kGrunt + 852, 40, 0, 0x8000, 0, kGrunt + 860, 0x4000000,
                                     0x800000, 128}});
    return out;
  }
  // One frame of a behaviour routine called directly, its calls and its
  // whole effect stated.
  void step_frame(uint32_t entry, std::vector<expected_call> calls, std::vector<field_value> fields) {
    expect_calls(std::move(calls));
    expect_effect(kGrunt, std::move(fields));
    call(entry, kGrunt);
  }
  // A move by (forward, vertical) and the map step after it.
  static std::vector<expected_call> move_calls(int32_t forward, int32_t vertical) {
    return {{"func_8002FEA4", {kGrunt, uint32_t(forward), uint32_t(vertical), 0}},
            {"func_8004B414", {kGrunt}}};
  }
  static uint32_t half(int32_t v) { return uint32_t(v) & 0xFFFF; }
  static std::vector<expected_call> join(std::vector<expected_call> a, const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static expected_call sound(uint32_t id) { return {"Sound_call2", {id, kGrunt + 20}}; }
  // The k-th 72-byte work of a debris or smoke chain: as the allocator
  // hands it out (class 0, run flags 3, the header words cleared), then its
  // flags and class halfword (899 debris, 131 smoke) at joint j, seeded at
  // (100 + j, -200 - j, 300 + j), lowered by 12 k.
  static std::vector<field_value> chain_fx(uint32_t flags, uint32_t cls, uint32_t j, uint32_t k) {
    return {{2, 2, 0},   {4, 4, 0x00030000}, {8, 4, 0},
            {12, 4, 0},  {16, 4, 0},         {0, 1, flags},
            {2, 2, cls}, {28, 2, 100 + j},   {30, 2, half(-200 - int32_t(j) - 12 * int32_t(k))},
            {32, 2, 300 + j}};
  }

  uint32_t u8(uint32_t off) { return peek8(kGrunt + off); }
  int32_t s16(uint32_t off) { return peek_s16(kGrunt + off); }
  uint32_t flags() { return peek16(kGrunt + 840); }
  uint32_t step() { return u8(10); }

  const grunt_copy& row;
  std::vector<std::string> order;
  std::vector<move> moves;
  std::deque<uint32_t> contacts;
  uint32_t random = 1;
  uint32_t ground = 0;
  uint32_t turn = 0;
  uint32_t attacker = 0;
};

// ---- set-up ----------------------------------------------------------------------

// Variants 0, 1 and 2 start in wait, leap back (asleep) and fall; any other
// variant stays in mode 0 to be set up again.
TEST_P(FoeGruntTest, TheSetUpPicksTheFirstBehaviourByVariant) {
  struct {
    uint32_t variant;
    uint32_t state_word;
    uint32_t flags;
    bool animation;
  } cases[] = {
      {0, 0x00000001, 270, true},
      {1, 0x00000201, 270 & ~kAwake, true},
      {2, 0x00000301, 270, true},
      {3, 0x05030000, 270, false},
  };
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant);
    order.clear();
    import_calls.clear();
    grunt(0, 0);
    poke8(kGrunt + 3, c.variant);
    put_words(kGrunt + 8, {0x05030000});  // behaviour 0, step 3, sub-counter 5
    fill(kGrunt + 844, 8, 0xEE);
    fill(kGrunt + 860, 8, 0x00);  // no hit this frame
    poke16(kGrunt + 892, 2);
    poke16(kGrunt + 894, 0);
    std::vector<expected_call> setup = {{"func_8002F9C4", {kGrunt, 0}},
                                        {"func_80036478", {kGrunt + 876, 0, uint32_t(-96)}}};
    if (c.animation) setup.push_back({"func_800322A8", {kGrunt, 0, 0}});
    std::vector<expected_call> calls = frame_calls();
    calls.insert(calls.begin(), setup.begin(), setup.end());
    expect_calls(calls);
    // The set-up's fields, then the first frame's (the life timer 300
    // counted down once).
    expect_effect(kGrunt, frame_fields({{0, 1, 3},       {8, 4, c.state_word}, {16, 4, 0},
                                        {68, 4, 0},      {72, 4, 0},           {84, 2, 0},
                                        {88, 2, 0},      {100, 2, 0},          {110, 2, 20},
                                        {120, 4, row.animations},              {176, 2, 20},
                                        {178, 2, 20},    {344, 2, 512},        {346, 2, 512},
                                        {348, 2, 512},   {840, 2, c.flags},    {844, 4, 0},
                                        {848, 2, 0},     {850, 2, 0},          {860, 4, 0},
                                        {864, 4, 0},     {892, 2, 0},          {894, 2, 299},
                                        // the body point, 40 above (1000, 0, 2000)
                                        {852, 2, 1000},  {854, 2, 0xFFD8},     {856, 2, 2000},
                                        {858, 2, 0}}));
    EXPECT_EQ(call(row.init, kGrunt), 0u);
    EXPECT_EQ(peek32(kGrunt + 8), c.state_word);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(std::vector<int32_t>({s16(110), s16(176), s16(178)}), (std::vector<int32_t>{20, 20, 20}));
    EXPECT_EQ(peek32(kGrunt + 120), row.animations);
    EXPECT_EQ(s16(894), 299) << "300, counted down once by the first frame";
    EXPECT_EQ(s16(892), 0);
    EXPECT_EQ(std::vector<uint32_t>({peek16(kGrunt + 344), peek16(kGrunt + 346), peek16(kGrunt + 348)}),
              (std::vector<uint32_t>{512, 512, 512}));
    const std::vector<port_test::import_call> receivers = calls_of("func_80036478");
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers[0].args[0], kGrunt + 876);
    EXPECT_EQ(receivers[0].args[1], 0u);
    EXPECT_EQ(receivers[0].args[2], uint32_t(-96));
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    const std::vector<port_test::import_call> anims = calls_of("func_800322A8");
    ASSERT_EQ(anims.size(), c.animation ? 1u : 0u);
    if (c.animation) {
      EXPECT_EQ(anims[0].args[1], 0u);
      EXPECT_EQ(anims[0].args[2], 0u);
    }
    EXPECT_EQ(calls_of("rand").size(), 1u) << "the first frame ran";
  }
}

// ---- hits --------------------------------------------------------------------------

struct hit_case {
  const char* what;
  uint32_t flags;
  uint32_t stagger;
  uint32_t hit;
  uint32_t attacker;
  std::vector<uint32_t> sounds;
  int32_t life;
  uint32_t behaviour;
  uint32_t step;  // after the frame (the behaviour table is seeded with a recorder)
  uint32_t colour;
  int32_t heading;
  uint32_t stagger_after;  // after the frame's count-down
};

TEST_P(FoeGruntTest, AHitLosesHitPointsStaggersKnocksBackOrIsRefused) {
  const hit_case cases[] = {
      {"no kind bits", kAlert, 0, 0x00000005, 0, {163}, 20, 4, 2, 0x4210, 1000, 0},
      {"no amount", kAlert, 0, 0x38000000, 0, {}, 20, 4, 2, 0x4210, 1000, 0},
      {"below the threshold", kAlert, 0, 0x08000003, 0, {}, 17, 4, 0, 0x7FFF, 1000, 2},
      {"at the threshold, in front", kAlert, 7, 0x10000003, 0x0300, {162}, 17, 2, 0, 0x7FFF,
       0x0B00, 0},
      {"at the threshold, behind", kAlert, 7, 0x08000003, 0x10100, {162}, 17, 1, 0, 0x7FFF,
       0x0900, 0},
      {"forced knock-back", kAlert, 0, 0x20000001, 0x0400, {162}, 19, 2, 0, 0x7FFF, 0x0C00, 0},
      {"mid-jump", kAlert & ~kStaggers, 7, 0x28000003, 0, {160}, 17, 4, 2, 0x7FFF, 1000, 6},
      {"asleep", kAlert & ~kAwake, 0, 0x08000003, 0, {}, 20, 4, 2, 0x4210, 1000, 0},
      {"not vulnerable", kAlert & ~kVulnerable, 0, 0x08000003, 0, {}, 20, 4, 2, 0x4210, 1000, 0},
  };
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  for (const hit_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    empty_sound_queue();
    grunt(4, c.flags);
    poke8(kGrunt + 10, 2);
    poke8(kGrunt + 11, 5);
    poke16(kGrunt + 850, c.stagger);
    poke32(kGrunt + 860, c.hit);
    put_svector(kGrunt + 868, 5, 6, 7);
    attacker = c.attacker;
    std::vector<expected_call> damage;
    for (uint32_t id : c.sounds) damage.push_back(sound(id));
    if (c.attacker) damage.push_back({"func_80031F84", {kGrunt + 20, kGrunt + 868, 1000, 0}});
    expect_calls(frame_calls(damage));
    expect_effect(kGrunt, frame_fields({{9, 1, c.behaviour}, {10, 1, c.step},
                                        {11, 1, c.step == 0 ? 0u : 5u}, {86, 2, uint32_t(c.heading)},
                                        {110, 2, uint32_t(c.life) & 0xFFFF}, {178, 2, 20},
                                        {350, 2, c.colour}, {850, 2, c.stagger_after}}));
    EXPECT_EQ(call(row.main, kGrunt), 0u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(s16(110), c.life);
    EXPECT_EQ(s16(178), 20) << "the hit points before the hit";
    EXPECT_EQ(u8(9), c.behaviour);
    EXPECT_EQ(step(), c.step);
    EXPECT_EQ(u8(11), c.step == 0 ? 0u : 5u);
    EXPECT_EQ(peek16(kGrunt + 350), c.colour);
    EXPECT_EQ(s16(86), c.heading);
    EXPECT_EQ(peek16(kGrunt + 850), c.stagger_after);
    const std::vector<port_test::import_call> dirs = calls_of("func_80031F84");
    ASSERT_EQ(dirs.size(), c.attacker ? 1u : 0u);
    if (!dirs.empty()) {
      EXPECT_EQ(std::vector<uint32_t>({dirs[0].args[0], dirs[0].args[1], dirs[0].args[2], dirs[0].args[3]}),
                (std::vector<uint32_t>{kGrunt + 20, kGrunt + 868, 1000, 0}));
    }
  }
}

// A hit that leaves exactly 0 hit points kills: -1 in both hit-point
// fields, four debris works at the debris joints, the fall, sound 160 and
// no knock-back even past the threshold.
TEST_P(FoeGruntTest, AnExactlyLethalHitKillsWithFourDebrisAndSound160) {
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  grunt(4, kAlert);
  poke8(kGrunt + 10, 2);
  poke16(kGrunt + 850, 9);
  poke32(kGrunt + 860, 0x20000014);
  attacker = 0x300;
  poke32(kWork72Mask, 0x0FFFFFFF);  // slots 0..3 free
  expect_calls(frame_calls({{"func_80031618"}, {"func_80031618"}, {"func_80031618"},
                            {"func_80031618"}, sound(160)}));
  // The four debris works at the debris joints 2, 5, 7 and 1.
  {
    const uint32_t joints[] = {2, 5, 7, 1};
    for (uint32_t k = 0; k < 4; ++k) expect_effect(kWork72 + 72 * k, chain_fx(1, 899, joints[k], k));
  }
  expect_effect(kGrunt, frame_fields({{9, 1, 3}, {10, 2, 0}, {110, 2, 0xFFFF}, {178, 2, 0xFFFF},
                                      {350, 2, 0x7FFF}, {840, 2, kAlert & ~0xCu},
                                      {850, 2, 8}}));
  EXPECT_EQ(call(row.main, kGrunt), 0u);
  EXPECT_EQ(s16(110), -1);
  EXPECT_EQ(s16(178), -1);
  EXPECT_EQ(flags(), kAlert & ~(kVulnerable | kStaggers));
  EXPECT_EQ(u8(9), 3u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{160});
  EXPECT_TRUE(calls_of("func_80031F84").empty());
  EXPECT_EQ(s16(850), 8) << "the stagger sum is left, counting down";
  EXPECT_EQ(peek16(kGrunt + 350), 0x7FFFu);
  const uint32_t joints[] = {2, 5, 7, 1};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(testing::Message() << "debris " << k);
    const uint32_t fx = kWork72 + 72 * k;
    EXPECT_EQ(peek16(fx + 2), 899u);
    EXPECT_EQ(peek8(fx + 0), 1u);
    EXPECT_EQ(peek_s16(fx + 28), int32_t(100 + joints[k]));
    EXPECT_EQ(peek_s16(fx + 30), -200 - int32_t(joints[k]) - 12 * int32_t(k));
    EXPECT_EQ(peek_s16(fx + 32), int32_t(300 + joints[k]));
  }
}

TEST_P(FoeGruntTest, TheDebrisChainStopsAtTheFirstFullPool) {
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  grunt(0, kAlert);
  poke32(kGrunt + 860, 0x08000020);
  poke32(kWork72Mask, 0xFFFFFFF9);      // slots 29 and 30 free
  poke32(kWork72Mask + 4, 0xFFFFFFFF);  // the second bank full
  // Two debris works (at joints 2 and 5), the third allocation fails and
  // ends the chain.
  expect_calls(frame_calls({{"func_80031618"}, {"func_80031618"}, {"func_80031618"}, sound(160)}));
  expect_effect(kWork72 + 72 * 29, chain_fx(1, 899, 2, 0));
  expect_effect(kWork72 + 72 * 30, chain_fx(1, 899, 5, 1));
  expect_effect(kGrunt, frame_fields({{9, 1, 3}, {10, 2, 0}, {110, 2, 0xFFFF}, {178, 2, 0xFFFF},
                                      {350, 2, 0x7FFF}, {840, 2, kAlert & ~0xCu}}));
  EXPECT_EQ(call(row.main, kGrunt), 0u);
  EXPECT_EQ(peek16(kWork72 + 72 * 29 + 2), 899u);
  EXPECT_EQ(peek16(kWork72 + 72 * 30 + 2), 899u);
  EXPECT_EQ(peek_s16(kWork72 + 72 * 30 + 30), -205 - 12);
  EXPECT_EQ(u8(9), 3u) << "the death goes on";
}

// ---- the frame ----------------------------------------------------------------------

// Freed after its 300-frame life timer only while more than 0x800000 away
// (squared) and not kept by run flag bit 7; the frame goes on either way.
TEST_P(FoeGruntTest, TheGruntIsReleasedOnlyWhenTimedOutFarAndNotKept) {
  struct {
    uint32_t timer;
    uint32_t distance;
    uint32_t run_flags;
    bool released;
  } cases[] = {
      {0, 0x800001, 0x00, true},  {0, 0x800000, 0x00, false}, {1, 0xFFFFFFFF, 0x00, false},
      {0, 0xFFFFFFFF, 0x80, false}, {0, 0xFFFFFFFF, 0x7F, true},
  };
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << c.timer << " distance " << c.distance
                                    << " run flags " << c.run_flags);
    order.clear();
    grunt(4, kAlert);
    poke16(kGrunt + 894, c.timer);
    poke32(kGrunt + 128, c.distance);
    poke8(kGrunt + 6, c.run_flags);
    expect_calls(frame_calls({}, c.released));
    std::vector<field_value> f = frame_fields({}, !c.released);
    if (c.released) f.push_back({0, 1, 0});
    expect_effect(kGrunt, f);
    EXPECT_EQ(call(row.main, kGrunt), 0u);
    EXPECT_EQ(u8(0), c.released ? 0u : 3u);
    EXPECT_EQ(peek32(kWork960Pending), c.released ? 0x80000000u : 0u);
    EXPECT_EQ(s16(894), c.timer ? int32_t(c.timer) - 1 : 0);
    EXPECT_EQ(order, c.released ? std::vector<std::string>{"func_80032488"}
                                : (std::vector<std::string>{"func_80032488", "func_8002C8CC",
                                                            "func_800341BC"}))
        << "the frame goes on; a released work has no shadow or body";
  }
}

TEST_P(FoeGruntTest, TheFrameKeepsItsRecordsAndRegistersTheBody) {
  put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
  grunt(4, kAlert);
  for (uint32_t i = 0; i < 24; ++i) poke8(kGrunt + 20 + i, 0x40 + i);
  for (uint32_t i = 0; i < 8; ++i) poke8(kGrunt + 84 + i, 0x60 + i);
  put_svector(kGrunt + 20, 1000, -30, 2000);
  poke8(kGrunt + 1, 0x21);
  poke8(kGrunt + 172, 5);
  poke16(kGrunt + 350, 0x1234);
  random = 0xABCD;
  expect_effect(kGrunt, frame_fields({}));
  // The frame's own calls, in order: the random word, the behaviour's
  // routine, the animation, the shadow and the body volume.
  expect_calls({{"rand"},
                {0x801E0100u, {kGrunt}},
                {"func_80032488", {kGrunt}},
                {"func_8002C8CC", {kGrunt, 48, 512, 0}},
                {"func_800341BC", {kGrunt + 852, 40, 0, 0x8000, 0x21, kGrunt + 860, 0x4000000,
                                   0x800000, 128}}});
  EXPECT_EQ(call(row.main, kGrunt), 0u);
  EXPECT_EQ(bytes(kGrunt + 44, 24), bytes(kGrunt + 20, 24));
  EXPECT_EQ(bytes(kGrunt + 92, 8), bytes(kGrunt + 84, 8));
  EXPECT_EQ(peek16(kGrunt + 842), 0xABCDu);
  EXPECT_EQ(u8(173), 5u);
  EXPECT_EQ(peek16(kGrunt + 350), 0x4210u);
  EXPECT_EQ(order, (std::vector<std::string>{"func_80032488", "func_8002C8CC", "func_800341BC"}));
  const port_test::import_call shadow = calls_of("func_8002C8CC")[0];
  EXPECT_EQ(std::vector<uint32_t>({shadow.args[1], shadow.args[2], shadow.args[3]}),
            (std::vector<uint32_t>{48, 512, 0}));
  const port_test::import_call body = calls_of("func_800341BC")[0];
  EXPECT_EQ(std::vector<uint32_t>({body.args[0], body.args[1], body.args[2], body.args[3],
                                   body.args[4], body.args[5], body.args[6], body.args[7],
                                   body.args[8]}),
            (std::vector<uint32_t>{kGrunt + 852, 40, 0, 0x8000, 0x21, kGrunt + 860, 0x4000000,
                                   0x800000, 128}));
  EXPECT_EQ(peek_s16(kGrunt + 852), 1000);
  EXPECT_EQ(peek_s16(kGrunt + 854), -70);
  EXPECT_EQ(peek_s16(kGrunt + 856), 2000);
}

// The return request (flag 0x001, read after the behaviour) sends
// behaviours 0 to 4 but the fall to fleeing at step 0; it is cleared.
TEST_P(FoeGruntTest, AReturnRequestSendsTheGruntFleeingExceptFromTheFall) {
  for (uint32_t b : {0u, 1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(testing::Message() << "behaviour " << b);
    grunt(b, kAlert);
    poke8(kGrunt + 10, 3);
    poke8(kGrunt + 11, 1);
    put_words(row.behaviours, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
    by_address = [this](const port_test::address_call&) {
      poke16(kGrunt + 840, peek16(kGrunt + 840) | kReturn);
      return 0u;
    };
    const bool fleeing = b < 5 && b != 3;
    expect_calls(frame_calls());
    expect_effect(kGrunt, frame_fields({{9, 1, fleeing ? 4u : b},
                                        {10, 2, fleeing ? 0u : 0x0103u},
                                        {840, 2, kAlert}}));
    EXPECT_EQ(call(row.main, kGrunt), 0u);
    const bool flees = b < 5 && b != 3;
    EXPECT_EQ(u8(9), flees ? 4u : b);
    EXPECT_EQ(peek16(kGrunt + 10), flees ? 0u : 0x0103u);
    EXPECT_EQ(flags(), kAlert);
  }
}

// ---- waiting -----------------------------------------------------------------------

TEST_P(FoeGruntTest, TheWaitingGruntWakesOnASignalOrAnyHitAmount) {
  struct {
    uint32_t flags;
    uint32_t hit;
    bool wakes;
  } cases[] = {{kAlert, 0, false},           {kAlert | kSignal, 0, true},
               {kAlert, 0x00000001, true},   {kAlert, 0xFF000000, false},
               {kAlert & ~kAwake, 0x00800000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " hit " << c.hit);
    grunt(0, c.flags);
    poke8(kGrunt + 172, 7);
    poke32(kGrunt + 860, c.hit);
    expect_calls({});
    expect_effect(kGrunt, {{10, 1, 1}, {172, 1, 0}, {840, 2, c.flags | (c.wakes ? kReturn : 0)}});
    frames(row.wait, 1);
    EXPECT_EQ(u8(172), 0u);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ((flags() & kReturn) != 0, c.wakes);
  }
}

// ---- jumps -----------------------------------------------------------------------

// The crouch (three frames, a nudge with the raw speeds in the last two),
// then the flight at 13 units forward with the vertical speed counting up
// by 8 a frame; a wall stops the forward speed, the ground lands it only
// once the arc has come down; 18 frames later it is back to fleeing.
TEST_P(FoeGruntTest, TheJumpCrouchesFliesAlongItsArcLandsAndRecovers) {
  grunt(1, kAlert);
  step_frame(row.jump, {},
             {{10, 1, 1}, {68, 2, 13}, {70, 2, half(-24)}, {172, 1, 33}, {272, 1, 7},
              {840, 2, kAlert & ~kStaggers}, {844, 2, 3}, {848, 2, 0}});
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(u8(172), 33u);
  EXPECT_EQ(u8(272), 7u);
  EXPECT_EQ(s16(68), 13);
  EXPECT_EQ(s16(70), -24);
  EXPECT_EQ(flags(), kAlert & ~kStaggers);
  EXPECT_TRUE(moves.empty());
  // The crouch counts down; at 1 and 0 the body is nudged by the raw speeds.
  step_frame(row.jump, {}, {{844, 2, 2}});
  step_frame(row.jump, move_calls(13, -24), {{844, 2, 1}});
  step_frame(row.jump, move_calls(13, -24), {{844, 2, 0}});
  EXPECT_EQ(moves, (std::vector<move>{{13, -24}, {13, -24}})) << "the nudges";
  moves.clear();
  // The flight: ground under it from the start, a wall in its second frame.
  contacts = {0x1000, 0x1300, 0x1000, 0x1000, 0x1000, 0x1000, 0x1000};
  step_frame(row.jump, move_calls(208, -256),
             {{10, 1, 2}, {70, 2, half(-16)}, {172, 1, 34}, {844, 2, 6}});
  step_frame(row.jump, move_calls(208, -128), {{68, 2, 0}, {70, 2, half(-8)}, {844, 2, 5}});
  for (int32_t t = 4; t >= 1; --t)
    step_frame(row.jump, move_calls(0, 16 * (32 - 8 * t)),
               {{70, 2, half(32 - 8 * t)}, {844, 2, uint32_t(t)}});
  step_frame(row.jump, move_calls(0, 512), {{10, 1, 3}, {70, 2, 32}, {172, 1, 35}, {844, 2, 18}});
  EXPECT_EQ(moves, (std::vector<move>{{208, -256}, {208, -128}, {0, 0}, {0, 128}, {0, 256},
                                      {0, 384}, {0, 512}}));
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(u8(172), 35u);
  EXPECT_EQ(s16(844), 18);
  for (uint32_t n = 17;; --n) {
    step_frame(row.jump, {}, {{844, 2, n}});
    if (n == 0) break;
  }
  EXPECT_EQ(flags() & kReturn, 0u);
  step_frame(row.jump, {}, {{272, 1, 6}, {840, 2, kAlert | kReturn}, {844, 2, 0xFFFF}});
  EXPECT_EQ(u8(272), 6u);
  EXPECT_EQ(flags(), kAlert | kReturn);
}

TEST_P(FoeGruntTest, TheLeapBackFliesTheSameArcBackwardsAndRecoversTwice) {
  grunt(2, kAlert);
  step_frame(row.leap_back, {},
             {{10, 1, 1}, {68, 2, half(-11)}, {70, 2, half(-24)}, {172, 1, 37}, {272, 1, 7},
              {840, 2, kAlert & ~kStaggers}, {844, 2, 3}, {848, 2, 0}});
  EXPECT_EQ(u8(172), 37u);
  EXPECT_EQ(s16(68), -11);
  step_frame(row.leap_back, {}, {{844, 2, 2}});
  step_frame(row.leap_back, move_calls(-11, -24), {{844, 2, 1}});
  step_frame(row.leap_back, move_calls(-11, -24), {{844, 2, 0}});
  EXPECT_EQ(moves, (std::vector<move>{{-11, -24}, {-11, -24}}));
  moves.clear();
  contacts.assign(11, 0x1000);  // ground all along
  step_frame(row.leap_back, move_calls(-176, -256),
             {{10, 1, 2}, {70, 2, half(-16)}, {172, 1, 38}, {844, 2, 10}});
  EXPECT_EQ(u8(172), 38u);
  for (int32_t t = 9; t >= 1; --t)
    step_frame(row.leap_back, move_calls(-176, 16 * (64 - 8 * t)),
               {{70, 2, half(64 - 8 * t)}, {844, 2, uint32_t(t)}});
  EXPECT_EQ(step(), 2u) << "no landing before the arc has come down";
  step_frame(row.leap_back, move_calls(-176, 1024),
             {{10, 1, 3}, {70, 2, 64}, {172, 1, 39}, {844, 2, 38}});
  ASSERT_EQ(moves.size(), 11u);
  EXPECT_EQ(moves[0], (move{-176, -256}));
  EXPECT_EQ(moves[2], (move{-176, 0}));
  EXPECT_EQ(moves[10], (move{-176, 1024}));
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(u8(172), 39u);
  for (uint32_t n = 37;; --n) {
    step_frame(row.leap_back, {}, {{844, 2, n}});
    if (n == 0) break;
  }
  step_frame(row.leap_back, {}, {{10, 1, 4}, {172, 1, 40}, {844, 2, 16}});
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(u8(172), 40u);
  EXPECT_EQ(s16(844), 16);
  for (uint32_t n = 15;; --n) {
    step_frame(row.leap_back, {}, {{844, 2, n}});
    if (n == 0) break;
  }
  EXPECT_EQ(flags() & kReturn, 0u);
  step_frame(row.leap_back, {}, {{272, 1, 6}, {840, 2, kAlert | kReturn}, {844, 2, 0xFFFF}});
  EXPECT_EQ(flags(), kAlert | kReturn);
  EXPECT_EQ(u8(272), 6u);
}

// A grunt placed asleep (variant 1) ignores hits until its opening leap has
// landed and recovered.
TEST_P(FoeGruntTest, AGruntPlacedAsleepTakesHitsOnlyAfterItsOpeningLeap) {
  // Seventy frames of the whole life: the set-up, the leap back, the frame
  // and the hits each state their single frames in their own cases above.
  calls_not_stated("a multi-frame run whose set-up, leap-back, frame and hit frames the cases above state");
  effects_not_stated("a multi-frame run whose set-up, leap-back, frame and hit frames the cases above state");
  grunt(0, 0);
  poke8(kGrunt + 3, 1);
  poke8(kGrunt + 8, 0);
  call(row.init, kGrunt);
  EXPECT_EQ(u8(9), 2u);
  poke32(kGrunt + 860, 0x08000005);  // struck in every frame from here on
  contacts.assign(2 + 11, 0x1000);   // the two nudges, then the flight
  for (int i = 0; i < 3 + 11 + 39 + 17; ++i) call(row.main, kGrunt);
  EXPECT_EQ(s16(110), 20) << "asleep through the leap";
  EXPECT_TRUE(queued_sound_ids().empty());
  EXPECT_EQ(u8(9), 4u) << "fleeing after the leap";
  EXPECT_EQ(flags() & kAwake, kAwake);
  call(row.main, kGrunt);
  EXPECT_EQ(s16(110), 15);
}

// ---- the fall ---------------------------------------------------------------------

// Knocked down: launched with sound 162, two bounces (sound 218 each), a
// wall turns the body; on the ground until the animation's first frame,
// then lying; forced knock-backs relaunch it, and a later fall's first
// landing explodes, three times at most over the body's life.
TEST_P(FoeGruntTest, TheFallBouncesTwiceLiesAndExplodesAtMostThreeTimes) {
  if (row.city_fall) GTEST_SKIP() << "stage 06's own fall has its own cases";
  grunt(3, kAlert);
  poke32(kWork72Mask, 0xFFFFFFFF);
  poke32(kWork72Mask + 4, 0xFFFFFFFF);
  contacts = {0x1300};
  // The launch: thrown up with sound 162 and flown at once; the wall
  // turns it, the ground bounces it (its first landing) with sound 218.
  const uint32_t fallen = (kAlert & ~(kVulnerable | kStaggers)) | kFalling | kLanded | kLandedBefore;
  const auto launch_fields = [&](uint32_t heading) {
    return std::vector<field_value>{{10, 1, 2},    {11, 1, 0},         {68, 2, 96},
                                    {70, 2, half(-512)}, {78, 2, 128}, {86, 2, heading},
                                    {172, 1, 4},   {272, 1, 7},        {350, 2, 6412},
                                    {840, 2, fallen}, {844, 2, 0},     {848, 2, 0}};
  };
  step_frame(row.fall,
             {sound(162), {"func_8002FEA4", {kGrunt, 256, uint32_t(-768), 0}}, {"func_8004B414", {kGrunt}},
              sound(218)},
             launch_fields((1000 & 0xFFF) ^ 0x800));
  EXPECT_EQ(moves, (std::vector<move>{{256, -768}}));
  EXPECT_EQ(flags(), (kAlert & ~(kVulnerable | kStaggers)) | kFalling | kLanded | kLandedBefore);
  EXPECT_EQ(s16(86), int32_t((1000 & 0xFFF) ^ 0x800));
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(u8(172), 4u);
  EXPECT_EQ(u8(272), 7u);
  EXPECT_EQ(s16(78), 128);
  EXPECT_EQ(s16(68), 96);
  EXPECT_EQ(s16(70), -512);
  EXPECT_EQ(peek16(kGrunt + 350), 6412u);
  // In the air.
  step_frame(row.fall, move_calls(96, -512), {{70, 2, half(-512 + 128)}, {350, 2, 6412}});
  EXPECT_EQ(s16(70), -512 + 128);
  contacts = {0x1000};
  step_frame(row.fall, join(move_calls(96, -384), {sound(218)}),
             {{10, 1, 3}, {70, 2, half(-512)}, {350, 2, 6412}});
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{162, 218, 218}));
  for (int i = 0; i < 2; ++i) step_frame(row.fall, {}, {{350, 2, 6412}});
  EXPECT_EQ(step(), 3u) << "waits for the animation's first frame";
  poke8(kGrunt + 164, 1);
  step_frame(row.fall, {}, {{10, 1, 4}, {11, 1, 0}, {172, 1, 5}, {350, 2, 6412}});
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(u8(172), 5u);
  EXPECT_TRUE(calls_of("func_80047228").empty()) << "the first fall does not explode";

  std::vector<uint32_t> blasts;
  for (int fall = 0; fall < 4; ++fall) {
    SCOPED_TRACE(testing::Message() << "relaunch " << fall);
    poke32(kGrunt + 860, 0x20000001);
    attacker = fall % 2 ? 0x10200 : 0x0200;
    contacts = {0x1000, 0x1000};
    // Relaunched facing away from the attacker; this fall's first landing
    // explodes while fewer than three have.
    const uint32_t heading = fall % 2 ? 0x0A00 : 0x0200;
    const uint32_t exploded = peek16(kGrunt + 892);
    std::vector<expected_call> calls = {{"func_80031F84", {kGrunt + 20, kGrunt + 868, peek16(kGrunt + 86), 0}},
                                        sound(162),
                                        {"func_8002FEA4", {kGrunt, 256, uint32_t(-768), 0}},
                                        {"func_8004B414", {kGrunt}}};
    if (exploded <= 2) calls.push_back({"func_80047228", {kGrunt, kGrunt + 20, 1}});
    calls.push_back(sound(218));
    std::vector<field_value> f = launch_fields(heading);
    f.push_back({892, 2, exploded <= 2 ? exploded + 1 : exploded});
    step_frame(row.fall, calls, f);
    // Straight from the bounce: down again at once.
    step_frame(row.fall, join(move_calls(96, -512), {sound(218)}),
               {{10, 1, 3}, {70, 2, half(-512)}, {350, 2, 6412}});
    EXPECT_EQ(s16(86), int32_t(heading)) << "facing away from the attacker";
    EXPECT_EQ(step(), 3u);
    poke32(kGrunt + 860, 0);
    step_frame(row.fall, {}, {{10, 1, 4}, {11, 1, 0}, {172, 1, 5}, {350, 2, 6412}});
    EXPECT_EQ(step(), 4u);
    blasts.push_back(uint32_t(calls_of("func_80047228").size()));
  }
  EXPECT_EQ(blasts, (std::vector<uint32_t>{1, 2, 3, 3}));
  EXPECT_EQ(s16(892), 3);
  const port_test::import_call blast = calls_of("func_80047228")[0];
  EXPECT_EQ(std::vector<uint32_t>({blast.args[0], blast.args[1], blast.args[2]}),
            (std::vector<uint32_t>{kGrunt, kGrunt + 20, 1}));
}

// The lying body's smoke clock counts 0..63; each time it meets the row's
// clock value it puffs smoke at the row's four joints (while fewer than
// three explosions have happened) and moves on to the next row.
TEST_P(FoeGruntTest, TheLyingBodySmokesOnItsClock) {
  if (row.city_fall) GTEST_SKIP() << "stage 06's own fall has its own cases";
  put_words(row.smoke_clock, {0x28140A02});  // 2, 10, 20, 40
  put_words(row.smoke_joints, {0x03020100, 0x07060504, 0x09080706, 0x01010101});
  for (uint32_t blasts : {2u, 3u}) {
    SCOPED_TRACE(testing::Message() << blasts << " explosions");
    grunt(3, kFalling);
    poke8(kGrunt + 10, 4);
    poke16(kGrunt + 892, blasts);
    poke32(kWork72Mask, 0);
    std::vector<uint32_t> rows;
    const uint8_t joints[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {6, 7, 8, 9}, {1, 1, 1, 1}};
    const uint32_t clocks[] = {2, 10, 20, 40};
    uint32_t index = 0;
    for (int frame = 0; frame < 64; ++frame) {
      // The clock counts on; meeting the row's value it moves to the next
      // row, puffing four smokes while fewer than three explosions have
      // happened; the body's colour every frame.
      std::vector<expected_call> calls;
      std::vector<field_value> f = {{350, 2, 6412}, {844, 2, uint32_t(frame + 1) & 63}};
      if (uint32_t(frame) == clocks[index]) {
        if (blasts < 3) {
          calls.assign(4, expected_call{"func_80031618"});
          // Four puffs at the row's joints, in the pool's next free slots.
          for (uint32_t k = 0; k < 4; ++k)
            expect_effect(kWork72 + 72 * (4 * index + k), chain_fx(3, 131, joints[index][k], k));
        }
        index = (index + 1) & 3;
        f.push_back({11, 1, index});
      }
      step_frame(row.fall, calls, f);
      rows.push_back(u8(11));
      EXPECT_EQ(peek16(kGrunt + 350), 6412u);
    }
    EXPECT_EQ(s16(844), 0) << "the clock wraps at 64";
    EXPECT_EQ(rows[1], 0u);
    EXPECT_EQ(rows[2], 1u) << "clock 2 met in the third frame";
    EXPECT_EQ(rows[10], 2u);
    EXPECT_EQ(rows[20], 3u);
    EXPECT_EQ(rows[40], 0u);
    EXPECT_EQ(rows[63], 0u);
    if (blasts == 3) {
      EXPECT_EQ(peek32(kWork72Mask), 0u) << "no smoke after the third explosion";
      continue;
    }
    EXPECT_EQ(peek32(kWork72Mask), 0xFFFF0000u) << "four puffs at each of four clock values";
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t fx = kWork72 + 72 * (4 + k);  // the second row's puffs
      EXPECT_EQ(peek16(fx + 2), 131u);
      EXPECT_EQ(peek8(fx + 0), 3u);
      EXPECT_EQ(peek_s16(fx + 28), int32_t(100 + 4 + k));
      EXPECT_EQ(peek_s16(fx + 30), -200 - int32_t(4 + k) - 12 * int32_t(k));
    }
  }
}

// ---- fleeing -------------------------------------------------------------------------

TEST_P(FoeGruntTest, TheFleeingGruntTurnsAwayRunsAndTurnsBackAtWallsAndLedges) {
  struct {
    const char* what;
    uint32_t contact;
    int32_t ground;
    bool turns_back;
  } cases[] = {
      {"open ground", 0x1000, 16, false}, {"a step down", 0, -16, false},
      {"a wall", 0x0400, 0, true},        {"a ledge", 0x1000, 17, true},
      {"a rise", 0x1000, -17, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    moves.clear();
    grunt(4, kAlert);
    for (uint32_t i = 0; i < 24; ++i) poke8(kGrunt + 44 + i, 0x80 + i);
    put_svector(kGrunt + 44, 990, 0, 1990);
    contacts = {c.contact};
    ground = uint32_t(c.ground);
    turn = uint32_t(-20);
    poke16(kGrunt + 842, 1);  // no jump this frame
    std::vector<expected_call> calls = {{"func_80031BEC", {0x800B51C4, kGrunt + 20, 1000, 24}},
                                        {"func_8002FEA4", {kGrunt, 192, 0, 0}},
                                        {"func_8004B414", {kGrunt}},
                                        {"func_80048E6C", {kGrunt}}};
    // Off a wall, the height change against the kept height (0) is measured.
    if (c.contact != 0x0400) calls.push_back({"abs", {uint32_t(c.ground)}});
    expect_calls(calls);
    std::vector<field_value> f = {{10, 1, 1}, {68, 2, 192}, {102, 2, 24}, {172, 1, 9}};
    if (c.turns_back) {
      // The move undone: the position and its 16.16 copy back from their
      // kept copies.
      for (uint32_t i = 0; i < 24; ++i) f.push_back({20 + i, 1, peek8(kGrunt + 44 + i)});
      f.push_back({86, 2, 980 ^ 0x800});
    } else {
      f.insert(f.end(), {{22, 2, uint32_t(c.ground) & 0xFFFF}, {32, 4, uint32_t(c.ground) << 16},
                         {86, 2, 980}});
    }
    expect_effect(kGrunt, f);
    frames(row.flee, 1);
    EXPECT_EQ(u8(172), 9u);
    EXPECT_EQ(s16(102), 24);
    EXPECT_EQ(s16(68), 192);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(moves, (std::vector<move>{{192, 0}}));
    const port_test::import_call t = calls_of("func_80031BEC").back();
    EXPECT_EQ(std::vector<uint32_t>({t.args[0], t.args[1], t.args[2], t.args[3]}),
              (std::vector<uint32_t>{0x800B51C4, kGrunt + 20, 1000, 24}));
    if (c.turns_back) {
      EXPECT_EQ(bytes(kGrunt + 20, 24), bytes(kGrunt + 44, 24)) << "the move undone";
      EXPECT_EQ(s16(86), int32_t(980 ^ 0x800));
    } else {
      EXPECT_EQ(s16(22), c.ground);
      EXPECT_EQ(peek_s32(kGrunt + 32), c.ground * 65536);
      EXPECT_EQ(s16(86), 980);
    }
  }
}

// One frame in 512 (the random word's low 9 bits all 0) it jumps.
TEST_P(FoeGruntTest, TheFleeingGruntJumpsWhenItsRandomWordsLowBitsAreZero) {
  for (uint32_t r : {0x0200u, 0x0201u, 0x0000u, 0x01FFu}) {
    SCOPED_TRACE(testing::Message() << "random " << r);
    grunt(4, kAlert);
    poke8(kGrunt + 10, 1);
    poke16(kGrunt + 842, r);
    const bool jumps = (r & 0x1FF) == 0;
    expect_calls({{"func_80031BEC", {0x800B51C4, kGrunt + 20, 1000, 24}},
                  {"func_8002FEA4", {kGrunt, 0, 0, 0}},
                  {"func_8004B414", {kGrunt}},
                  {"func_80048E6C", {kGrunt}},
                  {"abs", {0}}});
    std::vector<field_value> f = {{22, 2, 0}, {32, 4, 0}, {86, 2, 1000}};
    if (jumps) f.insert(f.end(), {{9, 1, 1}, {10, 1, 0}});
    expect_effect(kGrunt, f);
    frames(row.flee, 1);
    EXPECT_EQ(u8(9), jumps ? 1u : 4u);
    EXPECT_EQ(step(), jumps ? 0u : 1u);
  }
}

// The damage handler reached by its own entry reports 1 and does what the
// frame's damage does: no amount, nothing; no kind bits, only sound 163;
// below the stagger threshold the hit points (the old ones kept at +178),
// the stagger count and the hit colour; at it, the knock-back away from
// the attacker with sound 162.
TEST_P(FoeGruntTest, TheDamageHandlersOwnEntryReportsOne) {
  if (row.damage == 0) GTEST_SKIP() << "this copy's frame alone reaches its damage";
  const struct {
    const char* what;
    uint32_t stagger, hit;
    std::vector<uint32_t> sounds;
    int32_t life;
    uint32_t colour, stagger_after, behaviour;
    int32_t heading;
  } cases[] = {
      {"no amount", 0, 0x38000000, {}, 20, 0x4210, 0, 4, 1000},
      {"no kind bits", 0, 0x00000005, {163}, 20, 0x4210, 0, 4, 1000},
      {"below the threshold", 2, 0x08000003, {}, 17, 0x7FFF, 5, 4, 1000},
      {"at the threshold", 7, 0x10000003, {162}, 17, 0x7FFF, 0, 2, 0x0B00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    empty_sound_queue();
    grunt(4, kAlert);
    poke16(kGrunt + 350, 0x4210);
    poke16(kGrunt + 850, c.stagger);
    poke32(kGrunt + 860, c.hit);
    put_svector(kGrunt + 868, 5, 6, 7);
    attacker = 0x0300;
    std::vector<expected_call> calls;
    for (uint32_t id : c.sounds) calls.push_back(sound(id));
    if (c.behaviour != 4) calls.push_back({"func_80031F84", {kGrunt + 20, kGrunt + 868, 1000, 0}});
    expect_calls(calls);
    expect_effect(kGrunt, {{9, 1, c.behaviour}, {10, 2, 0}, {86, 2, uint32_t(c.heading)},
                           {110, 2, uint32_t(c.life)}, {178, 2, 20}, {350, 2, c.colour},
                           {850, 2, c.stagger_after}});
    EXPECT_EQ(call(row.damage, kGrunt), 1u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(s16(110), c.life);
    EXPECT_EQ(peek16(kGrunt + 350), c.colour);
    EXPECT_EQ(peek16(kGrunt + 850), c.stagger_after);
    EXPECT_EQ(u8(9), c.behaviour);
    EXPECT_EQ(s16(86), c.heading);
  }
}

// The release hands the grunt back to the 960-byte pool.
TEST_P(FoeGruntTest, TheReleaseHandsTheGruntBack) {
  if (row.release == 0) GTEST_SKIP() << "this copy has no release of its own";
  answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
  grunt(4, kAlert);
  expect_calls({{"func_80031824", {kGrunt}}});
  expect_effect(kGrunt, {});
  call(row.release, kGrunt);
  EXPECT_EQ(calls_of("func_80031824").at(0).args[0], kGrunt);
}

INSTANTIATE_TEST_SUITE_P(EveryCopy, FoeGruntTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<grunt_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace

}  // namespace foe_grunt_test
