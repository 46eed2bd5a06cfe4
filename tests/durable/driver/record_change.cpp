// A program of the tests: starts the main window headless on a program folder as KiporaKR starts
// (the leftovers of cut writes swept, then the start-up, which mends the site record), makes one
// change of the site record as the user makes it, and ends. The crash tests run it with a
// stand-in preloaded that kills it at each step of that change's write; with "start" it only
// starts (mending what a write cut short left), and they kill it at each step of that start.
// Usage: kipora_record_change <program folder> <move|remove|blacklist|start>; a question of the
// start's is answered as KIPORA_START_ANSWER says.
// Status 0 when the change was made and no box was shown, 2 for wrong arguments, 3 otherwise.
// What was shown is printed, each box as "box: " and its text, each notice as "notice: " and its
// text (a start tells its notice once its window shows, as KiporaKR shows it).
#include "app/Form1.h"
#include "app/Modes.h"
#include "app/Shell.h"
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QFile>

#include <QString>
#include <cstdio>
#include <exception>

namespace {

// The site picked in the list of all sites, as a click on it picks it.
void pick(Form1& f, const QString& site)
{
    f.Option10.setValue(true);
    f.List7.setText(site);
}

// What was shown, printed: every notice and every box; then what the program read, all told
// ("rchar: " of /proc/self/io), which a test's user other than root cannot read of it once ended.
void printShown(const platform::FakePlatform& p)
{
    for (const auto& notice : p.notices) std::fprintf(stderr, "notice: %s\n", qPrintable(notice.text));
    for (const auto& box : p.boxes) std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
    QFile io(QStringLiteral("/proc/self/io"));
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar: ")) std::fprintf(stderr, "%s\n", line.constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    testing_support::coreApplication();
    const QString action = QString::fromLocal8Bit(argv[2]);
    platform::FakePlatform p;
    p.folder = QString::fromLocal8Bit(argv[1]);
    // Where the start asks whether to make the site record whole, the user answers as
    // KIPORA_START_ANSWER says ("yes", "no"), else leaves it as it is.
    const QByteArray answer = qgetenv("KIPORA_START_ANSWER");
    p.answers = {answer == "yes" ? rt::vbYes : answer == "no" ? rt::vbNo : rt::vbCancel};
    try {
        app::RemoveLeftoverTemporaries(p);
        Form1 f(p);
        app::StartUp(f);
        if (action == QLatin1String("start")) {
            f.show();
            printShown(p);
            return p.boxes.isEmpty() ? 0 : 3;
        }
        f.List6.setListIndex(0);        // the news
        app::PictCom_MouseDown(f, 2);   // ШАБЛОНЫ
        f.Check20.setValue(1);          // КОНСТРУКТОР: the list of sites shows
        if (action == QLatin1String("move")) {
            pick(f, QStringLiteral("a1.ru"));
            f.Command37.press();   // down
        } else if (action == QLatin1String("remove")) {
            pick(f, QStringLiteral("b2.ru"));
            p.answers = {rt::vbYes};
            f.Command28.press();
        } else if (action == QLatin1String("blacklist")) {
            pick(f, QStringLiteral("c3.ru"));
            f.Command21.press();   // В ЧС
        } else {
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ended by %s\n", e.what());
        printShown(p);
        return 3;
    }
    printShown(p);
    return p.boxes.size() == (action == QLatin1String("remove") ? 1 : 0) ? 0 : 3;
}
