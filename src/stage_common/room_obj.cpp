#include "src/stage_common/room_obj.h"

#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_crumble.h"

namespace stage_common {
namespace {

using kapu::kPlaceRecSize;

// The control object's flags by stage: the three counted guard flags, the
// first of the three follow-up flags (one more per counted flag set) and the
// closing flag that ends the object.
struct stage_flags {
  uint32_t stage;
  int32_t counted[3];
  int32_t follow_up;
  int32_t closing;
};
constexpr uint32_t kStage0E = 0x0E;
constexpr uint32_t kStage13 = 0x13;
constexpr uint32_t kStage14 = 0x14;
constexpr stage_flags kStageFlags[] = {
    {kStage0E, {1326, 1327, 1328}, 1545, 30},
    {kStage14, {1329, 1330, 1331}, 1542, 39},
};
constexpr stage_flags kOtherStageFlags{0, {1332, 1333, 1334}, 1598, 68};

// Stage 13's one message when the first guard flag is found: window 4,
// message 14, once (its flag).
constexpr int32_t kFlagFirstGuardShown = 75;
constexpr uint32_t kFirstGuardWindow = 4;
constexpr uint32_t kFirstGuardMessage = 14;

// The gated spawner's guarded records: class 42 (268-byte works), gated by
// the control's first or second flag as record byte +8 says; class 53
// (960-byte works), gated by its third.
constexpr uint32_t kClassGuard = 42;
constexpr uint32_t kGuardByFlagA = 2;
constexpr uint32_t kGuardByFlagB = 1;
constexpr uint32_t kClassGuardLeader = 53;
constexpr field<uint8_t> kPlaceGateSelect{8};  // class 42: which flag gates it

constexpr uint32_t kHeading16Shift = 4;  // record byte +7 is the heading / 16

constexpr uint32_t kEventActorBytes = 8;  // Stage_room_event_init4's actor records

const stage_flags& flags_of(uint32_t stage) {
  for (const stage_flags& s : kStageFlags)
    if (s.stage == stage) return s;
  return kOtherStageFlags;
}

bool flag_set(module_instance* m, int32_t n) { return Sce_flag_test(m, uint32_t(n)) != 0; }

// The list of the current room in a table of lists. QUIRK: the signed room
// byte is not checked against the table.
uint32_t room_list(module_instance* m, uint32_t table) {
  return load_u32(m, table + 4 * uint32_t(load_s8(m, kapu::kRoomByte)));
}

// What every spawned work takes from its record: flags, class, subtype,
// routine index, parameter and the family bytes +12..+15.
void fill_common(module_instance* m, uint32_t work, uint32_t rec) {
  guest_rec w{m, work}, r{m, rec};
  w.set(kapu::kObjFlags, r.get(kapu::kPlaceFlags));
  w.set(kapu::kObjClass, r.get(kapu::kPlaceClass));
  w.set(kapu::kObjSubtype, r.get(kapu::kPlaceSubtype));
  w.set(kapu::kObjRoutineHalf, r.get(kapu::kPlaceRoutine));
  w.set(kapu::kObjParam, r.get(kapu::kPlaceParam));
}

// An 80-byte work: its position at +56.
void fill_work80(module_instance* m, uint32_t work, uint32_t rec) {
  fill_common(m, work, rec);
  guest_rec w{m, work}, r{m, rec};
  w.set(kW80PosX, r.get(kapu::kPlacePosX));
  w.set(kW80PosY, r.get(kapu::kPlacePosY));
  w.set(kW80PosZ, r.get(kapu::kPlacePosZ));
}

// A 960- or 268-byte work: its position whole and in 16.16, and its heading.
void fill_work(module_instance* m, uint32_t work, uint32_t rec) {
  fill_common(m, work, rec);
  guest_rec w{m, work}, r{m, rec};
  const int32_t x = r.get(kapu::kPlacePosX), y = r.get(kapu::kPlacePosY),
                z = r.get(kapu::kPlacePosZ);
  w.set(kapu::kObjPosX, x);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPosZ, z);
  w.set(kapu::kObjPos16X, port::shl(uint32_t(x), port::kFractionBits));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), port::kFractionBits));
  w.set(kapu::kObjPos16Z, port::shl(uint32_t(z), port::kFractionBits));
  w.set(kapu::kObjHeading, r.get(kapu::kPlaceHeading16) << kHeading16Shift);
}

bool at_list_end(module_instance* m, uint32_t rec) {
  return guest_rec{m, rec}.get(kapu::kPlaceFlags) == kapu::kPlaceListEnd;
}

}  // namespace

// The room control object's frame: renews the follow-up flags of its
// stage's guard flags, and spawns the room's objects unless the stage's
// closing flag ends it first (stage 0E: spawns and ends at once; stage 14:
// spawns once and stays; stage 13: shows its message the first time one
// guard flag is found).
uint32_t Room_obj_ctrl(module_instance* m, const room_obj_lists& c, uint32_t work) {
  fn_frame f(m);
  const uint32_t stage = port::load_u8(m, kapu::kStageByte);
  const stage_flags& s = flags_of(stage);
  guest_rec w{m, work};
  w.set(kRoomCtrlFlagA, s.counted[0]);
  w.set(kRoomCtrlFlagB, s.counted[1]);
  w.set(kRoomCtrlFlagC, s.counted[2]);
  if (flag_set(m, s.closing)) {
    func_80031A4C(m, work);
    return 0;
  }
  int32_t n = 0;
  for (field<int32_t> flag : {kRoomCtrlFlagA, kRoomCtrlFlagB, kRoomCtrlFlagC})
    if (flag_set(m, w.get(flag))) ++n;
  for (int32_t i = 0; i < n; ++i) Sce_flag_on(m, uint32_t(s.follow_up + i));
  if (n == 1 && stage == kStage13 && !flag_set(m, kFlagFirstGuardShown) &&
      !(load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> kFirstGuardWindow))) {
    Sce_flag_on(m, kFlagFirstGuardShown);
    MojiTaskExec2(m, kFirstGuardWindow, kFirstGuardMessage);
    w.set(kObjState, w.get(kObjState) + 1);
  }
  if (stage == kStage0E) {
    Room_obj_list_spawn_flagged(m, work, room_list(m, c.gated));
    func_80031A4C(m, work);
  } else if (stage == kStage14 && w.get(kRoomCtrlSpawned) == 0) {
    Room_obj_list_spawn(m, 0, room_list(m, c.plain));
    w.set(kRoomCtrlSpawned, 1);
  }
  return 0;
}

// Spawns a room's list of placement records: 80-byte and 960-byte works
// (other pool kinds, and records a full pool cannot take, spawn nothing).
// The first word is not used.
uint32_t Room_obj_list_spawn(module_instance* m, uint32_t, uint32_t list) {
  fn_frame f(m);
  for (uint32_t rec = list; !at_list_end(m, rec); rec += kPlaceRecSize) {
    const uint32_t kind = guest_rec{m, rec}.get(kapu::kPlacePoolKind);
    if (kind == kapu::kKindWork80) {
      if (uint32_t work = func_80031734(m)) fill_work80(m, work, rec);
    } else if (kind == kapu::kKindWork960) {
      if (uint32_t work = func_80031418(m)) fill_work(m, work, rec);
    }
  }
  return 0;
}

// Spawns a room's list, leaving out the guarded records whose gate flag (a
// flag number of the control work) is set, and every 960-byte record that
// follows a left-out record or run of them. Each 960-byte work spawned
// clears flag 1548 first.
uint32_t Room_obj_list_spawn_flagged(module_instance* m, uint32_t work, uint32_t list) {
  fn_frame f(m);
  guest_rec ctrl{m, work};
  bool skipping = false;
  // QUIRK: the first record is taken without the end test.
  uint32_t rec = list;
  do {
    guest_rec r{m, rec};
    const uint32_t kind = r.get(kapu::kPlacePoolKind), cls = r.get(kapu::kPlaceClass);
    if (kind == kapu::kKindWork80) {
      if (uint32_t w = func_80031734(m)) fill_work80(m, w, rec);
      skipping = false;
    } else if (kind == kapu::kKindWork268) {
      const uint32_t gate = r.get(kPlaceGateSelect);
      if (cls == kClassGuard && ((gate == kGuardByFlagA && flag_set(m, ctrl.get(kRoomCtrlFlagA))) ||
                                 (gate == kGuardByFlagB && flag_set(m, ctrl.get(kRoomCtrlFlagB))))) {
        skipping = true;
      } else {
        if (uint32_t w = func_80031518(m)) fill_work(m, w, rec);
        skipping = false;
      }
    } else if (kind == kapu::kKindWork960) {
      if (cls == kClassGuardLeader) {
        if (flag_set(m, ctrl.get(kRoomCtrlFlagC)) || skipping) skipping = true;
      }
      if (!skipping) {
        if (flag_set(m, kFlagFloorBroken)) Sce_flag_off(m, kFlagFloorBroken);
        if (uint32_t w = func_80031418(m)) fill_work(m, w, rec);
      }
    } else {
      skipping = false;
    }
    rec += kPlaceRecSize;
  } while (!at_list_end(m, rec));
  return 0;
}

// A room's event start-up: the room's keyframes applied to the event actor
// record of the room event byte, and the room routines' step cleared.
uint32_t Stage_room_event_init4(module_instance* m, const room_event_tables& c) {
  fn_frame f(m);
  // QUIRK: the signed room event byte is not checked against the records.
  const int32_t event = load_s8(m, kapu::kRoomSubIndex);
  func_8001E4C4(m, c.keyframes, c.actors + kEventActorBytes * uint32_t(event));
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

}  // namespace stage_common
