// The CD drive model: the command interpreter, the library calls and the
// per-blank engine.
#include "port/devices/cd_drive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/console/vblank.h"
#include "port/core/runtime/guest_memory.h"
#include "port/devices/cd_audio.h"
#include "port/devices/cd_image.h"

namespace {

// Models a CD drive as one global state that library calls change at once and a per-blank tick
// moves on. A call checks its guest areas, holds blanks off and, for drive commands, goes through
// one shared interpreter, which updates the state, builds the result and either completes or
// leaves a completion pending. The tick delivers that completion first, then turns elapsed time
// into sectors. A sector being read goes to the ready callback or the XA decoder, and a sector
// being played goes to the CD-DA mixer. Callbacks run inside the tick and may issue commands
// themselves, so the tick settles its own state before calling them.
constexpr int kResultBytes = 8;
constexpr int kHeaderOffset = 12;  // minute, second, frame, mode, file, channel, submode, coding
constexpr int kFileByte = 16;
constexpr int kChannelByte = 17;
constexpr int kSubmodeByte = 18;
constexpr uint8_t kSubmodeAudio = 0x04;
constexpr int32_t kLeadIn = 150;  // sectors before absolute sector 0 (2 seconds)
constexpr int32_t kSectorsPerMinute = 4500;
constexpr int32_t kSectorsPerSecond = 75;
// Speed units per blank and per sector: 75 sectors a second at single speed,
// 150 at double, at 60 blanks a second.
constexpr int32_t kUnitsSingle = 75;
constexpr int32_t kUnitsDouble = 150;
constexpr int32_t kUnitsPerSector = 60;
// Guest areas the library calls use.
constexpr uint64_t kParamBytes = 4;
constexpr uint64_t kResultAreaBytes = 8;
constexpr uint64_t kVolumeBytes = 4;

const char kReadLogKey[] = "CD read";
constexpr int kReadLogLimit = 12;

// Everything the drive remembers between calls, changed under masked blanks or inside the tick.
// Assigning a fresh value is a full reset, so a new field needs a default here.
struct drive_state {
  uint8_t mode = 0;
  // Target is where the next play, read or seek starts; position is the sector under the head.
  // Setloc changes only the target, so a running read is not moved by it.
  int32_t target = 0;
  int32_t position = 0;
  bool reading = false, playing = false;
  uint8_t filter_file = 0, filter_channel = 0;
  // Time earned but not yet spent on sectors, carried from one blank to the next.
  int32_t speed_units = 0;
  uint8_t sector[kCdRawSectorBytes] = {};
  bool sector_ready = false;
  // Next byte of the sector buffer that cd_get_sector hands out; it only grows until the next
  // sector is read.
  uint32_t data_offset = 0;
  uint8_t last_header[kResultBytes] = {};
  uint32_t sectors_read = 0;
  uint8_t command_result[kResultBytes] = {};
  uint32_t sync_status = kCdComplete;
  uint8_t sync_result[kResultBytes] = {};
  // Set by slow commands and cleared by the next tick, which then calls the sync callback. It is
  // separate from sync_status because a blocking command reports complete at once yet still owes
  // the callback.
  bool completion_pending = false;
  cd_callback sync_callback = nullptr;
  cd_callback ready_callback = nullptr;
};
drive_state g;
// The sector being played (CD-DA); the data sector buffer stays as it was.
uint8_t g_play_sector[kCdRawSectorBytes];

// Holds blank delivery off while a call changes the drive state.
struct masked_scope {
  // Keeps the earlier mask state, so leaving a scope nested in an already masked caller does not
  // unmask it.
  int previous = vblank_mask_interrupts();
  ~masked_scope() { vblank_restore_interrupts(previous); }
};

// A pointer handed in by the import dispatcher lies in guest memory at its
// first byte; the whole area the call uses must too. Pointers outside the
// guest memory are the host's own buffers.
void check_area(const void* p, uint64_t bytes, const char* call) {
  if (!p || bytes == 0) return;
  uint32_t address = guest_addr_of_ptr(p);
  if (address == 0) return;
  // The 64-bit size is compared first because the cast below would cut it: a request of 0x40000004
  // words is 0x100000010 bytes and would pass as 16.
  if (bytes <= guest_memory_size() && guest_range_ptr(address, uint32_t(bytes))) return;
  fprintf(stderr, "%s: MIPS area 0x%08X (%llu bytes) outside guest memory\n", call, address,
          static_cast<unsigned long long>(bytes));
  fflush(stderr);
  abort();
}

uint8_t status_byte() {
  return uint8_t(kCdStatMotor | (g.reading ? kCdStatRead : 0) | (g.playing ? kCdStatPlay : 0));
}

int32_t from_bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0xF); }
// Keeps the last two decimal digits: 59 gives 0x59 and 123 gives 0x23.
uint8_t to_bcd(int64_t v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

int32_t location_of(const uint8_t* param) {
  // BCD 00:02:00 gives 2 x 75 - 150 = sector 0; an earlier time gives a negative sector.
  return from_bcd(param[0]) * kSectorsPerMinute + from_bcd(param[1]) * kSectorsPerSecond +
         from_bcd(param[2]) - kLeadIn;
}

// Minute, second, frame (BCD) of a sector count.
void put_msf(uint8_t* out, int64_t sectors) {
  if (sectors < 0) sectors = 0;
  out[0] = to_bcd(sectors / kSectorsPerMinute);
  out[1] = to_bcd(sectors / kSectorsPerSecond % 60);
  out[2] = to_bcd(sectors % kSectorsPerSecond);
}

// Play position: track, index, the distance from the track's INDEX 01 and
// the absolute time.
void play_position(uint8_t* r) {
  const cd_track* tracks = cd_tracks();
  int count = cd_track_count();
  // These defaults stand when the head is outside the track table: track 1, index 1, distance
  // zero.
  r[0] = r[1] = 1;
  r[2] = r[3] = r[4] = 0;
  for (int i = 0; i < count; ++i) {
    const cd_track& t = tracks[i];
    if (g.position < t.start || int64_t(g.position) >= int64_t(t.start) + t.length) continue;
    // Before INDEX 01 the distance is negative, which is reported as index 0 with the time still
    // to go. With start 1000 and index1 150, position 1100 gives index 0 and 50 frames, and
    // position 1200 gives index 1 and 50 frames.
    int64_t distance = int64_t(g.position) - (int64_t(t.start) + t.index1);
    r[0] = to_bcd(i + 1);
    r[1] = distance < 0 ? 0 : 1;
    put_msf(r + 2, distance < 0 ? -distance : distance);
    break;
  }
  put_msf(r + 5, int64_t(g.position) + kLeadIn);
}

// One sector under the head while reading.
void read_one_sector() {
  // An unreadable or short sector becomes zeros and is still delivered as data, so a game waiting
  // for the callback is not left hanging.
  bool failed = cd_read_raw(g.position, g.sector) != kCdRawSectorBytes;
  if (failed) memset(g.sector, 0, sizeof g.sector);
  memcpy(g.last_header, g.sector + kHeaderOffset, kResultBytes);
  g.sector_ready = true;
  // The head moves before the callback runs: a seek or read issued there sets a new position,
  // which a later increment would push one sector too far.
  ++g.position;
  g.data_offset = (g.mode & kCdModeWhole) ? kHeaderOffset : kCdDataOffset;
  ++g.sectors_read;

  // Audio sectors leave the data path only in realtime mode; without that bit they reach the ready
  // callback like other sectors.
  bool data = !(g.mode & kCdModeRealtime) || !(g.sector[kSubmodeByte] & kSubmodeAudio) || failed;
  if (data) {
    if (g.ready_callback) {
      uint8_t result[kResultBytes] = {status_byte()};
      g.ready_callback(kCdDataReady, result);
    }
    return;
  }
  // With the filter on, an audio sector of another file or channel is dropped without a callback,
  // so interleaved streams do not mix.
  if ((g.mode & kCdModeFilter) &&
      (g.sector[kFileByte] != g.filter_file || g.sector[kChannelByte] != g.filter_channel))
    return;
  xa_decode_sector(g.sector);
}

void play_one_sector() {
  if (cd_read_raw(g.position, g_play_sector) == kCdRawSectorBytes) cd_mix_cdda(g_play_sector);
  // The head moves on even when the read fails, so playing past the disc adds no sound but does
  // not stop.
  ++g.position;
}

// Stops the drive and clears mode and completion, but keeps target, position, filter, callbacks
// and the sector buffer; cd_reset_state clears those too.
void drive_reset() {
  masked_scope masked;
  g.reading = g.playing = false;
  g.mode = 0;
  g.command_result[0] = kCdStatMotor;
  g.sync_result[0] = kCdStatMotor;
  g.sync_status = kCdComplete;
  g.completion_pending = false;
}

}  // namespace

// Works in two passes: the first switch changes the state, the second builds the result, so the
// status byte already shows the new state. ReadN, for example, returns 0x22, motor plus read.
// Blanks must be masked by the caller or by the tick.
void cd_command(uint8_t command, const uint8_t* param, uint8_t* result, int blocking) {
  bool at_once = true;
  switch (command) {
    case kCdlSetloc:
      if (param) g.target = location_of(param);
      break;
    case kCdlPlay:
      // A nonzero first byte is a BCD track number, so 0x12 plays track 12 from its INDEX 01.
      // Zero, or a track not on the disc, leaves the target alone and play starts there.
      if (param && param[0]) {
        int32_t t = from_bcd(param[0]);
        if (t >= 1 && t <= cd_track_count())
          g.target = cd_tracks()[t - 1].start + cd_tracks()[t - 1].index1;
      }
      g.position = g.target;
      g.playing = true;
      g.reading = false;
      break;
    case kCdlReadN:
    case kCdlReadS:
      if (param) g.target = location_of(param);
      g.position = g.target;
      // A new read may land in another stream, and the carried ADPCM histories would distort its
      // first samples.
      xa_reset();
      g.reading = true;
      g.playing = false;
      // Until the first new sector arrives, cd_get_sector gives zeros rather than data from the
      // previous read.
      g.sector_ready = false;
      g.speed_units = 0;
      port_log_limited(kReadLogKey, kReadLogLimit, "CD: %s from sector %d (%s bytes%s)",
                       command == kCdlReadN ? "ReadN" : "ReadS", g.position,
                       (g.mode & kCdModeWhole) ? "2340" : "2048",
                       (g.mode & kCdModeRealtime) ? ", XA" : "");
      break;
    case kCdlStandby:
    case kCdlStop:
    case kCdlPause:
      g.reading = g.playing = false;
      at_once = false;
      break;
    case kCdlInit:
    case kCdlReset:
      g.reading = g.playing = false;
      g.mode = 0;
      at_once = false;
      break;
    case kCdlSetfilter:
      if (param) {
        g.filter_file = param[0];
        g.filter_channel = param[1];
      }
      break;
    case kCdlSetmode:
      if (param) g.mode = param[0];
      break;
    case kCdlSeekL:
    case kCdlSeekP:
      if (param) g.target = location_of(param);
      g.position = g.target;
      g.reading = g.playing = false;
      at_once = false;
      break;
    case kCdlGetID:
    case kCdlReadToc:
      at_once = false;
      break;
    default:
      break;
  }

  uint8_t* r = g.command_result;
  memset(r, 0, kResultBytes);
  r[0] = status_byte();
  bool whole = true;
  switch (command) {
    case kCdlGetlocL:
      memcpy(r, g.last_header, kResultBytes);
      break;
    case kCdlGetlocP:
      play_position(r);
      break;
    case kCdlGetTN:
      r[1] = 1;
      r[2] = to_bcd(cd_track_count());
      break;
    case kCdlGetID: {
      const uint8_t id[kResultBytes] = {r[0], 0x00, 0x20, 0x00, 'S', 'C', 'E', 'A'};
      memcpy(r, id, kResultBytes);
      break;
    }
    default:
      whole = false;
      break;
  }
  // Only the commands with a full answer write 8 bytes; for the others the caller's bytes after
  // the first stay untouched.
  if (result) memcpy(result, r, whole ? kResultBytes : 1);

  if (at_once) {
    // A completion still pending from an earlier command is dropped.
    g.sync_status = kCdComplete;
    g.completion_pending = false;
  } else {
    memset(g.sync_result, 0, kResultBytes);
    // The status is taken now, so the callback reports the drive as this command left it, whatever
    // happens before the next blank.
    g.sync_result[0] = status_byte();
    g.sync_status = blocking ? kCdComplete : kCdNotComplete;
    g.completion_pending = true;
  }
}

uint32_t cd_init() {
  drive_reset();
  if (!cd_has_disc()) port_log("CdInit: no disc image (pass --disc DIR or FILE.cue)");
  return 1;
}

uint32_t cd_reset(uint32_t) {
  drive_reset();
  return 1;
}

uint32_t cd_control(uint32_t command, uint8_t* param, uint8_t* result) {
  check_area(param, kParamBytes, "CdControl");
  check_area(result, kResultAreaBytes, "CdControl");
  masked_scope masked;
  cd_command(uint8_t(command & 0xFF), param, result, 0);
  return 1;
}

uint32_t cd_control_b(uint32_t command, uint8_t* param, uint8_t* result) {
  check_area(param, kParamBytes, "CdControlB");
  check_area(result, kResultAreaBytes, "CdControlB");
  masked_scope masked;
  cd_command(uint8_t(command & 0xFF), param, result, 1);
  return 1;
}

uint32_t cd_control_f(uint32_t command, uint8_t* param) {
  check_area(param, kParamBytes, "CdControlF");
  masked_scope masked;
  cd_command(uint8_t(command & 0xFF), param, nullptr, 0);
  return 1;
}

// Mode 0 waits for completion; other modes report the current status and return.
uint32_t cd_sync(uint32_t mode, uint8_t* result) {
  check_area(result, kResultAreaBytes, "CdSync");
  uint32_t status;
  for (;;) {
    int was_masked = vblank_mask_interrupts();
    status = g.sync_status;
    // A wait that no blank can end counts as complete at once: interrupts
    // masked, a call from inside a blank's own work (a CD callback), or a
    // clock that delivers no blanks.
    if (mode == 0 && status != kCdComplete &&
        (was_masked || vblank_in_delivery() || !vblank_started())) {
      g.sync_status = status = kCdComplete;
    }
    if (result) result[0] = status_byte();
    // Restored before the wait below, since a blank that is held off could not end it.
    vblank_restore_interrupts(was_masked);
    if (mode != 0 || status == kCdComplete) break;
    vblank_cd_wait();
  }
  return status;
}

cd_callback cd_sync_callback(cd_callback fn) {
  masked_scope masked;
  cd_callback previous = g.sync_callback;
  g.sync_callback = fn;
  return previous;
}

cd_callback cd_ready_callback(cd_callback fn) {
  masked_scope masked;
  cd_callback previous = g.ready_callback;
  g.ready_callback = fn;
  return previous;
}

uint32_t cd_get_sector(void* dst, uint32_t words) {
  uint64_t bytes = uint64_t(words) * 4;
  check_area(dst, bytes, "CdGetSector");
  masked_scope masked;
  // Successive calls continue through the sector and the part past its end is zeroed. In whole
  // mode 2340 bytes are available, so a first request for 600 words copies 2340 bytes and clears
  // 60.
  uint64_t available = g.sector_ready ? kCdRawSectorBytes - g.data_offset : 0;
  uint64_t n = bytes < available ? bytes : available;
  uint8_t* out = static_cast<uint8_t*>(dst);
  if (n) memcpy(out, g.sector + g.data_offset, size_t(n));
  g.data_offset += uint32_t(n);
  if (bytes > n) memset(out + n, 0, size_t(bytes - n));
  return 1;
}

uint32_t cd_mix(uint8_t* volumes) {
  check_area(volumes, kVolumeBytes, "CdMix");
  masked_scope masked;
  if (volumes) cd_audio_set_volumes(volumes);
  return 1;
}

uint32_t cd_ready(uint32_t, uint8_t* result) {
  check_area(result, kResultAreaBytes, "CdReady");
  if (result) result[0] = status_byte();
  // Taking data does not clear this flag; a new read command or cd_reset_state does.
  return g.sector_ready ? 1 : 0;
}

uint32_t cd_sectors_read() { return g.sectors_read; }

void cd_reset_state() {
  g = drive_state{};
  // The volumes and the XA decoder keep their state outside the drive's structure, so they are
  // reset separately.
  cd_audio_reset_volumes();
  xa_reset();
}

void cd_vblank_tick() {
  if (g.completion_pending) {
    // Cleared before the callback, so that a slow command issued inside it can set a new pending
    // completion that survives until the next blank.
    g.completion_pending = false;
    g.sync_status = kCdComplete;
    if (g.sync_callback) {
      uint8_t result[kResultBytes];
      // The callback gets a copy because a command it issues may overwrite the stored result.
      memcpy(result, g.sync_result, kResultBytes);
      g.sync_callback(int(kCdComplete), result);
    }
  }
  if (!g.reading && !g.playing) return;
  // Single speed adds 75 units against 60 per sector: blanks one to three read one sector each and
  // leave 15, 30 and 45, and the fourth reaches 120 and reads two. That makes 5 sectors in 4
  // blanks, or 75 a second.
  g.speed_units += (g.mode & kCdModeDouble) ? kUnitsDouble : kUnitsSingle;
  // The state is tested again for each sector because a ready callback may pause the drive or
  // switch it between reading and playing.
  while (g.speed_units >= kUnitsPerSector && (g.reading || g.playing)) {
    g.speed_units -= kUnitsPerSector;
    if (g.playing)
      play_one_sector();
    else
      read_one_sector();
  }
}
