#include "reportrenderer.h"

#include "forms/maskedit.h"

#include "engine/cursor.h"
#include "engine/value.h"

#include <QPagedPaintDevice>
#include <QPainter>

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
            return fail(error, QStringLiteral("%1, redak %2, group %3: %4").arg(layout_.file).arg(g.sourceLine).arg(g.expr.text(), why));
    }
    return true;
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

    auto startPage = [&]() {
        y = top;
        bodyOnPage = false;
        if (page == 1 && layout_.title.present) {
            placements_.push_back({page, &layout_.title, left, y, 0, -1, false, false});
            y += layout_.title.height;
        }
        if (layout_.pageHeader.present) {
            placements_.push_back({page, &layout_.pageHeader, left, y, 0, -1, false, false});
            y += layout_.pageHeader.height;
        }
    };
    auto endPage = [&]() {
        if (layout_.pageFooter.present) placements_.push_back({page, &layout_.pageFooter, left, footerTop, 0, -1, false, false});
    };
    // `keep`: the height of what must follow on the same page (a group header keeps its first line).
    // A walk's row that starts a page has the walk's header above it again.
    auto place = [&](const Band &b, int row, int group, bool detail, bool header, double keep = 0.0,
                     const ChildWalk *walk = nullptr, int childRow = 0) {
        if (!b.present) return;
        if (bodyOnPage && y + b.height + keep > footerTop + 1e-9) {
            endPage();
            ++page;
            startPage();
            if (walk && childRow > 0) {
                const Band &h = walk->header;
                if (h.present) {
                    placements_.push_back({page, &h, left, y, row, -1, false, false, walk, 0});
                    y += h.height;
                }
            }
        }
        placements_.push_back({page, &b, left, y, row, group, detail, header, walk, childRow});
        y += b.height;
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

    startPage();
    const std::size_t groups = layout_.groups.size();
    std::vector<Value> previous(groups);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        resolver_.setRow(rows_[i]);
        std::vector<Value> current(groups);
        std::size_t changed = i == 0 ? 0 : groups;
        for (std::size_t g = 0; g < groups; ++g) {
            QString why;
            current[g] = layout_.groups[g].expr.evaluate(resolver_.context(), &why);
            if (!why.isEmpty())
                return fail(error, QStringLiteral("%1, redak %2, group %3: %4")
                                       .arg(layout_.file)
                                       .arg(layout_.groups[g].sourceLine)
                                       .arg(layout_.groups[g].expr.text(), why));
            if (i > 0 && changed == groups && !engine::equalValues(current[g], previous[g], engine::Exactness::On).value_or(false))
                changed = g;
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
            return fail(error, QStringLiteral("%1, redak %2, %3: only numbers can be summed")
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

QString ReportRenderer::itemText(const ReportItem &item, QString *error, bool *ok)
{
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
    if (item.format.isEmpty() || v.isNull()) return plainText(v);
    return forms::EntryMask(item.format, v.type(), 0, std::max(v.decimals(), 0)).displayText(v);
}

void ReportRenderer::paintBand(QPainter &painter, const Placement &p, QString *error, bool *ok)
{
    resolver_.setRow(p.row);
    const engine::Cursor *child = p.walk && session_ ? session_->cursor(p.walk->alias) : nullptr;
    resolver_.setChild(child, child ? p.childRow : 0);
    auto rectPx = [&](const QRectF &r) {
        return QRectF((p.x + r.x()) * dpmX_, (p.y + r.y()) * dpmY_, r.width() * dpmX_, r.height() * dpmY_);
    };
    for (const ReportItem &item : p.band->items) {
        switch (item.kind) {
        case ReportItem::Kind::Text:
        case ReportItem::Kind::Field: {
            const QString text = itemText(item, error, ok);
            if (!*ok) return;
            QFont font(item.font.family);
            font.setPointSizeF(item.font.size);
            font.setBold(item.font.bold);
            font.setItalic(item.font.italic);
            painter.setFont(font);
            painter.setPen(Qt::black);
            const QRectF r = rectPx(item.rect);
            painter.save();
            painter.setClipRect(r);
            painter.drawText(r, alignFlags(item.align) | Qt::AlignVCenter | Qt::TextWordWrap, text);
            painter.restore();
            break;
        }
        case ReportItem::Kind::Line: {
            painter.setPen(QPen(Qt::black, std::max(item.pen * dpmX_, 1.0)));
            painter.drawLine(QPointF((p.x + item.line.x1()) * dpmX_, (p.y + item.line.y1()) * dpmY_),
                             QPointF((p.x + item.line.x2()) * dpmX_, (p.y + item.line.y2()) * dpmY_));
            break;
        }
        case ReportItem::Kind::Box: {
            const QRectF r = rectPx(item.rect);
            if (item.fill.isValid()) painter.fillRect(r, item.fill);
            if (item.pen > 0) {
                painter.setPen(QPen(Qt::black, std::max(item.pen * dpmX_, 1.0)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case ReportItem::Kind::Image: {
            const QRectF r = rectPx(item.rect);
            const QSizeF fitted = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), fitted), item.image);
            break;
        }
        }
    }
}

bool ReportRenderer::paint(QPainter &painter, QPagedPaintDevice &device, int first, int last, QString *error)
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
        if (p.header) resetGroup(p.group);
        if (p.detail && !accumulate(p.row, error)) return false;
        if (p.page < first || p.page > last) continue;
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
