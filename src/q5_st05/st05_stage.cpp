#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_stage.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_cast.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/imports.h"

namespace q5_st05 {
namespace {

using kapu::kRoomHookWork;

// ---- room start-up ---------------------------------------------------------------

// Room 0's weapons by the story: flag 520 hands the special weapon 4 over,
// flag 565 the main weapon 1; the rule byte then keeps them (-1), and
// without either the room has no weapons (0). Room 1 gives the equipped
// weapons back (1) until flag 9 is set.
constexpr uint32_t kFlagSpecialWeapon = 520;
constexpr uint32_t kFlagMainWeapon = 565;
constexpr uint32_t kFlagWeaponsKept = 9;
constexpr uint32_t kRoomSpecialWeapon = 4;
constexpr uint32_t kRoomMainWeapon = 1;
constexpr int32_t kRuleKeepRoomWeapons = -1;
constexpr int32_t kRuleNoWeapons = 0;
constexpr int32_t kRuleEquipped = 1;
// Room 0's two switched map cells: while flag 532 is set and 586 clear,
// the cells under two points take the data of two directory ids.
constexpr uint32_t kFlagCellsSwitched = 532;
constexpr uint32_t kFlagCellsRestored = 586;
constexpr uint32_t kSwitchPoint1 = 0x8012E44C;
constexpr uint32_t kSwitchPoint2 = 0x8012E454;
constexpr uint32_t kSwitchData1 = 0xF0000;
constexpr uint32_t kSwitchData2 = 0xF0100;
constexpr uint32_t kMinimapOff = 0;

// The event actors' presence: their numbers, then 8-byte records by room
// event index; records 12 and 13 are the story overrides of index 0 (flag
// 2, flag 1) and with 14 and 15 the handlers' records too.
constexpr uint32_t kActorList = 0x801309B4;
constexpr uint32_t kPresenceRecs = 0x801309BC;
constexpr uint32_t kPresenceRecBytes = 8;
constexpr uint32_t kPresence12 = kPresenceRecs + 12 * kPresenceRecBytes;
constexpr uint32_t kPresence13 = kPresenceRecs + 13 * kPresenceRecBytes;
constexpr uint32_t kPresence14 = kPresenceRecs + 14 * kPresenceRecBytes;
constexpr uint32_t kPresence15 = kPresenceRecs + 15 * kPresenceRecBytes;
constexpr uint32_t kFlagStory1 = 1;
constexpr uint32_t kFlagStory2 = 2;
constexpr uint32_t kPatchedIndexLow = 9;
constexpr uint32_t kPatchedIndexHigh = 10;

// ---- room hook and triggers -----------------------------------------------------

// Handlers by room while flag 511 is clear; lists of handlers by room,
// by room event index, once it is set. Index 11 goes straight to the
// lists.
constexpr uint32_t kRoomEntryHandlers = 0x80130970;
constexpr uint32_t kEventIndexHandlers = 0x80130930;
constexpr uint32_t kIndexSkipsEntry = 11;
constexpr uint32_t kFlagRoomEntryDone = uint32_t(kapu::kFlagRoomEntryDone);
// The yielding triggers' test point and the attribute that wakes a slot.
constexpr uint32_t kTestPoint = 0x80130984;
constexpr uint32_t kWakeAttribute = 256;
constexpr uint32_t kFlagEventWork = 512;
constexpr uint32_t kFlagStorySlots = 521;
constexpr uint32_t kFlagStorySlotsOff = 529;
constexpr uint32_t kStorySlotA = 5;
constexpr uint32_t kStorySlotB = 6;
// The story trigger: group 21, then slots 5 and 7 (flag 564) or 4 and 6,
// then flag 111.
constexpr uint32_t kStoryGroup = 21;
constexpr uint32_t kFlagStoryLate = 564;
constexpr uint32_t kFlagStoryTriggered = 111;
constexpr uint32_t kLateSlotA = 5;
constexpr uint32_t kLateSlotB = 7;
constexpr uint32_t kEarlySlotA = 4;
constexpr uint32_t kEarlySlotB = 6;
// The event work: an 80-byte work of class 50.
constexpr uint32_t kEventWorkClass = 50;
constexpr uint8_t kAlive = 1;

// ---- room handlers ----------------------------------------------------------------

constexpr uint32_t kStepDone = kapu::kRoomHookDone;
// St05_group_event_handler.
constexpr uint32_t kEventAlarm = 80;
constexpr uint32_t kGroupTalk = 2;
constexpr uint32_t kGroupStreet = 1;
constexpr uint32_t kFlagStreet = 5;
constexpr uint32_t kEventScenes = 12;
constexpr uint32_t kFlagTalkCue1 = 1601;
constexpr uint32_t kFlagTalkCue2 = 1602;
constexpr uint32_t kEventTalk = 5;
constexpr uint32_t kTalkSlot1 = 1;
constexpr uint32_t kTalkSlot2 = 2;
// St05_cell_event_handler.
constexpr uint32_t kCellPoint = 0x80130A3C;
constexpr uint32_t kCellData = 0xB0E00;
constexpr uint32_t kFlagCellDone = 89;
constexpr uint32_t kEventScenes2 = 14;
constexpr uint32_t kFlagCellCue1 = 1553;
constexpr uint32_t kFlagCellCue2 = 1568;
constexpr uint32_t kFlagCellCue2Seen = 1569;
constexpr uint32_t kEventCell2 = 6;
constexpr uint32_t kFlagCellCue3 = 1632;
constexpr uint32_t kEventCell3 = 7;
constexpr uint32_t kGroupCell = 6;
// St05_actor_pair_spawn: two 960-byte works of class 50, byte +12 = 0, 1.
constexpr field<uint8_t> kPairIndex{12};
constexpr uint32_t kPairCount = 2;
// St05_choice_handler.
constexpr uint32_t kFlagChoiceA = 516;
constexpr uint32_t kFlagChoiceAOff = 518;
constexpr uint32_t kChoiceRecLead = 0x8013776C;
constexpr uint32_t kChoiceRecsA = 0x80137780;
constexpr uint32_t kChoiceRecsB = 0x801377D0;
constexpr uint32_t kGroupChoiceA = 22;
constexpr uint32_t kFlagActorsShown = 2016;
constexpr uint32_t kStepHold = 254;
constexpr uint32_t kFlagQuestionOpen = 530;
constexpr uint32_t kFlagAnswered = 531;
constexpr uint32_t kFlagStoryExtra = 525;
constexpr uint32_t kStoryRec1 = 0x8013098C;
constexpr uint32_t kStoryRec2 = 0x801309A0;
constexpr uint32_t kFlagPrompt = 582;
constexpr uint32_t kPromptMaxIndex = 10;
constexpr uint32_t kEventPrompt = 88;
constexpr uint32_t kQuestionRecA = 0x8013232C;
constexpr uint32_t kQuestionRecB = 0x80132340;
constexpr field<uint32_t> kQuestionPartner{184};
constexpr uint32_t kGroupQuestion = 23;
constexpr uint32_t kStepQuestion = 10;
constexpr uint32_t kFlagQuestionAsked = 1657;
constexpr uint32_t kFlagChosen = 740;
constexpr uint32_t kBrightnessStep = 6;
constexpr uint32_t kEventAnswered = 82;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

uint32_t room(module_instance* m) { return port::load_u8(m, kapu::kRoomByte); }
uint32_t event_index(module_instance* m) { return port::load_u8(m, kapu::kRoomSubIndex); }

// The map cell under `point` takes the data of directory id `id`.
void switch_cell(module_instance* m, uint32_t point, uint32_t id) {
  func_8003AC9C(m, func_80048C60(m, point), id);
}

void presence(module_instance* m, uint32_t record) { func_8001E4C4(m, kActorList, record); }

// Starts event n at its routine's state `state`.
void start_event_at(module_instance* m, uint32_t n, uint32_t state) {
  func_8001DDE4(m, n);
  store_u8(m, kapu::kEventState + kapu::kEvPrivate.offset, state);
}

// A handler's step byte.
uint32_t step_of(module_instance* m, uint32_t hook) {
  return guest_rec{m, hook}.get(kapu::kRoomHookStep);
}
void set_step(module_instance* m, uint32_t hook, uint32_t step) {
  guest_rec{m, hook}.set(kapu::kRoomHookStep, step);
}

void activate(module_instance* m, uint32_t group) { Obj_group_activate(m, kGroups, group); }
void wake(module_instance* m, uint32_t slot) { Obj_group_slot_call(m, kGroups, slot); }

// The room-entry handlers' finish: step 0 and flag 511 set.
uint32_t finish(module_instance* m, uint32_t hook) {
  set_step(m, hook, 0);
  Sce_flag_on(m, kFlagRoomEntryDone);
  return 0;
}

}  // namespace

// A room's start-up: background and map grid; the weapons of rooms 1 and
// 0 and room 0's switched map cells by the story; exits, placed objects,
// light and fog; no minimap; then the event actors' presence.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  if (room(m) == 1 && !flag(m, kFlagWeaponsKept))
    store_u8(m, kapu::kPl0WeaponPermission, uint32_t(kRuleEquipped));
  if (room(m) == 0) {
    if (flag(m, kFlagSpecialWeapon)) {
      store_u8(m, kapu::kPl0WeaponInUse, kRoomSpecialWeapon);
      store_u8(m, kapu::kPl0HeldWeapon, 0);
      store_u8(m, kapu::kPl0WeaponPermission, uint32_t(kRuleKeepRoomWeapons));
    } else if (flag(m, kFlagMainWeapon)) {
      store_u8(m, kapu::kPl0HeldWeapon, kRoomMainWeapon);
      store_u8(m, kapu::kPl0WeaponInUse, 0);
      store_u8(m, kapu::kPl0WeaponPermission, uint32_t(kRuleKeepRoomWeapons));
    } else {
      store_u8(m, kapu::kPl0WeaponPermission, uint32_t(kRuleNoWeapons));
    }
  }
  if (room(m) == 0 && flag(m, kFlagCellsSwitched) && !flag(m, kFlagCellsRestored)) {
    switch_cell(m, kSwitchPoint1, kSwitchData1);
    switch_cell(m, kSwitchPoint2, kSwitchData2);
  }
  room_objects_setup(m, kRooms, kMinimapOff);
  St05_room_event_init(m);
  return 0;
}

// The event actors' presence for the room event index (index 0 with the
// story overrides of flags 1 and 2), the patched map cell of index 9 and
// 10 in room 0, and the room handler's step back at 0.
uint32_t St05_room_event_init(module_instance* m) {
  fn_frame f(m);
  const uint32_t e = event_index(m);
  // QUIRK: the index is not checked against the presence records.
  presence(m, kPresenceRecs + kPresenceRecBytes * e);
  if (e == 0) {
    if (flag(m, kFlagStory1))
      presence(m, kPresence13);
    else if (flag(m, kFlagStory2))
      presence(m, kPresence12);
  }
  if ((e == kPatchedIndexLow || e == kPatchedIndexHigh) && room(m) == 0) Stage_map_cell_patch(m);
  guest_rec{m, kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Each frame without an event: the room's entry handler until flag 511 is
// set (room event index 11 sets it at once), then the handler of the room
// event index for the room; the frame that sets the flag runs both.
uint32_t St05_room_hook(module_instance* m) {
  fn_frame f(m);
  // QUIRK: neither table index is checked; a word that is no routine fails
  // in the call by address.
  if (!flag(m, kFlagRoomEntryDone)) {
    if (event_index(m) == kIndexSkipsEntry)
      Sce_flag_on(m, kFlagRoomEntryDone);
    else
      call_address(m, load_u32(m, kRoomEntryHandlers + 4 * room(m)), kRoomHookWork);
  }
  if (flag(m, kFlagRoomEntryDone)) {
    const uint32_t list = load_u32(m, kEventIndexHandlers + 4 * event_index(m));
    call_address(m, load_u32(m, list + 4 * room(m)), kRoomHookWork);
  }
  return 0;
}

// A one-shot trigger: once a visit it activates its group (or two); a
// yielding one gives way to the event work while flag 512 is set and else
// wakes its slot when the test cell carries attribute 256; a story one then
// wakes slots 5 and 6 while flag 521 is set and 529 clear.
uint32_t St05_group_trigger(module_instance* m, const group_trigger& c, uint32_t hook) {
  fn_frame f(m);
  if (step_of(m, hook) != 0) return 0;
  if (!c.yields) {
    activate(m, c.group);
    if (c.second != kNoGroup) activate(m, c.second);
  } else if (St05_event_work_spawn(m) == 0) {
    activate(m, c.group);
    if (func_80048E18(m, kTestPoint) == kWakeAttribute) wake(m, c.slot);
  }
  if (c.story_slots && flag(m, kFlagStorySlots) && !flag(m, kFlagStorySlotsOff)) {
    wake(m, kStorySlotA);
    wake(m, kStorySlotB);
  }
  set_step(m, hook, kStepDone);
  return 0;
}

// The story trigger: group 21 once a visit, slots 5 and 7 (flag 564) or 4
// and 6 woken, flag 111 set.
uint32_t St05_group_trigger_story(module_instance* m, uint32_t hook) {
  fn_frame f(m);
  if (step_of(m, hook) != 0) return 0;
  activate(m, kStoryGroup);
  if (flag(m, kFlagStoryLate)) {
    wake(m, kLateSlotA);
    wake(m, kLateSlotB);
  } else {
    wake(m, kEarlySlotA);
    wake(m, kEarlySlotB);
  }
  Sce_flag_on(m, kFlagStoryTriggered);
  set_step(m, hook, kStepDone);
  return 0;
}

// An entry handler with nothing to do: hands the room over to its event
// index handler.
uint32_t St05_room_handler_end(module_instance* m, uint32_t hook) {
  fn_frame f(m);
  set_step(m, hook, 0);
  Sce_flag_on(m, kFlagRoomEntryDone);
  return 0;
}

// While flag 512 is set: an 80-byte event work of class 50 (none when the
// pool is full), and 1; else 0.
uint32_t St05_event_work_spawn(module_instance* m) {
  fn_frame f(m);
  if (!flag(m, kFlagEventWork)) return 0;
  const uint32_t w = func_80031734(m);
  if (w != 0) {
    guest_rec work{m, w};
    work.set(kapu::kObjClass, kEventWorkClass);
    work.set(kapu::kObjFlags, kAlive);
  }
  return 1;
}

// The talk street's handler: the event work (flag 512), the alarm (520),
// the talk scene's actors and group (2; the talk waits for its cue flags
// unless flag 1 says it was held), group 1 (5), or the scenes' event.
uint32_t St05_group_event_handler(module_instance* m, uint32_t hook) {
  fn_frame f(m);
  switch (step_of(m, hook)) {
    case 0:
      set_step(m, hook, kStepDone);
      if (St05_event_work_spawn(m) == 1) break;
      if (flag(m, kFlagSpecialWeapon)) {
        func_8001DDE4(m, kEventAlarm);
      } else if (flag(m, kFlagStory2)) {
        activate(m, kGroupTalk);
        if (!flag(m, kFlagStory1)) {
          St05_talk_scene_cast_spawn(m);
          set_step(m, hook, 1);
        } else {
          wake(m, kTalkSlot1);
          wake(m, kTalkSlot2);
        }
      } else if (flag(m, kFlagStreet)) {
        activate(m, kGroupStreet);
      } else {
        start_event_at(m, kEventScenes, 0);
      }
      break;
    case 1:
      if (flag(m, kFlagTalkCue1) || flag(m, kFlagTalkCue2)) {
        func_8001DDE4(m, kEventTalk);
        Sce_flag_on(m, kFlagStory1);
        presence(m, kPresence13);
        set_step(m, hook, kStepDone);
        wake(m, kTalkSlot1);
        wake(m, kTalkSlot2);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The cell street's handler: patches its map cell on every entry, then runs
// its chain of events (14 at state 1 and 2, 6, 7) on their cue flags and
// ends with group 6.
uint32_t St05_cell_event_handler(module_instance* m, uint32_t hook) {
  fn_frame f(m);
  switch (step_of(m, hook)) {
    case 0:
      switch_cell(m, kCellPoint, kCellData);
      if (flag(m, kFlagCellDone)) {
        set_step(m, hook, 5);
      } else if (flag(m, kFlagWeaponsKept)) {
        set_step(m, hook, 3);
      } else {
        start_event_at(m, kEventScenes2, 1);
        presence(m, kPresence14);
        St05_actor_pair_spawn(m);
        set_step(m, hook, 1);
      }
      break;
    case 1:
      if (flag(m, kFlagCellCue1)) {
        start_event_at(m, kEventScenes2, 2);
        set_step(m, hook, 2);
      }
      break;
    case 2:
      if (flag(m, kFlagCellCue2)) {
        Sce_flag_on(m, kFlagCellCue2Seen);
        func_8001DDE4(m, kEventCell2);
        set_step(m, hook, 3);
      }
      break;
    case 3:
      presence(m, kPresence14);
      set_step(m, hook, 4);
      break;
    case 4:
      if (flag(m, kFlagCellCue3)) {
        Sce_flag_on(m, kFlagCellDone);
        func_8001DDE4(m, kEventCell3);
        set_step(m, hook, 5);
      }
      break;
    case 5:
      activate(m, kGroupCell);
      presence(m, kPresence15);
      set_step(m, hook, kStepDone);
      break;
    default:
      break;
  }
  return 0;
}

// Two 960-byte works of class 50 numbered 0 and 1 in byte +12; a full pool
// skips one.
uint32_t St05_actor_pair_spawn(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kPairCount; ++i) {
    const uint32_t w = func_80031418(m);
    if (w == 0) continue;
    guest_rec work{m, w};
    work.set(kapu::kObjRoutine, 0);
    work.set(kapu::kObjFlags, kAlive);
    work.set(kPairIndex, i);
    work.set(kapu::kObjClass, kEventWorkClass);
    work.set(kapu::kObjSubtype, 0);
  }
  return 0;
}

// The choice street's entry handler: the event work's room (512), the
// first choice's actors (516 without 518), the story's spawns or the
// prompt event 88, or the question's pair and its answer; 1 while it holds
// the room, 0 once it has handed it over (flag 511).
uint32_t St05_choice_handler(module_instance* m, uint32_t hook) {
  fn_frame f(m);
  switch (step_of(m, hook)) {
    case 0:
      if (flag(m, kFlagEventWork)) return finish(m, hook);
      if (flag(m, kFlagChoiceA) && !flag(m, kFlagChoiceAOff)) {
        const uint32_t frame = port::load_u16(m, kapu::kFrameCounter);
        func_8001EB98(m, kChoiceRecLead);
        func_8001EB98(m, kChoiceRecsA + kapu::kSpawnRecBytes * (frame & 3));
        func_8001EB98(m, kChoiceRecsB + kapu::kSpawnRecBytes * ((frame >> 4) & 3));
        activate(m, kGroupChoiceA);
        Sce_flag_on(m, kFlagActorsShown);
        set_step(m, hook, kStepHold);
        return 1;
      }
      if (!flag(m, kFlagQuestionOpen) || flag(m, kFlagAnswered)) {
        if (flag(m, kFlagStorySlots) && !flag(m, kFlagStorySlotsOff)) {
          func_8001EB98(m, kStoryRec1);
          if (flag(m, kFlagStoryExtra)) func_8001EB98(m, kStoryRec2);
          return finish(m, hook);
        }
        if (!flag(m, kFlagPrompt) || event_index(m) > kPromptMaxIndex) return finish(m, hook);
        func_8001DDE4(m, kEventPrompt);
        return 1;
      }
      {
        const uint32_t a = func_8001EB98(m, kQuestionRecA);
        const uint32_t b = func_8001EB98(m, kQuestionRecB);
        if (a != 0) guest_rec{m, a}.set(kQuestionPartner, b);
      }
      activate(m, kGroupQuestion);
      Sce_flag_on(m, kFlagMainWeapon);
      Sce_flag_on(m, kFlagActorsShown);
      set_step(m, hook, kStepQuestion);
      return 1;
    case kStepQuestion:
      if (flag(m, kFlagQuestionAsked)) {
        const uint32_t status = load_u32(m, kapu::kMojiMask);
        if (status & kapu::kMaskWindow0Open) return 1;
        if ((status & 0xFF) != 0) {
          Sce_flag_off(m, kFlagQuestionAsked);
          return 1;
        }
        Sce_flag_off(m, kFlagActorsShown);
        Sce_flag_off(m, kFlagMainWeapon);
        Sce_flag_on(m, kFlagCellsRestored);
        Sce_flag_on(m, kFlagAnswered);
        Sce_flag_on(m, kFlagCellsSwitched);
        func_8001E390(m, kFlagChosen);
        func_8001E3F0(m, kBrightnessStep);
        store_u8(m, kapu::kWarpAllowed, 1);
        set_step(m, hook, kStepHold);
        return 1;
      }
      if (!flag(m, kFlagAnswered)) return 1;
      func_8001DDE4(m, kEventAnswered);
      set_step(m, hook, kStepHold);
      return 1;
    case kStepHold:
      return 1;
    case kStepDone:
      Sce_flag_on(m, kFlagRoomEntryDone);
      return finish(m, hook);
    default:
      return finish(m, hook);
  }
}

namespace {

// The group triggers: one group, two groups, yielding (group and slot),
// yielding with the story's slots.
constexpr group_trigger one(uint32_t g) { return {g, kNoGroup, false, 0, false}; }
constexpr group_trigger two(uint32_t g, uint32_t h) { return {g, h, false, 0, false}; }
constexpr group_trigger yielding(uint32_t g, uint32_t s) { return {g, kNoGroup, true, s, false}; }
constexpr group_trigger story(uint32_t g, uint32_t s) { return {g, kNoGroup, true, s, true}; }

constexpr group_trigger kTrigger7 = one(7);
constexpr group_trigger kTrigger8 = yielding(8, 3);
constexpr group_trigger kTrigger7And24 = two(7, 24);
constexpr group_trigger kTrigger9 = yielding(9, 7);
constexpr group_trigger kTrigger11 = one(11);
constexpr group_trigger kTrigger10 = yielding(10, 8);
constexpr group_trigger kTrigger12 = one(12);
constexpr group_trigger kTrigger12And25 = two(12, 25);
constexpr group_trigger kTrigger13 = yielding(13, 0);
constexpr group_trigger kTrigger14And25 = two(14, 25);
constexpr group_trigger kTrigger14 = one(14);
constexpr group_trigger kTrigger15 = story(15, 0);
constexpr group_trigger kTrigger16 = one(16);
constexpr group_trigger kTrigger17 = story(17, 0);
constexpr group_trigger kTrigger19 = story(19, 0);
constexpr group_trigger kTrigger20 = one(20);

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_stage,
    PORT_FN(0x801008F4, Stage_room_init),
    PORT_FN(0x80106B28, St05_room_event_init),
    PORT_FN(0x80106C08, St05_room_hook),
    PORT_FN(0x80106CCC, St05_group_event_handler),
    PORT_FN(0x80106E38, St05_cell_event_handler),
    PORT_LIB_FN(0x80107010, St05_group_trigger, kTrigger7),
    PORT_LIB_FN(0x80107054, St05_group_trigger, kTrigger8),
    PORT_LIB_FN(0x801070D0, St05_group_trigger, kTrigger7And24),
    PORT_LIB_FN(0x8010711C, St05_group_trigger, kTrigger9),
    PORT_LIB_FN(0x80107198, St05_group_trigger, kTrigger11),
    PORT_LIB_FN(0x801071DC, St05_group_trigger, kTrigger9),
    PORT_LIB_FN(0x80107258, St05_group_trigger, kTrigger11),
    PORT_LIB_FN(0x801072A4, St05_group_trigger, kTrigger10),
    PORT_LIB_FN(0x80107320, St05_group_trigger, kTrigger12),
    PORT_LIB_FN(0x80107364, St05_group_trigger, kTrigger10),
    PORT_LIB_FN(0x801073E0, St05_group_trigger, kTrigger12And25),
    PORT_LIB_FN(0x8010742C, St05_group_trigger, kTrigger13),
    PORT_LIB_FN(0x801074A8, St05_group_trigger, kTrigger14And25),
    PORT_LIB_FN(0x801074F4, St05_group_trigger, kTrigger13),
    PORT_LIB_FN(0x80107570, St05_group_trigger, kTrigger14),
    PORT_LIB_FN(0x801075B4, St05_group_trigger, kTrigger15),
    PORT_LIB_FN(0x80107660, St05_group_trigger, kTrigger16),
    PORT_LIB_FN(0x801076E8, St05_group_trigger, kTrigger17),
    PORT_LIB_FN(0x8010781C, St05_group_trigger, kTrigger19),
    PORT_LIB_FN(0x801078C8, St05_group_trigger, kTrigger20),
    PORT_FN(0x80107950, St05_group_trigger_story),
    PORT_FN(0x801079D0, St05_choice_handler),
    PORT_FN(0x80107CC8, St05_room_handler_end),
    PORT_FN(0x80107CEC, St05_actor_pair_spawn),
    PORT_FN(0x80107D68, St05_event_work_spawn))
