// Stage 1A's boss parts: the set-up, riding the owner's joint with its
// colour, the owner's order bits (held bits restart the behaviour, joint 7
// never thrusts), the drop's fall, landing effects and single camera shake,
// the climb back, the dip, and the thrust's flight, fade and return.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_boss_part_test {

using namespace st1a_test;

constexpr uint32_t kTop = 0x80123154, kInit = 0x801231A0, kMain = 0x80123260,
                   kEmpty = 0x8012369C, kDrop = 0x801236A4, kDip = 0x80123A64,
                   kThrust = 0x80123C00;
constexpr uint32_t kModes = 0x80133170, kBehaviours = 0x8013317C, kCollision = 0x8013318C;
constexpr uint32_t kOwner = 0x800C3580 + 1444 * 2;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 9, kFx2 = 0x800A3B40 + 72 * 10;

class St1aBossPartTest : public St1aTest {
 protected:
  St1aBossPartTest() {
    put_words(kModes, {kInit, kMain});
    put_words(kBehaviours, {kEmpty, kDrop, kDip, kThrust});
    // The owner holds the pattern but for the order and signal bytes the
    // parts read (+0, +12, +14, +15), which start clear.
    fill_pattern(kOwner, 1444);
    for (uint32_t o : {0u, 12u, 14u, 15u}) poke8(kOwner + o, 0);
    poke8(kOwner + 1, 7);
    poke32(kOwner + 136, 0x80170000);
    also_writes_work(kOwner);  // the part signals its owner
    part = take(kPool268, 2, 11);
    poke8(part, 1);
    poke8(part + 2, 0x34);
    poke8(part + 12, 7);
    poke8(part + 13, 5);
    answer_import("func_80036294", [](const port_test::import_call&) { return kOwner; });
    answer_import("rand", [](const port_test::import_call&) { return 0x80u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    answer_import("Swing_Camera2", [](const port_test::import_call&) { return 0u; });
    answer_import("func_8002FFC4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx.empty()) return 0u;
      const uint32_t a = fx.front();
      fx.erase(fx.begin());
      as_allocated(a, false);
      return a;
    });
  }
  void joint(uint32_t j, int16_t x, int16_t y, int16_t z) {
    put_svector(kOwner + 384 + 8 * j, x, y, z);
  }
  // The part set up on its joint (mode 1, behaviour 0).
  void set_up(uint32_t joint_index = 5) {
    poke8(part + 13, joint_index);
    joint(joint_index, 100, -500, 300);
    run(kTop);
  }
  uint32_t part = 0;
  std::vector<uint32_t> fx;
  // The answers of the stand-ins the model follows (set with them).
  uint32_t rand_value = 0x80, distance = 0;

  // The part's routines as the game plays them, run on a copy of
  // the part (and of the owner bytes they change): the calls of the routine
  // called and its whole effect on the part.
  struct model : st1a_work_model::work_model<St1aBossPartTest> {
    std::map<uint32_t, uint8_t> owner_bytes{};
    size_t fx_taken = 0;
    // The 72-byte works the allocator handed over, with what the part
    // writes into each (over the allocator's header).
    std::map<uint32_t, std::vector<field_value>> handed{};
    uint32_t ob(uint32_t o) const {
      const auto it = owner_bytes.find(o);
      return it != owner_bytes.end() ? it->second : t->peek8(kOwner + o);
    }
    void set_ob(uint32_t o, uint32_t v) { owner_bytes[o] = uint8_t(v); }
    int32_t joint() const { return int8_t(w[13]); }
    uint32_t joint_at() const { return kOwner + 384 + 8 * uint32_t(joint()); }
    void set_y(int32_t y) {
      s16(22, y);
      s32(32, uint32_t(y) << 16);
    }
    void on_joint() {
      for (uint32_t i = 0; i < 8; ++i) w[20 + i] = uint8_t(t->peek8(joint_at() + i));
      for (uint32_t k = 0; k < 3; ++k) s32(28 + 4 * k, uint32_t(g16(20 + 2 * k)) << 16);
    }
    uint32_t take_fx() {
      rec({"func_80031618", {}});
      return fx_taken < t->fx.size() ? t->fx[fx_taken++] : 0;
    }
    void init() {
      rec({"func_80036294", {uint32_t(int8_t(w[12]))}});
      for (uint32_t o = 84; o < 92; ++o) w[o] = 0;
      s32(240, kOwner);
      s32(100, 0);
      w[0] |= 0x26;
      s32(136, t->peek32(kOwner + 136));
      s32(244, 4096);
      s16(188, 0x50);
      s16(178, joint());
      s32(248, 4096);
      s32(252, 4096);
      s32(208, 0);
      for (uint32_t o = 192; o < 200; ++o) w[o] = 0;
      s32(120, kCollision);
      s16(110, 1024);
      s32(180, 0x808080);
      w[8] = 1;
      w[9] = 0;
      main_frame();
    }
    void main_frame() {
      start_copies();
      rec({"rand", {}});
      s16(190, int32_t(t->rand_value));
      if (g16(188) & 0x40) {
        if (g16(188) & 0x10) {
          on_joint();
          if (ob(0) & 2) {
            w[0] |= 2;
            const uint32_t c = t->peek16(kOwner + 390);
            uint32_t colour = (c & 0x1F) << 3 | ((c >> 5) & 0x1F) << 11 | ((c >> 10) & 0x1F) << 19;
            if ((ob(15) & 2) && (c & 0x8000)) colour += 0x2E000000;
            s32(180, colour);
          } else {
            w[0] &= ~2u;
          }
        } else {
          s16(20, t->peek_s16(joint_at()));
          s16(24, t->peek_s16(joint_at() + 4));
          s32(28, uint32_t(g16(20)) << 16);
          s32(36, uint32_t(g16(24)) << 16);
        }
      }
      const auto order = [&](uint32_t sub, uint32_t clear) {
        s16(10, 0);
        w[9] = uint8_t(sub);
        s16(188, g16(188) & ~int32_t(clear));
      };
      if (ob(15) & 0x04) {
        order(1, 0x10);
        set_y(g16(22) - 1024);
        s16(260, std::abs(t->peek_s16(kOwner + 434) - 1024));
      }
      if (ob(15) & 0x40) order(2, 0x10);
      if ((ob(14) & 2) && joint() <= 6) order(3, 0x50);
      if ((ob(14) & 1) && joint() >= 8) order(3, 0x50);
      const uint32_t sub = w[9];
      rec({t->peek32(kBehaviours + 4 * sub), {t->part}});
      ++depth;
      if (sub == 1) drop();
      if (sub == 2) dip();
      if (sub == 3) thrust();
      --depth;
      if (g16(188) & 0x40)
        for (uint32_t i = 0; i < 32; ++i)
          w[140 + i] = uint8_t(t->peek8(kOwner + 576 + 32 * uint32_t(joint()) + i));
      for (uint32_t i = 0; i < 8; ++i) w[172 + i] = w[20 + i];
      s16(178, joint());
      if (g16(188) & 0x01) {
        s16(10, 0);
        w[9] = 0;
        s16(188, g16(188) & ~1);
      }
      if (g16(198) != 0) s16(198, g16(198) - 1);
    }
    void drop() {
      const uint32_t step = w[10];
      const int32_t y = g16(22);
      if (step <= 1) {
        uint32_t colour;
        if (step == 0) {
          if (!(ob(15) & 0x08)) {
            w[0] &= ~2u;
            return;
          }
          s16(70, 0);
          s16(78, 8);
          w[10] = 1;
          s16(192, 0);
          w[0] |= 2;
          colour = 0x2E080808;
        } else {
          s16(260, g16(260) - g16(70));
          colour = g32(180) < 0x2E808080 ? g32(180) + 0x080808 : 0x808080;
        }
        s32(180, colour);
        if (const uint32_t a = take_fx()) {
          rec({"rand", {}}), rec({"rand", {}}), rec({"rand", {}});
          // A falling cloud: kind 3, swell class 0x1D subtype 0x42, flags 5,
          // at the part's place scattered by the random word's low byte.
          const int32_t d = int32_t(t->rand_value & 0xFF) - 128;
          handed[a] = merged({OverlayTest::handed(),
                              {{13, 1, 3}, {14, 1, 0}, {2, 2, 0x421D}, {0, 1, 5},
                               {56, 2, uint32_t(g16(20) + d)}, {58, 2, uint32_t(g16(22) + d)},
                               {60, 2, uint32_t(g16(24) + d)}, {62, 2, uint32_t(g16(26))}}});
        }
        s16(192, g16(192) + 1);
        if (g16(260) < 0) {
          if (!(ob(15) & 0x20)) {
            set_ob(15, ob(15) | 0x20);
            rec({"Swing_Camera2", {16, 1024, 8192, t->part + 20}});
            if (const uint32_t a = joint() == 5 ? take_fx() : 0) {
              rec({"func_80048E6C", {t->part}});
              rec({"Sound_call2", {480, t->part + 20}});
              // The landing effect: kind 2, common class 0x80 subtype 6,
              // flags 5, at the owner's place on the ground under the part.
              handed[a] = merged({OverlayTest::handed(),
                                  {{15, 1, 2}, {2, 2, 0x0680}, {0, 1, 5},
                                   {56, 2, t->peek16(kOwner + 20)}, {58, 2, uint16_t(-40)},
                                   {60, 2, t->peek16(kOwner + 24)},
                                   {62, 2, t->peek16(kOwner + 26)}}});
            }
          }
          s16(192, 16);
          w[10] = 2;
          return;
        }
        set_y(y + g16(70));
        s16(70, g16(70) + g16(78));
      } else if (step == 2) {
        s16(192, g16(192) - 1);
        if (g16(192) >= 0) return;
        w[10] = 3;
        const int32_t target = t->peek_s16(joint_at() + 2);
        s16(192, 60);
        s16(70, (target - y) / 60);
        set_ob(15, ob(15) | 0x10);
      } else if (step == 3) {
        s16(192, g16(192) - 1);
        if (g16(192) < 0) {
          set_y(t->peek_s16(joint_at() + 2));
          s16(188, g16(188) | 0x11);
        } else {
          set_y(y + g16(70));
        }
      }
    }
    void dip() {
      const uint32_t step = w[10];
      const int32_t y = g16(22);
      if (step == 0) {
        w[10] = 1;
        rec({"func_80048E6C", {kOwner}});
        s16(78, (t->peek_s16(kOwner + 22) - (-40) - 32) / 8);
        s16(192, 7);
        set_y(y - g16(78));
      } else if (step == 1) {
        if (g16(192) == 0) {
          if (ob(15) & 0x80) {
            s16(192, 8);
            w[10] = 2;
          }
          return;
        }
        s16(192, g16(192) - 1);
        set_y(y - g16(78));
      } else if (step == 2) {
        if (g16(192) == 0) {
          set_y(t->peek_s16(joint_at() + 2));
          s16(188, g16(188) | 0x11);
          set_ob(15, ob(15) | 0x10);
        } else {
          s16(192, g16(192) - 1);
          set_y(y + g16(78));
        }
      }
    }
    void thrust() {
      uint32_t step = w[10];
      const auto move = [&]() {
        rec({"func_8002FFC4", {t->part + 20, t->part + 28, uint32_t(t->peek_s16(kOwner + 86)), uint32_t(g16(76)) << 4, 0, 0}});
      };
      if (step == 0) {
        s16(76, 96);
        s32(180, 0x808080);
        w[10] = 1;
        rec({"func_80030374", {kOwner + 20, 0x800B51C4}});
        s16(192, int32_t(t->distance / 112));
        rec({"Sound_call2", {474, t->part + 20}});
        step = 1;
      }
      if (step == 1) {
        move();
        s16(192, g16(192) - 1);
        if (g16(192) < 0) {
          s16(192, 4);
          s32(180, 0x2E505050);
          w[10] = 2;
        }
      } else if (step == 2) {
        move();
        s32(180, g32(180) - 0x101010);
        s16(192, g16(192) - 1);
        if (g16(192) < 0) {
          w[10] = 3;
          w[0] &= ~2u;
          set_ob(12, ob(12) + 1);
          rec({"Sound_call2", {475, t->part + 20}});
        }
      } else if (step == 3) {
        if (!(ob(14) & 4)) return;
        w[10] = 4;
        w[0] |= 2;
        on_joint();
        s16(192, 4);
        s16(188, g16(188) | 0x40);
      } else if (step == 4) {
        s32(180, g32(180) + 0x101010);
        on_joint();
        s16(192, g16(192) - 1);
        if (g16(192) < 0) {
          s32(180, 0x808080);
          set_ob(15, ob(15) | 0x10);
          s16(188, g16(188) | 0x11);
        }
      }
    }
  };
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(part, st1a_work_model::changed<field_value>(bytes(part, 268), md.w));
    // The owner's signal and count bytes the part changes, nothing else.
    std::vector<field_value> owner;
    for (const auto& [o, v] : md.owner_bytes) owner.push_back({o, 1, v});
    expect_effect(kOwner, owner);
    for (const auto& [a, fields] : md.handed) expect_effect(a, fields);
  }
  void run(uint32_t routine) {
    model md{{this, bytes(part, 268)}};
    if (routine == kTop) {
      md.rec({peek32(kModes + 4 * md.w[8]), {part}});
      ++md.depth;
      if (md.w[8] == 0) {
        md.init();
      } else {
        md.main_frame();
      }
      --md.depth;
      md.s32(208, 0);
    } else if (routine == kMain) {
      md.main_frame();
    } else if (routine == kDrop) {
      md.drop();
    } else if (routine == kDip) {
      md.dip();
    } else if (routine == kThrust) {
      md.thrust();
    }
    expect_model(md);
    call(routine, part);
  }
};

TEST_F(St1aBossPartTest, SetUpRidesTheJointWithTheOwnersColour) {
  poke32(part + 208, 5);
  const struct {
    uint32_t owner_flags, owner_signals;
    uint32_t colour, drawn;
  } cases[] = {
      {2, 2, 0x2E0880F8, 2},  // drawn, see-through allowed and marked
      {2, 0, 0x000880F8, 2},  // see-through not allowed
      {0, 2, 0x00808080, 0},  // owner hidden: the part hides, colour untouched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    poke8(part + 8, 0);
    poke8(kOwner, c.owner_flags);
    poke8(kOwner + 15, c.owner_signals);
    poke16(kOwner + 390, 0x8000 | 31 | 16 << 5 | 1 << 10);
    for (uint32_t k = 0; k < 32; k += 4) poke32(kOwner + 576 + 32 * 5 + k, 0x1000 + k);
    set_up(5);
    EXPECT_EQ(peek8(part + 8), 1u);
    EXPECT_EQ(peek16(part + 188), 0x50u);
    EXPECT_EQ(peek32(part + 120), kCollision);
    EXPECT_EQ(peek16(part + 110), 1024u);
    EXPECT_EQ(peek32(part + 136), 0x80170000u);
    EXPECT_EQ(peek32(part + 240), kOwner);
    EXPECT_EQ(words(part + 244, 3), (std::vector<uint32_t>{4096, 4096, 4096}));
    EXPECT_EQ(peek32(part + 208), 0u);
    expect_svector(part + 20, 100, -500, 300);
    EXPECT_EQ(peek_s32(part + 32), -500 * 65536);
    expect_svector(part + 172, 100, -500, 300);
    EXPECT_EQ(peek16(part + 178), 5u);
    EXPECT_EQ(peek32(part + 140), 0x1000u);
    EXPECT_EQ(peek32(part + 168), 0x101Cu);
    EXPECT_EQ(peek32(part + 180), c.colour);
    EXPECT_EQ(peek8(part) & 2, c.drawn);
  }
}

// Each frame the bit is held restarts the behaviour; the drop lifts the part
// by another 1024 each time, and waits hidden without bit 3.
TEST_F(St1aBossPartTest, AHeldDropOrderRestartsAndLiftsEveryFrame) {
  set_up();
  poke16(kOwner + 434, 200);
  poke8(kOwner + 15, 0x04);
  run(kTop);
  run(kTop);
  EXPECT_EQ(peek8(part + 9), 1u);
  EXPECT_EQ(peek8(part + 10), 0u);
  EXPECT_EQ(peek_s16(part + 22), -500 - 2048);
  EXPECT_EQ(peek_s32(part + 32), (-500 - 2048) * 65536);
  EXPECT_EQ(peek16(part + 260), 824u);
  EXPECT_EQ(peek16(part + 188), 0x40u);
  EXPECT_EQ(peek8(part) & 2, 0u);
  // The dip order then the thrust order, each in the frame it is set.
  poke8(kOwner + 15, 0x40);
  run(kTop);
  EXPECT_EQ(peek8(part + 9), 2u);
}

// Each frame first keeps the frame's position, 16.16 position and angles
// as the previous ones: +20..+43 to +44..+67, +84..+91 to +92..+99.
TEST_F(St1aBossPartTest, TheFrameKeepsThePreviousPositionAndAngles) {
  set_up();
  for (uint32_t i = 0; i < 24; ++i) poke8(part + 20 + i, 0x31 + 3 * i);
  for (uint32_t i = 0; i < 8; ++i) poke8(part + 84 + i, 0xA1 + 5 * i);
  const std::vector<uint8_t> position = bytes(part + 20, 24), angles = bytes(part + 84, 8);
  run(kMain);
  EXPECT_EQ(bytes(part + 44, 24), position);
  EXPECT_EQ(bytes(part + 92, 8), angles);
}

TEST_F(St1aBossPartTest, OnlyJoint7NeverThrusts) {
  const struct {
    uint32_t joint, orders, sub_state;
  } cases[] = {{6, 2, 3}, {6, 1, 0}, {7, 3, 0}, {8, 1, 3}, {11, 2, 0}, {5, 2, 3}};
  answer_import("func_80030374", [](const port_test::import_call&) { return 5000u; });
  distance = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joint * 10 + c.orders);
    poke8(kOwner + 14, 0);
    poke8(part + 8, 0);
    set_up(c.joint);
    poke8(kOwner + 14, c.orders);
    run(kMain);
    EXPECT_EQ(peek8(part + 9), c.sub_state);
  }
}

// The fall: speed grows by 8 from 0; clouds of class 0x1D with each frame,
// scattered by the random words; the part fades in.
TEST_F(St1aBossPartTest, TheDropFallsWithCloudsAndFadesIn) {
  set_up();
  poke8(kOwner + 15, 0x08);
  poke8(part + 9, 1);
  poke16(part + 260, 100);
  fx = {kFx, kFx2};
  answer_import("rand", [](const port_test::import_call&) { return 0x190u; });  // 0x90: +16
  rand_value = 0x190;
  run(kDrop);
  EXPECT_EQ(peek8(part + 10), 1u);
  EXPECT_EQ(peek32(part + 180), 0x2E080808u);
  EXPECT_EQ(peek16(kFx + 2), 0x421Du);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek8(kFx + 13), 3u);
  EXPECT_EQ(peek8(kFx + 14), 0u);
  expect_svector(kFx + 56, 116, -484, 316);
  EXPECT_EQ(peek8(part) & 2, 2u);
  run(kDrop);
  EXPECT_EQ(peek32(part + 180), 0x2E101010u);
  EXPECT_EQ(peek_s16(part + 22), -500 + 8);
  EXPECT_EQ(peek_s16(part + 70), 16);
  EXPECT_EQ(peek16(part + 192), 2u);
  // The fade ends in plain grey.
  poke32(part + 180, 0x2E808080);
  run(kDrop);
  EXPECT_EQ(peek32(part + 180), 0x00808080u);
}

// Landing: one shake while the owner's bit 5 is clear; at joint 5 the
// landing effect on the ground and sound 480, both only with a free work.
TEST_F(St1aBossPartTest, LandingShakesOnceAndSounds480OnlyWithItsEffect) {
  const struct {
    const char* what;
    uint32_t joint, signals;
    bool pool_free;
    bool shake, effect;
  } cases[] = {
      {"joint 5", 5, 0x08, true, true, true},
      {"joint 5, pool full", 5, 0x08, false, true, false},
      {"joint 10", 10, 0x08, true, true, false},
      {"already shaken", 5, 0x28, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    poke8(part + 8, 0);
    set_up(c.joint);
    put_svector(kOwner + 20, 7, 8, 9);
    poke8(kOwner + 15, c.signals);
    poke8(part + 9, 1);
    poke8(part + 10, 1);
    poke32(part + 180, 0x00808080);
    poke16(part + 260, 5);
    poke16(part + 70, 10);
    fx.clear();
    if (c.pool_free) fx = {kFx, kFx2};
    run(kDrop);
    EXPECT_EQ(peek8(part + 10), 2u);
    EXPECT_EQ(peek16(part + 192), 16u);
    EXPECT_EQ(peek_s16(part + 22), -500) << "no move in the landing frame";
    EXPECT_EQ(calls_of("Swing_Camera2").size(), c.shake ? 1u : 0u);
    EXPECT_EQ(peek8(kOwner + 15) & 0x20, 0x20u);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.effect ? 1u : 0u);
    if (c.effect) {
      EXPECT_EQ(leading_args("Swing_Camera2", 4)[0], (std::vector<uint32_t>{16, 1024, 8192, part + 20}));
      EXPECT_EQ(peek16(kFx2 + 2), 0x0680u);
      EXPECT_EQ(peek8(kFx2 + 15), 2u);
      expect_svector(kFx2 + 56, 7, -40, 9);
      EXPECT_EQ(leading_args("Sound_call2", 2)[0], (std::vector<uint32_t>{480, part + 20}));
    }
  }
}

// After 16 still frames the climb: 60 frames to the joint's y, the owner
// told at its start, the part finished at its end.
TEST_F(St1aBossPartTest, TheClimbBackTakesSixtyFrames) {
  set_up();
  poke8(part + 9, 1);
  poke8(part + 10, 2);
  poke16(part + 188, 0x40);  // as the drop order leaves it
  poke16(part + 192, 0);
  poke16(part + 22, uint16_t(-100));
  run(kDrop);
  EXPECT_EQ(peek8(part + 10), 3u);
  EXPECT_EQ(peek_s16(part + 70), -6);  // (-500 + 100) / 60
  EXPECT_EQ(peek8(kOwner + 15) & 0x10, 0x10u);
  for (int i = 0; i < 60; ++i) run(kDrop);
  EXPECT_EQ(peek_s16(part + 22), -100 - 360);
  EXPECT_EQ(peek16(part + 188) & 0x11, 0u);
  run(kDrop);
  EXPECT_EQ(peek_s16(part + 22), -500);
  EXPECT_EQ(peek16(part + 188) & 0x11, 0x11u);
  run(kMain);
  EXPECT_EQ(peek8(part + 9), 0u);
  EXPECT_EQ(peek16(part + 188), 0x50u);
}

// Steps past the last of the dip (3), the thrust (5) and the drop do
// nothing to the part, the owner or the pools.
TEST_F(St1aBossPartTest, StepsPastTheLastDoNothing) {
  set_up();
  for (const auto& [routine, step] : {std::pair{kDip, 3}, std::pair{kDip, 200},
                                      std::pair{kThrust, 5}, std::pair{kThrust, 200},
                                      std::pair{kDrop, 4}, std::pair{kDrop, 200}}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine << std::dec << " " << step);
    expect_unchanged(
        part, 268,
        [&] {
          put_fields(part, {{0, 1, 1}, {1, 1, 11}, {2, 1, 0x34}, {12, 1, 7}, {13, 1, 5},
                            {10, 1, uint32_t(step)}});
        },
        {},
        [&] {
          const std::vector<uint8_t> owner = bytes(kOwner, 1444);
          call(routine, part);
          EXPECT_EQ(bytes(kOwner, 1444), owner);
        });
  }
}

// The dip: eight steps of (owner y - ground - 32) / 8 down, a wait for the
// owner's bit 7, eight back, the joint's y.
TEST_F(St1aBossPartTest, TheDipGoesDownEightStepsAndBack) {
  set_up();
  poke16(kOwner + 22, 72);  // (72 + 40 - 32) / 8 = 10
  poke8(part + 9, 2);
  poke16(part + 188, 0x40);  // as the dip order leaves it
  for (int i = 0; i < 8; ++i) run(kDip);
  EXPECT_EQ(peek_s16(part + 22), -500 - 80);
  run(kDip);
  EXPECT_EQ(peek8(part + 10), 1u);
  poke8(kOwner + 15, 0x80);
  run(kDip);
  EXPECT_EQ(peek8(part + 10), 2u);
  for (int i = 0; i < 8; ++i) run(kDip);
  EXPECT_EQ(peek_s16(part + 22), -500);
  EXPECT_EQ(peek16(part + 188) & 0x11, 0u);
  poke16(part + 22, 0);
  run(kDip);
  EXPECT_EQ(peek_s16(part + 22), -500);
  EXPECT_EQ(peek16(part + 188) & 0x11, 0x11u);
}

// The thrust lasts distance / 112 more moves before the fade: within 112,
// one move only.
TEST_F(St1aBossPartTest, TheThrustFliesDistanceOver112ThenFades) {
  const struct {
    uint32_t distance;
    uint32_t step_after_first, moves_before_fade;
  } cases[] = {{111, 2, 1}, {112, 1, 2}, {335, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    forget_calls();
    answer_import("func_80030374", [&](const port_test::import_call&) { return c.distance; });
    distance = c.distance;
    poke8(part + 8, 0);
    set_up(6);
    poke16(kOwner + 86, 1024);
    poke8(part + 9, 3);
    poke8(part + 10, 0);
    uint32_t moves = 0;
    run(kThrust);
    EXPECT_EQ(peek8(part + 10), c.step_after_first);
    moves = 1;
    while (peek8(part + 10) == 1) {
      run(kThrust);
      ++moves;
    }
    EXPECT_EQ(moves, c.moves_before_fade);
    EXPECT_EQ(peek32(part + 180), 0x2E505050u);
    EXPECT_EQ(leading_args("func_8002FFC4", 6)[0],
              (std::vector<uint32_t>{part + 20, part + 28, 1024, 96 << 4, 0, 0}));
    EXPECT_EQ(leading_args("Sound_call2", 2)[0], (std::vector<uint32_t>{474, part + 20}));
  }
}

// The fade: five more moves dimming by 0x101010, hidden, the owner's count;
// then the wait for bit 2, the return on the joint in five frames.
TEST_F(St1aBossPartTest, TheThrustVanishesAndReturnsOnBit2) {
  set_up(10);
  poke8(kOwner + 12, 1);
  poke8(part + 9, 3);
  poke8(part + 10, 2);
  poke16(part + 192, 4);
  poke32(part + 180, 0x2E505050);
  for (int i = 0; i < 5; ++i) run(kThrust);
  EXPECT_EQ(peek8(part + 10), 3u);
  EXPECT_EQ(peek32(part + 180), 0x2E000000u);
  EXPECT_EQ(peek8(part) & 2, 0u);
  EXPECT_EQ(peek8(kOwner + 12), 2u);
  EXPECT_EQ(leading_args("Sound_call2", 2).back(), (std::vector<uint32_t>{475, part + 20}));
  run(kThrust);
  EXPECT_EQ(peek8(part + 10), 3u);
  poke8(kOwner + 14, 4);
  put_svector(part + 20, 0, 0, 0);
  poke16(part + 188, 0);
  run(kThrust);
  EXPECT_EQ(peek8(part + 10), 4u);
  EXPECT_EQ(peek8(part) & 2, 2u);
  expect_svector(part + 20, 100, -500, 300);
  EXPECT_EQ(peek16(part + 188), 0x40u);
  for (int i = 0; i < 5; ++i) run(kThrust);
  EXPECT_EQ(peek32(part + 180), 0x00808080u);
  EXPECT_EQ(peek8(kOwner + 15) & 0x10, 0x10u);
  EXPECT_EQ(peek16(part + 188), 0x51u);
}

}  // namespace st1a_boss_part_test
