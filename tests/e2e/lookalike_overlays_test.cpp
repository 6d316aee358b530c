// Overlay files that begin alike, end to end: on a copy of the synthetic
// disc whose stage 0B overlay file begins with stage 0A's first 16 words,
// and whose weapon 5 module file begins with weapon 4's, both modules of
// each pair have a routine at the called address (0x8010037C for the
// stages, 0x800D8804 for every weapon). Start-up names each pair, and the
// game's calls run the module whose file it loaded: Continue into stage 0B
// runs q5_st0b and puts its room on the screen; equipping weapon 4 and then
// weapon 5 (whose loading leaves the 16 words as they were) runs q5_shl04
// and then q5_shl05, whose shots fly. Nothing of either window runs on the
// interpreter and nothing traps.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "port/devices/cd_image.h"
#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/e2e/weapon_switch.h"
#include "tests/support/cd_fixture.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

namespace e2e {
namespace lookalike_overlays_test {

namespace {

constexpr uint32_t kDiscFileTable = 0x80082CD0;  // 12 bytes a file: first sector, length, first word
constexpr uint32_t kDiscFileRecord = 12;
constexpr uint32_t kStageLoad = 0x80100000, kWeaponLoad = 0x800D8800;
constexpr uint32_t kHeadBytes = 64;  // the 16 words of the check value
constexpr uint8_t kStage0A = 0x0A, kStage0B = 0x0B;

constexpr uint32_t kFadeTile = 0x80098A70;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kInUse = 368;  // the player's weapon in use
constexpr uint32_t kLoadedWeaponFile = 0x800C1B84;
constexpr uint32_t kShots = 0x800BFB20;  // 16 works of 268 bytes: +0 flags (bit 0 alive), +2 class
constexpr uint32_t kShotBytes = 268, kShotCount = 16;

// Where the user data of a file's sector lies in the first track.
int64_t user_data(uint32_t sector) { return int64_t(sector) * cd_fixture::kRaw + kCdDataOffset; }

// Writes the 16 words that file `from` puts at `load` over those of file
// `to`: both files' first chunk is their image at `load`. "" when done.
std::string copy_head(const std::string& track, const synthetic::memory_image& exe, uint32_t from,
                      uint32_t to, uint32_t load) {
  std::fstream f(track, std::ios::in | std::ios::out | std::ios::binary);
  auto read = [&](int64_t at, uint32_t bytes) {
    std::vector<uint8_t> b(bytes);
    f.seekg(at);
    f.read(reinterpret_cast<char*>(b.data()), bytes);
    return b;
  };
  uint32_t first[2];
  for (int i = 0; i < 2; ++i) {
    first[i] = exe.get32(kDiscFileTable + kDiscFileRecord * (i ? to : from));
    const std::vector<uint8_t> header = read(user_data(first[i]), 16);
    uint32_t type, dest;
    memcpy(&type, header.data(), 4);
    memcpy(&dest, header.data() + 12, 4);
    if (!f || type != 0 || dest != load)
      return "file " + std::to_string(i ? to : from) + " does not begin with its image";
  }
  const std::vector<uint8_t> head = read(user_data(first[0] + 1), kHeadBytes);
  if (read(user_data(first[1] + 1), kHeadBytes) == head) return "the files begin alike already";
  f.seekp(user_data(first[1] + 1));
  f.write(reinterpret_cast<const char*>(head.data()), kHeadBytes);
  return f ? "" : "the track cannot be written";
}

class LookalikeOverlaysTest : public HubPlayerTest {
 protected:
  static void SetUpTestSuite() {
    EndToEndTest::SetUpTestSuite();
    const std::string track = disc_folder() + "/" + synthetic::kTrack1Name;
    const synthetic::memory_image exe = synthetic::main_executable_image();
    ASSERT_EQ(copy_head(track, exe, synthetic::build::stage_overlay_file(kStage0A),
                        synthetic::build::stage_overlay_file(kStage0B), kStageLoad),
              "");
    ASSERT_EQ(copy_head(track, exe, synthetic::weapon_file(4), synthetic::weapon_file(5), kWeaponLoad),
              "");
  }

  static bool calm_play() { return sub() == 3 && step() == 2 && calm() && peek16(kFadeTile) == 0; }

  static synthetic::saved_game tour_save(uint8_t stage, const std::vector<uint16_t>& flags = {}) {
    synthetic::saved_game game;
    game.stage = stage;
    game.room = 0;
    game.x = synthetic::kTourX;
    game.y = synthetic::kTourY;
    game.z = synthetic::kTourZ;
    game.heading = synthetic::kTourHeading;
    game.flags = flags;
    return game;
  }

  bool logged(const std::string& line) const { return err_.find(line) != std::string::npos; }
};

// A weapon's stretch: equipped, R2 held for `hold` frames from the third
// frame, watched for `frames` frames; what it saw.
struct stretch {
  uint32_t weapon, hold, frames;
  uint32_t in_use = 0, loaded = 0, shot_frames = 0;
};

// One run: Continue into stage 0B's tour room, the room's own points once
// play has settled, then weapon 4 and weapon 5 equipped and fired in turn.
TEST_F(LookalikeOverlaysTest, Stage0BAndWeapon5RunTheirOwnModulesThoughTheirFilesBeginAsOthersDo) {
  const synthetic::stage_tour* tour = nullptr;
  for (const synthetic::stage_tour& t : synthetic::stage_tours())
    if (t.stage == kStage0B) tour = &t;
  ASSERT_NE(tour, nullptr);
  std::vector<stretch> runs = {{4, 3, 10}, {5, 3, 10}};
  overlay_watch watch;
  uint32_t play = 0, stage = 0xFF;
  std::vector<uint16_t> own;
  enum { settling, pausing, equipping, watching } phase = settling;
  uint32_t at = 0, index = 0, selection = 0;
  weapon_switch_visit visit(0, &selection);
  home_.write("card1.mcd", synthetic::card_with_saves({tour_save(kStage0B, tour->flags)}));
  bool loaded = false;
  const int status = run(
      {"--vblanks", "20000", "--card1", home_.file("card1.mcd"), "--mods", "weapon_switch,unlock_all"},
      title_menu(1, [&](uint32_t f) -> uint32_t {
        if (!loaded) {
          if (peek8(kCardWork + 4) == 3) loaded = true;
          return card_screen(f, false);
        }
        stretch& r = runs[index];
        switch (phase) {
          case settling:
            // The room settles; a second and a half of play lets the unlock
            // mod's pass run.
            if (!play && !calm_play()) return 0;
            if (++play == 1) stage = peek8(kGameStatus + 0x50);
            if (play == tour->own_frame)
              for (const auto& [p, colour] : tour->own_points) own.push_back(shown(p.x, p.y));
            if (play < 45) return 0;
            phase = pausing;
            return kPadStart;
          case pausing:
            if (sub() != 4 || step() != 2 || !calm()) return 0;
            visit = weapon_switch_visit(r.weapon, &selection);
            phase = equipping;
            return kModsKey;
          case equipping: {
            bool done = false;
            const uint32_t pad = visit.frame(sub() == 3 && step() == 2 && calm(), &done);
            if (!done) return pad;
            r.in_use = peek8(kPlayer + kInUse);
            r.loaded = peek16(kLoadedWeaponFile);
            phase = watching;
            at = 0;
            return 0;
          }
          case watching: {
            for (uint32_t s = 0; s < kShotCount; ++s)
              if ((peek8(kShots + kShotBytes * s) & 1) && peek8(kShots + kShotBytes * s + 2) == 128 + r.weapon) {
                ++r.shot_frames;
                break;
              }
            if (++at < r.frames) return at >= 3 && at < 3 + r.hold ? kPadR2 : 0;
            if (++index == runs.size()) {
              close_window();
              return 0;
            }
            phase = pausing;
            return kPadStart;
          }
        }
        return 0;
      }));
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(index, runs.size()) << "the stretches never ended\n" << err_;
  EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";

  // The stage: its module and its talking character, which only q5_st0b's
  // start-up places.
  EXPECT_TRUE(logged("port: game64: the disc's files of q5_st0a and q5_st0b begin alike at 0x80100000; "
                     "a call there runs the one whose code the game has loaded\n"))
      << err_;
  EXPECT_TRUE(logged("game64: running compiled q5_st0b overlay\n")) << err_;
  EXPECT_FALSE(logged("q5_st0a overlay")) << err_;
  EXPECT_EQ(stage, kStage0B);
  std::vector<uint16_t> expected;
  for (const auto& [p, colour] : tour->own_points) expected.push_back(colour);
  EXPECT_EQ(own, expected) << "the stage's own points";

  // The weapons: weapon 5's file loaded over weapon 4's code leaves the 16
  // words as they were, and its own module runs.
  EXPECT_TRUE(logged("port: game64: the disc's files of q5_shl04 and q5_shl05 begin alike at 0x800D8800; "
                     "a call there runs the one whose code the game has loaded\n"))
      << err_;
  const size_t drill = err_.find("game64: running compiled q5_shl04 overlay\n");
  const size_t grenade = err_.find("game64: running compiled q5_shl05 overlay\n");
  ASSERT_NE(drill, std::string::npos) << err_;
  ASSERT_NE(grenade, std::string::npos) << err_;
  // Each module first runs once its weapon is equipped, weapon 4's before
  // weapon 5's equip.
  EXPECT_LT(err_.find("weapon_switch: equipped 4 "), drill);
  EXPECT_LT(drill, err_.find("weapon_switch: equipped 5 "));
  EXPECT_LT(err_.find("weapon_switch: equipped 5 "), grenade);
  const uint32_t files[] = {72, 73};
  for (size_t i = 0; i < runs.size(); ++i) {
    const stretch& r = runs[i];
    SCOPED_TRACE("weapon " + std::to_string(r.weapon));
    EXPECT_TRUE(logged("weapon_switch: equipped " + std::to_string(r.weapon) + " ")) << err_;
    EXPECT_EQ(r.in_use, r.weapon);
    EXPECT_EQ(r.loaded, files[i]);
    EXPECT_GT(r.shot_frames, 0u) << "no shot of class " << 128 + r.weapon;
  }
}

}  // namespace

}  // namespace lookalike_overlays_test
}  // namespace e2e
