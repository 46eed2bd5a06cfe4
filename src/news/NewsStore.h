#pragma once
// The store of numbered news files.
class Form1;

namespace news {

// Saves the news being edited to its numbered file when a news is current.
void ComSaveNews(Form1& f);

} // namespace news
