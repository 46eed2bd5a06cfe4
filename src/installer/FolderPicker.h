#pragma once
// The installer's folder picker and its new-folder dialog. The picker's OK writes the chosen
// folder (ending in "/") into the wizard's target label; the dialog makes a folder inside
// the folder the picker shows and points the picker at it.
#include "forms/Form.h"

namespace installer {

class SetupWizard;
class NewFolderDialog;

class FolderPicker : public forms::Form {
public:
    FolderPicker(platform::Platform& platform, SetupWizard& wizard);
    ~FolderPicker() override;
    SetupWizard& wizard;

    forms::ListBox List1{*this, "List1"};          // the empty list under the folder list
    forms::DirList Dir1{*this, "Dir1"};
    forms::DriveList Drive1{*this, "Drive1"};
    forms::Label Label1{*this, "Label1"};          // the chosen folder, ending in one "/"
    // (0) Cancel, (1) new folder, (2) OK
    forms::ControlArray<forms::PictureBox> PictCom{*this, "PictCom"};
    forms::CommandButton Command1{*this, "Command1"};   // Cancel
    forms::CommandButton Command2{*this, "Command2"};   // new folder
    forms::CommandButton Command3{*this, "Command3"};   // OK
    forms::CommandButton Command4{*this, "Command4"};   // disabled faces of new folder and OK
    int vHoverCode = -1;

    void RestoreButtonFaces();
    // The new-folder dialog while it is open (null otherwise).
    NewFolderDialog* newFolderDialog() const;

private:
    struct Slot;
    std::unique_ptr<Slot> dialog_;
    void load();
    void dirChange();
    void driveChange();
    void setDriveReady(bool ready);
    void pressButton(int index);
    void hoverButton(int index);
    void clearHover();
};

class NewFolderDialog : public forms::Form {
public:
    NewFolderDialog(platform::Platform& platform, FolderPicker& picker);
    FolderPicker& picker;

    forms::TextBox Text1{*this, "Text1"};
    // (0) Cancel, (1) OK
    forms::ControlArray<forms::PictureBox> PictCom{*this, "PictCom"};
    forms::CommandButton Command1{*this, "Command1"};   // Cancel
    forms::CommandButton Command2{*this, "Command2"};   // OK
    int vHoverCode = -1;

    void RestoreButtonFaces();

private:
    void okClick();
    void close();
    void hoverButton(int index);
    void clearHover();
};

} // namespace installer
