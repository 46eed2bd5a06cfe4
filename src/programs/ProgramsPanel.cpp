#include "programs/ProgramsPanel.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Setup.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "programs/Form4.h"
#include "programs/SlotEditor.h"
#include "runtime/Runtime.h"
#include "ui/Layout.h"
#include "web/SiteOpen.h"

namespace programs {

namespace {

constexpr long long White = 0xFFFFFF;
constexpr long long Red = 255;

// The six rows of the panel: first slot, last slot and the column step.
struct Row {
    int first, last, step;
};
constexpr Row Rows[] = {{0, 11, 1380}, {12, 23, 1380}, {24, 29, 2760}, {30, 35, 2760}, {36, 41, 2760}, {42, 47, 2760}};

QString programsFile(const Form1& f) { return f.sAdress + QStringLiteral("DateKP/Programs.kpb"); }

using forms::showNumberedError;

// Runs one step of a best-effort sequence: a run-time error skips it.
template <class F>
void step(F&& f)
{
    try {
        f();
    } catch (const rt::RuntimeError&) {
    }
}

// Places element i of one slot array from the element the grid names (slots 1 … 47).
template <class T>
void placeOnGrid(forms::ControlArray<T>& a, int i, int rowTopFrom24)
{
    T& c = a[i];
    if ((i >= 1 && i <= 11) || (i >= 13 && i <= 23)) {
        c.setLeft(a[i - 1].left() + 1380);
        if (i > 12) c.setTop(a[12].top());
    } else if (i == 12) {
        c.move(a[0].left(), a[0].top() + 1500);
    } else if (i == 24) {
        const T& from = a[rowTopFrom24];
        c.move(from.left(), from.top() + 1500);
    } else if (i == 30 || i == 36 || i == 42) {
        const T& above = a[i == 30 ? 24 : i - 6];
        c.move(above.left(), above.top() + (i == 30 ? 1500 : 1000));
    } else {
        const int start = i < 30 ? 24 : i < 36 ? 30 : i < 42 ? 36 : 42;
        c.move(a[i - 1].left() + 2760, a[start].top());
    }
}

// Steps 1 … 5 of the build: the fresh grid of 48 slots and the four group labels.
void buildGrid(Form1& f)
{
    for (int i = f.LabProg.ubound(); i >= 1; --i) f.LabProg.unload(i);
    for (int i = f.ComProg.ubound(); i >= 1; --i) {
        f.ComProg.unload(i);
        f.ComProgS.unload(i);
        f.CheckProg.unload(i);
    }
    f.ComProg[0].setPicture({});
    f.ComProg[0].setVisible(true);
    f.CheckProg[0].setVisible(true);
    f.ComProgS[0].setVisible(true);
    for (int k = 1; k <= 3; ++k) {
        forms::Label& l = f.LabProg.load(k);
        l.setCaption(GroupTitles[k]);
        l.setTop(f.LabProg[k - 1].top() + 1500);
    }
    for (int k = 0; k <= 3; ++k) {
        forms::PictureBox& header = f.PictCom7[k + 2];
        header.move(f.LabProg[k].left(), f.LabProg[k].top());
        header.autoSize = false;
    }
    for (int i = 1; i < SlotCount; ++i) {
        forms::CommandButton& button = f.ComProg.load(i);
        button.setVisible(true);
        placeOnGrid(f.ComProg, i, 12);
        if (i >= FirstWebSlot) button.setWidth(2280);
        f.ComProgS.load(i).setVisible(true);
        placeOnGrid(f.ComProgS, i, 13);
        f.CheckProg.load(i).setVisible(true);
        placeOnGrid(f.CheckProg, i, 13);
    }
}

} // namespace

bool IsNoPicture(const QString& pictureName)
{
    return pictureName.isEmpty() || pictureName == QStringLiteral("FO_(Нет)") ||
           pictureName == QStringLiteral("SOFT_(Нет)");
}

void ComSavePROG(Form1& f)
{
    try {
        QString text;
        for (int i = 0; i < SlotCount; ++i) {
            text += f.ComProgS[i].toolTipText() + rt::CrLf + f.CheckProg[i].caption() + rt::CrLf +
                    f.ComProg[i].caption() + rt::CrLf + f.ComProg[i].toolTipText() + rt::CrLf +
                    QString::number(f.CheckProg[i].value()) + rt::CrLf;
        }
        app::WriteTellingNotDurable(f, [&] { f.platform().writeText(programsFile(f), text); });
        app::TellCharactersNotHeld(f, f.ProgramsCharactersReported, QStringLiteral("Файл ...\\DateKP\\Programs.kpb"), text);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 20);
    }
}

void ReadProgramsFile(Form1& f)
{
    QStringList lines;
    step([&] { lines = f.platform().readLines(programsFile(f)); });
    for (int j = 0; j < SlotCount; ++j) {
        const int at = 5 * j;
        auto line = [&](int k) {
            if (at + k >= lines.size()) rt::raise(62);
            return lines[at + k];
        };
        step([&] { f.ComProgS[j].setToolTipText(line(0)); });
        step([&] { f.CheckProg[j].setCaption(line(1)); });
        step([&] {
            const QString name = f.CheckProg[j].caption();
            if (IsNoPicture(name)) return;
            // The holder is emptied first, so a failed load leaves the button without a
            // picture rather than with the previous slot's.
            f.Image1.setPicture({});
            try {
                f.Image1.setPicture(forms::loadPicture(f.platform(), f.sAdress + QStringLiteral("Pict/") + name));
            } catch (const rt::RuntimeError&) {
            }
            f.ComProg[j].setPicture(f.Image1.picture());
        });
        step([&] { f.ComProg[j].setCaption(line(2)); });
        step([&] { f.ComProg[j].setToolTipText(line(3)); });
        step([&] { f.CheckProg[j].setValue(rt::CInt(line(4))); });
    }
}

void ComPROGpanel(Form1& f)
{
    try {
        buildGrid(f);
    } catch (const rt::RuntimeError&) {
        showNumberedError(f, 18);
        return;
    }
    ReadProgramsFile(f);
    if (f.Check21.value() != 0) return;
    for (int i = 0; i < SlotCount; ++i) {
        f.CheckProg[i].setVisible(false);
        f.ComProgS[i].setVisible(false);
        if (f.CheckProg[i].value() == 0) f.ComProg[i].setVisible(false);
    }
    for (const Row& row : Rows) {
        int c = f.CheckProg[row.first].value() == 1 ? 1 : 0;
        for (int i = row.first + 1; i <= row.last; ++i) {
            if (f.CheckProg[i].value() != 1) continue;
            f.ComProg[i].setLeft(c * row.step + 120);
            ++c;
        }
    }
}

void ComProg_Click(Form1& f, int i)
{
    forms::CommandButton& button = f.ComProg[i];
    button.setBackColor(Red);
    const QString target = f.ComProgS[i].toolTipText();
    bool started = false;
    if (!target.isEmpty()) {
        if (target.left(7) == QStringLiteral("http://")) {
            // An address counts as opened: the window goes down before the page opens, and
            // comes back to say so where the system cannot open it.
            button.setBackColor(White);
            web::OpenPage(f, target);
            return;
        }
        // The whole target names the program; it is started without a command line, so
        // nothing in it is taken apart or interpreted.
        started = f.platform().startProgram(target, {});
    }
    if (started) {
        f.Command2.press();
        button.setBackColor(White);
        return;
    }
    button.setBackColor(White);
    f.Check21.setValue(1);
    f.ComProgS[i].press();
}

void Check21_Click(Form1& f)
{
    f.ComSavePROG.press();
    f.ComPROGpanel.press();
    // The rebuilt grid stands on its full width; fitted at once to the window, so that no
    // slot lies beyond the window's edge or under the panel's own two buttons.
    ui::FitProgramsPanel(f);
}

void PictCom7_MouseDown(Form1& f, int index)
{
    if (!app::TwinEnabled(f, f.PictCom7, index)) return;   // a greyed button does nothing
    if (index == 0) {
        if (f.Check21.value() == 0) {
            f.PictCom7[0].setPicture(app::PressedFace(f.Check21));
            f.Check21.setValue(1);
        } else {
            f.PictCom7[0].setPicture(app::NormalFace(f.Check21));
            f.Check21.setValue(0);
        }
    } else if (index == 1) {
        f.PictCom7[1].setPicture(app::PressedFace(f.Command38));
        f.Command38.press();
        f.PictCom7[1].setPicture(app::NormalFace(f.Command38));
    }
}

void ComProgS_Click(Form1& f, int i)
{
    OpenSlotEditor(f, i);
}

void wire(Form1& f)
{
    // The design of element 0 of each slot array and of the first group label.
    app::PutInside(f.Frame5, {&f.ComProg[0], &f.ComProgS[0], &f.CheckProg[0], &f.LabProg[0], &f.Image1});
    forms::CommandButton& button = f.ComProg[0];
    button.move(120, 600, 900, 900);
    button.setBackColor(White);
    button.style = 1;
    f.ComProgS[0].move(1050, 600, 300, 300);
    f.ComProgS[0].setCaption(QStringLiteral("..."));
    f.CheckProg[0].move(1090, 1230, 255, 375);
    f.LabProg[0].move(120, 330, 6135, 255);
    f.LabProg[0].setCaption(GroupTitles[0]);
    f.LabProg[0].setVisible(false);
    f.Image1.setVisible(false);

    f.ComSavePROG.setCaption(QStringLiteral("SavePROG"));
    f.ComPROGpanel.setCaption(QStringLiteral("LOAD Prog"));
    f.ComSavePROG.Click = [&f] { ComSavePROG(f); };
    f.ComPROGpanel.Click = [&f] { ComPROGpanel(f); };
    f.Check21.Click = [&f] { Check21_Click(f); };
    f.ComProg.Click = [&f](int i) { ComProg_Click(f, i); };
    f.ComProgS.Click = [&f](int i) { ComProgS_Click(f, i); };
    f.PictCom7.MouseDown = [&f](int i, int, int, int, int) { PictCom7_MouseDown(f, i); };
    f.Command5.Click = [&f] { Command5_Click(f); };
}

} // namespace programs
