/*
 * Carries out the per-second steps that read and write the CSystemData record: fault evaluation
 * into m_standbyState, building and narrowing the demand bits, default targets, the outdoor
 * programming handshake, and target and control temperatures for the off, idle and on branches.
 * Order matters. ComposeDemand must precede FilterDemandByMode. UpdateStandbyState must precede
 * UnitMayRun. The water-target functions adjust targets already set this second by
 * SetDefaultTargets or the set-point steps.
 */
#include "CycleSteps.h"

#include "CSystemData.h"
#include "OutdoorBlock.h"

namespace {

bool Has(uint32_t word, int bit) { return (word >> bit) & 1u; }

// The standby count stops at five minutes.
const int32_t kStandbyCountMax = 300;
const uint16_t kPumpFrostRequest = 1u << 5;

// The sensor that heating and cooling regulate on is usable: the room sensor under room control,
// else the control-temperature sensor or, failing that, the inlet sensor.
bool ControlSensorUsable(const CSystemData& r) {
  // Under room control only bit 1 makes the sensor unusable. Otherwise bits 3 and 5 must both be
  // set.
  if (r.m_tempControlPoint == 1) return !Has(r.m_statusBits, 1);
  return !(Has(r.m_statusBits, 3) && Has(r.m_statusBits, 5));
}

}  // namespace

int UpdateStandbyState(CSystemData& r) {
  r.m_standbyState = StatusStopsTheUnit(r, r.m_statusBits) ? 1 : 0;
  return r.m_standbyState;
}

bool StatusStopsTheUnit(const CSystemData& r, uint32_t s) {
  bool outlet = Has(s, 4);
  bool inlet = Has(s, 5);
  // Outlet and inlet faults together stop the unit; either alone stops it only with the flow
  // switch disabled. Bit 11 stops it only with pump type 0.
  return Has(s, 21) || Has(s, 24) || (outlet && inlet) || ((outlet || inlet) && r.m_flowSwitchEnabled == 0) ||
         Has(s, 15) || Has(s, 16) || Has(s, 17) || Has(s, 23) || (Has(s, 11) && r.m_pumpType == 0);
}

bool UnitMayRun(const CSystemData& r) {
  // Reads the stored m_standbyState, so UpdateStandbyState must run first in the same second.
  return r.m_systemSwitch != 0 && r.m_runMode != 0 && r.m_standbyState == 0 && r.m_heatPumpAvailable;
}

void ComposeDemand(CSystemData& r) {
  // Bits 0..2 are rebuilt from scratch each call; running flags and other bits carry over.
  uint16_t d = r.m_demandFlags & ~(kDemandHotWater | kDemandHeating | kDemandCooling);
  bool usable = ControlSensorUsable(r);
  if (r.m_hotWaterEnabled && !Has(r.m_statusBits, 2)) d |= kDemandHotWater;
  if (r.m_heatingEnabled && usable) d |= kDemandHeating;
  if (r.m_coolingEnabled && !Has(r.m_statusBits, 6) && usable) d |= kDemandCooling;
  r.m_demandFlags = d;
}

void FilterDemandByMode(CSystemData& r, AutoRequestCall autoRequest) {
  const uint16_t heatCool = kDemandHeating | kDemandCooling;
  uint16_t& d = r.m_demandFlags;
  if (r.m_runMode == 0) {
    d &= ~(kDemandHotWater | heatCool);
    return;
  }
  // Boost overrides modes 1..4 (off was handled above): hot water only.
  if (r.m_hwBoost) {
    d = (d | kDemandHotWater) & ~heatCool;
    return;
  }
  switch (r.m_runMode) {
    case 1: d &= ~(kDemandHotWater | kDemandCooling); return;
    case 2: d &= ~(kDemandHotWater | kDemandHeating); return;
    case 3: d &= ~heatCool; return;
    case 4: break;
    // Unknown modes leave the demand bits untouched.
    default: return;
  }
  if (r.m_autoFunction == 0) {
    // Automatic without an automatic function: when both are wanted, heating wins.
    if ((d & heatCool) == heatCool) d &= ~kDemandCooling;
    return;
  }
  int request = autoRequest ? autoRequest(r) : 0;
  // With functions 2 or 3 and no request, wanted hot water drops heating and cooling without
  // idling. Otherwise m_autoIdle is set and the request-0 branch below clears both.
  if ((r.m_autoFunction == 2 || r.m_autoFunction == 3) && request == 0) {
    if (d & kDemandHotWater) {
      d &= ~heatCool;
      return;
    }
    r.m_autoIdle = 1;
  }
  if (request == 1) {
    d &= ~kDemandCooling;
  } else if (request == 2) {
    d &= ~kDemandHeating;
  } else {
    d &= ~heatCool;
  }
}

void SetDefaultTargets(CSystemData& r) {
  r.m_hwTarget = r.m_hotWaterSetTemp;
  r.m_heatTarget = static_cast<float>(r.m_heatSetTemp);
  r.m_heatCircuit1Target = static_cast<float>(r.m_heatSetTemp);
  r.m_heatCircuit2Target = static_cast<float>(r.m_heatSecondSetTemp);
  r.m_coolCircuit1Target = static_cast<float>(r.m_coolSetTemp);
  r.m_coolCircuit2Target = static_cast<float>(r.m_coolSecondSetTemp);
}

void ForwardOutdoorProgramming(CSystemData& r, OutdoorBlock* outdoor) {
  if (!outdoor) return;
  // A three-way handshake. Request 0 clears the outdoor side, an idle outdoor side receives 1, and
  // after that the outdoor value is copied back into the record each call.
  if (r.m_outdoorProgRequest == 0) {
    outdoor->m_presetRequest = 0;
  } else if (outdoor->m_presetRequest == 0) {
    outdoor->m_presetRequest = 1;
  } else {
    r.m_outdoorProgRequest = outdoor->m_presetRequest;
  }
}

void StandbyCount(CSystemData& r) {
  if (r.m_standbySeconds < kStandbyCountMax) ++r.m_standbySeconds;
}

void OffBranchTargets(CSystemData& r) {
  uint16_t d = r.m_demandFlags;
  if (d & kDemandHotWater) r.m_hwTarget = r.m_hotWaterSetTemp;
  // Heating takes precedence over cooling. Room control uses the room temperature and room set
  // points, water control the water temperature and water set points.
  if (r.m_tempControlPoint != 0) {
    if (d & kDemandHeating) {
      r.m_heatCtrlTemp = r.m_roomTemp;
      r.m_heatTarget = static_cast<float>(r.m_heatRoomSetTemp);
    } else if (d & kDemandCooling) {
      r.m_coolCtrlTemp = r.m_roomTemp;
      r.m_coolTarget = static_cast<float>(r.m_coolRoomSetTemp);
    }
  } else {
    if (d & kDemandHeating) {
      r.m_heatCtrlTemp = r.m_heatCoolTemp;
      r.m_heatTarget = static_cast<float>(r.m_heatSetTemp);
    } else if (d & kDemandCooling) {
      r.m_coolCtrlTemp = r.m_heatCoolTemp;
      r.m_coolTarget = static_cast<float>(r.m_coolSetTemp);
    }
  }
}

void ClearOffStates(CSystemData& r) {
  // Clears only the frost pump bit; other pump requests stay.
  r.m_pumpRequestFlags &= static_cast<uint16_t>(~kPumpFrostRequest);
  r.m_frostState = 0;
  r.m_frostValveSide = 0;
  r.m_standbySeconds = 0;
}

void ClearHotWaterRegulator(CSystemData& r) {
  r.m_hwRequest = 0;
  r.m_hwHpRequest = 0;
  r.m_hwHeaterDemand = 0;
  r.m_hwHeaterDemand2 = 0;
  r.m_hwBackupStage = 0;
  r.m_hwBackupTemp = 0.0f;
}

void ClearHeatingRegulator(CSystemData& r) {
  r.m_heatRequest = 0;
  r.m_heatHpRequest = 0;
  r.m_heatHeaterDemand = 0;
  r.m_heatHeaterDemand2 = 0;
  r.m_heatBackupStage = 0;
  r.m_heatBackupIntegral = 0;
  r.m_heatBackupTemp = 0.0f;
}

void ClearCoolingRegulator(CSystemData& r) {
  r.m_coolRequest = 0;
  r.m_coolHpRequest = 0;
}

void HotWaterIdle(CSystemData& r) {
  r.m_hwTarget = r.m_hotWaterSetTemp;
  ClearHotWaterRegulator(r);
}

void HeatingRoomTargets(CSystemData& r) {
  float target = static_cast<float>(r.m_heatRoomSetTemp);
  // The sleep adjustment lowers the heating target here and raises the cooling target in the
  // cooling functions.
  if (r.m_zoneFlag1) target -= static_cast<float>(r.m_sleepTempAdjust);
  r.m_heatTarget = target;
  r.m_heatCtrlTemp = r.m_roomTemp;
  // Under room control the circuits run at the systems' maximum set temperatures; cooling uses the
  // minimums.
  r.m_heatCircuit1Target = static_cast<float>(r.m_system1MaxSetTemp);
  r.m_heatCircuit2Target = static_cast<float>(r.m_system2MaxSetTemp);
}

void HeatingWaterTargets(CSystemData& r) {
  // Subtracts from the current targets, so a second call in the same second would lower them
  // twice.
  if (r.m_zoneFlag1) {
    float adjust = static_cast<float>(r.m_sleepTempAdjust);
    r.m_heatTarget -= adjust;
    r.m_heatCircuit1Target -= adjust;
    r.m_heatCircuit2Target -= adjust;
  }
  // On system type 1 the tank temperature becomes both the water and the heating control
  // temperature.
  if (r.m_userSystemType == 1) {
    r.m_heatCoolTemp = r.m_tankTemp;
    r.m_heatCtrlTemp = r.m_tankTemp;
  } else {
    r.m_heatCtrlTemp = r.m_heatCoolTemp;
  }
}

void HeatingIdle(CSystemData& r) {
  r.m_heatTarget = static_cast<float>(r.m_heatSetTemp);
  r.m_heatCtrlTemp = r.m_heatCoolTemp;
  ClearHeatingRegulator(r);
}

void CoolingRoomTargets(CSystemData& r) {
  float target = static_cast<float>(r.m_coolRoomSetTemp);
  if (r.m_zoneFlag1) target += static_cast<float>(r.m_sleepTempAdjust);
  r.m_coolTarget = target;
  r.m_coolCtrlTemp = r.m_roomTemp;
  r.m_coolCircuit1Target = static_cast<float>(r.m_system1MinSetTemp);
  r.m_coolCircuit2Target = static_cast<float>(r.m_system2MinSetTemp);
}

void CoolingWaterTargets(CSystemData& r) {
  if (r.m_zoneFlag1) {
    float adjust = static_cast<float>(r.m_sleepTempAdjust);
    r.m_coolTarget += adjust;
    r.m_coolCircuit1Target += adjust;
    r.m_coolCircuit2Target += adjust;
  }
  r.m_coolCtrlTemp = r.m_heatCoolTemp;
}

void CoolingIdle(CSystemData& r) {
  r.m_coolTarget = static_cast<float>(r.m_coolSetTemp);
  r.m_coolCtrlTemp = r.m_heatCoolTemp;
  // A request left standing would keep the compressor cooling beside hot water after a mode change.
  ClearCoolingRegulator(r);
}

bool FloorHeatDemand(CSystemData& r) {
  // Usable when bit 3 is clear, or under water control with bit 5 clear.
  bool sensorOk = !Has(r.m_statusBits, 3) || (r.m_tempControlPoint == 0 && !Has(r.m_statusBits, 5));
  if (!r.m_heatingEnabled || !sensorOk || (r.m_iconFlags & kIconPowerCut)) return false;
  // Forces heating and clears hot water and cooling; on a false return the flags are left
  // unchanged.
  r.m_demandFlags = static_cast<uint16_t>((r.m_demandFlags | kDemandHeating) & ~(kDemandHotWater | kDemandCooling));
  return true;
}
