// Every way out of the real program leaves the same files. The same session of the user's, worked
// in the real window (Xvfb with openbox) with the X tools, is ended once by each way: Выход
// answered "Да", the title bar's close, SIGTERM, and under the session manager xsm a checkpoint
// (the files looked at while the program goes on) then the session's end; each leaves the data
// folders byte for byte as the others do.
#include "SessionTestSupport.h"
#include "Xsm.h"

#include "app/Form1.h"
#include "programs/ProgramsPanel.h"
#include "view/QtHost.h"

#include <QDirIterator>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using session_test::Install;
using session_test::LayoutView;
using session_test::Long;
using session_test::Running;
using wm_test::waitFor;

namespace {

// Where the user clicks, from the main window's top-left corner.
struct Spots {
    QPoint newNews, title, shortNews, newsTab, programsTab, exit;
    QPoint editMode;   // "Редактировать" of the programs panel
    QRect slotBox;     // the shown-flag box of the first program slot, in the panel's edit mode
};

// Found on the program's own view in this process, its main window as large as the real one.
Spots findSpots(QSize size)
{
    LayoutView layout;
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    layout.sizeLike(size);
    auto at = [&](const forms::Control& c) { return layout.placeOf(f, c).center(); };
    Spots s;
    s.newNews = at(f.PictCom1[0]);
    s.newsTab = at(f.PictCom[0]);
    s.programsTab = at(f.PictCom[3]);
    s.exit = at(f.PictCom[7]);
    host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
    s.title = at(f.Text1);
    s.shortNews = at(f.Text2);
    host.guard(f, [&f] { f.Option9.setValue(true); });   // ПРОГРАММЫ
    s.editMode = at(f.PictCom7[0]);
    host.guard(f, [&f] { programs::PictCom7_MouseDown(f, 0); });
    const QRect box = layout.placeOf(f, f.CheckProg[0]);
    // Its middle only: a focus frame about it is no state of the box.
    s.slotBox = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    if (s.slotBox.isEmpty()) wm_test::stopTest("the programs panel's first slot box has no place in the test process");
    return s;
}

// Every file of the program's data folders and its bytes, by its path in the program folder.
using Files = std::map<QString, QByteArray>;

Files dataOf(const Install& install)
{
    Files all;
    const QString root = install.folder() + u'/';
    for (const char* folder : {"DateKP", "MyNews", "Pict"}) {
        QDirIterator it(root + QString::fromLatin1(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all[path.mid(root.size())] = install.pf.readBytes(path.mid(root.size()));
        }
    }
    return all;
}

// What differs between two sets of files (empty when none).
std::string differences(const Files& expected, const Files& left)
{
    std::string said;
    for (const auto& [file, bytes] : expected) {
        const auto it = left.find(file);
        if (it == left.end()) said += file.toStdString() + ": not there\n";
        else if (it->second != bytes)
            said += file.toStdString() + ":\n" + it->second.left(600).toStdString() + "\n--- where the first end left\n" +
                    bytes.left(600).toStdString() + "\n";
    }
    for (const auto& [file, bytes] : left)
        if (!expected.count(file)) said += file.toStdString() + ": left by this end only\n";
    return said;
}

class EveryEndInTheWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        x = wm_test::XSession::get();
        if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString();
        ASSERT_TRUE(x->startWindowManager());
        ASSERT_TRUE(session_test::xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
    }

    // The program started on the install (under xsm when given, having joined its session).
    std::unique_ptr<Running> start(const Install& install, session_test::Xsm* xsm = nullptr)
    {
        auto program = std::make_unique<Running>(Running::NotYet{}, install, x->display());
        QProcessEnvironment env;
        if (xsm) {
            if (!xsm->shows()) wm_test::stopTest("xsm's window did not show\n" + xsm->log().toStdString());
            if (auto address = xsm->clientEnvironment(&env); !address) wm_test::stopTest(address.message());
        }
        program->start(env);
        if (xsm) {
            if (auto joined = session_test::joined(*program); !joined) wm_test::stopTest(joined.message());
        } else if (!program->started()) {
            wm_test::stopTest("the program's main window does not show\n" + program->log().toStdString());
        }
        if (!spotsFound) {
            at = findSpots(session_test::sizeOf(x->display(), program->main));
            spotsFound = true;
        }
        return program;
    }

    // A new news (its file given), its title and short news typed; the short news copied back.
    ::testing::AssertionResult typeNews(Running& program, const Install& install, const QString& file,
                                        const QString& title, const QString& shortNews) const
    {
        program.click(at.newNews);
        if (!waitFor([&] { return install.pf.exists(file); }, Long))
            return ::testing::AssertionFailure() << "no " << file.toStdString() << " after a click on the new news button\n"
                                                 << program.log().toStdString();
        program.click(at.title);
        program.type(title);
        program.click(at.shortNews);
        program.type(shortNews);
        return session_test::typedTextArrived(program, shortNews);
    }

    // What the part of the main window shows once it has stopped changing.
    QImage steady(const Running& program, const QRect& part) const
    {
        QImage last = session_test::shot(program.main, part), now;
        waitFor([&] {
            now = session_test::shot(program.main, part);
            return std::exchange(last, now) == now;
        }, Long);
        return now;
    }

    wm_test::XSession* x = nullptr;
    Spots at;
    bool spotsFound = false;
};

// A session of the user's in the real window, up to the end.
struct Scripted {
    const char* name;
    std::function<void(Running&, const Install&)> act;
    // What the files each end leaves must show besides being alike (the session's own work).
    std::function<void(const Files&)> check;
};

} // namespace

// The sessions and the ends are one table each: every session is ended every way, and every end
// must leave the files the first one (Выход, "Да") left.
TEST_F(EveryEndInTheWindow, LeavesTheFilesEveryOtherEndLeaves)
{
    const QByteArray packagePrograms = [] {
        QFile file(QStringLiteral(KIPORA_PACKAGE_DIR "/DateKP/Programs.kpb"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(packagePrograms.isEmpty());
    EveryEndInTheWindow& t = *this;
    const Scripted sessions[] = {
        // The switch to ПРОГРАММЫ saves the news: at the end its file holds what the editor shows.
        {"a typed news, then a slot ticked in the programs panel's edit mode",
         [&t](Running& program, const Install& install) {
             ASSERT_TRUE(t.typeNews(program, install, QStringLiteral("MyNews/0001.txt"), QStringLiteral("Title ends"),
                                    QStringLiteral("Short ends")));
             program.click(t.at.programsTab);
             ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "Title ends"); }, Long))
                 << program.log().toStdString();
             // The box shows once the panel is in its edit mode; its face changes once ticked.
             const QImage before = t.steady(program, t.at.slotBox);
             program.click(t.at.editMode);
             QImage shown;
             ASSERT_TRUE(waitFor([&] { return (shown = t.steady(program, t.at.slotBox)) != before; }, Long))
                 << "the slot box does not show in the programs panel's edit mode";
             program.click(t.at.slotBox.center());
             ASSERT_TRUE(waitFor([&] { return t.steady(program, t.at.slotBox) != shown; }, Long))
                 << "the slot box does not change when clicked";
         },
         [&packagePrograms](const Files& files) {
             // Five lines a slot, the first slot's shown flag the fifth.
             EXPECT_NE(files.at(QStringLiteral("DateKP/Programs.kpb")).split('\n').value(4),
                       packagePrograms.split('\n').value(4))
                 << "the slot ticked did not reach Programs.kpb";
             EXPECT_TRUE(session_test::holds(files.at(QStringLiteral("MyNews/0001.txt")), "Title ends"));
         }},
        // The first news saved by НОВОСТИ; a second one typed and left in the editor unsaved.
        {"two news, the second typed and unsaved",
         [&t](Running& program, const Install& install) {
             ASSERT_TRUE(t.typeNews(program, install, QStringLiteral("MyNews/0001.txt"), QStringLiteral("First ends"),
                                    QStringLiteral("Short first")));
             program.click(t.at.newsTab);
             ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "First ends"); }, Long))
                 << program.log().toStdString();
             ASSERT_TRUE(t.typeNews(program, install, QStringLiteral("MyNews/0002.txt"), QStringLiteral("Second ends"),
                                    QStringLiteral("Short second")));
         },
         [](const Files& files) {
             EXPECT_TRUE(session_test::holds(files.at(QStringLiteral("MyNews/0001.txt")), "First ends"));
             EXPECT_TRUE(session_test::holds(files.at(QStringLiteral("MyNews/0002.txt")), "Short second"));
         }},
    };

    // Each way out, given the program (under xsm where it needs the session manager) and a look
    // at the files at that moment, named.
    struct WayOut {
        const char* name;
        bool underXsm;
        std::function<void(Running&, session_test::Xsm*, const std::function<void(const char*)>&)> end;
    };
    const WayOut ways[] = {
        {"Выход", false,
         [&t](Running& program, session_test::Xsm*, const std::function<void(const char*)>& look) {
             program.click(t.at.exit);
             const QString question = program.box();
             ASSERT_FALSE(question.isEmpty()) << "no question after Выход\n" << program.log().toStdString();
             ASSERT_TRUE(program.answer(question));   // Enter: "Да", the default
             ASSERT_TRUE(program.endsWith(0)) << program.log().toStdString();
             look("Выход, Да");
         }},
        {"the title bar's close", false,
         [&t](Running& program, session_test::Xsm*, const std::function<void(const char*)>& look) {
             t.x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), program.main});
             ASSERT_TRUE(program.endsWith(0)) << program.log().toStdString();
             look("the title bar's close");
         }},
        {"SIGTERM", false,
         [](Running& program, session_test::Xsm*, const std::function<void(const char*)>& look) {
             program.signal(SIGTERM);
             ASSERT_TRUE(program.endsWith(0)) << program.log().toStdString();
             look("SIGTERM");
         }},
        // The files looked at once the checkpoint's save is done, the program running on.
        {"a checkpoint, then the session's end", true,
         [](Running& program, session_test::Xsm* xsm, const std::function<void(const char*)>& look) {
             const qsizetype logged = program.log().size();
             ASSERT_TRUE(xsm->checkpoint(QStringLiteral("Both")));
             ASSERT_TRUE(waitFor([&] {
                 return program.log().mid(logged).contains(QStringLiteral("the news being edited is saved"));
             }, Long)) << program.log().toStdString();
             look("a checkpoint");
             ASSERT_TRUE(xsm->shutdown());
             ASSERT_TRUE(program.endsWith(0)) << program.log().toStdString();
             look("the session's end");
         }},
    };

    for (const Scripted& scripted : sessions) {
        SCOPED_TRACE(scripted.name);
        Files first;
        for (const WayOut& way : ways) {
            SCOPED_TRACE(way.name);
            Install install;
            testing_support::TestFolder home;
            std::optional<session_test::Xsm> xsm;
            if (way.underXsm) xsm.emplace(x->display(), home.path(), true);
            auto program = start(install, xsm ? &*xsm : nullptr);
            scripted.act(*program, install);
            if (HasFatalFailure()) return;
            // The files at that moment: the first end's are those every other end must leave.
            way.end(*program, xsm ? &*xsm : nullptr, [&](const char* moment) {
                SCOPED_TRACE(moment);
                const Files left = dataOf(install);
                scripted.check(left);
                if (first.empty()) first = left;
                else EXPECT_EQ(differences(first, left), "");
            });
            if (HasFatalFailure()) return;
        }
    }
}
