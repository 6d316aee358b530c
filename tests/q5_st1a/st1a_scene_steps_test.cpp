// The main gate ruins' scene steps of events A and B: the stream waits and
// the skip windows they open, event A's map cell, hiding, spawn groups, the
// casts' marks and cues, and empty cast slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/q5_st1a/st1a_scene_fixture.h"

namespace st1a_scene_steps_test {

using namespace st1a_scene_fixture;

constexpr uint32_t kStreamA = 0x80101304;
constexpr uint32_t kStreamB = 0x80101C14;
constexpr uint32_t kStreamC = 0x8010288C;
constexpr uint32_t kFade220 = 0x80102290;
constexpr uint32_t kCellSwap = 0x801013DC;
constexpr uint32_t kCellShift = 0x8010160C;
constexpr uint32_t kPlayerHide = 0x80101464;
constexpr uint32_t kCastsHide = 0x8010158C;
constexpr uint32_t kGroup7 = 0x80101D40;
constexpr uint32_t kCast0PlaceA = 0x8010182C;
constexpr uint32_t kCast0PlaceB = 0x801021A8;
constexpr uint32_t kCast11Place = 0x8010189C;
constexpr uint32_t kCast11Advance = 0x80101BF0;
constexpr uint32_t kCast0Reset = 0x80102CA4;
constexpr uint32_t kCue30 = 0x801033FC;
constexpr uint32_t kCue30And40 = 0x801029E8;
constexpr uint32_t kCue120 = 0x80102A50;
constexpr uint32_t kSkipWordB = 0x801396FC;
constexpr uint32_t kSavedCell = 0x801396F4;
constexpr uint32_t kSavedHalf = 0x801396F8;
constexpr uint32_t kCasts = 0x801A0000;  // cast k's work at kCasts + 0x400 k
constexpr uint32_t cast_work(uint32_t k) { return kCasts + 0x400 * k; }

class St1aSceneStepsTest : public St1aSceneTest {
 protected:
  // Works 0 to 11 are declared here with 960 bytes each, the same twelve areas and size that
  // expect_model() covers. The stride is 0x400, so the last 64 bytes of each stride lie outside
  // them.
  St1aSceneStepsTest() {
    // The cast, works outside the pools 0x400 apart (960 bytes each).
    for (uint32_t k = 0; k < 12; ++k) declare_work(0x801A0000 + 0x400 * k, 960);
    also_writes_works_listed(kEv + 36, 12);
  }
 protected:
  // Casts 0 to 17 seeded: flags 3, everything else the pattern.
  void seed_casts() {
    // All eighteen slots are pointed at a work, so a slot above 11 is not empty either, though the
    // model states effects for works 0 to 11 only.
    for (uint32_t k = 0; k < 18; ++k) {
      // The pattern goes in first because it covers byte 0 too; filled afterwards it would
      // overwrite the flags.
      fill_pattern(cast_work(k), 0x400);
      poke8(cast_work(k), 3);
      poke32(cast_slot(k), cast_work(k));
    }
  }
  void at(int32_t t) { poke32(kEvTimer, uint32_t(t)); }
  // The answers the model takes from the stand-ins the case sets.
  uint32_t cd_busy = 0, drive = 0;
  // 0 lets a waiting stream go on, and any other value holds it in the same sub step.
  void busy(uint32_t v) { answer_as("Cd_read_sync2", cd_busy, v); }
  // The reverse of busy(): 0, the starting value, holds the stream, and any other value ends it.
  void reading(uint32_t v) { answer_as("func_8001D878", drive, v); }
  // A step routine's frame as the game plays it, on an overlay of
  // memory: its calls and its whole effects on the event state and on the
  // casts' works.
  struct model : memory_model<St1aSceneStepsTest> {
    int32_t timer() const { return int32_t(r32(kEvTimer)); }
    // Clears bit 2 of the flags byte and keeps the others, so seeded flags of 3 become 1. A work
    // of 0, from an empty slot, is passed over.
    void hide(uint32_t work) {
      if (work) w8(work, r8(work) & ~2u);
    }
    // Writes a position twice, as 16.16 words at 28, 32 and 36 and as halves at 20, 22 and 24,
    // then the heading at 86 between two zeroed halves. Both forms must agree, as expect_mark()
    // checks both.
    void place(uint32_t k, int32_t x, int32_t y, int32_t z, uint32_t heading) {
      const uint32_t w = cast(k);
      if (w == 0) return;  // an empty slot is left alone
      w32(w + 28, uint32_t(x) << 16);
      w32(w + 32, uint32_t(y) << 16);
      w32(w + 36, uint32_t(z) << 16);
      // Two halves in one word: the mask stops a negative x from spilling its sign into y. With x
      // -490 and y -1 the word is 0xFFFFFE16.
      w32(w + 20, uint32_t(x & 0xFFFF) | uint32_t(y) << 16);
      w16(w + 24, uint32_t(z));
      w16(w + 84, 0);
      w16(w + 86, heading);
      w16(w + 88, 0);
    }
    void call(const char* name, std::vector<port_test::expected_word> words = {}) {
      calls.push_back({name, std::move(words)});
    }
  };
  // Each frame gets a fresh model, so the calls and overlay writes of an earlier step() are not
  // counted again.
  model start() { return model{{this}}; }
  // Turns the overlay into one expectation per area, also for areas the frame leaves as they were,
  // and hands over the calls. It has to run before the routine, while memory still holds the
  // values the changes are measured from.
  void expect_model(const model& md) {
    std::vector<std::pair<uint32_t, uint32_t>> areas = stated_records();
    for (uint32_t k = 0; k < 12; ++k) areas.push_back({cast_work(k), 960});
    for (const auto& [area, n] : areas) {
      expect_effect(area, n, md.changed_in<field_value>(area, n));
    }
    expect_calls(md.calls);
  }
  void step(uint32_t routine) {
    model md = start();
    const int32_t t = md.timer();
    // Read once at the start, so a frame runs a single sub step: moving on from 0 to 1 does not
    // also run 1 until the next call.
    const uint32_t sub = md.r8(kEvSubStep);
    switch (routine) {
      case kStreamA:
        if (sub == 0) {
          md.call("Cd_read_sync2");
          if (cd_busy == 0) md.w8(kEvSubStep, 1);
        } else if (sub == 1) {
          // At or after 150, not on it exactly, since the CD wait before this may last past that
          // frame.
          if (t >= 150) {
            md.call("func_8001D58C", {0x20000017});
            md.w8(kEvSubStep, 2);
          }
        } else if (sub == 2) {
          md.call("func_8001D878");
          if (drive != 0) {
            // A 16-bit write that also covers the sub step: the sub phase becomes 1 and the sub
            // step goes back to 0.
            md.w16(kEvSubPhase, 1);
            md.w8(kEvSkip, md.r8(kEvSkip) & ~0x80u);
            md.call("func_8001F158");
          }
        }
        break;
      case kStreamB: {
        // Timer 0 restarts the stream whatever sub step was left behind. A left-over 4 is treated
        // as 0, and the frame ends with sub step 1.
        const uint32_t at = t == 0 ? 0 : sub;
        if (t == 0) md.w8(kEvSubStep, 0);
        if (at == 0) {
          md.call("Obj_work_flag_change", {342, 128});
          md.call("func_8001D494", {0, 1, 0});
          md.w8(kEvSkip, md.r8(kEvSkip) | 0x80);
          md.w8(kEvSubStep, 1);
        } else if (at == 1) {
          md.call("func_8001F580", {189, 1, 1});
          // Only a byte here, as the sub step gets its own value of 2; the 16-bit write at the
          // stream's end clears the sub step instead.
          md.w8(kEvSubPhase, 2);
          md.w8(kEvSubStep, 2);
        } else if (at == 2) {
          md.call("Cd_read_sync2");
          if (cd_busy == 0) md.w8(kEvSubStep, 3);
        } else if (at == 3) {
          if (t >= 120) {
            md.call("func_8001D58C", {0x20000018});
            md.w8(kEvSubStep, 4);
          }
        } else if (at == 4) {
          md.call("func_8001D878");
          if (drive != 0) {
            md.w16(kEvSubPhase, 3);
            md.w8(kEvSkip, md.r8(kEvSkip) & ~0x80u);
            md.call("func_8001F158");
          }
        }
        break;
      }
      case kFade220:
        if (t == 220) {
          md.call("func_80017C30", {10});
          md.w8(kEvSkip, md.r8(kEvSkip) | 0x80);
        }
        break;
      case kStreamC: {
        // Taken before any write, and the steps move it relative to this value: up 1, up 1, down
        // 1, up 1. From 0 that gives 1, 2, 1, 2.
        const uint32_t phase = md.r8(kEvSubPhase);
        if (sub == 0) {
          md.call("Cd_read_comb", {19});
          // The skip bit is set in the word at kSkipWordB, where streams A and B use kEvSkip. The
          // other bits of the word are kept.
          md.w32(kSkipWordB, md.r32(kSkipWordB) | 0x80);
          md.w8(kEvSubPhase, phase + 1);
          md.w8(kEvSubStep, 1);
        } else if (sub == 1) {
          md.call("Cd_read_sync2");
          if (cd_busy == 0) {
            md.w32(kSkipWordB, md.r32(kSkipWordB) & ~0x80u);
            md.w8(kEvSubPhase, phase + 1);
            md.w8(kEvSubStep, 2);
          }
        } else if (sub == 2) {
          if (t >= 180) {
            md.call("func_8001D58C", {0x2001001F});
            md.w32(kSkipWordB, md.r32(kSkipWordB) | 0x80);
            md.w8(kEvSubPhase, phase - 1);
            md.w8(kEvSubStep, 3);
          }
        } else if (sub == 3) {
          md.call("func_8001D878");
          if (drive != 0) {
            md.w32(kSkipWordB, md.r32(kSkipWordB) & ~0x80u);
            md.w8(kEvSubStep, 0);
            md.w8(kEvSubPhase, phase + 1);
            md.call("func_8001F158");
          }
        }
        break;
      }
      case kCellSwap:
        if (t == 0) {
          md.call("func_8003AC9C", {md.r16(kSavedCell), 0x70000});
          for (uint32_t i = 0; i < 10; ++i) md.call("func_8001EAE8", {0x8012E96C + 20 * i});
        }
        break;
      case kCellShift: {
        uint32_t at = sub;
        // Cell records are 12 bytes apart and the shifted half is 2 bytes in, so cell 3 has its
        // half at 0x8015C026.
        const uint32_t cell = md.r16(kSavedCell), rec = 0x8015C002 + 12 * cell;
        if (t == 0) {
          md.place(11, 0, -1, -192, 0);
          md.w8(kEvSubStep, 0);
          at = 0;
        }
        if (at == 0) {
          // Timer 150 only moves the sub step on; the first shift comes on frame 151. The test is
          // for equality, so a run that misses this frame stays here.
          if (t == 150) md.w8(kEvSubStep, 1);
        } else if (at == 1) {
          md.w16(rec, md.r16(rec) + 4);
          for (uint32_t k : {1u, 2u, 10u})
            if (md.cast(k)) md.w16(md.cast(k) + 58, md.r16(md.cast(k) + 58) + 4);
          // Frame 278 still shifts before it ends the step. Frames 151 to 278 are 128 shifts of 4,
          // which makes 512.
          if (t == 278) md.w8(kEvSubStep, 2);
        } else if (at == 2) {
          // This runs once, on the frame after the last shift: the casts are hidden, the half gets
          // its saved value back and sub step 3 then does nothing.
          for (uint32_t k : {1u, 2u, 10u}) md.hide(md.cast(k));
          md.w16(rec, md.r16(kSavedHalf));
          md.call("func_8003AC9C", {cell, 0x31500});
          md.w8(kEvSubStep, 3);
        }
        break;
      }
      case kPlayerHide:
        if (t == 0) md.hide(kPlayer);
        break;
      case kCastsHide:
        if (t == 0)
          for (uint32_t k = 4; k <= 9; ++k) md.hide(md.cast(k));
        break;
      case kGroup7:
        // Spawns on timer 1, unlike the placements and hidings around it, which act on 0.
        if (t == 1)
          for (uint32_t i = 0; i < 7; ++i) md.call("func_8001EAE8", {0x8012EAC0 + 20 * i});
        break;
      case kCast0PlaceA:
        if (t == 0) {
          md.place(0, 0, -1, -512, 2048);
          md.w8(kEvSubStep, 0);
        }
        break;
      case kCast0PlaceB:
        if (t == 0) md.place(0, 0, -1, 512, 2048);
        break;
      case kCast11Place:
        // An empty slot 11 skips only the placement; the four spawn calls are made all the same.
        if (t == 0) {
          md.place(11, 0, -1, 1024, 0);
          for (uint32_t r : {0x8012EA70u, 0x8012EA84u, 0x8012EA98u, 0x8012EAACu})
            md.call("func_8001EAE8", {r});
        }
        break;
      case 0x80101DC0:
        if (t == 0) {
          md.place(1, -490, -1, -2460, 2504);
          md.place(2, -414, -1, -2384, 0);
        }
        break;
      case 0x80102030:
        if (t == 0) {
          md.place(1, 768, -1, -256, 768);
          md.place(2, 512, -1, -704, 1280);
        }
        break;
      case 0x801020C4:
        if (t == 0) {
          md.place(1, -192, -1, -320, 3584);
          md.place(2, 60, -1, -512, 2048);
          for (uint32_t k = 3; k <= 6; ++k) md.hide(md.cast(k));
        }
        break;
      case 0x801021FC:
        if (t == 0) {
          md.place(1, -31, -1, -512, 2048);
          md.place(2, 31, -1, -512, 2048);
        }
        break;
      case kCast11Advance:
        // There is no timer test, so each call adds 3. The word at 36 is rebuilt from the half at
        // 24, which drops any fraction it held.
        if (const uint32_t w = md.cast(11)) {
          const uint32_t z = (md.r16(w + 24) + 3) & 0xFFFF;
          md.w16(w + 24, z);
          md.w32(w + 36, z << 16);
        }
        break;
      default: {
        // The cues on cast 0's step byte.
        const uint32_t w = md.cast(0);
        if (w == 0) break;
        if (t == 0) md.w8(w + 9, 0);
        const bool cue = (routine == kCue30 && t == 30) ||
                         (routine == kCue30And40 && (t == 30 || t == 40)) ||
                         (routine == kCue120 && t == 120);
        // Read back through the overlay, so it counts on from the value the model holds, after any
        // reset in the same frame.
        if (cue) md.w8(w + 9, md.r8(w + 9) + 1);
      }
    }
    // Expectations are stated before the call, because the routine then changes the memory they
    // are worked out from.
    expect_model(md);
    call(routine, kEv);
  }
  // Checks the placed work in real memory, apart from the model, so a mistake in place() does not
  // vouch for itself. It reads cast_work(k) directly and needs the slot seeded to point there.
  void expect_mark(uint32_t k, int32_t x, int32_t y, int32_t z, uint32_t heading) {
    const uint32_t w = cast_work(k);
    expect_svector(w + 20, x, y, z);
    expect_vector(w + 28, x * 65536, y * 65536, z * 65536);
    EXPECT_EQ(peek16(w + 84), 0u);
    EXPECT_EQ(peek16(w + 86), heading);
    EXPECT_EQ(peek16(w + 88), 0u);
  }
};

TEST_F(St1aSceneStepsTest, StreamANeverReadsBeforeTimer150AndThenOpensTheSkipWindow) {
  // The modelled steps of stream A clear this bit but do not set it, so the case must set it for
  // the opening to show.
  poke8(kEvSkip, 0x80);
  at(0);
  step(kStreamA);
  EXPECT_EQ(peek8(kEvSubStep), 1u) << "the CD queue was idle";
  for (int32_t t : {1, 149}) {
    at(t);
    step(kStreamA);
  }
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  at(150);
  step(kStreamA);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000017});
  // Still at timer 150, but now in sub step 2 with the drive answer at 0, so nothing moves.
  step(kStreamA);
  EXPECT_EQ(peek8(kEvSubStep), 2u) << "waits for the drive to read";
  reading(0x20);
  step(kStreamA);
  EXPECT_EQ(peek8(kEvSubPhase), 1u);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  EXPECT_EQ(peek8(kEvSkip), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, StreamBFreesLoadsFile189AndReadsItsStreamFromTimer120) {
  // Left at the last sub step so that only a restart at timer 0 can lead to the first step's
  // calls.
  poke8(kEvSubStep, 4);
  at(0);
  step(kStreamB);
  EXPECT_EQ(args_of("Obj_work_flag_change"), std::vector<uint32_t>{342}) << "restarted at 0";
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
  at(1);
  step(kStreamB);
  EXPECT_EQ(args_of("func_8001F580"), std::vector<uint32_t>{189});
  EXPECT_EQ(peek8(kEvSubPhase), 2u);
  step(kStreamB);
  at(119);
  step(kStreamB);
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  at(120);
  step(kStreamB);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20000018});
  reading(0x20);
  step(kStreamB);
  EXPECT_EQ(peek8(kEvSubPhase), 3u);
  EXPECT_EQ(peek8(kEvSkip), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, StreamCMovesEventBsSubPhaseOneTwoOneTwo) {
  // Starting from 0 leaves bit 0x80 as the only one ever set, so the shift by 7 in frame() gives
  // plain 0 or 1.
  poke32(kSkipWordB, 0);
  std::vector<uint32_t> subs, blocked;
  auto frame = [&](int32_t t) {
    at(t);
    step(kStreamC);
    subs.push_back(peek8(kEvSubPhase));
    blocked.push_back(peek32(kSkipWordB) >> 7);
  };
  // Frames 0 and 1 stay at sub phase 1 while the CD is busy; frame 2 moves to 2. Frame 180 starts
  // the stream and steps back to 1, frame 181 waits for the drive, and frame 182 ends at 2.
  busy(1);
  frame(0);
  frame(1);
  busy(0);
  frame(2);
  frame(179);
  frame(180);
  frame(181);
  reading(0x20);
  frame(182);
  EXPECT_EQ(subs, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2}));
  EXPECT_EQ(blocked, (std::vector<uint32_t>{1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{19});
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x2001001F});
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
}

TEST_F(St1aSceneStepsTest, Fade220BlocksSkippingOnItsFrameOnly) {
  // The frames around 220 come first because the routine sets the skip bit and does not clear it
  // again.
  for (int32_t t : {0, 219, 221}) {
    at(t);
    step(kFade220);
  }
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  EXPECT_EQ(peek8(kEvSkip), 0u);
  at(220);
  step(kFade220);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEvSkip), 0x80u);
}

TEST_F(St1aSceneStepsTest, CellSwapGivesTheSavedCellItsOpenDataAndSpawnsTenRecords) {
  poke16(kSavedCell, 9);
  at(1);
  step(kCellSwap);
  EXPECT_TRUE(calls_of("func_8003AC9C").empty());
  at(0);
  step(kCellSwap);
  EXPECT_EQ(args_of("func_8003AC9C"), std::vector<uint32_t>{9});
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x70000});
  const std::vector<uint32_t> spawns = args_of("func_8001EAE8");
  ASSERT_EQ(spawns.size(), 10u);
  EXPECT_EQ(spawns.front(), 0x8012E96Cu);
  EXPECT_EQ(spawns.back(), 0x8012E96Cu + 180);
}

TEST_F(St1aSceneStepsTest, CellShiftMovesTheCellAndThreeCasts512UnitsThenRestoresTheCell) {
  seed_casts();
  poke16(kSavedCell, 3);
  // The saved half differs from the cell's starting 0x0100, so a restore from the saved value can
  // be told from merely undoing the shift.
  poke16(kSavedHalf, 0x0040);
  poke16(0x8015C000 + 36 + 2, 0x0100);
  // 0xFF00 is -256 as a signed half, so the 512 units carry it through 0 to 256.
  for (uint32_t k : {1u, 2u, 10u}) poke16(cast_work(k) + 58, 0xFF00);
  // Every frame is run in order, since the shift adds up frame by frame and its limits are exact
  // timer values.
  for (int32_t t = 0; t <= 300; ++t) {
    at(t);
    step(kCellShift);
    // The last moment to see the full shift in the cell, as frame 279 puts the saved half back.
    if (t == 278) {
      EXPECT_EQ(peek16(0x8015C000 + 36 + 2), 0x0100u + 512);
      EXPECT_EQ(peek_s16(cast_work(10) + 58), -256 + 512);
    }
  }
  expect_mark(11, 0, -1, -192, 0);
  EXPECT_EQ(peek8(kEvSubStep), 3u);
  EXPECT_EQ(peek16(0x8015C000 + 36 + 2), 0x0040u);
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x31500});
  for (uint32_t k : {1u, 2u, 10u}) {
    EXPECT_EQ(peek_s16(cast_work(k) + 58), -256 + 512);
    EXPECT_EQ(peek8(cast_work(k)), 1u) << "hidden";
  }
  EXPECT_EQ(peek8(cast_work(3)), 3u);
}

TEST_F(St1aSceneStepsTest, HidingAndGroupSevenActOnTheirFrame) {
  seed_casts();
  poke8(kPlayer, 3);
  at(1);
  step(kPlayerHide);
  step(kCastsHide);
  EXPECT_EQ(peek8(kPlayer), 3u);
  at(0);
  step(kGroup7);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty()) << "group 7 waits for timer 1";
  step(kPlayerHide);
  step(kCastsHide);
  EXPECT_EQ(peek8(kPlayer), 1u);
  for (uint32_t k = 0; k < 11; ++k)
    EXPECT_EQ(peek8(cast_work(k)), k >= 4 && k <= 9 ? 1u : 3u) << "cast " << k;
  at(1);
  step(kGroup7);
  const std::vector<uint32_t> spawns = args_of("func_8001EAE8");
  ASSERT_EQ(spawns.size(), 7u);
  EXPECT_EQ(spawns.front(), 0x8012EAC0u);
  EXPECT_EQ(spawns.back(), 0x8012EAC0u + 120);
}

TEST_F(St1aSceneStepsTest, PlacementsPutTheCastsOnTheirMarksOnTheFirstFrame) {
  const struct {
    uint32_t routine, first;
    int32_t x1, z1;
    uint32_t h1;
    int32_t x2, z2;
    uint32_t h2;
  } cases[] = {
      {0x80101DC0, 1, -490, -2460, 2504, -414, -2384, 0},
      {0x80102030, 1, 768, -256, 768, 512, -704, 1280},
      {0x801020C4, 1, -192, -320, 3584, 60, -512, 2048},
      {0x801021FC, 1, -31, -512, 2048, 31, -512, 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    seed_casts();
    // Timer 1 is tried on the untouched pattern before timer 0, so any placement on the wrong
    // frame shows as a changed byte.
    const std::vector<uint8_t> unplaced = bytes(cast_work(1), 0x400);
    at(1);
    step(c.routine);
    EXPECT_EQ(bytes(cast_work(1), 0x400), unplaced) << "only on the first frame";
    at(0);
    step(c.routine);
    expect_mark(1, c.x1, -1, c.z1, c.h1);
    expect_mark(2, c.x2, -1, c.z2, c.h2);
    const bool hides = c.routine == 0x801020C4;
    for (uint32_t k = 3; k <= 6; ++k) EXPECT_EQ(peek8(cast_work(k)), hides ? 1u : 3u);
  }
  seed_casts();
  at(0);
  // A non-zero sub step shows that kCast0PlaceA clears it along with placing the cast.
  poke8(kEvSubStep, 5);
  step(kCast0PlaceA);
  expect_mark(0, 0, -1, -512, 2048);
  EXPECT_EQ(peek8(kEvSubStep), 0u);
  step(kCast0PlaceB);
  expect_mark(0, 0, -1, 512, 2048);
  step(kCast11Place);
  expect_mark(11, 0, -1, 1024, 0);
  EXPECT_EQ(args_of("func_8001EAE8"),
            (std::vector<uint32_t>{0x8012EA70, 0x8012EA84, 0x8012EA98, 0x8012EAAC}));
}

TEST_F(St1aSceneStepsTest, Cast11AdvanceKeepsItsZWhole) {
  seed_casts();
  poke16(cast_work(11) + 24, 100);
  // Z starts at 100.5 in 16.16 form and must come out as exactly 103, not 103.5.
  poke32(cast_work(11) + 36, (100u << 16) | 0x8000);
  step(kCast11Advance);
  EXPECT_EQ(peek16(cast_work(11) + 24), 103u);
  EXPECT_EQ(peek32(cast_work(11) + 36), 103u << 16);
  step(kCast11Advance);
  EXPECT_EQ(peek16(cast_work(11) + 24), 106u);
}

TEST_F(St1aSceneStepsTest, CuesResetCast0AndStepItOnTheirFramesOnly) {
  const struct {
    uint32_t routine;
    std::vector<int32_t> frames;
    uint32_t steps;
  } cases[] = {
      {kCast0Reset, {0, 30, 40, 120}, 0},
      {kCue30, {0, 29, 30, 31}, 1},
      {kCue30, {0, 29}, 0},  // an entry shorter than the cue
      {kCue30And40, {0, 30, 35, 40, 41}, 2},
      {kCue120, {0, 30, 120}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    seed_casts();
    // Starts at 7, so the final counts are right only if timer 0 cleared the byte first. With cues
    // at 30 and 40 the frames 0, 30, 35, 40, 41 then give 0, 1, 1, 2, 2.
    poke8(cast_work(0) + 9, 7);
    for (int32_t t : c.frames) {
      at(t);
      step(c.routine);
    }
    EXPECT_EQ(peek8(cast_work(0) + 9), c.steps);
  }
}

TEST_F(St1aSceneStepsTest, EmptyCastSlotsAreLeftAlone) {
  // Marker bytes at the start of RAM, where a work address of 0 would lead. They span 0x100 bytes,
  // more than the highest offset these routines write in a work, 88.
  fill(0x80000000, 0x100, 0x5A);
  fill(cast_slot(0), 4 * 18, 0);
  at(0);
  for (uint32_t routine : {kCast0PlaceA, kCast0PlaceB, kCast11Place, 0x80101DC0u, 0x801020C4u,
                           kCast11Advance, kCue30, kCastsHide}) {
    step(routine);
  }
  // The cue has its own frame, so kCue30 is run a second time to take the path that would step the
  // byte.
  at(30);
  step(kCue30);
  EXPECT_EQ(bytes(0x80000000, 0x100), std::vector<uint8_t>(0x100, 0x5A));
}

}  // namespace st1a_scene_steps_test
