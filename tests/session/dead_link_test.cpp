// The real program, on a real X display with openbox and without, started where one file of the
// site record is a symbolic link that leads nowhere (into a folder that is not there) or round in
// a loop, the other three fine: the start ends at its first box, a critical one naming that file,
// before the main window shows and before anything is read or written, so that no change of the
// sites can be made that the program could not keep. The program ends with a failure status once
// the box is answered, every data file and link as it was.
#include "SessionTestSupport.h"

#include "durable/SiteRecordChecks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>

using session_test::display;
using session_test::Install;
using session_test::Long;
using session_test::newBox;
using session_test::Running;
using session_test::titleOf;
using wm_test::waitFor;

namespace {

struct DeadLink {
    const char* file;
    bool loop;            // else it leads into a folder that is not there
    bool windowManager;
};

void PrintTo(const DeadLink& c, std::ostream* os)
{
    *os << c.file << (c.loop ? " round in a loop" : " leading nowhere")
        << (c.windowManager ? ", under openbox" : ", without a window manager");
}

class DeadRecordLink : public ::testing::TestWithParam<DeadLink> {};

// The user's own file kept in Sync, and DateKP's name of it a link that leads nowhere or round in
// a loop.
::testing::AssertionResult killLink(const Install& install, const QString& name, bool loop)
{
    const QString own = install.pf.path(QStringLiteral("DateKP/") + name);
    if (!QDir().mkpath(install.pf.path(QStringLiteral("Sync"))) ||
        !QFile::rename(own, install.pf.path(QStringLiteral("Sync/")) + name))
        return ::testing::AssertionFailure() << "cannot move " << own.toStdString();
    const QByteArray to = loop ? QFile::encodeName(name + QStringLiteral("-loop"))
                               : QFile::encodeName(QStringLiteral("../Gone/") + name);
    if (::symlink(to.constData(), QFile::encodeName(own).constData()) != 0 ||
        (loop &&
         ::symlink(QFile::encodeName(name).constData(), QFile::encodeName(own + QStringLiteral("-loop")).constData()) != 0))
        return ::testing::AssertionFailure() << "cannot link " << own.toStdString();
    return ::testing::AssertionSuccess();
}

// Every data file of the install with a digest of its bytes, a line each, as a failure shows it.
std::string listed(const std::map<QString, QByteArray>& data)
{
    std::string all;
    for (const auto& [path, bytes] : data)
        all += path.toStdString() + " " +
               QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12).toStdString() + "\n";
    return all;
}

} // namespace

TEST_P(DeadRecordLink, TheStartEndsAtItsBoxAndTouchesNothing)
{
    const DeadLink c = GetParam();
    WM_SESSION(x);
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    const QString name = QString::fromUtf8(c.file);
    ASSERT_TRUE(killLink(install, name, c.loop));
    const std::string before = listed(install.data());
    const QString dateKP = install.pf.path(QStringLiteral("DateKP"));
    const QMap<QString, QByteArray> links = durable_test::linksIn(dateKP);

    Running program(install, display(*x));
    const QString box = newBox(program, {});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    // The first box is the end's: a box of a start that goes on would be followed by the window.
    ASSERT_EQ(titleOf(display(*x), box), QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"))
        << program.log().toStdString();
    // The box alone: no main window, and no other box before it.
    EXPECT_EQ(program.windows(), QStringList{box});
    EXPECT_TRUE(program.logs(QStringLiteral("the program ends: Этот файл базы сайтов ведёт (по ссылке) туда, где его "
                                            "записать нельзя: ...\\DateKP\\") +
                             name + QStringLiteral(" → ")))
        << program.log().toStdString();
    ASSERT_TRUE(program.answer(box)) << program.log().toStdString();
    EXPECT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode() << "\n"
                                     << program.log().toStdString();
    EXPECT_EQ(listed(install.data()), before);
    EXPECT_EQ(durable_test::linksIn(dateKP), links);
}

INSTANTIATE_TEST_SUITE_P(OneFile, DeadRecordLink,
                         ::testing::Values(DeadLink{"NoFO.kpb", false, true}, DeadLink{"BlackBaza.kpb", true, true},
                                           DeadLink{"Baza.kpb", false, false}, DeadLink{"Stat.kpb", true, false}),
                         [](const ::testing::TestParamInfo<DeadLink>& info) {
                             QString name = QString::fromUtf8(info.param.file).section(u'.', 0, 0) +
                                            (info.param.loop ? QStringLiteral("Loop") : QStringLiteral("Nowhere")) +
                                            (info.param.windowManager ? QStringLiteral("UnderOpenbox")
                                                                      : QStringLiteral("WithoutWindowManager"));
                             return name.toStdString();
                         });
