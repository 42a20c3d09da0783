// The engine's first minutes as the program starts it, on the unit simulator and the simulated WiFi module
// (EngineStartFixture.h): start-up values, outages, lossy lines, silent units, page 8's and page 14's cells.
#include "EngineStartFixture.h"

namespace {

using namespace enginestart;

// At -15 degrees outside with the water at 24: from the units' first replies on the weather curve gives
// 37 degrees (not the 31 of an outdoor average started at 0), the control temperature is the water's
// 24 degrees (not a mean over zeros), and every logged row holds what the units reported.
TEST_F(EngineStartTest, ColdStart_TargetControlTemperatureAndLogRightFromTheFirstReplies) {
  Set(3, 1);  // heating only; the weather curve is on by default
  sim.Outdoor().SetAmbient(-15.0);
  Start();
  Tally target, control;
  RunCycles(150, [&] {
    const CSystemData& d = r();
    if (d.m_outdoorVersion != 0 && (d.m_demandFlags & kHeatingDemand)) {
      target.Check(d.m_heatTarget == 37.0f, d, "target " + std::to_string(d.m_heatTarget));
    }
    if (d.m_tankTemp != 0.0f) control.Check(d.m_heatCoolTemp == 24.0f, d, "TC " + std::to_string(d.m_heatCoolTemp));
  });
  EXPECT_EQ(target.failed, 0) << target.first;
  EXPECT_GE(target.checked, 145) << "the outdoor unit answers within the first seconds";
  EXPECT_EQ(control.failed, 0) << control.first;
  EXPECT_GE(control.checked, 145) << "the indoor unit likewise";
  EXPECT_FLOAT_EQ(r().m_ambientTempA, -15.0f);
  EXPECT_FLOAT_EQ(r().m_ambientTempC, -15.0f);

  ExpectMinuteRows("TankTemp, HeatCoolTemp, AmbientTemp", 3, {"47.0", "24.0", "-15.0"});  // 12:00 to 12:02
}

// Automatic mode by the outdoor air at +30 degrees, the outdoor board answering ten seconds after the
// indoor one: cooling is chosen from the outdoor unit's first reply on, never heating on the record's 0
// degrees before it (which a bus poll landing between the engine's inputs and its outputs would send
// to the unit for one bus period), and the unit runs in cooling within minutes of the start.
TEST_F(EngineStartTest, HotStartInAutoMode_ChoosesCoolingNotHeating) {
  Set(3, 4);  // automatic
  Set(5, 0);  // no hot water, so the cooling alone drives the unit
  Set(7, 1);  // cooling available
  Set(8, 1);  // chosen by the outdoor air
  Set(175, 0);  // the three-way valve switches at once
  sim.Outdoor().SetAmbient(30.0);
  sim.Indoor().SetTemperature(1202, 30.0);
  sim.DropOutdoor(true);
  Start();
  Tally cooling, heating;
  RunCycles(180, [&] {
    const CSystemData& d = r();
    if (d.m_uptimeSeconds == 10) sim.DropOutdoor(false);
    heating.Check(!(d.m_demandFlags & kHeatingDemand) && d.m_activeMode != 1, d,
                  "heating at " + std::to_string(d.m_ambientTemp) + " degrees");
    if (d.m_outdoorVersion == 0) return;
    const uint32_t demand = d.m_demandFlags & (kHeatingDemand | kCoolingDemand);
    cooling.Check(demand == kCoolingDemand, d, "demand bits " + std::to_string(demand));
  });
  EXPECT_EQ(heating.failed, 0) << heating.first;
  EXPECT_EQ(cooling.failed, 0) << cooling.first;
  EXPECT_GE(cooling.checked, 165);
  EXPECT_EQ(sim.Outdoor().Reg(4000), 1) << "the outdoor unit's mode word: cooling";
  EXPECT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor runs";
  EXPECT_EQ(WritesTo(sim.Outdoor(), 4000), std::vector<int>{1}) << "the mode word went out once, as cooling";
}

// A start with the tank above its restart point (set point 50, restart difference 5): from the record's
// zeros of the first seconds the tank would read empty, and a hot-water request would be latched that
// the full tank never ends, bringing the tank heater in ten minutes later. Nothing is decided, written or
// latched before both units have answered; then the control runs on what they sent.
TEST_F(EngineStartTest, ColdStartWithAFullTank_NothingDecidedBeforeBothUnitsAnswered) {
  sim.Indoor().SetTemperature(1201, 49.6);
  Start();
  Tally quiet, hotWater;
  int heldCycles = 0;
  RunCycles(12 * 60, [&] {
    const CSystemData& d = r();
    if (!BothAnswered()) {
      ++heldCycles;
      quiet.Check(Writes(sim.Indoor()) == 0 && Writes(sim.Outdoor()) == 0, d, "a unit written to");
      quiet.Check(d.m_demandFlags == 0 && d.m_activeMode == 0 && d.m_valveTarget == 0, d, "the control ran");
    }
    hotWater.Check(d.m_hwRequest == 0 && d.m_hwHeaterDemand == 0 && d.m_hwHeaterDemand2 == 0, d,
                   "hot water requested with the tank at " + std::to_string(d.m_tankTemp));
  });
  EXPECT_GE(heldCycles, 3) << "the first bus pass comes 2 s after the start";
  EXPECT_EQ(quiet.failed, 0) << quiet.first;
  EXPECT_EQ(hotWater.failed, 0) << hotWater.first;
  for (int heater : {1109, 1110, 1111}) {
    const std::vector<int> sent = WritesTo(sim.Indoor(), heater);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 1), 0) << "heater " << heater;
  }
  EXPECT_GT(sim.Outdoor().Reg(2000), 0) << "heating runs, on the water's 24 degrees";
  EXPECT_EQ(WritesTo(sim.Outdoor(), 4000), std::vector<int>{2});
}

// The outdoor unit off the bus from the start (switched off, unplugged or at a wrong address): the minute
// log keeps a row every minute, with the indoor unit's values as measured and the outdoor columns empty,
// and the ambient averages stay unfilled.
TEST_F(EngineStartTest, OutdoorSilentFromTheStart_MinuteRowsWithTheIndoorValues) {
  sim.DropOutdoor(true);
  Start();
  RunCycles(4 * 60 + 30);  // to 12:04:45
  EXPECT_TRUE(r().m_statusBits & (1u << 18)) << "its link fault";
  EXPECT_EQ(r().m_averagesReady, 0);
  ExpectMinuteRows("TankTemp, HeatCoolTemp, AmbientTemp, CompressorHz", 5, {"47.0", "24.0", "0.0", "0"});
}

// A loaded line: now one board, now the other answers late, so that its reply, good CRC and all, comes into
// the read window of the next exchange, which may be the other unit's block of the same 65 bytes. Every
// reading keeps the value its own unit sent (the simulator's values stand still here).
TEST_F(EngineStartTest, LateRepliesOnTheLine_EveryReadingStaysItsUnitsOwn) {
  Start();
  RunCycles(30);
  struct Phase {
    int indoorMs;
    int outdoorMs;
  };
  // Past the master's wait of about 0.4 s, and a little late within it; then the other way round.
  const Phase phases[] = {{150, 1650}, {1650, 150}, {0, 0}, {150, 1900}, {1900, 150}, {300, 300}};
  Tally plausible;
  int phase = 0;
  int32_t lowest1 = 100, lowest2 = 100;
  RunCycles(12 * 60, [&] {
    const CSystemData& d = r();
    lowest1 = std::min(lowest1, d.m_linkQuality1);
    lowest2 = std::min(lowest2, d.m_linkQuality2);
    if (d.m_uptimeSeconds % 120 == 0) {
      const Phase& p = phases[phase++ % 6];
      sim.SetIndoorLateMs(p.indoorMs);
      sim.SetOutdoorLateMs(p.outdoorMs);
    }
    auto near = [](float value, float want) { return value > want - 1.0f && value < want + 1.0f; };
    plausible.Check(near(d.m_tankTemp, 47.0f) && near(d.m_heatCoolTemp, 24.0f) && near(d.m_outletTemp, 35.0f) &&
                        near(d.m_inletTemp, 30.0f) && near(d.m_roomTemp, 21.5f) && near(d.m_coilTemp, 6.0f) &&
                        near(d.m_ambientTemp, 7.0f) && near(d.m_ambientTempA, 7.0f),
                    d,
                    "tank " + std::to_string(d.m_tankTemp) + ", TH " + std::to_string(d.m_heatCoolTemp) + ", outlet " +
                        std::to_string(d.m_outletTemp) + ", ambient " + std::to_string(d.m_ambientTemp));
  });
  EXPECT_EQ(plausible.failed, 0) << plausible.first << " (" << plausible.failed << " seconds)";
  // Each unit's late replies were refused, and counted as failed exchanges.
  EXPECT_LT(lowest1, 100);
  EXPECT_LT(lowest2, 100);
}

// Ten minutes without the outdoor unit while its compressor ran; the unit restarts meanwhile, its command
// words back at 0. When it answers again nothing the terminal wanted before the outage may reach it (the
// old gear, then the fresh 0, then a new gear would start the compressor twice within a minute): the
// first write follows the engine's first second on the unit's fresh reply. The unit comes back on a poll
// that also re-reads its command words, as every fifth poll does.
TEST_F(EngineStartTest, OutdoorOutageWhileRunning_NothingFromBeforeItIsWrittenBack) {
  StartHeating();
  const std::vector<int> gears = WritesTo(sim.Outdoor(), 2000);
  ASSERT_FALSE(gears.empty());
  ASSERT_GT(gears.back(), 0) << "the compressor runs";

  sim.DropOutdoor(true);
  sim.Outdoor().SetReg(2000, 0);
  sim.Outdoor().SetReg(4000, 0);
  RunCycles(10 * 60);
  ASSERT_TRUE(r().m_statusBits & (1u << 18)) << "the outage is seen";
  const CPortDevice* device = busPort->FindDevice(2);
  ASSERT_NE(device, nullptr);
  size_t sentBefore = 0, sentAtFresh = 0;
  bool back = false, fresh = false;
  std::vector<int> commanded;
  RunCycles(3 * 60, [&] {
    const CSystemData& d = r();
    if (!back && device->TickCount() % 5 == 0) {  // the next outdoor poll re-reads 2000-2019
      sim.DropOutdoor(false);
      back = true;
      sentBefore = sim.Outdoor().Requests().size();
      return;
    }
    if (back && !fresh && d.m_linkHistory2[kLinkWindow - 1] == 1) {
      fresh = true;
      sentAtFresh = sim.Outdoor().Requests().size();
    }
    if (fresh) commanded.push_back(d.m_outdoorCmd2000);
  });
  ASSERT_TRUE(fresh);
  const std::vector<Request>& sent = sim.Outdoor().Requests();
  std::string early;
  for (size_t i = sentBefore; i < sentAtFresh; ++i) {
    if (sent[i].function == 6) early += std::to_string(sent[i].address + 1) + "=" + std::to_string(sent[i].values[0]) + " ";
  }
  EXPECT_EQ(early, "") << "written before the engine had seen the unit's fresh reply";
  int starts = 0, gear = 0;
  for (size_t i = sentAtFresh; i < sent.size(); ++i) {
    if (sent[i].function != 6 || sent[i].address != 1999) continue;
    const int value = sent[i].values[0];
    EXPECT_NE(std::find(commanded.begin(), commanded.end(), value), commanded.end()) << "gear " << value;
    starts += gear == 0 && value > 0;
    gear = value;
  }
  EXPECT_LE(starts, 1);
}

// A poor line to the outdoor unit while its compressor runs. Each time the heat pump is switched off the
// unit's register 2000 reads 0 within ten polls; where the unit hears every poll and only its replies are
// lost (half of them garbled, or whole polls' replies lost) it has the 0 from the poll after the first one
// that read it, so within 4 s when that is the poll after the switch-off. Where it misses whole polls at
// random the line may lose five or more in a row, an outage that no write crosses: such switch-offs are
// not timed. Switched on again, the compressor comes back each time.
TEST_F(EngineStartTest, PoorLineToTheOutdoorUnit_EverySwitchOffReachesTheCompressor) {
  StartHeating();
  ASSERT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor runs";
  const CPortDevice* device = busPort->FindDevice(2);
  ASSERT_NE(device, nullptr);
  const std::atomic<uint32_t>& replies = engine->m_outdoorBlock->m_fresh.count;

  struct Line {
    const char* command;
    bool hearsAll;  // every request reaches the unit
  };
  const Line lines[] = {{"miss outdoor 2", false},         {"miss outdoor 2 replies", true},
                        {"miss outdoor 50%", false},       {"miss outdoor 50% replies", true},
                        {"garbage 50", true}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.command);
    sim.Command("miss outdoor 0");
    sim.Command("garbage 0");
    sim.Command(line.command);
    int timed = 0;
    for (int event = 0; event < 10; ++event) {
      SCOPED_TRACE("switch-off " + std::to_string(event + 1));
      for (int s = 0; s < 15 * 60 && sim.Outdoor().Reg(2000) == 0; ++s) RunCycles(1);
      ASSERT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor never came back";
      RunCycles(20);
      ASSERT_FALSE(r().m_statusBits & (1u << 18)) << "a poor line, no link fault: " << r().m_linkQuality2 << " %";

      r().m_systemSwitch = 0;
      const int32_t offAt = r().m_uptimeSeconds;
      std::string polls;  // each outdoor poll since: 'r' read the unit, '-' did not
      int tick = device->TickCount();
      uint32_t count = replies.load();
      for (int s = 0; s < 60 && sim.Outdoor().Reg(2000) != 0; ++s) {
        RunCycles(1);  // at most one poll a second
        if (device->TickCount() == tick) continue;
        tick = device->TickCount();
        polls += replies.load() != count ? 'r' : '-';
        count = replies.load();
      }
      const int32_t seconds = r().m_uptimeSeconds - offAt;
      r().m_systemSwitch = 1;
      EXPECT_EQ(sim.Outdoor().Reg(2000), 0) << "not stopped: " << polls;
      if (line.hearsAll) {
        const size_t firstRead = polls.find('r');
        EXPECT_LE(polls.size(), firstRead == std::string::npos ? 1 : firstRead + 2) << polls;
        if (polls[0] == 'r') {
          EXPECT_LE(seconds, 4) << polls;
        }
      }
      if (polls.find("-----") != std::string::npos) continue;
      ++timed;
      EXPECT_LE(polls.size(), 10u) << polls;
    }
    EXPECT_GE(timed, 7);
  }
}

// Page 14's fan limit set while the outdoor unit misses every other poll, whole or its replies only: the
// unit stores the cell, and the hold ends with its acknowledgement, not with "refused" three minutes
// later. Page 8's load and store of the unit's cells get through on that line too, within the 20 notices
// of 5 s that the page shows.
TEST_F(EngineStartTest, LineThatLosesEveryOtherPoll_OutdoorSettingsAndCellsAreStored) {
  Start();
  RunCycles(30);
  OutdoorBlock& cells = *engine->m_outdoorBlock;
  struct Line {
    const char* command;
    int fanLimit;
    uint16_t cell3307;
  };
  for (const Line& line : {Line{"miss outdoor 2", 95, 68}, Line{"miss outdoor 2 replies", 100, 72}}) {
    SCOPED_TRACE(line.command);
    sim.Command(line.command);
    RunCycles(130);
    EXPECT_LE(r().m_linkQuality2, 60) << "the line loses polls";
    ASSERT_NE(sim.Outdoor().StoredCell(3307), line.cell3307);

    r().m_fanMaxSpeedPercent = line.fanLimit;
    HoldOutdoorSettingChange(r(), kFanLimitSetting);
    for (int s = 0; s < 185 && r().m_outdoorSettingHold > 0; ++s) RunCycles(1);
    EXPECT_EQ(r().m_outdoorSettingHold, 0);
    EXPECT_EQ(r().m_outdoorSettingRefused, 0) << "ended by the unit's acknowledgement";
    EXPECT_EQ(sim.Outdoor().StoredCell(3307), line.cell3307);

    cells.m_eepromState = 1;  // the service code's load
    ASSERT_EQ(WaitForCellState(2, 100), 2) << "the cells loaded";
    const uint16_t was = sim.Outdoor().StoredCell(3100);
    cells.m_paramEdit[100] = static_cast<uint16_t>(was + 1);
    cells.m_eepromState = 3;  // the write row
    ASSERT_EQ(WaitForCellState(4, 100), 4) << "the cells stored";
    EXPECT_EQ(sim.Outdoor().StoredCell(3100), was + 1);
    cells.m_eepromState = 1;  // the page reads them again
  }
}

// The indoor unit loses 30 % of the writes it is sent, at random; every read is answered. A hundred times
// the heat pump is switched off until its pump stops at the unit, then on again: the pump-on (register 1104
// below 100 %) reaches the unit within 3 polls of the engine's command at least 95 times, and while it runs
// the water flows, so no flow fault is raised (the supervision counts from the engine's command).
TEST_F(EngineStartTest, IndoorUnitLosingWrites_PumpOnArrivesWithinThreePollsAndNoFlowFault) {
  StartHeating();
  ASSERT_TRUE(sim.Indoor().PumpRunning());
  const CPortDevice* indoor = busPort->FindDevice(11);
  ASSERT_NE(indoor, nullptr);
  const IndoorBlock& block = *engine->m_indoorBlock;
  sim.Command("miss indoor 30% writes");
  Tally flow;
  auto check = [&] {
    flow.Check(!(r().m_statusBits & kStatusFlowFault), r(), "flow fault, flow switch " + std::to_string(r().m_flowSwitch));
  };
  int inTime = 0;
  std::string late;  // polls each late pump-on took
  for (int n = 0; n < 100; ++n) {
    SCOPED_TRACE("switching " + std::to_string(n + 1));
    r().m_systemSwitch = 0;
    for (int s = 0; s < 600 && sim.Indoor().PumpRunning(); ++s) RunCycles(1, check);
    ASSERT_FALSE(sim.Indoor().PumpRunning()) << "the pump stops";
    RunCycles(5, check);
    r().m_systemSwitch = 1;
    for (int s = 0; s < 300 && block.m_set1104 >= 100.0f; ++s) RunCycles(1, check);
    ASSERT_LT(block.m_set1104, 100.0f) << "the engine switches the pump on";
    int polls = 0;
    int tick = indoor->TickCount();
    for (int s = 0; s < 120 && !sim.Indoor().PumpRunning(); ++s) {
      RunCycles(1, check);
      polls += indoor->TickCount() - tick;
      tick = indoor->TickCount();
    }
    ASSERT_TRUE(sim.Indoor().PumpRunning());
    if (polls <= 3) {
      ++inTime;
    } else {
      late += std::to_string(polls) + " ";
    }
    RunCycles(60, check);  // the pump runs, the water flows
  }
  EXPECT_GE(inTime, 95) << "late: " << late;
  EXPECT_EQ(flow.failed, 0) << flow.first;
  EXPECT_EQ(r().m_flowFaultCount, 0);
  RecordProperty("PumpOnWithinThreePolls", inTime);
}

// Page 8 stores test-mode cell 3307 (parameter 308) one up, with the heat pump switched off (an idle unit
// keeps its register 4000 word) and while it heats: one commit each, then the cells read again show the
// new value, and the unit has it stored; register 4000 is back at the engine's word.
TEST_F(EngineStartTest, PageEightStoresTestModeCell_SwitchedOffAndHeating_OneCommitEach) {
  StartHeating();
  OutdoorBlock& cells = *engine->m_outdoorBlock;
  struct Case {
    const char* name;
    int32_t systemSwitch;
    int32_t activeMode;
  };
  for (const Case& c : {Case{"switched off", 0, 0}, Case{"heating", 1, 1}}) {
    SCOPED_TRACE(c.name);
    r().m_systemSwitch = c.systemSwitch;
    RunCycles(90);
    ASSERT_EQ(r().m_activeMode, c.activeMode);
    ASSERT_EQ(sim.Outdoor().Reg(4000), 2) << "heating's word, kept while idle";
    cells.m_eepromState = 1;  // the service code's load
    ASSERT_EQ(WaitForCellState(2, 20), 2);
    const uint16_t was = cells.m_paramEdit[307];
    ASSERT_EQ(sim.Outdoor().StoredCell(3307), was);
    const int commits = sim.Outdoor().Commits();
    cells.m_paramEdit[307] = static_cast<uint16_t>(was + 1);
    cells.m_eepromState = 3;  // the write row
    EXPECT_EQ(WaitForCellState(4, 100), 4) << "stored within the page's 20 notices of 5 s";
    EXPECT_EQ(sim.Outdoor().Commits(), commits + 1);
    cells.m_eepromState = 1;  // the page reads the cells again
    ASSERT_EQ(WaitForCellState(2, 20), 2);
    EXPECT_EQ(cells.m_paramEdit[307], was + 1) << "the value read";
    EXPECT_EQ(sim.Outdoor().StoredCell(3307), was + 1);
    RunCycles(10);
    EXPECT_EQ(sim.Outdoor().Reg(4000), 2) << "back at the engine's word";
    EXPECT_EQ(sim.Outdoor().Reg(3307), was + 1);
  }
}

// The outdoor unit loses 30 % of the writes it is sent, at random, and stores a commit whatever its
// checksum cells hold. Page 8 stores ten edits of two cells each: every store ends in "written" only with
// the unit's stored cells the edit and its stored checksum the one of its stored cells.
TEST_F(EngineStartTest, OutdoorUnitLosingWrites_PageEightWrittenOnlyWithTheEditAndItsChecksumStored) {
  Start();
  RunCycles(30);
  OutdoorBlock& cells = *engine->m_outdoorBlock;
  sim.Outdoor().IgnoreChecksum(true);
  sim.Command("miss outdoor 30% writes");
  int stored = 0;
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE("store " + std::to_string(n + 1));
    cells.m_eepromState = 1;
    ASSERT_EQ(WaitForCellState(2, 60), 2);
    const int a = 100 + 37 * n, b = 200 + 29 * n;  // cells 3000 + a and 3000 + b
    const uint16_t newA = static_cast<uint16_t>(cells.m_paramEdit[a] + 1 + n);
    const uint16_t newB = static_cast<uint16_t>(cells.m_paramEdit[b] + 2);
    cells.m_paramEdit[a] = newA;
    cells.m_paramEdit[b] = newB;
    cells.m_eepromState = 3;
    if (WaitForCellState(4, 100) != 4) continue;  // the page tells "failed"; the next store starts over
    ++stored;
    const unitsim::OutdoorBoard& unit = sim.Outdoor();
    EXPECT_EQ(unit.StoredCell(3000 + a), newA);
    EXPECT_EQ(unit.StoredCell(3000 + b), newB);
    uint8_t low[510];
    for (int i = 0; i < 510; ++i) low[i] = static_cast<uint8_t>(unit.StoredCell(3000 + i) & 0xFF);
    const uint16_t crc = unitsim::Crc16(low, sizeof(low));
    EXPECT_EQ(unit.StoredCell(3510), crc & 0xFF);
    EXPECT_EQ(unit.StoredCell(3511), crc >> 8);
  }
  EXPECT_GE(stored, 8) << "a lossy line slows the stores, it does not stop them";
  RecordProperty("Stored", stored);
}

// The indoor board answers only 30 seconds after the start: no status block goes to the server before
// it has, so the first one, and every one after, carries the tank's 47 degrees, not the record's 0.
TEST_F(EngineStartTest, IndoorUnitLate_FirstStatusUploadCarriesItsValues) {
  Set(206, 1);  // the WiFi module is there
  wifiPasses = true;
  sim.DropIndoor(true);
  Start();
  RunCycles(90, [&] {
    if (r().m_uptimeSeconds == 30) sim.DropIndoor(false);
  });
  int statusBlocks = 0;
  for (const wifisim::Upload& u : server.Uploads()) {
    if (u.kind != 1) continue;
    ++statusBlocks;
    ASSERT_GE(u.words.size(), 9u);
    float tank;
    std::memcpy(&tank, &u.words[8], sizeof(tank));
    EXPECT_EQ(tank, 47.0f) << "status block " << statusBlocks;
  }
  EXPECT_GE(statusBlocks, 2);
}

// The server writes a heating set point in the 20 ms in which the link waits before an upload: the write
// is read at the link's next tick, applied by the engine and saved.
TEST_F(EngineStartTest, ServerWriteJustBeforeAnUpload_IsApplied) {
  Set(206, 1);  // the WiFi module is there
  Set(207, 1);  // and the server may change settings
  wifiPasses = true;
  Start();
  RunCycles(5);
  ASSERT_EQ(r().m_wifiStartCountdown, 0) << "the module's set-up is done";
  ASSERT_EQ(module.CurrentMode(), wifisim::WifiModule::kTransparent);
  ASSERT_EQ(r().m_heatSetTemp, 35);

  armedAt = wifi->m_tickCount;
  timedFrame = wifisim::CloudServer::WriteValues(1, {{37, 38.0f}});  // index 37: the heating set point
  RunCycles(30);
  ASSERT_TRUE(timedFrame.empty()) << "an upload tick came: " << wifi->m_tickCount;
  EXPECT_GT(server.Uploads().size(), uploadsBefore) << "the upload went out right after the write arrived";
  EXPECT_EQ(r().m_heatSetTemp, 38);
  EXPECT_EQ(raw.Value("select Val from t_System0 where ID = 44"), "38");
}

// A rated test started while the unit heats the tank measures at the heating side: at its run step the
// unit first rests (compressor and pump off) so that the three-way valve can travel, and the working
// point is held once the valve is there, with its run time counted from then.
TEST_F(EngineStartTest, RatedTestStartedDuringHotWater_HoldsItsPointAtTheHeatingSide) {
  Set(3, 3);    // hot water only
  Set(175, 1);  // the three-way valve takes a minute to switch
  sim.Indoor().SetTemperature(1201, 40.0);  // the tank wants heat
  Start();
  RunCycles(1);
  for (int s = 0; s < 600 && !(r().m_valvePosition == 1 && sim.Outdoor().Reg(2000) > 0); ++s) RunCycles(1);
  ASSERT_EQ(r().m_valvePosition, 1) << "the valve serves the tank";
  ASSERT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor runs";

  // Page 14's switch: a test of working point A.
  r().m_ratedCondition = 0;
  r().m_ratedTestStep = 0;
  r().m_ratedTestState = 0;
  r().m_ratedTestSwitch = 1;
  for (int s = 0; s < 300 && r().m_ratedTestStep != 3; ++s) RunCycles(1);
  ASSERT_EQ(r().m_ratedTestStep, 3) << "cells written, settled";

  Tally rest;
  int travelled = 0;
  RunCycles(200, [&] {
    const CSystemData& d = r();
    if (d.m_valvePosition == 2) return;
    ++travelled;
    rest.Check(d.m_outdoorCmd2000 == 0 && d.m_indoorOut1100 == 0, d, "compressor or pump on before the valve got there");
  });
  EXPECT_EQ(rest.failed, 0) << rest.first;
  ASSERT_EQ(r().m_valvePosition, 2) << "at the heating side";
  EXPECT_GE(travelled, 60) << "the valve took its switching time";
  EXPECT_LE(travelled, 140) << "the compressor's run-down and the switching time";
  EXPECT_EQ(r().m_ratedTestCounter, 0) << "the run counts from the valve's arrival";

  Tally held;
  RunCycles(60, [&] {
    const CSystemData& d = r();
    held.Check(d.m_valvePosition == 2 && d.m_outdoorCmd2000 == 4 && d.m_indoorOut1100 == 1, d, "point not held");
  });
  EXPECT_EQ(held.failed, 0) << held.first;
  EXPECT_EQ(sim.Outdoor().Reg(2000), 4);
  EXPECT_EQ(sim.Indoor().Reg(1113), 0) << "the valve's coil of the hot-water side is off";
}

// The server's writes of the outdoor unit's own settings (index 117 fan limit, 122 defrost method)
// reach the unit's cells as page 14's do: one hold, one commit, the hold ended by the unit's
// acknowledgement; a value the unit does not store is reported refused, under the setting written.
TEST_F(EngineStartTest, ServerWritesOutdoorSettings_TheUnitStoresThemOrTheyAreRefused) {
  Set(206, 1);
  Set(207, 1);
  wifiPasses = true;
  Start();
  RunCycles(5);
  ASSERT_EQ(r().m_wifiStartCountdown, 0) << "the module's set-up is done";
  ASSERT_NE(sim.Outdoor().StoredCell(3307), 68);
  const int commits = sim.Outdoor().Commits();

  wifiLine.ToPanel(wifisim::CloudServer::WriteValues(1, {{117, 95.0f}, {122, 2.0f}}));
  RunCycles(1);
  EXPECT_EQ(r().m_fanMaxSpeedPercent, 95);
  EXPECT_EQ(r().m_defrostMethod, 2);
  EXPECT_GT(r().m_outdoorSettingHold, 170);
  for (int s = 0; s < 60 && r().m_outdoorSettingHold > 0; ++s) RunCycles(1);
  EXPECT_EQ(r().m_outdoorSettingHold, 0) << "ended by the unit's acknowledgement";
  EXPECT_EQ(r().m_outdoorSettingRefused, 0);
  EXPECT_EQ(sim.Outdoor().StoredCell(3307), 68);
  EXPECT_EQ(sim.Outdoor().StoredCell(3276), 2);
  EXPECT_EQ(sim.Outdoor().Commits(), commits + 1) << "both cells in one commit";

  sim.Outdoor().RefuseCommits(100000);
  wifiLine.ToPanel(wifisim::CloudServer::WriteValues(1, {{117, 100.0f}}));
  RunCycles(185);
  EXPECT_EQ(r().m_fanMaxSpeedPercent, 100);
  EXPECT_EQ(r().m_outdoorSettingHold, 0);
  EXPECT_EQ(r().m_outdoorSettingRefused, 1) << "left for the screens to tell";
  EXPECT_EQ(r().m_outdoorSettingIndex, 117);
  EXPECT_EQ(sim.Outdoor().StoredCell(3307), 68) << "the unit kept what it had";
}

// Page 14's fan limit changed while the unit stands idle after heating: while the hold carries the cell,
// the test-mode writes set register 4000 to 5; once the unit has stored it, the word goes back to the 2
// it had (an idle mode keeps the word), not left at 5, which keeps the unit in its test mode.
TEST_F(EngineStartTest, OutdoorSettingChangedWithTheUnitIdle_ModeWordBackAfterTheHold) {
  StartHeating();
  ASSERT_EQ(sim.Outdoor().Reg(4000), 2) << "heating";
  r().m_systemSwitch = 0;  // switched off on the main screen: the unit goes idle
  RunCycles(60);
  ASSERT_EQ(r().m_activeMode, 0);
  ASSERT_EQ(sim.Outdoor().Reg(4000), 2) << "an idle unit keeps its word";

  r().m_fanMaxSpeedPercent = 95;  // what page 14 does on a new value
  HoldOutdoorSettingChange(r(), kFanLimitSetting);
  bool testMode = false;
  for (int s = 0; s < 60 && r().m_outdoorSettingHold > 0; ++s) {
    RunCycles(1);
    testMode |= sim.Outdoor().Reg(4000) == 5;
  }
  ASSERT_EQ(r().m_outdoorSettingHold, 0) << "ended by the unit's acknowledgement";
  ASSERT_EQ(sim.Outdoor().StoredCell(3307), 68);
  EXPECT_TRUE(testMode) << "the cell went in under the test mode";
  RunCycles(5);
  EXPECT_EQ(r().m_activeMode, 0);
  EXPECT_EQ(sim.Outdoor().Reg(4000), 2);
  EXPECT_EQ(sim.Outdoor().Reg(2100), 2) << "the unit left its test mode";
}

// One unit silent from power-up, the other with outputs left running by the program before: what the
// engine computes as a stop reaches the answering unit at once, not after the silent one's link fault
// (about 93 s). The compressor at gear 10, indoor unit silent: switched off at second 20, register 2000 is 0
// within 4 s and stays so. Switched off from the start with the outdoor unit silent: the tank heater (1109)
// is off at the unit within 4 s and is not switched on again.
class SilentUnitStartTest : public EngineStartTest {
protected:
  // Seconds from the switch-off until the unit's register reads 0; -1: never, -2: it came on again.
  int SecondsToStop(bool indoorSilent, int offAtSecond, int reg, uint16_t before) {
    Set(0, offAtSecond == 0 ? 0 : 1);
    unitsim::RtuSlave& unit = indoorSilent ? static_cast<unitsim::RtuSlave&>(sim.Outdoor()) : sim.Indoor();
    const uint16_t wire = static_cast<uint16_t>(reg - 1);
    unit.SetHolding(wire, before);
    if (indoorSilent) {
      sim.DropIndoor(true);
    } else {
      sim.DropOutdoor(true);
    }
    Start();
    int stoppedAt = -1;
    bool onAgain = false;
    RunCycles(130, [&] {
      const int32_t now = r().m_uptimeSeconds;
      if (offAtSecond > 0 && now == offAtSecond) r().m_systemSwitch = 0;  // the power button
      const bool off = unit.Holding(wire) == 0;
      if (now >= offAtSecond && off && stoppedAt < 0) stoppedAt = now;
      onAgain = onAgain || (stoppedAt >= 0 && !off);
    });
    EXPECT_TRUE(r().m_statusBits & (indoorSilent ? 1u << 17 : 1u << 18)) << "the silent unit's link fault came";
    if (onAgain) return -2;
    return stoppedAt < 0 ? -1 : stoppedAt - offAtSecond;
  }
  // The second the standby frost protection starts, switched off with the water and the air at 2 degrees.
  int FrostProtectionStart(bool outdoorSilent) {
    Set(0, 0);
    for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, 2.0);
    sim.Outdoor().SetAmbient(2.0);
    sim.DropOutdoor(outdoorSilent);
    Start();
    int startedAt = -1;
    RunCycles(420, [&] {
      if (startedAt < 0 && r().m_frostState != 0) startedAt = r().m_uptimeSeconds;
    });
    return startedAt;
  }
};

TEST_F(SilentUnitStartTest, IndoorSilent_SwitchOffStopsTheCompressorRunningFromBefore) {
  const int seconds = SecondsToStop(true, 20, 2000, 10);
  EXPECT_GE(seconds, 0) << (seconds == -2 ? "started again" : "never stopped");
  EXPECT_LE(seconds, 4);
}

TEST_F(SilentUnitStartTest, OutdoorSilent_TankHeaterFromBeforeOffWhileSwitchedOff) {
  const int seconds = SecondsToStop(false, 0, 1109, 1);
  EXPECT_GE(seconds, 0) << (seconds == -2 ? "switched on again" : "never off");
  EXPECT_LE(seconds, 4);
}

// The standby frost protection starts five minutes after the start with the outdoor unit silent from
// power-up as with both units answering. (With the indoor unit silent its link fault stops the unit, and
// the frost protection with it: the water is not known.)
TEST_F(SilentUnitStartTest, OutdoorSilent_StandbyFrostProtectionFiveMinutesAfterTheStart) {
  const int second = FrostProtectionStart(true);
  EXPECT_GE(second, 300);
  EXPECT_LE(second, 305);
}

TEST_F(SilentUnitStartTest, BothAnswering_StandbyFrostProtectionFiveMinutesAfterTheStart) {
  const int second = FrostProtectionStart(false);
  EXPECT_GE(second, 300);
  EXPECT_LE(second, 305);
}

// Switched on with the indoor unit silent, the compressor left at gear 10 by the program before runs on
// while nothing may be decided. When the outdoor unit drops the gear by itself (it restarted), the engine
// has never asked for gear 10: it is not written back, not until the control decides.
TEST_F(SilentUnitStartTest, IndoorSilent_AGearTheOutdoorUnitDroppedIsNotWrittenBack) {
  Set(0, 1);
  sim.Outdoor().SetHolding(1999, 10);
  sim.DropIndoor(true);
  Start();
  std::string seen;
  RunCycles(85, [&] {
    const int32_t now = r().m_uptimeSeconds;
    if (now == 19) {
      EXPECT_EQ(sim.Outdoor().Reg(2000), 10) << "the gear from before ran on";
    }
    if (now == 20) sim.Outdoor().SetHolding(1999, 0);
    if (now > 20 && sim.Outdoor().Reg(2000) != 0) seen += std::to_string(now) + " ";
  });
  ASSERT_FALSE(r().m_statusBits & (1u << 17)) << "still before the indoor unit's link fault";
  EXPECT_EQ(seen, "") << "gear 10 written back at seconds";
}

// The indoor unit silent from power-up for 150 s, the outdoor unit answering: the zeros in the indoor unit's
// place are no reading. No hot-water request is raised on the tank's 0 degrees, and the outdoor unit is never
// told an inlet water temperature (register 2006) before the indoor unit's first reply; once it is heard and
// its link fault has ended, the inlet it measures (30 degrees) goes to the outdoor unit.
TEST_F(EngineStartTest, IndoorSilentFromPowerUp_NoRequestAndNoInletOnItsZeros) {
  Set(0, 1);
  Set(3, 3);  // hot water only
  Set(5, 1);
  sim.Outdoor().SetReg(2006, 4200);  // 12 degrees, the unit's own value
  sim.DropIndoor(true);
  Start();
  Tally hotWater;
  size_t sentBeforeReply = SIZE_MAX;
  RunCycles(150, [&] {
    const CSystemData& d = r();
    hotWater.Check(d.m_hwRequest == 0 && d.m_hwHeaterDemand == 0 && d.m_hwHeaterDemand2 == 0, d,
                   "hot water requested with the tank at " + std::to_string(d.m_tankTemp));
  });
  ASSERT_TRUE(r().m_statusBits & (1u << 17)) << "the indoor unit's link fault";
  EXPECT_EQ(hotWater.failed, 0) << hotWater.first;
  sim.DropIndoor(false);
  RunCycles(200, [&] {
    if (sentBeforeReply == SIZE_MAX && (r().m_unitsAnswered & kIndoorAnswered)) {
      sentBeforeReply = sim.Outdoor().Requests().size();
    }
  });
  ASSERT_NE(sentBeforeReply, SIZE_MAX);
  EXPECT_FALSE(r().m_statusBits & (1u << 17)) << "the link fault ended";
  const std::vector<Request>& sent = sim.Outdoor().Requests();
  std::string early;
  int later = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].function != 6 || sent[i].address != 2005) continue;
    if (i < sentBeforeReply) {
      early += std::to_string(sent[i].values[0]) + " ";
    } else {
      ++later;
      EXPECT_NEAR(sent[i].values[0], 6000, 100) << "the indoor unit's inlet";
    }
  }
  EXPECT_EQ(early, "") << "register 2006 written before the indoor unit's first reply";
  EXPECT_GE(later, 1);
}

// A line on which the outdoor unit answers one poll in three, losing the other two whole or only their
// replies: a switch-off and a stop for a high-pressure switch fault (F10, register 2121 bit 9) each reach the
// compressor within 2 polls of the first poll after the engine's stop that reads the unit; the hold after
// two lost polls keeps back only what is no stop.
TEST_F(EngineStartTest, LineAnsweringOnePollInThree_StopsReachTheCompressorWithinTwoPolls) {
  StartHeating();
  const CPortDevice* device = busPort->FindDevice(2);
  ASSERT_NE(device, nullptr);
  const std::atomic<uint32_t>& replies = engine->m_outdoorBlock->m_fresh.count;
  enum Stop { kSwitchOff, kHighPressure };
  for (bool whole : {true, false}) {
    for (Stop stop : {kSwitchOff, kHighPressure}) {
      SCOPED_TRACE(std::string(whole ? "whole polls lost" : "replies lost") + (stop == kSwitchOff ? ", switch-off" : ", F10"));
      beforeBusPass = nullptr;
      sim.DropOutdoor(false);
      sim.MissOutdoorPolls({});
      for (int s = 0; s < 15 * 60 && sim.Outdoor().Reg(2000) == 0; ++s) RunCycles(1);
      ASSERT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor never came back";
      int pass = 0;
      beforeBusPass = [&] {
        const bool answers = pass++ % 3 == 0;
        if (whole) {
          sim.DropOutdoor(!answers);
        } else {
          unitsim::UnitSimulator::PollMiss lost;
          lost.every = 1;
          lost.repliesOnly = true;
          sim.MissOutdoorPolls(answers ? unitsim::UnitSimulator::PollMiss{} : lost);
        }
      };
      RunCycles(30);
      ASSERT_GT(sim.Outdoor().Reg(2000), 0);
      ASSERT_FALSE(r().m_statusBits & (1u << 18)) << "no link fault at " << r().m_linkQuality2 << " %";

      if (stop == kSwitchOff) {
        r().m_systemSwitch = 0;
        RunCycles(1);
      } else {
        sim.Outdoor().SetReg(2121, 1u << 9);
        for (int s = 0; s < 120 && r().m_outdoorCmd2000 != 0; ++s) RunCycles(1);
      }
      ASSERT_EQ(r().m_outdoorCmd2000, 0) << "the engine's stop";
      std::string polls;  // each outdoor poll since the stop: 'r' read the unit, '-' did not
      int tick = device->TickCount();
      uint32_t count = replies.load();
      for (int s = 0; s < 60 && sim.Outdoor().Reg(2000) != 0; ++s) {
        RunCycles(1);
        if (device->TickCount() == tick) continue;
        tick = device->TickCount();
        polls += replies.load() != count ? 'r' : '-';
        count = replies.load();
      }
      EXPECT_EQ(sim.Outdoor().Reg(2000), 0) << "not stopped: " << polls;
      const size_t firstRead = polls.find('r');
      EXPECT_LE(polls.size(), firstRead == std::string::npos ? 1 : firstRead + 2) << polls;
      r().m_systemSwitch = 1;
      sim.Outdoor().SetReg(2121, 0);
    }
  }
  beforeBusPass = nullptr;
}

}  // namespace
