#pragma once
// The constructor view "ВИД КОНСТРУКТОР" (the click of the hidden button ComVIDk), its link
// items (ComLINKvid) and the template preview of the site-settings panel (the click of
// Command23).
//
// ComVIDk lays the news being edited out by the 35 option lists Combo(0) … Combo(34), read
// at the moment they are needed: the sections "НАЗВАНИЕ:", "ТЕГИ:" (with tags), "КРАТКАЯ
// НОВОСТЬ:", "ПОЛНАЯ НОВОСТЬ:" (with the download block unless the heading option asks for a
// section of its own), "ССЫЛКИ:" (then; HotKeys5 enabled) and "ЗАМЕТКИ:" (with notes), and
// records the section marks in ListHK. It writes no description. A run-time error ends the
// build with "Произошла ошибка № 22"; what was written stays.
#include <QString>

class Form1;

namespace post {

void ComVIDk(Form1& f);
// Formats the link item of the current link (sLink, sFOHost, sFOName, vPartNum, vLinkState)
// into ListS: a new item for the first and every further link of a run; for the run's second
// link (vPartNum still 1), the run's first item (at vLastLinkItem) rewritten with number 1.
void ComLINKvid(Form1& f);
// The template preview (Preview.h).
void Command23(Form1& f);

// The opening and closing tag of an alignment option's item (0 … 6).
struct TagPair {
    QString on, off;
};
TagPair AlignmentPair(int item);

} // namespace post
