#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace forms {

class DataEntryBox;
class DataFormsetWindows;
class StandardFormWidget;
class xfrmsetdatalookup;
class xgrdstd;

/// One field of a code list's entry form: its caption, the table field and the width of its
/// box in characters (0: the field's width).
struct EntryField {
    QString caption;
    QString field;
    int width = 0;
};

/// The window of a code-list formset: its list form (the read-only grid `browsegrid` over the
/// formset's table, vertical lines only) and its entry form (a caption and a data-entry box per
/// field) side by side in one widget, which a document host can place. The window is shown
/// when the formset asks for it, hides itself when both forms are hidden and goes when the
/// formset is released.
class LookupFormsetWindow : public QWidget {
    Q_OBJECT
public:
    /// Builds the forms of `formset` (which the window takes over) after the formset's load
    /// and before its start; `alias` is the table the grid and the boxes are bound to.
    LookupFormsetWindow(xfrmsetdatalookup *formset, const QString &alias, const std::vector<EntryField> &fields,
                        QWidget *parent = nullptr);
    ~LookupFormsetWindow() override;

    xfrmsetdatalookup &formset() const { return *formset_; }
    xgrdstd *browsegrid() const;
    /// The window of a member form ("frmBrowse", "frmData"); null when it is gone.
    StandardFormWidget *memberWindow(const QString &name) const;
    /// The entry box bound to a field (letter case ignored); null when there is none.
    DataEntryBox *entryBox(const QString &field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildList(StandardFormWidget &window, const QString &alias);
    void buildEntry(StandardFormWidget &window, const QString &alias, const std::vector<EntryField> &fields);
    void showForFormset();
    void followMembers();
    /// The window's caption: the formset's, with "* " in front while a shown form holds changes.
    void followCaption();
    void formsetReleased();
    /// The frame to show or hide: the MDI sub-window the window sits in, else the window.
    QWidget *frame();

    QPointer<xfrmsetdatalookup> formset_;
    DataFormsetWindows *windows_ = nullptr;
    QPointer<xgrdstd> grid_;
    std::vector<QPointer<DataEntryBox>> boxes_;
    bool released_ = false;
};

} // namespace forms
