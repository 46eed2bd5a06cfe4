// A news file: listed and loaded by the start-up. A news that loads must come back the same
// after it is saved and loaded again.
#include "FuzzSupport.h"

#include "news/NewsStore.h"

namespace {

QStringList editorTexts(const Form1& f)
{
    return {f.Text1.text(), f.Text8.text(), f.Combo2.text(), f.Text2.text(), f.Text3.text(),
            f.Text4.text(), f.Text5.text(), f.Text9.text()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    p.put(QStringLiteral("MyNews/0001.txt"), fuzz::bytes(data, size));
    if (!p.start()) return 0;
    Form1& f = p.window();
    if (f.NewsLoadFailed || f.CurrentNewsFile != QStringLiteral("0001.txt")) return 0;
    const QStringList loaded = editorTexts(f);
    p.run([&] {
        news::ComSaveNews(f);
        f.LastLoadedRow = -1;
        f.List6.setListIndex(-1);
        f.List6.setListIndex(0);
    });
    if (f.NewsLoadFailed) fuzz::fail("a news the program wrote could not be loaded");
    if (editorTexts(f) != loaded) fuzz::fail("a news came back changed after a save and a load");
    return 0;
}
