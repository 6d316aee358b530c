// The program end to end on the synthetic disc: the real start-up as the
// program wires it (dummy video and audio drivers, the disc import over the
// disc's folder, the real CD image, GPU, SPU and card store), the clock on
// fake time, and the pads driven through the frame end's input poll, the
// one seam a test replaces. A test says what the pads hold on each game
// frame and looks at what a player would see (VRAM under the display, the
// game's state in guest memory) from the same place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/clock_fixture.h"
#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"
#include "tests/support/test_kit.h"

namespace e2e {

// Called at the end of every host frame (once per game frame, when the
// game submits its tables) with the frame's number from 1; returns pad 1's
// buttons for the frames that follow, with kModsKey for the host's mods
// menu key.
using frame_script = std::function<uint32_t(uint32_t frame)>;
constexpr uint32_t kModsKey = 0x10000;

// The loudest sample of a recording's 16-bit stereo frames from `first`
// up to `end` (frames after the 44-byte header; 735 frames a blank).
int wav_peak(const std::string& wav, size_t first, size_t end);

class EndToEndTest : public clock_test::ClockTest {
 protected:
  // The suite's disc, written once for the suite.
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs the program on the synthetic disc with `args` added to
  // "--vanilla --disc <folder>" (and "--skip-boot" unless `boot`) until the
  // run stops; the stop's status.
  int run(const std::vector<std::string>& args, frame_script script, bool boot = false);

  // Guest memory and the picture, while the run goes on (in the script).
  static uint32_t peek8(uint32_t address);
  static uint32_t peek16(uint32_t address);
  static uint32_t peek32(uint32_t address);
  // The VRAM pixel at (x, y) of the displayed area, and the whole 320 x
  // 240 picture there, row by row.
  static uint16_t shown(int x, int y);
  // The pixels shown at the screen points `at`, in turn.
  template <size_t N>
  static std::vector<uint16_t> points(const synthetic::screen_point (&at)[N]) {
    std::vector<uint16_t> v;
    for (const synthetic::screen_point& p : at) v.push_back(shown(p.x, p.y));
    return v;
  }
  // The first player's place: its work's i16 x, y and z into p[0..2].
  static void player_at(int* p);
  static std::vector<uint16_t> picture();
  // The floor just below the player's box on the picture (the rows and
  // columns holding the player's colour): the pixels 2 rows below its
  // bottom under both its sides and its middle; none when no box shows.
  static std::vector<uint16_t> floor_below_player();

  // Four long walks toward a room's far edges, each one pad direction held
  // for kLegFrames frames from the first call of `step`: at each walk's
  // end, the player's place, the frames over its last kStillFrames whose
  // place changed, and the floor below the player's box.
  class edge_walks {
   public:
    static constexpr uint32_t kLegFrames = 330, kStillFrames = 30;
    struct end {
      int at[3] = {0, 0, 0};
      uint32_t moves = 0;
      std::vector<uint16_t> under;
    };
    explicit edge_walks(const uint32_t (&pads)[4]) {
      for (int i = 0; i < 4; ++i) pads_[i] = pads[i];
    }
    // Frame f of the walks: the pad for the frames that follow.
    uint32_t step(uint32_t f) {
      if (!started_) {
        started_ = true;
        since_ = f;
      }
      if (k_ == 4) return 0;
      const uint32_t t = f - since_;
      int p[3];
      player_at(p);
      end& e = ends_[k_];
      if (t + kStillFrames >= kLegFrames && (p[0] != e.at[0] || p[1] != e.at[1] || p[2] != e.at[2]))
        ++e.moves;
      for (int a = 0; a < 3; ++a) e.at[a] = p[a];
      if (t < kLegFrames) return pads_[k_];
      e.under = floor_below_player();
      since_ = f;
      ++k_;
      return 0;
    }
    bool finished() const { return k_ == 4; }
    const end& operator[](int i) const { return ends_[i]; }

   private:
    uint32_t pads_[4] = {};
    end ends_[4];
    uint32_t k_ = 0, since_ = 0;
    bool started_ = false;
  };

  // Ends the run as a player closing the window does, at this frame's end.
  static void close_window();

  // A new game as a player starts one: start on the press-start screen and
  // cross on the title menu's first item, each once no fade runs; then
  // `then` on every frame from there, counted from the cross.
  static frame_script new_game(frame_script then);

  static std::string disc_folder();
  std::string err_;  // standard error of the run
  port_test::temp_dir home_;
};

}  // namespace e2e
