#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_arrivals.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st03/st03_figures.h"
#include "src/q5_st03/st03_scene_kit.h"

namespace q5_st03::st03 {
namespace {

constexpr field<uint8_t> kEvRoutine{4};
constexpr field<uint8_t> kEvSub{5};
constexpr field<uint16_t> kEvSubStep{5};  // +5 and +6 in one store

using kapu::kPl0PlacePos16;
constexpr field<uint8_t> kControl = kapu::kPl00ActionFlags;
constexpr field<uint16_t> kTurnRightMask{296};
constexpr field<uint16_t> kTurnLeftMask{298};
constexpr uint8_t kPadScripted = 0x20, kPadBits = 0x60, kPlaceBlock = 0x10;
constexpr uint32_t kPadOther = 0x800C0F9A;
constexpr uint8_t kStandAnim = 48;
constexpr int16_t kFacing = 2048;

constexpr uint32_t kEyeA = 0x800BC740, kAnglesB = 0x800BC770;

// The arrival.
constexpr uint32_t kArrivalSkipped = 0x8011CA88;
constexpr uint32_t kArrivalStartXY = 0xFFFF1884;  // x 6276, y -1
constexpr int16_t kArrivalX = 6276, kArrivalStartZ = 23775, kArrivalStopZ = 17799;
constexpr int16_t kMeetZ = 16510, kWorkMeetZ = 16700;
constexpr uint8_t kArrivalClass = 36, kArrivalRoutine = 4, kNextRoutineByte = 105;
constexpr field<uint8_t> kNextRoutineField{12};
constexpr int16_t kWalkSpeed = 800;

// The departure.
constexpr uint32_t kDepartureSkipped = 0x8011CA90;
constexpr uint32_t kPool960 = 0x8009F108, kPoolWorks = 16, kWork960Bytes = 960;
constexpr uint8_t kLeaverClass = 9, kLeaverRoutine = 2;
constexpr int16_t kDepartX = -2834, kDepartZ = -21129;
constexpr int16_t kTurnLineZ = -15139, kTurnedHeading = 3072, kGoneX = 300;

guest_rec player(module_instance* m) { return guest_rec{m, kapu::kPl00Work}; }
uint32_t cast0(module_instance* m) { return cast_slot(m, 0); }

// The player's scripted block at (x, y, z), halfwords and 16.16 words.
void set_block(module_instance* m, int16_t x, int16_t y, int16_t z) {
  const int16_t v[3] = {x, y, z};
  for (uint32_t i = 0; i < 3; ++i) {
    port::store_u16(m, kPl0PlacePos + 2 * i, uint16_t(v[i]));
    store_u32(m, kPl0PlacePos16 + 4 * i, uint32_t(uint16_t(v[i])) << 16);
  }
}

void vector3(module_instance* m, uint32_t at, int32_t a, int32_t b, int32_t c) {
  store_u32(m, at, uint32_t(a) << 16);
  store_u32(m, at + 4, uint32_t(b) << 16);
  store_u32(m, at + 8, uint32_t(c) << 16);
}

void control_or(module_instance* m, uint8_t bits) {
  guest_rec p = player(m);
  p.set(kControl, uint8_t(p.get(kControl) | bits));
}

void to_routine(guest_rec& e, uint8_t r) {
  e.set(kEvSub, 0);
  e.set(kEvRoutine, r);
}

// The work's animation request (MENDED: the console writes through an
// empty cast slot into low memory; the event skips the work instead,
// St03ArrivalsTest.FullPoolStillPlacesThePlayer).
void request(module_instance* m, uint32_t w, uint8_t anim) {
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kSteerAnimRequest, 1);
  r.set(kSteerAnim, anim);
}

void set_z(module_instance* m, uint32_t w, int16_t z) {
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjPosZ, z);
  r.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(z)) << 16));
}

void skip_to_end(module_instance* m, guest_rec& e, uint32_t flag_byte) {
  if (e.get(kEvRoutine) != 1 || !skip_pressed(m)) return;
  func_80053AA4(m, 0);
  store_u8(m, flag_byte, 1);
  to_routine(e, 2);
}

}  // namespace

// The arrival event's set-up (routine 0).
uint32_t St03_arrival_init(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (!hold_player(m)) return 0;
  guest_rec e{m, ev};
  const uint32_t w = func_80031418(m);
  if (w != 0) {
    guest_rec r{m, w};
    r.set(field<uint32_t>{kapu::kObjPos}, kArrivalStartXY);
    r.set(kapu::kObjRoutine, kArrivalRoutine);
    r.set(kapu::kObjFlags, 1);
    r.set(kapu::kObjClassSubtype, kArrivalClass);
    r.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(kArrivalX)) << 16));
    r.set(kapu::kObjPos16Y, int32_t(0xFFFF0000));
    r.set(kSteerAnim, 0);
    r.set(kapu::kObjPosZ, kArrivalStartZ);
    r.set(kapu::kObjHeading, 0);
    r.set(kapu::kObjPos16Z, int32_t(uint32_t(kArrivalStartZ) << 16));
  }
  // A full pool leaves slot 0 empty (0).
  set_cast_slot(m, 0, w);
  port::store_u16(m, kPadOther, 0);
  port::store_u16(m, kapu::kScriptedHeld, 0);
  store_u8(m, kArrivalSkipped, 0);
  guest_rec p = player(m);
  p.set(kControl, uint8_t((p.get(kControl) & ~kPadBits) | kPadScripted));
  e.set(kEvFrames, 0);
  e.set(kEvSubStep, 0);
  e.set(kEvRoutine, 1);
  return 0;
}

// The arrival (routine 1): message 109; when it closes the arriving cast
// walks in while the player's scripted pad turns it to face the meeting;
// once both have stopped the player is posed at the meeting point, the
// camera set at its eye and message 104 shown before routine 2. A skip
// goes straight to the end.
uint32_t St03_arrival_main(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p = player(m);
  const uint32_t w = cast0(m);
  switch (e.get(kEvSub)) {
    case 0:
      show(m, 109);
      e.set(kEvSub, 1);
      break;
    case 1:
      if (!window_closed(m)) break;
      if (w != 0) guest_rec{m, w}.set(kSteerSpeed, kWalkSpeed);
      request(m, w, 2);
      port::store_u16(m, kapu::kScriptedHeld, p.get(kapu::kObjHeading) < kFacing ? p.get(kTurnLeftMask)
                                                                        : p.get(kTurnRightMask));
      e.set(kEvSub, 2);
      break;
    case 2: {
      if (w != 0 && guest_rec{m, w}.get(kapu::kObjPosZ) <= kArrivalStopZ)
        guest_rec{m, w}.set(kSteerSpeed, 0);
      const uint16_t pad = port::load_u16(m, kapu::kScriptedHeld);
      const int16_t heading = p.get(kapu::kObjHeading);
      if (pad & p.get(kTurnRightMask)) {
        if (heading <= kFacing) port::store_u16(m, kapu::kScriptedHeld, 0);
        else if (pad != 0) break;
      } else {
        if (heading >= kFacing) port::store_u16(m, kapu::kScriptedHeld, 0);
        else if (pad != 0) break;
      }
      if (w != 0 && guest_rec{m, w}.get(kSteerSpeed) != 0) break;
      request(m, w, 0);
      e.set(kEvSub, 3);
      break;
    }
    case 3:
      pose_player(m);
      set_block(m, kArrivalX, -1, kMeetZ);
      player_angles(m, 0, kFacing, 0);
      player_anim(m, kStandAnim);
      control_or(m, kPlaceBlock);
      request(m, w, 8);
      set_z(m, w, kWorkMeetZ);
      func_8001E6C0(m, 0, 0, 0);
      vector3(m, kEyeA, 6561, -140, 16818);
      vector3(m, kAnglesB, 2702, 64, 0);
      show(m, 104);
      e.set(kEvSub, 4);
      break;
    case 4:
      if (!window_closed(m)) break;
      to_routine(e, 2);
      break;
    default:
      break;
  }
  skip_to_end(m, e, kArrivalSkipped);
  return 0;
}

// The arrival's end (routine 2): after a skip the player and the cast are
// put at the meeting point; the cast goes on to its next routine, the
// scripted pads are cleared; then the player is let go with the camera
// following and the event ends.
uint32_t St03_arrival_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t w = cast0(m);
  switch (e.get(kEvSub)) {
    case 0:
      if (port::load_u8(m, kArrivalSkipped) != 0) {
        set_block(m, kArrivalX, -1, kMeetZ);
        player_angles(m, 0, kFacing, 0);
        control_or(m, kPlaceBlock);
        set_z(m, w, kWorkMeetZ);
      }
      if (w != 0) {
        guest_rec r{m, w};
        r.set(kNextRoutineField, kNextRoutineByte);
        r.set(kSteerAnimRequest, 0);
        r.set(kapu::kObjState, 0);
        r.set(kapu::kObjRoutine, 0);
      }
      port::store_u16(m, kPadOther, 0);
      port::store_u16(m, kapu::kScriptedHeld, 0);
      e.set(kEvSub, 1);
      break;
    case 1:
      release_player(m);
      store_u8(m, kCameraModeByte, kFollowCamera);
      func_80039820(m);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The departure event's set-up (routine 0).
uint32_t St03_departure_init(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (!hold_player(m)) return 0;
  guest_rec e{m, ev};
  uint32_t found = 0;
  for (uint32_t i = 0; i < kPoolWorks && found == 0; ++i) {
    const guest_rec r{m, kPool960 + kWork960Bytes * i};
    if (r.get(kapu::kObjFlags) != 0 && r.get(kapu::kObjClass) == kLeaverClass &&
        r.get(kapu::kObjRoutine) == kLeaverRoutine)
      found = kPool960 + kWork960Bytes * i;
  }
  set_cast_slot(m, 0, found);
  control_or(m, kPlaceBlock);
  player_angles(m, 0, player_scripted_heading(m), 0);
  store_u8(m, kDepartureSkipped, 0);
  guest_rec p = player(m);
  set_block(m, p.get(kapu::kObjPosX), p.get(kapu::kObjPosY), p.get(kapu::kObjPosZ));
  player_heading(m, p.get(kapu::kObjHeading));
  e.set(kEvFrames, 0);
  e.set(kEvSubStep, 0);
  e.set(kEvRoutine, 1);
  return 0;
}

// The departure (routine 1): message 112, the player placed facing the cast
// with the camera at its eye; when it closes the cast walks off, the
// player's heading following it, turns at its line and is freed past the
// last x; then routine 2. A skip goes straight to the end.
uint32_t St03_departure_main(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t w = cast0(m);
  switch (e.get(kEvSub)) {
    case 0:
      show(m, 112);
      request(m, w, 8);
      set_block(m, kDepartX, -1, kDepartZ);
      control_or(m, kPlaceBlock);
      player_angles(m, 0, w != 0 ? int16_t(func_80031198(m, kPl0PlacePos, w + kapu::kObjPos))
                                 : player_scripted_heading(m), 0);
      func_8001E6C0(m, 0, 0, 0);
      vector3(m, kEyeA, -2496, -132, -20807);
      vector3(m, kAnglesB, 2048, 0, 0);
      player_shown(m, false);
      e.set(kEvSub, 1);
      break;
    case 1:
      if (!window_closed(m)) break;
      player_shown(m, true);
      request(m, w, 2);
      if (w != 0) guest_rec{m, w}.set(kSteerSpeed, kWalkSpeed);
      store_u8(m, kCameraModeByte, kFollowCamera);
      func_80039820(m);
      e.set(kEvSub, 2);
      break;
    case 2:
      if (w != 0) {
        guest_rec r{m, w};
        if (r.get(kapu::kObjHeading) == kFacing) {
          control_or(m, kPlaceBlock);
          player_heading(m, int16_t(func_80031198(m, kapu::kPl0Pos, w + kapu::kObjPos)));
          if (r.get(kapu::kObjPosZ) >= kTurnLineZ) r.set(kapu::kObjHeading, kTurnedHeading);
        } else if (r.get(kapu::kObjPosX) > kGoneX) {
          func_80031824(m, w);
        }
        if (r.get(kapu::kObjFlags) != 0) break;
      }
      to_routine(e, 2);
      break;
    default:
      break;
  }
  skip_to_end(m, e, kDepartureSkipped);
  return 0;
}

// The departure event's end (routine 2).
uint32_t St03_departure_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSub)) {
    case 0:
      if (port::load_u8(m, kDepartureSkipped) != 0) {
        set_block(m, kDepartX, -1, kDepartZ);
        player_angles(m, 0, kFacing, 0);
        player_shown(m, true);
        control_or(m, kPlaceBlock);
        if (cast0(m) != 0) func_80031824(m, cast0(m));
        store_u8(m, kCameraModeByte, kFollowCamera);
        func_80039820(m);
      }
      e.set(kEvSub, 1);
      break;
    case 1:
      release_player(m);
      func_8001D974(m);
      e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_arrivals,
    PORT_FN(0x80103DC4, St03_arrival_init),
    PORT_FN(0x80103EBC, St03_arrival_main),
    PORT_FN(0x801041C8, St03_arrival_end),
    PORT_FN(0x80104364, St03_departure_init),
    PORT_FN(0x801044A4, St03_departure_main),
    PORT_FN(0x80104778, St03_departure_end))
