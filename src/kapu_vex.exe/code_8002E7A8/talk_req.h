// Talk requests (talk_req.cpp): run once a frame by field play.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Talk_request_run(module_instance* m);

// The request record (12 bytes).
constexpr uint32_t kTalkReq = 0x800987B0;
constexpr uint32_t kTalkReqActive = kTalkReq;  // byte +0: 1 while a request runs
constexpr uint32_t kTalkReqMessage = kTalkReq + 5;  // byte +5: the message asked for

}  // namespace kapu
