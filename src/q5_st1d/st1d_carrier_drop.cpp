// Stage 1D's carrier drop: the carrier opens to drop its soldiers at a
// point, its partners chosen for the drop, and its death in explosions.
#include "src/q5_st1d/prelude.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1d/st1d_carrier.h"

namespace q5_st1d {
namespace {

using port::load_u16;
using port::load_u8;

// Partner flag bits: chosen for the drop, not chosen, its opening, opened,
// closing, staggering.
constexpr uint32_t kPartnerOpening = 0x02;
constexpr uint32_t kPartnerNotChosen = 0x04;
constexpr uint32_t kPartnerChosen = 0x08;
constexpr uint32_t kPartnerOpened = 0x10;
constexpr uint32_t kPartnerClosing = 0x20;
constexpr uint32_t kPartnerStaggering = 0x40;
constexpr uint32_t kPartnerStaggerFlags = 0x42;

// Frame flags of an opening and closing animation.
constexpr uint32_t kFrameArmourOff = 0x01;
constexpr uint32_t kFrameOpenSound = 0x04;
constexpr uint32_t kFrameCloseSound = 0x08;
constexpr uint32_t kSoundOpen = 452;
constexpr uint32_t kSoundClose = 453;

// The carrier's animations.
constexpr uint32_t kAnimStand = 0;
constexpr uint32_t kAnimDrive = 1;
constexpr uint32_t kAnimStagger = 2;
constexpr uint32_t kAnimStaggerRun = 3;
constexpr uint32_t kAnimStaggerStop = 4;
constexpr uint32_t kAnimRearOpen = 5;
constexpr uint32_t kAnimRearOpened = 6;
constexpr uint32_t kAnimRearClose = 7;

// The soldiers: class, subtype, parameter word, height above the point.
struct soldier {
  uint32_t class_word;  // class, subtype and the two bytes after
  uint32_t param;
  int32_t height;
};
constexpr soldier kSoldierA{0x00004103, 16, 256};
constexpr soldier kSoldierB{0x00000137, 0, 192};
constexpr field<uint32_t> kSoldierClassWord{2};
constexpr field<uint32_t> kSoldierParam{12};

constexpr int32_t kDropWaitFrames = 60;
constexpr int32_t kStaggerRunFrames = 89;
constexpr uint32_t kDropDue = 60;

// The death: blast records by the random word, explosions every fourth
// frame of the countdown, the 72-byte effect they take, the two fades.
constexpr uint32_t kBlasts = 0x80114B50;
constexpr uint32_t kBlastBytes = 10;
constexpr field<uint8_t> kBlastPoint{0};
constexpr uint32_t kBlastOffset = 2;  // x, y, z and one more halfword
constexpr uint32_t kBlastEvery = 4;
constexpr field<uint16_t> kFxClassSubtype = kapu::kObjClassSubtype;
constexpr uint32_t kFxBlast = 0x4080;
constexpr uint32_t kFxRuns = 5;
constexpr field<uint8_t> kFxVariant{13};
constexpr uint32_t kFxPos = 56;
constexpr uint32_t kFadeOut = 14;
constexpr uint32_t kFadeIn = 6;
constexpr uint32_t kModeFree = 2;

void set8(guest_rec r, field<uint8_t> f, uint32_t bits) { r.set(f, r.get(f) | bits); }
void clear8(guest_rec r, field<uint8_t> f, uint32_t bits) { r.set(f, r.get(f) & ~bits); }

// The chosen partner is one of the two the carrier lists.
bool chosen_listed(guest_rec w) {
  const uint32_t t = w.get(kCarChosen);
  return t == w.get(kCarPartner0Slot) || t == w.get(kCarPartner1Slot);
}

guest_rec partner(module_instance* m, uint32_t slot) { return guest_rec{m, car_slot_work(m, slot)}; }

// Partner 0 loses its "not chosen" mark when the drop went through partner 1.
void unmark_partner0(module_instance* m, guest_rec w) {
  if (w.get(kCarChosen) != w.get(kCarPartner1Slot)) return;
  // MENDED: the console looked up partner 0 without testing it and, with
  // none (0xFF), cleared bit 2 of byte +14 of the last 80-byte work. The
  // mark is only cleared on a listed partner 0
  // (St1dCarrierTest.DropThroughPartner1WithoutPartner0TouchesNoOtherWork).
  if (w.get(kCarPartner0) < 0) return;
  clear8(partner(m, w.get(kCarPartner0Slot)), kPartnerFlags, kPartnerNotChosen);
}

// Sound 453 on the closing frame; true once the work's animation has ended.
bool closing_ended(module_instance* m, guest_rec r) {
  if ((r.get(kCarFrameFlags) & kFrameCloseSound) != 0)
    Sound_call2(m, kSoundClose, r.addr + kapu::kObjPos);
  return r.get(kCarFrameMarker) == kAnimEnded;
}

}  // namespace

// Drop step 0: the rear opens when no partner is left, else partner 1 is
// chosen before partner 0 and the other one is marked.
uint32_t St1d_carrier_drop_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarPartner0) < 0 && w.get(kCarPartner1) < 0) {
    w.set(kCarChosen, kCarNone);
    car_anim(m, work, kAnimRearOpen);
  } else {
    car_anim(m, work, kAnimStand);
    if (w.get(kCarPartner1) <= 0) {
      w.set(kCarChosen, w.get(kCarPartner0Slot));
      set8(partner(m, w.get(kCarPartner0Slot)), kPartnerFlags, kPartnerChosen);
    } else {
      w.set(kCarChosen, w.get(kCarPartner1Slot));
      set8(partner(m, w.get(kCarPartner1Slot)), kPartnerFlags, kPartnerChosen);
      if (w.get(kCarPartner0) >= 0)
        set8(partner(m, w.get(kCarPartner0Slot)), kPartnerFlags, kPartnerNotChosen);
    }
  }
  w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
  return 0;
}

// Drop step 1: waits for the opening animation of the rear or the chosen
// partner (its sound; the rear's armour comes off on its frame).
uint32_t St1d_carrier_drop_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kCarChosen);
  if (t == kCarNone) {
    if ((w.get(kCarFrameFlags) & kFrameOpenSound) != 0)
      Sound_call2(m, kSoundOpen, work + kapu::kObjPos);
    if ((w.get(kCarFrameFlags) & kFrameArmourOff) != 0) clear8(w, kCarState, kCarArmoured);
    if (w.get(kCarFrameMarker) == kAnimEnded) {
      w.set(kCarAnim, kAnimRearOpened);
      w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
      func_800322A8(m, work, kAnimRearOpened, 0);
    }
    return 0;
  }
  if (!chosen_listed(w)) {
    w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
    return 0;
  }
  guest_rec p = partner(m, t);
  if ((p.get(kCarFrameFlags) & kFrameOpenSound) != 0) Sound_call2(m, kSoundOpen, p.addr + kapu::kObjPos);
  if ((p.get(kCarFrameFlags) & kFrameArmourOff) != 0) clear8(p, kPartnerFlags, kPartnerOpening);
  if (p.get(kCarFrameMarker) == kAnimEnded) {
    w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
    p.set(kPartnerFlags, (p.get(kPartnerFlags) & ~(kPartnerChosen | kPartnerOpened)) | kPartnerOpened);
  }
  return 0;
}

// Drop step 2: once the opening has ended, one soldier of the kind with
// fewer alive comes out, while fewer than the limit live.
uint32_t St1d_carrier_drop_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kCarChosen);
  if (t != kCarNone && !chosen_listed(w)) {
    w.set(kCarDropWait, kDropDue);
    w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
    return 0;
  }
  guest_rec opening = t == kCarNone ? w : partner(m, t);
  if (opening.get(kCarFrameMarker) == kAnimEnded) w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
  if (w.get(kCarDropSubState) == 3) {
    const troop_count n = car_count_troops(m);
    if (n.a + n.b < w.get(kCarTroopLimit)) {
      const soldier& kind = n.a == n.b ? ((w.get(kCarRandom) & 1) != 0 ? kSoldierB : kSoldierA)
                                       : (n.b > n.a ? kSoldierA : kSoldierB);
      // A full pool releases nobody.
      if (const uint32_t s = func_80031418(m)) {
        guest_rec r{m, s};
        r.set(kSoldierParam, kind.param);
        r.set(kSoldierClassWord, kind.class_word);
        r.set(kapu::kObjFlags, 1);
        const uint32_t point = t == kCarNone ? work + kCarRearPoint : opening.addr + kPartnerReleasePoint;
        guest_rec pt{m, point};
        const uint32_t facing = (uint32_t(opening.get(kapu::kObjHeading)) & port::kAngleMask) ^ 0x800;
        const int32_t x = pt.get(kapu::kSvX), y = pt.get(kapu::kSvY) + kind.height,
                      z = pt.get(kapu::kSvZ);
        r.set(kapu::kObjHeading, facing);
        r.set(kapu::kObjPosX, uint32_t(x));
        r.set(kapu::kObjPosY, uint32_t(y));
        r.set(kapu::kObjPosZ, uint32_t(z));
        r.set(kapu::kObjPos16X, uint32_t(x) << 16);
        r.set(kapu::kObjPos16Y, uint32_t(y) << 16);
        r.set(kapu::kObjPos16Z, uint32_t(z) << 16);
      }
    }
  }
  w.set(kCarDropWait, 0);
  return 0;
}

// Drop step 3: a minute's wait, then the opening closes (the rear's armour
// back on).
uint32_t St1d_carrier_drop_close(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarDropWait) < kDropWaitFrames) {
    w.set(kCarDropWait, w.get(kCarDropWait) + 1);
    return 0;
  }
  if (w.get(kCarChosen) == kCarNone) {
    car_anim(m, work, kAnimRearClose);
    set8(w, kCarState, kCarArmoured);
  } else if (chosen_listed(w)) {
    guest_rec p = partner(m, w.get(kCarChosen));
    p.set(kPartnerFlags, (p.get(kPartnerFlags) & 0xCD) | (kPartnerClosing | kPartnerOpening));
  }
  w.set(kCarDropWait, 0);
  w.set(kCarDropSubState, w.get(kCarDropSubState) + 1);
  return 0;
}

// Drop step 4: once the closing has ended the carrier drives on; a chosen
// partner that is gone ends the drop at once with a stagger due.
uint32_t St1d_carrier_drop_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kCarChosen);
  if (t != kCarNone && !chosen_listed(w)) {
    const int32_t p0 = w.get(kCarPartner0);
    if (p0 >= 1) clear8(partner(m, uint32_t(p0)), kPartnerFlags, kPartnerNotChosen);
    w.set(kCarDropTimer, 0);
    w.set(kCarDropSubState, 0);
    w.set(kCarState, (w.get(kCarState) & 0xBE) | kCarStaggerDue);
    return 0;
  }
  if (t == kCarNone) {
    if (!closing_ended(m, w)) return 0;
  } else {
    guest_rec p = partner(m, t);
    if (!closing_ended(m, p)) return 0;
    clear8(p, kPartnerFlags, kPartnerClosing);
  }
  w.set(kCarDropTimer, 0);
  w.set(kCarDropSubState, 0);
  car_anim(m, work, kAnimDrive);
  clear8(w, kCarState, kCarHalted);
  if (t != kCarNone) unmark_partner0(m, w);
  return 0;
}

// Stagger step 0: once the running animation has ended, animation 2.
uint32_t St1d_carrier_stagger_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarFrameMarker) != kAnimEnded) return 0;
  car_anim(m, work, kAnimStagger);
  w.set(kCarStaggerStep, 1);
  return 0;
}

// Stagger step 1: without a partner the rear closes and the stagger skips
// to its end; else the listed partner staggers too.
uint32_t St1d_carrier_stagger_open(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarChosen) == kCarNone) {
    car_anim(m, work, kAnimRearClose);
    set8(w, kCarState, kCarArmoured);
    w.set(kCarStaggerStep, 4);
    return 0;
  }
  car_anim(m, work, kAnimStagger);
  if (chosen_listed(w)) partner(m, w.get(kCarChosen)).set(kPartnerFlags, kPartnerStaggerFlags);
  w.set(kCarStaggerStep, w.get(kCarStaggerStep) + 1);
  return 0;
}

// Stagger step 2: once the carrier's (and the listed partner's) animation
// has ended, it runs off at double speed.
uint32_t St1d_carrier_stagger_speed_up(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (!closing_ended(m, w)) return 0;
  clear8(w, kCarState, kCarHalted);
  if (chosen_listed(w)) {
    guest_rec p = partner(m, w.get(kCarChosen));
    if (!closing_ended(m, p)) return 0;
    clear8(p, kPartnerFlags, kPartnerStaggering);
  }
  car_anim(m, work, kAnimStaggerRun);
  w.set(kCarDropWait, 0);
  w.set(kCarSpeed, uint32_t(w.get(kCarSpeed) << 1));
  w.set(kCarFacingStep, uint32_t(w.get(kCarFacingStep) << 1));
  w.set(kCarStaggerStep, w.get(kCarStaggerStep) + 1);
  set8(w, kCarState, kCarStaggerFast);
  unmark_partner0(m, w);
  return 0;
}

// Stagger step 3: 90 frames along the route, then animation 4.
uint32_t St1d_carrier_stagger_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarDropWait) <= kStaggerRunFrames) {
    car_route_step(m, work);
    w.set(kCarDropWait, w.get(kCarDropWait) + 1);
  } else {
    car_anim(m, work, kAnimStaggerStop);
    w.set(kCarStaggerStep, w.get(kCarStaggerStep) + 1);
  }
  return 0;
}

// Stagger step 4: once the animation has ended, back to cruising at the
// normal speed.
uint32_t St1d_carrier_stagger_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kCarFrameMarker) != kAnimEnded) return 0;
  car_anim(m, work, kAnimDrive);
  w.set(kCarPhase, kCarCruising);
  w.set(kCarSubStateStep, 0);
  w.set(kCarSpeed, kCarDrivingSpeed);
  w.set(kCarDropTimer, 0);
  clear8(w, kCarState, kCarStaggerDue | kCarStaggerFast);
  w.set(kCarFacingStep, uint32_t(w.get(kCarFacingStep) / 2));
  return 0;
}

// Phase 2: fifteen explosions over the body during the countdown, the
// gauge off, a fade out, the carrier hidden, a fade in, then its free mode.
uint32_t St1d_carrier_death(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kCarDropSubState)) {
    case 0: {
      const int32_t g = w.get(kCarCompanionTimer);
      if (g == 0) {
        w.set(kCarDropSubState, 1);
      } else if (g > 0 && g % int32_t(kBlastEvery) == 0) {
        const uint32_t rec = kBlasts + kBlastBytes * (uint32_t(w.get(kCarRandom)) & 7);
        for (uint32_t i = 0; i < 8; i += 4)
          store_u32(m, work + kCarBlastOffset + i, load_u32(m, rec + kBlastOffset + i));
        // A full pool skips this explosion.
        if (const uint32_t fx = func_80031618(m)) {
          guest_rec e{m, fx};
          e.set(kFxClassSubtype, kFxBlast);
          e.set(kapu::kObjFlags, kFxRuns);
          e.set(kFxVariant, uint32_t(w.get(kCarRandom)) & 3);
          guest_rec point{m, work + kapu::kObjPartPos + 8 * guest_rec{m, rec}.get(kBlastPoint)};
          guest_rec off{m, work + kCarBlastOffset};
          guest_rec at{m, fx + kFxPos};
          at.set(kapu::kSvX, uint32_t(off.get(kapu::kSvX) + point.get(kapu::kSvX)));
          at.set(kapu::kSvY, uint32_t(off.get(kapu::kSvY) + point.get(kapu::kSvY)));
          at.set(kapu::kSvZ, uint32_t(off.get(kapu::kSvZ) + point.get(kapu::kSvZ)));
        }
      }
      w.set(kCarCompanionTimer, uint32_t(g - 1));
      break;
    }
    case 1:
      func_8005D6E8(m, work);
      func_80017C30(m, kFadeOut);
      w.set(kCarDropSubState, 2);
      break;
    case 2:
      if (load_u16(m, kapu::kFadeRunning) == 0) {
        w.set(kCarDropSubState, 3);
        clear8(w, kapu::kObjFlags, kapu::kObjFlagDrawn);
      }
      break;
    case 3:
      func_80017C30(m, kFadeIn);
      w.set(kCarDropSubState, 4);
      break;
    case 4:
      if (load_u16(m, kapu::kFadeRunning) == 0) w.set(kCarMode, kModeFree);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(st1d_carrier_drop,
    PORT_FN(0x80101DFC, St1d_carrier_drop_pick),
    PORT_FN(0x80101F08, St1d_carrier_drop_open),
    PORT_FN(0x80102070, St1d_carrier_drop_spawn),
    PORT_FN(0x8010253C, St1d_carrier_drop_close),
    PORT_FN(0x80102614, St1d_carrier_drop_end),
    PORT_FN(0x801027AC, St1d_carrier_stagger_open),
    PORT_FN(0x80102864, St1d_carrier_stagger_speed_up),
    PORT_FN(0x801029F4, St1d_carrier_stagger_run),
    PORT_FN(0x80102A84, St1d_carrier_stagger_end),
    PORT_FN(0x80102B08, St1d_carrier_stagger_start),
    PORT_FN(0x80102B54, St1d_carrier_death))
