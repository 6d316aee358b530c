// Push resolvers: once a body is known to overlap a polygon's solid and the
// push box is in the collision work area, move the body's position out of
// the box along the axis it entered by, to the nearest face, out through
// one face, toward a corner or onto a slanted line before a corner. Each
// records the side it pushed to in the side flags, so that a later push of
// the same scan cannot send the body straight back, and leaves the negated
// push in P and W for the scanning caller. The axis tests decide whether a
// push along one axis is allowed; the side writers record a push.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Mode bits of Push_axis_select and Push_nearest_face.
constexpr uint32_t kModeVertical = 1;     // a vertical push may be chosen
constexpr uint32_t kModeTopOnly = 2;      // the vertical face is always the top
constexpr uint32_t kModeXOpen = 0x10;     // x by Push_x_open instead of Push_x_crossed
constexpr uint32_t kModeZOpen = 0x20;     // z by Push_z_open instead of Push_z_crossed
constexpr uint32_t kModeYNonzero = 0x40;  // y by Push_y_nonzero

constexpr uint32_t kSideX = kSideXUp | kSideXDown;
constexpr uint32_t kSideZ = kSideZUp | kSideZDown;
constexpr uint32_t kSideY = kSideYDown | kSideYUp;

constexpr uint32_t kCornerCount = 4;
// The slanted line before a corner passes 4 units outside it.
constexpr int32_t kCornerSlantX[kCornerCount] = {4, -4, 4, -4};
constexpr int32_t kCornerSlantZ[kCornerCount] = {-4, -4, 4, 4};

// A magnitude as the resolvers compare them: |v| of the 16-bit value,
// taken as an unsigned 16-bit number.
uint32_t mag(int32_t v) { return abs32(port::sext16(uint32_t(v))) & kSquareValueMask; }
uint32_t min_u(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The push box and the motion of this scan, as the resolvers read them.
struct Push_box {
  int32_t xl, xh, yl, yh, zl, zh;
  int32_t dx, dy, dz;
};

Push_box push_box(module_instance* m) {
  guest_rec a = coll_area(m);
  return {a.get(kCollBoxXLo), a.get(kCollBoxXHi), a.get(kCollBoxYLo),
          a.get(kCollBoxYHi), a.get(kCollBoxZLo), a.get(kCollBoxZHi),
          a.get(kCollMotionX), a.get(kCollMotionY), a.get(kCollMotionZ)};
}

// The nearer of two faces (the second when both are as near).
int32_t nearer(int32_t v, int32_t lo, int32_t hi) { return mag(v - lo) < mag(v - hi) ? lo : hi; }

// The push vector record in the resolver's frame.
struct Push_vec {
  guest_rec r;
  int32_t x() const { return r.get(kSvX); }
  int32_t y() const { return r.get(kSvY); }
  int32_t z() const { return r.get(kSvZ); }
  void set(int32_t x, int32_t y, int32_t z) const {
    r.set(kSvX, x);
    r.set(kSvY, y);
    r.set(kSvZ, z);
  }
};

// The vertical push every resolver ends with: Y moves by v.y; 1 when it
// went up (or by 0).
uint32_t y_push(module_instance* m, guest_rec pos, const Push_vec& v) {
  pos.set(kSvY, pos.get(kSvY) + v.y());
  return Push_y_side(m, v.r.addr);
}

// The corner of the push box that corner index i names.
void corner_of(const Push_box& b, uint32_t i, int32_t& cx, int32_t& cz) {
  cx = (i & 1) ? b.xl : b.xh;
  cz = (i & 2) ? b.zh : b.zl;
}

// An allowed push along one axis by the side flags: a push toward lower
// values (or by 0) is refused after one toward higher values (`up_flag`),
// and the reverse.
uint32_t side_open(module_instance* m, int32_t v, uint32_t up_flag, uint32_t down_flag) {
  uint32_t side = coll_area(m).get(kCollSideFlags);
  return v <= 0 ? !(side & up_flag) : !(side & down_flag);
}

// Records a push along x or z: a push after one on the same axis drops
// that axis's carry-over; the side flags become this push's side.
void side_record(module_instance* m, int32_t v, uint32_t axis_flags, port::field<int16_t> carry,
                 uint32_t down_flag, uint32_t up_flag) {
  guest_rec a = coll_area(m);
  if (a.get(kCollSideFlags) & axis_flags) a.set(carry, 0);
  a.set(kCollSideFlags, v <= 0 ? down_flag : up_flag);
}

// Push_z_face and Push_x_face: out through the face of one axis, or up or
// down when that is shorter; the nearest faces when neither is allowed.
struct Face_axis {
  port::field<int16_t> pos, prev, push;
  bool along_x;
};

uint32_t face_push(module_instance* m, uint32_t vec, uint32_t pos, uint32_t prev, uint32_t face,
                   const Face_axis& ax) {
  guest_rec p{m, pos}, pv{m, prev}, a = coll_area(m);
  Push_vec v{guest_rec{m, vec}};
  const Push_box b = push_box(m);
  const int32_t lo = ax.along_x ? b.xl : b.zl, hi = ax.along_x ? b.xh : b.zh;
  const int32_t c = p.get(ax.pos), y = p.get(kSvY);
  // Face 0 is the low z face but the high x face.
  const int32_t face_at = (face != 0) == ax.along_x ? lo : hi;
  const int32_t vy = (b.dy < 0 ? b.yh : b.yl) - y;
  auto set_v = [&](int32_t vc, int32_t vy2) {
    if (ax.along_x) v.set(vc, vy2, 0);
    else v.set(0, vy2, vc);
  };
  auto axis_side = [&]() {
    if (ax.along_x) Push_x_side(m, v.r.addr);
    else Push_z_side(m, v.r.addr);
  };
  set_v(face_at - c, vy);
  const int32_t vc = ax.along_x ? v.x() : v.z();
  uint32_t open = ax.along_x ? Push_x_open(m, v.r.addr) : Push_z_open(m, v.r.addr);
  uint32_t y_open = Push_y_open(m, v.r.addr);
  if (open || y_open) {
    if (y_open && mag(v.y()) < mag(vc)) {
      a.set(kCollPY, -v.y());
      return y_push(m, p, v);
    }
    p.set(ax.pos, c + vc);
    a.set(ax.push, -vc);
    axis_side();
    return 0;
  }
  const int32_t ny = nearer(y, b.yl, b.yh), nc = nearer(c, lo, hi);
  set_v(nc - c, ny - y);
  const int32_t vc2 = ax.along_x ? v.x() : v.z();
  if (mag(v.y()) < mag(vc2)) {
    pv.set(kSvY, pv.get(kSvY) + v.y());
    return y_push(m, p, v);
  }
  p.set(ax.pos, nc);
  pv.set(ax.prev, pv.get(ax.prev) + vc2);
  axis_side();
  return 0;
}

constexpr Face_axis kFaceZ{kSvZ, kSvZ, kCollPZ, false};
constexpr Face_axis kFaceX{kSvX, kSvX, kCollPX, true};

}  // namespace

// Moves the body out of the push box through the face its motion entered
// by, on the axes the mode and the side flags allow (the shortest way when
// several are); the nearest face when none is. 1 when it pushed the body
// up (or by 0) in y.
uint32_t Push_axis_select(module_instance* m, uint32_t pos, uint32_t prev, uint32_t mode) {
  port::fn_frame f(m, kSvectorSize);
  guest_rec p{m, pos}, a = coll_area(m);
  Push_vec v{guest_rec{m, f.local(0)}};
  const Push_box b = push_box(m);
  const int32_t x = p.get(kSvX), y = p.get(kSvY), z = p.get(kSvZ);
  v.set((b.dx < 0 ? b.xh : b.xl) - x, (b.dy < 0 && !(mode & kModeTopOnly) ? b.yh : b.yl) - y,
        (b.dz < 0 ? b.zh : b.zl) - z);
  const bool xa = (mode & kModeXOpen) ? Push_x_open(m, v.r.addr) : Push_x_crossed(m, v.r.addr);
  const bool za = (mode & kModeZOpen) ? Push_z_open(m, v.r.addr) : Push_z_crossed(m, v.r.addr);
  const bool ya = (mode & kModeYNonzero) ? Push_y_nonzero(m, v.r.addr) != 0
                                         : (mode & kModeVertical) && Push_y_crossed(m, v.r.addr);
  if (!xa && !za && !ya) return Push_nearest_face(m, pos, prev, mode);
  const uint32_t mx = mag(v.x()), my = mag(v.y()), mz = mag(v.z());
  if (xa && za) {
    if (ya && my < min_u(mx, mz)) {
      if (!(mode & kModeTopOnly)) a.set(kCollPY, -v.y());
      return y_push(m, p, v);
    }
    if (mx >= mz) {
      p.set(kSvZ, z + v.z());
      a.set(kCollPZ, -v.z());
      a.set(kCollWZ, -v.z());
      Push_z_side(m, v.r.addr);
      return 0;
    }
    p.set(kSvX, x + v.x());
    a.set(kCollPX, -v.x());
    a.set(kCollWX, -v.x());
    Push_x_side(m, v.r.addr);
    return 0;
  }
  if (xa) {
    if (!ya || mx < my) {
      p.set(kSvX, x + v.x());
      a.set(kCollWX, -v.x());
      Push_x_side(m, v.r.addr);
      return 0;
    }
  } else if (za) {
    if (!ya || mz < my) {
      p.set(kSvZ, z + v.z());
      a.set(kCollWZ, -v.z());
      Push_z_side(m, v.r.addr);
      return 0;
    }
  }
  a.set(kCollPY, -v.y());
  return y_push(m, p, v);
}

// Moves the body to the nearest face of the push box (the previous position
// moves along); up or down only when the mode allows it, that is shortest
// and no vertical push came before. 1 when it pushed the body up in y.
uint32_t Push_nearest_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t mode) {
  port::fn_frame f(m, kSvectorSize);
  guest_rec p{m, pos}, pv{m, prev}, a = coll_area(m);
  Push_vec v{guest_rec{m, f.local(0)}};
  const Push_box b = push_box(m);
  const int32_t x = p.get(kSvX), y = p.get(kSvY), z = p.get(kSvZ);
  const int32_t nx = nearer(x, b.xl, b.xh), nz = nearer(z, b.zl, b.zh);
  const int32_t ny = (mode & kModeTopOnly) ? b.yl : nearer(y, b.yl, b.yh);
  v.set(nx - x, ny - y, nz - z);
  const uint32_t mx = mag(v.x()), my = mag(v.y()), mz = mag(v.z());
  const uint32_t side = a.get(kCollSideFlags);
  if ((mode & kModeVertical) && my < min_u(mx, mz) && !(side & kSideY)) {
    pv.set(kSvY, pv.get(kSvY) + v.y());
    a.set(kCollPY, -v.y());
    return y_push(m, p, v);
  }
  if (mz < mx || (mz == mx && (side & kSideX))) {
    p.set(kSvZ, nz);
    pv.set(kSvZ, pv.get(kSvZ) + v.z());
    Push_z_side(m, v.r.addr);
    return 0;
  }
  p.set(kSvX, nx);
  pv.set(kSvX, pv.get(kSvX) + v.x());
  Push_x_side(m, v.r.addr);
  return 0;
}

// Out through one z face of the push box (0 the low face, 1 the high one).
uint32_t Push_z_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t face) {
  port::fn_frame f(m, kSvectorSize);
  return face_push(m, f.local(0), pos, prev, face, kFaceZ);
}

// Out through one x face of the push box (0 the high face, 1 the low one).
uint32_t Push_x_face(module_instance* m, uint32_t pos, uint32_t prev, uint32_t face) {
  port::fn_frame f(m, kSvectorSize);
  return face_push(m, f.local(0), pos, prev, face, kFaceX);
}

// Moves the body diagonally toward corner `index` of the push box by the
// smaller of its two distances, or vertically while it moves in y and that
// push is no longer. 1 after a vertical push; an index above 3 does nothing.
uint32_t Push_corner(module_instance* m, uint32_t pos, uint32_t index) {
  port::fn_frame f(m, kSvectorSize);
  if (index >= kCornerCount) return 0;
  guest_rec p{m, pos}, a = coll_area(m);
  Push_vec v{guest_rec{m, f.local(0)}};
  const Push_box b = push_box(m);
  const int32_t x = p.get(kSvX), y = p.get(kSvY), z = p.get(kSvZ);
  int32_t cx, cz;
  corner_of(b, index, cx, cz);
  const int32_t da = int32_t(mag(z - cz)), db = int32_t(mag(x - cx));
  int32_t vx, vz;
  if (da < db) {
    vx = x < cx ? da : -da;
    vz = cz - z;
  } else {
    vx = cx - x;
    vz = z < cz ? db : -db;
  }
  v.set(vx, (b.dy <= 0 ? b.yh : b.yl) - y, vz);
  if (b.dy != 0 && mag(v.x()) >= mag(v.y())) {
    p.set(kSvY, y + v.y());
    a.set(kCollSideFlags, kSideYUp);
    a.set(kCollPY, -v.y());
    return 1;
  }
  p.set(kSvZ, z + v.z());
  p.set(kSvX, x + v.x());
  Push_x_side(m, v.r.addr);
  Push_z_side(m, v.r.addr);
  return 0;
}

// Moves the body onto the slanted line 4 units outside corner `index` of
// the push box (the foot of the perpendicular), or vertically while it
// moves in y and that push is the shortest. 1 after a vertical push.
uint32_t Push_corner_slope(module_instance* m, uint32_t pos, uint32_t index) {
  port::fn_frame f(m, kSvectorSize);
  if (index >= kCornerCount) return 0;
  guest_rec p{m, pos}, a = coll_area(m);
  Push_vec v{guest_rec{m, f.local(0)}};
  const Push_box b = push_box(m);
  const int32_t x = p.get(kSvX), y = p.get(kSvY), z = p.get(kSvZ);
  int32_t cx, cz;
  corner_of(b, index, cx, cz);
  const int32_t e = cx + kCornerSlantX[index] - x;
  const int32_t g = cz + kCornerSlantZ[index] - z;
  const int32_t n = imul(e, e) + imul(g, g);
  int32_t vx = 0, vz = 0;
  // MENDED: on the offset corner point itself n is 0 and the console's
  // division has no value; the foot of the perpendicular is then the point
  // itself, so the body does not move sideways (CornerSlopeOnTheOffsetPoint).
  if (n != 0) {
    vx = div_s(imul(imul(e, g), g), n);
    vz = div_s(imul(imul(e, e), g), n);
  }
  v.set(vx, (b.dy <= 0 ? b.yh : b.yl) - y, vz);
  const uint32_t my = mag(v.y());
  if (b.dy != 0 && mag(v.x()) >= my && mag(v.z()) >= my) {
    p.set(kSvY, y + v.y());
    a.set(kCollSideFlags, kSideYUp);
    a.set(kCollPY, -v.y());
    return 1;
  }
  p.set(kSvZ, z + v.z());
  p.set(kSvX, x + v.x());
  a.set(kCollWX, -v.x());
  a.set(kCollWZ, -v.z());
  Push_x_side(m, v.r.addr);
  Push_z_side(m, v.r.addr);
  return 0;
}

// ---- axis tests and side writers (argument: the push vector) ------------------------

// Whether the body moves in x and the push's x side is not refused.
uint32_t Push_x_open(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  if (coll_area(m).get(kCollMotionX) == 0) return 0;
  return side_open(m, guest_rec{m, v}.get(kSvX), kSideXUp, kSideXDown);
}

// As Push_x_open, and the x face was crossed in this motion.
uint32_t Push_x_crossed(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  int32_t d = coll_area(m).get(kCollMotionX);
  if (d == 0 || mag(guest_rec{m, v}.get(kSvX)) > mag(d)) return 0;
  return Push_x_open(m, v);
}

// Whether the body moves in z and the push's z side is not refused.
uint32_t Push_z_open(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  if (coll_area(m).get(kCollMotionZ) == 0) return 0;
  return side_open(m, guest_rec{m, v}.get(kSvZ), kSideZUp, kSideZDown);
}

// As Push_z_open, and the z face was crossed in this motion.
uint32_t Push_z_crossed(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  int32_t d = coll_area(m).get(kCollMotionZ);
  if (d == 0 || mag(guest_rec{m, v}.get(kSvZ)) > mag(d)) return 0;
  return Push_z_open(m, v);
}

// Whether the body moves in y and the push's y side is not refused.
uint32_t Push_y_open(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  if (coll_area(m).get(kCollMotionY) == 0) return 0;
  // Higher y is down in the world: a push up is refused after one down.
  return side_open(m, guest_rec{m, v}.get(kSvY), kSideYDown, kSideYUp);
}

// As Push_y_open, and the y face was crossed in this motion.
uint32_t Push_y_crossed(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  int32_t d = coll_area(m).get(kCollMotionY);
  if (d == 0 || mag(guest_rec{m, v}.get(kSvY)) > mag(d)) return 0;
  return Push_y_open(m, v);
}

// Whether the push has a y part.
uint32_t Push_y_nonzero(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  return guest_rec{m, v}.get(kSvY) != 0 ? 1 : 0;
}

// Records a push along x.
uint32_t Push_x_side(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  side_record(m, guest_rec{m, v}.get(kSvX), kSideX, kCollKX, kSideXDown, kSideXUp);
  return 0;
}

// Records a push along z.
uint32_t Push_z_side(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  side_record(m, guest_rec{m, v}.get(kSvZ), kSideZ, kCollKZ, kSideZDown, kSideZUp);
  return 0;
}

// Records a push along y; 1 when it went up (or by 0).
uint32_t Push_y_side(module_instance* m, uint32_t v) {
  port::fn_frame f(m);
  bool up = guest_rec{m, v}.get(kSvY) <= 0;
  coll_area(m).set(kCollSideFlags, up ? kSideYUp : kSideYDown);
  return up ? 1 : 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(push_resolvers,
    PORT_FN(0x8004F44C, Push_axis_select),
    PORT_FN(0x8004F8BC, Push_z_face),
    PORT_FN(0x8004FBE8, Push_x_face),
    PORT_FN(0x8004FF14, Push_corner_slope),
    PORT_FN(0x800501E8, Push_corner),
    PORT_FN(0x80050400, Push_nearest_face),
    PORT_FN(0x80050808, Push_x_crossed),
    PORT_FN(0x800508BC, Push_z_crossed),
    PORT_FN(0x80050970, Push_y_crossed),
    PORT_FN(0x80050A24, Push_x_open),
    PORT_FN(0x80050A90, Push_z_open),
    PORT_FN(0x80050AFC, Push_y_open),
    PORT_FN(0x80050B68, Push_y_nonzero),
    PORT_FN(0x80050B74, Push_x_side),
    PORT_FN(0x80050BB4, Push_z_side),
    PORT_FN(0x80050BF4, Push_y_side))
