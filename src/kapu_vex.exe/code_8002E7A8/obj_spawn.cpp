// Spawning a room's objects from a placement list: one work per record, of
// the pool the record names, filled from the record's fields.
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"

namespace kapu {
namespace {

constexpr uint32_t kHeadingUnit = 16;  // a record's heading byte counts sixteenths

// The class that spawns only while the warp names the current stage and room.
constexpr uint32_t kGatedClass = 17;

bool warp_here(module_instance* m) {
  return load_u8(m, kWarpAllowed) != 0 && load_u8(m, kWarpStage) == load_u8(m, kStageByte) &&
         load_u8(m, kWarpRoom) == load_u8(m, kRoomByte);
}

// The fields every kind of work takes: flags, class and subtype, routine
// index and the parameter word.
void fill_common(guest_rec w, guest_rec r) {
  w.set(kObjFlags, r.get(kPlaceFlags));
  w.set(kObjClassSubtype, r.get(kPlaceClassSubtype));
  w.set(kObjRoutineHalf, r.get(kPlaceRoutine));
  w.set(kObjParam, r.get(kPlaceParam));
}

// Copies the record's position block (x, y, z and the fourth halfword).
void copy_pos(module_instance* m, uint32_t dst, uint32_t rec) {
  store_u32(m, dst, load_u32(m, rec + kPlacePos));
  store_u32(m, dst + 4, load_u32(m, rec + kPlacePos + 4));
}

// Player works and the 960-, 1444- and 268-byte works: position, previous
// position, both 16.16 copies, heading and previous heading.
void fill_large(module_instance* m, uint32_t work, uint32_t rec) {
  guest_rec w{m, work}, r{m, rec};
  fill_common(w, r);
  copy_pos(m, work + kObjPos, rec);
  copy_pos(m, work + kObjPrevPos, rec);
  uint32_t x = uint32_t(r.get(kPlacePosX)) << 16;
  uint32_t y = uint32_t(r.get(kPlacePosY)) << 16;
  uint32_t z = uint32_t(r.get(kPlacePosZ)) << 16;
  w.set(kObjPos16X, x);
  w.set(kObjPrevPos16X, x);
  w.set(kObjPos16Y, y);
  w.set(kObjPrevPos16Y, y);
  w.set(kObjPos16Z, z);
  w.set(kObjPrevPos16Z, z);
  uint32_t heading = r.get(kPlaceHeading16) * kHeadingUnit;
  w.set(kObjHeading, heading);
  w.set(kObjPrevHeading, heading);
  w.set(kObjAngleX, 0);
  w.set(kObjAngleZ, 0);
  w.set(kObjPrevAngleX, 0);
  w.set(kObjPrevAngleZ, 0);
}

// 72- and 80-byte works: the position block goes to the second block, x, y
// and z also to the first.
void fill_small(module_instance* m, uint32_t work, uint32_t rec) {
  guest_rec w{m, work}, r{m, rec};
  fill_common(w, r);
  copy_pos(m, work + kSmallPos2, rec);
  guest_rec pos{m, work + kSmallPos};
  pos.set(kSvX, r.get(kPlacePosX));
  pos.set(kSvY, r.get(kPlacePosY));
  pos.set(kSvZ, r.get(kPlacePosZ));
}

void fill_eve(module_instance* m, uint32_t work, uint32_t rec) {
  fill_common(guest_rec{m, work}, guest_rec{m, rec});
  copy_pos(m, work + kEvePos, rec);
}

void place_player(module_instance* m, uint32_t rec) {
  uint32_t p = guest_rec{m, rec}.get(kPlaceSubtype);
  // QUIRK: the presence bit is taken modulo 32 while any p other than 0
  // fills player 1; game data only holds players 0 and 1.
  store_u32(m, kPlPresenceMask, load_u32(m, kPlPresenceMask) | shr(kSlotBit0, p % 32));
  uint32_t work = p ? kPl01Work : kPl00Work;
  fill_large(m, work, rec);
  guest_rec{m, work}.set(kObjStateWord, 0);
}

}  // namespace

// Spawns the objects of one placement list; player records fill the player
// works only when `with_players` is not 0. A full pool or an unknown pool
// kind drops that record and the walk goes on.
uint32_t func_8002EA50(module_instance* m, uint32_t list, uint32_t with_players) {
  fn_frame f(m);
  for (uint32_t rec = list; guest_rec{m, rec}.get(kPlaceFlags) != kPlaceListEnd;
       rec += kPlaceRecSize) {
    guest_rec r{m, rec};
    uint32_t work = 0;
    switch (r.get(kPlacePoolKind)) {
      case kKindPlayer:
        if (with_players) place_player(m, rec);
        break;
      case kKindWork960:
        if ((work = func_80031418(m))) fill_large(m, work, rec);
        break;
      case kKindWork1444:
        if ((work = func_80031498(m))) fill_large(m, work, rec);
        break;
      case kKindWork268:
        if (r.get(kPlaceClass) == kGatedClass && !warp_here(m)) break;
        if ((work = func_80031518(m))) fill_large(m, work, rec);
        break;
      case kKindWork72:
        if ((work = func_80031618(m))) fill_small(m, work, rec);
        break;
      case kKindWork80:
        if ((work = func_80031734(m))) fill_small(m, work, rec);
        break;
      case kKindEveWork:
        if ((work = func_800316BC(m))) fill_eve(m, work, rec);
        break;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(obj_spawn,
    PORT_FN(0x8002EA50, func_8002EA50))
