// What the lake foe's tests share: a body in the first 1444-byte slot with
// its class record, a core and an effect slot to hand out, the foe's tables
// pointing at routines no entry binds (recorded by address), and the main
// module's routines it calls recorded or answered.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace lake_foe_fixture {

constexpr uint32_t kClassMain = 0x80104598;
constexpr uint32_t kStart = 0x801045F8;
constexpr uint32_t kFightMain = 0x801048FC;
constexpr uint32_t kEntryMain = 0x80105118;
constexpr uint32_t kRemove = 0x801053B0;
constexpr uint32_t kRemove2 = 0x801070B0;
constexpr uint32_t kAnim0Start = 0x801053E4;
constexpr uint32_t kDamage = 0x80106550;
constexpr uint32_t kWakeTick = 0x80106E4C;

constexpr uint32_t kBody = 0x800C3580;  // 1444-byte slot 0
constexpr uint32_t kCore = 0x8009F108;  // 960-byte slot 0
constexpr uint32_t kFx = 0x800A3B40;    // 72-byte slot 0
constexpr uint32_t kClassRec = 0x80170000;
constexpr uint32_t kClass = 12;
constexpr uint32_t kTables = 0x801E0000;  // routines no entry binds: recorded

class LakeFoeTest : public st0b_fixture::St0bTest {
 protected:
  LakeFoeTest() {
    also_writes(0x1F800160, 16);  // the pose scratch's angle entries of parts 7 and 8
    record({"func_8002F9C4", "func_80036478", "func_800322A8", "func_80032304", "func_80032538",
            "func_80033A28", "func_8003346C", "func_80051B68", "func_8005D4C0", "func_800341BC",
            "func_8002FFC4", "Sound_call2", "func_8003187C", "func_80031824", "MojiTaskExec2",
            "func_800318D8", "rand"});
    answer_import("func_80036294", [](const port_test::import_call&) { return 0x8009CF88u; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return core_answer; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return fx_answer; });
    answer_import("func_80031EF0", [this](const port_test::import_call&) { return aim_answer; });
    // The body as the lake battle's spawner places it, and the core and
    // effect works the scripted allocators hand out, in slots earlier
    // works used.
    placed_body();
    used(kCore, 960, 32, true);
    used(kFx, 72, 128, false);
    also_writes_work(kCore);  // the body drives its core
    poke32(0x8009884C + 4 * kClass, kClassRec);
    // Body 10 x 32, knock-back 40, volumes 1/2 3 x 32, 3/4 2 x 32, rear 5, rest 30, strike 7.
    put_words(kClassRec + 8, {0x0203280A, 0x00071E05});
    for (uint32_t i = 0; i < 8; ++i) poke32(0x8011AAF8 + 4 * i, kTables + 4 * i);
    for (uint32_t i = 0; i < 5; ++i) poke32(0x8011AB08 + 4 * i, kTables + 0x100 + 4 * i);
    for (uint32_t i = 0; i < 5; ++i) poke32(0x8011AB1C + 4 * i, kTables + 0x200 + 4 * i);
    poke32(0x8011AB30, kTables + 0x300);
    poke32(0x8011AB38, kTables + 0x400);
    poke32(0x8011AB40, kTables + 0x500);
    // Flash parts of volumes 1 to 4: 4, 6, 8, 7.
    put_words(0x8011ABDC, {0x08060400, 0x00000007});
  }

  // A work as its allocator hands it out of a slot an earlier work used:
  // the kit's pattern, the slot id, the header words the allocator clears.
  void used(uint32_t work, uint32_t bytes, uint32_t id, bool large) {
    fill_pattern(work, bytes);
    poke8(work + 1, id);
    as_allocated(work, large);
  }
  // The body so placed: running (+0 = 1), class 12, routine byte 1.
  void placed_body() {
    used(kBody, 1444, 0x40, true);
    poke8(kBody, 1);
    poke8(kBody + 2, kClass);
    poke8(kBody + 4, 1);
  }
  // A body as a fight start leaves it, with its core.
  // The start-up's calls and fields are LakeFoeTest.StartBySubtype's and
  // AFull960PoolReleasesTheBody's to state; a case on this body states the
  // calls and effects of its own calls with expect_calls and expect_effect.
  void fight_body() {
    poke8(kBody + 3, 1);
    // The rear channel in its first state (the start-up keeps channel 3's
    // record as the slot held it).
    poke32(kBody + 0x43C, 0);
    calls_not_stated("the fight start-up is the set-up; StartBySubtype states its calls");
    effects_not_stated("the fight start-up is the set-up; AFull960PoolReleasesTheBody states its "
                       "fields");
    call(kStart, kBody);
    address_calls.clear();
    import_calls.clear();
  }
  uint32_t control() { return peek16(kBody + 0x380); }
  // The calls of one fight frame over a body whose channel states are 0
  // and which takes no hit: the random word, the HUD mode, the behaviour,
  // the channels its flags run, the model (`anim` the animation's call),
  // the outer volumes of its flags when it is alive, then `after` (the
  // windows, the wake).
  std::vector<port_test::expected_call> fight_calls(uint32_t flags, uint32_t behaviour,
                                                    port_test::expected_call anim, bool alive,
                                                    std::vector<port_test::expected_call> after = {}) {
    std::vector<port_test::expected_call> calls = {{"rand"}, {"func_8005D4C0"},
                                                   {kTables + 0x100 + 4 * behaviour, {kBody}}};
    if (flags & 0x10) calls.push_back({kTables + 0x300, {kBody}});
    if (flags & 0x20) calls.push_back({kTables + 0x300, {kBody}});
    if (flags & 0x02) calls.push_back({kTables + 0x500, {kBody}});
    if (flags & 0x400) calls.push_back({kTables + 0x400, {kBody}});
    calls.insert(calls.end(), {anim, {"func_8003346C", {kBody}}, {"func_80051B68", {kBody, 1, 0, 0}}});
    const struct {
      uint32_t flag, volume, size;
    } outer[] = {{0x04, 0x390, 160}, {0x08, 0x3A4, 160}, {0x10, 0x3E8, 96}, {0x20, 0x3FC, 96}};
    if (alive)
      for (const auto& o : outer)
        if (flags & o.flag)
          calls.push_back({"func_800341BC", {kBody + o.volume, o.size, 0, 0x8000, 0x40,
                                             kBody + o.volume + 8, 0x04080000, 0, 0}});
    calls.insert(calls.end(), after.begin(), after.end());
    return calls;
  }
  int32_t volume_hp(uint32_t v) { return peek_s16(kBody + v + 0x10); }

  uint32_t core_answer = kCore;
  uint32_t fx_answer = 0;
  uint32_t aim_answer = 0;
};

}  // namespace lake_foe_fixture
