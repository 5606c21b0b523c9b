#pragma once

// Driving the wizard windows as the user does: message boxes recorded, file dialogs answered,
// buttons clicked, dates typed, ticks toggled with the space bar, grids read back.

#include "exchangefixture.h"

#include "base/appset.h"
#include "base/notices.h"
#include "exchange/exchangewindows.h"
#include "forms/stdcontrols.h"
#include "shell/componentlaunch.h"
#include "shell/messagebox2.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace wizarddriving {

/// Collects the message boxes given while it lives.
class MessageRecorder : public base::NoticeSink {
public:
    MessageRecorder() { previous_ = base::setNoticeSink(this); }
    ~MessageRecorder() override { base::setNoticeSink(previous_); }
    void showMessage(const QString &, bool) override {}
    void clearMessage() override {}
    void messageBox(const QString &text) override { boxes << text; }
    void titledMessageBox(const QString &text, int, const QString &title) override { boxes << title + QStringLiteral(": ") + text; }
    QStringList boxes;

private:
    base::NoticeSink *previous_ = nullptr;
};

/// Shows the library's message boxes as the program shows them (the shell's modal message window)
/// and answers each with Enter in it, pressed later than a progress window's show delay; a
/// progress window still up behind the message is recorded. A message that is still open after the key
/// is recorded as stuck and closed, so that the test goes on.
class KeyedMessages : public base::NoticeSink {
public:
    KeyedMessages() { previous_ = base::setNoticeSink(this); }
    ~KeyedMessages() override { base::setNoticeSink(previous_); }
    void showMessage(const QString &, bool) override {}
    void clearMessage() override {}
    void messageBox(const QString &text) override { show(text, 0, QStringLiteral("Poruka")); }
    void titledMessageBox(const QString &text, int type, const QString &title) override { show(text, type, title); }

    QStringList boxes;
    QStringList stuck;            ///< messages Enter did not close
    QStringList progressBehind;   ///< messages shown with a progress window still up

private:
    void show(const QString &text, int type, const QString &title)
    {
        boxes << text;
        QTimer::singleShot(700, [this, text] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(top) && top->isVisible()) progressBehind << text;
            // The user presses Enter in the message.
            QWidget *top = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<shell::MessageBoxWindow *>(w) && w->isVisible()) top = w;
            QWidget *target = top && top->focusWidget() ? top->focusWidget() : top;
            if (target) QTest::keyClick(target, Qt::Key_Return);
            QTimer::singleShot(300, [this, text, box = QPointer<QWidget>(top)] {
                if (auto *open = qobject_cast<shell::MessageBoxWindow *>(box.data()); open && open->isVisible()) {
                    stuck << text;
                    open->reject();
                }
            });
        });
        shell::messagebox2(text, type, title);
    }
    base::NoticeSink *previous_ = nullptr;
};

/// Acts on the next modal window once it is up.
inline void whenModal(std::function<void(QWidget *)> act, int tries = 300)
{
    QTimer::singleShot(10, [act = std::move(act), tries]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) return act(modal);
        if (tries > 0) whenModal(std::move(act), tries - 1);
    });
}

/// Answers the next file dialog with a path; waits up to a minute for it (a file dialog can take
/// seconds to come up on a loaded machine, and one left unanswered waits for ever).
inline void answerFileDialog(const QString &path, int tries = 6000)
{
    QTimer::singleShot(10, [path, tries] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (tries > 0) answerFileDialog(path, tries - 1);
            return;
        }
        // The name typed into the dialog's name box, as the user types it.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) name->setText(path);
        else dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
        // The dialog may still be reading its folder; then it stays open and is answered again.
        if (tries > 0) QTimer::singleShot(50, [path, tries, dialog = QPointer<QFileDialog>(dialog)] {
            if (dialog && dialog->isVisible()) answerFileDialog(path, tries - 1);
        });
    });
}

inline QPushButton *button(QWidget *window, const QString &caption)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == caption) return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

inline void click(QWidget *window, const QString &caption)
{
    QPushButton *b = button(window, caption);
    if (!b) return;
    b->window()->activateWindow();
    QTest::mouseClick(b, Qt::LeftButton);
}

/// Types a date into a date box as the user does: its whole text chosen, then the digits.
inline void typeDate(QDateEdit *box, const char *digits)
{
    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(box, QString::fromLatin1(digits));
    QTest::keyClick(box, Qt::Key_Tab);
}

/// Moves to a row of a grid and toggles its tick with the space bar.
inline void toggleTick(QTableWidget *grid, int row)
{
    grid->setFocus();
    grid->setCurrentCell(row, 0);
    QTest::keyClick(grid->viewport(), Qt::Key_Space);
}

inline QStringList gridRows(QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells{grid->item(r, 0)->checkState() == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]")};
        for (int c = 1; c < grid->columnCount(); ++c) cells << grid->item(r, c)->text();
        rows << cells.join(u' ');
    }
    return rows;
}

inline QStringList tabs(forms::StdPageFrame *pages)
{
    QStringList out;
    for (int i = 0; i < pages->count(); ++i) out << pages->tabText(i);
    return out;
}

inline void savePicture(QWidget *w, const QString &name)
{
    w->grab().save(QDir::temp().filePath(name + QStringLiteral(".png")));
}

/// Opens a wizard by name as the menu does, shown and exposed.
template <class W>
W *openWizard(const char *name)
{
    auto *window = qobject_cast<W *>(shell::doForm(QString::fromLatin1(name), QString::fromLatin1(name)));
    EXPECT_NE(window, nullptr) << name;
    if (window) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return window;
}

/// The wizards over a fresh database per engine, registered by name as the menu opens them,
/// with a working folder of their own and the message boxes recorded.
class WizardWindowTest : public ExchangeDbTest {
protected:
    void SetUp() override
    {
        ExchangeDbTest::SetUp();
        if (HasFatalFailure()) return;
        base::appset().connection = &conn;
        exchange::registerExchangeWindows();
        oldCurrent_ = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(oldCurrent_);
        base::appset();
        for (const char *holder : {"sender", "receiver", "sendtopryd"}) shell::releaseHeldForm(QString::fromLatin1(holder));
        ExchangeDbTest::TearDown();
    }

    template <class W>
    W *open(const char *name)
    {
        return openWizard<W>(name);
    }

    QTemporaryDir dir;
    MessageRecorder messages;

private:
    QString oldCurrent_;
};

} // namespace wizarddriving
