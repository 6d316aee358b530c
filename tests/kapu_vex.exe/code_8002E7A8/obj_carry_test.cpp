// Carrying an object with a moving parent.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/geom_fixture.h"

namespace obj_carry_test {

namespace {

// Both functions take the carried work first and the parent second, and shift the former by the
// parent's position at +28 less its previous one at +52.
constexpr uint32_t kCarry = 0x80053158, kCarryPlayer = 0x8005331C;
constexpr uint32_t kParent = 0x8009F108, kChild = 0x8009F108 + 960;
constexpr uint32_t kPlayer = 0x800B51B0;

class ObjCarryTest : public port_test::GeomTest {
 protected:
  ObjCarryTest() {
    poke8(kParent + 1, 32);
    put_vector(kParent + 52, 100 << 16, 0, 0);        // previous position
    put_vector(kParent + 28, (110 << 16), 0, -(5 << 16));
    // The parent has moved by (10, 0, -5), so this child at (100.5, 3, 20) must end at (110.5, 3,
    // 15).
    put_vector(kChild + 28, (100 << 16) + 0x8000, 3 << 16, 20 << 16);
    poke16(kChild + 86, 50);
  }
};

TEST_F(ObjCarryTest, UnturnedParentsCarryByTheirTranslation) {
  struct row {
    int16_t ax, ay, az;
  };
  // A turn about z alone counts as unturned, and so do whole turns: 4096 units make a circle, so
  // 4096 and -4096 equal 0.
  for (const row& r : {row{0, 0, 0}, row{0, 0, 1024}, row{4096, -4096, 0}}) {
    put_vector(kChild + 28, (100 << 16) + 0x8000, 3 << 16, 20 << 16);
    put_svector(kParent + 84, r.ax, r.ay, r.az);
    put_svector(kParent + 92, 300, 200, 100);  // previous angles play no part
    call(kCarry, kChild, kParent);
    expect_vector(kChild + 28, (110 << 16) + 0x8000, 3 << 16, 15 << 16);
    // The halfword position is rounded, not cut: 110.5 gives 111.
    expect_svector(kChild + 20, 111, 3, 15);
  }
  EXPECT_TRUE(calls_of("RotMatrix").empty());
  EXPECT_TRUE(calls_of("RotMatrixYXZ").empty());
}

TEST_F(ObjCarryTest, ParentsOfTheSmallPoolsCarryNothing) {
  poke8(kParent + 1, 128);
  // This turn and the translation from the constructor would both move the child if the parent's
  // id did not rule them out.
  poke16(kParent + 86, 64);
  auto before = bytes(kChild, 960);
  call(kCarry, kChild, kParent);
  EXPECT_EQ(bytes(kChild, 960), before);
}

TEST_F(ObjCarryTest, ATurnSwingsTheChildAboutThePreviousPosition) {
  put_vector(kParent + 28, 100 << 16, 0, 0);  // no translation
  poke16(kParent + 86, 1024);
  poke16(kParent + 94, 0);
  put_vector(kChild + 28, 110 << 16, 0, 0);  // 10 units along +x from the pivot
  call(kCarry, kChild, kParent);
  // A quarter turn about y takes +x to -z.
  expect_vector(kChild + 28, 100 << 16, 0, -(10 << 16));
  EXPECT_EQ(peek16(kChild + 86), 50u + 1024u);

  // Headings add up over the calls: 50 + 1024 + 64. Each turned carry builds one matrix, hence two
  // in all.
  poke16(kParent + 86, 64);
  poke16(kParent + 94, 0);
  call(kCarry, kChild, kParent);
  EXPECT_EQ(peek16(kChild + 86), 50u + 1024u + 64u);
  ASSERT_EQ(calls_of("RotMatrixYXZ").size(), 2u);
}

TEST_F(ObjCarryTest, ThePlayerIsCarriedInItsSecondPosition) {
  // The player stands on the pivot, so the turn of 3 leaves its place alone and only raises the
  // heading from 7 to 10.
  put_vector(kPlayer + 1064, 100 << 16, 0, 0);
  poke16(kPlayer + 1090, 7);
  poke16(kParent + 86, 3);
  call(kCarryPlayer, kPlayer, kParent);
  expect_vector(kPlayer + 1064, 110 << 16, 0, -(5 << 16));
  expect_svector(kPlayer + 1080, 110, 0, -5);
  EXPECT_EQ(peek16(kPlayer + 1090), 10u);
  EXPECT_EQ(peek32(kPlayer + 28), 0u);
}

}  // namespace

}  // namespace obj_carry_test
