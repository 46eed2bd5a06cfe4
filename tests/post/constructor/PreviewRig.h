#pragma once
// The constructor panel with the site-settings lists filled as the start-up fills them, the
// site-settings mode on and the preview's mock block in place; helpers that read the block.
#include "ConstructorRig.h"

#include "post/constructor/Preview.h"
#include "post/core/ViewTables.h"

namespace constructor_test {


class PreviewRig : public ConstructorRig {
public:
    PreviewRig()
    {
        Form1& w = f();
        for (const QString& v : post::SettingsViewNames()) w.Combo4.addItem(v);
        for (const QString& v : post::PictureModeItems()) w.Combo5.addItem(v);
        for (const QString& v : post::DownloadHeadingItems()) w.Combo6.addItem(v);
        for (const QString& v : post::OptionItems(19)) w.Combo7.addItem(v);
        w.Check20.Click = nullptr;
        w.Check20.setValue(1);
    }

    // Chooses the view (its click applies the presets and draws the preview).
    void view(const QString& name) { f().Combo4.setText(name); }
    void draw() { post::Command23(f()); }

    QStringList description() { return f().Label1.caption().split(CRLF); }
    QStringList tops()
    {
        Form1& w = f();
        QStringList t;
        for (forms::Label* l : {&w.Label6, &w.Label7, &w.Label8, &w.Label9, &w.Label10})
            t << (l->visible() ? QString::number(l->top()) : QStringLiteral("-"));
        return t;
    }
    QStringList captions()
    {
        Form1& w = f();
        return {w.Label6.caption(), w.Label7.caption(), w.Label8.caption(), w.Label9.caption(),
                w.Label10.caption()};
    }
    std::vector<int> alignments()
    {
        Form1& w = f();
        return {w.Label6.alignment, w.Label7.alignment, w.Label8.alignment, w.Label9.alignment,
                w.Label10.alignment};
    }
    QString pictureFile() { return f().Image2.picture() ? f().Image2.picture()->file : QString(); }
};

inline const std::vector<int> CENTRED(5, 2);
inline const std::vector<int> LEFT(5, 0);

} // namespace constructor_test
