#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/room_flag_pairs.h"
#include "src/stage_common/stage_start.h"

namespace q5_st03 {

using port::load_u16;
using port::load_u8;

namespace {

// The room tables: backgrounds, placements, exits, light numbers, lights,
// environments.
constexpr room_init_tables kRooms{0x801146C4, 0x80114918, 0x80114B7C,
                                  0x80114F08, 0x80114D08, 0x80114BA0};

// The weapon permission and the type-17 location by room and flags.
constexpr uint32_t kFlagWeaponsBack = 26;  // the weapon given back at progress 0
constexpr uint32_t kFlagRoom1Shown = 3;    // the player already shown in room 1
constexpr uint8_t kWeaponsAllowed = 1;
constexpr uint8_t kType17Stage = 3, kType17Room = 1;
// The byte after the type-17 location, cleared with it.
using kapu::kLiftToStage13;
constexpr uint8_t kShownAndRunning = 0x03;

// The flag pairs: the list, the records by progress, and the progress-0
// records chosen by flags 2, 14 and 0 (the first set flag's).
constexpr uint32_t kPairList = 0x801152E4;
constexpr uint32_t kPairSteps = 0x801152EC;
constexpr flag_pair_override kProgress0Overrides[] = {
    {2, 0x8011535C}, {14, 0x80115354}, {0, 0x8011534C}};

constexpr uint8_t kEmitterRelease = 2;

int32_t progress(module_instance* m) { return load_s8(m, kapu::kRoomSubIndex); }

void set_type17_location(module_instance* m) {
  store_u8(m, kapu::kWarpStage, kType17Stage);
  store_u8(m, kapu::kWarpRoom, kType17Room);
  store_u8(m, kLiftToStage13, 0);
}

void set_weapons(module_instance* m, bool allowed) {
  store_u8(m, kapu::kPl0WeaponPermission, allowed ? kWeaponsAllowed : 0);
}

// The weapon permission of rooms 0 to 2 (the weapon only once flag 26 is
// set while the stage is at progress 0); room 1 sets the type-17 location,
// or at progress 0 without the weapon shows the player unless flag 3 says
// it was shown.
void room_weapons_and_location(module_instance* m) {
  const uint8_t room = load_u8(m, kapu::kRoomByte);
  const bool started = progress(m) != 0;
  switch (room) {
    case 0:
    case 2:
      set_weapons(m, started || Sce_flag_test(m, kFlagWeaponsBack) != 0);
      break;
    case 1:
      if (started || Sce_flag_test(m, kFlagWeaponsBack) != 0) {
        set_weapons(m, true);
        set_type17_location(m);
      } else if (Sce_flag_test(m, kFlagRoom1Shown) == 0) {
        set_weapons(m, false);
        guest_rec pl{m, kapu::kPl00Work};
        pl.set(kapu::kPl00Flags, uint8_t(pl.get(kapu::kPl00Flags) | kShownAndRunning));
      }
      break;
    default:
      set_weapons(m, false);
      break;
  }
}

// The work a stored emitter word names is still that emitter: in use, in
// the 72-byte pool and of the emitters' class 0, subtype 0.
bool still_emitter(module_instance* m, uint32_t work) {
  const kapu::Obj_pool& pool = kapu::kPoolWork72;
  if (work < pool.base || work >= pool.base + pool.count * pool.size) return false;
  guest_rec w{m, work};
  return w.get(kapu::kObjFlags) != 0 && w.get(kapu::kObjClassSubtype) == 0;
}

}  // namespace

namespace st03 {

// A room's start-up: background models and map grid, the weapon permission
// and room-1 settings, exits, placed objects, lights and environment, no
// minimap number; then the room routines' start.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  room_weapons_and_location(m);
  room_objects_setup(m, kRooms, 0);
  St03_room_event_init(m);
  return 0;
}

}  // namespace st03

// The room routines' start: the event spawn groups cleared, the progress
// step's flag pairs (at progress 0 also the first flagged extra record),
// the room work's step word cleared, and the emitters placed in the
// previous visit stopped.
uint32_t St03_room_event_init(module_instance* m) {
  fn_frame f(m);
  func_8001DEE4(m);
  const int32_t e = progress(m);
  room_flag_pairs(m, kPairList, kPairSteps, e, kProgress0Overrides,
                  sizeof kProgress0Overrides / sizeof kProgress0Overrides[0]);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  if (load_u32(m, kSt03EmittersPlaced) == 1) St03_emitters_stop(m);
  store_u32(m, kSt03EmittersPlaced, 0);
  return 0;
}

// Ends the four emitters of the room's visit: each stored work that is
// still its emitter goes to its release state; the words are cleared.
uint32_t St03_emitters_stop(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kSt03EmitterCount; ++i) {
    const uint32_t slot = kSt03Emitters + 4 * i;
    const uint32_t work = load_u32(m, slot);
    // MENDED: the console set the state byte of whatever the stored word
    // named, a released work or another object now in its place (or the
    // word 0); only a work that is still the emitter is told to end, and
    // the words are cleared (St03StartTest.TheEmittersStopOnlyTheirOwnWorks).
    if (still_emitter(m, work)) guest_rec{m, work}.set(kapu::kObjState, kEmitterRelease);
    store_u32(m, slot, 0);
  }
  return 0;
}

}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_start,
    PORT_FN(0x80100524, st03::Stage_room_init),
    PORT_FN(0x801007B4, St03_room_event_init),
    PORT_FN(0x80101B2C, St03_emitters_stop))
