// The town people's talk behaviours (4 to 8): the same steps as the field
// people's talks (npc.h), on the same record, so each town step is a row of
// that body under its town name. A talk dispatcher runs the step of its
// table at +843.
#pragma once

#include "src/stage_common/npc.h"

namespace stage_common {

constexpr auto Npc_town_talk_dispatch = Npc_talk_step_dispatch;

// Plain talk (behaviour 4; behaviour 5's three copies are rows too).
constexpr auto Npc_town_talk_start = Npc_talk_begin;
constexpr auto Npc_town_talk_listen = Npc_talk_listen;
constexpr auto Npc_town_talk_gesture = Npc_talk_gesture;
constexpr auto Npc_town_talk_turn_back = Npc_talk_turn_back;
// Class 52: in front as the plain talk, from the side a head turn.
constexpr auto Npc_town_side_talk_start = Npc_talk_fixed_begin;
constexpr auto Npc_town_side_talk_wait = Npc_talk_fixed_listen;
constexpr auto Npc_town_side_talk_end = Npc_talk_fixed_end;
// Class 17: under the event camera, the player held.
constexpr auto Npc_town_cam_talk_start = Npc_talk_cam_begin;
constexpr auto Npc_town_cam_talk_open = Npc_talk_cam_open;
constexpr auto Npc_town_cam_talk_wait = Npc_talk_cam_listen;
constexpr auto Npc_town_cam_talk_reply = Npc_talk_cam_resume;
constexpr auto Npc_town_cam_talk_end = Npc_talk_cam_end;
// Class 73: the bow and the straightening.
constexpr auto Npc_town_bow_talk_start = Npc_talk_pose_begin;
constexpr auto Npc_town_bow_talk_wait = Npc_talk_pose_listen;
constexpr auto Npc_town_bow_talk_end = Npc_talk_pose_end;

}  // namespace stage_common
