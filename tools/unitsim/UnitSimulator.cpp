/*
 * Routes each request frame on the simulated line to the slave at its address, applying the line
 * faults on the way. A dropped board answers nothing, a pending outdoor restart fires before the
 * request is handled, a missed poll swallows the request or only its reply, and garbage overwrites
 * reply bytes. Advance scales time and steps both boards. With the thermal model on, it feeds the
 * model the outputs the terminal drives, then writes the model's temperatures back as indoor base
 * values and the outdoor ambient. Command turns one text line into calls to the same setters, and
 * Status renders the whole state as one line.
 */
#include "UnitSimulator.h"

#include <cstdlib>
#include <sstream>

namespace unitsim {
namespace {

// "none", "every 2nd", "50%", with " (replies)" when only the replies are lost, " (writes)" when only writes.
std::string MissText(const UnitSimulator::PollMiss& m) {
  // Worked cases: every 3, lost 2 gives "2 of every 3"; every 2 gives "every 2nd"; every 5 gives
  // "every 5th"; percent 50 gives "50%".
  std::string text = m.every > 0 && m.lost > 1 ? std::to_string(m.lost) + " of every " + std::to_string(m.every)
                     : m.every > 0 ? "every " + std::to_string(m.every) + (m.every == 2 ? "nd" : m.every == 3 ? "rd" : "th")
                     : m.percent > 0 ? std::to_string(m.percent) + "%"
                                     : "none";
  // With no loss set there is no suffix, even if the kind flags are set.
  if (m.every == 0 && m.percent == 0) return text;
  // Both flags together are what the "write-replies" command sets.
  if (m.writesOnly) return text + (m.repliesOnly ? " (write replies)" : " (writes)");
  return m.repliesOnly ? text + " (replies)" : text;
}

// Whether the n-th (from 1) of a repeating run loses: the last `lost` of every `every`.
bool LostInRun(unsigned n, int every, int lost) {
  // The position in the cycle is (n - 1) mod every, and the last `lost` positions lose. For every
  // 3 and lost 2, n = 1 gives 0 (answered), n = 2 gives 1 (lost), n = 3 gives 2 (lost), and n = 4
  // starts over. The counters are incremented before the call, so n is at least 1.
  return static_cast<int>((n - 1) % static_cast<unsigned>(every)) >= every - lost;
}

}  // namespace

UnitSimulator::UnitSimulator(int indoorAddress, int outdoorAddress) : m_indoor(indoorAddress), m_outdoor(outdoorAddress) {}

// The swing goes off while the model runs so the registers read its values exactly. A zero-second
// step copies the model's current temperatures in at once.
void UnitSimulator::EnableThermal(bool on) {
  m_thermal = on;
  m_indoor.SetSwing(!on);
  if (on) StepModel(0.0);
}

void UnitSimulator::Advance(double seconds) {
  // Scaling once here keeps the boards and the model on the same simulated seconds.
  seconds *= m_timeScale;
  m_indoor.Advance(seconds);
  m_outdoor.Advance(seconds);
  if (m_thermal) StepModel(seconds);
}

// Reads the outputs from the registers as they stand after both boards advanced. Registers 1202
// and 1204 both take the loop temperature.
void UnitSimulator::StepModel(double seconds) {
  ThermalInputs in;
  in.compressorHz = m_outdoor.Reg(2104);
  // A defrost reverses the cycle: the heat for the coil comes out of the water.
  in.cooling = m_outdoor.Reg(4000) == 1 || m_outdoor.Defrosting();
  in.pump = m_indoor.PumpRunning();
  in.hotWaterSide = m_indoor.Reg(1113) != 0;
  in.lineHeater = m_indoor.Reg(1110) != 0;
  in.loopHeater = m_indoor.Reg(1111) != 0;
  in.tankHeater = m_indoor.Reg(1109) != 0;
  m_model.Step(in, seconds);
  m_indoor.SetTemperature(1200, m_model.room);
  m_indoor.SetTemperature(1201, m_model.tank);
  m_indoor.SetTemperature(1202, m_model.loop);
  m_indoor.SetTemperature(1203, m_model.outlet);
  m_indoor.SetTemperature(1204, m_model.loop);
  m_indoor.SetTemperature(1205, m_model.coil);
  m_outdoor.SetAmbient(m_model.ambient);
}

// The two boards are checked before the extra slaves, so an extra at the same address is never
// reached. A dropped board yields null rather than falling through to them.
RtuSlave* UnitSimulator::Find(int address) {
  if (address == m_indoor.Address()) return m_indoorDropped ? nullptr : &m_indoor;
  if (address == m_outdoor.Address()) return m_outdoorDropped ? nullptr : &m_outdoor;
  for (RtuSlave* s : m_extra) {
    if (s->Address() == address) return s;
  }
  return nullptr;
}

// Extra slaves and unknown addresses always answer at once.
int UnitSimulator::LateMs(int address) const {
  if (address == m_indoor.Address()) return m_indoorLateMs;
  if (address == m_outdoor.Address()) return m_outdoorLateMs;
  return 0;
}

// Wire address 1199 is register 1200 and 2099 is register 2100, as the caller passes them. In
// writes-only mode, reads are never missed and only functions 5, 6, 15 and 16 count. Otherwise
// only a read (function 3) starting at pollStart decides, and `missing` then holds for every later
// read and write until the next such read.
bool UnitSimulator::Missed(PollMiss& miss, uint16_t pollStart, const uint8_t* frame) {
  if (miss.writesOnly) {
    const uint8_t f = frame[1];
    if (f != 0x05 && f != 0x06 && f != 0x0F && f != 0x10) return false;
    ++miss.writes;
    if (miss.every > 0) return LostInRun(miss.writes, miss.every, miss.lost);
    return miss.percent > 0 && static_cast<int>(m_missRandom() % 100) < miss.percent;
  }
  const bool opensPoll = frame[1] == 0x03 && ((frame[2] << 8) | frame[3]) == pollStart;
  if (opensPoll) {
    ++miss.polls;
    if (miss.every > 0) {
      miss.missing = LostInRun(miss.polls, miss.every, miss.lost);
    } else {
      miss.missing = miss.percent > 0 && static_cast<int>(m_missRandom() % 100) < miss.percent;
    }
  }
  return miss.missing;
}

// Frames shorter than 4 bytes are dropped because the address, function and start address are read
// from them. Extra slaves have no miss pattern (null).
std::vector<uint8_t> UnitSimulator::Answer(const uint8_t* frame, size_t length) {
  if (length < 4) return {};
  RtuSlave* slave = Find(frame[0]);
  if (!slave) return {};
  PollMiss* miss = slave == &m_indoor ? &m_indoorMiss : slave == &m_outdoor ? &m_outdoorMiss : nullptr;
  // The restart check comes before the miss check, so the board restarts even when this request is
  // then lost. The callback is cleared before Restart, so it fires once.
  if (slave == &m_outdoor && m_restartOutdoor) {
    const uint8_t f = frame[1];
    const uint16_t value = (f == 0x05 || f == 0x06) && length >= 6 ? static_cast<uint16_t>((frame[4] << 8) | frame[5]) : 0;
    if (m_restartOutdoor(f, static_cast<uint16_t>((frame[2] << 8) | frame[3]), value)) {
      m_restartOutdoor = nullptr;
      m_outdoor.Restart(m_restartKeeps);
    }
  }
  const bool missed = miss && Missed(*miss, slave == &m_indoor ? 1199 : 2099, frame);
  // A plain miss returns before Handle, so the board's registers stay untouched. With repliesOnly,
  // Handle runs and writes take effect, and only the reply is discarded.
  if (missed && !miss->repliesOnly) return {};
  std::vector<uint8_t> reply = slave->Handle(frame, length);
  if (missed) return {};
  // Garbage draws from m_random, which m_missRandom does not share. Empty replies are never
  // garbled, and the length is kept.
  if (!reply.empty() && m_garbage > 0 && static_cast<int>(m_random() % 100) < m_garbage) {
    for (auto& b : reply) b = static_cast<uint8_t>(m_random());
  }
  return reply;
}

std::string UnitSimulator::Command(const std::string& line) {
  std::istringstream in(line);
  std::string verb, what;
  in >> verb >> what;
  if (verb.empty()) return "";
  // An unknown target skips both setters and then returns the error.
  if (verb == "drop" || verb == "restore") {
    bool drop = verb == "drop";
    if (what == "indoor" || what == "all") DropIndoor(drop);
    if (what == "outdoor" || what == "all") DropOutdoor(drop);
    if (what != "indoor" && what != "outdoor" && what != "all") return "error: drop/restore indoor|outdoor|all";
    return Status();
  }
  if (verb == "fail" || verb == "heal") {
    // Clearing every register 1200-1224 is harmless: FailSensor returns false for the non-sensor
    // ones, and that is ignored here.
    if (verb == "heal" && what == "all") {
      for (int r = 1200; r <= 1224; ++r) m_indoor.FailSensor(r, false);
      return Status();
    }
    // A non-numeric argument becomes 0, which FailSensor rejects.
    int reg = std::atoi(what.c_str());
    if (!m_indoor.FailSensor(reg, verb == "fail")) return "error: sensors are registers 1200-1211 and 1222-1224";
    return Status();
  }
  if (verb == "late") {
    char* end = nullptr;
    std::string ms;
    in >> ms;
    // Trailing text after the number leaves *end non-zero, so "50ms" is rejected.
    long late = std::strtol(ms.c_str(), &end, 10);
    if ((what != "indoor" && what != "outdoor" && what != "all") || ms.empty() || *end || late < 0 || late > 60000) {
      return "error: late indoor|outdoor|all MS (0..60000)";
    }
    // "all" passes both tests, so both boards get the delay.
    if (what != "outdoor") SetIndoorLateMs(static_cast<int>(late));
    if (what != "indoor") SetOutdoorLateMs(static_cast<int>(late));
    return Status();
  }
  if (verb == "miss") {
    std::string share, kind;
    in >> share >> kind;
    const bool percent = !share.empty() && share.back() == '%';
    if (percent) share.pop_back();
    // "L/N": the last L of every N polls.
    long lost = 1;
    const size_t slash = share.find('/');
    char* end = nullptr;
    // For "2/3", lost becomes 2 and share becomes "3". An empty head or one with non-digits sets
    // lost to -1, which fails the fit test below.
    if (!percent && slash != std::string::npos) {
      const std::string head = share.substr(0, slash);
      lost = std::strtol(head.c_str(), &end, 10);
      if (*end || slash == 0) lost = -1;
      share.erase(0, slash + 1);
    }
    long n = std::strtol(share.c_str(), &end, 10);
    // A percent must be 0..100. A count must be 0 (no loss) or 2..1000 with 1 <= lost < n, so "1"
    // and "3/3" are rejected.
    const bool fits = percent ? n >= 0 && n <= 100 : (n == 0 && lost == 1) || (n >= 2 && n <= 1000 && lost >= 1 && lost < n);
    if ((what != "indoor" && what != "outdoor" && what != "all") || share.empty() || *end || !fits ||
        (!kind.empty() && kind != "replies" && kind != "writes" && kind != "write-replies")) {
      return "error: miss indoor|outdoor|all N|L/N|PCT% [replies|writes|write-replies] (every N-th poll, 2..1000, "
             "the last L of every N, or a random share; 0: none)";
    }
    // A fresh PollMiss also zeroes the poll and write counters and `missing`, so each command
    // restarts the pattern.
    PollMiss miss;
    miss.every = percent ? 0 : static_cast<int>(n);
    miss.lost = static_cast<int>(lost);
    miss.percent = percent ? static_cast<int>(n) : 0;
    miss.repliesOnly = kind == "replies" || kind == "write-replies";
    miss.writesOnly = kind == "writes" || kind == "write-replies";
    if (what != "outdoor") MissIndoorPolls(miss);
    if (what != "indoor") MissOutdoorPolls(miss);
    return Status();
  }
  if (verb == "garbage") {
    // atoi turns a non-number into 0, and the setter clamps the result to 0..100.
    SetGarbagePercent(std::atoi(what.c_str()));
    return Status();
  }
  if (verb == "set") {
    int reg = std::atoi(what.c_str());
    // If no number follows, value stays -1 and the range check rejects it.
    long value = -1;
    in >> value;
    if (value < 0 || value > 65535) return "error: set REGISTER VALUE (0..65535)";
    uint16_t wire = static_cast<uint16_t>(reg - 1);
    // The indoor board is tried first, so a register both boards hold is set on the indoor one.
    // This returns "ok" rather than the status line.
    if (m_indoor.HasHolding(wire)) {
      m_indoor.SetHolding(wire, static_cast<uint16_t>(value));
    } else if (m_outdoor.HasHolding(wire)) {
      m_outdoor.SetHolding(wire, static_cast<uint16_t>(value));
    } else {
      return "error: no such register";
    }
    return "ok";
  }
  if (verb == "ambient") {
    char* end = nullptr;
    double t = std::strtod(what.c_str(), &end);
    if (what.empty() || *end || t < -40.0 || t > 50.0) return "error: ambient DEGREES (-40..50)";
    // With the thermal model on, the next StepModel passes the model's ambient to the outdoor
    // board again, so both are set to keep them equal.
    m_model.ambient = t;
    m_outdoor.SetAmbient(t);
    return Status();
  }
  if (verb == "flow") {
    if (what != "broken" && what != "ok") return "error: flow broken|ok";
    m_indoor.BreakFlowSwitch(what == "broken");
    return Status();
  }
  if (verb == "status") return Status();
  return "error: unknown command '" + verb + "'";
}

std::string UnitSimulator::Status() const {
  std::ostringstream out;
  out << "indoor " << m_indoor.Address() << (m_indoorDropped ? " dropped" : " answering") << ", outdoor "
      << m_outdoor.Address() << (m_outdoorDropped ? " dropped" : " answering") << ", garbage " << m_garbage
      << "%, late " << m_indoorLateMs << "/" << m_outdoorLateMs << " ms, polls missed " << MissText(m_indoorMiss)
      << "/" << MissText(m_outdoorMiss) << ", fault bits 1226=0x" << std::hex << m_indoor.Reg(1226) << " 1227=0x" << m_indoor.Reg(1227) << std::dec
      << ", commits " << m_outdoor.Commits() << " (stored cells 3307=" << m_outdoor.StoredCell(3307)
      << " 3276=" << m_outdoor.StoredCell(3276) << "), flow switch " << (m_indoor.FlowSwitchBroken() ? "broken" : "ok")
      << ", coil ice " << static_cast<int>(m_outdoor.Icing().Ice() * 100.0) << "%"
      << (m_outdoor.Defrosting() ? " defrosting" : "") << ", defrosts " << m_outdoor.Icing().Defrosts();
  if (m_thermal) {
    const ThermalModel& m = m_model;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "; ambient " << m.ambient << ", compressor " << m_outdoor.Reg(2104) << " Hz (gear " << m_outdoor.Reg(2000) << ")"
        << (m_outdoor.Reg(4000) == 1 ? " cooling" : "") << ", pump " << (m_indoor.PumpRunning() ? "on" : "off")
        << ", valve " << (m_indoor.Reg(1113) ? "hot water" : "heating") << ", heaters 1109/1110/1111 "
        << m_indoor.Reg(1109) << m_indoor.Reg(1110) << m_indoor.Reg(1111) << "; water in " << m.loop << " out "
        << m.outlet << ", tank " << m.tank << ", room " << m.room << ", coil " << m.coil;
  }
  return out.str();
}

}  // namespace unitsim
