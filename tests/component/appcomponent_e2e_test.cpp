// End to end: a table component's browse window, NEW by its button, a name typed into the
// edit window, SAVE by its button, and the browse window standing on the saved row. Both
// windows are saved as pictures in the test's folder.

#include "apptestsupport.h"

#include "component/appcmdbars.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPixmap>

using namespace apptest;

// An empty subclass gives this test a suite name of its own, which the instantiation at the end of
// the file needs.
class AppComponentEndToEnd : public AppComponentTest {};

TEST_P(AppComponentEndToEnd, ViewerNewTypeSaveReturnsToTheSavedRow)
{
    auto viewer = build<browser>(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer) << reported.join(QLatin1Char('\n')).toStdString();
    viewer->show();
    QApplication::processEvents();
    engine::Cursor *shownRows = cursorOf(*viewer);
    ASSERT_TRUE(shownRows);
    // Counted before NEW, so the check after the save is relative and does not depend on how many
    // rows the fixture loads.
    const int before = shownRows->visibleCount();

    auto *newButton = viewer->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdnew"));
    ASSERT_TRUE(newButton);
    newButton->click();
    auto *editor = dynamic_cast<component::editorcontroler *>(viewer->linkedobjects().find(QStringLiteral("new"))->object.data());
    ASSERT_TRUE(editor) << reported.join(QLatin1Char('\n')).toStdString();
    // The viewer only links to the edit window, so the test deletes it. Declared after the viewer,
    // this owner is destroyed before it.
    std::unique_ptr<QWidget> editorOwner(editor);
    ASSERT_TRUE(editor->isVisible());
    auto *view = qobject_cast<osobeeditorview *>(editor->view());
    ASSERT_TRUE(view);

    view->prezime->setFocus();
    // Selecting everything makes the typed name replace the content of the box instead of being
    // added to it.
    view->prezime->selectAll();
    type(view->prezime, QStringLiteral("Zagorac"));
    EXPECT_EQ(view->prezime->text(), QStringLiteral("Zagorac"));
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* "))) << editor->windowTitle().toStdString();
    QApplication::processEvents();

    const QString folder = dir_.path();
    ASSERT_TRUE(viewer->grab().save(QDir(folder).filePath(QStringLiteral("viewer.png"))));
    ASSERT_TRUE(editor->grab().save(QDir(folder).filePath(QStringLiteral("editor.png"))));

    auto *saveButton = editor->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdsave"));
    ASSERT_TRUE(saveButton);
    saveButton->click();
    // The exact comparison also shows that the "* " mark of unsaved changes, seen after typing, is
    // gone.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Osobe"));

    const auto saved = rows(QStringLiteral("SELECT uq_id FROM osobe WHERE prezime = ?"), {engine::Value::text(QStringLiteral("Zagorac"))});
    // This has to stop the test on failure, because the next line reads the first row of the
    // result.
    ASSERT_EQ(saved.size(), 1u) << reported.join(QLatin1Char('\n')).toStdString();
    const int key = int(saved[0][0].toNumber());
    EXPECT_EQ(rows(QStringLiteral("SELECT uq_id FROM osobe WHERE uq_id > ?"), {engine::Value::integer(key)}).size(), 0u) << "the newest key";
    // The cursor pointer was taken before NEW. The new row must therefore show up in the same
    // cursor object, not in a replacement.
    EXPECT_EQ(shownRows->visibleCount(), before + 1);
    EXPECT_EQ(currentKey(*viewer), key);
    EXPECT_EQ(engine::rtrim(shownRows->value(QStringLiteral("prezime"))->toText()), QStringLiteral("Zagorac"));
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();

    // The pictures after the save, for a look at both windows.
    QApplication::processEvents();
    ASSERT_TRUE(viewer->grab().save(QDir(folder).filePath(QStringLiteral("viewer-saved.png"))));
    ASSERT_TRUE(editor->grab().save(QDir(folder).filePath(QStringLiteral("editor-saved.png"))));
    const QByteArray copyTo = qgetenv("NCTS_TEST_PICTURES");
    if (!copyTo.isEmpty())
        for (const char *name : {"viewer.png", "editor.png", "viewer-saved.png", "editor-saved.png"}) {
            const QString target = QDir(QString::fromLocal8Bit(copyTo)).filePath(QString::fromLatin1(name));
            // QFile::copy does not overwrite, so a picture left by an earlier run would block the
            // new one. The result of the copy is not checked and cannot fail the test.
            QFile::remove(target);
            QFile::copy(QDir(folder).filePath(QString::fromLatin1(name)), target);
        }
}

COMPONENT_TEST_ON_BOTH_ENGINES(AppComponentEndToEnd);
