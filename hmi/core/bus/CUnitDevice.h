// Driver of the indoor unit's board (bus device type 101, slave address 11..19). Each bus period the port
// calls Poll on its thread: until the board is ready a start-up sequence reads the outputs and configuration
// and sends the initial write; then the regular poll reads sensors and read-backs into the IndoorBlock,
// converts them, and writes the engine's wanted outputs (1000, 1100-1114) by the command-word rule
// (CModbusDevice::WriteWords): heaters off on every poll until the board has them, the rest on a poll that
// read the board, while the engine's outputs are its decision on the newest reading (FreshReplies). The
// outputs are read again every fifth poll, and on the first poll that reads the board after one that did
// not, so what the driver believes the board holds follows what it holds. The outputs the board held
// before the start are not the engine's: the initial write's values replace them as the wanted ones.
// In demo mode (DemoMode) nothing goes on the bus but the initial write, and fixed values are filled.
// Transactions take the port's bus lock; the block is shared with the engine without a lock.
#pragma once

#include "CModbusDevice.h"
#include "IndoorBlock.h"

class CUnitDevice : public CModbusDevice {
public:
  static const int kType = 101;

  CUnitDevice(CSerialPort* port, int slaveAddress);

  void Poll() override;
  // The IndoorBlock.
  void* GetData() override { return &m_block; }
  IndoorBlock& Block() { return m_block; }

private:
  void StartUp();
  void RegularPoll();
  void Convert();
  // 1100-1119 into the block; true when read.
  bool ReadOutputs();
  void ForgetOutputsFromBefore(const uint16_t* initial, bool taken);
  // read: this poll read the board.
  void WriteBack(bool read);

  IndoorBlock m_block{};
  CommandWord m_words[16];  // 1000, 1100-1114
  bool m_missed = false;    // the last poll read nothing
};
