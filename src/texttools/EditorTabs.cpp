// The editor tabs: one long box of the news at a time, every tab switch a save point; and the
// active box that the toolbar and the choosers write into.
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include "app/Faces.h"
#include "app/Form1.h"

#include <QList>

namespace texttools {

namespace {

struct Tab {
    forms::OptionButton Form1::*option;
    const char* caption;
    int box;
    QList<int> captionPictures;   // the PictCom3 elements shown with it
};

const Tab Tabs[] = {
    {&Form1::Option3, "Краткая новость", 2, {0, 1}},
    {&Form1::Option4, "Полная новость (КРАТКУЮ НОВОСТЬ НЕ ПОВТОРЯТЬ)", 3, {3}},
    {&Form1::Option5, "Информация о файле", 4, {4}},
    {&Form1::Option6, "Ссылки", 5, {5}},
    {&Form1::Option7, "Заметки", 9, {6}},
};

// The caption pictures the tabs switch; element 2 is not theirs.
constexpr int SwitchedCaptions[] = {0, 1, 3, 4, 5, 6};

void showRevertLook(Form1& f, bool enabled)
{
    if (auto* revert = BarElement(f.PictCom2, 20))
        revert->setPicture(enabled ? app::NormalFace(f.ComLoadDirList) : app::DisabledFace(f, f.PictCom2, 20));
}

} // namespace

forms::OptionButton& EditorTabOption(Form1& f, int k) { return f.*(Tabs[k].option); }

void ShowTabFaces(Form1& f, int k)
{
    for (int i = 0; i < 5; ++i) {
        if (auto* element = BarElement(f.PictCom2, i)) {
            const auto& option = EditorTabOption(f, i);
            element->setPicture(i == k ? app::PressedFace(option) : app::NormalFace(option));
        }
    }
}

void EditorTab_Click(Form1& f, int tab)
{
    const Tab& t = Tabs[tab];
    f.Frame3.setCaption(QString::fromUtf8(t.caption));
    for (const int i : SwitchedCaptions)
        if (auto* picture = BarElement(f.PictCom3, i)) picture->setVisible(t.captionPictures.contains(i));
    ShowTabFaces(f, tab);
    f.ComSaveNews.press();
    // A news its save left in the editor (too large for its file, or its file changed by another
    // program) still differs from the file.
    showRevertLook(f, f.NewsKeptInEditor);
    for (const Tab& other : Tabs) EditorBox(f, other.box)->setVisible(other.box == t.box);
    f.CleanupBoxNumber = t.box;
    f.vTextActive = t.box;
}

void EditorBox_Change(Form1& f) { showRevertLook(f, true); }

void EditorBox_Click(Form1& f, int box) { f.vTextActive = box; }

void FocusShownEditorBox(Form1& f)
{
    for (const Tab& t : Tabs) {
        forms::TextBox* box = EditorBox(f, t.box);
        if (box && box->visible()) {
            FocusIfPossible(*box);
            return;
        }
    }
}

} // namespace texttools
