// A typist in a table component's edit window with a combo box, an edit box and a check box,
// driven by real key and mouse events: what was picked, typed or ticked must reach the edited
// row whole, an invalid choice must refuse the save in red, and a revert or a discard must
// bring back the stored values in black.

#include "apptestsupport.h"
#include "boundcontrolfixtures.h"

#include "component/xcbostd2.h"
#include "component/xchkstd2.h"
#include "component/xedtstd2.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

using namespace apptest;
namespace colour = component::statecolour;

namespace {

// One name for the factory's modulename and for the registration in SetUp, so the two cannot drift
// apart.
const QString kControlsModule = QStringLiteral("test_osobe_kontrole");

class kontrolefactory : public osobefactory {
public:
    // Set in the body, after the constructor of osobefactory has run, so this name replaces
    // whatever the base put there.
    explicit kontrolefactory(QObject *parent = nullptr) : osobefactory(parent) { modulename = kControlsModule; }
};

/// An edit view with a name chosen in a combo box that must hold a lookup code, a memo in an
/// edit box and a flag in a check box.
class kontroleview : public component::editorview {
public:
    explicit kontroleview(QWidget *parent = nullptr) : component::editorview(parent)
    {
        prezime = new component::xcbostd2(this);
        prezime->setObjectName(QStringLiteral("cboprezime"));
        prezime->setEditable(true);
        // The same three codes that SetUp gives to the lookup records, so each item picked from
        // the list is valid and only typed text can fail the lookup check.
        for (const char *code : {"AB1", "AB2", "CD3"}) prezime->additem(QString::fromLatin1(code));
        // All three controls get their ControlSource before Init, so Init already finds the
        // binding in place.
        prezime->ControlSource = QStringLiteral("ca__osobe.prezime");
        // Only the combo box carries MUSTBEINLOOKUP; the memo below has the same lookup but may
        // hold free text.
        prezime->Init(comptest::settings(QStringLiteral("LOOKUP_ID=ROBA\nLOOKUP_RETFLD=sifra\nMUSTBEINLOOKUP=.T.")).get());
        prezime->setGeometry(10, 10, 280, 24);

        napomena = new component::xedtstd2(this);
        napomena->setObjectName(QStringLiteral("edtnapomena"));
        napomena->ControlSource = QStringLiteral("ca__osobe.napomena");
        napomena->Init(comptest::settings(QStringLiteral("LOOKUP_ID=ROBA\nLOOKUP_RETFLD=sifra")).get());
        napomena->setGeometry(10, 40, 280, 60);

        aktivan = new component::xchkstd2(this);
        aktivan->setObjectName(QStringLiteral("chkaktivan"));
        aktivan->setText(QStringLiteral("Aktivan"));
        aktivan->ControlSource = QStringLiteral("ca__osobe.aktivan");
        aktivan->Init();
        aktivan->setGeometry(10, 110, 280, 24);
        // The check box ends at 110 + 24 = 134, inside the height of 140.
        resize(300, 140);
    }
    component::xcbostd2 *prezime = nullptr;
    component::xedtstd2 *napomena = nullptr;
    component::xchkstd2 *aktivan = nullptr;
};

/// A click near the left edge, where a check box has its box.
void clickAtLeft(QWidget *target)
{
    // For a check box 24 high this is the point (10, 12).
    const QPointF at(10, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The left button is named as the one that changed, while the set of buttons still held is
    // empty, as it is after a real release. Both events are sent directly, so the click has been
    // handled when the function returns.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

// Each test starts with a viewer and its edit window open on one row, key0, whose stored values
// are known: AB1, "stara" and ticked. The tests type into the window and then ask the database,
// not the window, what was saved.
class TypistFieldControls : public AppComponentTest {
protected:
    void SetUp() override
    {
        AppComponentTest::SetUp();
        // A fatal assertion in the base leaves only the base's SetUp, so without this check the
        // code would go on after a failed start.
        if (HasFatalFailure()) return;
        comptest::registerLookupRoads();
        // A static flag outlives the test that set it, so it is put back here.
        comptest::FixtureFactory::refuse = false;
        comptest::setLookupRecords({{1, "AB1"}, {2, "AB2"}, {3, "CD3"}});
        // The id ROBA has to equal the LOOKUP_ID in the settings of the controls, or they would
        // not find this row.
        lookups = std::make_unique<comptest::LookupSetup>(
            std::vector<comptest::LookupRow>{{QStringLiteral("ROBA"), QString(), QStringLiteral("roba"),
                                              QStringLiteral("fixturefactory"), QStringLiteral("fixturemod")}},
            std::vector<std::pair<QString, QString>>{});
        component::registertablecomponent<kontrolefactory, kontroleview>(kControlsModule);
        kontrolefactory f;
        viewer.reset(dynamic_cast<browser *>(f.create(QStringLiteral("viewer"))));
        ASSERT_TRUE(viewer);
        viewer->show();
        QApplication::processEvents();
        key0 = currentKey(*viewer);
        // Written straight to the table, past the viewer, so the RELOAD below is needed before the
        // edit window opens. The assertion after it makes sure that the viewer still stands on
        // key0.
        run(QStringLiteral("UPDATE osobe SET prezime = 'AB1', napomena = 'stara', aktivan = ? WHERE uq_id = ?"),
            {engine::Value::logical(true), engine::Value::integer(key0)});
        viewer->exectask(QStringLiteral("RELOAD"));
        ASSERT_EQ(currentKey(*viewer), key0);
        // focusWidget() is null when no child has had the focus; the key then goes to the viewer
        // itself.
        QWidget *focus = viewer->focusWidget();
        key(focus ? focus : viewer.get(), Qt::Key_I, Qt::ControlModifier);
        const auto *entry = viewer->linkedobjects().find(QStringLiteral("edit"));
        editor = entry ? dynamic_cast<component::editorcontroler *>(entry->object.data()) : nullptr;
        ASSERT_TRUE(editor) << log().toStdString();
        editor->show();
        QApplication::processEvents();
        view = dynamic_cast<kontroleview *>(editor->view());
        ASSERT_TRUE(view);
        ASSERT_EQ(view->prezime->currentText(), QStringLiteral("AB1"));
    }
    void TearDown() override
    {
        // The editor goes before the viewer it is linked to. If it is already gone the QPointer
        // gives null, and deleting null does nothing.
        delete editor.data();
        viewer.reset();
        // Carries out pending deleteLater calls while the lookup setup still stands.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lookups.reset();
        AppComponentTest::TearDown();
    }

    // Asks the database for one column of the row key0. The column name is put into the statement
    // as text, so it must be a plain name written in the test. With the row missing, an empty
    // Value comes back.
    engine::Value stored(const char *field)
    {
        const auto r = rows(QStringLiteral("SELECT %1 FROM osobe WHERE uq_id = ?").arg(QString::fromLatin1(field)),
                            {engine::Value::integer(key0)});
        return r.empty() ? engine::Value() : r[0][0];
    }
    // Trailing blanks are cut, so a padded column compares equal to "AB1".
    QString storedText(const char *field) { return engine::rtrim(stored(field).toText()); }
    // The caption begins with "* " while the window holds unsaved changes.
    bool changed() const { return editor->windowTitle().startsWith(QStringLiteral("* ")); }
    void save(QWidget *at) { key(at, Qt::Key_S, Qt::ControlModifier); }
    QString log() const { return (reported + questions).join(QLatin1Char('\n')); }

    std::unique_ptr<comptest::LookupSetup> lookups;
    std::unique_ptr<browser> viewer;
    // Turns null when the window deletes itself on closing, which a bare pointer would not show.
    QPointer<component::editorcontroler> editor;
    // Good only as long as the editor it came from; a test that opens the editor again has to
    // fetch it anew.
    kontroleview *view = nullptr;
    int key0 = 0;
};

TEST_P(TypistFieldControls, AComboValuePickedWithTheKeyboardIsSaved)
{
    component::xcbostd2 *cbo = view->prezime;
    cbo->setFocus();
    // AB1 is the first item, so one step down gives AB2.
    key(cbo, Qt::Key_Down);
    EXPECT_EQ(cbo->currentText(), QStringLiteral("AB2"));
    EXPECT_TRUE(changed());
    save(cbo);
    EXPECT_EQ(storedText("prezime"), QStringLiteral("AB2")) << log().toStdString();
    EXPECT_FALSE(changed());
    EXPECT_EQ(cbo->ForeColor, colour::Black);

    // The first letters typed over the text, completed from the list.
    cbo->lineEdit()->selectAll();
    // The letter replaces the selected text, and CD3 is the only item beginning with C, so the
    // completion can give nothing else.
    type(cbo, QStringLiteral("C"));
    EXPECT_EQ(cbo->currentText(), QStringLiteral("CD3"));
    save(cbo);
    EXPECT_EQ(storedText("prezime"), QStringLiteral("CD3")) << log().toStdString();
    EXPECT_FALSE(changed());

    // A drop-down list without typing: the first letter picks the item.
    cbo->setEditable(false);
    // From CD3, the last item, the search goes round to the start, so it meets AB1 before AB2.
    type(cbo, QStringLiteral("A"));
    EXPECT_EQ(cbo->currentText(), QStringLiteral("AB1"));
    EXPECT_TRUE(changed());
    save(cbo);
    EXPECT_EQ(storedText("prezime"), QStringLiteral("AB1")) << log().toStdString();
    EXPECT_FALSE(changed());
    EXPECT_EQ(cbo->ForeColor, colour::Black);
}

TEST_P(TypistFieldControls, AComboValueNotInTheLookupIsRefusedInRed)
{
    component::xcbostd2 *cbo = view->prezime;
    cbo->setFocus();
    cbo->lineEdit()->selectAll();
    type(cbo, QStringLiteral("XYZ"));
    // Leaving the box is enough to turn it red; no save has been tried yet.
    key(cbo, Qt::Key_Tab);
    EXPECT_EQ(cbo->ForeColor, colour::Red);
    EXPECT_FALSE(cbo->valueisvalid);
    // The save key goes where Tab has put the focus, or to the window if the memo did not get it.
    // The cast gives both branches a common pointer type.
    save(view->napomena->hasFocus() ? static_cast<QWidget *>(view->napomena) : editor.data());
    EXPECT_EQ(storedText("prezime"), QStringLiteral("AB1")) << "refused";
    EXPECT_TRUE(changed());
    EXPECT_EQ(cbo->currentText(), QStringLiteral("XYZ")) << "what was typed stays";

    // Ctrl+R: the stored values, in black.
    key(editor->focusWidget() ? editor->focusWidget() : editor.data(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(changed());
    EXPECT_EQ(cbo->currentText(), QStringLiteral("AB1"));
    EXPECT_EQ(view->napomena->toPlainText(), QStringLiteral("stara"));
    EXPECT_TRUE(view->aktivan->isChecked());
    // Only the combo box was red, but the revert must leave all three controls black.
    for (component::BoundControl *c : std::initializer_list<component::BoundControl *>{cbo, view->napomena, view->aktivan})
        EXPECT_EQ(c->ForeColor, colour::Black);
}

TEST_P(TypistFieldControls, F5OnTheComboAndTheEditBoxOpensTheLookupAndChangesNothing)
{
    // Each control appears twice: as a widget to receive the key and as a bound control to be
    // asked for its lookup window.
    const std::pair<QWidget *, component::BoundControl *> controls[] = {{view->prezime, view->prezime},
                                                                         {view->napomena, view->napomena}};
    for (const auto &[w, control] : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        key(w, Qt::Key_F5);
        auto *lookup = qobject_cast<QWidget *>(control->linkObject(component::kLookupView));
        ASSERT_TRUE(lookup) << log().toStdString();
        EXPECT_TRUE(lookup->isVisible());
        // Opening the lookup is not an edit, so the caption must stay without its mark.
        EXPECT_FALSE(changed());
    }
    EXPECT_EQ(view->prezime->currentText(), QStringLiteral("AB1"));
    EXPECT_EQ(view->napomena->toPlainText(), QStringLiteral("stara"));
}

TEST_P(TypistFieldControls, AMemoTypedWithEnterInsideItIsStoredWhole)
{
    component::xedtstd2 *edt = view->napomena;
    edt->setFocus();
    edt->selectAll();
    key(edt, Qt::Key_Delete);
    type(edt, QStringLiteral("prvi red"));
    key(edt, Qt::Key_Return);
    EXPECT_EQ(storedText("napomena"), QStringLiteral("stara")) << "Enter does not save";
    EXPECT_TRUE(edt->hasFocus()) << "Enter does not leave the box";
    type(edt, QStringLiteral("drugi red"));
    // The keypad's Enter has a key code of its own, apart from Return, so both are tried; each
    // must put one line break into the memo.
    key(edt, Qt::Key_Enter, Qt::KeypadModifier);
    type(edt, QStringLiteral("treći"));
    EXPECT_EQ(storedText("napomena"), QStringLiteral("stara"));
    save(edt);
    // Compared without trimming, so a stray blank or line break at the end would show up as well.
    EXPECT_EQ(stored("napomena").toText(), QStringLiteral("prvi red\ndrugi red\ntreći")) << log().toStdString();
    EXPECT_FALSE(changed());
    EXPECT_EQ(edt->ForeColor, colour::Black);
}

TEST_P(TypistFieldControls, ACheckBoxToggledBySpaceOrClickIsSavedAndADiscardRestoresIt)
{
    component::xchkstd2 *chk = view->aktivan;
    chk->setFocus();
    key(chk, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(changed()) << "Space is an edit";
    save(chk);
    EXPECT_FALSE(stored("aktivan").toBool()) << log().toStdString();
    EXPECT_FALSE(changed());

    // The box was left unticked by Space, so this click ticks it again and the save must store
    // true.
    clickAtLeft(chk);
    EXPECT_TRUE(chk->isChecked());
    EXPECT_TRUE(changed()) << "a click is an edit";
    save(chk);
    EXPECT_TRUE(stored("aktivan").toBool()) << log().toStdString();

    // Unticked again and the window left with "Odbaci promjene": the stored value stays.
    clickAtLeft(chk);
    ASSERT_FALSE(chk->isChecked());
    // The reply to the question has to be set before Escape, because the question is asked while
    // the key is handled. Here 2 discards the changes.
    answer = 2;
    questions.clear();
    key(chk, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(questions.size(), 1) << log().toStdString();
    EXPECT_TRUE(stored("aktivan").toBool());
    // A deleteLater made outside a running event loop may wait, so the deletion is forced here.
    // The check below accepts either a deleted or a hidden window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!editor || !editor->isVisible()) << "the window is left";
    // Opened again, the editor shows the stored tick in black.
    QWidget *focus = viewer->focusWidget();
    key(focus ? focus : viewer.get(), Qt::Key_I, Qt::ControlModifier);
    const auto *entry = viewer->linkedobjects().find(QStringLiteral("edit"));
    auto *reopened = entry ? dynamic_cast<component::editorcontroler *>(entry->object.data()) : nullptr;
    if (editor && editor != reopened) delete editor.data();
    editor = reopened;
    ASSERT_TRUE(editor) << log().toStdString();
    // The earlier view may have gone with its window, so the pointer is fetched again before use.
    view = dynamic_cast<kontroleview *>(editor->view());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->aktivan->isChecked()) << "the discarded untick is gone";
    EXPECT_EQ(view->aktivan->ForeColor, colour::Black);
    EXPECT_FALSE(changed());
}

// TEST_P only describes the tests; without this instantiation none of them would run.
COMPONENT_TEST_ON_BOTH_ENGINES(TypistFieldControls);
