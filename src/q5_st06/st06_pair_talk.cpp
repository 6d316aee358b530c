// The pair conversation: the two pair actors talk while the player stands
// by, held; camera shots (each a camera path played while a short script
// runs) alternate with seven lines, the speaker's talking animation
// following the text window. A skip fades out and jumps to the ending,
// which gives the player back and puts the pair in the room again.
#include "src/q5_st06/st06_scene.h"
#include "src/q5_st06/st06_spawn_groups.h"

namespace q5_st06 {

uint32_t St06_pair_talk_start(module_instance* m, uint32_t e);
uint32_t St06_pair_talk_main(module_instance* m, uint32_t e);

namespace {

constexpr field<uint8_t> kSpeaker{10};    // 1: cast 0 speaks, 2: cast 1
constexpr field<uint8_t> kSkipBits{11};   // bit 7: no skip from here on
constexpr uint8_t kNoSkip = 0x80, kSkipped = 0x81;

// The pair's spawn records, the shots' camera path words and scripts.
constexpr uint32_t kPairRecords = 0x8012271C;
constexpr uint32_t kPairRecord1 = 0x80122730;
constexpr uint32_t kShot1 = 0x80122894, kShot2 = 0x80122898, kShot3 = 0x8012289C, kShot4 = 0x801228A0;
constexpr uint32_t kStartScript = 0x80122744, kShotScript = 0x80122754;

using kapu::kInGameStep;
constexpr uint8_t kFieldPlay = 2;
constexpr uint8_t kTextCue = 0x20;  // a window's wait command has run out
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimBefore = kapu::kObjAnimPrev;
constexpr uint8_t kTalkAnim = 8;
constexpr uint8_t kAnimAfresh = 255;
constexpr uint32_t kSkipFade = 9, kEndFade = 1;

guest_rec ev(module_instance* m, uint32_t e) { return guest_rec{m, e}; }

// The current script record's routine, called whatever its cut.
void run_step(module_instance* m, uint32_t e) {
  port::call_address(m, load_u32(m, ev(m, e).get(kEvScript) + 4), e);
}
bool run_out(module_instance* m, uint32_t e) { return load_u8(m, ev(m, e).get(kEvScript)) == kCutEnd; }
void set_shot(module_instance* m, uint32_t e, uint32_t path_word, uint32_t script) {
  func_8001F1DC(m);
  store_u32(m, kapu::kEventCameraList, load_u32(m, path_word));
  ev(m, e).set(kEvScript, script);
}
void say(module_instance* m, uint32_t e, uint32_t msg, uint8_t speaker) {
  MojiTaskExec2(m, 0, msg);
  ev(m, e).set(kSpeaker, speaker);
}

// The steps from 0 on: what each does and the step it leads to.
void main_step(module_instance* m, uint32_t e) {
  guest_rec E = ev(m, e);
  const uint8_t s = E.get(kEvStep2);
  auto next = [&] { E.set(kEvStep2, s + 1); };
  const bool closed = !window0_open(m);
  switch (s) {
    case 0:
      run_step(m, e);
      if (load_u8(m, kInGameStep) == kFieldPlay && guest_rec{m, cast(m, 0)}.get(kapu::kObjState) != 0 &&
          guest_rec{m, cast(m, 1)}.get(kapu::kObjState) != 0) {
        set_shot(m, e, kShot1, kShotScript);
        next();
      }
      break;
    case 1:
    case 14:
    case 17:
      run_step(m, e);
      if (run_out(m, e)) next();
      break;
    case 2: say(m, e, 12, 1); next(); break;
    case 3:
      if (closed) { set_shot(m, e, kShot2, kShotScript); next(); }
      break;
    case 4:
      clear_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
      run_step(m, e);
      if (run_out(m, e)) next();
      break;
    case 5: say(m, e, 13, 2); next(); break;
    case 6:
      if (closed) { set_shot(m, e, kShot3, kShotScript); next(); }
      break;
    case 7:
      set_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
      run_step(m, e);
      if (run_out(m, e)) next();
      break;
    case 8: say(m, e, 14, 1); next(); break;
    case 10: say(m, e, 15, 2); next(); break;
    case 12: say(m, e, 16, 1); next(); break;
    case 15: say(m, e, 17, 2); next(); break;
    case 18: say(m, e, 18, 1); next(); break;
    case 9:
    case 11:
      if (closed) next();
      break;
    case 13:
      if (closed) { set_shot(m, e, kShot4, kShotScript); next(); }
      break;
    case 16:
      if (closed) {
        guest_rec{m, kPl00Work}.set(kPlMotion, 0);
        set_shot(m, e, kShot1, kShotScript);
        next();
      }
      break;
    case 19:
      E.set(kSkipBits, E.get(kSkipBits) | kNoSkip);
      if (closed) E.set(kEvStep2, 21);
      break;
    case 20:
      if (!fading(m)) { func_80017C30(m, kEndFade); next(); }
      break;
    case 21:
      if (!fading(m)) next();
      break;
    case 22:
      func_80042314(m, kPl00Work);
      func_8003697C(m);
      camera_follow(m);
      func_80039820(m);
      func_80031824(m, cast(m, 0));
      func_80031824(m, cast(m, 1));
      St06_pair_spawn(m, kPairRecords);
      E.set(kEvActive, 0);
      break;
    default:
      break;
  }
}

}  // namespace

// The event routine: the start-up while +4 is 0, then the conversation.
uint32_t St06_pair_talk_event(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (ev(m, e).get(kEvStep) == 0) St06_pair_talk_start(m, e);
  else St06_pair_talk_main(m, e);
  return 0;
}

// Spawns the pair and waits until the player can be held; then places
// the player and goes on to the conversation. Plays the camera and the
// timers every frame.
uint32_t St06_pair_talk_start(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E = ev(m, e);
  if (E.get(kEvStep2) == 0) {
    begin_script(m, e, load_u32(m, kShot1), kStartScript);
    func_8001EAE8(m, kPairRecords);
    func_8001EAE8(m, kPairRecord1);
    store_u32(m, kPairWork0, cast(m, 0));
    store_u32(m, kPairWork1, cast(m, 1));
    E.set(kSpeaker, 0);
    E.set(kSkipBits, 0);
    E.set(kEvStep2, 1);
  }
  if (E.get(kEvStep2) == 1 && func_80042238(m, kPl00Work) != 0) {
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPl00Mode, kPlHeldByScene);
    p.set(kapu::kPl00State, 1);
    place_player(m, 0, -1, -140, 2048);
    p.set(kPlPlaceRotX, int16_t(0));
    p.set(kPlPlaceRotZ, int16_t(0));
    p.set(kPlMotion, kMotionStand);
    set_bits(p, kPlControl, kCtrlTakePose);
    E.set(kEvStep2, 0);
    E.set(kEvStep, 1);
  }
  camera_and_timers(m);
  return 0;
}

// One step of the conversation, then the speaker's animation on the text
// cue and the skip.
uint32_t St06_pair_talk_main(module_instance* m, uint32_t e) {
  fn_frame f(m);
  main_step(m, e);
  guest_rec E = ev(m, e);
  if ((load_u8(m, kapu::kMojiCueByte) & kTextCue) != 0) {
    const uint8_t speaker = E.get(kSpeaker);
    if (speaker == 1 || speaker == 2) {
      guest_rec w{m, cast(m, speaker - 1)};
      w.set(kAnimWanted, kTalkAnim);
      w.set(kAnimBefore, kAnimAfresh);
    }
  }
  if (func_8001DE84(m) != 0 && (E.get(kSkipBits) & kNoSkip) == 0) {
    func_80017C30(m, kSkipFade);
    if (window0_open(m)) {
      func_80053AA4(m, 0);
      func_8001D494(m, 0, 1, 0);
    }
    E.set(kEvStep2, 20);
    E.set(kSkipBits, E.get(kSkipBits) | kSkipped);
  }
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_pair_talk,
    PORT_FN(0x801012CC, St06_pair_talk_event),
    PORT_FN(0x8010130C, St06_pair_talk_start),
    PORT_FN(0x80101470, St06_pair_talk_main))
