// Stage 05's four-legged strider in the tests: the work at the 1444-byte
// pool's first slot, its class record, the arena's rectangles and points
// seeded, the geometry and pool imports answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_strider_fixture {

constexpr uint32_t kMain = 0x8011A9EC;
constexpr uint32_t kInit = 0x8011ADB4;
constexpr uint32_t kFight = 0x8011AFA0;
constexpr uint32_t kRelease = 0x8011B094;
constexpr uint32_t kScene = 0x8011B0B4;
constexpr uint32_t kWait = 0x8011B3CC;
constexpr uint32_t kThink = 0x8011B3FC;
constexpr uint32_t kWalk = 0x8011B534;
constexpr uint32_t kJump = 0x8011B8F8;
constexpr uint32_t kVolley = 0x8011BCF4;
constexpr uint32_t kGroundWave = 0x8011BF0C;
constexpr uint32_t kBombard = 0x8011C09C;
constexpr uint32_t kSpin = 0x8011C198;
constexpr uint32_t kStagger = 0x8011C5D8;
constexpr uint32_t kDeath = 0x8011C720;
constexpr uint32_t kFireShell = 0x8011C9B0;
constexpr uint32_t kWaveSegment = 0x8011CC64;
constexpr uint32_t kBombLob = 0x8011CE1C;
constexpr uint32_t kFootDust = 0x8011CF8C;
constexpr uint32_t kShellFlash = 0x8011D044;
constexpr uint32_t kFacePlayer = 0x8011D0E8;
constexpr uint32_t kPlan = 0x8011D1E0;
constexpr uint32_t kPickPoint = 0x8011D580;
constexpr uint32_t kPickAttack = 0x8011D6F8;
constexpr uint32_t kHitVolumes = 0x8011D830;
constexpr uint32_t kDamage = 0x8011DA0C;

constexpr uint32_t kStates = 0x80131988;
constexpr uint32_t kBehaviours = 0x80131998;
constexpr uint32_t kRects = 0x801319D4;
constexpr uint32_t kPoints = 0x80131A14;
constexpr uint32_t kAttacks = 0x80131A34;
constexpr uint32_t kPartPicks = 0x80131A4C;

constexpr uint32_t kWork = 0x800C3580;  // the 1444-byte pool's first work
constexpr uint32_t kClassTableWord = 0x8009884C;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kClass = 5;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kBehaviourStub = 0x801E0000;  // the test's behaviour routine
constexpr uint32_t kFx = 0x800A3B40;             // 72-byte works handed out in turn
constexpr uint32_t kShell = 0x8009CF88;          // a 268-byte work

class StriderTest : public st05_stage::St05Test {
 protected:
  StriderTest() : St05Test() {
    load(&q5_st05::kModule);
    player_written();
    // The strider as the room's placement leaves it in the 1444-byte slot
    // an earlier work used, and the shell and effect works the scripted
    // allocators hand out: the kit's pattern, the slot ids, the header
    // words the allocators clear; running (+0 = 1), class 5.
    placed();
    used(kShell, 268, 96, true);
    for (uint32_t i = 0; i < 16; ++i) used(kFx + 72 * i, 72, 128 + i, false);
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kClassRecord);
    // 20 x 64 hit points, stagger at 4 x 10, phases at 64 x 8 and 64 x 4,
    // hit kind 0x21.
    put_words(kClassRecord + 8, {0x08210A14, 0x00000004});
    put_words(kStates, {kInit, kFight, 0, kScene});
    for (uint32_t b = 0; b < 12; ++b) poke32(kBehaviours + 4 * b, kBehaviourStub + 16 * b);
    // Rectangles: regions 0-2, then a few more; the rest hold nothing.
    fill(kRects, 64, 0);
    rect(0, -4, -4, 0, 0);
    rect(1, 0, 0, 4, 4);
    rect(2, 4, 0, 8, 4);
    rect(3, 0, 4, 4, 8);
    // Points 0-3: {x, y, z, half-leg frames}.
    point(0, -1024, 0, -1024, 3);
    point(1, 1024, 0, 1024, 4);
    point(2, 3072, 0, 1024, 5);
    point(3, 1024, 0, 3072, 6);
    for (const char* quiet :
         {"func_800322A8", "func_80032488", "func_8002CA10", "func_80051B68", "func_8005D4C0",
          "func_8002F9C4", "func_8002F9EC", "func_80036478", "func_800341BC", "Swing_Camera2",
          "func_8004B414", "func_8001B33C", "func_80052528", "func_80037738", "func_80030934",
          "func_80030EE8", "Sound_call2", "Sce_flag_on"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("SquareRoot0", [](const port_test::import_call& c) {
      return uint32_t(std::sqrt(double(c.args[0])));
    });
    answer_import("rsin", [](const port_test::import_call& c) { return trig(c.args[0], true); });
    answer_import("rcos", [](const port_test::import_call& c) { return trig(c.args[0], false); });
    answer_import("func_80030418", [this](const port_test::import_call&) { return box; });
    answer_import("func_80031198", [this](const port_test::import_call&) { return to_player; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shell; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t r = fx.front();
      fx.pop_front();
      return r;
    });
    answer_import("func_80030150", [this](const port_test::import_call& c) {
      for (uint32_t i = 0; i < 3; ++i)
        poke16(c.args[1] + 2 * i, (peek32(c.args[0] + 4 * i) + 0x8000) >> 16);
      return 0u;
    });
    // The move: only the vertical speed, added << 12 to the 16.16 y.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const uint32_t w = c.args[0];
      const uint32_t y = peek32(w + 32) + (c.args[2] << 12);
      poke32(w + 32, y);
      poke16(w + 22, uint32_t(int32_t(y) >> 16));
      return 0u;
    });
    for (uint32_t i = 0; i < 16; ++i) fx.push_back(kFx + 72 * i);
  }

  // The strider placed and started afresh in its slot.
  void placed() {
    used(kWork, 1444, 64, true);
    poke8(kWork, 1);
    poke8(kWork + 2, kClass);
    started();
  }
  // The fighting form as its set-up and the earlier frames leave it: shown
  // at (1500, 0, 1700) on the arena floor in region 1, heading 0 and its
  // other angles and the word +100 cleared, the 16.16 place; hit points
  // 20 x 64, the ground block, the size words 1024 and colour 0; the
  // flags 0x019E, the timer 15, the hit kind, accumulator, volley counters
  // and the hit records cleared; fighting from behaviour 0, target point
  // 1; animation 0 at its first record; the player 1024 away; the parts
  // where the drawer left them, each its own place, in the normal colour.
  void started() {
    poke8(kWork, peek8(kWork) | 2);
    place(1500, 0, 1700);
    put_vector(kWork + 28, 1500 << 16, 0, 1700 << 16);
    put_svector(kWork + 84, 0, 0, 0);
    poke32(kWork + 100, 0);
    for (uint32_t at : {110u, 176u, 178u}) poke16(kWork + at, 1280);
    poke32(kWork + 120, 0x801319C8);
    poke32(kWork + 128, 1024 * 1024);
    poke32(kWork + 1312, 1024);
    put_words(kWork + 344, {0x04000400, 0x00000400});
    set_flags(0x019E);
    put_words(kWork + 1092, {15, 0});
    for (uint32_t k = 0; k < 9; ++k) put_words(kWork + 1104 + 16 * k, {0, 0});
    poke16(kWork + 1322, 0);
    poke8(kWork + 1325, 1);
    poke8(kWork + 1326, 1);
    put_words(kWork + 8, {0x00000001});
    poke8(kWork + 172, 0);
    poke8(kWork + 164, 0);
    anim_ended(false);
    parts_drawn();
    frame_started();
  }
  // The copies the frame takes at its start: the place and the 16.16 place
  // into +44 and +52, the angles into +92.
  void frame_started() {
    for (uint32_t i = 0; i < 24; ++i) poke8(kWork + 44 + i, peek8(kWork + 20 + i));
    for (uint32_t i = 0; i < 8; ++i) poke8(kWork + 92 + i, peek8(kWork + 84 + i));
  }
  // The part records as the drawer left them: each part its own place off
  // the origin, in the normal colour the frame set, none blown off.
  void parts_drawn() {
    for (uint32_t n = 0; n < 14; ++n) {
      put_svector(kWork + 384 + 8 * n, 1500 + 16 * int32_t(n), -40 - 8 * int32_t(n),
                  1700 - 12 * int32_t(n));
      poke16(kWork + 390 + 8 * n, 0x4210);
      poke8(kWork + 249 + 4 * n, 0);  // shown
    }
  }
  // The hit words the fight state cleared at the end of the last frame.
  void hits_cleared() {
    for (uint32_t k = 0; k < 9; ++k) poke32(kWork + 1104 + 16 * k, 0);
  }
  void used(uint32_t work, uint32_t bytes, uint32_t id, bool large) {
    fill_pattern(work, bytes);
    poke8(work + 1, id);
    as_allocated(work, large);
  }
  static uint32_t trig(uint32_t a, bool sine) {
    const double r = 2.0 * 3.14159265358979323846 * double(a & 0xFFF) / 4096.0;
    return uint32_t(int32_t(std::lround(4096.0 * (sine ? std::sin(r) : std::cos(r)))));
  }
  void rect(uint32_t i, int32_t xl, int32_t zl, int32_t xh, int32_t zh) {
    const uint32_t a = kRects + 4 * i;
    poke8(a, uint32_t(xl));
    poke8(a + 1, uint32_t(zl));
    poke8(a + 2, uint32_t(xh));
    poke8(a + 3, uint32_t(zh));
  }
  void point(uint32_t i, int32_t x, int32_t y, int32_t z, int32_t w) {
    put_svector(kPoints + 8 * i, x, y, z);
    poke16(kPoints + 8 * i + 6, uint32_t(w));
  }
  void place(int32_t x, int32_t y, int32_t z) { put_svector(kWork + 20, x, y, z); }
  void place_player(int32_t x, int32_t z) {
    poke16(kPlayer + 20, uint32_t(x));
    poke16(kPlayer + 24, uint32_t(z));
  }
  void behaviour(uint32_t b, uint32_t step, uint32_t entered) {
    poke8(kWork + 9, b);
    poke8(kWork + 10, step);
    poke8(kWork + 11, entered);
  }
  void anim_ended(bool ended) { poke8(kWork + 167, ended ? 255 : 0); }
  uint32_t flags() { return peek16(kWork + 1088); }
  void set_flags(uint32_t f) { poke16(kWork + 1088, f); }
  int32_t heading() { return peek_s16(kWork + 86); }
  int32_t counter() { return peek_s16(kWork + 1092); }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  size_t count(const char* name) const { return calls_of(name).size(); }
  // A frame's move with vertical speed v.
  static port_test::expected_call fly(int32_t v) {
    return port_test::expected_call{"func_8002FEA4", {kWork, 0, uint32_t(v), 0}};
  }
  // Field lists joined.
  static std::vector<field_value> plus(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The fields with the box test's own reference point after them: the
  // body point, part 0's record at (1500, -40, 1700) in the normal colour.
  static std::vector<field_value> plus_body(std::vector<field_value> f) {
    return plus(std::move(f), {{196, 2, 1500}, {198, 2, uint16_t(-40)}, {200, 2, 1700}, {202, 2, 0x4210}});
  }
  // The 72-byte work the allocator stand-in hands out as its n-th answer
  // from now (0: none).
  uint32_t fx_at(size_t n) const { return n < fx.size() ? fx[n] : 0; }
  // The foot dust the next call makes from the allocator's answers from
  // the n-th on: the feet of parts 3, 6, 9 and 12 in turn, each a class 131
  // subtype 3 work (flags 3) on the ground line -20 under the foot's x and
  // z; a foot without a work is skipped. The answers taken.
  size_t expect_foot_dust(size_t n = 0) {
    for (uint32_t part : {3u, 6u, 9u, 12u}) {
      const uint32_t e = fx_at(n++);
      if (e == 0) continue;
      const uint32_t foot = kWork + 384 + 8 * part;
      expect_effect(e, {{0, 1, 3},
                        {2, 2, 0x0383},
                        {4, 1, 0},
                        {28, 2, peek16(foot)},
                        {30, 2, uint16_t(-20)},
                        {32, 2, peek16(foot + 4)}});
    }
    return n;
  }
  // The shell's flash in the effect work e at the place (x, y, z): flag 0 a
  // class 132 subtype 1 flash with +12 = 32, else class 131 subtype 3.
  void expect_flash(uint32_t e, uint32_t flag, uint32_t x, uint32_t y, uint32_t z) {
    std::vector<field_value> f = {{0, 1, 1},  {2, 1, flag ? 131u : 132u}, {3, 1, flag ? 3u : 1u},
                                  {4, 1, 0},  {28, 2, x & 0xFFFF}, {30, 2, y & 0xFFFF},
                                  {32, 2, z & 0xFFFF}};
    if (!flag) f.push_back({12, 1, 32});
    expect_effect(e, f);
  }
  // The next call's whole effect on the player's reference point (three
  // halfwords at 0x800B5274 and the fourth).
  void expect_player_ref(std::vector<field_value> fields) {
    expect_effect(0x800B5274, 8, std::move(fields));
  }
  // A shell fired at the angle a (the heading with its spread, turned
  // round) as the strider's work stands now, into the shell work, with its
  // flash in the effect work e (0: none free): the start at the body point,
  // the aim point D ahead on the angle (into the player's reference point;
  // the strider's +196 is its case's), lobbed or straight by the pattern.
  void expect_shell(uint32_t shell_work, uint32_t e, uint32_t a, bool aims_ref = true) {
    const uint32_t p = peek8(kWork + 1320);
    const bool lob = p & 1;
    const int32_t c = int32_t(trig(a, false)), sn = int32_t(trig(a, true));
    const int32_t d = peek_s32(kWork + 1312);
    const int32_t ax = peek_s16(kWork + 20) + ((sn * d) >> 12);
    const int32_t ay = peek_s16(0x800B555A) + (lob ? 80 : 0);
    const int32_t az = peek_s16(kWork + 24) + ((c * d) >> 12);
    const int32_t bx = peek_s16(kWork + 384), by = peek_s16(kWork + 386), bz = peek_s16(kWork + 388);
    const int32_t x0 = lob ? bx + ((sn * 3) >> 5) : bx + (sn >> 4);
    const int32_t y0 = lob ? by - 60 : by + 256;
    const int32_t z0 = lob ? bz + ((c * 3) >> 5) : bz + (c >> 4);
    expect_effect(shell_work, {{0, 1, 3},
                               {2, 1, 1},
                               {4, 1, 0},
                               {15, 1, p & 1},
                               {20, 2, uint16_t(x0)},
                               {22, 2, uint16_t(y0)},
                               {24, 2, uint16_t(z0)},
                               {28, 4, uint32_t(x0) << 16},
                               {32, 4, uint32_t(y0) << 16},
                               {36, 4, uint32_t(z0) << 16}});
    if (aims_ref)
      expect_player_ref({{0, 2, uint16_t(ax)}, {2, 2, uint16_t(ay)}, {4, 2, uint16_t(az)}});
    if (e != 0) expect_flash(e, p & 1, uint32_t(x0), uint32_t(y0), uint32_t(z0));
  }
  // A ground wave's segment in the effect work e: common class 128
  // subtype 254 (halfword +2 = 0xFE80), flags 7, 64 x (step + 4) ahead of
  // the strider on its heading, at y -1.
  void expect_segment(uint32_t e) {
    const uint32_t a = uint32_t(peek_s16(kWork + 86) + 2048);
    const int32_t c = int32_t(trig(a, false)), sn = int32_t(trig(a, true));
    const int32_t k = int32_t(peek8(kWork + 10)) + 4;
    expect_effect(e, {{0, 1, 7},
                      {2, 2, 0xFE80},
                      {56, 2, uint16_t(peek_s16(kWork + 20) + ((sn * k) >> 6))},
                      {58, 2, 0xFFFF},
                      {60, 2, uint16_t(peek_s16(kWork + 24) + ((c * k) >> 6))},
                      {62, 2, 0}});
  }
  // A bomb lobbed as the strider's work stands now into the shell work: its
  // kind 1, from 260 above the body point, its aim 128 to 1151 around the
  // player by the random halfword (into the player's reference point when
  // `aims_ref`).
  void expect_bomb(uint32_t bomb, bool aims_ref = true) {
    const uint32_t r = peek16(kWork + 1090);
    const int32_t c = int32_t(trig(r & 0xFFF, false)), sn = int32_t(trig(r & 0xFFF, true));
    const int32_t radius = int32_t((r >> 4) & 0x3FF) + 128;
    const int32_t bx = peek_s16(kWork + 384), by = peek_s16(kWork + 386) - 260,
                  bz = peek_s16(kWork + 388);
    expect_effect(bomb, {{0, 1, 3},
                         {2, 1, 1},
                         {4, 1, 0},
                         {15, 1, 1},
                         {20, 2, uint16_t(bx)},
                         {22, 2, uint16_t(by)},
                         {24, 2, uint16_t(bz)},
                         {28, 4, uint32_t(bx) << 16},
                         {32, 4, uint32_t(by) << 16},
                         {36, 4, uint32_t(bz) << 16}});
    if (aims_ref)
      expect_player_ref({{0, 2, uint16_t(peek_s16(kPlayer + 20) + ((sn * radius) >> 12))},
                         {2, 2, peek16(kPlayer + 22)},
                         {4, 2, uint16_t(peek_s16(kPlayer + 24) + ((c * radius) >> 12))}});
  }
  // The player's target point (8 bytes at 0x800B5558) copied into its
  // reference point, as the facing test takes it.
  void expect_target_as_ref() {
    expect_player_ref({{0, 4, peek32(0x800B5558)}, {4, 4, peek32(0x800B555C)}});
  }

  // The dust of a landing or a step: four effect works.
  const std::vector<port_test::expected_call> dust = {
      {"func_80031618"}, {"func_80031618"}, {"func_80031618"}, {"func_80031618"}};

  uint32_t random = 0;
  uint32_t box = 0;
  uint32_t to_player = 0;
  int32_t ground = 0;
  uint32_t shell = kShell;
  std::deque<uint32_t> fx;
};

}  // namespace st05_strider_fixture
