#pragma once

// Fixture of the declaration editor's tests: the editor window as the viewer's New opens it,
// shown and active, its boxes reached by the block names the user sees them under, and keys
// typed into them as the keyboard sends them.

#include "transittestsupport.h"

#include "transit/declbrowser.h"
#include "transit/declcontroller.h"
#include "transit/decleditor.h"

#include "component/xgrdstd2.h"
#include "component/xtxtstd2.h"
#include "engine/datasession.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTabWidget>

namespace transittest {

/// A list embedded in a document, as the revert tests type into it: its alias, the field typed
/// into, the value its row holds as stored, what is typed over that row and into the next one,
/// and the statement that reads its memo back.
struct TypedList {
    const char *alias;
    const char *field;
    const char *stored;
    const char *typed;
    const char *sql;
};

/// The values of `field` the list's visible rows hold, blank padding rows left out, joined by ",".
inline QString listValues(const engine::Cursor &c, const char *field)
{
    const int f = c.fieldIndex(QString::fromLatin1(field));
    QStringList out;
    for (int r : c.visibleRows())
        if (const QString v = engine::rtrim(c.valueAt(r, f).toText()); !v.isEmpty()) out << v;
    return out.join(QLatin1Char(','));
}

/// Types the list's `typed` over its first row and into its second.
inline bool typeOverFirstRows(engine::Cursor &c, const TypedList &l)
{
    for (int row : {1, 2}) {
        c.goTo(row);
        if (!c.replace(QString::fromLatin1(l.field), engine::Value::text(QString::fromLatin1(l.typed)))) return false;
    }
    return true;
}

/// Each list's memo as `stored` reads it back holds its stored value, not what was typed.
template <typename Lists, typename Stored>
void expectMemosAsStored(const Lists &lists, Stored stored)
{
    for (const TypedList &l : lists) {
        const QString xml = stored(QString::fromLatin1(l.sql));
        EXPECT_TRUE(xml.contains(QString::fromLatin1(l.stored))) << l.alias << ": " << xml.toStdString();
        EXPECT_FALSE(xml.contains(QString::fromLatin1(l.typed))) << l.alias << ": " << xml.toStdString();
    }
}

/// Sends a key with its text to a widget as the keyboard would.
inline void keytext(QWidget *target, int k, Qt::KeyboardModifiers mods, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(target, &release);
}

/// Enters a box, deletes what stands there, types the text and leaves the box with Tab.
inline void typeInto(QWidget *box, const QString &text, bool leave = true)
{
    if (!box->hasFocus()) box->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box)) line->selectAll();
    keytext(box, Qt::Key_Delete, Qt::NoModifier, QString());
    for (QChar c : text) {
        const QChar u = c.toUpper();
        const bool letter = u.unicode() >= 'A' && u.unicode() <= 'Z';
        const bool digit = c.isDigit();
        keytext(box, letter ? Qt::Key_A + (u.unicode() - 'A') : digit ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_unknown,
                Qt::NoModifier, QString(c));
    }
    if (leave) keytext(box, Qt::Key_Tab, Qt::NoModifier, QString());
    QApplication::processEvents();
}

class EditorTest : public TransitTest {
protected:
    void TearDown() override
    {
        // The window deletes itself once it has closed; one holding changes is let go unchanged.
        if (editor) {
            editor->setLupdated(false);
            editor->close();
        }
        QPointer<QObject> left = owned_.release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete left.data();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ncts::editorcontroler *>(w)) {
                static_cast<component::xfrmstd2 *>(w)->setLupdated(false);
                w->close();
            }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TransitTest::TearDown();
    }

    /// The editor with a new declaration, as New opens it.
    void openNew()
    {
        owned_ = build(QStringLiteral("editor"));
        editor = qobject_cast<ncts::editorcontroler *>(owned_.get());
        ASSERT_NE(editor, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        show();
        editor->exectask(QStringLiteral("NEW"));
        QApplication::processEvents();
    }
    /// The viewer as the program builds it, shown, with `task` ("NEW", "EDIT") run from it: the
    /// editor it opens becomes `editor`, shown and active. The test closes the viewer at its end.
    void openFromViewer(const char *task, std::unique_ptr<QObject> &owned, ncts::browsercontroler *&viewer)
    {
        owned = build(QStringLiteral("viewer"));
        viewer = qobject_cast<ncts::browsercontroler *>(owned.get());
        ASSERT_NE(viewer, nullptr);
        viewer->show();
        viewer->exectask(QString::fromLatin1(task));
        QApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<ncts::editorcontroler *>(w)) editor = e;
        ASSERT_NE(editor, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        show();
    }

    void show()
    {
        editor->show();
        editor->activateWindow();
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        view = editor->headerview();
        ASSERT_NE(view, nullptr);
    }

    /// The text box `member` of the block `block` (anywhere on the window).
    component::xtxtstd2 *box(const char *block, const char *member = "fldvalue") const
    {
        QWidget *b = editor->findChild<QWidget *>(QString::fromLatin1(block));
        EXPECT_NE(b, nullptr) << block;
        auto *t = b ? b->findChild<component::xtxtstd2 *>(QString::fromLatin1(member)) : nullptr;
        EXPECT_NE(t, nullptr) << block << "." << member;
        return t;
    }
    QString shown(const char *block, const char *member = "fldvalue") const
    {
        component::xtxtstd2 *t = box(block, member);
        return t ? t->text().trimmed() : QString();
    }
    /// A key where the keyboard sends it: the focused control.
    void keyAtFocus(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        key(focus ? focus : editor, k, mods);
        QApplication::processEvents();
    }
    engine::Cursor &cur(const QString &alias)
    {
        engine::Cursor *c = editor->model()->cursorOf(alias);
        EXPECT_NE(c, nullptr) << alias.toStdString();
        static engine::Cursor none(QStringLiteral("none"), {});
        return c ? *c : none;
    }
    QTabWidget *itemFrame() const { return view->view->pgframe1; }
    component::xgrdstd2 *itemGrid() const { return view->view->browser->grid1; }

    /// Types one item's mass and packages on the item editor and saves it with Ctrl+S there.
    void typeItem(const QString &mass, const QString &packages)
    {
        typeInto(box("Ctlitemgrossmass"), mass);
        typeInto(box("Ctlitempackages1", "fldnum"), packages, false);
        keyAtFocus(Qt::Key_S, Qt::ControlModifier);
    }
    /// The numbers of the items, in cursor order, as the item list shows them.
    QStringList itemNumbers()
    {
        QStringList numbers;
        engine::Cursor &c = cur(QStringLiteral("CA__GDITEM"));
        const int f = c.fieldIndex(QStringLiteral("itemnum"));
        for (int recno = 1; recno <= c.heldCount(); ++recno)
            if (!c.isDeleted(recno)) numbers << engine::rtrim(c.valueAt(recno, f).toText()).trimmed();
        return numbers;
    }

    QPointer<ncts::editorcontroler> editor;
    ncts::headereditorview *view = nullptr;

private:
    std::unique_ptr<QObject> owned_;
};

} // namespace transittest
