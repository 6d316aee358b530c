// The animated sprite (Fx_anim_sprite_main's class): a blue-tinted
// semi-transparent sprite that steps through a list of texture cells, each
// shown for its own number of frames, until a cell whose duration is the
// end mark 128. Subtype 0 has its own list; any other subtype uses the
// second list and grows by 8 at every new cell.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace kapu {
namespace {

constexpr uint8_t kVisibleTurned = kFxVisible | kFxSpriteTurned;

constexpr uint32_t kStateTable = 0x8008A76C;

constexpr uint32_t kTexture = 0x3D48002C;  // page 0x002C, CLUT 0x3D48
constexpr uint32_t kColour = 0x2EC06060;
constexpr int32_t kStartSize = 32;
constexpr int32_t kGrowPerCell = 8;
// Set to 128 as a halfword, which clears the cell number too.
constexpr port::field<int16_t> kMarker{kFxParam0.offset};
constexpr int32_t kMarkerValue = 128;
constexpr port::field<uint8_t> kCellNumber = kFxParam1;
constexpr port::field<uint8_t> kCellTimer = kFxParam2;
constexpr uint32_t kEndMark = 128;
constexpr uint32_t kReleaseState = 2;

// Cell lists (executable data): 6-byte records of u, v and duration.
constexpr uint32_t kCellsSubtype0 = 0x8008A730;
constexpr uint32_t kCellsOther = 0x8008A748;
constexpr uint32_t kCellBytes = 6;
constexpr port::field<uint8_t> kCellU{0};
constexpr port::field<uint8_t> kCellV{2};
constexpr port::field<uint8_t> kCellDuration{4};

// Shows cell `n` of the work's list and starts its timer.
void load_cell(module_instance* m, uint32_t work, uint32_t n) {
  guest_rec w{m, work};
  const uint32_t list = w.get(kObjSubtype) == 0 ? kCellsSubtype0 : kCellsOther;
  // QUIRK: the list is read without a bound; the data ends each with the mark.
  guest_rec cell{m, list + kCellBytes * n};
  w.set(kCellTimer, cell.get(kCellDuration));
  w.set(kFxSprU, cell.get(kCellU));
  w.set(kFxSprV, cell.get(kCellV));
}

}  // namespace

// Class routine of the animated sprite: runs its state's routine.
uint32_t Fx_anim_sprite_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return fx_class_run(m, work, kObjState, kStateTable);
}

// State 0: texture, colour and size; visible and turned by the angle the
// spawner left; the first cell of the subtype's list (its duration is not
// tested for the end mark).
uint32_t Fx_anim_sprite_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFxSprTexture, kTexture);
  w.set(kFxSprColour, kColour);
  w.set(kFxSprHalfSize, kStartSize);
  w.set(kMarker, kMarkerValue);
  w.set(kObjFlags, w.get(kObjFlags) | kVisibleTurned);
  load_cell(m, work, 0);
  w.set(kFxTimer, 0);  // not read by this class
  w.set(kObjState, 1);
  return 0;
}

// State 1: counts the cell's time down and shows the next cell (larger for
// a non-zero subtype); the end mark in the timer ends the animation.
uint32_t Fx_anim_sprite_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t d = w.get(kCellTimer);
  w.set(kCellTimer, d - 1);
  if (d == 1) {
    if (w.get(kObjSubtype) != 0) w.set(kFxSprHalfSize, w.get(kFxSprHalfSize) + kGrowPerCell);
    w.set(kCellNumber, w.get(kCellNumber) + 1);
    load_cell(m, work, w.get(kCellNumber));
  }
  if (w.get(kCellTimer) == kEndMark) w.set(kObjState, kReleaseState);
  return 0;
}

// State 2: releases the work.
uint32_t Fx_anim_sprite_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_anim_sprite,
    PORT_FN(0x80048354, Fx_anim_sprite_main),
    PORT_FN(0x80048390, Fx_anim_sprite_init),
    PORT_FN(0x80048484, Fx_anim_sprite_step),
    PORT_FN(0x800485C4, Fx_anim_sprite_release))
