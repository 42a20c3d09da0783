// The outdoor unit's driver against the unit simulator (served inside the port's sleeps on the virtual clock):
// start-up, running values, the temperature writes of every fifth poll, the parameter cells with their load,
// commit and preset hand-shakes, pausing, link loss and demo mode.
// Register N travels as wire address N - 1 (2000 -> 1999, 3000 -> 2999, 4001 -> 4000, ...).
#include "CParamDevice.h"

#include <gtest/gtest.h>

#include "BusDeviceRig.h"
#include "ModbusCrc16.h"

namespace {

using bustest::DemoOn;
using bustest::Same;
using Request = unitsim::RtuSlave::Request;

// The outdoor unit at address 2 on a port whose thread is stopped: the test runs the passes.
struct OutdoorRig : bustest::UnitRig<CParamDevice, OutdoorBlock, unitsim::OutdoorBoard> {
  OutdoorRig() : UnitRig(2, &unitsim::UnitSimulator::Outdoor) {}
  // Passes until the next poll runs with this tick count.
  void PassTo(int tick) {
    while (device->TickCount() < tick) Pass();
  }
  // Start-up, then page 8's load of the cells into its working copy (state 2).
  void CellsLoaded() {
    Pass();
    block.m_eepromState = 1;
    Pass();
    EXPECT_EQ(block.m_eepromState, 2);
  }
};

// "register=value" of each single write, in order.
std::vector<std::pair<int, int>> Written(const std::vector<Request>& writes) {
  std::vector<std::pair<int, int>> out;
  for (const Request& r : writes) out.push_back({r.address + 1, r.values.empty() ? -1 : r.values[0]});
  return out;
}

// Reads of the whole cell block (its six requests).
int CellReads(const std::vector<Request>& requests) {
  int n = 0;
  for (const Request& r : requests) {
    n += r.function == 3 && r.address >= 2999 && r.address < 3511 && (r.count == 100 || (r.address == 3499 && r.count == 12));
  }
  return n;
}

TEST(CParamDevice, StartUp_ReadsCommandsCommitBlockEveryCellAndTheRunningValues) {
  OutdoorRig rig;
  rig.unit.SetReg(3307, 44);
  rig.unit.SetAmbient(-15.0);
  rig.Pass();
  std::vector<Request> r = rig.Take();
  ASSERT_EQ(r.size(), 9u);
  EXPECT_TRUE(Same(r[0], 3, 1999, 20));
  EXPECT_TRUE(Same(r[1], 3, 3999, 5));
  const uint16_t cells[6][2] = {{2999, 100}, {3099, 100}, {3199, 100}, {3299, 100}, {3399, 100}, {3499, 12}};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Same(r[2 + static_cast<size_t>(i)], 3, cells[i][0], cells[i][1])) << i;
  EXPECT_TRUE(Same(r[8], 3, 2099, 30));
  const OutdoorBlock& b = rig.block;
  EXPECT_EQ(b.m_ready, 1);
  // A good link hands the engine the running values of this poll, never the block's zeros.
  EXPECT_EQ(b.m_linkState, 1);
  EXPECT_FLOAT_EQ(b.m_ambientTemp, -15.0f);
  EXPECT_FLOAT_EQ(b.m_set2003, 45.0f);
  EXPECT_FLOAT_EQ(b.m_set2004, 7.0f);
  EXPECT_FLOAT_EQ(b.m_set2006, 30.0f);
  EXPECT_FLOAT_EQ(b.m_set2012, 5.0f);
  EXPECT_EQ(b.m_paramBlock[511], rig.unit.Reg(3511));
  EXPECT_EQ(b.m_testSet[0], rig.unit.Reg(3013));
  EXPECT_EQ(b.m_testSet[10], 44);  // cell 3307
  EXPECT_EQ(b.m_testSet[16], rig.unit.Reg(3281));

  rig.Pass();  // tick 3: only the running values
  r = rig.Take();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(Same(r[0], 3, 2099, 30));
}

TEST(CParamDevice, RunningValues_AreConverted) {
  OutdoorRig rig;
  rig.Pass();
  unitsim::OutdoorBoard& u = rig.unit;
  u.SetReg(2101, 231);
  u.SetReg(2102, 52);
  u.SetReg(2104, 60);
  u.SetReg(2108, 480);
  u.SetReg(2111, 3750);  // 7.50 degrees
  u.SetReg(2112, 2500);  // -5.00
  u.SetReg(2115, 0x6419);
  u.SetReg(2117, 25);
  u.SetReg(2118, 150);
  u.SetReg(2119, 1);
  u.SetReg(2127, 3);
  rig.Pass();
  const OutdoorBlock& b = rig.block;
  EXPECT_EQ(b.m_linkState, 1);
  EXPECT_EQ(b.m_voltage, 231);
  EXPECT_FLOAT_EQ(b.m_current, 5.2f);
  EXPECT_EQ(b.m_compressorHz, 60);
  EXPECT_EQ(b.m_eevSteps, 480);
  EXPECT_FLOAT_EQ(b.m_ambientTemp, 7.5f);
  EXPECT_FLOAT_EQ(b.m_temp2112, -5.0f);
  EXPECT_EQ(b.m_hi2115, 0x64);
  EXPECT_EQ(b.m_lo2115, 0x19);
  EXPECT_FLOAT_EQ(b.m_pressure2117, 2.5f);
  EXPECT_FLOAT_EQ(b.m_pressure2118, 15.0f);
  EXPECT_EQ(b.m_defrost, 1);
  EXPECT_EQ(b.m_version, 1032);
  EXPECT_EQ(b.m_word2127, 3);
  EXPECT_EQ(b.m_word2128, 10);
}

TEST(CParamDevice, Temperatures_AreWrittenOnlyOnEveryFifthPoll) {
  OutdoorRig rig;
  rig.Pass();  // start-up at tick 2
  rig.engine = true;
  rig.block.m_set2006 = 35.5f;
  rig.block.m_set2012 = -99.0f;  // a failed coil sensor saturates to 0 instead of wrapping
  rig.block.m_set2001 = 7;
  rig.Take();
  rig.Pass();  // tick 3
  EXPECT_EQ(Written(rig.Writes()), (std::vector<std::pair<int, int>>{{2001, 7}}));
  rig.PassTo(5);
  rig.Take();
  rig.Pass();  // tick 5: 4000 and 2000 read again, then the temperatures
  std::vector<Request> r = rig.Take();
  ASSERT_GE(r.size(), 5u);
  EXPECT_TRUE(Same(r[0], 3, 2099, 30));
  EXPECT_TRUE(Same(r[1], 3, 3999, 5));
  EXPECT_TRUE(Same(r[2], 3, 1999, 20));
  std::vector<Request> writes(r.begin() + 3, r.end());
  EXPECT_EQ(Written(writes), (std::vector<std::pair<int, int>>{{2006, 6550}, {2012, 0}}));
  EXPECT_EQ(rig.unit.Reg(2006), 6550);
  rig.PassTo(10);
  rig.Take();
  rig.Pass();  // tick 10: nothing changed since
  EXPECT_TRUE(rig.Writes().empty());
}

// Back after an outage in which the engine lost the unit (its link fault withdrew its outputs), the board
// restarted (gear and mode word 0): the returning poll reads the command and commit blocks again, not only
// on every fifth poll, and writes nothing of what the block wanted before until the engine has decided on
// the fresh reading; a gear of 0, a stop, goes at once.
TEST(CParamDevice, AfterAnOutage_NothingButAStopBeforeTheEnginesDecisionOnTheReturn) {
  OutdoorRig rig;
  OutdoorBlock& b = rig.block;
  using Writes = std::vector<std::pair<int, int>>;
  rig.engine = true;
  rig.Pass();  // start-up at tick 2
  b.m_set2000 = 8;
  b.m_set4000 = 2;
  rig.Pass();
  ASSERT_EQ(rig.unit.Reg(2000), 8);

  struct Case {
    uint16_t gear;
    uint16_t mode;
    bool restarted;
    Writes sent;
  };
  for (const Case& c : {Case{5, 1, true, {}}, Case{0, 2, false, {{2000, 0}}}}) {
    SCOPED_TRACE(c.gear);
    rig.engine = false;
    rig.bus.sim.DropOutdoor(true);
    rig.Pass();
    rig.Pass();
    OutputsWithdrawn(b.m_fresh);  // the engine's link fault
    b.m_set2000 = c.gear;  // what the engine handed over while the link was down
    b.m_set4000 = c.mode;
    if (c.restarted) rig.unit.Restart();
    const uint16_t mode = rig.unit.Reg(4000);
    rig.bus.sim.DropOutdoor(false);
    rig.Take();
    rig.Pass();
    EXPECT_EQ(b.m_linkState, 1);
    std::vector<Request> r = rig.Take();
    ASSERT_GE(r.size(), 3u);
    EXPECT_TRUE(Same(r[1], 3, 3999, 5));
    EXPECT_TRUE(Same(r[2], 3, 1999, 20)) << "read again on the return";
    std::vector<Request> writes(r.begin() + 3, r.end());
    EXPECT_EQ(Written(writes), c.sent);
    EXPECT_EQ(rig.unit.Reg(4000), mode);
    rig.engine = true;
    rig.Pass();
    EXPECT_EQ(rig.unit.Reg(4000), c.mode) << "the engine's decision on the fresh reading";
    EXPECT_EQ(rig.unit.Reg(2000), c.gear);
  }
}

// A command write the unit never heard goes again on the next poll, not only after the re-read of
// blocks 2000 and 4000 on every fifth poll; the writes it heard are not sent again.
TEST(CParamDevice, CommandWriteNotHeard_GoesAgainOnTheNextPoll) {
  OutdoorRig rig;
  OutdoorBlock& b = rig.block;
  rig.Pass();  // start-up at tick 2
  rig.engine = true;
  b.m_set4000 = 2;
  b.m_set2000 = 8;
  b.m_set2001 = 1;
  rig.bus.sim.Command("miss outdoor 2 writes");  // the second write, 2000's, goes unheard
  rig.Take();
  rig.Pass();  // tick 3
  EXPECT_EQ(Written(rig.Writes()), (std::vector<std::pair<int, int>>{{4000, 2}, {2001, 1}}));
  EXPECT_EQ(rig.unit.Reg(2000), 0);
  rig.bus.sim.Command("miss outdoor 0");
  rig.Pass();  // tick 4: no re-read
  EXPECT_EQ(Written(rig.Writes()), (std::vector<std::pair<int, int>>{{2000, 8}}));
  EXPECT_EQ(rig.unit.Reg(2000), 8);
}

TEST(CParamDevice, CellLoad_CopiesTheCellsOnceTheyAllArrived) {
  OutdoorRig rig;
  rig.Pass();
  rig.unit.SetReg(3100, 1234);
  rig.unit.SetSilent(3299, 100);
  rig.block.m_eepromState = 1;
  rig.Pass();
  EXPECT_EQ(rig.block.m_eepromState, 1);  // the read broke off; retried next poll
  rig.unit.ClearFaults();
  rig.Take();
  rig.Pass();
  EXPECT_EQ(CellReads(rig.Take()), 6);
  EXPECT_EQ(rig.block.m_eepromState, 2);
  EXPECT_EQ(rig.block.m_paramEdit[100], 1234);
  EXPECT_EQ(rig.block.m_paramEdit[511], rig.unit.Reg(3511));
}

TEST(CParamDevice, CellCommit_WritesTheEditTheChecksumAndTheCommitThenReachesState4) {
  OutdoorRig rig;
  rig.CellsLoaded();
  rig.engine = true;
  rig.block.m_paramEdit[42] = 99;
  rig.block.m_eepromState = 3;
  // The CRC the unit will check: CRC-16 over the low bytes of 3000-3509 with the edit (the simulator's
  // bitwise CRC); 3510/3511 are written only where they change.
  uint8_t low[510];
  for (int i = 0; i < 510; ++i) low[i] = static_cast<uint8_t>(rig.block.m_paramEdit[i] & 0xFF);
  uint16_t crc = unitsim::Crc16(low, sizeof(low));
  std::vector<std::pair<int, int>> expected = {{3042, 99}};
  if ((crc & 0xFF) != rig.unit.Reg(3510)) expected.push_back({3510, crc & 0xFF});
  if ((crc >> 8) != rig.unit.Reg(3511)) expected.push_back({3511, crc >> 8});
  ASSERT_GT(expected.size(), 1u);
  rig.Take();
  rig.Pass();
  expected.insert(expected.end(), {{4000, 5}, {4002, 1586}, {4003, 3}, {4001, 258}});
  EXPECT_EQ(Written(rig.Writes()), expected);
  EXPECT_EQ(rig.block.m_eepromHandshake, 0) << "page 8's commit is the driver's own, not the engine's";
  EXPECT_EQ(rig.unit.Commits(), 1);
  EXPECT_EQ(rig.unit.StoredCell(3042), 99);
  EXPECT_EQ(rig.block.m_eepromState, 4) << "acknowledged, and the cell read back as written";
  EXPECT_EQ(rig.unit.Reg(4000), 5);
  EXPECT_EQ(rig.block.m_set4000, 0) << "the commit's read-back leaves the engine's word alone";
  rig.Pass();
  EXPECT_EQ(rig.block.m_eepromHandshake, 0);
  EXPECT_EQ(Written(rig.Writes()), (std::vector<std::pair<int, int>>{{4000, 0}})) << "the engine's word again";
}

// A cell write the unit never heard (in a poll it missed, or alone on the line) is not taken for written:
// page 8's store commits once every edited cell has arrived, so the unit never stores, and acknowledges,
// its old cells for the edit.
TEST(CParamDevice, CellWriteNotHeard_IsSentAgainBeforeTheCommitThatEndsTheStore) {
  for (bool wholePoll : {true, false}) {
    SCOPED_TRACE(wholePoll ? "the poll missed" : "one cell's write lost");
    OutdoorRig rig;
    rig.CellsLoaded();
    const uint16_t was42 = rig.unit.StoredCell(3042), was43 = rig.unit.StoredCell(3043);
    rig.block.m_paramEdit[42] = static_cast<uint16_t>(was42 + 1);
    rig.block.m_paramEdit[43] = static_cast<uint16_t>(was43 + 1);
    rig.block.m_eepromState = 3;
    if (wholePoll) {
      rig.bus.sim.DropOutdoor(true);
    } else {
      rig.unit.SetSilent(3041, 1);
    }
    rig.Pass();
    rig.bus.sim.DropOutdoor(false);
    rig.unit.ClearFaults();
    for (int poll = 0; poll < 5 && rig.block.m_eepromState != 4; ++poll) rig.Pass();
    EXPECT_EQ(rig.block.m_eepromState, 4);
    EXPECT_EQ(rig.unit.StoredCell(3042), was42 + 1);
    EXPECT_EQ(rig.unit.StoredCell(3043), was43 + 1);
    EXPECT_EQ(rig.unit.Commits(), 1);
  }
}

TEST(CParamDevice, CommitNotAcknowledged_IsRepeatedThreeTimesAPollUntilItIs) {
  OutdoorRig rig;
  rig.CellsLoaded();
  rig.block.m_paramEdit[7] = static_cast<uint16_t>(rig.block.m_paramEdit[7] + 1);
  rig.block.m_eepromState = 3;
  rig.unit.RefuseCommits(3);
  rig.Take();
  rig.Pass();
  std::vector<Request> r = rig.Take();
  EXPECT_EQ(rig.unit.CommitTriggers(), 3);
  EXPECT_EQ(CellReads(r), 6);  // the third pass reads the cells again first
  EXPECT_EQ(rig.block.m_eepromState, 3);
  rig.Pass();
  EXPECT_EQ(rig.unit.CommitTriggers(), 4);
  EXPECT_EQ(rig.unit.Commits(), 1);
  EXPECT_EQ(rig.block.m_eepromState, 4);
  rig.Pass();
  EXPECT_EQ(rig.unit.CommitTriggers(), 4);
}

// The unit's stored checksum (3510 low byte, 3511 high byte) is the CRC of its stored cells 3000-3509.
void ExpectStoredChecksumRight(const unitsim::OutdoorBoard& unit) {
  uint8_t low[510];
  for (int i = 0; i < 510; ++i) low[i] = static_cast<uint8_t>(unit.StoredCell(3000 + i) & 0xFF);
  const uint16_t crc = unitsim::Crc16(low, sizeof(low));
  EXPECT_EQ(unit.StoredCell(3510), crc & 0xFF);
  EXPECT_EQ(unit.StoredCell(3511), crc >> 8);
}

// One write of the checksum's high byte (cell 3511) goes unanswered, on a unit that stores a commit
// whatever its checksum cells hold: no commit goes out before 3511 is in, so the unit stores the edit with
// its right checksum, once, and the store ends only then.
TEST(CParamDevice, ChecksumCellNotAnswered_NoCommitBeforeItIsIn) {
  OutdoorRig rig;
  rig.unit.IgnoreChecksum(true);
  rig.CellsLoaded();
  // An edit that changes the checksum's high byte.
  uint16_t value = rig.unit.StoredCell(3042);
  uint16_t crc = 0;
  do {
    ++value;
    uint8_t low[510];
    for (int i = 0; i < 510; ++i) low[i] = static_cast<uint8_t>((i == 42 ? value : rig.unit.Reg(3000 + i)) & 0xFF);
    crc = unitsim::Crc16(low, sizeof(low));
  } while ((crc >> 8) == rig.unit.Reg(3511));
  rig.block.m_paramEdit[42] = value;
  rig.block.m_eepromState = 3;
  rig.unit.SetSilent(3510, 1);  // cell 3511 hears nothing for a poll
  rig.Pass();
  EXPECT_EQ(rig.unit.CommitTriggers(), 0) << "no commit with a checksum cell not in";
  rig.unit.ClearFaults();
  for (int poll = 0; poll < 5 && rig.block.m_eepromState != 4; ++poll) rig.Pass();
  EXPECT_EQ(rig.block.m_eepromState, 4);
  EXPECT_EQ(rig.unit.Commits(), 1);
  EXPECT_EQ(rig.unit.StoredCell(3042), value);
  EXPECT_EQ(rig.unit.StoredCell(3511), crc >> 8);
  ExpectStoredChecksumRight(rig.unit);
}

// The unit restarts after page 8's cells reached it and before a commit it acknowledges: its working
// cells are its old ones again while the driver's shadows say new. After the commits it refused, or after
// polls it did not answer, every cell of the store and the checksum go again before the next commit, so
// the store ends only with the edit stored.
TEST(CParamDevice, UnitRestartBetweenTheCellsAndTheCommit_CellsGoAgain) {
  struct Case {
    const char* name;
    bool refused;  // the three commits of the cells' poll refused
    bool gap;      // the restart falls in polls the unit does not answer
  };
  for (const Case& c : {Case{"commits refused, then the restart", true, false},
                        Case{"a cell lost, then the restart in a gap", false, true}}) {
    SCOPED_TRACE(c.name);
    OutdoorRig rig;
    rig.unit.IgnoreChecksum(true);  // nothing at the unit stops a commit of the wrong cells
    rig.CellsLoaded();
    const uint16_t was42 = rig.unit.StoredCell(3042), was43 = rig.unit.StoredCell(3043);
    rig.block.m_paramEdit[42] = static_cast<uint16_t>(was42 + 1);
    rig.block.m_paramEdit[43] = static_cast<uint16_t>(was43 + 1);
    rig.block.m_eepromState = 3;
    if (c.refused) rig.unit.RefuseCommits(3);
    if (c.gap) rig.unit.SetSilent(3042, 1);  // cell 3043's write goes unheard
    rig.Pass();
    ASSERT_EQ(rig.unit.Reg(3042), was42 + 1) << "the cell reached the unit";
    ASSERT_EQ(rig.unit.Commits(), 0);
    rig.unit.ClearFaults();
    if (c.gap) {
      rig.bus.sim.DropOutdoor(true);
      rig.Pass();
      rig.Pass();
    }
    rig.unit.Restart();
    rig.bus.sim.DropOutdoor(false);
    for (int poll = 0; poll < 6 && rig.block.m_eepromState != 4; ++poll) rig.Pass();
    EXPECT_EQ(rig.block.m_eepromState, 4);
    EXPECT_EQ(rig.unit.StoredCell(3042), was42 + 1);
    EXPECT_EQ(rig.unit.StoredCell(3043), was43 + 1);
    ExpectStoredChecksumRight(rig.unit);
  }
}

// Page 8 stores test cell 3307 while the engine's word for register 4000 is 0 (the unit off or idle):
// the commit sets 4000 to 5, and the test writes, which go out while 4000 reads 5, carry the value read
// before the edit. The word goes back to the engine's after the commit, and no test write undoes the
// cell page 8 stores or has stored, also while the unit keeps 4000 at 5 (its write back not taken).
TEST(CParamDevice, TestCellStoredByPageEight_OneCommitAndTheTestWritesLeaveIt) {
  for (bool wordBackTaken : {true, false}) {
    SCOPED_TRACE(wordBackTaken ? "4000 back to the engine's word" : "4000 stays 5");
    OutdoorRig rig;
    if (!wordBackTaken) rig.unit.SetReg(4000, 5);
    rig.CellsLoaded();
    rig.engine = true;
    rig.block.m_set4000 = 0;  // the engine's word
    if (!wordBackTaken) rig.unit.SetException(3999, 1, 4, 6);  // writes of 4000 fail
    const uint16_t was = rig.unit.StoredCell(3307);
    ASSERT_EQ(rig.block.m_testSet[10], was);
    rig.block.m_paramEdit[307] = static_cast<uint16_t>(was + 1);
    rig.block.m_eepromState = 3;
    for (int poll = 0; poll < 5 && rig.block.m_eepromState != 4; ++poll) rig.Pass();
    EXPECT_EQ(rig.block.m_eepromState, 4);
    EXPECT_EQ(rig.unit.Commits(), 1);
    rig.block.m_eepromState = 1;  // page 8 reads the cells again
    for (int poll = 0; poll < 3; ++poll) rig.Pass();
    EXPECT_EQ(rig.block.m_eepromState, 2);
    EXPECT_EQ(rig.block.m_paramEdit[307], was + 1) << "the value read";
    EXPECT_EQ(rig.unit.Reg(3307), was + 1);
    EXPECT_EQ(rig.unit.StoredCell(3307), was + 1);
    EXPECT_EQ(rig.unit.Reg(4000), wordBackTaken ? 0 : 5);
    EXPECT_EQ(rig.block.m_set4000, 0);
  }
}

// Page 8's commit and the engine's are answered apart: an acknowledgement of the engine's commit that
// the engine has not taken yet does not end page 8's write, whose cell was written after that commit;
// page 8's write ends on a commit of its own, and the engine's acknowledgement stays for the engine.
TEST(CParamDevice, PageEightsCommit_DoesNotTakeTheEnginesAcknowledgement) {
  OutdoorRig rig;
  rig.CellsLoaded();
  rig.block.m_eepromHandshake = 1;  // the engine's pass over cells it wrote
  rig.Pass();
  ASSERT_EQ(rig.block.m_eepromHandshake, 2);
  const int commits = rig.unit.Commits();

  rig.block.m_paramEdit[42] = 99;
  rig.block.m_eepromState = 3;
  rig.Pass();
  EXPECT_EQ(rig.unit.Commits(), commits + 1) << "a commit of page 8's own";
  EXPECT_EQ(rig.unit.StoredCell(3042), 99);
  EXPECT_EQ(rig.block.m_eepromState, 4);
  EXPECT_EQ(rig.block.m_eepromHandshake, 2) << "still the engine's to take";
}

TEST(CParamDevice, TestCells_AreWrittenWhileRegister4000ReadsFive) {
  OutdoorRig rig;
  rig.unit.SetReg(4000, 5);
  rig.Pass();
  rig.engine = true;
  EXPECT_EQ(rig.block.m_set4000, 5);
  rig.block.m_testSet[10] = 123;  // cell 3307
  rig.block.m_testSet[0] = 7;     // cell 3013
  rig.Take();
  rig.Pass();
  std::vector<std::pair<int, int>> w = Written(rig.Writes());
  EXPECT_EQ(w, (std::vector<std::pair<int, int>>{{3013, 7}, {3307, 123}}));
  rig.unit.SetReg(4000, 0);
  rig.block.m_set4000 = 0;
  rig.block.m_testSet[0] = 8;
  rig.Pass();
  EXPECT_EQ(Written(rig.Writes()), (std::vector<std::pair<int, int>>{{4000, 0}}));
}

TEST(CParamDevice, Preset_StoredForAnEligibleUnitRefusedForAnother) {
  struct Case {
    const char* name;
    uint16_t version;
    uint16_t marker2129;
    uint16_t request;
  };
  const Case cases[] = {
      {"version 1032 with the marker", 1032, 4905, 2},
      {"version 1281 with the marker", 1281, 4905, 2},
      {"another version", 1100, 4905, 0},
      {"no marker", 1032, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutdoorRig rig;
    rig.unit.SetReg(2123, c.version);
    rig.unit.SetReg(2129, c.marker2129);
    rig.Pass();
    rig.Pass();  // the running values carry version and marker
    rig.block.m_presetRequest = 1;
    rig.Take();
    rig.Pass();
    EXPECT_EQ(rig.block.m_presetRequest, c.request);
    std::vector<Request> writes = rig.Writes();
    if (c.request == 2) {
      EXPECT_EQ(rig.unit.StoredCell(3029), 3);
      EXPECT_EQ(rig.unit.StoredCell(3480), 225);
      EXPECT_EQ(rig.unit.StoredCell(3488), 90);
      EXPECT_EQ(rig.unit.Commits(), 1);
    } else {
      EXPECT_TRUE(writes.empty());
      EXPECT_EQ(rig.unit.Commits(), 0);
    }
  }
}

TEST(CParamDevice, PausedPoll_SendsNothingAndReportsTheLinkGood) {
  OutdoorRig rig;
  rig.bus.sim.DropOutdoor(true);
  rig.block.m_pollPaused = 3;
  rig.Pass();
  EXPECT_TRUE(rig.Take().empty());
  EXPECT_EQ(rig.block.m_linkState, 1);
  rig.block.m_pollPaused = 0;
  rig.Pass();
  EXPECT_EQ(rig.block.m_linkState, 0);  // the unit is gone
  EXPECT_EQ(rig.block.m_ready, 0);
  rig.bus.sim.DropOutdoor(false);
  rig.Pass();
  EXPECT_EQ(rig.block.m_linkState, 1);
  rig.bus.sim.DropOutdoor(true);
  rig.Pass();
  EXPECT_EQ(rig.block.m_linkState, 0);
}

TEST(CParamDevice, DemoMode_GeneratesRunningValuesWithoutTraffic) {
  DemoOn demo;
  OutdoorRig rig;
  rig.block.m_set2000 = 10;
  rig.block.m_set4000 = 2;
  rig.Pass();
  rig.EngineHandsOver();
  rig.block.m_set2001 = 5;
  for (int i = 0; i < 4; ++i) {
    rig.Pass();
    const OutdoorBlock& b = rig.block;
    EXPECT_GE(b.m_voltage, 220);
    EXPECT_LE(b.m_voltage, 224);
    EXPECT_EQ(b.m_compressorHz, 74);  // 10 x 3.5 + 39
    EXPECT_EQ(b.m_fan2Rpm, 74);
    EXPECT_GE(b.m_eevSteps, 250);
    EXPECT_LT(b.m_eevSteps, 350);
    EXPECT_GE(b.m_temp2113, 69.0f);
    EXPECT_LE(b.m_temp2113, 72.0f);
    EXPECT_EQ(b.m_word2100, 2);
    EXPECT_EQ(b.m_version, 100);
    EXPECT_EQ(b.m_linkState, 1);
  }
  EXPECT_TRUE(rig.Take().empty());
  EXPECT_EQ(rig.block.m_raw2000[1], 5);  // the shadow took the wanted value without a write
}

}  // namespace
