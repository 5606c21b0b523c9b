// A table component's browse window and its edit window, closed in each order a user can
// cause: the close boxes (editor first or browser first), Esc, the work area going with both
// still open (the program's end), and the database session ending before the windows (an error
// that ends the program). Under the sanitizers a pointer left behind ends the test.

#include "apptestsupport.h"

#include "component/appcmdbars.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace apptest;

namespace {

enum class Road { EditorClosedFirst, BrowserClosedFirst, Esc, WorkAreaGoes, DatabaseGoesFirst };

const char *roadName(Road r)
{
    switch (r) {
    case Road::EditorClosedFirst: return "editor closed first";
    case Road::BrowserClosedFirst: return "browser closed first";
    case Road::Esc: return "Esc";
    case Road::WorkAreaGoes: return "work area goes";
    case Road::DatabaseGoesFirst: return "database goes first";
    }
    return "";
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ComponentCloseOrder : public AppComponentTest {};

TEST_P(ComponentCloseOrder, BrowserAndEditorInEveryOrder)
{
    for (Road road : {Road::EditorClosedFirst, Road::BrowserClosedFirst, Road::Esc, Road::WorkAreaGoes,
                      Road::DatabaseGoesFirst}) {
        SCOPED_TRACE(roadName(road));
        auto main = std::make_unique<QMainWindow>();
        auto *area = new QMdiArea;
        main->setCentralWidget(area);
        main->resize(900, 700);
        main->show();

        QPointer<browser> viewer = build<browser>(QStringLiteral("viewer")).release();
        ASSERT_TRUE(viewer) << reported.join(QLatin1Char('\n')).toStdString();
        QMdiSubWindow *viewerSub = area->addSubWindow(viewer);
        viewerSub->show();
        settle();
        auto *editButton = viewer->cmdbar->findChild<QAbstractButton *>(QStringLiteral("cmdedit"));
        ASSERT_TRUE(editButton);
        editButton->click();
        settle();
        QPointer<component::editorcontroler> editor =
            dynamic_cast<component::editorcontroler *>(viewer->linkedobjects().find(QStringLiteral("edit"))->object.data());
        ASSERT_TRUE(editor) << reported.join(QLatin1Char('\n')).toStdString();
        QMdiSubWindow *editorSub = editor->parentWidget() ? qobject_cast<QMdiSubWindow *>(editor->parentWidget()) : nullptr;
        if (!editorSub) {
            editorSub = area->addSubWindow(editor);
            editorSub->show();
        }
        auto *view = qobject_cast<osobeeditorview *>(editor->view());
        ASSERT_TRUE(view);
        view->prezime->setFocus();
        type(view->prezime, QStringLiteral("x"));
        settle();

        switch (road) {
        case Road::EditorClosedFirst:
            key(view->prezime, Qt::Key_Escape); // discards the typing (the answer is "yes": save)
            settle();
            if (editorSub) editorSub->close();
            settle();
            if (viewerSub) viewerSub->close();
            break;
        case Road::BrowserClosedFirst:
            answer = 7;
            viewerSub->close();
            settle();
            if (editor) editor->close();
            break;
        case Road::Esc:
            answer = 2; // discard
            key(view->prezime, Qt::Key_Escape);
            settle();
            if (viewer) key(viewer, Qt::Key_Escape);
            break;
        case Road::WorkAreaGoes:
            break;
        case Road::DatabaseGoesFirst:
            endDatabaseSession();
            settle();
            break;
        }
        settle();
        main.reset();
        settle();
        delete editor.data();
        delete viewer.data();
        settle();
        answer = 6;
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(ComponentCloseOrder);

} // namespace
