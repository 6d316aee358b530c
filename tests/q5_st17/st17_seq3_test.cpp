// Stage 17's room-hopping scene: the opening on the carrier, the skip
// windows of script steps 1 and 3 with file 177 made up by the close, and
// the records: the load record's wait for frame 180, the finish record,
// the room hops and the lock-and-fade records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_seq3_test {

using st17_fixture::St17Test;

constexpr uint32_t kSeq3 = 0x80118C94;
constexpr uint32_t kLoad = 0x80119474, kFinish = 0x8011961C, kRoom3 = 0x80119398,
                   kRoom3b = 0x80119778, kRoom0 = 0x801196A8, kCast0Next = 0x80119444,
                   kFreeCast5 = 0x801188F8, kFadeAt340 = 0x8011892C, kHere = 0x80119838;
constexpr uint32_t kEv = 0x800C4C48;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kCast = 0x80140000;
constexpr uint32_t kFade = 0x80098A72;
constexpr uint32_t kScript = 0x80161000, kRecord = 0x80170000;

class St17Seq3Test : public St17Test {
 protected:
  St17Seq3Test() {
    for (uint32_t k = 0; k < 4; ++k) declare_work(kCast + 0x600 * k, 1444);  // the cast, 1444-byte works outside the pools
    also_writes_works_listed(kEv + 36, 4);
    declare_scene_records();
    record({"Obj_work_flag_change", "func_8001E6C0", "func_8001EAE8", "func_8001D58C",
            "func_8001F1DC", "func_8001EC0C", "func_8001F070", "func_80017C30", "func_8001D494",
            "func_8003697C", "func_80039820", "func_80042314", "Cd_read_comb", "func_80031824",
            "func_8003187C", "func_8001F158"});
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip; });
    answer_import("func_8001D878", [this](const port_test::import_call&) { return reading; });
    answer_import("Cd_read_sync2", [this](const port_test::import_call&) { return queued; });
    fill(kEv, 200, 0);
    poke8(kEv, 1);
    for (uint32_t k = 0; k < 6; ++k) {
      fill(cast(k), 100, 0);
      poke32(kEv + 36 + 4 * k, cast(k));
    }
    fill(kPlayer, 1524, 0);
    fill(kReq, 28, 0);
    poke16(kFade, 0);
    put_words(0x80121FDC, {0x80118CD0, 0x80118EC0, 0x80119068});
  }
  static uint32_t cast(uint32_t k) { return kCast + 0x600 * k; }
  uint32_t phase_step() { return peek8(kEv + 4) * 16 + peek8(kEv + 5); }
  void at(uint32_t phase, uint32_t step) {
    poke8(kEv + 4, phase);
    poke8(kEv + 5, step);
  }
  void frame(int32_t n) { poke32(kEv + 16, uint32_t(n)); }
  void script(uint8_t cut) {
    poke32(kEv + 164, kScript);
    poke32(kScript + 4, kRecord);
    poke8(kEv + 8, cut);
  }
  uint32_t taken = 0, skip = 0, reading = 0, queued = 0;
};

TEST_F(St17Seq3Test, OpeningPutsThePlayerOnTheCarrier) {
  call(kSeq3, kEv);
  EXPECT_EQ(phase_step(), 0x01u);
  taken = 1;
  call(kSeq3, kEv);
  EXPECT_EQ(args_of("func_8001EAE8"), (std::vector<uint32_t>{0x80121FE8, 0x80121FFC}));
  EXPECT_EQ(phase_step(), 0x03u) << "step 2 runs in the frame of step 1";
  EXPECT_EQ(peek32(kPlayer + 192), cast(0));
  EXPECT_EQ(words(kPlayer + 1064, 3), (std::vector<uint32_t>{0, 0xD63F0000, 0xFF000000}));
  EXPECT_EQ(peek32(kPlayer + 1088), 0x04000000u);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{1});
  call(kSeq3, kEv);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010006});
  EXPECT_EQ(phase_step(), 0x10u);
  EXPECT_EQ(peek8(kEv + 10), 0x80u);
  reading = 1;
  import_calls.clear();
  call(kSeq3, kEv);
  EXPECT_EQ(peek8(kEv + 10), 0x00u) << "skipping allowed once the script starts";
  EXPECT_EQ(peek32(kEv + 164), 0x80122628u);
  EXPECT_EQ(peek32(0x800BC7F0), 0x801220E4u) << "the camera path";
  EXPECT_EQ(import_order({"func_8001EC0C", "func_8001F1DC", "func_8001F070"}),
            (std::vector<std::string>{"func_8001EC0C", "func_8001F1DC", "func_8001F070"}));
}

// Each row: step, +10, cut; phase/step after, fade, +10 after.
TEST_F(St17Seq3Test, ScriptSkipWindows) {
  const struct {
    const char* name;
    uint32_t from, bits, cut, to, fade, bits_after;
    bool record;
  } cases[] = {
      {"step 1 latched skip", 0x11, 0x01, 2, 0x20, 8, 0x03, true},
      {"step 1 blocked", 0x11, 0x81, 2, 0x11, 0, 0x81, true},
      {"step 2 no skip test", 0x12, 0x01, 2, 0x12, 0, 0x01, true},
      {"step 3 skip, bit 1 clear", 0x13, 0x01, 2, 0x20, 8, 0x01, true},
      {"step 3 cut 0xFF", 0x13, 0x00, 0xFF, 0x20, 0, 0x00, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    address_calls.clear();
    at(c.from >> 4, c.from & 15);
    poke8(kEv + 10, c.bits);
    script(uint8_t(c.cut));
    call(kSeq3, kEv);
    EXPECT_EQ(phase_step(), c.to);
    EXPECT_EQ(args_of("func_80017C30"), c.fade ? std::vector<uint32_t>{c.fade} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kEv + 10), c.bits_after);
    EXPECT_EQ(called(), c.record ? std::vector<uint32_t>{kRecord} : std::vector<uint32_t>{});
  }
}

TEST_F(St17Seq3Test, CloseLoadsFile177OnlyAfterAStep1Skip) {
  for (uint32_t bits : {0x03u, 0x01u}) {
    SCOPED_TRACE(bits);
    import_calls.clear();
    const bool early = (bits & 2) != 0;
    at(2, 0);
    poke8(kEv, 1);
    poke8(kEv + 10, bits);
    call(kSeq3, kEv);
    EXPECT_EQ(args_of("Cd_read_comb"), early ? std::vector<uint32_t>{177} : std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kPlayer + 1068), 0xFA3F0000u);
    EXPECT_EQ(peek32(kPlayer + 1088), 0x08000000u);
    queued = 1;
    call(kSeq3, kEv);
    call(kSeq3, kEv);
    EXPECT_EQ(peek8(kEv), early ? 1u : 0u);
    queued = 0;
    call(kSeq3, kEv);
    call(kSeq3, kEv);
    EXPECT_EQ(peek8(kEv), 0u);
    EXPECT_EQ(bytes(kReq + 20, 6), (std::vector<uint8_t>{0xFF, 0, 0x17, 3, 0xFF, 0xFF}));
  }
}

TEST_F(St17Seq3Test, LoadRecordWaitsForFrame180ThenLoadsAndStreams) {
  at(1, 1);
  frame(0);
  call(kLoad, kEv);
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  EXPECT_EQ(words(cast(1) + 28, 3), (std::vector<uint32_t>{0xF0000000, 0xD8000000, 0x04000000}));
  frame(79);
  call(kLoad, kEv);
  EXPECT_EQ(peek8(kEv + 6), 1u);
  frame(80);
  call(kLoad, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{14});
  EXPECT_EQ(peek8(kEv + 5), 2u);
  EXPECT_EQ(peek8(kEv + 10) & 0x80, 0x80u);
  frame(90);
  call(kLoad, kEv);  // the fade is over early
  EXPECT_EQ(args_of("Obj_work_flag_change", 0), std::vector<uint32_t>{4});
  EXPECT_EQ(peek32(kEv + 40), 0u);
  for (int32_t n : {91, 179}) {
    frame(n);
    call(kLoad, kEv);
  }
  EXPECT_EQ(peek8(kEv + 6), 3u) << "waits for frame 180";
  frame(180);
  call(kLoad, kEv);
  call(kLoad, kEv);
  EXPECT_EQ(args_of("Cd_read_comb"), std::vector<uint32_t>{177});
  queued = 1;
  call(kLoad, kEv);
  EXPECT_TRUE(calls_of("func_8001D58C").empty());
  queued = 0;
  call(kLoad, kEv);
  EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{0x20010007});
  reading = 1;
  call(kLoad, kEv);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{14, 7}));
  EXPECT_EQ(calls_of("func_8001F158").size(), 1u);
  EXPECT_EQ(peek8(kEv + 6), 0u);
}

TEST_F(St17Seq3Test, FinishMovesToStep3AfterTheFade) {
  at(1, 2);
  poke8(kEv + 10, 0x81);
  call(kFinish, kEv);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x80122038});
  poke16(kFade, 1);
  call(kFinish, kEv);
  EXPECT_EQ(peek8(kEv + 5), 2u);
  poke16(kFade, 0);
  call(kFinish, kEv);
  EXPECT_EQ(peek8(kEv + 5), 3u);
  EXPECT_EQ(peek8(kEv + 10), 0x01u);
  EXPECT_EQ(peek8(kEv + 6), 1u);
}

TEST_F(St17Seq3Test, RoomRecordsHopAtTheHeldPlace) {
  put_halves(kPlayer + 1080, {5, -6, 7});
  frame(0);
  call(kRoom3, kEv);
  EXPECT_EQ(peek8(kReq + 23), 3u);
  EXPECT_EQ(peek16(kReq + 12), 7u);
  EXPECT_EQ(peek8(cast(0)) & 2, 2u);
  EXPECT_EQ(peek8(cast(0) + 8), 1u);
  EXPECT_EQ(args_of("func_8003187C"), std::vector<uint32_t>{cast(2)});
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{cast(3)});
  EXPECT_EQ(words(kEv + 44, 2), (std::vector<uint32_t>{0, 0}));
  call(kRoom0, kEv);
  EXPECT_EQ(peek8(kReq + 23), 0u);
  EXPECT_EQ(args_of("func_8001EAE8"), std::vector<uint32_t>{0x8012204C});
  call(kCast0Next, kEv);
  EXPECT_EQ(peek8(cast(0) + 8), 2u);
  call(kHere, 0x99, 1);
  EXPECT_EQ(peek8(kReq + 23), 1u) << "the first argument is ignored";
}

TEST_F(St17Seq3Test, Room3bAndFadeRecordsLockAndFade) {
  poke32(kEv + 44, cast(2));
  frame(0);
  call(kRoom3b, kEv);
  EXPECT_EQ(args_of("func_8003187C"), (std::vector<uint32_t>{cast(2), cast(3), cast(4)}));
  EXPECT_EQ(words(kEv + 44, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(peek32(cast(1) + 32), 0xFF000000u);
  frame(200);
  call(kRoom3b, kEv);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kEv + 10) & 0x80, 0x80u);
  poke8(kEv + 10, 0);
  frame(339);
  call(kFadeAt340, kEv);
  EXPECT_EQ(peek8(kEv + 10), 0u);
  frame(340);
  call(kFadeAt340, kEv);
  EXPECT_EQ(peek8(kEv + 10), 0x80u);
  frame(0);
  call(kFreeCast5, kEv);
  EXPECT_EQ(args_of("func_8003187C").back(), cast(5));
}

}  // namespace st17_seq3_test
