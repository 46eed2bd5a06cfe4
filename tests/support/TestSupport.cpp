#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "kipora_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

QString packageDir() { return QStringLiteral(KIPORA_PACKAGE_DIR); }
QString fixtureDir() { return QStringLiteral(KIPORA_FIXTURE_DIR); }

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = QDir(from).relativeFilePath(fi.filePath());
        if (fi.fileName() == QStringLiteral(".gitkeep")) continue;
        if (fi.isDir()) QDir().mkpath(to + u'/' + rel);
        else {
            QDir().mkpath(QFileInfo(to + u'/' + rel).path());
            if (!QFile::copy(fi.filePath(), to + u'/' + rel)) throw std::runtime_error("copy failed");
        }
    }
}

QByteArray cp1251(const QString& text)
{
    auto enc = QStringEncoder("windows-1251");
    return enc(text);
}

QString fromCp1251(const QByteArray& bytes)
{
    auto dec = QStringDecoder("windows-1251");
    return dec(bytes);
}

ProgramFolder::ProgramFolder(bool withPackage)
{
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    if (withPackage) copyTree(packageDir(), dir_.path());
    fake_.folder = dir_.path();
}

QString ProgramFolder::path(const QString& relative) const
{
    return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
}

void ProgramFolder::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile f(path(relative));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("write failed");
}

void ProgramFolder::writeText(const QString& relative, const QString& text) const { writeBytes(relative, cp1251(text)); }

QByteArray ProgramFolder::readBytes(const QString& relative) const
{
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + relative).toStdString());
    return f.readAll();
}

QString ProgramFolder::readText(const QString& relative) const { return fromCp1251(readBytes(relative)); }
bool ProgramFolder::exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

void ProgramFolder::remove(const QString& relative) const
{
    const QFileInfo fi(path(relative));
    if (fi.isDir()) QDir(fi.filePath()).removeRecursively();
    else QFile::remove(fi.filePath());
}

void runShellIn(const QString& folder, const QString& command)
{
    const QByteArray dir = QFile::encodeName(folder), cmd = command.toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.constData()) != 0) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", cmd.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command.toStdString();
}

} // namespace testing_support
