#pragma once
// A main window with a hand-filled site table and a news being edited, for the tests of the
// post builders. A build runs the way the site selection runs it: refused hosts expanded for
// the previous row, Text7 emptied, the row selected and made current, ListK emptied, then the
// builder; the line indexes are rebuilt whenever the draft is set.
//
// Expected posts are written as lists of lines (joined with CR LF); a "¦" in a line stands for
// a section mark at that place and is not part of the text.
#include "app/Form1.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

namespace post_test {

inline const QString SEP(36, u'-');
inline const QString CRLF = QStringLiteral("\r\n");

struct Site {
    QString name = QStringLiteral("site.test");
    QString view = QStringLiteral("ВИД1 (Стандарт)");
    QString heading = QStringLiteral("0");    // DownloadHeading
    QString picture = QStringLiteral("0");    // PictureMode
    QString mainHost = QStringLiteral("0");   // MainHostFlag
    QString refused = QStringLiteral("-");    // ForbiddenHosts
    QString style = QStringLiteral(" 1");     // HostNameStyle (ViewSettings)
};

struct Draft {
    QString title;
    QString tags;
    QString category = QStringLiteral("Игры");
    QStringList shortNews, fullNews, info, links;
    QString notes;
};

struct Marked {
    QString text;
    QStringList marks;
};

// The lines joined with CR LF; every "¦" becomes a mark at its place.
inline Marked marked(const QStringList& lines)
{
    Marked m;
    const QString joined = lines.join(CRLF);
    for (QChar c : joined) {
        if (c == u'¦') m.marks << QString::number(m.text.size());
        else m.text += c;
    }
    return m;
}

class BuildRig {
public:
    BuildRig() : form_(std::make_unique<Form1>(folder_.platform()))
    {
        Form1& w = *form_;
        w.sAdress = folder_.path() + u'/';
        w.sSeparator = SEP;
        // The site selection is run by hand here.
        w.List1.Click = nullptr;
        for (int i = 1; i <= 14; ++i)
            if (!w.ListBAZA.exists(i)) w.ListBAZA.load(i);
        if (w.Combo2.listCount() == 0)
            for (const char16_t* c : {u"", u"Игры", u"Видео", u"Программы", u"Музыка", u"Другое"})
                w.Combo2.addItem(QString::fromUtf16(c));
    }

    Form1& f() { return *form_; }
    testing_support::ProgramFolder& folder() { return folder_; }
    platform::FakePlatform& platform() { return folder_.platform(); }

    // Appends a row to the site table as the site base holds it; returns its index.
    int addSite(const Site& s)
    {
        Form1& w = *form_;
        w.List1.addItem(s.name);
        const QString columns[15] = {{}, QStringLiteral("0"), s.view, s.heading, s.picture, s.mainHost,
                                     {}, {}, {}, {}, s.refused, {}, {}, {}, {}};
        for (int i = 1; i <= 14; ++i)
            if (i != 11) w.ListBAZA[i].addItem(columns[i]);
        w.ListBIG.addItem(s.style);
        w.ListCOMMENT.addItem(QString());
        return w.List1.listCount() - 1;
    }

    // Fills the editor fields and rebuilds the line indexes.
    void setDraft(const Draft& d)
    {
        Form1& w = *form_;
        w.Text1.setText(d.title);
        w.Text8.setText(d.tags);
        w.Combo2.setText(d.category);
        w.Text2.setText(d.shortNews.join(CRLF));
        w.Text3.setText(d.fullNews.join(CRLF));
        w.Text4.setText(d.info.join(CRLF));
        w.Text5.setText(d.links.join(CRLF));
        w.Text9.setText(d.notes);
        post::IndexDraftLines(w);
    }

    // Selects the row and runs the builder as the site selection does.
    void build(int row, const std::function<void(Form1&)>& builder)
    {
        Form1& w = *form_;
        post::ExpandForbiddenHosts(w);
        w.Text7.setText(QString());
        w.List1.setListIndex(row);
        w.CurrentSiteIndex = w.List1.listIndex();
        w.ListK.clear();
        builder(w);
    }

    Marked result() const { return {form_->Text7.text(), form_->ListHK.items()}; }

private:
    testing_support::ProgramFolder folder_;
    std::unique_ptr<Form1> form_;
};

// Readable failure output for texts holding CR LF.
inline QString visible(const QString& text)
{
    QString v = text;
    v.replace(CRLF, QStringLiteral("⏎\n"));
    return v;
}

} // namespace post_test

