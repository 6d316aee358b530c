// Stage 0E's swooping creatures and their nest: the start in the height
// band, the far release, the hover's attack window, the swoop's wall, the
// blows and the death fall; the nest's threshold, the shared count of
// living creatures, its burst and its failed releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_swooper_test {

constexpr uint32_t kInit = 0x80104DF8, kAct = 0x80104F10, kDamage = 0x801050A0;
constexpr uint32_t kHover = 0x80105344, kSwoop = 0x801053AC, kDeath = 0x801055F8;
constexpr uint32_t kFree = 0x801057C4;
constexpr uint32_t kNestInit = 0x80108610, kNestRun = 0x80108694, kNestTimer = 0x80108980;
constexpr uint32_t kNestSpawn = 0x80108A44, kNestSparks = 0x80108AE4;
constexpr uint32_t kBehaviours = 0x801103B0;
constexpr uint32_t kSwoopSpeeds = 0x801103C4;
constexpr uint32_t kLiveCount = 0x80110504;
constexpr uint32_t kDelays = 0x80110514;
constexpr uint32_t kScatter = 0x80110524;
constexpr uint32_t kSparkRows = 0x80110B3C;  // 16-byte sprite rows by kind

constexpr uint32_t kCreature = 0x8009F108 + 960 * 3;  // a 960-byte pool slot
constexpr uint32_t kNestA = 0x8009CF88 + 268 * 2;     // 268-byte pool slots
constexpr uint32_t kNestB = 0x8009CF88 + 268 * 5;
constexpr uint32_t kEffect = 0x800A3B40 + 72 * 4;
// Class records: the tables the class-record words name, in free RAM.
constexpr uint32_t kRecords960 = 0x801F0000, kRecords268 = 0x801F0800;
constexpr uint32_t kCreatureRec = 0x801F1000, kNestRec = 0x801F1100;
constexpr uint32_t kNestClass = 20;
constexpr uint32_t kHoverStep = 0x80105344, kDeathStep = 0x801055F8;

using port_test::any_word;
using port_test::expected_call;

class SwooperTest : public st0e_fixture::St0eTest {
 protected:
  using field = field_value;
  SwooperTest() {
    also_writes(kLiveCount, 2);  // the stage's count of living creatures
    record({"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032488", "func_8004B414",
            "func_800341BC", "func_8002C8CC", "func_80047148", "func_8002FEA4", "func_80031BEC",
            "func_8003648C", "Sound_call2", "func_80031824", "func_800318D8", "RotMatrix",
            "ScaleMatrix", "rsin", "rcos"});
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    // One free 72-byte work at the most: the sparks that follow find none.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      const uint32_t w = effect;
      effect = 0;
      return w;
    });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      const uint32_t w = free960.empty() ? 0 : free960.front();
      if (!free960.empty()) free960.erase(free960.begin());
      return w;
    });
    poke32(0x80098844, kRecords960);
    poke32(kRecords960 + 4 * 62, kCreatureRec);
    poke8(kCreatureRec + 8, 3);    // 48 hit points
    poke8(kCreatureRec + 10, 20);  // attack strength
    poke32(0x80098928, kRecords268);
    poke32(kRecords268 + 4 * kNestClass, kNestRec);
    poke8(kNestRec + 8, 2);  // burst at 32
    put_words(kBehaviours, {0x801052EC, 0x80105344, 0x801053AC, 0x801054F0, 0x801055F8});
    put_words(kSwoopSpeeds, {0x01400100, 0x02000180});  // 256, 320, 384, 512
    // The sparks' scatter bytes and their kinds' sprite rows (speed,
    // vertical speed, gravity, size, texture word, cell u and v).
    const int8_t scatter[] = {1, -2, 3, -4, 5, -6, 7, -8};
    for (uint32_t i = 0; i < 8; ++i) poke8(kScatter + i, uint8_t(scatter[i]));
    for (uint32_t kind = 7; kind <= 9; ++kind)
      put_words(kSparkRows + 16 * kind,
                {0xFFE00000 | (kind << 4), ((10 + kind) << 16) | 2, 0x7F000000 | kind,
                 0x2000 | (kind * 8)});
  }
  // A spark sprite of `kind` at (x, y, z), its row's fields copied; the
  // angle's sine and cosine (recorded, 0) give no horizontal speed.
  static std::vector<field> spark(uint32_t kind, int32_t x, int32_t y, int32_t z) {
    return {{0, 1, 1},
            {2, 1, 17},
            {3, 1, 0},
            {12, 1, kind},
            {20, 4, 0x7F000000 | kind},
            {24, 4, 0x2E808080},
            {28, 2, uint32_t(x) & 0xFFFF},
            {30, 2, uint32_t(y) & 0xFFFF},
            {32, 2, uint32_t(z) & 0xFFFF},
            {34, 1, kind * 8},
            {35, 1, 0x20},
            {36, 2, 10 + kind},
            {40, 2, 0},
            {42, 2, 0xFFE0},
            {44, 2, 0},
            {46, 2, 2}};
  }
  // The burst effect: flags 5, common class 128 kind 0, at the nest.
  static std::vector<field> burst_effect(uint32_t pad = 0) {
    return with({{0, 1, 5}, {2, 2, 0x0080}}, svector_at(56, -300, 40, 900, pad));
  }
  // A creature the nest `n` at (-300, 40, 900) made: mode, behaviour and
  // sub-state 0, class 62, flags 1, the nest's positions (+20..+43, as the
  // nest holds them), angles 0.
  std::vector<field> made_creature(uint32_t n) {
    std::vector<field> out = {{0, 1, 1}, {2, 2, 62}, {8, 4, 0}, {84, 4, 0}, {88, 2, 0}};
    for (uint32_t i = 20; i < 44; ++i) out.push_back({i, 1, peek8(n + i)});
    return out;
  }
  void expect_count(uint32_t count) { expect_effect(kLiveCount, 2, {{0, 2, count}}); }
  uint32_t creature(uint32_t sub_state = 1, uint32_t step = 0) {
    fill_pattern(kCreature, 960);
    poke8(kCreature, 3);
    poke8(kCreature + 1, 0x23);
    poke8(kCreature + 2, 62);
    poke8(kCreature + 8, 1);
    poke8(kCreature + 9, sub_state);
    poke8(kCreature + 10, step);
    poke16(kCreature + 110, 48);
    put_halves(kCreature + 20, {100, -600, 200, 0});
    put_words(kCreature + 28, {100u << 16, uint32_t(-600) << 16, 200u << 16});
    // As its set-up and its frames leave it: still (speeds and accelerations
    // clear), angles 0, resting, no hit this frame (the hit volume cleared
    // the word), not attacking.
    put_words(kCreature + 68, {0, 0, 0});
    poke16(kCreature + 80, 0);
    put_halves(kCreature + 84, {0, 0, 0, 0});
    poke8(kCreature + 116, 0);
    put_words(kCreature + 856, {0, 0});  // the attack test not reached, no contact
    put_words(kCreature + 872, {0, 0, 0});
    poke16(kCreature + 884, 320);  // the swoop speed its rise picked
    poke32(kCreature + 128, 1000000);  // 1000 from the player, by the object system
    return kCreature;
  }
  uint32_t nest(uint32_t at) {
    // Over what its slot held, as the allocator hands it out (mode 0) and
    // its placement leaves it: alive (its other flag bits as the slot held
    // them), its slot id, class 20, at (-300, 40, 900) in both forms (the
    // record's fourth halfword 0), turned on every axis (heading 512).
    fill_pattern(at, 268);
    as_allocated(at, true);
    const uint32_t flags = pattern_at(0) | 1;
    poke8(at, flags);
    poke8(at + 1, 0x62);
    poke8(at + 2, kNestClass);
    put_halves(at + 20, {-300, 40, 900, 0});
    put_words(at + 28, {uint32_t(-300) << 16, 40u << 16, 900u << 16});
    put_halves(at + 84, {0x0111, 512, 0x0333, 0x0444});
    poke32(at + 128, 1000000);  // 1000 from the player, by the object system
    // The clears (angles x and z, the heading kept), the flags 0x06, the
    // model of its class, mode 1.
    expect_calls({{"func_8002F9C4", {at, 0}}});
    expect_effect(at, {{0, 1, flags | 6},
                       {8, 4, 1},
                       {68, 4, 0},
                       {72, 2, 0},
                       {76, 4, 0},
                       {80, 2, 0},
                       {84, 2, 0},
                       {88, 2, 0},
                       {110, 2, 0},
                       {116, 1, 0},
                       {120, 4, 0},
                       {232, 4, 0},
                       {236, 4, 0},
                       {240, 2, 0}});
    call(kNestInit, at);
    return at;
  }
  // A position record of three halfwords and its pad at `offset`.
  static std::vector<field> svector_at(uint32_t offset, int32_t x, int32_t y, int32_t z,
                                       uint32_t pad = 0) {
    return {{offset, 2, uint32_t(x) & 0xFFFF},
            {offset + 2, 2, uint32_t(y) & 0xFFFF},
            {offset + 4, 2, uint32_t(z) & 0xFFFF},
            {offset + 6, 2, pad}};
  }
  static std::vector<field> with(std::vector<field> a, const std::vector<field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  static std::vector<expected_call> calls_then(std::vector<expected_call> a,
                                               const std::vector<expected_call>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The act frame's start on the creature: the colour and the previous
  // position (its 16.16 form), angles and animation copied as the frame
  // finds them.
  std::vector<field> act_start() {
    const std::vector<uint8_t> b = bytes(kCreature, 960);
    return merged({start_copies(b), {{350, 2, 0x4210}, {173, 1, b[172]}}});
  }
  // An act frame past the damage step: the attack test into +856, the
  // behaviour routine, the animation (`anim`), the collision (no wall, not
  // airborne: +860 = 2), the hit volume at the position while alive, the
  // shadow while drawn.
  static std::vector<expected_call> act_calls(uint32_t sub_state_routine, expected_call anim,
                                              bool alive, bool drawn) {
    std::vector<expected_call> out = {{"func_8003648C", {kCreature + 840, kCreature}},
                                      {sub_state_routine, {kCreature}},
                                      anim,
                                      {"func_8004B414", {kCreature}}};
    if (alive)
      out.push_back({"func_800341BC",
                     {kCreature + 864, 64, 0, 0x8000, 0x23, kCreature + 872, 0x4000000, 0, 0}});
    if (drawn) out.push_back({"func_8002C8CC", {kCreature, 64, 512, 0}});
    return out;
  }
  static std::vector<field> act_end(bool alive) {
    std::vector<field> out = {{856, 4, 0}, {860, 4, 2}};
    if (alive)
      for (const field& f : std::vector<field>{
               {864, 2, 100}, {866, 2, 0xFDA8}, {868, 2, 200}, {870, 2, 0}, {872, 4, 0}})
        out.push_back(f);
    return out;
  }
  static expected_call advance() { return {"func_80032488", {kCreature}}; }
  // The rise's start: no gravity, speeds 256 and -240, animation 3, the
  // swoop speed by rand & 3 (5 gives 320), behaviour 0 step 0.
  static std::vector<field> rise_start() {
    return {{68, 2, 256},  {70, 2, 0xFF10}, {78, 2, 0}, {172, 1, 3},
            {884, 2, 320}, {9, 1, 0},       {10, 1, 0}};
  }
  // The nest's burst: sound 160, the effect work and the kind's burst,
  // the creatures `spawns` released, the two rounds of six sparks (each:
  // three scatter draws, then the spawner's start angle, its work, none
  // free once the effect took the one, and its jitter), then sound 343.
  static std::vector<expected_call> burst_calls(uint32_t n, int spawns) {
    std::vector<expected_call> out = {
        {"Sound_call2", {160, n + 20}}, {"func_80031618"}, {"func_80047148", {n, n + 20}}};
    for (int k = 0; k < spawns; ++k) out.push_back({"func_80031418"});
    for (int k = 0; k < 2; ++k) out = calls_then(out, sparks({-1, -1, -1, -1, -1, -1}));
    out.push_back({"Sound_call2", {343, n + 20}});
    return out;
  }
  // Six sparks, each: three scatter draws, the spawner's start angle, its
  // work, with a work the sine and cosine of the angle `angles[k]` (-1: no
  // work free), then its jitter.
  static std::vector<expected_call> sparks(const std::vector<int32_t>& angles) {
    std::vector<expected_call> out;
    for (const int32_t angle : angles) {
      for (int k = 0; k < 4; ++k) out.push_back({"rand"});
      out.push_back({"func_80031618"});
      if (angle >= 0) {
        out.push_back({"rsin", {angle}});
        out.push_back({"rcos", {angle}});
      }
      out.push_back({"rand"});
    }
    return out;
  }
  // The nest frame's start: the colour, the previous position (its 16.16
  // form) and angles copied as the frame finds them.
  std::vector<field> nest_start(uint32_t n, uint32_t colour) {
    return merged({start_copies(bytes(n, 268)), {{180, 4, colour}}});
  }
  // The nest frame's end: the volume 128 above it, the matrix, and the
  // shadow while it is drawn.
  static std::vector<expected_call> nest_end(uint32_t n, bool drawn) {
    std::vector<expected_call> out = {
        {"func_800341BC", {n + 224, 128, 0, 0x8000, 0x62, n + 232, 0x4080000, 0, 0}},
        {"RotMatrix", {n + 84, n + 140}},
        {"ScaleMatrix", {n + 140, any_word}}};
    if (drawn) out.push_back({"func_8002C8CC", {n, 128, 512, 0}});
    return out;
  }
  // Its fields: the volume's point, the hit word cleared, the draw
  // position, and the matrix of heading 512 at one eighth scale (cosine and
  // sine 2896 / 8).
  static std::vector<field> nest_end_fields() {
    return {{224, 2, 0xFED4}, {226, 2, 0xFFA8}, {228, 2, 900},   {230, 2, 0},   {232, 4, 0},
            {172, 2, 0xFED4}, {174, 2, 40},     {176, 2, 900},   {178, 2, 0},   {140, 2, 362},
            {142, 2, 0},      {144, 2, 362},    {146, 2, 0},     {148, 2, 512}, {150, 2, 0},
            {152, 2, 0xFE96}, {154, 2, 0},      {156, 2, 362}};
  }
  // The nest's turn and scale on the geometry stand-ins (the eighth turn's
  // sine and cosine set here); the sparks' sine and cosine stay recorded.
  void turns_on_geometry() {
    geometry.install(this, m());
    geometry.sine(512, 2896);
    geometry.sine(1536, 2896);
    record({"rsin", "rcos"});
  }
  // A timed release: the delay's draw, sound 343, the creature's work,
  // six sparks (at `angles`, as sparks() takes them).
  static std::vector<expected_call> release_calls(uint32_t n, const std::vector<int32_t>& angles) {
    return calls_then({{"rand"}, {"Sound_call2", {343, n + 20}}, {"func_80031418"}},
                      sparks(angles));
  }
  uint32_t random = 5;
  uint32_t effect = kEffect;
  std::vector<uint32_t> free960;
};

TEST_F(SwooperTest, InitStartsAtTheBandsFloorAndRises) {
  const uint32_t w = creature(0);
  poke8(w + 8, 0);
  put_svector(w + 20, 100, -1500, 200);
  poke32(w + 32, uint32_t(-1500) << 16);
  expect_calls({{"rand"},
                {"func_8002F9C4", {w, 0}},
                {"func_80036478", {w + 840, 9, uint32_t(-96)}},
                {"func_800322A8", {w, 3, 0}},
                {"rand"}});
  expect_effect(
      w,
      with(rise_start(),
           {{8, 1, 1},     {22, 2, 0xFE00},      {32, 4, 0xFE000000}, {72, 2, 0},    {76, 2, 0},
            {80, 2, 0},    {84, 2, 0},           {86, 2, 640},        {88, 2, 0},    {110, 2, 48},
            {116, 1, 1},   {120, 4, 0x801103A4}, {176, 2, 48},        {344, 2, 512}, {346, 2, 512},
            {348, 2, 512}, {350, 2, 0x4210},     {856, 4, 0},         {860, 4, 0},   {872, 4, 0},
            {876, 4, 0},   {880, 4, 0}}));
  call(kInit, w);

  EXPECT_EQ(peek_s16(w + 22), -512);
  EXPECT_EQ(peek_s32(w + 32), -512 * 65536);
  EXPECT_EQ(peek_s16(w + 110), 48);
  EXPECT_EQ(peek_s16(w + 176), 48);
  EXPECT_EQ(peek_s16(w + 86), 5 * 128);
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(peek8(w + 9), 0u) << "rising";
  EXPECT_EQ(peek_s16(w + 68), 256);
  EXPECT_EQ(peek_s16(w + 70), -240);
  EXPECT_EQ(peek8(w + 172), 3u);
  EXPECT_EQ(peek_s16(w + 884), 320) << "swoop speed by rand & 3";
  EXPECT_EQ(peek8(w + 116), 1u);
  EXPECT_EQ(peek16(w + 350), 0x4210u);
  EXPECT_EQ(args_of("func_80036478", 0), std::vector<uint32_t>{w + 840});
  EXPECT_EQ(args_of("func_80036478", 1), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("func_80036478", 2), std::vector<uint32_t>{uint32_t(-96)});
  EXPECT_EQ(peek32(w + 120), 0x801103A4u);
}

TEST_F(SwooperTest, FarCreatureIsReleasedUnlessItsRunFlagKeepsIt) {
  const struct {
    uint32_t dist, run_flags, mode;
  } cases[] = {{6250000, 0, 2}, {0xFFFFFFFF, 0, 2}, {6249999, 0, 1}, {6250000, 0x80, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    import_calls.clear();
    const uint32_t w = creature(1);
    poke16(w + 886, 100);
    poke32(w + 128, c.dist);
    poke8(w + 6, c.run_flags);
    if (c.mode == 2) {
      expect_calls({});
      expect_effect(w, with(act_start(), {{8, 1, 2}, {9, 1, 0}}));
    } else {
      // Hovering: its count down by 1, the heading turned by 32.
      expect_calls(act_calls(kHoverStep, advance(), true, true));
      expect_effect(w, with(with(act_start(), act_end(true)), {{86, 2, 32}, {886, 2, 99}}));
    }
    call(kAct, w);
    EXPECT_EQ(peek8(w + 8), c.mode);
    EXPECT_EQ(calls_of("func_8003648C").size(), c.mode == 2 ? 0u : 1u)
        << "the release frame does nothing else";
  }
}

TEST_F(SwooperTest, HoverSkipsTheAttackTestInItsFirst63FramesAndItsLast) {
  const struct {
    int32_t count;
    uint32_t sub_state;
  } cases[] = {{128, 1}, {66, 1}, {65, 3}, {2, 3}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const uint32_t w = creature(1);
    poke16(w + 886, c.count);
    poke32(w + 856, 1);  // the attack test has reached the player
    poke16(w + 86, 4080);
    std::vector<field> fields = {{886, 2, uint32_t(c.count - 1)}};
    if (c.sub_state == 2)  // the swoop: speed -240 and the swoop speed (320), 60 frames
      fields = with(fields, {{9, 1, 2},
                             {10, 1, 0},
                             {68, 2, 320},
                             {70, 2, 0xFF10},
                             {78, 2, 0},
                             {172, 1, 1},
                             {888, 2, 60}});
    else
      fields.push_back({86, 2, 16});
    if (c.sub_state == 3)  // the attack from the hover: 384 and -240, sound 344
      fields = with(fields, {{9, 1, 3},
                             {10, 1, 0},
                             {68, 2, 384},
                             {70, 2, 0xFF10},
                             {78, 2, 0},
                             {172, 1, 1},
                             {888, 2, 60}});
    if (c.sub_state == 3)
      expect_calls({{"Sound_call2", {344, w + 20}}});
    else
      expect_calls({});
    expect_effect(w, fields);
    call(kHover, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    if (c.sub_state == 1) { EXPECT_EQ(peek_s16(w + 86), 16) << "turns by 32"; }
  }
}

TEST_F(SwooperTest, WallContactEndsTheGlideOfTheSwoop) {
  const struct {
    uint32_t contact;
    uint32_t sub_state;
  } cases[] = {{1, 0}, {2, 2}, {0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact);
    const uint32_t w = creature(2, 1);
    poke16(w + 888, 30);
    poke32(w + 860, c.contact);
    // The move by the speeds (0, 0, 0) at y -600 (above the floor); a wall
    // rises again, else the glide counts down (no attack: +856 is 0).
    std::vector<expected_call> calls = {{"func_8002FEA4", {w, 0, 0, 0}}};
    if (c.sub_state == 0) calls.push_back({"rand"});
    expect_calls(calls);
    expect_effect(w, c.sub_state == 0 ? rise_start() : std::vector<field>{{888, 2, 29}});
    call(kSwoop, w);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    if (c.sub_state == 0) { EXPECT_EQ(peek_s16(w + 70), -240); }
    if (c.sub_state == 2) { EXPECT_EQ(peek_s16(w + 888), 29); }
  }
}

TEST_F(SwooperTest, BlowsTakeLow16BitsAndAKillSetsExactlyZero) {
  const struct {
    const char* name;
    int32_t hp;
    uint32_t hit;
    int32_t left;
    uint32_t sub_state;
  } cases[] = {
      {"blow", 48, 0x08000000 | 10, 38, 1},
      {"blow to 0", 10, 0x08000000 | 10, 0, 4},
      {"blow past 0", 10, 0x20000000 | 25, 0, 4},
      {"low 16 bits only", 10, 0x10000000 | 0x10005, 5, 1},
      {"no weapon kind", 10, 0x04000000 | 10, 10, 1},
      {"no damage", 10, 0x08000000, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t w = creature(1);
    poke16(w + 110, uint32_t(c.hp));
    poke32(w + 872, c.hit);
    const bool hit = c.left != c.hp;
    if (hit)
      expect_calls({{"Sound_call2", {160, w + 20}}});
    else
      expect_calls({});
    std::vector<field> fields;
    if (hit) fields = {{110, 2, uint32_t(c.left)}, {350, 2, 0x7FFF}};
    if (c.sub_state == 4)  // the death fall: animation 4, airborne, -640 with 64
      fields = with(fields, {{9, 1, 4},
                             {10, 1, 0},
                             {68, 2, 0},
                             {70, 2, 0xFD80},
                             {78, 2, 64},
                             {116, 1, 1},
                             {172, 1, 4}});
    expect_effect(w, fields);
    call(kDamage, w);
    EXPECT_EQ(peek_s16(w + 110), c.left);
    EXPECT_EQ(peek8(w + 9), c.sub_state);
    if (c.sub_state == 4) {
      EXPECT_EQ(peek_s16(w + 70), -640);
      EXPECT_EQ(peek_s16(w + 78), 64);
      EXPECT_EQ(peek8(w + 172), 4u);
    }
  }
}

TEST_F(SwooperTest, DyingCreatureRegistersNoHitVolume) {
  for (const int32_t hp : {0, 1}) {
    SCOPED_TRACE(hp);
    import_calls.clear();
    const uint32_t w = creature(4);
    poke16(w + 110, uint32_t(hp));
    poke32(w + 860, 0);
    // Falling: the move by (0, 0, 0) inside the death step.
    expect_calls(act_calls(kDeathStep, advance(), hp != 0, true));
    expect_effect(w, with(act_start(), act_end(hp != 0)));
    call(kAct, w);
    EXPECT_EQ(calls_of("func_800341BC").size(), hp == 0 ? 0u : 1u);
  }
}

// A behaviour that asks for another animation has it started at key frame
// 0 in the same frame; one that keeps it advances it.
TEST_F(SwooperTest, ANewAnimationStartsAtItsFirstKeyFrame) {
  constexpr uint32_t kRoutine = 0x801E0300;
  poke32(kBehaviours + 4 * 7, kRoutine);
  for (const uint8_t asked : {9, 5}) {
    SCOPED_TRACE(int(asked));
    import_calls.clear();
    const uint32_t w = creature(7);
    poke8(w + 172, 5);
    poke32(w + 860, 0);
    by_address = [&](const port_test::address_call&) {
      poke8(w + 172, asked);
      return 0u;
    };
    expect_calls(act_calls(
        kRoutine, asked != 5 ? expected_call{"func_800322A8", {w, 9, 0}} : advance(), true, true));
    // The scripted behaviour's store of the animation is stated with the
    // frame's.
    expect_effect(w, with(with(act_start(), act_end(true)), {{172, 1, asked}, {173, 1, 5}}));
    call(kAct, w);
    if (asked != 5) {
      ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
      EXPECT_EQ(std::vector<uint32_t>({calls_of("func_800322A8")[0].args[0],
                                       calls_of("func_800322A8")[0].args[1],
                                       calls_of("func_800322A8")[0].args[2]}),
                (std::vector<uint32_t>{w, 9, 0}));
    } else {
      EXPECT_TRUE(calls_of("func_800322A8").empty());
    }
    EXPECT_EQ(calls_of("func_80032488").size(), asked == 5 ? 1u : 0u);
  }
}

// The drop shadow comes only while the creature is drawn (bit 1 of +0).
TEST_F(SwooperTest, OnlyADrawnCreatureCastsItsShadow) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn);
    import_calls.clear();
    const uint32_t w = creature(4);
    poke8(w, drawn ? 0x03 : 0x01);
    poke32(w + 860, 0);
    expect_calls(act_calls(kDeathStep, advance(), true, drawn));
    expect_effect(w, with(act_start(), act_end(true)));
    call(kAct, w);
    const auto shadows = calls_of("func_8002C8CC");
    ASSERT_EQ(shadows.size(), drawn ? 1u : 0u);
    if (drawn) {
      EXPECT_EQ(std::vector<uint32_t>({shadows[0].args[0], shadows[0].args[1], shadows[0].args[2],
                                       shadows[0].args[3]}),
                (std::vector<uint32_t>{w, 64, 512, 0}));
    }
  }
}

TEST_F(SwooperTest, DeathFallEndsAtTheFirstContactWithOrWithoutAnEffectWork) {
  const uint32_t w = creature(4);
  poke16(w + 110, 0);
  poke16(w + 70, uint32_t(-640));
  poke16(w + 78, 64);
  expect_calls({{"func_8002FEA4", {w, 0, uint32_t(-640), 0}}});
  expect_effect(w, {{70, 2, 0xFDC0}});
  call(kDeath, w);
  EXPECT_EQ(peek_s16(w + 70), -576) << "still falling";
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);

  for (const uint32_t fx : {kEffect, 0u}) {
    SCOPED_TRACE(fx);
    import_calls.clear();
    effect = fx;
    fill_pattern(kEffect, 72);
    poke32(w + 860, 2);
    poke8(w + 8, 1);
    expect_calls({{"func_80031618"}, {"func_80047148", {w, w + 20}}});
    expect_effect(w, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
    // The death effect: flags 5, common class 0x80 kind 0, at the creature.
    if (fx) expect_effect(fx, with({{0, 1, 5}, {2, 2, 0x0080}}, svector_at(56, 100, -600, 200)));
    call(kDeath, w);
    EXPECT_EQ(peek8(w + 8), 2u);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 0u);
    EXPECT_EQ(args_of("func_80047148"), std::vector<uint32_t>{w});
    EXPECT_EQ(peek8(kEffect), fx ? 5u : pattern_at(0));
    EXPECT_EQ(peek8(kEffect + 2), fx ? 0x80u : pattern_at(2));
    if (fx) expect_svector(kEffect + 56, 100, -600, 200);
  }
}

// The damage routine by its own row, on a pattern-filled nest: a hit word
// with no damage in its low 24 bits changes nothing; a blow below the
// threshold (32) adds its low 16 bits to the sum, flashes white and sounds
// 160; reaching it bursts: effect, the kind's burst, sparks, sound 343 and
// mode 2.
TEST_F(SwooperTest, TheNestsDamageRowSumsFlashesAndBursts) {
  const struct {
    const char* what;
    uint32_t hit;
    std::vector<port_test::GameTest::field_value> writes;  // for the cases that do not burst
    std::vector<uint32_t> sounds;
    bool bursts;
  } cases[] = {
      {"no damage", 0x38000000, {}, {}, false},
      {"below the threshold", 0x0801000B, {{110, 2, 31}, {180, 4, 0xFFFFFF}}, {160}, false},
      {"reaching it", 0x0800000C, {}, {160, 343}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    fill_pattern(kNestA, 268);
    poke8(kNestA, 3);
    poke8(kNestA + 2, kNestClass);
    put_svector(kNestA + 20, -300, 40, 900);
    poke16(kNestA + 110, 20);
    poke32(kNestA + 232, c.hit);
    poke16(kLiveCount, 8);
    effect = kEffect;
    const std::vector<uint8_t> before = bytes(kNestA, 268);
    if (c.bursts)
      expect_calls(burst_calls(kNestA, 0));
    else if (!c.sounds.empty())
      expect_calls({{"Sound_call2", {160, kNestA + 20}}});
    else
      expect_calls({});
    if (c.bursts) {
      expect_effect(kNestA, {{8, 2, 2}, {10, 1, 0}, {110, 2, 32}, {180, 4, 0xFFFFFF}});
      // The effect's pad comes from the nest's, pattern-filled.
      expect_effect(kEffect, burst_effect(peek16(kNestA + 26)));
    }
    call(0x80108820, kNestA);
    std::vector<uint32_t> sounds;
    for (const auto& snd : calls_of("Sound_call2")) {
      EXPECT_EQ(snd.args[1], kNestA + 20);
      sounds.push_back(snd.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
    if (!c.bursts) {
      EXPECT_TRUE(writes_only(kNestA, before, c.writes));
      EXPECT_TRUE(calls_of("func_80047148").empty());
      continue;
    }
    EXPECT_EQ(peek16(kNestA + 110), 32u);
    EXPECT_EQ(peek32(kNestA + 180), 0xFFFFFFu);
    EXPECT_EQ(peek16(kNestA + 8), 2u) << "mode 2, behaviour 0";
    EXPECT_EQ(peek8(kNestA + 10), 0u);
    EXPECT_EQ(peek8(kEffect), 5u);
    EXPECT_EQ(peek16(kEffect + 2), 128u);
    expect_svector(kEffect + 56, -300, 40, 900);
    const auto burst = calls_of("func_80047148");
    ASSERT_EQ(burst.size(), 1u);
    EXPECT_EQ(burst[0].args[0], kNestA);
    EXPECT_EQ(burst[0].args[1], kNestA + 20);
  }
}

// Each row over both patterns, drawn (flags bit 1) or not, the other flag
// bits as the slot held them.
TEST_F(SwooperTest, NestBurstsWhenTheSumReachesItsThresholdExactly) {
  turns_on_geometry();
  const struct {
    uint32_t sum, hit, mode;
  } cases[] = {{20, 12, 2}, {20, 11, 1}, {20, 0x10000 | 11, 1}, {0x7FF0, 0x20, 1}};
  on_both_patterns([&] {
    for (const auto& c : cases) {
      for (const bool drawn : {true, false}) {
        SCOPED_TRACE(testing::Message() << c.hit << (drawn ? " drawn" : " not drawn"));
        effect = kEffect;
        const uint32_t n = nest(kNestA);
        if (!drawn) poke8(n, peek8(n) & ~2u);
        poke16(kLiveCount, 8);
        poke16(n + 110, c.sum);
        poke32(n + 232, c.hit);
        const uint32_t sum = (c.sum + c.hit) & 0xFFFF;
        if (c.mode == 2) {
          expect_calls(burst_calls(n, 0));
          expect_effect(n, with(nest_start(n, 0xFFFFFF), {{8, 2, 2}, {10, 1, 0}, {110, 2, sum}}));
          expect_effect(kEffect, burst_effect());
        } else {
          // Below the threshold (a sum past 0x7FFF is negative); the spawn
          // timer stops at the count 8.
          expect_calls(calls_then({{"Sound_call2", {160, n + 20}}}, nest_end(n, drawn)));
          expect_effect(n, with(with(nest_start(n, 0xFFFFFF), nest_end_fields()),
                                {{110, 2, sum}}));
        }
        call(kNestRun, n);
        EXPECT_EQ(peek8(n + 8), c.mode);
      }
    }
  });
}

TEST_F(SwooperTest, NestBurstReleasesUntilEightAreCountedAndRegistersNothing) {
  const struct {
    uint32_t count, creatures;
  } cases[] = {{5, 3}, {8, 0}, {9, 0}, {0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    import_calls.clear();
    free960 = {0x8009F108, 0x8009F108 + 960, 0x8009F108 + 1920, 0x8009F108 + 2880,
               0x8009F108 + 3840, 0x8009F108 + 4800, 0x8009F108 + 5760, 0x8009F108 + 6720};
    const uint32_t n = nest(kNestA);
    poke16(kLiveCount, c.count);
    poke32(n + 128, 0);
    poke32(n + 232, 0x08000000 | 40);
    expect_calls(burst_calls(n, int(c.creatures)));
    expect_effect(n, with(nest_start(n, 0xFFFFFF), {{8, 2, 2}, {10, 1, 0}, {110, 2, 40}}));
    expect_effect(kEffect, burst_effect());
    for (uint32_t k = 0; k < c.creatures; ++k)
      expect_effect(0x8009F108 + 960 * k, made_creature(n));
    if (c.count < 8) expect_count(8);
    call(kNestRun, n);
    EXPECT_EQ(peek8(n + 8), 2u);
    EXPECT_EQ(peek16(kLiveCount), c.count > 8 ? c.count : 8u);
    EXPECT_EQ(calls_of("func_80031418").size(), c.creatures);
    EXPECT_EQ(calls_of("func_800341BC").size(), 0u);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), 0u);
    EXPECT_EQ(calls_of("RotMatrix").size(), 0u);
    EXPECT_EQ(peek16(n + 240), 0u) << "no timed release";
  }
  EXPECT_EQ(peek8(0x8009F108 + 2), 62u);
}

TEST_F(SwooperTest, NestsShareOneCountThatCreaturesLower) {
  free960 = {kCreature, kCreature + 960};
  const uint32_t a = nest(kNestA), b = nest(kNestB);
  poke16(kLiveCount, 0);
  put_words(kDelays, {0x00030002, 0, 0, 0});
  random = 0;
  // Each: the delay of the table's entry rand & 7 (0: 2 frames), then a
  // release: a creature, the count up by 1; the first nest's first spark
  // (kind 7, scatter byte 0 on each axis, angle 0) takes the one free
  // effect work.
  uint32_t count = 0;
  for (const uint32_t n : {a, b}) {
    expect_calls(release_calls(n, {n == a ? 0 : -1, -1, -1, -1, -1, -1}));
    expect_effect(n, {{240, 2, 2}});
    expect_effect(n == a ? kCreature : kCreature + 960, made_creature(n));
    if (n == a) expect_effect(kEffect, spark(7, -299, 41, 901));
    expect_count(++count);
    call(kNestTimer, n);
  }
  EXPECT_EQ(peek16(kLiveCount), 2u);
  EXPECT_EQ(peek_s16(a + 240), 2);
  EXPECT_EQ(peek8(kCreature + 2), 62u);
  expect_svector(kCreature + 20, -300, 40, 900);
  expect_calls({{"func_80031824", {kCreature}}});
  expect_effect(kCreature, {});
  expect_count(1);
  call(kFree, kCreature);
  EXPECT_EQ(peek16(kLiveCount), 1u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kCreature});
}

TEST_F(SwooperTest, NestBurstWithoutAFreeEffectWorkStillCompletes) {
  for (const uint32_t fx : {kEffect, 0u}) {
    SCOPED_TRACE(fx);
    import_calls.clear();
    effect = fx;
    fill_pattern(kEffect, 72);
    const uint32_t n = nest(kNestA);
    poke16(kLiveCount, 8);
    poke32(n + 232, 0x08000000 | 40);
    expect_calls(burst_calls(n, 0));
    expect_effect(n, with(nest_start(n, 0xFFFFFF), {{8, 2, 2}, {10, 1, 0}, {110, 2, 40}}));
    if (fx) expect_effect(fx, burst_effect());
    call(kNestRun, n);
    EXPECT_EQ(peek8(n + 8), 2u);
    EXPECT_EQ(args_of("func_80047148"), std::vector<uint32_t>{n});
    EXPECT_EQ(peek8(kEffect), fx ? 5u : pattern_at(0));
    EXPECT_EQ(peek16(kEffect + 2), fx ? 128u : pattern_at(2) | pattern_at(3) << 8);
    if (fx) expect_svector(kEffect + 56, -300, 40, 900);
    EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{160, 343}));
  }
}

// Each timed release throws six sparks, kinds 7, 7, 8, 8, 9, 9, through the
// stage's own sprite spawner: class-17 sprites at the nest's point moved by
// three scatter bytes that rand picks (then the spawner's two draws).
// The same six from the sparks routine called on its own.
TEST_F(SwooperTest, NestReleaseThrowsSixSparksThroughTheStagesSpawner) {
  for (const uint32_t entry : {kNestTimer, kNestSparks}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    import_calls.clear();
    address_calls.clear();
    const uint32_t n = nest(kNestA);
    poke16(kLiveCount, 2);
    free960.clear();
    const int8_t scatter[] = {1, -2, 3, -4, 5, -6, 7, -8};
    for (uint32_t i = 0; i < 8; ++i) poke8(kScatter + i, uint8_t(scatter[i]));
    // The sparks routine alone starts at the draw the timer's own leaves.
    uint32_t draws = entry == kNestTimer ? 0 : 1;
    answer_import("rand", [&](const port_test::import_call&) { return draws++; });
    std::vector<uint32_t> free72;
    for (uint32_t k = 10; k < 16; ++k) free72.push_back(0x800A3B40 + 72 * k);
    answer_import("func_80031618", [&](const port_test::import_call&) {
      const uint32_t w = free72[0];
      free72.erase(free72.begin());
      free72.push_back(0);
      return w;
    });
    // The sparks' six works, spark k's angle the draw 4 + 5k; the timer's
    // release first draws its delay, sounds 343 and finds no creature
    // work. Its delay, the table's entry 0 (not seeded here, 0), leaves the
    // timer at 0.
    const std::vector<int32_t> angles = {4, 9, 14, 19, 24, 29};
    expect_calls(entry == kNestTimer ? release_calls(n, angles) : sparks(angles));
    expect_effect(n, {{240, 2, 0}});
    const struct {
      uint32_t kind;
      int32_t x, y, z;
    } want[] = {{7, -302, 43, 896}, {7, -293, 32, 901}, {8, -304, 45, 894},
                {8, -299, 38, 903}, {9, -306, 47, 892}, {9, -297, 36, 905}};
    for (uint32_t k = 0; k < 6; ++k)
      expect_effect(0x800A3B40 + 72 * (10 + k),
                    spark(want[k].kind, want[k].x, want[k].y, want[k].z));
    if (entry == kNestTimer) expect_count(3);
    call(entry, n);
    EXPECT_EQ(draws, 1u + 6 * 5);
    EXPECT_TRUE(called().empty());
    for (uint32_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      const uint32_t w = 0x800A3B40 + 72 * (10 + k);
      EXPECT_EQ(peek8(w + 2), 17u);
      EXPECT_EQ(peek8(w + 3), 0u);
      EXPECT_EQ(peek8(w + 12), want[k].kind);
      expect_svector(w + 28, want[k].x, want[k].y, want[k].z);
    }
  }
}

// The spawn routine on its own: one 960-byte work taken and set up as a
// creature at the nest's point, the count left to its caller; with no free
// work it writes nothing.
TEST_F(SwooperTest, TheSpawnMakesOneCreatureAtTheNestOrNone) {
  for (const bool free_work : {true, false}) {
    SCOPED_TRACE(free_work);
    import_calls.clear();
    const uint32_t n = nest(kNestA);
    poke16(kLiveCount, 3);
    fill_pattern(kCreature, 960);
    const std::vector<uint8_t> held = bytes(kCreature, 960);
    free960 = free_work ? std::vector<uint32_t>{kCreature} : std::vector<uint32_t>{};
    expect_calls({{"func_80031418"}});
    expect_effect(n, {});
    if (free_work) expect_effect(kCreature, made_creature(n));
    call(kNestSpawn, n);
    EXPECT_EQ(calls_of("func_80031418").size(), 1u);
    EXPECT_EQ(peek16(kLiveCount), 3u);
    if (free_work) {
      EXPECT_EQ(peek8(kCreature + 2), 62u);
      expect_svector(kCreature + 20, -300, 40, 900);
    } else {
      EXPECT_EQ(bytes(kCreature, 960), held);
    }
  }
}

// QUIRK kept: a release that finds no free 960-byte work still counts.
TEST_F(SwooperTest, NestReleaseWithAFullPoolCountsWithoutACreature) {
  const uint32_t n = nest(kNestA);
  poke16(kLiveCount, 2);
  free960.clear();
  put_words(kDelays, {0, 0, 0x002A0000, 0});  // delay 5 (rand 5 & 7): 42 frames
  expect_calls(release_calls(n, {5, -1, -1, -1, -1, -1}));
  expect_effect(n, {{240, 2, 42}});
  // The first spark takes the one free effect work: kind 7, scatter byte 5
  // (-6) on each axis, angle 5.
  expect_effect(kEffect, spark(7, -306, 34, 894));
  expect_count(3);
  call(kNestTimer, n);
  EXPECT_EQ(peek16(kLiveCount), 3u);
  EXPECT_EQ(calls_of("func_80031418").size(), 1u);
}

TEST_F(SwooperTest, NestTimerRunsOnlyNearWithFewerThanEight) {
  const struct {
    uint32_t dist, count;
    int32_t timer_after;
    uint32_t count_after;
  } cases[] = {{2249999, 3, 9, 3}, {2250000, 3, 10, 3}, {0, 8, 10, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    const uint32_t n = nest(kNestA);
    poke16(kLiveCount, c.count);
    poke32(n + 128, c.dist);
    poke16(n + 240, 10);
    expect_calls({});
    expect_effect(n, {{240, 2, uint32_t(c.timer_after)}});
    call(kNestTimer, n);
    EXPECT_EQ(peek_s16(n + 240), c.timer_after);
    EXPECT_EQ(peek16(kLiveCount), c.count_after);
  }
}

}  // namespace st0e_swooper_test
