// The hand-over, in a unit's data block, by which a driver holds its writes after a gap in the unit's
// replies. What the block wants the unit to hold was computed by the engine from the unit's values before
// the gap; the unit may have restarted meanwhile (its command words back at 0). Until the engine has
// written outputs computed from a reply after the gap, the driver writes nothing to that unit but stops (a
// gear of 0, a heater off), which are safe whenever they were computed. The bus
// thread counts the replies, the engine says which count its outputs were computed at; each word is
// handed over whole.
#pragma once

#include <atomic>
#include <cstdint>

struct FreshReplies {
  std::atomic<uint32_t> count;     // bus: polls that read the unit, counted once their values are in the block
  std::atomic<uint32_t> answered;  // engine: the count at which the outputs it last wrote were computed
  uint32_t mapped;                 // engine: the count when its inputs last took the unit's values
  std::atomic<bool> spoke;         // engine: it has written outputs into the block
};

// The driver's side (bus thread only).
class FreshReplyGate {
public:
  // This poll read the unit, its values are in the block. True when a poll that read nothing came
  // before it since the last reply: what the driver believes the unit holds is then to be read again.
  bool Fresh(FreshReplies& f) {
    f.count.fetch_add(1);
    const bool returning = m_missed > 0;
    m_missed = 0;
    return returning;
  }
  // This poll read nothing. One poll lost between two replies is no gap: its write-back and the next
  // poll's go on with outputs of the reply before, as on a line that loses every other poll they must
  // to get through at all. The second in a row starts a gap, held until the engine's outputs come from
  // the first reply after it; each further gap starts its own hold.
  void Lost(const FreshReplies& f) {
    if (m_missed < kGapPolls && ++m_missed == kGapPolls) m_from = f.count.load() + 1;
  }
  // Writes may go out: the engine's outputs come from a reply after the last gap.
  bool Open(const FreshReplies& f) const { return static_cast<int32_t>(f.answered.load() - m_from) >= 0; }

  // The engine has handed over outputs computed from a reply. Before that the block's command words are
  // what the unit held before this start: the unit's to keep or drop, not the engine's to write back.
  bool EngineSpoke(const FreshReplies& f) const { return f.spoke.load(); }

private:
  static const int kGapPolls = 2;
  uint32_t m_from = 0;  // the first reply whose outputs may be written
  int m_missed = 0;     // polls that read nothing since the last reply, counted up to kGapPolls
};

// The engine's side (engine thread only): the count is taken before the values it goes with.
inline uint32_t RepliesSoFar(const FreshReplies& f) { return f.count.load(); }
inline void TookReply(FreshReplies& f, uint32_t count) { f.mapped = count; }
inline void OutputsWritten(FreshReplies& f) {
  f.answered.store(f.mapped);
  f.spoke.store(true);
}
