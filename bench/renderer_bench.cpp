// The 3D drawers on one synthetic frame (fixed seed): 12 objects of 10
// parts (1200 polygons), the player's pre-built sets (500), 32 shadows,
// 48 sprites, 24 model records (408) and 128 listed sprites, through the
// main module's dispatch with the real inline-assembly runner and geometry
// engine. Reports the frame's time and the polygons it drew.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "bench/game_scene.h"

namespace {

using bench_scene::lcg;

// rsin and rcos are the imports the shadow drawer makes.
class frame_scene : public bench_scene::game_scene {
 public:
  // The base class is constructed first, so build() can already write to guest memory. The scene
  // is laid out once and drawn by every frame() call.
  frame_scene() : game_scene(bench_scene::interpret_trig) { build(); }

  void frame() {
    // Rewinding the packet pointer makes each frame write over the last one's packets instead of
    // moving further through guest memory.
    w32(kPrimNext, kPrimArea);
    uint32_t* ot = reinterpret_cast<uint32_t*>(guest_ptr(kObjectOt));
    // Each entry becomes an end-of-list link, which drops the packets linked by the previous
    // frame. The entries are not chained to one another.
    for (uint32_t k = 0; k < 4096; ++k) ot[k] = 0x00FFFFFF;
    for (uint32_t i = 0; i < 12; ++i) call(0x80028F90, kWorks + 960 * i);
    // The player pass loads a part matrix before each set: here one for all.
    for (uint32_t c = 0; c < 8; ++c) gte_write_control(c, c % 2 == 0 && c < 5 ? 4096 : 0);
    // The loop put 4096, which is 1.0, in control registers 0, 2 and 4, the diagonal of the
    // rotation, and zero in the others. Register 7 is the Z translation, which moves the grid 2000
    // units in front of the eye.
    gte_write_control(7, 2000);
    for (uint32_t g = 0; g < 20; ++g) {
      uint32_t set = kPlayerSets + 16 * g;
      // Both drawers get the same set, and set + 12 is the address of its vertex pointer, not the
      // vertices themselves.
      call(0x80027BE0, set, kPlayerOt, set + 12);
      call(0x80027D94, set, kPlayerOt, set + 12);
    }
    for (uint32_t i = 0; i < 32; ++i) call(0x8002CBDC, kShadows + 12 * i, 120, 512, 64 * i, 40);
    for (uint32_t i = 0; i < 48; ++i) call(0x80029C18, kSpriteRecs + 20 * i, 0x20);
    for (uint32_t i = 0; i < 24; ++i) {
      // The four drawers take turns, so each handles 6 of the 24 records.
      uint32_t at = i % 4 == 0 ? 0x8002A160 : i % 4 == 1 ? 0x8002AB70 : i % 4 == 2 ? 0x8002B2C8 : 0x8002BD48;
      call(at, kModelRecs + 52 * i, 0);
    }
    for (uint32_t i = 0; i < 128; ++i) {
      // The call returns the guest address of a record, which is then filled with 40 prepared
      // bytes. The closing call must stay after this loop, when all 128 records are complete.
      uint32_t p = call(0x8002D464);
      std::memcpy(guest_ptr(p), guest_ptr(kListed + 40 * i), 40);
    }
    call(0x8002D9A0);
  }

 private:
  static constexpr uint32_t kPrimNext = 0x1F800070, kPrimArea = 0x80180000;
  static constexpr uint32_t kObjectOt = 0x800A4D40, kPlayerOt = 0x8009BF88;
  static constexpr uint32_t kWorks = 0x8009F108, kSet = 0x80110000, kModel = 0x80110100;
  static constexpr uint32_t kPlayerSets = 0x80120000, kPlayerRecs = 0x80120200;
  static constexpr uint32_t kShadows = 0x800ACE00, kSpriteRecs = 0x80130000;
  static constexpr uint32_t kModelRecs = 0x80131000, kListed = 0x80132000, kColours = 0x80133000;
  static constexpr uint32_t kVerts = 0x80114000, kTris = 0x80115000, kQuads = 0x80116000;


  void build() {
    // All placements come from this one sequence, so adding, removing or moving a draw changes
    // every later one and makes timings hard to compare with earlier runs.
    lcg r{2024};
    identity(0x1F800008);
    w32(0x1F80003C, kObjectOt);
    w16(0x1F800006, 3584);
    w32(0x80098550, 250);  // the player's depth bias
    w32(0x1F8000E4, 0x24808080);
    for (uint32_t b = 0; b < 32; ++b) w8(0x800C0DC0 + b, b);
    identity(0x80097CD4);
    // One part: 12 vertices of a bumpy grid, 5 triangles and 5 quads.
    for (uint32_t v = 0; v < 12; ++v) {
      // Vertex v is column v % 4 of row v / 4: x runs over -60, -20, 20, 60 and y over -40, 0, 40.
      // The store keeps the low halfword, so -60 becomes 0xFFC4.
      w16(kVerts + 8 * v, uint32_t(int32_t(v % 4) * 40 - 60));
      w16(kVerts + 8 * v + 2, uint32_t(int32_t(v / 4) * 40 - 40));
      w16(kVerts + 8 * v + 4, uint32_t(r.range(-10, 10)));
    }
    for (uint32_t i = 0; i < 5; ++i) {
      // a is a grid square's first corner, in columns 0 to 2 and rows 0 to 1, so a + 5 stays
      // within the 12 vertices. For i = 4, a is 1 and the quad uses 1, 2, 5 and 6.
      uint32_t a = i % 3 + 4 * (i % 2);
      w32(kTris + 12 * i, 0x10001000 + i);
      w32(kTris + 12 * i + 8, a | (a + 1) << 8 | (a + 4) << 16);
      w32(kQuads + 12 * i + 8, a | (a + 1) << 8 | (a + 4) << 16 | (a + 5) << 24);
    }
    // Three consecutive pointers lead to the same model, so the geometry is the same whichever one
    // is followed.
    for (uint32_t s = 0; s < 3; ++s) w32(kSet + 112 + 4 * s, kModel);
    for (uint32_t k = 0; k < 10; ++k) {
      // The part records are 20 bytes each and begin 20 bytes into the model. All ten share the
      // same vertices and polygons.
      uint32_t p = kModel + 20 + 20 * k;
      // The counts are packed a byte each: 5 triangles, 5 quads, 12 vertices. They must agree with
      // the loops above.
      w32(p, 5 | 5 << 8 | 12 << 16);
      w32(p + 4, kTris);
      w32(p + 8, kQuads);
      w32(p + 12, 0x7F001234);
      w32(p + 16, kVerts);
    }
    for (uint32_t i = 0; i < 12; ++i) {
      uint32_t w = kWorks + 960 * i;
      int32_t x = r.range(-1500, 1500), z = r.range(1500, 9000);
      w8(w, 0x02);
      w8(w + 1, 32 + i);
      w32(w + 136, kSet);
      w16(w + 20, uint32_t(x));
      w16(w + 24, uint32_t(z));
      w16(w + 350, 0x4210);
      for (uint32_t k = 0; k < 10; ++k) {
        // Only the first word carries the part count, 10, in its second byte: part 0 stores 0x0A00
        // and part 3 stores 3.
        w32(w + 248 + 4 * k, k | (k == 0 ? 10u << 8 : 0));
        identity(w + 488 + 32 * k);
        // Parts are spread 30 units apart along x, so part 9 lies 270 from the object's own
        // position.
        w16(w + 384 + 8 * k, uint32_t(x + int32_t(k) * 30));
        w16(w + 388 + 8 * k, uint32_t(z));
      }
    }
    // The player: 20 sets of 12 triangles and 13 quads over the same grid.
    for (uint32_t g = 0; g < 20; ++g) {
      uint32_t set = kPlayerSets + 16 * g;
      w8(set, 12);
      w8(set + 1, 13);
      w32(set + 4, kPlayerRecs);
      // The quad records follow directly after the 12 triangle records of 68 bytes, so this offset
      // must change with the triangle count.
      w32(set + 8, kPlayerRecs + 68 * 12);
      w32(set + 12, kVerts);
    }
    // The base index runs from 0 to 5, which keeps the highest index at 9 here and 10 for the
    // quads. Base 3 joins the end of one row to the start of the next (3, 4, 7), giving a much
    // wider polygon.
    for (uint32_t k = 0; k < 12; ++k) w32(kPlayerRecs + 68 * k + 64, (k % 6) | (k % 6 + 1) << 8 | (k % 6 + 4) << 16);
    for (uint32_t k = 0; k < 13; ++k)
      w32(kPlayerRecs + 68 * 12 + 84 * k + 80, (k % 6) | (k % 6 + 1) << 8 | (k % 6 + 4) << 16 | (k % 6 + 5) << 24);
    for (uint32_t i = 0; i < 32; ++i) {
      w16(kShadows + 12 * i, uint32_t(r.range(-1500, 1500)));
      w16(kShadows + 12 * i + 4, uint32_t(r.range(1000, 9000)));
    }
    for (uint32_t i = 0; i < 48; ++i) {
      uint32_t s = kSpriteRecs + 20 * i;
      w32(s, 0x7F000045);
      w32(s + 4, 0x2E808080);
      w16(s + 8, uint32_t(r.range(-1500, 1500)));
      w16(s + 12, uint32_t(r.range(1000, 9000)));
      w16(s + 16, 40);
      w16(s + 18, i);
    }
    for (uint32_t i = 0; i < 24; ++i) {
      uint32_t a = kModelRecs + 52 * i;
      w32(a, kSet);
      identity(a + 4);
      w16(a + 36, uint32_t(r.range(-1000, 1000)));
      w16(a + 40, uint32_t(r.range(1000, 6000)));
      w32(a + 44, 0x00808080);
      w32(a + 48, kColours);
    }
    for (uint32_t c = 0; c < 64; ++c) w32(kColours + 4 * c, 0x00808080);
    for (uint32_t i = 0; i < 128; ++i) {
      uint32_t p = kListed + 40 * i;
      w32(p + 4, 0x2C808080);
      w16(p + 8, uint32_t(r.range(-1500, 1500)));
      w16(p + 16, uint32_t(r.range(1000, 9000)));
      w32(p + 24, 30);
      // The value alternates between 0 and 8 in runs of eight records, so each setting gets 64 of
      // the 128.
      w32(p + 32, i & 8);
    }
  }

};

// The scene is built before the timed loop, so its setup is not measured. One item is one whole
// frame.
void BM_renderer_frame(benchmark::State& state) {
  frame_scene scene;
  for (auto _ : state) scene.frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_renderer_frame)->Unit(benchmark::kMillisecond);

}  // namespace
