// The large foe's launches from its back bay: it turns its back to the
// player, opens the bay, sends out the minion or a scatter of four
// seekers, waits and closes the bay. While the bay is open the body can be
// hit and the weak spot cannot fall.
#include <cstdlib>
#include <initializer_list>

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_boss.h"
#include "src/q5_st0a/st0a_launches.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;

constexpr field<int16_t> kTurnStep{1198};

constexpr uint32_t kAnimStand = 0;
constexpr int16_t kTurnFrames = 15, kOpenFrames = 11, kSendWait = 10, kCloseFrames = 11;
constexpr int16_t kShortWait = 45, kLongWait = 105, kSettle = 15;
constexpr uint32_t kFindTurn = 512;
constexpr uint32_t kSoundOpen = 247, kSoundClose = 248;
constexpr uint32_t kLaunchEnd = 0xDFFE;

// The minion: class 0, routine 6 of the 960-byte table, sent from 208
// units along the heading and 738 up, facing back.
constexpr uint32_t kMinionRoutine = 6;
constexpr uint32_t kMinionLink = 1;
constexpr field<uint8_t> kLauncherSlot{12};
constexpr uint32_t kPlaceBytes = 24;  // +20 .. +43
constexpr uint32_t kAhead = 3328;
constexpr int32_t kMinionUp = -11808;
// The seekers: class 3 of the 268-byte table, from the body's centre (800
// up), in directions behind the foe.
constexpr uint32_t kSeekers = 4;
constexpr uint32_t kSeekerClass = 3;
constexpr int32_t kSeekerUp = -12800;
constexpr uint32_t kSpread = 0x3FF, kBehind = 1536;

// The bay's polygons: a 12-byte polygon entry and two 8-byte entries in
// each of the models 0, 1 and 2.
constexpr uint32_t kBayModels = 3;
constexpr uint32_t kBayPoly = 0x010E01, kBayEdgeA = 0x010E04, kBayEdgeB = 0x010E05;
constexpr field<uint32_t> kBayPolyEntry{kBossBayPolys};
constexpr field<uint32_t> kBayEdgeAEntry{kBossBayPolys + 4};
constexpr field<uint32_t> kBayEdgeBEntry{kBossBayPolys + 8};
constexpr int32_t kEdgeStep = 88;
constexpr int32_t kPolyStep = 4;

enum class launch { minion, scatter };

bool count_ends(guest_rec& w) {
  const int32_t t = w.get(kBossTimer) - 1;
  w.set(kBossTimer, uint32_t(t));
  return int16_t(t) < 0;
}

void set_flags(guest_rec& w, uint32_t bits) { w.set(kBossFlags, w.get(kBossFlags) | bits); }

uint32_t turn_from_player(module_instance* m, const guest_rec& w, uint32_t step) {
  return func_80031BEC(m, kapu::kPl0Pos, w.at(kObjPos), uint32_t(w.get(kObjHeading)), step);
}

// MENDED: with the 960-byte pool full the console's launch waited in its
// fourth step for a minion that never came, leaving the foe stuck; here the
// foe goes on as if the minion had come back
// (St0aBayTest.AFullPoolSendsNoMinionAndTheLaunchStillEnds).
void send_minion(module_instance* m, guest_rec& w) {
  const uint32_t n = func_80031418(m);
  if (n == 0) {
    w.set(kBossLink, w.get(kBossLink) | kLinkReady);
    return;
  }
  guest_rec s{m, n};
  s.set(kapu::kObjRoutine, kMinionRoutine);
  s.set(kapu::kObjFlags, 1);
  s.set(kapu::kObjClassSubtype, 0);
  s.set(kBossLink, kMinionLink);
  s.set(kLauncherSlot, w.get(kapu::kObjSlotId));
  for (uint32_t i = 0; i < kPlaceBytes; i += 4)
    store_u32(m, n + kObjPos + i, load_u32(m, w.at(kObjPos) + i));
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  func_8002FFC4(m, n + kObjPos, n + kapu::kObjPos16, heading, kAhead, uint32_t(kMinionUp), 0);
  s.set(kObjHeading, (heading & 0xFFF) ^ 0x800);
}

// Ruling: the works that find no slot are left out, the others sent.
void send_scatter(module_instance* m, guest_rec& w) {
  for (uint32_t i = 0; i < kSeekers; ++i) {
    const uint32_t n = func_80031518(m);
    if (n == 0) continue;
    copy8(m, w.at(kObjPos), w.at(kBossWorkPoint));
    guest_rec p{m, w.at(kBossWorkPoint16)};
    p.set(kapu::kVecX, uint32_t(w.get(kapu::kObjPosX)) << 16);
    p.set(kapu::kVecY, uint32_t(w.get(kapu::kObjPosY)) << 16);
    p.set(kapu::kVecZ, uint32_t(w.get(kapu::kObjPosZ)) << 16);
    const uint32_t heading = uint32_t(w.get(kObjHeading));
    func_8002FFC4(m, w.at(kBossWorkPoint), w.at(kBossWorkPoint16), heading, kAhead,
                  uint32_t(kSeekerUp), 0);
    guest_rec s{m, n};
    s.set(kapu::kObjClass, kSeekerClass);
    s.set(kapu::kObjFlags, 1);
    copy8(m, w.at(kBossWorkPoint), n + kObjPos);
    s.set(kObjHeading, (rand(m) & kSpread) + uint32_t(w.get(kObjHeading)) + kBehind);
  }
}

uint32_t launch_step(module_instance* m, uint32_t work, launch kind) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kBossSubState)) {
    case 0: {
      w.set(kBossSubState, 1);
      w.set(kapu::kObjAnimNumber, kAnimStand);
      w.set(kBossTimer, uint32_t(kTurnFrames));
      const int32_t t = int32_t(turn_from_player(m, w, kFindTurn));
      set_flags(w, kBfWeakFloor);
      w.set(kTurnStep, uint32_t(std::abs(t) >> 4));
      break;
    }
    case 1: {
      const bool ended = count_ends(w);
      if (boss_targeted(m, work)) {
        w.set(kBossTimer, uint32_t(kOpenFrames));
        w.set(kBossSubState, 2);
        set_flags(w, kBfBayOpen);
        Sound_call2(m, kSoundOpen, work + kObjPos);
        break;
      }
      if (ended) {
        w.set(kBossTimer, uint32_t(kOpenFrames));
        w.set(kBossSubState, 2);
        set_flags(w, kBfBayOpen);
      }
      const uint32_t t = turn_from_player(m, w, uint32_t(w.get(kTurnStep)));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & 0xFFF);
      w.set(kBossTurn, (uint32_t(w.get(kBossTurn)) - t) & 0xFFF);
      break;
    }
    case 2:
      if (count_ends(w)) {
        w.set(kBossTimer, uint32_t(kSendWait));
        w.set(kBossSubState, 3);
      }
      Foe_boss_bay_step(m, work, 0);
      break;
    case 3:
      if (!count_ends(w)) break;
      if (kind == launch::minion)
        send_minion(m, w);
      else
        send_scatter(m, w);
      w.set(kBossSubState, 4);
      w.set(kBossTimer, uint32_t(port::load_u8(m, kPl0Riding) != 0 ? kShortWait : kLongWait));
      break;
    case 4:
      if (kind == launch::minion && (w.get(kBossLink) & kLinkReady) == 0) break;
      if (count_ends(w)) {
        w.set(kBossTimer, uint32_t(kCloseFrames));
        w.set(kBossSubState, 5);
        Sound_call2(m, kSoundClose, work + kObjPos);
      }
      break;
    case 5:
      if (count_ends(w)) {
        w.set(kBossSubState, 6);
        w.set(kBossTimer, uint32_t(kSettle));
        w.set(kBossFlags, w.get(kBossFlags) & ~kBfBayOpen);
        if (kind == launch::minion) w.set(kBossLink, w.get(kBossLink) & ~kLinkReady);
      }
      Foe_boss_bay_step(m, work, 1);
      break;
    case 6:
      if (count_ends(w)) w.set(kBossFlags, (w.get(kBossFlags) & kLaunchEnd) | kBfRequest);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// The boss sends out one minion that stays linked to it.
uint32_t Foe_boss_launch_minion(module_instance* m, uint32_t work) {
  return launch_step(m, work, launch::minion);
}

// The boss scatters four flyers behind it in random directions.
uint32_t Foe_boss_launch_scatter(module_instance* m, uint32_t work) {
  return launch_step(m, work, launch::scatter);
}

// The launch bay opens (0) or closes (1) by one step.
uint32_t Foe_boss_bay_step(module_instance* m, uint32_t work, uint32_t dir) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t e = dir == 1 ? kEdgeStep : -kEdgeStep;
  const int32_t u = dir == 1 ? -kPolyStep : kPolyStep;
  const uint32_t resource = w.get(kapu::kObjModel);
  for (uint32_t k = 0; k < kBayModels; ++k) {
    w.set(kBayPolyEntry, func_8002D22C(m, resource, k << 24 | kBayPoly));
    w.set(kBayEdgeAEntry, func_8002D2DC(m, resource, k << 24 | kBayEdgeA));
    w.set(kBayEdgeBEntry, func_8002D2DC(m, resource, k << 24 | kBayEdgeB));
    for (const uint32_t entry : {w.get(kBayEdgeAEntry), w.get(kBayEdgeBEntry)})
      port::store_u16(m, entry + 2, port::load_u16(m, entry + 2) + uint32_t(e));
    const uint32_t poly = w.get(kBayPolyEntry);
    store_u8(m, poly + 5, port::load_u8(m, poly + 5) + uint32_t(u));
    store_u8(m, poly + 7, port::load_u8(m, poly + 7) + uint32_t(u));
  }
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_boss_launch,
    PORT_FN(0x8010D2F4, Foe_boss_launch_minion),
    PORT_FN(0x8010D6C0, Foe_boss_launch_scatter),
    PORT_FN(0x8010E9C8, Foe_boss_bay_step))
