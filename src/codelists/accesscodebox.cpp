#include "accesscodebox.h"

#include "base/secrets.h"
#include "engine/cursor.h"
#include "engine/value.h"

namespace codelists {

accesscodebox::accesscodebox(QWidget *parent) : component::xtxtstd2(parent)
{
    setEchoMode(QLineEdit::Password);
    setMaxLength(kAccessCodeWidth);
}

void accesscodebox::showValue(const engine::Value &v)
{
    QString error;
    const auto clear = base::openSecret(engine::rtrim(v.toText()), &error);
    // A value that does not open (another installation's key) shows as no code.
    setText(clear ? clear->left(kAccessCodeWidth) : QString());
    setMaxLength(kAccessCodeWidth);
}

engine::Value accesscodebox::value() const
{
    const engine::Cursor *c = boundCursor();
    const auto field = boundField();
    if (!c || !field || c->eof() || c->bof()) return engine::Value::text(QString());
    return c->value(field->name).value_or(field->blank());
}

void accesscodebox::InteractiveChange()
{
    const QString typed = text().trimmed();
    failure_.clear();
    if (typed.isEmpty()) {
        writesource(engine::Value::text(QString()));
    } else if (const auto sealed = base::sealSecret(typed, &failure_)) {
        writesource(engine::Value::text(*sealed));
    }
    setupdatedstatus(true, this);
    valueisvalid = true;
    validationisdone = false;
    refreshstatus();
}

bool accesscodebox::procdataentry()
{
    valueisvalid = failure_.isEmpty();
    validationisdone = true;
    if (!valueisvalid) setrefusal(QStringLiteral("pristupna šifra se ne može zaštititi (%1)").arg(failure_));
    refreshstatus();
    return valueisvalid;
}

} // namespace codelists
