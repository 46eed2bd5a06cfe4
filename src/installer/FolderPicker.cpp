/*
 * Runs the installer's folder picker and its new-folder dialog, both forms whose buttons are
 * picture boxes over hidden twins. The picker fills its drive and folder lists on Load. It keeps
 * Label1 at the shown folder with one trailing slash, and on OK copies that label into the
 * wizard's target label. The dialog makes or enters a folder under Label1 and moves the picker's
 * Dir1 there. In each form, vHoverCode holds the index of the box under the mouse, -1 for none.
 */
#include "installer/FolderPicker.h"

#include "installer/Faces.h"
#include "installer/SetupWizard.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "runtime/Runtime.h"

namespace installer {

namespace {

void critical(platform::Platform& platform, const QString& text)
{
    platform.msgBox(text, rt::vbCritical, WizardCaption);
}

// The captions of the two dialogs' buttons.
const QString CancelCaption = QStringLiteral("Отмена");
const QString NewFolderCaption = QStringLiteral("Нов.папка");
const QString OkCaption = QStringLiteral("ОК");

// A name the new-folder dialog can make: one folder inside the shown one, not a path.
bool plainFolderName(const QString& name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

} // namespace

// A struct defined only here keeps FormSlot<NewFolderDialog> out of the header, where
// NewFolderDialog is only declared.
struct FolderPicker::Slot {
    forms::FormSlot<NewFolderDialog> slot;
};

FolderPicker::FolderPicker(platform::Platform& platform, SetupWizard& owner)
    : forms::Form(platform, QStringLiteral("FolderPicker")), wizard(owner), dialog_(std::make_unique<Slot>())
{
    setCaption(QStringLiteral("Куда установить программу?"));
    borderStyle = 3;
    maxButton = false;
    List1.move(120, 120, 4815, 3015);
    Dir1.move(120, 120, 4815, 3015);
    Drive1.move(120, 3200, 4830, 315);
    Label1.move(120, 3600, 4815, 495);
    Label1.setBackColor(FolderColour);
    Label1.setForeColor(Black);
    makeTwinFaces(Command1, CancelCaption, forms::Glyph::NoEntry);
    makeTwinFaces(Command2, NewFolderCaption, forms::Glyph::Folder);
    makeTwinFaces(Command3, OkCaption, forms::Glyph::Tick);
    // Command4 is no twin. It holds the two greyed faces setDriveReady(false) shows: its picture
    // for new folder, its down picture for OK.
    Command4.style = 1;
    Command4.setPicture(disabledFace(NewFolderCaption, forms::Glyph::Folder));
    Command4.setDownPicture(disabledFace(OkCaption, forms::Glyph::Tick));
    Command4.setVisible(false);
    // Loads elements 1 and 2 beside 0, so the boxes match Command1 to Command3 by index.
    PictCom.load(1);
    PictCom.load(2);
    placeButton(PictCom[0], 120, 4200, Command1.picture());
    placeButton(PictCom[1], 1850, 4200, Command2.picture());
    placeButton(PictCom[2], 3530, 4200, Command3.picture());

    // Cancel, OK and Unload each put wizard.PictCom[3] back to Command13's normal face.
    Command1.Click = [this] {
        wizard.PictCom[3].setPicture(wizard.Command13.picture());
        unload();
    };
    Command2.Click = [this] {
        // showModal blocks until the dialog is hidden; then box 1 shows its normal face again
        // instead of its pressed one.
        dialog_->slot.get(this->platform(), *this).showModal();
        PictCom[1].setPicture(Command2.picture());
    };
    Command3.Click = [this] {
        // Label1 already ends in one slash, so the wizard's target gets a folder path that file
        // names can be appended to.
        wizard.Label10.setCaption(Label1.caption());
        wizard.PictCom[3].setPicture(wizard.Command13.picture());
        unload();
    };
    Unload = [this] { wizard.PictCom[3].setPicture(wizard.Command13.picture()); };
    PictCom.MouseDown = [this](int i, int, int, int, int) { pressButton(i); };
    PictCom.MouseMove = [this](int i, int, int, int, int) { hoverButton(i); };
    // A move over the form or its other controls counts as leaving every button, so a box left in
    // hover returns to normal.
    MouseMove = [this](int, int, int, int) { clearHover(); };
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Dir1, &List1, &Label1})
        c->MouseMove = [this](int, int, int, int) { clearHover(); };
    Load = [this] { load(); };
}

FolderPicker::~FolderPicker() = default;

NewFolderDialog* FolderPicker::newFolderDialog() const { return dialog_->slot.current(); }

void FolderPicker::load()
{
    const QStringList roots = wizard.shell.drives();
    if (!roots.isEmpty()) {
        Drive1.drives = roots;
        Drive1.setDrive(roots.first());
    }
    // Attached only after the first setDrive, so the initial drive choice runs no driveChange and
    // cannot raise its error box.
    Dir1.Change = [this] { dirChange(); };
    Drive1.Change = [this] { driveChange(); };
    QString stem = Drive1.drive();
    while (stem.endsWith(u'/')) stem.chop(1);
    const QString root = stem + u'/';
    Dir1.root = root;
    Dir1.setPath(root);
    move(left(), top(), 5150, 5300);
    Label1.setCaption(root);
}

void FolderPicker::dirChange()
{
    // Gives Label1 exactly one trailing slash: "/home" gives "/home/", while the root "/" would
    // give "//" and so is used as it is. A run-time error leaves the label as it was.
    try {
        QString label = Dir1.path() + u'/';
        if (label.endsWith(QStringLiteral("//"))) label = Dir1.path();
        Label1.setCaption(label);
    } catch (const rt::RuntimeError&) {}
}

// Greys new folder and OK and hides the folder list when the drive cannot be read. The faces come
// from the twins when ready, from Command4 otherwise.
void FolderPicker::setDriveReady(bool ready)
{
    Command2.setEnabled(ready);
    Command3.setEnabled(ready);
    PictCom[1].setPicture(ready ? Command2.picture() : Command4.picture());
    PictCom[2].setPicture(ready ? Command3.picture() : Command4.downPicture());
    Dir1.setVisible(ready);
}

void FolderPicker::driveChange()
{
    try {
        // Enables first so the catch can undo it. Label1 shows the drive's root even on failure,
        // so the error box names it.
        setDriveReady(true);
        QString stem = Drive1.drive();
        while (stem.endsWith(u'/')) stem.chop(1);
        Label1.setCaption(stem + u'/');
        // A root that is no folder raises, so the not-ready state and the box follow in the catch.
        if (!platform().isFolder(stem + u'/')) rt::raise(rt::ErrPathNotFound, stem);
        Dir1.root = stem + u'/';
        Dir1.setPath(stem + u'/');
    } catch (const rt::RuntimeError&) {
        setDriveReady(false);
        critical(platform(), QStringLiteral("Диск ") + Label1.caption() + QStringLiteral(" пуст"));
    }
}

void FolderPicker::pressButton(int index)
{
    // Cancel needs no enabled check; its twin's Click unloads the form, and nothing further runs
    // here.
    if (index == 0) {
        PictCom[0].setPicture(Command1.disabledPicture());
        Command1.press();
        return;
    }
    if (index == 1 && Command2.enabled()) {
        PictCom[1].setPicture(Command2.disabledPicture());
        Command2.press();
        // The new-folder press runs the modal dialog to its end, so the normal face is shown again
        // afterwards. OK's press unloads the picker, so its face is left as it is.
        PictCom[1].setPicture(Command2.picture());
    }
    if (index == 2 && Command3.enabled()) {
        PictCom[2].setPicture(Command3.disabledPicture());
        Command3.press();
    }
}

void FolderPicker::hoverButton(int index)
{
    // Records the hovered index before RestoreButtonFaces, which returns every other box still in
    // hover to normal.
    vHoverCode = index;
    if (index == 0) hoverFace(PictCom[0], Command1);
    if (index == 1 && Command2.enabled()) hoverFace(PictCom[1], Command2);
    if (index == 2 && Command3.enabled()) hoverFace(PictCom[2], Command3);
    RestoreButtonFaces();
}

void FolderPicker::RestoreButtonFaces()
{
    restoreFace(PictCom[0], Command1, vHoverCode, 0);
    // Only enabled buttons are restored, matching hoverButton, which never gives a disabled button
    // its hover face.
    if (Command2.enabled()) restoreFace(PictCom[1], Command2, vHoverCode, 1);
    if (Command3.enabled()) restoreFace(PictCom[2], Command3, vHoverCode, 2);
}

void FolderPicker::clearHover()
{
    vHoverCode = -1;
    RestoreButtonFaces();
}

// ---- The new-folder dialog -------------------------------------------------------------

NewFolderDialog::NewFolderDialog(platform::Platform& platform, FolderPicker& owner)
    : forms::Form(platform, QStringLiteral("NewFolderDialog")), picker(owner)
{
    setCaption(QStringLiteral("Введите название новой папки:"));
    borderStyle = 1;
    maxButton = false;
    Text1.move(120, 120, 3495, 285);
    makeTwinFaces(Command1, CancelCaption, forms::Glyph::NoEntry);
    makeTwinFaces(Command2, OkCaption, forms::Glyph::Tick);
    PictCom.load(1);
    placeButton(PictCom[0], 120, 600, Command1.picture());
    placeButton(PictCom[1], 2200, 600, Command2.picture());

    Command1.Click = [this] { close(); };
    Command2.Click = [this] { okClick(); };
    PictCom.MouseDown = [this](int i, int, int, int, int) {
        // Any index other than 0 is taken as OK.
        forms::CommandButton& twin = i == 0 ? Command1 : Command2;
        PictCom[i].setPicture(twin.disabledPicture());
        twin.press();
    };
    PictCom.MouseMove = [this](int i, int, int, int, int) { hoverButton(i); };
    MouseMove = [this](int, int, int, int) { clearHover(); };
    Text1.MouseMove = [this](int, int, int, int) { clearHover(); };
    Load = [this] {
        Text1.setText(QStringLiteral("Kipora KR"));
        // Puts the caret after the suggested name.
        Text1.setSelStart(Text1.text().size());
        move(left(), top(), 3825, 1725);
    };
}

void NewFolderDialog::close()
{
    // Every way out of the dialog puts the picker's new-folder box back to its normal face.
    picker.PictCom[1].setPicture(picker.Command2.picture());
    unload();
}

void NewFolderDialog::okClick()
{
    auto& pf = platform();
    // Goes to a folder; a path that is no folder cannot be entered.
    auto enter = [&](const QString& path) {
        if (!pf.isFolder(path)) rt::raise(rt::ErrPathNotFound, path);
        picker.Dir1.setPath(path);
    };
    try {
        const QString name = Text1.text();
        // Label1 ends in a slash, so "/home/" and "Docs" give "/home/Docs".
        const QString path = picker.Label1.caption() + name;
        // A name with a slash or backslash, or "." or "..", raises the same error as a failed
        // make, so one box covers both.
        if (!plainFolderName(name)) rt::raise(rt::ErrPathNotFound, name);
        // An existing path gets its own box but is still entered. If it is a file, enter raises
        // and the second box follows.
        if (pf.exists(path)) {
            pf.msgBox(QStringLiteral("Такая папка уже существует!"), rt::vbCritical, WizardCaption);
            enter(path);
        } else {
            pf.makeFolder(path);
            enter(path);
        }
    } catch (const rt::RuntimeError&) {
        pf.msgBox(QStringLiteral("Невозможно создать папку!"), rt::vbCritical, WizardCaption);
    }
    // The dialog closes whether or not the folder was made or entered.
    close();
}

void NewFolderDialog::hoverButton(int index)
{
    vHoverCode = index;
    // The dialog has no disabled buttons, so both indices always get their hover face.
    hoverFace(PictCom[index], index == 0 ? Command1 : Command2);
    RestoreButtonFaces();
}

void NewFolderDialog::RestoreButtonFaces()
{
    restoreFace(PictCom[0], Command1, vHoverCode, 0);
    restoreFace(PictCom[1], Command2, vHoverCode, 1);
}

void NewFolderDialog::clearHover()
{
    vHoverCode = -1;
    RestoreButtonFaces();
}

} // namespace installer
