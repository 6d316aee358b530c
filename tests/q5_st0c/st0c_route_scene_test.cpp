// The forest's opening scene run step by step: every call with its
// arguments in order, and the event record, the player work, the route
// actor, the spawned works and the change request compared whole with what
// each step writes; the ride, the return after a no, and the skip's
// placement on pattern-filled works off the origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"
#include "tests/support/field_puts.h"

namespace st0c_route_scene_test {

using st0c_fixture::kEventState;

constexpr uint32_t kScene = 0x80100168, kReturn = 0x801008FC, kSkip = 0x80100A40;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerBytes = 1100;
constexpr uint32_t kEventBytes = 168;
constexpr uint32_t kActor = 0x80185A10;
constexpr uint32_t kActorBytes = 268;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kRequestBytes = 28;
constexpr uint32_t kCameraPath = 0x800BC7F0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kMoji = 0x80098A58;
constexpr uint32_t kWindowOpen = 0x08000000;
constexpr uint32_t kHeld = 0x800C0F96;
constexpr uint32_t kActorWord = 0x801129A0;
constexpr uint32_t kWorkBytes = 960;
constexpr uint32_t spawned_work(uint32_t k) { return 0x80186000 + 0x400 * k; }

using port_test::put;
using port_test::puts;
using port_test::with;
// A position as i16 at `pos` and as 16.16 at `pos16`.
puts at(uint32_t pos, uint32_t pos16, int32_t x, int32_t y, int32_t z) {
  return {{pos, 2, x},
          {pos + 2, 2, y},
          {pos + 4, 2, z},
          {pos16, 4, int32_t(uint32_t(x) << 16)},
          {pos16 + 4, 4, int32_t(uint32_t(y) << 16)},
          {pos16 + 8, 4, int32_t(uint32_t(z) << 16)}};
}

struct made {
  std::string name;
  std::vector<uint32_t> args;
  bool operator==(const made&) const = default;
};
std::ostream& operator<<(std::ostream& o, const made& c) {
  o << c.name << "(";
  for (uint32_t a : c.args) o << std::hex << "0x" << a << " ";
  return o << ")";
}

// A 20-byte placement record, as the stage data holds it.
struct place_rec {
  uint8_t b0, b2, b3, b4, b5, b7, b8, b9, b10, b11;
  int16_t x, y, z;
};

class St0cRouteSceneTest : public st0c_fixture::St0cTest {
 protected:
  St0cRouteSceneTest() {
    record({"func_8001E6C0", "Obj_work_flag_change", "MojiTaskExec2", "func_80039820", "func_8003A264",
            "Sound_call2", "func_8001F158", "func_8001EC0C", "func_8001F070", "func_80053AA4",
            "func_80042314", "func_80017C30"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return ready_; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return actor_; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      const uint32_t w = works_.empty() ? 0 : works_.front();
      if (!works_.empty()) works_.pop_front();
      return w;
    });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    pattern(kEventState, kEventBytes, 0x19);
    pattern(kPlayer, kPlayerBytes, 0x4D);
    pattern(kActor, kActorBytes, 0x83);
    pattern(kRequest, kRequestBytes, 0x2E);
    for (uint32_t k = 0; k < 8; ++k) pattern(spawned_work(k), kWorkBytes, uint8_t(0xA0 + 5 * k));
    poke32(kActorWord, kActor);
    poke32(kMoji, 0);
    poke16(0x80098A72, 0);
    poke8(kCameraMode, 5);
    // The main-module state the scene writes (each frame compares the
    // records whole): the camera path and mode, the player, the scripted
    // held buttons, the change request and the travel point's stage and
    // room; the module's route actor word and the actor; the spawned works.
    also_writes(kCameraPath, 4);
    also_writes(kCameraMode, 1);
    also_writes(kPlayer, kPlayerBytes);
    also_writes(kHeld, 2);
    also_writes(kRequest, kRequestBytes);
    also_writes(0x800C1B89, 2);
    also_writes(kActorWord, 4);
    also_writes(kActor, kActorBytes);
    for (uint32_t k = 0; k < 8; ++k) declare_work(spawned_work(k), kWorkBytes);
  }
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 43 * i));
  }
  void put_rec(uint32_t a, const place_rec& r) {
    pattern(a, 20, 0x66);
    poke8(a + 0, r.b0);
    poke8(a + 2, r.b2);
    poke8(a + 3, r.b3);
    poke8(a + 4, r.b4);
    poke8(a + 5, r.b5);
    poke8(a + 7, r.b7);
    poke8(a + 8, r.b8);
    poke8(a + 9, r.b9);
    poke8(a + 10, r.b10);
    poke8(a + 11, r.b11);
    poke16(a + 12, uint16_t(r.x));
    poke16(a + 14, uint16_t(r.y));
    poke16(a + 16, uint16_t(r.z));
  }
  // What a work made from the record holds.
  static puts from_rec(const place_rec& r) {
    return puts{{0, 1, r.b0},  {2, 1, r.b2},  {3, 1, r.b3},   {4, 1, r.b4},   {5, 1, r.b5},
                {86, 2, r.b7 * 16}, {12, 1, r.b8}, {13, 1, r.b9}, {14, 1, r.b10}, {15, 1, r.b11}} +
           at(20, 28, r.x, r.y, r.z);
  }
  std::vector<made> calls(const std::vector<made>& expected) const {
    std::vector<made> out;
    for (size_t i = 0; i < import_calls.size(); ++i) {
      made c{import_calls[i].name, {}};
      const size_t n = i < expected.size() ? expected[i].args.size() : 0;
      for (size_t k = 0; k < n; ++k) c.args.push_back(import_calls[i].args[k]);
      out.push_back(c);
    }
    return out;
  }
  // A list of writes as the kit's fields.
  static std::vector<field_value> fields(const puts& p) {
    std::vector<field_value> out;
    for (const put& x : p) out.push_back({x.off, x.width, uint32_t(x.value)});
    return out;
  }
  // A further record the frame writes, stated whole: `bytes` from `area`.
  struct also {
    uint32_t area, bytes;
    puts writes;
  };
  // One frame of `routine`: the calls in order and every record compared
  // whole with the writes named (the camera path and mode, the held
  // buttons, the travel point and the actor word among `more`).
  void frame(uint32_t routine, const std::vector<made>& expected, const puts& event, const puts& player = {},
             const puts& actor = {}, const puts& request = {}, const char* what = "",
             const std::vector<also>& more = {}) {
    SCOPED_TRACE(what);
    const auto e = bytes(kEventState, kEventBytes), p = bytes(kPlayer, kPlayerBytes),
               a = bytes(kActor, kActorBytes), q = bytes(kRequest, kRequestBytes);
    import_calls.clear();
    // The same calls and the event record's whole effect, as the kit checks
    // them.
    std::vector<port_test::expected_call> stated;
    for (const made& m : expected) {
      port_test::expected_call c(m.name.c_str());
      for (uint32_t a : m.args) c.args.push_back(a);
      stated.push_back(c);
    }
    expect_calls(stated);
    std::vector<field_value> f;
    for (const put& x : event) f.push_back({x.off, x.width, uint32_t(x.value)});
    expect_effect(kEventState, f);
    for (const also& m : more) expect_effect(m.area, m.bytes, fields(m.writes));
    call(routine, kEventState);
    EXPECT_EQ(calls(expected), expected);
    EXPECT_EQ(bytes(kEventState, kEventBytes), with(e, event));
    EXPECT_TRUE(writes_only(kPlayer, p, fields(player)));
    EXPECT_TRUE(writes_only(kActor, a, fields(actor)));
    EXPECT_TRUE(writes_only(kRequest, q, fields(request)));
  }

  uint32_t ready_ = 0, actor_ = kActor, skip_ = 0;
  std::deque<uint32_t> works_;
};

const made kCamera{"func_8001EC0C", {}};
const made kTimers{"func_8001F070", {}};
const made kSkipAsked{"func_8001DE84", {}};
const std::vector<made> kTail = {kCamera, kTimers, kSkipAsked};
std::vector<made> then_tail(std::vector<made> v) {
  v.insert(v.end(), kTail.begin(), kTail.end());
  return v;
}

TEST_F(St0cRouteSceneTest, TheRideFromTheActorsArrivalToThePlayersReleaseStepByStep) {
  const place_rec links[4] = {{0x11, 3, 4, 5, 6, 7, 8, 9, 10, 11, -5010, -21, 7012},
                              {0x21, 13, 14, 15, 16, 17, 18, 19, 20, 21, -5020, -22, 7022},
                              {0x31, 23, 24, 25, 26, 27, 28, 29, 30, 31, -5030, -23, 7032},
                              {0x41, 33, 34, 35, 36, 37, 38, 39, 40, 41, -5040, -24, 7042}};
  const place_rec others[4] = {{0x51, 43, 44, 45, 46, 47, 48, 49, 50, 51, -5050, -25, 7052},
                               {0x61, 53, 54, 55, 56, 57, 58, 59, 60, 61, -5060, -26, 7062},
                               {0x71, 63, 64, 65, 66, 67, 68, 69, 70, 71, -5070, -27, 7072},
                               {0x81, 73, 74, 75, 76, 77, 78, 79, 80, 81, -5080, -28, 7082}};
  const uint32_t link_recs[4] = {0x8010BF18, 0x8010BF04, 0x8010BEF0, 0x8010BEDC};
  const uint32_t other_recs[4] = {0x8010BEC8, 0x8010BEB4, 0x8010BEA0, 0x8010BE8C};
  for (int k = 0; k < 4; ++k) {
    put_rec(link_recs[k], links[k]);
    put_rec(other_recs[k], others[k]);
  }
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  poke32(kActorWord, 0x13572468);
  skip_ = 1;  // no skip before step 2
  // Step 0: the camera and script; the player cannot be held yet.
  frame(kScene, then_tail({{"func_8001E6C0", {0, 0, 0}}, {"func_80042238", {kPlayer}}}),
        {{12, 4, 0}, {164, 4, int32_t(0x8010C078)}}, {}, {}, {}, "not held",
        {{kCameraPath, 4, {{0, 4, int32_t(0x8010BF2C)}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010BF2Cu);
  EXPECT_EQ(peek32(kActorWord), 0x13572468u);
  // Held: the actor at its start, three of its links (the third allocation
  // fails) and three of the scene's works (the second fails).
  ready_ = 1;
  works_ = {spawned_work(0), spawned_work(1), 0, spawned_work(3), spawned_work(4), 0, spawned_work(6),
            spawned_work(7)};
  std::vector<std::vector<uint8_t>> works;
  for (uint32_t k = 0; k < 8; ++k) works.push_back(bytes(spawned_work(k), kWorkBytes));
  std::vector<made> step0 = {{"func_8001E6C0", {0, 0, 0}}, {"func_80042238", {kPlayer}}, {"func_80031518", {}}};
  for (int k = 0; k < 8; ++k) step0.push_back({"func_80031418", {}});
  frame(kScene, then_tail(step0), {{5, 1, 1}, {12, 4, 0}, {164, 4, int32_t(0x8010C078)}}, {},
        puts{{0, 1, 1}, {2, 2, 17}, {4, 2, 0}, {12, 4, 1}} + at(20, 28, -6911, -1, 8671) +
            puts{{204, 4, int32_t(spawned_work(0))}, {208, 4, int32_t(spawned_work(1))},
                 {216, 4, int32_t(spawned_work(3))}},
        {}, "held, spawned",
        {{kCameraPath, 4, {{0, 4, int32_t(0x8010BF2C)}}}, {kActorWord, 4, {{0, 4, int32_t(kActor)}}}});
  EXPECT_EQ(peek32(kActorWord), kActor);
  const struct {
    uint32_t k;
    const place_rec* rec;
  } made_works[] = {{0, &links[0]}, {1, &links[1]}, {3, &links[3]}, {4, &others[0]}, {6, &others[2]}, {7, &others[3]}};
  for (const auto& w : made_works)
    EXPECT_TRUE(writes_only(spawned_work(w.k), works[w.k], fields(from_rec(*w.rec)))) << w.k;
  EXPECT_EQ(bytes(spawned_work(2), kWorkBytes), works[2]);
  EXPECT_EQ(bytes(spawned_work(5), kWorkBytes), works[5]);
  skip_ = 0;
  // Step 1: the second 268-byte pool's run bits toggled.
  frame(kScene, then_tail({{"Obj_work_flag_change", {8, 1}}}), {{5, 1, 2}}, {}, {}, {}, "toggled");
  // Steps 2 and 3: each message once the window has closed.
  poke32(kMoji, kWindowOpen);
  frame(kScene, kTail, {}, {}, {}, {}, "window open");
  poke32(kMoji, 0);
  frame(kScene, then_tail({{"MojiTaskExec2", {0, 6}}}), {{5, 1, 3}}, {}, {}, {}, "greeting");
  poke32(kMoji, kWindowOpen);
  frame(kScene, kTail, {}, {}, {}, {}, "greeting open");
  poke32(kMoji, 0);
  frame(kScene, then_tail({{"func_80039820", {}}, {"MojiTaskExec2", {0, 9}}}), {{5, 1, 4}}, {}, {}, {},
        "question", {{kCameraMode, 1, {{0, 1, 1}}}});
  EXPECT_EQ(peek8(kCameraMode), 1u);
  // Step 4, a yes: the player taken over where it stands.
  poke32(kMoji, kWindowOpen);
  frame(kScene, kTail, {}, {}, {}, {}, "question open");
  poke32(kMoji, 0);
  put_halves(kPlayer + 20, {-5432, -66, 7345});
  const uint8_t f189 = uint8_t(peek8(kPlayer + 189));
  frame(kScene, kTail, {{5, 1, 5}},
        puts{{8, 1, 3}, {9, 1, 1}, {189, 1, f189 | 0x10}} + at(1080, 1064, -5432, -66, 7345) +
            puts{{1088, 2, 0}, {1090, 2, 0}, {1092, 2, 0}, {1096, 1, 0}},
        {}, {}, "yes");
  frame(kScene, kTail, {{5, 1, 6}}, {{9, 1, 2}}, {}, {}, "sub-state on");
  poke16(kPlayer + 292, 0x2A4C);
  poke16(kHeld, 0x1111);
  const uint8_t f189b = uint8_t(peek8(kPlayer + 189));
  frame(kScene, kTail, {{5, 1, 7}}, {{189, 1, f189b | 0x20}}, {}, {}, "walks",
        {{kHeld, 2, {{0, 2, 0x2A4C}}}});  // the player's held buttons scripted
  EXPECT_EQ(peek16(kHeld), 0x2A4Cu);
  // Step 7: beyond z 7199 it waits; at 7199 the second camera.
  poke16(kPlayer + 24, 7200);
  frame(kScene, kTail, {}, {}, {}, {}, "z 7200");
  poke16(kPlayer + 24, 7199);
  poke8(kActor, 0x81);
  frame(kScene, then_tail({{"func_8001E6C0", {0, 0, 0}}}),
        {{5, 1, 8}, {6, 1, 240}, {12, 4, 0}, {164, 4, int32_t(0x8010C088)}}, {}, {{0, 1, 0x87}}, {}, "z 7199",
        {{kCameraPath, 4, {{0, 4, int32_t(0x8010BF78)}}}, {kHeld, 2, {{0, 2, 0}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010BF78u);
  EXPECT_EQ(peek16(kHeld), 0u);
  // Step 8: message 10, the player at the ride's start.
  poke32(kMoji, kWindowOpen);
  frame(kScene, kTail, {}, {}, {}, {}, "step 8 open");
  poke32(kMoji, 0);
  frame(kScene, then_tail({{"MojiTaskExec2", {0, 10}}}), {{5, 1, 9}},
        at(20, 28, -6284, -1, 6336) + at(1080, 1064, -6284, -1, 6336) +
            puts{{1088, 2, 1024}, {1090, 2, 0}, {1092, 2, 0}},
        {}, {}, "message 10");
  // Step 9: the actor let go with its sound at its position.
  poke32(kMoji, kWindowOpen);
  frame(kScene, kTail, {}, {}, {}, {}, "step 9 open");
  poke32(kMoji, 0);
  frame(kScene, then_tail({{"Sound_call2", {379, kActor + 20}}, {"func_8001F158", {}}}), {{5, 1, 10}}, {},
        {{12, 1, 0}}, {}, "go");
  // Step 10 counts down; at 0 step 11 releases everyone.
  frame(kScene, kTail, {{6, 1, 239}}, {}, {}, {}, "count");
  poke8(kEventState + 6, 0);
  frame(kScene, kTail, {{5, 1, 11}}, {}, {}, {}, "count over");
  poke8(kCameraMode, 5);
  frame(kScene,
        then_tail({{"Sound_call2", {381, kActor + 20}},
                   {"func_80042314", {kPlayer}},
                   {"Obj_work_flag_change", {8, 2}},
                   {"func_8003A264", {}}}),
        {{0, 1, 0}}, {}, {}, {}, "released", {{kCameraMode, 1, {{0, 1, 1}}}});
  EXPECT_EQ(peek8(kCameraMode), 1u);
}

TEST_F(St0cRouteSceneTest, ANoSwitchesToTheReturnWhichRequestsStage03Room01) {
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 4);
  poke32(kMoji, 0x00000001);  // window closed, answer 1
  frame(kScene, kTail, {{4, 1, 1}, {5, 1, 0}}, {}, {}, {}, "no");
  poke32(kMoji, kWindowOpen);
  frame(kReturn, {kCamera, kTimers}, {}, {}, {}, {}, "window open");
  poke32(kMoji, 0);
  frame(kReturn, {{"func_80017C30", {10}}, kCamera, kTimers}, {{5, 1, 1}}, {}, {}, {}, "fade");
  poke8(0x800C1B89, 0x44);
  poke8(0x800C1B8A, 0x55);
  frame(kReturn, {kCamera, kTimers}, {{5, 1, 2}}, {}, {},
        {{8, 2, -3232}, {10, 2, -1}, {12, 2, 1536}, {18, 2, 3072}, {20, 1, 1}, {21, 1, 0},
         {22, 1, 3}, {23, 1, 1}, {24, 1, 2}, {25, 1, 255}},
        "request", {{0x800C1B89, 2, {{0, 1, 3}, {1, 1, 1}}}});  // the travel point's stage 03, room 01
  EXPECT_EQ(bytes(0x800C1B89, 2), (std::vector<uint8_t>{3, 1}));
  frame(kReturn, {kCamera, kTimers}, {}, {}, {}, {}, "request 1: waits");
  poke8(kRequest + 20, 2);
  poke16(0x80098A72, 1);
  frame(kReturn, {kCamera, kTimers}, {}, {}, {}, {}, "request 2, fading: waits");
  poke16(0x80098A72, 0);
  frame(kReturn, {{"func_80042314", {kPlayer}}, kCamera, kTimers}, {{0, 1, 0}}, {}, {}, {{20, 1, 3}},
        "taken");
}

TEST_F(St0cRouteSceneTest, ASkipFromStep2OnEndsInTheSkipRoutinesPlacement) {
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 2);
  poke32(kMoji, kWindowOpen);
  skip_ = 1;
  frame(kScene,
        {kCamera, kTimers, kSkipAsked, {"Sound_call2", {392, kActor + 20}}, {"func_80053AA4", {0}},
         {"func_80039820", {}}},
        {{4, 1, 2}, {5, 1, 0}}, {}, {}, {}, "skip taken", {{kCameraMode, 1, {{0, 1, 1}}}});
  EXPECT_EQ(peek8(kCameraMode), 1u);
  poke8(kActor, 0x89);
  frame(kSkip, {{"func_80042314", {kPlayer}}, {"Obj_work_flag_change", {8, 2}}}, {{0, 1, 0}},
        at(20, 28, -6284, -1, 6336) + at(1080, 1064, -6284, -1, 6336) +
            puts{{1088, 2, 1024}, {1090, 2, 0}, {1092, 2, 0}},
        puts{{0, 1, 0x8F}, {9, 1, 3}, {12, 1, 0}} + at(20, 28, -6874, -1, 5275) +
            puts{{84, 2, 0}, {86, 2, 91}, {88, 2, 0}, {236, 1, 2}, {68, 2, 320}},
        {}, "placed");
}

}  // namespace st0c_route_scene_test
