/*
 * Encodes the state of two pads into the reply bytes a game reads from its own memory. pad_init
 * registers the receive buffers; on each call pad_poll_vblank snapshots both records under the
 * mutex, passes pad 1's copy through the optional filter, and lets deliver resolve each guest
 * address and encode the reply there. The started flag is only stored and returned here;
 * pad_poll_vblank does not test it.
 */
#include "port/devices/pads.h"

#include <cstring>
#include <mutex>

#include "port/core/base/log.h"
#include "port/core/runtime/guest_memory.h"

namespace {

constexpr uint8_t kReplyFill = 0xFF;
constexpr uint8_t kReplyLead = 0x00;
constexpr uint8_t kIdAnalog = 0x73;
constexpr uint8_t kIdDigital = 0x41;
constexpr uint32_t kButtonBytesEnd = 4;  // bytes 2-3: inverted buttons
constexpr uint32_t kStickBytesEnd = 8;   // bytes 4-7: right x, right y, left x, left y
constexpr uint32_t kMinBuffer = 2;

// One receive buffer as the game gave it.
struct receive_buffer {
  uint32_t address = 0;  // 0: none
  uint32_t length = 0;
  bool reported = false;  // the "outside guest memory" line was printed
};

pad_record g_records[2];
receive_buffer g_buffers[2];
int g_started = 0;
pad_services g_services;
// Guards g_records: the input poll stores whole records under it and the
// blank copies them under it.
std::mutex g_records_mutex;

void deliver(int pad, const pad_record& r) {
  receive_buffer& b = g_buffers[pad];
  if (b.address == 0 || b.length < kMinBuffer) return;
  uint8_t* host = guest_range_ptr(b.address, b.length);
  if (!host) {
    if (!b.reported) {
      b.reported = true;
      port_log("pad %d: receive buffer 0x%08X (%u bytes) does not lie in guest memory; "
               "not written",
               pad + 1, b.address, b.length);
    }
    return;
  }
  pad_write_reply(&r, host, b.length);
}

}  // namespace

void pad_record_reset(pad_record* r) {
  r->connected = 1;
  r->analog = 1;
  r->buttons = 0;
  r->left_x = r->left_y = r->right_x = r->right_y = kPadStickCentre;
  r->extra = 0;
}

void pad_init(uint32_t buf1, uint32_t len1, uint32_t buf2, uint32_t len2) {
  // A fresh receive_buffer also clears reported, so a bad range is logged again after each
  // pad_init.
  g_buffers[0] = receive_buffer{buf1, len1, false};
  g_buffers[1] = receive_buffer{buf2, len2, false};
  // Built locally and stored in one locked step, so a concurrent blank never sees pad 2 briefly
  // connected.
  pad_record fresh[2];
  pad_record_reset(&fresh[0]);
  pad_record_reset(&fresh[1]);
  fresh[1].connected = 0;
  pad_store_records(g_records, fresh);
}

void pad_set_started(int on) { g_started = on; }

int pads_started() { return g_started; }

void pad_write_reply(const pad_record* r, uint8_t* buffer, uint32_t length) {
  // Whatever is not overwritten below stays 0xFF: the whole reply of an absent pad, or a digital
  // pad's stick bytes.
  memset(buffer, kReplyFill, length);
  if (!r->connected || length < 2) return;
  buffer[0] = kReplyLead;
  buffer[1] = r->analog ? kIdAnalog : kIdDigital;
  if (length >= kButtonBytesEnd) {
    // Cross alone (0x4000) inverts to 0xBFFF, giving bytes 0xFF, 0xBF.
    uint16_t inverted = uint16_t(~r->buttons);
    buffer[2] = uint8_t(inverted & 0xFF);
    buffer[3] = uint8_t(inverted >> 8);
  }
  if (length >= kStickBytesEnd && r->analog) {
    buffer[4] = r->right_x;
    buffer[5] = r->right_y;
    buffer[6] = r->left_x;
    buffer[7] = r->left_y;
  }
}

void pad_poll_vblank() {
  pad_record copy[2];
  {
    // Released before the filter runs, so a filter that calls pad_store_records does not deadlock.
    std::lock_guard<std::mutex> lock(g_records_mutex);
    copy[0] = g_records[0];
    copy[1] = g_records[1];
  }
  if (g_services.mods_pad_filter) g_services.mods_pad_filter(&copy[0]);
  deliver(0, copy[0]);
  deliver(1, copy[1]);
}

pad_record* pad_live_records() { return g_records; }

void pad_store_records(pad_record* dst, const pad_record src[2]) {
  std::lock_guard<std::mutex> lock(g_records_mutex);
  dst[0] = src[0];
  dst[1] = src[1];
}

pad_services& pad_device_services() { return g_services; }

namespace port {

void pads_reset_for_tests() {
  // Unlike pad_record_reset, this leaves both pads disconnected and the sticks at 0, not 0x80.
  pad_record zero[2] = {};
  pad_store_records(g_records, zero);
  g_buffers[0] = g_buffers[1] = receive_buffer{};
  g_started = 0;
  g_services = pad_services{};
}

}  // namespace port
