#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace printing {

/// The last page of a range that runs to the end of the document.
constexpr int kLastPage = 9999;

/// A column of the list grid of the window that prints: the field it shows, its caption and its
/// width in the window's pixels.
struct ShownColumn {
    QString field;
    QString caption;
    int width = 0;
};

/// One print of a layout, as the print controller's job and the report engine's settings give
/// it: the layout file, the printer and copies written into its header, the record selection,
/// the pages and the cursor the report starts from, print or preview.
struct ReportJob {
    QString rptfile;          ///< folder and stem of the layout; an extension is ignored
    QString extension = QStringLiteral(".rpt"); ///< ".rpt" a report, ".lbl" labels
    QString printer;          ///< DEVICE: the printer to print on; empty: the current printer
    int copies = 1;           ///< COPIES: at least 1
    QString overlay;          ///< KEY=value lines laid over the header first (the report engine's layouts)
    QStringList environment;  ///< when not empty, the header's whole printer environment (the printer-choice dialog)
    QString forWhile;         ///< FOR and WHILE conditions
    QString scope;            ///< "", ALL, NEXT n, RECORD n, REST
    int startPage = 1;
    int endPage = kLastPage;
    QString startSelect;      ///< alias of the cursor the report starts from; empty: the selected one
    bool preview = false;     ///< show in the preview window instead of printing
    QString formId;           ///< the print form and layout, for messages
    QString layoutId;
    QString caption;          ///< the calling window's caption, `_CAPTION` in a layout
    /// The visible columns of the calling window's list of the start cursor, in their order,
    /// when the window has one (`listShown`): a column list prints only these.
    std::vector<ShownColumn> listColumns;
    bool listShown = false;
};

} // namespace printing
