// Stage 0x0C of the synthetic disc, a northern forest: its room 0 is the
// tour room (synthetic_stages.h) in colours of its own, with a grunt of the
// field foes beside the wall, its grid reaching back to the route the
// stage's route actor drives. The first visit (scenario flag 48 clear)
// plays event 30, the route scene: the route actor (a 268-byte work of
// class 17) comes with its four linked grunts, the blockers of its stops,
// and four more; the player is held, messages 6 and then 9, a question,
// follow each other in text window 0; its first answer keeps the player
// here: the player is taken over and walks ahead by the scripted pad until
// below z 7200, message 10 shows with the player placed at
// kStage0CRidePlace, then the route actor sets off and 241 frames later the
// player is released. The actor drives its route of 14 waypoints and stops
// at its turn toward waypoint 2 with message 23 while its first blocker
// stands.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage0C = 0x0C;
// The tour room's near, middle and far floor and its wall.
constexpr room_colours kStage0CColours = {0x0F04, 0x0AC3, 0x0682, 0x6318};
constexpr uint16_t kStage0CGruntColour = 0x7FE0, kStage0CRouteColour = 0x7C1F;

// The scene: event 30, the flag that marks the route as begun, where the
// player who continues there stands (facing toward lower z), where the
// scene places the player for the ride, the route actor's start and its
// route (x and z of waypoints 0 to 13, all on the floor).
constexpr uint32_t kStage0CSceneEvent = 30, kStage0CRouteFlag = 48;
constexpr int16_t kStage0CStart[3] = {-6284, -1, 7500};
constexpr int16_t kStage0CRidePlace[3] = {-6284, -1, 6336};
constexpr int16_t kStage0CActorStart[3] = {-6911, -1, 8671};
constexpr int16_t kStage0CRoute[14][2] = {
    {-6911, 8671}, {-6911, 5000}, {-3500, 5000}, {-3500, 3000}, {-6000, 3000},
    {-6000, 0},    {-3500, 0},    {-3500, -2000}, {-6000, -2000}, {-6000, -4000},
    {-3500, -4000}, {-3500, -6000}, {-6000, -6000}, {-7500, -6000}};
// The messages' texts: 6, the question 9 and its answers, 10, and 23, the
// route actor's word at its first stop.
constexpr char kStage0CFirstText[] = "NORTH";
constexpr char kStage0CAskText[] = "RIDE";
constexpr char kStage0CAnswers[2][4] = {"YES", "NO"};
constexpr char kStage0CRideText[] = "HOLD";
constexpr char kStage0CStopText[] = "BLOCKED";

}  // namespace synthetic
