// Stage loading and room entry: the stage overlay and room files, the
// release of every object of the previous room, the set-up routines of the
// stage overlay, and the per-room resets of view and player.
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_80027678/shadows.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Per-stage tables (executable data).
constexpr uint32_t kStageReverbs = 0x800896D4;    // u16 reverb index
constexpr uint32_t kStageSetups = 0x80089714;
constexpr uint32_t kRoomSetups = 0x80089790;

// The map-cell table cleared before a new overlay is read.
constexpr uint32_t kMapCellsLastWord = 0x80161FFC;

// Stages whose fund pending bytes are not set by a stage load (stage
// numbers are hexadecimal: the third is stage 0x15, the sequence stage).
constexpr uint32_t kFundStageA = 0x05;
constexpr uint32_t kFundStageB = 0x06;
constexpr uint32_t kFundStageC = 0x15;
constexpr uint32_t kFundPendingBoth = 0x0101;
constexpr uint32_t kStageScratchWords = 8;

// Room entry: player and view state.
constexpr uint32_t kFogWordReset = 0x0E000000;
constexpr uint32_t kFarDistanceReset = 3584;
// The room-entry flag as its bit, cleared without Sce_flag_off's effects.
constexpr uint32_t kFlagRoomByte = kSceFlagArray + kFlagRoomEntryDone / 8;
constexpr uint32_t kFlagRoomBit = 0x80 >> (kFlagRoomEntryDone % 8);

// Background model records: eleven of 56 bytes, flag byte at +0.
constexpr uint32_t kObjLiveBits = 0x03;
constexpr uint32_t kClassCommon = 0x80;

uint32_t stage_file_list(module_instance* m, int32_t s) {
  return load_u32(m, kStageFileLists + 4 * uint32_t(s));
}

// Marks slot n of a pool released: its pending bit (kept inside the
// allocation mask) and its flag byte 0, after every link to it is dropped
// when `unlink` is set.
void release_slot(module_instance* m, const Obj_pool& p, uint32_t n, bool unlink) {
  uint32_t work = p.base + p.size * n;
  if (unlink) func_80052528(m, work);
  uint32_t bit = kSlotBit0 >> n;
  store_u32(m, p.pending_mask, (load_u32(m, p.pending_mask) | bit) & load_u32(m, p.alloc_mask));
  store_u8(m, work, 0);
}

// Releases every allocated slot of a pool (and, for the first 268-byte
// pool, every slot whose flag byte still shows it live).
void release_pool(module_instance* m, const Obj_pool& p, bool unlink, bool live_too) {
  for (uint32_t n = 0; n < p.count; ++n) {
    bool allocated = (load_u32(m, p.alloc_mask) & (kSlotBit0 >> n)) != 0;
    bool live = live_too && (load_u8(m, p.base + p.size * n) & kObjLiveBits) != 0;
    if (allocated || live) release_slot(m, p, n, unlink);
  }
}

// Releases the 72-byte works of common classes (`common`) or of stage
// classes, slots 0-31 then 32-63, each bank's mask read afresh.
void release_work72(module_instance* m, bool common) {
  const Obj_pool& p = kPoolWork72;
  for (uint32_t bank = 0; bank < p.count / kSlotsPerMask; ++bank) {
    for (uint32_t n = 0; n < kSlotsPerMask; ++n) {
      uint32_t work = p.base + kWork72BankBytes * bank + p.size * n;
      if ((load_u32(m, p.alloc_mask + 4 * bank) & (kSlotBit0 >> n)) == 0) continue;
      bool is_common = (load_u8(m, work + kObjClass.offset) & kClassCommon) != 0;
      if (is_common == common) func_80031988(m, work);
    }
  }
}

// Releases every object of the room, pool by pool, and commits at once.
void release_room_objects(module_instance* m) {
  release_pool(m, kPoolWork960, true, false);
  release_pool(m, kPoolWork1444, true, false);
  release_pool(m, kPoolWork268b, true, false);
  release_pool(m, kPoolWork268, true, true);
  release_work72(m, true);
  release_work72(m, false);
  release_pool(m, kPoolEveWork, false, false);
  release_pool(m, kPoolWork80, true, false);
  for (uint32_t k = 0; k < kBgModelCount; ++k) {
    guest_rec rec{m, kBgModelRecs + kBgModelBytes * k};
    if ((rec.get(kBgSwitches) & (kBgAnimate | kBgDraw)) != 0) rec.set(kBgSwitches, 0);
  }
  Obj_release_commit(m);
}

}  // namespace

// Loads the current stage: its reverb, its overlay and room file when the
// overlay is not the loaded one (with the map cells linked and their stored
// states applied), then runs the stage's set-up routine and resets the
// stage's flags and counters.
uint32_t func_8001F23C(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  int32_t s = port::sext8(status.get(kStatusStage));
  int32_t r = port::sext8(status.get(kStatusRoom));
  Stage_hook_call(m);
  store_u32(m, kSoundReverbSetting, kSoundReverbTable + 4 * load_u16(m, kStageReverbs + 2 * uint32_t(s)));
  uint32_t list = stage_file_list(m, s);
  int32_t h = load_s16(m, list);
  if (h != status.get(kStatusStageFile)) {
    status.set(kStatusStageFile, h);
    func_800177CC(m, kMapCells, kMapCellsLastWord);
    Cd_read_comb(m, uint32_t(h));
    int32_t room_file = load_s16(m, list + 2 * uint32_t(r) + 2);
    status.set(kStatusRoomFile, room_file);
    if (room_file >= 0) Cd_read_comb(m, uint32_t(room_file));
    Cd_read_wait(m);
    Map_cells_prepare(m);
    Map_cell_states_apply(m);
  }
  call_address(m, load_u32(m, kStageSetups + 4 * uint32_t(s)));
  Stage_flags_reset(m, status.get(kStatusStartFlags) & kStartContinue);
  status.set(kStatusStageLoads, status.get(kStatusStageLoads) + 1);
  uint32_t now = status.get(kStatusStage);
  if (now != kFundStageA && now != kFundStageB && now != kFundStageC) {
    status.set(kStatusFundPending, kFundPendingBoth);
  }
  for (uint32_t i = 0; i < kStageScratchWords; ++i) store_u32(m, kGameStatus + kStatusStageScratch + 4 * i, 0);
  Clut_semi_mark(m);
  return 0;
}

// Enters the current room: loads its file when it is not the loaded one,
// releases every object of the previous room (not for a relocation inside
// the room), runs the room's set-up routine and resets the view, the
// player's state and weapon selection, the draw lists and the hit list.
uint32_t func_8001F3C8(module_instance* m) {
  fn_frame f(m);
  guest_rec status = game_status(m);
  guest_rec req = stage_change_req(m);
  int32_t r = port::sext8(status.get(kStatusRoom));
  int32_t s = port::sext8(status.get(kStatusStage));
  Stage_hook_call(m);
  if (req.get(kReqState) != kReqRelocate) {
    int32_t file = load_s16(m, stage_file_list(m, s) + 2 * uint32_t(r) + 2);
    if (file >= 0 && (uint32_t(file) & 0xFFFF) != (uint32_t(status.get(kStatusRoomFile)) & 0xFFFF)) {
      Cd_read_comb(m, uint32_t(file));
      status.set(kStatusRoomFile, file);
    }
    func_8001F5E4(m);
    Cd_read_wait(m);
    release_room_objects(m);
  }
  call_address(m, load_u32(m, kRoomSetups + 4 * uint32_t(s)));
  if (load_u8(m, kEventActive) == 0) {
    store_u8(m, kViewLevel, 0);
    if (req.get(kReqState) != kReqRelocate) {
      guest_rec pl{m, kPl00Work};
      pl.set(kPl00ModeWord, 0);
      pl.set(kPlActionByte, pl.get(kPlActionByte) & ~kPlHeldByGame);
    }
  }
  int32_t mode = load_s8(m, kPl0WeaponPermission);
  if (mode == 0) {
    store_u8(m, kPl0WeaponInUse, 0);
    store_u8(m, kPl0WeaponInUse + 1, 0);
  } else if (mode > 0) {
    store_u8(m, kPl0WeaponInUse, load_u8(m, kPl0WeaponOut) != 0 ? load_u8(m, kPl0WeaponEquipped) : 0);
    store_u8(m, kPl0WeaponInUse + 1, load_u8(m, kPl0WeaponEquipped + 1));
  }
  func_800177CC(m, kMapVisFar, kMapVisClearLast);
  store_u32(m, kShadowCount, 0);
  store_u8(m, kMapDrawMode, 0);
  store_u32(m, kSplitDistance, kFogWordReset);
  store_u32(m, kPrimListCount, 0);
  store_u16(m, kFarLimit, kFarDistanceReset);
  store_u32(m, kSolidListEnd, kSolidList);
  store_u32(m, kMoverListEnd, kMoverList);
  Hit_list_reset(m);
  store_u32(m, kPlSetup, 0);
  Clut_brightness_apply(m);
  status.set(kStatusRoomChangeByte, 0);
  store_u8(m, kFlagRoomByte, load_u8(m, kFlagRoomByte) & ~kFlagRoomBit);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(stage_load,
    PORT_FN(0x8001F23C, func_8001F23C),
    PORT_FN(0x8001F3C8, func_8001F3C8))
