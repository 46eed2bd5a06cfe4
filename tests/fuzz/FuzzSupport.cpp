/*
 * Builds the program each fuzz input runs on. The program gets a temporary folder filled with a
 * copy of the package tree, a fake platform pointed at that folder, and the main window made on
 * that platform. Inputs are written into the folder with put. start then runs the start-up through
 * run, which turns a ProgramEnded into false. restoreData puts the data files back between inputs.
 * kept holds one started program across inputs and remakes it once its platform reports the
 * program ended. fail prints and aborts, which the fuzzer records as a finding.
 */
#include "FuzzSupport.h"

#include "app/Shell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <utility>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void copyTree(const QString& from, const QString& to)
{
    // Hidden entries are included, so dot-files of the package are copied too.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.fileName() == QStringLiteral(".gitkeep")) continue;
        const QString target = to + u'/' + QDir(from).relativeFilePath(fi.filePath());
        if (fi.isDir()) QDir().mkpath(target);
        else {
            // The parent folder is made first, as QFile::copy does not create it.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(fi.filePath(), target);
        }
    }
}

} // namespace

Program::Program()
{
    if (!dir_.isValid()) fail("no temporary folder");
    copyTree(QStringLiteral(KIPORA_PACKAGE_DIR), dir_.path());
    platform_.folder = dir_.path();
    window_ = std::make_unique<Form1>(platform_);
}

Program::~Program() = default;

QString Program::path(const QString& relative) const { return dir_.path() + u'/' + relative; }

void Program::put(const QString& relative, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile f(path(relative));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) fail("cannot write a fuzz input file");
}

bool Program::start()
{
    return run([this] { app::StartUp(*window_); });
}

void Program::restoreData() const
{
    // The package's files, read once. A file is written back only when its bytes differ: the
    // copy a file system makes (and syncs) for every file would cost more than the reader.
    static const QList<std::pair<QString, QByteArray>> package = [] {
        QList<std::pair<QString, QByteArray>> files;
        const QString dir = QStringLiteral(KIPORA_PACKAGE_DIR "/DateKP");
        for (const QString& name : QDir(dir).entryList(QDir::Files)) {
            QFile f(dir + u'/' + name);
            if (!f.open(QIODevice::ReadOnly)) fail("cannot read the data package");
            files.append({QStringLiteral("DateKP/") + name, f.readAll()});
        }
        return files;
    }();
    for (const auto& [relative, bytes] : package) {
        QFile f(path(relative));
        // Unbuffered, as each file is read once and compared whole.
        if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && f.size() == bytes.size() &&
            f.read(bytes.size()) == bytes)
            continue;
        // Closed before put opens the same path for writing.
        f.close();
        put(relative, bytes);
    }
    // NewBaza.kpb is not in the package, so it is removed rather than restored.
    QFile::remove(path(QStringLiteral("NewBaza.kpb")));
}

Program& kept()
{
    static std::unique_ptr<Program> program;
    // Remade whenever the last input ended the program, since an ended program cannot run further
    // steps.
    if (!program || program->platform().programEnded()) {
        program = std::make_unique<Program>();
        if (!program->start()) fail("the program did not start on the data package");
    }
    return *program;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

} // namespace fuzz
