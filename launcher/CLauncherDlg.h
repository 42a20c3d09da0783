// The launcher's one dialog (template 102), hidden behind its tray icon. Its one-second timer drives
// everything: while the step is below 100 one step of the update from removable media, in run mode one
// tick of the supervision of the main program (started at once, restarted when its status message
// stays away for 90 s, the board rebooted after repeated restarts); every tenth tick the system's error
// boxes are closed. The main program's status message arrives as WM_STATUS_REPORT. GUI thread only.
// A tick never waits for another program (which may hang, or be stopped): a program that must go is
// asked to close by a posted WM_CLOSE, looked at again on the next tick, and ended 5 s after the first
// ask. Every countdown counts the board's seconds, so a late tick stretches none of them.
#pragma once

#include "Gui.h"
#include "Platform.h"

class CLauncherDlg : public CDialog {
public:
  enum { IDD = 102 };
  // Steps: 0 searching, 1-3 question (medium 1-3; 1 also for the self-update), 4-10 update, 100 run.
  enum { kStepSearch = 0, kStepCopy = 4, kStepConfigure = 5, kStepAnnounce = 6, kStepStartStaged = 7,
         kStepCheck = 8, kStepInstall = 9, kStepFinished = 10, kStepRun = 100 };

  explicit CLauncherDlg(CWnd* parent = nullptr);
  ~CLauncherDlg() override;

  BOOL OnInitDialog() override;
  // Enter, Esc and WM_CLOSE only hide the window; the dialog ends through "Exit" alone.
  void OnOK() override;
  void OnCancel() override;

  // State, for the tests and the screenshots.
  int Step() const { return m_step; }
  int StepCountdown() const { return m_stepCountdown; }
  int Answer() const { return m_answer; }
  bool SelfUpdate() const { return m_selfUpdate; }
  int HeartbeatCountdown() const { return m_heartbeatCountdown; }
  int RestartCount() const { return m_restartCount; }
  int Command1Count() const { return m_command1Count; }
  int ExpectedSoftware() const { return m_expectedSoftware; }
  int ExpectedTable() const { return m_expectedTable; }
  const CString& UpdateSource() const { return m_updateSource; }
  bool LibraryLoaded() const { return m_libraryLoaded; }

protected:
  // Starts a program; the tests count the starts through it.
  virtual bool Start(const CString& path);
  // Ends for good the installed main program, stopped for an update, that has not closed when asked.
  virtual void EndMainProgram();
  // Starts the staged program for its check, keeping its process; null when it did not start.
  virtual HANDLE StartWatched(const CString& path, DWORD* processId);
  // The process of a program running from the staging folder (the one started for the check first,
  // whatever the board's listing names it), 0 when none runs.
  virtual DWORD StagedProgramProcess() const;
  // Ends for good a staged program that has not closed when asked, with what it started.
  virtual void EndStagedProcess(DWORD processId);

  LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnStatusReport(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void OnBtnExit();
  void OnBtnHide();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  bool QuestionOpen() const;
  void SetButtons(const char16_t* exitText, const char16_t* hideText);
  void ShowStatus(const CString& text);
  // A step's text, unless the update's timeout text stands already.
  void ShowStepStatus(const CString& text);
  void KeepOnTop();
  // Ends an update attempt: the self-update flag and the answer go back to their start values, so the
  // next attempt neither reuses a stale staging folder nor starts without asking.
  void EndUpdateAttempt();
  // The time limit ended an accepted update before its install: the main program, stopped for it,
  // starts again at once (once the staged one has ended) instead of after supervision's countdown, and
  // the window hides.
  void GiveUpUpdate();
  // A file of the update was not copied whole: the attempt ends, and what was staged is removed.
  void AbandonCopy();
  // The staged program has ended, or never started, without a report: it can never pass its check, so
  // the attempt ends at once instead of at its time limit. What was staged stays, as at the limit.
  void FailCheck();
  // An attempt that went wrong ends at once: the timeout text stands on the window for the finishing
  // seconds, and the installation, never touched, starts again.
  void EndFailedUpdate();
  // The staged program started for the check ended, or did not start.
  bool StagedCheckProgramEnded() const;
  void ReleaseStaged();
  void ShowTimeout();
  // Steps 7-9: the staged program runs for its check.
  bool StagedCheckStep() const;
  // Outside its check a program from the staging folder is never the controller (a launcher ended
  // during an update may have left it running, or starting; the time limit ended its check): it is
  // asked to close on every tick, ended for good when it has not closed within a few seconds (it may
  // hang, perhaps without a window), and then the installed program starts.
  void EndStagedProgram();
  // Whole seconds of the board's clock since the last tick.
  int BoardSecondsOfThisTick();
  // The main program stopped for the copy has ended (its single instance is free); asked again while
  // not, ended after its asks, and let go after that in any case.
  bool StoppedProgramGone();
  // The program started for the check has ended, and no other holds the main program's name.
  bool CheckedProgramGone() const;
  void WatchdogTick(int seconds);
  void CallRebootHot();
  void RunUpdateStep();
  void SearchStep();
  void QuestionStep();

  CString m_updateSource;
  HICON m_hIcon = nullptr;
  int m_step = kStepSearch;
  int m_stepCountdown = 20;
  int m_answer = -1;
  bool m_selfUpdate = false;
  int m_hideCountdown = 1;
  uint32_t m_tickCount = 0;
  int m_expectedSoftware = 0;
  int m_expectedTable = 0;
  int m_reportedSoftware = 0;
  int m_reportedTest = 0;
  int m_reportedTable = 0;
  int m_heartbeatCountdown = 90;
  int m_command1Count = 0;
  int m_restartCount = 0;
  bool m_libraryLoaded = false;
  // A staged program ran at the last look outside its check (or the check was just given up): its
  // reports are no heartbeat, and the installed program starts once none runs.
  bool m_stagedRuns = false;
  // That program is being asked to close, since the board's tick count given.
  bool m_stagedAsking = false;
  DWORD m_stagedAskedAt = 0;
  // The main program stopped for the copy: asks sent, the first one's time, and whether it was ended.
  int m_stopAsks = 0;
  DWORD m_stopAskedAt = 0;
  bool m_stopEnded = false;
  // When the checked program was asked to close at its check.
  DWORD m_closeAskedAt = 0;
  // "Exit" came while a staged program was being ended: the launcher ends once it is gone.
  bool m_exitPending = false;
  // The board's clock at the last tick, the milliseconds since the timer started, the whole seconds
  // of them counted so far.
  DWORD m_lastTickMs = 0;
  uint64_t m_elapsedMs = 0;
  uint64_t m_secondsCounted = 0;
  // The staged program started for the check: its process (null when none, or it did not start).
  HANDLE m_staged = nullptr;
  DWORD m_stagedId = 0;
  // The check refused the staged program's versions: a later report may still pass it, and only the
  // time limit ends the attempt.
  bool m_checkRefused = false;
  HMODULE m_boardLib = nullptr;
  DWORD m_processorType = 0;
  NOTIFYICONDATAW m_trayIcon{};
};
