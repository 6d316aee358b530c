// The palette animation's step and slot writer as stages 1D and 13 carry
// them, checked on a copy's own addresses and slot table: the step through
// a script (on, jump, last entry held or over) and the slot's blend (5-bit
// channels, truncated toward zero, bit 15 set) or once-per-entry copy.
//
//     class St13ClutTest : public clut_anim::ClutAnimTest<st13_fixture::St13Test> {};
//     TEST_F(St13ClutTest, ...) { check_step(kCopy); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/overlay_harness.h"

namespace clut_anim {

constexpr uint32_t kWork = 0x80190400;
constexpr uint32_t kScript = 0x80190800;
constexpr uint32_t kPrev = 0x80190900, kCur = 0x80190A00;
constexpr uint32_t kClut = 0x800AD168;

// A copy: its name, `Clut_anim_step`, `Clut_anim_apply` and slot table.
struct clut_copy {
  const char* name;
  uint32_t step, apply, slots;
};

template <class Base>
class ClutAnimTest : public Base {
 protected:
  ClutAnimTest() { this->record({"func_800176DC"}); }

  // A script of three entries: (column 3, row 1, 5 frames, on), (8, 2, 7,
  // jump to entry 0), (1, 0, 0, last).
  void script() {
    const uint8_t entries[] = {3, 1, 5, 0x00, 8, 2, 7, 0x80, 1, 0, 0, 0xFF};
    for (uint32_t i = 0; i < sizeof entries; ++i) this->poke8(kScript + i, entries[i]);
    this->fill(kWork, 40, 0x5A);
    this->poke32(kWork + 28, kScript);
  }

  void check_step(const clut_copy& c) {
    SCOPED_TRACE(c.name);
    script();
    const struct {
      uint32_t entry, shown, elapsed, next, duration, source;
      int32_t result;
    } cases[] = {
        {0, 5, 5, kScript + 4, 7, kClut + 512 * 2 + 2 * 8, 0},
        {1, 7, 7, kScript + 0, 5, kClut + 512 * 1 + 2 * 3, 0},
        {2, 4, 2, kScript + 8, 0, kClut + 2 * 1, 0},
        {2, 6, 6, kScript + 8, 6, 0x80191234, -1},
    };
    for (const auto& t : cases) {
      SCOPED_TRACE(testing::Message() << "entry " << t.entry << " " << t.shown << "/" << t.elapsed);
      this->poke32(kWork + 32, kScript + 4 * t.entry);
      this->poke8(kWork + 12, t.shown);
      this->poke8(kWork + 13, t.elapsed);
      this->poke32(kWork + 20, 0x80195678);
      this->poke32(kWork + 24, 0x80191234);
      // The whole effect on the work: the last source always, and on a
      // step the entry pointer, the duration, the cleared frame count and
      // the new source; the last entry's end keeps all but the last source.
      if (t.result == 0)
        this->expect_effect(kWork, {{20, 4, 0x80191234},
                                    {32, 4, t.next},
                                    {12, 1, t.duration},
                                    {13, 1, 0},
                                    {24, 4, t.source}});
      else
        this->expect_effect(kWork, {{20, 4, 0x80191234}});
      EXPECT_EQ(int32_t(this->call(c.step, kWork)), t.result);
      EXPECT_EQ(this->peek32(kWork + 20), 0x80191234u) << "the current source became the last";
      EXPECT_EQ(this->peek32(kWork + 32), t.next);
      EXPECT_EQ(this->peek8(kWork + 12), t.duration);
      EXPECT_EQ(this->peek8(kWork + 13), t.result == 0 ? 0u : t.elapsed);
      EXPECT_EQ(this->peek32(kWork + 24), t.source);
    }
  }

  void check_apply(const clut_copy& c) {
    SCOPED_TRACE(c.name);
    // Slot 1 copies 0x20 colours from 0x10; slot 2 blends 2 from 0x40.
    this->put_halves(c.slots + 6, {0x10, 0x20, 0});
    this->put_halves(c.slots + 12, {0x40, 2, 1});
    this->put_halves(kPrev, {0x3104, 0x0000});  // (4, 8, 12), black
    this->put_halves(kCur, {0x7C14, 0x7FFF});   // (20, 0, 31), white
    this->put_halves(kClut + 2 * 0x40, {0x1111, 0x2222, 0x3333});
    this->fill(kWork, 40, 0x5A);
    this->poke32(kWork + 20, kPrev);
    this->poke32(kWork + 24, kCur);
    this->poke8(kWork + 3, 2);
    this->poke8(kWork + 12, 3);
    this->poke8(kWork + 13, 1);
    // The blend calls nothing and leaves its work as it was.
    this->expect_calls({});
    this->expect_effect(kWork, {});
    this->call(c.apply, kWork);
    // A third of the way: 4 + 16/3 = 9, 8 - 8/3 = 6, 12 + 19/3 = 18; and
    // 31/3 = 10 on every channel.
    EXPECT_EQ(this->peek16(kClut + 2 * 0x40), 0xC8C9u);
    EXPECT_EQ(this->peek16(kClut + 2 * 0x41), 0xA94Au);
    EXPECT_EQ(this->peek16(kClut + 2 * 0x42), 0x3333u) << "past the slot";
    EXPECT_TRUE(this->calls_of("func_800176DC").empty());

    this->poke8(kWork + 3, 1);
    for (uint32_t t : {1u, 0u}) {
      SCOPED_TRACE(t);
      this->import_calls.clear();
      this->poke8(kWork + 13, t);
      // Only an entry's first frame copies: 0x20 colours are two blocks.
      if (t == 0)
        this->expect_calls({{"func_800176DC", {kPrev, kClut + 2 * 0x10, 2}}});
      else
        this->expect_calls({});
      this->expect_effect(kWork, {});
      this->call(c.apply, kWork);
      const auto copies = this->calls_of("func_800176DC");
      ASSERT_EQ(copies.size(), t == 0 ? 1u : 0u);
      if (t == 0) {
        EXPECT_EQ(copies[0].args[0], kPrev);
        EXPECT_EQ(copies[0].args[1], kClut + 2 * 0x10);
        EXPECT_EQ(copies[0].args[2], 2u);
      }
    }
  }
};

}  // namespace clut_anim
