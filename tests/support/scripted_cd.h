// A CD drive scripted for tests of the game's CD driver: it answers the CD
// library's imports of a GameTest, records every drive command, serves the
// data sectors a test puts on it, and runs the callbacks the game registered
// the way the host's adapters do (the 8 result bytes copied to 0x80218000
// for the ready callback and 0x80218008 for the sync callback, then the
// guest routine called with the status and that address).
//
// Time passes only in blank(): a pause or seek completes there (sync
// callback with status 2), and a reading drive delivers the sectors the test
// asks for. port_vblank_idle is one blank. CdSync(1) answers 0 while a
// command waits for its completion; a thousand such polls without an idle in
// between fail the test (and throw), since nothing else lets time pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace port_test {

class scripted_cd {
 public:
  scripted_cd(GameTest& test, module_instance* m);

  // One drive command as the game issued it.
  struct command {
    uint32_t code;
    std::vector<uint8_t> param;  // the bytes a command of that code reads (none without one)
    bool blocking;               // CdControlB
  };
  std::vector<command> commands;
  std::vector<uint32_t> codes() const;  // the command codes in order
  void forget_commands() { commands.clear(); }

  // The 2048 user bytes of data sectors from `first_sector` on (the last
  // one zero-padded); sectors nobody put read as zeros.
  void put_data(int32_t first_sector, const std::vector<uint8_t>& bytes);

  // One vertical blank: a pending completion first, then up to `sectors`
  // sectors while the drive reads (fewer when the game stops the read).
  void blank(int sectors = 0);
  // Sectors each port_vblank_idle delivers besides the completion.
  int sectors_per_idle = 0;

  // Drive state.
  uint8_t mode = 0;
  bool reading = false;
  int32_t target = 0;    // set by a location
  int32_t position = 0;  // next sector to read
  bool pending = false;  // a command completes at the next blank
  bool busy = false;     // CdSync(1) answers 0
  uint8_t filter_file = 0, filter_channel = 0;
  uint32_t sync_callback = 0, ready_callback = 0;  // guest routines
  std::vector<std::vector<uint8_t>> mixes;         // every CdMix record

  // Faults: the status the ready callback gets, changes to a sector before
  // it is delivered (raw bytes from the header on: 12 header bytes, then
  // the data), the status a completion reports, commands that are refused
  // this many times first, and reads that never start.
  int ready_status = 1;
  int sync_status = 2;
  std::function<void(int32_t sector, std::vector<uint8_t>& bytes)> alter;
  int refuse_next = 0;
  bool stall_reads = false;  // a read command leaves the drive idle

  int inits = 0, resets = 0, idles = 0, zero_polls = 0;
  int sectors_delivered = 0;

  uint8_t status_byte() const;

 private:
  uint32_t control(const import_call& c, bool blocking);
  void run_callback(uint32_t routine, uint32_t area, int status);

  module_instance* m_;
  std::vector<std::vector<uint8_t>> sectors_;
  int32_t first_ = 0;
  std::vector<uint8_t> buffer_;  // the last sector read, from its header on
  size_t offset_ = 0;
};

}  // namespace port_test
