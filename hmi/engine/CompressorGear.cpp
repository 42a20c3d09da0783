/*
 * Decides each second the compressor gear in m_outdoorCmd2000 and the low-noise flag in
 * m_outdoorCmd2007, all through the shared CSystemData record. RestartInterval counts run and hold
 * seconds and sets m_restartAllowed, which CompressorCommand reads. CompressorCommand zeroes the
 * command for stops and holds, otherwise picks a gear per mode from StepGear or PidGear, then
 * applies the cold-ambient floor. TakeOverGear seeds the same run and PID state for a run found at
 * the start. CoilFreezeProtection runs after the command and may only lower or zero it.
 */
#include "CompressorGear.h"

#include "CSystemData.h"
#include "ControlBits.h"
#include "CycleSteps.h"

namespace {

// Bounds of m_minOffMinutes, applied after every adaptation.
const int32_t kMinOffLow = 3;
const int32_t kMinOffHigh = 18;
// Above the longest run that still adapts the minimum off time upwards, and past the PID's start phase.
const int32_t kTakenOverRunSeconds = 1200;
// Consecutive cold calls before a freeze stop, calls a stage window lasts, and the stage that sets
// the lockout.
const int32_t kFreezeCycles = 32;
const int32_t kFreezeWindow = 1800;
const int32_t kFreezeStages = 3;

// Index of the PID working values in m_pidDebug.
enum {
  kInnerErr = 0, kInnerErr1, kInnerErr2, kInnerP, kInnerI, kInnerD, kInnerSum,
  kGear, kGear1, kGear2, kOuterErr, kOuterErr1, kOuterErr2,
  kOuterP, kOuterIntegral, kOuterD, kOuterSum, kOuterOut, kOuterOut1
};

// Linear map from error to gear: -d gives 1.0, 0 gives 5.5 and +d gives 10.0, truncated. For
// example, d=4 and e=2 give 2.25+5.5=7.75, so gear 7.
int GearFor(float error, double d) { return static_cast<int>(error * 4.5 / d + 5.5); }

}  // namespace

// m_pidHold counts seconds with neither heating nor cooling running and restarts at 0 on each
// running second. A restart is allowed only once it exceeds 60 × minimum off minutes; with 5
// minutes it must reach 301.
void RestartInterval(CSystemData& r) {
  if (r.m_demandFlags & (kRunningHeating | kRunningCooling)) {
    r.m_pidHold = 0;
    ++r.m_runSeconds;
  } else {
    if (r.m_runSeconds > 0) {
      // Adapted once per stop. A run over 1200 s shortens the off time by 3 minutes, under 360 s
      // lengthens it by 6, 360..719 s by 3, and 720..1200 s leaves it. From 3 minutes, a 300 s run
      // gives 9.
      if (r.m_runSeconds > 1200) {
        r.m_minOffMinutes -= 3;
      } else if (r.m_runSeconds < 360) {
        r.m_minOffMinutes += 6;
      } else if (r.m_runSeconds < 720) {
        r.m_minOffMinutes += 3;
      }
      r.m_runSeconds = 0;
    }
    ++r.m_pidHold;
  }
  if (r.m_minOffMinutes < kMinOffLow) r.m_minOffMinutes = kMinOffLow;
  if (r.m_minOffMinutes > kMinOffHigh) r.m_minOffMinutes = kMinOffHigh;
  // Clearing m_startStopHold here ends CompressorCommand's hold for good, not just for this
  // second.
  r.m_restartAllowed = 60 * r.m_minOffMinutes < r.m_pidHold ? 1 : 0;
  if (r.m_restartAllowed) r.m_startStopHold = 0;
}

int StepGear(CSystemData& r, float e) {
  // A derate difference of 0 or below (a bad setting) would divide by zero; one degree keeps the ten gears.
  const float d = r.m_derateCopy > 0 ? static_cast<float>(r.m_derateCopy) : 1.0f;
  int g;
  // Outside ±d the gear saturates: 10 above, and below it 0 (stop) unless m_heatRequest is 2,
  // which keeps gear 1.
  if (e >= d) {
    g = 10;
  } else if (e <= -d) {
    g = r.m_heatRequest == 2 ? 1 : 0;
  } else {
    g = GearFor(e, d);
  }
  // Within the allowed deviation, low-noise mode caps the gear at 7 and raises the flag. Otherwise
  // the flag is cleared on every call.
  if (r.m_zoneFlag2 && e <= static_cast<float>(r.m_allowedTempDeviation)) {
    if (g > 7) g = 7;
    r.m_outdoorCmd2007 = 1;
  } else {
    r.m_outdoorCmd2007 = 0;
  }
  // Hysteresis of 0.2 degrees: the current command is kept when it is one gear off and the error
  // moved 0.2 towards it would give it. With d=4, e=2.1 gives 7, but e=2.3 gives 8, so a current 8
  // stays.
  const int c = r.m_outdoorCmd2000;
  if (c == g + 1 && c == GearFor(e + 0.2f, d)) return c;
  if (c == g - 1 && c == GearFor(e - 0.2f, d)) return c;
  return g;
}

int PidGear(CSystemData& r, float e) {
  const int32_t n = r.m_runSeconds;
  const int32_t m = r.m_minOffMinutes;
  float* p = r.m_pidDebug;
  int start = 0;
  // Start phase by run seconds: up to 299 s the gear is fixed at 5 (minimum off under 9 minutes)
  // or 3. With 9 minutes or more it is 5 for 300..599 s. All three gear slots are seeded so the
  // PID continues from it.
  if (n <= 299) {
    start = m < 9 ? 5 : 3;
  } else if (n <= 599 && m >= 9) {
    start = 5;
  }
  if (start) {
    p[kGear] = p[kGear1] = p[kGear2] = static_cast<float>(start);
    r.m_pidGear = start;
    return start;
  }
  // Between the 10-second steps the last gear is returned unchanged.
  if (n % 10 != 0) return r.m_pidGear;
  p[kOuterErr] = e;
  // The loops act only within 270 s of defrost, at least 180 s after the last one, and with no
  // block. Otherwise the gear is held, clamped to 1..10.
  if (r.m_defrostSeconds <= 270 && r.m_sinceDefrostSeconds >= 180 && r.m_gearPidBlock <= 0) {
    const float p1 = static_cast<float>(r.m_pid1P), i1 = static_cast<float>(r.m_pid1I);
    const float d1 = static_cast<float>(r.m_pid1D);
    p[kOuterP] = e * p1;
    p[kOuterIntegral] = r.m_pid1I == 0 ? 0.0f : p[kOuterIntegral] + e * i1;
    p[kOuterD] = (e - p[kOuterErr1]) * d1;
    p[kOuterSum] = p[kOuterP] + p[kOuterIntegral] + p[kOuterD];
    const float w = p[kOuterSum] * 0.01f;
    p[kOuterOut] = w;
    // The spread is taken so that it is positive for the active mode: inlet minus outlet when
    // cooling, outlet minus inlet otherwise.
    const float spread = r.m_activeMode == 2 ? r.m_inletTemp - r.m_outletTemp : r.m_outletTemp - r.m_inletTemp;
    const float a = w - spread;
    p[kInnerErr] = a;
    p[kInnerP] = (a - p[kInnerErr1]) * static_cast<float>(r.m_pid2P);
    p[kInnerI] = a * static_cast<float>(r.m_pid2I);
    p[kInnerD] = (a - 2.0f * p[kInnerErr1] + p[kInnerErr2]) * static_cast<float>(r.m_pid2D);
    // Clamping to ±34 and scaling by 0.01 limits each step to 0.34 gear.
    p[kInnerSum] = Clamp(p[kInnerD] + p[kInnerI] + p[kInnerP], -34.0f, 34.0f);
    p[kGear] = Clamp(p[kGear1] + p[kInnerSum] * 0.01f, 1.0f, 10.0f);
  } else {
    p[kGear] = Clamp(p[kGear], 1.0f, 10.0f);
  }
  // The histories shift after every acting step, also when the loops were held.
  p[kInnerErr2] = p[kInnerErr1];
  p[kInnerErr1] = p[kInnerErr];
  p[kGear2] = p[kGear1];
  p[kGear1] = p[kGear];
  p[kOuterErr2] = p[kOuterErr1];
  p[kOuterErr1] = e;
  r.m_pidOuterOld = p[kOuterOut1];
  p[kOuterOut1] = p[kOuterOut];
  // Truncated, so a float gear of 6.9 is sent as 6.
  r.m_pidGear = static_cast<int>(p[kGear]);
  return r.m_pidGear;
}

void CompressorCommand(CSystemData& r, int mode) {
  r.m_activeMode = mode;
  int32_t& cmd = r.m_outdoorCmd2000;
  // A compressor the start stopped waits out its minimum off time whatever the gear controller: the start
  // cannot tell how long ago it last stopped before that.
  const bool held = r.m_startStopHold && !r.m_restartAllowed;
  if (mode == 0 || (r.m_statusBits & kStatusOverTemp) || r.m_pumpOnSeconds < kPumpLeadSeconds || held) {
    cmd = 0;
    return;
  }
  const int v = r.m_valvePosition;
  switch (mode) {
    case 1:
    case 2: {
      // Cooling needs valve side 2. Heating needs side 2 on system type 0 or side 1 on type 1.
      bool allowed = mode == 2 ? v == 2 : (v == 2 && r.m_userSystemType == 0) || (v == 1 && r.m_userSystemType == 1);
      // Both errors are positive when more capacity is needed.
      float e = mode == 1 ? r.m_heatTarget - r.m_heatCtrlTemp : r.m_coolCtrlTemp - r.m_coolTarget;
      if (!allowed) {
        cmd = 0;
      } else {
        cmd = r.m_gearPidSelect >= 1 ? PidGear(r, e) : StepGear(r, e);
      }
      break;
    }
    case 3:
      if (v != 1) {
        cmd = 0;
        break;
      }
      // Low-noise hot water runs gear 7 when the tank is within the allowed deviation of its
      // target, otherwise gear 10.
      if (r.m_zoneFlag2 && static_cast<float>(r.m_hwTarget) - r.m_tankTemp <= static_cast<float>(r.m_allowedTempDeviation)) {
        cmd = 7;
        r.m_outdoorCmd2007 = 1;
      } else {
        cmd = 10;
        r.m_outdoorCmd2007 = 0;
      }
      // ECO hot water, or the outlet near the water limit, holds the gear down.
      if (r.m_ecoHotWaterFlags != 0) cmd = 5;
      break;
    default:
      cmd = 0;
      break;
  }
  // The floor switches on below -7 and off above -5 degrees. It is only updated when no stop
  // returned early above.
  if (r.m_coldGearLimit == 0) {
    r.m_coldFloorActive = 0;
  } else if (r.m_coldFloorActive == 0 && r.m_ambientTempA < -7.0f) {
    r.m_coldFloorActive = 1;
  } else if (r.m_coldFloorActive == 1 && r.m_ambientTempA > -5.0f) {
    r.m_coldFloorActive = 0;
  }
  // Only running gears 1..6 are raised to 7; a stop stays 0.
  if (r.m_coldFloorActive && cmd >= 1 && cmd <= 6) cmd = 7;
}

void TakeOverGear(CSystemData& r, int mode, int gear) {
  r.m_activeMode = mode;
  r.m_outdoorCmd2000 = gear;
  // The operation is served from this second on. A heating or cooling run of unknown length counts as a
  // long one for the restart interval: past the PID's start phase, and its end does not lengthen the
  // minimum off time.
  r.m_demandFlags |= mode == 1 ? kRunningHeating : mode == 2 ? kRunningCooling : kRunningHotWater;
  if (mode == 1 || mode == 2) r.m_runSeconds = kTakenOverRunSeconds;
  float* p = r.m_pidDebug;
  // Every gear slot takes the unit's gear, so the first PID step moves from it.
  p[kGear] = p[kGear1] = p[kGear2] = static_cast<float>(gear);
  r.m_pidGear = gear;
}

int LowGearTimeout(CSystemData& r) {
  // Any gear but 1, including a stop, restarts the count.
  if (r.m_outdoorCmd2000 != 1) {
    r.m_lowGearSeconds = 0;
    return 0;
  }
  // With m_lowFreqRunTime 30, the 1800th consecutive call returns 1.
  if (++r.m_lowGearSeconds >= 60 * r.m_lowFreqRunTime) {
    r.m_lowGearSeconds = 0;
    return 1;
  }
  return 0;
}

void CoilFreezeProtection(CSystemData& r) {
  // Without cooling demand the stage, its window and both flags are reset.
  if (!(r.m_demandFlags & kDemandCooling)) {
    r.m_freezeWindow = 0;
    r.m_freezeStage = 0;
    r.m_statusBits &= ~(kStatusCoilFreezeStop | kStatusLowOutlet);
    return;
  }
  const float t = r.m_coilTempOut;
  const int32_t s = r.m_freezeStage;
  int32_t& cmd = r.m_outdoorCmd2000;
  if (r.m_activeMode == 2) {
    // The coil caps the gear through the step map, its threshold rising with the stage: with d=4
    // and stage 0, a coil at 2 degrees allows 5. This call also rewrites the low-noise flag.
    int cap = StepGear(r, t - static_cast<float>(s) - 2.0f);
    if (cap < 1) cap = 1;
    if (cmd > cap) cmd = cap;
  }
  if (r.m_statusBits & kStatusCoilFreezeStop) {
    // A stopped coil stays stopped until it reaches 6 degrees.
    if (t >= 6.0f) {
      r.m_statusBits &= ~kStatusCoilFreezeStop;
    } else {
      cmd = 0;
    }
  } else {
    // Stage s counts as near at up to s+2 degrees after 210-30·s seconds of cooling. Cold then
    // needs 0 degrees at stages 0..1 and 1 degree above.
    bool near = t <= static_cast<float>(s) + 2.0f && r.m_coolRunSeconds >= 210 - 30 * s;
    bool cold = near && (s <= 1 ? t <= 0.0f : t <= 1.0f);
    if (!cold) {
      r.m_freezeCount = 0;
    } else if (++r.m_freezeCount >= kFreezeCycles) {
      r.m_freezeCount = 0;
      if (r.m_freezeStage < kFreezeStages) ++r.m_freezeStage;
      r.m_statusBits |= kStatusCoilFreezeStop;
      cmd = 0;
      if (r.m_freezeWindow == 0) r.m_freezeWindow = 1;
      // No code here clears the lockout bit.
      if (r.m_freezeStage == kFreezeStages) r.m_statusBits |= kStatusFreezeLockout;
    }
  }
  // The low-outlet flag uses hysteresis: set at 5 degrees or below, cleared at 6 or above.
  if (r.m_outletTemp <= 5.0f) {
    r.m_statusBits |= kStatusLowOutlet;
  } else if (r.m_outletTemp >= 6.0f) {
    r.m_statusBits &= ~kStatusLowOutlet;
  }
  // The window opens at the first stop; the stage returns to 0 after 1800 further calls.
  if (r.m_freezeWindow > 0 && ++r.m_freezeWindow > kFreezeWindow) {
    r.m_freezeWindow = 0;
    r.m_freezeStage = 0;
  }
}
