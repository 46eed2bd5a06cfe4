// Ends for a file that cannot be written, on a disk where every write fails, with the real writer
// on real files: this test program runs with a stand-in preloaded (tests/preload) that fails
// every call giving a file its name (rename, link) with EIO while a file of the test is there.
// The end's own save of the news fails too: the user is asked as the exit asks, and the default
// answer keeps the program running with the typed text and with the change whose file could not
// be written; once the disk writes again, a save writes the news, and the exit the change.
// With the news already in its file, nothing would be lost: the end goes without a question.
#include "app/AppTestSupport.h"
#include "SiteRecordChecks.h"
#include "StandInFlag.h"

#include "app/Form1.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "app/Shell.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/Form5.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "web/Form6.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr char RenamesVariable[] = "KIPORA_RENAMES_FAIL_WHILE";
constexpr char RenamesStem[] = "kipora-renames-fail";
// While on, every write of this process fails where the file would get its name.
using WritesFail = durable_test::StandInFlag<RenamesVariable, RenamesStem>;

// Every test here needs the stand-in: ctest preloads it; run by hand without it, they skip.
class DiskFails : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray from = QFile::encodeName(QDir::tempPath()) + "/kipora-rename-probe-" +
                                QByteArray::number(qint64(::getpid()));
        QFile(QString::fromLocal8Bit(from)).open(QIODevice::WriteOnly);
        int renamed = 0;
        int why = 0;
        {
            WritesFail fails;
            renamed = std::rename(from.constData(), (from + "-to").constData());
            why = errno;
        }
        ::unlink(from.constData());
        ::unlink((from + "-to").constData());
        if (renamed == 0) {
            if (!qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("renames_fail")))
                GTEST_SKIP() << "the stand-in for rename is not preloaded (ctest preloads it)";
            FAIL() << "the preloaded stand-in for rename let a rename through";
        }
        ASSERT_EQ(why, EIO);
    }
};

const QString NewsFile = QStringLiteral("MyNews/0002.txt");
const QString Typed = QStringLiteral(" и набранное перед концом");

// Three news, the second open in the editor, text typed into its short news.
struct Typing : app_test::Window {
    Typing()
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        start();
        f.List6.setListIndex(1);
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        f.Text2.setText(f.Text2.text() + Typed);
        fake().boxes.clear();
    }
    // Another page of the editor: its save keeps the news in the editor.
    void save() { (f.Option4.value() ? f.Option3 : f.Option4).setValue(true); }
    bool saved() const { return pf.readText(NewsFile).contains(Typed); }
};

// One action of the user's whose file the program must keep, and how the end names it.
struct End {
    const char* name;
    const char* file;    // below the program folder
    const char* shown;   // as the message names it
    // The files written only together with it, which wait with it, one a line ("" for none).
    const char* with;
    int told;            // the boxes the action shows before the news' save fails (each answered OK)
    std::function<void(Typing&)> act;
    std::function<void(Typing&)> prepare = {};   // before the disk fails
};

const QString Site = QStringLiteral("relizy-portal.online");

const End Ends[] = {
    {"Настройки, OK", "DateKP/Options.kpb", "...DateKP\\Options.kpb", "", 0,
     [](Typing& w) {
         w.fake().modalScript().push_back([](forms::Form& d) { static_cast<Form3&>(d).Command14.press(); });
         w.f.Command4.press();
     }},
    // The site base, the black list and the refused hosts are written together.
    {"adding a site", "DateKP/Baza.kpb", "...\\DateKP\\Baza.kpb", "...\\DateKP\\BlackBaza.kpb\r\n...\\DateKP\\NoFO.kpb",
     1,   // "Добавлено в базу сайтов"
     [](Typing& w) {
         w.fake().modalScript().push_back([](forms::Form& form) {
             auto& d = static_cast<Form5&>(form);
             d.Text1.setText(QStringLiteral("newsite.ru"));
             d.Pict5Com[1].MouseDown(1, 0, 0, 0);
         });
         w.f.Command27.press();
     }},
    {"the category scan", "MyNews/NewsCategory.kph", "...\\MyNews\\NewsCategory.kph", "", 0,
     [](Typing& w) {
         Form6& d = w.f.form6();
         d.ComGenCategory.press();
         for (int ticks = 0; d.loaded() && ticks < 1000; ++ticks) d.Timer3.tick();
     }},
};

QString damaged(const char* shown)
{
    return QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [") + QString::fromUtf8(shown) +
           QStringLiteral("]\r\nповреждён или защищён от записи.");
}

QString question(const End& end)
{
    const QString with = QString::fromUtf8(end.with);
    const QString kept =
        with.isEmpty() ? QStringLiteral("Если программа продолжит работу, она запишет изменение в этот файл, как "
                                        "только его удастся записать (не позже выхода).")
                       : QStringLiteral("Если программа продолжит работу, она запишет изменения во все эти файлы, "
                                        "как только их удастся записать (не позже выхода).");
    return damaged(end.shown) +
           (with.isEmpty() ? QString()
                           : QStringLiteral("\r\n\r\nВместе с ним ждут записи эти файлы (они записываются только "
                                            "вместе):\r\n\r\n") +
                                 with) +
           QStringLiteral("\r\n\r\nНовость не сохранена: её файл записать не удалось. Всё набранное осталось в "
                          "редакторе.\r\n\r\n") +
           kept + QStringLiteral("\r\n\r\nЗакрыть программу без сохранения новости?");
}

} // namespace

// Each end after the start-up, with the news' own save failing: its error box, then the end's
// message as the question the exit asks, "Нет" its default. "Нет" goes on as after a write: the
// program runs, the file it could not write and the news file are as they were, the typed text
// is in the editor, the change waits for its file, and the action's window is gone. The settings
// stored again while the change waits ask nothing more. Once the disk writes again, a save writes
// the typed text, and the exit the change, ending with status 0.
TEST_F(DiskFails, AnEndWhoseNewsCannotBeSavedAsksAndItsDefaultKeepsTheChange)
{
    for (const End& end : Ends) {
        SCOPED_TRACE(end.name);
        Typing w;
        const QString file = QString::fromUtf8(end.file);
        const QByteArray before = w.pf.exists(file) ? w.pf.readBytes(file) : QByteArray();
        if (end.prepare) end.prepare(w);
        const QByteArray newsBefore = w.pf.readBytes(NewsFile);
        WritesFail fails;
        w.fake().answers.assign(std::size_t(end.told) + 1, rt::vbOK);
        w.fake().answers.push_back(rt::vbNo);
        {
            testing_support::LogCapture log;
            EXPECT_NO_THROW(end.act(w));
            EXPECT_FALSE(w.fake().programEnded());
            const auto& boxes = w.fake().boxes;
            ASSERT_EQ(boxes.size(), end.told + 2) << app_test::boxesShown(w.fake());
            EXPECT_EQ(boxes[end.told].text, QStringLiteral("Произошла ошибка № 19"));
            EXPECT_EQ(boxes[end.told + 1].text, question(end));
            EXPECT_EQ(boxes[end.told + 1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);
            EXPECT_EQ(boxes[end.told + 1].title, w.f.caption());
            EXPECT_EQ(w.pf.exists(file) ? w.pf.readBytes(file) : QByteArray(), before);
            EXPECT_EQ(w.pf.readBytes(NewsFile), newsBefore);
            EXPECT_TRUE(w.f.Text2.text().endsWith(Typed)) << w.f.Text2.text().toStdString();
            EXPECT_FALSE(w.f.EndingForFault);
            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(file)));
            EXPECT_FALSE(w.f.Form3Slot.isLoaded());
            EXPECT_FALSE(w.f.Form5Slot.isLoaded());
            EXPECT_FALSE(w.f.Form6Slot.isLoaded());
            EXPECT_TRUE(log.all().contains(QStringLiteral("the news being edited could not be saved"))) << log.all().toStdString();
            EXPECT_TRUE(log.all().contains(QStringLiteral("the end is called off by the user"))) << log.all().toStdString();
        }
        if (&end == &Ends[0]) {
            // Настройки, OK once more while the change waits: nothing more is asked.
            w.fake().boxes.clear();
            EXPECT_NO_THROW(end.act(w));
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
            EXPECT_FALSE(w.f.Form3Slot.isLoaded());
        }
        if (&end == &Ends[1]) {
            EXPECT_TRUE(w.f.List7.items().contains(QStringLiteral("newsite.ru")));
        }
        fails.off();
        w.fake().boxes.clear();
        w.save();
        EXPECT_TRUE(w.saved()) << w.pf.readText(NewsFile).toStdString();
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход, "Вы точно хотите выйти?" Да
        EXPECT_EQ(w.fake().exitStatus(), 0);
        EXPECT_TRUE(w.f.PendingFiles.isEmpty());
        if (&end == &Ends[1]) {
            EXPECT_TRUE(w.pf.readText(file).contains(QStringLiteral("newsite.ru")));
        }
    }
}

// В ЧС after ШАБЛОНЫ, whose move saved the typed news: the news file holds what the editor shows,
// so the end writes no news, asks nothing, and goes: its box, the end, a failure status.
TEST_F(DiskFails, AnEndWithTheNewsInItsFileGoesWithoutAQuestion)
{
    Typing w;
    w.f.Option2.setValue(true);   // ШАБЛОНЫ
    ASSERT_TRUE(w.saved());
    w.f.List7.setText(Site);
    w.fake().boxes.clear();
    const QByteArray newsBefore = w.pf.readBytes(NewsFile);
    WritesFail fails;
    testing_support::LogCapture log;
    EXPECT_THROW(w.f.Command21.press(), platform::ProgramEnded);   // В ЧС
    EXPECT_EQ(w.fake().exitStatus(), 1);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, damaged("...\\DateKP\\Baza.kpb"));
    EXPECT_EQ(w.pf.readBytes(NewsFile), newsBefore);
    EXPECT_FALSE(log.all().contains(QStringLiteral("could not be saved"))) << log.all().toStdString();
}

// "Да" closes the program without the news: the status is a failure, the news file is as it was,
// and no further box follows (the question carried the end's message).
TEST_F(DiskFails, AnEndWhoseNewsCannotBeSavedEndsOnYesWithAFailure)
{
    Typing w;
    const QByteArray newsBefore = w.pf.readBytes(NewsFile);
    WritesFail fails;
    w.fake().answers = {rt::vbOK, rt::vbYes};
    testing_support::LogCapture log;
    EXPECT_THROW(Ends[0].act(w), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 1);
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[1].text, question(Ends[0]));
    EXPECT_EQ(w.pf.readBytes(NewsFile), newsBefore);
    EXPECT_TRUE(log.all().contains(QStringLiteral("the user closes the program without the news being edited")))
        << log.all().toStdString();
}

// The session ends while that question is open (nobody answers it now): the session's end saves
// as it saves, fails again on this disk, and ends the program with a failure status; the log
// says the news could not be saved.
TEST_F(DiskFails, TheSessionEndingWhileTheEndAsksEndsWithAFailure)
{
    Typing w;
    WritesFail fails;
    Form1& f = w.f;
    w.fake().duringBox = [&f](const platform::RecordedBox& box) {
        if (box.text.endsWith(QStringLiteral("Закрыть программу без сохранения новости?"))) app::EndWithSession(f);
    };
    testing_support::LogCapture log;
    EXPECT_THROW(Ends[0].act(w), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 1);
    EXPECT_EQ(log.all().count(QStringLiteral("the news being edited could not be saved")), 2) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("the end is called off"))) << log.all().toStdString();
}

// ---- Files written as one -------------------------------------------------------------------
namespace {

// While it lives, the stand-in fails only the renames onto the files named: the flag file on,
// naming them.
class OnlyOnto {
public:
    explicit OnlyOnto(const QStringList& names)
    {
        QFile flag(qEnvironmentVariable(RenamesVariable));
        if (flag.open(QIODevice::WriteOnly)) flag.write(names.join(u'\n').toLocal8Bit());
    }
    ~OnlyOnto() { fails.off(); }
    OnlyOnto(const OnlyOnto&) = delete;
    OnlyOnto& operator=(const OnlyOnto&) = delete;

private:
    WritesFail fails;   // names the flag file in the environment first
};

const QStringList TogetherNames{QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb"),
                                QStringLiteral("Stat.kpb")};

QStringList writerFiles(const QString& folder)
{
    QStringList own;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QStringLiteral(".kp-"))) own.append(name);
    return own;
}

} // namespace

// The real writer of files that go together, on a disk that refuses the rename onto one, two or
// all of them: every target stays as it was, its permissions too, and nothing of the writer's own
// is left beside them. The stand-in lets the others through, so the writer had renamed some
// before the refusal and put them back. With nothing refused, all are written; after each rename
// the targets before it are new and those after it old (the order given).
TEST_F(DiskFails, FilesWrittenTogetherAreAllOrNone)
{
    testing_support::TestFolder dir;
    const QString folder = dir.path();
    auto path = [&](const QString& name) { return folder + u'/' + name; };
    auto contents = [&] {
        QStringList all;
        for (const QString& name : TogetherNames) {
            QFile file(path(name));
            all.append(file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("(none)"));
        }
        return all;
    };
    for (const QString& name : TogetherNames) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old " + name.toLatin1());
    }
    QFile::remove(path(TogetherNames[1]));   // one target is not there yet
    QFile(path(TogetherNames[2])).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QStringList before = contents();
    QVector<QPair<QString, QByteArray>> files;
    for (const QString& name : TogetherNames) files.append({path(name), "new " + name.toLatin1()});

    const QList<QStringList> refused{{TogetherNames[3]}, {TogetherNames[1]}, {TogetherNames[0]},
                                     {TogetherNames[2], TogetherNames[3]}, TogetherNames};
    for (const QStringList& names : refused) {
        SCOPED_TRACE(names.join(u' ').toStdString());
        OnlyOnto onto(names);
        try {
            platform::writeFilesTogether(files, TogetherNames);
            ADD_FAILURE() << "written although a rename was refused";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::ErrPathAccess);
            EXPECT_EQ(e.detail(), path(names.first())) << "the first refused in the order given";
        }
        EXPECT_EQ(contents(), before);
        EXPECT_EQ(QFile(path(TogetherNames[2])).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_TRUE(writerFiles(folder).isEmpty()) << writerFiles(folder).join(u' ').toStdString();
    }

    QList<QStringList> afterEach;
    platform::writeHolds().beforeFolderSync = [&](const QString&) { afterEach.append(contents()); };
    platform::writeFilesTogether(files, TogetherNames);
    platform::writeHolds().beforeFolderSync = nullptr;
    ASSERT_EQ(afterEach.size(), TogetherNames.size());
    for (int k = 0; k < afterEach.size(); ++k)
        for (int i = 0; i < TogetherNames.size(); ++i)
            EXPECT_EQ(afterEach[k][i], i <= k ? "new " + TogetherNames[i] : before[i]) << k << " " << i;
    EXPECT_TRUE(writerFiles(folder).isEmpty());
}

namespace {

// Sites a1.ru, b2.ru and c3.ru, each with its own refused hosts and statistics; a news typed in
// the editor after ШАБЛОНЫ saved it (so that a question of a file that cannot be written offers
// "Нет" while the news file fails too), a1.ru picked in КОНСТРУКТОР's list of sites.
struct MovingSite : app_test::Window {
    // typedAfterSave false: the news file holds what the editor shows.
    explicit MovingSite(bool typedAfterSave = true)
    {
        const QString record = QStringLiteral("%1, 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"), record.arg(QStringLiteral("a1.ru")) +
                                                            record.arg(QStringLiteral("b2.ru")) +
                                                            record.arg(QStringLiteral("c3.ru")));
        pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), QStringLiteral("-\r\n-\r\n-\r\n-\r\na1-files.com, \r\n"
                                                                       "b2-files.com, \r\nc3-files.com, \r\n-\r\n"));
        pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                     QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                    "publikator-soft.net, 0, П,\r\na1.ru, 1, A,\r\nb2.ru, 2, B,\r\nc3.ru, 3, C,\r\n"
                                    "relizy-portal.online, 0, П,\r\n"));
        // Their refused hosts among those to pick from: a save of a site's settings keeps them.
        const QString hostList = QStringLiteral("DateKP/NoFOlist.kpb");
        pf.writeText(hostList, pf.readText(hostList) + QStringLiteral("\r\na1-files.com\r\nb2-files.com\r\nc3-files.com"));
        app_test::addNews(pf, 2, QStringLiteral("Новость 2"), QStringLiteral("Игры"));
        start();
        f.List6.setListIndex(0);
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        f.Text2.setText(f.Text2.text() + Typed);
        f.Option2.setValue(true);       // ШАБЛОНЫ (saves the news)
        f.Check20.setValue(1);          // КОНСТРУКТОР: the list of sites shows
        if (typedAfterSave) f.Text2.setText(f.Text2.text() + Typed);
        f.List7.setText(QStringLiteral("a1.ru"));
        fake().boxes.clear();
    }
    QStringList record() const
    {
        QStringList texts;
        for (const QString& name : TogetherNames) texts.append(pf.readText(QStringLiteral("DateKP/") + name));
        return texts;
    }
    // The move of a1.ru below b2.ru, whole in the files.
    void expectMoved() const
    {
        const QString base = pf.readText(QStringLiteral("DateKP/Baza.kpb"));
        EXPECT_LT(base.indexOf(QStringLiteral("b2.ru,")), base.indexOf(QStringLiteral("a1.ru,")));
        const QStringList hosts = pf.readText(QStringLiteral("DateKP/NoFO.kpb")).split(QStringLiteral("\r\n"));
        const QStringList stats = pf.readText(QStringLiteral("DateKP/Stat.kpb")).split(QStringLiteral("\r\n"));
        EXPECT_EQ(hosts.mid(4, 3), (QStringList{"b2-files.com, ", "a1-files.com, ", "c3-files.com, "}));
        EXPECT_EQ(stats.mid(4, 3), (QStringList{"b2.ru, 2, B, ", "a1.ru, 1, A, ", "c3.ru, 3, C, "}));
    }
    QStringList lines(const QString& name) const
    {
        return pf.readText(QStringLiteral("DateKP/") + name).split(QStringLiteral("\r\n"));
    }
};

} // namespace

// A move of a site in the real window's model, with the real writer, while the disk refuses only
// NoFO.kpb, only Stat.kpb or only Baza.kpb: the box names that file (for the site base, the
// question whether to end, "Нет" going on; for the others, that the change waits, as their saves
// go on), all four files stay as they were (every site with its own refused hosts and
// statistics), and Выход on the healed disk writes the move whole.
TEST_F(DiskFails, AMoveWithOneFileOfTheSiteRecordRefusedWaitsWhole)
{
    for (const QString& refusedName : {QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb"), QStringLiteral("Baza.kpb")}) {
        SCOPED_TRACE(refusedName.toStdString());
        MovingSite w;
        const QStringList before = w.record();
        {
            OnlyOnto onto({refusedName, QStringLiteral("0002.txt")});
            // The site base asks after the news' save fails (its error box, then the question).
            const bool asks = refusedName == QStringLiteral("Baza.kpb");
            w.fake().answers = {rt::vbOK, rt::vbNo};
            w.f.Command37.press();   // down
            ASSERT_FALSE(w.fake().programEnded());
            ASSERT_EQ(w.fake().boxes.size(), asks ? 2 : 1) << app_test::boxesShown(w.fake());
            EXPECT_TRUE(w.fake().lastBox().text.startsWith(
                QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\") + refusedName + u']'))
                << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().lastBox().buttons(), asks ? rt::vbYesNo : rt::vbOKOnly);
            EXPECT_EQ(w.record(), before);
            EXPECT_TRUE(writerFiles(w.pf.path(QStringLiteral("DateKP"))).isEmpty());
        }
        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
        EXPECT_EQ(w.fake().exitStatus(), 0);
        w.expectMoved();
    }
}

// A move of a site, with the real writer, while the disk refuses only NoFO.kpb (the refused
// hosts' save goes on) or only Baza.kpb (its save ends, asked, "Нет" going on): the first box
// names the file refused and, apart, the other files of the move that wait only because the
// site record is written as one; Выход while the disk still refuses names them the same way in
// its question, and "Да" ends with a failure, the record as it was.
TEST_F(DiskFails, TheFilesWaitingWithTheRefusedOneAreNamedApart)
{
    const QString nl = QStringLiteral("\r\n");
    const auto shown = [](const QString& name) { return QStringLiteral("...\\DateKP\\") + name; };
    const QString newsLead =
        QStringLiteral("Новость не сохранена: её файл записать не удалось. Всё набранное осталось в редакторе.");
    struct Case {
        QString refused;
        QStringList with;
    };
    const Case cases[] = {
        {QStringLiteral("NoFO.kpb"), {QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"), QStringLiteral("Stat.kpb")}},
        {QStringLiteral("Baza.kpb"), {QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        MovingSite w;
        const QStringList before = w.record();
        QStringList with;
        for (const QString& name : c.with) with.append(shown(name));
        const QString waiting =
            QStringLiteral("Вместе с ним ждут записи эти файлы (они записываются только вместе):") + nl + nl +
            with.join(nl);
        OnlyOnto onto({c.refused, QStringLiteral("0002.txt")});
        const bool asks = c.refused == QStringLiteral("Baza.kpb");
        w.fake().answers = {rt::vbOK, rt::vbNo};
        w.f.Command37.press();   // down
        ASSERT_FALSE(w.fake().programEnded());
        ASSERT_EQ(w.fake().boxes.size(), asks ? 2 : 1) << app_test::boxesShown(w.fake());
        const QString damagedFile = QStringLiteral("ВНИМАНИЕ!!!") + nl + nl + QStringLiteral("Файл: [") +
                                    shown(c.refused) + QStringLiteral("]") + nl +
                                    QStringLiteral("повреждён или защищён от записи.");
        if (asks) {
            EXPECT_EQ(w.fake().lastBox().text,
                      damagedFile + nl + nl + waiting + nl + nl + newsLead + nl + nl +
                          QStringLiteral("Если программа продолжит работу, она запишет изменения во все эти файлы, "
                                         "как только их удастся записать (не позже выхода).") +
                          nl + nl + QStringLiteral("Закрыть программу без сохранения новости?"));
        } else {
            EXPECT_EQ(w.fake().lastBox().text,
                      damagedFile + nl + nl + waiting + nl + nl +
                          QStringLiteral("Программа продолжает работу и запишет изменения во все эти файлы, как "
                                         "только их удастся записать (не позже выхода)."));
        }
        EXPECT_EQ(w.record(), before);

        // Выход, the disk refusing still: the news' error box, then the question.
        w.fake().boxes.clear();
        w.fake().answers = {rt::vbOK, rt::vbYes};
        EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);
        EXPECT_EQ(w.fake().exitStatus(), 1);
        EXPECT_EQ(w.fake().lastBox().text,
                  newsLead + nl + nl + QStringLiteral("Изменения не сохранены: этот файл записать не удалось:") + nl +
                      nl + shown(c.refused) + nl + nl + waiting + nl + nl +
                      QStringLiteral("Закрыть программу без сохранения новости и этих изменений?"));
        EXPECT_EQ(w.record(), before);
    }
}

// Sites added with the green plus, with the real writer, while the disk refuses only NoFO.kpb:
// the program goes on, with the sites in the list; they reach Baza.kpb at once (the refused-hosts
// file, shorter, keeps every site with its own line, and the next start gives the new sites lines
// of their own), the user is told once that the refused hosts wait, naming the file, and Выход on
// the healed disk writes them. Only Stat.kpb refused, the adding writes everything (it never
// writes the statistics) and tells nothing.
TEST_F(DiskFails, SitesAddedReachTheSiteBaseWhileTheirLinesCannotBeWritten)
{
    for (const QString& refusedName : {QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")}) {
        SCOPED_TRACE(refusedName.toStdString());
        MovingSite w;
        const QStringList before = w.record();
        const bool hostsRefused = refusedName == QStringLiteral("NoFO.kpb");
        {
            OnlyOnto onto({refusedName, QStringLiteral("0002.txt")});
            w.fake().modalScript().push_back([](forms::Form& form) {
                auto& d = static_cast<Form5&>(form);
                d.Text1.setText(QStringLiteral("newsite.ru\r\nother-new.ru"));
                d.Pict5Com[1].MouseDown(1, 0, 0, 0);
            });
            w.f.Command27.press();   // the green plus
            ASSERT_FALSE(w.fake().programEnded()) << app_test::boxesShown(w.fake());
            EXPECT_TRUE(w.f.List7.items().contains(QStringLiteral("other-new.ru")));
            const QString base = w.pf.readText(QStringLiteral("DateKP/Baza.kpb"));
            EXPECT_TRUE(base.startsWith(before[0])) << base.toStdString();
            EXPECT_TRUE(base.contains(QStringLiteral("newsite.ru,")) && base.contains(QStringLiteral("other-new.ru,")));
            EXPECT_EQ(w.record()[3], before[3]);
            EXPECT_EQ(w.record()[2] == before[2], hostsRefused);
            // "Добавлено в базу сайтов", and the refused hosts that wait.
            ASSERT_EQ(w.fake().boxes.size(), hostsRefused ? 2 : 1) << app_test::boxesShown(w.fake());
            if (hostsRefused) {
                EXPECT_TRUE(w.fake().lastBox().text.startsWith(
                    QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\NoFO.kpb]")))
                    << app_test::boxesShown(w.fake());
                EXPECT_EQ(w.fake().lastBox().buttons(), rt::vbOKOnly);
            }
        }
        {
            // A kill now: the next start pairs every site with its own lines.
            const auto boxes = w.fake().boxes;
            Form1 next(w.fake());
            app::StartUp(next);
            const QStringList hosts = next.ListBAZA[10].items();
            EXPECT_EQ(next.List1.items().mid(4, 3), (QStringList{"a1.ru", "b2.ru", "c3.ru"}));
            EXPECT_EQ(hosts.mid(4, 3), (QStringList{"a1-files.com, ", "b2-files.com, ", "c3-files.com, "}));
            const int added = int(next.List1.items().indexOf(QStringLiteral("other-new.ru")));
            ASSERT_GT(added, 0);
            EXPECT_EQ(hosts.value(added), QStringLiteral("-"));
            w.fake().boxes = boxes;
        }
        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
        EXPECT_EQ(w.fake().exitStatus(), 0);
        EXPECT_EQ(w.lines(QStringLiteral("NoFO.kpb")).mid(4, 3),
                  (QStringList{"a1-files.com, ", "b2-files.com, ", "c3-files.com, "}));
        EXPECT_EQ(w.lines(QStringLiteral("NoFO.kpb")).mid(8), (QStringList{"-", "-", "", ""}));
    }
}

namespace {

const QString ApartNote = QStringLiteral("Файлы базы сайтов на диске записаны не до конца: при следующем запуске "
                                         "программа вернёт их к прежнему виду.");

} // namespace

namespace {

// From the rename onto BlackBaza.kpb on, the stand-in refuses every rename onto the site
// record's files and onto the news file: the disk goes bad in the middle of the record's write.
void badFromBlackBaza()
{
    platform::writeHolds().beforeFolderSync = [](const QString& path) {
        if (!path.endsWith(QStringLiteral("/BlackBaza.kpb"))) return;
        QFile flag(qEnvironmentVariable(RenamesVariable));
        if (flag.open(QIODevice::WriteOnly))
            flag.write((TogetherNames.join(u'\n') + QStringLiteral("\n0002.txt")).toLocal8Bit());
        platform::writeHolds().beforeFolderSync = nullptr;
    };
}

// What the next start finds: the record as expected, whole, nothing of the writer's own beside it.
void expectNextStart(MovingSite& w, const QStringList& record)
{
    const QString dateKP = w.pf.path(QStringLiteral("DateKP"));
    durable_test::NextStart next(w.pf.path());
    EXPECT_TRUE(next.p.boxes.isEmpty()) << next.p.boxes.first().text.toStdString();
    EXPECT_EQ(w.record(), record);
    EXPECT_FALSE(platform::filesApart(dateKP));
    EXPECT_TRUE(writerFiles(dateKP).isEmpty()) << writerFiles(dateKP).join(u' ').toStdString();
    EXPECT_TRUE(durable_test::sitesPaired(*next.f));
}

// The move of a1.ru down on the disk that goes bad from BlackBaza.kpb on: the program goes on,
// and its one box (OK only) tells that the move waits for NoFO.kpb and that the files on the
// disk are left apart.
::testing::AssertionResult movedAndToldApart(MovingSite& w)
{
    w.fake().answers = {rt::vbOK};
    w.f.Command37.press();   // down
    if (w.fake().programEnded()) return ::testing::AssertionFailure() << "the program ended";
    if (w.fake().boxes.size() != 1)
        return ::testing::AssertionFailure() << "boxes: " << app_test::boxesShown(w.fake());
    const QString told = w.fake().lastBox().text;
    if (w.fake().lastBox().buttons() != rt::vbOKOnly || !told.startsWith(damaged("...\\DateKP\\NoFO.kpb")) ||
        !told.endsWith(QStringLiteral("\r\n\r\n") + ApartNote))
        return ::testing::AssertionFailure() << "the box: " << told.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

// The disk goes bad in the middle of a move's write: Baza.kpb and BlackBaza.kpb have their new
// files, the rename onto NoFO.kpb fails, and so do the renames that would put the first two back.
// The box that tells the move waits for NoFO.kpb (the program goes on, as the refused hosts' save
// does) says that the files on the disk are left apart; nothing is written ahead of them. Выход then either finds the disk as bad (its question says it again; "Да" ends with a
// failure, and the next start puts the files back as they were before the move, sweeping nothing
// they need) or healed (it mends them and writes the move whole; "Вы точно хотите выйти?"). Either
// way the next start finds every site with its own refused hosts and statistics.
TEST_F(DiskFails, AMoveWhosePutBackIsRefusedIsMendedByTheNextWriteOrStart)
{
    for (const bool heals : {false, true}) {
        SCOPED_TRACE(heals ? "the disk heals before Выход" : "the disk stays bad");
        MovingSite w;
        const QStringList before = w.record();
        WritesFail fails;
        fails.off();
        const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
        badFromBlackBaza();
        ASSERT_TRUE(movedAndToldApart(w));
        // Apart on the disk: the site base has the move, the refused hosts not.
        const QStringList apart = w.record();
        EXPECT_NE(apart[0], before[0]);
        EXPECT_EQ(apart[2], before[2]);
        EXPECT_TRUE(platform::filesApart(w.pf.path(QStringLiteral("DateKP"))));

        w.fake().boxes.clear();
        if (heals) {
            fails.off();
            w.fake().answers = {rt::vbYes};
            EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
            EXPECT_EQ(w.fake().exitStatus(), 0);
            ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Вы точно хотите выйти?"));
            w.expectMoved();
        } else {
            w.fake().answers = {rt::vbOK, rt::vbYes};
            EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
            EXPECT_EQ(w.fake().exitStatus(), 1);
            const QString question = w.fake().lastBox().text;
            EXPECT_TRUE(question.contains(QStringLiteral("...\\DateKP\\NoFO.kpb"))) << question.toStdString();
            EXPECT_TRUE(question.endsWith(ApartNote +
                                          QStringLiteral("\r\n\r\nЗакрыть программу без сохранения новости и этих "
                                                         "изменений?")))
                << question.toStdString();
            EXPECT_EQ(w.record(), apart);
            fails.off();
        }
        expectNextStart(w, heals ? w.record() : before);
    }
}

// The same with the news in its file, nothing to ask: the box that tells the move waits says that
// the files on the disk are left apart. A start on the disk that still refuses every rename cannot
// put them back: it says so and ends before it reads them, the files and the journal as they
// were. The start on the healed disk puts them back.
TEST_F(DiskFails, FilesLeftApartAreToldAndAStartThatCannotMendThemStops)
{
    MovingSite w(false);
    const QStringList before = w.record();
    WritesFail fails;
    fails.off();
    const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
    badFromBlackBaza();
    ASSERT_TRUE(movedAndToldApart(w));
    const QStringList apart = w.record();
    EXPECT_NE(apart, before);

    fails.on();
    {
        platform::FakePlatform p;
        p.folder = w.pf.path();
        app::RemoveLeftoverTemporaries(p);
        Form1 f(p);
        EXPECT_THROW(app::StartUp(f), platform::ProgramEnded);
        EXPECT_EQ(p.exitStatus(), 1);
        ASSERT_EQ(p.boxes.size(), 1) << app_test::boxesShown(p);
        EXPECT_TRUE(p.boxes[0].text.startsWith(QStringLiteral("Запуск программы прерван: запись базы сайтов не была "
                                                              "закончена, а вернуть её файлы (...\\DateKP) к прежнему "
                                                              "виду при запуске до конца не удалось")))
            << p.boxes[0].text.toStdString();
        EXPECT_EQ(w.record(), apart);
        EXPECT_TRUE(platform::filesApart(w.pf.path(QStringLiteral("DateKP"))));
    }
    fails.off();
    expectNextStart(w, before);
}
