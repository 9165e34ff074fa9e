/*
 * Builds the go-to-line dialog in code, asks for a line by file or program numbering and returns a
 * file line, or -1 when cancelled. DoModal() keeps the window and its controls in members so that
 * ShowRange(), Limit() and OnOk() can reach them while it runs. The chosen radio button decides
 * the limit, the range text and how OnOk() turns the number into a file line.
 */
#include "ui/CGotoLineDlg.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "common/Messages.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const char* const RANGE_TEXT = "（1 - %d）";
const char* const MSG_OUT_OF_RANGE = "请输入 1 至 %d 之间的行号。";
}  // namespace

int CGotoLineDlg::DoModal(wxWindow* parent) {
  wxDialog dialog(parent, wxID_ANY, U8("转到行"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                  "IDD_GOTO_LINE");
  m_pWnd = &dialog;
  auto* byFileLine = new wxRadioButton(&dialog, wxID_ANY, U8("文件行号(&F)"), wxDefaultPosition, wxDefaultSize,
                                       wxRB_GROUP, wxDefaultValidator, "IDC_FILE_LINE");
  m_pByProgramLine = new wxRadioButton(&dialog, wxID_ANY, U8("程序行号(&P)"), wxDefaultPosition, wxDefaultSize, 0,
                                       wxDefaultValidator, "IDC_PROGRAM_LINE");
  // Without program lines this choice stays grey, so the user cannot pick a range that holds no
  // line.
  m_pByProgramLine->Enable(m_nProgramLines > 0);
  m_pNumber = new wxTextCtrl(&dialog, wxID_ANY, wxString::Format("%d", m_nCurrentLine), wxDefaultPosition,
                             wxDefaultSize, 0, wxDefaultValidator, "IDC_LINE_NUMBER");
  m_pRange = new wxStaticText(&dialog, wxID_ANY, wxEmptyString);
  byFileLine->SetValue(true);
  for (wxRadioButton* choice : {byFileLine, m_pByProgramLine}) {
    choice->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowRange(); });
  }

  auto* line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(&dialog, wxID_ANY, U8("行号(&L)：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  line->Add(m_pNumber, 1, wxALIGN_CENTER_VERTICAL);
  line->Add(m_pRange, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(byFileLine, 0, wxALL, 8);
  column->Add(m_pByProgramLine, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  column->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(&dialog, wxID_OK, U8("确定")));
  buttons->AddButton(new wxButton(&dialog, wxID_CANCEL, U8("取消")));
  buttons->Realize();
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  dialog.SetSizerAndFit(column);
  dialog.Bind(wxEVT_BUTTON, &CGotoLineDlg::OnOk, this, wxID_OK);
  // SetValue() above sends no radio event, so the first range is shown by hand.
  ShowRange();
  m_pNumber->SetFocus();
  m_pNumber->SelectAll();
  dialog.CentreOnParent();
  const int result = dialog.ShowModal();
  m_pWnd = nullptr;
  return result == wxID_OK ? m_nChosen : -1;
}

// Reads the radio button, so it may only be called while the dialog exists.
int CGotoLineDlg::Limit() const { return m_pByProgramLine->GetValue() ? m_nProgramLines : m_nFileLines; }

void CGotoLineDlg::ShowRange() {
  m_pRange->SetLabel(U8(velkor::FillMessage(RANGE_TEXT, {std::to_string(Limit())})));
  m_pWnd->Layout();
}

void CGotoLineDlg::OnOk(wxCommandEvent&) {
  long number = 0;
  // Spaces around the number are dropped; empty text or "12a" fails to convert. The check against
  // Limit() comes before the cast to int, so the cast cannot change the value.
  if (!m_pNumber->GetValue().Trim().Trim(false).ToLong(&number) || number < 1 || number > Limit()) {
    wxMessageBox(U8(velkor::FillMessage(MSG_OUT_OF_RANGE, {std::to_string(Limit())})), U8(velkor::ui::APP_TITLE),
                 wxOK, m_pWnd);
    m_pNumber->SetFocus();
    // Without EndModal() the dialog stays open for another try.
    return;
  }
  const int asked = static_cast<int>(number);
  m_nChosen = m_pByProgramLine->GetValue() ? m_fileLineOfProgramLine(asked) : asked - 1;
  m_pWnd->EndModal(wxID_OK);
}
