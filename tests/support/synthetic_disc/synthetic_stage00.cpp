// The compiled stage 0 of the synthetic disc: the overlay file whose
// tables the compiled q5_st00 reads at their console addresses, the room
// file of its two rooms, and the executable's entries into the module.
#include "tests/support/synthetic_disc/synthetic_stage00.h"

#include <algorithm>
#include <cstring>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"
#include "tests/support/synthetic_disc/synthetic_menu.h"
#include "tests/support/synthetic_disc/synthetic_stage11.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"
#include "tests/support/synthetic_disc/synthetic_weapons.h"

namespace synthetic::build {
using namespace mips_asm;

namespace {

// The overlay image: code, tables and the scene variables above them.
constexpr uint32_t kOverlayEnd = 0x80122800;
constexpr uint32_t kCodeRangeEnd = 0x8011A0FC;  // the tables start here

// The executable's entries for stage 0: stage set-up (the class tables),
// room set-up and the scene trigger; the opening scene's event routine.
constexpr uint32_t kStageTableSet = 0x80100324;
constexpr uint32_t kStageRoomInit = 0x8010038C;
constexpr uint32_t kEventTrigger = 0x80100598;
constexpr uint32_t kOpeningEvent = 0x801010C4;
constexpr uint32_t kEventRoutines = 0x80089024;  // by event number
constexpr uint32_t kStepEmpty = 0x8010089C;      // a script step without cues
// The release of a 72-byte work (the work).
constexpr uint32_t kWork72Release = 0x80031988;
// The class routine of the stage's marker works (one in room 0's placement
// list, one made by the opening scene), overlay code run on the
// interpreter (past the module's last entry): it lets the root loop put
// the display and drawing environments of each frame again (system
// start-up holds them) and releases the work.
constexpr uint32_t kMarkerRoutine = 0x80119F00;

// The 72-byte works' class table (one routine per class).
constexpr uint32_t kClassTable72 = 0x8011A604;
constexpr uint32_t kMarkerClass = 2;  // the scene's 72-byte marker work

// Per-room tables, room r at +4r (+40r for the environment records).
constexpr uint32_t kMinimapWords = 0x8011A0FC;
constexpr uint32_t kBackgroundLists = 0x8011A6F0;
constexpr uint32_t kPlacementLists = 0x8011AB3C;
constexpr uint32_t kExitWords = 0x8011AC40;
constexpr uint32_t kEnvRecords = 0x8011AC54;
constexpr uint32_t kEnvBytes = 40;
constexpr uint32_t kTextureTables = 0x8011AD1C;  // 8-byte entries
constexpr uint32_t kTextureIndexes = 0x8011ADE4;
constexpr uint32_t kTriggers = 0x8011ADF8;
constexpr uint32_t kRooms = 3;

// The opening scene: spawn records (none makes a work: pool kind 0 is no
// stage pool), the camera path (its end at once) and the script.
constexpr uint32_t kOpeningSpawns = 0x8011AE0C;
constexpr uint32_t kOpeningSpawnBytes = 16 * 20;
constexpr uint32_t kOpeningCameraPath = 0x8011AF4C;
constexpr uint32_t kCameraPathEnd = 0xFF000000;
constexpr uint32_t kOpeningScript = 0x8011B2E8;
constexpr uint32_t kOpeningFlag = 1540;
constexpr uint8_t kOpeningEndSubCut = 19;
constexpr int16_t kStepUntilAdvanced = -1;

// The gunner (a ruin enemy of the stage library), class 1 of the 960-byte
// works: its routine list (the main routine), mode table (set-up, act),
// behaviour table, collision record (three words), choice weights and hit
// reference point.
constexpr uint32_t kClassTable960 = 0x8011A4D0;
constexpr uint8_t kGunnerClass = 1;
constexpr uint32_t kGunnerRoutines = 0x8011C200;
constexpr uint32_t kGunnerMain = 0x8010226C;
constexpr uint32_t kGunnerModes = 0x8011BE9C;
constexpr uint32_t kGunnerInit = 0x80102410, kGunnerAct = 0x80102600;
constexpr uint32_t kGunnerSubStates = 0x8011BEA8;
constexpr uint32_t kGunnerSubStateRoutines[11] = {
    0x80102884, 0x801029B4, 0x80102AE0, 0x80102C9C, 0x80102FC0, 0x8010324C,
    0x80103554, 0x80103654, 0x8010388C, 0x80103B58, 0x80103DFC};
constexpr uint32_t kGunnerWeights = 0x8011BF04;
// A placed gunner: dormant until the player comes near (subtype bit 0x80),
// then charging for the frames of its parameter's second byte; the
// parameter's bit 0x10 picks its class row 1.
constexpr uint8_t kGunnerDormant = 0x80;
constexpr uint32_t kGunnerVariant1 = 0x10;
constexpr uint8_t kAmbushCharge = 60;
// The executable's 960-byte class data of the two difficulty sets (a
// record pointer by class) and the gunner's record: hit-point unit,
// stagger limit, contact powers, shot cool-down, target kind 0.
constexpr uint32_t kClassData960[2] = {0x8008EDC4, 0x8008F060};
constexpr uint32_t kGunnerClassRecord = kOwnLists + 0x4C0;
constexpr uint32_t kClassRowBytes = 16;
// The stage's resource table (in the room file): the gunner's model entry,
// an empty model (no parts, poses or motions).
constexpr uint32_t kStageResources = 0x8016C000;
constexpr uint32_t kGunnerModelSet = kStageResources + 0x100;   // one part
constexpr uint32_t kGunnerPoseBlock = kStageResources + 0x200;  // part offsets 0, then a pose list by animation
constexpr uint32_t kGunnerPoseList = kStageResources + 0x2C0;
constexpr uint32_t kGunnerMotions = kStageResources + 0x300;    // first frame record by animation
constexpr uint32_t kGunnerAnimations = 32;
constexpr uint32_t kGunnerFrame = kStageResources + 0x2D0;
constexpr uint32_t kGunnerPose = kStageResources + 0x380;       // 128 bytes, every angle 0
constexpr uint8_t kGunnerFrameTicks = 8, kFootstepFrame = 1, kFrameHold = 0xFF;
constexpr uint8_t kPool960 = 0x20;
// The gunner's model set: its part table (part 0 alone, the root, drawn
// with the model's part 0 and posed by angle slot 0) and one model at
// every distance: a box of two-sided faces (every face listed with both
// windings, so whatever its heading a face turns to the camera), textured
// with the room's texture cell through colour tables of its own.
constexpr uint32_t kModelSetPartTable = 16;
constexpr uint32_t kModelSetSlots = 112;  // near, middle, far
constexpr uint32_t kGunnerModel = kStageResources + 0x400;
constexpr uint32_t kModelPartsAt = 20;  // Model_part records from +20
constexpr uint32_t kGunnerQuads = kStageResources + 0x440;  // 12-byte entries
constexpr uint32_t kGunnerVertices = kStageResources + 0x540;
constexpr uint32_t kGunnerVertexCount = 8;
// In model units: the gunner's model scale is an eighth.
constexpr int16_t kGunnerHalfWidth = 256, kGunnerHeight = 3072;
constexpr int32_t kGunnerClutX = 368, kGunnerClutY = 500, kGunnerClutWidth = 48;
constexpr uint32_t kGunnerClutId = uint32_t(kGunnerClutY) << 6 | uint32_t(kGunnerClutX) >> 4;
// The death blast's model (class 0x80 of the 72-byte pool's common
// classes binds it from the stage's resources by the model class byte of
// its side and its model type 0 or 1): a cube of 512 around its centre at
// size 1, the box's quads, colour tables of its own.
constexpr uint32_t kBlastModelSet = kStageResources + 0x600;
constexpr uint32_t kBlastModel = kStageResources + 0x680;
constexpr uint32_t kBlastVertices = kStageResources + 0x6C0;
constexpr int16_t kBlastHalfSize = 256;
constexpr uint8_t kBlastModelClass = 0x80;
constexpr int32_t kBlastClutX = 432, kBlastClutY = 500, kBlastClutWidth = 48;
constexpr uint32_t kBlastClutId = uint32_t(kBlastClutY) << 6 | uint32_t(kBlastClutX) >> 4;
constexpr uint32_t kResourceBytes = 0x800;

// The player's basic arm (weapon 1) and its shot: the weapon's row of the
// stat rows (attack, energy, lifetime, -: the energy unlimited), its
// weapon info (fires on the arm animation's frame 0, may fire on the move;
// the shot work's class), the game's class routine of that class and the
// shot's state routines, and its level tables (sprite texture word, half
// size, speed).
constexpr uint32_t kStatRowWords = 0x80089EAC;  // by weapon id
constexpr uint32_t kArmStepsB = 0x8008A0C4;     // slot B's shot sequence by weapon id
constexpr uint32_t kShotSeqStdB = 0x80042F78;
constexpr uint32_t kBasicArm = 1;
constexpr uint32_t kBasicArmRows = kOwnLists + 0xA00;
constexpr int16_t kBasicArmAttack = 32, kEnergyUnlimited = 0x7FFF, kBasicArmLifetime = 60;
// Which hit groups meet: the player's shots (group 2) and the stage's
// enemies (group 4), and the player (group 0) and the enemies, whichever
// volume is listed first.
constexpr uint32_t kHitTypeMatrix = 0x80097D00;  // 8 rows
constexpr uint32_t kGroupPlayer = 0, kGroupPlayerShot = 2, kGroupEnemy = 4;
constexpr uint32_t kWeaponInfo = 0x80089A84;  // 12 bytes by weapon id
constexpr uint32_t kWeaponInfoBytes = 12;
// The class of weapon w's shots is 128 + w: the class table's rows of
// classes 0 to 25 are the stage hooks of stages 5 to 30.
constexpr uint8_t kBasicShotClass = 128 + kBasicArm;
constexpr uint32_t kClassTable268b = 0x80089820;
constexpr uint32_t kPlShotMain = 0x800437A8;
constexpr uint32_t kPlShotStates = 0x8008A0D8;
constexpr uint32_t kPlShotInit = 0x800437F8, kPlShotFly = 0x80043A8C;
constexpr uint32_t kShotTextures = 0x80097DAC, kShotSizes = 0x80097DCC, kShotSpeeds = 0x80097DD4;
constexpr uint8_t kShotHalfSize = 16, kShotSpeed = 24;
// The shot's sprite: the 72- and 268-byte pools' draw routine of drawer
// kind 2 is the sprite drawer; the shot's texture word names page 29 and
// colour tables of the shot's own, and its cell (u 0xC0, v 0x60 of the
// page) is a texture cell of the shot's beside the room's.
constexpr uint32_t kDrawRoutines = 0x800898D0;  // by (flags & 0x1C)
constexpr uint32_t kSpriteDrawKind = 2;
constexpr uint32_t kSpriteDraw = 0x80029C18;
constexpr int32_t kShotTextureX = kRoomTextureX + 0xC0 / 4, kShotTextureY = kRoomTextureY + 0x60;
constexpr int32_t kShotClutX = 416, kShotClutY = 500;
constexpr uint32_t kShotClutId = uint32_t(kShotClutY) << 6 | uint32_t(kShotClutX) >> 4;
// The impact flash (class 0x82 of the 72-byte pool's common classes): its
// class routine and state routines, and its six cells (the shot's cell),
// durations and sizes.
constexpr uint32_t kClassTable72Common = 0x80089858;
constexpr uint32_t kFlashClass = 0x82;
constexpr uint32_t kFlashMain = 0x80044AB0, kFlashStates = 0x8008A250;
constexpr uint32_t kFlashInit = 0x80044AEC, kFlashStep = 0x80044BA0;
constexpr uint32_t kFlashCells = 0x8008A234, kFlashDurations = 0x8008A240, kFlashSizes = 0x8008A248;
constexpr uint8_t kFlashCellFrames = 2, kFlashSize = 24;
// The model blast (class 0x80): its class and state routines, the growth
// (rate, acceleration) of size curve 1 by column, the curve's fade size,
// the model class byte by side and the attack by column; its drawer (kind
// 1) is the model record drawer.
constexpr uint32_t kBlastClass = 0x80;
constexpr uint32_t kBlastMain = 0x80043F34, kBlastStates = 0x8008A208, kBlastSubStates = 0x8008A214;
constexpr uint32_t kBlastInit = 0x80043F70, kBlastRun = 0x800441CC, kBlastRelease = 0x8004493C;
constexpr uint32_t kBlastSizeStep = 0x8004441C, kBlastNone1 = 0x8004492C, kBlastNone2 = 0x80044934;
constexpr uint32_t kBlastGrowth = 0x8008A138, kBlastCurve1Fade = 0x8008A1C8;
constexpr uint32_t kBlastModelClasses = 0x80097DE0, kBlastAttacks = 0x80097DDC;
constexpr int16_t kBlastRate = 256, kBlastAcceleration = -8, kBlastFadeSize = 1024;
constexpr uint32_t kModelRecDrawKind = 1;
constexpr uint32_t kModelRecDraw = 0x8002A160;

// Lists of the disc's own, in the free stretch past the scene's data.
constexpr uint32_t kNoBackground = 0x8011C000;  // 11 words 0: layers left as they are
constexpr uint32_t kRoom0Placement = 0x8011C040;
constexpr uint32_t kRoom1Placement = 0x8011C100;
// Room 1's exits: the passage before the cell's wall leads back to room 0
// (keyed by the event region's centre; the target point is the centre
// itself, so the player keeps its place).
constexpr uint32_t kRoom1Exits = 0x8011C300;
constexpr uint32_t kExitBytes = 24;
constexpr uint32_t kRoom2Placement = 0x8011C380;

// Placement records (20 bytes): flags (0xFF ends the list), pool kind,
// class, subtype, routine, heading / 16, parameter, x, y, z.
constexpr uint32_t kPlaceBytes = 20;
constexpr uint8_t kPlaceEnd = 0xFF;
constexpr uint8_t kPoolPlayer = 0x00;
constexpr uint8_t kPool72 = 0x80;
constexpr uint8_t kPlaceActive = 1;

// The room file: the rooms' map records (x0, z0, width, depth, grid) and
// the grid, every room on one floor of 16 x 16 flat squares around the
// scene's exit place (squares kGridX, kGridZ on), and around it the
// room's bounds: a ring of squares of the rim cell, so that the map's grid
// is 18 x 18 squares from (kGridX - 1, kGridZ - 1).
constexpr uint32_t kRoomMaps = 0x80164000;
constexpr uint32_t kRoomMapRecords = 0x80164004;  // 8 bytes a room
constexpr uint32_t kGrid = 0x80164100;
constexpr uint32_t kGridSize = 16;
// Square of world coordinate c: (c + 32512) / 512, rounded to the nearest.
constexpr uint32_t square_of(int32_t c) { return uint32_t((c + 32512 + 256) / 512); }
constexpr uint32_t kGridX = square_of(kStage00ExitX) - kGridSize / 2;
constexpr uint32_t kGridZ = square_of(kStage00ExitZ) - kGridSize / 2;
constexpr uint32_t kMapX = kGridX - 1, kMapZ = kGridZ - 1, kMapSize = kGridSize + 2;
static_assert(int32_t(kGridX) * 512 - 32768 == kStage00FloorX0 &&
                  int32_t(kGridX + kGridSize) * 512 - 32768 == kStage00FloorX1 &&
                  int32_t(kGridZ) * 512 - 32768 == kStage00FloorZ0 &&
                  int32_t(kGridZ + kGridSize) * 512 - 32768 == kStage00FloorZ1,
              "the floor's edges as the header gives them");
// The grid's entry of square (sx, sz).
constexpr uint32_t grid_at(uint32_t sx, uint32_t sz) {
  return kGrid + 2 * ((sx - kMapX) + kMapSize * (sz - kMapZ));
}
static_assert(kGrid + 2 * kMapSize * kMapSize <= kWallCellData,
              "the grid ends before cell 1's data");
// The rim cell's data, after the pit's.
constexpr uint16_t kRimCell = 3;
constexpr uint32_t kRimData = 0x80165A00;

// Map cell 1 (kStage00CellX, kStage00CellZ): its record in the cell
// table, its data (empty collision group lists, the same model at every
// distance) and its list-form model of one group of one quad.

constexpr uint32_t kCellBytes = 12;
constexpr uint16_t kCellNumber = kWallCellNumber;
constexpr uint32_t kCellData = kWallCellData;
constexpr uint32_t kCellGroups = 0x80164640;      // empty group list, 16 bytes
// Before the cell's wall, an event region of code 1 (a walk-through
// passage inside the stage): the group list of the cell's standing form
// holds one group over the square in front of the wall (relative to the
// cell's origin) whose one entry spans the floor's height; the area test
// of its type 0 is the box's.
constexpr uint32_t kCellEventGroups = 0x80164700;  // one group, then the end
constexpr uint32_t kCellEventEntry = 0x80164740;
constexpr int16_t kExitX0 = -256, kExitX1 = 256, kExitZ0 = 256, kExitZ1 = 512;
constexpr int16_t kExitLow = -512, kExitHigh = 256;
constexpr uint8_t kPassageCode = 1;
// Beside it (the next square toward higher x) lies the exit's square, map
// cell 4: an examined exit without facing (code 8) to stage 0x11's room 0
// over the whole square, so that a Cross anywhere on the square it shows
// leaves (the event probe finds only the regions of the cells gathered
// around the player: a region of cell 1 there would be found only from
// the square's half nearer the wall).
constexpr uint16_t kExitCell = 4;
constexpr uint32_t kExitData = 0x80165B00;  // Map_cell_data, groups, polygons, model
constexpr int16_t kExitCellX = (kStage00ExitSquareX0 + kStage00ExitSquareX1) / 2;
constexpr int16_t kExitCellZ = (kStage00ExitSquareZ0 + kStage00ExitSquareZ1) / 2;
constexpr int16_t kExitHalf = 256;
static_assert(kStage00ExitSquareX1 - kStage00ExitSquareX0 == 2 * kExitHalf &&
                  kStage00ExitSquareZ1 - kStage00ExitSquareZ0 == 2 * kExitHalf &&
                  kStage00ExitSquareX0 == kStage00CellX + 256 &&
                  kStage00ExitSquareZ0 == kStage00CellZ + 256,
              "the exit's square is one square, beside the square before the wall");
constexpr uint8_t kStageExitCode = 8;
constexpr uint32_t kAreaTests = 0x8008AA24;  // by polygon type >> 4
constexpr uint32_t kAreaBox = 0x8004E304;
// The cell drawers by map drawing mode (rows of four words; word 0 for
// entries with bit 31 clear): the list-form drawer for the modes the
// walkers use.
constexpr uint32_t kCellDrawers = 0x80089890;
constexpr uint32_t kCellListDraw = 0x80023E1C;
constexpr uint32_t kCellDrawerModes = 4;
// The cell's colour tables: three of 16 beside the room's, colour 1 of each
// the cell's colour; texture page 29 (VRAM x 832, y 256, 4-bit).
constexpr int32_t kCellClutX = 320, kCellClutY = 500, kCellClutWidth = kWallCellClutWidth;
constexpr uint32_t kCellClutId = uint32_t(kCellClutY) << 6 | uint32_t(kCellClutX) >> 4;
constexpr uint32_t kTexturePage29 = 29;
// The exit cell's colour tables (three of 16, colour 1 of each the exit's
// colour), beside the cell's.
constexpr int32_t kExitClutX = 256, kExitClutY = 501, kExitClutWidth = 48;
constexpr uint32_t kExitClutId = uint32_t(kExitClutY) << 6 | uint32_t(kExitClutX) >> 4;
// The room floor's colour tables (the flat squares' near, middle and far).
constexpr uint32_t kFloorClutId = uint32_t(kRoomClutY) << 6 | uint32_t(kRoomClutX) >> 4;

// The flat-square model set's texture entry 0 and environment record of
// the stages' room (synthetic_room.cpp), which the rooms share.
constexpr uint32_t kRoomTexturesOffset = 0x100;
constexpr uint32_t kRoomEnvOffset = 0x200;

void put_place(memory_image& image, uint32_t at, uint8_t pool, uint8_t cls, uint8_t subtype,
               int16_t x, int16_t y, int16_t z, uint32_t heading = 0, uint32_t parameter = 0) {
  image.put_bytes(at, std::vector<uint8_t>(kPlaceBytes, 0));
  image.put8(at + 1, pool);
  image.put8(at + 2, cls);
  image.put8(at + 3, subtype);
  image.put8(at + 7, heading / 16);
  image.put32(at + 8, parameter);
  image.put16(at + 12, uint16_t(x));
  image.put16(at + 14, uint16_t(y));
  image.put16(at + 16, uint16_t(z));
}

game_file overlay_file() {
  memory_image image(kOverlayBase, kOverlayEnd - kOverlayBase);
  // The code range: breaks, each naming its word, so the first sixteen
  // words are this overlay's own.
  for (uint32_t a = kOverlayBase; a < kCodeRangeEnd; a += 4)
    image.put32(a, brk(0x80000 | ((a - kOverlayBase) >> 2 & 0xFFFF)));
  image.fill32(kCodeRangeEnd, kOverlayEnd, 0);
  {
    code c(kMarkerRoutine);
    c << lui(t0, (kEnvHold + 0x8000) >> 16) << sb(zero, int32_t(kEnvHold & 0xFFFF), t0)
      << j(kWork72Release) << nop;
    image.put(c);
  }
  image.put32(kClassTable72 + 4 * kMarkerClass, kMarkerRoutine);
  // The hub's door (a 72-byte work of room 1), also overlay code on the
  // interpreter.
  constexpr uint32_t kHubDoorRoutine = kMarkerRoutine + 0x20, kHubDoorClass = 3;
  image.put(hub_check(kHubDoorRoutine, kHubDoorButtons));
  image.put32(kClassTable72 + 4 * kHubDoorClass, kHubDoorRoutine);

  const std::vector<uint8_t> map = room_map_data();
  for (uint32_t r = 0; r < kRooms; ++r) {
    image.put32(kMinimapWords + 4 * r, 0);
    image.put32(kBackgroundLists + 4 * r, kNoBackground);
    const uint32_t placements[kRooms] = {kRoom0Placement, kRoom1Placement, kRoom2Placement};
    image.put32(kPlacementLists + 4 * r, placements[r]);
    image.put32(kExitWords + 4 * r, r == 1 ? kRoom1Exits : 0);
    image.put_bytes(kEnvRecords + kEnvBytes * r,
                    std::vector<uint8_t>(map.begin() + kRoomEnvOffset,
                                         map.begin() + kRoomEnvOffset + kEnvBytes));
    image.put32(kTextureIndexes + 4 * r, 0);
  }
  image.put_bytes(kTextureTables, std::vector<uint8_t>(map.begin() + kRoomTexturesOffset,
                                                       map.begin() + kRoomTexturesOffset + 8));
  // Room 0: the player's record (a new game places the player from it)
  // and the marker work.
  put_place(image, kRoom0Placement, kPoolPlayer, 0, 0, kStage00ExitX, kStage00ExitY, kStage00ExitZ);
  put_place(image, kRoom0Placement + kPlaceBytes, kPool72, kMarkerClass, 0, kStage00ExitX,
            kStage00ExitY, kStage00ExitZ);
  image.put8(kRoom0Placement + kPlaceBytes, kPlaceActive);
  image.put8(kRoom0Placement + 2 * kPlaceBytes, kPlaceEnd);
  // Room 1: the gunner, two squares ahead of the exit place and one to the
  // side, facing the player.
  put_place(image, kRoom1Placement, kPool960, kGunnerClass, 0, kStage00GunnerX, 0, kStage00GunnerZ);
  image.put8(kRoom1Placement, kPlaceActive);
  // A marker work too (a game continued in room 1 never enters room 0),
  // and the hub's door.
  put_place(image, kRoom1Placement + kPlaceBytes, kPool72, kMarkerClass, 0, kStage00ExitX,
            kStage00ExitY, kStage00ExitZ);
  put_place(image, kRoom1Placement + 2 * kPlaceBytes, kPool72, kHubDoorClass, 0, kStage00ExitX,
            kStage00ExitY, kStage00ExitZ);
  image.put8(kRoom1Placement + kPlaceBytes, kPlaceActive);
  image.put8(kRoom1Placement + 2 * kPlaceBytes, kPlaceActive);
  image.put8(kRoom1Placement + 3 * kPlaceBytes, kPlaceEnd);
  // Room 2, the ambush: the marker work and two dormant gunners of the
  // charging variant, one ahead of the player's place and one behind it,
  // each facing it.
  put_place(image, kRoom2Placement, kPool72, kMarkerClass, 0, kStage00ExitX, kStage00ExitY,
            kStage00ExitZ);
  image.put8(kRoom2Placement, kPlaceActive);
  for (uint32_t k = 0; k < 2; ++k) {
    const stage00_ambusher& a = kStage00Ambushers[k];
    const uint32_t at = kRoom2Placement + kPlaceBytes * (1 + k);
    put_place(image, at, kPool960, kGunnerClass, kGunnerDormant, a.x, 0, a.z, a.heading,
              kGunnerVariant1 | uint32_t(kAmbushCharge) << 8);
    image.put8(at, kPlaceActive);
  }
  image.put8(kRoom2Placement + 3 * kPlaceBytes, kPlaceEnd);
  image.put32(kClassTable960 + 4 * kGunnerClass, kGunnerRoutines);
  image.put32(kGunnerRoutines, kGunnerMain);
  image.put_words(kGunnerModes, {kGunnerInit, kGunnerAct});
  for (uint32_t i = 0; i < 11; ++i) image.put32(kGunnerSubStates + 4 * i, kGunnerSubStateRoutines[i]);
  image.put_bytes(kGunnerWeights, {1, 1, 1});
  // The trigger list: room 0's flag starts the opening scene.
  image.put16(kTriggers, kOpeningFlag);
  image.put8(kTriggers + 2, kStage00OpeningEvent);
  image.put16(kTriggers + 4, 0xFFFF);
  // The opening: no cast, a camera path that ends at once, and a script of
  // two empty steps: one frame, then the scene's last sub-cut, which ends
  // it after 44 frames.
  image.put_bytes(kOpeningSpawns, std::vector<uint8_t>(kOpeningSpawnBytes, 0));
  image.put32(kOpeningCameraPath, kCameraPathEnd);
  image.put_bytes(kOpeningScript, {0, 0, 1, 0});
  image.put32(kOpeningScript + 4, kStepEmpty);
  image.put_bytes(kOpeningScript + 8, {0, kOpeningEndSubCut});
  image.put16(kOpeningScript + 10, uint16_t(kStepUntilAdvanced));
  image.put32(kOpeningScript + 12, kStepEmpty);

  {
    const int16_t key[3] = {int16_t(kStage00CellX + (kExitX0 + kExitX1) / 2),
                            int16_t((kExitLow + kExitHigh) / 2),
                            int16_t(kStage00CellZ + (kExitZ0 + kExitZ1) / 2)};
    image.put_bytes(kRoom1Exits, std::vector<uint8_t>(3 * kExitBytes, 0));
    image.put8(kRoom1Exits + 6, 0);  // stage 0
    image.put8(kRoom1Exits + 7, 0);  // room 0
    for (uint32_t i = 0; i < 3; ++i) {
      image.put16(kRoom1Exits + 8 + 2 * i, uint16_t(key[i]));
      image.put16(kRoom1Exits + 16 + 2 * i, uint16_t(key[i]));
    }
    // The examined exit: to stage 0x11's room 0, the player placed at the
    // tour place, facing toward lower z (heading 0).
    const uint32_t exit = kRoom1Exits + kExitBytes;
    image.put8(exit + 6, kStage11);
    image.put8(exit + 7, 0);
    image.put16(exit + 8, uint16_t(kExitCellX));
    image.put16(exit + 10, uint16_t(key[1]));
    image.put16(exit + 12, uint16_t(kExitCellZ));
    image.put16(exit + 16, uint16_t(kTourX));
    image.put16(exit + 18, uint16_t(kTourY));
    image.put16(exit + 20, uint16_t(kTourZ));
    image.put16(kRoom1Exits + 2 * kExitBytes, 0xFFFF);
  }
  combined c;
  c.raw(kOverlayBase, image.bytes());
  return {kFileStageOverlay, c.end()};
}

// The pit behind the player's start in room 1: from world z kStage00PitZ
// to the grid's far side (toward higher z), every column holds map cell 2,
// whose one group spans the pit with one level polygon (its floor,
// kStage00PitFloor). Its model draws the pit: a floor quad facing up on
// every square of the pit, in the pit floor's colour, and along the edge
// the drop from the ledge to the floor, a two-sided upright quad a square,
// in the drop's colour; both through the room's texture cell.
constexpr uint16_t kPitCell = 2;
// The pit cell's data, group list, polygon and model, in a free stretch of
// the stage's map data: the model's two texture words and two groups (the
// floor's, the drop's), their UV lists and quads.
constexpr uint32_t kPitData = 0x80165000;         // Map_cell_data, 48 bytes
constexpr uint32_t kPitGroups = kPitData + 0x40;  // one group, then the end
constexpr uint32_t kPitPoly = kPitData + 0x60;    // one Map_poly
constexpr uint32_t kPitModel = kPitData + 0x70;   // list form
constexpr uint32_t kPitFloorUVs = kPitData + 0x100, kPitDropUVs = kPitData + 0x300;
constexpr uint32_t kPitFloorQuads = kPitData + 0x400, kPitDropQuads = kPitData + 0x800;
constexpr uint32_t kPitBytes = 0x900;
static_assert(kPitData + kPitBytes <= kRimData && kRimData + kRoomRimBytes <= kExitData,
              "the pit's, the rim cell's and the exit cell's data one after the other");
constexpr uint32_t kPitQuadBytes = 16;
constexpr uint16_t kPitStrength = 100;
constexpr int16_t kPitBottom = 1024;  // the solid under the pit's floor reaches down to here
constexpr uint16_t kLevelSlab = 0;    // polygon type: level; footprint: the box
// The model's vertex bytes count 64 units (offset scale 6): a square is 8.
constexpr uint32_t kPitOffsetShift = 6;
constexpr int32_t kPitUnit = 1 << kPitOffsetShift;
constexpr uint32_t kTwoSidedQuad = 1u << 30, kNeutralColour = 0x808080;
// The pit's colour tables (three of 16 each, colour 1 of each its colour),
// on line 501 after the exit square's.
constexpr int32_t kPitFloorClutX = 304, kPitDropClutX = 352, kPitClutY = 501, kPitClutWidth = 48;
constexpr uint32_t kPitFloorClutId = uint32_t(kPitClutY) << 6 | uint32_t(kPitFloorClutX) >> 4;
constexpr uint32_t kPitDropClutId = uint32_t(kPitClutY) << 6 | uint32_t(kPitDropClutX) >> 4;

// Puts the pit's squares into the grid and its cell record; returns the
// cell's data.
memory_image put_pit(memory_image& maps, memory_image& cells) {
  const uint32_t first_row = uint32_t((kStage00PitZ + 32768) / 512) - kGridZ;
  static_assert(uint32_t((kStage00PitZ + 32768) / 512) - kGridZ < kGridSize,
                "the pit lies inside room 1's grid");
  const uint32_t rows = kGridSize - first_row;
  const int32_t x0 = int32_t(kGridX) * 512 - 32768, x1 = int32_t(kGridX + kGridSize) * 512 - 32768;
  const int32_t z0 = kStage00PitZ, z1 = int32_t(kGridZ + kGridSize) * 512 - 32768;
  const int16_t ox = int16_t((x0 + x1) / 2), oz = int16_t((z0 + z1) / 2);
  for (uint32_t row = 0; row < rows; ++row)
    for (uint32_t col = 0; col < kGridSize; ++col)
      maps.put16(grid_at(kGridX + col, kGridZ + first_row + row), kPitCell);

  // The cell stands on the pit's floor: its model's offsets point up from
  // there, and its polygon's heights are taken from there.
  put_cell_row(cells, kPitCell, ox, kStage00PitFloor, oz, kPitStrength, kPitData);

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
  data.put16(kPitPoly, 0);
  data.put16(kPitPoly + 2, uint16_t(kPitBottom - kStage00PitFloor));
  data.put16(kPitPoly + 4, kLevelSlab);

  // The model: the floor's and the drop's texture words and groups.
  const uint32_t floor_quads = kGridSize * rows, drop_quads = kGridSize;
  data.put8(kPitModel, 2);
  data.put8(kPitModel + 1, 2);
  data.put16(kPitModel + 2, kPitStrength);
  data.put32(kPitModel + 4, kPitFloorClutId << 16 | kTexturePage29);
  data.put32(kPitModel + 8, kPitDropClutId << 16 | kTexturePage29);
  const uint32_t groups[2][3] = {{kPitFloorUVs, floor_quads, kPitFloorQuads},
                                 {kPitDropUVs, drop_quads, kPitDropQuads}};
  for (uint32_t g = 0; g < 2; ++g) {
    data.put32(kPitModel + 12 + 8 * g,
               kPitOffsetShift << 28 | g << 24 | (groups[g][0] & 0xFFFFFF));
    data.put32(kPitModel + 16 + 8 * g, groups[g][1] << 24 | (groups[g][2] & 0xFFFFFF));
    for (uint32_t q = 0; q < groups[g][1]; ++q)
      data.put_words(groups[g][0] + 8 * q, {0x001F0000, 0x1F1F1F00});  // the whole 32 x 32 cell
  }
  // Vertex bytes (x, height above the pit's floor, z) relative to the
  // cell's origin, in units of 64; corners in the GPU's order.
  auto put_quad = [&](uint32_t at, uint32_t header, const int corners[4][3]) {
    data.put32(at, header);
    for (uint32_t k = 0; k < 4; ++k)
      for (uint32_t a = 0; a < 3; ++a) data.put8(at + 4 + 3 * k + a, uint8_t(corners[k][a] / kPitUnit));
  };
  const int ledge = kStage00PitFloor + 1, half = 256;  // the ledge's ground at y -1
  for (uint32_t row = 0; row < rows; ++row)
    for (uint32_t col = 0; col < kGridSize; ++col) {
      const int cx = x0 + 512 * int(col) + half - ox, cz = z0 + 512 * int(row) + half - oz;
      const int c[4][3] = {{cx - half, 0, cz - half}, {cx - half, 0, cz + half},
                           {cx + half, 0, cz - half}, {cx + half, 0, cz + half}};
      put_quad(kPitFloorQuads + kPitQuadBytes * (kGridSize * row + col), kNeutralColour, c);
    }
  for (uint32_t col = 0; col < kGridSize; ++col) {
    const int cx = x0 + 512 * int(col) + half - ox, z = z0 - oz;
    const int c[4][3] = {{cx + half, ledge, z}, {cx - half, ledge, z}, {cx + half, 0, z},
                         {cx - half, 0, z}};
    put_quad(kPitDropQuads + kPitQuadBytes * col, kTwoSidedQuad | kNeutralColour, c);
  }
  return data;
}

// The exit's square, map cell 4 at its centre: a level floor at the flat
// squares' ground (y -1) and the examined exit's event region over the
// whole square, its entry spanning the floor's height as the passage's
// does; its model, one quad facing up over the square in the room's
// texture cell through the exit's colour tables (by depth, as the flat
// squares around it). Puts the cell into the grid and its row into the
// cell table; returns its data.
memory_image put_exit_cell(memory_image& maps, memory_image& cells) {
  constexpr uint32_t kGroups = kExitData + 0x30;  // the floor, the exit, the end
  constexpr uint32_t kFloorPoly = kExitData + 0x60, kExitEntry = kExitData + 0x68;
  constexpr uint32_t kModel = kExitData + 0x70, kUVs = kExitData + 0x80, kQuad = kExitData + 0x90;
  constexpr uint32_t kBytes = 0xA0;
  constexpr uint16_t kStrength = 100;
  constexpr int16_t kGround = -1, kSolidBottom = 1024;
  constexpr uint16_t kFloorBlock = 1;  // a block; footprint: the box
  constexpr uint32_t kOffsetShift = 2;  // offset bytes x 4
  constexpr uint32_t kNeutral = 0x808080;
  maps.put16(grid_at(square_of(kExitCellX), square_of(kExitCellZ)), kExitCell);
  put_cell_row(cells, kExitCell, kExitCellX, 0, kExitCellZ, kStrength, kExitData);
  memory_image data(kExitData, kBytes);
  data.put32(kExitData + 4, kGroups);
  data.put32(kExitData + 8, kGroups);
  for (uint32_t e = 0; e < 6; ++e) data.put32(kExitData + 24 + 4 * e, kModel & 0xFFFFFF);
  const std::pair<uint32_t, uint32_t> groups[2] = {{kFloorPoly, 1}, {kExitEntry, 1}};
  for (uint32_t g = 0; g < 2; ++g) {
    const uint32_t at = kGroups + 16 * g;
    data.put16(at, uint16_t(-kExitHalf));
    data.put16(at + 2, uint16_t(kExitHalf));
    data.put16(at + 4, uint16_t(-kExitHalf));
    data.put16(at + 6, uint16_t(kExitHalf));
    data.put_words(at + 8, {groups[g].first, groups[g].second});
  }
  data.put16(kFloorPoly, uint16_t(kGround));
  data.put16(kFloorPoly + 2, uint16_t(kSolidBottom));
  data.put16(kFloorPoly + 4, kFloorBlock);
  data.put16(kExitEntry, uint16_t(kExitLow));
  data.put16(kExitEntry + 2, uint16_t(kExitHigh));
  data.put_bytes(kExitEntry + 4, {0, kStageExitCode, 0, 0});
  // The model: one texture word, one group of one quad.
  data.put8(kModel, 1);
  data.put8(kModel + 1, 1);
  data.put16(kModel + 2, kStrength);
  data.put32(kModel + 4, kExitClutId << 16 | kTexturePage29);
  data.put32(kModel + 8, kOffsetShift << 28 | (kUVs & 0xFFFFFF));
  data.put32(kModel + 12, 1u << 24 | (kQuad & 0xFFFFFF));
  data.put_words(kUVs, {0x001F0000, 0x1F1F1F00});  // the whole 32 x 32 cell
  data.put32(kQuad, kNeutral);
  // Corners (x, height above the floor, z) in offset bytes, in the GPU's
  // order, as the flat squares' are.
  const int corners[4][3] = {{-64, 0, -64}, {-64, 0, 64}, {64, 0, -64}, {64, 0, 64}};
  for (uint32_t k = 0; k < 4; ++k)
    for (uint32_t a = 0; a < 3; ++a) data.put8(kQuad + 4 + 3 * k + a, uint8_t(corners[k][a]));
  return data;
}

game_file room_file() {
  memory_image maps(kRoomMaps, 0x800);
  for (uint32_t r = 0; r < kRooms; ++r) {
    const uint32_t rec = kRoomMapRecords + 8 * r;
    maps.put8(rec, kMapX);
    maps.put8(rec + 1, kMapZ);
    maps.put8(rec + 2, kMapSize);
    maps.put8(rec + 3, kMapSize);
    maps.put32(rec + 4, kGrid);
  }
  for (uint32_t z = 0; z < kGridSize; ++z)
    for (uint32_t x = 0; x < kGridSize; ++x)
      maps.put16(grid_at(kGridX + x, kGridZ + z), kStage00Floor);
  maps.put16(grid_at(square_of(kStage00CellX), square_of(kStage00CellZ)), kCellNumber);
  // Cell 1's data and model.
  maps.put32(kCellData + 4, kCellEventGroups);
  maps.put16(kCellEventGroups, uint16_t(kExitX0));
  maps.put16(kCellEventGroups + 2, uint16_t(kExitX1));
  maps.put16(kCellEventGroups + 4, uint16_t(kExitZ0));
  maps.put16(kCellEventGroups + 6, uint16_t(kExitZ1));
  maps.put_words(kCellEventGroups + 8, {kCellEventEntry, 1});
  maps.put16(kCellEventEntry, uint16_t(kExitLow));
  maps.put16(kCellEventEntry + 2, uint16_t(kExitHigh));
  maps.put_bytes(kCellEventEntry + 4, {0, kPassageCode, 0, 0});
  maps.put32(kCellData + 8, kCellGroups);
  memory_image cells(kMapCells, (kExitCell + 1) * kCellBytes);
  const std::vector<uint8_t> cell_cluts =
      put_wall_cell(maps, cells, kStage00CellX, kStage00CellZ, kCellClutId, kStage00CellColour,
                    kFloorClutId);
  const memory_image pit = put_pit(maps, cells);
  const memory_image rim =
      put_room_rim(maps, cells, kGrid, kMapX, kMapZ, kMapSize, kMapSize, kRimCell, kRimData);
  const memory_image exit = put_exit_cell(maps, cells);
  // The gunner's resource entry: its model set; every animation one held
  // frame record (event byte 1, its footstep frame) showing one pose.
  memory_image resources(kStageResources, kResourceBytes);
  constexpr uint32_t kOwnEntries = 5;
  resources.put_words(kStageResources, {kOwnEntries, kPool960 | uint32_t(kGunnerClass) << 8,
                                        kGunnerModelSet, kGunnerPoseBlock, kGunnerMotions});
  // After the stage's own entries, the weapons' models.
  resources.put32(kStageResources,
                  kOwnEntries + put_weapon_resources(resources, kStageResources + 4 + 16 * kOwnEntries));
  // The hub's two actors (classes 0x11 and 5 of the 960-byte works) take
  // the gunner's model and animations.
  for (uint32_t k = 0; k < 2; ++k)
    resources.put_words(kStageResources + 52 + 16 * k,
                        {kPool960 | uint32_t(k ? kHubActorBClass : kHubActorAClass) << 8,
                         kGunnerModelSet, kGunnerPoseBlock, kGunnerMotions});
  for (uint32_t type = 0; type < 2; ++type)
    resources.put_words(kStageResources + 20 + 16 * type,
                        {kPool72 | uint32_t(kBlastModelClass) << 8 | type << 16, kBlastModelSet, 0, 0});
  for (uint32_t slot = 0; slot < 3; ++slot)
    resources.put32(kBlastModelSet + kModelSetSlots + 4 * slot, kBlastModel);
  resources.put_bytes(kBlastModel + kModelPartsAt, {0, 12, kGunnerVertexCount, 0});
  resources.put_words(kBlastModel + kModelPartsAt + 4,
                      {0, kGunnerQuads, kBlastClutId << 16 | kTexturePage29, kBlastVertices});
  for (uint32_t i = 0; i < kGunnerVertexCount; ++i)
    for (uint32_t axis = 0; axis < 3; ++axis)
      resources.put16(kBlastVertices + 8 * i + 2 * axis,
                      uint16_t((i >> axis & 1) ? kBlastHalfSize : int16_t(-kBlastHalfSize)));
  resources.put_bytes(kGunnerModelSet + kModelSetPartTable, {0, 1, 0, 0});
  for (uint32_t slot = 0; slot < 3; ++slot)
    resources.put32(kGunnerModelSet + kModelSetSlots + 4 * slot, kGunnerModel);
  {
    // Part 0: no triangles, the box's quads, its corners.
    const uint32_t part = kGunnerModel + kModelPartsAt;
    constexpr uint32_t kFaces = 6;
    resources.put_bytes(part, {0, 2 * kFaces, kGunnerVertexCount, 0});
    resources.put_words(part + 4, {0, kGunnerQuads, kGunnerClutId << 16 | kTexturePage29,
                                   kGunnerVertices});
    // Corner i: x by bit 0, z by bit 1, y (the top, up is negative) by bit 2.
    for (uint32_t i = 0; i < kGunnerVertexCount; ++i) {
      const int16_t x = (i & 1) ? kGunnerHalfWidth : int16_t(-kGunnerHalfWidth);
      const int16_t z = (i & 2) ? kGunnerHalfWidth : int16_t(-kGunnerHalfWidth);
      const int16_t y = (i & 4) ? int16_t(-kGunnerHeight) : int16_t(0);
      resources.put16(kGunnerVertices + 8 * i, uint16_t(x));
      resources.put16(kGunnerVertices + 8 * i + 2, uint16_t(y));
      resources.put16(kGunnerVertices + 8 * i + 4, uint16_t(z));
    }
    put_box_quads(resources, kGunnerQuads);
  }
  for (uint32_t a = 0; a < kGunnerAnimations; ++a) {
    resources.put32(kGunnerPoseBlock + 4 + 4 * a, kGunnerPoseList);
    resources.put32(kGunnerMotions + 4 * a, kGunnerFrame);
  }
  resources.put32(kGunnerPoseList, kGunnerPose);
  resources.put_bytes(kGunnerFrame, {0, kGunnerFrameTicks, kFootstepFrame, kFrameHold});
  std::vector<uint8_t> gunner_cluts(kGunnerClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    gunner_cluts[2 * entry] = uint8_t(kStage00GunnerColour);
    gunner_cluts[2 * entry + 1] = uint8_t(kStage00GunnerColour >> 8);
  }
  combined c;
  c.raw(kStageResources, resources.bytes());
  c.raw(kRoomMapData, room_map_data());
  c.raw(kRoomMaps, maps.bytes());
  c.raw(kMapCells, cells.bytes());
  c.raw(kPitData, pit.bytes());
  c.raw(kRimData, rim.bytes());
  c.raw(kExitData, exit.bytes());
  c.small_image(kCellClutX, kCellClutY, kCellClutWidth, 1, cell_cluts);
  c.small_image(kGunnerClutX, kGunnerClutY, kGunnerClutWidth, 1, gunner_cluts);
  std::vector<uint8_t> blast_cluts(kBlastClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    blast_cluts[2 * entry] = uint8_t(kStage00BlastColour);
    blast_cluts[2 * entry + 1] = uint8_t(kStage00BlastColour >> 8);
  }
  c.small_image(kBlastClutX, kBlastClutY, kBlastClutWidth, 1, blast_cluts);
  std::vector<uint8_t> exit_cluts(kExitClutWidth * 2, 0);
  for (uint32_t entry : {1u, 17u, 33u}) {
    exit_cluts[2 * entry] = uint8_t(kStage00ExitColour);
    exit_cluts[2 * entry + 1] = uint8_t(kStage00ExitColour >> 8);
  }
  c.small_image(kExitClutX, kExitClutY, kExitClutWidth, 1, exit_cluts);
  for (auto [x, colour] : {std::pair{kPitFloorClutX, kStage00PitColour},
                           std::pair{kPitDropClutX, kStage00PitDropColour}}) {
    std::vector<uint8_t> cluts(kPitClutWidth * 2, 0);
    for (uint32_t entry : {1u, 17u, 33u}) {
      cluts[2 * entry] = uint8_t(colour);
      cluts[2 * entry + 1] = uint8_t(colour >> 8);
    }
    c.small_image(x, kPitClutY, kPitClutWidth, 1, cluts);
  }
  // The shot's cell: every texel colour 1; its colour tables: colour 1 the
  // shot's colour (opaque: bit 15 clear).
  std::vector<uint8_t> shot_cell(kRoomTextureWidth * 32 * 2, 0x11);
  std::vector<uint8_t> shot_clut(16 * 2, 0);
  shot_clut[2] = uint8_t(kStage00ShotColour);
  shot_clut[3] = uint8_t(kStage00ShotColour >> 8);
  c.small_image(kShotTextureX, kShotTextureY, kRoomTextureWidth, 32, shot_cell);
  c.small_image(kShotClutX, kShotClutY, 16, 1, shot_clut);
  c.small_image(kRoomTextureX, kRoomTextureY, kRoomTextureWidth, 32, room_texture());
  c.small_image(kRoomClutX, kRoomClutY, kRoomClutWidth, 1, room_cluts());
  return {kFileStageOverlay + 1, c.end()};
}

}  // namespace

std::vector<game_file> stage00_files() { return {overlay_file(), room_file()}; }

void add_stage00_tables(memory_image& image) {
  add_stage01_tables(image);
  image.put32(kStageSetups, kStageTableSet);
  image.put32(kRoomSetups, kStageRoomInit);
  image.put32(kStageEventChecks, kEventTrigger);
  image.put32(kEventRoutines + 4 * kStage00OpeningEvent, kOpeningEvent);
  // The player's set-up mode puts it into normal play at once.
  image.put32(kPlayerModes, kPl00StateReset);
  for (uint32_t set : kClassData960) image.put32(set + 4 * kGunnerClass, kGunnerClassRecord);
  // Burst code 0: the gunner drops no pickups. Row 1, the ambushers', deals
  // kStage00AmbushPower by contact while it charges.
  image.put32(kGunnerClassRecord, 0);
  image.put_bytes(kGunnerClassRecord + 8, {2, 8, 4, 4, 60, 0, 0, 0});
  image.put32(kGunnerClassRecord + kClassRowBytes, 0);
  image.put_bytes(kGunnerClassRecord + kClassRowBytes + 8,
                  {2, 8, uint8_t(kStage00AmbushPower), 4, 60, 0, 0, 0});
  image.put32(kAreaTests, kAreaBox);
  for (uint32_t mode = 0; mode < kCellDrawerModes; ++mode)
    image.put32(kCellDrawers + 16 * mode, kCellListDraw);
  image.put32(kStatRowWords + 4 * kBasicArm, kBasicArmRows);
  image.put_bytes(kBasicArmRows, std::vector<uint8_t>(8, 0));
  image.put16(kBasicArmRows, uint16_t(kBasicArmAttack));
  image.put16(kBasicArmRows + 2, uint16_t(kEnergyUnlimited));
  image.put16(kBasicArmRows + 4, uint16_t(kBasicArmLifetime));
  image.put_bytes(kWeaponInfo + kWeaponInfoBytes * kBasicArm,
                  {0, 0, 0, 0, 1, 1, 1, kBasicShotClass, 0, 0, 0, 0});
  image.put32(kArmStepsB + 4 * kBasicArm, kShotSeqStdB);
  image.put8(kHitTypeMatrix + kGroupEnemy, 0x80 >> kGroupPlayerShot | 0x80 >> kGroupPlayer);
  image.put8(kHitTypeMatrix + kGroupPlayerShot, 0x80 >> kGroupEnemy);
  image.put8(kHitTypeMatrix + kGroupPlayer, 0x80 >> kGroupEnemy);
  image.put32(kClassTable268b + 4 * kBasicShotClass, kPlShotMain);
  image.put_words(kPlShotStates, {kPlShotInit, kPlShotFly});
  image.put32(kShotTextures, kShotClutId << 16 | kTexturePage29);
  image.put32(kDrawRoutines + 4 * kSpriteDrawKind, kSpriteDraw);
  image.put32(kClassTable72Common + 4 * kFlashClass, kFlashMain);
  image.put32(kClassTable72Common + 4 * kBlastClass, kBlastMain);
  image.put_words(kBlastStates, {kBlastInit, kBlastRun, kBlastRelease});
  image.put_words(kBlastSubStates, {kBlastSizeStep, kBlastNone1, kBlastNone2});
  for (uint32_t k = 0; k < 4; ++k) {
    image.put16(kBlastGrowth + 16 * 1 + 4 * k, uint16_t(kBlastRate));
    image.put16(kBlastGrowth + 16 * 1 + 4 * k + 2, uint16_t(kBlastAcceleration));
    image.put16(kBlastCurve1Fade + 8 * k, uint16_t(kBlastFadeSize));
    image.put8(kBlastAttacks + k, 0);
  }
  image.put8(kBlastModelClasses, kBlastModelClass);
  image.put32(kDrawRoutines + 4 * kModelRecDrawKind, kModelRecDraw);
  image.put_words(kFlashStates, {kFlashInit, kFlashStep});
  for (uint32_t cell = 0; cell < 6; ++cell) {
    image.put_bytes(kFlashCells + 2 * cell, {0xC0, 0x60});
    image.put8(kFlashDurations + cell, kFlashCellFrames);
    image.put8(kFlashSizes + cell, kFlashSize);
  }
  image.put8(kShotSizes, kShotHalfSize);
  image.put8(kShotSpeeds, kShotSpeed);
  // Rooms 1 and 2 have the room file of room 0.
  image.put16(kStageFileIds + 4, kFileStageOverlay + 1);
  image.put16(kStageFileIds + 6, kFileStageOverlay + 1);
  // The scene's sound file: clip 3 of group 2, the audio file's clip.
  image.put32(kClipFileLists + 8, kClipFiles);
  image.put32(kClipDirectories + 8, kClipDirectory);
  for (uint32_t clip = 1; clip < 4; ++clip)
    image.put_words(kClipRecords + 8 * clip, {uint32_t(kXaChannel) << 24, kXaClipEnd});
}

}  // namespace synthetic::build
