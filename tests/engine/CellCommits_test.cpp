// The outdoor unit's parameter cells as the engine's whole second on the bus stores them (EngineStartFixture.h):
// page 8's store, page 14's outdoor settings and the factory preset, each told done only with its cells
// stored, whichever writer came before and wherever in a commit the unit restarts.
#include "EngineStartFixture.h"

namespace {

using namespace enginestart;

// The factory preset's cells and values.
const int kPresetCells[15][2] = {{3029, 3},  {3477, 0},  {3478, 16}, {3479, 40}, {3480, 225},
                                 {3481, 10}, {3482, 20}, {3483, 15}, {3484, 8},  {3485, 7},
                                 {3486, 0},  {3487, 0},  {3488, 90}, {3489, 6},  {3490, 0}};

class CellCommitsTest : public EngineStartTest {
protected:
  OutdoorBlock& Cells() { return *engine->m_outdoorBlock; }
  // Page 8's access row with the cells code: the page loads the cells.
  void PageLoads() {
    Cells().m_eepromState = 1;
    ASSERT_EQ(WaitForCellState(2, 60), 2);
  }
  // The preset code: true once the driver reports the preset done.
  bool Preset() {
    r().m_outdoorProgRequest = 1;
    for (int s = 0; s < 120 && Cells().m_presetRequest != 2; ++s) RunCycles(1);
    const bool done = Cells().m_presetRequest == 2;
    r().m_outdoorProgRequest = 0;
    RunCycles(2);
    return done;
  }
  // Page 14's fan limit: true once its hold ended unrefused.
  bool FanLimit(int percent) {
    r().m_fanMaxSpeedPercent = percent;
    HoldOutdoorSettingChange(r(), kFanLimitSetting);
    for (int s = 0; s < 185 && r().m_outdoorSettingHold > 0; ++s) RunCycles(1);
    return r().m_outdoorSettingHold == 0 && r().m_outdoorSettingRefused == 0;
  }
  // Page 8's write row over the edits made: true when the page is told "written" (its 20 notices).
  bool PageStores() {
    Cells().m_eepromState = 3;
    const bool written = WaitForCellState(4, 100) == 4;
    Cells().m_eepromState = 1;  // the page reads the cells again
    return written;
  }
};

// The preset (or page 14's fan limit) stored while page 8 has the cells loaded; then the person edits
// another cell on page 8 and writes it: the page stores that cell alone, and what the other writer
// stored stays stored.
TEST_F(CellCommitsTest, OtherWriterThenPageEightStore_OnlyThePersonsEditIsWritten) {
  Start();
  RunCycles(30);
  for (bool preset : {true, false}) {
    SCOPED_TRACE(preset ? "the preset" : "page 14's fan limit");
    PageLoads();
    if (preset) {
      ASSERT_TRUE(Preset());
    } else {
      ASSERT_TRUE(FanLimit(95));
    }
    const uint16_t edit = static_cast<uint16_t>(Cells().m_paramEdit[100] + 1);
    Cells().m_paramEdit[100] = edit;
    ASSERT_TRUE(PageStores());
    EXPECT_EQ(sim.Outdoor().StoredCell(3100), edit);
    if (preset) {
      for (const auto& cell : kPresetCells) EXPECT_EQ(sim.Outdoor().StoredCell(cell[0]), cell[1]) << cell[0];
    } else {
      EXPECT_EQ(sim.Outdoor().StoredCell(3307), 68) << "the fan limit stays";
    }
    RunCycles(10);
  }
}

// Page 8's store begins while page 14's setting waits for its commit, and one of page 8's two cell writes
// is lost: no commit stores one of the two edits without the other.
TEST_F(CellCommitsTest, PageEightStoreDuringPageFourteensCommit_NeverOneEditWithoutTheOther) {
  Start();
  RunCycles(30);
  OutdoorBlock& cells = Cells();
  unitsim::OutdoorBoard& unit = sim.Outdoor();
  int halves = 0, rounds = 0;
  for (int n = 0; n < 6; ++n) {
    PageLoads();
    const uint16_t a = static_cast<uint16_t>(cells.m_paramEdit[100] + 1), b = static_cast<uint16_t>(cells.m_paramEdit[200] + 1);
    cells.m_paramEdit[100] = a;
    cells.m_paramEdit[200] = b;
    r().m_fanMaxSpeedPercent = n % 2 ? 95 : 100;
    HoldOutdoorSettingChange(r(), kFanLimitSetting);
    // Page 14's test-mode writes begin; page 8's write row is tapped as its commit is due.
    for (int s = 0; s < 10 && cells.m_eepromHandshake == 0; ++s) RunCycles(1);
    cells.m_eepromState = 3;
    unit.SetSilent(3199, 1, true, 6);  // cell 3200's first write goes unheard
    int commits = unit.Commits();
    afterBusPass = [&] {
      unit.SetSilent(3199, 1, false);
      if (unit.Commits() == commits) return;
      commits = unit.Commits();
      ++rounds;
      halves += (unit.StoredCell(3100) == a) != (unit.StoredCell(3200) == b);
    };
    const bool written = WaitForCellState(4, 100) == 4;
    for (int s = 0; s < 185 && r().m_outdoorSettingHold > 0; ++s) RunCycles(1);
    afterBusPass = nullptr;
    EXPECT_TRUE(written) << n;
    cells.m_eepromState = 1;
  }
  EXPECT_GE(rounds, 6);
  EXPECT_EQ(halves, 0) << "commits that stored one edit without the other";
}

// The outdoor unit restarts inside a commit (its working cells back to its stored ones, its command words
// and mode word 0) at each point of it, with a unit that checks its checksum and one that stores whatever
// its checksum cells hold, one that clears its commit registers at a restart and one that keeps them:
// each writer is told done only with its new cells stored, and is told so in the end.
class CommitRestartTest : public CellCommitsTest {
protected:
  enum Writer { kPage8, kPage14, kPreset };
  void Run(Writer writer) {
    Start();
    RunCycles(30);
    unitsim::OutdoorBoard& unit = sim.Outdoor();
    auto isCell = [writer](uint16_t wire) {
      const int cell = wire + 1;
      switch (writer) {
        case kPage8: return cell == 3100 || cell == 3200;
        case kPage14: return cell == 3307 || cell == 3276;
        default:
          for (const auto& c : kPresetCells) {
            if (c[0] == cell) return true;
          }
          return false;
      }
    };
    auto checksum = [](uint16_t wire) { return wire == 3509 || wire == 3510; };
    bool sawChecksum = false;
    struct Point {
      const char* name;
      std::function<bool(uint8_t, uint16_t, uint16_t)> when;
    };
    const Point points[] = {
        {"before the cells", [&](uint8_t f, uint16_t w, uint16_t) { return f == 6 && isCell(w); }},
        {"before the checksum cells", [&](uint8_t f, uint16_t w, uint16_t) { return f == 6 && checksum(w); }},
        {"after them",
         [&](uint8_t f, uint16_t w, uint16_t) {
           if (f == 6 && checksum(w)) {
             sawChecksum = true;
             return false;
           }
           return sawChecksum;
         }},
        {"before 4000 = 5", [](uint8_t f, uint16_t w, uint16_t v) { return f == 6 && w == 3999 && v == 5; }},
        {"before the trigger", [](uint8_t f, uint16_t w, uint16_t v) { return f == 6 && w == 4000 && v == 258; }},
    };
    int round = 0;
    for (int kind = 0; kind < 4; ++kind) {
      const bool ignores = kind & 1;  // a unit that stores whatever its checksum cells hold
      const bool keeps = kind & 2;    // one that keeps its commit registers 4001-4003 across a restart
      unit.IgnoreChecksum(ignores);
      for (const Point& point : points) {
        SCOPED_TRACE(std::string(point.name) + (ignores ? ", checksum not checked" : "") +
                     (keeps ? ", commit registers kept" : ""));
        ++round;
        sawChecksum = false;
        bool done = false, stored = false;
        if (writer == kPage8) {
          PageLoads();
          const uint16_t a = static_cast<uint16_t>(Cells().m_paramEdit[100] + 1);
          const uint16_t b = static_cast<uint16_t>(Cells().m_paramEdit[200] + 3);
          Cells().m_paramEdit[100] = a;
          Cells().m_paramEdit[200] = b;
          sim.RestartOutdoorBefore(point.when, keeps);
          // The person writes again after a "failed", as the page tells.
          for (int tries = 0; tries < 3 && !done; ++tries) {
            if (tries > 0) {
              PageLoads();
              Cells().m_paramEdit[100] = a;
              Cells().m_paramEdit[200] = b;
            }
            done = PageStores();
            stored = unit.StoredCell(3100) == a && unit.StoredCell(3200) == b;
            EXPECT_TRUE(!done || stored) << "written, the unit storing " << unit.StoredCell(3100) << "/" << unit.StoredCell(3200);
          }
        } else if (writer == kPage14) {
          const int percents[3] = {100, 95, 90};
          const uint16_t values[3] = {72, 68, 65};
          const int k = round % 3;
          const int method = round % 2 ? 1 : 2;
          r().m_defrostMethod = method;
          sim.RestartOutdoorBefore(point.when, keeps);
          done = FanLimit(percents[k]);
          stored = unit.StoredCell(3307) == values[k] && unit.StoredCell(3276) == method;
          EXPECT_TRUE(!done || stored) << "the hold ended, the unit storing " << unit.StoredCell(3307);
        } else {
          // The unit's cells as before a preset, with their checksum.
          for (const auto& c : kPresetCells) unit.SetStoredCell(c[0], static_cast<uint16_t>(c[1] + 1));
          const uint16_t crc = unit.CellCrc();
          unit.SetStoredCell(3510, crc & 0xFF);
          unit.SetStoredCell(3511, crc >> 8);
          unit.Restart();
          RunCycles(10);
          sim.RestartOutdoorBefore(point.when, keeps);
          done = Preset();
          stored = true;
          for (const auto& c : kPresetCells) stored = stored && unit.StoredCell(c[0]) == c[1];
          EXPECT_TRUE(!done || stored) << "the preset done, not stored";
        }
        EXPECT_FALSE(sim.OutdoorRestartPending()) << "the unit restarted";
        sim.RestartOutdoorBefore(nullptr);
        EXPECT_TRUE(done && stored) << "stored in the end";
        RunCycles(10);
      }
    }
  }
};

TEST_F(CommitRestartTest, PageEight_WrittenOnlyWithTheEditStored) { Run(kPage8); }
TEST_F(CommitRestartTest, PageFourteen_TheHoldEndsOnlyWithTheSettingStored) { Run(kPage14); }
TEST_F(CommitRestartTest, Preset_DoneOnlyWithItsCellsStored) { Run(kPreset); }

}  // namespace
