// The synthetic disc's hub: the menu overlay's file (file 206) as the game
// has it where the compiled q5_sup serves the code, for tests to check what
// a player sees there.
//
// The file puts at 0x801D8000 an image as large as the overlay up to its
// work area: its code range is `break` words naming their words (the
// compiled module serves every entry; the first sixteen words, over which
// start-up takes the menu row's check value, are the disc's own), then the
// overlay's tables: the step table names the compiled routines (step 0
// opens the scene, 1 asks the first question, 2 leaves, 3 is the home menu,
// 4 the save menu, 5 the re-equip step, 6 the return step), the first
// question's answers lead to the save menu or to leaving, both actors' routine
// tables name their init, animation and idle routines, and the placement
// table and stage index put the player at a fixed place of each stage's
// room while the hub is shown. A second chunk puts the overlay's message
// bank at 0x801E4000: the first question (message 1), the save menu
// (message 143) and the goodbye (message 28); every other message of the
// bank is an empty window that closes at once.
//
// A player in the hub: the first question lists "SAVE" and "LEAVE"; SAVE
// turns the view and asks the save menu, whose items are "HINT", "SAVE",
// "HINT", "BACK" with SAVE selected; SAVE opens the card screen, BACK
// turns the view home and asks the first question again; LEAVE shows
// "BYE" for a few frames and leaves the hub. Every hub message closes its
// window once answered.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc.h"

namespace synthetic {

// The hub's questions and the goodbye, in window 0 at this place, framed
// as the card screens' windows are (kCardFrameStyle).
constexpr card_window kHubWindow = {24, 104, 8, 4};
constexpr uint32_t kHubAskMessage = 1, kHubSaveMessage = 143, kHubLeaveMessage = 28;

// Where the hub puts the player, by stage (stage 0: room 1's exit place;
// stage 1: room 0's start place, the target of stage 0's exit), facing
// (4096ths of a turn).
struct hub_place {
  int16_t x, y, z, facing;
};
constexpr hub_place kHubPlaces[2] = {{2822, -1, -4833, 0}, {-1786, -1, 2311, 0}};

// The hub's two actors are 960-byte works of these classes: stage 0's
// room file binds them to the gunner's model.
constexpr uint8_t kHubActorAClass = 0x11, kHubActorBClass = 5;

// Stage 0's room 1 holds the hub's door: a
// 72-byte work that enters the hub (sets scenario flag kHubFlag, in-game
// sub-mode 5) while pad 1 holds both L2 and R2 in field play.
constexpr uint32_t kHubDoorButtons = 0x0300;

}  // namespace synthetic
