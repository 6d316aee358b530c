#include "src/q5_st13/prelude.h"
#include "src/q5_st13/st13_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st13 {
namespace {

using port::load_u16;
using port::load_u8;
using port::store_u16;

// The three guardians: their start places ({x, z} halfword pairs), their
// gauge colours and the words that keep their works (0: not created).
constexpr uint32_t kFighterCount = 3;
constexpr uint32_t kFighterPlaces = 0x80118C54;
constexpr uint32_t kFighterColours = 0x80118C74;
constexpr uint32_t kFighterWords = 0x80118D50;
constexpr uint32_t kFighterClass = 17;
constexpr uint8_t kFighterAlive = 1;
constexpr int16_t kFighterY = -1;
constexpr field<uint16_t> kFighterMarks{12};  // +12 and +13 in one store
constexpr field<uint8_t> kFighterFighting{13};
constexpr uint32_t kAngles = 84;  // +84, +86, +88

// The exit's opening flags, a word per variant (+3).
constexpr uint32_t kExitFlags = 0x80118C80;

constexpr uint32_t kFlagWon = 83;
constexpr uint32_t kFlagFighting = 1611;
constexpr uint32_t kFightFlagPair = 12;  // flags 2028 and 1996

constexpr uint32_t kSoundStart = 50, kSoundWon = 49;
constexpr uint32_t kMessageStart = 20, kMessageWon = 21;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kGaugeMode = 81;  // style 1, a pixel per 32 of life
constexpr uint32_t kGaugeSpacing = 20;

// The player held in the scripted state and placed where it stands.
constexpr uint16_t kPlayerLowest = 0xFFD8;  // -40: the arena's floor band, read unsigned
constexpr uint8_t kPlayerBusy = 0x40;       // flag byte +6
constexpr uint32_t kHeldMode = 3, kHeldState = 1;
constexpr uint8_t kActionScene = 0x10, kActionLeave = 0x40;

// The exit: screen fade type 10 and the change to stage 0x16.
constexpr uint32_t kExitFadeType = 10;
constexpr uint32_t kExitStage = 0x16;
constexpr uint32_t kExitRoomFirst = 2, kExitRoomOther = 0;
constexpr uint16_t kBothFadesNone = 0xFFFF;

enum fight_state : uint32_t { kFightInit, kFightRun, kFightRelease };
enum exit_state : uint32_t { kExitWatch, kExitWaitText, kExitWaitFades };

bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }
bool music_fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }
bool screen_fading(module_instance* m) { return load_u16(m, kapu::kFadeRunning) != 0; }

uint32_t fighter(module_instance* m, uint32_t k) { return load_u32(m, kFighterWords + 4 * k); }

void next_behaviour(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjBehaviour, uint8_t(w.get(kapu::kObjBehaviour) + 1));
}

// Creates guardian k at its start place; false when the pool had none.
bool create_fighter(module_instance* m, uint32_t k) {
  const uint32_t addr = func_80031498(m);
  if (addr == 0) return false;
  guest_rec g{m, addr};
  const int16_t x = port::load_s16(m, kFighterPlaces + 4 * k);
  const int16_t z = port::load_s16(m, kFighterPlaces + 4 * k + 2);
  g.set(kFighterMarks, 0);
  g.set(kapu::kObjClassSubtype, uint16_t(kFighterClass + 256 * k));
  g.set(kapu::kObjFlags, kFighterAlive);
  g.set(kapu::kObjPosX, x);
  g.set(kapu::kObjPosY, kFighterY);
  g.set(kapu::kObjPosZ, z);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, addr + kAngles + 2 * i, 0);
  g.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(x)) << 16));
  g.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(kFighterY)) << 16));
  g.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
  store_u32(m, kFighterWords + 4 * k, addr);
  return true;
}

// Takes the player into the scripted state where it stands: state bytes,
// the scene bit, and its movement record set to its present pose.
void hold_player_here(module_instance* m) {
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kHeldMode);
  p.set(kapu::kPl00State, kHeldState);
  p.set(kapu::kPl00ActionFlags, uint8_t(p.get(kapu::kPl00ActionFlags) | kActionScene));
  const int32_t pos[3] = {p.get(kapu::kObjPosX), p.get(kapu::kObjPosY), p.get(kapu::kObjPosZ)};
  for (uint32_t i = 0; i < 3; ++i) {
    store_u16(m, kapu::kPl0PlacePos + 2 * i, uint16_t(pos[i]));
    store_u32(m, kapu::kPl0PlacePos16 + 4 * i, uint32_t(uint16_t(pos[i])) << 16);
  }
  store_u8(m, kapu::kPl0HoldAnim, 0);
  store_u32(m, kapu::kPl0PlaceRot, load_u32(m, kapu::kPl00Work + kAngles));
  store_u16(m, kapu::kPl0PlaceRot + 4, load_u16(m, kapu::kPl00Work + kAngles + 4));
}

}  // namespace

// State 0: with the fight already won, goes straight to the release; else
// creates the three guardians at their places, raises the fight's flag
// pair and enters state 1.
uint32_t St13_trio_fight_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (Sce_flag_test(m, kFlagWon) != 0) {
    w.set(kapu::kObjState, kFightRelease);
    return 0;
  }
  for (uint32_t k = 0; k < kFighterCount; ++k) store_u32(m, kFighterWords + 4 * k, 0);
  // A full pool leaves the guardian's word at 0 and goes on with the next.
  for (uint32_t k = 0; k < kFighterCount; ++k) create_fighter(m, k);
  func_8001E460(m, kFightFlagPair, 1, 3);
  w.set(kapu::kObjStateBehaviour, uint16_t(kFightRun));
  return 0;
}

// Behaviour 0: waits for the player on the arena's floor, free, with no
// music fade running and accepting the hold; then holds it, plays the
// start sound, raises the running flag, shows message 20.
uint32_t St13_trio_fight_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u16(m, kapu::kPl0PosY) < kPlayerLowest) return 0;
  if (guest_rec{m, kapu::kPl00Work}.get(kapu::kPl00RunFlags) & kPlayerBusy) return 0;
  if (music_fading(m)) return 0;
  if (func_80042238(m, kapu::kPl00Work) == 0) return 0;
  Sound_call(m, kSoundStart, 0, 0);
  Sce_flag_on(m, kFlagFighting);
  func_8005D4D4(m);
  hold_player_here(m);
  MojiTaskExec2(m, 0, kMessageStart);
  next_behaviour(m, work);
  return 0;
}

// Behaviour 1: once message 20 is closed, frees the player, starts the
// guardians and shows their three life gauges.
uint32_t St13_trio_fight_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (window0_open(m)) return 0;
  func_80042314(m, kapu::kPl00Work);
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00ActionFlags, uint8_t(p.get(kapu::kPl00ActionFlags) & 0xBF));
  // MENDED: the console wrote through a guardian word of 0 (a full pool at
  // set-up) near address 0; a missing guardian is skipped and gets no
  // gauge (St13EventsTest.AMissingGuardianIsSkippedAndCountsAsBeaten).
  for (uint32_t k = 0; k < kFighterCount; ++k) {
    const uint32_t g = fighter(m, k);
    if (g != 0) guest_rec{m, g}.set(kFighterFighting, 1);
  }
  for (uint32_t k = 0; k < kFighterCount; ++k) {
    const uint32_t g = fighter(m, k);
    if (g != 0) func_8005D620(m, g, 0, kGaugeSpacing * k, kGaugeMode, load_u32(m, kFighterColours + 4 * k));
  }
  next_behaviour(m, work);
  return 0;
}

// Behaviour 2: once all three lives are exactly 0 and no music fade runs,
// fades the music out, lowers the running flag, raises the won flag,
// shows message 21 and removes the gauges.
uint32_t St13_trio_fight_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // MENDED: a guardian never created (its word 0) counts as beaten instead
  // of a life read near address 0
  // (St13EventsTest.AMissingGuardianIsSkippedAndCountsAsBeaten).
  for (uint32_t k = kFighterCount; k-- > 0;) {
    const uint32_t g = fighter(m, k);
    if (g != 0 && guest_rec{m, g}.get(kWorkHitPoints) != 0) return 0;
  }
  if (music_fading(m)) return 0;
  func_8001D854(m, kMusicFadeSpeed);
  Sce_flag_off(m, kFlagFighting);
  Sce_flag_on(m, kFlagWon);
  func_8005D4E8(m);
  MojiTaskExec2(m, 0, kMessageWon);
  func_8001E460(m, kFightFlagPair, 0, 3);
  func_8005D7C0(m);
  next_behaviour(m, work);
  return 0;
}

// Behaviour 3: once the victory's music fade has ended, the won sound.
uint32_t St13_trio_fight_won(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (music_fading(m)) return 0;
  Sound_call(m, kSoundWon, 0, 0);
  next_behaviour(m, work);
  return 0;
}

// Behaviour 4: once message 21 is closed, the release state.
uint32_t St13_trio_fight_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (window0_open(m)) return 0;
  guest_rec{m, work}.set(kapu::kObjState, kFightRelease);
  return 0;
}

// The exit: waits for its variant's flag (then keeps the player out of
// the menus), for the message window, for both fades it starts, then
// requests stage 0x16 (room 2 for variant 0, room 0 for the others) and
// closes its work.
uint32_t St13_event_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjState)) {
    case kExitWatch: {
      // QUIRK: the variant indexes the flag table unchecked.
      const uint32_t flag = load_u32(m, kExitFlags + 4 * uint32_t(w.get(kapu::kObjSubtype)));
      if (Sce_flag_test(m, flag) == 0) return 0;
      guest_rec p{m, kapu::kPl00Work};
      p.set(kapu::kPl00ActionFlags, uint8_t(p.get(kapu::kPl00ActionFlags) | kActionLeave));
      w.set(kapu::kObjState, kExitWaitText);
      return 0;
    }
    case kExitWaitText:
      if (window0_open(m)) return 0;
      func_80017C30(m, kExitFadeType);
      func_8001D854(m, kMusicFadeSpeed);
      w.set(kapu::kObjState, kExitWaitFades);
      return 0;
    case kExitWaitFades: {
      if (screen_fading(m) || music_fading(m)) return 0;
      guest_rec req = kapu::stage_change_req(m);
      req.set(kapu::kReqState, kapu::kReqRequested);
      req.set(kapu::kReqStage, kExitStage);
      req.set(kapu::kReqRoom, w.get(kapu::kObjSubtype) == 0 ? kExitRoomFirst : kExitRoomOther);
      req.set(field<uint32_t>{kapu::kReqX.offset}, 0);
      req.set(kapu::kReqZ, 0);
      req.set(kapu::kReqFacing, 0);
      req.set(kapu::kReqKeep, 0);
      req.set(field<uint16_t>{kapu::kReqFadeIn.offset}, kBothFadesNone);
      Close_EVE_WORK(m, work);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace q5_st13

using q5_st13::St13_event_exit;
using q5_st13::St13_trio_fight_end;
using q5_st13::St13_trio_fight_init;
using q5_st13::St13_trio_fight_start;
using q5_st13::St13_trio_fight_wait;
using q5_st13::St13_trio_fight_watch;
using q5_st13::St13_trio_fight_won;

PORT_GAME_FILE(st13_events,
    PORT_FN(0x80114BC8, St13_trio_fight_init),
    PORT_FN(0x80114D2C, St13_trio_fight_wait),
    PORT_FN(0x80114E98, St13_trio_fight_start),
    PORT_FN(0x80114F98, St13_trio_fight_watch),
    PORT_FN(0x80115060, St13_trio_fight_won),
    PORT_FN(0x801150B0, St13_trio_fight_end),
    PORT_FN(0x801150F4, St13_event_exit))
