#pragma once
// Steps that the placeholder templates and the views 5 to 8 share beyond the classic skeleton.
#include "app/Form1.h"
#include "post/core/Skeleton.h"
#include "runtime/Runtime.h"

namespace post::vardel {

inline const QString CrLf3 = rt::CrLf + rt::CrLf + rt::CrLf;

// Item 0 of ListK: the first picture collected; nothing when there is none.
inline QString FirstPicture(const Form1& f)
{
    return f.ListK.listCount() > 0 ? f.ListK.list(0) : QString();
}

// The "ЗАМЕТКИ:" section when there are notes, followed by three CR LF.
inline void WriteNotesSectionWithBreaks(Form1& f)
{
    if (f.Text9.text().isEmpty()) return;
    WriteNotesSection(f);
    Append(f, CrLf3);
}

} // namespace post::vardel
