#include "src/stage_common/tex_anim.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {


// The stage's strip data: item 0x50000; its words +24 and +28 name two
// records whose word +36 is each record's block.
constexpr uint32_t kStripItem = 0x50000;
constexpr uint32_t kItemRecordA = 24;
constexpr uint32_t kItemRecordB = 28;
constexpr uint32_t kRecordBlock = 36;

// A block: four (m, l) pairs of words, two u in each.
constexpr uint32_t kBlockPairs = 4;
constexpr uint32_t kUStep = 0x00010001;
constexpr uint32_t kUEnd = 0xC0C0FEC0;  // m at or above: back to the start
constexpr uint32_t kMStart = 0xC080FE80;
constexpr uint32_t kLStart = 0xC0BFFEBF;

// A row of the block table.
constexpr uint32_t kRowBytes = 12;
constexpr field<int16_t> kRowX1{0};
constexpr field<int16_t> kRowY1{2};
constexpr field<int16_t> kRowX2{4};
constexpr field<int16_t> kRowY2{6};
constexpr field<int8_t> kRowStep{8};
constexpr field<uint16_t> kRowFlag{10};

constexpr int32_t kBigW = 16, kBigH = 64;
constexpr int32_t kSmallW = 8, kSmallH = 32;
constexpr uint32_t kOnlyBig = 1;
constexpr uint32_t kOnlySmall = 2;
constexpr uint32_t kPhaseMask = 63;

// A move primitive and the ordering-table entry it is linked into.
constexpr uint32_t kMovePrimBytes = 24;
constexpr uint32_t kMoveOtEntry = kapu::kBufferEnvOt + 6 * kapu::kOtEntryBytes;  // +136

// The rotator's frame holds the moved rectangle (a RECT).
using kapu::kRectH;
using kapu::kRectW;
using kapu::kRectX;
using kapu::kRectY;
constexpr uint32_t kMoveFrameBytes = 16;

void slide(module_instance* m, uint32_t block) {
  uint32_t mw = load_u32(m, block) + kUStep, lw;
  if (mw < kUEnd) {
    lw = load_u32(m, block + 4) + kUStep;
  } else {
    mw = kMStart;
    lw = kLStart;
  }
  for (uint32_t k = kBlockPairs; k-- > 0;) store_u32(m, block + 8 * k + 4, lw);
  for (uint32_t k = kBlockPairs; k-- > 0;) store_u32(m, block + 8 * k, mw);
}

// One move of (x, y, w, h) to (dx, dy): 24 bytes of the frame's primitive
// memory, linked at the head of the drawing record's entry +136.
void move(module_instance* m, uint32_t rect, int32_t x, int32_t y, int32_t w, int32_t h,
          int32_t dx, int32_t dy) {
  const uint32_t prim = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, prim + kMovePrimBytes);
  guest_rec r{m, rect};
  r.set(kRectX, int16_t(x));
  r.set(kRectY, int16_t(y));
  r.set(kRectW, int16_t(w));
  r.set(kRectH, int16_t(h));
  SetDrawMove(m, prim, rect, uint32_t(dx), uint32_t(dy));
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kMoveOtEntry;
  const uint32_t link = load_u32(m, entry);
  store_u32(m, prim, (load_u32(m, prim) & kapu::kTagLenMask) | (link & kapu::kTagLinkMask));
  store_u32(m, entry, (link & kapu::kTagLenMask) | (prim & kapu::kTagLinkMask));
}

}  // namespace

// Finds the strip data (the work is released when the stage has none) and
// keeps its two blocks.
uint32_t Tex_strip_slide_init(module_instance* m, const strip_slide_words& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t item = func_8003AC24(m, kStripItem);
  if (item == 0) {
    Close_EVE_WORK(m, work);
    return 0;
  }
  guest_rec w{m, work};
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  const uint32_t a = load_u32(m, item + kItemRecordA), b = load_u32(m, item + kItemRecordB);
  store_u32(m, c.records, a);
  store_u32(m, c.records + 4, b);
  w.set(kStripBlockA, load_u32(m, a + kRecordBlock));
  w.set(kStripBlockB, load_u32(m, b + kRecordBlock));
  return 0;
}

// Every u of both blocks one texel on; from 0xC0 back to 0x80 (0xBF).
uint32_t Tex_strip_slide_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  slide(m, w.get(kStripBlockA));
  slide(m, w.get(kStripBlockB));
  return 0;
}

// The moving sprite's set-up: its direction and behaviour from 0.
uint32_t Obj_drawmove_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kMoveRising, 0);
  w.set(kMoveBehaviour, 0);
  w.set(kMovePhase, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// While the row's flag is set: the big block (rows from the phase on,
// wrapping) into the block above it, then the small block by half the
// phase; then the phase steps on. Mode 1 moves only the big block, mode 2
// only the small one.
// QUIRK: the frame's primitive memory is taken without a check of the room
// left, as the console does.
uint32_t Obj_drawmove_set4(module_instance* m, const drawmove_table& c, uint32_t work) {
  fn_frame fr(m, kMoveFrameBytes);
  guest_rec w{m, work};
  guest_rec row{m, c.rows + kRowBytes * w.get(kapu::kObjSubtype)};
  if (!Sce_flag_test(m, row.get(kRowFlag))) return 0;
  const int32_t f = w.get(kMovePhase);
  const uint32_t mode = w.get(kMoveMode);
  const uint32_t rect = fr.base();
  if (mode != kOnlySmall) {
    const int32_t x = row.get(kRowX1), y = row.get(kRowY1);
    move(m, rect, x, y + f, kBigW, kBigH - f, x, y - kBigH);
    if (f != 0) move(m, rect, x, y, kBigW, f, x, y - f);
  }
  if (mode != kOnlyBig) {
    const int32_t x = row.get(kRowX2), y = row.get(kRowY2), o = f >> 1;
    move(m, rect, x, y + o, kSmallW, kSmallH - o, x, y - kSmallH);
    if (f > 1) move(m, rect, x, y, kSmallW, o, x, y - o);
  }
  const int32_t step = row.get(kRowStep);
  w.set(kMovePhase, uint32_t(f + (w.get(kMoveRising) != 0 ? step : -step)) & kPhaseMask);
  return 0;
}

}  // namespace stage_common
