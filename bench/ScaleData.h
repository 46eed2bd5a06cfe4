#pragma once
// Program folders at the sizes a busy publisher reaches, generated at run time in the data
// files' own formats: a copy of the data package with n sites in DateKP (sites, statistics,
// refused hosts and a black list of every tenth site) and m news files in MyNews with their
// category list. The program runs on its own Qt platform and the real Qt view (offscreen);
// message boxes are answered with Yes / OK, nothing reaches the shell, and the network only once
// a benchmark puts the platform online (after the start-up, so that its daily check asks
// nothing of the outside).
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "view/QtHost.h"

#include <QTemporaryDir>
#include <memory>

namespace scale {

// CPU time of the whole process, every thread of it, in milliseconds.
double processCpuMs();

class BenchPlatform : public platform::QtPlatform {
public:
    QString folder;
    int boxes = 0;
    QString lastMessage;   // the text of the last message box
    bool online = false;   // the real HTTP client instead of none
    bool shownBoxes = false;   // message boxes shown as the program shows them (someone closes them)
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int style, const QString& title) override;
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    platform::HttpClient& http() override { return online ? QtPlatform::http() : Platform::http(); }
};

// The QApplication of the benchmark program (offscreen unless another platform is chosen).
void ensureApp();
// Lets the event loop run until the view has caught up with the model.
void settle();
// Lets the program sit idle, its event loop running, until the heap has been given back since
// `since` (platform::freeHeapGiveBacks() then); false when that has not come within 30 seconds.
bool idleUntilGivenBack(int since);
// The benchmark program's own run of the benchmarks the command line selects; its exit status.
int runBenchmarks(int argc, char** argv);

// A generated program folder.
class Folder {
public:
    Folder(int sites, int news, bool withCategories = true);
    QString path() const { return dir_.path(); }
    int sites() const { return sites_; }
    int news() const { return news_; }
private:
    QTemporaryDir dir_;
    int sites_, news_;
};

// Writes the data files of a program folder (used by Folder and by the memory run).
void writeFolder(const QString& path, int sites, int news, bool withCategories = true);

// Lines of about 60 characters with CR LF, n characters in all.
QString shortLines(qsizetype n);

// News number of a program folder made a large one: its full news of about kib KiB, within
// what a news file may hold with room left for a few letters. False when it cannot be written.
bool makeLargeNews(const QString& folder, qint64 kib, int number = 1);

// This process's figure in kB from /proc/self/status (key: "VmRSS:", "VmHWM:"); -1 without one.
long statusKb(const char* key);

// KiporaKR started on a folder: the start-up ran, the window is shown and the view idle.
class Program {
public:
    explicit Program(const QString& folder);
    ~Program();
    Form1& f() { return *f_; }
    BenchPlatform& platform() { return platform_; }
    view::QtHost& host() { return *host_; }
    // Runs a call into the model as the view would, then lets the view catch up.
    void act(const std::function<void()>& call);
private:
    BenchPlatform platform_;
    std::unique_ptr<view::QtHost> host_;
    std::unique_ptr<Form1> f_;
};

} // namespace scale
