#include "news/CategoryScan.h"

#include "app/FileMessages.h"
#include "app/Form1.h"
#include "news/NewsInternal.h"
#include "news/NewsRecord.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"

#include <QElapsedTimer>

#include <cmath>
#include <optional>

namespace news {

using namespace detail;

namespace {

// The category of one news file, "-" for none or for a file that is not a news record; read
// from the file's start only. A file that cannot be read, or is larger than any news, gets no
// row, as it gets none in the news list.
std::optional<QString> scannedCategory(Form6& d, const QString& fileName)
{
    try {
        return HeadCategory(d.main, fileName);
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

} // namespace

void ComGenCategory_Click(Form6& d)
{
    Form1& f = d.main;
    d.setCaption(f.caption() + QStringLiteral(" - Подготовка категорий"));
    d.move(d.left(), d.top(), 5580, 900);
    d.Label1.setTop(120);
    d.Command1.setTop(120);
    // Below the window's lower edge: this job offers no cancel.
    d.Pict6Com[0].move(2050, 5000);
    d.Label2.setCaption(QString());
    d.Label3.setCaption(QString());
    f.sAdress = f.platform().programFolder() + u'/';
    d.File1.setPath(newsFolder(f));
    platform::tellNamesLeftOut(f.platform(), f.caption());
    d.ScanIndex = 0;
    d.List2.clear();
    d.Timer3.setEnabled(true);
}

// Each tick handles files for about ScanSliceMs (one at least), so a large folder is done in
// seconds while the window still redraws and the bar moves between ticks.
void Timer3_Timer(Form6& d)
{
    const int listed = d.File1.listCount();
    QElapsedTimer slice;
    slice.start();
    do {
        if (d.ScanIndex > listed - 1) break;
        if (d.ScanIndex != 0)
            d.Command1.setWidth(int(std::lround(double(d.Label1.width()) * d.ScanIndex / (listed - 1))));
        const QString name = d.File1.list(d.ScanIndex);
        // The news list counts every ".txt" in any case; the scan counts the same files.
        if (IsNewsFileName(name))
            if (const std::optional<QString> category = scannedCategory(d, name)) d.List2.addItem(*category);
        d.Command1.setVisible(true);
        ++d.ScanIndex;
    } while (slice.elapsed() < d.ScanSliceMs);
    if (d.ScanIndex >= listed) {
        // The scan is over whatever its write does: an end for a list that cannot be written,
        // called off by the user, neither scans nor asks again.
        d.Timer3.setEnabled(false);
        try {
            WriteScannedCategories(d);
        } catch (const platform::EndCalledOff&) {
            d.unload();
            throw;
        }
        d.unload();
    }
}

void WriteScannedCategories(Form6& d)
{
    Form1& f = d.main;
    QString text;
    for (const QString& row : d.List2.items()) text += row + rt::CrLf;
    try {
        app::WriteKeptFile(f, categoryFilePath(f), text);
    } catch (const rt::RuntimeError&) {
        app::EndForUnwrittenFile(f, categoryFilePath(f), ShownCategoryFile, text);
    }
}

void wireForm6(Form6& d)
{
    d.ComGenCategory.setVisible(false);
    d.ComGenCategory.Click = [&d] { ComGenCategory_Click(d); };
    d.Timer3.TimerEvent = [&d] { Timer3_Timer(d); };
}

} // namespace news
