/*
 * Lets the user edit a master table's row inside the list form, on a tab beside the grid. izmjena
 * and novizap unlock the pages after the list, lock the list and show the Snimi / Odustajem pair.
 * A successful save, or cancel, ends the edit through browse, which brings the browsing state
 * back; a refused save does not reach browse. editing_ marks the time between and decides in
 * mapKey whether the base form sees a key.
 */
#include "matform_v2.h"

#include "recordtoolbar.h"
#include "sgrid.h"
#include "smallforms.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagedialog.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace auxui {

matform_v2::matform_v2(QWidget *parent) : matform(parent)
{
    setWindowTitle(QStringLiteral("Datoteka"));
    // Sgrid1 and Grid1 are the same grid, the one the base form built. Base code that works
    // through Grid1 therefore still reaches it after the move to the first tab.
    Sgrid1 = Grid1;
    Sgrid1->setObjectName(QStringLiteral("Sgrid1"));
    body()->removeWidget(Sgrid1);
    Pageframe = new QTabWidget(this);
    Pageframe->setObjectName(QStringLiteral("Pageframe"));
    auto *lista = new QWidget;
    auto *listaLayout = new QVBoxLayout(lista);
    listaLayout->setContentsMargins(0, 0, 0, 0);
    listaLayout->addWidget(Sgrid1);
    Pageframe->addTab(lista, QStringLiteral("Lista"));
    pregled = new QWidget;
    pregled->setObjectName(QStringLiteral("pregled"));
    new QVBoxLayout(pregled);
    Pageframe->addTab(pregled, QStringLiteral("Pregled"));
    body()->addWidget(Pageframe, 1);
    container = new QWidget(this);
    container->setObjectName(QStringLiteral("container"));
    auto *pair = new QHBoxLayout(container);
    pair->addStretch();
    snimi = new QPushButton(QStringLiteral("Snimi"), container);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), container);
    pair->addWidget(snimi);
    pair->addWidget(odustajem);
    container->hide();
    body()->addWidget(container);
    connect(snimi, &QPushButton::clicked, this, [this] { save(); });
    connect(odustajem, &QPushButton::clicked, this, [this] { cancel(); });
    // Has to come after the tabs are added, because readonly_page reaches into Pageframe and its
    // page 0.
    readonly_page(true);
}

// A subclass constructor adds its controls after this class's constructor has run, so the pages
// are locked again here to include them.
void matform_v2::init(base::ubxtextbox *lookupobj, const QString &lookuptable, const QString &lookuporder,
                      const QString &lookupfilter, const std::optional<engine::Value> &refparam)
{
    readonly_page(true);
    matform::init(lookupobj, lookuptable, lookuporder, lookupfilter, refparam);
}

// Page 0 is enabled or disabled as a whole, so the user cannot move to another row in the list
// during an edit. On the later pages the text and spin editors become read-only rather than
// disabled, which keeps their text selectable; other kinds of widget keep their state.
void matform_v2::readonly_page(bool ronlydn)
{
    for (int page = 1; page < Pageframe->count(); ++page) {
        for (QWidget *w : Pageframe->widget(page)->findChildren<QWidget *>()) {
            if (auto *line = qobject_cast<QLineEdit *>(w)) line->setReadOnly(ronlydn);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) plain->setReadOnly(ronlydn);
            else if (auto *rich = qobject_cast<QTextEdit *>(w)) rich->setReadOnly(ronlydn);
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) spin->setReadOnly(ronlydn);
        }
    }
    Pageframe->widget(0)->setEnabled(ronlydn);
}

// Returns 0 and changes nothing when chkpristup refuses. The row to edit is the cursor's current
// one.
int matform_v2::izmjena()
{
    if (!chkpristup()) return 0;
    Opcije_con1->hide();
    engine::DataSession::current().select(ctable);
    setToolbarEnabled(false);
    readonly_page(false);
    container->show();
    Pageframe->setCurrentIndex(1);
    editing_ = true;
    Opcije_con1->show();
    return 1;
}

int matform_v2::novizap()
{
    if (!chkpristup()) return 0;
    Opcije_con1->hide();
    engine::DataSession::current().select(ctable);
    engine::Cursor *c = tableCursor();
    if (!c) return 0;
    setToolbarEnabled(false);
    beforeappendblank();
    // Taken after beforeappendblank, so a later restore brings back the state that hook left, not
    // the one before it.
    const engine::BufferSnapshot before = c->snapshot();
    QString why;
    bool ok = c->append(&why);
    if (ok) afterappendblank();
    // Default values are applied to the new row after afterappendblank and can overwrite what it
    // set. A failure here counts like a failed append: the row is taken back and the form does not
    // enter edit mode.
    if (ok && !cdefaultvalue.isEmpty()) ok = masterwrite::applyDefaults(*c, cdefaultvalue, &why);
    if (!ok) {
        c->restore(before);
        setToolbarEnabled(true);
        Opcije_con1->show();
        shell::dialog(QStringLiteral("Zapis nije dodan.\n") + why, QStringLiteral("Pazite"));
        return 0;
    }
    refreshForm();
    readonly_page(false);
    container->show();
    Pageframe->setCurrentIndex(1);
    editing_ = true;
    if (QWidget *first = stool::firstTabMember(pregled)) first->setFocus();
    return 1;
}

bool matform_v2::save()
{
    engine::DataSession::current().select(ctable);
    engine::Cursor *c = tableCursor();
    if (!c) return false;
    // Taken before stamp, so a refused write takes the stamp back but keeps the typed values that
    // are already in the buffer.
    const engine::BufferSnapshot before = c->snapshot();
    masterwrite::stamp(*c);
    QString why;
    if (!masterwrite::write(ctable, &why)) {
        // Edit mode stays, with what was typed, for another try or "Odustajem".
        c->restore(before);
        shell::dialog(QStringLiteral(" Podatak postoji promjena nije snimljena ! \n") + why, QStringLiteral("Pazite"),
                      QStringLiteral(" Ok "));
        return false;
    }
    browse();
    return true;
}

void matform_v2::cancel()
{
    masterwrite::discard(ctable);
    // Discarding an appended row can leave the cursor at end of file; it then moves to the last
    // row, so that the list has a current one.
    if (engine::Cursor *c = tableCursor(); c && c->eof()) c->goBottom();
    if (Sgrid1) Sgrid1->gridini(ctable);
    browse();
}

// Shared end of a saved and a cancelled edit. It undoes what izmjena and novizap set up, so a
// change to their steps needs its counterpart here.
void matform_v2::browse()
{
    editing_ = false;
    readonly_page(true);
    setToolbarEnabled(true);
    container->hide();
    Opcije_con1->show();
    Pageframe->setCurrentIndex(0);
    refreshForm();
}

// During an edit Escape acts as a click on Odustajem, and other keys return false without reaching
// the base form, so its shortcuts cannot start a second operation in the middle of the edit.
bool matform_v2::mapKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (editing_) {
        if (key == Qt::Key_Escape) {
            odustajem->click();
            return true;
        }
        return false;
    }
    return matform::mapKey(key, modifiers);
}

} // namespace auxui
