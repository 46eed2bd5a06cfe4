/*
 * Builds the test world for the benchmarks: it writes program folders of generated sites and news
 * in windows-1251 on top of a copy of the data package, starts the program's form over the Qt host
 * with a platform that answers its message boxes, and drives its event loop. Folder and
 * writeFolder make the data, and Program then starts the form on that folder. act and settle run
 * model calls and let the view catch up. The benchmarks measure with processCpuMs, statusKb and
 * idleUntilGivenBack. ensureApp must run before any Program is built, because the host and form
 * need the QApplication.
 */
#include "ScaleData.h"

#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "platform/Memory.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace scale {

double processCpuMs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process; for example, 2 s and
    // 500,000,000 ns give 2500 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

void writeCp1251(const QString& path, const QString& text)
{
    QStringEncoder enc("windows-1251");
    QFile file(path);
    // A folder that cannot be written ends the whole run, because a benchmark on half-written data
    // would measure nothing useful.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    file.write(enc.encode(text));
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDir src(from);
    // Files are copied before subfolders, which are then walked recursively; QFile::copy leaves
    // any file already present at the target untouched.
    for (const QString& name : src.entryList(QDir::Files)) QFile::copy(src.filePath(name), to + u'/' + name);
    for (const QString& name : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyTree(src.filePath(name), to + u'/' + name);
}

const char* const Views[] = {"ВИД1 (Стандарт)", "ВИД2 (Hide)", "ВИД3 (Ссылки слева)", "ВИД UCOZ1 (Стандарт)",
                             "ВИД5", "ВИД6 (Стандарт)", "ВИД4 (Hide Ссылки слева)", "ВИД7"};
// The empty last entry is a news without a category, which the category list writes as "-".
const char* const Categories[] = {"Игры", "Видео", "Программы", "Музыка", "Другое", ""};
const char* const Statuses[] = {"П", "Ж", "М", "-"};

// The number is zero-padded to five digits and the host varies modulo 97; for example, 100 gives
// "sait-00100.primer3.net".
QString siteName(int i) { return QStringLiteral("sait-%1.primer%2.net").arg(i, 5, 10, QChar(u'0')).arg(i % 97); }

// Fields depend only on n, so the same folder is generated on every run, with the multi-line
// fields joined by CR LF.
news::NewsFields newsFields(int n)
{
    news::NewsFields f;
    f.title = QStringLiteral("Новость номер %1 (2026)").arg(n);
    f.tags = QStringLiteral("релиз, %1, скачать").arg(n % 40);
    f.category = QString::fromUtf8(Categories[n % 6]);
    f.shortNews = QStringLiteral("http://kartinkin.net/i/cover%1.jpg\r\nКраткое описание релиза %1.\r\nВторая строка.").arg(n);
    QStringList full;
    for (int i = 0; i < 20; ++i) full << QStringLiteral("Строка %1 полной новости: описание, особенности и требования.").arg(i);
    f.fullNews = full.join(CrLf);
    f.fileInfo = QStringLiteral("Год: 2026\r\nЖанр: Гонки\r\nРазмер: 4,2 ГБ");
    QStringList links;
    for (int i = 0; i < 5; ++i) links << QStringLiteral("http://gruzovik.cc/files/release%1.part%2.rar").arg(n).arg(i + 1);
    f.links = links.join(CrLf);
    f.notes = QStringLiteral("-");
    return f;
}

} // namespace

int BenchPlatform::msgBox(const QString& text, int style, const QString& title)
{
    ++boxes;
    lastMessage = text;
    // Only the low three bits of the style choose the button set: yes/no sets are answered Yes,
    // and every other set is answered OK.
    if (shownBoxes) return QtPlatform::msgBox(text, style, title);
    return (style & 7) == rt::vbYesNo || (style & 7) == rt::vbYesNoCancel ? rt::vbYes : rt::vbOK;
}

void ensureApp()
{
    if (QCoreApplication::instance()) return;
    platform::QtPlatform::keepLargeBlocks();   // as the program's main does
    // The platform is read when QApplication is built, so it must be set before that; a platform
    // chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The statics keep argc and argv alive, because QApplication holds on to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "kipora_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void settle()
{
    // Four rounds let events posted while handling earlier events be handled too.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Objects given to deleteLater are destroyed here, and the plain send above leaves them
        // pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool idleUntilGivenBack(int since)
{
    QElapsedTimer waited;
    waited.start();
    // Any change to the count since `since` counts as a give-back, and the loop polls it about
    // every 20 ms plus up to 50 ms of events.
    while (platform::freeHeapGiveBacks() == since) {
        if (waited.elapsed() >= 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void writeFolder(const QString& path, int sites, int news, bool withCategories)
{
    // The package is copied first, and the DateKP files written below then replace its copies,
    // since the write truncates.
    copyTree(QStringLiteral(KIPORA_PACKAGE_DIR), path);
    QString baza, stat, nofo, black;
    // The statistics and refused-host files hold the fixed rows first (two templates, two
    // home sites), then the file's rows, then the extra site the loader appends.
    for (const QString& t : {QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)")})
        stat += t + QStringLiteral(", 0, -,") + CrLf, nofo += CrLf;
    for (int i = 0; i < 2; ++i) stat += QStringLiteral("home, 0, П,") + CrLf, nofo += CrLf;
    for (int i = 0; i < sites; ++i) {
        const QString name = siteName(i);
        baza += name + QStringLiteral(", %1, %2, %3, %4, 0, 1").arg(i % 25).arg(QString::fromUtf8(Views[i % 8]))
                                  .arg(i % 12).arg(i % 8) + CrLf + QStringLiteral("+++заметка %1").arg(i) + CrLf;
        stat += name + QStringLiteral(", %1, %2,").arg(i % 4).arg(QString::fromUtf8(Statuses[i % 4])) + CrLf;
        // Every fifth site, starting with site 0, gets a refused host; the other rows stay empty
        // so that the lines keep step with the statistics rows.
        nofo += (i % 5 == 0 ? QStringLiteral("fayloteka.com, ") : QString()) + CrLf;
        // Sites 3, 13, 23 and so on go on the black list.
        if (i % 10 == 3) black += name + CrLf;
    }
    writeCp1251(path + QStringLiteral("/DateKP/Baza.kpb"), baza + CrLf);
    writeCp1251(path + QStringLiteral("/DateKP/Stat.kpb"), stat + CrLf);
    writeCp1251(path + QStringLiteral("/DateKP/NoFO.kpb"), nofo + CrLf);
    writeCp1251(path + QStringLiteral("/DateKP/BlackBaza.kpb"), black + CrLf);
    QString categories;
    // News are numbered from 1, and the category list holds one line per news in the same order.
    for (int n = 1; n <= news; ++n) {
        const news::NewsFields fields = newsFields(n);
        writeCp1251(path + QStringLiteral("/MyNews/") + news::NewsFileStem(n) + QStringLiteral(".txt"),
                    news::BuildNewsRecord(fields) + CrLf);
        categories += (fields.category.isEmpty() ? QStringLiteral("-") : fields.category) + CrLf;
    }
    if (withCategories) writeCp1251(path + QStringLiteral("/MyNews/NewsCategory.kph"), categories + CrLf);
}

QString shortLines(qsizetype n)
{
    const QString line = QStringLiteral("Строка полной новости: описание, особенности и требования.\r\n");
    QString text;
    text.reserve(n);
    while (text.size() + line.size() <= n) text += line;
    text += QString(n - text.size(), u'x');
    return text;
}

bool makeLargeNews(const QString& folder, qint64 kib, int number)
{
    news::NewsFields fields;
    fields.title = QStringLiteral("Большая новость %1").arg(number);
    fields.category = QStringLiteral("Игры");
    fields.shortNews = QStringLiteral("Краткое описание.");
    // The record with an empty full news is measured first, and 4096 bytes are kept spare; the
    // smaller of the wanted size and this room wins.
    const qint64 room = platform::Platform::MaxReadBytes - news::detail::NewsFileSize(news::BuildNewsRecord(fields)) - 4096;
    fields.fullNews = shortLines(std::min(kib * 1024, room));
    QFile file(folder + QStringLiteral("/MyNews/") + news::NewsFileStem(number) + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QStringEncoder enc("windows-1251");
    return file.write(enc.encode(news::BuildNewsRecord(fields) + CrLf)) > 0;
}

long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// dir_ is declared first, so the temporary directory exists before the body writes into it, and it
// is removed with the Folder.
Folder::Folder(int sites, int news, bool withCategories) : sites_(sites), news_(news)
{
    writeFolder(dir_.path(), sites, news, withCategories);
}

Program::Program(const QString& folder)
{
    ensureApp();
    platform_.folder = folder;
    // The folder is set before the host and form exist, so the start-up reads the generated data.
    host_ = std::make_unique<view::QtHost>(platform_);
    forms::setFormHost(platform_, host_.get());
    f_ = std::make_unique<Form1>(platform_);
    Form1& f = *f_;
    // Load runs before show, both inside the host's guard, as at a real start-up.
    host_->guard(f, [&f] { if (f.Load) f.Load(); });
    host_->guard(f, [&f] { f.show(); });
    settle();
}

Program::~Program()
{
    // The form goes first while its host still exists, and settle then clears its deferred deletes
    // before the host is destroyed.
    f_.reset();
    settle();
    host_.reset();
}

void Program::act(const std::function<void()>& call)
{
    host_->guard(*f_, call);
    settle();
}

int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // An unrecognised argument ends the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace scale
