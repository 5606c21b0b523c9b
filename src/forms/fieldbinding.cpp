/*
 * Ties a control to the cursor field or form property named in its source text and shows the state
 * of editing by the text colour. stored() reads the bound value and write() puts one back, both
 * resolving the source anew on each call. A user's change marks the control and its form as
 * updated and turns the text blue; check() then turns it black when the value is accepted or red
 * when it is refused.
 */
#include "fieldbinding.h"

#include "dataentrylookup.h"
#include "formsetlink.h"
#include "standardform.h"
#include "standardformwidget.h"

#include "engine/cursor.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "engine/runtimeerror.h"
#include "shell/datadictionary.h"

#include <QWidget>

namespace forms {

using engine::Value;

namespace {
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

bool isThisform(const QString &alias) { return alias.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0; }
} // namespace

QString FieldBinding::boundAlias() const
{
    // "main!customer.name" loses everything up to the "!" and gives the alias "customer"; a bare
    // "name" has no dot and gives an empty alias, which the other methods treat as unbound.
    QString rest = source_.trimmed();
    if (const int bang = int(rest.indexOf(QLatin1Char('!'))); bang >= 0) rest = rest.mid(bang + 1);
    const int dot = int(rest.indexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : rest.left(dot).trimmed();
}

QString FieldBinding::boundField() const
{
    QString rest = source_.trimmed();
    if (const int bang = int(rest.indexOf(QLatin1Char('!'))); bang >= 0) rest = rest.mid(bang + 1);
    const int dot = int(rest.indexOf(QLatin1Char('.')));
    // Without a dot the whole rest is the field, so a bare "name" still gives "name" here.
    return (dot < 0 ? rest : rest.mid(dot + 1)).trimmed();
}

StandardForm *FieldBinding::form() const
{
    for (QWidget *w = control_.parentWidget(); w; w = w->parentWidget())
        if (auto *window = qobject_cast<StandardFormWidget *>(w)) return &window->form();
    return nullptr;
}

engine::DataSession &FieldBinding::session() const
{
    // An explicitly set session wins over the form's own, and the current session serves a control
    // outside any form window.
    if (session_) return *session_;
    if (StandardForm *f = form()) return f->session();
    return engine::DataSession::current();
}

engine::Array FieldBinding::settings(const std::optional<QString> &iniString, const QString &comment) const
{
    engine::Array pairs;
    // Presence decides, not content: an empty iniString that is given still keeps the comment and
    // the dictionary from being consulted.
    if (iniString) {
        engine::ParseIniStr(*iniString, QString(), QString(), &pairs);
    } else if (!engine::alltrim(comment).isEmpty()) {
        engine::ParseIniStr(comment, QString(), QString(), &pairs);
    } else if (!boundAlias().isEmpty() && !isThisform(boundAlias())) {
        shell::DBGetFldExPropColl2Array(source_, pairs);
    }
    return pairs;
}

std::optional<Value> FieldBinding::stored() const
{
    const QString alias = boundAlias();
    if (alias.isEmpty()) return std::nullopt;
    if (isThisform(alias)) {
        StandardForm *f = form();
        return f && f->properties().has(boundField()) ? std::optional<Value>(f->properties().value(boundField())) : std::nullopt;
    }
    const engine::Cursor *c = session().cursor(alias);
    const int field = c ? c->fieldIndex(boundField()) : -1;
    if (field < 0) return std::nullopt;
    return c->value(field);
}

std::optional<std::pair<engine::Type, int>> FieldBinding::fieldType() const
{
    const engine::Cursor *c = boundAlias().isEmpty() ? nullptr : session().cursor(boundAlias());
    const int field = c ? c->fieldIndex(boundField()) : -1;
    if (field < 0) return std::nullopt;
    const engine::FieldDef &def = c->fields()[std::size_t(field)];
    return std::pair{def.type, def.width};
}

bool FieldBinding::write(const Value &value)
{
    const QString alias = boundAlias();
    if (alias.isEmpty()) return true;
    if (isThisform(alias)) {
        if (StandardForm *f = form()) f->properties().setValue(boundField(), value);
        return true;
    }
    engine::Cursor *c = session().cursor(alias);
    const int field = c ? c->fieldIndex(boundField()) : -1;
    // An unresolved field counts as success, and an equal value is not written again, so replace()
    // runs only for a real change.
    if (field < 0 || c->value(field) == value) return true;
    QString error;
    if (!c->replace(field, value, &error)) {
        engine::reportRuntimeError(QStringLiteral("%1: %2").arg(source_, error));
        return false;
    }
    return true;
}

bool FieldBinding::applySetting(const QString &name, const Value &value, bool &lcanbeempty)
{
    const QString key = name.trimmed().toUpper();
    // Text counts as true in four spellings, whatever the case and outer blanks: " .t. " is true,
    // "yes" is false.
    const auto flag = [&value] {
        if (value.isLogical()) return value.toBool();
        const QString t = value.toText().trimmed().toUpper();
        return t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("1");
    };
    const QString text = value.isText() ? value.toText() : engine::valueText(value);
    if (key == QLatin1String("LCANBEEMPTY")) lcanbeempty = flag();
    else if (key == QLatin1String("CONTROLSOURCE")) source_ = text;
    else if (key == QLatin1String("STATUSBARTEXT")) control_.setStatusTip(text);
    else if (key == QLatin1String("TOOLTIPTEXT")) control_.setToolTip(text);
    else if (key == QLatin1String("ENABLED")) control_.setEnabled(flag());
    else return false;
    return true;
}

bool FieldBinding::check(const Value &value, bool canBeEmpty, const std::function<bool(engine::Array &)> &hooks)
{
    engine::Array data = emptyLookupResult();
    // An empty value that is not allowed fails before the hooks run. The lookup data they may fill
    // lives only for this call.
    const bool ok = (canBeEmpty || !value.isEmpty()) && hooks(data);
    validated(ok);
    return ok;
}

void FieldBinding::userChanged()
{
    lupdated_ = true;
    colour(kBlue);
    StandardForm *f = form();
    if (!f) return;
    f->setLupdated(true);
    FormsetLink *formset = f->formset();
    const QString alias = boundAlias();
    if (!formset || alias.isEmpty() || isThisform(alias)) return;
    const Value mode = formset->getdatasourceprop(alias, QStringLiteral("ndatamanmode"));
    // Only mode 0 is moved on, to 1, with navigation switched off; further changes find mode 1 and
    // leave both properties alone.
    if (mode.isNumber() && mode.toNumber() == 0.0) {
        formset->setdatasourceprop(alias, QStringLiteral("ndatamanmode"), Value::integer(1));
        formset->setdatasourceprop(alias, QStringLiteral("lcannavigate"), Value::logical(false));
    }
}

void FieldBinding::validated(bool accepted)
{
    // A refusal leaves the updated mark as it was; only acceptance clears it.
    if (accepted) lupdated_ = false;
    colour(accepted ? kBlack : kRed);
}

void FieldBinding::setLupdated(bool on)
{
    lupdated_ = on;
    // Switching the mark on does not recolour the text; blue comes from userChanged().
    if (!on) colour(kBlack);
}

void FieldBinding::colour(const QColor &c)
{
    QPalette p = control_.palette();
    // Edit boxes draw their text with Text, labels with WindowText and buttons with ButtonText, so
    // setting all three suits each kind of control.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, c);
    control_.setPalette(p);
}

} // namespace forms
