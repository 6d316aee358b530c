// The town people's talks, run through q5_st04's talk dispatchers with the
// talk step tables seeded with the real step addresses (synthetic image
// loaded): the plain talk with its flags, gesture and turn back, class 52
// in front and from the side, class 17 under the event camera, class 73's
// bow, and a talk outside field play.
#include "tests/stage_common/walker_fixture.h"

namespace npc_town_talk_test {

using namespace walker_test;

constexpr uint32_t kPlain = 0x801039E4;
constexpr uint32_t kTalk5 = 0x80103DCC;
constexpr uint32_t kSide = 0x8010408C;
constexpr uint32_t kCamera = 0x801042D0;
constexpr uint32_t kBow = 0x801046D8;
constexpr uint32_t kTextFlags = 0x80098A5A;
constexpr uint32_t kTalkMessage = 0x800987B5;

struct talk_table {
  uint32_t table;
  std::vector<uint32_t> steps;
};
const talk_table kTalkTables[] = {
    {0x8010C920, {0x80103A20, 0x80103B0C, 0x80103BE0, 0x80103D08}},
    {0x8010C930, {0x80103E08, 0x80103EF4, 0x80103FC8}},
    {0x8010C93C, {0x801040C8, 0x80103B0C, 0x80103BE0, 0x80103D08, 0x8010421C, 0x8010426C}},
    {0x8010C954, {0x8010430C, 0x8010446C, 0x801044F4, 0x801045AC, 0x80104604}},
    {0x8010C968, {0x80104714, 0x801047FC, 0x8010487C}},
};

class NpcTownTalkTest : public WalkerTest {
 protected:
  NpcTownTalkTest() : WalkerTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const talk_table& t : kTalkTables)
      for (size_t i = 0; i < t.steps.size(); ++i) poke32(t.table + 4 * i, t.steps[i]);
    for (const char* quiet : {"MojiTaskKill", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x345u; });
  }

  // A person of the class talking (behaviour 4), its pacing step 2 kept,
  // animation 1, message 9, facing 100; field play.
  void talker(uint32_t cls, uint8_t flags = 0x01, uint32_t behaviour = 4) {
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 2, cls);
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, 2);
    poke8(kWork + 12, 9);
    poke8(kWork + 13, flags);
    poke8(kWork + 172, 1);
    poke16(kWork + 86, 100);
    poke16(kWork + 840, 4);
    poke8(kSubMode, 3);
    poke8(kTalkActive, 0);
    poke8(kTextFlags, 0);
    put_player(5000, 5000);
  }
  uint32_t talk_step() { return peek8(kWork + 843); }
  uint32_t anim() { return peek8(kWork + 172); }
  uint32_t requested_message() {
    const std::vector<port_test::import_call> r = calls_of("func_80063BC8");
    return r.empty() ? 0xFFFFFFFF : r.back().args[3];
  }
  void expect_restored(uint32_t first_behaviour, uint32_t saved_anim) {
    EXPECT_EQ(peek8(kWork + 9), first_behaviour);
    EXPECT_EQ(anim(), saved_anim);
    EXPECT_EQ(peek16(kWork + 840) & 2, 2u) << "ready to talk again";
    EXPECT_EQ(peek8(kWork + 10), 2u) << "the interrupted step kept";
  }
};

// The talk is asked for, the person turns and gestures at each cue while
// the text shows it, then turns back and resumes.
TEST_F(NpcTownTalkTest, APlainTalkGesturesAtEachCueAndTurnsBack) {
  talker(40);
  turn = 16;
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(requested_message(), 9u);
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(peek16(kWork + 846), 2u) << "an eighth of the turn";
  EXPECT_EQ(anim(), 0u);
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0x20);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    poke8(kWork + 167, 0);
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 2u);
    EXPECT_EQ(anim(), 8u);
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 2u) << "until the gesture ends";
    poke8(kWork + 167, 0x80);
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 1u);
    EXPECT_EQ(anim(), 0u);
  }
  poke8(kTextFlags, 0);
  poke8(kTalkActive, 0);
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  EXPECT_EQ(peek16(kWork + 840) & 4, 0u);
  EXPECT_EQ(peek16(kWork + 86), 212u) << "turned 16 a frame toward the player";
  // The turn back: 100 toward the saved heading 300 at rate 50.
  poke16(kWork + 86, 100);
  poke16(kWork + 844, 300);
  poke16(kWork + 846, 50);
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(peek16(kWork + 86), 150u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke16(kWork + 86, 300);
  EXPECT_EQ(call(kPlain, kWork), 0u);
  expect_restored(1, 1);
}

TEST_F(NpcTownTalkTest, FlagsAndTheInterruptedStepDecideTheTurnBack) {
  struct {
    uint8_t flags;
    uint32_t saved_anim, step;
    bool turns;
  } cases[] = {
      {0x01, 1, 2, true},  {0x81, 1, 2, false}, {0x01, 1, 4, false}, {0x01, 1, 8, false},
      {0x01, 3, 5, false}, {0x01, 3, 8, true},  {0x01, 2, 4, true},
  };
  for (uint32_t dispatcher : {kPlain, kTalk5}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << dispatcher << std::dec << " flags "
                                      << int(c.flags) << " saved " << c.saved_anim << " step "
                                      << c.step);
      talker(40, c.flags, dispatcher == kPlain ? 4 : 5);
      poke8(kWork + 843, dispatcher == kPlain ? 3 : 2);
      poke8(kWork + 10, c.step);
      poke8(kWork + 842, c.saved_anim);
      poke16(kWork + 844, 300);
      poke16(kWork + 846, 50);
      EXPECT_EQ(call(dispatcher, kWork), 0u);
      EXPECT_EQ(peek16(kWork + 86), c.turns ? 150u : 100u);
      EXPECT_EQ(peek8(kWork + 9), c.turns ? (dispatcher == kPlain ? 4u : 5u) : 1u);
    }
  }
  // Flag 0x40: no turning to the player and no gesture while listening.
  talker(40, 0x41);
  poke8(kWork + 843, 1);
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0x20);
  turn = 30;
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_FALSE(called("func_80031BEC"));
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(peek16(kWork + 86), 100u);
}

TEST_F(NpcTownTalkTest, Class52AnswersFromTheSideWithTheNextMessageAndAHeadTurn) {
  struct {
    int32_t px, pz;
    int32_t side;
    uint32_t step, message, head, back;
  } cases[] = {
      {0, -250, 0, 1, 9, 0, 0},       // in front (heading 0 faces -z)
      {600, 0, 10, 4, 10, 3, 5},      // one side
      {-600, 0, -10, 4, 10, 4, 6},    // the other
      {0, 600, 0, 4, 10, 4, 6},       // behind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player (" << c.px << ", " << c.pz << ")");
    talker(52, 0x01, 6);
    poke16(kWork + 86, 0);
    put_player(c.px, c.pz);
    turn = c.side;
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), c.step);
    EXPECT_EQ(requested_message(), c.message);
    if (c.step == 1) continue;
    EXPECT_EQ(anim(), c.head);
    poke8(kTalkActive, 1);
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), 4u) << "waits for the talk";
    poke8(kTalkActive, 0);
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), 5u);
    EXPECT_EQ(anim(), c.back);
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), 6u);
    poke8(kWork + 167, 0x80);
    EXPECT_EQ(call(kSide, kWork), 0u);
    expect_restored(1, 1);
    EXPECT_EQ(peek16(kWork + 86), 0u) << "the body never turned";
  }
}

TEST_F(NpcTownTalkTest, Class17HoldsThePlayerUnderTheCameraAndRepliesAfterSubMode6) {
  talker(17, 0x01, 7);
  poke8(kPlayer + 0, 3);
  poke8(kPlayer + 9, 5);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  EXPECT_EQ(peek8(kPlayer + 0), 1u);
  EXPECT_EQ(anim(), 1u) << "class 17 stands in animation 1";
  const std::vector<port_test::import_call> cams = calls_of("func_80039FAC");
  ASSERT_EQ(cams.size(), 1u);
  EXPECT_EQ(cams[0].args[1], 256u);
  EXPECT_EQ(cams[0].args[2], 0x345u);
  camera_moving = 1;
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u) << "the camera still moving";
  EXPECT_FALSE(called("func_80063BC8"));
  camera_moving = 0;
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 13u);
  poke8(kTalkActive, 1);
  poke8(kSubMode, 6);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u) << "until sub-mode 3";
  poke8(kSubMode, 3);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  const std::vector<port_test::import_call> replies = calls_of("MojiTaskExec2");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].args[0], 0u);
  EXPECT_EQ(replies[0].args[1], 220u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  poke8(kTalkActive, 0);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 4u);
  EXPECT_TRUE(called("func_80039E18"));
  camera_moving = 1;
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 16u) << "held while the camera moves";
  camera_moving = 0;
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer + 0) & 2, 2u);
  expect_restored(1, 1);
}

TEST_F(NpcTownTalkTest, Class73BowsAndStraightensBeforeItResumes) {
  talker(73, 0x01, 8);
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(anim(), 8u);
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(requested_message(), 9u);
  poke8(kTalkActive, 1);
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  poke8(kTalkActive, 0);
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(anim(), 9u);
  EXPECT_EQ(talk_step(), 2u);
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 9), 8u) << "until the straightening ends";
  poke8(kWork + 167, 0x80);
  EXPECT_EQ(call(kBow, kWork), 0u);
  expect_restored(1, 1);
}

// Outside field play no request is queued: the talk is over at once.
TEST_F(NpcTownTalkTest, NoRequestIsQueuedOutsideFieldPlay) {
  for (uint32_t sub_mode : {3u, 6u}) {
    SCOPED_TRACE(sub_mode);
    talker(40);
    poke8(kSubMode, sub_mode);
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(peek8(kTalkActive), sub_mode == 3 ? 1u : 0u);
    if (sub_mode == 3) {
      EXPECT_EQ(peek8(kTalkMessage), 9u);
      continue;
    }
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 3u) << "over at once";
  }
}

}  // namespace npc_town_talk_test
