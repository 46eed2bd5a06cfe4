/*
 * Sets up a main window on the rig folder's platform with a hand-filled site table, and runs a
 * post builder on one row the way the site selection would. crlf and marked turn patterns into
 * real text and mark positions. addSite appends a row to every parallel list and setDraft fills
 * the news fields. build indexes the draft lines, selects the row, empties the post and ListK,
 * then calls the builder.
 */
#include "PostRig.h"

#include "post/core/PostCore.h"

namespace vardel_test {

QString crlf(const QString& pattern)
{
    QString s = pattern;
    // "<SEP>" is replaced before the line breaks, so its 36 dashes match sSeparator; a pattern
    // must use bare \n, since any \r\n would become \r\r\n.
    s.replace(QStringLiteral("<SEP>"), QString(36, u'-'));
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s;
}

Marked marked(const QString& pattern)
{
    const QString s = crlf(pattern);
    Marked m;
    for (const QChar c : s) {
        // Positions count the text after crlf: "¦T¦" gives marks 0 and 1, and "a\n«" gives 5,
        // because "a\r\n" is 3 long and « adds 2.
        if (c == u'¦') m.marks << QString::number(m.text.size());
        else if (c == u'«') m.marks << QString::number(m.text.size() + 2);
        else m.text += c;
    }
    return m;
}

PostRig::PostRig() : form_(std::make_unique<Form1>(folder_.platform()))
{
    Form1& w = *form_;
    w.sAdress = folder_.path() + u'/';
    for (int i = 1; i <= 14; ++i)
        if (!w.ListBAZA.exists(i)) w.ListBAZA.load(i);
    w.sSeparator = QString(36, u'-');
    // The site table is filled directly, as the site base does; selecting a row here must not
    // start the site base's own selection.
    w.List1.Click = nullptr;
}

int PostRig::addSite(const Site& site)
{
    Form1& w = *form_;
    w.List1.addItem(site.name);
    const QString columns[] = {site.name, site.view, site.heading, site.picture, site.mainHost};
    for (int c = 1; c <= 5; ++c) w.ListBAZA[c].addItem(columns[c - 1]);
    for (int c = 6; c <= 9; ++c) w.ListBAZA[c].addItem(QString());
    w.ListBAZA[10].addItem(site.refused);
    w.ListBIG.addItem(site.style);
    w.ListCOMMENT.addItem(QString());
    return w.List1.listCount() - 1;
}

void PostRig::setDraft(const Draft& d)
{
    Form1& w = *form_;
    w.Text1.setText(crlf(d.title));
    w.Text8.setText(crlf(d.tags));
    if (d.category.isEmpty()) {
        w.Combo2.setListIndex(-1);
    } else {
        if (!w.Combo2.items().contains(d.category)) w.Combo2.addItem(d.category);
        w.Combo2.setText(d.category);
    }
    w.Text2.setText(crlf(d.shortNews));
    w.Text3.setText(crlf(d.fullNews));
    w.Text4.setText(crlf(d.info));
    w.Text5.setText(crlf(d.links));
    w.Text9.setText(crlf(d.notes));
}

void PostRig::build(int row, const std::function<void(Form1&)>& builder)
{
    Form1& w = *form_;
    post::IndexDraftLines(w);
    w.List1.setListIndex(row);
    w.Text7.setText(QString());
    w.CurrentSiteIndex = w.List1.listIndex();
    w.ListK.clear();
    builder(w);
}

} // namespace vardel_test
