/*
 * Tests the main screen dialog through its periodic tick, its refresh of the shown texts and its
 * reactions to taps. Each test opens the screen through the fixture, sets fields of the shared
 * system-data record and globals such as IdleCounter, BacklightOn, AliveCounters and the engine's
 * fault table, then calls Tick and reads back texts, visibility, drawing logs or the record. Modal
 * runs use a virtual clock and a ScriptedInput whose Wait steps advance time and whose Then steps
 * act inside the dialog's loop; 5000 ms giving 10 ticks puts one tick every 500 ms. Two tests
 * start this program again as a peer with its own window, to check messages that cross processes.
 */
#include "DlgMain.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BoardLib.h"
#include "DlgValue.h"
#include "MainScreenFixture.h"
#include "PeerProgram.h"
#include "SoftClock.h"

namespace {

using MainTimer = MainScreenFixture;
using MainRefresh = MainScreenFixture;
using MainTaps = MainScreenFixture;

// ---- timer

TEST_F(MainTimer, BacklightByModeAndIdleTicks_IdleCountStopsAt1200) {
  struct Case {
    int32_t mode;
    int idleBefore;
    int light;
    int idleAfter;
  };
  // Counts are ticks of 500 ms, so 360 is 3 minutes. The light goes off once the count before the
  // tick has reached the mode's limit, and the tick adds one up to 1200. At 1200 the count stays.
  const Case cases[] = {
      {0, 1200, 1, 1200},  // always on
      {1, 0, 1, 1},        // a touch cleared the count: on
      {1, 359, 1, 360},   {1, 360, 0, 361},   // 3 minutes
      {2, 599, 1, 600},   {2, 600, 0, 601},   // 5 minutes
      {3, 1199, 1, 1200}, {3, 1200, 0, 1200},  // 10 minutes, and the count stays
      {7, 1200, 1, 1200},  // an unknown mode keeps the light on
  };
  DlgMain& main = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " idle " + std::to_string(c.idleBefore));
    GetSystemData()->m_backlightMode = c.mode;
    IdleCounter = c.idleBefore;
    // The light starts opposite to the expected value, so the tick must write it.
    BacklightOn = 1 - c.light;
    main.Tick();
    EXPECT_EQ(BacklightOn, c.light);
    EXPECT_EQ(IdleCounter, c.idleAfter);
  }
}

TEST_F(MainTimer, IdleLock_On601stIdleTick_NotInDemoMode) {
  for (int demo : {0, 1}) {
    SCOPED_TRACE("demo " + std::to_string(demo));
    DemoMode = demo;
    DlgMain& main = Open();
    CSystemData& r = *GetSystemData();
    r.m_unlockLevel = 2;
    IdleCounter = 0;
    // After 600 ticks the unlock level is untouched; the 601st drops it to 0, except in demo mode.
    for (int tick = 1; tick <= 600; ++tick) main.Tick();
    EXPECT_EQ(r.m_unlockLevel, 2);
    EXPECT_TRUE(main.ExitButton().IsWindowVisible());
    main.Tick();
    EXPECT_EQ(r.m_unlockLevel, demo ? 2 : 0);
    // The lock and the hiding of EXIT are separate steps, so one more tick is needed before the
    // button's state is checked.
    main.Tick();  // the refresh after the lock hides EXIT
    EXPECT_EQ(main.ExitButton().IsWindowVisible() != FALSE, demo != 0);
    // Destroyed each round because Open creates a new screen for each demo setting.
    main.DestroyWindow();
  }
  DemoMode = 0;
}

TEST_F(MainTimer, AliveCounters_2EveryTick_3OnlyAfterAReadingAboveTheFloor) {
  struct Case {
    const char* name;
    DWORD available;
    bool clears3;
  };
  // A reading equal to 3072000 does not clear counter 3: it must lie strictly above.
  const Case cases[] = {{"plenty", 4000000, true}, {"at the floor", 3072000, false}, {"below", 1000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel::SetAvailPhysOverride(c.available);
    DlgMain main;
    ASSERT_TRUE(main.Create(DlgMain::kTemplate));
    AliveCounters[2] = 50;
    AliveCounters[3] = 50;
    // Counter 2 is cleared on every tick, but counter 3 needs a memory reading, and none exists
    // before the first tick.
    main.Tick();  // no reading before the first tick
    EXPECT_EQ(AliveCounters[2], 0);
    EXPECT_EQ(AliveCounters[3], 50);
    AliveCounters[2] = 50;
    main.Tick();
    EXPECT_EQ(AliveCounters[2], 0);
    EXPECT_EQ(AliveCounters[3], c.clears3 ? 0 : 50);
    main.DestroyWindow();
  }
}

// On a Corvalin board the touch driver shows a cursor: the timer parks it off the screen.
TEST_F(MainTimer, CursorParkedOffTheScreenOnCorvalinBoardsOnly) {
  DlgMain& main = Open();
  for (int corvalin : {0, 1}) {
    SCOPED_TRACE(corvalin);
    g_boardIsCorvalin = corvalin;
    SetCursorPos(100, 100);
    main.Tick();
    const POINT at = panel::CursorPos();
    // On such a board the tick moves the cursor to (800, 480); elsewhere it is left where it was.
    EXPECT_EQ(at.x, corvalin ? 800 : 100);
    EXPECT_EQ(at.y, corvalin ? 480 : 100);
  }
  g_boardIsCorvalin = 0;
}

TEST_F(MainTimer, BlinkAfterAChange_ThreeBlinksThenSteady_StripOpenSteady) {
  DlgMain& main = Open();
  // A count of 6 gives six ticks that alternate hidden and shown, ending shown with the count at
  // 0. A count of 7 leaves the mode shown and the count unchanged.
  main.SetBlinkCount(6);
  const bool shown[] = {false, true, false, true, false, true, true, true};
  for (size_t i = 0; i < sizeof shown / sizeof shown[0]; ++i) {
    main.Tick();
    EXPECT_EQ(Shown(DlgMain::kMode), shown[i]) << "tick " << i + 1;
  }
  EXPECT_EQ(main.BlinkCount(), 0);
  main.SetBlinkCount(7);
  main.Tick();
  EXPECT_TRUE(Shown(DlgMain::kMode));
  EXPECT_EQ(main.BlinkCount(), 7);
}

TEST_F(MainTimer, ExitRequest_EndsTheScreen_WifiHandshakeAnswered) {
  panel::ScopedVirtualClock clock;
  CSystemData& r = *GetSystemData();
  r.m_wifiJobState = 1;
  int32_t handshake = 0;
  panel::ScriptedInput script;
  // The first 600 ms brings a tick that answers the Wi-Fi job state 1 with 2; the exit request set
  // next ends DoModal with IDOK on a later tick.
  script.Wait(600);
  script.Then([&] {
    handshake = r.m_wifiJobState;
    r.m_exitRequest = 1;
  });
  script.Wait(600);
  DlgMain main;
  EXPECT_EQ(main.DoModal(), IDOK);
  EXPECT_EQ(handshake, 2);
}

// The timer keeps running under a pop-up: the alive counters stay clear while the user edits.
TEST_F(MainTimer, RunsWhileAPopupIsOpen) {
  panel::ScopedVirtualClock clock;
  panel::SetAvailPhysOverride(4000000);
  int32_t ticksAtOpen = 0, ticksLater = 0, counter2 = -1, counter3 = -1;
  DlgMain main;
  panel::ScriptedInput script;
  script.Then([&] {
    POINT p = CentreOf(main.m_hWnd, DlgMain::kPower);
    panel::TapAt(p.x, p.y);  // a running system asks first
  });
  script.Then([&] {
    // The snapshot is taken once the question is open, so the count below covers only ticks run
    // under the pop-up.
    ticksAtOpen = main.TickCount();
    AliveCounters[2] = 40;
    AliveCounters[3] = 40;
  });
  script.Wait(5000);
  script.Then([&] {
    ticksLater = main.TickCount();
    counter2 = AliveCounters[2];
    counter3 = AliveCounters[3];
    POINT p = CentreOf(GetActiveWindow(), DlgValue::kCancel);
    panel::TapAt(p.x, p.y);
  });
  script.Then([&] { main.EndDialog(IDCANCEL); });
  main.DoModal();
  // 5000 ms of virtual time at 500 ms a tick gives 10 ticks, all while the question was open.
  EXPECT_EQ(ticksLater - ticksAtOpen, 10);
  EXPECT_EQ(counter2, 0);
  EXPECT_EQ(counter3, 0);
  EXPECT_EQ(GetSystemData()->m_systemSwitch, 1);  // cancelled
}

// The launcher's side: this test program started again as a program with a window titled
// "Brimcourt" that writes what the status message carried into the board root and ends.
const UINT kStatusMessage = 0x7E8;

LRESULT LauncherProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kStatusMessage) {
    // Writes wParam and lParam in decimal to the board root, where the test reads them after this
    // process ends.
    std::ofstream(std::string(std::getenv("PANEL_ROOT")) + "/status.txt") << w << " " << l << "\n";
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST(MainTimerPeer, LauncherWindow) {
  if (!std::getenv("QUELLORA_LAUNCHER_PEER")) GTEST_SKIP() << "the launcher of StatusMessage_ReachesTheLauncher";
  panel::UseDisplay("headless");
  WNDCLASSW wc{};
  wc.lpfnWndProc = LauncherProc;
  wc.lpszClassName = u"Launcher";
  RegisterClassW(&wc);
  CreateWindowExW(0, u"Launcher", u"Brimcourt", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetTimer(nullptr, 1, 20000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
}

TEST_F(MainTimer, StatusMessage_ReachesTheLauncherInAnotherProgram) {
  DlgMain& main = Open();
  main.Tick();  // no launcher: nothing is sent, nothing waits

  const pid_t pid = testing_support::StartPeer("MainTimerPeer.LauncherWindow", "QUELLORA_LAUNCHER_PEER=1");
  ASSERT_NE(pid, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Polls in real time, up to 15 s, for the peer's window to appear.
  while (!FindWindowW(nullptr, u"Brimcourt") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(FindWindowW(nullptr, u"Brimcourt"), nullptr);
  // With the window present, this tick sends the status message; the peer writes it out and quits.
  main.Tick();
  int status = -1;
  // A blocking wait, so status.txt is complete before it is read.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(m_root / "status.txt");
  unsigned long wParam = 0, lParam = 0;
  in >> wParam >> lParam;
  EXPECT_EQ(wParam, 205ul + (3ul << 24));
  EXPECT_EQ(lParam, 110ul);
}

// ---- refresh

TEST_F(MainRefresh, Temperatures_FailedSensorShowsDashes) {
  struct Case {
    float value;
    const char16_t* text;
  };
  // -97.9 still shows, while -98.0 and anything below show dashes.
  const Case cases[] = {{21.5f, u"21.5℃"}, {-97.9f, u"-97.9℃"}, {-98.0f, u"--"}, {-99.0f, u"--"}};
  DlgMain& main = Open();
  CSystemData& r = *GetSystemData();
  // Hot-water demand makes the hot-water value show the tank temperature, so all three fields
  // carry the same text.
  r.m_demandFlags = 0x1;
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    r.m_roomTemp = c.value;
    r.m_tankTemp = c.value;
    main.Tick();
    EXPECT_EQ(TextOf(DlgMain::kRoomTemp), CString(c.text));
    EXPECT_EQ(TextOf(DlgMain::kTankTemp), CString(c.text));
    EXPECT_EQ(TextOf(DlgMain::kHotWaterValue), CString(c.text));
  }
}

TEST_F(MainRefresh, ClockAmbientCompressorAndCircuits) {
  DlgMain& main = Open();
  CSystemData& r = *GetSystemData();
  g_clock.wYear = 2026;
  g_clock.wMonth = 12;
  g_clock.wDay = 8;
  g_clock.wHour = 9;
  g_clock.wMinute = 5;
  r.m_ambientTemp = 5.0f;
  r.m_compressorHz = 52;
  r.m_demandFlags = 0x1 | 0x2;
  r.m_tankTemp = 48.0f;
  r.m_hwTarget = 50;
  r.m_heatCtrlTemp = 35.04f;
  r.m_heatTarget = 38.9f;
  main.Tick();
  // Day and month are not padded; hour and minute are padded to two digits.
  EXPECT_EQ(TextOf(DlgMain::kClock), CString(u"8.12.2026 09:05"));
  EXPECT_EQ(TextOf(DlgMain::kAmbientTemp), CString(u"5.0℃"));
  EXPECT_EQ(TextOf(DlgMain::kCompressor), CString(u"Comp:52Hz"));
  EXPECT_EQ(TextOf(DlgMain::kHotWaterValue), CString(u"48.0℃"));
  EXPECT_EQ(TextOf(DlgMain::kHotWaterTarget), CString(u"50℃"));
  EXPECT_EQ(TextOf(DlgMain::kHeatingValue), CString(u"35.0℃"));
  // 35.04 shows as 35.0, while the target 38.9 shows as 38: targets drop their fraction rather
  // than round.
  EXPECT_EQ(TextOf(DlgMain::kHeatingTarget), CString(u"38℃"));
  for (int id : {1045, 1047, 1012, 1015, 1046, 1048, 1013, 1017}) EXPECT_TRUE(Shown(id)) << id;

  // With the outdoor unit's power out, the ambient shows dashes; cooling demand (0x4) puts the
  // cooling values into the heating fields.
  r.m_outdoorPowerOut = 1;
  r.m_demandFlags = 0x4;
  r.m_coolCtrlTemp = 12.0f;
  r.m_coolTarget = 7.0f;
  main.Tick();
  EXPECT_EQ(TextOf(DlgMain::kAmbientTemp), CString(u"--"));
  EXPECT_EQ(TextOf(DlgMain::kHeatingValue), CString(u"12.0℃"));
  EXPECT_EQ(TextOf(DlgMain::kHeatingTarget), CString(u"7℃"));
  // Without flag 0x1 the four hot-water items are hidden.
  for (int id : {1045, 1047, 1012, 1015}) EXPECT_FALSE(Shown(id)) << id;

  r.m_demandFlags = 0;
  main.Tick();
  // With no demand the heating items are hidden as well.
  for (int id : {1046, 1048, 1013, 1017}) EXPECT_FALSE(Shown(id)) << id;
}

// Before a unit's first reply the record holds only zeros for it: its readings show "--", as a failed
// sensor's do, and the other unit's show as measured.
TEST_F(MainRefresh, Readings_DashesUntilTheirUnitHasAnswered) {
  struct Case {
    const char* name;
    uint32_t answered;
    const char16_t* room;
    const char16_t* ambient;
    const char16_t* compressor;
    const char16_t* heatingValue;
  };
  const Case cases[] = {
      {"neither", 0, u"--", u"--", u"Comp:--", u"--"},
      {"indoor only", kIndoorAnswered, u"21.5℃", u"--", u"Comp:--", u"35.0℃"},
      {"outdoor only", kOutdoorAnswered, u"--", u"5.0℃", u"Comp:52Hz", u"--"},
      {"both", kIndoorAnswered | kOutdoorAnswered, u"21.5℃", u"5.0℃", u"Comp:52Hz", u"35.0℃"},
  };
  DlgMain& main = Open();
  CSystemData& r = *GetSystemData();
  r.m_demandFlags = 0x1 | 0x2;
  r.m_roomTemp = 21.5f;
  r.m_tankTemp = 48.0f;
  r.m_ambientTemp = 5.0f;
  r.m_compressorHz = 52;
  r.m_heatCtrlTemp = 35.0f;
  r.m_hwTarget = 50;
  r.m_heatTarget = 38.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the answered bits change between cases. Room, tank and heating values follow the indoor
    // unit; ambient and compressor follow the outdoor unit.
    r.m_unitsAnswered = c.answered;
    main.Tick();
    EXPECT_EQ(TextOf(DlgMain::kRoomTemp), CString(c.room));
    EXPECT_EQ(TextOf(DlgMain::kTankTemp), CString(c.answered & kIndoorAnswered ? u"48.0℃" : u"--"));
    EXPECT_EQ(TextOf(DlgMain::kHotWaterValue), CString(c.answered & kIndoorAnswered ? u"48.0℃" : u"--"));
    EXPECT_EQ(TextOf(DlgMain::kAmbientTemp), CString(c.ambient));
    EXPECT_EQ(TextOf(DlgMain::kCompressor), CString(c.compressor));
    EXPECT_EQ(TextOf(DlgMain::kHeatingValue), CString(c.heatingValue));
    // Targets are the engine's own, not readings.
    EXPECT_EQ(TextOf(DlgMain::kHotWaterTarget), CString(u"50℃"));
    EXPECT_EQ(TextOf(DlgMain::kHeatingTarget), CString(u"38℃"));
  }
}

// The two-circuit layout's room, tank and circuit temperatures are the indoor unit's too.
TEST_F(MainRefresh, TwoCircuitLayout_IndoorReadingsDashesUntilTheIndoorUnitAnswered) {
  // The dealer is set before Open, so the screen is built with the two-circuit layout.
  SetDealer(3);
  CSystemData& r = *GetSystemData();
  r.m_unitsAnswered = kOutdoorAnswered;
  r.m_demandFlags = 0x1;
  r.m_roomTemp = 21.5f;
  r.m_tankTemp = 48.0f;
  r.m_mix1Temp = 33.0f;
  r.m_mixTemp1Enabled = 1;
  r.m_mix2Temp = 30.0f;
  r.m_mixTemp2Enabled = 1;
  r.m_dualTempEnabled = 1;
  r.m_ambientTemp = 5.0f;
  DlgMain& main = Open();
  main.Tick();
  // Room, tank and both mix circuits all wait for the indoor unit, while the ambient already
  // shows.
  for (int id : {1015, 1017, 1019, 1021}) EXPECT_EQ(TextOf(id), CString(u"--")) << id;
  EXPECT_EQ(TextOf(DlgMain::kAmbientTemp), CString(u"5.0℃"));
  r.m_unitsAnswered = kIndoorAnswered | kOutdoorAnswered;
  main.Tick();
  EXPECT_EQ(TextOf(1015), CString(u"21.5℃"));
  EXPECT_EQ(TextOf(1017), CString(u"48.0℃"));
  EXPECT_EQ(TextOf(1019), CString(u"33.0℃"));
  EXPECT_EQ(TextOf(1021), CString(u"30.0℃"));
}

// The picture before the first tick: the mode button already wears the run mode's icon (never an
// unstyled face) and the circuits of the demand are shown, with nothing measured yet.
TEST_F(MainRefresh, FirstPicture_ShowsTheStateBeforeTheFirstTick) {
  CSystemData& r = *GetSystemData();
  r.m_unitsAnswered = 0;
  r.m_runMode = 1;
  r.m_demandFlags = 0x1 | 0x2;
  r.m_hwTarget = 50;
  DlgMain& main = Open();
  // Opening alone must not tick, so everything checked below comes from creation.
  EXPECT_EQ(main.TickCount(), 0);
  const CButtonLayout& mode = main.Button(DlgMain::kMode)->GetLayout();
  EXPECT_EQ(mode.drawMode, 1);
  EXPECT_EQ(mode.normalFace, 228u);  // icon 22, heating
  for (int id : {1045, 1047, 1012, 1015, 1046, 1048, 1013, 1017}) EXPECT_TRUE(Shown(id)) << id;
  EXPECT_EQ(TextOf(DlgMain::kHotWaterValue), CString(u"--"));
  EXPECT_EQ(TextOf(DlgMain::kRoomTemp), CString(u"--"));
  EXPECT_EQ(TextOf(DlgMain::kAmbientTemp), CString(u"--"));
}

// The count of running heaters stands at the right of each side icon, beside its pictogram rather than
// over it, in a colour that reads on the layout's header band, and with clear room before the next
// icon, so that it is not read as that icon's count.
TEST_F(MainRefresh, HeaterCount_BesideTheSidePictogramsInTheHeadersColour) {
  // Minimum gap, in pixels, between the right edge of the count's ink and the next icon.
  const int kClearRoom = 4;
  struct Case {
    int dealer;
    COLORREF color;
  };
  // Dealer 0's header band takes a near-black colour, dealers 3 and 9 white.
  for (const Case& c : {Case{0, RGB(0, 0, 1)}, Case{3, RGB(255, 255, 255)}, Case{9, RGB(255, 255, 255)}}) {
    SCOPED_TRACE(c.dealer);
    SetDealer(c.dealer);
    CSystemData& r = *GetSystemData();
    r.m_demandFlags = 0x1 | 0x8 | 0x10;  // hot water with its heater's icon, the heating heater's icon
    r.m_hwHeaterDemand = r.m_indoorOut1110 = 1;
    r.m_heatHeaterDemand = r.m_heatHeaterDemand2 = r.m_indoorOut1111 = 1;
    r.m_standbyState = 1;  // the icon after the heating side's
    DlgMain& main = Open();
    main.Tick();
    // The log is cleared after the tick so that only the forced redraw is recorded; RDW_UPDATENOW
    // paints before RedrawWindow returns.
    panel::ClearDrawLog();
    RedrawWindow(main.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<panel::DrawnText> texts = panel::DrawLog();
    const std::vector<panel::DrawnPicture> faces = panel::PictureLog();
    auto faceOf = [&](int id) -> const panel::DrawnPicture* {
      for (const panel::DrawnPicture& f : faces) {
        if (f.window == main.GetDlgItem(id)->m_hWnd) return &f;
      }
      return nullptr;
    };
    struct Count {
      int icon;
      const char16_t* text;
      int next;
    };
    for (const Count& n : {Count{DlgMain::kHotWaterSideIcon, u"1", DlgMain::kHeatingSideIcon},
                           Count{DlgMain::kHeatingSideIcon, u"2", DlgMain::kStandbyIcon}}) {
      SCOPED_TRACE(n.icon);
      const HWND icon = main.GetDlgItem(n.icon)->m_hWnd;
      const panel::DrawnText* drawn = nullptr;
      for (const panel::DrawnText& t : texts) {
        if (t.window == icon && t.text == CString(n.text)) drawn = &t;
      }
      const panel::DrawnPicture* face = faceOf(n.icon);
      const panel::DrawnPicture* next = faceOf(n.next);
      ASSERT_NE(drawn, nullptr);
      ASSERT_NE(face, nullptr);
      ASSERT_NE(next, nullptr);
      EXPECT_NE(drawn->format & DT_RIGHT, 0u);
      EXPECT_EQ(drawn->color, c.color);
      // The count's ink must start at or right of the pictogram's right edge.
      EXPECT_GE(drawn->ink.left, face->rect.right) << "the count lies over the pictogram";
      EXPECT_GE(next->rect.left - drawn->ink.right, kClearRoom) << "the count stands against the next icon";
    }
    main.DestroyWindow();
  }
}

// Three active faults and one silent one: every 4th tick the next active one, in table order.
TEST_F(MainRefresh, FaultTicker_RotatesThroughActiveFaults_HiddenWithNone) {
  {
    // The lock is held while the table the engine also reads is written.
    FaultTableLock guard(g_engine);
    for (int i : {3, 7, 12, 20}) {
      g_engine.m_faultTable[i].m_state = FaultEntry::kActive;
      g_engine.m_faultTable[i].m_code.Format(u"E%02d", i);
      g_engine.m_faultTable[i].m_text = u"fault";
    }
    g_engine.m_faultTable[7].m_silent = 1;
    // Entry 5 is not active and entry 7 is silent, so the rotation runs 3, 12, 20 and back to 3.
    g_engine.m_faultTable[5].m_state = 9;  // still counting
  }
  DlgMain& main = Open();
  std::vector<CString> seen;
  for (int tick = 1; tick <= 16; ++tick) {
    main.Tick();
    // Sampled every 4th tick, since the ticker moves on once per 4 ticks.
    if (tick % 4 == 0) seen.push_back(TextOf(DlgMain::kFaultTicker));
  }
  const std::vector<CString> expected = {u"E03 fault", u"E12 fault", u"E20 fault", u"E03 fault"};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(Shown(DlgMain::kFaultTicker));
  {
    FaultTableLock guard(g_engine);
    // With every entry cleared the ticker must hide within the next 4 ticks.
    for (FaultEntry& e : g_engine.m_faultTable) e.m_state = 0;
  }
  for (int tick = 0; tick < 4; ++tick) main.Tick();
  EXPECT_FALSE(Shown(DlgMain::kFaultTicker));
}

TEST_F(MainRefresh, UnitPictureByDealer_UnlistedHidden) {
  struct Case {
    int dealer;
    bool shown;
  };
  for (const Case& c : {Case{0, true}, Case{14, true}, Case{7, false}, Case{3, false}}) {
    SCOPED_TRACE(c.dealer);
    SetDealer(c.dealer);
    DlgMain& main = Open();
    EXPECT_EQ(Shown(DlgMain::kUnitPicture), c.shown);
    main.DestroyWindow();
  }
}

// Dealer 13 writes the outdoor, room and tank temperatures into its unit picture: each at its place,
// above the picture, which would otherwise paint over it, and under the pages that open over the screen.
TEST_F(MainRefresh, DealerThirteen_TemperaturesAtTheirPlacesAboveTheUnitPicture) {
  SetDealer(13);
  DlgMain& main = Open();
  const struct {
    int id;
    POINT place;
  } values[] = {{DlgMain::kAmbientTemp, {60, 150}}, {DlgMain::kRoomTemp, {200, 115}}, {DlgMain::kTankTemp, {310, 150}}};
  for (const auto& v : values) {
    SCOPED_TRACE(v.id);
    RECT r{};
    GetWindowRect(GetDlgItem(main.m_hWnd, v.id), &r);
    EXPECT_EQ(r.left, v.place.x);
    EXPECT_EQ(r.top, v.place.y);
    EXPECT_TRUE(Shown(v.id));
    // Going down the screen's children from the top: the menu page, then the value, then the picture.
    std::vector<HWND> order;
    // GW_CHILD and then GW_HWNDNEXT walk the children from top to bottom, so a lower index lies
    // above.
    for (HWND c = GetWindow(main.m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) order.push_back(c);
    auto at = [&](HWND w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(main.Menu().m_hWnd), at(GetDlgItem(main.m_hWnd, v.id)));
    EXPECT_LT(at(GetDlgItem(main.m_hWnd, v.id)), at(GetDlgItem(main.m_hWnd, DlgMain::kUnitPicture)));
  }
}

// ---- taps

TEST(MainRanges, HeatingAndCoolingLimits) {
  struct Case {
    const char* name;
    bool heating;
    int32_t limit, systemMin, systemMax;  // heating minimum or cooling maximum
    int32_t min, max;
  };
  // As the cases expect, heating takes min = max(limit, systemMin) and max = max(systemMax, min):
  // 30, 20, 28 gives 30..30. Cooling takes max = min(limit, systemMax) and min = min(systemMin,
  // max): 18, 18, 25 gives 18..18.
  const Case cases[] = {
      {"heating: system range above the minimum", true, 20, 25, 55, 25, 55},
      {"heating: minimum above the system minimum", true, 30, 25, 55, 30, 55},
      {"heating: system maximum below the minimum", true, 30, 20, 28, 30, 30},
      {"cooling: system range below the maximum", false, 25, 7, 20, 7, 20},
      {"cooling: maximum below the system maximum", false, 18, 7, 25, 7, 18},
      {"cooling: system minimum at the maximum", false, 18, 18, 25, 18, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRange r = c.heating ? HeatingRange(c.limit, c.systemMin, c.systemMax)
                           : CoolingRange(c.limit, c.systemMin, c.systemMax);
    EXPECT_EQ(r.min, c.min);
    EXPECT_EQ(r.max, c.max);
  }
}

TEST(MainRanges, CurveBandPoint) {
  const int32_t points[5] = {-15, -5, 0, 5, 15};
  struct Case {
    float ambient, threshold;
    int point;  // 0-based
  };
  // Above the last point gives 4 and at or below the first gives 0. Inside (p[i-1], p[i]] the
  // upper index i is taken only when ambient lies above the threshold: 15.0 with threshold 0 gives
  // 4, with threshold 15 gives 3.
  const Case cases[] = {
      {20.0f, 0.0f, 4},   {15.1f, 0.0f, 4},   // above the last point
      {15.0f, 0.0f, 4},   {15.0f, 15.0f, 3},  // in (5, 15]: upper above the threshold, else lower
      {-4.0f, -10.0f, 2}, {-4.0f, -4.0f, 1},  // in (-5, 0]
      {-15.0f, -20.0f, 0}, {-30.0f, 0.0f, 0},  // at or below the first point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ambient) + " / " + std::to_string(c.threshold));
    EXPECT_EQ(CurveBandPoint(points, 5, c.ambient, c.threshold), c.point);
  }
}

// A tap on a set point opens the editor with its title and limits; a long hold on "+" or "-" finds
// the limit, and the field changes only on OK.
TEST_F(MainTaps, SetPointOpensTheEditor_WritesOnlyOnOk) {
  panel::ScopedVirtualClock clock;
  CSystemData& r = *GetSystemData();
  struct Case {
    const char* name;
    int dealer;
    uint16_t demand;
    int label;
    int32_t* field;
    int32_t start;
    int button;  // held: kPlus or kMinus; 0 = Cancel without a change
    const char16_t* caption;
    int32_t expected;
  };
  const Case cases[] = {
      {"tank, dealer 0: hot water 25..75", 0, 0, DlgMain::kTankTemp, &r.m_hotWaterSetTemp, 50, DlgValue::kPlus,
       u"Hot water:50℃", 75},
      {"tank, cancelled", 0, 0, DlgMain::kTankTemp, &r.m_hotWaterSetTemp, 50, 0, u"Hot water:50℃", 50},
      {"room, dealer 0: quick correction -3..3", 0, 0, DlgMain::kRoomTemp, &r.m_curve1QuickAdjust, 0,
       DlgValue::kMinus, u"Curve 1:0℃", -3},
      {"heating value: heating range 1", 0, 0x2, DlgMain::kHeatingValue, &r.m_heatSetTemp, 40, DlgValue::kPlus,
       u"Heat set:40℃", 55},
      {"heating target in cooling: cooling range 1", 0, 0x4, DlgMain::kHeatingTarget, &r.m_coolSetTemp, 22,
       DlgValue::kMinus, u"Cool set:22℃", 20},
      {"hot-water target, dealer 9: hot water", 9, 0x1, DlgMain::kHotWaterTarget, &r.m_hotWaterSetTemp, 48,
       DlgValue::kMinus, u"Hot water:48℃", 25},
      {"dealer 3, circuit 1 heating curve off: heating range 1", 3, 0x2, DlgMain::kCircuit1, &r.m_heatSetTemp, 40,
       DlgValue::kMinus, u"Heat set:40℃", 25},
      {"dealer 3, circuit 1 heating curve, ambient 2: point 3", 3, 0x2, DlgMain::kCircuit1, &r.m_curveWater[2], 40,
       DlgValue::kPlus, u"Heat point 3:40℃", 55},
      {"dealer 3, circuit 1 cooling curve, ambient 2: point 1", 3, 0x4, DlgMain::kCircuit1, &r.m_coolCurveWater[0],
       12, DlgValue::kMinus, u"Cool point 1:12℃", 5},
      {"dealer 15, circuit 2 dual cooling curve: point 1", 15, 0x4, DlgMain::kCircuit2, &r.m_dualCoolCurveWater[0],
       12, DlgValue::kPlus, u"Dual cool point 1:12℃", 25},
      {"dealer 3, tank label with hot water: hot water", 3, 0x1, DlgMain::kHeatingTarget, &r.m_hotWaterSetTemp, 48,
       DlgValue::kPlus, u"Hot water:48℃", 75},
      {"dealer 3, room label, correction on, cooling: cool room", 3, 0x4, DlgMain::kHotWaterTarget,
       &r.m_coolRoomSetTemp, 26, DlgValue::kPlus, u"Cool room:26℃", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDealer(c.dealer);
    r.m_demandFlags = c.demand;
    r.m_heatSetMin = 25;
    r.m_system1MinSetTemp = 20;
    r.m_system1MaxSetTemp = 55;
    r.m_system2MinSetTemp = 20;
    r.m_system2MaxSetTemp = 50;
    r.m_coolSetMax = 25;
    r.m_coolSetMin = 5;
    // The heating curve is on only for the curve-point case, so the "curve off" case edits the
    // plain heating set point.
    r.m_curveEnabled = c.field == &r.m_curveWater[2];
    r.m_coolCurveEnabled = 1;
    r.m_dualTempEnabled = 1;
    r.m_dualCoolCurveEnabled = 1;
    r.m_curveCorrectionEnabled = 1;
    for (int i = 0; i < 5; ++i) r.m_curveAmbient[i] = -15 + 7 * i;  // -15 -8 -1 6 13
    for (int i = 0; i < 3; ++i) r.m_coolCurveAmbient[i] = 20 + 10 * i;  // 20 30 40
    // With threshold 30, ambient 2.0 lies in (-1, 6] and not above it, so the lower index 2 is
    // chosen: "Heat point 3", m_curveWater[2]. Ambient 25 in (20, 30] gives cooling index 0, "Cool
    // point 1".
    r.m_ambientTempA = c.demand == 0x4 ? 25.0f : 2.0f;
    r.m_ambientThreshold = 30.0f;
    *c.field = c.start;
    const int32_t before = *c.field;
    CString caption;
    int32_t during = 0;
    DlgMain main;
    panel::ScriptedInput script;
    script.Wait(600);  // one refresh shows the state's labels
    script.Then([&] {
      POINT p = CentreOf(main.m_hWnd, c.label);
      panel::TapAt(p.x, p.y);
    });
    script.Then([&] {
      HWND editor = GetActiveWindow();
      WCHAR text[64] = {};
      GetDlgItemTextW(editor, DlgValue::kTitle, text, 64);
      caption = text;
      if (c.button) {
        POINT p = CentreOf(editor, c.button);
        // The press is held through the next 10 s wait, long enough for repeats to reach the
        // limit: 50 becomes 75 in hot water's 25..75.
        panel::PressAt(p.x, p.y);
      }
    });
    script.Wait(10000);
    script.Then([&] {
      HWND editor = GetActiveWindow();
      // Read while the editor is still open, before OK, to show the field is untouched until then.
      during = *c.field;
      POINT p = CentreOf(editor, c.button ? c.button : DlgValue::kCancel);
      panel::ReleaseAt(p.x, p.y);
      if (c.button) {
        p = CentreOf(editor, DlgValue::kOk);
        panel::TapAt(p.x, p.y);
      }
    });
    // Ends the screen itself, since nothing in the cases closes it.
    script.Then([&] { main.EndDialog(IDCANCEL); });
    main.DoModal();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption.ToUtf8(), CString(c.caption).ToUtf8());
    EXPECT_EQ(during, before);  // nothing written while the editor is open
    EXPECT_EQ(*c.field, c.expected);
  }
}

TEST_F(MainTaps, Power_RunningSystemAsksFirst_StoppedSystemSwitchesOnAtOnce) {
  panel::ScopedVirtualClock clock;
  CSystemData& r = *GetSystemData();
  struct Case {
    const char* name;
    int32_t switchBefore;
    int answer;  // the question's button; 0: no question expected
    int32_t switchAfter;
    int32_t boostAfter;
    int32_t blink;
  };
  // Turning off with OK also clears the hot-water boost and sets a blink count of 6. Cancel
  // changes nothing and leaves the count at 0. A stopped system switches on without a question and
  // keeps the boost.
  const Case cases[] = {
      {"on, OK: off", 1, DlgValue::kOk, 0, 0, 6},
      {"on, Cancel: stays", 1, DlgValue::kCancel, 1, 1, 0},
      {"off: on at once", 0, 0, 1, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.m_systemSwitch = c.switchBefore;
    r.m_hwBoost = 1;
    bool asked = false;
    CString question;
    int32_t blink = -1;
    int checked = -1;
    DlgMain main;
    panel::ScriptedInput script;
    script.Then([&] {
      POINT p = CentreOf(main.m_hWnd, DlgMain::kPower);
      panel::TapAt(p.x, p.y);
    });
    script.Then([&] {
      HWND top = GetActiveWindow();
      // Item 1052 carries the question's text; its presence shows whether the question opened.
      asked = top && GetDlgItem(top, 1052) != nullptr;
      if (!asked) return;
      WCHAR text[64] = {};
      GetDlgItemTextW(top, 1052, text, 64);
      question = text;
      POINT p = CentreOf(top, c.answer);
      panel::TapAt(p.x, p.y);
    });
    script.Then([&] {
      blink = main.BlinkCount();
      checked = main.Button(DlgMain::kPower)->GetCheck();
      main.EndDialog(IDCANCEL);
    });
    main.DoModal();
    EXPECT_EQ(asked, c.answer != 0);
    if (c.answer) {
      EXPECT_EQ(question, CString(u"Switch the system off?"));
    }
    EXPECT_EQ(r.m_systemSwitch, c.switchAfter);
    EXPECT_EQ(r.m_hwBoost, c.boostAfter);
    EXPECT_EQ(blink, c.blink);
    // The power button's check follows the switch after each case.
    EXPECT_EQ(checked, c.switchAfter);
  }
}

}  // namespace
