// The vacuum (q5_shl07) run at its console addresses on a synthetic image:
// which burst pieces lie inside the pull sphere, the pull with its map
// correction, the lift of the first piece without a pull step, and the
// weapon, energy and frame-limit ends.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/weapon_fixture.h"

namespace vacuum_test {

namespace {

using port_test::any_word;
using port_test::expected_call;

constexpr uint32_t kStart = 0x800D8840;
constexpr uint32_t kPull = 0x800D888C;
constexpr uint32_t kEmpty = 0x800D8C20;
constexpr uint32_t kStateTable = 0x800D8C28;
constexpr uint32_t kPullSteps = 0x800D8C30;

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kEnergy = kPlayer + 1330;
constexpr uint32_t kFrameLimit = 0x80089ADA;
constexpr int kPx = 1000, kPy = -200, kPz = 500;

// The k-th work of the 72-byte pool.
constexpr uint32_t piece(uint32_t k) { return 0x800A3B40 + 72 * k; }

class VacuumTest : public port_test::WeaponTest {
 protected:
  VacuumTest() : WeaponTest(&q5_shl07::kModule, 7) {
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      const double x = peek_s32(c.args[0]), y = peek_s32(c.args[0] + 4),
                   z = peek_s32(c.args[0] + 8);
      const double len = std::sqrt(x * x + y * y + z * z);
      put_svector(c.args[1], int(std::lround(4096 * x / len)), int(std::lround(4096 * y / len)),
                  int(std::lround(4096 * z / len)));
      return 0u;
    });
    answer_import("func_8004B5CC", [this](const port_test::import_call& c) {
      corrections.push_back(c);
      if (corrected_y) poke16(c.args[0] + 2, uint32_t(*corrected_y));
      return 0u;
    });
    stats(0, 100);  // R
    poke16(kPullSteps, 64);
    poke16(kPullSteps + 2, 0);
    poke16(kPullSteps + 4, uint32_t(-5));
    put_svector(kPlayer + 20, kPx, kPy, kPz);
    poke8(kPlayer + 368, 7);
    poke8(kPlayer + 256, 3);
    poke8(kFrameLimit, 5);
    poke16(kEnergy, 0x7FFF);
    free_pieces();
    spawned(kShot, kPx, kPy, kPz, 0);
    poke8(kShot + 8, 1);
    poke8(kShot + 11, 0);
  }
  // The 72-byte pool as free slots hold it: patterned, the flags byte 0 and
  // the slot id in +1.
  void free_pieces() {
    fill_pattern(piece(0), 72 * 64);
    for (uint32_t k = 0; k < 64; ++k) {
      poke8(piece(k), 0);
      poke8(piece(k) + 1, 128 + k);
    }
  }
  // The pull's stores in piece k: its position, pulled or lifted and then
  // written back whole (x, y, z).
  void expect_moved(uint32_t k, int x, int y, int z) {
    expect_effect(piece(k), {{56, 2, uint16_t(x)}, {58, 2, uint16_t(y)}, {60, 2, uint16_t(z)}});
  }
  // A burst piece at the owner's position minus d (so that d is the offset
  // from the piece to the owner).
  void burst_piece(uint32_t k, int dx, int dy, int dz, uint32_t cls = 135, uint32_t state = 4) {
    poke8(piece(k), 1);
    poke8(piece(k) + 2, cls);
    poke8(piece(k) + 8, state);
    poke8(piece(k) + 10, 2);
    put_svector(piece(k) + 56, kPx - dx, kPy - dy, kPz - dz);
    poke16(piece(k) + 62, 0x1234);
  }
  std::vector<port_test::import_call> corrections;
  std::optional<int> corrected_y;
};

// What a piece inside the sphere costs the pull in calls.
enum class inside { pulled, lifted };

// The pull's calls: the owner of slot id 0, the radius (stat 2 of weapon
// 7), then for each piece inside the sphere its direction to the owner and
// either the map's correction of the pull (from the piece's collision
// record 2) or the two rands of the lift; then the end's calls.
std::vector<expected_call> pull_calls(const std::vector<inside>& pieces,
                                      std::vector<expected_call> end = {}) {
  std::vector<expected_call> out = {{"func_80036294", {0}}, {"func_80037634", {0x800B51B0, 7}}};
  for (inside p : pieces) {
    out.push_back({"VectorNormalS", {any_word, any_word}});
    if (p == inside::pulled) {
      out.push_back({"func_8004B5CC", {any_word, any_word, 1, 0x8008A328}});
    } else {
      out.push_back({"rand"});
      out.push_back({"rand"});
    }
  }
  out.insert(out.end(), end.begin(), end.end());
  return out;
}
// The ends: with sound 300 at a cleared vector, or silent.
const std::vector<expected_call> kEndWithSound = {{"Sound_call", {300, any_word}},
                                                  {"func_80031930", {0x800BFB20}}};
const std::vector<expected_call> kEndSilently = {{"func_80031930", {0x800BFB20}}};

TEST_F(VacuumTest, StartSoundsAndEntersThePull) {
  poke32(kLinkMask, 0x800000FF);
  spawned(kShot, kPx, kPy, kPz, 0);
  expect_calls({{"func_800354E0", {0}}, {"Sound_call2", {299, kShot + 20}}});
  expect_effect(kShot, {{8, 1, 1}, {11, 1, 0}});
  call(kStart, kShot);
  EXPECT_EQ(peek32(kLinkMask), 0x000000FFu);
  EXPECT_EQ(peek8(kShot + 8), 1u);
  EXPECT_EQ(peek8(kShot + 11), 0u);
  EXPECT_EQ(peek8(kShot), 1u) << "nothing drawn";
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{299});
  EXPECT_EQ(peek32(kHitCount), 0u) << "no hit volume";
}

// Inside means every component within -R..R and the squared distance below
// R x R; pieces of another class, a state above 4 or a free work stay.
TEST_F(VacuumTest, PiecesStrictlyInsideTheSphereArePulledOnTheGround) {
  struct piece_case {
    const char* what;
    int dx, dy, dz;
    uint32_t cls, state;
    int moved_x, moved_z;
  };
  const piece_case cases[] = {
      {"just inside", 99, 0, 0, 135, 4, 64, 0},
      {"a component of exactly R", 100, 0, 0, 135, 4, 0, 0},
      {"distance exactly R", 60, 0, 80, 135, 0, 0, 0},
      {"the other way", 0, 0, -99, 135, 0, 0, -64},
      {"diagonal", 30, 0, 40, 135, 1, 38, 51},
      {"above: the height is not pulled", 30, 40, 0, 135, 0, 38, 0},
      {"another class", 10, 0, 0, 134, 0, 0, 0},
      {"a later state", 10, 0, 0, 135, 5, 0, 0},
  };
  uint32_t k = 0;
  for (const piece_case& c : cases) {
    // The pull reaches the pieces through the pool: the pulled ones are its
    // outputs, their positions written back (the height as it was).
    if (c.moved_x || c.moved_z) {
      also_writes_work(piece(k));
      expect_moved(k, kPx - c.dx + c.moved_x, kPy - c.dy, kPz - c.dz + c.moved_z);
    }
    burst_piece(k++, c.dx, c.dy, c.dz, c.cls, c.state);
  }
  expect_calls(pull_calls({inside::pulled, inside::pulled, inside::pulled, inside::pulled}));
  expect_effect(kShot, {{11, 1, 1}});
  call(kPull, kShot);
  k = 0;
  for (const piece_case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_svector(piece(k) + 56, kPx - c.dx + c.moved_x, kPy - c.dy, kPz - c.dz + c.moved_z);
    EXPECT_EQ(peek16(piece(k) + 62), 0x1234u);
    ++k;
  }
  EXPECT_EQ(corrections.size(), 4u);
  EXPECT_EQ(peek8(kShot + 11), 1u);
}

// Each component is tested against -R..R before the squares: a piece one
// component 65535 away, the others 256, has 32-bit squares summing to 1,
// below R x R, and is still left alone. The last row, 256 away on x only,
// is pulled.
TEST_F(VacuumTest, APieceBeyondRInOneComponentIsLeftWhateverItsSquares) {
  struct far_case {
    const char* what;
    std::array<int, 3> owner, at;
    bool pulled;
  };
  const far_case cases[] = {
      {"x beyond R", {32767, 500, 1000}, {-32768, 244, 744}, false},
      {"y beyond R", {1000, 32767, 500}, {744, -32768, 244}, false},
      {"z beyond R", {1000, 500, 32767}, {744, 244, -32768}, false},
      {"inside", {1000, 500, 1000}, {744, 500, 1000}, true},
  };
  stats(0, 300);  // R
  for (const far_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_svector(kPlayer + 20, c.owner[0], c.owner[1], c.owner[2]);
    burst_piece(0, 0, 0, 0);
    put_svector(piece(0) + 56, c.at[0], c.at[1], c.at[2]);
    poke8(kShot + 11, 0);
    corrections.clear();
    expect_calls(pull_calls(c.pulled ? std::vector<inside>{inside::pulled} : std::vector<inside>{}));
    expect_effect(kShot, {{11, 1, 1}});
    // Pulled 64 units along x toward the owner.
    if (c.pulled)
      expect_effect(piece(0), {{56, 2, 808}});
    else
      expect_effect(piece(0), {});
    call(kPull, kShot);
    EXPECT_EQ(corrections.size(), c.pulled ? 1u : 0u);
  }
}

// The map corrects each pull: the position after the pull and before it,
// airborne, the piece's collision record; the corrected point is kept.
TEST_F(VacuumTest, TheMapCorrectsThePull) {
  burst_piece(3, 50, 0, 0);
  also_writes_work(piece(3));  // the pulled piece
  corrected_y = 77;
  expect_moved(3, kPx - 50 + 64, 77, kPz);  // the map's point kept
  expect_calls(pull_calls({inside::pulled}));
  expect_effect(kShot, {{11, 1, 1}});
  call(kPull, kShot);
  ASSERT_EQ(corrections.size(), 1u);
  const port_test::import_call& c = corrections[0];
  expect_svector(c.args[1], kPx - 50, kPy, kPz);
  EXPECT_EQ(c.args[2], 1u);
  EXPECT_EQ(c.args[3], 0x8008A310u + 12 * 2);
  expect_svector(piece(3) + 56, kPx - 50 + 64, 77, kPz);
}

// With a pull step of 0 or less the first piece inside is put 140 above
// the owner, off it by ((rand & 31) - 16) along its line; the scan stops.
TEST_F(VacuumTest, WithoutAPullStepTheFirstPieceIsLiftedAboveTheOwner) {
  also_writes_work(piece(4));  // the lifted piece
  for (uint32_t level : {1u, 2u}) {
    SCOPED_TRACE(level);
    poke8(kWeaponRecs + 8 * 7 + 4, level);
    free_pieces();
    burst_piece(1, 500, 0, 0);  // outside
    burst_piece(4, 30, 0, 40);
    burst_piece(5, 10, 0, 0);
    rands = {31, 0};
    corrections.clear();
    poke8(kShot + 11, 0);
    // 140 above the owner, off it by (31 & 31) - 16 = 15 and (0 & 31) - 16
    // along the unit direction (0.6, 0, 0.8): -9 and +13.
    expect_moved(4, kPx - 9, kPy - 140, kPz + 13);
    expect_calls(pull_calls({inside::lifted}));
    expect_effect(kShot, {{11, 1, 1}});
    call(kPull, kShot);
    expect_svector(piece(4) + 56, kPx - 9, kPy - 140, kPz + 13);
    expect_svector(piece(5) + 56, kPx - 10, kPy, kPz);
    expect_svector(piece(1) + 56, kPx - 500, kPy, kPz);
    EXPECT_TRUE(corrections.empty());
    EXPECT_TRUE(rands.empty());
  }
}

// The end of each frame: put away frees silently without spending; energy
// 0 ends with sound 300; otherwise a unit is spent (none of 0x7FFF) and a
// frame past the limit ends with the sound.
TEST_F(VacuumTest, EachFrameEndsByWeaponEnergyAndFrameLimit) {
  struct end_case {
    const char* what;
    uint32_t energy, in_use, frame;
    bool ends;
    uint32_t energy_after;
    std::vector<uint32_t> sounds;
  };
  const end_case cases[] = {
      {"pulls on", 5, 7, 3, false, 4, {}},
      {"last unit", 1, 7, 3, false, 0, {}},
      {"energy out", 0, 7, 3, true, 0, {300}},
      {"unlimited", 0x7FFF, 7, 5, false, 0x7FFF, {}},
      {"past the limit, paid", 5, 7, 6, true, 4, {300}},
      {"put away", 5, 3, 3, true, 5, {}},
  };
  also_writes_work(piece(0));  // the pulled piece
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    spawned(kShot, kPx, kPy, kPz, 0);
    poke8(kShot + 8, 1);
    poke8(kShot + 11, 5);  // the frame counter of five earlier pull frames
    poke16(kEnergy, c.energy);
    poke8(kPlayer + 368, c.in_use);
    poke8(kPlayer + 256, c.frame);
    poke32(kShotPending, 0);
    fill_pattern(piece(0), 72);
    burst_piece(0, 99, 0, 0);
    empty_sound_queue();
    expect_moved(0, kPx - 99 + 64, kPy, kPz);  // pulled 64 toward the owner
    expect_effect(kEnergy, 2, {{0, 2, c.energy_after}});
    expect_calls(pull_calls({inside::pulled},
                            !c.ends ? std::vector<expected_call>{}
                            : c.sounds.empty() ? kEndSilently : kEndWithSound));
    // The frame counter counts on.
    if (c.ends)
      expect_effect(kShot, {{0, 1, 0}, {11, 1, 6}});
    else
      expect_effect(kShot, {{11, 1, 6}});
    call(kPull, kShot);
    EXPECT_EQ(peek8(kShot) == 0, c.ends);
    EXPECT_EQ(peek32(kShotPending), c.ends ? kSlot0Bit : 0u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    expect_svector(piece(0) + 56, kPx - 99 + 64, kPy, kPz);  // the pull comes first
  }
}

TEST_F(VacuumTest, EnergyOnePullsOneFrameAndEndsInTheNext) {
  poke16(kEnergy, 1);
  expect_effect(kEnergy, 2, {{0, 2, 0}});
  expect_calls(pull_calls({}));
  expect_effect(kShot, {{11, 1, 1}});
  call(kPull, kShot);
  EXPECT_EQ(peek8(kShot), 1u);
  expect_effect(kEnergy, 2, {{0, 2, 0}});
  expect_calls(pull_calls({}, kEndWithSound));
  expect_effect(kShot, {{0, 1, 0}, {11, 1, 2}});
  call(kPull, kShot);
  EXPECT_EQ(peek8(kShot), 0u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{300});
}

TEST_F(VacuumTest, TheMainEntryRunsTheStates) {
  calls_not_stated("the start's and the pull's cases state their calls");
  effects_not_stated("the start's and the pull's cases state their effects");
  run_main_entry(kStateTable, kStart, kPull, 3);
  EXPECT_EQ(peek8(kShot + 11), 2u);
  EXPECT_TRUE(calls_of("func_80051BAC").empty());
}

TEST_F(VacuumTest, TheUncalledRoutineIsEmpty) { expect_empty_routine(kEmpty); }

}  // namespace

}  // namespace vacuum_test
