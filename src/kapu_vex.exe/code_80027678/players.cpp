// The two player characters' models: the depth check, colour and fog of a
// player and the splice of its private ordering table into the frame's 3D
// table, then every part drawn with its matrix (view times part rotation,
// translated by the turned joint point).
#include "src/kapu_vex.exe/code_80027678/draw_passes.h"

#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/code_80027678/poly_sets.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSitePartView = kAsmSitesBase + 16 * 167;
// Sites 168 to 176 cover three columns with three blocks each, so column c begins at 168 + 3 * c:
// 168, 171 and 174.
constexpr uint32_t kSitePartColumn0Load = kAsmSitesBase + 16 * 168;  // then the column's
constexpr uint32_t kSitePartColumnSites = 3;                             // load, turn, store
constexpr uint32_t kSitePartJointView = kAsmSitesBase + 16 * 177;
constexpr uint32_t kSitePartJointLoad = kAsmSitesBase + 16 * 178;
constexpr uint32_t kSitePartJointTurn = kAsmSitesBase + 16 * 179;
constexpr uint32_t kSitePartJointStore = kAsmSitesBase + 16 * 180;
constexpr uint32_t kSitePartMatrix = kAsmSitesBase + 16 * 181;
constexpr uint32_t kSitePrepareView = kAsmSitesBase + 16 * 214;
constexpr uint32_t kSitePrepareLoad = kAsmSitesBase + 16 * 215;
constexpr uint32_t kSitePrepareWait = kAsmSitesBase + 16 * 216;
constexpr uint32_t kSitePrepareProject = kAsmSitesBase + 16 * 217;
constexpr uint32_t kSitePrepareDepth = kAsmSitesBase + 16 * 218;
constexpr uint32_t kSitePrepareCue = kAsmSitesBase + 16 * 219;
constexpr uint32_t kSiteRecordBytes = 16;

// Pl00_work fields.
constexpr port::field<uint8_t> kPlVariantB{368};
constexpr port::field<uint8_t> kPlVariantA{369};
constexpr uint32_t kPlPartMatrixBytes = 32;
constexpr uint32_t kPlJointBytes = 8;

// Part tables of the executable.
constexpr uint32_t kPartGroupRecords = 0x800898EC;  // word 20 e + 4 g
constexpr uint32_t kPartGroupCounts = 0x80089928;   // byte 5 e + g
constexpr uint32_t kPartNumbers = 0x80089938;
constexpr uint32_t kVariantWords = 20;
constexpr uint32_t kVariantBytes = 5;
constexpr uint32_t kPartGroups = 5;
constexpr uint32_t kPartRecordBytes = 16;
constexpr uint32_t kPartVertexWord = 12;

// Globals and scratchpad.
constexpr uint32_t kPlClearedWord = 0x80098554;
// This is 20 bytes into the part matrix at 0x1F8000C0, where MATRIX_LOAD reads the translation
// words.
constexpr uint32_t kPartTranslation = 0x1F8000D4;

// Colours: code 0x24 (opaque) or 0x26 (semi-transparent) with a grey.
constexpr uint32_t kOpaqueGrey = 0x24808080;
constexpr uint32_t kSemiGrey = 0x26808080;
constexpr uint32_t kOpaqueCode = 0x24000000;
constexpr uint32_t kSemiCode = 0x26000000;
constexpr uint32_t kGreyLevels = 0x010101;
constexpr int32_t kCountdownSteady = 90;
constexpr uint32_t kPulseMask = 31;
constexpr int32_t kPulseBase = 191;
constexpr uint32_t kPulseShift = 6;
constexpr int32_t kFogBand = 128;
constexpr uint32_t kFogMask = 31;

// The private tables and the world table.
constexpr int32_t kPlOtLast = 511;
constexpr int32_t kPlDepthBias = 256;
constexpr int32_t kPlDepthSpan = 255;

// Other share's polygon drawers, by address.

// Frames: the operand word, then a joint point and a result.
constexpr uint32_t kOperand = 0;
constexpr uint32_t kPoint = 4;    // 8 bytes
// Bytes 12 to 23 fill the frame to its end, leaving no room for a fourth word.
constexpr uint32_t kResult = 12;  // q, or the turned joint (3 words)
constexpr uint32_t kPlayerFrameBytes = 24;

// Places the operand in the first frame word and passes that word's address to the block. The word
// is overwritten on each call, which is why the point and the result have places of their own.
void gte(module_instance* m, fn_frame& f, uint32_t site, uint32_t operand = 0) {
  store_u32(m, f.local(kOperand), operand);
  port_asm_run(m, site, f.local(kOperand));
}

// Link changes of the splice: each keeps the top byte of the word it writes.
void take_link(module_instance* m, uint32_t to, uint32_t from) {
  store_u32(m, to, (load_u32(m, to) & kTagLenMask) | (load_u32(m, from) & kTagLinkMask));
}
void link_to(module_instance* m, uint32_t word, uint32_t target) {
  store_u32(m, word, (load_u32(m, word) & kTagLenMask) | (target & kTagLinkMask));
}

}  // namespace

// Measures a player's depth; beyond the far distance returns 0. Otherwise
// sets its colour (pulsing or see-through while the HUD countdowns run) and
// fog, splices its private ordering table into the world's and returns 1.
uint32_t Pl_draw_prepare(module_instance* m, uint32_t work, uint32_t ot) {
  // Joint 0 stands for the whole player: its projected depth drives the fog, the far test and the
  // position of the splice. Colour, fog palette and the cleared word are written before the far
  // test, so they change even when 0 is returned; the ordering tables do not. A caller must splice
  // before adding polygons, because the splice replaces links in the private table.
  fn_frame f(m, kPlayerFrameBytes);
  store_u32(m, kPlClearedWord, 0);
  uint32_t point = f.local(kPoint), qword = f.local(kResult);
  store_u32(m, point, load_u32(m, work + kPlJoints));
  store_u32(m, point + 4, load_u32(m, work + kPlJoints + 4));
  gte(m, f, kSitePrepareView, kViewMatrix);
  gte(m, f, kSitePrepareLoad, point);
  gte(m, f, kSitePrepareWait);
  gte(m, f, kSitePrepareProject);
  gte(m, f, kSitePrepareDepth, qword);
  int32_t q = load_s32(m, qword);

  uint32_t colour = kOpaqueGrey;
  if (load_u8(m, kEventActive) == 0) {
    int32_t a = load_s16(m, kHudGuardTime), b = load_s16(m, kHudEffectTime);
    uint32_t frame = load_u16(m, kFrameCounter);
    // From 90 upwards the effect is steady. Once both countdowns are below 90 it shows on even
    // frames alone, which makes the player flicker as the time runs out.
    if (a >= kCountdownSteady || b >= kCountdownSteady || (frame & 1) == 0) {
      // Steps through even table entries 0 to 62 over 32 frames. An entry of 4096 gives 64 + 191 =
      // 255, the largest value that fits; more would carry into the neighbouring colour byte in
      // the multiplication below.
      int32_t g = (load_s16(m, kSinTable + 2 * (2 * (frame & kPulseMask))) >> kPulseShift) + kPulseBase;
      uint32_t grey = uint32_t(g) * kGreyLevels;
      uint32_t semi = kSemiGrey;
      // The first countdown selects the pulsing grey, the second the semi-transparent code. With
      // both running the player is pulsing and see-through; with the second alone it keeps the
      // plain grey 0x808080.
      if (a != 0) {
        colour = kOpaqueCode | grey;
        semi = kSemiCode | grey;
      }
      if (b != 0) colour = semi;
    }
  }
  store_u32(m, kSpColour, colour);
  // Uses the IR0 that rtps left for joint 0, so no other projection may come in between.
  gte(m, f, kSitePrepareCue, kSpColour);
  store_u32(m, kSpDepthClut, uint32_t(load_u8(m, kDepthClutTable + (uint32_t(div_s(q, kFogBand)) & kFogMask))) << 16);
  if (q > int32_t(load_u16(m, kFarDistance))) return 0;

  // Private entry j stands for depth u + j, which puts the player's own depth at entry 256. The
  // world table has one entry for two depth steps, hence the i / 2 below. With q = 1000, u is 744,
  // i0 is 746 and t is 1254.
  int32_t u = q - kPlDepthBias;
  store_u32(m, kPlayerOtBias, uint32_t(u));
  uint32_t world = kSceneOts + kSceneOtBytes * load_u8(m, kCurBufferNumber);
  auto P = [&](int32_t j) { return ot + 4 * uint32_t(j); };
  auto W = [&](int32_t k) { return world + 4 * uint32_t(k); };
  int32_t i0 = (u & ~1) + 2;
  int32_t t = (q + kPlDepthSpan) & ~1;
  if (i0 >= 0) {
    // The private chain's end takes over what the world entry pointed to, then the world entry
    // points into the private table. take_link must run first, or the old world link would be
    // lost. For q = 1000, P(0) continues with the old contents of W(373).
    take_link(m, P(0), W(i0 / 2));
    link_to(m, W(i0 / 2), P(i0 - u - 1));
  }
  // Hangs two private entries in front of each world entry: for q = 1000, W(373) leads to P(3) and
  // P(2), and so on up to W(626) with P(509) and P(508).
  for (int32_t i = i0; i < t; i += 2) {
    // For a player nearer than 256 the lowest private entries would lie at negative depths. With q
    // = 100 the first splice is at i = 0, where P(156) takes over the link of W(0), so entries 0
    // to 155 are left out of the chain.
    if (i < 0) continue;
    take_link(m, P(i - u), W(i / 2));
    link_to(m, W(i / 2), P(i - u + 1));
  }
  if (t + 2 >= 0) {
    // Closes the far end: for q = 1000, P(510) takes the old link of W(628), and W(628) then
    // enters the private table at its last entry, P(511).
    take_link(m, P(t - u), W(t / 2 + 1));
    link_to(m, W(t / 2 + 1), P(kPlOtLast));
  }
  return 1;
}

// Draws every part of a player's model variant into its ordering table.
uint32_t Pl_model_draw(module_instance* m, uint32_t work, uint32_t ot) {
  fn_frame f(m, kPlayerFrameBytes);
  guest_rec pl{m, work};
  // Variant A at zero gives table row 0 whatever B holds; otherwise a nonzero B gives row 1 and a
  // zero B row 2.
  uint32_t e = pl.get(kPlVariantA) == 0 ? 0 : pl.get(kPlVariantB) != 0 ? 1 : 2;
  // Counts on across the groups and starts at zero for each variant, so the three variants read
  // the same list of part numbers from its beginning.
  uint32_t n = 0;
  uint32_t turned = f.local(kResult);
  for (uint32_t g = 0; g < kPartGroups; ++g) {
    store_u32(m, kSpPartRecords, load_u32(m, kPartGroupRecords + kVariantWords * e + 4 * g));
    uint32_t parts = load_u8(m, kPartGroupCounts + kVariantBytes * e + g);
    for (uint32_t k = 0; k < parts; ++k) {
      uint32_t p = load_u8(m, kPartNumbers + n);
      // Loaded anew for each part, because the preceding part ended with its own matrix in the
      // GTE.
      gte(m, f, kSitePartView, kViewMatrix);
      for (uint32_t c = 0; c < 3; ++c) {
        uint32_t site = kSitePartColumn0Load + kSiteRecordBytes * kSitePartColumnSites * c;
        gte(m, f, site, work + kPlPartMatrices + kPlPartMatrixBytes * p + 2 * c);
        gte(m, f, site + kSiteRecordBytes);
        gte(m, f, site + 2 * kSiteRecordBytes, kSpPartMatrix + 2 * c);
      }
      gte(m, f, kSitePartJointView, kViewMatrix);
      // Matrix and joint are both chosen by the part number p, while the model record simply
      // advances with k; the two orders are independent.
      gte(m, f, kSitePartJointLoad, work + kPlJoints + kPlJointBytes * p);
      gte(m, f, kSitePartJointTurn);
      gte(m, f, kSitePartJointStore, turned);
      for (uint32_t i = 0; i < 3; ++i)
        store_u32(m, kPartTranslation + 4 * i,
                  load_u32(m, kScaledTranslation + 4 * i) + load_u32(m, turned + 4 * i));
      // The polygon drawers below depend on this load, so it must follow the rotation columns and
      // the translation sum.
      gte(m, f, kSitePartMatrix, kSpPartMatrix);
      uint32_t r = load_u32(m, kSpPartRecords);
      Poly_set_tri_draw(m, r, ot, r + kPartVertexWord);
      Poly_set_quad_draw(m, r, ot, r + kPartVertexWord);
      store_u32(m, kSpPartRecords, r + kPartRecordBytes);
      ++n;
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

#define MATRIX_LOAD                                                                       \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); " \
  "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); " \
  "ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7"
#define ROTATION_LOAD                                                                     \
  "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); " \
  "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4"
#define COLUMN_LOAD "lhu $12, 0(%0); lhu $13, 6(%0); lhu $14, 12(%0);mtc2 $12, $9; mtc2 $13, $10; mtc2 $14, $11"
// Takes and returns the column in IR1 to IR3, with the nops covering the delay after the moves
// into the GTE.
#define COLUMN_TURN "nop; nop; mvmva 1, 0, 3, 3, 0"
#define COLUMN_STORE "mfc2 $12, $9; mfc2 $13, $10; mfc2 $14, $11;sh $12, 0(%0); sh $13, 6(%0); sh $14, 12(%0)"
#define KEY(line) "src/kapu_vex.exe/code_80027678:" #line

PORT_ASM_SITES(players,
    PORT_ASM_SITE(kSitePartView, ROTATION_LOAD, KEY(76)),
    PORT_ASM_SITE(kSitePartColumn0Load, COLUMN_LOAD, KEY(77)),
    PORT_ASM_SITE(kSitePartColumn0Load + 16, COLUMN_TURN, KEY(78)),
    PORT_ASM_SITE(kSitePartColumn0Load + 32, COLUMN_STORE, KEY(79)),
    PORT_ASM_SITE(kSitePartColumn0Load + 48, COLUMN_LOAD, KEY(80)),
    PORT_ASM_SITE(kSitePartColumn0Load + 64, COLUMN_TURN, KEY(81)),
    PORT_ASM_SITE(kSitePartColumn0Load + 80, COLUMN_STORE, KEY(82)),
    PORT_ASM_SITE(kSitePartColumn0Load + 96, COLUMN_LOAD, KEY(83)),
    PORT_ASM_SITE(kSitePartColumn0Load + 112, COLUMN_TURN, KEY(84)),
    PORT_ASM_SITE(kSitePartColumn0Load + 128, COLUMN_STORE, KEY(85)),
    PORT_ASM_SITE(kSitePartJointView, ROTATION_LOAD, KEY(86)),
    PORT_ASM_SITE(kSitePartJointLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(87)),
    PORT_ASM_SITE(kSitePartJointTurn, "nop; nop; mvmva 1, 0, 0, 3, 0", KEY(88)),
    PORT_ASM_SITE(kSitePartJointStore, "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)", KEY(89)),
    PORT_ASM_SITE(kSitePartMatrix, MATRIX_LOAD, KEY(93)),
    PORT_ASM_SITE(kSitePrepareView, MATRIX_LOAD, KEY(246)),
    PORT_ASM_SITE(kSitePrepareLoad, "lwc2 $0, 0(%0); lwc2 $1, 4(%0)", KEY(247)),
    PORT_ASM_SITE(kSitePrepareWait, "nop; nop", KEY(248)),
    PORT_ASM_SITE(kSitePrepareProject, "rtps", KEY(249)),
    PORT_ASM_SITE(kSitePrepareDepth, "mfc2 $12, $19; nop; sra $12, $12, 2; sw $12, 0(%0)", KEY(250)),
    PORT_ASM_SITE(kSitePrepareCue, "lwc2 $6, 0(%0); nop; nop; dpcs; swc2 $22, 0(%0)", KEY(269)))

PORT_GAME_FILE(players,
    PORT_FN(0x8002786C, Pl_model_draw),
    PORT_FN(0x80027F78, Pl_draw_prepare))
