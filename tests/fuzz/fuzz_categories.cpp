// MyNews/NewsCategory.kph beside two news: the category filter built at start-up (with the
// category scan when the file does not match the news).
#include "FuzzSupport.h"

#include "news/NewsRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    for (const char* name : {"0001.txt", "0002.txt"}) {
        news::NewsFields fields;
        fields.title = QString::fromLatin1(name);
        fields.category = QStringLiteral("Игры");
        p.put(QStringLiteral("MyNews/") + QString::fromLatin1(name),
              platform::toWindows1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n")));
    }
    p.put(QStringLiteral("MyNews/NewsCategory.kph"), fuzz::bytes(data, size));
    p.start();
    return 0;
}
