/*
 * Sets up the memory a drawing routine expects and answers the library calls it makes. The
 * constructor links the ordering table, points the allocator at the primitive area and scripts the
 * packet builders; after the routine has run, ot_packets follows the links that it left.
 */
#include "tests/support/frame_kit.h"

namespace port_test {

FrameTest::FrameTest() {
  poke32(kCurBufferEnv, kBufferEnv);
  poke8(kBufferNumber, 0);
  poke32(ot_entry(0), 0x00FFFFFF);
  for (uint32_t k = 1; k < 8; ++k) poke32(ot_entry(k), ot_entry(k - 1) & 0x00FFFFFF);
  poke32(kPrimNext, kPrimArea);
  // The executable's table of the four 128 KiB primitive areas: here all
  // four are the one area.
  for (uint32_t i = 0; i < 4; ++i) poke32(kPrimAreaTable + 4 * i, kPrimArea);

  answer_import("GetTPage", [](const import_call& c) {
    return (c.args[0] & 3) << 7 | (c.args[1] & 3) << 5 | (c.args[3] & 0x100) >> 4 |
           (c.args[2] & 0x3FF) >> 6;
  });
  answer_import("SetDrawMode", [this](const import_call& c) {
    poke8(c.args[0] + 3, 2);
    poke32(c.args[0] + 4, mode_word(c.args[3]));
    poke32(c.args[0] + 8, 0);
    return 0u;
  });
  answer_import("SetDrawArea", [this](const import_call& c) {
    port::guest_rec r = rec(c.args[1]);
    int32_t x = r.get(port::field<int16_t>{0}), y = r.get(port::field<int16_t>{2});
    int32_t w = r.get(port::field<int16_t>{4}), h = r.get(port::field<int16_t>{6});
    poke8(c.args[0] + 3, 2);
    poke32(c.args[0] + 4, area_top_left(x, y));
    poke32(c.args[0] + 8, area_bottom_right(x, y, w, h));
    return 0u;
  });
  answer_import("rand", [this](const import_call&) {
    if (rand_values.empty()) {
      ADD_FAILURE() << "rand called past its script";
      return 0u;
    }
    uint32_t v = rand_values.front();
    rand_values.pop_front();
    return v;
  });
}

std::vector<uint32_t> FrameTest::ot_packets(uint32_t k) {
  // An entry's own packets end where the next lower entry begins, or at the end mark for entry 0,
  // so an entry that still holds its cleared link gives an empty list.
  const uint32_t end = k == 0 ? 0x00FFFFFF : (ot_entry(k - 1) & 0x00FFFFFF);
  std::vector<uint32_t> out;
  uint32_t link = peek32(ot_entry(k)) & 0x00FFFFFF;
  while (link != end) {
    // Links keep only 24 address bits; the top bit makes 0x180000 into 0x80180000 again.
    uint32_t p = 0x80000000u | link;
    out.push_back(p);
    // Stops a chain that loops or misses its end.
    if (out.size() > 100000) {
      ADD_FAILURE() << "ordering-table entry " << k << " does not end";
      break;
    }
    link = peek32(p) & 0x00FFFFFF;
  }
  return out;
}

}  // namespace port_test
