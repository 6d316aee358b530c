// Stage 1A's sliding doors: a door whose flag is set at load opens its
// cells at once and is never shown; the examined doors' message, negative
// answer and 32-frame opening with sounds 261 and 389; the reclosing door's
// band around z 1280; door 4 on the quake signal; the second leaf (none
// when the pool is full); the plain door's cue; the matrix; the see-through
// test's edges and door lengths on the real runner and engine.
#include <gtest/gtest.h>

#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/q5_st1a/st1a_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_door_test {

using namespace st1a_test;

constexpr uint32_t kMain = 0x801264AC, kSetupDispatch = 0x80126514, kRunDispatch = 0x801268D8,
                   kFree = 0x80127380, kMatrix = 0x801273A0, kFade = 0x8012751C;
constexpr uint32_t kSetups[8] = {0x80126550, 0x801265F4, 0x80126698, 0x8012673C,
                                 0x80126780, 0x80126830, 0x80126890, 0x80126890};
constexpr uint32_t kRuns[8] = {0x80126914, 0x80126AF0, 0x80126CCC, 0x80126EA8,
                               0x801270D4, 0x801272A4, 0x801272F8, 0x801272F8};
constexpr uint32_t kStates = 0x801335D0, kSetupTable = 0x801335DC, kRunTable = 0x801335FC,
                   kPointsA = 0x8013361C, kPointsB = 0x80133644;
constexpr uint32_t kRequests = 0x800C1C84, kQuakeSignal = 0x800C1C8C;
constexpr uint32_t kEventCut = 0x800C4C51, kEventSteps = 0x800C4C58;

class St1aDoorTest : public St1aTest {
 protected:
  St1aDoorTest() {
    also_writes(0x800B51B8, 2);   // the player's mode and state bytes
    also_writes(0x800B526D, 1);   // its action byte
    also_writes(0x800B55D8, 34);  // its hold block (+1064..+1097)
    also_writes(0x800C0F96, 2);   // the scripted pad's held-button word
    also_writes(0x800C1C84, 10);  // the game status's stage bytes: requests, visit, quake signal
    put_words(kStates, {kSetupDispatch, kRunDispatch, kFree});
    for (uint32_t k = 0; k < 8; ++k) {
      poke32(kSetupTable + 4 * k, kSetups[k]);
      poke32(kRunTable + 4 * k, kRuns[k]);
    }
    // The cell of a point: its address's offset in the lists.
    answer_import("func_80048C60", [](const port_test::import_call& c) { return c.args[0] & 0xFFF; });
    answer_import("func_80031734", [this](const port_test::import_call&) {
      if (leaf) as_allocated(leaf, false);
      return leaf;
    });
    // The see-through test runs on nothing here (its own fixture runs it):
    // the transform answers nothing and the stores give 0 for every point,
    // so both ends share their view x and the door keeps its colour.
    answer_import("ApplyMatrix", [](const port_test::import_call&) { return 0u; });
    answer_import("port_asm_run", [this](const port_test::import_call& c) {
      const uint32_t rec = c.args[0];
      const bool store = rec == 0x809E0D4C || rec == 0x809E0D9C || rec == 0x809E0DEC;
      const bool point = rec == 0x809E0D6C || rec == 0x809E0DBC || rec == 0x809E0E0C;
      if (store || point) fill(peek32(c.args[1]), store ? 12 : 4, 0);
      return 0u;
    });
    poke8(kRequests, 0);
    poke16(kQuakeSignal, 0);
    door = take(kPool80, 4);
    leaf_slot = take(kPool80, 5);
  }
  // A door of the subtype at (1000, 0, 1280), not set up: as its placement
  // leaves it (bytes +2 to +19 cleared, run flags 3, the rest what the slot
  // held).
  void place(uint32_t subtype) {
    fill_pattern(door, 80);
    fill(door + 2, 18, 0);
    poke8(door + 6, 3);
    poke8(door, 1);
    poke8(door + 2, 54);
    poke8(door + 3, subtype);
    put_svector(door + 56, 1000, 0, 1280);
  }
  // The swaps (cell, key) made since the last forget_calls.
  std::vector<std::vector<uint32_t>> swaps() const { return leading_args("func_8003AC9C", 2); }
  // The ids of the sounds played since the last forget_calls; each is
  // played plainly, (id, 0, 0).
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& a : leading_args("Sound_call", 3)) {
      EXPECT_EQ(a[1], 0u) << "sound " << a[0];
      EXPECT_EQ(a[2], 0u) << "sound " << a[0];
      out.push_back(a[0]);
    }
    return out;
  }
  uint32_t door = 0, leaf_slot = 0, leaf = 0;

  // The routines as the game plays them, run on a copy of the
  // door (and of the work its +68 names): their calls and whole effects.
  struct model : st1a_work_model::work_model<St1aDoorTest> {
    uint32_t base;
    // The request bits, the player's action byte and the quake signal as
    // the call leaves them; the second leaf it makes.
    uint32_t requests_after = t->peek8(kRequests), action = t->peek8(kPlActionFlags),
             signal = t->peek16(kQuakeSignal);
    std::vector<field_value> leaf_made{};
    void hold(bool on) { action = on ? action | 0x40 : action & ~0x40u; }
    void swap(uint32_t number, uint32_t key_a, uint32_t key_b) {
      const uint32_t a = kPointsA + 8 * number, b = kPointsB + 8 * number;
      calls.insert(calls.end(), {{"func_80048C60", {a}}, {"func_8003AC9C", {a & 0xFFF, key_a}},
                                 {"func_80048C60", {b}}, {"func_8003AC9C", {b & 0xFFF, key_b}}});
    }
    void show() {
      w[0] |= 6;
      calls.push_back({"func_8002F9C4", {base, 0}});
      w[14] = 32;
      s32(64, 0x00808080);
      s32(8, 1);
    }
    void spawn_leaf() {
      calls.push_back({"func_80031734", {}});
      if (const uint32_t l = t->leaf) {
        s32(68, l);
        // Class 54 subtype 5, flags 1, at the door's far end, linked back.
        const int32_t length = w[3] == 4 ? 512 : 768;
        leaf_made = t->merged({t->handed(), {{0, 1, 1}, {2, 2, 0x0536},
                                               {56, 2, uint32_t(g16(56) + length) & 0xFFFF},
                                               {58, 2, uint32_t(g16(58)) & 0xFFFF},
                                               {60, 2, uint32_t(g16(60)) & 0xFFFF},
                                               {68, 4, base}}});
      }
    }
    // Sound 261 at the first step from 32, 389 at the last; true at 0.
    bool shrink() {
      const uint32_t c = w[14];
      if (c == 32) calls.push_back({"Sound_call", {261, 0, 0}});
      w[14] = uint8_t(c - 1);
      if (c != 1) return false;
      calls.push_back({"Sound_call", {389, 0, 0}});
      return true;
    }
    bool window_open() const { return (t->peek32(kMojiMask) & kWindow0Open) != 0; }
    void setup(uint32_t subtype) {
      const struct {
        uint32_t flag, number, key_a, key_b;
      } doors[] = {{90, 0, 0x10060200, 0x10060300}, {91, 1, 0x10060200, 0x10060300},
                   {92, 2, 0x10060200, 0x10060300}, {0, 3, 0x10060200, 0x10060300},
                   {86, 4, 0x10060100, 0x10060102}};
      if (subtype <= 4) {
        const auto& d = doors[subtype];
        s32(68, 0);
        if (d.flag) {
          calls.push_back({"Sce_flag_test", {d.flag}});
          if (t->flag(d.flag)) {
            swap(d.number, d.key_a, d.key_b);
            w[8] = 2;
            return;
          }
        }
        show();
        w[15] = 1;
        s16(12, 0);
        spawn_leaf();
      } else if (subtype == 5) {
        show();
        w[15] = 0;
        s16(12, 0x0101);
      } else {
        s32(68, 0);
        show();
        w[15] = 0;
        w[12] = 2;
        w[13] = subtype != 6;
      }
    }
    void run(uint32_t subtype) {
      const uint32_t step = w[9];
      const uint32_t requests = t->peek8(kRequests);
      if (subtype <= 2) {
        const uint32_t bit = 1u << subtype, message[] = {11, 15, 17}, flag[] = {90, 91, 92};
        if (step == 0) {
          if (requests & bit) w[9] = 1;
        } else if (step == 1) {
          if (window_open()) return;
          calls.push_back({"MojiTaskExec2", {0, message[subtype]}});
          requests_after &= ~bit;
          hold(true);
          w[9] = 2;
        } else if (step == 2) {
          if (window_open()) return;
          calls.push_back({"Sce_flag_test", {flag[subtype]}});
          w[9] = t->flag(flag[subtype]) ? 3 : 0;
          if (!t->flag(flag[subtype])) hold(false);
        } else if (step == 3) {
          if (shrink()) {
            swap(subtype, 0x10060200, 0x10060300);
            hold(false);
            w[8] = 2;
          }
        }
      } else if (subtype == 3) {
        if (step == 0) {
          if (requests & 0x08) w[9] = 1;
        } else if (step == 1) {
          if (shrink()) {
            swap(3, 0x10060200, 0x10060300);
            w[9] = 2;
          }
        } else if (step == 2) {
          const int32_t dz = t->peek_s16(kPlZ) - 1280;
          if (dz > 512 || dz < -512) {
            swap(3, 0x63200, 0x63300);
            w[9] = 3;
          }
        } else if (step == 3) {
          const uint32_t c = w[14];
          if (c == 0) calls.push_back({"Sound_call", {262, 0, 0}});
          w[14] = uint8_t(c + 1);
          if (c == 31) {
            calls.push_back({"Sound_call", {390, 0, 0}});
            w[9] = 0;
          }
        }
        if (step <= 3) w[0] = uint8_t(w[14] != 0 ? w[0] | 2 : w[0] & ~2u);
        requests_after &= ~0x08u;
      } else if (subtype == 4) {
        if (step == 0) {
          if (t->peek16(kQuakeSignal) == 1) {
            signal = 0;
            w[9] = 3;
          } else if (requests & 0x10) {
            w[9] = 1;
          }
        } else if (step == 1) {
          if (window_open()) return;
          calls.push_back({"MojiTaskExec2", {0, 19}});
          requests_after &= ~0x10u;
          hold(true);
          w[9] = 2;
        } else if (step == 2) {
          if (!window_open()) {
            hold(false);
            w[9] = 0;
          }
        } else if (step == 3) {
          if (shrink()) {
            swap(4, 0x10060100, 0x10060102);
            w[8] = 2;
          }
        }
      } else if (subtype == 5) {
        const uint32_t d = g32(68);
        w[8] = uint8_t(t->peek8(d + 8));
        w[14] = uint8_t(t->peek8(d + 14));
        s32(64, t->peek32(d + 64));
        w[0] = uint8_t(w[14] != 0 ? w[0] | 2 : w[0] & ~2u);
      } else {
        if (step == 0) {
          if (t->peek8(kEventCut) == 33 && t->peek32(kEventSteps) == 0) w[9] = 1;
        } else if (step == 1) {
          w[14] = uint8_t(w[14] - 1);
          if (w[14] == 0) w[9] = 2;
        }
      }
    }
    void matrix() {
      for (uint32_t k = 0; k < 18; k += 2) s16(24 + k, k % 8 == 0 ? 4096 : 0);
      s16(42, 0);
      for (uint32_t o = 44; o < 56; o += 4) s32(o, 0);
      calls.insert(calls.end(), {{"ScaleMatrix", {base + 24, port_test::any_word}},
                                 {"RotMatrixY", {w[13] ? 2048u : 0u, base + 24}}});
    }
    void fade() {
      calls.insert(calls.end(), {{"RotMatrixY", {w[13] ? 2048u : 0u, port_test::any_word}},
                                 {"ApplyMatrix", {port_test::any_word, port_test::any_word,
                                                  port_test::any_word}}});
      for (uint32_t k = 0; k < 16; ++k)
        calls.push_back({"port_asm_run", {0x809E0D1C + 16 * k, port_test::any_word}});
      s32(64, t->fade_colour);
    }
  };
  // The colour the see-through test gives (what its case sets up).
  uint32_t fade_colour = 0x00808080;
  model start(uint32_t work) { return model{{this, bytes(work, 80)}, work}; }
  void expect_model(const model& md) {
    expect_calls(md.calls);
    expect_effect(md.base, st1a_work_model::changed<field_value>(bytes(md.base, 80), md.w));
    std::vector<field_value> status;
    if (md.requests_after != peek8(kRequests)) status.push_back({0, 1, md.requests_after});
    if (md.signal != peek16(kQuakeSignal)) status.push_back({8, 2, md.signal});
    expect_effect(kRequests, 10, status);
    expect_effect(kPlActionFlags, 1, {{0, 1, md.action}});
    if (!md.leaf_made.empty()) expect_effect(leaf, md.leaf_made);
  }
  void set_up(uint32_t work) {
    model md = start(work);
    md.setup(peek8(work + 3));
    expect_model(md);
    call(kSetups[peek8(work + 3)], work);
  }
  void run(uint32_t work) {
    model md = start(work);
    md.run(peek8(work + 3));
    expect_model(md);
    call(kRuns[peek8(work + 3)], work);
  }
  // The frame: the state routine by address with the work and two zeros
  // (its own calls are its), the matrix, the see-through test for doors.
  void frame(uint32_t work) {
    model md = start(work);
    const uint32_t state = md.w[8];
    md.calls.push_back({peek32(kStates + 4 * state), {work, 0, 0}});
    if (state == 0) md.setup(md.w[3]);
    if (state == 1) md.run(md.w[3]);
    if (state == 2) {
      md.w[0] = 0;  // the release clears byte +0
      // and sets the work's bit in the 80-byte pool's pending mask.
      const uint32_t bit = 0x80000000u >> ((work - kPool80.base) / 80);
      expect_effect(kPool80.pending, 4, {{0, 4, peek32(kPool80.pending) | bit}});
    }
    model outer = start(work);
    outer.w = md.w;
    outer.calls = {md.calls.front()};
    outer.requests_after = md.requests_after;
    outer.action = md.action;
    outer.signal = md.signal;
    outer.leaf_made = md.leaf_made;
    outer.matrix();
    if (outer.w[15]) outer.fade();
    expect_model(outer);
    call(kMain, work);
  }
};

// Flag set at load: the cells get the open parts in the first frame, the
// door ends without being shown, and the next frame releases it.
TEST_F(St1aDoorTest, AFlagSetAtLoadOpensTheCellsAtOnce) {
  const struct {
    uint32_t subtype, flag, door_number, key_a, key_b;
  } cases[] = {{0, 90, 0, 0x10060200, 0x10060300}, {1, 91, 1, 0x10060200, 0x10060300},
               {2, 92, 2, 0x10060200, 0x10060300}, {4, 86, 4, 0x10060100, 0x10060102}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    set_flag(c.flag);
    place(c.subtype);
    door = take(kPool80, 4);
    place(c.subtype);
    frame(door);
    EXPECT_EQ(peek8(door + 8), 2u);
    EXPECT_EQ(peek8(door) & 6, 0u);
    EXPECT_EQ(swaps(), (std::vector<std::vector<uint32_t>>{
                           {(kPointsA + 8 * c.door_number) & 0xFFF, c.key_a},
                           {(kPointsB + 8 * c.door_number) & 0xFFF, c.key_b}}));
    EXPECT_TRUE(calls_of("func_8002F9C4").empty());
    frame(door);
    EXPECT_TRUE(released(kPool80, 4));
    set_flag(c.flag, false);
  }
}

// The set-up: shown, full width, the test on, the second leaf at the far
// end (512 for door 4, else 768) taking its door's class-47 model for door 4.
TEST_F(St1aDoorTest, SetUpShowsTheDoorAndPlacesItsSecondLeaf) {
  const struct {
    uint32_t subtype;
    int32_t leaf_x;
    uint32_t leaf_class_bound;
  } cases[] = {{0, 1768, 54}, {3, 1768, 54}, {4, 1512, 47}};
  std::vector<uint32_t> bound_classes;
  answer_import("func_8002F9C4", [&](const port_test::import_call& k) {
    bound_classes.push_back(peek8(k.args[0] + 2));
    return 1u;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    place(c.subtype);
    leaf = leaf_slot = take(kPool80, 5);
    fill_pattern(leaf + 2, 78);  // what the slot last held
    bound_classes.clear();
    frame(door);
    EXPECT_EQ(peek8(door + 8), 1u);
    EXPECT_EQ(peek8(door) & 6, 6u);
    EXPECT_EQ(peek8(door + 2), 54u);
    EXPECT_EQ(peek8(door + 14), 32u);
    EXPECT_EQ(peek8(door + 15), 1u);
    EXPECT_EQ(peek16(door + 12), 0u);
    EXPECT_EQ(peek32(door + 68), leaf);
    EXPECT_EQ(peek16(leaf + 2), 0x0536u);
    EXPECT_EQ(peek8(leaf), 1u);
    expect_svector(leaf + 56, c.leaf_x, 0, 1280);
    EXPECT_EQ(peek32(leaf + 68), door);
    // The leaf's set-up and its first frame.
    frame(leaf);
    EXPECT_EQ(bound_classes, (std::vector<uint32_t>{c.subtype == 4 ? 47u : 54u, c.leaf_class_bound}));
    EXPECT_EQ(peek8(leaf + 2), 54u);
    EXPECT_EQ(peek8(leaf + 12), 1u);
    EXPECT_EQ(peek8(leaf + 13), 1u);
    EXPECT_EQ(peek8(leaf + 15), 0u);
    poke8(door + 14, 0);
    poke32(door + 64, 0x02404040);
    frame(leaf);
    EXPECT_EQ(peek8(leaf + 14), 0u);
    EXPECT_EQ(peek32(leaf + 64), 0x02404040u);
    EXPECT_EQ(peek8(leaf) & 2, 0u);
  }
  // No free work: the door runs alone.
  place(0);
  leaf = 0;
  frame(door);
  EXPECT_EQ(peek32(door + 68), 0u);
  EXPECT_EQ(peek8(door + 8), 1u);
}

// Examined: the message once window 0 is free, the player held; a negative
// answer frees him and waits again; with the flag the 32-frame opening.
// Doors 1 and 2 (door 92's row is reached by the run table's entry 2 only):
// each asks on its own request bit with its own message and opens only
// with its own flag set by the answer.
TEST_F(St1aDoorTest, TheExaminedDoorAsksAndOpensOnlyWithItsFlag) {
  const struct {
    uint32_t subtype, request, message, flag;
  } doors[] = {{1, 0x02, 15, 91}, {2, 0x04, 17, 92}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.flag);
    forget_calls();
    set_flag(d.flag, false);
    poke8(kRequests, 0);
    poke32(kMojiMask, 0);
    poke8(kPlActionFlags, 0);
    place(d.subtype);
    set_up(door);
    run(door);
    EXPECT_EQ(peek8(door + 9), 0u);
    poke8(kRequests, d.request);
    run(door);
    poke32(kMojiMask, kWindow0Open);
    run(door);
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
    poke32(kMojiMask, 0);
    run(door);
    EXPECT_EQ(leading_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{0, d.message}}));
    EXPECT_EQ(peek8(kRequests), 0u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0x40u);
    // The negative answer: the flag still clear.
    run(door);
    EXPECT_EQ(peek8(door + 9), 0u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
    // Again, with the flag set by the answer.
    poke8(kRequests, d.request);
    run(door);
    run(door);
    set_flag(d.flag);
    run(door);
    EXPECT_EQ(peek8(door + 9), 3u);
    forget_calls();
    int frames = 0;
    while (peek8(door + 8) == 1 && frames < 40) {
      run(door);
      ++frames;
      if (frames == 1) { EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{261})); }
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(peek8(door + 14), 0u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{261, 389}));
    EXPECT_EQ(swaps().size(), 2u);
    EXPECT_EQ(peek8(door + 8), 2u);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
  }
}

// Door 3: opens on its request, stays open while the player's z is within
// 768 to 1792, then closes in 32 frames with sounds 262 and 390.
TEST_F(St1aDoorTest, TheRecloseDoorClosesOnceThePlayerLeavesTheBand) {
  place(3);
  set_up(door);
  poke8(kRequests, 0x08);
  run(door);
  EXPECT_EQ(peek8(door + 9), 1u);
  EXPECT_EQ(peek8(kRequests), 0u);
  for (int i = 0; i < 32; ++i) run(door);
  EXPECT_EQ(peek8(door + 9), 2u);
  EXPECT_EQ(peek8(door) & 2, 0u);
  forget_calls();
  for (int32_t z : {768, 1792, 1280}) {
    poke16(kPlZ, uint32_t(z));
    run(door);
    EXPECT_EQ(peek8(door + 9), 2u) << z;
  }
  EXPECT_TRUE(swaps().empty());
  poke16(kPlZ, 767);
  run(door);
  EXPECT_EQ(peek8(door + 9), 3u);
  EXPECT_EQ(swaps(), (std::vector<std::vector<uint32_t>>{{(kPointsA + 24) & 0xFFF, 0x63200},
                                                          {(kPointsB + 24) & 0xFFF, 0x63300}}));
  run(door);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{262}) << "on the closing's first frame";
  for (int i = 0; i < 31; ++i) run(door);
  EXPECT_EQ(peek8(door + 9), 0u);
  EXPECT_EQ(peek8(door + 14), 32u);
  EXPECT_EQ(peek8(door) & 2, 2u);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{262, 390}));
  EXPECT_EQ(peek8(door + 8), 1u);
}

// Door 4: examining only shows message 19; the quake's signal opens it
// without a message and clears the signal.
TEST_F(St1aDoorTest, Door4OpensOnTheQuakeSignal) {
  place(4);
  set_up(door);
  poke8(kRequests, 0x10);
  run(door);
  run(door);
  run(door);
  EXPECT_EQ(leading_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{0, 19}}));
  EXPECT_EQ(peek8(door + 9), 0u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
  poke16(kQuakeSignal, 1);
  run(door);
  EXPECT_EQ(peek16(kQuakeSignal), 0u);
  EXPECT_EQ(peek8(door + 9), 3u);
  for (int i = 0; i < 32; ++i) run(door);
  EXPECT_EQ(peek8(door + 8), 2u);
  EXPECT_EQ(swaps(), (std::vector<std::vector<uint32_t>>{{(kPointsA + 32) & 0xFFF, 0x10060100},
                                                          {(kPointsB + 32) & 0xFFF, 0x10060102}}));
  EXPECT_EQ(leading_args("MojiTaskExec2", 2).size(), 1u);
}

TEST_F(St1aDoorTest, ThePlainDoorShrinksOnItsCue) {
  const struct {
    uint32_t subtype, turn;
  } cases[] = {{6, 0}, {7, 1}};
  for (const auto& c : cases) {
    place(c.subtype);
    frame(door);
    EXPECT_EQ(peek8(door + 12), 2u);
    EXPECT_EQ(peek8(door + 13), c.turn);
    EXPECT_EQ(peek8(door + 15), 0u);
  }
  poke8(kEventCut, 33);
  poke32(kEventSteps, 1);
  run(door);
  EXPECT_EQ(peek8(door + 9), 0u);
  poke32(kEventSteps, 0);
  run(door);
  EXPECT_EQ(peek8(door + 9), 1u);
  for (int i = 0; i < 32; ++i) run(door);
  EXPECT_EQ(peek8(door + 9), 2u);
  EXPECT_EQ(peek8(door + 14), 0u);
  EXPECT_TRUE(calls_of("Sound_call").empty());
}

TEST_F(St1aDoorTest, TheMatrixScalesTheWidthAndTurnsTheSecondLeaf) {
  place(0);
  poke8(door + 14, 16);
  poke8(door + 13, 1);
  {
    model md = start(door);
    md.matrix();
    expect_model(md);
  }
  std::vector<int32_t> scale;
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek_s32(c.args[1]), peek_s32(c.args[1] + 4), peek_s32(c.args[1] + 8)};
    EXPECT_EQ(words(c.args[0], 8), (std::vector<uint32_t>{4096, 0, 4096, 0, 4096, 0, 0, 0}));
    return 0u;
  });
  call(kMatrix, door);
  EXPECT_EQ(scale, (std::vector<int32_t>{2048, 4096, 4096}));
  EXPECT_EQ(leading_args("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{2048, door + 24}}));
}

// The see-through test on the real runner and engine: an identity camera
// at the origin looking along z, projection distance 1000 around (160,
// 120), the door at (0, 0, 1000).
class St1aDoorFadeTest : public matrix_standins::WithMatrices<St1aDoorTest> {
 protected:
  St1aDoorFadeTest() {
    port_asm_reset_for_tests();
    gte_reset();
    pass_through({"port_asm_run"});
    put_words(0x1F800008, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
  }
  ~St1aDoorFadeTest() override { port_asm_reset_for_tests(); }
};

TEST_F(St1aDoorFadeTest, TheDoorDarkensOnlyWithThePlayerBehindItOnScreen) {
  const struct {
    const char* what;
    uint32_t subtype, turn;
    int32_t px, pz;
    uint32_t colour;
  } cases[] = {
      {"behind, between the ends", 0, 0, 100, 2000, 0x02404040},
      {"in front of the door", 0, 0, 100, 500, 0x00808080},
      {"at the door's own screen x", 0, 0, 0, 2000, 0x00808080},
      {"beyond 512, within 768", 0, 0, 1200, 2000, 0x02404040},
      {"beyond 512 of door 4", 4, 0, 1200, 2000, 0x00808080},
      {"within 512 of door 4", 4, 0, 800, 2000, 0x02404040},
      {"turned: the far end to the left", 0, 1, -100, 2000, 0x02404040},
      {"turned, to the right", 0, 1, 100, 2000, 0x00808080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.subtype);
    put_svector(door + 56, 0, 0, 1000);
    poke8(door + 13, c.turn);
    put_svector(kPlX, c.px, 0, c.pz);
    poke32(door + 64, c.colour ^ 0x02C4C4C4);
    fade_colour = c.colour;
    {
      model md = start(door);
      md.fade();
      expect_model(md);
    }
    EXPECT_EQ(call(kFade, door), c.colour);
    EXPECT_EQ(peek32(door + 64), c.colour);
  }
  const auto runs = leading_args("port_asm_run", 1);
  ASSERT_EQ(runs.size(), 16u * 8);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], 0x809E0D1C + 16 * k);
}

// The frame: the state routine, the matrix, then the test only for doors.
TEST_F(St1aDoorFadeTest, TheFrameRunsTheTestOnlyWhenAsked) {
  place(0);
  put_svector(door + 56, 0, 0, 1000);
  put_svector(kPlX, 100, 0, 2000);
  fade_colour = 0x02404040;
  frame(door);
  EXPECT_EQ(peek32(door + 64), 0x02404040u);
  poke8(door + 15, 0);
  poke32(door + 64, 0x00808080);
  frame(door);
  EXPECT_EQ(peek32(door + 64), 0x00808080u);
}

// Each door's run stops at its last behaviour: one past it changes nothing
// of the door and calls nothing.
TEST_F(St1aDoorTest, ADoorsRunPastItsLastSubStateDoesNothing) {
  for (uint32_t k : {0u, 1u, 2u, 3u, 4u, 6u}) {
    SCOPED_TRACE(k);
    fill_pattern(door, 80);
    put_fields(door, {{8, 1, 1}, {9, 1, 9}});
    expect_calls({});
    expect_effect(door, {});
    call(kRuns[k], door);
    EXPECT_TRUE(pattern_except(door, 80, {{8, 1, 1}, {9, 1, 9}}));
  }
}

}  // namespace st1a_door_test
