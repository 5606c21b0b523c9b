// The task dispatcher of the standard form, printing and the question before an exit that
// would lose unsaved changes.

#include "standardform.h"

#include "formsetlink.h"
#include "formview.h"
#include "searchdialog.h"

#include "shell/messagedialog.h"

namespace forms {

using engine::Value;

namespace {
// The opener is a local static, built on first use, and is returned by reference so that the
// setter can replace it.
StandardForm::SearchDialogOpener &searchOpener()
{
    // The search window "Traženje" unless something else is installed.
    static StandardForm::SearchDialogOpener opener = [](StandardForm &form, QObject *grid) -> QObject * {
        return xfrmsrch::open(form, grid);
    };
    return opener;
}
StandardForm::PrintManagerOpener &printOpener()
{
    // Starts empty; printform tests for that and tells the user printing is not available.
    static StandardForm::PrintManagerOpener opener;
    return opener;
}
} // namespace

void StandardForm::setSearchDialogOpener(SearchDialogOpener opener) { searchOpener() = std::move(opener); }
void StandardForm::setPrintManagerOpener(PrintManagerOpener opener) { printOpener() = std::move(opener); }
const StandardForm::PrintManagerOpener &StandardForm::printManagerOpener() { return printOpener(); }

// Needs a formset: formset_ is used unchecked, so callers test it first. The tasks pass 0 after a
// save or revert, 1 for EDIT and 2 for NEW, and only 0 comes with navigation allowed.
void StandardForm::setDataMode(int mode, bool canNavigate)
{
    formset_->setdatasourceprop(cdatasource(), QStringLiteral("ndatamanmode"), Value::integer(mode));
    formset_->setdatasourceprop(cdatasource(), QStringLiteral("lcannavigate"), Value::logical(canNavigate));
}

bool StandardForm::exectask(const Value &taskName)
{
    // A null or non-text task is ignored, yet still answers true like an unknown name.
    if (!taskName.isText() || taskName.isNull()) return true;
    // The name is compared as it comes, without trimming or changing case, so "save" matches no
    // task.
    const QString task = taskName.toText();
    const QString source = cdatasource();
    if (task == QLatin1String("SAVE")) {
        const bool ok = saveform(source);
        // A failed save keeps the member form in its editing mode with its linked windows.
        if (formset_ && ok) {
            releaselinkedobject();
            setDataMode(0, true);
        }
    } else if (task == QLatin1String("NEW")) {
        add(source);
        if (formset_) setDataMode(2, false);
    } else if (task == QLatin1String("EDIT")) {
        if (formset_) setDataMode(1, false);
    } else if (task == QLatin1String("DELETE")) {
        // A member form passes no alias list and leaves the choice to deleteform; a form on its
        // own names its data source.
        formset_ ? deleteform() : deleteform(source);
    } else if (task == QLatin1String("REVERT")) {
        if (formset_) {
            revertform();
            setDataMode(0, true);
        } else {
            revertform(source);
        }
    } else if (task == QLatin1String("EXIT")) {
        exitTask();
    } else if (task == QLatin1String("RETRESULT")) {
        if (formset_) formset_->returnresult();
    } else if (task.startsWith(QLatin1String("MOVE")) || task.startsWith(QLatin1String("FIND"))) {
        // The prefix test only narrows the choice; the exact list decides. "MOVEUP" enters this
        // branch but is not passed to the formset.
        static const QStringList navigation{
            QStringLiteral("MOVEFIRST"), QStringLiteral("MOVEPREV"), QStringLiteral("MOVENEXT"), QStringLiteral("MOVELAST"),
            QStringLiteral("FINDFIRST"), QStringLiteral("FINDPREV"), QStringLiteral("FINDNEXT"), QStringLiteral("FINDLAST")};
        if (formset_ && navigation.contains(task)) formset_->navigate(task);
    } else if (task == QLatin1String("SEARCH")) {
        // Installing an empty opener turns the task off. The grid is null when the form has no
        // view.
        if (formset_ && searchOpener()) {
            QObject *grid = view_ ? view_->activeControl() : nullptr;
            if (QObject *dialog = searchOpener()(*this, grid)) props_.setObject(QStringLiteral("oSearchObject"), dialog);
        }
    }
    return true;
}

int StandardForm::askToSaveChanges(const QString &caption)
{
    // The answer is the button's position: 1 save, 2 discard, 3 stay. An empty caption is passed
    // as no caption at all.
    return shell::dialog(QStringLiteral("Podaci su promijenjeni i nisu spremljeni. Želite li ih spremiti?"),
                         caption.isEmpty() ? std::nullopt : std::optional<QString>(caption), QStringLiteral("Spremi"),
                         QStringLiteral("Odbaci promjene"), QStringLiteral("Ostani u prozoru"));
}

bool StandardForm::exitTask()
{
    if (lupdated_) {
        const int answer = askToSaveChanges(caption_);
        if (answer == 1) {
            // This class's exectask returns true even when the save failed, so the flag still
            // being set is what reveals the failure. Going through the virtual call lets a member
            // form's own SAVE handler run.
            if (!exectask(QStringLiteral("SAVE")) || lupdated_) return false; // the failed save was shown
        } else if (answer == 2) {
            // Discarding follows the same steps as the REVERT task.
            if (formset_) {
                revertform();
                setDataMode(0, true);
            } else {
                revertform(cdatasource());
            }
            // Changes that survived the revert keep the window open.
            if (lupdated_) return false;
        } else {
            // Any answer other than 1 or 2 counts as staying.
            return false;
        }
    }
    // A member form does not end alone: the exit releases its whole formset.
    if (formset_)
        formset_->release();
    else
        release();
    return true;
}

bool StandardForm::printform(const std::optional<QString> &printFormIds)
{
    // A missing or empty list becomes "DEFAULT", and the hooks receive that same value.
    const QString ids = printFormIds && !printFormIds->isEmpty() ? *printFormIds : QStringLiteral("DEFAULT");
    bool ok = BeforePrint(ids);
    if (ok) {
        if (formset_) {
            formset_->printform(ids);
        } else if (auto *manager = qobject_cast<StandardForm *>(props_.object(QStringLiteral("oPrintObject")))) {
            // The start mode has to be set before setstartmode, which reads it; a manager left at
            // "STEALTH" would stay hidden.
            manager->properties().setValue(QStringLiteral("startmode"), Value::text(QStringLiteral("VISIBLE")));
            manager->setstartmode();
            manager->refreshform();
        } else if (!printOpener()) {
            tellUser(QStringLiteral("Ispis još nije dostupan."));
            ok = false;
        } else {
            std::vector<ParamRow> rows = controlArray(20);
            // The caller and the link mode let the new manager register itself in this form's
            // oPrintObject, which is read back after the opener returns.
            setControlRow(rows, QStringLiteral("Caller_ID"), this);
            setControlRow(rows, QStringLiteral("StartMode"), Value::text(QStringLiteral("VISIBLE")));
            setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("Print")));
            setControlRow(rows, QStringLiteral("cObrasci"), Value::text(ids));
            printOpener()(rows);
            // The print manager registers itself while it opens; it is not waited for.
            auto *opened = qobject_cast<StandardForm *>(props_.object(QStringLiteral("oPrintObject")));
            if (!opened) {
                reportError(QStringLiteral("Upravitelj ispisa se nije otvorio."));
                // Trimmed and upper-cased first, so " stealth " also keeps the manager hidden.
                ok = false;
            } else if (opened->startmode().trimmed().toUpper() != QLatin1String("STEALTH")) {
                opened->show(true);
            }
        }
    }
    // Exactly one of the two closing hooks runs, also when BeforePrint refused; their results do
    // not change what is returned.
    if (ok)
        AfterPrint(ids);
    else
        AfterFailPrint(ids);
    return ok;
}

} // namespace forms
