// What a unit's driver knows of one command register of its unit: the value the unit holds, as a read
// showed it or as the unit answered a write of it, or that this is unknown (a write went out and got no
// answer: the unit may hold either value). CModbusDevice::WriteWords writes a bus pass's command words
// by one rule over this state. Bus thread only.
#pragma once

#include <cstdint>

#include "Platform.h"

struct CommandWord {
  WORD reg = 0;              // the register, numbered as the unit counts it
  uint16_t* unit = nullptr;  // the block's element for it: what the unit holds, as far as is known
  bool unknown = false;      // a write of it got no answer
  bool refused = false;      // the unit answered a write of it with an exception: not again before a re-read
  int misses = 0;            // writes of it in a row that got no answer
  int lastTry = 0;           // the pass of its last write

  // A read has just put the unit's value in the block.
  void Read() {
    unknown = false;
    refused = false;
  }
  // Nothing to write: the unit is known to hold the value.
  bool Holds(uint16_t value) const { return !unknown && *unit == value; }
};

// A word the pass may write, with the value wanted. A stop (a compressor or heater off) is safe whenever it
// was decided and to a unit in any state.
struct WordWrite {
  CommandWord* word;
  uint16_t wanted;
  bool stop;
};

// What a pass of the driver has to go on.
struct WritePass {
  bool read;     // the pass has just read the unit
  bool current;  // the engine's outputs were decided on the newest reading before this pass
  bool send;     // false in demo mode: the block takes the values, nothing goes on the bus
  int pass;      // the driver's poll count
};
