#pragma once

#include "component/appfactory.h"

#include <QString>

#include <vector>

namespace engine {
class Cursor;
}

namespace ncts {

/// One child list of a declaration kept in a memo: its cursor, what the user calls it, the
/// field that names a row (a row without it is not stored) and what that field holds.
struct declarationlist {
    QString alias;     ///< upper case
    QString master;    ///< the cursor whose memo keeps it
    QString memo;      ///< the memo field of the master
    QString caption;   ///< the list's name in messages
    QString keyfield;  ///< the field a stored row must hold
    QString keyname;   ///< what the user types there, for messages
    QString fields;    ///< the field list of its cursor
};

/// The five lists of a declaration: the header's offices of transit and countries of routing,
/// each item's previous documents, produced documents and guarantee-calculation rows.
const std::vector<declarationlist> &declarationlists();

/// The model of the declaration's components. A new header takes its defaults from the firm,
/// the user and the branch; a header save takes the LRN (inside the save's transaction, so a
/// failed save gives the number back), seals an access code typed in clear, and refuses a list
/// row that holds values but lacks the field that names it. Everything else is the template's.
class model : public component::model {
    Q_OBJECT
public:
    explicit model(QObject *parent = nullptr) : component::model(parent) {}

    /// The header and item saves run in one transaction of their own, which the LRN draw
    /// joins; any other alias is the template's save.
    bool datasave(const QString &alias) override;

    /// Why a list row cannot be stored ("Lista …, red n: …"); empty when every row of the
    /// lists that a save of `alias` writes is either named or wholly blank.
    QString listrefusal(const QString &alias) const;

    /// Message requests: format "G2B" gives the B2G envelope around the message of `scheme`,
    /// format "XML" with scheme "CC015B" the plain declaration without the access code; the
    /// text goes into `data` (result 1). A message the writer refuses leaves `data` out and
    /// puts its reason into `error` (result 0). Any other request is the template's.
    int getdata(const component::ParamObject &datarequest, component::ParamObject &result) override;

protected:
    void adddataprepare(const QString &alias, component::ParamObject &record) override;
    bool beforesave(const QString &alias) override;

private:
    /// Whether the header row is not stored yet.
    bool headerunsaved(const engine::Cursor &head) const;
    bool takelrn(engine::Cursor &head);
    bool sealaccesscode(engine::Cursor &head);
};

/// The two-letter code (`isoa2`) of the country whose numeric code (`ison3`) is given, read
/// from `drzave` with the code bound; blank when no country has it.
QString countryalpha2(const QString &ison3);

} // namespace ncts
