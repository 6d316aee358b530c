// The boot executable's request queue.
#include <vector>

#include "src/boot/boot.h"
#include "tests/boot/boot_fixture.h"

namespace requests_test {

using namespace boot_test;

namespace {

class RequestsTest : public BootTest {
 protected:

  // Entry i: kind, a = 0x100 + i, b = 0x200 + i, c = 0x300 + i, spare 0xEEEE.
  void seed_queue(const std::vector<uint32_t>& kinds, uint32_t write) {
    for (uint32_t i = 0; i < 17; ++i) {
      uint32_t e = kQueue + 16 * i;
      poke32(e, i < kinds.size() ? kinds[i] : 0);
      poke32(e + 4, 0x100 + i);
      poke32(e + 8, 0x200 + i);
      poke16(e + 12, 0x300 + i);
      poke16(e + 14, 0xEEEE);
    }
    poke32(kQueueRead, kQueue);
    poke32(kQueueWrite, write);
    fill(kMovieState, 8, 0x77);
  }
  // The kind and a of each of the first `n` entries.
  std::vector<uint32_t> kinds_and_a(uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) {
      out.push_back(peek32(kQueue + 16 * i));
      out.push_back(peek32(kQueue + 16 * i + 4));
    }
    return out;
  }
};

TEST_F(RequestsTest, PushAppendsAMovieRequest) {
  seed_queue({5}, kQueue + 16);
  boot::Boot_request_push(m(), 208, 145, 0x2008);
  EXPECT_EQ(peek32(kQueue + 16), 5u);
  EXPECT_EQ(peek32(kQueue + 20), 208u);
  EXPECT_EQ(peek32(kQueue + 24), 145u);
  EXPECT_EQ(peek16(kQueue + 28), 0x2008u);
  EXPECT_EQ(peek16(kQueue + 30), 0xEEEEu);  // the spare bytes stay
  EXPECT_EQ(peek32(kQueueWrite), kQueue + 32);
  EXPECT_EQ(peek32(kQueue + 4), 0x100u);  // the entry before is untouched

  // The executable does not check the queue's end: a seventeenth entry
  // lands behind the sixteen.
  seed_queue({}, kQueue + 256);
  boot::Boot_request_push(m(), 1, 2, 3);
  EXPECT_EQ(peek32(kQueue + 256), 5u);
  EXPECT_EQ(peek32(kQueueWrite), kQueue + 272);
}

TEST_F(RequestsTest, PopMovesTheEntriesBehindTheFrontDown) {
  struct {
    const char* name;
    std::vector<uint32_t> kinds;
    std::vector<uint32_t> after;  // kind and a of the first five entries
  } cases[] = {
      {"one request", {5},
       {0, 0x101, 0, 0x101, 0, 0x102, 0, 0x103, 0, 0x104}},
      {"two requests", {5, 5},
       {5, 0x101, 0, 0x102, 0, 0x102, 0, 0x103, 0, 0x104}},
      {"through the first empty entry only", {5, 5, 5, 0, 5},
       {5, 0x101, 5, 0x102, 0, 0x103, 0, 0x103, 5, 0x104}},
      {"an empty front entry clears the second entry's kind", {0, 5, 5},
       {0, 0x100, 0, 0x101, 5, 0x102, 0, 0x103, 0, 0x104}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed_queue(c.kinds, kQueue + 16 * uint32_t(c.kinds.size()));
    boot::Boot_request_pop(m());
    EXPECT_EQ(kinds_and_a(5), c.after);
    EXPECT_EQ(peek32(kQueueWrite), kQueue + 16 * uint32_t(c.kinds.size()) - 16);
    EXPECT_EQ(bytes(kMovieState, 8), std::vector<uint8_t>(8, 0));
  }
  // A moved entry comes whole: b, c and the spare bytes too.
  seed_queue({5, 5}, kQueue + 32);
  boot::Boot_request_pop(m());
  EXPECT_EQ(peek32(kQueue + 8), 0x201u);
  EXPECT_EQ(peek16(kQueue + 12), 0x301u);
}

}  // namespace

}  // namespace requests_test
