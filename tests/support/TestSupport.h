#pragma once
// Shared helpers of the tests: a fresh program folder holding a copy of the data package, the
// fake platform pointed at it, and byte-level access to the data files.
#include "fake/FakePlatform.h"
#include "support/PrintTo.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QCoreApplication;

namespace testing_support {

// The test program's application object (a QCoreApplication unless one was made before),
// made at the first call and never destroyed: Qt's own globals may be gone by the time statics
// end.
QCoreApplication& coreApplication();

// The data package shipped with the program.
QString packageDir();
// The fixtures folder of the tests.
QString fixtureDir();

// Copies a folder tree.
void copyTree(const QString& from, const QString& to);

// Bytes of a text in the data files' code page (Windows-1251).
// Runs a shell command in folder as another program would (a process of its own); the test
// fails unless the command ends with status 0.
void runShellIn(const QString& folder, const QString& command);

QByteArray cp1251(const QString& text);

// The path of a file that make's bytes fill, made once for every test process of this build (a
// large fixture that is costly to make): in the test program's folder, named after name and
// the program file's time; "" when it cannot be written.
QString madeOnce(const QString& name, const std::function<QByteArray()>& make);
QString fromCp1251(const QByteArray& bytes);

// Removes a file or a folder tree by the bytes of its names, whatever they are (also names that
// are not UTF-8, which QDir cannot name) and whatever a test left their permissions (a folder made
// read-only); true when nothing of it is left.
bool removeTree(const QByteArray& path);

// Removes what ended test processes left in base, the folder of every test process
// (<temp>/kipora-tests-<uid>): each folder <pid> whose lock file <pid>.lock no live process holds,
// and its lock, and a folder without a lock whose process has ended. The names of the folders
// removed.
QList<QByteArray> removeEndedTestFolders(const QByteArray& base);

// An empty folder of this test process, removed with its object whatever it holds then; left
// behind by a process that is killed, it goes at the next process's clean-up.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }

private:
    QString path_;
};

// Gives this test process a home of its own, in its folder, with its own cache, configuration,
// data, state and run-time folders, in the environment that the programs it starts inherit:
// openbox, xsm and its start-up script, the X tools, the program under test and Qt keep what
// they write there, never in the home of whoever runs the tests. Once per process; the folder
// goes at the process's end.
void ownHome();

// Gives this test process a run-time folder of its own (XDG_RUNTIME_DIR), in its folder, where
// the environment names none: Qt would otherwise make one in the temporary folder and leave it
// there. Once per process, before the application is made; the folder goes at the process's end.
void ownRuntimeFolder();

// A temporary program folder with a copy of the package and a fake platform answering for it.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withPackage = true);
    QString path(const QString& relative = {}) const;   // "DateKP/Baza.kpb" → full path
    platform::FakePlatform& platform() { return fake_; }
    // Writes a data file as raw bytes / as Windows-1251 text exactly as given.
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    void writeText(const QString& relative, const QString& text) const;
    QByteArray readBytes(const QString& relative) const;
    QString readText(const QString& relative) const;
    bool exists(const QString& relative) const;
    void remove(const QString& relative) const;
private:
    TestFolder dir_;
    platform::FakePlatform fake_;
};

// The lines of text a picture shows: the bands of rows holding dark pixels, one blank row or more
// between two bands.
int textLines(const QImage& picture);

} // namespace testing_support
