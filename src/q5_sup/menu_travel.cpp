// Travel from the hub: the destinations' question with the current place's
// flag cleared, then the departure, which loads the new stage and room while
// the menu still runs and asks the game to load the menu again there.
#include <cstdint>

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::fn_frame;
using port::load_s8;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

// The three places' flags: 792 + the stage's index byte.
constexpr uint32_t kPlaceFlags = 792;
constexpr uint32_t kPlaceCount = 3;
constexpr uint32_t kMessageTravel = 25;
constexpr uint32_t kAnswerStay = 8;

// Destinations by answer; answer 0 goes to stage 0x1B once flag 85 is set.
struct destination {
  uint8_t stage, room;
};
constexpr destination kDestinations[] = {
    {0x03, 1}, {0x05, 0}, {0x06, 0}, {0x08, 0}, {0x0C, 0}, {0x19, 3}, {0x19, 2}, {0x12, 0},
};
constexpr uint32_t kFlagSecondVisit = 85;
constexpr uint8_t kSecondVisitStage = 0x1B;

constexpr uint32_t kTravelFade = 23;
constexpr uint32_t kMusicDown = 16;
constexpr uint32_t kMusicChangeBit = kapu::kSoundFlagMusicChange >> 8;  // in the flags' second byte
constexpr uint32_t kRequestStage = kapu::kStageChangeReq + kapu::kScrStage.offset;
constexpr uint32_t kRequestRoom = kapu::kStageChangeReq + kapu::kScrRoom.offset;
constexpr int32_t kReloaded = -1;

uint32_t sub_state(module_instance* m) { return load_u8(m, kSubState); }
void set_sub_state(module_instance* m, uint32_t s) { store_u8(m, kSubState, s); }

// The stage's index byte (both it and the stage byte signed): its place
// flag and the player's placement record.
int32_t stage_index(module_instance* m) {
  return load_s8(m, kStageIndex + uint32_t(load_s8(m, kapu::kStageByte)));
}

}  // namespace

// One frame of the travel branch: the question with the current place's
// flag cleared, the destination of the answer written every frame of the
// departure, or back to the home question for answer 8.
uint32_t Menu_travel(module_instance* m) {
  fn_frame f(m);
  const uint32_t here = kPlaceFlags + uint32_t(stage_index(m));
  switch (sub_state(m)) {
    case 0:
      for (uint32_t i = 0; i < kPlaceCount; ++i) Sce_flag_on(m, kPlaceFlags + i);
      Sce_flag_off(m, here);
      open_text(m, kMainWindow, kMessageTravel);
      actor_b_talks(m);
      set_sub_state(m, 1);
      break;
    case 1:
      if (text_ended(m)) {
        Sce_flag_on(m, here);
        const uint32_t answer = text_answer(m);
        store_u32(m, kSelection, answer);
        if (answer == kAnswerStay) {
          set_sub_state(m, 3);
        } else {
          func_8003B140(m);
          set_sub_state(m, 2);
        }
      }
      break;
    case 2: {
      // Answers past the destinations keep the current stage and room,
      // which the departure loads again.
      const uint32_t answer = load_u32(m, kSelection);
      if (answer < sizeof kDestinations / sizeof kDestinations[0]) {
        destination d = kDestinations[answer];
        if (answer == 0 && Sce_flag_test(m, kFlagSecondVisit) != 0) d.stage = kSecondVisitStage;
        store_u8(m, kapu::kStageByte, d.stage);
        store_u8(m, kapu::kRoomByte, d.room);
      }
      store_u8(m, kapu::kWarpStage, load_u8(m, kapu::kStageByte));
      store_u8(m, kapu::kWarpRoom, load_u8(m, kapu::kRoomByte));
      Menu_travel_go(m);
      break;
    }
    case 3:
      store_u32(m, kStepWord, kStepWordAskAgain);
      break;
  }
  return 0;
}

// The departure: a screen fade and the music turned down, then in one frame
// the stage and room are loaded, the player placed there, and -1 handed
// back so that the game loads the menu again for the new place.
uint32_t Menu_travel_go(module_instance* m) {
  fn_frame f(m);
  switch (load_u8(m, kSubSubState)) {
    case 0:
      func_80017C30(m, kTravelFade);
      func_8001D854(m, kMusicDown);
      store_u8(m, kSubSubState, 1);
      break;
    case 1:
      func_80016D64(m);
      func_8001B33C(m);
      func_8001B314(m);
      store_u8(m, kapu::kSoundFlagsByte1, load_u8(m, kapu::kSoundFlagsByte1) | kMusicChangeBit);
      store_u8(m, kRequestStage, load_u8(m, kapu::kStageByte));
      store_u8(m, kRequestRoom, load_u8(m, kapu::kRoomByte));
      func_80019C20(m);
      func_8001F23C(m);
      func_8001F3C8(m);
      Menu_player_place(m, uint32_t(stage_index(m)));
      store_u16(m, kReturnHalf, uint32_t(kReloaded));
      break;
  }
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_travel,
    PORT_FN(0x801DB5B8, Menu_travel),
    PORT_FN(0x801DB800, Menu_travel_go))
