#include "src/q5_st1d/prelude.h"
#include "src/q5_st1d/st1d_doors.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st1d {
namespace {

using kapu::kObjFlags;
using kapu::kObjState;
using kapu::kObjSubtype;

// ---- the 80-byte work as the cell models and doors use it ---------------------

constexpr field<uint16_t> kClassSubtype{2};  // class and subtype in one store
constexpr field<uint8_t> kStep{9};
constexpr field<uint16_t> kStateStep{8};
constexpr field<uint8_t> kOpenCount{11};
constexpr field<int8_t> kQuarter{12};
constexpr field<uint8_t> kPairOrModel{13};  // cell model: its pair; door: its model subtype
constexpr uint32_t kPairOrModelAt = 13;
constexpr field<uint8_t> kLockDelay{14};
constexpr field<uint32_t> kDoorData{16};
constexpr uint32_t kMatrix = 24;  // 3 x 3 i16
constexpr field<int16_t> kMatrix00{24};
constexpr field<uint32_t> kShutModel{44};
constexpr field<uint32_t> kOpenModel{48};
constexpr uint32_t kPos = 56;
constexpr field<int16_t> kPosX{56};
constexpr field<int16_t> kPosY{58};
constexpr field<int16_t> kPosZ{60};
constexpr field<uint32_t> kColour{64};
constexpr field<int32_t> kCell{68};

constexpr uint32_t kSpawned = 5;
constexpr uint32_t kClassCellModel = 52, kClassDoor = 53;
constexpr uint32_t kCellModelSpawner = 0xFF, kDoorSpawner = 1;
constexpr uint32_t kDoorLocking = 0, kDoorExit = 2;
constexpr uint32_t kColourNormal = 0x00808080, kColourDim = 0x02404040;

// ---- the stage's data ------------------------------------------------------------

// Room lists: {u8 stage, u8 room, 2 bytes, u32 records}, ended by stage 0xFF.
constexpr uint32_t kCellModelRooms = 0x80114FD0;
constexpr uint32_t kDoorRooms = 0x80115220;
constexpr uint32_t kRoomEntryBytes = 8;
constexpr uint32_t kListEnd = 0xFF;
// Cell model records, 16 bytes: data id, model id, dx, dy, dz, two works.
constexpr uint32_t kCellRecBytes = 16;
constexpr field<uint32_t> kRecDataId{0};
constexpr field<uint32_t> kRecModelId{4};
constexpr field<int16_t> kRecDx{8};
constexpr field<int16_t> kRecDy{10};
constexpr field<int16_t> kRecDz{12};
constexpr field<uint8_t> kRecFirst{14};
constexpr field<uint8_t> kRecSecond{15};
// The quarter turns' offsets {dx, dz}.
constexpr uint32_t kQuarterOffsets = 0x80114FF0;
// Door records, 16 bytes: open model id, closed model id, dx, -, dz,
// quarter turn, model subtype; four a room.
constexpr uint32_t kDoorRecBytes = 16;
constexpr field<uint32_t> kDoorOpenId{0};
constexpr field<uint32_t> kDoorShutId{4};
constexpr field<int16_t> kDoorDx{8};
constexpr field<int16_t> kDoorDz{12};
constexpr field<uint8_t> kDoorQuarter{14};
constexpr field<uint8_t> kDoorModel{15};
// The door states' routines, the word a door keeps at +16, the exits.
constexpr uint32_t kDoorStates = 0x80115000;
constexpr uint32_t kDoorDataWord = 0x80115294;
constexpr uint32_t kExits = 0x80115258;
constexpr uint32_t kExitBytes = 10;
constexpr field<int16_t> kExitX{0};
constexpr field<int16_t> kExitY{2};
constexpr field<int16_t> kExitZ{4};
constexpr field<int16_t> kExitFacing{6};
constexpr field<uint8_t> kExitRoom{8};
// The model id of the cell under examination during the door scan.
constexpr uint32_t kScanModelId = 0x8011A758;
// The rooms' door flags (rooms 0 to 5), in the module's private data.
constexpr uint32_t kDoorFlags = 0x80A40000;
constexpr int32_t kDoorFlagRooms = 6;

// ---- the main module's words ------------------------------------------------------

constexpr uint32_t kFlagExitUsed = 95, kFlagShutTold = 101, kFlagRoomEmpty = 1558;
constexpr int32_t kEmptyFlagRooms = 3;
constexpr uint32_t kLockFrames = 10;
constexpr uint32_t kOpenFrames = 16;
constexpr uint32_t kSoundOpen = 261, kOpenVoice = 16;
constexpr uint32_t kFadeOut = 10;
constexpr uint32_t kWindow0 = 0, kMessageShut = 2;
constexpr uint32_t kStateOpening = 3, kStateExit = 6, kStateRunning = 7, kStateShut = 2;
constexpr uint32_t kQuarterTurn = 1024;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kDimHalf = 940, kDimBand = 2216;
constexpr uint32_t kThisStage = 29;
constexpr uint32_t kRequestChange = 1, kRequestSeen = 2, kRequestGo = 3;
constexpr uint32_t kArrivalFadeNoDeparture = 0xFF02;

int32_t room(module_instance* m) { return load_s8(m, kapu::kRoomByte); }

// The room's entry in a list, or 0.
uint32_t room_records(module_instance* m, uint32_t list) {
  const uint32_t stage = port::load_u8(m, kapu::kStageByte);
  const uint32_t r = port::load_u8(m, kapu::kRoomByte);
  for (uint32_t e = list;; e += kRoomEntryBytes) {
    const uint32_t s = port::load_u8(m, e);
    if (s == kListEnd) return 0;
    if (s == stage && port::load_u8(m, e + 1) == r) return load_u32(m, e + 4);
  }
}

// The room's door flag: rooms 0 to 5 have one, the others flag 0.
uint32_t door_flag(module_instance* m) {
  const int32_t r = room(m);
  return r >= 0 && r < kDoorFlagRooms ? load_u32(m, kDoorFlags + 4 * uint32_t(r)) : 0;
}

void identity(module_instance* m, uint32_t work) {
  port::clear_bytes(m, work + kMatrix, 18);
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, work + kMatrix + 8 * i, 4096);
}

void turn(module_instance* m, uint32_t work, int32_t quarter) {
  identity(m, work);
  RotMatrixY(m, uint32_t(quarter * int32_t(kQuarterTurn)), work + kMatrix);
}

uint32_t cell_model_data(module_instance* m, uint32_t cell) {
  return load_u32(m, kapu::map_cell(cell) + kapu::kCellDataWord.offset);
}

// Walks the room's grid: each cell with an index of 1 or more.
template <typename Visit>
void scan_grid(module_instance* m, Visit visit) {
  guest_rec g{m, kapu::kGridBlock};
  const uint32_t x0 = g.get(kapu::kGridOriginX), z0 = g.get(kapu::kGridOriginZ);
  const uint32_t x1 = g.get(kapu::kGridEndX), z1 = g.get(kapu::kGridEndZ);
  const uint32_t width = g.get(kapu::kGridWidth);
  const uint32_t squares = g.get(kapu::kGridSquares);
  for (uint32_t z = z0; z < z1; ++z)
    for (uint32_t x = x0; x < x1; ++x) {
      const int16_t cell =
          int16_t(port::load_u16(m, squares + 2 * ((z - z0) * width + (x - x0))));
      if (cell >= 1) visit(uint32_t(cell));
    }
}

// The heading band around 0 in which the models are drawn dim.
bool dim_at_zero(module_instance* m) {
  return ((port::load_u16(m, kapu::kPl0Facing) - kDimHalf) & 0xFFFF) > kDimBand;
}

// One cell model from a record's byte: subtype high nibble, quarter turn low.
void cell_model_place(module_instance* m, uint32_t rec, uint32_t cell, uint32_t n) {
  const uint32_t work = func_80031734(m);
  if (work == 0) return;
  guest_rec w{m, work}, r{m, rec}, c{m, kapu::map_cell(cell)};
  const uint32_t t = n & 15;
  w.set(kapu::kObjClass, kClassCellModel);
  w.set(kObjFlags, kSpawned);
  w.set(kObjSubtype, n >> 4);
  func_8002F9C4(m, work, work + kObjSubtype.offset);
  w.set(kPairOrModel, port::load_u8(m, kapu::kRoomPairCount));
  w.set(kQuarter, t);
  const uint32_t off = kQuarterOffsets + 4 * t;
  w.set(kPosX, uint32_t(c.get(kapu::kCellX) + r.get(kRecDx) + int16_t(port::load_u16(m, off))));
  w.set(kPosY, uint32_t(c.get(kapu::kCellY) + r.get(kRecDy)));
  w.set(kPosZ,
        uint32_t(c.get(kapu::kCellZ) + r.get(kRecDz) + int16_t(port::load_u16(m, off + 2))));
  turn(m, work, int32_t(t));
  w.set(kCell, cell);
  w.set(kShutModel, c.get(kapu::kCellDataWord));
  w.set(kOpenModel, func_8003AC24(m, r.get(kRecDataId)));
}

// One door of a pair: its work from record `rec` with subtype `subtype`;
// whether a work was allocated.
bool door_place(module_instance* m, uint32_t rec, uint32_t cell, uint32_t subtype) {
  const uint32_t work = func_80031734(m);
  if (work == 0) return false;
  guest_rec w{m, work}, r{m, rec}, c{m, kapu::map_cell(cell)};
  w.set(kClassSubtype, kClassDoor | subtype << 8);
  w.set(kObjFlags, kSpawned);
  w.set(kPairOrModel, r.get(kDoorModel));
  func_8002F9C4(m, work, work + kPairOrModelAt);
  w.set(kQuarter, r.get(kDoorQuarter));
  turn(m, work, w.get(kQuarter));
  w.set(kPosX, uint32_t(c.get(kapu::kCellX) + r.get(kDoorDx)));
  w.set(kPosY, uint32_t(c.get(kapu::kCellY)));
  w.set(kPosZ, uint32_t(c.get(kapu::kCellZ) + r.get(kDoorDz)));
  w.set(kCell, cell);
  w.set(kShutModel, c.get(kapu::kCellDataWord));
  // QUIRK: an id the loaded-data directory lacks leaves 0 here (and in the
  // cell on a swap); the stage's data always names loaded models.
  w.set(kOpenModel, func_8003AC24(m, r.get(kDoorOpenId)));
  return true;
}

// A door pair (first and second record) on the cell, unless the current id
// matches neither the first's open nor its closed model; whether placed.
bool door_pair(module_instance* m, uint32_t first, uint32_t second, uint32_t cell) {
  guest_rec a{m, first}, b{m, second}, c{m, kapu::map_cell(cell)};
  const uint32_t id = load_u32(m, kScanModelId);
  const bool swap = id == a.get(kDoorOpenId);
  if (!swap && id != a.get(kDoorShutId)) return false;
  if (swap) c.set(kapu::kCellDataWord, func_8003AC24(m, a.get(kDoorShutId)));
  bool placed = door_place(m, first, cell, kDoorLocking);
  if (swap) {
    store_u32(m, kScanModelId, b.get(kDoorOpenId));
    c.set(kapu::kCellDataWord, func_8003AC24(m, b.get(kDoorShutId)));
  }
  placed = door_place(m, second, cell, kDoorExit) || placed;
  return placed;
}

}  // namespace

// Every frame: the spawner scans and frees itself; a model shows itself and
// dims while the player faces away from heading 0's band.
uint32_t St1d_cell_model_obj(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubtype) == kCellModelSpawner) {
    St1d_cell_model_spawn(m, work);
    func_80031A4C(m, work);
    return 0;
  }
  if (w.get(kObjState) == 0) {
    w.set(kObjState, 1);
    w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  }
  w.set(kColour, dim_at_zero(m) ? kColourDim : kColourNormal);
  return 0;
}

// A pair of models on every cell whose model a record of the room names,
// in list order; each pair counts once, also when a work could not be had.
uint32_t St1d_cell_model_spawn(module_instance* m, uint32_t) {
  fn_frame f(m);
  const uint32_t records = room_records(m, kCellModelRooms);
  if (records == 0) return 0;
  scan_grid(m, [&](uint32_t cell) {
    const uint32_t id = load_u32(m, cell_model_data(m, cell));
    for (uint32_t rec = records;; rec += kCellRecBytes) {
      guest_rec r{m, rec};
      if (r.get(kRecModelId) == id) {
        cell_model_place(m, rec, cell, r.get(kRecFirst));
        cell_model_place(m, rec, cell, r.get(kRecSecond));
        store_u8(m, kapu::kRoomPairCount, port::load_u8(m, kapu::kRoomPairCount) + 1);
      }
      if (load_u32(m, rec + kCellRecBytes) == 0) break;
    }
  });
  return 0;
}

// Every frame: the spawner scans and frees itself; a door runs its state
// and dims while the player faces it within 940 of its quarter turn.
uint32_t St1d_door_obj(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubtype) == kDoorSpawner) {
    St1d_door_spawn(m, work);
    func_80031A4C(m, work);
    return 0;
  }
  call_address(m, load_u32(m, kDoorStates + 4 * uint32_t(w.get(kObjState))), work);
  const int32_t t = w.get(kQuarter);
  bool dim;
  if (t != 0) {
    const int32_t h = int32_t(port::load_u16(m, kapu::kPl0Facing) & kAngleMask);
    const int32_t d = t * int32_t(kQuarterTurn) - h;
    dim = (d < 0 ? -d : d) < int32_t(kDimHalf);
  } else {
    dim = dim_at_zero(m);
  }
  w.set(kColour, dim ? kColourDim : kColourNormal);
  return 0;
}

// Set-up: shown, running; a locking door waits 10 frames unless its room's
// flag is already set.
uint32_t St1d_door_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kDoorData, kDoorDataWord);
  w.set(kObjState, kStateRunning);
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  if (w.get(kObjSubtype) == kDoorLocking)
    w.set(kLockDelay, Sce_flag_test(m, door_flag(m)) != 0 ? 0 : kLockFrames);
  return 0;
}

// Shut: notes rooms 0 to 2 empty of actors; an exit door addressed fades
// out towards the exit; a locking door counts its delay, stays shut (and
// says so once) while actors remain and its flag is clear, else opens.
uint32_t St1d_door_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool actors = load_u32(m, kapu::kPoolWork960.alloc_mask) != 0 ||
                      load_u32(m, kapu::kPoolWork1444.alloc_mask) != 0;
  if (w.get(kLockDelay) == 0 && !actors && room(m) < kEmptyFlagRooms)
    Sce_flag_on(m, kFlagRoomEmpty + uint32_t(room(m)));
  const bool addressed = load_u32(m, kapu::kPl0ExamineTarget) == work;
  if (w.get(kObjSubtype) != kDoorLocking) {
    if (!addressed) return 0;
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    const uint32_t act = port::load_u8(m, kapu::kPl0ActionFlags);
    if (act & kapu::kActInputCut) return 0;
    store_u8(m, kapu::kPl0ActionFlags, act | kapu::kActInputCut);
    func_80017C30(m, kFadeOut);
    Sce_flag_on(m, kFlagExitUsed);
    w.set(kStateStep, kStateExit);
    return 0;
  }
  const uint32_t flag = door_flag(m);
  if (w.get(kLockDelay) != 0) {
    w.set(kLockDelay, w.get(kLockDelay) - 1);
    return 0;
  }
  if (actors && Sce_flag_test(m, flag) == 0) {
    if (addressed) {
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      if (Sce_flag_test(m, kFlagShutTold) == 0) {
        MojiTaskExec2(m, kWindow0, kMessageShut);
        Sce_flag_on(m, kFlagShutTold);
      }
    }
    return 0;
  }
  w.set(kOpenCount, kOpenFrames);
  w.set(kObjState, kStateOpening);
  Sound_call2(m, kSoundOpen, work + kPos);
  Sce_flag_on(m, flag);
  return 0;
}

// Opening: the leaf narrows from 4096 to 256 in 16 frames; then the cell
// shows its open model and the door hides.
uint32_t St1d_door_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  identity(m, work);
  const uint32_t n = w.get(kOpenCount);
  w.set(kMatrix00, uint32_t(n * 256));
  RotMatrixY(m, uint32_t(int32_t(w.get(kQuarter)) * int32_t(kQuarterTurn)), work + kMatrix);
  w.set(kOpenCount, n - 1);
  if (n != 1) return 0;
  Sound_key_off_voice(m, kOpenVoice);
  w.set(kObjState, w.get(kObjState) + 1);
  w.set(kObjFlags, w.get(kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
  guest_rec{m, kapu::map_cell(uint32_t(w.get(kCell)))}.set(kapu::kCellDataWord, w.get(kOpenModel));
  return 0;
}

// Waits for an exit door to be used.
uint32_t St1d_door_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagExitUsed) != 0) w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Puts the closed model back on the cell.
uint32_t St1d_door_close(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec{m, kapu::map_cell(uint32_t(w.get(kCell)))}.set(kapu::kCellDataWord, w.get(kShutModel));
  w.set(kObjState, kStateShut);
  return 0;
}

// The room change: asks for the room's exit (request 1), and once the
// stage mode has answered 2, lets it go on (3) and frees the player.
uint32_t St1d_door_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec req{m, kapu::kStageChangeReq};
  if (w.get(kStep) == 0) {
    guest_rec e{m, kExits + kExitBytes * uint32_t(room(m))};
    req.set(kapu::kScrRequest, kRequestChange);
    req.set(kapu::kScrStage, kThisStage);
    req.set(kapu::kScrTargetX, uint32_t(e.get(kExitX)));
    req.set(kapu::kScrTargetY, uint32_t(e.get(kExitY)));
    req.set(kapu::kScrTargetZ, uint32_t(e.get(kExitZ)));
    req.set(kapu::kScrFacingAfter, uint32_t(e.get(kExitFacing)));
    req.set(kapu::kScrRoom, e.get(kExitRoom));
    req.set(kapu::kScrKeepPlace, 0);
    req.set(kapu::kScrFades, kArrivalFadeNoDeparture);
    w.set(kStep, 1);
    return 0;
  }
  if (req.get(kapu::kScrRequest) != kRequestSeen) return 0;
  req.set(kapu::kScrRequest, kRequestGo);
  func_80042314(m, kapu::kPl00Work);
  w.set(kObjState, kStateShut);
  return 0;
}

// The room's door pairs: the exit-used flag cleared, then on the grid each
// pair not yet placed is placed on the first cell holding its open or
// closed model (an open model is swapped for the closed one).
uint32_t St1d_door_spawn(module_instance* m, uint32_t) {
  fn_frame f(m);
  const uint32_t block = room_records(m, kDoorRooms);
  if (block == 0) return 0;
  Sce_flag_off(m, kFlagExitUsed);
  bool placed_a = false, placed_b = false;
  scan_grid(m, [&](uint32_t cell) {
    store_u32(m, kScanModelId, load_u32(m, cell_model_data(m, cell)));
    if (!placed_a) placed_a = door_pair(m, block, block + 2 * kDoorRecBytes, cell);
    if (!placed_b)
      placed_b = door_pair(m, block + kDoorRecBytes, block + 3 * kDoorRecBytes, cell);
  });
  return 0;
}

}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_doors,
    PORT_FN(0x80111300, St1d_cell_model_obj),
    PORT_FN(0x801113A4, St1d_cell_model_spawn),
    PORT_FN(0x8011174C, St1d_door_obj),
    PORT_FN(0x80111830, St1d_door_init),
    PORT_FN(0x801118E0, St1d_door_wait),
    PORT_FN(0x80111AF0, St1d_door_open),
    PORT_FN(0x80111BA8, St1d_door_hold),
    PORT_FN(0x80111BEC, St1d_door_close),
    PORT_FN(0x80111C1C, St1d_door_exit),
    PORT_FN(0x80111D78, St1d_door_spawn))
