// Screen logos: up to four 2D pictures laid over the game screen, each a
// list of textured sprites drawn every frame by the routine its kind
// names. A logo set with holding stops the world's objects while it shows.
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/obj_exec.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"

namespace kapu {
namespace {

// The record (kGameLogos + 12 n): active and hold in moji.h, then:
constexpr uint32_t kGameLogoCount = 4;
constexpr port::field<int8_t> kLogoRoutine{2};
constexpr port::field<uint8_t> kLogoTpage{4};
constexpr port::field<uint8_t> kLogoOtSlot{5};
constexpr port::field<uint32_t> kLogoSprites{8};
inline uint32_t logo(uint32_t n) { return kGameLogos + kGameLogoSize * n; }

// The kinds (disc data): routine, texture page and sprite list per kind.
constexpr uint32_t kLogoKinds = 0x8008ECDC;
constexpr uint32_t kLogoKindSize = 8;
constexpr port::field<uint8_t> kKindRoutine{0};
constexpr port::field<uint8_t> kKindTpage{2};
constexpr port::field<uint32_t> kKindSprites{4};
constexpr uint32_t kLogoRoutines = 0x8008DD64;

// The packed word of Game_logo_set.
constexpr uint32_t kSetKindMask = 0xFF;
constexpr uint32_t kSetOtShift = 16;
constexpr uint32_t kSetNoHold = 0x80000000;

// Stopping the world: every pool, the players and the backdrops, run bit
// toggled.
constexpr uint32_t kAllPools = 0x3FF;
constexpr uint32_t kToggleRun = 1;

// A sprite list entry.
constexpr uint32_t kSpriteEntryBytes = 16;
constexpr port::field<uint8_t> kSpKind{1};
constexpr port::field<uint32_t> kSpXY{4};
constexpr port::field<uint32_t> kSpTex{8};
constexpr port::field<uint32_t> kSpSize{12};
constexpr port::field<int16_t> kSpNextHead{16};  // the next entry's first halfword
constexpr uint32_t kSpriteBlinkFrame = 1, kSpriteBlinkPlayTime = 2,
                   kSpriteLifeWidth = 3;

// Packets: the draw mode, then one free-size textured rectangle per sprite.
constexpr uint32_t kPacketBytes = 20;
constexpr uint32_t kModeWords = 2;
constexpr uint32_t kSpriteWords = 4;
constexpr uint32_t kDrawModeCode = 0xE1000000;
constexpr uint32_t kSpriteCode = 0x64808080;
// The draw-mode packet's two command words.
constexpr port::field<uint32_t> kModeCommand{4};
constexpr port::field<uint32_t> kModeSecond{8};
// A sprite packet: its command (code and colour), x and y, u, v and CLUT,
// width and height.
constexpr port::field<uint32_t> kPkCommand{4};
constexpr port::field<uint32_t> kPkXY{8};
constexpr port::field<uint32_t> kPkUvClut{12};
constexpr port::field<uint32_t> kPkSize{16};
constexpr port::field<int16_t> kPkWidth{kPkSize.offset};
constexpr port::field<uint8_t> kPkU{kPkUvClut.offset};

constexpr uint32_t kBlinkFrameBit = 0x10;
constexpr uint32_t kBlinkPlayFrames = 15;
constexpr int32_t kWidenFromLife = 81;
constexpr int32_t kWidenBase = 65;
constexpr int32_t kWidenPerUnit = 5;

void tag(module_instance* m, uint32_t p, uint32_t words, uint32_t next) {
  store_u32(m, p, (words << 24) | (next & kTagLinkMask));
}

}  // namespace

// Frees all four logo records (the objects are left as they are).
uint32_t Game_logo_clear_all(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kGameLogoCount * kGameLogoSize; ++i) store_u8(m, kGameLogos + i, 0);
  return 0;
}

// Takes logo n down (a negative n: all of them); a logo that held the
// world lets every object run again.
uint32_t Game_logo_kill(module_instance* m, int32_t n) {
  fn_frame f(m);
  if (n < 0) {
    Obj_work_run_all(m);
    Game_logo_clear_all(m);
    return 0;
  }
  guest_rec r{m, logo(uint32_t(n))};
  r.set(kLogoActive, 0);
  if (r.get(kLogoHold)) Obj_work_run_all(m);
  return 0;
}

// Puts logo n up: kind in bits 0-7 of `packed`, ordering-table entry in
// bits 16-23; unless bit 31 is set it holds the world (every object's run
// bit is toggled).
uint32_t Game_logo_set(module_instance* m, uint32_t n, uint32_t packed) {
  fn_frame f(m);
  guest_rec r{m, logo(n)};
  r.set(kLogoActive, 1);
  r.set(kLogoOtSlot, packed >> kSetOtShift);
  guest_rec kind{m, kLogoKinds + kLogoKindSize * (packed & kSetKindMask)};
  r.set(kLogoTpage, kind.get(kKindTpage));
  r.set(kLogoRoutine, kind.get(kKindRoutine));
  r.set(kLogoSprites, kind.get(kKindSprites));
  if (packed & kSetNoHold) {
    r.set(kLogoHold, 0);
    return 0;
  }
  r.set(kLogoHold, 1);
  // QUIRK: holds are not counted; a second holding logo toggles the run
  // bits back on.
  Obj_work_flag_change(m, kAllPools, kToggleRun);
  return 0;
}

// Once per frame: each active logo's routine draws it (not while drawing
// is off).
uint32_t Game_logo_draw(module_instance* m) {
  fn_frame f(m);
  if (load_u32(m, kDrawOff) != 0) return 0;
  for (uint32_t n = 0; n < kGameLogoCount; ++n) {
    guest_rec r{m, logo(n)};
    if (!r.get(kLogoActive)) continue;
    call_address(m, load_u32(m, kLogoRoutines + 4 * uint32_t(r.get(kLogoRoutine))), r.addr);
  }
  return 0;
}

// Logo routine: the record's sprite list as textured rectangles behind one
// draw-mode packet, put in front of its ordering-table entry. Blinking
// sprites are left out in their off frames; a sprite of kind 3 widens with
// the player's maximum life.
uint32_t Game_logo_sprites_draw(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec r{m, record};
  uint32_t p = load_u32(m, kPrimNext);
  tag(m, p, kModeWords, p + kPacketBytes);
  guest_rec mode{m, p};
  mode.set(kModeCommand, kDrawModeCode | r.get(kLogoTpage));
  mode.set(kModeSecond, 0);

  uint32_t q = p + kPacketBytes;
  uint32_t e = r.get(kLogoSprites);
  for (;;) {
    guest_rec s{m, e}, pk{m, q};
    tag(m, q, kSpriteWords, q + kPacketBytes);
    pk.set(kPkCommand, kSpriteCode);
    pk.set(kPkXY, s.get(kSpXY));
    pk.set(kPkUvClut, s.get(kSpTex));
    pk.set(kPkSize, s.get(kSpSize));
    bool keep = true;
    switch (s.get(kSpKind)) {
      case kSpriteBlinkFrame:
        keep = !(load_u16(m, kFrameCounter) & kBlinkFrameBit);
        break;
      case kSpriteBlinkPlayTime:
        keep = (load_u32(m, kPlayTime) / kBlinkPlayFrames) % 2 == 0;
        break;
      case kSpriteLifeWidth: {
        int32_t max = load_s16(m, kPl0MaxLife);
        if (max >= kWidenFromLife) {
          int32_t j = int32_t((uint32_t(max - kWidenBase) & 0xFFFF) / 16) * kWidenPerUnit;
          pk.set(kPkWidth, pk.get(kPkWidth) + j);
          pk.set(kPkU, pk.get(kPkU) - uint32_t(j));
        }
        break;
      }
      default:
        break;
    }
    if (keep) q += kPacketBytes;
    if (s.get(kSpNextHead) < 0) break;
    e += kSpriteEntryBytes;
  }

  uint32_t entry = ot_entry(m, r.get(kLogoOtSlot));
  uint32_t last = q - kPacketBytes;
  uint32_t link = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (link & kTagLinkMask));
  store_u32(m, entry, (link & kTagLenMask) | (p & kTagLinkMask));
  store_u32(m, kPrimNext, q);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(game_logo,
    PORT_FN(0x80063EF0, Game_logo_clear_all),
    PORT_FN(0x80063F28, Game_logo_kill),
    PORT_FN(0x80063FC0, Game_logo_set),
    PORT_FN(0x80064060, Game_logo_draw),
    PORT_FN(0x800640F0, Game_logo_sprites_draw))
