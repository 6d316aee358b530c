/*
 * Runs the scene as nested state machines kept in bytes of one work. The frame routine dispatches
 * on the object state (intro, play, leave), play dispatches on the phase at +9, and the ask phase
 * uses the outcome byte at +10 as its step. The answer picks a course record, which supplies the
 * start, gates and time limits. The run then counts the timer and tests the player's movement
 * against the gates, using a position copied at the end of the frame before. It leaves an outcome
 * for the result phase. Handlers return early to wait and are simply called again next frame.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_gate_race.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/status_block.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {

namespace gate_race {

// The level sits at +12 of the 48-byte progress record, in the last word of the first 16-byte
// best-time entry. St05_gate_race_rank must therefore leave that word alone.
uint32_t course_level(module_instance* m, int32_t c) {
  return load_u32(m, kapu::kGameRecords + kRecordBytes * uint32_t(c) + 12);
}
void set_course_level(module_instance* m, int32_t c, uint32_t level) {
  store_u32(m, kapu::kGameRecords + kRecordBytes * uint32_t(c) + 12, level);
}
bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }
bool player_held(module_instance* m) { return func_80042238(m, kapu::kPl00Work) != 0; }

}  // namespace gate_race

namespace {

using namespace gate_race;

// The row is 0 after the intro and course + 1 after a result, so each course can be followed by
// its own message and answer mapping.
constexpr uint32_t kRows = 0x801378BC;  // {message, course by answer 0-3 (0xFF decline)}
constexpr uint32_t kRowBytes = 5;
constexpr uint32_t kDecline = 0xFF;
constexpr uint32_t kOutcomes = 0x80137A80;
constexpr uint32_t kPhases = 0x80137A98;
constexpr uint32_t kStates = 0x80137AA4;

// Course record fields.
constexpr field<uint32_t> kGates{0};
constexpr field<uint32_t> kPosts{4};
// One 4-byte limit per level, so level 0 reads +8 and level 3 reads +20.
constexpr uint32_t kLimits = 8;
constexpr field<int16_t> kStartX{44};
constexpr field<int16_t> kStartZ{46};
constexpr field<int16_t> kStartFacing{48};
// Gate records: {x, z, width code, orientation}; posts {x, z}; x 0 ends.
constexpr uint32_t kGateBytes = 6, kPostBytes = 4;
constexpr field<int16_t> kGateX{0};
constexpr field<int16_t> kGateZ{2};
constexpr field<uint8_t> kGateWidth{4};
constexpr field<uint8_t> kGateAlongX{5};
constexpr int32_t kWidthUnit = 64;
constexpr uint32_t kPostWidth = 4;

// The player's previous position as the scene keeps it.
constexpr field<int16_t> kOldX{20};
constexpr field<int16_t> kOldZ{24};
constexpr uint32_t kOld = 20;

constexpr uint32_t kSceneFlag = 2016, kRaceFlag = 512;
constexpr uint32_t kFadeOutMusic = 16, kFadeOutMusicFast = 64;
constexpr uint32_t kOfferVolume = 80, kFullVolume = 127;
constexpr uint32_t kIntroMessage = 47, kLeaveMessage = 56, kTimerMessage = 57;
constexpr uint32_t kCourseMessage = 78, kRunMessage = 100;
constexpr uint32_t kFadeOut = 9, kFadeIn = 1;
constexpr uint32_t kFreeBothPools = 24, kFreeFlag = 128;
constexpr uint32_t kRunMusic = 0x2001000D;
constexpr uint32_t kTimerWindow = 2, kRunWindow = 3;

constexpr uint32_t kSoundStop = 361, kSoundFinish = 362, kSoundGate = 359;
constexpr uint32_t kStopEvery = 7;
enum : uint32_t { kNoGate, kWrongGate, kLastGate, kGateInOrder };
// The order matters: the run adds 1 to the finish or record outcome for a first clear, so each
// clear variant has to follow its plain one, and 5 is the record with a clear.
enum : uint32_t { kOutcomeWrongGate, kOutcomeTimeUp, kOutcomeFinish, kOutcomeFinishClear, kOutcomeRecord };
constexpr uint32_t kRankNone = 3;
constexpr uint32_t kTopLevel = 3;

// The gate marker: a 268-byte work of class 31.
constexpr uint32_t kMarkerClass = 31, kMarkerFlags = 1;
constexpr field<uint8_t> kMarkerParam{12};  // cleared at the spawn
constexpr field<uint8_t> kMarkerOwner{14};
constexpr field<uint8_t> kMarkerIndex{15};
constexpr uint32_t kMarkerTurned = 1024;
constexpr uint32_t kWideFrom = 4;

// The player placed at the course start.
constexpr uint32_t kHeldMode = 3, kHeldState = 1;
constexpr uint32_t kPlacedBit = 0x10;

// Leaving: the change to stage 08, room 02.
constexpr uint32_t kLeaveStage = 8, kLeaveRoom = 2;
constexpr int32_t kLeaveX = 863, kLeaveY = -65, kLeaveZ = 352, kLeaveFacing = 3072;
constexpr uint32_t kArrivalFade = 2, kDepartureFade = 10;
constexpr uint32_t kRequestSent = 1;

constexpr uint32_t kReleasedClasses[] = {14, 24, 25, 33};

bool fading(module_instance* m) { return port::load_u16(m, kapu::kFadeRunning) != 0; }
bool music_fading(module_instance* m) { return port::load_u8(m, kapu::kSoundFadeRequest) != 0; }
void step(const guest_rec& w, field<uint8_t> f) { w.set(f, w.get(f) + 1); }
uint32_t time_limit(module_instance* m, int32_t c) {
  return load_u32(m, course_record(c) + kLimits + 4 * course_level(m, c));
}
// Time up once the timer has reached the level's limit.
void time_check(module_instance* m, const guest_rec& w) {
  // Reaching the limit already ends the run: with a limit of 600, a timer of 599 goes on and 600
  // stops. The phase step is what St05_gate_race_run looks for when it closes the run.
  if (w.get(kTimer) < time_limit(m, w.get(kCourse))) return;
  w.set(kOutcome, kOutcomeTimeUp);
  step(w, kPhase);
}

}  // namespace

// The frame: the state routine, then the player's previous position kept.
uint32_t St05_gate_race_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kStates, work, kapu::kObjState.offset);
  // Copied after the state routine, so that St05_gate_cross_check still sees the previous frame's
  // value at +20 (x) and +24 (z). Copying first would leave it no movement to compare.
  copy8(m, kapu::kPl0PrevPos, work + kOld);
  return 0;
}

// State 1: the play phase, then the timer as the message parameter.
uint32_t St05_gate_race_play(module_instance* m, uint32_t work) {
  fn_frame f(m);
  run_state(m, kPhases, work, kPhase.offset);
  // Set after the phase routine, so the parameter carries the count as this frame left it.
  func_8005C230(m, guest_rec{m, work}.get(kTimer));
  return 0;
}

// State 0: music out, the player held, the offer's first message.
uint32_t St05_gate_race_intro(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A phase that breaks out of the switch advances by one; a phase that returns is repeated next
  // frame until its wait is over.
  switch (w.get(kPhase)) {
    case 0:
      func_8001D854(m, kFadeOutMusic);
      Sce_flag_on(m, kSceneFlag);
      St05_obj80_release_classes(m, work);
      break;
    case 1:
      if (!player_held(m)) return 0;
      break;
    case 2:
      if (fading(m) || music_fading(m)) return 0;
      port::store_u16(m, kapu::kSoundCdVolume, kOfferVolume);
      Sound_call(m, kSoundOffer, 1, 0);
      MojiTaskExec2(m, 0, kIntroMessage);
      break;
    case 3:
      if (window0_open(m)) return 0;
      // Play shares this phase byte, so it is cleared here and the return skips the common step.
      // Otherwise play would begin at phase 1, the run, without asking.
      w.set(kPhase, 0);
      w.set(kRow, 0);
      step(w, kapu::kObjState);
      return 0;
    default:
      return 0;
  }
  step(w, kPhase);
  return 0;
}

// Play phase 0: the offer, the course or the decline, the player and the
// markers placed, the course's messages and music.
uint32_t St05_gate_race_ask(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = kRows + kRowBytes * uint32_t(w.get(kRow));
  // Read before step 1 stores the answer, which does no harm because only steps 4 and 5 use it, in
  // later calls.
  const int32_t c = w.get(kCourse);
  switch (w.get(kOutcome)) {
    case 0:
      MojiTaskExec2(m, 0, port::load_u8(m, row));
      break;
    case 1: {
      if (window0_open(m)) return 0;
      // The first byte of the row is its message, hence the + 1. With row 0 and answer 2 the
      // course comes from kRows + 3. The answer must stay within 0-3, or the read runs into the
      // next row.
      const uint32_t choice = port::load_u8(m, row + 1 + port::load_u8(m, kapu::kMojiAnswerByte));
      if (choice == kDecline) {
        // This 16-bit write at +9 clears the phase and the outcome together, so
        // St05_gate_race_leave starts at its phase 0.
        w.set(kPhaseOutcome, 0);
        step(w, kapu::kObjState);
        return 0;
      }
      w.set(kCourse, choice);
      func_80017C30(m, kFadeOut);
      break;
    }
    case 2:
      // The player is moved only after the fade started in step 1 has finished.
      if (fading(m)) return 0;
      Obj_work_flag_change(m, kFreeBothPools, kFreeFlag);
      St05_gate_race_player_start(m, work);
      break;
    case 3:
      func_80017C30(m, kFadeIn);
      St05_gate_markers_place(m, work);
      w.set(kTimer, 0);
      // Gate indices start at 0 in each course, so the expected gate has to be reset with the
      // timer before every run.
      w.set(kNextGate, 0);
      w.set(kStopCount, 0);
      break;
    case 4:
      if (fading(m) || music_fading(m)) return 0;
      // Each course has four consecutive messages, one per level: course 1 at level 2 gives 78 + 4
      // + 2 = 84 here and 100 + 4 + 2 = 106 for the run window.
      MojiTaskExec2(m, 0, kCourseMessage + 4 * uint32_t(c) + course_level(m, c));
      func_8001D854(m, kFadeOutMusic);
      break;
    case 5:
      if (window0_open(m) || music_fading(m)) return 0;
      func_80042314(m, kapu::kPl00Work);
      MojiTaskExec2(m, kTimerWindow, kTimerMessage);
      MojiTaskExec2(m, kRunWindow, kRunMessage + 4 * uint32_t(c) + course_level(m, c));
      func_8001D58C(m, kRunMusic);
      // The outcome byte stops being a step counter here. It is cleared and the common step below
      // is skipped, so the run starts with outcome 0.
      w.set(kOutcome, 0);
      step(w, kPhase);
      return 0;
    default:
      return 0;
  }
  step(w, kOutcome);
  return 0;
}

// The player at the course start, held in its placed state.
uint32_t St05_gate_race_player_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t placed = kapu::kPl00Work + kapu::kPl00PlacePos;
  const uint32_t placed16 = kapu::kPl00Work + kapu::kPl00PlacePos16;
  const guest_rec course{m, course_record(guest_rec{m, work}.get(kCourse))};
  const int32_t x = course.get(kStartX), z = course.get(kStartZ);
  store_u8(m, kapu::kPl0Mode, kHeldMode);
  store_u8(m, kapu::kPl0State, kHeldState);
  store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kPlacedBit);
  // The position is stored twice and both copies must agree: as 16-bit integers here, and as 16.16
  // fixed point below. The height of -1 is 0xFFFF in the first form and 0xFFFF0000 in the second.
  port::store_u16(m, placed, uint32_t(x));
  port::store_u16(m, placed + 2, uint32_t(-1));
  port::store_u16(m, placed + 4, uint32_t(z));
  // The cast to unsigned comes before the shift, so a negative coordinate keeps its bit pattern:
  // -2 becomes 0xFFFE0000.
  store_u32(m, placed16, uint32_t(x) << 16);
  store_u32(m, placed16 + 4, 0xFFFF0000);
  store_u32(m, placed16 + 8, uint32_t(z) << 16);
  port::store_u16(m, placed + 8, 0);
  port::store_u16(m, kapu::kPl00Work + kapu::kPlCarryHeading.offset, uint32_t(course.get(kStartFacing)));
  port::store_u16(m, placed + 12, 0);
  store_u8(m, kapu::kPl0HoldAnim, 0);
  return 0;
}

// One gate marker; none when the pool is full.
uint32_t St05_gate_marker_spawn(module_instance* m, uint32_t work, uint32_t x, uint32_t z, uint32_t width,
                                uint32_t orientation, uint32_t index) {
  fn_frame f(m);
  const uint32_t marker = func_80031518(m);
  // A full pool drops the marker silently. The caller gets 0 either way and goes on with the next
  // one.
  if (marker == 0) return 0;
  guest_rec g{m, marker};
  g.set(kapu::kObjClass, kMarkerClass);
  g.set(kapu::kObjFlags, kMarkerFlags);
  g.set(kapu::kObjSubtype, width);
  g.set(kMarkerParam, 0);
  g.set(kMarkerOwner, guest_rec{m, work}.get(kapu::kObjSlotId));
  g.set(kMarkerIndex, index);
  g.set(kapu::kObjPosX, x);
  g.set(kapu::kObjPosY, uint32_t(-1));
  g.set(kapu::kObjPosZ, z);
  // Only gates of width code 0-3 that do not lie along x are turned. Posts arrive with width 4 and
  // orientation 0, so the width test keeps their heading at 0. Both arguments are masked because
  // only their low byte counts.
  g.set(kapu::kObjHeading, ((width & 0xFF) < kWideFrom && (orientation & 0xFF) == 0) ? kMarkerTurned : 0);
  return 0;
}

// The markers of the chosen course: its gates by index, then its posts.
uint32_t St05_gate_markers_place(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const guest_rec course{m, course_record(guest_rec{m, work}.get(kCourse))};
  uint32_t k = 0;
  // An x of 0 ends the list, so no gate can stand at x 0. The index k given to the marker is the
  // same count that St05_gate_cross_check compares with the next gate.
  for (uint32_t g = course.get(kGates); port::load_s16(m, g) != 0; g += kGateBytes, ++k) {
    const guest_rec r{m, g};
    St05_gate_marker_spawn(m, work, uint32_t(r.get(kGateX)), uint32_t(r.get(kGateZ)), r.get(kGateWidth),
                           r.get(kGateAlongX), k);
  }
  // Posts begin with the same x and z as gates, so the gate fields can read them. Their records
  // end after z, which is why width and orientation are passed as constants.
  for (uint32_t p = course.get(kPosts); port::load_s16(m, p) != 0; p += kPostBytes) {
    const guest_rec r{m, p};
    St05_gate_marker_spawn(m, work, uint32_t(r.get(kGateX)), uint32_t(r.get(kGateZ)), kPostWidth, 0, 0);
  }
  return 0;
}

// Play phase 1: the timer (held while the stop count runs), the gates,
// the finish with its rank, the time limit.
uint32_t St05_gate_race_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t stop = w.get(kStopCount);
  // A count of n holds the timer for n frames while the gates and the limit are still checked.
  // From 14, the sound plays at 14 and at 7, and the timer moves again once the count is 0.
  if (stop != 0) {
    if (stop % kStopEvery == 0) Sound_call2(m, kSoundStop, kapu::kPl0Pos);
    w.set(kStopCount, stop - 1);
  } else {
    w.set(kTimer, w.get(kTimer) + 1);
  }
  const int32_t c = w.get(kCourse);
  switch (St05_gate_cross_check(m, work)) {
    case kNoGate:
      time_check(m, w);
      break;
    case kWrongGate:
      w.set(kOutcome, kOutcomeWrongGate);
      step(w, kPhase);
      break;
    // The time limit is not tested here, so crossing the last gate on the very frame the timer
    // reaches the limit still counts as a finish.
    case kLastGate: {
      Sound_call2(m, kSoundFinish, kapu::kPl0Pos);
      const uint32_t rank = St05_gate_race_rank(m, work);
      // Kept outside the work's fields for the result phase, which uses it to decide whether to
      // show a place.
      store_u8(m, kGateRaceRank, rank);
      step(w, kPhase);
      // Evaluated before the result phase raises the level or sets the course flag, so it
      // describes the course as it stood during the run.
      const bool first_clear = course_level(m, c) == kTopLevel && !Sce_flag_test(m, kCourseFlag + uint32_t(c));
      // Rank 0 on a first clear gives 4 + 1 = 5. Rank 2 without one gives 2, as does rank 3, since
      // only a new best time counts as a record.
      w.set(kOutcome, (rank != 0 ? kOutcomeFinish : kOutcomeRecord) + (first_clear ? 1 : 0));
      break;
    }
    case kGateInOrder:
      Sound_call2(m, kSoundGate, kapu::kPl0Pos);
      time_check(m, w);
      break;
    default:
      break;
  }
  // Wrong gate, time up and finish all step the phase to 2, so the two run windows and the music
  // are handled once here for every ending.
  if (w.get(kPhase) == 2) {
    func_80053AA4(m, kTimerWindow);
    func_80053AA4(m, kRunWindow);
    func_8001D854(m, kFadeOutMusicFast);
  }
  return 0;
}

// The first gate of the course the player crossed this frame: 0 none, 1
// out of order, 3 in order with more to come, 2 the last.
uint32_t St05_gate_cross_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const guest_rec pl{m, kapu::kPl00Work};
  const uint32_t gates = load_u32(m, course_record(w.get(kCourse)) + kGates.offset);
  uint32_t k = 0;
  for (uint32_t g = gates; port::load_s16(m, g) != 0; g += kGateBytes, ++k) {
    const guest_rec r{m, g};
    // Half the opening: width code 0 gives 64 units to either side of the centre, and code 3 gives
    // 256.
    const int32_t h = (int32_t(r.get(kGateWidth)) + 1) * kWidthUnit;
    int32_t mid, centre, line, current, old;
    if (r.get(kGateAlongX) != 0) {
      // For a gate lying along x, the midpoint of the player's x movement must fall within the
      // opening, and z is tested against the line. The other branch swaps the axes.
      mid = (pl.get(kapu::kObjPosX) + pl.get(kapu::kObjPrevPosX)) >> 1;
      centre = r.get(kGateX);
      line = r.get(kGateZ);
      current = pl.get(kapu::kObjPrevPosZ);
      old = w.get(kOldZ);
    } else {
      mid = (pl.get(kapu::kObjPosZ) + pl.get(kapu::kObjPrevPosZ)) >> 1;
      centre = r.get(kGateZ);
      line = r.get(kGateX);
      current = pl.get(kapu::kObjPrevPosX);
      old = w.get(kOldX);
    }
    if (mid < centre - h || mid > centre + h) continue;
    // The two differences have opposite signs when the player changed sides. With the line at 100,
    // old 90 and current 105 they are 10 and -5, so the product is negative and the gate is
    // crossed. Landing exactly on the line counts whatever the old position was. Both are cut to
    // 16 bits, so the product fits in 32.
    const int32_t to_now = int16_t(line - current), to_old = int16_t(line - old);
    if (current != line && to_now * to_old >= 0) continue;
    // The first crossed gate in list order settles the result, and a gate already passed counts as
    // out of order too.
    if (k != w.get(kNextGate)) return kWrongGate;
    step(w, kNextGate);
    // Looks ahead at the next record: an x of 0 there is the list's end, so this gate was the
    // last.
    return port::load_s16(m, g + kGateBytes) != 0 ? kGateInOrder : kLastGate;
  }
  return kNoGate;
}

// The run's time among the course's three best (an equal time ranks
// above): the place 0-2, or 3 and nothing stored.
uint32_t St05_gate_race_rank(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t t = w.get(kTimer);
  const uint32_t record = kapu::kGameRecords + kRecordBytes * uint32_t(w.get(kCourse));
  // Entries are 16 bytes apart but only 12 are moved, because the last word of entry 0 is the
  // course level, not part of a time.
  constexpr uint32_t kEntryBytes = 16, kMovedBytes = 12;
  auto entry = [&](uint32_t i) { return record + kEntryBytes * i; };
  auto move_down = [&](uint32_t i) {
    for (uint32_t b = 0; b < kMovedBytes; b += 4) store_u32(m, entry(i + 1) + b, load_u32(m, entry(i) + b));
  };
  for (uint32_t i = 0; i < 3; ++i) {
    // Smaller is better, and a tie takes the higher place. With 500, 600 and 700 stored, a time of
    // 600 goes in at place 1, the old 600 moves to place 2 and 700 drops out.
    if (t > load_u32(m, entry(i))) continue;
    // Works from the bottom up, so each entry is copied down before it is overwritten.
    for (uint32_t j = 2; j > i; --j) move_down(j - 1);
    store_u32(m, entry(i), t);
    return i;
  }
  return kRankNone;
}

// State 2: the farewell, then the change to stage 08, room 02; the scene
// work is freed once the loop has faded out.
uint32_t St05_gate_race_leave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec req{m, kapu::kStageChangeReq};
  switch (w.get(kPhase)) {
    case 0:
      MojiTaskExec2(m, 0, kLeaveMessage);
      step(w, kPhase);
      break;
    case 1:
      if (window0_open(m)) break;
      req.set(kapu::kScrRequest, kRequestSent);
      req.set(kapu::kScrStage, kLeaveStage);
      req.set(kapu::kScrRoom, kLeaveRoom);
      req.set(kapu::kScrTargetX, uint32_t(kLeaveX));
      req.set(kapu::kScrTargetY, uint32_t(kLeaveY));
      req.set(kapu::kScrTargetZ, uint32_t(kLeaveZ));
      req.set(kapu::kScrFacingAfter, uint32_t(kLeaveFacing));
      req.set(kapu::kScrKeepPlace, 0);
      req.set(kapu::kReqFadeIn, kArrivalFade);
      req.set(kapu::kReqFadeOut, kDepartureFade);
      step(w, kPhase);
      break;
    case 2:
      // The request is a handshake: phase 1 fills it in, this phase waits until its state reads as
      // requested, and only then answers that the scene is ready.
      if (req.get(kapu::kScrRequest) != kapu::kReqRequested) break;
      req.set(kapu::kScrRequest, kapu::kReqReady);
      // Restores the volume lowered in the intro and clears the scene flag raised there.
      port::store_u16(m, kapu::kSoundCdVolume, kFullVolume);
      Sce_flag_off(m, kSceneFlag);
      Sce_flag_off(m, kRaceFlag);
      store_u8(m, kapu::kWarpAllowed, 1);
      func_80042314(m, kapu::kPl00Work);
      func_80031A4C(m, work);
      break;
    default:
      break;
  }
  return 0;
}

// Releases the stage's 80-byte works of classes 14, 24, 25 and 33.
uint32_t St05_obj80_release_classes(module_instance* m, uint32_t work) {
  fn_frame f(m);
  (void)work;
  const kapu::Obj_pool& pool = kapu::kPoolWork80;
  // The mask is read once, so releasing works inside the loop does not change which slots are
  // visited.
  const uint32_t mask = load_u32(m, pool.alloc_mask);
  for (uint32_t slot = 0; slot < pool.count; ++slot) {
    // Slot 0 is the highest bit and later slots move right. Slots not in use are skipped, since
    // their class byte may be stale.
    if (!(mask & (kapu::kSlotBit0 >> slot))) continue;
    const uint32_t other = pool.base + pool.size * slot;
    const uint32_t cls = port::load_u8(m, other + kapu::kObjClass.offset);
    for (uint32_t c : kReleasedClasses) {
      if (cls != c) continue;
      func_80052528(m, other);
      func_80031A4C(m, other);
    }
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// These functions are also listed under the same addresses in st05_gate_race_copies.cpp, so a
// change of name or address has to be made in both lists.
PORT_GAME_FILE(st05_gate_race,
    PORT_FN(0x8012B484, St05_gate_marker_spawn),
    PORT_FN(0x8012B544, St05_gate_markers_place),
    PORT_FN(0x8012B680, St05_gate_race_player_start),
    PORT_FN(0x8012B788, St05_gate_cross_check),
    PORT_FN(0x8012BA14, St05_gate_race_rank),
    PORT_FN(0x8012BB3C, St05_obj80_release_classes),
    PORT_FN(0x8012BBF8, St05_gate_race_intro),
    PORT_FN(0x8012BD2C, St05_gate_race_ask),
    PORT_FN(0x8012BF74, St05_gate_race_run),
    PORT_FN(0x8012C9EC, St05_gate_race_play),
    PORT_FN(0x8012CA40, St05_gate_race_leave),
    PORT_FN(0x8012CBA8, St05_gate_race_main))
