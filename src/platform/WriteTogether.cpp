// The write together (writeFilesTogether, platform/Platform.h): every new file written and
// synced beside its target, every old file kept aside, the journal named whole before the first
// rename, the renames back to back, the journal's removal the commit. However the write ends,
// the next mend finds the files all old or all new; a write that fails before its first rename
// leaves nothing of its own behind.
#include "platform/FilesTogether.h"
#include "platform/MendTogether.h"
#include "platform/TogetherJournal.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace writer;
using namespace together;

namespace {

// Keeps the old file at file.finalName under a writer's name of its own beside it (file.kept),
// so that the renames can be undone: a second link to it where it is a regular file of the
// user's own and the file system links, else a copy of its bytes, synced, since the journal may
// name it after a kill or a power cut; what it holds goes to file.old. A file of another user's
// is copied: a mend acts only on files of the user's own. The system's reason when it cannot be
// kept, "" when it is.
QString keepAside(TogetherFile& file, const QByteArray& folder)
{
    struct stat st {};
    const bool own = ::lstat(file.finalName.constData(), &st) == 0 && ownRegular(st);
    if (own && madeBeside(folder, file.kept, [&](const QByteArray& name) {
            return ::link(file.finalName.constData(), name.constData()) == 0;
        })) {
        if (contentsOf(file.kept, file.old)) return QString();
        return rt::systemErrorText(errno);
    }
    file.kept.clear();
    QByteArray old;
    try {
        old = readFileBytes(file.path, -1);
    } catch (const rt::RuntimeError&) {
        return rt::systemErrorText(EIO);
    }
    const QString reason = copyBeside(folder, old, file.kept);
    if (reason.isEmpty()) file.old = contentsOfBytes(old);
    return reason;
}

} // namespace

void writeFilesTogether(const QVector<QPair<QString, QByteArray>>& files, const QStringList& targets)
{
    if (files.isEmpty()) return;
    const QByteArray journalFolder = QFile::encodeName(QFileInfo(files.first().first).absolutePath());
    const QByteArray journal = journalPath(journalFolder);
    // Every file is one its folder's journal may name: a target of that folder, where a link
    // leads.
    QSet<QByteArray> allowed, given;
    for (const QString& target : targets) allowed.insert(QFile::encodeName(target));
    std::vector<TogetherFile> all(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        TogetherFile& file = all[size_t(i)];
        file.path = files[i].first;
        const LinkEnd end = whereLinksLead(file.path);
        if (end.error) failWrite(file.path, rt::systemErrorText(end.error));
        const QFileInfo target(end.path);
        file.finalName = QFile::encodeName(target.absoluteFilePath());
        file.name = nameIn(file.finalName);
        if (QFile::encodeName(target.absolutePath()) != journalFolder || !allowed.contains(file.name) ||
            given.contains(file.name))
            failWrite(file.path, QStringLiteral("not a file written together in ") + QFile::decodeName(journalFolder));
        given.insert(file.name);
    }
    // An earlier write whose files were left apart is mended first: written over, they could
    // never be put back.
    if (!mendTogether(journalFolder, targets)) {
        qCWarning(rt::lcFiles).noquote() << "cannot write" << files.first().first
                                         << "- the files of an earlier write together are still apart";
        throw FilesApart(files.first().first);
    }
    // The journal, open while it has its name (writeJournal); closed however the write ends.
    int journalFd = -1;
    const auto closeJournal = qScopeGuard([&] {
        if (journalFd >= 0) ::close(journalFd);
    });
    // However the write ends before its first rename, nothing of the writer's own stays behind.
    const auto removeOwn = [&] {
        for (TogetherFile& file : all) {
            if (!file.temporary.isEmpty() && !file.renamed) ::unlink(file.temporary.constData());
            if (!file.kept.isEmpty()) ::unlink(file.kept.constData());
        }
        if (journalFd < 0) return;
        removeJournal(journalFolder, journalFd);
        ::close(std::exchange(journalFd, -1));
    };
    const auto fail = [&](const QString& path, const QString& reason) {
        removeOwn();
        failWrite(path, reason);
    };
    // 1. Every new file is written and synced beside its target; nothing is renamed before all
    //    of them are, so a disk that refuses one leaves every target as it was.
    for (qsizetype i = 0; i < files.size(); ++i) {
        TogetherFile& file = all[size_t(i)];
        struct stat existing {};
        file.existed = ::stat(file.finalName.constData(), &existing) == 0;
        if (file.existed && S_ISDIR(existing.st_mode)) fail(file.path, rt::systemErrorText(EISDIR));
        if (file.existed && ::access(file.finalName.constData(), W_OK) != 0)
            fail(file.path, rt::systemErrorText(errno));
        const int fd = openTemporaryBeside(journalFolder, file.existed ? 0600 : 0666, file.temporary);
        if (fd < 0) {
            const int why = errno;
            file.temporary.clear();
            fail(file.path, rt::systemErrorText(why));
        }
        // What the new file holds is known before it is written: a mend that completes the
        // write checks it.
        file.fresh = contentsOfBytes(files[i].second);
        QString reason = writeAndSync(fd, files[i].second);
        if (reason.isEmpty() && file.existed && ::fchmod(fd, existing.st_mode & 0777) != 0)
            reason = QStringLiteral("permissions not kept: ") + rt::systemErrorText(errno);
        reason = closeChecked(fd, reason);
        if (!reason.isEmpty()) fail(file.path, reason);
    }
    // 2. Each old file is kept aside, so that the renames can be undone, and what it holds is
    //    noted, so that a mend puts back only what was kept.
    for (TogetherFile& file : all) {
        if (!file.existed) continue;
        const QString reason = keepAside(file, journalFolder);
        if (!reason.isEmpty()) fail(file.path, QStringLiteral("the old file cannot be kept aside: ") + reason);
    }
    // 3. The journal, and every name made so far, reach the disk before the first rename. A
    //    folder that cannot be synced leaves a power cut's outcome open, as after the renames: the
    //    write goes on and ends not durable.
    const QString reason = writeJournal(journalFolder, journalText(all), journalFd);
    if (!reason.isEmpty()) fail(files.first().first, QStringLiteral("its journal cannot be written: ") + reason);
    bool durable = syncFolder(journalFolder);
    // 4. The renames, back to back, in the order given. One that fails puts back every target
    //    renamed before it (the old file, or no file where there was none); a put-back refused
    //    leaves the journal, which puts them back at the next write or start.
    const WriteHolds& holds = writeHolds();
    for (TogetherFile& file : all) {
        if (::rename(file.temporary.constData(), file.finalName.constData()) != 0) {
            const QString why = rt::systemErrorText(errno);
            bool apart = false;
            for (TogetherFile& done : all) {
                if (!done.renamed) continue;
                const bool back = done.existed ? ::rename(done.kept.constData(), done.finalName.constData()) == 0
                                               : ::unlink(done.finalName.constData()) == 0;
                if (!back) {
                    const int refused = errno;
                    qCCritical(rt::lcFiles).noquote()
                        << "cannot put back" << done.path << "- its old file stays as" << QFile::decodeName(done.kept)
                        << "-" << rt::systemErrorText(refused);
                    apart = true;
                    continue;
                }
                // Put back, the old file has its name again.
                done.kept.clear();
                done.renamed = false;
                done.temporary.clear();
            }
            syncFolder(journalFolder);
            if (!apart) fail(file.path, why);
            // Left as the journal names them, the files are put back at the next write together
            // here or at the next start.
            for (TogetherFile& left : all)
                if (!left.renamed && !left.temporary.isEmpty()) ::unlink(left.temporary.constData());
            qCCritical(rt::lcFiles).noquote()
                << "cannot write" << file.path << "-" << why << "- the files written with it are left apart until"
                << QFile::decodeName(journal) << "puts them back";
            throw FilesApart(file.path);
        }
        file.renamed = true;
        if (holds.beforeFolderSync) holds.beforeFolderSync(file.path);
    }
    // 5. Every rename on the disk, then the journal's removal: the commit.
    durable = syncFolder(journalFolder) && durable;
    if (!removeJournal(journalFolder, journalFd)) {
        const int why = errno;
        qCCritical(rt::lcFiles).noquote() << "cannot remove the journal" << QFile::decodeName(journal) << "-"
                                          << rt::systemErrorText(why) << "- the files written go back at the next"
                                          << "write or start";
        throw FilesApart(files.first().first);
    }
    ::close(std::exchange(journalFd, -1));
    durable = syncFolder(journalFolder) && durable;
    // 6. The old files go.
    for (TogetherFile& file : all)
        if (!file.kept.isEmpty()) ::unlink(file.kept.constData());
    if (!durable) {
        for (const TogetherFile& file : all)
            qCWarning(rt::lcFiles).noquote()
                << "written, but not made durable:" << file.path << "- its folder could not be synced";
        throw NotDurable(files.first().first, {true, Platform::FileStamp{}, 0});
    }
    for (const TogetherFile& file : all)
        if (holds.afterRename) holds.afterRename(file.path);
}

} // namespace platform
