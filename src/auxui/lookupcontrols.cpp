/*
 * Provides controls that look up a value and spread further fields of the chosen record over other
 * controls, plus a line-list editor and a multiple-choice dialog. lookup_combo fills itself from a
 * query cursor and keeps its entries in step with the records; lookup_doform opens a modal form
 * and reads the choice from its returnarray. Both pass their storedvalues text to
 * distributeStoredValues, which finds each target by walking the object tree, and differ only in
 * where the field values come from. Bound fields are named "alias.field" and resolved by
 * boundField in the current data session.
 */
#include "lookupcontrols.h"

#include "base/querycursor.h"
#include "base/textnumprocs.h"
#include "base/ubxtextbox.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/guid.h"
#include "shell/classregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace auxui {

namespace {

// Searches direct children only and ignores case, since the paths arrive in upper case. With
// several matches the first child wins.
QObject *childNamed(QObject *object, const QString &name)
{
    for (QObject *child : object->children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

// Returns the name as the object spells it, because setProperty is case-sensitive and would create
// a new dynamic property for another spelling. Declared properties come before dynamic ones; an
// empty result means there is neither.
QByteArray propertyNamed(const QObject *object, const QString &name)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return meta->property(i).name();
    for (const QByteArray &dynamic : object->dynamicPropertyNames())
        if (name.compare(QString::fromLatin1(dynamic), Qt::CaseInsensitive) == 0) return dynamic;
    return {};
}

// Whatever is not a number, logical, date or date-time is passed on as text without outer blanks.
QVariant variantOf(const engine::Value &v)
{
    if (v.isNumber()) return v.toNumber();
    if (v.isLogical()) return v.toBool();
    if (v.isDate()) return v.toDate();
    if (v.isDateTime()) return v.toDateTime();
    return v.toText().trimmed();
}

// The order of the tests decides: ubxtextbox comes first so that it receives the typed value and
// not its text. A checkable button takes a logical as it is and otherwise counts any number but 0
// as checked. A control of no listed kind gets the value in its "value" property.
void setControlValue(QWidget *control, const engine::Value &v)
{
    const QString text = v.isText() ? v.toText().trimmed() : engine::valueText(v).trimmed();
    if (auto *box = qobject_cast<base::ubxtextbox *>(control)) box->setValue(v);
    else if (auto *line = qobject_cast<QLineEdit *>(control)) line->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        button->setChecked(v.isLogical() ? v.toBool() : v.toNumber() != 0);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) combo->setCurrentText(text);
    else control->setProperty("value", variantOf(v));
}

/// The cursor and field a qualified name "alias.field" names in the current data session.
std::pair<engine::Cursor *, int> boundField(const QString &qualified)
{
    // "kupci.naziv" splits at 5 into alias "kupci" and field "naziv". A missing dot, an empty
    // alias, an unknown alias or an unknown field all give a null cursor, so callers need to test
    // only that.
    const int dot = qualified.indexOf(QLatin1Char('.'));
    if (dot <= 0) return {nullptr, -1};
    engine::Cursor *c = engine::DataSession::current().cursor(qualified.left(dot).trimmed());
    const int f = c ? c->fieldIndex(qualified.mid(dot + 1).trimmed()) : -1;
    return {f < 0 ? nullptr : c, f};
}

} // namespace

// Takes comma-separated pairs "field=path". For "sifra=this.parent.txtsifra" the walk starts at
// the calling object, goes up to its parent and puts the value of SIFRA in the child txtsifra.
// Names are upper-cased first, so valueOf receives field names in upper case. A pair without "=",
// with an empty path or with a step that leads nowhere is skipped, and the others still apply.
void distributeStoredValues(QObject *from, const QString &storedvalues,
                            const std::function<engine::Value(const QString &field)> &valueOf)
{
    for (const QString &pair : storedvalues.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString field = pair.left(eq).trimmed();
        QStringList path = pair.mid(eq + 1).trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (path.isEmpty()) continue;
        QObject *holder = from;
        if (path.first() == QLatin1String("THIS")) path.removeFirst();
        else if (path.first() == QLatin1String("THISFORM")) {
            // THISFORM means the top-level window of a widget; an object that is no widget stands
            // in for its own form.
            holder = from->isWidgetType() ? static_cast<QWidget *>(from)->window() : from;
            path.removeFirst();
        }
        if (path.isEmpty()) continue;
        // Walks all steps but the last, which names the target itself; a failed step leaves holder
        // null and ends the loop.
        for (int i = 0; holder && i < path.size() - 1; ++i)
            holder = path[i] == QLatin1String("PARENT") ? holder->parent() : childNamed(holder, path[i]);
        if (!holder) continue;
        const QString member = path.last();
        QObject *target = member == QLatin1String("PARENT") ? nullptr : childNamed(holder, member);
        // A child widget takes precedence over a property of the same name. In
        // "thisform.txtnaziv.value" the holder is txtnaziv, and VALUE is set as its property if no
        // child bears that name.
        if (target && target->isWidgetType()) setControlValue(static_cast<QWidget *>(target), valueOf(field));
        else if (const QByteArray name = propertyNamed(holder, member); !name.isEmpty())
            holder->setProperty(name.constData(), variantOf(valueOf(field)));
    }
}

// Blocks until the form is closed and returns false only if the class could not be created. The
// form learns its caller through the LOOKUPOBJ property, so the caller must stay alive for the
// whole call.
bool runLookupForm(QObject *caller, const QString &className, const QString &table, const QString &order,
                   const QString &filter)
{
    // Guarded, because a form that is no dialog deletes itself on closing; the pointer is then
    // null and the delete at the end has no effect.
    QPointer<QWidget> form = shell::ClassRegistry::createWidget(QStringLiteral("auxui"), className);
    if (!form) return false;
    form->setProperty("LOOKUPOBJ", QVariant::fromValue<QObject *>(caller));
    form->setProperty("clookuptable", table);
    form->setProperty("clookuporder", order);
    form->setProperty("clookupfilter", filter);
    if (auto *dialog = qobject_cast<QDialog *>(form.data())) {
        dialog->exec();
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Modality has to be set before show, as Qt ignores a change on a visible window.
        form->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        // A plain widget has no exec, so a local event loop waits for its destruction, which
        // closing brings about through WA_DeleteOnClose.
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        form->show();
        loop.exec();
    }
    delete form.data();
    return true;
}

// --- lookup_combo ------------------------------------------------------------------------------

lookup_combo::lookup_combo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("lookup_combo"));
    // activated fires for the user's choice only, so the index changes made by Requery and
    // setValue never write to the bound field.
    connect(this, &QComboBox::activated, this, &lookup_combo::picked);
}

lookup_combo::~lookup_combo()
{
    if (session_ && !cthisalias.isEmpty()) session_->close(cthisalias);
}

engine::Cursor *lookup_combo::listCursor() const
{
    return session_ && !cthisalias.isEmpty() ? session_->cursor(cthisalias) : nullptr;
}

// The list has to be filled first, because showBound looks the field's value up among the entries.
void lookup_combo::start()
{
    Requery();
    showBound();
}

void lookup_combo::Refresh()
{
    update();
    showBound();
}

// Does nothing for an unbound box. The field is read only when its cursor stands on a record, but
// the stored values are distributed either way.
void lookup_combo::showBound()
{
    if (crecordsource.isEmpty()) return;
    const auto [c, f] = boundField(crecordsource);
    if (c && !c->eof() && !c->bof()) setValue(c->value(f).toText().trimmed());
    addstoredvalues();
}

// Selects the entry and moves the list cursor to its record, which addstoredvalues reads
// afterwards. Entry i is the record i steps from the top, so index 3 means the fourth record. Text
// not found clears the selection.
void lookup_combo::setValue(const QString &text)
{
    const int i = findText(text.trimmed());
    setCurrentIndex(i);
    engine::Cursor *list = listCursor();
    if (list && i >= 0) {
        list->goTop();
        list->skip(i);
    }
}

// Runs the query again and refills the box, keeping the current text where the new list still has
// it. With no query set the entries stay untouched.
void lookup_combo::Requery()
{
    if (cselect.isEmpty()) return;
    engine::DataSession &session = engine::DataSession::current();
    session_ = &session;
    rememberedAlias_ = session.selectedAlias();
    // The alias is made up once and kept, so a later call replaces the same cursor instead of
    // leaving another open.
    if (cthisalias.isEmpty()) cthisalias = QStringLiteral("lc") + engine::getGUID().left(8);
    session.close(cthisalias);
    // A negative result means the query failed; the entries shown so far are then left in place.
    if (base::crecursor(cselect, cthisalias, oreferenca) < 0) {
        session.select(rememberedAlias_);
        return;
    }
    engine::Cursor *list = session.cursor(cthisalias);
    if (!list) return;
    cfrstfild = list->fieldCount() > 0 ? list->fields().front().name : QString();
    // Must be read before clear, which empties the current text.
    const QString before = currentText();
    // The extra entries become records of the cursor before the box is filled from it, which keeps
    // entry numbers and record positions equal.
    insernewitem();
    clear();
    for (bool more = list->goTop(); more && !list->eof(); more = list->skip(1) && !list->eof())
        addItem(list->value(0).toText().trimmed());
    const QStringList extras = cadditem.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (before.trimmed().isEmpty()) {
        if (!extras.isEmpty()) {
            // With 10 entries of which 2 are extra, this selects index 8, the first extra one.
            setCurrentIndex(count() - int(extras.size()));
            list->goBottom(); // the last extra entry's row, whose other fields are empty
        } else if (count() > 0) {
            setValue(itemText(0));
        }
    } else {
        setValue(before);
    }
    addstoredvalues();
    session.select(rememberedAlias_);
}

// Adds one record for each non-empty run between ";" and fills just its first field, the one the
// box shows.
void lookup_combo::insernewitem()
{
    engine::Cursor *list = listCursor();
    if (!list || cadditem.isEmpty()) return;
    for (const QString &item : cadditem.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        list->append();
        list->replace(0, engine::Value::text(item));
    }
}

// Values come from the list cursor's current record, so it has to be positioned beforehand. Off
// the records, or for a field the cursor lacks, the targets receive empty text.
void lookup_combo::addstoredvalues()
{
    if (storedvalues.isEmpty()) return;
    engine::Cursor *list = listCursor();
    if (!list) return;
    distributeStoredValues(this, storedvalues, [list](const QString &field) {
        const auto v = list->eof() || list->bof() ? std::nullopt : list->value(field);
        return v ? *v : engine::Value::text(QString());
    });
}

// The record pointer moves first because addstoredvalues reads from it; the bound field is written
// last and only if its cursor stands on a record.
void lookup_combo::picked(int index)
{
    engine::Cursor *list = listCursor();
    if (list && index >= 0) {
        list->goTop();
        list->skip(index);
    }
    addstoredvalues();
    if (!crecordsource.isEmpty()) {
        const auto [c, f] = boundField(crecordsource);
        if (c && !c->eof() && !c->bof()) c->replace(f, engine::Value::text(currentText()));
    }
}

// --- lookup_doform -----------------------------------------------------------------------------

lookup_doform::lookup_doform(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lookup_doform"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ltxt = new QLineEdit(this);
    ltxt->setObjectName(QStringLiteral("ltxt"));
    ltxt->setEnabled(false);
    lookupcommand = new QPushButton(this);
    lookupcommand->setObjectName(QStringLiteral("lookupcommand"));
    lookupcommand->setFixedWidth(24);
    // The filter lets F5 on the button open the lookup just as a click does.
    lookupcommand->installEventFilter(this);
    layout->addWidget(ltxt, 1);
    layout->addWidget(lookupcommand);
    returnarray.at(0, 0) = engine::Value::logical(false);
    connect(lookupcommand, &QPushButton::clicked, this, &lookup_doform::lookup);
}

bool lookup_doform::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lookupcommand && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        lookup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The first cell serves as the cancel mark: it is set to false before the form opens, and if it is
// still false afterwards the text and the stored values stay as they were. The same happens when
// the form could not be created.
void lookup_doform::lookup()
{
    engine::DataSession &session = engine::DataSession::current();
    const QString remembered = session.selectedAlias();
    returnarray = engine::Array::twoDim(1, 2);
    returnarray.at(0, 0) = engine::Value::logical(false);
    runLookupForm(this, clookupform, clookuptable, clookuporder, clookupfilter);
    session.select(remembered);
    const engine::Value &first = returnarray.at(0, 0);
    if (first.isLogical() && !first.toBool()) return;
    // The name is upper-cased here as distributeStoredValues does with its own, so both kinds of
    // search in returnarray use the same spelling.
    ltxt->setText(base::MYASCAN2(returnarray, clookupreturnvalue.toUpper()).toText().trimmed());
    addstoredvalues();
}

void lookup_doform::addstoredvalues()
{
    distributeStoredValues(this, storedvalues,
                           [this](const QString &field) { return base::MYASCAN2(returnarray, field); });
}

// --- listmemo ----------------------------------------------------------------------------------

listmemo::listmemo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listmemo"));
    auto *layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("list"));
    addvalue = new QLineEdit(this);
    addvalue->setObjectName(QStringLiteral("addvalue"));
    addvalue->setMaxLength(30);
    auto *buttons = new QHBoxLayout;
    cmdadd = new QPushButton(QStringLiteral("Dodaj"), this);
    cmddel = new QPushButton(QStringLiteral("Briši"), this);
    cmddelall = new QPushButton(QStringLiteral("Briši sve"), this);
    buttons->addWidget(cmdadd);
    buttons->addWidget(cmddel);
    buttons->addWidget(cmddelall);
    layout->addWidget(list, 1);
    layout->addWidget(addvalue);
    layout->addLayout(buttons);

    connect(cmdadd, &QPushButton::clicked, this, [this] {
        const QString text = addvalue->text().trimmed();
        if (!text.isEmpty()) {
            list->addItem(text);
            list->setCurrentRow(list->count() - 1);
            addvalue->clear();
            addvalue->setFocus();
            list2mem();
        }
        list->update();
    });
    connect(cmddel, &QPushButton::clicked, this, [this] {
        // Deleting a QListWidgetItem also takes it out of its list. The current item may be
        // unselected, in which case nothing is removed.
        if (QListWidgetItem *item = list->currentItem(); item && item->isSelected()) delete item;
        list2mem();
    });
    // takeItem hands ownership to the caller, hence the delete; each change to the list is
    // followed by list2mem to keep listvalue current.
    connect(cmddelall, &QPushButton::clicked, this, [this] {
        while (list->count() > 0) delete list->takeItem(list->count() - 1);
        list2mem();
    });
}

// The way through the list and back brings listvalue into its regular form: "a\r\n\r\nb" becomes
// the lines a and b, and then "a\rb\r".
void listmemo::start()
{
    mem2list();
    list2mem();
}

void listmemo::mem2list()
{
    list->clear();
    const auto [c, f] = boundField(memovalue);
    if (!c || c->eof() || c->bof()) return;
    QString text = c->value(f).toText();
    // Carriage returns alone separate the lines; line feeds are dropped so that none sticks to the
    // start of a line.
    text.remove(QLatin1Char('\n'));
    for (const QString &line : text.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) list->addItem(line);
}

// Rebuilds listvalue from scratch, with a carriage return behind every non-blank line. The field
// that memovalue names is not written.
void listmemo::list2mem()
{
    listvalue.clear();
    for (int i = 0; i < list->count(); ++i) {
        const QString item = list->item(i)->text().trimmed();
        if (!item.isEmpty()) listvalue += item + QLatin1Char('\r');
    }
}

// --- mselectlist -------------------------------------------------------------------------------

mselectlist::mselectlist(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mselectlist"));
    setModal(true);
    // CustomizeWindowHint without further hints drops the default title bar and its close button,
    // so the mouse can end the dialog only through the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    auto *layout = new QVBoxLayout(this);
    listboxitem = new QListWidget(this);
    listboxitem->setObjectName(QStringLiteral("listboxitem"));
    listboxitem->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(listboxitem, 1);
    auto *buttons = new QHBoxLayout;
    ok = new QPushButton(QStringLiteral("Ok"), this);
    odustajem = new QPushButton(QStringLiteral("Odustajem"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(odustajem);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // Cleared first so that a second run does not add to the earlier choice. The texts follow
        // the order of the list, not that of the clicks.
        selected_.clear();
        for (int i = 0; i < listboxitem->count(); ++i)
            if (listboxitem->item(i)->isSelected()) selected_ << listboxitem->item(i)->text();
        accept();
    });
    connect(odustajem, &QPushButton::clicked, this, [this] {
        // An empty selection after cancelling keeps an earlier choice from being taken for a new
        // one.
        selected_.clear();
        reject();
    });
}

} // namespace auxui
