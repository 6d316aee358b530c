// The deferred 3D primitives of the frame: billboards and lines that the
// overlays fill with world coordinates, projected once per frame, culled by
// depth, depth-cued and linked into the 3D ordering table.
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"

#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Inline-assembly site records of this file, one per block in line order.
constexpr uint32_t site(uint32_t i) { return kAsmSitesBase + 16 * i; }
// The indices run from 593 to 620 without a gap, and site() turns each straight into a record
// address 16 bytes after the one before. Changing one index therefore selects another block's
// record.
constexpr uint32_t kSiteViewLoad = site(593);
constexpr uint32_t kSiteCentreLoad = site(594);
constexpr uint32_t kSiteCentreWait = site(595);
constexpr uint32_t kSiteCentreTurn = site(596);
constexpr uint32_t kSiteCentreStore = site(597);
constexpr uint32_t kSiteProjectWait = site(598);
constexpr uint32_t kSiteProject = site(599);
constexpr uint32_t kSiteCentreScreen = site(600);
constexpr uint32_t kSiteIdentityRotation = site(601);
constexpr uint32_t kSiteZeroTranslation = site(602);
constexpr uint32_t kSiteCornersLoad = site(603);
constexpr uint32_t kSiteCornersWait = site(604);
constexpr uint32_t kSiteCornersProject = site(605);
constexpr uint32_t kSiteColourLoad = site(606);
constexpr uint32_t kSiteColourWait = site(607);
constexpr uint32_t kSiteDepthCue = site(608);
constexpr uint32_t kSiteColourStore = site(609);
constexpr uint32_t kSiteTopLeftPrim = site(610);
constexpr uint32_t kSiteTopLeftLocal = site(611);
constexpr uint32_t kSiteBottomRightPrim = site(612);
constexpr uint32_t kSiteBottomRightLocal = site(613);
constexpr uint32_t kSiteViewRestore = site(614);
constexpr uint32_t kSiteEndsLoad = site(615);
constexpr uint32_t kSiteEndsWait = site(616);
constexpr uint32_t kSiteEndsProject = site(617);
constexpr uint32_t kSiteEndsDepths = site(618);
constexpr uint32_t kSiteFirstEnd = site(619);
constexpr uint32_t kSiteSecondEnd = site(620);

// The list.
constexpr uint32_t kPrimCommandByte = 7;
// Inclusive range of command bytes handled as billboards; Prim_list_flush hands any other byte to
// flush_line.
constexpr uint32_t kPolygonFirst = 0x20;
constexpr uint32_t kPolygonLast = 0x3F;

// Scratchpad.
constexpr uint32_t kIdentityView = 0x1F800100;  // scratchpad, reused by other phases
// The GTE matrix layout: nine 16-bit rotation terms packed in five words, then three translation
// words. 4096 is 1.0 in the 4.12 format, so it sits in the low half of words 0, 2 and 4 to form
// the diagonal.
constexpr uint32_t kIdentityWords[8] = {4096, 0, 4096, 0, 4096, 0, 0, 0};
constexpr int32_t kFogBand = 512;
constexpr uint32_t kFogMask = 31;
constexpr uint32_t kSceneOtEntries = 4096;

// Depth and screen limits.
constexpr int32_t kNearLimit = 191;  // depths above this are drawn
// Multiplies the stored far distance into depth units: a stored 2000 rejects anything deeper than
// 8000.
constexpr int32_t kFarFactor = 4;
// Both ends are inclusive and are compared with the projected centre, not the corners: a centre at
// x 672 is kept, one at 673 is dropped.
constexpr int32_t kScreenXMin = -352, kScreenXMax = 672;
constexpr int32_t kScreenYMin = -136, kScreenYMax = 888;

// Billboard fields.
constexpr uint32_t kBbCommand = 4;
constexpr uint32_t kBbXY = 8;
constexpr uint32_t kBbClut = 12;
// The producer's inputs share storage with the packet's corner words at 16, 24 and 32. Each input
// has to be read before the matching corner is written.
constexpr uint32_t kBbZ = 16;         // then the top-right corner
constexpr uint32_t kBbHalfSize = 24;  // then the bottom-left corner
constexpr uint32_t kBbFlags = 32;     // then the bottom-right corner
constexpr uint32_t kBbNoDepthCue = 8;
constexpr uint32_t kBbTagLength = 0x09000000;

// Line fields.
constexpr uint32_t kLineSecondXY = 0;
// While listed, the second end's x and y occupy word 0, which becomes the packet's tag once the
// line is linked.
constexpr uint32_t kLineFirstXY = 8;
constexpr uint32_t kLineZs = 16;            // then the second end on screen
constexpr uint32_t kLineSecondScreen = 16;
// Its tag is at 20, its first word at 24 stays as the producer left it, and its second word at 28
// is cleared to a no-op.
constexpr uint32_t kLineLead = 20;     // a two-word packet before the line
constexpr uint32_t kLineLeadNop = 28;
constexpr uint32_t kLineTagLength = 0x04000000;
constexpr uint32_t kLeadTagLength = 0x02000000;
constexpr uint32_t kLineDepthShift = 4;  // the mean of both ends, in entries

// Frame: operand block, three 8-byte points, then locals.
constexpr uint32_t kOperand = 0;
// The locals are packed without gaps, so resizing one moves all that follow: 4 + 3 * 8 = 28 for
// the view position, and its 12 bytes end at 40.
constexpr uint32_t kPoints = 4;
constexpr uint32_t kViewPos = 28;
constexpr uint32_t kCentreScreen = 40;
// Three words, because the depth block stores three values although flush_line reads two.
constexpr uint32_t kDepths = 44;
constexpr uint32_t kColour = 56;
constexpr uint32_t kTopLeft = 60;
constexpr uint32_t kBottomRight = 64;
constexpr uint32_t kFlushFrameBytes = 68;

constexpr const char* kOtOverflowKey = "prim-list-ot-overflow";
constexpr int kLogLimit = 4;

// The blocks take a pointer to their operand list, so the operand is first stored in the frame and
// the address of that slot is passed. Wait and compute blocks ignore the zero default.
void gte(module_instance* m, fn_frame& f, uint32_t s, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, s, f.local(kOperand));
}

// Writes a GTE vector of three halfwords plus a cleared pad; each coordinate keeps its low 16
// bits.
void put_point(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  store_u16(m, at, uint32_t(x));
  store_u16(m, at + 2, uint32_t(y));
  store_u16(m, at + 4, uint32_t(z));
  store_u16(m, at + 6, 0);
}

// Expects the view matrix to be loaded in the GTE. Both ends are projected together, and the
// packet is linked at their mean depth with its lead packet in front.
void flush_line(module_instance* m, fn_frame& f, uint32_t p) {
  uint32_t pts = f.local(kPoints);
  // Holds both depths, the first end's in the low half and the second's in the high half. It is
  // read up front because the second screen point later lands on this word.
  uint32_t zs = load_u32(m, p + kLineZs);
  put_point(m, pts, load_s16(m, p + kLineFirstXY), load_s16(m, p + kLineFirstXY + 2), sext16(zs & 0xFFFF));
  put_point(m, pts + 8, load_s16(m, p + kLineSecondXY), load_s16(m, p + kLineSecondXY + 2), sext16(zs >> 16));
  // The projection block transforms three vectors at once, so the unused third is given a defined
  // value.
  put_point(m, pts + 16, 0, 0, 0);
  gte(m, f, kSiteEndsLoad, pts);
  gte(m, f, kSiteEndsWait);
  gte(m, f, kSiteEndsProject);
  store_u32(m, p + kLineLeadNop, 0);
  // Chains the lead to the line. This can precede the depth test because nothing reaches either
  // packet until the table entry is changed.
  store_u32(m, p + kLineLead, (p & kTagLinkMask) | kLeadTagLength);
  uint32_t depths = f.local(kDepths);
  gte(m, f, kSiteEndsDepths, depths);
  int32_t z0 = load_s32(m, depths), z1 = load_s32(m, depths + 4);
  int32_t far = int32_t(load_u16(m, kFarDistance)) * kFarFactor;
  // The first end alone decides the near and far test; the second end's depth counts only towards
  // the table index.
  if (z0 <= kNearLimit || z0 > far) return;
  // Adding both depths and shifting by 4 gives their mean divided by 8, the same scale as
  // billboards: 800 and 1200 give 2000 >> 4 = 125, as does a billboard at depth 1000.
  uint32_t index = uint32_t(z0 + z1) >> kLineDepthShift;
  if (index >= kSceneOtEntries) {
    // MENDED: an entry past the table's end was written over the memory
    // behind it (the other buffer's table or the shadow list); the line is
    // left unlinked (the deep-line case of the list test).
    port_log_limited(kOtOverflowKey, kLogLimit, "prim list: line depth %u is past the ordering table",
                     index);
    return;
  }
  uint32_t e = load_u32(m, kSceneOtCurrent) + 4 * index;
  // The line takes over the entry's old link and the entry then points at the lead, so the GPU
  // walks lead, line, then whatever was linked there earlier. Storing the entry first would lose
  // the old chain.
  store_u32(m, p, load_u32(m, e) | kLineTagLength);
  store_u32(m, e, (p + kLineLead) & kTagLinkMask);
  gte(m, f, kSiteFirstEnd, p + kLineFirstXY);
  gte(m, f, kSiteSecondEnd, p + kLineSecondScreen);
}

// Turns the centre into view space, then builds the corners there at one depth, so the sprite
// faces the camera whatever the view rotation. Expects the view matrix on entry and leaves it
// loaded on every path.
void flush_billboard(module_instance* m, fn_frame& f, uint32_t p) {
  uint32_t pts = f.local(kPoints), view = f.local(kViewPos);
  put_point(m, pts, load_s16(m, p + kBbXY), load_s16(m, p + kBbXY + 2), load_s16(m, p + kBbZ));
  gte(m, f, kSiteCentreLoad, pts);
  gte(m, f, kSiteCentreWait);
  gte(m, f, kSiteCentreTurn);
  gte(m, f, kSiteCentreStore, view);
  // These come from the 32-bit result registers, so the depth test sees the full value rather than
  // a clamped 16-bit one.
  int32_t vx = load_s32(m, view), vy = load_s32(m, view + 4), vz = load_s32(m, view + 8);
  int32_t far = int32_t(load_u16(m, kFarDistance)) * kFarFactor;
  if (vz <= kNearLimit || vz > far) return;
  gte(m, f, kSiteProjectWait);
  // The centre is still in the GTE's first vector register, so it is projected without another
  // load.
  gte(m, f, kSiteProject);
  uint32_t screen = f.local(kCentreScreen);
  gte(m, f, kSiteCentreScreen, screen);
  int32_t sx = load_s16(m, screen), sy = load_s16(m, screen + 2);
  if (sx < kScreenXMin || sx > kScreenXMax || sy < kScreenYMin || sy > kScreenYMax) return;

  // The corners are already in view space; applying the view matrix again would turn and move them
  // twice. The early returns above come before this change and need no restore.
  gte(m, f, kSiteIdentityRotation, kIdentityView);
  gte(m, f, kSiteZeroTranslation, kIdentityView);
  int32_t h = load_s32(m, p + kBbHalfSize);
  put_point(m, pts, vx - h, vy - h, vz);
  put_point(m, pts + 8, vx + h, vy + h, vz);
  // The third vector repeats the centre. The GTE takes its depth-cue factor from the last vector
  // projected, and the colour step below uses that factor.
  put_point(m, pts + 16, vx, vy, vz);
  gte(m, f, kSiteCornersLoad, pts);
  gte(m, f, kSiteCornersWait);
  gte(m, f, kSiteCornersProject);

  uint32_t e = load_u32(m, kSceneOtCurrent) + 4 * uint32_t(vz >> 3);
  // The flag byte must be tested before the bottom-right corner overwrites its word.
  if (load_u8(m, p + kBbFlags) & kBbNoDepthCue) {
    store_u32(m, p, load_u32(m, e) | kBbTagLength);
    store_u32(m, e, p & kTagLinkMask);
  } else {
    // The table byte is shifted into the CLUT half of the first texture word. Depth 1300 gives
    // band 1300 / 512 = 2, and the mask keeps the index within 0 to 31.
    uint32_t fog = uint32_t(load_u8(m, kDepthClutTable + (uint32_t(div_s(vz, kFogBand)) & kFogMask))) << 16;
    // The same scratchpad word is read by clut_band in poly_sets.cpp, so this value stays there
    // after the flush.
    store_u32(m, kSpDepthClut, fog);
    gte(m, f, kSiteColourLoad, p + kBbCommand);
    gte(m, f, kSiteColourWait);
    gte(m, f, kSiteDepthCue);
    store_u32(m, p, load_u32(m, e) | kBbTagLength);
    store_u32(m, e, p & kTagLinkMask);
    gte(m, f, kSiteColourStore, f.local(kColour));
    // The depth-cue result carries the command byte along in its top byte, so replacing the whole
    // word keeps the packet's type.
    store_u32(m, p + kBbCommand, load_u32(m, f.local(kColour)));
    store_u32(m, p + kBbClut, load_u32(m, p + kBbClut) | fog);
  }
  gte(m, f, kSiteTopLeftPrim, p + kBbXY);
  gte(m, f, kSiteTopLeftLocal, f.local(kTopLeft));
  gte(m, f, kSiteBottomRightPrim, p + kBbFlags);
  gte(m, f, kSiteBottomRightLocal, f.local(kBottomRight));
  uint32_t tl = load_u32(m, f.local(kTopLeft)), br = load_u32(m, f.local(kBottomRight));
  // Screen words hold y in the high half and x in the low half, so the other two corners are mixed
  // from the projected pair. With (100, 50) and (140, 90), this gives the top right (140, 50) and
  // the next line the bottom left (100, 90).
  store_u32(m, p + kBbZ, (tl & 0xFFFF0000) | (br & 0xFFFF));
  store_u32(m, p + kBbHalfSize, (br & 0xFFFF0000) | (tl & 0xFFFF));
  // The next list entry, of either kind, starts from world coordinates and needs the view matrix
  // back.
  gte(m, f, kSiteViewRestore, kViewMatrix);
}

}  // namespace

// Projects the frame's deferred billboards and lines, links the visible
// ones into the 3D ordering table and empties the list.
uint32_t Prim_list_flush(module_instance* m) {
  fn_frame f(m, kFlushFrameBytes);
  for (uint32_t i = 0; i < 8; ++i) store_u32(m, kIdentityView + 4 * i, kIdentityWords[i]);
  uint32_t n = load_u32(m, kPrimListCount);
  // Cleared after the count is copied, so culled entries are dropped along with drawn ones and are
  // not retried next frame. An empty list skips the loop.
  store_u32(m, kPrimListCount, 0);
  gte(m, f, kSiteViewLoad, kViewMatrix);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t p = load_u32(m, kPrimList + 4 * i);
    uint32_t code = load_u8(m, p + kPrimCommandByte);
    if (code >= kPolygonFirst && code <= kPolygonLast) flush_billboard(m, f, p);
    else flush_line(m, f, p);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

// The first five words go to control registers 0 to 4, the rotation, and the last three to 5 to 7,
// the translation. $12 to $14 in the lw parts are CPU registers used for the transfer.
#define MATRIX_LOAD                                                                       \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); " \
  "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); " \
  "ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
// Loads three consecutive 8-byte vectors, the layout put_point writes at offsets 0, 8 and 16.
#define SIX_REGISTER_LOAD \
  "lwc2 $0, 0(%0); lwc2 $1, 4(%0); lwc2 $2, 8(%0); lwc2 $3, 12(%0); lwc2 $4, 16(%0); lwc2 $5, 20(%0)"
#define KEY(line) "src/kapu_vex.exe/code_80027678:" #line

// In each text %0 stands for the operand given to gte(). After a three-vector projection, $12 and
// $13 hold the first and second screen points; after the single one, $14 holds the newest.
PORT_ASM_SITES(prim_list,
    PORT_ASM_SITE(kSiteViewLoad, MATRIX_LOAD, KEY(2160)),
    PORT_ASM_SITE(kSiteCentreLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(2168)),
    PORT_ASM_SITE(kSiteCentreWait, "nop; nop", KEY(2169)),
    PORT_ASM_SITE(kSiteCentreTurn, "mvmva 1, 0, 0, 0, 0", KEY(2170)),
    PORT_ASM_SITE(kSiteCentreStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(2171)),
    PORT_ASM_SITE(kSiteProjectWait, "nop; nop", KEY(2176)),
    PORT_ASM_SITE(kSiteProject, "rtps", KEY(2177)),
    PORT_ASM_SITE(kSiteCentreScreen, "swc2 $14, 0(%0)", KEY(2178)),
    PORT_ASM_SITE(kSiteIdentityRotation,
                  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); "
                  "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4",
                  KEY(2183)),
    PORT_ASM_SITE(kSiteZeroTranslation, "lw $12, 20(%0); lw $13, 24(%0); ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7",
                  KEY(2184)),
    PORT_ASM_SITE(kSiteCornersLoad, SIX_REGISTER_LOAD, KEY(2194)),
    PORT_ASM_SITE(kSiteCornersWait, "nop; nop", KEY(2195)),
    PORT_ASM_SITE(kSiteCornersProject, "rtpt", KEY(2196)),
    PORT_ASM_SITE(kSiteColourLoad, "lwc2 $6, 0(%0)", KEY(2206)),
    PORT_ASM_SITE(kSiteColourWait, "nop; nop", KEY(2207)),
    PORT_ASM_SITE(kSiteDepthCue, "dpcs", KEY(2208)),
    PORT_ASM_SITE(kSiteColourStore, "swc2 $22, 0(%0)", KEY(2211)),
    PORT_ASM_SITE(kSiteTopLeftPrim, "swc2 $12, 0(%0)", KEY(2215)),
    PORT_ASM_SITE(kSiteTopLeftLocal, "swc2 $12, 0(%0)", KEY(2216)),
    PORT_ASM_SITE(kSiteBottomRightPrim, "swc2 $13, 0(%0)", KEY(2217)),
    PORT_ASM_SITE(kSiteBottomRightLocal, "swc2 $13, 0(%0)", KEY(2218)),
    PORT_ASM_SITE(kSiteViewRestore, MATRIX_LOAD, KEY(2221)),
    PORT_ASM_SITE(kSiteEndsLoad, SIX_REGISTER_LOAD, KEY(2231)),
    PORT_ASM_SITE(kSiteEndsWait, "nop; nop", KEY(2232)),
    PORT_ASM_SITE(kSiteEndsProject, "rtpt", KEY(2233)),
    PORT_ASM_SITE(kSiteEndsDepths, "swc2 $17, 0(%0); swc2 $18, 4(%0); swc2 $19, 8(%0)", KEY(2236)),
    PORT_ASM_SITE(kSiteFirstEnd, "swc2 $12, 0(%0)", KEY(2244)),
    PORT_ASM_SITE(kSiteSecondEnd, "swc2 $13, 0(%0)", KEY(2245)))

PORT_GAME_FILE(prim_list,
    PORT_FN(0x8002D50C, Prim_list_flush))
