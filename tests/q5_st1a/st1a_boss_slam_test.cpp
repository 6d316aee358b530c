// The arena boss's charged slam: the orb made at the parts' midpoint that
// follows them only from key frame 43 and grows to 220, the charge's end
// past frame 90, the ground bursts, the single release, and the ten
// strikes with ten overhead objects and ten camera swings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"
#include "tests/q5_st1a/st1a_work_model.h"

namespace st1a_boss_slam_test {

// slam() runs kSlam, one call per frame; kDrop is called directly only by the last test, to check
// the failed allocation by itself.
constexpr uint32_t kSlam = 0x8011DE9C, kDrop = 0x8011F208;
// The boss is the slot of index 3 in an array of 1444-byte works.
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
// The two ranges must not overlap: 64 small pieces of 72 bytes end at 0x801E6200, below the first
// large piece.
constexpr uint32_t kSmall = 0x801E5000, kLarge = 0x801E7000;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kSin = 0x800BBCF8, kCos = 0x800BAEB0;

// Checks each frame twice. slam() models the frame on a copy of memory, registers the calls and
// writes it predicts, then runs the routine; the tests set the step, key frame and counters
// beforehand and compare the result with literal numbers, so an error in the model shows up too.
class St1aBossSlamTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossSlamTest() {
    // The small (72-byte) and large (268-byte) pieces, works outside the pools.
    for (uint32_t k = 0; k < 64; ++k) declare_work(kSmall + 72 * k, 72);
    for (uint32_t k = 0; k < 16; ++k) declare_work(kLarge + 268 * k, 268);
    // The slam moves on the pieces it keeps in its words.
    also_writes(kSmall, 72 * 64);
    also_writes(kLarge, 268 * 16);
    // The boss and the pieces hold the pattern; the boss's slam fields
    // start clear (no orb, no variant, frame 0) at (40, -51, 1100).
    fill_pattern(kWork, 1444);
    poke8(kWork, 3);
    // Entries are offset, size in bytes and value. They have to follow the pattern fill, which
    // would otherwise leave arbitrary values in the step (10), key frame (164), end flag (167) and
    // orb pointer (1296).
    put_fields(kWork, {{9, 1, 6}, {10, 1, 0}, {11, 1, 0}, {20, 2, 40}, {22, 2, uint16_t(-51)},
                       {24, 2, 1100}, {26, 2, 0}, {86, 2, 0x100}, {164, 1, 0}, {167, 1, 0},
                       {1240, 4, 0}, {1292, 2, 0}, {1296, 4, 0}, {1312, 4, 0}});
    fill_pattern(kSmall, 72 * 16);
    fill_pattern(kLarge, 268 * 16);
    // With 64 zero halfwords in each table, sparks appear at the boss's own x and z unless a test
    // pokes an entry.
    fill(kSin, 128, 0);
    fill(kCos, 128, 0);
    // Each part holds halfwords x, y, z from the low half up: 0x0064 is 100, 0xFF9C is -100,
    // 0x0400 is 1024.
    put_words(kWork + 472, {0xFF9C0064, 0x00000400});  // part 11 (100, -100, 1024)
    put_words(kWork + 504, {0xFF380131, 0x00000402});  // part 15 (305, -200, 1026)
    // Pieces go out in address order. The counter advances only in the return, so the piece
    // prepared and the address answered are the same one.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (!small_free) return 0u;
      as_allocated(kSmall + 72 * small, false);
      return kSmall + 72 * small++;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (!large_free) return 0u;
      as_allocated(kLarge + 268 * large, true);
      return kLarge + 268 * large++;
    });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    // A constant draw keeps sparks predictable: 0x41 & 63 is 1.
    answer_import("rand", [](const port_test::import_call&) { return 0x41u; });
    record({"Swing_Camera2", "func_80031988", "Sound_call"});
  }
  // Pieces handed out so far. A test that sets these back to 0 reuses the same addresses, so it
  // refills their pattern as well.
  uint32_t small = 0, large = 0;
  bool small_free = true, large_free = true;

  // One frame of the slam as the game plays it, run on a copy of
  // the boss with the stand-ins' answers (the turn 0): its calls and its
  // whole effect on the boss.
  void slam() {
    using port_test::expected_call;
    st1a_work_model::work_model<St1aBossSlamTest> work{this, bytes(kWork, 1444)};
    std::vector<uint8_t>& w = work.w;
    // This must be a copy, since w refers to the bytes the model goes on to change; the expected
    // writes are the difference between the two.
    const std::vector<uint8_t> before = w;
    std::vector<expected_call> calls;
    const uint32_t here = kWork + 20;
    // The call gets the heading as it was before the side step, cut to 12 bits, so it has to be
    // recorded before offset 86 changes.
    const auto turn = [&](uint32_t target, int32_t side) {
      calls.push_back({"func_80031BEC", {here, target, uint32_t(work.g16(86)) & 0xFFF, 128}});
      work.s16(86, work.g16(86) + side);
    };
    using piece_model = st1a_work_model::work_model<St1aBossSlamTest>;
    // The pieces the frame makes or moves: their bytes before the frame and
    // as the frame leaves them.
    std::map<uint32_t, std::vector<uint8_t>> pieces_before;
    // References returned by piece() survive later insertions because std::map doesn't move its
    // elements.
    std::map<uint32_t, piece_model> pieces;
    const auto piece = [&](uint32_t a, uint32_t size) -> piece_model& {
      // The snapshot is taken on first use only. A piece touched twice in a frame, such as the orb
      // moved and then read for its trail, is still compared with its bytes before the frame.
      if (!pieces.count(a)) {
        pieces_before[a] = bytes(a, size);
        pieces.emplace(a, piece_model{this, bytes(a, size)});
      }
      return pieces.at(a);
    };
    // A work as its allocator hands it out, with the maker's flags, class
    // and subtype over the header.
    const auto handed = [&](uint32_t a, uint32_t size, uint32_t flags, uint32_t cls,
                            uint32_t sub) -> piece_model& {
      piece_model& p = piece(a, size);
      // Clearing the halfword at 2 also clears the class and subtype bytes, so those are written
      // after it.
      p.s16(2, 0);
      p.s32(4, 0x30000);
      for (uint32_t o : {8u, 12u, 16u}) p.s32(o, 0);
      // Only large pieces reach these offsets; a small one ends at byte 72.
      if (size == 268) p.s32(116, 0), p.s32(120, 0);
      p.w[0] = uint8_t(flags);
      p.w[2] = uint8_t(cls);
      p.w[3] = uint8_t(sub);
      return p;
    };
    size_t smalls = small, larges = large;
    const auto take_small = [&]() {
      // The request is expected even when no piece is free; only the answer becomes 0.
      calls.push_back({"func_80031618", {}});
      return small_free ? kSmall + 72 * smalls++ : 0u;
    };
    const auto take_large = [&]() {
      calls.push_back({"func_80031518", {}});
      return large_free ? kLarge + 268 * larges++ : 0u;
    };
    // The parts' midpoint, each axis the arithmetic half of the sum.
    const auto mid = [&](uint32_t k) {
      // The shift rounds down: (100 + 305) >> 1 is 202, and an odd negative sum such as -301 would
      // give -151 where division gives -150.
      return (work.g16(472 + 2 * k) + work.g16(504 + 2 * k)) >> 1;
    };
    const auto ground_burst = [&]() {
      if (const uint32_t a = take_small()) {
        piece_model& b = handed(a, 72, 5, 128, 6);
        b.w[15] = 3;
        // The boss's whole position is copied first, then y is replaced by -1, so the burst sits
        // at ground height whatever the boss's height.
        for (uint32_t i = 0; i < 8; ++i) b.w[56 + i] = w[20 + i];
        b.s16(58, -1);
      }
    };
    const auto fog_change = [&](int32_t r, int32_t g, int32_t b, int32_t near) {
      if (const uint32_t a = take_large()) {
        piece_model& f = handed(a, 268, 1, 51, 252);
        f.s16(20, r), f.s16(22, g), f.s16(24, b), f.s16(26, near);
        f.w[10] = 0;
        f.w[11] = 30;
      }
    };
    const auto drop_spawn = [&]() {
      if (const uint32_t a = take_large()) {
        piece_model& o = handed(a, 268, 1, 50, 1);
        // Eight bytes of player position are copied and y is then lowered by 1000: a player at y
        // -20 gets an object at -1020.
        for (uint32_t i = 0; i < 8; ++i) o.w[20 + i] = uint8_t(peek8(kPlayerPos + i));
        o.s16(22, peek_s16(kPlayerPos + 2) - 1000);
      }
    };
    // The orb moved to the midpoint, 100 above it.
    const auto orb_to_mid = [&](piece_model& o) {
      o.s16(56, mid(0));
      o.s16(58, mid(1) - 100);
      o.s16(60, mid(2));
    };
    // The end flag and key frame are read once, before any step changes the boss.
    const bool ended = (w[167] & 0x80) != 0;
    const uint32_t k = w[164];
    uint32_t step = w[10];
    // Step 10 shares step 0's work, storing the player's position and moving on. Steps above 16 do
    // the same, and the byte wraps from 255 to 0.
    if (step == 0 || step == 10 || step > 16) {
      for (uint32_t i = 0; i < 8; ++i) w[1088 + i] = uint8_t(peek8(kPlayerPos + i));
      w[10] = uint8_t(step + 1);
    } else if (step == 1) {
      // This turn aims at the position stored a step earlier, while the later turns follow the
      // player's live position.
      turn(kWork + 1088, 0);
      const uint32_t orb = take_small();
      // The answer is stored even when it is 0; the later steps test this word before they touch
      // the orb.
      work.s32(1296, orb);
      if (orb) {
        piece_model& o = handed(orb, 72, 5, 29, 3);
        o.w[13] = 128;
        o.w[14] = 1;
        o.w[15] = 1;
        o.s16(56, mid(0));
        o.s16(58, mid(1));
        o.s16(60, mid(2));
      }
      calls.push_back({"Sound_call2", {510, here}});
      calls.push_back({"Sound_call2", {503, here}});
      // The high half is the animation number, here 8, and the low half is 1.
      work.s32(1240, 0x00080001);
      work.s16(1292, 0);
      w[10] = 2;
    } else if (step == 2) {
      // The count goes up before it is tested, so the first charge frame is 1 and a stored 79 acts
      // as frame 80.
      const int32_t frame = work.g16(1292) + 1;
      work.s16(1292, frame);
      // One draw comes before the loop and one more follows each spark actually made, so a full
      // pool leaves a single draw.
      calls.push_back({"rand", {}});
      const uint32_t r = 0x41;  // the stand-in's rand
      // The second spark is shifted 21 table entries only if the first was made: entries 1 and 22
      // for a draw of 0x41.
      bool first = false;
      for (int i = 0; i < 2; ++i) {
        if (const uint32_t a = take_small()) {
          calls.push_back({"rand", {}});
          // A spark on the circle of 256 about the boss.
          const uint32_t n = (i == 0 || !first) ? r & 63 : (r + 21) & 63;
          if (i == 0) first = true;
          piece_model& sp = handed(a, 72, 5, 29, 34);
          sp.w[13] = 3;
          sp.w[14] = 1;
          sp.s16(56, (peek_s16(kSin + 2 * n) >> 4) + work.g16(20));
          // The height runs from -31 to -94; a draw of 0x41 gives -1 - 31 = -32.
          sp.s16(58, -int32_t(r & 63) - 31);
          sp.s16(60, (peek_s16(kCos + 2 * n) >> 4) + work.g16(24));
        }
      }
      // This burst and the one at key frame 48 are independent, so a single frame can make both.
      if (work.g32(1312) != 0 && frame == 80) ground_burst();
      const uint32_t orb = work.g32(1296);
      if (k >= 43) {
        if (k == 43) {
          calls.push_back({"Sound_call2", {504, here}});
          fog_change(255, 16, 16, 1280);
        }
        if (k == 48) ground_burst();
        if (orb) {
          piece_model& o = piece(orb, 72);
          orb_to_mid(o);
          // The cap is applied to the int sum before it is narrowed to a byte: 211 + 10 = 221
          // becomes 220.
          o.w[15] = uint8_t(std::min(o.w[15] + 10, 220));
        }
        // The trail copies the orb's position after this frame's move, so this block must stay
        // below orb_to_mid.
        if (orb && (peek16(0x1F800002) & 1)) {
          if (const uint32_t a = take_large()) {
            piece_model& tr = handed(a, 268, 1, 50, 0);
            const piece_model& o = piece(orb, 72);
            for (uint32_t i = 0; i < 8; ++i) tr.w[20 + i] = o.w[56 + i];
          }
        }
      }
      turn(kPlayerPos, 0);
      const int32_t y = work.g16(22) + int32_t(peek8(0x80132F58 + k));
      work.s16(22, y);
      // The same height in 16.16 form, which has to change together with the halfword at 22.
      work.s32(32, uint32_t(y) << 16);
      // Both conditions are needed: an animation that ends on frame 90 or earlier leaves the boss
      // charging.
      if (ended && frame > 90) {
        fog_change(0, 16, 16, 1000);
        calls.push_back({"Sound_call", {524, 0, 0}});
        work.s32(1240, 0x00090001);
        w[10] = 3;
      }
    } else if (step == 3) {
      const uint32_t orb = work.g32(1296);
      if (k < 8 && orb) {
        piece_model& o = piece(orb, 72);
        orb_to_mid(o);
        // Each frame takes 16 off the byte that began at 128, so eight such frames bring it to 0.
        o.w[13] = uint8_t(o.w[13] - 16);
      }
      if (k == 8 && orb) {
        calls.push_back({"func_80031988", {orb}});
        // Clearing the pointer is what makes the release single: a further frame at key frame 8
        // finds no orb.
        work.s32(1296, 0);
      }
      turn(kPlayerPos, 0);
      if (ended) {
        drop_spawn();
        work.s32(1240, 0x000A0001);
        w[10] = 4;
      }
    } else if (step <= 14) {
      // Sides alternate, but step 10 strikes nothing, so the left side is even before it and odd
      // after it.
      const bool left = step == 4 || step == 6 || step == 8 || step == 11 || step == 13;
      turn(kPlayerPos, left ? -64 : 64);
      if (ended) {
        // Ten objects come from step 3, steps 4 to 9 and steps 11 to 13. The last strike swings
        // the camera but drops nothing.
        if (step != 14) drop_spawn();
        work.s32(1240, ((step == 14 ? 14u : left ? 12u : 11u) << 16) | 1);
        calls.push_back({"Swing_Camera2", {30, 100, 4000, kWork + (left ? 504u : 472u)}});
        w[10] = uint8_t(step + 1);
      }
    } else if (step == 15) {
      if (ended) {
        w[10] = 16;
        work.s32(1240, 1);
      }
    } else {
      work.s32(28, uint32_t(work.g16(20)) << 16);
      work.s32(36, uint32_t(work.g16(24)) << 16);
      int32_t y = work.g16(22) - 5;
      // The climb stops only below -50: from -46 it reaches -51 and ends, while from -45 it
      // reaches -50 and needs another frame.
      const bool risen = y < -50;
      if (risen) y = -51;
      work.s16(22, y);
      work.s32(32, uint32_t(y) << 16);
      if (risen) {
        w[9] = 1;
        w[10] = 0;
        w[11] = 0;
      }
    }
    const std::vector<field_value> writes = st1a_work_model::changed<field_value>(before, w);
    // Expectations are registered before the call, and the model has by then read all its input
    // from memory the routine hasn't touched.
    expect_calls(calls);
    expect_effect(kWork, writes);
    for (const auto& [a, p] : pieces)
      expect_effect(a, st1a_work_model::changed<field_value>(pieces_before.at(a), p.w));
    call(kSlam, kWork);
  }
};

// Midpoint (202, -150, 1025); from key frame 43 it is lifted by 100 and
// its +15 grows by 10 a frame up to 220.
TEST_F(St1aBossSlamTest, TheOrbFollowsFromKeyFrame43AndGrowsTo220) {
  poke8(kWork + 10, 1);
  slam();
  const uint32_t orb = peek32(kWork + 1296);
  ASSERT_EQ(orb, kSmall);
  // The mask skips byte 1, which keeps its fill pattern. The rest reads flags 5, class 29 (0x1D),
  // subtype 3.
  EXPECT_EQ(words(orb, 1)[0] & 0xFFFF00FFu, 0x031D0005u);
  EXPECT_EQ(words(orb + 12, 1)[0] & 0xFFFFFF00u, 0x01018000u);
  EXPECT_EQ(words(orb + 56, 1)[0], 0xFF6A00CAu);
  EXPECT_EQ(peek_s16(orb + 60), 1025);
  EXPECT_EQ(args_of("Sound_call2"), (std::vector<uint32_t>{510, 503}));
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 164, 42);
  // Part 11 moves to x 0, which shifts the midpoint to (0 + 305) >> 1 = 152; an orb that followed
  // too early would show it.
  put_words(kWork + 472, {0xFF9C0000, 0x00000400});
  slam();
  EXPECT_EQ(peek8(orb + 15), 1u);
  EXPECT_EQ(words(orb + 56, 1)[0], 0xFF6A00CAu) << "stays where it was made";
  // Starting at 44 passes over the sound and fog of key frame 43.
  poke8(kWork + 164, 44);
  std::vector<uint32_t> growth;
  for (int frame = 0; frame < 23; ++frame) {
    slam();
    growth.push_back(peek8(orb + 15));
  }
  std::vector<uint32_t> expected;
  // From 1, twenty-one frames of growth reach 211; the last two of the 23 stay at the cap.
  for (uint32_t g = 11; g <= 211; g += 10) expected.push_back(g);
  expected.push_back(220);
  expected.push_back(220);
  EXPECT_EQ(growth, expected);
  EXPECT_EQ(words(orb + 56, 1)[0], 0xFF060098u) << "(152, -250)";
  EXPECT_EQ(peek_s16(orb + 60), 1025) << "the midpoint's z";
}

// Key frame 43 of the charge: sound 504 and the fog turning red (255, 16,
// 16, near 1280 over 30 frames); on odd frame ticks the orb leaves a trail
// work (class 50, subtype 0) where it stands, on even ones none.
TEST_F(St1aBossSlamTest, AtKeyFrame43TheFogTurnsRedAndTheOrbTrailsOnOddTicks) {
  for (uint32_t tick : {5u, 6u}) {
    SCOPED_TRACE(tick);
    fill_pattern(kLarge, 268 * 4);
    // The orb is placed at piece 8, clear of the sparks handed out from piece 0.
    fill_pattern(kSmall + 72 * 8, 72);
    large = 0;
    small = 0;
    // Logged calls are dropped so that the sound check sees this tick alone.
    import_calls.clear();
    poke16(0x1F800002, tick);
    poke8(kWork + 10, 2);
    poke8(kWork + 164, 43);
    poke16(kWork + 1292, 10);
    const uint32_t orb = kSmall + 72 * 8;
    poke32(kWork + 1296, orb);
    slam();
    EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{504});
    EXPECT_EQ(peek8(kLarge + 2), 51u);
    EXPECT_EQ(peek8(kLarge + 3), 252u);
    EXPECT_EQ(peek8(kLarge + 11), 30u);
    EXPECT_EQ(words(kLarge + 20, 2), (std::vector<uint32_t>{0x001000FF, 0x05000010}));
    if (tick & 1) {
      // The fog change takes the first large piece, so the trail is the second.
      ASSERT_EQ(large, 2u);
      const uint32_t trail = kLarge + 268;
      EXPECT_EQ(peek8(trail), 1u);
      EXPECT_EQ(peek8(trail + 2), 50u);
      EXPECT_EQ(peek8(trail + 3), 0u);
      EXPECT_EQ(words(trail + 20, 2), words(orb + 56, 2));
      EXPECT_EQ(peek_s16(trail + 22), -250) << "the orb 100 above the parts' midpoint";
    } else {
      EXPECT_EQ(large, 1u);
    }
  }
}

// The climb back after the strikes ends the attack only at the hover
// height, 5 a frame.
TEST_F(St1aBossSlamTest, TheClimbBackEndsAtTheHoverHeight) {
  const struct {
    int y, y_after;
    bool ends;
  } cases[] = {{-30, -35, false}, {-46, -51, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    // Bytes 9 and 11 start nonzero so that both a reset and its absence can be seen.
    poke8(kWork + 9, 6);
    poke8(kWork + 10, 16);
    poke8(kWork + 11, 4);
    poke16(kWork + 22, uint16_t(c.y));
    slam();
    EXPECT_EQ(peek_s16(kWork + 22), c.y_after);
    EXPECT_EQ(peek_s32(kWork + 32), c.y_after * 65536);
    EXPECT_EQ(peek8(kWork + 9), c.ends ? 1u : 6u);
    EXPECT_EQ(peek8(kWork + 10), c.ends ? 0u : 16u);
    EXPECT_EQ(peek8(kWork + 11), c.ends ? 0u : 4u);
  }
}

TEST_F(St1aBossSlamTest, TheChargeEndsPastFrame90AtTheAnimationsEnd) {
  poke8(kWork + 10, 2);
  poke8(kWork + 167, 0x80);
  poke16(kWork + 1292, 89);
  slam();
  EXPECT_EQ(peek8(kWork + 10), 2u) << "frame 90";
  slam();
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{524});
  EXPECT_EQ(peek32(kWork + 1240), 0x00090001u);
  // The fog change to (0, 16, 16), near 1000, over 30 frames.
  const uint32_t fog = kLarge;
  // At key frame 0 there is no red fog and no trail, so the end-of-charge fog is the first large
  // piece.
  EXPECT_EQ(peek8(fog + 2), 51u);
  EXPECT_EQ(peek8(fog + 3), 252u);
  EXPECT_EQ(peek8(fog + 11), 30u);
  EXPECT_EQ(words(fog + 20, 2), (std::vector<uint32_t>{0x00100000, 0x03E80010}));
}

TEST_F(St1aBossSlamTest, GroundBurstsAtFrame80OnlyWithTheVariantAndAtKeyFrame48) {
  const struct {
    uint32_t variant, key;
    uint32_t bursts;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 48, 1}, {1, 48, 2}};
  // Sparks on the circle: rand 0x41 gives n = 1 and (0x41 + 21) & 63 = 22.
  poke16(kSin + 2 * 1, 0x200);
  poke16(kSin + 2 * 22, 0x100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant * 100 + c.key);
    fill_pattern(kSmall, 72 * 16);
    small = 0;
    poke8(kWork + 10, 2);
    poke32(kWork + 1312, c.variant);
    poke8(kWork + 164, c.key);
    // The frame count becomes 80 inside the call, which is the one value the variant's burst
    // accepts.
    poke16(kWork + 1292, 79);
    poke16(kWork + 20, 7);
    slam();
    uint32_t bursts = 0;
    for (uint32_t i = 0; i < small; ++i)
      if (peek8(kSmall + 72 * i + 2) == 128) {
        ++bursts;
        EXPECT_EQ(peek8(kSmall + 72 * i + 3), 6u);
        EXPECT_EQ(peek8(kSmall + 72 * i + 15), 3u);
        EXPECT_EQ(peek_s16(kSmall + 72 * i + 56), 7);
        EXPECT_EQ(peek_s16(kSmall + 72 * i + 58), -1);
      }
    EXPECT_EQ(bursts, c.bursts);
    std::vector<int> spark_x, spark_y;
    for (uint32_t i = 0; i < small; ++i)
      if (peek8(kSmall + 72 * i + 2) == 29 && peek8(kSmall + 72 * i + 3) == 34) {
        spark_x.push_back(peek_s16(kSmall + 72 * i + 56));
        spark_y.push_back(peek_s16(kSmall + 72 * i + 58));
      }
    // Table values are divided by 16: 0x200 gives 32 and 0x100 gives 16, added to the boss's x of
    // 7.
    EXPECT_EQ(spark_x, (std::vector<int>{7 + 32, 7 + 16}));
    EXPECT_EQ(spark_y, (std::vector<int>{-32, -32})) << "-(0x41 & 63) - 31";
  }
}

TEST_F(St1aBossSlamTest, TheOrbIsReleasedOnceAtKeyFrame8) {
  poke8(kWork + 10, 3);
  poke32(kWork + 1296, kSmall);
  poke8(kSmall + 13, 128);
  poke8(kWork + 164, 7);
  slam();
  EXPECT_EQ(peek8(kSmall + 13), 112u);
  poke8(kWork + 164, 8);
  // The key frame stays at 8 for a second call, which must not release the orb again.
  slam();
  slam();
  EXPECT_EQ(args_of("func_80031988"), std::vector<uint32_t>{kSmall});
  EXPECT_EQ(peek32(kWork + 1296), 0u);
}

// From the release to the climb, one step a frame: ten overhead objects,
// ten swings alternating parts 15 and 11, step 10 aims again.
TEST_F(St1aBossSlamTest, TenStrikesDropTenObjectsWithTenSwings) {
  poke16(kPlayerPos, 50);
  poke16(kPlayerPos + 2, uint16_t(-20));
  poke16(kPlayerPos + 4, 900);
  poke8(kWork + 10, 3);
  // The end flag stays set, so each call completes one step: twelve calls go from step 3 to step
  // 15.
  poke8(kWork + 167, 0x80);
  std::vector<uint32_t> anims;
  for (int frame = 0; frame < 12; ++frame) {
    slam();
    anims.push_back(peek32(kWork + 1240) >> 16);
  }
  EXPECT_EQ(peek8(kWork + 10), 15u);
  // The eighth entry repeats 11 because step 10 leaves the animation word as step 9 set it.
  EXPECT_EQ(anims, (std::vector<uint32_t>{10, 12, 11, 12, 11, 12, 11, 11, 12, 11, 12, 14}));
  EXPECT_EQ(large, 10u);
  for (uint32_t i = 0; i < large; ++i) {
    EXPECT_EQ(peek8(kLarge + 268 * i + 2), 50u);
    EXPECT_EQ(peek8(kLarge + 268 * i + 3), 1u);
  }
  EXPECT_EQ(words(kLarge + 20, 2)[0], 0xFC040032u) << "(50, -1020)";
  EXPECT_EQ(peek_s16(kLarge + 24), 900) << "the player's z";
  const auto swings = calls_of("Swing_Camera2");
  ASSERT_EQ(swings.size(), 10u);
  std::vector<uint32_t> at;
  for (const auto& s : swings) at.push_back(s.args[3] - kWork);
  EXPECT_EQ(at, (std::vector<uint32_t>{504, 472, 504, 472, 504, 472, 504, 472, 504, 472}));
  EXPECT_EQ(swings[0].args[0], 30u);
  EXPECT_EQ(swings[0].args[1], 100u);
  EXPECT_EQ(swings[0].args[2], 4000u);
  slam();
  EXPECT_EQ(peek8(kWork + 10), 16u);
  EXPECT_EQ(peek32(kWork + 1240), 1u);
}

TEST_F(St1aBossSlamTest, StrikesSettle64UnitsToAlternateSides) {
  const struct {
    uint32_t step;
    uint32_t heading;
  } cases[] = {{4, 0x7C0}, {5, 0x840}, {11, 0x7C0}, {14, 0x840}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    poke8(kWork + 10, c.step);
    // The end flag is clear here, so the step holds and only the heading moves: 0x800 - 64 =
    // 0x7C0, 0x800 + 64 = 0x840.
    poke16(kWork + 86, 0x800);
    slam();
    EXPECT_EQ(peek16(kWork + 86), c.heading);
  }
}

TEST_F(St1aBossSlamTest, TheDropNeedsAFreeWork) {
  large_free = false;
  // With no piece free, the routine asks once, makes no other call and returns 0.
  expect_calls({{"func_80031518", {}}});
  EXPECT_EQ(call(kDrop), 0u);
}

}  // namespace st1a_boss_slam_test
