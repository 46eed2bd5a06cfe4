/*
 * Test doubles that pass file work through to the real Platform but raise rt::ErrPathAccess first
 * for any path in failingReads or failingWrites, count file listings, and answer the user's
 * dialogs from queues while recording each one. msgBox takes the front of answers, or, when that
 * queue is empty, a default picked from the box's button bits; duringBox then runs with the
 * recorded box before the answer returns. FakeHttp keeps a stack of cancelled flags for the
 * fetches under way, so a fetch started from another's during hook cancels the outer ones, which
 * then return an empty page. The constructor and destructor register and unregister the modal
 * script with forms.
 */
#include "fake/FakePlatform.h"

#include "runtime/Runtime.h"

#include <stdexcept>

namespace platform {

// Modal forms shown without a host take their actions from modalScript_ from here on; the
// destructor sets the registration back to nullptr so forms is not left holding a destroyed
// script.
FakePlatform::FakePlatform() { forms::setModalScript(*this, &modalScript_); }

FakePlatform::~FakePlatform() { forms::setModalScript(*this, nullptr); }

QStringList FakePlatform::listFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    // Counted before the real listing, so a test can check how many listings one step made;
    // listStampedFiles counts into the same total.
    ++listings;
    return Platform::listFiles(folder, mask, cs);
}

Platform::StampedNames FakePlatform::listStampedFiles(const QString& folder, const QString& mask,
                                                      Qt::CaseSensitivity cs)
{
    ++listings;
    return Platform::listStampedFiles(folder, mask, cs);
}

QString FakePlatform::readText(const QString& path)
{
    // The failure sets are looked up with the path exactly as given, so the same file reached by a
    // differently spelled path reads normally.
    if (failingReads.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::readText(path);
}

QString FakePlatform::readTextHead(const QString& path, qint64 maxBytes)
{
    if (failingReads.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::readTextHead(path, maxBytes);
}

void FakePlatform::writeRaw(const QString& path, const QString& text)
{
    if (failingWrites.contains(path)) rt::raise(rt::ErrPathAccess, path);
    Platform::writeRaw(path, text);
}

void FakePlatform::writeTextsTogether(const QVector<QPair<QString, QString>>& files, const QStringList& targets)
{
    // Every file is checked before the real write starts, so a failing path leaves none of the
    // files written; the first failing one in order is named in the error.
    for (const auto& file : files)
        if (failingWrites.contains(file.first)) rt::raise(rt::ErrPathAccess, file.first);
    Platform::writeTextsTogether(files, targets);
}

QString FakePlatform::readTextDigested(const QString& path, quint64& digest)
{
    if (failingReads.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::readTextDigested(path, digest);
}

quint64 FakePlatform::fileDigest(const QString& path)
{
    if (failingReads.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::fileDigest(path);
}

Platform::Replacement FakePlatform::replaceText(const QString& path, const QString& text,
                                                const std::optional<FileStamp>& expected,
                                                std::optional<quint64> expectedBytes)
{
    if (failingWrites.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::replaceText(path, text, expected, expectedBytes);
}

bool FakePlatform::writeNewRaw(const QString& path, const QString& text, FileStamp* made)
{
    if (failingWrites.contains(path)) rt::raise(rt::ErrPathAccess, path);
    return Platform::writeNewRaw(path, text, made);
}

int FakePlatform::msgBox(const QString& text, int style, const QString& title)
{
    int answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else {
        // Without a scripted answer the box takes its first button: the low three bits pick the
        // button set, so an OK/Cancel box answers vbOK and a Retry/Cancel box answers vbRetry; any
        // set not listed, such as Yes/No, answers vbYes.
        switch (style & 7) {
        case rt::vbOKOnly: case rt::vbOKCancel: answer = rt::vbOK; break;
        case rt::vbAbortRetryIgnore: answer = rt::vbAbort; break;
        case rt::vbRetryCancel: answer = rt::vbRetry; break;
        default: answer = rt::vbYes; break;
        }
    }
    // The box is recorded with its answer before duringBox runs, so the hook and lastBox both see
    // it.
    boxes.append({text, style, title, answer});
    if (duringBox) {
        // A copy, because the hook may show further boxes, and appending to boxes can move the
        // element a reference would point at.
        const RecordedBox shown = boxes.last();
        duringBox(shown);
    }
    return answer;
}

void FakePlatform::notice(const QString& text, int style, const QString& title)
{
    // Notices are recorded with answer 0 and never take from answers.
    notices.append({text, style, title, 0});
}

QString FakePlatform::inputBox(const QString& prompt, const QString& /*title*/, const QString& initial)
{
    inputPrompts.append(prompt);
    // With no scripted answer the prompt returns its initial text, as if the user accepted it
    // unchanged.
    if (inputAnswers.empty()) return initial;
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

bool FakePlatform::openPage(const QString& target, std::function<void()> failedLater)
{
    opened.append(target);
    // Every target is recorded first; FailsLater keeps the callback for the test to run only when
    // a callback was given.
    if (opening == Opening::FailsAtOnce) return false;
    if (opening == Opening::FailsLater && failedLater) failingLater.push_back(std::move(failedLater));
    return true;
}

bool FakePlatform::startProgram(const QString& program, const QStringList& arguments)
{
    started.append({program, arguments});
    return startSucceeds;
}

const RecordedBox& FakePlatform::lastBox() const
{
    if (boxes.isEmpty()) throw std::logic_error("no message box was shown");
    return boxes.back();
}

QString FakeHttp::openUrl(const QString& url, Wait wait)
{
    // As the real client: a fetch started while another waits cancels the earlier one.
    for (bool* earlier : outstanding_) *earlier = true;
    requests.append(url);
    waits.append(wait);
    bool cancelled = false;
    // The flag lives in this call and is popped before it returns, so a nested openUrl run from
    // during can set it without outliving it.
    outstanding_.push_back(&cancelled);
    if (during) during(url);
    outstanding_.pop_back();
    // A cancelled fetch answers an empty string; so does a url with no entry in pages.
    return cancelled ? QString() : pages.value(url);
}

bool FakeHttp::stillExecuting() const
{
    // True while any fetch under way is not yet cancelled; with none under way, false.
    for (const bool* c : outstanding_)
        if (!*c) return true;
    return false;
}

void FakeHttp::cancel()
{
    // cancels counts only calls that had something to cancel.
    if (!stillExecuting()) return;
    for (bool* c : outstanding_) *c = true;
    ++cancels;
}

} // namespace platform
