#include "src/q5_st1c/prelude.h"
#include "src/q5_st1c/st1c_museum.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/room_step.h"
#include "src/stage_common/stage_start.h"

namespace q5_st1c {
namespace {

using port::load_u8;

// The stage's per-room tables (no background models).
constexpr room_init_tables kSt1cRooms{0, 0x801038C0, 0x80103940, 0x80103A18, 0x80103998, 0x80103948};

// Items 0 to 7: brought while flag 1355 + i is set, handed over while flag
// 56 + i is; flag 64 once the curator has greeted the player.
constexpr uint32_t kItems = 8;
constexpr uint32_t kFlagItemBrought = 1355;
constexpr uint32_t kFlagItemHandedOver = 56;
constexpr uint32_t kFlagCuratorGreeted = 64;
constexpr uint32_t kNoItem = 255;

// Each item's worth, and the rank's lower bounds of the worth sum.
constexpr uint32_t kItemWorth = 0x80103CC4;
constexpr uint32_t kRank1Worth = 10;
constexpr uint32_t kRank2Above = 24;
constexpr uint32_t kRank3Above = 45;

// Per rank, the spawn list records {count, records} of the two room
// routines.
constexpr uint32_t kGroupLists = 0x80103C3C;
constexpr uint32_t kExhibitLists = 0x80103C5C;
constexpr uint32_t kSpawnListBytes = 8;
// The stage phases up to 7 take back the work of spawn slot 0.
constexpr int32_t kLastPhaseWithSlot0 = 7;
constexpr uint32_t kSpawnSlot0 = 0;
constexpr uint32_t kGroupSpawned = 1;

// The exhibit: an 80-byte work of class 34; its item in +12, its model
// selector in +3.
constexpr uint32_t kExhibitClass = 34;
constexpr uint32_t kObjFlagAlive = 0x01;
constexpr field<uint8_t> kExhibitItem{12};
constexpr field<uint8_t> kExhibitModel = kapu::kObjSubtype;
constexpr field<uint32_t> kExhibitColour{64};
constexpr uint32_t kExhibitMatrix = 24;
constexpr uint32_t kExhibitPos = 56;
constexpr uint32_t kExhibitDrawKind1 = 0x04;  // draw kind in bits 2-4
// Per item: the place {x, y, z, turn} (8 bytes), the model selector byte;
// the exhibits' talk box.
constexpr uint32_t kExhibitPlaces = 0x80104484;
constexpr uint32_t kExhibitPlaceBytes = 8;
constexpr field<int16_t> kPlaceX{0};
constexpr field<int16_t> kPlaceY{2};
constexpr field<int16_t> kPlaceZ{4};
constexpr field<int16_t> kPlaceTurn{6};
constexpr uint32_t kExhibitModels = 0x801044C4;
constexpr uint32_t kExhibitTalkBox = 0x801044CC;
// Item 5's exhibit carries the code byte 0x02 in its colour word.
constexpr uint32_t kExhibitColourPlain = 0x00808080;
constexpr uint32_t kExhibitColourItem5 = 0x02808080;
constexpr uint32_t kItemWithCode = 5;
constexpr int32_t kEighthScale = 512;
constexpr uint32_t kExhibitMessages = 60;  // + item

// The curator: state table by +8, its talk box; the wait counter of the
// taking over.
constexpr uint32_t kCuratorStates = 0x80104478;
constexpr uint32_t kCuratorTalkBox = 0x80104460;
constexpr field<uint8_t> kCuratorWait{12};
constexpr field<uint32_t> kCuratorAngleZWord{kapu::kObjAngleZ.offset};  // with the pad after it
constexpr field<uint32_t> kCuratorTurnScratch{100};
constexpr uint32_t kCuratorClearedAtSetUp = 112;  // 8 bytes
constexpr int32_t kCuratorSize = 512;
constexpr uint32_t kCuratorColour = 0x4210;
constexpr uint32_t kCuratorShadowSize = 60;
constexpr uint32_t kCuratorShadowScale = 512;
// Behaviours (+9): idle, greeting, taking over.
constexpr uint32_t kCuratorGreet = 1;
constexpr uint32_t kCuratorAccept = 2;
// Animations: standing, speaking, receiving and holding the item.
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimSpeak = 8;
constexpr uint32_t kAnimReceive = 11;
constexpr uint32_t kAnimHold = 12;
constexpr uint32_t kReceiveFrames = 30;
constexpr uint32_t kHoldFrames = 15;
// Messages: the greeting, nothing brought, the offer of item p (3 + p).
constexpr uint32_t kMsgGreeting = 1;
constexpr uint32_t kMsgNothingBrought = 2;
constexpr uint32_t kMsgOfferFirst = 3;
constexpr uint32_t kTalkModeHeld = 1;
constexpr uint32_t kTalkModePlain = 0;
// The status step of an item handed over.
constexpr uint32_t kStatusItemHandedOver = 25;
// The event camera on the curator: 146 above its position, distance 212.
constexpr int32_t kCameraRaise = 146;
constexpr uint32_t kCameraDistance = 212;
constexpr uint32_t kCameraPointBytes = 16;
// The draw-list entry.
constexpr uint32_t kDrawKind = 1;
constexpr uint32_t kDrawNoPart = 0xFFFFFFFF;

// The player's talk state (bit 6 of the action byte).
constexpr uint32_t kPlayerTalking = 0x40;

constexpr field<uint8_t> kSubState = kapu::kObjSubState;
// The behaviour and its sub-state in one store.
constexpr field<uint16_t> kBehaviourSubState{kapu::kObjBehaviour.offset};

void set_bits(module_instance* m, uint32_t address, uint32_t bits) {
  store_u8(m, address, load_u8(m, address) | bits);
}
void clear_bits(module_instance* m, uint32_t address, uint32_t bits) {
  store_u8(m, address, load_u8(m, address) & ~bits);
}

bool addressed(module_instance* m, uint32_t work) {
  return load_u32(m, kapu::kPl0ExamineTarget) == work;
}

void tick(module_instance* m, uint32_t work) { func_80032488(m, work); }
void start_anim(module_instance* m, uint32_t work, uint32_t anim) {
  func_800322A8(m, work, anim, 0);
}
bool camera_moving(module_instance* m) { return func_8003A13C(m) != 0; }

// Aims the event camera at the curator and hides the player.
void camera_on_curator(module_instance* m, uint32_t work) {
  fn_frame f(m, kCameraPointBytes);
  guest_rec w{m, work}, point{m, f.local(0)};
  point.set(kapu::kVecX, uint32_t(w.get(kapu::kObjPosX)));
  point.set(kapu::kVecY, uint32_t(w.get(kapu::kObjPosY) - kCameraRaise));
  point.set(kapu::kVecZ, uint32_t(w.get(kapu::kObjPosZ)));
  func_80039FAC(m, point.addr, kCameraDistance, 0, 0);
  clear_bits(m, kapu::kPl0Flags, kapu::kObjFlagDrawn);
}

// The camera back on the player, who is drawn again.
void camera_on_player(module_instance* m) {
  func_80039E18(m);
  set_bits(m, kapu::kPl0Flags, kapu::kObjFlagDrawn);
}

// The end of a talk: the player free, the curator standing, the greeting
// heard.
void talk_done(module_instance* m, uint32_t work) {
  clear_bits(m, kapu::kPl0ActionFlags, kPlayerTalking);
  start_anim(m, work, kAnimStand);
  Sce_flag_on(m, kFlagCuratorGreeted);
}

void draw_entry(module_instance* m, uint32_t work) {
  func_80051B68(m, work, kDrawKind, kDrawNoPart, 0);
}

void copy8(module_instance* m, uint32_t to, uint32_t from) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

}  // namespace

// The museum's room set-up.
uint32_t St1c_room_init(module_instance* m) {
  fn_frame f(m);
  room_map_grid(m);
  store_u8(m, kapu::kPl0WeaponPermission, 0);
  room_objects_setup(m, kSt1cRooms, 0);
  Room_step_clear(m);
  return 0;
}

// The donation rank (0 to 3) from the worth of the items given.
uint32_t St1c_donation_rank(module_instance* m) {
  fn_frame f(m);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kItems; ++i)
    if (Sce_flag_test(m, kFlagItemHandedOver + i)) sum += load_u8(m, kItemWorth + i);
  if (sum > kRank3Above) return 3;
  if (sum > kRank2Above) return 2;
  return sum >= kRank1Worth ? 1 : 0;
}

// Spawns the room's group for the donation rank.
uint32_t St1c_room_group_spawn(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t rank = St1c_donation_rank(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kGroupLists + kSpawnListBytes * rank);
  if (load_s8(m, kapu::kRoomSubIndex) <= kLastPhaseWithSlot0) func_8001E20C(m, kSpawnSlot0);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + kGroupSpawned);
  return 0;
}

// Spawns the museum's exhibits.
uint32_t St1c_room_exhibits_spawn(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t rank = St1c_donation_rank(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kExhibitLists + kSpawnListBytes * rank);
  for (uint32_t i = 0; i < kItems; ++i) {
    if (!Sce_flag_test(m, kFlagItemHandedOver + i)) continue;
    // A full pool leaves this item's exhibit out.
    const uint32_t exhibit = func_80031734(m);
    if (exhibit == 0) continue;
    guest_rec e{m, exhibit};
    e.set(kExhibitItem, i);
    e.set(kapu::kObjClass, kExhibitClass);
    e.set(kapu::kObjFlags, e.get(kapu::kObjFlags) | kObjFlagAlive);
  }
  w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// The item waiting to be handed over, or 255.
uint32_t St1c_pending_item(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kItems; ++i)
    if (Sce_flag_test(m, kFlagItemBrought + i)) return i;
  return kNoItem;
}

// The curator's frame.
uint32_t St1c_curator_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kCuratorStates + 4 * w.get(kapu::kObjState)), work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kCuratorShadowSize, kCuratorShadowScale, 0);
  return 0;
}

// The curator's set-up: drawn and bound, upright with its motion cleared,
// its size and colour, its frame start and 16.16 position taken from where
// it stands, standing with its examine box, then the next state.
uint32_t St1c_curator_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kCuratorAngleZWord, 0);
  w.set(kapu::kObjAngleX, 0);
  store_u32(m, work + kCuratorClearedAtSetUp, 0);
  store_u32(m, work + kCuratorClearedAtSetUp + 4, 0);
  w.set(kCuratorTurnScratch, 0);
  store_u32(m, work + kapu::kObjVel, 0);
  store_u32(m, work + kapu::kObjVel + 4, 0);
  w.set(kapu::kObjScaleX, kCuratorSize);
  w.set(kapu::kObjScaleY, kCuratorSize);
  w.set(kapu::kObjScaleZ, kCuratorSize);
  w.set(kapu::kObjColour, kCuratorColour);
  copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
  copy8(m, work + kapu::kObjPrevAngles, work + kapu::kObjAngles);
  const uint32_t x = uint32_t(w.get(kapu::kObjPosX)) << 16;
  const uint32_t y = uint32_t(w.get(kapu::kObjPosY)) << 16;
  const uint32_t z = uint32_t(w.get(kapu::kObjPosZ)) << 16;
  w.set(kapu::kObjPos16X, x);
  w.set(kapu::kObjPrevPos16X, x);
  w.set(kapu::kObjPos16Y, y);
  w.set(kapu::kObjPrevPos16Y, y);
  w.set(kapu::kObjPos16Z, z);
  w.set(kapu::kObjPrevPos16Z, z);
  start_anim(m, work, kAnimStand);
  w.set(kapu::kObjExamineBox, kCuratorTalkBox);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// The curator idles.
uint32_t St1c_curator_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (addressed(m, work)) {
    set_bits(m, kapu::kPl0ActionFlags, kPlayerTalking);
    if (Sce_flag_test(m, kFlagCuratorGreeted))
      w.set(kapu::kObjBehaviour, kCuratorAccept);
    else
      w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  }
  draw_entry(m, work);
  return 0;
}

// The greeting and the taking over keep the curator in the draw list too,
// so that it stays visible while the event camera is aimed at it.
uint32_t St1c_curator_greet(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  draw_entry(m, work);
  switch (w.get(kSubState)) {
    case 0:
      camera_on_curator(m, work);
      w.set(kSubState, 1);
      break;
    case 1:
      if (camera_moving(m)) break;
      func_80063BC8(m, work + kapu::kObjPos, kTalkModeHeld, 0, kMsgGreeting);
      start_anim(m, work, kAnimSpeak);
      w.set(kSubState, 2);
      return 0;
    case 2:
      if (load_u8(m, kapu::kTalkReqActive) != 0) break;
      camera_on_player(m);
      w.set(kSubState, 3);
      break;
    case 3:
      if (camera_moving(m)) break;
      talk_done(m, work);
      w.set(kSubState, 0);
      w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) - 1);
      return 0;
    default:
      break;
  }
  tick(m, work);
  return 0;
}

// The curator takes an item: the camera turns to it; with an item brought
// it receives and holds it, then speaks the item's offer (or that nothing
// was brought); a yes hands the item over (its flags and the status
// message); the player is shown again and the talk ends once the camera
// is back.
uint32_t St1c_curator_accept(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  draw_entry(m, work);
  switch (w.get(kSubState)) {
    case 0:
      camera_on_curator(m, work);
      w.set(kSubState, 1);
      break;
    case 1:
      if (camera_moving(m)) break;
      if (St1c_pending_item(m) == kNoItem) {
        w.set(kCuratorWait, 1);
        w.set(kSubState, 3);
      } else {
        start_anim(m, work, kAnimReceive);
        w.set(kCuratorWait, kReceiveFrames);
        w.set(kSubState, 2);
      }
      break;
    case 2: {
      const uint32_t wait = w.get(kCuratorWait);
      w.set(kCuratorWait, wait - 1);
      if (wait == 1) {
        w.set(kCuratorWait, kHoldFrames);
        start_anim(m, work, kAnimHold);
        w.set(kSubState, 3);
      }
      break;
    }
    case 3: {
      const uint32_t wait = w.get(kCuratorWait);
      w.set(kCuratorWait, wait - 1);
      if (wait == 1) {
        start_anim(m, work, kAnimSpeak);
        const uint32_t item = St1c_pending_item(m);
        func_80063BC8(m, work + kapu::kObjPos, kTalkModeHeld, 0,
                      item == kNoItem ? kMsgNothingBrought : kMsgOfferFirst + item);
        w.set(kSubState, 4);
      }
      break;
    }
    case 4: {
      if (load_u8(m, kapu::kTalkReqActive) != 0) break;
      func_80039E18(m);
      const uint32_t item = St1c_pending_item(m);
      // Only a yes (choice 0) hands the item over.
      if (item != kNoItem && load_u8(m, kapu::kMojiAnswerByte) == 0) {
        Sce_flag_on(m, kFlagItemHandedOver + item);
        Sce_flag_off(m, kFlagItemBrought + item);
        func_8001E3F0(m, kStatusItemHandedOver);
      }
      set_bits(m, kapu::kPl0Flags, kapu::kObjFlagDrawn);
      w.set(kSubState, 5);
      break;
    }
    case 5:
      if (camera_moving(m)) break;
      talk_done(m, work);
      w.set(kBehaviourSubState, 0);
      return 0;
    default:
      break;
  }
  tick(m, work);
  return 0;
}

// An exhibit: set up once with its item's model, colour and place and
// an examine box; every frame its matrix turned by the place's turn and
// scaled to an eighth, and when addressed it shows its item's message.
uint32_t St1c_exhibit(module_instance* m, uint32_t work) {
  fn_frame f(m, kapu::kSvectorSize + kapu::kVectorSize);
  guest_rec w{m, work};
  const uint32_t item = w.get(kExhibitItem);
  // QUIRK: the item byte is not checked against the eight places.
  guest_rec place{m, kExhibitPlaces + kExhibitPlaceBytes * item};
  switch (w.get(kapu::kObjState)) {
    case 0:
      w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn | kExhibitDrawKind1);
      w.set(kExhibitModel, load_u8(m, kExhibitModels + item));
      func_8002F9C4(m, work, work + kExhibitModel.offset);
      w.set(kExhibitColour, item == kItemWithCode ? kExhibitColourItem5 : kExhibitColourPlain);
      w.set(kapu::kSvX.within(kExhibitPos), uint32_t(place.get(kPlaceX)));
      w.set(kapu::kSvY.within(kExhibitPos), uint32_t(place.get(kPlaceY)));
      w.set(kapu::kSvZ.within(kExhibitPos), uint32_t(place.get(kPlaceZ)));
      w.set(kapu::kObjExamineBox, kExhibitTalkBox);
      w.set(kapu::kObjState, 1);
      [[fallthrough]];
    case 1: {
      guest_rec turn{m, f.local(0)}, scale{m, f.local(kapu::kSvectorSize)};
      turn.set(kapu::kSvX, 0);
      turn.set(kapu::kSvY, uint32_t(place.get(kPlaceTurn)));
      turn.set(kapu::kSvZ, 0);
      RotMatrixYXZ(m, turn.addr, work + kExhibitMatrix);
      scale.set(kapu::kVecX, kEighthScale);
      scale.set(kapu::kVecY, kEighthScale);
      scale.set(kapu::kVecZ, kEighthScale);
      ScaleMatrix(m, work + kExhibitMatrix, scale.addr);
      if (addressed(m, work))
        func_80063BC8(m, work + kExhibitPos, kTalkModePlain, 0, kExhibitMessages + item);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st1c

using namespace q5_st1c;

PORT_GAME_FILE(st1c_museum,
    PORT_FN(0x8010008C, St1c_room_init),
    PORT_FN(0x80100234, St1c_room_group_spawn),
    PORT_FN(0x801002B0, St1c_room_exhibits_spawn),
    PORT_FN(0x80100360, St1c_donation_rank),
    PORT_FN(0x80102DF8, St1c_pending_item),
    PORT_FN(0x80102E3C, St1c_curator_init),
    PORT_FN(0x80102F50, St1c_curator_idle),
    PORT_FN(0x80102FD0, St1c_curator_greet),
    PORT_FN(0x80103178, St1c_curator_accept),
    PORT_FN(0x8010345C, St1c_curator_main),
    PORT_FN(0x801034C8, St1c_exhibit))
