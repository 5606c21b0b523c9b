#pragma once

namespace invoicewindows {

/// Registers the invoices' list "fakture" as a lookup window: every invoice kind but the credit
/// notes, read only, handing the chosen header back whole.
void registerInvoiceLookup();

} // namespace invoicewindows
