// The talking character's talk behaviours, run on every stage's copy: the
// request, the listening turn and gesture, the turn back and its
// exceptions, the fixed-facing talk's front and side, the camera talk's
// hold and release, and the pose talk.
#include <cstdlib>
#include <map>
#include <vector>

#include "tests/stage_common/npc_copies.h"
#include "tests/support/walker_fixture.h"

namespace npc_talk_test {

namespace {

using namespace port_test::walker;
using port_test::WalkerTest;

using npc_copies::kNpcCopies;
using npc_copies::npc_copy;
constexpr uint32_t kTextFlags = 0x80098A5A;
constexpr uint32_t kTalkMessage = 0x800987B5;
constexpr uint32_t kCameraParam = 0x800A396C;
constexpr int32_t kFigureX = 410, kFigureZ = 730;

class NpcTalkTest : public WalkerTest {
 protected:
  NpcTalkTest() : WalkerTest(npc_copies::npc_modules()) {
    // The talk holds and faces the player (flags, state bytes, action
    // byte) and takes its talk target.
    writes_player_state();
    writes_player_talk_target();
    for (const char* quiet : {"MojiTaskKill", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x345u; });
  }

  // Loads the copy and names its rows for the case.
  void use(const npc_copy& c) {
    load(c.module);
    begin_at = c.at("Npc_talk_open", 0);
    listen_at = c.at("Npc_talk_listen", 0);
    facing_at = c.at("Npc_facing_substate");
    turn_back_at = c.at("Npc_talk_restore", 0);
    turn_back5_at = c.at("Npc_talk_restore", 1);
    fixed_begin_at = c.at("Npc_talk52_open");
    fixed_listen_at = c.at("Npc_talk52_wait");
    fixed_end_at = c.at("Npc_talk52_end");
    cam_begin_at = c.at("Npc_talk17_open");
    cam_listen_at = c.at("Npc_talk17_wait");
    cam_resume_at = c.at("Npc_talk17_resume");
    cam_end_at = c.at("Npc_talk17_restore");
    pose_end_at = c.at("Npc_talk73_restore");
  }
  uint32_t begin_at = 0, listen_at = 0, facing_at = 0, turn_back_at = 0, turn_back5_at = 0;
  uint32_t fixed_begin_at = 0, fixed_listen_at = 0, fixed_end_at = 0;
  uint32_t cam_begin_at = 0, cam_listen_at = 0, cam_resume_at = 0, cam_end_at = 0, pose_end_at = 0;

  // A talking figure of the class in behaviour 4 at (410, -20, 730)
  // facing 100 in a work full of a pattern, its walking sub-state 2 and
  // animation 1 (running), message 9, talk step 0; field play.
  void seed_talker(uint32_t cls, uint8_t placement = 0x02) {
    import_calls.clear();
    for (uint32_t i = 0; i < 960; ++i) poke8(kWork + i, uint8_t(0x5D + 37 * i));
    put_svector(kWork + 20, kFigureX, -20, kFigureZ);
    poke8(kWork + 167, 0);
    poke8(kWork + 2, cls);
    poke8(kWork + 9, 4);
    poke8(kWork + 10, 2);
    poke8(kWork + 12, 9);
    poke8(kWork + 13, placement);
    poke8(kWork + 172, 1);
    poke8(kWork + 843, 0);  // the talk's first step, as the talk check leaves it
    poke16(kWork + 86, 100);
    poke16(kWork + 840, 4);
    poke8(kSubMode, 3);
    poke8(kTalkActive, 0);
    poke8(kTextFlags, 0);
    put_player(5000, 5000);
  }
  // The turn back aims at 500 from 100 at rate 50.
  void seed_turn_back(uint32_t behaviour, uint8_t saved_anim = 2) {
    poke8(kWork + 9, behaviour);
    poke8(kWork + 842, saved_anim);
    poke16(kWork + 844, 500);
    poke16(kWork + 846, 50);
  }
  void expect_restored(uint8_t behaviour) {
    EXPECT_EQ(peek8(kWork + 9), behaviour);
    EXPECT_EQ(peek8(kWork + 172), 2u);
    EXPECT_EQ(peek16(kWork + 840) & 2, 2u);
  }
  // What one talk routine writes, by offset (a later store of a field
  // replaces an earlier one), and the calls it makes.
  struct frame_t {
    std::map<uint32_t, field_value> fields;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> player;  // what it writes in the player's +0..+10
    void put(uint32_t offset, uint32_t width, uint32_t value) {
      fields[offset] = {offset, width, value & (width == 1 ? 0xFFu : 0xFFFFu)};
    }
  };
  // Runs the routine with the frame's calls and whole effect stated.
  void run(uint32_t entry, const frame_t& f) {
    std::vector<field_value> fields;
    for (const auto& [offset, field] : f.fields) fields.push_back(field);
    expect_calls(f.calls);
    expect_effect(kWork, fields);
    if (!f.player.empty()) expect_effect(kPlayer, 11, f.player);
    call(entry, kWork);
  }
  // The player held and hidden (action state 16, step 0, bit 1 of the
  // flags clear), and let go and shown (state 0, step 0, bit 1 set).
  std::vector<field_value> held() {
    return {{0, 1, peek8(kPlayer) & ~2u}, {9, 1, 16}, {10, 1, 0}};
  }
  std::vector<field_value> released() {
    return {{0, 1, peek8(kPlayer) | 2u}, {9, 1, 0}, {10, 1, 0}};
  }
  uint32_t b(uint32_t offset) { return peek8(kWork + offset); }
  uint32_t h(uint32_t offset) { return peek16(kWork + offset); }
  // The standing animation: 1 for class 17, else 0; the gesture: 1 for
  // class 17, else 8 (the classes these cases use).
  uint32_t standing() { return b(2) == 17 ? 1u : 0u; }
  uint32_t gesture() { return b(2) == 17 ? 1u : 8u; }
  // The turn toward the player (the answer `turn`) at a limit.
  port_test::expected_call face(uint32_t limit) {
    return {"func_80031BEC", {kWork + 20, kPlayerX, h(86), limit}};
  }
  port_test::expected_call ask(uint32_t message) {
    return {"func_80063BC8", {kWork + 20, 0, 0, message}};
  }
  // The talk's opening: saved animation and heading, the next step,
  // standing, the turn rate an eighth of the whole turn, the request.
  frame_t open_frame() {
    frame_t f;
    f.calls = {face(2048), ask(b(12))};
    f.put(842, 1, b(172));
    f.put(844, 2, h(86));
    f.put(843, 1, b(843) + 1);
    f.put(172, 1, standing());
    f.put(846, 2, uint32_t(std::abs(turn)) >> 3);
    return f;
  }
  // Listening: unless placement bit 6, the turn toward the player at the
  // rate and, on the text's cue (bit 0x20), the gesture and the next
  // step; once the request is over, step 3, standing, +840 bit 2 clear.
  frame_t listen_frame() {
    frame_t f;
    if ((b(13) & 0x40) == 0) {
      f.calls = {face(h(846))};
      f.put(86, 2, (h(86) + uint32_t(turn)) & 0xFFF);
      if (peek8(kTextFlags) & 0x20) {
        f.put(172, 1, gesture());
        f.put(843, 1, b(843) + 1);
      }
    }
    if (peek8(kTalkActive) == 0) {
      f.put(843, 1, 3);
      f.put(840, 2, h(840) & ~4u);
      f.put(172, 1, standing());
    }
    return f;
  }
  // The behaviour (+13's low bits) back, the saved animation, the talk
  // check on again.
  void restored(frame_t& f) {
    f.put(9, 1, b(13) & 7);
    f.put(172, 1, b(842));
    f.put(840, 2, h(840) | 2);
  }
  // The turn back toward the saved heading by `step` (the turning
  // routine's answer for the case's headings).
  port_test::expected_call turn_back() {
    return {"func_80031D5C", {h(844), h(86), h(846)}};
  }
  frame_t turn_frame(int32_t step) {
    frame_t f;
    f.put(86, 2, (h(86) + uint32_t(step)) & 0xFFF);
    return f;
  }
  uint32_t requested_message() {
    return calls_of("func_80063BC8").empty() ? 0xFFFFFFFF : calls_of("func_80063BC8")[0].args[3];
  }
};

// Outside field play the request is not queued, so listening finds the
// talk over at once and the turn back follows; in field play it is queued
// with the figure's position and message.
TEST_F(NpcTalkTest, ATalkOutsideFieldPlayEndsAtOnce) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    seed_talker(5);
    poke8(kSubMode, 6);
    turn = -80;
    run(begin_at, open_frame());
    EXPECT_EQ(peek8(kWork + 842), 1u);
    EXPECT_EQ(peek16(kWork + 844), 100u);
    EXPECT_EQ(peek16(kWork + 846), 10u);
    EXPECT_EQ(peek8(kWork + 843), 1u);
    EXPECT_EQ(peek8(kWork + 172), 0u);
    EXPECT_EQ(requested_message(), 9u);
    EXPECT_EQ(peek8(kTalkActive), 0u);
    run(listen_at, listen_frame());
    EXPECT_EQ(peek8(kWork + 843), 3u);
    EXPECT_EQ(peek16(kWork + 840), 0u);
    EXPECT_EQ(peek16(kWork + 86), 20u) << "it still turned toward the player";

    seed_talker(5);
    run(begin_at, open_frame());
    EXPECT_EQ(peek8(kTalkActive), 1u);
    EXPECT_EQ(peek8(kTalkMessage), 9u);
    EXPECT_EQ(peek32(0x800987B8), kWork + 20);
  }
}

// Placement bit 6: no turn toward the player and no gesture while
// listening; otherwise the text's cue starts the gesture.
TEST_F(NpcTalkTest, PlacementBitSixListensWithoutTurningOrGesturing) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint8_t placement : {0x42, 0x02}) {
      SCOPED_TRACE(int(placement));
      seed_talker(5, placement);
      poke8(kWork + 843, 1);
      poke8(kTalkActive, 1);
      poke8(kTextFlags, 0x20);
      poke16(kWork + 846, 30);
      turn = 30;
      run(listen_at, listen_frame());
      const bool turns = placement == 0x02;
      EXPECT_EQ(called("func_80031BEC"), turns);
      EXPECT_EQ(peek16(kWork + 86), turns ? 130u : 100u);
      EXPECT_EQ(peek8(kWork + 843), turns ? 2u : 1u);
      EXPECT_EQ(peek8(kWork + 172), turns ? 8u : 1u);
    }
  }
}

// Placement bit 7: behaviours 4 and 5 keep the heading they had; 7 goes on
// turning only while it waits for the camera; 8 always turns back.
TEST_F(NpcTalkTest, PlacementBitSevenSkipsTheWaitForTheTurnBack) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    for (uint32_t entry : {turn_back_at, turn_back5_at}) {
      for (uint8_t placement : {0x82, 0x02}) {
        SCOPED_TRACE(testing::Message() << std::hex << entry << " " << int(placement));
        seed_talker(5, placement);
        seed_turn_back(entry == turn_back_at ? 4 : 5);
        // 50 of the 400 back toward 500; bit 7 restores at once.
        frame_t f = turn_frame(50);
        f.calls = {turn_back()};
        if (placement & 0x80) {
          f = {};
          f.calls = {turn_back()};
          restored(f);
        }
        run(entry, f);
        if (placement & 0x80) {
          EXPECT_EQ(peek16(kWork + 86), 100u);
          expect_restored(2);
        } else {
          EXPECT_EQ(peek16(kWork + 86), 150u);
          EXPECT_EQ(peek8(kWork + 9), entry == turn_back_at ? 4u : 5u);
        }
      }
    }
    // Behaviour 7 with bit 7: released once the camera is back, turning on.
    seed_talker(17, 0x82);
    seed_turn_back(7);
    camera_moving = 1;
    frame_t f = turn_frame(50);
    f.calls = {turn_back(), {"func_8003A13C"}};
    run(cam_end_at, f);
    EXPECT_EQ(peek8(kWork + 9), 7u);
    EXPECT_EQ(peek16(kWork + 86), 150u);
    camera_moving = 0;
    poke8(kPlayer, 0x01);  // held and hidden as the camera talk left it
    poke8(kPlayer + 9, 16);
    poke8(kPlayer + 10, 0);
    f = turn_frame(50);
    f.calls = {turn_back(), {"func_8003A13C"}};
    f.player = released();
    restored(f);
    run(cam_end_at, f);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    expect_restored(2);
    EXPECT_EQ(peek16(kWork + 86), 200u);
    // Behaviour 8 ignores the bit: it restores only once turned back.
    seed_talker(73, 0x82);
    seed_turn_back(8);
    poke8(kWork + 167, 0x80);
    f = turn_frame(50);
    f.calls = {turn_back()};
    run(pose_end_at, f);
    EXPECT_EQ(peek8(kWork + 9), 8u);
    EXPECT_EQ(peek16(kWork + 86), 150u);
    poke16(kWork + 844, 150);
    f = {};
    f.calls = {turn_back()};
    restored(f);
    run(pose_end_at, f);
    expect_restored(2);
  }
}

// A talk that interrupted a turning sub-state with the walk animation does
// not turn back: that sub-state's own turn takes over.
TEST_F(NpcTalkTest, TurningSubStatesKeepTheirOwnTurn) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      uint8_t saved, sub;
      uint32_t facing;
    } cases[] = {{1, 4, 1}, {1, 5, 1}, {1, 8, 1}, {1, 6, 0}, {3, 4, 1},
                 {3, 5, 1}, {3, 8, 0}, {0, 4, 0}, {2, 5, 0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << int(c.saved) << " " << int(c.sub));
      seed_talker(5);
      seed_turn_back(4, c.saved);
      poke8(kWork + 10, c.sub);
      expect_effect(kWork, {});
      EXPECT_EQ(call(facing_at, kWork), c.facing);
      frame_t f = turn_frame(50);
      if (c.facing) {
        f = {};
        restored(f);
      }
      f.calls = {turn_back()};
      run(turn_back_at, f);
      EXPECT_EQ(peek16(kWork + 86), c.facing ? 100u : 150u);
      EXPECT_EQ(peek8(kWork + 9), c.facing ? 2u : 4u);
    }
  }
}

// Behaviour 6 addressed from the front (the player's offset from the figure
// in the table) speaks message +12 and closes with
// animation 5 (6 within 7 heading units of straight ahead); from the side
// it plays animation 3 (the positive side) or 4, speaks message +12 + 1 and
// goes on at step 4.
TEST_F(NpcTalkTest, TheFixedTalkSpeaksByTheSideThePlayerStandsOn) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    struct {
      int32_t px, pz, turn;
      uint32_t step, anim, message, rate, closing;
    } cases[] = {
        {0, -250, 8, 1, 0, 9, 1, 5},
        {0, -250, -7, 1, 0, 9, 0, 6},
        {1000, 0, 30, 4, 3, 10, 1, 5},
        {-1000, 0, -30, 4, 4, 10, 0, 6},
        {1000, 0, 0, 4, 4, 10, 0, 6},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.px << " " << c.pz << " " << c.turn);
      seed_talker(52);
      poke8(kWork + 9, 6);
      poke16(kWork + 86, 0);
      put_player(kFigureX + c.px, kFigureZ + c.pz);
      turn = c.turn;
      {
        // The nearness test 250 ahead (its vector in the routine's frame),
        // then in front the plain talk's rate and message, from the side
        // the side's turn, animation and message.
        frame_t f;
        f.put(842, 1, b(172));
        f.put(844, 2, h(86));
        f.calls = {{"func_80030058", {port_test::any_word, h(86), 250 * 16, 0}}};
        if (c.step == 1) {
          f.put(172, 1, standing());
          f.put(846, 2, uint32_t(std::abs(turn)) >> 3);
          f.put(843, 1, b(843) + 1);
          f.calls.push_back(face(2048));
          f.calls.push_back(ask(b(12)));
        } else {
          f.calls.push_back(face(32));
          f.put(843, 1, 4);
          f.put(846, 2, turn > 0 ? 1 : 0);
          f.put(172, 1, turn > 0 ? 3 : 4);
          f.calls.push_back(ask(b(12) + 1));
        }
        run(fixed_begin_at, f);
      }
      EXPECT_EQ(peek8(kWork + 843), c.step);
      EXPECT_EQ(peek8(kWork + 172), c.anim);
      EXPECT_EQ(requested_message(), c.message);
      EXPECT_EQ(peek16(kWork + 846), c.rate);
      EXPECT_EQ(peek16(kWork + 86), 0u) << "the body keeps its heading";
      poke8(kTalkActive, 1);
      run(fixed_listen_at, {});
      EXPECT_EQ(peek8(kWork + 843), c.step);
      poke8(kTalkActive, 0);
      {
        frame_t f;
        f.put(840, 2, h(840) & ~4u);
        f.put(172, 1, h(846) ? 5 : 6);
        f.put(843, 1, b(843) + 1);
        run(fixed_listen_at, f);
      }
      EXPECT_EQ(peek8(kWork + 843), c.step + 1);
      EXPECT_EQ(peek8(kWork + 172), c.closing);
      EXPECT_EQ(peek16(kWork + 840), 0u);
      run(fixed_end_at, {});
      EXPECT_EQ(peek8(kWork + 9), 6u);
      poke8(kWork + 167, 0x80);
      {
        frame_t f;
        restored(f);
        run(fixed_end_at, f);
      }
      EXPECT_EQ(peek8(kWork + 9), 2u);
      EXPECT_EQ(peek8(kWork + 172), 1u);
    }
  }
}

// Behaviour 7 holds and hides the player under the event camera, waits out
// a sub-screen, and releases the player only after the camera is back.
TEST_F(NpcTalkTest, TheCameraTalkReleasesThePlayerAfterTheCamera) {
  for (const npc_copy& c : kNpcCopies) {
    SCOPED_TRACE(c.module->name);
    use(c);
    seed_talker(17);
    poke8(kWork + 9, 7);
    put_svector(kWork + 20, 10, 100, 30);
    poke8(kPlayer, 0x03);
    poke8(kPlayer + 9, 1);
    poke8(kPlayer + 10, 5);
    poke32(kCameraParam, 0x1000);
    turn = 16;
    {
      // The event camera 256 from the point 48 above the figure, at the
      // heading to the player and the camera word + 108.
      frame_t f;
      f.put(842, 1, b(172));
      f.put(844, 2, h(86));
      f.put(172, 1, standing());
      f.put(843, 1, b(843) + 1);
      f.put(846, 2, 2);
      f.calls = {{"func_80031198", {kWork + 20, kPlayerX}},
                 {"func_80039FAC", {port_test::any_word, 256, 0x345, 0x106C}},
                 face(2048)};
      f.player = held();
      run(cam_begin_at, f);
    }
    EXPECT_EQ(peek8(kPlayer + 9), 16u);
    EXPECT_EQ(peek8(kPlayer + 10), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x01u);
    ASSERT_EQ(calls_of("func_80039FAC").size(), 1u);
    const port_test::call_words a = calls_of("func_80039FAC")[0].args;
    EXPECT_EQ(words(a[0], 3), (std::vector<uint32_t>{10, 52, 30}));
    EXPECT_EQ(std::vector<uint32_t>(a.w + 1, a.w + 4), (std::vector<uint32_t>{256, 0x345, 0x106C}));
    EXPECT_EQ(peek8(kWork + 172), 1u) << "class 17 idles in animation 1";
    EXPECT_EQ(peek16(kWork + 846), 2u);
    EXPECT_EQ(peek8(kWork + 843), 1u);

    // A sub-screen while listening is waited out, then message 220 opens.
    poke8(kWork + 843, 2);
    poke8(kTalkActive, 1);
    poke8(kSubMode, 6);
    {
      // Turning on toward the player; the sub-screen: the next step.
      frame_t f = turn_frame(turn);
      f.calls = {face(h(846))};
      f.put(843, 1, 3);
      run(cam_listen_at, f);
    }
    EXPECT_EQ(peek8(kWork + 843), 3u);
    run(cam_resume_at, {});
    EXPECT_EQ(peek8(kWork + 843), 3u);
    poke8(kSubMode, 3);
    {
      frame_t f;
      f.put(843, 1, 2);
      f.calls = {{"MojiTaskKill"}, {"MojiTaskExec2", {0, 220}}};
      run(cam_resume_at, f);
    }
    EXPECT_EQ(peek8(kWork + 843), 2u);
    EXPECT_TRUE(called("MojiTaskKill"));
    EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 220u);
    poke8(kTalkActive, 0);
    {
      // The talk over: +840 bit 2 clear, two steps on, standing, the
      // camera sent back.
      frame_t f = turn_frame(turn);
      f.calls = {face(h(846)), {"func_80039E18"}};
      f.put(840, 2, h(840) & ~4u);
      f.put(843, 1, 4);
      f.put(172, 1, standing());
      run(cam_listen_at, f);
    }
    EXPECT_EQ(peek8(kWork + 843), 4u);
    EXPECT_TRUE(called("func_80039E18"));

    // Turned back but the camera still returning: the player stays held.
    seed_turn_back(7);
    poke16(kWork + 844, 100);
    camera_moving = 1;
    {
      // 32 back to 100 this frame: not yet turned back, the camera not asked.
      frame_t f = turn_frame(-32);
      f.calls = {turn_back()};
      run(cam_end_at, f);
    }
    EXPECT_EQ(peek8(kPlayer + 9), 16u);
    EXPECT_EQ(peek8(kWork + 9), 7u);
    camera_moving = 0;
    {
      frame_t f;
      f.calls = {turn_back(), {"func_8003A13C"}};
      f.player = released();
      restored(f);
      run(cam_end_at, f);
    }
    EXPECT_EQ(peek8(kPlayer + 9), 0u);
    EXPECT_EQ(peek8(kPlayer + 10), 0u);
    EXPECT_EQ(peek8(kPlayer), 0x03u);
    expect_restored(2);
  }
}

}  // namespace

}  // namespace npc_talk_test
