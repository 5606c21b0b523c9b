#pragma once

// The fixture document of the data formset tests: a header with lines, each line with sub-rows,
// and a transport row created together with its header. `DocFormset` is the document window's
// formset: its hooks write what they were called with into a log, answer as a table of vetoes
// says and may run a test's own step; what it tells the user is recorded.

#include "forms/dataformset.h"

#include "engine/cursor.h"
#include "shell/scripts.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dfs {

inline std::string str(const QString &s) { return s.toStdString(); }
inline std::string str(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

/// The tables of the fixture document, as a schema change.
inline const char *kTables = R"(
TABLE dfs_head
uq_id I NOT NULL
broj C(10)
opis C(40)
stavke M
datum D
KEY uq_id

TABLE dfs_line
uq_id I NOT NULL
id_parent I
opis C(20)
kol N(10,2)
KEY uq_id

TABLE dfs_sub
uq_id I NOT NULL
id_parent I
opis C(20)
KEY uq_id

TABLE dfs_trans
uq_id I NOT NULL
id_parent I
opis C(20)
KEY uq_id
)";

/// The document's tables in the order the window opens them (the header last, so that it is
/// the selected table), each with the parent it follows and the filter that makes it follow.
struct DocTable {
    const char *alias;
    const char *parent;
    const char *filter;
};
inline const DocTable kDocTables[] = {
    {"dfs_sub", "DFS_LINE", "id_parent = dfs_line.uq_id"},
    {"dfs_line", "DFS_HEAD", "id_parent = dfs_head.uq_id"},
    {"dfs_trans", "DFS_HEAD", "id_parent = dfs_head.uq_id"},
    {"dfs_head", "", ""},
};

inline forms::RefIntRule rule(const char *parent, const char *child, const char *expression, const char *flags)
{
    return {QString::fromUtf8(parent), QString::fromUtf8(child), QString::fromUtf8(expression), QString::fromUtf8(flags)};
}

/// The rules of the document: lines and sub-rows "MUDR", the transport row "MUDAR".
inline std::vector<forms::RefIntRule> documentRules()
{
    return {rule("DFS_HEAD", "DFS_LINE", "ID_PARENT=DFS_HEAD.UQ_ID", "MUDR"),
            rule("DFS_HEAD", "DFS_TRANS", "ID_PARENT=DFS_HEAD.UQ_ID", "MUDAR"),
            rule("DFS_LINE", "DFS_SUB", "ID_PARENT=DFS_LINE.UQ_ID", "MUDR")};
}

/// The formset of the fixture document.
class DocFormset : public forms::xfrmsetdatastd {
public:
    DocFormset()
    {
        setCdatasource(QStringLiteral("dfs_head"));
        setCaption(QStringLiteral("Dokument"));
        setLmultiform(true);
        properties().setValue(QStringLiteral("citem_id"), engine::Value::text(QStringLiteral("DOC")));
        properties().setValue(QStringLiteral("coper_id"), engine::Value::text(QStringLiteral("ULAZ")));
    }

    QStringList log;      ///< "hook:alias" in call order
    QSet<QString> vetoes; ///< "hook:alias" entries that answer false
    QStringList messages; ///< what the formset told the user
    std::vector<forms::RefIntRule> rules = documentRules();
    /// Runs inside every hook, after it was logged.
    std::function<void(const QString &entry)> during;

    void setdatasources() override
    {
        xfrmsetdatastd::setdatasources();
        for (const DocTable &table : kDocTables) {
            if (!*table.parent) continue;
            adddatasource(QString::fromUtf8(table.alias).toUpper());
            setdatasourceprop(QString::fromUtf8(table.alias), QStringLiteral("PARENTALIAS"),
                              engine::Value::text(QString::fromUtf8(table.parent)));
        }
    }
    bool setrefintrules() override
    {
        aRefIntRules = rules;
        return true;
    }

    bool beforesave(const QString &a) override { return hook("beforesave", a); }
    bool aftersave(const QString &a) override { return hook("aftersave", a); }
    bool aftersavefail(const QString &a) override { return hook("aftersavefail", a); }
    bool beforerevert(const QString &a) override { return hook("beforerevert", a); }
    bool afterrevert(const QString &a) override { return hook("afterrevert", a); }
    bool beforeadd(const QString &a) override { return hook("beforeadd", a); }
    bool AddWhen() override { return hook("AddWhen", QString()); }
    bool AddValid(const QString &a) override { return hook("AddValid", a); }
    bool afteraddbeforesuccess(const QString &a) override { return hook("afteraddbeforesuccess", a); }
    bool afteraddbeforefail(const QString &a) override { return hook("afteraddbeforefail", a); }
    bool beforedelete(const QString &a) override { return hook("beforedelete", a); }
    bool afterdelete(const QString &a) override { return hook("afterdelete", a); }
    bool afterfaildelete(const QString &a) override { return hook("afterfaildelete", a); }
    bool BeforePrint(const QString &ids) override { return hook("BeforePrint", ids); }

    /// A new row points to its parent's current row, as the document windows set it.
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override
    {
        hook("adddataprepare", alias);
        const QString parent = getdatasourceprop(alias, QStringLiteral("PARENTALIAS")).toText().trimmed();
        if (parent.isEmpty()) return;
        const engine::Cursor *p = session().cursor(parent);
        if (p && !p->eof()) record.set(QStringLiteral("id_parent"), *p->value(QStringLiteral("uq_id")));
    }

    /// The log from the first entry that begins with `hook` on.
    QStringList logFrom(const QString &hook) const
    {
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i).startsWith(hook)) return log.mid(i);
        return {};
    }

protected:
    void reportError(const QString &text) override { messages << text; }
    void notice(const QString &text, bool) override { messages << text; }

private:
    bool hook(const char *name, const QString &alias)
    {
        const QString entry = QString::fromLatin1(name) + QLatin1Char(':') + alias;
        log << entry;
        if (during) during(entry);
        return !vetoes.contains(entry);
    }
};

/// A member form with hooks of its own, as a document window gives its formset: the hooks write
/// "<form>.<hook>:<alias>" into the formset's log and answer false for such entries in its
/// vetoes; each refresh keeps what the header's `opis` shows at that moment.
class HookedForm : public forms::DataFormsetForm {
public:
    HookedForm(DocFormset &doc, Role role, const char *name)
        : DataFormsetForm(doc, role), doc_(doc), name_(QString::fromLatin1(name))
    {
    }

    QStringList seen; ///< the header's `opis` at each refresh, trailing blanks cut

    bool beforesave(const QString &a) override { return hook("beforesave", a); }
    bool aftersave(const QString &a) override { return hook("aftersave", a); }
    bool afterfailsave(const QString &a) override { return hook("afterfailsave", a); }
    bool addafterbeforesuccess(const QString &a) override { return hook("addafterbeforesuccess", a); }
    bool addafterbeforefailed(const QString &a) override { return hook("addafterbeforefailed", a); }
    bool AfterRefresh() override
    {
        const engine::Cursor *head = doc_.session().cursor(QStringLiteral("dfs_head"));
        const auto opis = head && !head->eof() ? head->value(QStringLiteral("opis")) : std::nullopt;
        seen << (opis ? engine::rtrim(opis->toText()) : QStringLiteral("-"));
        return true;
    }

private:
    bool hook(const char *what, const QString &alias)
    {
        const QString entry = name_ + QLatin1Char('.') + QString::fromLatin1(what) + QLatin1Char(':') + alias;
        doc_.log << entry;
        return !doc_.vetoes.contains(entry);
    }

    DocFormset &doc_;
    QString name_;
};

/// Stored scripts held in memory, installed for the life of the object.
class ScriptTable : public shell::ScriptSource {
public:
    explicit ScriptTable(std::map<QString, QString> scripts) : scripts_(std::move(scripts))
    {
        previous_ = shell::setScriptSource(this);
    }
    ~ScriptTable() override { shell::setScriptSource(previous_); }
    std::optional<QString> find(const QString &scriptId, QString * = nullptr) override
    {
        const auto it = scripts_.find(scriptId.trimmed());
        if (it == scripts_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<QString, QString> scripts_;
    shell::ScriptSource *previous_ = nullptr;
};

} // namespace dfs
