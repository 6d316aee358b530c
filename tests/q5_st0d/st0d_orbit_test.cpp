// The harbour's circling model frame by frame: from its placement bytes
// through its set-up and on round its circle in either direction, and over
// the wrap of its angle and of its heading; every frame keeps its history,
// steps its angle and heading, stands on the circle's point and hands its
// angles, matrix and the stage's scale to the geometry library, and writes
// nothing else of its work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace st0d_orbit_test {

constexpr uint32_t kOrbit = 0x801050E8;
constexpr uint32_t kWork = 0x8009D4C4;  // slot 5 of the 268-byte pool
constexpr uint32_t kWorkBytes = 268;
constexpr uint32_t kScale = 0x80100118;  // the stage's scale vector

// One frame's place on the circle: the angle and heading after the step,
// and the point.
struct frame {
  int16_t angle, heading, x, z;
};

class St0dOrbitTest : public st0d_fixture::St0dTest {
 protected:
  St0dOrbitTest() {
    record({"func_8002F9C4", "func_8002F9EC"});
    // Sines of the angles the runs pass, as the console's table gives them.
    for (auto [angle, sine] : std::vector<std::pair<int, int>>{
             {2160, -700}, {2272, -1380}, {2384, -2019}, {1936, 700}, {1824, 1380},
             {1712, 2019}, {1016, 4096}, {1032, 4096}, {1048, 4093}, {8, 50}, {4072, -151},
             {4040, -351}})
      geometry.sine(angle, sine);
    for (auto [angle, cosine] : std::vector<std::pair<int, int>>{
             {2160, -4036}, {2272, -3857}, {2384, -3564}, {1936, -4036}, {1824, -3857},
             {1712, -3564}, {1016, 50}, {1032, -50}, {1048, -151}, {8, 4096}, {4072, 4093},
             {4040, 4081}})
      geometry.sine(angle + 1024, cosine);
  }

  // The matrix is the geometry library's product of the angles and the
  // scale; the runs check what the routine hands it (the angles' record,
  // the matrix, the scale it copied from the stage's vector) and leave the
  // matrix as it was, and a case of its own checks one product.
  void record_the_matrix_calls() {
    answer_import("RotMatrixYXZ", [](const port_test::import_call& c) { return c.args[1]; });
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      scale_seen = words(c.args[1], 4);
      return c.args[0];
    });
  }
  void seed_scale() { put_words(kScale, {4096, 2048, 8192, 0x13572468}); }

  static uint32_t word(const std::vector<uint8_t>& b, uint32_t off) {
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
           uint32_t(b[off + 3]) << 24;
  }
  static uint32_t half(const std::vector<uint8_t>& b, uint32_t off) {
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8;
  }

  // A running frame's fields: the history copied from the work as it was,
  // the angle and heading, the point, its 16.16 words and the copy at +172.
  static std::vector<field_value> running_fields(const std::vector<uint8_t>& before, uint32_t angle,
                                                 uint32_t heading, uint32_t x, uint32_t y,
                                                 uint32_t z) {
    return {{44, 4, word(before, 20)}, {48, 4, word(before, 24)}, {52, 4, word(before, 28)},
            {56, 4, word(before, 32)}, {60, 4, word(before, 36)}, {64, 4, word(before, 40)},
            {92, 4, word(before, 84)}, {96, 4, word(before, 88)}, {212, 2, angle},
            {86, 2, heading},          {20, 2, x},                {24, 2, z},
            {28, 4, x << 16},          {32, 4, y << 16},          {36, 4, z << 16},
            {172, 2, x},               {174, 2, y},               {176, 2, z},
            {178, 2, half(before, 26)}};
  }

  // A running frame: the history copied from the work as it was, the angle
  // and heading stepped, the point, its 16.16 words and the copy at +172.
  void run_frame(const frame& f, int16_t y) {
    const std::vector<uint8_t> before = bytes(kWork, kWorkBytes);
    expect_calls({{"rsin", {uint32_t(f.angle)}},
                  {"rcos", {uint32_t(f.angle)}},
                  {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                  {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
    scale_seen.clear();
    call(kOrbit, kWork);
    EXPECT_TRUE(writes_only(kWork, before,
                            running_fields(before, uint16_t(f.angle), uint16_t(f.heading),
                                           uint16_t(f.x), uint16_t(y), uint16_t(f.z))))
        << "frame at angle " << f.angle;
    EXPECT_EQ(scale_seen, (std::vector<uint32_t>{4096, 2048, 8192, 0x13572468}));
  }

  std::vector<uint32_t> scale_seen;
};

// From the placement bytes: the set-up frame puts the model at angle 2048,
// 300 units towards negative z, facing 1024 (3072 reversed) with the step
// from byte +14 (negated when reversed); then each frame moves it on round
// the centre by the step. A negative step byte turns it the other way too.
TEST_F(St0dOrbitTest, FromItsPlacementTheModelCirclesEitherWay) {
  const struct {
    uint8_t table, step_byte, reverse;
    const char* bind;
    int16_t heading, step;
    frame frames[3];
  } cases[] = {
      {0, 112, 0, "func_8002F9C4", 1024, 112,
       {{2160, 1136, -1252, 4704}, {2272, 1248, -1302, 4717}, {2384, 1360, -1348, 4738}}},
      {1, 112, 2, "func_8002F9EC", 3072, -112,
       {{1936, 2960, -1149, 4704}, {1824, 2848, -1099, 4717}, {1712, 2736, -1053, 4738}}},
      {0, 0x90, 0, "func_8002F9C4", 1024, -112,
       {{1936, 912, -1149, 4704}, {1824, 800, -1099, 4717}, {1712, 688, -1053, 4738}}},
  };
  record_the_matrix_calls();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading + c.step);
    on_both_patterns([&] {
      seed_scale();
      put_fields(kWork, {{0, 1, 1},
                         {8, 1, 0},
                         {12, 1, c.table},
                         {13, 1, 30},
                         {14, 1, c.step_byte},
                         {15, 1, c.reverse},
                         {20, 2, uint16_t(-1200)},
                         {22, 2, uint16_t(-64)},
                         {24, 2, 5000}});
      const std::vector<uint8_t> before = bytes(kWork, kWorkBytes);
      expect_calls({{"rsin", {2048u}},
                    {"rcos", {2048u}},
                    {c.bind, {kWork, 0u}},
                    {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                    {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
      call(kOrbit, kWork);
      const uint32_t x = uint16_t(-1200), y = uint16_t(-64);
      EXPECT_TRUE(writes_only(kWork, before,
                              {{0, 1, 7},
                               {8, 1, 1},
                               {84, 2, 0},
                               {88, 2, 0},
                               {86, 2, uint16_t(c.heading)},
                               {204, 2, x},
                               {206, 2, y},
                               {208, 2, 5000},
                               {210, 2, uint16_t(c.step)},
                               {212, 2, 2048},
                               {216, 4, 300},
                               {180, 4, 0x808080},
                               {20, 2, x},
                               {24, 2, 4700},
                               {28, 4, x << 16},
                               {32, 4, y << 16},
                               {36, 4, 4700u << 16},
                               {172, 2, x},
                               {174, 2, y},
                               {176, 2, 4700},
                               {178, 2, half(before, 26)}}));
      for (const frame& f : c.frames) run_frame(f, -64);
    });
  }
}

// A model already under way: the angle wraps below 0 to 4095 and the
// heading above 4095 to 0, and the point follows the wrapped angle.
TEST_F(St0dOrbitTest, TheRunningOrbitWrapsItsAngleAndItsHeading) {
  const struct {
    int16_t angle, heading, step;
    frame frames[3];
  } cases[] = {
      {1000, 4072, 16, {{1016, 4088, 1970, -885}, {1032, 8, 1970, -916}, {1048, 24, 1969, -947}}},
      {40, 1064, -32, {{8, 1032, 715, 370}, {4072, 1000, 653, 369}, {4040, 968, 591, 365}}},
  };
  record_the_matrix_calls();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    on_both_patterns([&] {
      seed_scale();
      put_fields(kWork, {{0, 1, 7},
                         {8, 1, 1},
                         {20, 2, 123},
                         {22, 2, 333},
                         {24, 2, 456},
                         {84, 2, 0},
                         {86, 2, uint16_t(c.heading)},
                         {88, 2, 0},
                         {204, 2, 700},
                         {206, 2, 333},
                         {208, 2, uint16_t(-900)},
                         {210, 2, uint16_t(c.step)},
                         {212, 2, uint16_t(c.angle)},
                         {216, 4, 1270}});
      for (const frame& f : c.frames) run_frame(f, 333);
    });
  }
}

// The matrix of a frame whose heading comes to a quarter turn: the turn
// about y by 1024 with no tilt, its columns scaled by the stage's vector
// (x 1, y 1/2, z 2); the translation words are left.
TEST_F(St0dOrbitTest, EachFrameBuildsTheScaledTurnOfItsAngles) {
  on_both_patterns([&] {
    seed_scale();
    put_fields(kWork, {{8, 1, 1},
                       {84, 2, 0},
                       {86, 2, 1008},
                       {88, 2, 0},
                       {204, 2, 700},
                       {208, 2, uint16_t(-900)},
                       {210, 2, 16},
                       {212, 2, 1000},
                       {216, 4, 1270}});
    const std::vector<uint8_t> before = bytes(kWork + 158, 14);
    const std::vector<uint8_t> work = bytes(kWork, kWorkBytes);
    expect_calls({{"rsin", {1016u}},
                  {"rcos", {1016u}},
                  {"RotMatrixYXZ", {kWork + 84, kWork + 140}},
                  {"ScaleMatrix", {kWork + 140, port_test::any_word}}});
    call(kOrbit, kWork);
    // The frame's history, angle 1016 and heading 1024, the point (1970,
    // -885) with the y it had, and the matrix's nine entries.
    std::vector<field_value> fields =
        running_fields(work, 1016, 1024, 1970, half(work, 22), uint16_t(-885));
    const int entries[] = {0, 0, 8192, 0, 2048, 0, -4096, 0, 0};
    for (uint32_t i = 0; i < 9; ++i) fields.push_back({140 + 2 * i, 2, uint16_t(entries[i])});
    EXPECT_TRUE(writes_only(kWork, work, fields));
    std::vector<int> matrix;
    for (uint32_t i = 0; i < 9; ++i) matrix.push_back(peek_s16(kWork + 140 + 2 * i));
    EXPECT_EQ(matrix, (std::vector<int>{0, 0, 8192, 0, 2048, 0, -4096, 0, 0}));
    EXPECT_EQ(bytes(kWork + 158, 14), before);
  });
}

}  // namespace st0d_orbit_test
