// Ambler_town, the town stages' wandering talker: the same steps on the
// same record as the field stages' Ambler (ambler.h), so each town routine
// is a row of that body on its copy's tables (the animation table where the
// field copies keep their body record, the word stored into +16 where they
// keep their talk zone). Its state table puts the push at 5.
#pragma once

#include "src/stage_common/ambler.h"

namespace stage_common {

constexpr auto Ambler_town_main = Ambler_main;
constexpr auto Ambler_town_init = Ambler_init;
constexpr auto Ambler_town_walk = Ambler_walk;
constexpr auto Ambler_town_pose = Ambler_wait;
constexpr auto Ambler_town_talk = Ambler_talk;
constexpr auto Ambler_town_pushed = Ambler_knockback;
constexpr auto Ambler_town_scene = Ambler_appear;
constexpr auto Ambler_town_talk_zone = Ambler_block_check;
constexpr auto Ambler_town_wander_timer = Ambler_wander_timer;

}  // namespace stage_common
