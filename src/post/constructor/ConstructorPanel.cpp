/*
 * Lays out and fills the constructor's settings panel inside Frame25: the option lists Combo(0) …
 * Combo(34), their captions and group headings in Label_, and the notes box, all positioned in
 * twips. buildItems defines each option's items, which OptionItems builds once and caches;
 * Defaults and Captions give each option's start-up item and caption. Constructor.cpp reads the
 * lists by these same item positions and texts. BuildConstructorRows must run before
 * RecordConstructorRowTops, which stores the label tops in the hidden List that VScroll1_Change
 * moves every row from. List clicks rerun the preview Command23, and Combo4 applies a named preset
 * to options 0 … 27.
 */
#include "post/constructor/ConstructorPanel.h"

#include "app/Form1.h"
#include "post/constructor/Constructor.h"
#include "post/constructor/Preview.h"
#include "post/core/FileHosts.h"
#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"

#include <array>

namespace post {

namespace {

// ---- Items ------------------------------------------------------------------------------

const QString No = QStringLiteral("НЕТ");
// Yes/no lists are {НЕТ, ДА}, so index 1 means ДА; Constructor.cpp relies on this.
const QString Yes = QStringLiteral("ДА");

// Item 0 is the picture host named by PictureHostName. Constructor.cpp compares the texts of
// options 0 and 29 with these exact strings.
QStringList pictureHostItems()
{
    return {QStringLiteral("на ") + PictureHostName, QStringLiteral("на САЙТ"),
            QStringLiteral("на САЙТ - $IMAGE1$"), QStringLiteral("на ФОТОХОСТИНГ")};
}

QStringList alignmentItems()
{
    // Positions 1 … 6 map to AlignmentPair's tags: [center], [left], [right], [c], [l], [r].
    return {QStringLiteral("(Не выравнивать)"), QStringLiteral("По центру [Center]"),
            QStringLiteral("По левому краю [Left]"), QStringLiteral("По правому краю [Right]"),
            QStringLiteral("По центру [C]"), QStringLiteral("По левому краю [L]"),
            QStringLiteral("По правому краю [R]")};
}

QStringList sizeItems()
{
    return {QStringLiteral("Любой"), QStringLiteral("Максимальный размер 500х500 пикселей"),
            QStringLiteral("Максимальный размер 450х450 пикселей"),
            QStringLiteral("Максимальный размер 400х400 пикселей"),
            QStringLiteral("Максимальный размер 300х300 пикселей")};
}

// The first example host's domain in lower case, as the item texts name it.
QString sampleHostA() { return HostStyleExampleHosts[0]; }

QStringList hostNameStyleItems()
{
    // One item for each name style 0 … 3: the example hosts named in that style, joined with
    // commas and ending in ", ...".
    QStringList items;
    for (int style = 0; style < 4; ++style) {
        QStringList names;
        for (QString host : HostStyleExampleHosts) names << NameFileHost(host, style);
        items << names.join(QStringLiteral(", ")) + QStringLiteral(", ...");
    }
    return items;
}

QStringList buildItems(int option)
{
    // Options not listed below, such as 6, 8 and 34, are yes/no lists.
    const QStringList yesNo = {No, Yes};
    switch (option) {
    case 0: return pictureHostItems();
    // Option 29 adds the preview choice as item 4, which option 0 does not have.
    case 29: return pictureHostItems() << QStringLiteral("на ФОТОХОСТИНГ (Превью)");
    case 1: case 4: case 12: case 30: return alignmentItems();
    case 2: case 31: return sizeItems();
    case 5:
        return {QStringLiteral("В полной новости"), QStringLiteral("В полной новости (Кроме МУЗЫКИ)"),
                QStringLiteral("В краткой новости"), QStringLiteral("В краткой новости (Кроме ПРОГРАММ)")};
    case 7:
        return {QStringLiteral("(Без Подписи)"), QStringLiteral("(Доп. поле ССЫЛКИ)"), QStringLiteral("Скачать"),
                QStringLiteral("СКАЧАТЬ:"), QStringLiteral("Скачать/Download: НАЗВАНИЕ НОВОСТИ"),
                QStringLiteral("Скачать / Download"), QStringLiteral("Скачать | Download"),
                QStringLiteral("Скачать: НАЗВАНИЕ НОВОСТИ"), QStringLiteral("(Картинка 1)"),
                QStringLiteral("(Картинка 2)"), QStringLiteral("(Картинка 3)"), QStringLiteral("Download"),
                QStringLiteral("Download Links"), QStringLiteral("Скачать НАЗВАНИЕ НОВОСТИ")};
    case 13: return {QStringLiteral("URL"), QStringLiteral("LEECH")};
    case 17:
        return {QStringLiteral("(Закрытые)"), QStringLiteral("(Открытые)"), QStringLiteral("(Некликабельные)"),
                QStringLiteral("Скачать с ") + sampleHostA(), QStringLiteral("Скачать"), QStringLiteral("Download"),
                QStringLiteral("Скачать / Download"), QStringLiteral("Скачать | Download"),
                QStringLiteral("Скачать ... Зеркало"), QStringLiteral("Скачать / Download ... Зеркало / Mirror"),
                QStringLiteral("Скачать | Download ... Зеркало | Mirror"), QStringLiteral("НАЗВАНИЕ НОВОСТИ"),
                QStringLiteral("Скачать НАЗВАНИЕ с ") + sampleHostA()};
    case 18:
        return {QStringLiteral("(Не подписывать)"), QStringLiteral("/Part"), QStringLiteral(" Part "),
                QStringLiteral("/PART "), QStringLiteral("/Часть "), QStringLiteral(" Часть "),
                QStringLiteral("/ЧАСТЬ "), QStringLiteral("/Авхив "), QStringLiteral(" Авхив "),
                QStringLiteral("/АРХИВ ")};
    case 19: return hostNameStyleItems();
    case 23:
        // Item 1 shows the example host with its first letter capitalised.
        return {QStringLiteral("(Не подписывать)"), sampleHostA().left(1).toUpper() + sampleHostA().mid(1),
                QStringLiteral("Скачать с ") + sampleHostA(), QStringLiteral("Скачать"), QStringLiteral("Download"),
                QStringLiteral("Скачать / Download"), QStringLiteral("Скачать | Download"),
                QStringLiteral("Скачать ... Зеркало"), QStringLiteral("Скачать / Download ... Зеркало / Mirror"),
                QStringLiteral("Скачать | Download ... Зеркало | Mirror")};
    case 26: return {QStringLiteral("Скрыть"), QStringLiteral("Показать")};
    case 27: return {QStringLiteral("Некликабельные"), QStringLiteral("Как все")};
    case 33:
        return {No, QStringLiteral("ДА (Первую картинку)"), QStringLiteral("ДА (Скриншоты)"),
                QStringLiteral("ДА (Первую картинку и Скриншоты)"), QStringLiteral("ДА (Последний Скриншот)")};
    default: return yesNo;
    }
}

// Captions of options 0 … 34.
const std::array<const char16_t*, OptionCount> Captions = {
    u"Заливать ..............", u"Выровнить ...........", u"Размер .................",
    u"NoIndex .................", u"Выровнить ...........", u"Инфо о файле ..........",
    u"Дублировать краткую новость в полной ..........", u"Текст ...................",
    u"Выд. жирным .......", u"Подчеркнуть ........", u"Quote ....................",
    u"Пробел .................", u"Выровнить ...........", u"Url / Leech ...............",
    u"Quote ....................", u"Hide .....................", u"NoIndex .................",
    u"Вид .........................", u"Части архива ...............", u"Стиль ...........................",
    u"Выд. жирным ...........", u"Выд. курсивом ............", u"Пробел .....................",
    u"Подпись .........................", u"Выд. жирным ...........", u"Подчеркнуть ............",
    u"Отображение ..................", u"Вид ........................", u"Скрыть ...................",
    u"Заливать ..............", u"Выровнить ...........", u"Размер .................",
    u"NoIndex .................", u"Скрыть ...................",
    u"Убрать двойные переводы строки ......................",
};

// The start-up item index of each option: for example, option 7 at 2 (Скачать), option 17 at 0
// ((Закрытые)) and option 18 at 1 (/Part). PresetValues takes its standard values from here too.
constexpr std::array<int, OptionCount> Defaults = {1, 1, 0, 0, 0, 1, 1, 2, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0,
                                                   1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};

// ---- Rows -------------------------------------------------------------------------------

struct Heading {
    // label indexes Label_, and top is the heading's top in twips.
    int label;
    int top;
    const char16_t* caption;
};

// Label(7)'s caption names the designated host and is set apart.
constexpr std::array<Heading, 6> Headings = {{
    {1, 1200, u"Картинки:"},
    {2, 5900, u"Текст новости:"},
    {3, 7900, u"Надпись над ссылками:"},
    {4, 10300, u"Настройки ссылок:"},
    {5, 12700, u"Вид сылок:"},
    {6, 15400, u"Подпись сылок:"},
}};
// Top of the designated-host heading; options 26 and 27 share its single row.
constexpr int LastHeadingTop = 17100;
// Twips between the consecutive option rows of a group.
constexpr int RowStep = 350;

// The heading above option i (0 … 27) and the option's row under it (1 for the first row).
struct RowPlace {
    int heading;
    int row;
};

RowPlace rowOf(int option)
{
    // The first option under each of headings 1 … 7. The loop stops at the last group whose first
    // option is not above the given one; for option 9 it stops at index 2 (option 7), giving
    // heading 3, row 3.
    constexpr std::array<int, 7> firstOption = {0, 4, 7, 12, 17, 23, 26};
    int h = 6;
    while (option < firstOption[h]) --h;
    // Option 26 is placed in option 27's row, and its list is hidden in BuildConstructorRows.
    if (option == 26) return {7, 1};   // shares option 27's row
    if (option == 27) return {7, 1};
    return {h + 1, option - firstOption[h] + 1};
}

// Valid for labels 1 … 7; label 7's top is not in Headings.
int headingTop(int label) { return label == 7 ? LastHeadingTop : Headings[label - 1].top; }

// These colour values put blue in the high byte and red in the low one.
constexpr long long White = 0x00FFFFFF;
constexpr long long Blue = 0x00FF0000;
constexpr long long Red = 0x000000FF;
constexpr long long PanelGrey = 0x00EFEFEF;
constexpr long long WindowText = 0x80000008LL;

void captionLook(forms::Label& l)
{
    l.setBackColor(PanelGrey);
    l.setForeColor(WindowText);
    l.setFontBold(false);
}

forms::Label& loadLabel(Form1& f, int i)
{
    // Returns a loaded element of the control array, or loads it, so rebuilding the rows never
    // loads an element twice.
    return f.Label_.exists(i) ? f.Label_[i] : f.Label_.load(i);
}

forms::ComboBox& loadCombo(Form1& f, int i)
{
    return f.Combo.exists(i) ? f.Combo[i] : f.Combo.load(i);
}

// Label(7)'s caption: the designated host spelled in mixed case.
QString designatedHeading()
{
    QString host = DesignatedHost;
    return QStringLiteral("Ссылки на файлообменник ") + NameFileHost(host, 1) + QStringLiteral(":");
}

void wirePanel(Form1& f)
{
    // One handler serves every element of the Combo array; Combo_Click receives the index and
    // ignores it.
    f.Combo.Click = [&f](int i) { Combo_Click(f, i); };
    f.Combo4.Click = [&f] { Combo4_Click(f); };
    f.Combo5.Click = [&f] { SiteSettingList_Click(f, 5); };
    f.Combo6.Click = [&f] { SiteSettingList_Click(f, 6); };
    f.Combo7.Click = [&f] { SiteSettingList_Click(f, 7); };
    // Both the thumb's drag and a finished change reposition the rows.
    f.VScroll1.Change = [&f] { VScroll1_Change(f); };
    f.VScroll1.Scroll = [&f] { VScroll1_Change(f); };
}

// The design of the panel's own elements: the notes heading, the notes box, the first list,
// the scroll bar and the top strip.
void placeDesign(Form1& f)
{
    forms::Label& head = f.Label_[0];
    head.setContainer(&f.Frame25);
    head.move(120, 240, 5055, 255);
    head.setCaption(QStringLiteral("Заметки:"));
    head.setForeColor(White);
    head.setBackColor(Blue);
    head.setFontBold(true);
    f.Text11.setContainer(&f.Frame25);
    f.Text11.move(120, 570, 5055, 285);
    f.Combo[0].setContainer(&f.Frame25);
    f.Combo[0].setLeft(1440);
    f.Combo[0].setWidth(3735);
    // A drop-down list's own height, so the rows 350 apart stay clear of each other.
    f.Combo[0].setHeight(315);
    f.VScroll1.setContainer(&f.Frame25);
    f.VScroll1.setTop(100);
    f.VScroll1.setWidth(255);
    // A notch of the wheel moves the rows by at least one row (a unit is 100 twips).
    f.VScroll1.wheelStep = (RowStep + 99) / 100;
    f.Frame26.setContainer(&f.Frame25);
    f.List.setVisible(false);
    PlacePreviewBlock(f);
}

} // namespace

const QStringList& OptionItems(int option)
{
    static const std::array<QStringList, OptionCount> items = [] {
        std::array<QStringList, OptionCount> all;
        for (int i = 0; i < OptionCount; ++i) all[i] = buildItems(i);
        return all;
    }();
    return items.at(option);
}

QString OptionCaption(int option) { return QString::fromUtf16(Captions.at(option)); }

int OptionDefault(int option) { return Defaults.at(option); }

int OptionLabel(int option)
{
    // Captions: options 0 … 27 use Label_ 8 … 35, option 28 uses Label_ 37, and options 29 … 34
    // use Label_ 39 … 44. Label_ 36 and 38 are the two picture sub-headings.
    if (option <= 27) return option + 8;
    if (option == 28) return 37;
    return option + 10;
}

int OptionListTop(int option)
{
    // Options 0 … 3 start 600 below the picture heading: option 0 at 1800, then 2150, 2500 and
    // 2850.
    if (option <= 3) return headingTop(1) + 600 + RowStep * option;
    if (option <= 27) {
        const RowPlace p = rowOf(option);
        // Example: option 7 is row 1 under heading 3, so its list is at 7900 + 350 = 8250.
        return headingTop(p.heading) + RowStep * p.row;
    }
    // Options 28 … 34 lie 50 above their captions.
    if (option == 28) return headingTop(1) + 2050 - 50;
    // Options 29 … 33 start at 3880 under the full-news sub-heading at 3580. Option 28 is at 3200
    // and option 34 at 7300.
    if (option <= 33) return 3580 + RowStep * (option - 28) - 50;
    return headingTop(2) + 1450 - 50;
}

void BuildConstructorRows(Form1& f)
{
    wirePanel(f);
    placeDesign(f);
    // Group headings.
    for (const Heading& h : Headings) {
        forms::Label& l = loadLabel(f, h.label);
        l.setVisible(true);
        l.setTop(h.top);
        l.setCaption(QString::fromUtf16(h.caption));
    }
    forms::Label& last = loadLabel(f, 7);
    last.setVisible(true);
    last.setTop(LastHeadingTop);
    last.setCaption(designatedHeading());
    // The picture group's sub-headings and the captions of options 28 … 34.
    for (int i = 36; i <= 44; ++i) loadLabel(f, i).setVisible(true);
    // Sub-headings for the short-news and full-news pictures.
    f.Label_[36].setTop(1500);
    f.Label_[36].setCaption(QStringLiteral("Краткая новость"));
    f.Label_[36].setBackColor(Red);
    f.Label_[38].setTop(3580);
    f.Label_[38].setCaption(QStringLiteral("Полная новость"));
    f.Label_[38].setBackColor(Red);
    // The captions of options 28 … 34 sit 50 below their lists.
    for (int option = 28; option < OptionCount; ++option) {
        forms::Label& l = f.Label_[OptionLabel(option)];
        captionLook(l);
        l.setTop(OptionListTop(option) + 50);
    }
    // The captions of options 0 … 27 are made before the lists, so that the lists lie on top
    // of the caption rows (a caption row runs under its list).
    for (int option = 0; option <= 27; ++option) loadLabel(f, option + 8);
    // The option lists.
    for (int option = 0; option < OptionCount; ++option) {
        forms::ComboBox& box = loadCombo(f, option);
        box.setVisible(true);
        box.setTop(OptionListTop(option));
    }
    // Option 26 shares option 27's row, so its list stays hidden.
    f.Combo[26].setVisible(false);
    // The two long captions need more room than 3360 twips leave in the view's font: their
    // yes/no lists move right to make it, ending where the other lists end.
    for (int option : {6, 34}) {
        f.Combo[option].setLeft(3750);
        f.Combo[option].setWidth(1425);
    }
    // Captions of options 0 … 27, hidden until their tops are recorded.
    for (int option = 0; option <= 27; ++option) {
        forms::Label& l = f.Label_[option + 8];
        captionLook(l);
        l.setVisible(false);
        // Each caption sits 50 below its list. VScroll1_Change works the other way, putting each
        // list 50 above its caption.
        l.setTop(f.Combo[option].top() + 50);
    }
    // Caption texts.
    for (int option = 0; option < OptionCount; ++option) f.Label_[OptionLabel(option)].setCaption(OptionCaption(option));
}

void FillConstructorOptions(Form1& f)
{
    // All lists are filled before any default is set, and each default is selected by its item
    // text.
    for (int option = 0; option < OptionCount; ++option) {
        forms::ComboBox& box = f.Combo[option];
        box.clear();
        for (const QString& item : OptionItems(option)) box.addItem(item);
    }
    for (int option = 0; option < OptionCount; ++option)
        f.Combo[option].setText(OptionItems(option).at(OptionDefault(option)));
}

void RecordConstructorRowTops(Form1& f)
{
    // List stores the top of Label_ i as text at index i, for i from 0 to 44, and VScroll1_Change
    // reads these back. This must run after BuildConstructorRows; it also shows the captions that
    // were hidden until now.
    f.List.clear();
    for (int i = 0; i <= 44; ++i) {
        f.List.addItem(QString::number(f.Label_[i].top()));
        f.Label_[i].setVisible(true);
    }
}

void Combo_Click(Form1& f, int)
{
    // sComboLive set to "NO" suppresses the preview; otherwise Command23 runs twice in a row.
    if (f.sComboLive == QStringLiteral("NO")) return;
    Command23(f);
    Command23(f);
}

void SiteSettingList_Click(Form1& f, int list)
{
    // Any list number other than 5 or 6 means Combo7. A disabled list runs no preview.
    const forms::ComboBox& box = list == 5 ? f.Combo5 : list == 6 ? f.Combo6 : f.Combo7;
    if (box.enabled()) Command23(f);
}

void VScroll1_Change(Form1& f)
{
    // The offset is a 16-bit product, as the scroll range keeps it.
    const int offset = rt::CInt(double(f.VScroll1.value()) * 100);
    // Labels move from their recorded tops rather than their current ones, so scrolling does not
    // accumulate. Example: value 10 gives an offset of 1000, moving option 0's caption from 1850
    // to 850 and its list to 800.
    for (int i = 0; i <= 44; ++i) f.Label_[i].setTop(int(rt::Val(f.List.list(i))) - offset);
    for (int option = 0; option < OptionCount; ++option)
        f.Combo[option].setTop(f.Label_[OptionLabel(option)].top() - 50);
    // The notes box moves from its fixed top of 570.
    f.Text11.setTop(570 - offset);
}

// ---- Presets ----------------------------------------------------------------------------

const QStringList& PresetNames()
{
    // Indexes 0 … 3 are the ВИД1 presets and 4 … 7 the ВИД2 ones; PresetValues relies on this
    // split.
    static const QStringList names = {
        QStringLiteral("ВИД1 (Стандарт)"), QStringLiteral("ВИД1 (Hide)"),
        QStringLiteral("ВИД1 (Ссылки слева)"), QStringLiteral("ВИД1 (Hide Ссылки слева)"),
        QStringLiteral("ВИД2 (Стандарт)"), QStringLiteral("ВИД2 (Hide)"),
        QStringLiteral("ВИД2 (Ссылки слева)"), QStringLiteral("ВИД2 (Hide Ссылки слева)"),
    };
    return names;
}

QStringList PresetValues(const QString& viewName)
{
    // "-" selects the first preset. An unknown name gives an empty list, so Combo4_Click then only
    // resets the picture options.
    const QString name = viewName == QStringLiteral("-") ? PresetNames().at(0) : viewName;
    const int preset = int(PresetNames().indexOf(name));
    if (preset < 0) return {};
    // The standard values are the start-up defaults of options 0 … 27.
    QStringList values;
    for (int option = 0; option <= 27; ++option) values << OptionItems(option).at(OptionDefault(option));
    // Parts of the name pick the changes. "Hide" sets option 15 to ДА, and "Ссылки слева" sets the
    // link alignment option 12 to (Не выравнивать); "ВИД1 (Hide Ссылки слева)" gets both.
    const bool hide = name.contains(QStringLiteral("Hide"));
    const bool left = name.contains(QStringLiteral("Ссылки слева"));
    if (hide) values[15] = Yes;
    if (left) values[12] = OptionItems(12).at(0);
    if (preset >= 4) {
        // ВИД2: open links under a caption per host, a blank line between hosts, no parts.
        values[17] = OptionItems(17).at(1);
        values[18] = OptionItems(18).at(0);
        values[22] = Yes;
        values[23] = OptionItems(23).at(1);
    }
    return values;
}

QStringList PictureOptionDefaults()
{
    QStringList values;
    // The default item texts of options 28 … 34, in option order.
    for (int option = 28; option < OptionCount; ++option) values << OptionItems(option).at(OptionDefault(option));
    return values;
}

void Combo4_Click(Form1& f)
{
    // Selects an option's item by its text; a list that is not built or lacks the item (the
    // panel before the start-up has filled it) keeps its value.
    const auto select = [&f](int option, const QString& text) {
        if (f.Combo.exists(option) && f.Combo[option].items().contains(text)) f.Combo[option].setText(text);
    };
    const QStringList resets = PictureOptionDefaults();
    // Picture options 28 … 34 go back to their defaults first; then the preset sets options 0 …
    // 27, and the preview runs once.
    for (int k = 0; k < resets.size(); ++k) select(28 + k, resets[k]);
    const QStringList preset = PresetValues(f.Combo4.text());
    for (int option = 0; option < preset.size(); ++option) select(option, preset[option]);
    Command23(f);
}

} // namespace post
