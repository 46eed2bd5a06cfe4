#pragma once
// The main window's design (places, containers and pictures of its controls) and the three
// blocks of its run-time set-up, which the start-up runs once each.
#include "forms/Controls.h"

#include <QStringList>
#include <initializer_list>

class Form1;

namespace app {

// The 25 add-news paths of Combo1; a site's path index points into them.
extern const QStringList NewsPagePaths;
// The categories of Combo2, the empty item first.
extern const QStringList NewsCategories;

// Puts the controls into a frame (or picture box) of the same window.
void PutInside(forms::Control& container, std::initializer_list<forms::Control*> controls);

// The window as designed: size, containers, places and the twins' faces.
void DesignMainWindow(Form1& f);

// Block A: the eight picture-button bars completed (elements, faces, places, tool tips), the
// page frames without borders on their places, Combo1 filled with the add-news paths.
void BuildPictureBars(Form1& f);
// Block B: Combo2, Combo5, Combo6 and Combo7 filled.
void FillEditorAndSiteLists(Form1& f);
// Block C: the editor fields emptied; the page frames, site lists and editor boxes stacked on
// their shared places.
void ClearEditorAndStackPages(Form1& f);

} // namespace app
