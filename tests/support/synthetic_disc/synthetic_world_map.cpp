// The world map of the synthetic disc (synthetic_world_map.h): its five
// page files and the executable's page file and marker place tables.
#include "tests/support/synthetic_disc/synthetic_world_map.h"

#include <utility>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {
namespace {

// The executable's tables: the page files (i16 by page; the two-page
// map's two, then the three-page map's three) and the marker's places
// ({i16 x, i16 y} by position index).
constexpr uint32_t kPageFiles = 0x8008DB28;
constexpr uint32_t kMarkerPlaces = 0x8008DB34;

// The map's texture page (8-bit, 256 texels a row: 128 VRAM columns) and
// its colour table on VRAM line 250, which the frame uploads from line 10
// of the palette buffer's upload copy: the file writes it there and into
// the working image's line.
constexpr int kPageX = 768, kPageY = 0, kPageColumns = 128, kPageRows = 256;
constexpr uint32_t kClutLine = 250 - 240, kClutLineBytes = 512;
constexpr int kClutColours = 256;
constexpr int kPictureRows = 240;
constexpr int kBlock = 32, kBlocksAcross = 8;
constexpr int kPictureBlocks = kBlocksAcross * ((kPictureRows + kBlock - 1) / kBlock);
// Colour indexes: 1-64 the picture's blocks, 200-207 the marker's cells.
constexpr int kMarkerIndex = 200, kMarkerCells = 8, kCell = 16;
// A small image's pixels fill its header sector from +256: seven rows of
// the page a chunk.
constexpr int kRowsPerChunk = 7;

uint8_t texel(int u, int v) {
  if (v < kPictureRows) return uint8_t(1 + u / kBlock + kBlocksAcross * (v / kBlock));
  const int cell = u / kCell, cu = u % kCell, cv = (v - kPictureRows) % kCell;
  const bool inside = cu > 0 && cu < kCell - 1 && cv > 0 && cv < kCell - 1;
  return cell < kMarkerCells && inside ? uint8_t(kMarkerIndex + cell) : 0;
}

game_file page_file(uint32_t file) {
  combined w;
  std::vector<uint8_t> clut(2 * kClutColours, 0);
  auto put = [&](int index, uint16_t colour) {
    clut[2 * index] = uint8_t(colour);
    clut[2 * index + 1] = uint8_t(colour >> 8);
  };
  for (int k = 1; k <= kPictureBlocks; ++k)
    put(k, block_colour(k, int(file)));
  for (int c = 0; c < kMarkerCells; ++c) put(kMarkerIndex + c, kWorldMapMarkerColours[c]);
  for (uint32_t buffer : {kClutWorking, kClutUpload}) w.raw(buffer + kClutLineBytes * kClutLine, clut);
  for (int top = 0; top < kPageRows; top += kRowsPerChunk) {
    const int rows = top + kRowsPerChunk <= kPageRows ? kRowsPerChunk : kPageRows - top;
    std::vector<uint8_t> pixels;
    for (int v = top; v < top + rows; ++v)
      for (int u = 0; u < 2 * kPageColumns; ++u) pixels.push_back(texel(u, v));
    w.small_image(kPageX, kPageY + top, kPageColumns, rows, pixels);
  }
  return {file, w.end()};
}

}  // namespace

std::vector<game_file> world_map_files() {
  std::vector<game_file> files;
  for (uint32_t f : kWorldMapPagesEarly) files.push_back(page_file(f));
  for (uint32_t f : kWorldMapPagesLate) files.push_back(page_file(f));
  return files;
}

void add_world_map_tables(memory_image& image) {
  uint32_t at = kPageFiles;
  for (uint32_t f : kWorldMapPagesEarly) image.put16(std::exchange(at, at + 2), f);
  for (uint32_t f : kWorldMapPagesLate) image.put16(std::exchange(at, at + 2), f);
  for (int i = 0; i < kWorldMapMarkerPlaces; ++i) {
    const map_place p = world_map_marker_place(i);
    image.put16(kMarkerPlaces + 4 * uint32_t(i), uint32_t(p.x));
    image.put16(kMarkerPlaces + 4 * uint32_t(i) + 2, uint32_t(p.y));
  }
}

}  // namespace synthetic::build

namespace synthetic {

uint16_t world_map_colour(uint32_t file, int u, int v) {
  return build::block_colour(build::texel(u, v), int(file));
}

}  // namespace synthetic
