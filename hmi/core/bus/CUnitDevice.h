// Driver of the indoor unit's board (bus device type 101, slave address 11..19). Each bus period the port
// calls Poll on its thread: until the board is ready a start-up sequence reads the outputs and configuration
// and sends the initial write; then the regular poll reads sensors and read-backs into the IndoorBlock,
// converts them, and writes the engine's wanted outputs where they differ from what the board holds, on a
// poll that read nothing too. After two polls in a row that read nothing it writes only the heaters the
// engine wants off until the engine's outputs come from a reply after them (FreshReplies): a stop is safe
// whenever it was computed. The outputs the board held before the start are not the engine's: the initial
// write's values replace them as the wanted ones.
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
  void ForgetOutputsFromBefore(const uint16_t* initial, bool taken);
  void WriteBack();
  // Held after a gap: the heaters 1109-1111 the engine wants off, and nothing else.
  void WriteStops();

  IndoorBlock m_block{};
  FreshReplyGate m_gate;
};
