/*
 * Simulates an indoor and an outdoor board on top of the Modbus slave. Registers are named here by
 * their 1-based numbers, and W turns a number into its wire address. Each board keeps plain state
 * (base temperatures, failed sensors, time, compressor frequency, ambient, icing). After every
 * state change or relevant master write, Refresh recomputes the readback registers. The outdoor
 * board also holds a 512-register cell block with a CRC in its last two cells, a stored copy that
 * Restart restores, and a keyed commit triggered through register 4001.
 */
#include "UnitBoards.h"

#include <algorithm>
#include <cmath>

namespace unitsim {
namespace {

const double kPi = 3.14159265358979323846;

// Register 1000 is wire address 999.
uint16_t W(int n) { return static_cast<uint16_t>(n - 1); }

// The frequency the compressor runs at for a gear command (0: stopped).
double GearHz(int command) { return command ? std::min(120.0, command * 3.5 + 39.0) : 0.0; }

// Zero, negative values and NaN give 0; other values round to the nearest integer and are capped
// at 65535.
uint16_t Clamp16(double v) {
  if (!(v > 0.0)) return 0;
  if (v > 65535.0) return 65535;
  return static_cast<uint16_t>(std::lround(v));
}

// The sin(phase) term makes the wave start at 0 when t is 0, so a board reads its base values
// until time advances.
double Wave(double t, double amplitude, double period, double phase) {
  return amplitude * std::sin(2.0 * kPi * t / period + phase) - amplitude * std::sin(phase);
}

// Indoor sensors: room, tank, heating/cooling, outlet, inlet, coil, two further, mixing 1 and 2, two spare.
const double kIndoorBase[12] = {21.5, 48.0, 34.0, 35.0, 30.0, 6.0, 22.0, 23.0, 32.0, 30.0, 25.0, 25.0};
const double kIndoorSwing[12] = {0.4, 1.5, 1.0, 1.2, 1.0, 2.0, 0.5, 0.5, 0.8, 0.8, 0.3, 0.3};

}  // namespace

// Hundredths of a degree offset by 30 °C: 21.5 °C gives 5150. Anything at or below -30 °C reads 0.
uint16_t TempRaw(double celsius) { return Clamp16((celsius + 30.0) * 100.0); }

IndoorBoard::IndoorBoard(int address) : RtuSlave(address) {
  AddHolding(W(1000), 1);
  AddHolding(W(1100), 20);
  AddHolding(W(1200), 30);
  AddHolding(W(1300), 20);
  AddHolding(W(1800), 2);
  AddHolding(W(1900), 32);
  std::copy(kIndoorBase, kIndoorBase + 12, m_base);
  SetReg(1215, 1);   // heating signal
  SetReg(1228, 105); // board software
  SetReg(1800, 210);
  SetReg(1801, 1);
  const uint16_t config[5] = {0, 4, 1, 80, 100};
  for (int i = 0; i < 5; ++i) SetReg(1900 + i, config[i]);
  Refresh();
}

void IndoorBoard::SetTemperature(int reg, double celsius) {
  // Only the twelve sensor registers 1200-1211 have a base temperature; other numbers are ignored.
  if (reg < 1200 || reg > 1211) return;
  m_base[reg - 1200] = celsius;
  Refresh();
}

bool IndoorBoard::FailSensor(int reg, bool failed) {
  // Sensors are 1200-1211 and 1222-1224. Any other number returns false and changes nothing.
  bool sensor = (reg >= 1200 && reg <= 1211) || (reg >= 1222 && reg <= 1224);
  if (!sensor) return false;
  if (failed) {
    m_failed.insert(reg);
  } else {
    m_failed.erase(reg);
  }
  Refresh();
  return true;
}

void IndoorBoard::SetSwing(bool on) {
  m_swing = on;
  Refresh();
}

void IndoorBoard::BreakFlowSwitch(bool broken) {
  m_flowBroken = broken;
  Refresh();
}

void IndoorBoard::Advance(double seconds) {
  m_time += seconds;
  Refresh();
}

void IndoorBoard::Drive(int reg, uint16_t value) {
  // Applies a command as if a master had written it, taking the same OnWrite path, but only within
  // 1100-1119.
  if (reg < 1100 || reg > 1119) return;
  SetReg(reg, value);
  OnWrite(W(reg), value);
}

void IndoorBoard::OnWrite(uint16_t wire, uint16_t value) {
  int reg = wire + 1;
  if (reg >= 1100 && reg <= 1119) {
    SetReg(reg + 200, value);  // the board drives what it was told; 1300-1319 read it back
    Refresh();
  }
}

void IndoorBoard::Refresh() {
  uint16_t faults = 0;
  uint16_t faults2 = 0;
  for (int i = 0; i < 12; ++i) {
    bool failed = m_failed.count(1200 + i) != 0;
    if (failed) faults = static_cast<uint16_t>(faults | (1u << i));
    // Sensor i swings with a period of 600+60i seconds and a phase of 0.5i, so sensor 2 has a
    // period of 720 s.
    double t = m_base[i] + (m_swing ? Wave(m_time, kIndoorSwing[i], 600.0 + 60.0 * i, 0.5 * i) : 0.0);
    // A failed sensor reads 0 and sets bit i of 1226: a failure of 1203 sets 0x0008.
    SetReg(1200 + i, failed ? 0 : TempRaw(t));
  }
  // 1222-1224 report the pump drive and the two mixing outputs in tenths.
  const int drives[3] = {1104, 1107, 1108};
  for (int k = 0; k < 3; ++k) {
    bool failed = m_failed.count(1222 + k) != 0;
    SetReg(1222 + k, failed ? 0 : Reg(drives[k]));
  }
  // Failed drive readbacks set bit 15 of 1226 for 1222, and bits 0 and 1 of 1227 for 1223 and
  // 1224.
  if (m_failed.count(1222)) faults = static_cast<uint16_t>(faults | 0x8000u);
  if (m_failed.count(1223)) faults2 = static_cast<uint16_t>(faults2 | 0x0001u);
  if (m_failed.count(1224)) faults2 = static_cast<uint16_t>(faults2 | 0x0002u);
  SetReg(1226, faults);
  SetReg(1227, faults2);
  SetReg(1213, !m_flowBroken && PumpRunning() ? 1 : 0);  // the flow switch closes while water moves
}

OutdoorBoard::OutdoorBoard(int address) : RtuSlave(address), m_stored(512, 0) {
  AddHolding(W(2000), 20);
  AddHolding(W(2100), 30);
  AddHolding(W(3000), 512);
  AddHolding(W(4000), 5);
  SetReg(2003, TempRaw(45.0));
  SetReg(2004, TempRaw(7.0));
  SetReg(2006, TempRaw(30.0));
  SetReg(2012, TempRaw(5.0));
  // Fills cells 3000-3509 with a fixed pattern; 3510 and 3511 then take the low and high bytes of
  // the CRC over them.
  for (int i = 0; i < 510; ++i) SetReg(3000 + i, static_cast<uint16_t>((i * 37 + 11) % 200));
  uint16_t crc = CellCrc();
  SetReg(3510, crc & 0xFF);
  SetReg(3511, crc >> 8);
  // The stored copy is taken after the CRC is written, so a Restart brings back a block whose
  // checksum matches.
  for (int i = 0; i < 512; ++i) m_stored[static_cast<size_t>(i)] = Reg(3000 + i);
  SetReg(2123, 1032);  // software version that takes the factory preset
  SetReg(2124, 25);
  SetReg(2125, 30);
  SetReg(2126, 30);
  SetReg(2128, 10);
  SetReg(2129, 4905);  // preset marker
  Refresh();
}

// Restart restores the cells and zeroes 2000-2019. It clears all of 4000-4004 unless
// keepsCommitRegisters is set, in which case only 4000 and 4004 are cleared.
void OutdoorBoard::Restart(bool keepsCommitRegisters) {
  for (int i = 0; i < 512; ++i) SetReg(3000 + i, m_stored[static_cast<size_t>(i)]);
  for (int reg = 2000; reg < 2020; ++reg) SetReg(reg, 0);
  for (int reg = 4000; reg < 4005; ++reg) {
    if (!keepsCommitRegisters || reg == 4000 || reg == 4004) SetReg(reg, 0);
  }
  Refresh();
}

uint16_t OutdoorBoard::CellCrc() const {
  uint8_t low[510];
  // Only the low byte of each cell enters the CRC, so the high bytes never change it.
  for (int i = 0; i < 510; ++i) low[i] = static_cast<uint8_t>(Reg(3000 + i) & 0xFF);
  return Crc16(low, sizeof(low));
}

void OutdoorBoard::SetAmbient(double celsius) {
  m_ambientFixed = true;
  m_ambient = celsius;
  Refresh();
}

void OutdoorBoard::Advance(double seconds) {
  m_time += seconds;
  double target = GearHz(Reg(2000));
  double step = 2.0 * seconds;  // the compressor ramps 2 Hz per second
  // The compressor ramps toward the target set by command 2000: command 10 targets 74 Hz, so 10 s
  // from a stop reaches 20 Hz.
  m_hz = m_hz < target ? std::min(target, m_hz + step) : std::max(target, m_hz - step);
  if (Reg(4000) == 4) m_icing.ForceDefrost();
  m_icing.Step(Ambient(), m_hz, Reg(4000) == 2, seconds);
  Refresh();
}

void OutdoorBoard::SettleCompressor() {
  m_hz = GearHz(Reg(2000));
  Refresh();
}

// Unless fixed, ambient swings ±1.5 °C around 7 °C with a 900 s period.
double OutdoorBoard::Ambient() const { return m_ambientFixed ? m_ambient : 7.0 + Wave(m_time, 1.5, 900.0, 0.0); }

void OutdoorBoard::OnWrite(uint16_t wire, uint16_t value) {
  int reg = wire + 1;
  // Any write into the cell block clears status 4004, even one that leaves a value unchanged.
  if (reg >= 3000 && reg <= 3511) {
    SetReg(4004, 0);  // the cells differ from what was stored
    return;
  }
  // Writing 258 to 4001 triggers a commit. It succeeds only when 4000=5, 4002=1586 and 4003=3, the
  // checksum cells match (or checking is off) and no refusals are pending. Each pending refusal
  // absorbs one trigger. Status 4004 ends at 4 on success and 0 otherwise.
  if (reg == 4001 && value == 258) {
    ++m_triggers;
    bool keyed = Reg(4000) == 5 && Reg(4002) == 1586 && Reg(4003) == 3;
    bool summed = m_ignoreChecksum || (Reg(3510) == (CellCrc() & 0xFF) && Reg(3511) == (CellCrc() >> 8));
    if (keyed && summed && m_refusals == 0) {
      for (int i = 0; i < 512; ++i) m_stored[static_cast<size_t>(i)] = Reg(3000 + i);
      ++m_commits;
      SetReg(4004, 4);
    } else {
      if (m_refusals > 0) --m_refusals;
      SetReg(4004, 0);
    }
    SetReg(4001, 0);  // the trigger is consumed
  }
  // Refresh mirrors 4000 into 2100, so a write to 4000 has to show there at once.
  if (reg == 4000) Refresh();
}

void OutdoorBoard::Refresh() {
  double ambient = Ambient();
  double hz = m_hz;
  int command = Reg(2000);
  SetReg(2100, Reg(4000));
  SetReg(2101, Clamp16(230.0 + Wave(m_time, 2.0, 120.0, 1.0)));
  SetReg(2102, Clamp16(8.0 + hz * 0.9));
  // 2103 holds the commanded frequency and 2104 the ramped one; they differ while the compressor
  // is ramping.
  SetReg(2103, Clamp16(GearHz(command)));
  SetReg(2104, Clamp16(hz));
  // Both read 0 while the compressor is stopped.
  SetReg(2106, hz > 0 ? Clamp16(500.0 + 4.0 * hz) : 0);
  SetReg(2107, hz > 0 ? Clamp16(480.0 + 4.0 * hz) : 0);
  SetReg(2108, Clamp16(150.0 + 2.0 * hz));
  SetReg(2111, TempRaw(ambient));
  SetReg(2112, TempRaw(ambient + 15.0 + 0.6 * hz));
  SetReg(2113, TempRaw(ambient + 12.0 + 0.5 * hz));
  SetReg(2114, TempRaw(ambient + 8.0 + 0.4 * hz));
  // Packs 100 into the high byte and 25 into the low byte, giving 25625.
  SetReg(2115, (100 << 8) | 25);
  SetReg(2117, Clamp16(60.0 - 0.1 * hz));
  SetReg(2118, Clamp16(150.0 + 1.2 * hz));
  SetReg(2119, m_icing.Defrosting() ? 1 : 0);
}

}  // namespace unitsim
