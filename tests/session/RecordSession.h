#pragma once
// The session tests of the site record start from a move of a site killed between the renames
// of its write, in the program folder they start the real program from.
#include "SessionTestSupport.h"

#include "durable/RecordDriver.h"
#include "durable/SiteRecordChecks.h"

#include <QByteArray>
#include <QList>

namespace session_test {

// Writes a site record of three sites (c3.ru in ЧС) in install, then moves a site with the
// program killed between the renames of that write: the record as it was before the move, or
// none where no kill fell between the renames.
inline QList<QByteArray> recordWithAMoveKilled(Install& install)
{
    durable_test::writeSiteRecord(install.pf,
                                  {QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru")},
                                  QStringLiteral("c3.ru"));
    const QList<QByteArray> before = durable_test::recordBytes(install.folder());
    if (durable_test::killBetweenRenames(install.folder(), "move") <= 0) return {};
    return before;
}

} // namespace session_test
