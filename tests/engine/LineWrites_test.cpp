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
    sim.Command("miss indoor 0");
    RunCycles(60);
  }
}

}  // namespace
