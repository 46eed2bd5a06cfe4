// The copy hot keys and the menu "Горячие Кнопки" on the headless window. The mode switch and
// the site selection are stood in for, so that each rule of the keys is seen on its own; the
// whole road runs in the smoke test.
#include "app/Form1.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "texttools/TextTools.h"

#include <gtest/gtest.h>

namespace {

// The post's line break, two characters long, which the mark positions count.
const QString NL = QStringLiteral("\r\n");

class HotKeys : public testing::Test {
protected:
    testing_support::ProgramFolder pf;
    platform::FakePlatform& fake = pf.platform();
    Form1 f{fake};
    bool refuseSwitch = false;
    int switches = 0;
    int rebuilds = 0;
    int helps = 0;
    QString freshPost;
    QStringList freshMarks;

    // A post of the sections, its marks recorded the way the views record them.
    void build(const QStringList& sections, bool withLinks = true)
    {
        // Each section follows a header line. The marks hold the post's length before and after
        // the section, so mark 2i is where section i starts and 2i+1 is where it ends. For
        // "Title", the header and break take 11 characters, giving the marks 11 and 16.
        freshPost.clear();
        freshMarks.clear();
        for (int i = 0; i < sections.size(); ++i) {
            freshPost += QStringLiteral("--- %1 ---").arg(i) + NL;
            freshMarks << QString::number(freshPost.size());
            freshPost += sections[i];
            freshMarks << QString::number(freshPost.size());
            freshPost += NL;
        }
        // Without links, only the first four pairs are kept, and the links menu item is disabled
        // with them.
        if (!withLinks) freshMarks = freshMarks.mid(0, 8);
        f.HotKeys5.setEnabled(withLinks);
        showFreshPost();
    }
    void showFreshPost()
    {
        f.Text7.setText(freshPost);
        f.ListHK.clear();
        for (const auto& m : freshMarks) f.ListHK.addItem(m);
        // Text7 and sLastPost are set alike, so the post counts as not edited by hand.
        f.sLastPost = freshPost;
    }

    void SetUp() override
    {
        f.vHotKeys1 = rt::vk::F5;
        f.vHotKeys2 = rt::vk::F6;
        f.vHotKeys3 = rt::vk::F7;
        f.vHotKeys4 = rt::vk::F8;
        f.vHotKeys5 = rt::vk::F9;
        // The help key is kept as a decimal key code in text. Pressing F1 here calls for help, and
        // the same-key test uses 116 for F5.
        f.vHotKeysHELP = "112";
        f.Option2.setEnabled(true);
        // This stands in for the mode switch: it counts the switches and, when refuseSwitch is
        // set, selects Option1 again.
        f.Option2.Click = [this] {
            ++switches;
            if (refuseSwitch) f.Option1.setValue(true);
        };
        // The handler is cleared so that the refusal above does not run the real handler.
        f.Option1.Click = nullptr;
        f.List1.addItem("site.test");
        // This stands in for the site selection. The post is rebuilt only when the selected site
        // differs from the last one.
        f.List1.Click = [this] {
            if (f.LastSelectedSite == f.List1.text()) return;
            ++rebuilds;
            showFreshPost();
            f.LastSelectedSite = f.List1.text();
        };
        f.List1.setListIndex(0);
        f.Command32.Click = [this] { ++helps; };
        // The first item of ListBAZA[2] names the view; the full-news test changes it.
        f.ListBAZA.load(2).addItem("ВИД1 (Стандарт)");
        f.CurrentSiteIndex = 0;
        // The short and full news start with a line break that the keys do not copy, as the
        // expected sections show.
        build({"Title", "tag1, tag2", NL + "Short news", NL + "Full news", "http://x.test/1"});
        fake.clipboard = "before";
        // The count is zeroed, so the tests count only the rebuilds they cause themselves.
        rebuilds = 0;
    }

    // Keys arrive as key-ups on Text2 with no shift.
    void key(int code) { f.keyUp(&f.Text2, code, 0); }
};

TEST_F(HotKeys, EachKeyCopiesItsSection)
{
    const std::pair<int, QString> cases[] = {
        {rt::vk::F5, "Title"}, {rt::vk::F6, "tag1, tag2"}, {rt::vk::F7, "Short news"},
        {rt::vk::F8, "Full news"}, {rt::vk::F9, "http://x.test/1"}};
    for (const auto& [code, section] : cases) {
        key(code);
        EXPECT_EQ(fake.clipboard, section) << code;
        EXPECT_EQ(f.Text7.selText(), section) << code;
        EXPECT_EQ(f.activeControl(), &f.Text7);
    }
    EXPECT_TRUE(f.Option2.value());
    EXPECT_EQ(switches, 1);   // the first key switched the mode, the others found it on
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(HotKeys, MenuItemsCopyWhateverTheSiteSettingsMode)
{
    // In the site-settings mode the copy keys do nothing, while the menu items still copy.
    f.Check20.setValue(1);
    key(rt::vk::F5);
    EXPECT_EQ(fake.clipboard, "before");
    const QString sections[] = {"Title", "tag1, tag2", "Short news", "Full news", "http://x.test/1"};
    for (int n = 1; n <= 5; ++n) {
        texttools::HotKeys_Click(f, n);
        EXPECT_EQ(fake.clipboard, sections[n - 1]) << n;
    }
}

TEST_F(HotKeys, NothingWhileNoNewsIsSelected)
{
    // A disabled Option2 means no news is selected: the keys, the help and the menu all do
    // nothing.
    f.Option2.setEnabled(false);
    f.Text6.setCaption("site.test");
    for (int code : {rt::vk::F1, rt::vk::F5, rt::vk::F9, rt::vk::F10}) key(code);
    texttools::HotKeys_Click(f, 1);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(helps, 0);
    EXPECT_EQ(f.activeControl(), nullptr);
}

TEST_F(HotKeys, F10OnlyFocusesThePost)
{
    f.Text6.setCaption("site.test");
    key(rt::vk::F10);
    EXPECT_EQ(f.activeControl(), &f.Text7);
    EXPECT_EQ(f.Text6.caption(), "site.test");
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(fake.clipboard, "before");
}

TEST_F(HotKeys, HelpKeyUnlessSiteSettings)
{
    key(rt::vk::F1);
    EXPECT_EQ(helps, 1);
    f.Check20.setValue(1);
    key(rt::vk::F1);
    key(rt::vk::F9);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(fake.clipboard, "before");
}

TEST_F(HotKeys, PostEditedByHandIsRebuiltFirst)
{
    f.Option2.setValue(true);
    // The post no longer matches sLastPost, so the key first reselects the site, which rebuilds
    // the post.
    f.Text7.setText("hand-made " + f.Text7.text());
    key(rt::vk::F5);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(f.Text7.text(), freshPost);
    EXPECT_EQ(fake.clipboard, "Title");
}

TEST_F(HotKeys, RefusedSwitchLeavesTheClipboard)
{
    refuseSwitch = true;
    // A refused switch copies nothing, selects nothing and shows no message.
    for (int code : {rt::vk::F5, rt::vk::F7, rt::vk::F8, rt::vk::F9}) key(code);
    texttools::HotKeys_Click(f, 2);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_TRUE(fake.boxes.isEmpty());
    EXPECT_EQ(f.Text7.selLength(), 0);
}

TEST_F(HotKeys, SameKeyForTwoCommandsRunsBoth)
{
    f.vHotKeys2 = rt::vk::F5;
    f.vHotKeysHELP = "116";
    // One key bound to both help and tags runs both commands.
    key(rt::vk::F5);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(fake.clipboard, "tag1, tag2");
}

TEST_F(HotKeys, EmptySectionsLeaveNothingOfAnEarlierSectionOnTheClipboard)
{
    // A news without tags: the title copied first must not be pasted into the tags field.
    build({"Title", "", "", "Full news", ""});
    key(rt::vk::F5);
    EXPECT_EQ(fake.clipboard, "Title");
    key(rt::vk::F6);
    EXPECT_EQ(fake.clipboard, "");
    // Only the short-news key on an empty short news keeps the clipboard, caret at its place.
    fake.clipboard = "before";
    key(rt::vk::F7);
    EXPECT_EQ(fake.clipboard, "before");
    // Mark 4 is where the short news starts.
    EXPECT_EQ(f.Text7.selStart(), f.ListHK.list(4).toInt());
    EXPECT_EQ(f.Text7.selLength(), 0);
    // The menu item copies the empty section.
    texttools::HotKeys_Click(f, 3);
    EXPECT_EQ(fake.clipboard, "");
    fake.clipboard = "before";
    texttools::HotKeys_Click(f, 2);
    EXPECT_EQ(fake.clipboard, "");
    key(rt::vk::F8);
    EXPECT_EQ(fake.clipboard, "Full news");
    // An empty links pair copies the empty text, without the no-links message.
    key(rt::vk::F9);
    EXPECT_EQ(fake.clipboard, "");
    EXPECT_TRUE(fake.boxes.isEmpty());
}

TEST_F(HotKeys, BadMarksChangeNothing)
{
    f.Option2.setValue(true);
    f.Text7.setSelStart(3);
    f.Text7.setSelLength(2);
    // Item 0 is the title's start, and item 3 is the tags' end, which now lies before their start.
    f.ListHK.setList(0, "x");     // not a number
    f.ListHK.setList(3, "2");     // end before start
    while (f.ListHK.listCount() > 6) f.ListHK.removeItem(6);   // no full news, no links
    for (int code : {rt::vk::F5, rt::vk::F6, rt::vk::F8}) key(code);
    for (int n : {1, 2, 4, 5}) texttools::HotKeys_Click(f, n);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_TRUE(fake.boxes.isEmpty());
}

// The mark for the end of the full news is clamped to the end of the post, so the copy runs on
// through the links section and its final break.
TEST_F(HotKeys, MarksBeyondThePostAreClamped)
{
    f.ListHK.setList(7, "100000");
    key(rt::vk::F8);
    EXPECT_TRUE(fake.clipboard.startsWith("Full news" + NL));
    EXPECT_TRUE(fake.clipboard.endsWith("http://x.test/1" + NL));
}

TEST_F(HotKeys, LinksKeyWithoutLinksSaysSo)
{
    // Without the links' end mark there is no links pair, and the key reports it with an error
    // message.
    f.ListHK.removeItem(9);
    key(rt::vk::F9);
    ASSERT_EQ(fake.boxes.size(), 1);
    EXPECT_EQ(fake.boxes[0].text, "Произошла ошибка № 23-1" + NL + NL + "Нет ссылок!");
    EXPECT_EQ(fake.boxes[0].style, rt::vbOKOnly + rt::vbCritical);
    EXPECT_EQ(fake.boxes[0].title, f.caption() + " - Ошибка");

    // The links' start mark is repeated as their end, so the empty span is copied without a
    // message.
    f.ListHK.addItem(f.ListHK.list(8));   // an empty links section: copied, no message
    key(rt::vk::F9);
    EXPECT_EQ(fake.boxes.size(), 1);
    EXPECT_EQ(fake.clipboard, "");
}

TEST_F(HotKeys, LinksKeyDisabledWithTheMenuItem)
{
    // With links disabled the key does nothing at all, not even show the message.
    build({"Title", "tags", "Short", "Full" + NL + "http://x.test/1"}, false);
    key(rt::vk::F9);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_TRUE(fake.boxes.isEmpty());
}

TEST_F(HotKeys, FullNewsKeyPerView)
{
    // Under this view the full-news key does nothing, not even switch the mode.
    f.ListBAZA[2].setList(0, "ВИД7");
    key(rt::vk::F8);
    EXPECT_EQ(fake.clipboard, "before");
    EXPECT_EQ(switches, 0);

    f.ListBAZA[2].setList(0, "ВИД КОНСТРУКТОР");
    build({"Title", "tags", "Short", "Full news.", "http://x.test/1"});
    key(rt::vk::F8);
    // Under this view the key copies the section one character short, while the menu item copies
    // it whole.
    EXPECT_EQ(fake.clipboard, "Full news");   // one character shorter by key
    texttools::HotKeys_Click(f, 4);
    EXPECT_EQ(fake.clipboard, "Full news.");
}

} // namespace
