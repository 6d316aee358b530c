// Stage 1E's caption crawl: 165 rows of up to three caption strips rising
// one pixel a frame from below the screen, lines 18 pixels apart, drawn
// each frame from the crawl's counters alone; when the last row has
// entered it moves the closing sequence on and releases itself.
#include <cstdint>

#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1e {

using namespace stage_common;

uint32_t St1e_crawl_strip_draw(module_instance* m, uint32_t work, uint32_t column, uint32_t id,
                               uint32_t y);

namespace {

using port::load_u8;
using port::store_u16;
using port::store_u8;

constexpr field<int32_t> kFrames{40};
constexpr field<int16_t> kBottomRow{44};
constexpr field<int16_t> kBlanksPassed{46};
constexpr uint32_t kStateRising = 1, kStateDone = 2;

// Rows {left, centre, right strip ids, blank lines after}; strips {left u,
// top v, right u, page} by id from 1.
constexpr uint32_t kRows = 0x8010563C;
constexpr uint32_t kRowBytes = 4;
constexpr uint32_t kRowBlanks = 3;
constexpr int32_t kRowCount = 165;
constexpr uint32_t kStrips = 0x80105330;
constexpr uint32_t kStripBytes = 4;
constexpr uint32_t kColumns = 3;

constexpr int32_t kLine = 18;
constexpr int32_t kEntryY = 258;  // below the 240-line screen
constexpr int32_t kStripHeight = 16;
constexpr uint32_t kStripTexels = 15;
constexpr uint32_t kCaptionClut = 0x7C00;  // the colour table at VRAM (0, 496)
constexpr uint32_t kGrey = 0x808080;
// Strip places: the left strip ends at 144, the centre one spans 32-287,
// the right one 176-303.
constexpr int32_t kLeftEnd = 144;
constexpr int32_t kCentreLeft = 32, kCentreRight = 287;
constexpr int32_t kRightLeft = 176, kRightRight = 303;
constexpr uint32_t kCaptionEntry = kapu::kBufferEnvOt + 2 * kapu::kOtEntryBytes;  // byte 120

// The closing sequence's step, moved on when the crawl ends.
constexpr uint32_t kClosingStep = kapu::kEventState + 5;

uint32_t row_byte(module_instance* m, int32_t row, uint32_t i) {
  return load_u8(m, kRows + kRowBytes * uint32_t(row) + i);
}

}  // namespace

// First step: counters cleared, rising.
uint32_t St1e_crawl_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  store_u32(m, work + kFrames.offset, 0);
  store_u32(m, work + kBottomRow.offset, 0);
  store_u32(m, work + kapu::kObjState.offset, kStateRising);
  store_u32(m, work + kapu::kObjState.offset + 4, 0);
  return 0;
}

// One frame: the rows from the bottom one up to the first whose top has
// left the screen (row 0 the last), then the counters: a line passes every
// 18 frames, a row with blank lines stays the bottom one for each of them;
// after row 164 the crawl is done.
uint32_t St1e_crawl_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kFrames), e = w.get(kBottomRow), k = w.get(kBlanksPassed);
  if (e >= 0) {
    int32_t y = int16_t(kEntryY - d % kLine - kLine * k);
    for (int32_t r = e;; --r) {
      for (uint32_t c = 0; c < kColumns; ++c)
        St1e_crawl_strip_draw(m, work, c, row_byte(m, r, c), uint32_t(y));
      if (r == 0 || y - kLine <= -kLine) break;
      y = int16_t(y - kLine - kLine * int32_t(row_byte(m, r - 1, kRowBlanks)));
    }
  }
  w.set(kFrames, d + 1);
  if ((d + 1) % kLine == 0) {
    const int32_t blanks = int32_t(row_byte(m, e, kRowBlanks));
    bool advance = true;
    if (blanks != 0) {
      w.set(kBlanksPassed, k + 1);
      advance = k == blanks;
    }
    if (advance) {
      w.set(kBlanksPassed, 0);
      w.set(kBottomRow, e + 1);
    }
  }
  if (w.get(kBottomRow) >= kRowCount) w.set(kapu::kObjState, kStateDone);
  return 0;
}

// The crawl's end: the closing sequence's next step, and the work freed.
uint32_t St1e_crawl_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  store_u8(m, kClosingStep, load_u8(m, kClosingStep) + 1);
  func_80031988(m, work);
  return 0;
}

// One caption strip at height y in its column: the left one right-aligned
// at x 144 one texel a pixel, the centre and right ones stretched over
// their fixed spans; strip 0 is none.
uint32_t St1e_crawl_strip_draw(module_instance* m, uint32_t, uint32_t column, uint32_t id,
                               uint32_t y_word) {
  fn_frame f(m);
  if (id == 0) return 0;
  const uint32_t s = kStrips + kStripBytes * id;
  const uint32_t lu = load_u8(m, s), tv = load_u8(m, s + 1), ru = load_u8(m, s + 2);
  const uint32_t page = load_u8(m, s + 3);
  int32_t left = kRightLeft, right = kRightRight;
  if (column == 0) {
    right = kLeftEnd;
    left = kLeftEnd - int32_t(ru - lu);
  } else if (column == 1) {
    left = kCentreLeft;
    right = kCentreRight;
  }
  const int32_t y = int16_t(y_word);
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, p + kapu::kPolyFt4Size);
  store_u32(m, p + kapu::kPktTag, kapu::kPolyFt4Len << 24);
  store_u32(m, p + kapu::kPktColour, kapu::kCodeFt4 | kGrey);
  auto vertex = [&](uint32_t xy, uint32_t uv, int32_t x, int32_t vy, uint32_t u, uint32_t v) {
    store_u16(m, p + xy, uint32_t(x));
    store_u16(m, p + xy + 2, uint32_t(vy));
    store_u8(m, p + uv, u);
    store_u8(m, p + uv + 1, v);
  };
  vertex(kapu::kPktXy0, kapu::kPktUv0Clut, left, y, lu, tv);
  store_u16(m, p + kapu::kPktUv0Clut + 2, kCaptionClut);
  vertex(kapu::kPktXy1, kapu::kPktUv1Tpage, right, y, ru, tv);
  store_u16(m, p + kapu::kPktUv1Tpage + 2, page);
  vertex(kapu::kPktXy2, kapu::kPktUv2, left, y + kStripHeight, lu, tv + kStripTexels);
  vertex(kapu::kPktXy3, kapu::kPktUv3, right, y + kStripHeight, ru, tv + kStripTexels);
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kCaptionEntry;
  const uint32_t link = load_u32(m, entry);
  store_u32(m, p + kapu::kPktTag, (link & kapu::kTagLinkMask) | kapu::kPolyFt4Len << 24);
  store_u32(m, entry, (link & kapu::kTagLenMask) | (p & kapu::kTagLinkMask));
  return 0;
}

}  // namespace q5_st1e

namespace q5_st1e {
namespace {
// The crawl's states: set up, rising, done.
constexpr stage_common::state_table kCrawlStates{0x801058DC};
}  // namespace
}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(st1e_crawl,
    PORT_LIB_FN(0x80102F68, Obj_state_dispatch2, kCrawlStates),
    PORT_FN(0x80102FA4, St1e_crawl_init),
    PORT_FN(0x80102FD8, St1e_crawl_step),
    PORT_FN(0x801031D8, St1e_crawl_end),
    PORT_FN(0x8010320C, St1e_crawl_strip_draw))
