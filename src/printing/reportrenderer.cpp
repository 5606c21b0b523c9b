#include "reportrenderer.h"

#include "forms/maskedit.h"

#include "engine/cursor.h"
#include "engine/value.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace printing {

using engine::Value;

namespace {

bool fail(QString *error, const QString &why)
{
    if (error && error->isEmpty()) *error = why;
    return false;
}

int decimalsOf(const Value &v)
{
    if (v.type() == engine::Type::Integer) return 0;
    if (v.type() == engine::Type::Currency) return 4;
    if (v.decimals() >= 0) return std::min(v.decimals(), 10);
    const QString s = engine::shortestDecimal(v.toNumber());
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(std::min<qsizetype>(s.size() - dot - 1, 10));
}

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

QString plainText(const Value &v)
{
    if (v.isNull()) return QString();
    if (v.isText()) return engine::rtrim(v.toText());
    return engine::valueText(v);
}

int alignFlags(ReportItem::Align a)
{
    switch (a) {
    case ReportItem::Align::Center: return Qt::AlignHCenter;
    case ReportItem::Align::Right: return Qt::AlignRight;
    case ReportItem::Align::Left: break;
    }
    return Qt::AlignLeft;
}

QFont fontOf(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

constexpr double kMeasureDpi = 1200.0;

/// The page the growing boxes are measured on, at the resolution of the printers, so that a
/// band is as high on every device.
const QPaintDevice *measureDevice()
{
    static const QImage page = [] {
        QImage image(8, 8, QImage::Format_Mono);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return &page;
}

/// The lines a text breaks into in a box `width` device pixels wide: at the blanks, so that a
/// number such as "101/2026-D" stands whole on its line; a word wider than the whole box breaks
/// where it must. Each line break of the text starts a line.
QStringList wrapLines(QString text, const QFont &font, double width, const QPaintDevice *device)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetricsF metrics(font, device);
    const auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line) <= width; };
    QStringList out;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        bool any = false;
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(longer)) {
                line = longer;
                continue;
            }
            if (!line.isEmpty()) {
                out << line;
                any = true;
            }
            // A word wider than the box: as much of it on each line as the line holds.
            while (!fits(word) && word.size() > 1) {
                qsizetype n = 1;
                while (n + 1 < word.size() && fits(word.left(n + 1))) ++n;
                if (word.at(n - 1).isHighSurrogate() && n > 1) --n;
                out << word.left(n);
                any = true;
                word = word.mid(n);
            }
            line = word;
        }
        if (!line.isEmpty() || !any) out << line;
    }
    while (out.size() > 1 && out.back().isEmpty()) out.removeLast();
    return out;
}

/// A text with the blanks and dots an empty date becomes (DTOC) left out.
QString withoutEmptyDates(QString text)
{
    static const QString emptyDateTime = engine::dateTimeText(QDateTime());
    static const QString emptyDate = engine::dateText(QDate());
    if (!text.contains(QLatin1Char('.'))) return text;
    text.replace(emptyDateTime, QString());
    text.replace(emptyDate, QString());
    return text.trimmed().isEmpty() ? QString() : text;
}

/// Whether a masked number came out as the stars of a value wider than its picture.
bool overflows(const QString &text) { return text.contains(QLatin1Char('*')) && !text.contains(QRegularExpression(QStringLiteral("[0-9]"))); }

/// The picture with three more places before the point, grouped as its first ones are.
QString widened(const QString &picture)
{
    const qsizetype first = picture.indexOf(QLatin1Char('9'));
    if (first < 0) return QStringLiteral("9") + picture;
    return picture.left(first) + (picture.contains(QLatin1Char(',')) ? QStringLiteral("999,") : QStringLiteral("999")) + picture.mid(first);
}

/// Whether two records' values of a group expression are of one group: equal values, or both
/// NULL (a run of records without the value is one group, not a group per record).
bool sameGroup(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return engine::equalValues(a, b, engine::Exactness::On).value_or(false);
}

bool isTextItem(const ReportItem &item) { return item.kind == ReportItem::Kind::Text || item.kind == ReportItem::Kind::Field; }

} // namespace

ReportRenderer::ReportRenderer(const ReportLayout &layout, engine::DataSession &session, engine::Cursor *driving,
                               std::vector<int> rows, const QString &caption)
    : layout_(layout), resolver_(session, driving), session_(&session), driving_(driving), rows_(std::move(rows))
{
    resolver_.setCaption(caption);
    auto add = [this](const Band &b, int group) {
        for (const ReportItem &i : b.items)
            if (i.kind == ReportItem::Kind::Field && i.calc != ReportItem::Calc::None)
                accumulators_.push_back({&i, i.resetPerGroup ? group : -1});
    };
    add(layout_.title, -1);
    add(layout_.pageHeader, -1);
    for (std::size_t g = 0; g < layout_.groups.size(); ++g) {
        add(layout_.groups[g].header, int(g));
        add(layout_.groups[g].footer, int(g));
    }
    add(layout_.detail, -1);
    add(layout_.pageFooter, -1);
    add(layout_.summary, -1);
}

bool ReportRenderer::evaluate(const ReportItem &item, Value &out, QString *error)
{
    QString why;
    out = item.expr.evaluate(resolver_.context(), &why);
    if (why.isEmpty()) return true;
    return fail(error, QStringLiteral("%1, redak %2, %3: %4").arg(layout_.file).arg(item.sourceLine).arg(item.label, why));
}

bool ReportRenderer::check(QString *error)
{
    resolver_.setRow(rows_.empty() ? 0 : rows_.front());
    resolver_.setPages(1, 1);
    // A walk over a cursor that is not open is named before its items fail on its fields.
    for (const auto *walks : {&layout_.children, &layout_.summaryRows})
        for (const ChildWalk &w : *walks)
            if (!walkCursor(w, error)) return false;
    Value v;
    for (const ReportItem *item : layout_.allItems())
        if (item->kind == ReportItem::Kind::Field && !evaluate(*item, v, error)) return false;
    for (const ReportGroup &g : layout_.groups) {
        QString why;
        g.expr.evaluate(resolver_.context(), &why);
        if (!why.isEmpty())
            return fail(error, QStringLiteral("%1, redak %2, grupa %3: %4").arg(layout_.file).arg(g.sourceLine).arg(g.expr.text(), why));
    }
    return true;
}

ReportRenderer::Growth ReportRenderer::growth(const Band &band)
{
    const std::size_t n = band.items.size();
    Growth g;
    g.extra.assign(n, 0.0);
    g.shift.assign(n, 0.0);
    const double pxPerMm = kMeasureDpi / 25.4;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const ReportItem &item = band.items[i];
        if (!item.grow || !isTextItem(item)) continue;
        QString ignored;
        bool ok = true;
        const QString text = itemText(item, &ignored, &ok);
        if (!ok || text.isEmpty()) continue;
        const QFont font = fontOf(item.font);
        const QStringList lines = wrapLines(text, font, item.rect.width() * pxPerMm, measureDevice());
        const double lineHeight = QFontMetricsF(font, measureDevice()).lineSpacing() / pxPerMm;
        g.extra[i] = std::max(0.0, double(lines.size()) * lineHeight - item.rect.height());
        any = any || g.extra[i] > 0;
    }
    if (!any) return g;
    // What stands below a growing box (and beside it, across) moves down with it, a line or box
    // that reaches past its bottom grows with it; the band grows as far as its items now reach.
    auto top = [](const ReportItem &it) { return it.kind == ReportItem::Kind::Line ? std::min(it.line.y1(), it.line.y2()) : it.rect.top(); };
    auto bottom = [](const ReportItem &it) {
        return it.kind == ReportItem::Kind::Line ? std::max(it.line.y1(), it.line.y2()) : it.rect.bottom();
    };
    auto left = [](const ReportItem &it) { return it.kind == ReportItem::Kind::Line ? std::min(it.line.x1(), it.line.x2()) : it.rect.left(); };
    auto right = [](const ReportItem &it) {
        return it.kind == ReportItem::Kind::Line ? std::max(it.line.x1(), it.line.x2()) : it.rect.right();
    };
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return top(band.items[a]) < top(band.items[b]); });
    std::vector<double> stretch(n, 0.0);
    for (std::size_t i : order) {
        if (g.extra[i] <= 0) continue;
        const ReportItem &grown = band.items[i];
        const double edge = grown.rect.bottom() - 0.01;
        const double moved = g.shift[i] + g.extra[i];
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const ReportItem &other = band.items[j];
            const bool across = left(other) < grown.rect.right() - 0.01 && right(other) > grown.rect.left() + 0.01;
            if (top(other) >= edge) {
                if (across) g.shift[j] = std::max(g.shift[j], moved);
            } else if (bottom(other) >= edge && !isTextItem(other)) {
                stretch[j] = std::max(stretch[j], moved - g.shift[j]);
            }
        }
    }
    double reach = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        if (!band.items[j].grow || !isTextItem(band.items[j])) g.extra[j] = stretch[j];
        if (g.shift[j] > 0 || g.extra[j] > 0) reach = std::max(reach, bottom(band.items[j]) + g.shift[j] + g.extra[j]);
    }
    g.band = std::max(0.0, reach - band.height);
    return g;
}

double ReportRenderer::bandGrowth(const Band &band, int row, const ChildWalk *walk, int childRow)
{
    if (std::none_of(band.items.begin(), band.items.end(), [](const ReportItem &i) { return i.grow; })) return 0.0;
    return grownFor(band, row, walk, childRow).band;
}

ReportRenderer::Growth ReportRenderer::grownFor(const Band &band, int row, const ChildWalk *walk, int childRow)
{
    resolver_.setRow(row);
    const engine::Cursor *child = walk && session_ ? session_->cursor(walk->alias) : nullptr;
    resolver_.setChild(child, child ? childRow : 0);
    Growth grown = growth(band);
    resolver_.setChild(nullptr, 0);
    resolver_.setRow(row);
    return grown;
}

double ReportRenderer::cutBefore(const Band &band, const Growth &grown, double from, double cut) const
{
    const double pxPerMm = kMeasureDpi / 25.4;
    // Moving the cut up above one text may put it inside another: again until it stands.
    for (int round = 0; round < 16; ++round) {
        double next = cut;
        for (std::size_t i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items[i];
            if (!isTextItem(item)) continue;
            const double top = item.rect.top() + grown.shift[i];
            const double bottom = item.rect.bottom() + grown.shift[i] + grown.extra[i];
            if (top >= next - 1e-6 || bottom <= next + 1e-6) continue;
            double at = top; // a text that does not grow goes on to the next page whole
            if (item.grow && grown.extra[i] > 0) {
                const double line = QFontMetricsF(fontOf(item.font), measureDevice()).lineSpacing() / pxPerMm;
                at = top + std::floor((next - top) / line + 1e-6) * line;
            }
            if (at > from + 1e-6) next = std::min(next, at);
        }
        if (next >= cut) break;
        cut = next;
    }
    return cut;
}

bool ReportRenderer::paginate(const QSizeF &pageSize, QString *error)
{
    placements_.clear();
    const QMarginsF &m = layout_.margins;
    const double top = m.top();
    const double left = m.left();
    const double bottom = pageSize.height() - m.bottom();
    int page = 1;

    if (layout_.labels) {
        const LabelSpec &s = layout_.label;
        const double usableH = bottom - top;
        const int perColumn = std::max(1, int(std::floor((usableH + s.rowGap) / (s.height + s.rowGap) + 1e-9)));
        const int perPage = perColumn * s.columns;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const int cell = int(i % std::size_t(perPage));
            page = int(i / std::size_t(perPage)) + 1;
            const double x = left + (cell % s.columns) * (s.width + s.columnGap);
            const double y = top + (cell / s.columns) * (s.height + s.rowGap);
            placements_.push_back({page, &layout_.detail, x, y, rows_[i], -1, true, false});
        }
        pageCount_ = rows_.empty() ? 1 : page;
        return true;
    }

    const double footerTop = bottom - (layout_.pageFooter.present ? layout_.pageFooter.height : 0.0);
    double y = top;
    bool bodyOnPage = false; // a band below the page header stands on this page

    // The title reads the first record and a page header the record its page begins with; a page
    // footer reads the last record printed on its page.
    auto startPage = [&](int row) {
        y = top;
        bodyOnPage = false;
        if (page == 1 && layout_.title.present) {
            placements_.push_back({page, &layout_.title, left, y, row, -1, false, false});
            y += layout_.title.height + bandGrowth(layout_.title, row, nullptr, 0);
        }
        if (layout_.pageHeader.present) {
            placements_.push_back({page, &layout_.pageHeader, left, y, row, -1, false, false});
            y += layout_.pageHeader.height;
        }
    };
    auto endPage = [&]() {
        const int row = placements_.empty() || placements_.back().page != page ? 0 : placements_.back().row;
        if (layout_.pageFooter.present) placements_.push_back({page, &layout_.pageFooter, left, footerTop, row, -1, false, false});
    };
    // `keep`: the height of what must follow on the same page (a group header keeps its first line).
    // A walk's row that starts a page has the walk's header above it again.
    auto place = [&](const Band &b, int row, int group, bool detail, bool header, double keep = 0.0,
                     const ChildWalk *walk = nullptr, int childRow = 0) {
        if (!b.present) {
            // A group without a header band still starts its sums again where it changes, and a
            // report without a detail band (totals only) still sums and counts each record: the
            // place is kept, nothing is printed there.
            if (header || detail) placements_.push_back({page, &b, left, y, row, group, detail, header});
            return;
        }
        const double height = b.height + bandGrowth(b, row, walk, childRow);
        const auto nextPage = [&] {
            endPage();
            ++page;
            startPage(row);
            if (walk && childRow > 0) {
                const Band &h = walk->header;
                if (h.present) {
                    placements_.push_back({page, &h, left, y, row, -1, false, false, walk, 0});
                    y += h.height;
                }
            }
        };
        if (bodyOnPage && y + height + keep > footerTop + 1e-9) nextPage();
        Placement part{page, &b, left, y, row, group, detail, header, walk, childRow};
        // A band grown higher than the page it begins goes on over the next pages, each page
        // taking the lines of its growing texts that it holds whole; its sums count it once.
        if (height > b.height + 1e-9 && y + height > footerTop + 1e-9) {
            const Growth grown = grownFor(b, row, walk, childRow);
            while (y + (height - part.from) > footerTop + 1e-9) {
                const double cut = cutBefore(b, grown, part.from, part.from + (footerTop - y));
                if (cut <= part.from + 1e-6) break; // not one line fits: the rest stands here
                part.to = cut;
                placements_.push_back(part);
                part.from = cut;
                part.group = -1;
                part.detail = false;
                part.header = false;
                nextPage();
                part.page = page;
                part.y = y;
            }
            if (part.from > 0) part.to = height;
        }
        placements_.push_back(part);
        y += height - part.from;
        bodyOnPage = true;
    };
    // Where the walks leave the driving cursor's pointer, it is put back.
    engine::Cursor *driving = layout_.children.empty() && layout_.summaryRows.empty() ? nullptr : driving_.get();
    const int savedRecno = driving ? driving->recno() : 0;
    const bool savedEof = driving && driving->eof();
    const auto restore = [&] {
        if (!driving || !driving_.get()) return;
        if (savedEof || !driving->goTo(savedRecno)) {
            driving->goBottom();
            driving->skip(1);
        }
    };

    startPage(rows_.empty() ? 0 : rows_.front());
    const std::size_t groups = layout_.groups.size();
    std::vector<Value> previous(groups);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        resolver_.setRow(rows_[i]);
        std::vector<Value> current(groups);
        std::size_t changed = i == 0 ? 0 : groups;
        for (std::size_t g = 0; g < groups; ++g) {
            QString why;
            current[g] = layout_.groups[g].expr.evaluate(resolver_.context(), &why);
            if (!why.isEmpty()) {
                restore();
                return fail(error, QStringLiteral("%1, redak %2, grupa %3: %4")
                                       .arg(layout_.file)
                                       .arg(layout_.groups[g].sourceLine)
                                       .arg(layout_.groups[g].expr.text(), why));
            }
            if (i > 0 && changed == groups && !sameGroup(current[g], previous[g])) changed = g;
        }
        if (i > 0)
            for (std::size_t g = groups; g-- > changed;) place(layout_.groups[g].footer, rows_[i - 1], int(g), false, false);
        for (std::size_t g = changed; g < groups; ++g) {
            double keep = layout_.detail.present ? layout_.detail.height : 0.0;
            for (std::size_t h = g + 1; h < groups; ++h)
                if (layout_.groups[h].header.present) keep += layout_.groups[h].header.height;
            place(layout_.groups[g].header, rows_[i], int(g), false, true, keep);
        }
        place(layout_.detail, rows_[i], -1, true, false);
        for (const ChildWalk &walk : layout_.children) {
            std::vector<int> kids;
            if (!childRows(walk, rows_[i], kids, error)) {
                restore();
                return false;
            }
            if (kids.empty()) continue; // nothing under the record: not even the walk's header
            place(walk.header, rows_[i], -1, false, false, walk.detail.height, &walk, 0);
            for (int k : kids) place(walk.detail, rows_[i], -1, false, false, 0.0, &walk, k);
            resolver_.setRow(rows_[i]);
        }
        previous = std::move(current);
    }
    const int last = rows_.empty() ? 0 : rows_.back();
    if (!rows_.empty())
        for (std::size_t g = groups; g-- > 0;) place(layout_.groups[g].footer, last, int(g), false, false);
    // The summary walks read their cursors with the driving cursor's pointer where the print found it.
    restore();
    for (const ChildWalk &walk : layout_.summaryRows) {
        engine::Cursor *cursor = walkCursor(walk, error);
        if (!cursor) return false;
        const std::vector<int> rows = cursor->visibleRows();
        if (rows.empty()) continue; // an empty cursor prints not even the walk's header
        place(walk.header, last, -1, false, false, walk.detail.height, &walk, 0);
        for (int k : rows) place(walk.detail, last, -1, false, false, 0.0, &walk, k);
    }
    place(layout_.summary, last, -1, false, false);
    endPage();
    pageCount_ = page;
    // A list wider than its page goes on over pages of columns: each page of records once per
    // page of columns, in that order.
    if (const int across = std::max(layout_.columnPages, 1); across > 1) {
        std::vector<Placement> spread;
        spread.reserve(placements_.size() * std::size_t(across));
        for (int p = 1; p <= page; ++p)
            for (int c = 0; c < across; ++c)
                for (const Placement &placement : placements_) {
                    if (placement.page != p) continue;
                    Placement copy = placement;
                    copy.page = (p - 1) * across + c + 1;
                    copy.columnPage = c;
                    spread.push_back(copy);
                }
        placements_ = std::move(spread);
        pageCount_ = page * across;
    }
    resolver_.setRow(0);
    restore();
    return true;
}

engine::Cursor *ReportRenderer::walkCursor(const ChildWalk &walk, QString *error) const
{
    engine::Cursor *cursor = session_ ? session_->cursor(walk.alias) : nullptr;
    if (!cursor)
        fail(error, QStringLiteral("%1, redak %2: radno područje \"%3\" nije otvoreno").arg(layout_.file).arg(walk.sourceLine).arg(walk.alias));
    return cursor;
}

bool ReportRenderer::childRows(const ChildWalk &walk, int row, std::vector<int> &out, QString *error)
{
    engine::Cursor *driving = driving_.get();
    engine::Cursor *child = walkCursor(walk, error);
    if (!child) return false;
    // On the record, a filter that follows the driving cursor shows the rows under it.
    if (driving && (driving->recno() != row || driving->eof()) && !driving->goTo(row))
        return fail(error, QStringLiteral("%1, redak %2: zapis %3 nije dostupan").arg(layout_.file).arg(walk.sourceLine).arg(row));
    out = child->visibleRows();
    return true;
}

ReportRenderer::Accumulator *ReportRenderer::accumulatorOf(const ReportItem *item)
{
    for (Accumulator &a : accumulators_)
        if (a.item == item) return &a;
    return nullptr;
}

void ReportRenderer::resetGroup(int group)
{
    for (Accumulator &a : accumulators_) {
        if (a.group != group) continue;
        a.units = 0;
        a.decimals = 0;
        a.count = 0;
        a.summed = 0;
    }
}

bool ReportRenderer::accumulate(int row, QString *error)
{
    resolver_.setRow(row);
    for (Accumulator &a : accumulators_) {
        ++a.count;
        if (a.item->calc != ReportItem::Calc::Sum) continue;
        Value v;
        if (!evaluate(*a.item, v, error)) return false;
        if (v.isNull()) continue;
        ++a.summed;
        if (!v.isNumber())
            return fail(error, QStringLiteral("%1, redak %2, %3: zbrajaju se samo brojevi")
                                   .arg(layout_.file)
                                   .arg(a.item->sourceLine)
                                   .arg(a.item->label));
        const int d = decimalsOf(v);
        if (d > a.decimals) {
            a.units *= pow10(d - a.decimals);
            a.decimals = d;
        }
        a.units += qint64(engine::toUnits(v.toNumber(), a.decimals));
    }
    return true;
}

QString ReportRenderer::itemText(const ReportItem &item, QString *error, bool *ok, bool *number)
{
    if (number) *number = false;
    if (item.kind == ReportItem::Kind::Text) return item.text;
    Value v;
    if (const Accumulator *a = accumulatorOf(&item)) {
        // A sum over records whose every value was empty (a kuna column without a rate) is empty too.
        if (item.calc == ReportItem::Calc::Sum && a->count > 0 && a->summed == 0) return QString();
        v = item.calc == ReportItem::Calc::Count ? Value::number(double(a->count), 0)
                                                 : Value::number(double(a->units) / double(pow10(a->decimals)), a->decimals);
    } else if (!evaluate(item, v, error)) {
        *ok = false;
        return QString();
    }
    if (number) *number = v.isNumber() && !v.isNull();
    // An empty date prints empty, also where a layout turns it into text (DTOC gives blanks and
    // dots for it).
    if ((v.type() == engine::Type::Date || v.type() == engine::Type::DateTime) && v.isEmpty()) return QString();
    // Looked for before the trailing blanks go: a date at the end of the text ends in blanks too.
    if (item.format.isEmpty() || v.isNull())
        return engine::rtrim(withoutEmptyDates(v.isText() && !v.isNull() ? v.toText() : plainText(v)));
    QString picture = item.format;
    QString text = forms::EntryMask(picture, v.type(), 0, std::max(v.decimals(), 0)).displayText(v);
    // An amount wider than its picture gets more places before the point rather than stars.
    for (int more = 0; v.isNumber() && more < 6 && overflows(text); ++more) {
        picture = widened(picture);
        text = forms::EntryMask(picture, v.type(), 0, std::max(v.decimals(), 0)).displayText(v);
    }
    return text;
}

void ReportRenderer::paintBand(QPainter &painter, const Placement &p, QString *error, bool *ok)
{
    resolver_.setRow(p.row);
    const engine::Cursor *child = p.walk && session_ ? session_->cursor(p.walk->alias) : nullptr;
    resolver_.setChild(child, child ? p.childRow : 0);
    // A part of a band that goes on over pages: the band stands `from` higher, and the page shows
    // only what lies in its window (a text whose top lies there, a growing text's lines whose
    // tops do); the other items are clipped to it.
    const bool part = p.to >= 0;
    const double top = p.y - (part ? p.from : 0.0);
    auto rectPx = [&](const QRectF &r) {
        return QRectF((p.x + r.x()) * dpmX_, (top + r.y()) * dpmY_, r.width() * dpmX_, r.height() * dpmY_);
    };
    const Growth grown = growth(*p.band);
    Window window{p.y * dpmY_, (p.y + p.to - p.from) * dpmY_, 0.0};
    const double slack = 0.5 * dpmY_;
    const auto inWindow = [&](double y) { return y >= window.top - slack && y < window.bottom - slack; };
    if (part) {
        painter.save();
        painter.setClipRect(QRectF(0, window.top, painter.device()->width(), window.bottom - window.top + slack));
    }
    const struct Restore {
        QPainter &painter;
        bool saved;
        ~Restore()
        {
            if (saved) painter.restore();
        }
    } restore{painter, part};
    for (std::size_t index = 0; index < p.band->items.size(); ++index) {
        const ReportItem &item = p.band->items[index];
        if (item.columnPage >= 0 && item.columnPage != p.columnPage) continue;
        const double shift = grown.shift[index];
        const double extra = grown.extra[index];
        switch (item.kind) {
        case ReportItem::Kind::Text:
        case ReportItem::Kind::Field: {
            const QRectF r = rectPx(item.rect.adjusted(0, shift, 0, shift + extra));
            const bool lines = part && item.grow && extra > 0;
            if (part && !lines && !inWindow(r.top())) break;
            bool number = false;
            const QString text = itemText(item, error, ok, &number);
            if (!*ok) return;
            QFont font = fontOf(item.font);
            // An amount wider than its box is set smaller until it fits: cut or broken it would
            // read as another amount.
            if (number && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
                for (int tries = 0; tries < 8; ++tries) {
                    const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
                    if (wide <= r.width() || wide <= 0 || font.pointSizeF() <= 1.0) break;
                    font.setPointSizeF(std::max(1.0, font.pointSizeF() * r.width() / wide * 0.98));
                }
            }
            painter.setFont(font);
            painter.setPen(Qt::black);
            if (lines) window.lineHeight = QFontMetricsF(font, measureDevice()).lineSpacing() / (kMeasureDpi / 25.4) * dpmY_;
            paintText(painter, item, r, text, item.grow, lines ? &window : nullptr);
            break;
        }
        case ReportItem::Kind::Line: {
            painter.setPen(QPen(Qt::black, std::max(item.pen * dpmX_, 1.0)));
            // A line below a growing box moves down; one beside it grows at its lower end.
            const bool firstLower = item.line.y1() > item.line.y2();
            const double y1 = item.line.y1() + shift + (firstLower ? extra : 0.0);
            const double y2 = item.line.y2() + shift + (firstLower ? 0.0 : extra);
            painter.drawLine(QPointF((p.x + item.line.x1()) * dpmX_, (p.y + y1) * dpmY_),
                             QPointF((p.x + item.line.x2()) * dpmX_, (p.y + y2) * dpmY_));
            break;
        }
        case ReportItem::Kind::Box: {
            const QRectF r = rectPx(item.rect.adjusted(0, shift, 0, shift + extra));
            if (item.fill.isValid()) painter.fillRect(r, item.fill);
            if (item.pen > 0) {
                painter.setPen(QPen(Qt::black, std::max(item.pen * dpmX_, 1.0)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case ReportItem::Kind::Image: {
            const QRectF r = rectPx(item.rect.translated(0, shift));
            const QSizeF fitted = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), fitted), item.image);
            break;
        }
        }
    }
}

void ReportRenderer::paintText(QPainter &painter, const ReportItem &item, const QRectF &r, const QString &text, bool grows,
                               const Window *window)
{
    const int flags = alignFlags(item.align) | Qt::AlignVCenter;
    if (window) {
        // A growing text of a band that goes on over pages: its lines as the band was measured,
        // each on the page whose part of the band its top lies in.
        const QStringList lines = wrapLines(text, painter.font(), r.width() / dpmX_ * (kMeasureDpi / 25.4), measureDevice());
        const double slack = window->lineHeight / 4;
        double y = r.top();
        for (const QString &line : lines) {
            if (y >= window->top - slack && y < window->bottom - slack)
                painter.drawText(QRectF(r.left(), y, r.width(), window->lineHeight), flags, line);
            y += window->lineHeight;
        }
        return;
    }
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF needed = metrics.boundingRect(r, flags | Qt::TextWordWrap, text);
    // Lines as wide as the box at most are drawn as they stand; a text that must be broken is
    // broken by our own rule below (never inside a number).
    bool unbroken = true;
    for (const QString &paragraph : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n')))
        unbroken = unbroken && metrics.horizontalAdvance(paragraph) <= r.width() + 0.5;
    painter.save();
    if (unbroken && needed.height() <= r.height() + 0.5 && needed.width() <= r.width() + 0.5) {
        // The text fits its box.
        painter.setClipRect(r);
        painter.drawText(r, flags | Qt::TextWordWrap, text);
        painter.restore();
        return;
    }
    // Whole lines only: a box that grows shows them all (its band grew for them), one that may
    // not ends its last visible line with "…".
    QStringList lines = wrapLines(text, painter.font(), r.width(), painter.device());
    const double lineHeight = metrics.lineSpacing();
    const int fit = grows ? int(lines.size()) : std::max(1, int(std::floor((r.height() + 0.5) / lineHeight)));
    if (lines.size() > fit) {
        const QString rest = lines.mid(fit - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, fit);
        QString last = metrics.elidedText(rest, Qt::ElideRight, r.width());
        if (!last.endsWith(QChar(0x2026))) last = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, r.width());
        lines.back() = last;
    }
    const double block = lineHeight * double(lines.size());
    double y = block < r.height() ? r.top() + (r.height() - block) / 2 : r.top();
    painter.setClipRect(r.adjusted(-1, -1, 1, 1));
    for (const QString &line : lines) {
        painter.drawText(QRectF(r.left(), y, r.width(), lineHeight), flags, line);
        y += lineHeight;
    }
    painter.restore();
}

bool ReportRenderer::paint(QPainter &painter, QPagedPaintDevice &device, int first, int last, QString *error,
                           const QPageRanges &only)
{
    painted_ = 0;
    dpmX_ = device.logicalDpiX() / 25.4;
    dpmY_ = device.logicalDpiY() / 25.4;
    first = std::max(first, 1);
    last = std::min(last, pageCount_);
    for (Accumulator &a : accumulators_) {
        a.units = 0;
        a.decimals = 0;
        a.count = 0;
        a.summed = 0;
    }
    int currentPage = 0;
    bool ok = true;
    for (const Placement &p : placements_) {
        if (p.header && p.columnPage == 0) resetGroup(p.group);
        if (p.detail && p.columnPage == 0 && !accumulate(p.row, error)) return false;
        if (!p.band->present) continue;
        if (p.page < first || p.page > last) continue;
        if (!only.isEmpty() && !only.contains(p.page)) continue;
        if (p.page != currentPage) {
            if (painted_ > 0) device.newPage();
            currentPage = p.page;
            ++painted_;
            resolver_.setPages(p.page, pageCount_);
        }
        paintBand(painter, p, error, &ok);
        if (!ok) return false;
    }
    // Pages that no band stands on (an empty label sheet) still count as printed when asked for.
    if (painted_ == 0 && first <= last) painted_ = 1;
    resolver_.setRow(0);
    resolver_.setChild(nullptr, 0);
    return true;
}

} // namespace printing
