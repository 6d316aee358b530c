// Stage 00's emerging creature: its set-up, the frame (depth scale,
// shadow, harmless body volume), the wait's distance gate, the 9-frame
// growth and the hand-over to class 3, and its damage step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_emerger_test {

using port_test::any_word;

constexpr uint32_t kMain = 0x801062EC, kInit = 0x8010648C, kAct = 0x80106584,
                   kRelease = 0x801066B8, kWait = 0x801066D8, kGrow = 0x8010673C,
                   kDamage = 0x80106800;
constexpr uint32_t kModes = 0x8011C000, kBehaviours = 0x8011C00C;
constexpr uint32_t kWork = 0x8009F108 + 960 * 4;
constexpr uint32_t kClassParams = 0x80098844;
constexpr uint32_t kClassTable = 0x80170000, kClassRecord = 0x80170100;

class St00EmergerTest : public st00_stage::St00Test {
 protected:
  St00EmergerTest() : St00Test() {
    load(&q5_st00::kModule);
    // The creature in its slot over what the slot held (the pool's
    // pattern), as the allocator hands it out and its placement leaves it:
    // in use, class 6, placed off the origin in both forms.
    as_allocated(kWork, true);
    poke8(kWork, 1);
    poke8(kWork + 2, 6);
    put_svector(kWork + 20, 300, -120, 450);
    put_words(kWork + 28, {300u << 16, uint32_t(-120) << 16, 450u << 16});
    poke32(kClassParams, kClassTable);
    poke32(kClassTable + 4 * 6, kClassRecord);
    poke8(kClassRecord + 8, 20);
    put_words(kModes, {kInit, kAct});
    put_words(kBehaviours, {kWait, kGrow});
    // A started animation's number in +172, as the start stores it.
    answer_import("func_800322A8", [this](const port_test::import_call& c) {
      poke8(c.args[0] + 172, uint8_t(c.args[1]));
      return 0u;
    });
    for (const char* quiet : {"func_8002F9C4", "func_80032488", "ScaleMatrix",
                              "func_8002C8CC", "func_800341BC", "Sound_call2", "func_80036478",
                              "func_8003648C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [](const port_test::import_call&) { return 0x4321u; });
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      forward += int32_t(c.args[1]);
      return 0u;
    });
  }
  uint32_t flags() { return peek16(kWork + 840); }
  // The set-up's calls: the model bound with no key, the sensor's zone
  // record (kind 0, aim -96), animation 0 started.
  void init() {
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_80036478", {kWork + 876, 0, uint32_t(-96)}},
                  {"func_800322A8", {kWork, 0, 0}}});
    // Flat (depth 0) at full width and height, drawn, waiting in mode 1
    // with the class record's 20 points, flags 44, the counters and hit
    // word cleared, the animation table, 255 in +255.
    std::vector<field_value> set_up{
        {0, 1, uint32_t(peek8(kWork) | 2)}, {8, 4, 1},          {16, 4, 0},
        {84, 2, 0},                         {88, 2, 0},         {100, 4, 0},
        {110, 2, 20},                       {120, 4, 0x8011C014}, {176, 2, 20},
        {178, 2, 20},                       {255, 1, 255},      {344, 2, 512},
        {346, 2, 512},                      {348, 2, 512},      {350, 2, 0x4210},
        {840, 2, 44},                       {844, 4, 0},        {848, 4, 0},
        {860, 4, 0},                        {864, 4, 0},        {892, 4, 4096},
        {896, 4, 4096},                     {900, 4, 0},        {172, 1, 0}};
    expect_effect(kWork, set_up);
    call(kInit, kWork);
  }
  // A frame's own calls: the random word, the mode's routine, the
  // animation ticked (or animation `start` started), the depth scale, the
  // shadow and the harmless body volume.
  static std::vector<port_test::expected_call> frame_calls(int start = -1) {
    std::vector<port_test::expected_call> out{{"rand", {}}, {kAct, {kWork}}};
    if (start < 0)
      out.push_back({"func_80032488", {kWork}});
    else
      out.push_back({"func_800322A8", {kWork, uint32_t(start), 0}});
    out.push_back({"ScaleMatrix", {kWork + 520, kWork + 892}});
    out.push_back({"func_8002C8CC", {kWork, 48, 512, 0}});
    out.push_back({"func_800341BC", {kWork + 852, 80, 0, 0x8000, 36, kWork + 860, 0x4880000,
                                     0x800000, 128}});
    return out;
  }
  // A frame's fields over what every frame writes: the start-of-frame
  // copies of the place and angles, the animation number kept as the
  // previous one (+173), the random word and, with the body volume on
  // (flag 0x0008), the joint's 8 bytes +384 copied to the volume's place.
  std::vector<field_value> frame_effect(std::vector<field_value> fields) {
    const std::vector<uint8_t> before = bytes(kWork, 960);
    std::vector<field_value> every{{173, 1, before[172]}, {842, 2, 0x4321}};
    if (flags() & 0x0008)
      for (uint32_t i = 0; i < 8; ++i) every.push_back({852 + i, 1, before[384 + i]});
    return merged({start_copies(before), every, fields});
  }
  int32_t forward = 0;
};

TEST_F(St00EmergerTest, TheSetUpLaysItFlatAndWaits) {
  fill(kWork + 840, 64, 0xAA);
  init();
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(words(kWork + 892, 3), (std::vector<uint32_t>{4096, 4096, 0}));
  EXPECT_EQ(flags(), 44u);
  EXPECT_EQ(words(kWork + 844, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(words(kWork + 860, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(peek_s16(kWork + 110), 20);
  EXPECT_EQ(peek_s16(kWork + 176), 20);
  EXPECT_EQ(peek_s16(kWork + 178), 20);
  EXPECT_EQ(peek32(kWork + 120), 0x8011C014u);
  EXPECT_EQ(peek8(kWork + 255), 255u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{512 | 512u << 16, 512 | 0x4210u << 16}));
  const auto zones = calls_of("func_80036478");
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ((std::vector<uint32_t>{zones[0].args[0], zones[0].args[1], zones[0].args[2]}),
            (std::vector<uint32_t>{kWork + 876, 0, uint32_t(-96)}));
}

TEST_F(St00EmergerTest, TheFrameScalesTheDepthAndRegistersAHarmlessVolume) {
  init();
  import_calls.clear();
  put_svector(kWork + 384, 7, 8, 9);
  poke32(kWork + 860, 0x10000005);
  poke8(kWork + 9, 0);
  poke32(kWork + 128, 999999);
  expect_calls(frame_calls());
  // The wait's first step, the random word, the volume's place (the
  // joint's copy), the hit word cleared.
  expect_effect(kWork, frame_effect({{10, 1, 1}, {852, 2, 7}, {854, 2, 8}, {856, 2, 9}, {860, 4, 0}}));
  call(kMain, kWork);
  EXPECT_EQ(peek16(kWork + 842), 0x4321u);
  const auto scales = calls_of("ScaleMatrix");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(scales[0].args[0], kWork + 520);
  EXPECT_EQ(scales[0].args[1], kWork + 892);
  const auto volumes = calls_of("func_800341BC");
  ASSERT_EQ(volumes.size(), 1u);
  const auto& v = volumes[0];
  EXPECT_EQ((std::vector<uint32_t>{v.args[0], v.args[1], v.args[2], v.args[3], v.args[4],
                                   v.args[5], v.args[6], v.args[7], v.args[8]}),
            (std::vector<uint32_t>{kWork + 852, 80, 0, 0x8000, 36, kWork + 860, 0x4880000,
                                   0x800000, 128}));
  expect_svector(kWork + 852, 7, 8, 9);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);
  // The hit was ignored (hits are off) and cleared.
  EXPECT_EQ(peek32(kWork + 860), 0u);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek_s16(kWork + 110), 20);
}

// The frame takes the animation number at its start: the wait's first
// step lays it flat (animation 0, started from frame 0); on later steps
// the same animation runs on.
TEST_F(St00EmergerTest, TheFrameRunsOnOrStartsItsAnimation) {
  const struct {
    uint32_t step, anim;
    size_t ticks;
    std::vector<uint32_t> starts;
  } cases[] = {{1, 3, 1, {}}, {0, 0, 0, {kWork, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    init();
    poke32(kWork + 128, 999999);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, c.step);
    poke8(kWork + 172, 3);
    import_calls.clear();
    expect_calls(frame_calls(c.ticks ? -1 : 0));
    // The animation number kept as the previous; the wait's first step
    // lays it flat (animation 0).
    expect_effect(kWork, frame_effect(c.step == 0 ? std::vector<field_value>{{10, 1, 1}, {172, 1, 0}, {173, 1, 3}}
                                           : std::vector<field_value>{{173, 1, 3}}));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    const auto starts = calls_of("func_800322A8");
    std::vector<uint32_t> got;
    if (!starts.empty()) got = {starts[0].args[0], starts[0].args[1], starts[0].args[2]};
    EXPECT_EQ(got, c.starts);
  }
}

TEST_F(St00EmergerTest, ThePlayerWithin320000GrowsItIntoClass3) {
  const struct {
    uint32_t dist;
    uint32_t sub_state;
  } cases[] = {{320000, 1}, {320001, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dist);
    init();
    poke32(kWork + 128, c.dist);
    expect_calls(frame_calls());
    // Within reach the wait hands over to the growth (behaviour 1, sub-state
    // cleared again); farther off it only takes its sub-state 1.
    expect_effect(kWork, frame_effect(c.sub_state ? std::vector<field_value>{{9, 1, 1}, {10, 2, 0}}
                                           : std::vector<field_value>{{9, 1, 0}, {10, 1, 1}}));
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
  }
  // Growing: 9 frames to full depth, 64 units (1024 sixteenths) ahead.
  init();
  poke32(kWork + 128, 320000);
  expect_calls(frame_calls());
  expect_effect(kWork, frame_effect({{9, 1, 1}, {10, 2, 0}}));
  call(kMain, kWork);
  int frames = 0;
  while (peek8(kWork + 8) == 1 && frames < 20) {
    expect_calls(frame_calls());
    // Frame 1 takes step 1 with +255 cleared and the counter at 7; each
    // frame the counter runs down and the depth grows 256, until the
    // counter goes below 0 on frame 9: the last 2048 of depth and the
    // hand-over to class 3 (variant 0x40) in mode 0.
    const uint32_t frame = uint32_t(frames + 1);
    std::vector<field_value> grow{{842, 2, 0x4321}, {848, 2, 0}};
    if (frame == 1) {
      grow.insert(grow.end(), {{10, 1, 1}, {255, 1, 0}, {844, 2, 7}, {900, 4, 256}});
    } else if (frame < 9) {
      grow.insert(grow.end(), {{10, 1, 1}, {844, 2, 8 - frame}, {900, 4, 256 * frame}});
    } else {
      grow.insert(grow.end(),
                  {{2, 2, 0x4003}, {8, 4, 0}, {844, 2, 0xFFFF}, {900, 4, 4096}, {840, 2, 44}});
    }
    expect_effect(kWork, frame_effect(grow));
    call(kMain, kWork);
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(peek8(kWork + 255), 0u);
    }
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(peek_s32(kWork + 900), 4096);
  EXPECT_EQ(forward, 1024);
  EXPECT_EQ(peek16(kWork + 2), 0x4003u);
  EXPECT_EQ(peek32(kWork + 8), 0u);
  EXPECT_EQ(flags() & 1, 0u);
}

TEST_F(St00EmergerTest, ItsDamageStepSoundsEveryHitAndCountsOnlyHurtingKinds) {
  const struct {
    const char* what;
    uint32_t hit;
    int32_t hit_points;
    uint32_t sub_state, flags, colour, sounds;
  } cases[] = {
      {"no damage", 0x08000000, 20, 0, 0x002E, 0x4210, 0},
      {"another kind", 0x20000005, 20, 0, 0x002E, 0x4210, 1},
      {"a blow", 0x08000005, 15, 0, 0x002E, 0x7FFF, 1},
      {"the last blow", 0x10000014, 0, 1, 0x002C, 0x7FFF, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    init();
    import_calls.clear();
    poke16(kWork + 840, 0x002E);
    poke32(kWork + 860, c.hit);
    std::vector<port_test::expected_call> calls;
    if (c.sounds) calls.push_back({"Sound_call2", {163, any_word}});
    expect_calls(calls);
    // A hurting kind: the points before the hit kept, the points, the
    // flash; the last one enters behaviour 1 with the hits off.
    std::vector<field_value> hit;
    if (c.colour == 0x7FFF)
      hit = {{110, 2, uint32_t(c.hit_points)}, {178, 2, 20}, {350, 2, 0x7FFF}};
    if (c.sub_state == 1) {
      hit.push_back({9, 1, 1});
      hit.push_back({10, 2, 0});
      hit.push_back({840, 2, c.flags});
    }
    expect_effect(kWork, hit);
    call(kDamage, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.hit_points);
    EXPECT_EQ(peek8(kWork + 9), c.sub_state);
    EXPECT_EQ(flags(), c.flags);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(calls_of("Sound_call2").size(), c.sounds);
  }
}

TEST_F(St00EmergerTest, TheReleaseRowHandsTheWorkBack) {
  poke32(0x800987E8, 0x08000000);
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {{0, 1, 0}});  // the release clears the flags byte
  call(kRelease, kWork);
  EXPECT_EQ(peek32(0x8009880C) & 0x08000000, 0x08000000u);
  EXPECT_EQ(peek8(kWork), 0u);
}

}  // namespace st00_emerger_test
