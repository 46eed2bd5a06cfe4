// The name of the current site above the site lists is a caption: the user reads it but
// cannot type into it, and moving the site to the black list moves exactly the selected site.
#include "RealWindow.h"

#include <QLabel>

namespace {

using SiteName = real_window::Test;

TEST_F(SiteName, IsACaptionThatTypingDoesNotChange)
{
    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    ASSERT_EQ(f->Text6.caption(), QStringLiteral("relizy-portal.online"));
    QWidget* w = host->widget(f->Text6);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(w), nullptr) << w->metaObject()->className();
    EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(w, Qt::LeftButton);
    view_test::type(w, QStringLiteral("XYZ"));
    view_test::settle();
    EXPECT_EQ(f->Text6.caption(), QStringLiteral("relizy-portal.online"));

    // "В ЧС": the black list gets the selected site, as it is named in the list.
    QWidget* toBlackList = host->widget(f->PictCom4[5]);
    view_test::move(toBlackList, toBlackList->rect().center());
    mouseDown(f->PictCom4, 5);
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).toStdString(), "relizy-portal.online\r\n\r\n");
}

} // namespace
