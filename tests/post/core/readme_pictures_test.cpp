// The README's tables of where a news' pictures go and of the layouts whose keys copy other
// parts, checked against the layouts themselves: every row is built through the builder the
// site selection runs for that layout, for every variant of it, every picture setting the row
// stands for and every site it covers, and its sections are taken with the copy keys as the
// user presses them. A change of either the tables or a layout fails here, and so does a
// layout or picture setting that no row covers.
//
// A news with three pictures: the short news' first (S1) and a further one right after it
// (S2), and one in the middle of the full news (F1). A cell of the pictures table is
// "left out" (the address is nowhere in the post), "not copied" (in the post, in no key's
// section), or "`form` in Fn[ and Fm][, at the top]": the keys whose sections hold the picture
// in that form ("…" stands for the address; a `$IMAGEn$` mark stands in place of the picture),
// "at the top" when nothing but pictures comes before it in each of them. The marks cannot
// be told apart by address: each key's section must hold just the marks the cells name.
#include "post/constructor/ConstructorRig.h"
#include "post/core/PostConstants.h"
#include "post/core/Skeleton.h"
#include "post/core/ViewTables.h"
#include "post/ucoz/UcozSites.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace constructor_test;

namespace {

const QString Konstruktor = QStringLiteral("ВИД КОНСТРУКТОР");
const QString AnySite = QStringLiteral("site.test");
// What the clipboard holds before each key: a key that copies nothing leaves it.
const QString Untouched = QStringLiteral("\x01untouched");

struct Picture {
    QString name, address;
};
const Picture Pictures[] = {
    {QStringLiteral("S1"), QStringLiteral("http://s.test/first.jpg")},
    {QStringLiteral("S2"), QStringLiteral("http://s.test/further.jpg")},
    {QStringLiteral("F1"), QStringLiteral("http://f.test/full.jpg")},
};
const QString ShortText = QStringLiteral("Short words.");
const QString FullText = QStringLiteral("Full words.");

struct Key {
    QString name;
    int code;
};
const Key Keys[] = {{QStringLiteral("F5"), rt::vk::F5}, {QStringLiteral("F6"), rt::vk::F6},
                    {QStringLiteral("F7"), rt::vk::F7}, {QStringLiteral("F8"), rt::vk::F8},
                    {QStringLiteral("F9"), rt::vk::F9}};

QString readme()
{
    QFile file(testing_support::fixtureDir() + QStringLiteral("/../../README.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The rows of the first table after the heading: each row's cells, trimmed, the header and
// its rule left out.
std::vector<QStringList> tableAfter(const QString& text, const QString& heading)
{
    std::vector<QStringList> rows;
    const qsizetype at = text.indexOf(QStringLiteral("\n") + heading + QStringLiteral("\n"));
    if (at < 0) return rows;
    bool inTable = false;
    int seen = 0;
    for (const QString& line : text.mid(at + 1).split(u'\n')) {
        const QString l = line.trimmed();
        if (!l.startsWith(u'|')) {
            if (inTable) break;
            if (l.startsWith(QStringLiteral("## "))) break;
            continue;
        }
        inTable = true;
        if (seen++ < 2) continue;
        QStringList cells = l.mid(1, l.size() - 2).split(u'|');
        for (QString& c : cells) c = c.trimmed();
        rows.push_back(cells);
    }
    return rows;
}

// The layout names a family stands for: "ВИД1" is the four variants of ВИД1.
QStringList variantsOf(const QString& family)
{
    QStringList names;
    for (const QString& name : post::SettingsViewNames())
        if (name == family || name.startsWith(family + QStringLiteral(" ("))) names << name;
    return names;
}

QString unquoted(QString s)
{
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'`')) s = s.mid(1, s.size() - 2);
    return s;
}

// The site table's picture values a setting cell stands for; for the constructor, the item of
// both its picture lists.
std::optional<QStringList> settingValues(const QString& layout, const QString& cell)
{
    if (layout == Konstruktor) {
        QStringList items;
        for (const QString& quoted : cell.split(QStringLiteral(" or "))) {
            const QString item = unquoted(quoted);
            if (!post::OptionItems(0).contains(item) || !post::OptionItems(29).contains(item)) return std::nullopt;
            items << item;
        }
        return items;
    }
    QStringList values;
    for (int v = 0; v < post::PictureModeItems().size(); ++v)
        if (cell == QStringLiteral("any") || (cell == QStringLiteral("host")) == (v != 1)) values << QString::number(v);
    if (cell != QStringLiteral("any") && cell != QStringLiteral("host") && cell != QStringLiteral("САЙТ")) return std::nullopt;
    return values;
}

// A post built for one layout, setting and site, with what each key copied.
struct Built {
    QString post;
    std::map<QString, QString> copies;   // key → text copied; Untouched when nothing
    std::map<QString, QString> boxes;    // key → the text of a message box it showed
};

// One main window for every build of a test: each site a row of its own, each build setting
// the row's layout and picture setting first, as the site settings store them.
class Sweep {
public:
    Built build(const QString& view, const QString& setting, const QString& site, bool tags)
    {
        Form1& f = rig_.f();
        if (!rows_.count(site)) {
            Site s;
            s.name = site;
            rows_[site] = rig_.addSite(s);
        }
        const int row = rows_[site];
        f.ListBAZA[post::ColViewName].setList(row, view);
        f.ListBAZA[post::ColPictureMode].setList(row, view == Konstruktor ? QStringLiteral("1") : setting);
        if (view == Konstruktor) {
            // The constructor's other options as the start-up sets them.
            for (int option = 0; option < post::OptionCount; ++option)
                f.Combo[option].setText(post::OptionItems(option).at(post::OptionDefault(option)));
            f.Combo[0].setText(setting);
            f.Combo[29].setText(setting);
        }
        Draft d;
        d.title = QStringLiteral("Title words");
        if (tags) d.tags = QStringLiteral("tag words");
        d.shortNews = {Pictures[0].address, Pictures[1].address, ShortText};
        d.fullNews = {FullText, Pictures[2].address, QStringLiteral("More words.")};
        d.info = {QStringLiteral("Size: 1 GB")};
        d.links = {QStringLiteral("http://files.test/get/1")};
        rig_.setDraft(d);
        // The builder the site selection runs for the layout; the constructor's runs after it.
        const sitebase::ViewBuilder builder = view == Konstruktor ? post::ComVIDk : sitebase::BuilderOfView(view);
        EXPECT_NE(builder, nullptr) << view.toStdString();
        if (!builder) return {};
        rig_.BuildRig::build(row, builder);
        f.sLastPost = f.Text7.text();

        // The keys as the user presses them in ШАБЛОНЫ.
        f.vHotKeys1 = rt::vk::F5;
        f.vHotKeys2 = rt::vk::F6;
        f.vHotKeys3 = rt::vk::F7;
        f.vHotKeys4 = rt::vk::F8;
        f.vHotKeys5 = rt::vk::F9;
        f.vHotKeysHELP = QStringLiteral("112");
        f.Option2.Click = nullptr;
        f.Option2.setEnabled(true);
        f.Option2.setValue(true);
        Built b;
        b.post = f.Text7.text();
        platform::FakePlatform& p = rig_.platform();
        for (const Key& k : Keys) {
            p.clipboard = Untouched;
            const qsizetype shown = p.boxes.size();
            f.keyUp(&f.Text7, k.code, 0);
            b.copies[k.name] = p.clipboard;
            if (p.boxes.size() > shown) b.boxes[k.name] = p.boxes.back().text;
            EXPECT_EQ(f.Text7.text(), b.post) << "a key rebuilt the post";
        }
        return b;
    }

private:
    ConstructorRig rig_;
    std::map<QString, int> rows_;
};

// The bracket tags right around text[from, to): "[center][img]" before, "[/img][/center]" after.
std::pair<qsizetype, qsizetype> wrapped(const QString& text, qsizetype from, qsizetype to)
{
    while (from > 0 && text[from - 1] == u']') {
        const qsizetype open = text.lastIndexOf(u'[', from - 1);
        if (open < 0 || text.mid(open, from - open).contains(u'\n')) break;
        from = open;
    }
    while (to < text.size() && text[to] == u'[') {
        const qsizetype close = text.indexOf(u']', to);
        if (close < 0 || text.mid(to, close - to).contains(u'\n')) break;
        to = close + 1;
    }
    return {from, to};
}

const QRegularExpression MarkPattern(QStringLiteral("\\$IMAGE\\d+\\$"));
const QRegularExpression TagPattern(QStringLiteral("\\[[^\\]\\r\\n]*\\]"));

// Whether nothing but pictures (addresses, marks, their tags and blanks) comes before at.
bool atTheTop(const QString& copy, qsizetype at)
{
    QString before = copy.left(at);
    for (const Picture& p : Pictures) before.remove(p.address);
    before.remove(MarkPattern);
    before.remove(TagPattern);
    return before.trimmed().isEmpty();
}

// One place of a picture: "Fn: `form`[, at the top]".
QString item(const QString& key, const QString& form, bool top)
{
    return key + QStringLiteral(": `") + form + QStringLiteral("`") + (top ? QStringLiteral(", at the top") : QString());
}

const QRegularExpression CellPattern(QStringLiteral("^`([^`]*)` in (F\\d)(?: and (F\\d))?(, at the top)?$"));

// A table cell's places, as items; "left out" and "not copied" stay whole.
QStringList cellItems(const QString& cell)
{
    if (cell == QStringLiteral("left out") || cell == QStringLiteral("not copied")) return {cell};
    QStringList items;
    for (const QString& part : cell.split(QStringLiteral("; "))) {
        const auto m = CellPattern.match(part);
        if (!m.hasMatch()) return {QStringLiteral("unreadable cell: ") + part};
        for (int k : {2, 3})
            if (!m.captured(k).isEmpty()) items << item(m.captured(k), m.captured(1), !m.captured(4).isEmpty());
    }
    return items;
}

// Items worded as a cell: one form in one or two keys, at the top in both or neither.
QString cellWording(const QStringList& items)
{
    static const QRegularExpression itemPattern(QStringLiteral("^(F\\d): `([^`]*)`(, at the top)?$"));
    QStringList parts;
    for (int i = 0; i < items.size(); ++i) {
        const auto m = itemPattern.match(items[i]);
        QString part = QStringLiteral("`") + m.captured(2) + QStringLiteral("` in ") + m.captured(1);
        if (i + 1 < items.size()) {
            const auto n = itemPattern.match(items[i + 1]);
            if (n.captured(2) == m.captured(2) && n.captured(3) == m.captured(3)) {
                part += QStringLiteral(" and ") + n.captured(1);
                ++i;
            }
        }
        parts << part + m.captured(3);
    }
    return parts.join(QStringLiteral("; "));
}

// What each key's section holds of the pictures: items "Fn: `form`[, at the top]", an
// address's item under its picture, the marks' items under "marks".
std::map<QString, QStringList> picturesIn(const Built& b)
{
    std::map<QString, QStringList> found;
    for (const auto& [key, copy] : b.copies) {
        if (copy == Untouched) continue;
        for (const Picture& p : Pictures)
            for (qsizetype at = copy.indexOf(p.address); at >= 0; at = copy.indexOf(p.address, at + 1)) {
                const auto [from, to] = wrapped(copy, at, at + p.address.size());
                QString form = copy.mid(from, to - from);
                form.replace(p.address, QStringLiteral("…"));
                found[p.name] << item(key, form, atTheTop(copy, from));
            }
        for (auto m = MarkPattern.globalMatch(copy); m.hasNext();) {
            const auto match = m.next();
            const auto [from, to] = wrapped(copy, match.capturedStart(), match.capturedEnd());
            found[QStringLiteral("marks")] << item(key, copy.mid(from, to - from), atTheTop(copy, from));
        }
    }
    return found;
}

// What the layout gives for one picture, worded as a cell of the table (marks apart).
QString cellOf(const Built& b, const std::map<QString, QStringList>& found, const Picture& p)
{
    const auto it = found.find(p.name);
    if (it != found.end()) return cellWording(it->second);
    return b.post.contains(p.address) ? QStringLiteral("not copied") : QStringLiteral("left out");
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The sites a row covers: the one it names, or the test's own and every site a layout treats
// apart that no other row of the layout and setting names.
QStringList sitesOf(const QString& cell, const QStringList& namedElsewhere)
{
    if (cell != QStringLiteral("any") && cell != QStringLiteral("any other")) return {unquoted(cell)};
    QStringList sites = {AnySite, post::PlaceholderSite, post::ucoz::SiteB};
    for (const QString& s : post::ucoz::Ucoz1SpecialSites)
        if (!sites.contains(s)) sites << s;
    for (const QString& s : namedElsewhere) sites.removeAll(s);
    return sites;
}

TEST(ReadmePictures, TheTableIsWhereTheLayoutsPutEachPicture)
{
    const QString text = readme();
    ASSERT_FALSE(text.isEmpty());
    Sweep sweep;
    const auto rows = tableAfter(text, QStringLiteral("### Where the pictures go"));
    ASSERT_FALSE(rows.empty()) << "no table under the heading";

    // layout | site | picture setting | short news' first | its further ones | full news'
    std::map<std::pair<QString, QString>, QStringList> namedSites;   // (layout, setting) → sites
    for (const QStringList& r : rows) {
        ASSERT_EQ(r.size(), 6) << r.join(u'|').toStdString();
        if (r[1] != QStringLiteral("any") && r[1] != QStringLiteral("any other"))
            for (const QString& family : r[0].split(QStringLiteral(", ")))
                namedSites[{family, r[2]}] << unquoted(r[1]);
    }

    std::map<QString, QStringList> covered;   // layout → settings with a row for any site
    for (const QStringList& r : rows) {
        for (const QString& family : r[0].split(QStringLiteral(", "))) {
            const QStringList views = family == Konstruktor ? QStringList{Konstruktor} : variantsOf(family);
            ASSERT_FALSE(views.isEmpty()) << "no layout " << family.toStdString();
            const auto values = settingValues(family, r[2]);
            ASSERT_TRUE(values) << "no picture setting " << r[2].toStdString();
            if (r[1] == QStringLiteral("any") || r[1] == QStringLiteral("any other"))
                for (const QString& v : views) covered[v] << *values;
            for (const QString& view : views)
                for (const QString& value : *values)
                    for (const QString& site : sitesOf(r[1], namedSites[{family, r[2]}])) {
                        const std::string where = (view + QStringLiteral(" / ") + r[2] + QStringLiteral(" = ") + value +
                                                   QStringLiteral(" / ") + site)
                                                      .toStdString();
                        const Built b = sweep.build(view, value, site, true);
                        const auto found = picturesIn(b);
                        QStringList marks;
                        for (int i = 0; i < 3; ++i) {
                            // A picture the table shows as marks leaves no address in the post.
                            QStringList addressItems;
                            for (const QString& c : cellItems(r[3 + i])) {
                                if (c.contains(u'$')) marks << c;
                                else addressItems << c;
                            }
                            const QString expected = addressItems.isEmpty() ? QStringLiteral("left out")
                                                     : addressItems.size() == 1 && !addressItems[0].contains(u'`')
                                                         ? addressItems[0]
                                                         : cellWording(addressItems);
                            EXPECT_EQ(cellOf(b, found, Pictures[i]), expected)
                                << where << ", " << Pictures[i].name.toStdString() << "\n"
                                << visible(b.post).toStdString();
                        }
                        const auto m = found.find(QStringLiteral("marks"));
                        EXPECT_EQ(sorted(m == found.end() ? QStringList{} : m->second), sorted(marks))
                            << where << ": the marks\n"
                            << visible(b.post).toStdString();
                    }
        }
    }

    // Every layout a site can have is in the table for every value of its picture setting.
    for (const QString& view : post::SettingsViewNames()) {
        if (view == QStringLiteral("-")) continue;
        QStringList all;
        if (view == Konstruktor) all = post::OptionItems(0);
        else for (int v = 0; v < post::PictureModeItems().size(); ++v) all << QString::number(v);
        EXPECT_EQ(sorted(covered[view]), sorted(all)) << view.toStdString();
    }
}

// What a key copies, in the words of the keys' table: "nothing" when the clipboard keeps what it
// held, "empties the clipboard" when the key copies an empty text.
QString contentOf(const Built& b, const QString& key)
{
    const auto box = b.boxes.find(key);
    if (box != b.boxes.end()) return QStringLiteral("the box \"") + box->second.section(u'\n', -1) + QStringLiteral("\"");
    const QString copy = b.copies.at(key);
    if (copy == Untouched) return QStringLiteral("nothing");
    if (copy.isEmpty()) return QStringLiteral("empties the clipboard");
    if (copy.trimmed().isEmpty()) return QStringLiteral("blanks");
    // The full news' part holds the short news' words again in most layouts.
    if (copy.contains(FullText)) return QStringLiteral("the full news");
    if (copy.contains(ShortText)) return QStringLiteral("the short news");
    if (copy.trimmed() == Pictures[0].address) return QStringLiteral("the short news' first picture");
    if (copy.contains(QStringLiteral("files.test"))) return QStringLiteral("the links");
    if (copy.contains(QStringLiteral("tag words"))) return QStringLiteral("the tags");
    if (copy.contains(QStringLiteral("Title words"))) return QStringLiteral("the title");
    return QStringLiteral("something else");
}

// The keys' table in step 3 holds for every layout and news the table of other keys does not
// name: F5 the title, F6 the tags (without tags it empties the clipboard), F7 the short news, F8
// the full news, F9 the links or, where a layout has them in no part of their own, nothing (the
// clipboard keeps what it held). The two are told apart: "nothing" is a key that leaves the
// clipboard as it was, "empties the clipboard" one that copies an empty section.
TEST(ReadmePictures, TheKeysCopyWhatTheTablesSay)
{
    const auto rows = tableAfter(readme(), QStringLiteral("### Layouts whose keys copy other parts"));
    Sweep sweep;
    ASSERT_FALSE(rows.empty()) << "no table under the heading";
    // layout | tags | F6 | F7 | F8 | F9
    std::map<std::pair<QString, bool>, QStringList> listed;
    for (const QStringList& r : rows) {
        ASSERT_EQ(r.size(), 6) << r.join(u'|').toStdString();
        ASSERT_TRUE(r[1] == QStringLiteral("with") || r[1] == QStringLiteral("without")) << r[1].toStdString();
        for (const QString& family : r[0].split(QStringLiteral(", "))) {
            const QStringList views = variantsOf(family);
            ASSERT_FALSE(views.isEmpty()) << "no layout " << family.toStdString();
            for (const QString& v : views) listed[{v, r[1] == QStringLiteral("with")}] = r.mid(2);
        }
    }
    for (const QString& view : post::SettingsViewNames()) {
        if (view == QStringLiteral("-")) continue;
        for (const QString& setting : {QStringLiteral("1"), QStringLiteral("2")})
            for (const bool tags : {true, false}) {
                const QString value = view == Konstruktor ? post::OptionItems(0).at(setting.toInt()) : setting;
                const Built b = sweep.build(view, value, AnySite, tags);
                EXPECT_EQ(contentOf(b, QStringLiteral("F5")), QStringLiteral("the title")) << view.toStdString();
                QStringList got;
                for (int k = 1; k <= 4; ++k) got << contentOf(b, Keys[k].name);
                const auto it = listed.find({view, tags});
                QStringList expected;
                if (it != listed.end()) {
                    expected = it->second;
                } else {
                    expected = {tags ? QStringLiteral("the tags") : QStringLiteral("empties the clipboard"),
                                QStringLiteral("the short news"), QStringLiteral("the full news"),
                                got[3] == QStringLiteral("nothing") ? got[3] : QStringLiteral("the links")};
                }
                EXPECT_EQ(got, expected) << view.toStdString() << " / " << value.toStdString()
                                         << (tags ? " / with tags" : " / without tags");
            }
    }
}

} // namespace
