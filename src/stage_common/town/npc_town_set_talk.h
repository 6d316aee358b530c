// The town NPC set's names for the stage library's townspeople routines
// it carries: the five talk behaviours' steps and the animations by kind.
#pragma once

#include "src/stage_common/npc.h"
#include "src/stage_common/town/npc_town_talk.h"

namespace stage_common::npc_town_set {

constexpr auto Npc_town_talk_face = Npc_town_talk_listen;
constexpr auto Npc_town_talk_anim_loop = Npc_town_talk_gesture;
constexpr auto Npc_town_talk_start_front = Npc_town_side_talk_start;
constexpr auto Npc_town_talk_end_turn_anim = Npc_town_side_talk_wait;
constexpr auto Npc_town_talk_anim_restore = Npc_town_side_talk_end;
constexpr auto Npc_town_talk_camera_start = Npc_town_cam_talk_start;
constexpr auto Npc_town_talk_camera_request = Npc_town_cam_talk_open;
constexpr auto Npc_town_talk_camera_face = Npc_town_cam_talk_wait;
constexpr auto Npc_town_talk_message_220 = Npc_town_cam_talk_reply;
constexpr auto Npc_town_talk_camera_end = Npc_town_cam_talk_end;
constexpr auto Npc_town_talk_start_anim8 = Npc_town_bow_talk_start;
constexpr auto Npc_town_talk_face_anim9 = Npc_town_bow_talk_wait;
constexpr auto Npc_town_talk_turn_back_anim = Npc_town_bow_talk_end;
constexpr auto Npc_kind_idle_anim = Npc_gesture_anim;
constexpr auto Npc_kind_base_anim = Npc_stand_anim;
constexpr auto Npc_kind_walk_anim = Npc_walk_anim;


}  // namespace stage_common::npc_town_set
