#pragma once

#include "forms/dataformset.h"

namespace contracts {

/// A header table with its lines in four forms side by side: the header list and entry form,
/// the line list `frmBrowse1` and the line entry form `frmdata1`. The lines shown are those of
/// the current header (the line's `link` field holds the header's `uq_id`). A line is saved
/// together with its header in one transaction, so a new header is stored with its first line;
/// a header is deleted with its lines.
class HeaderLinesFormset : public forms::xfrmsetdatastd {
    Q_OBJECT
public:
    /// `header` and `lines` are the tables (and their aliases); `itemId` the rights' item code.
    HeaderLinesFormset(const QString &header, const QString &lines, const QString &link, const QString &caption,
                       const QString &itemId, QObject *parent = nullptr);

    bool load() override;
    void unload() override;
    void setdatasources() override;
    bool setrefintrules() override;
    void adddataprepare(const QString &alias, engine::PropertyBag &record) override;
    bool beforesave(const QString &alias) override;
    bool aftersave(const QString &alias) override;
    /// The line list: a line goes at once, without a question; "EXIT" hands back to the header.
    bool frmBrowseExectask(forms::StandardForm &form, const engine::Value &taskName) override;

protected:
    bool isLines(const QString &alias) const;

    const QString header_;
    const QString lines_;
    const QString link_;
};

} // namespace contracts
