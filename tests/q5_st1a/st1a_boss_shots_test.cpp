// The arena boss's ground shots and held shot: shots on the floor on even
// key frames 2 to 10 only, one a frame, aimed along the boss-to-part line;
// the held projectile's set-up and its release on every frame of key frame
// 9; the climb back that ends the ground shots.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_boss_shots_test {

// Entry points of the two attack routines; each test passes them the boss's address and runs one
// frame per call.
constexpr uint32_t kGroundShots = 0x8011DA38, kHeldShot = 0x8011DCD8;
// The fourth record in an array of 1444-byte ones. Field offsets such as +10 (the step) and +164
// (the key frame) count from here.
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kShots = 0x801E5000;

class St1aBossShotsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossShotsTest() {
    for (uint32_t k = 0; k < 16; ++k) declare_work(kShots + 268 * k, 268);  // the shots, 268-byte works outside the pools
    also_writes(kShots, 268);  // the held shot, released on a later frame through the boss's word
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    // Stands in for the allocator. It hands out consecutive 268-byte works from kShots, so a test
    // can tell the next shot's address from `made` before the call. With `free_works` off it
    // returns 0, the no-work-left answer.
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (!free_works) return 0u;
      as_allocated(kShots + 268 * made, true);
      return kShots + 268 * made++;
    });
    // Records the three input words and writes no output, so a test can compare the direction as
    // it was before normalising.
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      normals.push_back({peek32(c.args[0]), peek32(c.args[0] + 4), peek32(c.args[0] + 8)});
      return 0u;
    });
    // A turn of 0 means the boss already faces its target, so turning steps finish in one call
    // unless a test replaces this answer.
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  std::vector<std::vector<uint32_t>> normals;
  // Works handed out so far, and also the index of the next one.
  uint32_t made = 0;
  bool free_works = true;
};

// The steps of both attacks that make no ground shot, one frame each on a
// pattern-filled boss: the aim (also past step 8), the turn to the target
// and the attack's sound and animation, the turn to the player with the
// key-frame height, the waits on the animation's end, the held
// projectile's set-up, the end, and nothing in the idle steps.
TEST_F(St1aBossShotsTest, TheShotAttacksStepsOneFrameEach) {
  constexpr uint32_t kPlayer = 0x800B51C4;
  constexpr uint32_t kHeld = 0x8009CF88 + 6 * 268;
  put_halves(kPlayer, {333, -44, 1555, 0x7171});
  // Only entry 3 holds 7, so a height read with any index but key frame 3 gives a different y.
  for (uint32_t k = 0; k < 12; ++k) poke8(0x80132F3C + k, k == 3 ? 7 : 60 + k);
  // The third argument is the boss's +86 angle cut to 12 bits: 0x1100 goes in as 0x100.
  const auto bec = [](uint32_t target) {
    return port_test::expected_call{"func_80031BEC", {kWork + 20, target, 0x100, 128}};
  };
  const auto snd = [](uint32_t id) {
    return port_test::expected_call{"Sound_call2", {id, kWork + 20}};
  };
  // The player's four halfwords land at +1088 to +1094, the fourth included. The facing step later
  // turns to this copy, not to the live player.
  const std::vector<field_value> aim_to = {{1088, 2, 333}, {1090, 2, uint16_t(-44)},
                                           {1092, 2, 1555}, {1094, 2, 0x7171}};
  // The aim adds one to the step rather than setting it to 1, so step 9 becomes 10 and step 12
  // becomes 13.
  const auto aim = [&](uint8_t next) {
    std::vector<field_value> out = aim_to;
    out.push_back({10, 1, next});
    return out;
  };
  // Start height -30 plus the table's 7 gives -23, stored as a halfword and again in 16.16 form:
  // -23 << 16 is 0xFFE90000.
  const std::vector<field_value> raised = {{22, 2, uint16_t(-23)}, {32, 4, 0xFFE90000}};
  // Joins two write lists. The trailing underscore is needed because `and` is an operator token in
  // C++.
  const auto and_ = [](std::vector<field_value> a, std::vector<field_value> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // `turn` is what func_80031BEC answers and `ended` is the byte put at +167. `writes` must name
  // every changed boss field, since all other bytes are compared with the snapshot. Rows with
  // `ended` at 0x7F show that only bit 0x80 counts as the animation's end, not just any nonzero
  // value.
  const struct {
    const char* what;
    uint32_t routine;
    uint8_t step, key;
    uint32_t turn, ended;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
  } rows[] = {
      {"ground: aim", kGroundShots, 0, 3, 0, 0, {}, aim(1)},
      {"ground: aim past step 8", kGroundShots, 9, 3, 0, 0, {}, aim(10)},
      {"ground: turning", kGroundShots, 1, 3, 16, 0, {bec(kWork + 1088)}, {{86, 2, 0x1110}}},
      {"ground: facing", kGroundShots, 1, 3, 0, 0, {bec(kWork + 1088), snd(497)},
       {{1240, 4, 0x00050001}, {10, 1, 2}}},
      {"ground: raising", kGroundShots, 2, 3, 8, 0, {bec(kPlayer)},
       and_(raised, {{86, 2, 0x1108}})},
      {"ground: raised", kGroundShots, 2, 3, 0, 0x80, {bec(kPlayer), snd(511), snd(498)},
       and_(raised, {{1240, 4, 0x00060001}, {10, 1, 3}})},
      {"ground: swung, odd key", kGroundShots, 3, 5, 0, 0x80, {},
       {{1240, 4, 0x00070001}, {10, 1, 4}}},
      {"ground: recovering", kGroundShots, 4, 5, 0, 0x7F, {}, {}},
      {"ground: recovered", kGroundShots, 4, 5, 0, 0x80, {}, {{1240, 4, 1}, {10, 1, 5}}},
      {"ground: step 7", kGroundShots, 7, 5, 0, 0x80, {}, {}},
      {"held: aim", kHeldShot, 0, 3, 0, 0, {}, aim(1)},
      {"held: aim past step 8", kHeldShot, 12, 3, 0, 0, {}, aim(13)},
      {"held: turning", kHeldShot, 1, 3, 16, 0, {bec(kWork + 1088)}, {{86, 2, 0x1110}}},
      {"held: facing", kHeldShot, 1, 3, 0, 0, {bec(kWork + 1088), {"func_80031518"}},
       {{1240, 4, 0x000F0001}, {10, 1, 2}, {1304, 4, kHeld}}},
      {"held: holding", kHeldShot, 2, 3, 8, 0, {bec(kPlayer)}, {{86, 2, 0x1108}}},
      {"held: held", kHeldShot, 2, 3, 0, 0x80, {bec(kPlayer)},
       {{1240, 4, 0x00100001}, {10, 1, 3}}},
      {"held: throwing", kHeldShot, 3, 8, 0, 0x7F, {}, {}},
      {"held: thrown", kHeldShot, 3, 8, 0, 0x80, {}, {{1240, 4, 1}, {10, 1, 4}}},
      {"held: end", kHeldShot, 4, 8, 0, 0x80, {}, {{9, 1, 1}, {10, 1, 0}, {11, 1, 0}}},
      {"held: step 5", kHeldShot, 5, 9, 0, 0x80, {}, {}},
      {"held: step 8", kHeldShot, 8, 9, 0, 0x80, {}, {}},
  };
  // Replaces the fixture's allocator, so the "held: facing" row gets a known work and `made` stays
  // untouched.
  answer_import("func_80031518", [](const port_test::import_call&) { return kHeld; });
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_80031BEC", [&](const port_test::import_call&) { return r.turn; });
    fill_pattern(kHeld, 268);
    fill_pattern(kWork, 1444);
    // The pattern fill has to come first, as these fields overwrite parts of it. Angle 0x1100 plus
    // a turn of 16 gives the 0x1110 in the rows.
    put_fields(kWork, {{9, 1, 4}, {10, 1, r.step}, {11, 1, 6}, {20, 2, 100},
                       {22, 2, uint16_t(-30)}, {24, 2, 1200}, {86, 2, 0x1100},
                       {164, 1, r.key}, {167, 1, r.ended}, {1304, 4, 0}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls(r.calls);
    call(r.routine, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
    // The one row that sets up a projectile. The pattern shows that nothing beyond the listed
    // fields was written to it.
    if (r.routine == kHeldShot && r.step == 1 && r.turn == 0) {
      EXPECT_TRUE(pattern_except(kHeld, 268, {{0, 1, 1}, {2, 1, 51}, {3, 1, 1},
                                              {184, 4, 0x800B5558}, {212, 4, kWork}}));
    }
  }
}

TEST_F(St1aBossShotsTest, GroundShotsLieOnTheFloorOnEvenKeyFrames) {
  fill_pattern(kShots, 268 * 8);
  poke16(kWork + 20, 100);
  poke16(kWork + 24, 1000);
  // Each part takes 8 bytes from +384. The low half of the first word is x (0x0190 = 400) and the
  // high half is y (0xFF38 = -200).
  put_words(kWork + 384 + 8 * 11, {0xFF380190, 0x0000044C});  // (400, -200, 1100)
  // Key frame 2 comes twice because a shot is made on every call, not once per key frame. Sound
  // 499 belongs to key frame 2 alone: 10 fires silently, and 12 is even but past the range.
  const struct {
    uint32_t key;
    uint32_t shots;
    std::vector<uint32_t> sounds;
  } frames[] = {{1, 0, {}}, {2, 1, {499}}, {2, 1, {499}}, {3, 0, {}},
                {10, 1, {}}, {11, 0, {}}, {12, 0, {}}};
  for (const auto& fr : frames) {
    SCOPED_TRACE(fr.key);
    import_calls.clear();
    const uint32_t before = made;
    // Step 3 is the firing step. The end byte at +167 stays 0 from the fixture, so the animation
    // never finishes here.
    poke8(kWork + 10, 3);
    poke8(kWork + 164, fr.key);
    std::vector<port_test::expected_call> calls;
    for (uint32_t id : fr.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    if (fr.shots) {
      // The direction is normalised from a local vector into the new shot's +68.
      calls.push_back({"func_80031518", {}});
      // `made` still has its value from before the call, so this names the shot about to be
      // created.
      calls.push_back({"VectorNormalS", {port_test::any_word, kShots + 268 * made + 68}});
      // Flags 1, class 50 subtype 3, on part 11's place with y on the
      // floor (-2); the direction is the normaliser's to write.
      expect_effect(kShots + 268 * made,
                    merged({handed(true), {{0, 1, 1}, {2, 1, 50}, {3, 1, 3}, {20, 2, 400},
                                          {22, 2, uint16_t(-2)}, {24, 2, 1100}, {26, 2, 0}}}));
    }
    expect_calls(calls);
    call(kGroundShots, kWork);
    EXPECT_EQ(made - before, fr.shots);
    EXPECT_EQ(sound_ids(), fr.sounds);
  }
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(peek8(kShots + 2), 50u);
  EXPECT_EQ(peek8(kShots + 3), 3u);
  EXPECT_EQ(peek_s16(kShots + 20), 400);
  EXPECT_EQ(peek_s16(kShots + 22), -2);
  EXPECT_EQ(peek_s16(kShots + 24), 1100);
  // Part minus boss: 400 - 100 = 300 and 1100 - 1000 = 100. The y is 0 although the part is 200
  // away in height, so the shot travels level.
  EXPECT_EQ(normals[0], (std::vector<uint32_t>{300, 0, 100}));
}

TEST_F(St1aBossShotsTest, TheGroundShotsEndAtTheHoverHeight) {
  poke8(kWork + 9, 4);
  poke8(kWork + 10, 5);
  poke8(kWork + 11, 6);
  poke16(kWork + 20, uint16_t(-75));
  poke16(kWork + 22, 0xFFE2);  // -30
  poke16(kWork + 24, 1300);
  // Junk in the 16.16 words shows that all 32 bits are replaced, fractions included.
  put_words(kWork + 28, {0x12345678, 0x9ABCDEF0, 0x0F0E0D0C});
  // Each frame climbs 5 with the 16.16 place put on the whole x, y and z;
  // past -50 the boss stops at -51 and the attack ends.
  int frames = 0;
  // Reaching -50 exactly does not end the climb. The next step would give -55, which is held at
  // -51, and only then do +9, +10 and +11 change.
  for (int32_t y : {-35, -40, -45, -50, -51}) {
    std::vector<field_value> writes = {{22, 2, uint16_t(y)},
                                       {28, 4, uint32_t(-75) << 16},
                                       {32, 4, uint32_t(y) << 16},
                                       {36, 4, 1300u << 16}};
    if (y == -51) writes.insert(writes.end(), {{9, 1, 1}, {10, 1, 0}, {11, 1, 0}});
    expect_effect(kWork, writes);
    call(kGroundShots, kWork);
    ++frames;
  }
  EXPECT_EQ(frames, 5) << "-35, -40, -45, -50, then -51";
  EXPECT_EQ(peek_s16(kWork + 22), -51);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

TEST_F(St1aBossShotsTest, TheHeldShotIsReleasedOnEveryFrameOfKeyFrame9) {
  fill_pattern(kShots, 268);
  poke8(kWork + 10, 1);
  poke16(kWork + 86, 0x1234);
  // Angle 0x1234 is passed as 0x234, its low 12 bits.
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 1088, 0x234, 128}}, {"func_80031518", {}}});
  expect_effect(kWork, {{10, 1, 2}, {1240, 4, 0x000F0001}, {1304, 4, kShots}});
  expect_effect(kShots, merged({handed(true), {{0, 1, 1}, {2, 1, 51}, {3, 1, 1},
                                              {184, 4, 0x800B5558}, {212, 4, kWork}}}));
  call(kHeldShot, kWork);
  EXPECT_EQ(peek32(kWork + 1304), kShots);
  EXPECT_EQ(peek8(kShots + 2), 51u);
  EXPECT_EQ(peek8(kShots + 3), 1u);
  EXPECT_EQ(peek32(kShots + 212), kWork);
  EXPECT_EQ(peek32(kShots + 184), 0x800B5558u);
  EXPECT_EQ(peek32(kWork + 1240), (15u << 16) | 1);

  // The throwing step finds the projectile through the pointer at +1304, so the set-up call above
  // has to run first.
  poke8(kWork + 10, 3);
  for (uint32_t key : {8u, 9u, 9u}) {
    import_calls.clear();
    // Cleared each time, so the second frame of key frame 9 must write the release byte again to
    // pass.
    poke8(kShots + 12, 0);
    poke8(kWork + 164, key);
    if (key == 9) expect_calls({{"Sound_call2", {509, kWork + 20}}});
    // The release byte, on every frame of key frame 9 only.
    if (key == 9) expect_effect(kShots, {{12, 1, 1}});
    else expect_effect(kShots, {});
    call(kHeldShot, kWork);
    EXPECT_EQ(peek8(kShots + 12), key == 9 ? 1u : 0u);
    EXPECT_EQ(sound_ids(), key == 9 ? std::vector<uint32_t>{509} : std::vector<uint32_t>{});
  }
}

TEST_F(St1aBossShotsTest, AHeldShotWithoutAFreeWorkReleasesNothing) {
  free_works = false;
  // A leftover pointer from an earlier projectile, which the failed allocation must replace with
  // 0.
  poke32(kWork + 1304, kShots);
  poke8(kWork + 10, 1);
  poke16(kWork + 86, 0x0FFF);
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 1088, 0xFFF, 128}}, {"func_80031518", {}}});
  // The step and animation still advance without a projectile, so the attack plays on with an
  // empty hand.
  expect_effect(kWork, {{10, 1, 2}, {1240, 4, 0x000F0001}, {1304, 4, 0}});
  call(kHeldShot, kWork);
  EXPECT_EQ(peek32(kWork + 1304), 0u);
  // Zeroed so that a release through the old pointer would show as a 1 at +12.
  fill(kShots, 268, 0);
  poke8(kWork + 10, 3);
  poke8(kWork + 164, 9);
  // The throw's sound does not depend on there being a projectile.
  expect_calls({{"Sound_call2", {509, kWork + 20}}});
  expect_effect(kWork, {});
  call(kHeldShot, kWork);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{509});
  EXPECT_EQ(peek8(kShots + 12), 0u) << "the old projectile is not released";
}

}  // namespace st1a_boss_shots_test
