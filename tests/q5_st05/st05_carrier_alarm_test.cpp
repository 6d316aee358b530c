// Stage 05's alarm carrier's hit handler on a blow that carries none of the
// weapon kinds: only the ignored-blow sound; without the alarm flag nothing
// else happens.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_carrier_alarm_test {

constexpr uint32_t kDamageAlarm = 0x80116380;  // the entry answering 1
constexpr uint32_t kCarrier = 0x8009F108 + 960 * 6;  // slot 6 of the 960-byte pool

class St05CarrierAlarmTest : public port_test::StageLibraryTest {
 protected:
  St05CarrierAlarmTest() : StageLibraryTest({&q5_st05::kModule}) { load(&q5_st05::kModule); }
};

// Damage in bits 0-23 of the hit word +796 with none of 0x38000000 plays
// sound 163 at the carrier; its life, its gunner and the alarm stay.
TEST_F(St05CarrierAlarmTest, ABlowWithoutAWeaponKindIsOnlyHeard) {
  record({"Sound_call2", "Sce_flag_test"});
  for (uint32_t hit : {0x00000005u, 0x00FFFFFFu, 0xC7000001u}) {
    SCOPED_TRACE(testing::Message() << std::hex << hit);
    uint32_t result = 0;
    expect_unchanged(
        kCarrier, 960, [&] { poke32(kCarrier + 796, hit); },
        {{"Sound_call2", {163, kCarrier + 20}}, {"Sce_flag_test", {1541}}},
        [&] { result = call(kDamageAlarm, kCarrier); });
    EXPECT_EQ(result, 1u);
  }
}

}  // namespace st05_carrier_alarm_test
