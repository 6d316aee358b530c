// The harbour's two scene directors run frame by frame: each state's steps
// with the calls they make (name, arguments, order) and the whole event
// record, player work and change request compared with what they write;
// every cue of both scripts on pattern-filled cast works off the origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"
#include "tests/support/field_puts.h"

namespace st0d_directors_test {

using st0d_fixture::kEventState;

constexpr uint32_t kDirectorA = 0x80100DB4;
constexpr uint32_t kDirectorB = 0x80101608;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerBytes = 1100;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kRequestBytes = 28;
constexpr uint32_t kEventBytes = 168;
constexpr uint32_t kCameraPath = 0x800BC7F0;
constexpr uint32_t kCameraMode = 0x800A395C;
constexpr uint32_t kMusicFade = 0x80098788;
constexpr uint32_t kScreenFade = 0x80098A72;
constexpr uint32_t kCastBytes = 96;
constexpr uint32_t cast_work(uint32_t n) { return 0x80181000 + 0x400 * n; }

using port_test::put;
using port_test::puts;
using port_test::with;

// One call into the main executable: its name and leading argument words.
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

// A cast work placed: i16 position, its 16.16 copy and the i16 heading.
puts placed(int32_t x, int32_t y, int32_t z, int32_t heading) {
  return {{20, 2, x},
          {22, 2, y},
          {24, 2, z},
          {28, 4, int32_t(uint32_t(x) << 16)},
          {32, 4, int32_t(uint32_t(y) << 16)},
          {36, 4, int32_t(uint32_t(z) << 16)},
          {86, 2, heading}};
}

// The harbour's request at the carrier's place (immediate, no fades).
puts carrier_request(int32_t room) {
  return {{8, 2, 1792}, {10, 2, -604}, {12, 2, -1194}, {18, 2, 0}, {20, 1, 255},
          {21, 1, 0},   {22, 1, 0x0D}, {23, 1, room},  {24, 1, 255}, {25, 1, 255}};
}
// The harbour's request at the quay (1800, -129, -40), facing 0.
puts quay_request(int32_t request, int32_t room, int32_t arrival, int32_t departure) {
  return {{8, 2, 1800},    {10, 2, -129}, {12, 2, -40},  {18, 2, 0},        {20, 1, request},
          {21, 1, 0},      {22, 1, 0x0D}, {23, 1, room}, {24, 1, arrival}, {25, 1, departure}};
}

class St0dDirectorsTest : public st0d_fixture::St0dTest {
 protected:
  St0dDirectorsTest() {
    record({"func_8001E6C0", "func_8001EAE8", "func_8001D854", "func_8001EC0C", "func_8001F070",
            "func_8001D58C", "func_8001F1DC", "Obj_work_flag_change", "func_8003697C",
            "func_8001D494", "func_80042314", "func_80039820", "func_8001D974", "func_80017C30",
            "Cd_read_comb", "func_80031824", "func_8003187C", "func_800318D8"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return player_ready_; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading_; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued_; });
    put_words(0x8010C840, {0x80100DF0, 0x80100F00, 0x80101034});
    put_words(0x8010CF54, {0x80101644, 0x801019B4, 0x80101A60});
    pattern(kEventState, kEventBytes, 0x31);
    pattern(kPlayer, kPlayerBytes, 0x57);
    pattern(kRequest, kRequestBytes, 0x6B);
    for (uint32_t n = 0; n < 5; ++n) {
      pattern(cast_work(n), kCastBytes, uint8_t(0x90 + 8 * n));
      poke32(kEventState + 36 + 4 * n, cast_work(n));
    }
    // The records every frame compares whole: the player, the change
    // request and the cast works the event's slots name.
    also_writes(kPlayer, kPlayerBytes);
    also_writes(kRequest, kRequestBytes);
    for (uint32_t n = 0; n < 5; ++n) declare_work(cast_work(n), kCastBytes);
    also_writes_works_listed(kEventState + 36, 5);
    poke16(kScreenFade, 0);
    poke8(kMusicFade, 0);
    poke32(kCameraPath, 0x13572468);
    poke8(kCameraMode, 7);
  }

  // Bytes that differ from their neighbours, so a write to a wrong field or
  // of a value the field already held shows.
  void pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 37 * i));
  }

  struct snapshot {
    std::vector<uint8_t> event, player, request, cast[5];
  };
  snapshot take() {
    snapshot s{bytes(kEventState, kEventBytes), bytes(kPlayer, kPlayerBytes),
               bytes(kRequest, kRequestBytes), {}};
    for (uint32_t n = 0; n < 5; ++n) s.cast[n] = bytes(cast_work(n), kCastBytes);
    return s;
  }
  // The calls made since the last clear, each with as many argument words
  // as the expected call of the same position names.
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
  static std::vector<field_value> fields_of(const puts& p) {
    std::vector<field_value> out;
    for (const put& x : p) out.push_back({x.off, x.width, uint32_t(x.value)});
    return out;
  }
  // A further record the frame writes, stated whole (the camera path and
  // mode, a flag byte).
  struct also {
    uint32_t area, bytes;
    puts writes;
  };
  // One frame of a director: the calls in order and every record compared
  // whole with the writes named.
  void frame(uint32_t director, const std::vector<made>& expected, const puts& event,
             const puts& player = {}, const puts& request = {}, const char* what = "",
             const std::vector<also>& more = {}) {
    SCOPED_TRACE(what);
    const snapshot before = take();
    import_calls.clear();
    // The director's event routine calls the routine of its state (+4)
    // with the block; the calls above are that routine's own. The block's
    // whole effect is the writes named.
    const uint32_t state = peek8(kEventState + 4);
    const std::vector<uint32_t> states = director == kDirectorA
                                             ? std::vector<uint32_t>{0x80100DF0, 0x80100F00, 0x80101034}
                                             : std::vector<uint32_t>{0x80101644, 0x801019B4, 0x80101A60};
    if (state < states.size()) expect_calls({{states[state], {kEventState}}});
    std::vector<field_value> fields;
    for (const port_test::put& f : event) fields.push_back({f.off, f.width, uint32_t(f.value)});
    expect_effect(kEventState, kEventBytes, fields);
    for (const also& m : more) expect_effect(m.area, m.bytes, fields_of(m.writes));
    call(director, kEventState);
    EXPECT_EQ(calls(expected), expected);
    EXPECT_EQ(bytes(kEventState, kEventBytes), with(before.event, event));
    EXPECT_TRUE(writes_only(kPlayer, before.player, fields_of(player)));
    EXPECT_TRUE(writes_only(kRequest, before.request, fields_of(request)));
    for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(bytes(cast_work(n), kCastBytes), before.cast[n]) << n;
  }

  uint32_t player_ready_ = 0, skip_ = 0, reading_ = 0, queued_ = 0;
};

const made kCamera{"func_8001EC0C", {}};
const made kTimeline{"func_8001F070", {}};

TEST_F(St0dDirectorsTest, DirectorAWaitsForThePlayerReadsItsFilePlaysItsCutsAndClosesOnTheHandshake) {
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  poke8(kPlayer, 0x87);
  // Start: the camera, script and first cast; the player not yet at rest.
  frame(kDirectorA,
        {{"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x8010C84C}}, {"func_8001EAE8", {0x8010C860}},
         {"func_8001D854", {16}}, {"func_80042238", {kPlayer}}, kCamera, kTimeline},
        {{5, 1, 1}, {12, 4, 0}, {164, 4, int32_t(0x8010C8FC)}}, {}, {}, "start, waiting",
        {{kCameraPath, 4, {{0, 4, int32_t(0x8010C8B0)}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010C8B0u);
  frame(kDirectorA, {{"func_80042238", {kPlayer}}, kCamera, kTimeline}, {}, {}, {}, "still waiting");
  // The player at rest: held, hidden and scripted; the scene's file queued.
  player_ready_ = 1;
  frame(kDirectorA,
        {{"func_80042238", {kPlayer}}, {"func_8001D58C", {0x20000012}}, kCamera, kTimeline},
        {{4, 1, 1}, {5, 1, 0}, {10, 1, 0}}, {{0, 1, 0x85}, {8, 1, 3}, {9, 1, 0}}, {}, "start, held");
  // Play: nothing until the drive reads, then the play path and script.
  frame(kDirectorA, {kCamera, {"func_8001D878", {}}, kTimeline}, {}, {}, {}, "play, not reading");
  reading_ = 0x20;
  frame(kDirectorA, {kCamera, {"func_8001D878", {}}, {"func_8001F1DC", {}}, kTimeline},
        {{5, 1, 1}, {164, 4, int32_t(0x8010CEEC)}}, {}, {}, "play, reading",
        {{kCameraPath, 4, {{0, 4, int32_t(0x8010C90C)}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010C90Cu);
  // The current record's cue runs on the event: here the release of cast 4.
  put_words(0x8010CEEC, {0x00000003, 0x80101268});
  poke8(kEventState + 8, 3);
  poke32(kEventState + 16, 0);
  poke8(kEventState + 10, 0x00);
  frame(kDirectorA, {{"func_80031824", {cast_work(4)}}, {"func_8001DE84", {}}, kCamera, kTimeline}, {},
        {}, {}, "play, a cue");
  // A skip is refused while a music fade, a screen fade or the block runs.
  skip_ = 1;
  poke32(kEventState + 16, 1);
  poke8(kMusicFade, 1);
  frame(kDirectorA, {{"func_8001DE84", {}}, kCamera, kTimeline}, {}, {}, {}, "skip, music fading");
  poke8(kMusicFade, 0);
  poke16(kScreenFade, 1);
  frame(kDirectorA, {{"func_8001DE84", {}}, kCamera, kTimeline}, {}, {}, {}, "skip, screen fading");
  poke16(kScreenFade, 0);
  poke8(kEventState + 10, 0x80);
  frame(kDirectorA, {{"func_8001DE84", {}}, kCamera, kTimeline}, {}, {}, {}, "skip, blocked");
  // Taken: the kind-1 request to room 0 with departure fade 8, on to close.
  poke8(kEventState + 10, 0x40);
  frame(kDirectorA, {{"func_8001DE84", {}}, kCamera, kTimeline}, {{4, 1, 2}, {5, 1, 0}, {10, 1, 0x41}}, {},
        quay_request(1, 0, 2, 8), "skip taken");
  // Close: the works freed, the view level and the voice; no camera.
  frame(kDirectorA,
        {{"Obj_work_flag_change", {86, 128}}, {"func_8003697C", {}}, {"func_8001D494", {0, 1, 0}}},
        {{5, 1, 1}}, {}, {}, "close, freed");
  frame(kDirectorA, {}, {}, {}, {}, "close, request 1: waits");
  poke8(kRequest + 20, 2);
  frame(kDirectorA, {{"func_80042314", {kPlayer}}, {"func_80039820", {}}, {"func_8001D974", {}}},
        {{0, 1, 0}, {5, 1, 2}}, {}, {{20, 1, 3}}, "close, handshake",
        {{kCameraMode, 1, {{0, 1, 1}}}});
  EXPECT_EQ(peek8(kCameraMode), 1u);
  frame(kDirectorA, {}, {}, {}, {}, "close, done");
}

TEST_F(St0dDirectorsTest, DirectorAPlayEndsAtTheScriptsLastCutWithoutARequest) {
  poke8(kEventState + 4, 1);
  poke8(kEventState + 5, 1);
  poke8(kEventState + 8, 0xFF);
  skip_ = 1;
  frame(kDirectorA, {kCamera, kTimeline}, {{4, 1, 2}, {5, 1, 0}}, {}, {}, "script over");
}

TEST_F(St0dDirectorsTest, DirectorBBoardsTheCarrierLoadsTheRideAndSailsToTheLake) {
  poke8(kEventState + 4, 0);
  poke8(kEventState + 5, 0);
  set_flag(18, false);
  set_flag(1540, true);
  frame(kDirectorB, {{"func_8001D854", {16}}, {"func_80042238", {kPlayer}}}, {{5, 1, 1}}, {}, {},
        "start, waiting");
  player_ready_ = 1;
  frame(kDirectorB, {{"func_80042238", {kPlayer}}}, {{5, 1, 2}}, {{8, 1, 3}, {9, 1, 0}}, {}, "held");
  // First showing: flag 18 set, 1540 cleared, the carrier and room 5.
  import_calls.clear();
  frame(kDirectorB,
        {{"Obj_work_flag_change", {86, 128}}, {"Sce_flag_test", {18}}, {"Sce_flag_on", {18}},
         {"Sce_flag_off", {1540}}, {"func_8001EAE8", {0x8010CF60}}},
        {{5, 1, 3}, {10, 1, 0x80}, {11, 1, 0}}, {}, carrier_request(5), "freed, room 5",
        // Flag 18 (bit 0x20 of flag byte 2) set, 1540 (bit 0x08 of byte
        // 192) cleared.
        {{kFlagBytes + 2, 1, {{0, 1, int32_t(peek8(kFlagBytes + 2) | 0x20)}}},
         {kFlagBytes + 192, 1, {{0, 1, int32_t(peek8(kFlagBytes + 192) & ~0x08)}}}});
  EXPECT_TRUE(flag(18));
  EXPECT_FALSE(flag(1540));
  // On board: the player placed and linked to cast 0, the ride's cast read.
  const uint8_t flags189 = uint8_t(peek8(kPlayer + 189));
  frame(kDirectorB,
        {{"func_8001E6C0", {0, 0, 0}}, {"func_8001EAE8", {0x8010CF88}}, {"func_8001EAE8", {0x8010CF9C}},
         {"Cd_read_comb", {138}}, {"func_80017C30", {2}}, kCamera, kTimeline},
        {{5, 1, 4}, {12, 4, 0}, {164, 4, int32_t(0x8010D04C)}},
        {{8, 1, 3},
         {9, 1, 1},
         {116, 1, 0},
         {118, 1, 1},
         {189, 1, flags189 | 0x10},
         {192, 4, int32_t(cast_work(0))},
         {1064, 4, 1792 << 16},
         {1068, 4, int32_t(uint32_t(-604) << 16)},
         {1072, 4, int32_t(uint32_t(-1194) << 16)},
         {1080, 2, 1792},
         {1082, 2, -604},
         {1084, 2, -1194},
         {1088, 2, 0},
         {1090, 2, 0},
         {1092, 2, 0},
         {1096, 1, 0}},
        {}, "on board", {{kCameraPath, 4, {{0, 4, int32_t(0x8010D000)}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010D000u);
  // The files: not while the fade runs, nor while the CD queue is busy.
  poke16(kScreenFade, 1);
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline}, {}, {}, {}, "fade runs");
  poke16(kScreenFade, 0);
  queued_ = 1;
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline, {"Cd_read_sync2", {}}}, {}, {}, {},
        "CD busy");
  queued_ = 0;
  skip_ = 1;
  frame(kDirectorB,
        {{"func_8001DE84", {}}, kCamera, kTimeline, {"Cd_read_sync2", {}}, {"func_8001D58C", {0x20000014}}},
        {{5, 1, 5}, {10, 1, 0x81}}, {}, {}, "file queued, skip noted");
  // Step 5: no skip leaves bit 0 clear; a skip in the frame the play begins
  // sets it as bit 7 is cleared.
  skip_ = 0;
  poke8(kEventState + 10, 0x80);
  const uint8_t flags189b = uint8_t(peek8(kPlayer + 189));
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline, {"func_8001D878", {}}}, {},
        {{189, 1, flags189b | 0x20}}, {}, "not reading");
  skip_ = 1;
  reading_ = 0x20;
  frame(kDirectorB,
        {{"func_8001DE84", {}}, kCamera, kTimeline, {"func_8001D878", {}}, {"func_8001F1DC", {}}},
        {{4, 1, 1}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {10, 1, 0x01}, {164, 4, int32_t(0x8010D258)}}, {}, {},
        "play begins", {{kCameraPath, 4, {{0, 4, int32_t(0x8010D05C)}}}});
  EXPECT_EQ(peek32(kCameraPath), 0x8010D05Cu);
  // Play: the cue runs; the skip noted before now ends the play with fade 8.
  put_words(0x8010D258, {0x00000001, 0x80101BE8});
  poke8(kEventState + 8, 1);
  poke32(kEventState + 16, 7);
  poke8(kEventState + 10, 0x80);
  skip_ = 1;
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline}, {{10, 1, 0x81}}, {}, {}, "skip blocked");
  poke8(kEventState + 10, 0x00);
  frame(kDirectorB, {{"func_8001DE84", {}}, {"func_80017C30", {8}}, kCamera, kTimeline},
        {{4, 1, 2}, {5, 1, 0}, {10, 1, 0x01}}, {}, {}, "skipped");
  // Close after a skip: the view level cleared too; the fades waited out.
  frame(kDirectorB,
        {{"Obj_work_flag_change", {86, 128}}, {"func_8001D494", {0, 1, 0}}, {"func_8003697C", {}}},
        {{5, 1, 1}}, {}, {}, "close, freed");
  poke8(kMusicFade, 1);
  frame(kDirectorB, {}, {}, {}, {}, "music fading");
  poke8(kMusicFade, 0);
  poke16(kScreenFade, 1);
  frame(kDirectorB, {}, {}, {}, {}, "screen fading");
  poke16(kScreenFade, 0);
  frame(kDirectorB, {{"func_80042314", {kPlayer}}, {"func_80039820", {}}}, {{5, 1, 2}}, {}, {},
        "player released", {{kCameraMode, 1, {{0, 1, 1}}}});
  EXPECT_EQ(peek8(kCameraMode), 1u);
  poke8(kPlayer, 0xC7);
  frame(kDirectorB, {}, {{0, 1, 0}, {5, 1, 3}}, {{0, 1, 0xC4}, {118, 1, 0}},
        {{8, 2, 12800}, {10, 2, -610}, {12, 2, 1024}, {18, 2, 1024}, {20, 1, 2}, {21, 1, 0},
         {22, 1, 0x0B}, {23, 1, 2}, {24, 1, 2}, {25, 1, 255}},
        "to the lake");
  frame(kDirectorB, {}, {}, {}, {}, "done");
}

TEST_F(St0dDirectorsTest, DirectorBPlayAndCloseWithoutASkip) {
  poke8(kEventState + 4, 1);
  poke8(kEventState + 5, 0);
  poke8(kEventState + 8, 2);
  poke8(kEventState + 10, 0x00);
  poke32(kEventState + 16, 3);
  poke32(kEventState + 164, 0x8010D430);
  put_words(0x8010D430, {0x00000002, 0x80101C64});
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline}, {}, {}, {}, "a cue");
  poke8(kEventState + 8, 0xFF);
  frame(kDirectorB, {{"func_8001DE84", {}}, kCamera, kTimeline}, {{4, 1, 2}, {5, 1, 0}}, {}, {},
        "script over");
  frame(kDirectorB, {{"Obj_work_flag_change", {86, 128}}, {"func_8001D494", {0, 1, 0}}}, {{5, 1, 1}}, {},
        {}, "close, not skipped: the view level kept");
}

// Every cue of both scripts at the frames it acts on and one it does not.
TEST_F(St0dDirectorsTest, TheCuesPlaceHideFreeSpawnFadeAndRequestAtTheirFrames) {
  const struct cue {
    const char* what;
    uint32_t routine;
    uint32_t frame;
    uint16_t fade;
    std::function<void()> setup;
    std::vector<made> calls;
    puts event;
    std::vector<std::pair<uint32_t, puts>> cast;
    puts player;
    puts request;
  } cues[] = {
      {"warp", 0x80101118, 0, 0, {}, {}, {},
       {{0, placed(174, -394, -261, 1024)}, {1, placed(86, -477, -331, 1024)}}, {},
       quay_request(255, 2, 255, 255)},
      {"warp later", 0x80101118, 1, 0, {}, {}, {}, {}, {}, {}},
      {"enter", 0x801011CC, 0, 0, {}, {{"func_8001EAE8", {0x8010C874}}}, {},
       {{0, placed(132, -477, -260, 1479)}}, {}, {}},
      {"enter 90", 0x801011CC, 90, 0, {}, {{"func_8001EAE8", {0x8010C89C}}}, {}, {}, {}, {}},
      {"enter 89", 0x801011CC, 89, 0, {}, {}, {}, {}, {}, {}},
      {"release", 0x80101268, 0, 0, {}, {{"func_80031824", {cast_work(4)}}}, {}, {}, {}, {}},
      {"release later", 0x80101268, 1, 0, {}, {}, {}, {}, {}, {}},
      {"fade out 30", 0x8010129C, 30, 0, [this] { poke8(kEventState + 10, 0x21); },
       {{"func_80017C30", {10}}}, {{10, 1, 0xA1}}, {}, {}, {}},
      {"fade out 29", 0x8010129C, 29, 0, {}, {}, {}, {}, {}, {}},
      {"fade in", 0x801012DC, 0, 1, [this] { poke8(kEventState + 10, 0x81); },
       {{"func_8001EAE8", {0x8010C888}}, {"func_80017C30", {2}}}, {}, {}, {}, {}},
      {"fade in over", 0x801012DC, 5, 0, [this] { poke8(kEventState + 10, 0x83); }, {}, {{10, 1, 0x03}},
       {}, {}, {}},
      {"fade in running", 0x801012DC, 5, 1, [this] { poke8(kEventState + 10, 0x83); }, {}, {}, {}, {}, {}},
      {"place", 0x8010134C, 0, 0, {}, {{"func_800318D8", {cast_work(3)}}}, {},
       {{0, placed(48, -477, -290, 1251)}, {1, placed(0, -381, -160, 3072)}, {2, placed(-22, -477, -332, 2000)}},
       {}, {}},
      {"place 130", 0x8010134C, 130, 0, {}, {}, {}, {{1, placed(0, -477, -122, 0)}}, {}, {}},
      {"hide a", 0x8010146C, 0, 0, [this] { poke8(cast_work(1), 0x47); }, {}, {},
       {{1, {{0, 1, 0x45}}}, {2, {{86, 2, 2162}}}}, {}, {}},
      {"hide a later", 0x8010146C, 2, 0, {}, {}, {}, {}, {}, {}},
      {"hide b", 0x801014A8, 0, 0, [this] { poke8(cast_work(1), 0x45); poke8(cast_work(2), 0x4E); }, {}, {},
       {{1, {{0, 1, 0x47}}}, {2, {{0, 1, 0x4C}}}}, {}, {}},
      {"leave", 0x801014F0, 0, 0, [this] { poke8(cast_work(1), 0x0F); }, {}, {}, {{1, {{0, 1, 0x0D}}}}, {}, {}},
      {"leave 60", 0x801014F0, 60, 0, {}, {}, {}, {}, {}, quay_request(1, 0, 2, 10)},
      {"board", 0x80101BE8, 0, 0, [this] { poke8(kPlayer, 0x87); },
       {{"func_80031824", {cast_work(2)}}, {"func_80031824", {cast_work(3)}}, {"func_8001EAE8", {0x8010CF74}}},
       {}, {}, {{0, 1, 0x85}}, carrier_request(3)},
      {"board later", 0x80101BE8, 1, 0, {}, {}, {}, {}, {}, {}},
      {"sail", 0x80101C64, 0, 0, [this] { poke8(kPlayer, 0x85); },
       {{"func_8003187C", {cast_work(1)}}, {"func_8001EAE8", {0x8010CFB0}}, {"func_8001EAE8", {0x8010CFC4}}},
       {}, {{0, {{9, 1, 1}}}}, {{0, 1, 0x87}}, carrier_request(5)},
      {"sail 90", 0x80101C64, 90, 0, {}, {{"func_8001EAE8", {0x8010CFD8}}, {"func_8001EAE8", {0x8010CFEC}}}, {},
       {}, {}, {}},
      {"sail 254", 0x80101C64, 254, 0, [this] { poke8(kEventState + 10, 0x01); }, {{"func_80017C30", {10}}},
       {{10, 1, 0x81}}, {}, {}, {}},
      {"sail 221", 0x80101C64, 221, 0, {}, {}, {}, {}, {}, {}},
      {"short sail", 0x80101D3C, 0, 0, [this] { poke8(kPlayer, 0x85); },
       {{"func_8001EAE8", {0x8010CFB0}}, {"func_8001EAE8", {0x8010CFC4}}}, {}, {{0, {{9, 1, 1}}}}, {{0, 1, 0x87}},
       carrier_request(5)},
      {"short sail 90", 0x80101D3C, 90, 0, {},
       {{"func_8001EAE8", {0x8010CFD8}}, {"func_8001EAE8", {0x8010CFEC}}}, {}, {}, {}, {}},
      {"short sail 221", 0x80101D3C, 221, 0, [this] { poke8(kEventState + 10, 0x00); },
       {{"func_80017C30", {10}}}, {{10, 1, 0x80}}, {}, {}, {}},
      {"short sail 254", 0x80101D3C, 254, 0, {}, {}, {}, {}, {}, {}},
      {"empty A 1", 0x80101110, 0, 0, {}, {}, {}, {}, {}, {}},
      {"empty A 2", 0x801011BC, 0, 0, {}, {}, {}, {}, {}, {}},
      {"empty A 3", 0x801011C4, 0, 0, {}, {}, {}, {}, {}, {}},
      {"empty B", 0x80101BE0, 0, 0, {}, {}, {}, {}, {}, {}},
  };
  for (const cue& c : cues) {
    SCOPED_TRACE(c.what);
    poke32(kEventState + 16, c.frame);
    poke16(kScreenFade, c.fade);
    if (c.setup) c.setup();
    const snapshot before = take();
    import_calls.clear();
    // The kit checks the same calls and the event block's whole effect.
    std::vector<port_test::expected_call> stated;
    for (const made& m : c.calls)
      stated.push_back({m.name.c_str(), std::vector<port_test::expected_word>(m.args.begin(), m.args.end())});
    expect_calls(stated);
    std::vector<field_value> fields;
    for (const port_test::put& f : c.event) fields.push_back({f.off, f.width, uint32_t(f.value)});
    expect_effect(kEventState, kEventBytes, fields);
    call(c.routine, kEventState);
    EXPECT_EQ(calls(c.calls), c.calls);
    EXPECT_EQ(bytes(kEventState, kEventBytes), with(before.event, c.event));
    EXPECT_TRUE(writes_only(kPlayer, before.player, fields_of(c.player)));
    EXPECT_TRUE(writes_only(kRequest, before.request, fields_of(c.request)));
    for (uint32_t n = 0; n < 5; ++n) {
      puts p;
      for (const auto& [slot, w] : c.cast)
        if (slot == n) p = w;
      EXPECT_TRUE(writes_only(cast_work(n), before.cast[n], fields_of(p))) << "cast " << n;
    }
  }
}

TEST_F(St0dDirectorsTest, TheCarrierRequestTakesTheRoomAsGiven) {
  for (uint32_t room : {3u, 5u, 0x17u}) {
    const snapshot before = take();
    import_calls.clear();
    call(0x80101E04, room);
    EXPECT_TRUE(writes_only(kRequest, before.request, fields_of(carrier_request(int32_t(room))))) << room;
    EXPECT_TRUE(import_calls.empty());
  }
}

}  // namespace st0d_directors_test
