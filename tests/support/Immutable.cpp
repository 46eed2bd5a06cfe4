/*
 * Sets the immutable attribute on one file by running chattr, but only as root, and then tries to
 * open the file for appending to prove the attribute holds. Any failure leaves a reason, which
 * makes holds() false. The destructor clears the attribute only when chattr +i succeeded.
 */
#include "support/Immutable.h"

#include "support/Waits.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace testing_support {

namespace {

// chattr's own words on failure go to the test's log.
bool chattr(const QString& flag, const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("chattr"), {flag, path});
    // Success needs chattr to finish within OutsideWaitMs and exit normally with code 0; a timeout
    // counts as failure.
    return p.waitForFinished(OutsideWaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

Immutable::Immutable(const QString& path) : path_(path)
{
    if (::geteuid() != 0) {
        reason_ = QStringLiteral("only root can make one file unwritable while its folder stays writable (chattr +i)");
        return;
    }
    set_ = chattr(QStringLiteral("+i"), path_);
    QFile probe(path_);
    // An append open that still succeeds means the file system ignored the attribute, even if
    // chattr reported success.
    if (!set_ || probe.open(QIODevice::WriteOnly | QIODevice::Append))
        reason_ = QStringLiteral("the file system here keeps no immutable files (chattr +i ") + path_ +
                  QStringLiteral(" did not hold)");
}

Immutable::~Immutable()
{
    if (set_) chattr(QStringLiteral("-i"), path_);
}

} // namespace testing_support
