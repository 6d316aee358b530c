// The talking townsfolk of every stage, one table of cases run on each
// module's copy with its stage's data: the start-up's writes and first
// frame compared over the whole work, the activation range by placement
// bit 4, the talk behaviour by kind, and nothing run outside the box.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/npc_copies.h"
#include "tests/support/stage_library_test.h"

namespace npc_range_test {

constexpr uint32_t kWork = 0x801E8000;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr int kX = 1300, kY = -40, kZ = -2600;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;

class NpcRangeTest : public port_test::StageLibraryTest {
 protected:
  NpcRangeTest() : StageLibraryTest(npc_copies::npc_modules()) {
    declare_work(kWork, 960);  // the townsfolk work, seeded off the pools
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_80051B68", "func_80030058", "func_80048E6C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  // A townsperson of `kind` at (kX, kY, kZ) facing 0x321 in a work full of
  // a pattern, set up.
  void person(const npc_copy& c, uint8_t kind, uint8_t placement) {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x35 + 71 * i));
    poke8(kWork + 2, kind);
    put_halves(kWork + 20, {kX, kY, kZ});
    poke16(kWork + 86, 0x321);
    poke8(kWork + 13, placement);
    // The player far off: the start-up's frame ends at the box test.
    put_halves(kPlayerPos, {kX - 20000, kY, kZ});
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}},
                  {"func_800322A8", {kWork, 0, 0}},
                  near_call()});
    std::vector<uint8_t> w = bytes(kWork, 960);
    start_up(w, c, kind, placement);
    call(c.at("Npc_init"), kWork);
    EXPECT_TRUE(writes_only(kWork, w, {})) << "the start-up alone";
  }
  // The start-up's stores on a work that held `w`: drawn, the size by
  // kind, the colour word, the check on, the copy's record, the counters
  // and speeds cleared, home where it stood, the range by placement bit 4,
  // state 1 in the placement's behaviour.
  static void start_up(std::vector<uint8_t>& w, const npc_copy& c, uint8_t kind,
                       uint8_t placement) {
    const auto set = [&w](uint32_t off, uint32_t width, uint32_t v) {
      for (uint32_t i = 0; i < width; ++i) w[off + i] = uint8_t(v >> (8 * i));
    };
    uint32_t size[3] = {512, 512, 512};
    for (uint8_t big : {36, 48, 66, 68, 83, 92})
      if (kind == big) size[0] = size[1] = size[2] = 538;
    if (kind == 38) size[0] = size[1] = size[2] = 471;
    if (kind == 94) size[0] = 448, size[1] = 512, size[2] = 384;
    w[0] |= 0x02;
    set(344, 2, size[0]);
    set(346, 2, size[1]);
    set(348, 2, size[2]);
    set(350, 2, 0x4210);
    set(840, 2, 2);
    set(84, 2, 0);
    set(16, 4, c.data_word);
    set(176, 4, 0);
    set(110, 2, 0);
    set(68, 2, 0);
    set(848, 2, 0);
    for (uint32_t i = 0; i < 8; ++i) w[852 + i] = w[20 + i];
    set(88, 2, 0);
    set(72, 2, 0);
    set(850, 2, uint32_t(w[86]) | uint32_t(w[87]) << 8);
    set(872, 2, placement & 0x10 ? 10000 : 5000);
    set(10, 2, 0);
    set(120, 4, 0);
    set(8, 1, 1);
    set(9, 1, placement & 7);
  }
  // The box test's point ahead: no distance along heading 0x321.
  static port_test::expected_call near_call() {
    return {"func_80030058", {port_test::any_word, 0x321, 0}};
  }
  // The frame's own stores on a work that held `before` in the box: the
  // colour word, the animation copy, the previous place and angles, and
  // the ground (0 here) unless placement bit 5 keeps the height.
  static void first_frame(std::vector<uint8_t>& w, uint8_t placement, int16_t ground) {
    const auto set = [&w](uint32_t off, uint32_t width, uint32_t v) {
      for (uint32_t i = 0; i < width; ++i) w[off + i] = uint8_t(v >> (8 * i));
    };
    const auto copy8 = [&w](uint32_t from, uint32_t to) {
      for (uint32_t i = 0; i < 8; ++i) w[to + i] = w[from + i];
    };
    set(350, 2, 0x4210);
    set(173, 1, w[172]);
    copy8(20, 44);
    copy8(28, 52);
    copy8(84, 92);
    copy8(36, 60);
    if (!(placement & 0x20)) {
      set(22, 2, uint16_t(ground));
      set(32, 4, uint32_t(int32_t(ground)) << 16);
    }
  }
};

// The start-up on a work full of a pattern: every field it sets, then the
// first frame (the player in range, no talk, the behaviour's routine doing
// nothing): the previous copies, the ground and the calls in their order.
TEST_F(NpcRangeTest, TheStartUpWritesItsFieldsAndRunsTheFirstFrame) {
  constexpr uint32_t kBehaviour = 0x801F0040;  // no loaded overlay holds it
  constexpr int16_t kGround = -75;
  answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(int32_t(kGround)); });
  const struct {
    uint8_t kind, subtype, placement;
    uint16_t size[3], range;
  } cases[] = {{94, 7, 0x15, {448, 512, 384}, 10000}, {38, 0, 0x03, {471, 471, 471}, 5000},
               {66, 2, 0x06, {538, 538, 538}, 5000}, {5, 9, 0x31, {512, 512, 512}, 10000}};
  for (const npc_copy& c : kNpcCopies) {
    load(c.module);
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << c.module->name << " kind " << int(k.kind));
      for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x35 + 71 * i));
      poke8(kWork + 2, k.kind);
      poke8(kWork + 3, k.subtype);
      put_halves(kWork + 20, {kX, kY, kZ});
      poke16(kWork + 86, 0x321);
      poke8(kWork + 13, k.placement);
      poke32(c.behaviours + 4 * (k.placement & 7), kBehaviour);
      put_halves(kPlayerPos, {kX + 100, kY, kZ - 100});
      poke32(kTalkTarget, kWork + 960);
      std::vector<uint8_t> w = bytes(kWork, 960);
      const auto set = [&w](uint32_t off, uint32_t width, uint32_t v) {
        for (uint32_t i = 0; i < width; ++i) w[off + i] = uint8_t(v >> (8 * i));
      };
      const auto copy8 = [&w](uint32_t from, uint32_t to) {
        for (uint32_t i = 0; i < 8; ++i) w[to + i] = w[from + i];
      };
      start_up(w, c, k.kind, k.placement);
      // The first frame.
      set(173, 1, w[172]);
      copy8(20, 44);
      copy8(28, 52);
      copy8(84, 92);
      copy8(36, 60);
      if (!(k.placement & 0x20)) {
        set(22, 2, uint16_t(kGround));
        set(32, 4, uint32_t(int32_t(kGround)) << 16);
      }
      import_calls.clear();
      address_calls.clear();
      put_words(c.shadow_rows + 12 * k.kind, {0x30 + k.kind, 0x200 - k.kind, 7});
      std::vector<port_test::expected_call> calls = {
          {"func_8002F9C4", {kWork, k.subtype ? kWork + 3 : 0u}},
          {"func_800322A8", {kWork, 0, 0}},
          near_call(),
          {kBehaviour, {kWork}}};
      if (!(k.placement & 0x20)) calls.push_back({"func_80048E6C", {kWork}});
      calls.push_back({"func_80032488", {kWork}});
      calls.push_back({"func_8002C8CC", {kWork, 0x30u + k.kind, 0x200u - k.kind, 7}});
      calls.push_back({"func_80051B68", {kWork, 1, uint32_t(-1), 0}});
      expect_calls(calls);
      call(c.at("Npc_init"), kWork);
      EXPECT_EQ(bytes(kWork, 960), w);
      EXPECT_TRUE(writes_only(kWork, w, {})) << "the whole work as stated above";
      EXPECT_EQ(peek16(kWork + 344), k.size[0]);
      EXPECT_EQ(peek16(kWork + 346), k.size[1]);
      EXPECT_EQ(peek16(kWork + 348), k.size[2]);
      EXPECT_EQ(peek16(kWork + 872), k.range);
      std::vector<std::string> names;
      for (const auto& call : import_calls)
        if (call.name != "func_80030058") names.push_back(call.name);
      std::vector<std::string> expected = {"func_8002F9C4", "func_800322A8"};
      if (!(k.placement & 0x20)) expected.push_back("func_80048E6C");
      for (const char* n : {"func_80032488", "func_8002C8CC", "func_80051B68"}) expected.push_back(n);
      EXPECT_EQ(names, expected);
      ASSERT_FALSE(calls_of("func_8002F9C4").empty());
      EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], k.subtype ? kWork + 3 : 0u);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, kBehaviour);
      EXPECT_EQ(address_calls[0].args[0], kWork);
    }
  }
}

TEST_F(NpcRangeTest, TheActivationRangeFollowsPlacementBit4) {
  const struct {
    uint8_t placement;
    uint16_t range;
  } cases[] = {{0x00, 5000}, {0x10, 10000}, {0x20, 5000}, {0x30, 10000}};
  for (const npc_copy& c : kNpcCopies) {
    load(c.module);
    for (const auto& k : cases) {
      person(c, 1, k.placement);
      EXPECT_EQ(peek16(kWork + 872), k.range) << c.module->name << " " << int(k.placement);
      EXPECT_EQ(peek32(kWork + 16), c.data_word) << c.module->name;
      EXPECT_EQ(peek16(kWork + 840), 2u) << c.module->name;
      // Home is where the figure stood, with the heading it faced.
      EXPECT_EQ(peek16(kWork + 850), 0x321u) << c.module->name;
      EXPECT_EQ(peek16(kWork + 852), uint16_t(kX)) << c.module->name;
      EXPECT_EQ(peek16(kWork + 854), uint16_t(kY)) << c.module->name;
      EXPECT_EQ(peek16(kWork + 856), uint16_t(kZ)) << c.module->name;
    }
  }
}

TEST_F(NpcRangeTest, AddressedTheyTalkByKindAndOutsideTheBoxNothingRuns) {
  const struct {
    uint8_t kind;
    uint32_t behaviour;
  } cases[] = {{73, 8}, {52, 6}, {17, 7}, {1, 4}};
  for (const npc_copy& c : kNpcCopies) {
    load(c.module);
    for (uint32_t i = 0; i < 9; ++i) poke32(c.behaviours + 4 * i, 0x801F0000 + 0x10 * i);
    for (const auto& k : cases) {
      person(c, k.kind, 0);
      put_halves(kPlayerPos, {kX + 4999, kY, kZ - 4999});
      poke32(kTalkTarget, kWork);
      address_calls.clear();
      put_words(c.shadow_rows + 12 * k.kind, {0x30 + k.kind, 0x200 - k.kind, 7});
      // Addressed: the talk behaviour by kind, its first talk step, the
      // check off and the talk on; drawn with mode 3 while it talks.
      std::vector<uint8_t> w = bytes(kWork, 960);
      first_frame(w, 0, 0);
      w[9] = uint8_t(k.behaviour);
      w[843] = 0;
      w[840] = uint8_t((w[840] & ~6) | 4);
      expect_calls({near_call(),
                    {0x801F0000 + 0x10 * k.behaviour, {kWork}},
                    {"func_80048E6C", {kWork}},
                    {"func_80032488", {kWork}},
                    {"func_8002C8CC", {kWork, 0x30u + k.kind, 0x200u - k.kind, 7}},
                    {"func_80051B68", {kWork, 3, uint32_t(-1), 0}}});
      call(c.at("Npc_main"), kWork);
      EXPECT_TRUE(writes_only(kWork, w, {})) << c.module->name << " " << int(k.kind);
      ASSERT_EQ(address_calls.size(), 1u) << c.module->name << " " << int(k.kind);
      EXPECT_EQ(address_calls[0].address, 0x801F0000 + 0x10 * k.behaviour)
          << c.module->name << " " << int(k.kind);
    }
    // The box takes offsets in (-5000, 5000]: a player 5000 to the -x side
    // is outside it, and nothing runs.
    person(c, 1, 0);
    put_halves(kPlayerPos, {kX - 5000, kY, kZ});
    address_calls.clear();
    expect_calls({near_call()});
    expect_effect(kWork, {});
    call(c.at("Npc_main"), kWork);
    EXPECT_TRUE(address_calls.empty()) << c.module->name;
  }
}

}  // namespace npc_range_test
