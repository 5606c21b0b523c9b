#pragma once

#include "exchangekinds.h"

#include "forms/stddataform.h"

#include <QPointer>

namespace forms {
class DisablingButton;
class StdComboBox;
class StdPageFrame;
}

namespace exchange {

class DocsGrid;
class KindsGrid;
class WizardDateBox;

/// The export wizard (`forms/sender`, caption "Slanje podataka"): kinds and period, the found
/// documents, the format, then the packet saved to disk or handed to the mail client. The
/// earlier window (`forms/sendtopryd`) is the same wizard with three pages that packs on
/// "Pripremi dokumente za slanje" and saves what it packed.
class SenderWindow : public forms::StdDataForm {
    Q_OBJECT
public:
    enum class Variant { Sender, Earlier };
    explicit SenderWindow(Variant variant = Variant::Sender, QWidget *parent = nullptr);

    /// The proposed name of a saved packet and the name of the mailed one (with ".xml").
    static QString packetBaseName() { return QStringLiteral("KelvadrunikData"); }

    /// "Izdvoji dokumente": lists the documents of the ticked kinds in the period.
    bool findDocuments();
    /// "Pripremi dokumente za slanje".
    bool prepare();
    /// "Snimi na disk" (the earlier window's "Snimi").
    bool saveToDisk();
    /// "Pošalji kao E-mail".
    bool sendByMail();
    /// Packs the ticked documents and writes the packet to `path`; the closing message says
    /// what was written. False on an error, a cancel or a format not yet available.
    bool writePacketTo(const QString &path, bool mailed = false);

    forms::StdPageFrame *pages() const { return pages_; }

protected:
    /// The wizard is closable: its close box closes it.
    void closeEvent(QCloseEvent *event) override;

private:
    bool formatAvailable();
    /// Whether the chosen format is one of the accounting import file's.
    bool accountingFormat() const;
    /// Asks for the file and writes the accounting import file of the ticked invoices.
    bool saveAccountingFile();
    void say(const QString &text, bool error = false);

    Variant variant_;
    QString caption_; ///< the window's title, also on its messages
    forms::StdPageFrame *pages_ = nullptr;
    WizardDateBox *start_ = nullptr;
    WizardDateBox *end_ = nullptr;
    KindsGrid *kinds_ = nullptr;
    DocsGrid *docs_ = nullptr;
    forms::StdComboBox *format_ = nullptr;
    std::vector<PacketRow> packed_; ///< the earlier window's packed rows
    bool packedValid_ = false;
    QString packedLeftOut_; ///< what the earlier window's packing had to leave out
};

} // namespace exchange
