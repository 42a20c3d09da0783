#include "DlgKillTime.h"

#include "ControlHelpers.h"
#include "LangTexts.h"

namespace {

const int kSeparatorId = 1090;
// The day names sit on the check faces in small type (dealer 9: under them).
const int kDayFont = 275;
// The board's font draws a day name 20 to 24 pixels wide, more than the look's 32-pixel box holds
// clear of its border: the default look's box is 38 pixels, centred in its button, with the name
// centred on it.
const int kDayBox = 38;

void CentreNameOnABiggerBox(CSkinButton& day) {
  CButtonLayout layout;
  layout.CopyFrom(day.GetLayout());
  CRect client;
  day.GetClientRect(&client);
  layout.bitmapX = layout.captionX = (client.Width() - kDayBox) / 2;
  layout.bitmapY = layout.captionY = (client.Height() - kDayBox) / 2;
  layout.bitmapWidth = layout.bitmapHeight = layout.captionWidth = layout.captionHeight = kDayBox;
  day.ModifyStyle(0, BS_CENTER | BS_VCENTER);
  day.SetLayout(layout, TRUE);
}

// Dealer 9's round arrows at their full size (40 x 40 in buttons 45 wide, as in its date dialog) do
// not fit above and below the values with the day row under them in the pop-up's height: each value
// has its pair of arrows beside it, on the outer side, the up arrow over the down one.
const int kArrowWidth9 = 45;
const int kArrowHeight9 = 40;
const int kGap9 = 4;  // between the two arrows of a pair, and between a pair and its value
const int kValueWidth9 = 76;
const int kValueHeight9 = 36;
const int kSeparatorWidth9 = 24;

void Place(CWnd& control, int x, int y, int width, int height) {
  control.SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}

}  // namespace

const int kDayNameTexts[7] = {395, 389, 390, 391, 392, 393, 394};

DlgKillTime::DlgKillTime(CWnd* parent) : DlgArrowFields(kTemplate, parent, 2) {}

DlgKillTime::~DlgKillTime() = default;

int DlgKillTime::Init(const CString& title, int hour, int minute, const int dayFlags[7]) {
  m_caption = title;
  m_fields[0] = WrapField(hour, 24);
  m_fields[1] = WrapField(minute, 60);
  for (int d = 0; d < 7; ++d) m_days[d] = dayFlags[d] ? 1 : 0;
  return 1;
}

void DlgKillTime::DoDataExchange(CDataExchange* dx) {
  DlgArrowFields::DoDataExchange(dx);
  DDX_Control(dx, kSeparatorId, m_separator);
  for (int d = 0; d < 7; ++d) DDX_Control(dx, kFirstDayButton + d, m_dayButtons[d]);
}

BOOL DlgKillTime::OnInitDialog() {
  DlgArrowFields::OnInitDialog();
  m_title.SetWindowText(m_caption);
  m_separator.SetSkin(PopupModel9() ? 264 : 265, 258, 272);
  if (PopupModel9()) LayOutModel9();
  DressFields(false);
  for (int d = 0; d < 7; ++d) {
    StylePopupButton(m_dayButtons[d], PopupModel9() ? 227 : 226, PopupModel9() ? 249 : 250, kDayFont);
    if (!PopupModel9()) CentreNameOnABiggerBox(m_dayButtons[d]);
    m_dayButtons[d].SetWindowText(LangText(kDayNameTexts[d]));
    m_dayButtons[d].SetCheck(m_days[d], TRUE);
  }
  StartFields();
  return TRUE;
}

void DlgKillTime::OnOK() {
  for (int d = 0; d < 7; ++d) m_days[d] = m_dayButtons[d].GetCheck() ? 1 : 0;
  EndDialog(IDOK);
}

int DlgKillTime::FieldCount(int field) const { return field == 0 ? 24 : 60; }

CString DlgKillTime::FieldText(int field) const { return TwoDigits(m_fields[field]); }

void DlgKillTime::LayOutModel9() {
  CRect client, corner, ok, day;
  GetClientRect(&client);
  GetChildRect(corner, &m_close);
  GetChildRect(ok, &m_ok);
  GetChildRect(day, &m_dayButtons[0]);
  // The arrows and the day row share the height between the title band and OK in equal gaps.
  const int pairHeight = 2 * kArrowHeight9 + kGap9;
  const int gap = (ok.top - corner.bottom - pairHeight - day.Height()) / 3;
  const int pairTop = corner.bottom + gap;
  const int valueTop = pairTop + (pairHeight - kValueHeight9) / 2;
  const int rowWidth = 2 * (kArrowWidth9 + kGap9 + kValueWidth9) + kSeparatorWidth9;
  int x = (client.Width() - rowWidth) / 2;
  auto placePair = [&](int field) {
    Place(m_up[field], x, pairTop, kArrowWidth9, kArrowHeight9);
    Place(m_down[field], x, pairTop + kArrowHeight9 + kGap9, kArrowWidth9, kArrowHeight9);
  };
  placePair(0);
  x += kArrowWidth9 + kGap9;
  Place(m_displays[0], x, valueTop, kValueWidth9, kValueHeight9);
  x += kValueWidth9;
  Place(m_separator, x, valueTop, kSeparatorWidth9, kValueHeight9);
  x += kSeparatorWidth9;
  Place(m_displays[1], x, valueTop, kValueWidth9, kValueHeight9);
  x += kValueWidth9 + kGap9;
  placePair(1);
  for (CSkinButton& button : m_dayButtons) {
    CRect place;
    GetChildRect(place, &button);
    Place(button, place.left, pairTop + pairHeight + gap, place.Width(), place.Height());
  }
}
