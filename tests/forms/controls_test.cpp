/*
 * Exercises the form controls against a fake platform and checks two things: the state each
 * control ends in, and which events fire and in what order. Each test builds controls on the
 * fixture form, wires handlers that append to a log or count calls, then drives setters. Error
 * paths go through errorOf, which turns a thrown rt::RuntimeError into its number. The longer
 * tests compare a control with a simple model, such as a plain QString or a linear scan, after
 * every change. File and folder lists work on a temporary program folder from the test support.
 */
#include "forms/Form.h"
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <random>

using namespace forms;

namespace {

// A fresh fake platform and form "F" for each test. platform is declared first so that it is built
// before the form that takes it.
struct Controls : ::testing::Test {
    platform::FakePlatform platform;
    Form form{platform, "F"};
    QStringList log;
};

// Returns the number of the rt::RuntimeError that f throws, or 0 when f returns normally. Any
// other exception passes through.
int errorOf(const std::function<void()>& f)
{
    try { f(); } catch (const rt::RuntimeError& e) { return e.number(); }
    return 0;
}

} // namespace

// A list box fires Click on every selection, even of the row already selected. setText selects the
// matching item: "a" is row 0, which gives the log "1","1","0". A text with no matching item fires
// nothing and keeps the old text. On this two-item list, reading row 2 raises 381 and selecting it
// raises 380.
TEST_F(Controls, ListBoxClickFiresOnEverySelectionAlsoTheSameRow)
{
    ListBox list(form, "List1");
    list.addItem("a");
    list.addItem("b");
    list.Click = [&] { log << QString::number(list.listIndex()); };
    list.setListIndex(1);
    list.setListIndex(1);
    list.setText("a");
    list.setText("missing");           // no item: nothing happens
    EXPECT_EQ(log, (QStringList{"1", "1", "0"}));
    EXPECT_EQ(list.text(), "a");
    EXPECT_EQ(errorOf([&] { list.list(2); }), 381);
    EXPECT_EQ(errorOf([&] { list.setListIndex(2); }), 380);
}

// Unlike the list box, the combo fires Click only when its selection changes, so the second
// setText of the same item is silent. A text matching no item raises 383.
TEST_F(Controls, ComboClickFiresOnlyOnChange)
{
    ComboBox combo(form, "Combo2");
    for (const char* s : {"", "Игры", "Видео"}) combo.addItem(s);
    combo.Click = [&] { log << combo.text(); };
    combo.setText("Игры");
    combo.setText("Игры");
    combo.setListIndex(2);
    EXPECT_EQ(log, (QStringList{"Игры", "Видео"}));
    EXPECT_EQ(errorOf([&] { combo.setText("Музыка"); }), 383);
}

// Inserting "z" at row 0 shifts the selected row 1 to row 2, and newIndex reports the inserted
// row. Removing the selected row leaves no selection (-1).
TEST_F(Controls, ListItemsKeepTheSelectionInStep)
{
    ListBox list(form, "L");
    // Unsorted, so addItem with a row index puts the item exactly there.
    list.sorted = false;
    for (const char* s : {"a", "b", "c"}) list.addItem(s);
    list.setListIndex(1);
    list.addItem("z", 0);
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_EQ(list.newIndex(), 0);
    list.removeItem(2);
    EXPECT_EQ(list.listIndex(), -1);
    list.clear();
    EXPECT_EQ(list.listCount(), 0);
    ListBox sorted(form, "S");
    sorted.sorted = true;
    for (const char* s : {"b", "C", "a"}) sorted.addItem(s);
    // "C" sorts after "b", so the sort ignores case.
    EXPECT_EQ(sorted.items(), (QStringList{"a", "b", "C"}));
}

// Selection flags move with their rows. After row 1 is removed, the flag of the old row 2 sits on
// row 1. Each setSelected(true) fires Click once, and the removal fires none, so the count stays
// at 2.
TEST_F(Controls, MultiSelectListsKeepFlagsPerRow)
{
    ListBox list(form, "ListNoFO");
    list.multiSelect = 1;
    for (const char* s : {"a", "b", "c"}) list.addItem(s);
    int clicks = 0;
    list.Click = [&] { ++clicks; };
    list.setSelected(0, true);
    list.setSelected(2, true);
    list.removeItem(1);
    EXPECT_TRUE(list.selected(0));
    EXPECT_TRUE(list.selected(1));
    EXPECT_EQ(list.selCount(), 2);
    EXPECT_EQ(clicks, 2);
}

// Change fires only when the text differs. The selection is clamped to the text: with 6 characters
// and a start of 2, a length of 10 becomes 4. setSelText puts the caret after the inserted 8
// characters, at 2 + 8 = 10. A start of 100 clamps to the length, 10, and a negative start raises
// 380.
TEST_F(Controls, TextChangeAndSelection)
{
    TextBox text(form, "Text2");
    int changes = 0;
    text.Change = [&] { ++changes; };
    text.setText("ab\r\ncd");
    text.setText("ab\r\ncd");
    EXPECT_EQ(changes, 1);
    text.setSelStart(2);
    text.setSelLength(10);
    EXPECT_EQ(text.selLength(), 4);
    EXPECT_EQ(text.selText(), "\r\ncd");
    text.setSelText("[b]x[/b]");
    EXPECT_EQ(text.text(), "ab[b]x[/b]");
    EXPECT_EQ(text.selStart(), 10);
    EXPECT_EQ(changes, 2);
    text.setSelStart(100);
    EXPECT_EQ(text.selStart(), 10);
    EXPECT_EQ(errorOf([&] { text.setSelStart(-1); }), 380);
}

// Reading a span through textAt gives what selecting it would (clamped and refused alike), and
// the reading box keeps the caret and selection the user left.
TEST_F(Controls, TextAtReadsWhatSelectingWouldWithoutMovingTheSelection)
{
    // The cases cover spans inside the text, zero lengths, spans reaching past the end, a start
    // past the end, and negative starts and lengths. This way clamping and errors are compared
    // too.
    const struct {
        int start, length;
    } cases[] = {{0, 2}, {2, 2}, {4, 2}, {0, 0}, {5, 10}, {6, 0}, {7, 3}, {100, 1}, {-1, 2}, {0, -2}, {3, -1}};
    // The selector gives the reference answer by selecting the span; the reader only reads it.
    TextBox reader(form, "Text3"), selector(form, "Text3");
    for (const auto& c : cases) {
        reader.setText("ab\r\ncd");
        selector.setText(reader.text());
        // A selection of (1,3) is set before each read and checked after it, to show that textAt
        // does not move it.
        reader.setSelStart(1);
        reader.setSelLength(3);
        QString read, selected;
        const int readError = errorOf([&] { read = reader.textAt(c.start, c.length); });
        const int selectError = errorOf([&] {
            selector.setSelStart(c.start);
            selector.setSelLength(c.length);
            selected = selector.selText();
        });
        const std::string at = std::to_string(c.start) + "," + std::to_string(c.length);
        EXPECT_EQ(readError, selectError) << at;
        EXPECT_EQ(read, selected) << at;
        EXPECT_EQ(reader.selStart(), 1) << at;
        EXPECT_EQ(reader.selLength(), 3) << at;
    }
}

// a and b share the form as their container, and c is moved into the frame. Selecting b clears a
// but leaves c. Setting the button already on fires no Click, so the log is A, C, B.
TEST_F(Controls, OptionButtonsOfOneContainerExcludeEachOther)
{
    Frame frame(form, "Frame1");
    OptionButton a(form, "A"), b(form, "B"), c(form, "C");
    c.setContainer(&frame);
    a.Click = [&] { log << "A"; };
    b.Click = [&] { log << "B"; };
    c.Click = [&] { log << "C"; };
    a.setValue(true);
    c.setValue(true);
    b.setValue(true);
    b.setValue(true);     // already selected: nothing
    EXPECT_EQ(log, (QStringList{"A", "C", "B"}));
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(c.value());   // another container
}

// The three setValue calls on the check box give two Click events. setValue on the command button
// gives none; only press fires its Click.
TEST_F(Controls, CheckBoxAndCommandButton)
{
    CheckBox check(form, "Check21");
    CommandButton button(form, "Command15");
    check.Click = [&] { log << "check"; };
    button.Click = [&] { log << "press"; };
    check.setValue(1);
    check.setValue(1);
    check.setValue(0);
    button.press();
    button.setValue(false);
    EXPECT_EQ(log, (QStringList{"check", "check", "press"}));
}

// load(3) makes element 3 hidden, with element 0's position and its very picture. It is named with
// its index. Its Click reaches the array handler with that index. ubound is 3 even though elements
// 1 and 2 were never loaded.
TEST_F(Controls, ControlArraysCopyElementZeroHiddenAndPassTheIndex)
{
    ControlArray<PictureBox> pict(form, "PictCom");
    Picture face = makeFace("Выход", 40, 20, FaceKind::Normal);
    pict[0].setPicture(face);
    pict[0].move(100, 200, 300, 400);
    PictureBox& e = pict.load(3);
    EXPECT_FALSE(e.visible());
    EXPECT_EQ(e.left(), 100);
    EXPECT_EQ(e.picture(), face);                  // the very same picture object
    // A second face made the same way is not equal, so picture equality is by object and not by
    // content.
    EXPECT_NE(e.picture(), makeFace("Выход", 40, 20, FaceKind::Normal));
    EXPECT_EQ(e.fullName(), "PictCom(3)");
    int clicked = -1;
    pict.Click = [&](int i) { clicked = i; };
    e.Click();
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(pict.ubound(), 3);
    EXPECT_NE(form.find("PictCom", 3), nullptr);
    pict.unload(3);
    EXPECT_EQ(form.find("PictCom", 3), nullptr);
    // Once unloaded, element 3 can no longer be indexed, and element 0 cannot be loaded again;
    // both raise 340.
    EXPECT_EQ(errorOf([&] { pict[3]; }), 340);
    EXPECT_EQ(errorOf([&] { pict.load(0); }), 340);
}

// Controls made later rank in front. zOrder(1) sends a control behind all the others, while
// zOrder(0) and zOrder() bring it to the front. Only strip has the observer, so its two zOrder
// calls give heard == 2. An argument of 2 raises 380.
TEST_F(Controls, ZOrderRanksControlsFrontAndBack)
{
    struct Watch : ControlObserver {
        int heard = 0;
        // Adds 1 only for a ZOrder change.
        void propertyChanged(Control&, Prop what) override { heard += what == Prop::ZOrder; }
    } watch;
    TextBox box(form, "Text1");
    ControlArray<PictureBox> pict(form, "Pict");
    PictureBox& strip = pict.load(1);
    PictureBox& later = pict.load(2);
    // Made later, in front; an element loaded at run time too.
    EXPECT_LT(box.stackOrder(), pict[0].stackOrder());
    EXPECT_LT(pict[0].stackOrder(), strip.stackOrder());
    EXPECT_LT(strip.stackOrder(), later.stackOrder());
    strip.observer = &watch;
    strip.zOrder(1);
    EXPECT_LT(strip.stackOrder(), box.stackOrder());
    strip.zOrder(0);
    EXPECT_GT(strip.stackOrder(), box.stackOrder());
    box.zOrder();
    EXPECT_GT(box.stackOrder(), strip.stackOrder());
    EXPECT_EQ(watch.heard, 2);
    EXPECT_EQ(errorOf([&] { box.zOrder(2); }), 380);
}

// With keyPreview on, the form's KeyUp sees each key before the control. Setting the key to 0
// swallows it: F5 (logged as 116) reaches only the form, while 65 reaches both.
TEST_F(Controls, KeyPreviewLetsTheFormSeeKeysFirst)
{
    TextBox text(form, "Text1");
    form.keyPreview = true;
    form.KeyUp = [&](int& key, int) { log << "form" + QString::number(key); if (key == rt::vk::F5) key = 0; };
    text.KeyUp = [&](int& key, int) { log << "text" + QString::number(key); };
    form.keyUp(&text, rt::vk::F5, 0);
    form.keyUp(&text, 65, 0);
    EXPECT_EQ(log, (QStringList{"form116", "form65", "text65"}));
}

// With no scripted answer, showModal runs the form's timers until the form unloads. Here the
// unload comes on the third tick, and after it the form is neither visible nor loaded.
TEST_F(Controls, ModalFormWithoutUserRunsItsTimersUntilItCloses)
{
    Timer timer(form, "Timer3");
    timer.setInterval(100);
    int ticks = 0;
    timer.TimerEvent = [&] { if (++ticks == 3) form.unload(); };
    form.showModal();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(form.visible());
    EXPECT_FALSE(form.loaded());
}

// The next showModal takes the first scripted answer and removes it from the script. The answer
// hides the form, which ends the modal run.
TEST_F(Controls, ModalScriptAnswersTheNextDialog)
{
    platform.modalScript().push_back([&](Form& f) { log << f.name(); f.hide(); });
    form.showModal();
    EXPECT_EQ(log, (QStringList{"F"}));
    EXPECT_TRUE(platform.modalScript().empty());
}

// A tick made from inside the handler does not run it again, so the depth never passes 1.
TEST_F(Controls, TimerTicksNeverNest)
{
    Timer timer(form, "Timer1");
    timer.setInterval(10);
    int depth = 0, most = 0;
    timer.TimerEvent = [&] { ++depth; most = std::max(most, depth); timer.tick(); --depth; };
    timer.tick();
    EXPECT_EQ(most, 1);
    timer.setEnabled(false);
    timer.tick();
    EXPECT_EQ(depth, 0);
}

namespace {
// Counts its Load events, so the test can tell whether a form was loaded once.
struct Dialog : Form {
    explicit Dialog(platform::Platform& p) : Form(p, "Dialog") { Load = [this] { ++loads; }; }
    int loads = 0;
};
}

// get makes and loads a Dialog on the first call, and returns the same object while it stays
// loaded. After an unload, the next get makes a new Dialog, loaded once, with none of the old
// caption.
TEST_F(Controls, FormSlotLoadsAfreshAfterUnload)
{
    FormSlot<Dialog> slot;
    Dialog& first = slot.get(platform);
    EXPECT_EQ(first.loads, 1);
    EXPECT_EQ(&slot.get(platform), &first);
    first.unload();
    EXPECT_FALSE(slot.isLoaded());
    first.setCaption("still usable after unload");   // the old object lives on until replaced
    Dialog& second = slot.get(platform);
    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(second.caption(), "");
}

// Only files matching the pattern are listed, sorted by name. The dot-file is left out, so "*.*"
// lists 4 of the 5 files. setFileName fires Click even when the same file is already selected.
TEST(FileListControl, ListsNormalFilesByPatternSortedByName)
{
    testing_support::ProgramFolder pf(false);
    for (const char* n : {"0002.txt", "0001.txt", "NewsCategory.kph", ".x.txt", "0001_Stat.kpb"}) pf.writeText(n, "x");
    Form form(pf.platform(), "F");
    FileList files(form, "File1");
    files.setPattern("*.txt");
    int clicks = 0;
    files.Click = [&] { ++clicks; };
    files.setPath(pf.path());
    EXPECT_EQ(files.items(), (QStringList{"0001.txt", "0002.txt"}));
    files.setFileName("0002.txt");
    files.setFileName("0002.txt");
    EXPECT_EQ(files.listIndex(), 1);
    EXPECT_EQ(clicks, 2);
    files.setPattern("*.*");
    EXPECT_EQ(files.listCount(), 4);
}

// The masks are split on ';'. A file matched by several masks, or by a repeated mask, is listed
// once, and the whole result is sorted by name.
TEST(FileListControl, OverlappingMasksListEachFileOnce)
{
    testing_support::ProgramFolder pf(false);
    for (const char* n : {"0002.txt", "0001.txt", "a.jpg", "0003.gif"}) pf.writeText(n, "x");
    Form form(pf.platform(), "F");
    FileList files(form, "File1");
    files.setPattern("*.txt;0*.*;*.jpg;*.txt");
    files.setPath(pf.path());
    EXPECT_EQ(files.items(), (QStringList{"0001.txt", "0002.txt", "0003.gif", "a.jpg"}));
}

namespace {

// Counts only the Items notifications.
struct ChangeCounter : ControlObserver {
    int items = 0;
    void propertyChanged(Control&, Prop what) override { items += what == Prop::Items; }
};

} // namespace

// addItems sends one Items notification for the whole batch, so addItem plus addItems make 2, and
// an empty batch sends none. The selection stays on row 0. newIndex is the last row appended. New
// rows start unselected and with data 0. A sorted list sorts a batch as addItem would.
TEST_F(Controls, AddItemsAppendsInOneChange)
{
    ListBox list(form, "L");
    ChangeCounter counter;
    list.observer = &counter;
    list.addItem("a");
    list.setListIndex(0);
    list.addItems({"b", "c", "d"});
    EXPECT_EQ(list.items(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(counter.items, 2);
    EXPECT_EQ(list.listIndex(), 0);
    EXPECT_EQ(list.newIndex(), 3);
    EXPECT_TRUE(list.selected(0));
    EXPECT_FALSE(list.selected(3));
    EXPECT_EQ(list.itemData(3), 0);
    list.addItems({});
    EXPECT_EQ(counter.items, 2);
    ListBox sorted(form, "S");
    sorted.sorted = true;
    sorted.addItems({"b", "C", "a"});
    EXPECT_EQ(sorted.items(), (QStringList{"a", "b", "C"}));
}

// The key index of a list view answers as a scan of the items would, through every change.
TEST_F(Controls, ListViewFindsKeysThroughAddRemoveAndClear)
{
    ListView lv(form, "ListView1");
    // The reference answer: a 1-based linear search, giving 0 when nothing matches. For "" it
    // finds the first keyless item.
    auto scan = [&lv](const QString& key) {
        for (int i = 1; i <= lv.count(); ++i)
            if (lv.item(i).key == key) return i;
        return 0;
    };
    const QStringList keys{"a", "b", "c", "d", "e", "", "f"};
    auto check = [&](const char* step) {
        for (const QString& k : keys + QStringList{"missing"}) EXPECT_EQ(lv.findKey(k), scan(k)) << step << " " << k.toStdString();
    };
    for (const QString& k : keys) lv.add(k, k.toUpper());
    check("added");
    // A repeated key raises 35602 and adds nothing.
    EXPECT_EQ(errorOf([&] { lv.add("c", "again"); }), 35602);
    EXPECT_EQ(lv.count(), 7);
    // A keyless item may repeat, unlike a keyed one.
    lv.add("", "second without a key");   // keyless items may repeat
    // Every later row moves up by one, and the index must follow.
    lv.remove(2);                          // "b"
    check("middle removed");
    lv.remove(1);
    lv.remove(lv.count());
    check("ends removed");
    lv.add("b", "back");
    EXPECT_EQ(lv.findKey("b"), lv.count());
    check("added again");
    lv.clear();
    check("cleared");
    lv.add("a", "A");
    EXPECT_EQ(lv.findKey("a"), 1);
}

// Setting the icon an item already has sends no Items notification; a different icon sends one.
// There is no row 2, so that call raises 35600.
TEST_F(Controls, ListViewIconChangesOnlyWhenItDiffers)
{
    ListView lv(form, "ListView1");
    ChangeCounter counter;
    lv.add("a", "A", "0");
    lv.observer = &counter;
    lv.setSmallIcon(1, "0");
    EXPECT_EQ(counter.items, 0);
    lv.setSmallIcon(1, "2");
    EXPECT_EQ(counter.items, 1);
    EXPECT_EQ(lv.item(1).smallIcon, "2");
    EXPECT_EQ(errorOf([&] { lv.setSmallIcon(2, "2"); }), 35600);
}

// appendText must match setText of the joined text in text, caret, selection and Change count.
// Each round starts from "x" with the caret at 1. The empty pieces fire Change in neither box.
TEST_F(Controls, AppendTextIsSetTextOfTheLongerText)
{
    TextBox a(form, "A"), b(form, "B");
    int changesA = 0, changesB = 0;
    a.Change = [&] { ++changesA; };
    b.Change = [&] { ++changesB; };
    for (const char* piece : {"first", "", "\r\nsecond", ""}) {
        a.setText("x");
        b.setText("x");
        a.setSelStart(1);
        b.setSelStart(1);
        a.appendText(piece);
        b.setText(b.text() + piece);
        EXPECT_EQ(a.text(), b.text());
        EXPECT_EQ(a.selStart(), b.selStart());
        EXPECT_EQ(a.selLength(), b.selLength());
        EXPECT_EQ(changesA, changesB) << piece;
    }
}

// The user's typing (kept in pieces), the program's changes and every read of the text, in
// a random order: the box reads as a plain text changed the same way, after every step, also
// in spans and run by run; each typed change is told before it is made. A box copied from it
// and then changed apart keeps its own text.
TEST_F(Controls, TypingProgramChangesAndReadsAgreeWithAPlainText)
{
    TextBox box(form, "Text1"), copy(form, "Text2");
    // Two fixed-seed streams: random drives the edits and character checks, probes drives the span
    // reads. This keeps each run repeatable.
    std::mt19937 random(20261215), probes(7);
    auto pick = [&random](qsizetype from, qsizetype to) {
        return qsizetype(std::uniform_int_distribution<qint64>(from, to)(random));
    };
    auto probe = [&probes](qsizetype from, qsizetype to) {
        return qsizetype(std::uniform_int_distribution<qint64>(from, to)(probes));
    };
    // Holds the last Replacing call, with the box's length and revision as they were when it came.
    // That shows whether the call came before the change.
    struct Told { int at = -1, removed = -1; QString inserted; qsizetype length = -1; quint64 revision = 0; };
    Told told;
    box.Replacing = [&](int at, int removed, const QString& inserted) {
        told = {at, removed, inserted, box.length(), box.revision()};
    };
    auto someText = [&](qsizetype most) {
        QString t(pick(0, most), u'a');
        for (QChar& c : t) c = QChar(u'a' + char16_t(pick(0, 25)));
        // One in four non-empty texts gets a line end at a random place.
        if (!t.isEmpty() && pick(0, 3) == 0) t[pick(0, t.size() - 1)] = u'\n';
        return t;
    };
    QString plain = someText(20000);
    box.setText(plain);
    int changes = 0, expectedChanges = 0;
    box.Change = [&] { ++changes; };
    for (int step = 0; step < 3000; ++step) {
        const qsizetype at = pick(0, plain.size());
        switch (pick(0, 9)) {
        case 0: case 1: case 2: case 3: {   // typed, pasted, cut
            // Most removals are at most 3 characters, some up to 12000. Each is capped at what is
            // left after at.
            const qsizetype removed = pick(0, std::min<qsizetype>(plain.size() - at, pick(0, 1) ? 3 : 12000));
            // Most insertions are at most 2 characters, some up to 10000.
            const QString inserted = someText(pick(0, 4) ? 2 : 10000);
            const QString before = plain;
            plain.replace(at, removed, inserted);
            // Change is expected only when the text really differs; replacing a span with equal
            // text does not count.
            if (plain != before) ++expectedChanges;
            const quint64 revision = box.revision();
            // A removal to the text's end, told as reaching past it: clamped.
            const int past = at + removed == before.size() ? int(probe(0, 3)) : 0;
            box.userReplaced(int(at), int(removed) + past, inserted, int(at + inserted.size()), 0);
            ASSERT_EQ(told.at, at) << "step " << step;
            ASSERT_EQ(told.removed, removed) << "step " << step;
            ASSERT_EQ(told.inserted, inserted) << "step " << step;
            // Replacing saw the length from before the change, so it was told first.
            ASSERT_EQ(told.length, before.size()) << "step " << step;
            ASSERT_EQ(told.revision, revision) << "step " << step;
            // The revision rises by exactly one for each userReplaced here, also when the text
            // stays equal.
            ASSERT_EQ(box.revision(), revision + 1) << "step " << step;
            break;
        }
        case 4:   // the text read whole (put together from the pieces)
            ASSERT_EQ(box.text(), plain) << "step " << step;
            break;
        case 5:
            // No text change is expected here; the checks after the switch confirm it.
            box.makeRoomForTyping();
            break;
        case 6: {   // the program replaces the selection
            const QString inserted = someText(30);
            box.setSelStart(int(at));
            box.setSelLength(int(pick(0, 50)));
            const QString before = plain;
            // The box clamps the selection, so the model uses the clamped selLength and not the
            // picked length.
            plain.replace(at, box.selLength(), inserted);
            if (plain != before) ++expectedChanges;
            box.setSelText(inserted);
            break;
        }
        case 7: {
            const QString more = someText(40);
            plain += more;
            if (!more.isEmpty()) ++expectedChanges;
            box.appendText(more);
            break;
        }
        case 8: {   // copied to another box, which is then changed on its own
            // Later steps keep checking box against plain, which shows the copy's change does not
            // reach box.
            copy.copyFrom(box);
            copy.userReplaced(0, 1, QStringLiteral("copy"), 0, 0);
            ASSERT_EQ(copy.text(), QStringLiteral("copy") + plain.mid(1)) << "step " << step;
            break;
        }
        default:
            // Cases 9 replace the whole text about once in 21 times.
            if (pick(0, 20) == 0) {
                const QString fresh = someText(20000);
                if (fresh != plain) ++expectedChanges;
                plain = fresh;
                box.setText(fresh);
            }
            break;
        }
        ASSERT_EQ(box.length(), plain.size()) << "step " << step;
        for (int probe = 0; probe < 8 && !plain.isEmpty(); ++probe) {
            const qsizetype i = pick(0, plain.size() - 1);
            ASSERT_EQ(box.charAt(int(i)), plain.at(i)) << "step " << step << ", character " << i;
        }
        // The start may run up to 2 past the end and the length down to -1. The expected span
        // clamps the start to the end and takes a negative length as 0, which gives an empty
        // string and no error.
        const qsizetype from = probe(0, plain.size() + 2), length = probe(-1, probe(0, 1) ? 20 : 9000);
        ASSERT_EQ(box.span(int(from), int(length)), plain.mid(std::min(from, plain.size()), std::max<qsizetype>(length, 0)))
            << "step " << step << ", " << length << " at " << from;
        // Every 50th step, the runs joined together must give the whole text.
        if (step % 50 == 0) {
            QString runs;
            box.forEachRun([&runs](QStringView run) { runs += run; });
            ASSERT_EQ(runs, plain) << "step " << step;
        }
        ASSERT_EQ(changes, expectedChanges) << "step " << step;
    }
    EXPECT_EQ(box.text(), plain);
}

// The folder list shows the tree of its drive: the open folders from the root down to the
// current one, then the current folder's sub-folders; every row can be opened.
TEST(DirListControl, ListsTheParentsUpToTheRootAndOpensAnyRow)
{
    testing_support::ProgramFolder pf(false);
    for (const char* d : {"drive/Games/Old", "drive/Games/New", "drive/Video"}) QDir().mkpath(pf.path(d));
    pf.writeText("drive/Games/file.txt", "a file is no folder");
    Form form(pf.platform(), "F");
    DirList dir(form, "Dir1");
    QStringList changes;
    dir.Change = [&] { changes << dir.path(); };
    dir.root = pf.path("drive");
    dir.setPath(pf.path("drive/Games"));
    // Open folders from the root down to the current one are marked "▾" and indented 3 spaces per
    // level, and the root row shows its full path. The current folder's sub-folders follow one
    // level deeper with "▸". Video is not listed, as it is not under the current folder, and
    // file.txt is not listed, as it is not a folder.
    EXPECT_EQ(dir.items(), (QStringList{"▾ " + pf.path("drive"), "   ▾ Games", "      ▸ New", "      ▸ Old"}));
    // Two rows are open: the root and Games.
    EXPECT_EQ(dir.openCount(), 2);
    EXPECT_EQ(dir.listIndex(), 1);   // the current folder
    EXPECT_EQ(dir.rowPath(0), pf.path("drive"));
    EXPECT_EQ(dir.rowPath(3), pf.path("drive/Games/Old"));
    // The list has 4 rows, so row 4 raises 381.
    EXPECT_EQ(errorOf([&] { dir.rowPath(4); }), 381);

    // Up to the root, as the list's user opens a row: its text after the current folder.
    dir.setPath(dir.path() + u'/' + dir.list(0));
    EXPECT_EQ(dir.path(), pf.path("drive"));
    EXPECT_EQ(dir.items(), (QStringList{"▾ " + pf.path("drive"), "   ▸ Games", "   ▸ Video"}));
    // From the root view, row 1 is Games. In Games' view the rows are drive, Games, New, Old, so
    // row 2 is New.
    dir.open(1);
    dir.open(2);                     // Games/New
    EXPECT_EQ(dir.path(), pf.path("drive/Games/New"));
    EXPECT_EQ(dir.openCount(), 3);
    // In New's view row 1 is Games. Opening it again opens the current folder, which fires no
    // Change.
    dir.open(1);                     // back up to Games
    dir.open(1);                     // the current folder: no change
    EXPECT_EQ(changes, (QStringList{pf.path("drive/Games"), pf.path("drive"), pf.path("drive/Games"),
                                    pf.path("drive/Games/New"), pf.path("drive/Games")}));
    // A folder named by code is taken as it is.
    dir.setPath(pf.path("drive/Video"));
    EXPECT_EQ(dir.path(), pf.path("drive/Video"));
}

TEST(DirListControl, APathOutsideTheRootIsShownFromTheFileSystemRoot)
{
    testing_support::ProgramFolder pf(false);
    QDir().mkpath(pf.path("a/b"));
    Form form(pf.platform(), "F");
    DirList dir(form, "Dir1");
    // The root does not contain the path, so the tree starts at the file system's root, "/".
    dir.root = pf.path("elsewhere");
    dir.setPath(pf.path("a"));
    const QStringList parts = QDir::cleanPath(pf.path("a")).split(u'/', Qt::SkipEmptyParts);
    // One open row for "/", then one for each part of the path.
    ASSERT_EQ(dir.openCount(), parts.size() + 1);
    EXPECT_EQ(dir.list(0), "▾ /");
    EXPECT_EQ(dir.rowPath(0), "/");
    // The last open row, for "a", is indented 3 spaces per part above it. Its sub-folder "b" is
    // one level deeper.
    EXPECT_EQ(dir.list(dir.openCount() - 1), QString(3 * parts.size(), u' ') + "▾ a");
    EXPECT_EQ(dir.list(dir.openCount()), QString(3 * (parts.size() + 1), u' ') + "▸ b");
    // Opening row 0 goes to "/" and leaves it as the only open row.
    dir.open(0);
    EXPECT_EQ(dir.path(), "/");
    EXPECT_EQ(dir.openCount(), 1);
}
