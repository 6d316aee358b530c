// What the overlay tests' kit sees by itself: a call that writes a pool
// byte outside its outputs fails (its own work, the works it took, was
// handed or released, and what a case declares pass), and so does one that
// writes any other byte of RAM or the scratchpad outside its outputs; the
// calls a case expects are compared by name, words and order, and a call
// whose calls the case does not state fails; every byte a call changes in
// its works must be stated; the geometry stand-ins answer from their
// arguments on the geometry engine or refuse, and a case body runs over the
// pattern and its complement.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace overlay_kit_test {

namespace {

// q5_st06's beast release: (work) hands the work to the 1444-byte pool's
// release, func_8003187C.
constexpr uint32_t kRelease = 0x80117784;
constexpr uint32_t kPool1444 = 0x800C3580;
constexpr uint32_t kWork = kPool1444 + 1444;       // slot 1
constexpr uint32_t kNeighbour = kPool1444 + 2 * 1444;  // slot 2
constexpr uint32_t kAlloc1444 = 0x80098B20, kPending1444 = 0x80098B64;
constexpr uint32_t kEffect = 0x800A3B40 + 72 * 5;  // slot 5 of the 72-byte pool

class OverlayKitTest : public port_test::StageLibraryTest {
 protected:
  OverlayKitTest() : StageLibraryTest({&q5_st06::kModule}) { load(&q5_st06::kModule); }

  // The release answered by `what`, which stands for what the release does.
  void release_does(std::function<void()> what) {
    answer_import("func_8003187C", [what](const port_test::import_call&) {
      what();
      return 0u;
    });
  }
  // The release of kWork, its one call stated.
  void release() {
    expect_calls({{"func_8003187C", {kWork}}});
    call(kRelease, kWork);
  }
  // A geometry stand-in run on the given words.
  uint32_t geometry_call(const char* name, std::vector<uint32_t> words) {
    port_test::import_call c{0, name, {}};
    for (size_t i = 0; i < words.size(); ++i) c.args.w[i] = words[i];
    return (*scripted_answer(name))(c);
  }
  void put_matrix(uint32_t a, std::vector<int32_t> rows) {
    for (uint32_t i = 0; i < 9; ++i) poke16(a + 2 * i, uint32_t(rows[i]));
  }
  std::vector<int32_t> matrix(uint32_t a) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < 9; ++i) out.push_back(peek_s16(a + 2 * i));
    return out;
  }
};

// ---- the write guard ------------------------------------------------------------

TEST_F(OverlayKitTest, AWriteIntoANeighbourSlotFailsNamingThePoolSlotAndOffset) {
  release_does([this] { poke8(kNeighbour + 5, 0x42); });
  EXPECT_NONFATAL_FAILURE(release(), "1444-byte pool slot 2 (0x800c40c8) +5: ");
}

TEST_F(OverlayKitTest, AWriteIntoTheSlotBeforeFailsToo) {
  release_does([this] { poke16(kPool1444 + 1440, 0x4242); });
  EXPECT_NONFATAL_FAILURE(release(), "1444-byte pool slot 0 (0x800c3580) +1440..+1441");
}

TEST_F(OverlayKitTest, AWriteIntoAnotherPoolFails) {
  release_does([this] { poke32(kEffect + 8, 0); });
  EXPECT_NONFATAL_FAILURE(release(), "72-byte pool slot 5");
}

TEST_F(OverlayKitTest, TheCallsOwnWorkAndADeclaredWorkMayBeWritten) {
  release_does([this] {
    poke32(kWork + 1000, 0x12345678);
    poke8(kNeighbour + 5, 0x42);
  });
  also_writes_work(kNeighbour);
  expect_effect(kWork, {{1000, 4, 0x12345678}});
  expect_effect(kNeighbour, {{5, 1, 0x42}});
  release();
}

TEST_F(OverlayKitTest, ADeclaredAreaCoversItsBytesOnly) {
  release_does([this] { poke16(kNeighbour + 4, 0x4242); });
  also_writes(kNeighbour + 4, 1, port_test::unstated{"the case shows the area's bounds"});
  EXPECT_NONFATAL_FAILURE(release(), "1444-byte pool slot 2 (0x800c40c8) +5: ");
  forget_also_writes();
  also_writes(kNeighbour + 4, 2);
  expect_effect(kNeighbour + 4, 2, {{0, 2, 0x4242}});
  release();
}

// What a call changes in an area the case declares is the case's to state:
// before the call, after it, or with the reason it is left unstated; a
// change no statement covers fails at the next call, naming the area and
// the routine.
TEST_F(OverlayKitTest, WhatACallWritesInADeclaredAreaIsStated) {
  constexpr uint32_t kGlobal = 0x800BE378;
  enum class way { none, before, after, left };
  const struct {
    const char* what;
    way how;
  } cases[] = {{"no statement", way::none},
               {"expect_effect before the call", way::before},
               {"writes_only after it", way::after},
               {"left unstated with its reason", way::left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_also_writes();
    fill_pattern(kGlobal, 4);
    const std::vector<uint8_t> before = bytes(kGlobal, 4);
    release_does([this] { poke16(kGlobal + 2, 0x4242); });
    if (c.how == way::left) also_writes(kGlobal, 4, port_test::unstated{"the case shows the opt-out"});
    else also_writes(kGlobal, 4);
    if (c.how == way::before) expect_effect(kGlobal, 4, {{2, 2, 0x4242}});
    if (c.how == way::none) {
      EXPECT_NONFATAL_FAILURE(
          {
            release();
            release_does([] {});
            release();
          },
          "the call of St06_beast_release (0x80117784) changed bytes that the case does not"
          " state (expect_effect before the call, or writes_only/pattern_except of the record"
          " after it; or unstated{reason} where the region is declared, or"
          " effects_not_stated(reason)):\n  0x800be37a..0x800be37b in also_writes(0x800be378, 4)");
      continue;
    }
    release();
    if (c.how == way::after) { EXPECT_TRUE(writes_only(kGlobal, before, {{2, 2, 0x4242}})); }
    release_does([] {});
    release();
  }
}

// Every kind of region the call may write without the case naming each
// byte is named in the message: the work it took, the work a call handed
// it, a work a listed table names, a declared pool slot, and what a routine
// it reached by address wrote.
TEST_F(OverlayKitTest, AnUnstatedChangeNamesTheRegionItLiesIn) {
  constexpr uint32_t kTable = 0x801E4000, kGlobal = 0x800BE378;
  constexpr uint32_t kMain = 0x8011710C, kStates = 0x80125884;
  enum class way { took, handed, listed, declared_slot, by_address };
  const struct {
    const char* what;
    way how;
    const char* named;
  } cases[] = {
      {"taken", way::took, "0x800c40d0 in the 1444-byte pool slot 2 (0x800c40c8) that it took"},
      {"handed", way::handed,
       "0x800a3ca8 in the 72-byte pool slot 5 (0x800a3ca8) that func_8003187C answered"},
      {"listed", way::listed,
       "0x800c40d1 in the 1444-byte pool slot 2 (0x800c40c8), word 1 of the table 0x801e4000"
       " that also_writes_works_listed names"},
      {"a declared slot", way::declared_slot,
       "0x800c40d1 in also_writes_work(0x800c40d0), the 1444-byte pool slot 2"},
      {"by address", way::by_address,
       "0x800be378 in what St06_beast_release (0x80117784), reached by address, wrote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_also_writes();
    fill_pools_with_pattern();
    poke32(kAlloc1444, 0);
    also_writes(kAlloc1444, 4, port_test::unstated{"the case shows the taken work's bytes"});
    uint32_t address = kRelease;
    std::vector<port_test::expected_call> calls = {{"func_8003187C", {kWork}}};
    switch (c.how) {
      case way::took:
        release_does([this] {
          poke32(kAlloc1444, 0x80000000u >> 2);
          poke8(kNeighbour + 8, 0x11);
        });
        break;
      case way::handed:
        answer_import("func_8003187C", [this](const port_test::import_call&) {
          poke8(kEffect, 0x11);
          return kEffect;
        });
        break;
      case way::listed:
      case way::declared_slot:
        if (c.how == way::listed) {
          put_words(kTable, {0, kNeighbour});
          also_writes_works_listed(kTable, 2);
        } else {
          also_writes_work(kNeighbour + 8);
        }
        release_does([this] { poke8(kNeighbour + 9, uint8_t(~peek8(kNeighbour + 9))); });
        break;
      case way::by_address:
        // The beast's main runs its state routine from its table by +8:
        // here the release, reached by address.
        put_words(kStates, {kRelease, kRelease});
        poke8(kWork + 8, 1);
        also_writes(kWork + 8, 1, port_test::unstated{"the main's own bytes are not this case's"});
        release_does([this] { poke8(kGlobal, uint8_t(~peek8(kGlobal))); });
        address = kMain;
        calls = {{kRelease, {kWork}}};
        break;
    }
    EXPECT_NONFATAL_FAILURE(
        {
          expect_calls(calls);
          call(address, kWork);
          release_does([] {});
          release();
        },
        c.named);
    answer_import("func_8003187C", [](const port_test::import_call&) { return 0u; });
  }
  effects_not_stated("the case shows the messages");
}

// What the main functions a routine reached by address calls write is
// theirs, as for the routine under test: the real release, run for the
// beast's release reached through the main's table, sets its pending bit
// unreported; the work's flags byte is the case's to state.
TEST_F(OverlayKitTest, WhatAMainFunctionWritesForARoutineReachedByAddressIsItsOwn) {
  constexpr uint32_t kMain = 0x8011710C, kStates = 0x80125884;
  put_words(kStates, {kRelease, kRelease});
  poke32(kAlloc1444, 0x40000000);
  poke32(kPending1444, 0);
  poke8(kWork, 3);
  poke8(kWork + 8, 1);
  // The release's flags byte, and the main's three received-hit words.
  expect_effect(kWork, {{0, 1, 0}, {1112, 4, 0}, {1184, 4, 0}, {1200, 4, 0}});
  expect_calls({{kRelease, {kWork}}});
  call(kMain, kWork);
  EXPECT_EQ(peek32(kPending1444), 0x40000000u);
}

// The works a call takes (its allocation bit set) or is handed (a call's
// answer) are its outputs, and what it writes there is stated.
TEST_F(OverlayKitTest, AWorkTheCallTookOrWasHandedMayBeWritten) {
  also_writes(kAlloc1444, 4);  // the scripted allocation sets its bit
  release_does([this] {
    poke32(kAlloc1444, peek32(kAlloc1444) | (0x80000000u >> 2));
    poke32(kNeighbour + 8, 0);
  });
  expect_effect(kAlloc1444, 4, {{0, 4, 0x20000000}});
  expect_effect(kNeighbour, {{8, 4, 0}});
  release();

  fill_pools_with_pattern();
  answer_import("func_8003187C", [this](const port_test::import_call&) {
    poke32(kEffect + 8, 0);
    return kEffect;
  });
  expect_effect(kEffect, {{8, 4, 0}});
  release();
}

// A release clears byte +0 of the work it releases, and only that byte is
// the call's output.
TEST_F(OverlayKitTest, AReleasedWorksFlagsByteAloneMayBeWritten) {
  poke32(kAlloc1444, 0xF0000000);
  poke32(kPending1444, 0);
  poke8(kNeighbour, 3);
  also_writes(kPending1444, 4);  // the scripted release sets its bit
  release_does([this] {
    poke32(kPending1444, peek32(kPending1444) | (0x80000000u >> 2));
    poke8(kNeighbour, 0);
  });
  expect_effect(kPending1444, 4, {{0, 4, 0x20000000}});
  release();
  poke32(kPending1444, 0);
  release_does([this] {
    poke32(kPending1444, peek32(kPending1444) | (0x80000000u >> 2));
    poke8(kNeighbour + 1, 0x99);
  });
  expect_effect(kPending1444, 4, {{0, 4, 0x20000000}});
  EXPECT_NONFATAL_FAILURE(release(), "1444-byte pool slot 2 (0x800c40c8) +1: ");
}

TEST_F(OverlayKitTest, TheWorksOfAListedTableAreOutputsWhileTheTableNamesThem) {
  constexpr uint32_t kTable = 0x801E4000;
  put_words(kTable, {0, kNeighbour});
  also_writes_works_listed(kTable, 2);
  const uint32_t was = peek8(kNeighbour + 9);
  release_does([this] { poke8(kNeighbour + 9, peek8(kNeighbour + 9) + 1); });
  expect_effect(kNeighbour, {{9, 1, (was + 1) & 0xFF}});
  release();
  put_words(kTable, {0, 0});
  EXPECT_NONFATAL_FAILURE(release(), "1444-byte pool slot 2");
}

// The real release runs when the case scripts none: the work's flags byte
// and its pending bit, nothing else; what the release (a main function the
// routine calls) writes outside the pools is its own.
TEST_F(OverlayKitTest, TheRealReleaseWritesNothingOutsideItsWork) {
  poke32(kAlloc1444, 0x40000000);
  poke32(kPending1444, 0);
  poke8(kWork, 3);
  expect_effect(kWork, {{0, 1, 0}});
  release();
  EXPECT_EQ(peek32(kPending1444), 0x40000000u);
}

// ---- the guard of all memory -------------------------------------------------------

// A work a case keeps above the pools, in the overlays' window.
constexpr uint32_t kOutside = 0x800D4000;
constexpr uint32_t kScratch = 0x1F800100;

// A store 8 bytes before a work outside the pools fails, named by its
// address and its distance from the call's word; the declared work itself
// may be written.
TEST_F(OverlayKitTest, AStoreBeforeAWorkOutsideThePoolsFails) {
  declare_work(kOutside, 0x40);
  release_does([this] { poke32(kOutside - 8, 0x11223344); });
  expect_calls({{"func_8003187C", {kOutside}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kOutside), "0x800d3ff8..0x800d3ffb: ");
  release_does([this] { poke32(kOutside - 8, peek32(kOutside - 8) ^ 1); });
  expect_calls({{"func_8003187C", {kOutside}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kOutside), "(-8 from its word 0x800d4000)");
  release_does([this] { poke32(kOutside + 0x3C, 7); });
  expect_effect(kOutside, {{0x3C, 4, 7}});
  expect_calls({{"func_8003187C", {kOutside}}});
  call(kRelease, kOutside);
  release_does([this] { poke8(kOutside + 0x40, 7); });
  expect_calls({{"func_8003187C", {kOutside}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kOutside), "0x800d4040: ");
}

TEST_F(OverlayKitTest, AStoreIntoTheScratchpadOrAGlobalFailsUnlessDeclared) {
  release_does([this] { poke16(kScratch, 0xBEEF); });
  EXPECT_NONFATAL_FAILURE(release(), "0x1f800100..0x1f800101: ");
  release_does([this] { poke8(0x800BE378, peek8(0x800BE378) ^ 0x80); });
  EXPECT_NONFATAL_FAILURE(release(), "0x800be378: ");
  also_writes(0x800BE378, 1);
  expect_effect(0x800BE378, 1, {{0, 1, peek8(0x800BE378) ^ 0x80}});
  release();
}

// The stack below the callee's stack pointer is its frames'.
TEST_F(OverlayKitTest, TheStackBelowTheCalleeMayBeWritten) {
  release_does([this] { poke32(m()->globals[0] - 0x400, 0x12345678); });
  release();
}

// ---- whole effects ----------------------------------------------------------------

// A case states every byte the call changes in its work, with its value.
TEST_F(OverlayKitTest, TheWholeEffectOnAWorkIsStatedByteForByte) {
  release_does([this] {
    poke16(kWork + 0x10, 0x0140);
    poke8(kWork + 0x6C, 3);
  });
  expect_effect(kWork, {{0x10, 2, 0x0140}, {0x6C, 1, 3}});
  release();
  fill_pattern(kWork, 1444);
  expect_effect(kWork, {{0x10, 2, 0x0140}});
  EXPECT_NONFATAL_FAILURE(release(), "+108 (not a field)");
  fill_pattern(kWork, 1444);
  expect_effect(kWork, {{0x10, 2, 0x0141}, {0x6C, 1, 3}});
  EXPECT_NONFATAL_FAILURE(release(), "record at 0x800c3b24: +16 (field) 0x40, meant 0x41;");
}

// A change to the call's work that no statement covers fails at the next
// call (or the case's end); a whole-record check after the call states it.
TEST_F(OverlayKitTest, AChangeToTheWorkNoStatementCoversFails) {
  release_does([this] { poke8(kWork + 0x20, uint8_t(~peek8(kWork + 0x20))); });
  EXPECT_NONFATAL_FAILURE(
      {
        release();
        release_does([] {});
        release();
      },
      "effects_not_stated(reason)):\n  0x800c3b44");
  const std::vector<uint8_t> before = bytes(kWork, 1444);
  release_does([this] { poke8(kWork + 0x20, 0x5A); });
  release();
  EXPECT_TRUE(writes_only(kWork, before, {{0x20, 1, 0x5A}}));
  release_does([] {});
  release();
  effects_not_stated("the case states the release's call only");
  release_does([this] { poke8(kWork + 0x21, 0x5A); });
  release();
}

// ---- the calls a case expects ------------------------------------------------------

TEST_F(OverlayKitTest, TheExpectedCallsAreComparedByNameWordsAndOrder) {
  record({"func_8003187C"});
  expect_calls({{"func_8003187C", {kWork}}});
  call(kRelease, kWork);
  expect_calls({{"func_8003187C", {port_test::any_word}}});
  call(kRelease, kWork);
  expect_calls({{"func_8003187C", {kNeighbour}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork), "made other calls than the case expects");
  expect_calls({{"func_8003187C", {kWork}}, {"func_8003187C", {kWork}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork), "made other calls than the case expects");
  expect_calls({});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork), "-> func_8003187C(0x800c3b24");
  expect_calls({}, {"func_8003187C"});
  call(kRelease, kWork);
  // The expectation holds for one call: the next call's are not stated.
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork),
                          "made calls the case does not state");
}

// Where a case states no calls, a call that makes one fails, naming it
// with its words; a case whose calls are not its own to state says why.
TEST_F(OverlayKitTest, ACallTheCaseDoesNotStateFails) {
  record({"func_8003187C"});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork),
                          "made calls the case does not state (expect_calls; or"
                          " calls_not_stated(reason) for a case whose calls are not its to"
                          " state):\n    func_8003187C(0x800c3b24, 0x0, 0x0, 0x0)");
  calls_not_stated("the case shows the opt-out");
  call(kRelease, kWork);
}

// The words are compared in order: two swapped fail.
TEST_F(OverlayKitTest, SwappedWordsOfACallFail) {
  record({"func_8003187C"});
  expect_calls({{"func_8003187C", {kWork, 0}}});
  call(kRelease, kWork);
  expect_calls({{"func_8003187C", {0, kWork}}});
  EXPECT_NONFATAL_FAILURE(call(kRelease, kWork), "-> func_8003187C(0x800c3b24, 0x0)");
}

TEST_F(OverlayKitTest, ACallByAddressIsExpectedByItsAddress) {
  // The beast's main: state routine of the table 0x80125884 by byte +8.
  constexpr uint32_t kMain = 0x8011710C, kState = 0x801E0100;
  put_words(0x80125884, {kState, kState});
  poke8(kWork + 8, 1);
  effects_not_stated("the beast's main stands for any routine that calls by address");
  expect_calls({{kState, {kWork}}});
  call(kMain, kWork);
  expect_calls({{kState + 4, {kWork}}});
  EXPECT_NONFATAL_FAILURE(call(kMain, kWork), "call by address 0x801e0100");
}

// ---- the geometry stand-ins -----------------------------------------------------

constexpr uint32_t kA = 0x801E5000, kB = 0x801E5040, kOut = 0x801E5080;

// A quarter turn about z times a scale of y by a half, both ways round.
TEST_F(OverlayKitTest, MatrixProductsDependOnTheOrderOfTheirArguments) {
  put_matrix(kA, {0, -4096, 0, 4096, 0, 0, 0, 0, 4096});
  put_matrix(kB, {4096, 0, 0, 0, 2048, 0, 0, 0, 4096});
  geometry_call("MulMatrix0", {kA, kB, kOut});
  EXPECT_EQ(matrix(kOut), (std::vector<int32_t>{0, -2048, 0, 4096, 0, 0, 0, 0, 4096}));
  geometry_call("MulMatrix0", {kB, kA, kOut});
  EXPECT_EQ(matrix(kOut), (std::vector<int32_t>{0, -4096, 0, 2048, 0, 0, 0, 0, 4096}));
  geometry_call("MulMatrix", {kA, kB});
  EXPECT_EQ(matrix(kA), (std::vector<int32_t>{0, -2048, 0, 4096, 0, 0, 0, 0, 4096}));
}

TEST_F(OverlayKitTest, TheEngineSaturatesAProductPastSixteenBits) {
  put_matrix(kA, {32767, 32767, 0, 0, 4096, 0, 0, 0, 4096});
  put_matrix(kB, {32767, 0, 0, 32767, 4096, 0, 0, 0, 4096});
  geometry_call("MulMatrix0", {kA, kB, kOut});
  EXPECT_EQ(peek_s16(kOut), 32767);
}

TEST_F(OverlayKitTest, RotationsOfQuarterTurnsAreExact) {
  put_svector(kA, 0, 1024, 0);
  poke32(kOut + 20, 0x11111111);
  geometry_call("RotMatrixYXZ", {kA, kOut});
  EXPECT_EQ(matrix(kOut), (std::vector<int32_t>{0, 0, 4096, 0, 4096, 0, -4096, 0, 0}));
  EXPECT_EQ(peek32(kOut + 20), 0x11111111u) << "the translation is left";
  // Y then X: x by a quarter after y by a quarter.
  put_svector(kA, 1024, 1024, 0);
  geometry_call("RotMatrixYXZ", {kA, kOut});
  EXPECT_EQ(matrix(kOut), (std::vector<int32_t>{0, 4096, 0, 0, 0, -4096, -4096, 0, 0}));
  // X then Y for RotMatrix.
  geometry_call("RotMatrix", {kA, kOut});
  EXPECT_EQ(matrix(kOut), (std::vector<int32_t>{0, 0, 4096, 4096, 0, 0, 0, 4096, 0}));
}

TEST_F(OverlayKitTest, TheVectorProductsTakeTheMatrixTheyAreHanded) {
  put_matrix(kA, {0, 0, 4096, 0, 4096, 0, -4096, 0, 0});
  put_svector(kB, 100, -200, 300);
  geometry_call("ApplyMatrix", {kA, kB, kOut});
  expect_vector(kOut, 300, -200, -100);
  geometry_call("ApplyMatrixSV", {kA, kB, kOut});
  expect_svector(kOut, 300, -200, -100);
  put_vector(kB, 100000, -200, 300);
  geometry_call("ApplyMatrixLV", {kA, kB, kOut});
  expect_vector(kOut, 300, -200, -100000);
}

TEST_F(OverlayKitTest, ScaleMatrixScalesColumnJByFactorJ) {
  put_matrix(kA, {4096, 4096, 4096, 2048, 2048, 2048, 0, 0, 0});
  put_vector(kB, 4096, 2048, 1024);
  geometry_call("ScaleMatrix", {kA, kB});
  EXPECT_EQ(matrix(kA), (std::vector<int32_t>{4096, 2048, 1024, 2048, 1024, 512, 0, 0, 0}));
}

// Which side the library turns a matrix of unequal scales from is not the
// tests' to state: the stand-in refuses; a multiple of the identity turns
// alike from both sides.
TEST_F(OverlayKitTest, AnAxisTurnOfAnUnevenMatrixIsRefused) {
  put_matrix(kA, {2048, 0, 0, 0, 4096, 0, 0, 0, 4096});
  EXPECT_NONFATAL_FAILURE(geometry_call("RotMatrixY", {1024, kA}), "refuses RotMatrixY");
  put_matrix(kA, {2048, 0, 0, 0, 2048, 0, 0, 0, 2048});
  geometry_call("RotMatrixY", {1024, kA});
  EXPECT_EQ(matrix(kA), (std::vector<int32_t>{0, 0, 2048, 0, 2048, 0, -2048, 0, 0}));
}

TEST_F(OverlayKitTest, TheSineTableIsExactAtQuarterTurnsAndTakesTheCasesValues) {
  EXPECT_EQ(geometry_call("rsin", {1024}), 4096u);
  EXPECT_EQ(geometry_call("rcos", {2048}), uint32_t(-4096));
  EXPECT_EQ(geometry_call("rsin", {4096 + 3072}), uint32_t(-4096));
  geometry.sine(100, 611);
  EXPECT_EQ(geometry_call("rsin", {100}), 611u);
  EXPECT_EQ(geometry_call("ratan2", {0, uint32_t(-5)}), 2048u);
  EXPECT_EQ(geometry_call("ratan2", {7, 0}), 1024u);
}

// ---- the two patterns --------------------------------------------------------------

TEST_F(OverlayKitTest, TheBodyRunsOverThePatternAndItsComplement) {
  std::vector<uint32_t> seen;
  on_both_patterns([&] {
    seen.push_back(peek8(kNeighbour + 5));
    fill_pattern(kWork + 100, 4);
    EXPECT_TRUE(pattern_except(kWork + 100, 4, {}));
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], uint32_t(port_test::pattern_byte(2 * 1444 + 5)));
  EXPECT_EQ(seen[0] ^ seen[1], 0xFFu) << "every bit flipped";
  EXPECT_EQ(peek8(kNeighbour + 1), 66u) << "slot ids stay";
}

// A frame expected to change nothing passes when its call leaves the record
// and makes the calls stated, on both patterns; a byte it writes fails it.
TEST_F(OverlayKitTest, AFrameExpectedToChangeNothingFailsOnAnyWrite) {
  release_does([] {});
  int runs = 0;
  expect_unchanged(kWork, 1444, [&] { ++runs; }, {{"func_8003187C", {kWork}}},
                   [&] { call(kRelease, kWork); });
  EXPECT_EQ(runs, 2);
  release_does([this] { poke8(kWork + 700, uint8_t(peek8(kWork + 700) ^ 0x10)); });
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    expect_unchanged(kWork, 1444, {}, {{"func_8003187C", {kWork}}},
                     [&] { call(kRelease, kWork); });
  }
  ASSERT_EQ(failures.size(), 2) << "one on each pattern";
  for (int i = 0; i < failures.size(); ++i)
    EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find("+700 (not a field)"),
              std::string::npos);
}

}  // namespace

}  // namespace overlay_kit_test
