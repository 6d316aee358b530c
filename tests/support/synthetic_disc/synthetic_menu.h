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
// question's answers lead to the save menu, to leaving or to the home menu,
// both actors' routine tables name their init, animation and idle
// routines, the placement table and stage index put the player at a fixed
// place of each stage's room while the hub is shown, the weapon wheel's
// list (special weapons 1-13, the player's equipped weapon 0 selecting the
// power shot's entry) with its descriptions, name labels, model positions
// and upgrade kinds' messages, and the rest's recipe table (kHubRecipe).
// A second chunk puts the overlay's message bank at 0x801E4000 (below); a
// third the wheel's resource table at 0x801F2000 (models of no faces, so
// the wheel draws nothing); then the weapon panel's texture page 12 (VRAM
// x 768, 4-bit) and its two colour tables on line 244 (the palette buffer
// and its upload copy): the panel, gauges, name label and highlight cells
// (kHubPanel*).
//
// The message bank: every hub message places its window (kHub*Window) with
// the card screens' frame (kCardFrameStyle); the menus close their window
// once answered, the results after a few frames, the texts shown while the
// weapon panel is up stay until the menu closes them. Every other message
// is an empty window that closes at once.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_disc.h"

namespace synthetic {

// The hub's windows: questions and texts (window 0), the home menu, the
// weapon question's list (window 1), the travel list, the texts beside the
// weapon panel (window 0), the shop's and the upgrade kinds' list there
// (window 1), the shop's help line (window 3).
constexpr card_window kHubWindow = {24, 104, 8, 4};
constexpr card_window kHubHomeWindow = {24, 92, 8, 5};
constexpr card_window kHubWeaponListWindow = {132, 104, 8, 3};
constexpr card_window kHubTravelWindow = {24, 40, 8, 10};
constexpr card_window kHubPanelWindow = {212, 16, 8, 3};
constexpr card_window kHubShopListWindow = {212, 72, 8, 5};
constexpr card_window kHubHelpWindow = {24, 212, 16, 1};

// Messages and what they show (menus list their items, one a line):
// 1 the first question: "SAVE", "LEAVE", "MENU" (kHubWindow);
// 5 the home menu: "TALK", "WEAPONS", "REST", "TRAVEL", "LEAVE" (kHubHomeWindow);
// 10 talk: "HELLO" with the page prompt (kHubWindow);
// 15 the weapon question: "WEAPONS", until window 1 has closed (kHubWindow);
// 16 its list: "EQUIP", "SHOP", "BACK" (kHubWeaponListWindow);
// 20 the rest question: "REST", "BACK" (kHubWindow);
// 21 and 23 the rest's results: "COMBINED" or "RESTED" (kHubWindow);
// 25 travel: "FOREST", "CITY", "HALL", "TOWN", "NORTH", "FACTORY", "WORKS",
//    "GATE", "BACK", "HERE" (the destinations of answers 0-7, 8 back, 9 the
//    room the hub was entered from; kHubTravelWindow);
// 28 the goodbye: "BYE", shown for ten frames (kHubWindow);
// beside the weapon panel (kHubPanelWindow): 100 "EQUIP", 101 "EQUIPPED",
// 102 every wheel entry's description "POWER", 131 the shop's question
// "WHICH", 153, 154, 156, 157 and 158 the upgrade kinds' prices "PRICE",
// 133 "NO MONEY",
// 134 "BUY" with "YES" and "NO", 135 "BOUGHT"; 130 the shop's list "SHOP"
// and 132 the upgrade kinds "POWER", "SPEED", "RANGE", "SIZE", "COUNT" (a
// grid menu; kHubShopListWindow); 2 the help line "TRIANGLE BACK", typed at
// once (kHubHelpWindow);
// 143 the save menu: "HINT", "SAVE", "HINT", "BACK" with SAVE selected
// (kHubWindow).
constexpr uint32_t kHubAskMessage = 1, kHubSaveMessage = 143, kHubLeaveMessage = 28;

// Where the hub puts the player, by placement record, facing (4096ths of a
// turn): 0 stage 0's room 1's exit place, which is the tour place of every
// other stage's tour room (synthetic_stages.h); 1 stage 1's room 0 start
// place, the target of stage 0's exit; 2 the world's origin, where stage
// 03's room 1 lies (the forest the hub's travel leads to).
struct hub_place {
  int16_t x, y, z, facing;
};
constexpr hub_place kHubPlaces[3] = {
    {2822, -1, -4833, 0}, {-1786, -1, 2311, 0}, {0, -1, 0, 0}};
// The overlay's stage index: each stage's placement record, which is also
// its place among the travel question's three (scenario flag 792 + it).
constexpr uint8_t hub_place_of(uint32_t stage) { return stage == 1 ? 1 : stage == 3 ? 2 : 0; }

// The hub's two actors are 960-byte works of these classes: stage 0's
// room file binds them to the gunner's model, the travel destinations'
// room files to a box of the hub's own colour.
constexpr uint8_t kHubActorAClass = 0x11, kHubActorBClass = 5;
constexpr uint16_t kHubActorColour = 0x5A9F;

// Stage 0's room 1 holds the hub's door: a
// 72-byte work that enters the hub (sets scenario flag kHubFlag, in-game
// sub-mode 5) while pad 1 holds both L2 and R2 in field play.
constexpr uint32_t kHubDoorButtons = 0x0300;

// The weapon wheel: entry e holds special weapon e + 1 (the player has
// weapon w while scenario flag 1216 + w is set); a player whose equipped
// weapon is 0 starts on the power shot's entry (weapon 3, entry 2).
constexpr uint8_t kHubWheelFirstWeapon = 3;
// The executable's stat table gives every entry's five upgrade kinds the
// values kHubStatValues[level] (a gauge that many pixels long) and its
// price table every next level of every kind kHubPrice (tenths: the shop
// charges ten times that).
constexpr uint8_t kHubStatValues[4] = {20, 40, 60, 76};
constexpr uint16_t kHubPrice = 5;

// The rest's recipe: items kHubRecipe[0] and [1] (scenario flags 1280 +
// item) make the one whose flag is kHubRecipeFlag.
constexpr uint8_t kHubRecipe[2] = {1, 2};
constexpr uint16_t kHubRecipeFlag = 1300;

// The weapon panel's colours (its texture's cells through its colour
// tables): the panel, the gauges, the name label.
constexpr uint16_t kHubPanelColour = 0x4E73, kHubGaugeColour = 0x03FF, kHubNameColour = 0x7C1F;

}  // namespace synthetic
