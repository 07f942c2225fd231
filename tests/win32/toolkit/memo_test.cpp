// SPDX-License-Identifier: MIT
// The memo: the instruction text, wrapped, editable, grey on black-text,
// and a keyboard that leaves Tab and Escape to the form.
#include <iterator>
#include <string>

#include "instruction_lines.h"
#include "keyboard.h"
#include "main_form_fixture.h"
#include "small_forms.h"
#include "window_facts.h"

namespace toolkit_test {
namespace {

using MemoTest = MainFormTest;

// Checks the memo's text, styles, colours and keys, mostly by asking the windows what they would
// answer to Windows itself. One test builds small forms to compare word wrap on and off. The last
// one types real keys, so it needs the form shown and the memo focused, and a message loop run
// before the results are read.
TEST_F(MemoTest, TextIsTheLinesJoinedWithCarriageReturnLineFeed) {
  using window_contract::kInstructionLines;
  std::string expected = kInstructionLines[0];
  // Line breaks go between lines only, so one at the very end of the text stands for an empty last
  // line.
  for (std::size_t i = 1; i < std::size(kInstructionLines); ++i) {
    expected += std::string("\r\n") + kInstructionLines[i];
  }
  const std::string text = TextOf(Memo());
  EXPECT_EQ(text, expected);
  // Searching backwards from position 0 can match only at the start. The text begins with a line
  // break because its first line is empty.
  EXPECT_EQ(text.rfind("\r\n  This program tries to reprogram", 0), 0u);
  // Seven characters: three exclamation marks and two line breaks of two characters each.
  EXPECT_EQ(text.substr(text.size() - 7), "!!!\r\n\r\n");
}

TEST_F(MemoTest, IsAnEditableMultiLineEditWithoutScrollBars) {
  EXPECT_TRUE(HasStyle(Memo(), ES_MULTILINE));
  EXPECT_TRUE(HasStyle(Memo(), WS_TABSTOP));
  EXPECT_FALSE(HasStyle(Memo(), ES_READONLY));
  EXPECT_FALSE(HasStyle(Memo(), WS_VSCROLL));
  EXPECT_FALSE(HasStyle(Memo(), WS_HSCROLL));
}

TEST(MemoDescriptionTest, WordWrapLeavesOutHorizontalAutoScroll) {
  for (const bool word_wrap : {true, false}) {
    SCOPED_TRACE(word_wrap);
    const vcl::TFormDescription description =
        SmallForm({MemoWrapping(word_wrap)});
    vcl::TForm form(description, {});
    const HWND memo = form.FindComponent("Memo")->Handle();
    // A multi-line edit wraps its lines unless it has this style, so the flag is the opposite of
    // word wrap.
    EXPECT_EQ(HasStyle(memo, ES_AUTOHSCROLL), !word_wrap);
    EXPECT_EQ(TextOf(memo), "first\r\nsecond");
  }
}

TEST_F(MemoTest, DrawsBlackTextOnTheScrollBarColour) {
  HDC dc = CreateCompatibleDC(nullptr);
  // An edit control asks its parent for colours with this message: the parent sets them in the DC
  // and returns the background brush.
  const LRESULT brush =
      SendMessageA(Form(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(Memo()));
  // System colour brushes are kept by Windows, so the handles can be compared, and nobody may
  // delete them.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_SCROLLBAR));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_SCROLLBAR));
  DeleteDC(dc);
}

TEST_F(MemoTest, TabAndEscapeAreLeftToTheFormButOtherKeysAreTheMemos) {
  struct KeyCase {
    WPARAM key;
    bool memo_wants_it;
  };
  const KeyCase cases[] = {
      {VK_TAB, false},
      {VK_ESCAPE, false},
      {VK_RETURN, true},
      {'A', true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    // What the dialog manager asks before it handles a key itself.
    MSG key = {Memo(), WM_KEYDOWN, c.key, 0, 0, {0, 0}};
    const LRESULT code = SendMessageA(Memo(), WM_GETDLGCODE, c.key,
                                      reinterpret_cast<LPARAM>(&key));
    // Either flag would keep the key from the dialog manager. Other flags in the answer do not
    // matter here.
    EXPECT_EQ((code & (DLGC_WANTALLKEYS | DLGC_WANTTAB)) != 0, c.memo_wants_it);
  }
}

TEST_F(MemoTest, TypedKeysEditTheMemoButEscapeKeepsTheFormOpen) {
  Show();
  ASSERT_EQ(GetFocus(), Memo());
  int clicks = 0;
  // Replaces the program's handler, so an Enter that reached the button would only be counted.
  SDIAppForm->ProgramBitBtn->OnClick = [&clicks](vcl::TObject*) { ++clicks; };
  const std::string before = TextOf(Memo());
  // Puts the caret at the start, so the typed text comes before the old text.
  SendMessageA(Memo(), EM_SETSEL, 0, 0);

  PressKeys({'X'});
  PressKeys({VK_RETURN});
  PressKeys({VK_ESCAPE});
  vcl::Application->ProcessMessages();

  // The X key without Shift types a small x.
  EXPECT_EQ(TextOf(Memo()), "x\r\n" + before);  // Enter types a new line
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(IsWindowVisible(Form()));
  EXPECT_EQ(GetFocus(), Memo());
}

}  // namespace
}  // namespace toolkit_test
