#include "src/stage_common/field/box.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kPl00Work;

// Set-up.
constexpr uint32_t kColourPlain = 0x808080;
constexpr int32_t kBoxTurnUnit = 64;     // a Box turn step, 64ths of a full turn
constexpr int32_t kBox2TurnUnit = 1024;  // Box2 faces in quarter turns
constexpr uint32_t kTurnMask = 63;

// The touch volume: 45 units above the box's foot, size 40 (Box2 50).
constexpr int32_t kVolumeRise = 45;
constexpr uint32_t kBoxVolumeSize = 40;
constexpr uint32_t kBox2VolumeSize = 50;
constexpr uint32_t kVolumeFlagsA = 0;
constexpr uint32_t kVolumeFlagsB = 0x8000;
constexpr uint32_t kVolumeDeals = 0x4000000;
constexpr uint32_t kVolumeExtra = 0;
constexpr uint32_t kVolumeMark = 128;
constexpr uint32_t kDrawKind = 7;

// The hit word: a forced knock-back spins the box, any negative word
// destroys it.
constexpr uint32_t kHitKnockBack = 0x20000000;

// Contents: kind 1 item 16 lets out the class-16 works and counts as
// empty; kinds 2 and up are taken once (flag 1024 + the box number).
constexpr uint32_t kKindMessage = 0;
constexpr uint32_t kKindStageMessage = 1;
constexpr uint32_t kKindPacked = 128;
constexpr uint32_t kItemParts = 16;
constexpr uint32_t kItemNone = 255;
constexpr uint32_t kTakenFlags = 1024;
constexpr uint32_t kPackedMask = 0x7FFF;

// The hand-over: the player held for it, the messages opened in window 0.
constexpr uint32_t kPlayerHoldMode = 3;
constexpr uint32_t kPlayerHoldAnim = 48;
constexpr field<uint32_t> kPlSceneWord{12};
constexpr uint32_t kBankItem = 0;
constexpr uint32_t kBankPacked = 1;
constexpr uint32_t kBankEmpty = 2;
constexpr uint32_t kWindow0 = 0;
constexpr uint32_t kTalkFlags = 2;
constexpr uint32_t kBoxMessage = 0;   // Box's message of a bank
constexpr uint32_t kBox2Message = 1;  // Box2's

// Sounds.
constexpr uint32_t kSoundSpin = 316;
constexpr uint32_t kSoundLid = 317;

// The lid: thrown up at 32 units a frame, pulled back by 4 a frame; it
// lands when it falls below 80 units above its box's foot.
constexpr int32_t kLidAbove = 80;
constexpr int32_t kLidThrow = 0x200000;
constexpr int32_t kLidPull = 0x40000;

// The three class-16 works: routine 1, alive, facing 0, 1536 and 3072.
constexpr uint32_t kPartsClass = 16;
constexpr uint32_t kPartsRoutine = 1;
constexpr uint32_t kPartsFlags = 1;
constexpr uint32_t kPartsFacings[] = {0, 1536, 3072};

// The burst: class 128 subtype 65 (16768), position block 2, 40 units up.
constexpr uint32_t kBurst = 16768;
constexpr uint32_t kBurstFlags = 5;
constexpr int32_t kBurstRise = 40;
constexpr field<int16_t> kFxPos2Y = kapu::kSvY.within(kapu::kSmallPos2);

uint32_t talk_target(module_instance* m) {
  return guest_rec{m, kPl00Work}.get(kapu::kPl00ExamineTarget);
}

bool text_finished(module_instance* m) {
  return !(load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open);
}

void set_flag_bits(guest_rec w, uint32_t bits) { w.set(kBoxFlags, w.get(kBoxFlags) | bits); }

// The rotation matrix: identity, then turned about y.
void face(module_instance* m, uint32_t work, int32_t angle) {
  kapu::matrix_set_identity(m, work + kBoxMatrix);
  RotMatrixY(m, uint32_t(angle), work + kBoxMatrix);
}

// Wobble angle n of the copy's eight.
int32_t wobble(module_instance* m, const box_tables& c, uint32_t n) {
  return port::load_s16(m, c.wobble + 2 * (n & 7));
}

// The open box's pose: a quarter of the wobble tilt, turned to its turn.
void wobble_pose(module_instance* m, const box_tables& c, uint32_t box) {
  guest_rec w{m, box};
  kapu::matrix_set_identity(m, box + kBoxMatrix);
  RotMatrixZ(m, uint32_t(wobble(m, c, w.get(kBoxTurn)) >> 2), box + kBoxMatrix);
  RotMatrixY(m, w.get(kBoxTurn) * kBoxTurnUnit, box + kBoxMatrix);
}

// The touch volume at the box, size `size`: its point (x, y - 45, z and the
// placement halfword) in the frame `point`; the hit word is cleared after.
void touch_volume(module_instance* m, uint32_t box, uint32_t point, uint32_t size) {
  guest_rec w{m, box}, p{m, point};
  p.set(kapu::kSvX, uint32_t(w.get(kBoxPosX)));
  p.set(kapu::kSvY, uint32_t(w.get(kBoxPosY) - kVolumeRise));
  p.set(kapu::kSvZ, uint32_t(w.get(kBoxPosZ)));
  p.set(kapu::kSvPad, uint32_t(w.get(kBoxPlacement)));
  func_800341BC(m, point, size, kVolumeFlagsA, kVolumeFlagsB, w.get(kBoxSlotId), w.at(kBoxHit),
                kVolumeDeals, kVolumeExtra, kVolumeMark);
  w.set(kBoxHit, 0);
}

// The gate and taken tests both boxes share.
bool content_left(module_instance* m, guest_rec w) {
  const uint32_t gate = w.get(kBoxGate);
  if (gate != 0 && !Sce_flag_test(m, gate)) return false;
  if (Sce_flag_test(m, kTakenFlags + w.get(kBoxNumber))) return false;
  return w.get(kBoxItem) != kItemNone;
}

// The hand-over's steps 0 and 1 (step 2, the end, is each box's): hold the
// player; then open the content's message (`message` of a bank) or the
// empty one, and record a content of kind 2 and up as taken. True when the
// step moves on.
bool hand_over(module_instance* m, uint32_t box, uint32_t step, uint32_t message, bool content) {
  guest_rec w{m, box};
  if (step == 0) {
    if (func_80042238(m, kPl00Work) == 0) return false;
    guest_rec pl{m, kPl00Work};
    pl.set(kapu::kPl00Mode, kPlayerHoldMode);
    pl.set(kapu::kPl00State, 0);
    pl.set(kapu::kPl00HoldAnim, kPlayerHoldAnim);
    pl.set(kPlSceneWord, 0);
    return true;
  }
  if (!content) {
    func_8005C150(m, message, kBankEmpty, 0, kWindow0);
    return true;
  }
  const uint32_t k = w.get(kBoxKind), item = w.get(kBoxItem);
  if (k == kKindMessage) {
    func_80063BC8(m, box + kBoxPos, kTalkFlags, kWindow0, item);
  } else if (k == kKindStageMessage) {
    // Kind 1 shows its message when the box spins, not when it opens.
  } else if (k < kKindPacked) {
    // Kept as the game has it, though a box whose item is 255 never has
    // content and so takes the empty message above.
    if (item == kItemNone) {
      func_8005C150(m, message, kBankEmpty, 0, kWindow0);
    } else {
      func_8005C150(m, message, kBankItem, item, kWindow0);
      Sce_flag_on(m, kTakenFlags + w.get(kBoxNumber));
    }
  } else {
    func_8005C150(m, message, kBankPacked, ((k << 8) & kPackedMask) | item, kWindow0);
    Sce_flag_on(m, kTakenFlags + w.get(kBoxNumber));
  }
  return true;
}

// The end of a hand-over, once the text has finished: the player released,
// no talk target, the player's flag bit 1 set again.
bool hand_over_end(module_instance* m) {
  if (!text_finished(m)) return false;
  func_80042314(m, kPl00Work);
  guest_rec pl{m, kPl00Work};
  pl.set(kapu::kPl00ExamineTarget, 0);
  pl.set(kapu::kPl00Flags, pl.get(kapu::kPl00Flags) | kapu::kObjFlagDrawn);
  return true;
}

// One turn step of the spin: the wobble tilt and the turn, then the turn
// advances.
void spin_step(module_instance* m, const box_tables& c, uint32_t box) {
  wobble_pose(m, c, box);
  guest_rec w{m, box};
  w.set(kBoxTurn, (w.get(kBoxTurn) + 1) & kTurnMask);
}

}  // namespace

// The box's set-up: its flag kept, model bound and turned, then state 1.
uint32_t Box_init(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  set_flag_bits(w, kBoxFlagsAtInit);
  if (w.get(kBoxType) == kBoxClosed) {
    w.set(kBoxGate, uint32_t(w.get(kBoxPlacement)));
    w.set(kBoxPlacement, 0);
  }
  func_8002F9C4(m, box, w.at(kBoxType));
  face(m, box, sext8(w.get(kBoxTargetTurn)) * kBoxTurnUnit);
  port::clear_bytes(m, w.at(kBoxHit), kBoxHitBytes);
  w.set(kBoxTalkBlock, c.talk_block);
  w.set(kBoxColour, kColourPlain);
  w.set(kBoxState, w.get(kBoxState) + 1);
  return 0;
}

// QUIRK: the type byte indexes the copy's type table unchecked.
uint32_t Box_main(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m, kapu::kSvectorSize);
  run_state(m, c.types, box, kBoxType.offset);
  if (guest_rec{m, box}.get(kBoxType) == kBoxLid) return 0;
  func_80051B68(m, box, kDrawKind, 0, 0);
  touch_volume(m, box, f.local(0), kBoxVolumeSize);
  return 0;
}

// The box bursts: an effect where it stood, tried again next frame when none is free.
uint32_t Box_burst(module_instance* m, uint32_t box) {
  fn_frame f(m);
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return 0;
  guest_rec e{m, fx}, w{m, box};
  e.set(kapu::kObjClassSubtype, kBurst);
  e.set(kapu::kObjFlags, kBurstFlags);
  copy8(m, box + kBoxPos, fx + kapu::kSmallPos2);
  e.set(kFxPos2Y, uint32_t(w.get(kBoxPosY) - kBurstRise));
  func_80031A4C(m, box);
  return 0;
}

// The closed box waits to be addressed or struck.
uint32_t Box_wait(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  if (talk_target(m) == box) {
    w.set(kBoxBehaviour, 1);
    w.set(kBoxSubState, 0);
  } else if (w.get(kBoxHit) & kHitKnockBack) {
    if (Box_has_content(m, box)) {
      w.set(kBoxBehaviour, 2);
    } else {
      Box_init_with_lid(m, box);
      Sound_call2(m, kSoundLid, box + kBoxPos);
    }
  } else if (int32_t(w.get(kBoxHit)) < 0) {
    w.set(kBoxBehaviour, 0);
    w.set(kBoxState, w.get(kBoxState) + 1);
  }
  return 0;
}

// 1 when the box still holds something to give.
uint32_t Box_has_content(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  if (w.get(kBoxKind) == kKindStageMessage && w.get(kBoxItem) == kItemParts) return 0;
  return content_left(m, w) ? 1 : 0;
}

// The box's set-up with a lid as a work of its own.
uint32_t Box_init_with_lid(module_instance* m, uint32_t box) {
  fn_frame f(m);
  const uint32_t lid = func_80031734(m);
  if (lid == 0) return 0;
  guest_rec l{m, lid}, w{m, box};
  l.set(kBoxType, kBoxLid);
  l.set(kBoxFlags, w.get(kBoxFlags));
  l.set(kBoxClass, w.get(kBoxClass));
  copy8(m, box + kBoxPos, lid + kBoxPos);
  l.set(kLidBox, box);
  l.set(kBoxTurn, 0);
  l.set(kBoxBehaviour, 0);
  l.set(kBoxPosY, uint32_t(w.get(kBoxPosY) - kLidAbove));
  func_8002F9C4(m, lid, l.at(kBoxType));
  w.set(kBoxType, kBoxOpen);
  func_8002F9C4(m, box, w.at(kBoxType));
  face(m, box, int32_t(w.get(kBoxTargetTurn)) * kBoxTurnUnit);
  w.set(kBoxBehaviour, 0);
  return 0;
}

// The closed box hands over its content.
uint32_t Box_open_talk(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  const uint32_t sub_state = w.get(kBoxSubState);
  if (sub_state < 2) {
    if (hand_over(m, box, sub_state, kBoxMessage, sub_state == 1 && Box_has_content(m, box) == 1))
      w.set(kBoxSubState, sub_state + 1);
  } else if (sub_state == 2 && hand_over_end(m)) {
    w.set(kBoxBehaviour, 0);
    w.set(kBoxSubState, 0);
  }
  return 0;
}

// The closed box makes a quarter turn, a step a frame.
uint32_t Box_spin(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  const bool turned = w.get(kBoxTargetTurn) == w.get(kBoxTurn);
  switch (w.get(kBoxSubState)) {
    case 0:
      if (w.get(kBoxKind) != kKindStageMessage) Sound_call2(m, kSoundSpin, box + kBoxPos);
      w.set(kBoxTargetTurn, (w.get(kBoxTurn) + 16) & kTurnMask);
      w.set(kBoxSubState, 2);
      spin_step(m, c, box);
      break;
    case 1:
      if (turned) {
        w.set(kBoxSubState, 3);
      } else {
        w.set(kBoxSubState, 2);
        spin_step(m, c, box);
      }
      break;
    case 2:
      if (turned) {
        w.set(kBoxSubState, 3);
      } else {
        spin_step(m, c, box);
      }
      break;
    case 3:
      if (w.get(kBoxKind) == kKindStageMessage && w.get(kBoxItem) != kItemNone)
        func_80063BC8(m, box + kBoxPos, kTalkFlags, kWindow0, w.get(kBoxItem));
      w.set(kBoxSubState, 4);
      break;
    case 4:
      if (text_finished(m)) {
        w.set(kBoxHit, 0);
        w.set(kBoxBehaviour, 0);
        w.set(kBoxSubState, 0);
      }
      break;
    default:
      break;
  }
  return 0;
}

// The open box's pose: its wobble and turn.
uint32_t Box_open_pose(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m);
  wobble_pose(m, c, box);
  return 0;
}

// The lid flies off its box and falls.
uint32_t Box_lid_fly(module_instance* m, const box_tables& c, uint32_t lid) {
  fn_frame f(m);
  guest_rec l{m, lid};
  const uint32_t box = l.get(kLidBox);
  guest_rec b{m, box};
  if (l.get(kBoxBehaviour) == 0) {
    l.set(kBoxBehaviour, 1);
    l.set(kLidRise, uint32_t(kLidThrow));
    l.set(kLidHeight, uint32_t(l.get(kBoxPosY)) << 16);
  }
  if (l.get(kBoxBehaviour) == 1) {
    if (b.get(kBoxKind) == kKindStageMessage && b.get(kBoxItem) == kItemParts)
      Box_init_parts(m, box);
    l.set(kBoxBehaviour, 2);
  }
  const int32_t s = l.get(kLidRise);
  l.set(kLidRise, uint32_t(s - kLidPull));
  l.set(kLidHeight, uint32_t(l.get(kLidHeight) - s));
  l.set(kBoxPosY, uint32_t(l.get(kLidHeight) >> 16));

  if (l.get(kBoxPosY) > b.get(kBoxPosY) - kLidAbove) {
    port::clear_bytes(m, b.at(kBoxHit), kBoxHitBytes);
    b.set(kBoxState, 1);
    b.set(kBoxBehaviour, 0);
    b.set(kBoxType, kBoxClosed);
    func_8002F9C4(m, box, b.at(kBoxType));
    kapu::matrix_set_identity(m, box + kBoxMatrix);
    RotMatrixX(m, 0, box + kBoxMatrix);
    RotMatrixY(m, b.get(kBoxTurn) * kBoxTurnUnit, box + kBoxMatrix);
    RotMatrixZ(m, 0, box + kBoxMatrix);
    func_80031A4C(m, lid);
    return 0;
  }
  kapu::matrix_set_identity(m, lid + kBoxMatrix);
  RotMatrixZ(m, uint32_t(wobble(m, c, b.get(kBoxTurn))), lid + kBoxMatrix);
  RotMatrixY(m, l.get(kBoxTargetTurn) * kBoxTurnUnit, lid + kBoxMatrix);
  // QUIRK: the box's turn counts on past 63 while its lid flies (its
  // users mask it).
  b.set(kBoxTurn, b.get(kBoxTurn) + 1);
  return 0;
}

// The box's set-up with its three parts.
uint32_t Box_init_parts(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec b{m, box};
  for (uint32_t facing : kPartsFacings) {
    const uint32_t work = func_80031418(m);
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kapu::kObjRoutine, kPartsRoutine);
    w.set(kapu::kObjClass, kPartsClass);
    w.set(kapu::kObjFlags, kPartsFlags);
    copy8(m, box + kBoxPos, work + kapu::kObjPos);
    w.set(kapu::kObjPos16X, uint32_t(b.get(kBoxPosX)) << 16);
    w.set(kapu::kObjPos16Y, uint32_t(b.get(kBoxPosY)) << 16);
    w.set(kapu::kObjPos16Z, uint32_t(b.get(kBoxPosZ)) << 16);
    w.set(kapu::kObjHeading, facing);
  }
  return 0;
}

// The second box's frame: its state routine and its touch volume.
uint32_t Box2_main(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m, kapu::kSvectorSize);
  func_80051B68(m, box, kDrawKind, 0, 0);
  run_state(m, c.box2_states, box, kBoxState.offset);
  touch_volume(m, box, f.local(0), kBox2VolumeSize);
  return 0;
}

// The second box's set-up.
uint32_t Box2_init(module_instance* m, const box_tables& c, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  set_flag_bits(w, kBoxFlagsAtInit);
  w.set(kBoxGate, uint32_t(w.get(kBoxPlacement)));
  w.set(kBoxPlacement, 0);
  func_8002F9C4(m, box, w.at(kBoxType));
  face(m, box, int32_t(w.get(kBoxTargetTurn)) * kBox2TurnUnit);
  port::clear_bytes(m, w.at(kBoxHit), kBoxHitBytes);
  w.set(kBoxTalkBlock, c.box2_talk_block);
  w.set(kBoxColour, kColourPlain);
  w.set(kBoxState, w.get(kBoxState) + 1);
  return 0;
}

// The second box waits to be addressed or struck.
uint32_t Box2_idle(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  if (talk_target(m) == box) w.set(kBoxState, w.get(kBoxState) + 1);
  if (int32_t(w.get(kBoxHit)) < 0) w.set(kBoxState, 3);
  return 0;
}

// The second box hands over its content.
uint32_t Box2_open_talk(module_instance* m, uint32_t box) {
  fn_frame f(m);
  guest_rec w{m, box};
  const uint32_t step = w.get(kBoxBehaviour);
  if (step < 2) {
    if (hand_over(m, box, step, kBox2Message, step == 1 && Box2_has_content(m, box) == 1))
      w.set(kBoxBehaviour, step + 1);
  } else if (step == 2 && hand_over_end(m)) {
    w.set(kBoxState, 1);
    w.set(kBoxBehaviour, 0);
  }
  return 0;
}

// 1 when the second box still holds something to give.
uint32_t Box2_has_content(module_instance* m, uint32_t box) {
  fn_frame f(m);
  return content_left(m, guest_rec{m, box}) ? 1 : 0;
}

// The work's state routine, then its hit word cleared so a hit counts for one frame.
uint32_t Obj_state_dispatch_hitclear(module_instance* m, const hitclear_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kBoxState.offset);
  guest_rec{m, work}.set(kBoxHit, 0);
  return 0;
}

}  // namespace stage_common
