// Fixture of stage 0A's large foe: the foe in the first work of the
// 1444-byte pool with its class record, the behaviour table leading to a
// routine no module holds, and scripted answers for the services the foe
// calls (random word, player hold, 72-byte pool, turn steps).
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_boss_fixture {

constexpr uint32_t kRun = 0x8010BE60;
constexpr uint32_t kInit = 0x8010BECC;
constexpr uint32_t kMain = 0x8010C0A0;
constexpr uint32_t kFree = 0x8010CB1C;
constexpr uint32_t kWatch = 0x8010CBBC;
constexpr uint32_t kSwing = 0x8010CFE8;
constexpr uint32_t kPick = 0x8010E95C;
constexpr uint32_t kBodyHit = 0x8010EBE8;
constexpr uint32_t kWeakHit = 0x8010EF3C;
constexpr uint32_t kModes = 0x80116208;
constexpr uint32_t kBehaviours = 0x80116218;
constexpr uint32_t kCircle = 0x80116248;
constexpr uint32_t kBursts = 0x801161F8;

// The foe: the first work of the 1444-byte pool, of class 5.
constexpr uint32_t kBoss = 0x800C3580;
constexpr uint32_t kClass = 5;
constexpr uint32_t kClassWord = 0x8009884C;
constexpr uint32_t kClassTable = 0x80181000;
constexpr uint32_t kRecord = 0x80181100;
// A behaviour routine no loaded module holds: recorded and answered.
constexpr uint32_t kBehaviour = 0x801E0100;
constexpr uint32_t kFrameClock = 0x1F800002;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kLockOn = 0x800B5226;
constexpr uint32_t kLockWork = 0x800B5270;
constexpr uint32_t kPlayerY = 0x800B51C6;
// The y angle of the turning part's angle record, which the pose sets to
// the body turn.
constexpr uint32_t kPoseAngle = 0x1F800182;

class BossTest : public port_test::StageLibraryTest {
 protected:
  BossTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    // The y angle of the turning part's angle record, which the pose sets.
    also_writes(0x1F800182, 2);
    for (const char* quiet :
         {"func_8002F9C4", "func_800322A8", "func_80032304", "func_80032538", "func_8003346C",
          "func_8002C8CC", "func_80051B68", "func_800341BC", "func_8002FFC4", "MojiTaskExec2",
          "func_8005D4C0", "Sound_call2", "func_80036478", "ApplyMatrix", "func_800318D8",
          "func_8003187C", "func_80031DCC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_80042208", [this](const port_test::import_call&) { return holds; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return free72; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0u; });
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kClass, kRecord);
    // Body HP 10 x 32, knock-back 20, holding damage 7, pending A 30, draw
    // 9, segment damage 11, weak spot 5 x 32, pending B 40.
    const uint8_t row[] = {10, 20, 7, 30, 9, 11, 5, 40};
    for (uint32_t i = 0; i < 8; ++i) poke8(kRecord + 8 + i, row[i]);
    fill(kBoss, 1444, 0);
    poke8(kBoss, 3);
    poke8(kBoss + 1, 64);
    poke8(kBoss + 2, kClass);
    poke32(kBehaviours, kBehaviour);
    poke32(kMojiMask, 0);
    poke8(kLockOn, 0);
  }
  // A foe in the middle of the fight: full HPs, the set-up flags.
  void fighting(uint32_t flags = 0x180C) {
    poke16(kBoss + 110, 320);
    poke16(kBoss + 176, 320);
    poke16(kBoss + 1336, 320);
    poke16(kBoss + 1158, 160);
    poke16(kBoss + 1332, 160);
    poke16(kBoss + 1088, flags);
    poke8(kBoss + 8, 1);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
  std::vector<uint32_t> messages() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back(c.args[1]);
    return out;
  }
  int32_t s16(uint32_t a) { return int16_t(peek16(a)); }

  // The main frame's calls from the random word to the draw entry of a
  // shown foe whose animation runs on (class byte +12 = 9).
  static std::vector<port_test::expected_call> main_frame_calls() {
    return {{"rand"},
            {"func_8005D4C0"},
            {kBehaviour, {kBoss}},
            {"func_80032538", {kBoss}},
            {"func_8003346C", {kBoss}},
            {"func_8002C8CC", {kBoss, 512u, 512u, 1u}},
            {"func_80051B68", {kBoss, 1u, 0u, 0x1000009u}}};
  }

  // One frame of the main routine on a foe that the behaviour recorder
  // leaves where it stands, with the animation running on: the random word
  // and the HUD mode, `hits` (the damage routines' calls), the behaviour,
  // `changed` (the behaviour change's calls), the tick and the pose (or the
  // start of `new_anim`, which the behaviour asks for), the engine's sounds
  // (243 when it starts, 244 past 30 frames), the shadow and draw entry while shown (class
  // byte +12 = 9), the body's volume (flag 0x0002: 208 ahead and 800 up,
  // size 32) and the six segments' (flag 0x0800: each row of the offset
  // table x 16, size 64, attack class byte +13 = 11 | 0x4080000), then
  // the holding parts' (flags 0x0020, 0x0040: their positions, size 256,
  // attack class byte +10 = 7 | 0x4000000); after segment 0's volume, while
  // the weak spot is fallen (0x1000 clear) and its spark due (0x8000), the
  // spark's work is asked for (when the pool gives one: class 0x80, subtype
  // 0x42, flags 5, +12 = 1, at the segment's centre +1100; the first
  // emitter, when there is one, moved there too); then `tail` (the
  // messages). The pose's angle record takes the body turn as the frame
  // leaves it. The fields: the history, the parts' colours
  // 0x4210, the random word, the height -2 or -1 by the frame clock and its
  // vertical speed, the engine's counter and bit cleared, the volumes'
  // 16.16 centre from the position; `fields` add to them or replace one
  // at the same offset.
  void expect_main_frame(std::vector<port_test::expected_call> hits,
                         std::vector<port_test::expected_call> changed,
                         std::vector<port_test::expected_call> tail,
                         std::vector<field_value> fields, uint32_t new_anim = 0) {
    const uint32_t flags = peek16(kBoss + 1088);
    const uint32_t notes = peek16(kBoss + 1330), engine = peek16(kBoss + 1328);
    std::vector<field_value> own;
    const int32_t h = int32_t(int16_t(peek16(kFrameClock) | 0xFFFE));
    std::vector<port_test::expected_call> calls = {{"rand"}, {"func_8005D4C0"}};
    calls.insert(calls.end(), hits.begin(), hits.end());
    calls.push_back({kBehaviour, {kBoss}});
    calls.insert(calls.end(), changed.begin(), changed.end());
    if (new_anim != 0) {
      calls.push_back({"func_80032304", {kBoss, new_anim, 0u}});
      own.push_back({172, 1, new_anim});
    } else {
      calls.push_back({"func_80032538", {kBoss}});
    }
    calls.push_back({"func_8003346C", {kBoss}});
    uint32_t count = 0;
    if ((notes & 1) != 0) {
      if (engine == 0) calls.push_back({"Sound_call2", {243u, kBoss + 20}});
      count = engine + 1;
      if (count > 30) {
        count = 1;
        calls.push_back({"Sound_call2", {244u, kBoss + 20}});
      }
    }
    const bool volumes = (flags & 0x0200) == 0 && (peek8(kBoss) & 1) != 0;
    if ((flags & 0x0200) == 0 && (peek8(kBoss) & 2) != 0) {
      calls.push_back({"func_8002C8CC", {kBoss, 512u, 512u, 1u}});
      calls.push_back({"func_80051B68", {kBoss, 1u, 0u, 0x1000009u}});
    }
    if (volumes && (flags & 0x0002) != 0) {
      calls.push_back({"func_8002FFC4", {kBoss + 1100, kBoss + 1200, peek16(kBoss + 86), 3328u,
                                         uint32_t(-12800), 0u}});
      calls.push_back({"func_800341BC", {kBoss + 1100, 32u, 0u, 0x8000u, 64u, kBoss + 1108,
                                         0x4080000u, 0u, 128u}});
    }
    if (volumes && (flags & 0x0800) != 0) {
      const uint32_t angle = (peek16(kBoss + 86) + peek16(kBoss + 1154)) & 0xFFF;
      for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t row = 0x80116260 + 8 * k;
        calls.push_back({"func_8002FFC4", {kBoss + 1100, kBoss + 1200, angle,
                                           uint32_t(int32_t(int16_t(peek16(row))) * 16),
                                           uint32_t(int32_t(int16_t(peek16(row + 2))) * 16),
                                           uint32_t(int32_t(int16_t(peek16(row + 4))) * 16)}});
        calls.push_back({"func_800341BC", {kBoss + 1100, 64u, 0u, 0x8000u, 64u,
                                           kBoss + 1232 + 16 * k, 0x4080000u | 11u, 0u, 128u}});
        if (k == 0 && (flags & 0x9000) == 0x8000) {
          calls.push_back({"func_80031618"});
          own.push_back({1088, 2, flags & 0x6FFF});
          if (free72 != 0)
            expect_effect(free72, {{0, 1, 5}, {2, 2, 0x4280}, {12, 2, 1},
                                   {56, 4, peek32(kBoss + 1100)}, {60, 4, peek32(kBoss + 1104)}});
          if (const uint32_t emitter = peek32(kBoss + 1320); emitter != 0)
            expect_effect(emitter, {{28, 2, peek16(kBoss + 1100)}, {30, 2, peek16(kBoss + 1102)},
                                    {32, 2, peek16(kBoss + 1104)}});
        }
      }
    }
    // The holding parts' centres take their positions (with the colour
    // words the frame's start set).
    for (auto [bit, part, centre] : {std::tuple{0x0020u, 8u, 1176u}, {0x0040u, 3u, 1160u}}) {
      if (!volumes || (flags & bit) == 0) continue;
      calls.push_back({"func_800341BC", {kBoss + centre, 256u, 0u, 0x8000u, 64u, kBoss + centre + 8,
                                         7u | 0x4000000u, 0u, 128u}});
      for (uint32_t i = 0; i < 6; i += 2) own.push_back({centre + i, 2, peek16(kBoss + 384 + 8 * part + i)});
      own.push_back({centre + 6, 2, 0x4210});
    }
    calls.insert(calls.end(), tail.begin(), tail.end());
    expect_calls(calls);
    const std::vector<uint8_t> b = bytes(kBoss, 1444);
    std::vector<field_value> all = start_copies(b);
    all.push_back({173, 1, b[172]});
    for (uint32_t n = 0; n < 15; ++n) all.push_back({390 + 8 * n, 2, 0x4210});
    const int32_t y = int16_t(b[22] | b[23] << 8);
    for (const field_value& v : std::vector<field_value>{
             {22, 2, uint32_t(h) & 0xFFFF}, {32, 4, uint32_t(h) << 16}, {68, 2, 0},
             {70, 2, uint32_t((h - y) * 16) & 0xFFFF}, {72, 2, 0}, {1090, 2, random & 0xFFFF},
             {1328, 2, count}, {1330, 2, notes & ~1u}})
      all.push_back(v);
    all.insert(all.end(), own.begin(), own.end());
    if (volumes && (flags & 0x0802) != 0) {
      all.push_back({1200, 4, peek32(kBoss + 28)});
      all.push_back({1204, 4, uint32_t(h) << 16});
      all.push_back({1208, 4, peek32(kBoss + 36)});
    }
    for (const field_value& f : fields) {
      std::vector<field_value> kept;
      for (const field_value& a : all)
        if (a.offset + a.width <= f.offset || f.offset + f.width <= a.offset) kept.push_back(a);
      kept.push_back(f);
      all = kept;
    }
    expect_effect(kBoss, all);
    uint32_t turned = peek16(kBoss + 1154);
    for (const field_value& a : all)
      if (a.offset == 1154 && a.width == 2) turned = a.value;
    expect_effect(kPoseAngle, 2, {{0, 2, turned}});
  }

  uint32_t random = 0;
  uint32_t holds = 1;
  uint32_t free72 = 0;
  uint32_t turn = 0;
};

}  // namespace st0a_boss_fixture
