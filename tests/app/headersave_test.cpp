// "Spremi" (Ctrl+W) on the header of a contract and of a calculation scheme, by keys, with the
// list standing over the entry form as a user may have moved it: the entry form stays in front
// with the keys, and a click where "Stavke" stands opens the items.

#include "contracttestsupport.h"

#include <QPushButton>

namespace {

class HeaderSaveTest : public ContractWindowTest {};

TEST_P(HeaderSaveTest, TheEntryFormStaysInFrontWithTheKeysAndStavkeTakesTheNextClick)
{
    struct Case {
        const char *window, *field, *typed;
    };
    for (const Case &c : {Case{"ugoizl", "ozn_ugo", "UG-2023-077"}, Case{"sch_obr", "ozn_scheme", "SHEMA-77"}}) {
        SCOPED_TRACE(c.window);
        open(c.window);
        key(grid("frmBrowse"), Qt::Key_I, Qt::ControlModifier);
        QMdiSubWindow *list = qobject_cast<QMdiSubWindow *>(window("frmBrowse")->parentWidget());
        QMdiSubWindow *entry = qobject_cast<QMdiSubWindow *>(window("frmData")->parentWidget());
        ASSERT_TRUE(list && entry);
        // The list moved over the entry form, behind it.
        list->move(entry->pos());
        main->mdiArea()->setActiveSubWindow(entry);
        QApplication::processEvents();
        retype(box("frmData", c.field), QString::fromLatin1(c.typed));
        key(box("frmData", c.field), Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(count(c.window == std::string("ugoizl") ? "ugo_zagl" : "schobr_z",
                        QStringLiteral("%1 = '%2'").arg(QString::fromLatin1(c.field), QString::fromLatin1(c.typed))),
                  "1")
            << "saved";
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), entry) << "the entry form in front";
        EXPECT_TRUE(window("frmData")->isAncestorOf(QApplication::focusWidget())) << "with the keys";

        auto *stavke = window("frmData")->findChild<QPushButton *>(QStringLiteral("STAVKE"));
        ASSERT_NE(stavke, nullptr);
        const QPoint at = stavke->mapTo(main.get(), stavke->rect().center());
        QWidget *hit = main->childAt(at);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit, stavke) << "the click lands on " << hit->metaObject()->className() << " " << hit->objectName().toStdString();
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(main.get(), at));
        QApplication::processEvents();
        EXPECT_TRUE(window("frmBrowse1")->isVisible()) << "the items";
        EXPECT_TRUE(window("frmBrowse")->isVisible()) << "the list stays open";
        // Done: the window closed, nothing pending.
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList()) sub->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        doc = nullptr;
    }
}

DBTEST_ON_BOTH_ENGINES(HeaderSaveTest);

} // namespace
