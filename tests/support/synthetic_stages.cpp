// The stages of the synthetic disc built with the stage kit, and the tour
// of every stage that a save enters.
#include "tests/support/synthetic_stages.h"

#include "tests/support/synthetic_stage00.h"
#include "tests/support/synthetic_stage_kit.h"

namespace synthetic::build {

// Each stage's builder (synthetic_stageNN.cpp), in stage order.
extern const stage_builder kStage11Builder;
extern const stage_builder kStage14Builder;
extern const stage_builder kStage15Builder;
extern const stage_builder kStage16Builder;
extern const stage_builder kStage17Builder;
extern const stage_builder kStage18Builder;
extern const stage_builder kStage19Builder;

const std::vector<stage_builder>& stage_builders() {
  static const std::vector<stage_builder> builders = {kStage11Builder, kStage14Builder, kStage15Builder, kStage16Builder, kStage17Builder, kStage18Builder, kStage19Builder};
  return builders;
}

}  // namespace synthetic::build

namespace synthetic {

const std::vector<stage_tour>& stage_tours() {
  static const std::vector<stage_tour> tours = [] {
    // Stage 0's room 1 is the tour room's model: the same floor and wall,
    // and the gunner idle on its place beside the wall.
    std::vector<stage_tour> t = {
        {0, 1, "q5_st00", stage_entry::continued,
         {kRoomNearColour, kRoomMiddleColour, kRoomFarColour, kStage00CellColour},
         {},
         {{{30, 90}, kStage00GunnerColour}, {{30, 134}, kStage00GunnerColour}}}};
    for (const build::stage_builder& b : build::stage_builders()) t.push_back(b.tour());
    return t;
  }();
  return tours;
}

}  // namespace synthetic
