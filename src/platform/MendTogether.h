#pragma once
// The mend of a write together that did not end (internal to platform/): what the write itself
// calls before it writes, so that it never writes over files an earlier write left apart. The
// start calls mendFilesTogether (platform/FilesTogether.h), which is this one by a file name.
#include "platform/FilesTogether.h"

#include <QByteArray>
#include <QStringList>

namespace platform::together {

// Mends what a write together left in folder (mendFilesTogether); the write mends first too.
Mended mendTogether(const QByteArray& folder, const QStringList& targets);

} // namespace platform::together
