/*
 * Three regulators (heating, cooling, hot water) each adjust their target, run a hysteresis
 * request function and then decide the heat-pump request and the backup heat steps. Requests are
 * latched: one threshold sets them, another clears them, and between the two they keep their value
 * from the previous second. The adjusted targets and the floor temperature stay in the record for
 * the next second and for other code. TakeOverRequest sets a mode's requests directly when a run
 * is found at start.
 */
#include "Regulators.h"

#include <initializer_list>

#include "BackupHeat.h"
#include "CSystemData.h"
#include "CompressorGear.h"
#include "ControlBits.h"
#include "CycleSteps.h"

namespace {

const int32_t kDefrostHoldLimit = 119;
const float kUnavailableDrop = 7.0f;
const float kDefrostFailCeiling = 32.0f;

bool Defrosting(const CSystemData& r) { return r.m_defrostState != 0; }
// A start is allowed when gear PID select is 0 or a restart has been allowed.
bool MayStart(const CSystemData& r) { return r.m_gearPidSelect == 0 || r.m_restartAllowed == 1; }
bool OutletBelowLimit(const CSystemData& r, int below) {
  return r.m_outletTemp < static_cast<float>(r.m_heatWaterLimit - below);
}
// Returns the lower of the water limit and the target.
int HotWaterCeiling(const CSystemData& r, int target) { return r.m_heatWaterLimit < target ? r.m_heatWaterLimit : target; }
void RaiseTo(float& v, float floor) {
  if (v < floor) v = floor;
}

}  // namespace

void HeatingRequest(CSystemData& r, float c, float target) {
  const float o = static_cast<float>(r.m_stopOffsetCopy);
  const float h = static_cast<float>(r.m_hysteresisCopy);
  const float d = static_cast<float>(r.m_derateCopy);
  // Stops at whichever offset is smaller. Example: target 35, stop offset 3 and derate 2 stop at
  // 37. During a defrost, a request of 1 or 2 becomes 2 while the outlet is more than 5 below the
  // water limit, and 0 otherwise.
  if (c >= target + o || c >= target + d) {
    if (!Defrosting(r)) {
      r.m_heatRequest = 0;
    } else if (r.m_heatRequest == 1 || r.m_heatRequest == 2) {
      // Kept through the defrost so that the water does not cool off behind it.
      r.m_heatRequest = OutletBelowLimit(r, 5) ? 2 : 0;
    }
  } else if (c <= target - h && MayStart(r)) {
    if (r.m_defrostHoldHeat > kDefrostHoldLimit) return;
    // Sets a new request only from 0, so backup step 1 runs once at its start; a defrost hold
    // above 119 blocks the start.
    if (r.m_heatRequest == 0) {
      r.m_heatRequest = 1;
      HeatBackupStep(r, 1, static_cast<int>(target), c);
    }
  }
  // Without the heat pump, the request survives only in an emergency run and only below target.
  if (!r.m_heatPumpAvailable && (!r.m_heatEmergencyRun || c >= target)) r.m_heatRequest = 0;
  if (LowGearTimeout(r)) r.m_heatRequest = 0;
}

void HeatingRegulator(CSystemData& r, float c, float t) {
  const bool room = r.m_tempControlPoint == 1;
  r.m_heatTarget = t;
  if (r.m_holidayActive) {
    const float drop = static_cast<float>(r.m_holidayHeatTemp);
    r.m_heatTarget -= drop;
    r.m_heatCircuit1Target -= drop;
    r.m_heatCircuit2Target -= drop;
  }
  if (!r.m_heatPumpAvailable) r.m_heatTarget -= kUnavailableDrop;
  const float floor = room ? 12.0f : static_cast<float>(r.m_heatSetMin);
  RaiseTo(r.m_heatTarget, floor);
  RaiseTo(r.m_heatCircuit1Target, floor);
  RaiseTo(r.m_heatCircuit2Target, floor);
  // Each failed defrost adds 2 (room control) or 3 (water control), but only to a target below 32,
  // and caps the result at 32. Example: water target 28 with two failures gives 34, capped to 32.
  const int n = r.m_defrostFailHeat;
  if (n > 0 && r.m_heatTarget < kDefrostFailCeiling) {
    r.m_heatTarget += static_cast<float>((room ? 2 : 3) * n);
    if (r.m_heatTarget > kDefrostFailCeiling) r.m_heatTarget = kDefrostFailCeiling;
  }
  const float target = r.m_heatTarget;
  const int whole = static_cast<int>(target);
  r.m_heatCtrlTemp = c;
  HeatingRequest(r, c, target);
  if (!r.m_heatRequest) {
    r.m_heatHpRequest = 0;
    HeatBackupStep(r, 0, whole, c);
    return;
  }
  // Any icon flag keeps the heat pump off; the heater demand is raised only with backup enabled
  // and either ECO or a power cut with backup output 1, and otherwise the request is dropped.
  if (r.m_iconFlags != 0) {
    r.m_heatHpRequest = 0;
    HeatBackupStep(r, 0, whole, c);
    bool eco = (r.m_iconFlags & kIconEcoHeating) != 0;
    bool cut = (r.m_iconFlags & kIconPowerCut) != 0;
    if (r.m_heatBackupEnabled && (eco || (cut && r.m_backupHeatOutput == 1))) {
      r.m_heatHeaterDemand2 = 1;
    } else {
      r.m_heatRequest = 0;
    }
    return;
  }
  bool emergency = false;
  if (r.m_heatPumpAvailable) {
    const int32_t l = r.m_heatWaterLimit;
    // The heat-pump request is only set here, at outlet ≤ limit − hysteresis; it is cleared only
    // on the paths that end or block the request.
    if (r.m_outletTemp <= static_cast<float>(l - r.m_hysteresisCopy)) r.m_heatHpRequest = 1;
  } else {
    r.m_heatHpRequest = 0;
    if (!r.m_heatEmergencyRun) {
      r.m_heatRequest = 0;
      HeatBackupStep(r, 0, whole, c);
      return;
    }
    emergency = true;
    // The first heater at once; once it runs, the integral alone may add the second, so the switch-on
    // (which restarts the integral) is not repeated every second.
    if (!HeatHeaterIsOn(r, 1)) HeatBackupStep(r, 3, whole, c);
  }
  const bool satisfiedByPump = r.m_heatHpRequest == 1 && c >= target - static_cast<float>(r.m_derateCopy);
  const bool compressorHeating = r.m_compressorHz > 0 && r.m_activeMode == 1;
  if (!satisfiedByPump && (compressorHeating || emergency)) {
    HeatBackupStep(r, 2, whole, c);
  } else {
    HeatBackupStep(r, 0, whole, c);
  }
}

void CoolingRequest(CSystemData& r, float c, float target) {
  // Stops at the floor temperature, at target − derate, or below 12 °C ambient; starts at target +
  // hysteresis when a start is allowed.
  if (c <= static_cast<float>(r.m_coolFloorTemp) || c <= target - static_cast<float>(r.m_derateCopy) ||
      r.m_ambientTemp < 12.0f) {
    r.m_coolRequest = 0;
  } else if (c >= target + static_cast<float>(r.m_hysteresisCopy) && MayStart(r)) {
    r.m_coolRequest = 1;
  }
  if (LowGearTimeout(r)) r.m_coolRequest = 0;
}

void CoolingRegulator(CSystemData& r, float c, float target) {
  const float ceiling = r.m_tempControlPoint == 1 ? 35.0f : static_cast<float>(r.m_coolSetMax);
  r.m_coolTarget = target;
  for (float* t : {&r.m_coolTarget, &r.m_coolCircuit1Target, &r.m_coolCircuit2Target}) {
    if (*t > ceiling) *t = ceiling;
  }
  const int32_t m = r.m_coolMinLimit;
  // The floor comes from the clamped target before any raise, truncated. Example: minimum 7,
  // target 6, stop offset 3 gives floor 3, which is below 5 with target below 9, so the target
  // becomes 9 and the floor 7.
  r.m_coolFloorTemp = static_cast<int32_t>(r.m_coolTarget - static_cast<float>(r.m_stopOffsetCopy));
  if (r.m_coolFloorTemp < m - 2 && r.m_coolTarget < static_cast<float>(m + 2)) r.m_coolTarget = static_cast<float>(m + 2);
  if (r.m_coolFloorTemp < m) r.m_coolFloorTemp = m;
  CoolingRequest(r, c, target);
  // Off at outlet ≤ 5, on at outlet ≥ hysteresis + 5, and kept in between.
  if (!r.m_coolRequest || r.m_outletTemp <= 5.0f) {
    r.m_coolHpRequest = 0;
  } else if (r.m_outletTemp >= static_cast<float>(r.m_hysteresisCopy + 5)) {
    r.m_coolHpRequest = 1;
  }
}

void HotWaterRequest(CSystemData& r, float tank, int target, int b) {
  // At target the request ends, except a request of 1 during a defrost while the outlet is more
  // than 5 below the water limit.
  if (tank >= static_cast<float>(target)) {
    if (!(r.m_hwRequest == 1 && Defrosting(r) && OutletBelowLimit(r, 5))) r.m_hwRequest = 0;
    return;
  }
  if (r.m_defrostHoldHw > kDefrostHoldLimit) return;
  const bool legionellaHold = r.m_hwState == 1 && r.m_sterilizeHoldSeconds >= 1;
  if (r.m_hwRequest) return;
  if (!legionellaHold) {
    // Normal start at ceiling − restart difference. Example: target 50, limit 55, difference 5
    // gives 45. The legionella run starts once the tank is 1 K below target.
    if (tank <= static_cast<float>(HotWaterCeiling(r, target) - b)) {
      r.m_hwRequest = 1;
      HwBackupStep(r, 1);
    }
  } else if (static_cast<float>(target) - tank >= 1.0f) {
    r.m_hwRequest = 1;
    HwBackupStep(r, 3);
  }
}

void HotWaterRegulator(CSystemData& r, int t, int b) {
  const bool legionella = r.m_hwState == 1;
  int target = t;
  // The legionella run skips the holiday and unavailability reductions.
  if (r.m_holidayActive && !legionella) target -= r.m_holidayHotWaterTemp;
  if (!r.m_heatPumpAvailable && !legionella) target -= 7;
  if (target < r.m_heatSetMin) target = r.m_heatSetMin;
  const int n = r.m_defrostFailHw;
  if (n > 0 && target < 32) {
    target += 3 * n;
    if (target > 32) target = 32;
  }
  r.m_hwTarget = target;
  const float tank = r.m_tankTemp;
  HotWaterRequest(r, tank, target, b);

  if (!r.m_tankProbeGuard) {
    r.m_tankProbeSuspect = 0;
  } else {
    // The suspect flag is only set here and is cleared only when the guard is off. In backup stage
    // 1 a tank within 1 K of the remembered whole degree for more than 60·(time − 1) s sets it;
    // with a time of 5 that is 240 s.
    if (r.m_hwRunSeconds > 600 && r.m_outletTemp - tank > 20.0f) r.m_tankProbeSuspect = 1;
    if (r.m_hwBackupStage == 1) {
      if (tank - static_cast<float>(r.m_tankCheckTemp) >= 1.0f || static_cast<float>(r.m_tankCheckTemp) - tank >= 1.0f ||
          r.m_tankCheckSeconds == 0) {
        r.m_tankCheckSeconds = 1;
        r.m_tankCheckTemp = static_cast<int32_t>(tank);
      } else if (++r.m_tankCheckSeconds > 60 * (r.m_insufficientCapacityTime - 1)) {
        r.m_tankProbeSuspect = 1;
      }
    }
  }

  if (!r.m_hwRequest) {
    r.m_hwHpRequest = 0;
    HwBackupStep(r, 0);
    r.m_hwBoost = 0;
    return;
  }
  const int32_t l = r.m_heatWaterLimit;
  const int ceiling = HotWaterCeiling(r, target);
  if (r.m_heatPumpAvailable) {
    if (tank <= static_cast<float>(ceiling - b)) r.m_hwHpRequest = 1;
    if (r.m_outletTemp >= static_cast<float>(l)) r.m_hwHpRequest = 0;
    // The near-limit flag has a 1 K gap: set at limit − 3, cleared at limit − 4.
    if (r.m_outletTemp >= static_cast<float>(l - 3)) {
      r.m_ecoHotWaterFlags |= kEcoNearWaterLimit;
    } else if (r.m_outletTemp <= static_cast<float>(l - 4)) {
      r.m_ecoHotWaterFlags &= static_cast<uint16_t>(~kEcoNearWaterLimit);
    }
    if (r.m_hwHpRequest) {
      HwBackupStep(r, 2);
    } else if (r.m_hotWaterBackupEnabled && r.m_hotWaterBackupPriority) {
      HwBackupStep(r, 3);
    }
  } else {
    r.m_hwHpRequest = 0;
    if (r.m_heatEmergencyRun) {
      HwBackupStep(r, 3);
    } else {
      r.m_hwRequest = 0;
      HwBackupStep(r, 0);
    }
  }
  // Stage 1 either ends the request once the tank reaches ceiling − difference, or moves to stage
  // 2 and records the tank; the heater demands zeroed here are raised again by the boost.
  if (r.m_hwBackupStage == 1) {
    if (tank >= static_cast<float>(ceiling - b)) {
      HwBackupStep(r, 0);
      r.m_hwRequest = 0;
      r.m_hwHpRequest = 0;
    } else {
      r.m_hwBackupStage = 2;
      r.m_hwBackupTemp = tank;
    }
    r.m_hwHeaterDemand = 0;
    r.m_hwHeaterDemand2 = 0;
  }
  if (r.m_hwBoost) {
    r.m_hwHeaterDemand = 1;
    r.m_hwHeaterDemand2 = 1;
  }
}

void TakeOverRequest(CSystemData& r, int mode) {
  // Modes other than 1 to 3 leave the requests unchanged.
  switch (mode) {
    case 1:
      // The backup timer starts with the regulator's first step, from the control temperature it finds.
      r.m_heatRequest = 1;
      r.m_heatHpRequest = 1;
      break;
    case 2:
      r.m_coolRequest = 1;
      r.m_coolHpRequest = 1;
      break;
    case 3:
      r.m_hwRequest = 1;
      r.m_hwHpRequest = 1;
      HwBackupStep(r, 1);  // as at a request's start: the backup timer from the tank as it stands
      break;
    default:
      break;
  }
}
