/*
 * Answers Modbus RTU request frames from three maps keyed by wire address: holding registers,
 * input registers and coils. Handle takes the function byte and logs the request. It then checks
 * the count against the protocol limits, checks the per-address fault maps (silence before
 * exception) and checks that every address exists. Only then does it read or write, call the
 * OnRead or OnWrite hook and append the CRC. The fault maps and the bounded request log are shared
 * by all functions, and ClearFaults, ClearRequests and KeepRequests reset them between test steps.
 */
#include "RtuSlave.h"

#include <utility>

namespace unitsim {
namespace {

const int kMaxReadRegs = 125;
const int kMaxWriteRegs = 123;
const int kMaxReadCoils = 2000;

// Big-endian, as on the wire: bytes 0x12 0x34 give 0x1234.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void PutBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v & 0xFF));
}

}  // namespace

// Reflected form: the low bit is shifted out and, when it was set, the register is XORed with
// 0xA001.
uint16_t Crc16(const uint8_t* data, size_t length) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      bool lsb = crc & 1;
      crc >>= 1;
      if (lsb) crc ^= 0xA001;
    }
  }
  return crc;
}

// Low byte first: a CRC of 0x4B37 appends 0x37, then 0x4B.
void AppendCrc(std::vector<uint8_t>& frame) {
  uint16_t crc = Crc16(frame.data(), frame.size());
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
}

// Addresses wrap through uint16_t: first 0xFFFE with count 3 declares 0xFFFE, 0xFFFF and 0x0000.
// Re-adding an address overwrites its value.
void RtuSlave::AddHolding(uint16_t first, int count, uint16_t value) {
  for (int i = 0; i < count; ++i) m_holding[static_cast<uint16_t>(first + i)] = value;
}

void RtuSlave::AddInput(uint16_t first, int count, uint16_t value) {
  for (int i = 0; i < count; ++i) m_input[static_cast<uint16_t>(first + i)] = value;
}

void RtuSlave::AddCoils(uint16_t first, int count, bool value) {
  for (int i = 0; i < count; ++i) m_coils[static_cast<uint16_t>(first + i)] = value;
}

uint16_t RtuSlave::Holding(uint16_t wire) const {
  auto it = m_holding.find(wire);
  return it == m_holding.end() ? 0 : it->second;
}

// Setters only change addresses that were declared and never create one, so an undeclared register
// keeps drawing exception 2.
void RtuSlave::SetHolding(uint16_t wire, uint16_t value) {
  auto it = m_holding.find(wire);
  if (it != m_holding.end()) it->second = value;
}

uint16_t RtuSlave::Input(uint16_t wire) const {
  auto it = m_input.find(wire);
  return it == m_input.end() ? 0 : it->second;
}

void RtuSlave::SetInput(uint16_t wire, uint16_t value) {
  auto it = m_input.find(wire);
  if (it != m_input.end()) it->second = value;
}

bool RtuSlave::Coil(uint16_t wire) const {
  auto it = m_coils.find(wire);
  // An undeclared coil reads as off.
  return it != m_coils.end() && it->second;
}

void RtuSlave::SetCoil(uint16_t wire, bool value) {
  auto it = m_coils.find(wire);
  if (it != m_coils.end()) it->second = value;
}

// Setting silence replaces any earlier function filter on each address; clearing erases the
// address whatever its filter was.
void RtuSlave::SetSilent(uint16_t first, int count, bool silent, uint8_t onlyFunction) {
  for (int i = 0; i < count; ++i) {
    if (silent) {
      m_silent[static_cast<uint16_t>(first + i)] = onlyFunction;
    } else {
      m_silent.erase(static_cast<uint16_t>(first + i));
    }
  }
}

void RtuSlave::SetException(uint16_t first, int count, uint8_t code, uint8_t onlyFunction) {
  // A later call over the same address replaces both the code and the filter.
  for (int i = 0; i < count; ++i) m_exceptions[static_cast<uint16_t>(first + i)] = {code, onlyFunction};
}

void RtuSlave::ClearFaults() {
  m_silent.clear();
  m_exceptions.clear();
}

// The whole range is scanned, and the first address in order with a matching exception supplies
// the code. For example, if address 10 raises 4 only for 0x06, a read with 0x03 over 8..12 gets
// code 0. Handle checks silence before the code, so silence wins.
bool RtuSlave::Faulted(uint8_t function, uint16_t first, int count, uint8_t& code) const {
  code = 0;
  bool silent = false;
  for (int i = 0; i < count; ++i) {
    uint16_t a = static_cast<uint16_t>(first + i);
    auto quiet = m_silent.find(a);
    if (quiet != m_silent.end() && (!quiet->second || quiet->second == function)) silent = true;
    auto it = m_exceptions.find(a);
    if (it != m_exceptions.end() && !code && (!it->second.second || it->second.second == function)) {
      code = it->second.first;
    }
  }
  return silent;
}

std::vector<uint8_t> RtuSlave::Exception(uint8_t function, uint8_t code) const {
  // For function 0x03 and code 2 the reply is the slave address, 0x83, 0x02 and the CRC.
  std::vector<uint8_t> out = {static_cast<uint8_t>(m_address), static_cast<uint8_t>(0x80 | function), code};
  AppendCrc(out);
  return out;
}

// Trims the log to its newest `most` entries and gives back surplus capacity. With 0 the log
// empties and stays empty.
void RtuSlave::KeepRequests(size_t most) {
  m_keptRequests = most;
  if (m_requests.size() > most) m_requests.erase(m_requests.begin(), m_requests.end() - static_cast<long>(most));
  if (m_requests.capacity() > most) m_requests.shrink_to_fit();
}

void RtuSlave::Log(Request request) {
  if (m_keptRequests == 0) return;
  // When full, the older half goes at once, so letting go costs little per request.
  if (m_requests.size() >= m_keptRequests) {
    // This leaves keptRequests/2 entries: with a bound of 8 and 8 entries, the 4 oldest go and the
    // push makes 5.
    m_requests.erase(m_requests.begin(), m_requests.begin() + static_cast<long>(m_requests.size() - m_keptRequests / 2));
  }
  // Grown only up to the bound, whatever the vector's own growth would take.
  if (m_requests.size() == m_requests.capacity() && 2 * m_requests.size() > m_keptRequests) m_requests.reserve(m_keptRequests);
  m_requests.push_back(std::move(request));
}

std::vector<uint8_t> RtuSlave::Handle(const uint8_t* f, size_t length) {
  if (length < 4) return {};
  uint8_t function = f[1];
  std::vector<uint8_t> out = {static_cast<uint8_t>(m_address), function};
  uint8_t code = 0;
  switch (function) {
    case 0x01:
    case 0x03:
    case 0x04: {
      uint16_t first = Be16(f + 2);
      uint16_t count = Be16(f + 4);
      // Requests are logged before any check, so tests also see the ones that are rejected or go
      // unanswered.
      Log({function, first, count, {}});
      int limit = function == 0x01 ? kMaxReadCoils : kMaxReadRegs;
      // The count is checked before faults, so a bad count draws exception 3 even over a silent
      // address.
      if (count < 1 || count > limit) return Exception(function, 3);
      if (Faulted(function, first, count, code)) return {};
      if (code) return Exception(function, code);
      const auto& bank = function == 0x03 ? m_holding : m_input;
      for (int i = 0; i < count; ++i) {
        uint16_t a = static_cast<uint16_t>(first + i);
        bool exists = function == 0x01 ? m_coils.count(a) != 0 : bank.count(a) != 0;
        // first + i is computed as an int, so a range running past 0xFFFF is refused: first 0xFFFF
        // with count 2 gets exception 2.
        if (!exists || first + i > 0xFFFF) return Exception(function, 2);
      }
      if (function == 0x01) {
        // Coils are packed low bit first in ceil(count/8) bytes: with count 10 there are 2 bytes,
        // and coil first+9 is bit 1 of the second byte.
        out.push_back(static_cast<uint8_t>((count + 7) / 8));
        for (int byte = 0; byte < (count + 7) / 8; ++byte) {
          uint8_t bits = 0;
          for (int bit = 0; bit < 8 && byte * 8 + bit < count; ++bit) {
            if (Coil(static_cast<uint16_t>(first + byte * 8 + bit))) bits |= static_cast<uint8_t>(1u << bit);
          }
          out.push_back(bits);
        }
      } else {
        // The hook runs before the values are copied, so a board's refresh shows up in this same
        // reply. Coil reads do not call it.
        OnRead(function, first, count);
        out.push_back(static_cast<uint8_t>(2 * count));
        // At most 125 registers, so the byte count of 250 fits in one byte.
        for (int i = 0; i < count; ++i) PutBe16(out, bank.at(static_cast<uint16_t>(first + i)));
      }
      break;
    }
    case 0x05:
    case 0x06: {
      uint16_t a = Be16(f + 2);
      uint16_t value = Be16(f + 4);
      Log({function, a, 1, {value}});
      if (Faulted(function, a, 1, code)) return {};
      if (code) return Exception(function, code);
      if (function == 0x05) {
        if (value != 0xFF00 && value != 0x0000) return Exception(function, 3);
        if (!m_coils.count(a)) return Exception(function, 2);
        m_coils[a] = value == 0xFF00;
      } else {
        if (!m_holding.count(a)) return Exception(function, 2);
        m_holding[a] = value;
      }
      // For a coil the hook receives the raw wire value, 0xFF00 or 0x0000.
      OnWrite(a, value);
      // A single write is answered by echoing its address and value bytes.
      out.insert(out.end(), f + 2, f + 6);
      break;
    }
    case 0x10: {
      uint16_t first = Be16(f + 2);
      uint16_t count = Be16(f + 4);
      uint8_t bytes = f[6];
      Request request{function, first, count, {}};
      // Values are taken only up to the two trailing CRC bytes, so a short frame logs fewer values
      // than count.
      for (int i = 0; i < count && 7 + 2 * i + 1 < static_cast<int>(length) - 2; ++i) {
        request.values.push_back(Be16(f + 7 + 2 * i));
      }
      Log(request);
      if (count < 1 || count > kMaxWriteRegs || bytes != 2 * count) return Exception(function, 3);
      if (Faulted(function, first, count, code)) return {};
      if (code) return Exception(function, code);
      // Every address is checked before any is written, so a range with a hole changes nothing.
      for (int i = 0; i < count; ++i) {
        if (!m_holding.count(static_cast<uint16_t>(first + i))) return Exception(function, 2);
      }
      for (int i = 0; i < count; ++i) {
        uint16_t a = static_cast<uint16_t>(first + i);
        m_holding[a] = request.values[static_cast<size_t>(i)];
        // The hook fires once per register, in ascending order, right after each store.
        OnWrite(a, m_holding[a]);
      }
      PutBe16(out, first);
      PutBe16(out, count);
      break;
    }
    default:
      // An unknown function is logged with address 0 and count 0.
      Log({function, 0, 0, {}});
      return Exception(function, 1);
  }
  AppendCrc(out);
  return out;
}

}  // namespace unitsim
