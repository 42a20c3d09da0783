#include "CParamDevice.h"

#include "DemoMode.h"
#include "ModbusBytes.h"
#include "ModbusCrc16.h"

namespace {

// Register map of the outdoor unit's board: holding registers, numbered as the unit counts them (the wire
// address is one less). Read with function 3, written with function 6.
const RegisterBlock kCommands = {2000, 20, "command words 2000-2002, 2007; temperatures 2003, 2004, 2006, 2012"};
const RegisterBlock kRunning = {2100, 30, "running values: supply, compressor, fans, valve, temperatures, pressures"};
const RegisterBlock kCells = {3000, 512, "parameter cells; 3510/3511 the CRC of the low bytes of 3000-3509"};
const RegisterBlock kCommit = {4000, 5, "mode word 4000, commit registers 4001-4003, commit status 4004"};
// The cells travel in six requests, the last one short.
const RegisterBlock kCellRequests[] = {
    {3000, 100, ""}, {3100, 100, ""}, {3200, 100, ""}, {3300, 100, ""}, {3400, 100, ""}, {3500, 12, ""},
};
const int kSummedCells = 510;  // 3000-3509
const WORD kCrcLowCell = 3510;
const WORD kCrcHighCell = 3511;

// The commit: 4000 = 5, 4002 = 1586, 4003 = 3, then 4001 = 258 triggers; 4004 reads 4 once stored.
const WORD kModeWord = 4000;
const WORD kCommitMode = 5;  // also the mode in which the test cells are written
const WORD kCommitKey = 1586;
const WORD kCommitArg = 3;
const WORD kCommitTrigger = 258;
const WORD kStored = 4;
const int kCommitPasses = 3;

// The test cells, in the order of OutdoorBlock::m_testSet, and the order they are written in (ascending).
const WORD kTestCells[17] = {3013, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022,
                             3307, 3029, 3248, 3249, 3275, 3276, 3281};
const int kTestWriteOrder[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 10};

// The factory preset, for units whose 2128 or 2129 carries the marker and whose version takes it.
const WORD kPresetMarker = 4905;
const WORD kPresetVersions[] = {1032, 1280, 1281};
struct Cell {
  WORD cell;
  WORD value;
};
const Cell kPreset[] = {{3029, 3},  {3477, 0},  {3478, 16}, {3479, 40}, {3480, 225},
                        {3481, 10}, {3482, 20}, {3483, 15}, {3484, 8},  {3485, 7},
                        {3486, 0},  {3487, 0},  {3488, 90}, {3489, 6},  {3490, 0}};

const int kReadWait = 20;
const int kWriteWait = 20;
const int kSlowEvery = 5;  // polls between re-reads of 2000 and 4000 and the temperature writes

enum EepromState : uint16_t { kIdle = 0, kReadRequested = 1, kReadDone = 2, kWriteRequested = 3, kWriteDone = 4 };
// The engine's commit hand-shake in the block (0 idle, which the engine sets).
enum Handshake : uint16_t { kCommitting = 1, kAcknowledged = 2, kOnTheWire = 3 };


}  // namespace

CParamDevice::CParamDevice(CSerialPort* port, int slaveAddress) : CModbusDevice(kType, port, slaveAddress) {
  OutdoorBlock& b = m_block;
  const struct {
    Word word;
    WORD reg;
    uint16_t* unit;
  } map[] = {
      {k4000, kModeWord, &b.m_raw4000[0]},  {k2000, 2000, &b.m_raw2000[0]},  {k2001, 2001, &b.m_raw2000[1]},
      {k2002, 2002, &b.m_raw2000[2]},       {k2006, 2006, &b.m_raw2000[6]},  {k2012, 2012, &b.m_raw2000[12]},
      {k2007, 2007, &b.m_raw2000[7]},       {k4002, kModeWord + 2, &b.m_raw4000[2]},
      {k4003, kModeWord + 3, &b.m_raw4000[3]},
  };
  for (const auto& m : map) {
    m_words[m.word].reg = m.reg;
    m_words[m.word].unit = m.unit;
  }
}

void CParamDevice::Poll() {
  OutdoorBlock& b = m_block;
  if (b.m_pollPaused) {
    b.m_linkState = 1;
    m_missed = true;  // its power is cut: what it holds is read again once it answers
    return;
  }
  bool read = false;
  if (!b.m_ready) {
    if (!(ReadBlock2000(true) && ReadBlock4000(true) && ReadParamBlock())) {
      b.m_linkState = 0;
      m_missed = true;
      return;
    }
    b.m_ready = 1;
    // The link counts good only with the running values read: the engine takes the first good poll's
    // block as the unit's first reply, and the zero-filled block would start its averages at 0 degrees.
    read = ReadBlock2100();
  } else {
    read = ReadBlock2100();
    // Back after a poll that read nothing the unit may have restarted: what it holds is read again.
    if (read && (m_tickCount % kSlowEvery == 0 || m_missed)) {
      ReadBlock4000(false);
      ReadBlock2000(false);
    }
  }
  b.m_linkState = read ? 1 : 0;
  if (read) CountReply(b.m_fresh);
  m_missed = !read;
  WriteBack(read);
}

bool CParamDevice::Demo() const { return DemoMode != 0; }

bool CParamDevice::ReadBlock2000(bool initialise) {
  if (Demo()) return true;
  OutdoorBlock& b = m_block;
  if (ReadHoldingRegs(Wire(kCommands.first), kCommands.count, b.m_raw2000, kReadWait, kReadWait) < 1) return false;
  for (Word w : {k2000, k2001, k2002, k2006, k2012, k2007}) m_words[w].Read();
  if (initialise) {
    const uint16_t* r = b.m_raw2000;
    b.m_set2000 = r[0];
    b.m_set2001 = r[1];
    b.m_set2002 = r[2];
    b.m_set2003 = BusTemperature(r[3]);
    b.m_set2004 = BusTemperature(r[4]);
    b.m_set2005 = r[5];
    b.m_set2006 = BusTemperature(r[6]);
    b.m_set2007 = r[7];
    b.m_set2008 = r[8];
    b.m_set2009 = r[9];
    b.m_set2012 = BusTemperature(r[12]);
  }
  return true;
}

bool CParamDevice::ReadBlock2100() {
  if (Demo()) {
    FillDemo2100();
    return true;
  }
  OutdoorBlock& b = m_block;
  if (ReadHoldingRegs(Wire(kRunning.first), kRunning.count, b.m_raw2100, kReadWait, kReadWait) < 1) return false;
  const uint16_t* r = b.m_raw2100;
  b.m_word2100 = r[0];
  b.m_voltage = r[1];
  b.m_current = BusTenths(r[2]);
  b.m_word2103 = r[3];
  b.m_compressorHz = r[4];
  b.m_word2105 = r[5];
  b.m_fan1Rpm = r[6];
  b.m_fan2Rpm = r[7];
  b.m_eevSteps = r[8];
  b.m_word2109 = r[9];
  b.m_word2110 = r[10];
  b.m_ambientTemp = BusTemperature(r[11]);
  b.m_temp2112 = BusTemperature(r[12]);
  b.m_temp2113 = BusTemperature(r[13]);
  b.m_temp2114 = BusTemperature(r[14]);
  b.m_hi2115 = static_cast<uint16_t>(r[15] >> 8);
  b.m_lo2115 = static_cast<uint16_t>(r[15] & 0xFF);
  b.m_word2116 = r[16];
  b.m_pressure2117 = BusTenths(r[17]);
  b.m_pressure2118 = BusTenths(r[18]);
  b.m_defrost = r[19];
  b.m_word2120 = r[20];
  b.m_word2121 = r[21];
  b.m_word2122 = r[22];
  b.m_version = r[23];
  b.m_word2124 = r[24];
  b.m_word2125 = r[25];
  b.m_word2126 = r[26];
  b.m_word2127 = r[27];
  b.m_word2128 = r[28];
  return true;
}

bool CParamDevice::ReadBlock4000(bool initialise) {
  if (Demo()) return true;
  OutdoorBlock& b = m_block;
  if (ReadHoldingRegs(Wire(kCommit.first), kCommit.count, b.m_raw4000, kReadWait, kReadWait) < 1) return false;
  for (Word w : {k4000, k4002, k4003}) m_words[w].Read();
  if (initialise) b.m_set4000 = b.m_raw4000[0];
  return true;
}

bool CParamDevice::ReadParamBlock() {
  if (Demo()) return true;
  OutdoorBlock& b = m_block;
  for (const RegisterBlock& request : kCellRequests) {
    uint16_t* into = b.m_paramBlock + (request.first - kCells.first);
    if (ReadHoldingRegs(Wire(request.first), request.count, into, kReadWait, kReadWait) < request.count) return false;
  }
  for (int k = 0; k < 17; ++k) b.m_testSet[k] = b.m_paramBlock[kTestCells[k] - kCells.first];
  return true;
}

void CParamDevice::FillDemo2100() {
  OutdoorBlock& b = m_block;
  m_random = m_random * 1103515245u + 12345u;
  uint32_t r = (m_random >> 16) & 0x7FFF;
  uint16_t running = b.m_set2000 ? SaturateU16(b.m_set2000 * 3.5f + 39.0f) : 0;
  b.m_word2100 = b.m_set4000;
  b.m_voltage = static_cast<uint16_t>(r % 5 + 220);
  b.m_current = static_cast<float>(r % 3) + 5.2f;
  b.m_compressorHz = b.m_word2103 = b.m_word2105 = b.m_fan1Rpm = b.m_fan2Rpm = running;
  b.m_eevSteps = static_cast<uint16_t>(r % 100 + 250);
  b.m_word2109 = b.m_word2110 = 0;
  b.m_temp2112 = static_cast<float>(r % 4 + 67);
  b.m_temp2113 = static_cast<float>(r % 4 + 69);
  b.m_temp2114 = static_cast<float>(r % 4 + 64);
  b.m_hi2115 = 100;
  b.m_lo2115 = 25;
  b.m_word2116 = 0;
  b.m_pressure2117 = static_cast<float>(r % 3) + 2.5f;
  b.m_pressure2118 = static_cast<float>(r % 3) + 4.9f;
  b.m_word2120 = b.m_word2121 = b.m_word2122 = 0;
  b.m_version = 100;
  b.m_word2124 = 25;
  b.m_word2125 = 30;
  b.m_word2126 = 30;
  b.m_word2127 = 0;
  b.m_word2128 = 10;
}

void CParamDevice::WriteBack(bool read) {
  OutdoorBlock& b = m_block;
  const bool send = !Demo();
  if (m_tickCount % kSlowEvery == 0) m_tempsDue = true;
  const uint16_t inlet = BusTemperatureRaw(b.m_set2006);
  const uint16_t coil = BusTemperatureRaw(b.m_set2012);
  WordWrite writes[7];
  int n = 0;
  writes[n++] = WordWrite{&m_words[k4000], b.m_set4000, false};
  writes[n++] = WordWrite{&m_words[k2000], b.m_set2000, b.m_set2000 == 0};
  writes[n++] = WordWrite{&m_words[k2001], b.m_set2001, false};
  writes[n++] = WordWrite{&m_words[k2002], b.m_set2002, false};
  if (m_tempsDue) {
    writes[n++] = WordWrite{&m_words[k2006], inlet, false};
    writes[n++] = WordWrite{&m_words[k2012], coil, false};
  }
  writes[n++] = WordWrite{&m_words[k2007], b.m_set2007, false};
  WriteWords(writes, n, WritePass{read, OutputsCurrent(b.m_fresh), send, m_tickCount});
  if (m_tempsDue) m_tempsDue = !(m_words[k2006].Holds(inlet) && m_words[k2012].Holds(coil));
  if (!read) return;
  if (b.m_raw4000[0] == kCommitMode) WriteTestCells();
  ServeCellState();
  CommitPasses();
  ServePreset();
}

bool CParamDevice::WriteCell(WORD cell, uint16_t wanted) {
  const int i = cell - kCells.first;
  uint16_t& shadow = m_block.m_paramBlock[i];
  if (wanted == shadow) return true;
  m_unconfirmed.set(static_cast<size_t>(i));
  if (Demo() || WriteReg(Wire(cell), wanted, kWriteWait, 0) == 1) {
    shadow = wanted;
    return true;
  }
  return false;
}

void CParamDevice::WriteTestCells() {
  OutdoorBlock& b = m_block;
  const bool storing = b.m_eepromState.load() == kWriteRequested;
  for (int k : kTestWriteOrder) {
    // Written over a cell page 8 stores, the test value would undo it on every poll and its commit never end.
    if (storing && PageEdit(kTestCells[k] - kCells.first)) continue;
    WriteCell(kTestCells[k], b.m_testSet[k]);
  }
}

bool CParamDevice::PageEdit(int i) const { return m_block.m_paramEdit[i] != m_block.m_paramLoaded[i]; }

void CParamDevice::WritePageEdits(int* edits, int* in) {
  OutdoorBlock& b = m_block;
  *edits = *in = 0;
  for (int i = 0; i < kSummedCells; ++i) {
    if (!PageEdit(i)) continue;
    ++*edits;
    const WORD cell = static_cast<WORD>(kCells.first + i);
    if (!WriteCell(cell, b.m_paramEdit[i])) continue;
    ++*in;
    // A test cell page 8 stored is wanted as stored: the test writes must not take it back to the value
    // read before the edit.
    for (int k = 0; k < 17; ++k) {
      if (kTestCells[k] == cell) b.m_testSet[k] = b.m_paramEdit[i];
    }
  }
}

void CParamDevice::ServeCellState() {
  OutdoorBlock& b = m_block;
  // Page 8 moves the state on its own thread: this driver moves it only on from the state it served.
  uint16_t state = b.m_eepromState.load();
  if (state == kReadRequested) {
    if (ReadParamBlock()) {
      for (int i = 0; i < kCells.count; ++i) b.m_paramEdit[i] = b.m_paramLoaded[i] = b.m_paramBlock[i];
      b.m_eepromState.compare_exchange_strong(state, kReadDone);
    }
  } else if (state == kWriteRequested) {
    int edits = 0, in = 0;
    WritePageEdits(&edits, &in);
  }
}

void CParamDevice::CommitPasses() {
  OutdoorBlock& b = m_block;
  // Page 8 waits for a commit once every cell it edited is in the unit; a store it gave up (it reads the
  // cells again) waits for none.
  auto pageWaits = [&] {
    if (b.m_eepromState.load() != kWriteRequested) return false;
    for (int i = 0; i < kSummedCells; ++i) {
      if (PageEdit(i) && b.m_paramBlock[i] != b.m_paramEdit[i]) return false;
    }
    return true;
  };
  for (int pass = 0; pass < kCommitPasses; ++pass) {
    // The engine's pass is claimed for each commit sent, so that it is not withdrawn while the unit
    // answers; page 8's commit is this driver's own. One commit stores the cells of both, and each
    // learns the answer of the commits it asked for only.
    uint16_t wanted = kCommitting;
    const bool forEngine = b.m_eepromHandshake.compare_exchange_strong(wanted, kOnTheWire);
    const bool forPage = pageWaits();
    if (!forEngine && !forPage) return;
    if (pass == kCommitPasses - 1) ReadParamBlock();
    const bool stored = CommitOnce();
    if (forEngine) b.m_eepromHandshake = stored ? kAcknowledged : kCommitting;
    if (stored) {
      uint16_t state = kWriteRequested;
      if (forPage) b.m_eepromState.compare_exchange_strong(state, kWriteDone);
      return;
    }
  }
}

bool CParamDevice::CommitOnce() {
  OutdoorBlock& b = m_block;
  const bool send = !Demo();
  if (b.m_eepromState.load() == kWriteRequested) {
    int edits = 0, in = 0;
    WritePageEdits(&edits, &in);
    if (in > 0 && in < edits) return false;
  }
  BYTE low[kSummedCells];
  for (int i = 0; i < kSummedCells; ++i) low[i] = static_cast<BYTE>(b.m_paramBlock[i] & 0xFF);
  const uint16_t crc = ModbusCrc16(low, kSummedCells);
  bool in = WriteCell(kCrcLowCell, crc & 0xFF);
  in = WriteCell(kCrcHighCell, crc >> 8) && in;
  // A unit may store what it holds whatever its checksum cells say: no trigger before every cell is in.
  if (!in) return false;
  const struct {
    Word word;
    WORD value;
  } keys[] = {{k4000, kCommitMode}, {k4002, kCommitKey}, {k4003, kCommitArg}};
  for (const auto& k : keys) {
    if (!m_words[k.word].Holds(k.value)) WriteWord(m_words[k.word], k.value, send, m_tickCount);
  }
  for (const auto& k : keys) {
    if (!m_words[k.word].Holds(k.value)) return false;
  }
  // The trigger is an act, not a state: sent on every commit, and an answered one only counts. Only a
  // fresh read of 4004 counts too: an old acknowledgement must not end this commit. Block 4000 is read
  // without taking the engine's wanted word from it: the next write-back puts the 5 back to the engine's
  // word, the unit leaves the commit mode, and the test cells are not written over what was committed.
  const bool triggered = !send || WriteReg(Wire(kModeWord + 1), kCommitTrigger, kWriteWait, 0) == 1;
  const bool acknowledged = ReadBlock4000(false) && b.m_raw4000[4] == kStored;
  // The unit may have restarted anywhere between the cells and the trigger, its working cells back to
  // its stored ones, and one that takes no notice of its checksum cells then stores those: only the cells
  // read back as written prove what it stored. Read after a refusal too, so the next commit sends what
  // the unit lost.
  const bool confirmed = ConfirmCells();
  const bool stored = triggered && acknowledged && confirmed;
  if (stored) m_unconfirmed.reset();
  return stored;
}

bool CParamDevice::ConfirmCells() {
  if (Demo()) return true;
  OutdoorBlock& b = m_block;
  const int kMaxGap = 8;
  const int kMaxRun = 100;
  bool all = true;
  int i = 0;
  while (i < kCells.count) {
    if (!m_unconfirmed[static_cast<size_t>(i)]) {
      ++i;
      continue;
    }
    // One request over the cells near each other.
    int last = i;
    for (int j = i + 1; j < kCells.count && j - i < kMaxRun && j - last <= kMaxGap; ++j) {
      if (m_unconfirmed[static_cast<size_t>(j)]) last = j;
    }
    const int count = last - i + 1;
    uint16_t held[kMaxRun];
    if (ReadHoldingRegs(Wire(kCells.first + i), count, held, kReadWait, kReadWait) < count) {
      all = false;
    } else {
      for (int k = 0; k < count; ++k) {
        if (m_unconfirmed[static_cast<size_t>(i + k)] && held[k] != b.m_paramBlock[i + k]) all = false;
        b.m_paramBlock[i + k] = held[k];
      }
    }
    i = last + 1;
  }
  return all;
}

void CParamDevice::ServePreset() {
  OutdoorBlock& b = m_block;
  if (b.m_presetRequest != 1 || !ReadParamBlock()) return;
  bool marker = b.m_raw2100[28] == kPresetMarker || b.m_raw2100[29] == kPresetMarker;
  bool version = false;
  for (WORD v : kPresetVersions) version = version || b.m_raw2100[23] == v;
  if (!marker || !version) {
    b.m_presetRequest = 0;
    return;
  }
  bool in = true;
  for (const Cell& c : kPreset) in = WriteCell(c.cell, c.value) && in;
  if (in && CommitOnce()) b.m_presetRequest = 2;
}
