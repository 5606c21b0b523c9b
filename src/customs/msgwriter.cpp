/*
 * Writes customs messages as XML text from the rows of open cursors and, on request, wraps them in
 * a transport envelope. Each gencc method goes through build, which checks settings and key, lets
 * a Builder write the text and asks for an interchange number as its last step. The Builder keeps
 * writing after a problem and remembers the first one, which build turns into a refusal. The
 * caller's data is assigned only on success; after a refusal the reason is in error_. geng2bmsg
 * uses the same path with a preset document element and places the result in the envelope.
 */
#include "msgwriter.h"

#include "base/secrets.h"
#include "engine/cursor.h"
#include "engine/cursorxml.h"
#include "engine/datasession.h"
#include "engine/fielddef.h"
#include "shell/app.h"
#include "shell/context.h"
#include "shell/counters.h"
#include "shell/datadictionary.h"
#include "shell/db.h"

#include <algorithm>

namespace customs {

using engine::Value;

namespace {

/// Stands in for the interchange reference while the message is built: a control character
/// cannot come from a value (the checks refuse it), so the mark is found only where it was put.
const QString kIcrMark = QStringLiteral("\x01ICR\x01");

// The document cursors that the data component has to open in the generator's session before a
// message is built. The part after ca__ is the table name, which tableOf relies on when a refusal
// needs a field's caption.
const QString kHead = QStringLiteral("ca__gdhead");
const QString kItem = QStringLiteral("ca__gditem");
const QString kArr = QStringLiteral("ca__gdarr");
const QString kUnlHead = QStringLiteral("ca__gdunlhead");
const QString kUnlItem = QStringLiteral("ca__gdunlitem");

/// An embedded list: the cursor the data component reads it into and the fields it has when
/// that cursor is not open.
struct ListDef {
    QString alias;
    // A field list for parseFieldList. The names must match those the writers ask for, because
    // Row::get answers an unknown name with an empty value and the element is then silently left
    // out.
    QString fields;
};
const ListDef kTransitOffices{QStringLiteral("ca__gdheadtrcustoff"), QStringLiteral("custoffrefnum C(8), arrtime T")};
const ListDef kItinerary{QStringLiteral("ca__gdheaditinerary"), QStringLiteral("ctycode C(2)")};
const ListDef kPrevAdmRef{QStringLiteral("ca__gditemprevadmref"), QStringLiteral("doctype C(6), docref C(35), complinf C(26)")};
const ListDef kProdDocCert{QStringLiteral("ca__gditemproddoccert"), QStringLiteral("doctype C(4), docref C(35), complinf C(26)")};
const ListDef kEnRoute{QStringLiteral("ca__gdarrare"), QStringLiteral("arectycode C(2), areplace C(35)")};
const ListDef kUnlHeadResOfCtl{QStringLiteral("ca__gdunlheadresofctl"),
                               QStringLiteral("desc C(140), ctlind C(2), ptrtoattr C(35), corrval C(27)")};
const ListDef kUnlItemProdDocCert{QStringLiteral("ca__gdunlitemproddoccert"), QStringLiteral("doctype C(4), docref C(35), complinf C(26)")};
const ListDef kUnlItemResOfCtl{QStringLiteral("ca__gdunlitemresofctl"),
                               QStringLiteral("desc C(140), ctlind C(2), ptrtoattr C(35), corrval C(27)")};

/// What the user calls the fields that a refusal names: the dictionary's caption of the
/// table's field when it has one, else the name of the key fields, else the field's name.
QString caption(const QString &field, const QString &table = QString())
{
    // Looks up a name such as gdhead.locrefnum in the dictionary. Calls without a table, like
    // those in build, skip this and use the fixed names below.
    if (!table.isEmpty()) {
        const engine::Value v = shell::DBGetFldProp(table + QLatin1Char('.') + field, QStringLiteral("CAPTION"));
        if (v.isText() && !v.toText().trimmed().isEmpty()) return v.toText().trimmed();
    }
    const QString f = field.toLower();
    if (f == QLatin1String("locrefnum")) return QStringLiteral("LRN");
    if (f == QLatin1String("movrefnum")) return QStringLiteral("MRN");
    if (f == QLatin1String("cancellreason")) return QStringLiteral("Razlog poništenja");
    if (f == QLatin1String("guaacccode")) return QStringLiteral("Pristupna šifra");
    return field;
}

/// One row of a cursor, current or held.
struct Row {
    const engine::Cursor *cursor = nullptr;
    // Zero means that there is no row; every field then reads as empty.
    int recno = 0;

    // Reads by record number, so the cursor need not stand on the row and is not moved. No cursor,
    // no row and an unknown field all give an empty Value.
    Value get(const QString &field) const
    {
        if (!cursor || recno <= 0) return Value();
        const int i = cursor->fieldIndex(field);
        return i < 0 ? Value() : cursor->valueAt(recno, i);
    }
    QString text(const QString &field) const { return trimBlanks(engine::rtrim(get(field).toText())); }
};

QString lowerType(const QString &type) { return type.toLower(); }

} // namespace

WriterEnvironment WriterEnvironment::fromApp()
{
    WriterEnvironment env;
    const shell::app &app = shell::oapp();
    // Without a company both values stay empty; geng2bmsg then refuses the message because the OIB
    // does not have 11 digits.
    if (app.company) {
        env.oib = engine::rtrim(app.company->text(QStringLiteral("oib"))).trimmed();
        env.icrPrefix = app.company->ncts.G2BICRpref.trimmed();
    }
    env.traderAppId = app.config.g2b.TraderAppId;
    env.namespaceBase = app.config.g2b.namespaceBase;
    env.b2gNamespaceBase = app.config.g2b.b2gNamespaceBase;
    env.clock = [] { return QDateTime::currentDateTime(); };
    // The database is looked up when a number is asked for, not when the environment is made, so a
    // connection opened in between is used. Failure gives nullopt, with the reason in why if the
    // caller passed one.
    env.nextInterchange = [](QString *why) -> std::optional<qint64> {
        auto db = shell::oapp().db;
        if (!db) {
            if (why) *why = QStringLiteral("nema veze s bazom podataka");
            return std::nullopt;
        }
        return shell::dbCounterGetNextValue(db->connection(), QStringLiteral("G2BICR"), why);
    };
    return env;
}

/// The text of one message while it is built, with the first problem met.
class ntamsggenerator::Builder {
public:
    // Keeps references to all three arguments, so they must outlive the Builder. In build it is a
    // local object beside them.
    Builder(const WriterEnvironment &env, engine::DataSession &session, const MessageParams &para)
        : env_(env), session_(session), para_(para)
    {
    }

    QString text;
    // Holds the first problem only. Writing goes on after it, and whoever uses text must test this
    // first.
    QString problem;

    const engine::Cursor *cursor(const QString &alias) const { return session_.cursor(alias); }
    Row current(const QString &alias) const
    {
        const engine::Cursor *c = cursor(alias);
        // At either end of the cursor there is no current row, so record number 0 is returned and
        // all fields read as empty.
        if (!c || c->eof() || c->bof()) return Row{c, 0};
        return Row{c, c->recno()};
    }

    // Adds text without checking or escaping it. The interchange mark needs this, since content
    // would report its control characters as a problem.
    void raw(const QString &s) { text += s; }
    void open(const QString &name, const Attributes &attr = {}) { text += opentag(name, attr); }
    void close(const QString &name) { text += closetag(name); }

    /// The content of an element: converted, trimmed, checked and escaped.
    QString content(const Value &v, const QString &field, const QString &table = QString())
    {
        // The order matters: the check sees the converted text before escaping, and escaping comes
        // last so that markup characters in a value cannot end the element. An invalid character
        // does not stop the writing, it only sets problem.
        const QString s = trimBlanks(convtoxmltype(v));
        if (problem.isEmpty())
            if (const QString bad = invalidXmlChar(s); !bad.isEmpty())
                problem = QStringLiteral("polje \"%1\" sadrži znak %2, koji XML ne prenosi").arg(caption(field, table), bad);
        return xmlsupst(s);
    }
    // Writes the element even when the value is empty; ntag below leaves it out. The choice
    // between the two is what makes an element mandatory or optional in the messages. Field and
    // table serve only to name the value in a refusal.
    void tag(const QString &name, const Value &v, const QString &field = QString(), const QString &table = QString())
    {
        text += opentag(name) + content(v, field, table) + closetag(name);
    }
    void ntag(const QString &name, const Value &v, const QString &field = QString(), const QString &table = QString())
    {
        // Emptiness is judged on the value itself, before it is converted to text.
        if (!isEmptyValue(v)) tag(name, v, field, table);
    }
    /// The table a row's cursor reads ("ca__gdhead" reads `gdhead`).
    static QString tableOf(const Row &row)
    {
        if (!row.cursor) return QString();
        // An alias without the ca__ prefix is returned whole, in lower case.
        QString t = row.cursor->alias().toLower();
        return t.startsWith(QLatin1String("ca__")) ? t.mid(4) : t;
    }
    void tagf(const QString &name, const Row &row, const QString &field) { tag(name, row.get(field), field, tableOf(row)); }
    void ntagf(const QString &name, const Row &row, const QString &field) { ntag(name, row.get(field), field, tableOf(row)); }
    static Value txt(const QString &s) { return Value::text(s); }

    /// A group holding the one element: "<outer><inner>value</inner></outer>".
    void office(const QString &outer, const Row &row, const QString &field)
    {
        // The group appears even when the office number is blank, because its child is written
        // with tagf.
        open(outer);
        tagf(QStringLiteral("ct:ReferenceNumber"), row, field);
        close(outer);
    }

    /// A trader group: written when its name or TIN is filled; `allOptional` writes every
    /// child only when not empty, else children 1 to 5 always and the TIN when not empty.
    /// A goods item's containers, one number each, when the item names any.
    void containers(const Row &item)
    {
        // Tested before the group is opened, so an item without containers gets no empty
        // ct:Containers. The field holds all numbers in one text, which containerNumbers splits.
        if (isEmptyValue(item.get(QStringLiteral("containers")))) return;
        open(QStringLiteral("ct:Containers"));
        for (const QString &number : containerNumbers(item.get(QStringLiteral("containers")).toText()))
            ntag(QStringLiteral("ct:ContainerNumber"), Value::text(number), QStringLiteral("containers"));
        close(QStringLiteral("ct:Containers"));
    }
    /// A goods item's packages, when the item names their kind.
    void packages(const Row &item)
    {
        // The kind decides for the whole group: marks and a number of packages without a kind are
        // not sent.
        if (item.text(QStringLiteral("packageskind")).isEmpty()) return;
        open(QStringLiteral("ct:Packages"));
        ntagf(QStringLiteral("ct:MarksAndNumbersOfPackages"), item, QStringLiteral("packagesmarandnum"));
        tag(QStringLiteral("ct:MarksAndNumbersOfPackagesLng"), Value::text(QStringLiteral("HR")));
        ntagf(QStringLiteral("ct:KindOfPackages"), item, QStringLiteral("packageskind"));
        ntagf(QStringLiteral("ct:NumberOfPackages"), item, QStringLiteral("packagesnum"));
        close(QStringLiteral("ct:Packages"));
    }
    void trader(const QString &element, const Row &row, const QString &prefix, bool allOptional)
    {
        const QString name = row.text(prefix + QStringLiteral("name"));
        const QString tin = row.text(prefix + QStringLiteral("tin"));
        // An address alone does not make a trader: with both name and TIN blank, a filled city or
        // country is dropped too.
        if (name.isEmpty() && tin.isEmpty()) return;
        const QString country = row.text(prefix + QStringLiteral("ctycode"));
        // Either sign is enough: a TIN beginning with HR and the country DE still give nadLng HR,
        // while a blank TIN with DE gives EN. The comparison is case-sensitive.
        const bool hr = tin.left(2) == QLatin1String("HR") || country == QLatin1String("HR");
        open(element, {{QStringLiteral("nadLng"), hr ? QStringLiteral("HR") : QStringLiteral("EN")}});
        static const std::pair<const char *, const char *> children[] = {{"ct:Name", "name"},
                                                                         {"ct:StreetAndNumber", "strandnum"},
                                                                         {"ct:PostalCode", "postcode"},
                                                                         {"ct:City", "city"},
                                                                         {"ct:CountryCode", "ctycode"}};
        for (const auto &[child, suffix] : children) {
            // The prefix chooses the trader within the row: principal and name make the field
            // principalname. This lets one function serve the header's and the goods items'
            // traders.
            const QString field = prefix + QLatin1String(suffix);
            if (allOptional) ntagf(QLatin1String(child), row, field);
            else tagf(QLatin1String(child), row, field);
        }
        ntagf(QStringLiteral("ct:Tin"), row, prefix + QStringLiteral("tin"));
        close(element);
    }

    /// The rows of an embedded list kept in `memo` of the row; nullopt for an empty memo, and
    /// a problem for a memo that is not readable.
    std::optional<std::vector<Row>> list(const Row &row, const QString &memo, const ListDef &def)
    {
        const QString xml = row.get(memo).toText();
        // An empty memo gives nullopt and an unreadable one an empty vector, so a caller can tell
        // no list from a list without rows. Some callers write a group for the latter and some do
        // not.
        if (xml.trimmed().isEmpty()) return std::nullopt;
        std::vector<engine::FieldDef> fields;
        // The open cursor's fields come first, as they are the real structure; the definition's
        // own field list is used when that cursor is not open.
        if (const engine::Cursor *c = cursor(def.alias)) fields = c->fields();
        else if (auto parsed = engine::parseFieldList(def.fields)) fields = *parsed;
        QString why;
        auto rows = engine::readAttributeXml(xml, fields, &why);
        if (!rows) {
            // The empty result lets the writing continue, while the problem makes build refuse the
            // message. An earlier problem is kept.
            if (problem.isEmpty()) problem = QStringLiteral("lista u polju \"%1\" nije čitljiva (%2)").arg(memo, why);
            return std::vector<Row>{};
        }
        auto holder = std::make_shared<engine::Cursor>(def.alias, fields);
        holder->loadRows(std::move(*rows));
        // The returned rows hold a bare pointer to this cursor. Keeping the cursor in lists_ makes
        // them valid as long as the Builder lives; without it they would dangle once this function
        // returns.
        lists_.push_back(holder);
        std::vector<Row> out;
        for (int recno : holder->visibleRows()) out.push_back(Row{holder.get(), recno});
        return out;
    }

    /// The technical header of every message.
    void technicalHeader(const QString &type)
    {
        open(QStringLiteral("TechnicalHeader"));
        ntag(QStringLiteral("ct:SyntaxIdentifier"), txt(QStringLiteral("UNOC")));
        ntag(QStringLiteral("ct:SyntaxVersionNumber"), txt(QStringLiteral("3")));
        ntag(QStringLiteral("ct:MessageSender"), txt(env_.oib));
        ntag(QStringLiteral("ct:MessageRecipient"), txt(QStringLiteral("NTA.HR")));
        ntag(QStringLiteral("ct:DateOfPreparation"), Value::date(env_.clock().date()));
        ntag(QStringLiteral("ct:TimeOfPreparation"), txt(env_.clock().time().toString(QStringLiteral("HH:mm:ss"))));
        // The number is not known yet, so the mark stands here and again in MessageIdentification
        // below. Build replaces both, so the two elements carry the same value.
        raw(opentag(QStringLiteral("ct:InterchangeControlReference")) + kIcrMark + closetag(QStringLiteral("ct:InterchangeControlReference")));
        // In the form yyyyMMdd the order of the texts is the order of the dates: 20110731 is less
        // than 20110801 and gives 1, while 20110801 itself gives 0.
        const QString today = env_.clock().date().toString(QStringLiteral("yyyyMMdd"));
        ntag(QStringLiteral("ct:TestIndicator"), txt(today < QLatin1String("20110801") ? QStringLiteral("1") : QStringLiteral("0")));
        raw(opentag(QStringLiteral("ct:MessageIdentification")) + kIcrMark + closetag(QStringLiteral("ct:MessageIdentification")));
        ntag(QStringLiteral("ct:MessageType"), txt(type));
        close(QStringLiteral("TechnicalHeader"));
    }

    /// The XML declaration and the document element's start tag; returns its name.
    QString begin(const QString &type)
    {
        // An XML declaration may stand only at the very start of a document, so a message that
        // goes into the envelope is built without it.
        if (!para_.noXMLDecl) raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // A preset element replaces both the name and the namespaces. Callers have to close the
        // name returned here, for instance ns4:CC015B, and not the type.
        if (para_.documentElement) {
            open(para_.documentElement->name, para_.documentElement->attr);
            return para_.documentElement->name;
        }
        // The namespace ends in the type in lower case: CC015B gives /b21/ncts/ed/2009/cc015b
        // after the base. Child elements with the ct prefix belong to the shared complexTypes
        // namespace.
        open(type, {{QStringLiteral("xmlns"), env_.namespaceBase + QStringLiteral("/b21/ncts/ed/2009/") + lowerType(type)},
                    {QStringLiteral("xmlns:ct"), env_.namespaceBase + QStringLiteral("/b21/ncts/ed/2009/complexTypes")}});
        return type;
    }

    const MessageParams &para() const { return para_; }
    const WriterEnvironment &env() const { return env_; }

private:
    const WriterEnvironment &env_;
    engine::DataSession &session_;
    const MessageParams &para_;
    std::vector<std::shared_ptr<engine::Cursor>> lists_;
};

namespace {

using Builder = ntamsggenerator::Builder;

/// The declaration (CC015B) or its amendment (CC013B).
void declaration(Builder &b, const QString &type, bool amendment)
{
    const Row h = b.current(kHead);
    const QString root = b.begin(type);
    b.technicalHeader(type);
    b.open(QStringLiteral("BusinessHeader"));
    if (amendment) b.tagf(QStringLiteral("DocumentReferenceNumber"), h, QStringLiteral("movrefnum"));
    else b.tagf(QStringLiteral("ReferenceNumber"), h, QStringLiteral("locrefnum"));
    b.tagf(QStringLiteral("TypeOfDeclaration"), h, QStringLiteral("typeofdecl"));
    b.ntagf(QStringLiteral("CountryOfDestinationCode"), h, QStringLiteral("ctydestcode"));
    b.ntagf(QStringLiteral("AuthorisedLocationOfGoodsCode"), h, QStringLiteral("authlocgoodscode"));
    b.ntagf(QStringLiteral("PlaceOfLoadingCode"), h, QStringLiteral("placeloadcode"));
    b.ntagf(QStringLiteral("CountryOfDispatchExportCode"), h, QStringLiteral("ctydispexpcode"));
    b.ntagf(QStringLiteral("InlandTransportMode"), h, QStringLiteral("inltransmode"));
    b.ntagf(QStringLiteral("TransportModeAtBorder"), h, QStringLiteral("brdtransmode"));
    b.ntagf(QStringLiteral("IdentityOfMeansOfTransportAtDepartureExpTrans"), h, QStringLiteral("idtrmdep"));
    b.ntagf(QStringLiteral("NationalityOfMeansOfTransportAtDeparture"), h, QStringLiteral("nattrmdep"));
    b.ntagf(QStringLiteral("IdentityOfMeansOfTransportCrossingBorder"), h, QStringLiteral("idtrmcrossbrd"));
    b.ntagf(QStringLiteral("NationalityOfMeansOfTransportCrossingBorder"), h, QStringLiteral("nattrmcrossbrd"));
    b.tagf(QStringLiteral("ContainerisedIndicator"), h, QStringLiteral("containerisedind"));
    const QString lng = h.text(QStringLiteral("nctsaccdoclngcode"));
    // The language element is written in either case; a blank field counts as HR.
    if (lng.isEmpty()) b.tag(QStringLiteral("NctsAccompanyingDocumentLanguageCode"), Value::text(QStringLiteral("HR")));
    else b.tagf(QStringLiteral("NctsAccompanyingDocumentLanguageCode"), h, QStringLiteral("nctsaccdoclngcode"));
    b.tagf(QStringLiteral("TotalNumberOfItems"), h, QStringLiteral("totalnumitems"));
    b.ntagf(QStringLiteral("TotalNumberOfPackages"), h, QStringLiteral("totalnumpackages"));
    b.tagf(QStringLiteral("TotalGrossMass"), h, QStringLiteral("totalgrossmass"));
    if (amendment) {
        b.tagf(QStringLiteral("AmendmentPlace"), h, QStringLiteral("declplace"));
        b.tagf(QStringLiteral("DateOfAmendment"), h, QStringLiteral("decldate"));
    } else {
        b.tagf(QStringLiteral("DeclarationDate"), h, QStringLiteral("decldate"));
        b.tagf(QStringLiteral("DeclarationPlace"), h, QStringLiteral("declplace"));
    }
    b.ntagf(QStringLiteral("SpecificCircumstanceIndicator"), h, QStringLiteral("speccircind"));
    b.ntagf(QStringLiteral("CommercialReferenceNumber"), h, QStringLiteral("commrefnum"));
    b.ntagf(QStringLiteral("Security"), h, QStringLiteral("security"));
    b.ntagf(QStringLiteral("PlaceOfUnloadingCode"), h, QStringLiteral("placeunloadcode"));
    b.close(QStringLiteral("BusinessHeader"));

    b.trader(QStringLiteral("PrincipalTrader"), h, QStringLiteral("principal"), true);
    b.trader(QStringLiteral("ConsignorTrader"), h, QStringLiteral("consignor"), false);
    b.trader(QStringLiteral("ConsigneeTrader"), h, QStringLiteral("consignee"), false);
    b.office(QStringLiteral("DepartureCustomsOffice"), h, QStringLiteral("depcustoffrefnum"));
    // Each office becomes a TransitCustomsOffice element of its own, so an absent list and an
    // empty one both write nothing.
    if (auto offices = b.list(h, QStringLiteral("transitcustoff"), kTransitOffices))
        for (const Row &r : *offices) {
            b.open(QStringLiteral("TransitCustomsOffice"));
            b.ntagf(QStringLiteral("ct:ReferenceNumber"), r, QStringLiteral("custoffrefnum"));
            b.ntagf(QStringLiteral("ct:ArrivalTime"), r, QStringLiteral("arrtime"));
            b.close(QStringLiteral("TransitCustomsOffice"));
        }
    b.office(QStringLiteral("DestinationCustomsOffice"), h, QStringLiteral("destcustoffrefnum"));
    // The control result is optional as a whole, and its code decides: a date limit without a code
    // is not sent.
    if (!h.text(QStringLiteral("ctrlrescode")).isEmpty()) {
        b.open(QStringLiteral("ControlResult"));
        b.ntagf(QStringLiteral("ct:ControlResultCode"), h, QStringLiteral("ctrlrescode"));
        b.ntagf(QStringLiteral("ct:DateLimit"), h, QStringLiteral("ctrlresdatelimit"));
        b.close(QStringLiteral("ControlResult"));
    }
    // The number of seals decides: with zero or a blank number a stored seal identity is not sent.
    if (h.get(QStringLiteral("sealsnum")).toNumber() > 0) {
        b.open(QStringLiteral("SealsInfo"));
        b.ntagf(QStringLiteral("ct:SealsNumber"), h, QStringLiteral("sealsnum"));
        if (!isEmptyValue(h.get(QStringLiteral("sealsid")))) {
            b.open(QStringLiteral("ct:SealsId"));
            b.ntagf(QStringLiteral("ct:SealsIdentity"), h, QStringLiteral("sealsid"));
            b.close(QStringLiteral("ct:SealsId"));
        }
        b.close(QStringLiteral("SealsInfo"));
    }
    // Guarantee data is nested by need. No type means no group at all, and a type without a
    // reference number gives only the type, without access code, amount or currency.
    if (!h.text(QStringLiteral("guatype")).isEmpty()) {
        b.open(QStringLiteral("Guarantee"));
        b.ntagf(QStringLiteral("ct:GuaranteeType"), h, QStringLiteral("guatype"));
        if (!h.text(QStringLiteral("guarefnum")).isEmpty()) {
            b.open(QStringLiteral("ct:GuaranteeReference"));
            b.ntagf(QStringLiteral("ct:GuaranteeReferenceNumber"), h, QStringLiteral("guarefnum"));
            // The access code goes into the message only when the caller asks for it; otherwise
            // the element is left out and nothing is reported.
            if (b.para().withAccessCode) {
                const QString stored = h.text(QStringLiteral("guaacccode"));
                if (!stored.isEmpty()) {
                    // The field holds the code in sealed form. If it cannot be opened the message
                    // is refused rather than sent without its code, whereas a blank field is no
                    // problem and just gives no element.
                    const auto code = base::openSecret(stored);
                    if (!code) {
                        if (b.problem.isEmpty()) b.problem = QStringLiteral("pristupna šifra garancije ne može se otvoriti");
                    } else {
                        b.ntag(QStringLiteral("ct:AccessCode"), Value::text(*code), QStringLiteral("guaacccode"));
                    }
                }
            }
            b.ntagf(QStringLiteral("ct:AmountConcerned"), h, QStringLiteral("guaamtconc"));
            b.ntagf(QStringLiteral("ct:Currency"), h, QStringLiteral("guacurr"));
            b.close(QStringLiteral("ct:GuaranteeReference"));
        }
        b.close(QStringLiteral("Guarantee"));
    }
    if (const engine::Cursor *items = b.cursor(kItem)) {
        // Goods items are read by record number, so the user's current row in the cursor does not
        // move while the message is built.
        for (int recno : items->visibleRows()) {
            const Row it{items, recno};
            b.open(QStringLiteral("GoodsItem"));
            b.ntagf(QStringLiteral("ct:ItemNumber"), it, QStringLiteral("itemnum"));
            b.ntagf(QStringLiteral("ct:GoodsDescription"), it, QStringLiteral("goodsdesc"));
            b.tag(QStringLiteral("ct:GoodsDescriptionLng"), Value::text(QStringLiteral("HR")));
            b.ntagf(QStringLiteral("ct:GrossMass"), it, QStringLiteral("grossmass"));
            b.ntagf(QStringLiteral("ct:NetMass"), it, QStringLiteral("nettomass"));
            // The group is written only when there are rows, and one group holds the type and
            // reference of all of them in turn. The unloading message treats its document list
            // differently and keeps the group for an empty list.
            if (auto refs = b.list(it, QStringLiteral("prevadmref"), kPrevAdmRef); refs && !refs->empty()) {
                b.open(QStringLiteral("ct:PreviousAdministrativeReferences"));
                for (const Row &r : *refs) {
                    b.ntagf(QStringLiteral("ct:PreviousDocumentType"), r, QStringLiteral("doctype"));
                    b.ntagf(QStringLiteral("ct:PreviousDocumentReference"), r, QStringLiteral("docref"));
                }
                b.close(QStringLiteral("ct:PreviousAdministrativeReferences"));
            }
            if (auto docs = b.list(it, QStringLiteral("proddoccert"), kProdDocCert); docs && !docs->empty()) {
                b.open(QStringLiteral("ct:ProducedDocumentsCertificates"));
                for (const Row &r : *docs) {
                    b.ntagf(QStringLiteral("ct:DocumentType"), r, QStringLiteral("doctype"));
                    b.ntagf(QStringLiteral("ct:DocumentReference"), r, QStringLiteral("docref"));
                }
                b.close(QStringLiteral("ct:ProducedDocumentsCertificates"));
            }
            b.trader(QStringLiteral("ct:ConsignorTrader"), it, QStringLiteral("consignor"), false);
            b.trader(QStringLiteral("ct:ConsigneeTrader"), it, QStringLiteral("consignee"), false);
            if (!amendment) b.containers(it);
            b.packages(it);
            b.trader(QStringLiteral("ct:ConsignorSecurityTrader"), it, QStringLiteral("consignorsec"), true);
            b.trader(QStringLiteral("ct:ConsigneeSecurityTrader"), it, QStringLiteral("consigneesec"), true);
            b.close(QStringLiteral("GoodsItem"));
        }
    }
    // As with the transit offices, each country on the route gets its own element.
    if (auto route = b.list(h, QStringLiteral("itinerary"), kItinerary))
        for (const Row &r : *route) {
            b.open(QStringLiteral("Itinerary"));
            b.ntagf(QStringLiteral("ct:CountryOfRoutingCode"), r, QStringLiteral("ctycode"));
            b.close(QStringLiteral("Itinerary"));
        }
    b.trader(QStringLiteral("CarrierTrader"), h, QStringLiteral("carrier"), true);
    b.trader(QStringLiteral("ConsignorSecurityTrader"), h, QStringLiteral("consignorsec"), true);
    b.trader(QStringLiteral("ConsigneeSecurityTrader"), h, QStringLiteral("consigneesec"), true);
    b.close(root);
}

// Takes the MRN, the principal and the departure office from the header row, but the date from the
// clock and the reason from the caller's parameters. Build has already refused a blank reason,
// since tag would write an empty element for it.
void cancellation(Builder &b, const QString &type)
{
    const Row h = b.current(kHead);
    const QString root = b.begin(type);
    b.technicalHeader(type);
    b.open(QStringLiteral("BusinessHeader"));
    b.tagf(QStringLiteral("DocumentReferenceNumber"), h, QStringLiteral("movrefnum"));
    b.tag(QStringLiteral("DateOfCancellationRequest"), Value::date(b.env().clock().date()));
    b.tag(QStringLiteral("CancellationReason"), Value::memo(b.para().cancellreason), QStringLiteral("cancellreason"));
    b.tag(QStringLiteral("CancellationReasonLng"), Value::text(QStringLiteral("HR")));
    b.close(QStringLiteral("BusinessHeader"));
    b.trader(QStringLiteral("PrincipalTrader"), h, QStringLiteral("principal"), true);
    b.office(QStringLiteral("DepartureCustomsOffice"), h, QStringLiteral("depcustoffrefnum"));
    b.close(root);
}

// Used by the arrival and unloading messages. Without a positive number of seals nothing is
// written, even if an identity is stored.
void sealsInfo(Builder &b, const Row &r)
{
    if (r.get(QStringLiteral("sealsnum")).toNumber() <= 0) return;
    b.open(QStringLiteral("SealsInfo"));
    b.ntagf(QStringLiteral("ct:SealsNumber"), r, QStringLiteral("sealsnum"));
    if (!isEmptyValue(r.get(QStringLiteral("sealsid")))) {
        b.open(QStringLiteral("ct:SealsId"));
        b.ntagf(QStringLiteral("ct:SealsIdentity"), r, QStringLiteral("sealsid"));
        b.close(QStringLiteral("ct:SealsId"));
    }
    b.close(QStringLiteral("SealsInfo"));
}

void arrival(Builder &b, const QString &type)
{
    const Row a = b.current(kArr);
    const QString root = b.begin(type);
    b.technicalHeader(type);
    b.open(QStringLiteral("BusinessHeader"));
    b.tagf(QStringLiteral("DocumentReferenceNumber"), a, QStringLiteral("movrefnum"));
    b.tagf(QStringLiteral("CustomsSubPlace"), a, QStringLiteral("custsubplace"));
    b.tagf(QStringLiteral("ArrivalNotificationPlace"), a, QStringLiteral("arrnotplace"));
    b.tagf(QStringLiteral("ArrivalAgreedLocationCode"), a, QStringLiteral("arragrloccode"));
    b.tagf(QStringLiteral("ArrivalAgreedLocationOfGoods"), a, QStringLiteral("arragrlocgoods"));
    b.tagf(QStringLiteral("ArrivalAuthorisedLocationOfGoods"), a, QStringLiteral("arrauthlocgoodscode"));
    // The flag goes through toBool, so the element carries a definite logical value instead of
    // whatever the raw field holds.
    b.tag(QStringLiteral("SimplifiedProcedureFlag"), Value::logical(a.get(QStringLiteral("simprocflg")).toBool()));
    b.tagf(QStringLiteral("ArrivalNotificationDate"), a, QStringLiteral("arrnotdate"));
    b.close(QStringLiteral("BusinessHeader"));
    b.trader(QStringLiteral("DestinationTrader"), a, QStringLiteral("desttrader"), true);
    b.office(QStringLiteral("PresentationOfficeCustomsOffice"), a, QStringLiteral("prescustoffrefnum"));
    // The list of events decides for the whole group. Incident, seals and transhipment come from
    // fields of the arrival row itself, yet without at least one event row none of them is sent.
    if (auto events = b.list(a, QStringLiteral("are"), kEnRoute); events && !events->empty()) {
        b.open(QStringLiteral("EnRouteEvent"));
        for (const Row &r : *events) {
            b.ntagf(QStringLiteral("Place"), r, QStringLiteral("areplace"));
            b.ntagf(QStringLiteral("CountryCode"), r, QStringLiteral("arectycode"));
        }
        b.open(QStringLiteral("CtlControl"));
        // Written once for the whole group, from the arrival row and not from the single events.
        b.tag(QStringLiteral("AlreadyInNcts"), Value::logical(a.get(QStringLiteral("alreadyinncts")).toBool()));
        b.close(QStringLiteral("CtlControl"));
        b.open(QStringLiteral("Incident"));
        b.ntagf(QStringLiteral("IncidentFlag"), a, QStringLiteral("incflg"));
        b.ntagf(QStringLiteral("IncidentInformation"), a, QStringLiteral("incinfo"));
        b.ntagf(QStringLiteral("EndorsementDate"), a, QStringLiteral("incendordate"));
        b.ntagf(QStringLiteral("EndorsementAuthority"), a, QStringLiteral("incendorauth"));
        b.ntagf(QStringLiteral("EndorsementPlace"), a, QStringLiteral("incendorplace"));
        b.ntagf(QStringLiteral("EndorsementCountry"), a, QStringLiteral("incendorctycode"));
        b.close(QStringLiteral("Incident"));
        sealsInfo(b, a);
        b.open(QStringLiteral("Transhipment"));
        b.ntagf(QStringLiteral("NewTransportMeansIdentity"), a, QStringLiteral("trshidtrmnew"));
        b.ntagf(QStringLiteral("NewTransportMeansNationality"), a, QStringLiteral("trshnattrmnew"));
        b.ntagf(QStringLiteral("EndorsementDate"), a, QStringLiteral("trshendordate"));
        b.ntagf(QStringLiteral("EndorsementAuthority"), a, QStringLiteral("trshendorauth"));
        b.ntagf(QStringLiteral("EndorsementAuthorityLng"), a, QStringLiteral("trshendorauthlng"));
        b.ntagf(QStringLiteral("EndorsementPlace"), a, QStringLiteral("trshendorplace"));
        b.ntagf(QStringLiteral("EndorsementPlaceLng"), a, QStringLiteral("trshendorplacelng"));
        b.ntagf(QStringLiteral("EndorsementCountry"), a, QStringLiteral("trshendorctycode"));
        b.close(QStringLiteral("Transhipment"));
        b.close(QStringLiteral("EnRouteEvent"));
    }
    b.close(root);
}

// Serves the unloading header and its items, which is why the list definition is passed in. A
// missing list writes nothing, but a list without rows still gives an empty ResultsOfControl
// group.
void resultsOfControl(Builder &b, const Row &r, const ListDef &def)
{
    auto rows = b.list(r, QStringLiteral("resofctl"), def);
    if (!rows) return;
    b.open(QStringLiteral("ResultsOfControl"));
    for (const Row &l : *rows) {
        b.ntagf(QStringLiteral("Description"), l, QStringLiteral("desc"));
        b.ntagf(QStringLiteral("ControlIndicator"), l, QStringLiteral("ctlind"));
        b.ntagf(QStringLiteral("PointerToTheAttribute"), l, QStringLiteral("ptrtoattr"));
        b.ntagf(QStringLiteral("CorrectedValue"), l, QStringLiteral("corrval"));
    }
    b.close(QStringLiteral("ResultsOfControl"));
}

/// Whether an unloading item holds nothing the customs could read: every field blank and
/// every list empty (keys aside).
bool blankUnloadingItem(const Row &it)
{
    static const char *fields[] = {"itemnum", "commodcode", "goodsdesc", "grossmass", "nettomass", "packagesmarandnum",
                                   "packageskind", "packagesnum", "containers"};
    for (const char *f : fields)
        if (!isEmptyValue(it.get(QLatin1String(f)))) return false;
    // A list saved without rows is kept as its empty XML: it holds nothing.
    for (const char *f : {"proddoccert", "resofctl"}) {
        // The memo is searched for the start of a row element instead of being parsed. With "<row"
        // in it the item counts as filled, and list parses the memo when the item is written.
        const Value v = it.get(QLatin1String(f));
        if (!isEmptyValue(v) && v.toText().contains(QLatin1String("<row"))) return false;
    }
    return true;
}

// Writes the header, the remarks, the header's control results and seals, and then the goods
// items. The totals are the stored header fields, not sums made here.
void unloading(Builder &b, const QString &type)
{
    const Row h = b.current(kUnlHead);
    const QString root = b.begin(type);
    b.technicalHeader(type);
    b.open(QStringLiteral("BusinessHeader"));
    b.tagf(QStringLiteral("DocumentReferenceNumber"), h, QStringLiteral("movrefnum"));
    b.ntagf(QStringLiteral("IdentityOfMeansOfTransportAtDepartureExpTrans"), h, QStringLiteral("idtrmdep"));
    b.ntagf(QStringLiteral("NationalityOfMeansOfTransportAtDeparture"), h, QStringLiteral("nattrmdep"));
    b.tagf(QStringLiteral("TotalNumberOfItems"), h, QStringLiteral("totalnumitems"));
    b.ntagf(QStringLiteral("TotalNumberOfPackages"), h, QStringLiteral("totalnumpackages"));
    b.tagf(QStringLiteral("TotalGrossMass"), h, QStringLiteral("totalgrossmass"));
    b.close(QStringLiteral("BusinessHeader"));
    b.trader(QStringLiteral("DestinationTrader"), h, QStringLiteral("desttrader"), true);
    b.office(QStringLiteral("PresentationOfficeCustomsOffice"), h, QStringLiteral("prescustoffrefnum"));
    b.open(QStringLiteral("UnloadingRemark"));
    b.ntagf(QStringLiteral("StateOfSealsOk"), h, QStringLiteral("sealsok"));
    b.ntagf(QStringLiteral("UnloadingRemark"), h, QStringLiteral("unlrem"));
    b.ntagf(QStringLiteral("Conform"), h, QStringLiteral("conform"));
    b.ntagf(QStringLiteral("UnloadingCompletion"), h, QStringLiteral("unlcpl"));
    b.ntagf(QStringLiteral("UnloadingDate"), h, QStringLiteral("unldate"));
    b.close(QStringLiteral("UnloadingRemark"));
    resultsOfControl(b, h, kUnlHeadResOfCtl);
    sealsInfo(b, h);
    if (const engine::Cursor *items = b.cursor(kUnlItem)) {
        for (int recno : items->visibleRows()) {
            const Row it{items, recno};
            // An item without content would give a GoodsItem with little more than its language
            // code, so it is skipped.
            if (blankUnloadingItem(it)) continue;
            b.open(QStringLiteral("GoodsItem"));
            b.ntagf(QStringLiteral("ct:ItemNumber"), it, QStringLiteral("itemnum"));
            b.ntagf(QStringLiteral("ct:GoodsDescription"), it, QStringLiteral("goodsdesc"));
            b.tag(QStringLiteral("ct:GoodsDescriptionLng"), Value::text(QStringLiteral("HR")));
            b.ntagf(QStringLiteral("ct:GrossMass"), it, QStringLiteral("grossmass"));
            b.ntagf(QStringLiteral("ct:NetMass"), it, QStringLiteral("nettomass"));
            // Only the presence of the list is tested, so a saved list without rows still writes
            // an empty group.
            if (auto docs = b.list(it, QStringLiteral("proddoccert"), kUnlItemProdDocCert)) {
                b.open(QStringLiteral("ct:ProducedDocumentsCertificates"));
                for (const Row &r : *docs) {
                    b.ntagf(QStringLiteral("ct:DocumentType"), r, QStringLiteral("doctype"));
                    b.ntagf(QStringLiteral("ct:DocumentReference"), r, QStringLiteral("docref"));
                }
                b.close(QStringLiteral("ct:ProducedDocumentsCertificates"));
            }
            resultsOfControl(b, it, kUnlItemResOfCtl);
            b.containers(it);
            b.packages(it);
            b.close(QStringLiteral("GoodsItem"));
        }
    }
    b.close(root);
}

/// Why a key cannot name a draft file; empty when it can.
QString unsafeKey(const QString &key)
{
    if (key.contains(QLatin1Char('/'))) return QStringLiteral("\"/\"");
    if (key.contains(QLatin1Char('\\'))) return QStringLiteral("\"\\\"");
    if (key.contains(QStringLiteral(".."))) return QStringLiteral("\"..\"");
    for (QChar c : key) {
        if (c.isSpace()) return QStringLiteral("razmak");
        // Format characters are included because they are invisible: two keys could look alike and
        // still name different files.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return QStringLiteral("kontrolni znak");
    }
    return QString();
}

/// Whether a namespace base can stand in an attribute value as it is: attribute values are
/// written unescaped, so a base with a quote, "<", "&", a blank or a control character is refused.
bool fitNamespace(const QString &base)
{
    for (QChar c : base)
        if (c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('&') || c.isSpace() || c.unicode() < 0x20) return false;
    return true;
}

/// The cursor and field of the key that names a message's draft.
std::pair<QString, QString> keyOf(const QString &type)
{
    if (type == QLatin1String("CC015B")) return {kHead, QStringLiteral("locrefnum")};
    if (type == QLatin1String("CC013B") || type == QLatin1String("CC014A")) return {kHead, QStringLiteral("movrefnum")};
    if (type == QLatin1String("CC007A")) return {kArr, QStringLiteral("movrefnum")};
    return {kUnlHead, QStringLiteral("movrefnum")};
}

} // namespace

// The current session is taken once, when the generator is made; a later change of the current
// session has no effect on it. Only the pointer is kept, so the session must outlive the
// generator.
ntamsggenerator::ntamsggenerator(WriterEnvironment env, engine::DataSession *session)
    : env_(std::move(env)), session_(session ? session : &engine::DataSession::current())
{
}

// The comparison is exact, so cc015b in lower case is not a known type.
bool ntamsggenerator::knownType(const QString &type)
{
    static const QStringList known{QStringLiteral("CC015B"), QStringLiteral("CC013B"), QStringLiteral("CC014A"),
                                   QStringLiteral("CC007A"), QStringLiteral("CC044A")};
    return known.contains(type);
}

// Takes the four characters after the first two, in lower case, with a zero in front: CC015B and
// the key ABC1 give c0015b_ABC1. The key must already have passed unsafeKey, as nothing is checked
// here.
QString ntamsggenerator::draftStem(const QString &type, const QString &key)
{
    return QLatin1Char('c') + type.mid(2, 4).toLower().prepend(QLatin1Char('0')).left(5) + QLatin1Char('_') + trimBlanks(engine::rtrim(key));
}

// Stores the message for the user and returns false, so that a check can refuse and leave in one
// statement.
bool ntamsggenerator::refuse(const QString &type, const QString &why)
{
    error_ = QStringLiteral("Poruka %1 nije izrađena: %2.").arg(type, why);
    return false;
}

bool ntamsggenerator::build(const QString &type, MessageParams &para, QString &data)
{
    // Cleared at the start, so the error text belongs to the latest call.
    error_.clear();
    if (env_.namespaceBase.trimmed().isEmpty())
        return refuse(type, QStringLiteral("nije postavljena postavka \"%1\"").arg(kNamespaceBaseSetting));
    if (!fitNamespace(env_.namespaceBase.trimmed()))
        return refuse(type, QStringLiteral("postavka \"%1\" nije ispravna adresa").arg(kNamespaceBaseSetting));
    // The key that names the draft: present and fit for a file name.
    const auto [alias, field] = keyOf(type);
    const engine::Cursor *c = session_->cursor(alias);
    // Checked before the Builder runs, because a Row without a record would read as blank fields
    // and give a message of empty elements.
    if (!c || c->eof() || c->bof()) return refuse(type, QStringLiteral("nema dokumenta"));
    const QString key = trimBlanks(engine::rtrim(c->value(field).value_or(Value()).toText()));
    if (key.isEmpty()) return refuse(type, QStringLiteral("nije upisano polje \"%1\"").arg(caption(field)));
    if (const QString bad = unsafeKey(key); !bad.isEmpty())
        return refuse(type, QStringLiteral("polje \"%1\" sadrži %2, što ne smije biti u nazivu datoteke").arg(caption(field), bad));
    if (type == QLatin1String("CC014A") && trimBlanks(para.cancellreason).trimmed().isEmpty())
        return refuse(type, QStringLiteral("nije upisano polje \"%1\"").arg(caption(QStringLiteral("cancellreason"))));

    Builder b(env_, *session_, para);
    if (type == QLatin1String("CC015B")) declaration(b, type, false);
    else if (type == QLatin1String("CC013B")) declaration(b, type, true);
    else if (type == QLatin1String("CC014A")) cancellation(b, type);
    else if (type == QLatin1String("CC007A")) arrival(b, type);
    else unloading(b, type);
    // Tested after the whole text is written and before a number is taken, so a refusal for a bad
    // value uses up no number.
    if (!b.problem.isEmpty()) return refuse(type, b.problem);

    // Only a message that passed every check takes its interchange number.
    QString why;
    // An environment without a number source is treated like a failed counter: no number and no
    // message.
    const auto number = env_.nextInterchange ? env_.nextInterchange(&why) : std::nullopt;
    if (!number) return refuse(type, QStringLiteral("broj razmjene nije dodijeljen (%1)").arg(why));
    // Replaces every mark in the text. The prefix AB and the number 17 give AB17 in both header
    // elements.
    b.text.replace(kIcrMark, xmlsupst(env_.icrPrefix) + QString::number(*number));
    data = b.text;
    return true;
}

// The five public methods differ only in the type they pass on, so the checks and the order of
// steps in build hold for all of them.
bool ntamsggenerator::gencc015b(MessageParams &para, QString &data) { return build(QStringLiteral("CC015B"), para, data); }
bool ntamsggenerator::gencc013b(MessageParams &para, QString &data) { return build(QStringLiteral("CC013B"), para, data); }
bool ntamsggenerator::gencc014a(MessageParams &para, QString &data) { return build(QStringLiteral("CC014A"), para, data); }
bool ntamsggenerator::gencc007a(MessageParams &para, QString &data) { return build(QStringLiteral("CC007A"), para, data); }
bool ntamsggenerator::gencc044a(MessageParams &para, QString &data) { return build(QStringLiteral("CC044A"), para, data); }

// Wraps a message of a known type in the envelope. For any other type the envelope has just its
// request header and no b2g:Content, and build is not called.
bool ntamsggenerator::geng2bmsg(const QString &type, MessageParams &para, QString &data)
{
    error_.clear();
    const QString shown = type.isEmpty() ? QStringLiteral("?") : type;
    if (env_.b2gNamespaceBase.trimmed().isEmpty())
        return refuse(shown, QStringLiteral("nije postavljena postavka \"%1\"").arg(kB2gNamespaceBaseSetting));
    if (!fitNamespace(env_.b2gNamespaceBase.trimmed()))
        return refuse(shown, QStringLiteral("postavka \"%1\" nije ispravna adresa").arg(kB2gNamespaceBaseSetting));
    const QString oib = env_.oib.trimmed();
    // QChar::isDigit also accepts digits of other scripts, so the second test limits the number to
    // 0 to 9. The length is compared after trimming.
    if (oib.size() != 11 || !std::all_of(oib.begin(), oib.end(), [](QChar ch) { return ch.isDigit() && ch.unicode() < 128; }))
        return refuse(shown, QStringLiteral("OIB tvrtke nema 11 znamenaka (podaci o tvrtki)"));
    QString message;
    const bool known = knownType(type);
    if (known) {
        const QString ns = env_.namespaceBase + QStringLiteral("/b21/ncts/ed/2009/") + type.toLower();
        // This and the document element are written into the caller's own para and remain there
        // after the call, so reusing the same para for a gencc method gives the embedded form
        // again.
        para.noXMLDecl = true;
        // The message namespace is bound twice, to the prefix ns4 for the root element and as the
        // default for the children written without a prefix, so both belong to the same namespace.
        para.documentElement = DocumentElement{QStringLiteral("ns4:") + type,
                                               {{QStringLiteral("xmlns"), ns},
                                                {QStringLiteral("xmlns:ct"), env_.namespaceBase + QStringLiteral("/b21/ncts/ed/2009/complexTypes")},
                                                {QStringLiteral("xmlns:ns4"), ns}}};
        // The refusal has already been recorded by build, so the error text is left as it is.
        if (!build(type, para, message)) return false;
    }
    // The envelope's own values are checked as the message's are.
    for (const QString &v : {env_.traderAppId, para.TraderMsgId, para.Content_Description})
        if (const QString bad = invalidXmlChar(v); !bad.isEmpty())
            return refuse(shown, QStringLiteral("omotnica sadrži znak %1, koji XML ne prenosi").arg(bad));
    // Trims and escapes, but does not look for characters that XML cannot carry; the loop above
    // has done that for the values that come from settings and parameters.
    auto el = [](const QString &name, const QString &value) { return opentag(name) + xmlsupst(trimBlanks(value)) + closetag(name); };
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    t += opentag(QStringLiteral("b2g:B2GDocument"), {{QStringLiteral("xmlns:b2g"), env_.b2gNamespaceBase + QStringLiteral("/b2g/v1.0.0#")},
                                                     {QStringLiteral("xmlns:ns2"), QStringLiteral("http://www.w3.org/2000/09/xmldsig#")},
                                                     {QStringLiteral("xmlns:ns3"), QStringLiteral("b2g")}});
    t += opentag(QStringLiteral("b2g:RequestHeader"), {{QStringLiteral("Id"), QStringLiteral("RequestHeaderId")}});
    t += el(QStringLiteral("b2g:AppId"), QStringLiteral("NTA.HR"));
    t += el(QStringLiteral("b2g:TraderId"), env_.oib);
    t += el(QStringLiteral("b2g:TraderAppId"), env_.traderAppId);
    t += el(QStringLiteral("b2g:TraderMsgId"), para.TraderMsgId);
    t += closetag(QStringLiteral("b2g:RequestHeader"));
    if (known) {
        t += opentag(QStringLiteral("b2g:Content"), {{QStringLiteral("Id"), QStringLiteral("ContentId")}});
        // The document type is the message type with a fixed ending, for instance CC015B-MSG.NCTS.
        t += el(QStringLiteral("b2g:DocType"), type + QStringLiteral("-MSG.NCTS"));
        t += el(QStringLiteral("b2g:MimeType"), QStringLiteral("application/xml"));
        t += el(QStringLiteral("b2g:Description"), para.Content_Description);
        t += opentag(QStringLiteral("b2g:Data"), {{QStringLiteral("encoding"), QStringLiteral("EMBEDDED")}});
        // Added without escaping, because the message is embedded as XML elements and not as text.
        // Its values were escaped when the Builder wrote them.
        t += message;
        t += closetag(QStringLiteral("b2g:Data")) + closetag(QStringLiteral("b2g:Content"));
    }
    t += closetag(QStringLiteral("b2g:B2GDocument"));
    // Assigned at the very end, so a refusal above leaves the caller's data as it was.
    data = t;
    return true;
}

} // namespace customs
