// The folder picker and its new-folder dialog, driven through the wizard's Browse.
#include "InstallerFixture.h"

#include "runtime/Runtime.h"

using namespace installer_tests;
using installer::FolderPicker;
using installer::NewFolderDialog;

namespace {

// Opens the picker from the folder page and runs what the user does in it.
void browse(InstallerRig& t, std::function<void(FolderPicker&)> user)
{
    t.pf.platform().modalScript().push_back([user](forms::Form& f) { user(static_cast<FolderPicker&>(f)); });
    t.w->PictCom[3].MouseDown(1, 0, 0, 0);
}

// Presses the picker's new-folder button and types a name in the dialog before OK.
void newFolder(InstallerRig& t, FolderPicker& p, const QString& name, bool ok = true)
{
    t.pf.platform().modalScript().push_back([name, ok](forms::Form& f) {
        auto& d = static_cast<NewFolderDialog&>(f);
        EXPECT_EQ(d.Text1.text(), QStringLiteral("Kipora KR"));
        EXPECT_EQ(d.Text1.selStart(), 9);
        d.Text1.setText(name);
        d.PictCom[ok ? 1 : 0].MouseDown(1, 0, 0, 0);
    });
    p.PictCom[1].MouseDown(1, 0, 0, 0);
}

} // namespace

TEST_F(Installer, PickerOpensAtTheDriveRootAndOkMakesTheChosenFolderTheTarget)
{
    start();
    toFolderPage();
    QDir().mkpath(pf.path("drive/Games"));
    browse(*this, [&](FolderPicker& p) {
        EXPECT_EQ(p.caption(), QStringLiteral("Куда установить программу?"));
        EXPECT_EQ(p.Label1.caption(), pf.path("drive") + u'/');
        EXPECT_EQ(p.Dir1.items(), (QStringList{QStringLiteral("▾ ") + pf.path("drive"), QStringLiteral("   ▸ Games")}));
        p.Dir1.setPath(pf.path("drive/Games"));
        EXPECT_EQ(p.Label1.caption(), pf.path("drive/Games/"));
        p.PictCom[2].MouseDown(1, 0, 0, 0);
    });
    EXPECT_EQ(w->Label10.caption(), pf.path("drive/Games/"));
    EXPECT_EQ(w->PictCom[3].picture(), w->Command13.picture());

    // Opened again, it starts at the root; Cancel and the close box keep the target.
    browse(*this, [&](FolderPicker& p) {
        EXPECT_EQ(p.Label1.caption(), pf.path("drive") + u'/');
        p.PictCom[0].MouseDown(1, 0, 0, 0);
    });
    browse(*this, [&](FolderPicker& p) { p.userClosed(); });
    EXPECT_EQ(w->Label10.caption(), pf.path("drive/Games/"));
    EXPECT_EQ(w->PictCom[3].picture(), w->Command13.picture());
}

// Below the drive's root the folder list still shows every parent up to the root, and any of
// them can be opened and chosen.
TEST_F(Installer, PickerListsTheParentsUpToTheDriveRootAndTheyCanBeChosen)
{
    start();
    toFolderPage();
    QDir().mkpath(pf.path("drive/Games/Kipora KR/old"));
    QDir().mkpath(pf.path("drive/Video"));
    browse(*this, [&](FolderPicker& p) {
        p.Dir1.open(1);   // Games
        p.Dir1.open(2);   // Kipora KR
        EXPECT_EQ(p.Label1.caption(), pf.path("drive/Games/Kipora KR/"));
        EXPECT_EQ(p.Dir1.items(), (QStringList{QStringLiteral("▾ ") + pf.path("drive"), QStringLiteral("   ▾ Games"),
                                               QStringLiteral("      ▾ Kipora KR"), QStringLiteral("         ▸ old")}));
        // The user opens a parent the way the list view does: its row text after the current folder.
        p.Dir1.setPath(p.Dir1.path() + u'/' + p.Dir1.list(1));
        EXPECT_EQ(p.Label1.caption(), pf.path("drive/Games/"));
        p.Dir1.open(0);   // the drive's root: one slash
        EXPECT_EQ(p.Label1.caption(), pf.path("drive") + u'/');
        p.Dir1.open(2);   // Video, a sibling of Games
        EXPECT_EQ(p.Label1.caption(), pf.path("drive/Video/"));
        p.Dir1.open(0);
        p.PictCom[2].MouseDown(1, 0, 0, 0);
    });
    EXPECT_EQ(w->Label10.caption(), pf.path("drive") + u'/');
}

TEST_F(Installer, UnreadableDriveDisablesNewFolderAndOkUntilAnotherDrive)
{
    start();
    toFolderPage();
    browse(*this, [&](FolderPicker& p) {
        p.Drive1.setDrive(pf.path("missing-drive"));
        EXPECT_EQ(pf.platform().lastBox().text, QStringLiteral("Диск ") + pf.path("missing-drive/") + QStringLiteral(" пуст"));
        EXPECT_EQ(pf.platform().lastBox().style, rt::vbCritical);
        EXPECT_EQ(pf.platform().lastBox().title, QStringLiteral("Kipora KR v 2.7.1"));
        EXPECT_FALSE(p.Dir1.visible());
        EXPECT_FALSE(p.Command2.enabled());
        EXPECT_EQ(p.PictCom[1].picture(), p.Command4.picture());
        EXPECT_EQ(p.PictCom[2].picture(), p.Command4.downPicture());
        p.PictCom[2].MouseMove(0, 0, 0, 0);
        p.PictCom[2].MouseDown(1, 0, 0, 0);            // does nothing
        EXPECT_EQ(p.PictCom[2].picture(), p.Command4.downPicture());
        EXPECT_TRUE(p.loaded());
        p.PictCom[0].MouseMove(0, 0, 0, 0);            // Cancel still hovers
        EXPECT_EQ(p.PictCom[0].picture(), p.Command1.downPicture());

        p.Drive1.setDrive(pf.path("drive"));
        EXPECT_TRUE(p.Dir1.visible());
        EXPECT_TRUE(p.Command3.enabled());
        EXPECT_EQ(p.PictCom[2].picture(), p.Command3.picture());
        EXPECT_EQ(p.Label1.caption(), pf.path("drive") + u'/');
        p.PictCom[0].MouseDown(1, 0, 0, 0);
    });
    EXPECT_EQ(pf.platform().boxes.size(), 1);
}

TEST_F(Installer, NewFolderDialogMakesEntersOrRefusesTheFolder)
{
    start();
    toFolderPage();
    pf.writeBytes("drive/AFile", "x");
    QDir().mkpath(pf.path("drive/Kipora KR"));
    const QString exists = QStringLiteral("Такая папка уже существует!");
    const QString cannot = QStringLiteral("Невозможно создать папку!");
    struct Case {
        QString name;
        QStringList messages;
        QString label;            // the picker's folder afterwards, relative to the drive
    };
    const std::vector<Case> cases = {
        {QStringLiteral("New one"), {}, QStringLiteral("/New one/")},
        {QStringLiteral("Kipora KR"), {exists}, QStringLiteral("/Kipora KR/")},
        {QStringLiteral("AFile"), {exists, cannot}, QStringLiteral("/")},
        {QStringLiteral("../escape"), {cannot}, QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        pf.platform().boxes.clear();
        browse(*this, [&](FolderPicker& p) {
            newFolder(*this, p, c.name);
            EXPECT_EQ(p.Label1.caption(), pf.path("drive") + c.label);
            EXPECT_EQ(p.PictCom[1].picture(), p.Command2.picture());
            EXPECT_EQ(p.newFolderDialog(), nullptr);
            p.PictCom[0].MouseDown(1, 0, 0, 0);
        });
        QStringList shown;
        for (const auto& b : pf.platform().boxes) {
            shown << b.text;
            EXPECT_EQ(b.style, rt::vbCritical);
            EXPECT_EQ(b.title, QStringLiteral("Kipora KR v 2.7.1"));
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_TRUE(QFileInfo(pf.path("drive") + c.label).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(pf.path("escape")));

    // Cancel makes nothing.
    browse(*this, [&](FolderPicker& p) {
        newFolder(*this, p, QStringLiteral("Not made"), false);
        EXPECT_EQ(p.Label1.caption(), pf.path("drive") + u'/');
        p.PictCom[0].MouseDown(1, 0, 0, 0);
    });
    EXPECT_FALSE(QFileInfo::exists(pf.path("drive/Not made")));
}
