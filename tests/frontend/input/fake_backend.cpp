/*
 * Scripts the window system for input polling: tests queue events and set pads and keys in a
 * fake_world, and the polling code reads them back through the function table kFake. Events, opens
 * and key state go through g_world, which has to be set first, while a gamepad handle is simply a
 * pointer to a fake_pad in the world's map.
 */
#include "tests/frontend/input/fake_backend.h"

namespace input_test {

fake_world* g_world = nullptr;

namespace {

fake_pad* pad_of(input_gamepad* g) { return reinterpret_cast<fake_pad*>(g); }

int poll_event(input_event* out) {
  if (g_world->events.empty()) return 0;
  *out = g_world->events.front();
  g_world->events.pop_front();
  return 1;
}

// The handle points into the map, so it holds while other pads are plugged but not once the world
// is replaced. Only a successful open is counted.
input_gamepad* gamepad_open(int32_t device) {
  auto it = g_world->pads.find(device);
  if (it == g_world->pads.end() || it->second.refuses) return nullptr;
  ++g_world->opens;
  it->second.open = true;
  return reinterpret_cast<input_gamepad*>(&it->second);
}

void gamepad_close(input_gamepad* g) {
  ++g_world->closes;
  pad_of(g)->open = false;
}

int32_t gamepad_id(input_gamepad* g) { return pad_of(g)->id; }
const char* gamepad_name(input_gamepad* g) { return pad_of(g)->name; }
uint16_t gamepad_vendor(input_gamepad* g) { return pad_of(g)->vendor; }
int gamepad_button(input_gamepad* g, int b) { return b >= 0 && b < 32 ? pad_of(g)->buttons[b] : 0; }
int gamepad_axis(input_gamepad* g, int a) { return a >= 0 && a < 6 ? pad_of(g)->axes[a] : 0; }
int gamepad_raw_button(input_gamepad* g, int b) { return b >= 0 && b < 32 ? pad_of(g)->raw[b] : 0; }
const uint8_t* keyboard_state(int* count) {
  *count = 512;
  return g_world->keys;
}

// The button, axis and raw button functions share one signature, so swapping them here would still
// compile.
const input_backend kFake = {poll_event,   gamepad_open,   gamepad_close, gamepad_id,
                             gamepad_name, gamepad_vendor, gamepad_button, gamepad_axis,
                             gamepad_raw_button, keyboard_state};

}  // namespace

const input_backend& fake_backend() { return kFake; }

fake_pad& fake_world::plug(int32_t id, const char* name, uint16_t vendor) {
  // An id plugged before keeps its buttons and axes; no event is queued.
  fake_pad& p = pads[id];
  p.id = id;
  p.name = name;
  p.vendor = vendor;
  return p;
}

void fake_world::add_event(int32_t id) {
  input_event e;
  e.kind = input_event_kind::gamepad_added;
  e.device = id;
  events.push_back(e);
}

void fake_world::remove_event(int32_t id) {
  input_event e;
  e.kind = input_event_kind::gamepad_removed;
  e.device = id;
  events.push_back(e);
}

// Leaves keys untouched, so the event alone acts as a tap already released by poll time.
void fake_world::key_down(int scancode, bool repeat) {
  input_event e;
  e.kind = input_event_kind::key_down;
  e.scancode = scancode;
  e.repeat = repeat;
  events.push_back(e);
}

void fake_world::quit() {
  input_event e;
  e.kind = input_event_kind::quit;
  events.push_back(e);
}

}  // namespace input_test
