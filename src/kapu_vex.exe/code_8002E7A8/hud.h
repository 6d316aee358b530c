// The in-game display: six Hud_work records (life, weapon, three object
// gauges, the stage gauge), the display's globals and its sprite
// descriptors. The player model drawer and the player's control read these
// records and words directly, so every offset and address is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the records --------------------------------------------------------------

constexpr uint32_t kHudWorks = 0x800BBD78;
constexpr uint32_t kHudWorkSize = 36;
constexpr uint32_t kHudLife = 0x800BBD78;
constexpr uint32_t kHudWeapon = 0x800BBD9C;
constexpr uint32_t kHudGaugeSlots = 0x800BBDC0;  // three slots
constexpr uint32_t kHudGaugeSlotCount = 3;
constexpr uint32_t kHudStageGauge = 0x800BBE2C;
constexpr uint32_t kHudWorksEnd = 0x800BBE4C;  // the last word of the six records
constexpr uint32_t kHudWorkCount = 6;
inline uint32_t hud_work(uint32_t k) { return kHudWorks + kHudWorkSize * k; }
inline uint32_t hud_gauge_slot(uint32_t k) { return kHudGaugeSlots + kHudWorkSize * k; }

constexpr port::field<uint8_t> kHwFlags{0};
constexpr uint32_t kHwRun = 0x01;
constexpr uint32_t kHwDraw = 0x02;
constexpr port::field<uint8_t> kHwState{4};
constexpr port::field<uint8_t> kHwStyle{12};
constexpr port::field<uint8_t> kHwMode{13};
constexpr port::field<uint8_t> kHwSlide{14};
constexpr port::field<int16_t> kHwX{20};
constexpr port::field<int16_t> kHwY{22};
// Object gauges and the stage gauge (dx, dy), the weapon record (dy).
constexpr port::field<int16_t> kHwDx{24};
constexpr port::field<int16_t> kHwDy{26};
constexpr port::field<uint32_t> kHwGaugeColour{16};
constexpr port::field<uint32_t> kHwGaugeTarget{32};
constexpr uint32_t kHwGaugeClearBytes = 32;  // a removed gauge keeps its target
// The life record.
constexpr port::field<uint8_t> kHwAnim{8};
constexpr port::field<uint8_t> kHwFade{9};
constexpr port::field<uint8_t> kHwIconTime{10};
constexpr port::field<uint8_t> kHwStillTime{11};
constexpr port::field<uint8_t> kHwHold{15};
constexpr port::field<int16_t> kHwLitTime{24};
constexpr port::field<int16_t> kHwGuardTime{28};
constexpr port::field<int16_t> kHwEffectTime{30};

// The life display's bytes and countdowns that other families read by address.
constexpr uint32_t kHudLifeFade = kHudLife + kHwFade.offset;
constexpr uint32_t kHudLifeMode = kHudLife + kHwMode.offset;
constexpr uint32_t kHudLifeHold = kHudLife + kHwHold.offset;
constexpr uint32_t kHudGuardTime = kHudLife + kHwGuardTime.offset;    // i16; hits cost no life while positive
constexpr uint32_t kHudEffectTime = kHudLife + kHwEffectTime.offset;  // i16

// The weapon record.
constexpr port::field<uint8_t> kHwRecharge{15};

// Life highlight modes.
constexpr uint32_t kLifeNormal = 0;
constexpr uint32_t kLifeLit = 1;
constexpr uint32_t kLifeFadingIn = 2;
constexpr uint32_t kLifeFadingOut = 3;
constexpr uint32_t kLifeFadeInSteps = 28;
constexpr uint32_t kLifeFadeOutSteps = 6;

// ---- globals -------------------------------------------------------------------

constexpr uint32_t kHudGaugeCount = 0x80098AF0;
constexpr uint32_t kHudDrawn = 0x80098B18;
constexpr uint32_t kHudDrawnLife = 0x01;
constexpr uint32_t kHudDrawnWeapon = 0x02;
constexpr uint32_t kHudDrawnGauge = 0x04;
constexpr uint32_t kHudEventPrev = 0x80098008;
constexpr uint32_t kHudSlideState = 0x8009800C;
constexpr uint32_t kHudSlideCount = 0x80098010;
constexpr uint32_t kMinimapX = 0x80098014;
constexpr uint32_t kMinimapY = 0x80098018;
constexpr uint32_t kHudHidden = 0x8009801C;

// ---- sprite descriptors (disc data) --------------------------------------------

constexpr port::field<uint32_t> kSprCode{0};
constexpr port::field<int16_t> kSprDx{4};
constexpr port::field<int16_t> kSprDy{6};
constexpr port::field<uint16_t> kSprW{8};
constexpr port::field<uint16_t> kSprH{10};
constexpr port::field<uint8_t> kSprU{12};
constexpr port::field<uint8_t> kSprV{13};
constexpr port::field<uint32_t> kSprTexWord{12};  // u, v and the CLUT id
constexpr port::field<uint16_t> kSprTpage{18};

// ---- game functions ------------------------------------------------------------

uint32_t Hud_init(module_instance* m);
uint32_t Hud_update(module_instance* m);
uint32_t Hud_sprite_draw(module_instance* m, uint32_t sprite, uint32_t x, uint32_t y,
                         uint32_t size);
uint32_t Hud_sprite_draw_rgb(module_instance* m, uint32_t sprite, uint32_t x, uint32_t y,
                             uint32_t size, uint32_t colour);
uint32_t Hud_life_draw(module_instance* m, uint32_t record);
uint32_t Hud_weapon_draw(module_instance* m, uint32_t record);
uint32_t Hud_obj_gauge_draw(module_instance* m, uint32_t slot);
uint32_t Hud_stage_gauge_draw(module_instance* m, uint32_t record);
uint32_t Hud_life_light_off(module_instance* m);
uint32_t Hud_life_state(module_instance* m, uint32_t amount);
uint32_t Hud_energy_refill_step(module_instance* m, uint32_t flag);
uint32_t func_8005D9C4(module_instance* m);
uint32_t Map_cells_draw(module_instance* m, uint32_t pos, uint32_t size, uint32_t start,
                        uint32_t rect);
uint32_t Minimap_back_draw(module_instance* m, uint32_t rect);
uint32_t Map_screen_back_draw(module_instance* m);
uint32_t Hud_guard_time_set(module_instance* m, uint32_t value);
uint32_t Hud_effect_time_set(module_instance* m, uint32_t value);

}  // namespace kapu
