// The unit simulator's log of the requests its boards served: tests read it, but a simulator serving for
// weeks must not grow with it. Driven with a board day of the terminal's traffic: each second a poll of each
// board's running values and a write to it.
#include <gtest/gtest.h>

#include <vector>

#include "BusTestLine.h"
#include "UnitSimulator.h"

namespace {

using Request = unitsim::RtuSlave::Request;

const int kDaySeconds = 86400;

using bustest::ReadFrame;
using bustest::WriteFrame;

void Send(unitsim::UnitSimulator& sim, const std::vector<uint8_t>& frame) {
  ASSERT_FALSE(sim.Answer(frame.data(), frame.size()).empty());
}

// A board day's traffic: every second the indoor poll (1200-1229) and a pump drive write (1104 = the second of the
// day modulo 1000), the outdoor poll (2100-2129) and a gear write (2000 = the second modulo 20).
void RunBoardDay(unitsim::UnitSimulator& sim) {
  const std::vector<uint8_t> indoorPoll = ReadFrame(11, 1199, 30);
  const std::vector<uint8_t> outdoorPoll = ReadFrame(2, 2099, 30);
  for (int s = 0; s < kDaySeconds; ++s) {
    Send(sim, indoorPoll);
    Send(sim, WriteFrame(11, 1103, static_cast<uint16_t>(s % 1000)));
    Send(sim, outdoorPoll);
    Send(sim, WriteFrame(2, 1999, static_cast<uint16_t>(s % 20)));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A single-register write of that value, as the board logged it.
void ExpectWrite(const Request& r, uint16_t wire, int value) {
  EXPECT_EQ(r.function, 6);
  EXPECT_EQ(r.address, wire);
  ASSERT_EQ(r.values.size(), 1u);
  EXPECT_EQ(r.values[0], value);
}

TEST(UnitSimRequestLog, BoardDay_KeepsTheLogBoundedWithTheNewestRequestsLast) {
  unitsim::UnitSimulator sim;
  RunBoardDay(sim);
  // 86400 polls and as many writes reached each board; it keeps at most 131072 of them.
  for (const unitsim::RtuSlave* board : {static_cast<unitsim::RtuSlave*>(&sim.Indoor()),
                                         static_cast<unitsim::RtuSlave*>(&sim.Outdoor())}) {
    const std::vector<Request>& log = board->Requests();
    EXPECT_LE(log.size(), 131072u);
    EXPECT_LE(log.capacity(), 131072u) << "the storage stays within the bound too";
    EXPECT_GE(log.size(), 65536u) << "the newest half at least is there to read";
  }
  // The newest last, in the order they came: the day's last second is 86399.
  const std::vector<Request>& in = sim.Indoor().Requests();
  ASSERT_GE(in.size(), 4u);
  ExpectWrite(in[in.size() - 1], 1103, 399);
  EXPECT_EQ(in[in.size() - 2].function, 3);
  EXPECT_EQ(in[in.size() - 2].address, 1199);
  ExpectWrite(in[in.size() - 3], 1103, 398);
  const std::vector<Request>& out = sim.Outdoor().Requests();
  ASSERT_GE(out.size(), 2u);
  ExpectWrite(out[out.size() - 1], 1999, 19);
}

// The program keeps none (nobody reads it there); a test may keep fewer, or switch the log off and on.
TEST(UnitSimRequestLog, KeptAsTold_NoneAtAllOrTheNewestFew) {
  unitsim::UnitSimulator sim;
  sim.KeepRequests(0);
  RunBoardDay(sim);
  EXPECT_TRUE(sim.Indoor().Requests().empty());
  EXPECT_EQ(sim.Indoor().Requests().capacity(), 0u);
  EXPECT_TRUE(sim.Outdoor().Requests().empty());

  sim.KeepRequests(10);
  for (int s = 0; s < 7; ++s) Send(sim, WriteFrame(11, 1103, static_cast<uint16_t>(s)));
  ASSERT_EQ(sim.Indoor().Requests().size(), 7u);
  for (int s = 7; s < 25; ++s) Send(sim, WriteFrame(11, 1103, static_cast<uint16_t>(s)));
  const std::vector<Request>& log = sim.Indoor().Requests();
  ASSERT_GE(log.size(), 5u);
  ASSERT_LE(log.size(), 10u);
  for (size_t i = 0; i < log.size(); ++i) ExpectWrite(log[i], 1103, static_cast<int>(25 - log.size() + i));

  sim.KeepRequests(3);  // fewer than it holds: the newest three stay
  ASSERT_EQ(sim.Indoor().Requests().size(), 3u);
  ExpectWrite(sim.Indoor().Requests()[0], 1103, 22);
  ExpectWrite(sim.Indoor().Requests()[2], 1103, 24);
}

}  // namespace
