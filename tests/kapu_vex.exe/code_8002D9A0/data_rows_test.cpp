// Data-item rows: the locator's reference (header, count, the two addresses
// in KSEG0 whatever their top byte), and the 8- and 16-byte row copies with
// exactly the bytes they name.
#include <gtest/gtest.h>

#include "tests/support/game_harness.h"

namespace data_rows_test {

namespace {

// Argument order differs by direction: the getters take destination, table, row, and the putters
// take table, row, source.
constexpr uint32_t kLocateAt = 0x8002DC84;
constexpr uint32_t kRowGetAt = 0x8002DD1C;
constexpr uint32_t kRowPutAt = 0x8002DE04;
constexpr uint32_t kHeadGetAt = 0x8002DD68;
constexpr uint32_t kTailGetAt = 0x8002DDA0;
constexpr uint32_t kHeadPutAt = 0x8002DE20;
constexpr uint32_t kTailPutAt = 0x8002DE34;

constexpr uint32_t kItem = 0x80120000;
constexpr uint32_t kEntry = 0x80121000;
constexpr uint32_t kRef = 0x80130000;
constexpr uint32_t kTable = 0x80140000;
constexpr uint32_t kBuf = 0x80150000;

class DataRowsTest : public port_test::GameTest {};

// The item holds entry addresses from +24, one word for each value of the third argument. An entry
// is a header word, as many extra words as the header's low byte says, then 8-byte rows.
TEST_F(DataRowsTest, LocatorFillsTheReferenceFromTheEntrysRow) {
  struct row_case {
    const char* name;
    uint32_t header;      // low byte: words before the rows
    uint32_t c, d;
    uint32_t row_at;      // where row d's two words lie
    uint32_t first, second;
    uint32_t count, table, other;
  };
  // Row d starts at 4 + 4 * n + 8 * d: with n 3 and d 2 that is 4 + 12 + 16. The count is the top
  // byte of the second word, unsigned, so 0xFF00ABCD gives 255 and the address 0x8000ABCD from its
  // low 24 bits.
  const row_case cases[] = {
      {"header low byte 0: row 0 right after the header", 0x12345600, 2, 0, kEntry + 4,
       0x00123456, 0x07654321, 7, 0x80123456, 0x80654321},
      {"top byte of the table word is dropped", 0xAB000003, 0, 2, kEntry + 4 + 12 + 16,
       0xFF123456, 0xFF00ABCD, 255, 0x80123456, 0x8000ABCD},
      {"addresses gain KSEG0 over any top byte", 0x00000001, 5, 1, kEntry + 4 + 4 + 8,
       0xA0123456, 0x80A00010, 0x80, 0x80123456, 0x80A00010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A wrong row offset would read 0xEE bytes and so give a wrong count and addresses.
    fill(kEntry, 0x100, 0xEE);
    fill(kRef, 16, 0xCC);
    poke32(kItem + 24 + 4 * c.c, kEntry);
    poke32(kEntry, c.header);
    put_words(c.row_at, {c.first, c.second});
    // The guard names the only range the call may change, so all of the setup has to be written
    // before it.
    auto g = guard({{kRef, 16}});
    call(kLocateAt, kRef, kItem, c.c, c.d);
    EXPECT_TRUE(g.intact());
    // The first word is the whole header, not just its low byte.
    EXPECT_EQ(words(kRef, 4), (std::vector<uint32_t>{c.header, c.count, c.table, c.other}));
  }
}

// Rows are 8 bytes, so row 3 lies at +24 and row 5 at +40. The fetched row and the stored row use
// different data, so one copy cannot pass on the other's leftovers.
TEST_F(DataRowsTest, EightByteRowsCopyBothWays) {
  put_words(kTable + 8 * 3, {0x11111111, 0x22222222});
  put_words(kBuf + 0x40, {0x33333333, 0x44444444});
  {
    auto g = guard({{kBuf, 8}});
    call(kRowGetAt, kBuf, kTable, 3);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(words(kBuf, 2), (std::vector<uint32_t>{0x11111111, 0x22222222}));
  }
  // Only row 5 may change; a longer copy would spill into row 6 and break the guard.
  auto g = guard({{kTable + 8 * 5, 8}});
  call(kRowPutAt, kTable, 5, kBuf + 0x40);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(words(kTable + 40, 2), (std::vector<uint32_t>{0x33333333, 0x44444444}));
}

// In a 16-byte row the head is the first word and the tail the other three, from +4. The buffer
// holds just the part asked for, so a tail starts at offset 0 of its buffer.
TEST_F(DataRowsTest, SixteenByteRowsCopyHeadAndTail) {
  put_words(kTable + 16 * 2, {0xA0A0A0A0, 0xB1B1B1B1, 0xC2C2C2C2, 0xD3D3D3D3});
  {
    auto g = guard({{kBuf, 4}});
    call(kHeadGetAt, kBuf, kTable, 2);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(peek32(kBuf), 0xA0A0A0A0u);
  }
  {
    // Exactly 12 bytes: a getter that copied the full row would write a fourth word.
    auto g = guard({{kBuf + 0x20, 12}});
    call(kTailGetAt, kBuf + 0x20, kTable, 2);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(words(kBuf + 0x20, 3), (std::vector<uint32_t>{0xB1B1B1B1, 0xC2C2C2C2, 0xD3D3D3D3}));
  }
  {
    // Getting the tail and putting it back leaves the row unchanged.
    auto g = guard({{kTable + 32, 16}});
    // Relies on the tail fetched just above still being in the buffer at +0x20.
    call(kTailPutAt, kTable, 2, kBuf + 0x20);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(words(kTable + 32, 4),
              (std::vector<uint32_t>{0xA0A0A0A0, 0xB1B1B1B1, 0xC2C2C2C2, 0xD3D3D3D3}));
  }
  put_words(kBuf + 0x40, {0x01020304, 0x05060708, 0x090A0B0C});
  {
    // Row 7 starts at 16 * 7 = 112. The guard begins 4 bytes later, so the tail's putter must
    // leave the head alone.
    auto g = guard({{kTable + 16 * 7 + 4, 12}});
    call(kTailPutAt, kTable, 7, kBuf + 0x40);
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(words(kTable + 16 * 7 + 4, 3),
              (std::vector<uint32_t>{0x01020304, 0x05060708, 0x090A0B0C}));
  }
  // The opposite case: the head's putter may write one word and must not touch the tail stored
  // just before.
  auto g = guard({{kTable + 16 * 7, 4}});
  call(kHeadPutAt, kTable, 7, kBuf + 0x40);
  EXPECT_TRUE(g.intact());
  EXPECT_EQ(peek32(kTable + 16 * 7), 0x01020304u);
}

}  // namespace

}  // namespace data_rows_test
