/*
 * Runs a walking machine with two guns and a separate turret object, working on a block of guest
 * memory whose address is passed to each routine. St19_mech_main prepares the frame and hands over
 * by the mode byte; the set-up moves the machine to mode 1, and damage moves it to mode 3. Hits
 * pass between frames through hit words: the active frame registers its hit volumes late, the next
 * frame's damage routine reads the words first, and they are cleared at the end. The machine and
 * its turret know each other by slot id, and the turret may be absent.
 */
#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_mech.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace q5_st19 {

using namespace st19_mech;

namespace {

using port::load_s16;
using port::load_u16;
using port::store_u16;

// Stage data.
constexpr uint32_t kMotionData = 0x80117ACC;
constexpr uint32_t kModes = 0x80117B38;
constexpr uint32_t kGunSteps = 0x80117B48;
constexpr uint32_t kActiveSteps = 0x80117B50;
constexpr uint32_t kDyingSteps = 0x80117B70;

// The class record's bytes.
constexpr field<uint8_t> kClassStrength{8};
constexpr field<uint8_t> kClassContact{10};
constexpr field<uint8_t> kClassGunStrength{11};
// A strength byte of 10 gives the body 640 HP, and a gun strength of 10 gives each gun 160.
constexpr uint32_t kHpPerStrength = 64, kGunHpPerStrength = 16;

constexpr uint32_t kModeActive = 1, kModeDying = 3;
constexpr uint32_t kFlagsSet = 0x42;
constexpr uint32_t kScale = 512;
constexpr uint32_t kReceiverKind = 0;
constexpr int32_t kReceiverHeight = -96;
constexpr uint32_t kStandAnim = 3, kCollapseAnim = 6;
constexpr uint32_t kTurretClass = 64;
constexpr uint32_t kFirstGunDelay = 20;
constexpr uint32_t kTurnStepStart = 12, kTurnTenthsStart = 8;
// Two halfwords the set-up gives 240 and 104; no routine of the mech reads them.
constexpr field<int16_t> kSetupPairA{852}, kSetupPairB{854};
constexpr int16_t kSetupPairAValue = 240, kSetupPairBValue = 104;
// The HUD popup: id the work's address, height 96, colour word.
constexpr uint32_t kPopupHeight = 96, kPopupColour = 0x2C786060;

// The gun angles the part-matrix build takes from the scratchpad.
constexpr uint32_t kGunAngleScratch0 = 0x1F80014A, kGunAngleScratch1 = 0x1F800162;

// Hit volumes: part, y change, size, hit record, kind bits, h; the ones
// 704 ahead of their part; the guns' while their HP is above 0.
struct volume {
  uint32_t part;
  int32_t dy;
  uint32_t size;
  uint32_t record;
  uint32_t kind;
  uint32_t h;
  // Set for volumes that stand kAheadDistance in front of their part along the machine's heading.
  bool ahead;
  int32_t gun;  // -1: always
};
// The low bits are left free for the contact damage, a byte that is joined in with OR: damage 5
// makes the body's word 0x05080005.
constexpr uint32_t kBodyKind = 0x05080000, kGunKind = 0x04080000;
constexpr uint32_t kArmourH = 0x80;
// The five armour volumes share one hit record that St19_mech_damage does not read, so hits there
// cost no HP. The gun records lie 8 bytes apart, which the damage loop relies on.
constexpr volume kVolumes[] = {
    {0, 64, 180, kBodyHit, kBodyKind, 0, false, -1},
    {1, 20, 160, kArmourHit, kBodyKind, kArmourH, false, -1},
    {2, 89, 160, kArmourHit, kBodyKind, kArmourH, false, -1},
    {5, 89, 160, kArmourHit, kBodyKind, kArmourH, false, -1},
    {3, 160, 163, kArmourHit, kBodyKind, kArmourH, true, -1},
    {6, 160, 163, kArmourHit, kBodyKind, kArmourH, true, -1},
    {4, -32, 36, kGunHit0, kGunKind, 0, false, 0},
    {7, -32, 36, kGunHit0 + 8, kGunKind, 0, false, 1},
};
constexpr int32_t kAheadDistance = 704;
constexpr uint32_t kVolumeRange = 0x8000;

// Footfalls.
constexpr uint32_t kFrameFootfall = 0x01, kFrameLift = 0x04;
constexpr uint32_t kFootfallSound = 432;
constexpr int32_t kSwingAmount = 15;
constexpr uint32_t kSwingNear = 2000, kSwingFar = 5000;
// Read as a byte to tell whether the last camera swing has died out.
constexpr uint32_t kCameraSwing = kapu::kCameraWork + kapu::kCamLift.offset;

constexpr uint32_t kShadowSize = 300, kShadowScale = 512, kShadowKind = 1;

// Damage.
constexpr uint32_t kHitMask = 0xFFFFFF;
constexpr uint32_t kHitSound = 160;
constexpr uint32_t kGunSoundStride = 16;  // gun 1's sound sits at part 6
// Three part records of 8 bytes, which leads from gun 0's part 4 to gun 1's part 7.
constexpr uint32_t kGunColourStride = 24;
constexpr int32_t kGunSmokeDrop = 32;
constexpr uint32_t kGunGone = 255;

constexpr uint32_t kExplosionClass = 0x4080;  // class 0x80, subtype 0x40
constexpr uint32_t kPuffClass = 783;          // class 15, subtype 3

void set_part_colours(module_instance* m, uint32_t work, uint32_t colour) {
  for (uint32_t k = 0; k < kPartCount; ++k) store_u16(m, part(work, k) + kPartColour, colour);
}

// Clears the first word of each record, the one that the damage routine tests.
void clear_hit_words(module_instance* m, uint32_t work) {
  for (uint32_t rec : {kArmourHit, kGunHit0 + 8, kGunHit0, kBodyHit}) store_u32(m, work + rec, 0);
}

void register_volumes(module_instance* m, guest_rec& w) {
  const uint32_t attack_base = uint32_t(w.get(kContactDamage));
  for (const volume& v : kVolumes) {
    if (v.gun >= 0 && load_s16(m, w.at(kGunHp0) + 2 * uint32_t(v.gun)) <= 0) continue;
    const uint32_t p = part(w.addr, v.part);
    // One scratch position serves all the volumes, so it is filled again from the part each time
    // before y is changed.
    copy8(m, p, w.at(kVolumePos));
    const int32_t y = load_s16(m, p + 2) + v.dy;
    store_u16(m, w.at(kVolumePos + 2), uint32_t(y));
    if (v.ahead) {
      // The projection starts from a 16.16 copy of the part's place with y already shifted. The
      // heading is cut to one turn of 4096, so -1 becomes 4095.
      set_pos16(m, w.at(kScratch16), load_s16(m, p), y, load_s16(m, p + 4));
      func_8002FFC4(m, w.at(kVolumePos), w.at(kScratch16), uint32_t(w.get(kapu::kObjHeading)) & 0xFFF,
                    kAheadDistance, 0, 0);
    }
    func_800341BC(m, w.at(kVolumePos), v.size, 0, kVolumeRange, w.get(kapu::kObjSlotId),
                  w.at(v.record), attack_base | v.kind, 0, v.h);
  }
}

// A footfall frame latches bit 0x01 and stops the stepping (the sound and
// a fresh camera swing on the latching frame, the swing renewed once it
// has died out while latched); a lift frame ends the latch and steps.
void footfall(module_instance* m, guest_rec& w) {
  const uint32_t flags = w.get(kMoveFlags);
  const uint32_t frame = w.get(kFrameFlags);
  if ((frame & kFrameFootfall) || (flags & kFootLatched)) {
    w.set(kMoveFlags, flags & ~kStepping);
    if ((frame & kFrameFootfall) && !(flags & kFootLatched)) {
      Sound_call2(m, kFootfallSound, w.at(kapu::kObjPos));
      Swing_Camera2(m, kSwingAmount, kSwingNear, kSwingFar, w.at(kapu::kObjPos));
    } else if (port::load_u8(m, kCameraSwing) == 0) {
      Swing_Camera2(m, kSwingAmount, kSwingNear, kSwingFar, w.at(kapu::kObjPos));
    }
    // Read again instead of using the copy in flags, because the stepping bit was cleared above
    // and must stay cleared.
    w.set(kMoveFlags, w.get(kMoveFlags) | kFootLatched);
  }
  // Comes last, so on a frame with both bits the lift wins: the latch ends and stepping goes on. A
  // frame with neither bit and no latch changes nothing.
  if (w.get(kFrameFlags) & kFrameLift)
    w.set(kMoveFlags, (w.get(kMoveFlags) & ~(kFootLatched | kStepping)) | kStepping);
}

// The clearing must follow the damage routine in the frame, or hits would be lost before they are
// counted. The shadow is left out while the machine is not drawn.
void end_frame(module_instance* m, guest_rec& w) {
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, w.addr, kShadowSize, kShadowScale, kShadowKind);
  clear_hit_words(m, w.addr);
}

}  // namespace

namespace st19_mech {

// Looked up by slot id at each use instead of keeping an address; callers test for 0 before they
// write.
uint32_t turret_of(module_instance* m, uint32_t work) {
  return func_80036294(m, guest_rec{m, work}.get(kTurretSlot));
}

// The parameters are 8 bytes of stage data: two bytes, a signed halfword and a word.
uint32_t smoke_emitter(module_instance* m, uint32_t point) {
  return Particle_burst_spawn2(m, kSt19Particles, point, port::load_u8(m, kSmokeParams),
                               port::load_u8(m, kSmokeParams + 1),
                               uint32_t(load_s16(m, kSmokeParams + 2)), load_u32(m, kSmokeParams + 4), 0);
}

// With no free work the effect is dropped without a sign to the caller, so nothing may depend on
// it.
void explosion(module_instance* m, uint32_t kind, int32_t x, int32_t y, int32_t z) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return;
  store_u8(m, e + kapu::kFxParam1.offset, kind);
  store_u16(m, e + kapu::kObjClassSubtype.offset, kExplosionClass);
  store_u8(m, e + kapu::kObjFlags.offset, 5);
  store_u16(m, e + kapu::kSmallPos2, uint32_t(x));
  store_u16(m, e + kapu::kSmallPos2 + 2, uint32_t(y));
  store_u16(m, e + kapu::kSmallPos2 + 4, uint32_t(z));
}

void set_pos16(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z) {
  store_u32(m, at, uint32_t(x) << 16);
  store_u32(m, at + 4, uint32_t(y) << 16);
  store_u32(m, at + 8, uint32_t(z) << 16);
}

// The caller passes the offset of the hit receiver inside the work, so the routine does not depend
// on one layout. The flags are added with OR, and those already set are kept.
void body_setup(module_instance* m, uint32_t work, uint32_t receiver) {
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsSet);
  func_8002F9C4(m, work, 0);
  store_u32(m, work + 112, 0);
  store_u32(m, work + kapu::kObjGroundFlags.offset, 0);
  w.set(kWorkFamilyWord, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0);
  func_80036478(m, work + receiver, kReceiverKind, uint32_t(kReceiverHeight));
}

// The work's position is copied once, so the puff does not follow it afterwards.
void puff_at(module_instance* m, uint32_t work) {
  const uint32_t e = func_80031618(m);
  if (e == 0) return;
  store_u8(m, e + kapu::kFxParam0.offset, 1);
  store_u16(m, e + kapu::kObjClassSubtype.offset, kPuffClass);
  store_u8(m, e + kapu::kObjFlags.offset, 3);
  for (uint32_t i = 0; i < 3; ++i) store_u16(m, e + kapu::kSmallPos + 2 * i, load_u16(m, work + kapu::kObjPos + 2 * i));
}

}  // namespace st19_mech

// The walking machine's frame.
uint32_t St19_mech_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, 0);
  // Has to come before the mode's routine, which may move the machine.
  save_previous_position(m, work);
  // Every frame starts with normal colours, so a flash set later by the damage routine lasts for
  // that frame only, unless a new hit sets it again.
  set_part_colours(m, work, kColourNormal);
  // Drawn once per frame and stored, so the routines of that frame can share one value.
  w.set(kRandom, rand(m));
  run_state(m, kModes, work, kapu::kObjState.offset);
  return 0;
}

// Without a turret (the 960-byte pool full) the machine keeps its +12 and
// every turret command is skipped.
uint32_t St19_mech_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  body_setup(m, work, kHitReceiver);
  w.set(kapu::kObjGroundRec, kMotionData);
  // Two loads: the first gives the table's address, the second the entry for this class at 4 bytes
  // each.
  const guest_rec r{m, load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass))};
  w.set(kContactDamage, r.get(kClassContact));
  const uint32_t hp = r.get(kClassStrength) * kHpPerStrength;
  w.set(kBodyHp, hp);
  w.set(kHpCopyA, hp);
  w.set(kHpCopyB, hp);
  const uint32_t gun_hp = r.get(kClassGunStrength) * kGunHpPerStrength;
  w.set(kGunHp0, gun_hp);
  // Gun 1's HP is the halfword after gun 0's; both start with the same amount.
  store_u16(m, w.at(kGunHp0) + 2, gun_hp);
  w.set(kapu::kObjColour, 0);
  set_part_colours(m, work, kColourNormal);
  w.set(kapu::kObjState, kModeActive);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kAnim, kStandAnim);
  w.set(kAnimTurn, kStandAnim);
  w.set(kMoveFlags, w.get(kMoveFlags) | kAwake);
  func_80032304(m, work, kStandAnim, 0);
  // Builds the parts before the turret is placed, because part 0's position is read for it below.
  func_8003346C(m, work);

  const uint32_t j = func_80031418(m);
  if (j != 0) {
    guest_rec t{m, j};
    store_u8(m, j + 2, kTurretClass);
    for (uint32_t b = 3; b <= 5; ++b) store_u8(m, j + b, 0);
    t.set(kapu::kObjFlags, 1);
    t.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)));
    store_u8(m, j + 15, 0);
    t.set(kTurretRealign, 0);
    t.set(kTurretFlash, 0);
    // Each side stores the other's slot id: the turret gets the machine's here, and the machine
    // gets the turret's at the end of this block.
    t.set(kTurretSlot, w.get(kapu::kObjSlotId));
    const uint32_t p0 = part(work, 0);
    const int32_t x = load_s16(m, p0), y = load_s16(m, p0 + 2), z = load_s16(m, p0 + 4);
    t.set(kapu::kObjPosX, uint32_t(x));
    t.set(kapu::kObjPosY, uint32_t(y));
    t.set(kapu::kObjPosZ, uint32_t(z));
    set_pos16(m, t.at(kapu::kObjPos16), x, y, z);
    w.set(kTurretSlot, t.get(kapu::kObjSlotId));
  }

  w.set(kGunDelay, kFirstGunDelay);
  w.set(kTargetNode, 0);
  w.set(kTurnStep, kTurnStepStart);
  w.set(kTurnTenths, kTurnTenthsStart);
  w.set(kWreckSounded, 0);
  w.set(kGunStep, 0);
  w.set(kGun, 0);
  clear_hit_words(m, work);
  // A zero emitter word means that no smoke has been started, which is what St19_mech_damage
  // tests.
  w.set(kBodyEmitter, 0);
  w.set(kDebrisCount, 0);
  w.set(kGunEmitter0, 0);
  store_u32(m, w.at(kGunEmitter0) + 4, 0);
  w.set(kGunAngle0, 0);
  store_u16(m, w.at(kGunAngle0) + 2, 0);
  w.set(kSetupPairA, kSetupPairAValue);
  w.set(kSetupPairB, kSetupPairBValue);
  func_8005D620(m, work, 0, 0, kPopupHeight, kPopupColour);
  return 0;
}

// The walking machine walks and fights (mode 1).
uint32_t St19_mech_active(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Runs first, so hits gathered since the last frame count before the machine moves or registers
  // new volumes.
  St19_mech_damage(m, work);
  // The damage routine may have changed the mode just now. The frame then only animates and draws,
  // and the dying routine takes over on the next one.
  if (w.get(kapu::kObjState) == kModeDying) {
    func_80032538(m, work);
    func_8003346C(m, work);
    end_frame(m, w);
    return 0;
  }
  if (w.get(kMoveFlags) & kAwake) St19_mech_map_hit(m, work);
  func_8003648C(m, w.at(kHitReceiver), work);
  run_state(m, kActiveSteps, work, kapu::kObjBehaviour.offset);
  // The flag is read again because the behaviour routine above may have changed it.
  if (w.get(kMoveFlags) & kAwake) run_state(m, kGunSteps, work, kGunStep.offset);
  func_80032538(m, work);
  // The angles have to be in the scratchpad right before the matrix build, which takes them from
  // there; later is too late, and much earlier risks other use of that memory.
  store_u16(m, kGunAngleScratch0, uint32_t(w.get(kGunAngle0)));
  store_u16(m, kGunAngleScratch1, load_u16(m, w.at(kGunAngle0) + 2));
  func_8003346C(m, work);
  // Needs the part positions of this frame, so it follows the matrix build.
  register_volumes(m, w);
  footfall(m, w);
  end_frame(m, w);
  return 0;
}

// Releases the walking machine's work.
uint32_t St19_mech_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// The walking machine's contact with the map.
uint32_t St19_mech_map_hit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Zero means no contact, and then neither of the two calls is made.
  const uint32_t h = func_80049C24(m, work);
  if (h != 0) {
    func_80037BB4(m, work);
    func_80037738(m, h, kVolumeRange);
  }
  return 0;
}

// The walking machine's death throes: damage, its behaviour, animation and part matrices.
uint32_t St19_mech_dying(module_instance* m, uint32_t work) {
  fn_frame f(m);
  // Still called while dying, because it also keeps the smoke on the moving parts. This routine
  // registers no volumes of its own.
  St19_mech_damage(m, work);
  run_state(m, kDyingSteps, work, kapu::kObjBehaviour.offset);
  func_80032538(m, work);
  func_8003346C(m, work);
  clear_hit_words(m, work);
  return 0;
}

// QUIRK: the body's HP goes on falling below 0 with every hit; the sound
// of gun 1's hit sits at part 6, not at the gun's part 7.
uint32_t St19_mech_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t body_hit = load_u32(m, w.at(kBodyHit));
  if (body_hit & kHitMask) {
    w.set(kBodyHp, uint32_t(w.get(kBodyHp)) - body_hit);
    // At exactly 0 the machine still lives: with 10 HP a hit of 10 only flashes it, and one more
    // point takes it to -1 and into the dying mode.
    if (w.get(kBodyHp) >= 0) {
      set_part_colours(m, work, kColourFlash);
      if (const uint32_t t = turret_of(m, work)) guest_rec{m, t}.set(kTurretFlash, 1);
      Sound_call2(m, kHitSound, w.at(kapu::kObjPos));
    }
  }
  if (w.get(kBodyHp) < 0) {
    // Damage is called again on every dying frame, so without this test the collapse would start
    // over each time.
    if (w.get(kapu::kObjState) != kModeDying) {
      w.set(kapu::kObjSubState, 0);
      w.set(kapu::kObjState, kModeDying);
      w.set(kapu::kObjBehaviour, 0);
      // The turret is sent into the same mode with its steps at 0, if there is one.
      if (const uint32_t t = turret_of(m, work)) {
        guest_rec tw{m, t};
        tw.set(kapu::kObjSubState, 0);
        tw.set(kapu::kObjState, kModeDying);
        tw.set(kapu::kObjBehaviour, 0);
      }
      w.set(kAnim, kCollapseAnim);
      func_80032304(m, work, kCollapseAnim, 0);
    }
    const uint32_t p0 = part(work, 0);
    // The first call below 0 HP starts the smoke at part 0; later calls only move it along with
    // the part.
    if (const uint32_t e = w.get(kBodyEmitter)) {
      for (uint32_t i = 0; i < 3; ++i) store_u16(m, e + kapu::kSmallPos + 2 * i, load_u16(m, p0 + 2 * i));
    } else {
      w.set(kBodyEmitter, smoke_emitter(m, p0));
    }
  }
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t hit = load_u32(m, w.at(kGunHit0) + 8 * g);
    const uint32_t hp_at = w.at(kGunHp0) + 2 * g;
    const uint32_t p = gun_part(work, g);
    // A gun below 0 takes no more hits, so its HP stops falling, unlike the body's.
    if ((hit & kHitMask) && load_s16(m, hp_at) >= 0) {
      Sound_call2(m, kHitSound, part(work, kGunPart0) + kGunSoundStride * g);
      store_u16(m, part(work, kGunPart0) + kPartColour + kGunColourStride * g, kColourFlash);
      store_u16(m, hp_at, uint32_t(load_s16(m, hp_at)) - hit);
    }
    if (load_s16(m, hp_at) >= 0) continue;
    // Smoke and explosion sit 32 off the gun part in y. These are unsigned copies of signed
    // halves; the stores keep the low 16 bits, so negative places come out right.
    const uint32_t x = load_s16(m, p), y = load_s16(m, p + 2) - kGunSmokeDrop, z = load_s16(m, p + 4);
    const uint32_t emitter_at = w.at(kGunEmitter0) + 4 * g;
    if (const uint32_t e = load_u32(m, emitter_at)) {
      store_u16(m, e + kapu::kSmallPos, x);
      store_u16(m, e + kapu::kSmallPos + 2, y);
      store_u16(m, e + kapu::kSmallPos + 4, z);
    } else {
      store_u32(m, emitter_at, smoke_emitter(m, p));
      // Marks the gun as gone in its own byte when its smoke is first started; explosion and mark
      // belong to that branch, while later frames only move the emitter.
      store_u8(m, w.at(kGunDestroyed0) + kGunDestroyedStride * g, kGunGone);
      explosion(m, 1, int32_t(x), int32_t(y), int32_t(z));
    }
  }
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

// The mode and step tables in guest memory hold addresses, so a routine reached through them is
// found by its row here and not by its name.
PORT_GAME_FILE(st19_mech,
    PORT_FN(0x80105474, St19_mech_main),
    PORT_FN(0x8010556C, St19_mech_init),
    PORT_FN(0x80105818, St19_mech_active),
    PORT_FN(0x80105E10, St19_mech_free),
    PORT_FN(0x80106CF4, St19_mech_damage),
    PORT_FN(0x80107040, St19_mech_map_hit),
    PORT_FN(0x80107090, St19_mech_dying))
