// The player's two passes per frame (the control pass with its mode routine
// and the action routine of normal play, and the late post step with the hit
// volume), its set-up and reset, and its animation requests.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_80027678/model_edits.h"
#include "src/kapu_vex.exe/code_80027678/shadows.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/hit_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_anim.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_stats.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Pad words: the first pad record, player 0's scripted input and player 1.
constexpr uint32_t kPl01HeldAt = 0x800C0FE6;
constexpr uint32_t kPadPressedOffset = 4;   // held, (skip), pressed, released, fourth
constexpr uint32_t kPadReleasedOffset = 6;
constexpr uint32_t kPadFourthOffset = 8;

// Neighbouring routines reached by address.
constexpr uint32_t kSoundSkateStop1 = 142;  // the skate sounds stop when a fall starts
constexpr uint32_t kSoundSkateStop2 = 143;

constexpr uint32_t kDefaultGroundRec = 0x80097D90;
constexpr uint32_t kMapEventsOffByte = 0x800BE3B8;  // scenario flag 512
constexpr uint32_t kMapEventsOffBit = 0x80;

// Hit volume registration of each player: part 8 position, size, side bits.
constexpr uint32_t kHitVolumeSize = 32;
constexpr uint32_t kPl00HitSide = 0;
constexpr uint32_t kPl01HitSide = 0x2000;
constexpr uint32_t kHitVolumeValue = 0x2000000;
constexpr uint32_t kHitVolumeExtra = 0x800000;

// New-game values.
constexpr uint32_t kNewGameLife = 80;
constexpr uint32_t kNewGameWeapons = 0x01000000;  // +368..+370 = 0, +371 = 1

// The save block a continued game restores.
constexpr uint32_t kSaveMaxLife = 0x800B5F7E;
constexpr uint32_t kSaveStagger = 0x800B5F84;   // +362, +363, +364
constexpr uint32_t kSaveWeapons = 0x800B5F88;   // +368 .. +371
constexpr uint32_t kSaveSeqFlags = 0x800B5F8C;
constexpr uint32_t kSaveBytes1102 = 0x800B5F8E;  // +1102, +1103
constexpr uint32_t kSaveWord = 0x800B5FB8;
constexpr uint32_t kSaveKeyItems = 0x800B5FBC;
constexpr uint32_t kSaveItemRecs = 0x800B7A30;
constexpr uint32_t kSaveWeaponRecs = 0x800B5FDC;
constexpr uint32_t kKeyItemBlocks = 1;      // 32-byte blocks
constexpr uint32_t kItemRecBlocks = 4;
constexpr uint32_t kWeaponRecBlocks = 8;

// The phase-keeping pair of first-channel animations (walk cycles).
constexpr uint32_t kAnimWalkA = 1;
constexpr uint32_t kAnimWalkB = 12;
constexpr uint32_t kAnimInvalid = 255;
constexpr uint32_t kAnimCeilingHit = 21;
constexpr uint32_t kAnimStand2 = 5;

constexpr uint32_t kCeilingContact = 0x2000;  // map step result
constexpr uint32_t kContactHighCeiling = 0x20;  // the same bit in byte +125
constexpr uint32_t kCeilingSubState = 4;
constexpr uint32_t kAirborneUp = 1;
constexpr int32_t kFallMargin = 32;

// Face cells: 6 columns of 42 x 51 texels.
constexpr uint32_t kFaceColumns = 6;
constexpr uint32_t kFaceRowStep = 0x3300;
constexpr uint32_t kFaceColumnStep = 42;

constexpr uint32_t kShadowSize = 50;
constexpr uint32_t kShadowAngle = 683;

void run_bits_on(guest_rec pl) { pl.set(kPl00RunFlags, pl.get(kPl00RunFlags) | 3); }

bool takes_part(guest_rec pl) {
  return (pl.get(kPl00Flags) & 1) != 0 && (pl.get(kPl00RunFlags) & 1) != 0;
}

void copy_pad(module_instance* m, uint32_t w, uint32_t src) {
  guest_rec pl{m, w};
  pl.set(kPl00Held, load_u16(m, src));
  pl.set(kPl00Pressed, load_u16(m, src + kPadPressedOffset));
  pl.set(kPl00Released, load_u16(m, src + kPadReleasedOffset));
  pl.set(kPl00Pad4, load_u16(m, src + kPadFourthOffset));
}

void copy_bytes(module_instance* m, uint32_t dst, uint32_t src, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 4) store_u32(m, dst + i, load_u32(m, src + i));
}

// Puts the position and rotation back from the placement copies.
void restore_placement(module_instance* m, uint32_t w) {
  copy_bytes(m, w + kPl00Pos, w + kPl00PlacePos, 8);
  copy_bytes(m, w + kPl00Pos16, w + kPl00PlacePos16, 16);
  copy_bytes(m, w + kPl00Rot, w + kPl00PlaceRot, 8);
}

// A rising jump that met a ceiling starts falling.
void ceiling_stop(module_instance* m, uint32_t w) {
  guest_rec pl{m, w};
  Pl00_anim_req(m, w, kAnimCeilingHit, 0, 1);
  pl.set(kPl00MotionY, 0);
  pl.set(kPl00VSpeed, 0);
  pl.set(kPl00SubState, kCeilingSubState);
}

bool rising_jump(guest_rec pl) {
  uint32_t st = pl.get(kPl00State);
  return pl.get(kPl00Airborne) == kAirborneUp && (st == kStJump || st == kStMoveJump) &&
         pl.get(kPl00SubState) <= 3;
}

uint32_t face_offset(uint32_t n) {
  return (n / kFaceColumns) * kFaceRowStep + (n % kFaceColumns) * kFaceColumnStep;
}

}  // namespace

// Records an animation wish for the first channel (started by the mode run);
// a repeated wish is ignored unless forced, and switching between the two
// walk cycles keeps their phase.
uint32_t Pl00_anim_req(module_instance* m, uint32_t w, uint32_t n, uint32_t frame, uint32_t force) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t running;
  if (force != 0) {
    pl.set(kPl00AnimRun, kAnimInvalid);
    running = kAnimInvalid;
  } else {
    running = pl.get(kPl00AnimRun);
    if (n == running) return 0;
  }
  int32_t h = int32_t(pl.get(kPl00AnimFrame));
  if (n == kAnimWalkA && running == kAnimWalkB) {
    frame = uint32_t(h < 4 ? (h >> 1) | 14 : h / 2 - 2);
  } else if (n == kAnimWalkB && running == kAnimWalkA) {
    frame = uint32_t(2 * h - 28 + (h < 14 ? 32 : 0));
  }
  pl.set(kPl00AnimFrame, frame);
  pl.set(kPl00AnimReq, n);
  return 0;
}

// Starts animation n at `frame` on the second (upper-body) channel.
uint32_t Pl00_anim2_set(module_instance* m, uint32_t w, uint32_t n, uint32_t frame) {
  fn_frame f(m);
  guest_rec pl{m, w};
  uint32_t bank;
  if (n >= kAnimFirstHigh) bank = kAnimBankHigh;
  else if (n < kAnimFirstSlotA) bank = kAnimBankBase;
  else if (n < kAnimFirstSlotB) bank = pl.get(kPl00WeaponAU) != 0 ? kAnimBankSlotA : kAnimBankSlotA0;
  else bank = pl.get(kPl00WeaponBU) != 0 ? kAnimBankSlotB : kAnimBankSlotB0;
  uint32_t a = load_u32(m, bank + 4 * n);
  uint32_t entry = a + kAnimFrameBytes * frame;
  pl.set(kPl00Anim2Req, n);
  pl.set(kPl00Anim2Addr, a);
  pl.set(kPl00Anim2Entry, entry);
  pl.set(kPl00Anim2Word, load_u32(m, entry));
  return 0;
}

// The console entry of the second-channel start, whose second word is unused.
uint32_t Pl00_anim2_set_entry(module_instance* m, uint32_t w, uint32_t unused, uint32_t n,
                              uint32_t frame) {
  (void)unused;
  return Pl00_anim2_set(m, w, n, frame);
}

// Runs the player's mode routine, then starts or steps both animation
// channels (the upper body follows the whole body unless a shot runs).
uint32_t Pl00_mode_run(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  call_address(m, load_u32(m, kPl00ModeTable + 4 * pl.get(kPl00Mode)), w, 0, 0);
  if (pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0) {
    pl.set(kPl00Anim2Req, pl.get(kPl00AnimReq));
    pl.set(kPl00Anim2Frame, pl.get(kPl00AnimFrame));
  }
  uint32_t u = pl.get(kPl00Anim2Req);
  if (u == pl.get(kPl00Anim2Run)) {
    Pl00_anim2_step(m, w, pl.get(kPl00Shot) & kShotSlotBits, 0);
  } else {
    Pl00_anim2_set(m, w, u, pl.get(kPl00Anim2Frame));
    pl.set(kPl00Anim2Run, pl.get(kPl00Anim2Req));
  }
  if (pl.get(kPl00AnimReq) == pl.get(kPl00AnimRun))
    Pl00_anim_step(m, w, 0);
  else
    Pl00_anim_set(m, w, pl.get(kPl00AnimReq), pl.get(kPl00AnimFrame));
  return 0;
}

// The control pass: takes each present player's pad words (cut, scripted
// or from its pad) and runs its mode routine.
uint32_t Pl_control_all(module_instance* m) {
  fn_frame f(m);
  guest_rec p0{m, kPl00Work};
  if (takes_part(p0)) {
    uint32_t fl = p0.get(kPl00ActionFlags);
    if (fl & kActInputCut) {
      p0.set(kPl00HeldPressed, 0);
      p0.set(kPl00ReleasedFourth, 0);
      if (fl & kActRestore) {
        restore_placement(m, kPl00Work);
        p0.set(kPl00ActionFlags, fl & ~kActRestore);
      }
    } else if (fl & kActScripted) {
      copy_pad(m, kPl00Work, kScriptedHeld);
      if (fl & kActRestore) {
        restore_placement(m, kPl00Work);
        p0.set(kPl00ActionFlags, fl & ~(kActRestore | kActInputCut));
      }
    } else {
      copy_pad(m, kPl00Work, kPad1Held);
    }
    Pl00_mode_run(m, kPl00Work);
  }
  guest_rec p1{m, kPl01Work};
  if (takes_part(p1)) {
    if (p1.get(kPl00ActionFlags) & kActInputCut) {
      p1.set(kPl00HeldPressed, 0);
      p1.set(kPl00ReleasedFourth, 0);
    } else {
      copy_pad(m, kPl01Work, kPl01HeldAt);
    }
    Pl00_mode_run(m, kPl01Work);
  }
  return 0;
}

// Normal play: keeps the previous frame, runs the map collision, the blink
// and the damage step, the arm step of a running shot, the state's control
// and action routines and the map step; queues the player for the draw list.
uint32_t Pl00_action_main(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  copy_bytes(m, w + kPl00PrevPos, w + kPl00Pos, 8);
  copy_bytes(m, w + kPl00PrevPos16X, w + kPl00Pos16, 8);
  copy_bytes(m, w + kPl00PrevRot, w + kPl00Rot, 8);
  copy_bytes(m, w + kPl00PrevPos16Z, w + kPl00Pos16 + 8, 8);
  pl.set(kPl00AnimRun, pl.get(kPl00AnimReq));
  pl.set(kPl00PrevLife, uint32_t(pl.get(kPl00Life)));
  pl.set(kPl00PrevRiding, pl.get(kPl00Riding));
  pl.set(kPl00PrevAirborne, pl.get(kPl00Airborne));
  pl.set(kPl00ActionFlags, pl.get(kPl00ActionFlags) & ~kActFrameBit);

  uint32_t e = Pl00_slide_face(m, w + kPl00Pos);
  if (e != 0) {
    pl.set(kPl00Param, e);
    pl.set(kPl00StateSub, kStEdgePush);
  } else if (pl.get(kPl00StateSub) == kStEdgePush) {
    pl.set(kPl00SubState, 1);
  }

  if (pl.get(kPl00SceneHold) == 0) {
    int32_t invuln = pl.get(kPl00Invuln);
    if (invuln == 0) {
      run_bits_on(pl);
      func_8004174C(m, w);
    } else if (invuln > 0) {
      int32_t left = sext8(pl.get(kPl00Blink) - 1);
      pl.set(kPl00Blink, uint32_t(left));
      if (left >= 0) {
        if (left & 2) pl.set(kPl00RunFlags, pl.get(kPl00RunFlags) & ~2u);
        else run_bits_on(pl);
      } else {
        pl.set(kPl00Invuln, 0);
        pl.set(kPl00HitDir, 0);
        run_bits_on(pl);
      }
    } else {
      run_bits_on(pl);
    }
  } else {
    run_bits_on(pl);
  }
  pl.set(kPl00HitFlags, 0);

  uint32_t shot = pl.get(kPl00Shot);
  if (shot >= kShotRunning) {
    if (shot >= kShotSlotB && shot < kShotNoSlot) Pl00_arm_step_b(m, w);
    else Pl00_arm_step_a(m, w);
  }

  if (!(pl.get(kPl00ActionFlags) & kActFrozen)) {
    call_address(m, load_u32(m, kPl00ControlTable + 4 * pl.get(kPl00State)), w, 0, 0);
    call_address(m, load_u32(m, kPl00ActionTable + 4 * pl.get(kPl00State)), w, 0, 0);
  }

  uint32_t r = func_8004B414(m, w);
  if ((r & kCeilingContact) && rising_jump(pl)) ceiling_stop(m, w);
  return func_80051BAC(m, w);
}

// Prepares a player work for a new game (continue = 0) or a continued one,
// whose stats come from the save block.
uint32_t Pl00_init(module_instance* m, uint32_t w, uint32_t cont) {
  fn_frame f(m);
  guest_rec pl{m, w};
  store_u32(m, kPlPresenceMask, kPl00PresentOnly0);
  uint32_t d = 0;
  if (!(load_u8(m, kPlInitKeep) & 0x80)) {
    clear_bytes(m, w + kPl00Index.offset, 4);
    clear_bytes(m, w + kPl00Mode.offset, 8);
    d = 3;
  }
  pl.set(kPl00ActionFlags, 0);
  pl.set(kPl00RunFlags, d);
  pl.set(kPl00Flags, d);
  pl.set(kPl00GroundFlags, 0);
  pl.set(kPl00GroundRec, kDefaultGroundRec);
  pl.set(kPl00SceneHold, 0);
  pl.set(kPl00InvulnBlink, 0);
  pl.set(kPl00ExamineTarget, 0);
  pl.set(kPl00Index, w == kPl00Work ? 0 : 1);
  func_800425FC(m, w, load_u8(m, kPlButtonRowSel));
  if (cont == 0) {
    pl.set(kPl00ArmourU, 0);
    pl.set(kPl00StaggerAbility, 0);
    pl.set(kPl00Life, kNewGameLife);
    pl.set(kPl00SavedByteA, 0);
    pl.set(kPl00SeqFlags, 0);
    pl.set(kPl00WeaponWord, kNewGameWeapons);
    pl.set(kPl00MaxLife, kNewGameLife);
    pl.set(kPl00SavedWord, 0);
    // QUIRK: the clears end at +1112 and +1200, so only the first 8 key-item
    // bytes and the first 64 item bytes are cleared.
    func_800177CC(m, w + kPl00KeyItems, w + kPl00KeyItems + 4);
    func_800177CC(m, w + kPl00ItemRecs, w + kPl00ItemRecs + 60);
    Weapon_state_reset(m, w);
  } else {
    uint32_t life = load_u16(m, kSaveMaxLife);
    pl.set(kPl00Life, life);
    pl.set(kPl00MaxLife, life);
    for (uint32_t i = 0; i < 3; ++i) store_u8(m, w + kPl00StaggerU.offset + i, load_u8(m, kSaveStagger + i));
    for (uint32_t i = 0; i < 4; ++i) store_u8(m, w + kPl00WeaponAU.offset + i, load_u8(m, kSaveWeapons + i));
    pl.set(kPl00SeqFlags, load_u8(m, kSaveSeqFlags));
    pl.set(kPl00SavedByteA, load_u8(m, kSaveBytes1102));
    pl.set(kPl00SavedByteB, load_u8(m, kSaveBytes1102 + 1));
    pl.set(kPl00SavedWord, load_u32(m, kSaveWord));
    func_800176DC(m, kSaveKeyItems, w + kPl00KeyItems, kKeyItemBlocks);
    func_800176DC(m, kSaveItemRecs, w + kPl00ItemRecs, kItemRecBlocks);
    func_800176DC(m, kSaveWeaponRecs, w + kPl00WeaponRecs, kWeaponRecBlocks);
    func_80037594(m);
  }
  return 0;
}

// Sets up player 0 for a new or continued game.
uint32_t Pl00_init_player0(module_instance* m, uint32_t cont) {
  fn_frame f(m);
  return Pl00_init(m, kPl00Work, cont);
}

// Puts the player back into normal play, standing, with cleared motion,
// hit, shot and animation fields.
uint32_t Pl00_state_reset(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  pl.set(kPl00ResetTimer, 60);
  pl.set(kPl00ModeWord, 1);
  pl.set(kPl00SideSpeed, 0);
  pl.set(kPl00SpeedWord, 0);
  clear_bytes(m, w + kPl00DirBytes, 8);
  pl.set(kPl00InvulnU, 0);
  clear_bytes(m, w + kPl00HitSource, 8);
  clear_bytes(m, w + kPl00HitFlags.offset, 8);
  pl.set(kPl00Damage, 0);
  pl.set(kPl00HitDirU, 0);
  pl.set(kPl00FaceCells, 0);
  pl.set(kPl00Anim2ReqRun, 0);
  store_u16(m, w + kPl00AnimReq.offset, 0);
  pl.set(kPl00FollowUp, 0);
  pl.set(kPl00ShotWord, 0x0700);
  pl.set(kPl00AimWord, 0);
  pl.set(kPl00SkateWord, 0);
  pl.set(kPl00ExamineTarget, 0);
  run_bits_on(pl);
  Pl00_anim_req(m, w, 0, 0, 1);
  Pl00_anim2_set(m, w, kAnimStand2, 0);
  return 0;
}

// Late in the frame: settles the player on the ground or what it rides, runs
// the map events, poses it, sets the face cells and queues its shadow.
uint32_t Pl00_post_step(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec pl{m, w};
  if ((pl.get(kPl00ContactHigh) & kContactHighCeiling) && rising_jump(pl)) ceiling_stop(m, w);

  uint32_t mode = pl.get(kPl00Mode);
  bool playing = mode == 1 || mode == 2;
  if (pl.get(kPl00Riding) != 0) {
    if (playing) func_80053158(m, w, pl.get(kPl00Carrier));
    else if (mode == 3) Obj_place_on_pl(m, w, pl.get(kPl00Carrier));
  }

  if (!(load_u8(m, kMapEventsOffByte) & kMapEventsOffBit)) func_80050C2C(m, w);

  if (playing && (pl.get(kPl00GroundFlags) & 0x00FF00FF) == 0) {
    int32_t y = pl.get(kPl00PosY);
    int32_t g = sext16(func_80048E6C(m, w)) - load_s16(m, pl.get(kPl00GroundRec) + 10);
    if (y < g - kFallMargin) {
      if (pl.get(kPl00PrevAirborne) == 0) {
        uint32_t st = pl.get(kPl00State);
        if (st == kStAim) {
          Camera_mode_toggle(m);
          pl.set(kPl00AimPitch, 0);
        }
        if (st == kStSkate && pl.get(kPl00SubState) <= 4) {
          Sound_call(m, kSoundSkateStop1, 0, 0);
          Sound_call(m, kSoundSkateStop2, 0, 0);
        }
        pl.set(kPl00FaceCells, 0);
        pl.set(kPl00VSpeed, 0);
        pl.set(kPl00SubParam, 4);
        pl.set(kPl00State, kStJump);
        pl.set(kPl00InvulnBlink, 1);
      }
      pl.set(kPl00Airborne, 1);
    } else if (y < g) {
      pl.set(kPl00PosY, uint32_t(g));
      pl.set(kPl00Pos16Y, uint32_t(g) << 16);
    }
  }

  uint32_t r = func_8004B414(m, w);
  if (int32_t(r) < 0) {
    pl.set(kPl00Speed, 0);
    pl.set(kPl00SideSpeed, 0);
    pl.set(kPl00PosX, uint32_t(pl.get(kPl00PrevPosX)));
    pl.set(kPl00Pos16X, uint32_t(pl.get(kPl00PrevPos16XW)));
    pl.set(kPl00PosZ, uint32_t(pl.get(kPl00PrevPosZ)));
    pl.set(kPl00Pos16Z, uint32_t(pl.get(kPl00PrevPos16ZW)));
    if (pl.get(kPl00Airborne) != 0) {
      pl.set(kPl00VSpeed, 0);
      pl.set(kPl00Airborne, 0);
      pl.set(kPl00PosY, uint32_t(pl.get(kPl00PrevPosY)));
      pl.set(kPl00Pos16Y, uint32_t(pl.get(kPl00PrevPos16YW)));
    }
  }

  Model_poly_set(m, kFaceSet1, face_offset(pl.get(kPl00FaceCell1)));
  Model_poly_set(m, kFaceSet2, face_offset(pl.get(kPl00FaceCell2)));
  Pl00_pose_set(m, w, 0);
  Pl00_parts_matrix(m, w);
  if (pl.get(kPl00Flags) & 2) Pl_shadow_add(m, w, kShadowSize, kShadowAngle, 0);
  return 0;
}

// The late pass: each present player's post step, then its hit volume unless
// it is held by a scene or invulnerable.
uint32_t Pl_action_all(module_instance* m) {
  fn_frame f(m);
  const uint32_t works[2] = {kPl00Work, kPl01Work};
  const uint32_t sides[2] = {kPl00HitSide, kPl01HitSide};
  for (uint32_t i = 0; i < 2; ++i) {
    guest_rec pl{m, works[i]};
    if (!takes_part(pl)) continue;
    Pl00_post_step(m, works[i]);
    if (pl.get(kPl00SceneHold) != 0 || pl.get(kPl00InvulnU) != 0) continue;
    func_800341BC(m, works[i] + kPl00HitCentre, kHitVolumeSize, 0, sides[i], pl.get(kPl00SlotId),
                  works[i] + kPl00HitFlags.offset, kHitVolumeValue, kHitVolumeExtra, 0);
  }
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pl00_main,
    PORT_FN(0x800321C8, Pl00_anim2_set_entry),
    PORT_FN(0x8003BE40, Pl00_init_player0),
    PORT_FN(0x8003BE6C, Pl00_init),
    PORT_FN(0x8003C07C, Pl_control_all),
    PORT_FN(0x8003C2D8, Pl_action_all),
    PORT_FN(0x8003C418, Pl00_mode_run),
    PORT_FN(0x8003C4EC, Pl00_post_step),
    PORT_FN(0x8003C7B0, Pl00_state_reset),
    PORT_HOOK_BODY(0x8003C88C, Pl00_action_main),
    PORT_FN(0x80041DDC, Pl00_anim_req))
