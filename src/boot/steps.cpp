// The boot executable's display set-up and its steps: the splash picture
// fading in and out, the waits for the request queue, the movie request and
// the caption before LoadExec.
#include "src/boot/boot.h"
#include "src/boot/boot_data.h"
#include "src/boot/imports.h"

namespace boot {
namespace {

constexpr uint32_t kFirstStep = 2;

// Display: two buffers 240 lines high, one at y 0, one at y 256.
constexpr uint32_t kDisplayHeight = 240;
constexpr uint32_t kSecondBufferY = 256;
constexpr uint32_t kOtClearEntries = kOtEntries;

// Splash: a 640 x 256 picture of 8 bits a pixel in VRAM at x 640, drawn as
// 5 groups (one texture page each) of 4 x 4 sprites of 32 x 64 pixels.
constexpr int32_t kSplashPaletteX = 0, kSplashPaletteY = 240, kSplashPaletteW = 256;
constexpr int32_t kSplashPictureX = 640, kSplashPictureY = 0;
constexpr int32_t kSplashPictureW = 320, kSplashPictureH = 256;
constexpr uint32_t kSplashGroups = 5;
constexpr uint32_t kSplashColumns = 4;
constexpr uint32_t kSplashRows = 4;
constexpr uint32_t kSplashSpritesPerGroup = kSplashColumns * kSplashRows;
constexpr int32_t kSplashGroupWidth = 128;
constexpr int32_t kSplashTileW = 32, kSplashTileH = 64;
constexpr uint32_t kSplashClut = 0x3C00;       // palette at x 0, y 240
constexpr uint32_t kSplashTpageFirst = 138;    // 8-bit page at x 640; +1 per 64 pixels

// Splash fade: sub-states, level steps and the hold.
constexpr uint32_t kFadeIn = 0, kFadeHold = 1, kFadeOut = 2;
constexpr uint32_t kLevelStep = 4;
constexpr uint32_t kLevelFull = 128;
constexpr uint32_t kHoldLast = 99;  // held while the counter has not passed it

// Caption: a 144 x 32 picture of 4 bits a pixel in VRAM at x 640, y 256.
constexpr int32_t kCaptionPaletteX = 0, kCaptionPaletteY = 241, kCaptionPaletteW = 16;
constexpr int32_t kCaptionPictureX = 640, kCaptionPictureY = 256;
constexpr int32_t kCaptionPictureW = 36, kCaptionPictureH = 32;
constexpr uint32_t kCaptionGrey = 0x80;
constexpr int32_t kCaptionX = 160, kCaptionY = 200;
constexpr int32_t kCaptionW = 144, kCaptionH = 32;
constexpr uint32_t kCaptionClut = 0x3C40;  // palette at x 0, y 241
constexpr uint32_t kCaptionTpage = 26;     // 4-bit page at x 640, y 256

// Caption sub-states.
constexpr uint32_t kCaptionSetup = 0, kCaptionShown = 1, kCaptionExec = 2;
constexpr uint32_t kExecStack = 0x801FFF00;

// Movie request of the movie step: movie table index, last frame, START or
// CIRCLE to skip.
constexpr uint32_t kIntroMovie = 208;
constexpr uint32_t kIntroLastFrame = 145;
constexpr uint32_t kIntroSkipButtons = 0x2008;

constexpr uint32_t kWaitSetup = 0, kWaitEmpty = 1;

constexpr uint32_t kDisplayModeSteps = 0;
constexpr uint32_t kDrawSyncWait = 0;

// A textured sprite of the given colour, place, texture corner and size.
void set_sprite(module_instance* m, uint32_t sprite, uint32_t grey, int32_t x, int32_t y,
                uint32_t u, uint32_t v, uint32_t clut, int32_t w, int32_t h) {
  guest_rec s{m, sprite};
  s.set(kSprtLen, kSprtWords);
  s.set(kSprtCode, kSprtCodeTextured);
  s.set(kSprtR, grey);
  s.set(kSprtG, grey);
  s.set(kSprtB, grey);
  s.set(kSprtX, uint32_t(x));
  s.set(kSprtY, uint32_t(y));
  s.set(kSprtU, u);
  s.set(kSprtV, v);
  s.set(kSprtClut, clut);
  s.set(kSprtW, uint32_t(w));
  s.set(kSprtH, uint32_t(h));
}

uint32_t ordering_table(module_instance* m) { return load_u32(m, kCurrentEnv) + kEnvOt; }

void next_step(module_instance* m) {
  store_u8(m, kStepState, 0);
  store_u8(m, kStep, load_u8(m, kStep) + 1);
}

// The second half of both waiting steps: on to the next step once every
// request is done.
void wait_for_empty_queue(module_instance* m) {
  if (load_u32(m, kQueueWrite) == kQueue) next_step(m);
}

}  // namespace

// Both buffers' environments for a display mode of the width table: buffer
// 0 draws at y 0 while showing y 256, buffer 1 the reverse; the background
// is cleared to black.
uint32_t Boot_display_setup(module_instance* m, uint32_t mode) {
  fn_frame f(m);
  uint32_t width = load_u16(m, kDisplayWidths + 2 * mode);
  uint32_t env0 = kEnvRecords, env1 = kEnvRecords + kEnvStride;
  boot_import_SetDefDrawEnv(m, env0 + kEnvDraw, 0, 0, width, kDisplayHeight);
  boot_import_SetDefDispEnv(m, env0 + kEnvDisp, 0, kSecondBufferY, width, kDisplayHeight);
  boot_import_SetDefDrawEnv(m, env1 + kEnvDraw, 0, kSecondBufferY, width, kDisplayHeight);
  boot_import_SetDefDispEnv(m, env1 + kEnvDisp, 0, 0, width, kDisplayHeight);
  for (uint32_t buffer = 0; buffer < 2; ++buffer) {
    uint32_t env = kEnvRecords + kEnvStride * buffer;
    boot_import_clear_otag(m, env + kEnvOt, kOtClearEntries);
    guest_rec draw{m, env + kEnvDraw};
    draw.set(kDrawIsbg, 1);
    draw.set(kDrawR0, 0);
    draw.set(kDrawG0, 0);
    draw.set(kDrawB0, 0);
    draw.set(kDrawDtd, 0);
    draw.set(kDrawDfe, 0);
    guest_rec{m, env + kEnvDisp}.set(kDispScreenY, 0);
  }
  return 0;
}

// Loads the splash palette and picture and builds its sprites and draw
// modes in both buffers; the splash step starts.
uint32_t Boot_splash_setup(module_instance* m) {
  fn_frame f(m, kRectBytes);
  store_u8(m, kStep, kFirstStep);
  store_u8(m, kStepState, 0);
  store_u8(m, kSplashLevel, 0);
  store_u8(m, kSplashHold, 0);

  uint32_t rect = f.local(0);
  set_rect(m, rect, kSplashPaletteX, kSplashPaletteY, kSplashPaletteW, 1);
  boot_import_LoadImage(m, rect, kSplashPalette);
  set_rect(m, rect, kSplashPictureX, kSplashPictureY, kSplashPictureW, kSplashPictureH);
  boot_import_LoadImage(m, rect, kSplashPicture);

  for (uint32_t buffer = 0; buffer < 2; ++buffer) {
    uint32_t sprites = kSplashSprites + kSplashSpritesStride * buffer;
    uint32_t modes = kSplashModes + kSplashModesStride * buffer;
    for (uint32_t i = 0; i < kSplashGroups; ++i) {
      for (uint32_t r = 0; r < kSplashRows; ++r) {
        for (uint32_t j = 0; j < kSplashColumns; ++j) {
          uint32_t n = kSplashSpritesPerGroup * i + kSplashColumns * r + j;
          set_sprite(m, sprites + kSprtBytes * n, 0,
                     kSplashGroupWidth * int32_t(i) + kSplashTileW * int32_t(j),
                     kSplashTileH * int32_t(r), uint32_t(kSplashTileW) * j,
                     uint32_t(kSplashTileH) * r, kSplashClut, kSplashTileW, kSplashTileH);
        }
      }
      boot_import_SetDrawMode(m, modes + kModeBytes * i, 0, 0, kSplashTpageFirst + i, 0);
    }
  }
  return 0;
}

// One frame of the splash: the level rises by 4 to 128, holds for 100
// frames, falls by 4 to 0, then the next step; the sprites of the buffer
// being built get the level as their colour and go into the ordering table,
// each group after its draw mode.
uint32_t Boot_splash_fade(module_instance* m) {
  fn_frame f(m);
  uint32_t state = load_u8(m, kStepState);
  uint32_t level = load_u8(m, kSplashLevel);
  switch (state) {
    case kFadeIn:
      level += kLevelStep;
      if (level >= kLevelFull) {
        level = kLevelFull;
        store_u8(m, kStepState, kFadeHold);
      }
      break;
    case kFadeHold: {
      level = kLevelFull;
      uint32_t held = load_u8(m, kSplashHold) + 1;
      if (held > kHoldLast) {
        held = 0;
        store_u8(m, kStepState, kFadeOut);
      }
      store_u8(m, kSplashHold, held);
      break;
    }
    case kFadeOut:
      if (level < kLevelStep) {
        level = 0;
        next_step(m);
      } else {
        level -= kLevelStep;
      }
      break;
    default:
      break;
  }
  store_u8(m, kSplashLevel, level);

  uint32_t buffer = load_u8(m, kBufferIndex);
  uint32_t sprites = kSplashSprites + kSplashSpritesStride * buffer;
  uint32_t modes = kSplashModes + kSplashModesStride * buffer;
  uint32_t ot = ordering_table(m);
  for (uint32_t i = 0; i < kSplashGroups; ++i) {
    for (uint32_t k = 0; k < kSplashSpritesPerGroup; ++k) {
      guest_rec s{m, sprites + kSprtBytes * (kSplashSpritesPerGroup * i + k)};
      s.set(kSprtR, level);
      s.set(kSprtG, level);
      s.set(kSprtB, level);
      add_prim(m, ot, s.addr);
    }
    add_prim(m, ot, modes + kModeBytes * i);
  }
  return 0;
}

// Sets the steps' display up, then waits until the request queue is empty.
uint32_t Boot_step_wait_queue(module_instance* m) {
  fn_frame f(m);
  switch (load_u8(m, kStepState)) {
    case kWaitSetup:
      Boot_display_setup(m, kDisplayModeSteps);
      store_u8(m, kStepState, kWaitEmpty);
      break;
    case kWaitEmpty:
      wait_for_empty_queue(m);
      break;
    default:
      break;
  }
  return 0;
}

// Queues the intro movie and waits until it has played.
uint32_t Boot_step_movie(module_instance* m) {
  fn_frame f(m);
  switch (load_u8(m, kStepState)) {
    case kWaitSetup:
      Boot_display_setup(m, kDisplayModeSteps);
      Boot_request_push(m, kIntroMovie, kIntroLastFrame, kIntroSkipButtons);
      store_u8(m, kStepState, kWaitEmpty);
      break;
    case kWaitEmpty:
      wait_for_empty_queue(m);
      break;
    default:
      break;
  }
  return 0;
}

// Shows the caption for two frames, then stops sound and pads and hands
// over to the main executable.
uint32_t Boot_step_exec(module_instance* m) {
  fn_frame f(m, kRectBytes);
  switch (load_u8(m, kStepState)) {
    case kCaptionSetup: {
      Boot_display_setup(m, kDisplayModeSteps);
      uint32_t rect = f.local(0);
      set_rect(m, rect, kCaptionPaletteX, kCaptionPaletteY, kCaptionPaletteW, 1);
      boot_import_LoadImage(m, rect, kCaptionPalette);
      set_rect(m, rect, kCaptionPictureX, kCaptionPictureY, kCaptionPictureW, kCaptionPictureH);
      boot_import_LoadImage(m, rect, kCaptionPicture);
      for (uint32_t buffer = 0; buffer < 2; ++buffer) {
        set_sprite(m, kCaptionSprites + kSprtBytes * buffer, kCaptionGrey, kCaptionX, kCaptionY,
                   0, 0, kCaptionClut, kCaptionW, kCaptionH);
        boot_import_SetDrawMode(m, kCaptionModes + kModeBytes * buffer, 0, 0, kCaptionTpage, 0);
      }
      store_u8(m, kStepState, kCaptionShown);
      break;
    }
    case kCaptionShown:
      store_u8(m, kStepState, kCaptionExec);
      break;
    case kCaptionExec:
      boot_import_DrawSync(m, kDrawSyncWait);
      boot_import_sound_stop(m);
      boot_import_pad_stop(m);
      boot_import_nop(m);
      LoadExec(m, kExecPath, kExecStack, 0);
      return 0;
    default:
      return 0;
  }
  uint32_t buffer = load_u8(m, kBufferIndex);
  uint32_t ot = ordering_table(m);
  add_prim(m, ot, kCaptionSprites + kSprtBytes * buffer);
  add_prim(m, ot, kCaptionModes + kModeBytes * buffer);
  return 0;
}

}  // namespace boot

using namespace boot;

PORT_GAME_FILE(steps,
    PORT_FN(kAddrSplashFade, Boot_splash_fade),
    PORT_FN(kAddrStepWaitQueue, Boot_step_wait_queue),
    PORT_FN(kAddrStepMovie, Boot_step_movie),
    PORT_FN(kAddrStepExec, Boot_step_exec))
