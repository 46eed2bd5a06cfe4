#pragma once
// KiporaSetup's main window: a wizard that leads through the intro, the warning about
// installing over an older version, the choice of the target folder, the installation and
// the finish. Its buttons are picture boxes showing the faces of hidden twin buttons; the
// install job is a chain of hidden buttons and a copy timer.
#include "forms/Form.h"

namespace platform { class Shell; }

namespace installer {

class FolderPicker;

inline const QString WizardCaption = QStringLiteral("Kipora KR v 2.7.1");

// The main program's executable in a package or an install: "Kipora*" with this system's
// executable suffix.
QString executableMask();
// True for a name the main program goes by: "KiporaKR" here ("Kipora*.exe" on Windows, less
// the installer's own names). An old copy of the program under such a name is replaced.
bool isProgramName(const QString& name);
// The main program's executables among a folder's files (in listing order): executable files
// under the program's names. Nothing else of the folder is the program.
QStringList programFiles(platform::Platform& platform, const QString& folder);
// The program's icon, packaged and installed beside it; the launcher shows it.
inline const QString IconFile = QStringLiteral("KiporaKR.png");
// The program's launcher: its name, its comment, its menu categories, and the class of the
// window the program opens (its application name), by which a desktop ties the window to it.
inline const QString LauncherName = QStringLiteral("Kipora KR");
inline const QString LauncherComment = QStringLiteral("Новости о релизах в BB-коде для форумов и сайтов");
inline const QString LauncherCategories = QStringLiteral("Utility;");
inline const QString ProgramWindowClass = QStringLiteral("KiporaKR");

class SetupWizard : public forms::Form {
public:
    SetupWizard(platform::Platform& platform, platform::Shell& shell);
    ~SetupWizard() override;
    platform::Shell& shell;

    forms::Frame Frame1{*this, "Frame1"};
    forms::Image Image2{*this, "Image2"};           // white panel behind the box
    forms::Image Image1{*this, "Image1"};           // the package box
    forms::Image Image3{*this, "Image3"};           // step pictures: globe (intro)
    forms::Image Image4{*this, "Image4"};           // information sign (warning)
    forms::Image Image5{*this, "Image5"};           // folder (folder page)
    forms::Image Image6{*this, "Image6"};           // packages into a folder (installing)
    forms::Image Image7{*this, "Image7"};           // check mark (finish)
    forms::Image Image8{*this, "Image8"};           // warning triangle (manual page)
    forms::Label Label8{*this, "Label8"};           // page title
    forms::Label Line1{*this, "Line1"};             // rule under the title
    forms::Label Label9{*this, "Label9"};           // page text
    forms::Label Label10{*this, "Label10"};         // the target folder, ending in "/"
    forms::PictureBox Label4{*this, "Label4"};      // progress track
    forms::PictureBox Command5{*this, "Command5"};  // progress bar
    forms::CheckBox Check1{*this, "Check1"};
    forms::Label Line2{*this, "Line2"};             // rule over the buttons
    forms::Label Label1{*this, "Label1"};           // "Официальный сайт:"
    forms::Label Label2{*this, "Label2"};           // the link
    // (0) Cancel, (1) Back, (2) Next, (3) Browse
    forms::ControlArray<forms::PictureBox> PictCom{*this, "PictCom"};

    // Twins and the hidden steps of the install job.
    forms::CommandButton Command1{*this, "Command1"};    // Next
    forms::CommandButton Command12{*this, "Command12"};  // Back
    forms::CommandButton Command2{*this, "Command2"};    // Cancel
    forms::CommandButton Command13{*this, "Command13"};  // Browse
    forms::CommandButton Command9{*this, "Command9"};    // finish faces of Next
    forms::CommandButton Command3{*this, "Command3"};    // "УСТАНОВКА": the install chain
    forms::CommandButton Command6{*this, "Command6"};    // "1 Arxiv"
    forms::CommandButton Command4{*this, "Command4"};    // "2 Prog"
    forms::CommandButton Command8{*this, "Command8"};    // "3 New Dir"
    forms::CommandButton Command15{*this, "Command15"};  // "4-1 NoFO.kpb"
    forms::CommandButton Command17{*this, "Command17"};  // "4-2 Stat.kpb"
    forms::CommandButton Command10{*this, "Command10"};  // "5 MSINET.OCX"
    forms::CommandButton Command7{*this, "Command7"};    // "KILL EXE"; disabled faces
    forms::CommandButton Command16{*this, "Command16"};  // "6 ListFileCopy"
    forms::CommandButton Command11{*this, "Command11"};  // "7 Ярлык"
    forms::CommandButton Command14{*this, "Command14"};  // "8 RegOCX.bat"
    // The copy list: file name, source path, target path (one row per file).
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List3{*this, "List3"};
    forms::ListBox List4{*this, "List4"};
    forms::Timer Timer1{*this, "Timer1"};
    forms::DriveList Drive1{*this, "Drive1"};

    int vStep = 0;
    QString sSetupFolder;           // the installer's folder with "/"
    int vCopyIndex = 0;
    QString sNoFOFlag, sStatFlag, sOCXFlag, sWindowsFolder;
    int vHoverCode = -1;
    // The first file copied whose folder the disk did not confirm: told once, at the finish.
    QString firstNotDurable_;

    // The current drive as the wizard's hidden drive list gives it, without a trailing "/"
    // ("" for the file-system root): the stem of the default target.
    QString driveStem() const;
    QString defaultTarget() const;

    void RestoreButtonFaces();
    // Makes a shortcut in a special folder (0 desktop, 1 programs, 2 start menu, 3 start-up).
    void CreateLink(int dest, const QString& sName, const QString& sPath, const QString& HotKey,
                    const QString& sIcon, const QString& sWorkingDirectory, const QString& sSubFolder,
                    short WinStyle);

    // The folder picker while it is open (null otherwise).
    FolderPicker* folderPicker() const;

    // Page switches used by the navigation and the install job.
    enum class Page { Intro, Warning, Folder, Installing, ManualOcx, Finish };
    void showPage(Page page, bool fromBack = false);
    void setBack(bool enabled);
    void setNext(bool enabled);
    void setCancel(bool enabled);

private:
    struct Slot;
    std::unique_ptr<Slot> picker_;
    void nextClick();
    void backClick();
    void cancelClick();
    void browseClick();
    void checkClick();
    void linkMove();
    void clearHover();
    void pressButton(int index);
    void releaseButton(int index);
    void hoverButton(int index);
    // The install job.
    void installChain();
    void packageCheck();
    // True when the target is the package folder, the folder it lies in or a folder inside it.
    bool targetHoldsPackage() const;
    // True for a path inside the package folder.
    bool inPackage(const QString& path) const;
    void defaultFolders();
    void dataFolders();
    void noFOFlag();
    void statFlag();
    void systemFolder();
    void killExe();
    void fileList();
    void shortcutStep();
    void regOcxStep();
    void copyTick();
    void finish();
    [[noreturn]] void failInstall(const QString& text);
};

} // namespace installer
