// The heat pump's unit bus as the terminal sees it: the indoor board (address 11) and the outdoor board
// (address 2) on one line, plus any further slaves a test adds, with the line faults a commissioning engineer
// meets: a unit that drops off the bus, a failed sensor, garbage on the line.
// Not thread-safe: a LineServer running on its own thread serialises access through its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ThermalModel.h"
#include "UnitBoards.h"

namespace unitsim {

class UnitSimulator {
public:
  explicit UnitSimulator(int indoorAddress = 11, int outdoorAddress = 2);

  IndoorBoard& Indoor() { return m_indoor; }
  OutdoorBoard& Outdoor() { return m_outdoor; }
  // A further slave on the line (not owned).
  void AddSlave(RtuSlave* slave) { m_extra.push_back(slave); }
  // How many requests each board keeps for a test to read (0: none, as the program that serves for weeks).
  void KeepRequests(size_t most) {
    m_indoor.KeepRequests(most);
    m_outdoor.KeepRequests(most);
  }

  // A dropped board answers nothing.
  void DropIndoor(bool dropped) { m_indoorDropped = dropped; }
  void DropOutdoor(bool dropped) { m_outdoorDropped = dropped; }
  // A board that answers late: its replies leave that many milliseconds after its request came (0: at once),
  // as on a loaded or noisy line. The line server holds them back.
  void SetIndoorLateMs(int ms) { m_indoorLateMs = ms < 0 ? 0 : ms; }
  void SetOutdoorLateMs(int ms) { m_outdoorLateMs = ms < 0 ? 0 : ms; }
  // How late the slave at that address answers.
  int LateMs(int address) const;
  // A board that misses whole polls, as on a line that loses them: from the read of its running values
  // that opens one of the terminal's polls (1200-1229 indoor, 2100-2129 outdoor) until the next such read
  // it hears nothing, neither reads nor writes; or, `repliesOnly`, it hears and obeys but its replies are
  // lost. The last `lost` polls of every `every` (every = 2: every other one; every = 3, lost = 2: one
  // answered, two lost, over and over), or with `every` 0 a random `percent` of them.
  // `writesOnly`: every read is heard and answered, and it is the writes (functions 5, 6, 15, 16) that are
  // lost, each one on its own (the last `lost` of every `every`, or a random `percent`): the board hears
  // nothing of them, or with `repliesOnly` too it takes them and only their replies are lost.
  struct PollMiss {
    int every = 0;
    int lost = 1;
    int percent = 0;
    bool repliesOnly = false;
    bool writesOnly = false;
    unsigned polls = 0;   // polls opened since set
    unsigned writes = 0;  // writes heard since set (writesOnly)
    bool missing = false;
  };
  void MissIndoorPolls(const PollMiss& miss) { m_indoorMiss = miss; }
  // The outdoor board restarts (Restart) just before it handles the first request from now on for which
  // `when` holds (function, wire address, the value written for functions 5 and 6, else 0); once.
  void RestartOutdoorBefore(std::function<bool(uint8_t function, uint16_t wire, uint16_t value)> when,
                            bool keepsCommitRegisters = false) {
    m_restartOutdoor = std::move(when);
    m_restartKeeps = keepsCommitRegisters;
  }
  bool OutdoorRestartPending() const { return static_cast<bool>(m_restartOutdoor); }
  void MissOutdoorPolls(const PollMiss& miss) { m_outdoorMiss = miss; }
  // Percentage of replies replaced by random bytes of the same length.
  void SetGarbagePercent(int percent) { m_garbage = percent < 0 ? 0 : percent > 100 ? 100 : percent; }
  // On: the indoor temperatures and the ambient come from the thermal model, which follows what the
  // terminal writes; off (the default): fixed values with a slow swing that tests can predict.
  void EnableThermal(bool on);
  ThermalModel& Model() { return m_model; }
  // Simulated seconds per second of Advance, for a terminal on a sped-up clock.
  void SetTimeScale(double scale) { m_timeScale = scale; }
  void Advance(double seconds);

  // The reply to one request frame with a good CRC, or empty when nobody answers.
  std::vector<uint8_t> Answer(const uint8_t* frame, size_t length);

  // One control command (see the program's usage text); the answer to print, or an "error: ..." text.
  std::string Command(const std::string& line);
  std::string Status() const;

private:
  RtuSlave* Find(int address);
  // Whether the board's poll is missed at this request: a read that opens a poll decides it for the whole poll
  // (with writesOnly each write decides for itself).
  bool Missed(PollMiss& miss, uint16_t pollStart, const uint8_t* frame);
  void StepModel(double seconds);

  IndoorBoard m_indoor;
  OutdoorBoard m_outdoor;
  std::vector<RtuSlave*> m_extra;
  bool m_indoorDropped = false;
  bool m_outdoorDropped = false;
  int m_garbage = 0;
  int m_indoorLateMs = 0;
  int m_outdoorLateMs = 0;
  PollMiss m_indoorMiss;
  PollMiss m_outdoorMiss;
  std::function<bool(uint8_t, uint16_t, uint16_t)> m_restartOutdoor;
  bool m_restartKeeps = false;
  ThermalModel m_model;
  bool m_thermal = false;
  double m_timeScale = 1.0;
  std::mt19937 m_random{20240611u};
  std::mt19937 m_missRandom{20260302u};  // its own, so the polls missed do not hang on the line's traffic
};

}  // namespace unitsim
