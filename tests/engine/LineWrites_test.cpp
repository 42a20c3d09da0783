// Every write lands on a poor line: the engine's whole second on the bus (EngineStartFixture.h), with the
// unit simulator losing polls in a repeating pattern, losing a write's reply after the unit took it, or with
// registers that never answer a write.
#include "Defrost.h"
#include "EngineStartFixture.h"

namespace {

using namespace enginestart;

// The command words a driver writes: the value the block wants and the one the unit holds.
struct Word {
  std::string name;
  std::function<int()> wanted;
  std::function<int()> unit;
};

std::vector<Word> OutdoorWords(const OutdoorBlock& b, const unitsim::OutdoorBoard& u) {
  return {
      {"2000", [&b] { return b.m_set2000; }, [&u] { return u.Reg(2000); }},
      {"2001", [&b] { return b.m_set2001; }, [&u] { return u.Reg(2001); }},
      {"2002", [&b] { return b.m_set2002; }, [&u] { return u.Reg(2002); }},
      {"2007", [&b] { return b.m_set2007; }, [&u] { return u.Reg(2007); }},
      {"4000", [&b] { return b.m_set4000; }, [&u] { return u.Reg(4000); }},
  };
}

std::vector<Word> IndoorWords(const IndoorBlock& b, const unitsim::IndoorBoard& u) {
  auto tenths = [](float v) { return static_cast<int>(static_cast<uint16_t>(v * 10.0f)); };
  std::vector<Word> w = {
      {"1000", [&b] { return b.m_set1000; }, [&u] { return u.Reg(1000); }},
      {"1100", [&b] { return b.m_set1100; }, [&u] { return u.Reg(1100); }},
      {"1101", [&b] { return b.m_set1101; }, [&u] { return u.Reg(1101); }},
      {"1102", [&b] { return b.m_set1102; }, [&u] { return u.Reg(1102); }},
      {"1103", [&b] { return b.m_set1103; }, [&u] { return u.Reg(1103); }},
      {"1104", [&b, tenths] { return tenths(b.m_set1104); }, [&u] { return u.Reg(1104); }},
      {"1105", [&b] { return b.m_set1105; }, [&u] { return u.Reg(1105); }},
      {"1106", [&b] { return b.m_set1106; }, [&u] { return u.Reg(1106); }},
      {"1107", [&b, tenths] { return tenths(b.m_set1107); }, [&u] { return u.Reg(1107); }},
      {"1108", [&b, tenths] { return tenths(b.m_set1108); }, [&u] { return u.Reg(1108); }},
      {"1109", [&b] { return b.m_set1109; }, [&u] { return u.Reg(1109); }},
      {"1110", [&b] { return b.m_set1110; }, [&u] { return u.Reg(1110); }},
      {"1111", [&b] { return b.m_set1111; }, [&u] { return u.Reg(1111); }},
      {"1112", [&b] { return b.m_set1112; }, [&u] { return u.Reg(1112); }},
      {"1113", [&b] { return b.m_set1113; }, [&u] { return u.Reg(1113); }},
      {"1114", [&b] { return b.m_set1114; }, [&u] { return u.Reg(1114); }},
  };
  return w;
}

// Each change of a wanted value, and the polls that read the unit until the unit holds it. A value wanted
// for more than three such polls without arriving is late; one replaced before that is not judged.
class Arrivals {
public:
  Arrivals(std::vector<Word> words, const std::atomic<uint32_t>& replies)
      : m_words(std::move(words)), m_replies(replies), m_pending(m_words.size()) {}

  void Check() {
    const uint32_t now = m_replies.load();
    for (size_t i = 0; i < m_words.size(); ++i) {
      Pending& p = m_pending[i];
      const int wanted = m_words[i].wanted();
      if (!p.set || wanted != p.value) p = Pending{true, wanted, now, false, false};
      if (p.done) continue;
      if (m_words[i].unit() == wanted) {
        p.done = true;
        ++arrived;
        most = std::max(most, static_cast<int>(now - p.since));
      } else if (now - p.since > 3 && !p.late) {
        p.late = true;
        late += m_words[i].name + "=" + std::to_string(wanted) + " ";
      }
    }
  }

  int arrived = 0;
  int most = 0;      // the most polls a value took
  std::string late;  // the values that took more than three polls

private:
  struct Pending {
    bool set = false;
    int value = 0;
    uint32_t since = 0;
    bool done = false;
    bool late = false;
  };
  std::vector<Word> m_words;
  const std::atomic<uint32_t>& m_replies;
  std::vector<Pending> m_pending;
};

class LineWritesTest : public EngineStartTest {};

// The outdoor unit answers one poll in three, the other two lost whole or only their replies, while it
// heats with the water moving about its set point and the heat pump is switched off and on: every value the
// engine wants reaches the unit within three polls that read it, and the line raises no link fault.
TEST_F(LineWritesTest, OutdoorLineAnsweringOnePollInThree_EveryWantedValueArrivesWithinThreeAnsweredPolls) {
  StartHeating();
  ASSERT_GT(sim.Outdoor().Reg(2000), 0) << "the compressor runs";
  OutdoorBlock& b = *engine->m_outdoorBlock;
  for (const char* line : {"miss outdoor 2/3", "miss outdoor 2/3 replies"}) {
    SCOPED_TRACE(line);
    sim.Command(line);
    Arrivals arrivals(OutdoorWords(b, sim.Outdoor()), b.m_fresh.count);
    // The water near its set point of 35: the gear follows each step of it.
    for (double water : {33.0, 34.4, 35.6, 34.0, 33.0}) {
      for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, water);
      RunCycles(90, [&] { arrivals.Check(); });
    }
    r().m_systemSwitch = 0;
    RunCycles(60, [&] { arrivals.Check(); });
    r().m_systemSwitch = 1;
    RunCycles(120, [&] { arrivals.Check(); });
    EXPECT_FALSE(r().m_statusBits & (1u << 18)) << "no link fault at " << r().m_linkQuality2 << " %";
    EXPECT_GE(arrivals.arrived, 10);
    EXPECT_EQ(arrivals.late, "") << "the most polls a value took: " << arrivals.most;
    EXPECT_LE(arrivals.most, 3);
    RecordProperty(std::string("MostPolls ") + line, arrivals.most);
    sim.Command("miss outdoor 0");
    RunCycles(60);
  }
}

// The indoor unit answers one poll in three: switched off and on ten times, the pump starts at the unit
// each time within three polls that read it, and with the water moving no flow fault is raised; every
// value the engine wants reaches the unit within three polls that read it.
TEST_F(LineWritesTest, IndoorLineAnsweringOnePollInThree_PumpStartsAndNoFlowFault) {
  StartHeating();
  ASSERT_TRUE(sim.Indoor().PumpRunning());
  IndoorBlock& b = *engine->m_indoorBlock;
  for (const char* line : {"miss indoor 2/3", "miss indoor 2/3 replies"}) {
    SCOPED_TRACE(line);
    sim.Command(line);
    Arrivals arrivals(IndoorWords(b, sim.Indoor()), b.m_fresh.count);
    Tally flow;
    auto check = [&] {
      arrivals.Check();
      flow.Check(!(r().m_statusBits & kStatusFlowFault), r(), "flow fault");
    };
    for (int n = 0; n < 10; ++n) {
      SCOPED_TRACE("switching " + std::to_string(n + 1));
      r().m_systemSwitch = 0;
      for (int s = 0; s < 300 && sim.Indoor().PumpRunning(); ++s) RunCycles(1, check);
      ASSERT_FALSE(sim.Indoor().PumpRunning()) << "the pump stops";
      RunCycles(10, check);
      r().m_systemSwitch = 1;
      for (int s = 0; s < 300 && !sim.Indoor().PumpRunning(); ++s) RunCycles(1, check);
      ASSERT_TRUE(sim.Indoor().PumpRunning()) << "the pump starts";
      RunCycles(60, check);
    }
    EXPECT_FALSE(r().m_statusBits & (1u << 17)) << "no link fault at " << r().m_linkQuality1 << " %";
    EXPECT_EQ(flow.failed, 0) << flow.first;
    EXPECT_EQ(r().m_flowFaultCount, 0);
    EXPECT_EQ(arrivals.late, "") << "the most polls a value took: " << arrivals.most;
    EXPECT_LE(arrivals.most, 3);
    RecordProperty(std::string("MostPolls ") + line, arrivals.most);
    sim.Command("miss indoor 0");
    RunCycles(60);
  }
}

// The unit takes a write but its reply is lost; the engine then wants the old value back within the same
// 2 s (OFF tapped right after a start, a heater switched on and then off). The unit may hold either
// value, so the old one goes again: the compressor's gear 0, and the heater's off, at the unit within 4 s
// of the OFF.
class ReplyLostTest : public EngineStartTest {
protected:
  // Milliseconds from the OFF to the value's 0 at the unit: the compressor's gear (2000), or the first
  // heater (1110) in emergency heating with the outdoor unit lost.
  uint64_t MsToStopAfterALostReply(bool heater) {
    Set(3, 1);    // heating only
    Set(30, 0);   // no weather curve: the set point 35
    Set(175, 0);  // the valve switches at once
    if (heater) Set(63, 1);  // emergency operation
    for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, heater ? 40.0 : 20.0);
    Start();
    unitsim::RtuSlave& unit = heater ? static_cast<unitsim::RtuSlave&>(sim.Indoor()) : sim.Outdoor();
    const uint16_t wire = heater ? 1109 : 1999;
    auto wanted = [&] { return heater ? engine->m_indoorBlock->m_set1110 : engine->m_outdoorBlock->m_set2000; };
    if (heater) {
      RunCycles(70);
      sim.DropOutdoor(true);
      for (int s = 0; s < 300 && r().m_heatPumpAvailable != 0; ++s) RunCycles(1);
      EXPECT_EQ(r().m_heatPumpAvailable, 0);
      for (int reg : {1202, 1203, 1204}) sim.Indoor().SetTemperature(reg, 20.0);
    }
    // The pass that writes the value first loses the replies of its writes; OFF right after it. The pass
    // after is none of those that read the unit's outputs again anyway (every fifth): until then the
    // unit hears none of the writes.
    const CPortDevice* device = busPort->FindDevice(heater ? 11 : 2);
    bool lost = false;
    uint64_t offAt = 0;
    beforeBusPass = [&] {
      unitsim::UnitSimulator::PollMiss miss;
      if (!lost && wanted() != 0 && unit.Holding(wire) == 0) {
        const int tick = device->TickCount() % 5;
        miss.every = 1;
        miss.writesOnly = true;
        miss.repliesOnly = tick != 4 && tick != 0;
        lost = miss.repliesOnly;
      }
      if (heater) {
        sim.MissIndoorPolls(miss);
      } else {
        sim.MissOutdoorPolls(miss);
      }
    };
    afterBusPass = [&] {
      if (lost && offAt == 0 && unit.Holding(wire) != 0) {
        r().m_systemSwitch = 0;
        offAt = clock.MonotonicMs();
      }
    };
    uint64_t stoppedAt = 0;
    for (int s = 0; s < 400 && stoppedAt == 0; ++s) {
      RunCycles(1);
      if (offAt != 0 && unit.Holding(wire) == 0) stoppedAt = clock.MonotonicMs();
    }
    beforeBusPass = nullptr;
    afterBusPass = nullptr;
    EXPECT_NE(offAt, 0u) << "the write whose reply was lost";
    EXPECT_NE(stoppedAt, 0u) << "never stopped";
    return offAt == 0 || stoppedAt == 0 ? UINT64_MAX : stoppedAt - offAt;
  }
};

TEST_F(ReplyLostTest, GearTakenItsReplyLost_ThenOff_GearZeroWithin4Seconds) {
  const uint64_t ms = MsToStopAfterALostReply(false);
  EXPECT_LE(ms, 4000u);
  RecordProperty("MsToGearZero", static_cast<int>(std::min<uint64_t>(ms, INT32_MAX)));
}

TEST_F(ReplyLostTest, HeaterOnTakenItsReplyLost_ThenOff_HeaterOffWithin4Seconds) {
  const uint64_t ms = MsToStopAfterALostReply(true);
  EXPECT_LE(ms, 4000u);
  RecordProperty("MsToHeaterOff", static_cast<int>(std::min<uint64_t>(ms, INT32_MAX)));
}

// Six outputs the indoor unit drives by itself and never answers a write of: every bus pass stays within
// its 2 s, the other writes go on (the pump follows the engine), and OFF stops the compressor within 4 s.
TEST_F(LineWritesTest, SixRegistersThatNeverAnswerAWrite_EveryPassWithin2sAndOffArrives) {
  StartHeating();
  ASSERT_GT(sim.Outdoor().Reg(2000), 0);
  for (int reg : {1101, 1102, 1103, 1112, 1113, 1114}) {
    sim.Indoor().SetReg(reg, 7);  // no value the engine would want of an on/off output
    sim.Indoor().SetSilent(static_cast<uint16_t>(reg - 1), 1, true, 6);
  }
  longestBusPassMs = 0;
  RunCycles(300);
  EXPECT_LE(longestBusPassMs, 2000u);
  const int32_t offAt = r().m_uptimeSeconds;
  r().m_systemSwitch = 0;
  for (int s = 0; s < 30 && sim.Outdoor().Reg(2000) != 0; ++s) RunCycles(1);
  EXPECT_EQ(sim.Outdoor().Reg(2000), 0);
  EXPECT_LE(r().m_uptimeSeconds - offAt, 4);
  for (int s = 0; s < 120 && sim.Indoor().PumpRunning(); ++s) RunCycles(1);
  EXPECT_FALSE(sim.Indoor().PumpRunning()) << "the pump's write went";
  RunCycles(120);
  EXPECT_LE(longestBusPassMs, 2000u);
  EXPECT_EQ(sim.Indoor().Reg(1113), 7) << "the unit never took one";
  RecordProperty("LongestPassMs", static_cast<int>(longestBusPassMs));
}

// The water heated through the thermal model, the set point raised from 35 to 38: on a line to the
// outdoor unit that answers one poll in three the water reaches the new set point about as soon as on a
// clean line.
class SetPointRaisedTest : public EngineStartTest {
protected:
  // Seconds from the raise until the control temperature reaches 38, on a line the simulator is told.
  int SecondsToTheRaisedSetPoint(const char* line) {
    Set(3, 1);
    Set(30, 0);
    Set(175, 0);
    Set(139, 1);  // the pump runs between compressor runs, so the control temperature follows the water
    unitsim::ThermalModel& m = sim.Model();
    m.ambient = 7.0;
    m.loop = m.outlet = m.coil = 34.0;
    m.room = 20.0;
    sim.EnableThermal(true);
    sim.Command(line);
    Start();
    auto step = [&] { sim.Advance(1.0); };
    RunCycles(600, step);
    const int32_t raisedAt = r().m_uptimeSeconds;
    r().m_heatSetTemp = 38;
    for (int s = 0; s < 3600; ++s) {
      RunCycles(1, step);
      if (r().m_heatCoolTemp >= 38.0f) return r().m_uptimeSeconds - raisedAt;
    }
    ADD_FAILURE() << "never reached; water at " << r().m_heatCoolTemp << ", gear " << sim.Outdoor().Reg(2000);
    return INT32_MAX;
  }
};

// On a clean line the water takes 217 s to the new set point.
TEST_F(SetPointRaisedTest, CleanLine) {
  const int seconds = SecondsToTheRaisedSetPoint("miss outdoor 0");
  RecordProperty("Seconds", seconds);
  EXPECT_LE(seconds, 240);
}

TEST_F(SetPointRaisedTest, LineAnsweringOnePollInThree_AsSoonAsOnACleanLine) {
  const int seconds = SecondsToTheRaisedSetPoint("miss outdoor 2/3");
  RecordProperty("Seconds", seconds);
  EXPECT_LE(seconds, 270) << "a quarter more than on a clean line";
}

}  // namespace
