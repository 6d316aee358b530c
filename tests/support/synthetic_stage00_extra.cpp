// Stage 0's room 1 beyond what its room file's builder gives it: a pit
// behind the player's start, where the floor drops away to a lower one.
// Its squares hold a map cell of their own (cell 2) whose one group spans
// them all with one level polygon (the pit's floor, kStage00PitFloor) and
// whose model draws nothing; the room file gets it as raw chunks added
// after its own, over its grid's rows and the cell table's record 2.
#include <stdexcept>

#include "tests/support/synthetic_disc_parts.h"

namespace synthetic::build {
namespace {

constexpr uint32_t kRoomMaps = 0x80164000;   // the rooms' map records from +4, 8 bytes each
constexpr uint32_t kRoom1 = 1;
constexpr uint32_t kCellBytes = 12;
constexpr uint16_t kPitCell = 2;
// The pit cell's data, group list, polygon and model, in a free stretch of
// the stage's map data.
constexpr uint32_t kPitData = 0x80165000;           // Map_cell_data, 48 bytes
constexpr uint32_t kPitGroups = kPitData + 0x40;    // one group, then the end
constexpr uint32_t kPitPoly = kPitData + 0x60;      // one Map_poly
constexpr uint32_t kPitModel = kPitData + 0x70;     // list form, one group of no quads
constexpr uint32_t kPitBytes = 0x90;
constexpr uint16_t kPitStrength = 100;
constexpr int16_t kPitBottom = 1024;  // the solid under the pit's floor reaches down to here
constexpr uint16_t kLevelSlab = 0;    // polygon type: level; footprint: the box
constexpr uint32_t kRoomClutId = uint32_t(kRoomClutY) << 6 | uint32_t(kRoomClutX) >> 4;
constexpr uint32_t kTexturePage29 = 29;

int32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24);
}

// The data of the raw chunk that loads `destination`, from a combined file.
std::vector<uint8_t> raw_chunk(const std::vector<uint8_t>& file, uint32_t destination) {
  constexpr int32_t kEnd = -1, kRaw = 0, kSmallImage = 4;
  for (size_t at = 0; at + kSector <= file.size();) {
    const int32_t type = le32(file, at), size = le32(file, at + 4), count = le32(file, at + 8);
    if (type == kEnd) break;
    if (type == kRaw && uint32_t(le32(file, at + 12)) == destination)
      return std::vector<uint8_t>(file.begin() + long(at + kSector), file.begin() + long(at + kSector + size));
    if (type != kRaw && type != kSmallImage) break;
    at += size_t(type == kSmallImage ? 1 : count) * kSector;
  }
  throw std::runtime_error("synthetic stage 0: the room file has no chunk for its map records");
}

}  // namespace

game_file with_pit(game_file room) {
  // Room 1's grid: its origin, size and place, from the room's map record.
  const std::vector<uint8_t> maps = raw_chunk(room.bytes, kRoomMaps);
  const uint32_t rec = 4 + 8 * kRoom1;
  const uint32_t gx = maps[rec], gz = maps[rec + 1], width = maps[rec + 2], depth = maps[rec + 3];
  const uint32_t grid = uint32_t(le32(maps, rec + 4));
  // The pit's rows: world z kStage00PitZ to the grid's far side (toward
  // higher z), every column.
  const uint32_t first_row = uint32_t((kStage00PitZ + 32768) / 512) - gz;
  if (first_row >= depth) throw std::logic_error("synthetic stage 0: the pit lies outside room 1's grid");
  const uint32_t rows = depth - first_row;
  const int32_t x0 = int32_t(gx) * 512 - 32768, x1 = int32_t(gx + width) * 512 - 32768;
  const int32_t z0 = kStage00PitZ, z1 = int32_t(gz + depth) * 512 - 32768;
  const int16_t ox = int16_t((x0 + x1) / 2), oz = int16_t((z0 + z1) / 2);

  memory_image squares(grid + 2 * width * first_row, 2 * width * rows);
  for (uint32_t i = 0; i < width * rows; ++i) squares.put16(squares.base() + 2 * i, kPitCell);

  memory_image cell(kMapCells + kCellBytes * kPitCell, kCellBytes);
  cell.put16(cell.base(), uint16_t(ox));
  cell.put16(cell.base() + 2, 0);
  cell.put16(cell.base() + 4, uint16_t(oz));
  cell.put16(cell.base() + 6, kPitStrength);
  cell.put32(cell.base() + 8, kPitData);

  memory_image data(kPitData, kPitBytes);
  data.put32(kPitData + 4, kPitGroups);  // intact
  data.put32(kPitData + 8, kPitGroups);  // broken
  // Draw entries: the model's address (bits 0-23; bit 31 clear: the
  // drawing mode's first drawer).
  for (uint32_t e = 0; e < 6; ++e) data.put32(kPitData + 24 + 4 * e, kPitModel & 0xFFFFFF);
  data.put16(kPitGroups, uint16_t(x0 - ox));
  data.put16(kPitGroups + 2, uint16_t(x1 - ox));
  data.put16(kPitGroups + 4, uint16_t(z0 - oz));
  data.put16(kPitGroups + 6, uint16_t(z1 - oz));
  data.put_words(kPitGroups + 8, {kPitPoly, 1});
  data.put16(kPitPoly, uint16_t(kStage00PitFloor));
  data.put16(kPitPoly + 2, uint16_t(kPitBottom));
  data.put16(kPitPoly + 4, kLevelSlab);
  data.put8(kPitModel, 1);  // one texture word
  data.put8(kPitModel + 1, 1);  // one group
  data.put16(kPitModel + 2, kPitStrength);
  data.put32(kPitModel + 4, kRoomClutId << 16 | kTexturePage29);
  data.put_words(kPitModel + 8, {kPitModel + 0x10, kPitModel + 0x18});  // no quads

  // The room file's chunks, then these, then its end.
  std::vector<uint8_t> bytes(room.bytes.begin(), room.bytes.end() - kSector);
  if (le32(room.bytes, room.bytes.size() - kSector) != -1)
    throw std::logic_error("synthetic stage 0: the room file does not end in its end chunk");
  combined extra;
  extra.raw(squares.base(), squares.bytes());
  extra.raw(cell.base(), cell.bytes());
  extra.raw(data.base(), data.bytes());
  const std::vector<uint8_t> tail = extra.end();
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  room.bytes = bytes;
  return room;
}

}  // namespace synthetic::build
