// The face-animated figure of the stage's scenes: the scene picks a
// numbered sequence (+9, +10 = 0), each of which starts a body animation,
// places the figure and starts a pair of face-cell scripts, then starts
// further pairs or holds the body on cue frames of the event step.
#include <array>
#include <cstdint>

#include "src/q5_st06/st06_face_cast.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/cast_uv.h"

namespace q5_st06 {

// A cue: on this step frame start a pair, or (pair < 0) hold the body.
struct face_cue {
  int32_t frame;
  int32_t pair;
};

// A sequence: its number, body animation and first pair (-1: none) and its
// cues in the order they are tested.
struct face_seq {
  uint8_t number;
  int32_t anim;
  int32_t pair;
  uint32_t cue_count;
  std::array<face_cue, 5> cues;
};

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;

constexpr uint32_t kSequences = 0x801255A0;
constexpr uint32_t kCircleAngle = 0x8012BA98;
using kapu::kEventStepCount;  // the frames the step has run
constexpr uint32_t kBlock = 1248;  // the face's two cell channels

constexpr field<uint8_t> kSequence = kapu::kObjBehaviour;
constexpr field<uint8_t> kStarted = kapu::kObjSubState;
constexpr field<uint8_t> kHold{13};
constexpr field<uint8_t> kPart5Group{268};
constexpr field<uint8_t> kPart8Group{280};
constexpr field<uint32_t> kPosXY{20};
constexpr int32_t kHoldCue = -1;
constexpr uint32_t kScale = 512, kColour = 0x4210;
constexpr int16_t kQuarterTurn = 1024;
constexpr int32_t kCircleStep = 16, kFullTurn = 4096, kFacingTop = 4080;
constexpr int32_t kCircleX = 50, kCircleZ = -250;
constexpr int32_t kSlideFrames = 9, kSlideStep = 4;

void start_pair(module_instance* m, uint32_t work, int32_t pair) {
  stage_common::Cast_uv_script16_start(m, kScripts, work + kBlock, uint32_t(pair));
}

void place(guest_rec& w, int16_t x, int16_t y, int16_t z) {
  w.set(kapu::kObjPosX, x);
  w.set(kapu::kObjPosY, y);
  w.set(kapu::kObjPosZ, z);
}

// The writes a sequence makes as it starts, between its animation and its
// pair.
void start_writes(module_instance* m, guest_rec& w, uint8_t n) {
  switch (n) {
    case 1: w.set(kPart5Group, 20); break;
    case 3: w.set(kPart5Group, 5); break;
    case 5: w.set(kHold, w.get(kHold) + 1); break;
    case 6: w.set(kPart8Group, 22); break;
    case 7: w.set(kPart8Group, 21); break;
    case 8:
      w.set(kPosXY, 0x001DFFC7);  // x -57, y 29
      w.set(kapu::kObjPosZ, -850);
      break;
    case 9: place(w, 0, 0, -50); break;
    case 10: w.set(kPart8Group, 8); break;
    case 12:
      w.set(kapu::kObjHeading, kQuarterTurn);
      port::store_u16(m, kCircleAngle, uint32_t(kQuarterTurn));
      break;
    case 13:
      w.set(kapu::kObjPosZ, -120);
      w.set(kPosXY, 40);  // x 40, y 0
      w.set(kapu::kObjHeading, kQuarterTurn);
      break;
    case 14:
      w.set(kapu::kObjAngleZ, 0);
      w.set(kapu::kObjAngleX, 0);
      w.set(kapu::kObjHeading, 0);
      place(w, 20, 0, -70);
      break;
    default: break;
  }
}

// Sequence 12's circle: the facing turns back 16 a frame, the angle on 16,
// the figure on a circle of 128 about (50, -250).
void circle_step(module_instance* m, guest_rec& w) {
  const int32_t facing = w.get(kapu::kObjHeading);
  w.set(kapu::kObjHeading, facing == 0 ? kFacingTop : facing - kCircleStep);
  // QUIRK: the angle shows 4096 for one frame before it wraps to 0.
  int32_t angle = port::sext16(port::load_u16(m, kCircleAngle));
  angle = angle == kFullTurn ? 0 : angle + kCircleStep;
  port::store_u16(m, kCircleAngle, uint32_t(angle));
  w.set(kapu::kObjPosX, (int32_t(rcos(m, uint32_t(angle))) >> 5) + kCircleX);
  w.set(kapu::kObjPosZ, (int32_t(rsin(m, uint32_t(angle))) >> 5) + kCircleZ);
}

}  // namespace

// Every frame: the selected sequence, the body animation unless held,
// and both face channels (stepped while held too).
uint32_t St06_face_cast_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the sequence number indexes the table unchecked.
  port::call_address(m, load_u32(m, kSequences + 4 * w.get(kSequence)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
  stage_common::Cast_uv_script16_step(m, kGrid42x64, work, work + kBlock);
  return 0;
}

// Sequence 0: standing in animation 1 with pair 0, held, sequence 1
// marked as started.
uint32_t St06_face_cast_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjPosZ, -50);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  func_800322A8(m, work, 1, 0);
  start_pair(m, work, 0);
  w.set(kSequence, 1);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  w.set(kHold, w.get(kHold) + 1);
  w.set(kStarted, w.get(kStarted) + 1);
  return 0;
}

// A sequence: its start when just selected, then its cues on the event
// step's frame counter.
uint32_t St06_face_cast_seq(module_instance* m, const face_seq& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStarted) == 0) {
    if (c.anim >= 0) func_800322A8(m, work, uint32_t(c.anim), 0);
    start_writes(m, w, c.number);
    if (c.pair >= 0) start_pair(m, work, c.pair);
    if (c.number == 14) func_80032488(m, work);
    w.set(kStarted, w.get(kStarted) + 1);
  }
  const int32_t frame = int32_t(load_u32(m, kEventStepCount));
  for (uint32_t i = 0; i < c.cue_count; ++i) {
    if (frame != c.cues[i].frame) continue;
    if (c.cues[i].pair == kHoldCue) {
      w.set(kHold, w.get(kHold) + 1);
    } else {
      start_pair(m, work, c.cues[i].pair);
    }
  }
  if (c.number == 12) circle_step(m, w);
  if (c.number == 13 && frame <= kSlideFrames) w.set(kapu::kObjPosX, w.get(kapu::kObjPosX) - kSlideStep);
  return 0;
}

namespace {

constexpr face_seq kSeq01{1, 1, 0, 0, {}};
constexpr face_seq kSeq02{2, 1, 1, 0, {}};
constexpr face_seq kSeq03{3, 2, 2, 5, {{{115, 3}, {145, 3}, {370, 3}, {120, 4}, {240, 5}}}};
constexpr face_seq kSeq04{4, 3, 6, 1, {{{570, 7}}}};
constexpr face_seq kSeq05{5, 4, 8, 0, {}};
constexpr face_seq kSeq06{6, 5, 9, 1, {{{30, 10}}}};
constexpr face_seq kSeq07{7, 6, 11, 1, {{{242, 0}}}};
constexpr face_seq kSeq08{8, -1, 12, 0, {}};
constexpr face_seq kSeq09{9, 7, 13, 1, {{{120, 14}}}};
constexpr face_seq kSeq10{10, 8, -1, 0, {}};
constexpr face_seq kSeq11{11, 9, 15, 2, {{{75, kHoldCue}, {92, 17}}}};
constexpr face_seq kSeq12{12, 10, 6, 2, {{{270, 19}, {350, 7}}}};
constexpr face_seq kSeq13{13, 11, 21, 0, {}};
constexpr face_seq kSeq14{14, 12, 23, 2, {{{142, 26}, {165, 23}}}};
constexpr face_seq kSeq15{15, 13, -1, 0, {}};
constexpr face_seq kSeq16{16, 16, 0, 0, {}};
constexpr face_seq kSeq17{17, 17, 24, 2, {{{570, kHoldCue}, {600, 25}}}};
constexpr face_seq kSeq18{18, 15, -1, 0, {}};

}  // namespace

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_face_cast,
    PORT_FN(0x80115F34, St06_face_cast_main),
    PORT_FN(0x80115FA8, St06_face_cast_init),
    PORT_LIB_ROW(0x80116048, St06_face_cast_seq01, St06_face_cast_seq, kSeq01),
    PORT_LIB_ROW(0x801160B4, St06_face_cast_seq02, St06_face_cast_seq, kSeq02),
    PORT_LIB_ROW(0x8011611C, St06_face_cast_seq03, St06_face_cast_seq, kSeq03),
    PORT_LIB_ROW(0x8011620C, St06_face_cast_seq04, St06_face_cast_seq, kSeq04),
    PORT_LIB_ROW(0x80116294, St06_face_cast_seq05, St06_face_cast_seq, kSeq05),
    PORT_LIB_ROW(0x80116304, St06_face_cast_seq06, St06_face_cast_seq, kSeq06),
    PORT_LIB_ROW(0x80116394, St06_face_cast_seq07, St06_face_cast_seq, kSeq07),
    PORT_LIB_ROW(0x80116424, St06_face_cast_seq08, St06_face_cast_seq, kSeq08),
    PORT_LIB_ROW(0x80116488, St06_face_cast_seq09, St06_face_cast_seq, kSeq09),
    PORT_LIB_ROW(0x80116520, St06_face_cast_seq10, St06_face_cast_seq, kSeq10),
    PORT_LIB_ROW(0x80116570, St06_face_cast_seq11, St06_face_cast_seq, kSeq11),
    PORT_LIB_ROW(0x8011661C, St06_face_cast_seq12, St06_face_cast_seq, kSeq12),
    PORT_LIB_ROW(0x80116760, St06_face_cast_seq13, St06_face_cast_seq, kSeq13),
    PORT_LIB_ROW(0x8011680C, St06_face_cast_seq14, St06_face_cast_seq, kSeq14),
    PORT_LIB_ROW(0x801168E0, St06_face_cast_seq15, St06_face_cast_seq, kSeq15),
    PORT_LIB_ROW(0x8011692C, St06_face_cast_seq16, St06_face_cast_seq, kSeq16),
    PORT_LIB_ROW(0x80116994, St06_face_cast_seq17, St06_face_cast_seq, kSeq17),
    PORT_LIB_ROW(0x80116A40, St06_face_cast_seq18, St06_face_cast_seq, kSeq18))
