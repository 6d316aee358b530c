// The stages of the synthetic disc built with the stage kit, and the tour
// of every stage that a save enters.
#include "tests/support/synthetic_disc/synthetic_stages.h"

#include "tests/support/synthetic_disc/synthetic_stage00.h"
#include "tests/support/synthetic_disc/synthetic_stage_kit.h"

namespace synthetic::build {

// Each stage's builder (synthetic_stageNN.cpp), in stage order.
extern const stage_builder kStage02Builder;
extern const stage_builder kStage03Builder;
extern const stage_builder kStage04Builder;
extern const stage_builder kStage05Builder;
extern const stage_builder kStage06Builder;
extern const stage_builder kStage07Builder;
extern const stage_builder kStage08Builder;
extern const stage_builder kStage09Builder;
extern const stage_builder kStage0ABuilder;
extern const stage_builder kStage0BBuilder;
extern const stage_builder kStage0CBuilder;
extern const stage_builder kStage0DBuilder;
extern const stage_builder kStage0EBuilder;
extern const stage_builder kStage0FBuilder;
extern const stage_builder kStage10Builder;
extern const stage_builder kStage11Builder;
extern const stage_builder kStage12Builder;
extern const stage_builder kStage13Builder;
extern const stage_builder kStage14Builder;
extern const stage_builder kStage15Builder;
extern const stage_builder kStage16Builder;
extern const stage_builder kStage17Builder;
extern const stage_builder kStage18Builder;
extern const stage_builder kStage19Builder;
extern const stage_builder kStage1ABuilder;
extern const stage_builder kStage1BBuilder;
extern const stage_builder kStage1CBuilder;
extern const stage_builder kStage1DBuilder;
extern const stage_builder kStage1EBuilder;

const std::vector<stage_builder>& stage_builders() {
  // One builder a line, in stage order.
  static const std::vector<stage_builder> builders = {
      kStage02Builder,
      kStage03Builder,
      kStage04Builder,
      kStage05Builder,
      kStage06Builder,
      kStage07Builder,
      kStage08Builder,
      kStage09Builder,
      kStage0ABuilder,
      kStage0BBuilder,
      kStage0CBuilder,
      kStage0DBuilder,
      kStage0EBuilder,
      kStage0FBuilder,
      kStage10Builder,
      kStage11Builder,
      kStage12Builder,
      kStage13Builder,
      kStage14Builder,
      kStage15Builder,
      kStage16Builder,
      kStage17Builder,
      kStage18Builder,
      kStage19Builder,
      kStage1ABuilder,
      kStage1BBuilder,
      kStage1CBuilder,
      kStage1DBuilder,
      kStage1EBuilder,
  };
  return builders;
}

}  // namespace synthetic::build

namespace synthetic {

const std::vector<stage_tour>& stage_tours() {
  static const std::vector<stage_tour> tours = [] {
    // Stage 0's room 1 is the tour room's model: the same floor and wall,
    // and the gunner idle on its place right of the wall.
    std::vector<stage_tour> t = {
        {0, 1, "q5_st00", stage_entry::continued,
         {kRoomNearColour, kRoomMiddleColour, kRoomFarColour, kStage00CellColour},
         {},
         {{{290, 90}, kStage00GunnerColour}, {{290, 134}, kStage00GunnerColour}}}};
    for (const build::stage_builder& b : build::stage_builders())
      if (b.tour) t.push_back(b.tour());
    return t;
  }();
  return tours;
}

}  // namespace synthetic
