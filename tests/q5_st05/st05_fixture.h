// Stage 05's street machine in the tests: the carrier, gunners, crew and
// ball at fixed works, the tables and shared words at their addresses, the
// imports answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st05/st05_stage.h"

namespace st05_fixture {

constexpr uint32_t kGunnerMain = 0x80111898;
constexpr uint32_t kGunnerInit = 0x80111CEC;
constexpr uint32_t kGunnerRemove = 0x80112230;
constexpr uint32_t kCarrierMain = 0x801137AC;
constexpr uint32_t kCarrierInit = 0x801139EC;
constexpr uint32_t kPickExit = 0x80115E98;
constexpr uint32_t kSideExit = 0x801160F8;
constexpr uint32_t kReverse = 0x80116528;

constexpr uint32_t kCarrier = 0x8009F108;  // slot 32
constexpr uint32_t kGunner = 0x8009F4C8;   // slot 33
constexpr uint32_t kCrew = 0x8009F888;     // slot 34
constexpr uint32_t kBall = 0x8009CF88;
constexpr uint32_t kGunnerStates = 0x80131380;
constexpr uint32_t kCarrierStates = 0x801313DC;
constexpr uint32_t kRoutes = 0x80131790;
constexpr uint32_t kRoute = 0x80090400;  // the test's waypoint array
constexpr uint32_t kClassTableWord = 0x80098844;
constexpr uint32_t kClassTable = 0x80090000;
constexpr uint32_t kClassRecord = 0x80090100;
constexpr uint32_t kActing = 0x801E0100;  // the test's state routines
constexpr uint32_t kAmbush = 0x801E0500;
constexpr uint32_t kParked = 0x801E0600;
constexpr uint32_t kBallWord = 0x80138094;
constexpr uint32_t kGunnerSlots = 0x801380A0;
constexpr uint32_t kCarrierSlots = 0x801380B8;
constexpr uint32_t kVolleyTurn = 0x80138024;
constexpr uint32_t kPassCooldown = 0x80138080;
constexpr uint32_t kSharedWords = 0x80138020;  // the frame-byte copy, the volley turn, distances
constexpr int32_t kGround = -40;

class St05CarrierTest : public st05_stage::St05Test {
 protected:
  St05CarrierTest() : St05Test() {
    load(&q5_st05::kModule);
    pose_slots_written();
    // The street machine's shared words: the frame-byte copy, the volley
    // turn and the three pairs' squared distances (0x80138020..0x80138033),
    // the pair under examination (0x80137F48, four words), the idle
    // behaviour's scratch point and vector (0x80137F30, 24 bytes), the pass
    // lock and cooldown, the ball word and the gunner and carrier slots.
    also_writes(0x80138020, 20);
    also_writes(0x80137F48, 16);
    also_writes(0x80137F30, 24);
    also_writes(0x80138078, 4);
    also_writes(0x80138080, 4);
    also_writes(0x80138094, 4);
    also_writes(0x801380A0, 12);
    also_writes(0x801380B8, 12);
    // The carrier as the room's placement puts it, and the works the
    // scripted allocators hand out (gunner, crew, ball), in slots an
    // earlier work used.
    placed_carrier();
    for (uint32_t w : {kGunner, kCrew}) used_work(w);
    used_ball();
    poke32(kClassTableWord, kClassTable);
    poke32(kClassTable + 4 * 9, kClassRecord);
    put_words(kClassRecord + 8, {0x0A080000, 0x0000000C});  // life bytes 8, 10, 12 by subtype
    poke8(kClassRecord + 15, 0x33);
    for (const char* quiet :
         {"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032538", "func_80032304",
          "func_8003346C", "func_8002C8CC", "func_800341BC", "func_80051B68", "func_80031824",
          "func_80030150", "RotMatrix", "TransposeMatrix", "MulMatrix0"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(kGround); });
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      const uint32_t r = works.empty() ? 0 : works.front();
      if (!works.empty()) works.pop_front();
      return r;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) { return ball; });
    answer_import("func_80036294", [](const port_test::import_call& c) {
      return 0x8009F108 + 960 * (c.args[0] & 31);
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return to_player; });
    put_words(kGunnerStates, {kGunnerInit, kActing, 0, 0, 0, kAmbush});
    put_words(kCarrierStates, {kCarrierInit, kActing, 0, 0, kParked, kParked, kParked});
    // Route tables: array, speeds 8/10/12, accelerations, turn steps,
    // first next waypoints 1, directions 2, current waypoints 0.
    put_words(kRoutes, {kRoute, kRoute, kRoute});
    put_words(0x8013179C, {0x000A0008, 0x0000000C});
    put_words(0x801317A4, {0x00040002, 0x00000006});
    put_words(0x801317AC, {0x00200010, 0x00000030});
    put_words(0x801317B4, {0x02010101, 0x00000202});  // B4..B6 = 1, B7..B9 = 2, BA..BC = 0
    for (uint32_t n = 0; n < 6; ++n) waypoint(n, 100 * n, -50 * int32_t(n), {255, 255, 255, 255}, 0);
  }

  // A 960-byte work as the allocator hands it out of a slot an earlier
  // work used: the kit's pattern, the slot id, the header words the
  // allocator clears.
  void used_work(uint32_t work) {
    fill_pattern(work, 960);
    poke8(work + 1, 32 + (work - 0x8009F108) / 960);
    as_allocated(work, true);
  }
  // The 268-byte work of the ball, the same way (slot id 96).
  void used_ball() {
    fill_pattern(kBall, 268);
    poke8(kBall + 1, 96);
    as_allocated(kBall, true);
  }
  // The carrier as the room's placement leaves it in such a work: class 9,
  // running and not yet drawn (+0 = 1); its subtype and placement bytes
  // are the cases' (0 until they set them).
  void placed_carrier() {
    used_work(kCarrier);
    poke8(kCarrier, 1);
    poke8(kCarrier + 2, 9);
  }
  // The gunner as the carrier's start-up makes it of the carrier's
  // subtype byte and placement word: +0 = 1, class 26, the subtype, the
  // state word cleared, the placement word with the carrier's slot id 32
  // in +13, the place of the carrier's root part.
  void created_gunner(uint32_t subtype, uint32_t placement) {
    poke8(kGunner, 1);
    poke8(kGunner + 2, 26);
    poke8(kGunner + 3, subtype);
    poke32(kGunner + 8, 0);
    poke32(kGunner + 12, placement);
    poke8(kGunner + 13, 32);
    for (uint32_t k = 0; k < 8; ++k) poke8(kGunner + 20 + k, peek8(kCarrier + 384 + k));
    for (uint32_t k = 0; k < 3; ++k) poke32(kGunner + 28 + 4 * k, peek16(kCarrier + 384 + 2 * k) << 16);
  }
  // The gunner's start-up on kGunner whose flags byte was `flags0`: the
  // cleared angles, speed words and words, the drawn bit, the masked
  // subtype and placement byte, the heading of the placement, the flags
  // +808, the cleared hit and timer words, the scale and colour, the
  // carrier kCarrier, the joint words and the pitch address, the probe,
  // the ground -40, the state and behaviour and the crew.
  static std::vector<field_value> gunner_started(uint32_t flags0, uint32_t subtype,
                                                 uint32_t placement, uint32_t heading,
                                                 uint32_t flags, uint32_t state,
                                                 uint32_t behaviour, uint32_t crew) {
    return {{0, 1, flags0 | 2},     {3, 1, subtype},     {8, 1, state},
            {9, 1, behaviour},      {10, 1, 0},          {11, 1, 0},
            {12, 1, placement},     {16, 4, 0},          {22, 2, 0xFFD8},
            {32, 4, 0xFFD80000},    {68, 4, 0},          {72, 4, 0},
            {84, 2, 0},             {86, 2, heading},    {88, 2, 0},
            {100, 4, 0},            {110, 2, 0},         {120, 4, 0x801313BC},
            {176, 4, 0},            {344, 2, 0x200},     {346, 2, 0x200},
            {348, 2, 0x200},        {350, 2, 0x4210},    {808, 2, flags},
            {812, 4, 0},            {816, 4, 0},         {828, 4, 0},
            {832, 4, 0},            {860, 4, kCarrier},  {864, 2, 0},
            {868, 4, kGunner + 872}, {872, 4, 0},        {876, 4, crew},
            {880, 4, 0},            {884, 4, 0},         {888, 4, 0},
            {892, 4, 0},            {896, 4, 0},         {900, 4, 0}};
  }
  // A record's bytes with the fields laid over them in order.
  static std::vector<uint8_t> laid(std::vector<uint8_t> b, const std::vector<field_value>& fields) {
    for (const field_value& f : fields)
      for (uint32_t i = 0; i < f.width; ++i) b.at(f.offset + i) = uint8_t(f.value >> (8 * i));
    return b;
  }

  void waypoint(uint32_t n, int32_t x, int32_t z, std::vector<uint32_t> exits, uint32_t fallback) {
    const uint32_t a = kRoute + 20 * n;
    fill(a, 20, 0xEE);
    poke8(a, n);
    poke16(a + 4, uint32_t(x));
    poke16(a + 6, uint32_t(z));
    for (uint32_t k = 0; k < 4; ++k) poke8(a + 12 + k, exits[k]);
    poke8(a + 16, fallback);
  }
  // A leg's fields: the waypoint ahead (+832) and the one left (+836), the
  // target point (+840 x, +842 y 0, +844 z, as halfwords), the exit come in
  // by (+849) and the direction (+850).
  static std::vector<field_value> leg(uint32_t ahead, uint32_t left, uint32_t x, uint32_t z,
                                      uint32_t came_from, uint32_t direction) {
    return {{832, 4, ahead}, {836, 4, left},        {840, 2, x},          {842, 2, 0},
            {844, 2, z},     {849, 1, came_from},   {850, 1, direction}};
  }
  // Field lists joined.
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The registries a route-following carrier's start-up fills for subtype
  // s: the gunner and carrier slots, the pass cooldown 0, and the frame-byte
  // copy taken from the scratchpad's double-buffer byte.
  void expect_registered(uint32_t s, uint32_t gunner_work, uint32_t carrier_work) {
    expect_effect(kGunnerSlots, 12, {{4 * s, 4, gunner_work}});
    expect_effect(kCarrierSlots, 12, {{4 * s, 4, carrier_work}});
    expect_effect(kPassCooldown, 4, {{0, 4, 0}});
    expect_effect(kSharedWords, 20, {{0, 4, peek8(0x1F800000)}});
  }
  // The variant without registries leaves them as they were.
  void expect_not_registered() {
    expect_effect(kGunnerSlots, 12, {});
    expect_effect(kCarrierSlots, 12, {});
    expect_effect(kPassCooldown, 4, {});
    expect_effect(kSharedWords, 20, {});
  }
  std::vector<uint32_t> anims(const char* name) const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of(name)) out.push_back(c.args[1]);
    return out;
  }

  std::deque<uint32_t> works = {kGunner, kCrew};
  uint32_t ball = kBall;
  uint32_t to_player = 0;
};


constexpr uint32_t kAct = 0x80113E6C;
constexpr uint32_t kActParked = 0x801143D8;
constexpr uint32_t kActAlarm = 0x801144D4;
constexpr uint32_t kRemove = 0x801145D0;
constexpr uint32_t kDamage = 0x80116254;
constexpr uint32_t kDamageAlarm = 0x80116380;
constexpr uint32_t kBehaviours = 0x801313F8;
constexpr uint32_t kBehaviour = 0x801E0800;  // the test's behaviour routine
constexpr uint32_t kPassLock = 0x80138078;
constexpr uint32_t kPassFrame = 0x80138020;
constexpr uint32_t kDistances = 0x80138028;

class St05CarrierStateTest : public St05CarrierTest {
 protected:
  St05CarrierStateTest() {
    for (uint32_t i = 0; i < 3; ++i) {
      used_work(gunner(i));
      used_work(carrier(i));
      poke32(kGunnerSlots + 4 * i, gunner(i));
      poke32(kCarrierSlots + 4 * i, carrier(i));
      poke16(gunner(i) + 20, 100 * i + 40);
      // The carrier as its start-up left it: acting (state 1), a 12-bit
      // heading, the flags of the route-following variant, the timer,
      // owner word and countdown, the hit word and the blocked exits and
      // bump pause cleared, its subtype and gunner.
      poke8(carrier(i) + 3, i);
      poke8(carrier(i) + 8, 1);
      poke16(carrier(i) + 86, 0x200 * (i + 1));
      poke16(carrier(i) + 776, 0x000E);
      fill(carrier(i) + 780, 8, 0);
      fill(carrier(i) + 796, 8, 0);
      poke32(carrier(i) + 856, 0);
      poke32(carrier(i) + 828, gunner(i));
      // The gunner as its start-up left it: a 12-bit heading, the flags
      // of a gunner with a crew, the timer, cooldown, owner word and
      // countdown and the hit words cleared, its carrier, the shot
      // cooldown and both pitch angles 0 with joint 3's angle active.
      poke16(gunner(i) + 86, 0x300 + 0x100 * i);
      poke16(gunner(i) + 808, 0x00B2);
      fill(gunner(i) + 812, 8, 0);
      fill(gunner(i) + 828, 8, 0);
      poke32(gunner(i) + 860, carrier(i));
      poke16(gunner(i) + 864, 0);
      poke32(gunner(i) + 868, gunner(i) + 872);
      poke32(gunner(i) + 872, 0);
      // The carriers and gunners signal each other through their slots.
      also_writes_work(gunner(i));
      also_writes_work(carrier(i));
    }
    put_words(0x801317C0, {0x02010100, 0x00000200});  // pairs 0-1, 1-2, 0-2
    for (uint32_t b = 0; b < 11; ++b) poke32(kBehaviours + 4 * b, kBehaviour + 16 * b);
    poke8(0x1F800000, 1);
    answer_import("func_8003648C", [this](const port_test::import_call&) { return touch; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    for (const char* quiet : {"MojiTaskExec2", "func_8005D620", "func_800318D8"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("Sound_call2", [this](const port_test::import_call& c) {
      sounds.push_back(c.args[0]);
      return 0u;
    });
  }
  // The squared horizontal distance of two works, from their halfwords.
  uint32_t distance(uint32_t a, uint32_t b) {
    const int32_t dx = int16_t(peek16(a + 20)) - int16_t(peek16(b + 20));
    const int32_t dz = int16_t(peek16(a + 24)) - int16_t(peek16(b + 24));
    return uint32_t(dz * dz + dx * dx);
  }
  // Gunners and carriers 0-2 in the 960-byte pool from slot 3 on.
  static uint32_t gunner(uint32_t i) { return 0x8009F108 + 960 * (3 + i); }
  static uint32_t carrier(uint32_t i) { return 0x8009F108 + 960 * (6 + i); }

  uint32_t touch = 0, ahead = 0;
  std::vector<uint32_t> sounds;
};


constexpr uint32_t kDrive = 0x801146EC;
constexpr uint32_t kDriveBump = 0x80114DB8;
constexpr uint32_t kDrivePlain = 0x80114FF4;
constexpr uint32_t kDriveStop = 0x801151E8;
constexpr uint32_t kBackRun = 0x80115430;
constexpr uint32_t kBackRun2 = 0x801157E4;
constexpr uint32_t kTurn = 0x8011476C;
constexpr uint32_t kBackTurn = 0x8011493C;
constexpr uint32_t kStart = 0x80114AE0;
constexpr uint32_t kBrake = 0x80114B8C;
constexpr uint32_t kIdle = 0x8011466C;
constexpr uint32_t kWaitPlayer = 0x80115B98;
constexpr uint32_t kDestroyed = 0x80115CA4;
constexpr uint32_t kWaitPass = 0x80115DD8;

class St05CarrierMoveTest : public St05CarrierStateTest {
 protected:
  St05CarrierMoveTest() {
    c = carrier(0);
    answer_import("func_8002FEA4", [this](const port_test::import_call& call) {
      moves.push_back(int32_t(call.args[1]));
      // Straight along +x: enough for the distances the tests read.
      poke16(c + 20, peek16(c + 20) + call.args[1]);
      return 0u;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_80036470", "func_80047148"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    put_words(kBehaviours, {kIdle, kDrive, 0x8011472C, kTurn, kBackTurn, kStart, kBrake,
                            0x80114CA0, kDestroyed, kWaitPlayer, kWaitPass});
    put_words(0x801317C8, {0x00060606});  // braking after driving
    // Another carrier's state routine came first in this frame and did the
    // ball pass arranging (its cases are St05CarrierStateTest's).
    poke32(kPassFrame, peek8(0x1F800000));
    // The first carrier as its start-up left it: the speed, speed change
    // and turn step of subtype 0, a 12-bit heading.
    poke16(c + 68, 8);
    poke16(c + 76, 2);
    poke16(c + 102, 0x10);
    poke16(c + 86, 0x400);
  }
  void place(int32_t x, int32_t z) {
    poke16(c + 20, uint32_t(x));
    poke16(c + 24, uint32_t(z));
  }
  uint32_t c = 0;
  std::vector<int32_t> moves;
  uint32_t turn = 0, effect = 0x800A3B40;
};


constexpr uint32_t kGunAct = 0x80111F80;
constexpr uint32_t kGunIdle = 0x80112284;
constexpr uint32_t kGunDie = 0x80112444;
constexpr uint32_t kGunFire = 0x80112B58;
constexpr uint32_t kGunCatch = 0x80113100;
constexpr uint32_t kGunPass = 0x801132AC;
constexpr uint32_t kGunWake = 0x801134E0;
constexpr uint32_t kGunSignal = 0x8011366C;
constexpr uint32_t kGunBehaviours = 0x80131398;
constexpr uint32_t kShotWork = 0x8009D094;  // a 268-byte work

class St05GunnerTest : public St05CarrierStateTest {
 protected:
  St05GunnerTest() {
    g = gunner(0);
    crew = gunner(2);  // a work standing for the crew
    poke32(g + 860, carrier(0));
    poke32(g + 876, crew);
    put_words(kGunBehaviours, {0x80112264, kGunIdle, kGunDie, 0x801126CC, kGunWake, kGunSignal,
                               kGunFire, kGunCatch, kGunPass});
    ball = kShotWork;
    as_allocated(kShotWork, true);  // as the 268-byte allocator hands it out
    answer_import("func_800364B0", [this](const port_test::import_call&) { return touch; });
    answer_import("func_80031BEC", [this](const port_test::import_call& c) {
      return c.args[3] == 2048 ? side : aim_turn;
    });
    answer_import("func_80031CA4", [this](const port_test::import_call&) { return aim_pitch; });
    for (const char* quiet :
         {"func_8002FFC4", "func_80052528", "func_8002FEA4", "func_80036470"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    also_writes_works_listed(kBallWord, 1);  // the ball the gunners throw, drop and catch
  }
  size_t count(uint32_t id) const {
    size_t n = 0;
    for (uint32_t s : sounds) n += s == id;
    return n;
  }
  uint32_t g = 0, crew = 0;
  uint32_t side = 0, aim_turn = 0, aim_pitch = 0, effect = 0;
  // In the aim: joint 5 chosen (+866), its entry (+868) at +874 holding
  // part 0x30.
  void aiming() {
    poke16(g + 866, 5);
    poke32(g + 868, g + 874);
    poke16(g + 874, 0x30);
  }
  // The aim's pitch of the joint at +424 toward the player at part 0x30.
  port_test::expected_call pitch_call() const {
    return {"func_80031CA4", {g + 424, 0x800B5598u, 0x30u, 16u}};
  }
};

}  // namespace st05_fixture
