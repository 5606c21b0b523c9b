// Data-bound field controls where they stand in grids and field blocks: a bound cell control
// shows the row it edits, a bound check-box cell is the control's own click, the field block
// takes its field's settings, the text box fits what can be typed to its field, the event
// hooks are the subclasses' own, and the toolbar refreshes a real window after a move.

#include "boundcontrolfixtures.h"
#include "gridtesthost.h"

#include "component/appcmdbars.h"
#include "component/appviews.h"
#include "component/fieldcontrols.h"
#include "component/xcbostd2.h"
#include "component/xchkstd2.h"
#include "component/xfrmstd2.h"
#include "component/xtxtstd2.h"

#include "engine/cursor.h"

#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace component;
using engine::Value;

namespace {

/// A grid on a host, configured over the places with one column's cell control replaced.
struct PlacesGrid {
    explicit PlacesGrid(int column, const QString &ctrlClass)
    {
        registerFieldControlClasses();
        grid = new xgrdstd2(&host);
        grid->Init();
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(grid);
        host.resize(520, 220);
        host.show();
        auto config = comptest::placesConfig();
        config->Columns.at(column).ctrl.cls = ctrlClass;
        config->Columns.at(column).ReadOnly = false;
        grid->configure(config);
    }
    QString naziv(int recno) const { return engine::rtrim(data.places->valueAt(recno, 2).toText()); }

    comptest::PlacesSession data;
    comptest::GridHost host;
    xgrdstd2 *grid = nullptr;
};

/// Types a text into a widget key by key, as the keyboard gives it.
void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        const QChar u = c.toUpper();
        int key = Qt::Key_unknown;
        if (u.unicode() >= 'A' && u.unicode() <= 'Z') key = Qt::Key_A + (u.unicode() - 'A');
        else if (u.isDigit()) key = Qt::Key_0 + (u.unicode() - '0');
        else if (u == QLatin1Char(',')) key = Qt::Key_Comma;
        comptest::pressKey(target, key, Qt::NoModifier, QString(c));
    }
}

} // namespace

TEST(FieldCells, BoundTextCellShowsTheRowItEditsAndATypedKeyDoesNotBlankIt)
{
    PlacesGrid g(1, QStringLiteral("xtxtstd2"));
    auto *box = qobject_cast<xtxtstd2 *>(g.grid->column(2)->control());
    ASSERT_TRUE(box);

    const struct {
        int row;
        const char *shown;
    } rows[] = {{0, "Zagreb"}, {2, "Split"}, {1, "Čakovec"}};
    for (const auto &r : rows) {
        ASSERT_TRUE(g.grid->activateCell(r.row, 1));
        g.grid->edit(g.grid->currentIndex());
        EXPECT_EQ(box->text(), QString::fromUtf8(r.shown)) << "row " << r.row;
        EXPECT_EQ(box->ForeColor, statecolour::Black) << "a clean field is black";
        comptest::pressKey(box, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }

    // One key in the cell of Split: the field holds what the box shows, never the key alone.
    ASSERT_TRUE(g.grid->activateCell(2, 1));
    g.grid->edit(g.grid->currentIndex());
    box->setFocus();
    box->end(false);
    comptest::pressKey(box, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    EXPECT_EQ(box->text(), QStringLiteral("SplitX"));
    EXPECT_EQ(g.naziv(3), QStringLiteral("SplitX"));
    EXPECT_TRUE(g.host.updated) << "the change reaches the window";
    EXPECT_EQ(g.naziv(1), QStringLiteral("Zagreb"));
}

TEST(FieldCells, BoundCheckBoxCellIsTheControlsOwnClick)
{
    PlacesGrid g(2, QStringLiteral("xchkstd2"));
    auto *box = qobject_cast<xchkstd2 *>(g.grid->column(3)->control());
    ASSERT_TRUE(box);
    QAbstractItemModel *m = g.grid->model();
    ASSERT_TRUE(g.grid->activateCell(0, 2));
    const QModelIndex current = m->index(0, 2);
    EXPECT_TRUE(m->flags(current) & Qt::ItemIsUserCheckable);

    // Zagreb is active; unticking it goes through the check box: field, change report, check.
    ASSERT_TRUE(m->setData(current, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(g.data.places->valueAt(1, 3).toBool());
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(g.host.updated) << "the window is told of the change";
    EXPECT_EQ(g.host.statusSender, box);
    EXPECT_EQ(box->ForeColor, statecolour::Black) << "validated as on leaving the box";
    EXPECT_FALSE(box->lupdated()) << "a valid value clears the box's changed flag";

    // The box is bound to the current record: another row's cell takes no click.
    EXPECT_FALSE(m->setData(m->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(g.data.places->valueAt(2, 3).toBool());
}

TEST(FieldCells, FieldBlockTakesTheSettingsOfTheFieldItIsBoundTo)
{
    comptest::LookupSetup lookups({{QStringLiteral("MJESTA"), QStringLiteral("frmfixture"), QString(), QString(), QString()}}, {});
    lookups.addField(QStringLiteral("mjesta"), QStringLiteral("naziv"), QStringLiteral("lcanbeempty"), QStringLiteral(".F."),
                     QStringLiteral("L"));
    lookups.addField(QStringLiteral("mjesta"), QStringLiteral("naziv"), QStringLiteral("lookup_id"), QStringLiteral("MJESTA"),
                     QStringLiteral("C"));
    lookups.addField(QStringLiteral("mjesta"), QStringLiteral("naziv"), QStringLiteral("statusbartext"),
                     QStringLiteral("Naziv mjesta"), QStringLiteral("C"));
    comptest::PlacesSession data;
    registerFieldControlClasses();
    ctlsimple block;
    auto *box = qobject_cast<xtxtstd2 *>(block.fldvalue);
    ASSERT_TRUE(box);
    ASSERT_TRUE(block.setControlSource(QStringLiteral("ca__mjesta.naziv")));
    EXPECT_EQ(box->ControlSource, QStringLiteral("ca__mjesta.naziv"));
    EXPECT_FALSE(box->rules.canbeempty);
    EXPECT_EQ(box->StatusBarText, QStringLiteral("Naziv mjesta"));
    for (const QString &key : {kLookupData, kLookupView})
        EXPECT_EQ(box->lookuplink(key)->value(QStringLiteral("id")).toText().trimmed(), QStringLiteral("MJESTA")) << key.toStdString();
}

TEST(FieldCells, TextBoxTakesNoMoreThanItsFieldHolds)
{
    comptest::PlacesSession data;
    engine::Cursor *c = data.session.create(QStringLiteral("ca__roba"), QStringLiteral("sifra c(5), tarifa c(10), iznos n(10,2)"));
    ASSERT_TRUE(c && c->append());
    c->replace(QStringLiteral("iznos"), Value::number(12.5, 2));
    comptest::GridHost host;
    auto make = [&](const char *field, const QString &mask = QString()) {
        auto *box = new xtxtstd2(&host);
        box->ControlSource = QStringLiteral("ca__roba.") + QString::fromLatin1(field);
        box->InputMask = mask;
        box->Init();
        box->Refresh();
        return box;
    };

    // C(5): the sixth character is refused as typed instead of being cut when written.
    xtxtstd2 *sifra = make("sifra");
    sifra->setFocus();
    type(sifra, QStringLiteral("ABCDEFG"));
    EXPECT_EQ(sifra->text(), QStringLiteral("ABCDE"));
    EXPECT_EQ(c->value(QStringLiteral("sifra"))->toText(), QStringLiteral("ABCDE"));
    // Characters, not UTF-16 units: five emoji fill C(5), a sixth is refused, none is split.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    sifra->selectAll();
    for (const QString &ch : {grin, grin, QStringLiteral("č"), QStringLiteral("ž"), grin, grin}) {
        // One key event per character, as a keyboard sends an emoji.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(sifra, &press);
    }
    EXPECT_EQ(sifra->text(), grin + grin + QStringLiteral("čž") + grin);
    EXPECT_EQ(c->value(QStringLiteral("sifra"))->toText(), grin + grin + QStringLiteral("čž") + grin);

    // The input mask places typed characters and keeps its literals in the value.
    xtxtstd2 *tarifa = make("tarifa", QStringLiteral("9999.99.99"));
    EXPECT_FALSE(tarifa->inputMask().isEmpty());
    EXPECT_TRUE(tarifa->value().isEmpty()) << "a mask with no place typed is empty";
    tarifa->setFocus();
    tarifa->home(false);
    type(tarifa, QStringLiteral("8471A3012"));
    EXPECT_EQ(engine::rtrim(tarifa->value().toText()), QStringLiteral("8471.30.12")) << "the letter is refused";
    EXPECT_EQ(engine::rtrim(c->value(QStringLiteral("tarifa"))->toText()), QStringLiteral("8471.30.12"));
    tarifa->setvalue(Value::text(QStringLiteral("0101.21.00")));
    EXPECT_EQ(tarifa->displayText(), QStringLiteral("0101.21.00"));

    // A number takes no letters: typing one leaves the amount as it stood.
    xtxtstd2 *iznos = make("iznos");
    EXPECT_EQ(iznos->text(), QStringLiteral("12,50"));
    iznos->setFocus();
    iznos->end(false);
    type(iznos, QStringLiteral("x"));
    EXPECT_EQ(iznos->text(), QStringLiteral("12,50"));
    EXPECT_DOUBLE_EQ(c->value(QStringLiteral("iznos"))->toNumber(), 12.5);
    iznos->selectAll();
    type(iznos, QStringLiteral("7,25"));
    EXPECT_DOUBLE_EQ(c->value(QStringLiteral("iznos"))->toNumber(), 7.25);
}

namespace {

class CountingText : public xtxtstd2 {
public:
    using xtxtstd2::xtxtstd2;
    void GotFocus() override { log << QStringLiteral("GotFocus"); }
    void InteractiveChange() override { log << QStringLiteral("InteractiveChange"); }
    QStringList log;
};

class CountingCombo : public xcbostd2 {
public:
    using xcbostd2::xcbostd2;
    void GotFocus() override { log << QStringLiteral("GotFocus"); }
    void InteractiveChange() override { log << QStringLiteral("InteractiveChange"); }
    void ProgrammaticChange() override { log << QStringLiteral("ProgrammaticChange"); }
    bool Valid() override
    {
        log << QStringLiteral("Valid");
        return true;
    }
    QStringList log;
};

} // namespace

TEST(FieldCells, EventHooksAreTheSubclassesOwn)
{
    comptest::PlacesSession data;
    QWidget window;
    auto *text = new CountingText(&window);
    auto *combo = new CountingCombo(&window);
    auto *other = new QLineEdit(&window);
    text->ControlSource = QStringLiteral("ca__mjesta.naziv");
    combo->ControlSource = QStringLiteral("ca__mjesta.naziv");
    text->Init();
    combo->Init();
    combo->additem(QStringLiteral("Zagreb"));
    combo->additem(QStringLiteral("Split"));
    window.show();
    QApplication::setActiveWindow(&window);

    text->setFocus(Qt::TabFocusReason);
    type(text, QStringLiteral("a"));
    EXPECT_EQ(comptest::joined(text->log), "GotFocus,InteractiveChange");
    EXPECT_EQ(engine::rtrim(data.places->value(QStringLiteral("naziv"))->toText()), QStringLiteral("Zagreb"))
        << "the subclass's handler replaces the base's write";

    combo->setFocus(Qt::TabFocusReason);
    emit combo->activated(1);
    combo->assign(Value::text(QStringLiteral("Split")));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(comptest::joined(combo->log), "GotFocus,InteractiveChange,ProgrammaticChange,Valid");
}

namespace {

/// A real framework window that records the tasks it runs and its refreshes.
class RefreshingWindow : public xfrmstd2 {
public:
    using xfrmstd2::xfrmstd2;
    void taskdispatch(const QString &taskname, ParamRef &) override { log << taskname; }
    QStringList log;

protected:
    bool beforerefresh() override
    {
        log << QStringLiteral("refreshform");
        return true;
    }
};

} // namespace

TEST(FieldCells, ToolbarRefreshesARealWindowAfterAMove)
{
    QMainWindow frame;
    auto *toolbar = new browsertoolbar(&frame);
    frame.addToolBar(toolbar);
    frame.show();
    RefreshingWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    for (const char *member : {"cmdNext", "Xtbrbuttstd2", "cmdBack", "Xtbrbuttstd3"})
        toolbar->clickMember(QString::fromLatin1(member));
    EXPECT_EQ(comptest::joined(window.log), "MOVENEXT,refreshform,MOVELAST,refreshform,MOVEPREV,refreshform,MOVEFIRST");
}

TEST(FieldCells, FieldBlockFramesHaveARoundedBorder)
{
    ctlgrid block;
    block.resize(200, 100);
    block.show();
    const QImage image = block.shape->grab().toImage();
    const QColor border(0x8c, 0x8c, 0x8c);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0), border) << "the frame's own border";
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), border) << "two pixels wide";
    EXPECT_NE(image.pixelColor(0, 0), border) << "the corner is rounded off";
}
