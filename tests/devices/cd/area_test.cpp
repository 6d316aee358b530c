// Guest areas handed to the CD library calls must lie wholly in guest
// memory; one that does not ends the process with a line naming the call.
#include <functional>

#include "port/devices/cd_audio.h"
#include "port/devices/cd_drive.h"
#include "tests/support/test_kit.h"

namespace area_test {

namespace {

class CdAreaTest : public port_test::GuestTest {
 protected:
  // Drops what a call left in the drive, so the next test starts from a reset state.
  void TearDown() override { cd_reset_state(); }
};

// Gives null for an address that does not translate, so the cases below must start inside memory
// and overrun it only by their length.
uint8_t* at(uint32_t address) { return guest_ptr(address); }

// The areas start a few bytes before an end: a parameter or volume area needs 4 bytes and a result
// area 8, so a result at 0x80E1FFF9 is one byte short. In the last case 0x40000000 words make 2^32
// bytes, which is 0 in 32 bits and must not pass as an empty area.
TEST_F(CdAreaTest, AreasPastTheEndOfGuestMemoryEndTheProcess) {
  struct area_case {
    const char* name;
    // Wrapped in a function so that the call runs inside the death test's child process.
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {"param", [] { cd_control(kCdlSetloc, at(0x80E1FFFE), nullptr); },
       "CdControl: MIPS area 0x80E1FFFE"},
      {"result", [] { cd_control(kCdlGetID, nullptr, at(0x80E1FFF9)); },
       "CdControl: MIPS area 0x80E1FFF9"},
      {"blocking param", [] { cd_control_b(kCdlSetloc, at(0x80E1FFFD), nullptr); },
       "CdControlB: MIPS area 0x80E1FFFD"},
      {"blocking result", [] { cd_control_b(1, nullptr, at(0x80E1FFFC)); },
       "CdControlB: MIPS area 0x80E1FFFC"},
      {"sync result", [] { cd_sync(1, at(0x80E1FFFA)); }, "CdSync: MIPS area 0x80E1FFFA"},
      {"volumes", [] { cd_mix(at(0x80E1FFFD)); }, "CdMix: MIPS area 0x80E1FFFD"},
      {"sector words", [] { cd_get_sector(at(0x80E1FFFC), 2); },
       "CdGetSector: MIPS area 0x80E1FFFC"},
      {"sector past the scratchpad", [] { cd_get_sector(at(0x1F8003FC), 2); },
       "CdGetSector: MIPS area 0x1F8003FC"},
      {"2^32 bytes of sector", [] { cd_get_sector(at(0x80000000), 0x40000000); },
       "CdGetSector: MIPS area 0x80000000"},
  };
  for (const area_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(c.call(), c.line);
  }
}

TEST_F(CdAreaTest, AreasThatFitAreServed) {
  uint8_t* param = at(0x80E1FFFC);
  param[0] = 0x00;
  param[1] = 0x02;
  param[2] = 0x16;
  // Both areas end exactly at the end of memory, and the 8 result bytes overlap the 4 parameter
  // bytes.
  EXPECT_EQ(cd_control(kCdlSetloc, param, at(0x80E1FFF8)), 1u);
  EXPECT_EQ(*at(0x80E1FFF8), 0x02);
  EXPECT_EQ(cd_control_b(kCdlGetID, nullptr, at(0x80E1FFF8)), 1u);
  EXPECT_EQ(*at(0x80E1FFFC), 'S');
  EXPECT_EQ(cd_sync(0, at(0x80E1FFF8)), 2u);
  EXPECT_EQ(cd_mix(at(0x80E1FFFC)), 1u);
  *at(0x1F8003FF) = 0xAA;
  EXPECT_EQ(cd_get_sector(at(0x1F8003F8), 2), 1u);
  // The two words fill the last 8 bytes of the scratchpad, so the 0xAA put in its final byte must
  // be overwritten.
  EXPECT_EQ(*at(0x1F8003FF), 0);
}

}  // namespace

}  // namespace area_test
