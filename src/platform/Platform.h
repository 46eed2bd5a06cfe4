#pragma once
// The services the program takes from its surroundings: data files, folders, message boxes,
// the clipboard, the shell and the clock. One interface: the programs' main files give it its
// real implementation, the tests a scriptable one.
#include "runtime/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QSet>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Thrown when the program ends at once: it unwinds every handler up to the event loop, so
// nothing further runs and nothing is saved.
struct ProgramEnded : std::exception {
    const char* what() const noexcept override { return "program ended"; }
};

// Thrown when the user calls off an end that would drop what could not be kept (the program
// keeps running with it): it unwinds the handler that was ending the program up to the event
// loop, as ProgramEnded does, and the program goes on.
struct EndCalledOff : std::exception {
    const char* what() const noexcept override { return "end called off"; }
};

// The HTTP page client: fetches one page at a time by HTTP GET. Every failure (no connection,
// a host that does not resolve, no whole answer within the time-out, a cancelled transfer)
// gives "". Every fetch is bounded: it ends TimeoutMs after the request whatever the server
// does, and no more than MaxPageBytes of a body are read.
class HttpClient {
public:
    // How a fetch waits: Quiet lets timers and network events run but no user input;
    // Responsive lets the windows process all their events (a Cancel button can be pressed).
    enum class Wait { Quiet, Responsive };
    static constexpr int TimeoutMs = 60000;
    // What is read of one body at most (2 MiB): more than any page the checks look into holds
    // (a site's home page with its engine marks in the footer, a file host's page), so only a
    // file's own content is cut; the checks then work on its first bytes.
    static constexpr qint64 MaxPageBytes = 2 * 1024 * 1024;

    virtual ~HttpClient() = default;
    // The body of the answer to a GET of url, whatever its status, each byte read as a
    // Windows-1251 character; "" on failure. Returns when the page is there or the fetch failed.
    // A body longer than the cap gives its first MaxPageBytes bytes. A fetch started while an
    // earlier one still waits (its caller was left behind, as by a window closed meanwhile)
    // cancels the earlier one, which then gives "".
    virtual QString openUrl(const QString& url, Wait wait = Wait::Quiet) = 0;
    // True while a transfer is outstanding.
    virtual bool stillExecuting() const = 0;
    // Stops the outstanding transfer: its openUrl returns "".
    virtual void cancel() = 0;
};

// Bytes as text, one Windows-1251 character per byte (files and fetched pages).
QString fromWindows1251(const QByteArray& bytes);
// Text as Windows-1251 bytes; each character the code page cannot hold (an emoji, a CJK
// letter) becomes "?", so that it stays visible.
QByteArray toWindows1251(const QString& text);
// The number of bytes toWindows1251 makes of text, without making them.
qint64 windows1251Size(QStringView text);
// The characters of text that Windows-1251 cannot hold, each once, in order of appearance
// (a character outside the basic plane is one entry of two code units).
QStringList charactersOutsideWindows1251(const QString& text);

class FolderJournal;

class Platform {
public:
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // ---- Text files in the Windows-1251 code page ------------------------------------
    // The largest file read whole (16 MiB): data files and news are kilobytes, so a larger
    // one is no file of the program's; it is refused before any of it is read, since its
    // text alone would take twice its size in memory.
    static constexpr qint64 MaxReadBytes = 16 * 1024 * 1024;
    // Whole text of a file; raises run-time error 53 when it is missing, 75 when unreadable,
    // 7 when it is larger than MaxReadBytes.
    virtual QString readText(const QString& path);
    // The file read line by line (CR LF or a lone CR ends a line).
    QStringList readLines(const QString& path);
    // The first count lines of the file as readLines gives them (fewer when it has fewer),
    // reading no more of a long file than those lines need, and never more than
    // FirstLinesMaxBytes: a line running past that is cut there (a file with LF line ends is
    // one long line here, and a list row needs only its start).
    static constexpr qint64 FirstLinesMaxBytes = 64 * 1024;
    QStringList readFirstLines(const QString& path, int count);
    // At most maxBytes from the start of a file, of any size, with readText's errors 53 and 75.
    virtual QString readTextHead(const QString& path, qint64 maxBytes);
    // Writes text followed by one more CR LF, whole or nothing (a file beside it is renamed
    // over the old one, and the folder synced). Raises run-time error 75 when the file cannot
    // be written.
    void writeText(const QString& path, const QString& text);
    // Writes exactly the text given, whole or nothing.
    virtual void writeRaw(const QString& path, const QString& text);
    // Writes several files of one folder as one change, each text followed by one more CR LF
    // (writeFilesTogether; targets: the names there a write together may write): every file is
    // written or none. Raises error 75 naming the file that failed; NotDurable once all are in
    // place but the folder could not be synced.
    virtual void writeTextsTogether(const QVector<QPair<QString, QString>>& files, const QStringList& targets);
    struct FileStamp;
    // Makes a new file holding text and one more CR LF, only while nothing in the folder has
    // that name: false, with nothing changed, when the name is taken by anything (a file, a
    // folder, a link, one leading nowhere included). The file gets its name only once it is
    // written whole, in one step that cannot replace anything. Raises run-time error 75 when
    // it cannot be made for another reason; NotDurable when it got its name but its folder
    // could not be synced (the file stays). With made, the stamp of the file made, taken from
    // it before it got its name (the name moves its change time).
    bool writeNewText(const QString& path, const QString& text, FileStamp* made = nullptr);
    virtual bool writeNewRaw(const QString& path, const QString& text, FileStamp* made = nullptr);

    // ---- Folders and files --------------------------------------------------------------
    virtual bool exists(const QString& path);
    virtual bool isFolder(const QString& path);
    // A regular file whose name does not begin with ".".
    virtual bool isNormalFile(const QString& path);
    // A regular file that the user may run.
    virtual bool isExecutable(const QString& path);
    // Names (not paths) of the normal files in folder matching the wildcard mask ("*.txt",
    // "0???.txt"), sorted by name. Matching is case-sensitive unless asked otherwise.
    virtual QStringList listFiles(const QString& folder, const QString& mask = QStringLiteral("*"),
                                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Names of the sub-folders, sorted by name.
    virtual QStringList listFolders(const QString& folder);
    virtual void copyFile(const QString& from, const QString& to);   // replaces the target
    virtual void removeFile(const QString& path);                    // error 53 when missing
    virtual void makeFolder(const QString& path);
    virtual QDateTime lastModified(const QString& path);
    // A file's time of last change of its contents (in nanoseconds, no time zone applied),
    // size, time of last change of its contents or rights, and file number, from one look;
    // error 53 when missing. Two stamps differ when the file was written, replaced or had its
    // rights changed between them.
    struct FileStamp {
        qint64 modifiedNs = -1;
        qint64 size = -1;
        qint64 changedNs = -1;
        quint64 fileId = 0;
        bool operator==(const FileStamp&) const = default;
    };
    virtual FileStamp fileStamp(const QString& path);
    // A digest of a file's bytes: files whose digests differ hold different text.
    static quint64 digestOf(const QByteArray& bytes);
    // readText, with the digest of the bytes read.
    virtual QString readTextDigested(const QString& path, quint64& digest);
    // The digest of a whole file as it is now, with readText's errors (its text is not made).
    virtual quint64 fileDigest(const QString& path);
    // What replaceText did: written, or nothing at all because the target was not as expected
    // at the writer's last look; for a file written, its stamp, taken from the new file just
    // before it was renamed into place (its change time moves with the rename), and the
    // digest of its bytes.
    struct Replacement {
        bool written = false;
        FileStamp stamp;
        quint64 digest = 0;
    };
    // writeText for a file that another program may write too: with expected, the writer looks
    // at the target once more just before its rename (after the new file is written and
    // synced) and writes nothing unless its stamp is still expected (the empty stamp: no file
    // there). With expectedBytes, the digest of what the target held at expected, a target
    // whose stamp moved while it still holds those bytes is as expected (some file systems
    // move a stamp that nothing changed). Error 75 as writeText; NotDurable once the new file
    // has taken the target's place but its folder could not be synced.
    virtual Replacement replaceText(const QString& path, const QString& text,
                                    const std::optional<FileStamp>& expected,
                                    std::optional<quint64> expectedBytes = std::nullopt);
    // listFiles with each name's stamp beside it (the same order), from the one pass over the
    // folder. A file gone between the listing and its look is left out.
    struct StampedNames {
        QStringList names;
        QList<FileStamp> stamps;
    };
    virtual StampedNames listStampedFiles(const QString& folder, const QString& mask,
                                          Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // The files of folder matching mask that may differ from what the last listStampedFiles of
    // it gave: those the system told of since (written, made, removed, renamed), those whose
    // changes it tells of nowhere (links, files that had another name at a listing), the
    // listed names of a file that got another name in the folder since, and those named to
    // lookAgainAt since, each with its stamp now (the empty stamp when it is no normal file
    // now), in no order. A look at those few files alone, from the system's change notices:
    // none where no notices keep the folder for that mask (another file system, notices lost),
    // and only a listing tells. Not seen: a file that had one name at the listing, got a
    // second name outside the folder later and was written through it; no notice on the
    // folder tells of that, so a caller that must know looks at the file itself and names it
    // to lookAgainAt.
    std::optional<StampedNames> changedSinceStampedListing(const QString& folder, const QString& mask,
                                                           Qt::CaseSensitivity cs);
    // Takes the file name in folder as changed, as if the system had told of it: the next
    // listing of folder looks at it again (and, once it has more than one name, at every
    // listing) and the next changedSinceStampedListing gives it. For a file whose change no
    // notice tells (a second name made outside the folder after the listing, written through).
    // Nothing where no notices keep the folder: each listing looks at it whole there.
    void lookAgainAt(const QString& folder, const QString& name);
    // The next whole look at folder (a listing) also removes the temporary files of writes cut
    // short in it, as removeLeftoverTemporaries does, from the same reading of the folder.
    void sweepAtNextLook(const QString& folder);
    // Removes the temporary files of writes cut short in folder now, as removeLeftoverTemporaries
    // does, when sweepAtNextLook asked for it and no look has done it yet; the ask is spent.
    void sweepNowIfAsked(const QString& folder);
    // The local time of a stamp's change of contents, as lastModified gives it.
    static QDateTime modifiedTime(const FileStamp& stamp);
    // The entries that listings left out because their names are not UTF-8 (a copy from an
    // archive made on Windows holds Windows-1251 names): no path of the program can reach them,
    // so they could not be opened, saved or removed. Each one is handed out once while the
    // program runs, as the path the user would read; tellNamesLeftOut shows them.
    QStringList takeNamesLeftOut();
    // The folder of the running program, without a trailing separator; "" when it cannot be
    // found, and then programFolderUnknownWhy() says why, in words for the user.
    virtual QString programFolder() = 0;
    virtual QString programFolderUnknownWhy() { return {}; }

    // ---- Windows and user interaction --------------------------------------------------
    // A message box: style is the sum of the button set and icon (rt::MsgBoxStyle); returns
    // the answer (rt::MsgBoxResult).
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // A notice: a message that holds nothing up. It shows in a bar of its own in the program's
    // main window, covering none of the boxes the user works in, neither blocking input nor
    // taking the keyboard, and stays until the user closes it with its OK; the caller goes on at
    // once. One notice shows at a time: a newer one takes the place of the one still open.
    // style gives the icon (the button is a lone OK).
    virtual void notice(const QString& text, int style, const QString& title) = 0;
    // An input box; returns "" when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& initial) = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Opens a web address or document with its default handler: false when the system says at
    // once that it cannot. When the desktop's opener still runs as this returns and then ends
    // saying it did not open it, failedLater (if any) runs from the event loop, never more than
    // once and never after a false. An opener still running when the program ends goes on: the
    // page it opens is the user's. Nothing here brings a window back or tells the user: a caller
    // that minimised its window for the page, or that must say what was not opened, does so
    // itself from the answer and from failedLater.
    virtual bool openPage(const QString& target, std::function<void()> failedLater) = 0;
    // Starts a program by path with its arguments (never through a command string).
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Ends the program at once.
    [[noreturn]] void endProgram();
    // Ends the program at once with a failure status: after a fatal message, or when what the
    // end had to keep could not be kept.
    [[noreturn]] void failProgram();
    // Shows a fatal message, then ends as failProgram(). While the message shows, the program
    // is failing: whatever ends it meanwhile (the end of the session) ends it the same way.
    [[noreturn]] void failProgram(const QString& text, int style, const QString& title);
    bool failing() const { return failing_; }
    bool programEnded() const { return ended_; }
    // The process's exit status once the program has ended: 0, or 1 after failProgram.
    int exitStatus() const { return exitStatus_; }

    // ---- Network -------------------------------------------------------------------------
    // The program's one HTTP client. The base answers every fetch with "" (no network).
    virtual HttpClient& http();

    // ---- Clock ---------------------------------------------------------------------------
    virtual QDate today() = 0;
    virtual QDateTime now() = 0;

protected:
    virtual void onProgramEnded() {}

private:
    [[noreturn]] void end(int status);
    void noteLeftOut(const QString& folder, const QList<QByteArray>& names);

    bool ended_ = false;
    bool failing_ = false;
    int exitStatus_ = 0;
    std::unique_ptr<FolderJournal> journal_;
    QStringList leftOut_;             // not handed out yet
    QSet<QByteArray> leftOutSeen_;    // every entry handed out or waiting, as folder/name bytes
    QSet<QString> sweep_;             // folders whose next whole look removes leftover temporaries
};

// Matches a file name against a wildcard mask with "*" and "?".
// The order of every listing of a folder: by name, capitals and small letters told apart.
inline bool byName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

bool wildcardMatch(const QString& mask, const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Where a write of path gives its file its name, as the symbolic links lead: path itself where
// it is no link; else the end of its chain (a relative link read from the link's own folder, as
// the system reads it), in that folder as the system resolves it (absolute, no link or ".." in
// it), a name that is not there yet too. error: the system's reason (errno) when the chain cannot
// be followed (a loop: ELOOP; a folder it leads into that is not there; an end that is a folder
// name), 0 when it can.
struct LinkEnd {
    QString path;
    bool linked = false;
    int error = 0;
};
LinkEnd whereLinksLead(const QString& path);

// Writes bytes to path whole or not at all: they go to a temporary file beside it, which is
// flushed, synced and checked, and only then renamed over the target; the folder is then synced,
// so that the rename survives a power cut. On any failure (a full disk included) the temporary
// file is removed, the old file stays as it was, and run-time error 75 is raised; only a folder
// whose sync fails after the rename holds the new file: that error is a NotDurable.
void writeFileWhole(const QString& path, const QByteArray& bytes);

// Error 75 of a write that was done but not made durable: the new file took the target's place
// or, made new, got its name (the path raised with), but its folder could not be synced after
// it, so a power cut may still bring the old file back (or take the new one away). done tells what the target holds now: for replaceText the stamp and
// digest it gives, the stamp and digest left out by other writes.
class NotDurable : public rt::RuntimeError {
public:
    NotDurable(const QString& path, const Platform::Replacement& written)
        : rt::RuntimeError(rt::ErrPathAccess, path), done(written)
    {
    }
    Platform::Replacement done;
};

// Writes several files of one folder as one transaction, all or none however the program ends (a
// kill, a put-back the disk refuses, a power cut once the folder was synced): a journal in the
// folder names the new files and the old ones kept aside, and its removal, once every rename is
// made and synced, commits the write; platform/FilesTogether.h says how a journal found later
// puts the old files back. targets: the names in the folder a write together there may write
// (every file must be one). A rename that fails puts back every target renamed before it. Raises
// run-time error 75 naming the file that failed, nothing changed; FilesApart when the files are
// left apart until they are mended; NotDurable (naming the first file) when all are in place but
// the folder could not be synced, before the renames or after them: a power cut may then leave
// them apart. The renames run in the order given, back to back.
void writeFilesTogether(const QVector<QPair<QString, QByteArray>>& files, const QStringList& targets);

// Three points in every whole write where a test lets another program act on the target (its
// path as given): once the new file is written and synced, before the writer's last look at
// the target and its rename; just after the rename (for a new file, just after it got its
// name), before its folder is synced; and then once its folder is synced. Unset in the
// programs.
struct WriteHolds {
    std::function<void(const QString& path)> afterSync, beforeFolderSync, afterRename;
};
WriteHolds& writeHolds();
// The points in a mend of files written together (platform/FilesTogether.h) where a test lets
// another user act in the folder: just before each rename, removal or keep of the mend, before
// the look that decides it (beforeAct); and once decided, before the final look at each name it
// acts on, which finds the file it decided on still there or stops (beforeFinalLook). The full
// name given. Unset in the programs.
struct MendHolds {
    std::function<void(const QString& path)> beforeAct, beforeFinalLook;
};
MendHolds& mendHolds();
// Writes bytes to a new file at path, whole, only while the name is free: false when anything
// has that name; error 75 on any other failure before the file has its name (nothing is left
// behind). Done once the folder holding the name is synced; a folder whose sync fails then
// raises NotDurable: the file is made and keeps its name. With made, the file's stamp as
// Platform::writeNewText gives it (set before a NotDurable too).
bool writeFileNew(const QString& path, const QByteArray& bytes, Platform::FileStamp* made = nullptr);

// Whether a folder entry's name is shaped as the names writeFileWhole and writeFileNew give
// their temporary files.
bool isWriterTemporaryName(const char* name);

// Removes from folder the temporary files of writes cut short (the process killed between
// making a write's temporary file and giving it the target's name): the user's own regular
// files named as the writers name theirs; none while the journal of a write together is there
// (they stay until its mend has succeeded).
// Only for a folder no write is under way in (the program holds it). The number removed.
int removeLeftoverTemporaries(const QString& folder);

// Tells the user, in one message box titled title, which entries the listings left out for
// their names (Platform::takeNamesLeftOut); nothing when there are none not told yet.
void tellNamesLeftOut(Platform& p, const QString& title);

} // namespace platform
