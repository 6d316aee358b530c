// The script steps of the cross-room scene, in two sets (one per script):
// in the first room the player and one cast member talk and the player
// walks off, asking for the room change; in the new room four cast members
// and the player gather and talk in turn. Most steps are one spoken line:
// on one frame of the record a cast member starts talking and the line
// opens in text window 0; from a later frame on the script moves on as
// soon as the window has closed.
#include "src/q5_st06/st06_scene.h"

namespace q5_st06 {

namespace {

constexpr uint32_t kWindow0 = 0;
constexpr uint8_t kTalkAnim = 8;
constexpr uint8_t kShoutAnim = 18;
constexpr int16_t kTurnStep = 64;

// The spawn records of the four cast members, cast slots 0 to 3.
constexpr uint32_t kCast0Record = 0x80123EFC;
constexpr uint32_t kCast1Record = 0x80123F10;
constexpr uint32_t kCast2Record = 0x80123F24;
constexpr uint32_t kCast3Record = 0x80123F38;

// The moving variant of the townspeople that the cast members become.
constexpr uint8_t kMovingVariant = 0;
constexpr uint8_t kWalkState = 2;
constexpr uint8_t kGatheredState = 1;

// A spoken line: on frame `talk_at` cast `who` starts animation `anim` and
// message `msg` opens; from frame `wait_from` the script moves on once
// window 0 has closed.
struct line {
  uint32_t who;
  uint32_t msg;
  uint32_t talk_at, wait_from;
  uint8_t anim = kTalkAnim;
};

void advance(module_instance* m) { func_8001F158(m); }
void player_motion(module_instance* m, uint8_t motion) { guest_rec{m, kPl00Work}.set(kPlMotion, motion); }
void open_message(module_instance* m, uint32_t msg) { MojiTaskExec2(m, kWindow0, msg); }
bool at(module_instance* m, uint32_t t) { return step_frames(m) == t; }
bool from(module_instance* m, uint32_t t) { return int32_t(step_frames(m)) >= int32_t(t); }
void advance_when_closed(module_instance* m) {
  if (!window0_open(m)) advance(m);
}

void talks(module_instance* m, uint32_t who, uint8_t anim, uint32_t msg) {
  start_anim(m, cast(m, who), anim);
  open_message(m, msg);
}

uint32_t spoken(module_instance* m, const line& l) {
  fn_frame f(m);
  if (at(m, l.talk_at)) talks(m, l.who, l.anim, l.msg);
  if (from(m, l.wait_from)) advance_when_closed(m);
  return 0;
}

// The same after a first frame that shows the player or cast 0 again (bit
// 1 of its flags).
uint32_t shown_then_spoken(module_instance* m, bool player, const line& l) {
  fn_frame f(m);
  if (at(m, 1)) set_bits(guest_rec{m, player ? kPl00Work : cast(m, 0)}, kPlFlags, kDrawn);
  if (at(m, l.talk_at)) talks(m, l.who, l.anim, l.msg);
  if (from(m, l.wait_from)) advance_when_closed(m);
  return 0;
}

// The opening line, advancing whenever window 0 is closed (at once when
// entered with the counter at 0).
uint32_t opening(module_instance* m, uint32_t msg, uint8_t motion, bool motion_first) {
  fn_frame f(m);
  if (at(m, 1)) {
    if (motion_first) player_motion(m, motion);
    open_message(m, msg);
    if (!motion_first) player_motion(m, motion);
  }
  advance_when_closed(m);
  return 0;
}

// A line that moves on at frame 52 whether or not its window has closed.
uint32_t timed_line(module_instance* m, uint32_t msg) {
  fn_frame f(m);
  if (at(m, 31)) open_message(m, msg);
  if (at(m, 41)) player_motion(m, 45);
  if (from(m, 52)) advance(m);
  return 0;
}

uint32_t cast_enter(module_instance* m) {
  fn_frame f(m);
  if (!at(m, 30)) return 0;
  func_8001EAE8(m, kCast0Record);
  const uint32_t c = cast(m, 0);
  guest_rec{m, c}.set(kapu::kObjSubtype, kMovingVariant);
  start_anim(m, c, 0);
  guest_rec{m, c}.set(kapu::kObjHeading, int16_t(2048));
  advance(m);
  return 0;
}

uint32_t cast_approach(module_instance* m) {
  fn_frame f(m);
  if (at(m, 1)) {
    guest_rec c{m, cast(m, 0)};
    c.set(kCastSpeed, int16_t(320));
    start_anim(m, c.addr, 2);
    c.set(kapu::kObjState, kWalkState);
  }
  if (at(m, 91)) guest_rec{m, cast(m, 0)}.set(kCastSpeed, int16_t(0));
  if (from(m, 91) && !window0_open(m)) {
    place_player(m, 809, -769, 1176, 1270);
    player_motion(m, kMotionStand);
    const uint32_t c = cast(m, 0);
    place_work(m, c, 718, -769, 1216, 3318);
    start_anim(m, c, 0);
    guest_rec{m, c}.set(kCastSpeed, int16_t(0));
    advance(m);
  }
  return 0;
}

// The line before the walk-off, then both placed side by side.
uint32_t line_before_walk(module_instance* m, uint8_t anim, uint32_t msg) {
  fn_frame f(m);
  if (at(m, 31)) talks(m, 0, anim, msg);
  if (from(m, 51) && !window0_open(m)) {
    place_player(m, 617, -769, 898, 2048);
    player_motion(m, kMotionWalk);
    const uint32_t c = cast(m, 0);
    place_work(m, c, 417, -769, 901, 2048);
    start_anim(m, c, 1);
    advance(m);
  }
  return 0;
}

// The player walks off along z; at frame 150 the change to `room` is asked
// for (no arrival fade, departure fade 10), the skip is withdrawn and the
// scene is told to ride through the change.
constexpr int32_t kWalkOffStep = 0x50000;
constexpr uint16_t kWalkOffFades = 0x0AFF;
uint32_t walk_away(module_instance* m, uint8_t room) {
  fn_frame f(m);
  if (at(m, 1)) guest_rec{m, cast(m, 0)}.set(kCastSpeed, int16_t(64));
  guest_rec p{m, kPl00Work};
  const int32_t z = int32_t(uint32_t(p.get(kPlPlace16Z)) + uint32_t(kWalkOffStep));
  p.set(kPlPlace16Z, z);
  p.set(kPlPlaceZ, int16_t(uint32_t(z) >> 16));
  if (at(m, 150)) {
    guest_rec r{m, kStageChangeReq};
    r.set(kapu::kScrRequest, kReqHandshake);
    r.set(kapu::kScrStage, kStage06);
    r.set(kapu::kScrRoom, room);
    r.set(kapu::kScrKeepPlace, 0);
    r.set(kapu::kScrFades, kWalkOffFades);
    guest_rec e{m, kEventState};
    e.set(kEvSkipAllowed, 0);
    e.set(kEvSignal, 1);
    advance(m);
  }
  return 0;
}

// In the new room: the player and the four cast members placed, acting on
// frame 0 only.
uint32_t group_setup(module_instance* m) {
  fn_frame f(m);
  if (!at(m, 0)) return 0;
  place_player(m, -78, -1, -81, 2048);
  player_motion(m, kMotionStand);
  func_8001EAE8(m, kCast0Record);
  const uint32_t c = cast(m, 0);
  guest_rec{m, c}.set(kapu::kObjSubtype, kMovingVariant);
  place_work(m, c, 81, -1, -81, 2048);
  start_anim(m, c, 0);
  guest_rec{m, c}.set(kCastSpeed, int16_t(0));
  func_8001EAE8(m, kCast1Record);
  func_8001EAE8(m, kCast2Record);
  func_8001EAE8(m, kCast3Record);
  const int16_t facings[] = {0, 0, 2048};
  for (uint32_t n = 1; n <= 3; ++n) {
    guest_rec w{m, cast(m, n)};
    w.set(kapu::kObjHeading, facings[n - 1]);
    w.set(kCastSpeed, int16_t(0));
  }
  return 0;
}

uint32_t group_gather(module_instance* m) {
  fn_frame f(m);
  if (guest_rec{m, cast(m, 1)}.get(kapu::kObjState) == kGatheredState)
    for (uint32_t n = 1; n <= 3; ++n) guest_rec{m, cast(m, n)}.set(kapu::kObjState, kWalkState);
  if (at(m, 61)) {
    advance(m);
    clear_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
    clear_bits(guest_rec{m, cast(m, 0)}, kPlFlags, kDrawn);
  }
  return 0;
}

// Cast 3 speaks while the player and cast 0 turn away from each other by
// 31 steps of 64.
constexpr uint32_t kSoundBefore = 396, kSoundWith = 397;
uint32_t line60(module_instance* m) {
  fn_frame f(m);
  if (at(m, 16)) Sound_call(m, kSoundBefore, 0, 0);
  if (at(m, 31)) {
    Sound_call(m, kSoundWith, 0, 0);
    talks(m, 3, kTalkAnim, 60);
    start_anim(m, cast(m, 0), 1);
    player_motion(m, kMotionWalk);
  }
  const int32_t t = int32_t(step_frames(m));
  if (t >= 32 && t <= 62) {
    guest_rec p{m, kPl00Work};
    p.set(kPlPlaceFacing, int16_t(p.get(kPlPlaceFacing) + kTurnStep));
    guest_rec c{m, cast(m, 0)};
    c.set(kapu::kObjHeading, int16_t(c.get(kapu::kObjHeading) - kTurnStep));
  }
  if (at(m, 63)) {
    start_anim(m, cast(m, 0), 0);
    player_motion(m, kMotionStand);
  }
  if (from(m, 74)) advance_when_closed(m);
  return 0;
}

// Cast 3 walks a few steps while speaking, then stops.
uint32_t line61(module_instance* m) {
  fn_frame f(m);
  if (at(m, 16)) {
    const uint32_t c = cast(m, 3);
    start_anim(m, c, 1);
    guest_rec{m, c}.set(kCastSpeed, int16_t(60));
    open_message(m, 61);
  }
  if (from(m, 86)) {
    // QUIRK: the stop is written again on every frame until the window
    // closes, each time a new start request for animation 0.
    const uint32_t c = cast(m, 3);
    start_anim(m, c, 0);
    guest_rec{m, c}.set(kCastSpeed, int16_t(0));
    if (from(m, 87)) advance_when_closed(m);
  }
  return 0;
}

uint32_t line63(module_instance* m) {
  fn_frame f(m);
  if (at(m, 16)) talks(m, 1, kTalkAnim, 63);
  if (from(m, 32) && !window0_open(m)) {
    clear_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
    advance(m);
  }
  return 0;
}

constexpr uint8_t kRoom01 = 1, kRoom04 = 4;

}  // namespace

// ---- the first set ----------------------------------------------------------

// The first conversation's opening line (message 53), held until the fade ends; entered with the
// counter at 0 it moves on at once.
uint32_t St06_talk1_line01(module_instance* m, uint32_t) { return opening(m, 1, 53, false); }
// Line 5 opens at frame 31 with the player's animation 45 at 41; the scene moves on from frame 52.
uint32_t St06_talk1_line05(module_instance* m, uint32_t) { return timed_line(m, 5); }
// The visitor (cast 0) is spawned at frame 30, facing +z, and the scene moves on.
uint32_t St06_talk1_cast_enter(module_instance* m, uint32_t) { return cast_enter(m); }
// The visitor walks up to the player; once the line closes both are placed face to face.
uint32_t St06_talk1_cast_approach(module_instance* m, uint32_t) { return cast_approach(m); }
// The visitor says line 6; once it closes the player and the visitor are placed for the walk.
uint32_t St06_talk1_line06(module_instance* m, uint32_t) { return line_before_walk(m, kTalkAnim, 6); }
// The visitor walks off while the player steps along z; at frame 150 the stage changes to room 1.
uint32_t St06_talk1_walk_away(module_instance* m, uint32_t) { return walk_away(m, kRoom01); }
// The group scene's set-up: the player and four cast members placed and spawned; it never moves on
// itself.
uint32_t St06_talk1_group_setup(module_instance* m, uint32_t) { return group_setup(m); }
// The group gathers once cast 1 is ready; at frame 61 the scene moves on and the player and visitor
// are let go.
uint32_t St06_talk1_group_gather(module_instance* m, uint32_t) { return group_gather(m); }
// Cast 1 says line 55; the scene moves on once it closes.
uint32_t St06_talk1_line55(module_instance* m, uint32_t) { return spoken(m, {1, 55, 31, 51}); }
// Cast 0 is shown and says line 56; the scene moves on once it closes.
uint32_t St06_talk1_line56(module_instance* m, uint32_t) { return shown_then_spoken(m, false, {0, 56, 16, 32}); }
// The player is shown and cast 2 says line 57; the scene moves on once it closes.
uint32_t St06_talk1_line57(module_instance* m, uint32_t) { return shown_then_spoken(m, true, {2, 57, 16, 32}); }
// Cast 1 says line 58; the scene moves on once it closes.
uint32_t St06_talk1_line58(module_instance* m, uint32_t) { return spoken(m, {1, 58, 16, 32}); }
// Cast 2 says line 59; the scene moves on once it closes.
uint32_t St06_talk1_line59(module_instance* m, uint32_t) { return spoken(m, {2, 59, 16, 32}); }
// Line 60 with its two sounds: cast 3 speaks while the player and the visitor turn toward each
// other.
uint32_t St06_talk1_line60(module_instance* m, uint32_t) { return line60(m); }
// Cast 3 walks in saying line 61, stops at frame 86, and the scene moves on once it closes.
uint32_t St06_talk1_line61(module_instance* m, uint32_t) { return line61(m); }
// Cast 2 says line 62; the scene moves on once it closes.
uint32_t St06_talk1_line62(module_instance* m, uint32_t) { return spoken(m, {2, 62, 16, 32}); }
// Cast 1 says line 63; once it closes the player is let go and the scene moves on.
uint32_t St06_talk1_line63(module_instance* m, uint32_t) { return line63(m); }
// Cast 2 says line 64; the scene moves on once it closes.
uint32_t St06_talk1_line64(module_instance* m, uint32_t) { return spoken(m, {2, 64, 16, 32}); }

// ---- the second set ---------------------------------------------------------

// The second conversation's opening line (message 130); entered with the counter at 0 it moves on
// at once.
uint32_t St06_talk2_line02(module_instance* m, uint32_t) { return opening(m, 2, 130, true); }
// Line 7 timed like the first conversation's line 5.
uint32_t St06_talk2_line07(module_instance* m, uint32_t) { return timed_line(m, 7); }
// The visitor enters as in the first conversation.
uint32_t St06_talk2_cast_enter(module_instance* m, uint32_t) { return cast_enter(m); }
// The visitor walks up to the player as in the first conversation.
uint32_t St06_talk2_cast_approach(module_instance* m, uint32_t) { return cast_approach(m); }
// Cast 0 says line 8; the scene moves on once it closes.
uint32_t St06_talk2_line08(module_instance* m, uint32_t) { return spoken(m, {0, 8, 31, 51}); }
// The player starts its talking motion, then the line opens.
uint32_t St06_talk2_line09(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (at(m, 31)) {
    player_motion(m, kMotionTalk);
    open_message(m, 9);
  }
  if (from(m, 51)) advance_when_closed(m);
  return 0;
}
// The visitor says line 10 as in the first conversation's line 6, with its talk animation 18.
uint32_t St06_talk2_line10(module_instance* m, uint32_t) { return line_before_walk(m, kShoutAnim, 10); }
// The visitor walks off as in the first conversation; the stage changes to room 4.
uint32_t St06_talk2_walk_away(module_instance* m, uint32_t) { return walk_away(m, kRoom04); }
// The group scene's set-up, as in the first conversation.
uint32_t St06_talk2_group_setup(module_instance* m, uint32_t) { return group_setup(m); }
// The group gathers, as in the first conversation.
uint32_t St06_talk2_group_gather(module_instance* m, uint32_t) { return group_gather(m); }
// Cast 1 says line 55, as in the first conversation.
uint32_t St06_talk2_line55(module_instance* m, uint32_t) { return spoken(m, {1, 55, 31, 51}); }
// Cast 0 says line 56, as in the first conversation.
uint32_t St06_talk2_line56(module_instance* m, uint32_t) { return shown_then_spoken(m, false, {0, 56, 16, 32}); }
// Cast 2 says line 65, timed as the first conversation's line 57.
uint32_t St06_talk2_line65(module_instance* m, uint32_t) { return shown_then_spoken(m, true, {2, 65, 16, 32}); }
// Cast 1 says line 66, timed as the first conversation's line 58.
uint32_t St06_talk2_line66(module_instance* m, uint32_t) { return spoken(m, {1, 66, 16, 32}); }
// Cast 2 says line 67, timed as the first conversation's line 59.
uint32_t St06_talk2_line67(module_instance* m, uint32_t) { return spoken(m, {2, 67, 16, 32}); }
// Line 60 with its sounds and turns, as in the first conversation.
uint32_t St06_talk2_line60(module_instance* m, uint32_t) { return line60(m); }
// Cast 3 walks in saying line 61, as in the first conversation.
uint32_t St06_talk2_line61(module_instance* m, uint32_t) { return line61(m); }
// Cast 2 says line 62, as in the first conversation.
uint32_t St06_talk2_line62(module_instance* m, uint32_t) { return spoken(m, {2, 62, 16, 32}); }
// Cast 1 says line 63 and lets the player go, as in the first conversation.
uint32_t St06_talk2_line63(module_instance* m, uint32_t) { return line63(m); }
// Cast 2 says line 64, as in the first conversation.
uint32_t St06_talk2_line64(module_instance* m, uint32_t) { return spoken(m, {2, 64, 16, 32}); }
// Moves the script on at once.
uint32_t St06_talk2_next(module_instance* m, uint32_t) {
  fn_frame f(m);
  advance(m);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_dialogue,
    PORT_FN(0x80103F3C, St06_talk1_line01),
    PORT_FN(0x80103F98, St06_talk1_line05),
    PORT_FN(0x8010400C, St06_talk1_cast_enter),
    PORT_FN(0x80104084, St06_talk1_cast_approach),
    PORT_FN(0x801041FC, St06_talk1_line06),
    PORT_FN(0x80104344, St06_talk1_walk_away),
    PORT_FN(0x801043FC, St06_talk1_group_setup),
    PORT_FN(0x801045B4, St06_talk1_group_gather),
    PORT_FN(0x80104654, St06_talk1_line55),
    PORT_FN(0x801046DC, St06_talk1_line56),
    PORT_FN(0x8010478C, St06_talk1_line57),
    PORT_FN(0x8010483C, St06_talk1_line58),
    PORT_FN(0x801048C4, St06_talk1_line59),
    PORT_FN(0x8010494C, St06_talk1_line60),
    PORT_FN(0x80104AAC, St06_talk1_line61),
    PORT_FN(0x80104B74, St06_talk1_line62),
    PORT_FN(0x80104BFC, St06_talk1_line63),
    PORT_FN(0x80104C98, St06_talk1_line64),
    PORT_FN(0x80104D28, St06_talk2_line02),
    PORT_FN(0x80104D84, St06_talk2_line07),
    PORT_FN(0x80104DF8, St06_talk2_cast_enter),
    PORT_FN(0x80104E70, St06_talk2_cast_approach),
    PORT_FN(0x80104FE8, St06_talk2_line08),
    PORT_FN(0x80105070, St06_talk2_line09),
    PORT_FN(0x801050EC, St06_talk2_line10),
    PORT_FN(0x80105234, St06_talk2_walk_away),
    PORT_FN(0x801052F0, St06_talk2_group_setup),
    PORT_FN(0x801054A8, St06_talk2_group_gather),
    PORT_FN(0x80105548, St06_talk2_line55),
    PORT_FN(0x801055D0, St06_talk2_line56),
    PORT_FN(0x80105680, St06_talk2_line65),
    PORT_FN(0x80105730, St06_talk2_line66),
    PORT_FN(0x801057B8, St06_talk2_line67),
    PORT_FN(0x80105840, St06_talk2_line60),
    PORT_FN(0x801059A0, St06_talk2_line61),
    PORT_FN(0x80105A68, St06_talk2_line62),
    PORT_FN(0x80105AF0, St06_talk2_line63),
    PORT_FN(0x80105B8C, St06_talk2_line64),
    PORT_FN(0x80105C14, St06_talk2_next))
