// The whole terminal with its outdoor unit unplugged from power-up: the installed program on a board clock
// four times faster than real time, the unit simulator dropping the outdoor board, the WiFi module and its
// server on the other line. The outdoor unit's link fault comes only after about 93 board seconds, and every
// decision on the units' values waits for it; the settings do not. One changed on the screen at second 10
// and one written by the server at second 20 are each in t_System0 within 2 s, and a power cut (kill -9)
// at second 50 loses neither.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CControlEngine.h"
#include "CDbAccess.h"
#include "CloudServer.h"
#include "Display.h"
#include "Gui.h"
#include "Platform.h"
#include "PtyPair.h"
#include "RawDb.h"
#include "TempRoot.h"
#include "WifiLine.h"
#include "WifiModule.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeScale = 4;
const char kDbPath[] = "ResidentFlash/Quellora/Quellora.db";
// The main screen's power button (dialog units 3,141 size 36: pixels 4..58, 211..265).
constexpr int kPowerX = 31;
constexpr int kPowerY = 238;

class SilentOutdoorUnitEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.Install());
    setenv("PANEL_DISPLAY", "headless", 1);
    // The parameter tables of an earlier start, then: switched off, a WiFi module that the server may
    // change settings through.
    g_db.Open(u"\\ResidentFlash\\Quellora\\Quellora.db", false, 2);
    {
      auto first = std::make_unique<CControlEngine>();
      first->m_paramTable.Build(first->m_systemData);
      first->InitParams(0);
    }
    g_db.Close();
    testing_support::RawDb raw(m_root / kDbPath);
    raw.Run("update t_System0 set Val='0' where ID = 0");
    raw.Run("update t_System0 set Val='1' where ID in (206, 207)");
    ASSERT_EQ(raw.Value("select Val from t_System0 where ID = 44"), "35");
  }

  void TearDown() override {
    if (m_program.hProcess) {
      TerminateProcess(m_program.hProcess, 1);
      WaitForSingleObject(m_program.hProcess, 5000);
      CloseHandle(m_program.hThread);
      CloseHandle(m_program.hProcess);
    }
    m_line.Stop();
    if (m_sim > 0) {
      kill(m_sim, SIGTERM);
      waitpid(m_sim, nullptr, 0);
    }
  }

  // The unit simulator without its outdoor board, and the WiFi module on a pty of this process; each
  // names its line in the port map, one after the other.
  bool StartPeers() {
    const std::string exe = std::string(QUELLORA_BINARY_DIR) + "/tools/unitsim/unitsim";
    std::string root = m_root.Path();
    std::string a0 = exe, a1 = "--root", a3 = "--port", a4 = "COM3", a5 = "--drop", a6 = "outdoor";
    char* argv[] = {a0.data(), a1.data(), root.data(), a3.data(), a4.data(), a5.data(), a6.data(), nullptr};
    if (posix_spawn(&m_sim, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    const bool mapped = WaitReal(20000, [&] {
      std::ifstream ports(m_root / "board/ports");
      std::string line;
      while (std::getline(ports, line)) {
        if (line.rfind("COM3 ", 0) == 0) return true;
      }
      return false;
    });
    if (!mapped || !m_wifiPty.Open() || !unitsim::WritePortMap(m_root.Path(), "COM1", m_wifiPty.SlavePath())) return false;
    m_line.Start();
    return true;
  }

  void StartProgram() {
    GetTickCount();  // this process keeps real time; the program and its board run sped up
    setenv("PANEL_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    STARTUPINFOW startup{sizeof(startup)};
    const BOOL started = CreateProcessW(u"\\ResidentFlash\\Quellora\\Quellora.exe", nullptr, nullptr, nullptr, FALSE,
                                        0, nullptr, nullptr, &startup, &m_program);
    unsetenv("PANEL_TIME_SCALE");
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitReal(20000, [] { return FindWindowW(nullptr, u"Quellora") != nullptr; }));
    m_start = Clock::now();  // the window follows the engine's start-up
  }

  static bool WaitReal(int ms, const std::function<bool()>& condition) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  double BoardSeconds() const {
    return std::chrono::duration<double>(Clock::now() - m_start).count() * kTimeScale;
  }
  void WaitUntilBoardSecond(double second) const {
    while (BoardSeconds() < second) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A value of t_System0 as committed; the read waits while the program writes.
  std::string Saved(int id) {
    testing_support::RawDb raw(m_root / kDbPath, SQLITE_OPEN_READONLY);
    sqlite3_busy_timeout(raw.Handle(), 2000);
    return raw.Value("select Val from t_System0 where ID = " + std::to_string(id));
  }
  // Board seconds from now until parameter id holds value in t_System0 (-1: not within 10).
  double SecondsUntilSaved(int id, const std::string& value) {
    const double from = BoardSeconds();
    if (!WaitReal(10000 / kTimeScale, [&] { return Saved(id) == value; })) return -1;
    return BoardSeconds() - from;
  }

  testing_support::TempRoot m_root;
  panel::HeadlessScreen m_screen;
  pid_t m_sim = 0;
  unitsim::PtyPair m_wifiPty;
  wifisim::WifiModule m_module;
  wifisim::CloudServer m_server;
  wifisim::WifiLine m_line{m_wifiPty, m_module, m_server};
  PROCESS_INFORMATION m_program{};
  Clock::time_point m_start;
};

TEST_F(SilentOutdoorUnitEndToEnd, SettingsFromTheScreenAndTheServer_SavedAtOnceAndKeptThroughAPowerCut) {
  ASSERT_TRUE(StartPeers());
  StartProgram();

  WaitUntilBoardSecond(10);
  ASSERT_TRUE(panel::TapOnBoard(kPowerX, kPowerY));  // switched off: one tap switches on
  const double switchSaved = SecondsUntilSaved(0, "1");
  EXPECT_GE(switchSaved, 0) << "the system switch never reached t_System0";
  EXPECT_LE(switchSaved, 2.0);

  WaitUntilBoardSecond(20);
  ASSERT_TRUE(WaitReal(5000, [&] {
    std::lock_guard<std::mutex> guard(m_line.Lock());
    return m_module.CurrentMode() == wifisim::WifiModule::kTransparent;
  })) << "the module's set-up never ended";
  {
    std::lock_guard<std::mutex> guard(m_line.Lock());
    m_line.ToPanel(wifisim::CloudServer::WriteValues(1, {{37, 38.0f}}), false);  // the heating set point
  }
  const double setPointSaved = SecondsUntilSaved(44, "38");
  EXPECT_GE(setPointSaved, 0) << "the server's set point never reached t_System0";
  EXPECT_LE(setPointSaved, 2.0);

  WaitUntilBoardSecond(50);
  ASSERT_LT(BoardSeconds(), 60) << "the machine was too slow for the board's clock";
  kill(static_cast<pid_t>(m_program.dwProcessId), SIGKILL);
  ASSERT_EQ(WaitForSingleObject(m_program.hProcess, 5000), WAIT_OBJECT_0);

  EXPECT_EQ(Saved(0), "1");
  EXPECT_EQ(Saved(44), "38");
  testing_support::RawDb raw(m_root / kDbPath, SQLITE_OPEN_READONLY);
  EXPECT_EQ(raw.Value("select count(*) from t_HPErr"), "0") << "no link fault yet: every decision still waited";
}

}  // namespace
