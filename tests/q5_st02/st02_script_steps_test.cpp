// Stage 02's script steps 05 to 34 on the stage's own rows: each step run
// on given frames of its record over pattern-filled cast works, background
// records and stage globals, and everything it may write compared with
// what the step is meant to write (and nothing more); the room switches,
// releases, smoke emitters and cast 3's trail checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st02/st02_fixture.h"
#include "tests/q5_st02/st02_writes.h"

namespace st02_script_steps_test {

using namespace st02_writes;

constexpr uint32_t kEvent = 0x800C4C48;
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kPool = 0x800A3B40;  // 72-byte works handed out by the fixture
constexpr uint32_t kPuffStates = 0x80107AB8;

// The areas a step may write, snapshotted before and compared after.
struct Area {
  uint32_t a, n;
};
constexpr Area kAreas[] = {{kCast, 5 * kCastBytes},
                           {kBg, 11 * kBgBytes},
                           {kGlobals, kGlobalsBytes},
                           {kRequest, kRequestBytes}};

class St02ScriptStepsTest : public StepWrites {
 protected:
  St02ScriptStepsTest() {
    load(&q5_st02::kModule);
    screen_globals_written();
    backgrounds_written();
    request_written();
    record({"Obj_work_flag_change"});
    by_address = [](const port_test::address_call&) { return 0u; };
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (pool_left == 0) return 0u;
      --pool_left;
      return kPool + 72 * next72++;
    });
    answer_import("rand", [this](const port_test::import_call&) { return rand_value; });
    poke32(kPuffStates, 0x801E0100);
    poke16(kFrameCounter, 0x1232);  // low three bits not all set: no trail
  }

  // Pattern bytes, none of them 0, none repeated within 256.
  void pattern(uint32_t a, uint32_t n, uint32_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, 0x80u | ((seed + i * 37u) & 0x7Fu));
  }
  // The fixture: the event at frame t, the five cast works alive with the
  // drawn bit as `drawn` says, every record and global pattern-filled.
  void setup(int32_t t, uint32_t e12, bool drawn) {
    pattern(kEvent, 168, 3);
    poke32(kEvent + 12, e12);
    poke32(kEvent + 16, uint32_t(t));
    for (uint32_t n = 0; n < 5; ++n) {
      pattern(cast(n), kCastBytes, 11 + n);
      poke8(cast(n), drawn ? 0xC7 : 0xC5);
      poke32(kEvent + 36 + 4 * n, cast(n));
      // The steps direct the cast: each case compares the cast works whole.
      also_writes_work(cast(n));
    }
    pattern(kBg, 11 * kBgBytes, 29);
    pattern(kGlobals, kGlobalsBytes, 41);
    poke32(0x8010A5D4, 0);  // no screen effect
    pattern(kRequest, kRequestBytes, 53);
  }
  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out;
    for (const Area& r : kAreas) {
      const std::vector<uint8_t> b = bytes(r.a, r.n);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
  // Where address a lies in a snapshot.
  static size_t index_of(uint32_t a) {
    size_t base = 0;
    for (const Area& r : kAreas) {
      if (a >= r.a && a < r.a + r.n) return base + (a - r.a);
      base += r.n;
    }
    ADD_FAILURE() << std::hex << a << " is outside the compared areas";
    return 0;
  }
  static void apply(std::vector<uint8_t>& img, const W& w) {
    const size_t i = index_of(w.a);
    uint32_t v = w.v;
    if (w.kind == W::kAdd16) v = uint32_t(img[i] | (img[i + 1] << 8)) + w.v;
    if (w.kind == W::kDrawn) {
      img[i] = uint8_t(w.v ? (img[i] | 2) : (img[i] & ~2));
      return;
    }
    for (uint32_t b = 0; b < w.size; ++b) img[i + b] = uint8_t(v >> (8 * b));
  }
  // Where two snapshots first differ, as an address.
  static std::string first_difference(const std::vector<uint8_t>& got,
                                      const std::vector<uint8_t>& want) {
    size_t base = 0;
    for (const Area& r : kAreas) {
      for (uint32_t i = 0; i < r.n; ++i)
        if (got[base + i] != want[base + i]) {
          char text[80];
          snprintf(text, sizeof text, "first difference at %08X: %02X, meant %02X", r.a + i,
                   got[base + i], want[base + i]);
          return text;
        }
      base += r.n;
    }
    return "same";
  }

  uint32_t next72 = 0;
  uint32_t pool_left = 0;
  uint32_t rand_value = 0;
};

// Every step on the frames its record acts on (and a frame it does not):
// the cast, records, globals and request written exactly as meant, the
// releases made, the 72-byte works asked for (attach, smoke; none free).
TEST_F(St02ScriptStepsTest, EachStepWritesWhatItsFrameCalls) {
  struct Case {
    uint32_t step;
    int32_t t;
    uint32_t e12;
    Ws writes;
    size_t releases;
    size_t asks;  // 72-byte works asked for
  };
  const Case cases[] = {
      {0x80100830, 0, 0, all({beh(0, 0), {st(cast(0) + 32, 4, uint32_t(-371) << 16)},
                              {st(cast(0) + 36, 4, uint32_t(-88) << 16)}}), 0, 0},
      {0x80100830, 1, 0, {}, 0, 0},
      {0x80100874, 0, 0, all({pos(0, -2367, -97, -352), beh(0, 1), heading(0, 0), beh(1, 3)}), 0, 0},
      {0x80100874, 107, 0, {}, 0, 0},
      {0x80100874, 108, 0, beh(0, 2), 0, 0},
      {0x801008D8, 0, 0, beh(1, 0), 0, 0},
      {0x801008D8, 50, 0, beh(0, 3), 0, 0},
      {0x80100914, 0, 0, {}, 0, 0},
      {0x80100914, 30, 0, beh(1, 3), 0, 0},
      {0x80100914, 180, 0, beh(1, 4), 0, 0},
      {0x80100970, 0, 0, all({byte(cast(0) + 13, 1), beh(0, 5), beh(1, 3), sx(0, 0)}), 0, 0},
      {0x80100970, 79, 0, byte(cast(0) + 13, 0), 0, 0},
      {0x801009D4, 0, 0, sx(0, -80), 0, 0},
      {0x801009D4, 2, 0, {}, 0, 0},
      {0x801009F4, 0, 0, all({beh(1, 5), sx(0, 80)}), 0, 0},
      {0x80100A28, 0, 0,
       all({room(0), on(7), on(10), off(1), off(0), rec_pos(10, 0, 0), sx(10, 0), sy(10, 256),
            hide(0), hide(1), hide(2), show(3), hide(4)}),
       1, 1},
      {0x80100A28, 5, 0, {}, 0, 0},
      {0x80100B6C, 0, 0, all({room(1), off(10), show(2), hide(3), tint(32, 2)}), 1, 2},
      {0x80100C90, 0, 0,
       all({room(0), tint_off(), hide(2), show(3), on(10), rec_pos(10, 0, 0), sx(10, 0),
            sy(10, 256)}),
       1, 1},
      {0x80100D78, 0, 0,
       all({room(1), on(1), on(0), off(10), off(7), pos(0, -2480, -97, -144), show(0),
            byte(cast(1) + 12, 1), beh(1, 6), show(1), hide(3), show(4)}),
       1, 0},
      {0x80100D78, 200, 0, byte(cast(1) + 12, 0), 0, 0},
      {0x80100E74, 0, 0, all({beh(0, 6), heading(0, 1024)}), 0, 0},
      {0x80100EA4, 0, 0, all({off(7), off(2), off(1), off(0), on(3)}), 0, 0},
      {0x80100EE4, 0, 0, all({hide(0), beh(1, 2), off(3), on(1), on(0)}), 0, 0},
      {0x80100F88, 0, 0,
       all({room(0), pos(3, 0, 0, 0), beh(3, 1), on(6), off(1), off(0), rec_pos(6, 0, 0),
            sy(6, -512), hide(0), hide(1), hide(2), hide(4), show(3), sy_add(6, -6)}),
       0, 0},
      {0x80100F88, 3, 0, sy_add(6, -6), 0, 0},
      {0x801010D4, 0, 0, all({pos(3, 0, 0, 0), beh(3, 3), sy(6, -128)}), 0, 0},
      {0x801010D4, 9, 0, {}, 0, 0},
      {0x80101154, 0, 0,
       all({rec_pos(6, 0, 0), sx(6, -1024), sy(6, 0), pos(3, 0, 0, 0), beh(3, 0), heading(3, 0)}),
       1, 0},
      {0x80101154, 114, 0, {}, 0, 0},
      {0x80101154, 115, 0, all({sx_add(6, 11), sy_add(6, 33)}), 0, 0},
      {0x80101240, 0, 0, sx_add(6, 22), 0, 0},
      {0x80101240, 7, 0, sx_add(6, 22), 0, 0},
      {0x801012A0, 0, 0, {}, 0, 0},
      {0x801012E8, 0, 0, all({room(1), show(2), tint(32, 2)}), 1, 3},
      {0x801012E8, 9, 0, tint(32, 2), 0, 0},
      {0x80101420, 0, 0, all({show(0), show(1), show(4), beh(1, 0), sx(6, -80), sy(6, 0), tint_off()}),
       1, 0},
      {0x80101420, 4, 0, tint_off(), 0, 0},
      {0x801014BC, 0, 0, all({pos(0, -2368, -97, -414), beh(0, 7), heading(0, 0)}), 0, 0},
      {0x80101500, 0, 0,
       all({off(6), on(8), rec_pos(8, 0, 174), sy(8, 24), on(9), rec_pos(9, 0, 174), sy(9, 16)}), 0,
       0},
      {0x80101500, 39, 0, {}, 0, 0},
      {0x80101500, 40, 0, shake(2), 0, 0},
      {0x80101588, 0, 0, all({off(9), off(8)}), 0, 0},
      {0x80101588, 6, 0, all({off(9), off(8)}), 0, 0},
      {0x80101588, 6, 5, {}, 0, 0},
      {0x801015B0, 0, 0,
       all({room(0), on(4), {st(bg(4) + 4, 4, 320u << 16)}, {st(bg(5) + 4, 4, 320u << 16)},
            {st(bg(4) + 8, 4, 0)}, on(5), {st(bg(5) + 8, 4, 0)}, sx(5, -3723), sx(4, -3723),
            sy(5, 0), sy(4, 0), pos(3, 0, 0, 0), beh(3, 4), show(3), hide(0), hide(1), hide(2),
            hide(4), shake(0), sy_add(4, 254), sy_add(5, 254)}),
       0, 0},
      {0x801015B0, 21, 0, all({sy_add(4, 254), sy_add(5, 254)}), 0, 0},
      {0x801015B0, 22, 0, all({sx(5, 3723), sx(4, 3723)}), 0, 0},
      {0x801015B0, 44, 0, all({sx(5, 0), sx(4, 0), sy(5, 0), sy(4, 0)}), 0, 0},
      {0x8010176C, 0, 0,
       all({room(2), on(6), off(4), off(5), sy(6, 0), pos(3, 2000, -1400, -6000), beh(3, 5)}), 1,
       0},
      {0x80101800, 0, 0,
       all({room(1), beh(0, 8), show(0), beh(1, 8), show(1), show(4), shake(1)}), 0, 0},
      {0x8010189C, 0, 0, all({beh(0, 9), beh(1, 9), shake(0)}), 0, 0},
      {0x801018DC, 0, 0, all({hide(1), room(3)}), 0, 2},
      {0x801018DC, 58, 0, {}, 0, 0},
      {0x801018DC, 59, 0, {}, 1, 0},
      {0x801019DC, 0, 0,
       all({room(1), beh(2, 2), pos(2, -1944, 0, 2048), heading(2, 304), show(2), tint(32, 2)}), 0,
       3},
      {0x801019DC, 1, 0, tint(32, 2), 0, 0},
  };
  for (const Case& c : cases)
    for (bool drawn : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << "step " << c.step << std::dec << " t " << c.t
                                      << " e+12 " << c.e12 << (drawn ? " drawn" : " hidden"));
      setup(c.t, c.e12, drawn);
      import_calls.clear();
      std::vector<uint8_t> want = snapshot();
      for (const W& w : c.writes) apply(want, w);
      // The releases come before the works asked for in every row (the
      // pool has none to give: no smoke steps its emitter).
      std::vector<port_test::expected_call> calls;
      for (size_t r = 0; r < c.releases; ++r) calls.push_back({"Obj_work_flag_change", {0x40, 0x80}});
      for (size_t k = 0; k < c.asks; ++k) calls.push_back({"func_80031618"});
      expect_calls(calls);
      expect_step(c.writes);
      call(c.step, kEvent);
      const std::vector<uint8_t> got = snapshot();
      EXPECT_TRUE(got == want) << first_difference(got, want);
      const auto releases = calls_of("Obj_work_flag_change");
      EXPECT_EQ(releases.size(), c.releases);
      for (const auto& r : releases) {
        EXPECT_EQ(r.args[0], 0x40u);
        EXPECT_EQ(r.args[1], 0x80u);
      }
      EXPECT_EQ(calls_of("func_80031618").size(), c.asks);
    }
}

// Cast 3's trail: an effect spawned only on frames whose counter has its
// three low bits set, 400 ahead, 100 up and 300 aside plus the jitter,
// turned by cast 3's heading and moved to its position.
TEST_F(St02ScriptStepsTest, CastThreeLeavesATrailEveryEighthFrame) {
  // The step's own writes in the frame (step 14's first frame; the record
  // steps of steps 19 and 22) beside the trail.
  const Ws step14_start = all({room(0), tint_off(), hide(2), show(3), on(10), rec_pos(10, 0, 0),
                               sx(10, 0), sy(10, 256)});
  struct {
    uint32_t step;
    int32_t t;
    uint16_t counter;
    bool spawned;
    Ws writes;
  } cases[] = {
      {0x80100A28, 4, 0x1237, true, {}},  {0x80100A28, 4, 0x1236, false, {}},
      {0x80100C90, 0, 0x000F, true, step14_start},  {0x80100EE4, 2, 0x0107, true, {}},
      {0x80100EE4, 2, 0x0103, false, {}}, {0x80100F88, 6, 0xFFFF, true, sy_add(6, -6)},
      {0x801010D4, 6, 0x0027, true, {}},  {0x80101154, 3, 0x0047, true, {}},
      {0x80101240, 9, 0x0057, true, sx_add(6, 22)},  {0x801012A0, 1, 0x0067, true, {}},
      {0x801012A0, 1, 0x0065, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "step " << c.step << " counter " << c.counter);
    setup(c.t, 0, true);
    poke16(kFrameCounter, c.counter);
    // Cast 3 turned half round at (291, -37, 1502) and a bit.
    poke32(cast(3) + 28, (291u << 16) | 0x5555);
    poke32(cast(3) + 32, (uint32_t(-37) << 16) | 0x1111);
    poke32(cast(3) + 36, (1502u << 16) | 0x2222);
    poke16(cast(3) + 86, 2048);
    next72 = 0;
    pool_left = 2;  // the attach of steps 12 and 14 takes the first at t = 0
    pattern(kPool, 2 * 72, 61);
    rand_value = 0x1234;  // jitter 52
    // The turn by half a round of the identity the spawner builds, and the
    // product of a matrix with a short vector.
    bool identity = false;
    answer_import("RotMatrixY", [this, &identity](const port_test::import_call& r) {
      const uint32_t mat = r.args[1];
      identity = true;
      for (uint32_t i = 0; i < 9; ++i)
        identity = identity && peek_s16(mat + 2 * i) == (i % 4 == 0 ? 4096 : 0);
      poke16(mat, uint16_t(-4096));
      poke16(mat + 16, uint16_t(-4096));
      return 0u;
    });
    import_calls.clear();
    // At t = 0 (step 14) the release and the attach come first; the trail
    // takes a work, draws the jitter for x and z and turns its vector.
    std::vector<port_test::expected_call> calls;
    if (c.t == 0) calls = {{"Obj_work_flag_change", {0x40, 0x80}}, {"func_80031618"}};
    if (c.spawned) {
      calls.push_back({"func_80031618"});
      calls.push_back({"rand"});
      calls.push_back({"rand"});
      calls.push_back({"RotMatrixY", {2048, port_test::any_word}});
      calls.push_back({"ApplyMatrixSV"});
    }
    expect_calls(calls);
    expect_step(c.writes);
    const uint32_t fx = kPool + 72 * (c.t == 0 ? 1 : 0);
    // At t = 0 the attached effect on cast 3 in the first work: class 7,
    // subtype 2, kept across rooms, 1000 ahead and 500 behind.
    if (c.t == 0)
      expect_effect(kPool, {{0, 1, 1}, {2, 2, 0x0207}, {6, 1, peek8(kPool + 6) | 0x20u}, {12, 1, 7},
                            {40, 4, cast(3)}, {44, 4, 1000}, {48, 4, 0}, {52, 4, uint32_t(-500)}});
    // The trail's effect: class 7, subtype 1, +12 7, +13 0, at cast 3's
    // place plus (452, -100, 352) turned half round.
    if (c.spawned)
      expect_effect(fx, {{0, 1, 1}, {2, 1, 7}, {3, 1, 1}, {12, 1, 7}, {13, 1, 0},
                         {28, 2, uint32_t(291 - 452) & 0xFFFF}, {30, 2, uint32_t(-37 - 100) & 0xFFFF},
                         {32, 2, uint32_t(1502 - 352)}});
    call(c.step, kEvent);
    const auto rotations = calls_of("RotMatrixY");
    ASSERT_EQ(rotations.size(), c.spawned ? 1u : 0u);
    if (!c.spawned) continue;
    EXPECT_EQ(rotations[0].args[0], 2048u);
    EXPECT_TRUE(identity) << "the turn starts from the identity";
    ASSERT_EQ(calls_of("ApplyMatrixSV").size(), 1u);
    EXPECT_EQ(calls_of("ApplyMatrixSV")[0].args[0], rotations[0].args[1]);
    EXPECT_EQ(calls_of("rand").size(), 2u);
    EXPECT_EQ(peek8(fx), 1u);
    EXPECT_EQ(peek8(fx + 2), 7u);
    EXPECT_EQ(peek8(fx + 3), 1u);
    EXPECT_EQ(peek8(fx + 12), 7u);
    EXPECT_EQ(peek8(fx + 13), 0u);
    // Half a turn: (452, -100, 352) becomes (-452, -100, -352).
    EXPECT_EQ(peek_s16(fx + 28), 291 - 452);
    EXPECT_EQ(peek_s16(fx + 30), -37 - 100);
    EXPECT_EQ(peek_s16(fx + 32), 1502 - 352);
  }
}

// Steps 12 and 14 attach an effect to cast 3, 1000 ahead and 500 behind,
// kept across rooms.
TEST_F(St02ScriptStepsTest, TheAttachedEffectFollowsCastThree) {
  // Each step's own writes in its first frame (step 03's screen effect
  // word is 0 here: no screen effect to write).
  const std::vector<std::pair<uint32_t, Ws>> steps = {
      {0x80100A28u, all({room(0), on(7), on(10), off(1), off(0), rec_pos(10, 0, 0), sx(10, 0),
                         sy(10, 256), hide(0), hide(1), hide(2), show(3), hide(4)})},
      {0x80100C90u, all({room(0), tint_off(), hide(2), show(3), on(10), rec_pos(10, 0, 0), sx(10, 0),
                         sy(10, 256)})},
      {0x80100694u, all({tint_off(), sy(7, 128), off(1), off(0), on(7), sy(10, 256), on(10),
                         byte(bg(10) + 48, 1)})}};
  for (const auto& [step, writes] : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << step);
    setup(0, 0, true);
    next72 = 0;
    pool_left = 1;
    pattern(kPool, 72, 71);
    poke8(kPool + 6, 0x45);
    // Steps 12 and 14 release the stage's effects first; step 03 does not.
    if (step == 0x80100694u)
      expect_calls({{"func_80031618"}});
    else
      expect_calls({{"Obj_work_flag_change", {0x40, 0x80}}, {"func_80031618"}});
    expect_step(writes);
    expect_effect(kPool, {{0, 1, 1}, {2, 2, 0x0207}, {6, 1, 0x65}, {12, 1, 7}, {40, 4, cast(3)},
                          {44, 4, 1000}, {48, 4, 0}, {52, 4, uint32_t(-500)}});
    call(step, kEvent);
    EXPECT_EQ(peek8(kPool), 1u);
    EXPECT_EQ(peek16(kPool + 2), 0x0207u);
    EXPECT_EQ(peek8(kPool + 6), 0x65u);
    EXPECT_EQ(peek8(kPool + 12), 7u);
    EXPECT_EQ(peek32(kPool + 40), cast(3));
    EXPECT_EQ(peek_s32(kPool + 44), 1000);
    EXPECT_EQ(peek_s32(kPool + 48), 0);
    EXPECT_EQ(peek_s32(kPool + 52), -500);
  }
}

// The smoke of steps 24, 33 and 34: one emitter per puff column at its
// point, with its size, growth and rise, kept across rooms.
TEST_F(St02ScriptStepsTest, TheSmokeColumnsStandWhereTheScriptPutsThem) {
  struct Emitter {
    int16_t x, y, z;
    uint8_t size, growth;
    int32_t rise;
  };
  struct {
    uint32_t step;
    std::vector<Emitter> emitters;
    bool released;  // the step's release comes before its smoke
    Ws writes;      // the step's own writes in its first frame
  } cases[] = {
      {0x801012E8,
       {{-2010, -23, 2090, 24, 0, -3}, {-1980, -100, 2190, 24, 0, -3}, {-1940, -20, 2100, 24, 0, -3}},
       true, all({room(1), show(2), tint(32, 2)})},
      {0x801018DC, {{300, -500, 6400, 48, 1, -3}, {-300, -400, 6400, 48, 1, -2}}, false,
       all({hide(1), room(3)})},
      {0x801019DC,
       {{-2030, -23, 2050, 16, 0, -2}, {-1900, -10, 2030, 16, 0, -2}, {-1990, 0, 2150, 16, 0, -2}},
       false, all({room(1), beh(2, 2), pos(2, -1944, 0, 2048), heading(2, 304), show(2), tint(32, 2)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    setup(0, 0, true);
    next72 = 0;
    pool_left = 40;
    pattern(kPool, 40 * 72, 83);
    // The allocator clears word +8 of what it hands out: the state and the
    // emitter's release counter start at 0.
    for (uint32_t i = 0; i < 40; ++i) poke32(kPool + 72 * i + 8, 0);
    rand_value = 1;  // each emitter restarts its count at 1
    // Each column: its emitter, then four puffs over the thirty steps, each
    // with its four draws and the restart's draw, the first aged by thirty
    // runs of its state routine. The works are handed out in turn.
    std::vector<port_test::expected_call> calls;
    if (c.released) calls.push_back({"Obj_work_flag_change", {0x40, 0x80}});
    for (size_t i = 0; i < c.emitters.size(); ++i) {
      calls.push_back({"func_80031618"});
      for (uint32_t k = 1; k <= 4; ++k) {
        calls.push_back({"func_80031618"});
        for (int d = 0; d < 4; ++d) calls.push_back({"rand"});
        if (k == 1)
          for (int n = 0; n < 30; ++n) calls.push_back({0x801E0100u, {uint32_t(kPool + 72 * (5 * i + 1))}});
        calls.push_back({"rand"});
      }
    }
    expect_calls(calls);
    expect_step(c.writes);
    // Each column's emitter (class 0, subtype 0, kept, its point, size,
    // growth and rise; 30 steps from 0 with restarts at 1 leave its count
    // at 2, its pre-step count used) and its four puffs (rand 1: life 66,
    // x and z one off the emitter's, u 64), in the order handed out.
    for (size_t i = 0; i < c.emitters.size(); ++i) {
      const Emitter& e = c.emitters[i];
      const uint32_t w = kPool + 72 * uint32_t(5 * i);
      const uint32_t flags = peek8(w + 6) | 0x20;
      expect_effect(w, {{0, 1, 1}, {2, 2, 0}, {6, 1, flags}, {11, 1, 2}, {12, 1, 0}, {14, 1, e.size},
                        {15, 1, e.growth}, {28, 2, uint16_t(e.x)}, {30, 2, uint16_t(e.y)},
                        {32, 2, uint16_t(e.z)}, {38, 2, 0}, {40, 4, uint32_t(e.rise)}});
      for (uint32_t k = 1; k <= 4; ++k)
        expect_effect(w + 72 * k, {{0, 1, 1}, {3, 1, 1}, {6, 1, flags}, {12, 1, 0}, {13, 1, 66},
                                   {15, 1, e.growth}, {20, 4, 0x3D48004E}, {28, 2, uint16_t(e.x + 1)},
                                   {30, 2, uint16_t(e.y)}, {32, 2, uint16_t(e.z + 1)}, {34, 1, 64},
                                   {35, 1, 0}, {36, 2, e.size}, {40, 4, uint32_t(e.rise)}, {44, 4, w}});
    }
    call(c.step, kEvent);
    // The emitters are the works of class 0 and subtype 0, in order.
    std::vector<uint32_t> emitters;
    for (uint32_t i = 0; i < next72; ++i) {
      const uint32_t w = kPool + 72 * i;
      if (peek8(w) == 1 && peek16(w + 2) == 0) emitters.push_back(w);
    }
    ASSERT_EQ(emitters.size(), c.emitters.size());
    for (size_t i = 0; i < emitters.size(); ++i) {
      const uint32_t w = emitters[i];
      const Emitter& e = c.emitters[i];
      EXPECT_EQ(peek_s16(w + 28), e.x);
      EXPECT_EQ(peek_s16(w + 30), e.y);
      EXPECT_EQ(peek_s16(w + 32), e.z);
      EXPECT_EQ(peek8(w + 14), e.size);
      EXPECT_EQ(peek8(w + 15), e.growth);
      EXPECT_EQ(peek_s32(w + 40), e.rise);
      EXPECT_EQ(peek8(w + 6) & 0x20, 0x20u);
      EXPECT_EQ(peek16(w + 38), 0u) << "the pre-step count used by the first puff";
      // From 0 the first puff leaves on the 8th step, then every 7th (the
      // restart at 1): steps 8, 15, 22 and 29 of the 30.
      uint32_t puffs = 0;
      for (uint32_t j = 0; j < next72; ++j)
        if (peek8(kPool + 72 * j + 3) == 1 && peek32(kPool + 72 * j + 44) == w) ++puffs;
      EXPECT_EQ(puffs, 4u);
    }
  }
}

}  // namespace st02_script_steps_test
