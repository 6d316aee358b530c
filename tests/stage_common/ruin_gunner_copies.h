// The stages' copies of the ruin gunner (00, 09, 14, 1A, 1D): each copy's
// routines at its console addresses and its tables, for the gunner's tests
// to run every case on every copy.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"

namespace ruin_gunner_copies {

struct gunner_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, act, idle, face_player, walk, charge, shoot, last_rush, flinch, knock_back,
      tumble, approach, close_attack, choose, fire, damage;
  // The mode and behaviour tables, the body record, the weights, the hit
  // origin, and the bounces of the knock-back, the tumble and the drop.
  uint32_t modes, subs, body, weights, hit_origin, knock_bounces, tumble_bounces, drop_bounces;
};

inline const gunner_copy kCopies[] = {
    {"Stage00", &q5_st00::kModule, 0x8010226C, 0x80102410, 0x80102600, 0x80102884, 0x801029B4,
     0x80102AE0, 0x80102C9C, 0x80102FC0, 0x8010324C, 0x80103554, 0x80103654, 0x8010388C,
     0x80103B58, 0x80103DFC, 0x80103FAC, 0x80104078, 0x801041B0, 0x8011BE9C, 0x8011BEA8,
     0x8011BED4, 0x8011BF04, 0x8011BF08, 0x8011BEE0, 0x8011BEEC, 0x8011BEF8},
    {"Stage09", &q5_st09::kModule, 0x80103450, 0x801035F4, 0x801037E4, 0x80103A68, 0x80103B98,
     0x80103CC4, 0x80103E80, 0x801041A4, 0x80104430, 0x80104738, 0x80104838, 0x80104A70,
     0x80104D3C, 0x80104FE0, 0x80105190, 0x8010525C, 0x80105394, 0x8011DE3C, 0x8011DE48,
     0x8011DE74, 0x8011DEA4, 0x8011DEA8, 0x8011DE80, 0x8011DE8C, 0x8011DE98},
    {"Stage14", &q5_st14::kModule, 0x80105E20, 0x80105FC4, 0x801061B4, 0x80106438, 0x80106568,
     0x80106694, 0x80106850, 0x80106B74, 0x80106E00, 0x80107108, 0x80107208, 0x80107440, 0x8010770C,
     0x801079B0, 0x80107B60, 0x80107C2C, 0x80107D64, 0x80115A80, 0x80115A8C, 0x80115AB8,
     0x80115AE8, 0x80115AEC, 0x80115AC4, 0x80115AD0, 0x80115ADC},
    {"Stage1A", &q5_st1a::kModule, 0x80107338, 0x801074DC, 0x801076CC, 0x80107950, 0x80107A80,
     0x80107BAC, 0x80107D68, 0x8010808C, 0x80108318, 0x80108620, 0x80108720, 0x80108958,
     0x80108C24, 0x80108EC8, 0x80109078, 0x80109144, 0x8010927C, 0x801315C0, 0x801315CC,
     0x801315F8, 0x80131628, 0x8013162C, 0x80131604, 0x80131610, 0x8013161C},
    {"Stage1D", &q5_st1d::kModule, 0x80105580, 0x80105724, 0x80105914, 0x80105B98, 0x80105CC8,
     0x80105DF4, 0x80105FB0, 0x801062D4, 0x80106560, 0x80106868, 0x80106968, 0x80106BA0,
     0x80106E6C, 0x80107110, 0x801072C0, 0x8010738C, 0x801074C4, 0x80114C08, 0x80114C14,
     0x80114C40, 0x80114C70, 0x80114C74, 0x80114C4C, 0x80114C58, 0x80114C64},
};

}  // namespace ruin_gunner_copies
