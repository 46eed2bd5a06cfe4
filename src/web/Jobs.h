#pragma once
// The progress window's own handlers: Cancel/Back, the result list, the test panel; and the
// two web jobs that run in it (add-news path detection, link check).
#include <QString>

class Form1;
class Form6;

namespace web {

// ---- The window ----------------------------------------------------------------------------
// A job's layout: the window 5580 wide, the progress bar at barTop, the Cancel face at left
// 2050, buttonTop, the status and delay texts empty.
void LayOutJob(Form6& d, int height, int barTop, int buttonTop);
// Cancel / Back: ends the running job, closes the window and cancels the outstanding fetch.
void Form6_Command2(Form6& d);
// The result list: the bare link of an item goes to the tooltip; a double click opens it.
void Form6_List1_Click(Form6& d);
void Form6_List1_DblClick(Form6& d);
// The test panel: "GO" fetches Text3 into Text1; "ПОИСК" finds the next Text2 in Text1.
void Form6_Command3(Form6& d);
void Form6_Command4(Form6& d);

// ---- Add-news path detection -------------------------------------------------------------
// The title element of a page, from one character before the first "title" to one character
// after the first "/title"; "" when there is no "/title".
QString TitleWindow(const QString& page);
// True when the title window reads like an add-news page.
bool IsAddNewsTitle(const QString& titleWindow);
void ComVardel(Form6& d);
void Timer1_Timer(Form6& d);

// ---- Link check ----------------------------------------------------------------------------
// The code of the first dead-file test that holds for a link and its page, "" for none.
QString DeadFileCode(const QString& link, const QString& page);
// The status text after count of n links.
QString LinkStatusText(const Form6& d, int count, int n);
void Command6(Form1& f);
void ComAddLink(Form6& d);
void Timer2_Timer(Form6& d);
void Timer4_Timer(Form6& d);
void CheckLink(Form6& d);

void wireForm6(Form6& d);

} // namespace web
