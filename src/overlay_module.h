// The steps of an overlay's description past the common one (see
// port::overlay_module): each a function from the description to the
// description, applied in order by overlay::describe. Every overlay's
// module.cpp names its own through src/overlay_module.inc.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <iterator>

#include "port/core/runtime/module.h"

namespace overlay {

// The module's data segments.
template <const auto& Segments>
constexpr port::module_def segments(port::module_def d) {
  d.segments = Segments;
  d.segment_count = std::size(Segments);
  return d;
}

// The layout globals (all but the memory's end, the last) at one address,
// past the module's data.
template <uint32_t End>
constexpr port::module_def layout_at(port::module_def d) {
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = End;
  return d;
}

// The layout globals as the overlay was built (all but the memory's end,
// the last, which stays).
template <const auto& Layout>
constexpr port::module_def layout(port::module_def d) {
  static_assert(std::size(Layout) == kModuleGlobals - 1);
  for (int i = 0; i < kModuleGlobals - 1; ++i) d.globals[i] = Layout[i];
  return d;
}

// The stack pointer's first value (the first layout global).
template <uint32_t Stack>
constexpr port::module_def stack_at(port::module_def d) {
  d.globals[0] = Stack;
  return d;
}

// One block of data at `Address` (usually the region's base), the layout
// globals past it.
template <uint32_t Address, const auto& Bytes>
inline constexpr port::data_segment kBlock[] = {
    {Address, std::data(Bytes), uint32_t(sizeof Bytes)}};
template <uint32_t Address, const auto& Bytes>
constexpr port::module_def block(port::module_def d) {
  return layout_at<Address + uint32_t(sizeof Bytes)>(segments<kBlock<Address, Bytes>>(d));
}

// The module's inline-assembly sites: their registration, the records'
// segment [Base, End) and where their texts start.
template <void (*Register)(port::asm_site_list&), uint32_t Base, uint32_t End, uint32_t Texts>
constexpr port::module_def sites(port::module_def d) {
  d.register_sites = Register;
  d.site_area = {Base, End, Texts};
  return d;
}

// The common description (see port::overlay_module) with each step applied
// in order.
template <size_t ImportRows, size_t Folders, typename... Steps>
constexpr port::module_def describe(const char* name, uint32_t load_address, uint32_t region,
                                    void (*register_files)(port::fn_registry&),
                                    const port::import_stub_info (&import_rows)[ImportRows],
                                    const char* const (&folders)[Folders], Steps... steps) {
  port::module_def d = port::overlay_module(name, load_address, region, register_files,
                                            import_rows, folders);
  ((d = steps(d)), ...);
  return d;
}

}  // namespace overlay
