// The sentinel's hover, charge and warp: the hover's 64 frames and fog
// flash, the charge's dash ending at a wall or at its budget, the warp's
// spin by the player's side, its greys, its hidden frames and its return
// 768 units from the warp point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_sentinel_moves_test {

constexpr uint32_t kHover = 0x80119B18, kCharge = 0x80119CA0, kWarp = 0x8011A080;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
// The class word points to a table of words, and its word at 16, entry 4, points to the record.
// The constructor puts the same 4 in byte 2 of the work.
constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kFader = 0x801E4000;
constexpr uint32_t kWave = 0x800BBCF8;

class St1aSentinelMovesTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  // The wave starts at zero, so unless a case pokes entries, hover and warp moves consist of the
  // height offset alone and the eased moves of the charge come out as 0.
  St1aSentinelMovesTest() {
    declare_work(kFader, 268);  // the fader, a 268-byte work outside the pools
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    poke8(kWork + 2, 4);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 16, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 10, 7);   // calm power
    poke8(kRecord + 11, 21);  // charge power
    fill(kWave, 128, 0);
    record({"func_8002FEA4", "func_80030150"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 0u; });
    // A zero `fader` makes the allocation fail, and then no header is prepared.
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (fader) as_allocated(fader, true);
      return fader;
    });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    // The answer lies above 0xFFF on purpose of the checks: the warp hands 0x1400 on unmasked to
    // func_8002FFC4 but stores 0x400 as its heading.
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x1400u; });
  }
  // The vertical argument of each move.
  std::vector<int32_t> verticals() const {
    std::vector<int32_t> out;
    // Call arguments are recorded as unsigned words; the cast restores the sign, so 0xFFFFFF40
    // reads as -192.
    for (const auto& c : calls_of("func_8002FEA4")) out.push_back(int32_t(c.args[2]));
    return out;
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  // `turn` holds a signed angle as its unsigned word: 0xFFFFFFFB stands for -5, a turn to the
  // negative side.
  uint32_t fader = kFader, turn = 0;
  // The warp's return point as the stand-in of func_8002FFC4 leaves it
  // (set by the case that scripts it).
  bool scripted_return = false;

  // One frame of an action as the game plays it, run on a copy of
  // the work with the stand-ins' answers (ground 0, the turn `turn`, the
  // heading 0x1400): its calls and its whole effect on the sentinel.
  void expect_action(uint32_t routine) {
    using port_test::expected_call;
    // The model changes only this copy. It still reads the wave, the class record and the halfword
    // at 0x800B555A from live memory, so a case must poke those before the frame is predicted.
    st1a_work_model::work_model<St1aSentinelMovesTest> work{this, bytes(kWork, 1444)};
    std::vector<uint8_t>& w = work.w;
    const std::vector<uint8_t> before = w;
    const auto wave = [&](int32_t i) { return int32_t(peek_s16(kWave + 2 * i)); };
    // The table is little-endian, so the odd byte is the high one, taken as signed: entry 0x0800
    // gives 8 and 0xFF00 gives -1.
    const auto wave_hi = [&](int32_t i) { return int32_t(int8_t(peek8(kWave + 2 * i + 1))); };
    const uint32_t here = kWork + 20, player = 0x800B51C4;
    std::vector<expected_call> calls;
    const auto move = [&](int32_t speed, int32_t vertical) {
      calls.push_back({"func_8002FEA4", {kWork, uint32_t(speed), uint32_t(vertical), 0}});
    };
    // Asking for the ground also records the call, so this has to be invoked at the point where
    // the routine asks, before the move that uses the answer.
    const auto ground = [&]() {
      calls.push_back({"func_80048E6C", {kWork}});
      return 0;
    };
    const auto sound = [&](uint32_t id) { calls.push_back({"Sound_call2", {id, here}}); };
    // 0x421 repeats the level in three 5-bit fields and 0x8000 sets the top bit. Sixteen
    // halfwords, 8 bytes apart from 390, get the same value.
    const auto greys = [&](uint32_t level) {
      for (uint32_t j = 0; j < 16; ++j) work.s16(390 + 8 * j, int32_t(0x8000 | (level & 31) * 0x421));
    };
    // Height is read once, before the frame changes anything; only the warp's reappearance has to
    // read it again.
    const int32_t y = work.g16(22);
    uint32_t step = w[10];
    // g16 yields a signed value, so the mask keeps a set top bit from spreading into the upper
    // half when bits are combined.
    const auto flags = [&]() { return uint32_t(work.g16(1088)) & 0xFFFF; };
    // Shared by hover and charge. `power` is an offset into the class record, not the power
    // itself: 10 fetches 7 and 11 fetches 21 with the constructor's record.
    const auto entry = [&](uint32_t anim, uint32_t power, uint32_t collision) {
      w[172] = uint8_t(anim);
      work.s16(1088, int32_t(flags() | 0x20));
      work.s16(1096, peek8(kRecord + power));
      w[1170] = 0;
      w[1171] = uint8_t(collision);
    };
    if (routine == kHover) {
      if (step == 0) {
        w[10] = 1;
        work.s16(1168, -96);
        work.s16(1092, 0);
        entry(0, 10, 0);
        calls.push_back({"func_80031518", {}});
        // The fog flash over the allocator's header: flags 1, class 51
        // subtype 253, 60 frames from (200, 200, 200) near 1792 back to
        // (0, 16, 16) near 1280.
        if (fader)
          expect_effect(fader, merged({handed(true), {{0, 1, 1}, {2, 1, 51}, {3, 1, 253}, {10, 1, 0},
                                                     {11, 1, 60}, {20, 2, 0}, {22, 2, 16}, {24, 2, 16},
                                                     {26, 2, 1280}, {44, 2, 200}, {46, 2, 200},
                                                     {48, 2, 200}, {50, 2, 1792}}}));
        // Entry runs straight on into the first moving frame, which is why it counts as one of the
        // 64.
        step = 1;
      }
      if (step == 1) {
        const int32_t c = work.g16(1092), offset = work.g16(1168) + ground() - y;
        work.s16(78, offset);
        move(0, wave_hi(c) + offset);
        // The counter is tested before it advances. Entry leaves it at 1, so 63 is first seen on
        // the 64th frame, which sets the done bit and wraps the counter to 0.
        if (c == 63) work.s16(1088, int32_t(flags() | 1));
        work.s16(1092, (c + 1) & 63);
      }
    } else if (routine == kCharge) {
      // Read before the switch, so each step works with the counter as the previous frame left it.
      // Unlike the hover, the charge's entry neither moves nor runs on into the next step.
      const int32_t c = work.g16(1092);
      switch (step) {
        case 0:
          w[10] = 1;
          work.s16(1092, 0);
          entry(13, 11, 1);
          // The voice comparison is signed, so a negative kind also allows the taunt.
          if (work.g16(1210) < 1 && (work.g16(1090) & 3) == 0) {
            work.s16(1208, 60);
            work.s16(1210, 1);
            sound(484);
          }
          break;
        case 1:
          if (w[167] & 0x80) {
            w[1170] = 1;
            work.s16(1168, -256);
            w[10] = 2;
            w[172] = 14;
            // Counting 16 down to below 0 gives the rise 17 frames, reading wave entries 48 down
            // to 32.
            work.s16(1092, 16);
          }
          break;
        case 2: {
          calls.push_back({"func_80031BEC", {here, player, uint32_t(work.g16(86)) & 0xFFFF, 256}});
          // Headings wrap at 4096: 0x0FFC plus a turn of 8 is 0x1004, stored as 4.
          work.s16(86, (work.g16(86) + int32_t(turn)) & 0xFFF);
          // The difference is current minus wanted height, the reverse of the hover's. With y -100
          // and a wanted -256 it is 156.
          const int32_t offset = y - (work.g16(1168) + ground());
          work.s16(78, offset);
          // The wave acts as a fraction of 4096: 2048 moves half the offset and 4096 the whole of
          // it.
          move(0, (wave(c + 32) * offset) >> 12);
          work.s16(1092, c - 1);
          if (c - 1 < 0) {
            w[172] = 15;
            work.s16(1172, 120);
            work.s16(1168, 192);
            w[1170] = 1;
            // Replaces the -1 just stored; only the frame's final value reaches the expected
            // writes.
            work.s16(1092, 0);
            work.s16(1094, 0);
            w[10] = 3;
            sound(467);
            work.s16(1088, int32_t(flags() | 0x400));
          }
          break;
        }
        case 3: {
          calls.push_back({"func_80031BEC", {here, player, uint32_t(work.g16(86)) & 0xFFFF, 8}});
          work.s16(86, (work.g16(86) + int32_t(turn)) & 0xFFF);
          // During the dash the wanted height is 192 plus the halfword at 0x800B555A, so no ground
          // call is expected in this step.
          const int32_t offset = (peek_s16(0x800B555A) + work.g16(1168)) - y;
          work.s16(78, offset);
          // The move uses the speed from before this frame's gain: a stored 1500 is what moves,
          // and 1596 is what remains for the next frame.
          move(work.g16(76), (wave(c) >> 6) + offset);
          // The limit is tested before adding, so the speed can end above 1535: from 0 it settles
          // at 1536, while 1500 goes to 1596 and stays there.
          if (work.g16(76) <= 1535) work.s16(76, work.g16(76) + 96);
          work.s16(1092, (c + 2) & 63);
          // Climbs by 4 and stops at 64, reached after 16 frames from 0.
          if (work.g16(1094) <= 63) work.s16(1094, work.g16(1094) + 4);
          // Only the low four bits of the second byte of the word at 1100 count as a wall. 0x0100
          // and 0x0800 set one of them; 0x00FF fills the first byte and sets none.
          bool ends = (w[1100 + 1] & 0x0F) != 0;
          // A wall ends the dash before the budget is touched. Without one, 120 must fall below 0,
          // which takes 121 frames.
          if (!ends) {
            work.s16(1172, work.g16(1172) - 1);
            ends = work.g16(1172) < 0;
          }
          if (ends) {
            w[172] = 16;
            w[1170] = 0;
            work.s16(1168, -384);
            work.s16(1092, 16);
            w[10] = 4;
            work.s16(1096, peek8(kRecord + 10));
            sound(468);
          }
          break;
        }
        case 4: {
          const int32_t offset = y - (work.g16(1168) + ground());
          work.s16(78, offset);
          move(0, (wave(c + 32) * offset) >> 12);
          work.s16(1092, c - 1);
          // Bit 0x400, set when the dash began, is dropped in the same frame that raises the done
          // bit.
          if (c - 1 < 0) work.s16(1088, int32_t((flags() & ~0x400u) | 1));
          break;
        }
      }
    } else {
      if (step == 0) {
        calls.push_back({"func_80031BEC", {here, player, uint32_t(work.g16(86)) & 0xFFFF, 2048}});
        // Only a negative turn spins to the negative side; 0 counts as positive.
        const bool left = int32_t(turn) < 0;
        w[172] = 13;
        w[10] = 1;
        work.s16(1168, 96);
        work.s16(1092, 16);
        work.s16(102, left ? -64 : 64);
        work.s16(100, left ? -16 : 16);
        // Clears bit 2 for the length of the warp; the last fade-in frame sets it again together
        // with the done bit.
        work.s16(1088, int32_t((flags() | 0x20) & ~2u));
        work.s16(1096, peek8(kRecord + 10));
        w[1170] = 0;
        w[1171] = 2;
        sound(476);
      } else if (step == 1) {
        const int32_t c = work.g16(1092);
        work.s16(86, (work.g16(86) + work.g16(102)) & 0xFFF);
        // The heading takes the old speed first, then the speed grows: from heading 0 the first
        // two frames give 64 and 144.
        work.s16(102, work.g16(102) + work.g16(100));
        const int32_t offset = work.g16(1168) + ground() - y;
        work.s16(78, offset);
        move(0, wave_hi(c) + offset);
        w[15] |= 2;
        // Drawn with the counter before it drops, so the fade shows greys 16 to 0 over 17 frames.
        greys(uint32_t(c));
        work.s16(1092, c - 1);
        if (c - 1 < 0) {
          work.s16(1092, 15);
          w[10] = 2;
          w[0] &= ~2u;
        }
      } else {
        // A separate height, because the reappearing frame must compute its offset from the new
        // position and not from the one it sank at.
        int32_t yy = y;
        if (step == 2) {
          const int32_t c = work.g16(1092) - 1;
          // Hidden frames only count. From 15, fifteen frames reach 0 and the sixteenth goes below
          // it.
          work.s16(1092, c);
          if (c < 0) {
            work.s16(1168, -96);
            work.s16(1092, 16);
            // The warp point (0, -193, 1024) in 16.16 fixed point: 0xFF3F0000 is -193 and
            // 0x04000000 is 1024. The distance 0x3000 passed below is 768 in sixteenths.
            work.s32(1152, 0);
            work.s32(1156, 0xFF3F0000);
            work.s32(1160, 0x04000000);
            w[172] = 0;
            w[10] = 3;
            w[0] |= 2;
            calls.push_back({"func_80030150", {kWork + 1152, kWork + 1144}});
            calls.push_back({"func_80031198", {kWork + 1144, kWork + 44}});
            calls.push_back({"func_8002FFC4", {kWork + 1144, kWork + 1152, 0x1400, 0x3000, 0, 0}});
            if (scripted_return) {
              work.s32(1144, 0x00400300);
              work.s32(1148, 0x00000500);
              work.s32(1152, 0x03000000);
              work.s32(1156, 0x00400000);
              work.s32(1160, 0x05000000);
            }
            // Both forms of the position are replaced, the halfwords at 20 and the fixed-point
            // words from 28 to 43, so they agree on the new place.
            for (uint32_t i = 0; i < 8; ++i) {
              w[20 + i] = w[1144 + i];
              w[28 + i] = w[1152 + i];
              w[36 + i] = w[1160 + i];
            }
            yy = work.g16(22);
            calls.push_back({"func_80031198", {here, player}});
            work.s16(86, 0x1400 & 0xFFF);
            sound(523);
            // The fade-in starts in the frame of the return, so the first move and grey 0 are
            // already expected here.
            step = 3;
          }
        }
        if (step == 3) {
          const int32_t c = work.g16(1092);
          const int32_t offset = work.g16(1168) + ground() - yy;
          work.s16(78, offset);
          move(0, wave_hi(c) + offset);
          w[15] |= 2;
          greys(uint32_t(16 - c));
          work.s16(1092, c - 1);
          // Sets the done bit and restores bit 2 in one go, after 17 fade-in frames counting the
          // return.
          if (c - 1 < 0) work.s16(1088, int32_t(flags() | 3));
        }
      }
    }
    // Compares the copy's final state with its start, so values overwritten within the frame do
    // not appear as expected writes.
    const std::vector<field_value> writes = st1a_work_model::changed<field_value>(before, w);
    expect_calls(calls);
    expect_effect(kWork, writes);
  }
  void run(uint32_t routine) {
    // The prediction has to come first: it reads the work as it stands before the routine changes
    // it.
    expect_action(routine);
    call(routine, kWork);
  }
};

// 200 below its wanted height (y 104, ground 0, wanted -96): the move
// closes -200 sixteenths plus the wave's high byte (W(0) = 0x0800: 8).
TEST_F(St1aSentinelMovesTest, TheHoverLasts64FramesWithAFogFlash) {
  fill_pattern(kFader, 268);
  poke16(kWave, 0x0800);
  poke16(kWork + 22, 104);
  run(kHover);
  EXPECT_EQ(verticals(), std::vector<int32_t>{-192});
  EXPECT_EQ(peek_s16(kWork + 78), -200);
  EXPECT_EQ(peek16(kWork + 1096), 7u);
  EXPECT_EQ(peek16(kWork + 1088) & 0x20u, 0x20u);
  EXPECT_EQ(peek8(kFader), 1u);
  EXPECT_EQ(peek8(kFader + 2), 51u);
  EXPECT_EQ(peek8(kFader + 3), 253u);
  EXPECT_EQ(peek8(kFader + 11), 60u);
  EXPECT_EQ(words(kFader + 20, 2), (std::vector<uint32_t>{0x00100000, 0x05000010}));
  EXPECT_EQ(words(kFader + 44, 2), (std::vector<uint32_t>{0x00C800C8, 0x070000C8}));
  for (int frame = 2; frame <= 63; ++frame) run(kHover);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 0u) << "63 frames";
  run(kHover);
  EXPECT_EQ(peek16(kWork + 1088) & 1u, 1u) << "the 64th frame ends it";
  EXPECT_EQ(calls_of("func_80031518").size(), 1u);
}

TEST_F(St1aSentinelMovesTest, AHoverWithoutAFreeWorkOnlyLosesItsFlash) {
  fader = 0;
  run(kHover);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
}

// A wall on the first dash frame ends the dash with its budget untouched;
// without a wall the budget runs below 0.
// The charge's entry, wind-up and rise, one frame each on a pattern-filled
// sentinel: the entry's animation 13, contact power (class record byte
// 11) and collision index 1, with the taunt (voice kind 1 for 60 frames,
// sound 484) only for a voice kind below 1 and a random halfword whose
// low two bits are 0; the wind-up's wait for the last key frame; the
// rise's turn toward the player by 256 and its ease toward 256 above the
// ground by Wave_table[32 + counter], then the dash's start.
TEST_F(St1aSentinelMovesTest, TheChargesEntryWindUpAndRise) {
  // Entries 37 and 32 serve counters 5 and 0. With an offset of 156, 2048 gives a move of 78 and
  // 4096 gives 156.
  poke16(kWave + 2 * 37, 2048);
  poke16(kWave + 2 * 32, 4096);
  const std::vector<field_value> entry = {{10, 1, 1}, {172, 1, 13}, {1092, 2, 0},
                                          {1088, 2, 0x0062}, {1096, 2, 21},
                                          {1170, 1, 0}, {1171, 1, 1}};
  const auto with = [](std::vector<field_value> a, std::vector<field_value> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto bec = port_test::expected_call{"func_80031BEC", {kWork + 20, 0x800B51C4, 0x0FFC, 256}};
  // These expectations are written out by hand and do not pass through the model, so they also
  // guard against an error shared by model and routine.
  const struct {
    const char* what;
    uint8_t step, last_key;
    uint32_t random, voice;
    int counter;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"entry with a taunt", 0, 0, 0x0004, 0, 9, {{"Sound_call2", {484, kWork + 20}}},
       with(entry, {{1208, 2, 60}, {1210, 2, 1}})},
      {"entry, the random bits set", 0, 0, 0x0005, 0, 9, {}, entry},
      {"entry, a voice running", 0, 0, 0x0004, 1, 9, {}, entry},
      {"winding up", 1, 0x7F, 0, 0, 9, {}, {}},
      {"wound up", 1, 0x80, 0, 0, 9, {},
       {{1170, 1, 1}, {1168, 2, uint16_t(-256)}, {10, 1, 2}, {172, 1, 14}, {1092, 2, 16}}},
      {"rising", 2, 0, 0, 0, 5,
       {bec, {"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, 78, 0}}},
       {{86, 2, 4}, {78, 2, 156}, {1092, 2, 4}}},
      {"risen", 2, 0, 0, 0, 0,
       {bec, {"func_80048E6C", {kWork}}, {"func_8002FEA4", {kWork, 0, 156, 0}},
        {"Sound_call2", {467, kWork + 20}}},
       {{86, 2, 4}, {78, 2, 156}, {172, 1, 15}, {1172, 2, 120}, {1168, 2, 192},
        {1170, 1, 1}, {1092, 2, 0}, {1094, 2, 0}, {10, 1, 3}, {1088, 2, 0x0442}}},
  };
  turn = 8;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Each row starts from a fresh pattern, so results of the previous row cannot leak in and a
    // stray write shows up against known bytes.
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{2, 1, 4}, {10, 1, r.step}, {22, 2, uint16_t(-100)}, {86, 2, 0x0FFC},
                       {167, 1, r.last_key}, {1088, 2, 0x0042}, {1090, 2, r.random},
                       {1092, 2, uint16_t(r.counter)}, {1168, 2, uint16_t(-256)},
                       {1210, 2, r.voice}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls(r.calls);
    call(kCharge, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
  }
}

TEST_F(St1aSentinelMovesTest, TheDashEndsAtAWallOrWhenItsBudgetIsSpent) {
  // A budget of 0 runs to -1 and ends the dash, while 3 drops to 2 and leaves it in step 3.
  const struct {
    uint32_t map;
    int32_t budget, budget_after;
    uint32_t step;
  } cases[] = {{0x0100, 120, 120, 4}, {0x0800, 5, 5, 4}, {0x00FF, 0, -1, 4}, {0, 3, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.map << " " << c.budget);
    // Drops the calls of the previous case, so the sound check sees this case's only.
    import_calls.clear();
    poke8(kWork + 10, 3);
    poke16(kWork + 1088, 0x0420);
    poke16(kWork + 1096, 21);
    poke32(kWork + 1100, c.map);
    poke16(kWork + 1172, uint32_t(c.budget));
    poke16(kWork + 76, 1500);
    run(kCharge);
    EXPECT_EQ(peek_s16(kWork + 1172), c.budget_after);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    // Speed is gained even on the frame that ends the dash.
    EXPECT_EQ(peek_s16(kWork + 76), 1596);
    if (c.step == 4) {
      EXPECT_EQ(peek8(kWork + 172), 16u);
      EXPECT_EQ(peek16(kWork + 1096), 7u);
      EXPECT_EQ(peek_s16(kWork + 1168), -384);
      EXPECT_EQ(sound_ids(), std::vector<uint32_t>{468});
    }
  }
}

// The settle: 17 frames from 16, then the attack offset back down and done.
TEST_F(St1aSentinelMovesTest, TheSettleEndsTheCharge) {
  poke8(kWork + 10, 4);
  poke16(kWork + 1088, 0x0420);
  poke16(kWork + 1092, 16);
  // Sixteen frames bring the counter from 16 to 0; the flags change only when the next one takes
  // it below 0.
  for (int frame = 0; frame < 16; ++frame) run(kCharge);
  EXPECT_EQ(peek16(kWork + 1088), 0x0420u);
  run(kCharge);
  EXPECT_EQ(peek16(kWork + 1088), 0x0021u);
}

TEST_F(St1aSentinelMovesTest, TheWarpSpinsTowardThePlayersSide) {
  const struct {
    uint32_t turn;
    int32_t speed, step, heading_after;
  } cases[] = {{0xFFFFFFFB, -64, -16, 4032}, {0, 64, 16, 64}, {700, 64, 16, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int32_t(c.turn));
    import_calls.clear();
    turn = c.turn;
    poke8(kWork + 10, 0);
    // Starting from heading 0 shows the wrap: one step of -64 gives 4032.
    poke16(kWork + 86, 0);
    poke16(kWork + 1088, 0x0026);
    run(kWarp);
    EXPECT_EQ(peek_s16(kWork + 102), c.speed);
    EXPECT_EQ(peek_s16(kWork + 100), c.step);
    EXPECT_EQ(peek16(kWork + 1088), 0x0024u) << "no attack volume";
    EXPECT_EQ(peek8(kWork + 1171), 2u);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{476});
    // The entry frame only sets up the spin; the heading first moves on this second frame.
    run(kWarp);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek_s16(kWork + 102), c.speed + c.step);
  }
}

// Sinking: grey 16 (0xC210) down to grey 0 (0x8000), then hidden.
TEST_F(St1aSentinelMovesTest, TheWarpFadesOutHidesAndFadesIn) {
  poke8(kWork, 3);
  poke8(kWork + 10, 1);
  poke16(kWork + 1092, 16);
  run(kWarp);
  EXPECT_EQ(peek16(kWork + 390), 0xC210u);
  EXPECT_EQ(peek16(kWork + 390 + 8 * 15), 0xC210u);
  EXPECT_EQ(peek8(kWork + 15) & 2u, 2u);
  for (int frame = 0; frame < 16; ++frame) run(kWarp);
  EXPECT_EQ(peek16(kWork + 390), 0x8000u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek8(kWork) & 2u, 0u) << "not drawn while hidden";
  EXPECT_EQ(peek_s16(kWork + 1092), 15);
  for (int frame = 0; frame < 15; ++frame) run(kWarp);
  EXPECT_EQ(peek8(kWork + 10), 2u);

  // The sixteenth hidden frame places it and starts the fade-in.
  answer_import("func_8002FFC4", [this](const port_test::import_call& c) {
    put_words(c.args[0], {0x00400300, 0x00000500});
    put_words(c.args[1], {0x03000000, 0x00400000, 0x05000000});
    return 0u;
  });
  scripted_return = true;
  import_calls.clear();
  run(kWarp);
  const auto moves = calls_of("func_8002FFC4");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[2], 0x1400u);
  EXPECT_EQ(moves[0].args[3], 0x3000u);
  EXPECT_EQ(peek32(kWork + 20), 0x00400300u);
  EXPECT_EQ(peek32(kWork + 28), 0x03000000u);
  EXPECT_EQ(peek32(kWork + 36), 0x05000000u);
  EXPECT_EQ(peek_s16(kWork + 86), 0x400);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek8(kWork) & 2u, 2u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{523});
  EXPECT_EQ(peek16(kWork + 390), 0x8000u) << "grey 0 in the same frame";
  // The return frame already used counter 16, so sixteen more frames finish the fade-in at grey
  // 16.
  for (int frame = 0; frame < 16; ++frame) run(kWarp);
  EXPECT_EQ(peek16(kWork + 390), 0xC210u);
  EXPECT_EQ(peek16(kWork + 1088) & 3u, 3u);
}

}  // namespace st1a_sentinel_moves_test
