// Stage 00's zones: scripts run by scenario flags, the work groups they
// switch on and off, enemies found in a rectangle, and rooms reset.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_zones.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace q5_st00 {
namespace {

constexpr uint32_t kTableEnd = 0xFFFFFFFF;
constexpr uint32_t kRunState = 1;  // the runner's state word: state 1, the rest cleared
constexpr uint32_t kCellShift = 9;  // 512 world units a cell

// Scenario flags.
constexpr uint32_t kFlagSwitchDown = 1543;
constexpr uint32_t kFlagGenerator1 = 1544, kFlagGenerator2 = 1545;
constexpr uint32_t kFlagWeaponChosen = 1544;
constexpr uint32_t kFlagBlockSunk = 1546;
constexpr uint32_t kFlag1547 = 1547;  // set with the ledge message; no zone reads it
constexpr uint32_t kFlagExamined = 1550;
constexpr uint32_t kFlagSeek1557 = 1557;
constexpr uint32_t kFlagLedge = 1560;
constexpr uint32_t kFlagLedgeMessageShown = 1561;
constexpr uint32_t kFlagLanding = 1562;
// Shown while a generator still runs; later messages change with it.
constexpr uint32_t kFlagGeneratorsUpMessageShown = 1563;
constexpr uint32_t kFlagExamineDone = 1565;
constexpr uint32_t kFlagRoomCleared = 1567;
constexpr uint32_t kFlagDelayedAsk = 1568;
constexpr uint32_t kFlagDelayedDone = 1569;
constexpr uint32_t kFlagMessagesOff = 1570;

// Work groups of Obj_work_flag_change and its operations.
constexpr uint32_t kWorld = 638;          // all but the 80-byte pool and the background
constexpr uint32_t kWorldButCommon = 598;  // without player shots and common effects
constexpr uint32_t kWorldButEffects = 630;
constexpr uint32_t kCommonEffects = 32;
constexpr uint32_t kAllButGimmicks = 767;
constexpr uint32_t kToggleRun = 1, kSetRun = 2, kToggleShown = 5, kSetShown = 10;

constexpr uint32_t kWindow = 0;
constexpr uint32_t kLedgeHeight = 0xFF3F;  // y -193
constexpr int16_t kLedgeFrames = 90;
constexpr int16_t kDelayFrames = 60;
constexpr uint32_t kDelayStart = 61;
constexpr uint32_t kFadeOut = 10, kFadeIn = 2;
constexpr uint32_t kPlayerY = kapu::kPl00Work + kapu::kObjPosY.offset;
constexpr uint32_t kPlayerX = kapu::kPl00Work + kapu::kObjPosX.offset;
constexpr uint32_t kPlayerZ = kapu::kPl00Work + kapu::kObjPosZ.offset;
using kapu::kPl0WeaponInUse;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
bool window_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}
void show(module_instance* m, int32_t message) { MojiTaskExec2(m, kWindow, uint32_t(message)); }
int32_t message_of(module_instance* m, uint32_t record) {
  return guest_rec{m, record}.get(kZoneMessage);
}
void hold(module_instance* m, bool on) {
  const uint32_t v = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, on ? (v | kapu::kActInputCut) : (v & ~kapu::kActInputCut));
}
void freeze(module_instance* m, uint32_t groups) { Obj_work_flag_change(m, groups, kToggleRun); }
void resume(module_instance* m, uint32_t groups) { Obj_work_flag_change(m, groups, kSetRun); }
bool inside(module_instance* m, uint32_t runner, uint32_t record) {
  return St00_zone_test(m, runner, record) != 0;
}
uint32_t state(module_instance* m, uint32_t record) { return guest_rec{m, record}.get(kZoneState); }
void set_state(module_instance* m, uint32_t record, uint32_t s) {
  guest_rec{m, record}.set(kZoneState, s);
}
bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
// A script's end: its flag, the player's hold released, the world resumed.
void finish(module_instance* m, uint32_t done_flag, uint32_t groups) {
  Sce_flag_on(m, done_flag);
  hold(m, false);
  resume(m, groups);
}

// Each record of a list until its end mark.
template <typename F>
void each_record(module_instance* m, uint32_t list, F f) {
  for (uint32_t r = list; port::load_u8(m, r) != kZoneListEnd; r += kZoneRecBytes) f(r);
}

// An enemy of the 960-byte pool alive with its cell in the rectangle.
bool enemy_inside(module_instance* m, uint32_t record) {
  guest_rec z{m, record};
  for (uint32_t k = 0; k < kapu::kPoolWork960.count; ++k) {
    guest_rec w{m, kapu::kPoolWork960.base + kapu::kPoolWork960.size * k};
    if (!(w.get(kapu::kObjFlags) & 1)) continue;
    const uint32_t dx = uint32_t((w.get(kapu::kObjPosX) >> kCellShift) - z.get(kZoneCellX));
    const uint32_t dz = uint32_t((w.get(kapu::kObjPosZ) >> kCellShift) - z.get(kZoneCellZ));
    if (dx < z.get(kZoneWidth) && dz < z.get(kZoneDepth)) return true;
  }
  return false;
}

}  // namespace

// Every record of every room back to state 0.
uint32_t St00_zone_runner_init(module_instance* m, const zone_tables& c, uint32_t runner) {
  fn_frame f(m);
  guest_rec{m, runner}.set(kapu::kObjStateWord, kRunState);
  for (uint32_t at = c.rooms;; at += 4) {
    const uint32_t list = load_u32(m, at);
    if (list == kTableEnd) break;
    if (list == 0) continue;
    each_record(m, list, [&](uint32_t r) { guest_rec{m, r}.set(kZoneStateWord, 0); });
  }
  return 0;
}

// The player's cell, then the current room's scripts in list order.
uint32_t St00_zone_runner_run(module_instance* m, const zone_tables& c, uint32_t runner) {
  fn_frame f(m);
  const uint32_t list = load_u32(m, c.rooms + 4 * port::load_u8(m, kapu::kRoomByte));
  guest_rec w{m, runner};
  w.set(kZoneRunnerCellX, int16_t(port::load_s16(m, kPlayerX) >> kCellShift));
  w.set(kZoneRunnerCellZ, int16_t(port::load_s16(m, kPlayerZ) >> kCellShift));
  // MENDED: the console walks the list of a room whose word is 0 from
  // address 0; here such a room has no zones (St00ZonesTest.ARoomWithoutAListRunsNoScript).
  if (list == 0) return 0;
  each_record(m, list, [&](uint32_t r) {
    const int32_t kind = guest_rec{m, r}.get(kZoneKind);
    call_address(m, load_u32(m, c.scripts + 4 * uint32_t(kind)), runner, r);
  });
  return 0;
}

// True when the runner's player cell lies in the zone's rectangle.
uint32_t St00_zone_test(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  guest_rec w{m, runner}, z{m, record};
  const uint16_t dx = uint16_t(w.get(kZoneRunnerCellX) - z.get(kZoneCellX));
  const uint16_t dz = uint16_t(w.get(kZoneRunnerCellZ) - z.get(kZoneCellZ));
  return dx < z.get(kZoneWidth) && dz < z.get(kZoneDepth) ? 1 : 0;
}

// A message zone: shows its message once when the player enters, unless its flag is done.
uint32_t St00_zone_msg(module_instance* m, const zone_msg& c, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagMessagesOff) || flag(m, c.done_flag)) return 0;
  const bool both_down = c.pair != zone_msg_pair::none && flag(m, kFlagGenerator1) &&
                         flag(m, kFlagGenerator2);
  if (c.pair == zone_msg_pair::off_when_both && both_down) return 0;
  const uint32_t s = state(m, record);
  if (s == 0) {
    if (!inside(m, runner, record)) return 0;
    if (c.pair == zone_msg_pair::start_unless_both && both_down) return 0;
    set_state(m, record, 1);
    int32_t message = message_of(m, record);
    if (c.text == zone_msg_text::by_facing) {
      constexpr uint32_t kQuarterTurn = 3584, kQuarterBits = 0xC00;
      if ((port::load_u16(m, kapu::kPl0Facing) + kQuarterTurn) & kQuarterBits) ++message;
    } else if (c.text == zone_msg_text::before_1563 && !flag(m, kFlagGeneratorsUpMessageShown)) {
      ++message;
    }
    show(m, message);
    if (c.freezes) {
      hold(m, true);
      freeze(m, kWorld);
    }
  } else if (s == 1 && !window_open(m)) {
    if (c.seek >= 0) func_8001D648(m, uint32_t(c.seek));
    Sce_flag_on(m, c.done_flag);
    if (c.also_flag != 0) Sce_flag_on(m, c.also_flag);
    if (c.freezes) {
      hold(m, false);
      resume(m, kWorld);
    }
  }
  return 0;
}

// A file zone: starts its file's load when the player enters.
uint32_t St00_zone_seek(module_instance* m, const zone_seek& c, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, c.gate_flag)) return 0;
  if (state(m, record) < 2 && inside(m, runner, record)) {
    set_state(m, record, 1);
    func_8001D648(m, c.file);
  }
  return 0;
}

// A message zone: inside it, shows its message and sets flags 1560 and 1547; when closed sets flag
// 1561.
uint32_t St00_zone_msg_1561(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagMessagesOff) || flag(m, kFlagLedgeMessageShown)) return 0;
  const uint32_t s = state(m, record);
  if (s == 0 && inside(m, runner, record)) {
    set_state(m, record, 1);
    show(m, message_of(m, record));
    Sce_flag_on(m, kFlagLedge);
    Sce_flag_on(m, kFlag1547);
    hold(m, true);
  } else if (s == 1 && !window_open(m)) {
    Sce_flag_on(m, kFlagLedgeMessageShown);
    hold(m, false);
  }
  return 0;
}

// The examine zone: once flag 1550 is set shows its message with the player frozen; when closed
// sets flag 1565.
uint32_t St00_zone_msg_examine(module_instance* m, uint32_t, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagMessagesOff) || flag(m, kFlagExamineDone)) return 0;
  const uint32_t s = state(m, record);
  if (s == 0 && flag(m, kFlagExamined)) {
    set_state(m, record, 1);
    show(m, message_of(m, record));
    hold(m, true);
    freeze(m, kWorld);
    Sce_flag_off(m, kFlagExamined);
  } else if (s == 1 && !window_open(m)) {
    finish(m, kFlagExamineDone, kWorld);
  }
  return 0;
}

// The message comes on the 91st frame in a row that the player stands in
// the zone at the ledge's height.
uint32_t St00_zone_msg_ledge(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  constexpr uint32_t kLedgeSeek = 21;
  if (flag(m, kFlagMessagesOff) || flag(m, kFlagLedge)) return 0;
  guest_rec z{m, record};
  const uint32_t s = state(m, record);
  if (s == 0) {
    if (inside(m, runner, record) && port::load_u16(m, kPlayerY) == kLedgeHeight) {
      if (z.get(kZoneCounter) >= kLedgeFrames) {
        set_state(m, record, 1);
        show(m, message_of(m, record));
        hold(m, true);
        freeze(m, kWorld);
      } else {
        z.set(kZoneCounter, int16_t(z.get(kZoneCounter) + 1));
      }
    } else {
      z.set(kZoneCounter, 0);
    }
  } else if (s == 1 && !window_open(m)) {
    func_8001D648(m, kLedgeSeek);
    finish(m, kFlagLedge, kWorld);
  }
  return 0;
}

// Holds the player from entering the zone until it stands on the ground,
// then shows its message.
uint32_t St00_zone_msg_landing(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagMessagesOff) || flag(m, kFlagLanding)) return 0;
  const uint32_t s = state(m, record);
  if (s == 0) {
    if (!inside(m, runner, record)) return 0;
    set_state(m, record, 1);
    hold(m, true);
    freeze(m, kWorldButCommon);
  } else if (s == 1) {
    if (port::load_s16(m, kPlayerY) == int32_t(func_80048E6C(m, kapu::kPl00Work))) {
      set_state(m, record, 2);
      show(m, message_of(m, record));
    }
  } else if (s == 2 && !window_open(m)) {
    finish(m, kFlagLanding, kWorldButCommon);
  }
  return 0;
}

// Asked by flag 1568 while the player is inside; the message comes 61
// frames later. A request made while the script idles is dropped.
uint32_t St00_zone_msg_delayed(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagDelayedDone)) return 0;
  guest_rec z{m, record};
  const uint32_t s = state(m, record);
  if (s == 0) {
    if (inside(m, runner, record) && flag(m, kFlagDelayedAsk)) {
      set_state(m, record, 1);
      hold(m, true);
      freeze(m, kWorldButCommon);
      z.set(kZoneCounter, kDelayFrames);
    }
    Sce_flag_off(m, kFlagDelayedAsk);
  } else if (s == 1) {
    const int16_t t = int16_t(z.get(kZoneCounter) - 1);
    z.set(kZoneCounter, t);
    if (t < 0) {
      set_state(m, record, 2);
      Obj_work_flag_change(m, kCommonEffects, kToggleRun);
      show(m, message_of(m, record));
    }
  } else if (s == 2 && !window_open(m)) {
    finish(m, kFlagDelayedDone, kWorldButEffects);
  }
  return 0;
}

// Once the floor switch is down and the player enters: waits until no
// living enemy of the 960-byte pool stands in the zone, then marks the
// room cleared. With messages off it shows none and waits for no window.
uint32_t St00_zone_clear_room(module_instance* m, uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagBlockSunk)) return 0;
  const bool quiet = flag(m, kFlagMessagesOff);
  const uint32_t s = state(m, record);
  if (s == 0) {
    if (!inside(m, runner, record) || !flag(m, kFlagSwitchDown)) return 0;
    set_state(m, record, 1);
    Sce_flag_on(m, kFlagSeek1557);
    if (!quiet) show(m, message_of(m, record));
  } else if (s == 1) {
    if (window_open(m) && !quiet) return 0;
    if (enemy_inside(m, record)) return 0;
    set_state(m, record, 2);
    if (!quiet) show(m, message_of(m, record) + 1);
    Sce_flag_on(m, kFlagRoomCleared);
  } else if (s == 2) {
    if (window_open(m) && !quiet) return 0;
    set_state(m, record, 3);
  }
  return 0;
}

// The player's pick of a special weapon: after the overlay's start delay,
// a fade out, the choice message over a hidden world, the chosen module
// loaded into the weapon slot and put in use, the world back and a fade in.
uint32_t St00_zone_weapon_choice(module_instance* m, const zone_weapon_tables& c,
                                 uint32_t runner, uint32_t record) {
  fn_frame f(m);
  if (flag(m, kFlagWeaponChosen)) return 0;
  switch (state(m, record)) {
    case 0:
      set_state(m, record, 1);
      hold(m, true);
      [[fallthrough]];
    case 1: {
      const uint32_t delay = load_u32(m, c.delay);
      if (delay < kDelayStart) {
        store_u32(m, c.delay, delay + 1);
        return 0;
      }
      if (inside(m, runner, record)) {
        set_state(m, record, 2);
        func_80017C30(m, kFadeOut);
      }
      return 0;
    }
    case 2:
      if (fading(m)) return 0;
      set_state(m, record, 3);
      show(m, message_of(m, record));
      Obj_work_flag_change(m, kAllButGimmicks, kToggleShown);
      return 0;
    case 3: {
      if (window_open(m)) return 0;
      set_state(m, record, 4);
      // QUIRK: the answer is not bounded; an answer past the table reads
      // the words after it (as the console does).
      const int8_t n = int8_t(port::load_u8(m, kapu::kMojiAnswerByte) + 1);
      Cd_read_comb(m, load_u32(m, c.files + 4 * uint32_t(int32_t(n))));
      Cd_read_sync(m);
      store_u8(m, kPl0WeaponInUse, uint32_t(uint8_t(n)));
      Obj_work_flag_change(m, kAllButGimmicks, kSetShown);
      func_80017C30(m, kFadeIn);
      return 0;
    }
    case 4:
      if (fading(m)) return 0;
      hold(m, false);
      Sce_flag_on(m, kFlagWeaponChosen);
      return 0;
    default:
      return 0;
  }
}

namespace {

// The script routines by kind and the record lists by room.
constexpr zone_tables kZones{0x8011CB24, 0x8011CC9C};
// The weapon modules' file ids by answer + 1 and the choice's start delay.
constexpr zone_weapon_tables kWeaponChoice{0x8011CCC0, 0x8011CCE0};

constexpr zone_seek kSeekStart{1552, 0};  // St00_zone_seek_start
constexpr zone_seek kSeek1557{1557, 10};  // St00_zone_seek_1557

constexpr zone_msg kMsg1552{1552, 5, true};
constexpr zone_msg kMsg1554{1554, 6, false};
constexpr zone_msg kMsg1555{1555, -1, false};
constexpr zone_msg kMsgFacing{1556, -1, true, zone_msg_text::by_facing};
constexpr zone_msg kMsg1558{1558, 14, true};
constexpr zone_msg kMsg1559{1559, 7, true};
constexpr zone_msg kMsg1563{1563, -1, true, zone_msg_text::plain, zone_msg_pair::off_when_both};
constexpr zone_msg kMsg1564{1564, -1, true, zone_msg_text::before_1563,
                            zone_msg_pair::start_unless_both};
constexpr zone_msg kMsgLast{1566, -1, true, zone_msg_text::plain, zone_msg_pair::none, 1570};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_zones,
    PORT_LIB_FN(0x80114460, St00_zone_runner_init, kZones),
    PORT_LIB_FN(0x80114504, St00_zone_runner_run, kZones),
    PORT_LIB_FN(0x801145F4, St00_zone_seek, kSeekStart),
    PORT_LIB_FN(0x8011466C, St00_zone_msg, kMsg1552),
    PORT_LIB_FN(0x80114774, St00_zone_msg, kMsg1554),
    PORT_LIB_FN(0x80114838, St00_zone_msg, kMsg1555),
    PORT_LIB_FN(0x801148F4, St00_zone_msg, kMsgFacing),
    PORT_LIB_FN(0x80114A34, St00_zone_seek, kSeek1557),
    PORT_FN(0x80114AAC, St00_zone_clear_room),
    PORT_LIB_FN(0x80114C88, St00_zone_msg, kMsg1558),
    PORT_LIB_FN(0x80114D90, St00_zone_msg, kMsg1559),
    PORT_FN(0x80114E98, St00_zone_msg_ledge),
    PORT_FN(0x80114FE0, St00_zone_msg_1561),
    PORT_FN(0x801150CC, St00_zone_msg_landing),
    PORT_LIB_FN(0x80115210, St00_zone_msg, kMsg1563),
    PORT_LIB_FN(0x80115330, St00_zone_msg, kMsg1564),
    PORT_FN(0x80115480, St00_zone_msg_examine),
    PORT_LIB_FN(0x801155A4, St00_zone_msg, kMsgLast),
    PORT_FN(0x801156C8, St00_zone_msg_delayed),
    PORT_LIB_FN(0x80115848, St00_zone_weapon_choice, kWeaponChoice),
    PORT_FN(0x801159F8, St00_zone_test))
