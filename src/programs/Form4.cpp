/*
 * Implements a modal chooser dialog that browses drives and folders and acts on the chosen entry
 * in one of three modes. In program mode it fills the open slot editor with the chosen program. In
 * picture mode it previews a picture and copies it into the picture folder. In file-list mode it
 * copies the folder's file list to the clipboard. OpenChooser writes the mode into the caption,
 * which inMode reads back, then presses ComGO, which refills the three file lists, List1 and Text1
 * from Dir1's folder. The visible buttons are the Pict4Com picture boxes, which press the hidden
 * command buttons. Command3 performs the mode's action, stores the folder and closes through
 * Command1.
 */
#include "programs/Form4.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "platform/Platform.h"
#include "programs/SlotEditor.h"
#include "runtime/Runtime.h"
#include "ui/DialogButtons.h"
#include "web/SiteOpen.h"

#include <QDir>
#include <QImageReader>

namespace programs {

namespace {

// Background colour shared by Label1, Frame2 and both check boxes in design().
constexpr long long DialogGrey = 0xEFEFEF;
// Converts the picture's pixel size to the twips the frame is measured in: a 50-pixel side becomes
// 750 twips.
constexpr int TwipsPerPixel = 15;

const QString ActionOpen = QStringLiteral("Открыть");
const QString ActionAdd = QStringLiteral("Добавить");
const QString ActionCopy = QStringLiteral("Копировать в буфер");

// The drive of a path as the drive list names it ("C:"), or the root "/" where paths have
// no drive letter.
QString driveOf(const QString& path)
{
    // "C:/x" gives "C:", while "/home" and any one-character path give "/".
    return path.size() >= 2 && path[1] == u':' ? path.left(2) : QStringLiteral("/");
}

QString driveRoot(const QString& drive)
{
    // Only the first character is kept, so a longer drive entry such as "c: label" still gives
    // "c:/".
    return drive.size() >= 2 && drive[1] == u':' ? drive.left(1) + QStringLiteral(":/") : QStringLiteral("/");
}

QString joinPath(const QString& folder, const QString& name)
{
    // A separator is added only when the folder lacks one: "C:/" and "a.jpg" give "C:/a.jpg",
    // while "/home" and "a" give "/home/a".
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder + name : folder + u'/' + name;
}

// A picture name taken over into the picture folder must stay a plain file name there.
bool isPlainFileName(const QString& name)
{
    // Rejects "", ".", ".." and any name holding "/", "\\" or ":", so "../x.jpg" cannot place the
    // copy outside Pict.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

// The suffix by which a file is a program wherever it lies.
bool hasProgramSuffix(const QString& name)
{
    // Exact-case match, so "tool.Exe" is not caught here; programStem, by contrast, ignores case.
    return name.endsWith(QStringLiteral(".exe")) || name.endsWith(QStringLiteral(".EXE"));
}

// A program: a file the user may run, or one named as a program (".exe", ".EXE").
bool isProgram(platform::Platform& pf, const QString& path)
{
    // The suffix is tested first, so isExecutable is asked only about names without it.
    return hasProgramSuffix(path) || pf.isExecutable(path);
}

// A program's name less its program suffix ("setup.exe" → "setup", "xterm" → "xterm").
QString programStem(const QString& name)
{
    // Case-insensitive and always four characters: "Tool.Exe" gives "Tool".
    return name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// Shows a critical message headed by a warning line and a blank line. It then returns the action
// picture Pict4Com[1] to its normal face, which the MouseDown handler had set to pressed before
// pressing Command3.
void errorBox(Form4& d, const QString& what)
{
    d.platform().msgBox(QStringLiteral("ВНИМАНИЕ!") + rt::CrLf + rt::CrLf + what, rt::vbOKOnly + rt::vbCritical,
                        QStringLiteral("Ошибка"));
    d.Pict4Com[1].setPicture(app::NormalFace(d.Command3));
}

// The slot editor's faces of its two chooser buttons get their normal look back.
void restoreEditorFaces(Form1& f, bool choose, bool add)
{
    // No open editor (current() is null) leaves nothing to restore.
    Form3* d = f.Form3Slot.current();
    if (!d) return;
    if (choose) d->Pict3Com4[1].setPicture(app::NormalFace(d->Command16));
    if (add) d->Pict3Com4[3].setPicture(app::NormalFace(d->Command18));
}

// The recommended size for the slot the button editor edits ("" when none is open).
QString sizeNote(Form1& f)
{
    const Form3* d = f.Form3Slot.current();
    // The program page is checked first, so it wins if both tests held.
    if (d && IsProgramPage(*d)) return QStringLiteral("Рекомендуемый размер: 50 x 50");
    if (d && IsWebPage(*d)) return QStringLiteral("Рекомендуемый размер: 140 x 50");
    return {};
}

// Loads the picture into the preview at its own size and scales one that reaches the
// frame's full height or width to 300 twips less than the frame, centred.
void showPreview(Form4& d, const QString& file, float widthLimit)
{
    // The image is hidden and unstretched while loading. Callers catch an rt::RuntimeError from
    // here and hide the preview.
    d.Image1.setVisible(false);
    d.Image1.stretch = false;
    d.Image1.setPicture(forms::loadPicture(d.platform(), file));
    // An unreadable size is reported as negative and clamped to 0 below.
    const QSize pixels = QImageReader(file).size();
    float w = float(std::max(0, pixels.width()) * TwipsPerPixel);
    float h = float(std::max(0, pixels.height()) * TwipsPerPixel);
    d.Image1.stretch = true;
    d.Image1.setVisible(true);
    const float frameW = float(d.Frame2.width()), frameH = float(d.Frame2.height());
    // Example: with Frame2 at 3745 × 4130 twips, a 400 × 200 pixel picture is 6000 × 3000. Its
    // height stays because 3000 < 4130. Its width exceeds 3745, so w becomes 3445 and h becomes
    // 3000·3445/6000 ≈ 1722.5.
    const float H = frameH - 300, W = widthLimit - 300;
    if (h >= frameH && h != H) {
        w = w * H / h;
        h = H;
    }
    if (w >= widthLimit && w > W) {
        h = h * W / w;
        w = W;
    }
    // Continuing the example, left = (3745−3445)/2 = 150 and top = (4130+150−1722.5)/2 ≈ 1279. The
    // extra 150 moves the image 75 twips below true centre.
    d.Image1.move(qRound((frameW - w) / 2), qRound((frameH + 150 - h) / 2), qRound(w), qRound(h));
}

void List1_Click(Form4& d)
{
    // Label1 holds the full path of the selection; Command3 tests and copies from it.
    d.Label1.setCaption(joinPath(d.Dir1.path(), d.List1.text()));
    // Only picture mode previews and shows the size note.
    if (!d.inMode(AddPictureSuffix)) return;
    try {
        showPreview(d, d.Label1.caption(), float(d.Frame2.width()));
    } catch (const rt::RuntimeError&) {
        d.Image1.setVisible(false);
    }
    d.Label2.setCaption(sizeNote(d.main));
}

void ComGO_Click(Form4& d)
{
    const QString folder = d.Dir1.path();
    d.Label1.setCaption(folder);
    // All three lists follow the folder; they serve as data sources for List1 and Text1.
    for (forms::FileList* list : {&d.File1, &d.File2, &d.File3}) list->setPath(folder);
    platform::tellNamesLeftOut(d.platform(), d.main.caption());
    // Results and preview from the previous folder are cleared before refilling.
    d.List1.clear();
    d.Text1.setText(QString());
    d.Image1.setVisible(false);
    d.Label2.setCaption(QString());
    // File-list mode leaves List1 empty, since there it is hidden behind Text1.
    if (d.inMode(AddPictureSuffix))
        for (const QString& name : d.File3.items()) d.List1.addItem(name);
    else if (d.inMode(ChooseProgramSuffix))
        for (const QString& name : d.File1.items()) d.List1.addItem(name);
    // Text1 is rebuilt in every mode; a check box value of 1 means checked.
    d.Text1.setText(FileListText(d.File2.items(), d.Check1.value() == 1, d.Check2.value() == 1));
    // Drives are compared case-insensitively. When the folder moved to another drive, Drive1 is
    // updated with SyncingDrive raised, so Drive1_Change returns at once instead of sending Dir1
    // to that drive's root.
    if (driveOf(folder).toLower() != d.Drive1.drive().left(2).toLower()) {
        d.SyncingDrive = true;
        d.Drive1.setDrive(driveOf(folder));
        d.SyncingDrive = false;
    }
}

void Drive1_Change(Form4& d)
{
    if (d.SyncingDrive) return;
    // Re-shows the folder list in case an empty drive hid it earlier.
    d.Dir1.setVisible(true);
    const QString root = driveRoot(d.Drive1.drive());
    d.Label1.setCaption(root);
    // A drive whose root is no folder hides the folder list, clears List1, warns and leaves Dir1's
    // path unchanged.
    if (!d.platform().isFolder(root)) {
        d.Dir1.setVisible(false);
        d.List1.clear();
        d.platform().msgBox(QStringLiteral("Диск ") + root + QStringLiteral(" пуст"), rt::vbOKOnly + rt::vbCritical,
                            d.main.caption());
        return;
    }
    d.Dir1.setPath(root);
}

// Copies the chosen picture into the picture folder under the slot kind's prefix. False
// (after its message) when nothing could be copied.
bool addPicture(Form4& d, Form3& editor)
{
    Form1& f = d.main;
    const bool program = IsProgramPage(editor);
    // A slot that is neither a program nor a web page needs no copy and lets the dialog close.
    if (!program && !IsWebPage(editor)) return true;
    const QString prefix = program ? QStringLiteral("SOFT_") : QStringLiteral("FO_");
    const QString chosen = d.List1.text();
    // The prefix is not doubled: "SOFT_a.jpg" stays as it is, while "a.jpg" becomes "SOFT_a.jpg".
    const QString name = chosen.startsWith(prefix) ? chosen : prefix + chosen;
    try {
        // A bad name is raised as a runtime error so that it takes the same message path as a
        // failed copy.
        if (!isPlainFileName(chosen)) rt::raise(rt::ErrFileNotFound, chosen);
        app::WriteTellingNotDurable(
            f, [&] { d.platform().copyFile(d.Label1.caption(), f.sAdress + QStringLiteral("Pict/") + name); });
    } catch (const rt::RuntimeError&) {
        d.platform().msgBox(QStringLiteral("Произошла ошибка при копировании файла"), rt::vbOKOnly + rt::vbCritical,
                            f.caption() + QStringLiteral(" - Ошибка"));
        d.Pict4Com[1].setPicture(app::NormalFace(d.Command3));
        // False keeps the dialog open; Command3_Click returns before saving and closing.
        return false;
    }
    // Pressing the load button can rebuild Combo7, so its text is put back only if still listed.
    const QString kept = editor.Combo7.text();
    (program ? editor.ComLoadSoft : editor.ComLoadFO).press();
    if (editor.Combo7.items().contains(kept)) editor.Combo7.setText(kept);
    if (program) editor.Pict3Com4[1].setPicture(app::NormalFace(editor.Command16));
    return true;
}

void chooseProgram(Form4& d, Form3& editor)
{
    const QString name = d.List1.text();
    // "C:/Tools/x.exe" is shown as "C:/.../x.exe", with the full path in the tooltip.
    editor.Label9.setCaption(d.Label1.caption().left(3) + QStringLiteral(".../") + name);
    editor.Label9.setToolTipText(d.Label1.caption());
    editor.Text3.setText(programStem(name));
    const QString stem = programStem(name).toLower();
    // Item 0 is skipped. Each item containing the stem, case-insensitively, is set in turn, so the
    // last match wins.
    for (int p = 1; p < editor.Combo7.listCount(); ++p)
        if (editor.Combo7.list(p).toLower().contains(stem)) editor.Combo7.setText(editor.Combo7.list(p));
}

void Command3_Click(Form4& d)
{
    Form1& f = d.main;
    const QString action = d.Command3.caption();
    const QString chosen = d.Label1.caption();
    // Open needs Label1 to name a program, by suffix or by being executable.
    if (action == ActionOpen && !isProgram(d.platform(), chosen)) {
        errorBox(d, QStringLiteral("Программа не выбрана"));
        return;
    }
    const bool adding = d.inMode(AddPictureSuffix) && action == ActionAdd;
    // A listIndex below 0 means no picture is selected in List1.
    if (adding && d.List1.listIndex() < 0) {
        errorBox(d, QStringLiteral("Картинка не выбрана"));
        return;
    }
    Form3* editor = f.Form3Slot.current();
    if (adding) {
        restoreEditorFaces(f, false, true);
        // A failed copy returns here with the dialog still open.
        if (editor && !addPicture(d, *editor)) return;
    }
    if (d.inMode(ChooseProgramSuffix) && action == ActionOpen && editor) chooseProgram(d, *editor);
    if (action == ActionCopy) {
        // The whole text is selected and the selection is copied. The check states are stored as
        // "YES"/"NO", which OpenChooser reads back next time.
        d.Text1.setFocus();
        d.Text1.setSelStart(0);
        d.Text1.setSelLength(int(d.Text1.text().size()));
        d.platform().setClipboardText(d.Text1.selText());
        f.sDopOption4_1 = d.Check1.value() == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
        f.sDopOption4_2 = d.Check2.value() == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
    }
    // sAdressFile is set between the two presses of ComSaveOptions. Form4_Load reads it to reopen
    // in this folder.
    f.ComSaveOptions.press();
    f.sAdressFile = d.Dir1.path();
    f.ComSaveOptions.press();
    // Closing goes through Command1_Click, so the editor's faces are restored and the dialog is
    // unloaded.
    d.Command1.press();
}

void Command1_Click(Form4& d)
{
    // Both of the editor's chooser faces, Command16's and Command18's, are restored in either
    // editor mode.
    if (d.inMode(ChooseProgramSuffix) || d.inMode(AddPictureSuffix)) restoreEditorFaces(d.main, true, true);
    d.unload();
}

void Form4_Load(Form4& d)
{
    // Each step catches its own runtime error, so a failure skips only the rest of that step.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const rt::RuntimeError&) {
        }
    };
    step([&] { d.setHeight(6030); });
    step([&] {
        // Text1 takes List1's place, List2 takes Dir1's, and File3 takes File1's.
        d.Text1.move(d.List1.left(), d.List1.top(), d.List1.width(), d.List1.height() + 10);
        d.Text1.setText(QString());
        d.List2.move(d.Dir1.left(), d.Dir1.top(), d.Dir1.width(), d.Dir1.height() + 10);
        d.File3.move(d.File1.left(), d.File1.top(), d.File1.width(), d.File1.height());
    });
    step([&] {
        d.Label1.setCaption(d.Dir1.path());
        // A stored folder that is gone (or none) leaves the list where it started.
        if (!d.main.sAdressFile.isEmpty() && d.platform().isFolder(d.main.sAdressFile))
            d.Dir1.setPath(d.main.sAdressFile);
        d.Label1.setCaption(d.Dir1.path());
        // Lists the starting folder at once.
        d.ComGO.press();
    });
    step([&] {
        d.Check1.move(1850, 5100);
        d.Check2.move(4100, 5100);
    });
    step([&] {
        forms::ControlArray<forms::PictureBox>& b = d.Pict4Com;
        b[0].move(120, 4920);
        // The action picture (1) stands at 6280 and the download picture (3) at 4770. The options
        // caption (2) shows ComGO's picture 60 twips higher. Missing indexes are loaded first.
        const struct { int i, left, top; const forms::Picture& face; } faces[] = {
            {1, 6280, b[0].top(), d.Command3.picture()},
            {2, 1625, b[0].top() - 60, d.ComGO.picture()},
            {3, 4770, b[0].top(), d.Command2.picture()},
        };
        for (const auto& e : faces) {
            forms::PictureBox& p = b.exists(e.i) ? b[e.i] : b.load(e.i);
            p.autoSize = true;
            p.move(e.left, e.top);
            p.setPicture(e.face);
            p.setVisible(true);
        }
    });
}

// The options caption under the two check boxes: the heading above them and each box's label
// beside it. The boxes lie at 1850 and 4100 twips, 60 twips below the picture's top edge
// plus 180: in the picture's pixels at 15 and 165 across, 16 down, 12 × 17 in size.
forms::Picture optionsPicture()
{
    // 304 × 42 pixels, or 4560 × 630 twips. Each label starts 14 pixels right of its box: 29 = 15
    // + 12 + 2.
    auto p = std::make_shared<forms::PictureData>();
    p->width = 304;
    p->height = 42;
    p->kind = forms::FaceKind::Plain;
    p->texts = {{15, 1, QStringLiteral("Опции:")},
                {29, 19, QStringLiteral("Пронумеровать файлы")},
                {179, 19, QStringLiteral("Убрать расширение")}};
    return p;
}

// The dialog as designed.
void design(Form4& d)
{
    d.setCaption(ActionOpen);
    d.borderStyle = 3;
    d.maxButton = false;
    // 7905 is the width OpenChooser uses outside picture mode. Label2 and Frame2 at left 7800 show
    // only at picture mode's 11745 (7800 + 3745 = 11545).
    d.move(0, 0, 7905, 6030);
    d.Dir1.move(120, 120, 3735, 3690);
    d.Dir1.setPath(QDir::currentPath());
    d.Drive1.move(120, 3840, 3735, 315);
    // The drive list starts with only the current folder's drive.
    d.Drive1.drives = QStringList{driveOf(QDir::currentPath())};
    // Guarded as in ComGO_Click, so a Drive1 change handler would not move Dir1 to the root.
    d.SyncingDrive = true;
    d.Drive1.setDrive(driveOf(QDir::currentPath()));
    d.SyncingDrive = false;
    d.List1.move(3960, 120, 3745, 4030);
    d.Text1.multiLine = true;
    d.Text1.scrollBars = 3;
    d.Text1.setVisible(false);
    d.Label1.move(120, 4280, 7575, 495);
    d.Label2.move(7800, 4280, 3735, 495);
    d.Label2.setBackColor(0x80000018);
    d.Label2.setForeColor(0x80000008);
    d.Label2.setVisible(false);
    d.Frame2.move(7800, 30, 3745, 4130);
    d.Frame2.setVisible(false);
    d.Frame2.borderStyle = 0;
    d.Image1.setContainer(&d.Frame2);
    d.Image1.setVisible(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.Label1, &d.Frame2, &d.Check1, &d.Check2})
        c->setBackColor(DialogGrey);
    d.Check1.move(1850, 5100, 180, 255);
    d.Check1.setVisible(false);
    d.Check2.move(4100, 5100, 180, 255);
    d.Check2.setVisible(false);
    // Cutting extensions starts on; a stored "NO" turns it off in OpenChooser.
    d.Check2.setValue(1);
    // File1 lies below and beyond the 7905 × 6030 form and is read only through its items. It is
    // flagged for executables besides its ".exe" pattern.
    d.File1.move(7800, 6240, 2175, 675);
    d.File1.executables = true;
    d.File1.setPattern(QStringLiteral("*.exe;*.EXE"));
    d.File3.setPattern(QStringLiteral("*.jpg;*.bmp"));
    d.File2.setVisible(false);
    d.ComGO.setCaption(QStringLiteral("GO"));
    d.Command3.setCaption(ActionOpen);
    d.Command1.setCaption(QStringLiteral("Отмена"));
    d.Command2.setCaption(QStringLiteral("Скачать программы"));
    // The command buttons are hidden; the Pict4Com boxes showing their faces press them.
    for (forms::CommandButton* c : {&d.ComGO, &d.Command3, &d.Command1, &d.Command2}) c->setVisible(false);
    // Grey faces, each with its command's sign: cancel, OK (in every mode), download.
    app::SetFaces(d.Command1, app::GreyFaces(QStringLiteral("Отмена"), 94, 38, forms::Glyph::NoEntry));
    app::SetFaces(d.Command3, app::GreyFaces(QStringLiteral("OK"), 94, 38, forms::Glyph::Tick));
    app::SetFaces(d.Command2, app::GreyFaces(QStringLiteral("Скачать\nсофт"), 94, 38, forms::Glyph::Download));
    d.ComGO.setPicture(optionsPicture());
    d.Pict4Com[0].autoSize = true;
    d.Pict4Com[0].move(120, 4920, 1410, 570);
    d.Pict4Com[0].setPicture(d.Command1.picture());
}

} // namespace

// "photo.jpeg" gives "photo", "archive.tar.gz" gives "archive.tar" (the tail is "ar.gz"), and
// "data.backup" has no dot in "ackup" and stays whole.
QString CutExtension(const QString& name)
{
    const QString tail = name.right(5);
    const qsizetype dot = tail.indexOf(u'.');
    if (dot < 0) return name;
    return name.left(name.size() - tail.size() + dot);
}

QString FileListText(const QStringList& names, bool number, bool cutExtensions)
{
    const qsizetype count = names.size();
    // 9 names are numbered "1." to "9.", 10 names "01." to "10.", and 100 names "001." onward.
    // Beyond 999, numbers grow past the width unpadded.
    const int width = count >= 100 ? 3 : count >= 10 ? 2 : 1;
    QString text;
    for (qsizetype n = 0; n < count; ++n) {
        if (number) text += QString::number(n + 1).rightJustified(width, u'0') + QStringLiteral(". ");
        text += cutExtensions ? CutExtension(names[n]) : names[n];
        // An empty list gives "".
        if (n != count - 1) text += rt::CrLf;
    }
    return text;
}

void OpenChooser(Form1& f, ChooserMode mode)
{
    Form4& d = f.form4();
    const bool program = mode == ChooserMode::ChooseProgram, picture = mode == ChooserMode::AddPicture,
               files = mode == ChooserMode::FileList;
    // The caption is the mode: inMode compares it exactly with the main caption plus the suffix.
    d.setCaption(f.caption() + (program ? ChooseProgramSuffix : picture ? AddPictureSuffix : FileListSuffix));
    // The picture width exposes the preview frame and the size note at left 7800.
    d.setWidth(picture ? 11745 : 7905);
    d.List1.setVisible(!files);
    d.Text1.setVisible(files);
    d.Frame2.setVisible(picture);
    d.Label2.setVisible(picture);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.Check1, &d.Check2, &d.Pict4Com[2]})
        c->setVisible(files);
    d.Pict4Com[3].setVisible(program);
    // In picture mode the action picture moves to the right, under the preview.
    d.Pict4Com[1].setLeft(picture ? 10120 : 6280);
    d.Command3.setCaption(program ? ActionOpen : picture ? ActionAdd : ActionCopy);
    if (files) {
        // Only "YES" or "NO" changes a box; any other stored value keeps its current state.
        if (f.sDopOption4_1 == QStringLiteral("YES")) d.Check1.setValue(1);
        else if (f.sDopOption4_1 == QStringLiteral("NO")) d.Check1.setValue(0);
        if (f.sDopOption4_2 == QStringLiteral("YES")) d.Check2.setValue(1);
        else if (f.sDopOption4_2 == QStringLiteral("NO")) d.Check2.setValue(0);
    }
    // Fills the lists for the new mode before the dialog is shown.
    d.ComGO.press();
    d.showModal();
}

void Command5_Click(Form1& f)
{
    OpenChooser(f, ChooserMode::FileList);
    // Runs after the modal dialog is gone and restores the main window's button face.
    f.PictCom2[6].setPicture(app::NormalFace(f.Command5));
}

} // namespace programs

using namespace programs;

Form4::Form4(platform::Platform& platform, Form1& mainForm) : forms::Form(platform, QStringLiteral("Form4")), main(mainForm)
{
    // The layout is built before any handler is wired.
    design(*this);
    Load = [this] { Form4_Load(*this); };
    ComGO.Click = [this] { ComGO_Click(*this); };
    Command3.Click = [this] { Command3_Click(*this); };
    Command1.Click = [this] { Command1_Click(*this); };
    Command2.Click = [this] { web::OpenPageInPlace(main, app::ProgramSitePage(QStringLiteral("/load/18-1-0-73"))); };
    Dir1.Change = [this] { ComGO.press(); };
    Check1.Click = [this] { ComGO.press(); };
    Check2.Click = [this] { ComGO.press(); };
    Drive1.Change = [this] { Drive1_Change(*this); };
    List1.Click = [this] { List1_Click(*this); };
    // A double-click performs the mode's action, as Command3 does.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&List1, &File1, &File3})
        c->DblClick = [this] { Command3.press(); };
    File1.Click = [this] { Label1.setCaption(joinPath(Dir1.path(), List1.text())); };
    // Mirrors List1_Click but always previews, whatever the mode.
    File3.Click = [this] {
        Label1.setCaption(joinPath(Dir1.path(), List1.text()));
        try {
            showPreview(*this, Label1.caption(), float(Frame2.width()));
        } catch (const rt::RuntimeError&) {
            Image1.setVisible(false);
        }
        Label2.setCaption(sizeNote(main));
    };
    Pict4Com.MouseDown = [this](int i, int, int, int, int) {
        // Index 2, the options caption, is no button and is ignored.
        forms::CommandButton* twin = i == 0 ? &Command1 : i == 1 ? &Command3 : i == 3 ? &Command2 : nullptr;
        if (!twin) return;
        Pict4Com[i].setPicture(app::PressedFace(*twin));
        twin->press();
        // Only the download picture restores its own face here, since the dialog stays open. The
        // action face is restored by errorBox, and a successful action closes the dialog.
        if (i == 3) Pict4Com[3].setPicture(app::NormalFace(Command2));
    };
    ui::wireForm4(*this);
}

Form4::~Form4() = default;

// Exact match, so a changed main caption matches no mode.
bool Form4::inMode(const QString& suffix) const { return caption() == main.caption() + suffix; }

Form4& Form1::form4() { return Form4Slot.get(platform(), *this); }
