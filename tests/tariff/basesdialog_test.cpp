// The bases dialog by real keys: "Snimi" takes the typed values, Esc keeps the start values,
// a value too large turns red and is refused; the groups not needed are hidden.

#include "../component/apptestsupport.h"

#include "tariff/basesdialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Must be called before the dialog is opened. The opening call blocks in the dialog's own event
// loop, and the zero timer fires inside that loop, finds the visible dialog and hands it to
// `keys`. `keys` is copied into the timer's function, while `seen` is a bare pointer and has to
// outlive it. When no dialog is showing, `seen` stays false.
void onDialog(const std::function<void(tariff::inpdavosn &)> &keys, bool *seen)
{
    QTimer::singleShot(0, [keys, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<tariff::inpdavosn *>(w);
            if (!dialog || !dialog->isVisible()) continue;
            *seen = true;
            keys(*dialog);
            return;
        }
    });
}

// Start data with two groups switched on, PRL and OKI. The flags of the TRI and TRT groups are not
// touched, and the test expects those groups hidden.
tariff::basesdata levyAndMinimum()
{
    tariff::basesdata d;
    d.caption = QStringLiteral("Unos osnovica za obračun");
    d.lblPRL = QStringLiteral("Prelevman 176,8 EUR/100KG");
    d.lblPRLOsn = QStringLiteral("Osnovica za prelevman (KG): ");
    d.fldPRLOsn = 2000;
    d.VisiblePRL = true;
    d.lblOKI = QStringLiteral("Minimalni iznosi garancije 3,75Kn/kilogram");
    d.lblOKIKol = QStringLiteral("Količina koja se prevozi (kilogram): ");
    d.lblOKIOsn = QStringLiteral("Osnovica za obračun (kilogram): ");
    d.fldOKIKol = 50;
    d.fldOKIOsn = 10;
    d.VisibleOKI = true;
    return d;
}

// The text goes in as key presses, not through setText, so the box handles it as it would a user's
// typing. The old content is selected and deleted first, otherwise the new digits would be added
// to it.
void replaceText(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    apptest::key(box, Qt::Key_Backspace);
    apptest::type(box, text);
}

TEST(BasesDialog, SnimiTakesTheTypedValuesEscKeepsTheStartValues)
{
    struct Case {
        const char *what;
        const char *typed; // into the levy base
        bool escape;
        bool saved;
        double levy;
        bool red;
    };
    // The limit lies between 99999999,999, which is saved, and 100000000,00, which is refused.
    // Dots are accepted as group marks when exactly three digits follow each: "1.234" is 1234,
    // while "1.5" and "1.2345,6" turn the box red.
    const Case cases[] = {
        {"saved", "12345,678", false, true, 12345.678, false},
        {"thousands dots", "1.234,5", false, true, 1234.5, false},
        {"largest", "99999999,999", false, true, 99999999.999, false},
        {"escape", "777", true, false, 2000, false},
        {"too large, then escape", "100000000,00", false, false, 2000, true},
        {"not a number, then escape", "12a", false, false, 2000, true},
        {"thousands dots without a comma", "1.234", false, true, 1234, false},
        {"two groups of thousands", "12.345.678,9", false, true, 12345678.9, false},
        // A point that cannot part thousands is no part of the number: the box is refused, not
        // read as ten or a hundred times the amount ("1.5" was taken as 15).
        {"a decimal point, then escape", "1.5", false, false, 2000, true},
        {"a decimal point with two decimals, then escape", "12.34", false, false, 2000, true},
        {"a group of four after a point, then escape", "1.2345,6", false, false, 2000, true},
        {"a point after the comma, then escape", "1,234.5", false, false, 2000, true},
    };
    for (const Case &c : cases) {
        bool seen = false;
        bool red = false, stillOpen = false, trtHidden = false, triHidden = false, okiShown = false;
        QString caption, title, startText;
        onDialog(
            [&](tariff::inpdavosn &dialog) {
                // What the dialog shows is copied into locals while it is open, because the checks
                // run after ask() has returned.
                caption = dialog.windowTitle();
                title = dialog.lblPRL->text();
                startText = dialog.fldPRLOsn->text();
                triHidden = !dialog.fldTRIOsn->isVisible();
                trtHidden = !dialog.fldTRTOsn->isVisible();
                okiShown = dialog.fldOKIKol->isVisible() && dialog.fldOKIOsn->isVisible();
                // A widget gets the keyboard focus only in the active window, so the dialog is
                // activated before anything is typed.
                dialog.activateWindow();
                QApplication::setActiveWindow(&dialog);
                replaceText(dialog.fldPRLOsn, QString::fromUtf8(c.typed));
                // The picture is taken for one case, chosen by its label. Renaming the label
                // "saved" in the table would stop the picture without failing the test.
                if (c.saved && QString::fromUtf8(c.what) == QLatin1String("saved"))
                    dialog.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/inpdavosn_dialog.png"));
                // Esc closes the dialog before the save button is pressed, so `red` and
                // `stillOpen` keep their false start values, as the table expects.
                if (c.escape) {
                    apptest::key(dialog.fldPRLOsn, Qt::Key_Escape);
                    return;
                }
                apptest::click(dialog.cmdsave);
                red = dialog.fldPRLOsn->styleSheet().contains(QLatin1String("red"));
                stillOpen = dialog.isVisible();
                // A refused value leaves the dialog open. It has to be closed here, or ask() would
                // not return and the test would hang.
                if (stillOpen) apptest::key(dialog.fldPRLOsn, Qt::Key_Escape);
            },
            &seen);
        tariff::basesdata data = levyAndMinimum();
        tariff::inpdavosnasker asker;
        const bool saved = asker.ask(data);
        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(caption, QStringLiteral("Unos osnovica za obračun"));
        EXPECT_EQ(title, QStringLiteral("Prelevman 176,8 EUR/100KG"));
        // The start value is shown with three decimals and no dot between thousands, although dots
        // are accepted when typed.
        EXPECT_EQ(startText, QStringLiteral("2000,000"));
        EXPECT_TRUE(triHidden && trtHidden && okiShown) << c.what;
        EXPECT_EQ(saved, c.saved) << c.what;
        // After Esc, also one that follows a refused value, the caller's data still holds 2000;
        // what was typed is written back on a save alone.
        EXPECT_DOUBLE_EQ(data.fldPRLOsn, c.levy) << c.what;
        EXPECT_DOUBLE_EQ(data.fldOKIKol, 50) << c.what;
        EXPECT_EQ(red, c.red) << c.what;
        // The dialog stays open exactly in the cases where the box turned red, so one column of
        // the table serves both checks.
        EXPECT_EQ(stillOpen, c.red) << c.what;
        // Deferred deletions are carried out now, so that a dialog waiting for its deletion is not
        // among the top-level widgets that the next case searches.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
