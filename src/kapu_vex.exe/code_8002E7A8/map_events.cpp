// Map events: the probe that finds the event region of the collision map at
// a work (or 64 units in front of it), and the handler that acts on its
// code: exits and doors with their locks and first-visit events, pushes,
// signs and other messages, and flag spots.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Collision map (scratchpad) and the probe point.
constexpr uint32_t kGridPtr = 0x1F800048;
constexpr uint32_t kGatheredSquares = 0x1F800118;
constexpr uint32_t kProbePoint = 0x1F8000C0;  // scratchpad, reused by other phases
constexpr uint32_t kProbeY = 0x1F8000C2;
constexpr uint32_t kGroundCopy = 0x1F800124;  // first 12 bytes of the ground record
constexpr uint32_t kGroundCopyBytes = 12;
constexpr uint32_t kGroundHighOffset = 0x1F80012C;
constexpr uint32_t kGroundLowOffset = 0x1F80012E;
constexpr uint32_t kExitList = kGridBlock + kGridExits.offset;
constexpr uint32_t kRamBase = 0x80000000;

// Cell records, cell data and groups are the collision map's; an event
// region's entries:
constexpr uint32_t kEntryBytes = 8;
constexpr port::field<int16_t> kEntryY0{0};
constexpr port::field<int16_t> kEntryY1{2};
constexpr port::field<uint8_t> kEntryType{4};
constexpr port::field<uint16_t> kEntryTypeCode{4};  // type and event code
constexpr port::field<uint8_t> kEntryCode{5};
constexpr port::field<int16_t> kEntryParam{6};

// Map_event_box (probe frame) and Map_event_hit.
constexpr port::field<int16_t> kMebX0{0};
constexpr port::field<int16_t> kMebX1{2};
constexpr port::field<int16_t> kMebZ0{4};
constexpr port::field<int16_t> kMebZ1{6};
constexpr port::field<int16_t> kMebLow{8};
constexpr port::field<int16_t> kMebHigh{10};
constexpr port::field<int16_t> kHitX{0};
constexpr port::field<int16_t> kHitY{2};
constexpr port::field<int16_t> kHitZ{4};
constexpr port::field<int16_t> kHitHeading{6};
constexpr port::field<uint16_t> kHitCode{8};
constexpr port::field<int16_t> kHitParam{10};
constexpr uint32_t kHitBytes = 12;

// The probe's frame: the box, the rotation, the ahead vector and its result.
constexpr uint32_t kPrBox = 0;
constexpr uint32_t kPrMatrix = 16;
constexpr uint32_t kPrAheadIn = 48;
constexpr uint32_t kPrAheadOut = 56;
constexpr uint32_t kPrFrameBytes = 64;
constexpr int32_t kAheadDistance = -64;

// Exit_rec.
constexpr uint32_t kExitRecBytes = 24;
constexpr uint32_t kExitListEnd = 0xFFFF;
constexpr port::field<int16_t> kExitLock{0};
constexpr port::field<uint16_t> kExitLockU{0};
constexpr port::field<int16_t> kExitFirstVisit{2};
constexpr port::field<uint8_t> kExitMessage{4};
constexpr port::field<uint8_t> kExitStage{6};
constexpr port::field<uint8_t> kExitRoom{7};
constexpr port::field<uint16_t> kExitKeyX{8};
constexpr port::field<uint16_t> kExitKeyY{10};
constexpr port::field<uint16_t> kExitKeyZ{12};
constexpr port::field<int16_t> kExitFacing{14};
constexpr port::field<int16_t> kExitTargetX{16};
constexpr port::field<int16_t> kExitTargetZ{20};
constexpr uint32_t kExitTarget = 16;  // target x, y, z and the facing after
constexpr port::field<int16_t> kExitFacingAfter{22};

// Talk request.
constexpr uint32_t kFieldPlay = 3;
constexpr port::field<uint8_t> kTalkOn{0};
constexpr port::field<uint8_t> kTalkA{1};
constexpr port::field<uint16_t> kTalkStateWord{2};  // the request's state halfword: the kind's bit 1
constexpr port::field<uint8_t> kTalkB{4};
constexpr port::field<uint8_t> kTalkMessage{5};
constexpr port::field<uint16_t> kTalkSpare{6};
constexpr port::field<uint32_t> kTalkValue{8};
constexpr uint32_t kTalkWide = 16;

// Message tables (one byte per code or per parameter).
constexpr uint32_t kMsgByCode = 0x8008AA58;
constexpr uint32_t kMsg44 = 0x8008AA6C;
constexpr uint32_t kMsg47 = 0x8008AA44;
constexpr uint32_t kMsg56 = 0x8008AA60;
constexpr uint32_t kMsg59 = 0x8008AA68;
constexpr uint32_t kMsg68 = 0x8008AA50;
constexpr uint32_t kMsg96 = 0x8008AA70;

// Flags and game-status bits.
constexpr uint32_t kFlagDoorPassage = 1968;
constexpr uint32_t kFlagDoorSeen = 1969;
constexpr uint32_t kFlagPushOn = 1551;
constexpr uint32_t kFlagLockAll = 2016;
constexpr uint32_t kFlagSilenceAll = 1984;
constexpr uint32_t kLockMask = 31;
// Byte +6 of the visit flags: map event 83 sets its bit 0x40 ("the trigger was used").
constexpr uint32_t kVisitTriggerByte = kStageVisitFlags + 6;
constexpr uint32_t kVisitTriggerUsed = 0x40;
constexpr uint32_t kDoorPools = 86;
constexpr uint32_t kDoorFlagOp = 5;
constexpr uint32_t kDoorFades = 0x0A02;   // arrival 2, departure 10
constexpr uint32_t kExitFades = 0x1502;   // arrival 2, departure 21
constexpr int32_t kPushStep = 8;

constexpr uint32_t kPlayerSlotLast = 15;
constexpr uint32_t kCodeFirst = 1;
constexpr uint32_t kCodeLast = 100;

// The text system's talk request, queued only in field play.
void talk_request(module_instance* m, uint32_t value, uint32_t a, uint32_t b, uint32_t message) {
  if (load_u8(m, kGameStatus) != kFieldPlay) return;
  guest_rec t{m, kTalkReq};
  t.set(kTalkOn, 1);
  t.set(kTalkA, a);
  t.set(kTalkStateWord, a & 2);
  t.set(kTalkB, b);
  t.set(kTalkMessage, message);
  t.set(kTalkSpare, 0);
  t.set(kTalkValue, value);
}

void talk(module_instance* m, uint32_t message) { talk_request(m, 0, 0, 0, message); }

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

// The first exit record whose key is the region centre and that `accept`
// takes; 0 when none.
template <typename Accept>
uint32_t exit_find(module_instance* m, guest_rec hit, Accept accept) {
  for (uint32_t rec = load_u32(m, kExitList);; rec += kExitRecBytes) {
    guest_rec r{m, rec};
    if (r.get(kExitLockU) == kExitListEnd) return 0;
    if (r.get(kExitKeyX) == (uint32_t(hit.get(kHitX)) & 0xFFFF) &&
        r.get(kExitKeyY) == (uint32_t(hit.get(kHitY)) & 0xFFFF) &&
        r.get(kExitKeyZ) == (uint32_t(hit.get(kHitZ)) & 0xFFFF) && accept(r))
      return rec;
  }
}

void copy_halfwords(module_instance* m, uint32_t dst, uint32_t src, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) store_u16(m, dst + 2 * i, load_u16(m, src + 2 * i));
}

// Target, stage and room of an exit into the request block.
void request_target(module_instance* m, guest_rec r) {
  guest_rec req{m, kStageChangeReq};
  copy_halfwords(m, req.at(kScrTarget), r.at(kExitTarget), 4);
  req.set(kScrFacingAfter, uint32_t(r.get(kExitFacingAfter)));
  req.set(kScrStage, r.get(kExitStage));
  req.set(kScrRoom, r.get(kExitRoom));
  req.set(kScrKeepPlace, 0);
}

void exit_request(module_instance* m, guest_rec r) {
  guest_rec req{m, kStageChangeReq};
  req.set(kScrRequest, kScrRequestWithFades);
  request_target(m, r);
  req.set(kScrFades, kExitFades);
  Stage_change_prefetch(m);
}

bool in_sign_codes(uint32_t c) {
  return (c >= 32 && c <= 39) || c == 42 || c == 43 || (c >= 48 && c <= 55) || c == 57 ||
         c == 58 || (c >= 60 && c <= 67) || (c >= 69 && c <= 73) || c == 85;
}

}  // namespace

// 1 when the player work w may use an examined map event now: examine
// freshly pressed in stand, dash or turn, no target and no shot.
uint32_t Map_event_examine_test(module_instance* m, uint32_t w) {
  fn_frame f(m);
  if (w == 0) return 0;
  guest_rec pl{m, w};
  uint32_t st = pl.get(kPl00State);
  return pl.get(kPl00ExamineTarget) == 0 && (st == kStStand || st == kStDash || st == kStTurn) &&
                 (pl.get(kPl00Pressed) & pl.get(kPl00BtnExamine)) != 0 &&
                 pl.get(kPl00Shot) < kShotRunning && pl.get(kPl00FollowUp) == 0
             ? 1
             : 0;
}

// 1 when the exit's door is locked by its flag pair (or by pair 0), queuing
// the locked message unless it is silenced.
uint32_t Exit_lock_test(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  guest_rec r{m, rec};
  uint32_t n = uint32_t(r.get(kExitLock)) & kLockMask;
  if (!flag(m, kFlagLockAll) && !flag(m, kFlagLockAll + n)) return 0;
  if (!flag(m, kFlagSilenceAll) && !flag(m, kFlagSilenceAll + n)) talk(m, r.get(kExitMessage));
  return 1;
}

// Starts the exit's first-visit event instead of the exit when one is due.
uint32_t Exit_first_event(module_instance* m, uint32_t rec) {
  fn_frame f(m);
  switch (guest_rec{m, rec}.get(kExitFirstVisit)) {
    case 3:
      if (flag(m, 41)) return 0;
      Sce_flag_on(m, 41);
      func_8001DDE4(m, 39);
      return 1;
    case 2:
      if (flag(m, 40)) return 0;
      Sce_flag_on(m, 40);
      func_8001DDE4(m, 24);
      return 1;
    case 1:
      if (load_u8(m, kRoomSubIndex) != 0 || !flag(m, 44)) return 0;
      func_8001DDE4(m, 27);
      return 1;
    default:
      return 0;
  }
}

// Finds the event region at the work (or 64 units ahead of it for regions
// with a negative parameter) and fills `out` with its centre, the work's
// heading, the event code and parameter; 1 when found.
uint32_t Map_event_probe(module_instance* m, uint32_t w, uint32_t g, uint32_t out) {
  fn_frame f(m, kPrFrameBytes);
  guest_rec wk{m, w}, hit{m, out};
  const int32_t px = wk.get(kObjPosX), py = wk.get(kObjPosY), pz = wk.get(kObjPosZ);
  const uint32_t pad = load_u16(m, w + kObjPos + 6);

  const uint32_t mat = f.local(kPrMatrix);
  matrix_set_identity(m, mat);
  RotMatrixY(m, uint32_t(wk.get(kObjHeading)), mat);
  guest_rec ahead_in{m, f.local(kPrAheadIn)}, ahead{m, f.local(kPrAheadOut)};
  ahead_in.set(kSvX, 0);
  ahead_in.set(kSvY, 0);
  ahead_in.set(kSvZ, uint32_t(kAheadDistance));
  ApplyMatrixSV(m, mat, ahead_in.addr, ahead.addr);
  const int32_t ax = ahead.get(kSvX), az = ahead.get(kSvZ);

  for (uint32_t i = 0; i < kGroundCopyBytes; ++i)
    store_u8(m, kGroundCopy + i, g != 0 ? load_u8(m, g + i) : 0);

  const uint32_t box = f.local(kPrBox);
  guest_rec bx{m, box};
  const uint32_t n = Cell_gather(m, w + kObjPos, 0);
  for (uint32_t i = n; i-- > 0;) {
    int32_t square = load_s16(m, kGatheredSquares + 2 * i);
    int32_t c = load_s16(m, load_u32(m, kGridPtr) + 2 * uint32_t(square));
    if (c <= 0) continue;
    guest_rec cell{m, load_u32(m, kCellTable) + kMapCellSize * uint32_t(c)};
    uint32_t data = kRamBase | (cell.get(kCellDataWord) & kCellDataAddrMask);
    uint32_t list = (cell.get(kCellAttr) & kCellStrengthMask) ? load_u32(m, data + kCellIntactGroups.offset)
                                                              : load_u32(m, data + kCellBrokenGroups.offset);
    for (uint32_t gp = list; load_u32(m, gp + kGroupPolys.offset) != 0; gp += kMapPolyGroupSize) {
      guest_rec grp{m, gp};
      const int32_t cx = cell.get(kCellX), cy = cell.get(kCellY), cz = cell.get(kCellZ);
      bx.set(kMebX0, uint32_t(cx + grp.get(kGroupX0)));
      bx.set(kMebX1, uint32_t(cx + grp.get(kGroupX1)));
      bx.set(kMebZ0, uint32_t(cz + grp.get(kGroupZ0)));
      bx.set(kMebZ1, uint32_t(cz + grp.get(kGroupZ1)));
      guest_rec e0{m, grp.get(kGroupPolys)};
      if (e0.get(kEntryTypeCode) <= 0xFF) continue;
      const bool ahead_probe = e0.get(kEntryParam) < 0;
      store_u16(m, kProbePoint, uint32_t(ahead_probe ? px + ax : px));
      store_u16(m, kProbePoint + 2, uint32_t(py));
      store_u16(m, kProbePoint + 4, uint32_t(ahead_probe ? pz + az : pz));
      store_u16(m, kProbePoint + 6, pad);
      uint32_t type0 = e0.get(kEntryType);
      if (call_address(m, load_u32(m, kFootprintTable + 4 * (type0 >> 4)), box, type0) == 0) continue;
      for (uint32_t k = 0; k < grp.get(kGroupPolyCount); ++k) {
        guest_rec e{m, grp.get(kGroupPolys) + kEntryBytes * k};
        bx.set(kMebLow, uint32_t(cy + e.get(kEntryY0) - load_s16(m, kGroundLowOffset)));
        bx.set(kMebHigh, uint32_t(cy + e.get(kEntryY1) - load_s16(m, kGroundHighOffset)));
        Cell_poly_intersect(m, box, e.get(kEntryType));
        const int32_t y = load_s16(m, kProbeY);
        if (bx.get(kMebLow) < y && y < bx.get(kMebHigh)) {
          hit.set(kHitX, uint32_t(cx + (grp.get(kGroupX0) + grp.get(kGroupX1)) / 2));
          hit.set(kHitY, uint32_t((e.get(kEntryY0) + e.get(kEntryY1)) / 2 + cy));
          hit.set(kHitZ, uint32_t(cz + (grp.get(kGroupZ0) + grp.get(kGroupZ1)) / 2));
          hit.set(kHitHeading, uint32_t(wk.get(kObjHeading)));
          hit.set(kHitCode, e.get(kEntryCode));
          hit.set(kHitParam, uint32_t(e.get(kEntryParam)));
          return 1;
        }
      }
    }
  }
  hit.set(kHitCode, 0);
  hit.set(kHitParam, 0);
  return 0;
}

// The map event step of a work: probes the map under it and acts on the
// event code found (exits, doors, pushes, messages, flag spots); returns
// the code, or 0 when none or when a player is held by a scene.
uint32_t func_80050C2C(module_instance* m, uint32_t w) {
  fn_frame f(m, kHitBytes + 4);
  const uint32_t out = f.local(0);
  clear_bytes(m, out, kHitBytes);
  guest_rec wk{m, w}, hit{m, out};
  if (Map_event_probe(m, w, wk.get(kObjGroundRec), out) == 0) return 0;
  uint32_t p = 0;
  if (wk.get(kObjSlotId) <= kPlayerSlotLast) {
    if (wk.get(kPl00ActionFlags) != 0) return 0;
    p = w;
  }
  const uint32_t c = hit.get(kHitCode);
  if (c < kCodeFirst || c > kCodeLast) return c;
  const uint32_t t = uint32_t(hit.get(kHitParam)) & 0xFF;
  const uint32_t t4 = t & 15;
  const int32_t heading = hit.get(kHitHeading);
  guest_rec req{m, kStageChangeReq};
  auto examined = [&] { return Map_event_examine_test(m, p) != 0; };

  switch (c) {
    case 1: {
      if (p == 0) return 1;
      uint32_t rec = exit_find(m, hit, [](guest_rec) { return true; });
      if (rec != 0) {
        guest_rec r{m, rec};
        req.set(kScrRequest, kScrRequestRoomChange);
        req.set(kScrTargetX, uint32_t(wk.get(kObjPosX) + r.get(kExitTargetX) - int32_t(r.get(kExitKeyX))));
        req.set(kScrTargetY, uint32_t(wk.get(kObjPosY)));
        req.set(kScrTargetZ, uint32_t(wk.get(kObjPosZ) + r.get(kExitTargetZ) - int32_t(r.get(kExitKeyZ))));
        req.set(kScrFacingAfter, uint32_t(wk.get(kObjHeading)));
        req.set(kScrStage, r.get(kExitStage));
        req.set(kScrRoom, r.get(kExitRoom));
        req.set(kScrKeepPlace, 0);
      }
      return 1;
    }
    case 2: case 4: case 5: case 6: {
      if (!examined()) return c;
      uint32_t rec = exit_find(m, hit, [&](guest_rec r) {
        return ((uint32_t(heading) + 512 - uint32_t(r.get(kExitFacing))) & 0xFFF) <= 1024;
      });
      if (rec != 0 && !Exit_lock_test(m, rec) && !Exit_first_event(m, rec)) exit_request(m, guest_rec{m, rec});
      return c;
    }
    case 3: {
      if (!examined()) return c;
      const uint32_t q = uint32_t((heading + 512) / 1024) & 3;
      const int32_t x = wk.get(kObjPosX), z = wk.get(kObjPosZ);
      const int32_t hx = hit.get(kHitX), hz = hit.get(kHitZ);
      const bool on_side = q == 0 ? z >= hz : q == 1 ? x >= hx : q == 2 ? z <= hz : x <= hx;
      uint32_t rec = exit_find(m, hit, [&](guest_rec r) {
        return ((uint32_t(heading) + 512 - uint32_t(r.get(kExitFacing))) & 0x400) == 0 && on_side;
      });
      if (rec == 0 || Exit_lock_test(m, rec)) return c;
      guest_rec r{m, rec};
      if (r.get(kExitLock) >= 0) {
        Sce_flag_on(m, kFlagDoorSeen);
        return c;
      }
      copy_halfwords(m, req.at(kScrPassage), out, 4);
      request_target(m, r);
      req.set(kScrDoorFacing, uint32_t(r.get(kExitFacing)));
      req.set(kScrFades, kDoorFades);
      Obj_work_flag_change(m, kDoorPools, kDoorFlagOp);
      Sce_flag_on(m, kFlagDoorPassage);
      Stage_change_prefetch(m);
      return c;
    }
    case 8: {
      if (!examined()) return c;
      uint32_t rec = exit_find(m, hit, [](guest_rec) { return true; });
      if (rec != 0 && !Exit_lock_test(m, rec)) exit_request(m, guest_rec{m, rec});
      return c;
    }
    case 16:
      if (wk.get(kObjAirborne) == 0 && flag(m, kFlagPushOn)) {
        wk.set(kObjPosX, uint32_t(wk.get(kObjPosX) + kPushStep));
        wk.set(kObjPos16X, uint32_t(wk.get(kObjPos16X)) + (uint32_t(kPushStep) << 16));
      }
      return 16;
    case 44: case 45:
      if (examined()) talk(m, load_u8(m, kMsg44 + t4));
      return c;
    case 47:
      if (examined()) talk(m, load_u8(m, kMsg47 + t4));
      return c;
    case 56:
      if (examined()) talk(m, load_u8(m, kMsg56 + t4));
      return c;
    case 59:
      if (examined()) talk(m, load_u8(m, kMsg59 + t4));
      return c;
    case 68:
      if (examined()) talk(m, load_u8(m, kMsg68 + t4));
      return c;
    case 80:
      if (examined()) {
        if (t != 0) {
          if (load_u8(m, kStageByte) == 14) {
            if (!flag(m, 30)) Sce_flag_on(m, 1544);
          } else if (!flag(m, 39)) {
            Sce_flag_on(m, 1541);
          }
        } else {
          talk(m, 6);
        }
      }
      return 80;
    case 82:
      if (examined()) {
        if (t != 0) {
          if (!flag(m, 73)) talk(m, 17);
        } else if (!flag(m, 68)) {
          talk(m, 12);
        }
      }
      return 82;
    case 83:
      if (examined() && t == 0) {
        if (flag(m, 86)) talk(m, 1);
        else store_u8(m, kVisitTriggerByte, load_u8(m, kVisitTriggerByte) | kVisitTriggerUsed);
      }
      return 83;
    case 84:
      if (examined())
        store_u32(m, kStageVisitFlags, load_u32(m, kStageVisitFlags) | (1u << (uint32_t(hit.get(kHitParam)) & 31)));
      return 84;
    case 86:
      if (examined() && t == 0) talk(m, 28);
      return 86;
    case 96:
      if (examined()) talk_request(m, 0, kTalkWide, 0, load_u8(m, kMsg96 + t4));
      return 96;
    case 97: case 98: case 99: case 100:
      if (examined()) talk_request(m, 0, kTalkWide, 0, (t4 + load_u8(m, kMsgByCode + c)) & 0xFF);
      return c;
    default:
      if (in_sign_codes(c) && examined()) talk(m, (t4 + load_u8(m, kMsgByCode + c)) & 0xFF);
      return c;
  }
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(map_events,
    PORT_FN(0x80050C2C, func_80050C2C),
    PORT_FN(0x800514FC, Map_event_probe),
    PORT_FN(0x80051970, Map_event_examine_test),
    PORT_FN(0x800519E4, Exit_lock_test),
    PORT_FN(0x80051A78, Exit_first_event))
