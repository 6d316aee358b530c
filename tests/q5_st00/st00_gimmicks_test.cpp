// q5_st00's rising block and floor switch, and its energy barrier with its
// generators: set-ups against their flags, the switch's reach, the map
// cell's word through the rise and the sink, the generator's hits, sparks,
// examining and topple with its effects, the barrier's glow, hum, shimmer
// and fade.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_gimmicks_test {

using port_test::any_word;
using port_test::expected_call;
using st00_stage::calls;

using st00_stage::operator+;
using st00_stage::times;

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kFx = 0x801E9000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCell = 5;
constexpr uint32_t kCellWord = 0x8015C000 + 12 * kCell + 8;
constexpr uint32_t kOwnRecord = 0x80150000, kNewRecord = 0x80151000;
constexpr uint32_t kHitRecord0 = 0x80122620, kHitRecord1 = 0x80122630;
constexpr uint32_t kTalkTarget = 0x800B5334;

class St00GimmicksTest : public st00_stage::St00Test {
 protected:
  St00GimmicksTest() : St00Test() {
    declare_work(kWork, 80);  // the gimmick and its effects, seeded outside the pools
    declare_work(kFx, 72);
    declare_work(kFx + 72, 72);
    player_written();
    // The generators' saved texture entries and vertex heights and their two
    // hit records (0x8012256C to 0x8012263F); the map cell's 12-byte record.
    also_writes(0x8012256C, 0xD4);
    also_writes(0x8015C000 + 12 * kCell, 12);
    load(&q5_st00::kModule);
    // The gimmick over what its record held (the pattern), as the
    // allocator hands it out (state 0) and its placement leaves it: in use
    // (+0 = 1), slot id 231, at (640, -72, 1180).
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke8(kWork + 1, kSlotId);
    put_svector(kWork + 56, 640, -72, 1180);
    poke32(kCellWord, kOwnRecord);
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flags.count(c.args[0]) != 0 ? 1u : 0u;
    });
    answer_import("Sce_flag_on", [this](const port_test::import_call& c) {
      flags.insert(c.args[0]);
      return 0u;
    });
    answer_import("func_80048C60", [](const port_test::import_call&) { return kCell; });
    answer_import("func_8003AC24", [](const port_test::import_call&) { return kNewRecord; });
    answer_import("rand", [this](const port_test::import_call&) {
      if (rands.empty()) return 0u;
      const uint32_t r = rands.front();
      rands.pop_front();
      return r;
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool.empty()) return 0u;
      const uint32_t a = pool.front();
      pool.pop_front();
      return a;
    });
    answer_import("rsin", [](const port_test::import_call&) { return 2048u; });
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-1024); });
    for (const char* quiet :
         {"func_80031A4C", "func_8002F9C4", "Sound_call2", "Sound_key_off_voice", "func_800398E0",
          "RotMatrixY", "RotMatrixX", "ScaleMatrix", "SquareRoot0", "ratan2", "func_800341BC",
          "func_80051B68", "func_8002D22C", "func_8002D27C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }

  static constexpr uint32_t kSlotId = 231;

  uint32_t state() { return peek8(kWork + 8); }
  int32_t height_scale() { return peek_s16(kWork + 32); }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  // The positions the sounds were given, in order.
  std::vector<uint32_t> sound_places() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[1]);
    return out;
  }
  uint32_t releases() const { return uint32_t(calls_of("func_80031A4C").size()); }

  // A sound of the work at its position +56.
  static expected_call sound(uint32_t n) { return {"Sound_call2", {n, kWork + 56}}; }
  static expected_call test(uint32_t flag) { return {"Sce_flag_test", {flag}}; }
  static expected_call flag_on(uint32_t flag) { return {"Sce_flag_on", {flag}}; }
  static expected_call release() { return {"func_80031A4C", {kWork}}; }
  // The block's set-up past its flag test: the model bound by the subtype
  // byte, the cell under it, the raised record 0x40500.
  static calls block_init() {
    return {test(1543),
            {"func_8002F9C4", {kWork, kWork + 3}},
            {"func_80048C60", {kWork + 56}},
            {"func_8003AC24", {0x40500}}};
  }
  // The identity matrix (nine halfwords) and the fields given.
  static std::vector<port_test::GameTest::field_value> identity_and(
      std::vector<port_test::GameTest::field_value> more) {
    std::vector<port_test::GameTest::field_value> out{
        {24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
        {34, 2, 0},    {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}};
    for (const auto& f : more) {
      bool replaced = false;
      for (auto& o : out)
        if (o.offset == f.offset) {
          o = f;
          replaced = true;
        }
      if (!replaced) out.push_back(f);
    }
    return out;
  }
  // The block as its set-up leaves it: shown (bits 0x02 and 0x04 over the
  // placement's 1), the neutral colour, flat
  // (vertical scale 0), waiting in state 1 with its cell and both records.
  static std::vector<port_test::GameTest::field_value> block_set_up() {
    return identity_and({{0, 1, 0x07}, {8, 1, 1}, {32, 2, 0}, {44, 4, kOwnRecord},
                         {48, 4, kNewRecord}, {64, 4, 0x808080}, {68, 4, kCell}});
  }
  // The barrier's and generators' matrix reset: the diagonal `d`, 0
  // elsewhere, the pad and the three words after it included; then the
  // fields given.
  static std::vector<port_test::GameTest::field_value> reset_matrix_and(
      uint32_t d, std::vector<port_test::GameTest::field_value> more) {
    std::vector<port_test::GameTest::field_value> out{
        {24, 2, d}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, d}, {34, 2, 0}, {36, 2, 0},
        {38, 2, 0}, {40, 2, d}, {42, 2, 0}, {44, 4, 0}, {48, 4, 0}, {52, 4, 0}};
    out.insert(out.end(), more.begin(), more.end());
    return out;
  }
  // The end of a generator's frame: its hit volume (a copy of its position
  // in its frame, 40 up), hit record 0, then the draw list.
  static calls generator_tail() {
    return {{"func_800341BC", {any_word, 80, 0, 0x8000, kSlotId, kHitRecord0, 0x4000000, 0x800000, 0}},
            {"func_80051B68", {kWork, 5, uint32_t(-1), 0}}};
  }

  // The map cell's data word under the object left at `record`.
  void expect_cell_word(uint32_t record) { expect_effect(kCellWord, 4, {{0, 4, record}}); }

  std::set<uint32_t> flags;
  std::deque<uint32_t> rands;
  std::deque<uint32_t> pool;
};

// ---- rising block and floor switch ------------------------------------------

constexpr uint32_t kBlockInit = 0x80115A88, kWaitRise = 0x80115B64, kRise = 0x80115BD8;
constexpr uint32_t kWaitSink = 0x80115C4C, kSink = 0x80115CA4;
constexpr uint32_t kSwitchWait = 0x80115D38, kSwitchPress = 0x80115DF4;

// With the switch once pressed both parts release themselves at set-up;
// otherwise the block starts flat, waiting, with its cell's two records,
// and the switch waits.
TEST_F(St00GimmicksTest, BlockAndSwitchSetUp) {
  flags = {1543};
  for (uint32_t sub : {0u, 1u}) {
    poke8(kWork + 3, sub);
    expect_calls({test(1543), release()});
    expect_effect(kWork, {});  // the release's stand-in leaves the work
    call(kBlockInit, kWork);
  }
  EXPECT_EQ(releases(), 2u);
  EXPECT_EQ(peek8(kWork), 1u);  // as placed: the release is a stand-in

  flags.clear();
  poke8(kWork + 3, 0);
  expect_calls(block_init());
  expect_effect(kWork, block_set_up());
  call(kBlockInit, kWork);
  EXPECT_EQ(peek8(kWork), 0x07u);
  EXPECT_EQ(calls_of("func_8002F9C4").back().args[1], kWork + 3);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(height_scale(), 0);
  EXPECT_EQ(peek_s16(kWork + 24), 4096);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);
  EXPECT_EQ(peek32(kWork + 68), kCell);
  EXPECT_EQ(peek32(kWork + 44), kOwnRecord);
  EXPECT_EQ(peek32(kWork + 48), kNewRecord);
  poke8(kWork + 3, 2);
  expect_calls({test(1543), {"func_8002F9C4", {kWork, kWork + 3}}});
  // The switch: the rotation reset alone; the words after it (+44, +48,
  // still the block's records here) are left.
  expect_effect(kWork, identity_and({{0, 1, 0x07}, {8, 1, 5}, {64, 4, 0x808080}}));
  call(kBlockInit, kWork);
  EXPECT_EQ(state(), 5u);
  EXPECT_EQ(peek32(kWork + 44), kOwnRecord);
  EXPECT_EQ(peek32(kWork + 48), kNewRecord);
}

// The switch's reach: within 60 in x and z and -10..160 in y, bounds
// included.
TEST_F(St00GimmicksTest, SwitchReachIsInclusive) {
  struct reach_case {
    int16_t dx, dy, dz;
    bool pressed;
  };
  const reach_case cases[] = {
      {60, 160, -60, true}, {-60, -10, 60, true}, {0, 0, 0, true},   {61, 0, 0, false},
      {-61, 0, 0, false},   {0, 0, 61, false},    {0, 0, -61, false}, {0, -11, 0, false},
      {0, 161, 0, false},
  };
  for (const reach_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy << " " << c.dz);
    flags.clear();
    import_calls.clear();
    poke8(kWork + 8, 5);
    poke16(kWork + 56, 1000);
    poke16(kWork + 58, uint16_t(-200));
    poke16(kWork + 60, uint16_t(-3000));
    poke16(kPlayer + 20, uint16_t(1000 + c.dx));
    poke16(kPlayer + 22, uint16_t(-200 + c.dy));
    poke16(kPlayer + 24, uint16_t(-3000 + c.dz));
    expect_calls(c.pressed ? calls{flag_on(1543), sound(286)} : calls{});
    expect_effect(kWork, c.pressed ? std::vector<field_value>{{8, 1, 6}, {11, 1, 16}}
                                   : std::vector<field_value>{});
    call(kSwitchWait, kWork);
    EXPECT_EQ(flags.count(1543), c.pressed ? 1u : 0u);
    EXPECT_EQ(state(), c.pressed ? 6u : 5u);
    EXPECT_EQ(sounds(), c.pressed ? std::vector<uint32_t>{286} : std::vector<uint32_t>{});
    EXPECT_EQ(sound_places(),
              c.pressed ? std::vector<uint32_t>{kWork + 56} : std::vector<uint32_t>{});
  }
  poke8(kWork + 8, 6);
  poke8(kWork + 11, 16);
  std::vector<int32_t> scales;
  for (uint32_t k = 1; k <= 16; ++k) {
    expect_calls({});
    // Pressed flat over 16 frames: 256 x the count before, less 256.
    std::vector<field_value> press{{11, 1, 16 - k}, {32, 2, 256 * (17 - k) - 256}};
    if (k == 16) press.push_back({8, 1, 7});
    expect_effect(kWork, press);
    call(kSwitchPress, kWork);
    scales.push_back(height_scale());
  }
  EXPECT_EQ(scales.front(), 3840);
  EXPECT_EQ(scales.back(), 0);
  EXPECT_EQ(state(), 7u);
}

// The block rises over 8 frames with the raised record in its cell from
// the first; it sinks over 64, its cell's own record back with 16 frames
// left, and its removal keys off voice 15.
TEST_F(St00GimmicksTest, BlockCellFollowsRiseAndSink) {
  expect_calls(block_init());
  expect_effect(kWork, block_set_up());
  call(kBlockInit, kWork);
  expect_calls({test(1543)});
  expect_effect(kWork, {});
  call(kWaitRise, kWork);
  EXPECT_EQ(state(), 1u);
  flags.insert(1543);
  expect_calls({test(1543), sound(281)});
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 8}});
  expect_cell_word(kNewRecord);  // the raised record
  call(kWaitRise, kWork);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek32(kCellWord), kNewRecord);
  std::vector<int32_t> scales;
  for (uint32_t t = 0; t < 8; ++t) {
    // The last frame swings the camera (strength 30) and sounds 280.
    expect_calls(t == 7 ? calls{{"func_800398E0", {30}}, sound(280)} : calls{});
    std::vector<field_value> rise{{11, 1, 7 - t}, {32, 2, 4096 - 512 * (7 - t)}};
    if (t == 7) rise.push_back({8, 1, 3});
    expect_effect(kWork, rise);
    call(kRise, kWork);
    scales.push_back(height_scale());
  }
  EXPECT_EQ(scales, (std::vector<int32_t>{512, 1024, 1536, 2048, 2560, 3072, 3584, 4096}));
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(calls_of("func_800398E0").at(0).args[0], 30u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{281, 280}));

  expect_calls({test(1567)});
  expect_effect(kWork, {});
  call(kWaitSink, kWork);
  EXPECT_EQ(state(), 3u);
  flags.insert(1567);
  expect_calls({test(1567), flag_on(1546), sound(281)});
  expect_effect(kWork, {{8, 1, 4}, {11, 1, 64}});
  call(kWaitSink, kWork);
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(flags.count(1546), 1u);
  // Down from 64: the scale is 64 x the count left.
  const auto sink = [](uint32_t left) {
    return std::vector<field_value>{{11, 1, left}, {32, 2, left * 64}};
  };
  for (uint32_t t = 0; t < 47; ++t) {
    expect_calls({});
    expect_effect(kWork, sink(63 - t));
    call(kSink, kWork);
  }
  EXPECT_EQ(peek32(kCellWord), kNewRecord);
  EXPECT_EQ(height_scale(), 17 * 64);
  expect_calls({});
  expect_effect(kWork, sink(16));
  expect_cell_word(kOwnRecord);
  call(kSink, kWork);  // 17 frames were left: the cell's own record
  EXPECT_EQ(peek32(kCellWord), kOwnRecord);
  for (uint32_t t = 0; t < 15; ++t) {
    expect_calls({});
    expect_effect(kWork, sink(15 - t));
    call(kSink, kWork);
  }
  EXPECT_EQ(height_scale(), 64);
  EXPECT_TRUE(calls_of("Sound_key_off_voice").empty());
  EXPECT_EQ(releases(), 0u);
  expect_calls({{"Sound_key_off_voice", {15}}, release()});
  expect_effect(kWork, {{11, 1, 0}});  // removed: no scale written
  call(kSink, kWork);
  EXPECT_EQ(height_scale(), 64);
  ASSERT_EQ(calls_of("Sound_key_off_voice").size(), 1u);
  EXPECT_EQ(calls_of("Sound_key_off_voice")[0].args[0], 15u);
  EXPECT_EQ(releases(), 1u);
}

// ---- barrier and generators -------------------------------------------------

constexpr uint32_t kBarrierInit = 0x80115EAC, kGenRun = 0x801161D4, kTopple = 0x801164A8;
constexpr uint32_t kPause = 0x80116658, kBlast = 0x8011668C;
constexpr uint32_t kFieldRun = 0x80116750, kFieldFade = 0x80116A08;

// Generators release themselves when their flag is set (1545 for non-zero
// bits 0-4), the barrier when both are; a standing generator is an eighth
// size, 32 up, with 100 points and a cleared hit record.
TEST_F(St00GimmicksTest, BarrierAndGeneratorSetUp) {
  struct init_case {
    uint32_t sub;
    std::set<uint32_t> flags;
    bool released;
  };
  const init_case cases[] = {
      {0x00, {1544}, true}, {0x00, {1545}, false}, {0x01, {1545}, true},
      {0x01, {1544}, false}, {0x80, {1544}, false}, {0x80, {1544, 1545}, true},
  };
  for (const init_case& c : cases) {
    SCOPED_TRACE(c.sub);
    import_calls.clear();
    fill_pattern(kWork, 80);
    poke8(kWork, 0x01);  // allocated
    poke16(kWork + 58, 100);
    poke8(kWork + 3, c.sub);
    flags = c.flags;
    put_words(kHitRecord0 + 16 * (c.sub & 1), {1, 2, 3, 4});
    rands = {5};
    const bool barrier = c.sub & 0x80;
    // The flag tests (the barrier's second only when 1544 is set), then the
    // release, or the model bound by a key in its frame, the turn by the
    // facing and the hum counter's random start.
    calls made = barrier ? calls{test(1544), test(1545)} : calls{test(c.sub & 0x1F ? 1545 : 1544)};
    made = made + (c.released ? calls{release()}
                              : calls{{"func_8002F9C4", {kWork, any_word}},
                                      {"RotMatrixY", {(c.sub & 0x60) << 5, kWork + 24}},
                                      {"rand", {}}});
    expect_calls(made);
    // Released: the shown bits only. A generator: an eighth size, 32 up,
    // 100 points, its examine record; the barrier: drawn translucent, its
    // record, state 5. The hum counter from rand 5: 15.
    if (c.released)
      expect_effect(kWork, {{0, 1, 0x07}});
    else if (barrier)
      expect_effect(kWork, reset_matrix_and(4096, {{0, 1, 0x47}, {8, 1, 5}, {10, 1, 0},
                                                   {16, 4, 0x8011CD20}, {64, 4, 0x02808080},
                                                   {72, 4, 15}}));
    else
      expect_effect(kWork, reset_matrix_and(512, {{0, 1, 0x07}, {8, 1, 1}, {9, 1, 0}, {10, 1, 100},
                                                  {16, 4, 0x8011CD14}, {58, 2, 68},
                                                  {64, 4, 0x808080}, {72, 4, 15}}));
    // Its hit record's four words cleared.
    if (!c.released)
      expect_effect(kHitRecord0 + 16 * (c.sub & 1), 16, {{0, 4, 0}, {4, 4, 0}, {8, 4, 0}, {12, 4, 0}});
    call(kBarrierInit, kWork);
    EXPECT_EQ(releases(), c.released ? 1u : 0u);
    if (c.released) continue;
    EXPECT_EQ(state(), barrier ? 5u : 1u);
    EXPECT_EQ(peek32(kWork + 72), 15u);
    EXPECT_EQ(peek32(kWork + 16), barrier ? 0x8011CD20u : 0x8011CD14u);
    EXPECT_EQ(peek32(calls_of("func_8002F9C4")[0].args[1]), barrier ? 1u : 0u);
    EXPECT_EQ(peek32(kHitRecord0 + 16 * (c.sub & 1) + 4), 0u);
    if (!barrier) {
      EXPECT_EQ(peek8(kWork + 10), 100u);
      EXPECT_EQ(peek_s16(kWork + 24), 512);
      EXPECT_EQ(peek_s16(kWork + 40), 512);
      EXPECT_EQ(peek_s16(kWork + 58), 68);
    }
  }
}

// Damage equal to the points left keeps the generator standing at 0; the
// next hit topples it, away from the hit; a kind-0x20 hit topples it at
// once; a record with +14 set keeps the fall angle.
TEST_F(St00GimmicksTest, GeneratorHitsAndTopple) {
  answer_import("ratan2", [](const port_test::import_call& c) {
    EXPECT_EQ(int32_t(c.args[0]), 30);
    EXPECT_EQ(int32_t(c.args[1]), 40);
    return 700u;
  });
  poke8(kWork + 8, 1);
  poke8(kWork + 9, 50);
  poke8(kWork + 10, 100);
  poke32(kHitRecord0, 100);
  poke16(kHitRecord0 + 8, 30);
  poke16(kHitRecord0 + 12, uint16_t(-40));
  expect_calls(calls{test(1565), sound(160)} + generator_tail());
  expect_effect(kWork, {{10, 1, 0}, {64, 4, 0xFFFFFF}});  // all 100 points off, the flash
  expect_effect(kHitRecord0, 16, {{0, 4, 0}});            // the hit word taken
  call(kGenRun, kWork);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek32(kHitRecord0), 0u);
  EXPECT_EQ(peek32(kWork + 64), 0xFFFFFFu);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{160});
  poke32(kHitRecord0, 1);
  // The fall away from the hit: ratan2(x, -z) of the record.
  const calls topples = calls{test(1565), {"ratan2", {30, 40}}, sound(162), flag_on(1544)} +
                        generator_tail();
  expect_calls(topples);
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 16}, {48, 4, uint32_t(-700)}, {64, 4, 0x808080}});
  call(kGenRun, kWork);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek32(kWork + 48), uint32_t(-700));
  EXPECT_EQ(peek8(kWork + 11), 16u);
  EXPECT_EQ(flags.count(1544), 1u);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{160, 162}));
  EXPECT_EQ(sound_places(), (std::vector<uint32_t>{kWork + 56, kWork + 56}));

  struct kind_case {
    uint32_t hit;
    uint16_t undirected;
    uint32_t fall;
  };
  for (const kind_case& c : {kind_case{0x20000000, 0, uint32_t(-700)},
                             kind_case{0x20000005, 1, 0x1234}}) {
    poke8(kWork + 8, 1);
    poke8(kWork + 10, 100);
    poke32(kWork + 48, 0x1234);
    poke32(kHitRecord0, c.hit);
    poke16(kHitRecord0 + 14, c.undirected);
    expect_calls(c.undirected ? calls{test(1565), sound(162), flag_on(1544)} + generator_tail()
                              : topples);
    // A hit of no damage counts the spark down (50 to 49).
    std::vector<field_value> fields{{8, 1, 2}, {11, 1, 16}, {48, 4, c.fall}, {64, 4, 0x808080}};
    if ((c.hit & 0xFFFFFF) == 0) fields.push_back({9, 1, 49});
    expect_effect(kWork, fields);
    call(kGenRun, kWork);
    EXPECT_EQ(state(), 2u);
    EXPECT_EQ(peek32(kWork + 48), c.fall);
  }
  const auto volume = calls_of("func_800341BC").back();
  EXPECT_EQ(volume.args[1], 80u);
  EXPECT_EQ(volume.args[5], kHitRecord0);
}

// The first spark comes on the 256th frame, then every 2 or 18 frames by
// rand; an examine sets 1550 once and clears the record.
TEST_F(St00GimmicksTest, GeneratorSparksAndIsExaminedOnce) {
  poke8(kWork + 8, 1);
  poke8(kWork + 10, 100);
  poke32(kWork + 16, 0x8011CD14);
  const calls quiet = calls{test(1565)} + generator_tail();
  for (uint32_t t = 0; t < 255; ++t) {
    expect_calls(quiet);
    expect_effect(kWork, {{9, 1, 255 - t}, {64, 4, 0x808080}});  // from 0, wrapping
    call(kGenRun, kWork);
  }
  EXPECT_TRUE(sounds().empty());
  rands = {8};
  expect_calls(calls{{"rand", {}}, sound(284)} + quiet);
  expect_effect(kWork, {{9, 1, 18}, {64, 4, 0xFFC080}});  // rand 8: 18 frames to the next
  call(kGenRun, kWork);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{284});
  EXPECT_EQ(peek32(kWork + 64), 0xFFC080u);
  EXPECT_EQ(peek8(kWork + 9), 18u);
  expect_calls(quiet);
  expect_effect(kWork, {{9, 1, 17}, {64, 4, 0x808080}});
  call(kGenRun, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x808080u);

  poke32(kTalkTarget, kWork);
  expect_calls(calls{flag_on(1550)} + quiet);
  expect_effect(kWork, {{9, 1, 16}, {16, 4, 0}});  // the examine record cleared
  expect_effect(kTalkTarget, 4, {{0, 4, 0}});      // and the talk target
  call(kGenRun, kWork);
  EXPECT_EQ(flags.count(1550), 1u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  flags.erase(1550);
  expect_calls(quiet);
  expect_effect(kWork, {{9, 1, 15}});
  call(kGenRun, kWork);
  EXPECT_EQ(flags.count(1550), 0u);
}

// The topple's tilt, its three effects at 0, 64 and 128 units along the
// fall on its last frame (a failed allocation skips one), the pause, and
// the blast 100 units along.
TEST_F(St00GimmicksTest, ToppleEffectsAndBlast) {
  answer_import("SquareRoot0", [](const port_test::import_call& c) { return c.args[0]; });
  fill_pattern(kWork, 80);
  put_fields(kWork, {{3, 1, 0}, {48, 4, 0}});  // facing 0, fall 0
  poke8(kWork + 8, 2);
  poke8(kWork + 11, 16);
  put_words(kWork + 56, {0x00C80064, 0x0000012C});  // (100, 200, 300)
  // Frame k: the facing and the fall (both 0 here) turned in, the tilt from
  // c = 4096 - 16 k^2 (the root's stand-in answers its argument, ratan2's
  // 0), the fall turned back and the eighth size.
  const auto tilt = [](int32_t k) {
    const int32_t c = 4096 - 16 * k * k;
    return calls{{"RotMatrixY", {0, kWork + 24}},
                 {"RotMatrixY", {0, kWork + 24}},
                 {"SquareRoot0", {uint32_t(0x1000000 - c * c)}},
                 {"ratan2", {uint32_t(0x1000000 - c * c), uint32_t(c)}},
                 {"RotMatrixX", {0, kWork + 24}},
                 {"RotMatrixY", {0, kWork + 24}},
                 {"ScaleMatrix", {kWork + 24, any_word}}};
  };
  // Each frame resets the matrix (the turns are stand-ins) and counts +11
  // down from 16; the last sets the pause's 8 and state 3.
  const auto topple = [](uint32_t t) {
    return reset_matrix_and(4096, t == 15 ? std::vector<field_value>{{8, 1, 3}, {11, 1, 8}}
                                          : std::vector<field_value>{{11, 1, 15 - t}});
  };
  expect_calls(tilt(0));
  expect_effect(kWork, topple(0));
  call(kTopple, kWork);
  EXPECT_EQ(calls_of("SquareRoot0")[0].args[0], 0u);  // no tilt on the first frame
  for (int t = 0; t < 14; ++t) {
    expect_calls(tilt(t + 1));
    expect_effect(kWork, topple(uint32_t(t + 1)));
    call(kTopple, kWork);
  }
  EXPECT_EQ(state(), 2u);
  pool = {kFx, 0, kFx + 0x48};
  fill_pattern(kFx, 0x90);
  as_allocated(kFx, false);
  as_allocated(kFx + 0x48, false);
  // The three effects' works; the second is missing, the third's place is
  // 128 along the fall.
  const expected_call alloc{"func_80031618", {}};
  expect_calls(tilt(15) + calls{alloc, alloc, alloc, {"rsin", {0}}, {"rcos", {0}}});
  expect_effect(kWork, topple(15));
  // Class 0x83, subtype 2, +0 = 1, at 0 and (the second missing) 128 along
  // the fall, 16 down.
  expect_effect(kFx, {{0, 1, 1}, {2, 2, 0x0283}, {28, 2, 100}, {30, 2, 184}, {32, 2, 300}});
  expect_effect(kFx + 0x48, {{0, 1, 1}, {2, 2, 0x0283}, {28, 2, 36}, {30, 2, 184}, {32, 2, 332}});
  call(kTopple, kWork);
  const int32_t c = 4096 - 16 * 15 * 15;
  EXPECT_EQ(calls_of("SquareRoot0").back().args[0], uint32_t(0x1000000 - c * c));
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(peek8(kWork + 11), 8u);
  EXPECT_EQ(peek16(kFx + 2), 0x0283u);
  EXPECT_EQ(peek8(kFx), 1u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kFx + 28), peek_s16(kFx + 30), peek_s16(kFx + 32)}),
            (std::vector<int32_t>{100, 184, 300}));
  // sin 0.5, cos -0.25: 128 along is (100 - 64, 300 + 32).
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kFx + 0x48 + 28), peek_s16(kFx + 0x48 + 30),
                                  peek_s16(kFx + 0x48 + 32)}),
            (std::vector<int32_t>{36, 184, 332}));
  for (uint32_t k = 1; k <= 8; ++k) {
    expect_calls({});
    expect_effect(kWork, k == 8 ? std::vector<field_value>{{8, 1, 4}, {11, 1, 0}}
                                : std::vector<field_value>{{11, 1, 8 - k}});
    call(kPause, kWork);
  }
  EXPECT_EQ(state(), 4u);
  pool = {kFx};
  fill_pattern(kFx, 72);
  as_allocated(kFx, false);
  expect_calls({alloc, {"rsin", {0}}, {"rcos", {0}}});
  expect_effect(kWork, {{8, 1, 9}});
  // Class 0x80, subtype 0x82, +0 = 5, 100 along the fall.
  expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x8280}, {28, 2, 50}, {30, 2, 200}, {32, 2, 325}});
  call(kBlast, kWork);
  EXPECT_EQ(peek16(kFx + 2), 0x8280u);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ((std::vector<int32_t>{peek_s16(kFx + 28), peek_s16(kFx + 30), peek_s16(kFx + 32)}),
            (std::vector<int32_t>{50, 200, 325}));
  EXPECT_EQ(state(), 9u);
  poke8(kWork + 8, 4);
  expect_calls({alloc});
  expect_effect(kWork, {{8, 1, 9}});
  call(kBlast, kWork);  // a full pool: released all the same
  EXPECT_EQ(state(), 9u);
}

// The barrier's glow and hum: bright and 282 every 25 frames with both
// generators up, dim and 283 every 31 with one down (the counter not
// reset at the change); both down: the new cell record, an 8-frame fade,
// the release state.
TEST_F(St00GimmicksTest, BarrierDimsThenFades) {
  poke8(kWork + 3, 0xC1);
  poke8(kWork + 8, 5);
  poke32(kWork + 68, kCell);
  poke32(kWork + 44, kNewRecord);
  poke32(kWork + 72, 0);  // the hum counter as the set-up starts it on a rand of 0
  rands = {63};
  // Neither generator down: both flags tested, the bright colour's rand.
  const calls up{test(1544), test(1545), {"rand", {}}};
  // The hum counter counts on; the bright colour from rand 63, then 0.
  for (uint32_t t = 0; t < 24; ++t) {
    expect_calls(up);
    expect_effect(kWork, {{64, 4, t == 0 ? 63 * 0x10101 + 0x2404040u : 0x2404040u}, {72, 4, t + 1}});
    call(kFieldRun, kWork);
  }
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(peek32(kWork + 64), 0x2404040u);
  expect_calls(up + calls{sound(282)});
  expect_effect(kWork, {{64, 4, 0x2404040}, {72, 4, 0}});
  call(kFieldRun, kWork);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{282});
  EXPECT_EQ(sound_places(), std::vector<uint32_t>{kWork + 56});
  EXPECT_EQ(peek32(kWork + 72), 0u);

  flags = {1545};
  import_calls.clear();
  rands = {31};
  // One down: 1545 found set, then whether both are (1544 is not).
  const calls one_down{test(1544), test(1545), test(1544), {"rand", {}}};
  expect_calls(one_down);
  expect_effect(kWork, {{64, 4, 0x2000000u + 31 * 0x10101 + 0x101010}, {72, 4, 1}});
  call(kFieldRun, kWork);
  EXPECT_EQ(peek32(kWork + 64), 0x2000000u + 31 * 0x10101 + 0x101010);
  for (uint32_t t = 1; t < 30; ++t) {
    expect_calls(one_down);
    expect_effect(kWork, {{64, 4, 0x2101010}, {72, 4, t + 1}});
    call(kFieldRun, kWork);
  }
  EXPECT_EQ(peek32(kWork + 64), 0x2101010u);
  EXPECT_TRUE(sounds().empty());
  expect_calls(one_down + calls{sound(283)});
  expect_effect(kWork, {{64, 4, 0x2101010}, {72, 4, 0}});
  call(kFieldRun, kWork);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{283});
  EXPECT_EQ(state(), 5u);

  flags = {1544, 1545};
  expect_calls({test(1544), test(1544), test(1545), {"rand", {}}});
  expect_effect(kWork, {{8, 1, 6}, {11, 1, 8}, {64, 4, 0x2101010}, {72, 4, 1}});
  expect_cell_word(kNewRecord);  // the replacement record
  call(kFieldRun, kWork);
  EXPECT_EQ(state(), 6u);
  EXPECT_EQ(peek32(kCellWord), kNewRecord);
  std::vector<uint32_t> colours;
  for (uint32_t t = 0; t < 8; ++t) {
    expect_calls({});
    std::vector<field_value> fade{{11, 1, 7 - t}, {64, 4, (8 - t) * 0x80808 | 0x2000000}};
    if (t == 7) fade.push_back({8, 1, 9});
    expect_effect(kWork, fade);
    call(kFieldFade, kWork);
    colours.push_back(peek32(kWork + 64));
  }
  EXPECT_EQ(colours.front(), 0x2404040u);
  EXPECT_EQ(colours.back(), 0x2080808u);
  EXPECT_EQ(state(), 9u);
}

// The 0x81 barrier saves 16 texture entries and 25 heights; the 0xA0
// barrier writes them back shifted along u by 2 a frame (wrapping at 64)
// and jittered; without a saved set it writes what the areas hold.
TEST_F(St00GimmicksTest, ShimmerUsesTheSavedData) {
  constexpr uint32_t kHolder = 0x80120000, kModel = 0x80120100, kVerts = 0x80120200;
  constexpr uint32_t kPolys = 0x80121000;
  also_writes(kVerts, 25 * 8);  // the barrier's vertex array
  poke32(kWork + 20, kHolder);
  poke32(kHolder + 112, kModel);
  poke32(kModel + 36, kVerts);
  for (uint32_t i = 0; i < 25; ++i) poke16(kVerts + 8 * i + 2, 100 + i);
  for (uint32_t i = 0; i < 16; ++i)
    for (uint32_t k = 0; k < 8; ++k) poke8(kPolys + 12 * i + k, 10 * i + k);
  // The 25 heights the shimmer leaves: `saved` less rand & 7 plus 4.
  const auto heights = [this](uint32_t saved0, bool counting, uint32_t jitter) {
    std::vector<field_value> out;
    for (uint32_t i = 0; i < 25; ++i)
      out.push_back({8 * i + 2, 2, (saved0 + (counting ? i : 0) - jitter + 4) & 0xFFFF});
    expect_effect(kVerts, 25 * 8, out);
  };
  answer_import("func_8002D22C", [](const port_test::import_call& c) {
    return kPolys + 12 * (c.args[1] & 0xFF);
  });
  std::vector<std::vector<uint32_t>> writes;
  answer_import("func_8002D27C", [this, &writes](const port_test::import_call& c) {
    std::vector<uint32_t> w{c.args[1]};
    for (uint32_t k = 0; k < 8; ++k) w.push_back(peek8(c.args[2] + k));
    writes.push_back(w);
    return 0u;
  });

  fill(0x8012256C, 16 * 8 + 50, 0xAB);
  poke8(kWork + 3, 0xA0);
  // As the barrier's set-up leaves it (a rand of 0): no shift yet, the hum
  // counter at 0.
  poke8(kWork + 10, 0);
  poke32(kWork + 72, 0);
  // The shimmer: the 16 entries written back into the model, the 25
  // heights' jitter, then the glow of a barrier without the hum.
  calls shimmer;
  for (uint32_t i = 0; i < 16; ++i) shimmer.push_back({"func_8002D27C", {kHolder, 0x10000 + i, any_word}});
  shimmer = shimmer + times(25, {{"rand", {}}}) + calls{test(1544), test(1545), {"rand", {}}};
  expect_calls(shimmer);
  // The shift by 2, the bright colour of rand 0, the hum counter.
  expect_effect(kWork, {{10, 1, 2}, {64, 4, 0x2404040}, {72, 4, 1}});
  heights(0xABAB, false, 0);
  call(kFieldRun, kWork);  // nothing saved yet: the areas' bytes
  ASSERT_EQ(writes.size(), 16u);
  EXPECT_EQ(writes[0], (std::vector<uint32_t>{0x10000, 0xAD, 0xAB, 0xAD, 0xAB, 0xAD, 0xAB,
                                              0xAD, 0xAB}));

  EXPECT_EQ(peek16(kVerts + 2), 0xABABu + 4);
  for (uint32_t i = 0; i < 25; ++i) poke16(kVerts + 8 * i + 2, 100 + i);
  poke8(kWork + 3, 0x81);
  // The 0x81 barrier's set-up: not both flags; the model, the turn, the 16
  // entries saved, its cell and its replacement record (the id from its
  // table), the hum's start.
  calls saves{test(1544), {"func_8002F9C4", {kWork, any_word}}, {"RotMatrixY", {0, kWork + 24}}};
  for (uint32_t i = 0; i < 16; ++i) saves.push_back({"func_8002D22C", {kHolder, 0x10000 + i}});
  saves = saves + calls{{"func_80048C60", {kWork + 56}}, {"func_8003AC24", {any_word}}, {"rand", {}}};
  expect_calls(saves);
  // The barrier's set-up with its cell: the cell's own word and the
  // replacement record; the hum counter from rand 0.
  expect_effect(kWork, reset_matrix_and(4096, {{0, 1, 0x47}, {8, 1, 5}, {10, 1, 0},
                                               {12, 4, kOwnRecord}, {16, 4, 0x8011CD20},
                                               {44, 4, kNewRecord}, {64, 4, 0x02808080},
                                               {68, 4, kCell}, {72, 4, 0}}));
  // The 16 entries' first 8 bytes and the 25 heights saved; hit record 1
  // cleared.
  std::vector<field_value> saved;
  for (uint32_t i = 0; i < 16; ++i)
    for (uint32_t k = 0; k < 8; ++k) saved.push_back({8 * i + k, 1, 10 * i + k});
  for (uint32_t i = 0; i < 25; ++i) saved.push_back({0x80 + 2 * i, 2, 100 + i});
  for (uint32_t k = 0; k < 4; ++k) saved.push_back({0xC4 + 4 * k, 4, 0});
  expect_effect(0x8012256C, 0xD4, saved);
  call(kBarrierInit, kWork);
  EXPECT_EQ(peek8(0x8012256C + 8 * 3 + 1), 31u);
  EXPECT_EQ(peek16(0x801225EC + 2 * 24), 124u);

  writes.clear();
  poke8(kWork + 3, 0xA0);
  poke8(kWork + 8, 5);
  poke8(kWork + 10, 60);
  rands = std::deque<uint32_t>(25, 7);
  expect_calls(shimmer);
  expect_effect(kWork, {{10, 1, 62}, {64, 4, 0x2404040}, {72, 4, 1}});
  heights(100, true, 7);
  call(kFieldRun, kWork);  // 62
  expect_calls(shimmer);
  expect_effect(kWork, {{10, 1, 0}, {64, 4, 0x2404040}, {72, 4, 2}});
  heights(100, true, 0);
  call(kFieldRun, kWork);  // wraps to 0
  ASSERT_EQ(writes.size(), 32u);
  EXPECT_EQ(writes[2], (std::vector<uint32_t>{0x10002, 82, 21, 84, 23, 86, 25, 88, 27}));
  EXPECT_EQ(writes[16 + 2], (std::vector<uint32_t>{0x10002, 20, 21, 22, 23, 24, 25, 26, 27}));
  EXPECT_EQ(peek8(kWork + 10), 0u);
  // Rand 7 on the first frame: -3; rand 0 on the second: +4.
  EXPECT_EQ(peek_s16(kVerts + 8 * 24 + 2), 124 + 4);
}

}  // namespace st00_gimmicks_test
