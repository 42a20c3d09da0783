/*
 * Shows the active faults, and the fault history while the panel is unlocked, in two list
 * controls, each with a caption pair for the selected row. Both lists are rebuilt from copies of
 * the control engine's tables on every show and on each refresh tick while the page is visible.
 * Refresh rewrites rows in place, trims the surplus and drops any selection index that no longer
 * has a row. It also keeps m_selectedRecordId on the history id of the selection in the focused
 * list, and OnMoreInfo loads that id into a modal detail list. Clearing the history needs a
 * non-zero unlock level, and the prev and next buttons move between the design pages.
 */
#include "DlgDesign3.h"

#include <vector>

#include "AppGlobals.h"
#include "CControlEngine.h"
#include "CSystemData.h"
#include "ControlHelpers.h"
#include "DbTables.h"
#include "DlgList.h"
#include "LangTexts.h"
#include "PageHost.h"
#include "SoftClock.h"

namespace {

// Language text ids; the two title texts are caption prefixes to which TitleWithCode appends the
// selected fault's code.
const int kActiveTitleText = 384;
const int kHistoryTitleText = 385;
const int kMoreText = 382;
const int kClearText = 383;
// Seconds in one day; FormatSpan switches to the day-count form for spans above it.
const int64_t kDay = 86400;

bool IsDealer3Or15(int dealer) { return dealer == 3 || dealer == 15; }

// Fault times are kept in whole seconds while the conversion helper takes milliseconds, hence the
// factor 1000.
SYSTEMTIME LocalFields(int64_t seconds) { return panel::EpochMsToSystemTime(seconds * 1000); }

// Clock time only, for the start column; the date appears in the caption built by StartAndText.
CString TimeOfDay(int64_t seconds) {
  const SYSTEMTIME t = LocalFields(seconds);
  CString text;
  text.Format(u"%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
  return text;
}

// "2026-12-08 09:05 text" of a fault's start.
CString StartAndText(const FaultEntry& fault) {
  const SYSTEMTIME t = LocalFields(fault.m_start);
  CString text;
  text.Format(u"%d-%02d-%02d %02d:%02d %s", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              static_cast<const char16_t*>(fault.m_text));
  return text;
}

// Row n of a list: the code, the start time and the span; a row the list does not have yet is added.
void WriteRow(CListCtrl& list, int n, const FaultEntry& fault, const CString& span) {
  // Rows are reused by index, so a refresh changes their texts in place instead of deleting and
  // reinserting every row.
  if (list.GetItemCount() <= n) {
    list.InsertItem(n, fault.m_code);
  } else {
    list.SetItemText(n, 0, fault.m_code);
  }
  list.SetItemText(n, 1, TimeOfDay(fault.m_start));
  list.SetItemText(n, 2, span);
}

// Rows from the end until the list holds count.
void TrimRows(CListCtrl& list, int count) {
  while (list.GetItemCount() > count) list.DeleteItem(list.GetItemCount() - 1);
}

// The code follows the language text directly, with no separator added here.
CString TitleWithCode(int textId, const CString& code) {
  CString text;
  text.Format(u"%s%s", static_cast<const char16_t*>(LangText(textId)), static_cast<const char16_t*>(code));
  return text;
}

// Both lists get the same three columns in the order WriteRow fills them: code, start time and
// span. Full-row select lets a tap anywhere on a row select it.
void AddColumns(CListCtrl& list) {
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, u"ID", LVCFMT_LEFT, 40);
  list.InsertColumn(1, u"开始时间", LVCFMT_LEFT, 80);
  list.InsertColumn(2, u"持续时间", LVCFMT_LEFT, 80);
}

}  // namespace

BEGIN_MESSAGE_MAP(DlgDesign3, DlgBase)
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_MOUSE_MESSAGE(WM_LBUTTONUP, &DlgDesign3::OnBackCorner)
  ON_NOTIFY(LVN_ITEMCHANGED, DlgDesign3::kActiveList, &DlgDesign3::OnActiveChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, DlgDesign3::kHistoryList, &DlgDesign3::OnHistoryChanged)
  ON_NOTIFY(NM_SETFOCUS, DlgDesign3::kActiveList, &DlgDesign3::OnActiveFocus)
  ON_NOTIFY(NM_SETFOCUS, DlgDesign3::kHistoryList, &DlgDesign3::OnHistoryFocus)
  ON_BN_CLICKED(DlgDesign3::kClearButton, &DlgDesign3::OnClearHistory)
  ON_BN_CLICKED(DlgDesign3::kMoreButton, &DlgDesign3::OnMoreInfo)
  ON_BN_CLICKED(DlgDesign3::kMenuButton, &DlgDesign3::OnGoMenu)
  ON_BN_CLICKED(DlgDesign3::kPrevButton, &DlgDesign3::OnPrevPage)
  ON_BN_CLICKED(DlgDesign3::kNextButton, &DlgDesign3::OnNextPage)
END_MESSAGE_MAP()

DlgDesign3::DlgDesign3(CWnd* parent) : DlgBase(&g_bmpPageBg, kTemplate, parent) {}

DlgDesign3::~DlgDesign3() = default;

// Up to one day the span reads hh:mm:ss, with the hours taken modulo 24; above that, the whole
// days lead with a D. Example: 90061 s is 1 day with 3661 s left, giving "1D 01:01:01", or
// "1D01:01:01" when blankAfterDays is false. Active rows use the spaced form and history rows the
// compact one.
CString DlgDesign3::FormatSpan(int64_t seconds, bool blankAfterDays) {
  if (seconds < 0) seconds = 0;  // a clock set back shows no negative span
  const int hours = static_cast<int>(seconds / 3600 % 24);
  const int minutes = static_cast<int>(seconds / 60 % 60);
  const int rest = static_cast<int>(seconds % 60);
  CString text;
  if (seconds <= kDay) {
    text.Format(u"%02d:%02d:%02d", hours, minutes, rest);
  } else {
    text.Format(blankAfterDays ? u"%I64dD %02d:%02d:%02d" : u"%I64dD%02d:%02d:%02d",
                static_cast<long long>(seconds / kDay), hours, minutes, rest);
  }
  return text;
}

void DlgDesign3::Refresh() {
  SetTextIfChanged(&m_more, LangText(kMoreText));
  SetTextIfChanged(&m_clear, LangText(kClearText));
  // One timestamp for the whole pass, so every active span is measured from the same instant.
  const int64_t now = g_now;

  // Active faults, in table order.
  const std::vector<FaultEntry> table = g_engine.CopyFaultTable();
  FaultEntry selectedActive;
  bool activeFound = false;
  int n = 0;
  for (const FaultEntry& fault : table) {
    if (fault.m_state != FaultEntry::kActive) continue;
    // m_activeSelection counts active rows only, so it is compared with n, the index among active
    // faults, and not with the table index.
    if (n == m_activeSelection) {
      selectedActive = fault;
      activeFound = true;
    }
    WriteRow(m_activeList, n, fault, FormatSpan(now - fault.m_start, true));
    ++n;
  }
  // When there are fewer active faults than before, the surplus rows go first, and then a
  // selection pointing past the new end is dropped.
  TrimRows(m_activeList, n);
  if (m_activeSelection >= m_activeList.GetItemCount()) m_activeSelection = -1;
  if (m_activeSelection >= 0 && activeFound) {
    SetTextIfChanged(&m_activeTitle, TitleWithCode(kActiveTitleText, selectedActive.m_code));
    SetTextIfChanged(&m_activeText, StartAndText(selectedActive));
    // The record id follows this list's selection only while this list holds the focus, so More
    // opens the entry selected in the focused list.
    if (m_focusedList == kActive) m_selectedRecordId = selectedActive.m_historyId;
  } else {
    SetTextIfChanged(&m_activeTitle, LangText(kActiveTitleText));
    SetTextIfChanged(&m_activeText, CString());
    // With no active selection, the record id is cleared here; the history block below sets it
    // again when that list has the focus and a selected row.
    m_activeSelection = -1;
    m_selectedRecordId = -1;
  }

  // The history, only while unlocked. Rows beyond it go, so no row stands for an entry that is gone.
  std::vector<FaultEntry> history;
  // History rows appear only at a non-zero unlock level; at level 0 the list is emptied and its
  // selection dropped.
  if (GetSystemData()->m_unlockLevel != 0) {
    history = g_engine.CopyFaultHistory();
    const int count = static_cast<int>(history.size());
    for (int i = 0; i < count; ++i) {
      // A history span is end minus start, so it is fixed, unlike an active span, which grows with
      // now.
      WriteRow(m_historyList, i, history[i], FormatSpan(history[i].m_end - history[i].m_start, false));
    }
    TrimRows(m_historyList, count);
    if (m_historySelection >= m_historyList.GetItemCount()) m_historySelection = -1;
  } else {
    m_historySelection = -1;
    if (m_historyList.GetItemCount() > 0) m_historyList.DeleteAllItems();
  }
  // The bound on history.size() also covers the locked case, where history stays empty and the
  // selection is already -1.
  if (m_historySelection >= 0 && m_historySelection < static_cast<int>(history.size())) {
    const FaultEntry& fault = history[m_historySelection];
    SetTextIfChanged(&m_historyTitle, TitleWithCode(kHistoryTitleText, fault.m_code));
    SetTextIfChanged(&m_historyText, StartAndText(fault));
    if (m_focusedList == kHistory) m_selectedRecordId = fault.m_historyId;
  } else {
    SetTextIfChanged(&m_historyTitle, LangText(kHistoryTitleText));
    SetTextIfChanged(&m_historyText, CString());
    m_historySelection = -1;
  }
}

void DlgDesign3::OnMoreInfo() {
  // Zero and negative ids mean there is no selection (Refresh stores -1), so nothing is loaded.
  if (m_selectedRecordId <= 0) return;
  FaultRecord record;
  record.m_id = m_selectedRecordId;
  // When the record cannot be loaded, no detail dialog opens.
  if (!LoadFault(record, 0)) return;
  const SYSTEMTIME t = LocalFields(record.m_startTime);
  CString title;
  title.Format(u"%s %d-%02d-%02d %02d:%02d:%02d", static_cast<const char16_t*>(record.m_code), t.wYear, t.wMonth,
               t.wDay, t.wHour, t.wMinute, t.wSecond);
  DlgList list(this);
  list.Init(title, record);
  list.DoModal();
}

void DlgDesign3::OnClearHistory() {
  if (GetSystemData()->m_unlockLevel == 0) return;
  g_engine.ClearFaultHistory();
  // The list and its selection are emptied at once rather than on the next refresh tick.
  m_historyList.DeleteAllItems();
  m_historySelection = -1;
  DeleteFaults(0);
}

void DlgDesign3::DoDataExchange(CDataExchange* dx) {
  DlgBase::DoDataExchange(dx);
  DDX_Control(dx, kActiveTitle, m_activeTitle);
  DDX_Control(dx, kActiveText, m_activeText);
  DDX_Control(dx, kHistoryTitle, m_historyTitle);
  DDX_Control(dx, kHistoryText, m_historyText);
  DDX_Control(dx, kClearButton, m_clear);
  DDX_Control(dx, kMoreButton, m_more);
  DDX_Control(dx, kMenuButton, m_menu);
  DDX_Control(dx, kPrevButton, m_prev);
  DDX_Control(dx, kNextButton, m_next);
  DDX_Control(dx, kActiveList, m_activeList);
  DDX_Control(dx, kHistoryList, m_historyList);
}

BOOL DlgDesign3::OnInitDialog() {
  DlgBase::OnInitDialog();
  const int dealer = g_dealerId;
  // The selected faults' captions in the colour that reads on the look's page: white on the dark
  // ones, near-black on dealer 9's pale one.
  const int captionColor = dealer == 9 ? 264 : 265;
  for (CSkinLabel* label : {&m_activeTitle, &m_activeText, &m_historyTitle, &m_historyText}) {
    label->SetSkin(captionColor, 252, 275);
  }
  // The clear and more buttons share one icon style, chosen by dealer in the same way as the
  // caption colour.
  const int wide = dealer == 9 ? 97 : 16;
  m_clear.SetIconStyle(wide, 240, 252, 270);
  m_more.SetIconStyle(wide, 240, 252, 270);
  // Default icon ids for menu, prev and next, replaced for dealers 3 and 15 and for dealer 9.
  int menu = 52, prev = 47, next = 48;
  if (IsDealer3Or15(dealer)) {
    menu = 205, prev = 200, next = 201;
  } else if (dealer == 9) {
    menu = 139, prev = 129, next = 130;
  }
  m_menu.SetIconStyle(menu, 240, 252, 275);
  m_prev.SetIconStyle(prev, 240, 252, 275);
  m_next.SetIconStyle(next, 240, 252, 275);
  // Each button its own caption from the start, and the titles without the template's sample code.
  m_clear.SetWindowText(LangText(kClearText));
  m_more.SetWindowText(LangText(kMoreText));
  m_activeTitle.SetWindowText(LangText(kActiveTitleText));
  m_historyTitle.SetWindowText(LangText(kHistoryTitleText));
  AddColumns(m_activeList);
  AddColumns(m_historyList);
  // The timer drives Refresh; OnTimer skips the refresh while the page is not shown.
  SetTimer(kRefreshTimer, kRefreshMs);
  // No row is selected and no list focused at start, so Refresh shows the bare captions and More
  // returns early until a row is chosen.
  m_activeSelection = -1;
  m_historySelection = -1;
  m_focusedList = kNoList;
  return TRUE;
}

// Refreshed before it is painted: the first visit, and every visit after, shows the faults as they
// are, never the template's sample texts or the lists as they stood when the page was hidden.
void DlgDesign3::OnShowWindow(BOOL show, UINT status) {
  if (show) Refresh();
  DlgBase::OnShowWindow(show, status);
}

void DlgDesign3::OnTimer(UINT_PTR id) {
  // Only the refresh timer triggers an update, and only while the page is shown; a hidden page is
  // brought up to date by OnShowWindow when it appears.
  if (id == kRefreshTimer && GetShownState() == SW_SHOW) Refresh();
  DlgBase::OnTimer(id);
}

void DlgDesign3::OnPrevPage() { GoTo(PageHost::kDesign2); }

// Dealers 3 and 15 go from this page back to the first design page; every other dealer goes on to
// the fourth.
void DlgDesign3::OnNextPage() { GoTo(IsDealer3Or15(g_dealerId) ? PageHost::kDesign1 : PageHost::kDesign4); }
