// Pictures of the work area as a user sees it, left in the build folder: the currency list with
// the captions of its two forms, and the header-and-lines document beside it. Under Xvfb
// (QT_QPA_PLATFORM=xcb) they show the real window frames.

#include "workareatestsupport.h"

#include "forms/lookupformsetwindow.h"
#include "shell/classregistry.h"

#include <QDir>
#include <QPixmap>

namespace {

class WorkAreaPicturesTest : public WorkAreaTest {};

TEST_P(WorkAreaPicturesTest, TheCurrencyListAndTheDocumentInTheMainWindow)
{
    hosted::HeaderControls header;
    forms::registerDocument(QStringLiteral("wdokument"), [] { return new hosted::Document; }, hosted::builder(&header));
    const auto headKey = conn.nextKey(QStringLiteral("wdoc_head"), QStringLiteral("uq_id"));
    ASSERT_TRUE(headKey);
    run(QStringLiteral("INSERT INTO wdoc_head (uq_id, broj, opis, napomena, placeno, vrsta, ukupno) "
                       "VALUES (?, 'D-1', 'Uvoz strojeva', 'Prvi red\nDrugi red', 1, 'R', 15)"),
        {engine::Value::integer(*headKey)});
    main->resize(1280, 800);

    // The currency list, a row being typed into its entry form.
    ASSERT_TRUE(commands.run(R"(doForm("valute"))"));
    QApplication::processEvents();
    forms::LookupFormsetWindow *list = nullptr;
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        if (auto *w = qobject_cast<forms::LookupFormsetWindow *>(sub->widget())) list = w;
    ASSERT_NE(list, nullptr);
    retype(list->entryBox("imeval"), QStringLiteral("Hrvatska kuna (stara)"));
    list->parentWidget()->move(0, 0);
    QApplication::processEvents();
    const QString folder = QStringLiteral(NCTS_TEST_OUTPUT_DIR);
    const QPixmap currencies = main->grab();
    EXPECT_TRUE(currencies.save(QDir(folder).filePath(QStringLiteral("workarea-valute-%1.png").arg(QString::fromStdString(GetParam())))));
    escDiscarding(list->entryBox("imeval"));
    list->parentWidget()->close();

    // The document: its lists and the header's entry form, tiled in the work area.
    ASSERT_TRUE(commands.run(R"(doForm("wdokument"))"));
    for (forms::xgrdstd *grid : main->mdiArea()->findChildren<forms::xgrdstd *>())
        if (grid->recordSource() == QLatin1String("wdoc_head")) {
            focus(grid);
            key(grid, Qt::Key_I, Qt::ControlModifier);
        }
    main->mdiArea()->tileSubWindows();
    QApplication::processEvents();
    const QPixmap document = main->grab();
    EXPECT_TRUE(document.save(QDir(folder).filePath(QStringLiteral("workarea-document-%1.png").arg(QString::fromStdString(GetParam())))));
    EXPECT_EQ(shownDocuments().size(), 3);
    shell::ClassRegistry::remove(QString::fromLatin1(shell::kFormModule), QStringLiteral("wdokument"));
    forms::registerLookupWindow(QStringLiteral("wdokument"), {});
}

DBTEST_ON_BOTH_ENGINES(WorkAreaPicturesTest);

} // namespace
