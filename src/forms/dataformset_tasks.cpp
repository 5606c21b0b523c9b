// The tasks of the data formset and of its list and entry forms, their keys, the call of the
// print manager and the end of the windows linked to the formset.

#include "dataformset.h"

#include "engine/cursor.h"
#include "shell/messagebox2.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace forms {

using engine::Value;

namespace {
const QString kNdatamanmode = QStringLiteral("NDATAMANMODE");
const QString kLcannavigate = QStringLiteral("LCANNAVIGATE");
} // namespace

// --- printing ------------------------------------------------------------------------------------

bool xfrmsetdatastd::printform(const QString &printFormIds)
{
    if (!beginTask(QStringLiteral("PRINT"))) return false;
    // Until the print manager has registered, the task holds by itself.
    printOpening_ = true;
    struct Opened {
        bool &flag;
        ~Opened() { flag = false; }
    } opened{printOpening_};
    if (!BeforePrint(printFormIds)) {
        endTask();
        return true;
    }
    if (auto *manager = qobject_cast<StandardForm *>(props_.object(QStringLiteral("oprintobject")))) {
        manager->properties().setValue(QStringLiteral("startmode"), Value::text(QStringLiteral("VISIBLE")));
        manager->setstartmode();
        manager->refreshform();
        return true;
    }
    // The task lasts while the print manager is open; without one it ends at once.
    if (!StandardForm::printManagerOpener()) {
        endTask();
        notice(QStringLiteral("Ispis još nije dostupan."), false);
        return false;
    }
    std::vector<ParamRow> rows = controlArray(20);
    setControlRow(rows, QStringLiteral("Caller_ID"), this);
    setControlRow(rows, QStringLiteral("StartMode"), Value::text(QStringLiteral("VISIBLE")));
    setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("Print")));
    setControlRow(rows, QStringLiteral("cObrasci"), Value::text(printFormIds));
    StandardForm::printManagerOpener()(rows);
    QObject *manager = props_.object(QStringLiteral("oprintobject"));
    if (!manager) {
        endTask();
        reportError(QStringLiteral("Upravitelj ispisa se nije otvorio."));
        return false;
    }
    if (auto *form = qobject_cast<StandardForm *>(manager);
        form && engine::alltrim(form->startmode()).toUpper() != QLatin1String("STEALTH"))
        form->setVisible(true);
    return true;
}

bool xfrmsetdatastd::releaselinkedobject()
{
    for (StandardForm *form : members()) form->releaselinkedobject();
    for (const char *name : {"olinkedobject", "osearchobject", "oprintobject", "odataexportobject", "odataimportobject",
                             "osetingsobject"}) {
        const QString slot = QString::fromLatin1(name);
        QObject *linked = props_.object(slot);
        if (!linked) continue;
        if (auto *form = qobject_cast<StandardForm *>(linked))
            form->release();
        else if (auto *formset = qobject_cast<xfrmsetdatastd *>(linked))
            formset->release();
        else if (auto *widget = qobject_cast<QWidget *>(linked)) {
            widget->close();
            widget->deleteLater();
        }
        props_.setObject(slot, nullptr);
    }
    return true;
}

// --- tasks ---------------------------------------------------------------------------------------

void xfrmsetdatastd::exectask(const Value &taskName)
{
    if (!taskName.isText() || taskName.isNull()) return;
    const QString task = taskName.toText();
    if (task == QLatin1String("SAVE")) {
        saveform(cdatasource());
    } else if (task == QLatin1String("NEW")) {
        add();
        refreshform();
    } else if (task == QLatin1String("DELETE")) {
        deleteform();
    } else if (task == QLatin1String("REVERT")) {
        revertform();
    }
}

bool xfrmsetdatastd::frmBrowseExectask(StandardForm &form, const Value &taskName)
{
    if (!taskName.isText() || taskName.isNull()) return true;
    const QString task = taskName.toText();
    const QString source = form.cdatasource();
    if (task == QLatin1String("NEW")) {
        // A refused add leaves the window browsing: no append mode, lock or changed mark, and
        // nothing pending. The formset undoes its own refusals; what the member form's hooks
        // refuse after the formset's add went through is undone here.
        std::vector<std::pair<QString, engine::BufferSnapshot>> kept;
        for (const QString &open : session_.aliases())
            if (const engine::Cursor *c = session_.cursor(open)) kept.emplace_back(open, c->snapshot());
        if (!form.add(source)) {
            for (auto &[alias, snapshot] : kept)
                if (engine::Cursor *c = session_.cursor(alias)) c->restore(snapshot);
            form.refreshform();
        } else {
            StandardForm *entry = entryFormOf(form);
            if (!lmultiform()) showMember(&form, false);
            setdatasourceprop(source, kNdatamanmode, Value::integer(2));
            setdatasourceprop(source, kLcannavigate, Value::logical(false));
            form.refreshform();
            if (entry) {
                entry->markNewEntry();
                entry->refreshform();
                showMember(entry, true);
            }
        }
    } else if (task == QLatin1String("EDIT")) {
        // The entry form shows the record it is to edit: the list may have moved since it was
        // last drawn, and what is typed goes into the current record. Typing it still holds
        // is not drawn over.
        StandardForm *entry = entryFormOf(form);
        if (entry && entry != &form && !entry->lupdated()) entry->refreshform();
        showMember(entry, true);
        if (!lmultiform()) showMember(&form, false);
    } else if (task == QLatin1String("DELETE")) {
        if (shell::messagebox2(deletequestion(source), 4 + 16 + 256, QString()) == 6) form.deleteform();
    } else if (task == QLatin1String("EXIT")) {
        exitAsking(form);
    } else if (task == QLatin1String("RETRESULT")) {
        setdatasourceprop(source, kLcannavigate, Value::logical(false));
        returnresult();
        setdatasourceprop(source, kLcannavigate, Value::logical(true));
    } else if (task == QLatin1String("SEARCH")) {
        form.StandardForm::exectask(taskName);
    } else if (task == QLatin1String("MOVEFIRST")) {
        movefirst(source);
    } else if (task == QLatin1String("MOVEPREV")) {
        moveprev(source);
    } else if (task == QLatin1String("MOVENEXT")) {
        movenext(source);
    } else if (task == QLatin1String("MOVELAST")) {
        movelast(source);
    } else if (task == QLatin1String("FINDFIRST")) {
        findfirst();
    } else if (task == QLatin1String("FINDPREV")) {
        findprev();
    } else if (task == QLatin1String("FINDLAST")) {
        findlast();
    } else if (task == QLatin1String("FINDNEXT")) {
        findnextdata(source);
    }
    return true;
}

void xfrmsetdatastd::afterEntryDone(StandardForm &entryForm)
{
    const QString source = entryForm.cdatasource();
    setdatasourceprop(source, kNdatamanmode, Value::integer(0));
    setdatasourceprop(source, kLcannavigate, Value::logical(true));
    // A box bound to a line's field put the line's table into editing mode, and a locked line
    // locks its header. The save or revert that went through the rules took the lines' changes
    // with it: every table below the entry form's that holds nothing pending is free again, or
    // the list could not move after the line was saved.
    QStringList parents{engine::alltrim(source)};
    for (int depth = 0; !parents.isEmpty() && depth < 32; ++depth) {
        QStringList below;
        for (const DataSourceRow &row : std::vector<DataSourceRow>(aDataSources)) {
            const QString alias = engine::alltrim(row[0].toText());
            if (!parents.contains(engine::alltrim(row[5].toText()), Qt::CaseInsensitive)
                || parents.contains(alias, Qt::CaseInsensitive))
                continue;
            const engine::Cursor *c = session_.cursor(alias);
            if (c && c->hasPendingChanges()) continue;
            setdatasourceprop(alias, kNdatamanmode, Value::integer(0));
            setdatasourceprop(alias, kLcannavigate, Value::logical(true));
            below << alias;
        }
        parents = below;
    }
    StandardForm *list = listFormOf(entryForm);
    if (list && list != &entryForm) showMember(list, true);
    if (list == &entryForm) return;
    // One form at a time: the list takes the entry form's place.
    if (!lmultiform()) {
        showMember(&entryForm, false);
        return;
    }
    // Forms side by side in windows of their own: the list came to the front to show what was
    // saved; the entry form the user saved in goes back in front of it, with the keys.
    auto *entryWindow = dynamic_cast<QWidget *>(entryForm.view());
    if (entryWindow && (entryWindow->isWindow() || qobject_cast<QMdiSubWindow *>(entryWindow->parentWidget())))
        showMember(&entryForm, true);
}

void xfrmsetdatastd::frmDataExectask(StandardForm &form, const Value &taskName)
{
    if (!taskName.isText() || taskName.isNull()) return;
    const QString task = taskName.toText();
    if (task == QLatin1String("SAVE")) {
        if (form.saveform(form.cdatasource())) afterEntryDone(form);
    } else if (task == QLatin1String("REVERT")) {
        if (form.revertform(form.cdatasource())) afterEntryDone(form);
    }
}

void xfrmsetdatastd::exitAsking(StandardForm &)
{
    // As a standard form does, for each member form holding changes: save, discard or stay.
    // The window ends only once no member form holds changes.
    for (StandardForm *changed : members()) {
        if (!changed->lupdated()) continue;
        const int answer = StandardForm::askToSaveChanges(changed->caption());
        if (answer == 1)
            frmDataExectask(*changed, Value::text(QStringLiteral("SAVE")));
        else if (answer == 2)
            frmDataExectask(*changed, Value::text(QStringLiteral("REVERT")));
        else
            return;
        if (changed->lupdated()) return;
    }
    release();
}

QString xfrmsetdatastd::keytask(const StandardForm &form, int key, Qt::KeyboardModifiers modifiers, bool gridFocused) const
{
    const auto *member = qobject_cast<const DataFormsetForm *>(&form);
    if (!member) return QString();
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (member->role() == DataFormsetForm::Role::List) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && held == Qt::NoModifier && gridFocused && callerId())
            return QStringLiteral("RETRESULT");
        if (held == Qt::ControlModifier) {
            if (key == Qt::Key_I) return QStringLiteral("EDIT");
            if (key == Qt::Key_N) return QStringLiteral("NEW");
            if (key == Qt::Key_B) return QStringLiteral("DELETE");
        }
        if (key == Qt::Key_Escape) return QStringLiteral("EXIT");
    } else if (member->role() == DataFormsetForm::Role::Entry) {
        if (held == Qt::ControlModifier && key == Qt::Key_W) return QStringLiteral("SAVE");
        if (key == Qt::Key_Escape && held == Qt::NoModifier) return QStringLiteral("REVERT");
    }
    return QString();
}

} // namespace forms
