#pragma once

#include "component/appfactory.h"
#include "component/appviews.h"

#include <QString>

#include <functional>

#include <vector>

namespace codelists {

/// How an edit view shows a field: a text box, an edit box for long texts, a check box (all
/// field controls bound to the component's cursor), or the box of a sealed access code.
enum class fieldkind { text, edit, check, secret };

/// One field of a code list's edit view: its caption, the field, how many characters its box
/// shows, an input mask (empty: none) and whether it stands in the frame titled "Šifra".
struct viewfield {
    QString caption;
    QString field;
    int chars = 10;
    QString mask;
    fieldkind kind = fieldkind::text;
    bool headed = false;
};

/// A table component of a code list as its library declares it: the module (the library's
/// name), its table, caption and order, and the fields of its editor in their order.
struct codelistdef {
    QString module;
    QString table;
    QString caption;
    QString order;
    std::vector<viewfield> fields;
};

/// The factory of a code list's component, set from its declaration; `modulename` may name
/// another library whose editor, adapter and model serve it.
class codelistfactory : public component::factory {
    Q_OBJECT
public:
    explicit codelistfactory(const codelistdef &def, QObject *parent = nullptr);
};

/// The edit view of a code list: the fields marked `headed` in a frame titled "Šifra", the
/// others below it, each with its caption on the left.
class codelisteditorview : public component::editorview {
    Q_OBJECT
public:
    explicit codelisteditorview(const codelistdef &def, QWidget *parent = nullptr);
    /// The control of a field; null when the view shows no such field.
    QWidget *control(const QString &field) const;
    component::ctlcomplex *heading = nullptr; ///< null when no field is headed
};

/// The declarations of the component code lists, by module.
const std::vector<codelistdef> &componentcodelists();
/// The declaration of one module; null when it is none of them.
const codelistdef *componentcodelist(const QString &module);

/// Registers a code list's factory under its module (made by `make`, default the plain
/// `codelistfactory`), its adapter and, unless `withEditor` is false, its edit view.
void registercodelist(const codelistdef &def, std::function<component::factory *(QObject *)> make = {},
                      bool withEditor = true);

/// Registers every component code list of the program.
void registerComponentCodeLists();

} // namespace codelists
