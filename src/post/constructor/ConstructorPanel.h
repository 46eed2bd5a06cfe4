#pragma once
// The constructor panel Frame25 of the view "ВИД КОНСТРУКТОР": 35 option lists Combo(0) …
// Combo(34) with their captions Label(8) … Label(44), group headings Label(1) … Label(7),
// sub-headings Label(36) and Label(38), the hidden list List of the labels' unscrolled tops and
// the scroll bar VScroll1. The start-up builds it in three stretches.
//
// An option's value is the number of its selected item. The presets (Combo4's click) copy the
// look of a classic view into options 0 … 27 and reset options 28 … 34.
#include <QString>
#include <QStringList>

class Form1;

namespace post {

inline constexpr int OptionCount = 35;

// The items of option i (0 … 34), in list order.
const QStringList& OptionItems(int option);
// The caption of option i, dot leaders included.
QString OptionCaption(int option);
// The item option i starts with.
int OptionDefault(int option);
// The unscrolled top of option i's list.
int OptionListTop(int option);
// The label that captions option i: Label(8 + i) for 0 … 27, Label(37) for 28, Label(10 + i)
// for 29 … 34 (Label(39) … Label(44)).
int OptionLabel(int option);

// Creates, places and captions the rows of the panel and connects the panel's handlers (the
// option lists, the site-settings lists Combo4 … Combo7 and the scroll bar).
void BuildConstructorRows(Form1& f);
// Fills every option list with its items and selects its default.
void FillConstructorOptions(Form1& f);
// Records the top of every label in List and shows the labels.
void RecordConstructorRowTops(Form1& f);

// The handlers of the panel.
void Combo_Click(Form1& f, int option);
void SiteSettingList_Click(Form1& f, int list);   // Combo5, Combo6, Combo7
void VScroll1_Change(Form1& f);

// The eight presets a change of the view selector copies into options 0 … 27 ("-" takes the
// first), and the values (item texts) of options 0 … 27 for one of them.
const QStringList& PresetNames();
QStringList PresetValues(const QString& viewName);
// The defaults of options 28 … 34 that every change of the view selector brings back.
QStringList PictureOptionDefaults();
// The click of the view selector Combo4: resets options 28 … 34, applies the preset of the
// chosen view, if any, and redraws the preview.
void Combo4_Click(Form1& f);

} // namespace post
