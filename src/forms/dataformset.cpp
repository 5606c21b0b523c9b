// The data formset: member forms, start and end, the data-source table with its navigation
// locks, the moves with their M children, the search and the hand-over of the current row.

#include "dataformset.h"

#include "aliaslist.h"
#include "formview.h"
#include "grid.h"

#include "base/appset.h"
#include "base/notices.h"
#include "engine/connection.h"
#include "engine/cursor.h"
#include "shell/app.h"
#include "shell/componentlaunch.h"
#include "shell/messagebox2.h"
#include "shell/tableaccess.h"

namespace forms {

using engine::Value;

namespace {

/// Cascade rules and parent links deeper than this form a cycle.
constexpr int kMaxDepth = 32;

// The values travel as plain int through move(), because its declaration in the header does not
// know this enum.
enum Move { First, Next, Prev, Last };

// The position of a name is its index in DataSourceRow. Other code uses the bare numbers: 0 for
// the alias, 1 for LCANNAVIGATE, 5 for PARENTALIAS. A change of order or length therefore also
// touches the loop bound in columnOf, defaultRow and those indexes.
const char *const kColumns[] = {"ALIAS", "LCANNAVIGATE", "LUPDATED", "LMULTISELECT", "NDATAMANMODE", "PARENTALIAS"};

// Gives the column index for a name, trimmed and in any letter case: " lupdated " gives 2. A value
// that is no text, is null or names no column gives -1, which callers must test before indexing.
int columnOf(const Value &name)
{
    if (!name.isText() || name.isNull()) return -1;
    const QString key = engine::alltrim(name.toText()).toUpper();
    for (int i = 0; i < 6; ++i)
        if (key == QLatin1String(kColumns[i])) return i;
    return -1;
}

// An alias starts free to move and without a parent, so it takes no part in the locking of other
// tables until PARENTALIAS is set.
DataSourceRow defaultRow(const QString &alias)
{
    return {Value::text(alias), Value::logical(true), Value::logical(false), Value::logical(false), Value::integer(0),
            Value::text(QString())};
}

bool sameAlias(const QString &a, const QString &b)
{
    return engine::alltrim(a).compare(engine::alltrim(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool RefIntRule::isParent(const QString &alias) const
{
    // The test for a blank parent matters because Init puts one blank rule into aRefIntRules;
    // without it a blank alias would match that rule.
    return !engine::alltrim(parent).isEmpty() && sameAlias(parent, alias);
}

// --- what the member forms hand over --------------------------------------------------------

class xfrmsetdatastd::Link : public FormsetLink {
public:
    explicit Link(xfrmsetdatastd &owner) : owner_(owner) {}
    bool saveform(const std::optional<QString> &aliases) override { return owner_.saveform(aliases); }
    bool revertform(const std::optional<QString> &aliases) override { return owner_.revertform(aliases); }
    bool add(const std::optional<QString> &aliases) override { return owner_.add(aliases); }
    bool deleteform(const std::optional<QString> &aliases, const std::optional<QString> &conditions) override
    {
        return owner_.deleteform(aliases, conditions);
    }
    bool printform(const QString &ids) override { return owner_.printform(ids); }
    void setdatasourceprop(const QString &alias, const QString &name, const Value &value) override
    {
        owner_.setdatasourceprop(alias, name, value);
    }
    Value getdatasourceprop(const QString &alias, const QString &name) override
    {
        return owner_.getdatasourceprop(alias, name);
    }
    void returnresult() override { owner_.returnresult(); }
    // Maps task names to the formset's own methods, each with its default alias, the main table.
    // The comparison is exact, upper case only, and a name outside the list does nothing.
    void navigate(const QString &task) override
    {
        if (task == QLatin1String("MOVEFIRST")) owner_.movefirst();
        else if (task == QLatin1String("MOVEPREV")) owner_.moveprev();
        else if (task == QLatin1String("MOVENEXT")) owner_.movenext();
        else if (task == QLatin1String("MOVELAST")) owner_.movelast();
        else if (task == QLatin1String("FINDFIRST")) owner_.findfirst();
        else if (task == QLatin1String("FINDPREV")) owner_.findprev();
        else if (task == QLatin1String("FINDNEXT")) owner_.findnextdata();
        else if (task == QLatin1String("FINDLAST")) owner_.findlast();
    }
    void release() override { owner_.release(); }
    bool lmultiform() const override { return owner_.lmultiform(); }
    QList<StandardForm *> forms() const override { return owner_.members(); }
    bool hasCaller() const override { return owner_.callerId() != nullptr; }
    engine::DataSession *dataSession() override { return &owner_.session_; }
    QString runningTask() const override { return owner_.ccurenttaskname(); }
    void rowchanged(const QString &alias) override { owner_.rowchanged(alias); }
    SearchHost *searchHost() override { return &owner_; }

private:
    // A plain reference is enough: the formset owns this object through link_, so the link does
    // not outlive its owner.
    xfrmsetdatastd &owner_;
};

// --- member forms -----------------------------------------------------------------------------

DataFormsetForm::DataFormsetForm(xfrmsetdatastd &formset, Role role) : owner_(formset), role_(role)
{
    // Takes the formset's link at once, so link_ has to exist before a member form is built.
    setFormset(&formset.link());
}

// Routes a task by role: the list handler's own answer is passed on, the entry handler returns
// nothing and so counts as true, and other forms keep the standard dispatcher.
bool DataFormsetForm::exectask(const Value &taskName)
{
    switch (role_) {
    case Role::List: return owner_.frmBrowseExectask(*this, taskName);
    case Role::Entry: owner_.frmDataExectask(*this, taskName); return true;
    case Role::Other: break;
    }
    return StandardForm::exectask(taskName);
}

// link_ is made in the initialiser list because the member forms added at the end of the body take
// link() in their constructors.
xfrmsetdatastd::xfrmsetdatastd(QObject *parent) : QObject(parent), link_(std::make_unique<Link>(*this))
{
    // The formset's own session gets the program-wide settings before anything is opened.
    shell::env::applyTo(session_);
    for (const char *name : {"citem_id", "coper_id", "cdatasource", "caption", "startmode", "clinkmode", "showcriteria",
                             "showmode", "showorder", "searchmode", "searchfld", "searchval", "searchexp", "retmode",
                             "retfld", "searchorder", "ccurenttaskname"})
        props_.setValue(QString::fromLatin1(name), Value::text(QString()));
    props_.setValue(QStringLiteral("noper_sign"), Value::integer(1));
    props_.setValue(QStringLiteral("lmultiform"), Value::logical(false));
    props_.setValue(QStringLiteral("afterretresmode"), Value::text(QStringLiteral("EXIT")));
    props_.setValue(QStringLiteral("lintask"), Value::logical(false));
    for (const char *slot : {"caller_id", "olinkedobject", "osearchobject", "oprintobject", "odataexportobject",
                             "odataimportobject", "osetingsobject"})
        props_.setObject(QString::fromLatin1(slot), nullptr);
    addMemberForm(QStringLiteral("frmBrowse"), DataFormsetForm::Role::List);
    addMemberForm(QStringLiteral("frmData"), DataFormsetForm::Role::Entry);
    // A virtual call during construction reaches this class's version, not an override. A
    // subclass's data sources come in when Init calls it again.
    setdatasources();
}

xfrmsetdatastd::~xfrmsetdatastd()
{
    // Does nothing when release() has already run it. Otherwise this is where the caller's slot is
    // emptied, so that it does not keep a pointer to a dead formset.
    Destroy();
    // Member forms shown in windows belong to their windows; the windows go with the formset.
    for (Member &m : members_) {
        if (!m.form) continue;
        auto *window = dynamic_cast<QObject *>(m.form->view());
        // Only a window that is the Qt parent of the form is deleted, and the form goes with it.
        // The QPointer in the member then reads null. Forms not in such a window are still
        // children of the formset and are deleted by QObject.
        if (window && m.form->parent() == window) delete window;
    }
}

void xfrmsetdatastd::setConnection(engine::Connection *conn) { conn_ = conn; }

engine::Connection *xfrmsetdatastd::connection() const
{
    // A connection given to this object that has closed since is no connection, not the run's.
    if (conn_.ended()) return nullptr;
    return conn_ ? conn_.get() : base::oappset().connection.get();
}

FormsetLink &xfrmsetdatastd::link() { return *link_; }

DataFormsetForm *xfrmsetdatastd::addMemberForm(const QString &name, DataFormsetForm::Role role)
{
    return addMemberForm(name, std::make_unique<DataFormsetForm>(*this, role));
}

// A name already present is replaced in its old position, so member order holds; a new name goes
// to the end. The pointer returned stays owned by the formset.
DataFormsetForm *xfrmsetdatastd::addMemberForm(const QString &name, std::unique_ptr<DataFormsetForm> form)
{
    if (!form) return nullptr;
    // The Qt parent becomes the lasting owner here, while the unique_ptr still holds the form too.
    // On the early null return below it deletes the refused form, which also leaves its parent's
    // child list.
    form->setParent(this);
    form->setObjectName(name);
    for (Member &m : members_) {
        if (m.name.compare(name.trimmed(), Qt::CaseInsensitive) != 0) continue;
        // A form already in a window stays: the window holds it.
        if (m.form && m.form->view()) return nullptr;
        if (activeForm_ == m.form) activeForm_ = nullptr;
        delete m.form.data();
        m.form = form.release();
        return static_cast<DataFormsetForm *>(m.form.data());
    }
    DataFormsetForm *added = form.release();
    members_.push_back({added, name});
    return added;
}

// Members are held by QPointer, so a form deleted elsewhere is passed over and the search gives
// null instead of a dangling pointer.
StandardForm *xfrmsetdatastd::member(const QString &name) const
{
    for (const Member &m : members_)
        if (m.form && m.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return m.form;
    return nullptr;
}

QString xfrmsetdatastd::memberName(const StandardForm *form) const
{
    for (const Member &m : members_)
        if (m.form == form) return m.name;
    return QString();
}

DataFormsetForm *xfrmsetdatastd::frmBrowse() const { return qobject_cast<DataFormsetForm *>(member(QStringLiteral("frmBrowse"))); }
DataFormsetForm *xfrmsetdatastd::frmData() const { return qobject_cast<DataFormsetForm *>(member(QStringLiteral("frmData"))); }

QList<StandardForm *> xfrmsetdatastd::members() const
{
    QList<StandardForm *> live;
    for (const Member &m : members_)
        if (m.form) live << m.form;
    return live;
}

StandardForm *xfrmsetdatastd::entryFormOf(const StandardForm &listForm) const
{
    const QString name = memberName(&listForm);
    if (!name.startsWith(QLatin1String("frmBrowse"), Qt::CaseInsensitive)) return frmData();
    // 9 is the length of "frmBrowse": "frmBrowse1" leaves "1" and gives "frmData1". The result is
    // null when no member has that name; there is no fallback to the plain entry form here.
    return member(QStringLiteral("frmData") + name.mid(9));
}

StandardForm *xfrmsetdatastd::listFormOf(const StandardForm &entryForm) const
{
    const QString name = memberName(&entryForm);
    if (!name.startsWith(QLatin1String("frmData"), Qt::CaseInsensitive)) return frmBrowse();
    // 7 is the length of "frmData", so "frmData2" pairs with "frmBrowse2" and plain "frmData" with
    // "frmBrowse".
    return member(QStringLiteral("frmBrowse") + name.mid(7));
}

// --- the task guard ------------------------------------------------------------------------------

QString xfrmsetdatastd::ccurenttaskname() const
{
    if (!props_.value(QStringLiteral("lintask")).toBool()) return QString();
    const QString name = props_.text(QStringLiteral("ccurenttaskname"));
    // The print task lasts while the print manager is open; one that is gone without ending
    // the task must not lock the window for good.
    if (name == QLatin1String("PRINT") && !printOpening_ && !props_.object(QStringLiteral("oprintobject")))
        return QString();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

bool xfrmsetdatastd::lintask() const { return !ccurenttaskname().isEmpty(); }

// Takes the guard or refuses when a task is already running; tasks do not nest. A caller that gets
// true must reach endTask() on every path, and one that gets false must not call it, or it would
// end the other task.
bool xfrmsetdatastd::beginTask(const QString &name)
{
    if (lintask()) return false;
    props_.setValue(QStringLiteral("lintask"), Value::logical(true));
    props_.setValue(QStringLiteral("ccurenttaskname"), Value::text(name));
    return true;
}

void xfrmsetdatastd::endTask()
{
    props_.setValue(QStringLiteral("lintask"), Value::logical(false));
    props_.setValue(QStringLiteral("ccurenttaskname"), Value::text(QString()));
}

// --- start and end -------------------------------------------------------------------------------

bool xfrmsetdatastd::Load()
{
    QString selected;
    {
        engine::SessionGuard guard(session_);
        loaded_ = load();
        // Has to be read before the guard leaves its scope, since by then the earlier selection is
        // back.
        selected = session_.selectedAlias();
    }
    // The guard gives back the selection it found; the table the load selected last stays
    // selected, as the start takes it for the main table.
    session_.select(selected);
    return loaded_;
}

void xfrmsetdatastd::parseparam(const std::vector<ParamRow> &rows)
{
    engine::SessionGuard guard(session_);
    forms::parseparam(props_, rows, templates_);
}

void xfrmsetdatastd::setdatasources()
{
    // An empty data source is filled from the selected alias and written back to the property, so
    // later code that defaults to cdatasource sees the same table.
    if (engine::alltrim(cdatasource()).isEmpty()) setCdatasource(session_.selectedAlias());
    const QString alias = cdatasource();
    if (engine::alltrim(alias).isEmpty()) {
        const Value blank = Value::text(QString());
        // With no table at all one row of blank texts remains, so the array is not empty. rowOf()
        // finds that row for a blank alias.
        aDataSources = {DataSourceRow{blank, blank, blank, blank, blank, blank}};
    } else {
        aDataSources = {defaultRow(alias)};
    }
}

// The order counts: the control array may set cdatasource, the show properties and the start mode,
// so it is applied before the steps that read them. The member forms start first, and the caller
// learns of the window last.
void xfrmsetdatastd::Init(const std::vector<ParamRow> &ctrlArray)
{
    engine::SessionGuard guard(session_);
    for (StandardForm *form : members()) form->init();
    if (!ctrlArray.empty()) parseparam(ctrlArray);
    setdatasources();
    // Starts from one blank rule, which isParent() matches to no alias, so a subclass that sets no
    // rules gets no cascades. Rules left from before are dropped, and setrefintrules() then fills
    // the array.
    aRefIntRules = {RefIntRule{}};
    setrefintrules();

    const QString order = engine::alltrim(props_.text(QStringLiteral("showorder")));
    // The order goes to the selected table, whereas the filter below goes to the table named by
    // cdatasource.
    if (!order.isEmpty())
        if (engine::Cursor *selected = session_.selected()) selected->setOrder(order);
    const QString mode = engine::alltrim(props_.text(QStringLiteral("showmode"))).toUpper();
    if (mode == QLatin1String("FLT") && !engine::alltrim(cdatasource()).isEmpty()) {
        if (engine::Cursor *main = session_.cursor(engine::alltrim(cdatasource()))) {
            // A condition the engine cannot read filters nothing.
            if (main->setFilter(props_.text(QStringLiteral("showcriteria")))) main->goTop();
        }
    }
    if (mode == QLatin1String("HLT")) showBoldRows(frmBrowse(), props_.text(QStringLiteral("showcriteria")));

    for (StandardForm *form : members()) {
        // A form bound to a table of its own keeps it; only unbound forms take the main table, and
        // they must have it before their refresh.
        if (engine::alltrim(form->cdatasource()).isEmpty()) form->setCdatasource(cdatasource());
        form->refreshform();
    }
    // A window without a caption of its own takes the text of the menu entry that opens it.
    if (engine::alltrim(caption()).isEmpty()) setCaption(shell::openingCaption());
    // Derived from the formset's caption, which therefore has to be settled first: "Kupci" gives
    // "Kupci - pregled" for the list and "Kupci - unos/izmjena" for the entry form.
    if (StandardForm *list = frmBrowse(); list && engine::alltrim(list->caption()).isEmpty())
        list->setCaption(caption() + QStringLiteral(" - pregled"));
    if (StandardForm *entry = frmData(); entry && engine::alltrim(entry->caption()).isEmpty())
        entry->setCaption(caption() + QStringLiteral(" - unos/izmjena"));
    setstartmode();

    const QString slot = StandardForm::linkSlot(props_.text(QStringLiteral("clinkmode")));
    // Registers in the caller's slot only after the start mode is applied, so the caller finds a
    // window that is already set up. Without a caller or a slot for the link mode nothing is
    // stored.
    if (Properties *caller = propertiesOf(callerId()); caller && !slot.isEmpty()) caller->setObject(slot, this);
}

void xfrmsetdatastd::showMember(StandardForm *form, bool visible)
{
    if (!form) return;
    form->setVisible(visible);
    // Hiding a form does not clear activeForm_, so it may point to a form that is no longer
    // visible.
    if (visible) activeForm_ = form;
}

bool xfrmsetdatastd::setstartmode()
{
    const QString mode = engine::alltrim(props_.text(QStringLiteral("startmode"))).toUpper();
    StandardForm *list = frmBrowse();
    StandardForm *entry = frmData();
    // Hidden start: the main table is not read here, because the method returns before the
    // completeness check below.
    if (mode == QLatin1String("STEALTH")) {
        showMember(list, false);
        showMember(entry, false);
        visible_ = false;
        return true;
    }
    if (mode == QLatin1String("DATAENTRY")) {
        showMember(list, false);
        showMember(entry, true);
    } else {
        // The entry form stays as it is only in a multi-form window whose mode is not BROWSE. With
        // an empty mode and lmultiform false, for example, it is hidden and the list alone is
        // shown.
        if (mode == QLatin1String("BROWSE") || !lmultiform()) showMember(entry, false);
        showMember(list, true);
    }
    visible_ = true;
    // A main table opened to take its rows when asked is read once the window is shown.
    if (const QString main = engine::alltrim(cdatasource()); !main.isEmpty() && session_.cursor(main)) {
        // The guard restores the selected table after the read, so showing the window does not
        // change which alias is current.
        engine::SessionGuard guard(session_);
        if (!shell::tableIsComplete(main)) rereadMain();
    }
    return true;
}

bool xfrmsetdatastd::Destroy()
{
    if (destroyed_) return true;
    // Set before the linked objects are ended, so a call that comes back here meanwhile returns at
    // once.
    destroyed_ = true;
    releaselinkedobject();
    const QString slot = StandardForm::linkSlot(props_.text(QStringLiteral("clinkmode")));
    // The slot is emptied only while it still holds this formset; another window that has
    // registered there since is left in place.
    if (Properties *caller = propertiesOf(callerId()); caller && !slot.isEmpty() && caller->object(slot) == this)
        caller->setObject(slot, nullptr);
    // Comes after the slot is cleared, because the caller is reached through this property. From
    // here on the link's hasCaller() is false.
    props_.setObject(QStringLiteral("caller_id"), nullptr);
    return true;
}

void xfrmsetdatastd::release()
{
    if (released_) return;
    // Set first, so that a release coming back through the link while the member forms end does
    // not start a second round.
    released_ = true;
    Destroy();
    visible_ = false;
    for (StandardForm *form : members()) form->release();
    // The tables are closed after the forms have been released, so no form is ended over a closed
    // table. loaded_ is cleared first, and a failed load is not followed by unload().
    if (loaded_) {
        loaded_ = false;
        engine::SessionGuard guard(session_);
        unload();
    }
    emit released();
}

// --- data sources ----------------------------------------------------------------------------------

QString xfrmsetdatastd::aliasOrMain(const std::optional<QString> &alias) const
{
    // Only a missing alias falls back to the main table; an alias given as empty text stays empty.
    // The result is trimmed and upper case.
    return engine::alltrim(alias ? *alias : cdatasource()).toUpper();
}

int xfrmsetdatastd::rowOf(const QString &alias) const
{
    for (std::size_t i = 0; i < aDataSources.size(); ++i)
        if (sameAlias(aDataSources[i][0].toText(), alias)) return int(i);
    return -1;
}

// True means that the alias has a row now, whether it was added or already there, so repeated
// calls make no duplicates. Blank, null and non-text values are refused.
bool xfrmsetdatastd::adddatasource(const Value &alias)
{
    if (!alias.isText() || alias.isNull() || engine::alltrim(alias.toText()).isEmpty()) return false;
    if (rowOf(alias.toText()) < 0) aDataSources.push_back(defaultRow(alias.toText()));
    return true;
}

Value xfrmsetdatastd::canNavigate(const QString &alias, int depth)
{
    const int row = rowOf(alias);
    // A table without a row in the list has no lock and may move.
    if (row < 0) return Value::logical(true);
    bool may = aDataSources[std::size_t(row)][1].toBool();
    // A table may move only while every table below it may: a locked line locks its header.
    // Parent links that loop back are followed no further than a chain could reach.
    if (may && depth < kMaxDepth) {
        const std::vector<DataSourceRow> rows = aDataSources;
        for (const DataSourceRow &r : rows) {
            // The second test passes over a table named as its own parent, which would otherwise
            // ask itself again down to the depth limit.
            if (!sameAlias(r[5].toText(), alias) || sameAlias(r[0].toText(), alias)) continue;
            // One locked descendant is enough. With lines L under header H, LCANNAVIGATE false on
            // L makes H answer false although its own flag is true; a lock on H alone does not
            // affect L.
            if (!canNavigate(r[0].toText(), depth + 1).toBool()) {
                may = false;
                break;
            }
        }
    }
    return Value::logical(may);
}

Value xfrmsetdatastd::getdatasourceprop(const std::optional<QString> &alias, const Value &name)
{
    const QString a = aliasOrMain(alias);
    const int column = columnOf(name);
    if (column < 0 || a.isEmpty()) return Value::logical(false);
    int row = rowOf(a);
    if (row < 0) {
        // Reading a property of an unknown alias adds its default row, so a getter can lengthen
        // aDataSources. References into the vector must not be held across this call.
        adddatasource(a);
        row = rowOf(a);
        if (row < 0) return Value::logical(false);
        // LCANNAVIGATE is left to the common path even for a new row, because rows already listed
        // may name this alias as their parent and lock it.
        if (column != 1) return aDataSources[std::size_t(row)][std::size_t(column)];
    }
    if (column == 1) return canNavigate(a, 0);
    return aDataSources[std::size_t(row)][std::size_t(column)];
}

bool xfrmsetdatastd::setdatasourceprop(const std::optional<QString> &alias, const Value &name, const Value &value)
{
    const QString a = aliasOrMain(alias);
    const int column = columnOf(name);
    if (column < 0) return false;
    int row = rowOf(a);
    if (row < 0) {
        if (!adddatasource(a)) return false;
        row = rowOf(a);
    }
    // The value is stored as given, without a check of its type. An alias not yet listed has
    // received its default row above, so its other columns are defined.
    aDataSources[std::size_t(row)][std::size_t(column)] = value;
    return true;
}

// --- moves -------------------------------------------------------------------------------------------

bool xfrmsetdatastd::mayMove(const QString &alias, engine::Cursor *&cursor)
{
    // The cursor is set for the caller even when the answer is false; it may be null then, so it
    // is to be used only after true.
    cursor = alias.isEmpty() ? nullptr : session_.cursor(alias);
    return cursor && getdatasourceprop(alias, QStringLiteral("LCANNAVIGATE")).toBool();
}

void xfrmsetdatastd::move(const std::optional<QString> &alias, int how, int depth)
{
    const QString a = aliasOrMain(alias);
    engine::Cursor *c = nullptr;
    // A locked or unopened alias ends the move here, so its children stay where they are too.
    if (!mayMove(a, c)) return;
    {
        engine::SessionGuard guard(session_);
        switch (how) {
        case First: c->goTop(); break;
        case Next:
            // An alias found past its end goes to its last row as well.
            if (!c->eof()) c->skip(1);
            // Keeps the cursor on a real row: on row 5 of 5 the skip runs past the end and
            // goBottom returns to row 5. The children are still sent to their first rows
            // afterwards.
            if (c->eof()) c->goBottom();
            break;
        case Prev:
            if (!c->bof()) c->skip(-1);
            // The same at the top: a skip back from the first row reaches the beginning mark, and
            // goTop puts the cursor on the first row again.
            if (c->bof()) c->goTop();
            break;
        case Last: c->goBottom(); break;
        }
    }
    moveChildren(a, depth);
}

void xfrmsetdatastd::moveChildren(const QString &alias, int depth)
{
    // Each level of move() adds one to the depth, so rules that point back to an earlier table
    // stop after 32 levels instead of recursing for good.
    if (depth >= kMaxDepth) return;
    const std::vector<RefIntRule> rules = aRefIntRules;
    // Children go through move() themselves, so their own locks are asked and their own M children
    // follow. With rules A to B and B to C, a move of A sets B and then C to their first rows.
    for (const RefIntRule &rule : rules)
        if (rule.isParent(alias) && rule.has(QLatin1Char('M')))
            move(engine::alltrim(rule.child).toUpper(), First, depth + 1);
}

void xfrmsetdatastd::movefirst(const std::optional<QString> &alias) { move(alias, First, 0); }
void xfrmsetdatastd::movenext(const std::optional<QString> &alias) { move(alias, Next, 0); }
void xfrmsetdatastd::moveprev(const std::optional<QString> &alias) { move(alias, Prev, 0); }
void xfrmsetdatastd::movelast(const std::optional<QString> &alias) { move(alias, Last, 0); }

// The grid has already moved the row of this alias, so only the children are handled, and the
// alias's own lock is not asked.
void xfrmsetdatastd::rowchanged(const QString &alias) { moveChildren(engine::alltrim(alias).toUpper(), 0); }

void xfrmsetdatastd::back()
{
    // Works on the table selected in the session, not on cdatasource, and does not ask the
    // navigation lock.
    engine::Cursor *c = session_.selected();
    if (!c || c->bof()) return;
    c->skip(-1);
    if (activeForm_) activeForm_->refreshform();
}

void xfrmsetdatastd::next()
{
    engine::Cursor *c = session_.selected();
    if (!c || c->eof()) return;
    // Stepping off the last row returns to it, so the active form is refreshed on a real row. A
    // table already at its end is left alone above.
    if (c->skip(1) && c->eof()) c->goBottom();
    if (activeForm_) activeForm_->refreshform();
}

// --- refresh and small list tools -------------------------------------------------------------------

bool xfrmsetdatastd::refreshform()
{
    // Refused while another task runs, so a refresh asked for from within a task returns false and
    // leaves the forms as they are.
    if (!beginTask(QStringLiteral("REFRESH"))) return false;
    // A false answer skips both the member forms and afterrefresh(), but still passes through
    // endTask(), so the guard opens again.
    const bool ok = beforerefresh();
    if (ok) {
        for (StandardForm *form : members()) form->refreshform();
        afterrefresh();
    }
    endTask();
    return ok;
}

int xfrmsetdatastd::getbuffermode(const QString &alias) const
{
    // A blank alias means the selected table. The result is 0 when no such table is open, so 0
    // alone does not prove that the alias exists.
    const engine::Cursor *c = engine::alltrim(alias).isEmpty() ? session_.selected() : session_.cursor(engine::alltrim(alias));
    return c ? int(c->bufferMode()) : 0;
}

QString xfrmsetdatastd::getallused() const { return session_.aliases().join(QLatin1Char(',')); }

std::optional<QString> xfrmsetdatastd::getitem(const QString &list, int item) { return forms::getitem(list, item); }

void xfrmsetdatastd::reportError(const QString &text) { shell::messagebox2(text, 16, caption()); }

void xfrmsetdatastd::notice(const QString &text, bool wait) { base::showMessage(text, wait); }

} // namespace forms
