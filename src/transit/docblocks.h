#pragma once

// The field blocks that only the arrival notification and the unloading remarks place: the
// destination trader, the incident, the transhipment, the seals, the unloading remarks, the
// en-route events and the results of control, with the small layout helpers of their views.

#include "decleditor.h"

#include "component/appviews.h"
#include "component/xpagstd2.h"
#include "component/xpgfstd2.h"

namespace engine {
class DataSession;
}

namespace component {
class xchkstd2;
class xtxtstd2;
} // namespace component

namespace ncts {

/// The destination trader of a document over `cursor` (fields `desttrader…`).
class ctldesttrader : public ctltrader {
    Q_OBJECT
public:
    ctldesttrader(QWidget *parent, const QString &name, const QString &cursor);
};

/// A framed block of labelled boxes, one per row, over fields of one cursor; a field whose
/// label starts with "[x]" is a check box with the rest as its text.
class ctlboxes : public component::ctlcomplex {
    Q_OBJECT
public:
    struct field {
        const char *name;   ///< member name of the box
        const char *label;  ///< its label
        const char *column; ///< the field of the cursor
        int chars;          ///< a width in characters
    };
    ctlboxes(QWidget *parent, const QString &name, const QString &caption, const QString &cursor, std::initializer_list<field> fields);
    component::xtxtstd2 *box(const QString &name) const;
    component::xchkstd2 *check(const QString &name) const;
};

/// The incident on the way: flag, description, the endorsement's date, place, country and
/// authority.
class ctlincident : public ctlboxes {
    Q_OBJECT
public:
    ctlincident(QWidget *parent, const QString &name, const QString &cursor);
};

/// The transhipment: the endorsement's date, place, country and authority, the new means of
/// transport and its nationality.
class ctltrsh : public ctlboxes {
    Q_OBJECT
public:
    ctltrsh(QWidget *parent, const QString &name, const QString &cursor);
};

/// The seals: their number and their marks.
class ctlseals : public ctlboxes {
    Q_OBJECT
public:
    ctlseals(QWidget *parent, const QString &name, const QString &cursor);
};

/// The unloading remarks: state of seals, conformity, completion, remarks and date.
class ctlunlrem : public ctlboxes {
    Q_OBJECT
public:
    ctlunlrem(QWidget *parent, const QString &name, const QString &cursor);
};

/// The grid block of the en-route events; the factory configures its grid.
class ctlere : public component::ctlgrid {
    Q_OBJECT
public:
    ctlere(QWidget *parent, const QString &name);
};

/// The grid block of results of control; the factory configures its grid.
class ctlresofctl : public component::ctlgrid {
    Q_OBJECT
public:
    ctlresofctl(QWidget *parent, const QString &name);
};

/// The data session of the window a widget stands in.
engine::DataSession &windowsession(QWidget *w);

/// A one-field block bound to `cursor`.`column`.
ctlfield *fieldblock(QWidget *parent, const char *name, const char *caption, const QString &cursor, const char *column);
/// A check box bound to `cursor`.`column` in a frame of its own.
QWidget *checkblock(QWidget *parent, const char *name, const char *caption, const QString &cursor, const char *column);
/// A page of a page frame.
component::xpagstd2 *addpage(component::xpgfstd2 *frame, const QString &name, const QString &caption);
/// Lays blocks out on a page in a grid of `columns` columns; a block with the property "span"
/// takes that many.
void layoutblocks(QWidget *page, const QList<QWidget *> &blocks, int columns);

} // namespace ncts
