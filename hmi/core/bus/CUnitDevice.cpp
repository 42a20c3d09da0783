#include "CUnitDevice.h"

#include <algorithm>

#include "DemoMode.h"
#include "ModbusBytes.h"

namespace {

// Register map of the indoor unit's board: holding registers, numbered as the unit counts them (the wire
// address is one less). Read with function 3, written with functions 6 and 16.
const RegisterBlock kOperatingWord = {1000, 1, "operating word (written from m_set1000)"};
const RegisterBlock kOutputs = {1100, 20, "on/off outputs and analogue drives (1100-1114 written)"};
const RegisterBlock kSensors = {1200, 30, "temperatures 1200-1211, inputs, tenths 1222-1224, fault bits 1226/1227"};
const RegisterBlock kReadBack = {1300, 20, "outputs as driven (1304, 1307, 1308: read-back of 1104, 1107, 1108)"};
const RegisterBlock kInfo = {1800, 2, "board information"};
const RegisterBlock kConfig = {1900, 32, "configuration (1900-1904 kept)"};
const RegisterBlock kInitialWrite = {1101, 19, "start-up write: 1101-1119 all 0 but 1105"};
const WORD kInitialWrite1105 = 1000;

const int kReadWait = 50;     // the board answers reads within 50 ms and needs 50 ms after them
const int kWriteWait = 20;
const int kReReadEvery = 5;   // polls between re-reads of the outputs, so the shadows follow the board

const float kFailed = -99.0f;
const uint16_t kDemoConfig[5] = {0, 4, 1, 80, 100};


}  // namespace

CUnitDevice::CUnitDevice(CSerialPort* port, int slaveAddress) : CModbusDevice(kType, port, slaveAddress) {
  m_words[0].reg = kOperatingWord.first;
  m_words[0].unit = &m_block.m_raw1000;
  for (int i = 0; i < 15; ++i) {
    m_words[1 + i].reg = static_cast<WORD>(kOutputs.first + i);
    m_words[1 + i].unit = &m_block.m_raw1100[i];
  }
}

void CUnitDevice::Poll() {
  if (!m_block.m_ready) {
    StartUp();
    m_block.m_linkState = 0;
    if (m_block.m_ready) WriteBack(true);
    return;
  }
  RegularPoll();
}

void CUnitDevice::StartUp() {
  bool demo = DemoMode != 0;
  IndoorBlock& b = m_block;
  if (demo) {
    b.m_set1000 = 0;
    b.m_val1800 = b.m_val1801 = 0;
    for (int i = 0; i < 5; ++i) b.m_val1900[i] = kDemoConfig[i];
  } else {
    if (ReadHoldingRegs(Wire(kOperatingWord.first), kOperatingWord.count, &b.m_raw1000, kReadWait, kReadWait) < 1) return;
    m_words[0].Read();
    b.m_set1000 = b.m_raw1000;
    if (!ReadOutputs()) return;
    std::copy(b.m_raw1100, b.m_raw1100 + kOutputs.count, b.m_startup1100);
    const uint16_t* r = b.m_raw1100;
    b.m_set1100 = r[0];
    b.m_set1101 = r[1];
    b.m_set1102 = r[2];
    b.m_set1103 = r[3];
    b.m_set1104 = BusTenths(r[4]);
    b.m_set1105 = r[5];
    b.m_set1106 = r[6];
    b.m_set1107 = BusTenths(r[7]);
    b.m_set1108 = BusTenths(r[8]);
    b.m_set1109 = r[9];
    b.m_set1110 = r[10];
    b.m_set1111 = r[11];
    b.m_set1112 = r[12];
    b.m_set1113 = r[13];
    b.m_set1114 = r[14];
    if (ReadHoldingRegs(Wire(kInfo.first), kInfo.count, b.m_raw1800, kReadWait, kReadWait) < 1) return;
    b.m_val1800 = b.m_raw1800[0];
    b.m_val1801 = b.m_raw1800[1];
    if (ReadHoldingRegs(Wire(kConfig.first), kConfig.count, b.m_raw1900, kReadWait, kReadWait) < 1) return;
    for (int i = 0; i < 5; ++i) b.m_val1900[i] = b.m_raw1900[i];
  }
  uint16_t initial[19] = {};
  initial[1105 - kInitialWrite.first] = kInitialWrite1105;
  const int taken = WriteRegs(Wire(kInitialWrite.first), initial, kInitialWrite.count, kWriteWait, 0);
  if (!demo) ForgetOutputsFromBefore(initial, taken == kInitialWrite.count);
  b.m_ready = 1;  // whatever the reply
}

void CUnitDevice::ForgetOutputsFromBefore(const uint16_t* initial, bool taken) {
  // What the unit held before this start is no wish of the engine's: the wanted values become what the
  // initial write set, so a later re-read of the outputs does not bring the old ones back. A write the unit
  // did not answer leaves the shadows as read, and the write-back sends the same values one by one.
  IndoorBlock& b = m_block;
  const int first = kInitialWrite.first - kOutputs.first;
  for (int i = 0; i < kInitialWrite.count; ++i) {
    if (taken) b.m_raw1100[first + i] = initial[i];
    if (first + i < 15) m_words[1 + first + i].unknown = !taken;
  }
  auto at = [&](int reg) { return initial[reg - kInitialWrite.first]; };
  b.m_set1101 = at(1101);
  b.m_set1102 = at(1102);
  b.m_set1103 = at(1103);
  b.m_set1104 = BusTenths(at(1104));
  b.m_set1105 = at(1105);
  b.m_set1106 = at(1106);
  b.m_set1107 = BusTenths(at(1107));
  b.m_set1108 = BusTenths(at(1108));
  b.m_set1109 = at(1109);
  b.m_set1110 = at(1110);
  b.m_set1111 = at(1111);
  b.m_set1112 = at(1112);
  b.m_set1113 = at(1113);
  b.m_set1114 = at(1114);
}

void CUnitDevice::RegularPoll() {
  IndoorBlock& b = m_block;
  if (DemoMode) {
    b.m_value1 = b.m_set1104;
    b.m_value2 = b.m_set1107;
    b.m_value3 = b.m_set1108;
    b.m_linkState = 3;
    return;
  }
  const bool read = ReadHoldingRegs(Wire(kSensors.first), kSensors.count, b.m_raw1200, kReadWait, kReadWait) >= 1;
  if (read) {
    Convert();
    if (ReadHoldingRegs(Wire(kReadBack.first), kReadBack.count, b.m_raw1300, kReadWait, kReadWait) >= 1) {
      b.m_value1 = BusTenths(b.m_raw1300[4]);
      b.m_value2 = BusTenths(b.m_raw1300[7]);
      b.m_value3 = BusTenths(b.m_raw1300[8]);
      b.m_linkState = 3;
    } else {
      b.m_linkState = 1;
    }
    CountReply(b.m_fresh);
    // Back after a poll that read nothing the board may have restarted: what it holds is read again.
    if (m_tickCount % kReReadEvery == 0 || m_missed) ReadOutputs();
  } else {
    b.m_linkState = 0;
  }
  m_missed = !read;
  WriteBack(read);
}

void CUnitDevice::Convert() {
  IndoorBlock& b = m_block;
  const uint16_t* r = b.m_raw1200;
  uint16_t faults = r[26];
  uint16_t faults2 = r[27];
  for (int i = 0; i < 12; ++i) b.m_temp1200[i] = (faults & (1u << i)) ? kFailed : BusTemperature(r[i]);
  b.m_in1212 = r[12];
  b.m_in1213 = r[13];
  b.m_in1214 = r[14];
  b.m_in1215 = r[15];
  b.m_in1220 = r[20];
  b.m_in1221 = r[21];
  b.m_value1 = (faults & 0x8000u) ? kFailed : BusTenths(r[22]);
  b.m_value2 = (faults2 & 0x0001u) ? kFailed : BusTenths(r[23]);
  b.m_value3 = (faults2 & 0x0002u) ? kFailed : BusTenths(r[24]);
  b.m_in1216 = r[16];
  b.m_bits1217 = static_cast<uint16_t>(r[17] + 2 * r[18] + 4 * r[19]);
  b.m_word1225 = r[25];
  b.m_word1228 = r[28];
  b.m_word1229 = r[29];
  b.m_faultBits1226 = faults;
  b.m_faultBits1227 = faults2;
}

bool CUnitDevice::ReadOutputs() {
  if (ReadHoldingRegs(Wire(kOutputs.first), kOutputs.count, m_block.m_raw1100, kReadWait, kReadWait) < 1) return false;
  for (int i = 1; i < 16; ++i) m_words[i].Read();
  return true;
}

void CUnitDevice::WriteBack(bool read) {
  if (DemoMode) return;
  IndoorBlock& b = m_block;
  const uint16_t wanted[16] = {
      b.m_set1000, b.m_set1100, b.m_set1101, b.m_set1102, b.m_set1103, BusTenthsRaw(b.m_set1104),
      b.m_set1105, b.m_set1106, BusTenthsRaw(b.m_set1107), BusTenthsRaw(b.m_set1108), b.m_set1109,
      b.m_set1110, b.m_set1111, b.m_set1112, b.m_set1113, b.m_set1114,
  };
  WordWrite writes[16];
  for (int i = 0; i < 16; ++i) {
    const WORD reg = m_words[i].reg;
    // A heater off is a stop; the pump is not: off ahead of the compressor's stop it could stop the water
    // under a compressor still running.
    const bool heater = reg >= 1109 && reg <= 1111;
    writes[i] = WordWrite{&m_words[i], wanted[i], heater && wanted[i] == 0};
  }
  WriteWords(writes, 16, WritePass{read, OutputsCurrent(b.m_fresh), true, m_tickCount});
}
