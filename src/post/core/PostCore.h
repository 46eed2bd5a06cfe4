#pragma once
// The commands every post builder shares. Each works on the main window's controls and
// window-level values; none takes arguments or returns a result.
//
//  IndexDraftLines       rebuilds the line indexes List22/List33/List44/List55 of the long
//                        fields Text2/Text3/Text4/Text5 and empties ListK and ListS. Run it
//                        whenever the news being edited has changed, before a builder runs.
//  TrimPostEnd           cuts up to three blanks and three CR LF off the end of Text7.
//  ExpandForbiddenHosts  the current site's refused file hosts that occur in Text5 into
//                        ListBAZA(11); selects the site's refused hosts in ListNoFO. Shows
//                        "Произошла ошибка № 36" on a run-time error and returns normally.
//  ComFOvid              names the file host of the current link: reads sFOHost and sLink,
//                        leaves the display name in sFOName and the normalised sFOHost and
//                        sLink; makes CurrentSiteIndex follow List1's selection.
//  ComVIDEO              splits Text4 into sInfoMain, sInfoRest and sInfoSize.
//  ForgetPost            empties the post of a news that is no longer the current one: Text7,
//                        sLastPost, the line indexes and the builders' copies of the news'
//                        parts (the next build lays out the current news afresh, indexes
//                        first).
//  Command17             writes Text7 to DateKP/News.txt, opens it in the text editor and
//                        minimises the window. Shows "Произошла ошибка № 10" on failure.
class Form1;

namespace post {

void IndexDraftLines(Form1& f);
void TrimPostEnd(Form1& f);
void ExpandForbiddenHosts(Form1& f);
void ComFOvid(Form1& f);
void ComVIDEO(Form1& f);
void ForgetPost(Form1& f);
void Command17(Form1& f);

// Hides the post subsystem's hidden controls and connects the clicks of its hidden buttons
// (ComVID1 … ComVID4, ComFOvid, ComVIDEO, Command17) to their procedures.
void wire(Form1& f);

} // namespace post
