/*
 * Plays a CD drive for a test by answering the game's CD library calls with a small model of
 * reading state, position and stored sectors. Commands arrive through CdControl and CdControlB and
 * change that state at once, but completions and sector data come only from blank(), which
 * port_vblank_idle or the test runs. There a pending completion calls the game's sync callback
 * first, then each sector is buffered and announced to the ready callback, which can fetch it with
 * CdGetSector.
 */
#include "tests/support/scripted_cd.h"

#include <algorithm>
#include <stdexcept>

#include "port/core/runtime/module.h"

namespace port_test {
namespace {

// Guest addresses where run_callback puts the 8 result bytes; both lie above 0x801FFFFF, outside
// the console RAM that the overlay harness compares.
constexpr uint32_t kReadyResultArea = 0x80218000;
constexpr uint32_t kSyncResultArea = 0x80218008;
constexpr int kZeroPollLimit = 1000;
constexpr int32_t kLeadIn = 150;
constexpr size_t kHeaderBytes = 12;  // header and subheader of a 2340-byte sector
constexpr size_t kUserBytes = 2048;

// Two decimal digits per byte, for 0 to 99: 74 becomes 0x74.
uint8_t bcd(int32_t v) { return uint8_t((v / 10) << 4 | (v % 10)); }
int32_t unbcd(uint8_t b) { return (b >> 4) * 10 + (b & 15); }

// Bytes of the parameter each command reads.
size_t param_bytes(uint32_t code) {
  switch (code) {
    case 2: case 6: case 21: case 22: case 27: return 3;  // a location
    case 13: return 2;                                     // file, channel
    case 14: return 1;                                     // mode
    default: return 0;
  }
}

}  // namespace

// The answers capture this object, so it must outlive every call the test makes into them.
scripted_cd::scripted_cd(GameTest& test, module_instance* m) : m_(m) {
  test.answer_import("CdInit", [this](const import_call&) {
    ++inits;
    mode = 0;
    reading = pending = busy = false;
    return 1u;
  });
  test.answer_import("CdReset", [this](const import_call&) {
    ++resets;
    mode = 0;
    reading = pending = busy = false;
    return 1u;
  });
  test.answer_import("CdSync", [this](const import_call& c) -> uint32_t {
    if (busy) {
      // Only blank() clears the count and busy, so a routine that polls without idling would loop
      // forever; the throw breaks it out.
      if (++zero_polls >= kZeroPollLimit) {
        ADD_FAILURE() << "CdSync polled " << kZeroPollLimit << " times without a blank";
        throw std::runtime_error("CdSync polled without end");
      }
      return 0;
    }
    if (c.args[1]) port::store_u8(m_, c.args[1], status_byte());
    return 2;
  });
  test.answer_import("CdSyncCallback", [this](const import_call& c) {
    uint32_t previous = sync_callback;
    sync_callback = c.args[0];
    return previous;
  });
  test.answer_import("CdReadyCallback", [this](const import_call& c) {
    uint32_t previous = ready_callback;
    ready_callback = c.args[0];
    return previous;
  });
  test.answer_import("CdControl", [this](const import_call& c) { return control(c, false); });
  test.answer_import("CdControlB", [this](const import_call& c) { return control(c, true); });
  test.answer_import("CdGetSector", [this](const import_call& c) {
    // The count is in words and reading resumes where the last call stopped: 3 words take the 12
    // header bytes, then 512 words the 2048 user bytes. Past the end, zeros are stored.
    size_t want = size_t(c.args[1]) * 4;
    for (size_t i = 0; i < want; ++i) {
      uint8_t b = offset_ < buffer_.size() ? buffer_[offset_++] : 0;
      port::store_u8(m_, c.args[0] + uint32_t(i), b);
    }
    return 1u;
  });
  test.answer_import("CdMix", [this](const import_call& c) {
    std::vector<uint8_t> v(4);
    for (uint32_t i = 0; i < 4; ++i) v[i] = port::load_u8(m_, c.args[0] + i);
    mixes.push_back(v);
    return 1u;
  });
  test.answer_import("port_vblank_idle", [this](const import_call&) {
    ++idles;
    blank(sectors_per_idle);
    return 0u;
  });
}

std::vector<uint32_t> scripted_cd::codes() const {
  std::vector<uint32_t> out;
  for (const command& c : commands) out.push_back(c.code);
  return out;
}

void scripted_cd::put_data(int32_t first_sector, const std::vector<uint8_t>& bytes) {
  if (sectors_.empty()) first_ = first_sector;
  for (size_t at = 0; at < bytes.size(); at += kUserBytes) {
    std::vector<uint8_t> s(kUserBytes, 0);
    std::copy(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + kUserBytes), s.begin());
    // sectors_[0] holds sector first_. With first_ at 100, data put at 98 gives n = -2: two zero
    // sectors go in front, first_ becomes 98 and n 0. Gaps and a short last sector stay
    // zero-filled.
    int32_t n = first_sector + int32_t(at / kUserBytes) - first_;
    if (n < 0) {
      sectors_.insert(sectors_.begin(), size_t(-n), std::vector<uint8_t>(kUserBytes, 0));
      first_ += n;
      n = 0;
    }
    if (size_t(n) >= sectors_.size()) sectors_.resize(size_t(n) + 1, std::vector<uint8_t>(kUserBytes, 0));
    sectors_[size_t(n)] = s;
  }
}

uint8_t scripted_cd::status_byte() const { return uint8_t(0x02 | (reading ? 0x20 : 0)); }

uint32_t scripted_cd::control(const import_call& c, bool blocking) {
  uint32_t code = c.args[0] & 0xFF;
  command cmd{code, {}, blocking};
  if (c.args[1])
    for (uint32_t i = 0; i < param_bytes(code); ++i) cmd.param.push_back(port::load_u8(m_, c.args[1] + i));
  commands.push_back(cmd);
  // A refused command is already in the list, but changes no drive state.
  if (refuse_next > 0) {
    --refuse_next;
    return 0;
  }
  auto location = [&] {
    // BCD 00 02 16 gives 0 + 150 + 16 - 150 = sector 16.
    return unbcd(cmd.param[0]) * 4500 + unbcd(cmd.param[1]) * 75 + unbcd(cmd.param[2]) - kLeadIn;
  };
  bool completes_later = false;
  switch (code) {
    case 2:
      if (!cmd.param.empty()) target = location();
      break;
    case 6:
    case 27:
      if (!cmd.param.empty()) target = location();
      // Without a parameter the read starts at the target an earlier command set.
      position = target;
      reading = !stall_reads;
      break;
    case 9:
      reading = false;
      completes_later = true;
      break;
    case 13:
      if (!cmd.param.empty()) {
        filter_file = cmd.param[0];
        filter_channel = cmd.param[1];
      }
      break;
    case 14:
      if (!cmd.param.empty()) mode = cmd.param[0];
      break;
    case 21:
    case 22:
      if (!cmd.param.empty()) target = location();
      position = target;
      reading = false;
      completes_later = true;
      break;
    default:
      break;
  }
  pending = completes_later;
  // A blocking command leaves CdSync nothing to wait for, yet its sync callback still runs at the
  // next blank.
  busy = completes_later && !blocking;
  if (c.args[2]) {
    uint8_t result[8] = {status_byte()};
    if (code == 17) {  // the play position: bytes 5..7 the absolute BCD position
      // Sector 16 gives 166, stored as 00 02 16.
      int32_t at = position + kLeadIn;
      result[5] = bcd(at / 4500);
      result[6] = bcd(at / 75 % 60);
      result[7] = bcd(at % 75);
    }
    size_t n = code == 17 ? 8 : 1;
    for (size_t i = 0; i < n; ++i) port::store_u8(m_, c.args[2] + uint32_t(i), result[i]);
  }
  return 1;
}

void scripted_cd::run_callback(uint32_t routine, uint32_t area, int status) {
  uint8_t result[8] = {status_byte()};
  for (uint32_t i = 0; i < 8; ++i) port::store_u8(m_, area + i, result[i]);
  port_args args;
  args.w[0] = uint32_t(status) & 0xFF;
  args.w[1] = area;
  uint32_t r = 0;
  const uint32_t sp = m_->globals[0];
  if (!port::module_dispatch(m_, routine, &args, &r))
    ADD_FAILURE() << "no game function at the callback 0x" << std::hex << routine;
  EXPECT_EQ(m_->globals[0], sp) << "a CD callback moved the guest stack pointer";
}

void scripted_cd::blank(int sectors) {
  zero_polls = 0;
  if (pending) {
    // Cleared before the callback, so that a command it issues can set them again for the next
    // blank.
    pending = busy = false;
    if (sync_callback) run_callback(sync_callback, kSyncResultArea, sync_status);
  }
  // Tested again for each sector, so a callback that pauses stops delivery, and a read begun in
  // the sync callback delivers in this same blank.
  for (int i = 0; i < sectors && reading; ++i) {
    // Advanced before the callback, so a seek made there is kept.
    int32_t n = position++;
    std::vector<uint8_t> raw(kHeaderBytes + kUserBytes, 0);
    int32_t at = n + kLeadIn;
    raw[0] = bcd(at / 4500);
    raw[1] = bcd(at / 75 % 60);
    raw[2] = bcd(at % 75);
    raw[3] = 2;
    raw[6] = raw[10] = 0x08;  // data submode
    int32_t k = n - first_;
    // A sector that was never put still arrives, with its header and zero data.
    if (k >= 0 && size_t(k) < sectors_.size())
      std::copy(sectors_[size_t(k)].begin(), sectors_[size_t(k)].end(), raw.begin() + kHeaderBytes);
    if (alter) alter(n, raw);
    buffer_ = raw;
    offset_ = 0;
    ++sectors_delivered;
    if (ready_callback) run_callback(ready_callback, kReadyResultArea, ready_status);
  }
}

}  // namespace port_test
