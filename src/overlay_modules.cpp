/*
 * Expands the shared overlay list into a table of module pointers.
 */
#include "src/overlay_modules.h"

namespace overlay_modules {

const port::module_def* const kAll[] = {
#define PORT_OVERLAY(name) &name::kModule,
#include "src/overlay_modules.inc"
#undef PORT_OVERLAY
};
// Follows the list's length by itself.
const size_t kCount = sizeof kAll / sizeof kAll[0];

}  // namespace overlay_modules
