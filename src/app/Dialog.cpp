#include "app/Dialog.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "app/Setup.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteConstants.h"
#include "web/SiteOpen.h"

#include <array>

namespace app {

namespace {

// The developer named on the about page.
const QString DeveloperName = QStringLiteral("Команда Kipora KR");
const QString DeveloperMail = QStringLiteral("support@publikator-kr.net");

constexpr int DialogWidth = 4750, DialogHeight = 6645;
constexpr int CloseLeft = 120, CloseTop = 5550;

using Bar = forms::ControlArray<forms::PictureBox>;

std::array<forms::Frame*, 7> pageFrames(Form3& d)
{
    return {&d.Frame1, &d.Frame3, &d.Frame4, &d.Frame6, &d.Frame12, &d.Frame13, &d.Frame2};
}

// Element i of a bar (created now unless it exists), placed, with its face, shown.
forms::PictureBox& button(Bar& bar, int i, int left, int top, const forms::Picture& face, bool shown = true)
{
    forms::PictureBox& b = bar.exists(i) ? bar[i] : bar.load(i);
    b.move(left, top);
    if (face) b.setPicture(face);
    b.setVisible(shown);
    return b;
}

int rightOf(const forms::Control& c, int gap) { return c.left() + c.width() + gap; }
int below(const forms::Control& c, int gap) { return c.top() + c.height() + gap; }

// Two columns of three: (0) (3) / (1) (4) / (2) (5), elements 120 twips apart.
void chooserColumns(Bar& bar, const std::array<const forms::PictureSlots*, 6>& twins)
{
    bar[0].move(120, 320);
    for (int i = 1; i < 6; ++i) {
        const bool created = !bar.exists(i);
        forms::PictureBox& b = created ? bar.load(i) : bar[i];
        if (i < 3) b.move(bar[0].left(), below(bar[i - 1], 120));
        else b.move(rightOf(bar[0], 120), bar[i - 3].top());
        if (created) b.setPicture(NormalFace(*twins[size_t(i)]));
        b.setVisible(true);
    }
}

// Shows the page frame and hides the other six (none for the about page).
void showPage(Form3& d, forms::Frame* page)
{
    for (forms::Frame* fr : pageFrames(d)) fr->setVisible(fr == page);
}

// Form3's own design: places of the controls the pages are made of.
void designForm3(Form3& d)
{
    for (forms::Frame* fr : pageFrames(d)) fr->move(-10, -200, 5100, 6800);
    for (forms::CommandButton* c : {&d.Command1, &d.Command2, &d.Command5, &d.Command6, &d.Command7, &d.Command8,
                                    &d.Command9, &d.Command10, &d.Command11, &d.Command12, &d.Command14,
                                    &d.Command15, &d.Command21, &d.Command16, &d.Command17, &d.Command18,
                                    &d.Command20, &d.ComLoadFO, &d.ComLoadSoft})
        c->setVisible(false);
    // Containers: the buttons of a page lie in its frame; close and site button on the dialog.
    PutInside(d.Frame1, {&d.Pict3Com3[0], &d.Picture1, &d.Combo1, &d.Combo2,
                              &d.Combo3, &d.Combo4, &d.Combo5, &d.Combo6, &d.Check1, &d.Check2, &d.Check3,
                              &d.Command14, &d.Command15, &d.Command21});
    PutInside(d.Frame3, {&d.Pict3Com1[0], &d.Image2, &d.Label4, &d.Command5});
    PutInside(d.Frame4, {&d.Pict3Com2[0], &d.Command6, &d.Command7, &d.Command8,
                              &d.Command9, &d.Command10, &d.Command11});
    PutInside(d.Frame6, {&d.Pict3Com4[0], &d.Command16, &d.Command17,
                              &d.Command18, &d.Command20, &d.Text1, &d.Label9, &d.Combo7});
    PutInside(d.Frame2, {&d.Pict3Com7[0], &d.Command12});

    // Picture buttons take the size of their pictures.
    for (Bar* bar : {&d.Pict3Com, &d.Pict3Com1, &d.Pict3Com2, &d.Pict3Com3, &d.Pict3Com4, &d.Pict3Com7})
        (*bar)[0].autoSize = true;
    d.Pict3Com[0].move(CloseLeft, CloseTop, 1410, 570);
    d.Pict3Com1[0].move(1640, 5750, 1410, 570);
    d.Pict3Com2[0].move(130, 700, 2115, 1110);
    d.Pict3Com3[0].move(3450, 5360, 1410, 570);
    d.Pict3Com4[0].move(120, 360, 4740, 4845);
    d.Pict3Com7[0].move(3440, 5350, 1410, 570);

    // Settings page.
    d.Picture1.move(120, 360, 4740, 4845);
    d.Picture1.setVisible(false);
    // The key lists stand far enough right for the longest row's caption and a few of its dots
    // before them, and wide enough for the longest key name.
    constexpr int KeyListLeft = 3390, KeyListWidth = 1350, CaptionLeft = 240;
    constexpr int KeyCaptionWidth = KeyListLeft - 30 - CaptionLeft;
    int top = 720;
    for (forms::ComboBox* c : {&d.Combo1, &d.Combo2, &d.Combo3, &d.Combo4, &d.Combo5, &d.Combo6}) {
        c->move(KeyListLeft, top, KeyListWidth, 315);
        top += 370;
    }
    d.Check1.move(240, 3730, 255, 255);
    d.Check2.move(240, 4230, 255, 255);
    d.Check3.move(240, 4760, 255, 255);
    // The page's captions: the two headings, the six rows with their dot leaders, the options.
    // A row and its leader are one unbreakable line, cut where the list begins.
    const struct { const char* text; int left, top, width, height; bool leader; } captions[] = {
        {"Горячие кнопки:", 240, 420, 4500, 255, false},
        {"Копировать НАЗВАНИЕ", CaptionLeft, 750, KeyCaptionWidth, 255, true},
        {"Копировать ТЕГИ", CaptionLeft, 1120, KeyCaptionWidth, 255, true},
        {"Копировать КРАТКУЮ НОВОСТЬ", CaptionLeft, 1490, KeyCaptionWidth, 255, true},
        {"Копировать ПОЛНУЮ НОВОСТЬ", CaptionLeft, 1860, KeyCaptionWidth, 255, true},
        {"Копировать ССЫЛКИ", CaptionLeft, 2230, KeyCaptionWidth, 255, true},
        {"Помощь", CaptionLeft, 2600, KeyCaptionWidth, 255, true},
        {"Дополнительные опции:", 240, 3300, 4500, 255, false},
        {"Автоматически копировать название новости в буфер обмена при выборе сайта", 540, 3700, 4300, 450, false},
        {"Отображать кнопку \"Открыть в Блокноте\"", 840, 4230, 4000, 255, false},
        {"Автоматическая расстановка пробелов", 840, 4760, 4000, 255, false},
    };
    for (int i = 0; i < int(std::size(captions)); ++i) {
        forms::Label& l = i == 0 ? d.LabSettings[0] : d.LabSettings.load(i);
        l.setContainer(&d.Frame1);
        l.move(captions[i].left, captions[i].top, captions[i].width, captions[i].height);
        QString text = QString::fromUtf8(captions[i].text);
        if (captions[i].leader) {
            text += u' ' + QString(80, u'.');
            text.replace(u' ', QChar(0x00A0));
        }
        l.setCaption(text);
        l.wordWrap = true;
        l.setFontBold(i == 0 || i == 7);
        l.setVisible(true);
    }
    d.Command15.move(540, 4270, 255, 255);
    d.Command21.move(540, 4730, 255, 255);
    d.Command21.setCaption(QStringLiteral("?"));
    // Description and about pages.
    d.Image2.move(1370, 200, 1995, 1995);
    d.Label4.move(110, 2200, 4560, 3520);
    d.Label4.wordWrap = true;
    d.Label4.setFontSize(7);
    // The about page has no frame: its picture and text lie on the dialog, under the other
    // pages' frames, and are shown by its opener.
    d.Image1.move(1735, 120, 1140, 1140);
    d.Image1.setVisible(false);
    d.Label1.move(250, 1400, 4200, 3900);
    d.Label1.setVisible(false);
    d.Label1.alignment = 2;
    d.Label1.wordWrap = true;
    // Button editor: the boxes the load rearranges and the buttons' twins.
    d.Label9.move(240, 720, 3700, 315);
    d.Combo7.move(240, 1400, 3700, 315);
    d.Command16.move(4080, 2000, 645, 270);
    d.Command17.move(4080, 2880, 300, 300);
    d.Command20.move(3360, 5400, 1410, 570);
}

} // namespace

QString DescriptionText(const Form1& f)
{
    const QString p = rt::CrLf + rt::CrLf;
    QString text = f.caption() + p +
                   QStringLiteral("Программа предназначена для облегчения РУЧНОЙ публикации новостей на варезные сайты.") + p;
    text += QStringLiteral("В связи с тем, что на разных сайтах существуют различные правила публикации, то к каждому "
                           "из них необходимо составлять персональные шаблоны.") + p;
    text += QStringLiteral("Так вот, данная программа автоматически генерирует текс новости в виде BB-кода. От Вас "
                           "требуется только один раз настроить шаблон для сайта и заниматься подготовкой и рассылкой "
                           "новостей.") + p;
    text += QStringLiteral("ВНИМАНИЕ!!!") + rt::CrLf +
            QStringLiteral("Перед составлением новости необходимо выбрать подходящий ПРИМЕР оформления.");
    return text;
}

QString AboutText(const Form1& f)
{
    const QString nl = rt::CrLf;
    return f.caption() + nl + nl + QStringLiteral("Разработчик:") + nl + DeveloperName + nl + nl +
           QStringLiteral("Email:") + nl + DeveloperMail + nl + nl + QStringLiteral("Официальный сайт:") + nl +
           sitebase::HomeSite1;
}

void FillKeyLists(Form3& d)
{
    const std::array<forms::ComboBox*, 6> lists = {&d.Combo1, &d.Combo2, &d.Combo3, &d.Combo4, &d.Combo5, &d.Combo6};
    for (forms::ComboBox* c : lists) c->clear();
    for (const KeyName& k : KeyNameTable) d.Combo1.addItem(QString::fromUtf16(k.name));
    for (int i = 0; i < d.Combo1.listCount(); ++i)
        for (size_t j = 1; j < lists.size(); ++j) lists[j]->addItem(d.Combo1.list(i));
}

void Form3_Load(Form3& d)
{
    d.move(d.left(), d.top(), DialogWidth, DialogHeight);
    for (forms::Frame* fr : pageFrames(d)) fr->move(-10, -200);
    // The button editor's address box covers its program-path box, as wide as the path box and
    // the picture list, so it ends before the "Обзор" button beside them.
    d.Label9.setWidth(d.Combo7.width());
    d.Text1.move(d.Label9.left(), d.Label9.top(), d.Label9.width());
    for (forms::Frame* fr : pageFrames(d)) fr->borderStyle = 0;
    d.Pict3Com[0].move(CloseLeft, CloseTop);

    // The picture buttons of every page.
    forms::PictureBox& close = d.Pict3Com[0];
    // The site button lies behind the page frames: only the about page, which has none,
    // shows it.
    const forms::PictureBox& site =
        button(d.Pict3Com, 2, rightOf(close, 100), close.top(), NormalFace(d.Command1), false);
    d.Pict3Com1[0].move(site.left() + 10, site.top() + 200);
    d.Pict3Com1[0].setVisible(true);

    d.Pict3Com2[0].move(CloseLeft + 10, 700);
    d.Pict3Com2[0].setVisible(true);
    const std::array<const forms::CommandButton*, 6> examples = {&d.Command6, &d.Command7, &d.Command8,
                                                                 &d.Command9, &d.Command10, &d.Command11};
    button(d.Pict3Com2, 1, rightOf(d.Pict3Com2[0], 130), d.Pict3Com2[0].top(), NormalFace(*examples[1]));
    button(d.Pict3Com2, 2, d.Pict3Com2[0].left(), below(d.Pict3Com2[1], 130), NormalFace(*examples[2]));
    button(d.Pict3Com2, 3, d.Pict3Com2[1].left(), d.Pict3Com2[2].top(), NormalFace(*examples[3]));
    button(d.Pict3Com2, 4, d.Pict3Com2[0].left(), below(d.Pict3Com2[3], 130), NormalFace(*examples[4]));
    button(d.Pict3Com2, 5, d.Pict3Com2[1].left(), d.Pict3Com2[4].top(), NormalFace(*examples[5]));

    // Settings page: OK (moved again by its opener), the two help buttons with the faces of
    // Command15, and the page's caption picture.
    d.Pict3Com3[0].move(2790, close.top() + 200);
    d.Pict3Com3[0].setVisible(true);
    button(d.Pict3Com3, 1, d.Command15.left(), d.Command15.top(), NormalFace(d.Command15));
    button(d.Pict3Com3, 2, d.Command21.left(), d.Command21.top(), NormalFace(d.Command15));
    // The caption picture lies behind the page's lists, boxes and buttons.
    forms::PictureBox& captions =
        button(d.Pict3Com3, 3, d.Picture1.left(), d.Picture1.top(), d.Picture1.picture());
    captions.zOrder(1);
    // The captions are drawn on that picture.
    d.LabSettings.forEach([&](int, forms::Label& l) {
        l.setContainer(&captions);
        l.move(l.left() - captions.left(), l.top() - captions.top());
    });

    // Button editor: the page pictures share one place, the program page's over the web one's.
    const forms::Picture programPage = d.Pict3Com4[0].picture();
    d.Pict3Com4[0].move(d.Command20.left(), d.Command20.top());
    d.Pict3Com4[0].setPicture(NormalFace(d.Command20));
    d.Pict3Com4[0].setVisible(true);
    button(d.Pict3Com4, 1, d.Command17.left(), d.Command16.top(), NormalFace(d.Command16));
    button(d.Pict3Com4, 2, d.Command17.left(), d.Command17.top() + 20, NormalFace(d.Command17))
        .setToolTipText(QStringLiteral("Удалить выбранную картинку"));
    button(d.Pict3Com4, 3, 4420, d.Pict3Com4[2].top(), NormalFace(d.Command18))
        .setToolTipText(QStringLiteral("Загрузить картинку"));
    button(d.Pict3Com4, 5, 120, 360, NormalFace(d.ComLoadFO));
    button(d.Pict3Com4, 4, 120, 360, programPage, false);
    // Both lie behind the page's boxes and buttons, the program page's in front of the web one's.
    d.Pict3Com4[4].zOrder(1);
    d.Pict3Com4[5].zOrder(1);
    // The program path is shown on the program page's picture, where the web page has its
    // address box.
    forms::PictureBox& programPicture = d.Pict3Com4[4];
    d.Label9.setContainer(&programPicture);
    d.Label9.move(d.Label9.left() - programPicture.left(), d.Label9.top() - programPicture.top());

    chooserColumns(d.Pict3Com5, {&d.Command22, &d.Command23, &d.Command24, &d.Command25, &d.Command28, &d.Command27});
    chooserColumns(d.Pict3Com6, {&d.Command29, &d.Command31, &d.Command32, &d.Command33, &d.Command34, &d.Command35});

    d.Pict3Com7[0].move(3440, 5350);
    d.Pict3Com7[0].setVisible(true);

    // The close button lies on the dialog in front of every page frame.
    close.zOrder(0);

    d.Label4.setCaption(DescriptionText(d.main));
    FillKeyLists(d);
    // The site-information page fills its own lists right after this (sitebase::wireForm3).
}

void Help_Instruction_Click(Form1& f)
{
    Form3& d = f.form3();
    d.setCaption(f.caption() + QStringLiteral(" - Описание"));
    d.setWidth(DialogWidth);
    d.setHeight(DialogHeight);
    d.Pict3Com[0].move(CloseLeft, CloseTop);
    showPage(d, &d.Frame3);
    d.showModal();
}

void Help_O_Click(Form1& f)
{
    Form3& d = f.form3();
    d.setCaption(f.caption() + QStringLiteral(" - О программе"));
    d.Label1.setCaption(AboutText(f));
    d.setWidth(DialogWidth);
    d.setHeight(DialogHeight);
    d.Pict3Com[0].move(CloseLeft, CloseTop);
    showPage(d, nullptr);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.Image1, &d.Label1, &d.Pict3Com[2]})
        c->setVisible(true);
    d.showModal();
}

// ---- Settings page --------------------------------------------------------------------------

namespace {

const QString SettingsSuffix = QStringLiteral(" - Настройки");

struct KeyRow {
    forms::ComboBox Form3::*list;
    QString Form1::*name;
};
const KeyRow KeyRows[] = {
    {&Form3::Combo1, &Form1::sHotKeys1}, {&Form3::Combo2, &Form1::sHotKeys2},
    {&Form3::Combo3, &Form1::sHotKeys3}, {&Form3::Combo4, &Form1::sHotKeys4},
    {&Form3::Combo5, &Form1::sHotKeys5}, {&Form3::Combo6, &Form1::sHotKeysHELP},
};

struct OptionRow {
    forms::CheckBox Form3::*box;
    QString Form1::*option;
};
const OptionRow OptionRows[] = {
    {&Form3::Check1, &Form1::sDopOption1}, {&Form3::Check2, &Form1::sDopOption2}, {&Form3::Check3, &Form1::sDopOption3},
};

void showHelp(Form3& d, int element, const QString& title, const QStringList& paragraphs)
{
    d.platform().msgBox(paragraphs.join(rt::CrLf + rt::CrLf), rt::vbOKOnly + rt::vbInformation, title);
    d.Pict3Com3[element].setPicture(NormalFace(d.Command15));
}

} // namespace

void Command4_Click(Form1& f)
{
    Form3& d = f.form3();
    d.setCaption(f.caption() + SettingsSuffix);
    d.setHeight(6270);
    d.setWidth(5040);
    d.Pict3Com[0].move(100, 5160);
    d.Pict3Com3[0].move(3450, d.Pict3Com[0].top() + 200);
    showPage(d, &d.Frame1);
    // A key name the table does not hold selects nothing in its list.
    for (const KeyRow& row : KeyRows) {
        forms::ComboBox& list = d.*row.list;
        const int i = int(list.items().indexOf(f.*row.name));
        if (i >= 0) list.setListIndex(i);
    }
    for (const OptionRow& row : OptionRows) {
        if (f.*row.option == QStringLiteral("YES")) (d.*row.box).setValue(1);
        else if (f.*row.option == QStringLiteral("NO")) (d.*row.box).setValue(0);
    }
    d.showModal();
    f.PictCom[5].setPicture(NormalFace(f.Command4));
}

void Form3_Command14_Click(Form3& d)
{
    Form1& f = d.main;
    if (d.caption() == f.caption() + SettingsSuffix) {
        // A list that selects nothing (a name the table does not hold) keeps that name.
        for (const KeyRow& row : KeyRows)
            if ((d.*row.list).listIndex() >= 0) f.*row.name = (d.*row.list).text();
        for (const OptionRow& row : OptionRows)
            f.*row.option = (d.*row.box).value() == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
    }
    ComSaveOptions(f);
    d.unload();
}

void Form3_Command15_Click(Form3& d)
{
    showHelp(d, 1, QStringLiteral("Зачем нужна кнопка <Открыть в Блокноте>?"),
             {QStringLiteral("Эту кнопку нужно использовать в том случае, если при копировании новости из программы на "
                             "сайт, текст отображается в некорректной кодировке."),
              QStringLiteral("Шаблон новости откроется в текстовом блокноте."),
              QStringLiteral("Если включить данную опцию, то кнопка <В БЛОКНОТЕ> будет находиться во вкладке "
                             "<ШАБЛОНЫ> рядом с кнопкой <КОНСТРУКТОР>.")});
}

void Form3_Command21_Click(Form3& d)
{
    showHelp(d, 2, QStringLiteral("Для чего нужна автоматическая расстановка пробелов?"),
             {QStringLiteral("Для чего нужна автоматическая расстановка пробелов? "),
              QStringLiteral("90 процентов пользователей во время подготовки новости не проверяют ошибки в описании."),
              QStringLiteral("Одной из самых распространенных ошибок, помимо орфографии, является отсутствие ПРОБЕЛОВ "
                             "между словами."),
              QStringLiteral("Чаще всего люди забывают ставить пробел после точки в конце предложения и сразу "
                             "начитают писать новое. "),
              QStringLiteral("Так вот, теперь в разделе редактирования новости будут автоматически расстанавливаться "
                             "недостающие пробелы после знаков препинания, до и после скобок. "),
              QStringLiteral("Это способствует увеличению качества новости!!!")});
}

void wireForm3(Form3& d)
{
    designForm3(d);
    DesignFaces(d);
    // Check boxes start as the defaults: options 1 and 3 ticked, option 2 clear.
    d.Check1.setValue(1);
    d.Check3.setValue(1);
    d.Load = [&d] { Form3_Load(d); };

    d.Command2.Click = [&d] { d.unload(); };
    d.Command1.Click = [&d] { web::OpenPageInPlace(d.main, ProgramSitePage(QStringLiteral("/"))); };
    d.Command5.Click = [&d] { web::OpenPageInPlace(d.main, ProgramSitePage(QStringLiteral("/forum/9"))); };
    d.Command14.Click = [&d] { Form3_Command14_Click(d); };
    d.Command15.Click = [&d] { Form3_Command15_Click(d); };
    d.Command21.Click = [&d] { Form3_Command21_Click(d); };

    // The close, web-site and forum buttons, and the settings page's buttons: the pressed
    // face, the twin's click; the web buttons show their normal face again at once.
    d.Pict3Com.MouseDown = [&d](int i, int, int, int, int) {
        if (i == 0) {
            d.Pict3Com[0].setPicture(PressedFace(d.Command2));
            d.Command2.press();
        } else if (i == 2) {
            d.Pict3Com[2].setPicture(PressedFace(d.Command1));
            d.Command1.press();
            d.Pict3Com[2].setPicture(NormalFace(d.Command1));
        }
    };
    d.Pict3Com1.MouseDown = [&d](int i, int, int, int, int) {
        if (i != 0) return;
        d.Pict3Com1[0].setPicture(PressedFace(d.Command5));
        d.Command5.press();
        d.Pict3Com1[0].setPicture(NormalFace(d.Command5));
    };
    d.Pict3Com3.MouseDown = [&d](int i, int, int, int, int) {
        if (i == 0) {
            d.Pict3Com3[0].setPicture(PressedFace(d.Command14));
            d.Command14.press();
        } else if (i == 1 || i == 2) {
            d.Pict3Com3[i].setPicture(PressedFace(d.Command15));
            (i == 1 ? d.Command15 : d.Command21).press();
        }
    };
}

} // namespace app
