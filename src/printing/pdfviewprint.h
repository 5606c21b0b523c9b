#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;

namespace printing {

/// The PDF viewer window (`pdfviewprint`, "Pregled i ispis dokumentata u PDF formatu", 800 × 600):
/// a Qt PDF view that fills the window at every size. It loads one PDF file and prints all its
/// pages fitted to the paper; made hidden, shown by whoever made it.
class pdfviewprint : public QWidget {
    Q_OBJECT
public:
    explicit pdfviewprint(QWidget *parent = nullptr);
    ~pdfviewprint() override;

    /// Loads a PDF file into the view; a path that names no readable PDF leaves the view empty
    /// (false).
    bool loadfile(const QString &file);
    /// The loaded document's page count (0 when nothing is loaded).
    int pagecount() const;
    /// Prints every page of the loaded document fitted to the paper on `printer` (empty: the
    /// program's current printer; one that is not installed is asked about), then shows the
    /// notice "Ispis u toku ..." for the notice time and returns. False, with the reason told
    /// the user, when nothing was printed.
    bool printall(const QString &printer = QString());
    /// The title the print's spooler job gets (the file's stem unless set).
    void setdocname(const QString &name) { docName_ = name; }
    /// Shows the window maximised and modal and returns once the user has closed it.
    void showmodal();

    /// How long the printing notice stays (5 seconds unless a test shortens it).
    static void setNoticeMilliseconds(int ms);
    static int noticeMilliseconds();

    QPdfView *view() const { return view_; }

signals:
    /// The window was closed.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPdfDocument *document_ = nullptr;
    QPdfView *view_ = nullptr;
    QString file_;
    QString docName_;
};

} // namespace printing
