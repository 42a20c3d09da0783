// The hand-over, in a unit's data block, of the engine's outputs to that unit's driver. The bus thread
// counts the polls that read the unit; the engine says on which of them the outputs it last wrote were
// decided, or that it has decided nothing for the unit: before its first outputs (what the block holds
// then is what the unit held before this start, the unit's to keep or drop), and once it has lost the unit
// (its link fault: the unit may restart, and nothing the engine wanted before is its word any more).
// A driver writes the engine's outputs, stops aside, only while they were decided on the newest reading it
// had before its pass: polls lost since do not hold them back, a reading the engine has not seen does.
// Each word is handed over whole.
#pragma once

#include <atomic>
#include <cstdint>

struct FreshReplies {
  std::atomic<uint32_t> count;    // bus: polls that read the unit, counted once their values are in the block
  std::atomic<uint32_t> decided;  // engine: the count its outputs were decided at; 0: nothing decided
  uint32_t mapped;                // engine: the count when its inputs last took the unit's values
};

// The driver's side (bus thread only): this poll read the unit, its values are in the block.
inline void CountReply(FreshReplies& f) { f.count.fetch_add(1); }
// The engine's outputs are its decision on the newest reading before this poll's.
inline bool OutputsCurrent(const FreshReplies& f) {
  const uint32_t decided = f.decided.load();
  return decided != 0 && decided + 1 >= f.count.load();
}

// The engine's side (engine thread only): the count is taken before the values it goes with.
inline uint32_t RepliesSoFar(const FreshReplies& f) { return f.count.load(); }
inline void TookReply(FreshReplies& f, uint32_t count) { f.mapped = count; }
inline void OutputsWritten(FreshReplies& f) { f.decided.store(f.mapped); }
inline void OutputsWithdrawn(FreshReplies& f) { f.decided.store(0); }
