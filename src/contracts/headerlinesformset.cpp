/*
 * Ties a header table and its line table into one document. Loading opens both cursors and filters
 * the lines by the current header's key; a new line gets that key in `adddataprepare`, before it
 * is typed. Saving a line passes through `beforesave`, which joins the header's pending edit to
 * the transaction, and then `aftersave`, which returns the header to browsing. Both save hooks let
 * any other alias through unchanged.
 */
#include "headerlinesformset.h"

#include "windowparts.h"

#include "engine/cursor.h"
#include "forms/standardform.h"
#include "shell/tableaccess.h"

namespace contracts {

using engine::Value;

HeaderLinesFormset::HeaderLinesFormset(const QString &header, const QString &lines, const QString &link,
                                       const QString &caption, const QString &itemId, QObject *parent)
    : xfrmsetdatastd(parent), header_(header), lines_(lines), link_(link)
{
    setCdatasource(header_);
    setLmultiform(true);
    setCaption(caption);
    properties().setValue(QStringLiteral("citem_id"), Value::text(itemId));
    properties().setValue(QStringLiteral("coper_id"), Value::text(QStringLiteral("ULAZ")));
    for (auto [name, role, title] : {std::tuple{"frmBrowse1", forms::DataFormsetForm::Role::List, "Pregled stavki"},
                                     std::tuple{"frmdata1", forms::DataFormsetForm::Role::Entry, "Unos / Ispravak  podataka "}}) {
        forms::DataFormsetForm *form = addMemberForm(QString::fromLatin1(name), role);
        form->setCdatasource(lines_);
        form->setCaption(QString::fromUtf8(title));
    }
}

bool HeaderLinesFormset::isLines(const QString &alias) const
{
    // Case and outer blanks are ignored because `setdatasources` registers the alias in upper
    // case, while `lines_` keeps the case the constructor was given.
    return alias.trimmed().compare(lines_, Qt::CaseInsensitive) == 0;
}

bool HeaderLinesFormset::load()
{
    if (!shell::DBOpenAlias(QStringLiteral("data!") + lines_, lines_)) return false;
    // The lines shown are those of the current header.
    session().cursor(lines_)->setFilter(link_ + QStringLiteral(" = ") + header_ + QStringLiteral(".uq_id"));
    // The header opens last; when that fails the lines are closed again, so a failed load does not
    // leave them open.
    if (shell::DBOpenAlias(QStringLiteral("data!") + header_, header_)) return true;
    shell::DBCloseAlias(lines_);
    return false;
}

void HeaderLinesFormset::unload()
{
    shell::DBCloseAlias(lines_);
    shell::DBCloseAlias(header_);
}

void HeaderLinesFormset::setdatasources()
{
    xfrmsetdatastd::setdatasources();
    adddatasource(lines_.toUpper());
    setdatasourceprop(lines_.toUpper(), QStringLiteral("PARENTALIAS"), Value::text(header_.toUpper()));
}

bool HeaderLinesFormset::setrefintrules()
{
    // With the calculation tables the condition reads `UQ_IDOBRAC=OBRACUN_Z.UQ_ID`.
    aRefIntRules = {{header_.toUpper(), lines_.toUpper(), (link_ + QStringLiteral("=") + header_ + QStringLiteral(".uq_id")).toUpper(),
                     QStringLiteral("MUDR")}};
    return true;
}

void HeaderLinesFormset::adddataprepare(const QString &alias, engine::PropertyBag &record)
{
    // A new line points to the current header at once, so that the line list, which shows the
    // header's lines, shows it while it is typed.
    const engine::Cursor *header = session().cursor(header_);
    // With no current header the link stays as the caller prepared it.
    if (isLines(alias) && header && !header->eof()) record.set(link_, *header->value(QStringLiteral("uq_id")));
}

bool HeaderLinesFormset::beforesave(const QString &alias)
{
    if (!isLines(alias)) return true;
    const engine::Cursor *header = session().cursor(header_);
    engine::Cursor *lines = session().cursor(lines_);
    // Without a current header there is nothing to join, and the line's save goes on with its link
    // as it stands.
    if (!header || !lines || header->eof()) return true;
    // The header's pending edit (a new header included) goes in the line's transaction, checked
    // like the line: both are stored, or neither.
    if (!joinSave(header_)) return false;
    // The link is written only once the header has joined, for edited lines as well as new ones.
    // At end of file there is no line to write, which does not stop the save.
    return lines->eof() || lines->replace(link_, *header->value(QStringLiteral("uq_id")));
}

bool HeaderLinesFormset::aftersave(const QString &alias)
{
    if (!isLines(alias)) return true;
    // The header stored with the line browses and moves again.
    if (const engine::Cursor *header = session().cursor(header_); header && !header->hasPendingChanges()) browseMode(*this, header_);
    if (forms::StandardForm *entry = frmData()) entry->refreshform();
    return true;
}

bool HeaderLinesFormset::frmBrowseExectask(forms::StandardForm &form, const Value &taskName)
{
    if (&form == member(QStringLiteral("frmBrowse1")) && taskName.isText()) {
        const QString task = taskName.toText();
        if (task == QLatin1String("DELETE")) {
            form.deleteform(lines_);
            return true;
        }
        if (task == QLatin1String("EXIT")) {
            swapForms(*this, QStringLiteral("frmData"), QStringLiteral("frmBrowse1"));
            return true;
        }
    }
    return xfrmsetdatastd::frmBrowseExectask(form, taskName);
}

} // namespace contracts
