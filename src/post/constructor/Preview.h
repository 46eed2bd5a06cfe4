#pragma once
// The template preview of the site-settings mode (the click of the hidden button Command23,
// declared in Constructor.h): the description of the chosen view in Label1 and a mock download
// block in Frame16 (Label6 heading, Label7/Label9 group captions, Label8/Label10 links, Image2
// heading picture) imitating how a site shows that view's heading and two links.
//
// Every run first resets the block and applies the rules among the constructor options that
// one option makes meaningless (item 0 selected, list disabled); the constructor view is then
// described option by option, every other view from its fixed look, locking the site settings
// Combo5 … Combo7 it has no use for. A run-time error ends the run with "Произошла ошибка № 12".
#include <QString>

class Form1;

namespace post {

// The look of text inside a quote, the mock labels' background after the reset.
inline constexpr long long QuoteColour = 0xC0E0FF;
// The plain background of Frame16 and Frame25.
inline constexpr long long PlainBackColour = 0xEFEFEF;

// Sample download links of the mock block's two file hosts (the first two example hosts of the
// host-name style list, HostStyleExampleHosts).
inline const QString SampleUrlA = QStringLiteral("http://fayloteka.com/files/7f3a9c21/");
inline const QString SampleUrlB = QStringLiteral("http://gruzovik.cc/download/b4e18d05");

// Places the mock block's controls in Frame16 and gives them their design look.
void PlacePreviewBlock(Form1& f);

// Shows or hides the constructor panel Frame25. The panel lies over the site settings it
// stands in for (picture placement, heading, host names and notes, which it repeats in its
// own lists and Text11): while it is up those take no input, once it is gone they do again.
void ShowConstructorPanel(Form1& f, bool shown);

} // namespace post
