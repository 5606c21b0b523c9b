#pragma once

#include "engine/expression.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace printing {

// A layout of our own XML format, one file per layout under reports/: STEM.rpt a report,
// STEM.lbl a label sheet. Lengths are millimetres from the top left corner of the band.

/// The font of a text or field item (the DejaVu families only, so pages look alike everywhere).
struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9.0; ///< points
    bool bold = false;
    bool italic = false;
};

/// One item of a band.
struct ReportItem {
    enum class Kind { Text, Field, Line, Box, Image };
    enum class Align { Left, Center, Right };
    enum class Calc { None, Sum, Count };

    Kind kind = Kind::Text;
    QRectF rect;                 ///< text, field, box and image
    QLineF line;                 ///< line
    QString text;                ///< text: the literal
    engine::Expression expr;     ///< field: its value
    QString format;              ///< field: a picture of the masked editor; empty: the value's text
    Align align = Align::Left;
    FontSpec font;
    Calc calc = Calc::None;      ///< field: a running sum or count instead of the value
    bool resetPerGroup = false;  ///< calc: starts again with each group of the band's group
    double pen = 0.2;            ///< line and box: width in mm
    QColor fill;                 ///< box: invalid for none
    QImage image;                ///< image: read when the layout is loaded
    bool grow = false;           ///< text and field: grows downward with its text, pushing what stands below
    int columnPage = -1;         ///< laid-out column lists: the page of columns it stands on; -1 every one
    int sourceLine = 0;          ///< where the item stands in the file (for messages)
    QString label;               ///< how messages name the item ("field iznos")
};

/// A band: a strip of the page printed as a whole.
struct Band {
    bool present = false;
    double height = 0.0;
    std::vector<ReportItem> items;
};

/// A group: a header band when its expression's value changes, a footer band when it ends.
struct ReportGroup {
    engine::Expression expr;
    Band header;
    Band footer;
    int sourceLine = 0;
};

/// A walk over the rows of another cursor: the header band once before the rows (again at the
/// top of each page they continue on), then the detail band once per visible row, where
/// `alias.field` reads that row. Under each record of the driving cursor (`<children
/// alias="...">`) the driving cursor's pointer stands on that record, so a cursor whose filter
/// follows it shows the rows under it; after the last record (`<summaryrows alias="...">`) it
/// stands where it stood when the print began.
struct ChildWalk {
    QString alias;
    Band header;
    Band detail;
    int sourceLine = 0;
};

/// A label sheet's cells: size, how many across and the gaps between them.
struct LabelSpec {
    double width = 0.0;
    double height = 0.0;
    int columns = 1;
    double columnGap = 0.0;
    double rowGap = 0.0;
};

/// A list of the driving cursor's fields (`<columns>`): laid out when the report is printed, one
/// column per field (the key fields and memo fields left out) headed by its dictionary caption
/// under the page header's items, one line per record as the detail band; the page turns to
/// landscape when the columns are wider than a portrait page.
struct ColumnList {
    bool present = false;
    double rowHeight = 5.0;    ///< mm, the detail line
    double headerHeight = 6.0; ///< mm, the column captions
    FontSpec font;
    int sourceLine = 0;
};

/// A layout as loaded: the header with its printer environment and stored set-up blobs, the
/// page margins and the bands.
struct ReportLayout {
    QString file;                 ///< the path it was read from
    bool labels = false;          ///< a label sheet (.lbl)
    QStringList environment;      ///< the printer environment, trimmed lines
    QByteArray setup;             ///< the stored printer set-up blobs; emptied before printing
    QByteArray setup2;
    QMarginsF margins{10, 10, 10, 10}; ///< mm
    Band title;
    Band pageHeader;
    std::vector<ReportGroup> groups; ///< outermost first
    Band detail;                  ///< for labels: one label
    std::vector<ChildWalk> children; ///< after each detail band, in this order
    std::vector<ChildWalk> summaryRows; ///< after the last group footers, before the summary, in this order
    Band pageFooter;
    Band summary;
    LabelSpec label;
    ColumnList columns;
    /// How many pages of columns a laid-out column list is spread over (1: it fits one page);
    /// each page of records is printed once per page of columns.
    int columnPages = 1;

    /// Every item of every band, for checks that look at all of them.
    std::vector<const ReportItem *> allItems() const;
};

/// Reads a layout file whole; nullopt with `error` naming the file and the item for a file that
/// cannot be read, is not well-formed, or holds an unknown element, attribute, font or function.
std::optional<ReportLayout> loadLayout(const QString &path, QString *error = nullptr);
/// The same from text; `file` names it in messages and resolves image paths.
std::optional<ReportLayout> parseLayout(const QByteArray &xml, const QString &file, QString *error = nullptr);

} // namespace printing
