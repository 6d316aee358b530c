// Stage 09's shield bearer: its start-up and the sub-states of its attack,
// guard, knock-back recovery and walk run at this stage's addresses on a
// pattern-filled work standing off the origin, the whole work compared with
// what each writes; the turns, sounds and sines it asks of the main
// executable checked with their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_overlay_test.h"

namespace st09_shield_steps_test {

// Seventh 960-byte work from 0x8009F108. The whole-work comparison below covers these 960 bytes,
// so a write outside them goes unnoticed by it.
constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
// Two pointer steps lead from this word to the class data: the word holds the table's address, and
// the table's entry 9, at 0x801E8024, holds the record's.
constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kShieldClass = 9;

// An expected or preset field: byte offset in the work, size in bytes, value. Bytes of the value
// above the size are dropped, so a negative halfword can be given as a wrapped 32-bit number.
struct F {
  uint32_t off, size, v;
};
using Fs = std::vector<F>;

// Each test calls fresh() first, then lays its own fields over the pattern, since fresh()
// overwrites the entire work and forgets earlier calls.
class St09ShieldStepsTest : public port_test::StageOverlayTest {
 protected:
  St09ShieldStepsTest() : StageOverlayTest(&q5_st09::kModule) {
    by_address = [](const port_test::address_call&) { return 0u; };
    poke32(kClassWord, kClassTable);
    // The start-up reads its powers and hit points through this entry, so it must be in place
    // before the routine runs.
    poke32(kClassTable + 4 * kShieldClass, kClassRecord);
    // Class bytes 8 to 12: hit points 3 x 16, knock-back 40, guard limit
    // 50, body power 7, guard power 5.
    put_words(kClassRecord, {0, 0, 0x07322803, 0x00000005});
    // Reads the member at each call, so a case sets its own answer after construction; negative
    // turns go back in two's complement.
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    // Knows two headings only: 1024, a quarter of the 4096-unit turn, gives sine 4096 and cosine
    // 0, and any other angle answers like heading 0. The recovery cases therefore slide along one
    // axis at a time.
    answer_import("rsin", [](const port_test::import_call& c) {
      return c.args[0] == 1024 ? 4096u : 0u;
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return c.args[0] == 1024 ? 0u : 4096u;
    });
    // Keeps these calls with their arguments for calls_of and args_of to check.
    record({"Sound_call2", "func_800322A8", "func_8002F9C4", "func_80036478"});
    // The start-up must end with this height in place of the 56 that fresh() puts in +22.
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-123); });
  }
  // Bit 7 is set in every pattern byte, so none is zero and a field the routine clears always
  // shows up. The real fields go in after the pattern, which would otherwise overwrite them.
  void fresh(uint8_t home) {
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, 0x80u | ((17 + i * 37u) & 0x7Fu));
    poke8(kWork, 3);
    poke8(kWork + 2, kShieldClass);
    poke8(kWork + 3, home);
    poke16(kWork + 20, uint16_t(-1234));
    poke16(kWork + 22, 56);
    poke16(kWork + 24, 789);
    import_calls.clear();
    address_calls.clear();
  }
  // Stores each value low byte first, the same order the expected image is built in.
  void set(const Fs& fs) {
    for (const F& f : fs)
      for (uint32_t b = 0; b < f.size; ++b) poke8(kWork + f.off + b, f.v >> (8 * b));
  }
  int32_t turn = 0;
};

// The two values differ in bit 7 alone, so nothing else in the byte can explain a different
// outcome.
constexpr uint32_t kEnded = 0x85, kPlaying = 0x05;  // animation-end bit 7 of +167

// Each sub-state on a frame that ends it and on one that does not.
TEST_F(St09ShieldStepsTest, EachSubStateWritesWhatItsFrameCalls) {
  struct Case {
    const char* what;
    uint32_t routine;
    uint8_t home;
    int32_t turn;
    // `after` lists the only bytes allowed to change from the state `before` sets up; an empty
    // list means the frame must leave the work untouched.
    Fs before, after;
    std::vector<uint32_t> sounds;
    std::vector<uint32_t> turn_limits;
  };
  // Turns are added to the heading and wrapped to 12 bits: 0x0FF0 + 30 is 4110, kept as 0x000E,
  // and 100 - 200 becomes 0x0F9C. The attack turn ends for 30 and 51 but goes on at -52, its
  // limit; the attack check picks animation byte 16 at 105 and not at -104.
  const Case cases[] = {
      {"attack ready", 0x8010EAC8, 0, 0, {{167, 1, kEnded}, {9, 1, 0}, {842, 2, 0x1234}},
       {{172, 1, 1}, {848, 2, 0}, {9, 1, 1}, {844, 2, 50}}, {}, {}},
      {"attack ready playing", 0x8010EAC8, 0, 0, {{167, 1, kPlaying}, {9, 1, 0}}, {}, {}, {}},
      {"attack check, far round", 0x8010EB04, 0, 105, {{167, 1, kEnded}, {9, 1, 1}},
       {{172, 1, 16}, {9, 1, 2}}, {}, {1024}},
      {"attack check, near", 0x8010EB04, 0, -104, {{167, 1, kEnded}, {9, 1, 1}}, {{9, 1, 2}}, {},
       {1024}},
      {"attack check playing", 0x8010EB04, 0, 300, {{167, 1, kPlaying}, {9, 1, 1}}, {}, {}, {}},
      {"attack turn, facing", 0x8010EB94, 0, 30, {{86, 2, 0x0FF0}, {164, 1, 20}, {9, 1, 2}},
       {{86, 2, 0x000E}, {172, 1, 3}, {9, 1, 3}}, {438}, {52}},
      {"attack turn, turning", 0x8010EB94, 0, -52, {{86, 2, 0x0100}, {164, 1, 7}, {9, 1, 2}},
       {{86, 2, 0x00CC}}, {}, {52}},
      {"attack turn, step 5", 0x8010EB94, 0, 51, {{86, 2, 0x0100}, {164, 1, 5}, {9, 1, 2}},
       {{86, 2, 0x0133}, {172, 1, 3}, {9, 1, 3}}, {438}, {52}},
      {"attack after", 0x8010ED68, 0, 0, {{167, 1, kEnded}, {9, 1, 4}}, {{172, 1, 2}, {9, 1, 5}},
       {}, {}},
      {"attack after playing", 0x8010ED68, 0, 0, {{167, 1, kPlaying}, {9, 1, 4}}, {}, {}, {}},
      {"attack next, time left", 0x8010ED90, 0, 0, {{167, 1, kEnded}, {9, 1, 5}, {844, 2, 3}},
       {{9, 1, 1}, {172, 1, 1}}, {}, {}},
      {"attack next, home guard", 0x8010ED90, 1, 0,
       {{167, 1, kEnded}, {8, 1, 2}, {9, 1, 5}, {844, 2, 0}}, {{9, 1, 0}, {172, 1, 1}, {8, 1, 3}},
       {}, {}},
      {"attack next, rover", 0x8010ED90, 0, 0,
       {{167, 1, kEnded}, {8, 1, 2}, {9, 1, 5}, {844, 2, 0}}, {{9, 1, 0}, {172, 1, 1}, {8, 1, 6}},
       {}, {}},
      {"guard raise", 0x8010EE7C, 0, 0, {{9, 1, 0}, {840, 2, 0x8081}, {842, 2, 0x00FF}},
       {{172, 1, 5}, {840, 2, 0x8083}, {9, 1, 1}, {844, 2, 61}}, {}, {}},
      {"guard hold", 0x8010EEB0, 0, 0, {{167, 1, kEnded}, {9, 1, 1}, {844, 2, 4}}, {{844, 2, 3}},
       {}, {}},
      {"guard hold over", 0x8010EEB0, 0, 0, {{167, 1, kEnded}, {9, 1, 1}, {844, 2, 1}},
       {{844, 2, 0}, {172, 1, 0}, {9, 1, 2}}, {}, {}},
      {"guard hold playing", 0x8010EEB0, 0, 0, {{167, 1, kPlaying}, {9, 1, 1}, {844, 2, 1}}, {}, {},
       {}},
      {"guard lower", 0x8010EEF4, 0, 0, {{167, 1, kEnded}, {8, 1, 3}, {840, 2, 0x80A3}},
       {{8, 2, 1}, {840, 2, 0x80A1}}, {}, {}},  // the mode halfword: sub-state 0
      {"guard lower playing", 0x8010EEF4, 0, 0, {{167, 1, kPlaying}, {840, 2, 0x80A3}}, {}, {}, {}},
      {"recover, sliding back", 0x8010F2D4, 0, 0,
       {{167, 1, kPlaying}, {844, 2, 7}, {852, 4, 1024}},
       {{844, 2, 8}, {20, 2, uint32_t(-1234 + 21)}}, {}, {}},
      {"recover, slowing", 0x8010F2D4, 0, 0, {{167, 1, kPlaying}, {844, 2, 12}, {852, 4, 0}},
       {{844, 2, 13}, {24, 2, 789 + 10}}, {}, {}},
      {"recover, still; rover back to the attack", 0x8010F2D4, 0, 0,
       {{167, 1, kEnded}, {844, 2, 14}, {852, 4, 0}, {8, 1, 5}, {9, 1, 3}},
       {{844, 2, 15}, {9, 1, 0}, {8, 1, 2}}, {}, {}},
      {"recover, home guard walks home", 0x8010F2D4, 1, 0,
       {{167, 1, kEnded}, {844, 2, 4}, {852, 4, 0}, {8, 1, 5}, {9, 1, 3}},
       {{844, 2, 5}, {9, 1, 0}, {8, 1, 6}}, {}, {}},
      {"walk start, home guard", 0x8010F4A4, 1, -200, {{86, 2, 0x0064}, {9, 1, 0}, {840, 2, 0x8081}},
       {{86, 2, 0x0F9C}, {172, 1, 6}, {840, 2, 0x8083}, {9, 1, 1}}, {}, {256}},
      {"walk start, rover", 0x8010F4A4, 0, -200, {{86, 2, 0x0064}, {9, 1, 0}, {840, 2, 0x8081}},
       {{172, 1, 6}, {840, 2, 0x8083}, {9, 1, 1}}, {}, {}},
      {"walk end", 0x8010F888, 0, 0, {{167, 1, kEnded}, {8, 1, 6}, {840, 2, 0x80A3}},
       {{8, 2, 2}, {840, 2, 0x80A1}}, {}, {}},
      {"walk end playing", 0x8010F888, 0, 0, {{167, 1, kPlaying}, {8, 1, 6}}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(c.home);
    turn = c.turn;
    set(c.before);
    // Taken after the presets and before the call, so the pattern itself is part of what must
    // survive.
    std::vector<uint8_t> want = bytes(kWork, 960);
    // Saved now because the routine may rewrite +86 before the checks run.
    const uint32_t heading = peek16(kWork + 86);
    for (const F& f : c.after)
      for (uint32_t b = 0; b < f.size; ++b) want[f.off + b] = uint8_t(f.v >> (8 * b));
    call(c.routine, kWork);
    const std::vector<uint8_t> got = bytes(kWork, 960);
    // Stops at the first differing byte, so one wrong field gives one message.
    for (uint32_t i = 0; i < 960; ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "work +" << i << ": " << int(got[i]) << ", meant " << int(want[i]);
        break;
      }
    std::vector<uint32_t> sounds;
    for (const auto& s : calls_of("Sound_call2")) {
      EXPECT_EQ(s.args[1], kWork + 20);
      sounds.push_back(s.args[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
    std::vector<uint32_t> limits;
    for (const auto& t : calls_of("func_80031BEC")) {
      EXPECT_EQ(t.args[0], kWork + 20);
      // Only the walk start aims at +920, where the start-up stored the home position.
      if (c.routine == 0x8010F4A4) {
        EXPECT_EQ(t.args[1], kWork + 920) << "toward home";
      }
      // The heading is passed sign-extended. The attack check cases leave the pattern's 0xA4FF in
      // +86, so they expect 0xFFFFA4FF.
      EXPECT_EQ(t.args[2], uint32_t(int16_t(heading))) << "the heading before the turn";
      limits.push_back(t.args[3]);
    }
    // Also proves that a frame with no limits listed asks for no turn, as for the rover's walk
    // start.
    EXPECT_EQ(limits, c.turn_limits);
  }
}

// The start-up: on the ground under it, facing the placement's eighth,
// full hit points, animation 5, body volume on, home kept.
TEST_F(St09ShieldStepsTest, TheStartUpStandsTheShieldReady) {
  fresh(1);
  // The high bits are set to show they do not reach the heading: 5 x 512 gives 2560.
  poke8(kWork + 12, 0xF5);  // eighth 5
  // Bit 0 starts clear, so 0x8081 afterwards shows it was set and bits 7 and 15 kept.
  poke16(kWork + 840, 0x8080);
  call(0x8010E7BC, kWork);
  EXPECT_EQ(peek16(kWork + 116), 0u);
  EXPECT_EQ(peek32(kWork + 100), 0u);
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek16(kWork + 86), 5u * 512);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  // Compares one argument across all calls, so the single-element list also requires exactly one
  // call.
  EXPECT_EQ(args_of("func_8002F9C4", 0), std::vector<uint32_t>{kWork});
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  ASSERT_EQ(calls_of("func_80036478").size(), 1u);
  EXPECT_EQ(calls_of("func_80036478")[0].args[0], kWork + 904);
  EXPECT_EQ(calls_of("func_80036478")[0].args[1], 3u);
  EXPECT_EQ(calls_of("func_80036478")[0].args[2], uint32_t(-200));
  EXPECT_EQ(peek32(kWork + 120), 0x8011E0E4u);
  // Record byte 8 is 3, and 3 x 16 gives 48; +176 and +178 receive the same number.
  EXPECT_EQ(peek16(kWork + 110), 48u);
  EXPECT_EQ(peek16(kWork + 176), 48u);
  EXPECT_EQ(peek16(kWork + 178), 48u);
  EXPECT_EQ(peek_s16(kWork + 22), -123);
  // The ground height again, as 16.16 fixed point.
  EXPECT_EQ(peek_s32(kWork + 32), -123 * 65536);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 5u);
  EXPECT_EQ(peek16(kWork + 844), 180u);
  EXPECT_EQ(peek16(kWork + 840), 0x8081u);
  // Body power from record byte 11, then guard power from byte 12.
  EXPECT_EQ(peek16(kWork + 856), 7u);
  EXPECT_EQ(peek16(kWork + 860), 5u);
  EXPECT_EQ(peek16(kWork + 848), 0u);
  EXPECT_EQ(peek16(kWork + 858), 0u);
  EXPECT_EQ(peek16(kWork + 862), 0u);
  EXPECT_EQ(bytes(kWork + 872, 8), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(bytes(kWork + 888, 8), std::vector<uint8_t>(8, 0));
  // The position's +22 is already the ground height -123 here, so home must hold that too and not
  // the 56 from before.
  EXPECT_EQ(bytes(kWork + 920, 8), bytes(kWork + 20, 8));
  // Absolute values, since the comparison above would also pass if both copies were wrong alike.
  EXPECT_EQ(peek_s16(kWork + 920), -1234);
  EXPECT_EQ(peek16(kWork + 924), 789u);
}

}  // namespace st09_shield_steps_test
