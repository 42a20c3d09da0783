/*
 * Carries out the Modbus RTU master's transactions for one slave on a serial port. Each public
 * read or write checks its arguments, builds the request header with PutHeader, takes the port's
 * bus lock and passes the frame to Exchange. Exchange appends the CRC, writes the request, reads a
 * reply of the expected length, traces both and sorts the reply into success or a negative result.
 * Reads then unpack the payload that starts at byte 3. WriteWord and WriteWords sit on top of
 * WriteReg and keep each CommandWord's held, refused and missed state across passes.
 */
#include "CModbusDevice.h"

#include "CSerialPort.h"
#include "ModbusBytes.h"
#include "ModbusCrc16.h"

namespace {

const BYTE kReadCoils = 0x01;
const BYTE kReadHolding = 0x03;
const BYTE kReadInput = 0x04;
const BYTE kWriteCoil = 0x05;
const BYTE kWriteReg = 0x06;
const BYTE kWriteRegs = 0x10;
const BYTE kExceptionFlag = 0x80;
const int kExceptionLength = 5;
const int kMaxFrame = 256;  // an RTU frame is at most 256 bytes

// Trace directions of CSerialPort::AddTrace.
const int kTraceReply = 0;
const int kTraceRead = 1;
const int kTraceWrite = 2;

// The last address of the range must stay within 0xFFFF: start 0xFFF0 with count 16 reaches
// 0x10000 and fits, while count 17 does not.
bool RangeFits(WORD start, int count) { return static_cast<int>(start) + count <= 0x10000; }

void PutHeader(BYTE* frame, int slave, BYTE function, WORD address, WORD value) {
  frame[0] = static_cast<BYTE>(slave);
  frame[1] = function;
  PutU16BE(address, frame + 2);
  PutU16BE(value, frame + 4);
}

bool CrcMatches(const BYTE* frame, int length) {
  // The CRC covers every byte but the last two and is compared low byte first, the order in which
  // Exchange appends it.
  uint16_t crc = ModbusCrc16(frame, length - 2);
  return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}

// A reply answers this request only when it comes from the slave asked, for the function asked, with the
// byte count of a read or the register address of a write asked for: the other unit's late reply of the same
// length, with its good CRC, must never be taken for this one's data.
bool AnswersRequest(const BYTE* request, const BYTE* reply, int replyLength) {
  if (reply[0] != request[0] || reply[1] != request[1]) return false;
  switch (request[1]) {
    case kReadCoils:
    case kReadHolding:
    // A read reply is slave, function, byte count, data and two CRC bytes, so the count byte is
    // the length less 5: 10 registers give a 25-byte reply carrying 20.
    case kReadInput: return reply[2] == replyLength - 5;
    // Writes echo the request's address, so the two address bytes are compared.
    default: return reply[2] == request[2] && reply[3] == request[3];
  }
}

}  // namespace

CModbusDevice::CModbusDevice(int type, CSerialPort* port, int slaveAddress)
    : CPortDevice(type, slaveAddress), m_port(port) {}

CModbusDevice::~CModbusDevice() = default;

int CModbusDevice::Reserved() { return 0; }

int CModbusDevice::ReadCoils(WORD start, int count, int16_t* out, int waitBefore, int waitAfter) {
  if (!out || count <= 0 || count > kMaxReadCoils || !RangeFits(start, count)) return 0;
  BYTE request[8];
  BYTE reply[kMaxFrame];
  // Coils come packed eight to a byte: count 10 needs 2 data bytes, making a 7-byte reply.
  int replyLength = 5 + (count + 7) / 8;
  PutHeader(request, m_slaveAddress, kReadCoils, start, static_cast<WORD>(count));
  // Checked after the frame is built but before the lock is taken: nothing is sent and nothing is
  // counted.
  if (!m_port) return -1;
  CriticalSectionLock bus(m_port->BusLock());
  ++m_stats.readRequests;
  int result = Exchange(request, 8, reply, replyLength, waitBefore, waitAfter, -1);
  if (result != 1) return result;
  BitsToI16(reply + 3, out, count);
  ++m_stats.goodReads;
  return count;
}

int CModbusDevice::ReadHoldingRegs(WORD start, int count, uint16_t* out, int waitBefore, int waitAfter) {
  return ReadRegs(kReadHolding, start, count, out, waitBefore, waitAfter);
}

int CModbusDevice::ReadInputRegs(WORD start, int count, uint16_t* out, int waitBefore, int waitAfter) {
  return ReadRegs(kReadInput, start, count, out, waitBefore, waitAfter);
}

int CModbusDevice::WriteCoil(WORD address, int on, int waitBefore, int waitAfter) {
  return WriteSingle(kWriteCoil, address, on ? 0xFF00 : 0x0000, waitBefore, waitAfter);
}

int CModbusDevice::WriteReg(WORD address, WORD value, int waitBefore, int waitAfter) {
  return WriteSingle(kWriteReg, address, value, waitBefore, waitAfter);
}

// Functions 5 and 6: an 8-byte request answered by its own echo.
int CModbusDevice::WriteSingle(BYTE function, WORD address, WORD value, int waitBefore, int waitAfter) {
  BYTE request[8];
  BYTE reply[8];
  PutHeader(request, m_slaveAddress, function, address, value);
  if (!m_port) return -1;
  CriticalSectionLock bus(m_port->BusLock());
  ++m_stats.writeRequests;
  int result = Exchange(request, 8, reply, 8, waitBefore, waitAfter, -1);
  if (result != 1) return result;
  ++m_stats.goodWrites;
  return 1;
}

int CModbusDevice::WriteRegs(WORD start, const uint16_t* values, int count, int waitBefore, int waitAfter) {
  if (!values || count <= 0 || count > kMaxWriteRegs || !RangeFits(start, count)) return 0;
  BYTE request[9 + 2 * kMaxWriteRegs];
  BYTE reply[8];
  PutHeader(request, m_slaveAddress, kWriteRegs, start, static_cast<WORD>(count));
  // The byte count sits at offset 6 and the values follow from offset 7, so the frame is 9 + 2 *
  // count bytes including the CRC.
  request[6] = static_cast<BYTE>(2 * count);
  U16ToBE(values, request + 7, count);
  if (!m_port) return -2;
  CriticalSectionLock bus(m_port->BusLock());
  ++m_stats.writeRequests;
  int result = Exchange(request, 9 + 2 * count, reply, 8, waitBefore, waitAfter, -2);
  if (result != 1) return result;
  ++m_stats.goodWrites;
  Sleep(50);  // the unit stores the block before it takes the next request
  // The quantity of registers the unit echoes in reply bytes 4 and 5.
  return (reply[4] << 8) | reply[5];
}

int CModbusDevice::WriteRegIfChanged(WORD address, WORD wanted, WORD& shadow, bool send) {
  if (wanted == shadow) return 1;
  int result = send ? WriteReg(address, wanted, 20, 0) : 1;
  // Exceptions 2 and 3 are answers too, so the shadow stops a refused value from being resent on
  // every call; other failures leave the shadow as it was.
  if (result == 1 || result == -5 || result == -6) shadow = wanted;
  return result;
}

int CModbusDevice::WriteWord(CommandWord& word, uint16_t wanted, bool send, int pass) {
  word.lastTry = pass;
  // Cleared here because a null port returns before Exchange clears it, and a stale code would
  // otherwise send this failure down the refused branch.
  m_lastException = 0;
  const int result = send ? WriteReg(Wire(word.reg), wanted, 20, 0) : 1;
  if (result == 1) {
    *word.unit = wanted;
    word.unknown = false;
    word.refused = false;
    word.misses = 0;
  } else if (m_lastException != 0) {
    // An answer all the same: the unit holds what it held.
    word.refused = true;
    word.misses = 0;
  } else {
    word.unknown = true;
    ++word.misses;
  }
  return result;
}

void CModbusDevice::WriteWords(WordWrite* writes, int count, const WritePass& pass) {
  int unanswered = 0;
  auto attempt = [&](WordWrite& w) {
    // Only writes that got no answer count against the pass's budget; refusals do not.
    if (WriteWord(*w.word, w.wanted, pass.send, pass.pass) != 1 && w.word->unknown) ++unanswered;
  };
  for (int i = 0; i < count; ++i) {
    // Stops go on every pass, with or without a read, whenever the unit is not known to hold them.
    if (writes[i].stop && !writes[i].word->Holds(writes[i].wanted)) attempt(writes[i]);
  }
  if (!pass.read || !pass.current) return;
  // Words that got an answer to their last write (or were never written) first, then the others, those
  // not tried longest first: a register that never answers keeps none of them from going.
  auto due = [&](const WordWrite& w, bool retry) {
    const CommandWord& word = *w.word;
    // retry false picks words with no misses, and retry true picks only those that have missed.
    if (w.stop || word.refused || word.Holds(w.wanted) || (word.misses > 0) != retry) return false;
    // With 3 retries and 5 slow passes, a word that has missed three times and was last tried on
    // pass 10 is due again on pass 15.
    return word.misses < kRetriesEachPass || pass.pass - word.lastTry >= kSlowRetryPasses;
  };
  for (int i = 0; i < count && unanswered < kUnansweredPerPass; ++i) {
    if (due(writes[i], false)) attempt(writes[i]);
  }
  while (unanswered < kUnansweredPerPass) {
    WordWrite* oldest = nullptr;
    for (int i = 0; i < count; ++i) {
      // WriteWord sets lastTry to this pass, so each word is picked at most once here and the loop
      // ends.
      if (due(writes[i], true) && writes[i].word->lastTry != pass.pass &&
          (!oldest || writes[i].word->lastTry < oldest->word->lastTry)) {
        oldest = &writes[i];
      }
    }
    if (!oldest) break;
    attempt(*oldest);
  }
}

int CModbusDevice::ReadRegs(BYTE function, WORD start, int count, uint16_t* out, int waitBefore, int waitAfter) {
  if (!out || count <= 0 || count > kMaxReadRegs || !RangeFits(start, count)) return 0;
  BYTE request[8];
  BYTE reply[kMaxFrame];
  PutHeader(request, m_slaveAddress, function, start, static_cast<WORD>(count));
  if (!m_port) return -1;
  CriticalSectionLock bus(m_port->BusLock());
  ++m_stats.readRequests;
  // 125 registers give a 255-byte reply, which fits kMaxFrame.
  int result = Exchange(request, 8, reply, 5 + 2 * count, waitBefore, waitAfter, -1);
  if (result != 1) return result;
  BEToU16(reply + 3, out, count);
  ++m_stats.goodReads;
  return count;
}

int CModbusDevice::Exchange(BYTE* request, int requestLength, BYTE* reply, int replyLength, int waitBefore,
                            int waitAfter, int writeFailure) {
  m_lastException = 0;
  uint16_t crc = ModbusCrc16(request, requestLength - 2);
  // The CRC goes into the request's own last two bytes, low byte first, so callers size their
  // buffers to include them.
  PutU16LE(crc, request + requestLength - 2);
  BYTE function = request[1];
  DWORD length = static_cast<DWORD>(requestLength);
  int written = m_port->Write(request, &length);
  ++m_stats.requests;
  m_stats.lastRequestBytes = static_cast<int>(length);
  bool isRead = function == kReadCoils || function == kReadHolding || function == kReadInput;
  m_port->AddTrace(request, requestLength, isRead ? kTraceRead : kTraceWrite);
  // The request is traced and counted even when the write failed.
  if (!written) return writeFailure;

  if (waitBefore > 0) Sleep(static_cast<DWORD>(waitBefore));
  DWORD got = static_cast<DWORD>(replyLength);
  m_port->ReadExact(reply, &got);
  m_stats.lastReplyBytes = static_cast<int>(got);
  m_port->AddTrace(reply, static_cast<int>(got), kTraceReply);
  if (waitAfter > 0) Sleep(static_cast<DWORD>(waitAfter));

  // Only a reply of the exact length can succeed; a shorter read falls through to the 5-byte
  // exception check.
  if (static_cast<int>(got) == replyLength) {
    if (!CrcMatches(reply, replyLength)) return -4;
    // Another exchange's reply: what is left of it and of this one's own reply is purged by the next write.
    return AnswersRequest(request, reply, replyLength) ? 1 : -3;
  }
  if (got == kExceptionLength && CrcMatches(reply, kExceptionLength) && reply[0] == m_slaveAddress &&
      reply[1] == (kExceptionFlag | function)) {
    m_lastException = reply[2];
    // Any other exception code stays in m_lastException but returns -3.
    if (reply[2] == 2) return -5;
    if (reply[2] == 3) return -6;
  }
  return -3;
}
