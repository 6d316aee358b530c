// The fixture of the ruins families' tests, on the stage tests' base: the
// overlays that hold their copies installed (q5_st00, q5_st08, q5_st09,
// q5_st0e, q5_st13, q5_st14, q5_st1a, q5_st1d), or one stage's own module
// for that stage's own routines (its tests in its own folder, which links
// that module alone), the game status, pools and player at their real
// addresses, the scenario flags and calls by address read through the
// base, the calls' argument words read back several at a time, and the main
// executable's routines the families call answered and recorded where they
// would reach data no test seeds (model binding, hit list, draw list, text
// windows, fades, the player's hold, map queries, the geometry library).
// The pools, flags and the sound queue are the real ones.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace ruin_test {

// Game status, flags, text windows, fades.
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kWindowBusy = 0x80000000;
constexpr uint32_t kWindow0Open = 0x08000000;
constexpr uint32_t kWindow4Open = 0x00800000;
constexpr uint32_t kFadeWord = 0x80098A72;

// Player 0.
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlMode = kPlayer + 8;
constexpr uint32_t kPlState = kPlayer + 9;
constexpr uint32_t kPlX = kPlayer + 20, kPlY = kPlayer + 22, kPlZ = kPlayer + 24;
constexpr uint32_t kPl16X = kPlayer + 28, kPl16Y = kPlayer + 32, kPl16Z = kPlayer + 36;
constexpr uint32_t kPlFacing = kPlayer + 86;
constexpr uint32_t kPlRiding = kPlayer + 118;
constexpr uint32_t kPlActionFlags = kPlayer + 189;
constexpr uint32_t kPlCarrier = kPlayer + 192;
constexpr uint32_t kPlTalkTarget = kPlayer + 388;
constexpr uint32_t kPlHold16X = kPlayer + 1064, kPlHold16Y = kPlayer + 1068,
                   kPlHold16Z = kPlayer + 1072;
constexpr uint32_t kPlHoldX = kPlayer + 1080, kPlHoldY = kPlayer + 1082, kPlHoldZ = kPlayer + 1084;
constexpr uint32_t kPlHold1088 = kPlayer + 1088, kPlHoldFacing = kPlayer + 1090,
                   kPlHold1092 = kPlayer + 1092, kPlHold1096 = kPlayer + 1096;

// Pools: records, allocation and pending-release masks.
struct pool {
  uint32_t base, size, mask, pending;
  uint32_t work(uint32_t n) const { return base + size * n; }
};
constexpr pool kPool960{0x8009F108, 960, 0x800987E8, 0x8009880C};
constexpr pool kPool1444{0x800C3580, 1444, 0x80098B20, 0x80098B64};
constexpr pool kPool268{0x8009CF88, 268, 0x800987CC, 0x80098808};
constexpr pool kPool72{0x800A3B40, 72, 0x80098838, 0x800988C8};  // slots 0..31 in the first words
constexpr pool kPool80{0x800BF118, 80, 0x800989CC, 0x80098A4C};
constexpr uint32_t slot_bit(uint32_t n) { return 0x80000000u >> n; }

// Routines of the tables: stage-window addresses no loaded overlay holds,
// so their calls are recorded and answered.
constexpr uint32_t kRoutineA = 0x801E0100;
constexpr uint32_t kRoutineB = 0x801E0200;
constexpr uint32_t kRoutineC = 0x801E0300;

class RuinTest : public port_test::StageLibraryTest {
 protected:
  // Every overlay that carries a ruins family.
  RuinTest()
      : RuinTest({&q5_st00::kModule, &q5_st09::kModule, &q5_st0e::kModule, &q5_st13::kModule,
                  &q5_st14::kModule, &q5_st16::kModule, &q5_st1a::kModule, &q5_st1d::kModule,
                  &q5_st02::kModule, &q5_st08::kModule}) {}
  // The given overlays only: one stage's own tests install that stage's module.
  explicit RuinTest(std::vector<const port::module_def*> modules)
      : StageLibraryTest(std::move(modules)) {
    empty_sound_queue();
    for (const char* name :
         {"func_8002F9C4", "func_800341BC",
          "func_80051B68", "MojiTaskExec2", "MojiTaskKill", "func_80017C30", "func_80042238",
          "func_80042314", "func_80048EA4", "func_80048D08", "func_8003AC9C", "func_80052528",
          "func_8001E4C4"})
      answer_import(name, [](const port_test::import_call&) { return 1u; });
  }

  void stage(uint32_t s, uint32_t room = 0) {
    poke8(kStageByte, s);
    poke8(kRoomByte, room);
  }

  // Slot n of a pool taken, its work cleared but for its slot id.
  uint32_t take(const pool& p, uint32_t n, uint32_t slot_id = 0) {
    const uint32_t mask = p.mask + 4 * (n / 32);
    poke32(mask, peek32(mask) | slot_bit(n % 32));
    fill(p.work(n), p.size, 0);
    poke8(p.work(n) + 1, slot_id);
    return p.work(n);
  }
  // Slot n of a pool taken as take() does, its work filled with the kit's
  // pattern but for its slot id, so that a store the case does not state
  // shows whatever it stores.
  uint32_t take_patterned(const pool& p, uint32_t n, uint32_t slot_id = 0) {
    const uint32_t w = take(p, n, slot_id);
    fill_pattern(w, p.size);
    poke8(w + 1, slot_id);
    return w;
  }
  // A work of pool p as its allocator hands it out: the halfword +2 cleared,
  // run flags 3 in +6 with +4, +5, +7 and the words +8, +12, +16 cleared,
  // and in the 960-, 1444- and 268-byte pools the words +116 and +120.
  static std::vector<field_value> allocated(const pool& p) {
    std::vector<field_value> f = {{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}};
    if (p.size == 960 || p.size == 1444 || p.size == 268) f.insert(f.end(), {{116, 4, 0}, {120, 4, 0}});
    return f;
  }
  // The pending-release mark of slot n of pool p, for a release made by a
  // routine reached by address (whose stores the case states): the mask
  // word is seeded with `pending_before` and gains the slot's bit.
  void expect_pending(const pool& p, uint32_t n, uint32_t pending_before = 0) {
    const uint32_t mask = p.pending + 4 * (n / 32);
    poke32(mask, pending_before);
    expect_effect(mask, 4, {{0, 4, pending_before | slot_bit(n % 32)}});
  }
  // A positional sound request that a routine reached by address queues
  // (whose stores the case states): the next request of the queue (request
  // k when given), kind 1, the id and the first two words of the position,
  // and the write pointer past it.
  void expect_queued_sound(uint32_t id, uint32_t position, int32_t k = -1) {
    constexpr uint32_t kQueue = 0x800BE4F8, kWritePointer = 0x80098938;
    if (k < 0) k = int32_t((peek32(kWritePointer) - kQueue) / 20);
    expect_effect(kQueue + 20 * k, 20,
                  {{0, 1, 1}, {2, 2, id}, {4, 4, peek32(position)}, {8, 4, peek32(position + 4)}});
    expect_effect(kWritePointer, 4, {{0, 4, kQueue + 20 * (k + 1)}});
  }
  bool released(const pool& p, uint32_t n) {
    return (peek32(p.pending + 4 * (n / 32)) & slot_bit(n % 32)) != 0 && peek8(p.work(n)) == 0;
  }

  // The arguments of each recorded call of an import, `words` of each (the
  // base's args_of reads one word of each call; this one hides it).
  std::vector<std::vector<uint32_t>> args_of(const std::string& name, uint32_t words) const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of(name)) {
      std::vector<uint32_t> a;
      for (uint32_t i = 0; i < words; ++i) a.push_back(c.args[i]);
      out.push_back(a);
    }
    return out;
  }
  // The (id, position address) of each Sound_call2.
  std::vector<std::vector<uint32_t>> sounds() const { return args_of("Sound_call2", 2); }
  // The (window, message) of each MojiTaskExec2.
  std::vector<std::vector<uint32_t>> messages() const { return args_of("MojiTaskExec2", 2); }
  void forget_calls() {
    import_calls.clear();
    address_calls.clear();
  }
  // For the tiles and parts that hand RotMatrixY a matrix of unequal axis
  // scales: whether the library turns such a matrix from the left or from
  // the right is not the tests' to state, and nothing the routine does
  // afterwards reads the result, so the turn is recorded (its angle and
  // matrix, read back with args_of) and the matrix is left as the routine
  // built it, for the case to check.
  void turns_are_recorded() { record({"RotMatrixY"}); }
};

}  // namespace ruin_test
