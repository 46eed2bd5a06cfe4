#pragma once
// The classic views, each the click of a hidden command button of the main window. The site
// selection runs the one named by the current row's view name, after it has set
// CurrentSiteIndex and emptied Text7 and ListK; the line indexes must be current
// (post::IndexDraftLines). Each writes the post into Text7, its section marks into ListHK and
// its description into Label1. No error handling of their own: a run-time error
// (rt::RuntimeError) ends the build where it happens and reaches the caller.
//
//  ComVID1  "ВИД1 (…)": closed links "[url=link]Host[/url]", parts numbered, hosts listed.
//  ComVID2  "ВИД2 (…)": a bold host line over each run of open links "[url]link[/url]".
//  ComVID3  "ВИД3 (…)": closed links "[url=link]Скачать с Host[/url]", parts numbered.
//  ComVID4  "ВИД4 (…)": open links only.
class Form1;

namespace post {

void ComVID1(Form1& f);
void ComVID2(Form1& f);
void ComVID3(Form1& f);
void ComVID4(Form1& f);

} // namespace post
