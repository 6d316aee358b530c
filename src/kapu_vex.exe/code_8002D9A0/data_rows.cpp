// Rows of loaded data items: the locator that finds an entry's row and the
// address of the table it points to, and the copies of 8-byte rows and of
// the head and tail of 16-byte rows between a table and the caller's memory.
// No index is checked against any count.
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Data item: entry c's address at +24 + 4 c.
constexpr uint32_t kItemEntries = 24;
// Entry: a header word whose low byte counts the words before the rows;
// row d's two words follow them, 8 bytes per row.
constexpr uint32_t kEntryHeaderWords = 0xFF;
constexpr uint32_t kRowSize = 8;
constexpr uint32_t kRowTableWord = 4;   // from the header: bits 0-23 the table
constexpr uint32_t kRowSecondWord = 8;  // bits 24-31 a count, 0-23 a second address
constexpr uint32_t kRowAddressBits = 0x00FFFFFF;
constexpr uint32_t kRowCountShift = 24;
constexpr uint32_t kKseg0 = 0x80000000;

// Item_row_ref (16 bytes, the caller's).
constexpr port::field<uint32_t> kRefHeader{0};
constexpr port::field<uint32_t> kRefCount{4};
constexpr port::field<uint32_t> kRefTable{8};
constexpr port::field<uint32_t> kRefSecond{12};

// 16-byte rows: a head word and a 12-byte tail.
constexpr uint32_t kRow16Size = 16;
constexpr uint32_t kRow16Tail = 4;

}  // namespace

// Fills the row reference `ref` from row d of entry c of the data item:
// the entry header, the row's count and its two addresses in KSEG0.
uint32_t func_8002DC84(module_instance* m, uint32_t ref, uint32_t item, uint32_t c, uint32_t d) {
  fn_frame f(m);
  uint32_t entry = load_u32(m, item + kItemEntries + 4 * c);
  uint32_t header = load_u32(m, entry);
  guest_rec r{m, ref};
  r.set(kRefHeader, header);
  uint32_t row = entry + kRowSize * d + 4 * (header & kEntryHeaderWords);
  uint32_t second = load_u32(m, row + kRowSecondWord);
  r.set(kRefCount, second >> kRowCountShift);
  r.set(kRefTable, (load_u32(m, row + kRowTableWord) & kRowAddressBits) | kKseg0);
  r.set(kRefSecond, (second & kRowAddressBits) | kKseg0);
  return 0;
}

// Copies 8-byte row k of the table to dst.
uint32_t func_8002DD1C(module_instance* m, uint32_t dst, uint32_t table, uint32_t k) {
  fn_frame f(m);
  uint32_t row = table + kRowSize * k;
  store_u32(m, dst, load_u32(m, row));
  store_u32(m, dst + 4, load_u32(m, row + 4));
  return 0;
}

// Copies the head word of 16-byte row k to dst.
uint32_t Row16_head_get(module_instance* m, uint32_t dst, uint32_t table, uint32_t k) {
  fn_frame f(m);
  store_u32(m, dst, load_u32(m, table + kRow16Size * k));
  return 0;
}

// Copies the 12-byte tail of 16-byte row k to dst (its last word first).
uint32_t Row16_tail_get(module_instance* m, uint32_t dst, uint32_t table, uint32_t k) {
  fn_frame f(m);
  uint32_t tail = table + kRow16Size * k + kRow16Tail;
  store_u32(m, dst + 8, load_u32(m, tail + 8));
  store_u32(m, dst, load_u32(m, tail));
  store_u32(m, dst + 4, load_u32(m, tail + 4));
  return 0;
}

// Writes 8 bytes from src into 8-byte row k of the table.
uint32_t func_8002DE04(module_instance* m, uint32_t table, uint32_t k, uint32_t src) {
  fn_frame f(m);
  uint32_t row = table + kRowSize * k;
  store_u32(m, row, load_u32(m, src));
  store_u32(m, row + 4, load_u32(m, src + 4));
  return 0;
}

// Writes the word at src into the head of 16-byte row k.
uint32_t Row16_head_put(module_instance* m, uint32_t table, uint32_t k, uint32_t src) {
  fn_frame f(m);
  store_u32(m, table + kRow16Size * k, load_u32(m, src));
  return 0;
}

// Writes the 12 bytes at src into the tail of 16-byte row k.
uint32_t Row16_tail_put(module_instance* m, uint32_t table, uint32_t k, uint32_t src) {
  fn_frame f(m);
  uint32_t tail = table + kRow16Size * k + kRow16Tail;
  for (uint32_t w = 0; w < 12; w += 4) store_u32(m, tail + w, load_u32(m, src + w));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(data_rows,
    PORT_FN(0x8002DC84, func_8002DC84),
    PORT_FN(0x8002DD1C, func_8002DD1C),
    PORT_FN(0x8002DD68, Row16_head_get),
    PORT_FN(0x8002DDA0, Row16_tail_get),
    PORT_FN(0x8002DE04, func_8002DE04),
    PORT_FN(0x8002DE20, Row16_head_put),
    PORT_FN(0x8002DE34, Row16_tail_put))
