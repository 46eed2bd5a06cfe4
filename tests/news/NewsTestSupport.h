#pragma once
// A main window on a temporary program folder, prepared the way the start-up prepares it for
// the news store (program folder, category list of the editor, category filter), without the
// rest of the start-up.
#include "app/Form1.h"
#include "news/NewsStore.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

namespace news_test {

inline const QStringList EditorCategories = {QString(), QStringLiteral("Игры"), QStringLiteral("Видео"),
                                             QStringLiteral("Программы"), QStringLiteral("Музыка"),
                                             QStringLiteral("Другое")};

// The bytes of a fixture of tests/fixtures/news.
inline QByteArray fixture(const QString& name)
{
    QFile file(testing_support::fixtureDir() + QStringLiteral("/news/") + name);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("no fixture " + name).toStdString());
    return file.readAll();
}

struct NewsWindow {
    testing_support::ProgramFolder pf;
    std::unique_ptr<Form1> window;

    NewsWindow()
    {
        pf.platform().answers.clear();
        window = std::make_unique<Form1>(pf.platform());
        Form1& f = *window;
        f.sAdress = pf.platform().programFolder() + u'/';
        f.LastLoadedRow = -1;
        f.Combo2.clear();
        for (const QString& c : EditorCategories) f.Combo2.addItem(c);
        f.Combo3.clear();
        f.Combo3.addItem(QStringLiteral("ВСЕ НОВОСТИ"));
        f.Combo3.setListIndex(0);
        // The modes' own sequences (saving, building posts) are not what these tests look at.
        f.Option1.Click = nullptr;
        f.Option2.Click = nullptr;
        f.Option3.Click = nullptr;
    }

    Form1& f() { return *window; }
    platform::FakePlatform& platform() { return pf.platform(); }

    // Puts a fixture into MyNews under a name of its own.
    void addNews(const QString& name, const QString& fixtureName) const
    {
        pf.writeBytes(QStringLiteral("MyNews/") + name, fixture(fixtureName));
    }
    void addThreeNews() const
    {
        for (const char* n : {"0001.txt", "0002.txt", "0003.txt"}) addNews(QString::fromLatin1(n), QString::fromLatin1(n));
    }
    // Three news (two games, one without category) with their category file, started and
    // filtered as at start-up: the newest news selected and loaded.
    inline static const QString ThreeCategories = QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n");
    void startWithThree()
    {
        addThreeNews();
        startOnThree();
    }
    // The start on the three news already in the folder, with their category file.
    void startOnThree()
    {
        pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), ThreeCategories);
        news::ComDir(*window);
        news::RebuildCategoryFilter(*window);
    }
    QString newsText(const QString& name) const { return pf.readText(QStringLiteral("MyNews/") + name); }
    bool hasNews(const QString& name) const { return pf.exists(QStringLiteral("MyNews/") + name); }

    QStringList comboEntries() const { return window->Combo3.items(); }
    QStringList boxTexts() const
    {
        const Form1& f = *window;
        return {f.Text1.text(), f.Text8.text(), f.Combo2.text(), f.Text2.text(), f.Text3.text(),
                f.Text4.text(), f.Text5.text(), f.Text9.text()};
    }
    // The texts of the message boxes shown so far.
    QStringList boxes()
    {
        QStringList out;
        for (const auto& b : pf.platform().boxes) out.append(b.text);
        return out;
    }
};

} // namespace news_test
