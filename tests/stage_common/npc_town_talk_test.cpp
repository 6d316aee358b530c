// The town people's talks on each stage's copy of the set (q5_st04, q5_st06,
// q5_st08, q5_st0F, q5_st12, q5_st1B and q5_st1C; synthetic images loaded),
// run through the copy's talk dispatchers with its talk step tables seeded
// with its real step addresses: the plain talk with its flags, gesture and
// turn back, class 52 in front and from the side, class 17 under the event
// camera, class 73's bow, the second form's start and listening, and a talk
// outside field play.
#include <ostream>

#include "tests/support/walker_fixture.h"

namespace npc_town_talk_test {

using namespace port_test::walker;
using port_test::WalkerTest;

constexpr uint32_t kTextFlags = 0x80098A5A;
constexpr uint32_t kTalkMessage = 0x800987B5;
// Where the talking person stands.
constexpr int32_t kX = 1000, kZ = -2000;

// A talk behaviour's dispatcher, its step table and the steps the table
// holds (the side talk's slots 1 to 3 hold the plain talk's steps).
struct talk_table {
  uint32_t dispatcher, table;
  std::vector<uint32_t> steps;
};
// One stage's copy of the five talk behaviours: plain (4), its second form
// (5), the side talk (6), the camera talk (7) and the bow (8).
struct talk_copy {
  const char* name;
  const port::module_def* module;
  talk_table plain, talk5, side, camera, bow;
};

void PrintTo(const talk_copy& c, std::ostream* os) { *os << c.name; }

const talk_copy kCopies[] = {
    {"Stage04", &q5_st04::kModule,
     {0x801039E4, 0x8010C920, {0x80103A20, 0x80103B0C, 0x80103BE0, 0x80103D08}},
     {0x80103DCC, 0x8010C930, {0x80103E08, 0x80103EF4, 0x80103FC8}},
     {0x8010408C, 0x8010C93C,
      {0x801040C8, 0x80103B0C, 0x80103BE0, 0x80103D08, 0x8010421C, 0x8010426C}},
     {0x801042D0, 0x8010C954, {0x8010430C, 0x8010446C, 0x801044F4, 0x801045AC, 0x80104604}},
     {0x801046D8, 0x8010C968, {0x80104714, 0x801047FC, 0x8010487C}}},
    {"Stage06", &q5_st06::kModule,
     {0x8010ABD0, 0x801250DC, {0x8010AC0C, 0x8010ACF8, 0x8010ADCC, 0x8010AEF4}},
     {0x8010AFB8, 0x801250EC, {0x8010AFF4, 0x8010B0E0, 0x8010B1B4}},
     {0x8010B278, 0x801250F8,
      {0x8010B2B4, 0x8010ACF8, 0x8010ADCC, 0x8010AEF4, 0x8010B408, 0x8010B458}},
     {0x8010B4BC, 0x80125110, {0x8010B4F8, 0x8010B658, 0x8010B6E0, 0x8010B798, 0x8010B7F0}},
     {0x8010B8C4, 0x80125124, {0x8010B900, 0x8010B9E8, 0x8010BA68}}},
    {"Stage08", &q5_st08::kModule,
     {0x8010441C, 0x80113A58, {0x80104458, 0x80104544, 0x80104618, 0x80104740}},
     {0x80104804, 0x80113A68, {0x80104840, 0x8010492C, 0x80104A00}},
     {0x80104AC4, 0x80113A74,
      {0x80104B00, 0x80104544, 0x80104618, 0x80104740, 0x80104C54, 0x80104CA4}},
     {0x80104D08, 0x80113A8C, {0x80104D44, 0x80104EA4, 0x80104F2C, 0x80104FE4, 0x8010503C}},
     {0x80105110, 0x80113AA0, {0x8010514C, 0x80105234, 0x801052B4}}},
    {"Stage0F", &q5_st0f::kModule,
     {0x801027FC, 0x801060A0, {0x80102838, 0x80102924, 0x801029F8, 0x80102B20}},
     {0x80102BE4, 0x801060B0, {0x80102C20, 0x80102D0C, 0x80102DE0}},
     {0x80102EA4, 0x801060BC,
      {0x80102EE0, 0x80102924, 0x801029F8, 0x80102B20, 0x80103034, 0x80103084}},
     {0x801030E8, 0x801060D4, {0x80103124, 0x80103284, 0x8010330C, 0x801033C4, 0x8010341C}},
     {0x801034F0, 0x801060E8, {0x8010352C, 0x80103614, 0x80103694}}},
    {"Stage12", &q5_st12::kModule,
     {0x80103390, 0x80109324, {0x801033CC, 0x801034B8, 0x8010358C, 0x801036B4}},
     {0x80103778, 0x80109334, {0x801037B4, 0x801038A0, 0x80103974}},
     {0x80103A38, 0x80109340,
      {0x80103A74, 0x801034B8, 0x8010358C, 0x801036B4, 0x80103BC8, 0x80103C18}},
     {0x80103C7C, 0x80109358, {0x80103CB8, 0x80103E18, 0x80103EA0, 0x80103F58, 0x80103FB0}},
     {0x80104084, 0x8010936C, {0x801040C0, 0x801041A8, 0x80104228}}},
    {"Stage1B", &q5_st1b::kModule,
     {0x80103D6C, 0x8010E698, {0x80103DA8, 0x80103E94, 0x80103F68, 0x80104090}},
     {0x80104154, 0x8010E6A8, {0x80104190, 0x8010427C, 0x80104350}},
     {0x80104414, 0x8010E6B4,
      {0x80104450, 0x80103E94, 0x80103F68, 0x80104090, 0x801045A4, 0x801045F4}},
     {0x80104658, 0x8010E6CC, {0x80104694, 0x801047F4, 0x8010487C, 0x80104934, 0x8010498C}},
     {0x80104A60, 0x8010E6E0, {0x80104A9C, 0x80104B84, 0x80104C04}}},
    {"Stage1C", &q5_st1c::kModule,
     {0x80101C70, 0x8010440C, {0x80101CAC, 0x80101D98, 0x80101E6C, 0x80101F94}},
     {0x80102058, 0x8010441C, {0x80102094, 0x80102180, 0x80102254}},
     {0x80102318, 0x80104428,
      {0x80102354, 0x80101D98, 0x80101E6C, 0x80101F94, 0x801024A8, 0x801024F8}},
     {0x8010255C, 0x80104440, {0x80102598, 0x801026F8, 0x80102780, 0x80102838, 0x80102890}},
     {0x80102964, 0x80104454, {0x801029A0, 0x80102A88, 0x80102B08}}},
};

class NpcTownTalkTest : public WalkerTest, public testing::WithParamInterface<talk_copy> {
 protected:
  NpcTownTalkTest()
      : WalkerTest({GetParam().module}),
        cp(GetParam()),
        kPlain(cp.plain.dispatcher),
        kTalk5(cp.talk5.dispatcher),
        kSide(cp.side.dispatcher),
        kCamera(cp.camera.dispatcher),
        kBow(cp.bow.dispatcher) {
    load(cp.module);
    for (const talk_table* t : {&cp.plain, &cp.talk5, &cp.side, &cp.camera, &cp.bow})
      for (size_t i = 0; i < t->steps.size(); ++i) poke32(t->table + 4 * i, t->steps[i]);
    for (const char* quiet : {"MojiTaskKill", "MojiTaskExec2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031198", [](const port_test::import_call&) { return 0x345u; });
  }

  // A person of the class talking (behaviour 4), its pacing step 2 kept,
  // animation 1 not at its end, message 9, facing 100, at (1000, 50,
  // -2000); field play; the kit's pattern everywhere else.
  void talker(uint32_t cls, uint8_t flags = 0x01, uint32_t behaviour = 4) {
    import_calls.clear();
    fill_pattern(kWork, 960);
    poke8(kWork + 2, cls);
    poke8(kWork + 167, 0);  // the animation not at its end
    poke8(kWork + 9, behaviour);
    poke8(kWork + 10, 2);
    poke8(kWork + 843, 0);  // the talk check starts the talk at step 0
    poke8(kWork + 12, 9);
    poke8(kWork + 13, flags);
    poke8(kWork + 172, 1);
    poke16(kWork + 86, 100);
    poke16(kWork + 840, 4);
    poke8(kSubMode, 3);
    fill_pattern(kTalkActive, 12);  // the talk request record, free
    poke8(kTalkActive, 0);
    poke8(kTextFlags, 0);
    put_svector(kWork + 20, kX, 50, kZ);
    put_player(kX + 5000, kZ + 5000);
  }
  // The next call asks for the message with the flags from the person's
  // position in window 0: the talk request record filled (active, the
  // flags, the starting phase flags & 2, the window, the message, phase
  // step 0, the point).
  void expect_asked(uint32_t flags, uint32_t message) {
    expect_effect(kTalkActive, 12,
                  {{0, 1, 1}, {1, 1, flags}, {2, 2, flags & 2}, {4, 1, 0}, {5, 1, message},
                   {6, 2, 0}, {8, 4, kWork + 20}});
  }
  // The next call holds and hides the player (action state 16, step 0,
  // bit 1 of the flags cleared), or lets it go and shows it (state 0, step
  // 0, bit 1 set).
  void expect_player_held() {
    expect_effect(kPlayer, 11, {{0, 1, peek8(kPlayer) & ~2u}, {9, 1, 16}, {10, 1, 0}});
  }
  void expect_player_released() {
    expect_effect(kPlayer, 11, {{0, 1, peek8(kPlayer) | 2u}, {9, 1, 0}, {10, 1, 0}});
  }
  uint32_t talk_step() { return peek8(kWork + 843); }
  // The next dispatch runs `step` (from the talk's table) on the work, and
  // the work changes only by `fields`.
  void expect_step(uint32_t step, std::vector<field_value> fields) {
    expect_calls({{step, {kWork}}});
    expect_effect(kWork, std::move(fields));
  }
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

  const talk_copy& cp;
  const uint32_t kPlain, kTalk5, kSide, kCamera, kBow;
};

// The talk is asked for, the person turns and gestures at each cue while
// the text shows it, then turns back and resumes.
TEST_P(NpcTownTalkTest, APlainTalkGesturesAtEachCueAndTurnsBack) {
  talker(40);
  turn = 16;
  const std::vector<uint32_t>& steps = cp.plain.steps;
  // The start keeps the animation (1) and the facing (100), stands, and
  // takes an eighth of the turn (16) as its angle step.
  expect_step(steps[0], {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 2}, {172, 1, 0}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(requested_message(), 9u);
  const port_test::call_words request = calls_of("func_80063BC8").at(0).args;
  EXPECT_EQ(request[0], kWork + 20) << "spoken from the person's position";
  EXPECT_EQ(request[1], 0u);
  EXPECT_EQ(request[2], 0u) << "window 0";
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(peek16(kWork + 846), 2u) << "an eighth of the turn";
  EXPECT_EQ(anim(), 0u);
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0x20);
  // Every frame turns 16 toward the player.
  uint32_t heading = 100;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    poke8(kWork + 167, 0);
    heading += 16;
    expect_step(steps[1], {{86, 2, heading}, {172, 1, 8}, {843, 1, 2}});
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 2u);
    EXPECT_EQ(anim(), 8u);
    heading += 16;
    expect_step(steps[2], {{86, 2, heading}});
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 2u) << "until the gesture ends";
    poke8(kWork + 167, 0x80);
    heading += 16;
    expect_step(steps[2], {{86, 2, heading}, {172, 1, 0}, {843, 1, 1}});
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 1u);
    EXPECT_EQ(anim(), 0u);
  }
  poke8(kTextFlags, 0);
  poke8(kTalkActive, 0);
  // The talk shown: step 3, no longer talking (value 4 of +840).
  expect_step(steps[1], {{86, 2, 212}, {843, 1, 3}, {840, 2, 0}, {172, 1, 0}});
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  EXPECT_EQ(peek16(kWork + 840) & 4, 0u);
  EXPECT_EQ(peek16(kWork + 86), 212u) << "turned 16 a frame toward the player";
  // The turn back: 100 toward the saved heading 300 at rate 50.
  poke16(kWork + 86, 100);
  poke16(kWork + 844, 300);
  poke16(kWork + 846, 50);
  expect_step(steps[3], {{86, 2, 150}});
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_EQ(peek16(kWork + 86), 150u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  poke16(kWork + 86, 300);
  // There: the first behaviour (flags 1 & 7), the kept animation, ready to
  // talk again.
  expect_step(steps[3], {{9, 1, 1}, {172, 1, 1}, {840, 2, 2}});
  EXPECT_EQ(call(kPlain, kWork), 0u);
  expect_restored(1, 1);
}

// The second form (behaviour 5) through its own table: its start asks for
// the talk and saves the animation and facing; its wait takes the gesture
// animation at a cue and moves to the form's next step, and once the talk
// is over goes to step 3 with the talking bit cleared.
TEST_P(NpcTownTalkTest, TheSecondFormStartsAndListensThroughItsOwnTable) {
  talker(40, 0x01, 5);
  turn = 16;
  const std::vector<uint32_t>& steps = cp.talk5.steps;
  // The start: as the plain talk's (animation 1 and facing 100 kept, the
  // angle step 2, standing).
  expect_step(steps[0], {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 2}, {172, 1, 0}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  const std::vector<port_test::import_call> asked = calls_of("func_80063BC8");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{asked[0].args[0], asked[0].args[1], asked[0].args[2], asked[0].args[3]}),
            (std::vector<uint32_t>{kWork + 20, 0, 0, 9}));
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(peek16(kWork + 846), 2u) << "an eighth of the turn";
  EXPECT_EQ(anim(), 0u);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  // A cue while the text shows it: the gesture and the next step.
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0x20);
  expect_step(steps[1], {{86, 2, 116}, {172, 1, 8}, {843, 1, 2}});
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  EXPECT_EQ(anim(), 8u);
  // Listening again when the talk is over: step 3, no longer talking.
  poke8(kWork + 843, 1);
  poke8(kTextFlags, 0);
  poke8(kTalkActive, 0);
  expect_step(steps[1], {{86, 2, 132}, {843, 1, 3}, {840, 2, 0}, {172, 1, 0}});
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  EXPECT_EQ(peek16(kWork + 840) & 4, 0u);
}

// The second talk form's first two steps: the start saves the pose, asks
// for the person's message and moves to the face step, which turns the
// person toward the player while the request runs (no cue: no gesture).
TEST_P(NpcTownTalkTest, TheSecondFormStartsThenFacesThePlayerWhileTheRequestRuns) {
  talker(40, 0x01, 5);
  turn = 16;
  const std::vector<uint32_t>& steps = cp.talk5.steps;
  // The start: as the plain talk's (animation 1 and facing 100 kept, the
  // angle step 2, standing).
  expect_step(steps[0], {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 2}, {172, 1, 0}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(requested_message(), 9u);
  const port_test::call_words request = calls_of("func_80063BC8").at(0).args;
  EXPECT_EQ(request[0], kWork + 20);
  EXPECT_EQ(request[2], 0u) << "window 0";
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(anim(), 0u);
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0);
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    expect_step(steps[1], {{86, 2, uint32_t(100 + 16 * frame)}});
    EXPECT_EQ(call(kTalk5, kWork), 0u);
    EXPECT_EQ(talk_step(), 1u);
    EXPECT_EQ(anim(), 0u);
    EXPECT_EQ(peek16(kWork + 86), uint32_t(100 + 16 * frame));
  }
  EXPECT_EQ(calls_of("func_80063BC8").size(), 1u) << "asked once";
  EXPECT_EQ(peek8(kWork + 9), 5u);
}

TEST_P(NpcTownTalkTest, FlagsAndTheInterruptedStepDecideTheTurnBack) {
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
      // The end step: 50 of the turn back toward 300, or done: the first
      // behaviour (flags & 7), the kept animation, ready to talk again.
      expect_step(dispatcher == kPlain ? cp.plain.steps[3] : cp.talk5.steps[2],
                  c.turns ? std::vector<field_value>{{86, 2, 150}}
                          : std::vector<field_value>{{9, 1, 1}, {172, 1, c.saved_anim},
                                                     {840, 2, 6}});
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
  expect_step(cp.plain.steps[1], {});
  EXPECT_EQ(call(kPlain, kWork), 0u);
  EXPECT_FALSE(called("func_80031BEC"));
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(peek16(kWork + 86), 100u);
}

// Behaviour 5's own open and turn steps, through its dispatcher: the talk
// is asked for with the saved motion and heading and an eighth of the
// turn; at a cue the person turns and gestures (motion 8, the next step);
// when the talk is over, step 3, ready to talk again, motion 0.
TEST_P(NpcTownTalkTest, TheSecondFormOpensTurnsAndEndsItsListening) {
  talker(40, 0x01, 5);
  turn = 16;
  const std::vector<uint32_t>& steps = cp.talk5.steps;
  // The start: as the plain talk's (animation 1 and facing 100 kept, the
  // angle step 2, standing).
  expect_step(steps[0], {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 2}, {172, 1, 0}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  EXPECT_EQ(requested_message(), 9u);
  const port_test::call_words request = calls_of("func_80063BC8").at(0).args;
  EXPECT_EQ(request[0], kWork + 20);
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(peek16(kWork + 844), 100u);
  EXPECT_EQ(peek16(kWork + 846), 2u);
  EXPECT_EQ(anim(), 0u);
  poke8(kTalkActive, 1);
  poke8(kTextFlags, 0x20);
  poke16(kWork + 86, 300);
  expect_step(steps[1], {{86, 2, 316}, {172, 1, 8}, {843, 1, 2}});
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  EXPECT_EQ(anim(), 8u);
  EXPECT_EQ(peek16(kWork + 86), 316u);
  poke8(kWork + 843, 1);
  poke8(kTextFlags, 0);
  poke8(kTalkActive, 0);
  expect_step(steps[1], {{86, 2, 332}, {843, 1, 3}, {840, 2, 0}, {172, 1, 0}});
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  EXPECT_EQ(peek16(kWork + 840) & 4, 0u);
  EXPECT_EQ(anim(), 0u);
  EXPECT_EQ(peek16(kWork + 86), 332u);
}

TEST_P(NpcTownTalkTest, Class52AnswersFromTheSideWithTheNextMessageAndAHeadTurn) {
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
    put_player(kX + c.px, kZ + c.pz);
    turn = c.side;
    const std::vector<uint32_t>& steps = cp.side.steps;
    // The start keeps animation 1 and facing 0; in front it talks as the
    // plain talk (standing, the angle step from the turn 0); from a side it
    // turns its head (the side's flag in +846) and goes to step 4.
    expect_step(steps[0], c.step == 1 ? std::vector<field_value>{{842, 1, 1}, {844, 2, 0},
                                                                 {846, 2, 0}, {843, 1, 1},
                                                                 {172, 1, 0}}
                                      : std::vector<field_value>{{842, 1, 1}, {844, 2, 0},
                                                                 {843, 1, 4},
                                                                 {846, 2, c.side > 0 ? 1u : 0u},
                                                                 {172, 1, c.head}});
    expect_asked(0, c.message);
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), c.step);
    EXPECT_EQ(requested_message(), c.message);
    if (c.step == 1) continue;
    EXPECT_EQ(anim(), c.head);
    poke8(kTalkActive, 1);
    expect_step(steps[4], {});
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), 4u) << "waits for the talk";
    poke8(kTalkActive, 0);
    expect_step(steps[4], {{840, 2, 0}, {172, 1, c.back}, {843, 1, 5}});
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(talk_step(), 5u);
    EXPECT_EQ(anim(), c.back);
    expect_step(steps[5], {});
    EXPECT_EQ(call(kSide, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 9), 6u);
    poke8(kWork + 167, 0x80);
    expect_step(steps[5], {{172, 1, 1}, {840, 2, 2}, {9, 1, 1}});
    EXPECT_EQ(call(kSide, kWork), 0u);
    expect_restored(1, 1);
    EXPECT_EQ(peek16(kWork + 86), 0u) << "the body never turned";
  }
}

TEST_P(NpcTownTalkTest, Class17HoldsThePlayerUnderTheCameraAndRepliesAfterSubMode6) {
  talker(17, 0x01, 7);
  poke8(kPlayer + 0, 3);
  poke8(kPlayer + 9, 5);
  poke8(kPlayer + 10, 7);
  std::vector<int32_t> point;
  answer_import("func_80039FAC", [&](const port_test::import_call& c) {
    for (uint32_t i = 0; i < 3; ++i) point.push_back(int32_t(peek32(c.args[0] + 4 * i)));
    return 0u;
  });
  const std::vector<uint32_t>& steps = cp.camera.steps;
  // The start keeps animation 1 and facing 100, stands in animation 1 and
  // takes the angle step of the turn 0.
  expect_step(steps[0], {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 0}, {172, 1, 1}});
  expect_player_held();
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(point, (std::vector<int32_t>{kX, 50 - 48, kZ})) << "the camera point above the feet";
  const port_test::call_words heading = calls_of("func_80031198").at(0).args;
  EXPECT_EQ(heading[0], kWork + 20);
  EXPECT_EQ(heading[1], kPlayerX) << "the heading from the person to the player";
  EXPECT_EQ(peek8(kPlayer + 9), 16u);
  EXPECT_EQ(peek8(kPlayer + 0), 1u);
  EXPECT_EQ(anim(), 1u) << "class 17 stands in animation 1";
  const std::vector<port_test::import_call> cams = calls_of("func_80039FAC");
  ASSERT_EQ(cams.size(), 1u);
  EXPECT_EQ(cams[0].args[1], 256u);
  EXPECT_EQ(cams[0].args[2], 0x345u);
  camera_moving = 1;
  expect_step(steps[1], {});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u) << "the camera still moving";
  EXPECT_FALSE(called("func_80063BC8"));
  camera_moving = 0;
  expect_step(steps[1], {{843, 1, 2}});
  expect_asked(13, 9);
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  EXPECT_EQ(calls_of("func_80063BC8")[0].args[1], 13u);
  poke8(kTalkActive, 1);
  poke8(kSubMode, 6);
  expect_step(steps[2], {{843, 1, 3}});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u);
  expect_step(steps[3], {});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 3u) << "until sub-mode 3";
  poke8(kSubMode, 3);
  expect_step(steps[3], {{843, 1, 2}});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 2u);
  const std::vector<port_test::import_call> replies = calls_of("MojiTaskExec2");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].args[0], 0u);
  EXPECT_EQ(replies[0].args[1], 220u);
  EXPECT_EQ(calls_of("MojiTaskKill").size(), 1u);
  poke8(kTalkActive, 0);
  expect_step(steps[2], {{840, 2, 0}, {843, 1, 4}});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(talk_step(), 4u);
  EXPECT_TRUE(called("func_80039E18"));
  camera_moving = 1;
  expect_step(steps[4], {});
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 16u) << "held while the camera moves";
  camera_moving = 0;
  expect_step(steps[4], {{840, 2, 2}, {9, 1, 1}, {172, 1, 1}});
  expect_player_released();
  EXPECT_EQ(call(kCamera, kWork), 0u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  EXPECT_EQ(peek8(kPlayer + 0) & 2, 2u);
  expect_restored(1, 1);
}

TEST_P(NpcTownTalkTest, Class73BowsAndStraightensBeforeItResumes) {
  talker(73, 0x01, 8);
  const std::vector<uint32_t>& steps = cp.bow.steps;
  // The bow (animation 8) over the kept animation 1 and facing 100.
  expect_step(steps[0], {{842, 1, 1}, {172, 1, 8}, {844, 2, 100}, {843, 1, 1}, {846, 2, 0}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(anim(), 8u);
  EXPECT_EQ(peek8(kWork + 842), 1u);
  EXPECT_EQ(requested_message(), 9u);
  poke8(kTalkActive, 1);
  expect_step(steps[1], {});
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(talk_step(), 1u);
  poke8(kTalkActive, 0);
  // Straightening (animation 9), no longer talking.
  expect_step(steps[1], {{172, 1, 9}, {840, 2, 0}, {843, 1, 2}});
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(anim(), 9u);
  EXPECT_EQ(talk_step(), 2u);
  expect_step(steps[2], {});
  EXPECT_EQ(call(kBow, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 9), 8u) << "until the straightening ends";
  poke8(kWork + 167, 0x80);
  expect_step(steps[2], {{172, 1, 1}, {840, 2, 2}, {9, 1, 1}});
  EXPECT_EQ(call(kBow, kWork), 0u);
  expect_restored(1, 1);
}

// Outside field play no request is queued: the talk is over at once.
TEST_P(NpcTownTalkTest, NoRequestIsQueuedOutsideFieldPlay) {
  for (uint32_t sub_mode : {3u, 6u}) {
    SCOPED_TRACE(sub_mode);
    talker(40);
    poke8(kSubMode, sub_mode);
    expect_step(cp.plain.steps[0],
                {{842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 0}, {172, 1, 0}});
    if (sub_mode == 3) expect_asked(0, 9);
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(peek8(kTalkActive), sub_mode == 3 ? 1u : 0u);
    if (sub_mode == 3) {
      EXPECT_EQ(peek8(kTalkMessage), 9u);
      continue;
    }
    expect_step(cp.plain.steps[1], {{843, 1, 3}, {840, 2, 0}});
    EXPECT_EQ(call(kPlain, kWork), 0u);
    EXPECT_EQ(talk_step(), 3u) << "over at once";
  }
}

// The second form (behaviour 5) starts and listens with the plain talk's
// steps: the start saves animation and heading, stands, takes an eighth of
// the turn as its rate and asks for message +12; listening turns by that
// rate, gestures at the text's cue and, once the talk is over, takes step
// 3 (past the form's three steps: the game's table is what it is).
TEST_P(NpcTownTalkTest, TheSecondFormStartsAndListensAsThePlainTalk) {
  talker(40, 0x01, 5);
  turn = 16;
  std::vector<uint8_t> before = bytes(kWork, 960);
  expect_calls({{cp.talk5.steps[0], {kWork}}});
  expect_asked(0, 9);
  EXPECT_EQ(call(kTalk5, kWork), 0u);
  EXPECT_TRUE(writes_only(kWork, before,
                          {{172, 1, 0}, {842, 1, 1}, {843, 1, 1}, {844, 2, 100}, {846, 2, 2}}));
  ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
  const port_test::call_words rate = calls_of("func_80031BEC")[0].args;
  EXPECT_EQ((std::vector<uint32_t>{rate[0], rate[1], rate[2], rate[3]}),
            (std::vector<uint32_t>{kWork + 20, 0x800B51C4, 100, 2048}));
  ASSERT_EQ(calls_of("func_80063BC8").size(), 1u);
  const port_test::call_words request = calls_of("func_80063BC8")[0].args;
  EXPECT_EQ((std::vector<uint32_t>{request[0], request[1], request[2], request[3]}),
            (std::vector<uint32_t>{kWork + 20, 0, 0, 9}));

  struct {
    const char* what;
    uint8_t active, text;
    uint32_t step, anim, heading, flags840;
  } frames[] = {
      {"listening", 1, 0x00, 1, 0, 116, 4},
      {"the text's cue", 1, 0x20, 2, 8, 132, 4},
      {"the talk over", 0, 0x00, 3, 0, 148, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    import_calls.clear();
    poke8(kWork + 843, 1);
    poke8(kTalkActive, f.active);
    poke8(kTextFlags, f.text);
    before = bytes(kWork, 960);
    expect_calls({{cp.talk5.steps[1], {kWork}}});
    EXPECT_EQ(call(kTalk5, kWork), 0u);
    EXPECT_TRUE(writes_only(kWork, before,
                            {{86, 2, f.heading}, {843, 1, f.step}, {172, 1, f.anim},
                             {840, 2, f.flags840}}));
    ASSERT_EQ(calls_of("func_80031BEC").size(), 1u);
    EXPECT_EQ(calls_of("func_80031BEC")[0].args[3], 2u) << "turns by the saved rate";
    EXPECT_FALSE(called("func_80063BC8"));
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, NpcTownTalkTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<talk_copy>& i) { return i.param.name; });

}  // namespace npc_town_talk_test
