/*
 * Runs three per-frame behaviours on an object work: a body thrown and bounced to rest, a run that
 * repeats, and a state that plays one animation. Each keeps its progress in a byte of the work
 * itself, where zero means start from the beginning. Both moving behaviours leave dust works
 * behind them. The throw also reaches outside its work, into the player's action flags, the music
 * fade and the CD volume.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_wreck.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"

namespace q5_st05 {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;

constexpr uint32_t kBounceSpeeds = 0x801318B8;  // i16 vertical speeds
constexpr uint32_t kFirstPartAngleX = 0x1F800128;
constexpr field<int8_t> kBounces{14};
constexpr field<int8_t> kStep{15};
// The same byte as kStep: the throw reads it as a step and the run as a frame counter, so one work
// cannot be in both.
constexpr field<uint8_t> kFrame{15};
constexpr field<int16_t> kVelY{70}, kVelZ{72};
constexpr field<int16_t> kGravity{78}, kAccelZ{80};
constexpr field<int16_t> kTumble = kapu::kObjAngleX;
constexpr field<int16_t> kTurnSpeed{180};
constexpr field<uint8_t> kStarted{9};

constexpr uint32_t kFlagWreckFalls = 66, kFlagWreckRests = 1602;
constexpr uint32_t kWreckAnim = 22;
constexpr int32_t kThrow = -1024;
constexpr uint32_t kWreckGravity = 128;
constexpr uint32_t kHeldBit = 0x20;
constexpr uint32_t kMusicFadeOut = 16, kBrightnessStep = 3, kCdVolumeLow = 100;
constexpr uint32_t kRestSound = 11, kContactSound = 297;
constexpr uint32_t kFloorContact = 0x1000;
constexpr int32_t kLastBounce = 2, kRestBounces = 3;
constexpr int32_t kTumbleStep = 512, kSpinStep = 256;

// Written as a halfword at +2, so the class byte becomes 0x83 (131) and the byte after it 0.
constexpr uint32_t kDustClass = 0x0083;
constexpr field<uint8_t> kFxAlive{0};
constexpr field<uint16_t> kFxClassSubtype{2};
constexpr field<int16_t> kFxX{28}, kFxY{30}, kFxZ{32};

constexpr int32_t kRunStart16[3] = {0x05430000, int32_t(0xFFFF0000), 0x11A00000};
constexpr int32_t kTurnFrame = 70, kMoveFrom = 10;
constexpr uint32_t kRunTurn = 64;
constexpr int32_t kTurnUntil = 1024;
constexpr uint32_t kRunSpeed = 1280;

// A dust work of class 131 at the given place; none from a full pool.
void dust(module_instance* m, int32_t x, int32_t y, int32_t z) {
  const uint32_t d = func_80031618(m);
  if (d == 0) return;
  guest_rec e{m, d};
  e.set(kFxClassSubtype, kDustClass);
  e.set(kFxAlive, 1);
  e.set(kFxX, uint32_t(x));
  e.set(kFxY, uint32_t(y));
  e.set(kFxZ, uint32_t(z));
}

void set_player_bits(module_instance* m, uint32_t bits, bool on) {
  const uint32_t b = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, on ? (b | bits) : (b & ~bits));
}

}  // namespace

// Thrown along the player's facing, tumbling; bounces with dust on its
// first two floor contacts and lies still from the third; sets flag 1602
// once at rest with the music fade over.
uint32_t St05_wreck_tumble(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) == 0) {
    Sce_flag_on(m, kFlagWreckFalls);
    func_800322A8(m, work, kWreckAnim, 0);
    const uint32_t facing = uint32_t(port::load_s16(m, kapu::kPl0Facing));
    // The sine and cosine use 4096 for one, and the shift by 12 removes that scale: at facing 0
    // the Z speed is -1024 and the X speed 0.
    w.set(kVelZ, uint32_t(int32_t(rcos(m, facing)) * kThrow >> 12));
    w.set(kapu::kObjVelX, uint32_t(int32_t(rsin(m, facing)) * kThrow >> 12));
    w.set(kGravity, kWreckGravity);
    w.set(kVelY, port::load_u16(m, kBounceSpeeds));
    w.set(kBounces, 0);
    w.set(kStep, 1);
    // The bit stays set until the rest test at the end of this routine clears it.
    set_player_bits(m, kHeldBit, true);
    func_8001D854(m, kMusicFadeOut);
    func_8001E3F0(m, kBrightnessStep);
    port::store_u16(m, kapu::kSoundCdVolume, kCdVolumeLow);
  } else if (w.get(kStep) == 1) {
    if (port::load_u8(m, kapu::kSoundFadeRequest) == 0) {
      Sound_call(m, kRestSound, 0, 0);
      w.set(kStep, 2);
    }
  }
  w.set(kTumble, uint32_t(w.get(kTumble) + kTumbleStep));
  w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kSpinStep));
  func_80032538(m, work);
  func_80033A28(m, work);
  port::store_u16(m, kFirstPartAngleX, uint32_t(w.get(kTumble)));
  func_8003346C(m, work);
  w.set(kVelY, uint32_t(w.get(kVelY) + w.get(kGravity)));
  // Speeds count sixteenths of a unit against a position with 16 fraction bits: -1024 * 4096 is
  // -64 whole units a frame.
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPos16X) + w.get(kapu::kObjVelX) * 4096));
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPos16Z) + w.get(kVelZ) * 4096));
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPos16Y) + w.get(kVelY) * 4096));
  func_80030150(m, work + kObjPos16, work + kObjPos);
  const uint32_t contact = func_8004B414(m, work);
  if (contact != 0) {
    Sound_call2(m, kContactSound, work + kObjPos);
    if (contact & kFloorContact) {
      const int32_t n = w.get(kBounces);
      w.set(kBounces, uint32_t(n + 1));
      if (n >= kLastBounce) {
        w.set(kTumble, 0);
        // Gravity is cleared with the speeds, or the next call would build up a fall again. The
        // return skips the rest test below, so flag 1602 has to wait for a later call without
        // floor contact.
        for (field<int16_t> v : {kapu::kObjVelX, kVelY, kVelZ, kapu::kObjAccelX, kGravity, kAccelZ}) w.set(v, 0);
        return 0;
      }
      // Entry 0 served the launch; contacts one and two take entries 1 and 2. The sideways speeds
      // drop to a quarter each time, so -1024 becomes -256, then -64.
      w.set(kVelY, port::load_u16(m, kBounceSpeeds + 2 * uint32_t(n + 1)));
      w.set(kapu::kObjVelX, uint32_t(w.get(kapu::kObjVelX) >> 2));
      w.set(kVelZ, uint32_t(w.get(kVelZ) >> 2));
      dust(m, w.get(kObjPosX), w.get(kObjPosY), w.get(kObjPosZ));
    }
    // Comes after the bounce, so it is handed the new speeds, and it also runs for contacts
    // without the floor bit.
    func_8004AC8C(m, work + kapu::kObjVelX.offset, contact);
  }
  if (w.get(kBounces) >= kRestBounces && w.get(kStep) >= 2) {
    Sce_flag_on(m, kFlagWreckRests);
    set_player_bits(m, kHeldBit, false);
  }
  return 0;
}

// One frame of the 256-frame run: back at the start on frame 0, moving
// with dust on frames 10-127 (turning from frame 70 until the heading
// passes 1024), standing otherwise.
uint32_t St05_drive_by_loop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the frame counter compares as a signed byte, so frames 128-255
  // stand still.
  const int32_t n = port::sext8(w.get(kFrame));
  if (n == kTurnFrame) w.set(kTurnSpeed, kRunTurn);
  // Tested before this frame's turn is added: from heading 0, steps of 64 reach 1024 on frame 85
  // and 1088 on frame 86, and frame 87 stops the turn.
  if (w.get(kObjHeading) > kTurnUntil) w.set(kTurnSpeed, 0);
  if (n == 0) {
    for (uint32_t i = 0; i < 3; ++i) store_u32(m, work + kObjPos16 + 4 * i, uint32_t(kRunStart16[i]));
    func_80030150(m, work + kObjPos16, work + kObjPos);
    w.set(kTurnSpeed, 0);
    w.set(kObjHeading, 0);
  } else if (n >= kMoveFrom) {
    w.set(kObjHeading, uint32_t(w.get(kObjHeading) + w.get(kTurnSpeed)));
    func_8002FEA4(m, work, kRunSpeed, 0, 0);
    const uint32_t d = func_80031618(m);
    if (d != 0) {
      guest_rec e{m, d};
      e.set(kFxClassSubtype, kDustClass);
      e.set(kFxAlive, 1);
      // Scatters the dust by -15 to 16 in X and Z, and by 0 to 15 subtracted from Y.
      e.set(kFxX, uint32_t(w.get(kObjPosX) + int32_t(rand(m) & 31) - 15));
      e.set(kFxY, uint32_t(w.get(kObjPosY) - int32_t(rand(m) & 15)));
      e.set(kFxZ, uint32_t(w.get(kObjPosZ) + int32_t(rand(m) & 31) - 15));
    }
  }
  func_80032488(m, work);
  // Only the low byte is kept: 127 goes to 128, which reads back as -128, and -1 goes to 0, which
  // restarts the run.
  w.set(kFrame, uint32_t(n + 1));
  return 0;
}

// Animation 17 started once, then played on.
uint32_t St05_anim17_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The call that starts the animation does not step it; stepping begins on the next call.
  if (w.get(kStarted) == 0) {
    func_800322A8(m, work, 17, 0);
    w.set(kStarted, w.get(kStarted) + 1);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// The same three rows stand in st05_wreck_copies.cpp, so a changed address or name must be changed
// in both.
PORT_GAME_FILE(st05_wreck,
    PORT_FN(0x801188C0, St05_wreck_tumble),
    PORT_FN(0x80118BD0, St05_drive_by_loop),
    PORT_FN(0x80118D1C, St05_anim17_state))
