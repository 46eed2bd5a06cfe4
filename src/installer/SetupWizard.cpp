/*
 * Builds the installer's wizard window and steps the user through its pages. The constructor lays
 * every control onto Frame1, sets the faces of the hidden command buttons and connects all events
 * to handlers. Navigation keeps the current step in vStep (0 intro, 1 warning, 2 folder, 4 finish)
 * and calls showPage. showPage sets the title, text, step picture, check box and the enabled state
 * of Back, Next and Cancel. Picture boxes PictCom[0..3] show the faces of hidden twin buttons, and
 * pressing a box presses its twin. Hover faces share vHoverCode: -1 means nothing is hovered, 0 to
 * 3 a picture box, 100 the link.
 */
#include "installer/SetupWizard.h"

#include "installer/Faces.h"
#include "installer/FolderPicker.h"
#include "forms/Opener.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "runtime/Runtime.h"

namespace installer {

namespace {

// The page text without its box: tall enough for the intro's last line in the view's font,
// still clear of the rule over the buttons (4280).
constexpr int PlainTextHeight = 2985;

// Separates the lines of the titles in Label8 and of the page texts in Label9.
const QString CrLf = QStringLiteral("\r\n");
const QString ForumPage = QStringLiteral("http://publikator-kr.net/forum/9");
const QString SiteName = QStringLiteral("publikator-kr.net");

// Runs one statement of the start-up; a statement that fails is skipped.
template <class F>
void guarded(F f)
{
    // Only rt::RuntimeError is swallowed; any other exception still leaves the caller. Load runs
    // each start-up step through this so that one failing step does not stop the rest.
    try { f(); } catch (const rt::RuntimeError&) {}
}

// All six step images use the same 50 by 50 plain face and background and differ only in their
// glyph.
forms::Picture stepPicture(forms::Glyph glyph)
{
    return forms::makeFace(QString(), 50, 50, forms::FaceKind::Plain, 0x00F8F0E8, glyph);
}

// Used as the title of both the Intro page and the Installing page.
QString introTitle() { return QStringLiteral("Установка программы") + CrLf + WizardCaption; }

QString introText()
{
    return QStringLiteral("Программа ") + WizardCaption
        + QStringLiteral(" предназначена для облегчения РУЧНОЙ публикации новостей на варезные сайты.") + CrLf + CrLf
        + QStringLiteral("В связи с тем, что на разных сайтах существуют различные правила публикации, то к каждому "
                         "из них необходимо составлять персональные шаблоны.") + CrLf + CrLf
        + QStringLiteral("Так вот, данная программа автоматически генерирует текс новости в виде BB-кода. От Вас "
                         "требуется только один раз настроить шаблон для сайта, потом заниматься подготовкой и "
                         "рассылкой новостей.") + CrLf + CrLf + CrLf
        + QStringLiteral("Для продолжения установки нажмите на кнопку <Далее>.");
}

// backClick passes true when it returns from the folder page; every other caller gets the false
// branch.
QString warningText(bool fromBack)
{
    const QString last = fromBack
        ? QStringLiteral("То есть, нужно установить новую версию программы в туже папку , в которой была установлена предыдущая версия.")
        : QStringLiteral("То есть, нужно установить новую версию программы в туже папку, в которой была установлена предыдущая версия.");
    return QStringLiteral("Если у Вас была установлена более поздняя версия программы, то необходимо сделать следующее:")
        + CrLf + CrLf + QStringLiteral("1) Сделать резервное копирование.") + CrLf
        + QStringLiteral("То есть, скопировать папку со всеми файлами предыдущей версии программы.") + CrLf + CrLf
        + QStringLiteral("2) Установить новую версию поверх старой.") + CrLf + last + CrLf + CrLf;
}

// The folder is joined to a backslash path. For example, "C:\Windows" yields
// "<C:\Windows\system32\>" in step 2.
QString manualText(const QString& windowsFolder)
{
    return QStringLiteral("Эти файлы нужно скоприровать вручную:") + CrLf + CrLf
        + QStringLiteral("1) Открываем папку с установочными файлами программы Kipora KR;") + CrLf + CrLf
        + QStringLiteral("2) Ищем файлы <MSINET.OCX> и <MSCOMCTL.OCX>, затем копируем их сюда: <") + windowsFolder
        + QStringLiteral("\\system32\\") + QStringLiteral(">;") + CrLf + CrLf
        + QStringLiteral("3) Запускаем файл <RegOCX.bat> от имени Администратора. Нажимаем на правую кнопку мыши и "
                         "выбираем пункт меню: <Запуск от имени администратора>. Перезагружаем ПК.") + CrLf + CrLf
        + QStringLiteral("4) Перезагружаем компьютер");
}

} // namespace

// Holds the folder picker form. get creates the picker or returns the existing one, and current
// gives the open picker, or null.
struct SetupWizard::Slot {
    forms::FormSlot<FolderPicker> slot;
};

// The coordinates below are relative to Frame1. Frame1 sits at 0,0 with the window's 8200 by 5500
// size, so they match the window's client coordinates.
SetupWizard::SetupWizard(platform::Platform& platform, platform::Shell& sh)
    : forms::Form(platform, QStringLiteral("SetupWizard")), shell(sh), picker_(std::make_unique<Slot>())
{
    setCaption(WizardCaption);
    borderStyle = 3;
    maxButton = false;

    Frame1.borderStyle = 0;
    Frame1.setBackColor(WindowColour);
    Frame1.move(0, 0, 8200, 5500);
    // Every visible element lies on the panel (at the window's client coordinates, the panel
    // filling the window).
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &Image2, &Image1, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Label8, &Line1, &Label9,
             &Label10, &Label4, &Command5, &Check1, &Line2, &Label1, &Label2, &PictCom[0]})
        c->setContainer(&Frame1);
    Image2.move(230, 200, 3795, 3945);
    Image2.setPicture(forms::makeFace(QString(), 253, 263, forms::FaceKind::Plain, White));
    Image1.move(840, 300, 2775, 3810);
    Image1.setPicture(forms::makeFace(QStringLiteral("Kipora KR\n\n▦\n\nv 2.7.1"), 185, 254,
                                      forms::FaceKind::Normal, 0x00C08040));
    // The steps' pictures: a globe, an information sign, a folder, a parcel going into a folder,
    // a check mark, a warning triangle.
    const forms::Glyph glyphs[] = {forms::Glyph::Globe,   forms::Glyph::FileInfo, forms::Glyph::Folder,
                                   forms::Glyph::Install, forms::Glyph::Tick,     forms::Glyph::Warning};
    forms::Image* steps[] = {&Image3, &Image4, &Image5, &Image6, &Image7, &Image8};
    for (int i = 0; i < 6; ++i) {
        // The x position is 4190 + 900·i (the zero case gives the same value), so i = 2 gives
        // 5990. Load later moves Image4 to Image8 onto Image3's spot.
        steps[i]->move(4190 + (i ? 900 * i : 0), 200, 750, 750);
        steps[i]->setPicture(stepPicture(glyphs[i]));
    }
    Label8.move(5030, 350, 3015, 615);
    Label8.setFontBold(true);
    Label8.setBackColor(WindowColour);
    Line1.move(4190, 1040, 3720, 15);
    Line1.setBackColor(0x00A0A0A0);
    Label9.move(4190, 1280, 3735, PlainTextHeight);
    Label9.wordWrap = true;
    Label9.setFontSize(7);
    Label9.setForeColor(Black);
    Label10.move(4190, 1520, 3735, 495);
    Label10.setForeColor(Black);
    Label10.setBackColor(FolderColour);
    Label4.move(4190, 2480, 3735, 255);
    Label4.setPicture(forms::makeFace(QString(), 249, 17, forms::FaceKind::Plain, 0x00C8C8C8));
    Command5.move(4190, 2480, 225, 285);
    Command5.setPicture(forms::makeFace(QString(), 249, 17, forms::FaceKind::Plain, 0x0040B040));
    Check1.move(4190, 3950, 1455, 195);
    Check1.setCaption(QStringLiteral("Ознакомился"));
    Check1.setBackColor(WindowColour);
    Line2.move(230, 4280, 7680, 15);
    Line2.setBackColor(0x00A0A0A0);
    Label1.autoSize = true;
    Label1.move(2510, 4445, 2400, 195);
    Label1.setCaption(QStringLiteral("Официальный сайт:"));
    Label1.setFontBold(true);
    Label1.setForeColor(Black);
    Label2.autoSize = true;
    Label2.move(2990, 4640, 1900, 195);
    Label2.setCaption(SiteName);
    Label2.setFontBold(true);
    Label2.setFontUnderline(true);
    Label2.setForeColor(Blue);

    using forms::Glyph;
    // The hidden twin buttons only carry faces. The PictCom boxes copy these pictures, and
    // setBack/setNext/setCancel and the hover code switch between them.
    const QString quit = QStringLiteral("Выход"), back = QStringLiteral("Назад"), next = QStringLiteral("Далее");
    makeTwinFaces(Command2, quit, Glyph::Cross);
    makeTwinFaces(Command12, back, Glyph::ArrowLeft);
    makeTwinFaces(Command1, next, Glyph::ArrowRight);
    makeTwinFaces(Command9, QStringLiteral("Готово"), Glyph::Tick);
    makeTwinFaces(Command13, QStringLiteral("Обзор"), Glyph::None, 43, 18);
    // Command7 is also the "KILL EXE" step, and it stores the three disabled faces. Its picture is
    // the disabled Back, its down picture the disabled Next and its disabled picture the disabled
    // Cancel.
    Command7.style = 1;
    Command7.setPicture(disabledFace(back, Glyph::ArrowLeft));
    Command7.setDownPicture(disabledFace(next, Glyph::ArrowRight));
    Command7.setDisabledPicture(disabledFace(quit, Glyph::Cross));
    // Loads elements 1 to 3 next to element 0, giving the four boxes Cancel, Back, Next and
    // Browse.
    PictCom.load(1);
    PictCom.load(2);
    PictCom.load(3);
    placeButton(PictCom[0], 230, 4400, Command2.picture());
    // Back starts with its disabled face, matching the Intro page, where setBack(false) applies.
    placeButton(PictCom[1], 5030, 4400, Command7.picture());
    placeButton(PictCom[2], 6520, 4400, Command1.picture());
    placeButton(PictCom[3], 7280, 2120, Command13.picture());

    // The steps of the install job are hidden buttons. Their captions number the order of the
    // chain, which Command3 starts.
    const std::pair<forms::CommandButton*, const char*> steps2[] = {
        {&Command3, "УСТАНОВКА"}, {&Command6, "1 Arxiv"}, {&Command4, "2 Prog"}, {&Command8, "3 New Dir"},
        {&Command15, "4-1 NoFO.kpb"}, {&Command17, "4-2 Stat.kpb"}, {&Command10, "5 MSINET.OCX"},
        {&Command7, "KILL EXE"}, {&Command16, "6 ListFileCopy"}, {&Command11, "7 Ярлык"},
        {&Command14, "8 RegOCX.bat"}};
    for (auto& [button, caption] : steps2) {
        button->setCaption(QString::fromUtf8(caption));
        button->setVisible(false);
    }
    // The three list boxes hold the copy list in parallel rows of name, source and target, and are
    // never shown.
    for (forms::ListBox* l : {&List2, &List3, &List4}) l->setVisible(false);
    Drive1.setVisible(false);
    // The copy runs on ticks of 300 ms. The timer stays off until the install job enables it, and
    // each tick calls copyTick.
    Timer1.setInterval(300);
    Timer1.setEnabled(false);

    Command1.Click = [this] { nextClick(); };
    Command12.Click = [this] { backClick(); };
    Command2.Click = [this] { cancelClick(); };
    Command13.Click = [this] { browseClick(); };
    Command3.Click = [this] { installChain(); };
    Command6.Click = [this] { packageCheck(); };
    Command4.Click = [this] { defaultFolders(); };
    Command8.Click = [this] { dataFolders(); };
    Command15.Click = [this] { noFOFlag(); };
    Command17.Click = [this] { statFlag(); };
    Command10.Click = [this] { systemFolder(); };
    Command7.Click = [this] { killExe(); };
    Command16.Click = [this] { fileList(); };
    Command11.Click = [this] { shortcutStep(); };
    Command14.Click = [this] { regOcxStep(); };
    Timer1.TimerEvent = [this] { copyTick(); };
    Check1.Click = [this] { checkClick(); };
    Label2.Click = [this] {
        forms::openFor(*this, ForumPage, forms::Opened::Page, caption());
    };
    Label2.MouseMove = [this](int, int, int, int) { linkMove(); };
    // The control array passes the box's index first; the handlers use only that index.
    PictCom.MouseDown = [this](int i, int, int, int, int) { pressButton(i); };
    PictCom.MouseUp = [this](int i, int, int, int, int) { releaseButton(i); };
    PictCom.MouseMove = [this](int i, int, int, int, int) { hoverButton(i); };
    // Moving over the form or any listed control clears the hover code. Any picture box or link
    // left in its hover look then returns to normal.
    MouseMove = [this](int, int, int, int) { clearHover(); };
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Frame1, &Image1, &Image2, &Image3, &Image4,
                                                                   &Image5, &Label1, &Label8, &Label9, &Label10, &Check1})
        c->MouseMove = [this](int, int, int, int) { clearHover(); };
    // The close box ends the installer at once, without the question.
    Unload = [this] { this->platform().endProgram(); };

    // The order matters here. Label10 gets defaultTarget only after Drive1 is set, because
    // defaultTarget reads Drive1.drive(). If shell reports no drives, Drive1 keeps its own drive.
    Load = [this] {
        // Each start-up statement is guarded on its own, so for example a failing programFolder
        // still lets the intro page appear.
        guarded([&] { sSetupFolder = this->platform().programFolder() + u'/'; });
        vCopyIndex = 0;
        vStep = 0;
        guarded([&] {
            const QStringList roots = shell.drives();
            if (!roots.isEmpty()) {
                Drive1.drives = roots;
                Drive1.setDrive(roots.first());
            }
        });
        guarded([&] { showPage(Page::Intro); });
        guarded([&] {
            // Keeps the window's position but forces the 8200 by 5500 size. It stacks the five
            // later step images on Image3 so that showPage swaps them in place.
            move(left(), top(), 8200, 5500);
            for (forms::Image* s : {&Image4, &Image5, &Image6, &Image7, &Image8}) s->move(Image3.left(), Image3.top());
        });
        guarded([&] { Label10.setCaption(defaultTarget()); });
    };
}

SetupWizard::~SetupWizard() = default;

QString executableMask()
{
#ifdef Q_OS_WIN
    // The mask includes the Windows executable suffix; elsewhere it has no suffix.
    return QStringLiteral("Kipora*.exe");
#else
    return QStringLiteral("Kipora*");
#endif
}

bool isProgramName(const QString& name)
{
#ifdef Q_OS_WIN
    // Names that match the mask but begin with the installer's own prefix are excluded, so the
    // installer never counts as the program.
    return platform::wildcardMatch(executableMask(), name) && !name.startsWith(QStringLiteral("KiporaSetup"));
#else
    return name == QStringLiteral("KiporaKR");
#endif
}

QStringList programFiles(platform::Platform& platform, const QString& folder)
{
    // The listing is narrowed twice, first by the mask and then by isProgramName and an executable
    // check on the full path. A base without '/' gets one, so "/opt/x" with name "N" is checked as
    // "/opt/x/N".
    QStringList names = platform.listFiles(folder, executableMask());
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    names.removeIf([&](const QString& name) { return !isProgramName(name) || !platform.isExecutable(base + name); });
    return names;
}

QString SetupWizard::driveStem() const
{
    QString d = Drive1.drive();
    while (d.endsWith(u'/')) d.chop(1);
    return d;
}

// The stem has no trailing '/', and the suffix begins with one. "D:" gives "D:/Prog/…/", which
// always ends in '/'.
QString SetupWizard::defaultTarget() const { return driveStem() + QStringLiteral("/Prog/Kipora KR/"); }

FolderPicker* SetupWizard::folderPicker() const { return picker_->slot.current(); }

void SetupWizard::setBack(bool enabled)
{
    Command12.setEnabled(enabled);
    // Disabled Back shows Command7's picture, the stored disabled Back face.
    PictCom[1].setPicture(enabled ? Command12.picture() : Command7.picture());
}

void SetupWizard::setNext(bool enabled)
{
    Command1.setEnabled(enabled);
    // At step 4 the enabled Next shows Command9's finish face instead of Command1's. Callers must
    // set vStep before calling this.
    if (!enabled) PictCom[2].setPicture(Command7.downPicture());
    else PictCom[2].setPicture(vStep == 4 ? Command9.picture() : Command1.picture());
}

void SetupWizard::setCancel(bool enabled)
{
    Command2.setEnabled(enabled);
    PictCom[0].setPicture(enabled ? Command2.picture() : Command7.disabledPicture());
}

void SetupWizard::showPage(Page page, bool fromBack)
{
    // Per-page title, title colour, whether the text is boxed, and which step image is shown.
    struct Look {
        QString title;
        long long titleColour;
        bool boxed;
        forms::Image* picture;
    };
    Look look;
    switch (page) {
    case Page::Intro: look = {introTitle(), Black, false, &Image3}; break;
    case Page::Warning:
        look = {QStringLiteral("ВНИМАНИЕ") + CrLf + QStringLiteral("Это важно"), Red, true, &Image4};
        break;
    case Page::Folder:
        look = {QStringLiteral("Куда установить") + CrLf + QStringLiteral("программу?"), Black, false, &Image5};
        break;
    case Page::Installing: look = {introTitle(), Black, false, &Image6}; break;
    case Page::ManualOcx:
        look = {QStringLiteral("MSINET.OCX и MSCOMCTL.OCX не скопированы в папку <System32>"), Red, true, &Image8};
        break;
    case Page::Finish:
        look = {QStringLiteral("Установка") + CrLf + QStringLiteral("завершена"), Black, false, &Image7};
        break;
    }
    Label8.setCaption(look.title);
    Label8.setForeColor(look.titleColour);
    // Boxed text is 2600 high. It ends at 1280 + 2600 = 3880, above Check1 at 3950. Plain text
    // ends at 1280 + 2985 = 4265, above the rule at 4280.
    Label9.setHeight(look.boxed ? 2600 : PlainTextHeight);
    Label9.setBackColor(look.boxed ? White : WindowColour);
    // Only the chosen image among Image4 to Image8 is shown. On the Intro page the choice is
    // Image3, so all five are hidden, and Image3 always stays visible under them.
    for (forms::Image* s : {&Image4, &Image5, &Image6, &Image7, &Image8}) s->setVisible(s == look.picture);
    Image3.setVisible(true);

    const bool withBox = page == Page::Warning || page == Page::ManualOcx;
    Check1.setVisible(withBox);
    Label10.setVisible(page == Page::Folder);
    PictCom[3].setVisible(page == Page::Folder);
    Label4.setVisible(page == Page::Installing);
    // The progress bar starts hidden on every page, including Installing.
    Command5.setVisible(false);

    switch (page) {
    case Page::Intro: Label9.setCaption(introText()); break;
    case Page::Warning: Label9.setCaption(warningText(fromBack)); break;
    case Page::ManualOcx: Label9.setCaption(manualText(sWindowsFolder)); break;
    default: Label9.setCaption(QString()); break;
    }
    // The box is cleared on every display. Next stays disabled on these pages until checkClick
    // sees the box checked.
    if (withBox) {
        Check1.setCaption(page == Page::ManualOcx ? QStringLiteral("Сделано") : QStringLiteral("Ознакомился"));
        Check1.setValue(0);
    }
    // Back is enabled on Warning and Folder, Next on Intro, Folder and Finish, and Cancel
    // everywhere but Finish.
    setBack(page == Page::Warning || page == Page::Folder);
    setNext(page == Page::Intro || page == Page::Folder || page == Page::Finish);
    setCancel(page != Page::Finish);
}

void SetupWizard::nextClick()
{
    // Step 0 needs no enabled check, because Next is always enabled on the Intro page.
    if (vStep == 0) {
        vStep = 1;
        showPage(Page::Warning);
    } else if (vStep == 1 && Command1.enabled()) {
        vStep = 2;
        showPage(Page::Folder);
    } else if (vStep == 2 && Command1.enabled()) {
        // vStep stays 2 here. The Installing page appears first, and then the install chain runs
        // through Command3.
        showPage(Page::Installing);
        Command3.press();
    } else if (vStep == 3 && Command1.enabled()) {
        vStep = 4;
        showPage(Page::Finish);
    } else if (vStep == 4 && Command1.enabled()) {
        platform().endProgram();
    }
}

void SetupWizard::backClick()
{
    // Back acts only on steps 1 and 2. On the warning page it passes true to choose the Back
    // variant of the text.
    if (vStep == 1) {
        vStep = 0;
        showPage(Page::Intro);
    } else if (vStep == 2) {
        vStep = 1;
        showPage(Page::Warning, true);
    }
}

void SetupWizard::checkClick()
{
    // Checking the box enables Next on any page. Unchecking it disables Next only on steps 1 and
    // 3, so the folder and finish pages keep Next.
    if (Check1.value() == 1) setNext(true);
    else if (vStep == 1 || vStep == 3) setNext(false);
}

void SetupWizard::cancelClick()
{
    // Modal yes/no question. Only Yes ends the program.
    const int answer = platform().msgBox(QStringLiteral("Вы точно хотите прервать установку и выйти?"),
                                         rt::vbYesNo + rt::vbInformation, caption());
    if (answer == rt::vbYes) platform().endProgram();
    // The copy went on meanwhile and may have finished: the button shows its present state.
    setCancel(Command2.enabled());
}

void SetupWizard::browseClick()
{
    // The picker is created on first use and reused afterwards. showModal blocks until the picker
    // closes. The Browse face is then restored, replacing the pressed face that pressButton set.
    FolderPicker& picker = picker_->slot.get(platform(), *this);
    picker.setCaption(QStringLiteral("Куда установить программу?"));
    picker.move(picker.left(), picker.top(), 5150, 5300);
    picker.showModal();
    PictCom[3].setPicture(Command13.picture());
}

// ---- Picture buttons ------------------------------------------------------------------

void SetupWizard::pressButton(int index)
{
    // Each box first shows its twin's disabled picture as the pressed face and then presses the
    // twin, only when the twin is enabled. The pressed face stays visible during any modal action
    // the click opens.
    if (index == 0 && Command2.enabled()) {
        PictCom[0].setPicture(Command2.disabledPicture());
        Command2.press();
    }
    if (index == 1 && Command12.enabled()) {
        PictCom[1].setPicture(Command12.disabledPicture());
        Command12.press();
    }
    if (index == 2 && Command1.enabled()) {
        PictCom[2].setPicture(vStep == 4 ? Command9.disabledPicture() : Command1.disabledPicture());
        Command1.press();
    }
    if (index == 3 && Command13.enabled()) {
        PictCom[3].setPicture(Command13.disabledPicture());
        Command13.press();
    }
}

void SetupWizard::releaseButton(int index)
{
    // Only Back, and Next at step 4, get their face back on release. Cancel and Browse restore it
    // in their click handlers, and other Next clicks get a new face from showPage.
    if (index == 1 && Command12.enabled()) PictCom[1].setPicture(Command12.picture());
    if (index == 2 && vStep == 4 && Command1.enabled()) PictCom[2].setPicture(Command9.picture());
}

void SetupWizard::hoverButton(int index)
{
    // The index becomes the hover code that RestoreButtonFaces compares each box against.
    vHoverCode = index;
    const forms::CommandButton& next = vStep == 4 ? Command9 : Command1;
    switch (index) {
    case 0: if (Command2.enabled()) hoverFace(PictCom[0], Command2); break;
    case 1: if (Command12.enabled()) hoverFace(PictCom[1], Command12); break;
    case 2: if (Command1.enabled()) hoverFace(PictCom[2], next); break;
    case 3: hoverFace(PictCom[3], Command13); break;
    default: break;
    }
    // Runs after the hovered box's face is set, so the faces of the other boxes and the link are
    // reset.
    RestoreButtonFaces();
}

void SetupWizard::RestoreButtonFaces()
{
    if (Command2.enabled()) restoreFace(PictCom[0], Command2, vHoverCode, 0);
    if (Command12.enabled()) restoreFace(PictCom[1], Command12, vHoverCode, 1);
    // Next restores to the finish face at step 4, matching setNext.
    if (Command1.enabled()) restoreFace(PictCom[2], vStep == 4 ? Command9 : Command1, vHoverCode, 2);
    restoreFace(PictCom[3], Command13, vHoverCode, 3);
    // The link returns to blue whenever the hover code is anything other than 100.
    if (vHoverCode != 100 && Label2.foreColor() == Red) Label2.setForeColor(Blue);
}

void SetupWizard::linkMove()
{
    // The colour and hover code are set only on the first move onto the link, and the faces are
    // restored on every move.
    if (Label2.foreColor() != Red) {
        Label2.setForeColor(Red);
        vHoverCode = 100;
    }
    RestoreButtonFaces();
}

void SetupWizard::clearHover()
{
    // -1 matches no box index and not 100, so every enabled box and the link return to their
    // normal faces.
    vHoverCode = -1;
    RestoreButtonFaces();
}

} // namespace installer
