// The CD request queue: what each queue routine writes, the replacement of
// a pending stop or seek, the removal of the head, the waits, and a full
// queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/base/log.h"
#include "tests/kapu_vex.exe/main/cd_test_fixture.h"

namespace cd_test {
namespace cd_queue_test {

namespace {

// Stands in words a routine must leave alone: if it is still there after the call, the word was
// not written.
constexpr uint32_t kGarbage = 0xEEEEEEEE;
// Lies within the 64 guard bytes that the full-queue test lays behind the 16 slots, so a write
// past the last slot shows up here.
constexpr uint32_t kPoolAfterQueue = 0x800A3B40;  // the 72-byte object pool

// The helpers split the queue's state: garbage_queue fills the slots but leaves the write pointer
// alone, seed writes requests and sets the pointer, and pending reads back what lies between the
// first slot and the pointer.
class CdQueueTest : public CdTest {
 protected:
  // The 16 slots full of garbage but for their command words (all empty).
  void garbage_queue() {
    // A zero command word marks a slot as empty, whatever its other three words hold.
    for (uint32_t i = 0; i < 16; ++i) put_words(kQueue + 16 * i, {0, kGarbage, kGarbage, kGarbage});
  }
  // Requests written straight into the queue, from the head on.
  void seed(std::initializer_list<std::vector<uint32_t>> requests) {
    // The slot after the last seeded request is not cleared here, so a test must have zeroed its
    // command word first to have a sentinel.
    uint32_t at = kQueue;
    for (const std::vector<uint32_t>& r : requests) {
      for (size_t i = 0; i < 4; ++i) poke32(at + 4 * uint32_t(i), r[i]);
      at += 16;
    }
    // The write pointer is the address of the next free slot: after two requests it is kQueue +
    // 32.
    poke32(kQueueWritePtr, at);
  }
  // Goes by the write pointer and not by the sentinel, so a wrong sentinel does not show in the
  // result and has to be checked on its own.
  std::vector<std::vector<uint32_t>> pending() {
    std::vector<std::vector<uint32_t>> out;
    for (uint32_t at = kQueue; at < peek32(kQueueWritePtr); at += 16) out.push_back(words(at, 4));
    return out;
  }
};

TEST_F(CdQueueTest, InitEmptiesTheQueue) {
  for (uint32_t i = 0; i < 16; ++i) put_words(kQueue + 16 * i, {6, 1, 2, 3});
  // Both pointers start out wrong, so the checks below pass only if the init sets each of them.
  put_words(kQueueHead, {0});
  put_words(kQueueWritePtr, {0x800A3AA0});
  call(kCdInitAt);
  // Only the command word is cleared: {6, 1, 2, 3} becomes {0, 1, 2, 3}.
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(command(i), (std::vector<uint32_t>{0, 1, 2, 3})) << i;
  EXPECT_EQ(peek32(kQueueHead), kQueue);
  EXPECT_EQ(peek32(kQueueWritePtr), kQueue);
}

// Each routine writes its command and the words it uses; the slot's other
// words keep what an earlier request left there.
TEST_F(CdQueueTest, EachRoutineWritesOnlyTheWordsItsCommandUses) {
  // Gives file 2 the start sector 5000, which the seek-to-file case expects in its third word.
  file(2, 5000, 4096, 0);
  struct test_case {
    const char* routine;
    uint32_t at;
    std::vector<uint32_t> args;
    std::vector<uint32_t> slot;
  };
  const test_case cases[] = {
      {"Cd_read_comb", kCdReadCombAt, {12}, {6, 12, kGarbage, kGarbage}},
      {"Cd_req_read", kCdReqReadAt, {3, 0x80120000}, {1, 3, 0x80120000, kGarbage}},
      {"func_8001D494 stop", kCdSubAt, {0, 1, 0}, {2, 0, 1, 0}},
      {"func_8001D494 other", kCdSubAt, {5, 3, 7}, {2, 5, 3, 7}},
      {"Cd_req_xa", kCdReqXaAt, {9, 0x02000010}, {4, 9, 0x02000010, kGarbage}},
      {"Cd_request_cmd7", kCdRequestSeekAt, {1234}, {7, kGarbage, 1234, kGarbage}},
      {"Cd_req_seek_file", kCdReqSeekFileAt, {2}, {7, kGarbage, 5000, kGarbage}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.routine);
    garbage_queue();
    // With a request of another kind at the head there is nothing to replace, so the routine under
    // test has to write slot 1.
    seed({{6, 40, kGarbage, kGarbage}});
    if (c.args.size() == 1) call(c.at, c.args[0]);
    if (c.args.size() == 2) call(c.at, c.args[0], c.args[1]);
    if (c.args.size() == 3) call(c.at, c.args[0], c.args[1], c.args[2]);
    EXPECT_EQ(command(1), c.slot);
    EXPECT_EQ(command(0), (std::vector<uint32_t>{6, 40, kGarbage, kGarbage}));
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0, kGarbage, kGarbage, kGarbage}));
    // One seeded and one appended request, 16 bytes each.
    EXPECT_EQ(peek32(kQueueWritePtr), kQueue + 32);
  }
}

// The search for a request to replace begins behind the head. A seek matches command 7, a stop
// matches command 2 with a second argument of 1. The match is taken out, the later requests close
// the gap, and the new request goes to the end.
TEST_F(CdQueueTest, AStopOrSeekReplacesThePendingOneButNeverTheHead) {
  struct test_case {
    const char* what;
    std::vector<std::vector<uint32_t>> before;
    uint32_t at;
    std::vector<uint32_t> args;
    std::vector<std::vector<uint32_t>> after;
  };
  // In the case with the vacated slot, {6, 9, 0, 0} moves from slot 2 to slot 1 and only the
  // command word of slot 2 needs clearing. The seek then writes 7 and 555 there and leaves the 9,
  // which gives {7, 9, 555, 0}.
  const test_case cases[] = {
      {"two seeks behind a read leave the second",
       {{6, 1, 0, 0}, {7, 0, 100, 0}},
       kCdRequestSeekAt,
       {200},
       {{6, 1, 0, 0}, {7, 0, 200, 0}}},
      {"a stop at the head gets a second stop behind it",
       {{2, 0, 1, 0}},
       kCdSubAt,
       {0, 1, 0},
       {{2, 0, 1, 0}, {2, 0, 1, 0}}},
      {"a seek at the head stays",
       {{7, 0, 100, 0}},
       kCdRequestSeekAt,
       {300},
       {{7, 0, 100, 0}, {7, 0, 300, 0}}},
      {"a sub-command other than 1 removes nothing",
       {{6, 1, 0, 0}, {2, 0, 1, 0}},
       kCdSubAt,
       {0, 3, 0},
       {{6, 1, 0, 0}, {2, 0, 1, 0}, {2, 0, 3, 0}}},
      {"a pending stop moves to the end, later requests move down",
       {{6, 1, 0, 0}, {2, 0, 1, 0}, {1, 4, 0x80120000, 0}, {6, 5, 0, 0}},
       kCdSubAt,
       {0, 1, 0},
       {{6, 1, 0, 0}, {1, 4, 0x80120000, 0}, {6, 5, 0, 0}, {2, 0, 1, 0}}},
      {"a pending seek moves to the end (its a word is what the vacated slot held)",
       {{1, 3, 0x80120000, 0}, {7, 0, 100, 0}, {6, 9, 0, 0}},
       kCdRequestSeekAt,
       {555},
       {{1, 3, 0x80120000, 0}, {6, 9, 0, 0}, {7, 9, 555, 0}}},
      {"a stop with b = 1 is not a seek",
       {{6, 1, 0, 0}, {2, 0, 1, 0}},
       kCdRequestSeekAt,
       {77},
       {{6, 1, 0, 0}, {2, 0, 1, 0}, {7, 0, 77, 0}}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    garbage_queue();
    // The expected rows have zeros in the words a routine does not write, so the slots must start
    // as zeros.
    for (size_t i = 0; i < 16; ++i) put_words(kQueue + 16 * uint32_t(i), {0, 0, 0, 0});
    uint32_t at = kQueue;
    for (const std::vector<uint32_t>& r : c.before) {
      put_words(at, {r[0], r[1], r[2], r[3]});
      at += 16;
    }
    poke32(kQueueWritePtr, at);
    if (c.args.size() == 1) call(c.at, c.args[0]);
    if (c.args.size() == 3) call(c.at, c.args[0], c.args[1], c.args[2]);
    EXPECT_EQ(pending(), c.after);
    EXPECT_EQ(words(peek32(kQueueWritePtr), 1), std::vector<uint32_t>{0}) << "the sentinel";
  }
}

TEST_F(CdQueueTest, PopMovesEveryRequestDownToTheSentinel) {
  garbage_queue();
  seed({{6, 1, 2, 3}, {1, 4, 5, 6}, {7, 7, 8, 9}});
  // Both state words start non-zero, so that the pop's reset of them can be seen.
  poke32(kHandlerState, 3);
  poke32(kSecondState, 1);
  // The guarded range is the three requests and their sentinel; a pop that moved more than these
  // would touch the guard bytes.
  port_test::guard_bytes g = guard({{kQueue, 16 * 4}}, 16);
  call(kCdReqPopAt);
  EXPECT_EQ(pending(), (std::vector<std::vector<uint32_t>>{{1, 4, 5, 6}, {7, 7, 8, 9}}));
  EXPECT_EQ(command(2)[0], 0u);
  EXPECT_EQ(command(3)[0], 0u);
  EXPECT_EQ(peek32(kHandlerState), 0u);
  EXPECT_EQ(peek32(kSecondState), 0u);
  EXPECT_TRUE(g.intact());

  // A full queue pops down to its last slot, the sentinel, and no further.
  garbage_queue();
  // Fifteen requests are a full queue, as slot 15 must keep its zero command. After the pop the
  // request numbered 14 sits in slot 13 and the sentinel in slot 14.
  for (uint32_t i = 0; i < 15; ++i) put_words(kQueue + 16 * i, {6, i, 0, 0});
  poke32(kQueueWritePtr, kQueue + 15 * 16);
  port_test::guard_bytes pool = guard({{kQueue, 256}}, 64);
  call(kCdReqPopAt);
  EXPECT_EQ(pending().size(), 14u);
  EXPECT_EQ(command(13), (std::vector<uint32_t>{6, 14, 0, 0}));
  EXPECT_EQ(command(14)[0], 0u);
  EXPECT_TRUE(pool.intact());
}

TEST_F(CdQueueTest, WaitsReturnAtOnceOnAnEmptyQueueAndSleepUntilItDrains) {
  // The waits put the sleep state and the frame count into the record this word points to, where
  // the callback below checks them.
  poke32(0x801F8300, 0x801F8180);  // the current task: slot 1
  for (uint32_t at : {kCdReadSyncAt, kCdReadWaitAt}) {
    SCOPED_TRACE(at == kCdReadSyncAt ? "Cd_read_sync" : "Cd_read_wait");
    import_calls.clear();
    call(at);
    EXPECT_TRUE(import_calls.empty()) << "no sleep on an empty queue";
    EXPECT_EQ(call(kCdReadSync2At), 0u);

    seed({{6, 1, 0, 0}, {1, 2, 0x80120000, 0}});
    // Reports 1 while requests are pending and takes none of them out.
    EXPECT_EQ(call(kCdReadSync2At), 1u);
    int frames = 0;
    // Runs at each switch away from the sleeping task. The first frame pops nothing, the second
    // leaves one request and the third leaves none, so the wait must sleep exactly three times.
    answer_change_th(5, [&](uint32_t handle) {
      EXPECT_EQ(handle, 0xFF000000u);
      EXPECT_EQ(peek16(0x801F8180), 1u);      // sleeping
      EXPECT_EQ(peek16(0x801F8182), 1u);      // one frame
      // The driver finishes a request in the second and third frames.
      if (++frames >= 2) port::call_address(m(), kCdReqPopAt);
    });
    call(at);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(queue_empty());
  }
}

// MENDED behaviour: a 16th request would have overwritten the sentinel and
// the object pool behind the queue; it is dropped with a log line.
TEST_F(CdQueueTest, AFullQueueDropsTheRequestAndKeepsTheSentinel) {
  file(2, 5000, 4096, 0);
  // Clip id 0 takes entry 0 of every table: file 40, and the clip whose words are 0x01000010 and
  // 0x20. The two routines that take an id resolve it through these.
  put_words(0x80088F9C, {0x80120000});  // clip tables for func_8001D58C
  put_words(0x80088EF8, {0x80120100});
  put_words(0x80120000, {40});
  put_words(0x80120100, {0x80120200});
  put_words(0x80120200, {0x01000010, 0x20});
  struct test_case {
    const char* routine;
    uint32_t at;
    std::vector<uint32_t> args;
    int command;
  };
  // The pending requests are all command 6, so the seeks find none to replace and need a new slot
  // like the others.
  const test_case cases[] = {
      {"Cd_read_comb", kCdReadCombAt, {12}, 6},
      {"Cd_req_read", kCdReqReadAt, {3, 0x80120000}, 1},
      {"func_8001D494", kCdSubAt, {0, 3, 0}, 2},
      {"Cd_req_xa", kCdReqXaAt, {9, 0x02000010}, 4},
      {"func_8001D58C", kCdReqXaIdAt, {0x00000000}, 4},
      {"Cd_request_cmd7", kCdRequestSeekAt, {1234}, 7},
      {"Cd_req_seek_file", kCdReqSeekFileAt, {2}, 7},
      {"func_8001D648", kCdSeekIdAt, {0x00000000}, 7},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.routine);
    port::log_reset_for_tests();
    for (uint32_t i = 0; i < 15; ++i) put_words(kQueue + 16 * i, {6, 100 + i, 0, 0});
    put_words(kQueue + 15 * 16, {0, kGarbage, kGarbage, kGarbage});
    // The write pointer stands on the sentinel itself: one more request would put a command there
    // and leave no zero to stop the pop.
    poke32(kQueueWritePtr, kQueue + 15 * 16);
    std::vector<uint8_t> before = bytes(kQueue, 256);
    // The fill byte is given here because the check of the pool's first word below compares with
    // it.
    port_test::guard_bytes g = guard({{kQueue, 256}}, 64, 0x5C);
    testing::internal::CaptureStderr();
    if (c.args.size() == 1) call(c.at, c.args[0]);
    if (c.args.size() == 2) call(c.at, c.args[0], c.args[1]);
    if (c.args.size() == 3) call(c.at, c.args[0], c.args[1], c.args[2]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "port: CD: request queue full, command " + std::to_string(c.command) + " dropped\n");
    // The garbage behind the sentinel's command word must survive too: a dropped request leaves no
    // partly written slot.
    EXPECT_EQ(bytes(kQueue, 256), before);
    EXPECT_EQ(peek32(kQueueWritePtr), kQueue + 15 * 16);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek32(kPoolAfterQueue), 0x5C5C5C5Cu);
  }
  // A replacing routine with its pending twin in the queue still fits.
  put_words(kQueue + 16, {7, 0, 1, 0});
  // The pending seek in slot 1 goes first, and slots 2 to 14 move down by one. That frees slot 14,
  // which still holds 114 from its old request, so the new seek reads {7, 114, 999, 0} and the
  // write pointer ends where it was. Testing for a full queue before the removal would drop this
  // request.
  call(kCdRequestSeekAt, 999);
  EXPECT_EQ(command(14), (std::vector<uint32_t>{7, 114, 999, 0}));
  EXPECT_EQ(peek32(kQueueWritePtr), kQueue + 15 * 16);
}

}  // namespace

}  // namespace cd_queue_test
}  // namespace cd_test
