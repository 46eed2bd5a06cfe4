#include "sitebase/Form5.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"
#include "ui/DialogButtons.h"

namespace {

const QString AddingSuffix = QStringLiteral(" - Добавление сайтов");
const QString HostListSuffix = QStringLiteral(" - Редактирование списка ФО");

QString addingHint()
{
    return QStringLiteral("- Каждый сайт добавлять с новой строчки!") + rt::CrLf +
           QStringLiteral("- За один раз добавлять не более 300 сайтов!");
}

QString hostListHint()
{
    return QStringLiteral("- Ссылку на каждый файлообменник добавлять с новой строчки!") + rt::CrLf +
           QStringLiteral("- Убедитесь в правильности написания ссылки!");
}

// A typed line as a host name: trimmed, without one leading "http://www.", "https://www.",
// "www.", "http://" or "https://" and without a closing "/".
QString normalisedLine(const QString& line)
{
    QString name = sitebase::withoutSitePrefix(line.trimmed());
    if (name.endsWith(u'/')) name.chop(1);
    return name;
}

// Command26 enabled again as it was when the dialog opened.
void restoreCommand26(Form5& d)
{
    sitebase::setSiteTool(d.main, 4, d.main.sCommand26 == QStringLiteral("True"));
}

void storeCommand26(Form1& f)
{
    f.sCommand26 = f.Command26.enabled() ? QStringLiteral("True") : QStringLiteral("False");
    sitebase::setSiteTool(f, 4, false);
}

void Form5_Load(Form5& d)
{
    d.move(d.left(), d.top(), 5595, 6960);
    d.Label2.setCaption(addingHint());
    d.Pict5Com[0].move(120, 5850);
    forms::PictureBox& ok = d.Pict5Com.load(1);
    ok.move(3950, 5850);
    ok.setPicture(d.Command2.picture());
    ok.setVisible(true);
}

void Command1_Click(Form5& d)
{
    try {
        restoreCommand26(d);
        d.unload();
    } catch (const rt::RuntimeError&) {
        sitebase::showNumberedError(d.main, QStringLiteral("34"));
    }
}

void setDialogEnabled(Form5& d, bool on)
{
    d.Text1.setEnabled(on);
    d.Pict5Com.forEach([on](int, forms::PictureBox& b) { b.setEnabled(on); });
    d.Command1.setEnabled(on);
    d.Command2.setEnabled(on);
}

void Command2_Click(Form5& d)
{
    Form1& f = d.main;
    if (d.Text1.text().isEmpty()) return;
    const bool adding = d.caption() == f.caption() + AddingSuffix;
    const bool hostList = d.caption() == f.caption() + HostListSuffix;
    if (!adding && !hostList) return;

    d.List1.clear();
    d.List2.clear();
    QString collected;
    if (adding) {
        d.LastWorkingRow = f.List7.listCount() - 1;
        d.AddedCount = 0;
    } else {
        f.ListNoFO.clear();
    }

    const QString text = rt::Trim(rt::LCase(d.Text1.text()));
    d.Text1.setText(text);

    QVector<int> starts;
    const QStringList lines = sitebase::splitLinesAnyEnding(text, &starts);
    for (int k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        d.List1.addItem(rt::CStr(starts[k] + 1));
        const QString name = normalisedLine(line);
        if (adding) {
            // Only a name that can stand in the site base's record is added.
            if (name.contains(u'.') && sitebase::fitsSiteRecord(name)) d.List2.addItem(name);
        } else {
            f.ListNoFO.addItem(name);
            collected += name + rt::CrLf;
        }
    }

    if (adding) {
        d.NextName = 0;
        setDialogEnabled(d, false);
        d.Timer1.setInterval(1);
        d.Timer1.setEnabled(true);
        return;
    }
    if (f.platform().exists(sitebase::dataPath(f, sitebase::NoFOlistFile)))
        sitebase::writeSiteFile(f, sitebase::NoFOlistFile, collected);
    restoreCommand26(d);
    // The refused hosts of the current site are shown again in the new list.
    post::ExpandForbiddenHosts(f);
    d.unload();
}

// Appends a new site: one item in each of the ten columns and in List7.
void addSite(Form1& f, const QString& name)
{
    const int row = f.List1.listCount();
    sitebase::appendRecord(f, {name, QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("1"),
                               QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("+++")});
    // Surplus lines of the per-site files stay behind the rows: the new row's own values go
    // at its own position.
    forms::ListBox& hosts = f.ListBAZA[sitebase::ColForbidden];
    hosts.addItem(QStringLiteral("-"), std::min(row, hosts.listCount()));
    forms::ListBox& stat = f.ListBAZA[sitebase::ColStat];
    stat.addItem(name + QStringLiteral(", 0, П,"), std::min(row, stat.listCount()));
    f.List7.addItem(name);
}

// The end of the adding: the bar full, the count told, the site base saved and shown.
void finishAdding(Form1& f, Form5& d, int n)
{
    sitebase::tryStep([&] { d.Command3.setWidth(d.Label1.width()); });
    sitebase::tryStep([&] {
        f.platform().msgBox(QStringLiteral("Добавлено в базу сайтов:") + rt::CrLf + rt::CStr(d.AddedCount) +
                                QStringLiteral(" из ") + rt::CStr(n),
                            rt::vbOKOnly + rt::vbInformation, f.caption());
    });
    sitebase::tryStep([&] { d.Timer1.setEnabled(false); });
    sitebase::tryStep([&] { f.Command26.press(); });
    sitebase::tryStep([&] { f.Option10.setValue(true); });
    sitebase::tryStep([&] {
        if (d.AddedCount > 0) f.List7.setListIndex(d.LastWorkingRow + 1);
    });
}

void Timer1_Timer(Form5& d)
{
    Form1& f = d.main;
    const int n = d.List2.listCount();
    if (d.NextName <= n - 1) {
        sitebase::tryStep([&] {
            if (n - 1 == 0) rt::raise(11, QStringLiteral("division by zero"));
            d.Command3.setWidth(d.Label1.width() * d.NextName / (n - 1));
            d.Command3.setVisible(true);
        });
        bool add = false;
        sitebase::tryStep([&] {
            const QString name = d.List2.list(d.NextName);
            add = !name.isEmpty() && !f.List1.items().contains(name);
        });
        sitebase::tryStep([&] {
            if (!add) return;
            addSite(f, d.List2.list(d.NextName));
            ++d.AddedCount;
        });
        ++d.NextName;
    }
    if (d.NextName > n - 1) {
        // The dialog goes whatever the steps meet: an end called off within them (the site base
        // cannot be made into its file) would otherwise unwind past the unload and leave the
        // dialog greyed.
        try {
            finishAdding(f, d, n);
        } catch (const platform::EndCalledOff&) {
            d.unload();
            throw;
        }
        d.unload();
    }
}

void open(Form1& f, Form5& d, const QString& suffix, const QString& hint, int textHeight)
{
    d.setCaption(f.caption() + suffix);
    d.Label2.setCaption(hint);
    d.Text1.setHeight(textHeight);
    storeCommand26(f);
}

} // namespace

Form5::Form5(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form5")), main(mainForm)
{
    borderStyle = 3;
    maxButton = false;
    Label3.move(120, 30, 5235, 225);
    Label3.setCaption(QStringLiteral("ВНИМАНИЕ!!!"));
    Label3.setFontBold(true);
    // Room for three lines: a long line of the hint wraps in a wider font.
    Label2.move(120, 255, 5235, 585);
    Label2.setFontSize(8);
    Text1.move(120, 840, 5235, 4650);
    Text1.multiLine = true;
    Text1.scrollBars = 2;
    Label1.move(120, 5540, 5235, 210);
    Label1.borderStyle = 1;
    // The progress frame serves the adding only: the taller text box of the host list covers it.
    Label1.zOrder(1);
    Command3.setContainer(&Label1);
    Command3.move(0, 0, 0, 180);
    Command3.setBackColor(0x00C000);
    Command3.setVisible(false);
    List1.setVisible(false);
    List2.setVisible(false);
    for (forms::CommandButton* b : {&Command1, &Command2}) {
        b->style = 1;
        b->setVisible(false);
    }
    // Grey faces: cancel with its no-entry sign, OK with the plus of adding.
    app::SetFaces(Command1, app::GreyFaces(QStringLiteral("Отмена"), 94, 38, forms::Glyph::NoEntry));
    app::SetFaces(Command2, app::GreyFaces(QStringLiteral("OK"), 94, 38, forms::Glyph::Plus));
    Pict5Com[0].setPicture(Command1.picture());
    Pict5Com[0].move(120, 5850, 1410, 570);
    Timer1.setInterval(1);
    Timer1.setEnabled(false);

    Load = [this] { Form5_Load(*this); };
    Command1.Click = [this] { Command1_Click(*this); };
    Command2.Click = [this] { Command2_Click(*this); };
    Timer1.TimerEvent = [this] { Timer1_Timer(*this); };
    Pict5Com.MouseDown = [this](int i, int, int, int, int) {
        if (!Pict5Com[i].enabled()) return;
        forms::CommandButton& twin = i == 0 ? Command1 : Command2;
        Pict5Com[i].setPicture(twin.disabledPicture());
        twin.press();
    };
    Pict5Com.MouseUp = [this](int i, int, int, int, int) {
        if (i == 1 && loaded()) Pict5Com[1].setPicture(Command2.picture());
    };
    ui::wireForm5(*this);
}

Form5::~Form5() = default;

namespace sitebase {

void Command27(Form1& f)
{
    Form5& d = f.form5();
    open(f, d, AddingSuffix, addingHint(), 4650);
    d.showModal();
    showFace(f.PictCom6, 6, app::NormalFace(f.Command27));
    RefreshSiteLists(f);
}

void Command39(Form1& f)
{
    Form5& d = f.form5();
    open(f, d, HostListSuffix, hostListHint(), 4960);
    QString text;
    for (const QString& host : f.ListNoFO.items())
        if (!host.isEmpty()) text += host + rt::CrLf;
    if (rt::Len(text) > 3) text = rt::Left(text, rt::Len(text) - 2);
    d.Text1.setText(text);
    d.Text1.setSelStart(rt::Len(text));
    d.showModal();
    showFace(f.PictCom5, 1, app::NormalFace(f.Command39));
    showFace(f.PictCom6, 6, app::NormalFace(f.Command27));
}

} // namespace sitebase
