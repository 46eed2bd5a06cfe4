#pragma once
// A main window with a small site table and a news being edited, built the way the site
// selection builds a post: line indexes first, then Text7 and ListK emptied, the current row
// set, and the builder run.
//
// Expected posts are written as patterns: "<SEP>" stands for the separator line, "\n" for a
// CR LF and "¦" for a section mark at that place; "«" for a mark two characters further on
// (a start mark whose line break the end of the section took back).
#include "app/Form1.h"
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace vardel_test {

struct Site {
    QString name;
    QString view;
    QString heading = QStringLiteral("1");    // DownloadHeading
    QString picture = QStringLiteral("0");    // PictureMode
    QString mainHost = QStringLiteral("0");   // MainHostFlag
    QString refused = QStringLiteral("-");    // ForbiddenHosts
    QString style = QStringLiteral("0");      // HostNameStyle (ViewSettings)
};

struct Draft {
    QString title, tags, category, shortNews, fullNews, info, links, notes;
};

struct Marked {
    QString text;
    QStringList marks;
};

// "<SEP>" → 36 dashes, "\n" → CR LF, "¦" → a mark here, "«" → a mark two characters on.
Marked marked(const QString& pattern);
QString crlf(const QString& pattern);
inline std::string str(const QString& s) { return s.toStdString(); }
// The section marks of the post, joined by ",".
inline std::string marks(const Form1& f) { return str(f.ListHK.items().join(u',')); }

class PostRig {
public:
    PostRig();
    Form1& f() { return *form_; }
    platform::FakePlatform& platform() { return folder_.platform(); }

    // A row of the site table; returns its index.
    int addSite(const Site& site);
    void setDraft(const Draft& d);
    // Selects the row and runs the builder as the site selection does.
    void build(int row, const std::function<void(Form1&)>& builder);

private:
    testing_support::ProgramFolder folder_;
    std::unique_ptr<Form1> form_;
};

} // namespace vardel_test
