/*
 * Shows a searchable list of instructions beside the reference text of the selected one. Typing
 * runs Filter, which refills the list from the instruction table and selects the first match; it
 * then calls ShowSelected, as a click in the list also does. ShowSelected looks the entry up again
 * by the name in the list.
 */
#include "ui/CInstructionHelpDlg.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "compiler/InstructionReference.h"
#include "compiler/Instructions.h"
#include "ui/Resource.h"

using velkor::ui::U8;

namespace {
const wxSize WINDOW_SIZE(620, 420);
}

CInstructionHelpDlg::CInstructionHelpDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, U8("指令参考"), wxDefaultPosition, WINDOW_SIZE,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_pSearch = new wxTextCtrl(this, wxID_ANY);
  m_pSearch->SetName(U8("查找指令"));
  m_pNames = new wxListBox(this, wxID_ANY);
  m_pNames->SetName(U8("指令"));
  m_pDetail = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
  m_pDetail->SetName(U8("说明"));
  m_pDetail->SetFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE));

  auto* search = new wxBoxSizer(wxHORIZONTAL);
  search->Add(new wxStaticText(this, wxID_ANY, U8("查找指令(&S)：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  search->Add(m_pSearch, 1);
  auto* panes = new wxBoxSizer(wxHORIZONTAL);
  panes->Add(m_pNames, 0, wxEXPAND | wxRIGHT, 8);
  panes->Add(m_pDetail, 1, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(search, 0, wxEXPAND | wxALL, 8);
  column->Add(panes, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(column);

  m_pSearch->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Filter(m_pSearch->GetValue()); });
  m_pNames->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelected(); });
  // The dialog is modeless, and wxDialog's own close handling would only hide it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  // An empty filter matches each name, so the dialog opens with the whole table listed and the
  // first entry shown.
  Filter(wxEmptyString);
  CentreOnParent();
  m_pSearch->SetFocus();
}

void CInstructionHelpDlg::Filter(const wxString& filter) {
  // " mov " becomes "MOV". Only the typed text is put in upper case; the table's mnemonics are
  // compared as they are.
  const wxString wanted = filter.Upper().Trim().Trim(false);
  wxArrayString names;
  for (int i = 0; i < velkor::INSTRUCTION_COUNT; ++i) {
    const wxString name = velkor::InstructionTable()[i].mnemonic;
    if (name.Contains(wanted)) names.Add(name);
  }
  m_pNames->Set(names);
  if (!names.empty()) m_pNames->SetSelection(0);
  // SetSelection sends no wxEVT_LISTBOX, so the detail must be refreshed here, also when nothing
  // matched and the old text has to go.
  ShowSelected();
}

void CInstructionHelpDlg::ShowSelected() {
  const int selected = m_pNames->GetSelection();
  if (selected == wxNOT_FOUND) {
    m_pDetail->ChangeValue(U8("没有这样的指令。"));
    return;
  }
  const std::string name = m_pNames->GetString(static_cast<unsigned>(selected)).utf8_string();
  if (const velkor::InstructionEntry* entry = velkor::FindInstructionEntry(name)) {
    m_pDetail->ChangeValue(U8(velkor::InstructionReferenceEntry(*entry)));
  }
}
