// The engine's first minutes as the program starts it: its start-up opens the unit bus and the WiFi line
// on pseudo-terminals whose far sides are the unit simulator and the simulated WiFi module with its server;
// the test then runs, in time order on a virtual clock, what the program's threads would: the bus port's
// pass every 2 s, the WiFi port's every 20 ms and the engine's tick every 500 ms. Each peer answers inside
// the terminal's sleeps, so every exchange is deterministic and minutes of running take about a second.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BusTestLine.h"
#include "CCommManager.h"
#include "CControlEngine.h"
#include "CSerialPort.h"
#include "CWifiDevice.h"
#include "CloudServer.h"
#include "Defrost.h"
#include "DeliveredDb.h"
#include "IndoorBlock.h"
#include "InputMapping.h"
#include "LineServer.h"
#include "OutdoorBlock.h"
#include "PtyPair.h"
#include "UnitOutputs.h"
#include "UnitSimulator.h"
#include "WifiBlock.h"
#include "WifiLine.h"
#include "WifiModule.h"

namespace enginestart {

using Request = unitsim::RtuSlave::Request;
using enginetest::DeliveredDb;
using enginetest::RawDb;

const int kBusPort = 5;
const char16_t kBusName[] = u"COM5";
const int kWifiPort = 1;
const char16_t kWifiName[] = u"COM1";
const int64_t kStartMs = 1772452800000LL + 15000;  // 2026-03-02 12:00:15
const uint32_t kHeatingDemand = 1u << 1;
const uint32_t kCoolingDemand = 1u << 2;

// The values a board was sent for register n (function 6), in order.
inline std::vector<int> WritesTo(const unitsim::RtuSlave& board, int n) {
  std::vector<int> values;
  for (const Request& q : board.Requests()) {
    if (q.function == 6 && q.address == n - 1) values.push_back(q.values[0]);
  }
  return values;
}

// Every single write a board was sent.
inline size_t Writes(const unitsim::RtuSlave& board) {
  size_t n = 0;
  for (const Request& q : board.Requests()) n += q.function == 6;
  return n;
}

// Virtual time that the test's own thread moves by sleeping, serving the peers as each sleep begins and
// ends; the engine's other threads (the watchdog, the ports' until they are stopped) sleep until it has.
class DrivenClock : public panel::VirtualClock {
public:
  DrivenClock() : VirtualClock(100000, kStartMs, false) {}
  void SleepMs(DWORD ms) override {
    if (std::this_thread::get_id() != m_driver) {
      VirtualClock::SleepMs(ms);
      return;
    }
    if (serve) serve();
    Advance(ms);
    if (serve) serve();
  }
  std::function<void()> serve;

private:
  std::thread::id m_driver = std::this_thread::get_id();
};

// The seconds a condition was checked in and those it failed in, with the first failure's text.
struct Tally {
  int checked = 0;
  int failed = 0;
  std::string first;
  void Check(bool ok, const CSystemData& d, const std::string& what) {
    ++checked;
    if (!ok && failed++ == 0) first = "second " + std::to_string(d.m_uptimeSeconds) + ": " + what;
  }
};

// A port's own pass, as its thread runs it (the tick is the port's protected override).
struct PortPass : CSerialPort {
  static void Run(CSerialPort& port) { (port.*(&PortPass::OnTick))(); }
};

class EngineStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The parameters of a first start, with the unit bus moved to the pty's port.
    {
      auto first = std::make_unique<CControlEngine>();
      first->m_paramTable.Build(first->m_systemData);
      first->InitParams(0);
    }
    Set(123, kBusPort);
    ASSERT_TRUE(busPty.Open()) << busPty.Error();
    ASSERT_TRUE(wifiPty.Open()) << wifiPty.Error();
    const std::string root = std::filesystem::path(db.Path()).parent_path().string();
    ASSERT_TRUE(unitsim::WritePortMap(root, "COM" + std::to_string(kBusPort), busPty.SlavePath()));
    ASSERT_TRUE(unitsim::WritePortMap(root, "COM" + std::to_string(kWifiPort), wifiPty.SlavePath()));
    sim.Indoor().SetTemperature(1201, 47.0);  // tank
    sim.Indoor().SetTemperature(1202, 24.0);  // the heating water, TH
    busServer.SetClock([this] { return clock.MonotonicMs(); });  // a late board answers on the virtual clock
  }
  void TearDown() override {
    clock.serve = nullptr;
    beforeBusPass = nullptr;
    afterBusPass = nullptr;
    clock.SetSleepAdvances(true);  // the watchdog's sleep must end for it to be stopped
    engine.reset();
    // The ports outlive an engine in the process-wide registry: each test starts from an empty one.
    g_commManager.RemoveAllPorts();
    panel::SetClock(nullptr);
  }

  // Engine seconds until page 8's cell state reaches this one, at most that many; the state then.
  uint16_t WaitForCellState(uint16_t state, int seconds) {
    OutdoorBlock& cells = *engine->m_outdoorBlock;
    for (int s = 0; s < seconds && cells.m_eepromState != state; ++s) RunCycles(1);
    return cells.m_eepromState.load();
  }

  void Set(int id, int value) {
    raw.Run("update t_System0 set Val='" + std::to_string(value) + "' where ID = " + std::to_string(id));
  }

  // The engine's start-up on the clock, its ports' threads then stopped: the test runs their passes.
  void Start() {
    const uint64_t busBase = bustest::WrittenTo(kBusName);
    const uint64_t wifiBase = bustest::WrittenTo(kWifiName);
    clock.serve = [this, busBase, wifiBase] {
      busServer.Serve(bustest::WrittenTo(kBusName) - busBase);
      wifiLine.Serve(bustest::WrittenTo(kWifiName) - wifiBase);
      if (!timedFrame.empty() && wifi->m_tickCount > armedAt && wifi->m_tickCount % CWifiDevice::kUploadTicks == 0) {
        // The first sleep of an upload tick is the upload's own 20 ms before its write.
        wifiLine.ToPanel(timedFrame);
        timedFrame.clear();
        uploadsBefore = server.Uploads().size();
      }
    };
    panel::SetClock(&clock);
    engine = std::make_unique<CControlEngine>();
    engine->Init();
    busPort = g_commManager.FindPort(kBusPort);
    wifiPort = g_commManager.FindPort(kWifiPort);
    ASSERT_NE(busPort, nullptr);
    ASSERT_NE(wifiPort, nullptr);
    ASSERT_EQ(busPort->IsOpen(), 1);
    ASSERT_EQ(wifiPort->IsOpen(), 1);
    StopThread(*busPort);
    StopThread(*wifiPort);
    wifi = engine->m_wifiBlock;
    const uint64_t now = clock.MonotonicMs();
    nextEngine = now + 500;
    nextBus = now + 2000;
    nextWifi = now + 20;
  }

  // Runs the program's passes in time order for that many engine cycles; after each cycle, the check.
  void RunCycles(int cycles, const std::function<void()>& afterCycle = nullptr) {
    const int32_t until = r().m_uptimeSeconds + cycles;
    while (r().m_uptimeSeconds < until) {
      const uint64_t now = clock.MonotonicMs();
      const uint64_t wifiDue = wifiPasses ? nextWifi : UINT64_MAX;
      const uint64_t next = std::min({nextBus, nextEngine, wifiDue});
      if (next > now) {
        clock.Advance(next - now);
      } else if (next == nextEngine) {
        const int32_t before = r().m_uptimeSeconds;
        engine->OnTick();
        nextEngine += 500;
        if (afterCycle && r().m_uptimeSeconds != before) afterCycle();
      } else if (next == nextBus) {
        if (beforeBusPass) beforeBusPass();
        const uint64_t passStart = clock.MonotonicMs();
        PortPass::Run(*busPort);
        longestBusPassMs = std::max(longestBusPassMs, clock.MonotonicMs() - passStart);
        if (afterBusPass) afterBusPass();
        nextBus += 2000;
      } else {
        PortPass::Run(*wifiPort);
        nextWifi = clock.MonotonicMs() + 20;  // the thread's idle sleep after each pass
      }
    }
  }

  // Heating only on water at 20 degrees, set point 35 with no weather curve and a valve that switches at
  // once: two minutes after the start the compressor runs.
  void StartHeating() {
    Set(3, 1);
    Set(30, 0);
    Set(175, 0);
    for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, 20.0);
    Start();
    RunCycles(120);
  }

  CSystemData& r() { return engine->m_systemData; }
  bool BothAnswered() { return r().m_unitsAnswered == (kIndoorAnswered | kOutdoorAnswered); }
  // The minute log holds one row for each minute from the start's on (12:00, 12:01, ...), each with
  // these values in these columns.
  void ExpectMinuteRows(const std::string& columns, size_t count, const std::vector<std::string>& values) {
    auto rows = raw.Rows("select TM, " + columns + " from t_RealHP order by TM");
    const int64_t firstMinute = kStartMs / 1000 - 15;
    ASSERT_EQ(rows.size(), count);
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      std::vector<std::string> want = {std::to_string(firstMinute + 60 * static_cast<int64_t>(i))};
      want.insert(want.end(), values.begin(), values.end());
      EXPECT_EQ(rows[i], want);
    }
  }

  DeliveredDb db;
  RawDb raw{db.Path()};
  unitsim::PtyPair busPty;
  unitsim::UnitSimulator sim;
  unitsim::LineServer busServer{busPty, sim};
  unitsim::PtyPair wifiPty;
  wifisim::WifiModule module;
  wifisim::CloudServer server;
  wifisim::WifiLine wifiLine{wifiPty, module, server};
  DrivenClock clock;
  std::unique_ptr<CControlEngine> engine;
  CSerialPort* busPort = nullptr;
  CSerialPort* wifiPort = nullptr;
  WifiBlock* wifi = nullptr;
  bool wifiPasses = false;
  std::function<void()> beforeBusPass;  // the line's state for the next bus pass
  std::function<void()> afterBusPass;
  uint64_t longestBusPassMs = 0;
  std::vector<uint8_t> timedFrame;  // server bytes due in the wait before the next periodic upload
  int32_t armedAt = 0;              // the link's tick when they were given
  size_t uploadsBefore = 0;
  uint64_t nextEngine = 0, nextBus = 0, nextWifi = 0;

private:
  // The thread leaves its loop once its idle sleep ends: virtual time moves on until it has.
  void StopThread(CSerialPort& port) {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      port.Stop();
      stopped = true;
    });
    while (!stopped) {
      clock.Advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
  }
};

}  // namespace enginestart
