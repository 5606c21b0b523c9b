// The product sub-group of a tariff number on both engines: which choice list each number
// brings, in which order, what the chosen row gives, and the numbers that need no dialog; then
// the dialog "Podaci o proizvodu" itself, driven by keys.

#include "tarifftestsupport.h"

#include "../component/apptestsupport.h"

#include "component/xgrdstd2.h"
#include "engine/cursor.h"
#include "tariff/gdavcalc.h"
#include "tariff/vrbdialog.h"

#include <QTimer>

using namespace tartest;
using tariff::gdavcalc;

namespace {

/// Answers the dialog: records the list it was shown and puts the pointer on row `pick` (1-based).
class recordingchooser : public tariff::subgroupchooser {
public:
    // The answer is the row the list stands on when this returns, so the walk that records the
    // rows has to come before the final move.
    void choose(engine::Cursor &list) override
    {
        ++asked;
        shown.clear();
        // Read before the walk below moves the pointer.
        firstCurrent = list.recno() == 1;
        // An empty list never enters the loop; otherwise it ends when skip fails or passes the
        // last row.
        for (bool more = list.recordCount() > 0 && list.goTop(); more; more = list.skip() && !list.eof())
            shown << engine::rtrim(list.value(QStringLiteral("oznaka"))->toText()) + QLatin1Char(':')
                         + engine::rtrim(list.value(QStringLiteral("opis"))->toText());
        if (pick > 0) list.goTo(pick);
        else list.goTop();
    }
    int pick = 1;
    int asked = 0;
    bool firstCurrent = false;
    QStringList shown;
};

// The second argument of each group decides which list it joins. C2 is stored before C1 and is
// expected first, so an ascending sort by code or text would fail; no group is stored with `unp`,
// which leaves the 2711 lists empty.
class SubGroup : public TariffTest {
protected:
    void SetUp() override
    {
        TariffTest::SetUp();
        if (HasFatalFailure()) return;
        excisegroup("C2", "cigarete", "Cigarete razred 2", 197.5, "C2X");
        excisegroup("C1", "cigarete", "Cigarete razred 1", 175.0, "C1X");
        excisegroup("D1", "duhan", "Duhan za pušenje", 700.0, "D24");
        excisegroup("B1", "benzin", "Bezolovni benzin", 3860.0, "B27");
        excisegroup("G1", "plinulje", "Plinsko ulje", 2500.0, "G27");
        excisegroup("K1", "kerozin", "Kerozin", 2700.0, "K27");
    }
};

TEST_P(SubGroup, EachNumberBringsItsChoiceListOrNone)
{
    struct Case {
        const char *tarbr;
        // The sub-group held before the call. It tells apart a value kept (Z1 for 0101210000),
        // replaced (C1 becomes AN for 8903100000) and emptied (P1 for 2711121100).
        const char *given;
        int pick;
        QStringList shown; // empty with asked false: no dialog
        // Kept apart from `shown`, since a list without rows still calls the chooser.
        bool asked;
        const char *result;
    };
    const QStringList cigars{QStringLiteral("CI:cigare"), QStringLiteral("CG:cigarilosi")};
    const QStringList syrups{QStringLiteral("S1:Voćni i šećerni"), QStringLiteral("S2:Za pripravu bezalkoholnih pića"),
                             QStringLiteral("S3:Instant preparati")};
    // The first row has an empty code, so choosing it turns a given PV into an empty sub-group.
    const QStringList drinks{QStringLiteral(":Voćni sokovi"), QStringLiteral("PV:Bezalkoholno pivo")};
    // Close numbers mark where a group ends: 2711190000 asks and empties P1, while 2711190100 does
    // not ask and keeps it; 2710194900 lists G1, while 2710195000 keeps Q.
    const std::vector<Case> cases = {
        {"", "X1", 1, {}, false, "X1"},
        {"2402100000", "", 2, cigars, true, "CG"},
        {"2402101000", "", 1, cigars, true, "CI"},
        {"2402209000", "", 2, {QStringLiteral("C2:Cigarete razred 2"), QStringLiteral("C1:Cigarete razred 1")}, true, "C1"},
        {"2403190000", "", 1, {QStringLiteral("D1:Duhan za pušenje")}, true, "D1"},
        {"2401100000", "", 1, {QStringLiteral("D1:Duhan za pušenje")}, true, "D1"},
        {"2710113100", "", 1, {QStringLiteral("B1:Bezolovni benzin")}, true, "B1"},
        {"2710194100", "", 1, {QStringLiteral("G1:Plinsko ulje")}, true, "G1"},
        {"2710194900", "", 1, {QStringLiteral("G1:Plinsko ulje")}, true, "G1"},
        {"2710195000", "Q", 1, {}, false, "Q"},
        {"2710192500", "", 1, {QStringLiteral("K1:Kerozin")}, true, "K1"},
        {"2711121100", "P1", 1, {}, true, ""}, // no "unp" rows: an empty list and an empty sub-group
        {"2711190000", "P1", 1, {}, true, ""},
        {"2711190100", "P1", 1, {}, false, "P1"},
        {"8802110000", "", 1, {}, false, "AN"},
        {"8802601000", "", 1, {}, false, "AN"},
        {"8903100000", "C1", 1, {}, false, "AN"},
        {"2106909800", "", 3, syrups, true, "S3"},
        {"2202901000", "PV", 1, drinks, true, ""},
        {"2202901000", "", 2, drinks, true, "PV"},
        {"0101210000", "Z1", 1, {}, false, "Z1"},
    };
    for (const Case &c : cases) {
        // A new chooser per case starts the count at 0, so `asked` also catches a second call.
        recordingchooser chooser;
        chooser.pick = c.pick;
        gdavcalc calc(&chooser);
        QString subgroup = QString::fromUtf8(c.given);
        calc.vrb(QString::fromUtf8(c.tarbr), subgroup);
        EXPECT_EQ(chooser.asked, c.asked ? 1 : 0) << c.tarbr;
        EXPECT_EQ(chooser.shown, c.shown) << c.tarbr;
        if (c.asked && !c.shown.isEmpty()) {
            EXPECT_TRUE(chooser.firstCurrent) << c.tarbr;
        }
        EXPECT_EQ(subgroup, QString::fromUtf8(c.result)) << c.tarbr;
        // The list cursor must be closed on each path, with or without a dialog, or it would stay
        // open into the next case.
        EXPECT_FALSE(session.isOpen(QStringLiteral("c_vrb"))) << c.tarbr;
    }
}

DBTEST_ON_BOTH_ENGINES(SubGroup);

/// Runs `keys` on the sub-group dialog once it is shown, saving its picture first when asked.
void onDialog(const std::function<void(tariff::vrb &)> &keys, bool *seen)
{
    // The timer is set before vrb is called and fires in the dialog's event loop, while vrb is
    // still waiting. `keys` is copied because the temporary function passed in is gone by then;
    // what `seen` points to must outlive the wait.
    QTimer::singleShot(0, [keys, seen] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<tariff::vrb *>(w);
            // A dialog of an earlier case may still exist, hidden, until its deferred deletion.
            if (!dialog || !dialog->isVisible()) continue;
            *seen = true;
            keys(*dialog);
            return;
        }
    });
}

// Esc is no cancel here: after one Down both keys give CG, and on an empty list both give an empty
// sub-group.
TEST_P(SubGroup, TheDialogTakesTheCurrentRowOnEnterAndOnEsc)
{
    struct Case {
        const char *tarbr;
        int downs;
        int key;
        const char *result;
        int rows;
    };
    const Case cases[] = {
        {"2402100000", 1, Qt::Key_Return, "CG", 2},
        {"2402100000", 0, Qt::Key_Return, "CI", 2},
        {"2402100000", 1, Qt::Key_Escape, "CG", 2},
        {"2402209000", 1, Qt::Key_Escape, "C1", 2},
        {"2711121100", 0, Qt::Key_Return, "", 0},
        {"2711121100", 0, Qt::Key_Escape, "", 0},
    };
    for (const Case &c : cases) {
        bool seen = false;
        QString caption;
        // Starts at -1 so that a dialog that never came cannot pass for one with no rows.
        int rows = -1;
        onDialog(
            [&](tariff::vrb &dialog) {
                caption = dialog.windowTitle();
                rows = dialog.Grid1->model()->rowCount();
                dialog.activateWindow();
                QApplication::setActiveWindow(&dialog);
                dialog.Grid1->setFocus();
                for (int i = 0; i < c.downs; ++i) apptest::key(dialog.Grid1, Qt::Key_Down);
                if (c.downs && c.key == Qt::Key_Return)
                    dialog.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/vrb_dialog.png"));
                apptest::key(dialog.Grid1, c.key);
            },
            &seen);
        // Without a chooser the calculation opens the real dialog.
        gdavcalc calc;
        // A starting value that no case expects back, so an empty result proves the sub-group was
        // overwritten.
        QString subgroup = QStringLiteral("XX");
        calc.vrb(QString::fromUtf8(c.tarbr), subgroup);
        EXPECT_TRUE(seen) << c.tarbr;
        EXPECT_EQ(caption, QStringLiteral("Podaci o proizvodu"));
        EXPECT_EQ(rows, c.rows) << c.tarbr;
        EXPECT_EQ(subgroup, QString::fromUtf8(c.result)) << c.tarbr << " key " << c.key;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<tariff::vrb *>(w) && w->isVisible());
    }
    EXPECT_TRUE(reported.isEmpty()) << reported.join(QLatin1Char('\n')).toStdString();
}

} // namespace
