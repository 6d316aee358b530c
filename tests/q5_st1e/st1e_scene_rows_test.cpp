// Stage 1E's builds of small library routines at their own entries: the
// scene actors' animation starts, the 960-byte release and the event's step
// call.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_scene_rows_test {

using std::vector;

constexpr uint32_t kWork = 0x80144000;
constexpr uint32_t kEvent = port_test::kStageEventState;

// Each test gets a fresh pattern-filled work, so a test must poke the bytes its branch depends on
// before calling.
class St1eSceneRowsTest : public port_test::StageLibraryTest {
 protected:
  St1eSceneRowsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    declare_work(kWork, 960);  // the figure's 960-byte work
    load(&q5_st1e::kModule);
    for (const char* n : {"func_800322A8", "func_80031824"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
    // The fill runs to 1444 bytes, past the 960 declared as the work. It leaves step byte +10 at
    // 0xF9 (0xB3 + 70), so a start on step 0 has to be set up explicitly.
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, uint8_t(0xB3 + 7 * i));
  }
  // Gathers the work from each release call, so comparing with a one-element list checks the
  // number of calls as well as the argument.
  vector<uint32_t> args_of_release() const {
    vector<uint32_t> out;
    for (const auto& c : calls_of("func_80031824")) out.push_back(c.args[0]);
    return out;
  }
};

TEST_F(St1eSceneRowsTest, AnimationStartsRunOnceOnStep0WithTheirOwnAnimation) {
  const struct {
    uint32_t entry, animation;
  } rows[] = {{0x80101D44, 1}, {0x80101D90, 2}, {0x80101DDC, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.entry);
    import_calls.clear();
    // Step 0 is what lets the start happen; the call then moves it to 1, which is what blocks the
    // second call below.
    poke8(kWork + 10, 0);
    expect_calls({{"func_800322A8", {kWork, r.animation, 0}}});
    expect_effect(kWork, {{10, 1, 1}});
    call(r.entry, kWork);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    const port_test::import_call s = calls_of("func_800322A8")[0];
    EXPECT_EQ((vector<uint32_t>{s.args[0], s.args[1], s.args[2]}), (vector<uint32_t>{kWork, r.animation, 0}));
    EXPECT_EQ(peek8(kWork + 10), 1u);
    expect_calls({});
    expect_effect(kWork, {});
    call(r.entry, kWork);
    // The import log is not cleared between the two calls, so a count still at 1 shows that the
    // second started nothing.
    EXPECT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

TEST_F(St1eSceneRowsTest, ReleaseHandsTheWorkTo960BytePool) {
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(0x80101EA4, kWork);
  EXPECT_EQ(args_of_release(), vector<uint32_t>{kWork});
}

// The routine is reached through two reads: event +164 gives the record, and the record's second
// word gives the address to run with the event as argument.
TEST_F(St1eSceneRowsTest, StepCallRunsTheScriptRecordsRoutineUnlessTheCutIs255) {
  constexpr uint32_t kRecord = 0x80145000, kRoutine = 0x801E0100;
  poke32(kEvent + 164, kRecord);
  put_words(kRecord, {0x00000003, kRoutine});
  // The answer 0x77 is distinctive, so getting it back from the entry shows that the routine's own
  // result is passed on.
  by_address = [](const port_test::address_call&) { return 0x77u; };
  poke8(kEvent + 8, 4);
  expect_calls({{kRoutine, {kEvent}}});
  expect_effect(kEvent, 168, {});
  EXPECT_EQ(call(0x80101118, kEvent), 0x77u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args[0], kEvent);
  // Dropping the first call's entry lets the empty check at the end speak for cut 255 alone.
  address_calls.clear();
  poke8(kEvent + 8, 255);
  expect_calls({});
  expect_effect(kEvent, 168, {});
  call(0x80101118, kEvent);
  EXPECT_TRUE(address_calls.empty());
}

}  // namespace st1e_scene_rows_test
