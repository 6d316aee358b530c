// Typed views over records in guest memory, for game code.
//
// A record field is a named constant that carries its offset and its type:
//
//     constexpr port::field<int16_t> kObjHeading{86};
//
// and a view reads and writes it through the checked accessors of guest_access.h:
//
//     port::guest_rec w{m, work};
//     int32_t h = w.get(kObjHeading);   // sign-extended, as the console's lh
//     w.set(kObjHeading, h + 1024);     // stores the low 16 bits, as sh
//
// Unsigned fields read as uint32_t, signed ones as int32_t (sign-extended);
// every store keeps the low bits that fit the field. Nothing here holds a
// host pointer into guest memory.
#pragma once

#include <stdint.h>

#include "port/core/runtime/guest_access.h"

namespace port {

template <typename T>
struct field {
  uint32_t offset;
  // The same field in the i-th element of an array of `stride`-byte entries
  // that starts where this field is.
  constexpr field nth(uint32_t i, uint32_t stride) const { return field{offset + i * stride}; }
  // The same field of a record embedded at `base` in another record (the x
  // of the SVECTOR at +20 of an object work: kSvX.within(20)), so that each
  // offset is written once.
  constexpr field within(uint32_t base) const { return field{base + offset}; }
};

struct guest_rec {
  module_instance* m;
  uint32_t addr;

  // Console address of the byte at `offset` in this record.
  uint32_t at(uint32_t offset) const { return addr + offset; }
  template <typename T>
  uint32_t at(field<T> f) const {
    return addr + f.offset;
  }
  // A view of the record embedded at `offset` (a vector inside an object work).
  guest_rec sub(uint32_t offset) const { return guest_rec{m, addr + offset}; }

  uint32_t get(field<uint8_t> f) const { return load_u8(m, addr + f.offset); }
  int32_t get(field<int8_t> f) const { return load_s8(m, addr + f.offset); }
  uint32_t get(field<uint16_t> f) const { return load_u16(m, addr + f.offset); }
  int32_t get(field<int16_t> f) const { return load_s16(m, addr + f.offset); }
  uint32_t get(field<uint32_t> f) const { return load_u32(m, addr + f.offset); }
  int32_t get(field<int32_t> f) const { return load_s32(m, addr + f.offset); }

  void set(field<uint8_t> f, uint32_t v) const { store_u8(m, addr + f.offset, v); }
  void set(field<int8_t> f, uint32_t v) const { store_u8(m, addr + f.offset, v); }
  void set(field<uint16_t> f, uint32_t v) const { store_u16(m, addr + f.offset, v); }
  void set(field<int16_t> f, uint32_t v) const { store_u16(m, addr + f.offset, v); }
  void set(field<uint32_t> f, uint32_t v) const { store_u32(m, addr + f.offset, v); }
  void set(field<int32_t> f, uint32_t v) const { store_u32(m, addr + f.offset, v); }
};

// Stores 0 into `bytes` bytes from `address` (game code's own byte loops).
inline void clear_bytes(module_instance* m, uint32_t address, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) store_u8(m, address + i, 0);
}

}  // namespace port
