// The program started while the heat pump runs (the launcher restarting it after a hang or a crash, an update):
// the run the units hold from before goes on under the new program's control, unless something calls for a
// stop; a compressor the start stops is not started again inside its minimum off time (3 minutes after a
// start, the adaptive time's floor). A cold start is left as it was. Whole seconds of the engine on the unit
// simulator, whose compressor follows its gear command as a running plant's does (EngineStartFixture.h).
#include "EngineStartFixture.h"

namespace {

using namespace enginestart;

const int kMinOffSeconds = 180;
const int kPumpLeadSeconds = 30;
const int kBusPeriodSeconds = 2;

enum Mode { kHeating, kHotWater, kCooling };
enum Gears { kStepGears, kPidGears };

class ProgramRestartTest : public EngineStartTest {
protected:
  // Heating only on water 5 degrees under its set point of 35 (no weather curve), a valve that switches at
  // once, fixed temperatures and outdoor air at 7 degrees. The simulation moves on with the bus passes,
  // so the compressor's frequency (2104) follows its gear (2000).
  void SetUp() override {
    EngineStartTest::SetUp();
    Set(3, 1);
    Set(30, 0);
    Set(175, 0);
    WaterAt(30.0);
    sim.Indoor().SetSwing(false);
    sim.Outdoor().SetAmbient(7.0);
    beforeBusPass = [this] { sim.Advance(kBusPeriodSeconds); };
  }

  void WaterAt(double celsius) {
    for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, celsius);
  }
  void UseGears(Gears g) { Set(307, g == kPidGears ? 1 : 0); }

  // What the program before left the units running: the pump on at full speed, the valve's coil of the
  // mode's side powered (none: the coils had their power time), the compressor at that gear.
  void RunningFromBefore(Mode mode, int gear, bool coilsPowered = true) {
    sim.Indoor().Drive(1100, 1);
    sim.Indoor().Drive(1104, 0);
    if (coilsPowered) sim.Indoor().Drive(mode == kHotWater ? 1113 : 1106, 1);
    if (mode == kHotWater) sim.Indoor().Drive(1103, 1);  // the tank's circuit runs with hot water
    sim.Outdoor().SetReg(2000, static_cast<uint16_t>(gear));
    sim.Outdoor().SetReg(4000, mode == kCooling ? 1 : 2);
    sim.Outdoor().SettleCompressor();
  }

  // Runs that many engine seconds, keeping the unit's gear register (2000) and the engine's gear command of
  // each second; then the check of the second.
  void Run(int seconds, const std::function<void(int32_t)>& each = nullptr) {
    RunCycles(seconds, [&] {
      const int32_t now = r().m_uptimeSeconds;
      unitGear.resize(static_cast<size_t>(now) + 1, -1);
      engineGear.resize(static_cast<size_t>(now) + 1, -1);
      unitGear[static_cast<size_t>(now)] = sim.Outdoor().Reg(2000);
      engineGear[static_cast<size_t>(now)] = r().m_outdoorCmd2000;
      if (heardAt < 0 && BothAnswered()) heardAt = now;
      if (each) each(now);
    });
  }

  // The first second from `from` on at which a gear trace is at 0 (`stopped`) or above 0; -1: none.
  static int First(const std::vector<int>& trace, int from, bool stopped) {
    for (size_t s = static_cast<size_t>(from < 1 ? 1 : from); s < trace.size(); ++s) {
      if (trace[s] >= 0 && (trace[s] == 0) == stopped) return static_cast<int>(s);
    }
    return -1;
  }

  // The engine decided its stop by second `decided`, and the unit's gear read 0 from second `stopped`: the
  // engine starts the compressor again once its minimum off time has passed, within the pump's lead after it
  // (with PID gears the request, and with it the pump, waits for that time too), and the unit's gear stays 0
  // meanwhile but for one bus period at either end.
  void ExpectNoStartInsideTheMinimumOffTime(int decided, int stopped) {
    const int engineStart = First(engineGear, decided, false);
    ASSERT_GE(engineStart, 1) << "never started again";
    EXPECT_GE(engineStart - decided, kMinOffSeconds);
    EXPECT_LE(engineStart - decided, kMinOffSeconds + kPumpLeadSeconds + 2);
    ASSERT_GE(stopped, 1);
    const int unitStart = First(unitGear, stopped, false);
    EXPECT_GE(unitStart - stopped, kMinOffSeconds - kBusPeriodSeconds);
  }

  std::vector<int> unitGear, engineGear;  // by engine second; -1 before the first
  int heardAt = -1;                       // the first second with both units heard
};

// Restarted while the compressor runs with the pump on and the water wanting heat (or hot water, or cooling):
// the unit's gear is never 0, the pump never stops and the valve is never driven to the other side; the mode
// word the unit runs in stays. With PID gears the gear goes on from the one the unit runs at (no start phase).
struct RunCase {
  const char* name;
  Mode mode;
  int gear;
  double water;
  Gears gears;
  int seconds;  // watched for; cooling ends before the coil's anti-freeze may stop it (210 s into cooling),
                // as it would on the simulator's cold coil
};

class RunningAtRestartTest : public ProgramRestartTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunningAtRestartTest, CompressorAndPumpRunOn) {
  const RunCase& c = GetParam();
  UseGears(c.gears);
  WaterAt(c.water);
  if (c.mode == kHotWater) {
    Set(3, 3);
    sim.Indoor().SetTemperature(1201, 47.0);  // set point 50, restarts at 45
  } else if (c.mode == kCooling) {
    Set(3, 2);
    Set(7, 1);
    sim.Outdoor().SetAmbient(30.0);
  }
  RunningFromBefore(c.mode, c.gear);
  const uint16_t modeWord = sim.Outdoor().Reg(4000);
  const int otherCoil = c.mode == kHotWater ? 1106 : 1113;
  Start();
  Tally running, pump, valve, word, pid;
  Run(c.seconds, [&](int32_t now) {
    const CSystemData& d = r();
    const int gear = sim.Outdoor().Reg(2000);
    running.Check(gear != 0, d, "gear 0 at the unit");
    pump.Check(sim.Indoor().PumpRunning(), d, "the pump stopped");
    valve.Check(sim.Indoor().Reg(otherCoil) == 0, d, "the other side's coil powered");
    word.Check(sim.Outdoor().Reg(4000) == modeWord, d, "mode word " + std::to_string(sim.Outdoor().Reg(4000)));
    if (c.gears == kPidGears && now <= 180) pid.Check(gear >= c.gear, d, "gear " + std::to_string(gear));
  });
  ASSERT_GE(heardAt, 1);
  EXPECT_EQ(running.failed, 0) << running.first;
  EXPECT_EQ(pump.failed, 0) << pump.first;
  EXPECT_EQ(valve.failed, 0) << valve.first;
  EXPECT_EQ(word.failed, 0) << word.first;
  EXPECT_EQ(pid.failed, 0) << pid.first;
}

INSTANTIATE_TEST_SUITE_P(
    ProgramRestart, RunningAtRestartTest,
    ::testing::Values(RunCase{"HeatingUnderSetPointStepGears", kHeating, 7, 30.0, kStepGears, 600},
                      RunCase{"HeatingUnderSetPointPidGears", kHeating, 7, 30.0, kPidGears, 600},
                      RunCase{"HeatingAtSetPointStepGears", kHeating, 6, 35.0, kStepGears, 600},
                      RunCase{"HeatingAtSetPointPidGears", kHeating, 6, 35.0, kPidGears, 600},
                      RunCase{"HotWaterTankInItsBandStepGears", kHotWater, 7, 30.0, kStepGears, 600},
                      RunCase{"CoolingAboveSetPointStepGears", kCooling, 7, 30.0, kStepGears, 200}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

class RestartGearsTest : public ProgramRestartTest, public ::testing::WithParamInterface<Gears> {};

// A start with the compressor off goes as it always did: the valve switches at once at the first second
// both units are heard, the pump runs its 30 s, and the compressor starts in the second after: gear 10 on
// the step gears (5 degrees under), gear 5 from the PID gears' start phase.
TEST_P(RestartGearsTest, ColdStart_FirstGearAfterThePumpsLead) {
  UseGears(GetParam());
  Start();
  Run(120);
  ASSERT_GE(heardAt, 1);
  const int start = First(engineGear, 1, false);
  ASSERT_EQ(start, heardAt + kPumpLeadSeconds + 1);
  EXPECT_EQ(engineGear[static_cast<size_t>(start)], GetParam() == kStepGears ? 10 : 5);
  const int atUnit = First(unitGear, 1, false);
  EXPECT_GE(atUnit, start);
  EXPECT_LE(atUnit, start + kBusPeriodSeconds);
}

// Restarted at gear 7 with the indoor unit silent for the first 120 s: the compressor from before runs on
// until the indoor unit's link fault stops it (the unit protects itself), and is not started again inside
// its minimum off time although the indoor unit answers again long before its end.
TEST_P(RestartGearsTest, IndoorSilentAtRestart_LinkFaultStopHoldsTheMinimumOffTime) {
  UseGears(GetParam());
  RunningFromBefore(kHeating, 7);
  sim.DropIndoor(true);
  Start();
  int faultAt = -1;
  Run(8 * 60, [&](int32_t now) {
    if (now == 120) sim.DropIndoor(false);
    if (faultAt < 0 && (r().m_statusBits & (1u << 17))) faultAt = now;
  });
  ASSERT_GE(faultAt, 1) << "no link fault";
  const int stopped = First(unitGear, 1, true);
  EXPECT_GE(stopped, faultAt) << "the compressor from before runs until the link fault";
  EXPECT_LE(stopped, faultAt + kBusPeriodSeconds);
  ExpectNoStartInsideTheMinimumOffTime(faultAt, stopped);
}

INSTANTIATE_TEST_SUITE_P(ProgramRestart, RestartGearsTest, ::testing::Values(kStepGears, kPidGears),
                         [](const ::testing::TestParamInfo<Gears>& info) {
                           return std::string(info.param == kStepGears ? "StepGears" : "PidGears");
                         });

// Restarted at gear 7 while something calls for a stop: switched off, a high-pressure fault the outdoor unit
// reports (F10, register 2121 bit 9), or a valve whose side the unit cannot tell (its coils unpowered after
// their power time: the run is not taken over blind). The gear is 0 at the unit within one bus period of the
// first second both units are heard; once the cause is gone (second 40) the compressor starts again, not
// inside its minimum off time, and within the pump's lead after it.
enum Cause { kSwitchedOff, kHighPressure, kValveUnknown };
struct StopCase {
  const char* name;
  Cause cause;
  Gears gears;
};

class StopAtRestartTest : public ProgramRestartTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopAtRestartTest, StopsAtOnceAndHoldsTheMinimumOffTime) {
  const StopCase& c = GetParam();
  UseGears(c.gears);
  if (c.cause == kSwitchedOff) Set(0, 0);
  if (c.cause == kHighPressure) sim.Outdoor().SetReg(2121, 1u << 9);
  if (c.cause == kValveUnknown) Set(176, 1);  // the coils are powered for a minute after each move
  RunningFromBefore(kHeating, 7, c.cause != kValveUnknown);
  Start();
  Run(8 * 60, [&](int32_t now) {
    if (now != 40) return;
    r().m_systemSwitch = 1;
    sim.Outdoor().SetReg(2121, 0);
  });
  ASSERT_GE(heardAt, 1);
  const int stopped = First(unitGear, 1, true);
  ASSERT_GE(stopped, 1) << "never stopped";
  EXPECT_LE(stopped, heardAt + kBusPeriodSeconds);
  ExpectNoStartInsideTheMinimumOffTime(heardAt, stopped);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramRestart, StopAtRestartTest,
    ::testing::Values(StopCase{"SwitchedOffStepGears", kSwitchedOff, kStepGears},
                      StopCase{"SwitchedOffPidGears", kSwitchedOff, kPidGears},
                      StopCase{"HighPressureFaultStepGears", kHighPressure, kStepGears},
                      StopCase{"HighPressureFaultPidGears", kHighPressure, kPidGears},
                      StopCase{"ValveSideUnknownStepGears", kValveUnknown, kStepGears},
                      StopCase{"ValveSideUnknownPidGears", kValveUnknown, kPidGears}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
