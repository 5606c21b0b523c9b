#pragma once

// Fixture of the arrival notifications' and unloading remarks' tests: their components built as
// the menu and the externals build them, a temporary G2B documents folder with its drafts
// folder, and the helpers that press a window's buttons and answer its file dialog.

#include "editortestsupport.h"
#include "../base/modalanswer.h"

#include "transit/arrival.h"
#include "transit/unloading.h"

#include "component/xgrdstd2.h"
#include "customs/draftfile.h"
#include "shell/app.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace transittest {

class DocTest : public TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (HasFatalFailure()) return;
        savedG2b_ = shell::oapp().config.g2b;
        ASSERT_TRUE(QDir(g2b_.path()).mkdir(QStringLiteral("drafts")));
        drafts = g2b_.filePath(QStringLiteral("drafts"));
        shell::G2bConfig &c = shell::oapp().config.g2b;
        c.datapath = g2b_.path() + QLatin1Char('/');
        c.TraderAppId = QStringLiteral("G2B klijent,v 0.0.23,APIS IT d.o.o.");
        c.namespaceBase = QStringLiteral("http://www.apis-it.hr");
        c.b2gNamespaceBase = QStringLiteral("http://www.carina.hr");
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<component::xfrmstd2 *>(w)) {
                f->setLupdated(false);
                f->close();
            }
        owned_.clear();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().config.g2b = savedG2b_;
        TransitTest::TearDown();
    }

    /// A component of a factory of "ncts", shown as the launcher shows it; the window deletes
    /// itself when it closes.
    template <class T>
    T *open(const char *factoryclass, const QString &componentId)
    {
        QObject *made = shell::ClassRegistry::createObject(ncts::kModule, QString::fromLatin1(factoryclass));
        std::unique_ptr<component::factory> f(dynamic_cast<component::factory *>(made));
        if (!f) {
            delete made;
            return nullptr;
        }
        QObject *built = f->create(componentId);
        owned_ << QPointer<QObject>(built);
        auto *w = qobject_cast<T *>(built);
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
        }
        return w;
    }
    /// The editor window the browser opened last.
    template <class T>
    T *openedEditor()
    {
        T *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<T *>(w); e && e->isVisible()) found = e;
        if (found) {
            found->activateWindow();
            QApplication::setActiveWindow(found);
            QApplication::processEvents();
        }
        return found;
    }
    static void press(QWidget *window, const char *name)
    {
        auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QApplication::processEvents();
    }
    QStringList draftFiles() const { return QDir(drafts).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString draft(const QString &name) const
    {
        QFile f(QDir(drafts).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qint64 interchanges()
    {
        const auto r = rows(QStringLiteral("SELECT value FROM dbcounters WHERE counterid = 'G2BICR'"));
        return r.empty() ? 0 : qint64(r.front().front().toNumber());
    }
    /// Presses "-> XML" and answers the save dialog with `path` (empty: cancels it); returns the
    /// name the dialog proposed.
    QString exportXml(QWidget *window, const QString &path)
    {
        QString proposed;
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) proposed = name->text();
            if (path.isEmpty()) {
                d->reject();
                return;
            }
            chooseInFileDialog(d, path);
        });
        press(window, "cmdexpxml");
        return proposed;
    }
    /// The visible cells of a grid's column by its header, top to bottom.
    static QStringList column(component::xgrdstd2 &grid, const QString &header)
    {
        QStringList out;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c) && grid.model()->headerData(c, Qt::Horizontal).toString() == header)
                for (int r = 0; r < grid.model()->rowCount(); ++r) out << grid.model()->index(r, c).data().toString().trimmed();
        return out;
    }
    static int visibleColumns(component::xgrdstd2 &grid)
    {
        int n = 0;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.isColumnHidden(c)) ++n;
        return n;
    }
    /// The text box `member` of the block `block` of a window.
    static component::xtxtstd2 *boxIn(QWidget *window, const char *block, const char *member = "fldvalue")
    {
        QWidget *b = window->findChild<QWidget *>(QString::fromLatin1(block));
        EXPECT_NE(b, nullptr) << block;
        auto *t = b ? b->findChild<component::xtxtstd2 *>(QString::fromLatin1(member)) : nullptr;
        EXPECT_NE(t, nullptr) << block << "." << member;
        return t;
    }
    static void keyAtFocus(QWidget *window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        key(focus ? focus : window, k, mods);
        QApplication::processEvents();
    }
    /// Moves a grid by the arrow keys to the row whose `field` reads `value`, as the user does.
    static void arrowTo(component::xgrdstd2 &grid, const engine::Cursor &c, const char *field, const QString &value)
    {
        grid.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        for (int k : {Qt::Key_Down, Qt::Key_Up})
            for (int i = 0; i < c.visibleCount() && text(c, field) != value; ++i) {
                key(&grid, k);
                QApplication::processEvents();
            }
        ASSERT_EQ(text(c, field), value);
    }
    /// Types `text` into the cell (`row`, `column`) of a list grid as the user does: the arrow
    /// keys take the active cell there from the top left, the cell's box opens on it; what stood
    /// there is deleted, the text typed key by key into the box, and Tab leaves the cell.
    static void typeCell(component::xgrdstd2 &grid, int row, int column, const QString &text)
    {
        grid.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        for (int i = 0; i < grid.model()->rowCount(); ++i) key(&grid, Qt::Key_Up);
        for (int i = 0; i < grid.model()->columnCount(); ++i) key(&grid, Qt::Key_Left);
        for (int i = 0; i < row; ++i) key(&grid, Qt::Key_Down);
        for (int i = 0; i < column; ++i) key(&grid, Qt::Key_Right);
        QApplication::processEvents();
        // The cell's box, opened as the first key typed opens it.
        grid.edit(grid.currentIndex());
        QWidget *cell = grid.column(column + 1) ? grid.column(column + 1)->control() : nullptr;
        ASSERT_NE(cell, nullptr);
        typeInto(cell, text);
        QApplication::processEvents();
    }
    /// Ctrl+`k` in a browser's list (Ctrl+I edits the current row, Ctrl+N adds one): the editor
    /// window it opens, null when none.
    template <class T>
    T *editorByKey(component::browsercontroler &b, int k)
    {
        b.grid1()->setFocus(Qt::OtherFocusReason);
        keyAtFocus(&b, k, Qt::ControlModifier);
        T *e = openedEditor<T>();
        EXPECT_NE(e, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        return e;
    }

    QString drafts;

private:
    QList<QPointer<QObject>> owned_;
    QTemporaryDir g2b_;
    shell::G2bConfig savedG2b_;
};

} // namespace transittest
