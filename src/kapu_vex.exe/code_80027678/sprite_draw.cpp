// The sprite drawer of the small pools: a 32 x 32 texel cell shown as a
// camera-facing quad centred on the work's position, optionally turned in
// the screen plane and depth-cued.
#include "src/kapu_vex.exe/code_80027678/gte_blocks.h"
#include "src/kapu_vex.exe/code_80027678/model_data.h"
#include "src/kapu_vex.exe/main/root_loop.h"

namespace kapu {
namespace {

// Inline-assembly site records of this file.
constexpr uint32_t kSites = 0x804330FC;
constexpr uint32_t kSiteRotationLoad = kSites + 16 * 0;
constexpr uint32_t kSiteTranslationLoad = kSites + 16 * 1;
constexpr uint32_t kSitePosLoad = kSites + 16 * 2;
constexpr uint32_t kSitePosWait = kSites + 16 * 3;
constexpr uint32_t kSitePosTransform = kSites + 16 * 4;
constexpr uint32_t kSitePosStore = kSites + 16 * 5;
// The six scaled records repeat the six above in the same order, 96 bytes further on. view_centre
// reaches them by adding that one distance, so a record inserted in or moved within either group
// breaks the pairing.
constexpr uint32_t kSiteRotationLoadScaled = kSites + 16 * 6;
constexpr uint32_t kSiteTranslationLoadScaled = kSites + 16 * 7;
constexpr uint32_t kSitePosLoadScaled = kSites + 16 * 8;
constexpr uint32_t kSitePosWaitScaled = kSites + 16 * 9;
constexpr uint32_t kSitePosTransformScaled = kSites + 16 * 10;
constexpr uint32_t kSitePosStoreScaled = kSites + 16 * 11;
constexpr uint32_t kSiteViewTranslationLoad = kSites + 16 * 12;
constexpr uint32_t kSiteShiftedLoad = kSites + 16 * 13;
constexpr uint32_t kSiteShiftedWait = kSites + 16 * 14;
constexpr uint32_t kSiteShiftedTransform = kSites + 16 * 15;
constexpr uint32_t kSiteShiftedStore = kSites + 16 * 16;
constexpr uint32_t kSiteIdentityLoad = kSites + 16 * 17;
constexpr uint32_t kSiteCornersLoad = kSites + 16 * 18;
constexpr uint32_t kSiteCornersWait = kSites + 16 * 19;
constexpr uint32_t kSiteCornersProject = kSites + 16 * 20;
constexpr uint32_t kSiteColourLoad = kSites + 16 * 21;
constexpr uint32_t kSiteColourWait = kSites + 16 * 22;
constexpr uint32_t kSiteColourCue = kSites + 16 * 23;
constexpr uint32_t kSiteColourStore = kSites + 16 * 24;
constexpr uint32_t kSiteScreenStore = kSites + 16 * 25;
constexpr uint32_t kSiteXy0Store = kSites + 16 * 26;
constexpr uint32_t kSiteXy1Store = kSites + 16 * 27;

// Sprite record (at work + 20).
constexpr port::field<uint16_t> kSprTpage{0};
constexpr port::field<uint16_t> kSprClut{2};
constexpr port::field<uint32_t> kSprColour{4};
// Three 16-bit coordinates at +8, +10 and +12. The texture cell at +14 sits where a vector's
// padding would be, so the record can be loaded as a vector in place.
constexpr uint32_t kSprPos = 8;
constexpr port::field<uint16_t> kSprUv{14};
constexpr port::field<uint16_t> kSprHalfSize{16};
// Table index, not a 4096-step angle; the bits above the low six are dropped.
constexpr port::field<uint16_t> kSprTurn{18};

// Flag byte: bit 5 turn by +18, bit 3 no depth cue.
constexpr uint32_t kFlagTurn = 0x20;
constexpr uint32_t kFlagNoCue = 0x08;

// Turn tables: 64 sines and 64 cosines (4096 = 1.0), filled at start-up.
constexpr uint32_t kTurnSteps = 64;

constexpr int32_t kNearDepth = 192;
constexpr uint32_t kFarScale = 4;
// A depth of 2000 gives ordering table index 250.
constexpr uint32_t kOtDepthShift = 3;
constexpr int32_t kBandDivisor = 512;
constexpr uint32_t kCellLast = 31;        // u + 31
constexpr uint32_t kCellLastRow = 0x1F00;  // v + 31
constexpr uint32_t kCellLastBoth = 0x1F1F;

// Frame.
constexpr uint32_t kView = 16;       // MAC1..MAC3
constexpr uint32_t kShifted = 32;    // SVECTOR
constexpr uint32_t kIdentity = 40;   // MATRIX
constexpr uint32_t kCorners = 72;    // three SVECTORs: top-left, top-right, centre
constexpr uint32_t kCued = 96;
constexpr uint32_t kScreen = 100;    // three SXY words
// The slots above are packed without gaps from kShifted on: 8 bytes of vector, 32 of matrix, 24 of
// corners, 4 of colour and 12 of screen words end exactly at 112.
constexpr uint32_t kFrameBytes = 112;

// Transforms the record's position with the translation at 0x1F800030
// into (vx, vy, vz) of the frame vector.
void view_centre(module_instance* m, fn_frame& f, uint32_t rec, bool scaled) {
  // Zero, or the distance that moves each of the six calls to its scaled twin. Both paths run the
  // same operations.
  uint32_t d = scaled ? kSiteRotationLoadScaled - kSiteRotationLoad : 0;
  gte_run(m, f, kSiteRotationLoad + d, kViewMatrix);
  gte_run(m, f, kSiteTranslationLoad + d, kUnscaledTranslation);
  gte_run(m, f, kSitePosLoad + d, rec + kSprPos);
  gte_run(m, f, kSitePosWait + d);
  gte_run(m, f, kSitePosTransform + d);
  gte_run(m, f, kSitePosStore + d, f.local(kView));
}

// Writes three halfwords and leaves the fourth as it was; the transforms do not use it.
void put_corner(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  guest_rec v{m, at};
  v.set(kSvX, uint32_t(x));
  v.set(kSvY, uint32_t(y));
  v.set(kSvZ, uint32_t(z));
}

// The point mirrored through the centre, each coordinate in 16 bits.
uint32_t mirrored(uint32_t centre, uint32_t corner) {
  // Centre 160 and corner 150 give 170. Centre 5 and corner 20 give 0xFFF6, which is -10 as a
  // signed coordinate; the mask keeps a negative x from spilling into y.
  uint32_t x = (2 * (centre & 0xFFFF) - (corner & 0xFFFF)) & 0xFFFF;
  uint32_t y = (2 * (centre >> 16) - (corner >> 16)) & 0xFFFF;
  return y << 16 | x;
}

}  // namespace

// Draws the sprite record of a small pool work as a camera-facing quad of
// its half size: turned by its angle when flag bit 5 is set, depth-cued
// with a depth palette unless flag bit 3 is set.
uint32_t Sprite_draw(module_instance* m, uint32_t rec, uint32_t flags) {
  fn_frame f(m, kFrameBytes);
  guest_rec r{m, rec};
  uint32_t level = load_u8(m, kViewLevel);
  uint32_t far = load_u16(m, kFarDistance);
  guest_rec view{m, f.local(kView)};
  uint32_t half = r.get(kSprHalfSize);
  if (level == 0) {
    view_centre(m, f, rec, false);
    int32_t vz = view.get(kVecZ);
    // The near test comes first, so the unsigned cast sees no negative depth. With a far distance
    // of 3000 the accepted range is 192 to 12000, both ends included.
    if (vz < kNearDepth || uint32_t(vz) > kFarScale * far) return 0;
  } else {
    view_centre(m, f, rec, true);
    int32_t vz = view.get(kVecZ);
    // This first transform serves just the range test, in unscaled units; its result is
    // overwritten below. The near bound shrinks with the level, so level 2 accepts depths from 48.
    // The comparison is signed, which rejects points behind the camera.
    if (vz > int32_t(kFarScale * far) || vz < int32_t(shr(kNearDepth, level))) return 0;
    // Replaces the translation and keeps the rotation view_centre loaded. The position is then
    // shifted left by the level to match, each coordinate cut to 16 bits.
    gte_run(m, f, kSiteViewTranslationLoad, kViewMatrix);
    guest_rec pos = r.sub(kSprPos);
    put_corner(m, f.local(kShifted), shl(pos.get(kSvX), level), shl(pos.get(kSvY), level),
               shl(pos.get(kSvZ), level));
    gte_run(m, f, kSiteShiftedLoad, f.local(kShifted));
    gte_run(m, f, kSiteShiftedWait);
    gte_run(m, f, kSiteShiftedTransform);
    gte_run(m, f, kSiteShiftedStore, f.local(kView));
    // The scaled depth differs from the one tested above, so its sign is checked again. A negative
    // depth would turn into a huge unsigned ordering table index further down.
    if (view.get(kVecZ) < 0) return 0;
    // Size and position grow by the same factor, so the sprite keeps its proportion to its
    // distance.
    half = shl(half, level);
  }
  int32_t vx = view.get(kVecX), vy = view.get(kVecY), vz = view.get(kVecZ);
  int32_t e = int32_t(half);

  uint32_t identity = f.local(kIdentity);
  // Clears the translation as well as the off-diagonal entries. The corners are built in view
  // space already, so the projection must add no rotation or offset, just the perspective divide.
  for (uint32_t w = 0; w < kMatrixSize; w += 4) store_u32(m, identity + w, 0);
  for (uint32_t i = 0; i < 3; ++i) guest_rec{m, identity}.set(mat_entry(i, i), kFixedOne);
  gte_run(m, f, kSiteIdentityLoad, identity);

  // Taken after the last depth test, so a rejected sprite uses no primitive memory; from here on
  // both branches link the packet.
  uint32_t p = prim_take(m, kPolyFt4Size);
  uint32_t corners = f.local(kCorners);
  // QUIRK: corners are cut to 16 bits.
  if (flags & kFlagTurn) {
    uint32_t k = r.get(kSprTurn) & (kTurnSteps - 1);
    // The product is formed before the shift removes the 4096 scale: half size 16 with a sine of
    // 2048 gives 8.
    int32_t s = e * load_s16(m, kSinTable + 2 * k) >> 12;
    int32_t c = e * load_s16(m, kCosTable + 2 * k) >> 12;
    // The corner offset (-e, -e) rotated by the angle; the next line does the same for (e, -e).
    // With sine 0 and cosine 4096 they equal the unturned corners below.
    put_corner(m, corners, vx + s - c, vy - s - c, vz);
    put_corner(m, corners + kSvectorSize, vx + s + c, vy + s - c, vz);
  } else {
    put_corner(m, corners, vx - e, vy - e, vz);
    put_corner(m, corners + kSvectorSize, vx + e, vy - e, vz);
  }
  // One rtpt projects three points, so the centre takes the third place and the two lower corners
  // are mirrored through it on screen. That works because all points share one depth and so one
  // perspective scale.
  put_corner(m, corners + 2 * kSvectorSize, vx, vy, vz);
  gte_run(m, f, kSiteCornersLoad, corners);
  gte_run(m, f, kSiteCornersWait);
  gte_run(m, f, kSiteCornersProject);

  uint32_t uv = r.get(kSprUv);
  uint32_t index = uint32_t(vz >> kOtDepthShift);
  uint32_t clut = r.get(kSprClut) << 16;
  if (flags & kFlagNoCue) {
    object_ot_link(m, index, p, kPolyFt4Len);
    store_u32(m, p + kPktColour, r.get(kSprColour) | kCodeFt4);
  } else {
    // Depth 1600 falls in band 3. The mask makes depths past the last band wrap round to the first
    // instead of staying at the last, and keeps the index inside the table.
    uint32_t band = uint32_t(vz / kBandDivisor) & (kDepthBands - 1);
    store_u32(m, kSpDepthClut, load_u8(m, kDepthClutTable + band) << 16);
    // dpcs blends this colour towards the far colour by the factor the corner projection left in
    // IR0, so the projection must come first, with nothing that changes IR0 in between.
    gte_run(m, f, kSiteColourLoad, rec + kSprColour.offset);
    gte_run(m, f, kSiteColourWait);
    gte_run(m, f, kSiteColourCue);
    object_ot_link(m, index, p, kPolyFt4Len);
    gte_run(m, f, kSiteColourStore, f.local(kCued));
    // dpcs passes the top byte of the loaded colour through, so here the record itself supplies
    // the primitive code; the branch above ORs in kCodeFt4 instead.
    store_u32(m, p + kPktColour, load_u32(m, f.local(kCued)));
    // ORed, not added: the band's palette bits merge with those the record already has set.
    clut |= load_u32(m, kSpDepthClut);
  }
  store_u32(m, p + kPktUv0Clut, uv | clut);
  // Plain additions on a packed pair, so the cell's u and v must be at most 224. A u of 225 would
  // give 256 and carry into v.
  store_u32(m, p + kPktUv1Tpage, r.get(kSprTpage) << 16 | (uv + kCellLast));
  store_u32(m, p + kPktUv2, uv + kCellLastRow);
  store_u32(m, p + kPktUv3, uv + kCellLastBoth);

  uint32_t screen = f.local(kScreen);
  gte_run(m, f, kSiteScreenStore, screen);
  gte_run(m, f, kSiteXy0Store, p + kPktXy0);
  gte_run(m, f, kSiteXy1Store, p + kPktXy1);
  uint32_t top_left = load_u32(m, screen), top_right = load_u32(m, screen + 4);
  uint32_t centre = load_u32(m, screen + 8);
  // Vertex 2 is the bottom left, opposite the top right, and vertex 3 the bottom right, opposite
  // the top left. This order matches the texture corners stored above.
  store_u32(m, p + kPktXy2, mirrored(centre, top_right));
  store_u32(m, p + kPktXy3, mirrored(centre, top_left));
  return 0;
}

}  // namespace kapu

using namespace kapu;

// Binds each site address to the operation gte_run performs there. The scaled entries must name
// the same operations as their unscaled twins, since view_centre treats the two groups alike.
PORT_ASM_SITES(sprite_draw,
    PORT_ASM_SITE(kSiteRotationLoad, GTE_ROTATION_LOAD, "src/kapu_vex.exe/code_80027678:892"),
    PORT_ASM_SITE(kSiteTranslationLoad, GTE_TRANSLATION_LOAD, "src/kapu_vex.exe/code_80027678:893"),
    PORT_ASM_SITE(kSitePosLoad, GTE_LDV0, "src/kapu_vex.exe/code_80027678:894"),
    PORT_ASM_SITE(kSitePosWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:895"),
    PORT_ASM_SITE(kSitePosTransform, GTE_MVMVA_TRANSLATED, "src/kapu_vex.exe/code_80027678:896"),
    PORT_ASM_SITE(kSitePosStore, GTE_STORE_MAC, "src/kapu_vex.exe/code_80027678:897"),
    PORT_ASM_SITE(kSiteRotationLoadScaled, GTE_ROTATION_LOAD, "src/kapu_vex.exe/code_80027678:906"),
    PORT_ASM_SITE(kSiteTranslationLoadScaled, GTE_TRANSLATION_LOAD, "src/kapu_vex.exe/code_80027678:907"),
    PORT_ASM_SITE(kSitePosLoadScaled, GTE_LDV0, "src/kapu_vex.exe/code_80027678:908"),
    PORT_ASM_SITE(kSitePosWaitScaled, GTE_WAIT, "src/kapu_vex.exe/code_80027678:909"),
    PORT_ASM_SITE(kSitePosTransformScaled, GTE_MVMVA_TRANSLATED, "src/kapu_vex.exe/code_80027678:910"),
    PORT_ASM_SITE(kSitePosStoreScaled, GTE_STORE_MAC, "src/kapu_vex.exe/code_80027678:911"),
    PORT_ASM_SITE(kSiteViewTranslationLoad, GTE_MATRIX_TRANSLATION_LOAD, "src/kapu_vex.exe/code_80027678:916"),
    PORT_ASM_SITE(kSiteShiftedLoad, GTE_LDV0, "src/kapu_vex.exe/code_80027678:920"),
    PORT_ASM_SITE(kSiteShiftedWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:921"),
    PORT_ASM_SITE(kSiteShiftedTransform, GTE_MVMVA_TRANSLATED, "src/kapu_vex.exe/code_80027678:922"),
    PORT_ASM_SITE(kSiteShiftedStore, GTE_STORE_MAC, "src/kapu_vex.exe/code_80027678:923"),
    PORT_ASM_SITE(kSiteIdentityLoad, GTE_MATRIX_LOAD, "src/kapu_vex.exe/code_80027678:938"),
    PORT_ASM_SITE(kSiteCornersLoad, GTE_LDV3_CONSECUTIVE, "src/kapu_vex.exe/code_80027678:962"),
    PORT_ASM_SITE(kSiteCornersWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:963"),
    PORT_ASM_SITE(kSiteCornersProject, "rtpt", "src/kapu_vex.exe/code_80027678:964"),
    PORT_ASM_SITE(kSiteColourLoad, "lwc2 $6, 0(%0)", "src/kapu_vex.exe/code_80027678:977"),
    PORT_ASM_SITE(kSiteColourWait, GTE_WAIT, "src/kapu_vex.exe/code_80027678:978"),
    PORT_ASM_SITE(kSiteColourCue, "dpcs", "src/kapu_vex.exe/code_80027678:979"),
    PORT_ASM_SITE(kSiteColourStore, "swc2 $22, 0(%0)", "src/kapu_vex.exe/code_80027678:982"),
    PORT_ASM_SITE(kSiteScreenStore, GTE_STORE_SXY3, "src/kapu_vex.exe/code_80027678:990"),
    PORT_ASM_SITE(kSiteXy0Store, "swc2 $12, 0(%0)", "src/kapu_vex.exe/code_80027678:991"),
    PORT_ASM_SITE(kSiteXy1Store, "swc2 $13, 0(%0)", "src/kapu_vex.exe/code_80027678:992"))

PORT_GAME_FILE(sprite_draw,
    PORT_FN(0x80029C18, Sprite_draw))
