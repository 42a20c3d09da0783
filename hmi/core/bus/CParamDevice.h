// Driver of the outdoor unit's board (bus device type 102, slave address 1..8), polled 20 ms after the indoor
// unit. Reads the running values into the OutdoorBlock, writes the engine's command words and temperatures
// by the command-word rule (CModbusDevice::WriteWords), mirrors the 512 parameter cells and carries the
// hand-shakes by which parameter page 8 loads and stores them (m_eepromState), the engine's commits of the
// cells it wrote (m_eepromHandshake) and the engine's request for the factory preset (m_presetRequest).
// Page 8's commit and the engine's are answered apart, so neither takes the other's acknowledgement. A
// commit counts only once the unit acknowledged it and the cells it was to store read back as written.
// In demo mode (DemoMode) nothing goes on the bus and the running values are generated.
// Poll runs on the port's thread under its device lock; transactions take the bus lock.
#pragma once

#include <bitset>
#include <cstdint>

#include "CModbusDevice.h"
#include "OutdoorBlock.h"

class CParamDevice : public CModbusDevice {
public:
  static const int kType = 102;

  CParamDevice(CSerialPort* port, int slaveAddress);

  // Until the start-up reads (commands, commit block, every cell) have succeeded each poll tries them
  // again, followed by the running values; after that the running values each poll, with the command and
  // commit blocks read again every fifth poll and on the first poll that reads the unit after one that did
  // not. The link state is 1 only when this poll read the running values (or while paused). Then the
  // command words; the cells, their hand-shakes and the commits only on a poll that read the unit.
  void Poll() override;
  // The OutdoorBlock.
  void* GetData() override { return &m_block; }
  OutdoorBlock& Block() { return m_block; }

private:
  // The command words, in the order the write-back goes through them (4002 and 4003 are the commit's).
  enum Word { k4000, k2000, k2001, k2002, k2006, k2012, k2007, k4002, k4003, kWords };

  bool ReadBlock2000(bool initialise);
  bool ReadBlock2100();
  bool ReadBlock4000(bool initialise);
  bool ReadParamBlock();
  void FillDemo2100();
  // read: this poll read the unit.
  void WriteBack(bool read);
  // A cell's shadow takes the value only once the unit has answered the write: a commit sums the
  // shadows. True when the unit holds the value, as far as is known.
  bool WriteCell(WORD cell, uint16_t wanted);
  // The test cells while 4000 reads 5, but for a cell page 8 is storing: its edit stands.
  void WriteTestCells();
  void ServeCellState();
  // Cell i is one the person edited on page 8 (its working copy differs from what the page loaded).
  bool PageEdit(int i) const;
  // Writes page 8's edited cells the unit is not known to hold; how many there are and how many it holds.
  void WritePageEdits(int* edits, int* in);
  // Up to three commits while the engine's or page 8's waits, the third after a fresh read of the cells.
  void CommitPasses();
  // The checksum cells, then the commit registers, and only once all of them are in the unit the
  // trigger; then block 4000 and the cells written since the last stored commit are read back: true
  // when the unit acknowledged and holds them as written. While page 8's store is under way its edited
  // cells go first, and no commit stores some of them without the others.
  bool CommitOnce();
  // The cells written since the last stored commit read back into the block: true when all were read and
  // hold what was written.
  bool ConfirmCells();
  void ServePreset();
  bool Demo() const;

  OutdoorBlock m_block{};
  CommandWord m_words[kWords];
  bool m_missed = false;     // the last poll read nothing (or was paused)
  bool m_tempsDue = false;   // 2006 and 2012 go at every fifth poll, or the first after it that may write
  uint32_t m_random = 0x2545F491u;
  std::bitset<512> m_unconfirmed;  // cells written since the last stored commit
};
