#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_boss_shot.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_data.h"

namespace q5_st17 {
namespace {

// The state and subtype tables and the texture cells (overlay data).
constexpr uint32_t kStateTable = 0x8011C1F8;
constexpr uint32_t kSubtypeTable = 0x8011C204;
constexpr uint32_t kCells = 0x8011C210;        // six pairs for subtypes 0 and 1
constexpr uint32_t kHomingCells = 0x8011C21C;  // subtype 2's pairs
constexpr uint32_t kSubRecord = 208;

// The work.
constexpr field<uint8_t> kDirection{12};  // subtype 2: its number in the volley
constexpr field<uint8_t> kAttackStep{13};
constexpr field<uint8_t> kHitFlag{14};
constexpr field<uint8_t> kAttackBase{15};
constexpr field<int16_t> kBurstX{76}, kBurstY{78}, kBurstZ{80};
constexpr uint32_t kBurstVector = 76;
constexpr field<uint32_t> kSprite{136};
constexpr field<uint32_t> kSpritePrim{140};
constexpr field<int16_t> kSpriteX{144}, kSpriteY{146}, kSpriteZ{148};
constexpr uint32_t kSpriteCell = 150;
constexpr field<int16_t> kSpriteSize{152};
constexpr uint32_t kReceivedHit = 188;
constexpr uint32_t kHitArea = 188, kHitAreaBytes = 16;
constexpr field<uint8_t> kReceivedKind{191};
constexpr field<uint32_t> kTarget{204};
constexpr uint32_t kStraightSprite = 0x3D08000E, kHomingSprite = 0x3C48000E;
constexpr uint32_t kPrimWord = 0x2C808080;
constexpr int16_t kSize = 64;

// The sub-record (+208).
constexpr field<uint16_t> kEndWord{0};
constexpr field<uint8_t> kEnd{0};
constexpr field<uint8_t> kAnim{1};
constexpr field<int16_t> kRandom{2};
constexpr field<int16_t> kCount{4};
constexpr field<uint32_t> kCountWord{4};
constexpr field<int16_t> kDiveX{8};
constexpr field<int16_t> kEndX{10};
constexpr field<int16_t> kAttack{12};
constexpr field<uint8_t> kSlow{14};
constexpr field<int16_t> kDeltaX{16}, kDeltaY{18}, kDeltaZ{20};
constexpr uint8_t kEndBit = 1;

enum shot_state : uint32_t { kInit = 0, kRun = 1, kBurst = 2 };
enum shot_subtype : uint32_t { kStraight = 0, kDive = 1, kHoming = 2 };

// Straight flights: 6400 out, 80..83 a frame.
constexpr int32_t kFlightLength = 6400;
constexpr int32_t kStraightSpeed = 80;
constexpr uint32_t kStraightCells = 6;
// The dive: where it starts, how it bends.
constexpr int32_t kDiveBase = 928, kDiveStep = 132;
constexpr int16_t kDiveFrames = 16;
// The homing flight: burst, hover, approach and close-in.
constexpr int16_t kBurstFrames = 16, kHoverFrames = 64;
constexpr int32_t kBurstDivisor = 16;
constexpr int32_t kApproachLimit = 1024;
constexpr int16_t kCloseInFrames = 256;
constexpr uint32_t kArrivedMask = 0xFFF8;
constexpr int32_t kArrivedLimit = 38;
constexpr int16_t kBurstZStart = -16;
enum homing_step : uint32_t { kHomingBurst = 0, kHover = 1, kApproach = 2, kCloseIn = 3 };
// The hover's windows (first frame, last frame) in which the y acceleration
// is taken from the stage's sign table by c / 8.
constexpr int16_t kHoverWindows[][2] = {{0, 3}, {8, 11}, {24, 27}, {40, 43}, {56, 59}};

// The hit volume.
constexpr uint32_t kVolumeMask = 0x8000;
constexpr uint32_t kVolumeAttack = 0x4000000;
constexpr uint32_t kVolumeFlagOn = 128;
constexpr uint8_t kEndingHitKinds = 0x0A;

// The burst: the common effect at the shot.
constexpr uint16_t kBurstClass = 0x4180;
constexpr uint8_t kBurstFlags = 5;
constexpr uint32_t kBurstPos = 56;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// The previous frame's position blocks.
void save_position(module_instance* m, uint32_t work) {
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

void set_cell(module_instance* m, uint32_t work, uint32_t table, uint32_t pair) {
  port::store_u16(m, work + kSpriteCell, port::load_u16(m, table + 2 * pair));
}

void move(guest_rec& w, int32_t dx, int32_t dy, int32_t dz) {
  w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) + dx));
  w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + dy));
  w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + dz));
}

// The straight motion and the six-cell animation, every second frame.
void fly_straight(module_instance* m, uint32_t work, uint32_t sub) {
  guest_rec w{m, work};
  guest_rec s{m, sub};
  move(w, w.get(kapu::kObjVelX), w.get(kapu::kObjVelY), w.get(kapu::kObjVelZ));
  set_cell(m, work, kCells, (uint32_t(s.get(kAnim)) / 2) % kStraightCells);
  s.set(kAnim, uint8_t(s.get(kAnim) + 1));
}

// A homing speed toward d: (d >> shift) plus or minus `add`.
int16_t toward(int32_t d, uint32_t shift, int32_t add) {
  return int16_t(port::sar(d, shift) + (d >= 1 ? add : -add));
}

void clear_motion(module_instance* m, uint32_t work) {
  port::clear_bytes(m, work + kBurstVector, 6);
  port::clear_bytes(m, work + kapu::kObjVel, 6);
}

}  // namespace

// The class routine: the state's routine with the work and its sub-record.
uint32_t St17_boss_shot_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t state = guest_rec{m, work}.get(kapu::kObjState);
  call_address(m, load_u32(m, kStateTable + 4 * state), work, work + kSubRecord);
  return 0;
}

// State 0: the flight set up by subtype (end x and speed, or the homing
// burst vector and speed), the sprite and the attack value.
uint32_t St17_boss_shot_init(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, sub};
  save_position(m, work);
  w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | 2));
  s.set(kCountWord, 0);
  s.set(kEndWord, 0);
  const uint32_t t = rand(m);
  const uint32_t subtype = w.get(kapu::kObjSubtype);
  if (subtype == kStraight || subtype == kDive) {
    const bool plus = w.get(kDirection) != 0;
    const int32_t x = w.get(kapu::kObjPosX);
    const int32_t spread = int32_t(t & 15);
    s.set(kEndX, int16_t(plus ? x + kFlightLength + spread : x - kFlightLength - spread));
    w.set(kapu::kObjVelY, 0);
    w.set(kapu::kObjVelZ, 0);
    const int32_t speed = kStraightSpeed + int32_t((t >> 2) & 3);
    w.set(kapu::kObjVelX, int16_t(plus ? speed : -speed));
    w.set(kSprite, kStraightSprite);
    set_cell(m, work, kCells, 0);
  } else if (subtype == kHoming) {
    const uint32_t i = w.get(kDirection);
    if (i <= 7) {
      int32_t bx = 0;
      if (i == 1 || i == 6) bx = -16 - int32_t(t & 7);
      if (i == 2 || i == 5) bx = 16 + int32_t(t & 7);
      if (i == 3 || i == 4) bx = 32 + int32_t(t & 15);
      if (i == 0 || i == 7) bx = -32 - int32_t(t & 15);
      w.set(kBurstX, int16_t(bx));
    }
    w.set(kBurstZ, kBurstZStart);
    const int32_t by = 32 + int32_t((t >> 3) & 15);
    w.set(kBurstY, int16_t((i & 1) ? by : -by));
    s.set(kSlow, uint8_t((t >> 6) & 15));
    w.set(kSprite, kHomingSprite);
    set_cell(m, work, kHomingCells, 0);
  }
  s.set(kAttack, int16_t(2 * w.get(kAttackStep) + w.get(kAttackBase)));
  w.set(kSpriteSize, kSize);
  port::clear_bytes(m, work + kHitArea, kHitAreaBytes);
  w.set(kSpritePrim, kPrimWord);
  w.set(kapu::kObjStateWord, kRun);
  w.set(kSpriteX, w.get(kapu::kObjPosX));
  w.set(kSpriteY, w.get(kapu::kObjPosY));
  w.set(kSpriteZ, w.get(kapu::kObjPosZ));
  return 0;
}

// State 1: the subtype's flight, the sprite and 16.16 position, the hit
// check; the end flag leads to the burst.
uint32_t St17_boss_shot_run(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, sub};
  save_position(m, work);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  s.set(kRandom, int16_t(rand(m)));
  call_address(m, load_u32(m, kSubtypeTable + 4 * w.get(kapu::kObjSubtype)), work, sub);
  w.set(kSpriteX, w.get(kapu::kObjPosX));
  w.set(kSpriteY, w.get(kapu::kObjPosY));
  w.set(kSpriteZ, w.get(kapu::kObjPosZ));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosX))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosY))) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(w.get(kapu::kObjPosZ))) << 16));
  St17_boss_shot_hit(m, work, sub);
  if (s.get(kEnd) & kEndBit) {
    s.set(kEnd, uint8_t(s.get(kEnd) & ~kEndBit));
    w.set(kapu::kObjState, kBurst);
    w.set(kapu::kObjBehaviour, 0);
  }
  return 0;
}

// The end checks and the frame's hit volume: a received hit of kind bit 25
// or 27 ends the shot without a volume; the end x and the map end it too.
uint32_t St17_boss_shot_hit(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, sub};
  if (w.get(kReceivedKind) & kEndingHitKinds) {
    s.set(kEnd, uint8_t(s.get(kEnd) | kEndBit));
  } else {
    const uint32_t subtype = w.get(kapu::kObjSubtype);
    if (subtype == kStraight || subtype == kDive) {
      const int32_t x = w.get(kapu::kObjPosX);
      const uint32_t dir = w.get(kDirection);
      if ((dir == 1 && x > s.get(kEndX)) || (dir == 0 && x < s.get(kEndX)))
        s.set(kEnd, uint8_t(s.get(kEnd) | kEndBit));
    }
    func_800341BC(m, work + kapu::kObjPos, uint32_t(kSize), 0, kVolumeMask,
                  w.get(kapu::kObjSlotId), work + kReceivedHit,
                  uint32_t(uint16_t(s.get(kAttack))) | kVolumeAttack, 0,
                  w.get(kHitFlag) ? kVolumeFlagOn : 0);
  }
  store_u32(m, work + kReceivedHit, 0);
  if (func_80049C24(m, work) != 0) s.set(kEnd, uint8_t(s.get(kEnd) | kEndBit));
  return 0;
}

// State 2: the common burst at the shot (none with the pool full), then the
// shot is freed.
uint32_t St17_boss_shot_burst(module_instance* m, uint32_t work, uint32_t) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjBehaviour) == 0) {
    const uint32_t fx = func_80031618(m);
    if (fx != 0) {
      guest_rec x{m, fx};
      x.set(kapu::kObjClassSubtype, kBurstClass);
      x.set(kapu::kObjFlags, kBurstFlags);
      x.set(kapu::kFxParam1, 0);
      copy8(m, work + kapu::kObjPos, fx + kBurstPos);
    }
    w.set(kapu::kObjBehaviour, 1);
  } else {
    func_800318D8(m, work);
  }
  return 0;
}

// Subtype 0: straight along its velocity.
uint32_t St17_boss_shot_straight(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  fly_straight(m, work, sub);
  return 0;
}

// Subtype 1: straight until a random x before the middle, then sixteen
// frames of slowing and dipping.
uint32_t St17_boss_shot_dive(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, sub};
  const bool plus = w.get(kDirection) != 0;
  const int32_t sign = w.get(kDirection) == 0 ? 1 : -1;
  switch (w.get(kapu::kObjBehaviour)) {
    case 0: {
      const int32_t at = kDiveBase + int32_t(rand(m) & 7) * kDiveStep;
      s.set(kDiveX, int16_t(w.get(kDirection) == 1 ? -at : at));
      w.set(kapu::kObjBehaviour, 1);
      break;
    }
    case 1: {
      const int32_t x = w.get(kapu::kObjPosX);
      if (plus ? s.get(kDiveX) < x : x < s.get(kDiveX)) w.set(kapu::kObjBehaviour, 2);
      break;
    }
    case 2:
      if (s.get(kCount) < kDiveFrames) {
        w.set(kapu::kObjVelX, int16_t(w.get(kapu::kObjVelX) + sign));
        w.set(kapu::kObjVelY, int16_t(w.get(kapu::kObjVelY) + 1));
        s.set(kCount, int16_t(s.get(kCount) + 1));
      } else {
        w.set(kapu::kObjBehaviour, 3);
      }
      break;
    default:
      break;
  }
  fly_straight(m, work, sub);
  return 0;
}

// Subtype 2: a burst outwards, a hover on a short wave, an approach and a
// close-in on its target point, jittering a little in x and y.
uint32_t St17_boss_shot_homing(module_instance* m, uint32_t work, uint32_t sub) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, sub};
  guest_rec target{m, w.get(kTarget)};
  const int32_t dx = int16_t(target.get(kapu::kSvX) - w.get(kapu::kObjPosX));
  const int32_t dy = int16_t(target.get(kapu::kSvY) - w.get(kapu::kObjPosY));
  const int32_t dz = int16_t(target.get(kapu::kSvZ) - w.get(kapu::kObjPosZ));
  s.set(kDeltaX, int16_t(dx));
  s.set(kDeltaY, int16_t(dy));
  s.set(kDeltaZ, int16_t(dz));
  switch (w.get(kapu::kObjBehaviour)) {
    case kHomingBurst: {
      const int16_t v = s.get(kCount);
      if (v < kBurstFrames) {
        // QUIRK: the burst vector is divided by 16 toward zero before it is
        // scaled, so only |+76| >= 32 changes the starting speed.
        w.set(kapu::kObjVelX, int16_t(w.get(kBurstX) / kBurstDivisor * (kBurstFrames - v)));
        w.set(kapu::kObjVelY, int16_t(w.get(kBurstY) / kBurstDivisor * (kBurstFrames - v)));
        w.set(kapu::kObjVelZ, int16_t(w.get(kBurstZ) / kBurstDivisor * (kBurstFrames - v)));
        s.set(kCount, int16_t(v + 1));
      } else {
        s.set(kCount, 0);
        clear_motion(m, work);
        w.set(kapu::kObjBehaviour, kHover);
      }
      break;
    }
    case kHover: {
      const int16_t c = s.get(kCount);
      if (c < kHoverFrames) {
        for (const auto& window : kHoverWindows)
          if (c >= window[0] && c <= window[1])
            w.set(kBurstY, port::load_s16(m, st17::kSigns + 2 * uint32_t(c / 8)));
        s.set(kCount, int16_t(c + 1));
        w.set(kapu::kObjVelY, int16_t(w.get(kapu::kObjVelY) + w.get(kBurstY)));
      } else {
        s.set(kCount, 0);
        clear_motion(m, work);
        w.set(kapu::kObjBehaviour, kApproach);
      }
      break;
    }
    case kApproach:
      w.set(kapu::kObjVelX, toward(dx, 6, 4));
      w.set(kapu::kObjVelY, toward(dy, 6, 4));
      w.set(kapu::kObjVelZ, toward(dz, 6, 4));
      if (!(std::abs(dx) >= kApproachLimit && std::abs(dy) >= kApproachLimit &&
            std::abs(dz) >= kApproachLimit)) {
        s.set(kCount, 0);
        w.set(kapu::kObjBehaviour, kCloseIn);
      }
      break;
    case kCloseIn: {
      const bool slow = s.get(kSlow) != 0;
      w.set(kapu::kObjVelX, slow ? toward(dx, 5, 8) : toward(dx, 4, 12));
      w.set(kapu::kObjVelY, slow ? toward(dy, 5, 8) : toward(dy, 4, 12));
      w.set(kapu::kObjVelZ, slow ? toward(dz, 5, 8) : toward(dz, 4, 12));
      const int16_t c = int16_t(s.get(kCount) + 1);
      s.set(kCount, c);
      if (c >= kCloseInFrames) {
        s.set(kEnd, uint8_t(s.get(kEnd) | kEndBit));
        s.set(kCount, 0);
      }
      const auto near = [](int32_t d) {
        return int32_t(uint32_t(std::abs(d)) & kArrivedMask) < kArrivedLimit;
      };
      if (near(dx) && near(dy) && near(dz)) {
        s.set(kCount, 0);
        s.set(kEnd, uint8_t(s.get(kEnd) | kEndBit));
      }
      break;
    }
    default:
      break;
  }
  const uint32_t r = uint32_t(s.get(kRandom));
  w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) + w.get(kapu::kObjVelX) + int32_t((r >> 2) & 3)));
  w.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ)));
  w.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + w.get(kapu::kObjVelY) + int32_t((r >> 4) & 3)));
  if (w.get(kapu::kObjBehaviour) == kHomingBurst) {
    set_cell(m, work, kHomingCells, 0);
  } else {
    set_cell(m, work, kHomingCells, (uint32_t(s.get(kAnim)) & 0x1E) / 2);
    s.set(kAnim, uint8_t(s.get(kAnim) + 1));
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_boss_shot,
    PORT_FN(0x80111A7C, St17_boss_shot_main),
    PORT_FN(0x80111AB8, St17_boss_shot_init),
    PORT_FN(0x80111D54, St17_boss_shot_run),
    PORT_FN(0x80111E80, St17_boss_shot_burst),
    PORT_FN(0x80111F2C, St17_boss_shot_straight),
    PORT_FN(0x80111FCC, St17_boss_shot_dive),
    PORT_FN(0x801121CC, St17_boss_shot_homing),
    PORT_FN(0x80112748, St17_boss_shot_hit))
