// The register settings, display character and cut file dialogs, run for real
// through their command ids (none of them has a usable menu item).

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "GuiTestSupport.h"
#include "support/ChildProcess.h"
#include "ui/CMainFrame.h"
#include "ui/CVelkorView.h"
#include "ui/Resource.h"

namespace velkor::test {
namespace {

using namespace velkor::ui;

const std::string CRLF = "\r\n";
// The full stop before the line end is part of the header: a file without it is refused as foreign
// in a test below.
const std::string PAR_HEADER = "This is Par.dat for VKR200S. By QEN.\r\n";

// The number is padded to four digits and the value is copied as it is: 3 and "-12" give "[S0003]
// = -12" with CR LF. The prefix takes 10 characters and a terminating null, which fits the buffer
// for the registers 0 to 4095 used here.
std::string RegisterLine(int number, const std::string& value) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "[S%04d] = ", number);
  return prefix + value + CRLF;
}

// Lines first .. last, register k holding valueOf(k).
std::string RegisterLines(int first, int last, const std::function<std::string(int)>& valueOf) {
  std::string text;
  // Both ends are included, so 0 to 4095 gives 4096 lines.
  for (int k = first; k <= last; ++k) text += RegisterLine(k, valueOf(k));
  return text;
}

// A value that carries its register number, such as "v30", so a page loaded from the wrong place
// shows up at once.
std::string Named(int k) { return "v" + std::to_string(k); }

// Runs the steps one after the other from the event loop, each once the
// events that the one before queued have run: the way to act inside a modal
// dialog. A step that waits gives up after 10 s, so a failure never hangs.
struct Step {
  // Left null, the action runs without waiting.
  std::function<bool()> ready;
  std::function<void()> action;
};

// Queues one step and returns. The queued call runs in whichever event loop is active, so it also
// runs inside the loop of a modal dialog. The lambdas share ownership of the steps, which keeps
// them alive after the caller's vector is gone. Index and deadline travel by value from call to
// call.
void RunSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t index, long deadline) {
  if (index >= steps->size()) return;
  wxTheApp->CallAfter([steps, index, deadline] {
    const Step& step = (*steps)[index];
    if (step.ready && !step.ready()) {
      if (wxGetLocalTimeMillis().GetValue() < deadline) {
        // Queues the same step again with the same deadline rather than looping here, so the
        // dialog's own events get to run between two looks. The short sleep keeps the wait from
        // using up the processor.
        wxMilliSleep(5);
        RunSteps(steps, index, deadline);
        return;
      }
      ADD_FAILURE() << "step " << index << " never became ready";
    }
    step.action();
    // The next step is queued after the action has finished and gets a fresh 10 s.
    RunSteps(steps, index + 1, wxGetLocalTimeMillis().GetValue() + 10000);
  });
}

// To be called before the command that opens the dialog, since that command doesn't return until
// the dialog closes. The steps capture the test's locals by reference, so those locals have to
// live until the last step has run.
void RunSteps(std::vector<Step> steps) {
  RunSteps(std::make_shared<std::vector<Step>>(std::move(steps)), 0,
           wxGetLocalTimeMillis().GetValue() + 10000);
}

std::string Text(wxWindow* dialog, const wxString& name) {
  // A missing control and one of another type both give null here; the test then fails with the
  // control's name and goes on with an empty string.
  auto* edit = wxDynamicCast(dialog->FindWindow(XRCID(name)), wxTextCtrl);
  EXPECT_NE(edit, nullptr) << name;
  return edit == nullptr ? std::string() : edit->GetValue().utf8_string();
}

void SetText(wxWindow* dialog, const wxString& name, const std::string& text) {
  // ChangeValue sends no text event, unlike SetValue, so this sets the content without setting off
  // what the dialog does on typing.
  wxDynamicCast(dialog->FindWindow(XRCID(name)), wxTextCtrl)->ChangeValue(wxString::FromUTF8(text));
}

// The edit loses the keyboard focus, as when the user tabs or clicks away.
void LeaveEdit(wxWindow* dialog, const wxString& name) {
  wxWindow* edit = dialog->FindWindow(XRCID(name));
  // The dialog gets the event while the real focus stays where it is. A test can therefore check
  // afterwards where the dialog itself has put the focus.
  wxFocusEvent event(wxEVT_KILL_FOCUS, edit->GetId());
  event.SetEventObject(edit);
  edit->ProcessWindowEvent(event);
}

class RegisterDialogsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Named here so that the hook lets these three dialogs run for real; other dialogs still need
    // an expectation.
    for (const char* name : {"IDD_SET_PAR", "IDD_SET_BYTE", "IDD_LOAD_CUT"}) GTestModalHook::RealDialogs().insert(name);
    ASSERT_NE(Start({"-Embedding"}), nullptr);
  }

  wxWindow* ParWnd() { return View()->m_dlgSetPar.GetWindow(); }
  // The window pointer is null while the dialog is closed, so it is tested first.
  bool ParShown() { return ParWnd() != nullptr && ParWnd()->IsShown(); }
  // The slot is the position on the page, 0 to 23, not the register number: with the page at
  // S0024, slot 12 is register 36.
  std::string Name(int slot) { return Text(ParWnd(), wxString::Format("IDC_PAR_NAME%d", slot)); }
  std::string Value(int slot) { return Text(ParWnd(), wxString::Format("IDC_PAR_VALUE%d", slot)); }
  wxString ValueId(int slot) { return wxString::Format("IDC_PAR_VALUE%d", slot); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) names.push_back(Name(i));
    return names;
  }
  std::vector<std::string> Values() {
    std::vector<std::string> values;
    for (int i = 0; i < 24; ++i) values.push_back(Value(i));
    return values;
  }
  // What a full page should show from register `first` on: Expected(24, SlotName) is S0024 to
  // S0047.
  static std::vector<std::string> Expected(int first, const std::function<std::string(int)>& of) {
    std::vector<std::string> texts;
    for (int k = first; k < first + 24; ++k) texts.push_back(of(k));
    return texts;
  }
  static std::string SlotName(int k) {
    char name[8];
    std::snprintf(name, sizeof name, "S%04d", k);
    return name;
  }

  wxWindow* ByteWnd() { return View()->m_dlgSetByte.GetWindow(); }
  bool ByteShown() { return ByteWnd() != nullptr && ByteWnd()->IsShown(); }
  std::string Cells() {
    std::string cells;
    // Joins the cells without marking gaps, so an empty cell adds nothing while a blank adds a
    // space. An untouched dialog gives "", a cleared group 32 spaces.
    for (int k = 0; k < 32; ++k) cells += View()->m_dlgSetByte.CellEdit(k)->GetValue().utf8_string();
    return cells;
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    for (int i = 0; i < 4; ++i) codes.push_back(View()->m_dlgSetByte.CodeEdit(i)->GetValue().utf8_string());
    return codes;
  }

  wxWindow* CutWnd() { return View()->m_dlgLoadCut.GetWindow(); }
  bool CutShown() { return CutWnd() != nullptr && CutWnd()->IsShown(); }
};

// The update pass greys the cut file's menu item, yet its command sent straight to the frame still
// opens the dialog.
TEST_F(RegisterDialogsTest, RegisterSettingsIsOfferedTheCutFileStaysGreyedAndTheCommandsOpenTheDialogs) {
  EXPECT_TRUE(IsCommandEnabled(m_pFrame, ID_SET_PAR));
  EXPECT_FALSE(IsCommandEnabled(m_pFrame, ID_LOAD_CUT));
  std::vector<std::string> captions;
  const std::pair<int, std::function<wxWindow*()>> commands[] = {
      {ID_SET_PAR, [this] { return ParWnd(); }},
      {ID_SET_BYTE, [this] { return ByteWnd(); }},
      {ID_LOAD_CUT, [this] { return CutWnd(); }},
  };
  for (const auto& [id, window] : commands) {
    // Capturing the loop's variables by reference works because RunCommand below returns after
    // this step has closed the dialog, within the same turn of the loop.
    RunSteps({{[&window] { return window() != nullptr && window()->IsShown(); }, [&] {
                 auto* dialog = wxDynamicCast(window(), wxDialog);
                 captions.push_back(dialog->GetTitle().utf8_string());
                 ClickButton(dialog, "wxID_CANCEL");
               }}});
    RunCommand(m_pFrame, id);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"寄存器设置", "显示字符设置", "载入文件"}));
}

// Goes from no file to a saved one in a single opening: a save without a path is answered with a
// message, the browse creates a file that holds just the header, and the next save writes all 4096
// registers.
TEST_F(RegisterDialogsTest, RegisterDialogCreatesAFileThroughTheBrowseAndSavesTheValuesOnShow) {
  const std::string path = m_dir.File("new.dat");
  ExpectFileChooser::Offered offered;
  std::vector<std::string> namesAtFirst, valuesAtFirst, namesAfterSave, valuesAfterSave;
  std::string pathAtFirst, pathAfterBrowse, fileAfterBrowse, valueAfterTyping;
  bool browseHadFocus = false;
  RunSteps({
      {[this] { return ParShown(); }, [&] {
         namesAtFirst = Names();
         valuesAtFirst = Values();
         pathAtFirst = Text(ParWnd(), "IDC_PAR_PATH");
         browseHadFocus = wxWindow::FindFocus() == ParWnd()->FindWindow(XRCID("IDC_PAR_BROWSE"));
         ClickButton(ParWnd(), "IDC_PAR_SAVE");  // no file yet
       }},
      {nullptr, [&] {
         ClickButton(ParWnd(), "IDC_PAR_BROWSE");
         pathAfterBrowse = Text(ParWnd(), "IDC_PAR_PATH");
         fileAfterBrowse = ReadFileBytes(path);
         // Typing stops at nine characters.
         auto* edit = wxDynamicCast(ParWnd()->FindWindow(XRCID(ValueId(3))), wxTextCtrl);
         // Cleared first, then filled one character at a time with WriteText, so that the limit
         // acts as it does on typing: of the ten characters of "-123456789" the last is dropped.
         edit->ChangeValue("");
         for (char c : std::string("-123456789")) edit->WriteText(wxString(c));
         valueAfterTyping = Value(3);
         SetText(ParWnd(), ValueId(3), "-12");
         // The leading blank is meant: values are kept as text, so it has to reach the file
         // unchanged.
         SetText(ParWnd(), ValueId(23), " 7");
         ClickButton(ParWnd(), "IDC_PAR_SAVE");
         namesAfterSave = Names();
         valuesAfterSave = Values();
         ClickButton(ParWnd(), "wxID_CANCEL");
       }},
  });
  // Expectations are met in the order given: the message for the save without a path comes first,
  // the file chooser second.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_PAR), ExpectMessage(&m_messages), ExpectFileChooser(path, &offered));

  EXPECT_EQ(namesAtFirst, Expected(0, SlotName));
  EXPECT_EQ(valuesAtFirst, std::vector<std::string>(24, "0"));
  EXPECT_EQ(pathAtFirst, "");
  EXPECT_TRUE(browseHadFocus);
  ASSERT_EQ(m_messages.size(), 1u);
  EXPECT_EQ(m_messages[0].text, "请先选择文件保存路径！");
  EXPECT_EQ(m_messages[0].caption, "VelkorPC");
  EXPECT_EQ(offered.wildcard, "KORVA Files(*.dat)|*.dat");
  EXPECT_EQ(pathAfterBrowse, path);
  // Read right after the browse, before any save: the header alone is there.
  EXPECT_EQ(fileAfterBrowse, PAR_HEADER);
  EXPECT_EQ(valueAfterTyping, "-12345678");
  EXPECT_EQ(namesAfterSave, Expected(0, SlotName));
  std::vector<std::string> saved(24, "0");
  saved[3] = "-12";
  saved[23] = " 7";
  EXPECT_EQ(valuesAfterSave, saved);
  // Registers 0 to 23 come from the page and the remaining 4072 are written as "0", though the
  // dialog never showed them.
  EXPECT_EQ(ReadFileBytes(path), PAR_HEADER + RegisterLines(0, 23, [&](int k) { return saved[k]; }) +
                                     RegisterLines(24, 4095, [](int) { return "0"; }));
  // Nothing beside the file (the configuration folder may have come).
  std::vector<std::string> names = velkor::test::FolderNames(m_dir.path());
  // Taken out before the comparison, which otherwise would fail on a folder the save didn't make.
  // What is left shows that no temporary or backup file stays behind.
  std::erase(names, "config");
  EXPECT_EQ(names, (std::vector<std::string>{"new.dat"}));
}

// The command line and the dialog keep register values alike: GBK in the
// file, nine characters at most, whichever of them wrote the value.
TEST_F(RegisterDialogsTest, ChineseValuesPassBetweenTheDialogAndTheCommandLine) {
  const std::string path = m_dir.File("zh.dat");
  // The command line runs as a program of its own, so the two sides can exchange values through
  // the file alone. The short name S0 is accepted for S0000.
  ASSERT_EQ(RunProgram(VelkorPath(), {"regs", "new", path}).exitCode, 0);
  ASSERT_EQ(RunProgram(VelkorPath(), {"regs", "set", path, "S0=中文"}).exitCode, 0);
  std::string shownFromCli, keptOfTen;
  RunSteps({
      {[this] { return ParShown(); }, [&] {
         ClickButton(ParWnd(), "IDC_PAR_BROWSE");
         shownFromCli = Value(0);
         SetText(ParWnd(), ValueId(1), "速度一二三四五六七");
         // Typing stops at nine characters, whatever their bytes.
         auto* edit = wxDynamicCast(ParWnd()->FindWindow(XRCID(ValueId(2))), wxTextCtrl);
         edit->ChangeValue("");
         // Walks over characters, not bytes, because each of them takes several bytes in UTF-8.
         // Ten are typed and the first nine stay.
         for (wxUniChar c : wxString::FromUTF8("七八九十一二三四五六")) edit->WriteText(wxString(c));
         keptOfTen = Value(2);
         ClickButton(ParWnd(), "IDC_PAR_SAVE");
         ClickButton(ParWnd(), "wxID_CANCEL");
       }},
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_PAR), ExpectFileChooser(path));
  EXPECT_EQ(shownFromCli, "中文");
  EXPECT_EQ(keptOfTen, "七八九十一二三四五");
  EXPECT_TRUE(m_messages.empty());
  // "中文", then nine characters of 17 GBK bytes, then nine of 18.
  const std::string dialogLines =
      RegisterLine(0, "\xD6\xD0\xCE\xC4") +
      RegisterLine(1, "\xCB\xD9\xB6\xC8\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF") +
      RegisterLine(2, "\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5");
  // Compares the raw bytes of the first three registers; a file written in UTF-8 would show the
  // same text in the dialog's own terms but fail here.
  EXPECT_EQ(ReadFileBytes(path).substr(PAR_HEADER.size(), dialogLines.size()), dialogLines);
  // The arguments 0 and 3 give S0000, S0001 and S0002; S0003 is not among them.
  const ProgramResult get = RunProgram(VelkorPath(), {"regs", "get", path, "0", "3", "--json"});
  EXPECT_EQ(get.out, "{\"S0000\": \"中文\", \"S0001\": \"速度一二三四五六七\", \"S0002\": \"七八九十一二三四五\"}\n");
  // The command line keeps to the same nine characters, with the message the
  // dialog gives for a longer value.
  const ProgramResult tooLong = RunProgram(VelkorPath(), {"regs", "set", path, "S3=七八九十一二三四五六"});
  EXPECT_EQ(tooLong.exitCode, 2);
  // The message names the register in its four-digit form, S0003, though S3 was given.
  EXPECT_EQ(tooLong.err, "velkor regs: S0003=七八九十一二三四五六: 输入的字符请不要多于 9 个。\n");
}

// Pages hold 24 registers, and a register typed into the first name edit leads to the page that
// contains it: 30 / 24 = 1, so the page starts at 24. Every step that leaves the edit ends there,
// and the result is read in the next step, once the events have run.
TEST_F(RegisterDialogsTest, LeavingTheStartEditPagesAndASaveWritesThatPage) {
  const std::string path = m_dir.File("regs.dat");
  const std::string full = PAR_HEADER + RegisterLines(0, 4095, Named);
  WriteFileBytes(path, full);
  const std::string foreign = m_dir.File("foreign.dat");
  WriteFileBytes(foreign, "This is Par.dat for VKR200S. By QEN\r\n");
  std::vector<std::string> namesBeforeFile, valuesBeforeFile, namesOnPage, valuesOnPage, valuesOnReopen;
  std::string startShown, pathAfterForeign, typedAfterForeign, startForS30, startForSmall, startForEmpty;
  bool focusOnFirstValue = false;
  RunSteps({
      {[this] { return ParShown(); }, [&] {
         // Typed but not saved, so turning the page has to lose it.
         SetText(ParWnd(), "IDC_PAR_VALUE0", "5");
         SetText(ParWnd(), "IDC_PAR_NAME0", "0030");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");  // before any file
       }},
      {nullptr, [&] {
         namesBeforeFile = Names();
         valuesBeforeFile = Values();
         ClickButton(ParWnd(), "IDC_PAR_BROWSE");  // loads registers 24..47
         SetText(ParWnd(), "IDC_PAR_NAME0", "S0030");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");
       }},
      {nullptr, [&] {
         startShown = Name(0);
         namesOnPage = Names();
         valuesOnPage = Values();
         focusOnFirstValue = wxWindow::FindFocus() == ParWnd()->FindWindow(XRCID("IDC_PAR_VALUE0"));
         SetText(ParWnd(), "IDC_PAR_VALUE0", "+3");
         SetText(ParWnd(), "IDC_PAR_VALUE12", "abc");
         ClickButton(ParWnd(), "IDC_PAR_SAVE");
         // Slot 5 is register 29. The text stays on show after the refused file, which proves that
         // a refusal doesn't reload the page; it is lost at the next page turn and never reaches
         // the file.
         SetText(ParWnd(), "IDC_PAR_VALUE5", "typed");
         ClickButton(ParWnd(), "IDC_PAR_BROWSE");  // the foreign file is refused
         pathAfterForeign = Text(ParWnd(), "IDC_PAR_PATH");
         typedAfterForeign = Value(5);
         // Fewer digits after a capital S are accepted and lead to S0024 again, whereas a small s
         // and an empty edit, tried next, both lead back to S0000.
         SetText(ParWnd(), "IDC_PAR_NAME0", "S30");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");
       }},
      {nullptr, [&] {
         startForS30 = Name(0);
         SetText(ParWnd(), "IDC_PAR_NAME0", "s0030");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");
       }},
      {nullptr, [&] {
         startForSmall = Name(0);
         SetText(ParWnd(), "IDC_PAR_NAME0", "");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");
       }},
      {nullptr, [&] {
         startForEmpty = Name(0);
         // The last register of the page from 24 to 47, checking the upper edge: 47 / 24 is still
         // 1. The reopened dialog below shows that it led to S0024.
         SetText(ParWnd(), "IDC_PAR_NAME0", "47");
         LeaveEdit(ParWnd(), "IDC_PAR_NAME0");
       }},
      {nullptr, [&] {
         // Cancel gives this up: on reopening, slot 1 shows v25 again.
         SetText(ParWnd(), "IDC_PAR_VALUE1", "unsaved");
         ClickButton(ParWnd(), "wxID_CANCEL");
       }},
  });
  // The order follows the steps: the page turn without a file brings the first message, then the
  // two browses run, and the foreign file brings the second message.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_PAR), ExpectMessage(&m_messages), ExpectFileChooser(path),
                ExpectFileChooser(foreign), ExpectMessage(&m_messages));

  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0].text, "请先选择文件保存路径！");
  EXPECT_EQ(m_messages[1].text, "文件格式不正确！请确认你选择的是VKR500S寄存器文件。");
  // The page moves to 24 even though there is no file to load it from.
  EXPECT_EQ(namesBeforeFile, Expected(24, SlotName));
  // The page shows the kept values again: what was typed and not saved is gone.
  EXPECT_EQ(valuesBeforeFile, std::vector<std::string>(24, "0"));
  EXPECT_EQ(startShown, "S0024");
  EXPECT_EQ(namesOnPage, Expected(24, SlotName));
  EXPECT_EQ(valuesOnPage, Expected(24, Named));
  EXPECT_TRUE(focusOnFirstValue);
  EXPECT_EQ(pathAfterForeign, path);
  EXPECT_EQ(typedAfterForeign, "typed");  // not refreshed
  EXPECT_EQ(startForS30, "S0024");
  EXPECT_EQ(startForSmall, "S0000");
  EXPECT_EQ(startForEmpty, "S0000");
  // Of the 4096 lines just the two saved edits differ, slot 0 as register 24 and slot 12 as
  // register 36; the pages not on show are carried over from the file.
  EXPECT_EQ(ReadFileBytes(path), PAR_HEADER + RegisterLines(0, 23, Named) + RegisterLine(24, "+3") +
                                     RegisterLines(25, 35, Named) + RegisterLine(36, "abc") +
                                     RegisterLines(37, 4095, Named));
  EXPECT_EQ(ReadFileBytes(foreign), "This is Par.dat for VKR200S. By QEN\r\n");

  // Reopening shows the page left with, as last loaded.
  RunSteps({{[this] { return ParShown(); }, [&] {
               namesOnPage = Names();
               valuesOnReopen = Values();
               pathAfterForeign = Text(ParWnd(), "IDC_PAR_PATH");
               ClickButton(ParWnd(), "wxID_CANCEL");
             }}});
  RunCommand(m_pFrame, ID_SET_PAR);
  EXPECT_EQ(namesOnPage, Expected(24, SlotName));
  // The page as saved: the two edits are in it, the later unsaved ones are not.
  std::vector<std::string> page24 = Expected(24, Named);
  page24[0] = "+3";
  page24[12] = "abc";
  EXPECT_EQ(valuesOnReopen, page24);
  EXPECT_EQ(pathAfterForeign, path);
}

// Enter in an edit: the dialog's OK.
void PressEnter(wxWindow* dialog, const wxString& name) {
  wxWindow* edit = dialog->FindWindow(XRCID(name));
  // Sent straight to the edit, so neither the focus nor a default button decides what Enter does.
  wxCommandEvent event(wxEVT_TEXT_ENTER, edit->GetId());
  event.SetEventObject(edit);
  edit->ProcessWindowEvent(event);
}

TEST_F(RegisterDialogsTest, ALongValueFromTheFileIsShownWholeAndOnlyTheLengthCheckStopsEnter) {
  const std::string path = m_dir.File("long.dat");
  // Ten characters, one more than the dialog lets a user type; loading doesn't cut it down.
  const std::string file = PAR_HEADER + RegisterLine(0, "1234567890") + RegisterLines(1, 4095, Named);
  WriteFileBytes(path, file);
  std::string shownLong, afterEnter;
  bool openAfterEnter = false, focusOnLong = false;
  RunSteps({
      {[this] { return ParShown(); }, [&] {
         ClickButton(ParWnd(), "IDC_PAR_BROWSE");
         shownLong = Value(0);
         // The length check stops this Enter: a message comes up, the dialog stays open and the
         // focus goes to the value that is too long.
         PressEnter(ParWnd(), "IDC_PAR_VALUE5");
         openAfterEnter = ParShown();
         focusOnLong = wxWindow::FindFocus() == ParWnd()->FindWindow(XRCID("IDC_PAR_VALUE0"));
         SetText(ParWnd(), "IDC_PAR_VALUE1", "x");
         ClickButton(ParWnd(), "IDC_PAR_SAVE");  // the check complains, the save goes on
         // With the long value shortened the next Enter passes the check and closes the dialog;
         // "unwritten" has exactly nine characters, the most allowed.
         SetText(ParWnd(), "IDC_PAR_VALUE0", "1");
         SetText(ParWnd(), "IDC_PAR_VALUE2", "unwritten");
         PressEnter(ParWnd(), "IDC_PAR_VALUE5");
       }},
  });
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_PAR), ExpectFileChooser(path), ExpectMessage(&m_messages),
                ExpectMessage(&m_messages));
  EXPECT_EQ(shownLong, "1234567890");
  EXPECT_TRUE(openAfterEnter);
  EXPECT_TRUE(focusOnLong);
  ASSERT_EQ(m_messages.size(), 2u);
  EXPECT_EQ(m_messages[0].text, "输入的字符请不要多于 9 个。");
  EXPECT_EQ(m_messages[1].text, "输入的字符请不要多于 9 个。");
  EXPECT_EQ(ParWnd(), nullptr);
  // The save made despite the message wrote the ten characters and "x". The later edits are
  // missing, as closing with Enter doesn't write the file.
  EXPECT_EQ(ReadFileBytes(path), PAR_HEADER + RegisterLine(0, "1234567890") + RegisterLine(1, "x") +
                                     RegisterLines(2, 4095, Named));
  // Enter did take the edits over into the editor's values, which live on after the window.
  EXPECT_EQ(View()->m_dlgSetPar.m_editor.m_strValue[2], "unwritten");
}

// The heading has 21 characters, offsets 0 to 20, and letters chosen by offset follow, so a piece
// read from the wrong place differs. A length below 21 cuts the heading: CharTable(20) lacks the
// "!".
std::string CharTable(std::size_t length) {
  std::string table = "This is Hvl.bmp file!";
  for (std::size_t i = table.size(); i < length; ++i) table += static_cast<char>('a' + i % 26);
  return table.substr(0, length);
}

TEST_F(RegisterDialogsTest, CharacterDialogWritesAGroupIntoTheTableAndSavesTheTable) {
  const std::string path = m_dir.File("chars.qzm");
  // Group g takes the 32 bytes from 20 + 32 * g, so groups 0, 1 and 2 start at 20, 52 and 84.
  // Group 2 would need 116 bytes and is one short.
  const std::string table = CharTable(115);  // groups 0 and 1, not all of group 2
  // The table ends at the line break; the bytes after it are neither shown nor saved again.
  WriteFileBytes(path, table + "\r\nignored");
  ExpectFileChooser::Offered offered;
  std::string cellsAtFirst, pathAtFirst, cellsAfterBrowse, cellsOfGroup1, cellsAfterFailure;
  std::vector<std::string> codesAtFirst, codesOfGroup1;
  bool focusOnCell0 = false;
  RunSteps({
      {[this] { return ByteShown(); }, [&] {
         cellsAtFirst = Cells();
         codesAtFirst = Codes();
         pathAtFirst = Text(ByteWnd(), "IDC_CHAR_PATH");
         ClickButton(ByteWnd(), "IDC_CHAR_UPDATE");  // the new table holds no group
         ClickButton(ByteWnd(), "IDC_CHAR_BROWSE");
         cellsAfterBrowse = Cells();
         // A group has four codes, so code 7 belongs to group 7 / 4 = 1, whose codes are 4 to 7.
         SetText(ByteWnd(), "IDC_CHAR_CODE0", "7");
         LeaveEdit(ByteWnd(), "IDC_CHAR_CODE0");
       }},
      {nullptr, [&] {
         codesOfGroup1 = Codes();
         cellsOfGroup1 = Cells();
         focusOnCell0 = wxWindow::FindFocus() == View()->m_dlgSetByte.CellEdit(0);
         // Leaves 29 cells empty between "Hi" and "!", to show that each is written as a blank and
         // keeps its place.
         for (int k = 0; k < 32; ++k) View()->m_dlgSetByte.CellEdit(k)->ChangeValue("");
         View()->m_dlgSetByte.CellEdit(0)->ChangeValue("H");
         View()->m_dlgSetByte.CellEdit(1)->ChangeValue("i");
         View()->m_dlgSetByte.CellEdit(31)->ChangeValue("!");
         ClickButton(ByteWnd(), "IDC_CHAR_UPDATE");
         SetText(ByteWnd(), "IDC_CHAR_CODE0", "8");  // group 2 runs past the table
         LeaveEdit(ByteWnd(), "IDC_CHAR_CODE0");
       }},
      {nullptr, [&] {
         cellsAfterFailure = Cells();
         // Goes back from the failed group to one that exists before saving.
         SetText(ByteWnd(), "IDC_CHAR_CODE0", "004");
         LeaveEdit(ByteWnd(), "IDC_CHAR_CODE0");
       }},
      {nullptr, [&] { ClickButton(ByteWnd(), "IDC_CHAR_SAVE"); }},
  });
  // Three messages in the order of the steps: no group 0 in the new table, no group 2 in the
  // loaded one, and the saved file.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_BYTE), ExpectMessage(&m_messages), ExpectFileChooser(path, &offered),
                ExpectMessage(&m_messages), ExpectMessage(&m_messages));

  EXPECT_EQ(cellsAtFirst, "");
  EXPECT_EQ(codesAtFirst, (std::vector<std::string>{"000", "001", "002", "003"}));
  EXPECT_EQ(pathAtFirst, "");
  EXPECT_EQ(offered.wildcard, "KORVA Files(*.qzm)|*.qzm");
  EXPECT_EQ(cellsAfterBrowse, table.substr(20, 32));
  EXPECT_EQ(codesOfGroup1, (std::vector<std::string>{"004", "005", "006", "007"}));
  EXPECT_EQ(cellsOfGroup1, table.substr(52, 32));
  EXPECT_TRUE(focusOnCell0);
  EXPECT_EQ(cellsAfterFailure, std::string(32, ' '));
  ASSERT_EQ(m_messages.size(), 3u);
  EXPECT_EQ(m_messages[0].text, "字符表中没有第 000 至 003 号字符串！");
  EXPECT_EQ(m_messages[1].text, "字符表中没有第 008 至 011 号字符串！");
  EXPECT_EQ(m_messages[2].text, "生成字符资源文件： " + path + " ！");
  EXPECT_EQ(ByteWnd(), nullptr);
  // The 32 bytes at 52 to 83 are replaced: 2 letters, 29 blanks and the "!". The bytes before and
  // after stay as loaded, and so does the length of 115.
  const std::string saved = table.substr(0, 52) + "Hi" + std::string(29, ' ') + "!" + table.substr(84);
  EXPECT_EQ(ReadFileBytes(path), saved);
  EXPECT_EQ(View()->m_dlgSetByte.m_editor.m_table.Bytes(), saved);
}

TEST_F(RegisterDialogsTest, CharacterDialogKeepsItsTableAcrossOpeningsAndNeedsAPathToSave) {
  const std::string path = m_dir.File("short.qzm");
  // 52 bytes are exactly the heading part and group 0, the smallest table in which that group is
  // complete.
  WriteFileBytes(path, CharTable(52));
  std::string cellsOnReopen;
  RunSteps({{[this] { return ByteShown(); }, [&] {
               ClickButton(ByteWnd(), "IDC_CHAR_SAVE");  // no path yet
               ClickButton(ByteWnd(), "IDC_CHAR_BROWSE");
               ClickButton(ByteWnd(), "IDC_CHAR_UPDATE");  // cells of group 0 as loaded, "!" included
               View()->m_dlgSetByte.CellEdit(0)->ChangeValue("");
               ClickButton(ByteWnd(), "IDC_CHAR_UPDATE");  // an empty cell is a blank
               ClickButton(ByteWnd(), "wxID_CANCEL");
             }}});
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_BYTE), ExpectMessage(&m_messages), ExpectFileChooser(path));
  ASSERT_EQ(m_messages.size(), 1u);
  // The path between the two blanks is empty, as none has been chosen.
  EXPECT_EQ(m_messages[0].text, "不能生成文件：  ！");
  EXPECT_EQ(ReadFileBytes(path), CharTable(52));  // nothing saved yet

  // Nothing is loaded in this opening, so the cells and the path used by the save come from what
  // the first one left.
  RunSteps({{[this] { return ByteShown(); }, [&] {
               cellsOnReopen = Cells();
               ClickButton(ByteWnd(), "IDC_CHAR_SAVE");
             }}});
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_SET_BYTE), ExpectMessage(&m_messages));
  EXPECT_EQ(cellsOnReopen, " " + CharTable(52).substr(21));
  // The "!" at offset 20 is also cell 0 of group 0, so blanking that cell changes the heading in
  // the file.
  EXPECT_EQ(ReadFileBytes(path), CharTable(20) + " " + CharTable(52).substr(21));
}

TEST_F(RegisterDialogsTest, TypingIntoACellWalksOnThroughTheCells) {
  // Each character goes where the focus is, as a key press would put it.
  std::string typed;
  std::vector<bool> focusAfter;
  RunSteps({{[this] { return ByteShown(); }, [&] {
               View()->m_dlgSetByte.CellEdit(0)->SetFocus();
               for (char c : std::string("abcdefgh")) {
                 // The focus is asked for again for each character, because the dialog moves it on
                 // after every cell filled.
                 auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
                 if (edit != nullptr) edit->WriteText(wxString(c));
               }
               typed = Cells();
               focusAfter.push_back(wxWindow::FindFocus() == View()->m_dlgSetByte.CellEdit(8));
               // The last cell has no cell after it, so the focus is expected on the update
               // button.
               View()->m_dlgSetByte.CellEdit(31)->SetFocus();
               View()->m_dlgSetByte.CellEdit(31)->WriteText("z");
               focusAfter.push_back(wxWindow::FindFocus() == ByteWnd()->FindWindow(XRCID("IDC_CHAR_UPDATE")));
               ClickButton(ByteWnd(), "wxID_CANCEL");
             }}});
  RunCommand(m_pFrame, ID_SET_BYTE);
  EXPECT_EQ(typed, "abcdefgh");
  EXPECT_EQ(focusAfter, (std::vector<bool>{true, true}));  // cell 8, then "数据更新" after cell 31
  // Typing fills the cells alone; without the update button the table keeps its starting content.
  EXPECT_EQ(View()->m_dlgSetByte.m_editor.m_table.Bytes(), "This is Hvl.bmp file!0x20");
}

TEST_F(RegisterDialogsTest, ACellChangedAwayFromTheFocusHandsTheFocusToTheCellAfterIt) {
  // A middle-click paste changes a cell the focus is not in.
  bool nextCellFocused = false;
  RunSteps({{[this] { return ByteShown(); }, [&] {
               // The focus starts on a code edit, outside the cells, so finding it on cell 6 can't
               // be left over from before.
               View()->m_dlgSetByte.CodeEdit(2)->SetFocus();
               View()->m_dlgSetByte.CellEdit(5)->WriteText("x");
               nextCellFocused = wxWindow::FindFocus() == View()->m_dlgSetByte.CellEdit(6);
               ClickButton(ByteWnd(), "wxID_CANCEL");
             }}});
  RunCommand(m_pFrame, ID_SET_BYTE);
  EXPECT_TRUE(nextCellFocused);
}

TEST_F(RegisterDialogsTest, CutDialogCollectsAPathAndItsLoadButtonDoesNothing) {
  const std::string cut = m_dir.File("part.cut");
  WriteFileBytes(cut, "G00 X0 Y0\r\n");
  ExpectFileChooser::Offered offered;
  std::string pathAtFirst, coefAtFirst, pathAfterBrowse, coefAfterBrowse, pathAfterCancel, coefAfterLoad;
  bool loadHadFocus = false, shownAfterLoad = false;
  RunSteps({
      {[this] { return CutShown(); }, [&] {
         pathAtFirst = Text(CutWnd(), "IDC_CUT_PATH");
         coefAtFirst = Text(CutWnd(), "IDC_CUT_COEF");
         loadHadFocus = wxWindow::FindFocus() == CutWnd()->FindWindow(XRCID("IDC_CUT_LOAD"));
         // Never taken over: the browse refreshes the dialog and the edit reads "0" again.
         SetText(CutWnd(), "IDC_CUT_COEF", "25");
         ClickButton(CutWnd(), "IDC_CUT_BROWSE");
         pathAfterBrowse = Text(CutWnd(), "IDC_CUT_PATH");
         coefAfterBrowse = Text(CutWnd(), "IDC_CUT_COEF");
         ClickButton(CutWnd(), "IDC_CUT_BROWSE");  // cancelled
         pathAfterCancel = Text(CutWnd(), "IDC_CUT_PATH");
         SetText(CutWnd(), "IDC_CUT_COEF", "2.5");
         ClickButton(CutWnd(), "IDC_CUT_LOAD");
       }},
      {nullptr, [&] {
         // Looked at in a step of its own, so that a close queued by the load button would have
         // run by then.
         shownAfterLoad = CutShown();
         coefAfterLoad = Text(CutWnd(), "IDC_CUT_COEF");
         ClickButton(CutWnd(), "wxID_CANCEL");
       }},
  });
  // The second browse is answered with cancel, and the path of the first has to stay.
  wxTEST_DIALOG(RunCommand(m_pFrame, ID_LOAD_CUT), ExpectFileChooser(cut, &offered),
                wxExpectModal<wxFileDialog>(m_dir.File("other.cut"), wxID_CANCEL));
  EXPECT_EQ(pathAtFirst, "");
  EXPECT_EQ(coefAtFirst, "0");
  EXPECT_TRUE(loadHadFocus);
  EXPECT_EQ(offered.wildcard, "CAXA文件 Files(*.cut)|*.cut|All Files(*.*)|*.*");
  EXPECT_EQ(pathAfterBrowse, cut);
  EXPECT_EQ(coefAfterBrowse, "0");
  EXPECT_EQ(pathAfterCancel, cut);
  EXPECT_TRUE(shownAfterLoad);
  EXPECT_EQ(coefAfterLoad, "2.5");
  EXPECT_EQ(ReadFileBytes(cut), "G00 X0 Y0\r\n");

  std::string pathOnReopen;
  RunSteps({{[this] { return CutShown(); }, [&] {
               pathOnReopen = Text(CutWnd(), "IDC_CUT_PATH");
               ClickButton(CutWnd(), "wxID_CANCEL");
             }}});
  RunCommand(m_pFrame, ID_LOAD_CUT);
  EXPECT_EQ(pathOnReopen, cut);
  // Neither "25" nor "2.5" reached the member, while the path did outlast the closing.
  EXPECT_EQ(View()->m_dlgLoadCut.m_fPulseCoef, 0.0f);
  EXPECT_EQ(CLoadCutDlg::FormatCoefficient(2.5f), "2.5");
  EXPECT_EQ(CLoadCutDlg::FormatCoefficient(99999.0f), "99999");
  // Six significant digits are kept: 99999 has five and prints whole, 1234567 has seven and turns
  // into the rounded exponent form.
  EXPECT_EQ(CLoadCutDlg::FormatCoefficient(1234567.0f), "1.23457e+06");
}

}  // namespace
}  // namespace velkor::test
