#pragma once
// The platform for tests: real files (normally below a temporary folder) with writes and
// reads that can be made to fail, and a scripted user: message boxes and input boxes are
// recorded and answered from queues; clipboard, shell and clock are plain values. It also
// scripts the user at modal forms, so it sits above forms (a target of its own for tests).
#include "forms/FormHost.h"
#include "platform/Platform.h"

#include <QMap>
#include <QSet>
#include <QVector>
#include <vector>

namespace platform {

struct RecordedBox {
    QString text;
    int style = 0;
    QString title;
    int answer = 0;
    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

struct StartedProgram {
    QString program;
    QStringList arguments;
};

// The HTTP client for tests: pages by address; an address without a page fails ("").
class FakeHttp : public HttpClient {
public:
    QMap<QString, QString> pages;       // url -> page text (as the client returns it)
    QStringList requests;               // every url asked for, in order
    QVector<Wait> waits;                // how each fetch waited
    int cancels = 0;                    // cancel() calls while a transfer was outstanding
    // Runs while a fetch is outstanding: what the user or a timer does meanwhile.
    std::function<void(const QString& url)> during;

    QString openUrl(const QString& url, Wait wait = Wait::Quiet) override;
    bool stillExecuting() const override;
    void cancel() override;

private:
    std::vector<bool*> outstanding_;   // the cancelled flags of the fetches under way
};

class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;

    QString folder;                     // what programFolder() answers
    QString folderUnknownWhy;           // what programFolderUnknownWhy() answers
    QVector<RecordedBox> boxes;         // every message box shown
    std::deque<int> answers;            // answers for the next boxes; default: the first button
    // Runs while a box is open, before it is answered: what timers do meanwhile.
    std::function<void(const RecordedBox& box)> duringBox;
    QVector<RecordedBox> notices;       // every notice told (never a box: nothing answers one)
    QVector<QString> inputPrompts;
    std::deque<QString> inputAnswers;   // default: the initial text
    QString clipboard;
    QStringList opened;                 // openPage targets
    // How the desktop takes what is opened: it opens it, it says at once that it cannot
    // (openPage answers false), or its opener says so later: openPage's failedLater waits in
    // failingLater for the test to run it, as the event loop would.
    enum class Opening { Opens, FailsAtOnce, FailsLater };
    Opening opening = Opening::Opens;
    std::vector<std::function<void()>> failingLater;
    QVector<StartedProgram> started;
    bool startSucceeds = true;
    QDate fakeToday{2026, 12, 12};
    QDateTime fakeNow{QDate(2026, 12, 12), QTime(12, 0)};
    QSet<QString> failingWrites;        // paths (as given) whose writes raise error 75
    QSet<QString> failingReads;         // paths whose reads raise error 75
    FakeHttp net;                       // the network
    HttpClient* liveNet = nullptr;      // when set, fetches go through it (a test's own server)
    int listings = 0;                   // listings of files (listFiles, listStampedFiles) so far

    QString readText(const QString& path) override;
    QString readTextHead(const QString& path, qint64 maxBytes) override;
    void writeRaw(const QString& path, const QString& text) override;
    // Raises error 75 for the first of the files whose writes fail, before anything is written.
    void writeTextsTogether(const QVector<QPair<QString, QString>>& files, const QStringList& targets) override;
    QString readTextDigested(const QString& path, quint64& digest) override;
    quint64 fileDigest(const QString& path) override;
    Replacement replaceText(const QString& path, const QString& text, const std::optional<FileStamp>& expected,
                            std::optional<quint64> expectedBytes = std::nullopt) override;
    bool writeNewRaw(const QString& path, const QString& text, FileStamp* made = nullptr) override;
    QStringList listFiles(const QString& folder, const QString& mask = QStringLiteral("*"),
                          Qt::CaseSensitivity cs = Qt::CaseSensitive) override;
    StampedNames listStampedFiles(const QString& folder, const QString& mask,
                                  Qt::CaseSensitivity cs = Qt::CaseSensitive) override;
    QString programFolder() override { return folder; }
    QString programFolderUnknownWhy() override { return folderUnknownWhy; }
    int msgBox(const QString& text, int style, const QString& title) override;
    void notice(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& initial) override;
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    bool openPage(const QString& target, std::function<void()> failedLater) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    QDate today() override { return fakeToday; }
    QDateTime now() override { return fakeNow; }
    HttpClient& http() override { return liveNet ? *liveNet : net; }

    // The last box shown; fails the caller's expectations loudly when none was.
    const RecordedBox& lastBox() const;

    // Scripted answers for modal forms: the next modal form shown without a host runs the
    // front action.
    forms::ModalScript& modalScript() { return modalScript_; }

private:
    forms::ModalScript modalScript_;
};

} // namespace platform
