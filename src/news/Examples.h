#pragma once
// The six built-in example news (film, short video, big game, mini game, program, music): the
// menu items Edit_Film … Edit_music and the examples page of Form3 fill the editor with one.
#include <QString>

class Form1;
class Form3;

namespace news {

enum class Example { Film, Video, BigGame, MiniGame, Program, Music };
inline constexpr int ExampleCount = 6;

struct ExampleNews {
    QString category;    // the entry chosen in Combo2
    QString title;       // Text1
    QString shortNews;   // Text2
    QString fullNews;    // Text3
    QString fileInfo;    // Text4
    QString links;       // Text5
    QString tags;        // Text8
};

const ExampleNews& ExampleText(Example which);

// Replaces the whole news being edited with the example (the notes are emptied); saves
// nothing and changes no other state.
void LoadExample(Form1& f, Example which);

// Opens the examples page of Form3 and waits until it is closed.
void Command34_Click(Form1& f);

// Connects the examples page's buttons (called by Form3's constructor).
void wireForm3(Form3& d);

} // namespace news
