#include "src/stage_common/ruin_seal.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kStage0E = 0x0E;
constexpr uint32_t kStage14 = 0x14;

// The flags and the companion's spot by stage.
struct seal_stage {
  int32_t asking, opening, closing;
  int32_t x, y, z;
};
constexpr seal_stage kSeal0E{1544, 1547, 30, 1278, -598, 2816};
constexpr seal_stage kSealOther{1541, 1544, 39, -256, -220, 768};
// A refusal clears the asking flag in stages 0E and 14 only.
constexpr int32_t kFlagAsking14 = 1541;

// The seal's model faces a quarter turn round; its full height is 4096,
// lowered by 64 a frame while it opens.
constexpr int32_t kSealTurn = 1024;
constexpr int32_t kScaleFull = 4096;
constexpr int32_t kScaleStep = 64;

// The companion: an 80-byte work of class 22, subtype 0, running.
constexpr uint32_t kCompanionClassSubtype = 22;
constexpr uint32_t kCompanionFlags = 1;

// The hit volume: 150 round, centred 150 above the seal, the body kind
// with 1 damage.
constexpr uint32_t kVolumeRadius = 150;
constexpr int32_t kVolumeRise = 150;
constexpr uint32_t kVolumeFlags1 = 0;
constexpr uint32_t kVolumeFlags2 = 0x8000;
constexpr uint32_t kVolumeAttack = kAttackEnemyBody | 1;
constexpr uint32_t kVolumeExtra = 0;
constexpr uint32_t kVolumeMask = 128;

constexpr uint32_t kStepWaiting = 0;
constexpr uint32_t kStepAsked = 1;
constexpr uint32_t kAskWindow = 0;
constexpr uint32_t kAskMessage = 9;
constexpr uint32_t kAnswerFirst = 0;
constexpr uint32_t kModeRelease = 2;
constexpr uint32_t kSoundOpening = 378;
constexpr uint32_t kFadeOpened = 8;

// Ruin_seal_ask's frame: the volume's centre.
constexpr uint32_t kCentre = 0;
constexpr uint32_t kAskFrameBytes = kapu::kSvectorSize;

uint32_t stage(module_instance* m) { return port::load_u8(m, kapu::kStageByte); }
const seal_stage& seal_stage_of(module_instance* m) {
  return stage(m) == kStage0E ? kSeal0E : kSealOther;
}

void player_talk_bit(module_instance* m, bool on) {
  guest_rec pl{m, kapu::kPl00Work};
  const uint32_t b = pl.get(kapu::kPl00ActionFlags);
  pl.set(kapu::kPl00ActionFlags, on ? (b | kapu::kActInputCut) : (b & ~kapu::kActInputCut));
}

}  // namespace

// The seal's frame: its mode routine, then its matrix, turned a quarter and
// scaled to its height.
uint32_t Ruin_seal_top(module_instance* m, const state_table& modes, uint32_t work) {
  fn_frame f(m, kW80ScaledTopFrameBytes);
  work80_scaled_top(m, f.base(), modes.table, work, kSealTurn);
  return 0;
}

// The seal's set-up: full height, its model, waiting for the question, and
// its companion placed at the stage's spot; then its first frame at once.
uint32_t Ruin_seal_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const field<uint8_t> model = stage(m) == kStage0E ? kapu::kObjSubtype : kSealModelId;
  work80_setup_model(m, work, model.offset);
  w.set(kSealScale, kScaleFull);
  w.set(kObjSubState, kStepWaiting);
  w.set(kObjStateBehaviour, 1);
  w.set(kW80Colour, kW80ColourBlended);
  const seal_stage& s = seal_stage_of(m);
  const uint32_t companion = func_80031734(m);
  if (companion != 0) {
    guest_rec c{m, companion};
    c.set(kapu::kObjParam, 0);
    c.set(kapu::kObjClassSubtype, kCompanionClassSubtype);
    c.set(kapu::kObjFlags, kCompanionFlags);
    c.set(kObjSubState, 0);
    c.set(kObjStateBehaviour, 0);
    c.set(kW80PosX, s.x);
    c.set(kW80PosY, s.y);
    c.set(kW80PosZ, s.z);
  }
  // MENDED: with the 80-byte pool full the console leaves +72 as the slot's
  // last occupant left it, and the opening then puts whatever work that
  // names into release; the seal keeps 0 and ends no companion
  // (SealTestCopy.AFullPoolLeavesNoCompanionToEnd).
  w.set(kSealCompanion, companion);
  Ruin_seal_ask(m, work);
  return 0;
}

// The seal's frame: its hit volume; the question once the asking flag is
// set; then, when the player took the first answer and the opening flag is
// set, the opening (sound, 64 frames of flattening, the closing flag, the
// fade and the end of seal and companion); any other answer returns it to
// waiting.
uint32_t Ruin_seal_ask(module_instance* m, uint32_t work) {
  fn_frame f(m, kAskFrameBytes);
  guest_rec w{m, work};
  const uint32_t centre = f.local(kCentre);
  work80_pos_copy(m, work, centre);
  guest_rec{m, centre}.set(kapu::kSvY, w.get(kW80PosY) - kVolumeRise);
  func_800341BC(m, centre, kVolumeRadius, kVolumeFlags1, kVolumeFlags2, w.get(kapu::kObjSlotId),
                work + kSealReceiver, kVolumeAttack, kVolumeExtra, kVolumeMask);

  const seal_stage& s = seal_stage_of(m);
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == kStepWaiting) {
    if (!Sce_flag_test(m, uint32_t(s.asking))) return 0;
    MojiTaskKill(m);
    MojiTaskExec2(m, kAskWindow, kAskMessage);
    w.set(kObjSubState, kStepAsked);
    player_talk_bit(m, true);
  } else if (sub_state != kStepAsked) {
    return 0;
  }
  const uint32_t mask = load_u32(m, kapu::kMojiMask);
  if (mask & kapu::kMaskAnyOpen) return 0;
  if (Sce_flag_test(m, uint32_t(s.opening)) && (mask & kapu::kMaskAnswer) == kAnswerFirst) {
    if (w.get(kSealSoundPlayed) == 0) {
      Sound_call2(m, kSoundOpening, work + kW80Pos);
      w.set(kSealSoundPlayed, w.get(kSealSoundPlayed) + 1);
    }
    if (const int32_t scale = w.get(kSealScale)) {
      w.set(kSealScale, scale - kScaleStep);
      return 0;
    }
    w.set(kObjState, kModeRelease);
    player_talk_bit(m, false);
    Sce_flag_on(m, uint32_t(s.closing));
    if (const uint32_t companion = w.get(kSealCompanion))
      guest_rec{m, companion}.set(kObjState, kModeRelease);
    func_80017C30(m, kFadeOpened);
    return 0;
  }
  player_talk_bit(m, false);
  w.set(kObjSubState, kStepWaiting);
  if (stage(m) == kStage14) Sce_flag_off(m, kFlagAsking14);
  else if (stage(m) == kStage0E) Sce_flag_off(m, uint32_t(kSeal0E.asking));
  return 0;
}

}  // namespace stage_common
