// The game-paced vertical-blank clock: blanks are delivered when the game
// waits for one, each held back to its 1/60 s slot; a watchdog thread
// delivers one only when the game has not waited for a long time.
#include "port/core/console/vblank.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "port/core/base/log.h"
#include "port/core/base/planned_stop.h"
#include "port/core/base/run_options.h"

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// The slot of one blank, 16,666,666 ns (integer division).
constexpr int64_t kBlankSlotNs = kNsPerSecond / port::kRefreshRate;
// A run later than this gives up catching up and paces from a new base.
constexpr int64_t kMaxLateNs = 250'000'000;
// Sleep between attempts while delivery is refused.
constexpr int64_t kRefusedRetryNs = 200'000;
constexpr int64_t kWatchdogPeriodNs = kNsPerSecond;
// Checks in a row without a new blank before the watchdog delivers one.
constexpr int kWatchdogSilentChecks = 5;
constexpr int kWatchdogLogLimit = 5;
const char kWatchdogKey[] = "watchdog";
// A polling loop gets one blank per this many polls.
constexpr uint32_t kBusyPollsPerBlank = 35000;
constexpr char kLimitReason[] = "vblank limit reached";

// Held for the whole of every delivery and for the watchdog's checks.
std::mutex g_mutex;

std::atomic<uint32_t> g_count{0};
std::atomic<bool> g_started{false};
std::atomic<bool> g_running{false};
std::atomic<void (*)()> g_callback{nullptr};
// Every stop ends the watchdog of the clock it stopped, even when the clock
// starts again before that thread wakes: a watchdog serves one generation.
std::atomic<uint64_t> g_generation{0};
std::atomic<int64_t> g_period_ns{kWatchdogPeriodNs};
// The game's interrupts-masked flag. Only masks outside a delivery change
// it: a delivery's own work (its guest handler) masks a flag of its own.
std::atomic<int> g_masked{0};
// Set under g_mutex while a delivery or a watchdog check is in flight, so
// that a mask from another thread can tell whether it has to wait. Masking
// sets g_masked before it reads this, and a delivery sets this before it
// reads g_masked: one of the two always sees the other.
std::atomic<bool> g_in_flight{false};
// Calls out of interpreted runs in progress: the watchdog delivers nothing
// while one is (the same handshake with g_in_flight as the mask's).
std::atomic<int> g_watchdog_held{0};

// Watchdog state, under g_mutex.
uint32_t g_last_seen = 0;
int g_silent_checks = 0;

// Pacing and the busy-poll counter belong to the game thread (the watchdog
// never paces).
int64_t g_pace_base = 0;
int64_t g_paced = 0;  // 0: no base yet
uint32_t g_busy_polls = 0;

vblank_services g_services;

int64_t real_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
void real_sleep_ns(int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }

std::atomic<int64_t (*)()> g_now_ns{real_now_ns};
std::atomic<void (*)(int64_t)> g_sleep_ns{real_sleep_ns};
// The watchdog's period in place of one second (0: one second).
std::atomic<int64_t> g_period_override_ns{0};

// The watchdog thread. It waits out its period on g_wake, which a stop
// signals, so a stop can join it at once. The object is never destroyed: a
// stop from inside a delivery cannot join, and the process may end with the
// thread still winding down.
std::mutex g_thread_mutex;  // guards the thread object
std::thread& watchdog_thread() {
  static std::thread* thread = new std::thread();
  return *thread;
}
std::mutex g_wake_mutex;
std::condition_variable g_wake;

// Set while this thread runs a delivery: a wait from inside it (a callback
// that waits for a blank) must not deliver again.
thread_local bool t_delivering = false;
// The masked flag of this thread's delivery: what its handlers' critical
// sections and interpreter runs set and restore. Every delivery starts
// unmasked, as the game's flag is when a delivery begins.
thread_local int t_delivery_masked = 0;
thread_local bool t_watchdog = false;
std::atomic<bool> g_reentry_logged{false};

struct delivering_scope {
  delivering_scope() {
    t_delivering = true;
    t_delivery_masked = 0;
  }
  ~delivering_scope() { t_delivering = false; }
};

// Marks a delivery or watchdog check in flight; g_mutex is held. Clears the
// mark however the scope ends.
struct in_flight_scope {
  in_flight_scope() { g_in_flight.store(true); }
  ~in_flight_scope() { g_in_flight.store(false); }
};

void refuse_reentry() {
  if (!g_reentry_logged.exchange(true))
    port_log("game-paced clock: a wait for a vertical blank inside a blank's own work; "
             "refused");
}

// The work of one blank; g_mutex is held.
void deliver_locked() {
  delivering_scope scope;
  uint32_t count = g_count.fetch_add(1) + 1;
  uint32_t limit = port::options().vblank_limit;
  if (limit != 0 && count >= limit) {
    if (port::options().vblank_limit_asked) port_stop_without_box(1, kLimitReason);
    port_stop(1, kLimitReason);
  }
  const vblank_services& s = g_services;
  if (s.pad_poll_vblank && (!s.pads_started || s.pads_started())) s.pad_poll_vblank();
  if (s.cd_vblank_tick) s.cd_vblank_tick();
  if (void (*callback)() = g_callback.load()) callback();
  if (s.audio_mix_vblank) s.audio_mix_vblank();
}

// Holds the game thread back until this blank's slot of real time.
void pace() {
  int64_t now = g_now_ns.load()();
  if (g_paced == 0) g_pace_base = now;
  ++g_paced;
  int64_t remaining = g_paced * kBlankSlotNs - (now - g_pace_base);
  if (remaining < -kMaxLateNs) {
    g_pace_base = now;
    g_paced = 1;
  } else if (remaining > 0) {
    g_sleep_ns.load()(remaining);
  }
}

void watchdog_check(uint64_t generation) {
  if (t_delivering || !g_running.load() || g_masked.load() || g_watchdog_held.load()) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  in_flight_scope flight;
  // Again, now that the check is marked in flight: a mask or a stop may
  // have come in meanwhile, and a mask from now on waits for this check.
  if (!g_running.load() || g_masked.load() || g_watchdog_held.load() || !g_started.load() ||
      g_generation.load() != generation)
    return;
  uint32_t count = g_count.load();
  if (count != g_last_seen) {
    g_last_seen = count;
    g_silent_checks = 0;
    return;
  }
  if (++g_silent_checks < kWatchdogSilentChecks) return;
  g_silent_checks = 0;
  port_log_limited(kWatchdogKey, kWatchdogLogLimit,
                   "game-paced clock: no wait for a vertical blank in %d s (at blank %u, pc "
                   "0x%lx); delivering one, so this run is not reproducible",
                   kWatchdogSilentChecks, count, 0ul);
  g_last_seen = count + 1;
  deliver_locked();
}

bool watchdog_ended(uint64_t generation) {
  return !g_running.load() || g_generation.load() != generation;
}

// Watchdog threads whose loop has not ended yet (test support).
std::atomic<int> g_watchdogs_alive{0};

void watchdog_loop(uint64_t generation);

void watchdog_main(uint64_t generation) {
  t_watchdog = true;
  watchdog_loop(generation);
  g_watchdogs_alive.fetch_sub(1);
}

void watchdog_loop(uint64_t generation) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g_wake_mutex);
      g_wake.wait_for(lock, std::chrono::nanoseconds(g_period_ns.load()),
                      [generation] { return watchdog_ended(generation); });
    }
    if (watchdog_ended(generation)) return;
    watchdog_check(generation);
  }
}

// Wakes a watchdog waiting out its period (after a stop).
void wake_watchdog() {
  { std::lock_guard<std::mutex> lock(g_wake_mutex); }
  g_wake.notify_all();
}

// Waits for an ended watchdog thread. Not from the watchdog itself, nor from
// inside a delivery: the watchdog may be waiting for the clock mutex that
// delivery holds. Those leave the thread to end on its own; the next start,
// stop or reset from outside a delivery joins it.
void join_watchdog() {
  if (t_delivering || t_watchdog) return;
  std::lock_guard<std::mutex> lock(g_thread_mutex);
  std::thread& thread = watchdog_thread();
  if (thread.joinable()) thread.join();
}

}  // namespace

void vblank_clock_start(void (*callback)()) {
  g_callback = callback;
  g_started = true;
  int64_t period = g_period_override_ns.load();
  g_period_ns = period > 0 ? period : kWatchdogPeriodNs;
  if (g_running.load()) return;
  // The watchdog of an earlier stop has been told to end: wait for it, or,
  // where that cannot be waited for, let it end on its own.
  join_watchdog();
  std::lock_guard<std::mutex> lock(g_thread_mutex);
  if (g_running.exchange(true)) return;
  uint64_t generation = g_generation.fetch_add(1) + 1;
  std::thread& thread = watchdog_thread();
  if (thread.joinable()) thread.detach();
  g_watchdogs_alive.fetch_add(1);
  thread = std::thread(watchdog_main, generation);
}

void vblank_clock_stop() {
  vblank_clock_stop_at_exit();
  join_watchdog();
}

// Takes no lock: the stop report calls it from inside a delivery, from the
// watchdog thread itself, and while the watchdog's own blank may be waiting
// for that report to end the process.
void vblank_clock_stop_at_exit() {
  g_running = false;
  g_generation.fetch_add(1);
  g_callback = nullptr;
  g_started = false;
  wake_watchdog();
}

void vblank_clock_reset() {
  vblank_clock_stop();
  g_count = 0;
  {
    std::unique_lock<std::mutex> lock(g_mutex, std::defer_lock);
    if (!t_delivering) lock.lock();
    g_last_seen = 0;
    g_silent_checks = 0;
  }
  if (g_services.frame_count_reset) g_services.frame_count_reset();
  if (g_services.display_enable_clear) g_services.display_enable_clear();
}

uint32_t vblank_count() { return g_count.load(); }

int vblank_mask_interrupts() {
  // Inside a delivery (the guest handler of a blank, on whichever thread
  // delivers it) masking is the delivery's own business: the game's flag
  // is left as the game set it.
  if (t_delivering) {
    int previous = t_delivery_masked;
    t_delivery_masked = 1;
    return previous;
  }
  int previous = g_masked.exchange(1);
  // A delivery that another thread (the watchdog) has in flight finishes
  // before masking returns, whatever the flag said before: later ones see
  // the flag and refuse.
  if (g_in_flight.load()) std::lock_guard<std::mutex> lock(g_mutex);
  return previous;
}

int vblank_open_to_waits() {
  if (t_delivering) return t_delivery_masked;
  g_watchdog_held.fetch_add(1);
  // A watchdog check in flight finishes first; later ones see the hold.
  if (g_in_flight.load()) std::lock_guard<std::mutex> lock(g_mutex);
  return g_masked.exchange(0);
}

void vblank_close_to_waits(int masked) {
  if (t_delivering) return;
  g_masked = masked ? 1 : 0;
  g_watchdog_held.fetch_sub(1);
}

void vblank_restore_interrupts(int masked) {
  if (t_delivering) {
    t_delivery_masked = masked ? 1 : 0;
    return;
  }
  g_masked = masked ? 1 : 0;
}

int vblank_deliver() {
  if (t_delivering) {
    refuse_reentry();
    return 0;
  }
  if (g_masked.load() || !g_started.load()) return 0;
  if (port::options().realtime_pacing) pace();
  std::lock_guard<std::mutex> lock(g_mutex);
  in_flight_scope flight;
  if (g_masked.load() || !g_started.load()) return 0;
  deliver_locked();
  return 1;
}

int32_t vblank_wait(uint32_t target) {
  if (t_delivering) {
    refuse_reentry();
    return int32_t(g_count.load() - target);
  }
  if (g_services.wav_drain) g_services.wav_drain();
  while (int32_t(g_count.load() - target) <= 0) {
    if (!vblank_deliver()) g_sleep_ns.load()(kRefusedRetryNs);
  }
  return int32_t(g_count.load() - target);
}

void vblank_cd_wait() {
  if (!vblank_deliver() && !t_delivering) g_sleep_ns.load()(kRefusedRetryNs);
}

void vblank_idle() { vblank_deliver(); }

void vblank_busy_poll() {
  if (++g_busy_polls < kBusyPollsPerBlank) return;
  g_busy_polls = 0;
  vblank_deliver();
}

void vblank_watchdog_check() { watchdog_check(g_generation.load()); }

bool vblank_on_watchdog_thread() { return t_watchdog; }

vblank_services& vblank_device_services() { return g_services; }

void vblank_set_timing(const vblank_timing& timing) {
  g_now_ns = timing.now_ns ? timing.now_ns : real_now_ns;
  g_sleep_ns = timing.sleep_ns ? timing.sleep_ns : real_sleep_ns;
  g_period_override_ns = timing.watchdog_period_ns;
  if (timing.watchdog_period_ns > 0) g_period_ns = timing.watchdog_period_ns;
}

void vblank_reset_for_tests() {
  vblank_clock_reset();
  g_masked = 0;
  g_watchdog_held = 0;
  g_pace_base = 0;
  g_paced = 0;
  g_busy_polls = 0;
  g_services = {};
  vblank_set_timing({});
  g_reentry_logged = false;
}

int vblank_watchdogs_alive_for_tests() { return g_watchdogs_alive.load(); }

bool vblank_interrupts_masked() { return g_masked.load() != 0; }
bool vblank_in_delivery() { return t_delivering; }
bool vblank_started() { return g_started.load(); }
