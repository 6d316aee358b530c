#include "src/stage_common/map_part.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"

namespace stage_common {
namespace {

constexpr uint32_t kClass = 47;
constexpr uint32_t kSpawnFlags = 5;
constexpr uint32_t kSubtypeShift = 4;
constexpr uint32_t kQuartersMask = 15;
constexpr uint32_t kQuarterShift = 10;
constexpr uint32_t kRoomListEnd = 0xFF;
using kapu::kRoomPairCount;  // u8, pairs spawned
constexpr uint32_t kOffsetRowSize = 4;          // {x, z} i16
constexpr field<int16_t> kOffsetX{0};
constexpr field<int16_t> kOffsetZ{2};

constexpr uint32_t kFlagArmed = 1969;
constexpr uint32_t kFlagTurning = 1970;
constexpr uint32_t kSoundNarrowStart = 261;
constexpr uint32_t kSoundWidenEnd = 390;
constexpr uint32_t kTurnFrames = 16;
constexpr uint32_t kScaleShift = 8;
constexpr uint32_t kModeShown = 1;
constexpr uint32_t kModeNarrow = 2;
constexpr uint32_t kModeRestore = 5;

uint32_t cell_data(int32_t cell) {
  return kapu::map_cell(uint32_t(cell)) + kapu::kCellDataWord.offset;
}

// The nine entries of the part's matrix (the words after them are the
// part's own): the diagonal (scale, 4096, 4096).
void set_diagonal(module_instance* m, uint32_t work, int32_t scale) {
  guest_rec mat{m, work + kW80Matrix};
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 3; ++col)
      mat.set(kapu::mat_entry(row, col), row != col ? 0 : (row == 0 ? scale : kapu::kFixedOne));
}

// The part's matrix: x scale `scale`, turned by its orientation (a signed
// byte).
void set_matrix(module_instance* m, uint32_t work, int32_t scale) {
  set_diagonal(m, work, scale);
  RotMatrixY(m, uint32_t(load_s8(m, work + kTileQuarters.offset)) << kQuarterShift,
             work + kW80Matrix);
}

// One object of a pair on cell `g` (record `cell`) from model entry `entry`
// and its layout byte, as the k-th of its pair; nothing when the pool is
// full.
void spawn_part(module_instance* m, const map_part_tables& c, const map_part_layout& how,
                uint32_t entry, uint32_t layout, uint32_t k, uint32_t pair, int32_t g,
                uint32_t cell) {
  const uint32_t work = func_80031734(m);
  if (work == 0) return;
  guest_rec w{m, work}, e{m, entry}, r{m, cell};
  // The map parts pack subtype and quarter turns in the layout byte; the
  // wall pieces take the subtype from their place in the pair and the
  // layout byte (signed) as quarter turns, with offsets per subtype.
  const uint32_t subtype = how.subtype_by_slot ? k : layout >> kSubtypeShift;
  const uint32_t q = how.subtype_by_slot ? uint32_t(int32_t(int8_t(layout))) : layout & kQuartersMask;
  w.set(kapu::kObjClass, how.cls);
  w.set(kapu::kObjFlags, kSpawnFlags);
  w.set(kapu::kObjSubtype, subtype);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kTileNumber, pair);
  w.set(kTileQuarters, q);
  guest_rec off{m, c.offsets + how.offset_row_bytes * q + kOffsetRowSize * (how.subtype_by_slot ? k : 0)};
  w.set(kW80PosX, uint32_t(r.get(kapu::kCellX) + e.get(kPartModelX) + off.get(kOffsetX)));
  w.set(kW80PosZ, uint32_t(e.get(kPartModelZ) + r.get(kapu::kCellZ) + off.get(kOffsetZ)));
  set_diagonal(m, work, kapu::kFixedOne);
  w.set(kW80PosY, uint32_t(e.get(kPartModelY) + r.get(kapu::kCellY)));
  RotMatrixY(m, q << kQuarterShift, work + kW80Matrix);
  w.set(kTileCell, g);
  w.set(kTileFirstData, r.get(kapu::kCellDataWord));
  w.set(kTileOtherData, func_8003AC24(m, e.get(kPartModelDataId)));
}

// The model list of the current stage and room, or 0.
uint32_t room_models(module_instance* m, const map_part_tables& c) {
  const uint32_t stage = port::load_u8(m, kapu::kStageByte), room = port::load_u8(m, kapu::kRoomByte);
  for (uint32_t row = c.rooms;; row += kPartRoomRowSize) {
    guest_rec r{m, row};
    if (r.get(kPartRoomStage) == kRoomListEnd) return 0;
    if (r.get(kPartRoomStage) == stage && r.get(kPartRoomRoom) == room) return r.get(kPartRoomModels);
  }
}

}  // namespace

// Spawns the map-part objects of the current room from the copy's room list.
uint32_t Map_part_obj_spawn(module_instance* m, const map_part_tables& c) {
  fn_frame f(m);
  map_part_spawn_pairs(m, c, {kClass, kOffsetRowSize, false});
  return 0;
}

void map_part_spawn_pairs(module_instance* m, const map_part_tables& c, const map_part_layout& how) {
  const uint32_t models = room_models(m, c);
  if (models == 0) return;
  guest_rec grid = kapu::grid_block(m);
  const uint32_t x0 = grid.get(kapu::kGridOriginX), z0 = grid.get(kapu::kGridOriginZ);
  const uint32_t x1 = grid.get(kapu::kGridEndX), z1 = grid.get(kapu::kGridEndZ);
  if (z0 >= z1 || x0 >= x1) return;
  uint32_t pair = port::load_u8(m, kRoomPairCount);
  const uint32_t width = grid.get(kapu::kGridWidth), squares = grid.get(kapu::kGridSquares);
  for (uint32_t z = z0; z < z1; ++z) {
    for (uint32_t x = x0; x < x1; ++x) {
      // QUIRK: the grid index and the record number are not checked; the
      // room's data keeps them in range.
      const int32_t g = port::load_s16(m, squares + 2 * ((x - x0) + width * (z - z0)));
      if (g < 1) continue;
      const uint32_t cell = kapu::map_cell(uint32_t(g));
      const uint32_t data = guest_rec{m, cell}.get(kapu::kCellDataWord);
      const uint32_t key = load_u32(m, kapu::kMainRam | (data & kapu::kCellDataAddrMask));
      for (uint32_t entry = models;; entry += kPartModelSize) {
        guest_rec e{m, entry};
        if (e.get(kPartModelKey) == key) {
          spawn_part(m, c, how, entry, e.get(kPartModelFirst), 0, pair, g, cell);
          spawn_part(m, c, how, entry, e.get(kPartModelSecond), 1, pair, g, cell);
          port::store_u8(m, kRoomPairCount, port::load_u8(m, kRoomPairCount) + 1);
          ++pair;
        }
        if (load_u32(m, entry + kPartModelSize) == 0) break;
      }
    }
  }
}

// Shows the rotating tile and steps its state on.
uint32_t Rot_tile_show(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kObjState, kModeShown);
  return 0;
}

// The rotating tile waits for flag 1969 and the player on its cell, then starts its turn.
uint32_t Rot_tile_wait_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!Sce_flag_test(m, kFlagArmed)) return 0;
  if (int32_t(func_80048C60(m, kapu::kPl0Pos)) != w.get(kTileCell)) return 0;
  w.set(kTileFold, kTurnFrames);
  w.set(kObjState, kModeNarrow);
  Sce_flag_on(m, kFlagTurning);
  Sound_call2(m, kSoundNarrowStart, work + kW80Pos);
  return 0;
}

// The rotating tile widens (mode 4).
uint32_t Rot_tile_widen(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kTileFold);
  w.set(kTileFold, t - 1);
  if (t == 1) {
    w.set(kObjState, kModeRestore);
    Sound_call(m, kSoundWidenEnd, 0, 0);
    Sce_flag_off(m, kFlagTurning);
  }
  set_matrix(m, work, kapu::kFixedOne - int32_t(uint32_t(w.get(kTileFold)) << kScaleShift));
  return 0;
}

// Puts the tile's map cell back as it was and returns to its wait.
uint32_t Rot_tile_cell_restore(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  store_u32(m, cell_data(w.get(kTileCell)), w.get(kTileFirstData));
  w.set(kObjState, 0);
  return 0;
}

}  // namespace stage_common
