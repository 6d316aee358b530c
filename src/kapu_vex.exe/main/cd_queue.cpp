// The CD request queue: appending requests, replacing a pending stop or
// seek, removing the head, and waiting for the queue to drain.
#include "src/kapu_vex.exe/main/cd_queue.h"

#include "src/kapu_vex.exe/main/cd_driver.h"
#include "src/kapu_vex.exe/main/cd_files.h"
#include "src/kapu_vex.exe/main/tasks.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kCdQueueLast = kCdQueueEnd - kCdReqBytes;  // the sentinel of a full queue
constexpr char kQueueFullKey[] = "CD request queue full";
constexpr int kQueueFullLines = 8;

// Removes the pending requests (not the head) that `match` picks: each
// later request moves one slot down over it.
template <typename Match>
void remove_pending(module_instance* m, Match match) {
  uint32_t wp = load_u32(m, kCdQueueWritePtr);
  for (uint32_t slot = kCdQueue + kCdReqBytes; slot < wp; slot += kCdReqBytes) {
    if (!match(guest_rec{m, slot})) continue;
    for (uint32_t to = slot; to + kCdReqBytes < wp; to += kCdReqBytes)
      for (uint32_t w = 0; w < kCdReqBytes; w += 4) store_u32(m, to + w, load_u32(m, to + kCdReqBytes + w));
    wp -= kCdReqBytes;
    store_u32(m, kCdQueueWritePtr, wp);
  }
}

}  // namespace

uint32_t cd_queue_append(module_instance* m, uint32_t command) {
  uint32_t wp = load_u32(m, kCdQueueWritePtr);
  // MENDED: the console code appended without a bound, so a 16th request
  // overwrote the sentinel and the 72-byte object pool behind the queue;
  // such a request is dropped (AFullQueueDropsTheRequestAndKeepsTheSentinel).
  if (wp >= kCdQueueLast) {
    port_log_limited(kQueueFullKey, kQueueFullLines, "CD: request queue full, command %d dropped",
                     int(command));
    return 0;
  }
  store_u32(m, wp, command);
  store_u32(m, kCdQueueWritePtr, wp + kCdReqBytes);
  return wp;
}

// Queues a combined file to be streamed and unpacked.
uint32_t Cd_read_comb(module_instance* m, uint32_t file) {
  fn_frame f(m);
  if (uint32_t slot = cd_queue_append(m, kCdCmdReadComb)) guest_rec{m, slot}.set(kCdReqA, file);
  return 0;
}

// Queues a file to be read whole to an address.
uint32_t Cd_req_read(module_instance* m, uint32_t file, uint32_t address) {
  fn_frame f(m);
  if (uint32_t slot = cd_queue_append(m, kCdCmdRead)) {
    guest_rec r{m, slot};
    r.set(kCdReqA, file);
    r.set(kCdReqB, address);
  }
  return 0;
}

// Queues a sub-command (1 stops the CD audio); a new stop replaces a stop
// still pending behind the head.
uint32_t func_8001D494(module_instance* m, uint32_t a, uint32_t b, uint32_t c) {
  fn_frame f(m);
  if (b == kCdSubStop) {
    remove_pending(m, [](guest_rec r) {
      return uint32_t(r.get(kCdReqCommand)) == kCdCmdSub && uint32_t(r.get(kCdReqB)) == kCdSubStop;
    });
  }
  if (uint32_t slot = cd_queue_append(m, kCdCmdSub)) {
    guest_rec r{m, slot};
    r.set(kCdReqA, a);
    r.set(kCdReqB, b);
    r.set(kCdReqC, c);
  }
  return 0;
}

// Queues an XA clip of a file from a start word (sector offset and channel);
// the end word c of the slot is left as it is.
uint32_t Cd_req_xa(module_instance* m, uint32_t file, uint32_t start) {
  fn_frame f(m);
  if (uint32_t slot = cd_queue_append(m, kCdCmdXaPlay)) {
    guest_rec r{m, slot};
    r.set(kCdReqA, file);
    r.set(kCdReqB, start);
  }
  return 0;
}

// Queues a seek to an absolute sector; it replaces a seek still pending
// behind the head.
uint32_t Cd_request_cmd7(module_instance* m, uint32_t sector) {
  fn_frame f(m);
  remove_pending(m, [](guest_rec r) { return uint32_t(r.get(kCdReqCommand)) == kCdCmdSeek; });
  if (uint32_t slot = cd_queue_append(m, kCdCmdSeek)) guest_rec{m, slot}.set(kCdReqB, sector);
  return 0;
}

// Queues a seek to a file's first sector.
uint32_t Cd_req_seek_file(module_instance* m, uint32_t file) {
  fn_frame f(m);
  Cd_request_cmd7(m, uint32_t(cd_file(m, file).get(kCdFileSector)));
  return 0;
}

// Removes the head request (its handler's last act): every request moves
// one slot down, and the next head starts from its first step.
uint32_t Cd_req_pop(module_instance* m) {
  fn_frame f(m);
  uint32_t slot = kCdQueue;
  for (;;) {
    for (uint32_t w = 0; w < kCdReqBytes; w += 4) store_u32(m, slot + w, load_u32(m, slot + kCdReqBytes + w));
    slot += kCdReqBytes;
    if (load_u32(m, slot - kCdReqBytes) == kCdCmdNone) break;
  }
  store_u32(m, slot, kCdCmdNone);
  store_u32(m, kCdHandlerState, 0);
  store_u32(m, kCdSecondState, 0);
  store_u32(m, kCdQueueWritePtr, load_u32(m, kCdQueueWritePtr) - kCdReqBytes);
  return 0;
}

// Sleeps the calling task a frame at a time until the queue has drained.
uint32_t Cd_read_sync(module_instance* m) {
  fn_frame f(m);
  while (load_u32(m, kCdQueueWritePtr) != kCdQueue) Task_sleep(m, 1);
  return 0;
}

// The same wait (the copy the game loop and the stage and room loaders use).
uint32_t Cd_read_wait(module_instance* m) {
  fn_frame f(m);
  while (load_u32(m, kCdQueueWritePtr) != kCdQueue) Task_sleep(m, 1);
  return 0;
}

// 1 while requests are pending, else 0.
uint32_t Cd_read_sync2(module_instance* m) {
  fn_frame f(m);
  return load_u32(m, kCdQueueWritePtr) != kCdQueue ? 1 : 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(cd_queue,
    PORT_FN(0x8001CAAC, Cd_req_pop),
    PORT_FN(0x8001D414, Cd_req_xa),
    PORT_FN(0x8001D440, Cd_read_comb),
    PORT_FN(0x8001D468, Cd_req_read),
    PORT_FN(0x8001D494, func_8001D494),
    PORT_FN(0x8001D6D8, Cd_request_cmd7),
    PORT_FN(0x8001D7AC, Cd_req_seek_file),
    PORT_FN(0x8001D7E4, Cd_read_sync),
    PORT_FN(0x8001D838, Cd_read_sync2),
    PORT_FN(0x8001D888, Cd_read_wait))
