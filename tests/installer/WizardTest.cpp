// The wizard's pages, navigation and picture buttons.
#include "InstallerFixture.h"

#include "runtime/Runtime.h"

using namespace installer_tests;
using installer::SetupWizard;

// The rig lists "drive" as the first drive root, so the default target expected here is that root
// plus "/Prog/Kipora KR/", and the setup folder is the platform folder with a trailing slash.
TEST_F(Installer, StartsOnTheIntroWithTheDefaultTargetOnTheCurrentDrive)
{
    SetupWizard& s = start();
    EXPECT_EQ(s.vStep, 0);
    EXPECT_EQ(s.Label10.caption(), pf.path("drive") + QStringLiteral("/Prog/Kipora KR/"));
    EXPECT_EQ(s.sSetupFolder, pf.path() + u'/');
    EXPECT_EQ(s.Label8.caption(), QStringLiteral("Установка программы\r\nKipora KR v 2.7.1"));
    EXPECT_TRUE(s.Label9.caption().startsWith(QStringLiteral("Программа Kipora KR v 2.7.1 предназначена")));
    EXPECT_TRUE(s.Label9.caption().endsWith(QStringLiteral("\r\n\r\n\r\nДля продолжения установки нажмите на кнопку <Далее>.")));
    // Back is disabled on the intro, and each picture button shows a face taken from a Command
    // control: Back shows Command7's picture, Next shows Command1's and Cancel shows Command2's.
    EXPECT_FALSE(s.Command12.enabled());
    EXPECT_EQ(s.PictCom[1].picture(), s.Command7.picture());     // Back's disabled face
    EXPECT_EQ(s.PictCom[2].picture(), s.Command1.picture());
    EXPECT_EQ(s.PictCom[0].picture(), s.Command2.picture());
    // Each control listed must stay hidden on the intro; the streamed full name shows which one
    // failed.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&s.Check1, &s.Label10, &s.PictCom[3], &s.Label4,
                                                                   &s.Command5, &s.Image4, &s.Image8})
        EXPECT_FALSE(c->visible()) << c->fullName().toStdString();
    EXPECT_TRUE(s.Image3.visible());
    EXPECT_EQ(s.Image8.left(), s.Image3.left());
}

// Next on the warning page works only while Check1 is ticked, and the page changes the title's
// text and colour, the height of the body text and the face of Next.
TEST_F(Installer, WarningPageGatesNextOnTheCheckBoxAndNamesItsWayIn)
{
    SetupWizard& s = start();
    const QString introText = s.Label9.caption();
    s.Command1.press();
    EXPECT_EQ(s.vStep, 1);
    EXPECT_EQ(s.Label8.caption(), QStringLiteral("ВНИМАНИЕ\r\nЭто важно"));
    EXPECT_EQ(s.Label8.foreColor(), installer::Red);
    EXPECT_TRUE(s.Label9.caption().endsWith(QStringLiteral("в туже папку, в которой была установлена предыдущая версия.\r\n\r\n")));
    EXPECT_EQ(s.Label9.height(), 2600);
    EXPECT_TRUE(s.Check1.visible());
    EXPECT_FALSE(s.Command1.enabled());
    // While Next is disabled, its picture button shows Command7's down picture instead of
    // Command1's face.
    EXPECT_EQ(s.PictCom[2].picture(), s.Command7.downPicture());
    s.Command1.press();                                  // disabled: nothing
    EXPECT_EQ(s.vStep, 1);

    s.Check1.setValue(1);
    EXPECT_TRUE(s.Command1.enabled());
    EXPECT_EQ(s.PictCom[2].picture(), s.Command1.picture());
    // Unticking disables Next again, so the gate follows the box both ways and not only on the
    // first tick.
    s.Check1.setValue(0);
    EXPECT_FALSE(s.Command1.enabled());
    s.Check1.setValue(1);
    s.Command1.press();
    EXPECT_EQ(s.vStep, 2);
    EXPECT_TRUE(s.Label10.visible());
    EXPECT_TRUE(s.PictCom[3].visible());
    EXPECT_FALSE(s.Check1.visible());
    EXPECT_TRUE(s.Command12.enabled());

    // A chosen target survives the way back and forth; the box is cleared again.
    s.Label10.setCaption(QStringLiteral("/elsewhere/"));
    // Back from the folder page must keep the caption set by hand, while the warning page comes
    // back with its box cleared.
    s.Command12.press();
    EXPECT_EQ(s.vStep, 1);
    EXPECT_TRUE(s.Label9.caption().endsWith(QStringLiteral("в туже папку , в которой была установлена предыдущая версия.\r\n\r\n")));
    EXPECT_EQ(s.Check1.value(), 0);
    EXPECT_FALSE(s.Command1.enabled());
    s.Check1.setValue(1);
    s.Command1.press();
    EXPECT_EQ(s.Label10.caption(), QStringLiteral("/elsewhere/"));

    // Two Backs from the folder page reach the intro, whose text must match the first showing
    // exactly.
    s.Command12.press();
    s.Command12.press();
    EXPECT_EQ(s.vStep, 0);
    EXPECT_EQ(s.Label9.caption(), introText);
    EXPECT_FALSE(s.Check1.visible());
    EXPECT_FALSE(s.Command12.enabled());
    EXPECT_TRUE(s.Command1.enabled());
}

// The queued answers script the box: after "No" the page and Cancel's face are as before, and
// after "Yes" the installer ends with status 0.
TEST_F(Installer, CancelAsksAndEndsOnlyOnYes)
{
    SetupWizard& s = start();
    pf.platform().answers = {rt::vbNo};
    // Button 1 pressed on PictCom[0] is how Cancel is pressed.
    s.PictCom[0].MouseDown(1, 0, 0, 0);
    const auto& box = pf.platform().lastBox();
    EXPECT_EQ(box.text, QStringLiteral("Вы точно хотите прервать установку и выйти?"));
    EXPECT_EQ(box.style, rt::vbYesNo + rt::vbInformation);
    EXPECT_EQ(box.title, QStringLiteral("Kipora KR v 2.7.1"));
    EXPECT_EQ(s.PictCom[0].picture(), s.Command2.picture());
    EXPECT_EQ(s.vStep, 0);
    pf.platform().answers = {rt::vbYes};
    EXPECT_TRUE(endsProgram([&] { s.PictCom[0].MouseDown(1, 0, 0, 0); }));
    EXPECT_EQ(pf.platform().exitStatus(), 0);
}

// The copy goes on while the question is open; when it finishes meanwhile, "Нет" leaves the
// now disabled Cancel with its disabled face.
TEST_F(Installer, CancelAnsweredNoShowsTheButtonsPresentState)
{
    // These steps repeat install() without its timer loop, so the copy is still running when
    // Cancel is pressed.
    standardPackage();
    start();
    toFolderPage();
    QDir().mkpath(pf.path("target"));
    w->Label10.setCaption(target());
    w->Command1.press();
    ASSERT_TRUE(w->Timer1.enabled());
    pf.platform().answers = {rt::vbNo};
    // The hook runs while the question is shown, ticking Timer1 up to 100 times so that the copy
    // finishes before "No" is returned.
    pf.platform().duringBox = [this](const platform::RecordedBox&) {
        for (int n = 0; n < 100 && w->Timer1.enabled(); ++n) w->Timer1.tick();
    };
    w->PictCom[0].MouseDown(1, 0, 0, 0);
    // Step 4 is the finish page: Cancel is disabled there, and Next shows Command9's face.
    EXPECT_EQ(w->vStep, 4);
    EXPECT_FALSE(w->Command2.enabled());
    EXPECT_EQ(w->PictCom[0].picture(), w->Command7.disabledPicture());
    EXPECT_EQ(w->PictCom[1].picture(), w->Command7.picture());
    EXPECT_EQ(w->PictCom[2].picture(), w->Command9.picture());
    // A disabled Cancel neither hovers nor presses.
    w->PictCom[0].MouseMove(0, 0, 0, 0);
    w->PictCom[0].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w->PictCom[0].picture(), w->Command7.disabledPicture());
    // Only the first press opened a box, so the press on the disabled Cancel asked nothing.
    EXPECT_EQ(pf.platform().boxes.size(), 1);
}

// Sets step 3 and shows the ManualOcx page directly, without walking through the earlier pages.
TEST_F(Installer, ManualPageNeedsDoneTickedAndThenOnlyFinishes)
{
    SetupWizard& s = start();
    s.vStep = 3;
    // The page text builds its path from sWindowsFolder, so "C:\WINDOWS" must appear in it
    // followed by "\system32\".
    s.sWindowsFolder = QStringLiteral("C:\\WINDOWS");
    s.showPage(SetupWizard::Page::ManualOcx);
    EXPECT_EQ(s.Check1.caption(), QStringLiteral("Сделано"));
    EXPECT_TRUE(s.Label9.caption().contains(QStringLiteral("затем копируем их сюда: <C:\\WINDOWS\\system32\\>;\r\n\r\n3)")));
    EXPECT_FALSE(s.Command1.enabled());
    EXPECT_TRUE(s.Command2.enabled());
    // Next pressed before "Сделано" is ticked leaves the step unchanged.
    s.PictCom[2].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(s.vStep, 3);
    s.Check1.setValue(1);
    s.PictCom[2].MouseDown(1, 0, 0, 0);
    s.PictCom[2].MouseUp(1, 0, 0, 0);
    EXPECT_EQ(s.vStep, 4);
    EXPECT_EQ(s.PictCom[2].picture(), s.Command9.picture());   // the finish face, not Next's
    EXPECT_FALSE(s.Command2.enabled());
    EXPECT_EQ(s.PictCom[0].picture(), s.Command7.disabledPicture());
    // Reaching the finish page this way saves nothing through the shell and starts no program.
    EXPECT_TRUE(shell.saved.isEmpty());
    EXPECT_TRUE(pf.platform().started.isEmpty());
    // On the finish page Next hovers and presses with the finish faces and ends the installer.
    s.PictCom[2].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.PictCom[2].picture(), s.Command9.downPicture());
    EXPECT_TRUE(endsProgram([&] { s.PictCom[2].MouseDown(1, 0, 0, 0); }));
    EXPECT_EQ(pf.platform().exitStatus(), 0);
    // After the press that ends the installer, Next keeps Command9's disabled face.
    EXPECT_EQ(s.PictCom[2].picture(), s.Command9.disabledPicture());
}

// vHoverCode records which control the mouse is over: a picture button, -1 for none, and 100 for
// the Label2 link.
TEST_F(Installer, HoverFollowsTheMouseAndSparesDisabledAndPressedFaces)
{
    SetupWizard& s = start();
    s.PictCom[1].MouseMove(0, 0, 0, 0);                  // Back is disabled
    EXPECT_EQ(s.PictCom[1].picture(), s.Command7.picture());
    s.PictCom[2].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.PictCom[2].picture(), s.Command1.downPicture());
    s.PictCom[0].MouseMove(0, 0, 0, 0);                  // straight to another button
    EXPECT_EQ(s.PictCom[2].picture(), s.Command1.picture());
    EXPECT_EQ(s.PictCom[0].picture(), s.Command2.downPicture());
    // Moving onto a control that is not a button clears the hover and restores Cancel's normal
    // face.
    s.Label9.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.vHoverCode, -1);
    EXPECT_EQ(s.PictCom[0].picture(), s.Command2.picture());

    s.PictCom[0].setPicture(s.Command2.disabledPicture());   // held down
    s.PictCom[0].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.PictCom[0].picture(), s.Command2.disabledPicture());

    // Label2 turns red while hovered, and turns blue again when the mouse moves onto a button or
    // onto the form itself.
    s.Label2.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.Label2.foreColor(), installer::Red);
    EXPECT_EQ(s.vHoverCode, 100);
    s.PictCom[2].MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.Label2.foreColor(), installer::Blue);
    s.Label2.MouseMove(0, 0, 0, 0);
    s.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(s.Label2.foreColor(), installer::Blue);
    // A click on Label2 asks the platform to open the site page; the test reads the first address
    // it recorded.
    s.Label2.Click();
    EXPECT_EQ(pf.platform().opened.value(0), QStringLiteral("http://publikator-kr.net/forum/9"));
}

// The site link where nothing opens web pages: one box names the page, under the installer's
// caption, whether the system says so at once or when its opener ends.
TEST_F(Installer, TheSiteLinkThatCannotBeOpenedIsNamedInABox)
{
    // Both failure modes must lead to exactly one box: one failure is reported at once, the other
    // through callbacks that the loop runs after the click.
    SetupWizard& s = start();
    auto& p = pf.platform();
    for (const auto opening : {platform::FakePlatform::Opening::FailsAtOnce, platform::FakePlatform::Opening::FailsLater}) {
        p.opening = opening;
        // The records are cleared on each pass, so the second mode's box is not counted together
        // with the first.
        p.boxes.clear();
        p.failingLater.clear();
        s.Label2.Click();
        for (const auto& failed : p.failingLater) failed();
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.boxes[0].text, QStringLiteral("Не удалось открыть страницу в веб-браузере:\r\nhttp://publikator-kr.net/forum/9"));
        EXPECT_EQ(p.boxes[0].title, s.caption());
        EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
    }
}

// Closing the window ends the installer with status 0 and shows no box, whereas Cancel asks first.
TEST_F(Installer, ClosingTheWindowEndsWithoutAsking)
{
    SetupWizard& s = start();
    EXPECT_TRUE(endsProgram([&] { s.userClosed(); }));
    EXPECT_EQ(pf.platform().exitStatus(), 0);
    EXPECT_TRUE(pf.platform().boxes.isEmpty());
}
