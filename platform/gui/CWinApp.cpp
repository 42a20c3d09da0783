/*
 * Implements the application object and the framework's start. The constructor records the newest
 * CWinApp in a shared static pointer that AfxGetApp returns. Run passes each message through
 * PreTranslateMessage until GetMessageW returns FALSE on WM_QUIT, then returns ExitInstance's
 * code. RunApp logs around RunInstance, which checks the resource folder, then calls InitInstance
 * and either Run or ExitInstance.
 */
#include "CWinApp.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Log.h"
#include "Process.h"
#include "Resources.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

// Returned by reference, so the constructor, the destructor and AfxGetApp all share one pointer;
// the CWinApp constructed last is the one recorded.
CWinApp*& TheApp() {
  static CWinApp* app = nullptr;
  return app;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
  if (appName) {
    m_appName = appName;
    m_pszAppName = m_appName;
  }
  m_hInstance = GetModuleHandleW(nullptr);
  TheApp() = this;
}

CWinApp::~CWinApp() {
  // Clears the pointer only while it still names this object, so destroying an older application
  // object leaves a newer one registered.
  if (TheApp() == this) TheApp() = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
BOOL CWinApp::OnIdle(LONG) { return FALSE; }

int CWinApp::Run() {
  m_running = true;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (!PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  m_running = false;
  return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  // The pre-translate walk goes up from the message's target and stops at the main window; with no
  // main window the stop is null.
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return CWnd::WalkPreTranslateTree(stop, msg);
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id)); }
HICON CWinApp::LoadIcon(LPCTSTR name) const { return ::LoadIconW(m_hInstance, name); }

void CWinApp::SetRegistryKey(LPCTSTR key) {
  m_registryKey = key ? key : u"";
  m_pszRegistryKey = m_registryKey;
}

CWinApp* AfxGetApp() { return TheApp(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleW(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

CString AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pszAppName) return CString(app->m_pszAppName);
  char buffer[4096];
  // readlink does not add a terminator, so only its n bytes are used; on failure the name becomes
  // empty.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string exe = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  size_t slash = exe.rfind('/');
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  size_t dot = name.rfind('.');
  // "/opt/bin/term.bin" gives "term"; a name such as ".cfg" keeps its leading dot because the dot
  // must be past position 0.
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return CString::FromUtf8(name);
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  CWnd* main = AfxGetMainWnd();
  return MessageBoxW(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT id, UINT type, UINT) {
  CString text;
  panel::LoadResourceString(id, text);
  return AfxMessageBox(text, type, 0);
}

namespace panel {

namespace {

int RunInstance(CWinApp& app) {
  // Without its dialogs and bitmaps a program could show nothing and would end as if closed.
  const std::string resources = ResourceDir();
  std::error_code error;
  if (!std::filesystem::is_directory(resources, error)) {
    LogLine("cannot start: the resource folder " + resources + " is missing");
    return kNoResourcesExit;
  }
  if (!app.InitInstance()) {
    // InitInstance may have made a main window before failing, so that window is destroyed before
    // ExitInstance runs.
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    return app.ExitInstance();
  }
  return app.Run();
}

}  // namespace

// Every start and end goes to the log, so restarts, a second copy and an update's staged program can be
// told apart afterwards (the path names the copy that ran).
int RunApp() {
  CWinApp* app = AfxGetApp();
  // Without an application object nothing is logged and -1 is returned.
  if (!app) return -1;
  // Zero-filled so the path reads as empty if nothing is written into it.
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  LogLine("started: " + ToUtf8(path) + ", process " + std::to_string(getpid()));
  const int code = RunInstance(*app);
  LogLine("ended with exit code " + std::to_string(code));
  return code;
}

}  // namespace panel
