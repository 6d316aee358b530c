// Stage and file services around loading: the stage hook with its per-stage
// halfword copy, a data-file load, the player's own files, and the CD
// position request for the first file a requested stage change will load.
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/event_state.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/cd_queue.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Per-stage copy rows: i32 count of halfwords, source, destination.
constexpr uint32_t kStageCopyTable = 0x80089248;
constexpr uint32_t kStageCopyRowBytes = 12;
constexpr port::field<int32_t> kCopyCount{0};
constexpr port::field<uint32_t> kCopySource{4};
constexpr port::field<uint32_t> kCopyDest{8};
constexpr uint32_t kStageCopyResult = 0x80000000;

constexpr uint32_t kStageHookTable = 0x8008980C;  // routine per stage

// Player file ids: by stagger resistance, by ability bits (address with its
// lowest bit cleared) and by the equipped special weapon.
constexpr uint32_t kPlayerFileByStagger = 0x80089200;
constexpr uint32_t kPlayerFileByAbility = 0x80089204;
constexpr uint32_t kWeaponFileByWeapon = 0x80089208;
constexpr int32_t kFirstSpecialWeapon = 2;

// The disc file table's rows: 12 bytes each.
constexpr uint32_t kFileRowBytes = 12;

// Queues file f when it is not the one already recorded at `loaded`.
void queue_if_new(module_instance* m, uint32_t loaded, int32_t file) {
  if (uint32_t(file & 0xFFFF) == load_u16(m, loaded)) return;
  store_u16(m, loaded, uint32_t(file));
  Cd_read_comb(m, uint32_t(file));
}

}  // namespace

// Copies the stage's halfword block from its copy row (nothing for a count
// below 1).
uint32_t Stage_block_copy(module_instance* m, uint32_t s) {
  fn_frame f(m);
  guest_rec row{m, kStageCopyTable + kStageCopyRowBytes * s};
  int32_t count = row.get(kCopyCount);
  uint32_t src = row.get(kCopySource);
  uint32_t dst = row.get(kCopyDest);
  for (int32_t i = 0; i < count; ++i) store_u16(m, dst + 2 * uint32_t(i), load_u16(m, src + 2 * uint32_t(i)));
  return kStageCopyResult;
}

// Runs before a stage or room loads: the stage's block copy, then its hook.
uint32_t Stage_hook_call(module_instance* m) {
  fn_frame f(m);
  uint32_t stage = load_u8(m, kStageByte);
  Stage_block_copy(m, stage);
  return call_address(m, load_u32(m, kStageHookTable + 4 * stage));
}

// Loads a data file, first releasing the stage-bound works when asked and
// recording it as the room file when asked.
uint32_t func_8001F580(module_instance* m, uint32_t id, uint32_t free, uint32_t set_room) {
  fn_frame f(m);
  if (free != 0) func_8002FBF4(m);
  if (set_room != 0) store_u16(m, kLoadedRoomFile, id);
  Cd_read_comb(m, id);
  return 0;
}

// Queues the player's two model files and the equipped special weapon's
// module, each only when it differs from the one loaded.
uint32_t func_8001F5E4(module_instance* m) {
  fn_frame f(m);
  guest_rec pl{m, kPl00Work};
  queue_if_new(m, kLoadedPlayerFile1,
               load_s16(m, kPlayerFileByStagger + 2 * uint32_t(pl.get(kPl00Stagger))));
  queue_if_new(m, kLoadedPlayerFile2,
               load_s16(m, (kPlayerFileByAbility + uint32_t(pl.get(kPl00Ability))) & ~1u));
  int32_t weapon = pl.get(kPl00WeaponEquip);
  if (weapon >= kFirstSpecialWeapon)
    queue_if_new(m, kLoadedWeaponFile, load_s16(m, kWeaponFileByWeapon + 2 * uint32_t(weapon)));
  return 0;
}

// Asks the drive to seek to the first file the requested change will load:
// the target stage's overlay, or the target room's file when the stage is
// already loaded (nothing when that is loaded too).
uint32_t Stage_change_prefetch(module_instance* m) {
  fn_frame f(m);
  guest_rec req{m, kStageChangeReq};
  uint32_t list = load_u32(m, kStageFileLists + 4 * req.get(kScrStage));
  int32_t file = load_s16(m, list);
  if (uint32_t(file & 0xFFFF) == load_u16(m, kLoadedStageFile)) {
    file = load_s16(m, list + 2 * (1 + req.get(kScrRoom)));
    if (file < 0 || uint32_t(file) == load_u16(m, kLoadedRoomFile)) return 0;
  }
  Cd_request_cmd7(m, load_u32(m, kCdFiles + kFileRowBytes * uint32_t(file)));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(stage_files,
    PORT_FN(0x8001F580, func_8001F580),
    PORT_FN(0x8001F5E4, func_8001F5E4),
    PORT_FN(0x8001F6C4, Stage_change_prefetch),
    PORT_FN(0x8001F740, Stage_hook_call),
    PORT_FN(0x8001F798, Stage_block_copy))
