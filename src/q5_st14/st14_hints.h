// Stage 14's area hints: an event work that shows a stage message the
// first time the player enters one of seven places, holding the player for
// two of them, and records each place in the hint mask of the game status;
// story flags mark places as done too, and the work ends once all are.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

uint32_t St14_hint_init(module_instance* m, uint32_t work);
uint32_t St14_hint_scan(module_instance* m, uint32_t work);
uint32_t St14_hint_show(module_instance* m, uint32_t work);
// 1 when the work's cell lies in the place record's cells (and room).
uint32_t St14_hint_area_test(module_instance* m, uint32_t work, uint32_t place);

// The seven tests by hint index: non-zero when the hint may be shown.
uint32_t St14_hint_test_area(module_instance* m, uint32_t work);
uint32_t St14_hint_test_area_set94(module_instance* m, uint32_t work);
uint32_t St14_hint_test_area_set93(module_instance* m, uint32_t work);
uint32_t St14_hint_test_area_set110(module_instance* m, uint32_t work);
uint32_t St14_hint_test_area_no1313(module_instance* m, uint32_t work);
uint32_t St14_hint_test_flags1329(module_instance* m, uint32_t work);
uint32_t St14_hint_test_flag1321(module_instance* m, uint32_t work);

}  // namespace q5_st14
