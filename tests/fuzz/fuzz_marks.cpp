// A news' marks file: shown on the site lists at start-up, then stored again.
#include "FuzzSupport.h"

#include "news/NewsRecord.h"
#include "news/NewsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    news::NewsFields fields;
    fields.title = QStringLiteral("Новость");
    p.put(QStringLiteral("MyNews/0001.txt"),
          platform::toWindows1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n")));
    p.put(QStringLiteral("MyNews/0001_Stat.kpb"), fuzz::bytes(data, size));
    if (p.start()) p.run([&] { news::SaveNewsMarksOrReport(p.window()); });
    return 0;
}
