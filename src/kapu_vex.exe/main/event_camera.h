// The event camera (Event_camera): the record that an event's command list
// programs with positions, angles and per-frame velocities in 16.16, the
// command step the event routine runs each frame, the view step the camera
// update runs while the camera mode is not the follow camera, and the
// setters that start it.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Event_camera at 0x800BC730; every position and velocity word is 16.16.
constexpr uint32_t kEventCamera = 0x800BC730;
constexpr port::field<uint8_t> kEcFollow{0x03};       // the eye follows a cast member
constexpr port::field<uint8_t> kEcAimMode{0x08};      // 0 yaw/pitch/distance, else target
constexpr port::field<uint8_t> kEcFollowIndex{0x09};  // cast index of the followed member
constexpr uint32_t kEcEye = 0x10;          // x, y, z
constexpr uint32_t kEcEyeVel = 0x20;
constexpr uint32_t kEcAngles = 0x40;       // yaw, pitch, distance
constexpr uint32_t kEcAngleVel = 0x50;
constexpr uint32_t kEcTarget = 0x70;
constexpr uint32_t kEcTargetVel = 0x80;
constexpr uint32_t kEcOrigin = 0xA0;
constexpr uint32_t kEcFollowOffset = 0xB0;
constexpr port::field<uint32_t> kEcCommand{0xC0};  // address of the next command word
constexpr uint32_t kEventCameraList = kEventCamera + kEcCommand.offset;  // 0x800BC7F0
constexpr uint32_t kEventCameraEye = kEventCamera + kEcEye;               // 0x800BC740
// The origin's y word, which the scenes' camera shakes write (0x800BC7D4).
constexpr uint32_t kEventCameraPointY = kEventCamera + kEcOrigin + kVecY.offset;
// The angles' words.
constexpr uint32_t kEventCameraAngles = kEventCamera + kEcAngles;         // 0x800BC770

// The three words of a triple (x, y, z or yaw, pitch, distance).
constexpr port::field<int32_t> kEcYaw = kVecX.within(kEcAngles);
constexpr port::field<int32_t> kEcPitch = kVecY.within(kEcAngles);
constexpr port::field<int32_t> kEcDistance = kVecZ.within(kEcAngles);

uint32_t func_8001EC0C(module_instance* m);
uint32_t Event_camera_path_step(module_instance* m);
uint32_t func_8001E6C0(module_instance* m, int32_t x, int32_t y, int32_t z);
uint32_t Event_camera_eye_set(module_instance* m, int32_t x, int32_t y, int32_t z);
uint32_t Event_camera_angles_set(module_instance* m, int32_t yaw, int32_t pitch, int32_t distance);

}  // namespace kapu
