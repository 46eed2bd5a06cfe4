/*
 * Edits one programs-panel slot on Form3's button editor page. OpenSlotEditor records the slot
 * index in f.vComProgNUM, sets the page kind through Form3's caption, fills the boxes from the
 * slot's controls and presses the page's load button, which lists the pictures and selects the
 * slot's own. The handlers wired in wireForm3 then keep the preview button ComProg0, the picture
 * choice in Combo7 and the target held in Label9's tooltip up to date. Nothing reaches the slot
 * until Command20 copies the page back and saves the whole programs file. Everything that tells
 * program pages from web pages reads the caption, so it must be set before any of them runs.
 */
#include "programs/SlotEditor.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Setup.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "programs/Form4.h"
#include "programs/ProgramsPanel.h"
#include "runtime/Runtime.h"

namespace programs {

namespace {

// Entry 0 of the picture list and the choice for no picture. With a page prefix it becomes
// "SOFT_(Нет)" or "FO_(Нет)", both of which IsNoPicture treats as no picture.
const QString NoPicture = QStringLiteral("(Нет)");

// The prefix is 5 characters on program pages and 3 on web pages, the same numbers ListPictures
// uses as cut to strip it from file names.
QString prefixOf(const Form3& d) { return IsProgramPage(d) ? QStringLiteral("SOFT_") : QStringLiteral("FO_"); }

// Where the page kind's pictures lie: the folder and the prefix, a name to follow.
QString picturePath(const Form3& d, const QString& name)
{
    // Example: on a program page the name "x.png" gives sAdress + "Pict/SOFT_x.png".
    return d.main.sAdress + QStringLiteral("Pict/") + prefixOf(d) + name;
}

// Drops the last four characters of the address, then a leading "wm.", then lowercases. For
// "abcdef.net" the stem is "abcdef", and any list entry containing it is selected. Entry 0,
// "(Нет)", is skipped.
void pickPictureByAddress(Form3& d, const QString& address)
{
    for (int p = 1; p < d.Combo7.listCount(); ++p) {
        QString stem = address.left(address.size() - 4);
        if (stem.startsWith(QStringLiteral("wm."))) stem = stem.mid(3);
        stem = stem.toLower();
        // The loop does not stop at a match, so the last matching entry wins. A stem of four
        // characters or fewer never selects anything.
        if (d.Combo7.list(p).toLower().contains(stem) && stem.size() > 4) d.Combo7.setText(d.Combo7.list(p));
    }
}

} // namespace

// Compares the full caption, so the result is only meaningful after OpenSlotEditor has set it.
bool IsProgramPage(const Form3& d) { return d.caption() == d.main.caption() + ProgramPageSuffix; }
bool IsWebPage(const Form3& d) { return d.caption() == d.main.caption() + WebPageSuffix; }

void OpenSlotEditor(Form1& f, int i)
{
    Form3& d = f.form3();
    d.setCaption(f.caption() + WebPageSuffix);
    d.setHeight(6270);
    d.setWidth(5040);
    d.Pict3Com[0].move(100, 5160);
    d.Pict3Com4[0].move(3450, d.Pict3Com[0].top() + 200);
    // Must be set before the load button is pressed, because ListPictures reads the slot's picture
    // name through this index.
    f.vComProgNUM = i;
    for (forms::Frame* page : {&d.Frame1, &d.Frame2, &d.Frame3, &d.Frame4, &d.Frame12, &d.Frame13})
        page->setVisible(false);
    d.Frame6.setVisible(true);
    const QString target = f.ComProgS[i].toolTipText();
    // Slots below 24 are program slots, edited through the path box. The rest are web slots,
    // edited through the address box.
    if (i < FirstWebSlot) {
        d.setCaption(f.caption() + ProgramPageSuffix);
        d.Text1.setVisible(false);
        d.Label9.setVisible(true);
        d.ComProg0.move(2100, d.ComProg0.top(), 900, 900);
        d.Label9.setCaption(target);
        // The wired handler runs ListPictures(d, false). By then the caption marks a program page,
        // so prefixes and paths use "SOFT_".
        d.ComLoadSoft.press();
        d.Pict3Com4[4].setVisible(true);
    } else {
        d.Text1.setVisible(true);
        // The address box lies over the path box; the path box only keeps the target.
        d.Label9.setVisible(false);
        d.setCaption(f.caption() + WebPageSuffix);
        d.ComProg0.move(1400, d.ComProg0.top(), 2280, 900);
        d.Text1.setText(target);
        // Runs ListPictures(d, true). Here a listing failure shows numbered error 30.
        d.ComLoadFO.press();
        d.Pict3Com4[4].setVisible(false);
    }
    // The stored target, untouched by the address box's clean-up: applying without editing
    // keeps it exactly.
    d.Label9.setToolTipText(target);
    d.Text2.setText(f.ComProg[i].caption());
    d.Text3.setText(f.ComProg[i].toolTipText());
    // Blocks until the dialog closes. Command20 closes it after writing the slot back.
    d.showModal();
}

void ListPictures(Form3& d, bool web)
{
    const int cut = web ? 3 : 5;
    const QString pattern = web ? QStringLiteral("FO") : QStringLiteral("SOFT");
    // On program pages each step's run-time error is swallowed and the next step still runs. On
    // web pages the error reaches the outer catch, so the remaining steps are skipped and error 30
    // is shown.
    auto attempt = [&](auto&& step) {
        if (web) {
            step();
            return;
        }
        try {
            step();
        } catch (const rt::RuntimeError&) {
        }
    };
    try {
        attempt([&] {
            d.Combo7.clear();
            d.Combo7.addItem(NoPicture);
        });
        attempt([&] {
            const QString folder = d.main.sAdress + QStringLiteral("Pict");
            for (const QString& name : d.platform().listFiles(folder))
                if (name.startsWith(pattern, Qt::CaseInsensitive)) d.Combo7.addItem(name.mid(cut));
            platform::tellNamesLeftOut(d.platform(), d.main.caption());
        });
        attempt([&] { d.Combo7.setText(NoPicture); });
        attempt([&] {
            const QString own = d.main.CheckProg[d.main.vComProgNUM].caption().mid(cut);
            // Error 383 when the slot's picture is not in the folder. A program page then stays on
            // "(Нет)"; a web page shows error 30.
            if (!d.Combo7.items().contains(own)) rt::raise(383);
            d.Combo7.setText(own);
        });
    } catch (const rt::RuntimeError&) {
        forms::showNumberedError(d.main, 30);
    }
}

void Combo7_Click(Form3& d)
{
    // The path is computed even for "(Нет)". The delete handler builds its own path rather than
    // reading this one.
    d.SelectedPicturePath = picturePath(d, d.Combo7.text());
    if (d.Combo7.text() != NoPicture) {
        d.Command17.setEnabled(true);
        // A file that cannot be loaded leaves the preview without a picture.
        d.Image3.setPicture({});
        try {
            d.Image3.setPicture(forms::loadPicture(d.platform(), d.SelectedPicturePath));
        } catch (const rt::RuntimeError&) {
        }
        // The preview copies whatever the holder ended up with, so a load failure clears the
        // preview instead of keeping the last picture.
        d.ComProg0.setPicture(d.Image3.picture());
        d.Pict3Com4[2].setPicture(app::NormalFace(d.Command17));
    } else {
        // With no picture there is nothing to delete. The picture-button handler also refuses
        // index 2 while this button is disabled.
        d.Command17.setEnabled(false);
        d.ComProg0.setPicture({});
        d.Pict3Com4[2].setPicture(d.ComLoadSoft.picture());
    }
}

void Text1_Change(Form3& d)
{
    forms::TextBox& box = d.Text1;
    try {
        if (box.text().endsWith(u'/')) {
            box.setText(box.text().chopped(1));
            box.setSelStart(int(box.text().size()));
        }
        if (box.text().startsWith(QStringLiteral("http://"))) {
            box.setText(box.text().mid(7));
            box.setSelStart(int(box.text().size()));
        }
        if (box.text().startsWith(QStringLiteral("www."))) {
            box.setText(box.text().mid(4));
            box.setSelStart(int(box.text().size()));
        }
        d.Label9.setToolTipText(QStringLiteral("http://") + box.text());
        d.Text3.setText(box.text());
        if (box.text().size() >= 5) pickPictureByAddress(d, box.text());
    } catch (const rt::RuntimeError&) {
        forms::showNumberedError(d.main, 32);
    }
}

void Command17_Click(Form3& d)
{
    const int answer = d.platform().msgBox(QStringLiteral("Точно удалить выбранную картинку?"),
                                           rt::vbYesNo + rt::vbInformation, d.main.caption());
    // The picture button showed the pressed face since the mouse-down. A refusal restores the
    // normal face.
    if (answer != rt::vbYes) {
        d.Pict3Com4[2].setPicture(app::NormalFace(d.Command17));
        return;
    }
    try {
        d.platform().removeFile(picturePath(d, d.Combo7.text()));
        (IsProgramPage(d) ? d.ComLoadSoft : d.ComLoadFO).press();
    } catch (const rt::RuntimeError&) {
        d.platform().msgBox(QStringLiteral("Произошла ошибка при удалении файла"), rt::vbOKOnly + rt::vbCritical,
                            d.main.caption() + QStringLiteral(" - Ошибка"));
    }
}

void Command20_Click(Form3& d)
{
    Form1& f = d.main;
    const int n = f.vComProgNUM;
    f.ComProg[n].setPicture(d.ComProg0.picture());
    f.ComProgS[n].setToolTipText(d.Label9.toolTipText());
    // The stored picture name is the page prefix plus the chosen entry, e.g. "FO_" + "(Нет)" when
    // nothing is chosen.
    f.CheckProg[n].setCaption((IsProgramPage(d) ? QStringLiteral("SOFT_") : QStringLiteral("FO_")) + d.Combo7.text());
    f.ComProg[n].setCaption(d.Text2.text());
    f.ComProg[n].setToolTipText(d.Text3.text());
    // Saving writes all 48 slots, so the edited slot reaches the file together with the others.
    f.ComSavePROG.press();
    d.unload();
}

void wireForm3(Form3& d)
{
    // The page as designed (the load then lays the picture buttons over the twins).
    app::PutInside(d.Frame6, {&d.Image3, &d.ComProg0, &d.Text2, &d.Text3});
    d.ComProg0.move(2100, 550, 900, 900);
    d.ComProg0.style = 1;
    d.ComProg0.setBackColor(0xFFFFFF);
    d.Image3.move(3360, 600, 900, 900);
    d.Image3.setVisible(false);
    d.Label9.move(240, 2000, 3600, 285);
    d.Label9.setBackColor(0xE0E0E0);
    d.Command16.move(3840, 2000, 855, 255);
    d.Combo7.move(240, 2895, 3750, 315);
    d.Command17.move(4080, 2880, 375, 320);
    d.Command18.move(4450, 2880, 375, 320);
    d.Text2.move(240, 3830, 4500, 285);
    d.Text3.move(240, 4720, 4500, 285);
    d.Command20.move(3360, 5400, 1455, 645);
    d.ComLoadSoft.setCaption(QStringLiteral("LOAD SOFT"));
    d.ComLoadFO.setCaption(QStringLiteral("LOAD FO"));
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.ComLoadSoft, &d.ComLoadFO}) c->setTop(7000);

    // The two page backgrounds are made before the load makes the page's small buttons, so
    // that those stand in front of them.
    for (int i : {5, 4})
        if (!d.Pict3Com4.exists(i)) d.Pict3Com4.load(i);
    // The captions of the four fields, each just above its field, on both page pictures.
    const QString fields[] = {QStringLiteral("Расположение программы"), QStringLiteral("Картинка"),
                              QStringLiteral("Текст на кнопке"), QStringLiteral("Всплывающая подсказка"),
                              QStringLiteral("Ссылка")};
    const int fieldTops[] = {d.Label9.top(), d.Combo7.top(), d.Text2.top(), d.Text3.top()};
    // Eight labels: 0 to 3 on background 4 and 4 to 7 on background 5. Label 4 says "Ссылка" and
    // the rest repeat the field captions.
    for (int k = 0; k < 8; ++k) {
        forms::Label& l = k == 0 ? d.LabSlot[0] : d.LabSlot.load(k);
        forms::PictureBox& page = d.Pict3Com4[k < 4 ? 4 : 5];
        l.setContainer(&page);
        // Each label sits 630 above its field. With Label9 at 2000, labels 0 and 4 get top 1370.
        l.move(120, fieldTops[k % 4] - 270 - 360, 4500, 255);
        l.setCaption(k == 4 ? fields[4] : fields[k % 4]);
        l.setFontBold(true);
        l.setBackColor(0xEFEFEF);
        l.setVisible(true);
    }

    d.ComLoadSoft.Click = [&d] { ListPictures(d, false); };
    d.ComLoadFO.Click = [&d] { ListPictures(d, true); };
    d.Combo7.Click = [&d] { Combo7_Click(d); };
    d.Text1.Change = [&d] { Text1_Change(d); };
    d.Text2.Change = [&d] { d.ComProg0.setCaption(d.Text2.text()); };
    d.Text3.Change = [&d] { d.ComProg0.setToolTipText(d.Text3.text()); };
    d.Command16.Click = [&d] { OpenChooser(d.main, ChooserMode::ChooseProgram); };
    d.Command18.Click = [&d] { OpenChooser(d.main, ChooserMode::AddPicture); };
    d.Command17.Click = [&d] { Command17_Click(d); };
    d.Command20.Click = [&d] { Command20_Click(d); };

    // The page's picture buttons show the pressed face and press their twins; the delete
    // button only while it can act.
    d.Pict3Com4.MouseDown = [&d](int i, int, int, int, int) {
        forms::CommandButton* twins[] = {&d.Command20, &d.Command16, &d.Command17, &d.Command18};
        // Only picture buttons 0 to 3 have twins. Higher indexes, such as the two backgrounds, do
        // nothing on a click.
        if (i < 0 || i > 3) return;
        if (i == 2 && !d.Command17.enabled()) return;
        d.Pict3Com4[i].setPicture(app::PressedFace(*twins[i]));
        twins[i]->press();
    };
}

} // namespace programs
