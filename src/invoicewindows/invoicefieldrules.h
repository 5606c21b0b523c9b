#pragma once
// The field rules of the invoice windows' entry forms: boxes that run a rule of their window once
// they accepted a value, what those rules reach of the window, the header's rules (parties and
// their snapshots, currency, dates and term, the amount to pay, the customs control number, the
// consignment pick) and the line rule chain.

#include "invoiceformset.h"

#include "contracts/windowparts.h"
#include "engine/cursor.h"
#include "forms/dataentrybox.h"
#include "forms/dataentrylookup.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace invoicewindows {

inline const QString kHeaderAlias = QStringLiteral("faktura_z");
inline const QString kLinesAlias = QStringLiteral("faktura_s");
inline const QString kGoodsAlias = QStringLiteral("faktura_fakvripos");

/// A data-entry box that runs its window's rule once it accepted a value. It keeps the row the
/// user picked in its lookup window while that row's value is being checked, so that the rule
/// gets the picked row and not the first one with the same value.
class InvoiceBox : public forms::DataEntryBox {
public:
    using Rule = std::function<bool(InvoiceBox &box, engine::Array &result)>;
    InvoiceBox(Rule rule, QWidget *parent) : DataEntryBox(parent), rule_(std::move(rule)) {}
    using DataEntryBox::proclookup;
    bool updateruledobjects(engine::Array &result) override
    {
        if (!rule_) return true;
        fromPick_ = false;
        if (picked_) {
            const std::optional<engine::Value> mine = forms::lookupResultValue(*picked_, lookup_retfld);
            if (mine && engine::rtrim(mine->toText()) == engine::rtrim(value().toText())) {
                fromPick_ = true;
                const bool ok = rule_(*this, *picked_);
                fromPick_ = false;
                return ok;
            }
        }
        return rule_(*this, result);
    }
    /// An extra check of the accepted value: false leaves the box red, and a save refused.
    using Check = std::function<bool(InvoiceBox &box)>;
    void setCheck(Check check) { check_ = std::move(check); }
    bool datavalid(engine::Array &result) override
    {
        if (check_ && !check_(*this)) return false;
        return DataEntryBox::datavalid(result);
    }
    /// Whether the rule running now got the row the user picked in the lookup list (else the
    /// value was typed, and the rule got the first row the check found for it).
    bool pickedRow() const { return fromPick_; }
    bool proclookup(engine::Array &result) override
    {
        picked_ = result;
        const bool ok = DataEntryBox::proclookup(result);
        picked_.reset();
        return ok;
    }

private:
    Rule rule_;
    Check check_;
    std::optional<engine::Array> picked_;
    bool fromPick_ = false;
};

/// Tells the user that a value a rule derived does not go into its field of `cursor`.
void tellStoreRefused(const engine::Cursor &cursor, const QString &field, const engine::Value &v, const QString &error);

/// What the rules of one window reach: the formset, its cursors and the boxes of a form.
class Rules {
public:
    explicit Rules(InvoiceFormset &formset) : formset_(&formset) {}

    engine::Cursor *cursor(const QString &alias) const { return formset_ ? formset_->session().cursor(alias) : nullptr; }
    QWidget *window(const char *member) const
    {
        return formset_ ? contracts::memberWindow(*formset_, QString::fromLatin1(member)) : nullptr;
    }
    forms::DataEntryBox *box(const char *member, const QString &field) const
    {
        QWidget *w = window(member);
        return w ? w->findChild<forms::DataEntryBox *>(field) : nullptr;
    }
    engine::Value value(const QString &alias, const QString &field) const
    {
        engine::Cursor *c = cursor(alias);
        const std::optional<engine::Value> v = c && !c->eof() ? c->value(field) : std::nullopt;
        return v.value_or(engine::Value::text(QString()));
    }
    /// Sets a header field as if typed: validated, and its rule runs.
    void type(const QString &field, const engine::Value &v) const
    {
        if (formset_) contracts::setAsTyped(window("frmData"), *formset_, kHeaderAlias, field, v);
    }
    /// Writes a field straight into the row; the box that shows it shows the new value. A value
    /// the field cannot hold (a number wider than the field) leaves the field as it was, and the
    /// user is told.
    void store(const char *member, const QString &alias, const QString &field, const engine::Value &v) const
    {
        engine::Cursor *c = cursor(alias);
        if (!c || c->eof()) return;
        QString error;
        if (!c->replace(field, v, &error)) tellStoreRefused(*c, field, v, error);
        if (forms::DataEntryBox *b = box(member, field)) b->refresh();
    }
    void storeHeader(const QString &field, const engine::Value &v) const { store("frmData", kHeaderAlias, field, v); }
    /// Whether the user's typing waits in the box of a field.
    bool pending(const char *member, const QString &field) const
    {
        forms::DataEntryBox *b = box(member, field);
        return b && b->hasUnwrittenEdit();
    }
    InvoiceFormset *formset() const { return formset_.data(); }

private:
    QPointer<InvoiceFormset> formset_;
};

/// A rule of a header field, with the box that accepted a value and the record its lookup found.
using HeaderRule = std::function<bool(const Rules &rules, InvoiceBox &box, engine::Array &result)>;

/// A box running `rule` for as long as the rules' window lives.
InvoiceBox *ruleBox(const std::shared_ptr<Rules> &rules, HeaderRule rule, QWidget *parent);

/// The rules of the header's fields by field name.
std::map<QString, HeaderRule> headerRules();

/// "Id pošiljke:": the picked consignment's fields into the header in a fixed order, each as if
/// typed, its goods value into the memo, and its cost lines into the work list, whose first
/// payer becomes the customer.
bool pickConsignment(const Rules &r, InvoiceBox &box, engine::Array &result);

/// A consignment's goods-value memo into the header, shown again in the goods-value list.
void takeGoodsValues(const Rules &r, const QString &memo);

/// "Id pošiljke:" of the foreign-currency invoice: the consignment read through the consignment
/// provider (the row picked in the list; a typed id the first consignment with it), merged with
/// its transport row. Consignee and sender as the direction has them (an outbound consignment
/// keeps its sender in `id_koris`), then the importer, goods, customs and transport data, the
/// customer's position from the consignment's own `inosped_pozicija`, the goods value, each as if
/// typed; its cost lines, paid by the party fields the tokens name, into the work list, whose
/// first payer becomes the customer. An id no consignment has copies nothing.
bool pickConsignmentByProvider(const Rules &r, InvoiceBox &box, engine::Array &result);

/// The customer's snapshot, then the partner's first contact person `osoba_1` into
/// `ref_kupca` (a customer the partners do not hold leaves it).
bool customerWithContact(const Rules &r, InvoiceBox &box, engine::Array &result);

/// "Račun broj:" of the credit note: the credited invoice's customer, position, parties, goods,
/// customs data and goods value, each as if typed, from the row the user picked (a typed number:
/// the first invoice with it in the lookup list's order); a number no invoice has copies nothing.
bool copyLinkedInvoice(const Rules &r, InvoiceBox &box, engine::Array &result);

/// The line fields whose entry sets off the line rule chain.
enum class LineEntry { Service, Tariff, Rate, Exemption, Percent, Unit, Price, Quantity, Net, Tax };

/// The notice of a credit note's price, quantity or amount typed with a minus.
QString creditNoteSignMessage();

/// A box of the line entry form running the chain for its field; on a credit note the price,
/// quantity and amounts refuse a negative value with `creditNoteSignMessage`.
InvoiceBox *lineBox(const std::shared_ptr<Rules> &rules, LineEntry entry, QWidget *parent);

} // namespace invoicewindows
