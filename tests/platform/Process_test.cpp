/*
 * Tests the layer that runs the board's programs on Linux through the Windows process calls.
 * CreateProcessW maps a backslash path under the temporary board root to a file there, runs it
 * with the root and time settings in its environment, and returns process and thread handles.
 * Those handles, or a second one from OpenProcess, then serve waits, exit codes, termination,
 * descendant clean-up and module paths. Each test installs small shell scripts or a copied binary
 * under a fresh TempRoot and closes every handle it gets, since a closed handle must fail with
 * ERROR_INVALID_HANDLE.
 */
#include "Process.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "Clock.h"
#include "Handles.h"
#include "Paths.h"
#include "ScopedEnv.h"
#include "TempRoot.h"
#include "Thread.h"

namespace {

using testing_support::TempRoot;
namespace fs = std::filesystem;

// A program of the board: a shell script installed under its CE name.
void Install(const TempRoot& root, const std::string& relative, const std::string& script, fs::perms mode) {
  // The mode is set after writing so that it, and not the write's default, decides whether the
  // file may run; the 0644 file below must fail with ERROR_ACCESS_DENIED.
  root.Write(relative, script);
  fs::permissions(root / relative, mode);
}

// The read's result is ignored, so the polling loops below take an empty string to mean the file
// is not written yet.
std::string Contents(const TempRoot& root, const std::string& relative) {
  std::string text;
  panel::ReadTextFile(root / relative, text);
  return text;
}

// Sets an environment variable for the test's lifetime.
using testing_support::ScopedEnv;

TEST(Process, StartedProgram_LivesOnTheSameBoardAndTime) {
  TempRoot root;
  Install(root, "ResidentFlash/Quellora/Quellora.exe",
          "#!/bin/sh\n"
          "printf '%s|%s|%s|%s' \"$PANEL_ROOT\" \"$PANEL_TIME_SCALE\" \"$PANEL_TIME_BASE\" \"$*\" > \"$PANEL_ROOT/seen\"\n"
          "exit 3\n",
          fs::perms(0755));
  GetTickCount();  // the production clock is set up before the scale appears, so this process keeps real time
  ScopedEnv scale("PANEL_TIME_SCALE", "4");
  ScopedEnv base("PANEL_TIME_BASE", "1000,2000");
  struct Case {
    const char* name;
    const char16_t* application;
    const char16_t* commandLine;
    std::string arguments;
  };
  // The expected text is the script's "$*", which joins the arguments with single spaces: the
  // quoted "two words" arrives as one argument but prints as "-a two words". In the last case the
  // quoted first token is taken as the program, so only "x" remains.
  const Case cases[] = {
      {"application, no command line", u"\\ResidentFlash\\Quellora\\Quellora.exe", nullptr, ""},
      {"command line holds only the arguments", u"\\ResidentFlash\\Quellora\\Quellora.exe", u"-a \"two words\"",
       "-a two words"},
      {"program taken from the command line", nullptr, u"\"\\ResidentFlash\\Quellora\\Quellora.exe\" x", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // CreateProcessW takes a writable command line, so a literal is copied into a string and
    // passed as &line[0]; nullptr stays nullptr.
    std::u16string line = c.commandLine ? c.commandLine : u"";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(c.application, c.commandLine ? &line[0] : nullptr, nullptr, nullptr, FALSE,
                               CREATE_NEW_CONSOLE, nullptr, nullptr, nullptr, &info));
    EXPECT_NE(info.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    // A zero timeout is enough here: the process wait has already returned, and the thread handle
    // must be signalled by then too.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 3u);
    // The child must see this test's root as PANEL_ROOT and the scale and base set above, so that
    // it shares the board and the time.
    EXPECT_EQ(Contents(root, "seen"), root.Path() + "|4|1000,2000|" + c.arguments);
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
  }
}

TEST(Process, StartedProgram_InheritsOnlyTheStandardStreams) {
  TempRoot root;
  // The script gets a descriptor number as $1 and exits 1 if its own /proc entry lists that
  // descriptor as open.
  Install(root, "child.exe", "#!/bin/sh\n[ -e /proc/$$/fd/$1 ] && exit 1\nexit 0\n", fs::perms(0755));
  // A descriptor opened without close-on-exec, as a library might leave one.
  std::FILE* held = std::fopen((root / "held").c_str(), "w");
  ASSERT_NE(held, nullptr);
  std::u16string fd = FromUtf8(std::to_string(fileno(held)));
  PROCESS_INFORMATION info{};
  // Exit code 0 shows the descriptor held open by this process did not reach the child.
  ASSERT_TRUE(CreateProcessW(u"\\child.exe", &fd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // Closed only after the child ended, so the descriptor stayed open for the whole run.
  std::fclose(held);
}

TEST(Process, BadPrograms_FailWithTheirError) {
  TempRoot root;
  Install(root, "ResidentFlash/plain.txt", "just text\n", fs::perms(0644));
  Install(root, "ResidentFlash/garbage.exe", "\x7f\x01\x02 not a program", fs::perms(0755));
  struct Case {
    const char* name;
    const char16_t* application;
    DWORD error;
  };
  // "\..\bin\sh" climbs out of the root; it must fail as a missing path even though /bin/sh
  // exists. The executable garbage file must fail on its format, not on its mode.
  const Case cases[] = {
      {"missing file", u"\\ResidentFlash\\Quellora.exe", ERROR_FILE_NOT_FOUND},
      {"missing folder", u"\\ResidentFlash\\ABackup\\Quellora.exe", ERROR_PATH_NOT_FOUND},
      {"outside the root", u"\\..\\bin\\sh", ERROR_PATH_NOT_FOUND},
      {"not runnable", u"\\ResidentFlash\\plain.txt", ERROR_ACCESS_DENIED},
      {"not a program", u"\\ResidentFlash\\garbage.exe", ERROR_BAD_EXE_FORMAT},
      {"no name at all", nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(CreateProcessW(c.application, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), c.error);
    // On failure no process handle is handed out.
    EXPECT_EQ(info.hProcess, nullptr);
  }
}

TEST(Process, RunningProgram_EndsByTerminateOrSignalWithItsCode) {
  TempRoot root;
  // exec makes sleep the started process itself; the crasher sends SIGTERM to its own shell.
  Install(root, "sleeper.exe", "#!/bin/sh\nexec sleep 30\n", fs::perms(0755));
  Install(root, "crasher.exe", "#!/bin/sh\nkill -TERM $$\nsleep 30\n", fs::perms(0755));
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(u"\\sleeper.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // Through the handle CreateProcessW returned, the code given here becomes the exit code
  // unchanged.
  EXPECT_TRUE(TerminateProcess(info.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 1));  // already ended: nothing to do, the code stays
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  ASSERT_TRUE(CreateProcessW(u"\\crasher.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  // The thread handle is signalled when the process ends, so it can stand in for the process wait.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // A process ended by a signal reports 128 plus the signal number: SIGTERM is 15, giving 143.
  EXPECT_EQ(code, 128u + 15u);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // The handle value is checked after closing: it must no longer be accepted.
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Ended, or only a zombie left for a parent to reap.
bool Gone(pid_t pid) {
  // Signal 0 sends nothing and only checks that the id can be signalled; failure is taken as gone.
  if (kill(pid, 0) != 0) return true;
  std::string stat;
  panel::ReadTextFile("/proc/" + std::to_string(pid) + "/stat", stat);
  // The stat line reads "pid (name) state ...", and a name may hold ')' or spaces, so the last ')'
  // is searched. For "123 (sh) Z 1", ')' is at index 7 and the state letter 'Z' at index 9.
  const size_t close = stat.rfind(')');
  // An unreadable stat leaves an empty string, so rfind gives npos and the process counts as not
  // gone; the callers poll again.
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

TEST(Process, ScriptThatStartsProgramsWithoutExec_EndsWithAllItStarted) {
  struct Case {
    const char* name;
    bool opened;  // ended through OpenProcess, as a program ends one it did not start
  };
  for (const Case c : {Case{"started handle", false}, Case{"opened handle", true}}) {
    SCOPED_TRACE(c.name);
    TempRoot root;
    // A child that starts a grandchild, neither with exec; their numbers written once both run.
    Install(root, "family.exe",
            "#!/bin/sh\nsh -c 'sleep 300 & echo $! > \"$PANEL_ROOT/grandchild\"; wait' &\n"
            "echo $! > \"$PANEL_ROOT/child\"\nwait\n",
            fs::perms(0755));
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"\\family.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls for up to 30 s; if a file never fills, atoi of the empty string gives 0 and the
    // ASSERT_GT checks below fail.
    while ((Contents(root, "child").empty() || Contents(root, "grandchild").empty()) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const pid_t child = static_cast<pid_t>(std::atoi(Contents(root, "child").c_str()));
    const pid_t grandchild = static_cast<pid_t>(std::atoi(Contents(root, "grandchild").c_str()));
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    // OpenProcess with no access bits gives a second handle to the same process by its id.
    HANDLE opened = c.opened ? OpenProcess(0, FALSE, info.dwProcessId) : nullptr;
    // Ending only the started shell would leave the child and the sleep running; the call must
    // reach both.
    EXPECT_TRUE(panel::TerminateProcessAndDescendants(c.opened ? opened : info.hProcess, 1));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Descendants may end after the started process; a zombie counts as gone because reaping it is
    // its own parent's task.
    while (!(Gone(child) && Gone(grandchild)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Gone(child));
    EXPECT_TRUE(Gone(grandchild));
    // Kills leftovers so a failed case does not leave a 300 s sleep behind.
    if (!Gone(grandchild)) kill(grandchild, SIGKILL);
    if (!Gone(child)) kill(child, SIGKILL);
    if (opened) CloseHandle(opened);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
}

TEST(Process, ClosedHandles_EndedProgramLeavesNoZombie) {
  TempRoot root;
  Install(root, "quick.exe", "#!/bin/sh\nexit 0\n", fs::perms(0755));
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(u"\\quick.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  CloseHandle(info.hProcess);  // as the launcher does: it never waits
  CloseHandle(info.hThread);
  // A zombie keeps its /proc entry until reaped; poll in real time, bounded.
  std::string proc = "/proc/" + std::to_string(info.dwProcessId);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // A /proc entry that outlives the bound means a zombie nobody reaped after both handles were
  // closed.
  while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(fs::exists(proc));
}

TEST(Process, OpenedProgram_NamesItsFile_AndIsEndedThroughIt) {
  TempRoot root;
  fs::create_directories(root / "ResidentFlash/ABackup");
  // A real binary rather than a script, so the started process is the program itself.
  fs::copy_file("/bin/sleep", root / "ResidentFlash/ABackup/Quellora.exe");
  PROCESS_INFORMATION info{};
  WCHAR args[] = u"30";
  ASSERT_TRUE(CreateProcessW(u"\\ResidentFlash\\ABackup\\Quellora.exe", args, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &info));
  HANDLE opened = OpenProcess(0, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr);
  WCHAR path[MAX_PATH] = {};
  // The count is the path's length without its terminator: 14 + 8 + 13 characters for its three
  // parts, 35.
  EXPECT_EQ(GetModuleFileNameW(opened, path, MAX_PATH), 35u);
  EXPECT_EQ(CString(path), u"\\ResidentFlash\\ABackup\\Quellora.exe");
  // The handle CreateProcessW gave names it as well.
  path[0] = 0;
  GetModuleFileNameW(info.hProcess, path, MAX_PATH);
  EXPECT_EQ(CString(path), u"\\ResidentFlash\\ABackup\\Quellora.exe");

  // Ended through the opened handle, as a program ends one it did not start.
  EXPECT_TRUE(TerminateProcess(opened, 1));
  ASSERT_EQ(WaitForSingleObject(info.hProcess, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // Ended through the opened handle, the process reports 128 + 9, a SIGKILL, unlike the exact code
  // earlier in the file that passed through the started handle.
  EXPECT_EQ(code, 128u + 9u);
  // An ended process no longer names a file through the opened handle, though TerminateProcess on
  // it still succeeds.
  EXPECT_EQ(GetModuleFileNameW(opened, path, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(TerminateProcess(opened, 1));  // already ended: nothing to do
  EXPECT_TRUE(CloseHandle(opened));
  // Once the process ended and was waited for, its id can no longer be opened.
  EXPECT_EQ(OpenProcess(0, FALSE, info.dwProcessId), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);

  // This program itself, by its own id: the path it reports for itself.
  panel::SetModulePath(u"\\ResidentFlash\\Quellora\\Quellora.exe");
  HANDLE self = OpenProcess(0, FALSE, static_cast<DWORD>(getpid()));
  GetModuleFileNameW(self, path, MAX_PATH);
  EXPECT_EQ(CString(path), u"\\ResidentFlash\\Quellora\\Quellora.exe");
  CloseHandle(self);
  panel::SetModulePath(u"");
}

TEST(Process, ModulePath_MapsTheExecutableIntoTheRoot) {
  TempRoot root;
  struct Case {
    const char* name;
    std::string linuxPath;
    const char16_t* cePath;
  };
  // Inside the root the path below it is kept, with '/' turned into '\'. Outside any root the file
  // name goes into the installation folder: "Quellora" gains ".exe", while "Brimcourt.EXE" keeps
  // its name and case.
  const Case cases[] = {
      {"installed program", root / "ResidentFlash/Quellora/Quellora.exe", u"\\ResidentFlash\\Quellora\\Quellora.exe"},
      {"launcher in the start-up folder", root / "ResidentFlash/StartUp/Brimcourt.exe",
       u"\\ResidentFlash\\StartUp\\Brimcourt.exe"},
      {"build tree", "/work/build/hmi/Quellora", u"\\ResidentFlash\\Quellora\\Quellora.exe"},
      {"build tree, with extension", "/work/build/launcher/Brimcourt.EXE", u"\\ResidentFlash\\Quellora\\Brimcourt.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(panel::ModulePathFor(c.linuxPath), c.cePath);
  }
}

TEST(Process, GetModuleFileName_CopiesBoundedIntoTheBuffer) {
  // This test program lives outside any root: it reports itself in the installation folder.
  WCHAR buffer[256];
  // A null module means this program; being outside any root, it is reported under the
  // installation folder with ".exe" added.
  DWORD n = GetModuleFileNameW(nullptr, buffer, 256);
  EXPECT_EQ(CString(buffer), u"\\ResidentFlash\\Quellora\\platform_tests.exe");
  // The result is the copied length, without the terminator.
  EXPECT_EQ(n, static_cast<DWORD>(WStrLen(buffer)));

  panel::SetModulePath(u"\\ResidentFlash\\Quellora\\Quellora.exe");
  struct Case {
    const char* name;
    DWORD size;
    DWORD result;
    DWORD error;
    const char16_t* text;
  };
  // The path is 36 characters. Size 37 holds it and its terminator. Size 36 copies 35 characters
  // plus a terminator and still returns 36, with ERROR_INSUFFICIENT_BUFFER. Size 10 keeps 9
  // characters, "\Resident".
  const Case cases[] = {
      {"room to spare", 256, 36, ERROR_SUCCESS, u"\\ResidentFlash\\Quellora\\Quellora.exe"},
      {"exactly the terminator's room", 37, 36, ERROR_SUCCESS, u"\\ResidentFlash\\Quellora\\Quellora.exe"},
      {"one short", 36, 36, ERROR_INSUFFICIENT_BUFFER, u"\\ResidentFlash\\Quellora\\Quellora.ex"},
      {"tiny", 10, 10, ERROR_INSUFFICIENT_BUFFER, u"\\Resident"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WCHAR guarded[300];
    // Guard characters around the window: the four before it and the one just past it must stay
    // '#'.
    std::fill(std::begin(guarded), std::end(guarded), u'#');
    EXPECT_EQ(GetModuleFileNameW(nullptr, guarded + 4, c.size), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(CString(guarded + 4), c.text);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(guarded[i], u'#');
    // Index 4 + size is the first element past the buffer handed to the call.
    EXPECT_EQ(guarded[4 + c.size], u'#');
  }
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A handle value that names no module of this program is refused with ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1000), buffer, 256), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  panel::SetModulePath(u"");
  GetModuleFileNameW(nullptr, buffer, 256);
  EXPECT_EQ(CString(buffer), u"\\ResidentFlash\\Quellora\\platform_tests.exe");
}

}  // namespace
