// The unit simulator's lossy lines, as the tests of the drivers lean on them: the polls a pattern loses,
// a write taken whose reply is lost, and the commands that set them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BusTestLine.h"
#include "UnitSimulator.h"

namespace {

using bustest::ReadFrame;
using bustest::WriteFrame;

// One poll of the outdoor board: its running values, then a write of 2001; "r" when the read was answered
// and "w" when the write was, "-" for each that was not.
std::string Poll(unitsim::UnitSimulator& sim, uint16_t value) {
  const std::vector<uint8_t> read = ReadFrame(2, 2099, 30), write = WriteFrame(2, 2000, value);
  std::string out = sim.Answer(read.data(), read.size()).empty() ? "-" : "r";
  out += sim.Answer(write.data(), write.size()).empty() ? "-" : "w";
  return out;
}

TEST(UnitSimMiss, Patterns_LoseThePollsAndRepliesTheyName) {
  struct Case {
    const char* command;
    const char* polls;  // six polls
    bool taken;         // the writes of the lost polls reached the board
  };
  const Case cases[] = {
      {"miss outdoor 2/3", "rw----rw----", false},  // the first poll after the command is the first of three
      {"miss outdoor 2/3 replies", "rw----rw----", true},
      {"miss outdoor 1/2", "rw--rw--rw--", false},
      {"miss outdoor 2 write-replies", "rwr-rwr-rwr-", true},
      {"miss outdoor 2 writes", "rwr-rwr-rwr-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    unitsim::UnitSimulator sim;
    Poll(sim, 0);  // a poll before the command: the pattern counts from the command on
    ASSERT_EQ(sim.Command(c.command).rfind("error", 0), std::string::npos);
    std::string seen;
    bool lostTaken = true;
    for (uint16_t n = 1; n <= 6; ++n) {
      const std::string poll = Poll(sim, n);
      seen += poll;
      if (poll[1] == '-') lostTaken = lostTaken && sim.Outdoor().Reg(2001) == n;
    }
    EXPECT_EQ(seen, c.polls);
    EXPECT_EQ(lostTaken, c.taken);
  }
}

TEST(UnitSimMiss, Commands_RefuseWhatNamesNoLine) {
  unitsim::UnitSimulator sim;
  for (const char* bad : {"miss outdoor 3/3", "miss outdoor /3", "miss outdoor 2/x", "miss outdoor 0/3",
                          "miss outdoor 2/3 sometimes", "miss outdoor 1001"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(sim.Command(bad).rfind("error", 0), 0u);
  }
  EXPECT_NE(sim.Command("miss indoor 2/3 replies").find("polls missed 2 of every 3 (replies)/none"), std::string::npos);
}

}  // namespace
