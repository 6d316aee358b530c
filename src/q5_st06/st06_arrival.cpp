// The arrival scene: it takes the player and the room's class-5 character,
// talks, rides through a change to room 00, makes a new character and two
// far objects there, waits for the first to come near, plays a seven-line
// dialogue with a camera glide, turns and walks the player away and asks
// for room 00 once more at a fixed arrival point. It drives the camera
// itself and counts its own frames in the event's +16.
#include "src/q5_st06/st06_scene.h"

namespace q5_st06 {

uint32_t St06_room00_request(module_instance* m, uint32_t x, uint32_t y, uint32_t z, uint32_t facing);

namespace {

constexpr field<uint8_t> kEvSwitch{7};
constexpr field<int32_t> kEvCounter{16};
constexpr uint32_t kLookingAtCast0 = 0x8012BA00;  // 1 while the event camera looks at cast 0

constexpr uint8_t kCharacterClass = 5;
constexpr uint8_t kCharacterRoutine = 5;
constexpr uint8_t kFarClass = 41;
constexpr uint32_t kFlagsOn[] = {792, 793, 794};
constexpr uint8_t kCtrlNoPad = 0x40;

// The event camera's eye offsets and angles (16.16 words).
using kapu::kEventCameraEye;
using kapu::kEventCameraAngles;

constexpr uint8_t kTalkAnim = 8;
constexpr uint8_t kMotionTurn = 13, kMotionWalkAway = 1;
constexpr uint32_t kSoundFar = 398, kSoundNear = 399;
constexpr int32_t kNearX = 2999;
constexpr int32_t kTurnLimit = 64;
constexpr int16_t kFacedCast1 = 512;
constexpr int32_t kGlideFrames = 16, kTurnFrames = 16, kWalkFrames = 30;

guest_rec ev(module_instance* m, uint32_t e) { return guest_rec{m, e}; }
void say(module_instance* m, uint32_t msg) { MojiTaskExec2(m, 0, msg); }
void next(guest_rec e) { e.set(kEvStep2, e.get(kEvStep2) + 1); }
bool text_open(module_instance* m) { return window0_open(m); }

// Cast 0 as a record, or nothing when its slot is empty.
// MENDED: the console kept an empty slot's old value (or found no class-5
// work and left the slot unset) and wrote through it; an empty slot holds 0
// and every write through it is skipped
// (St06ArrivalTest.EmptyCast0SlotIsWrittenZeroAndNotWrittenThrough).
bool cast0(module_instance* m, guest_rec* out) {
  const uint32_t w = cast(m, 0);
  if (w == 0) return false;
  *out = guest_rec{m, w};
  return true;
}
void cast0_talks(module_instance* m) {
  guest_rec c{m, 0};
  if (!cast0(m, &c)) return;
  c.set(kCastAnimStart, 1);
  c.set(kCastAnim, kTalkAnim);
}

void camera_key(module_instance* m, int32_t ex, int32_t ey, int32_t ez, int32_t a, int32_t b, int32_t d) {
  const int32_t v[] = {ex, ey, ez};
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, kEventCameraEye + 4 * i, uint32_t(v[i]) << 16);
  const int32_t w[] = {a, b, d};
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, kEventCameraAngles + 4 * i, uint32_t(w[i]) << 16);
}
void add_word(module_instance* m, uint32_t a, int32_t v) { store_u32(m, a, load_u32(m, a) + uint32_t(v)); }

// The new character of room 00 in cast slot 0 (0 when the pool is full).
void create_cast0(module_instance* m) {
  const uint32_t w = func_80031418(m);
  store_u32(m, kEventState + kapu::kEvCast, w);
  if (w == 0) return;
  guest_rec o{m, w};
  place_pos(m, w, 706, -769, 2000);
  o.set(kapu::kObjRoutine, kCharacterRoutine);
  o.set(kapu::kObjFlags, 1);
  o.set(kCastAnim, 0);
  o.set(kapu::kObjClass, kCharacterClass);
  o.set(kapu::kObjSubtype, 0);
  o.set(kapu::kObjHeading, int16_t(2048));
}

// The two far objects in slots 1 and 2; a slot whose allocation fails is
// left as it was.
void create_far(module_instance* m) {
  const int32_t xs[] = {7647, 8507};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t w = func_80031518(m);
    if (w == 0) continue;
    guest_rec o{m, w};
    o.set(kapu::kObjClass, kFarClass);
    o.set(kapu::kObjFlags, 1);
    place_pos(m, w, xs[i], -769, -1000);
    o.set(kCastSpeed, int16_t(1280));
    o.set(kapu::kObjHeading, int16_t(1024));
    store_u32(m, kEventState + kapu::kEvCast + 4 * (i + 1), w);
  }
}

int16_t turn_step(module_instance* m, uint32_t from, uint32_t to, int16_t heading) {
  return int16_t(func_80031BEC(m, from, to, uint32_t(int32_t(heading)), kTurnLimit));
}

void talk_step(module_instance* m, uint32_t e) {
  guest_rec E = ev(m, e);
  guest_rec p{m, kPl00Work};
  guest_rec c{m, 0};
  switch (E.get(kEvStep2)) {
    case 0:
      say(m, 21);
      next(E);
      break;
    case 1: {
      if (text_open(m)) break;
      fn_frame f(m, 16);
      const uint32_t v = f.local(0);
      const uint32_t w = cast(m, 0);
      guest_rec o{m, w};
      store_u32(m, v, uint32_t(int32_t(o.get(kapu::kObjPosX))));
      store_u32(m, v + 4, uint32_t(int32_t(o.get(kapu::kObjPosY)) - 128));
      store_u32(m, v + 8, uint32_t(int32_t(o.get(kapu::kObjPosZ)) - 258));
      func_80039FFC(m, v, 0, 0, 0);
      store_u8(m, kLookingAtCast0, 1);
      next(E);
      break;
    }
    case 2:
      if (func_8003A13C(m) != 0) break;
      cast0_talks(m);
      say(m, 22);
      next(E);
      break;
    case 3:
      if (text_open(m)) break;
      St06_room00_request(m, 512, uint32_t(-768), 2529, 0);
      next(E);
      break;
    case 4:
      if (request(m) != kReqFadedOut) break;
      set_request(m, kReqSceneReady);
      func_80039E50(m);
      store_u8(m, kLookingAtCast0, 0);
      next(E);
      break;
    case 5: {
      if (request(m) != 0) break;
      create_cast0(m);
      func_8001E6C0(m, 0, 0, 0);
      guest_rec o{m, cast(m, 0)};
      store_u32(m, kEventCameraEye, uint32_t(int32_t(o.get(kapu::kObjPosX))) << 16);
      store_u32(m, kEventCameraEye + 4, uint32_t(int32_t(o.get(kapu::kObjPosY)) - 132) << 16);
      store_u32(m, kEventCameraEye + 8, uint32_t(int32_t(o.get(kapu::kObjPosZ)) + 288) << 16);
      store_u32(m, kEventCameraAngles, uint32_t(2048) << 16);
      store_u32(m, kEventCameraAngles + 4, 0);
      store_u32(m, kEventCameraAngles + 8, uint32_t(-32) << 16);
      next(E);
      break;
    }
    case 6:
      if (fading(m)) break;
      cast0_talks(m);
      say(m, 108);
      next(E);
      break;
    case 7:
      if (text_open(m)) break;
      camera_key(m, 2352, -1813, 1755, 1552, 340, -32);
      create_far(m);
      if (cast0(m, &c)) {
        c.set(kCastAnimStart, 1);
        c.set(kCastAnim, 0);
      }
      Sound_call(m, kSoundFar, 1, 0);
      next(E);
      break;
    case 8: {
      if (guest_rec{m, cast(m, 1)}.get(kapu::kObjPosX) > kNearX) break;
      camera_key(m, 762, -910, 2246, 2256, 52, -32);
      p.set(kapu::kPl00Mode, kPlHeldByScene);
      p.set(kapu::kPl00State, 1);
      set_bits(p, kPlControl, kCtrlTakePose);
      guest_rec o{m, cast(m, 0)};
      const int32_t x = o.get(kapu::kObjPosX) - 100, z = o.get(kapu::kObjPosZ) + 100;
      const int32_t y = p.get(kapu::kObjPosY);
      p.set(kPlPlaceX, int16_t(x));
      p.set(kPlPlaceY, int16_t(y));
      p.set(kPlPlaceZ, int16_t(z));
      p.set(kPlPlace16X, int32_t(uint32_t(x) << 16));
      p.set(kPlPlace16Y, int32_t(uint32_t(y) << 16));
      p.set(kPlPlace16Z, int32_t(uint32_t(z) << 16));
      p.set(kPlPlaceRotX, int16_t(0));
      p.set(kPlPlaceFacing, int16_t(func_80031198(m, kPl00Work + kapu::kPl00PlacePos, o.addr + kapu::kObjPos)));
      p.set(kPlPlaceRotZ, int16_t(0));
      p.set(kPlMotion, kMotionStand);
      Sound_call(m, kSoundNear, 1, 0);
      if (cast0(m, &c)) c.set(kapu::kObjHeading, int16_t(0));
      next(E);
      break;
    }
    case 9: {
      guest_rec o{m, cast(m, 0)};
      const int16_t h = int16_t(o.get(kapu::kObjHeading));
      if (h >= kFacedCast1) {
        say(m, 109);
        next(E);
        break;
      }
      const int16_t step = turn_step(m, o.addr + kapu::kObjPos, cast(m, 1) + kapu::kObjPos, h);
      if (step > 0 && cast0(m, &c)) c.set(kapu::kObjHeading, int16_t(h + step));
      break;
    }
    case 10:
      if (text_open(m)) break;
      E.set(kEvStep2, 11);
      E.set(kEvCounter, kGlideFrames);
      break;
    case 11: {
      if (E.get(kEvCounter) != 0) {
        E.set(kEvCounter, E.get(kEvCounter) - 1);
        add_word(m, kEventCameraEye, 0xD7000);
        add_word(m, kEventCameraEye + 8, -0xC4000);
        add_word(m, kEventCameraAngles, 0x313000);
        add_word(m, kEventCameraAngles + 4, 0x20000);
      }
      guest_rec o{m, cast(m, 0)};
      const int16_t h = int16_t(o.get(kapu::kObjHeading));
      const int16_t step = turn_step(m, o.addr + kapu::kObjPos, kPl00Work + kapu::kObjPos, h);
      if (cast0(m, &c)) c.set(kapu::kObjHeading, int16_t(h + step));
      if (step == 0 && E.get(kEvCounter) == 0) {
        say(m, 110);
        p.set(kPlMotion, kMotionTalk);
        next(E);
      }
      break;
    }
    case 12:
    case 14:
      if (text_open(m)) break;
      say(m, E.get(kEvStep2) == 12 ? 111 : 113);
      cast0_talks(m);
      next(E);
      break;
    case 13:
    case 15:
      if (text_open(m)) break;
      say(m, E.get(kEvStep2) == 13 ? 112 : 114);
      p.set(kPlMotion, kMotionTalk);
      next(E);
      break;
    case 16:
      if (text_open(m)) break;
      p.set(kPlMotion, kMotionTurn);
      E.set(kEvCounter, kTurnFrames);
      next(E);
      break;
    case 17:
      if (E.get(kEvCounter) != 0) {
        E.set(kEvCounter, E.get(kEvCounter) - 1);
        p.set(kPlPlaceFacing, int16_t(p.get(kPlPlaceFacing) + 128));
        break;
      }
      p.set(kPlMotion, kMotionWalkAway);
      E.set(kEvCounter, kWalkFrames);
      next(E);
      break;
    case 18: {
      if (E.get(kEvCounter) != 0) {
        E.set(kEvCounter, E.get(kEvCounter) - 1);
        set_bits(p, kPlControl, kCtrlTakePose);
        const int16_t x = int16_t(p.get(kPlPlaceX) - 20), z = int16_t(p.get(kPlPlaceZ) + 20);
        p.set(kPlPlaceX, x);
        p.set(kPlPlaceZ, z);
        p.set(kPlPlace16X, int32_t(uint32_t(int32_t(x)) << 16));
        p.set(kPlPlace16Z, int32_t(uint32_t(int32_t(z)) << 16));
        break;
      }
      E.set(kEvStep2, 0);
      E.set(kEvStep, 2);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Waits for the player, finds the room's class-5 character for cast 0,
// marks the mission's start and goes on to the dialogue.
uint32_t St06_arrival_start(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (func_80042238(m, kPl00Work) == 0) return 0;
  uint32_t found = 0;
  for (uint32_t i = 0; i < kapu::kPoolWork960.count && found == 0; ++i) {
    const uint32_t w = kapu::kPoolWork960.base + kapu::kPoolWork960.size * i;
    guest_rec o{m, w};
    if (o.get(kapu::kObjFlags) != 0 && o.get(kapu::kObjClass) == kCharacterClass) found = w;
  }
  store_u32(m, kEventState + kapu::kEvCast, found);
  // The mission's start: the warp bytes of Game_status to stage 06 room 00.
  store_u8(m, kapu::kWarpAllowed, 1);
  store_u8(m, kapu::kWarpStage, kStage06);
  store_u8(m, kapu::kWarpRoom, 0);
  guest_rec p{m, kPl00Work};
  clear_bits(p, kPlControl, kCtrlNoPad | kCtrlScriptedPad);
  set_bits(p, kPlControl, kCtrlScriptedPad);
  for (uint32_t n : kFlagsOn) Sce_flag_on(m, n);
  store_u8(m, kLookingAtCast0, 0);
  guest_rec E = ev(m, e);
  E.set(kEvSwitch, 0);
  E.set(kEvStep2, 0);
  E.set(kEvIndex, 0);
  E.set(kEvStep, 1);
  return 0;
}

// The dialogue in two rooms, one step a frame, then the skip.
uint32_t St06_arrival_talk(module_instance* m, uint32_t e) {
  fn_frame f(m);
  talk_step(m, e);
  guest_rec E = ev(m, e);
  if (func_8001DE84(m) != 0 && request(m) == 0 && !fading(m) && E.get(kEvStep) == 1) {
    func_80053AA4(m, 0);
    func_8001D494(m, 0, 1, 0);
    E.set(kEvStep2, 0);
    E.set(kEvStep, 2);
  }
  return 0;
}

// Asks for room 00 at the arrival point, then lets the player go as the
// change begins.
uint32_t St06_arrival_leave(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  switch (E.get(kEvStep2)) {
    case 0:
      St06_room00_request(m, 425, uint32_t(-769), 6464, 2048);
      E.set(kEvStep2, 1);
      break;
    case 1:
      if (request(m) != kReqFadedOut) break;
      if (load_u8(m, kLookingAtCast0) != 0) func_80039E50(m);
      set_request(m, kReqSceneReady);
      func_80042314(m, kPl00Work);
      camera_follow(m);
      func_80039820(m);
      E.set(kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_arrival,
    PORT_FN(0x80106AAC, St06_arrival_start),
    PORT_FN(0x80106B98, St06_arrival_talk),
    PORT_FN(0x80107418, St06_arrival_leave))
