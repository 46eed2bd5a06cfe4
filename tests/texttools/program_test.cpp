// The text tools inside the whole program (headless): started on a copy of the data package
// with one site of the view "ВИД1 (Стандарт)" and one saved news, driven as a user would.
#include "app/Form1.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString NL = QStringLiteral("\r\n");

class OnTheProgram : public testing::Test {
protected:
    testing_support::ProgramFolder pf;
    platform::FakePlatform& fake = pf.platform();
    std::unique_ptr<Form1> form;

    void SetUp() override
    {
        for (const char* name : {"DateKP/Baza.kpb", "MyNews/0001.txt", "MyNews/NewsCategory.kph"}) {
            const QString to = QString::fromLatin1(name);
            QFile file(testing_support::fixtureDir() + QStringLiteral("/texttools/road/") + to.section(u'/', 1));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            pf.writeBytes(to, file.readAll());
        }
        form = std::make_unique<Form1>(fake);
        form->Load();
        ASSERT_FALSE(fake.programEnded());
        ASSERT_EQ(form->Text1.text(), "Тихая гавань (2024)");
        fake.boxes.clear();
        fake.clipboard = "before";
    }

    Form1& f() { return *form; }
    void toolbar(forms::ControlArray<forms::PictureBox>& bar, int i) { bar[i].MouseDown(1, 0, 0, 0); }
    void key(int code) { f().keyUp(f().activeControl(), code, 0); }
};

TEST_F(OnTheProgram, RevertAfterANewNewsReloadsIt)
{
    toolbar(f().PictCom1, 0);   // "Новая новость"
    ASSERT_TRUE(f().Option1.value());
    ASSERT_EQ(f().CurrentNewsNumber, 2);
    f().Text2.setText("черновик");
    f().Text9.setText("заметка");
    toolbar(f().PictCom2, 20);   // "Отменить последние изменения"
    EXPECT_EQ(f().Text2.text(), "");
    EXPECT_EQ(f().Text9.text(), "");
    EXPECT_EQ(f().PictCom2[20].picture(), f().ComLoadDirList.disabledPicture());
}

TEST_F(OnTheProgram, RefusedSwitchStopsTheCopy)
{
    toolbar(f().PictCom, 1);   // the editor
    f().Combo2.setListIndex(0);   // no category
    key(rt::vk::F5);
    ASSERT_EQ(fake.boxes.size(), 1);
    EXPECT_EQ(fake.boxes[0].text, "ВНИМАНИЕ!" + NL + NL + "Не выбрана категория");
    EXPECT_TRUE(f().Option1.value());
    EXPECT_FALSE(f().Option2.value());
    EXPECT_EQ(fake.clipboard, "before");
    f().HotKeys3.Click();
    EXPECT_EQ(fake.boxes.size(), 2);
    EXPECT_EQ(fake.clipboard, "before");
}

TEST_F(OnTheProgram, SwitchCleansTitleAndTrimsOnceHoweverManyBoxesChanged)
{
    toolbar(f().PictCom, 1);
    f().Text1.setText("Тихая гавань...");
    f().Text2.setText("Коротко,ясно.");
    f().Text3.setText(NL + NL + "Полно,подробно.");
    f().Text4.setText("Формат:AVI, 700mb");
    f().Text9.setText(NL + NL + "заметка" + NL + NL);
    toolbar(f().PictCom, 2);   // "ШАБЛОНЫ"
    ASSERT_TRUE(f().Option2.value());
    EXPECT_EQ(f().Text1.text(), "Тихая гавань..");
    EXPECT_EQ(f().Text2.text(), "Коротко, ясно.");
    EXPECT_EQ(f().Text3.text(), NL + "Полно, подробно.");
    EXPECT_EQ(f().Text4.text(), "Формат: AVI, 700 mb");
    EXPECT_EQ(f().Text9.text(), NL + "заметка" + NL);
    // The post and the saved news carry the cleaned texts.
    EXPECT_TRUE(f().Text7.text().contains("Коротко, ясно."));
    EXPECT_TRUE(testing_support::fromCp1251(pf.readBytes("MyNews/0001.txt")).contains("Полно, подробно."));

    // A second switch without edits cleans nothing more.
    toolbar(f().PictCom, 1);
    toolbar(f().PictCom, 2);
    EXPECT_EQ(f().Text1.text(), "Тихая гавань..");
    EXPECT_EQ(f().Text3.text(), NL + "Полно, подробно.");
}

TEST_F(OnTheProgram, BoxTrimmedByTheRunDoesNotRunItAgain)
{
    // The full news still holds a line break at each end after one switch; a later switch for
    // an edit of the short news trims it, and must not take that for an edit of its own.
    toolbar(f().PictCom, 1);
    f().Text1.setText("Тихая гавань.....");
    f().Text3.setText(NL + NL + "Полно." + NL + NL);
    toolbar(f().PictCom, 2);
    ASSERT_EQ(f().Text1.text(), "Тихая гавань....");
    ASSERT_EQ(f().Text3.text(), NL + "Полно." + NL);

    toolbar(f().PictCom, 1);
    f().Text2.setText("Коротко,ясно.");
    toolbar(f().PictCom, 2);
    EXPECT_EQ(f().Text2.text(), "Коротко, ясно.");
    EXPECT_EQ(f().Text3.text(), "Полно.");
    EXPECT_EQ(f().Text1.text(), "Тихая гавань...");   // one dot less: one run
}

} // namespace
