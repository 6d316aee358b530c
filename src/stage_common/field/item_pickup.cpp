#include "src/stage_common/field/item_pickup.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace field_items {
namespace {

using kapu::kObjFlags;
using kapu::kPl00Work;

constexpr field<uint8_t> kKind = kapu::kObjSubtype;  // 0 model, 1-3 sprite
constexpr field<uint8_t> kMode = kapu::kObjState;
constexpr field<uint8_t> kTakeStep = kapu::kObjBehaviour;
constexpr field<uint8_t> kTakeCount = kapu::kObjSubState;  // frames, then the turn / 16
constexpr field<uint32_t> kTalkData{16};
constexpr field<uint32_t> kSpriteTexture{20};
constexpr field<uint32_t> kSpriteColour{24};
constexpr field<int16_t> kSpriteX{28};
constexpr field<int16_t> kSpriteY{30};
constexpr field<int16_t> kSpriteZ{32};
constexpr field<uint8_t> kSpriteColumn{34};
constexpr field<uint8_t> kSpriteRow{35};
constexpr field<int16_t> kSpriteWidth{36};
constexpr field<int16_t> kSpriteHeight{38};
constexpr uint32_t kTarget = 72;  // hit word and mark
constexpr uint32_t kTargetBytes = 8;

constexpr uint32_t kModelKind = 0;
constexpr uint32_t kAnimatedKinds = 2;  // kinds 1 and 2 step their column
constexpr uint32_t kRaisedKind = 3;
constexpr uint8_t kModelFlags = 6;
constexpr uint8_t kSpriteFlags = 0x2A;
constexpr uint32_t kGrey = 0x808080;
constexpr int32_t kGroundScale = 768;
constexpr int32_t kHeldScale = 1024;
constexpr uint32_t kQuarterTurn = 1024;
constexpr uint32_t kRaisedTexture = 0x3EC00000;

// A stage's sprite entry.
constexpr field<uint8_t> kEntryStage{0};
constexpr uint8_t kEntryEnd = 0x80;
constexpr field<uint8_t> kEntryColourMode{1};
constexpr field<uint8_t> kEntryBlend{2};
constexpr field<uint8_t> kEntryPage{3};
constexpr field<uint16_t> kEntryClutX{4};
constexpr field<uint16_t> kEntryClutY{6};
constexpr uint32_t kEntryBytes = 8;

// The target the model offers.
constexpr uint32_t kTargetSize = 40;
constexpr uint32_t kTargetFlags = 0x8000;
constexpr uint32_t kTargetKind = 0x4000000;
constexpr uint32_t kTargetMark = 128;

// The player during the taking.
constexpr field<uint32_t> kPlControlWord{12};
constexpr field<uint8_t> kPlStatus{167};  // bit 7: the pose has come to its point
constexpr uint32_t kPlStatusReady = 0x80;
constexpr uint32_t kPlHeldMode = 3;
constexpr uint32_t kActionTaking = 52;
constexpr uint32_t kActionShowing = 53;
constexpr int32_t kAboveHead = 200;
constexpr uint32_t kTextOpen = 0x08;
constexpr uint32_t kItemMessage = 2;
constexpr uint32_t kItemBank = 0;
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kHideFrames = 16;  // counted while 16 or less, then hidden
constexpr uint32_t kTurnStep = 10;    // 160 angle units a frame
constexpr uint32_t kTurnUnit = 16;

// Taking steps.
constexpr uint32_t kStepHold = 0, kStepPose = 1, kStepHide = 2, kStepMessage = 3,
                   kStepShow = 4, kStepWait = 5, kStepEnd = 10;

bool is_model(guest_rec& w) { return w.get(kKind) == kModelKind; }
void show(guest_rec& w, bool on) {
  const uint32_t f = w.get(kObjFlags);
  w.set(kObjFlags, on ? (f | kapu::kObjFlagDrawn) : (f & ~uint32_t(kapu::kObjFlagDrawn)));
}

// The model's matrix: the identity scaled by scale / 4096 on each axis.
void scaled_identity(module_instance* m, fn_frame& f, uint32_t work, int32_t scale) {
  const uint32_t mat = work + kW80Matrix;
  kapu::matrix_set_identity(m, mat);
  guest_rec v{m, f.local(0)};
  v.set(kapu::kVecX, scale);
  v.set(kapu::kVecY, scale);
  v.set(kapu::kVecZ, scale);
  ScaleMatrix(m, mat, f.local(0));
}
constexpr uint32_t kFrameBytes = 16;

// Kinds 1 to 3: the sprite from the stage's entry; false when the stage has
// none.
bool sprite_setup(module_instance* m, const pickup_item_tables& c, uint32_t work) {
  const uint32_t stage = port::load_u8(m, kapu::kStageByte);
  uint32_t e = c.sprites;
  for (;; e += kEntryBytes) {
    const uint32_t s = guest_rec{m, e}.get(kEntryStage);
    if (s & kEntryEnd) return false;
    if (s == stage) break;
  }
  guest_rec w{m, work}, en{m, e};
  const uint32_t kind = w.get(kKind);
  const uint32_t size = c.sprite_sizes + 4 * kind;
  w.set(kObjFlags, w.get(kObjFlags) | kSpriteFlags);
  w.set(kSpriteColumn, port::load_u8(m, size + 0));
  w.set(kSpriteRow, port::load_u8(m, size + 1));
  w.set(kSpriteWidth, port::load_u8(m, size + 2));
  w.set(kSpriteHeight, port::load_u8(m, size + 3));
  w.set(kSpriteX, uint32_t(w.get(kW80PosX)));
  w.set(kSpriteY, uint32_t(w.get(kW80PosY)));
  w.set(kSpriteZ, uint32_t(w.get(kW80PosZ)));
  w.set(kSpriteColour, kGrey);
  const uint32_t page = en.get(kEntryPage), mode = en.get(kEntryColourMode) << 7,
                 blend = en.get(kEntryBlend) << 5;
  if (kind == kRaisedKind) {
    w.set(kSpriteTexture, page | mode | blend | kRaisedTexture);
    w.set(kSpriteY, uint32_t(w.get(kW80PosY) - int32_t(port::load_u8(m, size + 2))));
  } else {
    w.set(kSpriteTexture, blend | page | (en.get(kEntryClutX) / 16) << 16 |
                              en.get(kEntryClutY) << 22 | mode);
  }
  return true;
}

}  // namespace

// Mode 0: shown, as a model (scaled to 3/4 and laid flat) or as the stage's
// sprite of its kind; a sprite item in a stage without a sprite entry is
// freed at once.
uint32_t Pickup_init(module_instance* m, const pickup_item_tables& c, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kapu::kObjFlagDrawn);
  if (is_model(w)) {
    w.set(kObjFlags, w.get(kObjFlags) | kModelFlags);
    func_8002F9C4(m, work, work + kKind.offset);
    scaled_identity(m, f, work, kGroundScale);
    RotMatrixX(m, kQuarterTurn, work + kW80Matrix);
    w.set(kW80Colour, kGrey);
  } else if (!sprite_setup(m, c, work)) {
    func_80031A4C(m, work);
    return 0;
  }
  for (uint32_t i = 0; i < kTargetBytes; ++i) store_u8(m, work + kTarget + i, 0);
  w.set(kTalkData, c.talk_data);
  w.set(kMode, w.get(kMode) + 1);
  return 0;
}

// Mode 1: waits for the player to address the item (the taking starts the
// next frame); a model offers itself as a target, kinds 1 and 2 animate.
uint32_t Pickup_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (guest_rec{m, kPl00Work}.get(kapu::kPl00ExamineTarget) == work)
    w.set(kMode, w.get(kMode) + 1);
  const uint32_t kind = w.get(kKind);
  if (kind == kModelKind) {
    func_800341BC(m, work + kW80Pos, kTargetSize, 0, kTargetFlags, w.get(kapu::kObjSlotId),
                  work + kTarget, kTargetKind, 0, kTargetMark);
  } else if (kind <= kAnimatedKinds) {
    Pickup_sprite_anim(m, work);
  }
  return 0;
}

// The sprite's texture column: 0, 32, 64, 96 in turn every four counts of
// the frame counter.
uint32_t Pickup_sprite_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t counter = port::load_u8(m, kapu::kFrameCounter);
  guest_rec{m, work}.set(kSpriteColumn, (counter << 3) & 0x60);
  return 0;
}

// Mode 2: the taking, one step a frame at most: hold the player, pose,
// hide the item, name it (a model turning above the player's head while
// the message is open), set its flag, release the player and free the work.
uint32_t Pickup_take(module_instance* m, const pickup_item_tables& c, uint32_t work) {
  fn_frame f(m, kFrameBytes);
  guest_rec w{m, work}, pl{m, kPl00Work};
  const uint32_t kind = w.get(kKind);
  switch (w.get(kTakeStep)) {
    case kStepHold:
      if (func_80042238(m, kPl00Work) == 0) return 0;
      pl.set(kapu::kPl00Mode, kPlHeldMode);
      pl.set(kapu::kPl00State, 0);
      pl.set(kPlControlWord, 0);
      w.set(kTakeStep, kStepPose);
      return 0;
    case kStepPose:
      pl.set(kapu::kPl00HoldAnim, kActionTaking);
      w.set(kTakeCount, 0);
      w.set(kTakeStep, kStepHide);
      return 0;
    case kStepHide:
      if (w.get(kTakeCount) <= kHideFrames) {
        w.set(kTakeCount, w.get(kTakeCount) + 1);
        return 0;
      }
      show(w, false);
      w.set(kTakeCount, 0);
      w.set(kTakeStep, kStepMessage);
      return 0;
    case kStepMessage:
      if ((pl.get(kPlStatus) & kPlStatusReady) == 0) return 0;
      func_8005C150(m, kItemMessage, kItemBank, load_u32(m, c.items + 4 * kind), kWindow0);
      if (kind == kModelKind) {
        show(w, true);
        w.set(kW80PosX, uint32_t(pl.get(kapu::kObjPosX)));
        w.set(kW80PosY, uint32_t(pl.get(kapu::kObjPosY) - kAboveHead));
        w.set(kW80PosZ, uint32_t(pl.get(kapu::kObjPosZ)));
      }
      w.set(kTakeStep, kStepShow);
      return 0;
    case kStepShow:
      if (port::load_u8(m, kapu::kTextFlagsByte) & kTextOpen) {
        if (kind == kModelKind) {
          scaled_identity(m, f, work, kHeldScale);
          const uint32_t mat = work + kW80Matrix;
          RotMatrixZ(m, 0, mat);
          RotMatrixY(m, w.get(kTakeCount) * kTurnUnit, mat);
          RotMatrixX(m, 0, mat);
        }
        w.set(kTakeCount, w.get(kTakeCount) + kTurnStep);
        return 0;
      }
      if (kind == kModelKind) {
        pl.set(kapu::kPl00HoldAnim, kActionShowing);
        w.set(kTakeStep, kStepWait);
      } else {
        w.set(kTakeStep, kStepEnd);
      }
      show(w, false);
      return 0;
    case kStepWait:
      if (pl.get(kPlStatus) & kPlStatusReady) w.set(kTakeStep, kStepEnd);
      return 0;
    case kStepEnd:
      Sce_flag_on(m, load_u32(m, c.flags + 4 * kind));
      func_80042314(m, kPl00Work);
      pl.set(kapu::kPl00ExamineTarget, 0);
      pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) | kapu::kObjFlagDrawn);
      func_80031A4C(m, work);
      return 0;
    default:
      return 0;
  }
}

}  // namespace field_items
}  // namespace stage_common
