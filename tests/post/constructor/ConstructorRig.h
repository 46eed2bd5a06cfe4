#pragma once
// A main window with the constructor panel built as the start-up builds it, a hand-filled
// site table and a news being edited. Expected posts are lists of pieces appended in order;
// the piece "{M}" stands for a section mark at that place, "{M+1}" and "{M+2}" for a mark one
// or two characters further on.
#include "post/constructor/Constructor.h"
#include "post/constructor/ConstructorPanel.h"
#include "post/core/BuildRig.h"

#include <gtest/gtest.h>

namespace constructor_test {

using namespace post_test;

inline const QString KONSTRUKTOR = QStringLiteral("ВИД КОНСТРУКТОР");

struct Expected {
    QString text;
    QStringList marks;
};

inline Expected pieces(const QStringList& parts)
{
    Expected e;
    for (const QString& p : parts) {
        if (p == QStringLiteral("{M}")) e.marks << QString::number(e.text.size());
        else if (p == QStringLiteral("{M+1}")) e.marks << QString::number(e.text.size() + 1);
        else if (p == QStringLiteral("{M+2}")) e.marks << QString::number(e.text.size() + 2);
        else e.text += p;
    }
    return e;
}

inline QString header(const QString& label) { return SEP + CRLF + label + CRLF + SEP + CRLF; }

class ConstructorRig : public BuildRig {
public:
    ConstructorRig()
    {
        Form1& w = f();
        post::BuildConstructorRows(w);
        post::FillConstructorOptions(w);
        post::RecordConstructorRowTops(w);
        w.sComboLive = QStringLiteral("NO");
        Site s;
        s.name = QStringLiteral("konstruktor.ru");
        s.view = KONSTRUKTOR;
        row_ = addSite(s);
    }

    // Selects option items by text: {option, text} pairs.
    void set(std::initializer_list<std::pair<int, const char*>> values)
    {
        for (const auto& [option, text] : values) f().Combo[option].setText(QString::fromUtf8(text));
    }

    void build() { BuildRig::build(row_, post::ComVIDk); }

private:
    int row_ = 0;
};

} // namespace constructor_test
