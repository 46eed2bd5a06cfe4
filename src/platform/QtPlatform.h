#pragma once
// The platform of the running program: Qt message boxes, the system clipboard, the desktop's
// default handlers and the real clock.
#include "platform/Platform.h"

#include <QPointer>
#include <optional>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

namespace platform {

// HTTP GET through Qt Network. A fetch waits in a local event loop until the answer is there,
// its deadline passes (counted from the request, whatever the server sends meanwhile), the
// body reaches the size cap or cancel() is called. Each fetch has its own reply, so one left
// behind never holds up a later one.
class QtHttpClient : public HttpClient {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    QString openUrl(const QString& url, Wait wait = Wait::Quiet) override;
    bool stillExecuting() const override;
    void cancel() override;

    // The bounds of every later fetch (TimeoutMs and MaxPageBytes unless set).
    void setDeadline(int ms) { deadlineMs_ = ms; }
    int deadline() const { return deadlineMs_; }
    void setMaxBytes(qint64 bytes) { maxBytes_ = bytes; }
    qint64 maxBytes() const { return maxBytes_; }

private:
    struct Transfer;
    void stop(Transfer& t, int why);
    void take(Transfer& t);

    std::unique_ptr<QNetworkAccessManager> manager_;
    std::vector<Transfer*> transfers_;   // fetches whose openUrl has not returned, oldest first
    int deadlineMs_ = TimeoutMs;
    qint64 maxBytes_ = MaxPageBytes;
};

class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    QString programFolder() override;
    // The folder of the running program's file, also before the application is made (the lock
    // of the program folder is taken first); programFolder() is this folder. Where the system
    // cannot say which file runs, startedAs (main's argv[0]; once the application exists, its
    // first argument when not given) names it. "" when neither finds the file.
    // why: when the folder is not found, why not (the log's words), and told: the same for the
    // user.
    static QString runningProgramFolder(const QString& startedAs = {}, QString* why = nullptr,
                                        QString* told = nullptr);
    // The running program's file: the target of systemLink (/proc/self/exe) when it has one,
    // else the file startedAs names, found as the shell finds a program (a bare name in the
    // folders of PATH, where an empty entry is the current folder). "" when neither finds it,
    // and why in why.
    static QString runningProgramFile(const QString& systemLink, const QString& startedAs, QString* why = nullptr,
                                      QString* told = nullptr);
    QString programFolderUnknownWhy() override;
    // Called first in main: the allocator keeps the blocks a long news passes through. A
    // save, a clean-up or a post laid out copies a news of megabytes into fresh blocks; the C
    // library hands a block above its threshold back to the system when it is freed, and every
    // page of the next one is then touched anew (a fault each), and its threshold only rises
    // once it has seen such a block go. It is set at once where its own rule ends: blocks up to
    // 32 MiB come from the heap, and up to 64 MiB of free heap stay with the process. No effect
    // with another C library.
    static void keepLargeBlocks();
    int msgBox(const QString& text, int style, const QString& title) override;
    // A bar along the bottom of the main window, below its pages, which keeps the keyboard;
    // once the session ends it goes to the log instead.
    void notice(const QString& text, int style, const QString& title) override;
    // Shows the notice given while no window of the program showed (the start-up, before the
    // main window), now that one shows; nothing when none was held.
    void showHeldNotice();
    // The lines a notice's bar shows its text in, at a width (pixels) in a font: each as laid out,
    // a break of the text's own (U+2028) at the end of its line.
    static QStringList noticeLines(const QString& text, const QFont& font, int width);
    QString inputBox(const QString& prompt, const QString& title, const QString& initial) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    // Through the desktop's opener xdg-open, watched until it ends (it may run as long as the
    // browser it starts): its statuses that say it did not open the target are a failure, any
    // other end is not; without it, as Qt's desktop services open it.
    bool openPage(const QString& target, std::function<void()> failedLater) override;
    // The openers started by openPage that have not ended yet.
    int openersRunning() const;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    QDate today() override { return QDate::currentDate(); }
    QDateTime now() override { return QDateTime::currentDateTime(); }
    HttpClient& http() override { return http_; }

    // The desktop session ends the program: from now on no box is shown (nobody is there to
    // answer it); its text goes to the log and it gets the answer Escape would give.
    // displayGone: the windows went with the display, so ending the program touches none.
    void sessionEnding(bool displayGone = false);
    // A message box that was not shown.
    struct Withheld {
        QString text;
        int style = 0;
        QString title;
    };
    // Runs call as the session manager waits for the program to save: no box is shown
    // meanwhile, as once the session ends (nobody is asked while the session is saved). The
    // boxes withheld, in order, for the program to show once the session manager has its answer.
    QList<Withheld> unattended(const std::function<void()>& call);
    // Shows a box that unattended() held back, and says so in the log.
    void showWithheld(const Withheld& box);

protected:
    void onProgramEnded() override;

private:
    QtHttpClient http_;
    std::unique_ptr<QObject> openers_;   // parent of the openers still running
    QString folder_;   // the program folder, once found
    QString folderWhy_;   // why it was not
    bool unattended_ = false;
    bool sessionSaving_ = false;
    QList<Withheld> withheld_;   // while the session is saved
    bool displayGone_ = false;
    QPointer<QWidget> notice_;   // the notice open now
    struct HeldNotice {
        QString text, title;
        int style = 0;
    };
    std::optional<HeldNotice> heldNotice_;   // given while no window showed
    // The bar of a notice already logged, in the main window; held while no window shows.
    void showNotice(const QString& text, int style, const QString& title);
};

} // namespace platform
