#pragma once

#include "reportlayout.h"
#include "reportresolver.h"

#include <QPageRanges>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace printing {

/// Lays a layout out over the selected records of the driving cursor and paints its pages:
/// title, page header and footer on every page, group headers and footers where a group's value
/// changes, one detail band (or label) per record, the summary after the last; running sums in
/// whole units of the values' last decimal and counts; page n of m through _PAGENO and
/// _PAGETOTAL. Without records: title, page bands and summary once. A band whose growing texts
/// make it higher than the page it begins on goes on over the next pages, cut between lines. After each detail band the
/// layout's walks over other cursors print the rows under that record (see ChildWalk); to find
/// them the driving cursor's pointer is moved, and put back when the pages are laid out. After
/// the last group footers, before the summary, the summary walks print every visible row of
/// their cursors, with the driving cursor's pointer where it stood when the print began.
class ReportRenderer {
public:
    /// `rows` are the driving cursor's records to print (empty for a report over no cursor).
    ReportRenderer(const ReportLayout &layout, engine::DataSession &session, engine::Cursor *driving,
                   std::vector<int> rows, const QString &caption = QString());

    /// Evaluates every expression of the layout once (on the first record, else on blanks), so an
    /// unknown field or a type error is found before anything is printed; the message names the
    /// file and the item.
    bool check(QString *error = nullptr);

    /// Lays the pages out for a page of `pageSize` millimetres. False with `error` when a
    /// group's expression fails.
    bool paginate(const QSizeF &pageSize, QString *error = nullptr);
    int pageCount() const { return pageCount_; }

    /// Paints the pages `first` to `last` (of those laid out) onto the painter that is active on
    /// `device`, one device page each, starting on the device's current page; with `only` not
    /// empty, just those of them that it holds. False with `error` when an expression fails; the
    /// painter stays active.
    bool paint(QPainter &painter, QPagedPaintDevice &device, int first, int last, QString *error = nullptr,
               const QPageRanges &only = QPageRanges());

    /// How many pages `paint` painted.
    int paintedPages() const { return painted_; }

private:
    struct Placement {
        int page;
        const Band *band;
        double x;
        double y;
        int row;
        int group;    ///< the group whose header or footer this is, -1 otherwise
        bool detail;
        bool header;  ///< a group header
        const ChildWalk *walk = nullptr; ///< the layout's walk whose band this is
        int childRow = 0;                ///< the walk's record the band prints (0: its header)
        int columnPage = 0;              ///< the page of columns of a column list it prints
        /// A band higher than a page goes on over the next pages: the part of it this page
        /// prints, from `from` to `to` mm below the band's top; `to` < 0: the whole band.
        double from = 0.0;
        double to = -1.0;
    };
    /// What the growing boxes of a band add for the record the resolver stands on: each item's
    /// extra height (growing boxes), how far it moves down (what stands below them), and the
    /// band's extra height. Every length in mm.
    struct Growth {
        std::vector<double> extra;
        std::vector<double> shift;
        double band = 0.0;
    };
    struct Accumulator {
        const ReportItem *item;
        int group; ///< reset when this group's header is placed; -1: never
        qint64 units = 0;
        int decimals = 0;
        qint64 count = 0;
        qint64 summed = 0; ///< values that were numbers; a sum of none but empty values prints empty
    };

    bool evaluate(const ReportItem &item, engine::Value &out, QString *error);
    Growth growth(const Band &band);
    /// Lays the band out for `row` (and the walk's `childRow`) and tells how much it grows.
    double bandGrowth(const Band &band, int row, const ChildWalk *walk, int childRow);
    /// The same band's growth item by item.
    Growth grownFor(const Band &band, int row, const ChildWalk *walk, int childRow);
    /// Where a band that goes on over the next page is cut at most `cut` mm below its top (its
    /// part before that begins at `from`): between two lines of each growing text, above a text
    /// that would be cut through.
    double cutBefore(const Band &band, const Growth &grown, double from, double cut) const;
    /// The part of a band a page prints, in device pixels of that page, and the height of a
    /// growing text's line as the band was measured.
    struct Window {
        double top;
        double bottom;
        double lineHeight;
    };
    void paintText(QPainter &painter, const ReportItem &item, const QRectF &rect, const QString &text, bool grows,
                   const Window *window = nullptr);
    /// The item's text; `number`, when given, tells whether it shows a number.
    QString itemText(const ReportItem &item, QString *error, bool *ok, bool *number = nullptr);
    void paintBand(QPainter &painter, const Placement &p, QString *error, bool *ok);
    bool accumulate(int row, QString *error);
    void resetGroup(int group);
    Accumulator *accumulatorOf(const ReportItem *item);
    bool childRows(const ChildWalk &walk, int row, std::vector<int> &out, QString *error);
    engine::Cursor *walkCursor(const ChildWalk &walk, QString *error) const;

    const ReportLayout &layout_;
    ReportResolver resolver_;
    // Watched: the walks move the driving cursor and read the other cursors of the session.
    engine::Watch<engine::DataSession> session_;
    engine::Watch<engine::Cursor> driving_;
    std::vector<int> rows_;
    std::vector<Placement> placements_;
    std::vector<Accumulator> accumulators_;
    int pageCount_ = 0;
    int painted_ = 0;
    double dpmX_ = 1.0; ///< device pixels per millimetre
    double dpmY_ = 1.0;
};

} // namespace printing
