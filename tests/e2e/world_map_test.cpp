// The world map as a player meets it: Continue into a stage's tour room,
// SELECT in field play opens the paged map, whose first file (33 below
// progress 9, 35 from 9 on) is loaded and drawn: the page's picture over
// the middle of the screen and the player's marker, stepping through its
// eight cells, at the stage's place. The player turns the pages (each page
// file loaded as it is turned to, with frames of no map while it loads),
// leaves, and field play goes on in the room drawn again; the pause menu's
// backdrop, over which the map's pages lay, is whole again after the
// in-game file's reload.
#include <algorithm>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage0f.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"
#include "tests/support/synthetic_disc/synthetic_world_map.h"

namespace e2e {
namespace world_map_test {

namespace {

constexpr uint32_t kMapState = 0x800987F0;  // 0 browsing, 1 and 2 a page's load
constexpr uint32_t kSubField = 3, kSubPagedMap = 8, kSubPause = 4;

// A run: the stage of the save and its progress byte, the marker's
// position index for that stage, the buttons that turn the pages in turn
// and the page file each brings, the button that leaves.
struct map_case {
  const char* name;
  uint8_t stage, progress;
  uint32_t first_file;
  int marker_index, other_index;  // its marker's position, and one that is not
  std::vector<uint32_t> turns, files;
  uint32_t leave;
  bool pause_after;  // START once back in play, to see the pause backdrop
};

const map_case kCases[] = {
    // Two pages: forward from page 0 to 1, forward again wraps to 0.
    {"TwoPagesBeforeProgress9", synthetic::kStage11, 0, 33, 0x11, 6, {kPadRight, kPadR1}, {34, 33},
     kPadSelect, true},
    // Three pages: back from page 0 wraps to page 2, forward from the last
    // wraps to 0. Stage 0x0F's marker is at position 6, not 15.
    {"ThreePagesFromProgress9", synthetic::kStage0F, 9, 35, 6, 15, {kPadL1, kPadCross}, {37, 35},
     kPadTriangle, false},
};

// Screen points of the map's picture (clear of both markers), and two
// beside it, left and right.
struct point {
  int x, y;
};
constexpr point kPicturePoints[] = {{48, 16}, {180, 100}, {270, 230}, {33, 239}};
constexpr point kBeside[] = {{16, 120}, {300, 120}};

// What a page showed: its picture points, the points beside the map, the
// marker's middle and its border's corner, and the middle of the place of
// another position.
struct page_view {
  std::vector<uint16_t> picture, beside;
  uint16_t marker = 0xFFFF, border = 0xFFFF, elsewhere = 0xFFFF;
  // Frames from the press until the map showed the page: those with the
  // map not browsing, and those without its picture.
  uint32_t load_frames = 0, blank_frames = 0;
};

struct map_run {
  uint32_t opened_sub = 0xFF;
  std::vector<page_view> pages;
  std::vector<uint16_t> marker_cells;  // the marker's middle on 8 frames in a row
  std::vector<uint32_t> leave_steps;  // sub-mode << 8 | step, as they change
  std::vector<uint16_t> room;
  int back_at[3] = {}, walked[3] = {};
  std::vector<uint16_t> pause_corners;
};

class WorldMapTest : public HubPlayerTest, public testing::WithParamInterface<map_case> {
 protected:
  static bool calm_play() { return sub() == kSubField && step() == 2 && calm(); }
  static bool map_shown() { return sub() == kSubPagedMap && step() == 2 && peek8(kMapState) == 0 && calm(); }
};

// Frames: the room settles 20 frames before SELECT; a page is pictured
// once it has been up for 4 frames; back in play the room settles 10
// frames, then Up for 20.
constexpr uint32_t kSettle = 20, kPageUp = 4, kBackSettle = 10, kWalk = 20;

TEST_P(WorldMapTest, SelectOpensTheMapItsPagesTurnAndPlayGoesOn) {
  const map_case& c = GetParam();
  const synthetic::stage_tour* tour = nullptr;
  for (const synthetic::stage_tour& t : synthetic::stage_tours())
    if (t.stage == c.stage) tour = &t;
  ASSERT_NE(tour, nullptr);
  synthetic::saved_game game;
  game.stage = c.stage;
  game.room = tour->room;
  game.x = synthetic::kTourX;
  game.y = synthetic::kTourY;
  game.z = synthetic::kTourZ;
  game.heading = synthetic::kTourHeading;
  game.flags = tour->flags;
  game.sub_index = c.progress;

  const synthetic::map_place place = synthetic::world_map_marker_place(c.marker_index);
  // The marker's quad spans x + 24 .. x + 39, y - 8 .. y + 7 with its
  // cell's texels one to one: its middle shows the cell's inside, its top
  // left corner the cell's transparent border.
  const point middle = {place.x + 31, place.y - 1}, corner = {place.x + 24, place.y - 8};
  const synthetic::map_place other = synthetic::world_map_marker_place(c.other_index);
  const point other_middle = {other.x + 31, other.y - 1};

  enum { playing, loading, on_page, leaving, walking, pausing, done } phase = playing;
  map_run seen;
  uint32_t n = 0, turn = 0, load = 0, blank = 0;
  auto picture_page = [&] {
    page_view& v = seen.pages.emplace_back();
    v.load_frames = load;
    v.blank_frames = blank;
    for (const point& p : kPicturePoints) v.picture.push_back(shown(p.x, p.y));
    for (const point& p : kBeside) v.beside.push_back(shown(p.x, p.y));
    v.marker = shown(middle.x, middle.y);
    v.border = shown(corner.x, corner.y);
    v.elsewhere = shown(other_middle.x, other_middle.y);
  };
  const int status = continue_game(game, [&](uint32_t) -> uint32_t {
    ++n;
    switch (phase) {
      case playing:
        if (!calm_play()) n = 0;
        if (n < kSettle) return 0;
        phase = loading;
        n = load = blank = 0;
        return kPadSelect;
      case loading:  // the map's first file or a page's, until it has been up a while
        if (seen.pages.empty() && n == 1) seen.opened_sub = sub();
        if (!map_shown()) {
          ++load;
          n = 0;
        }
        if (shown(kPicturePoints[0].x, kPicturePoints[0].y) == 0) ++blank;
        if (n < kPageUp) return 0;
        picture_page();
        phase = on_page;
        n = 0;
        return 0;
      case on_page:
        if (seen.pages.size() == 1 && seen.marker_cells.size() < 8) {
          seen.marker_cells.push_back(shown(middle.x, middle.y));
          return 0;
        }
        n = 0;
        if (turn < c.turns.size()) {
          phase = loading;
          load = blank = 0;
          return c.turns[turn++];
        }
        phase = leaving;
        return c.leave;
      case leaving:
        if (seen.leave_steps.empty() || seen.leave_steps.back() != (sub() << 8 | step()))
          seen.leave_steps.push_back(sub() << 8 | step());
        if (!calm_play()) n = 0;
        if (n < kBackSettle) return 0;
        phase = walking;
        n = 0;
        player_at(seen.back_at);
        for (const auto& at : {points(synthetic::kTourWall), points(synthetic::kTourFar),
                               points(synthetic::kTourMiddle), points(synthetic::kTourNear),
                               points(synthetic::kTourPlayer)})
          seen.room.insert(seen.room.end(), at.begin(), at.end());
        return kPadUp;
      case walking:
        if (n < kWalk) return kPadUp;
        player_at(seen.walked);
        if (!c.pause_after) {
          phase = done;
          close_window();
          return 0;
        }
        phase = pausing;
        n = 0;
        return kPadStart;
      case pausing:
        if (sub() != kSubPause || step() != 2 || !calm()) return 0;
        for (const point& p : {point{4, 4}, point{315, 4}, point{4, 235}, point{315, 235}})
          seen.pause_corners.push_back(shown(p.x, p.y));
        phase = done;
        close_window();
        return 0;
      case done:
        return 0;
    }
    return 0;
  });
  ASSERT_EQ(status, 0) << err_;
  ASSERT_EQ(phase, done) << "the run did not get through the map\n" << err_;
  EXPECT_EQ(err_.find("damaged"), std::string::npos) << err_;

  EXPECT_EQ(seen.opened_sub, kSubPagedMap) << "SELECT in field play opens the paged map";
  ASSERT_EQ(seen.pages.size(), 1 + c.turns.size());
  std::vector<uint32_t> files = {c.first_file};
  files.insert(files.end(), c.files.begin(), c.files.end());
  for (size_t k = 0; k < seen.pages.size(); ++k) {
    SCOPED_TRACE("page file " + std::to_string(files[k]));
    const page_view& v = seen.pages[k];
    std::vector<uint16_t> picture;
    for (const point& p : kPicturePoints) picture.push_back(synthetic::world_map_colour(files[k], p.x - 32, p.y));
    EXPECT_EQ(v.picture, picture) << "the page's picture, texel (x - 32, y) at (x, y)";
    EXPECT_EQ(v.beside, std::vector<uint16_t>(2, 0)) << "nothing beside the map";
    EXPECT_NE(std::find(std::begin(synthetic::kWorldMapMarkerColours),
                        std::end(synthetic::kWorldMapMarkerColours), v.marker),
              std::end(synthetic::kWorldMapMarkerColours))
        << "a marker cell at the stage's place: " << v.marker;
    EXPECT_EQ(v.border, synthetic::world_map_colour(files[k], corner.x - 32, corner.y))
        << "the picture through the marker's border";
    EXPECT_EQ(v.elsewhere, synthetic::world_map_colour(files[k], other_middle.x - 32, other_middle.y))
        << "no marker at another position";
    EXPECT_GT(v.load_frames, 0u) << "the page's file is loaded before it shows";
    EXPECT_GE(v.blank_frames, 2u) << "no map while the page loads";
  }
  // The marker steps through its eight cells, one a frame.
  ASSERT_EQ(seen.marker_cells.size(), 8u);
  const uint16_t* first = std::find(std::begin(synthetic::kWorldMapMarkerColours),
                                    std::end(synthetic::kWorldMapMarkerColours), seen.marker_cells[0]);
  ASSERT_NE(first, std::end(synthetic::kWorldMapMarkerColours));
  const size_t cell = size_t(first - synthetic::kWorldMapMarkerColours);
  std::vector<uint16_t> cells;
  for (size_t i = 0; i < 8; ++i) cells.push_back(synthetic::kWorldMapMarkerColours[(cell + i) % 8]);
  EXPECT_EQ(seen.marker_cells, cells);

  // The leave: the map's step 3 queues the in-game file, step 4 waits for
  // it, then field play's step 1 and play.
  EXPECT_EQ(seen.leave_steps, (std::vector<uint32_t>{0x802, 0x803, 0x804, 0x301, 0x302}));
  // Back in play: the player where the map found it, the room drawn again
  // around it, and it walks on (Up, 32 a frame from the walk's second
  // frame on).
  EXPECT_EQ(std::vector<int>(seen.back_at, seen.back_at + 3),
            (std::vector<int>{synthetic::kTourX, synthetic::kTourY, synthetic::kTourZ}));
  const synthetic::room_colours& rc = tour->colours;
  const uint16_t pl = synthetic::kStage00PlayerColour;
  EXPECT_EQ(seen.room, (std::vector<uint16_t>{rc.wall, rc.wall, rc.wall, rc.wall, rc.wall, rc.far, rc.far,
                                              rc.middle, rc.middle, rc.near, rc.near, pl, pl, pl}))
      << "the wall, the far, middle and near floor, the player";
  EXPECT_EQ(std::vector<int>(seen.walked, seen.walked + 3),
            (std::vector<int>{synthetic::kTourX, synthetic::kTourY, synthetic::kTourZ - 32 * int(kWalk - 1)}));
  if (c.pause_after) {
    EXPECT_EQ(seen.pause_corners, std::vector<uint16_t>(4, synthetic::kMenuBackdropColour))
        << "the pause menu's backdrop, reloaded with the in-game file";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WorldMapTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<map_case>& info) { return info.param.name; });

}  // namespace

}  // namespace world_map_test
}  // namespace e2e
