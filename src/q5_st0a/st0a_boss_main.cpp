// The large foe's frame: bookkeeping, damage, the behaviour and the choice
// of the next one, animation and pose, the held works, the engine sound,
// drawing, hit volumes and the six damage messages.
#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

// Marks a body hit word that came from pending damage; the damage amount is ORed in beneath it.
constexpr uint32_t kPendingHit = 0x10000000;
// The turning part's angle record in the scratchpad (record 11's y angle).
constexpr uint32_t kTurnAngle = 0x1F800182;
constexpr uint32_t kHeightJitter = 0xFFFE;  // -2 or -1 by the frame clock

// Behaviours the change picks from.
constexpr uint32_t kBhWatch = 0, kBhLaunchA = 3, kBhLaunchB = 4, kBhAfterLaunch = 5,
                   kBhTurn = 6, kBhFollowUp = 7, kBhWeakFallen = 10;

// The engine: 243 to start, 244 every 30 frames.
constexpr uint32_t kSoundEngineStart = 243;
constexpr uint32_t kSoundEngine = 244;
constexpr int32_t kEngineRepeat = 30;
constexpr int32_t kVelocityScale = 16;

// Drawing.
constexpr uint32_t kShadowSize = 512, kShadowScale = 512, kShadowKind = 1;
constexpr uint32_t kDrawKind = 1, kDrawWord = 0x1000000;

// Hit volumes: func_800341BC(centre, size, 0, 0x8000, slot, record, attack, 0, 128).
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeMark = 128;
constexpr uint32_t kBodySize = 32, kSegmentSize = 64, kHoldSize = 256;
constexpr uint32_t kBodyAttack = 0x4080000;
constexpr uint32_t kSegmentAttack = 0x4080000;
constexpr uint32_t kHoldAttack = 0x4000000;
// The body volume: 208 units ahead, 800 up.
constexpr int32_t kBodyForward = 3328, kBodyUp = -12800;
// Offsets passed to func_8002FFC4 are in sixteenths of a unit (the body's 3328 is 208 units),
// while the segment rows hold whole units and are scaled by this first.
constexpr int32_t kSixteenths = 16;
constexpr uint32_t kSegmentRowBytes = 8;
// The fall's spark: a common effect 0x80 of kind 0x42.
constexpr uint32_t kSparkClass = 0x4280;
constexpr uint32_t kSparkFlags = 5;
constexpr field<uint16_t> kSparkParam{12};
constexpr uint32_t kSparkPos = 56;
// Clears bits 12 and 15 of the boss flags, along with anything above bit 15.
constexpr uint32_t kFallFlagsKept = 0x6FFF;

// Messages in text window 4: 1-3 for the weak spot, 4-6 for the body.
constexpr uint32_t kMessageWindow = 4;
// `shown` is the one bit that tells whether this message is done; `marks` is what gets set when it
// is shown, and also covers the milder messages of the same group.
struct message {
  uint32_t shown, marks, number;
  bool body;
  int32_t divisor;  // 1: any damage
};
// The order matters: within each group the severest message comes first. With the body at 20 of
// 100, message 6 is due (20 < 25) and sets 0x70, so 5 and 4 are skipped in the same pass. In the
// reverse order all three would be due.
constexpr message kMessages[] = {
    {0x40, 0x70, 6, true, 4}, {0x20, 0x30, 5, true, 2}, {0x10, 0x10, 4, true, 1},
    {0x08, 0x0E, 3, false, 4}, {0x04, 0x06, 2, false, 2}, {0x02, 0x02, 1, false, 1},
};

void register_volume(module_instance* m, uint32_t work, uint32_t centre, uint32_t size,
                     uint32_t record, uint32_t attack) {
  func_800341BC(m, centre, size, 0, kVolumeFlags, guest_rec{m, work}.get(kapu::kObjSlotId),
                work + record, attack, 0, kVolumeMark);
}

// The scratch point moved from the foe's position along `angle`.
void place_point(module_instance* m, uint32_t work, uint32_t angle, int32_t forward,
                 int32_t vertical, int32_t side) {
  // Starts again from the foe's position on each call, so the offsets of successive segments do
  // not add up. The result in kBossPoint is shared scratch that the next call overwrites.
  for (uint32_t i = 0; i < 12; i += 4)
    store_u32(m, work + kBossWorkPoint16 + i, load_u32(m, work + kapu::kObjPos16 + i));
  func_8002FFC4(m, work + kBossPoint, work + kBossWorkPoint16, angle, uint32_t(forward),
                uint32_t(vertical), uint32_t(side));
}

// Takes off damage that a behaviour has flagged, as the collapse does with kBfPendingA. `flags` is
// the caller's snapshot, but health is read afresh, so a second call sees what the first one left.
void pending_damage(module_instance* m, guest_rec& w, uint32_t flags, uint32_t bit,
                    field<uint8_t> amount, guest_rec& rec) {
  if ((flags & bit) == 0) return;
  const int32_t d = rec.get(amount);
  const int32_t hp = w.get(kBossHp);
  // Only damage that leaves health above zero is settled here: 30 less 10 stores 20 and drops the
  // bit. With 10 less 10, health stays at 10, the bit stays set and the amount goes into the body
  // hit word instead.
  if (hp - d > 0) {
    w.set(kBossHp, uint32_t(hp - d));
    w.set(kBossFlags, w.get(kBossFlags) & ~bit);
  } else {
    w.set(kBossBodyHit, w.get(kBossBodyHit) | uint32_t(d) | kPendingHit);
  }
}

// The next behaviour once the current one asks for it.
void change_behaviour(module_instance* m, guest_rec& w, uint32_t work) {
  const uint32_t v = w.get(kBossBehaviour);
  uint32_t next;
  if (v == kBhWatch || v == kBhTurn) {
    // These two behaviours have already stored their successor in kBossNext, as the circling does
    // together with its request.
    next = w.get(kBossNext);
  } else if (v == kBhLaunchA && (w.get(kBossLink) & kLinkGoOn) != 0) {
    w.set(kBossLink, w.get(kBossLink) & ~kLinkGoOn);
    w.set(kBossFlags, w.get(kBossFlags) | kBfFollowUp);
    next = kBhAfterLaunch;
  } else {
    bool follow = false;
    if (v == kBhLaunchA || v == kBhLaunchB || v == kBhAfterLaunch || v == kBhWeakFallen) {
      // Read before the flag is cleared. Clearing it whether or not the player is targeted means
      // one launch can earn no more than one follow-up.
      const bool was = (w.get(kBossFlags) & kBfFollowUp) != 0;
      w.set(kBossFlags, w.get(kBossFlags) & ~kBfFollowUp);
      follow = was && boss_targeted(m, work);
    }
    if (follow) {
      next = kBhFollowUp;
    } else {
      // Has to run before the turn behaviour starts, because the circling's first step reads
      // kBfOutsideCone to decide whether to reverse its direction.
      Foe_boss_face_check(m, work);
      next = kBhTurn;
    }
  }
  w.set(kBossBehaviour, next);
  // Each behaviour counts its steps from zero, so without this the new one would begin in the
  // middle of its sequence.
  w.set(kBossSubState, 0);
  w.set(kBossFlags, w.get(kBossFlags) & ~kBfRequest);
}

// kNoteEngine has to be set anew every frame, as the circling does, because it is cleared at the
// end here. One frame without it resets the count, and the start sound plays again next time.
void engine_sound(module_instance* m, guest_rec& w, uint32_t work) {
  if ((w.get(kBossNotes) & kNoteEngine) == 0) {
    w.set(kBossEngineCount, 0);
  } else {
    if (w.get(kBossEngineCount) == 0) Sound_call2(m, kSoundEngineStart, work + kapu::kObjPos);
    const int32_t n = w.get(kBossEngineCount) + 1;
    w.set(kBossEngineCount, uint32_t(n));
    // The first frame plays the start sound and leaves the count at 1; on the 31st it reaches 31
    // and the repeat sounds. The count goes back to 1, not 0, since 0 would replay the start
    // sound; the next repeat is then 30 frames later.
    if (n > kEngineRepeat) {
      w.set(kBossEngineCount, 1);
      Sound_call2(m, kSoundEngine, work + kapu::kObjPos);
    }
  }
  w.set(kBossNotes, w.get(kBossNotes) & ~kNoteEngine);
}

void hit_volumes(module_instance* m, const foe_boss_tables& c, guest_rec& w, uint32_t work,
                 guest_rec& rec) {
  // The launch behaviours set this flag when the bay starts to open and clear it once it has
  // closed, so the body has a volume only in between.
  if ((w.get(kBossFlags) & kBfBayOpen) != 0) {
    place_point(m, work, uint32_t(w.get(kapu::kObjHeading)), kBodyForward, kBodyUp, 0);
    register_volume(m, work, work + kBossPoint, kBodySize, kBossBodyRecord, kBodyAttack);
  }
  if ((w.get(kBossFlags) & kBfSegments) != 0) {
    // Segments hang on the turning part, so their angle is the body's heading plus kBossTurn,
    // wrapped to 4096 steps a turn.
    const uint32_t angle =
        (uint32_t(w.get(kapu::kObjHeading)) + uint32_t(w.get(kBossTurn))) & 0xFFF;
    for (uint32_t k = 0; k < kBossSegments; ++k) {
      guest_rec row{m, c.segments + kSegmentRowBytes * k};
      place_point(m, work, angle, row.get(kapu::kSvX) * kSixteenths,
                  row.get(kapu::kSvY) * kSixteenths, row.get(kapu::kSvZ) * kSixteenths);
      register_volume(m, work, work + kBossPoint, kSegmentSize, boss_segment_record(k),
                      rec.get(kBossClassSegment) | kSegmentAttack);
      // Only segments 0 and 1 carry an emitter or a fall spark, and neither is handled while
      // kBfWeakHits is set.
      if (k > 1 || (w.get(kBossFlags) & kBfWeakHits) != 0) continue;
      if ((w.get(kBossFlags) & kBfWeakFell) != 0) {
        // The flags are cleared before a slot is requested, so a full pool drops the spark without
        // holding up the rest.
        w.set(kBossFlags, w.get(kBossFlags) & kFallFlagsKept);
        const uint32_t e = func_80031618(m);
        if (e != 0) {
          guest_rec s{m, e};
          s.set(kSparkParam, 1);
          s.set(kapu::kObjClassSubtype, kSparkClass);
          s.set(kapu::kObjFlags, kSparkFlags);
          kapu::fx_copy8(m, work + kBossPoint, e + kSparkPos);
        }
      }
      // A zero word means no emitter for this segment; otherwise it is moved to the point just
      // computed, before the next pass overwrites it.
      const uint32_t emitter = load_u32(m, work + kBossEmitters + 4 * k);
      if (emitter != 0) {
        guest_rec p{m, work + kBossPoint}, em{m, emitter};
        em.set(kapu::kFxSprX, uint32_t(p.get(kapu::kSvX)));
        em.set(kapu::kFxSprY, uint32_t(p.get(kapu::kSvY)));
        em.set(kapu::kFxSprZ, uint32_t(p.get(kapu::kSvZ)));
      }
    }
  }
  if ((w.get(kBossFlags) & kBfPart8) != 0) {
    // The centre is copied to a place of its own, apart from the scratch point that the segments
    // share.
    kapu::fx_copy8(m, work + boss_part(kBossHoldB), work + kBossPart8Centre);
    register_volume(m, work, work + kBossPart8Centre, kHoldSize, kBossPart8Record,
                    rec.get(kBossClassHold) | kHoldAttack);
  }
  if ((w.get(kBossFlags) & kBfPart3) != 0) {
    kapu::fx_copy8(m, work + boss_part(kBossHoldA), work + kBossPart3Centre);
    register_volume(m, work, work + kBossPart3Centre, kHoldSize, kBossPart3Record,
                    rec.get(kBossClassHold) | kHoldAttack);
  }
}

// QUIRK: a message held back while a window is busy (bit 31 of the mask)
// is shown as soon as the bit clears, since the thresholds are tested anew
// every frame.
void messages(module_instance* m, guest_rec& w) {
  for (const message& msg : kMessages) {
    // The mask is read again before every entry, so a message started in this pass can hold back
    // the ones after it.
    if (int32_t(load_u32(m, kapu::kMojiMask)) < 0) return;
    const uint32_t notes = w.get(kBossNotes);
    if ((notes & msg.shown) != 0) continue;
    const int32_t now = msg.body ? w.get(kBossShownHp) : w.get(kBossWeakHp);
    const int32_t full = msg.body ? w.get(kBossFullHp) : w.get(kBossFullWeakHp);
    // The comparison is strict and the division rounds down: with 101 full, a quarter is 25 and
    // the message is due at 24. Divisor 1 asks only whether the value differs from full.
    const bool due = msg.divisor == 1 ? now != full : now < full / msg.divisor;
    if (!due) continue;
    w.set(kBossNotes, notes | msg.marks);
    MojiTaskExec2(m, kMessageWindow, msg.number);
  }
}

}  // namespace

// The boss's frame: its watch, behaviour change, damage to body and weak spot.
uint32_t Foe_boss_main(module_instance* m, const foe_boss_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Animation and positions are saved before the behaviour runs; the animation choice and the
  // velocities further down compare against them.
  w.set(kapu::kObjAnimPrev, w.get(kapu::kObjAnimNumber));
  kapu::fx_copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  kapu::fx_copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  kapu::fx_copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  kapu::fx_copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // Resets the colour every frame, so a flash, such as the collapse's, lasts only as long as a
  // behaviour keeps asking for it.
  boss_colour_parts(m, work, kBossColourNormal);
  w.set(kBossRandom, rand(m));
  func_8005D4C0(m);

  guest_rec rec{m, boss_class_record(m, work)};
  const uint32_t flags = w.get(kBossFlags);
  pending_damage(m, w, flags, kBfPendingA, kBossClassPendingA, rec);
  pending_damage(m, w, flags, kBfPendingB, kBossClassPendingB, rec);

  if ((w.get(kBossFlags) & kBfWeakHits) != 0) {
    Foe_boss_weak_hit(m, c, work);
    if ((w.get(kBossFlags) & kBfBodyHits) != 0) Foe_boss_body_hit(m, work);
  } else if ((w.get(kBossFlags) & kBfBodyHits) != 0) {
    Foe_boss_body_hit(m, work);
  }

  // Calls the entry of the behaviour table selected by kBossBehaviour. A change requested during
  // this call is made below, so the new behaviour first runs on the next frame.
  run_state(m, c.behaviours, work, kBossBehaviour.offset);

  const int16_t h = int16_t(port::load_u16(m, kapu::kFrameCounter) | kHeightJitter);
  // Overrides any height the behaviour wrote. An even frame count gives -2 and an odd one -1, and
  // the 16.16 word is set to match.
  w.set(kapu::kObjPosY, uint32_t(h));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(h) << 16));

  if ((w.get(kBossFlags) & kBfRequest) != 0) change_behaviour(m, w, work);

  // Runs after the behaviour, so a cooldown of 120 set this frame already stands at 119 when the
  // frame ends.
  if (w.get(kBossCooldown) != 0) w.set(kBossCooldown, uint32_t(w.get(kBossCooldown) - 1));
  if (w.get(kBossKnockSum) != 0) w.set(kBossKnockSum, uint32_t(w.get(kBossKnockSum) - 1));

  // A new animation is started only when the number changed during the frame, so behaviours such
  // as the idle one can write the same number every frame without restarting it.
  if (w.get(kapu::kObjAnimNumber) == w.get(kapu::kObjAnimPrev))
    func_80032538(m, work);
  else
    func_80032304(m, work, w.get(kapu::kObjAnimNumber), 0);
  // Stored after the animation calls and before func_8003346C, so that the record holds kBossTurn
  // when that call runs.
  port::store_u16(m, kTurnAngle, uint32_t(w.get(kBossTurn)));
  func_8003346C(m, work);

  if (w.get(kBossHeld3) != 0) Foe_boss_held_follow(m, work, kBossHoldA);
  if (w.get(kBossHeld8) != 0) Foe_boss_held_follow(m, work, kBossHoldB);

  engine_sound(m, w, work);

  w.set(kapu::kObjVelX, uint32_t((w.get(kapu::kObjPosX) - w.get(kapu::kObjPrevPosX)) * kVelocityScale));
  w.set(kapu::kObjVelY, uint32_t((w.get(kapu::kObjPosY) - w.get(kapu::kObjPrevPosY)) * kVelocityScale));
  w.set(kapu::kObjVelZ, uint32_t((w.get(kapu::kObjPosZ) - w.get(kapu::kObjPrevPosZ)) * kVelocityScale));

  // The defeat sets kBfHidden as the only flag; from then on nothing is drawn, no volumes are
  // registered and no messages appear.
  if ((w.get(kBossFlags) & kBfHidden) != 0) return 0;
  if ((w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) != 0) {
    func_8002C8CC(m, work, kShadowSize, kShadowScale, kShadowKind);
    func_80051B68(m, work, kDrawKind, 0, rec.get(kBossClassDraw) | kDrawWord);
  }
  if ((w.get(kBossFlags) & kBfHidden) == 0 && (w.get(kapu::kObjFlags) & 1) != 0)
    hit_volumes(m, c, w, work, rec);
  messages(m, w);
  return 0;
}

// Whether the player stood outside the aim cone at the behaviour change;
// outside, the turning part turns half about.
uint32_t Foe_boss_face_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  constexpr uint32_t kConeHalf = 1024, kPlayerAnyFacing = 2048;
  // A targeted player counts as inside the cone without the test. kBossAim is the absolute
  // direction the circling stored when it chose its attack.
  if (!boss_targeted(m, work) &&
      func_80031DCC(m, work + kapu::kObjPos16, uint32_t(w.get(kBossAim)), kConeHalf,
                    kapu::kPl00Work + kapu::kObjPos16,
                    port::load_u16(m, kapu::kPl00Work + kapu::kObjHeading.offset),
                    kPlayerAnyFacing) == 0) {
    w.set(kBossFlags, w.get(kBossFlags) | kBfOutsideCone);
    // Flipping bit 11 adds half of a 4096-step turn and stays in range: 0x100 becomes 0x900, and
    // 0x900 becomes 0x100.
    w.set(kBossTurn, (uint32_t(w.get(kBossTurn)) & 0xFFF) ^ 0x800);
    return 0;
  }
  // The flag outlives a single change, so an earlier result must be cleared or the circling would
  // reverse again.
  w.set(kBossFlags, w.get(kBossFlags) & ~kBfOutsideCone);
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_main,
    PORT_LIB_FN(0x8010C0A0, Foe_boss_main, kBoss),
    PORT_FN(0x8010E8A0, Foe_boss_face_check))
