// The copy hot keys: each copies one section of the finished post in Text7, found by its pair
// of marks in ListHK, to the clipboard.
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <algorithm>
#include <optional>

namespace texttools {

namespace {

constexpr int KeyF10 = rt::vk::F10;

// A mark of ListHK as an offset into Text7, kept inside the post; none when the item is
// missing or not a number.
std::optional<int> sectionMark(Form1& f, int item)
{
    if (item >= f.ListHK.listCount()) return std::nullopt;
    const QString text = f.ListHK.list(item).trimmed();
    if (!rt::IsNumeric(text)) return std::nullopt;
    const double value = rt::Val(text);
    const int length = int(f.Text7.text().size());
    return int(std::clamp(value, 0.0, double(length)));
}

enum class Copy { Done, NoSection, EmptySection, ReversedSection };

void putSelectionOnClipboard(Form1& f)
{
    f.platform().setClipboardText(f.Text7.selText());
}

// Selects the section of the pair (item, item + 1) in Text7 and copies it. An empty section
// is copied too: the clipboard is left empty, so nothing of an earlier section is pasted in
// its place. With dropLeadingBreak, a section that begins with a line break is copied
// without it.
Copy copySection(Form1& f, int item, bool dropLeadingBreak)
{
    const auto start = sectionMark(f, item);
    const auto end = sectionMark(f, item + 1);
    if (!start || !end) return Copy::NoSection;
    FocusIfPossible(f.Text7);
    f.Text7.setSelStart(*start);
    if (*end < *start) return Copy::ReversedSection;   // marks no view writes: nothing copied
    f.Text7.setSelLength(*end - *start);
    putSelectionOnClipboard(f);
    if (*end == *start) return Copy::EmptySection;   // the caret waits at the section's place
    if (dropLeadingBreak && f.Text7.selText().startsWith(rt::CrLf)) {
        f.Text7.setSelStart(*start + 2);
        f.Text7.setSelLength(*end - *start - 2);
        putSelectionOnClipboard(f);
    }
    return Copy::Done;
}

// The current site's view name; "" when there is no current site.
QString currentViewName(Form1& f)
{
    if (!f.ListBAZA.exists(2)) return {};
    const auto& views = f.ListBAZA[2];
    const int row = f.CurrentSiteIndex;
    return row >= 0 && row < views.listCount() ? views.list(row) : QString();
}

bool siteSettingsMode(Form1& f) { return f.Check20.value() == 1; }

void reportNoLinks(Form1& f)
{
    f.platform().msgBox(rt::numberedErrorText(QStringLiteral("23-1")) + rt::CrLf + rt::CrLf +
                            QStringLiteral("Нет ссылок!"),
                        rt::vbOKOnly + rt::vbCritical, f.caption() + QStringLiteral(" - Ошибка"));
}

} // namespace

bool BringPostUpToDate(Form1& f)
{
    f.Option2.setValue(true);
    if (!f.Option2.value()) return false;
    if (f.Text7.text() != f.sLastPost) {
        // Selecting the current site again rebuilds its post; hand edits are dropped.
        f.LastSelectedSite.clear();
        f.List1.setText(f.List1.text());
    }
    return true;
}

void HotKeyHandler(Form1& f, int keyCode, int /*shift*/)
{
    if (!f.Option2.enabled()) return;
    if (keyCode == KeyF10) FocusIfPossible(f.Text7);
    if (keyCode == int(rt::Val(f.vHotKeysHELP)) && !siteSettingsMode(f)) f.Command32.press();

    if (keyCode == f.vHotKeys1 && !siteSettingsMode(f) && BringPostUpToDate(f))
        copySection(f, 0, false);
    if (keyCode == f.vHotKeys2 && !siteSettingsMode(f) && BringPostUpToDate(f))
        copySection(f, 2, false);
    if (keyCode == f.vHotKeys3 && !siteSettingsMode(f) && BringPostUpToDate(f)) {
        // By key, an empty short news only places the caret: the clipboard keeps what it held.
        const auto start = sectionMark(f, 4);
        const auto end = sectionMark(f, 5);
        if (start && end && *start < *end) copySection(f, 4, true);
        else if (start) {
            FocusIfPossible(f.Text7);
            f.Text7.setSelStart(*start);
        }
    }
    if (keyCode == f.vHotKeys4 && !siteSettingsMode(f)) {
        const QString view = currentViewName(f);
        if (view != QStringLiteral("ВИД7") && view != QStringLiteral("ВИД8") && BringPostUpToDate(f) &&
            copySection(f, 6, true) == Copy::Done && f.HotKeys5.enabled() &&
            currentViewName(f) == QStringLiteral("ВИД КОНСТРУКТОР") && f.Text7.selLength() > 0) {
            // By key, the constructor view's full news goes one character shorter at its end.
            f.Text7.setSelLength(f.Text7.selLength() - 1);
            putSelectionOnClipboard(f);
        }
    }
    if (keyCode == f.vHotKeys5 && !siteSettingsMode(f) && f.HotKeys5.enabled() && BringPostUpToDate(f)) {
        // A links pair that is there but empty copies the empty text; a missing pair fails.
        const Copy copied = copySection(f, 8, false);
        if (copied == Copy::NoSection || copied == Copy::ReversedSection) reportNoLinks(f);
    }
}

void HotKeys_Click(Form1& f, int n)
{
    if (!f.Option2.enabled()) return;
    if (!BringPostUpToDate(f)) return;
    copySection(f, 2 * n - 2, n == 3 || n == 4);
}

} // namespace texttools
