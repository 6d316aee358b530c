#include "src/stage_common/rot_tile.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjFlags;

constexpr uint32_t kFlagLock = 1968;
constexpr uint32_t kFlagArmed = 1969;
constexpr uint32_t kFlagTurning = 1970;
constexpr uint32_t kFlagTile23Gone = 1542;
constexpr uint32_t kFlagDoneBase = 2016;  // + tile number
constexpr uint32_t kFlagTile1Done = 2017;

constexpr uint32_t kSoundFoldStart = 261;
constexpr uint32_t kSoundFoldEnd = 389;
constexpr uint32_t kSoundUnfoldStart = 262;
constexpr uint32_t kSoundUnfoldEnd = 390;

constexpr uint32_t kModeFold = 2;
constexpr uint32_t kFoldFrames = 16;
constexpr uint32_t kFoldShift = 8;  // the fold counter to the x scale
constexpr uint32_t kQuarterShift = 10;

constexpr uint32_t kTileHidden = 10;  // never shown, its cell keeps the other data
constexpr uint32_t kTileLate = 23;    // hidden once flag 1542 is set
constexpr uint32_t kTileGlowing = 4;
constexpr uint32_t kGlowPhases = 15;  // mask

constexpr uint32_t kDataIdKeepBit = 0x1000;  // cleared from the cell's data id


// The glow: a listed sprite of the frame, filled word by word (the red
// level added to the colour word).
constexpr uint32_t kGlowColourBase = 0x2E000000;  // semi-transparent quad; red added
constexpr uint32_t kGlowXY = 0xFDEA4F80;          // x 20352, y -534
constexpr uint32_t kGlowUv0Clut = 0x3EC0E0E0;
constexpr uint32_t kGlowZWord = 0x00002BF0;       // z 11248
constexpr uint32_t kGlowUv1Tpage = 0x0025E0FF;
constexpr uint32_t kGlowHalfSize = 0x00000020;
constexpr uint32_t kGlowUv2 = 0x0000FFE0;
constexpr uint32_t kGlowFlagWord = 0;             // depth-cued
constexpr uint32_t kGlowUv3 = 0x0000FFFF;

// The see-through test: a point this far from the tile's centre along its
// turned x axis, half a turn further for odd subtypes.
constexpr int16_t kTestReach = 256;
constexpr uint32_t kHalfTurn = 2048;

// The see-through test's frame (192 bytes on the guest stack).
constexpr uint32_t kMatrix = 0;                                   // 32 bytes
constexpr uint32_t kReachVec = kMatrix + kapu::kMatrixSize;       // SVECTOR
constexpr uint32_t kReachOut = kReachVec + kapu::kSvectorSize;    // VECTOR
constexpr uint32_t kTestPoint = kReachOut + kapu::kVectorSize;    // SVECTOR
constexpr uint32_t kOperand = kTestPoint + kapu::kSvectorSize;    // the blocks' operand word
constexpr uint32_t kCamera = kOperand + 4;                        // 3 x 3 words: P, Q, T
constexpr uint32_t kCameraBytes = 12;
constexpr uint32_t kScreen = kCamera + 3 * kCameraBytes;          // 3 words: sP, sQ, sT
constexpr uint32_t kSeeFrameBytes = kRotTileSeeFrameBytes;
static_assert(kScreen + 12 <= kSeeFrameBytes);

// Camera-space words of one point as the blocks store them: X, Y, Z.
constexpr field<int32_t> kCamX{0};
constexpr field<int32_t> kCamZ{8};
constexpr field<int16_t> kScreenX{0};

// The blocks by record: the view load, then five blocks per point.
constexpr uint32_t kSiteViewLoad = 0;
constexpr uint32_t kSitesPerPoint = 5;
constexpr uint32_t kSiteLoad = 0, kSiteTransform = 1, kSiteStore = 2, kSiteProject = 3,
                   kSiteScreen = 4;

uint32_t cell_data(int32_t cell) { return kapu::map_cell(uint32_t(cell)) + kapu::kCellDataWord.offset; }

// The 3 x 3 part of the tile's matrix: the identity with x scale `scale`,
// then turned by the tile's orientation. Only the nine entries are written.
void set_matrix(module_instance* m, uint32_t work, int32_t scale) {
  guest_rec mat{m, work + kW80Matrix};
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 3; ++col)
      mat.set(kapu::mat_entry(row, col), row != col ? 0 : (row == 0 ? scale : kapu::kFixedOne));
  RotMatrixY(m, uint32_t(guest_rec{m, work}.get(kTileQuarters)) << kQuarterShift,
             work + kW80Matrix);
}

int32_t player_cell(module_instance* m) { return int32_t(func_80048C60(m, kapu::kPl0Pos)); }

void set_flags_byte(module_instance* m, uint32_t work, uint32_t set, uint32_t clear) {
  guest_rec w{m, work};
  w.set(kObjFlags, (w.get(kObjFlags) & ~clear) | set);
}

// The way back: x scale 0, drawn again, widening from the next frame.
void come_back(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kTileFold, kFoldFrames);
  w.set(kObjState, w.get(kObjState) + 1);
  set_matrix(m, work, 0);
  set_flags_byte(m, work, kapu::kObjFlagDrawn, 0);
  Sce_flag_on(m, kFlagTurning);
  Sound_call2(m, kSoundUnfoldStart, work + kW80Pos);
}

// Tile 4's glow, once flag 2017 is set: one primitive a frame, its red level
// stepping through the glow table.
void add_glow(module_instance* m, const rot_tile_tables& c, uint32_t work) {
  const uint32_t prim = func_8002D464(m);
  if (prim == 0) return;
  guest_rec w{m, work};
  const uint32_t phase = w.get(kTileGlowPhase);
  const uint32_t level = port::load_u8(m, c.glow + phase);
  w.set(kTileGlowPhase, (phase + 1) & kGlowPhases);
  guest_rec p{m, prim};
  p.set(kapu::kSpriteZWord, kGlowZWord);
  p.set(kapu::kSpriteColour, kGlowColourBase + level);
  p.set(kapu::kSpriteUv3, kGlowUv3);
  p.set(kapu::kSpriteXY, kGlowXY);
  p.set(kapu::kSpriteUv0Clut, kGlowUv0Clut);
  p.set(kapu::kSpriteUv2, kGlowUv2);
  p.set(kapu::kSpriteFlagWord, kGlowFlagWord);
  p.set(kapu::kSpriteUv1Tpage, kGlowUv1Tpage);
  p.set(kapu::kSpriteHalfSize, kGlowHalfSize);
}

void run_site(module_instance* m, uint32_t sites, uint32_t frame, uint32_t k, uint32_t operand) {
  store_u32(m, frame + kOperand, operand);
  port_asm_run(m, sites + kTileSiteBytes * k, frame + kOperand);
}

// One point through the camera: its camera-space words and screen position.
void view_point(module_instance* m, uint32_t sites, uint32_t frame, uint32_t n, uint32_t point) {
  const uint32_t first = kSiteViewLoad + 1 + kSitesPerPoint * n;
  run_site(m, sites, frame, first + kSiteLoad, point);
  run_site(m, sites, frame, first + kSiteTransform, 0);
  run_site(m, sites, frame, first + kSiteStore, frame + kCamera + kCameraBytes * n);
  run_site(m, sites, frame, first + kSiteProject, 0);
  run_site(m, sites, frame, first + kSiteScreen, frame + kScreen + 4 * n);
}

}  // namespace

bool rot_tile_hides_player(module_instance* m, uint32_t sites, uint32_t work, uint32_t frame,
                           uint32_t angle, int32_t reach_x) {
  guest_rec w{m, work};
  kapu::matrix_set_identity(m, frame + kMatrix);
  RotMatrixY(m, angle, frame + kMatrix);
  guest_rec reach{m, frame + kReachVec};
  reach.set(kapu::kSvX, uint32_t(reach_x));
  reach.set(kapu::kSvY, 0);
  reach.set(kapu::kSvZ, 0);
  reach.set(kapu::kSvPad, 0);
  ApplyMatrix(m, frame + kMatrix, reach.addr, frame + kReachOut);
  guest_rec d{m, frame + kReachOut}, q{m, frame + kTestPoint};
  q.set(kapu::kSvX, int16_t(w.get(kW80PosX) + d.get(kapu::kVecX)));
  q.set(kapu::kSvY, int16_t(w.get(kW80PosY) + d.get(kapu::kVecY)));
  q.set(kapu::kSvZ, int16_t(w.get(kW80PosZ) + d.get(kapu::kVecZ)));
  q.set(kapu::kSvPad, 0);

  run_site(m, sites, frame, kSiteViewLoad, kapu::kViewMatrix);
  view_point(m, sites, frame, 0, kapu::kPl0Pos);
  view_point(m, sites, frame, 1, q.addr);
  view_point(m, sites, frame, 2, work + kW80Pos);

  guest_rec cp{m, frame + kCamera}, cq{m, frame + kCamera + kCameraBytes},
      ct{m, frame + kCamera + 2 * kCameraBytes};
  const int32_t px = cp.get(kCamX), pz = cp.get(kCamZ), qx = cq.get(kCamX), qz = cq.get(kCamZ),
                tx = ct.get(kCamX), tz = ct.get(kCamZ);
  if (tx == qx) return false;
  const int32_t product = int32_t(uint32_t(tz - qz) * uint32_t(px - qx));
  const int32_t z = qz + int32_t(int64_t(product) / int64_t(tx - qx));
  if (z >= pz) return false;
  const int32_t sp = guest_rec{m, frame + kScreen}.get(kScreenX),
                sq = guest_rec{m, frame + kScreen + 4}.get(kScreenX),
                st = guest_rec{m, frame + kScreen + 8}.get(kScreenX);
  return (st < sp && sp < sq) || (sq < sp && sp < st);
}

// The tile's frame: its mode routine, the hiding rules of tiles 10 and 23,
// then (out of the stage lock) the see-through test.
uint32_t Rot_tile_main(module_instance* m, const rot_tile_tables& c, uint32_t work) {
  fn_frame f(m, kSeeFrameBytes);
  run_state(m, c.modes, work, kObjState.offset);
  guest_rec w{m, work};
  const uint32_t n = w.get(kTileNumber);
  if (n == kTileHidden) {
    set_flags_byte(m, work, 0, kapu::kObjFlagDrawn);
    store_u32(m, cell_data(w.get(kTileCell)), w.get(kTileOtherData));
  }
  if (Sce_flag_test(m, kFlagTile23Gone) && n == kTileLate)
    set_flags_byte(m, work, 0, kapu::kObjFlagDrawn);
  if (Sce_flag_test(m, kFlagLock)) {
    w.set(kW80Colour, kTileColourClear);
    return 0;
  }
  const uint32_t angle = (uint32_t(w.get(kTileQuarters)) << kQuarterShift) +
                         uint32_t(w.get(kapu::kObjSubtype)) * kHalfTurn + kHalfTurn;
  const bool hidden = rot_tile_hides_player(m, c.sites, work, f.base(), angle, kTestReach);
  w.set(kW80Colour, hidden ? kTileColourSeeThrough : kTileColourClear);
  return 0;
}

// Set-up: drawn, its model, its matrix, its cell and the cell's two data.
// QUIRK: a tile off the grid gets cell 0 and works on cell 0's data, as the
// console does; placement puts tiles on the grid.
uint32_t Rot_tile_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  work80_setup_flags(m, work);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  set_matrix(m, work, kapu::kFixedOne);
  w.set(kTileCell, int32_t(func_80048C60(m, work + kW80Pos)));
  w.set(kObjState, w.get(kObjState) + 1);
  const uint32_t first = load_u32(m, cell_data(w.get(kTileCell)));
  w.set(kTileFirstData, first);
  const uint32_t id = load_u32(m, kapu::kMainRam | (first & kapu::kCellDataAddrMask));
  w.set(kTileOtherData, func_8003AC24(m, id & ~kDataIdKeepBit));
  return 0;
}

// Armed: turns away when flag 1969 is set, the player stands on its cell
// and it is not done; tile 4 (subtype not 0) glows once tile 1 is done.
uint32_t Rot_tile_armed(module_instance* m, const rot_tile_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagArmed) && player_cell(m) == w.get(kTileCell) &&
      !Sce_flag_test(m, kFlagDoneBase + w.get(kTileNumber))) {
    w.set(kTileFold, kFoldFrames);
    w.set(kObjState, kModeFold);
    Sce_flag_on(m, kFlagTurning);
    Sound_call2(m, kSoundFoldStart, work + kW80Pos);
  }
  if (w.get(kTileNumber) == kTileGlowing && w.get(kapu::kObjSubtype) != 0 &&
      Sce_flag_test(m, kFlagTile1Done))
    add_glow(m, c, work);
  return 0;
}

// Narrowing: x scale 4096, 3840 .. 256; after the 16th frame hidden, and
// the cell takes the other data.
uint32_t Rot_tile_fold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t count = w.get(kTileFold);
  set_matrix(m, work, int32_t(count << kFoldShift));
  w.set(kTileFold, count - 1);
  if (count != 1) return 0;
  w.set(kObjState, w.get(kObjState) + 1);
  set_flags_byte(m, work, 0, kapu::kObjFlagDrawn);
  Sound_call(m, kSoundFoldEnd, 0, 0);
  Sce_flag_off(m, kFlagTurning);
  store_u32(m, cell_data(w.get(kTileCell)), w.get(kTileOtherData));
  return 0;
}

// Away: under the stage lock until flag 1969 is cleared, else until the
// player has left the cell (then 1969 is cleared, to be armed again).
uint32_t Rot_tile_away(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagLock)) {
    if (Sce_flag_test(m, kFlagArmed)) return 0;
    come_back(m, work);
    return 0;
  }
  if (player_cell(m) == guest_rec{m, work}.get(kTileCell)) return 0;
  come_back(m, work);
  Sce_flag_off(m, kFlagArmed);
  return 0;
}

// Widening: x scale 0, 256 .. 3840; after the 16th frame the stage's
// routine (mode 5) gives the cell its first data back.
uint32_t Rot_tile_unfold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t count = w.get(kTileFold);
  set_matrix(m, work, kapu::kFixedOne - int32_t(count << kFoldShift));
  w.set(kTileFold, count - 1);
  if (count != 1) return 0;
  w.set(kObjState, w.get(kObjState) + 1);
  Sound_call(m, kSoundUnfoldEnd, 0, 0);
  Sce_flag_off(m, kFlagTurning);
  return 0;
}

}  // namespace stage_common
