// The menu's equipment page: the list of special equipment and the action
// of each entry: the life reserve, four outfit switches, descriptions and
// the warp to a fixed room of the current area.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/menu.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint32_t kEquipListMessage = 25;
constexpr uint32_t kEquipLogo = 0x20002;
constexpr uint32_t kListWindow = 1;
constexpr uint32_t kTextWindow = 0;
constexpr uint32_t kStepList = 2, kStepAction = 3;

// Ownership: entry e is owned when flag 1312 + table[e] is set.
constexpr uint32_t kEntryFlagTable = 0x8008DAF4;
constexpr uint32_t kEquipFlags = 1312;
constexpr uint32_t kReserveFlag = 1316;
constexpr uint32_t kListAnswer = 0x80098B2E;  // window 2's published answer
constexpr uint32_t kLastEntry = 17;

// The armour flags that entry 4 counts into player 0's armour flag count.
constexpr uint32_t kCountFlags[] = {1338, 1339, 1340};

// The warp: fields of the in-game status record.
constexpr uint32_t kGsSubMode = 0x00, kGsStep = 0x01;
constexpr uint32_t kGsStage = 0x50, kGsRoom = 0x51;
constexpr uint32_t kGsWarpAllowed = 0x78, kGsWarpStage = 0x79, kGsWarpRoom = 0x7A;
constexpr uint32_t kSubModeWarp = 5;
constexpr uint32_t kWarpArrivedStep = 2;
constexpr uint32_t kWarpFade = 23;
constexpr uint32_t kMusicFadeFrames = 16;
constexpr uint32_t kMusicChangePending = 0x08;
constexpr uint32_t kSpuKeyOffVoices = 0xFF8000;
constexpr uint32_t kWarpOk = 0, kWarpNoneHere = 1, kWarpNotNow = 2;

// The description message of each entry 5 to 13 (entry 12 is the warp).
constexpr uint32_t kDescribeMessage(uint32_t e) { return e == 5 ? 69 : e <= 8 ? 70 : 71; }
constexpr uint32_t kDescribe3Message = 71;

bool answered(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswered; }
uint32_t answer(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswer; }
bool text_open(module_instance* m) { return load_u32(m, kMojiMask) & kMaskWindow0Open; }
void say(module_instance* m, uint32_t message) {
  MojiTaskExec(m, kTextWindow, kMenuBank, message);
}
void refuse(module_instance* m) { menu_sound(m, kSoundCancel); }
void confirm(module_instance* m) { menu_sound(m, kSoundConfirm); }

bool owned(module_instance* m, uint32_t entry, uint32_t extra = 0) {
  return Sce_flag_test(m, kEquipFlags + load_u8(m, kEntryFlagTable + entry) + extra);
}

// The last sub-step of every action: back to the list once window 0 has
// closed.
void back_when_closed(module_instance* m, guest_rec r) {
  if (!text_open(m)) menu_step(r, kStepList);
}

void toggle_bits(module_instance* m, uint32_t at, uint32_t bits) {
  store_u8(m, at, load_u8(m, at) ^ bits);
}

}  // namespace

uint32_t Menu_reserve_use(module_instance* m, uint32_t record);
uint32_t Menu_equip_toggle(module_instance* m, uint32_t record);
uint32_t Menu_equip_describe(module_instance* m, uint32_t record);
uint32_t Menu_equip_describe3(module_instance* m, uint32_t record);
uint32_t Menu_warp_use(module_instance* m, uint32_t record);

// The equipment page: the list, then the chosen entry's action until it
// returns to the list.
uint32_t Menu_page_equip(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuStep)) {
    case 0:
      menu_page_load(m, r, kMenuFileTexts);
      return 0;
    case 1:
      if (!menu_page_ready(m)) return 0;
      MojiTaskExec(m, kListWindow, kMenuBank, kEquipListMessage);
      Game_logo_set(m, 0, kEquipLogo);
      r.set(kMenuStep, kStepList);
      return 0;
    case kStepList:
      if (answered(m)) {
        r.set(kMenuStep, kStepAction);
        r.set(kMenuEntry, load_u8(m, kListAnswer));
        break;  // the action runs in this frame
      }
      if (Menu_page_cancel(m)) r.set(kMenuStateWord, kMenuTopOpen);
      else Menu_page_rotate(m, record);
      return 0;
    case kStepAction:
      break;
    default:
      return 0;
  }
  uint32_t e = r.get(kMenuEntry);
  if (e == 0) {
    Menu_reserve_use(m, record);
  } else if (e <= 4) {
    Menu_equip_toggle(m, record);
  } else if (e == 12) {
    Menu_warp_use(m, record);
  } else if (e <= 13) {
    r.set(kMenuAux, kDescribeMessage(e));
    Menu_equip_describe(m, record);
  } else if (e <= kLastEntry) {
    Menu_equip_describe3(m, record);
  } else {
    // MENDED: an entry above 17 has no action, and the page used to stay in
    // its action step for good; it goes back to the list in the same frame
    // (test EquipAnswerAbove17GoesBackToTheList).
    menu_step(r, kStepList);
  }
  return 0;
}

// Entry 0: the life reserve fills the life from the stock (16 points a
// unit) after a question.
uint32_t Menu_reserve_use(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuSubStep)) {
    case 0: {
      if (!Sce_flag_test(m, kReserveFlag)) {
        refuse(m);
      } else if (load_s16(m, kPl0Life) == load_s16(m, kPl0MaxLife)) {
        confirm(m);
        say(m, 64);
      } else if (load_u8(m, kReserveStock) != 0) {
        say(m, 66);
        r.set(kMenuSubStep, 1);
        break;
      } else {
        confirm(m);
        say(m, 65);
      }
      r.set(kMenuSubStep, 2);
      break;
    }
    case 1: {
      if (!answered(m)) break;
      if (answer(m) == 0) {
        // QUIRK: the base keeps only bits 4-7 of the life, so a life of 256
        // or more loses its high byte here.
        int32_t base = load_s16(m, kPl0Life) & 0xF0;
        int32_t missing = sar(load_s16(m, kPl0MaxLife) - base, 4);
        int32_t stock = load_u8(m, kReserveStock);
        if (missing > stock) {
          say(m, 68);
          store_u16(m, kPl0Life, stock * 16 + base);
          store_u8(m, kReserveStock, 0);
        } else {
          say(m, 67);
          store_u8(m, kReserveStock, stock - missing);
          store_u16(m, kPl0Life, load_u16(m, kPl0MaxLife));
        }
      }
      r.set(kMenuSubStep, 2);
      break;
    }
    case 2:
      back_when_closed(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Entries 1-4: a question switches one outfit setting on or off.
uint32_t Menu_equip_toggle(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  uint32_t e = r.get(kMenuEntry);
  uint32_t outfit = load_u8(m, kPl0Outfit), bits = load_u8(m, kPl0OutfitBits),
           count = load_u8(m, kPl0ArmourFlagCount);
  switch (r.get(kMenuSubStep)) {
    case 0:
      if (!owned(m, e)) {
        refuse(m);
        r.set(kMenuSubStep, 2);
        break;
      }
      switch (e) {
        case 1: say(m, outfit ? 51 : 50); break;
        case 2: say(m, (bits & 2) ? 57 : 56); break;
        case 3: say(m, (bits & 1) ? 53 : 52); break;
        default: say(m, count ? 73 : 72); break;
      }
      r.set(kMenuSubStep, 1);
      break;
    case 1:
      if (!answered(m)) break;
      if (answer(m) == 0) {
        switch (e) {
          case 1:
            say(m, outfit ? 61 : 60);
            toggle_bits(m, kPl0Outfit, 1);
            break;
          case 2:
            say(m, (bits & 2) ? 63 : 62);
            toggle_bits(m, kPl0OutfitBits, 2);
            break;
          case 3:
            say(m, (bits & 1) ? 55 : 54);
            toggle_bits(m, kPl0OutfitBits, 1);
            break;
          default:
            if (count) {
              say(m, 75);
              store_u8(m, kPl0ArmourFlagCount, 0);
            } else {
              say(m, 74);
              uint32_t n = 0;
              for (uint32_t flag : kCountFlags) n += Sce_flag_test(m, flag);
              store_u8(m, kPl0ArmourFlagCount, n);
            }
            break;
        }
      }
      r.set(kMenuSubStep, 2);
      break;
    case 2:
      back_when_closed(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// An entry action no entry selects: switches outfit bit 1 without a
// question.
uint32_t Menu_equip_toggle2(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuSubStep)) {
    case 0:
      if (owned(m, r.get(kMenuEntry))) {
        say(m, (load_u8(m, kPl0OutfitBits) & 2) ? 63 : 62);
        toggle_bits(m, kPl0OutfitBits, 2);
      } else {
        refuse(m);
      }
      r.set(kMenuSubStep, 1);
      break;
    case 1:
      back_when_closed(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Entries 5-11 and 13: an owned entry shows its description.
uint32_t Menu_equip_describe(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuSubStep)) {
    case 0:
      if (owned(m, r.get(kMenuEntry))) {
        confirm(m);
        say(m, r.get(kMenuAux));
      } else {
        refuse(m);
      }
      r.set(kMenuSubStep, 1);
      break;
    case 1:
      back_when_closed(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Entries 14-17: as a description, owned when any of three flags is set.
uint32_t Menu_equip_describe3(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuSubStep)) {
    case 0: {
      uint32_t e = r.get(kMenuEntry);
      if (owned(m, e, 0) || owned(m, e, 1) || owned(m, e, 2)) {
        confirm(m);
        say(m, kDescribe3Message);
      } else {
        refuse(m);
      }
      r.set(kMenuSubStep, 1);
      break;
    }
    case 1:
      back_when_closed(m, r);
      break;
    default:
      break;
  }
  return 0;
}

// Whether the warp can be used here (g: the game status record): 0 (and
// the warp stage and room written), 1 no warp from this stage, 2 not now.
// Only the warp calls it, so it has no entry by address.
uint32_t Menu_warp_target(module_instance* m, uint32_t g) {
  fn_frame f(m);
  if (load_u8(m, g + kGsWarpAllowed) == 0) return kWarpNotNow;
  uint32_t stage = load_u8(m, g + kGsStage);
  int32_t room = load_s8(m, g + kGsRoom);
  uint32_t flag, to_stage, to_room = 0;
  bool room_ok;
  switch (stage) {
    case 0x03:
    case 0x1B:
      flag = 792;
      room_ok = room <= 2;
      to_stage = Sce_flag_test(m, 85) ? 0x1B : 0x03;
      to_room = 1;
      break;
    case 0x05:
      flag = 793;
      room_ok = true;
      to_stage = 0x05;
      break;
    case 0x06:
    case 0x0F:
      flag = 794;
      room_ok = true;
      to_stage = 0x06;
      break;
    case 0x08:
      flag = 795;
      room_ok = room == 5 || room <= 2;
      to_stage = 0x08;
      break;
    case 0x0C:
      flag = 796;
      room_ok = room == 0;
      to_stage = 0x0C;
      break;
    case 0x12:
      flag = 799;
      room_ok = true;
      to_stage = 0x12;
      break;
    case 0x19:
      flag = 797;
      room_ok = room >= 2;
      to_stage = 0x19;
      to_room = 3;
      break;
    default:
      return kWarpNoneHere;
  }
  if (!Sce_flag_test(m, flag) || !room_ok) return kWarpNotNow;
  store_u8(m, g + kGsWarpRoom, to_room);
  store_u8(m, g + kGsWarpStage, to_stage);
  return kWarpOk;
}

// Entry 12: the warp to the area's fixed room; it leaves the menu into
// the in-game loop's warp sub-mode once the stage and room are loaded.
uint32_t Menu_warp_use(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  switch (r.get(kMenuSubStep)) {
    case 0:
      if (!owned(m, r.get(kMenuEntry))) {
        refuse(m);
        menu_step(r, kStepList);
        break;
      }
      confirm(m);
      say(m, 76);
      r.set(kMenuSubStep, 1);
      break;
    case 1: {
      uint32_t w = Menu_warp_target(m, kGameStatus);
      if (w == kWarpNoneHere) {
        say(m, 78);
        r.set(kMenuSubStep, 2);
      } else if (w == kWarpNotNow) {
        say(m, 79);
        r.set(kMenuSubStep, 2);
      } else {
        say(m, 77);
        r.set(kMenuSubStep, 3);
      }
      break;
    }
    case 2:
      back_when_closed(m, r);
      break;
    case 3:
      if (text_open(m)) break;
      func_8003B140(m);
      store_u8(m, kGameStatus + kGsStage, load_u8(m, kGameStatus + kGsWarpStage));
      store_u8(m, kGameStatus + kGsRoom, load_u8(m, kGameStatus + kGsWarpRoom));
      func_80017C30(m, kWarpFade);
      if (load_u8(m, kSoundFadeRequest) == 0) store_u8(m, kSoundFadeRequest, kMusicFadeFrames);
      r.set(kMenuSubStep, 4);
      break;
    case 4:
      func_80016D64(m);
      func_8001B33C(m);
      SpuSetKey(m, 0, kSpuKeyOffVoices);
      store_u8(m, kSoundFlagsByte1, load_u8(m, kSoundFlagsByte1) | kMusicChangePending);
      func_80019C20(m);
      func_8001F23C(m);
      func_8001F3C8(m);
      store_u8(m, kGameStatus + kGsSubMode, kSubModeWarp);
      store_u8(m, kGameStatus + kGsStep, kWarpArrivedStep);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(menu_equip,
    PORT_FN(0x8005F210, Menu_page_equip),
    PORT_FN(0x8005F3D0, Menu_reserve_use),
    PORT_FN(0x8005F608, Menu_equip_toggle),
    PORT_FN(0x8005F9E8, Menu_equip_toggle2),
    PORT_FN(0x8005FAE4, Menu_equip_describe),
    PORT_FN(0x8005FBB4, Menu_warp_use),
    PORT_FN(0x8005FFBC, Menu_equip_describe3))
