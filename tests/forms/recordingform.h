/*
 * Supplies test doubles for both sides of the link between a form and its formset. The form's
 * hooks all pass through one private function that logs the call and decides the answer, while the
 * formset logs each task as text and answers from public fields a test can preset. Each class has
 * its own log, so a test that needs one sequence across both has to join them itself.
 */
#pragma once

// A standard form whose hooks write what they were called with into a log and answer as a
// table of vetoes says, and a formset that records what its member forms hand it.

#include "forms/formsetlink.h"
#include "forms/standardform.h"

#include <QSet>
#include <QStringList>

class RecordingForm : public forms::StandardForm {
public:
    QStringList log;
    // Matched exactly, alias included: "beforesave:zaglavlje" leaves other aliases alone. Hooks
    // without an alias end in the colon, as in "readTemplate:".
    QSet<QString> vetoes; ///< "hook:alias" entries that answer false
    std::function<void(const QString &, engine::PropertyBag &)> prepare;

    bool beforesave(const QString &a) override { return hook("beforesave", a); }
    bool aftersave(const QString &a) override { return hook("aftersave", a); }
    bool afterfailsave(const QString &a) override { return hook("afterfailsave", a); }
    bool beforerevert(const QString &a) override { return hook("beforerevert", a); }
    bool afterrevert(const QString &a) override { return hook("afterrevert", a); }
    bool AddBefore(const QString &a) override { return hook("AddBefore", a); }
    bool adddataprepare(const QString &a, engine::PropertyBag &rec) override
    {
        // Runs before the veto is looked up, so the record can be filled even when the hook then
        // answers false.
        if (prepare) prepare(a, rec);
        return hook("adddataprepare", a);
    }
    bool addafterbeforesuccess(const QString &a) override { return hook("addafterbeforesuccess", a); }
    bool addafterbeforefailed(const QString &a) override { return hook("addafterbeforefailed", a); }
    bool beforedelete(const QString &a) override { return hook("beforedelete", a); }
    bool afterdelete(const QString &a) override { return hook("afterdelete", a); }
    bool afterfaildelete(const QString &a) override { return hook("afterfaildelete", a); }
    bool BeforePrint(const QString &a) override { return hook("BeforePrint", a); }
    bool AfterPrint(const QString &a) override { return hook("AfterPrint", a); }
    bool AfterFailPrint(const QString &a) override { return hook("AfterFailPrint", a); }
    bool readTemplate() override { return hook("readTemplate", QString()); }
    // The initsect hooks return nothing, so a veto entry for them has no effect.
    void initsect1() override { hook("initsect1", QString()); }
    void initsect2() override { hook("initsect2", startmode()); }
    // Logs the visibility at the time of the call in place of an alias, as "initsect3:shown" or
    // "initsect3:hidden".
    void initsect3() override { hook("initsect3", isShown() ? "shown" : "hidden"); }
    void initsect4() override { hook("initsect4", QString()); }

    // Kept apart from the log so that messages don't disturb the sequence of hooks; errors and
    // plain messages share this list in order.
    QStringList messages; ///< what the form told the user
protected:
    void reportError(const QString &text) override { messages << text; }
    void tellUser(const QString &text) override { messages << text; }

private:
    bool hook(const char *name, const QString &alias)
    {
        const QString entry = QString::fromLatin1(name) + QLatin1Char(':') + alias;
        // Logged before the veto is checked, so refused calls show up as well.
        log << entry;
        return !vetoes.contains(entry);
    }
};

class RecordingFormset : public forms::FormsetLink {
public:
    QStringList log;
    // One answer shared by save, revert, add, delete and print.
    bool result = true;
    bool multiform = false;
    bool caller = false;
    // Plain pointers that this class never deletes.
    QList<forms::StandardForm *> members;

    static QString opt(const std::optional<QString> &s) { return s ? *s : QStringLiteral("<none>"); }
    bool saveform(const std::optional<QString> &a) override { log << "saveform(" + opt(a) + ")"; return result; }
    bool revertform(const std::optional<QString> &a) override { log << "revertform(" + opt(a) + ")"; return result; }
    bool add(const std::optional<QString> &a) override { log << "add(" + opt(a) + ")"; return result; }
    bool deleteform(const std::optional<QString> &a, const std::optional<QString> &c) override
    {
        log << "deleteform(" + opt(a) + "," + opt(c) + ")";
        return result;
    }
    bool printform(const QString &ids) override { log << "printform(" + ids + ")"; return result; }
    void setdatasourceprop(const QString &alias, const QString &name, const engine::Value &v) override
    {
        // Passing all three texts in one arg() call fills the places in a single pass, so a
        // percent sign inside a value isn't taken for a place marker.
        log << QStringLiteral("%1.%2=%3").arg(alias, name, engine::valueText(v));
    }
    void returnresult() override { log << "returnresult"; }
    void navigate(const QString &task) override { log << task; }
    void release() override { log << "release"; }
    bool lmultiform() const override { return multiform; }
    QList<forms::StandardForm *> forms() const override { return members; }
    bool hasCaller() const override { return caller; }
};
