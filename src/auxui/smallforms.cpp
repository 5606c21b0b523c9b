/*
 * Gives forms small reusable buttons: one opens a local file, one pops up a menu described by a
 * string, and one fills a document field from a text template and opens its editor. The menu
 * builders only create a menu; the methods that show one run it at the mouse position and then
 * delete it. For the document button, a mouse release leads to gendok, which needs locatedok to
 * place the template cursor before merged fills in the placeholders. Cursors are looked up by name
 * in the current data session at each use and never kept.
 */
#include "smallforms.h"

#include "desktopicon.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"
#include "shell/messagedialog.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFontDialog>
#include <QScreen>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

namespace auxui {

namespace {

// The cursor and field an "alias.field" names; a name without alias is the selected cursor's.
std::pair<engine::Cursor *, int> fieldOf(const QString &name)
{
    engine::DataSession &s = engine::DataSession::current();
    // The first dot splits the name, so "cdokumenti.tekst" gives the alias "cdokumenti" and the
    // field "tekst".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    engine::Cursor *c = dot < 0 ? s.selected() : s.cursor(name.left(dot).trimmed());
    if (!c) return {nullptr, -1};
    const int f = c->fieldIndex(dot < 0 ? name.trimmed() : name.mid(dot + 1).trimmed());
    // An unknown field nulls the cursor too, so a caller need test only the cursor before it uses
    // the index.
    return {f < 0 ? nullptr : c, f};
}

} // namespace

opcije::opcije(QWidget *parent) : QPushButton(QStringLiteral("Opcije"), parent)
{
    setObjectName(QStringLiteral("Opcije"));
    setIcon(desktopIcon(QStringLiteral("preferences-other")));
}

shellexec::shellexec(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("shellexec"));
    setToolTip(QStringLiteral("Otvori datoteku"));
    setIcon(desktopIcon(QStringLiteral("document-open")));
    // The path is read at the click, so cdatoteka may be set or changed after construction.
    connect(this, &QToolButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(cdatoteka.trimmed())); });
}

opcije_con::opcije_con(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("opcije_con"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Opcije = new opcije(this);
    layout->addWidget(Opcije);
    connect(Opcije, &QPushButton::clicked, this, &opcije_con::showMenu);
}

QMenu *opcije_con::buildFormMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("formmenu"));
    menu->addAction(QStringLiteral("&Center"), this, [this] {
        QWidget *form = window();
        const QRect area = form->screen() ? form->screen()->availableGeometry() : QRect();
        // A form without a screen stays where it is. On an area of 1920 × 1040 at the origin the
        // centre is (959, 519), so a form whose frame is 400 × 300 moves to (759, 369).
        if (area.isValid()) form->move(area.center() - QPoint(form->frameGeometry().width() / 2, form->frameGeometry().height() / 2));
    });
    menu->addAction(QStringLiteral("&Font..."), this, [this] {
        QWidget *form = window();
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, form->font(), form);
        if (ok) form->setFont(font);
    });
    menu->addAction(QStringLiteral("&Minimize"), this, [this] { window()->showMinimized(); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("E&xit"), this, [this] { window()->close(); });
    return menu;
}

void opcije_con::additem()
{
    QMenu *menu = buildFormMenu(this);
    // exec returns once an entry is chosen or the menu is dismissed, so the menu can be deleted
    // right after it.
    menu->exec(QCursor::pos());
    delete menu;
}

QMenu *opcije_con::buildMenu(QWidget *parent)
{
    // cbmenu is a QPointer and turns null when its object is destroyed; from then on this menu is
    // offered again.
    if (cbmenu || xmenuitem.isEmpty()) return nullptr;
    QString text = xmenuitem;
    // Line breaks and tabs are dropped, so xmenuitem may be written over several lines.
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("opcijemenu"));
    // "Print,prn;Close" gives the entry "Print" with the id "prn", then "Close" with an empty id
    // after a message. A piece with a missing part is still added. The list must not end in a
    // semicolon, as the empty last piece would count as an entry.
    for (const QString &item : text.split(QLatin1Char(';'))) {
        const qsizetype comma = item.indexOf(QLatin1Char(','));
        const QString caption = comma < 0 ? item : item.left(comma);
        const QString id = comma < 0 ? QString() : item.mid(comma + 1).trimmed();
        if (caption.isEmpty()) base::showMessage(QStringLiteral("Parametar izbor caption nije definiram "));
        if (comma < 0 || id.isEmpty()) base::showMessage(QStringLiteral("Parametar izbor item nije definiram "));
        menu->addAction(caption, this, [this, id] {
            // xmenu is set before the signal, so a slot may read either one.
            xmenu = id;
            emit xmenuChanged(id);
        });
    }
    return menu;
}

void opcije_con::showMenu()
{
    QMenu *menu = buildMenu(this);
    if (!menu) return;
    menu->exec(QCursor::pos());
    delete menu;
}

tekst::tekst(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("tekst"));
    setToolTip(QStringLiteral("Pregled dokumenta"));
    setIcon(desktopIcon(QStringLiteral("x-office-document")));
}

// Codes are compared trimmed and without regard to case, among the visible rows only. On success
// the template cursor stays on the row found, and gendok reads the template text from there.
bool tekst::locatedok()
{
    engine::DataSession &s = engine::DataSession::current();
    engine::Cursor *templates = s.cursor(QStringLiteral("vtempldoc"));
    const int code = templates ? templates->fieldIndex(QStringLiteral("sifratdok")) : -1;
    const QString wanted = engine::alltrim(csifradok).toUpper();
    if (code >= 0)
        for (int rec : templates->visibleRows())
            if (engine::alltrim(templates->valueAt(rec, code).toText()).toUpper() == wanted) {
                templates->goTo(rec);
                return true;
            }
    shell::dialog(QStringLiteral(" Dokument ") + csifradok + QStringLiteral(" ne postoji ! "), QStringLiteral(" Poruka "),
                  QStringLiteral(" Ok "));
    return false;
}

// Values go straight to the output and are not scanned again, so a "<<name>>" inside a value stays
// as it is. With a field name holding "Ann ", "Dear <<name>>!" becomes "Dear Ann!".
QString tekst::merged(const QString &templateText) const
{
    static const QRegularExpression placeholder(QStringLiteral("<<([^<>]+)>>"));
    const auto [document, unused] = fieldOf(cupolje);
    Q_UNUSED(unused);
    QString out;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(templateText); it.hasNext();) {
        const auto m = it.next();
        out += templateText.mid(at, m.capturedStart() - at);
        const QString name = m.captured(1).trimmed();
        engine::Cursor *c = nullptr;
        int f = -1;
        // A dotted name may point to any open cursor; a plain one is looked up only in the cursor
        // of cupolje.
        if (name.contains(QLatin1Char('.'))) std::tie(c, f) = fieldOf(name);
        else if (document) c = document, f = document->fieldIndex(name);
        out += c && f >= 0 ? engine::rtrim(c->value(f).toText()) : m.captured(0);
        at = m.capturedEnd();
    }
    return out + templateText.mid(at);
}

// The editor opens even when no template is found or the field can't be written; those cases only
// leave the field unchanged.
void tekst::gendok(bool force)
{
    engine::DataSession &s = engine::DataSession::current();
    const QString selected = s.selectedAlias();
    if (force && locatedok()) {
        const auto [source, sf] = fieldOf(cizpolja);
        const auto [target, tf] = fieldOf(cupolje);
        if (source && target) {
            QString why;
            if (!target->replace(tf, engine::Value::memo(merged(engine::rtrim(source->value(sf).toText()))), &why))
                shell::dialog(QStringLiteral("Dokument nije napravljen: ") + why, QStringLiteral("Pazite"));
        }
    }
    // The alias selected on entry is selected again before the editor is created.
    if (!selected.isEmpty()) s.select(selected);
    const QString editor = rundok.trimmed().isEmpty() ? QStringLiteral("ed_tekst") : rundok.trimmed();
    QWidget *form = shell::ClassRegistry::createWidget(QStringLiteral("auxui"), editor, window());
    if (!form) return;
    // The property is set before show, so the editor has the field name by the time it appears.
    form->setProperty("cpolje", cupolje);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

void tekst::mouseReleaseEvent(QMouseEvent *event)
{
    // The right button replaces the document, but only after the answer 2, "Da" being the second
    // caption. A release outside the button does neither action.
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
        if (shell::dialog(QStringLiteral(" Sigurni ste da želite postoječi dokument zamjeniti novim ?"), QStringLiteral("Poruka"),
                          QStringLiteral("Ne"), QStringLiteral("Da")) == 2)
            gendok(true);
        return;
    }
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The base handles the release first, so the button is no longer pressed when the editor
        // opens.
        QToolButton::mouseReleaseEvent(event);
        gendok(false);
        return;
    }
    QToolButton::mouseReleaseEvent(event);
}

} // namespace auxui
