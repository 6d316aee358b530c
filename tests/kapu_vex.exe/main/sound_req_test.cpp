// Sound requests and effects: the queue and its bound, the drain through
// the definitions' handlers, the effect handler's bank, voice and layer
// rules, the voice check by key status, priority and distance, the voice
// attribute record, the volume calculation and the pitch words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kapu_vex.exe/main/sound_fixture.h"

namespace sound_req_test {

namespace {

class SoundReqTest : public port_test::SoundTest {
 protected:
  // Synthetic ratio tables: 0..11 semitones up 65536 + 5000 k, down 65536 - 2500 k.
  void seed_pitch_tables() {
    for (uint32_t k = 0; k < 12; ++k) {
      poke32(kPitchUp + 4 * k, 65536 + 5000 * k);
      poke32(kPitchDown + 4 * k, 65536 - 2500 * k);
    }
  }
  struct request {
    uint32_t kind;
    int32_t id;
    uint32_t a, b;
  };
  std::vector<request> queued() {
    std::vector<request> out;
    for (uint32_t at = kQueue; at < peek32(kWritePtr); at += 20)
      out.push_back({peek8(at), peek_s16(at + 2), peek32(at + 4), peek32(at + 8)});
    return out;
  }
  void place_listener(int32_t x, int32_t z, uint32_t heading) {
    poke16(kPlayer + 20, uint32_t(x));
    poke16(kPlayer + 24, uint32_t(z));
    poke16(kPlayer + 86, heading);
  }
};

// ---- queue and drain ---------------------------------------------------------

TEST_F(SoundReqTest, TheQueueKeeps24RequestsAndDropsTheRest) {
  port_test::guard_bytes g = guard({{kQueue, 480}}, 16, 0x5A);
  for (int32_t i = 0; i < 25; ++i) call(kCallAt, 100 + i, uint32_t(-i), 7 * uint32_t(i));
  EXPECT_EQ(peek32(kWritePtr), kQueueEnd);
  std::vector<request> q = queued();
  ASSERT_EQ(q.size(), 24u);
  EXPECT_EQ(q[0].id, 100);
  EXPECT_EQ(q[23].id, 123);
  EXPECT_EQ(q[23].a, uint32_t(-23));
  EXPECT_EQ(q[23].b, 161u);
  call(kCall2At, 200, 0x80100000);
  EXPECT_EQ(peek32(kWritePtr), kQueueEnd);
  EXPECT_TRUE(g.intact()) << "the 25th request leaves what lies behind the queue";
}

TEST_F(SoundReqTest, PlainAndPositionalRequestsCarryTheirWords) {
  fill(kQueue, 40, 0xEE);
  put_words(0x80100000, {0x0022FF9C, 0x7FFF0190});  // x -100, y 34, z 400, and a fourth halfword
  call(kCallAt, 0xFFFF8005, 0xFFFFFF80, 64);           // id as a 16-bit number
  call(kCall2At, 12, 0x80100000);
  EXPECT_EQ(peek32(kWritePtr), kQueue + 40);
  EXPECT_EQ(peek8(kQueue), 0u);
  EXPECT_EQ(peek_s16(kQueue + 2), -32763);
  EXPECT_EQ(words(kQueue + 4, 2), (std::vector<uint32_t>{0xFFFFFF80, 64}));
  EXPECT_EQ(peek8(kQueue + 20), 1u);
  EXPECT_EQ(peek_s16(kQueue + 22), 12);
  EXPECT_EQ(words(kQueue + 24, 2), (std::vector<uint32_t>{0x0022FF9C, 0x7FFF0190}));
  // Bytes not written keep what they held.
  EXPECT_EQ(peek8(kQueue + 1), 0xEEu);
  EXPECT_EQ(words(kQueue + 12, 2), (std::vector<uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
}

TEST_F(SoundReqTest, WithTheFlagsClearTheDrainLeavesTheQueue) {
  call(kCallAt, 1, 0, 0);
  poke32(kFlags, 0);
  call(kDrainAt);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek32(kWritePtr), kQueue + 20);
}

// The drain updates first, refreshes the slots' playing flags, then hands
// each request in order to the handler its definition's top bits name; a
// definition whose bits name the fourth value plays nothing.
TEST_F(SoundReqTest, TheDrainHandsRequestsToTheirHandlersInOrder) {
  quiet_update();
  put_words(kHandlers, {0x80100000, 0x80100100, 0x80100200, 0x80100300});
  def(5, 0x41, 0, 0, 0);   // handler 1
  def(-2, 0x80, 0, 0, 0);  // handler 2 (ids are signed)
  def(7, 0x3F, 0, 0, 0);   // handler 0
  def(9, 0xC0, 0, 0, 0);   // no handler
  set_slot(1, 4, 1, 0, 3, 0, 0);
  answer_import("SsIsEos", [](const port_test::import_call&) { return 1u; });
  answer_import("SsSetMVol", [&](const port_test::import_call&) {
    EXPECT_TRUE(address_calls.empty()) << "the update runs before the handlers";
    return 0u;
  });
  call(kCallAt, 5, 1, 2);
  call(kCallAt, 9, 0, 0);
  call(kCallAt, -2, 3, 4);
  call(kCallAt, 7, 5, 6);

  call(kDrainAt);

  ASSERT_EQ(address_calls.size(), 3u);
  const uint32_t expected[][2] = {{0x80100100, kQueue}, {0x80100200, kQueue + 40}, {0x80100000, kQueue + 60}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(address_calls[i].address, expected[i][0]) << i;
    EXPECT_EQ(address_calls[i].args[0], expected[i][1]) << i;
  }
  EXPECT_EQ(peek32(kWritePtr), kQueue);
  EXPECT_EQ(calls_of("SsSetMVol").size(), 1u);
  ASSERT_EQ(calls_of("SsIsEos").size(), 1u) << "only the open slot is asked";
  EXPECT_EQ(calls_of("SsIsEos")[0].args[0], 4u);
  EXPECT_EQ(calls_of("SsIsEos")[0].args[1], 3u);
  EXPECT_EQ(peek8(slot(1) + 5), 1u);
  EXPECT_EQ(peek8(slot(0) + 5), 0u);
}

// ---- effects -------------------------------------------------------------------

// An effect on bank record 2 (number 9, handle 5), program 3, tone 2,
// priority 6.
class SoundEffectTest : public SoundReqTest {
 protected:
  SoundEffectTest() {
    seed_pitch_tables();
    register_bank(2, 9, 5);
    poke16(kEffectVolume, 127);
    poke16(kEffectFade, 127);
    for (uint32_t k = 0; k < 4; ++k) {
      uint32_t t = tone(2, 3, 2 + k);
      poke8(t + 2, 100 + k);  // volume
      poke8(t + 4, 60);       // centre note
      poke8(t + 5, 64);       // fine tune
      poke8(t + 6, 72);       // played note: 12 semitones up
      poke16(t + 16, 0x80FF + k);
      poke16(t + 18, 0x5FC0 + k);
      poke16(t + 22, 11 + k);
    }
    answer_import("SpuGetKeyStatus", [](const port_test::import_call&) { return 0u; });
    answer_import("SsUtGetVagAddr",
                  [](const port_test::import_call& c) { return 0x1000u + 0x100u * c.args[1] + c.args[0]; });
    answer_import("SpuSetKeyOnWithAttr", [this](const port_test::import_call& c) {
      records.push_back(bytes(c.args[0], 64));
      return 0u;
    });
  }
  std::vector<std::vector<uint8_t>> records;
  static uint32_t u32_at(const std::vector<uint8_t>& r, size_t at) {
    return r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t(r[at + 3]) << 24;
  }
  static uint32_t u16_at(const std::vector<uint8_t>& r, size_t at) { return r[at] | r[at + 1] << 8; }
};

TEST_F(SoundEffectTest, AnEffectIsPlayedOnlyWithItsBankAndAVoiceUpTo23) {
  struct test_case {
    const char* what;
    uint8_t b0, b3;
    std::vector<uint32_t> voices;
  };
  const test_case cases[] = {
      {"bank not loaded", 0x0A, 4, {}},
      {"voice 24", 0x09, 24, {}},
      {"voice 31", 0x09, 31, {}},
      {"voice 23", 0x09, 23, {23}},
      {"two further tones from voice 4", 0x09, 0x40 | 4, {4, 5, 6}},
      {"three further tones from voice 22", 0x09, 0x60 | 22, {22, 23}},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    records.clear();
    import_calls.clear();
    def(30, c.b0, 3, 0x26, c.b3);
    put_request(kQueue, 0, 30, 0, 0);
    call(kSePlayAt, kQueue);
    std::vector<uint32_t> voices;
    for (const std::vector<uint8_t>& r : records) voices.push_back(u32_at(r, 0));
    std::vector<uint32_t> expected;
    for (uint32_t v : c.voices) expected.push_back(1u << v);
    EXPECT_EQ(voices, expected);
    // Each layer plays the next tone of the program.
    for (size_t k = 0; k < records.size(); ++k) EXPECT_EQ(u16_at(records[k], 58), 0x80FFu + k);
  }
}

TEST_F(SoundEffectTest, TheVoiceRecordCarriesVolumesPitchWaveformAndEnvelope) {
  def(30, 0x09, 3, 0x26, 4);
  put_request(kQueue, 0, 30, 0, 0);
  poke8(kVoicePriority + 4, 15);
  poke16(kVoiceDistance + 8, 1234);
  call(kSePlayAt, kQueue);
  ASSERT_EQ(records.size(), 1u);
  const std::vector<uint8_t>& r = records[0];
  EXPECT_EQ(u32_at(r, 0), 0x10u);
  EXPECT_EQ(u32_at(r, 4), 0x60093u);
  EXPECT_EQ(u16_at(r, 8), 12900u) << "100 x 129, centred, full effect volume and fade";
  EXPECT_EQ(u16_at(r, 10), 12900u);
  EXPECT_EQ(u16_at(r, 20), 8504u) << "12 semitones and 64/128 of the next";
  EXPECT_EQ(u32_at(r, 28), 0x1B05u) << "waveform 11 of bank handle 5";
  EXPECT_EQ(u16_at(r, 58), 0x80FFu);
  EXPECT_EQ(u16_at(r, 60), 0x5FC0u);
  for (size_t i = 0; i < 64; ++i) {
    if (i < 12 || (i >= 20 && i < 22) || (i >= 28 && i < 32) || (i >= 58 && i < 62)) continue;
    EXPECT_EQ(r[i], 0u) << "byte " << i;
  }
  EXPECT_EQ(peek8(kVoicePriority + 4), 6u);
  EXPECT_EQ(peek16(kVoiceDistance + 8), 1234u) << "a plain effect leaves the distance";
  ASSERT_EQ(calls_of("SpuGetKeyStatus").size(), 1u);
  EXPECT_EQ(calls_of("SpuGetKeyStatus")[0].args[0], 0x10u);
}

TEST_F(SoundEffectTest, ANegativeBankHandleIsPassedAsASixteenBitNumber) {
  register_bank(2, 9, -2);
  def(30, 0x09, 3, 0x26, 4);
  put_request(kQueue, 0, 30, 0, 0);
  call(kSePlayAt, kQueue);
  ASSERT_EQ(calls_of("SsUtGetVagAddr").size(), 1u);
  EXPECT_EQ(calls_of("SsUtGetVagAddr")[0].args[0], 0xFFFFFFFEu);
  EXPECT_EQ(calls_of("SsUtGetVagAddr")[0].args[1], 11u);
}

// A positional effect is checked and played with its distance: the check
// stores it for the voice, and the volumes are scaled by it.
TEST_F(SoundEffectTest, APositionalEffectIsPlayedAtTheDistanceItWasCheckedAt) {
  place_listener(0, 0, 0);
  by_address = [](const port_test::address_call&) { return 2048u; };  // the sound lies behind
  answer_import("ccos", [](const port_test::import_call&) { return uint32_t(-4096); });
  def(30, 0x09, 3, 0x26, 4);
  put_request(kQueue, 1, 30, 0, 3000);  // x 0, z 3000
  call(kSePlayAt, kQueue);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(peek16(kVoiceDistance + 8), 3000u);
  EXPECT_EQ(u16_at(records[0], 8), 5160u) << "12900 x 2000 / 5000";
  EXPECT_EQ(u16_at(records[0], 10), 5160u);
}

// Voice check: key status, priority against the voice's, and for a
// positional effect the distance from the listener at (100, 200).
TEST_F(SoundReqTest, TheVoiceCheckWeighsKeyStatusPriorityAndDistance) {
  place_listener(100, 200, 0);
  struct test_case {
    const char* what;
    uint32_t sounding, priority, held;
    bool positional;
    int32_t x, z;  // the request's position
    uint32_t result, stored;
  };
  const uint32_t kUntouched = 0xBEEF;
  const test_case cases[] = {
      {"free voice, plain", 0, 2, 5, false, 0, 0, 1, kUntouched},
      {"sounding, lower priority", 1, 4, 5, false, 0, 0, 0, kUntouched},
      {"sounding, equal priority", 1, 5, 5, false, 0, 0, 1, kUntouched},
      {"sounding, higher priority", 1, 6, 5, false, 0, 0, 1, kUntouched},
      {"positional at 0", 0, 2, 5, true, 100, 200, 1, 0},
      {"positional, lower priority", 1, 4, 5, true, 100, 200, 0, kUntouched},
      {"sounding, equal, at 3000", 1, 5, 5, true, 3100, 200, 1, 3000},
      {"sounding, equal, at 3001", 1, 5, 5, true, 100, 3201, 0, kUntouched},
      {"free voice at 3001", 0, 5, 5, true, 100, 3201, 1, 3001},
      {"sounding, higher, at 3001", 1, 6, 5, true, -2901, 200, 1, 3001},
      {"sounding, higher, at 4999", 1, 6, 5, true, 100, -4799, 1, 4999},
      {"free voice at 5000", 0, 6, 5, true, 5100, 200, 0, kUntouched},
      // 3000 and 4000 apart: 5000.
      {"free voice at 5000 on a slant", 0, 6, 5, true, 3100, 4200, 0, kUntouched},
      {"3 and 4 apart: 5", 0, 6, 5, true, 103, 204, 1, 5},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    answer_import("SpuGetKeyStatus", [&c](const port_test::import_call&) { return c.sounding; });
    def(40, 0, 0, uint8_t(0x70 | c.priority), 0);
    poke8(kVoicePriority + 9, c.held);
    poke16(kVoiceDistance + 18, kUntouched);
    put_request(kQueue, c.positional ? 1 : 0, 40, uint32_t(c.x) & 0xFFFF, uint32_t(c.z) & 0xFFFF);
    EXPECT_EQ(call(kVoiceCheckAt, kDefs + 160, kQueue, 9), c.result);
    EXPECT_EQ(peek16(kVoiceDistance + 18), c.stored);
    EXPECT_EQ(calls_of("SpuGetKeyStatus").at(0).args[0], 0x200u);
    EXPECT_EQ(peek8(kVoicePriority + 9), c.held) << "the check leaves the priority";
  }
}

// Points 65535 apart in x: the squared distance wraps in 32 bits and a far
// effect is heard as a near one.
TEST_F(SoundReqTest, AFarPairWhoseSquaredDistanceWrapsPassesAsNear) {
  answer_import("SpuGetKeyStatus", [](const port_test::import_call&) { return 0u; });
  place_listener(-32768, 0, 0);
  def(40, 0, 0, 0x05, 0);
  put_request(kQueue, 1, 40, 0x7FFF, 1000);
  EXPECT_EQ(call(kVoiceCheckAt, kDefs + 160, kQueue, 3), 1u);
  ASSERT_EQ(calls_of("SquareRoot0").size(), 1u);
  EXPECT_EQ(calls_of("SquareRoot0")[0].args[0], 868929u) << "65535^2 + 1000^2 modulo 2^32";
  EXPECT_EQ(peek16(kVoiceDistance + 6), 932u);
}

// ---- volumes -----------------------------------------------------------------

TEST_F(SoundReqTest, PlainVolumesFollowPanAttenuationMonoEffectVolumeAndFade) {
  struct test_case {
    const char* what;
    int32_t a, b;
    uint32_t mono;
    int32_t effect, fade;
    uint32_t left, right;
  };
  const test_case cases[] = {
      {"full left", -128, 0, 0, 127, 127, 16383, 0},
      {"just left of centre", -1, 0, 0, 127, 127, 16383, 16255},
      {"centre", 0, 0, 0, 127, 127, 16383, 16383},
      {"just right of centre", 1, 0, 0, 127, 127, 16255, 16383},
      {"full right", 128, 0, 0, 127, 127, 0, 16383},
      {"half attenuated", 0, 64, 0, 127, 127, 8191, 8191},
      {"silent", 0, 128, 0, 127, 127, 0, 0},
      {"half left, mono", -64, 0, 1, 127, 127, 16383, 16383},
      {"half right, attenuated, mono", 64, 64, 1, 127, 127, 8191, 8191},
      {"effect volume 64 and fade 100", 0, 0, 0, 64, 100, 6500, 6500},
      {"effect fade 0", 0, 0, 0, 127, 0, 0, 0},
      // A + 128 is taken as 16 bits: 65535, a right side that overflows.
      {"pan -129 wraps", -129, 0, 0, 127, 127, 16383, 0xFD80},
      {"pan 200: the left side turns negative", 200, 0, 0, 127, 127, 0xDC01, 16383},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    put_request(kQueue, 0, 1, uint32_t(c.a), uint32_t(c.b));
    poke8(kMono, c.mono);
    poke16(kEffectVolume, uint32_t(c.effect));
    poke16(kEffectFade, uint32_t(c.fade));
    put_words(0x80100000, {0xEEEEEEEE});
    call(kVolumeAt, kQueue, 127, 0x80100000, 0x80100002, 0);
    EXPECT_EQ(peek16(0x80100000), c.left);
    EXPECT_EQ(peek16(0x80100002), c.right);
  }
}

// Positional volumes: the far side scaled by |cos| of the angle between
// the listener's heading and the sound, both by the distance; at distance
// 0 the full volume, with no effect volume or fade.
TEST_F(SoundReqTest, PositionalVolumesFollowDirectionAndDistance) {
  place_listener(10, 20, 0);
  struct test_case {
    const char* what;
    uint32_t heading, towards;
    int32_t cosine;
    uint32_t distance, mono;
    int32_t effect;
    uint32_t angle, left, right;
  };
  const test_case cases[] = {
      {"distance 0", 1024, 0, 2048, 0, 0, 64, 0, 16383, 16383},
      {"ahead-left, at 2500", 1024, 0, 2048, 2500, 0, 127, 1024, 8191, 4095},
      {"behind-right, at 2500", 0, 1024, -2048, 2500, 0, 127, 3072, 4095, 8191},
      {"just right, cos -1 shifts to -1", 0, 2049, -1, 2500, 0, 127, 2047, 8191, 63},
      {"at 4999", 1024, 0, 2048, 4999, 0, 127, 1024, 3, 1},
      {"mono at 2500", 1024, 0, 0, 2500, 1, 127, 1024, 8191, 8191},
      {"unreduced heading", 100, 4196, 4096, 1000, 0, 127, 0, 13106, 13106},
  };
  for (const test_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    address_calls.clear();
    poke16(kPlayer + 86, c.heading);
    poke8(kMono, c.mono);
    poke16(kEffectVolume, uint32_t(c.effect));
    poke16(kEffectFade, 127);
    // The heading from the listener (10, 20) to the sound (-15, 400) lies in
    // quadrant 2: its base angle, plus an arctangent of 0.
    put_words(0x800891F0, {0x0BAD, 0x0BAD, c.towards, 0x0BAD});
    answer_import("catan", [](const port_test::import_call&) { return 0u; });
    answer_import("ccos", [&c](const port_test::import_call&) { return uint32_t(c.cosine); });
    put_request(kQueue, 1, 1, 0x0005FFF1, 0x00000190);  // x -15, z 400
    call(kVolumeAt, kQueue, 127, 0x80100000, 0x80100002, c.distance);
    EXPECT_EQ(peek16(0x80100000), c.left);
    EXPECT_EQ(peek16(0x80100002), c.right);
    if (c.distance == 0) {
      EXPECT_TRUE(calls_of("catan").empty());
      continue;
    }
    ASSERT_EQ(calls_of("catan").size(), 1u);
    EXPECT_EQ(calls_of("catan")[0].args[0], 380u * 4096u / 25u);  // |dz| / |dx| in 20.12
    ASSERT_EQ(calls_of("ccos").size(), 1u);
    EXPECT_EQ(calls_of("ccos")[0].args[0], c.angle);
  }
}

// ---- pitch ---------------------------------------------------------------------

TEST_F(SoundReqTest, PitchWordsShiftByOctavesAndScaleByTheTables) {
  seed_pitch_tables();
  struct test_case {
    int32_t semitones;
    uint32_t pitch;
  };
  const test_case cases[] = {
      {0, 4096},    {12, 8192}, {-12, 2048}, {13, 8817},  {-13, 1969}, {23, 15067}, {-25, 984},
      {1, 4408},
      // 4 octaves and 11 semitones: the product wraps, the shift keeps the sign.
      {59, 0xFFFFD6D8},
      // 32 octaves up or 33 down: the shift counts are taken modulo 32.
      {384, 4096},  {-396, 2048},
  };
  for (const test_case& c : cases) EXPECT_EQ(call(kPitchAt, uint32_t(c.semitones)), c.pitch) << c.semitones;
  struct fine_case {
    int32_t semitones;
    uint32_t fine, pitch;
  };
  const fine_case fines[] = {{0, 0, 4096}, {0, 64, 4252}, {0, 127, 4405}, {12, 64, 8504}, {-1, 64, 4017}};
  for (const fine_case& c : fines)
    EXPECT_EQ(call(kPitchFineAt, uint32_t(c.semitones), c.fine), c.pitch) << c.semitones << " " << c.fine;
}

TEST_F(SoundReqTest, AVoiceIsKeyedOffAsASixteenBitNumber) {
  answer_all({"SsUtKeyOffV"});
  call(kKeyOffAt, 0x10017);
  ASSERT_EQ(calls_of("SsUtKeyOffV").size(), 1u);
  EXPECT_EQ(calls_of("SsUtKeyOffV")[0].args[0], 0x17u);
}

}  // namespace

}  // namespace sound_req_test
