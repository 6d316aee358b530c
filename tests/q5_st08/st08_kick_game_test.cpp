// The kicking game: the gallery's class routine, the loop targets' track,
// scores, penalties and wobble, the crossing target, the ordinary and bonus
// balls' roll, kick, flight, bounce and leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_kick_game_test {

constexpr uint32_t kTarget = 0x8009F108;      // a 960-byte work
constexpr uint32_t kBall = 0x8009CF88;        // a 268-byte work
constexpr uint32_t kNewBall = 0x8009CF88 + 268;
constexpr uint32_t kNewBonus = 0x8009F108 + 960;
constexpr uint32_t kPost = 0x800BF118;        // an 80-byte work
constexpr uint32_t kPhase = 0x800C4C4C;
constexpr uint32_t kScore = 0x800C4C52;
constexpr uint32_t kBonus = 0x800C4C53;
constexpr uint32_t kTimer = 0x800C4C54;
constexpr uint32_t kKicks = 0x800C4C58;

constexpr uint32_t kGalleryMain = 0x80106714;
constexpr uint32_t kLoopInit = 0x801055A4, kLoopRun = 0x80105718;
constexpr uint32_t kBonusInit = 0x80105C2C, kBonusApproach = 0x80105D54;
constexpr uint32_t kBonusFly = 0x80105F1C, kBonusLeave = 0x801060C0;
constexpr uint32_t kCrossInit = 0x80106254, kCrossRun = 0x80106428;
constexpr uint32_t kBallInit = 0x8010BDC0, kBallApproach = 0x8010BECC;
constexpr uint32_t kBallFly = 0x8010C0E4, kBallLeave = 0x8010C268, kBallMain = 0x8010C37C;

struct volume {
  int32_t x, y, z;
  uint32_t size, hit, owner, extra;
};

class KickGameTest : public st08_fixture::St08Test {
 protected:
  KickGameTest() {
    // The game's score, bonus, timer and kick counter in the event record,
    // and the spinning ball's part-1 angle entry of the pose scratch.
    also_writes(0x800C4C52, 10);
    also_writes(0x1F800128, 8);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC", "func_80031824",
            "func_800318D8", "Sound_call2", "func_80032538", "func_80033A28", "func_8003346C",
            "RotMatrixYXZ", "ScaleMatrix"});
    answer_import("rsin", [](const port_test::import_call& c) { return trig(c.args[0], true); });
    answer_import("rcos", [](const port_test::import_call& c) { return trig(c.args[0], false); });
    answer_import("func_80031734", [this](const port_test::import_call&) {
      if (post_) as_allocated(post_, false);
      return post_;
    });
    answer_import("func_80031518", [this](const port_test::import_call&) {
      if (ball_) as_allocated(ball_, true);
      return ball_;
    });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (bonus_) as_allocated(bonus_, true);
      return bonus_;
    });
    answer_import("func_80031198", [this](const port_test::import_call&) { return heading_; });
    answer_import("rand", [this](const port_test::import_call&) { return rand_; });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volumes.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4),
                         c.args[1], c.args[5], c.args[6], c.args[7]});
      return 1u;
    });
    seed_works();
    // The gallery's kinds and the three kinds' behaviours; the ball's states.
    put_words(0x80113ACC, {0x80105B60, 0x80106218, 0x801066D8});
    put_words(0x80113AAC, {kLoopInit, kLoopRun});
    put_words(0x80113AB4, {kBonusInit, kBonusApproach, kBonusFly, kBonusLeave});
    put_words(0x80113AC4, {kCrossInit, kCrossRun});
    put_words(0x801140C0, {kBallInit, kBallApproach, kBallFly, kBallLeave});
  }
  // The target and the ball in their pools' first slots as the allocator
  // and their placement leave them: alive, their slot ids, kind and
  // subtype 0; the second slots and the post's free, over what they held;
  // the event record as the game's event start leaves it (again over the
  // other pattern in the second run of on_both_patterns).
  void seed_works() {
    fill_pattern(kTarget, 2 * 960);
    as_allocated(kTarget, true);
    poke8(kTarget, 1);
    poke8(kTarget + 1, 0x20);
    poke8(kNewBonus, 0);
    poke8(kNewBonus + 1, 0x21);
    fill_pattern(kBall, 2 * 268);
    as_allocated(kBall, true);
    poke8(kBall, 1);
    poke8(kBall + 1, 0x60);
    poke8(kNewBall, 0);
    poke8(kNewBall + 1, 0x61);
    fill_pattern(kPost, 80);
    poke8(kPost, 0);
    poke8(kPost + 1, 0xE0);
    event_started();
  }
  static uint32_t trig(uint32_t a, bool sine) {
    const double r = 2 * M_PI * double(a & 0xFFF) / 4096.0;
    return uint32_t(int32_t(std::lround(4096.0 * (sine ? std::sin(r) : std::cos(r)))));
  }
  void run(uint32_t address, uint32_t work, int frames) {
    for (int i = 0; i < frames; ++i) call(address, work);
  }
  int32_t x(uint32_t w) { return peek_s16(w + 20); }
  int32_t y(uint32_t w) { return peek_s16(w + 22); }
  int32_t z(uint32_t w) { return peek_s16(w + 24); }
  std::vector<uint32_t> sounds() const { return args_of("Sound_call2"); }
  // The game's bytes from the score on (score, bonus, timer, kick counter)
  // after a frame: the fields given, the rest as they were.
  void expect_game(std::vector<field_value> fields) { expect_effect(kScore, 10, fields); }

  // The loop target's set-up, whole, for subtype s with the flags it finds
  // and the byte pair +26 it copies into the previous place: visible, the
  // scale by subtype, at the end of the far straight (or its middle), the
  // base heading 1024, running.
  static std::vector<field_value> loop_init_fields(uint32_t s, uint32_t flags, uint32_t w26) {
    const uint32_t x = s ? 0 : 256, y = s ? uint32_t(-150) : uint32_t(-100);
    const uint32_t scale = s ? 768 : 1280;
    return {{0, 1, flags | 2},     {9, 1, 1},          {15, 1, 0},
            {20, 2, x},            {22, 2, y & 0xFFFF}, {24, 2, 808},
            {28, 4, x << 16},      {32, 4, y << 16},   {36, 4, 808u << 16},
            {44, 2, x},            {46, 2, y & 0xFFFF}, {48, 2, 808},
            {50, 2, w26},          {52, 4, x << 16},   {56, 4, y << 16},
            {60, 4, 808u << 16},   {68, 4, 0},         {72, 4, 0},
            {84, 2, 0},            {86, 2, 1024},      {88, 4, 0},
            {100, 4, 0},           {112, 4, 0},        {116, 4, 0},
            {344, 2, scale},       {346, 2, scale},    {348, 2, scale},
            {350, 2, 0x4210},      {840, 2, 0},        {842, 2, 1024},
            {844, 2, 0},           {848, 4, 0}};
  }
  static std::vector<port_test::expected_call> loop_init_calls() {
    return {{"func_8002F9C4", {kTarget, kTarget + 3}},
            {"func_800322A8", {kTarget, 0, 0}},
            {"func_80031734"}};
  }
  // A running frame's calls: the volume 40 above, size 75, the animation
  // and the shadow.
  static std::vector<port_test::expected_call> loop_run_calls() {
    return {{"func_800341BC", {port_test::any_word, 75, 0, 0x8000}},
            {"func_80032488", {kTarget}},
            {"func_8002C8CC", {kTarget, 80, 512, 0}}};
  }
  // The crossing target's set-up from the side rand gave (x 700 or -700,
  // heading 1024 or 3072, speed -30 or 30), at y -100, z 600, whole.
  std::vector<field_value> cross_init_fields(int32_t x, uint32_t heading, int32_t speed) {
    const auto h16 = [](int32_t v) { return uint32_t(v) & 0xFFFF; };
    return {{0, 1, peek8(kTarget) | 2u}, {3, 1, 0},       {9, 1, 1},
            {20, 2, h16(x)},     {22, 2, h16(-100)},  {24, 2, 600},
            {28, 4, uint32_t(x * 65536)}, {32, 4, uint32_t(-100 * 65536)}, {36, 4, 600u << 16},
            {44, 2, h16(x)},     {46, 2, h16(-100)},  {48, 2, 600},
            {50, 2, peek16(kTarget + 26)},
            {52, 4, uint32_t(x * 65536)}, {56, 4, uint32_t(-100 * 65536)}, {60, 4, 600u << 16},
            {68, 2, h16(speed)}, {70, 2, 0},          {72, 4, 0},
            {84, 2, 0},          {86, 2, heading},    {88, 4, 0},
            {92, 2, 0},          {94, 2, heading},    {96, 4, 0},
            {100, 4, 0},         {112, 4, 0},         {116, 4, 0},
            {344, 2, 1280},      {346, 2, 1280},      {348, 2, 1280},     {350, 2, 0x4210},
            {840, 2, 0},         {842, 2, heading},   {844, 2, 0},        {848, 4, 0}};
  }
  static std::vector<port_test::expected_call> cross_init_calls() {
    return {{"func_8002F9C4", {kTarget, kTarget + 3}},
            {"rand"},
            {"func_800322A8", {kTarget, 0, 0}},
            {"func_80031734"}};
  }
  // A moving or standing frame of the crossing target: its volume 20 above
  // it (size 75, the target's slot id, its hit record +848, the owner word
  // of a target, no extra bits, mask 128), the animation and the shadow.
  static std::vector<port_test::expected_call> cross_run_calls() {
    return {{"func_800341BC",
             {port_test::any_word, 75, 0, 0x8000, 0x20, kTarget + 848, 0x04800000, 0, 128}},
            {"func_80032488", {kTarget}},
            {"func_8002C8CC", {kTarget, 80, 512, 0}}};
  }
  // The one volume the frame registered, at (x, y, z).
  void expect_volume(int32_t vx, int32_t vy, int32_t vz) {
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].x, vx);
    EXPECT_EQ(volumes[0].y, vy);
    EXPECT_EQ(volumes[0].z, vz);
    volumes.clear();
  }
  static uint32_t h16(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // What a running frame saves of the frame before, whole: the place, the
  // 16.16 place and the angles into the previous ones (so the bytes no
  // set-up gives, +26, +40..+43 and +90, show); for a target, once it
  // copies its base angles, +840..+847 into the angles too.
  std::vector<field_value> carried(uint32_t w, bool angles = false) {
    std::vector<field_value> out = start_copies(bytes(w, 100));
    if (angles)
      for (uint32_t i = 0; i < 8; ++i) out.push_back({84 + i, 1, peek8(w + 840 + i)});
    return out;
  }
  // The ball as its set-up and the frames that roll it in leave it: resting
  // at (0, -16, -160) rolled 25 times by -256 about z, its previous place
  // and angles the same, no speeds, drawn, in state 1.
  void ball_resting() {
    const uint32_t pad = peek16(kBall + 26);
    put_halves(kBall + 20, {0, -16, -160});
    put_words(kBall + 28, {0, uint32_t(-16 * 65536), uint32_t(-160 * 65536)});
    put_halves(kBall + 44, {0, -16, -160, int(pad)});
    put_words(kBall + 52, {0, uint32_t(-16 * 65536), uint32_t(-160 * 65536), peek32(kBall + 40)});
    put_words(kBall + 68, {0, 0});
    put_halves(kBall + 84, {0, 0, -6400, 0, 0, 0, -6400, 0});
    poke32(kBall + 100, 0);
    put_words(kBall + 112, {0, 0});
    put_halves(kBall + 172, {0, -16, -160, int(pad)});
    poke32(kBall + 180, 0x808080);
    poke8(kBall, peek8(kBall) | 6);
    poke8(kBall + 8, 1);
    poke32(kBall + 188, 0);
  }
  // The ball's set-up, whole: at (500, -16, -160) with its copies, angles
  // and speeds cleared, colour 0x808080, drawn, running.
  // (The state goes one on from what it finds.)
  std::vector<field_value> ball_init_fields(uint32_t state = 1) {
    const uint32_t pad = peek16(kBall + 26);
    return {{0, 1, peek8(kBall) | 6u}, {3, 1, 0},       {8, 1, state},
            {20, 2, 500},         {22, 2, h16(-16)},    {24, 2, h16(-160)},
            {28, 4, 500u << 16},  {32, 4, uint32_t(-16 * 65536)}, {36, 4, uint32_t(-160 * 65536)},
            {44, 2, 500},         {46, 2, h16(-16)},    {48, 2, h16(-160)},  {50, 2, pad},
            {52, 4, 500u << 16},  {56, 4, uint32_t(-16 * 65536)}, {60, 4, uint32_t(-160 * 65536)},
            {68, 4, 0},           {72, 4, 0},           {84, 4, 0},          {88, 4, 0},
            {92, 4, 0},           {96, 4, 0},           {100, 4, 0},         {112, 4, 0},
            {116, 4, 0},          {172, 2, 500},        {174, 2, h16(-16)},  {176, 2, h16(-160)},
            {178, 2, pad},        {180, 4, 0x808080},   {188, 4, 0}};
  }
  static std::vector<port_test::expected_call> ball_matrix_calls() {
    return {{"RotMatrixYXZ", {kBall + 84, kBall + 140}},
            {"ScaleMatrix", {kBall + 140, port_test::any_word}}};
  }
  static std::vector<port_test::expected_call> ball_init_calls() {
    std::vector<port_test::expected_call> c = ball_matrix_calls();
    c.push_back({"func_8002F9C4", {kBall, 0}});
    return c;
  }
  // The end of a moving frame: the matrix, the volume (size 30) and the
  // shadow.
  static std::vector<port_test::expected_call> ball_frame_calls(
      std::vector<port_test::expected_call> c) {
    const std::vector<port_test::expected_call> m = ball_matrix_calls();
    c.insert(c.end(), m.begin(), m.end());
    c.push_back({"func_800341BC", {port_test::any_word, 30, 0, 0x8000}});
    c.push_back({"func_8002C8CC", {kBall, 40, 512, 0}});
    return c;
  }
  // The kick's calls: its sound, the next ball's work, the heading from the
  // player and its sine and cosine.
  static std::vector<port_test::expected_call> kick_calls(bool bonus, uint32_t heading) {
    return ball_frame_calls({{"Sound_call2", {352, kBall + 20}},
                             {bonus ? "func_80031418" : "func_80031518"},
                             {"func_80031198", {kBall + 20, 0x800B51C4}},
                             {"rsin", {heading}},
                             {"rcos", {heading}}});
  }
  uint32_t post_ = 0, ball_ = 0, bonus_ = 0, heading_ = 0, rand_ = 0;
  std::vector<volume> volumes;
};

// ---- the gallery and the loop targets ----

TEST_F(KickGameTest, GalleryReleasesEveryKindWhenTheGameIsOverElseRunsTheKind) {
  for (uint32_t kind : {0u, 1u, 2u}) {
    SCOPED_TRACE(kind);
    import_calls.clear();
    poke8(kTarget + 8, kind);
    poke8(kTarget + 9, 1);
    poke8(kPhase, 11);
    expect_calls({{"func_80031824", {kTarget}}});
    expect_effect(kTarget, {});  // the release is the stand-in's
    call(kGalleryMain, kTarget);
    EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kTarget}));
    EXPECT_TRUE(volumes.empty());
  }
  // Phase 5: the loop target's set-up by kind 0, behaviour 0.
  import_calls.clear();
  poke8(kPhase, 5);
  poke8(kTarget + 8, 0);
  poke8(kTarget + 9, 0);
  expect_calls({{0x80105B60, {kTarget}}});
  expect_effect(kTarget, loop_init_fields(0, 1, peek16(kTarget + 26)));
  call(kGalleryMain, kTarget);
  EXPECT_TRUE(calls_of("func_80031824").empty());
  EXPECT_EQ(peek8(kTarget + 9), 1u);
}

TEST_F(KickGameTest, LoopTargetSetUpBySubtypeWithItsPost) {
  const struct {
    uint32_t subtype;
    int32_t x, y, scale;
  } cases[] = {{0, 256, -100, 1280}, {1, 0, -150, 768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    fill_pattern(kTarget, 960);
    as_allocated(kTarget, true);
    poke8(kTarget + 1, 0x20);
    fill_pattern(kPost, 80);
    poke8(kPost, 0);
    poke8(kPost + 1, 0xE0);
    poke8(kTarget + 3, uint8_t(c.subtype));
    poke8(kTarget + 0, 1);
    poke8(kTarget + 9, 0);
    post_ = kPost;
    expect_calls(loop_init_calls());
    expect_effect(kTarget, loop_init_fields(c.subtype, 1, peek16(kTarget + 26)));
    expect_effect(kPost, merged({handed_small(), {{0, 1, 1}, {2, 1, 31}, {68, 4, kTarget}}}));
    call(kLoopInit, kTarget);
    EXPECT_EQ(peek8(kTarget), 3u);
    EXPECT_EQ(x(kTarget), c.x);
    EXPECT_EQ(y(kTarget), c.y);
    EXPECT_EQ(z(kTarget), 808);
    EXPECT_EQ(peek_s32(kTarget + 28), c.x * 65536);
    EXPECT_EQ(peek_s32(kTarget + 60), 808 * 65536);
    EXPECT_EQ(peek_s16(kTarget + 344), c.scale);
    EXPECT_EQ(peek16(kTarget + 350), 0x4210u);
    EXPECT_EQ(peek16(kTarget + 86), 1024u);
    EXPECT_EQ(peek16(kTarget + 842), 1024u);
    EXPECT_EQ(peek8(kTarget + 15), 0u);
    EXPECT_EQ(peek32(kTarget + 848), 0u);
    EXPECT_EQ(peek8(kTarget + 9), 1u);
    EXPECT_EQ(peek32(kPost + 68), kTarget);
    EXPECT_EQ(peek8(kPost + 2), 31u);
    EXPECT_EQ(peek8(kPost + 0), 1u);
  }
  // A full 80-byte pool: no post, the set-up goes on.
  post_ = 0;
  fill_pattern(kPost, 80);
  const uint32_t held = peek32(kPost + 68);
  poke8(kTarget + 9, 0);
  expect_calls(loop_init_calls());
  expect_effect(kTarget, loop_init_fields(1, 3, peek16(kTarget + 26)));
  call(kLoopInit, kTarget);
  EXPECT_EQ(peek8(kTarget + 9), 1u);
  EXPECT_EQ(peek32(kPost + 68), held);
}

TEST_F(KickGameTest, ScoringTargetRunsTheStraightThenTheHalfCircle) {
  poke8(kPhase, 5);
  expect_calls(loop_init_calls());
  expect_effect(kTarget, loop_init_fields(0, 1, peek16(kTarget + 26)));
  call(kLoopInit, kTarget);
  // Each frame stated from the track's table: ten a frame along the far
  // straight; past -257 the half circle of radius 40 about (-256, 768),
  // theta = 1024 + 128c, the base heading turning by 128; at c = 16 onto
  // the near straight (z 728, heading 3072). The previous place and
  // heading are the last frame's.
  int32_t tx = 256, tz = 808, th = 1024;
  uint32_t tc = 0, tp = 0;
  const auto frame = [&] {
    const int32_t px = tx, pz = tz, ph = th;
    std::vector<port_test::expected_call> calls;
    if (tp == 0) {
      tx -= 10;
      if (tx <= -257) tc = 0, tp = 1;
    } else {
      ++tc;
      const uint32_t theta = 1024 + 128 * tc;
      calls = {{"rcos", {theta}}, {"rsin", {theta}}};
      tx = -256 + ((int32_t(trig(theta, false)) * 40) >> 12);
      th -= 128;
      tz = 768 + ((int32_t(trig(theta, true)) * 40) >> 12);
      if (tc >= 16) tz = 728, th = 3072, tp = 2;
    }
    const auto h16 = [](int32_t v) { return uint32_t(v) & 0xFFFF; };
    const std::vector<port_test::expected_call> run_calls = loop_run_calls();
    calls.insert(calls.end(), run_calls.begin(), run_calls.end());
    expect_calls(calls);
    expect_effect(kTarget, merged({carried(kTarget, true), {{14, 1, tc},          {15, 1, tp},          {20, 2, h16(tx)},
                            {24, 2, h16(tz)},     {28, 4, uint32_t(tx * 65536)},
                            {36, 4, uint32_t(tz * 65536)},             {44, 2, h16(px)},
                            {48, 2, h16(pz)},     {52, 4, uint32_t(px * 65536)},
                            {60, 4, uint32_t(pz * 65536)},             {86, 2, h16(th)},
                            {94, 2, h16(ph)},     {842, 2, h16(th)},    {848, 4, 0}}}));
    call(kLoopRun, kTarget);
  };
  for (int i = 0; i < 52; ++i) frame();
  EXPECT_EQ(x(kTarget), -264);
  EXPECT_EQ(z(kTarget), 808);
  EXPECT_EQ(peek8(kTarget + 15), 1u);
  frame();
  EXPECT_EQ(x(kTarget), -264) << "theta 1152";
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_EQ(x(kTarget), -256);
  EXPECT_EQ(z(kTarget), 728);
  EXPECT_EQ(peek8(kTarget + 15), 2u);
  EXPECT_EQ(peek16(kTarget + 842), 3072u);
  EXPECT_EQ(peek16(kTarget + 86), 3072u);
  EXPECT_EQ(peek_s32(kTarget + 36), 728 * 65536);
  // The volume 40 above the target, size 75, owner word of a target.
  const volume& v = volumes.back();
  EXPECT_EQ(v.x, -256);
  EXPECT_EQ(v.y, -140);
  EXPECT_EQ(v.z, 728);
  EXPECT_EQ(v.size, 75u);
  EXPECT_EQ(v.hit, kTarget + 848);
  EXPECT_EQ(v.owner, 0x04800000u);
  EXPECT_EQ(v.extra, 0u);
}

TEST_F(KickGameTest, StrikesScoreOnTheScoringTargetAndCostOnThePenaltyTarget) {
  const struct {
    uint32_t subtype, score, bonus, after;
  } cases[] = {
      {0, 3, 0, 4}, {0, 3, 1, 5}, {0, 255, 0, 0},  // 8-bit wrap
      {1, 0, 0, 0}, {1, 1, 1, 0}, {1, 5, 0, 4}, {1, 5, 1, 3},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subtype << " " << c.score << " " << c.bonus);
    poke8(kPhase, 5);
    poke8(kTarget + 3, uint8_t(c.subtype));
    poke8(kTarget + 9, 0);
    expect_calls(loop_init_calls());
    expect_effect(kTarget, loop_init_fields(c.subtype, 1, peek16(kTarget + 26)));
    call(kLoopInit, kTarget);
    poke8(kScore, uint8_t(c.score));
    poke8(kBonus, uint8_t(c.bonus));
    poke32(kTarget + 848, 0x08000000);
    expect_calls(loop_run_calls());
    // Ten along the far straight, the set-up's angles as the previous ones,
    // the wobble restarted at 16 (after the last strike's: n = 16 is even,
    // turns of 256 + 48k with k = 1 for the scoring target) and the hit
    // word taken.
    const uint32_t x = (c.subtype ? 0u : 256u) - 10;
    std::vector<field_value> fields{{13, 1, 16},       {20, 2, x & 0xFFFF}, {28, 4, x << 16},
                                    {92, 2, 0},        {94, 2, 1024},       {96, 4, 0},
                                    {848, 4, 0}};
    if (!first) fields.push_back({86, 2, 1024 + 256 + 48 * (c.subtype ^ 1)});
    first = false;
    expect_effect(kTarget, merged({carried(kTarget, true), fields}));
    expect_game({{0, 1, c.after}});
    call(kLoopRun, kTarget);
    EXPECT_EQ(peek8(kScore), c.after);
    EXPECT_EQ(peek8(kTarget + 13), 16u);
    EXPECT_EQ(peek32(kTarget + 848), 0u);
  }
  // Other kind bits do not score.
  poke8(kScore, 7);
  poke32(kTarget + 848, 0x24000000);
  poke8(kTarget + 13, 0);
  expect_calls(loop_run_calls());
  // On along the straight from -10; the base angles again over the last
  // frame's wobble (1280 for the penalty target).
  expect_effect(kTarget, merged({carried(kTarget, true), {{20, 2, uint32_t(-20) & 0xFFFF}, {28, 4, uint32_t(-20 * 65536)},
                          {44, 2, uint32_t(-10) & 0xFFFF}, {52, 4, uint32_t(-10 * 65536)},
                          {86, 2, 1024}, {94, 2, 1280}, {848, 4, 0}}}));
  expect_game({});
  call(kLoopRun, kTarget);
  EXPECT_EQ(peek8(kScore), 7u);
  EXPECT_EQ(peek8(kTarget + 13), 0u);
}

TEST_F(KickGameTest, WobbleAlternatesAboutTheBaseHeadingAndAStrikeRestartsIt) {
  poke8(kPhase, 5);
  expect_calls(loop_init_calls());
  expect_effect(kTarget, loop_init_fields(0, 1, peek16(kTarget + 26)));
  call(kLoopInit, kTarget);  // scoring target: turns of 304
  poke8(kTarget + 13, 3);
  std::vector<uint32_t> headings;
  // Each frame ten along the far straight from 256; the wobble's heading
  // and the count it leaves; the last frame's place and heading as the
  // previous ones.
  const auto frame = [&](uint32_t x, uint32_t count, uint32_t heading, uint32_t was) {
    expect_calls(loop_run_calls());
    expect_effect(kTarget, merged({carried(kTarget, true), {{13, 1, count},   {20, 2, x - 10},   {28, 4, (x - 10) << 16},
                            {44, 2, x},       {52, 4, x << 16},  {86, 2, heading},
                            {94, 2, was},     {848, 4, 0}}}));
    call(kLoopRun, kTarget);
  };
  const uint32_t wobble[4][2] = {{2, 1024 - 304}, {1, 1024 + 304}, {0, 1024 - 304}, {0, 1024}};
  for (uint32_t i = 0; i < 4; ++i) {
    frame(256 - 10 * i, wobble[i][0], wobble[i][1], i ? wobble[i - 1][1] : 1024);
    headings.push_back(peek16(kTarget + 86));
  }
  EXPECT_EQ(headings, (std::vector<uint32_t>{1024 - 304, 1024 + 304, 1024 - 304, 1024}));
  // A strike in the last wobble frame starts it again at 16 and scores
  // one more than the bonus.
  poke8(kTarget + 13, 1);
  poke32(kTarget + 848, 0x08000000);
  poke8(kScore, 4);
  poke8(kBonus, 0);
  expect_game({{0, 1, 5}});
  frame(216, 16, 1024 - 304, 1024);
  EXPECT_EQ(peek8(kTarget + 13), 16u);
  // The penalty target turns by 256.
  poke8(kTarget + 3, 1);
  poke8(kTarget + 13, 2);
  frame(206, 1, 1024 + 256, 1024 - 304);
  EXPECT_EQ(peek16(kTarget + 86), 1024u + 256);
}

TEST_F(KickGameTest, TargetsStandStillOutsidePhase5YetKeepTheirVolume) {
  poke8(kPhase, 5);
  expect_calls(loop_init_calls());
  expect_effect(kTarget, loop_init_fields(0, 1, peek16(kTarget + 26)));
  call(kLoopInit, kTarget);
  poke8(kPhase, 4);
  poke8(kScore, 2);
  poke8(kTarget + 13, 5);
  poke32(kTarget + 848, 0x08000000);
  volumes.clear();
  expect_calls(loop_run_calls());
  expect_effect(kTarget, merged({carried(kTarget, true), {{13, 1, 0}, {86, 2, 1024}, {92, 2, 0}, {94, 2, 1024}, {96, 4, 0}, {848, 4, 0}}}));
  call(kLoopRun, kTarget);
  EXPECT_EQ(x(kTarget), 256);
  EXPECT_EQ(peek8(kScore), 2u);
  EXPECT_EQ(peek8(kTarget + 13), 0u);
  EXPECT_EQ(peek16(kTarget + 86), 1024u);
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(peek32(kTarget + 848), 0u);
}

// ---- the crossing target ----

TEST_F(KickGameTest, CrossingTargetCrossesFromItsRandomSideAndGoesWithoutAVolume) {
  on_both_patterns([&] {
    seed_works();
    volumes.clear();
    poke8(kPhase, 5);
    rand_ = 2;  // even: from the left
    post_ = kPost;
    poke8(kTarget + 8, 2);
    expect_calls(cross_init_calls());
    expect_effect(kTarget, cross_init_fields(-700, 3072, 30));
    // The post: the target's address, flags 1, class 31 and subtype 0.
    expect_effect(kPost, merged({handed_small(), {{0, 1, 1}, {2, 2, 31}, {68, 4, kTarget}}}));
    call(kCrossInit, kTarget);
    EXPECT_EQ(x(kTarget), -700);
    EXPECT_EQ(peek_s16(kTarget + 68), 30);
    EXPECT_EQ(peek16(kTarget + 842), 3072u);
    EXPECT_EQ(peek16(kPost + 2), 31u) << "class 31, subtype 0";
    EXPECT_EQ(peek32(kPost + 68), kTarget);
    EXPECT_TRUE(volumes.empty()) << "the set-up registers no volume";
    // Moved off its line by another hand (y -341, z 611, the 16.16 words
    // the set-up's): each frame writes the 16.16 place of the 16-bit one.
    put_halves(kTarget + 22, {-341, 611});
    // Thirty a frame to the right, flashing 0x7FFF while bit 2 of the timer
    // (0 here) is clear; the last frame's place as the previous one.
    for (int32_t px = -700; px < 680; px += 30) {
      const int32_t nx = px + 30;
      expect_calls(cross_run_calls());
      expect_effect(kTarget, merged({carried(kTarget, true),
                                     {{20, 2, h16(nx)}, {28, 4, uint32_t(nx * 65536)},
                                      {32, 4, uint32_t(-341 * 65536)}, {36, 4, 611u << 16},
                                      {350, 2, 0x7FFF}, {848, 4, 0}}}));
      call(kCrossRun, kTarget);
      expect_volume(nx, -361, 611);
    }
    EXPECT_EQ(x(kTarget), 680);
    EXPECT_TRUE(calls_of("func_80031824").empty());
    // Past 700: released at once, without a volume or a shadow; its 16.16
    // place and angles as the frame before left them.
    poke32(kTarget + 848, 0x08000000);
    expect_calls({{"func_80031824", {kTarget}}});
    expect_effect(kTarget, merged({carried(kTarget), {{20, 2, 710}, {44, 2, 680},
                                                      {52, 4, 680u << 16}, {350, 2, 0x7FFF}}}));
    call(kCrossRun, kTarget);
    EXPECT_EQ(x(kTarget), 710);
    EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kTarget}));
    EXPECT_TRUE(volumes.empty());
    EXPECT_EQ(peek32(kTarget + 848), 0x08000000u) << "no score and no volume: the hit word kept";

    rand_ = 7;  // odd: from the right
    poke8(kTarget + 9, 0);
    expect_calls(cross_init_calls());
    expect_effect(kTarget, cross_init_fields(700, 1024, -30));
    expect_effect(kPost, merged({handed_small(), {{0, 1, 1}, {2, 2, 31}, {68, 4, kTarget}}}));
    call(kCrossInit, kTarget);
    EXPECT_EQ(x(kTarget), 700);
    EXPECT_EQ(peek_s16(kTarget + 68), -30);
    EXPECT_EQ(peek16(kTarget + 842), 1024u);
  });
}

TEST_F(KickGameTest, CrossingTargetBlinksScoresTwoPlusBonusAndWobbles) {
  on_both_patterns([&] {
    seed_works();
    volumes.clear();
    post_ = 0;  // no free 80-byte work: no post
    poke8(kPhase, 5);
    rand_ = 1;  // from the right, base heading 1024
    expect_calls(cross_init_calls());
    expect_effect(kTarget, cross_init_fields(700, 1024, -30));
    call(kCrossInit, kTarget);
    // Each moving frame thirty to the left; the colour by bit 2 of the
    // timer; the wobble's count and heading; the last frame's place and
    // heading as the previous ones; the volume 20 above it.
    int32_t tx = 700;
    uint32_t heading = 1024;
    const auto frame = [&](uint32_t colour, uint32_t count, uint32_t turned) {
      const int32_t px = tx;
      tx -= 30;
      expect_calls(cross_run_calls());
      expect_effect(kTarget, merged({carried(kTarget, true),
                                     {{13, 1, count}, {20, 2, h16(tx)},
                                      {28, 4, uint32_t(tx * 65536)}, {44, 2, h16(px)},
                                      {52, 4, uint32_t(px * 65536)}, {86, 2, turned},
                                      {94, 2, heading}, {350, 2, colour}, {848, 4, 0}}}));
      heading = turned;
      call(kCrossRun, kTarget);
      expect_volume(tx, -120, 600);
    };
    const struct {
      uint32_t timer, colour;
    } blinks[] = {{4, 0x4210}, {3, 0x7FFF}, {12, 0x4210}, {8, 0x7FFF}};
    for (const auto& b : blinks) {
      poke32(kTimer, b.timer);
      frame(b.colour, 0, 1024);
      EXPECT_EQ(peek16(kTarget + 350), b.colour) << b.timer;
    }
    const struct {
      uint32_t score, bonus, after;
    } cases[] = {{0, 0, 2}, {0, 1, 3}, {254, 1, 1}};
    bool first = true;
    for (const auto& c : cases) {
      poke8(kScore, uint8_t(c.score));
      poke8(kBonus, uint8_t(c.bonus));
      poke32(kTarget + 848, 0x08000000);
      // After the first strike each frame wobbles from 16 (even: +304) and
      // the strike starts the count again; the score takes the bonus plus 2.
      expect_game({{0, 1, c.after}});
      frame(0x7FFF, 16, first ? 1024 : 1024 + 304);
      first = false;
      EXPECT_EQ(peek8(kScore), c.after);
      EXPECT_EQ(peek8(kTarget + 13), 16u);
    }
    // Any other bit of the hit word scores nothing.
    poke32(kTarget + 848, 0xF7FFFFFF);
    frame(0x7FFF, 15, 1024 + 304);  // counter 16: even
    EXPECT_EQ(peek16(kTarget + 86), 1024u + 304);
    frame(0x7FFF, 14, 1024 - 304);  // counter 15: odd
    EXPECT_EQ(peek16(kTarget + 86), 1024u - 304);
    // Another phase: the colour of the last moving frame stays.
    const uint32_t colour = peek16(kTarget + 350);
    const int32_t at = x(kTarget);
    poke8(kPhase, 6);
    poke32(kTimer, peek32(kTimer) + 4);
    poke32(kTarget + 848, 0x08000000);
    expect_calls(cross_run_calls());
    // Standing: no count, the base angles; the place is the previous one;
    // a strike scores nothing.
    expect_effect(kTarget, merged({carried(kTarget, true),
                                   {{13, 1, 0}, {44, 2, h16(at)}, {52, 4, uint32_t(at * 65536)},
                                    {86, 2, 1024}, {94, 2, 1024 - 304}, {848, 4, 0}}}));
    call(kCrossRun, kTarget);
    expect_volume(at, -120, 600);
    EXPECT_EQ(peek16(kTarget + 350), colour);
    EXPECT_EQ(x(kTarget), at);
  });
}

// ---- the balls ----

TEST_F(KickGameTest, BallRollsToXZeroIn25FramesAndRestsThere) {
  poke8(kBall + 8, 0);
  expect_calls({{kBallInit, {kBall}}});
  expect_effect(kBall, ball_init_fields());
  call(kBallMain, kBall);
  EXPECT_EQ(x(kBall), 500);
  EXPECT_EQ(y(kBall), -16);
  EXPECT_EQ(z(kBall), -160);
  EXPECT_EQ(peek32(kBall + 180), 0x808080u);
  EXPECT_EQ(peek8(kBall + 8), 1u);
  // Each frame 20 toward x 0 rolling by 256 about z, then resting; the
  // last frame's place and z angle as the previous ones.
  int32_t bx = 500, angle_z = 0;
  const auto frame = [&] {
    const int32_t px = bx, pa = angle_z;
    if (bx > 0) {
      bx -= 20;
      angle_z -= 256;
      if (bx <= 0) bx = 0;
    }
    expect_calls({{kBallApproach, {kBall}}});
    expect_effect(kBall, merged({carried(kBall), {{20, 2, h16(bx)},  {28, 4, uint32_t(bx * 65536)}, {44, 2, h16(px)},
                          {52, 4, uint32_t(px * 65536)}, {88, 2, h16(angle_z)},
                          {96, 2, h16(pa)},  {172, 2, h16(bx)},  {188, 4, 0}}}));
    call(kBallMain, kBall);
  };
  for (int i = 0; i < 24; ++i) frame();
  EXPECT_EQ(x(kBall), 20);
  frame();
  EXPECT_EQ(x(kBall), 0);
  const uint32_t angle = peek16(kBall + 88);
  EXPECT_EQ(angle, uint32_t(uint16_t(-25 * 256)));
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(x(kBall), 0);
  EXPECT_EQ(peek16(kBall + 88), angle);
  const volume& v = volumes.back();
  EXPECT_EQ(v.y, -16) << "at the ball's own height";
  EXPECT_EQ(v.size, 30u);
  EXPECT_EQ(v.hit, kBall + 188);
  EXPECT_EQ(v.owner, 0x0C800000u);
  EXPECT_EQ(v.extra, 0x800000u);
}

TEST_F(KickGameTest, KickCountsMakeABonusBallEveryFifthKickElseABall) {
  const struct {
    uint32_t before;
    bool bonus;
  } cases[] = {{4, true}, {9, true}, {14, true}, {0, false}, {5, false}, {12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    fill_pattern(kNewBall, 268);
    fill_pattern(kNewBonus, 960);
    poke8(kNewBall + 1, 97);   // their slot ids
    poke8(kNewBonus + 1, 33);
    ball_ = kNewBall;
    bonus_ = kNewBonus;
    poke32(kKicks, c.before);
    poke8(kBonus, 1);
    ball_resting();
    poke32(kBall + 188, 0x20000000);
    expect_calls(kick_calls(c.bonus, 0));
    // Heading 0 from the player: z speed (4096 x 15) >> 9 = 120, rising 16.
    expect_effect(kBall, merged({carried(kBall), {{8, 1, 2}, {68, 2, 0}, {70, 2, h16(-16)}, {72, 2, 120}, {188, 4, 0}}}));
    if (c.bonus)
      expect_effect(kNewBonus, merged({handed_large(), {{0, 1, 1}, {2, 1, 8}, {8, 1, 1}}}));
    else
      expect_effect(kNewBall, merged({handed_large(), {{0, 1, 1}, {2, 1, 33}}}));
    // One kick more; the ordinary ball's kick takes the bonus away.
    expect_game({{1, 1, 0}, {6, 4, c.before + 1}});
    call(kBallApproach, kBall);
    EXPECT_EQ(peek32(kKicks), c.before + 1);
    EXPECT_EQ(peek8(kBonus), 0u);
    EXPECT_EQ(peek8(kBall + 8), 2u);
    if (c.bonus) {
      EXPECT_EQ(bytes(kNewBonus, 3), (std::vector<uint8_t>{1, 33, 8}));
      EXPECT_EQ(peek8(kNewBonus + 8), 1u);
      EXPECT_EQ(peek8(kNewBall + 2), pattern_at(2)) << "no ordinary ball";
    } else {
      EXPECT_EQ(bytes(kNewBall, 3), (std::vector<uint8_t>{1, 97, 33}));
      EXPECT_EQ(peek8(kNewBonus + 2), pattern_at(2)) << "no bonus ball";
    }
  }
  // A full pool: no next ball, the kick goes on.
  ball_ = 0;
  poke32(kKicks, 0);
  poke8(kBall + 8, 1);
  poke32(kBall + 188, 0x20000000);
  expect_calls(kick_calls(false, 0));
  expect_effect(kBall, merged({carried(kBall), {{8, 1, 2}, {68, 2, 0}, {70, 2, h16(-16)}, {72, 2, 120}, {188, 4, 0}}}));
  expect_game({{6, 4, 1}});
  call(kBallApproach, kBall);
  EXPECT_EQ(peek8(kBall + 8), 2u);
  EXPECT_EQ(sounds().back(), 352u);
}

TEST_F(KickGameTest, KickWhileRollingKeepsThePlaceThenFliesAwayFromThePlayer) {
  expect_calls(ball_init_calls());
  expect_effect(kBall, ball_init_fields());
  call(kBallInit, kBall);
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t nx = 500 - 20 * i, na = -256 * i;
    expect_calls(ball_frame_calls({}));
    expect_effect(kBall, merged({carried(kBall), {{20, 2, h16(nx)},  {28, 4, uint32_t(nx * 65536)}, {44, 2, h16(nx + 20)},
                          {52, 4, uint32_t((nx + 20) * 65536)}, {88, 2, h16(na)},
                          {96, 2, h16(na + 256)}, {172, 2, h16(nx)}, {188, 4, 0}}}));
    call(kBallApproach, kBall);
  }
  EXPECT_EQ(x(kBall), 440);
  heading_ = 1024;  // sin 1, cos 0: x speed 50, z speed 0
  poke32(kBall + 188, 0x20000000);
  expect_calls(kick_calls(false, 1024));
  // The place keeps 440 in the kick's frame; (4096 x 25) >> 11 = 50.
  expect_effect(kBall, merged({carried(kBall), {{8, 1, 2},  {44, 2, 440},        {52, 4, 440u << 16}, {68, 2, 50},
                        {70, 2, h16(-16)}, {72, 2, 0},   {96, 2, h16(-768)}, {188, 4, 0}}}));
  expect_game({{1, 1, 0}, {6, 4, 1}});  // the first kick
  call(kBallApproach, kBall);
  EXPECT_EQ(x(kBall), 440);
  EXPECT_EQ(peek_s16(kBall + 68), 50);
  EXPECT_EQ(peek_s16(kBall + 70), -16);
  EXPECT_EQ(peek_s16(kBall + 72), 0);
  expect_calls({{kBallFly, {kBall}}});
  // Flying: 50 along x, 16 up, spinning by 256 about x; short of the far
  // line and untouched, with its volume.
  expect_effect(kBall, merged({carried(kBall), {{20, 2, 490},       {22, 2, h16(-32)},  {28, 4, 490u << 16},
                        {32, 4, uint32_t(-32 * 65536)}, {84, 2, h16(-256)}, {172, 2, 490},
                        {174, 2, h16(-32)}, {188, 4, 0}}}));
  call(kBallMain, kBall);
  EXPECT_EQ(x(kBall), 490);
  EXPECT_EQ(y(kBall), -32);
  heading_ = 0;  // cos 1: z speed 120
  expect_calls(ball_init_calls());
  expect_effect(kBall, ball_init_fields(3));  // run again in state 2
  call(kBallInit, kBall);
  poke32(kBall + 188, 0x20000000);
  expect_calls(kick_calls(false, 0));
  expect_effect(kBall, merged({carried(kBall), {{8, 1, 4}, {68, 2, 0}, {70, 2, h16(-16)}, {72, 2, 120}, {188, 4, 0}}}));
  expect_game({{1, 1, 0}, {6, 4, 2}});
  call(kBallApproach, kBall);
  EXPECT_EQ(peek_s16(kBall + 72), 120);
}

TEST_F(KickGameTest, FlightBouncesAtTheFarLineOrOnATouchWithoutAVolume) {
  const struct {
    const char* what;
    int32_t z, vx;
    uint32_t hit, sound;
    int32_t bounce_vx;
  } cases[] = {
      {"far line", 1000, 10, 0, 353, 80},
      {"far line touching", 1000, -5, 0x04000000, 354, -80},
      {"touch", 0, 0, 0x04000000, 354, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    volumes.clear();
    // Kicked from its rest at heading 0 (vx as the case gives).
    fill_pattern(kBall, 268);
    as_allocated(kBall, true);
    poke8(kBall, 1);
    poke8(kBall + 1, 0x60);
    ball_resting();
    poke8(kBall + 8, 2);
    poke16(kBall + 24, uint32_t(c.z));
    poke32(kBall + 36, uint32_t(c.z) << 16);
    poke16(kBall + 68, uint32_t(c.vx));
    poke16(kBall + 70, uint32_t(-16));
    poke16(kBall + 72, 120);
    poke32(kBall + 188, c.hit);
    // Moved by its speeds and spun; the bounce: its sound, 60 up, 80 aside
    // away from its course, no volume (the hit word stays), state 3.
    expect_calls({{"Sound_call2", {c.sound, kBall + 20}},
                  {"RotMatrixYXZ", {kBall + 84, kBall + 140}},
                  {"ScaleMatrix", {kBall + 140, port_test::any_word}},
                  {"func_8002C8CC", {kBall, 40, 512, 0}}});
    const int32_t nz = c.z + 120;
    expect_effect(kBall, merged({carried(kBall), {{8, 1, 3},          {20, 2, h16(c.vx)},  {22, 2, h16(-32)},
                          {24, 2, h16(nz)},   {28, 4, uint32_t(c.vx * 65536)},
                          {32, 4, uint32_t(-32 * 65536)}, {36, 4, uint32_t(nz * 65536)},
                          {48, 2, h16(c.z)},  {68, 2, h16(c.bounce_vx)}, {70, 2, h16(-60)},
                          {72, 2, 0},         {84, 2, h16(-256)},  {172, 2, h16(c.vx)},
                          {174, 2, h16(-32)}, {176, 2, h16(nz)}}}));
    call(kBallFly, kBall);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{c.sound}));
    EXPECT_TRUE(volumes.empty());
    EXPECT_EQ(peek_s16(kBall + 68), c.bounce_vx);
    EXPECT_EQ(peek_s16(kBall + 70), -60);
    EXPECT_EQ(peek_s16(kBall + 72), 0);
    EXPECT_EQ(peek8(kBall + 8), 3u);
  }
  // In flight short of the line: the volume, no sound.
  import_calls.clear();
  poke8(kBall + 8, 2);
  poke16(kBall + 24, 0);
  poke32(kBall + 188, 0);
  expect_calls({{"func_800341BC", {port_test::any_word, 30, 0, 0x8000}},
                {"RotMatrixYXZ", {kBall + 84, kBall + 140}},
                {"ScaleMatrix", {kBall + 140, port_test::any_word}},
                {"func_8002C8CC", {kBall, 40, 512, 0}}});
  // On from the touch's bounce (80 aside, 60 up, z 0 as set): the last
  // frame's angles and 16.16 z as the previous ones.
  expect_effect(kBall, merged({carried(kBall), {{20, 2, 80},       {22, 2, h16(-92)},  {28, 4, 80u << 16},
                        {32, 4, uint32_t(-92 * 65536)}, {36, 4, 0}, {46, 2, h16(-32)},
                        {56, 4, uint32_t(-32 * 65536)}, {60, 4, 120u << 16},
                        {84, 2, h16(-512)}, {92, 2, h16(-256)}, {172, 2, 80},
                        {174, 2, h16(-92)}, {176, 2, 0},       {188, 4, 0}}}));
  call(kBallFly, kBall);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(volumes.size(), 1u);
  EXPECT_EQ(peek8(kBall + 8), 2u);
}

TEST_F(KickGameTest, LeavingBallGoesAtHeightMinus600AndTheGameOverRemovesIt) {
  // Bounced back from the far line once kicked from its rest (x 0, z -160).
  ball_resting();
  poke8(kBall + 8, 3);
  poke16(kBall + 22, uint32_t(-480));
  poke32(kBall + 32, uint32_t(-480 * 65536));
  poke16(kBall + 68, 80);
  poke16(kBall + 70, uint32_t(-60));
  poke16(kBall + 72, 0);
  expect_calls({{"RotMatrixYXZ", {kBall + 84, kBall + 140}},
                {"ScaleMatrix", {kBall + 140, port_test::any_word}},
                {"func_8002C8CC", {kBall, 40, 512, 0}}});
  // 80 aside and 60 up; the place it had as the previous one.
  expect_effect(kBall, merged({carried(kBall), {{20, 2, 80},         {22, 2, h16(-540)}, {28, 4, 80u << 16},
                        {32, 4, uint32_t(-540 * 65536)}, {46, 2, h16(-480)}, {172, 2, 80},
                        {174, 2, h16(-540)}}}));
  call(kBallLeave, kBall);
  EXPECT_EQ(y(kBall), -540);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  // At -600: released, not drawn.
  expect_calls({{"func_800318D8", {kBall}}});
  expect_effect(kBall, merged({carried(kBall), {{20, 2, 160},        {22, 2, h16(-600)}, {28, 4, 160u << 16},
                        {32, 4, uint32_t(-600 * 65536)}, {44, 2, 80}, {46, 2, h16(-540)},
                        {52, 4, 80u << 16},  {56, 4, uint32_t(-540 * 65536)}}}));
  call(kBallLeave, kBall);
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{kBall}));
  EXPECT_TRUE(sounds().empty());

  import_calls.clear();
  poke8(kPhase, 11);
  poke8(kBall + 8, 1);
  expect_calls({{"func_800318D8", {kBall}}});
  expect_effect(kBall, {});
  call(kBallMain, kBall);
  EXPECT_EQ(args_of("func_800318D8"), (std::vector<uint32_t>{kBall}));
}

TEST_F(KickGameTest, BonusBallRollsInTakesTheKickWithTheBonusAndBouncesAway) {
  constexpr uint32_t kBonusStates = 0x80106218;  // the bonus ball's behaviour dispatch
  poke8(kTarget + 8, 1);
  expect_calls({{kBonusStates, {kTarget}}});
  // At (500, -1, -160) with its copies, heading 1024, scale 512, colour
  // 0x4210, shown, running.
  expect_effect(kTarget, {{0, 1, peek8(kTarget) | 2u}, {3, 1, 0},      {9, 1, 1},
                          {20, 2, 500},        {22, 2, h16(-1)},    {24, 2, h16(-160)},
                          {28, 4, 500u << 16}, {32, 4, uint32_t(-65536)}, {36, 4, uint32_t(-160 * 65536)},
                          {44, 2, 500},        {46, 2, h16(-1)},    {48, 2, h16(-160)},
                          {50, 2, peek16(kTarget + 26)},
                          {52, 4, 500u << 16}, {56, 4, uint32_t(-65536)}, {60, 4, uint32_t(-160 * 65536)},
                          {68, 4, 0},          {72, 4, 0},          {84, 2, 0},          {86, 2, 1024},
                          {88, 4, 0},          {92, 2, 0},          {94, 2, 1024},       {96, 4, 0},
                          {100, 4, 0},         {112, 4, 0},         {116, 4, 0},
                          {344, 2, 512},       {346, 2, 512},       {348, 2, 512},
                          {350, 2, 0x4210},    {848, 4, 0}});
  call(kGalleryMain, kTarget);
  EXPECT_EQ(x(kTarget), 500);
  EXPECT_EQ(y(kTarget), -1);
  EXPECT_EQ(peek16(kTarget + 344), 512u);
  // Rolling in by 20 a frame to x 0; the last frame's place as the
  // previous one.
  for (int32_t px = 500; px > 0; px -= 20) {
    expect_calls({{kBonusStates, {kTarget}}});
    expect_effect(kTarget, merged({carried(kTarget), {{20, 2, h16(px - 20)}, {28, 4, uint32_t((px - 20) * 65536)},
                            {44, 2, h16(px)},      {52, 4, uint32_t(px * 65536)}, {848, 4, 0}}}));
    call(kGalleryMain, kTarget);
  }
  EXPECT_EQ(x(kTarget), 0);
  EXPECT_EQ(volumes.back().y, -31) << "30 above the ball";
  EXPECT_EQ(volumes.back().hit, kTarget + 848);
  EXPECT_EQ(volumes.back().owner, 0x0C800000u);

  ball_ = kNewBall;
  heading_ = 0;
  poke32(kKicks, 5);
  poke32(kTarget + 848, 0x20000000);
  expect_calls({{kBonusStates, {kTarget}}});
  // The kick at heading 0: z speed 120, rising 16; the place stays.
  expect_effect(kTarget, merged({carried(kTarget), {{9, 1, 2},  {44, 2, 0},  {52, 4, 0},  {68, 2, 0},
                          {70, 2, h16(-16)}, {72, 2, 120}, {848, 4, 0}}}));
  expect_effect(kNewBall, merged({handed_large(), {{0, 1, 1}, {2, 1, 33}}}));
  expect_game({{1, 1, 1}, {6, 4, 6}});  // the sixth kick, with the bonus
  call(kGalleryMain, kTarget);
  EXPECT_EQ(peek32(kKicks), 6u);
  EXPECT_EQ(peek8(kBonus), 1u);
  EXPECT_EQ(bytes(kNewBall, 3), (std::vector<uint8_t>{1, 0x61, 33})) << "the slot id stays";
  EXPECT_EQ(peek8(kTarget + 9), 2u);
  EXPECT_EQ(peek_s16(kTarget + 72), 120);

  // Flight to the far line: 353, bounce, no volume in that frame.
  poke16(kTarget + 24, 1000);
  volumes.clear();
  import_calls.clear();
  expect_calls({{kBonusStates, {kTarget}}});
  // On by its speeds to z 1120; the bounce (80 aside, 60 up) and the spin
  // of 1024 about z.
  expect_effect(kTarget, merged({carried(kTarget), {{9, 1, 3},            {22, 2, h16(-17)},  {24, 2, 1120},
                          {32, 4, uint32_t(-17 * 65536)}, {36, 4, 1120u << 16}, {48, 2, 1000},
                          {68, 2, 80},          {70, 2, h16(-60)},  {72, 2, 0},  {88, 2, 1024}}}));
  expect_effect(0x1F800128, 8, {{4, 2, 1024}});  // the root part's z turn
  call(kGalleryMain, kTarget);
  EXPECT_EQ(sounds(), (std::vector<uint32_t>{353}));
  EXPECT_TRUE(volumes.empty());
  EXPECT_EQ(peek8(kTarget + 9), 3u);
  EXPECT_EQ(peek_s16(kTarget + 68), 80);
  EXPECT_EQ(peek16(0x1F80012C), 1024u) << "the root part spun with the ball";
  // Rising at 60 a frame: gone at -600 or above.
  poke16(kTarget + 22, uint32_t(-540));
  expect_calls({{kBonusStates, {kTarget}}});
  expect_effect(kTarget, merged({carried(kTarget), {{20, 2, 80},         {22, 2, h16(-600)}, {28, 4, 80u << 16},
                          {32, 4, uint32_t(-600 * 65536)}, {46, 2, h16(-540)}, {48, 2, 1120},
                          {56, 4, uint32_t(-17 * 65536)},  {60, 4, 1120u << 16}, {96, 2, 1024}}}));
  call(kGalleryMain, kTarget);
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kTarget}));
}

// The bonus ball's flight short of the far line registers its volume and
// spins about z; a touch bounces it with sound 354; rising it tumbles about
// x the way it drifts.
TEST_F(KickGameTest, TheBonusBallSpinsInFlightAndTumblesAway) {
  const struct {
    const char* what;
    uint32_t entry;
    uint32_t hit;
    int16_t vx;
    std::vector<uint32_t> sounds;
    size_t volumes;
    uint8_t behaviour_after;
    uint32_t root, angle;
    int16_t angle_after;
  } cases[] = {
      {"in flight", kBonusFly, 0, 80, {}, 1, 2, 0x1F80012C, 88, 1024 + 100},
      {"touched", kBonusFly, 0x04000000, 80, {354}, 0, 3, 0x1F80012C, 88, 1024 + 100},
      {"rising to the right", kBonusLeave, 0, 80, {}, 0, 3, 0x1F800128, 84, 1024 + 100},
      {"rising to the left", kBonusLeave, 0, -80, {}, 0, 3, 0x1F800128, 84, 100 - 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill_pattern(kTarget, 960);
    as_allocated(kTarget, true);
    poke8(kTarget, 3);
    poke8(kTarget + 1, 0x20);
    poke8(kTarget + 8, 1);
    poke8(kTarget + 9, c.entry == kBonusFly ? 2 : 3);
    put_halves(kTarget + 20, {40, -100, 200});
    put_halves(kTarget + 68, {c.vx, -60, 120});
    poke16(kTarget + c.angle, 100);
    poke32(kTarget + 848, c.hit);
    volumes.clear();
    import_calls.clear();
    const bool fly = c.entry == kBonusFly;
    std::vector<port_test::expected_call> calls;
    if (fly && !c.hit) calls.push_back({"func_800341BC", {port_test::any_word, 30, 0, 0x8000}});
    if (!c.sounds.empty()) calls.push_back({"Sound_call2", {c.sounds[0], kTarget + 20}});
    calls.insert(calls.end(), {{"func_80032538", {kTarget}},
                               {"func_80033A28", {kTarget}},
                               {"func_8003346C", {kTarget}},
                               {"func_8002C8CC", {kTarget, 40, 512, 0}}});
    expect_calls(calls);
    // On by its speeds from (40, -100, 200); the place and angles it had as
    // the previous ones; spun by 1024; a touch bounces it.
    std::vector<field_value> fields{{20, 2, h16(40 + c.vx)}, {22, 2, h16(-160)}, {24, 2, 320},
                                    {28, 4, uint32_t((40 + c.vx) * 65536)},
                                    {32, 4, uint32_t(-160 * 65536)}, {36, 4, 320u << 16},
                                    {46, 2, h16(-100)},  {48, 2, 200},
                                    {c.angle, 2, h16(c.angle_after)}, {c.angle + 8, 2, 100}};
    if (fly && !c.hit) fields.push_back({848, 4, 0});
    if (fly && c.hit)
      fields.insert(fields.end(), {{9, 1, 3}, {68, 2, 80}, {70, 2, h16(-60)}, {72, 2, 0}});
    expect_effect(kTarget, merged({carried(kTarget), fields}));
    // The root part's turn about z in flight, about x rising.
    expect_effect(0x1F800128, 8, {{c.root - 0x1F800128, 2, h16(c.angle_after)}});
    call(c.entry, kTarget);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(volumes.size(), c.volumes);
    EXPECT_EQ(peek8(kTarget + 9), c.behaviour_after);
    EXPECT_EQ(peek_s16(kTarget + c.angle), c.angle_after);
    EXPECT_EQ(peek_s16(c.root), c.angle_after);
    EXPECT_TRUE(calls_of("func_80031824").empty());
  }
}

}  // namespace st08_kick_game_test
