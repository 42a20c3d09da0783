#include "RunFromBefore.h"

#include "CSystemData.h"
#include "CompressorGear.h"
#include "ControlBits.h"
#include "CycleSteps.h"
#include "FaultTable.h"
#include "Hydraulics.h"
#include "IndoorBlock.h"
#include "InputMapping.h"
#include "OutdoorBlock.h"
#include "Regulators.h"

namespace {

// The indoor outputs held from before, by their offset from 1100.
const int kMainPump = 0;       // 1100
const int kTankCircuit = 3;    // 1103: runs while hot water is served
const int kPumpDrive = 4;      // 1104, in tenths of a percent
const int kCoilHeating = 6;    // 1106: the valve's heating/cooling side
const int kCoilHotWater = 13;  // 1113: the valve's hot-water side
// A variable-speed pump driven at 100 % stands still; an on/off pump is driven at 0.
const uint16_t kPumpStoppedDrive = 1000;

// The outdoor unit's operating state (register 2100, the mode word it runs).
const uint16_t kStateCooling = 1;
const uint16_t kStateHeating = 2;  // heating or hot water

const int kHeating = 1;
const int kCooling = 2;
const int kHotWater = 3;

// The mode the units run in: hot water while the tank's circuit runs, else by the outdoor unit's state;
// 0 in any other state (a test mode, a defrost by request).
int ModeFromBefore(uint16_t state, const uint16_t* held) {
  if (held[kTankCircuit]) return state == kStateHeating ? kHotWater : 0;
  if (state == kStateCooling) return kCooling;
  if (state == kStateHeating) return kHeating;
  return 0;
}

int32_t SideFor(const CSystemData& r, int mode) {
  if (mode == kHotWater) return kValveAtHotWater;
  if (mode == kCooling) return kValveAtHeating;
  return HeatingSidePosition(r.m_userSystemType);
}

}  // namespace

bool CompressorFromBefore(const CSystemData& r, const OutdoorBlock* outdoor) {
  if (!outdoor || !(r.m_unitsAnswered & kOutdoorAnswered)) return false;
  return outdoor->m_raw2000[0] != 0 || outdoor->m_compressorHz != 0;
}

bool TakeOverRun(CSystemData& r, const IndoorBlock* indoor, const OutdoorBlock* outdoor) {
  if (!indoor || !outdoor || !(r.m_unitsAnswered & kIndoorAnswered)) return false;
  if (!UnitMayRun(r) || StopFaultStands(r)) return false;
  const uint16_t* held = indoor->m_startup1100;
  const int gear = outdoor->m_raw2000[0];
  if (gear < 1 || gear > 10) return false;
  if (held[kMainPump] == 0 || held[kPumpDrive] >= kPumpStoppedDrive) return false;
  // One coil powered shows the side; with neither (their power time ran out) the valve may stand at either,
  // and a run is not continued into water it may not be meant for.
  const bool atHotWater = held[kCoilHotWater] != 0;
  if (atHotWater == (held[kCoilHeating] != 0)) return false;
  const int32_t side = atHotWater ? kValveAtHotWater : kValveAtHeating;
  const int mode = ModeFromBefore(outdoor->m_word2100, held);
  if (mode == 0 || SideFor(r, mode) != side) return false;

  TakeOverPumpAndValve(r, side);
  TakeOverRequest(r, mode);
  TakeOverGear(r, mode, gear);
  return true;
}

void HoldStartStop(CSystemData& r) {
  r.m_pidHold = 0;
  r.m_restartAllowed = 0;
  r.m_startStopHold = 1;
  r.m_startDecided = 1;
}
