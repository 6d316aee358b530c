// Start-up configures the real card slots from [cards] and --card1.
#include "tests/devices/memcard/card_fixture.h"

#include "port/core/app/startup.h"
#include "port/core/app/wiring.h"
#include "port/core/base/run_options.h"
#include "port/core/base/settings.h"

namespace card_startup_test {

namespace {

using namespace card_test;

// The base-folder step is a plain function with no context argument, so SetUp hands it the test's
// folder through this global.
std::string g_base;
int base_in_test_folder(std::string* out) {
  *out = g_base;
  return 0;
}
// Start-up ends at the window, after the cards are configured.
int no_window(const char*, int) { return -1; }

// Runs the real start-up with two steps replaced: the base folder points into the test's own
// folder, and the window step fails.
class CardStartup : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    port::settings_reset_for_tests();
    port::options() = {};
    g_base = dir_.path().string() + "/";
    port::startup_services& s = port::startup_steps();
    s = {};
    port::wire_startup_steps(&s);
    // The replacements come after the wiring, which fills in the same structure and could
    // otherwise put the real steps back.
    s.base_folder = base_in_test_folder;
    s.video_start = no_window;
  }
  void TearDown() override {
    port::startup_steps() = {};
    port::settings_reset_for_tests();
    port::options() = {};
    CardTest::TearDown();
  }

  // Puts the program name in front as the first argument, and swallows what start-up prints to
  // standard error. The status is 1 in these tests because the window step fails.
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "bolto-skyrift");
    testing::internal::CaptureStderr();
    int status = port::startup_main(int(args.size()), const_cast<char**>(args.data()));
    testing::internal::GetCapturedStderr();
    return status;
  }
  // Where the data folder rule puts a card of the default settings.
  std::string data_file(const char* name) const { return g_base + "bolto-skyrift/" + name; }
};

TEST_F(CardStartup, TheDefaultSettingsGiveSlotOneAFreshCardAndSlotTwoNone) {
  ASSERT_EQ(run({}), 1);
  const std::string card1 = data_file("card1.mcd");
  ASSERT_NE(card_slot_path(0), nullptr);
  EXPECT_EQ(std::string(card_slot_path(0)), card1);
  EXPECT_EQ(card_slot_formatted(0), 1);
  EXPECT_FALSE(exists(card1)) << "no file before the first write";
  ASSERT_NE(card_slot_path(1), nullptr);
  // Slot two keeps its path although no card is inserted there.
  EXPECT_EQ(std::string(card_slot_path(1)), data_file("card2.mcd"));
  EXPECT_EQ(card_slot_present(1), 0);

  ASSERT_EQ(card_create_file(0, "SAVE", 1), 1);
  EXPECT_EQ(read_bytes(card1), slot_image(0));
}

TEST_F(CardStartup, SlotTwoInsertedWhenAsked) {
  std::filesystem::create_directories(dir_.file("bolto-skyrift"));
  // The settings file has to exist before start-up reads it. An empty slot1 leaves that slot
  // without a path, and slot two gets a formatted card although it has no file yet.
  dir_.write("bolto-skyrift/config.ini", std::string("[cards]\nslot2_insert = yes\nslot1 =\n"));
  ASSERT_EQ(run({}), 1);
  EXPECT_EQ(card_slot_path(0), nullptr);
  EXPECT_EQ(card_slot_present(0), 0);
  EXPECT_EQ(card_slot_formatted(1), 1);
}

TEST_F(CardStartup, CardOneFromTheCommandLineReplacesSlotOne) {
  const std::string mine = dir_.file("x.mcd");
  ASSERT_EQ(run({"--card1", mine.c_str()}), 1);
  ASSERT_NE(card_slot_path(0), nullptr);
  EXPECT_EQ(std::string(card_slot_path(0)), mine);
  EXPECT_EQ(card_slot_formatted(0), 1);
  // The named file does not exist at first; formatting is the first change and so writes it. The
  // default card file must still not appear.
  ASSERT_EQ(card_slot_format(0), 0);
  EXPECT_EQ(read_bytes(mine), golden_formatted());
  EXPECT_FALSE(exists(data_file("card1.mcd")));
}

}  // namespace

}  // namespace card_startup_test
