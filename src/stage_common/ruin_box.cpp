// The boxes' set-up, offset point, content and player tests, and the
// treasure box.
#include "src/stage_common/ruin_box.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_enemy.h"

namespace stage_common {
namespace {

using kapu::fx_copy8;

// Set-up values.
constexpr uint32_t kBoxTurnLimit = 64;
constexpr uint32_t kBoxFlagsSet = 6;  // drawn, and bit 2
constexpr uint32_t kBoxMoveWord = 10;
constexpr int32_t kOffsetAlong = -48;
constexpr int32_t kOffsetUp = -72;
constexpr int32_t kOffsetSide = 0;
constexpr uint32_t kVolumeSize = 72;
constexpr uint32_t kGivesHitStart = 0x08880000;
constexpr uint32_t kTargetHeight = uint32_t(-96);

// The oriented test: shifts of x, y and z, and its "z below zero" bit.
constexpr uint32_t kShiftX = 2, kShiftY = 9, kShiftZ = 4;
constexpr uint32_t kBehind = 0x10;

// Contents: an opened flag per box number, and nothing inside.
constexpr uint32_t kOpenedFlagBase = 1024;
constexpr uint32_t kNothing = 255;
constexpr uint32_t kKindMessage = 0;
constexpr uint32_t kKindMessage0 = 1;
constexpr uint32_t kKindMoney = 128;
constexpr uint32_t kMoneyHighMask = 0x7F;
constexpr uint32_t kBoxesWithMessage12 = 66;  // boxes 64 and 66: number | 2
constexpr uint32_t kMessage12 = 12;

// The text system's calls: message group 2 in window 0 (variants: item,
// money, empty) and the talk request's flags and window.
constexpr uint32_t kMsgGroup = 2;
constexpr uint32_t kMsgItem = 0, kMsgMoney = 1, kMsgEmpty = 2;
constexpr uint32_t kTalkFlags = 2;
constexpr uint32_t kWindow0 = 0;
// Text window 0 is open while bit 27 of the window-state word is set.
constexpr uint8_t kWindow0Open = uint8_t(kapu::kMaskWindow0Open >> 24);

// The player's poses at the box and on receiving an item; the hold.
constexpr uint32_t kPoseAtBox = 48;
constexpr uint32_t kPoseItem = 53;
constexpr uint32_t kPlayerHeldMode = 3;
constexpr uint32_t kAllPoolsButPlayers = 1022;
constexpr uint32_t kRunToggle = 1;
constexpr uint32_t kRunSet = 2;
constexpr uint32_t kRunBit = 1;

// Animations and sounds of the lid.
constexpr uint32_t kAnimClosed = 0;
constexpr uint32_t kAnimOpen = 1;
constexpr uint32_t kAnimClose = 2;
constexpr uint32_t kOpenRestFrame = 16;
constexpr uint32_t kAnimEnded = 0x80;
constexpr uint32_t kSoundLidOpens = 259;
constexpr uint32_t kSoundLidCloses = 260;

// The box in the frame's contact list and its hit volume.
constexpr uint32_t kContactKind = 1;
constexpr uint32_t kChestVolumeSize = 40;
constexpr uint32_t kVolumeSide = 0x8000;
constexpr uint32_t kChestHitWord = 0x04000000;
constexpr uint32_t kChestTargetFlags = 128;

uint32_t opened_flag(module_instance* m, uint32_t work) {
  return kOpenedFlagBase + uint32_t(guest_rec{m, work}.get(kBoxNumber));
}

// Step 7 of the treasure box: the content to the text system (and the
// opened flag for items and money).
void hand_over(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  if (Ruin_box_has_item(m, work) == 0) {
    func_8005C150(m, kMsgGroup, kMsgEmpty, 0, kWindow0);
    return;
  }
  const uint32_t kind = w.get(kBoxContentKind);
  if (kind == kKindMessage0) {
    func_80063BC8(m, work + kapu::kObjPos, kTalkFlags, kWindow0, 0);
  } else if (kind == kKindMessage) {
    func_80063BC8(m, work + kapu::kObjPos, kTalkFlags, kWindow0, uint32_t(w.get(kBoxContentS)));
  } else if (kind >= kKindMoney) {
    func_8005C150(m, kMsgGroup, kMsgMoney, ((kind & kMoneyHighMask) << 8) | w.get(kBoxContent),
                  kWindow0);
    Sce_flag_on(m, opened_flag(m, work));
  } else {
    if ((w.get(kBoxNumberU) | 2) == kBoxesWithMessage12) {
      func_80063BC8(m, work + kapu::kObjPos, kTalkFlags, kWindow0, kMessage12);
    } else {
      func_8005C150(m, kMsgGroup, kMsgItem, w.get(kBoxContent), kWindow0);
    }
    Sce_flag_on(m, opened_flag(m, work));
    port::store_u8(m, kapu::kPl0HoldAnim, kPoseItem);
  }
}

// Steps 6 and 9: the lid's animation runs to its end.
void lid_moves(module_instance* m, uint32_t work, uint32_t next) {
  guest_rec w{m, work};
  if (w.get(kapu::kObjAnimControl) & kAnimEnded) w.set(kapu::kObjState, next);
  func_80032488(m, work);
}

}  // namespace

// Sets a box up: model, floor height, collision record, the offset point
// 48 units behind and 72 above it, its target record and its hit points
// from the class record.
uint32_t Ruin_box_init(module_instance* m, const ruin_box_records& c, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize);
  guest_rec w{m, work};
  w.set(kRuinTurnLimit, kBoxTurnLimit);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kBoxFlagsSet);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleX, kRuinScaleNormal);
  w.set(kapu::kObjScaleY, kRuinScaleNormal);
  w.set(kapu::kObjScaleZ, kRuinScaleNormal);
  w.set(kapu::kObjColour, kRuinColourNormal);
  const uint32_t y = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjGroundRec, c.body);
  w.set(kapu::kObjAirborne, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(field<uint32_t>{kapu::kObjVel}, kBoxMoveWord);
  w.set(kapu::kObjExamineBox, c.zone);
  w.set(kBoxOffsetAlong, uint32_t(kOffsetAlong));
  w.set(kBoxOffsetUp, uint32_t(kOffsetUp));
  w.set(kBoxOffsetSide, uint32_t(kOffsetSide));
  w.set(kBoxVolumeSize, kVolumeSize);
  w.set(kBoxStateWord, 0);
  w.set(kBoxGivesHit, kGivesHitStart);
  w.set(kapu::kObjPos16Y, y << 16);
  func_80036478(m, work + kBoxTargetRecord, 0, kTargetHeight);
  const uint32_t local = f.local(0);
  port::clear_bytes(m, local, kapu::kSvectorSize);
  const uint32_t o = Ruin_box_offset(m, local, uint32_t(w.get(kapu::kObjHeading)),
                                     w.get(kBoxOffsetAlong), w.get(kBoxOffsetUp),
                                     w.get(kBoxOffsetSide));
  fx_copy8(m, o, work + kBoxOffsetPoint);
  guest_rec point = w.sub(kBoxOffsetPoint);
  point.set(kapu::kSvX, uint32_t(w.get(kapu::kObjPosX) + point.get(kapu::kSvX)));
  point.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) + point.get(kapu::kSvY)));
  point.set(kapu::kSvZ, uint32_t(w.get(kapu::kObjPosZ) + point.get(kapu::kSvZ)));
  const uint32_t hp = guest_rec{m, ruin_class_row(m, work, 0)}.get(kRowHitPoints);
  w.set(kRuinPrevHitPoints, hp);
  w.set(kRuinMaxHitPoints, hp);
  w.set(kRuinHitPoints, hp);
  w.set(kapu::kObjBehaviour, 0);
  return 0;
}

// The local offset (along the facing, vertical, sideways) turned by `angle`
// into the SVECTOR at `out`, as a move along the facing turns it; returns
// `out`.
uint32_t Ruin_box_offset(module_instance* m, uint32_t out, uint32_t angle, int32_t along,
                         int32_t vertical, int32_t side) {
  fn_frame f(m, kapu::kMatrixSize + kapu::kSvectorSize);
  const uint32_t matrix = f.local(0);
  const uint32_t local = f.local(kapu::kMatrixSize);
  kapu::matrix_set_identity(m, matrix);
  const bool backward = along < 0;
  RotMatrixY(m, backward ? angle + 2048 : angle, matrix);
  guest_rec v{m, local};
  v.set(kapu::kSvX, uint32_t(backward ? -side : side));
  v.set(kapu::kSvY, uint32_t(vertical));
  v.set(kapu::kSvZ, uint32_t(backward ? along : -along));
  v.set(kapu::kSvPad, 0);
  ApplyMatrixSV(m, matrix, local, out);
  return out;
}

// 1 while the box holds something: its opened flag is clear and it has a
// content.
uint32_t Ruin_box_has_item(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, opened_flag(m, work)) != 0) return 0;
  return guest_rec{m, work}.get(kBoxContent) != kNothing ? 1 : 0;
}

// 1 when player 0 stands on the box's forward side (or on its plane).
uint32_t Ruin_box_player_at(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize);
  fx_copy8(m, work + kapu::kObjPartPos, work + kapu::kObjTarget);
  fx_copy8(m, kapu::kPl0Pos, kapu::kPl0Target);
  const uint32_t shifts = f.local(0);
  guest_rec s{m, shifts};
  s.set(kapu::kSvX, kShiftX);
  s.set(kapu::kSvY, kShiftY);
  s.set(kapu::kSvZ, kShiftZ);
  s.set(kapu::kSvPad, 0);
  const uint32_t r = func_80030418(m, work, kapu::kPl00Work, shifts, f.local(kapu::kSvectorSize));
  return (r & kBehind) ? 0 : 1;
}

// The treasure box's frame: rests, and when the player examines it from
// its forward side holds the player, freezes every other object, opens,
// hands over its content, waits for the message and closes again.
uint32_t Ruin_chest_main(module_instance* m, const ruin_box_records& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjState)) {
    case 0:
      Ruin_box_init(m, c, work);
      w.set(kapu::kObjState, 1);
      [[fallthrough]];
    case 1:
      if (Ruin_box_has_item(m, work) != 0) {
        func_800322A8(m, work, kAnimClosed, 0);
      } else {
        func_800322A8(m, work, kAnimClose, kOpenRestFrame);
        w.set(kBoxState, w.get(kBoxState) | kBoxOpened);
      }
      w.set(kapu::kObjState, 2);
      [[fallthrough]];
    case 2:
      if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
        if (Ruin_box_player_at(m, work) != 0) {
          w.set(kapu::kObjState, 3);
        } else {
          store_u32(m, kapu::kPl0ExamineTarget, 0);
        }
      }
      break;
    case 3:
      // A hold the player code refuses is tried again next frame.
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        store_u8(m, kapu::kPl0Mode, kPlayerHeldMode);
        store_u8(m, kapu::kPl0State, 0);
        store_u8(m, kapu::kPl0HoldAnim, kPoseAtBox);
        store_u32(m, kapu::kPl0ParamWord, 0);
        Obj_work_flag_change(m, kAllPoolsButPlayers, kRunToggle);
        w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kRunBit);
        w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kRunBit);
        w.set(kapu::kObjState, 4);
      }
      break;
    case 4:
      w.set(kapu::kObjState, 5);
      break;
    case 5:
      if ((w.get(kBoxState) & kBoxOpened) == 0) {
        func_800322A8(m, work, kAnimOpen, 0);
        Sound_call2(m, kSoundLidOpens, work + kapu::kObjPos);
        w.set(kapu::kObjState, 6);
      } else {
        w.set(kapu::kObjState, 7);
      }
      break;
    case 6:
      lid_moves(m, work, 7);
      break;
    case 7:
      hand_over(m, work);
      w.set(kapu::kObjState, 8);
      break;
    case 8:
      // QUIRK: waits without a time-out for text window 0 to close.
      if (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) break;
      if ((w.get(kBoxState) & kBoxOpened) == 0) {
        func_800322A8(m, work, kAnimClose, 0);
        Sound_call2(m, kSoundLidCloses, work + kapu::kObjPos);
        w.set(kapu::kObjState, 9);
      } else {
        w.set(kapu::kObjState, 10);
      }
      break;
    case 9:
      lid_moves(m, work, 10);
      break;
    case 10:
      Obj_work_flag_change(m, kAllPoolsButPlayers, kRunSet);
      func_80042314(m, kapu::kPl00Work);
      store_u8(m, kapu::kPl00Work, port::load_u8(m, kapu::kPl00Work) | kapu::kObjFlagDrawn);
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      w.set(kapu::kObjState, 1);
      w.set(kBoxState, w.get(kBoxState) & ~kBoxOpened);
      break;
    default:
      break;
  }
  func_80051B68(m, work, kContactKind, 0, 0);
  func_800341BC(m, work + kapu::kObjPos, kChestVolumeSize, 0, kVolumeSide,
                w.get(kapu::kObjSlotId), work + kBoxHitRecord, kChestHitWord, 0, kChestTargetFlags);
  w.set(kBoxHitWord, 0);
  return 0;
}

}  // namespace stage_common
