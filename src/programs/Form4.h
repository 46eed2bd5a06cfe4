#pragma once
// The chooser dialog: walks the folders by drive and folder and picks a program (for the
// button editor), a picture (copied into Pict for the button editor) or a folder's file list
// (copied to the clipboard). The opener names the mode by the caption it sets.
#include "forms/Form.h"

#include <QString>
#include <QStringList>

class Form1;

namespace programs {

enum class ChooserMode { ChooseProgram, AddPicture, FileList };

inline const QString ChooseProgramSuffix = QStringLiteral(" - Выбрать программу");
inline const QString AddPictureSuffix = QStringLiteral(" - Добавить картинку");
inline const QString FileListSuffix = QStringLiteral(" - Получить список файлов");

// Opens the dialog in a mode, modal; returns when it is gone.
void OpenChooser(Form1& f, ChooserMode mode);
// The main window's Command5: the file-list mode.
void Command5_Click(Form1& f);

// The file names as text, one a line (no line end after the last): optionally numbered with
// the width of the count (up to three digits) and cut of their extensions.
QString FileListText(const QStringList& names, bool number, bool cutExtensions);
// The name less everything from the first dot among its last five characters.
QString CutExtension(const QString& name);

} // namespace programs

class Form4 : public forms::Form {
public:
    Form4(platform::Platform& platform, Form1& main);
    ~Form4() override;

    Form1& main;
    // Declared back to front: a control made later stands in front of those made before.
    forms::ListBox List2{*this, "List2"};          // stands in for Dir1 on an unreadable drive
    forms::DirList Dir1{*this, "Dir1"};
    forms::DriveList Drive1{*this, "Drive1"};
    forms::ListBox List1{*this, "List1"};          // programs or pictures of the folder
    forms::TextBox Text1{*this, "Text1"};          // the file-list text
    forms::Label Label1{*this, "Label1"};          // folder or chosen file
    forms::Label Label2{*this, "Label2"};          // recommended picture size
    forms::Frame Frame2{*this, "Frame2"};          // preview area
    forms::Image Image1{*this, "Image1"};          // preview
    forms::FileList File1{*this, "File1"};         // programs
    forms::FileList File3{*this, "File3"};         // pictures
    forms::FileList File2{*this, "File2"};         // every file
    forms::CommandButton ComGO{*this, "ComGO"};    // lists the folder; holds the options picture
    forms::CommandButton Command3{*this, "Command3"};   // the mode's action
    forms::CommandButton Command1{*this, "Command1"};   // cancel
    forms::CommandButton Command2{*this, "Command2"};   // download page
    // (0) cancel, (1) action, (2) the options caption, (3) download; (2) stands in front of
    // (3) and behind the two check boxes.
    forms::ControlArray<forms::PictureBox> Pict4Com{*this, "Pict4Com"};
    bool PicturesMade = (Pict4Com.load(1), Pict4Com.load(3), Pict4Com.load(2), true);
    forms::CheckBox Check1{*this, "Check1"};       // number the lines
    forms::CheckBox Check2{*this, "Check2"};       // cut the extensions
    int vHoverCode = -1;         // the picture button under the mouse (-1: none)
    bool SyncingDrive = false;   // the drive list follows the folder without moving it

    bool inMode(const QString& suffix) const;
};
