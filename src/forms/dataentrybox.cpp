#include "dataentrybox.h"

#include "boxlabel.h"

#include "formsetlink.h"
#include "searchtest.h"
#include "standardform.h"
#include "standardformwidget.h"
#include "stdcontrols.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "base/entryrefusal.h"
#include "engine/runtimeerror.h"
#include "shell/datadictionary.h"
#include "shell/tableaccess.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

#include <map>

namespace forms {

using engine::Value;

namespace {

const QString kLookupSlot = QStringLiteral("oLookUpObject");
const QString kLinkedSlot = QStringLiteral("oLinkedObject");
const QString kUnderlaySlot = QStringLiteral("oUnderlayObject");
const QString kCanProcLookUp = QStringLiteral("lCanProcLookUp");
const QString kLookUpRetCnt = QStringLiteral("nLookUpRetCnt");

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QString asText(const Value &v) { return v.isText() ? v.toText() : engine::valueText(v); }

/// A mask or format as it was written. A setting such as "InputMask=999.99" reads as a number;
/// shown in the value text form it would come back as "999,99", a mask with a thousands comma
/// and no decimals, which drops a typed decimal comma. It is written again with "." and its
/// own decimals, as the settings were typed.
QString asPattern(const Value &v)
{
    if (v.isNumber() && !v.isNull()) return engine::numberText(v.toNumber(), v.decimals(), QLatin1Char('.'));
    return asText(v);
}

bool asBool(const Value &v)
{
    if (v.isLogical()) return v.toBool();
    if (v.isNumber()) return v.toNumber() != 0.0;
    const QString t = v.toText().trimmed().toUpper();
    return t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String("TRUE");
}

int asInt(const Value &v) { return v.isNumber() ? int(v.toNumber()) : v.toText().trimmed().toInt(); }

/// Closes a window the box holds in a link slot.
void closeHeld(QObject *held)
{
    if (!held) return;
    if (auto *window = dynamic_cast<LookupWindow *>(held))
        window->releaseLookup();
    else if (auto *form = qobject_cast<StandardForm *>(held))
        form->release();
    else if (auto *widget = qobject_cast<QWidget *>(held)) {
        widget->close();
        widget->deleteLater();
    }
}

/// Applies one conversion letter to a text, keeping its length.
QString convertText(const QString &text, QChar letter)
{
    const int length = int(text.size());
    const QString trimmed = engine::alltrim(text);
    switch (letter.toUpper().toLatin1()) {
    case 'U': return text.toUpper();
    case 'D': return text.toLower();
    case 'L': return trimmed.leftJustified(length, QLatin1Char(' '), true);
    case 'R': return trimmed.rightJustified(length, QLatin1Char(' '), true);
    case 'C': {
        const int left = std::max(length - int(trimmed.size()), 0) / 2;
        return (QString(left, QLatin1Char(' ')) + trimmed).leftJustified(length, QLatin1Char(' '), true);
    }
    default: return text;
    }
}

/// Guards the box's own value changes while it validates.
struct Validating {
    explicit Validating(int &depth) : depth_(depth) { ++depth_; }
    ~Validating() { --depth_; }
    int &depth_;
};

} // namespace

DataEntryBox::DataEntryBox(QWidget *parent) : MaskEdit(parent)
{
    addResizeSetting(this);
    for (const QString &slot : {kLookupSlot, kLinkedSlot, kUnderlaySlot}) props_.setObject(slot, nullptr);
    props_.setValue(kCanProcLookUp, Value::logical(false));
    props_.setValue(kLookUpRetCnt, Value::integer(0));
    connect(this, &MaskEdit::userEdited, this, &DataEntryBox::interactiveChange);
}

DataEntryBox::~DataEntryBox() { releaselinkedobject(); }

// --- configuration -----------------------------------------------------------------------------

bool DataEntryBox::setSetting(const QString &name, const Value &value)
{
    using Setter = std::function<void(DataEntryBox &, const Value &)>;
    auto text = [](QString DataEntryBox::*member) {
        return Setter([member](DataEntryBox &b, const Value &v) { b.*member = asText(v); });
    };
    auto flag = [](bool DataEntryBox::*member) {
        return Setter([member](DataEntryBox &b, const Value &v) { b.*member = asBool(v); });
    };
    static const std::map<QString, Setter> setters = {
        {QStringLiteral("LOOKUP_ID"), text(&DataEntryBox::lookup_id)},
        {QStringLiteral("LOOKUP_TEMPLATE"), text(&DataEntryBox::lookup_template)},
        {QStringLiteral("LOOKUP_CRITERIA"), text(&DataEntryBox::lookup_criteria)},
        {QStringLiteral("LOOKUP_SHOWMODE"), text(&DataEntryBox::lookup_showmode)},
        {QStringLiteral("LOOKUP_RETMODE"), text(&DataEntryBox::lookup_retmode)},
        {QStringLiteral("LOOKUP_STARTMODE"), text(&DataEntryBox::lookup_startmode)},
        {QStringLiteral("LOOKUP_RETFLD"), text(&DataEntryBox::lookup_retfld)},
        {QStringLiteral("LOOKUP_SRCHORDER"), text(&DataEntryBox::lookup_srchorder)},
        {QStringLiteral("LOOKUP_SHOWORDER"), text(&DataEntryBox::lookup_showorder)},
        {QStringLiteral("CCONVERTCODES"), text(&DataEntryBox::cconvertcodes)},
        {QStringLiteral("LCANBEEMPTY"), flag(&DataEntryBox::lcanbeempty)},
        {QStringLiteral("LMUSTBEINLOOKUP"), flag(&DataEntryBox::lmustbeinlookup)},
        {QStringLiteral("LAUTOCOMPLETE"), flag(&DataEntryBox::lautocomplete)},
        {QStringLiteral("SELECTONENTRY"), flag(&DataEntryBox::selectonentry)},
        {QStringLiteral("NINSERTPOINT"), [](DataEntryBox &b, const Value &v) { b.ninsertpoint = asInt(v); }},
        {QStringLiteral("NLOOKUPRETCNT"), [](DataEntryBox &b, const Value &v) { b.setNlookupretcnt(asInt(v)); }},
        {QStringLiteral("LCANPROCLOOKUP"), [](DataEntryBox &b, const Value &v) { b.setLcanproclookup(asBool(v)); }},
        {QStringLiteral("LUPDATED"), [](DataEntryBox &b, const Value &v) { b.lupdated_ = asBool(v); }},
        {QStringLiteral("INPUTMASK"), [](DataEntryBox &b, const Value &v) { b.setEntryMask(asPattern(v)); }},
        {QStringLiteral("FORMAT"), [](DataEntryBox &b, const Value &v) { b.setFormatCodes(asPattern(v)); }},
        {QStringLiteral("STATUSBARTEXT"), [](DataEntryBox &b, const Value &v) { b.setStatusTip(asText(v)); }},
        {QStringLiteral("TOOLTIPTEXT"), [](DataEntryBox &b, const Value &v) { b.setToolTip(asText(v)); }},
        {QStringLiteral("COMMENT"), [](DataEntryBox &b, const Value &v) { b.comment_ = asText(v); }},
        {QStringLiteral("CONTROLSOURCE"), [](DataEntryBox &b, const Value &v) { b.controlSource_ = asText(v); }},
        {QStringLiteral("READONLY"), [](DataEntryBox &b, const Value &v) { b.setReadOnly(asBool(v)); }},
        {QStringLiteral("ENABLED"), [](DataEntryBox &b, const Value &v) { b.setEnabled(asBool(v)); }},
        {QStringLiteral("MARGIN"),
         [](DataEntryBox &b, const Value &v) {
             const int m = std::max(asInt(v), 0);
             b.setTextMargins(m, 0, m, 0);
         }},
        {QStringLiteral("HEIGHT"), [](DataEntryBox &b, const Value &v) { b.resize(b.width(), std::max(asInt(v), 1)); }},
        {QStringLiteral("WIDTH"), [](DataEntryBox &b, const Value &v) { b.resize(std::max(asInt(v), 1), b.height()); }},
        {QStringLiteral("RESIZEMODE"), [](DataEntryBox &b, const Value &v) { b.setProperty("resizemode", asText(v)); }},
    };
    const auto it = setters.find(name.trimmed().toUpper());
    if (it == setters.end()) return false; // "mustbeunique", ".SpecialEffect" and the like
    it->second(*this, value);
    return true;
}

void DataEntryBox::applySettings(const engine::Array &pairs)
{
    for (int row = 0; row < pairs.rows(); ++row) setSetting(pairs.at(row, 0).toText(), pairs.at(row, 1));
}

void DataEntryBox::init(const std::optional<QString> &iniString)
{
    if (initialised_) return;
    initialised_ = true;
    engine::Array pairs;
    if (iniString) {
        if (engine::ParseIniStr(*iniString, QString(), QString(), &pairs) > 0) applySettings(pairs);
    } else if (!engine::alltrim(comment_).isEmpty()) {
        if (engine::ParseIniStr(comment_, QString(), QString(), &pairs) > 0) applySettings(pairs);
    } else if (!boundAlias().isEmpty() && boundAlias().compare(QLatin1String("thisform"), Qt::CaseInsensitive) != 0) {
        // Only the extra attributes come from the dictionary; its "comment" becomes the comment.
        if (shell::DBGetFldExPropColl2Array(controlSource_, pairs) > 0) applySettings(pairs);
    }
    refresh();
}

// --- binding -----------------------------------------------------------------------------------

QString DataEntryBox::boundAlias() const
{
    QString rest = controlSource_.trimmed();
    if (const int bang = int(rest.indexOf(QLatin1Char('!'))); bang >= 0) rest = rest.mid(bang + 1);
    const int dot = int(rest.indexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : rest.left(dot).trimmed();
}

QString DataEntryBox::boundField() const
{
    QString rest = controlSource_.trimmed();
    if (const int bang = int(rest.indexOf(QLatin1Char('!'))); bang >= 0) rest = rest.mid(bang + 1);
    const int dot = int(rest.indexOf(QLatin1Char('.')));
    return (dot < 0 ? rest : rest.mid(dot + 1)).trimmed();
}

StandardForm *DataEntryBox::form() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *window = qobject_cast<StandardFormWidget *>(w)) return &window->form();
    return nullptr;
}

engine::DataSession &DataEntryBox::session() const
{
    if (session_) return *session_;
    if (StandardForm *f = form()) return f->session();
    return engine::DataSession::current();
}

bool DataEntryBox::isCellEditor() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w)) return true;
        if (qobject_cast<StandardFormWidget *>(w)) return false;
    }
    return false;
}

void DataEntryBox::refresh()
{
    const QString alias = boundAlias();
    if (alias.isEmpty()) return;
    if (alias.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0) {
        if (StandardForm *f = form()) showStored(f->properties().value(boundField(), value()));
        return;
    }
    engine::Cursor *c = session().cursor(alias);
    const int field = c ? c->fieldIndex(boundField()) : -1;
    if (field < 0) return;
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    if (def.type != valueType() || def.width != valueWidth()) setValueType(def.type, def.width, def.decimals);
    showStored(c->value(field));
}

void DataEntryBox::showStored(const Value &v)
{
    showValue(v);
    unwritten_ = false;
    refusal_.clear();
}

bool DataEntryBox::writeControlSource()
{
    const QString alias = boundAlias();
    if (alias.isEmpty()) return true;
    engine::Cursor *c = alias.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0 ? nullptr : session().cursor(alias);
    const int field = c ? c->fieldIndex(boundField()) : -1;
    engine::FieldDef def;
    def.name = boundField();
    def.type = valueType();
    def.width = valueWidth();
    if (field >= 0) def = c->fields()[std::size_t(field)];
    if (!hasValidValue()) {
        // Typing that reads as no value of the field (a date that does not exist) stays
        // pending and red; the field keeps what it held.
        unwritten_ = true;
        refusal_ = base::entryRefusal(def, text(), std::nullopt);
        return false;
    }
    const Value v = value();
    if (lnegativerefused && v.isNumber() && v.toNumber() < 0) {
        unwritten_ = true;
        refusal_ = QStringLiteral("%1: Vrijednost ne smije biti negativna.").arg(def.name.toUpper());
        return false;
    }
    unwritten_ = false;
    refusal_.clear();
    if (!c) {
        if (StandardForm *f = form(); f && alias.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0)
            f->properties().setValue(boundField(), v);
        return true;
    }
    if (field < 0 || c->value(field) == v) return true;
    QString error;
    if (!c->replace(field, v, &error)) {
        // The typed value is not in the field (no current row, a number too wide): it stays
        // pending, and the box does not count as accepted, so a save cannot pass over it.
        unwritten_ = true;
        refusal_ = base::entryRefusal(def, text(), v);
        // A value that fits but has no row to go into is the program's fault, not the typing's.
        if (refusal_.isEmpty()) engine::reportRuntimeError(QStringLiteral("%1: %2").arg(controlSource_, error));
        return false;
    }
    return true;
}

// --- state and changes -------------------------------------------------------------------------

QColor DataEntryBox::textColour() const { return palette().color(QPalette::Text); }

void DataEntryBox::setTextColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void DataEntryBox::setLupdatedMark(bool value) { lupdated_ = value; }

void DataEntryBox::setRefusedMark(bool refused)
{
    lupdated_ = refused;
    setTextColour(refused ? kRed : kBlack);
}

void DataEntryBox::markChanged()
{
    lupdated_ = true;
    if (StandardForm *f = form()) f->markUserChange(boundAlias());
}

void DataEntryBox::interactiveChange()
{
    unwritten_ = true;
    markChanged();
    setTextColour(kBlue);
}

void DataEntryBox::programmaticChange()
{
    if (validating_ > 0) return; // the box's own conversion or completion
    markChanged();
    procdataentry();
}

void DataEntryBox::setOwnValue(const Value &v)
{
    showValue(v);
    writeControlSource();
}

void DataEntryBox::setValue(const Value &v)
{
    // A text box of a text field shows any value in its text form.
    const bool textBox = engine::isTextType(valueType());
    setOwnValue(textBox && !v.isText() ? Value::text(engine::valueText(v)) : v);
    if (validating_ > 0) return;
    programmaticChange();
    emit committed();
}

// --- validation --------------------------------------------------------------------------------

bool DataEntryBox::dataconvert()
{
    const Value v = value();
    if (!v.isText() || cconvertcodes.isEmpty()) return true;
    QString text = v.toText();
    for (QChar letter : cconvertcodes) text = convertText(text, letter);
    if (text != v.toText()) {
        Validating guard(validating_);
        setOwnValue(v.type() == engine::Type::Memo ? Value::memo(text) : Value::text(text));
    }
    return true;
}

bool DataEntryBox::emptyRefused() const { return !lcanbeempty && isEnabled() && value().isEmpty(); }

bool DataEntryBox::procdataentry()
{
    Validating guard(validating_);
    bool result = true;
    engine::Array data = emptyLookupResult();
    // A save validates the box that still has the focus: what the user typed goes into the
    // field first, or the save would write the value from before the typing. A value only
    // shown is not written: it may be another row's, shown before the list moved.
    if (unwritten_ && !writeControlSource()) {
        lupdated_ = true;
        setTextColour(kRed);
        return false;
    }
    dataconvert();
    const Value v = value();
    if (!(lcanbeempty && v.isEmpty())) {
        if (!lookupWindow()) {
            // A hidden window serves the check and stays for the later ones.
            const QString startMode = lookup_startmode;
            lookup_startmode = QStringLiteral("STEALTH");
            calllookup();
            lookup_startmode = startMode;
        }
        if (LookupWindow *window = lookupWindow()) {
            Properties *search = propertiesOf(olookupobject());
            search->setValue(QStringLiteral("searchmode"), Value::text(QStringLiteral("FLD")));
            search->setValue(QStringLiteral("searchfld"), Value::text(lookup_retfld));
            search->setValue(QStringLiteral("searchval"), v);
            result = window->lookupFind();
            if (result) {
                window->lookupGetData(data);
            } else if (lautocomplete) {
                search->setValue(QStringLiteral("searchmode"), Value::text(QStringLiteral("PART")));
                search->setValue(QStringLiteral("searchval"), v.isText() ? Value::text(engine::rtrim(v.toText())) : v);
                if (window->lookupFind()) {
                    window->lookupGetData(data);
                    proclookup(data);
                    result = true;
                } else {
                    result = !lmustbeinlookup;
                }
            } else {
                result = !lmustbeinlookup;
            }
        }
    }
    if (result && !lcanbeempty && value().isEmpty()) {
        result = false;
        // The save that meets it says which field waits for a value.
        // The box is named as the user reads it, by its label; without one by its field.
        const QString label = labelBeside(this);
        refusal_ = label.isEmpty() ? QStringLiteral("polje %1 mora biti upisano.").arg(boundField().toUpper())
                                   : QStringLiteral("polje \"%1\" mora biti upisano.").arg(label);
    } else if (!unwritten_) {
        refusal_.clear();
    }
    if (result) result = datavalid(data);
    if (result) result = updateruledobjects(data);
    if (result) {
        lupdated_ = false;
        setTextColour(kBlack);
    } else {
        setTextColour(kRed);
    }
    return result;
}

// --- the lookup window -------------------------------------------------------------------------

LookupWindow *DataEntryBox::lookupWindow() const
{
    QObject *held = olookupobject();
    return held && propertiesOf(held) ? dynamic_cast<LookupWindow *>(held) : nullptr;
}

bool DataEntryBox::calllookup(const QString &)
{
    if (LookupWindow *window = lookupWindow()) {
        propertiesOf(olookupobject())->setValue(QStringLiteral("StartMode"), Value::text(QStringLiteral("BROWSE")));
        window->lookupSetStartMode();
        window->lookupRefresh();
        return true;
    }
    const QString id = engine::alltrim(lookup_id);
    if (id.isEmpty()) return true;

    // Which window serves the id: table `lookup`, read in the box's own data session.
    QString formsetName;
    bool found = false;
    {
        engine::DataSession &s = session();
        engine::SessionGuard guard(s);
        const QString previous = s.selectedAlias();
        const QString alias = QStringLiteral("lookup");
        if (shell::DBOpenAlias(QStringLiteral("data!lookup"), alias)) {
            engine::Cursor *c = s.cursor(alias);
            const int idField = c ? c->fieldIndex(QStringLiteral("lookup_id")) : -1;
            const int nameField = c ? c->fieldIndex(QStringLiteral("formsetname")) : -1;
            if (idField >= 0 && nameField >= 0 && findTrimmedText(*c, idField, id)) {
                formsetName = engine::alltrim(c->value(nameField).toText());
                found = true;
            }
            shell::DBCloseAlias(alias);
        }
        s.select(previous);
    }
    if (!found) return true;

    std::vector<ParamRow> rows = controlArray(20);
    setControlRow(rows, QStringLiteral("Caller_ID"), this);
    const std::pair<const char *, const QString *> passed[] = {
        {"TEMPLATE", &lookup_template},     {"ShowCriteria", &lookup_criteria}, {"RetFld", &lookup_retfld},
        {"RetMode", &lookup_retmode},       {"ShowMode", &lookup_showmode},     {"ShowOrder", &lookup_showorder},
        {"SearchOrder", &lookup_srchorder}, {"StartMode", &lookup_startmode},
    };
    for (const auto &[name, setting] : passed)
        if (!engine::alltrim(*setting).isEmpty()) setControlRow(rows, QString::fromLatin1(name), Value::text(*setting));
    setControlRow(rows, QStringLiteral("cLinkMode"), Value::text(QStringLiteral("LOOKUP")));
    setLcanproclookup(true);

    openBoxLookup(id, formsetName, rows); // a window, or the component a row names instead
    LookupWindow *window = lookupWindow(); // registered while it started, or not at all
    if (!window) return true;
    Properties *props = propertiesOf(olookupobject());
    if (props->text(QStringLiteral("StartMode")).trimmed().toUpper() != QLatin1String("STEALTH")) window->showLookup();
    props->setValue(QStringLiteral("searchmode"), Value::text(QStringLiteral("FLD")));
    props->setValue(QStringLiteral("searchfld"), Value::text(lookup_retfld));
    props->setValue(QStringLiteral("searchval"), value());
    if (!window->lookupFind()) window->lookupMoveFirst();
    return true;
}

bool DataEntryBox::lcanproclookup() const { return props_.value(kCanProcLookUp).toBool(); }
void DataEntryBox::setLcanproclookup(bool on) { props_.setValue(kCanProcLookUp, Value::logical(on)); }
int DataEntryBox::nlookupretcnt() const { return int(props_.value(kLookUpRetCnt).toNumber()); }
void DataEntryBox::setNlookupretcnt(int count) { props_.setValue(kLookUpRetCnt, Value::integer(count)); }

bool DataEntryBox::proclookup(const engine::Array &result)
{
    engine::Array copy = result;
    return proclookup(copy);
}

bool DataEntryBox::proclookup(engine::Array &result)
{
    if (engine::alltrim(lookup_retfld).isEmpty()) return true;
    const std::optional<Value> v = lookupResultValue(result, lookup_retfld);
    if (!v) return true;
    setValue(*v); // set by code: marked and validated (not again while validating)
    return true;
}

void DataEntryBox::CallLookUp()
{
    calllookup();
    // The form takes F5 from its active control and forwards it here; the box's own handling
    // of the key would run next, so it is this second call: it finds the window just opened
    // and brings it up on its list, also when the lookup is configured to start hidden. A grid
    // cell editor gets F5 only once.
    if (!isCellEditor()) calllookup();
}

bool DataEntryBox::releaselinkedobject()
{
    for (const QString &slot : {kLinkedSlot, kLookupSlot, kUnderlaySlot}) {
        QObject *held = props_.object(slot);
        props_.setObject(slot, nullptr);
        closeHeld(held);
    }
    return true;
}

// --- events ------------------------------------------------------------------------------------

void DataEntryBox::Valid()
{
    // Only a value the user changed goes into the field; leaving a box untouched writes nothing.
    if (unwritten_) writeControlSource();
    if (lupdated_) procdataentry();
    emit committed();
}

void DataEntryBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        calllookup(); // the key goes on to the standard handling
    MaskEdit::keyPressEvent(event);
}

void DataEntryBox::focusInEvent(QFocusEvent *event)
{
    MaskEdit::focusInEvent(event);
    if (selectonentry) {
        selectAll();
    } else if (hasSelectedText()) {
        deselect(); // the box selects only when it is told to
        setCursorPosition(0);
    }
    if (ninsertpoint > 0) {
        setCursorPosition(std::min(ninsertpoint, int(text().size())));
    } else if (ninsertpoint < 0 && value().isText()) {
        const int blank = int(value().toText().indexOf(QLatin1Char(' ')));
        setCursorPosition(std::min(blank < 0 ? 0 : blank + 1, int(text().size())));
    }
    setLcanproclookup(true);
}

void DataEntryBox::focusOutEvent(QFocusEvent *event)
{
    MaskEdit::focusOutEvent(event);
    // Another window taking the focus (the lookup list shown by F5) is no leaving of the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    Valid();
}

} // namespace forms
