// Stage 11's copies of the library families read the stage's own data: the
// lob shot's frame tables, the common effects' private bytes, the flag
// model's texture squares, the wander choice's kind-42 halves, the strip
// animator's flag and the grunt's damage entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_library_test {

constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kWork = 0x801A0000;
constexpr uint32_t kElsewhere = 0x801E0100;

class St11LibraryTest : public st11_fixture::St11Test {
 protected:
  St11LibraryTest() {
    record({"func_8002FEA4", "func_80031824", "func_800341BC", "func_80037738", "func_8002CA10",
            "func_80049C24", "func_8002C8CC", "func_80032488", "func_800322A8", "func_80031988",
            "func_8002F9C4", "RotMatrixY", "Sound_call2", "func_8003648C", "SetDrawMove"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }
};

TEST_F(St11LibraryTest, LobShotFramesFromTheTableItsFlagBit3Picks) {
  for (uint32_t k = 0; k < 6; ++k) {
    poke16(0x8010A460 + 2 * k, 0x1110);
    poke16(0x8010A46C + 2 * k, 0xC080);
  }
  const struct {
    uint32_t flags, frame, size;
  } cases[] = {{0x03, 0x1110, 16}, {0x0B, 0xC080, 16}, {0x01, 0x1110, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    fill(kShot, 268, 0);
    poke8(kShot, 1);
    poke8(kShot + 15, c.flags);
    call(0x801071A0, kShot);
    EXPECT_EQ(peek16(kShot + 150), c.frame);
    EXPECT_EQ(peek16(kShot + 152), c.size);
  }
  // The main routine runs the state of +8 from 0x8010A478.
  address_calls.clear();
  poke8(kShot + 8, 2);
  poke32(0x8010A478 + 8, kElsewhere);
  call(0x80107104, kShot);
  ASSERT_FALSE(address_calls.empty());
  EXPECT_EQ(address_calls.back().address, kElsewhere);
}

TEST_F(St11LibraryTest, CommonEffectsReadTheModulesPrivateBytes) {
  const struct {
    uint32_t kind, size, growth;
  } rings[] = {{0, 32, 8}, {1, 32, 8}, {2, 8, 2}};
  for (const auto& c : rings) {
    SCOPED_TRACE(c.kind);
    fill(kFx, 72, 0);
    poke8(kFx + 3, 3);
    poke8(kFx + 12, c.kind);
    call(0x80107EF8, kFx);
    EXPECT_EQ(peek16(kFx + 36), c.size);
    EXPECT_EQ(peek8(kFx + 12), c.growth);
  }
  const struct {
    uint32_t kind, colour, step;
  } glows[] = {{0, 0x2E000080, 0x0008}, {1, 0x2E008000, 0x0800}, {2, 0x2E008080, 0x0808}};
  for (const auto& c : glows) {
    SCOPED_TRACE(c.kind);
    fill(kFx, 72, 0);
    poke8(kFx, 1);
    poke8(kFx + 12, c.kind);
    call(0x801081EC, kFx);
    EXPECT_EQ(peek16(kFx + 38), c.step);
    EXPECT_EQ(peek32(kFx + 24), c.colour + c.step);
  }
  // Subtype 0 dims and grows, released on the third fade.
  fill(kFx, 72, 0);
  poke8(kFx, 1);
  call(0x80107EF8, kFx);
  EXPECT_EQ(peek16(kFx + 36), 48u);
  for (int i = 0; i < 3; ++i) call(0x80108188, kFx);
  EXPECT_EQ(calls_of("func_80031988").size(), 1u);
  address_calls.clear();
  poke8(kFx + 8, 3);
  poke32(0x8010E138 + 12, kElsewhere);
  call(0x80107EBC, kFx);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

TEST_F(St11LibraryTest, FlagModelTakesItsSubtypesTextureSquare) {
  constexpr uint32_t kPolygons = 0x800A1000;
  answer_import("func_8002D22C", [](const port_test::import_call&) { return kPolygons; });
  const struct {
    uint32_t subtype, u0, v0;
  } cases[] = {{0, 208, 160}, {1, 208, 208}, {2, 160, 144}, {3, 208, 112}};
  const uint32_t entries[] = {0, 4, 12, 16, 24, 28, 36, 40};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill(kPolygons, 48, 0);
    fill(0x800A2000, 80, 0);
    poke8(0x800A2000 + 3, c.subtype);
    call(0x801083D0, 0x800A2000);
    uint32_t umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (uint32_t e : entries)
      for (uint32_t pair = 0; pair < 4; pair += 2) {
        umin = std::min(umin, peek8(kPolygons + e + pair));
        umax = std::max(umax, peek8(kPolygons + e + pair));
        vmin = std::min(vmin, peek8(kPolygons + e + pair + 1));
        vmax = std::max(vmax, peek8(kPolygons + e + pair + 1));
      }
    EXPECT_EQ(umin, c.u0);
    EXPECT_EQ(umax, c.u0 + 47);
    EXPECT_EQ(vmin, c.v0);
    EXPECT_EQ(vmax, c.v0 + 47);
  }
}

// Kind 42 reads the second halves of the action and gait tables; the
// duration table has one half for every kind.
TEST_F(St11LibraryTest, WanderChoiceReadsKind42Halves) {
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  for (uint32_t i = 0; i < 16; ++i) {
    poke8(0x8010A350 + i, 1);       // ordinary kinds: stand
    poke8(0x8010A350 + 16 + i, 0);  // kind 42: walk
    poke8(0x8010A370 + i, 0);
    poke8(0x8010A370 + 16 + i, 1);  // kind 42: at the running speed
    poke8(0x8010A390 + i, 77);
  }
  const struct {
    uint32_t kind, sub_state, anim;
    int32_t speed;
  } cases[] = {{42, 2, 2, 64}, {5, 3, 0, -1}, {17, 3, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fill(kWork, 960, 0);
    poke8(kWork + 2, c.kind);
    poke8(kWork + 10, 1);
    poke16(kWork + 68, 0xFFFF);
    call(0x80102930, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.sub_state);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek_s16(kWork + 68), c.speed);
    EXPECT_EQ(peek16(kWork + 848), 77u);
  }
}

TEST_F(St11LibraryTest, StripAnimatorIdlesWhileItsFlagIsClear) {
  const uint32_t row = 0x8010E230 + 12 * 1;
  poke16(row + 0, 320);
  poke16(row + 2, 64);
  poke16(row + 4, 336);
  poke16(row + 6, 32);
  poke8(row + 8, 2);
  poke16(row + 10, 1234);
  poke32(0x1F800070, 0x80191000);  // the next free primitive
  poke32(0x80098934, 0x80192000);  // the drawing buffer's environment
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    import_calls.clear();
    set_flag(1234, on);
    fill(kWork, 80, 0);
    poke8(kWork + 3, 1);
    call(0x801090A8, kWork);
    EXPECT_EQ(calls_of("SetDrawMove").empty(), !on);
  }
}

}  // namespace st11_library_test
