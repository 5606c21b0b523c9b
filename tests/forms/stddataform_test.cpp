/*
 * Tests when a data form sees a key, when it agrees to close, and who owns the members of a
 * formset. Key events are sent straight to a text box, and two logs, one in the form and one in
 * the box, show who saw which key. The closing tests tell a refused close from a release and
 * follow the sub-window through a QPointer, which turns null when the window is deleted.
 */
#include "forms/formsetroots.h"
#include "forms/standardformwidget.h"
#include "forms/stdcompfactory.h"
#include "forms/stddataform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

/// A data form that logs the keys it sees first and keeps F2 from its controls.
class PreviewingForm : public forms::StdDataForm {
public:
    QList<int> seen;

protected:
    bool previewKey(QKeyEvent *event) override
    {
        seen << event->key();
        // Returning true keeps the key from the control; any other key is logged and passed on.
        return event->key() == Qt::Key_F2;
    }
};

/// A text box that logs the keys that reach it.
class KeyLog : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<int> got;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        got << event->key();
        // The key stops here: it is neither typed into the box nor passed on to the parent, so
        // whatever the form logs came from its preview.
        event->accept();
    }
};

TEST(StdDataForm, StartsWithEmptyLinkSlotsAndWithoutACloseBox)
{
    forms::StdDataForm form;
    for (const char *slot : {"OLINKEDOBJECT", "oPrintObject", "osearchobject"}) {
        ASSERT_TRUE(form.properties().has(slot)) << slot;
        EXPECT_EQ(form.properties().text(slot), "") << slot;
        EXPECT_EQ(form.properties().object(slot), nullptr) << slot;
    }
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(StdDataForm, TheCloseBoxIsRefusedAndReleaseClosesTheSubWindow)
{
    QMdiArea area;
    auto *form = new forms::StdDataForm;
    QPointer<QMdiSubWindow> sub = area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    EXPECT_FALSE(sub->close()) << "the close box of the sub-window";
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(sub->isVisible());
    form->release();
    // Deletion on close is deferred to the event loop, which does not run in the test, so the
    // pending deletions are carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
}

TEST(StdDataForm, AWindowOfItsOwnClosesOnlyOnRelease)
{
    forms::StdDataForm form;
    form.show();
    EXPECT_FALSE(form.close());
    // The form lives on the stack here, so release() must close it without deleting it.
    form.release();
    EXPECT_FALSE(form.isVisible());
}

TEST(StdDataForm, SeesEachKeyOnceBeforeItsControls)
{
    PreviewingForm form;
    auto *text = new KeyLog(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    text->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), text);
    for (int key : {Qt::Key_A, Qt::Key_F2}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(text, &press);
    }
    // One entry per press: a key that passed the preview is not seen a second time on its way
    // through the box.
    EXPECT_EQ(form.seen, QList<int>({Qt::Key_A, Qt::Key_F2}));
    EXPECT_EQ(text->got, QList<int>({Qt::Key_A})) << "the form kept F2";

    QLineEdit outside;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QApplication::sendEvent(&outside, &press);
    EXPECT_EQ(form.seen.size(), 2) << "keys of other windows are not the form's";
}

TEST(StdDataForm, EscInAnyOfItsBoxesClosesTheFormWithItsSubWindow)
{
    QMdiArea area;
    auto *form = new forms::StdDataForm;
    auto *text = new KeyLog(form);
    QPointer<QMdiSubWindow> sub = area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();
    QApplication::setActiveWindow(&area);
    text->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), text);
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(text, &event);
    };
    press(Qt::Key_A, Qt::NoModifier);
    press(Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_FALSE(sub.isNull());
    EXPECT_TRUE(sub->isVisible()) << "Shift+Esc is no Esc";
    // Checked before the plain Esc, since the box is deleted together with the sub-window.
    EXPECT_EQ(text->got, QList<int>({Qt::Key_A, Qt::Key_Escape}));
    press(Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
}

TEST(FormSetRoots, MembersByNameOwnedByTheFormset)
{
    QPointer<QWidget> form1;
    {
        forms::MemoryFormSetRoot memory;
        ASSERT_EQ(memory.members().size(), 1);
        form1 = memory.member("form1");
        EXPECT_EQ(form1, memory.Form1());
        EXPECT_EQ(form1->windowTitle(), "Form1");
    }
    EXPECT_TRUE(form1.isNull()) << "the member goes with its formset";

    forms::DataFormSetRoot data;
    ASSERT_NE(data.frmBrowse(), nullptr);
    ASSERT_NE(data.frmData(), nullptr);
    EXPECT_EQ(data.members(), QList<QWidget *>({data.frmBrowse(), data.frmData()}));
    // Deleting a member from outside also takes it out of the formset: the list shrinks to one and
    // the lookup by name gives null.
    delete data.frmData();
    EXPECT_EQ(data.members(), QList<QWidget *>({data.frmBrowse()}));
    EXPECT_EQ(data.member("frmData"), nullptr);
}

TEST(StdCompFactory, CreateByNameAnswersTrueForAnyComponent)
{
    forms::DbDataFactory factory;
    for (const QString &id : {QStringLiteral("data"), QString()}) {
        bool answer = false;
        // Called by name through the meta-object, so the type names given to Q_RETURN_ARG and
        // Q_ARG must match the method. The answer starts as false, so true can only come from the
        // call; the second id is a null string.
        ASSERT_TRUE(QMetaObject::invokeMethod(&factory, "create", Q_RETURN_ARG(bool, answer), Q_ARG(QString, id)));
        EXPECT_TRUE(answer);
    }
}

} // namespace
