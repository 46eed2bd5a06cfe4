#include "app/Faces.h"

#include "app/Form1.h"
#include "app/Form3.h"

#include <initializer_list>
#include <map>

namespace app {

namespace {

using forms::FaceKind;
using forms::Glyph;
using forms::makeFace;
using forms::Picture;

// Colours of a few faces, &H00BBGGRR.
constexpr unsigned Pink = 0x00C0C0FF;
constexpr unsigned PanelColor = 0x00EFEFEF;   // the light grey of the pages' panels
constexpr unsigned EditorGrey = forms::RestingFaceColor;   // the grey faces at rest (GreyFaces)
// The selected faces of the site list's two tabs: white, and black with a white caption (a
// colour of 0 would be the painter's own blue).
constexpr unsigned White = 0x00FFFFFF;
constexpr unsigned Black = 0x00010101;

// Normal, hover and pressed (or selected) faces of one twin, w × h pixels: grey at rest, light
// blue under the pointer, a darker blue pressed, or all three in a colour of their own. A twin
// is a hidden button: only its picture button is seen.
template <class Twin>
void faces(Twin& twin, const QString& caption, int w, int h, unsigned color = 0, Glyph glyph = Glyph::None)
{
    twin.setVisible(false);
    twin.setPicture(makeFace(caption, w, h, FaceKind::Normal, color ? color : EditorGrey, glyph));
    twin.setDownPicture(makeFace(caption, w, h, FaceKind::Hover, color, glyph));
    twin.setDisabledPicture(makeFace(caption, w, h, FaceKind::Pressed, color, glyph));
}

// The editor toolbar's faces: grey at rest, light blue under the pointer, a darker blue when
// pressed or selected.
template <class Twin>
void editorFaces(Twin& twin, const QString& caption, int w, int h, Glyph glyph = Glyph::None)
{
    twin.setVisible(false);
    SetFaces(twin, GreyFaces(caption, w, h, glyph));
}

// The lettering of a twin's three faces in italics or underlined.
template <class Twin>
void lettering(Twin& twin, bool italic, bool underline)
{
    twin.setPicture(forms::styledFace(twin.picture(), italic, underline));
    twin.setDownPicture(forms::styledFace(twin.downPicture(), italic, underline));
    twin.setDisabledPicture(forms::styledFace(twin.disabledPicture(), italic, underline));
}

// A hidden button used as a store: each slot holds a picture of its own (null: left empty).
template <class Store>
void store(Store& s, Picture first, Picture second, Picture third)
{
    s.setVisible(false);
    if (first) s.setPicture(std::move(first));
    if (second) s.setDownPicture(std::move(second));
    if (third) s.setDisabledPicture(std::move(third));
}

Picture greyed(const QString& caption, int w, int h, Glyph glyph = Glyph::None)
{
    return makeFace(caption, w, h, FaceKind::Disabled, 0, glyph);
}
Picture plain(const QString& caption, int w, int h, unsigned color = 0)
{
    return makeFace(caption, w, h, FaceKind::Plain, color);
}
Picture normal(const QString& caption, int w, int h, unsigned color = EditorGrey, Glyph glyph = Glyph::None)
{
    return makeFace(caption, w, h, FaceKind::Normal, color, glyph);
}
Picture hover(const QString& caption, int w, int h) { return makeFace(caption, w, h, FaceKind::Hover); }

} // namespace

FaceSet GreyFaces(const QString& caption, int w, int h, Glyph glyph, int swatch)
{
    FaceSet set = forms::greyFaces(caption, w, h, glyph);
    if (swatch >= 0)
        for (Picture* face : {&set.normal, &set.hover, &set.pressed}) *face = forms::swatchFace(*face, unsigned(swatch));
    return set;
}

forms::Picture DisabledFace(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index)
{
    if (&bar == &f.PictCom) {
        if (index == 1) return f.PictStoreTabs.picture();
        if (index == 2) return f.PictStoreTabs.downPicture();
    } else if (&bar == &f.PictCom1) {
        switch (index) {
        case 1: return f.PictStoreNews1.picture();
        case 2: return f.PictStoreNews1.downPicture();
        case 3: return f.PictStoreNews2.picture();
        case 4: return f.PictStoreNews2.downPicture();
        default: break;
        }
    } else if (&bar == &f.PictCom2) {
        if (index == 20) return PressedFace(f.ComLoadDirList);
    } else if (&bar == &f.PictCom4) {
        switch (index) {
        case 2: return HoverFace(f.ComVID4);
        case 5:
            return f.Command21.caption() == QStringLiteral("Перенести в БС") ? PressedFace(f.ComVID5678)
                                                                              : PressedFace(f.Command21);
        case 6: return HoverFace(f.ComVIDk);
        case 7: return PressedFace(f.ComVIDk);
        default: break;
        }
    } else if (&bar == &f.PictCom6) {
        switch (index) {
        case 0: return f.Command29.picture();
        case 1: return f.Command29.downPicture();
        case 2: return f.Command29.disabledPicture();
        case 3: return f.Command23.picture();
        case 4: return f.Command23.downPicture();
        case 5: return f.Command23.disabledPicture();
        case 7: return HoverFace(f.ComOBNOVLENIE);
        default: break;
        }
    }
    return {};
}

ButtonTwinTable ButtonTwins(const Form1& f)
{
    auto row = [](const forms::ControlArray<forms::PictureBox>& bar, int index, const forms::Control* twin,
                  const forms::PictureSlots* faces) { return ButtonTwin{&bar, index, twin, faces}; };
    // A twin that shows its own faces.
    auto own = [&row](const forms::ControlArray<forms::PictureBox>& bar, int index, const auto& twin) {
        return row(bar, index, &twin, &twin);
    };
    // A tag button: it runs no twin and borrows the faces of a hidden button.
    auto tag = [&row, &f](int index, const forms::PictureSlots& faces) { return row(f.PictCom2, index, nullptr, &faces); };
    return {{
        // The main toolbar; PictCom(4) is a picture.
        own(f.PictCom, 0, f.Option8), own(f.PictCom, 1, f.Option1), own(f.PictCom, 2, f.Option2),
        own(f.PictCom, 3, f.Option9), own(f.PictCom, 5, f.Command4), own(f.PictCom, 6, f.Command32),
        own(f.PictCom, 7, f.Command1), row(f.PictCom, 8, &f.Command2, &f.ComSaveOptions),
        // The news-list bar; 6 and 7 are frames.
        own(f.PictCom1, 0, f.Command18), own(f.PictCom1, 1, f.Command31), own(f.PictCom1, 2, f.Command19),
        own(f.PictCom1, 3, f.Command20), own(f.PictCom1, 4, f.Command36), own(f.PictCom1, 5, f.Command33),
        // The editor bar: tabs, tools, tag buttons and the revert button; 9, 10 and 21 are strips.
        own(f.PictCom2, 0, f.Option3), own(f.PictCom2, 1, f.Option4), own(f.PictCom2, 2, f.Option5),
        own(f.PictCom2, 3, f.Option6), own(f.PictCom2, 4, f.Option7), own(f.PictCom2, 5, f.Command6),
        own(f.PictCom2, 6, f.Command5), own(f.PictCom2, 7, f.Command34), own(f.PictCom2, 8, f.Command9),
        tag(11, f.ComMyBaza), tag(12, f.ComVIDEO), tag(13, f.ComFOvid), tag(14, f.Command22),
        tag(15, f.ComLINKvid), tag(16, f.ComText), tag(17, f.ComDir), tag(18, f.ComNewDir),
        tag(19, f.ComSaveNews), row(f.PictCom2, 20, &f.ComLOADnews, &f.ComLoadDirList),
        // The templates page's bar: КОНСТРУКТОР (its narrow look kept with ComLOADnews), and В ЧС
        // (its black-list look kept with ComVIDucoz and ComVID5678).
        own(f.PictCom4, 0, f.Check20), own(f.PictCom4, 1, f.Command17), own(f.PictCom4, 2, f.Command13),
        own(f.PictCom4, 3, f.Option10), own(f.PictCom4, 4, f.Option11), own(f.PictCom4, 5, f.Command21),
        own(f.PictCom4, 6, f.Command7), own(f.PictCom4, 7, f.Command8), own(f.PictCom4, 8, f.Command41),
        // The site-settings panel; PictCom5(2) is a picture.
        own(f.PictCom5, 0, f.Command3), own(f.PictCom5, 1, f.Command39),
        // The site tools.
        own(f.PictCom6, 0, f.Command24), own(f.PictCom6, 1, f.Command25), own(f.PictCom6, 2, f.Command10),
        own(f.PictCom6, 3, f.Command37), own(f.PictCom6, 4, f.Command26), own(f.PictCom6, 5, f.Command28),
        own(f.PictCom6, 6, f.Command27), own(f.PictCom6, 7, f.Command40),
        // The programs panel's head; 2 … 5 are pictures.
        own(f.PictCom7, 0, f.Check21), own(f.PictCom7, 1, f.Command38),
    }};
}

std::optional<ButtonTwin> FindButtonTwin(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index)
{
    // Every row names members of the main window alone, so the table made for a window at one
    // address serves any window there: a hover, which looks it up at each move, does not make it
    // anew.
    static const Form1* madeFor = nullptr;
    static ButtonTwinTable table;
    if (madeFor != &f) {
        table = ButtonTwins(f);
        madeFor = &f;
    }
    for (const ButtonTwin& row : table)
        if (row.bar == &bar && row.index == index) return row;
    return std::nullopt;
}

const forms::Control* PressTwin(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index)
{
    const auto row = FindButtonTwin(f, bar, index);
    return row ? row->twin : nullptr;
}

bool TwinEnabled(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index)
{
    const auto row = FindButtonTwin(f, bar, index);
    return row && (!row->twin || row->twin->enabled());
}

void DesignFaces(Form1& f)
{
    // Main toolbar: the mode tabs and the four commands.
    faces(f.Option8, QStringLiteral("НОВОСТИ"), 94, 74);
    faces(f.Option1, QStringLiteral("РЕДАКТОР"), 94, 74);
    faces(f.Option2, QStringLiteral("ШАБЛОНЫ"), 94, 74);
    faces(f.Option9, QStringLiteral("ПРОГРАММЫ"), 94, 74);
    faces(f.Command4, QStringLiteral("Настройки"), 76, 74);
    faces(f.Command32, QStringLiteral("Помощь"), 76, 74);
    faces(f.Command1, QStringLiteral("Выход"), 76, 74);
    faces(f.ComSaveOptions, QStringLiteral("Google"), 76, 74);
    store(f.PictStoreTabs, greyed(QStringLiteral("РЕДАКТОР"), 94, 74), greyed(QStringLiteral("ШАБЛОНЫ"), 94, 74), {});
    f.PictCom[0].setPicture(normal(QStringLiteral("НОВОСТИ"), 94, 74));

    // News-list toolbar.
    faces(f.Command18, QStringLiteral("Новая новость"), 94, 74, 0, Glyph::NewNews);
    faces(f.Command31, QStringLiteral("Клонировать"), 94, 74, 0, Glyph::CloneNews);
    faces(f.Command19, QStringLiteral("Удалить"), 94, 74, 0, Glyph::DeleteNews);
    faces(f.Command20, QStringLiteral("Удалить всё"), 94, 74, 0, Glyph::DeleteAllNews);
    faces(f.Command36, QStringLiteral("Перенести"), 94, 23);
    faces(f.Command33, QStringLiteral("Найти"), 94, 23);
    // Backdrops of the category filter and the search box: each heading stands at the top,
    // above its box.
    store(f.Command16, {}, forms::headedFace(plain(QStringLiteral("Категории"), 156, 78)),
          forms::headedFace(plain(QStringLiteral("Поиск новости"), 156, 78)));
    store(f.PictStoreNews1, greyed(QStringLiteral("Клонировать"), 94, 74, Glyph::CloneNews),
          greyed(QStringLiteral("Удалить"), 94, 74, Glyph::DeleteNews), {});
    store(f.PictStoreNews2, greyed(QStringLiteral("Удалить всё"), 94, 74, Glyph::DeleteAllNews),
          greyed(QStringLiteral("Перенести"), 94, 23), {});
    f.PictCom1[0].setPicture(NormalFace(f.Command18));

    // Editor toolbar: tabs, tools, decorative strips, tag buttons, revert.
    editorFaces(f.Option3, QStringLiteral("Краткая новость"), 94, 74, Glyph::ShortNews);
    editorFaces(f.Option4, QStringLiteral("Полная новость"), 94, 74, Glyph::FullNews);
    editorFaces(f.Option5, QStringLiteral("О файле"), 94, 74, Glyph::FileInfo);
    editorFaces(f.Option6, QStringLiteral("Ссылки"), 94, 74, Glyph::Links);
    editorFaces(f.Option7, QStringLiteral("Заметки"), 94, 74, Glyph::Notes);
    editorFaces(f.Command6, QStringLiteral("Проверить"), 76, 74, Glyph::CheckLinks);
    editorFaces(f.Command5, QStringLiteral("Список"), 76, 74, Glyph::FileList);
    editorFaces(f.Command34, QStringLiteral("Примеры"), 76, 74, Glyph::Examples);
    editorFaces(f.Command9, QStringLiteral("Очистить"), 76, 74, Glyph::ClearAll);
    // The strip behind the title box: its heading above the box.
    store(f.ComVardel, {}, plain(QStringLiteral("Название новости\n\n"), 736, 39), plain(QString(), 736, 39));
    store(f.ComVIDucoz, {}, normal(QStringLiteral("В БС"), 78, 33), plain(QString(), 729, 39));
    editorFaces(f.ComMyBaza, QStringLiteral("Ж"), 35, 23);
    editorFaces(f.ComVIDEO, QStringLiteral("Ч"), 35, 23);
    lettering(f.ComVIDEO, false, true);
    editorFaces(f.ComFOvid, QStringLiteral("К"), 35, 23);
    lettering(f.ComFOvid, true, false);
    editorFaces(f.Command22, QStringLiteral("Left"), 48, 23);
    editorFaces(f.ComLINKvid, QStringLiteral("Center"), 48, 23);
    editorFaces(f.ComText, QStringLiteral("Right"), 48, 23);
    editorFaces(f.ComDir, QStringLiteral("Spoiler"), 48, 23);
    editorFaces(f.ComNewDir, QStringLiteral("Color"), 48, 23);
    editorFaces(f.ComSaveNews, QStringLiteral("Video"), 48, 23);
    store(f.ComLoadDirList, normal(QStringLiteral("↶"), 48, 23, EditorGrey), hover(QStringLiteral("↶"), 48, 23),
          greyed(QStringLiteral("↶"), 48, 23));
    f.PictCom2[0].setPicture(normal(QStringLiteral("Краткая новость"), 94, 74, EditorGrey, Glyph::ShortNews));

    // Field-caption pictures.
    f.PictCom3[0].setPicture(plain(QStringLiteral("Категория"), 60, 13));
    store(f.ComVID1, {}, plain(QStringLiteral("Теги"), 31, 13), plain(QStringLiteral("Краткая новость"), 93, 13));
    store(f.ComVID2, {}, plain(QStringLiteral("Полная новость   Краткую новость не повторять"), 250, 13, Pink),
          plain(QStringLiteral("Информация о файле"), 117, 13));
    store(f.ComVID3, {}, plain(QStringLiteral("Ссылки на файлообменники"), 152, 13), plain(QStringLiteral("Заметки"), 51, 13));

    // "ШАБЛОНЫ" toolbar.
    faces(f.Check20, QStringLiteral("КОНСТРУКТОР"), 196, 74);
    store(f.ComLOADnews, normal(QStringLiteral("КОНСТРУКТОР"), 94, 74), hover(QStringLiteral("КОНСТРУКТОР"), 94, 74),
          makeFace(QStringLiteral("КОНСТРУКТОР"), 94, 74, FaceKind::Pressed));
    faces(f.Command17, QStringLiteral("В БЛОКНОТЕ"), 94, 74);
    store(f.Command13, normal(QStringLiteral("↗"), 17, 17), hover(QStringLiteral("↗"), 17, 17), greyed(QStringLiteral("↗"), 17, 17));
    store(f.ComVID4, {}, greyed(QStringLiteral("↗"), 17, 17), {});
    faces(f.Option10, QStringLiteral("ВСЕ"), 53, 33);
    f.Option10.setDisabledPicture(makeFace(QStringLiteral("ВСЕ"), 53, 33, FaceKind::Plain, White));
    faces(f.Option11, QStringLiteral("ЧС"), 53, 33);
    f.Option11.setDisabledPicture(makeFace(QStringLiteral("ЧС"), 53, 33, FaceKind::Plain, Black));
    store(f.Command21, normal(QStringLiteral("В ЧС"), 78, 33), hover(QStringLiteral("В ЧС"), 78, 33), greyed(QStringLiteral("В ЧС"), 78, 33));
    store(f.ComVID5678, {}, hover(QStringLiteral("В БС"), 78, 33), greyed(QStringLiteral("В БС"), 78, 33));
    faces(f.Command7, QStringLiteral("◄ Назад"), 94, 53);
    faces(f.Command8, QStringLiteral("Вперёд ►"), 94, 53);
    store(f.ComVIDk, {}, greyed(QStringLiteral("◄ Назад"), 94, 53), greyed(QStringLiteral("Вперёд ►"), 94, 53));
    faces(f.Command41, QStringLiteral("Таблица сайтов"), 196, 53);
    f.PictCom4[0].setPicture(NormalFace(f.Check20));

    // Site-settings panel.
    faces(f.Command3, QStringLiteral("Авто"), 43, 19);
    faces(f.Command39, QStringLiteral("Список хостингов"), 144, 19);
    // The panel's background: its lists and buttons lie in front of it, so it carries no text.
    f.PictCom5[0].setPicture(plain(QString(), 697, 211, PanelColor));

    // Site tools and their greyed faces.
    // Pictograms alone; each button's tool tip says what it does.
    faces(f.Command24, QString(), 53, 53, 0, Glyph::ArrowLeft);
    faces(f.Command25, QString(), 53, 53, 0, Glyph::ArrowRight);
    faces(f.Command10, QString(), 53, 53, 0, Glyph::ArrowUp);
    faces(f.Command37, QString(), 53, 53, 0, Glyph::ArrowDown);
    faces(f.Command26, QString(), 53, 53, 0, Glyph::Floppy);
    faces(f.Command28, QString(), 53, 53, 0, Glyph::Cross);
    faces(f.Command27, QString(), 53, 53, 0, Glyph::Plus);
    faces(f.Command40, QString(), 53, 53, 0, Glyph::Spanner);
    store(f.Command29, greyed(QString(), 53, 53, Glyph::ArrowLeft), greyed(QString(), 53, 53, Glyph::ArrowRight),
          greyed(QString(), 53, 53, Glyph::ArrowUp));
    store(f.Command23, greyed(QString(), 53, 53, Glyph::ArrowDown), greyed(QString(), 53, 53, Glyph::Floppy),
          greyed(QString(), 53, 53, Glyph::Cross));
    store(f.ComOBNOVLENIE, {}, greyed(QString(), 53, 53, Glyph::Spanner), {});
    f.PictCom6[0].setPicture(NormalFace(f.Command24));

    // Programs-panel bar and the group headers.
    faces(f.Check21, QStringLiteral("Редактировать"), 156, 74);
    faces(f.Command38, QStringLiteral("Скачать программы"), 156, 74);
    // The header bars are light-blue grounds; each group's title stands at the bar's left
    // (LabGroup, set up with the bars), so it shows at any window width.
    store(f.ComPROGpanel, {}, plain(QString(), 1200, 13, GroupBarColor), plain(QString(), 1200, 13, GroupBarColor));
    store(f.ComSavePROG, {}, plain(QString(), 1200, 13, GroupBarColor), plain(QString(), 1200, 13, GroupBarColor));
    f.PictCom7[0].setPicture(NormalFace(f.Check21));

    // The site lists' small icons, by icon number: a blank one, and the marks a site can
    // have for the news.
    const std::map<QString, Picture> marks{{QStringLiteral("1"), forms::makeIcon(Glyph::Blank, 16)},
                                           {QStringLiteral("2"), forms::makeIcon(Glyph::ShieldTick, 16)},
                                           {QStringLiteral("3"), forms::makeIcon(Glyph::ShieldCross, 16)}};
    f.ListView1.smallIcons = marks;
    f.ListView2.smallIcons = marks;
}

void DesignFaces(Form3& d)
{
    // The OK buttons: the word with a green tick beside it.
    const QString ok = QStringLiteral("OK");
    faces(d.Command2, QStringLiteral("Закрыть"), 94, 38);
    faces(d.Command1, QStringLiteral("Сайт"), 94, 38);
    faces(d.Command5, QStringLiteral("Форум"), 94, 38);
    faces(d.Command14, ok, 94, 38, 0, Glyph::Tick);
    faces(d.Command15, QStringLiteral("?"), 17, 17);
    faces(d.Command6, QStringLiteral("ФИЛЬМ"), 141, 74, 0, Glyph::Film);
    faces(d.Command7, QStringLiteral("ВИДЕО РОЛИК"), 141, 74, 0, Glyph::Video);
    faces(d.Command8, QStringLiteral("БОЛЬШАЯ ИГРА"), 141, 74, 0, Glyph::BigGame);
    faces(d.Command9, QStringLiteral("МИНИ ИГРА"), 141, 74, 0, Glyph::MiniGame);
    faces(d.Command10, QStringLiteral("ПРОГРАММА"), 141, 74, 0, Glyph::Program);
    faces(d.Command11, QStringLiteral("МУЗЫКА"), 141, 74, 0, Glyph::Music);
    faces(d.Command20, ok, 94, 38, 0, Glyph::Tick);
    faces(d.Command16, QStringLiteral("Обзор"), 43, 18);
    faces(d.Command17, QString(), 20, 20, 0, Glyph::Cross);
    faces(d.Command18, QString(), 20, 20, 0, Glyph::Plus);
    store(d.ComLoadSoft, greyed(QString(), 20, 20, Glyph::Cross), {}, {});
    // The button editor's page pictures; the captions of their fields stand on them (LabSlot).
    store(d.ComLoadFO, plain(QString(), 316, 323, PanelColor), {}, {});
    faces(d.Command12, ok, 94, 38, 0, Glyph::Tick);

    // The designed pictures of each array's element 0: the same looks as the twins' normal
    // faces, but pictures of their own.
    d.Pict3Com[0].setPicture(normal(QStringLiteral("Закрыть"), 94, 38));
    d.Pict3Com1[0].setPicture(normal(QStringLiteral("Форум"), 94, 38));
    d.Pict3Com2[0].setPicture(normal(QStringLiteral("ФИЛЬМ"), 141, 74, EditorGrey, Glyph::Film));
    d.Pict3Com3[0].setPicture(normal(ok, 94, 38, EditorGrey, Glyph::Tick));
    d.Pict3Com4[0].setPicture(plain(QString(), 316, 323, PanelColor));
    d.Pict3Com7[0].setPicture(normal(ok, 94, 38, EditorGrey, Glyph::Tick));

    // The settings page's background (its captions are labels over it) and the two page
    // pictures.
    d.Picture1.setPicture(plain(QString(), 316, 323));
    d.Image2.setPicture(plain(QStringLiteral("Kipora KR"), 133, 133));
    d.Image1.setPicture(plain(QStringLiteral("KR"), 76, 76));
}

} // namespace app
