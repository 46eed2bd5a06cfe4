#pragma once
// The constructor panel Frame25 of the view "ВИД КОНСТРУКТОР", built once by the start-up in
// three stretches. The panel's rows (Label(1) … Label(44), Combo(1) … Combo(34)) are not made
// yet: each stretch does nothing for now.
class Form1;

namespace post {

// Creates, places and captions the rows of the panel (after the programs panel).
void BuildConstructorRows(Form1& f);
// Fills every option list with its items and its default choice (after the first mode).
void FillConstructorOptions(Form1& f);
// Records the top of every row label in the hidden list List and shows the labels (after the
// site-settings lists are filled).
void RecordConstructorRowTops(Form1& f);

} // namespace post
