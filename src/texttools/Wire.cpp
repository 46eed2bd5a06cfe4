#include "texttools/Cleanup.h"
#include "texttools/TextTools.h"

#include "app/Form1.h"

namespace texttools {

void wire(Form1& f)
{
    // As designed: the short-news tab is open (set before its click is connected).
    forms::OptionButton* tabs[] = {&f.Option3, &f.Option4, &f.Option5, &f.Option6, &f.Option7};
    for (forms::OptionButton* tab : tabs) {
        tab->setContainer(&f.Frame3);   // a group of their own, apart from the window modes
        tab->setVisible(false);
    }
    f.Option3.setValue(true);
    f.Frame3.setCaption(QStringLiteral("Краткая новость"));
    for (forms::TextBox* box : {&f.Text3, &f.Text4, &f.Text5, &f.Text9}) box->setVisible(false);
    for (int k = 0; k < 5; ++k) tabs[k]->Click = [&f, k] { EditorTab_Click(f, k); };

    const std::pair<forms::TextBox*, int> boxes[] = {
        {&f.Text2, 2}, {&f.Text3, 3}, {&f.Text4, 4}, {&f.Text5, 5}, {&f.Text9, 9}};
    for (const auto& [box, number] : boxes) {
        box->Change = [&f] { EditorBox_Change(f); };
        box->Click = [&f, n = number] { EditorBox_Click(f, n); };
        box->DblClick = [&f, n = number] { EditorBox_Click(f, n); };
        // A click in a box reaches the model as the release of the mouse button in it.
        box->MouseUp = [&f, n = number](int, int, int, int) { EditorBox_Click(f, n); };
    }

    f.KeyUp = [&f](int& keyCode, int shift) { HotKeyHandler(f, keyCode, shift); };
    forms::MenuItem* copyItems[] = {&f.HotKeys1, &f.HotKeys2, &f.HotKeys3, &f.HotKeys4, &f.HotKeys5};
    for (int n = 1; n <= 5; ++n) copyItems[n - 1]->Click = [&f, n] { HotKeys_Click(f, n); };

    f.PictCom2.MouseDown = [&f](int i, int, int, int, int) { PictCom2_MouseDown(f, i); };

    f.ComText.Click = [&f] { ComText_Click(f); };
    f.Command9.Click = [&f] { Command9_Click(f); };
    f.Edit_Clear.Click = [&f] { f.Command9.press(); };
}

} // namespace texttools
