// The game's one camera: Camera_work, its globals, the view builders, the
// per-frame step, transitions, requests and setters. Stage overlays read
// and write Camera_work fields directly, so every offset is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- Camera_work ------------------------------------------------------------

constexpr uint32_t kCameraWork = 0x800A3958;
constexpr uint32_t kCameraWorkBytes = 228;
constexpr uint32_t kCameraWorkLastWord = 0x800A3A38;

constexpr port::field<uint8_t> kCamInit{0};
constexpr port::field<uint8_t> kCamKind{1};         // 0 follow, 1 event, 2 returning
constexpr port::field<uint8_t> kCamBlendWeight{2};
constexpr port::field<uint8_t> kCamBlendComplement{3};
constexpr port::field<uint8_t> kCamMode{4};         // 1: follow camera
constexpr uint32_t kCameraModeByte = kCameraWork + kCamMode.offset;  // 0x800A395C
constexpr port::field<uint8_t> kCamSubMode{5};
constexpr port::field<uint8_t> kCamAltView{6};
constexpr port::field<uint8_t> kCamLift{7};
constexpr port::field<uint8_t> kCamStyle{8};        // 0 normal, 1 alternate, 3 look
constexpr port::field<int8_t> kCamStep{9};
constexpr port::field<uint8_t> kCamCounter{10};     // 255: no transition
constexpr port::field<int8_t> kCamCounterSigned{10};

// The five settings: a (distance, yaw, pitch) triple each, then a target
// VECTOR each.
constexpr uint32_t kCamCurTriple = 12;
constexpr uint32_t kCamOffsetTriple = 24;
constexpr uint32_t kCamStartTriple = 36;
constexpr uint32_t kCamBlendTriple = 48;
constexpr uint32_t kCamDestTriple = 60;
constexpr port::field<int32_t> kTripleDist{0};
constexpr port::field<int32_t> kTripleYaw{4};
constexpr port::field<int32_t> kTriplePitch{8};
constexpr uint32_t kCamCurTarget = 72;
constexpr uint32_t kCamOffsetVec = 88;
constexpr uint32_t kCamStartTarget = 104;
constexpr uint32_t kCamBlendTarget = 120;
constexpr uint32_t kCamDestTarget = 136;
constexpr uint32_t kCamEye = 152;
constexpr uint32_t kCamPrevEye = 168;
constexpr uint32_t kCamViewAngles = 184;
constexpr port::field<uint32_t> kCamFollowed{224};

constexpr port::field<int32_t> kCamDist = kTripleDist.within(kCamCurTriple);
constexpr port::field<int32_t> kCamYaw = kTripleYaw.within(kCamCurTriple);
constexpr port::field<int32_t> kCamPitch = kTriplePitch.within(kCamCurTriple);
constexpr port::field<int32_t> kCamYawOffset = kTripleYaw.within(kCamOffsetTriple);
constexpr port::field<int32_t> kCamPitchOffset = kTriplePitch.within(kCamOffsetTriple);
constexpr port::field<int32_t> kCamStartDist = kTripleDist.within(kCamStartTriple);
constexpr port::field<int32_t> kCamStartYaw = kTripleYaw.within(kCamStartTriple);
constexpr port::field<int32_t> kCamStartPitch = kTriplePitch.within(kCamStartTriple);
constexpr port::field<int32_t> kCamBlendDist = kTripleDist.within(kCamBlendTriple);
constexpr port::field<int32_t> kCamBlendYaw = kTripleYaw.within(kCamBlendTriple);
constexpr port::field<int32_t> kCamBlendPitch = kTriplePitch.within(kCamBlendTriple);
constexpr port::field<int32_t> kCamDestDist = kTripleDist.within(kCamDestTriple);
constexpr port::field<int32_t> kCamDestYaw = kTripleYaw.within(kCamDestTriple);
constexpr port::field<int32_t> kCamDestPitch = kTriplePitch.within(kCamDestTriple);
constexpr port::field<int32_t> kCamHeight = kVecY.within(kCamOffsetVec);  // follow height

constexpr uint32_t kCamTargetAddr = kCameraWork + kCamCurTarget;  // 0x800A39A0

// Camera_work fields other families read by address: the transition counter,
// the eye (three i32) and last frame's eye, and the view angles (pitch, yaw).
constexpr uint32_t kCameraTransition = kCameraWork + kCamCounter.offset;
constexpr uint32_t kCameraEye = kCameraWork + kCamEye;
constexpr uint32_t kCameraEyeZ = kCameraEye + 8;
constexpr uint32_t kCameraPrevEye = kCameraWork + kCamPrevEye;
constexpr uint32_t kCameraPitch = kCameraWork + kCamViewAngles;      // i16
constexpr uint32_t kCameraYaw = kCameraWork + kCamViewAngles + 2;    // u16
// The current pitch parameter (word +0x14), read by the talk cameras.
constexpr uint32_t kCameraPitchParam = kCameraWork + kCamPitch.offset;

// ---- globals ------------------------------------------------------------------

constexpr uint32_t kCamYawSpeed = 0x80097D28;
constexpr uint32_t kCamFollowDist = 0x80097D2C;
constexpr uint32_t kCamInitWords = 0x80097D28;  // twelve words set by Camera_init
constexpr uint32_t kCamWallHold = 0x80097D48;
constexpr uint32_t kCamRampOn = 0x80097D4C;
constexpr uint32_t kCamRampLeft = 0x80097D50;
constexpr uint32_t kCamRampGoal = 0x80097D54;
constexpr uint32_t kCamReqInit = 0x80097D58;    // request words (game data)
constexpr uint32_t kCamReqTurnDone = 0x80097D5C;
constexpr uint32_t kCamWallExtent = 0x80097D60;
constexpr uint32_t kCamReqHead = 0x80097D6C;
constexpr uint32_t kCamReqHang = 0x80097D9C;    // the request of the hang and of getting up
constexpr uint32_t kCamReqCount = 0x80097D70;
constexpr uint32_t kCamWallEye = 0x80098660;
constexpr uint32_t kCamFollowFrames = 0x80098668;
constexpr uint32_t kCamLastAltView = 0x8009866C;
constexpr uint32_t kCamSavedEvent = 0x80098670;
constexpr uint32_t kCamSavedEventNumber = 0x80098674;
constexpr uint32_t kCamLastTarget = 0x80098678;
constexpr uint32_t kCamLastDist = 0x80098688;
constexpr uint32_t kCamLastYaw = 0x8009868C;
constexpr uint32_t kCamLastPitch = 0x80098690;
constexpr uint32_t kCamTurnMagnitude = 0x80098694;
constexpr uint32_t kCamSpare = 0x80098698;
constexpr uint32_t kCamReqRing = 0x8009869C;
constexpr uint32_t kCamReqSlots = 8;
constexpr uint32_t kCamSaved = 0x8009A478;
constexpr uint32_t kCamSpareBlock = 0x8009A55C;
constexpr uint32_t kCamSpareBlockBytes = 64;

// The scratchpad view area: what the camera leaves there for the frame's
// drawers, and the room's drawing values beside it.
constexpr uint32_t kSplitDistance = 0x1F800004;    // u16: near cells lie below this view depth
constexpr uint32_t kFarDistance = 0x1F800006;      // u16 in SZ / 4 units
constexpr uint32_t kViewMatrix = 0x1F800008;       // rotation and scaled translation
constexpr uint32_t kScaledTranslation = 0x1F80001C;
constexpr uint32_t kEyeX = 0x1F800028;             // i16
constexpr uint32_t kEyeZ = 0x1F80002C;             // i16
constexpr uint32_t kUnscaledTranslation = 0x1F800030;
constexpr uint32_t kCellTable = 0x1F80004C;         // the room's cell table
constexpr uint32_t kViewLevel = 0x1F800074;        // u8 0, 1 or 2: coordinates are shifted down by this
constexpr uint32_t kMapDrawMode = 0x1F800075;      // u8
constexpr uint32_t kFarLimit = 0x1F800076;         // u16: depth / 4 must stay below it
constexpr uint32_t kRoomFlags = 0x1F800078;        // u8: room environment flags
constexpr uint32_t kSeeThrough = 0x1F80007C;       // the cell drawers' semi-transparency bit

// The eye's height, and the camera's own work area.
constexpr uint32_t kViewEyeY = 0x1F80002A;
constexpr uint32_t kViewRot = 0x1F8000C0;  // scratchpad, reused by other phases
constexpr uint32_t kViewRotT = 0x1F8000E0;  // scratchpad, reused by other phases

// Event-state bytes and the player fields the camera reads.
constexpr uint32_t kPlCamWall = 0x800B55FD;  // player 0's +1101

// Follow defaults.
constexpr int32_t kCamDefaultDist = 512;
constexpr int32_t kCamDefaultPitch = 48;
constexpr int32_t kCamFollowHeight = 150;
constexpr int32_t kCamLookHeight = 210;
constexpr uint32_t kCamNoTransition = 255;
constexpr uint32_t kCamTransitionStart = 64;

// ---- game functions -----------------------------------------------------------

uint32_t Camera_view_set(module_instance* m, uint32_t target, int32_t dist, int32_t yaw,
                         int32_t pitch);
uint32_t Camera_view_set_eye(module_instance* m, uint32_t eye, int32_t yaw, int32_t pitch);
uint32_t Camera_look_at(module_instance* m, uint32_t target, uint32_t eye);
uint32_t Camera_look_at_rec(module_instance* m, uint32_t target, uint32_t eye);
uint32_t Camera_set_eye_target(module_instance* m, uint32_t target, int32_t dist, int32_t yaw,
                               int32_t pitch);
uint32_t Camera_init(module_instance* m);

uint32_t Camera_update(module_instance* m);
uint32_t Camera_req_run(module_instance* m);
uint32_t Camera_alt_view_step(module_instance* m);
uint32_t Camera_yaw_approach(module_instance* m, int32_t target, int32_t speed, int32_t lag);
uint32_t Camera_yaw_diff(module_instance* m, int32_t angle);

uint32_t func_80039FFC(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch);
uint32_t func_80039FAC(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch);
uint32_t func_80039E50(module_instance* m);
uint32_t func_8003A264(module_instance* m);
uint32_t func_80039E18(module_instance* m);
uint32_t Camera_event_bytes_restore(module_instance* m);
uint32_t func_80039820(module_instance* m);
uint32_t Camera_follow_reset(module_instance* m);
uint32_t Camera_zoom_reset(module_instance* m);
uint32_t Camera_mode_toggle(module_instance* m);
uint32_t Camera_param_set(module_instance* m, int32_t value);
uint32_t Camera_req_add(module_instance* m, uint32_t request);
uint32_t Camera_req_push(module_instance* m, uint32_t request);

uint32_t Camera_cur_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                        int32_t pitch);
uint32_t Camera_blend_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                          int32_t pitch);
uint32_t func_80039C54(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                       int32_t pitch);
uint32_t Camera_offset_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                           int32_t pitch);
uint32_t Camera_dest_set(module_instance* m, uint32_t point, int32_t dist, int32_t yaw,
                         int32_t pitch);
uint32_t Camera_blend_weight_set(module_instance* m, uint32_t weight, uint32_t complement);
uint32_t Camera_shift(module_instance* m, uint32_t vector);
uint32_t func_800398E0(module_instance* m, int32_t amount);
uint32_t Swing_Camera2(module_instance* m, int32_t amount, uint32_t near, uint32_t far,
                       uint32_t point);
uint32_t func_80039B80(module_instance* m);
uint32_t func_8003A13C(module_instance* m);
uint32_t Camera_nop_a(module_instance* m);
uint32_t Camera_nop_b(module_instance* m);

}  // namespace kapu
