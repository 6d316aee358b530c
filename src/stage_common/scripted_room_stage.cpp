#include "src/stage_common/scripted_room_stage.h"

#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/scene_steps.h"

namespace stage_common {

using port::load_u8;
using port::store_u16;

namespace {

// The stage's data: the room routines by room, the drifting model's spawn
// record, the event camera's path list, event 71's script and the model's
// behaviours.
constexpr uint32_t kRoomRoutines = 0x80100F08;
constexpr uint32_t kDriftSpawn = 0x80100F1C;
constexpr uint32_t kCameraPaths = 0x80100F30;
constexpr uint32_t kScript = 0x80100F7C;
constexpr uint32_t kDriftBehaviours = 0x80100F8C;

// The room routine's steps.
constexpr uint8_t kRoomFadeIn = 0, kRoomStartEvent = 1, kRoomIdle = 2;
constexpr uint32_t kFadeRoomIn = 8;
constexpr uint32_t kEvent71 = 71;

// Event 71's steps, its CD read and its fades.
constexpr field<uint8_t> kEvStep{4};
constexpr field<uint8_t> kEvSlideDone{6};
enum event_step : uint8_t {
  kHold = 0,
  kSoundFile = 1,
  kCdWait = 2,
  kCountdown = 3,
  kSetUp = 4,
  kPlay = 5,
  kLeave = 10,
};
constexpr uint32_t kSoundFileId = 0x2000001E;
constexpr int32_t kCountdownFrames = 5;
constexpr uint32_t kFadeIn = 2;
constexpr uint32_t kFadeOut = 10;
// The leave: every work but the event works released, CD command 2, the
// player given back, the follow camera, the game task back at the loop.
constexpr uint32_t kReleaseKinds = 0x56, kReleaseFlags = 0x80;
constexpr uint32_t kCdMode = 0, kCdCommand = 1, kCdArg = 0;
constexpr uint8_t kCameraFollow = 1;
constexpr uint8_t kKeepModeBit = 0x80;

// The background records the backdrop step moves: 56 bytes each.
constexpr uint32_t kBg1 = kapu::kBgModelRecs + kapu::kBgModelBytes;
constexpr uint32_t kBg2 = kBg1 + kapu::kBgModelBytes;
constexpr int16_t kBg0StartX = 130;
constexpr int16_t kBg1Step = 16, kBg2Step = 56;
constexpr int32_t kBgShowFrame = 2200;
constexpr int32_t kBgSlideDivider = 3;
constexpr int16_t kBgSlideEnd = -11;
constexpr uint8_t kDriftBehaviourMove = 1;

// The drifting model.
constexpr int16_t kDriftHeading = 1024;
constexpr int16_t kDriftScale = 32;
constexpr uint16_t kDriftColour = 0x4210;
constexpr field<int8_t> kDriftCountX{12};
constexpr field<int8_t> kDriftCountY{13};
constexpr int8_t kDriftFramesX = 4, kDriftFramesY = 5, kDriftFramesGone = 30;
constexpr int16_t kDriftLowY = 220;
constexpr int16_t kDriftLeftX = -290;
enum drift_step : uint8_t { kDriftStart, kDriftDown, kDriftLeft, kDriftWait };

// The band (an event work): frame divider and the picture row on its top
// line; its lines.
constexpr field<uint8_t> kBandDivider{11};
constexpr field<int16_t> kBandRow{26};
constexpr int16_t kBandFirstRow = -190;
constexpr uint8_t kBandFrames = 3;
constexpr int32_t kBandRows = 1024;
constexpr uint32_t kBandTop = 32;
constexpr uint32_t kBandEdgeLines = 16;
constexpr uint32_t kBandBodyTop = 48, kBandBodyEnd = 192;
constexpr uint32_t kBandBottomEdge = 192;
constexpr uint32_t kBandBottomRow = 160;  // the bottom edge's first row below the top line
constexpr uint32_t kBandBlend = 0x02000000;
constexpr uint32_t kBandFull = 0x02808080;
constexpr uint32_t kBandColourStep = 0x080808;

// One band line: a textured quad one pixel high.
constexpr uint32_t kLineBytes = 40;
constexpr uint32_t kLineWords = 9;
constexpr uint32_t kLineCommand = 0x2C000000;
constexpr int16_t kLineLeft = 32, kLineRight = 287;
constexpr uint8_t kLineU0 = 0, kLineU1 = 255;
constexpr uint16_t kLineClut = 0x7C00;
constexpr uint16_t kLinePage0 = 53;
constexpr uint32_t kLineOtEntry = 120;  // drawn after the world's table
constexpr uint32_t kLastRow = 1023;

// Each frame of the script's play: the current record's step, the camera
// path, the timers; at the leave, once no fade runs, the stage's works and
// the player are let go and the game task starts its loop again (the
// restart ends this call for good on the console).
void play(module_instance* m, guest_rec& e, uint32_t ev) {
  Event_step_call(m, ev);
  func_8001EC0C(m);
  func_8001F070(m);
  if (e.get(kEvStep) != kLeave || !fade_idle(m)) return;
  Obj_work_flag_change(m, kReleaseKinds, kReleaseFlags);
  func_8001D494(m, kCdMode, kCdCommand, kCdArg);
  func_80042314(m, kapu::kPl00Work);
  guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, kCameraFollow);
  func_80039820(m);
  store_u8(m, kapu::kPlInitKeep, uint8_t(load_u8(m, kapu::kPlInitKeep) & ~kKeepModeBit));
  e.set(kapu::kEvActive, 0);
  guest_rec mode{m, kapu::kGameMode};
  mode.set(kapu::kModeNumber, uint8_t(mode.get(kapu::kModeNumber) + 1));
  mode.set(kapu::kModeStep, 0);
  func_80012F78(m, kapu::kGameLoopEntry);
}

// Counts a signed byte down; true when it has run out (0 or less).
bool runs_out(guest_rec& w, field<int8_t> counter) {
  const int8_t left = int8_t(w.get(counter) - 1);
  w.set(counter, left);
  return left <= 0;
}

// One unit left every 4 frames; true on the frame it steps.
bool drift_left(guest_rec& w) {
  if (!runs_out(w, kDriftCountX)) return false;
  w.set(kDriftCountX, kDriftFramesX);
  w.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) - 1));
  return true;
}

}  // namespace

bool cast_work_alive(module_instance* m, uint32_t work) {
  return work != 0 && load_u8(m, work) != 0;
}

// The stage's frame routine while no event runs: the current room's
// routine with the room work.
uint32_t Scripted_room_hook(module_instance* m) {
  fn_frame f(m);
  const int32_t room = load_s8(m, kapu::kRoomByte);
  call_address(m, load_u32(m, kRoomRoutines + 4 * uint32_t(room)), kapu::kRoomHookWork);
  return 0;
}

// Room 0's routine: the fade-in, then event 71 once it has finished.
uint32_t Scripted_room_event_start(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) == kRoomFadeIn) {
    func_80017C30(m, kFadeRoomIn);
    w.set(kapu::kRoomHookStep, kRoomStartEvent);
  }
  if (w.get(kapu::kRoomHookStep) == kRoomStartEvent && fade_idle(m)) {
    func_8001DDE4(m, kEvent71);
    store_u8(m, kapu::kEnvHold, 0);
    w.set(kapu::kRoomHookStep, kRoomIdle);
  }
  return 0;
}

// The script's step: on the record's first frame the backdrop is set up and
// the drifting model starts moving; background 0 shows at frame 2200 and
// then slides one unit left every 3 frames until x -11.
uint32_t Scripted_backdrop_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kapu::kEvStepCount);
  guest_rec bg0{m, kapu::kBgModelRecs}, bg1{m, kBg1}, bg2{m, kBg2};
  if (t == 0) {
    bg0.set(kapu::kBgPixelX, kBg0StartX);
    bg0.set(kapu::kBgSwitches, uint8_t(bg0.get(kapu::kBgSwitches) & ~kapu::kBgDraw));
    bg1.set(kapu::kBgSpeedX, int16_t(bg1.get(kapu::kBgSpeedX) - kBg1Step));
    bg2.set(kapu::kBgSpeedX, int16_t(bg2.get(kapu::kBgSpeedX) - kBg2Step));
    // MENDED: the console wrote the behaviour through an empty cast slot
    // (the model's spawn found no free work): the write is skipped
    // (St01EventTest.TheBackdropStepSkipsAnEmptyCastSlot).
    const uint32_t model = load_u32(m, ev + kapu::kEvCast);
    if (cast_work_alive(m, model)) {
      guest_rec o{m, model};
      o.set(kapu::kObjBehaviour, kDriftBehaviourMove);
      o.set(kapu::kObjSubState, 0);
    }
    e.set(kapu::kEvTimer, kBgSlideDivider);
  }
  if (t == kBgShowFrame) bg0.set(kapu::kBgSwitches, uint8_t(bg0.get(kapu::kBgSwitches) | kapu::kBgDraw));
  if (e.get(kEvSlideDone) == 0 && t > kBgShowFrame) {
    const int32_t left = e.get(kapu::kEvTimer) - 1;
    e.set(kapu::kEvTimer, left);
    if (left == 0) {
      e.set(kapu::kEvTimer, kBgSlideDivider);
      const int16_t x = int16_t(bg0.get(kapu::kBgPixelX) - 1);
      bg0.set(kapu::kBgPixelX, x);
      if (x == kBgSlideEnd) e.set(kEvSlideDone, 1);
    }
  }
  return 0;
}

// The event's set-up: the fixed camera point, the camera path list, the
// script, and the drifting model in cast slot 0.
uint32_t Scripted_event_setup(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kCameraPaths);
  guest_rec{m, ev}.set(kapu::kEvScript, kScript);
  func_8001EAE8(m, kDriftSpawn);
  return 0;
}

// Event 71: the player's hold, the music slots and the CD read, the drive's
// start and five frames, the fade-in and set-up, the script's play until
// its end record or a skip (tested while no fade runs) starts the fade-out,
// then the leave once that fade has finished.
uint32_t Scripted_event_main(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvStep)) {
    case kHold:
      if (func_80042238(m, kapu::kPl00Work) != 0) {
        func_8001E6C0(m, 0, 0, 0);
        e.set(kEvStep, kSoundFile);
      }
      break;
    case kSoundFile:
      func_8001B33C(m);
      func_8001D58C(m, kSoundFileId);
      e.set(kEvStep, kCdWait);
      break;
    case kCdWait:
      if (cd_reading_starts_count(m, e, kCountdownFrames)) e.set(kEvStep, kCountdown);
      break;
    case kCountdown:
      if (countdown_out(e)) e.set(kEvStep, kSetUp);
      break;
    case kSetUp:
      func_80017C30(m, kFadeIn);
      Scripted_event_setup(m, ev);
      e.set(kEvStep, kPlay);
      [[fallthrough]];
    case kPlay:
      if (ends_or_skipped(m, e)) {
        func_80017C30(m, kFadeOut);
        e.set(kEvStep, kLeave);
      }
      play(m, e, ev);
      break;
    case kLeave:
      play(m, e, ev);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 1 of the drifting model: one unit left every 4 frames and one
// down every 5 until y 220, then only left until x -290, then 30 frames
// and its release.
uint32_t Scripted_drift_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case kDriftStart:
      w.set(kDriftCountX, kDriftFramesX);
      w.set(kDriftCountY, kDriftFramesY);
      w.set(kapu::kObjSubState, kDriftDown);
      break;
    case kDriftDown:
      drift_left(w);
      if (runs_out(w, kDriftCountY)) {
        w.set(kDriftCountY, kDriftFramesY);
        const int16_t y = int16_t(w.get(kapu::kObjPosY) + 1);
        w.set(kapu::kObjPosY, y);
        if (y >= kDriftLowY) w.set(kapu::kObjSubState, kDriftLeft);
      }
      break;
    case kDriftLeft:
      // Tested after a step only, as y is going down: a model already left
      // of x -290 goes on to its next step.
      if (drift_left(w) && w.get(kapu::kObjPosX) <= kDriftLeftX) {
        w.set(kapu::kObjSubState, kDriftWait);
        w.set(kDriftCountX, kDriftFramesGone);
      }
      break;
    case kDriftWait:
      if (runs_out(w, kDriftCountX)) func_80031824(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// The drifting model's class routine: its set-up on the first frame, its
// behaviour, and the first frame of animation 0.
uint32_t Scripted_drift_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    func_8002F9C4(m, work, 0);
    w.set(kapu::kObjGroundRec, 0);
    w.set(kapu::kObjHeading, kDriftHeading);
    w.set(kapu::kObjScaleX, kDriftScale);
    w.set(kapu::kObjScaleY, kDriftScale);
    w.set(kapu::kObjScaleZ, kDriftScale);
    w.set(kapu::kObjColour, kDriftColour);
    w.set(kapu::kObjExamineBox, 0);
    w.set(kapu::kObjFlags, uint8_t(w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn));
    w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  }
  call_address(m, load_u32(m, kDriftBehaviours + 4 * uint32_t(w.get(kapu::kObjBehaviour))), work);
  func_800322A8(m, work, 0, 0);
  return 0;
}

// The band's first state: its counters and the row above the picture's
// start; nothing drawn.
uint32_t Scripted_band_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBandDivider, 0);
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjSubState, 0);
  w.set(kBandRow, kBandFirstRow);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// The band's frame: 176 lines from screen row 32, the outer 16 at each
// edge ramping their brightness; one picture row further every 3 frames,
// closed once the top line has passed the picture's last row.
uint32_t Scripted_band_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t c = w.get(kBandRow);
  for (uint32_t i = 0; i < kBandEdgeLines; ++i)
    Scripted_band_line(m, work, kBandTop + i, uint32_t(c) + i, kBandBlend + i * kBandColourStep);
  for (uint32_t y = kBandBodyTop; y < kBandBodyEnd; ++y)
    Scripted_band_line(m, work, y, uint32_t(c) + y - kBandTop, kBandFull);
  for (uint32_t j = 0; j < kBandEdgeLines; ++j)
    Scripted_band_line(m, work, kBandBottomEdge + j, uint32_t(c) + kBandBottomRow + j,
                   kBandFull - j * kBandColourStep);
  const uint8_t divider = uint8_t(w.get(kBandDivider) + 1);
  w.set(kBandDivider, divider);
  if (divider == kBandFrames) {
    w.set(kBandDivider, 0);
    w.set(kBandRow, int16_t(w.get(kBandRow) + 1));
  }
  if (w.get(kBandRow) >= kBandRows) Close_EVE_WORK(m, work);
  return 0;
}

// One band line: screen row y showing picture row t (0 to 1023, else
// nothing) in colour c, taken from the frame's primitive memory and linked
// at the head of the ordering-table entry drawn over the world.
uint32_t Scripted_band_line(module_instance* m, uint32_t, uint32_t y, uint32_t row, uint32_t colour) {
  fn_frame f(m);
  if (row > kLastRow) return 0;
  const uint32_t p = load_u32(m, kapu::kPrimNext);
  store_u32(m, kapu::kPrimNext, p + kLineBytes);
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kLineOtEntry;
  const uint32_t head = load_u32(m, entry);
  const uint8_t v = uint8_t(row);
  const uint16_t page = uint16_t(kLinePage0 + (row >> 8));
  store_u32(m, p, kLineWords << 24 | (head & kapu::kTagLinkMask));
  store_u32(m, p + 4, colour | kLineCommand);
  const int16_t ys[4] = {int16_t(y), int16_t(y), int16_t(y + 1), int16_t(y + 1)};
  const int16_t xs[4] = {kLineLeft, kLineRight, kLineLeft, kLineRight};
  const uint8_t us[4] = {kLineU0, kLineU1, kLineU0, kLineU1};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t corner = p + 8 + 8 * k;
    store_u16(m, corner, uint16_t(xs[k]));
    store_u16(m, corner + 2, uint16_t(ys[k]));
    store_u8(m, corner + 4, us[k]);
    store_u8(m, corner + 5, v);
  }
  store_u16(m, p + 14, kLineClut);
  store_u16(m, p + 22, page);
  store_u32(m, entry, (head & kapu::kTagLenMask) | (p & kapu::kTagLinkMask));
  return 0;
}

}  // namespace stage_common
