// The boot executable's request queue: 16 entries of {kind, a, b, c}; the
// front entry's kind selects the request routine the frame loop runs.
#include "src/boot/boot.h"
#include "src/boot/boot_data.h"

namespace boot {

// Appends a movie request (a = movie table index, b = last frame number,
// c = skip buttons). QUIRK: the queue's end is not checked.
uint32_t Boot_request_push(module_instance* m, uint32_t a, uint32_t b, uint32_t c) {
  fn_frame f(m);
  uint32_t at = load_u32(m, kQueueWrite);
  guest_rec entry{m, at};
  entry.set(kReqKind, kReqKindMovie);
  entry.set(kReqA, a);
  entry.set(kReqB, b);
  entry.set(kReqC, c);
  store_u32(m, kQueueWrite, at + kQueueEntryBytes);
  return 0;
}

// Drops the front request: the entries behind it move down one place, up
// to and including the first empty one. QUIRK: with an empty front entry
// only the second entry's kind is cleared, and the write pointer still
// moves back.
uint32_t Boot_request_pop(module_instance* m) {
  fn_frame f(m);
  uint32_t entry = load_u32(m, kQueueRead);
  if (guest_rec{m, entry}.get(kReqKind) != 0) {
    uint32_t copied_kind;
    do {
      uint32_t next = entry + kQueueEntryBytes;
      for (uint32_t i = 0; i < kQueueEntryBytes; i += 4)
        store_u32(m, entry + i, load_u32(m, next + i));
      copied_kind = guest_rec{m, entry}.get(kReqKind);
      entry = next;
    } while (copied_kind != 0);
  } else {
    guest_rec{m, entry + kQueueEntryBytes}.set(kReqKind, 0);
  }
  clear_bytes(m, kMovieState, kMovieStateBytes);
  store_u32(m, kQueueWrite, load_u32(m, kQueueWrite) - kQueueEntryBytes);
  return 0;
}

}  // namespace boot

PORT_GAME_FILE(requests)
