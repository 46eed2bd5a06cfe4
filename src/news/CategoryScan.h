#pragma once
// The category job of the progress window Form6: it reads the category (field 3) of every
// news file of MyNews, one file per tick of Form6.Timer3, then writes MyNews/NewsCategory.kph
// and closes the window. Start it by pressing Form6.ComGenCategory, then show Form6 modal.
class Form6;

namespace news {

// Lays the window out for the job and starts its timer.
void ComGenCategory_Click(Form6& d);
// One tick: one listed file; after the last one the file is written and the window unloaded.
void Timer3_Timer(Form6& d);
// Writes Form6.List2, one category per line, to the category file.
void WriteScannedCategories(Form6& d);

// Connects the job's button and timer.
void wireForm6(Form6& d);

} // namespace news
