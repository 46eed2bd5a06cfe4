/*
 * Builds six ready-made example news entries and loads a chosen one into the main window's fields.
 * Each entry is put together from small text helpers that join lines, bold a label, and make
 * picture, thumbnail and download-link markup. ExampleText builds all six once and keeps them.
 * Command34_Click shows Form3 as the examples page. There, each of Command6 … Command11 loads its
 * example through LoadExample and unloads the page, and a mouse-down on a picture button of
 * Pict3Com2 shows its twin button's pressed face and presses that twin, so both lead to the same
 * load.
 */
#include "news/Examples.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "news/NewsInternal.h"
#include "runtime/Runtime.h"

#include <array>
#include <initializer_list>

namespace news {

namespace {

// Joins the parts with rt::CrLf and adds no break after the last part; an empty QString part
// becomes an empty line, so lines({"a", QString(), "b"}) gives "a", CrLf, CrLf, "b".
QString lines(std::initializer_list<QString> parts)
{
    // The initializer list is copied into a QStringList so that QStringList::join can do the
    // joining.
    QStringList list(parts.begin(), parts.end());
    return list.join(rt::CrLf);
}

// Wraps only the label in [b]…[/b] and adds one space before the value, so bold("Год:", "2009")
// gives "[b]Год:[/b] 2009".
QString bold(const QString& label, const QString& value)
{
    return QStringLiteral("[b]") + label + QStringLiteral("[/b] ") + value;
}

// Pictures: one image host; the poster heads the short news, screenshots stand alone on their
// lines, thumbnails link to the picture's page.
const QString ImageHost = QStringLiteral("http://kartinkoboz.net");

// The name comes without an extension: the image folder path goes before it and ".jpg" after it.
QString picture(const QString& name) { return ImageHost + QStringLiteral("/images/0911/") + name + QStringLiteral(".jpg"); }

// The same name is used three ways: the link opens /show/…/name.html, while the image shown is
// /thumbs/…/name.jpg, so one name gives a clickable thumbnail.
QString thumbnail(const QString& name)
{
    return QStringLiteral("[URL=") + ImageHost + QStringLiteral("/show/0911/") + name + QStringLiteral(".html][IMG]")
           + ImageHost + QStringLiteral("/thumbs/0911/") + name + QStringLiteral(".jpg[/IMG][/URL]");
}

// Download links on five file hosts (A … E). The long block groups them by host, with empty
// lines between the groups; the short block is the first link of each group.
const QString HostA = QStringLiteral("http://fayloteka.com/files/3318520/primer_release.rar.html");
const QString HostB = QStringLiteral("http://gruzovik.cc/files/3318520/primer_release.rar.html");
const QString HostC = QStringLiteral("http://skachivai.org/file/k7d2m9q/primer_release.rar");

// The part number goes in unpadded through arg: part 3 gives "…part3.rar", and part 12 would give
// "…part12.rar".
QString hostD(int part)
{
    return QStringLiteral("http://depozitarium.net/files/h4s8x1/primer_release.part%1.rar").arg(part);
}

// Same numbering as hostD, but this host's address keeps ".html" after ".rar".
QString hostE(int part)
{
    return QStringLiteral("http://megasklad.org/download/7745013/primer_release.part%1.rar.html").arg(part);
}

// Hosts D and E each carry the release in six parts, and A, B and C each carry one file.
QString longLinks()
{
    QStringList d, e;
    // Both six-part lists are filled in one pass, so the two groups always have the same part
    // count.
    for (int part = 1; part <= 6; ++part) {
        d.append(hostD(part));
        e.append(hostE(part));
    }
    // Order is A, B, C, then D's six lines, then E's six lines, with one empty part between
    // groups; that is 3 + 6 + 6 + 4 empty = 19 lines.
    return lines({HostA, QString(), HostB, QString(), HostC, QString(), d.join(rt::CrLf), QString(), e.join(rt::CrLf)});
}

// Five lines with no empty lines between them: hosts A, B and C, then part 1 of D and part 1 of E.
QString shortLinks() { return lines({HostA, HostB, HostC, hostD(1), hostE(1)}); }

// Three thumbnails on one line, separated by single spaces; ImageHost is defined earlier in this
// file, so it is already set when this is initialised.
const QString FilmThumbnails = thumbnail(QStringLiteral("sh_shot1")) + u' ' + thumbnail(QStringLiteral("sh_shot2"))
                               + u' ' + thumbnail(QStringLiteral("sh_shot3"));

// The seven values fill ExampleNews by position in its member order. Reordering them would move a
// text into another field of the form when LoadExample copies them out.
ExampleNews film()
{
    return {
        QStringLiteral("Видео"),
        QStringLiteral("Стальной горизонт / Steel Horizon (2009/DVDRip)"),
        lines({picture(QStringLiteral("steel_horizon_poster")), QString(),
               QStringLiteral("2071 год. Последний орбитальный город людей теряет связь с Землёй, и единственный "
                              "уцелевший челнок уходит вниз, к планете, которую двадцать лет никто не видел.")}),
        lines({QStringLiteral("На борту — бывший пилот-испытатель Корвин Ласт. Ему предстоит узнать, что "
                              "случилось внизу, и вернуться прежде, чем в городе закончится воздух."),
               QString(), picture(QStringLiteral("sh_shot1")), QString(), picture(QStringLiteral("sh_shot2")), QString(),
               picture(QStringLiteral("sh_shot3")), QString(), FilmThumbnails}),
        lines({bold(QStringLiteral("Год выпуска:"), QStringLiteral("2009")),
               bold(QStringLiteral("Оригинальное название:"), QStringLiteral("Steel Horizon")),
               bold(QStringLiteral("Русскоязычное название:"), QStringLiteral("Стальной горизонт")),
               bold(QStringLiteral("Страна:"), QStringLiteral("США")),
               bold(QStringLiteral("Жанр:"), QStringLiteral("Фантастика, Боевик, Триллер")),
               bold(QStringLiteral("Режиссёр:"), QStringLiteral("Тобиас Ренвуд")),
               bold(QStringLiteral("В ролях:"),
                    QStringLiteral("Олден Крэйвик, Мира Стоунфилд, Гидеон Марш, Кейра Лэнсделл, Эллис Вандерхольт, "
                                   "Присцилла Оукс, Рэймонд Тилбрук, Лиам Фэрроугейт, Сельма Кроу.")),
               bold(QStringLiteral("Перевод:"), QStringLiteral("Дублированный")),
               QString(),
               bold(QStringLiteral("Продолжительность:"), QStringLiteral("01:20:34")),
               bold(QStringLiteral("Формат:"), QStringLiteral("AVI (XviD)")),
               bold(QStringLiteral("Качество:"), QStringLiteral("DVDRip")),
               bold(QStringLiteral("Видео:"), QStringLiteral("1076 kb/s, 472 x 208")),
               bold(QStringLiteral("Звук:"), QStringLiteral("MP3, 128 kb/s (2 ch)")),
               bold(QStringLiteral("Размер:"), QStringLiteral("700 MB"))}),
        longLinks(),
        QStringLiteral("Кино, Фантастика, Боевик, Триллер, Стальной горизонт, Steel Horizon"),
    };
}

// Unlike the film, the fourth value is an empty QString: this example has no text past its short
// one.
ExampleNews video()
{
    return {
        QStringLiteral("Видео"),
        QStringLiteral("Pixel Racer ЛДШ"),
        lines({picture(QStringLiteral("pixel_racer_ldsh")), QString(),
               QStringLiteral("Игроки телепередачи «Лига дворовых шутников» разыграли в студии заезд по мотивам "
                              "игры [b]Pixel Racer[/b]: вместо машин — офисные кресла, вместо судей — зрители с "
                              "картонными табличками.")}),
        QString(),
        lines({bold(QStringLiteral("Год выпуска:"), QStringLiteral("2009")),
               bold(QStringLiteral("Жанр:"), QStringLiteral("Прикол")),
               bold(QStringLiteral("Формат файла:"), QStringLiteral(".fly")),
               bold(QStringLiteral("Продолжительность:"), QStringLiteral("2 минуты")),
               bold(QStringLiteral("Видео:"), QStringLiteral("694 kb/s, 160x120")),
               bold(QStringLiteral("Звук:"), QStringLiteral("AC3, 96 kb/s")),
               bold(QStringLiteral("Размер:"), QStringLiteral("6,69 MB"))}),
        shortLinks(),
        QStringLiteral("Видео, Прикол, Pixel, Racer, ЛДШ"),
    };
}

// Four caller-given lines followed by two lines shared by both requirement lists of bigGame, six
// lines in all, with no heading of its own.
QString requirements(const QString& platform, const QString& processor, const QString& memory,
                     const QString& video)
{
    return lines({platform, processor, memory, video, QStringLiteral("- 10 Гб свободного места на винчестере"),
                  QStringLiteral("- Windows XP / Vista")});
}

// The minimum and recommended requirements each get their own bold heading, and requirements is
// called once for each.
ExampleNews bigGame()
{
    return {
        QStringLiteral("Игры"),
        QStringLiteral("Пылающие трассы / Blazing Tracks: Night Rally (2009/Rus)"),
        lines({picture(QStringLiteral("blazing_tracks_poster")), QString(),
               QStringLiteral("[b]Пылающие трассы[/b] — аркадные гонки по ночным городам, где трасса меняется от "
                              "заезда к заезду, а соперники помнят, как вы их обгоняли.")}),
        lines({QStringLiteral("[b]Пылающие трассы[/b] — это сорок машин, которые настраиваются до последнего винтика, "
                              "карьера с собственным гаражом и заезды на время по замёрзшим горным серпантинам."),
               QString(), picture(QStringLiteral("bt_shot1")), QString(), picture(QStringLiteral("bt_shot2")), QString(),
               picture(QStringLiteral("bt_shot3")), QString(), FilmThumbnails, QString(),
               QStringLiteral("[b]Минимальные системные требования:[/b]"),
               requirements(QStringLiteral("- Платформа PC"), QStringLiteral("- Процессор с частотой 2 ГГц"),
                            QStringLiteral("- 1 Гб оперативной памяти"), QStringLiteral("- Видеокарта с 128 Мб памяти")),
               QString(), QStringLiteral("[b]Рекомендуемые системные требования:[/b]"),
               requirements(QStringLiteral("- Платформа: PC"), QStringLiteral("- Двухъядерный процессор 2,6 ГГц"),
                            QStringLiteral("- 2 Гб оперативной памяти"), QStringLiteral("- Видеокарта с 512 Мб памяти"))}),
        lines({bold(QStringLiteral("Год выпуска:"), QStringLiteral("2009")),
               bold(QStringLiteral("Оригинальное название:"), QStringLiteral("Blazing Tracks: Night Rally")),
               bold(QStringLiteral("Разработчик:"), QStringLiteral("Northlight Garage / Ember Wheel")),
               bold(QStringLiteral("Издатель:"), QStringLiteral("Полярный Диск")),
               bold(QStringLiteral("Жанр:"), QStringLiteral("Arcade / Racing (Cars) / Simulator / 3D")),
               bold(QStringLiteral("Язык:"), QStringLiteral("Русский")),
               bold(QStringLiteral("Файл:"), QStringLiteral(".ICO")),
               bold(QStringLiteral("Лекарство:"), QStringLiteral("Cracked")),
               bold(QStringLiteral("Размер:"), QStringLiteral("2 GB"))}),
        longLinks(),
        QStringLiteral("Игры, Arcade, Racing, Simulator, 3D, Пылающие, трассы, Blazing Tracks, Night Rally"),
    };
}

// The two thumbnails are built inline rather than taken from a shared constant, since this example
// has two screenshots, not three.
ExampleNews miniGame()
{
    return {
        QStringLiteral("Игры"),
        QStringLiteral("Храбрый ёжик: Грибной переполох / Brave Hedgehog. Mushroom Mayhem (2009/Rus)"),
        lines({picture(QStringLiteral("brave_hedgehog_poster")), QString(),
               QStringLiteral("Лесные грибы ожили и захватили полянку! Помогите храброму ёжику отбить родной лес: "
                              "собирайте яблоки, стреляйте шишками и выручайте друзей-бельчат.")}),
        lines({QStringLiteral("Тридцать уровней в четырёх временах года, восемь видов грибных недругов и хитрый "
                              "Мухомор-король в конце каждого сезона."),
               QString(),
               QStringLiteral("Управлять ёжиком можно одной мышью, а яркая рисованная графика понравится и детям, "
                              "и взрослым."),
               QString(), picture(QStringLiteral("bh_shot1")), QString(), picture(QStringLiteral("bh_shot2")), QString(),
               thumbnail(QStringLiteral("bh_shot1")) + u' ' + thumbnail(QStringLiteral("bh_shot2")), QString(),
               QStringLiteral("[b]Системные требования:[/b]"),
               QStringLiteral("Платформа: Windows 98/ME/2000/XP"),
               QStringLiteral("Процессор: 500 MHz"),
               QStringLiteral("Память: 64M RAM"),
               QStringLiteral("Видео-карта: 16M Video 3D"),
               QStringLiteral("Звуковая карта: 16 бит"),
               QStringLiteral("DirectX 8.1")}),
        lines({bold(QStringLiteral("Год выпуска:"), QStringLiteral("2009")),
               bold(QStringLiteral("Оригинальное название:"), QStringLiteral("Brave Hedgehog. Mushroom Mayhem")),
               bold(QStringLiteral("Разработчик:"), QStringLiteral("Лесная Игротека")),
               bold(QStringLiteral("Издатель:"), QStringLiteral("Лесная Игротека")),
               bold(QStringLiteral("Жанры:"), QStringLiteral("Про животных, Стрелялки, Аркада")),
               bold(QStringLiteral("Язык:"), QStringLiteral("Русский")),
               bold(QStringLiteral("Лекарство:"), QStringLiteral("в наличии")),
               bold(QStringLiteral("Размер:"), QStringLiteral("61,26 MB"))}),
        shortLinks(),
        QStringLiteral("Игры, Стрелялки, Аркада, Храбрый, ёжик, Brave, Hedgehog"),
    };
}

// The full news here is a list of features, with no pictures, and the links are the short block.
ExampleNews program()
{
    return {
        QStringLiteral("Программы"),
        QStringLiteral("FotoSorter 3.2.1.450 Final"),
        lines({picture(QStringLiteral("fotosorter_poster")), QString(),
               QStringLiteral("Удобная программа [b]FotoSorter[/b] наведёт порядок в домашнем фотоархиве: сама "
                              "разложит снимки по папкам по дате съёмки, найдёт повторы и переименует файлы "
                              "по шаблону.")}),
        lines({QStringLiteral("[b]Дополнительные возможности программы:[/b]"),
               QStringLiteral("- пакетное переименование файлов по шаблону"),
               QStringLiteral("- поиск одинаковых и похожих снимков"),
               QStringLiteral("- поворот фотографий по данным камеры"),
               QStringLiteral("- просмотр и правка сведений о съёмке"),
               QStringLiteral("- альбомы для печати"),
               QStringLiteral("- копирование снимков с карты памяти одним нажатием"),
               QStringLiteral("- резервная копия архива на внешний диск")}),
        lines({bold(QStringLiteral("Год выпуска:"), QStringLiteral("2009")),
               bold(QStringLiteral("Версия:"), QStringLiteral("3.2.1.450 Final")),
               bold(QStringLiteral("Язык:"), QStringLiteral("Русский")),
               bold(QStringLiteral("Платформа:"), QStringLiteral("PC")),
               bold(QStringLiteral("Операционная система:"), QStringLiteral("Windows 2000/XP/Vista")),
               bold(QStringLiteral("Лекарство:"), QStringLiteral("Не требуется")),
               bold(QStringLiteral("Размер:"), QStringLiteral("14,3 MB"))}),
        shortLinks(),
        QStringLiteral("Программы, FotoSorter 3.2.1.450 Final"),
    };
}

// Numbers each title from 1, padded with '0' to two digits: index 0 gives "01. …" and index 9
// gives "10. …"; a list of 100 or more titles would give three-digit numbers.
QString trackList(const QStringList& titles)
{
    QStringList out;
    for (int i = 0; i < titles.size(); ++i)
        out.append(QStringLiteral("%1. ").arg(i + 1, 2, 10, QChar(u'0')) + titles[i]);
    return out.join(rt::CrLf);
}

// The short news is the poster alone, a plain string rather than a lines() block.
ExampleNews music()
{
    const QString performer = QStringLiteral("Бетонный Лис");
    const QStringList first = {
        QStringLiteral("Вступление"), QStringLiteral("Город в огнях"), QStringLiteral("Ночной маршрут"),
        QStringLiteral("Последний трамвай (featuring Серый Кот)"), QStringLiteral("Бетон и стекло"),
        QStringLiteral("Сквозняк"), QStringLiteral("Районные новости (featuring Муха, Дым)"),
        QStringLiteral("Без фильтра"), QStringLiteral("Поздний ужин"), QStringLiteral("Кварталы"),
        QStringLiteral("Огни на воде (featuring Ирина Полоз)"), QStringLiteral("Финальный круг")};
    const QStringList second = {
        QStringLiteral("Пролог"), QStringLiteral("Крыши и провода"), QStringLiteral("Антенны"),
        QStringLiteral("Голуби"), QStringLiteral("Чердак (featuring Серый Кот)"), QStringLiteral("Телевышка"),
        QStringLiteral("Ветер с залива"), QStringLiteral("Пожарная лестница"),
        QStringLiteral("Старый двор (featuring Дым)"), QStringLiteral("Сигнал"), QStringLiteral("Помехи"),
        QStringLiteral("Провода гудят"), QStringLiteral("Рассвет на крыше (featuring Ирина Полоз, Муха)"),
        QStringLiteral("Высота"), QStringLiteral("Без страховки"), QStringLiteral("Письма домой"),
        QStringLiteral("Спутник"), QStringLiteral("Эпилог"), QStringLiteral("Крыши и провода (Instrumental)")};
    // The track count comes from the two lists rather than being typed in: 12 + 19 gives 31, so
    // adding a title changes the count shown.
    return {
        QStringLiteral("Музыка"),
        performer + QStringLiteral(" - Дискография (2008-2009)"),
        picture(QStringLiteral("betonny_lis_poster")),
        lines({QStringLiteral("[b]") + performer + QStringLiteral(" - Город в огнях (2008)[/b]"), trackList(first),
               QString(), QStringLiteral("[b]") + performer + QStringLiteral(" - Крыши и провода (2009)[/b]"),
               trackList(second)}),
        lines({bold(QStringLiteral("Год:"), QStringLiteral("2008-2009")),
               bold(QStringLiteral("Исполнитель:"), performer),
               bold(QStringLiteral("Альбомы:"), QStringLiteral("Город в огнях, Крыши и провода")),
               bold(QStringLiteral("Жанр:"), QStringLiteral("Rap, Hip-hop")),
               bold(QStringLiteral("Формат:"), QStringLiteral("mp3")),
               bold(QStringLiteral("Битрейт:"), QStringLiteral("320 kbps")),
               bold(QStringLiteral("Кол-во композиций:"), QString::number(first.size() + second.size())),
               bold(QStringLiteral("Время звучания:"), QStringLiteral("120 минут")),
               bold(QStringLiteral("Размер:"), QStringLiteral("270 MB"))}),
        shortLinks(),
        QStringLiteral("Музыка, Песни, MP3, Rap, Hip-hop, ") + performer + QStringLiteral(", Дискография"),
    };
}

// The twins of the examples page's picture buttons Pict3Com2(0) … (5), in example order.
std::array<forms::CommandButton*, ExampleCount> pageTwins(Form3& d)
{
    // Position in this array is the example index: index i gives Command(6 + i), the same index
    // wireForm3 turns into Example(i).
    return {&d.Command6, &d.Command7, &d.Command8, &d.Command9, &d.Command10, &d.Command11};
}

// Indices outside 0 … ExampleCount - 1 are dropped before the array is read.
void Pict3Com2_MouseDown(Form3& d, int index)
{
    if (index < 0 || index >= ExampleCount) return;
    forms::CommandButton& twin = *pageTwins(d)[size_t(index)];
    // The pressed face of the twin is drawn on the picture button first. Pressing the twin then
    // gives the picture the twin's Click, which loads the example and unloads the page, as wired
    // in wireForm3.
    detail::showPicture(d.Pict3Com2, index, app::PressedFace(twin));
    twin.press();
}

} // namespace

// All six examples are built on the first call and kept for the life of the program, so the
// reference returned stays valid. A position in this list is the Example value that picks it:
// Example(2) gives bigGame, and Example(5) gives music.
const ExampleNews& ExampleText(Example which)
{
    static const std::array<ExampleNews, ExampleCount> examples = {film(), video(), bigGame(), miniGame(), program(),
                                                                   music()};
    // The value is cast straight to an index, with no range check here.
    return examples[size_t(which)];
}

// Every field an example has is overwritten, so nothing from the entry being edited mixes with the
// example.
void LoadExample(Form1& f, Example which)
{
    const ExampleNews& e = ExampleText(which);
    f.Combo2.setText(e.category);
    f.Text1.setText(e.title);
    f.Text2.setText(e.shortNews);
    f.Text3.setText(e.fullNews);
    f.Text4.setText(e.fileInfo);
    f.Text5.setText(e.links);
    f.Text8.setText(e.tags);
    // Text9 is emptied, since no example carries a value for it.
    f.Text9.setText(QString());
}

// Form3 holds several pages as frames. Only the examples frame stays visible, and the other six
// are hidden before the window is sized for it.
void Command34_Click(Form1& f)
{
    Form3& d = f.form3();
    d.setCaption(f.caption() + QStringLiteral(" - Примеры"));
    d.Frame4.setVisible(true);
    for (forms::Frame* other : {&d.Frame3, &d.Frame1, &d.Frame6, &d.Frame12, &d.Frame13, &d.Frame2})
        other->setVisible(false);
    d.setHeight(6645);
    d.setWidth(4700);
    // Centred under the grid of examples.
    d.Pict3Com[0].move(1600, 5550);
    // showModal returns once the page is closed, by an example's button or otherwise.
    d.showModal();
    // Once the page is gone, picture button 7 of PictCom2 gets Command34's own picture.
    detail::showPicture(f.PictCom2, 7, f.Command34.picture());
}

// Each handler keeps d by reference, so Form3 must outlive the handlers. The loop keeps i by
// value, so each button holds its own index.
void wireForm3(Form3& d)
{
    const auto twins = pageTwins(d);
    for (int i = 0; i < ExampleCount; ++i)
        twins[size_t(i)]->Click = [&d, i] {
            // The example goes into the main window that owns this page, and the page is unloaded
            // only after the fields are filled.
            LoadExample(d.main, Example(i));
            d.unload();
        };
    // Only the button index matters here; the four other mouse arguments are ignored.
    d.Pict3Com2.MouseDown = [&d](int index, int, int, int, int) { Pict3Com2_MouseDown(d, index); };
}

} // namespace news
