// Every special weapon in the game loop: a modded run (`--mods
// weapon_switch,unlock_all`) continues a save in a stage's tour room, and
// for each weapon in turn the pause menu, the mod panel's weapon-switch
// page and Cross equip it; unpausing loads its module file into the weapon
// slot, where the program selects its compiled module ("running compiled
// q5_shlNN overlay"); R2 (slot A's fire button) fires it, pressed once or
// held as the weapon wants, and its shot works run through their states as
// the weapon's own routines step them, drawn in the weapon's colour (or,
// for the drill and the vacuum, drawing nothing of their own) until they
// end, with the bursts they leave. A shot's end leaves the shot state free,
// so the next weapon is equipped in the same run.
//
// The game's random draws are not reset between runs, so no check rests on
// one: where a weapon scatters its shots (the rapid shot, the spread shot,
// the homing shot), the checks hold for every draw.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "port/devices/pads.h"
#include "tests/e2e/hub_player.h"
#include "tests/e2e/overlay_watch.h"
#include "tests/e2e/weapon_switch.h"
#include "tests/support/synthetic_disc/synthetic_save.h"
#include "tests/support/synthetic_disc/synthetic_stage0e.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

namespace e2e {
namespace weapons_test {

namespace {

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlayerBytes = 1524;
constexpr uint32_t kMenuScreen = 0x800A38F0;
constexpr uint32_t kLoadedWeaponFile = 0x800C1B84;
constexpr uint32_t kShots = 0x800BFB20;  // 16 works of 268 bytes
constexpr uint32_t kShotBytes = 268, kShotCount = 16;
constexpr uint32_t kFx = 0x800A3B40;  // 64 works of 72 bytes
constexpr uint32_t kFxBytes = 72, kFxCount = 64;
constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kGrenadeWord = 0x800D9600;

// Player fields: the weapon in use, the shot state, the weapons' records
// (+6 the energy).
constexpr uint32_t kInUse = 368, kShotState = 372, kWeaponRecs = 1268;
int16_t energy_in(const std::vector<uint8_t>& player, uint32_t w) {
  const uint32_t at = kWeaponRecs + 8 * w + 6;
  return int16_t(player[at] | player[at + 1] << 8);
}

// What one frame of a weapon's stretch showed: the shot pool, the
// 72-byte pool and the player's work as they stood at the frame's end, and
// where the weapon's colours lay on the screen.
struct area {
  int count = 0, x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
  int mid_x() const { return (x0 + x1) / 2; }
  int mid_y() const { return (y0 + y1) / 2; }
};
struct frame_seen {
  std::vector<uint8_t> shots, fx, player;
  area shot_pixels, burst_pixels;
  int changed = 0;  // pixels that differ from the picture before the weapon fired
  int reddened = 0;  // of those, pixels whose red alone rose by 16 (of 31)
  uint32_t grenade_word = 0;  // the grenade module's word 0x800D9600
};

// A work of a pool in one frame's copy.
struct work {
  const uint8_t* b;
  uint32_t u8(uint32_t at) const { return b[at]; }
  int32_t s8(uint32_t at) const { return int8_t(b[at]); }
  uint32_t u16(uint32_t at) const { return uint32_t(b[at] | b[at + 1] << 8); }
  int32_t s16(uint32_t at) const { return int16_t(u16(at)); }
  uint32_t u32(uint32_t at) const { return u16(at) | u16(at + 2) << 16; }
  int32_t s32(uint32_t at) const { return int32_t(u32(at)); }
  bool alive() const { return b[0] & 1; }
  std::vector<int> pos() const { return {s16(20), s16(22), s16(24)}; }
};
work shot(const frame_seen& f, uint32_t slot) { return {f.shots.data() + kShotBytes * slot}; }
work effect(const frame_seen& f, uint32_t slot) { return {f.fx.data() + kFxBytes * slot}; }

// The shot works of class `cls` alive in a frame, by slot.
std::vector<uint32_t> shots_of(const frame_seen& f, uint32_t cls) {
  std::vector<uint32_t> slots;
  for (uint32_t s = 0; s < kShotCount; ++s)
    if (shot(f, s).alive() && shot(f, s).u8(2) == cls) slots.push_back(s);
  return slots;
}
// The live bursts (class 0x80) of a frame.
std::vector<uint32_t> bursts_in(const frame_seen& f) {
  std::vector<uint32_t> slots;
  for (uint32_t s = 0; s < kFxCount; ++s)
    if (effect(f, s).alive() && effect(f, s).u8(2) == 0x80) slots.push_back(s);
  return slots;
}

// A weapon's stretch of a run: what it fires and how long it watches, and
// what it saw (the picture before it fired, then every frame).
struct weapon_run {
  uint32_t weapon;
  uint32_t hold;    // frames R2 is held from the stretch's frame kFireFrame
  uint32_t frames;  // frames watched
  uint32_t in_use = 0, loaded = 0;
  std::vector<uint16_t> before = {};
  std::vector<frame_seen> seen = {};
};
constexpr uint32_t kFireFrame = 3;  // R2 goes down on this frame of a stretch

class WeaponsTest : public HubPlayerTest {
 protected:
  // Continues a save at the tour place of `stage`'s room 0 and plays the
  // weapons' stretches one after another; the run's status.
  int play(uint8_t stage, std::vector<weapon_run>& runs) {
    synthetic::saved_game game;
    game.stage = stage;
    game.room = 0;
    game.x = synthetic::kTourX;
    game.y = synthetic::kTourY;
    game.z = synthetic::kTourZ;
    game.heading = synthetic::kTourHeading;
    home_.write("card1.mcd", synthetic::card_with_saves({game}));
    bool loaded = false;
    enum { settling, pausing, equipping, watching } phase = settling;
    uint32_t at = 0, index = 0, selection = 0;
    std::vector<uint16_t> before;
    weapon_switch_visit visit(0, &selection);
    return run(
        {"--vblanks", "40000", "--card1", home_.file("card1.mcd"), "--mods", "weapon_switch,unlock_all"},
        title_menu(1, [&](uint32_t f) -> uint32_t {
          if (!loaded) {
            if (peek8(kCardWork + 4) == 3) loaded = true;
            return card_screen(f, false);
          }
          const bool play = sub() == 3 && step() == 2 && calm();
          weapon_run& r = runs[index];
          switch (phase) {
            case settling:
              // A second and a half of play: the unlock mod's pass has run.
              if (!play || ++at < 45) return 0;
              phase = pausing;
              return kPadStart;
            case pausing:
              if (sub() != 4 || step() != 2 || !calm()) return 0;
              visit = weapon_switch_visit(r.weapon, &selection);
              phase = equipping;
              return kModsKey;
            case equipping: {
              bool done = false;
              const uint32_t pad = visit.frame(play, &done);
              if (!done) return pad;
              r.in_use = peek8(kPlayer + kInUse);
              r.loaded = peek16(kLoadedWeaponFile);
              before.clear();
              phase = watching;
              at = 0;
              return 0;
            }
            case watching: {
              ++at;
              // The picture before R2 goes down: the room with the player.
              if (at == kFireFrame - 1) before = r.before = picture();
              r.seen.push_back(look(r, before));
              if (at == r.frames) {
                if (++index == runs.size()) {
                  close_window();
                  return 0;
                }
                phase = pausing;
                return kPadStart;
              }
              return at >= kFireFrame && at < kFireFrame + r.hold ? kPadR2 : 0;
            }
          }
          return 0;
        }));
  }

  static std::vector<uint8_t> copy(uint32_t address, uint32_t bytes) {
    std::vector<uint8_t> b(bytes);
    for (uint32_t i = 0; i < bytes; ++i) b[i] = uint8_t(peek8(address + i));
    return b;
  }
  static frame_seen look(const weapon_run& r, const std::vector<uint16_t>& before) {
    frame_seen f;
    f.shots = copy(kShots, kShotBytes * kShotCount);
    f.fx = copy(kFx, kFxBytes * kFxCount);
    f.player = copy(kPlayer, kPlayerBytes);
    f.grenade_word = peek32(kGrenadeWord);
    const uint16_t colour = synthetic::kWeaponColours[r.weapon];
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint16_t c = shown(x, y);
        if (!before.empty() && c != before[size_t(y * kWidth + x)]) {
          ++f.changed;
          const uint16_t b = before[size_t(y * kWidth + x)];
          if ((c & ~0x1Fu) == (b & ~0x1Fu) && (c & 0x1Fu) == std::min(31u, (b & 0x1Fu) + 16u)) ++f.reddened;
        }
        for (area* a : {c == colour ? &f.shot_pixels : nullptr,
                        c == synthetic::kWeaponBurstColour ? &f.burst_pixels : nullptr})
          if (a) {
            ++a->count;
            a->x0 = std::min(a->x0, x);
            a->x1 = std::max(a->x1, x);
            a->y0 = std::min(a->y0, y);
            a->y1 = std::max(a->y1, y);
          }
      }
    return f;
  }

  // Plays the stretches in `stage`'s tour room and checks each with its
  // weapon's checks; no overlay code runs on the interpreter.
  template <size_t N>
  void expect_stretches(uint8_t stage, std::vector<weapon_run>& runs,
                        void (*const (&checks)[N])(const weapon_run&, uint32_t)) {
    ASSERT_EQ(runs.size(), N);
    overlay_watch watch;
    ASSERT_EQ(play(stage, runs), 0) << err_;
    EXPECT_EQ(overlay_watch::foreign(), "") << "overlay code on the interpreter";
    for (size_t i = 0; i < N; ++i) {
      SCOPED_TRACE("weapon " + std::to_string(runs[i].weapon));
      uint32_t spawn = 0;
      common_checks(runs[i], &spawn);
      if (spawn) checks[i](runs[i], spawn);
    }
  }

  // The checks every weapon's stretch shares: equipped and loaded as its
  // compiled module, its shot of class 128 + its id made in the frame after
  // R2 went down (at the hand, 24 units above the player's feet), the energy
  // it spent at the spawn.
  void common_checks(const weapon_run& r, uint32_t* spawn_frame) {
    const char digits[] = "0123456789abcdef";
    EXPECT_NE(err_.find("weapon_switch: equipped " + std::to_string(r.weapon) + " "), std::string::npos);
    EXPECT_NE(err_.find(std::string("game64: running compiled q5_shl0") + digits[r.weapon] + " overlay"),
              std::string::npos)
        << err_;
    EXPECT_EQ(r.in_use, r.weapon);
    EXPECT_EQ(r.loaded, synthetic::weapon_file(r.weapon));
    *spawn_frame = 0;
    for (uint32_t n = 0; n < r.seen.size() && !*spawn_frame; ++n)
      if (!shots_of(r.seen[n], 128 + r.weapon).empty()) *spawn_frame = n + 1;
    ASSERT_NE(*spawn_frame, 0u) << "no shot";
    const frame_seen& f = r.seen[*spawn_frame - 1];
    const std::vector<uint32_t> made = shots_of(f, 128 + r.weapon);
    ASSERT_EQ(made.size(), 1u);
    const work s = shot(f, made[0]);
    EXPECT_EQ(s.u8(8), 0u) << "the start routine runs in the next frame";
    EXPECT_EQ(s.pos(), (std::vector<int>{2822, -25, -4833})) << "at the hand";
    EXPECT_EQ(s.s16(100), 0) << "the player's heading";
    const bool free = r.weapon == 4 || r.weapon == 7 || r.weapon == 12 || r.weapon == 13;
    const int16_t full = synthetic::kWeaponStats[r.weapon].stat1;
    EXPECT_EQ(energy_in(r.seen[*spawn_frame - 2].player, r.weapon), full);
    EXPECT_EQ(energy_in(f.player, r.weapon), free ? full : full - 1);
  }
};

// Every frame of a flight moves the work by its velocity: the 16.16
// position gains 256 times the velocity (after the frame's acceleration),
// and the whole-unit position is its high halfwords.
void expect_moved_by_velocity(const work& was, const work& now, const std::string& what) {
  for (uint32_t axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(now.s32(28 + 4 * axis) - was.s32(28 + 4 * axis), 256 * now.s16(68 + 2 * axis))
        << what << " axis " << axis;
    EXPECT_EQ(now.s16(20 + 2 * axis), now.s32(28 + 4 * axis) >> 16) << what << " axis " << axis;
  }
}


// The first frame from `from` on in which the work in `slot` is no longer
// alive.
size_t first_gone(const weapon_run& r, uint32_t slot, size_t from) {
  for (size_t i = from; i < r.seen.size(); ++i)
    if (!shot(r.seen[i], slot).alive()) return i;
  return r.seen.size();
}
// The picture a frame's end shows is the one the game drew in that frame's
// game step, which ran the pools before: the pixels of the shot as frame i
// left it are those of frame i + 1.
const area& drawn(const weapon_run& r, size_t i) { return r.seen[std::min(i + 1, r.seen.size() - 1)].shot_pixels; }
std::string box_of(const area& a) {
  return std::to_string(a.count) + " at " + std::to_string(a.x0) + "-" + std::to_string(a.x1) + ", " +
         std::to_string(a.y0) + "-" + std::to_string(a.y1);
}
// Frame i shows the room as it was before the weapon fired: none of the
// weapon's colour, no pixel changed.
void expect_room_as_before(const weapon_run& r, size_t i, const std::string& what) {
  ASSERT_LT(i, r.seen.size()) << what;
  EXPECT_EQ(r.seen[i].shot_pixels.count, 0) << what;
  EXPECT_EQ(r.seen[i].changed, 0) << what;
}
// A shot flying away from the camera: in every drawn frame of its flight
// its colour shows in a box centred on the screen's middle column, each
// box higher up the screen than the one before and no wider; two frames
// after its end the colour is gone and the room shows where it was.
void expect_flies_away(const weapon_run& r, size_t first, size_t end, int tolerance) {
  int last_y = kHeight, last_width = kWidth;
  for (size_t i = first; i < end; ++i) {
    const area& a = drawn(r, i);
    SCOPED_TRACE("frame " + std::to_string(i + 1) + ": " + box_of(a));
    ASSERT_GT(a.count, 0);
    EXPECT_LE(std::abs(a.mid_x() - 159), tolerance);
    EXPECT_LE(a.mid_y(), last_y);
    EXPECT_LE(a.x1 - a.x0, last_width);
    last_y = a.mid_y();
    last_width = a.x1 - a.x0;
  }
  expect_room_as_before(r, end + 1, "after the shot's end");
}
void expect_box(const area& a, int count, int x0, int x1, int y0, int y1, const std::string& what) {
  EXPECT_EQ(box_of(a), box_of(area{count, x0, x1, y0, y1})) << what;
}

// The shot of a stretch in the frame after its spawn, once its start
// routine has run: in state 1, with the flag byte `flags` (alive and the
// display bits the start routine adds) and its collision-size record
// `size_record`; its slot in `*slot`.
work started(const weapon_run& r, uint32_t spawn, uint32_t flags, uint32_t size_record, uint32_t* slot) {
  *slot = shots_of(r.seen[spawn - 1], 128 + r.weapon)[0];
  const work s = shot(r.seen[spawn], *slot);
  EXPECT_EQ(s.u8(8), 1u) << "state 1";
  EXPECT_EQ(s.u8(0), flags) << "the flag byte";
  EXPECT_EQ(s.u32(120), size_record) << "the collision-size record";
  return s;
}

// The power shot (weapon 3): the ball starts at rest at the hand, speeds up
// straight ahead by 8 units a frame each frame (8, 16, 24 ... units), puffs
// on its odd ages, flickers (its cell 160/96 on odd ages, 128/128 on even
// ones) and is gone on the frame its age passes its life of 12 (stat 2),
// without a burst. Its sprite is drawn in the ball's colour on the middle
// column, large over the near floor early in its flight, smaller and
// higher later.
void check_power(const weapon_run& r, uint32_t spawn) {
  uint32_t ball = 0;
  const size_t start = spawn;  // the frame after the spawn
  const work s = started(r, spawn, 3, 0x800D8E18, &ball);
  EXPECT_EQ(s.u8(11), 0u);
  EXPECT_EQ(s.u16(136), 0x000Eu);
  EXPECT_EQ(s.u16(138), 0x3D08u);
  EXPECT_EQ(s.u32(140), 0x2C808080u);
  EXPECT_EQ(s.u8(150), 0x80u);
  EXPECT_EQ(s.u8(151), 0x80u);
  EXPECT_EQ(s.s16(152), 48) << "the ball size of level 0";
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{s.s16(76), s.s16(78), s.s16(80)}), (std::vector<int>{0, 0, -2048}));
  EXPECT_EQ(s.u16(26), 0x4208u);
  int z = -4833;
  for (uint32_t age = 1; age <= 12; ++age) {
    SCOPED_TRACE("age " + std::to_string(age));
    const work b = shot(r.seen[start + age], ball);
    ASSERT_TRUE(b.alive());
    EXPECT_EQ(b.u8(11), age);
    z -= 8 * int(age);
    EXPECT_EQ(b.pos(), (std::vector<int>{2822, -25, z}));
    EXPECT_EQ(b.s16(72), -2048 * int(age));
    EXPECT_EQ(b.u8(150), age % 2 ? 160u : 128u);
    EXPECT_EQ(b.u8(151), age % 2 ? 96u : 128u);
    // A puff on odd ages: class 0x83, subtype 1, at the ball's place.
    bool puff = false;
    for (uint32_t e = 0; e < kFxCount; ++e) {
      const work p = effect(r.seen[start + age], e);
      if (p.alive() && p.u8(2) == 0x83 && p.u8(3) == 1 && p.u8(8) == 1 &&
          std::vector<int>{p.s16(28), p.s16(30), p.s16(32)} == b.pos())
        puff = true;
    }
    EXPECT_EQ(puff, age % 2 == 1);
  }
  EXPECT_EQ(z, -5457);
  const work gone = shot(r.seen[start + 13], ball);
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(gone.u8(11), 13u);
  for (const frame_seen& f : r.seen) EXPECT_TRUE(bursts_in(f).empty());
  // The ball drawn at ages 5 and 11, then gone.
  expect_box(drawn(r, start + 5), 3091, 131, 188, 160, 217, "age 5");
  expect_box(drawn(r, start + 11), 1260, 142, 177, 133, 168, "age 11");
  expect_flies_away(r, start + 1, start + 13, 1);
}

// The rapid shot (weapon 2): a model bullet (display bits 0x06, colour
// 0x02808080) scattered by at most 4 angle units (spread level 0) around
// the aim, flying 100 units a frame (stat-3 level 0) for its life of 10
// (stat 2) and freed in its eleventh flight frame without an impact
// flash; its start flash is a class 0x85 effect (subtype 0) at the hand
// with the bullet's velocity and the direction heading + 1024.
void check_rapid(const weapon_run& r, uint32_t spawn) {
  uint32_t bullet = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D9008, &bullet);
  EXPECT_EQ(s.u8(11), 10u) << "life: stat 2";
  EXPECT_EQ(s.u32(180), 0x02808080u);
  EXPECT_EQ(s.pos(), (std::vector<int>{2822, -25, -4833}));
  EXPECT_EQ((std::vector<int>{s.s16(172), s.s16(174), s.s16(176)}), s.pos());
  const int vx = s.s16(68), vy = s.s16(70), vz = s.s16(72);
  EXPECT_LE(std::abs(vx), 160) << "at most 4 angle units off the heading";
  EXPECT_LE(std::abs(vy), 160) << "at most 4 angle units off the pitch";
  EXPECT_LE(vz, -25500);
  EXPECT_GE(vz, -25600);
  // The start flash.
  bool flash = false;
  for (uint32_t e = 0; e < kFxCount; ++e) {
    const work f = effect(r.seen[start], e);
    if (f.u8(2) != 0x85) continue;
    flash = true;
    EXPECT_EQ(f.u8(3), 0u);
    EXPECT_EQ((std::vector<int>{f.s16(28), f.s16(30), f.s16(32)}), (std::vector<int>{2822, -25, -4833}));
    EXPECT_EQ((std::vector<int>{f.s16(48), f.s16(50), f.s16(52)}), (std::vector<int>{vx, vy, vz}));
    EXPECT_EQ(f.u32(64), 1024u);
  }
  EXPECT_TRUE(flash);
  for (uint32_t k = 1; k <= 10; ++k) {
    SCOPED_TRACE("flight frame " + std::to_string(k));
    const work b = shot(r.seen[start + k], bullet);
    ASSERT_TRUE(b.alive());
    EXPECT_EQ(b.u8(11), 10 - k);
    expect_moved_by_velocity(shot(r.seen[start + k - 1], bullet), b, "bullet");
    EXPECT_EQ(b.s16(24), -4833 - 100 * int(k));
    EXPECT_EQ((std::vector<int>{b.s16(172), b.s16(174), b.s16(176)}), b.pos());
  }
  const work gone = shot(r.seen[start + 11], bullet);
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(gone.u8(11), 0u);
  EXPECT_EQ(gone.s16(24), -5833) << "freed without moving";
  for (uint32_t e = 0; e < kFxCount; ++e)
    EXPECT_FALSE(effect(r.seen[start + 11], e).u8(2) == 0x85 && effect(r.seen[start + 11], e).u8(3) == 1)
        << "no impact flash";
  expect_flies_away(r, start + 1, start + 11, 3);
}

// The spread shot (weapon 6): at byte +4 level 0 a fan of three pellets,
// the centre one along the heading exactly, one to each side; each rises
// 16 to 31 angle units above the aim at 16 + 0..31 units a frame (stat
// 2), falls by 2 units a frame each frame, cycles its six sprite cells and
// ends with a spark of size 0 (the stat-0 level) where it meets the floor.
void check_spread(const weapon_run& r, uint32_t spawn) {
  uint32_t centre = 0;
  const size_t start = spawn;
  started(r, spawn, 3, 0x800D9090, &centre);
  const std::vector<uint32_t> fan = shots_of(r.seen[start], 134);
  ASSERT_EQ(fan.size(), 3u);
  int side_x[2] = {}, sides = 0;
  for (uint32_t p : fan) {
    const work w = shot(r.seen[start], p);
    SCOPED_TRACE("pellet " + std::to_string(p));
    EXPECT_EQ(w.u8(8), 1u);
    EXPECT_EQ(w.u8(0), 3u);
    EXPECT_EQ(w.u32(120), 0x800D9090u);
    EXPECT_EQ(w.u16(136), 0x000Eu);
    EXPECT_EQ(w.u16(138), 0x3D48u);
    EXPECT_EQ(w.u32(140), 0x2C808080u);
    EXPECT_EQ(w.s16(152), 24);
    EXPECT_EQ(w.u16(26), 0x4208u);
    EXPECT_EQ((std::vector<int>{w.s16(76), w.s16(78), w.s16(80)}), (std::vector<int>{0, 512, 0}));
    EXPECT_LT(w.s16(166), 0) << "thrown upward";
    if (p == centre) {
      EXPECT_EQ(w.s16(164), 0) << "the centre pellet along the heading";
    }
    else if (sides < 2)
      side_x[sides++] = w.s16(164);
  }
  ASSERT_EQ(sides, 2);
  EXPECT_LT(side_x[0] * side_x[1], 0) << "one pellet to each side";
  uint32_t sparks = 0;
  for (uint32_t p : fan) {
    SCOPED_TRACE("pellet " + std::to_string(p));
    const size_t end = first_gone(r, p, start);
    ASSERT_LT(end, r.seen.size()) << "a pellet never ended";
    EXPECT_LT(end - start, 90u);
    for (size_t i = start + 1; i < end; ++i) {
      const work was = shot(r.seen[i - 1], p), now = shot(r.seen[i], p);
      if (now.u8(11) == 0) continue;  // a side pellet's first frame
      EXPECT_EQ(now.s16(70) - was.s16(70), 512) << "frame " << i + 1;
      EXPECT_EQ(now.s16(68), was.s16(68));
      EXPECT_EQ(now.s16(72), was.s16(72));
      expect_moved_by_velocity(was, now, "pellet");
      EXPECT_EQ(now.u8(9), (was.u8(9) + 1) % 6);
      EXPECT_EQ(now.u8(11), was.u8(11) + 1);
    }
    // Its spark, where the floor stopped it.
    const work last = shot(r.seen[end - 1], p);
    bool spark = false;
    for (uint32_t e : bursts_in(r.seen[end])) {
      const work b = effect(r.seen[end], e);
      if (b.s16(56) == last.s16(20) && b.s16(60) == last.s16(24)) {
        spark = true;
        EXPECT_EQ(b.u8(3), 2u);
        EXPECT_EQ(b.s8(13), 0);
        EXPECT_EQ(b.u8(14), 1u);
        EXPECT_EQ(b.s16(58), -1) << "on the floor";
      }
    }
    EXPECT_TRUE(spark);
    sparks += spark;
  }
  EXPECT_EQ(sparks, 3u);
  bool pellets_drawn = false, sparks_drawn = false;
  for (const frame_seen& f : r.seen) {
    pellets_drawn |= f.shot_pixels.count > 0;
    sparks_drawn |= f.burst_pixels.count > 0;
  }
  EXPECT_TRUE(pellets_drawn);
  EXPECT_TRUE(sparks_drawn);
  expect_room_as_before(r, r.seen.size() - 1, "once the sparks have gone");
}

// The homing shot (weapon 8): without a target (the room has none) a model
// shot (display bits 0x06, colour 0x00808080) that keeps its start
// direction, within 8 angle units of the aim, and moves 40 units a frame
// (the speed of level 0) for its life of 20 (stat 2), its trail history
// the positions of the last four frames; freed in its 21st flight frame
// without a spark.
void check_homing(const weapon_run& r, uint32_t spawn) {
  uint32_t h = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D90CC, &h);
  EXPECT_EQ(s.u8(3), 0u) << "no target";
  EXPECT_EQ(s.u8(11), 20u);
  EXPECT_EQ(s.u32(180), 0x00808080u);
  const int dx = s.s16(68), dy = s.s16(70), dz = s.s16(72);
  EXPECT_LE(std::abs(dx), 60);
  EXPECT_LE(std::abs(dy), 60);
  EXPECT_LE(dz, -4094);
  for (uint32_t slot : {212u, 220u, 228u, 236u, 44u})
    EXPECT_EQ((std::vector<int>{s.s16(slot), s.s16(slot + 2), s.s16(slot + 4)}), (std::vector<int>{2822, -25, -4833}));
  for (uint32_t k = 1; k <= 20; ++k) {
    SCOPED_TRACE("flight frame " + std::to_string(k));
    const work was = shot(r.seen[start + k - 1], h), b = shot(r.seen[start + k], h);
    ASSERT_TRUE(b.alive());
    EXPECT_EQ(b.u8(11), 20 - k);
    EXPECT_EQ((std::vector<int>{b.s16(68), b.s16(70), b.s16(72)}), (std::vector<int>{dx, dy, dz}));
    for (uint32_t axis = 0; axis < 3; ++axis)
      EXPECT_EQ(b.s32(28 + 4 * axis) - was.s32(28 + 4 * axis), 640 * b.s16(68 + 2 * axis)) << axis;
    EXPECT_EQ(b.s16(24), -4833 - 40 * int(k));
    EXPECT_EQ((std::vector<int>{b.s16(212), b.s16(214), b.s16(216)}), was.pos()) << "newest trail point";
    EXPECT_EQ((std::vector<int>{b.s16(220), b.s16(222), b.s16(224)}),
              (std::vector<int>{was.s16(212), was.s16(214), was.s16(216)}));
  }
  const work gone = shot(r.seen[start + 21], h);
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(gone.s16(24), -5633) << "freed without moving";
  // The trail: four semi-transparent lines (its colours 0x80 of red, added
  // to what lies below) behind the shot, through its last positions, once
  // the shot is past the camera's near limit.
  for (uint32_t k = 2; k <= 20; ++k) EXPECT_GT(r.seen[start + k + 1].reddened, 0) << "flight frame " << k;
  for (size_t i = start; i < r.seen.size(); ++i) EXPECT_TRUE(bursts_in(r.seen[i]).empty());
  expect_flies_away(r, start + 1, start + 21, 4);
}

// The grenade (weapon 5) thrown level in stage 0x11: at 32 units a frame
// (stat 2), falling under its gravity of 512 (2, 4, 6 ... units a frame),
// its spin frame and age counting up; in the river stage the frame it comes
// down to y -1 or lower it is freed without a burst.
void check_grenade_in_river(const weapon_run& r, uint32_t spawn) {
  uint32_t g = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 3, 0x800D95B0, &g);
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, 0, -8192}));
  EXPECT_EQ((std::vector<int>{s.s16(76), s.s16(78), s.s16(80)}), (std::vector<int>{0, 512, 0}));
  EXPECT_EQ(s.u16(136), 0x000Eu);
  EXPECT_EQ(s.u16(138), 0x3D48u);
  EXPECT_EQ(s.s16(152), 24);
  EXPECT_EQ((std::vector<int>{s.s16(144), s.s16(146), s.s16(148)}), (std::vector<int>{2822, -33, -4833}));
  const int ys[] = {-23, -19, -13, -5};
  for (uint32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE("flight frame " + std::to_string(k));
    const work w = shot(r.seen[start + k], g);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, ys[k - 1], -4833 - 32 * int(k)}));
    EXPECT_EQ(w.s16(70), 512 * int(k));
    EXPECT_EQ(w.u8(10), k) << "age";
    EXPECT_EQ(w.u8(9), k) << "spin frame";
    EXPECT_EQ((std::vector<int>{w.s16(144), w.s16(146), w.s16(148)}),
              (std::vector<int>{2822, ys[k - 1] - 8, -4833 - 32 * int(k)}));
  }
  const work gone = shot(r.seen[start + 5], g);
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(gone.u8(0), 0u);
  EXPECT_EQ(gone.s16(22), 5) << "it came down past y -1";
  for (const frame_seen& f : r.seen) EXPECT_TRUE(bursts_in(f).empty());
  EXPECT_GT(drawn(r, start + 1).count, 0);
  EXPECT_EQ(r.seen[start + 6].shot_pixels.count, 0);
}

// The drill (weapon 4), held: its work stays at the arm (the far point 5 x
// the hand - 4 x the arm point: 96 above the hand), draws nothing of its
// own (the picture stays as it was), spends one energy a drilling frame
// (none at the spawn) and turns the player's bit matrix by the arm's
// matrix and an eighth of a turn back each frame (spin angles 0, 3584,
// 3072, 2560, ...: the counter +11 from 0 down through 255); with its 12
// energy spent it stops in its 13th drilling step.
void check_drill(const weapon_run& r, uint32_t spawn) {
  uint32_t d = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 1, 0, &d);  // no display bits, no size record
  EXPECT_EQ(s.u8(11), 0u);
  // The bit's matrix for the first four drilling frames: the arm's
  // (a quarter turn about y, scaled by an eighth) turned about y by 0,
  // -1/8, -1/4 and -3/8 of a turn; its translation the hand.
  const std::vector<int> rotations[4] = {{0, 0, 512, 0, 512, 0, -512, 0, 0},
                                         {362, 0, 362, 0, 512, 0, -362, 0, 362},
                                         {512, 0, 0, 0, 512, 0, 0, 0, 512},
                                         {362, 0, -362, 0, 512, 0, 362, 0, 362}};
  for (uint32_t j = 1; j <= 12; ++j) {
    SCOPED_TRACE("drilling frame " + std::to_string(j));
    const frame_seen& f = r.seen[start + j];
    const work w = shot(f, d);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.u8(11), (256 - j) & 255);
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, -121, -4833}));
    EXPECT_EQ(energy_in(f.player, 4), 12 - int(j));
    const work p{f.player.data()};
    if (j <= 4) {
      std::vector<int> m;
      for (uint32_t i = 0; i < 9; ++i) m.push_back(p.s16(584 + 2 * i));
      EXPECT_EQ(m, rotations[j - 1]);
    }
    EXPECT_EQ((std::vector<int>{p.s32(604), p.s32(608), p.s32(612)}), (std::vector<int>{2822, -25, -4833}));
    EXPECT_EQ((std::vector<int>{p.s16(968), p.s16(970), p.s16(972)}), (std::vector<int>{2822, -25, -4833}));
  }
  EXPECT_FALSE(shot(r.seen[start + 13], d).alive());
  EXPECT_EQ(energy_in(r.seen[start + 13].player, 4), 0);
  for (const frame_seen& f : r.seen) EXPECT_EQ(f.changed, 0) << "nothing drawn";
}

// The vacuum (weapon 7), held: its work pulls nothing (the room has no
// burst pieces) and draws nothing; its frame counter counts up and it
// spends one energy a frame (none at the spawn) until, its 20 spent, it
// ends in the 21st frame.
void check_vacuum(const weapon_run& r, uint32_t spawn) {
  uint32_t v = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 1, 0, &v);  // no display bits, no size record
  EXPECT_EQ(s.u8(11), 0u);
  for (uint32_t k = 1; k <= 20; ++k) {
    SCOPED_TRACE("pull frame " + std::to_string(k));
    const work w = shot(r.seen[start + k], v);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.u8(11), k);
    EXPECT_EQ(energy_in(r.seen[start + k].player, 7), 20 - int(k));
  }
  const work gone = shot(r.seen[start + 21], v);
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(gone.u8(11), 21u);
  for (const frame_seen& f : r.seen) EXPECT_EQ(f.changed, 0) << "nothing drawn";
}

// The shield (weapon 12), held for 20 frames: a panel model (display bits
// 0x06, colour 0x02808080) 160 units in front of the hand at scale 1.0,
// staying there while the button is held, spending one energy a frame
// after its start; released, it ends in its next frame without spending.
void check_shield(const weapon_run& r, uint32_t spawn) {
  uint32_t sh = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D9080, &sh);
  EXPECT_EQ(s.u32(180), 0x02808080u);
  EXPECT_EQ(s.u8(15), 0u) << "level: byte +4 of the weapon's record";
  EXPECT_EQ(s.pos(), (std::vector<int>{2822, -25, -4993}));
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, 0, -10240}));
  const size_t end = first_gone(r, sh, start);
  ASSERT_LT(end, r.seen.size());
  for (size_t i = start + 1; i < end; ++i) {
    const work w = shot(r.seen[i], sh);
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, -25, -4993})) << "frame " << i + 1;
    EXPECT_EQ((std::vector<int>{w.s16(172), w.s16(174), w.s16(176)}), w.pos());
    EXPECT_EQ(energy_in(r.seen[i].player, 12), 40 - int(i - start)) << "frame " << i + 1;
  }
  // Released on the stretch's frame 23: the shield sees it and ends.
  EXPECT_GE(end, kFireFrame + 20u - 1);
  EXPECT_LE(end, kFireFrame + 20u + 1);
  EXPECT_EQ(energy_in(r.seen[end].player, 12), 40 - int(end - start - 1));
  for (size_t i = start + 1; i < end; ++i)
    expect_box(drawn(r, i), 3078, 132, 186, 155, 210, "frame " + std::to_string(i + 1));
  expect_room_as_before(r, end + 1, "after the shield");
}

// The laser (weapon 13), held past its energy: a beam from 30 units in
// front of the hand in steps of 16 units (the level tables' step length),
// 8 steps long at its start and 8 more each frame up to 64 (its model 64
// x 16 = 1024 units long), registering its segments of radius 24 with the
// damage 5 (stat 0); one energy a frame after its start, and with its 24
// spent it ends in the frame after.
void check_laser(const weapon_run& r, uint32_t spawn) {
  uint32_t l = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D92A8, &l);
  EXPECT_EQ(s.u8(189), 8u);
  EXPECT_EQ(s.s8(190), 64);
  EXPECT_EQ(s.s8(191), 16);
  EXPECT_EQ(s.s32(192), 24);
  EXPECT_EQ(s.s32(196), 5);
  EXPECT_EQ(s.s32(200), 4096);
  EXPECT_EQ(s.u32(180), 0x02808080u);
  EXPECT_EQ(s.u8(12), 0u);
  EXPECT_EQ(s.u8(13), 0u);
  EXPECT_EQ(s.pos(), (std::vector<int>{2822, -25, -4863}));
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, 0, -4096}));
  for (uint32_t h = 1; h <= 24; ++h) {
    SCOPED_TRACE("hold frame " + std::to_string(h));
    const work w = shot(r.seen[start + h], l);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.u8(189), std::min(8 + 8 * h, 64u));
    EXPECT_EQ(w.s16(156), 64 * int(std::min(8 + 8 * h, 64u))) << "the model's length along the beam";
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, -25, -4863}));
    EXPECT_EQ(energy_in(r.seen[start + h].player, 13), 24 - int(h));
  }
  EXPECT_FALSE(shot(r.seen[start + 25], l).alive());
  // The beam along the middle column, from the near floor up to its far
  // end, longer each frame up to its 64 steps.
  int last_top = kHeight;
  for (uint32_t h = 1; h <= 7; ++h) {
    const area& a = drawn(r, start + h);
    SCOPED_TRACE("hold frame " + std::to_string(h) + ": " + box_of(a));
    EXPECT_LE(std::abs(a.mid_x() - 159), 1);
    EXPECT_EQ(a.y1, 211) << "its near end";
    EXPECT_LT(a.y0, last_top);
    last_top = a.y0;
  }
  EXPECT_EQ(drawn(r, start + 7).y0, 128) << "its far end at 64 steps";
  EXPECT_EQ(drawn(r, start + 20).y0, 128);
  expect_room_as_before(r, start + 26, "after the beam");
}

// The blade (weapon 9), tapped: one swing of 13 frames, its model (display
// bits 0x06) following the player's bit matrix at the hand; in swing frame
// 4 a flash (kind 2: a sprite of page 12, size 96, turned by 11) 100 units
// ahead of the player, playing its six cells; no wave at stat-2 level 0.
void check_blade(const weapon_run& r, uint32_t spawn) {
  uint32_t b = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D96F8, &b);
  EXPECT_EQ(s.u8(15), 13u);
  EXPECT_EQ(s.u8(14), 0u);
  EXPECT_EQ(s.u32(180), 0x02808080u);
  EXPECT_EQ((std::vector<int>{s.s16(172), s.s16(174), s.s16(176)}), (std::vector<int>{2822, -25, -4833}));
  std::vector<int> m;
  for (uint32_t i = 0; i < 9; ++i) m.push_back(s.s16(140 + 2 * i));
  EXPECT_EQ(m, (std::vector<int>{0, 0, 512, 0, 512, 0, -512, 0, 0})) << "the bit matrix's rotation";
  for (uint32_t j = 1; j <= 12; ++j) EXPECT_EQ(shot(r.seen[start + j], b).u8(15), 13 - j) << j;
  EXPECT_FALSE(shot(r.seen[start + 13], b).alive());
  // The flash.
  std::vector<uint32_t> flashes;
  for (uint32_t slot = 0; slot < kShotCount; ++slot)
    if (slot != b && shot(r.seen[start + 4], slot).alive()) flashes.push_back(slot);
  ASSERT_EQ(flashes.size(), 1u);
  const uint32_t fl = flashes[0];
  for (size_t i = start; i < start + 4; ++i) EXPECT_FALSE(shot(r.seen[i], fl).alive()) << i + 1;
  const uint8_t cells[6][2] = {{128, 96}, {160, 96}, {128, 128}, {160, 128}, {128, 96}, {160, 96}};
  for (uint32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE("flash frame " + std::to_string(k));
    const work f = shot(r.seen[start + 4 + k], fl);
    ASSERT_TRUE(f.alive());
    EXPECT_EQ(f.u8(2), 137u);
    EXPECT_EQ(f.u8(3), 2u);
    EXPECT_EQ(f.u8(8), 1u);
    EXPECT_EQ(f.u8(0), 0x23u);
    EXPECT_EQ(f.u8(13), k);
    EXPECT_EQ(f.u16(136), 0x002Cu);
    EXPECT_EQ(f.u16(138), 0x3D48u);
    EXPECT_EQ(f.u32(140), 0x2E808080u);
    EXPECT_EQ(f.s16(152), 96);
    EXPECT_EQ(f.s16(154), 11);
    EXPECT_EQ((std::vector<int>{f.s16(144), f.s16(146), f.s16(148)}), (std::vector<int>{2822, -1, -4933}));
    EXPECT_EQ(f.u8(150), cells[k][0]);
    EXPECT_EQ(f.u8(151), cells[k][1]);
  }
  EXPECT_FALSE(shot(r.seen[start + 10], fl).alive());
  for (const frame_seen& f : r.seen)
    for (uint32_t slot = 0; slot < kShotCount; ++slot)
      EXPECT_FALSE(shot(f, slot).alive() && shot(f, slot).u8(3) == 1) << "no wave";
  // The blade's bar above the hand before the flash, the flash's turned
  // square over the player's feet, the blade alone again after it.
  expect_box(drawn(r, start + 1), 396, 153, 165, 179, 211, "the blade");
  expect_box(drawn(r, start + 5), 10501, 81, 238, 127, 239, "the flash");
  expect_box(drawn(r, start + 11), 396, 153, 165, 179, 211, "the blade after the flash");
  expect_room_as_before(r, start + 14, "after the swing");
}

// The grenade (weapon 5) in the ruins: thrown level, it falls as in the
// river stage until it meets the floor in its fifth flight frame at 2560
// of vertical speed, slow enough to come to rest (state 3) where it
// landed, leaving an after-image (class 0x83, subtype 0, a copy of its
// sprite record); on the ground it blinks (its tint 0x2CFFFFFF on counts
// 1, 3, ..., 13 and 15 to 29, toggled) and bursts in its 31st frame there:
// a burst of size 1 (stat-0 level 0) on the player's side where it lay.
void check_grenade_in_ruins(const weapon_run& r, uint32_t spawn) {
  uint32_t g = 0;
  const size_t start = spawn;
  started(r, spawn, 3, 0x800D95B0, &g);
  const size_t rest = start + 5;
  const work w = shot(r.seen[rest], g);
  ASSERT_TRUE(w.alive());
  EXPECT_EQ(w.u8(8), 3u) << "at rest";
  EXPECT_EQ(w.pos(), (std::vector<int>{2822, -1, -4993})) << "on the floor";
  EXPECT_EQ((std::vector<int>{w.s16(68), w.s16(70), w.s16(72)}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{w.s16(76), w.s16(78), w.s16(80)}), (std::vector<int>{0, 0, 0}));
  bool after_image = false;
  for (uint32_t e = 0; e < kFxCount; ++e) {
    const work a = effect(r.seen[rest], e);
    if (a.alive() && a.u8(2) == 0x83 && a.u8(3) == 0) after_image = true;
  }
  EXPECT_TRUE(after_image);
  // The module word: the distance from the player's feet to the grenade
  // (160 units) over 64.
  EXPECT_EQ(r.seen[rest].grenade_word, 2u);
  bool lit = false;
  for (uint32_t u = 0; u < 30; ++u) {
    SCOPED_TRACE("ground frame " + std::to_string(u + 1));
    const work now = shot(r.seen[rest + 1 + u], g);
    ASSERT_TRUE(now.alive());
    EXPECT_EQ(now.s8(13), int(u) + 1);
    if ((u % 2 == 1 && u < 15) || u >= 15) lit = !lit;
    EXPECT_EQ(now.u32(140), lit ? 0x2CFFFFFFu : 0x2C808080u);
    // Lit, the sprite shows brighter than the grenade's colour.
    EXPECT_EQ(drawn(r, rest + 1 + u).count > 0, !lit);
  }
  const size_t burst = rest + 31;
  EXPECT_FALSE(shot(r.seen[burst], g).alive());
  const std::vector<uint32_t> bursts = bursts_in(r.seen[burst]);
  ASSERT_EQ(bursts.size(), 1u);
  const work b = effect(r.seen[burst], bursts[0]);
  EXPECT_EQ(b.u8(3), 2u);
  EXPECT_EQ(b.s8(13), 1);
  EXPECT_EQ(b.u8(14), 1u);
  EXPECT_EQ((std::vector<int>{b.s16(56), b.s16(58), b.s16(60)}), (std::vector<int>{2822, -1, -4993}));
  bool shown = false;
  for (size_t i = burst; i < r.seen.size(); ++i) shown |= r.seen[i].burst_pixels.count > 0;
  EXPECT_TRUE(shown) << "the burst drawn";
}

// The big grenade (weapon 10): thrown from the hand 128 angle units above
// the aim at 24 units a frame (stat 2): velocity (0, -1199, -6026), gravity
// 512 a frame; its sprite cycles the eight cells of its table; it meets the
// floor in its eighth flight frame and bursts in the ninth: at level 0 a
// medium burst where it stopped and four small ones 150 units around it.
void check_big_grenade(const weapon_run& r, uint32_t spawn) {
  uint32_t g = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 0x0B, 0x800D8F04, &g);
  EXPECT_EQ(s.u32(136), 0x3D48000Eu);
  EXPECT_EQ(s.u32(140), 0x2C808080u);
  EXPECT_EQ(s.s16(152), 32);
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, -1199, -6026}));
  EXPECT_EQ((std::vector<int>{s.s16(164), s.s16(166), s.s16(168)}), (std::vector<int>{0, -799, -4017}));
  int32_t y = -25 << 16, z = -4833 << 16, vy = -1199;
  const uint8_t cells[6][2] = {{128, 96}, {160, 96}, {128, 128}, {160, 128}, {128, 96}, {160, 96}};
  for (uint32_t k = 1; k <= 8; ++k) {
    SCOPED_TRACE("flight frame " + std::to_string(k));
    vy += 512;
    y += vy * 256;
    z += -6026 * 256;
    const work w = shot(r.seen[start + k], g);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, y >> 16, z >> 16}));
    EXPECT_EQ((std::vector<int>{w.s16(144), w.s16(146), w.s16(148)}), w.pos());
    EXPECT_EQ(w.u8(11), k);
    EXPECT_EQ(w.u8(150), cells[(k % 8) % 6][0]);
    EXPECT_EQ(w.u8(151), cells[(k % 8) % 6][1]);
  }
  const size_t blast = start + 9;
  EXPECT_FALSE(shot(r.seen[blast], g).alive());
  const int x = 2822, zb = z >> 16;
  std::vector<std::vector<int>> at;
  for (uint32_t e : bursts_in(r.seen[blast])) {
    const work b = effect(r.seen[blast], e);
    EXPECT_EQ(b.u8(3), 2u);
    EXPECT_EQ(b.u8(14), 1u);
    at.push_back({b.s8(13), b.s16(56), b.s16(60)});
  }
  std::sort(at.begin(), at.end());
  EXPECT_EQ(at, (std::vector<std::vector<int>>{{0, x - 150, zb}, {0, x, zb - 150}, {0, x, zb + 150},
                                               {0, x + 150, zb}, {1, x, zb}}));
  EXPECT_GT(drawn(r, start + 1).count, 0);
  bool shown = false;
  for (size_t i = blast; i < r.seen.size(); ++i) shown |= r.seen[i].burst_pixels.count > 0;
  EXPECT_TRUE(shown) << "the bursts drawn";
}

// The mine (weapon 11): thrown along the heading at 40 units a frame, it
// falls under its gravity and settles where it lands on the floor (its
// fifth flight frame); it lies armed for 240 frames, then warns for 60 (lit
// 0xE0E0E0 two frames in four) and explodes: one burst of size 1 (its
// level's) where it lay. Its model (colour 0x808080 at level 0) shows in
// the mine's colour while unlit, brighter while lit.
void check_mine(const weapon_run& r, uint32_t spawn) {
  uint32_t mine = 0;
  const size_t start = spawn;
  const work s = started(r, spawn, 7, 0x800D8F7C, &mine);
  EXPECT_EQ(s.s32(204), 240);
  EXPECT_EQ(s.s32(208), 0);
  EXPECT_EQ(s.s32(212), 10) << "stat 0";
  EXPECT_EQ(s.u32(180), 0x808080u);
  EXPECT_EQ((std::vector<int>{s.s16(68), s.s16(70), s.s16(72)}), (std::vector<int>{0, 0, -10240}));
  EXPECT_EQ((std::vector<int>{s.s16(44), s.s16(46), s.s16(48)}), (std::vector<int>{2822, -25, -4793}))
      << "one step behind";
  const int ys[] = {-23, -19, -13, -5};
  for (uint32_t k = 1; k <= 4; ++k) {
    const work w = shot(r.seen[start + k], mine);
    EXPECT_EQ(w.u8(8), 1u) << k;
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, ys[k - 1], -4833 - 40 * int(k)})) << k;
  }
  const size_t landed = start + 5;
  const work l = shot(r.seen[landed], mine);
  EXPECT_EQ(l.u8(8), 2u);
  EXPECT_EQ(l.u8(116), 0u);
  EXPECT_EQ(l.pos(), (std::vector<int>{2822, -1, -5033}));
  for (uint32_t k = 1; k <= 240; ++k) {
    const work w = shot(r.seen[landed + k], mine);
    ASSERT_TRUE(w.alive()) << k;
    EXPECT_EQ(w.u8(8), k < 240 ? 2u : 3u) << k;
    EXPECT_EQ(w.s32(204), k < 240 ? 240 - int(k) : 60) << k;
    EXPECT_EQ(w.pos(), (std::vector<int>{2822, -1, -5033})) << k;
  }
  const size_t warned = landed + 240;
  uint32_t lit = 0, runs = 0;
  bool was_lit = false;
  for (uint32_t k = 1; k < 60; ++k) {
    SCOPED_TRACE("warning frame " + std::to_string(k));
    const work w = shot(r.seen[warned + k], mine);
    ASSERT_TRUE(w.alive());
    EXPECT_EQ(w.s32(204), 60 - int(k));
    const bool on = w.u32(180) == 0xE0E0E0u;
    EXPECT_TRUE(on || w.u32(180) == 0x808080u);
    lit += on;
    if (on != was_lit) ++runs;
    was_lit = on;
    EXPECT_EQ(drawn(r, warned + k).count > 0, !on);
  }
  EXPECT_GE(lit, 28u);
  EXPECT_LE(lit, 31u);
  EXPECT_GE(runs, 28u) << "lit two frames in four";
  const size_t blast = warned + 60;
  EXPECT_FALSE(shot(r.seen[blast], mine).alive());
  const std::vector<uint32_t> bursts = bursts_in(r.seen[blast]);
  ASSERT_EQ(bursts.size(), 1u);
  const work b = effect(r.seen[blast], bursts[0]);
  EXPECT_EQ(b.u8(3), 2u);
  EXPECT_EQ(b.u8(12), 1u);
  EXPECT_EQ(b.s8(13), 1);
  EXPECT_EQ(b.u8(14), 1u);
  EXPECT_EQ((std::vector<int>{b.s16(56), b.s16(58), b.s16(60)}), (std::vector<int>{2822, -1, -5033}));
  expect_box(drawn(r, landed + 10), 510, 151, 167, 175, 204, "lying");
}


using check_fn = void (*)(const weapon_run&, uint32_t);

// In the river stage (0x11, a clear field): the power shot, the rapid
// shot, the spread shot, the homing shot, and the grenade, which the river
// swallows.
TEST_F(WeaponsTest, ThePowerRapidSpreadAndHomingShotsFlyAndTheRiverTakesTheGrenade) {
  std::vector<weapon_run> runs = {{3, 3, 35}, {2, 3, 25}, {6, 3, 30}, {8, 3, 35}, {5, 3, 20}};
  const check_fn checks[] = {check_power, check_rapid, check_spread, check_homing, check_grenade_in_river};
  expect_stretches(synthetic::kStage11, runs, checks);
}

// In the river stage: the drill, the vacuum, the shield and the laser held,
// the blade swung.
TEST_F(WeaponsTest, TheDrillVacuumShieldAndLaserAreHeldAndTheBladeSwings) {
  std::vector<weapon_run> runs = {{4, 20, 25}, {7, 30, 35}, {12, 20, 30}, {13, 40, 40}, {9, 3, 25}};
  const check_fn checks[] = {check_drill, check_vacuum, check_shield, check_laser, check_blade};
  expect_stretches(synthetic::kStage11, runs, checks);
}

// In the ruins (stage 0x0E): the grenade comes to rest and bursts, the big
// grenade bursts where it lands, the mine lies, warns and explodes.
TEST_F(WeaponsTest, TheGrenadesBurstAndTheMineExplodesInTheRuins) {
  std::vector<weapon_run> runs = {{5, 3, 60}, {10, 3, 30}, {11, 3, 320}};
  const check_fn checks[] = {check_grenade_in_ruins, check_big_grenade, check_mine};
  expect_stretches(synthetic::kStage0E, runs, checks);
}

}  // namespace

}  // namespace weapons_test
}  // namespace e2e
