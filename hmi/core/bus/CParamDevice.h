// Driver of the outdoor unit's board (bus device type 102, slave address 1..8), polled 20 ms after the indoor
// unit. Reads the running values into the OutdoorBlock, writes the engine's command words and temperatures
// where they differ from the board, mirrors the 512 parameter cells and carries the hand-shakes by which
// parameter page 8 loads and stores them (m_eepromState), the engine's commits of the cells it wrote
// (m_eepromHandshake) and the engine's request for the factory preset (m_presetRequest). Page 8's commit
// and the engine's are answered apart, so neither takes the other's acknowledgement. In demo mode
// (DemoMode) nothing goes on the bus and the running values are generated.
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
  // again, followed by the running values; after that the running values each poll. The link state is
  // 1 only when this poll read the running values (or while paused). The write-back runs after every
  // poll, one that read nothing too, but after two polls in a row that read nothing it waits for the
  // engine's outputs of a reply after them (FreshReplies), all but a gear of 0, which is safe whenever it
  // was computed and goes on every poll; the first reply after any poll that read nothing re-reads the
  // command and commit blocks the write-back compares with.
  void Poll() override;
  // The OutdoorBlock.
  void* GetData() override { return &m_block; }
  OutdoorBlock& Block() { return m_block; }

private:
  bool ReadBlock2000(bool initialise);
  bool ReadBlock2100();
  bool ReadBlock4000(bool initialise);
  bool ReadParamBlock();
  void FillDemo2100();
  void WriteBack();
  // Held after a gap: register 2000 when the engine wants the compressor stopped, and nothing else.
  void WriteStops();
  // A cell's shadow takes the value only once the unit has answered the write: a commit sums the
  // shadows, and a cell believed written that never arrived would have the unit store, and acknowledge,
  // its old content. With again the cell is written whatever its shadow says. True when the unit holds
  // the value.
  bool WriteCell(WORD cell, uint16_t wanted, bool again = false);
  // The test cells while 4000 reads 5, but for a cell page 8 is storing: its edit stands.
  void WriteTestCells();
  void ServeCellState();
  // Page 8's edited cells not known to be in the unit (with again: every cell of its store) are written;
  // true when all of them are in. written: some cell had to be written.
  bool WriteStoreCells(bool again, bool* written = nullptr);
  // Up to three commits while the engine's or page 8's waits, the third after a fresh read of the cells.
  void CommitPasses();
  // Page 8's cells (while its store is under way) and the checksum cells, then the commit registers, and
  // only once all of them are in the unit the trigger; block 4000 read back: true when the unit
  // acknowledged. After a refused commit the cells it was to store go again before the next one.
  bool CommitOnce();
  void ServePreset();
  bool Demo() const;

  OutdoorBlock m_block{};
  FreshReplyGate m_gate;
  uint32_t m_random = 0x2545F491u;
  uint16_t m_cellCommit = 0;  // page 8's commit: 0 none, 1 wanted, 2 stored (this driver's thread only)
  std::bitset<512> m_storeCells;  // the cells page 8's store has written (this driver's thread only)
  // A refused commit, a poll that read nothing or a pause (the unit may have restarted, its working cells
  // back to its stored ones) since the cells were written: what the shadows say of them is not known to
  // hold. Cleared by a complete read of the cells or by writing them again.
  bool m_cellsInDoubt = false;
};
