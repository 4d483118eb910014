#pragma once

// The engine hands out the core's own records: snapshots with the stack's
// numbers and flags as they cross the C interface.
#include "telvox_core/engine/pj_enums.h"
#include "telvox_core/records/account_records.h"
#include "telvox_core/records/call_records.h"
#include "telvox_core/records/device_records.h"
#include "telvox_core/records/event_records.h"

namespace telvox_core::engine {

using telvox_core::AccountInfo;
using telvox_core::AudioDevInfo;
using telvox_core::BuddyInfo;
using telvox_core::CallInfo;
using telvox_core::CallMediaInfo;
using telvox_core::CallOpParam;
using telvox_core::CallSetting;
using telvox_core::CodecInfo;
using telvox_core::MediaFmtChangedEvent;
using telvox_core::OnBuddyNotifyParam;
using telvox_core::OnCallMediaTransportStateParam;
using telvox_core::OnCallTransferStatusParam;
using telvox_core::OnInstantMessageParam;
using telvox_core::OnRegStateParam;
using telvox_core::PresenceStatus;
using telvox_core::SipRxData;
using telvox_core::TimeVal;
using telvox_core::VideoDevInfo;

}  // namespace telvox_core::engine
